/*
 * Runs officer, base, corps and unit operations through the globally installed game rules and
 * checks what they leave in the world's records. The fixture installs its own live rules for its
 * lifetime, so a test reaches them through GetGameRules() or through a caller such as the corps
 * formation. A change often has to show on two sides, the member's own link and the list that
 * holds it, so tests look at both. Each test ends with a consistency check of the whole world.
 */
#include "game/world/live/live_game_rules.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The callers of the game rules (corps formation, base falls, orders) run against the real
// officer, base and corps rules through the installed live rules.
class LiveGameRulesTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  LiveGameRulesTest() : previous_(SetGameRules(&live_)) {}
  ~LiveGameRulesTest() override { SetGameRules(previous_); }
  // Runs before the fixture's destructor, while the world still stands and the live rules are
  // installed. An empty description means that no inconsistency was found.
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  // Must stay declared before previous_, whose initializer installs it: members are initialized in
  // the order of declaration.
  CLiveGameRules live_;
  IGameRules* previous_;
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(LiveGameRulesTest, ReassignedBaseTakesItsStationedOfficersIntoTheNewCorps) {
  CKyoten* base = MakeBase(102, corpsA);
  CBushou* officer = Serve(41, base);
  // The new corps gets its commander from another base, so officer 41 is the one whose corps must
  // change with the base.
  corpsA2->SetCommander(Serve(40, baseA2));

  GetGameRules()->MoveKyotenToGundan(base, corpsA2, true);

  EXPECT_EQ(base->GetGundan(), corpsA2);
  EXPECT_TRUE(corpsA2->HasMemberBase(base));
  EXPECT_FALSE(corpsA->HasMemberBase(base));
  EXPECT_EQ(officer->GetGundan(), corpsA2);
  // The string names the lists of the base that hold the officer: "0" here, "1" for a prisoner,
  // and empty when he is in none.
  EXPECT_EQ(CategoriesAt(base, officer), "0");
}

TEST_F(LiveGameRulesTest, NewCorpsFromTheLordCorpsBringsItsCommanderToTheHeadquarters) {
  CKyoten* headquarters = MakeBase(102, corpsA);
  CKyoten* other = MakeBase(103, corpsA);
  // He starts at a base that is not handed over, so he reaches the headquarters only if the
  // formation moves him.
  CBushou* commander = Serve(41, baseA);
  Serve(42, other);

  CGundan* corps = CreateGundanFromLordCorps(clanA, headquarters, commander,
                                             std::vector<CKyoten*>{headquarters, other});

  ASSERT_NE(corps, nullptr);
  EXPECT_EQ(corps->GetCommander(), commander);
  EXPECT_EQ(commander->GetGundan(), corps);
  EXPECT_EQ(commander->GetLocation().GetKyotenRaw(), headquarters);
  EXPECT_EQ(CategoriesAt(headquarters, commander), "0");
  EXPECT_EQ(CategoriesAt(baseA, commander), "");
  EXPECT_EQ(headquarters->GetGundan(), corps);
  EXPECT_EQ(other->GetGundan(), corps);
  // Officer 42 is not named in the call; he changes corps because his base does.
  EXPECT_EQ(world_.Bushou(42).GetGundan(), corps);
}

TEST_F(LiveGameRulesTest, OfficerTakenAfterAFallIsHeldAsAPrisonerAtHisBase) {
  CBushou* officer = Serve(42, baseB);

  GetGameRules()->TakeBushouFromClan(officer, clanA,
                                     static_cast<std::int32_t>(BushouStatus::Prisoner));

  EXPECT_TRUE(officer->IsPrisoner());
  // He stays at the base where he served; the capture changes the list he is in, not his place.
  EXPECT_EQ(CategoriesAt(baseB, officer), "1");
}

TEST_F(LiveGameRulesTest, GrantsMoveTheAbilityCountersTheCallerNames) {
  CBushou* officer = Serve(41, baseA);
  // Starting from zero, any value above it must come from the two grants below.
  officer->tousotsuExp = officer->buyuuExp = officer->chiryakuExp = 0;
  IGameRules& rules = *GetGameRules();
  // The presentation is shared, so messages left by earlier tests would spoil the check for none
  // at the end.
  GetHeadlessPresentation().Clear();

  rules.BeginGrowthResults();
  rules.GiveBushouExp(officer, 1, 50, 14);
  rules.GiveSeichouExp(officer, 50, 14);
  rules.ShowGrowthResults();

  EXPECT_EQ(officer->tousotsuExp, 0);
  EXPECT_GT(officer->buyuuExp, 0);
  EXPECT_GT(officer->chiryakuExp, 0);
  // Nothing to report: a grant that crossed no hundred taught no trait.
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
}

TEST_F(LiveGameRulesTest, AUnitSentHomeMarchesBackToItsHomeBase) {
  CButai* unit = world_.PlaceButai(5, clanA);
  world_.SetUnitOwner(unit, baseA);

  GetGameRules()->ReturnButaiHome(unit);

  // The call gives the order to return: the flag and the requested destination are checked, not an
  // arrival.
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagReturning));
  EXPECT_EQ(unit->RequestedDestination().GetKyotenRaw(), baseA);
}

// A unit handed over to a base makes it its home: it leaves the unit list of the base it was
// raised from for the new home's, so that its removal clears it from the list that holds it.
TEST_F(LiveGameRulesTest, AUnitHandedOverToABaseMovesToItsUnitList) {
  CButai* unit = world_.PlaceButai(5, clanA);
  world_.SetUnitOwner(unit, baseA);
  baseA->AddButai(unit);

  GetGameRules()->TakeBushouFromButai(unit, baseA2);

  EXPECT_EQ(unit->GetHomeKyoten(), baseA2);
  // Counting also catches a double entry: the unit must be gone from the old list and stand
  // exactly once in the new one.
  EXPECT_EQ(std::count(baseA->Units().begin(), baseA->Units().end(), unit), 0);
  EXPECT_EQ(std::count(baseA2->Units().begin(), baseA2->Units().end(), unit), 1);
}

TEST_F(LiveGameRulesTest, TheWorldRefreshHasTheMapsPlatesBuiltAgain) {
  CRecordingMapView& view = GetHeadlessMapView();
  // The view is shared and its counter may already be above zero, so the test compares the
  // difference.
  const std::int32_t before = view.plateRebuilds;

  GetGameRules()->RefreshWorld();

  EXPECT_EQ(view.plateRebuilds, before + 1);
}

}  // namespace
