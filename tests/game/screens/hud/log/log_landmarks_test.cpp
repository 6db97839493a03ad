// The log landmarks: the reach by zoom level, the buttons over the unviewed notices of the
// event log (none at zoom level 5, at most 128), a shown entry's camera move and popup, the
// viewed entry's landmark gone, the battle layout of a relation change and the popup's close.
#include "game/screens/hud/log/log_landmarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "tests/game/screens/hud/log/log_test_fixture.h"

namespace {

using log_test::LogTest;

// The camera distances of zoom levels 3, 4 and 5.
constexpr double kZoom3Distance = 362.0;
constexpr double kZoom4Distance = 1186.0;
constexpr double kZoom5Distance = 4190.0;

class LogLandmarksTest : public LogTest {
 protected:
  CLogLandmarkManager& Landmarks() { return *GetLogLandmarks(); }
  CMapCameraController& Camera() { return screen_->GetActiveCamera(); }
  // The camera looks at the entry's place from the distance; two frames bring the stage
  // camera and the landmarks up to date.
  void LookAt(const KoudouLogEntry& entry, double distance) {
    Camera().SetTarget(LandmarkWorldPoint(entry));
    Camera().SetDistance(distance);
    Frame();
    Frame();
  }
  CLogLandmarkButton* ButtonOf(const KoudouLogEntry* entry) {
    for (std::int32_t i = 0; i < log_landmark::kButtonCount; ++i)
      if (Landmarks().Button(i)->IsActiveLandmark() && Landmarks().Button(i)->Entry() == entry)
        return Landmarks().Button(i);
    return nullptr;
  }
  float EyeDistanceTo(const Vector4& world) {
    const obgl::CCamera& camera = stage_.camera;
    return std::hypot(world.x - camera.eye.x, world.y - camera.eye.y, world.z - camera.eye.z);
  }
};

TEST_F(LogLandmarksTest, TheReachGrowsWithTheZoomLevel) {
  const std::pair<std::int32_t, float> cases[] = {
      {0, 200.0f}, {1, 250.0f}, {2, 300.0f}, {3, 500.0f}, {4, 1300.0f}};
  for (const auto& [level, reach] : cases) EXPECT_EQ(LandmarkReach(level), reach) << level;
  // 1,000 units away: within reach at zoom level 4, beyond it at 3; level 5 has no limit
  // (but shows no landmark at all).
  EXPECT_GT(LandmarkReach(4), 1000.0f);
  EXPECT_LT(LandmarkReach(3), 1000.0f);
  EXPECT_TRUE(std::isinf(LandmarkReach(5)));
}

TEST_F(LogLandmarksTest, UnviewedNoticesGetButtonsAtTheirPlacesAndNoneAtZoomLevel5) {
  PostFixture();
  KoudouLogEntry* walls = Find("Our castle's walls were raised.");
  LookAt(*walls, kZoom4Distance);
  ASSERT_EQ(Camera().GetZoomLevel(), 4);
  CLogLandmarkButton* button = ButtonOf(walls);
  ASSERT_NE(button, nullptr);
  EXPECT_LT(EyeDistanceTo(button->WorldPosition()), LandmarkReach(4));
  EXPECT_GT(EyeDistanceTo(button->WorldPosition()), LandmarkReach(3));
  EXPECT_FALSE(button->HasState(widget_state::kHidden));
  CPoint projected;
  ASSERT_TRUE(ProjectLandmark(button->WorldPosition(), &projected));
  EXPECT_EQ(button->GetAbsolutePosition(), projected - CPoint(0, log_landmark::kFarLift));
  EXPECT_EQ(ButtonOf(Find("A rival clan changed its policy.")), nullptr) << "a clan report";
  EXPECT_EQ(ButtonOf(Find("A quiet matter was settled.")), nullptr) << "not listed";

  // At zoom level 3, the camera nearer and the place as far beyond its target, the place is
  // on the screen but beyond the reach: the button is freed.
  LookAt(*walls, kZoom3Distance);
  ASSERT_EQ(Camera().GetZoomLevel(), 3);
  ASSERT_NE(ButtonOf(walls), nullptr) << "within reach at the target";
  const Vector4 place = LandmarkWorldPoint(*walls);
  const float dx = stage_.camera.target.x - stage_.camera.eye.x;
  const float dz = stage_.camera.target.z - stage_.camera.eye.z;
  const float length = std::hypot(dx, dz);
  Camera().SetTarget(
      Vector4{place.x - dx / length * 700.0f, place.y, place.z - dz / length * 700.0f, 1.0f});
  Frame();
  Frame();
  ASSERT_TRUE(ProjectLandmark(place, &projected));
  EXPECT_GT(EyeDistanceTo(place), 1000.0f);
  EXPECT_EQ(ButtonOf(walls), nullptr);

  // Zoom level 5 hides every landmark.
  LookAt(*walls, kZoom4Distance);
  ASSERT_NE(ButtonOf(walls), nullptr);
  Camera().SetDistance(kZoom5Distance);
  Frame();
  Frame();
  EXPECT_TRUE(Landmarks().IsHidden());
  EXPECT_TRUE(ButtonOf(walls)->HasState(widget_state::kHidden));
}

TEST_F(LogLandmarksTest, OnlyTheFirst128UnviewedEntriesGetButtons) {
  // More entries than the store keeps: the event log's list as another screen may fill it.
  std::vector<std::unique_ptr<KoudouLogEntry>> owned;
  std::vector<KoudouLogEntry*> entries;
  for (int i = 0; i < 130; ++i) {
    auto& entry = owned.emplace_back(std::make_unique<KoudouLogEntry>());
    std::snprintf(entry->text, sizeof entry->text, "entry %d", i);
    entry->date = today_;
    entry->point = {380000, 190000};
    entry->kind = 0;
    entry->category = 0;
    entries.push_back(entry.get());
  }
  Camera().SetTarget(LandmarkWorldPoint(*entries[0]));
  Camera().SetDistance(kZoom4Distance);
  Frame();
  log_->FullList()->Clear();
  log_->FullList()->AddFromVector(entries, false);
  Frame();
  Frame();
  EXPECT_EQ(Landmarks().ActiveButtonCount(), 128);
  for (int i = 0; i < 130; ++i)
    EXPECT_EQ(ButtonOf(entries[std::size_t(i)]) != nullptr, i < 128) << i;
  log_->FullList()->Clear();
  Landmarks().ReleaseButtons();
}

TEST_F(LogLandmarksTest, AShownEntryMovesTheCameraFor500MsThenThePopupTakesItAndItIsViewed) {
  PostFixture();
  KoudouLogEntry* bandits = Find("Bandits were seen on the road.");
  KoudouLogEntry* walls = Find("Our castle's walls were raised.");
  LookAt(*walls, kZoom4Distance);
  ShowLogLandmark(bandits);
  Frame();
  EXPECT_EQ(Landmarks().State(), LandmarkState::kMoving);
  EXPECT_EQ(Landmarks().CurrentEntry(), bandits);
  EXPECT_TRUE(Camera().IsMoving());
  const Vector4 end = Camera().GetMoveEndPosition();
  const Vector4 place = LandmarkWorldPoint(*bandits);
  EXPECT_NEAR(end.x, place.x, 0.01f);
  EXPECT_NEAR(end.z, place.z, 0.01f);
  Frame(400);
  EXPECT_EQ(Landmarks().State(), LandmarkState::kMoving);
  Frame(120);
  Frame();
  EXPECT_FALSE(Camera().IsMoving());
  EXPECT_EQ(Landmarks().State(), LandmarkState::kPopup);
  Frame();
  CLogLandmarkPopup& popup = *Landmarks().Popup();
  EXPECT_EQ(popup.PopupState(), LandmarkPopupState::kShowing);
  EXPECT_TRUE(log_entry_bits::IsViewed(*bandits));
  EXPECT_EQ(CSize(popup.width, popup.height), CSize(448, 104));
  EXPECT_EQ(std::string(popup.Text()->GetText()), "Bandits");
  EXPECT_EQ(std::string(popup.DayLabel()->GetText()), "5");
  Frame();
  EXPECT_EQ(ButtonOf(bandits), nullptr) << "a viewed entry's landmark goes";
  EXPECT_TRUE(Landmarks().IsPopupShown());
  CPoint projected;
  ASSERT_TRUE(ProjectLandmark(LandmarkWorldPoint(*bandits), &projected));
  EXPECT_EQ(popup.GetAbsolutePosition(), projected - CPoint(0, log_landmark::kPopupLift));
  EXPECT_EQ(std::string(log_->CountLabel()), std::to_string(fixtures::kFixtureMonthNotices - 1))
      << "a viewed notice no longer counts";

  // A left click on the popup closes it at the next update.
  const CPoint at = popup.GetAbsolutePosition() + CPoint(200, 50);
  Click(at.x, at.y);
  Frame();
  EXPECT_EQ(Landmarks().State(), LandmarkState::kIdle);
  EXPECT_FALSE(Landmarks().IsPopupShown());
}

TEST_F(LogLandmarksTest, ARelationChangeOpensTheBattleLayoutWithItsReasonAndEmblems) {
  PostFixture();
  struct BattleCase {
    const char* text;
    const char* first;
    const char* reason;
    std::int32_t emblems[2];
  };
  const BattleCase cases[] = {
      {"An alliance was sealed.", "Alliance sealed", "The lords exchanged gifts.", {29371, 29374}},
      {"Relations turned cold.", "Relations cold", "", {29373, 29370}},
  };
  for (const BattleCase& c : cases) {
    KoudouLogEntry* entry = Find(c.text);
    ShowLogLandmark(entry);
    Frame();
    Frame(600);
    Frame();
    Frame();
    CLogLandmarkPopup& popup = *Landmarks().Popup();
    ASSERT_EQ(popup.PopupState(), LandmarkPopupState::kShowing) << c.text;
    EXPECT_EQ(CSize(popup.width, popup.height), CSize(429, 153));
    EXPECT_EQ(std::string(popup.Text()->GetText()), c.first);
    EXPECT_EQ(popup.Text()->height, 20);
    EXPECT_EQ(std::string(popup.ReasonText()->GetText()), c.reason);
    EXPECT_FALSE(popup.ReasonText()->HasState(widget_state::kHidden));
    for (std::int32_t side = 0; side < 2; ++side)
      EXPECT_EQ(popup.EmblemImage(side), c.emblems[side]);
  }
}

}  // namespace
