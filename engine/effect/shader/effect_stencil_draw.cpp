// The stencil draw of effect batches.
#include "engine/effect/shader/effect_stencil_draw.h"

#include "engine/effect/effect_batch.h"
#include "engine/gfx/graphics_device.h"

namespace obgl {
namespace {

// Engine compare indices (D3DCMP - 1).
constexpr int32_t kStencilCompareNever = 0;
constexpr int32_t kStencilCompareEqual = 2;
constexpr int32_t kStencilCompareNotEqual = 5;
constexpr int32_t kTriangleStrip = 4;

}  // namespace

// All three operations are written on every call, so none set for an earlier batch survives into
// the next draw.
void SetEffectStencilOperations(CDX9GraphicsDevice& device, uint32_t fail, uint32_t depthFail,
                                uint32_t pass) {
  gfx9::IDirect3DDevice9* d3d = device.D3DDevice();
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_STENCILFAIL, fail);
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_STENCILZFAIL, depthFail);
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_STENCILPASS, pass);
}

uint32_t DrawEffectBatchWithStencil(CDX9GraphicsDevice& device, const S_EFFECT_BATCH& batch,
                                    uint32_t reference, uint32_t mask) {
  const auto type = static_cast<int32_t>(batch.PrimitiveType());
  const auto first = static_cast<int32_t>(batch.FirstVertex());
  const auto count = static_cast<int32_t>(batch.VertexCount());
  const auto ref = static_cast<int32_t>(reference);
  switch (batch.StencilMode()) {
    case 0:
      // Stencil is switched off explicitly because an earlier batch of another mode leaves it on.
      device.SetStencilEnable(false);
      device.DrawPrimitive(type, first, count);
      return reference;
    case 1:
      device.SetStencilEnable(true);
      device.SetStencilFunc(kStencilCompareNotEqual, ref, mask);
      SetEffectStencilOperations(device, kEffectStencilKeep, kEffectStencilKeep,
                                 kEffectStencilReplace);
      device.DrawPrimitive(type, first, count);
      // With mask 0x30 the references run 0x10, 0x20, 0x30 and back to 0x10, so consecutive items
      // stay distinguishable in the stencil buffer.
      return NextEffectStencilReference(reference, mask);
    default: {
      device.SetStencilEnable(true);
      device.SetStencilFunc(kStencilCompareEqual, ref, mask);
      const int32_t depthFunc = device.GetZFunc();
      // A quad starts at every second vertex and shares an edge with the one before: first 0 and
      // count 6 give quads at 0 and 2, while fewer than four vertices draw nothing.
      for (int32_t quad = first; quad + 4 <= first + count; quad += 2) {
        device.SetZFunc(kStencilCompareNever);
        // While depth testing is enabled, the never compare rejects each pixel, so this draw only
        // changes stencil. A pixel not holding the reference receives it; one already holding it
        // is zeroed, so a quad that covers a pixel twice unmarks it.
        SetEffectStencilOperations(device, kEffectStencilReplace, kEffectStencilZero,
                                   kEffectStencilZero);
        device.DrawPrimitive(kTriangleStrip, quad, 4);
        device.SetZFunc(depthFunc);
        // Zero in all three cases wipes the marks as the visible quad is drawn. The next quad
        // therefore starts clean, and the reference can be returned unchanged.
        SetEffectStencilOperations(device, kEffectStencilZero, kEffectStencilZero,
                                   kEffectStencilZero);
        device.DrawPrimitive(kTriangleStrip, quad, 4);
      }
      return reference;
    }
  }
}

}  // namespace obgl
