// The toolkit's draw elements: small retained objects that a widget owns and places, each
// turning its position, colour, alpha and scale into 2D quads on the engine's device. This
// file holds the abstract base, the sprite clipping every picture-based element shares, the
// pulse wave of blinking looks and the 2D render state that every element leaves behind.
#pragma once

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/types/geometry.h"

namespace obgl {
class CDX9TexContext;
}

// Four corners in the order top-left, top-right, bottom-left, bottom-right, as the device's
// quad calls take them.
struct vertex_quad {
  obgl::S_DX9_GD_POINT2 corners[4];
};

// In/out record of draw_element::ClipSprite.
struct sprite_clip {
  float x = 0.0f;        // in: screen x; out: x of the visible part
  float y = 0.0f;        // in/out, as x
  float width = 0.0f;    // in: unscaled width in texels; out: drawn width in pixels
  float height = 0.0f;   // in/out, as width
  float sourceX = 0.0f;  // left edge of the source rectangle in the texture, texels
  float sourceY = 0.0f;  // top edge of the source rectangle
  float leftU = 0.0f, topV = 0.0f, rightU = 0.0f, bottomV = 0.0f;  // out
  const float* scale = nullptr;                                    // two floats, or null
  const CRect* clip = nullptr;                                     // or null: no clipping
  const obgl::CDX9TexContext* textureSet = nullptr;
  int32_t textureIndex = 0;
};

// The default 2D state every element leaves behind: textured quads (texel x colour x 2), no
// pixel program, normal alpha blending, alpha test off at GREATER / 100, scissor off.
inline constexpr int32_t kUiDrawModeTextured = 4;
inline constexpr int32_t kUiDrawModeUntextured = 0;
inline constexpr int32_t kUiDrawModeShader = 5;
inline constexpr uint32_t kUiBlendNormal = 0x554400;
inline constexpr uint32_t kUiBlendAdditive = 0x114400;     // source alpha, one
inline constexpr uint32_t kUiBlendSubtractive = 0x114422;  // reverse subtract, source alpha, one
inline constexpr int32_t kUiAlphaFuncGreater = 4;
inline constexpr int32_t kUiDefaultAlphaRef = 100;
// The neutral tint: 0x80 per channel leaves the texel unchanged.
inline constexpr int32_t kUiNeutralPaletteId = 35;

class draw_element {
 public:
  static constexpr uint32_t kHidden = 0x100;
  static constexpr uint32_t kMark = 0x400;

  // scale points at two floats, or is null for 1.0 x 1.0.
  draw_element(float x, float y, uint32_t colour, const float* scale);
  virtual ~draw_element() = default;
  draw_element(const draw_element&) = delete;
  draw_element& operator=(const draw_element&) = delete;

  virtual int IsImage() const { return 0; }
  virtual int IsBar() const { return 0; }
  virtual int32_t GetImageId() const { return -1; }
  virtual void Draw() = 0;
  virtual bool HitTest(int32_t x, int32_t y) const;
  // Recomputes the screen quads from position, size and scale, clipped to the rectangle
  // (null: the whole screen). The base has no quads.
  virtual void Layout(const CRect* clip);
  virtual void MoveBy(float dx, float dy);
  virtual void MoveBy(const float* delta);
  virtual void SetPosition(float x, float y);
  virtual void SetPosition(const float* xy);
  // Replaces the whole colour word, alpha included.
  virtual void SetColour(uint32_t colour) { colour_ = colour; }
  virtual uint32_t GetColour() const { return colour_; }
  virtual void SetScale(float sx, float sy);
  virtual void SetScale(const float* scale);
  virtual float GetX() const { return x_; }
  virtual float GetY() const { return y_; }
  virtual void SetX(float x) { x_ = x; }
  virtual void SetY(float y) { y_ = y; }
  virtual void SetWidth(int32_t width) = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t GetNaturalWidth() const = 0;
  virtual int32_t GetNaturalHeight() const = 0;
  // Clips a textured sprite (see sprite_clip); false when there is nothing to draw. Uses
  // none of the element's own fields.
  virtual bool ClipSprite(sprite_clip* r) const;
  // Alpha is the colour word's top byte.
  virtual void SetAlpha(uint8_t alpha);
  virtual uint8_t GetAlpha() const { return static_cast<uint8_t>(colour_ >> 24); }
  // Composite elements delete their parts here.
  virtual void ReleaseParts() {}
  virtual void SetMarkFlag(bool on);

  void SetHidden(bool hidden);
  bool IsHidden() const { return (flags_ & kHidden) != 0; }
  bool IsMarked() const { return (flags_ & kMark) != 0; }
  void SetSize(int32_t width, int32_t height);
  CPoint GetSize() const { return {GetWidth(), GetHeight()}; }
  float GetScaleX() const { return scale_[0]; }
  float GetScaleY() const { return scale_[1]; }
  uint32_t GetFlags() const { return flags_; }

 protected:
  const float* Scale() const { return scale_; }

  float x_;
  float y_;
  uint32_t colour_;
  float scale_[2];
  uint32_t flags_ = 0;
};

// A triangle wave for pulsing values: `to` at t = 0, falling linearly to `from` at half the
// period and back to `to` at the period (unsigned 32-bit arithmetic, as the looks expect).
uint32_t PingPong(uint32_t t, uint32_t period, uint32_t from, uint32_t to);

// The device the elements draw on (the engine's one device), or null before it exists.
obgl::CDX9GraphicsDevice* GetUiDevice();

// Puts the device back into the default 2D state above (the application's entry).
void ResetUiRenderStates();
