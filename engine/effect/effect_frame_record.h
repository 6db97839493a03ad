// The frame records an effect display list hands from registration to drawing: the builder
// fills their vertices and batches, the renderer draws them; and the seam through which a
// list reaches the effect system's renderer.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/resource.h"
#include "engine/effect/effect_draw_builder.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"

namespace obgl {

class CDX9VertexStream;
class CDX9Texture;
class CSceneContext;
class IEffectShader;

inline constexpr uint32_t kEffectBatchBytes = sizeof(S_EFFECT_BATCH);
inline constexpr uint32_t kEffectSceneParamWords = 22;
// The word of the scene parameter block that is 0 when the caller gave none.
inline constexpr uint32_t kEffectSceneParamPresentWord = 4;
// Texture sets one frame can name; a batch's texture list is an index into the frame's table
// (0: none).
inline constexpr uint32_t kEffectFrameTextureLists = 32;

inline constexpr uint32_t kEffectBlendIndices = 7;
using EffectBlendTable = std::array<uint32_t, kEffectBlendIndices>;

enum class EffectFrameState : uint32_t { Free = 0, Building = 1, Built = 2, Drawing = 3 };

struct S_EFFECT_DL_FRAME {
  // Vertices, batches, their counters, the frame parameters, the demand and the draw context.
  S_EFFECT_BUILD_FRAME build;
  // The list's shared dynamic vertex stream (one reference per record).
  CDX9VertexStream* stream = nullptr;
  std::atomic<EffectFrameState> state{EffectFrameState::Free};
  uint32_t capacity = 0;
  S_CAMERA camera{};
  uint32_t sceneParams[kEffectSceneParamWords] = {};
  // The texture sets named by this frame's batches; entry i is texture list i + 1.
  std::array<CResource*, kEffectFrameTextureLists> textureLists{};
  uint32_t textureListCount = 0;

  bool HasSceneParams() const { return sceneParams[kEffectSceneParamPresentWord] != 0; }
  // The texture set of a batch's texture list index, null for 0 or an unknown index.
  CResource* TextureList(uint32_t index) const {
    return index == 0 || index > textureListCount ? nullptr : textureLists[index - 1];
  }
};

// Draws a built frame whose vertices are in its stream: the effect system's renderer.
class IEffectFrameRenderer {
 public:
  virtual ~IEffectFrameRenderer() = default;
  virtual bool Draw(S_EFFECT_DL_FRAME* frame, IEffectShader* shader, CSceneContext* context,
                    CDX9Texture* extraTexture, const EffectBlendTable* blendTables,
                    const S_CAMERA* camera, bool opaquePass, bool blendedPass,
                    uint32_t opaqueFilter) = 0;
};

// A piecewise-linear log2, exact at powers of two; -128 for x <= 0 (and for NaN).
float ApproxLog2(float x);

}  // namespace obgl
