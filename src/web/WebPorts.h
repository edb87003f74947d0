// The browser's side of the core's ports in the web page: message boxes and
// the unit chooser answered by the page's dialogs, settings kept in the
// browser's storage, files opened and saved through the page, and the link
// to the unit over Web Serial. Every wait is an await of the page's promise
// (the module is built with ASYNCIFY): the core's code stays as it is.
//
// The page's objects are the module's `zu10Ports` (set by core.js before the
// window starts): { dialogs, settings, files, serial, changed }.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "link/LinkTable.h"
#include "ports/Dialogs.h"
#include "ports/UserSettings.h"

namespace zu10::web {

// Called before the core waits on the page, so that the page shows what the
// window holds now (a progress bar, the busy label) while it waits.
void BeforeWait();
void SetBeforeWait(void (*flush)());

class WebDialogs : public Dialogs {
 public:
  Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                const std::string& title) override;
  Answer DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                        const std::string& title, const std::string& details) override;
  // The page's file chooser; the chosen file's bytes are put into the
  // module's file system and its path there is the answer.
  std::optional<std::string> OpenFile(const FileRequest& request) override;
  // The page's save dialog (the browser's save picker): the path in the
  // module's file system named as the user chose, nothing when the user
  // cancelled. The page keeps the place chosen and writes the file there when
  // the core writes it (see InstallFileDelivery).
  std::optional<std::string> SaveFile(const FileRequest& request) override;
  std::optional<std::size_t> ChooseItem(const std::string& title, const std::string& prompt,
                                        const std::vector<std::string>& items) override;
};

// Settings as "section/key" in the page's storage (the application name is
// the same for every setting of the page and is left out).
class WebSettings : public UserSettings {
 public:
  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& dflt) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
};

// The folder of the module's file system where opened files are put and
// saved files are written before the page writes them.
constexpr const char* kFileFolder = "/files";
// The path in that folder of a file the page names (the name without any folder).
std::string FilePath(const std::string& name);
// Puts a file's bytes at its path in the folder; "" or the reason it failed.
std::string PutFile(const std::string& path, const std::string& bytes);

// Every file the core writes is written by the page (files.write) before it
// counts as written: to the place chosen in the save dialog, to the place an
// earlier save of the same path went, or else where the page asks.
void InstallFileDelivery();

// ---- The link over Web Serial.
constexpr const char* kWebSerialLinkName = "webserial";
LinkKind WebSerialLink();
std::unique_ptr<FtDevice> MakeWebSerialDevice();

}  // namespace zu10::web
