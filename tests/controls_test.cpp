#include "controls/Controls.h"

#include <gtest/gtest.h>

namespace zu10 {
namespace {

TEST(Controls, ChangeEventsOnlyWhenTheValueChanges) {
  CheckBox chk;
  TextBox txt;
  ListBox lst;
  OptionButton opt;
  int clicks = 0, changes = 0, listClicks = 0, optClicks = 0;
  chk.onClick = [&] { ++clicks; };
  txt.onChange = [&] { ++changes; };
  lst.onClick = [&] { ++listClicks; };
  opt.onClick = [&] { ++optClicks; };
  lst.addItem("a", 1);
  lst.addItem("b", 2);

  chk.setValue(1);
  chk.setValue(1);
  txt.setText("x");
  txt.setText("x");
  lst.setListIndex(1);
  lst.setListIndex(1);
  opt.setValue(true);
  opt.setValue(true);
  opt.setValue(false);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(listClicks, 1);
  EXPECT_EQ(optClicks, 1);
  EXPECT_THROW(chk.setValue(2), std::out_of_range);
  EXPECT_THROW(lst.setListIndex(2), std::out_of_range);
}

TEST(Controls, ListSelectionFollowsInsertAndRemove) {
  ListBox lst;
  for (int i = 0; i < 3; ++i) lst.addItem(std::to_string(i), i);
  lst.setListIndex(1);
  lst.insertItem(0, "new", 9);
  EXPECT_EQ(lst.listIndex(), 2);
  EXPECT_EQ(lst.itemData(), 1);
  lst.removeItem(3);
  EXPECT_EQ(lst.listIndex(), 2);
  lst.removeItem(2);  // the selected row
  EXPECT_EQ(lst.listIndex(), -1);
  EXPECT_EQ(lst.text(), "");
  EXPECT_THROW(lst.removeItem(5), std::out_of_range);
}

TEST(Controls, HidingKeepsTheValueAndObserversSeeChanges) {
  CheckBox chk;
  int seen = 0;
  chk.observe([&] { ++seen; });
  chk.setValue(1);
  chk.setVisible(false);
  chk.setVisible(false);
  EXPECT_EQ(chk.value(), 1);
  EXPECT_EQ(seen, 2);
}

TEST(Controls, DisabledButtonAndTimerDoNothing) {
  PushButton b;
  Timer t;
  int n = 0;
  b.onClick = [&] { ++n; };
  t.onTimer = [&] { ++n; };
  b.setEnabled(false);
  t.setEnabled(false);
  b.click();
  t.tick();
  EXPECT_EQ(n, 0);
  b.setEnabled(true);
  b.click();
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace zu10
