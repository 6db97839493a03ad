// The smaller steps of a new game's set-up over the two-clan officer world: the clans' start
// record, the firearms and Christianity start modes, the treasure loyalty factor, the tribes'
// ties to their owners, the opening values and the corps' scripted policies.
#include "game/world/rules/start/start_setup_steps.h"

#include "game/world/bases/kuni.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/records/kahou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

// The two-clan world is a protected base, so its clans, bases, corps and helpers are used here
// without a qualifier. GoogleTest builds a new fixture for each test, so no test sees another's
// changes.
class StartSetupStepsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {};

TEST_F(StartSetupStepsTest, EveryClanRecordsItsLordItsStartDateNoPowerAndItsMainCastles) {
  // A second main castle for clan A gives the clans different counts, 2 and 1.
  world_.SetHonjou(baseA2, true);
  CGameDate start;
  start.Set(1555, 1, 1, 0);
  // Wrong values are stored first, so the checks below pass only if RecordSeiryokuStart overwrites
  // the founder and small value 2, not because they already had the right content.
  for (CSeiryoku* clan : {clanA, clanB}) {
    clan->SetFounder(&world_.Bushou(77));
    clan->SetSmallValue2(55);
  }
  struct Case {
    CSeiryoku* clan;
    CBushou* lord;
    std::int32_t castles;
  };
  const Case cases[] = {{clanA, &world_.Bushou(90), 2}, {clanB, &world_.Bushou(91), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clan->GetIndex());
    RecordSeiryokuStart(c.clan, start);
    EXPECT_EQ(c.clan->GetFounder(), c.lord);
    EXPECT_EQ(c.clan->GetDate(5).year, 1555);
    EXPECT_EQ(c.clan->GetDate(5).month, 1);
    EXPECT_EQ(c.clan->GetSmallValue2(), 0);
    EXPECT_EQ(c.clan->GetSmallValue1(), c.castles);
  }
  // A branch castle is no main castle.
  world_.SetHonjou(baseA2, false);
  // The same clan is recorded again, and the count must be taken afresh: adding the one remaining
  // castle to the earlier 2 would give 3.
  RecordSeiryokuStart(clanA, start);
  EXPECT_EQ(clanA->GetSmallValue1(), 1);
}

TEST_F(StartSetupStepsTest, StartModeOneSetsTwoClearsAndAnyOtherKeepsEachFeatureFlag) {
  // ApplyFeatureStartModes is handed only the game state, so the clans and provinces it changes
  // have to be found through the world. They are made valid and put in play beforehand.
  for (const std::int32_t id : {3, 4}) world_.MakeKuniValid(world_.World().GetKuni(id));
  world_.SetSeiryokuInPlay({clanA, clanB});
  CKuni* first = world_.World().GetKuni(3);
  CKuni* second = world_.World().GetKuni(4);
  struct Case {
    std::int32_t firearmsMode, christMode;
    // Bits 8 and 9 of clans A and B, and the two flag bytes of provinces 3 and 4.
    std::uint16_t bitsA, bitsB;
    // Here the suffixes A and B mean the feature and not the clan: firstA is the firearms flag of
    // province 3, and secondB is the Christianity flag of province 4.
    std::uint8_t firstA, firstB, secondA, secondB;
  };
  // Before every row: clan A has firearms, clan B Christianity, province 3 firearms,
  // province 4 Christianity.
  const Case cases[] = {
      {0, 0, 0x100, 0x200, 1, 0, 0, 1}, {-1, 3, 0x100, 0x200, 1, 0, 0, 1},
      {1, 0, 0x100, 0x300, 1, 0, 1, 1}, {2, 0, 0x000, 0x200, 0, 0, 0, 1},
      {0, 1, 0x300, 0x200, 1, 1, 0, 1}, {0, 2, 0x100, 0x000, 1, 0, 0, 0},
      {1, 1, 0x300, 0x300, 1, 1, 1, 1}, {2, 2, 0x000, 0x000, 0, 0, 0, 0},
  };
  // For the row {1, 0}, firearms mode 1 adds 0x100 to clan B's 0x200, giving 0x300, and raises
  // flag A of province 4, while Christianity mode 0 leaves the rest alone. The row {2, 0} clears
  // the firearms bit of clan A and flag A of province 3. Modes -1 and 3 act like 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firearmsMode << " " << c.christMode);
    // The previous row's result is still in the world, so all eight flags are set again. Each
    // feature starts on in one clan and one province and off in the other, which tells keeping
    // apart from setting and clearing.
    clanA->SetPolicyGate1(true);
    clanA->SetPolicyGate2(false);
    clanB->SetPolicyGate1(false);
    clanB->SetPolicyGate2(true);
    first->SetEventFlagA(1);
    first->SetEventFlagB(0);
    second->SetEventFlagA(0);
    second->SetEventFlagB(1);
    CGameState& state = world_.GameState();
    state.MonthTurnValueA = c.firearmsMode;
    state.MonthTurnValueB = c.christMode;
    ApplyFeatureStartModes(state);
    // The mask keeps only the two feature bits, so other flags of the clan cannot affect the
    // comparison.
    EXPECT_EQ(clanA->GetFlags() & 0x300, c.bitsA);
    EXPECT_EQ(clanB->GetFlags() & 0x300, c.bitsB);
    EXPECT_EQ(first->GetEventFlagA(), c.firstA);
    EXPECT_EQ(first->GetEventFlagB(), c.firstB);
    EXPECT_EQ(second->GetEventFlagA(), c.secondA);
    EXPECT_EQ(second->GetEventFlagB(), c.secondB);
  }
}

TEST_F(StartSetupStepsTest, OnlyAServingOfficerBesideTheLordTakesHisTreasuresAppeal) {
  // A marker stored in factor 12 before the call. Finding it afterwards means nothing was written,
  // which a start value of 0 could not tell from a written 0.
  constexpr std::int32_t kUntouched = -7;
  struct Case {
    const char* what;
    std::int32_t officer;
    bool serving;
    bool withTreasure;
    bool takesAppeal;
  };
  // The first row meets every condition, and each other row fails exactly one: being beside the
  // lord, having a treasure, or serving.
  const Case cases[] = {
      {"serving with a treasure", 40, true, true, true},
      {"the lord with a treasure", 90, true, true, false},
      {"serving without a treasure", 41, true, false, false},
      {"a ronin with a treasure", 42, false, true, false},
  };
  CKahou* treasure = world_.World().GetKahou(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBushou* officer = c.serving ? Serve(c.officer, baseA) : Ronin(c.officer, baseA);
    officer->SetKahou(c.withTreasure ? treasure : nullptr);
    officer->SetChuuseiFactor(12, kUntouched);
    SetStartTreasureFactor(officer);
    // The expected value comes from CalcKahouAffinity itself, so this checks when the appeal is
    // stored and in which factor, not how it is calculated.
    EXPECT_EQ(officer->chuuseiFactors[12],
              c.takesAppeal ? CalcKahouAffinity(officer, treasure) : kUntouched);
  }
}

TEST_F(StartSetupStepsTest, AnOwnedTribeIsHeldInFullAndAnUnownedOneLosesItsStaleSupport) {
  constexpr std::int32_t kKind = 3;
  CKokujin* owned = world_.PlaceKokujin(5, clanA);
  owned->SetHead(&world_.Bushou(95));
  owned->SetKind(kKind);
  // The owner starts with partial support, so the 100 expected below has to come from the tie.
  owned->SetRate(clanA, 40);
  CKokujin* unowned = world_.PlaceKokujin(6, nullptr);
  unowned->SetHead(&world_.Bushou(96));
  unowned->SetRate(clanB, 100);
  // An owner that is no valid clan counts as none.
  CKokujin* lost = world_.PlaceKokujin(7, &world_.Seiryoku(9));
  lost->SetHead(&world_.Bushou(97));
  lost->SetRate(&world_.Seiryoku(9), 100);
  // TieKokujinForNewGame takes no argument, so the tribes must be in the world's list to be
  // reached.
  world_.World().AddKokujin(owned);
  world_.World().AddKokujin(unowned);
  world_.World().AddKokujin(lost);

  TieKokujinForNewGame();
  EXPECT_EQ(owned->GetOwner(), clanA);
  EXPECT_EQ(owned->GetRate(clanA), 100);
  // The clan's small table is indexed by the tribe's kind, so the one owned tribe of kind 3 shows
  // as 1 in entry 3.
  EXPECT_EQ(clanA->GetSmallTable(kKind), 1);
  // Nothing of the map leans the other two to any clan.
  EXPECT_EQ(unowned->GetOwner(), nullptr);
  EXPECT_EQ(unowned->GetRate(clanB), 0);
  EXPECT_EQ(lost->GetOwner(), nullptr);
}

TEST_F(StartSetupStepsTest, OpeningValuesLieInTheirTwoBandsAndFollowTheRandomKey) {
  CGameState& state = world_.GameState();
  for (const std::int32_t key : {0, 1, 777, 65535}) {
    SCOPED_TRACE(key);
    state.SetGameRandomKey(key);
    DrawOpeningValues(state);
    for (std::int32_t i = 0; i < 3; ++i) {
      const std::int32_t value = state.SoldierEstimateFactors[i];
      // The gap between the bands matters as much as the outer limits: 100, for instance, must
      // never be drawn.
      EXPECT_TRUE((value >= 70 && value <= 90) || (value >= 110 && value <= 140)) << value;
      // Drawing again under the same key must give the stored value, so the result depends on the
      // key and the index and not on how many draws came before.
      EXPECT_EQ(value, DrawOpeningValue(i));
    }
  }
}

TEST_F(StartSetupStepsTest, AfterTheFreeTitlesTheComputerLordCorpsTakeTheirScriptedPolicies) {
  world_.SetSeiryokuInPlay({clanA, clanB});
  // All three corps start on policy 9, so a corps that was passed over can be told from one that
  // was given policy 3.
  for (CGundan* corps : {corpsA, corpsA2, corpsB}) corps->SetPolicyById(9);
  world_.GameState().PlayMode = 6;  // every computer lord corps on policy 3
  MarkFreeTitlesAndReviewGundan();
  EXPECT_EQ(corpsA->GetPolicy()->GetIndex(), 3);
  EXPECT_EQ(corpsB->GetPolicy()->GetIndex(), 3);
  EXPECT_EQ(corpsA2->GetPolicy()->GetIndex(), 9);  // not its clan's lord corps
}

}  // namespace
