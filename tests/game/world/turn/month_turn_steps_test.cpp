// The month-start turn's own steps over a test world: the time limit, the map's season, the
// periodic province passes with the uprising months and the snow marks, the monthly passes
// over the bases, the stratagem pass, the territory snapshot, the betrayal records and the
// coalition counters.
#include "game/world/turn/month_turn_steps.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/chihou.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn_services.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

// Runs the turn against headless recorders that are reached through global getters. They outlive
// the test world, so they are cleared both before and after each test; a leftover call or message
// would upset the exact counts below.
class MonthTurnStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessMonthTurnServices().Clear();
    GetHeadlessPresentation().Clear();
    GetHeadlessSceneRequests().requests.clear();
    Today(1560, 4, 1);
  }
  void TearDown() override {
    GetHeadlessMonthTurnServices().Clear();
    GetHeadlessPresentation().Clear();
    GetHeadlessSceneRequests().requests.clear();
  }

  // Starts the game anew and makes the given day its start date too. Tests that depend on the
  // distance from the start use MoveTo for the later turns instead.
  void Today(std::int32_t year, std::int32_t month, std::int32_t day) {
    CGameDate today;
    today.Set(year, month, day, 0);
    CGameState& state = world_.StartGame(today);
    state.SetStartDate(today);
  }
  // Changes the current date alone, so the start date, the counters and the coalitions stand as
  // the last turn left them.
  void MoveTo(std::int32_t year, std::int32_t month, std::int32_t day) {
    CGameDate today;
    today.Set(year, month, day, 0);
    world_.GameState().CurrentDate.Assign(today);
  }
  // One whole month-start turn, frame by frame.
  void RunWholeTurn() {
    // The cap of 100 frames turns a step that never finishes into a failed assertion instead of a
    // hang. ASSERT_EQ leaves only this helper, so the calling test still goes on after a failure.
    MonthTurn turn;
    for (int frame = 0; frame < 100 && turn.step < MonthTurn::kStepCount; ++frame) turn.Run();
    ASSERT_EQ(turn.step, MonthTurn::kStepCount);
  }
  // A province with a name and the given bases, in the world's province list.
  CKuni* Province(std::int32_t id, std::vector<CKyoten*> bases) {
    CKuni* kuni = world_.World().GetKuni(id);
    for (CKyoten* base : bases) kuni->AddBase(base);
    world_.MakeKuniValid(kuni);
    return kuni;
  }
  CRecordingMonthTurnServices& Services() { return GetHeadlessMonthTurnServices(); }

  fixtures::TestWorld world_;
};

// Ends the field battle the time limit interrupts.
class BattleEndsRecorder final : public IKaisenEndHooks {
 public:
  // Installs itself for its own lifetime and hands the hooks back to the previous holder.
  // Recorders must therefore end in the reverse order of their making, and a copy, which would
  // restore the hooks a second time, is forbidden.
  BattleEndsRecorder() : previous_(SetKaisenEndHooks(this)) {}
  ~BattleEndsRecorder() { SetKaisenEndHooks(previous_); }
  BattleEndsRecorder(const BattleEndsRecorder&) = delete;
  BattleEndsRecorder& operator=(const BattleEndsRecorder&) = delete;
  void EndKaisen() override { ++ends; }
  std::int32_t ends = 0;

 private:
  IKaisenEndHooks* previous_;
};

TEST_F(MonthTurnStepsTest, TheYear1700EndsTheGameInStepZero) {
  struct Case {
    std::int32_t year;
    std::int32_t battleState;
    bool ends;
  };
  // A running field battle (state 4) ends with the empty notice; one in another state
  // stands and is not told.
  for (const Case c :
       {Case{1699, 4, false}, Case{1700, 0, true}, Case{1700, 4, true}, Case{1700, 2, true}}) {
    // Names the case in a failure: 1700 with state 4 reads 17004.
    SCOPED_TRACE(c.year * 10 + c.battleState);
    BattleEndsRecorder battle;
    CKaisenScene::Get().SetState(c.battleState);
    Today(c.year, 1, 1);
    // The exact sizes checked below hold for one case only, so every recorder starts empty here.
    Services().Clear();
    GetHeadlessPresentation().Clear();
    auto& scenes = GetHeadlessSceneRequests().requests;
    scenes.clear();
    // One Run is enough for both outcomes: in 1699 it passes through all the steps in a single
    // frame, while in 1700 it stops after step 0.
    MonthTurn turn;
    turn.Run();
    // The game-over scene (16) follows unless option 51 keeps the game going.
    const auto gameOvers = std::count_if(scenes.begin(), scenes.end(),
                                         [](const auto& request) { return request.type == 16; });
    EXPECT_EQ(gameOvers, c.ends ? 1 : 0) << c.year;
    scenes.clear();
    // The scene is shared by the whole process, so its state goes back to 0 before the next case.
    CKaisenScene::Get().SetState(0);
    // Of the four cases only 1700 with state 4 meets both conditions; 1699 with state 4 leaves the
    // battle running.
    const bool battleEnds = c.ends && c.battleState == 4;
    EXPECT_EQ(battle.ends, battleEnds ? 1 : 0);
    const auto& boxes = GetHeadlessPresentation().messageBoxes;
    ASSERT_EQ(boxes.size(), battleEnds ? 1u : 0u);
    if (battleEnds) {
      EXPECT_EQ(boxes[0].text, "");
      EXPECT_EQ(boxes[0].bushou, nullptr);
    }
    if (c.ends) {
      EXPECT_EQ(turn.step, 1);  // the frame ended after step 0
      ASSERT_EQ(Services().calls.size(), 1u);
      EXPECT_EQ(Services().calls[0], "stop sound effects");
      ASSERT_EQ(GetHeadlessPresentation().sounds.size(), 1u);
      EXPECT_EQ(GetHeadlessPresentation().sounds[0].id, 48);
      EXPECT_EQ(GetHeadlessPresentation().sounds[0].mode, 3);
      ASSERT_EQ(GetHeadlessPresentation().eventMessages.size(), 1u);
      EXPECT_EQ(GetHeadlessPresentation().eventMessages[0].picture, 14097);
      EXPECT_EQ(GetHeadlessPresentation().eventMessages[0].bushou, nullptr);
    } else {
      EXPECT_EQ(turn.step, MonthTurn::kStepCount);
      EXPECT_TRUE(GetHeadlessPresentation().eventMessages.empty());
    }
  }
}

TEST_F(MonthTurnStepsTest, TheSeasonChangeShowsOnlyWhenTheMapDiffers) {
  struct Case {
    std::int32_t month, mapSeason;
    std::int32_t shown;  // -1: none
  };
  // March calls for season 0, June for 1 and December for 3. June with the map at 0 shows 1, and
  // June with the map already at 1 shows nothing. July shows nothing either although the map is
  // still at 0, so a mismatch counts only in a month that changes the season.
  const Case cases[] = {{6, 0, 1}, {6, 1, -1}, {3, 3, 0}, {12, 2, 3}, {7, 0, -1}};
  for (const Case& c : cases) {
    Today(1560, c.month, 1);
    Services().Clear();
    // Set after Clear, so that nothing Clear resets can undo it.
    Services().mapSeason = c.mapSeason;
    RunWholeTurn();
    const std::int32_t expected = c.shown >= 0 ? 1 : 0;
    EXPECT_EQ(Services().Count("season change"), expected) << c.month;
    // The first count allows one change in all; this one also demands the right season number.
    if (c.shown >= 0) {
      EXPECT_EQ(Services().Count("season change " + std::to_string(c.shown)), 1) << c.month;
    }
  }
}

TEST_F(MonthTurnStepsTest, TheFirstOfMarchClearsTheWeather) {
  CChihou& region = *world_.World().GetChihou(4);
  // The second of March is the counter-example: the same month leaves the counts at 5 and 20, so
  // the clearing hangs on the day as well.
  for (const std::int32_t day : {1, 2}) {
    Today(1560, 3, day);
    region.SetRainCount(5);
    region.SetSnowCount(20);
    RunWholeTurn();
    EXPECT_EQ(region.GetRainCount(), day == 1 ? 0 : 5) << day;
    EXPECT_EQ(region.GetSnowCount(), day == 1 ? 0 : 20) << day;
  }
}

TEST_F(MonthTurnStepsTest, PeriodicPassesClearTheDisasterBitsOfTheirMonths) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  CKuni* kuni = Province(5, {base});
  world_.World().RelinkAllRecords();
  struct Case {
    std::int32_t month;
    bool kept[4];
  };
  // Bits 0 and 1 go in December, bit 2 in March, and bit 3 in all three months. A kept bit is one
  // that is still set after the turn.
  const Case cases[] = {
      {12, {false, false, true, false}},
      {3, {true, true, false, false}},
      {7, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    Today(1560, c.month, 1);
    // All four bits are set again for each month, so no case inherits what the one before it
    // cleared.
    for (std::int32_t bit = 0; bit < 4; ++bit) kuni->SetFlag(bit, true);
    RunWholeTurn();
    for (std::int32_t bit = 0; bit < 4; ++bit) {
      EXPECT_EQ(kuni->GetFlag(bit), c.kept[bit]) << c.month << " bit " << bit;
    }
  }
}

TEST_F(MonthTurnStepsTest, TheMonthlyPassShortensRunningUprisings) {
  CKyoten* running = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  CKyoten* over = world_.PlaceKyoten(101, &world_.Seiryoku(1));
  running->SetBusyState2(2);
  running->SetBusyCounter(3);
  over->SetBusyState2(2);
  // The high half of the byte holds the state, here 2, and the low half the months left, here 3.
  // The turns below lead from 0x23 through 0x22 and 0x21 to 0x00. The value 0x20 is never seen
  // after a turn, because the checks end an uprising in the same turn that brings its counter to
  // zero.
  ASSERT_EQ(running->GetBusyState(), 0x23);
  RunWholeTurn();
  EXPECT_EQ(running->GetBusyState(), 0x22);
  // An uprising whose months have run out ends in the monthly checks of the same turn.
  EXPECT_EQ(over->GetBusyState(), 0x00);
  Today(1560, 5, 1);
  RunWholeTurn();
  EXPECT_EQ(running->GetBusyState(), 0x21);
  // The date is still the first of May: the counter falls with each turn run, not with the
  // calendar.
  RunWholeTurn();
  EXPECT_EQ(running->GetBusyState(), 0x00);
}

TEST_F(MonthTurnStepsTest, MarchMarksTheBasesOfSnowedInProvincesAndTheirNeighbours) {
  CSeiryoku* clan = &world_.Seiryoku(1);
  CKyoten* snowed = world_.PlaceKyoten(100, clan);
  CKyoten* nextDoor = world_.PlaceKyoten(101, clan);
  CKyoten* farAway = world_.PlaceKyoten(102, clan);
  CKuni* a = Province(1, {snowed});
  CKuni* b = Province(2, {nextDoor});
  CKuni* c = Province(3, {farAway});
  world_.World().RelinkAllRecords();
  // The link runs only from the snowed-in province to its neighbour, so the mark has to reach the
  // second base through the first province's list. The third province has no link and must stay
  // unmarked.
  a->Neighbours().push_back(b);
  // Cleared beforehand, so that a pending refresh seen later can only come from the turn.
  for (CKyoten* base : {snowed, nextDoor, farAway}) base->SetRefreshPending(false);
  a->SetFlag(2, true);

  Today(1560, 3, 1);
  RunWholeTurn();
  EXPECT_TRUE(snowed->IsRefreshPending());
  EXPECT_TRUE(nextDoor->IsRefreshPending());
  EXPECT_FALSE(farAway->IsRefreshPending());
  // The same March turn also clears the snow bit. The marks have to be made from it first, or
  // neither base would be found.
  EXPECT_FALSE(a->GetFlag(2));
  static_cast<void>(c);
}

TEST_F(MonthTurnStepsTest, MonthlyBasePasses) {
  fixtures::ParamOverride params;
  // Raises the population limits far above the 10000 set below, so that a full base cannot be the
  // reason for missing growth.
  for (const ParamId id : {ParamId::JINKOU_H07_HONJOU_MAX_LV0, ParamId::JINKOU_H07_SHIJOU_MAX_LV0})
    params.Set(id, 300000);
  CSeiryoku* clan = &world_.Seiryoku(1);
  world_.MakeSeiryokuValid(clan);
  CKyoten* open = world_.PlaceKyoten(100, clan);
  CKyoten* blocked = world_.PlaceKyoten(101, clan);
  CKyoten* rising = world_.PlaceKyoten(102, clan);
  // Two different obstacles are tried: a flag on this base and a running uprising on the next.
  // Each has to stop the growth by itself.
  blocked->SetFlag(1, 1);
  rising->SetBusyState2(1);
  rising->SetBusyCounter(3);  // still running after this month's checks
  for (CKyoten* base : {open, blocked, rising}) {
    // Flag 27 is set on all three bases and has to be gone from all three, so its clearing does
    // not depend on whether a base may develop.
    base->SetFlag(27, 1);
    base->SetTamichuu(50);
    base->SetJinkou(10000);
  }

  RunWholeTurn();
  // Support and population grow only where the base is open to development.
  EXPECT_GT(open->GetTamichuu(), 50);
  EXPECT_GT(open->GetJinkou(), 10000);
  for (CKyoten* base : {blocked, rising}) {
    EXPECT_EQ(base->GetTamichuu(), 50) << base->GetIndex();
    EXPECT_EQ(base->GetJinkou(), 10000) << base->GetIndex();
  }
  for (CKyoten* base : {open, blocked, rising}) EXPECT_FALSE(base->TestFlag(27));
}

TEST_F(MonthTurnStepsTest, TheWorldRecordStepRunsTheStratagemMonthPass) {
  // Without a player corps the month's stratagem pass clears every disloyalty.
  CBushou& officer = world_.Bushou(40);
  officer.SetStatus(BushouStatus::General);
  officer.SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  world_.World().AddBushou(&officer);
  // From 30 to 0 in one turn shows a clearing and not a monthly decrease.
  officer.SetHanshin(30);
  RunWholeTurn();
  EXPECT_EQ(officer.hanshin, 0);
}

TEST_F(MonthTurnStepsTest, TheTerritorySnapshotComesInTheStartMonth) {
  // Counts the owner records in use, so a turn that takes no snapshot shows as an unchanged
  // number.
  const auto snapshots = [this]() {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < CGameState::kOwnerRecords; ++i) {
      if (world_.GameState().GetOwnerRecord(i).IsInUse()) ++n;
    }
    return n;
  };
  RunWholeTurn();
  EXPECT_EQ(snapshots(), 1);
  EXPECT_EQ(world_.GameState().GetOwnerRecord(0).value, -1);
  // MoveTo keeps April 1560 as the start. With Today, May would itself become the start month and
  // the turn would be expected to take a snapshot.
  MoveTo(1560, 5, 1);
  RunWholeTurn();
  EXPECT_EQ(snapshots(), 1);
  MoveTo(1561, 4, 1);
  RunWholeTurn();
  EXPECT_EQ(snapshots(), 2);
}

TEST_F(MonthTurnStepsTest, BetrayalRecordsExpireAfterTheirMonths) {
  // The dates below are worked out for a limit of 60 months, so another value stops the test here.
  ASSERT_EQ(GetParam(ParamId::GAIKOU_H07ZV_RENGOU_URAGIRIKEIKA), 60);
  Today(1565, 4, 1);
  struct Case {
    CGameDate date;
    std::int32_t state;
    bool cleared;
  };
  CGameDate sixty;
  sixty.Set(1560, 4, 1, 0);  // exactly 60 months
  CGameDate sixtyOne;
  sixtyOne.Set(1560, 3, 30, 0);  // 60 months and a day: 61 rounded up
  // The first record is exactly at the limit and stays, so only more than 60 months count as
  // expired. The other two are equally old, yet state 1 is cleared and state 2 is kept.
  const Case cases[] = {{sixty, 0, false}, {sixtyOne, 1, true}, {sixtyOne, 2, false}};
  for (const Case& c : cases) {
    CGameState& state = world_.GameState();
    CGameState::CoalitionRecord& record = state.GetCoalitionRecord(1);
    record.date = c.date;
    record.state = c.state;
    // Any member value other than kNoCoalitionMember would do; it lets a cleared marker be told
    // from an untouched one.
    record.markers[7] = 7;
    RunWholeTurn();
    EXPECT_EQ(record.markers[7] == CGameState::kNoCoalitionMember, c.cleared) << c.state;
    EXPECT_EQ(record.state, c.cleared ? -1 : c.state);
  }
}

TEST_F(MonthTurnStepsTest, CoalitionCountdownWarnsOnceAndThenEndsTheCoalitions) {
  std::vector<CSeiryoku*> clans;
  for (std::int32_t id = 0; id < 6; ++id) clans.push_back(&world_.Seiryoku(id));
  world_.SetSeiryokuInPlay(clans);
  Today(1560, 4, 1);
  // Coalition 0 is made against clan 4, with clans 1, 2 and 3 on its side; coalition 1 holds clan
  // 5. The indices given to JoinRengou rely on this order of creation.
  CreateAntiRengou(clans[1], clans[4], false);
  JoinRengou(0, clans[2], false);
  JoinRengou(0, clans[3], false);
  CreateProRengou(-1);
  JoinRengou(1, clans[5], false);
  ASSERT_TRUE(BothRengouValid());
  CGameState& state = world_.GameState();
  // The player's clan is a member of coalition 0 without leading it, which decides the message
  // expected below.
  state.SetPlayerGundan(world_.CorpsOf(clans[2]));
  // Two turns are enough for the whole course: 2 to 1 gives the warning, and the next turn ends
  // both coalitions and leaves -1.
  state.CoalitionRecruitCounter = 2;
  state.CoalitionFormationCounter = 3;

  // Two other members, one warning: without a reason to bring (the player does not lead),
  // the first member's lord tells of coalition 0 and the log holds it once.
  const auto warnings = [] {
    std::vector<std::int32_t> ids;
    // Message 16360 is collected although it is not expected, so that its appearance would fail
    // the comparison.
    for (const auto& m : GetHeadlessPresentation().messages)
      if (m.msgId == 16360 || m.msgId == 16361 || m.msgId == 18563) ids.push_back(m.msgId);
    return ids;
  };
  RunWholeTurn();
  EXPECT_EQ(state.CoalitionRecruitCounter, 1);
  EXPECT_EQ(state.CoalitionFormationCounter, 2);
  EXPECT_EQ(warnings(), (std::vector<std::int32_t>{16361, 18563}));
  EXPECT_TRUE(BothRengouValid());

  GetHeadlessPresentation().Clear();
  MoveTo(1560, 5, 1);
  RunWholeTurn();
  // The warning belongs to the turn that reaches 1; the turn that ends the coalitions does not
  // repeat it.
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(GetRengou(0), nullptr);
  EXPECT_EQ(GetRengou(1), nullptr);
  EXPECT_EQ(state.CoalitionRecruitCounter, -1);
  // The formation counter stood at 2 and does not go on to 1: the end of the coalitions starts it
  // again at the full interval.
  EXPECT_EQ(state.CoalitionFormationCounter,
            GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COUNTER_INTERVAL));

  // A counter of -1 stays; the cool-down keeps counting down.
  MoveTo(1560, 6, 1);
  RunWholeTurn();
  EXPECT_EQ(state.CoalitionRecruitCounter, -1);
}

TEST_F(MonthTurnStepsTest, WithoutAPlayerClanTheWarningTurnOnlyCounts) {
  CGameState& state = world_.GameState();
  state.CoalitionRecruitCounter = 2;
  RunWholeTurn();
  // This is the same fall from 2 to 1 that brings the warning in the test above, but here no
  // player corps has been set.
  EXPECT_EQ(state.CoalitionRecruitCounter, 1);
  EXPECT_EQ(Services().Count("warn"), 0);
}

// The game state and the turn's saved part in one buffer, or read back from it.
std::vector<std::uint8_t> SaveMonthTurnWorldBytes(CGameState& state, MonthTurn* turn) {
  // Four mebibytes of working room. The buffer is cut to the archive's position at the end, so
  // that comparisons cover only the bytes written.
  std::vector<std::uint8_t> data(4 << 20);
  CArchive archive(static_cast<std::int32_t>(GameStateVersion::Current));
  archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()), CArchive::kModeSave,
                          false);
  EXPECT_TRUE(state.Serialize(archive));
  // A null turn leaves the game state alone in the buffer. Where a turn is given it comes second,
  // and loading has to read the two in the same order.
  if (turn != nullptr) {
    EXPECT_TRUE(turn->Serialize(archive));
  }
  data.resize(static_cast<std::size_t>(archive.GetPosition()));
  return data;
}

// The bytes are taken by value because the archive wants a writable buffer; the caller's copy
// stays as it was for the next load.
void LoadMonthTurnWorldBytes(CGameState& state, MonthTurn& turn, std::vector<std::uint8_t> data) {
  CArchive archive(static_cast<std::int32_t>(GameStateVersion::Current));
  archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()), CArchive::kModeLoad,
                          false);
  ASSERT_TRUE(state.Serialize(archive));
  ASSERT_TRUE(turn.Serialize(archive));
}

TEST_F(MonthTurnStepsTest, TwoRunsFromOneSavedTurnEndAlike) {
  CSeiryoku* clan = &world_.Seiryoku(1);
  CKyoten* base = world_.PlaceKyoten(100, clan);
  CKuni* kuni = Province(4, {base});
  world_.World().RelinkAllRecords();
  Today(1560, 12, 1);
  CGameState& state = world_.GameState();
  // The key is fixed before saving, so it is part of the bytes that both runs start from.
  state.SetGameRandomKey(4242);
  state.CoalitionRecruitCounter = 5;
  std::vector<std::uint8_t> saved;
  {
    // Saved before its first Run, so each load puts the turn back at its beginning.
    MonthTurn turn;
    saved = SaveMonthTurnWorldBytes(state, &turn);
  }
  const auto runOnce = [&]() {
    // The base and the province are not part of the saved bytes, so each run sets them by hand;
    // otherwise the second would start from what the first left.
    base->SetBusyState2(1);
    base->SetBusyCounter(2);
    for (std::int32_t bit = 0; bit < 4; ++bit) kuni->SetFlag(bit, true);
    MonthTurn turn;
    LoadMonthTurnWorldBytes(state, turn, saved);
    for (int frame = 0; frame < 100 && turn.step < MonthTurn::kStepCount; ++frame) turn.Run();
    std::vector<std::uint8_t> after = SaveMonthTurnWorldBytes(state, &turn);
    // For the same reason their results are added to the bytes, which brings them into the
    // comparison of the two runs.
    after.push_back(base->GetBusyState());
    for (std::int32_t bit = 0; bit < 4; ++bit) after.push_back(kuni->GetFlag(bit) ? 1 : 0);
    return after;
  };
  const std::vector<std::uint8_t> first = runOnce();
  const std::vector<std::uint8_t> second = runOnce();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, saved);
  // Two runs and still only one month less: each load brings the 5 back, so the result is 4 and
  // not 3.
  EXPECT_EQ(state.CoalitionRecruitCounter, 4);
  // State 1 with two months left is 0x12, and one turn makes it 0x11.
  EXPECT_EQ(base->GetBusyState(), 0x11);
}

}  // namespace
