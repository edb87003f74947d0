// The File menu's last five configuration files, newest first, kept in the
// per-user settings (section "Recent Files", keys "File1" to "File5"). A
// file joins the list when the window names it (after Open, Save As, or a
// file given on the command line); choosing one opens it without a dialog.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace zu10 {

class UserSettings;

class RecentFiles : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCount = 5;

  // The entries go into menu ahead of the action before (with a separator
  // of their own, shown only while there are entries).
  RecentFiles(UserSettings& settings, QMenu& menu, QAction* before,
              std::function<void(const std::string&)> open, QObject* parent);

  // Puts a file at the top (once) and stores the list.
  void Add(const std::string& path);
  const std::vector<std::string>& files() const { return files_; }

 private:
  void Rebuild();
  UserSettings& settings_;
  QPointer<QMenu> menu_;
  QPointer<QAction> before_;
  std::function<void(const std::string&)> open_;
  std::vector<std::string> files_;
  std::vector<QAction*> actions_;
};

}  // namespace zu10
