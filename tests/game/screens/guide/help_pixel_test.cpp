// What the help page and the caption-and-value row draw on the software renderer: the page's
// picture in its place in its fixture colour, and the row's caption and value bars in theirs.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/ui/shared/info_row_widget.h"
#include "platform/os/clock.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kHelpPixelWidth = 980;
constexpr int32_t kHelpPixelHeight = 600;

class HelpPixelTest : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                        kHelpPixelWidth, kHelpPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kHelpPictureArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kHelpPictureArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }
};

TEST_F(HelpPixelTest, APageShowsItsStepsPictureInItsPlace) {
  uitest::InstalledUiFont font(device_);
  MakeRoot(kHelpPixelWidth, kHelpPixelHeight);
  CImageHelpDlg dialog(25);
  ui_pixel_test::PixelFrame frame;
  CRect box;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step == 3) {
      frame = Frame("help_page_25", 0xFF000000u);
      box = dialog.GetBoxRect();
      dialog.modal_window::EndModal();
    }
  };
  dialog.DoModal();
  host_.onStep = nullptr;
  ASSERT_EQ(frame.width, kHelpPixelWidth);
  // Step 1 of page 25 shows picture 31915 alone at (19, 147), 320 x 224, of the box.
  const Rgb picture = ColourOf(31915);
  for (const CPoint p : {CPoint(24, 152), CPoint(180, 260), CPoint(334, 366)}) {
    const CPoint at(box.left + p.x, box.top + p.y);
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x, at.y), picture, 10))
        << at.x << "," << at.y << ": " << int(frame.At(at.x, at.y)[0]) << " "
        << int(frame.At(at.x, at.y)[1]) << " " << int(frame.At(at.x, at.y)[2]);
  }
  // Outside the picture, inside the box, another part shows.
  EXPECT_FALSE(ui_pixel_test::Near(frame.At(box.left + 19 + 330, box.top + 260), picture, 10));
}

TEST_F(HelpPixelTest, ARowDrawsItsCaptionAndValueBarsInTheirPictures) {
  widget* root = MakeRoot(kHelpPixelWidth, kHelpPixelHeight);
  auto* row = new CInfoRowWidget(root, {100, 100, 160, "Soldiers", 120, 0, 1, 0});
  row->Initialize();
  const ui_pixel_test::PixelFrame frame = Frame("info_row", 0xFF000000u);
  // The middle pieces of the caption's and the value's bars fill their frames' centres.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(100 + 80, 100 + 4), ColourOf(29078), 10));
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(260 + 60, 100 + 4), ColourOf(29081), 10));
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(99, 112), Rgb{0, 0, 0}, 2));
}

}  // namespace
