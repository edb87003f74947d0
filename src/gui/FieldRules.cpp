#include "gui/FieldRules.h"

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"
#include "gui/HandlerScope.h"

namespace zu10 {

void AttachFieldRules(frmMain& form, TextBox& box, FieldEdit& edit) {
  edit.keyFilter = [&form, &box](int code) {
    const HandlerScope handler;
    int key = code;
    form.KeyPress(box, key);
    return key;
  };
  edit.leaveCheck = [&form, &box] {
    const HandlerScope handler;
    bool cancel = false;
    form.Validate(box, cancel);
    return cancel;
  };
  edit.acceptText = [&form, &box](const QString& proposed) {
    const HandlerScope handler;
    return QString::fromStdString(form.AcceptUserText(box, proposed.toStdString()));
  };
}

}  // namespace zu10
