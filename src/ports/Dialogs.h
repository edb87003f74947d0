// The outside world's modal dialogs: message boxes and file choosers.
// The Qt window implements them with QMessageBox / QFileDialog; tests and the
// command line use ScriptedDialogs.
#pragma once

#include <deque>
#include <optional>
#include <string>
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
  // Returns the chosen full path, or nothing when the user cancels.
  virtual std::optional<std::string> OpenFile(const FileRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileRequest& request) = 0;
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
  };
  std::vector<Box> boxes;
  std::vector<FileRequest> fileRequests;
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> files;

  Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                const std::string& title) override {
    boxes.push_back({text, buttons, icon, title});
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
  std::optional<std::string> OpenFile(const FileRequest& r) override { return next(r); }
  std::optional<std::string> SaveFile(const FileRequest& r) override { return next(r); }

  // Texts of the boxes shown so far, for compact assertions.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& b : boxes) t.push_back(b.text);
    return t;
  }

 private:
  std::optional<std::string> next(const FileRequest& r) {
    fileRequests.push_back(r);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
};

}  // namespace zu10
