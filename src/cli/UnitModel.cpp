/*
 * Derives a FileModel from the window's option buttons or from a path's extension, and gives each
 * model its printed name.
 */
#include "cli/UnitModel.h"

#include "files/Paths.h"

namespace zu10::cli {

FileModel ModelOf(const frmMain& form) {
  return form.optLC5.value() ? FileModel::LC5 : FileModel::VI10;
}

FileModel ModelOfPath(const std::string& path) {
  std::string name, folder, extension;
  // A path that BreakDown cannot split gives None.
  if (!BreakDown(path, name, folder, extension)) return FileModel::None;
  return ModelOfExtension(extension);
}

const char* ModelName(FileModel model) {
  switch (model) {
    case FileModel::LC5:
      return "LC5";
    case FileModel::VI10:
      return "VI10";
    case FileModel::None:
      break;
  }
  return "none";
}

}  // namespace zu10::cli
