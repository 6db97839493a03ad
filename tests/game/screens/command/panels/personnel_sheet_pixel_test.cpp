// The marriage sheet on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720, every picture of the interface-parts row in a colour of its own: the groom's
// loyalty marks now and after at their places on the loyalty row (page x 285 and 405, y 334,
// the page centred at 246, 155), the row's value bar between them and the arrow after the
// first. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "game/command/personnel/marriage_command.h"
#include "game/screens/command/panels/marriage_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/officers/bushou_relations.h"
#include "tests/game/screens/command/panels/personnel_panel_world.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kSheetPixelClear = 0xFF000000u;
// The centred page's corner.
constexpr CPoint kSheetOrigin{246, 155};

class PersonnelSheetPixels
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive, entries.at(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  // Frames of the toolkit until the panel's pending state is consumed.
  void Settle(CStrategyBaseWizardCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      GameViewTest::Frame(200);
    GameViewTest::Frame(16);
  }
  // The item chosen on the current selection page and the wizard moved on.
  void ChooseAndGoOn(CStrategyMarriageCmdCtrl& panel, void* item) {
    auto* page = dynamic_cast<CStrategySelListPage*>(panel.GetPage());
    ASSERT_NE(page, nullptr);
    const std::vector<void*> chosen = {item};
    static_cast<CListCtrl<void>*>(page->GetList())
        ->FocusRecords(chosen.begin(), chosen.end(), true);
    panel.OnNext();
    Settle(panel);
  }
};

TEST_F(PersonnelSheetPixels, TheMarriageSheetsLoyaltyMarksStandOnTheLoyaltyRow) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  game_view_test::TestSceneType() = 6;
  personnel_panel_test::PanelWorld world;
  // A groom whose marriage changes his loyalty mark: the lowest scores keep the marks apart.
  std::int32_t nowMark = -1;
  std::int32_t afterMark = -1;
  for (std::int8_t low = 0; low >= -12 && nowMark == afterMark; --low) {
    for (std::int8_t& factor : world.groom->chuuseiFactors) factor = 0;
    world.groom->chuuseiFactors[0] = low;
    nowMark = GetLoyaltyMarkMessageId(world.groom, world.groom->GetLoyaltyScore());
    afterMark = GetLoyaltyMarkMessageId(world.groom, CalcLoyaltyAfterMarriage(world.groom));
  }
  ASSERT_NE(nowMark, afterMark);

  auto* panel = new CStrategyMarriageCmdCtrl(screen);
  panel->Initialize();
  CStrategyCmdContext::Instance6().RegisterPanel(panel);
  CStrategyCmdContext::Instance6().OpenCommand(marriage_cmd::kCommand);
  Settle(*panel);
  ChooseAndGoOn(*panel, world.groom);
  ChooseAndGoOn(*panel, world.bride);
  ASSERT_EQ(panel->GetStep(), marriage_cmd::kConfirmStep);

  const ui_pixel_test::PixelFrame frame = Frame("marriage_sheet_loyalty", kSheetPixelClear);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return frame.At(kSheetOrigin.x + x, kSheetOrigin.y + y);
  };
  EXPECT_TRUE(Near(at(285 + 4, 334 + 10), Channels(fixtures::PalettedPictureColour(nowMark)), 8))
      << "the mark now";
  EXPECT_TRUE(Near(at(405 + 36, 334 + 10), Channels(fixtures::PalettedPictureColour(afterMark)), 8))
      << "the mark after";
  EXPECT_TRUE(Near(at(355, 334 + 10),
                   Channels(fixtures::PalettedPictureColour(CInfoRowWidget::kValueBar + 1)), 8))
      << "the row's value bar between the values";
  EXPECT_TRUE(Near(at(363 + 21, 335 + 10), Channels(fixtures::PalettedPictureColour(29053)), 8))
      << "the arrow";
  EXPECT_FALSE(Near(at(285 + 4, 334 - 6), Channels(fixtures::PalettedPictureColour(nowMark)), 8))
      << "nothing of the mark above its place";
}

}  // namespace
