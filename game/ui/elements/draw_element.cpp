// The draw element base, sprite clipping and the default 2D state.
#include "game/ui/elements/draw_element.h"

#include "engine/gfx/texture.h"

draw_element::draw_element(float x, float y, uint32_t colour, const float* scale)
    : x_(x), y_(y), colour_(colour), scale_{scale ? scale[0] : 1.0f, scale ? scale[1] : 1.0f} {}

bool draw_element::HitTest(int32_t, int32_t) const { return false; }

void draw_element::Layout(const CRect*) {}

void draw_element::MoveBy(float dx, float dy) {
  const float delta[2] = {dx, dy};
  MoveBy(delta);
}

void draw_element::MoveBy(const float* delta) {
  x_ += delta[0];
  y_ += delta[1];
}

void draw_element::SetPosition(float x, float y) {
  const float xy[2] = {x, y};
  SetPosition(xy);
}

void draw_element::SetPosition(const float* xy) {
  SetX(xy[0]);
  SetY(xy[1]);
}

void draw_element::SetScale(float sx, float sy) {
  const float scale[2] = {sx, sy};
  SetScale(scale);
}

void draw_element::SetScale(const float* scale) {
  scale_[0] = scale[0];
  scale_[1] = scale[1];
}

bool draw_element::ClipSprite(sprite_clip* r) const {
  if (r->textureSet == nullptr) return false;
  const obgl::S_DX9_GD_TEX_RECORD* texture = r->textureSet->Record(r->textureIndex);
  if (texture == nullptr || texture->width == 0 || texture->height == 0) return false;
  const float textureWidth = texture->width;
  const float textureHeight = texture->height;
  if (r->scale != nullptr) {
    r->width *= r->scale[0];
    r->height *= r->scale[1];
  }
  const CRect drawn(static_cast<int32_t>(r->x), static_cast<int32_t>(r->y),
                    static_cast<int32_t>(r->x + r->width), static_cast<int32_t>(r->y + r->height));
  CRect visible = drawn;
  float du = 0.0f;
  float dv = 0.0f;
  if (r->clip != nullptr) {
    // IntersectRect empties the rectangle when the two do not meet.
    ::IntersectRect(&visible, &drawn, r->clip);
    r->x = static_cast<float>(visible.left);
    r->y = static_cast<float>(visible.top);
    r->width = static_cast<float>(visible.Width());
    r->height = static_cast<float>(visible.Height());
    du = static_cast<float>(visible.left - drawn.left);
    dv = static_cast<float>(visible.top - drawn.top);
  }
  // A negative size (a negative scale) would draw mirrored: it draws nothing instead.
  if (visible.Width() <= 0 || visible.Height() <= 0) return false;
  float w = r->width;
  float h = r->height;
  if (r->scale != nullptr && r->scale[0] != 0.0f && r->scale[1] != 0.0f) {
    du /= r->scale[0];
    w /= r->scale[0];
    dv /= r->scale[1];
    h /= r->scale[1];
  }
  r->leftU = (r->sourceX + du) / textureWidth;
  r->rightU = (r->sourceX + du + w) / textureWidth;
  r->topV = (r->sourceY + dv) / textureHeight;
  r->bottomV = (r->sourceY + dv + h) / textureHeight;
  return true;
}

void draw_element::SetAlpha(uint8_t alpha) {
  colour_ = (colour_ & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

void draw_element::SetMarkFlag(bool on) {
  if (on) {
    flags_ |= kMark;
  } else {
    flags_ &= ~kMark;
  }
}

void draw_element::SetHidden(bool hidden) {
  if (hidden) {
    flags_ |= kHidden;
  } else {
    flags_ &= ~kHidden;
  }
}

void draw_element::SetSize(int32_t width, int32_t height) {
  SetWidth(width);
  SetHeight(height);
}

uint32_t PingPong(uint32_t t, uint32_t period, uint32_t from, uint32_t to) {
  if (period == 0) return to;  // no wave: the modulo below would divide by zero
  const uint32_t half = period / 2;
  uint32_t e = (t + half) % period;
  if (e > half) e = period - e;
  return from + ((to - from) * e * 2) / period;
}

obgl::CDX9GraphicsDevice* GetUiDevice() { return obgl::CDX9GraphicsDevice::GetDevice(); }

void ResetUiRenderStates() {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) return;
  device->ResetRenderStates();
  device->SetScissorTestEnable(false);
}
