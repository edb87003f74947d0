// Text boxes: the typing rules of the window's core decide what the field
// takes; colours, alignment and read-only follow the control.
#include <QPointer>
#include <QSignalBlocker>

#include "editor/WindowState.h"
#include "gui/Binders.h"
#include "gui/FieldEdit.h"
#include "gui/Look.h"

namespace zu10 {

namespace {

// Binds a TextBox control to a FieldEdit. User typing goes to the core's field rules, and Sync
// pushes the control's state back to the widget.
class TextBinder : public Binder {
 public:
  TextBinder(BindContext& v, TextBox& c, QWidget* parent)
      : Binder(v, c), box_(c), w_(Named(new FieldEdit(v.state().fields(), c, parent), c)) {
    w_->userText = [this](const QString& text) {
      // Recording the typed text lets Sync tell whether the core kept it: when box_.text() then
      // differs, Sync rewrites the field.
      text_ = text.toStdString();
      view_.state().fields().Typed(box_, text_);
    };
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    // Signals are blocked while the widget is updated, so the changes made here emit no Qt
    // signals.
    const QSignalBlocker block(w_.data());
    if (box_.text() != text_) {
      text_ = box_.text();
      w_->setText(Q(text_));
    }
    if (w_->isReadOnly() != box_.locked()) w_->setReadOnly(box_.locked());
    const Qt::Alignment align = QtAlign(box_.alignment()) | Qt::AlignVCenter;
    if (w_->alignment() != align) w_->setAlignment(align);
    // Back and fore are cached so that the palette is rebuilt only when one of them changes.
    if (box_.backColor() != back_ || box_.foreColor() != fore_) {
      back_ = box_.backColor();
      fore_ = box_.foreColor();
      QPalette pal = w_->palette();
      pal.setColor(QPalette::Base, VbColor(back_, pal));
      pal.setColor(QPalette::Text, VbColor(fore_, pal));
      w_->setPalette(pal);
    }
  }

 private:
  TextBox& box_;
  QPointer<FieldEdit> w_;
  std::string text_;
  uint32_t back_ = 0xFFFFFF, fore_ = 0;
};

}  // namespace

std::unique_ptr<Binder> MakeTextBinder(BindContext& view, TextBox& box, QWidget* parent) {
  return std::make_unique<TextBinder>(view, box, parent);
}

}  // namespace zu10
