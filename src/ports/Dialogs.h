// The outside world's modal dialogs: message boxes, file choosers and a choice
// from a list.
// The Qt window implements them with QMessageBox / QFileDialog / QInputDialog;
// tests and the command line use ScriptedDialogs.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zu10 {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class Answer { OK, Cancel, Yes, No, Save, Discard };

// A file dialog's request. The filter is in the "Description|*.a;*.b|..." form.
struct FileRequest {
  std::string title;
  std::string initialDir;
  std::string initialName;
  std::string filter;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                        const std::string& title) = 0;
  // A message box with a longer details text that the user can open under it.
  virtual Answer DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                                const std::string& title, const std::string& details) = 0;
  // Returns the chosen full path, or nothing when the user cancels.
  virtual std::optional<std::string> OpenFile(const FileRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileRequest& request) = 0;
  // Asks for one of the items, the first offered first; returns its index, or
  // nothing when the user cancels.
  virtual std::optional<std::size_t> ChooseItem(const std::string& title, const std::string& prompt,
                                                const std::vector<std::string>& items) = 0;
};

// Records every box and request; answers from queues (when empty: OK, No, or
// Cancel where the box offers it without No).
class ScriptedDialogs : public Dialogs {
 public:
  struct Box {
    std::string text;
    Buttons buttons;
    Icon icon;
    std::string title;
    std::string details = {};
  };
  struct Choice {
    std::string title;
    std::string prompt;
    std::vector<std::string> items;
  };
  std::vector<Box> boxes;
  std::vector<FileRequest> fileRequests;
  std::vector<Choice> choices;
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::size_t>> picks;  // ChooseItem's answers

  Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                const std::string& title) override {
    return Record({text, buttons, icon, title, ""});
  }
  Answer DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                        const std::string& title, const std::string& details) override {
    return Record({text, buttons, icon, title, details});
  }
  std::optional<std::string> OpenFile(const FileRequest& r) override { return next(r); }
  std::optional<std::string> SaveFile(const FileRequest& r) override { return next(r); }
  // An answer out of the range of the items counts as cancelled.
  std::optional<std::size_t> ChooseItem(const std::string& title, const std::string& prompt,
                                        const std::vector<std::string>& items) override {
    choices.push_back({title, prompt, items});
    if (picks.empty()) return std::nullopt;
    std::optional<std::size_t> pick = picks.front();
    picks.pop_front();
    if (pick && *pick >= items.size()) return std::nullopt;
    return pick;
  }

  // Texts of the boxes shown so far, for compact assertions.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& b : boxes) t.push_back(b.text);
    return t;
  }

 private:
  Answer Record(Box box) {
    const Buttons buttons = box.buttons;
    boxes.push_back(std::move(box));
    if (!answers.empty()) {
      Answer a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (buttons) {
      case Buttons::OK:
        return Answer::OK;
      case Buttons::OKCancel:
      case Buttons::SaveDiscardCancel:  // unsaved changes are kept unless told otherwise
        return Answer::Cancel;
      default:
        return Answer::No;
    }
  }
  std::optional<std::string> next(const FileRequest& r) {
    fileRequests.push_back(r);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
};

}  // namespace zu10
