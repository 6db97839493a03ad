// The stratagem pages on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720, every interface picture in a colour of its own: the collusion confirmation
// page without a target shows "Pacify" in its normal picture and the two kinds it cannot
// offer in their disabled pictures, each at its button's rectangle; the absorption page
// shows its band frames 31368 at their rectangles. The frames are written as PNGs.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "game/screens/command/panels/stratagem/naitsuu_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/torikomi_cmd_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_page_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kStratagemPixelClear = 0xFF000000u;
constexpr std::int32_t kBandFrameCentre = 31368 + 4;

class StratagemPagePixels : public diplomacy_pixel_test::DiplomacyPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const std::uint32_t row :
         {fixtures::kWizardButtonArchive, fixtures::kPageBackgroundArchive,
          fixtures::kInterfacePartsArchive})
      packs[row] = fixtures::BuildPalettedUiRowPack(row);
    return packs;
  }
  // The page shown at once and drawn for a few frames.
  template <class Page>
  void Show(Page* page) {
    page->Initialize();
    page->SetHidden(false);
    for (std::int32_t i = 0; i < 3; ++i) GameViewTest::Frame(200);
  }
};

TEST_F(StratagemPagePixels, TheCollusionKindButtonsShowTheirNormalAndDisabledPictures) {
  CMainHudScreen* screen = MakeHudScreen();
  auto* panel = new CStrategyNaitsuuCmdCtrl(screen);
  panel->Initialize();
  auto* page = new CNaitsuuConfirmWidget(screen, panel);
  Show(page);
  ASSERT_TRUE(page->KindButton(naitsuu::kPacify)->IsEnabled());
  ASSERT_FALSE(page->KindButton(naitsuu::kBetray)->IsEnabled()) << "nobody to turn";
  ASSERT_FALSE(page->KindButton(naitsuu::kExtract)->IsEnabled());

  const CPoint origin = page->GetAbsolutePosition();
  const ui_pixel_test::PixelFrame frame = Frame("naitsuu_confirm_kinds", kStratagemPixelClear);
  for (std::int32_t kind = naitsuu::kPacify; kind <= naitsuu::kExtract; ++kind) {
    const naitsuu_panel::KindButtonRow& row =
        naitsuu_panel::kKindButtons[static_cast<std::size_t>(kind)];
    const bool enabled = kind == naitsuu::kPacify;
    const std::int32_t picture = row.firstImage + (enabled ? 0 : 1);
    // The picture's own texels at the button's corner (the fixture's pictures are 4 x 4).
    const auto pixel = frame.At(origin.x + row.rect.x + 1, origin.y + row.rect.y + 1);
    EXPECT_TRUE(Near(pixel, Channels(fixtures::PalettedPictureColour(picture)), 8))
        << row.label << (enabled ? " normal" : " disabled");
    if (!enabled)
      EXPECT_FALSE(Near(pixel, Channels(fixtures::PalettedPictureColour(row.firstImage)), 8))
          << row.label << " not its normal picture";
  }
}

TEST_F(StratagemPagePixels, TheAbsorptionPageShowsItsBandFrames) {
  CMainHudScreen* screen = MakeHudScreen();
  auto* panel = new CStrategyTorikomiCmdCtrl(screen);
  panel->Initialize();
  auto* page = new CTorikomiConfirmWidget(screen, panel);
  Show(page);
  const CPoint origin = page->GetAbsolutePosition();
  const ui_pixel_test::PixelFrame frame = Frame("torikomi_confirm_bands", kStratagemPixelClear);
  const auto centre = Channels(fixtures::PalettedPictureColour(kBandFrameCentre));
  for (std::int32_t band = 0; band < 5; ++band) {
    // Right of the arrows and values, inside the frame (188, 80 + 64 band), 412 x 52.
    const std::int32_t y = 80 + 64 * band;
    EXPECT_TRUE(Near(frame.At(origin.x + 188 + 400, origin.y + y + 40), centre, 8)) << band;
  }
  EXPECT_FALSE(Near(frame.At(origin.x + 188 - 6, origin.y + 80 + 40), centre, 8))
      << "nothing of the frame left of it";
}

}  // namespace
