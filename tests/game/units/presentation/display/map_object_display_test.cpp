// The army-unit display: binding and releasing display objects, the level of detail of the
// render pass (16 nearest units with figures, zoom level 4 culls), the hiding during a field
// battle and the fade-in after it, the road rule for other clans, the marker's motion and
// turning, and the banners of a fading marker. The map around the display and the instance
// tables are recorded by test doubles; the clock is the manager's own, stepped by hand.
#include "game/units/presentation/display/map_object_display.h"

#include "tests/game/units/presentation/display/display_services_double.h"

#include "engine/core/memory_allocator.h"
#include "engine/scene/camera.h"
#include "fixtures/world/test_world.h"
#include "game/core/vector4_ops.h"
#include "game/units/presentation/display/figure_group.h"
#include "game/world/map/kaidou.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

using display_test::PlaneDisplayServices;

class MapObjectDisplayTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kArea = 1 << 20;

  MapObjectDisplayTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  // The services are set before Init, and the player's corps is set only once both clans are
  // valid. Tests start with no display object attached.
  void SetUp() override {
    display_.SetServices(&services_);
    ASSERT_TRUE(display_.Init(&allocator_));
    player_ = &world_.Seiryoku(1);
    other_ = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(player_);
    world_.MakeSeiryokuValid(other_);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(player_));
    // The camera 20 units above the map point (2048, 2048), looking down the +z axis.
    camera_.eye = {10.0f, 20.0f, 10.0f, 1.0f};
    // Map and world differ in scale: 1024 map units are 5 world units, so map 2048 is world 10,
    // the x and z of the eye.
    camera_.target = {10.0f, 0.0f, 11.0f, 1.0f};
  }
  // Term runs before the size check, so each test also verifies that the display gave back all it
  // took. The units are reset over the whole id range, not just the ids a test placed.
  void TearDown() override {
    display_.Term();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
  }

  // A unit of the clan on the map with a commander and soldiers, at the map point, facing +x.
  CButai* Unit(std::int32_t id, MapPoint at, CSeiryoku* clan = nullptr) {
    CButai* unit = world_.PlaceButai(id, clan != nullptr ? clan : player_);
    unit->Officers() = {&world_.Bushou(100 + id)};
    unit->SetSoldiers(1500);
    unit->SetPosition(at);
    // Equal current and previous positions make the unit count as standing; tests that need a
    // moving unit set the two apart.
    unit->SetPreviousPosition(at);
    // Headings are integer vectors of length 32768, so this is a full-length +x direction.
    unit->SetHeadingPoint({32768, 0});
    return unit;
  }
  // A frame of `ms` with the render pass.
  void Frame(std::uint32_t ms = 16) {
    // Update comes first so that Render sees this frame's state. Render also matters to the clock:
    // after a Tick, further updates take no step until a render pass or an explicit request.
    display_.Update(ms, nullptr, 0);
    display_.Render(camera_);
  }
  // A game step after a frame of `ms`.
  void GameStep(std::uint32_t ms = 100) {
    // The request must precede the frame, because the frame's Update is what consumes it, and one
    // request gives one step.
    display_.RequestStep();
    Frame(ms);
  }
  // Counts objects that are both at level 1 and holding a figure bucket, so a unit at the near
  // level without a bucket is left out.
  std::int32_t UnitsWithFigures() const {
    std::int32_t n = 0;
    for (CButaiDisplay* o = display_.FirstActive(); o != nullptr; o = o->next)
      if (o->Level() == 1 && o->GroupBucket() != kNoGroupBucket) ++n;
    return n;
  }

  // Comes before the allocator and the display so that it is destroyed after them.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  fixtures::TestWorld world_;
  PlaneDisplayServices services_;
  MapObjectDisplay display_;
  obgl::S_CAMERA camera_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
};

TEST_F(MapObjectDisplayTest, AttachBindsAFadingInObjectAndDetachWithoutFadeFreesIt) {
  CButai* unit = Unit(3, {2048, 4096});
  CButaiDisplay* object = display_.AttachButai(unit);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(display_.Find(unit), object);
  EXPECT_EQ(object->Unit(), unit);
  EXPECT_EQ(object->GroupCount(), 16);
  // No frame has run since the attach, so the 500 ms fade stands at its start.
  EXPECT_EQ(object->Fade().duration, 500);
  EXPECT_EQ(object->Fade().elapsed, 0);
  EXPECT_EQ(display_.ActiveCount(), 1);
  // Attaching again replaces the object.
  CButaiDisplay* again = display_.AttachButai(unit);
  EXPECT_EQ(display_.ActiveCount(), 1);
  EXPECT_EQ(display_.Find(unit), again);
  // Without a fade the object is freed in the call itself; no frame is needed before the count
  // drops.
  display_.DetachButai(unit, false);
  EXPECT_EQ(display_.ActiveCount(), 0);
  EXPECT_EQ(display_.Find(unit), nullptr);
}

TEST_F(MapObjectDisplayTest, NoFreeObjectGivesNoDisplay) {
  for (std::int32_t id = 0; id < CButai::kCount; ++id)
    ASSERT_NE(display_.AttachButai(Unit(id, {2048, 2048})), nullptr);
  // The 700 objects match the number of unit ids, so the pool is exactly used up when each unit
  // has one.
  EXPECT_EQ(display_.ActiveCount(), 700);
  // Every unit id holds one object: a detached unit's object is free for the next.
  display_.DetachButai(world_.World().GetButai(5), false);
  EXPECT_NE(display_.AttachButai(world_.World().GetButai(5)), nullptr);
}

TEST_F(MapObjectDisplayTest, SeventeenNearUnitsGiveFiguresToTheSixteenNearest) {
  // The units stand in a row going away sideways from the camera, 64 map units apart, so distance
  // grows with the id. Unit 16 is 1024 map units, or 5 world units, to the side and is the
  // farthest.
  for (std::int32_t i = 0; i < 17; ++i) display_.AttachButai(Unit(i, {2048 + 64 * i, 2400}));
  Frame();
  EXPECT_EQ(display_.VisibleCount(), 17);
  EXPECT_EQ(UnitsWithFigures(), 16);
  // The farthest (unit 16, nearest first in the list's last place) draws its marker.
  CButaiDisplay* last = display_.VisibleAt(16);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Unit(), world_.World().GetButai(16));
  EXPECT_EQ(last->Level(), 0);
  EXPECT_EQ(last->GroupBucket(), kNoGroupBucket);
  for (std::int32_t i = 1; i < display_.VisibleCount(); ++i)
    EXPECT_LE(display_.VisibleAt(i - 1)->Distance(), display_.VisibleAt(i)->Distance());
  // The shared pool must agree with the objects: one bucket for each unit with figures and none
  // kept for the seventeenth.
  EXPECT_EQ(FigureGroupPool().UsedBucketIndices(), 16u);
}

TEST_F(MapObjectDisplayTest, FarUnitsDrawMarkersAndUnitsBeyond600AreNotDrawn) {
  display_.AttachButai(Unit(1, {2048 + 1024 * 20, 2048}));   // 100 units away
  display_.AttachButai(Unit(2, {2048 + 1024 * 130, 2048}));  // 650 units away
  Frame();
  EXPECT_EQ(display_.VisibleCount(), 1);
  EXPECT_EQ(display_.VisibleAt(0)->Unit(), world_.World().GetButai(1));
  EXPECT_EQ(display_.VisibleAt(0)->Level(), 0);
  // Only the unit at 100 units leaves a plate; the one at 650 is dropped before drawing.
  EXPECT_EQ(services_.drawing.plates.size(), 1u);
}

TEST_F(MapObjectDisplayTest, ZoomLevel4CullsEveryUnitAndPushesNoInstance) {
  services_.zoomLevel = 4;
  display_.AttachButai(Unit(1, {2048, 2400}));
  // A unit beyond the drawing range is added so that the cull is checked for near and far units
  // alike.
  display_.AttachButai(Unit(2, {2048 + 1024 * 130, 2048}));
  Frame();
  for (CButaiDisplay* o = display_.FirstActive(); o != nullptr; o = o->next) {
    // The visible flag stays set on a culled unit. The flag tells that the unit may be shown,
    // while VisibleCount covers what is left to draw, so the two must not be used for each other.
    EXPECT_TRUE(o->HasFlag(kDisplayVisible));
    EXPECT_TRUE(o->HasFlag(kDisplayCulled));
    EXPECT_EQ(o->GetRadius(), 0.0f);
  }
  EXPECT_EQ(display_.VisibleCount(), 0);
  EXPECT_EQ(services_.drawing.counted, 0);
  EXPECT_EQ(services_.drawing.pushed, 0);
  // Not only the instances are missing: the drawing double sees no frame at all.
  EXPECT_EQ(services_.drawing.frames, 0);
  EXPECT_TRUE(services_.drawing.plates.empty());
}

TEST_F(MapObjectDisplayTest, FieldBattleHidesEveryUnitAndOneAttachedMeanwhileFadesInAfter) {
  CButai* first = Unit(1, {2048, 2400});
  display_.AttachButai(first);
  // One frame brings the first unit into view before the battle, so the test covers a unit that
  // was shown and one that never was.
  Frame();
  services_.battleRunning = true;
  CButai* second = Unit(2, {2100, 2400});
  CButaiDisplay* late = display_.AttachButai(second);
  // These 40 frames last 640 ms, longer than the 500 ms fade. If the fade ran while the unit is
  // hidden, it would be over before the battle ends and the unit would pop in at full opacity.
  for (int i = 0; i < 40; ++i) Frame(16);
  for (CButaiDisplay* o = display_.FirstActive(); o != nullptr; o = o->next) {
    EXPECT_FALSE(o->HasFlag(kDisplayVisible));
    EXPECT_FALSE(o->HasFlag(kDisplayWasVisible));
  }
  EXPECT_EQ(display_.VisibleCount(), 0);
  // The battle ends: the late unit comes into view and fades in over 500 ms.
  services_.battleRunning = false;
  Frame(16);
  EXPECT_TRUE(late->HasFlag(kDisplayVisible));
  EXPECT_FALSE(late->HasFlag(kDisplayFadingOut));
  EXPECT_EQ(late->Fade().duration, 500);
  // A linear fade gives 255 x 16 / 500, about 8, after the first frame. After 16 frames, 256 ms,
  // it is about 130, and 36 frames, 576 ms, take it past the end to 255.
  EXPECT_LT(late->FadeAlpha(), 20);
  for (int i = 0; i < 15; ++i) Frame(16);
  EXPECT_GT(late->FadeAlpha(), 100);
  EXPECT_LT(late->FadeAlpha(), 255);
  for (int i = 0; i < 20; ++i) Frame(16);
  EXPECT_EQ(late->FadeAlpha(), 255);
}

TEST_F(MapObjectDisplayTest, AnotherClansUnitOnAHiddenRoadStaysHidden) {
  CKaidou* hidden = world_.World().GetKaidou(3);
  CKaidou* open = world_.World().GetKaidou(4);
  hidden->SetClosed();
  open->ClearClosed();
  struct Case {
    CSeiryoku* clan;
    CKaidou* road;
    bool shown;
  };
  // Only the first row is hidden: it needs both another clan and a closed road. An open road, no
  // road at all, or the player's own unit each lifts the rule.
  const Case cases[] = {{other_, hidden, false},
                        {other_, open, true},
                        {other_, nullptr, true},
                        {player_, hidden, true}};
  std::int32_t id = 10;
  for (const Case& c : cases) {
    CButai* unit = Unit(id++, {2048, 2400}, c.clan);
    unit->SetCurrentRoad(c.road);
    CButaiDisplay* object = display_.AttachButai(unit);
    Frame();
    EXPECT_EQ(object->HasFlag(kDisplayVisible), c.shown) << "unit " << unit->GetIndex();
    // Detached without a fade so that no object is left over when the next case attaches its own
    // unit.
    display_.DetachButai(unit, false);
  }
}

TEST_F(MapObjectDisplayTest, DetachOfAShownUnitLeavesAnOrphanFadingOutFor500Ms) {
  CButai* unit = Unit(1, {2048, 2400});
  display_.AttachButai(unit);
  // 640 ms completes the 500 ms fade-in, so the fade-out below starts from full opacity.
  for (int i = 0; i < 40; ++i) Frame(16);
  display_.DetachButai(unit, true);
  ASSERT_EQ(display_.ActiveCount(), 1);
  // The orphan is reached through the active list because it is no longer bound to its unit, and
  // Find by unit returns null.
  CButaiDisplay* orphan = display_.FirstActive();
  EXPECT_TRUE(orphan->HasFlag(kDisplayOrphan));
  EXPECT_TRUE(orphan->HasFlag(kDisplayFadingOut));
  EXPECT_EQ(display_.Find(unit), nullptr);
  // 320 ms of the 500 have passed, so the object must still be there; the next 20 frames bring it
  // to 640 ms, when it must have been freed.
  for (int i = 0; i < 20; ++i) Frame(16);
  EXPECT_EQ(display_.ActiveCount(), 1);
  for (int i = 0; i < 20; ++i) Frame(16);
  EXPECT_EQ(display_.ActiveCount(), 0);
}

TEST_F(MapObjectDisplayTest, AUnit30UnitsFromItsTargetAtSpeed42ArrivesInOneStepAndStops) {
  CButai* unit = Unit(1, {2048, 2400});
  CButaiDisplay* object = display_.AttachButai(unit);
  Frame();
  const IntVec start = object->Current();
  unit->SetPosition({unit->GetPosition().x + 30, unit->GetPosition().y});
  unit->SetPreviousPosition(unit->GetPosition());  // standing: speed 42
  GameStep();
  // The remaining 30 is less than the speed of 42, so the step is cut to the distance and the
  // marker lands on the target instead of passing it.
  EXPECT_EQ(object->Current().x, start.x + 30);
  // Previous keeps where the step began, so Previous and Current span the move just made.
  EXPECT_EQ(object->Previous(), start);
  EXPECT_TRUE(object->HasFlag(kDisplayAtTarget));
  // A target 100 units off, moving: 64 units this step, not there yet.
  unit->SetPreviousPosition(unit->GetPosition());
  // The previous position was set first, so the two now differ by 100 and the unit counts as
  // moving. A step of 64 leaves the marker 36 short.
  unit->SetPosition({unit->GetPosition().x + 100, unit->GetPosition().y});
  GameStep();
  EXPECT_EQ(object->Current().x, start.x + 30 + 64);
  EXPECT_FALSE(object->HasFlag(kDisplayAtTarget));
}

TEST_F(MapObjectDisplayTest, AReverseTurnPassesAPerpendicularAtMost16384PerStep) {
  CButai* unit = Unit(1, {2048, 2400});
  CButaiDisplay* object = display_.AttachButai(unit);
  Frame();
  // The exact opposite of the starting heading. Straight blending between the two would run
  // through the zero vector, which has no direction, so the turn needs a side to go round.
  unit->SetHeadingPoint({-32768, 0});
  std::vector<IntVec> headings{object->Heading()};
  // Ten steps are more than the turn needs, so the last heading must be the target itself and stay
  // there.
  for (int i = 0; i < 10; ++i) {
    GameStep();
    headings.push_back(object->Heading());
  }
  std::int32_t highest = 0;
  for (std::size_t i = 1; i < headings.size(); ++i) {
    const IntVec d{headings[i].x - headings[i - 1].x, headings[i].y - headings[i - 1].y};
    // Each step moves at most 16384 before normalising (a little more after it).
    EXPECT_LE(battle_math::IntVecLength(d), 16384 + 2048) << "step " << i;
    const std::int32_t length = battle_math::IntVecLength(headings[i]);
    EXPECT_NEAR(length, 32768, 2);
    // The turn runs round the +y side, through the perpendicular (0, 32768).
    EXPECT_GE(headings[i].y, 0) << "step " << i;
    highest = std::max(highest, headings[i].y);
  }
  // Nearly the full length of 32768 lies along +y at some step, which shows that the turn really
  // passes the perpendicular and does not jump across.
  EXPECT_GT(highest, 32000);
  EXPECT_EQ(headings.back(), (IntVec{-32768, 0}));
}

TEST_F(MapObjectDisplayTest, AFadingMarkerPushesNoBannersAtOpacity79OrLess) {
  CButai* unit = Unit(1, {2048 + 1024 * 20, 2048});
  unit->SetSoldiers(5000);
  CButaiDisplay* object = display_.AttachButai(unit);
  for (int i = 0; i < 40; ++i) Frame(16);
  ASSERT_EQ(object->Level(), 0);
  ASSERT_EQ(object->FadeAlpha(), 255);
  // Detached on screen, the marker fades out over 500 ms: 336 ms in its alpha is 83.
  display_.DetachButai(unit, true);
  // These 20 frames make 320 ms. The lists are then cleared, so what is checked comes from the
  // single frame that reaches 336 ms, where (500 - 336) x 255 / 500 = 83.64 is cut to 83.
  for (int i = 0; i < 20; ++i) Frame(16);
  services_.drawing.Clear();
  Frame(16);
  EXPECT_EQ(object->FadeAlpha(), 83);
  EXPECT_GT(services_.drawing.pushed, 0);
  // Instances are counted and pushed separately, and the two totals must agree, also when banners
  // are left out.
  EXPECT_EQ(services_.drawing.counted, services_.drawing.pushed);
  // Banner alpha is a fraction of 1, unlike the plate's, which stays on the 0 to 255 scale.
  for (float alpha : services_.drawing.bannerAlphas) EXPECT_FLOAT_EQ(alpha, 83.0f / 255.0f);
  // 345 ms in: 79, and no banner any more; the plate still fades.
  services_.drawing.Clear();
  // 9 ms more makes 345 ms: 155 x 255 / 500 = 79.05, cut to 79, the first value without banners.
  Frame(9);
  EXPECT_EQ(object->FadeAlpha(), 79);
  EXPECT_EQ(services_.drawing.pushed, 0);
  EXPECT_EQ(services_.drawing.counted, 0);
  ASSERT_EQ(services_.drawing.plates.size(), 1u);
  EXPECT_EQ(services_.drawing.plates[0].alpha, 79);
}

TEST_F(MapObjectDisplayTest, RebuildAfterLoadDropsInactiveUnitsAndDecidesVisibilityAfresh) {
  CButai* kept = Unit(1, {2048, 2400});
  CButai* gone = Unit(2, {2100, 2400});
  display_.AttachButai(kept);
  display_.AttachButai(gone);
  Frame();
  // The unit becomes inactive without being detached, so its object is still bound to it until the
  // rebuild drops it.
  world_.SetInactive(gone);
  display_.RebuildAfterLoad();
  EXPECT_EQ(display_.ActiveCount(), 1);
  // Looked up again by unit, so the test does not depend on the object from before the rebuild
  // being kept.
  CButaiDisplay* object = display_.Find(kept);
  ASSERT_NE(object, nullptr);
  // Both flags are clear because no frame has run since; the next one decides visibility.
  EXPECT_FALSE(object->HasFlag(kDisplayVisible));
  EXPECT_FALSE(object->HasFlag(kDisplayWasVisible));
  EXPECT_EQ(services_.drawing.resets, 1);
}

TEST_F(MapObjectDisplayTest, CollectBoundsSpansTheMarkerOfEveryVisibleUnit) {
  display_.AttachButai(Unit(1, {2048, 2400}));
  // The frame is needed before the bounds, since it decides which units are visible.
  Frame();
  std::vector<ManagerBoundsBox> boxes;
  display_.CollectBounds(boxes);
  ASSERT_EQ(boxes.size(), 1u);
  const CButaiDisplay* object = display_.FirstActive();
  const float s = object->GetScale(true);
  // The box is compared by its extents, 3 wide and 5.25 high times the marker's scale, so the
  // check does not depend on where the unit stands.
  EXPECT_FLOAT_EQ(boxes[0].max.x - boxes[0].min.x, 3.0f * s);
  EXPECT_FLOAT_EQ(boxes[0].max.y - boxes[0].min.y, 5.25f * s);
}

TEST_F(MapObjectDisplayTest, InitFailsWhenTheAllocatorRunsOut) {
  // SetUp has already initialised the display, so it is shut down before Init is tried with
  // another allocator.
  display_.Term();
  std::unique_ptr<std::uint8_t[]> small(new std::uint8_t[64 * 1024]);
  obgl::CMemoryAllocator tight;
  ASSERT_TRUE(tight.Initialize(small.get(), 64 * 1024, 4, 4, 16));
  EXPECT_FALSE(display_.Init(&tight));
  // Term must also clean up after a failed Init and give back what was taken before memory ran
  // out.
  display_.Term();
  EXPECT_EQ(tight.GetUsedSize(), 0u);
  // Initialised again with the fixture's allocator, so the display no longer refers to the local
  // one and TearDown finds its usual state.
  ASSERT_TRUE(display_.Init(&allocator_));
}

TEST_F(MapObjectDisplayTest, TickStepsOnceWithTheMeanDeltaAndLaterUpdatesWaitForTheRender) {
  CButai* unit = Unit(1, {2048, 2400});
  CButaiDisplay* object = display_.AttachButai(unit);
  Frame();
  const IntVec start = object->Current();
  unit->SetPreviousPosition(unit->GetPosition());
  // A target 500 away cannot be reached in the three steps of 64 taken here, so each position
  // shows exactly how many steps have run.
  unit->SetPosition({unit->GetPosition().x + 500, unit->GetPosition().y});
  display_.Tick();
  EXPECT_EQ(display_.StepCount(), 1u);
  EXPECT_EQ(object->Current().x, start.x + 64);
  // Until the next render pass further frames move nothing.
  EXPECT_EQ(display_.Update(16, nullptr, 0), 0u);
  // An explicit request gets a step without a render in between, but only one: the second Update
  // after it returns 0 again.
  display_.RequestStep();
  EXPECT_EQ(display_.Update(16, nullptr, 0), 1u);
  EXPECT_EQ(object->Current().x, start.x + 128);
  EXPECT_EQ(display_.Update(16, nullptr, 0), 0u);
  display_.Render(camera_);
  display_.Tick();
  EXPECT_EQ(object->Current().x, start.x + 192);
}

TEST_F(MapObjectDisplayTest, EngagedUnitsThrowClashEffectsEveryTenthStepOfTheirPhases) {
  CButai* own = Unit(1, {2048 + 1024 * 20, 2048});
  CButai* enemy = Unit(2, {2048 + 1024 * 20, 2600}, other_);
  // Only this unit lists an opponent; the enemy's own list stays empty. The eight effects expected
  // below are therefore one marker's share.
  own->Opponents().push_back(enemy);
  display_.AttachButai(own);
  display_.AttachButai(enemy);
  Frame();
  for (int i = 0; i < 10; ++i) GameStep();
  // A marker throws 8 effects over 10 steps (its phases 4, 40, 7, 32, 16, 49, 23, 53 each
  // once); the camera distance of 20 sizes them 0.2 + 19.8 x 1.2 / 100.
  ASSERT_EQ(services_.drawing.clashSizes.size(), 8u);
  for (float size : services_.drawing.clashSizes) EXPECT_NEAR(size, 0.4376f, 1e-5f);
}

TEST_F(MapObjectDisplayTest, PickFocusHighlightsTheMarkerUnderTheCursor) {
  CButai* unit = Unit(1, {2048 + 1024 * 20, 2048});
  display_.AttachButai(unit);
  obgl::CCamera camera;
  camera.Setup({100.0f, 40.0f, -40.0f, 1.0f}, {110.0f, 0.0f, 10.0f, 1.0f}, {0, 1, 0, 0}, 0.0f, 0.8f,
               1.0f, 1000.0f, 16.0f / 9.0f, 0.0f);
  camera_ = camera;
  // The fade-in is over after these 640 ms, and visibility and level have been decided with the
  // new camera.
  for (int i = 0; i < 40; ++i) Frame(16);
  const CButaiDisplay* object = display_.Find(unit);
  ASSERT_TRUE(object->HasFlag(kDisplayVisible));
  ASSERT_EQ(object->Level(), 0);
  // Projects the marker into clip space; dividing by w gives the normalised screen position, -1 to
  // 1 on each axis, that SetCursor takes.
  const Vector4 p = Vec4Transform(object->WorldPos(), camera_.viewProjectionMatrix);
  display_.SetCursor(p.x / p.w, p.y / p.w, camera_);
  display_.PickFocus();
  EXPECT_EQ(display_.HighlightedUnit(), unit);
  // Half a unit is a quarter of the screen's width, well off the marker; picking again must clear
  // the highlight, not keep the old one.
  display_.SetCursor(p.x / p.w + 0.5f, p.y / p.w, camera_);
  display_.PickFocus();
  EXPECT_EQ(display_.HighlightedUnit(), nullptr);
}

// A unit that set out plays its launch cry on the next game step, one effect per cry, and
// its trait's effect; a pending trait gives way only to a higher tier's, which renews the
// 32-step window; at the window's end both are cleared, and a cry of 6 or above plays
// nothing.
TEST_F(MapObjectDisplayTest, ASetOutPlaysItsCryAndTraitOnTheNextStepAndEndsAfter32Steps) {
  const auto playedCount = [this](std::int32_t id) {
    return std::count(services_.played.begin(), services_.played.end(), id);
  };
  constexpr std::int32_t kCryEffects[kButaiLaunchCries] = {99, 98, 97, 94, 95, 96};
  for (std::uint8_t cry = 0; cry < kButaiLaunchCries; ++cry) {
    CButai* unit = Unit(1 + cry, {2048 + 300 * cry, 2400});
    CButaiDisplay* object = display_.AttachButai(unit);
    Frame();
    object->SetLaunch(cry);
    EXPECT_EQ(object->LaunchCountdown(), 32);
    // Counted just before the step and compared as a difference, because units from earlier rounds
    // stay attached and the log keeps growing.
    const auto before = playedCount(kCryEffects[cry]);
    GameStep();
    EXPECT_EQ(playedCount(kCryEffects[cry]), before + 1) << int(cry);
    EXPECT_EQ(object->LaunchCry(), kNoLaunchEffect);
  }

  CButai* unit = Unit(20, {2048, 3000});
  CButaiDisplay* object = display_.AttachButai(unit);
  Frame();
  object->SetLaunch(6);
  // Tier 2 is accepted into an empty slot. Trait 6 of the same tier is then refused, trait 100 of
  // tier 3 replaces 5, and the index -1 is ignored although its tier is higher still.
  object->SetTraitEffect(5, 2);
  object->SetTraitEffect(6, 2);
  EXPECT_EQ(object->TraitEffect(), 5);
  object->SetTraitEffect(100, 3);
  EXPECT_EQ(object->TraitEffect(), 100);
  object->SetTraitEffect(-1, 4);
  EXPECT_EQ(object->TraitEffect(), 100);
  // Marks the end of the log so that the check below searches only what this step played; the loop
  // above has already put the same cry effects in it.
  const auto cries = services_.played.size();
  GameStep();
  // 304 is the effect that trait index 100 maps to, as the mapping test at the end also expects.
  EXPECT_EQ(playedCount(304), 1);
  EXPECT_EQ(object->TraitEffect(), kNoLaunchEffect);
  EXPECT_EQ(object->LaunchCry(), 6) << "a cry of 6 waits unplayed";
  for (std::int32_t id : kCryEffects)
    EXPECT_EQ(
        std::count(services_.played.begin() + std::ptrdiff_t(cries), services_.played.end(), id),
        0);
  // One step was taken above and 30 follow, so the countdown stands at 32 - 31 = 1. The next step
  // ends the window and drops the cry that was never played.
  for (int step = 1; step < 31; ++step) GameStep();
  EXPECT_EQ(object->LaunchCountdown(), 1);
  EXPECT_EQ(object->LaunchCry(), 6);
  GameStep();
  EXPECT_EQ(object->LaunchCountdown(), 0);
  EXPECT_EQ(object->LaunchCry(), kNoLaunchEffect);
  EXPECT_EQ(object->TraitEffect(), kNoLaunchEffect);
}

// The listed indices up to 97 map to the index plus 194, for example 94 to 288. From 98 on the
// effects are packed more tightly and the offset changes. The gaps 98, 101 and 110, as well as 130
// and -1, give 319.
TEST(TraitEffectIdTest, TraitIndicesMapToTheirEffects) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 194},   {94, 288},  {95, 289},  {97, 291},  {98, 319},  {100, 304}, {101, 319},
      {105, 305}, {109, 309}, {110, 319}, {112, 310}, {117, 311}, {120, 312}, {123, 313},
      {125, 314}, {126, 315}, {129, 318}, {130, 319}, {-1, 319}};
  for (const auto& [index, effect] : cases) EXPECT_EQ(TraitEffectId(index), effect) << index;
}

}  // namespace
