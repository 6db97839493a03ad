// The system settings page drawn on OpenGL (Mesa's software renderer on EGL surfaceless): the
// selected choice of a group and the steps of a volume row show their selected pictures, the
// others their normal ones; a PNG for a person to look at.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/startup_ui_files.h"
#include "game/save/system_config.h"
#include "game/screens/startup/config_system.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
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

}  // namespace
