// What the text entry draws: on the recording device the order and places of its quads (the
// box's fill, the text's glyphs, the caret), and on the software renderer the pixels of the
// caret beside the last glyph with nothing changed outside the box.
#include "game/ui/text_entry/text_edit_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/resource/glyph_widths.h"
#include "game/resource/text_measure.h"
#include "game/ui/elements/draw_element.h"
#include "lib/owinsys/app/pixel_format.h"
#include "tests/game/ui/element_recorder.h"
#include "tests/game/ui/text_entry/text_entry_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using namespace text_entry_test;

// An entry colour 0xAARRGGBB toned as the device takes it.
uint32_t Toned(uint32_t argb) {
  return PackArgbToned(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
}

bool IsTextured(const uitest::RecordedQuad& q) { return q.c[0].u != q.c[1].u; }

using TextEditWindowDrawTest = TextEntryTest;

TEST_F(TextEditWindowDrawTest, TheBoxIsFilledBeforeTheTextAndTheCaretFollowsIt) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  uitest::InstalledUiFont font(device);
  ASSERT_NE(font.Get(), nullptr);
  device->D3DDevice()->Log().SetEnabled(true);
  CRect savedClip;
  SetClipRect(CRect(0, 0, 1280, 720), &savedClip);
  text_edit_window entry(100, 100, 200, 24, 8, 1, "AB", text_input_mode::kKana);
  std::vector<uitest::RecordedQuad> quads;
  Run(entry, {Key(win::VK_END)}, [&](int32_t step) {
    if (step != 3) return;
    const size_t mark = device->D3DDevice()->Log().Mark();
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    ResetUiRenderStates();
    entry.Draw();
    quads = uitest::ReadQuadsSince(device, mark);
    device->End2D();
    device->EndFrame();
  });
  SetClipRect(savedClip, nullptr);
  const auto fill = std::find_if(quads.begin(), quads.end(), [](const uitest::RecordedQuad& q) {
    return q.Left() == 100 && q.Top() == 100 && q.Width() == 200 && q.Height() == 24;
  });
  ASSERT_NE(fill, quads.end());
  EXPECT_EQ(fill->c[0].colour, Toned(0xFF57482E));
  const int32_t caretX = GetGlyphWidth('A', 18) + GetGlyphWidth('B', 18);
  const auto caret = std::find_if(quads.begin(), quads.end(), [&](const uitest::RecordedQuad& q) {
    return !IsTextured(q) && q.Width() == 2 && q.Height() == 18;
  });
  ASSERT_NE(caret, quads.end());
  EXPECT_EQ(caret->Left(), float(100 + caretX));
  EXPECT_EQ(caret->Top(), 103.f);
  EXPECT_EQ(caret->c[0].colour, Toned(0xFFFFFFFF));
  // Every glyph of the text lies between the fill and the caret.
  const auto firstGlyph = std::find_if(quads.begin(), quads.end(), IsTextured);
  ASSERT_NE(firstGlyph, quads.end());
  EXPECT_LT(fill - quads.begin(), firstGlyph - quads.begin());
  for (auto q = quads.begin(); q != quads.end(); ++q)
    if (IsTextured(*q)) EXPECT_LT(q - quads.begin(), caret - quads.begin());
}

constexpr int32_t kEntryPixelWidth = 320;
constexpr int32_t kEntryPixelHeight = 160;

class TextEditWindowPixelTest
    : public ui_pixel_test::UiPixelTest<TextEntryTest, kEntryPixelWidth, kEntryPixelHeight> {};

TEST_F(TextEditWindowPixelTest, TheCaretStandsRightOfTheLastGlyphAndNothingOutsideTheBoxChanges) {
  using ui_pixel_test::Rgb;
  uitest::InstalledUiFont font(device_);
  ASSERT_NE(font.Get(), nullptr);
  constexpr uint32_t kClear = 0xFF000000;
  const CRect box(40, 60, 240, 84);
  text_edit_window entry(box.left, box.top, box.Width(), box.Height(), 8, 1, "HAZU",
                         text_input_mode::kKana);
  ui_pixel_test::PixelFrame frame;
  Run(entry, {Key(win::VK_END)}, [&](int32_t step) {
    if (step == 3) frame = Frame("text_entry", kClear);
  });
  ASSERT_EQ(frame.width, kEntryPixelWidth);
  const Rgb clear = ui_pixel_test::Channels(kClear);
  const Rgb white{255, 255, 255};
  const int32_t textRight = box.left + MeasureTextWidth("HAZU", nullptr, true, 18);
  // The caret's column is white over the text line's middle rows.
  for (int32_t y = box.top + 6; y < box.top + 18; ++y)
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(textRight, y), white, 8)) << y;
  // Right of the caret the box keeps its fill: the caret is the rightmost ink of the text.
  const Rgb fill = frame.At(box.right - 4, box.top + 12);
  for (int32_t x = textRight + 2; x < box.right - 4; ++x)
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(x, box.top + 12), fill, 2)) << x;
  EXPECT_FALSE(ui_pixel_test::Near(fill, clear, 8));
  // The fill is the entry's brown: more red than green, more green than blue.
  EXPECT_GT(fill[0], fill[1]);
  EXPECT_GT(fill[1], fill[2]);
  // Outside the box the frame is the clear colour everywhere.
  int32_t changed = 0;
  for (int32_t y = 0; y < frame.height; ++y)
    for (int32_t x = 0; x < frame.width; ++x)
      if (!box.PtInRect(CPoint(x, y)) && !ui_pixel_test::Near(frame.At(x, y), clear, 2)) ++changed;
  EXPECT_EQ(changed, 0);
}

}  // namespace
