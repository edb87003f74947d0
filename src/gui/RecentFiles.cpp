/*
 * Keeps up to five recently named files, newest first, mirrored in the user settings and shown as
 * menu actions. The constructor loads the stored keys and Add reorders the list and writes back
 * every slot. Both end in Rebuild, which replaces the menu actions it created before.
 */
#include "gui/RecentFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>

#include "editor/frmMain.h"
#include "ports/UserSettings.h"

namespace zu10 {

namespace {

constexpr const char* kSection = "Recent Files";

std::string Key(int i) {
  // Keys count from one: index 0 gives "File1".
  return "File" + std::to_string(i + 1);
}

}  // namespace

RecentFiles::RecentFiles(UserSettings& settings, QMenu& menu, QAction* before,
                         std::function<void(const std::string&)> open, QObject* parent)
    : QObject(parent), settings_(settings), menu_(&menu), before_(before), open_(std::move(open)) {
  for (int i = 0; i < kCount; ++i) {
    const std::string path = settings_.GetSetting(kTitle, kSection, Key(i), "");
    // Empty slots and repeated paths from the store are skipped, so a store with File2 equal to
    // File1 loads one entry.
    if (!path.empty() && std::find(files_.begin(), files_.end(), path) == files_.end())
      files_.push_back(path);
  }
  Rebuild();
}

void RecentFiles::Add(const std::string& path) {
  if (path.empty() || (!files_.empty() && files_.front() == path)) return;
  files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
  files_.insert(files_.begin(), path);
  if (files_.size() > static_cast<size_t>(kCount)) files_.resize(kCount);
  // Every slot is written, with "" past the list's end, so that old keys are cleared; e.g. three
  // files leave File4 and File5 empty.
  for (int i = 0; i < kCount; ++i)
    settings_.SaveSetting(
        kTitle, kSection, Key(i),
        i < static_cast<int>(files_.size()) ? files_[static_cast<size_t>(i)] : "");
  Rebuild();
}

void RecentFiles::Rebuild() {
  if (!menu_) return;
  for (QAction* a : actions_) delete a;
  actions_.clear();
  if (files_.empty()) return;
  for (size_t i = 0; i < files_.size(); ++i) {
    const QString path = QString::fromStdString(files_[i]);
    auto* a =
        new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), menu_);
    a->setObjectName(QStringLiteral("MenuFileRecent_%1").arg(i));
    a->setToolTip(path);
    a->setStatusTip(path);
    const std::string file = files_[i];
    // The path is copied into the lambda because files_ is reordered by the next Add while this
    // action lives on.
    connect(a, &QAction::triggered, this, [this, file] { open_(file); });
    menu_->insertAction(before_, a);
    actions_.push_back(a);
  }
  auto* separator = new QAction(menu_);
  separator->setSeparator(true);
  menu_->insertAction(before_, separator);
  actions_.push_back(separator);
}

}  // namespace zu10
