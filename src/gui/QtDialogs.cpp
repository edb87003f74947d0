/*
 * Shows Qt's standard dialogs on behalf of the core, parented to parent_. Message boxes turn the
 * core's icon and button set into Qt values, and the clicked button back into an Answer. The file
 * dialogs convert the core's filter string and ask again while the chosen file or its folder is
 * write-protected. The item chooser returns the position of the chosen item.
 */
#include "gui/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

namespace zu10 {

// Converts "Text (*.txt)|*.txt;*.log|All (*.*)|*.*" into "Text (*.txt *.log);;All (*)". The
// description's own parenthesised patterns are removed and rebuilt from the pattern part. A last
// description that has no pattern part is dropped.
QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  // Built once and reused on every call.
  static const QRegularExpression trailingPatterns(R"(\s*\([^()]*\)\s*$)");
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    description.remove(trailingPatterns);
    // Empty parts, such as one after a trailing ';', are dropped.
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (auto& p : patterns) {
      p = p.trimmed();
      // "*.*" means every file on the platform the filters are written
      // for; in Qt it would leave out names without a dot.
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    entries << description + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

namespace {

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonSet {
  // escape is the button reported when the box is closed with Escape or its close box.
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;
};

ButtonSet QtButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::OKCancel:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case Buttons::YesNo:
      return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case Buttons::YesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case Buttons::SaveDiscardCancel:
      return {QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel};
    case Buttons::OK:
      break;
  }
  // A plain OK box has Ok as its escape button, so closing it still reports OK.
  return {QMessageBox::Ok, QMessageBox::Ok};
}

// exec returns the clicked StandardButton. Ok, and any value not listed, becomes Answer::OK.
Answer FromQt(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    case QMessageBox::Save:
      return Answer::Save;
    case QMessageBox::Discard:
      return Answer::Discard;
    default:
      return Answer::OK;
  }
}

// A file the configuration commands may use: neither it nor its folder is
// write-protected (the dialogs refuse such files and ask again).
bool WriteProtected(const QString& path) {
  QFileInfo file(path);
  // A file that does not exist yet is judged by its folder alone, as a new file to be saved would
  // be.
  if (file.exists() && !file.isWritable()) return true;
  QFileInfo folder(file.absolutePath());
  return !folder.isWritable();
}

}  // namespace

Answer QtDialogs::MsgBox(const std::string& text, Buttons buttons, Icon icon,
                         const std::string& title) {
  // An empty details text adds no details button.
  return DetailedMsgBox(text, buttons, icon, title, "");
}

Answer QtDialogs::DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                                 const std::string& title, const std::string& details) {
  const ButtonSet set = QtButtons(buttons);
  QMessageBox box(QtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                  set.buttons, parent_);
  box.setEscapeButton(set.escape);
  // Behind the box's "Show Details..." button.
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  return FromQt(box.exec());
}

std::optional<std::string> QtDialogs::ChooseFile(const FileRequest& request, bool save) {
  QFileDialog dialog(parent_, QString::fromStdString(request.title),
                     QString::fromStdString(request.initialDir), QtFileFilter(request.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.initialName.empty()) dialog.selectFile(QString::fromStdString(request.initialName));
  // The same dialog is shown again after each refusal, keeping its folder and filter. Cancel, or
  // no file chosen, ends the loop with nullopt.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    // The path is returned with the platform's separators, for example backslashes on Windows.
    if (!WriteProtected(path)) return QDir::toNativeSeparators(path).toStdString();
    QMessageBox::warning(
        &dialog, dialog.windowTitle(),
        path + "\nThis file or its folder is write-protected. Choose another file.");
  }
}

std::optional<std::string> QtDialogs::OpenFile(const FileRequest& request) {
  return ChooseFile(request, false);
}

std::optional<std::string> QtDialogs::SaveFile(const FileRequest& request) {
  return ChooseFile(request, true);
}

std::optional<std::size_t> QtDialogs::ChooseItem(const std::string& title,
                                                 const std::string& prompt,
                                                 const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << QString::fromStdString(item);
  bool ok = false;
  // Not editable, so only a listed item can come back; it starts on the first item.
  const QString chosen =
      QInputDialog::getItem(parent_, QString::fromStdString(title), QString::fromStdString(prompt),
                            list, 0, false, &ok);
  if (!ok) return std::nullopt;
  // If two items have the same text, the first one's index is returned.
  const qsizetype index = list.indexOf(chosen);
  // Nothing in the list matched, for example when items was empty.
  if (index < 0) return std::nullopt;
  return static_cast<std::size_t>(index);
}

}  // namespace zu10
