// The system settings page drawn on OpenGL (Mesa's software renderer on EGL surfaceless): the
// selected choice of a group and the steps of a volume row show their selected pictures, the
// others their normal ones; a PNG for a person to look at.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/labelled_pictures.h"
#include "fixtures/ui/settings_ui_files.h"
#include "fixtures/ui/startup_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/save/system_config.h"
#include "game/screens/startup/config_system.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "platform/win/window.h"
#include "tests/game/screens/startup/play_config_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace cs = config_system_page;

constexpr int32_t kSettingsPixelWidth = 1280;
constexpr int32_t kSettingsPixelHeight = 720;

class SettingsPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kSettingsPixelWidth,
                                        kSettingsPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    fixtures::AddStartupResourceEntries(packs);
    // The option buttons' pictures, the header frames and the page frame.
    for (const uint32_t archive : {638u, 639u, 649u})
      packs[archive] = fixtures::BuildPalettedUiRowPack(archive);
    return packs;
  }
  static ui_pixel_test::Rgb Colour(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::StartupPictureColour(picture));
  }
};

TEST_F(SettingsPixels, TheSelectedChoiceAndVolumeStepsShowTheirSelectedPictures) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.ResetToDefaults();
  config.GetOptions().Set(cs::kWindowModeOption, 1);
  config.GetOptions().Set(13, 1);  // CG quality "Standard": the middle button
  config.GetOptions().Set(10, 30);
  config.GetOptions().Set(cs::kScreenSizeOption, 1280 | 720 << 16);
  MakeRoot(kSettingsPixelWidth, kSettingsPixelHeight);
  startup_test::RecordingConfigHost host;
  CSystemOptions working = config.GetOptions();
  CPlayConfigDlg dialog(&working, 1, &host);
  PushModalWindow(&dialog);
  dialog.Initialize();
  dialog.Control()->FinishTransition();
  const auto* page = static_cast<const config_system*>(dialog.Control()->Page());
  const ui_pixel_test::PixelFrame frame = Frame("settings_system_page", 0xFF000000u);
  struct Probe {
    int32_t button;
    int32_t picture;
  };
  const Probe probes[] = {
      {cs::kWindowButton, 31267},      // selected, first place
      {cs::kFullScreenButton, 31270},  // normal, the last pictures
      {5, 31249},                      // "Standard" selected, middle place
      {4, 31252},
      {cs::kVolumeRowFirst[0] + 3, 31678},  // the third step of 30
      {cs::kVolumeRowFirst[0] + 4, 31673},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.button);
    const image_button* button = page->Button(probe.button);
    ASSERT_TRUE(button->IsChecked() ==
                (probe.picture == 31267 || probe.picture == 31249 || probe.picture == 31678));
    // Inside the button, off its label.
    const CPoint at = button->GetAbsolutePosition() + CPoint(3, 3);
    const auto got = frame.At(at.x, at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, Colour(probe.picture), 2))
        << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
  }
  dialog.Finalize();
  PopModalWindow(&dialog);
  config.ResetToDefaults();
}

// The demo data's pictures of the volume rows (the quit item's row, 31622..31714).
class DemoSettingsPixels : public SettingsPixels {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs = SettingsPixels::Packs();
    packs[fixtures::kStartupQuitArchive] =
        fixtures::UiResourceEntries().at(fixtures::kStartupQuitArchive);
    return packs;
  }
};

// A click on the fifth step of the music row fills the row up to it: the five steps show the
// chosen look (the page's gold), the five after it and "Mute" the row's empty look. The steps took
// a colour of their own picture each (blue chosen, pink empty), which told no filled bar from an
// empty one.
TEST_F(DemoSettingsPixels, AClickedVolumeStepFillsTheRowUpToIt) {
  namespace win = plat::win;
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.ResetToDefaults();
  config.GetOptions().Set(cs::kScreenSizeOption, 1280 | 720 << 16);
  MakeRoot(kSettingsPixelWidth, kSettingsPixelHeight);
  startup_test::RecordingConfigHost host;
  CSystemOptions working = config.GetOptions();
  CPlayConfigDlg dialog(&working, 1, &host);
  PushModalWindow(&dialog);
  dialog.Initialize();
  dialog.Control()->FinishTransition();
  const auto* page = static_cast<const config_system*>(dialog.Control()->Page());
  const int32_t first = cs::kVolumeRowFirst[0];
  const image_button* fifth = page->Button(first + 5);
  const CPoint at = fifth->GetAbsolutePosition() + CPoint(fifth->width / 2, fifth->height / 2);
  PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
  Pump();
  UpdateWidgets(0);
  PostMouse(win::WM_LBUTTONDOWN, at.x, at.y, win::MK_LBUTTON);
  Pump();
  UpdateWidgets(0);
  PostMouse(win::WM_LBUTTONUP, at.x, at.y);
  Pump();
  UpdateWidgets(0);
  ASSERT_EQ(working.Get(10), 50) << "the click set the music volume";
  const ui_pixel_test::PixelFrame frame = Frame("settings_volume_row", 0xFF000000u);
  const auto fill = [](fixtures::PictureLook look) {
    return ui_pixel_test::Channels(
        fixtures::PictureLookFill(look, fixtures::kSettingsChoiceColour));
  };
  const ui_pixel_test::Rgb chosen = fill(fixtures::PictureLook::kChosen);
  const ui_pixel_test::Rgb empty = fill(fixtures::PictureLook::kNormal);
  ASSERT_FALSE(ui_pixel_test::Near(chosen, empty, 40));
  for (int32_t k = 0; k <= cs::kVolumeSteps; ++k) {
    SCOPED_TRACE(k);
    const image_button* button = page->Button(first + k);
    // The middle of the step, inside its edge.
    const CPoint p = button->GetAbsolutePosition() + CPoint(button->width / 2, 5);
    const ui_pixel_test::Rgb want = k >= 1 && k <= 5 ? chosen : empty;
    const ui_pixel_test::Rgb got = frame.At(p.x, p.y);
    // The step under the pointer may show the chosen look lit.
    EXPECT_TRUE(ui_pixel_test::Near(got, want, 12) ||
                (k == 5 && ui_pixel_test::Near(got, fill(fixtures::PictureLook::kChosenHover), 12)))
        << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
  }
  dialog.Finalize();
  PopModalWindow(&dialog);
  config.ResetToDefaults();
}

}  // namespace
