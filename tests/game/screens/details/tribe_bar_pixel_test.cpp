// What the tribe details panel's stacked bar draws on the software renderer: the strongest
// clan's colour over exactly its share of the bar's width, then the colour of the rest up to
// the bar's end.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/unit_details_world.h"
#include "game/screens/details/details_info_tribe.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/ui/ui_pixel_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using ui_pixel_test::Rgb;

// The frame holds the bar and a little around it: the panel stands left of and above it.
constexpr int32_t kTribeFrameWidth = 440;
constexpr int32_t kTribeFrameHeight = 32;
constexpr int32_t kPanelX = -480;
constexpr int32_t kPanelY = -260;
// The row of the page frame (31377) and the bar's and legend's colours (31002..31020).
constexpr uint32_t kTribePagesArchive = 638;

class TribeBarPixelTest : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                            kTribeFrameWidth, kTribeFrameHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kTribePagesArchive, fixtures::BuildPalettedUiRowPack(kTribePagesArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }

  fixtures::TestWorld world_;
};

TEST_F(TribeBarPixelTest, TheStrongestClansColourCoversItsShareOfTheBar) {
  data_list_test::BuildDataListWorld(world_);
  widget* root = MakeRoot(kTribeFrameWidth, kTribeFrameHeight);
  CKokujin& tribe = fixtures::SupportPlayableTribe(world_, {{0, 30}});
  new CDetailsInfoKokujin(root, kPanelX, kPanelY, 976, 450, &tribe);
  const ui_pixel_test::PixelFrame frame = Frame("tribe_panel_bar", 0xFF000000u);
  ASSERT_EQ(frame.width, kTribeFrameWidth);
  // The page lies at (242, 64) in the panel and the bar at (259, 205) in the page: 403 pixels
  // wide, 12 high; 30 % of it is 120 pixels.
  constexpr int32_t kBarX = kPanelX + 242 + 259;
  constexpr int32_t kBarY = kPanelY + 64 + 205 + 6;
  constexpr int32_t kShare = 30 * 403 / 100;
  const struct {
    const char* what;
    int32_t x;
    int32_t picture;
  } probes[] = {
      {"the bar's first pixel", kBarX + 1, 31008},
      {"the share's last pixel but one", kBarX + kShare - 2, 31008},
      {"past the share", kBarX + kShare + 1, 31005},
      {"the bar's last pixels", kBarX + 400, 31005},
      {"the page beside the bar", kBarX - 4, 31381},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(p.x, kBarY);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
  // The share's width: the run of the clan's colour from the bar's start.
  int32_t run = 0;
  while (run < 403 && ui_pixel_test::Near(frame.At(kBarX + run, kBarY), ColourOf(31008), 10)) ++run;
  EXPECT_NEAR(run, kShare, 1);
}

}  // namespace
