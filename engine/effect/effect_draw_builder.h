// The draw command builder: walks a frame's depth-sorted command list, writes 32-byte
// vertices into the frame record's vertex memory and describes every run of them by a
// 20-byte batch record that the effect renderers draw. It owns no memory; a builder lives on
// the stack of whichever thread finishes the frame (main thread or an effect channel).
#pragma once

#include <cstdint>

#include "engine/effect/effect_batch.h"
#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_draw_context.h"
#include "engine/effect/effect_frame_record.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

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
  void Build(S_EFFECT_DL_ENTRY* list, S_EFFECT_DL_FRAME* frame, uint32_t batchLimit);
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
  S_EFFECT_DL_FRAME* Frame() const { return frame_; }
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

  S_EFFECT_DL_FRAME* frame_ = nullptr;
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
