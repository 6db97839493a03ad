// The development base page and the policy page on the OpenGL backend (Mesa's software
// renderer on EGL surfaceless) at 1280 x 720, every picture of the window-frame and
// interface-parts rows in a colour of its own: the base page's frame inside its clamped
// rectangle and a kind button at its cap in its disabled image's colour; the policy page's
// ticked row in the selected-row frame's colour. Each frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/seisaku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/seisaku_page.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/column_row.h"
#include "game/world/clans/seisaku.h"
#include "tests/game/screens/command/panels/personnel_panel_world.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

// Opaque black behind everything drawn, so a spot that no picture covers does not pass for one.
constexpr std::uint32_t kKaihatsuPixelClear = 0xFF000000u;
// The window frames' row (the base page's frame 30168).
constexpr std::uint32_t kKaihatsuFrameArchive = 649;

// Runs the real panels over a built HUD and a small world, and reads back pixels. The packs give
// each frame and part picture one flat colour, so a single sampled pixel tells which picture was
// drawn there.
class KaihatsuSeisakuPixels
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive, entries.at(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)},
            {kKaihatsuFrameArchive, fixtures::BuildPalettedUiRowPack(kKaihatsuFrameArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns only from that function. Without this
    // check the lines below would go on to build the HUD without a working device.
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
    game_view_test::TestSceneType() = 6;
    world_.emplace();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 5)
        .Set(ParamId::NAISEI_H07_KAIHATSU_COST, 100)
        .Set(ParamId::NAISEI_H07_KAIHATSU_KEISUU, 100)
        .Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 1000)
        .Set(ParamId::NAISEI_H07ZV_SEISAKU_BORDER, 0);
  }
  // Also runs when SetUp stopped early, in which case world_ is still empty and reset does
  // nothing. The world goes first, then the HUD and the widgets, and the base fixture last.
  void TearDown() override {
    world_.reset();
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  // Steps until the panel's opening or closing state is over, for at most 10 frames of 200. It
  // does not fail when the limit is reached, so callers check the result themselves. The qualified
  // Frame is the one that advances time; the fixture's other Frame takes a picture.
  void Settle(CStrategyBaseWizardCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      GameViewTest::Frame(200);
    GameViewTest::Frame(16);
  }
  template <class Panel>
  Panel* OpenPanel() {
    // The panel is initialized and registered before OpenCommand, which finds it by its command
    // number.
    auto* panel = new Panel(screen_);
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    CStrategyCmdContext::Instance6().OpenCommand(panel->GetCommandNumber());
    Settle(*panel);
    return panel;
  }
  // Allows each channel to differ by 8 from the picture's colour, so pictures compared here need
  // colours further apart than that.
  static bool HasColourOf(const ui_pixel_test::PixelFrame& frame, std::int32_t x, std::int32_t y,
                          std::int32_t picture) {
    return Near(frame.At(x, y), Channels(fixtures::PalettedPictureColour(picture)), 8);
  }

  CMainHudScreen* screen_ = nullptr;
  // Optional so that SetUp can build the world after the HUD and TearDown can destroy it before
  // the widgets, whatever the order of the members.
  std::optional<personnel_panel_test::PanelWorld> world_;
  fixtures::ParamOverride params_;
};

TEST_F(KaihatsuSeisakuPixels, TheBasePageFrameStandsInItsRectangleAndACappedKindIsGreyed) {
  CKyoten* base = world_->baseA;
  base->SetKokudakaMax(1000);
  base->SetShougyouMax(100);
  base->SetHeishitsuMax(1000);
  base->SetKokudaka(150);
  base->SetShougyou(100);  // crafts at its cap
  base->SetHeishitsu(50);
  // Ample gold and workers, so that the crafts button can be disabled only by its cap of 100.
  world_->corpsA->SetGold(5000);
  world_->corpsA->SetFreeWorkers(20);
  auto* panel = OpenPanel<CStrategyKaihatsuCmdCtrl>();
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  // A click near the bottom-right corner: the page is kept on the screen.
  panel->OpenBasePage(base, 1270, 715);
  CSelectKaihatsuWidget* page = panel->GetBasePage();
  ASSERT_NE(page, nullptr);
  const CPoint at = page->GetAbsolutePosition();
  ASSERT_EQ(at.x, 1280 - kaihatsu_panel::kPageRightMargin);
  ASSERT_EQ(at.y, 720 - kaihatsu_panel::kPageBottomMargin);
  ASSERT_FALSE(page->Button(kaihatsu_page::kCrafts)->IsEnabled());
  GameViewTest::Frame(16);

  const ui_pixel_test::PixelFrame frame = Frame("kaihatsu_base_page", kKaihatsuPixelClear);
  // The nine-piece frame's centre (its fifth picture) fills the page, its corner at the page's.
  constexpr std::int32_t kCentre = kaihatsu_page::kFrameImage + 4;
  EXPECT_TRUE(HasColourOf(frame, at.x + 460, at.y + 222, kCentre)) << "the frame inside the page";
  EXPECT_TRUE(HasColourOf(frame, at.x, at.y, kaihatsu_page::kFrameImage)) << "its corner";
  EXPECT_FALSE(HasColourOf(frame, at.x - 6, at.y + 150, kCentre))
      << "nothing of the frame left of the page";
  // The crafts button stands at (6, 149) in the page and is sampled 35 across and 21 down.
  // Agriculture is one row of 47 higher, at 102, and shows that an enabled button keeps its normal
  // picture.
  EXPECT_TRUE(HasColourOf(frame, at.x + 6 + 35, at.y + 149 + 21, 29557))
      << "the crafts button in its disabled image";
  EXPECT_TRUE(HasColourOf(frame, at.x + 6 + 35, at.y + 102 + 21, 29546))
      << "the agriculture button in its normal image";
}

TEST_F(KaihatsuSeisakuPixels, TheTickedPolicyRowShowsTheSelectedFrame) {
  // Gives every policy the same data, so the two rows compared below differ only in that policy 1
  // is adopted and policy 2 is not.
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    CSeisaku& policy = *world_->world_.Record<CSeisaku>(id);
    std::strcpy(policy.name, "Policy");
    policy.maxInnovation = 1000;
    policy.aiUse = 1;
    policy.baseCost = 100;
  }
  // Done before the panel opens, so that the page finds the policy already held when it fills its
  // list.
  world_->clanA->SetPolicyAdopted(1, true);
  world_->corpsA->SetGold(5000);
  auto* panel = OpenPanel<CStrategySeisakuCmdCtrl>();
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  CSelectSeisakuWidget* page = panel->GetSeisakuPage();
  ASSERT_NE(page, nullptr);
  column_list_widget* rows = page->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  GameViewTest::Frame(16);
  // Rows are looked up by their record, since a row's place in the list need not be the policy's
  // id. A negative index would mean that the policy is not listed.
  const std::int32_t ticked = rows->IndexOfData(world_->world_.Record<CSeisaku>(1));
  const std::int32_t plain = rows->IndexOfData(world_->world_.Record<CSeisaku>(2));
  ASSERT_GE(ticked, 0);
  ASSERT_GE(plain, 0);
  const CPoint tickedAt = rows->GetLineScreenPos(ticked);
  const CPoint plainAt = rows->GetLineScreenPos(plain);

  const ui_pixel_test::PixelFrame frame = Frame("seisaku_page_ticked_row", kKaihatsuPixelClear);
  // The selected frame is made of several pieces, so any of them found near the row's left, at 2,
  // 40 or 80 pixels across and 2 down, counts as a tick. For the plain row this makes the check
  // strict: not one of the pieces may show at any of these points.
  const auto selectedFrame = [&](CPoint p) {
    for (const std::int32_t part : kFirstCellFrames[1])
      for (const std::int32_t dx : {2, 40, 80})
        if (HasColourOf(frame, p.x + dx, p.y + 2, part)) return true;
    return false;
  };
  EXPECT_TRUE(selectedFrame(tickedAt)) << "the held policy's row is ticked";
  EXPECT_FALSE(selectedFrame(plainAt)) << "another row is not";
}

}  // namespace
