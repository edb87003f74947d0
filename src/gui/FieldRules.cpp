/*
 * Gives a field's widget three callbacks that pass its key presses, leave checks and inserted text
 * to the form's handlers, each inside a HandlerScope.
 */
#include "gui/FieldRules.h"

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"
#include "gui/HandlerScope.h"

namespace zu10 {

void AttachFieldRules(frmMain& form, TextBox& box, FieldEdit& edit) {
  edit.keyFilter = [&form, &box](int code) {
    const HandlerScope handler;
    int key = code;
    // KeyPress may rewrite key; the filter returns whatever code it left.
    form.KeyPress(box, key);
    return key;
  };
  edit.leaveCheck = [&form, &box] {
    const HandlerScope handler;
    bool cancel = false;
    form.Validate(box, cancel);
    return cancel;
  };
  edit.acceptInsert = [&form, &box](const QString& inserted, int around) {
    const HandlerScope handler;
    return QString::fromStdString(
        form.AcceptInsertedText(box, inserted.toStdString(), static_cast<size_t>(around)));
  };
}

}  // namespace zu10
