// A single-byte text (code page 1252) in a box, drawn with the application's bitmap font:
// alignment in the box, five font sizes, line gaps, inline style tags ("\c" and a digit),
// a drop shadow, outlines and a vertical colour gradient, kept inside its box by the
// scissor rectangle.
#pragma once

#include <string>

#include "game/ui/elements/draw_element.h"
#include "game/ui/elements/text_flags.h"

class ui_font;

// A font size in pixels, for the constructor that takes one.
struct font_size {
  float value = 18.f;
};

class text_element : public draw_element {
 public:
  // A box of width x height at (x, y); colourId is a palette id, scale two floats or null.
  text_element(const char* text, float x, float y, float boxWidth, float boxHeight, uint32_t flags,
               int32_t colourId, const float* scale = nullptr);
  text_element(const char* text, CPoint position, CPoint size, uint32_t flags, int32_t colourId,
               const float* scale = nullptr);
  // A one-line box of the font size (its nearest size flag added unless the flags give one).
  text_element(const char* text, float x, float y, float boxWidth, font_size size, uint32_t flags,
               int32_t colourId);

  void Draw() override;
  // With a clip the box becomes the clip; otherwise the element's own box (2 pixels larger
  // on every side with an effect). Marks the text's characters as used.
  void Layout(const CRect* clip) override;
  void SetWidth(int32_t width) override { boxWidth_ = float(width); }
  void SetHeight(int32_t height) override { boxHeight_ = float(height); }
  int32_t GetWidth() const override { return int32_t(boxWidth_); }
  int32_t GetHeight() const override { return int32_t(boxHeight_); }
  int32_t GetNaturalWidth() const override { return int32_t(boxWidth_); }
  int32_t GetNaturalHeight() const override { return int32_t(boxHeight_); }
  // The alpha of the main colour and of the three effect colours.
  void SetAlpha(uint8_t alpha) override;
  int32_t GetColourId() const { return colourId_; }

  void SetText(const char* text);
  const char* GetText() const { return text_.c_str(); }
  void CopyText(std::string& out) const { out = text_; }
  bool HasText() const { return hasText_; }
  void SetTextFlags(uint32_t flags);
  uint32_t GetTextFlags() const { return flags_text_; }
  // Palette ids of the main colour, effect colours 1 and 2 and the gradient colour; the
  // current alpha stays.
  void SetColours(int32_t mainId, int32_t effectId1, int32_t effectId2, int32_t gradientId);
  // The main colour alone from a palette id; the alpha stays.
  void SetMainColour(int32_t colourId);
  void SetBoxSize(float width, float height);
  void SetAlignLeft() { SetAlignment(text_flag::kAlignLeft); }
  void SetAlignCentre() { SetAlignment(text_flag::kAlignCentre); }
  void SetAlignRight() { SetAlignment(text_flag::kAlignRight); }

  const CRect& BoxRect() const { return box_; }
  uint32_t EffectColour1() const { return effect1_; }
  uint32_t EffectColour2() const { return effect2_; }
  uint32_t GradientColour() const { return gradient_; }

 private:
  // What a pass draws of each glyph: one effect layer, or the main layer.
  enum class Layer : uint8_t { Shadow, Outline1, Outline2, Main };
  // The state the style tags change while a pass walks the text.
  struct TagState {
    uint32_t flags;
    int32_t colourId;
    uint32_t colour, effect1, effect2, gradient;
  };
  void SetAlignment(uint32_t bits);
  void TakeFont();
  TagState SaveTags() const;
  void RestoreTags(const TagState& state);
  // Walks the text once, drawing the layer of every glyph that has it.
  void DrawPass(Layer layer, int32_t page, const text_metrics& metrics, CPoint pen);
  void DrawGlyph(Layer layer, int32_t page, uint8_t byte, int32_t size, int32_t x, int32_t y);
  void ApplyTag(int digit);

  ui_font* font_ = nullptr;
  CRect box_;
  // The box on the screen while Draw runs: the clip of every glyph.
  CRect drawClip_;
  std::string text_;
  float boxWidth_;
  float boxHeight_;
  uint32_t flags_text_;
  bool hasText_ = false;
  int32_t colourId_;
  uint32_t effect1_;
  uint32_t effect2_;
  uint32_t gradient_;
  uint32_t savedEffects_ = 0;
};

// The text draw element under the name the map's trays use: (text, position, box width,
// box height, text flags, palette colour).
class CTextDrawElement : public text_element {
 public:
  CTextDrawElement(const char* text, CPoint position, int32_t width, int32_t height, uint32_t flags,
                   int32_t colourId)
      : text_element(text, position, CPoint(width, height), flags, colourId) {}
};
