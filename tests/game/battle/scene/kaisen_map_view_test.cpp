// The program's view of the engagements on the strategy map: the zoom and what is on screen
// follow the root game view's camera (a unit only while its display object shows), damage
// numbers rise over the unit's display object, a trait's balloon goes on it, the camera move
// glides the view's camera, and an engagement fought with the view installed and looked at
// leaves the world and the game's random sequence as the do-nothing default leaves them.
#include "game/battle/scene/kaisen_map_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/memory_allocator.h"
#include "engine/scene/camera.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/map/view/map_units.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/units/presentation/display/butai_display.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/popups/number_popup_overlay.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/units/presentation/display/display_services_double.h"

namespace {

constexpr list_pictures::picture_row kMapViewDigitRows[] = {{638, 30923, 31402}};

// Each test gets its own world, HUD screen and view, but the object display, the popup overlay and
// the engagement manager are process-wide, so what a test puts in them has to be taken out again
// in TearDown. Two cameras are in play: unitCamera_ only renders the display objects, while the
// screen's own camera is the one the view under test reads.
class KaisenMapViewTest : public game_view_test::GameViewTest {
 protected:
  static constexpr std::size_t kArea = 1 << 20;

  // The allocator hands out memory from block_, so block_ is declared before it and is freed after
  // it. The display and the popup overlay both draw on this 1 MiB area.
  KaisenMapViewTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so it has to be checked
    // here before anything is built on it. TearDown still runs after this return.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pictures_.Mount([](int32_t) { return 0xFFFFFFFFu; }, kMapViewDigitRows));
    display_.SetServices(&services_);
    ASSERT_TRUE(display_.Init(&allocator_));
    ASSERT_TRUE(GetNumberPopupOverlay().Init(&allocator_, 8));
    // Clans 1 and 2 are led by officers 1 and 2. Units take officer 100 + id, so a unit's officer
    // is never one of the two leaders.
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    world_.Seiryoku(1).SetPlayer(true);
    screen_ = MakeScreen<CMainHudScreen>();
    // The eye looks almost straight down from height 20; the step of 1 in z keeps the line of
    // sight off the exact vertical.
    unitCamera_.eye = {10.0f, 20.0f, 10.0f, 1.0f};
    unitCamera_.target = {10.0f, 0.0f, 11.0f, 1.0f};
  }
  void TearDown() override {
    // Engagements go before the units they refer to, and popups and display are released while
    // allocator_ still lives. The display outlives the fixture, so its pointer to services_ has to
    // be cleared as well.
    GetKaisenManager().Reset();
    GetNumberPopupOverlay().Release();
    display_.Term();
    display_.SetServices(nullptr);
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    pictures_.Unmount();
    GameViewTest::TearDown();
  }
  // Builds a unit with a single officer, linked both ways. Every unit stands on the same point
  // with the same officer values, so two of them differ only in id, clan and soldiers. Previous
  // and current position are equal, so the unit starts at rest.
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    CBushou& officer = world_.Bushou(100 + id);
    officer.SetBuyuu(70);
    officer.SetTousotsu(70);
    unit->Officers() = {&officer};
    officer.SetLocationButai(unit);
    officer.gundan = unit->GetGundan();
    unit->SetSoldiers(soldiers);
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    unit->SetPosition({2048, 2400});
    unit->SetPreviousPosition({2048, 2400});
    unit->SetHeadingPoint({32768, 0});
    world_.World().AddButai(unit);
    return unit;
  }
  // The unit's display object, shown after one display frame.
  const CButaiDisplay* Shown(CButai* unit) {
    // The unit has to be attached, updated and rendered before it can be found as shown. Null
    // means that it does not show, which callers that need the object assert against.
    display_.AttachButai(unit);
    display_.Update(16, nullptr, 0);
    display_.Render(unitCamera_);
    return display_.FindShown(unit);
  }
  // Sets the camera at once, without a glide, so a check can follow directly.
  void LookAt(const Vector4& point, float distance) {
    CMapCameraController& camera = screen_->OwnCamera();
    camera.SetTarget(point);
    camera.SetDistance(distance);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  list_pictures::mounted_list_pictures pictures_;
  display_test::PlaneDisplayServices services_;
  MapObjectDisplay& display_ = GetObjectDisplay();
  obgl::S_CAMERA unitCamera_;
  fixtures::TestWorld world_;
  CMainHudScreen* screen_ = nullptr;
  CKaisenMapView view_;
};

TEST_F(KaisenMapViewTest, WhatIsOnScreenAndTheZoomFollowTheCamera) {
  CKyoten* base = world_.PlaceKyotenAt(30, world_.Seiryoku(2),
                                       {5 * kUnitPointsPerCell, 7 * kUnitPointsPerCell});
  const Vector4 at = CKaisenMapView::ObjectWorldPoint(base);
  struct Case {
    float offset;
    std::int32_t distance;
    bool onScreen;
  };
  // The base is displaced along x only, so the offset is the whole distance from the camera's
  // target. The pairs close in on each limit from both sides: 299 is inside 300 and 301 is not,
  // yet the same 301 is inside 500. The exact limit is left untested.
  const Case cases[] = {{299.0f, 300, true},
                        {301.0f, 300, false},
                        {301.0f, 500, true},
                        {499.0f, 500, true},
                        {501.0f, 500, false}};
  for (const Case& c : cases) {
    LookAt({at.x + c.offset, at.y, at.z, 1.0f}, 80.0f);
    EXPECT_EQ(view_.IsOnScreen(base, c.distance), c.onScreen) << c.offset << " " << c.distance;
  }
  // The level is one less than the table index: the distance of entry 1 gives level 0, that of
  // entry 3 gives level 2.
  LookAt(at, GetZoomTableEntry(1));
  EXPECT_EQ(view_.GetCameraZoomLevel(), 0);
  LookAt(at, GetZoomTableEntry(3));
  EXPECT_EQ(view_.GetCameraZoomLevel(), 2);
  // A unit counts only while its display object shows, wherever the camera looks.
  CButai* unit = Unit(4, 1, 1200);
  LookAt(CKaisenMapView::ObjectWorldPoint(unit), 80.0f);
  // The camera looks straight at the unit here, so only the missing display object can make this
  // false.
  EXPECT_FALSE(view_.IsOnScreen(unit, 300));
  ASSERT_NE(Shown(unit), nullptr);
  EXPECT_TRUE(view_.IsOnScreen(unit, 300));
  // Without a game view nothing is on screen and no round is shown.
  SetRootWidget(nullptr);
  EXPECT_FALSE(view_.IsOnScreen(base, 300));
  // With no view there is no distance to rate, so a fixed level is returned instead of the last
  // one, which was 0 or higher.
  EXPECT_EQ(view_.GetCameraZoomLevel(), kaisen_map_view::kNoViewZoomLevel);
  SetRootWidget(screen_);
}

TEST_F(KaisenMapViewTest, NumbersAndBalloonsGoOverTheUnitsDisplayObject) {
  CButai* unit = Unit(4, 1, 1200);
  const CButaiDisplay* object = Shown(unit);
  ASSERT_NE(object, nullptr);
  view_.ShowDamageNumber(unit, 340);
  ASSERT_EQ(GetNumberPopupOverlay().ActiveCount(), 1u);
  const CNumberPopup* popup = GetNumberPopupOverlay().LastActive();
  // 340 is drawn as three digits. Only x and z are compared with the object below, since the
  // popup's height is its own.
  EXPECT_EQ(popup->DigitCount(), 3);
  EXPECT_FLOAT_EQ(popup->WorldPos().x, object->WorldPos().x);
  EXPECT_FLOAT_EQ(popup->WorldPos().z, object->WorldPos().z);
  // A trait's balloon waits on the object for its next step; the higher tier wins.
  view_.ShowBalloon(unit, 3, 17);
  EXPECT_EQ(object->PendingTraitEffect(), 17);
  EXPECT_EQ(object->PendingTraitTier(), 3);
  view_.ShowBalloon(unit, 5, 21);
  EXPECT_EQ(object->PendingTraitEffect(), 21);
  view_.ShowBalloon(unit, 4, 22);
  EXPECT_EQ(object->PendingTraitEffect(), 21) << "a lower tier does not replace it";
  // Tier 2 is below the waiting tier 5, so the effect of -1 does not wipe out the 21 already
  // waiting.
  view_.ShowBalloon(unit, 2, -1);
  EXPECT_EQ(object->PendingTraitEffect(), 21);
}

TEST_F(KaisenMapViewTest, TheCameraMoveGlidesTheViewsCamera) {
  LookAt({0.0f, 0.0f, 0.0f, 1.0f}, 80.0f);
  // The point is given in unit points and the glide ends at the middle of its cell: cell 10, 4
  // becomes 10.5 and 4.5 cell sizes. The distance of 80 set above is kept as the goal. No time
  // passes in this test, so only the glide's start and goals are checked.
  view_.MoveCameraTo({10 * kUnitPointsPerCell, 4 * kUnitPointsPerCell}, 500);
  const CMapCameraController& camera = screen_->OwnCamera();
  ASSERT_TRUE(camera.IsMoving());
  EXPECT_EQ(camera.State().moveDuration, 500u);
  EXPECT_FLOAT_EQ(float(camera.State().moveTo.x), 10.5f * kMapCellSize);
  EXPECT_FLOAT_EQ(float(camera.State().moveTo.z), 4.5f * kMapCellSize);
  EXPECT_DOUBLE_EQ(camera.State().toDistance, 80.0);
}

TEST_F(KaisenMapViewTest, AnEngagementLooksTheSameToTheWorldWithTheViewOrWithout) {
  // The cache takes its memory from this local allocator, so it has to be released before the test
  // returns. After the Init only non-fatal checks follow, which lets the Release at the end be
  // reached.
  fixtures::CountingAllocator relations{8 * 1024 * 1024};
  ASSERT_EQ(RelationCache::GetInstance().Init(&relations), 1);
  struct Outcome {
    std::int32_t soldiers[2];
    std::uint32_t random;
  };
  // Fights one engagement from a clean start and returns what it left behind. Cache, manager,
  // units and random state are set anew on each call, so the two runs can differ only through the
  // services passed in. Null stands for the default services.
  auto fight = [&](IKaisenServices* services) {
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    GetKaisenManager().Reset();
    CButai* mine = Unit(1, 1, 1000);
    CButai* enemy = Unit(2, 2, 1400);
    // Looked at from close by, both shown: every round is shown in full.
    Shown(mine);
    Shown(enemy);
    LookAt(CKaisenMapView::ObjectWorldPoint(mine), GetZoomTableEntry(1));
    CKaisen* engagement = GetKaisenManager().CreateKaisen();
    engagement->AddParticipant(mine);
    engagement->AddParticipant(enemy);
    IKaisenServices* previous = SetKaisenServices(services);
    // Seeded after the units are set up and shown, so numbers drawn during that work cannot shift
    // the rounds.
    SetRandomState(1234);
    // Rounds run at the engagement's phase 0, every 36 steps of its age.
    for (std::uint32_t age = 36; age <= 36 * 4; age += 36) {
      engagement->SetAge(age);
      engagement->ResolveRound();
    }
    SetKaisenServices(previous);
    // Taken before the units are detached and reset, which would lose the soldier counts.
    const Outcome outcome{{mine->GetSoldiers(), enemy->GetSoldiers()}, GetRandomState()};
    display_.DetachButai(mine, false);
    display_.DetachButai(enemy, false);
    mine->Reset();
    enemy->Reset();
    return outcome;
  };
  const Outcome headless = fight(nullptr);
  const Outcome shown = fight(&view_);
  // Guards the comparisons below: two runs in which no round was fought would also be equal.
  EXPECT_LT(headless.soldiers[0], 1000) << "the engagement fought";
  EXPECT_EQ(shown.soldiers[0], headless.soldiers[0]);
  EXPECT_EQ(shown.soldiers[1], headless.soldiers[1]);
  // An extra draw by the view would show here even if both soldier counts happened to agree.
  EXPECT_EQ(shown.random, headless.random);
  // Shows that the second run really went through the view, so the equality above is not that of
  // two silent runs.
  EXPECT_GT(GetNumberPopupOverlay().ActiveCount(), 0u) << "the view showed the damage";
  RelationCache::GetInstance().Release();
}

}  // namespace
