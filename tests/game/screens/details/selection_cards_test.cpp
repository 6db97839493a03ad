// The preview cards beside the selection pages' lists: each page of officers, princesses,
// treasures or traits stands its card at x 622, 152 wide, from its list's top; the card shows
// the record under the list's cursor and goes with the list when the page is filled again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/details/info_cards.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/meirei_columns.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/command/wizard/wizard_sel_fixture.h"

namespace {

// Opens strategy selection pages on a screen set to step 1 and checks the preview card beside each
// list. Cards() finds the cards by walking the page's children, so the checks see what really
// hangs in the widget tree. One test clicks through a filled officer page and fills it again; the
// other fills four page kinds with no records and checks the card's class. A page is initialised,
// filled and given a frame, in that order, before its cards are read.
class SelectionCardsTest : public wizard_sel_test::WizardSelTest {
 protected:
  // The page's preview cards.
  static std::vector<CInfoCardBase*> Cards(widget* page) {
    std::vector<CInfoCardBase*> cards;
    // Direct children alone are visited, so a card nested deeper would not be counted. The kind
    // test is what makes the static_cast valid.
    for (widget* w = page->FirstChild(); w != nullptr; w = w->NextSibling())
      if (w->IsKindOf(info_card::kTypeId)) cards.push_back(static_cast<CInfoCardBase*>(w));
    return cards;
  }

  fixtures::TestWorld world_;
};

TEST_F(SelectionCardsTest, TheOfficerPageCardFollowsTheListCursorBesideTheList) {
  OpenAtStep(1);
  // The items are untyped pointers to the world's own records, so the card's subject and the
  // cursor's data can be compared by address.
  const std::vector<void*> items = {&world_.Bushou(100), &world_.Bushou(101), &world_.Bushou(102)};
  auto* page = new CStrategySelBushouWidget(screen_, wizard_, 2, 1, false, false);
  page->Initialize();
  page->SetItems(GetBushouListLayout(1), items, {}, false);
  Frame(16);
  std::vector<CInfoCardBase*> cards = Cards(page);
  // Fatal on purpose: cards[0] is read next and does not exist on an empty result.
  ASSERT_EQ(cards.size(), 1u);
  auto* card = dynamic_cast<CBushouCard*>(cards[0]);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->x, 622);
  EXPECT_EQ(card->width, 152);
  EXPECT_EQ(card->y, page->GetList()->y);
  EXPECT_EQ(card->height, 325) << "beside the tall page's list it is 348";
  EXPECT_EQ(card->GetSubject(), page->GetList()->GetCursorData());

  column_list_widget* rows = page->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  const CPoint at = rows->GetLineScreenPos(2);
  Click(at.x + 80, at.y + 10);
  Frame(16);
  // Without this check the comparison below would also pass with null on both sides.
  ASSERT_NE(page->GetList()->GetCursorData(), nullptr);
  EXPECT_EQ(card->GetSubject(), page->GetList()->GetCursorData());

  // Filled again: the card goes with the old list and a new one follows the new list.
  page->SetItems(GetBushouListLayout(1), items, {}, false);
  Frame(16);
  // The children are collected again because the card pointer from before the refill may no longer
  // be alive. A count of 2 would mean that the old card stayed behind.
  EXPECT_EQ(Cards(page).size(), 1u);
  DestroyWidget(page);
}

TEST_F(SelectionCardsTest, EachPageKindStandsItsCard) {
  OpenAtStep(1);
  auto* maidens = new CStrategySelHimeWidget(screen_, wizard_, 1, 1, false);
  auto* treasures = new CStrategySelKahouWidget(screen_, wizard_, 1, 1, false);
  auto* traits = new CStrategySelTokuseiWidget(screen_, wizard_, 1, 1, false);
  auto* orders = new CStrategySelMeireiWidget(screen_, wizard_, 1, 1, false);
  // Empty lists are enough here: class, height and number of cards are checked, not a subject.
  const std::vector<void*> none;
  const struct {
    CStrategySelListPage* page;
    const ListDefinition* tabs;
  } pages[] = {{maidens, GetBushouListLayout(1)},
               {treasures, GetKahouDataListTabs()},
               {traits, GetTokuseiListTabs(1)},
               {orders, GetMeireiListTabs()}};
  for (const auto& p : pages) {
    p.page->Initialize();
    p.page->SetItems(p.tabs, none, {}, false);
  }
  Frame(16);
  ASSERT_EQ(Cards(maidens).size(), 1u);
  EXPECT_NE(dynamic_cast<CBushouMiniCard*>(Cards(maidens)[0]), nullptr)
      << "a maiden's card has no ability rows";
  EXPECT_EQ(Cards(maidens)[0]->height, 207);
  ASSERT_EQ(Cards(treasures).size(), 1u);
  EXPECT_NE(dynamic_cast<CKahouCard*>(Cards(treasures)[0]), nullptr);
  EXPECT_EQ(Cards(treasures)[0]->height, 207);
  ASSERT_EQ(Cards(traits).size(), 1u);
  EXPECT_NE(dynamic_cast<CTokuseiCard*>(Cards(traits)[0]), nullptr);
  EXPECT_TRUE(Cards(orders).empty()) << "the wider order list has no card";
  // The casts give the braced list one element type; four different pointer types would not
  // compile in a range-for.
  for (widget* page : {static_cast<widget*>(maidens), static_cast<widget*>(treasures),
                       static_cast<widget*>(traits), static_cast<widget*>(orders)})
    DestroyWidget(page);
}

}  // namespace
