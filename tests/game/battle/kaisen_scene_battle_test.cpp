// Whole battles through the field-battle scene: an engagement of two warring clans goes from
// the idle state through the flight, the deployment on the battle heap, the opening, the
// running battle on the step divisor and its decision to the teardown, the camera's return,
// the settlement and the aftermath; the game speed, the time test, the battle heap and the
// engagement follow the states; a concluded battle ends on its frame; a failed deployment
// leaves the map as it found it.
#include "game/battle/kaisen_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "game/army/step_notice.h"
#include "game/battle/field_battle.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_cut_in_queue.h"
#include "game/battle/kaisen_field_battle.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/core/formula_file.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map_managers.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"
#include "tests/game/world/quest/quest_test_support.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using battle_test::BattleArchives;
using battle_test::WarringClans;
using SceneCamera = ISimBattleView::SceneCamera;
using CameraOp = CRecordingBattleView::CameraOp;

constexpr std::int32_t kMaxFrames = 200000;

// What the scene showed as it entered each state.
struct StateVisit {
  std::int32_t state;
  std::int32_t gameSpeed;
  bool timeRunning;
  bool battleHeap;
  bool engagement;
};

class KaisenSceneBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    GetResumeStore().Reset();
    speed_ = Options().Get(option_number::kGameSpeed);
    storedSpeed_ = CSystemConfig::GetInstance().GetStoredOptions().Get(option_number::kGameSpeed);
    ASSERT_EQ(Scene().Initialize(), 1);
    // The map level brought up its own formula store: the battle's formulas go into it.
    ASSERT_TRUE(fixtures::WriteBattleFormulaFiles(formulaDir_.Path().string()));
    LoadFormulaFilesFrom(formulaDir_.Path().string());
    Scene().SetStateObserver([this](std::int32_t state) {
      visits_.push_back({state, Options().Get(option_number::kGameSpeed), IsStrategyTimeRunning(),
                         HasReservedRegions(), GetKaisenManager().GetBattleKaisen() != nullptr});
      if (onState_) onState_(state);
    });
  }
  void TearDown() override {
    Scene().SetStateObserver(nullptr);
    Scene().ReleaseBattle();
    Scene().Shutdown();
    Scene().SetState(0);
    Scene().SetRequestFlag(0);
    Scene().SetConcludeNow(false);
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    GetResumeStore().Reset();
    battle_test::ForgetBattleSetup();
    Options().Set(option_number::kGameSpeed, speed_);
  }
  static CKaisenScene& Scene() { return CKaisenScene::Get(); }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }

  // Frames of the month's update until the scene is back in its idle state after a battle
  // (or kMaxFrames); side 0 attacks the nearest enemy while the battle runs. The frames run.
  std::int32_t RunBattle(std::int32_t paused = 0) {
    const battle_test::CBattleHarness::Orders orders = battle_test::AttackNearestEnemy(8);
    bool started = false;
    for (std::int32_t frame = 1; frame <= kMaxFrames; ++frame) {
      if (Scene().GetState() == kKaisenRunning) orders(frame);
      Scene().Update(paused);
      started = started || Scene().GetState() != kKaisenIdle;
      if (started && Scene().GetState() == kKaisenIdle) return frame;
    }
    return kMaxFrames;
  }
  std::vector<std::int32_t> VisitedStates() const {
    std::vector<std::int32_t> states;
    for (const StateVisit& visit : visits_) states.push_back(visit.state);
    return states;
  }
  // The states visited with the runs of 4 and 10 or 11 between them folded into one 4.
  std::vector<std::int32_t> StateCourse() const {
    std::vector<std::int32_t> course;
    for (const std::int32_t state : VisitedStates()) {
      const bool inRunning = state == kKaisenRunning || state == kKaisenCutIn;
      if (inRunning && !course.empty() && course.back() == kKaisenRunning) continue;
      course.push_back(state);
    }
    return course;
  }
  std::int32_t CountCalls(CameraOp op, SceneCamera camera) const {
    std::int32_t count = 0;
    for (const CRecordingBattleView::CameraCall& call : View().cameraCalls)
      count += call.op == op && call.camera == camera ? 1 : 0;
    return count;
  }

  BattleArchives archives_;
  owtest::TempDir formulaDir_;
  std::vector<StateVisit> visits_;
  std::function<void(std::int32_t)> onState_;
  std::int32_t speed_ = 0;
  std::int32_t storedSpeed_ = 0;
};

TEST_F(KaisenSceneBattleTest, AnEngagementsBattleGoesThroughEveryStateAndGivesTheMapBack) {
  WarringClans clans(2, {300, 150});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  ASSERT_EQ(GetKaisenManager().GetBattleKaisen(), clans.Engagement());
  Options().Set(option_number::kGameSpeed, 0);
  const std::size_t mapUse = Scene().MapAllocator()->GetUsedSize();
  // The battle runs at game speed 2; the player may change it while it runs.
  onState_ = [](std::int32_t state) {
    if (state == kKaisenOpening) Options().Set(option_number::kGameSpeed, 3);
  };

  const std::int32_t frames = RunBattle();
  ASSERT_LT(frames, kMaxFrames);
  // From the idle state: the opening on the first running frame, then the battle runs to
  // its decision.
  EXPECT_EQ(StateCourse(), (std::vector<std::int32_t>{1, 2, 3, 4, 11, 4, 5, 6, 7, 8, 9, 0}));

  for (const StateVisit& visit : visits_) {
    SCOPED_TRACE(visit.state);
    EXPECT_EQ(visit.timeRunning, visit.state == kKaisenIdle || visit.state == kKaisenRunning);
    // The battle heap is out from the deployment to the teardown.
    const bool heapOut = visit.state >= kKaisenEnterBattle && visit.state <= kKaisenTeardown;
    EXPECT_EQ(visit.battleHeap, heapOut || visit.state >= kKaisenCutIn);
    // The engagement stays the registry's battle until the aftermath lets it go.
    EXPECT_EQ(visit.engagement, visit.state != kKaisenIdle);
    if (visit.state == kKaisenEnterBattle) EXPECT_EQ(visit.gameSpeed, 2);
  }
  // Side 0 won: its victory banner and sound; the speed goes back to the player's own, the
  // one chosen during the battle is remembered, and the stored options never held either.
  EXPECT_EQ(Scene().WinnerSide(), 0);
  EXPECT_EQ(View().banners, std::vector<std::int32_t>{1});
  EXPECT_EQ(View().listenerSounds, std::vector<std::int32_t>{127});
  EXPECT_EQ(Options().Get(option_number::kGameSpeed), 0);
  EXPECT_EQ(Scene().BattleGameSpeed(), 3);
  EXPECT_EQ(Scene().SavedGameSpeed(), -1);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(option_number::kGameSpeed),
            storedSpeed_);
  // The map has its battle set back on the map heap, and nothing of the battle is left.
  EXPECT_FALSE(Scene().HasBattleHeap());
  EXPECT_FALSE(HasReservedRegions());
  EXPECT_FALSE(IsBattleSetUp());
  EXPECT_TRUE(IsMapBattleSetUp());
  EXPECT_EQ(Scene().MapAllocator()->GetUsedSize(), mapUse);
  EXPECT_EQ(GetKaisenManager().GetBattleKaisen(), nullptr);
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 0);
  EXPECT_FALSE(Scene().BattleRunning());
  EXPECT_FALSE(View().transitionRaised);
  // The strategy camera flew to the battle and back: a flight there, the state block given
  // back at the teardown, and the player's view restored at the end.
  EXPECT_EQ(CountCalls(CameraOp::kMove, SceneCamera::kStrategy), 1);
  EXPECT_EQ(CountCalls(CameraOp::kRestore, SceneCamera::kStrategy), 1);
  ASSERT_EQ(CountCalls(CameraOp::kModal, SceneCamera::kStrategy), 1);
  EXPECT_EQ(View().cameraCalls.back().op, CameraOp::kModal);
  EXPECT_EQ(View().cameraCalls.back().ms, 500);
  EXPECT_EQ(View().cameraCalls.back().target, Scene().ReturnPosition());
  // The battle camera started close, settled at 128 and pulled back to zoom level 3 + 10.
  EXPECT_EQ(CountCalls(CameraOp::kSetDistance, SceneCamera::kBattle), 1);
  std::vector<float> battleZooms;
  for (const CRecordingBattleView::CameraCall& call : View().cameraCalls)
    if (call.camera == SceneCamera::kBattle && call.op == CameraOp::kZoom)
      battleZooms.push_back(call.distance);
  EXPECT_EQ(battleZooms, (std::vector<float>{128.0f, 80.0f + 10.0f}));
}

// What a battle leaves: the ticks it ran to its teardown and the army units' soldiers.
struct BattleResult {
  std::uint32_t ticks = 0;
  std::vector<std::int32_t> soldiers;
  bool operator==(const BattleResult&) const = default;
};

// Camera flights held 100 frames longer decide only when the battle goes on: the same
// battle, the same result.
TEST_F(KaisenSceneBattleTest, CameraFlightsHeldLongerChangeNothingTheBattleDoes) {
  std::vector<BattleResult> results;
  for (const std::int32_t hold : {0, 100}) {
    SCOPED_TRACE(hold);
    View().Clear();
    View().cameraMoveFrames = hold;
    GetResumeStore().Reset();
    SetRandomState(7);
    WarringClans clans(2, {300, 150});
    GetKaisenManager().SetBattleKaisen(clans.Engagement());
    BattleResult result;
    onState_ = [&result](std::int32_t state) {
      if (state == kKaisenTeardown) result.ticks = GetUnitManager().TickCounter();
    };
    const std::int32_t frames = RunBattle();
    ASSERT_LT(frames, kMaxFrames);
    for (std::int32_t side = 0; side < 2; ++side)
      for (const CMapObject* unit : clans.Side(side))
        result.soldiers.push_back(unit->GetSoldiers());
    EXPECT_EQ(Scene().WinnerSide(), 0);
    results.push_back(result);
    battle_test::ForgetBattleSetup();
  }
  EXPECT_GT(results[0].ticks, 0u);
  EXPECT_EQ(results[1], results[0]);
}

// The battle's steps come only from the scene's frames: one forced step on every
// step-divisor-th frame of the running state, by the game speed the player sets while it
// runs; a paused frame counts but steps nothing.
TEST_F(KaisenSceneBattleTest, TheBattleStepsOnTheDivisorOfTheGameSpeedAndNotWhilePaused) {
  struct Case {
    std::int32_t speed;
    std::int32_t paused;
    std::uint32_t ticks;
  };
  for (const Case& c :
       {Case{0, 0, 10}, Case{1, 0, 13}, Case{2, 0, 20}, Case{3, 0, 80}, Case{3, 1, 0}}) {
    SCOPED_TRACE(c.speed);
    WarringClans clans(2, {300, 300});
    GetKaisenManager().SetBattleKaisen(clans.Engagement());
    // The first frame runs from the idle state to the running state.
    Scene().Update(0);
    ASSERT_EQ(Scene().GetState(), kKaisenRunning);
    EXPECT_TRUE(IsStrategyTimeRunning());
    Options().Set(option_number::kGameSpeed, c.speed);
    const std::uint32_t before = GetUnitManager().TickCounter();
    for (int frame = 0; frame < 160; ++frame) Scene().Update(c.paused);
    EXPECT_EQ(GetUnitManager().TickCounter() - before, c.ticks);
    EXPECT_EQ(Scene().GetState(), kKaisenRunning);
    Scene().Conclude();
    EXPECT_EQ(Scene().GetState(), kKaisenIdle);
    // The next battle between the same leaders starts afresh.
    GetResumeStore().Reset();
    battle_test::ForgetBattleSetup();
  }
}

// Concluding (the question box's yes, an end notice, a closed battle) ends the battle on its
// frame: no step frame is waited for, no banner, no camera flight at the decision and the
// player's view is not restored; undecided, the engagement's battle is kept for resumption.
TEST_F(KaisenSceneBattleTest, AConcludedBattleEndsOnItsFrameAndAnUndecidedOneIsKept) {
  WarringClans clans(2, {300, 300});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  for (int frame = 0; frame < 40; ++frame) Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  const std::size_t movesBefore = View().cameraCalls.size();
  visits_.clear();

  // Through the end hooks the month's end notice uses.
  SetKaisenEndHooks(&GetLiveKaisenEndHooks());
  ShowKaisenEndNotice(nullptr, 4);
  SetKaisenEndHooks(nullptr);
  EXPECT_EQ(Scene().GetState(), kKaisenIdle);
  EXPECT_EQ(VisitedStates(), (std::vector<std::int32_t>{5, 6, 7, 8, 9, 0}));
  EXPECT_EQ(Scene().WinnerSide(), -1);
  EXPECT_TRUE(View().banners.empty());
  EXPECT_FALSE(Scene().ConcludesNow());
  for (std::size_t i = movesBefore; i < View().cameraCalls.size(); ++i) {
    EXPECT_NE(View().cameraCalls[i].op, CameraOp::kMove);
    EXPECT_NE(View().cameraCalls[i].op, CameraOp::kModal);
  }
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 1);
  EXPECT_EQ(GetKaisenManager().GetBattleKaisen(), nullptr);
  EXPECT_FALSE(HasReservedRegions());
  EXPECT_TRUE(IsMapBattleSetUp());
}

// A conclusion asked from inside the scene's own update (a battle step's end notice) is left
// to that update, which ends the battle on the same frame without running a second one.
TEST_F(KaisenSceneBattleTest, AConclusionAskedInsideTheUpdateEndsTheBattleOnThatFrame) {
  WarringClans clans(2, {300, 300});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  onState_ = [](std::int32_t state) {
    if (state == kKaisenRunning) Scene().Conclude();
  };
  Scene().Update(0);
  EXPECT_EQ(View().sceneFrames, 1);
  EXPECT_EQ(Scene().GetState(), kKaisenIdle);
  // Concluded before the opening: no opening, no banner, no flight back.
  EXPECT_EQ(VisitedStates(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  EXPECT_TRUE(View().banners.empty());
  EXPECT_EQ(CountCalls(CameraOp::kModal, SceneCamera::kStrategy), 0);
  EXPECT_FALSE(HasReservedRegions());
}

// The battle's question: asked in the running state with officer 2332 speaking; its box
// runs the scene paused while it shows (no step); a yes concludes the battle, and the
// strategy camera then goes back to the player's view.
TEST_F(KaisenSceneBattleTest, AQuestionAnsweredYesConcludesTheBattleAndRestoresTheView) {
  WarringClans clans(2, {300, 300});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  View().questionTicks = 50;
  View().questionAnswer = false;
  const std::uint32_t ticks = GetUnitManager().TickCounter();
  Scene().SetPendingQuestion(2);
  Scene().Update(0);
  ASSERT_EQ(View().questions.size(), 1u);
  EXPECT_EQ(View().questions[0].question, 2);
  EXPECT_EQ(GetUnitManager().TickCounter(), ticks);
  EXPECT_EQ(Scene().GetState(), kKaisenRunning);
  EXPECT_EQ(CountCalls(CameraOp::kModal, SceneCamera::kStrategy), 0);

  View().questionAnswer = true;
  Scene().SetPendingQuestion(1);
  Scene().Update(0);
  EXPECT_EQ(View().questions.size(), 2u);
  EXPECT_EQ(Scene().GetState(), kKaisenIdle);
  EXPECT_EQ(CountCalls(CameraOp::kModal, SceneCamera::kStrategy), 1);
}

// A scripted battle's decision stops every unit (bits 27 and 28) and the battle ends four
// steps later.
TEST_F(KaisenSceneBattleTest, AScriptedBattleLingersFourStepsAfterItsDecision) {
  battle_test::RecordBattleWorld world(2);
  KaisenSetupBlock& block = GetSetupBlock();
  block.setupRecord = battle_test::FixtureSetupRecord(kaisen_ids::kTutorialRecordFirst);
  block.specialState = 1;
  Options().Set(option_number::kGameSpeed, 3);
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  ASSERT_EQ(block.specialState, 2);
  // Side 1 leaves the field: the next step decides.
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    if (node->payload->side == 1) node->payload->flags |= kUnitOutOfPlay;
  std::vector<std::uint32_t> stepsAfterDecision;
  std::uint32_t decidedAt = 0;
  for (int frame = 0; frame < 100 && Scene().GetState() == kKaisenRunning; ++frame) {
    Scene().Update(0);
    if (decidedAt == 0 && Scene().LingerSteps() == 0) {
      decidedAt = GetUnitManager().TickCounter();
      for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
        EXPECT_EQ(node->payload->flags & (kUnitHalted | kUnitNoAi), kUnitHalted | kUnitNoAi);
    }
  }
  ASSERT_NE(decidedAt, 0u);
  EXPECT_NE(Scene().GetState(), kKaisenRunning);
  EXPECT_EQ(GetUnitManager().TickCounter() - decidedAt, 4u);
}

// A deployment that fails leaves the idle state with no current engagement, its units
// unfrozen and the map's battle set up; five failures take no more than one.
TEST_F(KaisenSceneBattleTest, AFailedDeploymentLeavesTheMapAsItFoundIt) {
  std::size_t mapUseAfterFirst = 0;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    SCOPED_TRACE(attempt);
    WarringClans clans(1, {300, 300});
    GetKaisenManager().SetBattleKaisen(clans.Engagement());
    ASSERT_EQ(GetKaisenManager().GetBattleKaisen(), clans.Engagement());
    // The battle ground cannot be read: set-up fails.
    View().refuseSelection = true;
    visits_.clear();
    Scene().Update(0);
    EXPECT_EQ(VisitedStates(), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(Scene().GetState(), kKaisenIdle);
    EXPECT_FALSE(View().transitionRaised);
    EXPECT_EQ(View().hudSwitches.back().which, ISimBattleView::HudSwitch::kSpeedBar);
    EXPECT_EQ(View().hudSwitches.back().value, 1u);
    EXPECT_EQ(GetKaisenManager().GetBattleKaisen(), nullptr);
    EXPECT_FALSE(clans.Engagement()->IsFrozen());
    for (std::int32_t side = 0; side < 2; ++side)
      for (const CMapObject* unit : clans.Side(side))
        EXPECT_EQ(static_cast<const CButai*>(unit)->GetFlags() & CButai::kFlagFixed, 0u);
    EXPECT_FALSE(Scene().HasBattleHeap());
    EXPECT_FALSE(HasReservedRegions());
    EXPECT_FALSE(IsBattleSetUp());
    EXPECT_TRUE(IsMapBattleSetUp());
    // The next frame starts nothing.
    Scene().Update(0);
    EXPECT_EQ(Scene().GetState(), kKaisenIdle);
    if (attempt == 1) mapUseAfterFirst = Scene().MapAllocator()->GetUsedSize();
    EXPECT_LE(Scene().MapAllocator()->GetUsedSize(), mapUseAfterFirst);
    View().refuseSelection = false;
    battle_test::ForgetBattleSetup();
  }
}

// A queued cut-in holds the battle for its frame: an officer event sounds 27 and the HUD's
// battle parts hide; the cut-in state shows the entry of a unit whose record carries flag
// 0x20 (and brings the parts back) and drops any other unshown.
TEST_F(KaisenSceneBattleTest, ACutInIsShownForAMarkedUnitAndDroppedForAnother) {
  WarringClans clans(2, {300, 300});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  CKaisenButai* unit = GetUnitManager().LiveUnits().Head()->payload;
  CKaisenSubUnit* block = unit->FirstSubUnit();
  ASSERT_NE(block, nullptr);
  const KaisenCutInRecord record{1};
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked);
    unit->flags = marked ? unit->flags | 0x20u : unit->flags & ~0x20u;
    View().listenerSounds.clear();
    View().cutInDialogs.clear();
    View().hudSwitches.clear();
    visits_.clear();
    const std::uint32_t ticks = GetUnitManager().TickCounter();
    ASSERT_TRUE(GetCutInQueue().PushOfficerEvent(block, &record));
    Scene().Update(0);
    EXPECT_EQ(VisitedStates(), (std::vector<std::int32_t>{10, 4}));
    EXPECT_EQ(GetCutInQueue().QueuedCount(), 0u);
    EXPECT_EQ(View().cutInDialogs.size(), marked ? 1u : 0u);
    // 27 as the cut-in comes up, 109 after a shown officer event.
    EXPECT_EQ(View().listenerSounds,
              (marked ? std::vector<std::int32_t>{27, 109} : std::vector<std::int32_t>{27}));
    // The battle panel hides for the cut-in and shows again after a shown one.
    std::vector<std::uint32_t> panel;
    for (const CRecordingBattleView::HudSwitchCall& call : View().hudSwitches)
      if (call.which == ISimBattleView::HudSwitch::kBattlePanel) panel.push_back(call.value);
    EXPECT_EQ(panel, (marked ? std::vector<std::uint32_t>{0, 1} : std::vector<std::uint32_t>{0}));
    // The cut-in's frame steps nothing.
    EXPECT_LE(GetUnitManager().TickCounter() - ticks, 1u);
  }
  Scene().Conclude();
}

// A script's follow-up targets go round the winning side's army units, each taken only when
// it is hostile to the unit; without targets a unit gets none (no division by zero).
TEST_F(KaisenSceneBattleTest, FollowUpTargetsGoRoundTheHostileUnitsAndNoneWithoutTargets) {
  WarringClans clans(2, {300, 300});
  CMapObject* unit = clans.Side(0)[0];
  const std::vector<CMapObject*> enemies = clans.Side(1);
  ASSERT_TRUE(IsHostileTo(unit, enemies[0]));
  std::size_t next = 0;
  EXPECT_EQ(KaisenFollowUpTarget(enemies, next, unit), enemies[0]);
  EXPECT_EQ(KaisenFollowUpTarget(enemies, next, unit), enemies[1]);
  EXPECT_EQ(KaisenFollowUpTarget(enemies, next, unit), enemies[0]);
  EXPECT_EQ(next, 3u);
  std::size_t none = 5;
  EXPECT_EQ(KaisenFollowUpTarget({}, none, unit), nullptr);
  EXPECT_EQ(none, 5u);
  const std::vector<CMapObject*> friends{clans.Side(0)[1]};
  EXPECT_EQ(KaisenFollowUpTarget(friends, none, unit), nullptr);
  EXPECT_EQ(none, 5u);
}

// The scene's answers to the quest scripts and the tutorial.
TEST_F(KaisenSceneBattleTest, TheFieldBattleAnswersFromTheScene) {
  CKaisenFieldBattle& battle = GetLiveFieldBattle();
  EXPECT_FALSE(battle.IsFieldBattleRunning());
  EXPECT_EQ(battle.CountBattleUnits(), 0);
  WarringClans clans(2, {300, 300});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  EXPECT_TRUE(battle.IsFieldBattleRunning());
  EXPECT_TRUE(battle.IsBattleRunning());
  EXPECT_EQ(battle.GetBattleNumber(), -1);
  EXPECT_EQ(battle.CountBattleUnits(), 4);
  battle.CloseBattle();
  EXPECT_EQ(Scene().GetState(), kKaisenIdle);
  EXPECT_FALSE(battle.IsFieldBattleRunning());
}

// The opening and a cut-in hold the battle's clock (the unit manager's scene-hold word): no
// time passes on the battle's clock however long they show, and it runs again in the running
// state.
TEST_F(KaisenSceneBattleTest, TheOpeningAndACutInHoldTheBattleClock) {
  WarringClans clans(2, {300, 300});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  std::vector<std::pair<std::int32_t, std::uint32_t>> holds;
  onState_ = [&holds](std::int32_t state) { holds.emplace_back(state, GetUnitManager().Paused()); };
  // The opening waits for the battle camera's zoom for 20 frames; the battle view's frames
  // meanwhile add nothing to the battle's time.
  View().cameraMoveFrames = 20;
  std::int32_t heldFrames = 0;
  std::uint32_t elapsedInOpening = 0;
  for (int frame = 0; frame < 200 && Scene().GetState() != kKaisenRunning; ++frame) {
    Scene().Update(0);
    if (Scene().GetState() != kKaisenOpening) continue;
    if (heldFrames++ == 0) elapsedInOpening = GetUnitManager().Elapsed();
    Scene().Advance(0.016f, nullptr, 0);
    EXPECT_EQ(GetUnitManager().Elapsed(), elapsedInOpening);
  }
  EXPECT_GT(heldFrames, 1);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  // Running again, the view's frames count.
  Scene().Advance(0.016f, nullptr, 0);
  EXPECT_EQ(GetUnitManager().Elapsed(), elapsedInOpening + 16u);

  View().cameraMoveFrames = 0;
  CKaisenSubUnit* block = GetUnitManager().LiveUnits().Head()->payload->FirstSubUnit();
  ASSERT_NE(block, nullptr);
  const KaisenCutInRecord record{1};
  ASSERT_TRUE(GetCutInQueue().PushOfficerEvent(block, &record));
  Scene().Update(0);
  const std::vector<std::pair<std::int32_t, std::uint32_t>> expected{
      {1, 0}, {2, 0}, {3, 0}, {4, 0}, {11, 1}, {4, 0}, {10, 1}, {4, 0}};
  EXPECT_EQ(holds, expected);
  Scene().Conclude();
  EXPECT_EQ(GetUnitManager().Paused(), 0u);
}

// At the decision the battle camera flies to the unit defeated last.
TEST_F(KaisenSceneBattleTest, TheDecisionsCameraLooksAtTheUnitDefeatedLast) {
  WarringClans clans(2, {300, 150});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  bool decided = false;
  WorldPoint expected{};
  onState_ = [&](std::int32_t state) {
    if (state != kKaisenDecided) return;
    const CKaisenButai* defeated = GetUnitManager().lastDefeatedUnit;
    ASSERT_NE(defeated, nullptr);
    ASSERT_NE(defeated->FirstSubUnit(), nullptr);
    const Vector4 ground = GetUnitManager().TerrainPoint(defeated->FirstSubUnit()->position);
    expected = {ground.x, ground.y, ground.z, 1.0f};
    decided = true;
  };
  ASSERT_LT(RunBattle(), kMaxFrames);
  ASSERT_TRUE(decided);
  const CRecordingBattleView::CameraCall* flight = nullptr;
  for (const CRecordingBattleView::CameraCall& call : View().cameraCalls)
    if (call.camera == SceneCamera::kBattle && call.op == CameraOp::kMove) flight = &call;
  ASSERT_NE(flight, nullptr);
  EXPECT_EQ(flight->target, expected);
  EXPECT_EQ(flight->ms, 2000);
}

// After the battle every participant settles as at the end of a map step: a unit the battle
// left without soldiers leaves the map.
TEST_F(KaisenSceneBattleTest, TheAftermathSettlesTheParticipantsTheBattleLeftWithout) {
  WarringClans clans(2, {300, 150});
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  std::vector<std::pair<CMapObject*, std::int32_t>> atAftermath;
  onState_ = [&](std::int32_t state) {
    if (state != kKaisenAftermath) return;
    for (std::int32_t side = 0; side < 2; ++side)
      for (CMapObject* unit : clans.Side(side)) atAftermath.emplace_back(unit, unit->GetSoldiers());
  };
  ASSERT_LT(RunBattle(), kMaxFrames);
  ASSERT_EQ(atAftermath.size(), 4u);
  // The fixture's battle leaves a beaten unit without soldiers.
  ASSERT_TRUE(std::any_of(atAftermath.begin(), atAftermath.end(),
                          [](const auto& entry) { return entry.second == 0; }));
  std::int32_t gone = 0;
  for (const auto& [unit, soldiers] : atAftermath) {
    if (!IsActiveMapObject(unit)) ++gone;
    // Only a unit without soldiers leaves; the others keep the soldiers written back.
    if (soldiers > 0) EXPECT_TRUE(IsActiveMapObject(unit));
  }
  std::int32_t empty = 0;
  for (const auto& entry : atAftermath) empty += entry.second == 0 ? 1 : 0;
  EXPECT_EQ(gone, empty);
}

// A participant's settlement: a unit of the player's lord corps without soldiers is destroyed
// and its commander's notice is the one heard, unless the game keeps notices quiet; a unit
// with soldiers stays and gives none.
TEST_F(KaisenSceneBattleTest, AParticipantsNoticeIsHeardUnlessNoticesAreQuiet) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    WarringClans clans(2, {300, 300});
    CMapObject* beaten = clans.Side(0)[0];
    CMapObject* standing = clans.Side(0)[1];
    CBushou* commander = static_cast<CButai*>(beaten)->Officers().front();
    // The player's lord corps leads side 0.
    CSeiryoku& player = clans.World().Seiryoku(1);
    player.SetPlayer(true);
    if (beaten->GetGundan()->GetSlotIndex() != 0) player.AddGundan(beaten->GetGundan(), false);
    ASSERT_TRUE(beaten->GetGundan()->IsPlayerLordCorps());
    beaten->SetSoldiers(0);
    const std::vector<CMapObject*> participants = KaisenParticipantsOf(clans.Engagement());
    EXPECT_EQ(participants.size(), 4u);
    EXPECT_TRUE(KaisenParticipantsOf(nullptr).empty());
    ButaiStepNotice notice;
    SettleKaisenParticipant(standing, notice);
    EXPECT_EQ(notice.kind, 0);
    EXPECT_TRUE(IsActiveMapObject(standing));
    SettleKaisenParticipant(beaten, notice);
    EXPECT_FALSE(IsActiveMapObject(beaten));
    EXPECT_EQ(notice.kind, 1);
    EXPECT_EQ(notice.officer, commander);
    // A participant gone already is passed over.
    SettleKaisenParticipant(beaten, notice);
    SettleKaisenParticipant(nullptr, notice);

    CGameState& state = *GetWorld()->GetGameState();
    const std::uint32_t flags = state.FlagWord;
    if (quiet) state.FlagWord |= 1u << 5;
    GetHeadlessMapView().Clear();
    // Kind 3 is a system voice: heard without an object on the map.
    PlayKaisenNotice({3, nullptr, nullptr});
    EXPECT_EQ(GetHeadlessMapView().voices.size(), quiet ? 0u : 1u);
    state.FlagWord = flags;
  }
}

// After every battle step the battle's quest events are examined (a trigger request of the
// battle's type) while the battle runs: an event of that type fires on the first running
// frame.
TEST_F(KaisenSceneBattleTest, TheRunningBattlesStepsRaiseTheBattlesQuestTrigger) {
  WarringClans clans(2, {300, 300});
  quest_test::QuestEngine engine;
  fixtures::QuestScriptDesc script;
  script.index = 0;
  script.events = {quest_test::FlagEvent(0, 0, 2)};
  engine.AddScript("battle.bsf", script);
  engine.Load();
  ASSERT_EQ(engine.Manager().GetEventList(2).Count(), 1);
  const QuestFileState& state = *engine.Manager().GetFileState(0);
  // Without a battle nothing is raised.
  Scene().Update(0);
  EXPECT_FALSE(state.TestFlag(0));
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  EXPECT_TRUE(state.TestFlag(0));
  EXPECT_EQ(engine.Manager().GetEventList(2).Count(), 0);
  EXPECT_EQ(engine.Manager().GetRequestCount(), 0);
  Scene().Conclude();
}

// A battle event's script that closes the battle (here by showing a map node) ends it on the
// frame of the step that raised the event.
TEST_F(KaisenSceneBattleTest, ABattleEventThatClosesTheBattleEndsItOnThatFrame) {
  WarringClans clans(2, {300, 300});
  IFieldBattle* previous = SetFieldBattle(&GetLiveFieldBattle());
  quest_test::QuestEngine engine;
  GetKaisenManager().SetBattleKaisen(clans.Engagement());
  Scene().Update(0);
  ASSERT_EQ(Scene().GetState(), kKaisenRunning);
  // A named map node the script shows.
  clans.World().World().GetMapNode(10)->name[0] = 'N';
  // The event comes in once the battle runs: the next step frame raises it.
  fixtures::QuestScriptDesc script;
  script.index = 0;
  fixtures::QuestEventDesc close = quest_test::FlagEvent(0, 0, 2);
  close.script0.push_back(fixtures::QuestCommand(1490, {10}));
  script.events = {close};
  engine.AddScript("close.bsf", script);
  engine.Load();
  const QuestFileState& state = *engine.Manager().GetFileState(0);
  const std::uint32_t ticks = GetUnitManager().TickCounter();
  for (int frame = 0; frame < 100 && !state.TestFlag(0); ++frame) Scene().Update(0);
  ASSERT_TRUE(state.TestFlag(0));
  // The event's step and the concluding one.
  EXPECT_EQ(GetUnitManager().TickCounter() - ticks, 2u);
  EXPECT_EQ(Scene().GetState(), kKaisenIdle);
  EXPECT_EQ(GetKaisenManager().GetBattleKaisen(), nullptr);
  SetFieldBattle(previous);
}

}  // namespace
