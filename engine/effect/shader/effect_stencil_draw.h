// The stencil draw of effect batches, shared by the fixed-function and the effect shader.
// Mode 1 draws an item once per pixel however often it overlaps itself: the test passes
// where the stencil does not yet hold the item's reference and writes it; the next item
// takes the next reference within the frame's mask. Modes 2 and 3 draw a strip quad by quad,
// first marking the quad's pixels with the depth test off, then drawing where marked.
#pragma once

#include <cstdint>

namespace obgl {

class CDX9GraphicsDevice;
struct S_EFFECT_BATCH;

// D3DSTENCILOP values.
inline constexpr uint32_t kEffectStencilKeep = 1;
inline constexpr uint32_t kEffectStencilZero = 2;
inline constexpr uint32_t kEffectStencilReplace = 3;

// The lowest bit of every run of set bits of a stencil mask: the first reference.
constexpr uint32_t FirstStencilReference(uint32_t mask) { return mask & ~(mask << 1); }

// The reference a stencil-mode-1 batch hands on: the next value within the mask's bits,
// back to the lowest after the mask itself.
constexpr uint32_t NextEffectStencilReference(uint32_t reference, uint32_t mask) {
  return reference != mask ? mask & (reference - mask) : mask & (0u - mask);
}

// Fail, depth-fail and pass operations, written to the device directly.
void SetEffectStencilOperations(CDX9GraphicsDevice& device, uint32_t fail, uint32_t depthFail,
                                uint32_t pass);

// Draws the batch by its stencil mode with `reference` under `mask`; returns the reference
// the next batch uses.
uint32_t DrawEffectBatchWithStencil(CDX9GraphicsDevice& device, const S_EFFECT_BATCH& batch,
                                    uint32_t reference, uint32_t mask);

}  // namespace obgl
