#include "web/WebPorts.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/TextFile.h"

namespace zu10::web {

namespace {

void (*beforeWait)() = nullptr;

// A text the page gave back (malloc'd by the page's side); "" for none.
std::string Take(char* text) {
  if (!text) return {};
  std::string s(text);
  std::free(text);
  return s;
}

// clang-format off
EM_ASYNC_JS(char*, js_msg_box, (const char* text, const char* buttons, const char* icon,
                                const char* title, const char* details), {
  const request = { text: UTF8ToString(text), buttons: UTF8ToString(buttons),
                    icon: UTF8ToString(icon), title: UTF8ToString(title),
                    details: UTF8ToString(details) };
  let answer = "";
  try { answer = String(await Module.zu10Ports.dialogs.msgBox(request)); } catch (e) { answer = ""; }
  const n = lengthBytesUTF8(answer) + 1, p = _malloc(n);
  stringToUTF8(answer, p, n);
  return p;
});

EM_ASYNC_JS(int, js_choose_item, (const char* title, const char* prompt, const char* items), {
  const request = { title: UTF8ToString(title), prompt: UTF8ToString(prompt),
                    items: JSON.parse(UTF8ToString(items)) };
  try {
    const pick = await Module.zu10Ports.dialogs.chooseItem(request);
    return Number.isInteger(pick) && pick >= 0 && pick < request.items.length ? pick : -1;
  } catch (e) { return -1; }
});

// The chosen file put at folder/name in the module's file system: its path, or null.
EM_ASYNC_JS(char*, js_open_file, (const char* title, const char* filter, const char* folder), {
  let file = null;
  try { file = await Module.zu10Ports.files.open({ title: UTF8ToString(title),
                                                    filter: UTF8ToString(filter) }); }
  catch (e) { file = null; }
  if (!file || !file.bytes) return 0;
  const name = String(file.name || "Untitled").replace(/^.*[\\/]/, "") || "Untitled";
  const path = UTF8ToString(folder) + "/" + name;
  FS.writeFile(path, file.bytes instanceof Uint8Array ? file.bytes : new Uint8Array(file.bytes));
  // The path now holds another file: a save of it must not go to where an
  // earlier file of the same name was saved.
  if (Module.zu10Saves) Module.zu10Saves.targets.delete(path);
  const n = lengthBytesUTF8(path) + 1, p = _malloc(n);
  stringToUTF8(path, p, n);
  return p;
});

// The page's save dialog: where the user chose to save, as folder/name in the
// module's file system, or null when the user cancelled. The page's target
// for that place (the picker's handle) is kept as the pending choice until
// the file is written.
EM_ASYNC_JS(char*, js_choose_save, (const char* title, const char* name, const char* filter,
                                    const char* folder), {
  const saves = Module.zu10Saves || (Module.zu10Saves = { targets: new Map(), pending: null });
  saves.pending = null;
  let target = null;
  try { target = await Module.zu10Ports.files.choose({ title: UTF8ToString(title),
                                                       name: UTF8ToString(name),
                                                       filter: UTF8ToString(filter) }); }
  catch (e) { target = null; }
  if (!target) return 0;
  const base = String(target.name || "").replace(/^.*[\\/]/, "");
  const path = UTF8ToString(folder) + "/" + (base && base !== "." && base !== ".." ? base : "Untitled");
  saves.pending = { path, target };
  const n = lengthBytesUTF8(path) + 1, p = _malloc(n);
  stringToUTF8(path, p, n);
  return p;
});

// Writes the file at path through the page: through the target the user chose
// for it (the pending choice, whose name the core may have given the model's
// extension since, or the target of an earlier save of the same path), else
// after asking where. "" when the page wrote the file, else why not.
EM_ASYNC_JS(char*, js_write_file, (const char* path, const char* title, const char* filter,
                                   const uint8_t* bytes, int size), {
  const saves = Module.zu10Saves || (Module.zu10Saves = { targets: new Map(), pending: null });
  const where = UTF8ToString(path);
  const data = HEAPU8.slice(bytes, bytes + size);
  const pending = saves.pending;
  saves.pending = null;
  let target = null;
  if (pending && (where === pending.path ||
                  (where.startsWith(pending.path + ".") && !where.slice(pending.path.length + 1).includes("/"))))
    target = pending.target;
  if (!target) target = saves.targets.get(where) || null;
  let reason = "";
  try {
    if (!target) {
      target = await Module.zu10Ports.files.choose({ title: UTF8ToString(title),
                                                     name: where.slice(where.lastIndexOf("/") + 1),
                                                     filter: UTF8ToString(filter) });
      if (!target) reason = "the browser's save was cancelled";
    }
    if (target) {
      await Module.zu10Ports.files.write(target, data, where.slice(where.lastIndexOf("/") + 1));
      saves.targets.set(where, target);
    }
  } catch (e) {
    reason = "the browser did not write it (" + ((e && e.message) || String(e)) + ")";
  }
  const n = lengthBytesUTF8(reason) + 1, p = _malloc(n);
  stringToUTF8(reason, p, n);
  return p;
});

// Forgets where the file at path was saved (the path now holds another file).
EM_JS(void, js_forget_place, (const char* path), {
  if (Module.zu10Saves) Module.zu10Saves.targets.delete(UTF8ToString(path));
});

EM_JS(char*, js_setting_get, (const char* key), {
  let value = null;
  try { value = Module.zu10Ports.settings.get(UTF8ToString(key)); } catch (e) { value = null; }
  if (value === null || value === undefined) return 0;
  value = String(value);
  const n = lengthBytesUTF8(value) + 1, p = _malloc(n);
  stringToUTF8(value, p, n);
  return p;
});

EM_JS(void, js_setting_set, (const char* key, const char* value), {
  try { Module.zu10Ports.settings.set(UTF8ToString(key), UTF8ToString(value)); } catch (e) {}
});
// clang-format on

const char* ButtonsName(Buttons b) {
  switch (b) {
    case Buttons::OK: return "OK";
    case Buttons::OKCancel: return "OKCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::YesNoCancel: return "YesNoCancel";
    case Buttons::SaveDiscardCancel: return "SaveDiscardCancel";
  }
  return "OK";
}

const char* IconName(Icon i) {
  switch (i) {
    case Icon::None: return "none";
    case Icon::Critical: return "critical";
    case Icon::Question: return "question";
    case Icon::Exclamation: return "exclamation";
    case Icon::Information: return "information";
  }
  return "none";
}

// The page's answer as the box's answer; one the box does not offer (or
// none, the page failed) counts as the box closed: Cancel where it has one,
// else No where it has one, else OK.
Answer AnswerOf(const std::string& text, Buttons b) {
  struct Name {
    const char* text;
    Answer answer;
  };
  static const Name names[] = {{"OK", Answer::OK},   {"Cancel", Answer::Cancel},
                               {"Yes", Answer::Yes}, {"No", Answer::No},
                               {"Save", Answer::Save}, {"Discard", Answer::Discard}};
  auto offers = [b](Answer a) {
    switch (b) {
      case Buttons::OK: return a == Answer::OK;
      case Buttons::OKCancel: return a == Answer::OK || a == Answer::Cancel;
      case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
      case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
      case Buttons::SaveDiscardCancel:
        return a == Answer::Save || a == Answer::Discard || a == Answer::Cancel;
    }
    return false;
  };
  for (const Name& n : names)
    if (text == n.text && offers(n.answer)) return n.answer;
  if (offers(Answer::Cancel)) return Answer::Cancel;
  if (offers(Answer::No)) return Answer::No;
  return Answer::OK;
}

std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (unsigned char c : items[i]) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        static const char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
    }
    out += '"';
  }
  return out + "]";
}

// The title and filter of the core's last save dialog: a save that has to
// ask where (a file the page has no place for yet) asks with them.
std::optional<FileRequest>& PendingSave() {
  static std::optional<FileRequest> request;
  return request;
}

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

void SetBeforeWait(void (*flush)()) { beforeWait = flush; }
void BeforeWait() {
  if (beforeWait) beforeWait();
}

Answer WebDialogs::MsgBox(const std::string& text, Buttons buttons, Icon icon,
                          const std::string& title) {
  return DetailedMsgBox(text, buttons, icon, title, "");
}

Answer WebDialogs::DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                                  const std::string& title, const std::string& details) {
  BeforeWait();
  return AnswerOf(Take(js_msg_box(text.c_str(), ButtonsName(buttons), IconName(icon),
                                  title.c_str(), details.c_str())),
                  buttons);
}

std::optional<std::string> WebDialogs::OpenFile(const FileRequest& request) {
  BeforeWait();
  std::error_code ec;
  std::filesystem::create_directories(kFileFolder, ec);
  std::string path = Take(js_open_file(request.title.c_str(), request.filter.c_str(), kFileFolder));
  if (path.empty()) return std::nullopt;
  return path;
}

std::optional<std::string> WebDialogs::SaveFile(const FileRequest& request) {
  BeforeWait();
  std::error_code ec;
  std::filesystem::create_directories(kFileFolder, ec);
  const std::string name = request.initialName.empty() ? "Untitled" : NameOf(request.initialName);
  PendingSave().reset();
  std::string path = Take(js_choose_save(request.title.c_str(), name.c_str(),
                                         request.filter.c_str(), kFileFolder));
  if (path.empty()) return std::nullopt;
  PendingSave() = request;
  return path;
}

std::optional<std::size_t> WebDialogs::ChooseItem(const std::string& title,
                                                  const std::string& prompt,
                                                  const std::vector<std::string>& items) {
  BeforeWait();
  const int pick = js_choose_item(title.c_str(), prompt.c_str(), JsonArray(items).c_str());
  if (pick < 0 || static_cast<std::size_t>(pick) >= items.size()) return std::nullopt;
  return static_cast<std::size_t>(pick);
}

std::string WebSettings::GetSetting(const std::string&, const std::string& section,
                                    const std::string& key, const std::string& dflt) {
  char* value = js_setting_get((section + "/" + key).c_str());
  if (!value) return dflt;
  return Take(value);
}

void WebSettings::SaveSetting(const std::string&, const std::string& section,
                              const std::string& key, const std::string& value) {
  js_setting_set((section + "/" + key).c_str(), value.c_str());
}

std::string FilePath(const std::string& name) {
  std::string base = NameOf(name);
  if (base.empty() || base == "." || base == "..") base = "Untitled";
  return std::string(kFileFolder) + "/" + base;
}

std::string PutFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  js_forget_place(path.c_str());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? "" : "it could not be put into the page's memory";
}

void InstallFileDelivery() {
  FileDelivery() = [](const std::string& path, const std::string& bytes) {
    BeforeWait();
    FileRequest request = PendingSave().value_or(FileRequest{});
    PendingSave().reset();
    if (request.title.empty()) request.title = "Save";
    return Take(js_write_file(path.c_str(), request.title.c_str(), request.filter.c_str(),
                              reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size())));
  };
}

}  // namespace zu10::web
