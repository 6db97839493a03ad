// The frame record of an effect display list: the draw command builder fills its vertices,
// batches and counters from the frame's registrations, and the effect renderer draws it.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

#include "engine/effect/effect_batch.h"
#include "engine/effect/effect_draw_context.h"
#include "engine/scene/camera.h"

namespace obgl {

class CDX9TexContext;
class CDX9VertexStream;
class CEffectMeshFile;
struct S_EFFECT_DRAW_CMD;

inline constexpr uint32_t kEffectSceneParamWords = 22;
// The word of the scene parameter block that is 0 when the caller gave none.
inline constexpr uint32_t kEffectSceneParamPresentWord = 4;
// Texture sets one frame can name; a batch's sort key is an index into the frame's table
// (0: none, k: entry k - 1).
inline constexpr uint32_t kEffectFrameTextureLists = 32;

// A registration: the display list's bucket entry and, chained through `next`, the list of a
// frame's registrations that the builder walks.
struct S_EFFECT_DL_ENTRY {
  S_EFFECT_DRAW_CMD* command = nullptr;
  uint32_t sortKey = 0;
  S_EFFECT_DL_ENTRY* next = nullptr;
  float depth = 0;
};

enum class EffectFrameState : uint32_t { Free = 0, Building = 1, Built = 2, Drawing = 3 };

struct S_EFFECT_DL_FRAME {
  // ---- what the builder reads and writes
  S_EFFECT_VERTEX* vertices = nullptr;  // null: the frame has no vertex memory
  uint32_t vertexCapacity = 0;          // units
  S_EFFECT_BATCH* batches = nullptr;
  uint32_t batchCapacity = 0;
  // Batches from the front, from the back (blend index 6), and in all.
  uint32_t frontBatches = 0;
  uint32_t backBatches = 0;
  uint32_t totalBatches = 0;
  // The list's frame parameters: an enable word and a value for the effect shaders.
  uint32_t frameEnable = 0;
  uint32_t frameValue = 255;
  // Units used plus refused by the last build.
  uint32_t vertexDemand = 0;
  S_EFFECT_DRAW_CONTEXT context;

  // ---- the list's own
  // The list's shared dynamic vertex stream (one reference per record).
  CDX9VertexStream* stream = nullptr;
  std::atomic<EffectFrameState> state{EffectFrameState::Free};
  uint32_t capacity = 0;
  S_CAMERA camera{};
  uint32_t sceneParams[kEffectSceneParamWords] = {};
  std::array<CDX9TexContext*, kEffectFrameTextureLists> textureLists{};
  uint32_t textureListCount = 0;
  // The mesh container the instanced mesh batches name primitives of.
  const CEffectMeshFile* meshes = nullptr;

  bool HasSceneParams() const { return sceneParams[kEffectSceneParamPresentWord] != 0; }
  // The texture set a batch's sort key names, null for 0 or an unknown key.
  CDX9TexContext* TextureList(uint32_t key) const {
    return key == 0 || key > textureListCount ? nullptr : textureLists[key - 1];
  }
};

// 2m + e - 2 for x = m 2^e with m in [0.5, 1), as frexp splits x.
float ApproxLog2OfFrexpSplit(float x);

// A piecewise-linear log2, exact at powers of two; -128 for x <= 0 (and for NaN). Every
// registration asks, and frexp is a call into the maths library: a positive normal x is split
// from its bits here, the same split.
inline float ApproxLog2(float x) {
  const auto bits = std::bit_cast<uint32_t>(x);
  if (bits - 0x00800000u < 0x7F000000u) {
    const auto e = static_cast<int>(bits >> 23) - 126;
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F000000u);
    return 2.0f * m + static_cast<float>(e) - 2.0f;
  }
  if (!(x > 0.0f)) return -128.0f;
  return ApproxLog2OfFrexpSplit(x);
}

}  // namespace obgl
