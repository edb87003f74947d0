// The File menu's last five configuration files, newest first, kept in the
// per-user settings (section "Recent Files", keys "File1" to "File5"). A
// file joins the list when the window names it (after Open, Save As, or a
// file given on the command line); choosing one opens it without a dialog.
// A file that cannot be opened stays in the list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zu10 {

class UserSettings;

class RecentFiles {
 public:
  static constexpr int kCount = 5;

  // Loads the list (empty and repeated entries left out).
  explicit RecentFiles(UserSettings& settings);

  // Puts a file at the top (once) and stores the list.
  void Add(const std::string& path);
  const std::vector<std::string>& files() const { return files_; }
  // The menu caption of entry i: its number as the access key and the file's name.
  std::string Caption(size_t i) const;
  // Called when the list changed.
  std::function<void()> Changed;

 private:
  UserSettings& settings_;
  std::vector<std::string> files_;
};

// The name of a file without its folder.
std::string FileNameOf(const std::string& path);

}  // namespace zu10
