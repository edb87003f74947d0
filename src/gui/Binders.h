// The binders of each kind of control, and the one function that picks the
// kind. Each kind lives in its own file (LabelBinders.cpp, ...).
#pragma once

#include <memory>

#include "gui/Binder.h"

namespace zu10 {

// Creates the binder and widget for a control of any kind. parent is the
// widget of the control's container; null when there is no binder for it.
std::unique_ptr<Binder> MakeBinder(BindContext& view, Control& control, QWidget* parent);

std::unique_ptr<Binder> MakeLabelBinder(BindContext& view, Label& label, QWidget* parent);
std::unique_ptr<Binder> MakeFrameBinder(BindContext& view, Frame& frame, QWidget* parent);
std::unique_ptr<Binder> MakeTabBinder(BindContext& view, TabControl& tabs, QWidget* parent);
std::unique_ptr<Binder> MakeListBinder(BindContext& view, ListBox& list, QWidget* parent);
std::unique_ptr<Binder> MakeCheckBinder(BindContext& view, CheckBox& check, QWidget* parent);
std::unique_ptr<Binder> MakeOptionBinder(BindContext& view, OptionButton& option, QWidget* parent);
std::unique_ptr<Binder> MakeTextBinder(BindContext& view, TextBox& box, QWidget* parent);
std::unique_ptr<Binder> MakeButtonBinder(BindContext& view, PushButton& button, QWidget* parent);
std::unique_ptr<Binder> MakeMenuBinder(BindContext& view, MenuItem& item);
std::unique_ptr<Binder> MakeProgressBinder(BindContext& view, ProgressBar& bar, QWidget* parent);
std::unique_ptr<Binder> MakeTimerBinder(BindContext& view, Timer& timer);
std::unique_ptr<Binder> MakePictureBinder(BindContext& view, Picture& picture, QWidget* parent);

}  // namespace zu10
