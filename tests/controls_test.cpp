/*
 * Tests the basic controls on their own. A change event fires only when a value really changes, a
 * list's selection follows its inserts and removals, and lists that share one row table copy it
 * before they change. Hiding a control keeps its value while observers still hear of changes, and
 * a disabled button or timer ignores clicks and ticks.
 */
#include "controls/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

  // Each setter is called twice with the same value, and the counts of 1 below show the second
  // call raised no event.
  chk.setValue(1);
  chk.setValue(1);
  txt.setText("x");
  txt.setText("x");
  lst.setListIndex(1);
  lst.setListIndex(1);
  // The option button is set true twice and then false, and optClicks ends at 1, so only the first
  // setValue(true) raised a click.
  opt.setValue(true);
  opt.setValue(true);
  opt.setValue(false);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(listClicks, 1);
  EXPECT_EQ(optClicks, 1);
  // A check box refuses 2 and a list with two rows refuses index 2; both throw std::out_of_range.
  EXPECT_THROW(chk.setValue(2), std::out_of_range);
  EXPECT_THROW(lst.setListIndex(2), std::out_of_range);
}

TEST(Controls, ListSelectionFollowsInsertAndRemove) {
  ListBox lst;
  for (int i = 0; i < 3; ++i) lst.addItem(std::to_string(i), i);
  lst.setListIndex(1);
  // The rows become new, 0, 1, 2, so the selection moves from row 1 to row 2 and still holds the
  // item with data 1.
  lst.insertItem(0, "new", 9);
  EXPECT_EQ(lst.listIndex(), 2);
  EXPECT_EQ(lst.itemData(), 1);
  // Row 3 holds item 2, which lies after the selection, so the index stays at 2; removing row 2
  // then removes the selected row itself.
  lst.removeItem(3);
  EXPECT_EQ(lst.listIndex(), 2);
  lst.removeItem(2);  // the selected row
  EXPECT_EQ(lst.listIndex(), -1);
  EXPECT_EQ(lst.text(), "");
  EXPECT_THROW(lst.removeItem(5), std::out_of_range);
}

TEST(Controls, SharedRowsStayAsTheyAreWhenAListChanges) {
  const auto table = std::make_shared<const std::vector<ListBox::Row>>(
      std::vector<ListBox::Row>{{"a", 1}, {"b", 2}, {"c", 3}});
  ListBox first, second, filled;
  first.addItems(table);
  second.addItems(table);
  filled.addItem("x", 0);
  // filled already has a row of its own, so it takes a copy of the table: four rows in all, with c
  // at row 3.
  filled.addItems(table);  // a list with rows appends a copy
  // An empty list keeps the table pointer itself and makes no copy.
  EXPECT_EQ(&first.rows(), table.get());
  EXPECT_EQ(filled.count(), 4);
  EXPECT_EQ(filled.row(3).label, "c");

  first.setListIndex(2);
  first.insertItem(0, "new", 9);
  EXPECT_EQ(first.itemData(), 3);
  second.removeItem(0);
  filled.clear();
  ListBox third;
  third.addItems(table);
  third.addItem("d", 4);
  EXPECT_EQ(third.count(), 4);

  ASSERT_EQ(table->size(), 3u);
  EXPECT_EQ((*table)[0].label, "a");
  EXPECT_EQ(first.count(), 4);
  EXPECT_EQ(first.row(0).label, "new");
  EXPECT_EQ(second.count(), 2);
  EXPECT_EQ(second.row(0).label, "b");
  first.clear();
  EXPECT_EQ(first.count(), 0);
  EXPECT_EQ(table->size(), 3u);

  // A list that alone holds its shared rows may be changed with one of them.
  ListBox only;
  only.addItems(std::make_shared<const std::vector<ListBox::Row>>(
      std::vector<ListBox::Row>{{"long enough to live on the heap", 1}}));
  // Each label passed in refers into a row of the same list, so this checks that adding or
  // inserting from a list's own row still works while the list copies or grows its rows.
  only.addItem(only.row(0).label, 2);
  only.insertItem(0, only.row(1).label, 0);
  ListBox twice;
  twice.addItems(std::make_shared<const std::vector<ListBox::Row>>(only.rows()));
  // Appending its own three rows to itself doubles twice to six, and the last copy ends with code
  // 2.
  twice.addItems(twice.rows());
  EXPECT_EQ(only.count(), 3);
  EXPECT_EQ(only.row(0).label, "long enough to live on the heap");
  EXPECT_EQ(twice.count(), 6);
  EXPECT_EQ(twice.row(5).code, 2);
}

TEST(Controls, HidingKeepsTheValueAndObserversSeeChanges) {
  CheckBox chk;
  int seen = 0;
  // The observer sees setValue(1) and the first setVisible(false); the second hide changes
  // nothing, so seen is 2.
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
  // While disabled, click() and tick() skip their handlers; after the button is enabled again the
  // next click runs its handler.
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
