// What the negotiation reply dialog draws on the software renderer at 1280 x 720: its frames
// in their pictures' colours inside the centred 768 x 564 box, and the screen around the box
// dimmed. The frame is written as a PNG.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/test_world.h"
#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/world/clans/gaikou_proposal.h"
#include "platform/os/clock.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kComPixelWidth = 1280;
constexpr int32_t kComPixelHeight = 720;
// The archive row of the frames (31368..31376) and the answer buttons.
constexpr uint32_t kComPartsArchive = 638;
// The map behind the dialog: a light grey the dim darkens.
constexpr uint32_t kComMapClear = 0xFFC0C0C0u;

class KoushouComDlgPixelTest : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                                 kComPixelWidth, kComPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kComPartsArchive, fixtures::BuildPalettedUiRowPack(kComPartsArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }

  fixtures::TestWorld world_;
};

TEST_F(KoushouComDlgPixelTest, TheFramesDrawInsideTheBoxOverTheDimmedMap) {
  MakeRoot(kComPixelWidth, kComPixelHeight);
  const std::vector<CSeiryoku*> clans =
      diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 1, 0));
  CGaikouProposal proposal;
  proposal.Clear();
  koushou_com_dlg dialog;
  dialog.Setup(clans[1], clans[0], 1, &proposal, false);
  ui_pixel_test::PixelFrame frame;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step == 6) {
      frame = Frame("koushou_com_dialog", kComMapClear);
      dialog.modal_window::EndModal();
    }
  };
  dialog.DoModal();
  host_.onStep = nullptr;
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  ASSERT_EQ(frame.width, kComPixelWidth);
  const CPoint box((kComPixelWidth - 768) / 2, (kComPixelHeight - 564) / 2);
  const struct {
    const char* what;
    CPoint at;  // in the box
    int32_t picture;
  } probes[] = {
      {"the left portrait frame's top-left corner", {29, 81}, 31368},
      {"the caption frame's centre", {250, 174}, 31372},
      {"the right portrait frame's centre", {700, 180}, 31372},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(box.x + p.at.x, box.y + p.at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }
  // Outside the box the map shows darker than it is.
  const Rgb clear = ui_pixel_test::Channels(kComMapClear);
  const Rgb outside = frame.At(box.x - 40, box.y + 200);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(int(outside[i]) + 20, int(clear[i])) << i;
}

}  // namespace
