// What the system menu draws on the software renderer at 1,280 x 720: its frame's picture
// inside (446, 73)-(834, 588) and not outside it, and the hovered entry in its hover picture
// beside an entry in its normal one.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/test_world.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/ui/controls/image_button.h"
#include "platform/os/clock.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

// Draws the menu through the software renderer and compares single pixels with the colour known
// for each picture number, which tells which picture covers a point. The step callback moves the
// pointer onto Load, later captures the frame and ends the modal loop; the probes are checked
// after that.
constexpr int32_t kSystemMenuPixelWidth = 1280;
constexpr int32_t kSystemMenuPixelHeight = 720;
// The archive rows of the frame (29854..30917) and of the entries' pictures (29036..29644).
constexpr uint32_t kSystemMenuFrameArchive = 649;
constexpr uint32_t kSystemMenuEntryArchive = fixtures::kInterfacePartsArchive;

class SystemMenuPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kSystemMenuPixelWidth,
                                        kSystemMenuPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kSystemMenuFrameArchive, fixtures::BuildPalettedUiRowPack(kSystemMenuFrameArchive)},
            {kSystemMenuEntryArchive, fixtures::BuildPalettedUiRowPack(kSystemMenuEntryArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }
  fixtures::TestWorld world_;
};

TEST_F(SystemMenuPixelTest, TheFrameFillsItsRectangleAndTheHoveredEntryShowsItsHoverPicture) {
  MakeRoot(kSystemMenuPixelWidth, kSystemMenuPixelHeight);
  CSystemMenuDlg menu;
  ui_pixel_test::PixelFrame frame;
  host_.onStep = [&](int32_t step) {
    // Each step moves the test clock by 50 ms, so 250 ms pass between the hover at step 3 and the
    // capture at step 8.
    plat::os::AdvanceTestClockMs(50);
    if (step == 3) {
      const widget& entry = *menu.GetButton(system_menu::kLoad);
      const CPoint at = entry.GetAbsolutePosition();
      PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 4, at.y + 13);
      Pump();
    }
    if (step == 8) {
      frame = Frame("system_menu", 0xFF000000u);
      // The qualified name calls the base window's version directly, bypassing any override in the
      // menu.
      menu.modal_window::EndModal();
    }
  };
  menu.DoModal();
  // The callback holds references to this test's locals, so it is removed before they go out of
  // scope.
  host_.onStep = nullptr;
  if (!menu.HasState(widget_state::kFinalized)) menu.Finalize();
  // Fails first if step 8 never ran and the frame was left empty.
  ASSERT_EQ(frame.width, kSystemMenuPixelWidth);
  // The frame spans 388 x 515 pixels from here, so the probe at (386, 513) lies one pixel inside
  // its last column and row.
  const CPoint origin(446, 73);
  const struct {
    const char* what;
    CPoint at;  // in the frame
    int32_t picture;
  } probes[] = {
      {"the frame's top-left corner", {1, 1}, 30168},
      {"the frame's bottom-right corner", {386, 513}, 30176},
      {"the frame's centre, left of the entries", {30, 300}, 30172},
      {"the hovered Load entry", {79 + 2, 126 + 2}, 29402},
      {"the Save entry, not hovered", {79 + 2, 90 + 2}, 29400},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(origin.x + p.at.x, origin.y + p.at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
  // The two points are x = 443 and x = 837, three pixels beyond the left edge at 446 and the right
  // edge at 834.
  for (const CPoint at : {CPoint(origin.x - 3, 300), CPoint(origin.x + 391, 300)}) {
    EXPECT_FALSE(ui_pixel_test::Near(frame.At(at.x, at.y), ColourOf(30172), 10))
        << at.x << "," << at.y;
  }
}

}  // namespace
