// Connects a text field's widget to the window's typing rules: the key
// filter of its field, the check when the focus leaves it, and the rule for
// text inserted by paste, drop or an input method.
#pragma once

namespace zu10 {

class frmMain;
class TextBox;
class FieldEdit;

void AttachFieldRules(frmMain& form, TextBox& box, FieldEdit& edit);

}  // namespace zu10
