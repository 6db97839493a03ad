// The base selection page over the map on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1280 x 720, from the fixture UI packs: its panel frame fills its 426 x 410
// rectangle centred on the screen at (427, 155) and leaves what lies around it as it was. The
// frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/map_finding_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/test_world.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/kyoten_columns.h"
#include "tests/game/screens/command/wizard/test_wizard.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kMapColour = 0xFF102030u;

class SelPagePixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kMapFindingArchive, entries.at(fixtures::kMapFindingArchive)}};
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  fixtures::TestWorld world_;
};

TEST_F(SelPagePixels, TheBasePagesFrameStandsCentredOverTheMap) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  auto* wizard = new wizard_test::TestWizard(screen, 4);
  wizard->Initialize();
  std::vector<void*> bases;
  for (std::int32_t i = 0; i < 3; ++i)
    bases.push_back(world_.PlaceKyotenAt(20 + i, world_.Seiryoku(1), MapPoint{40 + 60 * i, 50}));
  auto* page = new CStrategySelCastleWidget(screen, wizard, 2, 1);
  page->Initialize();
  page->SetItems(GetKyotenBasicTabs(), bases, {}, false);
  ASSERT_EQ(CPoint(page->x, page->y), CPoint(427, 155));
  const ui_pixel_test::PixelFrame frame = Frame("wizard_base_page_over_map", kMapColour);
  const ui_pixel_test::Rgb edge = Channels(fixtures::UiPackColour(fixtures::kMapFindingArchive));
  // The frame's corners and edges inside the page's rectangle, the map just outside them.
  for (const CPoint p : {CPoint(429, 157), CPoint(850, 157), CPoint(429, 562), CPoint(850, 562),
                         CPoint(640, 157), CPoint(429, 360)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), edge, 8)) << p.x << "," << p.y;
  const ui_pixel_test::Rgb around = frame.At(640, 650);
  ASSERT_FALSE(Near(around, edge, 8));
  for (const CPoint p : {CPoint(425, 300), CPoint(854, 300), CPoint(640, 153), CPoint(640, 567)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), around, 8)) << p.x << "," << p.y;
  DestroyWidget(page);
}

}  // namespace
