#include "gui/FieldRules.h"

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"

namespace zu10 {

void AttachFieldRules(frmMain& form, TextBox& box, FieldEdit& edit) {
  edit.keyFilter = [&form, &box](int code) {
    int key = code;
    form.KeyPress(box, key);
    return key;
  };
  edit.leaveCheck = [&form, &box] {
    bool cancel = false;
    form.Validate(box, cancel);
    return cancel;
  };
  edit.acceptText = [&form, &box](const QString& proposed) {
    return QString::fromStdString(form.AcceptUserText(box, proposed.toStdString()));
  };
}

}  // namespace zu10
