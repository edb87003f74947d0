/*
 * Carries the program's dialogs out on Win32: message boxes, file choosers that refuse
 * write-protected files, and a list chooser built in memory. Plain messages use MessageBoxW; those
 * with details or Save and Discard buttons use a task dialog and fall back to a message box whose
 * Yes and No are read back as Save and Discard. ChooseFile loops until the user picks a usable
 * file or cancels. ChooseItem runs ChooserProc over a Chooser that the dialog reaches through its
 * DWLP_USER slot.
 */
#include "win32/Win32Dialogs.h"

#ifdef _WIN32

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "ports/SystemText.h"

namespace zu10 {

// Turns the "name|pattern|name|pattern" form into the NUL-separated pairs the file dialogs take,
// e.g. "Text|*.txt" becomes "Text\0*.txt\0\0".
std::wstring Win32FileFilter(const std::string& filter) {
  std::wstring result = WideFromUtf8(filter);
  for (auto& c : result)
    if (c == L'|') c = L'\0';
  // Two zeros end the list (one ends the last pattern).
  result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

namespace {

// A null icon leaves the task dialog without a main icon.
PCWSTR TaskIcon(Icon icon) {
  switch (icon) {
    case Icon::Critical:
      return TD_ERROR_ICON;
    case Icon::Exclamation:
      return TD_WARNING_ICON;
    case Icon::Information:
    case Icon::Question:  // task dialogs have no question mark; the box's text asks
      return TD_INFORMATION_ICON;
    case Icon::None:
      break;
  }
  return nullptr;
}

// Zero adds no icon flag to the box's style.
UINT BoxIcon(Icon icon) {
  switch (icon) {
    case Icon::Critical:
      return MB_ICONERROR;
    case Icon::Question:
      return MB_ICONQUESTION;
    case Icon::Exclamation:
      return MB_ICONWARNING;
    case Icon::Information:
      return MB_ICONINFORMATION;
    case Icon::None:
      break;
  }
  return 0;
}

// A plain box has no Save or Discard, so SaveDiscardCancel shows Yes, No and Cancel; the caller
// reads those answers back.
UINT BoxButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::OKCancel:
      return MB_OKCANCEL;
    case Buttons::YesNo:
      return MB_YESNO;
    case Buttons::YesNoCancel:
    case Buttons::SaveDiscardCancel:
      return MB_YESNOCANCEL;
    case Buttons::OK:
      break;
  }
  return MB_OK;
}

// Identifiers of the task dialog's own buttons, kept apart from the standard IDYES, IDNO and
// IDCANCEL so that FromId can tell them apart.
constexpr int kSave = 1001, kDiscard = 1002;

// Any identifier not listed, IDOK included, reads as OK.
Answer FromId(int id) {
  switch (id) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    case IDCANCEL:
      return Answer::Cancel;
    case kSave:
      return Answer::Save;
    case kDiscard:
      return Answer::Discard;
    default:
      return Answer::OK;
  }
}

}  // namespace

Answer Win32Dialogs::MsgBox(const std::string& text, Buttons buttons, Icon icon,
                            const std::string& title) {
  return DetailedMsgBox(text, buttons, icon, title, "");
}

Answer Win32Dialogs::DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                                    const std::string& title, const std::string& details) {
  const std::wstring wText = WideFromUtf8(text), wTitle = WideFromUtf8(title),
                     wDetails = WideFromUtf8(details);
  // Only a message with no details and standard buttons takes the plain box; MB_TASKMODAL keeps
  // the box modal over the thread's windows even when owner_ is null.
  if (details.empty() && buttons != Buttons::SaveDiscardCancel) {
    const int id = MessageBoxW(owner_, wText.c_str(), wTitle.c_str(),
                               BoxButtons(buttons) | BoxIcon(icon) | MB_TASKMODAL);
    return FromId(id);
  }
  // A task dialog: buttons named Save and Discard, or the details under a
  // "Show details" switch.
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner_;
  // Cancellation lets Escape and the close box end the dialog with IDCANCEL even where no Cancel
  // button is shown.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = wTitle.c_str();
  config.pszMainIcon = TaskIcon(icon);
  config.pszContent = wText.c_str();
  if (!details.empty()) {
    config.pszExpandedInformation = wDetails.c_str();
    config.pszExpandedControlText = L"Hide details";
    config.pszCollapsedControlText = L"Show details";
  }
  // The array must last until TaskDialogIndirect returns, since config only points at it.
  const TASKDIALOG_BUTTON saveDiscard[] = {{kSave, L"&Save"}, {kDiscard, L"&Discard"}};
  switch (buttons) {
    case Buttons::SaveDiscardCancel:
      config.pButtons = saveDiscard;
      config.cButtons = 2;
      config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
      break;
    case Buttons::OKCancel:
      config.dwCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
      break;
    case Buttons::YesNo:
      config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
      break;
    case Buttons::YesNoCancel:
      config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON;
      break;
    case Buttons::OK:
      config.dwCommonButtons = TDCBF_OK_BUTTON;
      break;
  }
  int id = 0;
  if (FAILED(TaskDialogIndirect(&config, &id, nullptr, nullptr))) {
    // No task dialogs (an old Common Controls): the details go under the text.
    std::wstring all = wText;
    if (!details.empty()) all += L"\n\n" + wDetails;
    id = MessageBoxW(owner_, all.c_str(), wTitle.c_str(),
                     BoxButtons(buttons) | BoxIcon(icon) | MB_TASKMODAL);
    // Maps the fallback box back to the asked buttons: Yes gives kSave, No gives kDiscard, Cancel
    // stays IDCANCEL.
    if (buttons == Buttons::SaveDiscardCancel)
      id = id == IDYES ? kSave : id == IDNO ? kDiscard : id;
  }
  return FromId(id);
}

namespace {

// A file the configuration commands may use: neither it nor its folder is
// write-protected (the dialogs refuse such files and ask again).
bool WriteProtected(const std::wstring& path) {
  // A file that does not exist is not read-only on its own account; only its folder is then
  // checked.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return true;
  // A bare name with no separator counts as not protected.
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  // The folder keeps its trailing separator, e.g. "C:\cfg\a.ini" gives "C:\cfg\"; a missing folder
  // or one that is not a directory counts as protected.
  const DWORD folder = GetFileAttributesW(path.substr(0, slash + 1).c_str());
  return folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::optional<std::string> Win32Dialogs::ChooseFile(const FileRequest& request, bool save) {
  const std::wstring filter = Win32FileFilter(request.filter);
  const std::wstring title = WideFromUtf8(request.title);
  const std::wstring dir = WideFromUtf8(request.initialDir);
  // The buffer starts zero-filled, so the initial name, cut to leave room for one zero, is always
  // terminated.
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring initial = WideFromUtf8(request.initialName);
  initial.copy(name.data(), std::min(initial.size(), name.size() - 1));
  for (;;) {
    // The structure is made again each round, while name keeps the refused path so that the dialog
    // reopens at it.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner_;
    // With no filter the dialog shows no file type list.
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // Cancel or a dialog failure ends the choice with no file.
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return std::nullopt;
    const std::wstring path = name.data();
    if (!WriteProtected(path)) return Utf8FromWide(path);
    const std::wstring text =
        path + L"\nThis file or its folder is write-protected. Choose another file.";
    // After the warning the loop shows the dialog again.
    MessageBoxW(owner_, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
  }
}

std::optional<std::string> Win32Dialogs::OpenFile(const FileRequest& request) {
  return ChooseFile(request, false);
}

std::optional<std::string> Win32Dialogs::SaveFile(const FileRequest& request) {
  return ChooseFile(request, true);
}

namespace {

// The chooser's dialog, built in memory: a prompt, a list, OK and Cancel.
constexpr WORD kPrompt = 100, kList = 101;

// chosen stays -1 unless OK or a double click ends the dialog.
struct Chooser {
  std::wstring title, prompt;
  std::vector<std::wstring> items;
  int chosen = -1;
};

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The slot holds nothing before WM_INITDIALOG stores the Chooser there, so only messages after
  // it use chooser.
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      chooser = reinterpret_cast<Chooser*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetWindowTextW(dialog, chooser->title.c_str());
      SetDlgItemTextW(dialog, kPrompt, chooser->prompt.c_str());
      SetDlgItemTextW(dialog, IDOK, L"OK");
      SetDlgItemTextW(dialog, IDCANCEL, L"Cancel");
      for (const auto& item : chooser->items)
        SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      // The first item starts selected, so OK picks it; with no items LB_GETCURSEL gives LB_ERR
      // (-1), which ChooseItem turns into no choice.
      SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      // A double click in the list chooses as OK does.
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_DBLCLK)) {
        chooser->chosen = static_cast<int>(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

// Appends one control of a dialog template (DWORD aligned).
void AddItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id,
             WORD atom) {
  // Each item template must start on a DWORD boundary; an even count of WORDs keeps that.
  if (t.size() % 2) t.push_back(0);
  DLGITEMTEMPLATE item{};
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = id;
  const WORD* raw = reinterpret_cast<const WORD*>(&item);
  t.insert(t.end(), raw, raw + sizeof(item) / sizeof(WORD));
  // 0xFFFF then an atom names a predefined class: 0x0080 button, 0x0082 static, 0x0083 list box.
  t.push_back(0xFFFF);
  t.push_back(atom);
  t.push_back(0);  // no text
  t.push_back(0);  // no creation data
}

}  // namespace

std::optional<std::size_t> Win32Dialogs::ChooseItem(const std::string& title,
                                                    const std::string& prompt,
                                                    const std::vector<std::string>& items) {
  Chooser chooser{WideFromUtf8(title), WideFromUtf8(prompt), {}, -1};
  for (const auto& item : items) chooser.items.push_back(WideFromUtf8(item));
  std::vector<WORD> t;
  DLGTEMPLATE head{};
  head.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The count must match the four AddItem calls below.
  head.cdit = 4;
  head.cx = 220;
  head.cy = 130;
  const WORD* raw = reinterpret_cast<const WORD*>(&head);
  t.insert(t.end(), raw, raw + sizeof(head) / sizeof(WORD));
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard class
  t.push_back(0);  // title set at start
  // DS_SETFONT needs the point size and face name to follow the title.
  t.push_back(9);  // font size, then name
  for (const wchar_t* f = L"Segoe UI"; *f; ++f) t.push_back(static_cast<WORD>(*f));
  t.push_back(0);
  AddItem(t, SS_LEFT, 7, 7, 206, 18, kPrompt, 0x0082);
  AddItem(t, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 27, 206, 74, kList, 0x0083);
  AddItem(t, BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 108, 50, 14, IDOK, 0x0080);
  AddItem(t, BS_PUSHBUTTON | WS_TABSTOP, 163, 108, 50, 14, IDCANCEL, 0x0080);
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()),
                              owner_, ChooserProc, reinterpret_cast<LPARAM>(&chooser));
  // A failed dialog, a cancel or an index outside the items all give no choice.
  if (result != IDOK || chooser.chosen < 0 || static_cast<size_t>(chooser.chosen) >= items.size())
    return std::nullopt;
  return static_cast<std::size_t>(chooser.chosen);
}

}  // namespace zu10

#endif
