// The projectiles on the manager's clock: the ballistic arc and its landing, the 64 ms
// slices and the trail points every 180 ms, the trail's fading ribbons, the refusals of a
// full pool and of launches out of view, and a cannon shot's flight effect, impact, crater
// and sounds.
#include "game/units/presentation/projectiles/projectile_manager.h"

#include "engine/core/memory_allocator.h"
#include "engine/scene/camera.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/units/presentation/resource_file_source.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "game/world/turn/turn_predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pj = projectiles;

// What the cannon shots asked for, in order.
class RecordingProjectileEffects final : public IProjectileEffects {
 public:
  CMapEffect* StartFlightEffect(std::int32_t id, const Matrix44& transform) override {
    calls.push_back("start " + std::to_string(id));
    lastTransform = transform;
    return reinterpret_cast<CMapEffect*>(&effectStorage[started++ % 4]);
  }
  // Moves are counted and not written to calls, since they come repeatedly during a flight and
  // would upset the exact comparisons of that list.
  void MoveFlightEffect(CMapEffect*, const Matrix44& transform) override {
    ++moves;
    lastTransform = transform;
  }
  // Stays as the test set it, even after a restart, so while it is true each further check sees a
  // finished effect.
  bool IsFlightEffectFinished(const CMapEffect*) override { return flightFinished; }
  void StopFlightEffect(CMapEffect*) override { calls.push_back("stop"); }
  bool PlayEffectOnce(std::int32_t id, const Matrix44& transform) override {
    calls.push_back("effect " + std::to_string(id));
    lastTransform = transform;
    return true;
  }
  void AddCrater(const Vector4&) override { calls.push_back("crater"); }
  void PlaySoundOnce(std::int32_t sound, const Vector4&) override {
    calls.push_back("sound " + std::to_string(sound));
  }
  bool IsWaterAt(const Vector4&) override { return water; }

  std::vector<std::string> calls;
  Matrix44 lastTransform{};
  int moves = 0;
  int started = 0;
  bool flightFinished = false;
  bool water = false;
  int effectStorage[4] = {};
};

// No resource file can be had: the pools still take pushes.
class NoBattleResourceFiles final : public IResourceFileSource {
 public:
  bool Load(std::uint32_t, const std::uint8_t**, std::uint32_t*) override { return false; }
};

// Length of one axis of the upper 3 x 3 part. For a rotation with uniform scale, each row's length
// is that scale.
float ProjectileRowLength(const Matrix44& m, int row) {
  return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                   m.m[row][2] * m.m[row][2]);
}

// The camera looks straight down, so its up vector is z; y would be parallel to the line of sight
// and give no orientation. An allocator over block_ backs the manager, and the effects are
// recorded instead of played.
class ProjectileManagerTest : public ::testing::Test {
 protected:
  ProjectileManagerTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
    // 100 units above the middle of the test ground, looking straight down.
    camera_.Setup({15, 100, 20, 1}, {15, 0, 20, 1}, {0, 0, 1, 0}, 0.0f, 1.2f, 1.0f, 1000.0f, 1.0f,
                  0.0f);
  }
  void SetUp() override {
    // Eight arrows fit in the pool, and 0.15 is the model scale that the arrow matrix must show.
    ASSERT_TRUE(manager_.Init(&allocator_, 8, 64, 0.15f));
    manager_.SetEffects(&effects_);
    manager_.SetCamera(camera_);
    // The program's clock starts at 0 for the test.
    RunTo(0);
  }
  void TearDown() override {
    // Must come before the size check. Some tests have already released the manager, so a second
    // Release has to leave the count at 0.
    manager_.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
    // The battle state outlives the test, so it is put back for the next one.
    CKaisenScene::Get().SetState(0);
  }
  // Takes an absolute time, not a step: the manager works out the elapsed time from its own clock.
  void RunTo(std::uint32_t now) { manager_.Update(camera_, now); }

  static constexpr std::size_t kArea = 1 << 18;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  obgl::CCamera camera_;
  RecordingProjectileEffects effects_;
  CProjectileManager manager_;
};

TEST_F(ProjectileManagerTest, AnArrowPeaksAtOneSecondAndLandsAtTwo) {
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f);
  ASSERT_NE(arrow, nullptr);
  // The ground distance is 50 (a 30-40-50 triangle), so at speed 25 the flight lasts 2 s.
  EXPECT_FLOAT_EQ(arrow->flightTime, 2.0f);
  // To peak at height h halfway through a flight of T seconds, the start speed is 4h / T = 4 x 2.2
  // / 2 = 4.4.
  EXPECT_NEAR(arrow->verticalSpeed, 4.4f, 1e-5f);
  RunTo(1000);
  // 1000 / 64 is 15.6, so fifteen full slices and a shorter last one.
  EXPECT_EQ(manager_.LastSliceCount(), 16u);
  EXPECT_NEAR(arrow->position.y, 2.2f, 1e-4f);
  EXPECT_NEAR(arrow->position.x, 15.0f, 1e-4f);
  EXPECT_NEAR(arrow->position.z, 20.0f, 1e-4f);
  EXPECT_TRUE(arrow->flying);
  RunTo(1999);
  EXPECT_TRUE(arrow->flying);
  RunTo(2000);
  // Landing falls exactly on the flight time: still flying at 1999, down at 2000, placed on the
  // target.
  EXPECT_FALSE(arrow->flying);
  EXPECT_NEAR(arrow->position.x, 30.0f, 1e-4f);
  EXPECT_NEAR(arrow->position.y, 0.0f, 1e-4f);
  EXPECT_NEAR(arrow->position.z, 40.0f, 1e-4f);
}

TEST_F(ProjectileManagerTest, AFrameRunsInSlicesAndTrailPointsComeEvery180Ms) {
  // Slow enough to fly the whole frame.
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 5.0f, 0.0f);
  ASSERT_NE(arrow, nullptr);
  RunTo(1000);
  // 15 slices of 64 ms and one of 40. A point comes at the end of each slice that crossed
  // a multiple of 180 (192, 384, 576, 768, 960); the two oldest have faded by 1,000.
  EXPECT_EQ(manager_.LastSliceCount(), 16u);
  EXPECT_EQ(manager_.Clock(), 1000u);
  std::vector<std::uint16_t> ages;
  for (auto* p = manager_.FirstTrailPoint(arrow->trailList); p != nullptr; p = p->next)
    ages.push_back(p->payload.age);
  // The list runs from oldest to newest: points made at 576, 768 and 960 are 424, 232 and 40 ms
  // old at 1,000.
  EXPECT_EQ(ages, (std::vector<std::uint16_t>{424, 232, 40}));
  // A clock that goes back runs nothing.
  RunTo(900);
  EXPECT_EQ(manager_.LastSliceCount(), 0u);
  // The clock keeps its value, so the unsigned difference never wraps into a huge step.
  EXPECT_EQ(manager_.Clock(), 1000u);
}

TEST_F(ProjectileManagerTest, ALaunchIsRefusedWhenThePoolIsFullOrBothEndsAreOutOfView) {
  const Vector4 seen{10, 0, 10, 1};
  const Vector4 away{5000, 0, 5000, 1};
  // Refused before a slot is taken, as the unchanged arrow count shows.
  EXPECT_EQ(manager_.LaunchArrow(away, away, 10.0f, 1.0f), nullptr);
  EXPECT_EQ(manager_.ActiveArrows(), 0u);
  // One end in view is enough.
  EXPECT_NE(manager_.LaunchArrow(seen, away, 10.0f, 1.0f), nullptr);
  EXPECT_NE(manager_.LaunchArrow(away, seen, 10.0f, 1.0f), nullptr);
  // Starts at 2 because the two launches above already hold slots; these six fill the pool of
  // eight.
  for (int i = 2; i < 8; ++i) EXPECT_NE(manager_.LaunchArrow(seen, seen, 10.0f, 1.0f), nullptr);
  EXPECT_EQ(manager_.LaunchArrow(seen, seen, 10.0f, 1.0f), nullptr);
  EXPECT_EQ(manager_.ActiveArrows(), 8u);
  for (std::uint32_t i = 0; i < pj::kCannonShots; ++i)
    EXPECT_NE(manager_.LaunchCannonShot(seen, seen, 10.0f, 1.0f), nullptr);
  // Cannon shots have their own limit: they could still be launched with the arrow pool full, and
  // are refused only when theirs is.
  EXPECT_EQ(manager_.LaunchCannonShot(seen, seen, 10.0f, 1.0f), nullptr);
}

TEST_F(ProjectileManagerTest, ALaunchAtTheFirstMomentOfABattleStillFlies) {
  // The clock is 0 right after Init: a launch then is no landed projectile.
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->launchTime, 0u);
  RunTo(64);
  EXPECT_TRUE(arrow->flying);
  EXPECT_EQ(manager_.ActiveArrows(), 1u);
}

TEST_F(ProjectileManagerTest, ALandedArrowWaitsForItsTrailToFade) {
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f);
  ASSERT_NE(arrow, nullptr);
  // Kept aside because the trail is still queried after the arrow has given its slot back.
  const std::uint32_t list = arrow->trailList;
  RunTo(2000);
  ASSERT_FALSE(arrow->flying);
  // The points of the last 600 ms (added at 1,472 .. 1,984), then the end marker at the
  // landing point.
  EXPECT_EQ(manager_.TrailPointCount(list), 5u);
  const BucketedPoolNode<STrailPoint>* last = manager_.FirstTrailPoint(list);
  while (last->next != nullptr) last = last->next;
  EXPECT_EQ(last->payload.flags, kTrailPointEndMarker);
  // The last plain point (added at 1,984) is 600 ms old at 2,584; the end marker goes with
  // it.
  RunTo(2560);
  // The newest plain point is only 576 ms old, so the landed arrow still holds its slot.
  EXPECT_EQ(manager_.ActiveArrows(), 1u);
  RunTo(2624);
  // At 640 ms the point is past its 600, and the emptied trail lets the arrow go.
  EXPECT_EQ(manager_.TrailPointCount(list), 0u);
  EXPECT_EQ(manager_.ActiveArrows(), 0u);
  // Its slot serves the next launch.
  EXPECT_NE(manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f), nullptr);
}

TEST_F(ProjectileManagerTest, TrailPointsFadeFrom224AndGoAt600) {
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 5.0f, 0.0f);
  ASSERT_NE(arrow, nullptr);
  // Points at 192 and 384 ms; at 492 ms they are 300 and 108 ms old.
  RunTo(492);
  // Made without a device; the test reads the vertices back from the batch's own memory.
  CMapGeometryBatch batch(nullptr);
  ASSERT_EQ(batch.Setup(256, 512, true, false), 1);
  manager_.DrawTrails(batch);
  // Two vertices for each of the two trail points and two more at the arrow itself, which closes
  // the ribbon at its head.
  ASSERT_EQ(batch.CpuVertexCount(), 6u);
  // Alpha is 224 x (600 - age) / 600, cut to an integer: age 300 gives 112, age 108 gives 183, and
  // the head at age 0 gives 224.
  const std::uint32_t alphas[6] = {112, 112, 183, 183, 224, 224};
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(batch.CpuVertex(i).colour >> 24, alphas[i]) << i;
  // The pair straddles the point, half-width 0.002 up close.
  const MapGeometryVertex& a = batch.CpuVertex(0);
  const MapGeometryVertex& b = batch.CpuVertex(1);
  // Measured over x and z only, as the pair lies side by side in the ground plane.
  const float width = std::hypot(a.position[0] - b.position[0], a.position[2] - b.position[2]);
  EXPECT_NEAR(width, 0.004f, 1e-5f);
  // More points came at 556 and 748; the first is 599 ms old at 791 and gone at 792.
  RunTo(791);
  // Slices start from the clock's last value, 492, and so end at 556, 620, 684, 748 and 791. That
  // is why the new points fall at 556 and 748 and not on multiples of 64.
  EXPECT_EQ(manager_.TrailPointCount(arrow->trailList), 4u);
  RunTo(792);
  EXPECT_EQ(manager_.TrailPointCount(arrow->trailList), 3u);
}

TEST_F(ProjectileManagerTest, TheFarViewLiftsTheTrailAndWidensIt) {
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 5.0f, 0.0f);
  ASSERT_NE(arrow, nullptr);
  RunTo(480);
  // Set after the run, as the values matter when the trail is drawn, not while the arrow flies.
  manager_.SetCameraValues(false, true, 62.0f);
  CMapGeometryBatch batch(nullptr);
  ASSERT_EQ(batch.Setup(256, 512, true, false), 1);
  manager_.DrawTrails(batch);
  ASSERT_EQ(batch.CpuVertexCount(), 6u);
  const MapGeometryVertex& a = batch.CpuVertex(0);
  const MapGeometryVertex& b = batch.CpuVertex(1);
  // This arrow was launched with no arc between ends at y 0, so the height seen here is the lift
  // alone.
  EXPECT_NEAR(a.position[1], pj::kFarTrailLift, 1e-4f);
  // Seen from 62: 0.002 + 50 x 0.068 / 100 = 0.036 either side.
  EXPECT_NEAR(std::hypot(a.position[0] - b.position[0], a.position[2] - b.position[2]), 0.072f,
              1e-4f);
}

TEST_F(ProjectileManagerTest, ACannonShotCarriesItsFlightEffectAndLandsWithImpactCraterAndSounds) {
  const struct {
    bool water;
    std::vector<std::string> landing;
  } cases[] = {
      {false, {"stop", "crater", "effect 126", "sound 124", "sound 125"}},
      {true, {"stop", "effect 127", "sound 124", "sound 125"}},
  };
  for (const auto& c : cases) {
    // Both cases share one recorder and one running clock, so the list is emptied and all times
    // are taken relative to Clock().
    effects_.calls.clear();
    effects_.water = c.water;
    SProjectile* shot = manager_.LaunchCannonShot({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f);
    ASSERT_NE(shot, nullptr);
    RunTo(manager_.Clock() + 64);
    EXPECT_EQ(effects_.calls, std::vector<std::string>{"start 124"});
    // The effect begins with the first slice of flight and not inside LaunchCannonShot, so one
    // slice has to run before this is checked.
    EXPECT_NE(shot->flightEffect, nullptr);
    const int moves = effects_.moves;
    RunTo(manager_.Clock() + 500);
    EXPECT_GT(effects_.moves, moves);
    // The matrix last given to the effect must carry the shot's current position, or the effect
    // would trail behind.
    EXPECT_FLOAT_EQ(effects_.lastTransform.m[3][0], shot->position.x);
    effects_.calls.clear();
    // 64 + 500 + 1500 = 2064 ms since launch, just past the 2 s flight, so the landing falls
    // within this call.
    RunTo(manager_.Clock() + 1500);
    // The whole order is compared: the flight effect stops first, then the crater, impact and
    // sounds follow. On water the crater is left out and another impact is played.
    EXPECT_EQ(effects_.calls, c.landing) << c.water;
    EXPECT_EQ(shot->flightEffect, nullptr);
    // 700 ms more is beyond the 600 ms trail life, which lets the shot return to its pool before
    // the next case.
    RunTo(manager_.Clock() + 700);
  }
  EXPECT_EQ(manager_.ActiveCannonShots(), 0u);
}

TEST_F(ProjectileManagerTest, AFinishedFlightEffectIsStartedAgain) {
  SProjectile* shot = manager_.LaunchCannonShot({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f);
  ASSERT_NE(shot, nullptr);
  RunTo(64);
  effects_.flightFinished = true;
  effects_.calls.clear();
  RunTo(128);
  // Exactly one slice ran, so one stop and one start are expected. The old effect is stopped
  // before its replacement starts, so it does not stay held.
  EXPECT_EQ(effects_.calls, (std::vector<std::string>{"stop", "start 124"}));
}

TEST_F(ProjectileManagerTest, ALandingOutOfViewLeavesOnlyTheCrater) {
  // The launch is accepted because its start is in view. The distance of 5000 at speed 2500 again
  // gives 2 s, so it lands by 2,100 far outside the view.
  SProjectile* shot = manager_.LaunchCannonShot({0, 0, 0, 1}, {3000, 0, 4000, 1}, 2500.0f, 0.0f);
  ASSERT_NE(shot, nullptr);
  RunTo(64);
  effects_.calls.clear();
  RunTo(2100);
  // The impact and sounds depend on the view, but the crater is added regardless.
  EXPECT_EQ(effects_.calls, (std::vector<std::string>{"stop", "crater"}));
}

TEST_F(ProjectileManagerTest, ReleaseStopsTheFlightEffectsAndReturnsEveryBlock) {
  ASSERT_NE(manager_.LaunchCannonShot({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f), nullptr);
  RunTo(64);
  effects_.calls.clear();
  manager_.Release();
  // A shot still in the air holds an effect from outside the manager, so Release has to stop it
  // and not just free the slot.
  EXPECT_EQ(effects_.calls, std::vector<std::string>{"stop"});
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  EXPECT_FALSE(manager_.IsInitialized());
}

TEST_F(ProjectileManagerTest, InitFailsWholeWhenTheAllocatorRunsOut) {
  // SetUp has already initialised the manager, so it must be emptied before it can be tried with
  // another allocator.
  manager_.Release();
  constexpr std::size_t kSmall = 4096;
  std::unique_ptr<std::uint8_t[]> small(new std::uint8_t[kSmall]);
  obgl::CMemoryAllocator tight;
  ASSERT_TRUE(tight.Initialize(small.get(), kSmall, 4, 4, 16));
  // These pools are far too large for 4096 bytes; whatever was obtained before the failure must be
  // given back.
  EXPECT_FALSE(manager_.Init(&tight, 320, 1280, 0.15f));
  EXPECT_EQ(tight.GetUsedSize(), 0u);
  EXPECT_FALSE(manager_.IsInitialized());
  EXPECT_FALSE(manager_.Init(nullptr, 8, 64, 0.15f));
}

TEST_F(ProjectileManagerTest, TheArrowPointsAlongItsFlightAtTheModelScale) {
  SProjectile* arrow = manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f);
  ASSERT_NE(arrow, nullptr);
  RunTo(500);
  const Matrix44 world = manager_.ArrowWorldMatrix(*arrow);
  for (int row = 0; row < 3; ++row)
    EXPECT_NEAR(ProjectileRowLength(world, row), 0.15f, 1e-5f) << row;
  EXPECT_FLOAT_EQ(world.m[3][0], arrow->position.x);
  EXPECT_FLOAT_EQ(world.m[3][1], arrow->position.y);
  EXPECT_FLOAT_EQ(world.m[3][2], arrow->position.z);
  // The model's length axis (its local z turned a quarter about y) follows the step.
  const Vector4 along{world.m[0][0], world.m[0][1], world.m[0][2], 0};
  const float dot = (along.x * arrow->step.x + along.y * arrow->step.y + along.z * arrow->step.z);
  const float stepLength = std::sqrt(arrow->step.x * arrow->step.x + arrow->step.y * arrow->step.y +
                                     arrow->step.z * arrow->step.z);
  // Dividing by both lengths leaves the cosine of the angle between axis and step. The absolute
  // value accepts either sense along the line, and the tolerance allows for the curved path.
  EXPECT_NEAR(std::fabs(dot) / (0.15f * stepLength), 1.0f, 0.05f);
}

TEST_F(ProjectileManagerTest, AnEffectLaunchPlaysTheKindTurnedAndScaled) {
  // With both ends out of view nothing is played, and the call reports it by returning false.
  EXPECT_FALSE(manager_.LaunchEffect(4, {5000, 0, 5000, 1}, {5001, 0, 5000, 1}, 0.2f));
  EXPECT_TRUE(effects_.calls.empty());
  EXPECT_TRUE(manager_.LaunchEffect(4, {10, 1, 10, 1}, {12, 1, 10, 1}, 0.2f));
  EXPECT_EQ(effects_.calls, std::vector<std::string>{"effect 4"});
  const Matrix44& m = effects_.lastTransform;
  for (int row = 0; row < 3; ++row) EXPECT_NEAR(ProjectileRowLength(m, row), 0.2f, 1e-5f);
  // Its local z points at the target.
  EXPECT_NEAR(m.m[2][0], 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(m.m[3][0], 10.0f);
  EXPECT_FLOAT_EQ(m.m[3][1], 1.0f);
}

TEST_F(ProjectileManagerTest, InARunningBattleUpCloseEachArrowInViewIsOneArrowModel) {
  NoBattleResourceFiles files;
  // One object shared by the process, so all that is set up here has to be undone at the end,
  // before files and area go out of scope.
  CBattleResources& resources = GetBattleResources();
  resources.SetFileSource(&files);
  constexpr std::size_t kResourceArea = 4 << 20;
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[kResourceArea]);
  obgl::CMemoryAllocator resourceAllocator;
  ASSERT_TRUE(resourceAllocator.Initialize(area.get(), kResourceArea, 4, 4, 16));
  // Loading comes before the pools are created, and the end of the test undoes the two in reverse
  // order.
  ASSERT_TRUE(resources.Load(&resourceAllocator));
  ASSERT_TRUE(resources.CreatePools(&resourceAllocator, 2));
  const CBattleInstancePool& arrows = resources.ModelPool(pj::kArrowInstancePool);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(manager_.LaunchArrow({0, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f), nullptr);
  // A fourth arrow starts out of view and is accepted because its target is seen; at 100 ms it is
  // still outside.
  ASSERT_NE(manager_.LaunchArrow({5000, 0, 0, 1}, {30, 0, 40, 1}, 25.0f, 2.2f), nullptr);
  RunTo(100);
  const struct {
    std::int32_t state;
    bool nearZoom;
    // Reserving counts all four flying arrows without regard to view, while pushing takes just the
    // three that are visible. Both drop to 0 unless the battle is running and the zoom is near.
    std::uint32_t reserved, pushed;
  } cases[] = {{4, true, 4, 3}, {4, false, 0, 0}, {0, true, 0, 0}};
  for (const auto& c : cases) {
    CKaisenScene::Get().SetState(c.state);
    manager_.SetCameraValues(c.nearZoom, false, 10.0f);
    // Clears the counts of the previous case; reserving must follow it, and the draw comes last.
    resources.BeginFrame();
    manager_.ReserveInstances();
    EXPECT_EQ(arrows.SlotAt(0).reserved, c.reserved) << c.state << c.nearZoom;
    CMapGeometryBatch batch(nullptr);
    ASSERT_EQ(batch.Setup(256, 512, true, false), 1);
    // The arrow models are pushed during this call too, so Used is read after it.
    manager_.DrawTrails(batch);
    // The arrow that left from out of view is still out of view.
    EXPECT_EQ(arrows.Used(), c.pushed) << c.state << c.nearZoom;
  }
  resources.BeginFrame();
  resources.ReleasePools(2);
  resources.Unload();
  // files is a local, so the shared resources must not keep a pointer to it.
  resources.SetFileSource(nullptr);
  EXPECT_EQ(resourceAllocator.GetUsedSize(), 0u);
}

// The synthetic map's sea lies under water; its ridge does not.
TEST(ProjectileLanding, WaterIsWhereTheTerrainsWaterStandsAboveItsGround) {
  fixtures::SyntheticMapStage map;
  // Turns map cell coordinates into world units. Both points have y 0, so the answer rests on the
  // terrain at x and z and not on the height passed in.
  constexpr float kCell = 2.5f;
  const Vector4 sea{fixtures::SyntheticSeaCentreX() * kCell, 0,
                    fixtures::SyntheticSeaCentreZ() * kCell, 1};
  const Vector4 ridge{float(fixtures::kSyntheticRidgeX0 + 100) * kCell, 0,
                      float(fixtures::kSyntheticRidgeCrestZ) * kCell, 1};
  EXPECT_TRUE(IsWaterAboveGround(map.Stage(), sea));
  EXPECT_FALSE(IsWaterAboveGround(map.Stage(), ridge));
}

}  // namespace
