// The draw command builder: walks a frame's depth-sorted command list, writes 32-byte
// vertices into the frame record's vertex memory and describes every run of them by a
// 20-byte batch record that the effect renderers draw. It owns no memory; a builder lives on
// the stack of whichever thread finishes the frame (main thread or an effect channel).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/effect/effect_draw_commands.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

// ---- what the renderers consume

// One vertex unit: position (w is a blend weight or a per-kind value), two colours in the
// vertex colour format (B in the lowest byte), texture coordinates.
struct S_EFFECT_VERTEX {
  float x = 0, y = 0, z = 0, w = 0;
  uint32_t colour0 = 0;
  uint32_t colour1 = 0;
  float u = 0, v = 0;
};
static_assert(sizeof(S_EFFECT_VERTEX) == 32);
inline constexpr uint32_t kEffectVertexUnitBytes = 32;

// Primitive codes in the device's numbering.
inline constexpr uint32_t kEffectPrimitiveLineList = 1;
inline constexpr uint32_t kEffectPrimitiveLineStrip = 2;
inline constexpr uint32_t kEffectPrimitiveTriangleList = 3;
inline constexpr uint32_t kEffectPrimitiveTriangleStrip = 4;

// A batch record. Plain form (commands 0..5): word 0 bits 0-2 primitive code, 3-5 blend
// index, 6-7 stencil mode, 8-19 texture id, 20-31 vertex unit count; word 1 first vertex
// unit; word 2 the sort key, an index into the display list's texture-list table. Instance
// form (command 6): word 0 bits 0-27 the sort key, 28-30 blend index, bit 31 the kind word's
// bit 15 (depth writes); word 1 bits 0-1 the kind word's bits 8-9 (culling), bits 2-13
// texture id; word 2 bits 0-21 first vertex unit of the 64-byte instance records; word 3 bits
// 0-27 the index of the mesh container's primitive. Both carry the state number at byte 16
// and the inverted-alpha byte (the alpha reference) at 18.
struct S_EFFECT_BATCH {
  uint32_t word[4] = {};
  uint16_t stateNumber = 0;
  uint8_t invertedAlpha = 0;
  uint8_t reserved19 = 0;

  uint32_t PrimitiveCode() const { return word[0] & 0x7u; }
  uint32_t BlendIndex() const { return (word[0] >> 3) & 0x7u; }
  uint32_t StencilMode() const { return (word[0] >> 6) & 0x3u; }
  uint32_t TextureId() const { return (word[0] >> 8) & 0xFFFu; }
  uint32_t VertexCount() const { return word[0] >> 20; }
  uint32_t FirstVertex() const { return word[1]; }
  uint32_t SortKey() const { return word[2]; }

  uint32_t InstanceSortKey() const { return word[0] & 0x0FFFFFFFu; }
  uint32_t InstanceBlendIndex() const { return (word[0] >> 28) & 0x7u; }
  bool InstanceDepthWrite() const { return (word[0] >> 31) != 0; }
  uint32_t InstanceCulling() const { return word[1] & 0x3u; }
  uint32_t InstanceTextureId() const { return (word[1] >> 2) & 0xFFFu; }
  uint32_t InstanceFirstVertex() const { return word[2] & 0x3FFFFFu; }
  uint32_t InstancePrimitive() const { return word[3] & 0x0FFFFFFFu; }
};
static_assert(sizeof(S_EFFECT_BATCH) == 20);
static_assert(offsetof(S_EFFECT_BATCH, stateNumber) == 16);
static_assert(offsetof(S_EFFECT_BATCH, invertedAlpha) == 18);

// What the display list writes per frame for the builder and the vertex fills: the first
// light direction, the camera's world matrix (rows right, up, forward, eye), the view matrix
// and the lighting words derived from it (SetViewLighting).
struct S_EFFECT_DRAW_CONTEXT {
  Vector4 light{};
  Matrix44 cameraWorld = IdentityMatrix44();
  Matrix44 view = IdentityMatrix44();
  uint32_t forwardWord = 0;       // E(forward)
  uint32_t rightWord = 0;         // E(right)
  uint32_t cornerNormal[4] = {};  // E(n_i), corners top-left, bottom-left, top-right, bottom-right
  uint32_t cornerMirrored[4] = {};  // E(n_i - 2 (n_i . forward) forward)
  uint32_t rightWord2 = 0;          // E(right)
  uint32_t downWord = 0;            // (1 - up) x 127.5
};

// E(v): (v + 1) x 127.5 per component, clamped to 0..255 and truncated; alpha 0.
uint32_t EncodeDirection(float x, float y, float z);

// Fills the context from a view matrix: the camera world matrix (the view's affine inverse),
// the view itself, the lighting words, and the light direction (zero when null).
void FillDrawContext(S_EFFECT_DRAW_CONTEXT* context, const Matrix44& view, const Vector4* light);

// The part of a display list frame record that the builder reads and writes.
struct S_EFFECT_BUILD_FRAME {
  S_EFFECT_VERTEX* vertices = nullptr;  // null: the frame has no vertex memory
  uint32_t vertexCapacity = 0;          // units
  S_EFFECT_BATCH* batches = nullptr;
  uint32_t batchCapacity = 0;
  // Batches from the front, from the back (blend index 6), and in all.
  uint32_t frontBatches = 0;
  uint32_t backBatches = 0;
  uint32_t totalBatches = 0;
  // The frame parameters: the enable word (the stencil field of trail batches) and value.
  uint32_t frameEnable = 0;
  uint32_t frameValue = 255;
  // Units used plus refused: what the next frame's buffer must hold.
  uint32_t vertexDemand = 0;
  S_EFFECT_DRAW_CONTEXT context;
};

// A registration: the display list's bucket entry and the builder's list node.
struct S_EFFECT_DL_ENTRY {
  S_EFFECT_DRAW_CMD* command = nullptr;
  uint32_t sortKey = 0;
  S_EFFECT_DL_ENTRY* next = nullptr;
  float depth = 0;
};

// ---- the builder

class CEffectDrawBuilder;
// A custom draw (command 5): (command, builder, transform or null) -> handled.
using EffectVertexBuilderFn = bool (*)(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& builder,
                                       const Matrix44* transform);

// The state number of each material kind 0..47 (the per-kind value of plain batches).
inline constexpr uint32_t kEffectMaterialKinds = 48;
uint16_t MaterialStateNumber(uint32_t kind);

class CEffectDrawBuilder {
 public:
  CEffectDrawBuilder() { Init(); }

  // Fresh state: no fill row, key tracking on, frame blending on, counters and key 0.
  void Init();
  // Fills `frame` from the list, at most `batchLimit` batches; frame->vertexDemand gets
  // used + refused units.
  void Build(S_EFFECT_DL_ENTRY* list, S_EFFECT_BUILD_FRAME* frame, uint32_t batchLimit);
  void SetFrameBlend(bool on) { frameBlend_ = on; }
  bool FrameBlend() const { return frameBlend_; }

  // ---- for the vertex builders of the custom draws

  // Reserves `units` vertex units with a primitive code: the descriptor's first unit and
  // count are set and the write position returned. Null when the buffer cannot hold them
  // (the units are counted as refused) or the builder has no vertex memory.
  S_EFFECT_VERTEX* Reserve(uint32_t units, uint32_t primitiveCode);
  // Packs the descriptor into the next batch slot (from the back for blend index 6).
  void Commit();
  // The batch header from a command: blend index, texture id, fill row and state number,
  // and the inverted-alpha byte. False for a material kind outside the table.
  bool SetHeader(const S_EFFECT_DRAW_CMD& command, uint8_t invertedAlpha);
  // Draws a command of types 0..4 or 6 through the plain handler table.
  bool DrawPlain(S_EFFECT_DRAW_CMD* command);
  // Column 4 of the current fill row for one vertex of a run: fills both colours.
  void FillRunVertex(S_EFFECT_VERTEX* vertex, uint32_t colour, const S_EFFECT_DRAW_CMD& command);

  const S_EFFECT_DRAW_CONTEXT& Context() const { return context_; }
  S_EFFECT_BUILD_FRAME* Frame() const { return frame_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t Used() const { return used_; }
  uint32_t Refused() const { return refused_; }
  uint32_t CurrentKey() const { return currentKey_; }
  uint32_t BatchKey() const { return batchKey_; }
  void SetBatchKey(uint32_t key) { batchKey_ = key; }
  bool KeyTracking() const { return keyTracking_; }
  void SetKeyTracking(bool on) { keyTracking_ = on; }
  void SetStencilMode(uint32_t mode) { stencilMode_ = mode & 0x3u; }
  // The matrix WriteVertex applies.
  Matrix44& CustomTransform() { return customTransform_; }
  // Stores a vertex transformed by the custom transform (w, colours and u, v unchanged).
  void WriteVertex(S_EFFECT_VERTEX** cursor, const S_EFFECT_VERTEX& vertex) const;

  // The vertex builders by element type (4, 5, 6, 9); null for the other types.
  static EffectVertexBuilderFn VertexBuilderFor(uint32_t elementType);

 private:
  friend struct EffectBuilderHandlers;

  bool DrawCommand(S_EFFECT_DRAW_CMD* command, const Matrix44* transform);

  S_EFFECT_DRAW_CONTEXT context_;
  uint32_t fillKind_ = kEffectMaterialKinds;  // none
  // Current batch descriptor.
  uint32_t primitiveCode_ = 0;
  uint32_t blendIndex_ = 0;
  uint32_t stencilMode_ = 0;
  uint32_t textureId_ = 0;
  uint32_t unitCount_ = 0;
  uint32_t firstUnit_ = 0;
  uint16_t stateNumber_ = 0;
  uint8_t invertedAlpha_ = 0;
  uint32_t batchKey_ = 0;
  // Instance batches' extra fields.
  uint32_t kindWord_ = 0;
  uint32_t primitive_ = 0;
  bool instanceForm_ = false;

  S_EFFECT_BUILD_FRAME* frame_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
  uint32_t refused_ = 0;
  uint32_t currentKey_ = 0;
  bool keyTracking_ = true;
  bool frameBlend_ = true;
  S_EFFECT_VERTEX* write_ = nullptr;
  Matrix44 customTransform_ = IdentityMatrix44();
};

}  // namespace obgl
