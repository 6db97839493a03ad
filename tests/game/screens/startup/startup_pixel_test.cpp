// The start menu and the title drawn on OpenGL (Mesa's software renderer on EGL surfaceless):
// each picture shows its fixture colour at its place; PNGs for a person to look at.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "fixtures/ui/startup_ui_files.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/startup/title_dlg.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kStartupPixelWidth = 1280;
constexpr int32_t kStartupPixelHeight = 720;

class StartupPixels : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                        kStartupPixelWidth, kStartupPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    fixtures::AddStartupResourceEntries(packs);
    return packs;
  }
  static ui_pixel_test::Rgb Colour(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::StartupPictureColour(picture));
  }
};

TEST_F(StartupPixels, TheStartMenusNineItemsShowTheirPicturesAndTheInactiveLoadItsDisabledOne) {
  widget* root = MakeRoot(kStartupPixelWidth, kStartupPixelHeight);
  auto* menu = new CStartupMenuCtrl(root);
  menu->saveScan = [] { return false; };
  menu->Initialize();
  menu->Open(false);
  const ui_pixel_test::PixelFrame frame = Frame("startup_start_menu", 0xFF000000u);
  // The menu's origin at the upper left: (W x 5 / 100 + 78, H x 5 / 100 + 49).
  const CPoint origin(kStartupPixelWidth * 5 / 100 + 78, kStartupPixelHeight * 5 / 100 + 49);
  for (int32_t i = 0; i < startup_menu_ctrl::kItemCount; ++i) {
    SCOPED_TRACE(i);
    const int32_t base = kStartupMenuItems[std::size_t(i)].imageBase;
    // The load item and the photo item are inactive: their disabled pictures.
    const bool inactive = i == startup_menu_ctrl::kLoadItem || i == startup_menu_ctrl::kPhotoItem;
    const ui_pixel_test::Rgb want = Colour(inactive ? base + 1 : base);
    const CPoint at =
        origin + CPoint(startup_menu_ctrl::kItemWidth / 2, startup_menu_ctrl::kItemTop +
                                                               startup_menu_ctrl::kItemPitch * i +
                                                               startup_menu_ctrl::kItemHeight / 2);
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x, at.y), want, 2))
        << int(frame.At(at.x, at.y)[0]) << "," << int(frame.At(at.x, at.y)[1]) << ","
        << int(frame.At(at.x, at.y)[2]);
  }
  // The title picture over the column.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(origin.x + 28 + 128, origin.y + 16), Colour(31440), 2));
}

TEST_F(StartupPixels, TheTitleShowsItsBackdropLogoAndFooter) {
  MakeRoot(kStartupPixelWidth, kStartupPixelHeight);
  auto title = std::make_unique<CTitleDlg>();
  PushModalWindow(title.get());
  title->Initialize();
  const ui_pixel_test::PixelFrame frame = Frame("startup_title", 0xFF000000u);
  const CRect logo = TitleLogoRect(CSize(kStartupPixelWidth, kStartupPixelHeight));
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(logo.CenterPoint().x, logo.CenterPoint().y),
                                  Colour(title_screen::kLogo), 2));
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(10, 10), Colour(title_screen::kBackground), 2));
  // The footer at (W - 560) / 2, 645.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(kStartupPixelWidth / 2, 645 + 13),
                                  Colour(title_screen::kFooter), 2));
  title->Finalize();
  PopModalWindow(title.get());
}

}  // namespace
