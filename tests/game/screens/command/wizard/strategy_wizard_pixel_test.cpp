// The open test wizard on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720, from the flat-colour pictures of fixtures/ui/wizard_ui_files.h: the six bar
// buttons' state pictures at x 318 + 108 i on y 582 (the Next button disabled), the progress
// bar's frame across its 788 x 104 rectangle under the top bar, and the short page's
// background at the page's centred place. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/labelled_pictures.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace sw = strategy_wizard;
using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kWizardPixelClear = 0xFF000000u;

class WizardPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    // The demo entries hold the wizard's colours already; naming one row asks for the
    // catalogue.
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive, entries.at(fixtures::kWizardButtonArchive)}};
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
};

TEST_F(WizardPixels, TheBarsButtonsTheProgressBarsFrameAndThePageShowTheirColours) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  auto* wizard = new wizard_test::TestWizard(screen, 4);
  wizard->Initialize();
  wizard->SetDisabled(false);
  wizard_test::SettleWizard(*wizard, [this](std::int32_t ms) { GameViewTest::Frame(ms); });
  ASSERT_TRUE(wizard->IsStepOpen());
  wizard->SetBarButtons(0x3F);
  wizard->SetBarButtonEnabled(sw::kNext, false);
  const ui_pixel_test::PixelFrame frame = Frame("wizard_bar_and_progress_bar", kWizardPixelClear);
  // Each in its picture's colour, the disabled one in the disabled look of its own (the
  // pictures carry their words in their middles).
  const std::uint32_t buttons[] = {
      fixtures::kWizardGoColour,
      fixtures::PictureLookFill(fixtures::PictureLook::kDisabled, fixtures::kWizardDisabledColour),
      fixtures::kWizardBackColour,
      fixtures::kWizardContinueColour,
      fixtures::kWizardReturnColour,
      fixtures::kWizardFinishColour};
  for (std::int32_t i = 0; i < 6; ++i)
    EXPECT_TRUE(Near(frame.At(318 + 108 * i + 4, 582 + 4), Channels(buttons[i]), 8)) << i;
  EXPECT_TRUE(Near(frame.At(317, 586), Channels(kWizardPixelClear), 8)) << "left of the bar";
  // The frame's edges and corners inside 788 x 104 at (246, 46) (its top-left piece, 30168,
  // the mini map's frame shares and colours).
  for (const CPoint p :
       {CPoint(270, 47), CPoint(1032, 47), CPoint(247, 148), CPoint(1032, 148), CPoint(640, 147)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(fixtures::kWizardBarFrameColour), 8))
        << p.x << "," << p.y;
  EXPECT_FALSE(Near(frame.At(245, 100), Channels(fixtures::kWizardBarFrameColour), 8));
  EXPECT_FALSE(Near(frame.At(1035, 100), Channels(fixtures::kWizardBarFrameColour), 8));
  // The 788 x 410 page's background from its top-left corner, (246, 155), to its far one: the
  // page hides the map and its name plates behind it (a small background showed them through
  // every page but its corner).
  for (const CPoint p : {CPoint(250, 159), CPoint(246 + 700, 155 + 200), CPoint(640, 360),
                         CPoint(246 + 784, 155 + 406)})
    EXPECT_TRUE(Near(frame.At(p.x, p.y), Channels(fixtures::kWizardPageColour), 8))
        << p.x << "," << p.y;
}

}  // namespace
