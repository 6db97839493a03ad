// The situation landmarks over doubles of the situation panel and of the camera: the zoom
// limit, a request at the focus, the camera's move before the popup, the 192 landmarks for 200
// entries, the popup following its place and closing on a click, and a gone situation's
// landmark that stays held until HideAll.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/view/info/situation_landmarks.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace sl = situation_landmark;

class SituationSourceDouble final : public ISituationSource {
 public:
  std::int32_t SituationCount() const override { return std::int32_t(entries.size()); }
  const SituationLandmarkEntry* Situation(std::int32_t index) const override {
    return index >= 0 && index < SituationCount() ? &entries[std::size_t(index)] : nullptr;
  }
  std::vector<SituationLandmarkEntry> entries;
};

// A camera over a flat map: a map point (x, y) is the world point (x, 0, y); the screen shows
// the world points with x in [0, 1280) and z in [0, 720) one to one; the eye stands at the
// focus, `eyeHeight` above it. A move ends after `moveFrames` steps.
class SituationViewDouble final : public ISituationView {
 public:
  bool HasView() const override { return true; }
  std::int32_t ZoomLevel() const override { return zoom; }
  Vector4 Focus() const override { return focus; }
  bool IsMoving() const override { return moveLeft > 0; }
  void StopMove() override { moveLeft = 0; }
  void StartMoveTo(std::int32_t ms, const Vector4& target) override {
    moves.push_back(ms);
    focus = target;
    moveLeft = moveFrames;
  }
  bool Project(const Vector4& world, CPoint* screen) const override {
    const CPoint at(std::int32_t(world.x) - pan, std::int32_t(world.z - world.y));
    if (screen != nullptr) *screen = at;
    return at.x >= 0 && at.y >= 0 && at.x < 1280 && at.y < 720;
  }
  float EyeDistance(const Vector4& world) const override {
    return std::hypot(world.x - focus.x, world.z - focus.z, eyeHeight);
  }
  Vector4 WorldPoint(MapPoint point) const override {
    return {float(point.x), 0.0f, float(point.y), 1.0f};
  }
  bool AcceptsPopupClose(bool rightButton) const override { return !rightButton || rightCloses; }
  // One frame of the clock: a running move comes nearer its end.
  void Step() {
    if (moveLeft > 0) --moveLeft;
  }

  std::int32_t zoom = 3;
  Vector4 focus{640.0f, 0.0f, 360.0f, 1.0f};
  float eyeHeight = 100.0f;
  std::int32_t moveFrames = 3;
  std::int32_t moveLeft = 0;
  bool rightCloses = false;
  // The screen scrolled this far right of the map.
  std::int32_t pan = 0;
  std::vector<std::int32_t> moves;
};

class SituationLandmarksTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
    ASSERT_TRUE(CreateSituationLandmarks());
    manager_ = GetSituationLandmarks();
    manager_->SetView(&view_);
    manager_->SetSource(&source_);
    manager_->AttachTo(root_);
    manager_->SetEnabled(true);
  }
  void TearDown() override {
    if (manager_ != nullptr) manager_->Detach();
    DestroySituationLandmarks();
    ToolkitFrameTest::TearDown();
  }
  // An entry of the kind at the map point.
  void Add(std::int32_t x, std::int32_t y, std::int32_t kind = 3) {
    source_.entries.push_back({kind, {x, y}, "Okehazama", "The lord marches."});
  }
  void Frame() {
    manager_->Update();
    view_.Step();
  }
  static bool Shown(const widget* w) { return !w->HasState(widget_state::kHidden); }
  std::int32_t ShownMarkers() const {
    std::int32_t shown = 0;
    for (std::int32_t i = 0; i < sl::kMarkerCount; ++i) shown += Shown(manager_->Marker(i));
    return shown;
  }

  widget* root_ = nullptr;
  CSituationLandmarkManager* manager_ = nullptr;
  SituationSourceDouble source_;
  SituationViewDouble view_;
};

TEST_F(SituationLandmarksTest, FromZoomLevel5NoLandmarkAndNoPopupShow) {
  Add(600, 300);
  Frame();
  EXPECT_EQ(ShownMarkers(), 1);
  view_.zoom = 5;
  manager_->RequestFocus(0);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_TRUE(manager_->IsHiddenAll());
  EXPECT_EQ(ShownMarkers(), 0);
  EXPECT_FALSE(manager_->IsPopupShown());
  // Disabled (the tactical view off): hidden alike.
  view_.zoom = 2;
  manager_->SetEnabled(false);
  Frame();
  EXPECT_EQ(ShownMarkers(), 0);
}

TEST_F(SituationLandmarksTest, ARequestAtTheFocusOpensNoPopup) {
  Add(640, 360);
  Frame();
  manager_->RequestFocus(0);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_TRUE(view_.moves.empty());
  EXPECT_FALSE(manager_->IsPopupShown());
  EXPECT_EQ(manager_->State(), SituationLandmarkState::kIdle);
}

TEST_F(SituationLandmarksTest, AClickFliesTheCameraThenThePopupFollowsItsPlace) {
  Add(900, 500, 4);
  Frame();
  ASSERT_TRUE(manager_->Marker(0)->IsAssigned());
  manager_->Marker(0)->Button()->sig_click(manager_->Marker(0)->Button());
  Frame();
  ASSERT_EQ(view_.moves, std::vector<std::int32_t>{sl::kMoveMs});
  EXPECT_EQ(manager_->State(), SituationLandmarkState::kMoving);
  for (int i = 0; i < view_.moveFrames + 2; ++i) Frame();
  ASSERT_TRUE(manager_->IsPopupShown());
  EXPECT_TRUE(manager_->AreMarkersHidden());
  EXPECT_EQ(ShownMarkers(), 0) << "the popup hides the landmarks";
  CSituationLandmarkPopup* popup = manager_->Popup();
  EXPECT_EQ(popup->Title()->GetText(), std::string("Battle of Okehazama"));
  EXPECT_TRUE(Shown(popup->KindIconBox())) << "kind 4 has its icon";
  EXPECT_EQ(popup->GetAbsolutePosition(), CPoint(900, 500 - sl::kPopupLift));
  // Its place off the screen: hidden; back: shown again.
  view_.pan = 1000;
  Frame();
  EXPECT_FALSE(manager_->IsPopupShown());
  view_.pan = 0;
  Frame();
  EXPECT_TRUE(manager_->IsPopupShown());
  // A left click closes it and brings the landmarks back.
  popup->OnLButtonUp(input_event{});
  Frame();
  EXPECT_FALSE(manager_->IsPopupShown());
  EXPECT_FALSE(manager_->AreMarkersHidden());
  EXPECT_EQ(manager_->State(), SituationLandmarkState::kIdle);
}

TEST_F(SituationLandmarksTest, TheRightButtonClosesThePopupOnlyWhenTheOptionAllowsIt) {
  Add(900, 500);
  manager_->RequestFocus(0);
  for (int i = 0; i < view_.moveFrames + 3; ++i) Frame();
  ASSERT_TRUE(manager_->IsPopupShown());
  manager_->Popup()->OnRButtonUp(input_event{});
  Frame();
  EXPECT_TRUE(manager_->IsPopupShown());
  view_.rightCloses = true;
  manager_->Popup()->OnRButtonUp(input_event{});
  Frame();
  EXPECT_FALSE(manager_->IsPopupShown());
}

TEST_F(SituationLandmarksTest, TwoHundredEntriesGet192LandmarksInSlotOrder) {
  view_.zoom = 4;
  for (std::int32_t i = 0; i < 200; ++i) Add(100 + i * 5, 100 + i % 7);
  Frame();
  EXPECT_EQ(manager_->AssignedCount(), sl::kMarkerCount);
  for (std::int32_t slot = 0; slot < sl::kMarkerCount; ++slot)
    EXPECT_EQ(manager_->Marker(slot)->SituationIndex(), slot);
}

TEST_F(SituationLandmarksTest, ALandmarkOutOfReachIsFreedAndAGoneOneStaysHeldUntilHideAll) {
  Add(600, 300);
  Add(1000, 300);
  Frame();
  ASSERT_EQ(manager_->AssignedCount(), 2);
  // Entry 0 gone: its landmark stays held and hidden.
  source_.entries[0].kind = -1;
  Frame();
  EXPECT_TRUE(manager_->Marker(0)->IsAssigned());
  EXPECT_FALSE(Shown(manager_->Marker(0)));
  // A new situation at index 0 shows it again.
  source_.entries[0].kind = 5;
  Frame();
  EXPECT_TRUE(Shown(manager_->Marker(0)));
  // Out of reach at zoom level 0 (200): entry 1 is 360 away and freed.
  view_.zoom = 0;
  Frame();
  EXPECT_FALSE(manager_->Marker(1)->IsAssigned());
  manager_->HideAll();
  EXPECT_EQ(manager_->AssignedCount(), 0);
}

TEST_F(SituationLandmarksTest, LandmarksRiseAndLiftByZoomLevel) {
  Add(600, 300);
  struct Case {
    std::int32_t zoom;
    std::int32_t y;
  };
  // Raised by the level's height (the double lifts a raised point by that many pixels), then
  // 32 pixels up at levels 0..3.
  for (const Case c : {Case{2, 300 - 6 - 32}, Case{4, 300}, Case{1, 300 - 32}}) {
    view_.zoom = c.zoom;
    view_.eyeHeight = 10.0f;
    // The frame that assigns places it unraised; the next follows the camera.
    Frame();
    Frame();
    EXPECT_EQ(manager_->Marker(0)->GetAbsolutePosition().y, c.y) << c.zoom;
  }
}

}  // namespace
