// What the clan details panel's Policy page draws on the software renderer: the hovered
// policy's innovation range over the scale, in the pieces of whether the clan may adopt it,
// and the whole scale above and below the range.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/clan_details_world.h"
#include "game/screens/details/details_info_daimyou.h"
#include "game/screens/details/details_info_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "tests/game/ui/ui_pixel_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kClanPanelPixelWidth = 720;
constexpr int32_t kClanPanelPixelHeight = 300;
// The scale's pictures (29619..29627) lie in the interface parts' row, the tribe types' icons
// (29024..29035) in the crests' row.
constexpr uint32_t kClanPanelCrestsArchive = 2421;
// The Policy page stands at (200, 32) in the panel; the scale at (52, 40) in the page, 12 wide
// and 202 high.
constexpr int32_t kClanScaleX = 200 + 52 + 2;
constexpr int32_t kClanScaleTop = 32 + 40;

class ClanPanelPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kClanPanelPixelWidth,
                                        kClanPanelPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)},
            {kClanPanelCrestsArchive, fixtures::BuildPalettedUiRowPack(kClanPanelCrestsArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }

  fixtures::TestWorld world_;
};

TEST_F(ClanPanelPixelTest, TheHoveredPolicysRangeDrawsOverTheScale) {
  data_list_test::BuildDataListWorld(world_);
  fixtures::FillClanDetailsPolicies(world_);
  CSeiryoku& clan = world_.Seiryoku(fixtures::kPlayableClanHostile);
  clan.SetInnovation(100);
  clan.GetGundan(0)->SetGold(100000);
  widget* root = MakeRoot(kClanPanelPixelWidth, kClanPanelPixelHeight);
  const std::int32_t saved = CDetailsInfoDaimyou::GetRememberedPage();
  CDetailsInfoDaimyou::SetRememberedPage(CDetailsInfoDaimyou::kPolicy);
  CDetailsInfoHost host(root, 0, 0, 976, 450);
  host.ShowPanel(details_kind::kClan, &clan);
  UpdateWidgets(0);
  auto* panel = dynamic_cast<CDetailsInfoDaimyou*>(host.GetPanel());
  ASSERT_NE(panel, nullptr);

  // Slot 1 shows policy 22 (300..700), out of the clan's reach at 100: the other range piece
  // from y = 242 - 141 down 80 pixels; the whole scale above and below it.
  panel->OnPolicyEnter(1);
  const ui_pixel_test::PixelFrame narrow = Frame("clan_panel_policy_range", 0xFF000000u);
  // Slot 0 shows the whole range, which the clan may adopt.
  panel->OnPolicyEnter(0);
  const ui_pixel_test::PixelFrame wide = Frame("clan_panel_policy_wide", 0xFF000000u);
  CDetailsInfoDaimyou::SetRememberedPage(saved);
  const struct {
    const char* what;
    const ui_pixel_test::PixelFrame* frame;
    int32_t y;
    int32_t picture;
  } probes[] = {
      {"the scale above the range", &narrow, kClanScaleTop + 20, 29620},
      // The range from page y 101 (frame y 133) down 80 pixels; the level marker of innovation
      // 100 from frame y 242.
      {"the range's middle", &narrow, kClanScaleTop + 101, 29623},
      {"the scale below the range", &narrow, kClanScaleTop + 160, 29620},
      {"the adoptable whole range", &wide, kClanScaleTop + 101, 29626},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = p.frame->At(kClanScaleX, p.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
}

// The Tribe page at (200, 64): types 6..11 in the right column, their icons at x 480 and
// y 68 + 30 k of the page; type 7 shows picture 29035 and type 11 picture 29031.
TEST_F(ClanPanelPixelTest, TheTribeTypesShowTheirOwnIcons) {
  data_list_test::BuildDataListWorld(world_);
  widget* root = MakeRoot(kClanPanelPixelWidth, kClanPanelPixelHeight);
  const std::int32_t saved = CDetailsInfoDaimyou::GetRememberedPage();
  CDetailsInfoDaimyou::SetRememberedPage(CDetailsInfoDaimyou::kTribe);
  CDetailsInfoHost host(root, 0, 0, 976, 450);
  host.ShowPanel(details_kind::kClan, &world_.Seiryoku(fixtures::kPlayableClanHostile));
  const ui_pixel_test::PixelFrame frame = Frame("clan_panel_tribe_icons", 0xFF000000u);
  CDetailsInfoDaimyou::SetRememberedPage(saved);
  const struct {
    std::int32_t type;
    int32_t picture;
  } icons[] = {{6, 29030}, {7, 29035}, {11, 29031}};
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.type);
    const Rgb got = frame.At(200 + 480 + 6, 64 + 68 + 30 * (icon.type - 6) + 6);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(icon.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
}

}  // namespace
