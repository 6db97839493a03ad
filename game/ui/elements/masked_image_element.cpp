// Pictures blended with a mask picture.
#include "game/ui/elements/masked_image_element.h"

#include "engine/gfx/texture.h"
#include "game/ui/resources/ui_shaders.h"

// Keeps a picture and its mask at the same place and size and blends them in one quad. Moves,
// sizes and Layout go to the base and to mask_ alike, while Draw takes its vertices from the base
// alone, with the picture on texture stage 0 and the mask on stage 1. A new level is only stored;
// it reaches the pixel program at the next Draw.
masked_image_element::masked_image_element(int32_t id, int32_t maskId,
                                           obgl::CDX9HLPixelShader* shader,
                                           gfx9::D3DXHANDLE constant)
    : image_element(id), shader_(shader), constant_(constant), mask_(maskId) {}

void masked_image_element::Layout(const CRect* clip) {
  image_element::Layout(clip);
  mask_.Layout(clip);
}

void masked_image_element::MoveBy(const float* delta) {
  image_element::MoveBy(delta);
  mask_.MoveBy(delta);
}

void masked_image_element::SetX(float x) {
  image_element::SetX(x);
  mask_.SetX(x);
}

void masked_image_element::SetY(float y) {
  image_element::SetY(y);
  mask_.SetY(y);
}

void masked_image_element::SetWidth(int32_t width) {
  image_element::SetWidth(width);
  mask_.SetWidth(width);
}

void masked_image_element::SetHeight(int32_t height) {
  image_element::SetHeight(height);
  mask_.SetHeight(height);
}

void masked_image_element::Draw() {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr || !IsDrawable() || textureSet_ == nullptr) return;
  if (shader_ != nullptr) {
    device->Set2DPixelMode(kUiDrawModeShader, shader_);
    // Only the first of the four floats carries the level; the others stay 0. Level 51 gives 51 /
    // 255 = 0.2.
    block_[0] = float(parameter_) / 255.0f;
    device->SetShaderConstantFloats(constant_, block_, 4);
  }
  // The mask is data, not a colour: it is sampled without the sRGB conversion.
  obgl::S_DX9_GD_TEX_RECORD* mask = mask_.GetTextureSet() != nullptr
                                        ? mask_.GetTextureSet()->Record(mask_.GetTextureIndex())
                                        : nullptr;
  if (mask != nullptr) {
    mask->sampler.srgb = 0;
    device->SetTexture(1, mask);
  }
  device->SetTextureFromContext(0, textureSet_, textureIndex_);
  device->DrawQuad2D(screen_.corners, texture_.corners, colour_, 0.0f);
  // The pixel mode is shared device state, so it goes back to plain textured drawing.
  device->Set2DPixelMode(kUiDrawModeTextured, nullptr);
  if (mask != nullptr) {
    device->SetTexture(1, nullptr);
    // The flag sits in the texture's record, not in this element, so it must not stay changed
    // after the draw.
    mask->sampler.srgb = 1;
  }
}

mask_gauge_element::mask_gauge_element(int32_t baseId, int32_t maskId)
    : masked_image_element(baseId, maskId, GetUiShaders().mask.shader,
                           GetUiShaders().mask.constant) {}
