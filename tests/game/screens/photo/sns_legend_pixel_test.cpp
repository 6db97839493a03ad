// The Creation Map's legend on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless), every picture of its row in a colour of its own: with three periods the frame
// keeps its bottom edge and leaves the top empty, and the first swatch stands in the moved
// content. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "game/screens/photo/sns_legend_panel.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kLegendPixelClear = 0xFF000000u;
constexpr CPoint kLegendAt{10, 10};

class SnsLegendPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, 160, 160> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kWizardButtonArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kWizardButtonArchive)}};
  }
};

TEST_F(SnsLegendPixels, ThreePeriodsKeepTheFramesBottomAndEmptyItsTop) {
  widget* root = MakeRoot(160, 160);
  auto* legend = new CSnsLegendPanel(root, kLegendAt.x, kLegendAt.y);
  legend->Initialize();
  legend->SetCount(3);
  const ui_pixel_test::PixelFrame frame = Frame("sns_legend_three", kLegendPixelClear);
  const ui_pixel_test::Rgb centre =
      Channels(fixtures::PalettedPictureColour(sns_legend::kFrameImage + 4));
  // The frame spans 52 .. 144 of the legend now.
  EXPECT_TRUE(Near(frame.At(kLegendAt.x + 90, kLegendAt.y + 110), centre, 8));
  EXPECT_TRUE(Near(frame.At(kLegendAt.x + 90, kLegendAt.y + 30), Channels(kLegendPixelClear), 8));
  // The first swatch, 10 below the content's top.
  const ui_pixel_test::Rgb swatch = frame.At(kLegendAt.x + 24, kLegendAt.y + 52 + 20);
  EXPECT_FALSE(Near(swatch, centre, 8));
  EXPECT_FALSE(Near(swatch, Channels(kLegendPixelClear), 8));
}

}  // namespace
