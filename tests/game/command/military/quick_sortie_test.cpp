// The sortie menu of a base: which items are enabled, what each item changes, and the sortie
// itself: resident officers only, the troop share or the entered amount, horses and guns
// from the corps' stocks, and nothing sent from an inactive base or when no amount fits.
#include "game/command/military/quick_sortie.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/army/butai.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

namespace {

// The fixture gives the player's clan two bases in one corps: base_ with 5,000 soldiers and two
// resident officers, and other_, where away_ lives. A test sets the sortie options, calls the menu
// or sortie functions with a base and an officer list, and then reads back soldiers, stocks,
// options and what the headless presentation recorded. The options and that presentation are
// global, so the constructor saves or clears them and the destructor does so again; otherwise one
// test would change the next.
class QuickSortieTest : public ::testing::Test {
 protected:
  QuickSortieTest() : world_(2) {
    // Nothing is held back, 300 is the smallest sortie, and horses and guns go at 50 and 10
    // percent of the troops, so 1,200 soldiers take 600 horses and 120 guns.
    world_.Params()
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 0)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1, 20)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
        .Set(ParamId::BUTAI_CARRY_GUNBA_PARAM, 50)
        .Set(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 10);
    own_ = world_.Clan(1);
    base_ = world_.PlaceIn(100, own_, 0);
    corps_ = base_->GetGundan();
    other_ = world_.PlaceIn(101, own_, 1, false, corps_);
    world_.BuildRoads({{base_, {0, 0}}, {other_, {10000, 0}}}, {{0, 1}});
    // The no-horses option counts only for the corps of the player's lord, so the clan has to be
    // the player's before a test can see its effect.
    own_->SetPlayer(true);
    world_.World().GameState().SetPlayerGundan(corps_);
    world_.SetSoldiers(base_, 5000);
    // The stocks lie far above what 5,000 soldiers need, so a limit is met only where a test
    // lowers one.
    corps_->SetSupplies(100000);
    corps_->SetHorses(100000);
    corps_->SetMuskets(100000);
    first_ = world_.AddGeneral(base_);
    second_ = world_.AddGeneral(base_);
    away_ = world_.AddGeneral(other_);
    savedOptions_ = Options();
    Options().Set(kOptionSortieShare, 0);
    Options().Set(kOptionSortieNoHorses, 0);
    Options().Set(kOptionSortieNoGuns, 0);
    GetHeadlessPresentation().Clear();
  }
  ~QuickSortieTest() override {
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    GetHeadlessPresentation().Clear();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  // The stranger stands between the two residents, so a filter that merely trims an end of the
  // list would be noticed. A fresh list is returned because the sortie changes the one it gets.
  std::vector<CBushou*> Officers() { return {first_, away_, second_}; }

  fixtures::AiProvinceWorld world_;
  CSystemOptions savedOptions_;
  CSeiryoku* own_ = nullptr;
  CKyoten* base_ = nullptr;
  CKyoten* other_ = nullptr;
  CGundan* corps_ = nullptr;
  CBushou* first_ = nullptr;
  CBushou* second_ = nullptr;
  CBushou* away_ = nullptr;
};

TEST_F(QuickSortieTest, TheMenuDisablesTheValuesAlreadyChosen) {
  Options().Set(kOptionSortiePreference, 1);
  Options().Set(kOptionSortieShare, 2);
  // Items 1 and 2 stand for preference 0 and 1, items 3 to 7 for share 0 to 4. Preference 1
  // therefore greys out item 2, and share 2 greys out item 3 + 2 = 5. Items 10 and 11 stay enabled
  // although their options are already 0, so the rule does not extend to horses and guns. Numbers
  // outside 0 to 11 are disabled.
  const struct {
    std::int32_t item;
    bool enabled;
  } cases[] = {{1, true}, {2, false}, {3, true},  {4, true},  {5, false},  {6, true},  {7, true},
               {8, true}, {9, true},  {10, true}, {11, true}, {12, false}, {-1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsSortieMenuItemEnabled(base_, c.item), c.enabled) << c.item;
  // Item 8 changes an option and no base, yet it still needs a base to be enabled.
  EXPECT_FALSE(IsSortieMenuItemEnabled(nullptr, 8));
}

TEST_F(QuickSortieTest, TheShareCodeRunsOppositeToTheOption) {
  // The code is 4 minus the option: share 0, the whole force, gives 4, and share 4, the entered
  // amount, gives 0.
  const std::int32_t codes[] = {4, 3, 2, 1, 0};
  for (std::int32_t share = 0; share <= 4; ++share) {
    Options().Set(kOptionSortieShare, share);
    EXPECT_EQ(GetSortieShareCode(), codes[share]) << share;
  }
}

TEST_F(QuickSortieTest, TheSendItemFollowsTheBasesSortieTest) {
  // While this double is in scope the sendable soldiers come from it, so they can fall below 300
  // although base_ still holds 5,000.
  fixtures::KyotenRuleServicesDouble services;
  EXPECT_TRUE(IsSortieMenuItemEnabled(base_, 0));
  services.sortieSoldiers = 299;  // below the minimum sortie
  EXPECT_FALSE(IsSortieMenuItemEnabled(base_, 0));
  std::vector<CBushou*> officers = Officers();
  // Execution tests the item again by itself: a disabled item raises no unit and refreshes
  // nothing, even when the caller did not ask first.
  ExecuteSortieMenuItem(base_, officers, 0);
  EXPECT_TRUE(world_.World().World().GetButaiList().empty());
  EXPECT_EQ(GetHeadlessPresentation().hudRefreshes, 0);
}

TEST_F(QuickSortieTest, WithTheEnteredAmountTheSendItemTestsTheShareAboveTheReserve) {
  // The program's sortie evaluation, by the share code asked.
  IKyotenRuleServices* previous = SetKyotenRuleServices(&GetLiveKyotenServices());
  Options().Set(kOptionSortieShare, 4);
  EXPECT_EQ(TestSortieFromBase(base_), SortieReason::Allowed);
  EXPECT_TRUE(IsSortieMenuItemEnabled(base_, 0));
  // Below the smallest sortie nothing could be entered.
  world_.SetSoldiers(base_, 299);
  EXPECT_EQ(TestSortieFromBase(base_), SortieReason::TooFewSoldiers);
  EXPECT_FALSE(IsSortieMenuItemEnabled(base_, 0));
  EXPECT_EQ(TestSortieFromBase(nullptr), SortieReason::NoBase);
  // The checks above are EXPECTs, which carry on after a failure, so the earlier services are put
  // back even then.
  SetKyotenRuleServices(previous);
}

TEST_F(QuickSortieTest, TheOptionItemsStoreAndToggleTheirOptions) {
  std::vector<CBushou*> none;
  // The order matters, because a value already chosen is disabled and would store nothing. The
  // fixture starts with share 0, so item 7 moves it to 4 before item 3 can set it back to 0.
  const struct {
    std::int32_t item, option, value;
  } cases[] = {{2, kOptionSortiePreference, 1}, {1, kOptionSortiePreference, 0},
               {7, kOptionSortieShare, 4},      {3, kOptionSortieShare, 0},
               {8, kOptionSortieNoHorses, 1},   {10, kOptionSortieNoHorses, 0},
               {9, kOptionSortieNoGuns, 1},     {11, kOptionSortieNoGuns, 0}};
  std::int32_t refreshes = 0;
  for (const auto& c : cases) {
    ExecuteSortieMenuItem(base_, none, c.item);
    EXPECT_EQ(Options().Get(c.option), c.value) << c.item;
    // The counter rises with every row, which demands exactly one refresh for each item carried
    // out.
    EXPECT_EQ(GetHeadlessPresentation().hudRefreshes, ++refreshes) << c.item;
  }
  // A disabled item (the share already chosen) does nothing.
  ExecuteSortieMenuItem(base_, none, 3);
  EXPECT_EQ(GetHeadlessPresentation().hudRefreshes, refreshes);
}

TEST_F(QuickSortieTest, ASortieTakesTheResidentsAndTheEnteredAmount) {
  Options().Set(kOptionSortieShare, 4);
  // Share 4 asks the player for a number; this queued 1,200 is the answer the presentation gives.
  GetHeadlessPresentation().scriptedNumbers.push_back(1200);
  std::vector<CBushou*> officers = Officers();
  CButai* unit = SortieFromBase(base_, officers);
  ASSERT_NE(unit, nullptr);
  // The caller's list itself is filtered: away_ is gone and the residents keep their order.
  EXPECT_EQ(officers, (std::vector<CBushou*>{first_, second_}));
  EXPECT_EQ(unit->GetSoldiers(), 1200);
  EXPECT_EQ(base_->GetSoldiers(), 3800);
  EXPECT_EQ(corps_->GetHorses(), 100000 - 600);
  EXPECT_EQ(corps_->GetMuskets(), 100000 - 120);
  const auto& entries = GetHeadlessPresentation().numberEntries;
  ASSERT_EQ(entries.size(), 1u);
  // The entry runs from the smallest sortie to the 5,000 soldiers in the base, as supplies of
  // 100,000 set no lower limit.
  EXPECT_EQ(entries[0].minimum, 300);
  EXPECT_EQ(entries[0].maximum, 5000);
  const auto& views = GetHeadlessPresentation().viewRequests;
  ASSERT_FALSE(views.empty());
  // The last view request makes the new unit the command target, so the player can give it orders
  // next.
  EXPECT_EQ(views.back().kind, ISimPresentation::ViewRequest::kSetCommandTarget);
  EXPECT_EQ(views.back().record, unit);
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
}

TEST_F(QuickSortieTest, TheEntryNeverOffersMoreThanTheLordCorpsSupplies) {
  Options().Set(kOptionSortieShare, 4);
  // Supplies of 2,000 are now below the 5,000 soldiers, so they set the upper end of the entry.
  corps_->SetSupplies(2000);
  GetHeadlessPresentation().scriptedNumbers.push_back(-1);  // cancelled
  std::vector<CBushou*> officers = Officers();
  EXPECT_EQ(SortieFromBase(base_, officers), nullptr);
  ASSERT_EQ(GetHeadlessPresentation().numberEntries.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().numberEntries[0].maximum, 2000);
  EXPECT_EQ(base_->GetSoldiers(), 5000);
  // With supplies below the minimum sortie no amount fits: nothing is asked or sent.
  corps_->SetSupplies(299);
  EXPECT_EQ(SortieFromBase(base_, officers), nullptr);
  // This one entry is still the cancelled one from the first call.
  EXPECT_EQ(GetHeadlessPresentation().numberEntries.size(), 1u);
  EXPECT_EQ(base_->GetSoldiers(), 5000);
}

TEST_F(QuickSortieTest, TheLordCorpsWithoutHorsesKeepsThemAndAShortStockSendsNone) {
  // Share 0 sends all 5,000 soldiers, so two separate causes keep the stocks whole: the option
  // holds back the horses, and 499 muskets fall one short of the 500 needed, in which case none go
  // rather than 499.
  Options().Set(kOptionSortieNoHorses, 1);
  corps_->SetMuskets(499);  // 10% of 5,000 is 500
  std::vector<CBushou*> officers = Officers();
  CButai* unit = SortieFromBase(base_, officers);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetSoldiers(), 5000);
  EXPECT_EQ(corps_->GetHorses(), 100000);
  EXPECT_EQ(corps_->GetMuskets(), 499);
}

TEST_F(QuickSortieTest, NothingLeavesAnInactiveBaseOrWithoutResidents) {
  std::vector<CBushou*> strangers = {away_};
  EXPECT_EQ(SortieFromBase(base_, strangers), nullptr);
  // The list is filtered even when the sortie then fails, so the caller gets it back empty.
  EXPECT_TRUE(strangers.empty());
  world_.World().SetInactive(base_);
  std::vector<CBushou*> officers = Officers();
  EXPECT_EQ(SortieFromBase(base_, officers), nullptr);
  EXPECT_TRUE(world_.World().World().GetButaiList().empty());
  EXPECT_TRUE(GetHeadlessPresentation().numberEntries.empty());
}

}  // namespace
