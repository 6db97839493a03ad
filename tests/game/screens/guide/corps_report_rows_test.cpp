// The corps report rows and the achievement notice on the toolkit frame's manual clock, over
// a fixture world whose player clan has eleven corps: the first nine active ones bound in slot
// order, a report's opening slide, its three seconds, a right click, the camera's zoom level 5,
// a field battle, option 64 and the HUD's mode, and the saved world untouched by them and the
// balloons; two achievements announced one after the other, a stale announced mark, and
// scene 18.
#include "game/screens/guide/gundan_houkoku_widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "fixtures/msg/achievement_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/screens/player_corps.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/resource/msg_data.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/screens/guide/achievement_notice.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/turn/map_display_mode.h"
#include "platform/os/clock.h"
#include "tests/game/screens/guide/report_rows_in_use.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace gh = gundan_houkoku;

// Rows are created once against a game view screen, and each test then drives them through
// refresh, post and frame calls, reading back the bound corps, the widget sizes and the hidden
// flag. Refresh decides which corps a row stands for; a later frame applies what the tests read as
// size and visibility, so a check on either needs a frame first.
class CorpsReportRowsTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Emplaced only after the base setup has succeeded, and reset before the base teardown, so
    // this state lives strictly inside the toolkit frame's lifetime.
    rowsInUse_.emplace();
    // Clan 1's own corps in slot 0 and ten more; the corps in slot 3 is not active.
    guide_test::ReportRowsInUse::PlaceReportingPlayerCorps(world_);
    CSeiryoku* clan = &world_.Seiryoku(1);
    // Ids 20 to 29 follow the corps in slot 0, so id 20 takes slot 1 and id 22, the inactive one,
    // takes slot 3. That leaves ten active corps for nine rows: the gap and the overflow are both
    // exercised.
    for (std::int32_t id = 20; id < 30; ++id) {
      CGundan* corps = world_.Record<CGundan>(id);
      world_.MakeGundanValid(corps, clan);
      corps->SetActive(id != 22);
      clan->AddGundan(corps, false);
    }
    screen_ = MakeScreen<CGameViewScreen>();
    CreateGundanHoukokuRows(rows_, screen_);
    Frame(5000);
  }
  void TearDown() override {
    // Resetting an empty optional does nothing, so this also holds when setup returned early.
    rowsInUse_.reset();
    GameViewTest::TearDown();
  }
  static CSystemOptions& Options() { return guide_test::ReportRowsInUse::Options(); }
  // Unbound rows are dropped, so an index into the result equals a row number only while no
  // earlier row is empty.
  std::vector<CGundan*> BoundCorps() const {
    std::vector<CGundan*> bound;
    for (std::int32_t i = 0; i < gh::kRows; ++i)
      if (CGundan* corps = GetGundanHoukokuRowCorps(rows_, i)) bound.push_back(corps);
    return bound;
  }
  bool RowShown(std::size_t i) const { return !rows_[i]->HasState(widget_state::kHidden); }

  fixtures::TestWorld world_;
  CGameViewScreen* screen_ = nullptr;
  // Null until setup fills them; the fixture itself never deletes the widgets.
  GundanHoukokuRows rows_{};
  std::optional<guide_test::ReportRowsInUse> rowsInUse_;
};

TEST_F(CorpsReportRowsTest, ElevenCorpsBindTheFirstNineActiveOnesInSlotOrder) {
  RefreshGundanHoukokuRows(rows_);
  const CSeiryoku* clan = &world_.Seiryoku(1);
  std::vector<CGundan*> expected;
  // Derives the expectation from the clan itself: slots 0, 1, 2 and 4 to 9 make nine, and the loop
  // stops before slot 10, whose corps is active but has no row left.
  for (std::int32_t slot = 0; slot < gh::kCorpsSlots && expected.size() < 9; ++slot)
    if (CGundan* corps = clan->GetGundan(slot); corps != nullptr && corps->IsActive())
      expected.push_back(corps);
  ASSERT_EQ(expected.size(), 9u);
  EXPECT_EQ(BoundCorps(), expected);
  EXPECT_EQ(BoundCorps().back(), clan->GetGundan(9)) << "the inactive corps takes no row";
  Frame();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    EXPECT_TRUE(RowShown(i)) << i;
    // Rows stack downwards 44 pixels apart, so row 0 sits at y 200 and row 8 at 200 + 44 * 8 =
    // 552.
    EXPECT_EQ(CPoint(rows_[i]->x, rows_[i]->y), CPoint(28, 200 + 44 * std::int32_t(i)));
    EXPECT_EQ(CSize(rows_[i]->width, rows_[i]->height), gh::kCollapsed);
  }
  EXPECT_EQ(GetGundanHoukokuRowCorps(rows_, 9), nullptr);
}

TEST_F(CorpsReportRowsTest, AReportSlidesOpenHoldsThreeSecondsAndClosesOrClosesOnARightClick) {
  RefreshGundanHoukokuRows(rows_);
  CGundan* corps = GetGundanHoukokuRowCorps(rows_, 1);
  CGundanHoukokuWidget* row = rows_[1];
  PostGundanHoukoku(rows_, corps, "Marching on the castle.");
  // 100 ms catches the slide half done: the frame and its label fade in together, and the expanded
  // frame has already replaced the collapsed one.
  Frame(100);
  EXPECT_EQ(row->width, 334);
  EXPECT_EQ(row->GetExpandedFrame()->GetAlpha(), 84);
  EXPECT_EQ(row->GetLabel()->GetTextElement()->GetAlpha(), 84);
  EXPECT_FALSE(row->GetExpandedFrame()->HasState(widget_state::kHidden));
  EXPECT_TRUE(row->GetCollapsedFrame()->HasState(widget_state::kHidden));
  EXPECT_EQ(CSize(rows_[0]->width, rows_[0]->height), gh::kCollapsed) << "another corps' row";
  // 100 + 2,900 puts the clock exactly 3,000 ms after the post, where the row is still open; the
  // single millisecond that follows closes it and resets its text and time.
  Frame(2900);
  EXPECT_EQ(CSize(row->width, row->height), gh::kExpanded);
  EXPECT_EQ(row->GetExpandedFrame()->GetAlpha(), gh::kOpenAlpha);
  Frame(1);
  EXPECT_EQ(CSize(row->width, row->height), gh::kCollapsed);
  EXPECT_STREQ(row->GetLabel()->GetText(), "");
  EXPECT_EQ(row->GetTextTime(), 0u);

  PostGundanHoukoku(rows_, corps, "Halting.");
  Frame(500);
  EXPECT_EQ(row->width, gh::kExpanded.cx);
  // The handler is called directly, without a posted mouse message; the size is checked after the
  // next frame.
  row->OnRButtonUp(input_event{});
  Frame();
  EXPECT_EQ(CSize(row->width, row->height), gh::kCollapsed);
  PostGundanHoukoku(rows_, corps, "Again.");
  Frame(200);
  // Only 200 ms into the report, so the time limit cannot be what closes the row.
  PostGundanHoukoku(rows_, corps, nullptr);
  Frame();
  EXPECT_EQ(CSize(row->width, row->height), gh::kCollapsed) << "a null text closes it";
}

TEST_F(CorpsReportRowsTest, AReportPostedJustBeforeTheClockWrapsStaysOpen) {
  RefreshGundanHoukokuRows(rows_);
  const std::uint32_t now = GetUiHost().NowMs();
  // Leaves the clock at UINT32_MAX - 999, which is 1,000 ms before it wraps to 0. A report posted
  // here has an end time of 2,000 after wrapping, far below the current reading, so comparing end
  // time with now would close it at once.
  plat::os::AdvanceTestClockMs(std::uint64_t(UINT32_MAX - now) - 999);
  PostGundanHoukoku(rows_, GetGundanHoukokuRowCorps(rows_, 0), "Crossing the river.");
  Frame(200);
  EXPECT_EQ(rows_[0]->width, gh::kExpanded.cx) << "start + 3,000 wrapped below now";
  // 1,700 ms after the post the clock reads 700. Row 1 has no report, and time counted from 0
  // would look like a report 700 ms old, so elapsed time alone must not open a row.
  Frame(1500);
  ASSERT_LT(GetUiHost().NowMs(), 1000u);
  EXPECT_EQ(rows_[0]->width, gh::kExpanded.cx);
  EXPECT_EQ(rows_[1]->width, gh::kCollapsed.cx)
      << "a row without a report stays closed while the clock reads under 3,000";
  // The clock now reads 2,100, which is 3,100 ms after the post.
  Frame(1400);
  EXPECT_EQ(rows_[0]->width, gh::kCollapsed.cx);
}

TEST_F(CorpsReportRowsTest, ZoomLevelFiveABattleOptionSixtyFourOffOrAnotherModeShowNoRow) {
  RefreshGundanHoukokuRows(rows_);
  CMapCameraController& camera = screen_->GetActiveCamera();
  const double near = camera.GetDistance();
  camera.SetDistance(camera.GetZoomLevelDistance(gh::kHiddenZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), gh::kHiddenZoomLevel);
  Frame();
  for (std::size_t i = 0; i < rows_.size(); ++i) EXPECT_FALSE(RowShown(i)) << i;
  camera.SetDistance(near);
  Frame();
  EXPECT_TRUE(RowShown(0)) << "zoomed in again";
  // A field battle hides every row until it is over.
  CKaisenScene::Get().SetState(1);
  Frame();
  for (std::size_t i = 0; i < rows_.size(); ++i) EXPECT_FALSE(RowShown(i)) << "battle " << i;
  // The scene is shared, so it must go back to 0 here; otherwise the battle would hide the rows in
  // the cases below and they would prove nothing about option or mode.
  CKaisenScene::Get().SetState(0);
  Frame();
  EXPECT_TRUE(RowShown(0)) << "after the battle";

  struct Case {
    std::int32_t option;
    std::int32_t mode;
  };
  // One case turns the option off in an accepted mode; the other two keep it on and use modes
  // outside the range. These rows lose their corps at the refresh as well as being hidden.
  for (const Case c : {Case{0, gh::kFirstMode}, Case{1, gh::kLastMode + 1}, Case{1, 15}}) {
    Options().Set(gh::kShowOption, c.option);
    GetMapDisplayMode()->SetMode(c.mode);
    RefreshGundanHoukokuRows(rows_);
    Frame();
    EXPECT_TRUE(BoundCorps().empty()) << c.option << " " << c.mode;
    for (std::size_t i = 0; i < rows_.size(); ++i) EXPECT_FALSE(RowShown(i)) << i;
  }
  Options().Set(gh::kShowOption, 1);
  // The last mode is inclusive: it binds nine rows, while one above it bound none.
  GetMapDisplayMode()->SetMode(gh::kLastMode);
  RefreshGundanHoukokuRows(rows_);
  EXPECT_EQ(BoundCorps().size(), 9u);
}

// Drawing never changes the game: many frames of report rows opening and closing, speech
// balloons coming and going and achievements announced leave what a save writes as it was.
TEST_F(CorpsReportRowsTest, RowsBalloonsAndTheNoticeLeaveTheSavedWorldAsItWas) {
  ASSERT_TRUE(CGaikouHentouManager::Create());
  CGaikouHentouManager& balloons = *CGaikouHentouManager::Instance();
  CButai* unit = world_.PlaceButai(5, &world_.Seiryoku(1));
  RefreshGundanHoukokuRows(rows_);
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The record belongs to the shared system configuration, so it is emptied before use and again
  // at the end.
  record = CAchievementRecord();
  record.Unlock(3);
  record.Unlock(8);
  CAchievementNotice notice;
  // The first capture starts the action log's saved form; the second is the one to compare.
  fixtures::CaptureWorldBody();
  const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
  // Posts come every 25 frames, 24 in all. With nine rows the remainders run 0, 7, 5, 3, 1 and so
  // on, reaching every row, while the right clicks cut row 1 short.
  for (std::int32_t frame = 0; frame < 600; ++frame) {
    if (frame % 25 == 0) {
      balloons.ShowBalloon("Forward!", &world_.Bushou(60 + frame % 3), unit);
      PostGundanHoukoku(rows_, GetGundanHoukokuRowCorps(rows_, frame % gh::kRows), "Marching.");
    }
    if (frame % 90 == 0) rows_[1]->OnRButtonUp(input_event{});
    notice.Update(1);
    balloons.Update();
    balloons.PostUpdate();
    balloons.Draw();
    Frame();
  }
  // Shows that the notice really ran, so the comparison below is not between two idle worlds.
  EXPECT_TRUE(record.IsAnnounced(3) && record.IsAnnounced(8));
  const fixtures::WorldBodyImage after = fixtures::CaptureWorldBody();
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(before, after), "");
  record = CAchievementRecord();
  CGaikouHentouManager::Destroy();
}

// Steps a notice by hand and watches its effects in three places: the announced marks in the
// shared record, the sound calls on the host, and the text of the HUD's guide bar.
class AchievementNoticeTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Record() = CAchievementRecord();
    // The file has to be written before it is loaded, and the messages loaded before a notice
    // builds its text from an achievement's name.
    ASSERT_TRUE(fixtures::WriteAchievementMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(MakeRoot());
    bar_ = GetMainHud().GuideBar();
    ASSERT_NE(bar_, nullptr);
    Frame(5000);
  }
  void TearDown() override {
    Record() = CAchievementRecord();
    CMsgData::Instance().Clear();
    GameViewTest::TearDown();
  }
  static CAchievementRecord& Record() { return CSystemConfig::GetInstance().GetAchievements(); }
  // The clock moves first, so the update sees the new time; a step of 0 is an update without any
  // delay.
  void Step(std::int32_t ms) {
    Frame(ms);
    notice_.Update(1);
  }

  fixtures::CTempFolder messages_;
  CGuideMessageBar* bar_ = nullptr;
  CAchievementNotice notice_;
};

TEST_F(AchievementNoticeTest, TwoAchievementsEarnedTogetherAreAnnouncedThreeSecondsApart) {
  Record().Unlock(4);
  Record().Unlock(9);
  // One update announces one achievement, the lower number first, and leaves 9 pending.
  Step(0);
  EXPECT_EQ(notice_.GetIndex(), 4);
  EXPECT_TRUE(Record().IsAnnounced(4));
  EXPECT_FALSE(Record().IsAnnounced(9));
  ASSERT_EQ(host_.soundCalls.size(), 1u);
  EXPECT_EQ(host_.soundCalls[0][0], achievement_notice::kSound);
  EXPECT_EQ(host_.soundCalls[0][2], achievement_notice::kSoundMode);
  EXPECT_EQ(bar_->GetText(), "Achievement earned: " + fixtures::AchievementName(4));
  Step(2999);
  EXPECT_EQ(notice_.GetIndex(), 4) << "still within its three seconds";
  // At exactly 3,000 ms the notice is gone, unlike a report row, which is still open at that
  // point. The closing update does not start the next announcement; that takes another step.
  Step(1);
  EXPECT_FALSE(notice_.IsShowing());
  EXPECT_STREQ(bar_->GetText(), "");
  Step(16);
  EXPECT_EQ(notice_.GetIndex(), 9);
  EXPECT_TRUE(Record().IsAnnounced(9));
  EXPECT_EQ(host_.soundCalls.size(), 2u);
  EXPECT_EQ(bar_->GetText(), "Achievement earned: " + fixtures::AchievementName(9));
  Step(3000);
  Step(16);
  EXPECT_FALSE(notice_.IsShowing()) << "nothing left to announce";
  EXPECT_EQ(host_.soundCalls.size(), 2u);
}

TEST_F(AchievementNoticeTest, AStaleAnnouncedMarkIsClearedAndSceneEighteenAnnouncesNothing) {
  // Achievement 7 was never unlocked, which is what makes its mark stale.
  Record().SetAnnounced(7, true);
  Record().Unlock(2);
  game_view_test::TestSceneType() = achievement_notice::kQuietSceneType;
  Step(0);
  EXPECT_FALSE(Record().IsAnnounced(7)) << "the search clears it even in scene 18";
  EXPECT_FALSE(Record().IsAnnounced(2));
  EXPECT_FALSE(notice_.IsShowing());
  EXPECT_TRUE(host_.soundCalls.empty());
  // Achievement 2 stayed pending through the quiet scene, so leaving that scene is enough for the
  // next update to announce it.
  game_view_test::TestSceneType() = 6;
  Step(16);
  EXPECT_TRUE(Record().IsAnnounced(2));
  EXPECT_EQ(NextPendingAchievement(), -1);
}

}  // namespace
