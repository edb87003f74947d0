// The dialogs port on Qt: message boxes, the file open / save dialogs and a
// choice from a list.
#pragma once

#include <QString>

#include "ports/Dialogs.h"

class QWidget;

namespace zu10 {

// Converts a filter of the "Description|*.a;*.b|..." form into Qt's
// "Description (*.a *.b);;..." form. A description that already ends in a
// bracketed pattern list has it replaced by the patterns, so that Qt finds
// each pattern (Qt separates patterns by blanks, not by ";").
QString QtFileFilter(const std::string& filter);

class QtDialogs : public Dialogs {
 public:
  // parent: the window the dialogs are modal to (may be null, and may be set later).
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                const std::string& title) override;
  Answer DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                        const std::string& title, const std::string& details) override;
  std::optional<std::string> OpenFile(const FileRequest& request) override;
  std::optional<std::string> SaveFile(const FileRequest& request) override;
  std::optional<std::size_t> ChooseItem(const std::string& title, const std::string& prompt,
                                        const std::vector<std::string>& items) override;

 private:
  std::optional<std::string> ChooseFile(const FileRequest& request, bool save);
  QWidget* parent_;
};

}  // namespace zu10
