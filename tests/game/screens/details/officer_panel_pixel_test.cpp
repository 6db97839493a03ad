// What the officer details panel draws on the software renderer: the Basic page's frame in
// its picture's colour inside the page, the selected tab's picture at the first tab, and
// nothing of the hidden pages there.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/scenario_builder.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/ui_pixel_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kPanelPixelWidth = 1000;
constexpr int32_t kPanelPixelHeight = 460;
// The archive row of the page frames (31377..); the tab pictures (29305..) and the area
// frames (29065..) are in the interface parts' row.
constexpr uint32_t kPanelPagesArchive = 638;

class OfficerPanelPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kPanelPixelWidth,
                                        kPanelPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kPanelPagesArchive, fixtures::BuildPalettedUiRowPack(kPanelPagesArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }

  fixtures::TestWorld world_;
};

TEST_F(OfficerPanelPixelTest, TheBasicPageFrameAndTheSelectedTabDrawInTheirPlaces) {
  data_list_test::BuildDataListWorld(world_);
  widget* root = MakeRoot(kPanelPixelWidth, kPanelPixelHeight);
  const std::int32_t saved = CDetailsInfoBushou::GetRememberedPage();
  CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kBasic);
  CDetailsInfoHost host(root, 0, 0, 976, 450);
  host.ShowPanel(details_kind::kOfficer, &world_.Bushou(1));
  const ui_pixel_test::PixelFrame frame = Frame("officer_panel_basic", 0xFF000000u);
  CDetailsInfoBushou::SetRememberedPage(saved);
  ASSERT_EQ(frame.width, kPanelPixelWidth);
  const struct {
    const char* what;
    CPoint at;
    int32_t picture;
  } probes[] = {
      // The page frame lies at (200, 44) in the panel. At this place of the Basic page the
      // hidden Character and Traits pages have their text frames: they draw nothing.
      {"the page frame's centre", {200 + 640, 44 + 330}, 31381},
      {"the remark frame's centre", {200 + 300, 44 + 368}, 29069},
      // The tab row: Basic selected (its bar's middle), Character not.
      {"the selected tab", {30, 4}, 29315},
      {"the next tab", {100, 4}, 29306},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(p.at.x, p.at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
}

}  // namespace
