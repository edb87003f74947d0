/*
 * Keeps the recent-file list in files_ and mirrors it in the settings under keys "File1" to
 * "File5", built by Key. The constructor reads the keys in order and skips empty and repeated
 * paths. Add moves a path to the front, cuts the list to kCount and rewrites every key.
 */
#include "editor/RecentFiles.h"

#include <algorithm>

#include "editor/frmMain.h"
#include "ports/UserSettings.h"

namespace zu10 {

namespace {

constexpr const char* kSection = "Recent Files";

// Built by appending: GCC 12's -Wrestrict misreads "text" + std::string at -O2.
std::string Key(int i) {
  std::string key = "File";
  key += std::to_string(i + 1);
  return key;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
#ifdef _WIN32
  // On Windows either a backslash or a slash ends the folder part.
  const size_t cut = path.find_last_of("\\/");
#else
  const size_t cut = path.rfind('/');
#endif
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

RecentFiles::RecentFiles(UserSettings& settings) : settings_(settings) {
  for (int i = 0; i < kCount; ++i) {
    const std::string path = settings_.GetSetting(kTitle, kSection, Key(i), "");
    if (!path.empty() && std::find(files_.begin(), files_.end(), path) == files_.end())
      files_.push_back(path);
  }
}

void RecentFiles::Add(const std::string& path) {
  // An empty path, or one already at the front, stores nothing and does not call Changed.
  if (path.empty() || (!files_.empty() && files_.front() == path)) return;
  files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
  files_.insert(files_.begin(), path);
  if (files_.size() > static_cast<size_t>(kCount)) files_.resize(kCount);
  // All kCount keys are written, blank past the end of the list, so an entry cut from the list
  // leaves no stale key.
  for (int i = 0; i < kCount; ++i)
    settings_.SaveSetting(
        kTitle, kSection, Key(i),
        i < static_cast<int>(files_.size()) ? files_[static_cast<size_t>(i)] : "");
  if (Changed) Changed();
}

std::string RecentFiles::Caption(size_t i) const {
  // Entry 0 holding "/a/b.cfg" gives "&1 b.cfg"; at() throws for an index past the list.
  std::string caption = "&";
  caption += std::to_string(i + 1);
  caption += ' ';
  caption += FileNameOf(files_.at(i));
  return caption;
}

}  // namespace zu10
