// The text element.
#include "game/ui/elements/text_element.h"

#include "engine/font/fontset.h"
#include "engine/gfx/texture.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/palette.h"

namespace {

// Draws a text glyph by glyph from the pages of the UI font, inside a box, with optional shadow,
// outlines and gradient. Layout fixes box_ and registers the characters; Draw cuts that box to the
// screen, finds the starting pen and runs DrawPass once per layer, which calls DrawGlyph for each
// character. Colour tags in the text change the element's own flags and colours while a pass runs,
// so Draw saves this state first and restores it after each pass. A move or a new box size needs a
// Layout before the next Draw, since box_ is not recomputed there.
constexpr int32_t kTextEffectPaletteId = 34;
// The styles "\c1" .. "\c9" apply.
constexpr int32_t kTagStyles[9] = {6, 2, 0, 0, 131, 132, 0, 0, 0};

struct TextOffset {
  int8_t dx, dy;
};
constexpr TextOffset kTextNeighbours[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                           {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
// The ring at distance 2 around a glyph.
constexpr TextOffset kTextRing[16] = {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, -1},
                                      {2, -1},  {-2, 0},  {2, 0},  {-2, 1}, {2, 1},  {-2, 2},
                                      {-1, 2},  {0, 2},   {1, 2},  {2, 2}};

// Shifting by 25 drops the lowest alpha bit, so 0xFF becomes 0x7F and 0x80 becomes 0x40; the
// colour bits stay.
uint32_t TextHalfAlpha(uint32_t colour) { return (colour & 0x00FFFFFFu) | ((colour >> 25) << 24); }

// Effects reach up to 2 pixels beyond a glyph, so the box grows by that much on every side: 100x20
// at (10, 10) becomes (8, 8)-(112, 32). Without this the scissor would cut the outline.
CRect TextOwnBox(float x, float y, int32_t width, int32_t height, uint32_t flags) {
  CRect box{int32_t(x), int32_t(y), int32_t(x) + width, int32_t(y) + height};
  if (flags & text_flag::kEffectMask) ::InflateRect(&box, 2, 2);
  return box;
}

// The length test comes before the two bytes after the backslash are read. A "\c" without a digit
// is no tag and is drawn as ordinary characters.
bool IsTextTag(const std::string& text, size_t i) {
  return text[i] == '\\' && i + 2 < text.size() && text[i + 1] == 'c' && text[i + 2] >= '0' &&
         text[i + 2] <= '9';
}

}  // namespace

text_element::text_element(const char* text, float x, float y, float boxWidth, float boxHeight,
                           uint32_t flags, int32_t colourId, const float* scale)
    : draw_element(x, y, GetPaletteColor(colourId), scale),
      text_(text ? text : ""),
      boxWidth_(boxWidth),
      boxHeight_(boxHeight),
      flags_text_(flags),
      colourId_(colourId),
      effect1_(GetPaletteColor(kTextEffectPaletteId)),
      effect2_(GetPaletteColor(kTextEffectPaletteId)),
      gradient_(GetPaletteColor(kTextEffectPaletteId)) {
  // GetWidth and GetHeight need the members set above, so the box is worked out in the body.
  box_ = TextOwnBox(x, y, GetWidth(), GetHeight(), flags_text_);
  TakeFont();
}

text_element::text_element(const char* text, CPoint position, CPoint size, uint32_t flags,
                           int32_t colourId, const float* scale)
    : text_element(text, float(position.x), float(position.y), float(size.x), float(size.y), flags,
                   colourId, scale) {}

text_element::text_element(const char* text, float x, float y, float boxWidth, font_size size,
                           uint32_t flags, int32_t colourId)
    : text_element(text, x, y, boxWidth, 0.f,
                   flags & text_flag::kSizeMask ? flags : flags | SizeFlagOfFontSize(size.value),
                   colourId) {
  // The delegated constructor got a box height of 0. The height now comes from the font size, and
  // box_ has to be worked out again with it. Size bits already in flags win over the size
  // argument.
  SetHeight(TextMetricsOf(flags_text_).size);
  box_ = TextOwnBox(x, y, GetWidth(), GetHeight(), flags_text_);
}

// hasText_ is a stored result that Draw relies on, so whatever changes text_ must call this. If
// there is no font yet, a later call can still pick it up.
void text_element::TakeFont() {
  font_ = GetUiFont();
  hasText_ = font_ != nullptr && !text_.empty();
}

void text_element::SetText(const char* text) {
  text_ = text ? text : "";
  TakeFont();
}

void text_element::SetTextFlags(uint32_t flags) {
  if (flags == flags_text_) return;
  flags_text_ = flags;
  TakeFont();
}

// The bits are not masked, so the caller must pass alignment bits only; others would be switched
// on as well.
void text_element::SetAlignment(uint32_t bits) {
  const uint32_t flags = (flags_text_ & ~text_flag::kAlignMask) | bits;
  if (flags == flags_text_) return;
  flags_text_ = flags;
  TakeFont();
}

void text_element::SetColours(int32_t mainId, int32_t effectId1, int32_t effectId2,
                              int32_t gradientId) {
  // Read before the palette colours overwrite colour_, then applied to all four colours, so a
  // faded text stays faded.
  const uint8_t alpha = GetAlpha();
  colourId_ = mainId;
  colour_ = GetPaletteColor(mainId);
  effect1_ = GetPaletteColor(effectId1);
  effect2_ = GetPaletteColor(effectId2);
  gradient_ = GetPaletteColor(gradientId);
  SetAlpha(alpha);
}

void text_element::SetMainColour(int32_t colourId) {
  colourId_ = colourId;
  // Takes the colour from the palette and the alpha from the present colour: 0xFF112233 over an
  // alpha of 0x80 gives 0x80112233.
  colour_ = (GetPaletteColor(colourId) & 0x00FFFFFFu) | (colour_ & 0xFF000000u);
}

void text_element::SetBoxSize(float width, float height) {
  boxWidth_ = width;
  boxHeight_ = height;
}

// The effect and gradient colours fade together with the main one. The :: is needed because the
// member of the same name would be found first.
void text_element::SetAlpha(uint8_t alpha) {
  draw_element::SetAlpha(alpha);
  effect1_ = ::SetAlpha(effect1_, alpha);
  effect2_ = ::SetAlpha(effect2_, alpha);
  gradient_ = ::SetAlpha(gradient_, alpha);
}

void text_element::Layout(const CRect* clip) {
  // A given clip replaces the element's own box; the two are not intersected.
  box_ = clip ? *clip : TextOwnBox(GetX(), GetY(), GetWidth(), GetHeight(), flags_text_);
  const ScreenSizeRecord screen = GetScreenSize();
  if (box_.left >= screen.width || box_.right < 0 || box_.top >= screen.height || box_.bottom < 0)
    return;
  if (font_)
    font_->RegisterLayoutChars(text_.c_str(), ui_font::PageOfSize(TextMetricsOf(flags_text_).size));
}

text_element::TagState text_element::SaveTags() const {
  return TagState{flags_text_, colourId_, colour_, effect1_, effect2_, gradient_};
}

void text_element::RestoreTags(const TagState& state) {
  flags_text_ = state.flags;
  colourId_ = state.colourId;
  colour_ = state.colour;
  effect1_ = state.effect1;
  effect2_ = state.effect2;
  gradient_ = state.gradient;
  // Effects remembered from a tag in one pass must not leak into the next.
  savedEffects_ = 0;
}

// Digit 0 goes back to style 0 and the colour of colourId_, keeps the current alpha and switches
// the remembered effects on again. Digits 1 to 9 remember the effects in force and apply a style
// from the table: "\c5" reads entry 4, style 131.
void text_element::ApplyTag(int digit) {
  const uint32_t effects = flags_text_ & text_flag::kEffectMask;
  if (digit == 0) {
    ApplyTextStyle(this, 0, false);
    colour_ = (GetPaletteColor(colourId_) & 0x00FFFFFFu) | (colour_ & 0xFF000000u);
    flags_text_ |= savedEffects_;
    return;
  }
  savedEffects_ = effects;
  ApplyTextStyle(this, kTagStyles[digit - 1], effects != 0);
}

void text_element::Draw() {
  if (IsHidden()) return;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr || font_ == nullptr || !hasText_) return;
  const ScreenSizeRecord screen = GetScreenSize();
  const CRect screenRect(0, 0, screen.width, screen.height);
  CRect clipped;
  if (!::IntersectRect(&clipped, &box_, &screenRect)) return;
  // The early exits all come before or at BeginText, so a text that has begun also reaches EndText
  // below.
  if (!font_->BeginText()) return;
  drawClip_ = clipped;
  const text_metrics metrics = TextMetricsOf(flags_text_);
  const int32_t page = ui_font::PageOfSize(metrics.size);

  const obgl::S_DX9_GD_RECT saved = device->GetScissorRect();
  device->SetScissorTestEnable(true);
  device->SetScissorRect(clipped.left, clipped.top, clipped.Width(), clipped.Height());
  obgl::CDX9Texture* texture = font_->PageTexture(page);
  device->SetTexture(0, texture ? &texture->Record() : nullptr);
  font_->RegisterUsedChars(text_.c_str(), page);

  // The pen starts where the measured text sits in the box (relative to the position).
  const TextSize extent = font_->Measure(text_.c_str(), flags_text_);
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  // With a width of 100, a text 60 wide starts at 40 when right-aligned and at 20 when centred.
  // One 120 wide starts at -20 when right-aligned, so its left end is cut, but at 0 when centred.
  // Without kTop the text is also centred vertically.
  CPoint pen(0, 0);
  if (flags_text_ & text_flag::kAlignRight)
    pen.x = width - extent.cx;
  else if (flags_text_ & 0x8)
    pen.x = std::max(0, (width - extent.cx) / 2);
  if (!(flags_text_ & text_flag::kTop)) pen.y = std::max(0, (height - extent.cy) / 2);

  // Every effect layer of every glyph lies under every main layer: one pass per layer, each
  // from the state the text starts in, so that tags act alike in every pass and draw. A text
  // with tags may switch effects on anywhere, so it walks every effect pass.
  bool tags = false;
  for (size_t i = 0; i < text_.size() && !tags; ++i) tags = IsTextTag(text_, i);
  const TagState start = SaveTags();
  constexpr struct {
    Layer layer;
    uint32_t bits;
  } kPasses[] = {{Layer::Shadow, text_flag::kShadow},
                 {Layer::Outline1, text_flag::kOutline1},
                 {Layer::Outline2, text_flag::kOutline2 | text_flag::kOutline2Alt},
                 {Layer::Main, 0}};
  for (const auto& pass : kPasses) {
    if (pass.layer != Layer::Main && !tags && !(start.flags & pass.bits)) continue;
    DrawPass(pass.layer, page, metrics, pen);
    // Also runs after the main pass, so drawing leaves the element's flags and colours as they
    // were.
    RestoreTags(start);
  }
  font_->EndText();
  device->SetScissorRect(saved.x, saved.y, saved.width, saved.height);
  device->SetScissorTestEnable(false);
}

void text_element::DrawPass(Layer layer, int32_t page, const text_metrics& metrics, CPoint pen) {
  const int32_t ex = int32_t(GetX());
  const int32_t ey = int32_t(GetY());
  CPoint at = pen;
  for (size_t i = 0; i < text_.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text_[i]);
    if (IsTextTag(text_, i)) {
      ApplyTag(text_[i + 2] - '0');
      // Together with the loop's own step this passes the three bytes of the tag.
      i += 2;
      continue;
    }
    // "\r\n" breaks once, "\n\r" twice.
    if (byte == '\n' || (byte == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n'))) {
      // Each line starts at the same pen.x, so alignment applies to the text as one block, not
      // line by line.
      at = CPoint(pen.x, at.y + metrics.lineHeight);
      continue;
    }
    // This also passes over the '\r' of "\r\n", leaving the break to the '\n'.
    if (byte < 0x20) continue;
    DrawGlyph(layer, page, byte, metrics.size, ex + at.x, ey + at.y);
    // The pen moves on even if this layer drew nothing for the glyph, which keeps the layers in
    // register.
    at.x += font_->Advance(byte, metrics.size);
  }
}

void text_element::DrawGlyph(Layer layer, int32_t page, uint8_t byte, int32_t size, int32_t x,
                             int32_t y) {
  const uint32_t flags = flags_text_;
  // Indexed by Layer, so the order must follow that enum. The flags are read for each glyph
  // because a tag may have changed them in mid-text.
  const bool drawn[] = {(flags & text_flag::kShadow) != 0, (flags & text_flag::kOutline1) != 0,
                        (flags & (text_flag::kOutline2 | text_flag::kOutline2Alt)) != 0, true};
  if (!drawn[size_t(layer)]) return;
  const obgl::S_FONTSET_CACHE_ENTRY* glyph = font_->FindGlyph(page, byte);
  if (glyph == nullptr) return;
  auto quad = [&](TextOffset offset, uint32_t colour) {
    const int32_t left = x + offset.dx;
    const int32_t top = y + offset.dy;
    font_->DrawGlyphQuad(page, drawClip_, CRect(left, top, left + size, top + size), *glyph, colour,
                         colour, false);
  };
  switch (layer) {
    case Layer::Shadow:
      quad({0, 1}, effect1_);
      break;
    case Layer::Outline2:
      // The ring at distance 2 takes effect2_, then the case below adds the 8 neighbours in
      // effect1_, 24 quads in all. Half alpha is used because the copies overlap.
      for (TextOffset o : kTextRing) quad(o, TextHalfAlpha(effect2_));
      [[fallthrough]];
    case Layer::Outline1:
      for (TextOffset o : kTextNeighbours) quad(o, TextHalfAlpha(effect1_));
      break;
    case Layer::Main:
      if (flags & text_flag::kGradient)
        font_->DrawGlyphQuad(page, drawClip_, CRect(x, y, x + size, y + size), *glyph, colour_,
                             gradient_, true);
      else
        quad({0, 0}, colour_);
      break;
  }
}
