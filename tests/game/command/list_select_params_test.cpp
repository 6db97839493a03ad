// The parameter record of the list selection dialogs.
#include "game/command/list_select_params.h"

#include <gtest/gtest.h>

namespace {

// The record is const and nothing is assigned, so each value checked comes from default
// construction. Most numbers start at 0 or -1, but option2 starts at 1.
TEST(ListSelectParamsTest, ANewRecordHoldsTheDialogsDefaults) {
  const CListSelectParams params;
  EXPECT_TRUE(params.items.empty());
  EXPECT_EQ(params.columnTabs, nullptr);
  EXPECT_EQ(params.option1, 0);
  EXPECT_EQ(params.option2, 1);
  EXPECT_EQ(params.option3, 0);
  EXPECT_EQ(params.pictureId, -1);
  EXPECT_EQ(params.titleMsgId, -1);
  EXPECT_EQ(params.option4, 0);
  EXPECT_EQ(params.option5, 0);
  EXPECT_EQ(params.confirmMsgId, -1);
}

TEST(ListSelectParamsTest, ACopyHasItsOwnItemList) {
  int a = 1;
  int b = 2;
  CListSelectParams params;
  params.items = {&a, &b};
  params.option3 = 1;
  params.titleMsgId = 17000;
  CListSelectParams copy = params;
  // The original loses its first entry after the copy was made. The copy must still hold both,
  // though its entries point to the same a and b.
  params.items.pop_front();
  EXPECT_EQ(copy.items, (GameList<void*>{&a, &b}));
  EXPECT_EQ(copy.option3, 1);
  EXPECT_EQ(copy.titleMsgId, 17000);
}

}  // namespace
