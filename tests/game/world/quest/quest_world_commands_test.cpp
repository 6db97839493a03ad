/*
 * Calls the quest commands directly on a small two-clan world and checks what each call leaves
 * behind. Clans are named by house code, officers and bases by number, and results are read from
 * the world objects, the call list of the services double, and the recording presentation and map
 * view. Many commands act at once, while queued base actions and the saved camera live in a
 * QuestPassState until a later call applies or restores them. The ledger, the diplomacy rules and
 * the installed field battle are reached through global accessors, so the fixture and the battle
 * double put them back when they go.
 */
#include "game/world/quest/quest_world_commands.h"

#include "fixtures/world/doubles/quest_world_services_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_gaikou_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_effects.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The codes differ from the clan indices on purpose of the checks: code 11 is clan 1 and code 22
// is clan 2, so a command that took a code for an index would reach the wrong clan or none.
constexpr std::int32_t kPlayerHouse = 11;
constexpr std::int32_t kRivalHouse = 22;

// Clan 1 (house code 11, lord 90 at base 100) is the player's clan with its lord corps 10;
// clan 2 (house code 22, lord 91 at base 200) is a computer clan.
class QuestWorldCommandsTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  // The player is given both as a flag on the clan and as the player corps in the game state.
  // Watch mode must be off, because with it on the operand -2 names no clan. The ledger is shared,
  // so it is emptied before the first booking.
  QuestWorldCommandsTest() {
    clanA->SetHouseCode(kPlayerHouse);
    clanB->SetHouseCode(kRivalHouse);
    clanA->SetPlayer(true);
    world_.GameState().PlayerGundan = corpsA;
    world_.GameState().SetWatchMode(false);
    GetKinLedger().Clear();
    // SetGaikouRules hands back the rules it replaces; they are kept so that the destructor can
    // reinstall them.
    previousGaikou_ = SetGaikouRules(&GetLiveGaikouRules());
  }
  // Restores the earlier rules and empties the ledger, so a following test starts without this
  // one's bookings.
  ~QuestWorldCommandsTest() override {
    SetGaikouRules(previousGaikou_);
    GetKinLedger().Clear();
  }

  CWorld& World() { return world_.World(); }

  // The commands are not handed this object, yet what they ask of the world services lands in its
  // call list as one string per request, in call order. The list starts empty because the
  // framework builds a new fixture for each test.
  fixtures::QuestWorldServicesDouble services_;
  // The proposals' effects go through the diplomacy rules.
  IGaikouRules* previousGaikou_ = nullptr;
};

// An unknown code gives -1. The lookup by pointer uses the same operands and returns null where no
// clan is found.
TEST_F(QuestWorldCommandsTest, ClanOperandsResolveByHouseCodeAndMinusTwoIsThePlayer) {
  EXPECT_EQ(ResolveQuestClan(World(), -2), 1);
  EXPECT_EQ(ResolveQuestClan(World(), kRivalHouse), 2);
  EXPECT_EQ(ResolveQuestClan(World(), 999), -1);
  EXPECT_EQ(FindQuestClan(World(), kPlayerHouse), clanA);

  // In watch mode there is no player to stand in for -2, so the operand comes back unchanged as
  // -2, not as -1. Code that tests for a missing clan must therefore accept both negative values.
  world_.GameState().SetWatchMode(true);
  EXPECT_EQ(ResolveQuestClan(World(), -2), -2);
  EXPECT_EQ(FindQuestClan(World(), -2), nullptr);
}

// Command 420: the amount goes into the corps stock; only gold of the player's lord corps is
// booked in the ledger (gains into total 4, losses by magnitude into category 7).
TEST_F(QuestWorldCommandsTest, StockChangesBookOnlyThePlayersLordCorpsGold) {
  // One command and the state expected after it, starting from 1000 gold and 2000 supplies. Stock
  // 1 is gold and stock 0 supplies; another number such as 4 changes neither.
  struct Case {
    const char* name;
    std::int32_t clan, stock, amount;
    std::int32_t goldAfter, suppliesAfter, total4, category7;
  };
  // The second case separates stock from booking: 1000 - 1500 stops at 0 gold, but the ledger
  // still records the full 1500, not the 1000 that was really there.
  const Case cases[] = {
      {"player gold loss", -2, 1, -500, 500, 2000, 0, 500},
      {"player gold loss below zero", kPlayerHouse, 1, -1500, 0, 2000, 0, 1500},
      {"player gold gain", -2, 1, 700, 1700, 2000, 700, 0},
      {"player supplies", -2, 0, -500, 1000, 1500, 0, 0},
      {"unknown stock", -2, 4, -500, 1000, 2000, 0, 0},
      {"computer gold", kRivalHouse, 1, -500, 500, 2000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected totals are those of a single command, so bookings of the case before must be
    // gone.
    GetKinLedger().Clear();
    // Both -2 and house code 11 lead to the player's corps, so the rival's code is the one case
    // that needs the other corps.
    CGundan* corps = c.clan == kRivalHouse ? corpsB : corpsA;
    corps->SetGold(1000);
    corps->SetSupplies(2000);

    QuestAddCorpsStock(World(), c.clan, c.stock, c.amount);

    EXPECT_EQ(corps->GetGold(), c.goldAfter);
    EXPECT_EQ(corps->GetSupplies(), c.suppliesAfter);
    EXPECT_EQ(GetKinLedger().GetTotal(4), c.total4);
    EXPECT_EQ(GetKinLedger().GetCategory(7, false), c.category7);
  }
}

// For a computer clan the strategy operand is translated, not stored as it is: 0 gives mode 0, 1
// gives 1, 2 gives 3 and 5 gives 4. The old target goes in all four cases. For the player both
// mode and target stay.
TEST_F(QuestWorldCommandsTest, CorpsStrategyLeavesThePlayerAloneAndClearsTargetsForOthers) {
  corpsA->SetOperationMode(1);
  corpsA->SetDesignatedBase(0, baseB);
  QuestSetCorpsStrategy(World(), -2, 2);
  EXPECT_EQ(corpsA->GetOperationMode(), 1);
  EXPECT_EQ(corpsA->GetDesignatedBase(0), baseB);

  struct Case {
    std::int32_t mode, modeAfter;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{5, 4}}) {
    SCOPED_TRACE(c.mode);
    // Mode and target are set anew for each case. Operand 5 ends in mode 4, the same as the
    // starting mode, so there the cleared target is what proves that the command ran.
    corpsB->SetOperationMode(4);
    corpsB->SetDesignatedBase(0, baseA);
    QuestSetCorpsStrategy(World(), kRivalHouse, c.mode);
    EXPECT_EQ(corpsB->GetOperationMode(), c.modeAfter);
    EXPECT_EQ(corpsB->GetDesignatedBase(0), nullptr);
  }
}

// The last operand selects the kind of target: 2 sets the base and mode 4, 7 also ends in mode 4,
// and 0 removes the target and returns the corps to mode 0.
TEST_F(QuestWorldCommandsTest, CorpsTargetBaseSetsTheModeOfItsKind) {
  QuestSetCorpsTargetBase(World(), kRivalHouse, 100, 2);
  EXPECT_EQ(corpsB->GetDesignatedBase(0), baseA);
  EXPECT_EQ(corpsB->GetOperationMode(), 4);
  QuestSetCorpsTargetBase(World(), kRivalHouse, 100, 7);
  EXPECT_EQ(corpsB->GetOperationMode(), 4);
  QuestSetCorpsTargetBase(World(), kRivalHouse, 100, 0);
  EXPECT_EQ(corpsB->GetDesignatedBase(0), nullptr);
  EXPECT_EQ(corpsB->GetOperationMode(), 0);

  QuestSetCorpsTargetClan(World(), kRivalHouse, kPlayerHouse, 1);
  EXPECT_EQ(corpsB->GetOperationClan(), clanA);
  // With the switch at 1 an unknown clan changes nothing, so the earlier target survives. With the
  // switch at 0 the target is cleared even though 999 still names no clan.
  QuestSetCorpsTargetClan(World(), kRivalHouse, 999, 1);
  EXPECT_EQ(corpsB->GetOperationClan(), clanA);
  QuestSetCorpsTargetClan(World(), kRivalHouse, 999, 0);
  EXPECT_EQ(corpsB->GetOperationClan(), nullptr);
}

// Command 1270: the value is kept within 0..100 (the floor of a bond is the relation code's).
TEST_F(QuestWorldCommandsTest, FriendshipTowardThePlayerIsKeptWithinItsRange) {
  // The order of the values matters: the last one, -20, is stored as 0, and the check after the
  // loop relies on that starting value.
  for (const auto& [value, stored] : {std::pair{150, 100}, std::pair{40, 40}, std::pair{-20, 0}}) {
    QuestSetFriendship(World(), kRivalHouse, value);
    EXPECT_EQ(clanB->GetRelation(clanA->GetIndex())->GetFriendship(), stored) << value;
  }
  // Without a player corps there is no clan for the friendship to point at, so the command is
  // dropped. Had the 70 been stored, it would show against the 0 left by the loop.
  world_.GameState().PlayerGundan = nullptr;
  QuestSetFriendship(World(), kRivalHouse, 70);
  EXPECT_EQ(clanB->GetRelation(clanA->GetIndex())->GetFriendship(), 0);
}

// Command 1230: the female officer is the first party whatever the operand order; with a
// value the proposal goes through quietly and the two marry.
TEST_F(QuestWorldCommandsTest, MarriageProposalMakesTheFemaleOfficerTheBride) {
  // Each operand order gets its own pair of officers, since the first pair is already married when
  // the second round begins.
  for (const bool femaleFirst : {false, true}) {
    SCOPED_TRACE(femaleFirst);
    const std::int32_t groomId = femaleFirst ? 123 : 120;
    const std::int32_t brideId = femaleFirst ? 122 : 121;
    CBushou* groom = Serve(groomId, baseA);
    CBushou* bride = Serve(brideId, baseB);
    bride->SetFemale(1);
    // One unresolved clan is enough to drop the proposal, even though the two officers could
    // marry, as the next call shows.
    QuestProposeMarriage(World(), kPlayerHouse, 999, groomId, brideId, 9);  // no such clan
    EXPECT_FALSE(bride->HasSpouse());
    if (femaleFirst) {
      QuestProposeMarriage(World(), kPlayerHouse, kRivalHouse, brideId, groomId, 9);
    } else {
      QuestProposeMarriage(World(), kPlayerHouse, kRivalHouse, groomId, brideId, 9);
    }
    EXPECT_TRUE(bride->IsSpouseOf(groom));
    EXPECT_TRUE(groom->IsSpouseOf(bride));
  }
}

// Command 1220: the proposal's own term in months; the value makes the player's clan accept
// it without being asked.
TEST_F(QuestWorldCommandsTest, AllianceProposalCarriesItsOwnTermAndTheSecondValue) {
  // The rival proposes and -2 stands for the player as the receiving side. The 18 months are
  // written in both directions, so each clan gives the same answer about the other.
  QuestProposeAlliance(World(), kRivalHouse, -2, 18, 5);
  EXPECT_EQ(clanA->GetDoumeiMonths(clanB), 18);
  EXPECT_EQ(clanB->GetDoumeiMonths(clanA), 18);
}

// Command 1245: bound clans get none; months only ever rise; the player hears of it anyway.
TEST_F(QuestWorldCommandsTest, CeasefireRisesToTheMonthsAndIsAnnouncedToThePlayer) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.Clear();
  // A ceasefire is held once per direction, so the starting 3 months are set on both clans.
  clanA->SetTeisenMonths(clanB, 3);
  clanB->SetTeisenMonths(clanA, 3);
  // Two months are fewer than the three already running, so the term stays at 3, yet the
  // announcement sound is still recorded.
  QuestImposeCeasefire(World(), kPlayerHouse, kRivalHouse, 2);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 3);
  ASSERT_EQ(ui.sounds.size(), 1u);
  EXPECT_EQ(ui.sounds[0].id, 12);

  // The clans are swapped here. Six is more than three, so both directions rise to 6 whichever
  // clan is named first.
  QuestImposeCeasefire(World(), kRivalHouse, kPlayerHouse, 6);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 6);
  EXPECT_EQ(clanB->GetTeisenMonths(clanA), 6);

  // An alliance set in one direction already counts as a bond. The 9 months would otherwise have
  // raised the 6, and this time no sound is recorded either.
  clanA->SetDoumeiMonths(clanB, 12);
  ui.Clear();
  QuestImposeCeasefire(World(), kPlayerHouse, kRivalHouse, 9);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 6);
  EXPECT_TRUE(ui.sounds.empty());
}

// Command 810: one entry per officer; mark 0 clears every entry of the officer.
TEST_F(QuestWorldCommandsTest, MarkingAnOfficerTwiceKeepsOneEntry) {
  CGameState& state = world_.GameState();
  // The pair table is part of the game state, so it is emptied before entries with key 130 are
  // counted.
  for (auto& pair : state.ScriptPairs) pair = {};
  CBushou* officer = Serve(130, baseA);
  QuestMarkOfficer(World(), 130, 1, 5);
  // The second mark neither adds an entry nor replaces the value: the 5 of the first call stays
  // and the 6 is dropped.
  QuestMarkOfficer(World(), 130, 1, 6);
  std::int32_t entries = 0;
  for (const auto& pair : state.ScriptPairs) entries += pair.key == 130 ? 1 : 0;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(state.FindScriptValue(130), 5);
  EXPECT_EQ(officer->GetFlag23(), 1);

  // Removing the mark also resets the officer's own flag. A lookup without an entry answers -1,
  // which keeps it apart from a stored 0.
  QuestMarkOfficer(World(), 130, 0, 0);
  EXPECT_EQ(state.FindScriptValue(130), -1);
  EXPECT_EQ(officer->GetFlag23(), 0);
}

// Values too large for their field are cut to its low two bits, not limited to its maximum: 7
// (binary 111) becomes 3, and 6 (binary 110) becomes 2, where a limit would have given 3.
TEST_F(QuestWorldCommandsTest, OfficerSettersKeepTheirFieldWidths) {
  CBushou* officer = Serve(131, baseA);
  QuestSetOfficerAttributeB(World(), 131, 7);
  QuestSetOfficerAttributeC(World(), 131, 6);
  QuestSetOfficerFlag2(World(), 131, 5);
  QuestSetDeathYear(World(), 131, 1582);
  QuestRetireOfficer(World(), 131, 6);
  EXPECT_EQ(officer->GetField47(), 3);
  EXPECT_EQ(officer->GetField51(), 2);
  EXPECT_TRUE(officer->KeepsDeathYear());
  EXPECT_EQ(officer->deathYear, 1582);
  EXPECT_EQ(officer->GetField45(), 2);
  EXPECT_EQ(services_.calls, std::vector<std::string>{"retire 131"});

  // An officer who is gone cannot retire again. The operand 1 would have replaced the stored 2,
  // and a second request would have lengthened the call list, so both checks show that nothing
  // ran.
  officer->SetStatus(BushouStatus::Gone);
  QuestRetireOfficer(World(), 131, 1);
  EXPECT_EQ(officer->GetField45(), 2);
  EXPECT_EQ(services_.calls.size(), 1u);
}

// The same two officers are used twice. They are refused while neither is female and marry once
// one is, so the sex of the pair is what decides.
TEST_F(QuestWorldCommandsTest, MarriageNeedsAFemaleAndAMaleOfficer) {
  CBushou* a = Serve(140, baseA);
  CBushou* b = Serve(141, baseA);
  QuestMarry(World(), 140, 141);
  EXPECT_FALSE(a->HasSpouse());
  EXPECT_FALSE(b->HasSpouse());

  a->SetFemale(1);
  QuestMarry(World(), 140, 141);
  EXPECT_TRUE(a->IsSpouseOf(b));
  EXPECT_TRUE(b->IsSpouseOf(a));
}

// Base 200 belongs to the rival, so the officer stays where he is. Base 101 belongs to his own
// clan, and he stands there as soon as the call returns, without a march.
TEST_F(QuestWorldCommandsTest, MovingAnOfficerNeedsABaseOfHisClan) {
  CBushou* officer = Serve(150, baseA);
  QuestMoveOfficer(World(), 150, 200);
  EXPECT_EQ(officer->GetLocationKyoten(), baseA);
  QuestMoveOfficer(World(), 150, 101);
  EXPECT_EQ(officer->GetLocationKyoten(), baseA2);
}

TEST_F(QuestWorldCommandsTest, ReturnsAndDismissalsGoThroughTheRules) {
  CBushou* gone = Serve(160, baseA);
  gone->SetStatus(BushouStatus::Gone);
  Serve(161, baseA);
  // Back at the rival lord's base, he joins its corps; once back, a second return is nothing.
  QuestReturnAtLord(World(), 160, kRivalHouse, 0);
  EXPECT_TRUE(gone->IsGeneral());
  EXPECT_EQ(gone->GetGundan(), baseB->GetGundan());
  // Officer 160 is serving again by now, so the call naming base 101 must not pull him out of the
  // rival's corps.
  QuestReturnAtBase(World(), 160, 101, 1);
  EXPECT_EQ(gone->GetGundan(), baseB->GetGundan());
  // Told to stay, he comes back as a ronin.
  CBushou* ronin = Serve(162, baseA);
  ronin->SetStatus(BushouStatus::Gone);
  QuestReturnAtBase(World(), 162, 101, 1);
  EXPECT_TRUE(ronin->IsRonin());
  QuestReturnAtBase(World(), 161, 101, 1);  // not gone: nothing
  QuestLeaveClan(World(), 161);
  // Officer 90 is the lord of clan 1 and cannot be dismissed, so the one request recorded is that
  // for 161.
  QuestLeaveClan(World(), 90);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"dismiss 161 1"}));
}

TEST_F(QuestWorldCommandsTest, ClanMarksAndBonuses) {
  // Mark 1 sets the second gate flag and leaves the first alone; mark 2 does not set the first one
  // either.
  QuestSetClanMark(World(), kRivalHouse, 1);
  EXPECT_EQ(clanB->GetFlags() & CSeiryoku::kFlagPolicyGate2, CSeiryoku::kFlagPolicyGate2);
  EXPECT_EQ(clanB->GetFlags() & CSeiryoku::kFlagPolicyGate1, 0);
  QuestSetClanMark(World(), kRivalHouse, 2);
  EXPECT_EQ(clanB->GetFlags() & CSeiryoku::kFlagPolicyGate1, 0);

  // Both bonuses are kept within 0..500, so 900 is stored as 500 and -4 as 0.
  QuestSetClanBonusA(World(), kRivalHouse, 900);
  QuestSetClanBonusB(World(), kRivalHouse, -4);
  QuestSetClanCrest(World(), kRivalHouse, 75);
  EXPECT_EQ(clanB->GetValue500A(), 500);
  EXPECT_EQ(clanB->GetValue500B(), 0);
  EXPECT_TRUE(clanB->IsKamon75());
}

TEST_F(QuestWorldCommandsTest, BaseSettingsAreTwoBitsEach) {
  QuestSetBaseSettingA(World(), 100, 7);
  QuestSetBaseSettingB(World(), 100, 2);
  EXPECT_EQ(GetQuestBaseSettingA(baseA), 3);
  EXPECT_EQ(GetQuestBaseSettingB(baseA), 2);
  // Writing 1 over a stored 3 must clear the higher bit first, or the setting would still read 3.
  // The other setting keeps its 2, so the two do not share bits.
  QuestSetBaseSettingA(World(), 100, 1);
  EXPECT_EQ(GetQuestBaseSettingA(baseA), 1);
  EXPECT_EQ(GetQuestBaseSettingB(baseA), 2);
}

// Commands 970 and 1460 queue; the queue runs once and is empty afterwards.
TEST_F(QuestWorldCommandsTest, QueuedBaseActionsRunOnceAtThePassEnd) {
  // Base 38 has to exist before it can be queued. Base 40 is turned away at queueing time, which
  // the -1 of an empty slot shows.
  world_.PlaceKyoten(38, clanA);
  QuestPassState pass;
  QuestQueueBase(World(), pass, 40);
  EXPECT_EQ(pass.pendingBases.single, -1);
  QuestQueueBasePair(World(), pass, 100, 200);
  QuestQueueBase(World(), pass, 38);
  // Queueing records the wish in the pass state and asks nothing of the services yet.
  EXPECT_TRUE(services_.calls.empty());

  // The first call carries out the pair and then the single base, and empties both slots. The
  // second call finds -1 in them and does nothing, so an action cannot run twice.
  ApplyPendingBaseActions(World(), pass);
  ApplyPendingBaseActions(World(), pass);
  EXPECT_EQ(services_.calls,
            (std::vector<std::string>{"convert pair 100 200", "convert base 38 4"}));
  EXPECT_EQ(pass.pendingBases.pairA, -1);
  EXPECT_EQ(pass.pendingBases.single, -1);
}

// Number 1024 shows no scene, but the queued pair is still converted. Number 805 shows its scene
// and adds no conversion, because the call before it had emptied the queue.
TEST_F(QuestWorldCommandsTest, PlayingAnEventAppliesTheQueuedActionsEvenWithoutAnEvent) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.Clear();
  QuestPassState pass;
  QuestQueueBasePair(World(), pass, 100, 200);
  QuestPlayEvent(World(), pass, 1024);
  EXPECT_TRUE(ui.eventScenes.empty());
  EXPECT_EQ(services_.calls, std::vector<std::string>{"convert pair 100 200"});
  QuestPlayEvent(World(), pass, 805);
  EXPECT_EQ(ui.eventScenes, std::vector<std::int32_t>{805});
  EXPECT_EQ(services_.calls.size(), 1u);
}

// The time is 0.8 ms per unit of distance with a floor of 500 ms: 700 units give 560 and 1000 give
// 800, while 100 would give 80 and is raised to 500.
TEST_F(QuestWorldCommandsTest, CameraMovesTakeAtLeastHalfASecond) {
  const WorldPoint origin{0.0f, 0.0f, 0.0f, 1.0f};
  struct Case {
    float distance;
    std::int32_t ms;
  };
  for (const Case c : {Case{0.0f, 500}, Case{100.0f, 500}, Case{700.0f, 560}, Case{1000.0f, 800}}) {
    EXPECT_EQ(CameraMoveDuration(origin, WorldPoint{0.0f, 0.0f, c.distance, 1.0f}), c.ms)
        << c.distance;
  }
  // Distance is the straight line over both ground axes: 600 and 800 make 1000 units, hence 800 ms
  // again.
  EXPECT_EQ(CameraMoveDuration(origin, WorldPoint{600.0f, 0.0f, 800.0f, 1.0f}), 800);
}

TEST_F(QuestWorldCommandsTest, ACameraSavedTwiceIsRestoredOnce) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  CRecordingMapView& view = GetHeadlessMapView();
  ui.Clear();
  view.Clear();
  // Puts the camera at a known start. This move is recorded too, so the flights made by the
  // commands begin at index 1.
  view.MoveCameraTarget(WorldPoint{0.0f, 0.0f, 0.0f, 1.0f}, 0);
  QuestPassState pass;
  // This operand moves no camera, so there is no view to save.
  QuestShowMapNode(World(), pass, 1500);
  EXPECT_FALSE(pass.cameraSaved);

  // The first call saves the view and zooms before it flies. The second finds the view already
  // saved, so it flies on without another zoom and without overwriting the view to return to.
  QuestShowClanLord(World(), pass, kPlayerHouse);
  QuestShowClanLord(World(), pass, kRivalHouse);
  EXPECT_TRUE(pass.cameraSaved);
  ASSERT_EQ(ui.cameraZooms.size(), 1u);
  EXPECT_EQ(ui.cameraZooms[0].level, 3);
  EXPECT_EQ(ui.cameraZooms[0].length, 700);
  ASSERT_EQ(view.cameraMoves.size(), 3u);
  EXPECT_EQ(view.cameraMoves[1].ms,
            CameraMoveDuration(WorldPoint{0.0f, 0.0f, 0.0f, 1.0f}, view.cameraMoves[1].target));

  // The first restore clears the saved mark, which turns the second into a no-op. Without that the
  // list of waits would grow past five.
  RestoreQuestCamera(World(), pass);
  RestoreQuestCamera(World(), pass);
  EXPECT_FALSE(pass.cameraSaved);
  // The zoom wait, two flights, then the return to the zoomed-out view and the last 700 ms.
  ASSERT_EQ(ui.waits.size(), 5u);
  EXPECT_FLOAT_EQ(ui.waits[4], 0.7f);
}

}  // namespace

namespace {

// A running battle in which officers 90 and 91 command units on sides 0 and 1.
class ScriptedFieldBattle final : public IFieldBattle {
 public:
  // Installs itself as the running battle for as long as it lives and keeps the one it displaced,
  // so a test just declares it as a local.
  ScriptedFieldBattle() : previous_(SetFieldBattle(this)) {}
  ~ScriptedFieldBattle() { SetFieldBattle(previous_); }
  // A copy would put the earlier battle back when it was destroyed, while the original was still
  // meant to be in place.
  ScriptedFieldBattle(const ScriptedFieldBattle&) = delete;
  ScriptedFieldBattle& operator=(const ScriptedFieldBattle&) = delete;

  bool IsBattleRunning() override { return running; }
  // For an officer without a unit the output is left untouched, so a caller has to look at the
  // result before it reads the side.
  bool FindOfficerUnit(const CBushou* officer, FieldBattleOfficerUnit& out) override {
    const std::int32_t id = officer->GetIndex();
    if (id != 90 && id != 91) return false;
    out.side = id == 90 ? 0 : 1;
    return true;
  }
  bool ReleaseSpawnGroup(const CBushou* officer) override {
    released.push_back(officer->GetIndex());
    return true;
  }
  void SendOrder(const FieldBattleOrder& order) override { orders.push_back(order); }
  // The side is all that is kept; the other two operands are ignored.
  void SendSideOrder(std::int32_t side, std::int32_t, std::int32_t) override {
    sideOrders.push_back(side);
  }
  bool StartScriptedBattle(std::int32_t battle) override {
    started.push_back(battle);
    return true;
  }

  // Tests switch this off to end the battle while the double stays installed.
  bool running = true;
  std::vector<FieldBattleOrder> orders;
  std::vector<std::int32_t> sideOrders;
  std::vector<std::int32_t> released;
  std::vector<std::int32_t> started;

 private:
  // Held for restoring and not owned.
  IFieldBattle* previous_;
};

TEST_F(QuestWorldCommandsTest, BattleOrdersReachOnlyARunningBattleInsideAPass) {
  ScriptedFieldBattle battle;
  QuestPassState pass;
  // The battle is running, but the pass has not begun, and that alone is enough to drop the order.
  QuestBattleOrder11(World(), pass, 90);
  EXPECT_TRUE(battle.orders.empty());

  pass.inTriggerPass = true;
  QuestBattleOrder11(World(), pass, 90);
  // Officer 92 commands no unit in this battle, so no order goes out.
  QuestBattleOrder12(World(), pass, 92);
  // Cell coordinates are cut to one byte: 300 - 256 leaves 44, and -1 becomes 255.
  QuestBattleMoveTo(World(), pass, 91, 300, -1);
  // An attack uses the same order code as a move, 4, and differs by carrying a target. The next
  // call names a target without a unit and is dropped.
  QuestBattleAttackUnit(World(), pass, 90, 91);
  QuestBattleAttackUnit(World(), pass, 90, 92);
  QuestBattleOrder19(World(), pass, 91, 7);
  // With operand 0 this order is not sent; with 1 it goes out marked for the second controller.
  QuestBattleOrder15(World(), pass, 90, 0);
  QuestBattleOrder15(World(), pass, 90, 1);
  // The operand is not the side number itself: 0 reaches side 1, and 3 reaches side 0.
  QuestBattleSideOrder(World(), pass, 0);
  QuestBattleSideOrder(World(), pass, 3);
  // Officer 95 has no unit on the field, yet the release goes through, since it does not depend on
  // finding one.
  QuestReleaseSpawnGroup(World(), pass, 95);

  ASSERT_EQ(battle.orders.size(), 5u);
  EXPECT_EQ(battle.orders[0].code, 11);
  EXPECT_EQ(battle.orders[1].code, 4);
  EXPECT_EQ(battle.orders[1].cellX, 44);
  EXPECT_EQ(battle.orders[1].cellY, 255);
  EXPECT_EQ(battle.orders[2].code, 4);
  EXPECT_EQ(battle.orders[2].target, &world_.Bushou(91));
  EXPECT_EQ(battle.orders[3].code, 19);
  EXPECT_EQ(battle.orders[3].values[0], 7);
  EXPECT_EQ(battle.orders[4].code, 15);
  EXPECT_TRUE(battle.orders[4].secondController);
  EXPECT_EQ(battle.sideOrders, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(battle.released, std::vector<std::int32_t>{95});

  // The pass is still on, so it is the end of the battle that stops both kinds of order here.
  battle.running = false;
  QuestBattleOrder11(World(), pass, 90);
  QuestBattleSideOrder(World(), pass, 0);
  EXPECT_EQ(battle.orders.size(), 5u);
  EXPECT_EQ(battle.sideOrders.size(), 2u);
}

TEST_F(QuestWorldCommandsTest, AFieldBattleStartsOnlyWhenThePlayerAgrees) {
  ScriptedFieldBattle battle;
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.Clear();
  // The answers to this question are used up in the order given, so battle 3 is declined and
  // battle 4 accepted.
  ui.ScriptAnswer(17911, 0);
  ui.ScriptAnswer(17911, 1);
  QuestStartFieldBattle(World(), 3, 1500, 1);
  QuestStartFieldBattle(World(), 4, 1500, 1);
  EXPECT_EQ(battle.started, std::vector<std::int32_t>{4});
  EXPECT_TRUE(ui.cameraZooms.empty());
}

TEST_F(QuestWorldCommandsTest, AUnitLeavesOnlyWithItsCommanderAtTheBase) {
  baseA->SetJoushu(&world_.Bushou(90));
  baseA->SetSoldiers(3000);
  Serve(190, baseA);
  // Officer 191 was not placed at the base, so he cannot lead a unit out and none is formed.
  QuestSendUnitToBase(World(), 100, 200, 500, 191, 190, -1, 0, 1);
  EXPECT_TRUE(baseA->Units().empty());

  // Officer 192 is not at the base either, but a missing companion does not hold the unit back: it
  // leaves with 90 and 190, the commander listed first.
  QuestSendUnitToBase(World(), 100, 200, 500, 90, 190, 192, 1, 1);
  ASSERT_EQ(baseA->Units().size(), 1u);
  const CButai* unit = baseA->Units().front();
  EXPECT_EQ(unit->GetCommander(), &world_.Bushou(90));
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  EXPECT_EQ(officers, (std::vector<CBushou*>{&world_.Bushou(90), &world_.Bushou(190)}));
  EXPECT_NE(unit->GetOrderFlags() & CButai::kOrderCorpsPlan, 0);
}

TEST_F(QuestWorldCommandsTest, TwoCoalitionsFormAroundTheClans) {
  // The first coalition is of type 2 and led by clan 1, the second of type 3 and led by clan 2.
  // Each takes the other's leader as its target, and the name comes from type and target together.
  QuestFormCoalitions(World(), 2, 3, kPlayerHouse, kRivalHouse);
  const CRengou* first = GetRengou(0);
  const CRengou* second = GetRengou(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetLeader(), clanA);
  EXPECT_EQ(first->GetTarget(), clanB);
  EXPECT_EQ(second->GetLeader(), clanB);
  EXPECT_STREQ(first->GetName(), GetRengouTypeName(2, clanB));
  EXPECT_EQ(services_.GetCoalitionSwitchA(), 1);

  // Dissolving is passed on to the services, where the double records it. The test therefore
  // removes both coalitions itself at the end, so that none is left behind.
  QuestDissolveCoalitions(World());
  EXPECT_EQ(services_.calls, std::vector<std::string>{"end confrontation"});
  QuestSetCoalitionSwitchB(World(), 2);
  EXPECT_EQ(world_.GameState().QuestScriptValue, 2);
  DissolveRengou(0);
  DissolveRengou(1);
}

TEST_F(QuestWorldCommandsTest, ABasePassesToTheClansMainCorpsOnce) {
  CKyoten* border = MakeBase(102, corpsB);
  QuestTransferBase(World(), 102, kPlayerHouse, 0);
  EXPECT_EQ(border->GetGundan(), corpsA);
  // The base already belongs to the clan, so repeating the command changes nothing.
  QuestTransferBase(World(), 102, kPlayerHouse, 0);
  EXPECT_EQ(border->GetGundan(), corpsA);
}

TEST_F(QuestWorldCommandsTest, EnteringServiceDependsOnTheOfficersStatus) {
  CBushou* serving = Serve(193, baseB);
  CBushou* ronin = Ronin(194, baseB);
  // An officer who serves another clan is not drawn away. The masterless one joins and is moved
  // from the rival's base to that of his new lord.
  QuestEnterService(World(), 193, kPlayerHouse);
  EXPECT_EQ(serving->GetSeiryoku(), clanB);
  QuestEnterService(World(), 194, kPlayerHouse);
  EXPECT_EQ(ronin->GetSeiryoku(), clanA);
  EXPECT_EQ(ronin->GetLocationKyoten(), baseA);
  EXPECT_TRUE(ronin->IsGeneral());
}

}  // namespace

namespace {

TEST_F(QuestWorldCommandsTest, AnOfficerAtTheBaseFoundsAClanWithTheHouseCode) {
  // A base without owner stands in a corps without clan.
  CKyoten* free = world_.PlaceKyoten(300, nullptr);
  World().AddKyoten(free);
  Ronin(95, free);
  Ronin(96, baseB);
  // Officer 96 is masterless too, but he stands at another base, so no clan arises and the house
  // code 77 stays unused.
  QuestFoundClan(World(), 300, 96, 77);
  EXPECT_EQ(FindQuestClan(World(), 77), nullptr);

  QuestFoundClan(World(), 300, 95, 77);
  CSeiryoku* founded = FindQuestClan(World(), 77);
  ASSERT_NE(founded, nullptr);
  EXPECT_EQ(founded->GetDaimyou(), &world_.Bushou(95));
  EXPECT_EQ(free->GetSeiryoku(), founded);
}

TEST_F(QuestWorldCommandsTest, TheLordHandsOverTheHeadshipToAnOfficerOfHisClan) {
  CBushou* heir = Serve(195, baseA);
  CBushou* stranger = Serve(196, baseB);
  // Two refusals: 195 is not the lord and has nothing to hand over, and 196 serves the other clan
  // and cannot inherit.
  QuestHandOverHeadship(World(), 195, 90);
  QuestHandOverHeadship(World(), 90, 196);
  EXPECT_EQ(clanA->GetDaimyou(), &world_.Bushou(90));
  EXPECT_EQ(stranger->GetSeiryoku(), clanB);

  QuestHandOverHeadship(World(), 90, 195);
  EXPECT_EQ(clanA->GetDaimyou(), heir);
}

TEST_F(QuestWorldCommandsTest, ACastleLordIsAppointedOnlyWhereHeStands) {
  CBushou* officer = Serve(197, baseA2);
  CBushou* elsewhere = Serve(198, baseA);
  // Officer 198 serves the same clan but stands at base 100, so he is not appointed at 101.
  QuestAppointCastleLord(World(), 101, 198);
  EXPECT_NE(baseA2->GetJoushu(), elsewhere);
  QuestAppointCastleLord(World(), 101, 197);
  EXPECT_EQ(baseA2->GetJoushu(), officer);
}

TEST_F(QuestWorldCommandsTest, TakingOverHoldingsMovesTheBasesAndReleasesTheOfficers) {
  CBushou* retainer = Serve(199, baseB);
  CKyoten* second = MakeBase(202, corpsB);
  // Both bases pass to the winner's corps. The retainer does not come along: he leaves the old
  // clan without joining the new one.
  QuestTakeOverHoldings(World(), kRivalHouse, kPlayerHouse, 0);
  EXPECT_EQ(baseB->GetGundan(), corpsA);
  EXPECT_EQ(second->GetGundan(), corpsA);
  EXPECT_NE(retainer->GetSeiryoku(), clanB);
  EXPECT_NE(retainer->GetSeiryoku(), clanA);
}

}  // namespace

namespace {

// Script 2 exchanges territory between the clans of house codes 44 and 42.
TEST_F(QuestWorldCommandsTest, TheTerritoryExchangeLeavesEachClanABase) {
  clanA->SetHouseCode(44);
  clanB->SetHouseCode(42);
  CKuni* west = World().GetKuni(10);
  CKuni* east = World().GetKuni(18);
  // The provinces are given their bases by hand, because the exchange picks the bases by province:
  // 101 lies in province 10 and 200 in province 18.
  west->Bases().push_back(baseA2);
  east->Bases().push_back(baseB);
  CBushou* stationed = Serve(210, baseA2);

  QuestRunScenarioScript(World(), 2);

  EXPECT_EQ(baseA2->GetGundan(), corpsB);
  // Sent out before the hand-over: his corps had no other base, so he is masterless.
  EXPECT_NE(stationed->GetSeiryoku(), clanB);
  // Clan 42 holds two bases now, so its base in province 18 passes back.
  EXPECT_EQ(baseB->GetSeiryoku(), clanA);
  // The lists hold pointers to this test's bases, so they are emptied again.
  west->Bases().clear();
  east->Bases().clear();
}

// Scripts 1, 3, 4 and 5 give the clans of their house codes alternative names; other clans
// keep theirs, and script 6 does nothing.
TEST_F(QuestWorldCommandsTest, ScenarioScriptsGiveTheirClansTheAlternativeNames) {
  // The entries the cases expect are picked by script and house code: script 1 uses 2 and 3,
  // script 3 uses 4, script 4 uses 5 and script 5 uses 6.
  services_.alternativeNames = {"Alt0", "Alt1", "Alt2", "Alt3", "Alt4", "Alt5", "Alt6"};
  struct Case {
    std::int32_t script;
    std::int32_t houseA, houseB;
    const char* nameA;
    const char* nameB;
  };
  // The name follows the house code and not the clan's position: code 61 gets Alt3 as second clan
  // and again as first. A code counts in its own script alone, so 201 is renamed by script 4 but
  // not by script 5.
  const Case cases[] = {
      {1, 37, 61, "Alt2", "Alt3"}, {1, 61, 99, "Alt3", "B"},   {3, 975, 37, "Alt4", "B"},
      {4, 11, 201, "A", "Alt5"},   {5, 860, 201, "Alt6", "B"}, {6, 37, 61, "A", "B"},
  };
  for (const Case& c : cases) {
    clanA->SetHouseCode(c.houseA);
    clanB->SetHouseCode(c.houseB);
    // The previous case may have renamed a clan, so both names are set back before the script
    // runs.
    clanA->SetName("A");
    clanB->SetName("B");
    QuestRunScenarioScript(World(), c.script);
    EXPECT_STREQ(clanA->GetRawName(), c.nameA) << c.script << " " << c.houseA;
    EXPECT_STREQ(clanB->GetRawName(), c.nameB) << c.script << " " << c.houseB;
  }
}

TEST_F(QuestWorldCommandsTest, OtherScenarioScriptsNeedTheirNames) {
  clanB->SetHouseCode(975);
  // Kept as a copy, since a bare pointer would follow a change made in place and the comparison
  // would prove nothing.
  const std::string before = clanB->GetRawName();
  QuestRunScenarioScript(World(), 3);
  QuestRunScenarioScript(World(), 6);
  EXPECT_EQ(clanB->GetRawName(), before);
}

}  // namespace

namespace {

// Design 20 goes into castle part 3 at no cost; flag 7 asks for a graded design in part 2.
TEST_F(QuestWorldCommandsTest, ADesignIsInstalledWhenItsRequirementsHold) {
  // The design belongs to the world's own table, so it is reset before use and again at the end.
  CKaishuuDesign* design = World().GetKaishuuDesign(20);
  design->Reset();
  std::strcpy(design->name, "Keep");
  design->category = 3;
  design->flags = 1u << 7;
  // The base has no graded design in part 2, so the requirement fails and part 3 stays empty.
  QuestInstallDesign(World(), 100, 20);
  EXPECT_EQ(baseA->GetDesign(3), nullptr);

  design->flags = 0;
  QuestInstallDesign(World(), 100, 20);
  EXPECT_EQ(baseA->GetDesign(3), design);
  // Installing the same design again leaves it in place.
  QuestInstallDesign(World(), 100, 20);
  EXPECT_EQ(baseA->GetDesign(3), design);
  // The base lets go of the design before the record is wiped, so it does not point at an empty
  // one.
  baseA->SetDesign(3, nullptr);
  design->Reset();
}

}  // namespace

namespace {

TEST_F(QuestWorldCommandsTest, ABreakOffIsProposedOnlyBetweenBoundClans) {
  clanA->SetTeisenMonths(clanB, 4);
  // With 0 as the last operand the ceasefire keeps its 4 months; with 1 the break-off takes effect
  // at once and the term drops to 0.
  QuestProposeBreakOff(World(), kRivalHouse, kPlayerHouse, 0);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 4);

  QuestProposeBreakOff(World(), kRivalHouse, kPlayerHouse, 1);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 0);

  // Allied, the clans break off: the alliance ends both ways.
  clanA->SetDoumeiMonths(clanB, 6);
  clanB->SetDoumeiMonths(clanA, 6);
  QuestProposeBreakOff(World(), kRivalHouse, kPlayerHouse, 1);
  EXPECT_EQ(clanA->GetDoumeiMonths(clanB), 0);
  EXPECT_EQ(clanB->GetDoumeiMonths(clanA), 0);
}

TEST_F(QuestWorldCommandsTest, DemandsRequestsAndPlainProposalsReachTheRelationCode) {
  CSeiryoku* third = &world_.Seiryoku(3);
  // The third clan needs a lord and a house code before a command can find it; code 33 then
  // resolves to clan index 3.
  world_.MakeSeiryokuValid(third, &world_.Bushou(92));
  third->SetHouseCode(33);
  QuestDemandBase(World(), kRivalHouse, kPlayerHouse, 100, 12);
  // Base 600 does not lead to a demand, so the list holds one demand. The recorded strings carry
  // clan indices, not house codes: 22, 11 and 33 appear as 2, 1 and 3.
  QuestDemandBase(World(), kRivalHouse, kPlayerHouse, 600, 12);
  QuestRequestAgainst(World(), kRivalHouse, kPlayerHouse, 33, 4);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"demand 2 1 100 12", "request 2 1 3 4"}));
  // Command 1265: the player's clan offers its submission; quietly taken, the rival becomes
  // its suzerain.
  QuestProposeSubmission(World(), kPlayerHouse, kRivalHouse, 9);
  EXPECT_EQ(clanA->GetSuzerain(), clanB);
}

TEST_F(QuestWorldCommandsTest, TheScriptedAttitudeIsStoredWithItsOffset) {
  // The third operand is stored with 8000 added, so 100 becomes 8100. The other two are stored as
  // given.
  QuestSetAttitudeRecord(World(), kRivalHouse, 5, 100, -3);
  EXPECT_EQ(clanB->GetDiplomacyValue(), 5);
  EXPECT_EQ(clanB->GetDiplomacyShort1(), 8100);
  EXPECT_EQ(clanB->GetDiplomacyShort2(), -3);
  // 30000 + 8000 = 38000 does not fit a signed 16-bit field, so it is held at 32767 and does not
  // wrap to a negative value.
  QuestSetAttitudeRecord(World(), kRivalHouse, 5, 30000, 0);
  EXPECT_EQ(clanB->GetDiplomacyShort1(), 32767);
}

TEST_F(QuestWorldCommandsTest, ScriptedPactsAreRecordedOnlyBetweenComputerClans) {
  CSeiryoku* third = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(third, &world_.Bushou(92));
  third->SetHouseCode(33);
  // The player's clan is one of the pair, so nothing is recorded. The second call names two
  // computer clans and fills slot 7.
  QuestRecordClanPair(World(), kPlayerHouse, kRivalHouse);
  EXPECT_FALSE(HasClanPairSlot(clanA, clanB, 7));
  QuestRecordClanPair(World(), kRivalHouse, 33);
  EXPECT_TRUE(HasClanPairSlot(clanB, third, 7));
  // Takes the pact out again so that it does not outlast the test.
  ClearClanPairSlots(clanB, third, 7);
}

}  // namespace

namespace {

TEST_F(QuestWorldCommandsTest, AMinorEntersServiceAtTheLordsPlaceAndComesOfAge) {
  CBushou* minor = &world_.Bushou(220);
  minor->SetStatus(BushouStatus::Underage);
  World().AddBushou(minor);
  // A minor is not refused: he is placed with the lord and made a general, and the services are
  // asked to bring him of age.
  QuestEnterService(World(), 220, kPlayerHouse);
  EXPECT_TRUE(minor->IsGeneral());
  EXPECT_EQ(minor->GetLocationKyoten(), baseA);
  EXPECT_EQ(services_.calls, std::vector<std::string>{"come of age 220"});

  // The default coming of age: he joins the corps of his place and serves from today.
  class PlainServices final : public IQuestWorldServices {};
  // The class overrides nothing, so the call runs the interface's default behaviour, which the
  // recording double does not show.
  PlainServices plain;
  plain.ComeOfAge(minor);
  EXPECT_EQ(minor->GetGundan(), corpsA);
  EXPECT_EQ(minor->GetServiceStartDate().ToHours(), world_.GameState().GetCurrentDate().ToHours());
}

TEST_F(QuestWorldCommandsTest, AUnitLosesItsSoldiersWhenItsCommanderIsNamed) {
  baseA->SetJoushu(&world_.Bushou(90));
  baseA->SetSoldiers(3000);
  Serve(221, baseA);
  // Officer 221 travels in the unit and 90 commands it. The commands below name 221, which is
  // enough to find the unit.
  QuestSendUnitToBase(World(), 100, 200, 500, 90, 221, -1, 0, 1);
  ASSERT_EQ(baseA->Units().size(), 1u);
  CButai* unit = baseA->Units().front();
  // Makes sure there are soldiers to lose, or the final check for 0 would pass without the
  // command.
  ASSERT_GT(unit->GetSoldiers(), 0);
  QuestSetUnitFlag(World(), 221, 1);
  EXPECT_NE(unit->GetOrderFlags() & CButai::kOrderCorpsPlan, 0);
  QuestSetUnitFlag(World(), 221, 0);
  EXPECT_EQ(unit->GetOrderFlags() & CButai::kOrderCorpsPlan, 0);
  // With 0 as the last operand, naming 221 leaves the soldiers alone; with 1 the unit loses them
  // all.
  QuestDestroyUnitSoldiers(World(), 221, 0);
  EXPECT_GT(unit->GetSoldiers(), 0);
  QuestDestroyUnitSoldiers(World(), 221, 1);
  EXPECT_EQ(unit->GetSoldiers(), 0);
}

}  // namespace
