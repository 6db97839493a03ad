// The application's font as the program makes it (one glyph cache of 320 glyphs over 2800 x 88
// textures for the three pages) on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless): frames with more distinct glyphs than the cache holds, each glyph of the last
// frame probed for its shape where its text drew it; the frame is written as a PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "fixtures/gfx/glyph_shape_probe.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/resources/ui_font.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace {

constexpr int32_t kGlyphFrameWidth = 1024;
constexpr int32_t kGlyphFrameHeight = 720;
constexpr int32_t kGlyphsPerLine = 20;

// The text flag of each page's size.
uint32_t SizeFlagOf(int32_t size) {
  if (size == 28) return text_flag::kSize28;
  return size == 13 ? text_flag::kSize13 : 0u;
}

// One glyph as its line draws it: the byte, its size and its cell's top left.
struct PlacedGlyph {
  uint8_t byte;
  int32_t size;
  int32_t left, top;
};

class UiFontFramePixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kGlyphFrameWidth, kGlyphFrameHeight));
    file_ = fixtures::BuildUiFontSet();
    ASSERT_FALSE(file_.empty());
  }
  void TearDown() override {
    SetUiFont(nullptr);
    texts_.clear();
    font_.reset();
    GlDeviceTest::TearDown();
  }
  // A new font, installed as the application's.
  void MakeFont() {
    SetUiFont(nullptr);
    texts_.clear();
    font_.reset();
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(file_.data(), 0, uint32_t(file_.size())));
    obgl::CFontset* set = obgl::CFontset::Create(stream, nullptr);
    ASSERT_NE(set, nullptr);
    font_ = ui_font::CreateShared(device_, set, 320, 2800, 88, 320);
    set->Release();
    ASSERT_NE(font_, nullptr);
    SetUiFont(font_.get());
  }

  // Every byte the font has a glyph for (but the space) at each size, two spaces after each,
  // kGlyphsPerLine to a line, one text element a line; the sizes' lines one under the other.
  std::vector<PlacedGlyph> LayOut(const std::vector<int32_t>& sizes) {
    texts_.clear();
    std::vector<PlacedGlyph> placed;
    int32_t y = 4;
    for (const int32_t size : sizes) {
      std::string line;
      int32_t pen = 0;
      const auto endLine = [&] {
        auto text =
            std::make_unique<text_element>(line.c_str(), 4.f, float(y), kGlyphFrameWidth, size + 2,
                                           SizeFlagOf(size) | text_flag::kTop, 35);
        text->SetColour(0xFFFFFFFFu);
        texts_.push_back(std::move(text));
        line.clear();
        pen = 0;
        y += size + 4;
      };
      for (int b = 0x21; b < 256; ++b) {
        const auto byte = uint8_t(b);
        if (!fixtures::UiFontHasGlyph(byte)) continue;
        placed.push_back({byte, size, 4 + pen, y});
        line += char(byte);
        line += "  ";
        pen += font_->Advance(byte, size) + 2 * font_->Advance(' ', size);
        if (line.size() == 3 * kGlyphsPerLine) endLine();
      }
      if (!line.empty()) endLine();
    }
    return placed;
  }

  // One frame as the program runs it: the glyph pass over the texts' layout, then their draw.
  fixtures::FrameImage Frame(const std::string& name) {
    font_->BeginGlyphPass();
    for (const auto& text : texts_) text->Layout(nullptr);
    font_->RenderGlyphs();
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, 0xFF000000u, 1.f, 0));
    EXPECT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
    for (const auto& text : texts_) text->Draw();
    device_->End2D();
    const std::vector<uint8_t> bgra = ReadFrame(name);
    device_->EndFrame();
    fixtures::FrameImage image{kGlyphFrameWidth, kGlyphFrameHeight, bgra};
    fixtures::BgraToRgba(image.rgba, false);
    return image;
  }

  std::vector<uint8_t> file_;
  std::unique_ptr<ui_font> font_;
  std::vector<std::unique_ptr<text_element>> texts_;
};

struct GlyphFrameCase {
  const char* name;
  // The sizes of each frame's texts; the last frame is probed.
  std::vector<std::vector<int32_t>> frames;
  // Whether the cache had to grow (the last frame alone holds more glyphs than it).
  bool grows;
};

TEST_F(UiFontFramePixels, EveryGlyphOfAFrameIsDrawnThoughTheFramesHoldMoreThanTheCache) {
  const GlyphFrameCase cases[] = {
      // 183 glyphs at 28 px, then 183 at 13 px: both frames' glyphs overfill the cache, the last
      // frame's alone do not.
      {"ui_font_frame_after_another", {{28}, {13}}, false},
      // 549 glyphs in one frame, in all three sizes.
      {"ui_font_frame_three_sizes", {{28, 18, 13}}, true},
  };
  for (const GlyphFrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFont();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<PlacedGlyph> placed;
    fixtures::FrameImage image;
    for (const std::vector<int32_t>& sizes : c.frames) {
      placed = LayOut(sizes);
      image = Frame(c.name);
    }
    ASSERT_GT(placed.size(), size_t(font_->GlyphCapacity() / 3));
    EXPECT_EQ(font_->CacheGrowths() > 0, c.grows);
    int32_t missing = 0, probed = 0;
    for (const PlacedGlyph& g : placed) {
      const fixtures::GlyphShapeProbe probe =
          fixtures::ProbeGlyphShape(image, g.byte, g.size, g.left, g.top, 0x80, 1);
      if (probe.inkPixels == 0) continue;
      ++probed;
      if (probe.inkBright * 10 < probe.inkPixels * 9) {
        ++missing;
        ADD_FAILURE() << "glyph 0x" << std::hex << int(g.byte) << std::dec << " at " << g.size
                      << " px is not drawn at " << g.left << ", " << g.top << ": "
                      << probe.inkBright << " of " << probe.inkPixels << " ink pixels lit";
        if (missing > 8) break;
      }
    }
    EXPECT_GT(probed, int32_t(placed.size()) * 9 / 10);
  }
}

}  // namespace
