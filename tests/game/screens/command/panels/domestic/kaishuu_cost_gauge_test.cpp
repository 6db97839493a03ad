// The cost-point gauge: which picture each cell takes under the four thresholds, and on the
// OpenGL backend (Mesa's software renderer on EGL surfaceless) the kept, new, committed and
// free cells in their colours with the hidden cells beyond the maximum, written as a PNG.
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace kcg = kaishuu_cost_gauge;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;

TEST(KaishuuCostGaugeTest, EachCellTakesThePictureOfTheFirstThresholdAboveIt) {
  // Cell i stands for 10 i points.
  const kcg::Thresholds t{30, 50, 80, 120};
  const std::int32_t expected[kcg::kCells] = {
      kcg::kKeptImage,  kcg::kKeptImage,      kcg::kKeptImage,      kcg::kNewImage,
      kcg::kNewImage,   kcg::kCommittedImage, kcg::kCommittedImage, kcg::kCommittedImage,
      kcg::kFreeImage,  kcg::kFreeImage,      kcg::kFreeImage,      kcg::kFreeImage,
      kcg::kHiddenCell, kcg::kHiddenCell,     kcg::kHiddenCell,     kcg::kHiddenCell,
      kcg::kHiddenCell, kcg::kHiddenCell,     kcg::kHiddenCell,     kcg::kHiddenCell};
  for (std::int32_t i = 0; i < kcg::kCells; ++i) EXPECT_EQ(kcg::CellImage(t, i), expected[i]) << i;
  // Thresholds (0, 0, 0, m) show only free cells up to m.
  for (std::int32_t i = 0; i < kcg::kCells; ++i)
    EXPECT_EQ(kcg::CellImage({0, 0, 0, 60}, i), i < 6 ? kcg::kFreeImage : kcg::kHiddenCell) << i;
  // A full gauge: 200 points fill all twenty cells.
  EXPECT_EQ(kcg::CellImage({200, 200, 200, 200}, 19), kcg::kKeptImage);
  // Groups of five with a gap of 2.
  EXPECT_EQ(kcg::CellX(4, 8), 32);
  EXPECT_EQ(kcg::CellX(5, 8), 42);
  EXPECT_EQ(kcg::CellX(19, 8), 158);
}

// The gauge at (4, 4) with cells of 8 x 20: 166 x 20.
constexpr int32_t kGaugePixelWidth = 176;
constexpr int32_t kGaugePixelHeight = 28;
// The catalogue row of the cell pictures (29036..29644).
constexpr uint32_t kGaugePixelRow = 639;
constexpr uint32_t kGaugePixelRowFirst = 29036;
constexpr uint32_t kGaugePixelRowCount = 29644 - kGaugePixelRowFirst + 1;
constexpr uint32_t kKeptColour = 0xFFC03020u;
constexpr uint32_t kFreeColour = 0xFF20A040u;
constexpr uint32_t kCommittedColour = 0xFF2040C0u;
constexpr uint32_t kNewColour = 0xFFE0D020u;
constexpr uint32_t kGaugeClear = 0xFF000000u;

class KaishuuCostGaugePixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kGaugePixelWidth,
                                        kGaugePixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const std::map<uint32_t, uint32_t> colours = {
        {kcg::kKeptImage - kGaugePixelRowFirst, kKeptColour},
        {kcg::kFreeImage - kGaugePixelRowFirst, kFreeColour},
        {kcg::kCommittedImage - kGaugePixelRowFirst, kCommittedColour},
        {kcg::kNewImage - kGaugePixelRowFirst, kNewColour}};
    return {{kGaugePixelRow,
             fixtures::BuildFlatColourUiPack(kGaugePixelRowCount, 16, 16, 4, colours, 0)}};
  }
};

TEST_F(KaishuuCostGaugePixels, TheCellsShowTheirColoursAndNothingBeyondTheMaximum) {
  widget* root = MakeRoot(kGaugePixelWidth, kGaugePixelHeight);
  auto* gauge = new CKaishuuCostGauge(root, 4, 4, 8, 20);
  gauge->Initialize();
  // 40 kept, 20 new, 30 committed, free up to 140: cells 0..3, 4..5, 6..8, 9..13; 14.. hidden.
  gauge->SetThresholds({40, 60, 90, 140});
  const ui_pixel_test::PixelFrame frame = Frame("kaishuu_cost_gauge", kGaugeClear);
  const struct {
    std::int32_t cell;
    uint32_t colour;
  } probes[] = {{0, kKeptColour},      {3, kKeptColour},      {4, kNewColour},  {5, kNewColour},
                {6, kCommittedColour}, {8, kCommittedColour}, {9, kFreeColour}, {13, kFreeColour},
                {14, kGaugeClear},     {19, kGaugeClear}};
  for (const auto& p : probes) {
    const int32_t px = 4 + kcg::CellX(p.cell, 8) + 4;
    EXPECT_TRUE(Near(frame.At(px, 14), Channels(p.colour), 8)) << "cell " << p.cell;
  }
  // The gaps between the groups stay clear.
  EXPECT_TRUE(Near(frame.At(4 + 40, 14), Channels(kGaugeClear), 8));
  EXPECT_TRUE(gauge->IsCellGlowing(4));
  EXPECT_FALSE(gauge->IsCellGlowing(3));
  EXPECT_EQ(gauge->GetCellImage(14), kcg::kHiddenCell);
}

}  // namespace
