// The tutorial's step machine on the tutorial fixture world: the allowed actions of every
// step, the order of the script's steps and events as the reports drive it, the field-battle
// steps, the endings and the 12-byte saved form.
#include "game/world/tutorial.h"

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/screens/tutorial_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/battle/field_battle.h"
#include "game/core/scene_types.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_clock.h"
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// The field battle as the tutorial sees it: officer 355's unit, scripted by the test.
class TutorialBattleDouble final : public IFieldBattle {
 public:
  // Installs itself as the current field battle and keeps the one it replaces, which the
  // destructor puts back. previous_ is declared last, so the scripted answers and the logs are
  // already initialised when the object is handed out.
  TutorialBattleDouble() : previous_(SetFieldBattle(this)) {}
  ~TutorialBattleDouble() { SetFieldBattle(previous_); }
  // A copy would put the previous battle back when it is destroyed, while the original is still
  // meant to be installed.
  TutorialBattleDouble(const TutorialBattleDouble&) = delete;
  TutorialBattleDouble& operator=(const TutorialBattleDouble&) = delete;

  struct Command {
    std::int32_t kind, argument;
    bool operator==(const Command&) const = default;
  };

  // Logs the setup record and reports success; no battle runs, so the tests drive each pass
  // through OnBattleUpdate.
  bool StartScriptedBattle(std::int32_t setupRecord) override {
    started.push_back(setupRecord);
    return true;
  }
  // Answers for officer 355 alone, and only while hasUnit is set; otherwise out is left untouched.
  // Clearing hasUnit is how a test takes the commander out of the battle.
  bool FindOfficerUnit(const CBushou* officer, FieldBattleOfficerUnit& out) override {
    if (!hasUnit || officer == nullptr || officer->GetIndex() != 355) return false;
    out = unit;
    return true;
  }
  // Effect 14 is the only one with a scripted answer. At 0 the scripted commands are posted again;
  // at 1 the battle can go on to step 21.
  std::int32_t GetOfficerUnitEffect(const CBushou*, std::int32_t effect) override {
    return effect == 14 ? effect14 : 0;
  }
  bool IsInSpawnList(const CBushou*) override { return inSpawnList; }
  // Keeps the commands in the order they were posted, so a test can compare the whole sequence.
  void PostOfficerUnitCommand(const CBushou*, std::int32_t kind, std::int32_t argument) override {
    commands.push_back({kind, argument});
  }

  bool hasUnit = true;
  bool inSpawnList = true;
  // 5,000 soldiers on side 1, advancing.
  FieldBattleOfficerUnit unit{500000, 1, FieldBattleOfficerUnit::kFlagAdvancing};
  std::int32_t effect14 = 0;
  std::vector<std::int32_t> started;
  std::vector<Command> commands;

 private:
  IFieldBattle* previous_;
};

// A registered order of a kind with its targets, for the panels' tests and step 14.
class TutorialTestOrder final : public CMeirei {
 public:
  // The kind and the target list are what the tests set; the positions, day counts and step result
  // are fixed stubs.
  explicit TutorialTestOrder(std::int32_t kind) : kind_(kind) {}
  MapPoint GetMapPosition() const override { return {}; }
  std::int32_t GetKind() const override { return kind_; }
  std::int32_t Step() override { return 1; }
  MapPoint GetOrigin() const override { return {}; }
  MapPoint GetDeparturePoint() const override { return {}; }
  std::int32_t GetTotalDays() const override { return 0; }
  std::int32_t GetElapsedDays() const override { return 0; }
  void SetOrigin(MapPoint) override {}
  void AddTarget(const CEntityRef& ref) override { MutableTargets().push_back(ref); }
  void PushFrontTarget(const CEntityRef& ref) override { MutableTargets().push_front(ref); }
  void PopTarget() override { MutableTargets().pop_front(); }

 private:
  std::int32_t kind_;
};

// Sets one bit per action id, so whole sets compare in one check: {14, 18, 19} gives 0xC4000. Ids
// must stay below 32, the width of the mask.
std::uint32_t IdSet(std::initializer_list<std::int32_t> ids) {
  std::uint32_t mask = 0;
  for (const std::int32_t id : ids) mask |= 1u << id;
  return mask;
}

class TutorialTest : public ::testing::Test {
 protected:
  // The recorders are reached through global accessors and outlive a test, so they are cleared on
  // both sides. The members are built before SetUp runs, so anything the world's construction
  // recorded is dropped too.
  void SetUp() override {
    Ui().Clear();
    GetHeadlessSceneRequests().requests.clear();
  }
  void TearDown() override {
    Ui().Clear();
    GetHeadlessSceneRequests().requests.clear();
  }

  static CRecordingPresentation& Ui() { return GetHeadlessPresentation(); }
  CTutorial& Tutorial() { return world_.Tutorial(); }

  // The tutorial as a save of (active, current step, armed step) loads it.
  static bool Load(CTutorial& tutorial, std::int32_t active, std::int32_t current,
                   std::int32_t armed) {
    // Goes through the real load path: three 32-bit words, with -1 for no step. Loading puts the
    // tutorial at a step without playing that step's event, so a test sees only what its own calls
    // cause.
    std::array<std::int32_t, 3> words = {active, current, armed};
    CArchive archive;
    archive.OpenFixedBuffer(words.data(), static_cast<std::int32_t>(sizeof(words)),
                            CArchive::kModeLoad, false);
    return tutorial.Serialize(archive);
  }
  // The action ids the tutorial allows, as a bit set.
  std::uint32_t AllowedIds() {
    std::uint32_t mask = 0;
    // IsActionAllowed returns a number, not a bool, hence the comparison with 0.
    for (std::int32_t id = 0; id < CTutorial::kActionCount; ++id)
      if (Tutorial().IsActionAllowed(id) != 0) mask |= 1u << id;
    return mask;
  }
  // Sets only the flag on the base; no siege is started. The tutorial takes notice at the next day
  // change.
  void BesiegeGoal() { world_.goalBase->SetFlag(kyoten_siege::kBitBesieged, 1); }
  // Puts the commander's unit into a battle and moves the date to day 2. Nothing happens in the
  // tutorial until OnDayChanged is called afterwards.
  void EngageCommander() {
    world_.Test().Contract().JoinKaisen(world_.commanderUnit, 1);
    world_.GameState().CurrentDate.day = 2;
  }
  // Battle passes until step 21 shows, at most `passes`.
  void RunBattleUntilStep21(std::int32_t passes) {
    // The bound makes a script that gets stuck fail the caller's next check instead of looping
    // forever.
    for (std::int32_t i = 0; i < passes && Tutorial().GetCurrentStep() != 21; ++i)
      Tutorial().OnBattleUpdate();
  }

  // The configuration that Finish saves goes to a temporary store.
  fixtures::CTempCloud cloud_;
  // Declared between the store and the battle double: the double is destroyed first and the store
  // last, so the world still has its store while it is torn down.
  fixtures::TutorialWorld world_;
  TutorialBattleDouble battle_;
};

TEST_F(TutorialTest, OutsidePlayModeOneEveryActionIsAllowedAndNoReportCounts) {
  // The play mode is changed before Reset, so the reset already finds mode 0.
  world_.GameState().PlayMode = 0;
  Tutorial().Reset();
  EXPECT_FALSE(Tutorial().IsActive());
  EXPECT_FALSE(IsTutorialRunning());
  EXPECT_EQ(AllowedIds(), (1u << CTutorial::kActionCount) - 1);
  // Each report is sent once to the inactive tutorial; the checks below then need no step, no
  // event, no menu refresh and no scene request.
  Tutorial().OpenCommandPhase(true);
  Tutorial().EnterStep(1);
  Tutorial().CompleteStep(-1);
  Tutorial().EndCommandPhase();
  Tutorial().OnDayChanged();
  Tutorial().OnBattleUpdate();
  Tutorial().TimeOut();
  EXPECT_EQ(Tutorial().GetCurrentStep(), CTutorial::kNoStep);
  EXPECT_EQ(Tutorial().GetArmedStep(), CTutorial::kNoStep);
  EXPECT_TRUE(Ui().eventScenes.empty());
  EXPECT_EQ(Ui().commandMenuRefreshes, 0);
  EXPECT_TRUE(GetHeadlessSceneRequests().requests.empty());
}

TEST_F(TutorialTest, EachStepAllowsItsOwnActionsAndAlways18And19) {
  const std::uint32_t always = IdSet({18, 19});
  const std::uint32_t develop = IdSet({0, 1, 2, 3, 4});
  const std::uint32_t battle = IdSet({14, 15});
  // Indexed by step + 1, because the first entry is for step -1. Actions 18 and 19 are left out
  // here and added when the expected set is built.
  const std::array<std::uint32_t, 26> allowed = {
      always,                     // before step 1 (-1)
      0,                          // 0: no step
      0,                          // 1
      IdSet({0, 1, 2}),           // 2
      IdSet({14}),                // 3
      0,                          // 4
      IdSet({8, 9}),              // 5
      IdSet({14}),                // 6
      0,                          // 7
      develop | IdSet({14}),      // 8
      develop | IdSet({10, 11}),  // 9
      develop | IdSet({14}),      // 10
      IdSet({5, 6}),              // 11
      IdSet({14}),                // 12
      IdSet({5, 7}),              // 13
      IdSet({14}),                // 14
      IdSet({10, 12, 13}),        // 15
      IdSet({14}),                // 16
      battle,
      battle,
      battle,
      battle,
      battle,                    // 17..21
      battle,                    // 22
      battle | IdSet({16, 17}),  // 23
      0,                         // 24
  };
  for (std::int32_t step = -1; step <= CTutorial::kStepCount; ++step) {
    ASSERT_TRUE(Load(Tutorial(), 1, step, CTutorial::kNoStep));
    // For example, step 3 reads entry 4, {14}, and expects {14, 18, 19}.
    const std::uint32_t expected = allowed[static_cast<std::size_t>(step + 1)] | always;
    EXPECT_EQ(AllowedIds(), expected) << "step " << step;
  }
  // A step past the end of the table still allows 18 and 19, while ids outside the action range
  // are refused even though the tutorial is active.
  ASSERT_TRUE(Load(Tutorial(), 1, 25, CTutorial::kNoStep));
  EXPECT_EQ(AllowedIds(), always);
  EXPECT_EQ(Tutorial().IsActionAllowed(-1), 0);
  EXPECT_EQ(Tutorial().IsActionAllowed(21), 0);
}

TEST_F(TutorialTest, CompletingStep2ShowsStep3AtOnceButStep3WaitsForThePhaseEnd) {
  Tutorial().OpenCommandPhase(true);
  ASSERT_EQ(Tutorial().GetCurrentStep(), 2);
  // Drops what opening the phase recorded for steps 1 and 2, so the text and event checks see step
  // 3 alone.
  Ui().Clear();
  Tutorial().CompleteStep(2);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 3);
  ASSERT_EQ(Ui().tutorialTexts.size(), 1u);
  EXPECT_EQ(Ui().tutorialTexts[0], Ui().GetMsg(17541, nullptr, 0));
  EXPECT_TRUE(Ui().eventScenes.empty());

  // Completing step 3 only arms step 4: the current step and its allowed actions stay as they are
  // until EnterStep is called with the armed number.
  Tutorial().CompleteStep(3);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 3);
  EXPECT_EQ(Tutorial().GetArmedStep(), 4);
  EXPECT_EQ(AllowedIds(), IdSet({14, 18, 19}));
  Tutorial().EnterStep(4);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 4);
  EXPECT_EQ(Ui().eventScenes, std::vector<std::int32_t>{708});
}

TEST_F(TutorialTest, AReportOutOfOrderChangesNothingButRefreshesTheMenu) {
  // Leaves step 2 current with nothing armed, so neither completing 5 nor entering 9 matches. Each
  // of the two calls still refreshes the menu, which gives the count of 2.
  Tutorial().OpenCommandPhase(true);
  Ui().Clear();
  Tutorial().CompleteStep(5);
  Tutorial().EnterStep(9);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 2);
  EXPECT_EQ(Tutorial().GetArmedStep(), CTutorial::kNoStep);
  EXPECT_TRUE(Ui().eventScenes.empty());
  EXPECT_EQ(Ui().commandMenuRefreshes, 2);
}

TEST_F(TutorialTest, TheReportsPlayTheWholeScriptInStepTableOrder) {
  CTutorial& t = Tutorial();
  world_.commanderUnit->SetSoldiers(1000);
  ASSERT_EQ(world_.commanderUnit->GetSoldiers(), 1000);
  std::vector<std::int32_t> shown;
  // Looks at the current step only after a call returns, so a step that is entered and left within
  // one call is not noted. That is why 1 and 22 are taken out of the expected list.
  const auto note = [&] {
    if (shown.empty() || shown.back() != t.GetCurrentStep()) shown.push_back(t.GetCurrentStep());
  };
  t.OpenCommandPhase(true);  // 1, 2
  note();
  t.CompleteStep(2);  // development: 3
  note();
  // Each month: the phase ends, the next opens, the player does what the step asks.
  const std::array<std::int32_t, 6> immediate = {5, 9, 11, 13, 15, -1};
  for (const std::int32_t n : immediate) {
    // Two months are the most the script may take to reach the next step the player acts on. The
    // last entry, -1, matches no step reached here, so both months run and step 17 must be current
    // after them.
    for (std::int32_t month = 0; month < 2 && t.GetCurrentStep() != n; ++month) {
      t.EndCommandPhase();
      note();
      t.OpenCommandPhase(false);
      note();
    }
    if (n != -1) t.CompleteStep(n);
    note();
  }
  // The month after step 16 opens step 17; the commander's army engages on a later day.
  ASSERT_EQ(t.GetCurrentStep(), 17);
  EngageCommander();
  t.OnDayChanged();  // 18
  note();
  EXPECT_EQ(battle_.started, std::vector<std::int32_t>{0});
  t.OnBattleUpdate();  // 19
  note();
  battle_.unit.side = 0;
  t.OnBattleUpdate();  // 20
  note();
  // Strength counts hundredths of a soldier, so this is 3,999 men, down from the 5,000 the unit
  // starts with.
  battle_.unit.strength = 3999 * 100;
  // Set before the passes run; with the effect at 0 the script would repeat its commands and stay
  // at step 20.
  battle_.effect14 = 1;
  RunBattleUntilStep21(20);  // 21
  note();
  // The siege must stand before the day change, as the same call shows step 22 and then goes on to
  // 23.
  BesiegeGoal();
  t.OnDayChanged();  // 22, then 23
  note();
  ASSERT_EQ(t.GetCurrentStep(), 23);
  t.EnterStep(24);  // base 111 taken by the player's corps
  note();

  std::vector<std::int32_t> everyStep;
  for (std::int32_t n = 1; n <= CTutorial::kStepCount; ++n) everyStep.push_back(n);
  // Step 1 passes within the first phase opening, step 22 within the day of step 23.
  std::vector<std::int32_t> expectedShown = everyStep;
  std::erase(expectedShown, 1);
  std::erase(expectedShown, 22);
  EXPECT_EQ(shown, expectedShown);
  // Event numbers do not rise with the steps: the first phase opening plays 700 and 701, step 4
  // plays 708, step 21 plays 718 and step 22 plays 720.
  EXPECT_EQ(Ui().eventScenes,
            (std::vector<std::int32_t>{700, 701, 708, 703, 704, 710, 711, 712, 713, 705, 715, 716,
                                       717, 718, 720, 702, 706, 719}));
  EXPECT_EQ(world_.commanderUnit->GetSoldiers(), 0) << "the battle's losses end the army";
  const std::vector<CRecordingSceneRequests::Request>& scenes = GetHeadlessSceneRequests().requests;
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].type, scene_type::kStartup);
  EXPECT_TRUE(t.IsActive()) << "the scene change ends the game, not the flag";
}

TEST_F(TutorialTest, StepsThirteenAndSeventeenWaitForTheirResourceTests) {
  ASSERT_TRUE(Load(Tutorial(), 1, 12, CTutorial::kNoStep));
  // One worker short of the requirement, so the next opening has to hold step 13 back.
  world_.playerCorps->SetFreeWorkers(fixtures::TutorialWorld::kRenovationWorkers - 1);
  Tutorial().EndCommandPhase();
  Tutorial().OpenCommandPhase(false);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 12) << "the corps lacks the workers";
  EXPECT_EQ(AllowedIds(), IdSet({14, 18, 19}));
  world_.playerCorps->SetFreeWorkers(fixtures::TutorialWorld::kRenovationWorkers);
  // No second EndCommandPhase is needed: the refused opening did not lose the move to step 13, and
  // the next opening tries it again.
  Tutorial().OpenCommandPhase(false);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 13);

  ASSERT_TRUE(Load(Tutorial(), 1, 16, 17));
  // With a border of 1 the base is refused, so it holds no soldiers; with a border of 0 it passes,
  // which shows that reaching the border exactly is enough.
  world_.Params().Set(ParamId::TUTORIAL_H07_HEISUU_BORDER, 1);
  Tutorial().OpenCommandPhase(false);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 16) << "base 108 holds fewer soldiers than the border";
  world_.Params().Set(ParamId::TUTORIAL_H07_HEISUU_BORDER, 0);
  Tutorial().OpenCommandPhase(false);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 17);
}

TEST_F(TutorialTest, ACommandPanelReportsItsStepOnlyWhenItsTestHolds) {
  // The panel's command, its step, and the kind of the order it leaves (-1: none; the
  // development sets base 108's flag 0, the collusion fills a pact entry of kind 3).
  struct Case {
    std::int32_t command, step, orderKind;
  };
  const Case cases[] = {{2, 2, -1}, {27, 5, 11},  {35, 9, 16},
                        {9, 11, 8}, {17, 13, 15}, {36, 15, -1}};
  CEntityRef onEnemy;
  onEnemy.SetSeiryoku(world_.enemy);
  CEntityRef onAlly;
  onAlly.SetSeiryoku(world_.ally);
  CKeiryakuSlot& pact = world_.GameState().PactTable[7];
  for (const Case& c : cases) {
    // Near misses: a budget order on another clan and a pact entry no longer in force.
    TutorialTestOrder budgetOnAlly(11);
    budgetOnAlly.AddTarget(onAlly);
    world_.Test().Registry().Add(&budgetOnAlly);
    pact.kind = 3;
    pact.remainingDays = 0;
    ASSERT_TRUE(Load(Tutorial(), 1, c.step, CTutorial::kNoStep));
    // With only the near misses present, all six panels are reported, the matching one included,
    // and none may move the step.
    for (const Case& other : cases) Tutorial().ReportCommandExecuted(other.command);
    EXPECT_EQ(Tutorial().GetCurrentStep(), c.step) << c.command;
    EXPECT_EQ(Tutorial().GetArmedStep(), CTutorial::kNoStep) << c.command;

    TutorialTestOrder done(c.orderKind);
    done.AddTarget(onEnemy);
    if (c.orderKind != -1) world_.Test().Registry().Add(&done);
    // Only the case's own condition is made true. For command 9 that is a kind 8 order on the
    // enemy, after which the report moves step 11 to 12; for command 2 it is the development flag,
    // and for command 36 a pact with one day left.
    world_.developmentBase->SetKaihatsuFlag(0, c.command == 2);
    pact.remainingDays = c.command == 36 ? 1 : 0;
    Tutorial().ReportCommandExecuted(c.command);
    EXPECT_EQ(Tutorial().GetCurrentStep(), c.step + 1) << c.command;

    // The registry was given addresses of local orders, so they are taken out before the scope
    // ends. The flag and the pact are put back as well, or the next case would begin with a
    // condition already met.
    if (c.orderKind != -1) world_.Test().Registry().Remove(&done);
    world_.Test().Registry().Remove(&budgetOnAlly);
    world_.developmentBase->SetKaihatsuFlag(0, false);
    pact.remainingDays = 0;
  }
}

TEST_F(TutorialTest, Step14RaisesThePlayersPoachingTargetsToTheCost) {
  world_.Params().Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST, 100);
  struct Target {
    std::int32_t officer;
    bool playerOrder;
    std::int8_t before, after;
  };
  // Step 14 raises the value to the cost of 100 but does not lower it: 20 becomes 100 and 120
  // stays. The order of the enemy's corps leaves its target at 20.
  const Target targets[] = {{600, true, 20, 100}, {601, false, 20, 20}, {602, true, 120, 120}};
  std::vector<std::unique_ptr<TutorialTestOrder>> orders;
  for (const Target& t : targets) {
    world_.Test().Bushou(t.officer).hanshin = t.before;
    CEntityRef ref;
    ref.SetBushou(&world_.Test().Bushou(t.officer));
    // Held by pointer so that an order keeps its address when the vector grows; the registry was
    // given that address.
    orders.push_back(std::make_unique<TutorialTestOrder>(16));
    orders.back()->AddTarget(ref);
    orders.back()->SetGundan(t.playerOrder ? world_.playerCorps
                                           : world_.Test().CorpsOf(world_.enemy));
    world_.Test().Registry().Add(orders.back().get());
  }
  ASSERT_TRUE(Load(Tutorial(), 1, 13, CTutorial::kNoStep));
  // The registered orders are of kind 16, while this panel's test looks for kind 15. The report is
  // therefore refused, and step 13 is completed directly below.
  Tutorial().ReportCommandExecuted(17);
  EXPECT_EQ(Tutorial().GetCurrentStep(), 13) << "no renovation order";
  Tutorial().CompleteStep(13);
  ASSERT_EQ(Tutorial().GetCurrentStep(), 14);
  for (const Target& t : targets)
    EXPECT_EQ(world_.Test().Bushou(t.officer).hanshin, t.after) << t.officer;
  for (const auto& order : orders) world_.Test().Registry().Remove(order.get());
}

TEST_F(TutorialTest, StepOneSetsUpTheScriptedWorld) {
  CSenpou* tactic = world_.World().GetSenpou(68);
  // Starts from values other than 0, so the check on effect 6 can tell a cleared value2 from one
  // that was empty before; its id 3 must survive.
  tactic->SetEffect(6, {3, 4, 5, 6});
  Tutorial().OpenCommandPhase(true);
  EXPECT_EQ(world_.World().GetBushou(343)->GetField47(), 1);
  EXPECT_EQ(world_.commander->GetField47(), 1);
  EXPECT_TRUE(world_.goalBase->TestFlag(17));
  EXPECT_FALSE(world_.goalBase->TestFlag(18));
  EXPECT_TRUE(HasClanPairSlot(world_.enemy, world_.neighbour, 7));
  EXPECT_EQ(tactic->GetEffect(5).id, 29);
  EXPECT_EQ(tactic->GetEffect(6).id, 3);
  EXPECT_EQ(tactic->GetEffect(6).value2, 0);
}

TEST_F(TutorialTest, Step23KeepsClan48AtLeastFriendlyForty) {
  // The first pair is raised to 40 and the second left at 55, so 40 is a floor and not a fixed
  // value.
  for (const auto& [before, after] : {std::pair{10, 40}, std::pair{55, 55}}) {
    SetFriendship(world_.enemy, world_.player, before);
    // Loaded again for each pair, because entering 23 arms 24 and a second EnterStep(23) would
    // then be refused.
    ASSERT_TRUE(Load(Tutorial(), 1, 22, 23));
    Tutorial().EnterStep(23);
    EXPECT_EQ(GetFriendship(world_.enemy, world_.player), after) << before;
    EXPECT_EQ(Tutorial().GetArmedStep(), 24);
  }
}

TEST_F(TutorialTest, TheScriptedCommandsRepeatEveryTenPassesWhileTheEffectFails) {
  ASSERT_TRUE(Load(Tutorial(), 1, 20, 21));
  battle_.unit.strength = 3999 * 100;
  // The first pass posts the three commands at once. Ten more passes bring the count to 6, so a
  // second set was posted in that time and not one set per pass.
  Tutorial().OnBattleUpdate();
  const std::vector<TutorialBattleDouble::Command> scripted = {{8, 68}, {20, 0}, {19, 0}};
  EXPECT_EQ(battle_.commands, scripted);
  for (std::int32_t pass = 0; pass < 10; ++pass) Tutorial().OnBattleUpdate();
  EXPECT_EQ(battle_.commands.size(), 6u) << "the tenth pass restarts the countdown";
  EXPECT_EQ(Tutorial().GetArmedStep(), 21);
  battle_.effect14 = 1;
  for (std::int32_t pass = 0; pass < 10; ++pass) Tutorial().OnBattleUpdate();
  EXPECT_EQ(Tutorial().GetCurrentStep(), 21);
  EXPECT_EQ(Ui().eventScenes, std::vector<std::int32_t>{718});
}

TEST_F(TutorialTest, ABattleWithoutTheCommanderEndsTheTutorialNextDay) {
  ASSERT_TRUE(Load(Tutorial(), 1, 17, 18));
  battle_.hasUnit = false;
  // The pass finds no unit but plays nothing; the tutorial ends only at the next day change, with
  // event 721 and one scene request.
  Tutorial().OnBattleUpdate();
  EXPECT_TRUE(Ui().eventScenes.empty());
  Tutorial().OnDayChanged();
  EXPECT_EQ(Ui().eventScenes, std::vector<std::int32_t>{721});
  EXPECT_EQ(GetHeadlessSceneRequests().requests.size(), 1u);
}

TEST_F(TutorialTest, AcceptingTheBattleEndSkipsToStep21) {
  ASSERT_TRUE(Load(Tutorial(), 1, 19, 20));
  battle_.hasUnit = false;
  Tutorial().OnBattleUpdate();
  // Takes the place of the missing unit's failure: step 21 becomes current and 22 is armed, but
  // event 718 is not played.
  Tutorial().SkipToBattleEnd();
  EXPECT_EQ(Tutorial().GetCurrentStep(), 21);
  EXPECT_EQ(Tutorial().GetArmedStep(), 22);
  EXPECT_TRUE(Ui().eventScenes.empty()) << "the entry actions are skipped";
  // Without the skip this day change would end the tutorial, as in the test above. The goal base
  // is not besieged here, so the day stops at step 22 and does not run on to 23.
  Tutorial().OnDayChanged();
  EXPECT_EQ(Tutorial().GetCurrentStep(), 22) << "the skip counts as taking part";
  EXPECT_EQ(Ui().eventScenes, std::vector<std::int32_t>{720});
}

TEST_F(TutorialTest, EighteenMonthsEndItWithEvent707) {
  ASSERT_TRUE(Load(Tutorial(), 1, 12, CTutorial::kNoStep));
  // The limit is reached at 18 months: 17 still plays nothing, and the opening at 18 ends the
  // tutorial although step 12 is unfinished.
  world_.GameState().ElapsedMonths = 17;
  Tutorial().OpenCommandPhase(false);
  EXPECT_TRUE(Ui().eventScenes.empty());
  world_.GameState().ElapsedMonths = 18;
  Tutorial().OpenCommandPhase(false);
  EXPECT_EQ(Ui().eventScenes, std::vector<std::int32_t>{707});
  EXPECT_EQ(Ui().soundSilences, 1);
  EXPECT_EQ(Ui().hudPopupCloses, 1);
  EXPECT_TRUE(plat::store::FileExists(kSystemConfigFileName));
  ASSERT_EQ(Ui().screenFades.size(), 1u);
  EXPECT_EQ(Ui().screenFades[0].paletteColour, 34);
  EXPECT_FLOAT_EQ(Ui().screenFades[0].seconds, 0.35f);
  const std::vector<CRecordingSceneRequests::Request>& scenes = GetHeadlessSceneRequests().requests;
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].kind, CRecordingSceneRequests::Kind::Change);
  EXPECT_EQ(scenes[0].type, scene_type::kStartup);
}

TEST_F(TutorialTest, LosingTheGoalBaseAndTheCollusionPlayTheirEvents) {
  // Playing the collusion event changes officer 425's kaoId but asks for no scene; the single
  // request checked below comes with the loss of the base.
  Tutorial().OnCollusionOfficer();
  EXPECT_EQ(world_.World().GetBushou(425)->kaoId, 8122);
  Tutorial().FailBaseTaken();
  EXPECT_EQ(Ui().eventScenes, (std::vector<std::int32_t>{714, 709}));
  EXPECT_EQ(GetHeadlessSceneRequests().requests.size(), 1u);
}

TEST_F(TutorialTest, TheSaveIsTwelveBytesAndAFreshObjectResumesAtItsStep) {
  Tutorial().OpenCommandPhase(true);
  ASSERT_TRUE(Load(Tutorial(), 1, 11, CTutorial::kNoStep));
  Tutorial().CompleteStep(11);
  ASSERT_EQ(Tutorial().GetCurrentStep(), 12);

  // Larger than the saved form on purpose: the archive position then shows how many bytes were
  // written, and the buffer is cut to that size for the load.
  std::vector<std::uint8_t> bytes(64);
  CArchive out;
  ASSERT_TRUE(out.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                  CArchive::kModeSave, false));
  ASSERT_TRUE(Tutorial().Serialize(out));
  ASSERT_EQ(out.GetPosition(), CTutorial::kSavedBytes);
  bytes.resize(CTutorial::kSavedBytes);
  // Three little-endian words: active 1, current step 12, and an armed step of -1 as four 0xFF
  // bytes.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  CTutorial fresh(world_.World());
  EXPECT_FALSE(fresh.IsActive());
  CArchive in;
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                 CArchive::kModeLoad, false));
  ASSERT_TRUE(fresh.Serialize(in));
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(fresh.GetCurrentStep(), 12);
  // Action 14 belongs to step 12, while 5 is allowed at steps 11 and 13, so the pair tells the
  // loaded step from its neighbours.
  EXPECT_EQ(fresh.IsActionAllowed(14), 1);
  EXPECT_EQ(fresh.IsActionAllowed(5), 0);
  // Fresh battle fields: a day without a battle since the load ends nothing.
  fresh.OnDayChanged();
  EXPECT_TRUE(GetHeadlessSceneRequests().requests.empty());
  // The loaded object must also be able to go on: a phase end and an opening take it from 12 to
  // 13.
  fresh.EndCommandPhase();
  fresh.OpenCommandPhase(false);
  EXPECT_EQ(fresh.GetCurrentStep(), 13);
}

TEST_F(TutorialTest, ATruncatedSaveIsReported) {
  // Holds the active flag and the current step but not the armed step, so the third read runs out
  // of data and Serialize returns false.
  std::array<std::uint8_t, 8> bytes = {1, 0, 0, 0, 12, 0, 0, 0};
  CArchive in;
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                 CArchive::kModeLoad, false));
  EXPECT_FALSE(Tutorial().Serialize(in));
}

// The clock tells the quest scripts first, then the tutorial.
class StepAtQuestNotice final : public IDayChangeListener {
 public:
  // Replaces the installed listener and keeps it for the destructor to put back. The tutorial is
  // held by reference and must outlive this object.
  explicit StepAtQuestNotice(const CTutorial& tutorial)
      : tutorial_(tutorial), previous_(SetDayChangeListener(this)) {}
  ~StepAtQuestNotice() { SetDayChangeListener(previous_); }
  StepAtQuestNotice(const StepAtQuestNotice&) = delete;
  StepAtQuestNotice& operator=(const StepAtQuestNotice&) = delete;
  // Takes the step at the moment of the notice, which is what shows whether the tutorial has
  // already seen the new day.
  void NotifyQuestDayPassed() override { steps.push_back(tutorial_.GetCurrentStep()); }
  std::vector<std::int32_t> steps;

 private:
  const CTutorial& tutorial_;
  IDayChangeListener* previous_;
};

TEST_F(TutorialTest, TheClocksNewDayReachesTheTutorialAfterTheQuests) {
  ASSERT_TRUE(Load(Tutorial(), 1, 22, 23));
  BesiegeGoal();
  StepAtQuestNotice quests(Tutorial());
  // From hour 20 the first advance stays within the day and the second passes into the next.
  world_.GameState().CurrentDate.Set(1560, 4, 5, 20);
  AdvanceGameClock();
  EXPECT_TRUE(quests.steps.empty()) << "no new day yet";
  EXPECT_EQ(Tutorial().GetCurrentStep(), 22);
  AdvanceGameClock();
  // The quests saw step 22 and the tutorial stands at 23 afterwards; had the tutorial been told
  // first, the list would hold 23.
  EXPECT_EQ(quests.steps, std::vector<std::int32_t>{22});
  EXPECT_EQ(Tutorial().GetCurrentStep(), 23);
}

}  // namespace
