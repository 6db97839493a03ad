// Siege and fall of a base on a scripted engagement: who takes the base, in which order the
// rules run, when the garrison holds, and when it surrenders.
#include "game/world/bases/kyoten_siege.h"
#include "fixtures/world/screens/unread_help_pages.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/siege_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixture for siege tests around base 100, owned by clan 1, with clans 2 and 3 as possible
// captors. Tests script the siege through siege_, call the siege functions directly and then
// compare the base's flags, its owner, the call log and what the headless presentation recorded.
class KyotenSiegeTest : public ::testing::Test {
 protected:
  // Clears the world before the game is started and the clans are made valid, so that the records
  // set up below are the ones the tests see.
  KyotenSiegeTest() {
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    // Clans 1, 2 and 3 each get one valid corps, because later steps hand bases over to a corps
    // and not to a clan directly.
    for (std::int32_t id : {1, 2, 3}) {
      CSeiryoku& clan = world_.Seiryoku(id);
      world_.MakeSeiryokuValid(&clan);
      clan.AddGundan(world_.CorpsOf(&clan), false);
      world_.MakeGundanValid(world_.CorpsOf(&clan), &clan);
    }
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    // Room for a garrison.
    base_->SetJinkou(50000);
    base_->SetTamichuu(100);
    // The garrison limits must leave room for the 500 soldiers the tests set; SetSoldiers returns
    // the number it kept, and one test checks this with 400.
    base_->SetHeishitsuMax(5000);
    base_->SetKokudaka(5000);
    base_->SetHeishitsu(5000);
    // With base 101 in hand, losing base 100 is not the clan's last loss. Tests of the last base
    // deactivate 101 first, which brings in the extra steps for units, orders and residents.
    world_.PlaceKyoten(101, &world_.Seiryoku(1));  // the defender keeps a second base
    // Both doubles write into one list, so a test can compare the order of rule calls and service
    // calls with each other. rules_ is declared before siege_ and is therefore destroyed after it,
    // which keeps this pointer valid for the life of siege_.
    siege_.log = &rules_.calls;
    // The object that the scripted units engage. Tests set it to null to let the unit turn away,
    // which lifts the siege.
    siege_.target = base_;
    // The headless recorders are reached through global getters and outlive a test, so old entries
    // would otherwise show up in the exact list comparisons.
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
  }
  ~KyotenSiegeTest() override {
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
    // Achievements live in the system configuration singleton; without the reset, the one unlocked
    // by the capture test would carry over into later tests.
    CSystemConfig::GetInstance().GetAchievements().Reset();
  }

  // Places a unit and enters it as a participant of the scripted siege. It is not entered in the
  // base's hostile contacts and gets no commander; tests that need these add them. A test that
  // reuses an id in a loop clears the participants first, or the unit would be listed twice.
  CButai* Attacker(std::int32_t id, std::int32_t clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    unit->SetSoldiers(soldiers);
    siege_.participants.push_back(unit);
    return unit;
  }
  // Reads the owner at the moment of the call, so it also serves to show that a base has not
  // fallen.
  CSeiryoku* OwnerAfterFall() { return base_->GetSeiryoku(); }
  // The player plays the clan's lord corps.
  void PlayClan(std::int32_t clan) {
    // Clan 0 matches none of the three ids, so PlayClan(0) takes the player mark from all of them
    // and leaves no player corps.
    for (std::int32_t id : {1, 2, 3}) world_.Seiryoku(id).SetPlayer(id == clan);
    world_.GameState().SetPlayerGundan(clan != 0 ? world_.CorpsOf(&world_.Seiryoku(clan))
                                                 : nullptr);
  }
  // The unit gets a commander of its clan.
  CBushou* Lead(CButai* unit, std::int32_t officer) {
    // The officer joins the unit's corps first, so that he belongs to the same clan as the unit.
    // He is appended to the officer list, so he leads only when the list was empty before.
    CBushou* leader = &world_.Bushou(officer);
    leader->SetGundan(unit->GetGundan());
    unit->Officers().push_back(leader);
    return leader;
  }
  // Keeps the order in which the messages were shown, so comparing the whole list also catches a
  // wrong order or an extra message.
  static std::vector<std::int32_t> MessageIds() {
    std::vector<std::int32_t> ids;
    for (const auto& m : GetHeadlessPresentation().messages) ids.push_back(m.msgId);
    return ids;
  }
  static bool HasMessage(std::int32_t id) {
    const std::vector<std::int32_t> ids = MessageIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  static std::vector<std::int32_t> Music() {
    std::vector<std::int32_t> ids;
    for (const auto& m : GetHeadlessPresentation().music) ids.push_back(m.id);
    return ids;
  }
  static std::vector<std::int32_t> SoundIds() {
    std::vector<std::int32_t> ids;
    for (const auto& sound : GetHeadlessPresentation().sounds) ids.push_back(sound.id);
    return ids;
  }
  // The cue each played line was drawn for: the map's system cues are pairs from an even
  // line.
  static std::vector<std::int32_t> VoicePairs() {
    std::vector<std::int32_t> firsts;
    // Rounds an odd line down to its even partner: 16 and 17 both give 16. The random choice
    // within a pair then does not matter to the tests.
    for (const auto& v : GetHeadlessMapView().voices) firsts.push_back(v.line - v.line % 2);
    return firsts;
  }
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : rules_.calls) {
      // Searching backwards from position 0 can only match at the start, so this is a plain prefix
      // test. Calls keep their logged order.
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    }
    return out;
  }

  fixtures::TestWorld world_;
  // The storm and raze test calls ClearAll on this between its rounds, since it expects help page
  // 53 in both.
  fixtures::UnreadHelpPages help_;
  fixtures::GameRulesDouble rules_;
  fixtures::SiegeServicesDouble siege_;
  CKyoten* base_ = nullptr;
};

TEST_F(KyotenSiegeTest, AGarrisonReducedToZeroWhileBesiegedFallsInTheSameStep) {
  Attacker(0, 2, 3000);
  base_->SetSoldiers(500);
  // The loss of 800 exceeds the 500 soldiers, so the garrison must stop at 0 and not go negative.
  // The loss is only pending here; the step applies it and then checks for the fall in the same
  // call.
  base_->AddPendingLoss(800);
  ASSERT_TRUE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(base_->GetSoldiers(), 0);
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(2));
  // The siege ends with the fall, so the new owner does not start out with a besieged base.
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitBesieged));
  // Without a player the fall is only logged.
  EXPECT_EQ(MessageIds(), (std::vector<std::int32_t>{18881}));
  EXPECT_TRUE(GetHeadlessPresentation().music.empty());
  // The rules run in the order of the fall; no officers ride in the unit.
  const std::vector<std::string> expected = {
      "ShowGrowthResults", "EnterKyoten 0", "RefreshKyotenPosts 100", "RefreshWorld",
      // A computer clan's corps is delegated to the AI: its rule picks the owner.
      "ChooseFallOwner " + std::to_string(RecordIdOf(world_.CorpsOf(&world_.Seiryoku(2)))),
      "MoveKyotenToGundan 100 " + std::to_string(RecordIdOf(world_.CorpsOf(&world_.Seiryoku(2)))),
      "RefreshWorld", "CloseKaisen"};
  // The complete log is compared, so an added, missing or reordered rule call fails the test. The
  // owner is chosen before the base moves, and the world is refreshed once before and once after
  // that.
  EXPECT_EQ(rules_.calls, expected);
}

TEST_F(KyotenSiegeTest, AFriendlyNeighbourThatFightsEveryAttackerHoldsTheBase) {
  CButai* attacker = Attacker(0, 2, 3000);
  CButai* friendUnit = world_.PlaceButai(1, &world_.Seiryoku(1));
  base_->Neighbours().push_back(friendUnit);
  // The pair says that the friendly unit fights this attacker. As there is one attacker, this
  // single pair covers them all and the empty base holds, though it still counts as besieged.
  siege_.fighting.insert({friendUnit, attacker});
  base_->SetSoldiers(0);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(1));
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitBesieged));

  // Once the neighbour stops fighting one attacker the base falls.
  siege_.fighting.clear();
  // Nothing else has changed since the refused fall: the garrison is still 0 and the siege goes
  // on, so the missing fight alone decides.
  EXPECT_TRUE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(2));
}

TEST_F(KyotenSiegeTest, NoFallWithoutSiegeOrWhileTheGarrisonStands) {
  Attacker(0, 2, 3000);
  // Checks the value that was kept, because a garrison silently cut to 0 would make the next
  // expectation test something else.
  ASSERT_EQ(base_->SetSoldiers(400), 400);
  base_->SetDefence(500);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));  // soldiers and defence left
  siege_.target = nullptr;                       // the unit engages something else
  // An empty garrison alone is not enough: with no unit engaging the base there is no siege and so
  // no captor.
  base_->SetSoldiers(0);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitBesieged));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(1));
}

TEST_F(KyotenSiegeTest, SiegeBitsFollowTheBesiegersOrder) {
  Attacker(0, 2, 3000);
  // Order kind 7 sets the razing bit, while storming comes from its own switch. The bits are
  // worked out anew on each update, so the second call below must also clear what the first one
  // set.
  siege_.orderKind = 7;
  UpdateSiegeState(base_);
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitRazing));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitStorming));
  siege_.orderKind = 3;
  siege_.storming = true;
  UpdateSiegeState(base_);
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitRazing));
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitStorming));
  // The siege lifted: the surrender bit goes too.
  base_->SetFlag(kyoten_siege::kBitSurrender, 1);
  // With no engagement the update returns a state whose kaisen is null, and it clears the bits
  // that make sense only during a siege.
  siege_.hasKaisen = false;
  const SiegeState state = UpdateSiegeState(base_);
  EXPECT_EQ(state.kaisen, nullptr);
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitBesieged));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitSurrender));
}

TEST_F(KyotenSiegeTest, TheClanWhoseUnitCameIntoContactFirstTakesTheBase) {
  CButai* early = Attacker(0, 3, 1000);
  CButai* strong = Attacker(1, 2, 9000);
  // The order of this list decides before strength does: clan 3 came first and wins with 1000
  // soldiers against 9000.
  base_->HostileContacts().push_back(early);
  base_->HostileContacts().push_back(strong);
  ASSERT_TRUE(FallKyoten(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(3));
}

TEST_F(KyotenSiegeTest, ClansAreRankedByTheirRealSoldierSums) {
  struct SumCase {
    std::int32_t clan2;
    std::int32_t clan3;
    std::int32_t winner;
  };
  // A packed 16-bit sum would wrap 70,000 to 4,464 and give the base to clan 3.
  const SumCase cases[] = {{70000, 65000, 2}, {65000, 70000, 3}, {40000, 40000, 2}};
  for (const SumCase& c : cases) {
    // Each round starts over: old units leave the siege and the base goes back to clan 1.
    // Otherwise the winner of the last round would own the base, and its new unit would no longer
    // be hostile to it.
    siege_.participants.clear();
    base_->HostileContacts().clear();
    rules_.MoveKyotenToGundan(base_, world_.CorpsOf(&world_.Seiryoku(1)), true);
    Attacker(0, 2, c.clan2);
    Attacker(1, 3, c.clan3);
    ASSERT_TRUE(FallKyoten(base_));
    EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(c.winner)) << c.clan2 << " " << c.clan3;
  }
  // Compares two keys directly, with the sums 65000 and 70000 in the third field; the greater key
  // wins. The last field holds -3 and -2, so with equal sums clan 2 ranks above clan 3, which
  // matches the 40,000 against 40,000 case.
  EXPECT_LT((FallClanKey{1, 0, 65000, -3}), (FallClanKey{1, 0, 70000, -2}));
}

TEST_F(KyotenSiegeTest, AClanHoldingTheBaseInItsFirstTableRanksBelowOthers) {
  Attacker(0, 2, 9000);
  Attacker(1, 3, 1000);
  // This mark outweighs the soldier sum: clan 2 brings 9000 against 1000 and still loses the base
  // to clan 3.
  siege_.base1Holders.insert(&world_.Seiryoku(2));
  ASSERT_TRUE(FallKyoten(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(3));
}

TEST_F(KyotenSiegeTest, TheFallOfTheLastBaseClearsItsUnitsAndOrders) {
  // Makes base 100 the last one of clan 1, which is the condition for clearing its units and
  // orders.
  world_.SetInactive(world_.World().GetKyoten(101));
  Attacker(0, 2, 3000);
  CButai* garrison = world_.PlaceButai(5, &world_.Seiryoku(1));
  siege_.unitsOfBase = {garrison};
  CMeirei* order = CreateAndRegisterMeirei(0);
  order->SetKyoten(base_);
  order->AddOfficer(&world_.Bushou(50));
  ASSERT_TRUE(FallKyoten(base_));
  // Only the first four calls matter here. They show that the unit is stopped before it is removed
  // and that the orders end after the units; the rest of the fall is checked elsewhere.
  const std::vector<std::string> head(rules_.calls.begin(), rules_.calls.begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{"ShowGrowthResults", "StopButai 5", "RemoveButai 5",
                                            "EndMeireiNow " + std::to_string(order->GetId())}));
  EXPECT_TRUE(order->IsFinished());
}

TEST_F(KyotenSiegeTest, TheFallOfTheLastBaseOffersItsDisloyalResidentsToThePlayer) {
  // The player's clan 3 takes no part in the siege: clan 2 attacks and clan 1 defends. The offer
  // thus reaches a player who is neither captor nor loser.
  PlayClan(3);
  world_.Seiryoku(3).SetInnovation(500);
  world_.SetInactive(world_.World().GetKyoten(101));
  CBushou& resident = world_.Bushou(70);
  resident.SetStatus(BushouStatus::General);
  resident.SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  resident.SetGiri(50);  // the player clan's stance
  resident.SetHanshin(100);
  base_->Residents(0)->push_back(&resident);
  Attacker(0, 2, 3000);
  ASSERT_TRUE(FallKyoten(base_));
  const auto& questions = GetHeadlessPresentation().officerQuestions;
  ASSERT_FALSE(questions.empty());
  // The first question must list exactly this one resident.
  EXPECT_EQ(questions.front().officers, std::vector<CBushou*>{&resident});
}

TEST_F(KyotenSiegeTest, NoQualifiedAttackerNoFall) {
  // Two units take part and each fails for its own reason, so no clan is left to receive the base.
  Attacker(0, 2, 0);                                        // no soldiers
  CButai* own = world_.PlaceButai(1, &world_.Seiryoku(1));  // not hostile
  own->SetSoldiers(500);
  siege_.participants.push_back(own);
  EXPECT_FALSE(FallKyoten(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(1));
  // The attacker check comes before the first rule call, so a refused fall leaves no half-done
  // changes behind.
  EXPECT_TRUE(rules_.calls.empty());
}

TEST_F(KyotenSiegeTest, ALordWithTrait57NeverSurrenders) {
  CBushou& lord = world_.Bushou(60);
  lord.SetLocationKyoten(base_);
  base_->SetJoushu(&lord);
  lord.SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  // A huge strength keeps this condition met, so that the cases below can each break one other
  // condition.
  siege_.aimingStrength = 1000000000;
  base_->SetFlag(kyoten_siege::kBitBesieged, 1);
  // The starting point must pass; otherwise the refusals that follow would prove nothing. After
  // it, one condition at a time is broken and then restored.
  ASSERT_TRUE(CheckSurrender(base_));
  // Marks the lower limit: 35 steps are too few, while 36 are enough, as the last check of this
  // test shows with the same count.
  siege_.steps = 35;
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.steps = 36;
  siege_.base2Holder = &world_.Seiryoku(3);
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.base2Holder = nullptr;
  siege_.status3 = 4;
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.status3 = 0;
  siege_.aimingStrength = 0;
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.aimingStrength = 1000000000;
  // Every other condition is met again at this point, so the trait alone makes the lord refuse.
  lord.SetTokusei(57, 1);
  EXPECT_FALSE(CheckSurrender(base_));
  CheckSurrenderAll();
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitSurrender));
  lord.SetTokusei(57, 0);
  // Runs the check over the bases and sets the surrender bit where it passes. With the trait gone
  // and 36 steps reached, this base now qualifies.
  CheckSurrenderAll();
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitSurrender));
}

TEST_F(KyotenSiegeTest, TheStepWearsDownTheDefenceAndPassesTheBuildingDamageOn) {
  Attacker(0, 2, 3000);
  base_->SetSoldiers(500);
  base_->SetDefence(400);
  base_->AddPendingDamage(150);
  base_->AddPendingBuildingLoss(40);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  // 400 less the pending 150 leaves 250. The pending amounts must be back at 0 afterwards, or the
  // next step would apply them again.
  EXPECT_EQ(base_->GetDefence(), 250);
  EXPECT_EQ(base_->GetPendingDamage(), 0);
  EXPECT_EQ(base_->GetPendingBuildingLoss(), 0);
  EXPECT_EQ(CallsStartingWith("DamageBuilding"),
            (std::vector<std::string>{
                "DamageBuilding " + std::to_string(RecordIdOf(base_->GetMainBuilding())) + " 40"}));
  // Damage beyond the defence leaves 0 and the besieged base falls with soldiers left.
  rules_.calls.clear();
  // 250 less 900 would be negative, so the defence stops at 0. A base without defence falls even
  // with its 500 soldiers, and with no new building loss no damage call is made.
  base_->AddPendingDamage(900);
  EXPECT_TRUE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(base_->GetDefence(), 0);
  EXPECT_EQ(base_->GetSoldiers(), 500);
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(2));
  EXPECT_TRUE(CallsStartingWith("DamageBuilding").empty());
}

TEST_F(KyotenSiegeTest, TheDefendingPlayerIsWarnedOnceWhenTheSiegeStarts) {
  PlayClan(1);
  CButai* attacker = Attacker(7, 2, 3000);
  base_->SetSoldiers(500);
  base_->SetDefence(500);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  // The first number is the unit and the second the event: 8 for the start of the siege, 9 for
  // storming and 14 for stopping, as used in the tests below.
  EXPECT_EQ(CallsStartingWith("UnitEvent"), (std::vector<std::string>{"UnitEvent 7 8"}));
  EXPECT_EQ(SoundIds(), (std::vector<std::int32_t>{63, 12}));
  EXPECT_EQ(GetHeadlessPresentation().sounds.front().mode, 3);
  EXPECT_EQ(VoicePairs(), (std::vector<std::int32_t>{16}));
  EXPECT_EQ(MessageIds(), (std::vector<std::int32_t>{16598, 18913}));
  // An assertion that ends the test is needed here, because the next check reads the first entry
  // of the list.
  ASSERT_EQ(GetHeadlessPresentation().messageBoxes.size(), 1u);
  // No castle lord: the stand-in officer speaks.
  EXPECT_EQ(GetHeadlessPresentation().messageBoxes[0].bushou, &world_.Bushou(2332));
  // The attacker is no player unit: no help page.
  EXPECT_TRUE(GetHeadlessPresentation().helpPages.empty());

  // The next step of the same siege tells nothing; storming then is its own notice.
  GetHeadlessPresentation().Clear();
  rules_.calls.clear();
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
  // The siege bit is already set, so only the change to storming is news. It raises event 9
  // without repeating the opening sounds.
  siege_.storming = true;
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(CallsStartingWith("UnitEvent"), (std::vector<std::string>{"UnitEvent 7 9"}));
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  static_cast<void>(attacker);
}

TEST_F(KyotenSiegeTest, TheSiegeStartVoiceDrawsAlikeWhicheverMapViewHearsIt) {
  PlayClan(1);
  Attacker(7, 2, 3000);
  base_->SetSoldiers(500);
  base_->SetDefence(500);
  // Both runs start from the same seed, so any difference in the final random state can come only
  // from the number or kind of draws made.
  SetRandomState(1234);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  const std::uint32_t afterHeadless = GetRandomState();
  ASSERT_EQ(GetHeadlessMapView().voices.size(), 1u);
  // The same start once more, heard by a map view of the program's own.
  base_->SetFlag(kyoten_siege::kBitBesieged, 0);
  GetHeadlessPresentation().Clear();
  GetHeadlessMapView().Clear();
  CRecordingMapView view;
  ISimMapView* previous = SetSimMapView(&view);
  SetRandomState(1234);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  // The view is a local object, so the earlier one must be put back before the function ends;
  // otherwise the simulation would keep a dangling pointer.
  SetSimMapView(previous);
  ASSERT_EQ(view.voices.size(), 1u);
  EXPECT_EQ(view.voices[0].officer, nullptr);
  EXPECT_TRUE(view.voices[0].line == 16 || view.voices[0].line == 17) << view.voices[0].line;
  EXPECT_TRUE(GetHeadlessMapView().voices.empty());
  // Equal states mean that the choice of view does not change the later course of the random
  // numbers. A view that made its own draw would break this.
  EXPECT_EQ(GetRandomState(), afterHeadless);
}

TEST_F(KyotenSiegeTest, AnAttackingPlayerIsToldWhetherTheStormingOrTheRazingStopped) {
  struct StopCase {
    bool storming;
    std::int32_t orderKind;
    const char* word;
  };
  // Each round names the kind of attack that is later stopped: storming through its switch, razing
  // through order kind 7. The word must show up as the third message argument.
  const StopCase cases[] = {{true, -1, "Storm"}, {false, 7, "Raze"}};
  PlayClan(2);
  CButai* attacker = Attacker(7, 2, 3000);
  CBushou* leader = Lead(attacker, 40);
  base_->SetSoldiers(500);
  base_->SetDefence(500);
  for (const StopCase& c : cases) {
    siege_.storming = c.storming;
    siege_.orderKind = c.orderKind;
    EXPECT_FALSE(ResolveKyotenCombatStep(base_));
    // The attacker belongs to the player this time, so the help page appears, unlike in the test
    // where the player defends.
    EXPECT_EQ(GetHeadlessPresentation().helpPages, (std::vector<std::int32_t>{53})) << c.word;
    GetHeadlessPresentation().Clear();
    help_.ClearAll();
    rules_.calls.clear();
    // Both switches go back to neutral while the unit keeps engaging the base, so the step sees
    // the attack stop but not the siege.
    siege_.storming = false;
    siege_.orderKind = -1;
    EXPECT_FALSE(ResolveKyotenCombatStep(base_));
    EXPECT_EQ(CallsStartingWith("UnitEvent"), (std::vector<std::string>{"UnitEvent 7 14"}));
    // This refers to the live recorder list, which the clear at the end of the round empties.
    const auto& messages = GetHeadlessPresentation().messages;
    ASSERT_EQ(messages.size(), 1u) << c.word;
    EXPECT_EQ(messages[0].msgId, 19013);
    ASSERT_EQ(messages[0].args.size(), 3u);
    EXPECT_EQ(messages[0].args[0].record, leader);
    EXPECT_STREQ(messages[0].args[2].text, c.word);
    EXPECT_EQ(SoundIds(), (std::vector<std::int32_t>{12}));
    // The siege itself goes on until the unit leaves.
    EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitBesieged));
    // Turning the unit away for one step lifts the siege and clears its bits. The next round then
    // begins as a new siege and shows the help page again.
    siege_.target = nullptr;
    ResolveKyotenCombatStep(base_);
    siege_.target = base_;
    GetHeadlessPresentation().Clear();
    rules_.calls.clear();
  }
}

TEST_F(KyotenSiegeTest, ThePlayerLosingABaseByForceHearsTheDefeat) {
  PlayClan(1);
  Attacker(0, 2, 3000);
  base_->SetSoldiers(0);
  base_->SetFlag(kyoten_siege::kBitBesieged, 1);  // no fresh siege notices
  ASSERT_TRUE(ResolveKyotenCombatStep(base_));
  // The order counts: the running music is stopped before the defeat pieces 55 and 25 start. A
  // victory uses 54 and 24 in the same places.
  EXPECT_EQ(Music(), (std::vector<std::int32_t>{CRecordingPresentation::kStopMusic, 55, 25}));
  EXPECT_EQ(VoicePairs(), (std::vector<std::int32_t>{22}));
  ASSERT_EQ(GetHeadlessPresentation().eventMessages.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().eventMessages[0].picture, 14137);
  EXPECT_EQ(MessageIds(), (std::vector<std::int32_t>{16589, 18879}));
}

TEST_F(KyotenSiegeTest, ThePlayerTakingABaseHearsTheVictoryAndUnlocksTheAchievement) {
  struct VoiceCase {
    std::int32_t leader;
    std::int32_t low, high;  // the voice played lies in low..high
  };
  const VoiceCase cases[] = {{40, 42, 42}, {338, 103, 105}, {453, 103, 105}};
  world_.Bushou(40).battleVoice = 42;  // his own field-battle voice
  PlayClan(2);
  // A delegated corps would let the AI rule choose the owner, which the last check of this test
  // excludes for all three rounds.
  world_.CorpsOf(&world_.Seiryoku(2))->SetDelegated(0, false);
  for (const VoiceCase& c : cases) {
    siege_.participants.clear();
    rules_.MoveKyotenToGundan(base_, world_.CorpsOf(&world_.Seiryoku(1)), true);
    GetHeadlessPresentation().Clear();
    CButai* attacker = Attacker(0, 2, 3000);
    // The same unit id is used in each round, so earlier officers must go or the new one would not
    // be first.
    attacker->Officers().clear();
    CBushou* leader = Lead(attacker, c.leader);
    ASSERT_TRUE(FallKyoten(base_));
    EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(2));
    EXPECT_EQ(Music(), (std::vector<std::int32_t>{CRecordingPresentation::kStopMusic, 54, 24}));
    EXPECT_EQ(SoundIds(), (std::vector<std::int32_t>{32}));
    ASSERT_EQ(GetHeadlessPresentation().eventMessages.size(), 1u);
    EXPECT_EQ(GetHeadlessPresentation().eventMessages[0].picture, 14096);
    EXPECT_EQ(GetHeadlessPresentation().eventMessages[0].bushou, leader);
    ASSERT_EQ(GetHeadlessPresentation().bushouVoices.size(), 1u);
    const std::int32_t voice = GetHeadlessPresentation().bushouVoices[0].voice;
    EXPECT_GE(voice, c.low) << c.leader;
    EXPECT_LE(voice, c.high) << c.leader;
    EXPECT_TRUE(HasMessage(18880));
  }
  const CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  EXPECT_TRUE(record.IsUnlocked(kyoten_siege::kFallAchievement));
  EXPECT_EQ(record.GetItemState(kyoten_siege::kFallCollectionItem), 1);
  // The player's corps is not delegated: no AI choice of the owner.
  EXPECT_TRUE(CallsStartingWith("ChooseFallOwner").empty());
}

TEST_F(KyotenSiegeTest, SurrenderAndOtherClansFallsAreAnnouncedTheirOwnWay) {
  struct AnnounceCase {
    // The defender is clan 1, the attacker is clan 2, and clan 3 only looks on. Both sides of the
    // siege get music; an onlooker gets a single message, and a force capture reads the same with
    // or without a player.
    std::int32_t player;  // 0: none
    bool surrender;
    bool suppressed;
    std::vector<std::int32_t> messages;
    std::vector<std::int32_t> music;
  };
  // A player who surrenders has music and sounds stopped, while a player who accepts a surrender
  // has only the music stopped.
  const std::int32_t stopAll = CRecordingPresentation::kStopMusicAndSounds;
  const std::int32_t stop = CRecordingPresentation::kStopMusic;
  const AnnounceCase cases[] = {
      {1, true, false, {16644, 18959}, {stopAll, 55, 25}},
      {2, true, false, {16645, 18960}, {stop, 54, 24}},
      {3, true, false, {18961}, {}},
      {3, false, false, {18881}, {}},
      {0, false, false, {18881}, {}},
      {1, false, true, {}, {}},
  };
  for (const AnnounceCase& c : cases) {
    siege_.participants.clear();
    rules_.MoveKyotenToGundan(base_, world_.CorpsOf(&world_.Seiryoku(1)), true);
    PlayClan(c.player);
    siege_.announcementsSuppressed = c.suppressed;
    // This bit alone switches between the announcements for a surrender and those for a fall by
    // force.
    base_->SetFlag(kyoten_siege::kBitSurrender, c.surrender ? 1 : 0);
    GetHeadlessPresentation().Clear();
    Lead(Attacker(0, 2, 3000), 40);
    ASSERT_TRUE(FallKyoten(base_));
    EXPECT_EQ(MessageIds(), c.messages) << c.player << c.surrender << c.suppressed;
    EXPECT_EQ(Music(), c.music) << c.player << c.surrender << c.suppressed;
    // The bit must go in all cases, even with announcements suppressed, or the new owner's base
    // would still be marked as surrendering.
    EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitSurrender));
  }
}

TEST_F(KyotenSiegeTest, TheTakenBaseGetsItsSupportItsOwnerAndItsQuestEvents) {
  CGundan* chosen = world_.World().GetGundan(60);
  world_.MakeGundanValid(chosen, &world_.Seiryoku(2));
  // A scripted owner takes the place of the usual choice, here corps 60 and not the clan's first
  // corps.
  siege_.fallOwner = chosen;
  siege_.postCaptureSupport = 35;
  // Set to 90 to show that the fall replaces the value with 35 and does not add to it.
  base_->SetTamichuu(90);
  Attacker(0, 2, 3000);
  ASSERT_TRUE(FallKyoten(base_));
  EXPECT_EQ(base_->GetGundan(), chosen);
  EXPECT_EQ(base_->GetTamichuu(), 35);
  EXPECT_TRUE(CallsStartingWith("QuestEvent").empty());

  // The key base raises its quest event for a clan that passes the quest test.
  CKyoten* key = world_.PlaceKyoten(kyoten_siege::kKeyQuestBase, &world_.Seiryoku(1));
  // Back to the usual choice of owner. The attacker is still listed as a participant and takes
  // this second base too.
  siege_.fallOwner = nullptr;
  siege_.questClans.insert(&world_.Seiryoku(2));
  rules_.calls.clear();
  ASSERT_TRUE(FallKyoten(key));
  EXPECT_EQ(CallsStartingWith("QuestEvent"), (std::vector<std::string>{"QuestEvent 24"}));
  // Passing the quest test raises the first event only; the second one must stay out.
  EXPECT_TRUE(CallsStartingWith("KeyBaseSecondEvent").empty());
}

// The garrison's officers meet their fates when the base falls: the defending clan's lord,
// who stood there, does not stay in it to serve the captor.
TEST_F(KyotenSiegeTest, TheGarrisonOfAFallenBaseDoesNotStayToServeTheCaptor) {
  CSeiryoku& defender = world_.Seiryoku(1);
  CBushou* lord = defender.GetDaimyou();
  lord->SetFamilyName("Defender");
  lord->SetStatus(BushouStatus::General);
  lord->SetGundan(base_->GetGundan());
  lord->SetLocationKyoten(base_);
  // The lord must be listed as a resident as well as located here, since the test checks that both
  // links to the base are gone.
  base_->AddResident(0, lord);
  Lead(Attacker(0, 2, 3000), 40);
  ASSERT_TRUE(FallKyoten(base_));
  const auto& residents = base_->GetResidents();
  EXPECT_EQ(std::count(residents.begin(), residents.end(), lord), 0);
  EXPECT_NE(lord->GetLocationKyoten(), base_);
  // He loses the base but not his position: he still heads clan 1 and has not gone over to clan 2.
  EXPECT_EQ(defender.GetDaimyou(), lord);
  EXPECT_NE(lord->GetSeiryoku(), &world_.Seiryoku(2));
}

TEST_F(KyotenSiegeTest, TheThreatWarningFiresOnceWhileOnlyEnemiesStandAtTheBase) {
  // The parameter table is shared by all tests, so the old value is kept and put back at the end.
  // The checks in between must not end the test early, or the restore would be skipped.
  const std::int32_t soldierMin = GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN);
  SetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 1000);
  PlayClan(1);
  // The base is its corps' only one and cannot send an army.
  rules_.MoveKyotenToGundan(world_.World().GetKyoten(101), world_.CorpsOf(&world_.Seiryoku(3)),
                            true);
  CButai* enemy = world_.PlaceButai(8, &world_.Seiryoku(2));
  siege_.objectsAtVertex = {enemy};
  // Standing at the vertex is not enough; the enemy must also be bound for this base, which one of
  // the cases below takes away.
  siege_.boundUnits.insert(enemy);
  UpdateThreat(base_);
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitThreatened));
  EXPECT_EQ(VoicePairs(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(MessageIds(), (std::vector<std::int32_t>{15781}));
  EXPECT_EQ(world_.GameState().GetPlayerKyoten(), base_);
  // The bit set by the first call holds back the warning, so the message count stays at 1.
  UpdateThreat(base_);  // still threatened: no second warning
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitThreatened));
  EXPECT_EQ(MessageIds().size(), 1u);

  struct ThreatCase {
    const char* what;
    bool friendPresent, notBound, questRunning, heldInBase2;
  };
  // Each row breaks one condition and leaves the others as in the warning above, so a failure
  // points to a single rule.
  const ThreatCase cases[] = {{"a friendly unit", true, false, false, false},
                              {"no unit bound here", false, true, false, false},
                              {"a running quest", false, false, true, false},
                              {"held in a second table", false, false, false, true}};
  for (const ThreatCase& c : cases) {
    CButai* friendUnit = world_.PlaceButai(9, &world_.Seiryoku(1));
    siege_.objectsAtVertex = {enemy};
    if (c.friendPresent) siege_.objectsAtVertex.push_back(friendUnit);
    siege_.boundUnits.clear();
    if (!c.notBound) siege_.boundUnits.insert(enemy);
    siege_.questRunning = c.questRunning;
    siege_.heldInBase2 = c.heldInBase2;
    UpdateThreat(base_);
    EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitThreatened)) << c.what;
  }
  // Clearing the threat is silent: none of the four rounds may add a message.
  EXPECT_EQ(MessageIds().size(), 1u);
  SetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN, soldierMin);
}

TEST_F(KyotenSiegeTest, TheNodeEngagedFlagFollowsTheUnitsAtTheNode) {
  fixtures::CountingAllocator allocator(8 * 1024 * 1024);
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  base_->SetNodeIndex(12);
  CButai* unit = world_.PlaceButai(8, &world_.Seiryoku(2));
  ASSERT_NE(cache.MutableNodeUnits().Append(ToPoolValue(static_cast<CMapObject*>(unit)), 12),
            nullptr);
  // The unit stands at the base's node but engages base 101. The flag is set all the same, because
  // it tells of fighting units at the node and not of a siege on this base.
  siege_.target = world_.World().GetKyoten(101);
  RefreshNodeEngagedFlag(base_);
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitNodeEngaged));
  siege_.target = nullptr;
  RefreshNodeEngagedFlag(base_);
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitNodeEngaged));
  // Set by hand, so that the next call has something to clear; otherwise the flag would already be
  // 0 and the check would prove nothing.
  base_->SetFlag(kyoten_siege::kBitNodeEngaged, 1);
  base_->SetNodeIndex(-1);  // no node: cleared
  RefreshNodeEngagedFlag(base_);
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitNodeEngaged));
  // The cache is a singleton using memory from the local allocator, so it must let go before that
  // allocator is destroyed.
  cache.Release();
}

TEST_F(KyotenSiegeTest, ContactsComeFromTheUnitsRegisteredOnTheBasesVertex) {
  CMapGraph& graph = CMapGraph::GetInstance();
  fixtures::MapGraphBuilder builder;
  // Vertex 12 is the only one, so it gets index 0. The base refers to it by its number 12, while
  // the occupant lists below are reached by the index 0.
  builder.AddVertex(12, {0, 0});
  const std::vector<std::uint8_t> bytes = builder.Build();
  ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
  world_.World().GetMapNode(12)->SetName("Kawagoe");
  base_->SetNodeIndex(12);
  CButai* first = world_.PlaceButai(10, &world_.Seiryoku(2));
  CButai* gone = world_.PlaceButai(11, &world_.Seiryoku(2));
  CButai* friendUnit = world_.PlaceButai(12, &world_.Seiryoku(1));
  CButai* second = world_.PlaceButai(13, &world_.Seiryoku(3));
  CButai* left = world_.PlaceButai(14, &world_.Seiryoku(3));
  world_.SetInactive(gone);
  // second is registered before first on purpose: the result must follow the time of contact and
  // not the order at the vertex.
  for (CButai* unit : {second, gone, friendUnit, first})
    ASSERT_NE(graph.Occupants().Append(ToPoolValue(static_cast<CMapObject*>(unit)), 0), nullptr);
  // first came into contact earlier; left has gone from the vertex.
  base_->HostileContacts().push_back(first);
  base_->HostileContacts().push_back(left);
  // The neighbours of the last scan are replaced, whether there were more or fewer.
  base_->Neighbours().assign({left, second});
  // The scan keeps first in its place, drops left, which is no longer at the vertex, and appends
  // second as a new contact. The friendly unit goes to the neighbours instead.
  base_->ScanContacts();
  EXPECT_EQ(std::vector<CButai*>(base_->HostileContacts().begin(), base_->HostileContacts().end()),
            (std::vector<CButai*>{first, second}));
  EXPECT_EQ(std::vector<CMapObject*>(base_->Neighbours().begin(), base_->Neighbours().end()),
            (std::vector<CMapObject*>{friendUnit}));
  // The inactive unit was unregistered from the vertex.
  EXPECT_EQ(graph.Occupants().Count(0), 3);
  graph.Release();
}

TEST_F(KyotenSiegeTest, ADelegatedPlayerCorpsRemarksOnTheBaseItTookByForce) {
  PlayClan(2);
  CGundan* corps = world_.CorpsOf(&world_.Seiryoku(2));
  // The corps belongs to the player but acts on its own, so it reports the capture as a remark and
  // leaves the choice of owner to the AI.
  corps->SetDelegated(0, true);
  CGundanRemarkBoard* board = GetGundanRemarkBoard();
  ASSERT_NE(board, nullptr);
  // The board is reached through a global getter, so it is emptied before the fall to make the
  // count of 1 exact, and again at the end for later tests.
  board->ClearRemarks();
  Lead(Attacker(0, 2, 3000), 40);
  ASSERT_TRUE(FallKyoten(base_));
  ASSERT_EQ(board->GetUsedCount(), 1);
  const CGundanRemarkBoard::Slot& remark = board->GetSlot(board->UsedSlots().front());
  EXPECT_EQ(remark.corps, corps);
  EXPECT_EQ(remark.kind, 7);
  EXPECT_EQ(remark.level, 2);
  EXPECT_TRUE(HasMessage(16553));
  // A delegated corps lets the AI choose the owner.
  EXPECT_EQ(CallsStartingWith("ChooseFallOwner").size(), 1u);
  board->ClearRemarks();
}

}  // namespace
