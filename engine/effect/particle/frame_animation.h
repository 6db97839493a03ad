// Frame animation controllers: which rectangle of a texture sheet a particle shows, fixed,
// looping by time or over its life, stepping once per update, or scrolling. The record
// lives in the effect data with its rectangles; the per-particle state in the particle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

struct S_FRAME_ANIMATION {
  int32_t kind;  // 0..4
  uint32_t reserved;
  union {
    float speed;
    int16_t scroll[2];  // kind 4: U and V in 1/1024 texture units per time unit
  };
  uint32_t frameCount;  // at least 1
  // frameCount rectangles of four floats (u start, v start, u end, v end) follow.
  const float* Rect(uint32_t frame) const {
    return reinterpret_cast<const float*>(this + 1) + frame * 4;
  }
};
static_assert(sizeof(S_FRAME_ANIMATION) == 16);

struct S_FRAME_STATE {
  uint32_t start;
  float current;
  float lifetime;
  float age;
};

inline constexpr int32_t kFrameAnimationKindCount = 5;

struct S_FRAME_ANIMATION_OPS {
  void (*advance)(const S_FRAME_ANIMATION& animation, S_FRAME_STATE& state);
  float (*evaluate)(const S_FRAME_ANIMATION& animation, float value, float start, float age,
                    float lifetime);
  void (*pickStart)(const S_FRAME_ANIMATION& animation, S_FRAME_STATE& state, uint32_t random);
  void (*rect)(const S_FRAME_ANIMATION& animation, Vector4* out, float frame, float time);
  int32_t (*pickStartIndex)(const S_FRAME_ANIMATION& animation, uint32_t random);
};
extern const std::array<S_FRAME_ANIMATION_OPS, kFrameAnimationKindCount> FrameAnimationOps;

// The row of the record's kind; frame indexes reduce modulo the frame count so a stray
// value never reads past the rectangles.
void AdvanceFrame(const S_FRAME_ANIMATION& animation, S_FRAME_STATE& state);
float EvaluateFrame(const S_FRAME_ANIMATION& animation, float value, float start, float age,
                    float lifetime);
void PickStartFrame(const S_FRAME_ANIMATION& animation, S_FRAME_STATE& state, uint32_t random);
void GetFrameRect(const S_FRAME_ANIMATION& animation, Vector4* out, float frame, float time);
int32_t PickStartIndex(const S_FRAME_ANIMATION& animation, uint32_t random);

// Load check of a record of `bytes` bytes available: kind 0..4, at least one frame, every
// rectangle inside.
bool VerifyFrameAnimation(const void* record, size_t bytes);

}  // namespace obgl
