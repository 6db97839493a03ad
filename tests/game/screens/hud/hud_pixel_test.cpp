// The HUD on the OpenGL backend (Mesa's software renderer on EGL surfaceless), from UI packs
// of one flat colour per picture: at zoom level 4 the scale label's bar at (23, H - 68) and
// the glyphs of its "30km" beside it, none of it while a game dialog locks the map; a force
// gauge's bar of half its side's peak, half as wide, probed at both of its ends. Each frame is
// written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/screens/hud/battle_widgets.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace bl = battle_widget_layout;
namespace hl = hud_layout;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;
using ui_pixel_test::Rgb;

constexpr int32_t kHudPixelWidth = 360;
constexpr int32_t kHudPixelHeight = 720;
constexpr uint32_t kHudPixelClear = 0xFF000000u;
// The scale bar's row (31715..31724); the battle widgets' row is the fixtures' own, with the
// gauges' colours.
constexpr uint32_t kScaleBarRow = 686;
constexpr uint32_t kScaleBarFirst = 31715;
constexpr uint32_t kScaleBarColour = 0xFF20C040u;
using fixtures::kGaugeBarColour;
using fixtures::kGaugeFrameColour;

class HudPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, kHudPixelWidth,
                                                    kHudPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, uint32_t> scale;
    for (const int32_t id : hl::kScaleBarImages)
      scale[uint32_t(id) - kScaleBarFirst] = kScaleBarColour;
    return {{kScaleBarRow, fixtures::BuildFlatColourUiPack(31724 - kScaleBarFirst + 1, 16, 16, 5,
                                                           scale, 0x00000000u)},
            {fixtures::kBattleWidgetArchive, fixtures::BuildBattleWidgetRowPack()}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    font_ = std::make_unique<uitest::InstalledUiFont>(device_);
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
  }
  void TearDown() override {
    CGameViewScreen::SetDialogHudHide(1);
    while (GetMapInputLockCount() > 0) UnlockMapInput();
    // The HUD's pictures go while the catalogue still holds their textures.
    GetMainHud().Teardown();
    ShutdownWidgets();
    font_.reset();
    UiPixelTest::TearDown();
  }
  // Whether some pixel of the box differs from the clear colour.
  static bool InkIn(const ui_pixel_test::PixelFrame& frame, CRect box) {
    for (int32_t py = box.top; py < box.bottom; ++py)
      for (int32_t px = box.left; px < box.right; ++px)
        if (!Near(frame.At(px, py), Channels(kHudPixelClear), 24)) return true;
    return false;
  }

  CMainHudScreen* screen_ = nullptr;
  std::unique_ptr<uitest::InstalledUiFont> font_;
};

TEST_F(HudPixels, AtZoom4TheScaleLabelShowsItsBarAndTextAndAGameDialogsLockHidesIt) {
  CMapCameraController& camera = screen_->OwnCamera();
  camera.SetDistance(camera.GetZoomLevelDistance(4));
  ASSERT_EQ(camera.GetZoomLevel(), 4);
  GetMainHud().UpdateScaleLabel();
  ASSERT_STREQ(GetMainHud().ScaleLabel()->GetText(), "30km");
  const int32_t top = kHudPixelHeight - hl::kScaleLabelBottom;
  const CRect text(hl::kScaleLabelX + hl::kScaleTextX, top + hl::kScaleTextY,
                   hl::kScaleLabelX + hl::kScaleTextX + hl::kScaleTextWidth,
                   top + hl::kScaleTextY + hl::kScaleTextHeight);
  const ui_pixel_test::PixelFrame shown = Frame("hud_scale_label_zoom4", kHudPixelClear);
  for (const CPoint p : {CPoint(23, top), CPoint(70, top + 11), CPoint(122, top + 21)})
    EXPECT_TRUE(Near(shown.At(p.x, p.y), Channels(kScaleBarColour), 8)) << p.x << "," << p.y;
  EXPECT_TRUE(Near(shown.At(22, top + 11), Channels(kHudPixelClear), 8)) << "left of the bar";
  EXPECT_TRUE(InkIn(shown, text)) << "no glyph of the label's text";
  // A game dialog locks the map with the HUD-hide flag: the map's pixels there.
  CGameViewScreen::SetDialogHudHide(1);
  LockMapInput();
  const ui_pixel_test::PixelFrame locked = Frame("hud_scale_label_under_dialog", kHudPixelClear);
  EXPECT_TRUE(Near(locked.At(23, top), Channels(kHudPixelClear), 8));
  EXPECT_TRUE(Near(locked.At(70, top + 11), Channels(kHudPixelClear), 8));
  EXPECT_FALSE(InkIn(locked, text));
}

TEST_F(HudPixels, AGaugeOfHalfItsSidesPeakShowsABarHalfAsWide) {
  std::array<CKaisenButaiManager::SideRecord, 2> saved = GetUnitManager().sideRecord;
  GetUnitManager().sideRecord[0].troopsNow = 400;
  GetUnitManager().sideRecord[0].troopsPeak = 800;
  CMainHud& hud = GetMainHud();
  hud.CreateBattleWidgets();
  hud.SetBattleWidgetsShown(true, main_hud::kForceGaugesBit);
  hud.UpdateForceGauges();
  ASSERT_EQ(hud.ForceGauge(0)->BarWidth(), bl::kGaugeBarWidth / 2);
  const ui_pixel_test::PixelFrame frame = Frame("hud_force_gauge_half", kHudPixelClear);
  const int32_t barLeft = 20 + bl::kGaugeBarX;
  const int32_t barY = 20 + bl::kGaugeBarY + bl::kGaugeBarHeight / 2;
  // The bar from its left end to half its full width, the gauge's backdrop past it.
  EXPECT_TRUE(Near(frame.At(barLeft + 1, barY), Channels(kGaugeBarColour), 8));
  EXPECT_TRUE(Near(frame.At(barLeft + 68, barY), Channels(kGaugeBarColour), 8));
  EXPECT_TRUE(Near(frame.At(barLeft + 72, barY), Channels(kGaugeFrameColour), 8));
  EXPECT_TRUE(Near(frame.At(barLeft + 138, barY), Channels(kGaugeFrameColour), 8));
  EXPECT_TRUE(Near(frame.At(22, 22), Channels(kGaugeFrameColour), 8)) << "the backdrop";
  GetUnitManager().sideRecord = saved;
}

}  // namespace
