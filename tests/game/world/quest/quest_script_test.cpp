// Quest conditions and the commands on the quest system, run as the trigger pass runs them.
#include "fixtures/world/screens/unread_help_pages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/field_battle.h"
#include "game/world/quest/quest_commands.h"
#include "game/world/quest/quest_conditions.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/quest/quest_test_support.h"

namespace {

using fixtures::QuestAllOf;
using fixtures::QuestAnyOf;
using fixtures::QuestCommand;
using fixtures::QuestCondition;
using fixtures::QuestEventDesc;
using fixtures::QuestScriptDesc;
using fixtures::QuestWords;
using quest_test::Bytes;
using quest_test::QuestEngine;

std::int32_t Eval(const QuestWords& record) {
  // Starting at -1, which is neither true nor false, exposes an evaluation that leaves the result
  // unwritten.
  std::int32_t result = -1;
  QuestConditionEvaluator().Evaluate(Bytes(record), result);
  return result;
}

// Runs a one-event file 0 whose condition A is the condition (after the setup of its file
// state) and tells whether the event fired.
bool HoldsInPass(const QuestWords& condition,
                 const std::function<void(QuestFileState&)>& setup = nullptr) {
  QuestEngine engine;
  QuestEventDesc event;
  event.conditionA = condition;
  // Flag 31 is the witness: the script sets it, so it reads true after the pass exactly when
  // condition A let the event fire. The setup must therefore leave that flag alone.
  event.script0 = {QuestCommand(20, {31, 1})};
  QuestScriptDesc desc;
  desc.events = {event};
  engine.AddScript("c.bsf", desc);
  engine.Load();
  QuestFileState& state = *engine.Manager().GetFileState(0);
  if (setup) setup(state);
  engine.Manager().CheckQuests(1);
  return state.TestFlag(31);
}

TEST(QuestConditions, FileStateTests) {
  auto counter3 = [](std::int32_t v) { return [v](QuestFileState& s) { s.SetCounter(3, v); }; };
  EXPECT_FALSE(HoldsInPass(QuestCondition(10, {3, 2, 5}, true), counter3(5)));
  EXPECT_TRUE(HoldsInPass(QuestCondition(10, {3, 2, 5}, true), counter3(4)));
  EXPECT_TRUE(HoldsInPass(QuestCondition(20, {3, 4, 4}), counter3(1)));  // 1 > counter 4 (0)
  // Flag numbers wrap at 32, so a test of 33 reads flag 1. Variables, counters and fired events do
  // not wrap: 64, -1 and 256 lie outside their ranges.
  EXPECT_TRUE(HoldsInPass(QuestCondition(30, {33}), [](QuestFileState& s) { s.SetFlag(1, true); }));
  EXPECT_TRUE(
      HoldsInPass(QuestCondition(40, {200}), [](QuestFileState& s) { s.SetFired(200, true); }));
  // Indexes outside the state read false, also when compared with 0.
  EXPECT_FALSE(HoldsInPass(QuestCondition(0, {64, 2, 0})));
  EXPECT_FALSE(HoldsInPass(QuestCondition(10, {-1, 2, 0})));
  EXPECT_FALSE(HoldsInPass(QuestCondition(40, {256})));
  // Negation is applied after the range check, so the test that was false for variable 64 turns
  // true here.
  EXPECT_TRUE(HoldsInPass(QuestCondition(0, {64, 2, 0}, true)));
}

TEST(QuestConditions, GroupsAndNegation) {
  // An empty 99998 group is true and an empty 99999 group is false; a 1 in the second word turns
  // the result round.
  EXPECT_EQ(Eval({99998, 0, 0, 0}), 1);
  EXPECT_EQ(Eval({99999, 0, 0, 0}), 0);
  EXPECT_EQ(Eval({99999, 1, 0, 0}), 1);
  // Outside a pass the file-state tests have no state: 30 reads false.
  const QuestWords falseFirst = QuestAllOf({QuestCondition(30, {0}), QuestWords{99, 0}});
  std::int32_t result = -1;
  // The first member already makes the group false, yet the returned pointer must still reach the
  // end of the record, since the caller goes on reading from there.
  const std::byte* next = QuestConditionEvaluator().Evaluate(Bytes(falseFirst), result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(next, Bytes(falseFirst) + falseFirst.size() * 4);
  // An unknown code does not advance: the group evaluates it for each remaining count.
  const QuestWords unknown = {99999, 0, 2, 2, 77, 0};
  next = QuestConditionEvaluator().Evaluate(Bytes(unknown), result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(next, Bytes(unknown) + 24);
  const QuestWords lone = {77, 1};
  // Alone, an unknown code returns its own address, and its negation word still counts: false
  // becomes 1.
  EXPECT_EQ(QuestConditionEvaluator().Evaluate(Bytes(lone), result), Bytes(lone));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(QuestConditionEvaluator().Evaluate(nullptr, result), nullptr);
  EXPECT_EQ(result, 1);
}

TEST(QuestConditions, Comparisons) {
  struct Case {
    std::int32_t left, right, op;
    bool values, months;
  };
  // The operator codes differ between the two functions. For 3 against 2, codes 3 and 4 hold as
  // plain values but not as months. Codes 5 and -1 are no operators and read false in both.
  const Case cases[] = {{1, 2, 0, true, true},   {2, 2, 1, true, true},   {2, 2, 2, true, true},
                        {3, 2, 3, true, false},  {3, 2, 4, true, false},  {3, 2, 5, false, false},
                        {2, 3, 2, false, false}, {1, 2, -1, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CompareValues(c.left, c.right, c.op), c.values) << c.op;
    EXPECT_EQ(CompareMonths(c.left, c.right, c.op), c.months) << c.op;
  }
}

TEST(QuestConditions, DateAndModeTests) {
  fixtures::TestWorld world;
  CGameDate today;
  today.Set(1560, 5, 15, 0);
  world.StartGame(today);
  EXPECT_EQ(Eval(QuestCondition(330, {3, 15})), 1);
  EXPECT_EQ(Eval(QuestCondition(330, {3, 16})), 0);
  // The game stands in May 1560. Code 0 asks for an earlier month than the operand, so June holds
  // and April does not; code 2 accepts May against April.
  EXPECT_EQ(Eval(QuestCondition(300, {1560, 5, 1})), 1);
  EXPECT_EQ(Eval(QuestCondition(300, {1560, 6, 0})), 1);
  EXPECT_EQ(Eval(QuestCondition(300, {1560, 4, 0})), 0);
  EXPECT_EQ(Eval(QuestCondition(300, {1560, 4, 2})), 1);
  EXPECT_EQ(Eval(QuestCondition(320, {})), 0);
  world.GameState().SetRecordBlocked(true);
  EXPECT_EQ(Eval(QuestCondition(320, {})), 1);
  world.GameState().SetQuestState(12, 3);
  EXPECT_EQ(Eval(QuestCondition(200, {12, 3})), 1);
  // Quest 2048 is out of range and reads false even against state 0, which an untouched quest
  // would have.
  EXPECT_EQ(Eval(QuestCondition(200, {2048, 0})), 0);
}

TEST(QuestConditions, ClanOperands) {
  fixtures::TestWorld world;
  CSeiryoku* player = &world.Seiryoku(2);
  world.MakeSeiryokuValid(player, &world.Bushou(10));
  player->SetHouseCode(7);
  world.GameState().SetPlayerGundan(world.CorpsOf(player));
  // The operand is the house code 7, not the clan's number 2. The operand -2 stands for the
  // player's clan and stops matching in watch mode, while 99 matches no clan, so that its negated
  // test is true.
  EXPECT_EQ(Eval(QuestCondition(470, {7})), 1);
  EXPECT_EQ(Eval(QuestCondition(470, {-2})), 1);
  EXPECT_EQ(Eval(QuestCondition(470, {99})), 0);
  EXPECT_EQ(Eval(QuestCondition(470, {99}, true)), 1);
  EXPECT_EQ(Eval(QuestCondition(410, {7, 10})), 1);
  EXPECT_EQ(Eval(QuestCondition(410, {7, 11})), 0);
  world.GameState().SetWatchMode(true);
  EXPECT_EQ(Eval(QuestCondition(470, {-2})), 0);
}

class RunningBattle final : public IFieldBattle {
 public:
  RunningBattle() : previous_(SetFieldBattle(this)) {}
  ~RunningBattle() { SetFieldBattle(previous_); }
  RunningBattle(const RunningBattle&) = delete;
  RunningBattle& operator=(const RunningBattle&) = delete;
  bool IsFieldBattleRunning() override { return true; }
  std::int32_t GetBattleNumber() override { return 3; }
  std::int32_t CountBattleUnits() override { return 12; }

 private:
  IFieldBattle* previous_;
};

TEST(QuestConditions, BattleTestsHoldOnlyInsideAPass) {
  EXPECT_FALSE(HoldsInPass(QuestCondition(1100, {3})));  // no battle
  RunningBattle battle;
  // A battle is running here, but Eval works outside a pass, so the test is false; the same
  // condition holds in the next line because a pass evaluates it. The battle's 12 units later
  // satisfy "more than 11".
  EXPECT_EQ(Eval(QuestCondition(1100, {3})), 0);
  EXPECT_TRUE(HoldsInPass(QuestCondition(1100, {3})));
  EXPECT_FALSE(HoldsInPass(QuestCondition(1100, {4})));
  EXPECT_TRUE(HoldsInPass(QuestCondition(1160, {4, 11})));
}

// ---- commands

// Runs one type-0 event of file 0 with the script and returns its file state's engine.
struct ScriptRun {
  explicit ScriptRun(std::vector<QuestWords> script,
                     const std::function<void(QuestFileState&)>& setup = nullptr) {
    QuestEventDesc event;
    event.script0 = std::move(script);
    QuestScriptDesc desc;
    desc.events = {event};
    engine.AddScript("s.bsf", desc);
    engine.Load();
    if (setup) setup(State());
    engine.Manager().CheckQuests(1);
  }
  QuestFileState& State() { return *engine.Manager().GetFileState(0); }
  QuestEngine engine;
};

TEST(QuestCommands, StateCommands) {
  // Counter 4 is set to 5, and adding -9 would make -4, which is held at 0. Counter 5 gets 3, and
  // the mode 7 after it is ignored, as are counter 40, variable 64 and the mode 3 for variable 9.
  // Starting to count variable 9 keeps its value of 4. Flag 35 wraps to flag 3.
  ScriptRun run(
      {QuestCommand(10, {4, 5, 0}), QuestCommand(10, {4, -9, 1}), QuestCommand(10, {5, 3, 1}),
       QuestCommand(10, {5, 1, 7}), QuestCommand(10, {40, 1, 0}), QuestCommand(0, {9, 0}),
       QuestCommand(0, {0, 1}), QuestCommand(0, {64, 0}), QuestCommand(0, {9, 3}),
       QuestCommand(20, {35, 1}), QuestCommand(20, {2, 1}), QuestCommand(20, {2, 0})},
      [](QuestFileState& s) { s.SetVariable(9, 4); });
  QuestFileState& state = run.State();
  EXPECT_EQ(state.GetCounter(4), 0);
  EXPECT_EQ(state.GetCounter(5), 3);
  EXPECT_TRUE(state.IsCounting(9));
  EXPECT_FALSE(state.IsCounting(0));
  EXPECT_EQ(state.GetVariable(9), 4);
  EXPECT_TRUE(state.TestFlag(3));
  EXPECT_FALSE(state.TestFlag(2));
}

TEST(QuestCommands, RecordsRunBackToBackToTheScriptsEnd) {
  // The two middle commands have no operands. Flag 1 is set behind them, so it shows that the
  // reader stepped over them by the right length.
  ScriptRun run(
      {QuestCommand(0, {3, 0}), QuestCommand(710), QuestCommand(1295), QuestCommand(20, {1, 1})});
  EXPECT_TRUE(run.State().IsCounting(3));
  EXPECT_TRUE(run.State().TestFlag(1));
  // The same script runs again to the same effects.
  QuestWords record = QuestCommand(20, {6, 1});
  const std::byte* next = ExecuteQuestCommand(Bytes(record));
  EXPECT_EQ(next, Bytes(record) + 12);
}

TEST(QuestCommands, AnUnknownCodeStopsTheScriptThere) {
  // Code 5 ends the script but not the run of the manager: flag 2 stays clear, and the runner is
  // idle again afterwards.
  ScriptRun run({QuestCommand(20, {1, 1}), QuestWords{5, 0, 0}, QuestCommand(20, {2, 1})});
  EXPECT_TRUE(run.State().TestFlag(1));
  EXPECT_FALSE(run.State().TestFlag(2));
  EXPECT_FALSE(run.engine.Manager().IsScriptRunning());
}

TEST(QuestCommands, AFullRearmQueueIgnoresMore) {
  QuestFileState state;
  state.Reset();
  for (int i = 0; i < 40; ++i) state.PushRearm(i);
  EXPECT_EQ(state.RearmCount(), 32);
}

class QuestStateCommand : public ::testing::Test {
 protected:
  QuestStateCommand() : previous_(SetSimPresentation(&ui_)) {
    // Quest 5 stands alone, 6 has it as parent, and 1850 has a content id. The table is global, so
    // the destructor has to remove it before the folder goes.
    std::vector<quest::QuestInfoRecord> records = {fixtures::QuestInfo(5, "top"),
                                                   fixtures::QuestInfo(6, "child", 5),
                                                   fixtures::QuestInfo(1850, "content")};
    EXPECT_TRUE(fixtures::WriteQuestFile(folder_.Path() + "/QuestInfo.bqi",
                                         fixtures::WriteQuestInfoFile(1, records)));
    EXPECT_TRUE(CQuestInfoTable::Create({folder_.Path(), nullptr}));
    CGameDate today;
    today.Set(1560, 11, 3, 0);
    world_.StartGame(today);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  }
  ~QuestStateCommand() override {
    CQuestInfoTable::Destroy();
    SetSimPresentation(previous_);
  }
  CGameState& Game() { return world_.GameState(); }

  fixtures::TestWorld world_;
  fixtures::CTempFolder folder_;
  CRecordingPresentation ui_;
  // Declared after ui_, because members are built in this order and the initialiser of this one
  // already passes the address of ui_.
  ISimPresentation* previous_;
  fixtures::UnreadHelpPages help_;
};

TEST_F(QuestStateCommand, StartingAskedAndDeclinedEndsCancelled) {
  ui_.acceptAnswers.push_back(false);
  // Starting quest 5 shows its notice and asks the player. The refusal queued above turns state 1
  // into 4, while the date of the start, November 1560, stays recorded.
  SetQuestStateByScript(5, 1);
  EXPECT_EQ(Game().GetQuestState(5), 4);
  EXPECT_EQ(ui_.questNotices, (std::vector<CRecordingPresentation::QuestNotice>{{5, 1}}));
  EXPECT_EQ(ui_.acceptQuestions, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(ui_.helpPages, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(quest::UnpackQuestDate(*Game().GetQuestDate(5)), (quest::QuestMonth{1560, 11}));
}

TEST_F(QuestStateCommand, ChildQuestsAreNotAskedAndEndWithABanner) {
  SetQuestStateByScript(6, 1);
  SetQuestStateByScript(6, 2);
  EXPECT_EQ(Game().GetQuestState(6), 2);
  EXPECT_TRUE(ui_.acceptQuestions.empty());
  EXPECT_EQ(ui_.questNotices, (std::vector<CRecordingPresentation::QuestNotice>{{6, 1}, {6, 2}}));
}

TEST_F(QuestStateCommand, FinalStatesStayAndCancellingShowsNothing) {
  // State 4 is reached here without a start and shows no notice. It is final, as is 2: the later
  // requests for 1 and 3 leave the quests as they are.
  SetQuestStateByScript(5, 4);
  SetQuestStateByScript(5, 1);
  EXPECT_EQ(Game().GetQuestState(5), 4);
  EXPECT_TRUE(ui_.questNotices.empty());
  Game().SetQuestState(6, 2);
  SetQuestStateByScript(6, 3);
  EXPECT_EQ(Game().GetQuestState(6), 2);
}

TEST_F(QuestStateCommand, AbsentQuestsTellOnlyForContentIds) {
  // None of these four ids is in the table. Quest 1900 gives a plain message; 500, -3 and 4000 are
  // dropped silently, so the count stays at 1.
  SetQuestStateByScript(1900, 1);
  EXPECT_EQ(ui_.plainMessages.size(), 1u);
  SetQuestStateByScript(500, 1);
  SetQuestStateByScript(-3, 1);
  SetQuestStateByScript(4000, 1);
  EXPECT_EQ(ui_.plainMessages.size(), 1u);
  EXPECT_EQ(Game().GetQuestState(500), 0);
}

}  // namespace
