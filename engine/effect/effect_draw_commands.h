// The command-specific layouts that follow the S_EFFECT_DRAW_CMD header. Particle records
// hold their command from their byte 32 on, so these layouts are those of the effect files'
// particle templates; words that name other objects hold runtime handles or table indices,
// never pointers (see effect_runtime_handles.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/effect_draw_cmd.h"
#include "engine/effect/effect_runtime_handles.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

enum class EffectCommandType : uint16_t {
  Sprite = 0,
  RotatedSprite = 1,
  OrientedQuad = 2,
  TriangleRun = 3,
  LineRun = 4,
  Custom = 5,
  SpriteInstance = 6,
  Nothing = 7,
  Transformed = 8,
};
inline constexpr uint32_t kEffectCommandTypeCount = 9;

// Header flag bits.
inline constexpr uint8_t kCmdFlagAxisBillboard = 0x01;
inline constexpr uint8_t kCmdFlagAngleFade = 0x02;
inline constexpr uint8_t kCmdFlagColourWeights = 0x04;
inline constexpr uint8_t kCmdFlagInverted = 0x08;
inline constexpr uint8_t kCmdFlagBlackUnderlay = 0x10;
inline constexpr uint8_t kCmdFlagMaterialBit = 0x20;
inline constexpr uint8_t kCmdFlagScreenAligned = 0x40;

// The blend index of the opaque batches, stored from the back of the batch array.
inline constexpr uint16_t kOpaqueBlendIndex = 6;

// Texture rectangle u0, v0, u1, v1.
struct S_EFFECT_UV_RECT {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
static_assert(sizeof(S_EFFECT_UV_RECT) == 16);

// Commands 0 and 1: camera-facing sprite (command 1 turned by `angle`).
struct S_EFFECT_SPRITE_CMD {
  S_EFFECT_DRAW_CMD header;
  float width = 0;          // 20
  float height = 0;         // 24
  float angle = 0;          // 28 (command 1); the fill's 32-bit value of some kinds
  S_EFFECT_UV_RECT uv;      // 32
  Vector4 centre{};         // 48
  float reserved64 = 0;     // 64
  float framePosition = 0;  // 68
};
static_assert(offsetof(S_EFFECT_SPRITE_CMD, width) == 20);
static_assert(offsetof(S_EFFECT_SPRITE_CMD, uv) == 32);
static_assert(offsetof(S_EFFECT_SPRITE_CMD, centre) == 48);
static_assert(offsetof(S_EFFECT_SPRITE_CMD, framePosition) == 68);
static_assert(sizeof(S_EFFECT_SPRITE_CMD) == 72);

// Command 2: a quad in its matrix's X-Y plane around the translation.
struct S_EFFECT_QUAD_CMD {
  S_EFFECT_DRAW_CMD header;
  float width = 0;                      // 20
  float height = 0;                     // 24
  float value28 = 0;                    // 28: the fill's 32-bit value of some kinds
  S_EFFECT_UV_RECT uv;                  // 32
  Matrix44 world = IdentityMatrix44();  // 48
  float reserved112 = 0;
  float framePosition = 0;  // 116
};
static_assert(offsetof(S_EFFECT_QUAD_CMD, world) == 48);
static_assert(offsetof(S_EFFECT_QUAD_CMD, framePosition) == 116);
static_assert(sizeof(S_EFFECT_QUAD_CMD) == 120);

// Source vertex of commands 3 and 4.
struct S_EFFECT_RUN_VERTEX {
  float x = 0, y = 0, z = 0;
  uint32_t colour = 0;
  float u = 0, v = 0;
  uint32_t reserved[2] = {};
};
static_assert(sizeof(S_EFFECT_RUN_VERTEX) == 32);

// Commands 3 (triangle list) and 4 (line list): `count` vertices follow the command. The
// matrix overlays the header's colour word.
struct S_EFFECT_RUN_CMD {
  uint16_t type = 3;
  uint8_t flags = 0;
  uint8_t reserved3 = 0;
  uint32_t reserved4 = 0;
  uint16_t blendIndex = 0;
  uint16_t materialKind = 0;
  uint16_t textureId = 0;
  uint8_t materialAlpha = 0;
  uint8_t extra = 0;
  Matrix44 matrix = IdentityMatrix44();  // 16
  uint32_t count = 0;                    // 80
  uint32_t reserved84[3] = {};
  S_EFFECT_RUN_VERTEX* Vertices() { return reinterpret_cast<S_EFFECT_RUN_VERTEX*>(this + 1); }
  const S_EFFECT_RUN_VERTEX* Vertices() const {
    return reinterpret_cast<const S_EFFECT_RUN_VERTEX*>(this + 1);
  }
};
static_assert(offsetof(S_EFFECT_RUN_CMD, matrix) == 16);
static_assert(offsetof(S_EFFECT_RUN_CMD, count) == 80);
static_assert(sizeof(S_EFFECT_RUN_CMD) == 96);

// Command 5: a custom draw. `builder` is the number of a vertex builder of the program's own
// table (the element type it draws: 4, 5, 6 or 9), `datum` the element record it reads (a
// runtime handle of kind Element).
struct S_EFFECT_CUSTOM_CMD {
  uint16_t type = 5;
  uint8_t flags = 0;
  uint8_t reserved3 = 0;
  uint32_t reserved4 = 0;
  uint16_t blendIndex = 0;
  uint16_t materialKind = 0;
  uint16_t textureId = 0;
  uint8_t materialAlpha = 0;
  uint8_t extra = 0;
  uint32_t builder = 0;  // 16
  uint32_t reserved20 = 0;
  EffectHandle datum = kNoEffectHandle;  // 24
  uint32_t reserved28 = 0;
};
static_assert(offsetof(S_EFFECT_CUSTOM_CMD, builder) == 16);
static_assert(offsetof(S_EFFECT_CUSTOM_CMD, datum) == 24);
static_assert(sizeof(S_EFFECT_CUSTOM_CMD) == 32);

// Command 6: a mesh or sprite instance. `primitive` is an index into the mesh container's
// primitive table (mesh particles write it at submission).
struct S_EFFECT_INSTANCE_CMD {
  S_EFFECT_DRAW_CMD header;
  float scaleX = 1, scaleY = 1, scaleZ = 1;  // 20
  S_EFFECT_UV_RECT uv;                       // 32
  Matrix44 world = IdentityMatrix44();       // 48
  uint32_t primitive = 0;                    // 112
  uint32_t reserved116 = 0;
  uint16_t extraWord = 0;  // 120
  uint16_t reserved122 = 0;
  float lodValue = 0;  // 124: the mesh level-of-detail value
  uint32_t reserved128 = 0;
  float framePosition = 0;  // 132
};
static_assert(offsetof(S_EFFECT_INSTANCE_CMD, world) == 48);
static_assert(offsetof(S_EFFECT_INSTANCE_CMD, primitive) == 112);
static_assert(offsetof(S_EFFECT_INSTANCE_CMD, extraWord) == 120);
static_assert(offsetof(S_EFFECT_INSTANCE_CMD, lodValue) == 124);
static_assert(offsetof(S_EFFECT_INSTANCE_CMD, framePosition) == 132);
static_assert(sizeof(S_EFFECT_INSTANCE_CMD) == 136);

// Command 8: another command seen through a matrix. Built at run time (never stored in a
// file), so it holds pointers.
struct S_EFFECT_TRANSFORMED_CMD {
  uint16_t type = 8;
  uint16_t reserved2 = 0;
  uint32_t reserved4 = 0;
  S_EFFECT_DRAW_CMD* inner = nullptr;
  const Matrix44* matrix = nullptr;
};

// The alpha multiplier a transform carries at row 1, column 3, scaled by 2^-112.
inline constexpr float kTransformAlphaScale = 5.192296858534828e33f;  // 2^112
inline float TransformAlphaFactor(const Matrix44& m) { return m.m[1][3] * kTransformAlphaScale; }
inline void SetTransformAlphaFactor(Matrix44* m, float factor) {
  m->m[1][3] = factor / kTransformAlphaScale;
}

// Float-to-integer conversions of data values: clamped, NaN as 0, so that no file value
// makes an out-of-range conversion.
inline uint32_t EffectByteOf(float v) {
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}
inline uint32_t EffectCountOf(float v, uint32_t limit) {
  if (!(v > 0.0f)) return 0;
  return v >= static_cast<float>(limit) ? limit : static_cast<uint32_t>(v);
}
inline int32_t EffectFixedOf(float v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(v < -1.0e9f ? -1.0e9f : (v > 1.0e9f ? 1.0e9f : v));
}

}  // namespace obgl
