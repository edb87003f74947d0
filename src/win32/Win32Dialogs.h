// The Windows dialogs of the window: message boxes (task dialogs where a box
// needs buttons or details that a plain message box has not), the common
// file dialogs, and a list to choose a unit from.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include "ports/Dialogs.h"

namespace zu10 {

// "Description|*.a;*.b|..." as the common file dialogs take it: pairs of
// zero-terminated texts, ended by one more zero.
std::wstring Win32FileFilter(const std::string& filter);

class Win32Dialogs : public Dialogs {
 public:
  // The window that owns the dialogs (null: none yet).
  void setOwner(HWND owner) { owner_ = owner; }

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
  HWND owner_ = nullptr;
};

}  // namespace zu10

#endif
