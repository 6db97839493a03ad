// The step driver of the real-time month: FrameMin, the step schedule, the hour-pass rows
// and the deferred refreshes between steps, with recording callees over a small world.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/month/main_game_hour_passes.h"
#include "game/month/main_game_step.h"
#include "game/scenes/load_pending.h"
#include "tests/game/app/main_game_test_doubles.h"

namespace {

using main_game_test::RecordingCallees;
using Outcome = CMainGameStepper::Outcome;

// Speeds outside 0 to 3 count as the nearest end: 9 gives the frames of speed 3 and -1 those of
// speed 0. A field battle has its own, much slower row, so speed 3 goes from 1 frame per step to
// 50.
TEST(FrameMinTable, SpeedAndFieldBattleGiveTheFramesPerStep) {
  struct Case {
    int32_t speed;
    bool battle;
    int32_t frames;
  };
  const Case cases[] = {{0, false, 12}, {1, false, 8},   {2, false, 4},  {3, false, 1},
                        {9, false, 1},  {-1, false, 12}, {0, true, 400}, {1, true, 300},
                        {2, true, 200}, {3, true, 50},   {9, true, 50},  {-1, true, 400}};
  for (const Case& c : cases)
    EXPECT_EQ(FrameMinFor(c.speed, c.battle), c.frames) << c.speed << " " << c.battle;
}

class MainGameStepTest : public ::testing::Test {
 protected:
  // FrameMin and the load flag are global and outlive a test, so both are set before and after
  // each one. FrameMin 1 makes a step due on the very first frame.
  void SetUp() override {
    SetParam(ParamId::FrameMin, 1);
    SetLoadPending(false);
  }
  void TearDown() override {
    SetParam(ParamId::FrameMin, 1);
    SetLoadPending(false);
  }
  // Frames until the month ends (at most limit); the number of frames.
  int32_t RunMonth(int32_t limit = 100000) {
    // Each frame is passed as unblocked. The returned number counts the frame that ended the
    // month, so with one step per frame it equals the number of steps; -1 means the limit ran out
    // first.
    for (int32_t frame = 1; frame <= limit; ++frame)
      if (stepper.Frame(callees, false) == Outcome::MonthOver) return frame;
    return -1;
  }
  // The step log from the entry of the step at index (counted by "think") to its clock.
  std::vector<std::string> StepLog(int32_t step) {
    std::vector<std::string> out;
    // Starts at -1 so that the first "think" makes it step 0 and whatever was logged before it
    // belongs to no step.
    int32_t seen = -1;
    for (const std::string& line : callees.steps) {
      if (line == "think") ++seen;
      if (seen == step && line != "unsuspend") out.push_back(line);
      // Stops after the clock, because entries of later frames still carry this step's number
      // until the next "think". A step that was never reached gives an empty log.
      if (seen == step && line == "clock") break;
    }
    return out;
  }

  fixtures::TestWorld world;
  RecordingCallees callees;
  CMainGameStepper stepper;
};

TEST_F(MainGameStepTest, AStoredFrameMinBelowOneCountsAsOneAndEveryFrameRewritesIt) {
  // The stored 0 counts as 1, so this frame steps at once; the same frame then stores 12, the
  // value for speed 0 without a battle.
  SetParam(ParamId::FrameMin, 0);
  callees.speed = 0;
  EXPECT_EQ(stepper.Frame(callees, false), Outcome::Stepped);
  EXPECT_EQ(GetParam(ParamId::FrameMin), 12);
  callees.kaisenRunning = true;
  callees.speed = 1;
  // The battle is taken in on the next frame: that frame does not step, yet it stores 300, the
  // battle's value for speed 1.
  EXPECT_EQ(stepper.Frame(callees, false), Outcome::Idle);
  EXPECT_EQ(GetParam(ParamId::FrameMin), 300);
  EXPECT_EQ(ReadFrameMin(), 300);
}

TEST_F(MainGameStepTest, ABattleThatHoldsTimeStillTakesNoClockStep) {
  callees.kaisenRunning = true;
  callees.kaisenTimeAllowed = false;
  // Holding time is not the same as stopping it: the frames take no step but still refresh ten
  // marked objects each, even with none marked here.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(stepper.Frame(callees, false), Outcome::Idle);
  EXPECT_EQ(callees.clockSteps, 0);
  EXPECT_EQ(callees.CountSteps("think"), 0);
  EXPECT_EQ(callees.CountSteps("refresh 10"), 120);
  // The battle still takes in its engagement's arrivals on every frame.
  EXPECT_EQ(callees.engagementTicks, 120);
  // Once the battle lets time go on, the steps come at the battle's pace.
  callees.kaisenTimeAllowed = true;
  callees.speed = 3;
  // Speed 3 in a battle means 50 frames per step, so 100 frames hold 2 steps.
  for (int i = 0; i < 100; ++i) stepper.Frame(callees, false);
  EXPECT_EQ(callees.clockSteps, 2);
}

TEST_F(MainGameStepTest, AtFrameMinFourEveryFourthFrameStepsAndTheOthersRefreshTen) {
  SetParam(ParamId::FrameMin, 4);
  callees.speed = 2;
  // Forty marked objects do not postpone the step due on the first frame, while the 60 of the
  // backlog test below do.
  callees.marked = 40;
  std::vector<Outcome> outcomes;
  for (int i = 0; i < 8; ++i) outcomes.push_back(stepper.Frame(callees, false));
  EXPECT_EQ(outcomes,
            (std::vector<Outcome>{Outcome::Stepped, Outcome::Idle, Outcome::Idle, Outcome::Idle,
                                  Outcome::Stepped, Outcome::Idle, Outcome::Idle, Outcome::Idle}));
  // Eight frames hold two steps, on the first and the fifth; only the six frames between them use
  // the limit of ten.
  EXPECT_EQ(callees.CountSteps("refresh 10"), 6);
  EXPECT_EQ(callees.clockSteps, 2);
}

TEST_F(MainGameStepTest, AMonthAtFrameMinOneTakesThreeHundredSixtySteps) {
  // The double's default speed of 3 keeps FrameMin at 1, so each frame is a step: 30 days of 12
  // two-hour steps make 360.
  EXPECT_EQ(RunMonth(), 360);
  EXPECT_EQ(callees.clockSteps, 360);
  EXPECT_EQ(callees.CountSteps("think"), 360);
  EXPECT_EQ(callees.CountSteps("month over"), 0);  // the scene tells the screen, not the driver
  EXPECT_EQ(callees.date.month, 5);
  EXPECT_EQ(callees.date.day, 1);
  // No step after the month's end: the scene stops driving.
  EXPECT_EQ(callees.CountPasses("UpdateWeather"), 6);
  EXPECT_EQ(callees.CountPasses("UpdateButaiDailyTraits"), 30);
  EXPECT_EQ(callees.CountPasses("UpdateDailySupplyAndSiege"), 30);
  EXPECT_EQ(callees.CountPasses("RunDiplomaticEvents"), 1);
  EXPECT_EQ(callees.CountPasses("FormRengou"), 1);
  EXPECT_EQ(callees.CountPasses("MikkokuPass"), 1);
  EXPECT_EQ(callees.CountPasses("ResetMitsudanNeglect"), 1);
  // The shown corps' slot is the day mod 10 (0..8): none on days 9, 19 and 29.
  EXPECT_EQ(callees.CountPasses("ShownCorpsPass"), 27);
  // The whole text is compared, so this checks the slot as well: day 20 mod 10 is 0.
  EXPECT_EQ(std::count(callees.passes.begin(), callees.passes.end(), "d20 ShownCorpsPass 0"), 1);
}

TEST_F(MainGameStepTest, EachStepRunsItsWorkInOrderWithTheHoursRowsBeforeTheClock) {
  // The refresh limit of a step grows with what its thinking marked: 15 + 7 gives "refresh 22"
  // here, and 15 once nothing new is marked.
  callees.markedByThink = 7;
  callees.marked = 3;
  stepper.Frame(callees, false);
  callees.markedByThink = 0;
  // The step log names a row once, however many clans the row then visits; those visits go to the
  // pass log.
  EXPECT_EQ(StepLog(0),
            (std::vector<std::string>{"think", "refresh 22", "butai", "registry", "tribes", "corps",
                                      "row UpdateLoyaltyStages", "row ClampAllTribes",
                                      "row MonthlyClanUpdate", "clock"}));
  stepper.Frame(callees, false);  // day 1, hour 2
  EXPECT_EQ(StepLog(1), (std::vector<std::string>{
                            "think", "refresh 15", "butai", "registry", "tribes", "corps",
                            "row UpdateButaiDailyTraits", "row UpdateDailySupplyAndSiege",
                            "row CheckSurrenderAll", "row RunKyotenSoldierStep", "clock"}));
  // Day 10 hour 0: loyalty stages, then the weather.
  callees.date.Set(1560, 4, 10, 0);
  // The date was moved by hand, which shows that the rows are picked by the current date and not
  // by counting steps. The step is still the third "think", hence index 2.
  stepper.Frame(callees, false);
  EXPECT_EQ(StepLog(2),
            (std::vector<std::string>{"think", "refresh 15", "butai", "registry", "tribes", "corps",
                                      "row UpdateLoyaltyStages", "row UpdateWeather", "clock"}));
}

TEST_F(MainGameStepTest, MonthlyClanUpdateRunsOnceForEveryClanOfTheListOnDayOneOnly) {
  // The ids have gaps on purpose: the pass must follow the list's entries and their order, not
  // count ids upward.
  world.SetSeiryokuInPlay({&world.Seiryoku(0), &world.Seiryoku(4), &world.Seiryoku(7)});
  RunMonth();
  std::vector<std::string> updates;
  for (const std::string& line : callees.passes)
    if (line.find("MonthlyClanUpdate") != std::string::npos) updates.push_back(line);
  EXPECT_EQ(updates, (std::vector<std::string>{"d1 MonthlyClanUpdate 0", "d1 MonthlyClanUpdate 4",
                                               "d1 MonthlyClanUpdate 7"}));
}

TEST_F(MainGameStepTest, AlliedSuppliesComeOnDaysFiveToTwentyFiveBeforeTheGifts) {
  world.SetSeiryokuInPlay({&world.Seiryoku(0), &world.Seiryoku(1)});
  RunMonth();
  std::vector<int32_t> days;
  for (size_t i = 0; i < callees.passes.size(); ++i) {
    const std::string& line = callees.passes[i];
    if (line.find("GrantAlliedSupplies") == std::string::npos) continue;
    // For "d5 GrantAlliedSupplies" the text after the "d" starts with the number and stoi stops at
    // the space, giving 5.
    days.push_back(std::stoi(line.substr(1)));
    ASSERT_LT(i + 1, callees.passes.size());
    // Keeps the day prefix, so the entry right after "d5 GrantAlliedSupplies" must be "d5
    // DeliverGift 0": same day, first clan of the list.
    EXPECT_EQ(callees.passes[i + 1], line.substr(0, line.find(' ')) + " DeliverGift 0");
  }
  std::vector<int32_t> expected;
  for (int32_t day = 5; day <= 25; ++day) expected.push_back(day);
  EXPECT_EQ(days, expected);
  // Gifts and negotiations have no day range: 30 days times 2 clans give 60, while the supplies
  // come on 21 days only.
  EXPECT_EQ(callees.CountPasses("DeliverGift"), 60);
  EXPECT_EQ(callees.CountPasses("ProcessNegotiations"), 60);
}

TEST_F(MainGameStepTest, TheMonthsLastStepMovesTheUnitsAgainOnlyForAConfirmingPlayer) {
  struct Case {
    bool watch;
    bool player;
    int32_t confirmation;
    int32_t unitSteps;
  };
  // Only the first case meets all three conditions, no watch mode, a player clan and a
  // confirmation of 1; each other case breaks exactly one of them.
  const Case cases[] = {
      {false, true, 1, 2}, {true, true, 1, 1}, {false, false, 1, 1}, {false, true, 0, 1}};
  for (const Case& c : cases) {
    RecordingCallees last;
    // The last two-hour step of the month: 22 + 2 ends day 30, so the clock reports a new month
    // and the frame returns MonthOver.
    last.date.Set(1560, 4, 30, 22);
    last.watchMode = c.watch;
    last.playerClan = c.player;
    last.confirmation = c.confirmation;
    CMainGameStepper driver;
    EXPECT_EQ(driver.Frame(last, false), Outcome::MonthOver);
    EXPECT_EQ(last.CountSteps("butai"), c.unitSteps) << c.watch << c.player << c.confirmation;
    if (c.unitSteps == 2) {
      const auto& s = last.steps;
      // The second move of the units comes after the confirmation and before the clock, so it
      // still belongs to the old month.
      EXPECT_EQ(std::vector<std::string>(s.end() - 3, s.end()),
                (std::vector<std::string>{"confirm", "butai", "clock"}));
    }
  }
}

TEST_F(MainGameStepTest, DayThirtyLowersRestAndLordCorpsRiskAndThePlayersActiveCorpsCounters) {
  CSeiryoku& player = world.Seiryoku(0);
  CSeiryoku& other = world.Seiryoku(1);
  world.SetSeiryokuInPlay({&player, &other});
  CGundan* playerLord = world.CorpsOf(&player);
  CGundan* otherLord = world.CorpsOf(&other);
  player.AddGundan(playerLord, false);
  other.AddGundan(otherLord, false);
  ASSERT_EQ(player.GetGundan(0), playerLord);
  CGameState& state = world.StartGame(CGameDate().Set(1560, 4, 30, 0));
  // Both corps are active with a countdown of 2; being the player's corps is what lets only this
  // one's countdown fall to 1.
  state.SetPlayerGundan(playerLord);
  player.SetRestCounter(3);
  other.SetRestCounter(0);
  playerLord->SetActive(true);
  playerLord->SetCountdown(0, 2);
  otherLord->SetActive(true);
  otherLord->SetCountdown(0, 2);
  const int32_t riskMost = GetParam(ParamId::ALGO_H07ZV_KOURYAKU_RISKCOUNTER_MAX);
  // The parameter is raised only while the two counters are set up and put back before the step,
  // so the step itself runs under the usual value.
  SetParam(ParamId::ALGO_H07ZV_KOURYAKU_RISKCOUNTER_MAX, 10);
  playerLord->AddRiskCounter(2);
  otherLord->AddRiskCounter(1);
  SetParam(ParamId::ALGO_H07ZV_KOURYAKU_RISKCOUNTER_MAX, riskMost);
  // Makes the double's corps step call RunGundanPasses on the world instead of only logging
  // "corps".
  callees.realCorpsPasses = true;
  // The driver asks the double for the date, so the double's own clock has to be set as well as
  // the world's.
  callees.date.Set(1560, 4, 30, 0);
  stepper.Frame(callees, false);
  EXPECT_EQ(player.GetRestCounter(), 2);
  // A counter already at 0 stays there instead of going negative.
  EXPECT_EQ(other.GetRestCounter(), 0);
  EXPECT_EQ(playerLord->GetRiskCounter(), 1);
  EXPECT_EQ(otherLord->GetRiskCounter(), 0);
  EXPECT_EQ(playerLord->GetCountdown(0), 1);
  EXPECT_EQ(otherLord->GetCountdown(0), 2);
  // Not on another day.
  callees.date.Set(1560, 4, 29, 0);
  stepper.Frame(callees, false);
  EXPECT_EQ(player.GetRestCounter(), 2);
}

TEST_F(MainGameStepTest, ABacklogAtADueStepIsWorkedDownFirstAndTheStepFollowsNextFrame) {
  SetParam(ParamId::FrameMin, 4);
  callees.speed = 2;
  callees.marked = 60;
  // The step is due, but 60 marked objects are too many: this frame only refreshes 35 of them,
  // leaving 25, and the clock stands still.
  EXPECT_EQ(stepper.Frame(callees, false), Outcome::Idle);
  EXPECT_EQ(callees.CountSteps("refresh 35"), 1);
  EXPECT_EQ(callees.clockSteps, 0);
  EXPECT_TRUE(stepper.IsStepPostponed());
  // The postponed step does not wait another four frames; it runs on the very next one and
  // refreshes 15 more.
  EXPECT_EQ(stepper.Frame(callees, false), Outcome::Stepped);
  EXPECT_EQ(callees.clockSteps, 1);
  EXPECT_EQ(callees.marked, 10);  // 25 - 15
}

TEST_F(MainGameStepTest, BlockedFramesRefreshTenAndStoppedTimeRunsNothing) {
  callees.marked = 100;
  EXPECT_EQ(stepper.Frame(callees, true), Outcome::Idle);
  // A blocked frame still works on the marked objects, 100 down to 90, but neither thinks nor
  // moves the clock.
  EXPECT_EQ(callees.steps, (std::vector<std::string>{"unsuspend", "refresh 10"}));
  callees.steps.clear();
  callees.timeRunning = false;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stepper.Frame(callees, false), Outcome::Idle);
  // With time stopped even the refresh is left out, which is why the count below stays at 90.
  EXPECT_EQ(callees.steps, std::vector<std::string>(5, "unsuspend"));
  EXPECT_EQ(callees.marked, 90);
}

TEST_F(MainGameStepTest, EveryUnblockedFrameOfRunningTimeHandsTheEngagementToTheBattle) {
  SetParam(ParamId::FrameMin, 4);
  callees.speed = 2;
  // Between steps as on them.
  for (int i = 0; i < 6; ++i) stepper.Frame(callees, false);
  EXPECT_EQ(callees.engagementTicks, 6);
  // Neither this blocked frame nor the stopped one after it may tick the engagement, so the count
  // stays at 6.
  stepper.Frame(callees, true);  // a modal window is open
  callees.timeRunning = false;
  stepper.Frame(callees, false);
  EXPECT_EQ(callees.engagementTicks, 6);
}

TEST_F(MainGameStepTest, TheRefreshSuspensionIsClearedFirstOnEveryFrame) {
  SetParam(ParamId::FrameMin, 4);
  callees.speed = 2;
  for (int i = 0; i < 12; ++i) {
    callees.refreshSuspended = true;
    const size_t before = callees.steps.size();
    // Every third frame is blocked, so the rule is checked on blocked and unblocked frames alike.
    stepper.Frame(callees, i % 3 == 0);
    ASSERT_GT(callees.steps.size(), before);
    EXPECT_EQ(callees.steps[before], "unsuspend");
    EXPECT_FALSE(callees.refreshSuspended);
  }
}

TEST_F(MainGameStepTest, WhileALoadIsPendingFromAnotherThreadNoDateMoves) {
  std::thread loader([] { SetLoadPending(true); });
  // Joining first makes sure the flag is set before the first frame, so the test does not depend
  // on thread timing.
  loader.join();
  const CGameDate start = callees.date;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(stepper.Frame(callees, false), Outcome::Idle);
  EXPECT_EQ(callees.clockSteps, 0);
  EXPECT_EQ(callees.date.ToHours(), start.ToHours());
  // The loader clears it while frames keep running.
  std::atomic<bool> cleared{false};
  // The flag is cleared before the atomic is set, so once the loop sees it, the load is surely no
  // longer pending and the next frame may step.
  std::thread finisher([&] {
    SetLoadPending(false);
    cleared = true;
  });
  while (!cleared) stepper.Frame(callees, false);
  finisher.join();
  EXPECT_EQ(stepper.Frame(callees, false), Outcome::Stepped);
}

// A gift pass that ends a clan's game mid-walk: the clan leaves the world's clan list.
class ClanRemovingCallees final : public RecordingCallees {
 public:
  ClanRemovingCallees(CWorld& world, CSeiryoku* victim) : world_(world), victim_(victim) {}
  void DeliverGift(CSeiryoku* clan) override {
    RecordingCallees::DeliverGift(clan);
    // The exchange empties the pointer, so the clan is removed once, during the first gift of the
    // walk, after that gift is logged.
    if (victim_ != nullptr) world_.RemoveSeiryoku(std::exchange(victim_, nullptr));
  }

 private:
  CWorld& world_;
  CSeiryoku* victim_;
};

TEST_F(MainGameStepTest, ThePerClanPassesWalkACopyOfTheClanList) {
  world.SetSeiryokuInPlay({&world.Seiryoku(0), &world.Seiryoku(4), &world.Seiryoku(7)});
  ClanRemovingCallees removing(world.World(), &world.Seiryoku(4));
  removing.date = CGameDate().Set(1560, 1, 3, 18);
  // Runs the row directly, without the driver or a check of its day and hour; the date serves only
  // the call and the log's "d3".
  for (const HourPassRow& row : GetHourPassRows())
    if (std::string(row.name) == "DeliverGift") row.run(removing, removing.date);
  // Clan 4 leaves the list during clan 0's gift but is still visited, and clan 7 is not skipped. A
  // walk over the live list would have its iterators disturbed by the removal.
  EXPECT_EQ(removing.passes,
            (std::vector<std::string>{"d3 DeliverGift 0", "d3 DeliverGift 4", "d3 DeliverGift 7"}));
  EXPECT_EQ(world.World().GetSeiryokuList().size(), 2u);
}

TEST(HourPassRows, DaySetsHoldTheirDays) {
  // Only Matches is asked, so the rows need no run function. Both the day and the hour must fit:
  // day 20 matches at hour 10, not at hour 12.
  EXPECT_TRUE(HourPassRow({OnDays({10, 20, 30}), 10, "x", nullptr})
                  .Matches(CGameDate().Set(1560, 1, 20, 10)));
  EXPECT_FALSE(HourPassRow({OnDays({10, 20, 30}), 10, "x", nullptr})
                   .Matches(CGameDate().Set(1560, 1, 20, 12)));
  EXPECT_FALSE(
      HourPassRow({DayRange(5, 25), 18, "x", nullptr}).Matches(CGameDate().Set(1560, 1, 26, 18)));
  EXPECT_TRUE(HourPassRow({kEveryDay, 18, "x", nullptr}).Matches(CGameDate().Set(1560, 1, 30, 18)));
  EXPECT_TRUE(HourPassRow({kEveryDay, 18, "x", nullptr}).Matches(CGameDate().Set(1560, 1, 1, 18)));
}

}  // namespace
