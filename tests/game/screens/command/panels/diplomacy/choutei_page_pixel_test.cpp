// The court page on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at 1280 x
// 720, every picture of the wizard's row (30923..31402) in a colour of its own: before a tab is
// chosen no tab widget covers the page's background; once "Diplomacy" is clicked its tab
// button shows its selected pictures, "Request" (no rank offered) its disabled ones, and the envoy
// widget's own frame stands at (28, 167) of the page. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"
#include "game/ui/controls/image_button.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_page_pixel_fixture.h"
#include "tests/game/screens/command/panels/personnel_panel_world.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kCourtPixelClear = 0xFF000000u;
// The middle pieces of the selected "Diplomacy" and of the disabled "Request" (the world
// offers no rank).
constexpr std::int32_t kDiplomacyLitMiddle = 31261 + 1;
constexpr std::int32_t kRequestDisabledMiddle = 31237 + 1;
// The nine-slice frame's top-left and centre pieces.
constexpr std::int32_t kFrameTopLeft = 31368;
constexpr std::int32_t kFrameCentre = 31368 + 4;

class ChouteiPagePixels : public diplomacy_pixel_test::DiplomacyPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)}};
  }
};

TEST_F(ChouteiPagePixels, TheSelectedTabAndItsWidgetsFrameStandAtTheirPlaces) {
  CMainHudScreen* screen = MakeHudScreen();
  personnel_panel_test::PanelWorld world;
  fixtures::KyotenRuleServicesDouble ruleServices;
  fixtures::ParamOverride params;
  params.Set(ParamId::GAIKOU_H07_WORK_MONEY, 100);
  world.corpsA->SetGold(10000);
  ASSERT_EQ(GetChouteiDiplomacyState(), 0) << "the clan has a free officer and the gold";

  auto* panel = OpenPanel<CStrategyChouteiCmdCtrl>(screen);
  CStrategyChouteiDlg* page = panel->GetCourtPage();
  ASSERT_NE(page, nullptr) << panel->GetDisabledReason();
  const CPoint origin = page->GetAbsolutePosition();
  const auto at = [&](const ui_pixel_test::PixelFrame& frame, std::int32_t x, std::int32_t y) {
    return frame.At(origin.x + x, origin.y + y);
  };
  const CPoint widget = choutei_page::kTabWidgetAt;
  const ui_pixel_test::PixelFrame before = Frame("choutei_page_no_tab", kCourtPixelClear);
  EXPECT_FALSE(Near(at(before, widget.x + 20, widget.y + 60),
                    Channels(fixtures::PalettedPictureColour(kFrameCentre)), 8))
      << "no tab widget before a tab is chosen";

  const image_button* diplomacy = page->GetTabButton(0);
  const CPoint tabAt = diplomacy->GetAbsolutePosition();
  Click(tabAt.x + diplomacy->width / 2, tabAt.y + diplomacy->height / 2);
  GameViewTest::Frame(16);
  // The pointer leaves the tab, which keeps its selected pictures.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, 20, 700);
  GameViewTest::Frame(16);
  ASSERT_EQ(page->GetCurrentTab(), 0);
  const ui_pixel_test::PixelFrame frame = Frame("choutei_page_diplomacy", kCourtPixelClear);
  // Left of the caption, above its glyphs.
  EXPECT_TRUE(Near(at(frame, 207 + 12, 112 + 4),
                   Channels(fixtures::PalettedPictureColour(kDiplomacyLitMiddle)), 8))
      << "the selected tab";
  EXPECT_TRUE(Near(at(frame, 331 + 12, 112 + 4),
                   Channels(fixtures::PalettedPictureColour(kRequestDisabledMiddle)), 8))
      << "the disabled tab beside it";
  EXPECT_TRUE(Near(at(frame, widget.x + 1, widget.y + 1),
                   Channels(fixtures::PalettedPictureColour(kFrameTopLeft)), 8))
      << "the widget frame's corner at the widget's place";
  EXPECT_TRUE(Near(at(frame, widget.x + 20, widget.y + 60),
                   Channels(fixtures::PalettedPictureColour(kFrameCentre)), 8))
      << "the widget frame's centre";
  EXPECT_FALSE(Near(at(frame, widget.x - 3, widget.y + 60),
                    Channels(fixtures::PalettedPictureColour(kFrameCentre)), 8))
      << "nothing of the frame left of the widget";
}

}  // namespace
