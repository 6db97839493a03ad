// The unit jump list over a test world: the paging of nine units, the first shown index stepping
// back from the end, hiding when empty and showing on an add (not in a field battle, not in a
// scene without commands), the units it refuses, the list-wide order after the question, and
// the blink of an idle unit's button.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/army/player_unit_list.h"
#include "game/screens/hud/hud_seam_answers.h"
#include "game/screens/hud/jump/jump_layout.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/kyoten.h"
#include "tests/game/screens/hud/jump/jump_list_test_fixture.h"

namespace {

namespace jl = jump_layout;

class UnitJumpListTest : public jump_test::JumpListTest {
 protected:
  std::vector<CButai*> AddUnits(std::int32_t count) {
    std::vector<CButai*> added;
    for (std::int32_t id = 1; id <= count; ++id) {
      added.push_back(Unit(id, Player()));
      units_->AddUnit(added.back());
    }
    return added;
  }
  bool ListShown() const { return units_->IsShown(); }
  // The unit whose portrait the button at the position shows; null when none.
  CButai* ShownUnit(const std::vector<CButai*>& listed, std::int32_t position) {
    const CJumpButton* button = units_->Button(position);
    if (button->HasState(widget_state::kHidden)) return nullptr;
    for (CButai* unit : listed)
      if (unit->GetCommander()->GetKaoPictureId(0) == button->ShownImage()) return unit;
    return nullptr;
  }
  void ClickPage(std::int32_t index) {
    image_button* page = units_->PageButton(index);
    page->sig_click(page);
  }
};

TEST_F(UnitJumpListTest, NineUnitsPageRoundAndPosition7ShowsEntry7PlusFirst) {
  const std::vector<CButai*> listed = AddUnits(9);
  ASSERT_TRUE(ListShown());
  for (std::int32_t page : {0, 1})
    EXPECT_FALSE(units_->PageButton(page)->HasState(widget_state::kHidden));
  for (std::int32_t first = 0; first < 9; ++first) {
    SCOPED_TRACE(first);
    ASSERT_EQ(units_->FirstIndex(), first);
    EXPECT_EQ(State().TrayValue, first) << "the game state keeps the first shown index";
    EXPECT_EQ(units_->EntryAt(7), (7 + first) % 9);
    EXPECT_EQ(ShownUnit(listed, 7), listed[std::size_t((7 + first) % 9)]);
    ClickPage(1);
  }
  EXPECT_EQ(units_->FirstIndex(), 0) << "round past the last";
  ClickPage(0);
  EXPECT_EQ(units_->FirstIndex(), 8) << "round before the first";
  // Eight units: no paging.
  units_->RemoveUnit(listed[0]);
  for (std::int32_t page : {0, 1})
    EXPECT_TRUE(units_->PageButton(page)->HasState(widget_state::kHidden));
}

TEST_F(UnitJumpListTest, RemovingTheLastUnitShownFirstStepsTheFirstIndexBack) {
  const std::vector<CButai*> listed = AddUnits(9);
  ClickPage(0);
  ASSERT_EQ(units_->FirstIndex(), 8);
  units_->RemoveUnit(listed[8]);
  EXPECT_EQ(units_->Count(), 8);
  EXPECT_EQ(units_->FirstIndex(), 7);
  EXPECT_EQ(State().TrayValue, 7);
  units_->RemoveUnit(listed[8]);
  EXPECT_EQ(units_->Count(), 8) << "an absent unit changes nothing";
  // A first index a save brought from beyond the list still shows entries.
  State().TrayValue = -3;
  hud_jump::RefreshJumpLists();
  EXPECT_EQ(units_->EntryAt(0), 5);
  EXPECT_NE(ShownUnit(listed, 0), nullptr);
}

TEST_F(UnitJumpListTest, TheListHidesWhenEmptyAndShowsOnAnAddOutsideABattle) {
  EXPECT_FALSE(ListShown()) << "no units";
  GetMainHud().SetPartsVisible(true, 1u << 6);
  EXPECT_FALSE(ListShown()) << "an empty list stays hidden when asked to show";
  CButai* unit = Unit(1, Player());
  units_->AddUnit(unit);
  EXPECT_TRUE(ListShown());
  hud_jump::RemoveFromJumpLists(unit);
  EXPECT_FALSE(ListShown());
  // During a field battle, or in a scene without a command context, an add shows nothing.
  CKaisenScene::Get().SetState(1);
  units_->AddUnit(unit);
  EXPECT_FALSE(ListShown());
  CKaisenScene::Get().SetState(0);
  units_->ClearAll();
  game_view_test::TestSceneType() = scene_type::kMonthTurn;
  units_->AddUnit(unit);
  EXPECT_FALSE(ListShown());
  game_view_test::TestSceneType() = scene_type::kStrategy;
  units_->AddUnit(unit);
  EXPECT_TRUE(ListShown());
}

TEST_F(UnitJumpListTest, OnlyActiveUnitsOfThePlayersCorpsAreListedAtMost30) {
  CButai* rival = Unit(1, world_.Seiryoku(jump_test::kRival));
  CButai* corpsless = Unit(2, Player());
  corpsless->SetGundan(nullptr);
  CButai* gone = Unit(3, Player());
  world_.SetInactive(gone);
  CKyoten* base = world_.PlaceKyoten(4, &Player());
  for (CMapObject* refused : {static_cast<CMapObject*>(rival), static_cast<CMapObject*>(corpsless),
                              static_cast<CMapObject*>(gone), static_cast<CMapObject*>(base)})
    units_->AddUnit(refused);
  EXPECT_EQ(units_->Count(), 0);
  CButai* own = Unit(5, Player());
  units_->AddUnit(own);
  units_->AddUnit(own);
  EXPECT_EQ(units_->Count(), 2) << "no duplicate test";
  for (std::int32_t i = 0; i < 40; ++i) units_->AddUnit(own);
  EXPECT_EQ(units_->Count(), kMaxPlayerListUnits);
}

// The simulation keeps the list (alike with and without a HUD); the HUD redraws when the rules
// tell it of a change.
TEST_F(UnitJumpListTest, TheListRedrawsWhenTheRulesChangeItAndAnEndedUnitLeavesIt) {
  IBushouRuleHooks* previous = SetBushouRuleHooks(&GetHudBushouRuleHooks());
  CButai* unit = Unit(1, Player());
  ASSERT_TRUE(AddPlayerListUnit(State(), unit));
  EXPECT_FALSE(ListShown()) << "nothing drew yet";
  GetBushouRuleHooks()->UpdatePlayerJumpList(unit, true);
  EXPECT_TRUE(ListShown());
  EXPECT_EQ(units_->Button(0)->ShownImage(), unit->GetCommander()->GetKaoPictureId(0));
  // A unit that ends leaves the list and the jump slots.
  ASSERT_TRUE(list_->AddObject(unit));
  ForgetEndedUnit(unit);
  EXPECT_TRUE(State().MapObjectList.empty());
  EXPECT_EQ(State().MapObjectSlots[0], nullptr);
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(list_->UsedCount(), 0);
  SetBushouRuleHooks(previous);
}

TEST_F(UnitJumpListTest, TheListOrderAfterAYesReachesEveryUnitThatMayTakeOrders) {
  const std::vector<CButai*> listed = AddUnits(kMaxPlayerListUnits);
  listed[3]->SetFlags(listed[3]->GetFlags() | CButai::kFlagFixed);
  listed[4]->SetFlags(listed[4]->GetFlags() | CButai::kFlagSeeksEnemy);
  // Units 10 and 11 stand idle; 11 has a home base on the map and heads there.
  for (std::size_t i : {10u, 11u}) listed[i]->Actions().EntryAt(0)->Set(1, CEntityRef{}, 0);
  world_.SetUnitOwner(listed[11], world_.PlaceKyoten(1, &Player()));
  const auto reported = [&] {
    std::vector<std::size_t> got;
    for (std::size_t i = 0; i < listed.size(); ++i)
      if (listed[i]->GetReportKind() == 13 || listed[i]->HasFlags(CButai::kFlagReturning))
        got.push_back(i);
    return got;
  };
  EXPECT_EQ(units_->CollectListOrderUnits(0).size(), std::size_t(kMaxPlayerListUnits - 2));
  ASSERT_EQ(units_->CollectListOrderUnits(1), (std::vector<CButai*>{listed[10], listed[11]}));

  // No: nothing is ordered.
  presentation_.ScriptAnswer(jl::kCommandQuestions[1], 0);
  image_button* idleOnly = units_->CommandButton(1);
  idleOnly->sig_click(idleOnly);
  EXPECT_TRUE(reported().empty());
  // Yes to the idle units' order: the idle unit without a home halts and reports, the other
  // heads home.
  presentation_.ScriptAnswer(jl::kCommandQuestions[1], 1);
  idleOnly->sig_click(idleOnly);
  EXPECT_EQ(reported(), (std::vector<std::size_t>{10, 11}));
  EXPECT_TRUE(listed[11]->HasFlags(CButai::kFlagReturning));
  EXPECT_EQ(listed[10]->GetReportSpeaker(), listed[10]->GetCommander());
  // Yes to every unit's order: all but the fixed one and the one a trait drives.
  presentation_.ScriptAnswer(jl::kCommandQuestions[0], 1);
  image_button* all = units_->CommandButton(0);
  all->sig_click(all);
  std::vector<std::size_t> expected;
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (i != 3 && i != 4) expected.push_back(i);
  EXPECT_EQ(reported(), expected);
  EXPECT_TRUE(presentation_.questionFailures.empty());
}

TEST_F(UnitJumpListTest, AnIdleUnitsOverlayPulsesFrom0To38AndBackOver1200Ms) {
  const std::vector<CButai*> listed = AddUnits(2);
  listed[1]->Actions().EntryAt(0)->Set(1, CEntityRef{}, 0);
  Frame(0);
  const CJumpButton& idle = *units_->Button(1);
  ASSERT_TRUE(idle.IsBlinking());
  EXPECT_EQ(idle.BlinkKind(), 0);
  EXPECT_FALSE(units_->Button(0)->IsBlinking()) << "neither idle nor engaged";
  Frame(0);
  EXPECT_EQ(idle.BlinkAlpha(), 0);
  const struct {
    std::int32_t stepMs;
    std::uint8_t alpha;
  } steps[] = {{300, 27}, {300, 38}, {300, 27}, {300, 0}, {300, 27}};
  for (const auto& step : steps) {
    Frame(step.stepMs);
    EXPECT_EQ(idle.BlinkAlpha(), step.alpha);
  }
  // A march: the overlay goes.
  listed[1]->Actions().EntryAt(0)->Set(2, CEntityRef{}, 0);
  Frame();
  EXPECT_FALSE(idle.IsBlinking());
}

}  // namespace
