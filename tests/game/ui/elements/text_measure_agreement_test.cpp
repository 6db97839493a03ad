// The game's text measuring (MeasureTextBlock, MeasureWord), the framework's MeasureText and
// the text element's pen agree over fonts built from the game's glyph widths.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "fixtures/gfx/fontset_builder.h"
#include "game/resource/glyph_widths.h"
#include "game/resource/text_measure.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/game/ui/element_recorder.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

struct MeasuredSize {
  std::int32_t size;
  std::uint32_t flags;
};
constexpr MeasuredSize kMeasuredSizes[] = {
    {13, text_flag::kSize13},        {18, 0},       {28, text_flag::kSize28},
    {22, text_flag::kSize28 | 0x20}, {15, 0x40000}, {16, text_flag::kSize16}};

// A sample of the game's text outside the special glyphs 177..196 (drawn elsewhere).
const char* const kAgreementSample = "Oda Nobunaga\nKy\xAAto, 1582: \xA1sh\xA9ga (\xD6y\xD7)!";

// The game font's three pages as font sets.
class GameFontSets {
 public:
  GameFontSets() {
    const std::int32_t sizes[3] = {13, 18, 28};
    for (size_t p = 0; p < 3; ++p) {
      fixtures::FontsetContent content;
      content.fonts = {fixtures::GameFontPage(sizes[p])};
      content.palettes = {fixtures::RampPalette(0)};
      files_[p] = fixtures::BuildFontset(content);
      obgl::CByteArrayInputStream stream;
      if (stream.Open(files_[p].data(), 0, static_cast<uint32_t>(files_[p].size())))
        sets_[p] = obgl::CFontset::Create(stream, nullptr);
    }
  }
  ~GameFontSets() {
    for (obgl::CFontset* set : sets_)
      if (set) set->Release();
  }
  GameFontSets(const GameFontSets&) = delete;
  GameFontSets& operator=(const GameFontSets&) = delete;

  bool Loaded() const { return sets_[0] && sets_[1] && sets_[2]; }
  TextFontSets Sets() const { return TextFontSets{sets_[0], sets_[1], sets_[2]}; }

 private:
  std::array<std::vector<uint8_t>, 3> files_;
  std::array<obgl::CFontset*, 3> sets_{};
};

// The recording device and its engine, with the fixture font installed.
class UiFontAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(font_.Get(), nullptr); }

  uitest::ElementRecorder recorder_;
  uitest::InstalledUiFont font_{recorder_.Device()};
};

TEST_F(UiFontAgreementTest, TheGameFontsAdvancesAreTheGlyphWidths) {
  // The recorder's engine gives the font sets their memory.
  const GameFontSets fonts;
  ASSERT_TRUE(fonts.Loaded());
  const TextFontSets sets = fonts.Sets();
  for (const MeasuredSize m : kMeasuredSizes) {
    for (int b = 1; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      EXPECT_EQ(CharAdvance(sets.set13, sets.set18, sets.set28, byte, m.size),
                GetGlyphWidth(byte, m.size))
          << b << " at " << m.size;
    }
    TextSize extent;
    MeasureTextWith(sets, kAgreementSample, &extent, m.flags);
    EXPECT_EQ(extent.cx, MeasureTextBlock(kAgreementSample, m.size)) << m.size;
  }
}

TEST_F(UiFontAgreementTest, MeasureTextAndTheTextElementMeasureAsTheGameDoes) {
  for (const MeasuredSize m : kMeasuredSizes) {
    SCOPED_TRACE(m.size);
    EXPECT_EQ(font_.Get()->Measure(kAgreementSample, m.flags).cx,
              MeasureTextBlock(kAgreementSample, m.size));
    // The element's pen: every glyph starts where the game measures the text before it.
    const std::string line = "Ky\xAAto\xA1sh\xA9ga1582!\xD6";
    text_element element(line.c_str(), 0, 0, 400, 40, m.flags | text_flag::kTop, 35);
    element.Layout(nullptr);
    recorder_.Begin();
    element.Draw();
    const std::vector<uitest::RecordedQuad> quads = recorder_.End();
    ASSERT_EQ(quads.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i) {
      EXPECT_EQ(quads[i].Left() - quads[0].Left(),
                float(MeasureWord(line.substr(0, i).c_str(), nullptr, true, m.size)))
          << i;
    }
  }
}

}  // namespace
