// The command menu on the OpenGL backend (Mesa's software renderer on EGL surfaceless), from UI
// packs of one flat colour per picture: hovered, category 1's strip unfolds and its frame
// covers the 589 px from the strip's left edge under the category button to its end, and
// nothing beyond. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/world/screens/player_corps.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;
namespace cm = command_menu;

constexpr int32_t kMenuPixelWidth = 720;
constexpr int32_t kMenuPixelHeight = 256;
constexpr uint32_t kMenuPixelClear = 0xFF000000u;
// The catalogue row of the menu's pictures (29854..30917).
constexpr uint32_t kMenuRow = 649;
constexpr uint32_t kMenuRowFirst = 29854;
constexpr uint32_t kMenuRowCount = 30917 - kMenuRowFirst + 1;
constexpr uint32_t kMenuStripColour = 0xFF3060C0u;
constexpr uint32_t kMenuCategoryColour = 0xFFE0C020u;

class CommandMenuPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest,
                                                            kMenuPixelWidth, kMenuPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, uint32_t> colours;
    colours[uint32_t(cm::kStripBodyImage) - kMenuRowFirst] = kMenuStripColour;
    colours[uint32_t(cm::kStripEndImage) - kMenuRowFirst] = kMenuStripColour;
    for (int32_t id = 30267; id <= 30270; ++id)
      colours[uint32_t(id) - kMenuRowFirst] = kMenuCategoryColour;
    return {{kMenuRow, fixtures::BuildFlatColourUiPack(kMenuRowCount, 16, 16, 5, colours, 0)}};
  }
  void Step(int32_t ms) { GameViewTest::Frame(ms); }
};

TEST_F(CommandMenuPixels, TheUnfoldedStripOfCategoryOneCovers589PixelsRightOfItsButton) {
  fixtures::TestWorld world;
  fixtures::PlacePlayerCorps(world);
  game_view_test::TestSceneType() = scene_type::kStrategy;
  auto* screen = MakeScreen<fixtures::StrategyScreenStandIn>(kMenuPixelWidth, kMenuPixelHeight);
  CMainHud& hud = GetMainHud();
  ASSERT_TRUE(hud.Build());
  hud.AttachTo(screen);
  hud.SetCommandMenuMode();
  CMainCommandMenu* menu = hud.CommandMenu();
  ASSERT_NE(menu, nullptr);
  menu->FoldIn();
  for (int i = 0; i < 70; ++i) Step(16);
  const CPoint button = menu->CategoryButton(1)->GetAbsolutePosition();
  PostMouse(plat::win::WM_MOUSEMOVE, button.x + 40, button.y + 24);
  for (int i = 0; i < 30; ++i) Step(16);
  const CMainCommandSubMenu* strip = menu->Strip(1);
  ASSERT_TRUE(strip->IsOpen());
  const ui_pixel_test::PixelFrame frame = Frame("command_menu_category_1", kMenuPixelClear);

  const CPoint at = strip->GetAbsolutePosition();
  EXPECT_EQ(at, CPoint(28 + 44, 136 + 53));
  const int32_t py = at.y + 1;  // above the rows, which stand 2 px inside the strip
  const int32_t buttonRight = button.x + cm::kCategoryWidth;
  EXPECT_TRUE(Near(frame.At(button.x + 2, py + 10), Channels(kMenuCategoryColour), 12));
  for (int32_t px : {buttonRight + 1, at.x + 300, at.x + 589 - 6, at.x + 589 - 2})
    EXPECT_TRUE(Near(frame.At(px, py), Channels(kMenuStripColour), 12)) << px;
  EXPECT_TRUE(Near(frame.At(at.x + 589 + 2, py), Channels(kMenuPixelClear), 12))
      << "nothing beyond the strip";
  EXPECT_TRUE(
      Near(frame.At(at.x + 300, at.y + cm::kStripHeight + 2), Channels(kMenuPixelClear), 12))
      << "nothing below it";
  hud.Teardown();
}

}  // namespace
