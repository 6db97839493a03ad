// What the confirmation window draws on the software renderer at 1280 x 720: the 788 x 430
// panel's picture inside its centred rectangle (and not outside it), the message frame with
// the speaker's face and a count row's frame in the panel, and Confirm and Back below it.
#include <gtest/gtest.h>

#include <cstdio>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/confirm_dlg_base.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/officers/bushou.h"
#include "platform/os/clock.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kConfirmPixelWidth = 1280;
constexpr int32_t kConfirmPixelHeight = 720;
// The archive rows of the panel's picture (29645..29799) and of the frames and buttons
// (30923..31402).
constexpr uint32_t kConfirmPanelArchive = 640;
constexpr uint32_t kConfirmPartsArchive = 638;
// The row of the smallest faces (21271..28317): face k is picture 21271 + k.
constexpr uint32_t kConfirmFaceArchive = 673;
constexpr int32_t kConfirmFace = 5;
constexpr int32_t kConfirmFacePicture = 21271 + kConfirmFace;

class ConfirmDlgPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kConfirmPixelWidth,
                                        kConfirmPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kConfirmPanelArchive, fixtures::BuildPalettedUiRowPack(kConfirmPanelArchive)},
            {kConfirmPartsArchive, fixtures::BuildPalettedUiRowPack(kConfirmPartsArchive)},
            {kConfirmFaceArchive, fixtures::BuildPalettedUiRowPack(kConfirmFaceArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }
};

TEST_F(ConfirmDlgPixelTest, ThePanelFillsItsCentredRectangleWithTheButtonsBelow) {
  MakeRoot(kConfirmPixelWidth, kConfirmPixelHeight);
  DispositionConfirmation counts;
  counts.employed = 2;
  counts.released = 1;
  counts.last = {3, 5};
  // The speaking officer's face beside the message.
  fixtures::TestWorld world;
  CBushou& speaker = world.Bushou(10);
  std::snprintf(speaker.familyName, sizeof speaker.familyName, "Oda");
  speaker.kaoId = kConfirmFace;
  CDispositionTreasureConfirmDlg dialog({-1, &speaker, "Employ them?", -1}, counts);
  ui_pixel_test::PixelFrame frame;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step == 4) {
      frame = Frame("confirmation_window", 0xFF000000u);
      dialog.modal_window::EndModal();
    }
  };
  dialog.DoModal();
  host_.onStep = nullptr;
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  ASSERT_EQ(frame.width, kConfirmPixelWidth);
  // The panel: x = (1280 - 788) / 2, y = (720 - 430) / 2 - 10.
  const CPoint panel(246, 135);
  const int32_t buttonTop = BottomBarTop();
  const struct {
    const char* what;
    CPoint at;  // on the screen
    int32_t picture;
  } probes[] = {
      {"the panel's top-left corner", {panel.x + 1, panel.y + 1}, 29694},
      {"the panel's bottom-right corner", {panel.x + 786, panel.y + 428}, 29694},
      {"the panel's middle, right of the rows", {panel.x + 700, panel.y + 215}, 29694},
      {"the message frame", {panel.x + 200, panel.y + 34}, 31372},
      {"the speaker's face", {panel.x + 16 + 24, panel.y + 10 + 24}, kConfirmFacePicture},
      {"the first row's frame", {panel.x + 560, panel.y + 130}, 31372},
      {"Confirm", {panel.x + 286 + 52, buttonTop + 24}, 31035},
      {"Back", {panel.x + 394 + 52, buttonTop + 24}, 31023},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(p.at.x, p.at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
  // Outside the panel the screen stays clear.
  for (const CPoint at : {CPoint(panel.x - 3, panel.y + 200), CPoint(panel.x + 791, panel.y + 200),
                          CPoint(panel.x + 400, panel.y - 3)}) {
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x, at.y), Rgb{0, 0, 0}, 2)) << at.x << "," << at.y;
  }
}

}  // namespace
