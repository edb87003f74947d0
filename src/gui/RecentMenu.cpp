/*
 * Mirrors the core's recent-file list as menu actions. It hooks the list's Changed callback to
 * redraw itself and clears that hook when destroyed.
 */
#include "gui/RecentMenu.h"

#include <QAction>
#include <QMenu>

#include "editor/RecentFiles.h"

namespace zu10 {

RecentMenu::RecentMenu(RecentFiles& files, QMenu& menu, QAction* before,
                       std::function<void(const std::string&)> open, QObject* parent)
    : QObject(parent), files_(files), menu_(&menu), before_(before), open_(std::move(open)) {
  files_.Changed = [this] { Rebuild(); };
  Rebuild();
}

RecentMenu::~RecentMenu() {
  // Clearing the hook keeps the list from calling Rebuild on a destroyed object.
  files_.Changed = nullptr;
}

void RecentMenu::Rebuild() {
  if (!menu_) return;
  for (QAction* a : actions_) delete a;
  actions_.clear();
  const std::vector<std::string>& files = files_.files();
  if (files.empty()) return;
  for (size_t i = 0; i < files.size(); ++i) {
    const QString path = QString::fromStdString(files[i]);
    // The label text comes from the list's Caption, not from this class.
    auto* a = new QAction(QString::fromStdString(files_.Caption(i)), menu_);
    a->setObjectName(QStringLiteral("MenuFileRecent_%1").arg(i));
    a->setToolTip(path);
    a->setStatusTip(path);
    const std::string file = files[i];
    connect(a, &QAction::triggered, this, [this, file] { open_(file); });
    menu_->insertAction(before_, a);
    actions_.push_back(a);
  }
  // The separator is added only after at least one entry, and it is deleted with them on the next
  // redraw.
  auto* separator = new QAction(menu_);
  separator->setSeparator(true);
  menu_->insertAction(before_, separator);
  actions_.push_back(separator);
}

}  // namespace zu10
