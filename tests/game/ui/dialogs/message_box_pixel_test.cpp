// A dimmed question box on the OpenGL backend (Mesa's software renderer on EGL surfaceless)
// at 1280 x 720 over a white screen: the frame's and the choice buttons' fixture colours
// where the box lies, the black dim at alpha 216 everywhere else (blended in linear light, as
// the stage writes sRGB). The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "platform/os/clock.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kBoxPixelWidth = 1280;
constexpr int32_t kBoxPixelHeight = 720;
// The frame pictures (30168..30176, row 649) in green, the choice buttons (31027..31030,
// row 638) in blue.
constexpr uint32_t kBoxFrameArchive = 649;
constexpr uint32_t kBoxFrameCount = 30917 - 29854 + 1;
constexpr uint32_t kBoxFrameArgb = 0xFF00C000u;
constexpr uint32_t kBoxButtonArchive = 638;
constexpr uint32_t kBoxButtonCount = 31402 - 30923 + 1;
constexpr uint32_t kBoxButtonArgb = 0xFF0000C0u;

using BoxRgb = ui_pixel_test::Rgb;

class MessageBoxPixels : public ui_pixel_test::UiPixelTest<dialog_test::DialogFrameTest,
                                                           kBoxPixelWidth, kBoxPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {
        {kBoxFrameArchive, fixtures::BuildSolidUiPack(kBoxFrameCount, 16, 16, 6, kBoxFrameArgb)},
        {kBoxButtonArchive,
         fixtures::BuildSolidUiPack(kBoxButtonCount, 16, 16, 6, kBoxButtonArgb)}};
  }
};

bool BoxPixelNear(const BoxRgb& got, const BoxRgb& want) {
  return ui_pixel_test::Near(got, want, 2);
}

TEST_F(MessageBoxPixels, ADimmedQuestionBoxDarkensEverythingAroundIt) {
  MakeRoot(kBoxPixelWidth, kBoxPixelHeight);
  // An empty text: no glyphs over the frame.
  question_box box("", nullptr, true, false, false, false);
  PushModalWindow(&box);
  box.Initialize();
  // Past the 75 ms open fade.
  ui_pixel_test::PixelFrame pixels;
  for (int i = 0; i < 4; ++i) {
    plat::os::AdvanceTestClockMs(50);
    pixels = Frame("question_box_dimmed", 0xFFFFFFFFu);
  }
  box.Finalize();
  PopModalWindow(&box);
  const auto at = [&](int32_t px, int32_t py) { return pixels.At(px, py); };
  const BoxRgb frame{0x00, 0xC0, 0x00};
  const BoxRgb button{0x00, 0x00, 0xC0};
  // White under black at 216 / 255; the stage blends in linear light and writes sRGB.
  const auto dimmed = uint8_t(ui_pixel_test::SrgbEncoded(1.0 - 216.0 / 255.0));
  const BoxRgb outside{dimmed, dimmed, dimmed};
  const CRect boxRect(402, 291, 878, 429);
  const CRect buttonRect(533, 378, 637, 426);
  int32_t wrong = 0;
  for (int32_t py = 0; py < kBoxPixelHeight; py += 3)
    for (int32_t px = 0; px < kBoxPixelWidth; px += 3) {
      const CPoint p(px, py);
      // The pixels on the edges of the box and the button may be filtered.
      const bool inBox = boxRect.PtInRect(p);
      const CRect innerBox(boxRect.left + 1, boxRect.top + 1, boxRect.right - 1,
                           boxRect.bottom - 1);
      if (inBox && !innerBox.PtInRect(p)) continue;
      BoxRgb want = inBox ? frame : outside;
      if (inBox && buttonRect.PtInRect(p)) {
        const CRect innerButton(buttonRect.left + 1, buttonRect.top + 1, buttonRect.right - 1,
                                buttonRect.bottom - 1);
        if (!innerButton.PtInRect(p)) continue;
        // The button's caption may be drawn over its middle.
        if (px > 560 && px < 610 && py > 390 && py < 414) continue;
        want = button;
      }
      if (inBox && py >= 378 && py < 426 && px >= 641 && px < 745) continue;  // the No button
      if (!BoxPixelNear(at(px, py), want) && ++wrong <= 10)
        ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << int(at(px, py)[0]) << ","
                      << int(at(px, py)[1]) << "," << int(at(px, py)[2]);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(BoxPixelNear(at(533, 378), button));
  EXPECT_TRUE(BoxPixelNear(at(532, 377), frame));
}

}  // namespace
