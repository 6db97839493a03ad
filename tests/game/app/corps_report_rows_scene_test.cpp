// The time-running month's pass of the shown corps feeds the corps report rows: the remark it
// takes from the world's board opens that corps' row on the time-running screen, a pass
// without a remark closes it, and without the screen the pass takes the same remark and
// grows the same experience, so a game saves alike whether the rows are drawn or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "game/month/main_game_callees.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/guide/gundan_houkoku_widget.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/guide/report_rows_in_use.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace gh = gundan_houkoku;

constexpr char kRemark[] = "Enemy troops gather at the border.";

class ShownCorpsRowsTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    rowsInUse_.emplace();
    guide_test::ReportRowsInUse::PlaceReportingPlayerCorps(world_);
    CSeiryoku* clan = &world_.Seiryoku(1);
    corps_ = world_.Record<CGundan>(20);
    world_.MakeGundanValid(corps_, clan);
    corps_->SetActive(true);
    corps_->SetCommander(&world_.Bushou(41));
    clan->AddGundan(corps_, false);
    ASSERT_EQ(clan->GetGundan(kSlot), corps_);
    // A report's time is never 0, the rows' mark for none.
    Frame(5000);
  }
  void TearDown() override {
    CSceneManager::Instance().SetRootWidget(nullptr);
    rowsInUse_.reset();
    GameViewTest::TearDown();
  }
  static CGundanRemarkBoard& Board() { return *GetGundanRemarkBoard(); }

  static constexpr std::int32_t kSlot = 1;
  fixtures::TestWorld world_;
  CGundan* corps_ = nullptr;
  CMainGameCallees callees_;
  std::optional<guide_test::ReportRowsInUse> rowsInUse_;
};

TEST_F(ShownCorpsRowsTest, TheShownCorpsRemarkOpensItsRowAndAPassWithoutOneClosesIt) {
  auto* screen = MakeScreen<CProgressScreen>();
  CSceneManager::Instance().SetRootWidget(screen);
  CGundanHoukokuWidget* row = screen->GetReportRows()[1];
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetCorps(), corps_);
  PostGundanRemark(corps_, kRemark, 1, 1);

  callees_.ShownCorpsPass(kSlot);
  EXPECT_STREQ(row->GetLabel()->GetText(), kRemark);
  EXPECT_EQ(Board().GetUsedCount(), 0) << "the remark was taken";
  Frame(gh::kSlideMs);
  EXPECT_EQ(CSize(row->width, row->height), gh::kExpanded);
  EXPECT_EQ(CSize(screen->GetReportRows()[0]->width, screen->GetReportRows()[0]->height),
            gh::kCollapsed)
      << "the player's own corps said nothing";

  callees_.ShownCorpsPass(kSlot);
  Frame();
  EXPECT_EQ(CSize(row->width, row->height), gh::kCollapsed) << "no remark: the row closes";
}

TEST_F(ShownCorpsRowsTest, WithoutTheScreenThePassTakesTheSameRemarkAndExperience) {
  const CBushou* commander = corps_->GetCommander();
  ASSERT_NE(commander, nullptr);
  struct Run {
    std::int32_t left;
    std::int32_t experience;
  };
  const auto pass = [&](bool withScreen) {
    Board().ClearRemarks();
    PostGundanRemark(corps_, kRemark, 1, 1);
    PostGundanRemark(corps_, "Rice is short.", 2, 1);
    if (withScreen) CSceneManager::Instance().SetRootWidget(MakeScreen<CProgressScreen>());
    const std::int32_t before = commander->GetCommanderExp();
    callees_.ShownCorpsPass(kSlot);
    return Run{Board().GetUsedCount(), commander->GetCommanderExp() - before};
  };
  const Run headless = pass(false);
  const Run drawn = pass(true);
  EXPECT_EQ(headless.left, 1);
  EXPECT_EQ(drawn.left, headless.left);
  EXPECT_GT(headless.experience, 0);
  EXPECT_EQ(drawn.experience, headless.experience);
}

}  // namespace
