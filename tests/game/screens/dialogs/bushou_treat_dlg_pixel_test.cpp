// What the treatment dialog draws on the software renderer: its frame's corner and centre in
// their pictures' colours inside the centred box, the profile's panel, and the captured lord's
// two choice buttons at their places below the frame.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/bushou_treat_dlg.h"
#include "game/world/officers/bushou.h"
#include "platform/os/clock.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kTreatPixelWidth = 820;
constexpr int32_t kTreatPixelHeight = 600;
// The archive rows of the dialog's frame and lines (29854..30917) and of the profile panel
// and the choice buttons (30923..31402).
constexpr uint32_t kTreatFrameArchive = 649;
constexpr uint32_t kTreatPartsArchive = 638;

class BushouTreatDlgPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kTreatPixelWidth,
                                        kTreatPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kTreatFrameArchive, fixtures::BuildPalettedUiRowPack(kTreatFrameArchive)},
            {kTreatPartsArchive, fixtures::BuildPalettedUiRowPack(kTreatPartsArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }

  fixtures::TestWorld world_;
};

TEST_F(BushouTreatDlgPixelTest, TheFrameAndTheCapturedLordsChoicesDrawInTheirPlaces) {
  MakeRoot(kTreatPixelWidth, kTreatPixelHeight);
  CBushouTreatDlg dialog(&world_.Bushou(100));
  dialog.SetMode(treat_mode::kCaptured);
  ui_pixel_test::PixelFrame frame;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step == 4) {
      frame = Frame("treatment_dialog_captured", 0xFF000000u);
      dialog.modal_window::EndModal();
    }
  };
  dialog.DoModal();
  host_.onStep = nullptr;
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  ASSERT_EQ(frame.width, kTreatPixelWidth);
  const CPoint box((kTreatPixelWidth - 804) / 2, (kTreatPixelHeight - 582) / 2);
  const struct {
    const char* what;
    CPoint at;  // in the box
    int32_t picture;
  } probes[] = {
      {"the frame's top-left corner", {1, 1}, 30168},
      {"the frame's centre", {400, 60}, 30172},
      {"the profile panel's centre", {720, 140}, 31381},
      {"choice 1 (accept), at (296, 534)", {298, 536}, 31171},
      {"choice 0, at (404, 534)", {406, 536}, 31131},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(box.x + p.at.x, box.y + p.at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
  // Outside the box the screen stays clear.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(box.x - 4, box.y + 200), Rgb{0, 0, 0}, 2));
}

}  // namespace
