// A picture blended with a mask picture through a pixel program with a float4 parameter
// (the UI's mask program: the picture shows where the mask is at most the level); the
// gauges fill by raising the level.
#pragma once

#include <cstdint>

#include "engine/gfx/streams.h"
#include "game/ui/elements/image_element.h"
#include "platform/gfx9/constant_table.h"

class masked_image_element : public image_element {
 public:
  // shader may be null: then the picture draws without its mask.
  masked_image_element(int32_t id, int32_t maskId, obgl::CDX9HLPixelShader* shader,
                       gfx9::D3DXHANDLE constant);
  void Draw() override;
  void Layout(const CRect* clip) override;
  using image_element::MoveBy;
  void MoveBy(const float* delta) override;
  void SetX(float x) override;
  void SetY(float y) override;
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  // The level 0..255 handed to the program as level / 255.
  void SetParameter(uint8_t level) { parameter_ = level; }
  uint8_t GetParameter() const { return parameter_; }
  const image_element& Mask() const { return mask_; }

 private:
  obgl::CDX9HLPixelShader* shader_;
  gfx9::D3DXHANDLE constant_;
  uint8_t parameter_ = 0;
  float block_[4] = {0, 0, 0, 0};
  image_element mask_;
};

// A gauge of a base picture revealed by a mask picture through the UI's mask program.
class mask_gauge_element : public masked_image_element {
 public:
  mask_gauge_element(int32_t baseId, int32_t maskId);
  void SetLevel(uint8_t level) { SetParameter(level); }
};
