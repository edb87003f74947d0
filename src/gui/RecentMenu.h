// The recent files in the File menu: one action per file of the core's
// list (RecentFiles), redrawn whenever the list changes; choosing one opens
// it without a dialog.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace zu10 {

class RecentFiles;

class RecentMenu : public QObject {
  Q_OBJECT
 public:
  // The entries go into menu ahead of the action before (with a separator
  // of their own, shown only while there are entries).
  RecentMenu(RecentFiles& files, QMenu& menu, QAction* before,
             std::function<void(const std::string&)> open, QObject* parent);
  ~RecentMenu() override;

 private:
  void Rebuild();
  RecentFiles& files_;
  QPointer<QMenu> menu_;
  QPointer<QAction> before_;
  std::function<void(const std::string&)> open_;
  std::vector<QAction*> actions_;
};

}  // namespace zu10
