// The upkeep at the start of the command phase: diplomatic-budget orders paid in the order
// of their target clans' attitude toward the player, the short flags, the ledger, the
// stratagem orders of each corps, the computer clans' policies, the growth notice and the
// player's collections; the skip flag and a player's resumed phase leave everything as it
// is.
#include "game/world/turn/command_phase_upkeep.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/seiryoku_power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

// Sets up a game in April 1562 with a player's clan and two computer clans that differ in their
// attitude toward the player. The tests give a corps gold and orders, run the upkeep and read the
// outcome from the orders, the gold, the state flags and the ledger: an order that could not be
// paid ends up finished, a paid one stays open. StartCommandPhaseUpkeep does the work directly,
// while RunCommandPhaseUpkeep first decides whether it is due, from the skip flag and from whether
// a player's phase is being resumed.
class CommandPhaseUpkeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the order helpers below register their orders with the manager.
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1562, 4, 1, 0);
    world_.StartGame(today);
    player_ = &world_.Seiryoku(3);
    calm_ = &world_.Seiryoku(4);
    trusting_ = &world_.Seiryoku(5);
    world_.SetSeiryokuInPlay({player_, calm_, trusting_});
    player_->SetPlayer(true);
    playerCorps_ = world_.CorpsOf(player_);
    player_->AddGundan(playerCorps_, false);
    world_.GameState().PlayerGundan = playerCorps_;
    attitudes_ = {{calm_, 3}, {trusting_, 6}};
    // The attitude is looked up when the rule is called, so a test may change attitudes_ after the
    // set-up. A clan that is not listed counts as 0.
    world_.Contract().listRules.attitudeToPlayer = [this](const CSeiryoku* c, const CSeiryoku*) {
      const auto it = attitudes_.find(c);
      return it != attitudes_.end() ? it->second : 0;
    };
    // The same friendship for every pair, so that it cannot decide which order is paid first.
    world_.Contract().listRules.friendship = [](const CSeiryoku*, const CSeiryoku*) { return 50; };
    // The achievements belong to a singleton that outlives the fixture, so they are reset both
    // here and in TearDown.
    CSystemConfig::GetInstance().GetAchievements().Reset();
    // The ledger is not emptied between tests, so they compare the growth since this reading and
    // not the total.
    ledgerBefore_ = GetKinLedger().GetCategory(4, false);
  }
  void TearDown() override { CSystemConfig::GetInstance().GetAchievements().Reset(); }

  CMeirei* GaikouOrder(CSeiryoku* target) {
    CMeirei* order = CreateAndRegisterMeirei(11);
    CEntityRef ref;
    ref.SetSeiryoku(target);
    order->AddTarget(ref);
    return order;
  }
  // A base of the clan among its corps' member bases, the corps among the world's.
  CKyoten* MemberBase(std::int32_t id, CSeiryoku* clan) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    // PlaceKyoten has to come first, as it gives the base the corps that is used here.
    base->GetGundan()->MemberBases().push_back(base);
    world_.SetSeiryokuInPlay({player_, calm_, trusting_});
    return base;
  }
  // Unlike a GaikouOrder, this one is also hung on a base, and the corps of that base is the one
  // that pays for it.
  CMeirei* MitsudanOrder(CKyoten* base, CBushou* target) {
    CMeirei* order = CreateAndRegisterMeirei(16);
    CEntityRef ref;
    ref.SetBushou(target);
    order->AddTarget(ref);
    base->StayingOrders().push_back(order);
    return order;
  }
  bool Flag(std::int32_t bit) { return world_.GameState().TestStateFlag(bit); }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* calm_ = nullptr;
  CSeiryoku* trusting_ = nullptr;
  CGundan* playerCorps_ = nullptr;
  std::map<const CSeiryoku*, std::int32_t> attitudes_;
  std::int32_t ledgerBefore_ = 0;
};

// The commands' "Auto" buttons are usable once a command phase: the phase's start clears the
// five Auto-used bits (construction, fortify, expansion, winning over, renovation) and keeps
// every other help bit, such as the coalition-formed bit 10.
TEST_F(CommandPhaseUpkeepTest, ThePhasesStartClearsTheAutoUsedBitsAndKeepsTheOtherHelpBits) {
  CGameState& state = world_.GameState();
  // Every bit starts set, so a bit cleared by mistake shows up just like one wrongly kept.
  for (std::int32_t bit = 0; bit < 16; ++bit) state.SetHelpFlag(bit, true);
  StartCommandPhaseUpkeep();
  for (std::int32_t bit = 0; bit < 16; ++bit) {
    const bool autoUsed = bit == 1 || bit == 2 || bit == 4 || bit == 5 || bit == 8;
    EXPECT_EQ(state.TestHelpFlag(bit), !autoUsed) << bit;
  }
}

TEST_F(CommandPhaseUpkeepTest, TheOrderOnTheTrustingClanIsPaidFirstWhateverTheRegistryOrder) {
  // The finished orders of the first round are not paid again in the second.
  for (const bool trustingFirst : {false, true}) {
    // Enough for one payment of 3000 but not for two: 500 is left, the second order is finished
    // unpaid and the short flag goes up.
    playerCorps_->SetGold(3500);
    // Read again in each round, because the first round's 3000 is already in the ledger when the
    // second starts.
    ledgerBefore_ = GetKinLedger().GetCategory(4, false);
    // The order of creation is the order in the registry, so the two rounds put the trusting clan
    // last and then first.
    CMeirei* first = GaikouOrder(trustingFirst ? trusting_ : calm_);
    CMeirei* second = GaikouOrder(trustingFirst ? calm_ : trusting_);
    CMeirei* onTrusting = trustingFirst ? first : second;
    CMeirei* onCalm = trustingFirst ? second : first;
    StartCommandPhaseUpkeep();
    EXPECT_FALSE(onTrusting->IsFinished()) << trustingFirst;
    EXPECT_TRUE(onCalm->IsFinished()) << trustingFirst;
    EXPECT_EQ(playerCorps_->GetGold(), 500);
    EXPECT_TRUE(Flag(kGaikouShortStateFlag));
    EXPECT_EQ(GetKinLedger().GetCategory(4, false) - ledgerBefore_, 3000);
  }
}

TEST_F(CommandPhaseUpkeepTest, CourtOrdersArePaidAfterTheBudgetOrdersAndEnoughGoldClearsTheFlag) {
  // Set beforehand, so that the check below sees the upkeep clear the flag and not merely leave it
  // alone.
  world_.GameState().SetStateFlag(kGaikouShortStateFlag, true);
  // Covers both orders at 3000 each: 10000 - 6000 = 4000 remain and the ledger grows by 6000.
  playerCorps_->SetGold(10000);
  CMeirei* court = CreateAndRegisterMeirei(17);
  CMeirei* budget = GaikouOrder(calm_);
  StartCommandPhaseUpkeep();
  EXPECT_FALSE(court->IsFinished());
  EXPECT_FALSE(budget->IsFinished());
  EXPECT_FALSE(Flag(kGaikouShortStateFlag));
  EXPECT_EQ(playerCorps_->GetGold(), 4000);
  EXPECT_EQ(GetKinLedger().GetCategory(4, false) - ledgerBefore_, 6000);
}

TEST_F(CommandPhaseUpkeepTest, AShortCorpsLosesItsStratagemOrderAndOnlyThePlayerIsTold) {
  struct Case {
    bool player;
    bool flagged;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    // Cleared in each round, so that the flag read at the end of a round was raised in that round.
    world_.GameState().SetStateFlag(kKeiryakuShortStateFlag, false);
    CSeiryoku* clan = c.player ? player_ : calm_;
    CKyoten* base = MemberBase(c.player ? 120 : 121, clan);
    CGundan* corps = base->GetGundan();
    ASSERT_NE(corps, nullptr);
    // Less than the 300 that the order costs. The corps makes no part payment, so the 250 are
    // still there afterwards.
    corps->SetGold(250);
    CMeirei* order = MitsudanOrder(base, &world_.Bushou(700));
    StartCommandPhaseUpkeep();
    EXPECT_TRUE(order->IsFinished()) << c.player;
    EXPECT_EQ(corps->GetGold(), 250);
    EXPECT_EQ(Flag(kKeiryakuShortStateFlag), c.flagged) << c.player;
  }
}

TEST_F(CommandPhaseUpkeepTest, ACorpsPaysItsStratagemOrdersLowestLoyaltyMarginFirst) {
  CKyoten* base = MemberBase(122, calm_);
  CGundan* corps = base->GetGundan();
  corps->SetGold(450);  // one payment of 300
  CBushou& loyal = world_.Bushou(701);
  CBushou& wavering = world_.Bushou(702);
  loyal.SetFlagField(32, 4, 0);
  wavering.SetFlagField(32, 4, 15);
  // Confirms that the flag fields set above really give the wavering officer the smaller margin of
  // loyalty over ambition; without that the result below would prove nothing.
  ASSERT_LT(wavering.GetLoyaltyScore() - wavering.GetAmbition(),
            loyal.GetLoyaltyScore() - loyal.GetAmbition());
  // The loyal officer's order is listed first and his id is the lower one, so paying by list
  // position or by id would pick the wrong order.
  CMeirei* onLoyal = MitsudanOrder(base, &loyal);
  CMeirei* onWavering = MitsudanOrder(base, &wavering);
  StartCommandPhaseUpkeep();
  EXPECT_FALSE(onWavering->IsFinished());
  EXPECT_TRUE(onLoyal->IsFinished());
  EXPECT_EQ(corps->GetGold(), 150);
}

TEST_F(CommandPhaseUpkeepTest, ThePlayersCorpsPaysFirstForTheTargetWithTheLeastDisloyalty) {
  CKyoten* base = MemberBase(123, player_);
  CGundan* corps = base->GetGundan();
  corps->SetGold(450);  // one payment of 300
  CBushou& bent = world_.Bushou(703);
  CBushou& firm = world_.Bushou(704);
  bent.SetHanshin(60);
  firm.SetHanshin(10);
  // Equal loyalty margins, and the less disloyal target has the higher id.
  ASSERT_EQ(bent.GetLoyaltyScore() - bent.GetAmbition(),
            firm.GetLoyaltyScore() - firm.GetAmbition());
  // The order that should lose is again listed first, so its place in the list cannot explain the
  // result.
  CMeirei* onBent = MitsudanOrder(base, &bent);
  CMeirei* onFirm = MitsudanOrder(base, &firm);
  StartCommandPhaseUpkeep();
  EXPECT_FALSE(onFirm->IsFinished());
  EXPECT_TRUE(onBent->IsFinished());
}

TEST_F(CommandPhaseUpkeepTest, AComputerCorpsPaysFirstForTheStratagemRecordWithLessProgress) {
  CKyoten* base = MemberBase(124, calm_);
  CGundan* corps = base->GetGundan();
  CBushou& advanced = world_.Bushou(705);
  CBushou& fresh = world_.Bushou(706);
  for (CBushou* target : {&advanced, &fresh}) {
    SetKeiryakuMitsudan(target, corps);
    // Stops the test if no record was made, since the records are written through these pointers
    // next.
    ASSERT_NE(GetKeiryakuSlot(target), nullptr);
  }
  // For a computer corps the figure that counts is the one in the stratagem record, not the
  // officer's own disloyalty as in the player's case above. 20 goes before 70, although that
  // officer has the higher id and his order is listed second.
  GetKeiryakuSlot(&advanced)->disloyalty = 70;
  GetKeiryakuSlot(&fresh)->disloyalty = 20;
  corps->SetGold(450);
  CMeirei* onAdvanced = MitsudanOrder(base, &advanced);
  CMeirei* onFresh = MitsudanOrder(base, &fresh);
  StartCommandPhaseUpkeep();
  EXPECT_FALSE(onFresh->IsFinished());
  EXPECT_TRUE(onAdvanced->IsFinished());
}

TEST_F(CommandPhaseUpkeepTest, TheMonthsNoticesAreClearedAndTheMonthlyFiguresRecorded) {
  CGameState& state = world_.GameState();
  // Every notice is set, so one that the upkeep leaves standing is found.
  std::fill(std::begin(state.UiFlags), std::end(state.UiFlags), std::uint8_t{1});
  CKyoten* first = MemberBase(125, calm_);
  MemberBase(126, calm_);
  first->SetJinkou(40000);
  CGundan* corps = first->GetGundan();
  corps->SetActive(true);
  calm_->AddGundan(corps, false);
  // A value the calculation must not give by chance. The later check against 3 makes sure that the
  // workers were really recomputed.
  corps->SetFreeWorkers(3);
  calm_->SetSmallValue2(0);
  calm_->SetValue601(0);
  StartCommandPhaseUpkeep();
  EXPECT_TRUE(std::all_of(std::begin(state.UiFlags), std::end(state.UiFlags),
                          [](std::uint8_t flag) { return flag == 0; }));
  EXPECT_EQ(corps->GetFreeWorkers(), CalcFreeWorkers(corps));
  EXPECT_NE(corps->GetFreeWorkers(), 3);
  for (CSeiryoku* clan : {player_, calm_, trusting_}) {
    // The expected figures are worked out after the upkeep, so they hold only as long as nothing
    // in it changes a clan's power or bases after they are recorded.
    EXPECT_EQ(clan->GetSmallValue2(), SeiryokuPowerScore(clan));
    EXPECT_EQ(clan->GetValue601(), clan->CountKyoten(false));
  }
  // A fixed number for the two bases placed above, because the comparison in the loop would also
  // pass if the count and the record were both wrong in the same way.
  EXPECT_EQ(calm_->GetValue601(), 2);
}

// A corps read from a scenario carries neither the active flag nor workers: every corps in
// play has its workers recomputed, open or not, or a computer corps would never get any.
TEST_F(CommandPhaseUpkeepTest, EveryCorpsInPlayHasItsWorkersRecomputedWhetherOpenOrNot) {
  CKyoten* base = MemberBase(125, calm_);
  MemberBase(126, calm_);
  base->SetJinkou(40000);
  CGundan* corps = base->GetGundan();
  calm_->AddGundan(corps, false);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    corps->SetActive(open);
    // Back to 0 in each round, or the second one would pass on the workers left by the first.
    corps->SetFreeWorkers(0);
    StartCommandPhaseUpkeep();
    // Without this a calculation that gives 0 would match the reset value, and the next check
    // would pass with nothing recomputed.
    EXPECT_GT(CalcFreeWorkers(corps), 0);
    EXPECT_EQ(corps->GetFreeWorkers(), CalcFreeWorkers(corps));
  }
}

TEST_F(CommandPhaseUpkeepTest, TheFeaturedGrowthOfficerIsPostedOnceAndTheGrowthNoticesCleared) {
  CBushou& grown = world_.Bushou(707);
  grown.status = BushouStatus::General;
  grown.gundan = playerCorps_;
  CGameState& state = world_.GameState();
  // The same officer is entered in both places, yet only one entry may be added to the log.
  state.OfficerA = &grown;
  state.OfficerB = &grown;
  state.SetStateFlag(0, true);
  const std::size_t before = GetKoudouLog()->Entries().size();
  StartCommandPhaseUpkeep();
  // Stops the test on failure, as the next line reads the last entry of the log.
  ASSERT_EQ(GetKoudouLog()->Entries().size(), before + 1);
  EXPECT_EQ(std::string(GetKoudouLog()->Entries().back()->title), "msg 18806");
  EXPECT_EQ(state.OfficerA, nullptr);
  EXPECT_EQ(state.OfficerB, nullptr);
  EXPECT_FALSE(state.TestStateFlag(0));
  // The first run emptied both officer fields, so a second run has nothing to post and the log
  // keeps its length.
  StartCommandPhaseUpkeep();
  EXPECT_EQ(GetKoudouLog()->Entries().size(), before + 1);
}

TEST_F(CommandPhaseUpkeepTest, ComputerClansDropTheirPoliciesThePlayerKeepsHis) {
  for (CSeiryoku* clan : {player_, calm_, trusting_}) {
    // 0 and 84 are the two ends of the 85 ids checked below, so a loop in the upkeep that starts
    // late or stops early leaves one of them adopted.
    clan->SetPolicyAdopted(0, true);
    clan->SetPolicyAdopted(84, true);
  }
  StartCommandPhaseUpkeep();
  for (CSeiryoku* clan : {calm_, trusting_}) {
    for (std::int32_t id = 0; id < 85; ++id) EXPECT_FALSE(clan->IsPolicyAdopted(id)) << id;
  }
  EXPECT_TRUE(player_->IsPolicyAdopted(0));
  EXPECT_TRUE(player_->IsPolicyAdopted(84));
}

TEST_F(CommandPhaseUpkeepTest, APrisonerOfThePlayerIsCollectedAGeneratedOfficerIsNot) {
  CBushou& prisoner = world_.Bushou(100);
  prisoner.status = BushouStatus::Prisoner;
  // A prisoner belongs to the player through the corps that holds him, which is why he is
  // collected although he does not serve it.
  prisoner.gundan = playerCorps_;
  CBushou& generated = world_.Bushou(2000);
  std::strcpy(generated.familyName, "Gen");
  generated.status = BushouStatus::General;
  generated.gundan = playerCorps_;
  const std::int32_t trait = 5;
  world_.MakeTokuseiValid(world_.World().GetTokusei(trait));
  prisoner.SetTokusei(trait, true);
  // A different trait from the prisoner's, so that each trait in the record can be traced to one
  // officer: trait 5 must be there and trait 6 must not.
  generated.SetTokusei(trait + 1, true);
  world_.MakeTokuseiValid(world_.World().GetTokusei(trait + 1));
  ASSERT_TRUE(prisoner.IsValid());
  // The generated officer has to be a valid record; otherwise his absence could be put down to
  // that and not to his being generated.
  ASSERT_TRUE(generated.IsValid());
  StartCommandPhaseUpkeep();
  const CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  EXPECT_TRUE(record.IsOfficerRegistered(100));
  EXPECT_TRUE(record.HasTrait(trait));
  EXPECT_FALSE(record.IsOfficerRegistered(2000));
  EXPECT_FALSE(record.HasTrait(trait + 1));
}

TEST_F(CommandPhaseUpkeepTest, TheSkipFlagLeavesEverythingAsItIs) {
  // Too little for the 3000 the order costs, so any upkeep that runs finishes the order. It stays
  // open under the skip flag and is finished once the flag is down, which shows that the flag
  // alone made the difference.
  playerCorps_->SetGold(1000);
  CMeirei* budget = GaikouOrder(calm_);
  calm_->SetPolicyAdopted(3, true);
  world_.GameState().SetStateFlag(kUpkeepSkipStateFlag, true);
  // The call returns true whether or not the work was done, so only the order and the policy tell
  // the two cases apart.
  EXPECT_TRUE(RunCommandPhaseUpkeep());
  EXPECT_FALSE(budget->IsFinished());
  EXPECT_TRUE(calm_->IsPolicyAdopted(3));
  world_.GameState().SetStateFlag(kUpkeepSkipStateFlag, false);
  EXPECT_TRUE(RunCommandPhaseUpkeep());
  EXPECT_TRUE(budget->IsFinished());
  EXPECT_FALSE(calm_->IsPolicyAdopted(3));
}

// A player's phase saved after its upkeep and the computer turns resumes without the upkeep
// (a second run would undo what the turns did); a watched game, saved at the phase's
// opening, runs it.
TEST_F(CommandPhaseUpkeepTest, AResumedPhaseRunsTheUpkeepOnlyWithoutAPlayersClan) {
  struct Case {
    bool player;
    bool resumed;
    bool runs;
  };
  for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true},
                       Case{false, false, true}}) {
    // No player's corps stands for a watched game. Of the four cases only a resumed game with a
    // player goes without the upkeep.
    world_.GameState().PlayerGundan = c.player ? playerCorps_ : nullptr;
    world_.GameState().SetResumed(c.resumed);
    // The policy serves as the mark of a run, since the upkeep drops it from a computer clan. It
    // is adopted again in each round because a run in an earlier round has removed it.
    calm_->SetPolicyAdopted(3, true);
    EXPECT_EQ(ResumesWithoutStartWork(world_.GameState()), !c.runs);
    EXPECT_TRUE(RunCommandPhaseUpkeep());
    EXPECT_EQ(calm_->IsPolicyAdopted(3), !c.runs) << c.player << c.resumed;
  }
}

}  // namespace

namespace {

TEST_F(CommandPhaseUpkeepTest, TheRowLatchesTheDevelopmentBitsOfThePlayersLordCorpsBasesOnly) {
  CKyoten* own = MemberBase(10, player_);
  CKyoten* other = MemberBase(11, calm_);
  ASSERT_TRUE(own->IsPlayerDirectBase());
  ASSERT_FALSE(other->IsPlayerDirectBase());
  for (const bool skip : {true, false}) {
    for (CKyoten* base : {own, other}) {
      // Saving while the bit is off and then switching it on makes the saved and the current bit
      // differ, so a latch shows as the saved one turning on. Both bases start each round this
      // way.
      base->SetKaihatsuFlag(0, false);
      base->SaveKaihatsuFlags();
      base->SetKaihatsuFlag(0, true);
    }
    // The skipped round comes first and must leave the saved bit off. In the second round the bit
    // is latched for the player's base and not for the other clan's.
    world_.GameState().SetStateFlag(kUpkeepSkipStateFlag, skip);
    EXPECT_TRUE(RunCommandPhaseUpkeep());
    EXPECT_EQ(own->TestPreviousKaihatsuFlag(0), !skip) << skip;
    EXPECT_FALSE(other->TestPreviousKaihatsuFlag(0)) << skip;
  }
}

TEST_F(CommandPhaseUpkeepTest,
       TheRowDropsOfficersThatAreNoRecordsFromTheUnitsEvenUnderTheSkipFlag) {
  CButai* unit = world_.PlaceButai(0, player_);
  CBushou& leader = world_.Bushou(20);
  // An officer beyond the always-valid ids without a name is no record.
  CBushou& gone = world_.Bushou(kAlwaysValidBushouIds + 5);
  gone.familyName[0] = '\0';
  gone.givenName[0] = '\0';
  // The officer goes into both lists, as each of them has to be cleared of him.
  unit->Officers() = {&leader, &gone};
  unit->Members() = {&gone};
  ASSERT_TRUE(IsValidRecord(&leader));
  ASSERT_FALSE(IsValidRecord(&gone));
  // The skip flag holds back the upkeep's payments and policies but not this removal, so the
  // removal must not be moved behind the check of the flag.
  world_.GameState().SetStateFlag(kUpkeepSkipStateFlag, true);
  EXPECT_TRUE(RunCommandPhaseUpkeep());
  EXPECT_EQ(unit->Officers().size(), 1u);
  // The valid leader keeps his place, so the unit still has its commander after the removal.
  EXPECT_EQ(unit->GetCommander(), &leader);
  EXPECT_TRUE(unit->Members().empty());
}

}  // namespace
