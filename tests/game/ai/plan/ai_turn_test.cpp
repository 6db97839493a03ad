// The strategy turn: the sequencer's order, hold, idle and dropped requests, its list taken
// at the request (a corps that dies or changes clan mid-turn), the player's corps' order
// through a rebuild of the world's lists, the run kinds it passes, the phase-0 preparation
// of development flags, the month phases' requests; and the gates of the 24 steps over run
// kind x corps kind x the delegation flags, through a recording table.
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/ai_turn_sequencer.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One call the sequencer made to its runner. The defaulted comparison lets a test match a whole
// run against a list of expected calls; corps compare by pointer, so two records are equal only
// for the same corps object.
struct TurnCall {
  CGundan* corps;
  std::int32_t phase;
  std::int32_t a;
  std::int32_t b;
  bool operator==(const TurnCall&) const = default;
};

// What the recording runner saw, and what it does on each call.
std::vector<TurnCall> gTurnCalls;
// Runs inside the recorded call, so a test can change the world between two phases of a turn.
// Empty means record only.
std::function<void(const TurnCall&)> gTurnAction;

// The call is stored before the action runs, and the action receives a reference into gTurnCalls:
// an action that adds to or clears that vector would leave its own argument dangling.
void RecordTurn(CGundan* corps, std::int32_t phase, std::int32_t a, std::int32_t b) {
  gTurnCalls.push_back({corps, phase, a, b});
  if (gTurnAction) gTurnAction(gTurnCalls.back());
}

// Clan 1 (corps 10 at slot 0, corps 11 at slot 1) and clan 2 (corps 20) of the rules world;
// clan 3 (corps 30) joins for the player's side.
class AiTurnSequencerTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  AiTurnSequencerTest() {
    clanC = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clanC, &world_.Bushou(93));
    corpsC = MakeCorps(30, clanC);
    baseC = MakeBase(300, corpsC);
    Serve(93, baseC);
    // The placing helper's own corps of each clan stand in no slot: they leave the world.
    for (CSeiryoku* clan : {clanA, clanB, clanC}) world_.CorpsOf(clan)->SetSeiryoku(nullptr);
    world_.SetSeiryokuInPlay({clanA, clanB, clanC});
    // Both globals outlive a test, so each fixture starts by emptying them.
    gTurnCalls.clear();
    gTurnAction = nullptr;
  }
  // The action may capture a test's locals by reference; it must not survive the test.
  ~AiTurnSequencerTest() override { gTurnAction = nullptr; }

  // Steps the sequencer n times.
  void Step(std::int32_t n, bool modalOpen = false) {
    for (std::int32_t i = 0; i < n; ++i) sequencer_.AiTurnSequencerStep(modalOpen);
  }
  // The player is marked in two places that have to agree: the flag on the clan and the player's
  // corps in the game state. The corps at slot 0 is the lord's, so the clan needs its corps before
  // this call.
  void MakePlayer(CSeiryoku* clan) {
    clan->SetPlayer(true);
    world_.GameState().SetPlayerGundan(clan->GetGundan(0));
  }

  // The recording runner stands in for the strategy turn, so no planner runs and whatever changes
  // in the world comes from the sequencer or from gTurnAction.
  CAiTurnSequencer sequencer_{&RecordTurn};
  CSeiryoku* clanC = nullptr;
  CGundan* corpsC = nullptr;
  CKyoten* baseC = nullptr;
};

// A step makes at most one call, phase 0 or phase 1 of a corps. Three corps take 3 x 2 = 6 steps,
// and only the step after the last call finds the list used up and turns idle.
TEST_F(AiTurnSequencerTest, ThreeComputerCorpsTakeSixFramesAndTheSeventhFallsIdle) {
  MakePlayer(clanC);
  sequencer_.RequestComputerTurns();
  EXPECT_FALSE(sequencer_.IsIdle());
  Step(6);
  const std::vector<TurnCall> expected = {{corpsA, 0, 0, 1},  {corpsA, 1, 0, 1}, {corpsA2, 0, 0, 1},
                                          {corpsA2, 1, 0, 1}, {corpsB, 0, 0, 1}, {corpsB, 1, 0, 1}};
  EXPECT_EQ(gTurnCalls.size(), 6u);
  EXPECT_FALSE(sequencer_.IsIdle());
  Step(1);
  EXPECT_TRUE(sequencer_.IsIdle());
  // Compared after the seventh step, which shows that the step that falls idle makes no call of
  // its own.
  EXPECT_EQ(gTurnCalls, std::vector<TurnCall>(expected.begin(), expected.end()));
}

TEST_F(AiTurnSequencerTest, NothingRunsWhileHeldAndASecondRequestIsDropped) {
  MakePlayer(clanC);
  sequencer_.RequestComputerTurns();
  sequencer_.Hold();
  // Clan 3 is the player's, so this request would bring in corps 30. Its absence from the calls
  // below tells a dropped request from one that replaced or followed the first.
  sequencer_.RequestDelegatedClanTurns();
  Step(5);
  EXPECT_TRUE(gTurnCalls.empty());
  EXPECT_FALSE(sequencer_.IsIdle()) << "a held request is still pending";
  sequencer_.Release();
  // The five held steps used up nothing: the full 3 x 2 + 1 steps are still needed.
  Step(7);
  ASSERT_EQ(gTurnCalls.size(), 6u);
  for (const TurnCall& call : gTurnCalls) EXPECT_NE(call.corps, corpsC) << "the dropped request";
  EXPECT_TRUE(sequencer_.IsIdle());
}

TEST_F(AiTurnSequencerTest, AnEmptyListLeavesTheSequencerIdleWithoutATurn) {
  sequencer_.RequestDelegatedClanTurns();  // no player's clan
  EXPECT_TRUE(sequencer_.IsIdle());
  sequencer_.RequestComputerTurns();
  EXPECT_EQ(sequencer_.GetRequest(), CAiTurnSequencer::Request::kComputerTurns)
      << "the empty request blocks no other";
  // With no player's clan, corps 10, 11, 20 and 30 are all computer corps: 4 x 2 calls and one
  // step to fall idle.
  Step(9);
  EXPECT_EQ(gTurnCalls.size(), 8u) << "four computer corps";
  EXPECT_TRUE(sequencer_.IsIdle());
}

// No clan is the player's here, so an undisturbed run would be corps 10, 11, 20, 30 with two
// phases each. A corps that loses its clan in phase 0 gets no phase 1, and one that left its clan
// before its turn is passed over, even when its new clan is still to come.
TEST_F(AiTurnSequencerTest, ACorpsEndedOrMovedMidTurnNeitherSkipsTheNextNorRunsItTwice) {
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;  // corps id, phase
  } cases[] = {
      {"the running corps dies in its phase 0",
       [&] { corpsA->SetSeiryoku(nullptr); },
       {{10, 0}, {11, 0}, {11, 1}, {20, 0}, {20, 1}, {30, 0}, {30, 1}}},
      {"the next corps dies",
       [&] { corpsA2->SetSeiryoku(nullptr); },
       {{10, 0}, {10, 1}, {20, 0}, {20, 1}, {30, 0}, {30, 1}}},
      {"the next corps changes clan",
       [&] { corpsA2->SetSeiryoku(clanB); },
       {{10, 0}, {10, 1}, {20, 0}, {20, 1}, {30, 0}, {30, 1}}},
  };
  for (const auto& c : cases) {
    gTurnCalls.clear();
    bool done = false;
    // The change is made once, during corps 10's phase 0; the latch keeps later calls from
    // repeating it.
    gTurnAction = [&](const TurnCall& call) {
      if (done || call.corps != corpsA || call.phase != 0) return;
      done = true;
      c.change();
    };
    sequencer_.RequestComputerTurns();
    // Nine steps would cover all four corps. The cases make seven or six calls, so the spare steps
    // also show that an idle sequencer stays quiet.
    Step(9);
    EXPECT_TRUE(sequencer_.IsIdle()) << c.what;
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    for (const TurnCall& call : gTurnCalls) seen.emplace_back(call.corps->GetIndex(), call.phase);
    EXPECT_EQ(seen, c.expected) << c.what;
    // Puts both corps back in clan 1, as each case starts from the same four corps.
    corpsA->SetSeiryoku(clanA);
    corpsA2->SetSeiryoku(clanA);
  }
}

// The last two numbers of a record are the run kind: 0, 1 for a computer run, 1, 0 for a delegated
// one, and 0, 0 for the lord corps' own run. The player's other corps get 0, 1 when the clan is
// not delegated.
TEST_F(AiTurnSequencerTest, EachRequestGivesItsCorpsAndRunKinds) {
  MakePlayer(clanA);
  const struct {
    void (CAiTurnSequencer::*request)();
    std::vector<TurnCall> phase0;
  } cases[] = {
      {&CAiTurnSequencer::RequestComputerTurns, {{corpsB, 0, 0, 1}, {corpsC, 0, 0, 1}}},
      {&CAiTurnSequencer::RequestAllWithDelegatedClan,
       {{corpsB, 0, 0, 1}, {corpsC, 0, 0, 1}, {corpsA, 0, 1, 0}, {corpsA2, 0, 1, 0}}},
      {&CAiTurnSequencer::RequestPlayerClanTurns, {{corpsA, 0, 0, 0}, {corpsA2, 0, 0, 1}}},
      {&CAiTurnSequencer::RequestComputerAndPlayerCorps,
       {{corpsB, 0, 0, 1}, {corpsC, 0, 0, 1}, {corpsA2, 0, 0, 1}}},
      {&CAiTurnSequencer::RequestDelegatedClanTurns, {{corpsA, 0, 1, 0}, {corpsA2, 0, 1, 0}}},
  };
  for (const auto& c : cases) {
    gTurnCalls.clear();
    (sequencer_.*c.request)();
    Step(2 * static_cast<std::int32_t>(c.phase0.size()) + 1);
    EXPECT_TRUE(sequencer_.IsIdle());
    // Phase 0 occurs once for each corps run, so these calls alone give the corps' order and run
    // kinds.
    std::vector<TurnCall> phase0;
    for (const TurnCall& call : gTurnCalls)
      if (call.phase == 0) phase0.push_back(call);
    EXPECT_EQ(phase0, c.phase0);
  }
}

// A corps opened in play below the others stands first in the world's list, where a load's
// list in id order puts it: the player's corps keep the order they joined his clan, before
// and after the list is rebuilt.
TEST_F(AiTurnSequencerTest, ThePlayersCorpsKeepTheirOrderWhenALoadRebuildsTheWorldsList) {
  MakePlayer(clanA);
  CGundan* opened = world_.World().AllocGundan();
  ASSERT_NE(opened, nullptr);
  world_.MakeGundanValid(opened, clanA);
  opened->SetActive(true);
  // Joins after corps 10 and 11, so it is last in the clan although it is first in the world's
  // list.
  clanA->AddGundan(opened, false);
  const std::int32_t openedId = opened->GetIndex();
  ASSERT_LT(openedId, corpsA->GetIndex()) << "the rebuilt list puts the opened corps first";
  const struct {
    void (CAiTurnSequencer::*request)();
    std::vector<std::int32_t> corps;
  } cases[] = {
      {&CAiTurnSequencer::RequestPlayerClanTurns, {10, 11, openedId}},
      {&CAiTurnSequencer::RequestDelegatedClanTurns, {10, 11, openedId}},
      {&CAiTurnSequencer::RequestAllWithDelegatedClan, {20, 30, 10, 11, openedId}},
      {&CAiTurnSequencer::RequestComputerAndPlayerCorps, {20, 30, 11, openedId}},
  };
  // The order of the passes matters: the rebuild is not undone, so the unrebuilt list has to be
  // tried first.
  for (const bool loaded : {false, true}) {
    if (loaded) world_.World().RelinkAllRecords();
    // Holds in both passes. A request that followed the world's list would put the opened corps
    // ahead of corps 10, and the cases would fail.
    ASSERT_EQ(world_.World().GetGundanList().front(), opened) << (loaded ? "loaded" : "in play");
    for (const auto& c : cases) {
      gTurnCalls.clear();
      (sequencer_.*c.request)();
      Step(2 * static_cast<std::int32_t>(c.corps.size()) + 1);
      EXPECT_TRUE(sequencer_.IsIdle());
      std::vector<std::int32_t> seen;
      for (const TurnCall& call : gTurnCalls)
        if (call.phase == 0) seen.push_back(call.corps->GetIndex());
      EXPECT_EQ(seen, c.corps) << (loaded ? "after the rebuild" : "as opened");
    }
  }
}

// The requested order is corps 20, 30, 10, 11. What counts is whose corps ran last, not whose is
// next, so an open window can also separate the two phases of one player's corps.
TEST_F(AiTurnSequencerTest, AModalWindowHoldsTheTurnsOnlyAfterAPlayersCorps) {
  MakePlayer(clanA);
  sequencer_.RequestAllWithDelegatedClan();
  Step(1, true);
  EXPECT_EQ(gTurnCalls.size(), 1u) << "a computer corps ran last: no wait";
  Step(3, false);  // corps 20 and 30 done
  ASSERT_EQ(gTurnCalls.size(), 4u);
  Step(1, false);  // the player's lord corps, phase 0
  ASSERT_EQ(gTurnCalls.size(), 5u);
  // Steps taken under the open window are lost without a call; the first step after it closes goes
  // on with corps 10's phase 1.
  Step(3, true);
  EXPECT_EQ(gTurnCalls.size(), 5u);
  Step(1, false);
  EXPECT_EQ(gTurnCalls.size(), 6u);
}

// The runner only records, so the clearing seen here is done by the sequencer and not by a step of
// the turn.
TEST_F(AiTurnSequencerTest, PhaseZeroClearsDevelopmentFlagsExceptTheLordsWhileSetByHand) {
  MakePlayer(clanA);
  const struct {
    bool setByHand;
    bool lordKept;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    for (CKyoten* base : {baseA, baseA2}) base->SetKaihatsuFlag(1, true);
    // Bit 0 of the flag word decides for the lord corps' base alone; the other corps' base is
    // cleared either way.
    world_.GameState().FlagWord = c.setByHand ? 1u : 0u;
    sequencer_.RequestDelegatedClanTurns();
    // Two corps with two phases each, and the step that falls idle, so the next case's request is
    // accepted.
    Step(5);
    EXPECT_EQ(baseA->TestKaihatsuFlag(1), c.lordKept) << c.setByHand;
    EXPECT_FALSE(baseA2->TestKaihatsuFlag(1)) << c.setByHand;
  }
}

TEST_F(AiTurnSequencerTest, TheMonthPhasesRequestByTheirConditions) {
  // Resets first: a request left pending by the previous check would cause the next one to be
  // dropped. Returns the request taken and whether it is held.
  const auto commandPhase = [&](const AiTurnPhaseStart& start) {
    sequencer_.Reset();
    RequestCommandPhaseAiTurns(sequencer_, start);
    return std::pair(sequencer_.GetRequest(), sequencer_.IsHeld());
  };
  using R = CAiTurnSequencer::Request;
  EXPECT_EQ(commandPhase({}), std::pair(R::kComputerTurns, false)) << "watch mode: no hold";
  MakePlayer(clanA);
  // With a player's clan the same request is made but waits for a release.
  EXPECT_EQ(commandPhase({}), std::pair(R::kComputerTurns, true));
  EXPECT_EQ(commandPhase({.resume = true}), std::pair(R::kNone, false));
  EXPECT_EQ(commandPhase({.fieldBattle = true}), std::pair(R::kNone, false));
  EXPECT_EQ(commandPhase({.fullDelegation = true}), std::pair(R::kNone, false));

  // A field battle outweighs full delegation's usual request: together with a started strategy it
  // leaves only the delegated clan's turns, and alone it gives the computer corps and the player's
  // other corps.
  const struct {
    AiTurnPhaseStart start;
    R expected;
  } delegated[] = {
      {{.fieldBattle = true}, R::kComputerAndPlayerCorps},
      {{.fieldBattle = true, .fullDelegation = true, .strategyStarted = true},
       R::kDelegatedClanTurns},
      {{.fullDelegation = true}, R::kAllWithDelegatedClan},
      {{}, R::kPlayerClanTurns},
  };
  for (const auto& c : delegated) {
    sequencer_.Reset();
    RequestDelegatedPhaseAiTurns(sequencer_, c.start);
    EXPECT_EQ(sequencer_.GetRequest(), c.expected);
  }
  // Takes back both marks set by MakePlayer, so that no player's clan is left to request turns
  // for.
  clanA->SetPlayer(false);
  world_.GameState().SetPlayerGundan(nullptr);
  sequencer_.Reset();
  RequestDelegatedPhaseAiTurns(sequencer_, {});
  EXPECT_TRUE(sequencer_.IsIdle()) << "no player's clan";
}

// ---- the gates -------------------------------------------------------------------------------

struct StepCall {
  std::int32_t step;
  std::int32_t a;
  std::int32_t b;
};
std::vector<StepCall> gStepCalls;

// A step function receives only the corps and the two flags, so it cannot tell which table entry
// it was called through. Each entry therefore gets its own instantiation carrying the step's
// number.
template <std::int32_t Step>
void RecordStep(CGundan*, std::int32_t a, std::int32_t b) {
  gStepCalls.push_back({Step, a, b});
}

// Steps count from 1 and table entries from 0: entry 0 records step 1, entry 23 records step 24.
template <std::size_t... I>
constexpr AiTurnStepTable MakeRecordingSteps(std::index_sequence<I...>) {
  return {&RecordStep<static_cast<std::int32_t>(I) + 1>...};
}
constexpr AiTurnStepTable kRecordingSteps =
    MakeRecordingSteps(std::make_index_sequence<kAiTurnStepCount>{});

using StepSet = std::set<std::int32_t>;

// Both ends are included: Range(9, 12) is {9, 10, 11, 12}. A first above the last gives an empty
// set.
StepSet Range(std::int32_t first, std::int32_t last) {
  StepSet s;
  for (std::int32_t i = first; i <= last; ++i) s.insert(i);
  return s;
}
StepSet Join(std::initializer_list<StepSet> sets) {
  StepSet s;
  for (const StepSet& part : sets) s.insert(part.begin(), part.end());
  return s;
}

// Calls RunAiTurn directly, without the sequencer. Clan 1 is the player's, which makes corps 10
// the lord's, corps 11 his other corps and corps 20 a computer corps.
class AiTurnGateTest : public AiTurnSequencerTest {
 protected:
  AiTurnGateTest() { MakePlayer(clanA); }

  // Runs both phases and merges their steps into one set, so a result says which steps ran but not
  // in which phase, in what order or how often. Clears the earlier calls first.
  StepSet Run(CGundan* corps, std::int32_t a, std::int32_t b) {
    gStepCalls.clear();
    RunAiTurn(kRecordingSteps, corps, 0, a, b);
    RunAiTurn(kRecordingSteps, corps, 1, a, b);
    StepSet steps;
    for (const StepCall& call : gStepCalls) steps.insert(call.step);
    return steps;
  }
  // Clears every flag before setting those listed, so nothing carries over between cases. The
  // indices are not checked and must lie within the settings.
  void SetFlags(const std::vector<std::int32_t>& flags) {
    for (std::int32_t& flag : world_.GameState().DelegationSettings) flag = 0;
    for (std::int32_t i : flags) world_.GameState().DelegationSettings[i] = 1;
  }
};

TEST_F(AiTurnGateTest, RunKindTimesCorpsKindTimesFlagsGiveTheirSteps) {
  // The steps each delegation flag opens in a delegated run.
  const std::vector<StepSet> flagSteps = {{17}, {9, 18}, {13}, {14}, {11}, {21},
                                          {15}, {12},    {10}, {3},  {16}, {22}};
  enum Corps { kComputer, kPlayerLord, kPlayerOther };
  struct Case {
    std::string what;
    Corps corps;
    bool playerSide;
    std::int32_t a, b;
    std::vector<std::int32_t> flags;
    StepSet expected;
  };
  // Every step but 16 and 22, which a computer clan never runs, even with all flags set; those two
  // appear only in runs of the player's corps.
  const StepSet computerSteps = Join({Range(1, 15), Range(17, 21), {23, 24}});
  std::vector<Case> cases = {
      {"computer clan", kComputer, false, 0, 1, {}, computerSteps},
      {"computer clan, a set", kComputer, false, 1, 0, {}, computerSteps},
      {"computer clan, every flag",
       kComputer,
       false,
       0,
       1,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       computerSteps},
      {"own run, flags 0 and 2", kPlayerLord, false, 0, 0, {0, 2}, {13, 17}},
      {"own run, every flag",
       kPlayerLord,
       false,
       0,
       0,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {11, 12, 13, 14, 17}},
      {"own run, player-side", kPlayerLord, true, 0, 0, {}, {4}},
      {"delegated lord, no flag", kPlayerLord, false, 1, 0, {}, {}},
      {"delegated other, player-side, no flag", kPlayerOther, true, 1, 0, {}, {2, 4, 5}},
      {"delegated other, no flag", kPlayerOther, false, 1, 0, {}, {2, 5}},
      {"computer-run other",
       kPlayerOther,
       false,
       0,
       1,
       {},
       Join({{2, 3, 5}, Range(9, 18), {21, 22}})},
      {"computer-run lord",
       kPlayerLord,
       false,
       0,
       1,
       {},
       Join({{3}, Range(9, 12), Range(15, 18), {21, 22}})},
  };
  // One case for each flag alone. Steps 2 and 5 run for the player's other corps without any flag,
  // so flag 1 gives {2, 5, 9, 18}.
  for (std::int32_t flag = 0; flag < kAiTurnDelegationFlags; ++flag)
    cases.push_back({"delegated other, flag " + std::to_string(flag),
                     kPlayerOther,
                     false,
                     1,
                     0,
                     {flag},
                     Join({{2, 5}, flagSteps[static_cast<std::size_t>(flag)]})});
  for (const Case& c : cases) {
    CGundan* corps = c.corps == kComputer ? corpsB : c.corps == kPlayerLord ? corpsA : corpsA2;
    // A computer clan's corps is active in every case; for a player's corps the active mark is
    // what the case calls player-side, and it opens step 4.
    corps->SetActive(c.playerSide || !corps->IsPlayerClan());
    SetFlags(c.flags);
    EXPECT_EQ(Run(corps, c.a, c.b), c.expected) << c.what;
  }
}

TEST_F(AiTurnGateTest, AComputerRunPassesItsFlagsToStepsElevenTwelveAndSeventeen) {
  corpsA2->SetActive(false);
  gStepCalls.clear();
  // With both flags set, b decides the run kind. Steps 11, 12 and 17 are handed a = 0 in place of
  // the caller's 1, while the others receive a unchanged.
  RunAiTurn(kRecordingSteps, corpsA2, 1, 1, 1);  // b set: a computer run whatever a is
  for (const StepCall& call : gStepCalls) {
    const bool forced = call.step == 11 || call.step == 12 || call.step == 17;
    EXPECT_EQ(call.a, forced ? 0 : 1) << call.step;
    EXPECT_EQ(call.b, 1) << call.step;
  }
  // The checks in the loop would pass on an empty list, so this makes sure steps did run.
  EXPECT_FALSE(gStepCalls.empty());
}

TEST_F(AiTurnGateTest, ScenarioKindSixStopsOnlyTheComputerClans) {
  world_.GameState().PlayMode = 6;
  corpsA2->SetActive(false);
  SetFlags({});
  EXPECT_EQ(Run(corpsB, 0, 1), StepSet{});
  // The same set as the computer-run other corps gets in the table of cases: play mode 6 takes
  // nothing from the player's clan.
  EXPECT_EQ(Run(corpsA2, 0, 1), Join({{2, 3, 5}, Range(9, 18), {21, 22}}));
}

TEST_F(AiTurnGateTest, ANullCorpsOrAnUnknownPhaseRunsNothing) {
  gStepCalls.clear();
  RunAiTurn(kRecordingSteps, nullptr, 0, 0, 1);
  // A valid corps with a phase on either side of 0 and 1, so only the phase can be what stops the
  // run.
  RunAiTurn(kRecordingSteps, corpsB, 2, 0, 1);
  RunAiTurn(kRecordingSteps, corpsB, -1, 0, 1);
  EXPECT_TRUE(gStepCalls.empty());
}

TEST_F(AiTurnGateTest, TheProgramsTableSkipsItsNullEntries) {
  // AiTurn over the program's table runs without a planner for the missing steps.
  AiTurn(corpsB, 0, 0, 1);
  AiTurn(corpsB, 1, 0, 1);
  const AiTurnStepTable& steps = GetAiTurnSteps();
  // Entries 0 and 23 are steps 1 and 24, the two ends of the table.
  EXPECT_NE(steps[0], nullptr);
  EXPECT_NE(steps[23], nullptr);
}

}  // namespace
