// The town walkers: how many walk by the size of the town and its engagements, the routes
// they pick, where they walk and stop, what they draw, and that the game's random sequence
// never moves for them.
#include "game/map/render/town_walkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/layer_file_writer.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/road_layer.h"
#include "game/save/archive.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/map/render/recording_figure_renderer.h"
#include "tests/game/map/scenery/scenery_test_stage.h"

namespace {

// Runs a CTownWalkers against one base, a road layer and a recording renderer, and checks what it
// counts, moves and draws. The fixture binds the walkers to its own random stream, the stage's
// field and the line layer, then points a close camera at the base. Tests add lines first and let
// updates run afterwards, because the focus, its paths and the number of walkers are taken when
// the frame counter comes round to zero. The town layouts and the game's random state outlive a
// test, so changes to them are undone.
constexpr std::int32_t kWalkerBase = 30;
// One index serves three places that must agree: the base's node index, the map node the base
// occupies and the key of its town layout.
constexpr std::uint32_t kWalkerNode = 12;
// The base stands on site (5, 3), map point (80, 48), at world (80, 48) (the headless map
// view takes map points as world points); its town covers terrain cells 24..40 x 12..28,
// world (60, 30)..(100, 70).
constexpr MapPoint kWalkerSite{5, 3};
constexpr float kBaseX = 80.0f;
constexpr float kBaseZ = 48.0f;
constexpr TownCellBounds kWalkerTownCells{24, 12, 40, 28};
// The walker's updates between two evaluations of the focus: 60 counted, the 61st evaluates.
constexpr std::int32_t kUpdatesPerEvaluation = kWalkerFocusPeriod + 1;

// The walkers are declared after the stream, the stage, the lines and the recorder whose addresses
// they are given, so they are destroyed before them.
class TownWalkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test's body, but TearDown still runs.
    ASSERT_EQ(lines_.Init(64, 8, &stage_.Field(), nullptr), 1);
    base_ = world_.PlaceKyotenAt(kWalkerBase, world_.Seiryoku(2), kWalkerSite);
    ASSERT_NE(base_, nullptr);
    world_.SetActive(base_);
    base_->SetNodeIndex(std::int32_t(kWalkerNode));
    world_.World().GetMapNode(std::int32_t(kWalkerNode))->SetOccupantKyoten(base_);
    // A base with no districts is not taken as the focus, so the count must be above zero here.
    base_->SetDistrictCount(2);
    GetTownLayouts()->Obtain(kWalkerNode).cellBounds = kWalkerTownCells;
    walkers_.Bind({&random_, &stage_.Field(), &lines_});
    walkers_.SetFigureRenderer(&figures_);
    // Starts from no focus and a frame counter of 0, which the tests that count updates rely on.
    walkers_.Reset();
    LookAt(kBaseX, kBaseZ, 20.0f);
  }
  void TearDown() override {
    GetTownLayouts()->Erase(kWalkerNode);
    lines_.Release();
  }

  // The camera `distance` south of the target (x, z).
  void LookAt(float x, float z, float distance) {
    camera_.target = {x, 0.0f, z, 1.0f};
    camera_.eye = {x, 0.0f, z + distance, 1.0f};
  }
  // A town line (the layer's added polylines are the lines the map keeps).
  void AddLine(const std::vector<Vec2>& points) {
    // In a helper ASSERT leaves just the helper: the test is marked as failed but goes on.
    ASSERT_NE(lines_.AddPolylineFromVector(points, 0.4f, 0), kNoLayerSlot);
  }
  // Two lines of four points inside the town, one along z = 40 and one along x = 70. They cross at
  // (70, 40), which is a point of neither, and make two separate paths.
  void AddStreets() {
    AddLine({{65.0f, 40.0f}, {75.0f, 40.0f}, {85.0f, 40.0f}, {95.0f, 40.0f}});
    AddLine({{70.0f, 35.0f}, {70.0f, 45.0f}, {70.0f, 55.0f}, {70.0f, 65.0f}});
  }
  // The sum of the three values sets the number of walkers, but a change shows at the next
  // evaluation, so Evaluate has to follow.
  void SetDevelopment(std::int32_t shougyou, std::int32_t kokudaka, std::int32_t heishitsu) {
    base_->SetShougyou(shougyou);
    base_->SetKokudaka(kokudaka);
    base_->SetHeishitsu(heishitsu);
  }
  // Updates up to and including the next evaluation of the focus.
  void Evaluate() {
    // The body must run before the test of the counter: right after an evaluation the counter is
    // already 0, and a plain while loop would do nothing. From 0 this takes 61 updates. The camera
    // has to be close, since a far one stops the counter.
    do {
      walkers_.Update(camera_);
    } while (walkers_.FrameCounter() != 0);
  }
  std::int32_t Walking() const {
    // Looks at the first ActiveCount() slots and leaves out those whose kind is neither 0 nor 1.
    // ActiveCount() is a limit on slots, so the result can be smaller.
    return std::int32_t(std::count_if(
        walkers_.Walkers().begin(), walkers_.Walkers().begin() + walkers_.ActiveCount(),
        [](const TownWalker& w) { return w.kind == 0 || w.kind == 1; }));
  }

  scenery_test::SceneryTestStage stage_;
  fixtures::TestWorld world_;
  fixtures::TownTerrainGridDouble grid_{{0.0f, 0.0f, 2.5f, 2.5f}};
  CRoadLayer lines_;
  // The fixed seed makes the picked routes repeat from run to run.
  CRandomStream random_{20240611};
  CRecordingFigureRenderer figures_;
  CTownWalkers walkers_;
  obgl::S_CAMERA camera_{};
  CKyoten* base_ = nullptr;
};

TEST_F(TownWalkersTest, ResetLeavesEveryWalkerInactiveWithTheStartCount) {
  AddStreets();
  Evaluate();
  // Without a focus taken first, the checks after Reset would pass even if it cleared nothing.
  ASSERT_EQ(walkers_.Focus(), base_);
  walkers_.Reset();
  EXPECT_EQ(walkers_.Focus(), nullptr);
  // The count goes back to its start value although no slot walks yet.
  EXPECT_EQ(walkers_.ActiveCount(), kTownWalkersAtStart);
  EXPECT_EQ(walkers_.SiegeCounter(), 0);
  EXPECT_EQ(walkers_.FrameCounter(), 0);
  for (const TownWalker& w : walkers_.Walkers()) EXPECT_EQ(w.kind, kInactiveWalker);
}

TEST_F(TownWalkersTest, TheFocusIsTakenAtTheSixtyFirstCloseUpdate) {
  AddStreets();
  for (std::int32_t i = 0; i < kWalkerFocusPeriod; ++i) {
    walkers_.Update(camera_);
    EXPECT_EQ(walkers_.FrameCounter(), i + 1);
    EXPECT_EQ(walkers_.Focus(), nullptr);
    EXPECT_FALSE(walkers_.Drawable());
  }
  walkers_.Update(camera_);
  EXPECT_EQ(walkers_.FrameCounter(), 0);
  EXPECT_EQ(walkers_.Focus(), base_);
  EXPECT_TRUE(walkers_.Drawable());
  EXPECT_EQ(walkers_.Paths().size(), 2u);
}

// The division drops the fraction: 480 x 14,998 / 29,997 is 239.99 and counts as 239, and a sum of
// 600 gives 9.6, so 32 + 9 = 41. The focus stays the same from case to case, so this also shows
// that the count is taken anew at each evaluation.
TEST_F(TownWalkersTest, TheNumberOfWalkersFollowsTheTownsSize) {
  AddStreets();
  struct Case {
    std::int32_t shougyou, kokudaka, heishitsu;
    std::int32_t walkers;
  };
  // 32 + 480 x s / 29,997: a sum of 14,998 gives 32 + 239.
  for (const Case& c : {Case{0, 0, 0, 32}, Case{9999, 4999, 0, 271}, Case{9999, 9999, 9999, 512},
                        Case{100, 200, 300, 41}}) {
    SCOPED_TRACE(c.walkers);
    SetDevelopment(c.shougyou, c.kokudaka, c.heishitsu);
    Evaluate();
    EXPECT_EQ(walkers_.ActiveCount(), c.walkers);
  }
}

TEST_F(TownWalkersTest, AnEngagementEmptiesTheStreetAndItsEndFillsItAgainStepByStep) {
  AddStreets();
  SetDevelopment(9999, 9999, 9999);
  Evaluate();
  ASSERT_EQ(walkers_.ActiveCount(), 512);
  world_.Contract().JoinKaisen(base_, 0);
  Evaluate();
  EXPECT_EQ(walkers_.SiegeCounter(), 1);
  // One fiftieth goes with each step: 512 x 49 / 50 is 501 after the fraction is dropped.
  EXPECT_EQ(walkers_.ActiveCount(), 512 * 49 / 50);
  // With the evaluation above this makes 60, more than the steps there are, so the counter is also
  // shown to stop at kWalkerSiegeSteps.
  for (std::int32_t i = 1; i < 60; ++i) Evaluate();
  EXPECT_EQ(walkers_.SiegeCounter(), kWalkerSiegeSteps);
  EXPECT_EQ(walkers_.ActiveCount(), 0);
  EXPECT_EQ(Walking(), 0);
  world_.Contract().LeaveKaisen(base_);
  Evaluate();
  // The end of the engagement does not clear the counter; it walks back one step per evaluation,
  // giving 512 / 50 = 10 walkers and then 20.
  EXPECT_EQ(walkers_.SiegeCounter(), kWalkerSiegeSteps - 1);
  EXPECT_EQ(walkers_.ActiveCount(), 512 / 50);
  Evaluate();
  EXPECT_EQ(walkers_.ActiveCount(), 512 * 2 / 50);
}

// The saved form of the base with its three development values replaced by `value` each,
// as a damaged save may carry them, loaded back into the base.
void LoadRawDevelopment(CKyoten& base, std::int16_t value) {
  // Three different values make a byte pattern that can be found in the saved form without knowing
  // the offset.
  base.SetShougyou(1234);
  base.SetKokudaka(2345);
  base.SetHeishitsu(3456);
  std::vector<std::uint8_t> bytes(1 << 16);
  CArchive save;
  ASSERT_TRUE(
      save.OpenFixedBuffer(bytes.data(), std::int32_t(bytes.size()), CArchive::kModeSave, false));
  ASSERT_TRUE(base.Serialize(save));
  // Cut to what was written, so that the search and the load below do not run into the unused rest
  // of the buffer.
  bytes.resize(std::size_t(save.GetPosition()));
  // The values set above as 16-bit numbers, low byte first: 1234 is 0x04D2 and so D2 04. The
  // search needs the three to lie side by side in this order.
  const std::vector<std::uint8_t> known = {0xD2, 0x04, 0x29, 0x09, 0x80, 0x0D};
  const auto at = std::search(bytes.begin(), bytes.end(), known.begin(), known.end());
  ASSERT_NE(at, bytes.end());
  for (std::size_t k = 0; k < 3; ++k) {
    // Low byte, then high byte: 32767 is 0x7FFF and becomes FF 7F, -32768 becomes 00 80.
    at[std::ptrdiff_t(2 * k)] = std::uint8_t(std::uint16_t(value) & 0xFF);
    at[std::ptrdiff_t(2 * k + 1)] = std::uint8_t(std::uint16_t(value) >> 8);
  }
  CArchive load;
  ASSERT_TRUE(
      load.OpenFixedBuffer(bytes.data(), std::int32_t(bytes.size()), CArchive::kModeLoad, false));
  ASSERT_TRUE(base.Serialize(load));
  // Loading must keep the raw value; if it were limited here, the walkers would not meet a value
  // out of range.
  ASSERT_EQ(base.GetShougyou(), value);
  ASSERT_EQ(base.GetHeishitsu(), value);
}

TEST_F(TownWalkersTest, ValuesOutOfTheirRangeKeepTheCountWithin0To512) {
  AddStreets();
  // The helper's own ASSERTs return from the helper alone; this wrapper makes them end the test.
  // Three times 32767 would give 32 + 1572 = 1604 walkers, which is held at 512.
  ASSERT_NO_FATAL_FAILURE(LoadRawDevelopment(*base_, 32767));
  Evaluate();
  ASSERT_EQ(walkers_.Focus(), base_);
  EXPECT_EQ(walkers_.ActiveCount(), kTownWalkerCount);
  ASSERT_NO_FATAL_FAILURE(LoadRawDevelopment(*base_, -32768));
  Evaluate();
  EXPECT_EQ(walkers_.ActiveCount(), kTownWalkersAtLeast);
}

TEST_F(TownWalkersTest, ARouteOnATwoPointPathRunsFromOneEndToTheOther) {
  AddLine({{66.0f, 60.0f}, {90.0f, 60.0f}});
  // Respawn builds the paths and places the walkers directly, with no camera or evaluation needed.
  walkers_.Respawn(*base_);
  ASSERT_EQ(walkers_.Paths().size(), 1u);
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  // Enough picks for both directions to turn up, as the set below demands.
  for (std::int32_t i = 0; i < 64; ++i) {
    TownWalker walker;
    walkers_.PickRoute(walker);
    seen.insert({walker.start, walker.end});
    EXPECT_EQ(walker.path, 0);
    // With two points there is none between, so the next point is already the end.
    EXPECT_EQ(walker.current, walker.end);
    EXPECT_EQ(walker.x, walker.start == 0 ? 66.0f : 90.0f);
    EXPECT_EQ(walker.z, 60.0f);
  }
  EXPECT_EQ(seen, (std::set<std::pair<std::int32_t, std::int32_t>>{{0, 1}, {1, 0}}));
}

TEST_F(TownWalkersTest, RoutesOfLongerPathsStayOnThePathAndHeadTowardsTheirEnd) {
  AddLine({{62.0f, 33.0f}, {68.0f, 36.0f}, {74.0f, 39.0f}, {80.0f, 42.0f}, {86.0f, 45.0f}});
  walkers_.Respawn(*base_);
  // Goes over all slots, not just the active ones: Respawn gives each of them a route.
  for (const TownWalker& walker : walkers_.Walkers()) {
    ASSERT_TRUE(walker.kind == 0 || walker.kind == 1);
    ASSERT_NE(walker.start, walker.end);
    ASSERT_GE(std::min(walker.start, walker.end), 0);
    ASSERT_LE(std::max(walker.start, walker.end), 4);
    // The next point is one index from the start on the side of the end: from 3 to 1 it is 2.
    EXPECT_EQ(walker.current, walker.start < walker.end ? walker.start + 1 : walker.start - 1);
    EXPECT_EQ(walker.animationTime, 0);
  }
}

TEST_F(TownWalkersTest, WalkersMoveAtTheirPaceAndTurnAtTheirRoutesEnd) {
  AddLine({{66.0f, 60.0f}, {66.1f, 60.0f}, {90.0f, 60.0f}});
  Evaluate();
  TownWalker& walker = walkers_.Walker(0);
  // Overwrites one slot by hand so that the steps below do not depend on a randomly picked route.
  walker = {};
  walker.kind = 0;
  walker.path = 0;
  walker.start = 0;
  walker.end = 2;
  walker.current = 1;
  walker.x = 66.0f;
  walker.z = 60.0f;
  // 0.1 to the next point is more than the fastest step: it heads for the one after.
  walkers_.Update(camera_);
  EXPECT_EQ(walker.animationTime, kWalkerAnimationStep);
  EXPECT_LT(walker.x, 66.1f);
  EXPECT_GT(walker.x, 66.0f + 0.9f * kWalkerSlowest - 1e-6f);
  EXPECT_LT(walker.x, 66.0f + 1.1f * kWalkerFastest + 1e-6f);
  EXPECT_EQ(walker.current, 1);
  // The bound makes a walker that gets stuck fail the check below instead of hanging the test.
  for (std::int32_t i = 0; i < 1000 && walker.current == 1; ++i) walkers_.Update(camera_);
  EXPECT_EQ(walker.current, 2);
  // On arrival the walker is set exactly on the point, so the comparison can be exact.
  EXPECT_EQ(walker.x, 66.1f);
  // On the end point of its route it picks a new one on the same (only) path.
  walker.x = 90.0f;
  walkers_.Update(camera_);
  EXPECT_EQ(walker.path, 0);
  EXPECT_NE(walker.start, walker.end);
}

TEST_F(TownWalkersTest, WithTheCameraFarFromItsTargetNothingMovesOrDraws) {
  AddStreets();
  Evaluate();
  ASSERT_TRUE(walkers_.Drawable());
  walkers_.Update(camera_);
  walkers_.Draw();
  // Shows that this setup does draw when close, which gives the empty lists below their meaning.
  ASSERT_FALSE(figures_.figures.empty());
  figures_.Clear();
  const auto before = walkers_.Walkers();
  const std::int32_t frame = walkers_.FrameCounter();
  // The first distance is the limit itself, which already counts as far.
  for (const float distance : {kWalkerCameraDistance, 60.0f}) {
    LookAt(kBaseX, kBaseZ, distance);
    walkers_.Update(camera_);
    walkers_.Draw();
    EXPECT_FALSE(walkers_.Drawable());
    // The counter stands still too, so no evaluation comes due while the camera is far.
    EXPECT_EQ(walkers_.FrameCounter(), frame);
    EXPECT_TRUE(figures_.figures.empty());
    EXPECT_TRUE(figures_.registered.empty());
    EXPECT_EQ(figures_.preparations, 0);
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(walkers_.Walkers()[i].x, before[i].x);
      EXPECT_EQ(walkers_.Walkers()[i].z, before[i].z);
      EXPECT_EQ(walkers_.Walkers()[i].animationTime, before[i].animationTime);
    }
  }
}

TEST_F(TownWalkersTest, FiguresOfTypes9And10StandOnTheGround) {
  AddStreets();
  SetDevelopment(3000, 3000, 3000);
  Evaluate();
  walkers_.Draw();
  const std::int32_t walking = Walking();
  ASSERT_GT(walking, 0);
  ASSERT_EQ(figures_.registered.size(), std::size_t(walking));
  EXPECT_EQ(figures_.preparations, 1);
  // All figures are registered before the single preparation, and each is drawn after it.
  EXPECT_EQ(figures_.registeredAtPreparation, std::size_t(walking));
  ASSERT_EQ(figures_.figures.size(), std::size_t(walking));
  std::set<std::int32_t> types;
  // Counts drawn figures apart from slots, because inactive slots are skipped while the order is
  // kept.
  std::size_t figure = 0;
  for (std::int32_t i = 0; i < walkers_.ActiveCount(); ++i) {
    const TownWalker& w = walkers_.Walkers()[std::size_t(i)];
    if (w.kind == kInactiveWalker) continue;
    const RecordedFigure& f = figures_.figures[figure++];
    EXPECT_EQ(f.type, w.kind == 0 ? kWalkerFigureType : kWalkerFigureType2);
    EXPECT_EQ(f.x, w.x);
    EXPECT_EQ(f.z, w.z);
    EXPECT_FLOAT_EQ(f.y, stage_.Field().GetHeightAt(w.x, w.z) + kWalkerFigureLift);
    EXPECT_EQ(f.animationTime, w.animationTime);
    EXPECT_EQ(f.preparedBefore, 1);
    types.insert(f.type);
  }
  EXPECT_EQ(types, (std::set<std::int32_t>{kWalkerFigureType, kWalkerFigureType2}));
}

TEST_F(TownWalkersTest, ATownWithoutLinesHasNoPathsAndItsWalkersStop) {
  // A line outside the town, and none inside.
  AddLine({{150.0f, 120.0f}, {160.0f, 130.0f}});
  Evaluate();
  ASSERT_EQ(walkers_.Focus(), base_);
  EXPECT_TRUE(walkers_.Paths().empty());
  EXPECT_EQ(Walking(), 0);
  walkers_.Draw();
  EXPECT_TRUE(figures_.figures.empty());
}

TEST_F(TownWalkersTest, TheWorldsRoadsThroughTheTownAreNoPaths) {
  // A road file whose one road crosses the town; the town's lines follow it in the layer.
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, {{50.0f, 50.0f, 1.7f}, {80.0f, 50.0f, 1.7f}, {110.0f, 50.0f, 1.7f}});
  file.RoadItem({0, 0, 2});
  const std::vector<std::uint8_t> bytes = file.Bytes();
  ASSERT_TRUE(lines_.LoadFromMemory(bytes.data(), std::uint32_t(bytes.size())));
  // Slot 0 holds the file's road. Lines from DynamicStart() on were added later, and they are what
  // paths are made of.
  ASSERT_EQ(lines_.DynamicStart(), 1u);
  AddLine({{66.0f, 60.0f}, {90.0f, 60.0f}});
  Evaluate();
  ASSERT_EQ(walkers_.Paths().size(), 1u);
  EXPECT_EQ(walkers_.Paths()[0], (std::vector<Vec2>{{66.0f, 60.0f}, {90.0f, 60.0f}}));
}

TEST_F(TownWalkersTest, ABaseWithoutDistrictsOrFarFromTheTargetIsNoFocus) {
  AddStreets();
  base_->SetDistrictCount(0);
  Evaluate();
  EXPECT_EQ(walkers_.Focus(), nullptr);
  base_->SetDistrictCount(1);
  // The distance is measured from the camera's target to the base, and the limit itself is already
  // too far; half a unit less is near enough.
  LookAt(kBaseX, kBaseZ + kWalkerFocusDistance, 20.0f);
  Evaluate();
  EXPECT_EQ(walkers_.Focus(), nullptr);
  LookAt(kBaseX, kBaseZ + kWalkerFocusDistance - 0.5f, 20.0f);
  Evaluate();
  EXPECT_EQ(walkers_.Focus(), base_);
  // The same focus again does not start the walkers afresh.
  walkers_.Update(camera_);
  const auto walked = walkers_.Walkers();
  // One update was made above, so the last of these 60 is the 61st and evaluates. A fresh start
  // would have put the animation time back to 0.
  for (std::int32_t i = 0; i < kWalkerFocusPeriod; ++i) walkers_.Update(camera_);
  EXPECT_EQ(walkers_.Focus(), base_);
  EXPECT_NE(walkers_.Walkers()[0].animationTime, 0);
  EXPECT_GT(walkers_.Walkers()[0].animationTime, walked[0].animationTime);
}

TEST_F(TownWalkersTest, WalkingNeverMovesTheGamesRandomSequence) {
  AddStreets();
  const std::uint32_t saved = GetRandomState();
  SetRandomState(77);
  for (std::int32_t i = 0; i < 3 * kUpdatesPerEvaluation; ++i) walkers_.Update(camera_);
  walkers_.Draw();
  // EXPECT rather than ASSERT, so that the saved state is restored even when this fails.
  EXPECT_EQ(GetRandomState(), 77u);
  SetRandomState(saved);
  // Proves that walkers were really at work, since an idle run would leave the sequence alone as
  // well.
  EXPECT_FALSE(figures_.figures.empty());
}

TEST_F(TownWalkersTest, WithoutARandomStreamNothingWalks) {
  AddStreets();
  walkers_.Bind({nullptr, &stage_.Field(), &lines_});
  // A counted loop, as Evaluate would depend on the frame counter running without a stream.
  for (std::int32_t i = 0; i < kUpdatesPerEvaluation; ++i) walkers_.Update(camera_);
  EXPECT_EQ(walkers_.Focus(), nullptr);
  EXPECT_FALSE(walkers_.Drawable());
}

}  // namespace
