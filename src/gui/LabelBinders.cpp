// Labels: plain text with an optional back colour, rich text in a read-only
// viewer, and the window's title bar.
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>

#include "gui/Binders.h"
#include "gui/Look.h"

namespace zu10 {

namespace {

class LabelBinder : public Binder {
 public:
  LabelBinder(BindContext& v, Label& c, QWidget* parent)
      : Binder(v, c), label_(c), w_(Named(new QLabel(parent), c)) {
    w_->setTextFormat(Qt::PlainText);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    bool changed = SyncCommon(*w_);
    if (label_.caption() != caption_) {
      caption_ = label_.caption();
      w_->setText(Q(caption_));
      // A label placed with a size wraps its words, unless its place holds
      // one line and the caption fits on it: it then reads on the same line
      // as the list or box beside it.
      const Geometry& g = label_.geometry();
      const QFontMetrics metrics(w_->font());
      const bool oneLine =
          g.h < 2 * metrics.lineSpacing() && metrics.horizontalAdvance(w_->text()) <= g.w;
      w_->setWordWrap(g.w > 0 && g.h > 0 && !oneLine);
      Place(*w_);
      changed = true;
    }
    const Qt::Alignment align =
        QtAlign(label_.alignment()) | (w_->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter);
    if (w_->alignment() != align) w_->setAlignment(align);
    const bool back = label_.hasBackColor();
    if (back != back_ || (back && label_.backColor() != backColor_)) {
      back_ = back;
      backColor_ = label_.backColor();
      w_->setAutoFillBackground(back);
      QPalette pal = w_->palette();
      pal.setColor(QPalette::Window, back ? VbColor(backColor_, pal)
                                          : w_->parentWidget()->palette().color(QPalette::Window));
      w_->setPalette(pal);
      changed = true;
    }
    // A notification that changes nothing is the core's request to paint
    // now, while its handler keeps the event loop busy.
    if (!changed && w_->isVisible()) w_->repaint();
  }

 private:
  Label& label_;
  QPointer<QLabel> w_;
  std::string caption_ = "\x01";
  bool back_ = false;
  uint32_t backColor_ = 0;
};

class RichTextBinder : public Binder {
 public:
  RichTextBinder(BindContext& v, Label& c, QWidget* parent)
      : Binder(v, c), label_(c), w_(Named(new QTextBrowser(parent), c)) {
    w_->setReadOnly(true);
    w_->setOpenLinks(false);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    if (label_.caption() != html_) {
      html_ = label_.caption();
      w_->setHtml(Q(html_));
    }
  }

 private:
  Label& label_;
  QPointer<QTextBrowser> w_;
  std::string html_ = "\x01";
};

}  // namespace

std::unique_ptr<Binder> MakeLabelBinder(BindContext& view, Label& label, QWidget* parent) {
  if (label.richText()) return std::make_unique<RichTextBinder>(view, label, parent);
  return std::make_unique<LabelBinder>(view, label, parent);
}

}  // namespace zu10
