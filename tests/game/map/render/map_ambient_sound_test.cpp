// The map's ambient sound over the synthetic strategy map, heard through the real sound
// manager's call log: file 724's lists and their refusals, when the ambience is on, the zoom
// ranges of the two lists, the strict search radius, the re-evaluation's pace, the open-water
// loop over the sea, the general loop and the bed kinds.
#include "game/map/render/map_ambient_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/ambient_sound_points.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/view/map_camera.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "lib/owinsys/system/process_log.h"
#include "tests/game/core/sound/recording_sound_manager.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

using sound_test::CSoundCallLog;
using sound_test::RecordingSoundManager;

std::int32_t g_ambientTestScene = scene_type::kStrategy;
std::int32_t AmbientTestSceneType() { return g_ambientTestScene; }

// The game view as the renderer asks it: one map camera controller.
class AmbientViewQuery final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  std::int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

// The controller at the first distance of the zoom level.
void SetAmbientZoomLevel(CMapCameraController& controller, std::int32_t level) {
  for (double distance = 1.0; distance < 20000.0; distance += 1.0) {
    controller.SetDistance(distance);
    if (controller.GetZoomLevel() == level) return;
  }
  FAIL() << "no distance of zoom level " << level;
}

// A root screen of the toolkit type the ambience asks about.
class AmbientTestScreen final : public widget {
 public:
  explicit AmbientTestScreen(std::int32_t kind) : kind_(kind) {}
  int32_t GetTypeId() const override { return kind_; }
  bool IsKindOf(int32_t id) const override { return id == kind_ || widget::IsKindOf(id); }

 private:
  std::int32_t kind_;
};

// The file's bytes in a block of exactly their size, so that a read past its end is seen.
class ExactBytes {
 public:
  explicit ExactBytes(const std::vector<std::uint8_t>& bytes)
      : size_(bytes.size()), data_(new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  std::span<const std::uint8_t> Span() const { return {data_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> data_;
};

// Off the terrain (west and north of vertex 0) ground and water are 0, so distances there are
// exact: with the eye 50 above the target at height -12.5, the search radius is 90 and the
// hearing point lies at height 0 under the target.
constexpr float kOffX = -180.0f;
constexpr float kOffZ = -200.0f;
const Vector4 kOffTarget{kOffX, -12.5f, kOffZ, 1.0f};
const Vector4 kOverhead{0.0f, 50.0f, 0.0f, 0.0f};
// The eye behind and above the target, 50 away.
const Vector4 kBehind{0.0f, 30.0f, 40.0f, 0.0f};

// Two points 30 from the off-terrain hearing point, for lists A and B.
AmbientSoundPoint OffPointA() { return fixtures::AmbientPointAtWorld(kOffX + 30.0f, kOffZ); }
AmbientSoundPoint OffPointB() { return fixtures::AmbientPointAtWorld(kOffX, kOffZ + 30.0f); }

class MapAmbientSoundTest : public SyntheticMapSuite<> {
 protected:
  static void SetUpTestSuite() {
    SyntheticMapSuite::SetUpTestSuite();
    world_ = new fixtures::TestWorld;
    CSeiryoku& clan = world_->Seiryoku(2);
    // At world (100, 50), away from every other view of the tests.
    base_ = world_->PlaceKyotenAt(30, clan, {20480, 10240});
    world_->GameState().SetPlayerGundan(world_->CorpsOf(&clan));
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
    SyntheticMapSuite::TearDownTestSuite();
  }

  void SetUp() override {
    sound_ = std::make_unique<RecordingSoundManager>(
        std::filesystem::path(::testing::TempDir()) /
        ("map_ambient_sound_" + std::to_string(::getpid())));
    ASSERT_TRUE(sound_->Started());
    previousScene_ = SetSceneTypeSource(&AmbientTestSceneType);
    g_ambientTestScene = scene_type::kStrategy;
    Stage().SetCamera(&camera_);
    Stage().SetViewQuery(&view_);
    SetAmbientZoomLevel(view_.controller, 2);
    LookAt(kOffTarget, kOverhead);
  }
  void TearDown() override {
    SetRootWidget(nullptr);
    SoundEffectHold.held = 0;
    Stage().SetViewQuery(nullptr);
    Stage().SetCamera(nullptr);
    SetSceneTypeSource(previousScene_);
    sound_.reset();
  }

  // The lists of a new map; the loops of the last one are switched off first (the
  // renderer's build never finds any playing), so that no test runs out of channels.
  void Load(const std::vector<AmbientSoundPoint>& a, const std::vector<AmbientSoundPoint>& b) {
    ambient_.SetEnabled(false);
    sound_->Step(500.0);
    ASSERT_TRUE(ambient_.Initialize(Stage(), fixtures::AmbientSoundPointsFile(a, b)));
  }
  // The camera at the target with the eye at target + offset (looking straight down, north
  // is up).
  void LookAt(const Vector4& target, const Vector4& offset) {
    const Vector4 eye{target.x + offset.x, target.y + offset.y, target.z + offset.z, 1.0f};
    const bool down = offset.x == 0.0f && offset.z == 0.0f;
    camera_.Setup(eye, target,
                  down ? Vector4{0.0f, 0.0f, 1.0f, 0.0f} : Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f,
                  0.8f, 1.0f, 5000.0f, 16.0f / 9.0f, 0.0f);
  }
  // A frame of the map, then half a second of the sound manager's game steps (past its
  // repeat guard).
  void Frame() {
    ambient_.Update();
    sound_->Step(500.0);
  }
  // A re-evaluation now, then the sound manager's steps.
  void Evaluate() {
    ambient_.UpdateSounds();
    sound_->Step(500.0);
  }
  CSoundCallLog& Log() { return sound_->Log(); }
  // The hearing point of the camera now: a quarter of the way from the target to the eye.
  Vector4 Hearing() const {
    return {0.75f * camera_.target.x + 0.25f * camera_.eye.x,
            0.75f * camera_.target.y + 0.25f * camera_.eye.y,
            0.75f * camera_.target.z + 0.25f * camera_.eye.z, 1.0f};
  }

  inline static fixtures::TestWorld* world_ = nullptr;
  inline static CKyoten* base_ = nullptr;
  std::unique_ptr<RecordingSoundManager> sound_;
  SceneTypeSource previousScene_ = nullptr;
  obgl::CCamera camera_;
  AmbientViewQuery view_;
  CMapAmbientSound ambient_;
};

// ---- file 724

TEST_F(MapAmbientSoundTest, InitializeReadsListAThenListB) {
  const std::vector<AmbientSoundPoint> a = fixtures::SyntheticAmbientPointsA();
  const std::vector<AmbientSoundPoint> b = fixtures::SyntheticAmbientPointsB();
  const ExactBytes file(fixtures::AmbientSoundPointsFile(a, b));
  EXPECT_TRUE(ambient_.Initialize(Stage(), file.Span()));
  ASSERT_EQ(ambient_.PointsA().size(), a.size());
  ASSERT_EQ(ambient_.PointsB().size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(ambient_.PointsA()[i].x, a[i].x) << i;
    EXPECT_EQ(ambient_.PointsA()[i].z, a[i].z) << i;
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(ambient_.PointsB()[i].x, b[i].x) << i;
    EXPECT_EQ(ambient_.PointsB()[i].z, b[i].z) << i;
  }
  // Signed map units: a point west of the map keeps its sign.
  Load({{-1152, -2560}}, {});
  EXPECT_EQ(ambient_.PointsA()[0].x, -1152);
  EXPECT_EQ(ambient_.PointsA()[0].z, -2560);
  // Every index, channel and the bed none, the listener at (0, 0, 0, 1), the ambience off.
  EXPECT_FALSE(ambient_.Enabled());
  EXPECT_EQ(ambient_.CurrentA(), -1);
  EXPECT_EQ(ambient_.ChannelA(), -1);
  EXPECT_EQ(ambient_.CurrentB(), -1);
  EXPECT_EQ(ambient_.ChannelB(), -1);
  EXPECT_EQ(ambient_.GeneralChannel(), -1);
  EXPECT_EQ(ambient_.BedKind(), -1);
  EXPECT_EQ(ambient_.Listener(), (AmbientVector{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(MapAmbientSoundTest, AnEmptyFileLeavesBothListsEmpty) {
  Load(fixtures::SyntheticAmbientPointsA(), fixtures::SyntheticAmbientPointsB());
  EXPECT_TRUE(ambient_.Initialize(Stage(), {}));
  EXPECT_TRUE(ambient_.PointsA().empty());
  EXPECT_TRUE(ambient_.PointsB().empty());
  EXPECT_TRUE(ambient_.Initialize(Stage(), fixtures::AmbientSoundPointsFile({}, {})));
  EXPECT_TRUE(ambient_.PointsA().empty());
  EXPECT_TRUE(ambient_.PointsB().empty());
}

TEST_F(MapAmbientSoundTest, ACountPastTheFilesEndRefusesTheFileWithALogLine) {
  const struct {
    const char* what;
    fixtures::AmbientPointsDefect defect;
  } cases[] = {
      {"list A counts one point more than follow", fixtures::AmbientPointsDefect::kCountAPastEnd},
      {"list B counts one point more than follow", fixtures::AmbientPointsDefect::kCountBPastEnd},
      {"the file ends after list A", fixtures::AmbientPointsDefect::kNoCountB},
      {"list A counts 2^32 - 1 points", fixtures::AmbientPointsDefect::kLargestCountA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(fixtures::SyntheticAmbientPointsA(), fixtures::SyntheticAmbientPointsB());
    const ExactBytes file(fixtures::MalformedAmbientSoundPointsFile(c.defect));
    CProcessLog::Instance().Flush();
    EXPECT_FALSE(ambient_.Initialize(Stage(), file.Span()));
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), 1u);
    EXPECT_TRUE(ambient_.PointsA().empty());
    EXPECT_TRUE(ambient_.PointsB().empty());
  }
  CProcessLog::Instance().Flush();
}

// ---- when the ambience plays

TEST_F(MapAmbientSoundTest, TheAmbiencePlaysOnlyInTheMapsSceneTypes) {
  Load({OffPointA()}, {OffPointB()});
  for (std::int32_t type = 0; type < scene_type::kCount; ++type) {
    g_ambientTestScene = type;
    ambient_.Update();
    const bool mapScene =
        type == 3 || type == 5 || type == 6 || type == 8 || type == 9 || type == 10;
    EXPECT_EQ(ambient_.Enabled(), mapScene) << "scene type " << type;
  }
  g_ambientTestScene = -1;  // no current scene
  ambient_.Update();
  EXPECT_FALSE(ambient_.Enabled());
}

TEST_F(MapAmbientSoundTest, ScenesFourAndSevenStopEveryLoopWithA200MsFadeAndTheBedAtOnce) {
  // At zoom level 1 with list A's point near the target the bed is list A's.
  SetAmbientZoomLevel(view_.controller, 1);
  LookAt(kOffTarget, kOverhead);
  for (const std::int32_t scene : {scene_type::kMonthPhase1, scene_type::kMonthPhase4}) {
    SCOPED_TRACE(scene);
    Load({fixtures::AmbientPointAtWorld(kOffX + 5.0f, kOffZ)}, {OffPointB()});
    g_ambientTestScene = scene_type::kStrategy;
    const std::size_t on = Log().Mark();
    Frame();
    ASSERT_TRUE(ambient_.Enabled());
    const std::int32_t a = ambient_.ChannelA(), b = ambient_.ChannelB();
    const std::int32_t general = ambient_.GeneralChannel();
    ASSERT_TRUE(IsSeHandlePlaying(a)) << Log().Describe();
    ASSERT_TRUE(IsSeHandlePlaying(b)) << Log().Describe();
    ASSERT_TRUE(IsSeHandlePlaying(general)) << Log().Describe();
    ASSERT_EQ(ambient_.BedKind(), kAmbientBedListA);
    ASSERT_EQ(Log().PlaysOf(54, on).size(), 1u) << Log().Describe(on);
    const std::int32_t bed = Log().PlaysOf(54, on).back().channel;
    ASSERT_TRUE(IsSeHandlePlaying(bed));

    const std::size_t mark = Log().Mark();
    g_ambientTestScene = scene;
    ambient_.Update();
    EXPECT_FALSE(ambient_.Enabled());
    for (const std::int32_t channel : {a, b, general}) {
      const std::vector<SSoundCall> stops = Log().StopsOf(channel, mark);
      ASSERT_EQ(stops.size(), 1u) << channel << "\n" << Log().Describe(mark);
      EXPECT_EQ(stops[0].fade_ms, 200);
    }
    ASSERT_EQ(Log().Of(ESoundCall::kStopAmbientBed, mark).size(), 1u);
    const std::vector<SSoundCall> bedStops = Log().StopsOf(bed, mark);
    ASSERT_EQ(bedStops.size(), 1u) << Log().Describe(mark);
    EXPECT_EQ(bedStops[0].fade_ms, 0);
    EXPECT_EQ(ambient_.ChannelA(), -1);
    EXPECT_EQ(ambient_.CurrentA(), -1);
    EXPECT_EQ(ambient_.ChannelB(), -1);
    EXPECT_EQ(ambient_.CurrentB(), -1);
    EXPECT_EQ(ambient_.GeneralChannel(), -1);
    EXPECT_EQ(ambient_.BedKind(), -1);
    // Nothing starts while it is off.
    const std::size_t off = Log().Mark();
    Frame();
    EXPECT_EQ(Log().Mark(), off) << Log().Describe(off);
  }
}

TEST_F(MapAmbientSoundTest, EachConditionAroundTheMapCanSwitchTheAmbienceOff) {
  Load({OffPointA()}, {});
  AmbientTestScreen strategyScreen(kAmbientStrategyScreenType);
  bool panelActive = true;
  ambient_.SetStrategyPanelQuery([&panelActive](const widget&) { return panelActive; });
  CGundan* playerCorps = world_->GameState().GetPlayerGundan();
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"no player clan (watch mode)", [&] { world_->GameState().SetPlayerGundan(nullptr); },
       [&] { world_->GameState().SetPlayerGundan(playerCorps); }},
      {"the stage shows a field battle", [&] { Stage().SelectMap(1); },
       [&] { Stage().SelectMap(0); }},
      {"sound effects are held back", [] { SoundEffectHold.held = 1; },
       [] { SoundEffectHold.held = 0; }},
      {"the strategy screen's panel is active", [&] { SetRootWidget(&strategyScreen); },
       [] { SetRootWidget(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ambient_.Update();
    ASSERT_TRUE(ambient_.Enabled());
    c.set();
    ambient_.Update();
    EXPECT_FALSE(ambient_.Enabled());
    c.undo();
  }
  // The strategy screen without an active panel leaves the ambience on.
  SetRootWidget(&strategyScreen);
  panelActive = false;
  ambient_.Update();
  EXPECT_TRUE(ambient_.Enabled());
  SetRootWidget(nullptr);
}

// ---- the lists

TEST_F(MapAmbientSoundTest, ZoomLevelThreeSilencesListAOnlyAndLevelFourBoth) {
  const struct {
    std::int32_t level;
    bool listA;
    bool listB;
  } cases[] = {
      {0, true, true}, {2, true, true}, {3, false, true}, {4, false, false}, {5, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Load({OffPointA()}, {OffPointB()});
    SetAmbientZoomLevel(view_.controller, c.level);
    const std::size_t mark = Log().Mark();
    Frame();
    EXPECT_EQ(IsSeHandlePlaying(ambient_.ChannelA()), c.listA) << Log().Describe(mark);
    EXPECT_EQ(IsSeHandlePlaying(ambient_.ChannelB()), c.listB) << Log().Describe(mark);
    EXPECT_EQ(Log().PlaysOf(kAmbientListASound, mark).size(), c.listA ? 1u : 0u);
    // List B's loop, or none: no open water either beyond level 3.
    EXPECT_EQ(Log().PlaysOf(kAmbientListBSound, mark).size(), c.listB ? 1u : 0u);
    ambient_.SetEnabled(false);
    sound_->Step(500.0);
  }
}

TEST_F(MapAmbientSoundTest, ZoomingOutOfAListsRangeStopsItsLoopWithA1000MsFade) {
  Load({OffPointA()}, {OffPointB()});
  Frame();
  const std::int32_t a = ambient_.ChannelA(), b = ambient_.ChannelB();
  ASSERT_TRUE(IsSeHandlePlaying(a));
  ASSERT_TRUE(IsSeHandlePlaying(b));

  SetAmbientZoomLevel(view_.controller, 3);
  std::size_t mark = Log().Mark();
  Evaluate();
  ASSERT_EQ(Log().StopsOf(a, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(a, mark)[0].fade_ms, 1000);
  EXPECT_EQ(ambient_.ChannelA(), -1);
  EXPECT_EQ(ambient_.CurrentA(), -1);
  EXPECT_TRUE(Log().StopsOf(b, mark).empty());
  EXPECT_EQ(ambient_.ChannelB(), b);

  SetAmbientZoomLevel(view_.controller, 4);
  mark = Log().Mark();
  Evaluate();
  ASSERT_EQ(Log().StopsOf(b, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(b, mark)[0].fade_ms, 1000);
  EXPECT_EQ(ambient_.ChannelB(), -1);
  EXPECT_EQ(ambient_.CurrentB(), -1);
  EXPECT_TRUE(Log().PlaysOf(kAmbientListBSound, mark).empty()) << Log().Describe(mark);
}

TEST_F(MapAmbientSoundTest, APointExactlyAtTheSearchRadiusDoesNotPlay) {
  // The radius is 1.8 x 50 = 90 around the hearing point (-180, 0, -200); a map unit is 5/64.
  const struct {
    const char* what;
    std::int16_t x;
    bool plays;
  } cases[] = {
      {"90 away, at the radius", std::int16_t((kOffX + 90.0f) * 64.0f / 5.0f), false},
      {"89.92 away, a map unit inside", std::int16_t((kOffX + 90.0f) * 64.0f / 5.0f - 1), true},
  };
  const auto z = std::int16_t(kOffZ * 64.0f / 5.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load({{c.x, z}}, {});
    const std::size_t mark = Log().Mark();
    Frame();
    EXPECT_EQ(Log().PlaysOf(kAmbientListASound, mark).size(), c.plays ? 1u : 0u)
        << Log().Describe(mark);
    EXPECT_EQ(ambient_.CurrentA(), c.plays ? 0 : -1);
    ambient_.SetEnabled(false);
    sound_->Step(500.0);
  }
}

TEST_F(MapAmbientSoundTest, TheSearchRadiusCountsThePointsHeightAboveTheHearingPoint) {
  // A point 80 east of the hearing point, at height 0 off the terrain; the camera lowered so
  // that the hearing point lies below it: 40 below is 89.44 away, inside the radius of 90; 45
  // below is 91.79 away, outside, though the point lies well inside horizontally.
  const struct {
    float below;
    bool plays;
  } cases[] = {{40.0f, true}, {45.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below);
    Load({fixtures::AmbientPointAtWorld(kOffX + 80.0f, kOffZ)}, {});
    // The hearing point lies a quarter of the eye's 50 above the target.
    LookAt({kOffX, -c.below - 12.5f, kOffZ, 1.0f}, kOverhead);
    const std::size_t mark = Log().Mark();
    Frame();
    EXPECT_EQ(Log().PlaysOf(kAmbientListASound, mark).size(), c.plays ? 1u : 0u)
        << Log().Describe(mark);
    EXPECT_EQ(ambient_.CurrentA(), c.plays ? 0 : -1);
    ambient_.SetEnabled(false);
    sound_->Step(500.0);
  }
}

TEST_F(MapAmbientSoundTest, TheNearestPointPlaysAtItsSurfaceTheFirstOnTies) {
  // Two points 30 away either side, one 40 away: the first of the two nearest plays, at the
  // higher of water and ground (0 off the terrain), looping, in repeat mode 3.
  Load({fixtures::AmbientPointAtWorld(kOffX, kOffZ - 40.0f), OffPointA(),
        fixtures::AmbientPointAtWorld(kOffX - 30.0f, kOffZ)},
       {});
  const std::size_t mark = Log().Mark();
  Frame();
  EXPECT_EQ(ambient_.CurrentA(), 1);
  const std::vector<SSoundCall> plays = Log().PlaysOf(kAmbientListASound, mark);
  ASSERT_EQ(plays.size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(plays[0].call, ESoundCall::kPlaySePositional);
  EXPECT_FLOAT_EQ(plays[0].position.x, kOffX + 30.0f);
  EXPECT_FLOAT_EQ(plays[0].position.y, 0.0f);
  EXPECT_FLOAT_EQ(plays[0].position.z, kOffZ);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[0].mode, 3);
  EXPECT_EQ(plays[0].channel, ambient_.ChannelA());

  // On the land the point sounds at the ground's height; over the sea at the water's.
  const CTerrainHeightField& terrain = Stage().MainTerrain();
  const float seaX = fixtures::SyntheticSeaCentreX() * 2.5f;
  const float seaZ = fixtures::SyntheticSeaCentreZ() * 2.5f;
  const struct {
    const char* what;
    float x, z;
  } places[] = {{"land", 300.0f, 300.0f}, {"sea", seaX, seaZ}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.what);
    const AmbientSoundPoint point = fixtures::AmbientPointAtWorld(p.x, p.z);
    const Vec2 at = ItemPointToWorldXY(point.x, point.z);
    Load({point}, {});
    LookAt({at.x, 10.0f, at.y, 1.0f}, kBehind);
    const std::size_t before = Log().Mark();
    Frame();
    const std::vector<SSoundCall> heard = Log().PlaysOf(kAmbientListASound, before);
    ASSERT_EQ(heard.size(), 1u) << Log().Describe(before);
    EXPECT_FLOAT_EQ(heard[0].position.y,
                    std::max(terrain.GetHeightAt(at.x, at.y), terrain.GetWaterHeight(at.x, at.y)));
    ambient_.SetEnabled(false);
    sound_->Step(500.0);
  }
}

TEST_F(MapAmbientSoundTest, ANearerPointTakesTheLoopAndLeavingTheRadiusStopsIt) {
  Load({OffPointA(), fixtures::AmbientPointAtWorld(kOffX + 200.0f, kOffZ)}, {});
  Frame();
  const std::int32_t first = ambient_.ChannelA();
  ASSERT_EQ(ambient_.CurrentA(), 0);
  // Beside the second point: the first's loop fades over 1000 ms, the second's starts.
  LookAt({kOffX + 200.0f, -12.5f, kOffZ, 1.0f}, kOverhead);
  std::size_t mark = Log().Mark();
  Frame();
  EXPECT_EQ(ambient_.CurrentA(), 1);
  ASSERT_EQ(Log().StopsOf(first, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(first, mark)[0].fade_ms, 1000);
  ASSERT_EQ(Log().PlaysOf(kAmbientListASound, mark).size(), 1u);
  const std::int32_t second = ambient_.ChannelA();
  // Far from both: the loop fades over 200 ms and none takes its place.
  LookAt({kOffX + 600.0f, -12.5f, kOffZ, 1.0f}, kOverhead);
  mark = Log().Mark();
  Frame();
  EXPECT_EQ(ambient_.CurrentA(), -1);
  EXPECT_EQ(ambient_.ChannelA(), -1);
  ASSERT_EQ(Log().StopsOf(second, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(second, mark)[0].fade_ms, 200);
  EXPECT_TRUE(Log().PlaysOf(kAmbientListASound, mark).empty());
}

// ---- the pace of the re-evaluation

TEST_F(MapAmbientSoundTest, SmallMovesReEvaluateOnlyOnThe61stFrameAndALargeOneAtOnce) {
  Load({OffPointA()}, {});
  Frame();
  ASSERT_TRUE(ambient_.Enabled());
  const auto evaluations = [this](std::size_t from) {
    return Log().Of(ESoundCall::kSetAmbientBed, from).size();
  };
  // Sixty frames moving back and forth by 12, less than a quarter of the eye-target distance
  // of 50: no re-evaluation; the 61st re-evaluates and the count starts again.
  std::size_t mark = Log().Mark();
  for (int frame = 1; frame <= 60; ++frame) {
    LookAt({kOffX + (frame % 2 == 1 ? 12.0f : 0.0f), -12.5f, kOffZ, 1.0f}, kOverhead);
    ambient_.Update();
    sound_->Step(16.0);
    ASSERT_EQ(evaluations(mark), 0u) << "frame " << frame;
    ASSERT_EQ(ambient_.FrameCounter(), frame);
  }
  ambient_.Update();
  EXPECT_EQ(evaluations(mark), 1u);
  EXPECT_EQ(ambient_.FrameCounter(), 0);
  // The listener of that re-evaluation: a tenth of the way from the eye to the target.
  EXPECT_FLOAT_EQ(ambient_.Listener()[1], 0.9f * camera_.eye.y + 0.1f * camera_.target.y);

  // A move of 13 from the listener re-evaluates at once.
  mark = Log().Mark();
  ambient_.Update();
  EXPECT_EQ(evaluations(mark), 0u);
  LookAt({camera_.target.x + 13.0f, -12.5f, kOffZ, 1.0f}, kOverhead);
  ambient_.Update();
  EXPECT_EQ(evaluations(mark), 1u);
  EXPECT_EQ(ambient_.FrameCounter(), 1) << "a move does not restart the count";
}

// ---- open water, the general loop and the bed

TEST_F(MapAmbientSoundTest, OverTheSyntheticSeaTheOpenWaterLoopPlaysSound53AtTheHearingPoint) {
  // No list B point: the sea plays instead; the land is silent; off the terrain counts as
  // open water.
  Load({}, {});
  const float seaX = fixtures::SyntheticSeaCentreX() * 2.5f;
  const float seaZ = fixtures::SyntheticSeaCentreZ() * 2.5f;
  SetAmbientZoomLevel(view_.controller, 3);
  LookAt({seaX - 40.0f, 3.0f, seaZ - 20.0f, 1.0f}, kBehind);
  std::size_t mark = Log().Mark();
  Frame();
  std::vector<SSoundCall> plays = Log().PlaysOf(kAmbientListBSound, mark);
  ASSERT_EQ(plays.size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(plays[0].call, ESoundCall::kPlaySePositional);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[0].mode, 3);
  const Vector4 h = Hearing();
  EXPECT_FLOAT_EQ(plays[0].position.x, h.x);
  EXPECT_FLOAT_EQ(plays[0].position.y, h.y);
  EXPECT_FLOAT_EQ(plays[0].position.z, h.z);
  EXPECT_EQ(ambient_.CurrentB(), -1);
  const std::int32_t sea = ambient_.ChannelB();
  EXPECT_TRUE(IsSeHandlePlaying(sea));
  EXPECT_EQ(ambient_.LastOpenWater()[0], h.x);

  // Within 1.5 x 50 of where it started the loop stays.
  LookAt({seaX, 3.0f, seaZ + 10.0f, 1.0f}, kBehind);
  mark = Log().Mark();
  Evaluate();
  EXPECT_TRUE(Log().PlaysOf(kAmbientListBSound, mark).empty()) << Log().Describe(mark);
  EXPECT_TRUE(Log().StopsOf(sea, mark).empty());
  EXPECT_EQ(ambient_.ChannelB(), sea);
  // Beyond it the loop starts again at the new hearing point.
  LookAt({seaX + 40.0f, 3.0f, seaZ, 1.0f}, kBehind);
  mark = Log().Mark();
  Evaluate();
  ASSERT_EQ(Log().StopsOf(sea, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(sea, mark)[0].fade_ms, 1000);
  plays = Log().PlaysOf(kAmbientListBSound, mark);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_FLOAT_EQ(plays[0].position.x, Hearing().x);
  // Over the land it stops with a 1000 ms fade and nothing plays.
  const std::int32_t again = ambient_.ChannelB();
  LookAt({300.0f, 7.0f, 300.0f, 1.0f}, kBehind);
  mark = Log().Mark();
  Evaluate();
  ASSERT_EQ(Log().StopsOf(again, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(again, mark)[0].fade_ms, 1000);
  EXPECT_EQ(ambient_.ChannelB(), -1);
  EXPECT_TRUE(Log().PlaysOf(kAmbientListBSound, mark).empty());
  // Off the terrain it is open water again.
  LookAt(kOffTarget, kOverhead);
  mark = Log().Mark();
  Evaluate();
  EXPECT_EQ(Log().PlaysOf(kAmbientListBSound, mark).size(), 1u) << Log().Describe(mark);
}

TEST_F(MapAmbientSoundTest, AListBPointInRangeTakesChannelBFromTheOpenWater) {
  const float seaX = fixtures::SyntheticSeaCentreX() * 2.5f;
  const float seaZ = fixtures::SyntheticSeaCentreZ() * 2.5f;
  // The point lies far from the first view, within the second's radius.
  Load({}, {fixtures::AmbientPointAtWorld(seaX + 45.0f, seaZ)});
  LookAt({seaX - 50.0f, 3.0f, seaZ, 1.0f}, kOverhead);
  Frame();
  ASSERT_EQ(ambient_.CurrentB(), -1);
  const std::int32_t sea = ambient_.ChannelB();
  ASSERT_TRUE(IsSeHandlePlaying(sea));
  LookAt({seaX + 20.0f, 3.0f, seaZ, 1.0f}, kOverhead);
  const std::size_t mark = Log().Mark();
  Frame();
  EXPECT_EQ(ambient_.CurrentB(), 0);
  // The open water's loop does not play on beside the point's.
  ASSERT_EQ(Log().StopsOf(sea, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().StopsOf(sea, mark)[0].fade_ms, 1000);
  EXPECT_EQ(Log().PlaysOf(kAmbientListBSound, mark).size(), 1u);
}

TEST_F(MapAmbientSoundTest, TheGeneralLoopPlaysSound59AndStartsAgainWhenItEnded) {
  Load({}, {});
  std::size_t mark = Log().Mark();
  Frame();
  std::vector<SSoundCall> plays = Log().PlaysOf(kAmbientGeneralSound, mark);
  ASSERT_EQ(plays.size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(plays[0].call, ESoundCall::kPlaySe);
  EXPECT_EQ(plays[0].parameter, 1);
  EXPECT_EQ(plays[0].mode, 3);
  const std::int32_t general = ambient_.GeneralChannel();
  ASSERT_EQ(plays[0].channel, general);
  ASSERT_TRUE(IsSeHandlePlaying(general));
  // While it plays no re-evaluation starts it again.
  mark = Log().Mark();
  Evaluate();
  EXPECT_TRUE(Log().PlaysOf(kAmbientGeneralSound, mark).empty());
  // Once its channel has stopped, the next re-evaluation starts it again.
  StopSeChannel(general, 0);
  sound_->Step(500.0);
  ASSERT_FALSE(IsSeHandlePlaying(general));
  mark = Log().Mark();
  Evaluate();
  plays = Log().PlaysOf(kAmbientGeneralSound, mark);
  ASSERT_EQ(plays.size(), 1u) << Log().Describe(mark);
  EXPECT_TRUE(IsSeHandlePlaying(ambient_.GeneralChannel()));
}

TEST_F(MapAmbientSoundTest, TheBedFollowsWhatTheCameraLooksAt) {
  // The base stands where its map point lies.
  const Vec2 at = MapPointToWorldXZ(CPoint{base_->GetPosition().x, base_->GetPosition().y});
  const Vector4 nearBase{at.x + 15.0f, 5.0f, at.y, 1.0f};
  const Vector4 pastBase{at.x + 25.0f, 5.0f, at.y, 1.0f};
  // Open land, well away from the base and both lists.
  const Vector4 land{300.0f, 7.0f, 300.0f, 1.0f};
  const AmbientSoundPoint landA = fixtures::AmbientPointAtWorld(land.x + 10.0f, land.z);
  const AmbientSoundPoint landB = fixtures::AmbientPointAtWorld(land.x, land.z - 15.0f);
  const AmbientSoundPoint farB = fixtures::AmbientPointAtWorld(land.x, land.z - 40.0f);
  TerrainCell* cell =
      Stage().MainTerrain().GetCell(std::uint32_t(land.x / 2.5f), std::uint32_t(land.z / 2.5f));
  ASSERT_NE(cell, nullptr);
  const std::uint8_t ground = cell->material;
  const struct {
    const char* what;
    Vector4 target;
    std::vector<AmbientSoundPoint> a, b;
    std::int32_t zoom;
    std::uint8_t groundType;
    std::int32_t kind;
  } cases[] = {
      {"the focused base 15 away", nearBase, {}, {}, 1, ground, kAmbientBedBase},
      {"the focused base 25 away", pastBase, {}, {}, 1, ground, -1},
      {"list A's point 10 away", land, {landA}, {farB}, 1, ground, kAmbientBedListA},
      {"list B's point beside list A's", land, {landA}, {landB}, 0, ground, kAmbientBedListB},
      {"ground of type 21", land, {}, {}, 1, kAmbientBedGroundType, kAmbientBedListB},
      {"list A's point at zoom level 2", land, {landA}, {}, 2, ground, -1},
      {"ground of type 21 at zoom level 2", land, {}, {}, 2, kAmbientBedGroundType, -1},
  };
  constexpr std::int32_t kBedSounds[] = {51, 54, 52};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.a, c.b);
    SetAmbientZoomLevel(view_.controller, c.zoom);
    cell->material = c.groundType;
    LookAt(c.target, kOverhead);
    // The second re-evaluation sees the points the first one chose.
    const std::size_t mark = Log().Mark();
    Frame();
    Evaluate();
    cell->material = ground;
    EXPECT_EQ(ambient_.BedKind(), c.kind) << Log().Describe(mark);
    const std::vector<SSoundCall> beds = Log().Of(ESoundCall::kSetAmbientBed, mark);
    ASSERT_FALSE(beds.empty());
    EXPECT_EQ(beds.back().id, c.kind);
    if (c.kind >= 0) {
      const std::vector<SSoundCall> plays = Log().PlaysOf(kBedSounds[c.kind], mark);
      ASSERT_EQ(plays.size(), 1u) << Log().Describe(mark);
      EXPECT_EQ(plays[0].parameter, 0);
      EXPECT_EQ(plays[0].mode, 3);
      EXPECT_TRUE(IsSeHandlePlaying(plays[0].channel));
    }
    for (const std::int32_t sound : kBedSounds) {
      if (c.kind >= 0 && sound == kBedSounds[c.kind]) continue;
      EXPECT_TRUE(Log().PlaysOf(sound, mark).empty()) << sound;
    }
    ambient_.SetEnabled(false);
    sound_->Step(500.0);
  }
}

TEST_F(MapAmbientSoundTest, AMissingFileStillRunsTheBedTheOpenWaterAndTheGeneralLoop) {
  ASSERT_TRUE(ambient_.Initialize(Stage(), {}));
  // Over the sea at zoom level 1, the cell under the target of ground type 21.
  const float seaX = fixtures::SyntheticSeaCentreX() * 2.5f;
  const float seaZ = fixtures::SyntheticSeaCentreZ() * 2.5f;
  TerrainCell* cell =
      Stage().MainTerrain().GetCell(std::uint32_t(seaX / 2.5f), std::uint32_t(seaZ / 2.5f));
  ASSERT_NE(cell, nullptr);
  const std::uint8_t ground = cell->material;
  cell->material = kAmbientBedGroundType;
  SetAmbientZoomLevel(view_.controller, 1);
  LookAt({seaX, 3.0f, seaZ, 1.0f}, kBehind);
  const std::size_t mark = Log().Mark();
  Frame();
  cell->material = ground;
  EXPECT_EQ(ambient_.BedKind(), kAmbientBedListB);
  EXPECT_EQ(Log().PlaysOf(52, mark).size(), 1u) << Log().Describe(mark);
  EXPECT_EQ(Log().PlaysOf(kAmbientListBSound, mark).size(), 1u);
  EXPECT_EQ(Log().PlaysOf(kAmbientGeneralSound, mark).size(), 1u);
  EXPECT_TRUE(Log().PlaysOf(kAmbientListASound, mark).empty());
  EXPECT_TRUE(IsSeHandlePlaying(ambient_.ChannelB()));
  EXPECT_TRUE(IsSeHandlePlaying(ambient_.GeneralChannel()));
}

}  // namespace
