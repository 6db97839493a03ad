// The header every effect draw command starts with, as particle records and element
// templates hold it in place: the command type, flags, blend index, material kind, texture,
// material alpha and the colour in the vertex colour format (blue, green, red, alpha). The
// command-specific parts that follow belong to the draw command builder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace obgl {

struct S_EFFECT_DRAW_CMD {
  uint16_t type = 0;
  uint8_t flags = 0;
  uint8_t reserved3 = 0;
  uint32_t reserved4 = 0;
  uint16_t blendIndex = 0;
  uint16_t materialKind = 0;
  uint16_t textureId = 0;
  uint8_t materialAlpha = 0;
  uint8_t extra = 0;
  // Blue in bits 0-7, green 8-15, red 16-23, alpha 24-31.
  uint32_t colour = 0;
};
static_assert(sizeof(S_EFFECT_DRAW_CMD) == 20);
static_assert(offsetof(S_EFFECT_DRAW_CMD, blendIndex) == 8);
static_assert(offsetof(S_EFFECT_DRAW_CMD, materialKind) == 10);
static_assert(offsetof(S_EFFECT_DRAW_CMD, textureId) == 12);
static_assert(offsetof(S_EFFECT_DRAW_CMD, materialAlpha) == 14);
static_assert(offsetof(S_EFFECT_DRAW_CMD, colour) == 16);

inline constexpr int kDrawCmdTextureId = 12;
inline constexpr int kDrawCmdColour = 16;
// Byte of each colour channel inside the colour word.
enum class EffectChannel : uint8_t { Blue = 0, Green = 1, Red = 2, Alpha = 3 };

// The render parameter record that element messages 12 and 13 exchange.
struct S_EFFECT_RENDER_PARAMS {
  int32_t value = 0;
  // The level of level kinds (0.0 .. 2.0), -1.0 for other kinds.
  float level = 0.0f;
  uint32_t blendIndex = 0;
  uint32_t textureId = 0;
};
static_assert(sizeof(S_EFFECT_RENDER_PARAMS) == 16);

// Messages 13 and 12: the command's material alpha as a value or level, its blend index and
// texture id.
void GetRenderParams(const S_EFFECT_DRAW_CMD& command, S_EFFECT_RENDER_PARAMS* out);
void SetRenderParams(S_EFFECT_DRAW_CMD* command, const S_EFFECT_RENDER_PARAMS& params);

}  // namespace obgl
