/*
 * Picks a control's binder by testing its dynamic type against each kind in a fixed order and
 * handing it to that kind's maker; the first kind that matches wins. Menu items and timers are
 * made without the parent widget, which the other kinds put their widget into.
 */
#include "gui/Binders.h"

#include "controls/MenuItem.h"

namespace zu10 {

std::unique_ptr<Binder> MakeBinder(BindContext& view, Control& c, QWidget* parent) {
  if (auto* m = dynamic_cast<MenuItem*>(&c)) return MakeMenuBinder(view, *m);
  if (auto* t = dynamic_cast<TabControl*>(&c)) return MakeTabBinder(view, *t, parent);
  if (auto* f = dynamic_cast<Frame*>(&c)) return MakeFrameBinder(view, *f, parent);
  if (auto* l = dynamic_cast<ListBox*>(&c)) return MakeListBinder(view, *l, parent);
  if (auto* k = dynamic_cast<CheckBox*>(&c)) return MakeCheckBinder(view, *k, parent);
  if (auto* o = dynamic_cast<OptionButton*>(&c)) return MakeOptionBinder(view, *o, parent);
  if (auto* e = dynamic_cast<TextBox*>(&c)) return MakeTextBinder(view, *e, parent);
  if (auto* b = dynamic_cast<PushButton*>(&c)) return MakeButtonBinder(view, *b, parent);
  if (auto* p = dynamic_cast<ProgressBar*>(&c)) return MakeProgressBinder(view, *p, parent);
  if (auto* i = dynamic_cast<Picture*>(&c)) return MakePictureBinder(view, *i, parent);
  if (auto* t = dynamic_cast<Timer*>(&c)) return MakeTimerBinder(view, *t);
  if (auto* l = dynamic_cast<Label*>(&c)) return MakeLabelBinder(view, *l, parent);
  // A control of none of these kinds has no binder, and the result is null.
  return nullptr;
}

}  // namespace zu10
