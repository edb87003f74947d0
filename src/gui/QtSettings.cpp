/*
 * Reads and writes single string settings through QSettings, opening a fresh store for each call.
 * The store is the platform's native per-user store, with app as both organisation and application
 * name, or an INI file when a path was given. Either way the section becomes the store's group.
 */
#include "gui/QtSettings.h"

#include <QSettings>
#include <memory>

namespace zu10 {

namespace {

std::unique_ptr<QSettings> Open(const QString& iniPath, const std::string& app,
                                const std::string& section) {
  auto store = iniPath.isEmpty() ? std::make_unique<QSettings>(QString::fromStdString(app),
                                                               QString::fromStdString(app))
                                 : std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
  store->beginGroup(QString::fromStdString(section));
  return store;
}

}  // namespace

std::string QtSettings::GetSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& dflt) {
  auto store = Open(iniPath_, app, section);
  const QVariant v = store->value(QString::fromStdString(key));
  // A key absent from the group gives an invalid QVariant, so dflt comes back, while a stored
  // empty string comes back empty.
  return v.isValid() ? v.toString().toStdString() : dflt;
}

void QtSettings::SaveSetting(const std::string& app, const std::string& section,
                             const std::string& key, const std::string& value) {
  auto store = Open(iniPath_, app, section);
  store->setValue(QString::fromStdString(key), QString::fromStdString(value));
}

}  // namespace zu10
