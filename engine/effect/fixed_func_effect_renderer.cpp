// The effect renderer: resources and the two passes over a built frame.
#include "engine/effect/fixed_func_effect_renderer.h"

#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/pixel_format.h"

namespace obgl {
namespace {

// Engine element types: 0 one float, 1 two, 2 three, 3 four, 14 a colour word.
constexpr S_VERTEX_ELEMENT kDeclarationA[] = {
    {0, 0, 2, 0, static_cast<uint8_t>(D3DDeclUsage::Position), 0},
    {0, 12, 0, 0, static_cast<uint8_t>(D3DDeclUsage::BlendWeight), 0},
    {0, 16, 14, 0, static_cast<uint8_t>(D3DDeclUsage::Color), 0},
    {0, 20, 14, 0, static_cast<uint8_t>(D3DDeclUsage::Color), 1},
    {0, 24, 1, 0, static_cast<uint8_t>(D3DDeclUsage::TexCoord), 0},
};
// The four-float position fills the 16 bytes that declaration A splits into a three-float position
// and a blend weight. The colours and the coordinate keep their offsets, so both declarations read
// the same 32-byte vertex (24 + 8).
constexpr S_VERTEX_ELEMENT kDeclarationB[] = {
    {0, 0, 3, 0, static_cast<uint8_t>(D3DDeclUsage::Position), 0},
    {0, 16, 14, 0, static_cast<uint8_t>(D3DDeclUsage::Color), 0},
    {0, 20, 14, 0, static_cast<uint8_t>(D3DDeclUsage::Color), 1},
    {0, 24, 1, 0, static_cast<uint8_t>(D3DDeclUsage::TexCoord), 0},
};

constexpr uint32_t kCullNone = 1;  // D3DCULL_NONE

// With filter 1, state number 40 passes and 50 does not; filter 2 gives the reverse, and filter 0
// passes both. RunPass applies this test in the blended pass as well as in the opaque one.
bool PassesOpaqueFilter(uint32_t filter, uint32_t stateNumber) {
  const bool layered =
      (stateNumber >= 38 && stateNumber <= 43) || (stateNumber >= 70 && stateNumber <= 73);
  if (filter == 1) return layered;
  if (filter == 2) return !layered;
  return true;
}

// Clearing the pointer makes a second release do nothing, so ReleaseResources may run again from
// the destructor.
template <class T>
void ReleaseInto(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

bool CDX9FixedFuncEffectRenderer::CreateResources(CDX9GraphicsDevice* device) {
  if (!device) return false;
  if (device_ != device) {
    // The new reference is taken before the old one is dropped. The same device passed again takes
    // no second reference.
    device->AddRef();
    ReleaseInto(device_);
    device_ = device;
  }
  // Only what is still absent is made, so a call after a partial failure picks up where the last
  // one stopped.
  if (!whiteTexture_) {
    whiteTexture_ =
        device->CreateManagedTexture(1, 1, 1, static_cast<int32_t>(PixelFormat::A8R8G8B8), 0);
    if (whiteTexture_) {
      int32_t pitch = 0;
      if (void* texels = whiteTexture_->LockRect(0, 1, pitch)) {
        // One A8R8G8B8 texel is four bytes, so the pitch is not needed, and 255 in each byte gives
        // opaque white.
        std::memset(texels, 255, 4);
        whiteTexture_->UnlockRect(0);
      }
    }
  }
  // The counts must match the lengths of the two declaration arrays above.
  if (!declarationA_) declarationA_ = device->GetVertexDeclaration(kDeclarationA, 5);
  if (!declarationB_) declarationB_ = device->GetVertexDeclaration(kDeclarationB, 4);
  return whiteTexture_ && declarationA_ && declarationB_;
}

void CDX9FixedFuncEffectRenderer::ReleaseResources() {
  // A declaration that is still current on the device is unbound before its reference goes. This
  // needs device_, which is why the device is released only after the loop.
  for (CDX9VertexDeclaration** declaration : {&declarationA_, &declarationB_}) {
    if (*declaration && device_ && device_->GetCurrentVertexDeclaration() == *declaration)
      device_->SetVertexDeclaration(nullptr);
    ReleaseInto(*declaration);
  }
  ReleaseInto(device_);
  ReleaseInto(whiteTexture_);
}

const CDX9TexContext* CDX9FixedFuncEffectRenderer::TextureListOf(uint32_t sortKey) const {
  return frame_ ? frame_->TextureList(sortKey) : nullptr;
}

// A null record inside the list's count also falls back to white. For a list of two, index 2 gives
// the white texture; the result is null only when that texture was never made.
const S_DX9_GD_TEX_RECORD* CDX9FixedFuncEffectRenderer::TextureOf(uint32_t sortKey,
                                                                  uint32_t index) const {
  const CDX9TexContext* list = TextureListOf(sortKey);
  const S_DX9_GD_TEX_RECORD* record =
      list && index < list->Count() ? list->Record(static_cast<int32_t>(index)) : nullptr;
  if (record) return record;
  return whiteTexture_ ? &whiteTexture_->Record() : nullptr;
}

void CDX9FixedFuncEffectRenderer::SetStreamFrequencies(uint32_t stream0, uint32_t stream1) {
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  d3d->SetStreamSourceFreq(1, stream1);
  d3d->SetStreamSourceFreq(0, stream0);
}

bool CDX9FixedFuncEffectRenderer::Draw(const S_EFFECT_DL_FRAME& frame, IEffectShader* shader,
                                       const CSceneContext* sceneContext,
                                       CDX9TexContext* extraTexture,
                                       const S_EFFECT_BLEND_TABLES& blendTables,
                                       const S_CAMERA* camera, bool opaquePass, bool blendedPass,
                                       uint32_t opaqueFilter) {
  if (!device_ || !frame.stream || !declarationA_ || !declarationB_) return false;
  CDX9GraphicsDevice& device = *device_;
  // These values are put back at the end whether or not the shader began. The vertex declaration
  // and the stream bindings are not among them.
  const uint32_t savedBlend = device.GetBlendMode();
  const bool savedAlphaTest = device.GetAlphaTestEnable();
  const int32_t savedAlphaFunc = device.GetAlphaFunc();
  const int32_t savedAlphaRef = device.GetAlphaRef();
  const bool savedAlphaBlend = device.GetAlphaBlendEnable(0);
  const uint8_t savedZWrite = device.GetZWriteEnable();
  const uint32_t savedCull = device.GetCullMode();

  // Shader and declaration are chosen together: a passed shader gets B and the renderer's own gets
  // A.
  CDX9VertexDeclaration* declaration = shader ? declarationB_ : declarationA_;
  IEffectShader& drawing = shader ? *shader : shader_;
  device.SetVertexDeclaration(declaration);
  device.SetCullMode(kCullNone);
  device.SetStreamSource(0, frame.stream, kEffectVertexStride, 0);
  // Both pointers must be set before BeginEffectFrame, because shaders receive this renderer and
  // reach the tables, frame and texture lists through it. They point at the caller's objects and
  // are cleared before returning.
  blendTables_ = &blendTables;
  frame_ = &frame;

  const uint32_t parameter = frame.frameEnable ? frame.frameValue : 0;
  const bool began = drawing.BeginEffectFrame(*this, camera ? *camera : frame.camera,
                                              frame.HasSceneParams() ? frame.sceneParams : nullptr,
                                              sceneContext, extraTexture, parameter);
  // A failed begin draws nothing and gets no matching EndEffectFrame. The opaque pass goes first
  // with depth writes on, so that its depth is in place when the blended batches are drawn.
  if (began) {
    if (opaquePass) RunPass(frame, drawing, true, opaqueFilter, declaration);
    if (blendedPass) RunPass(frame, drawing, false, opaqueFilter, declaration);
    drawing.EndEffectFrame(*this);
  }

  device.SetBlendMode(savedBlend);
  device.SetAlphaTestEnable(savedAlphaTest);
  device.SetAlphaFunc(savedAlphaFunc, savedAlphaRef);
  device.SetAlphaBlendEnable(0, savedAlphaBlend);
  device.SetZWriteEnable(savedZWrite);
  device.SetCullMode(savedCull);
  blendTables_ = nullptr;
  frame_ = nullptr;
  return began;
}

// Draws one end of the batch array, changing shader state only when the state number changes.
// Accepted numbers 5, 5, 9 give SetState(5), two draws, ResetState, SetState(9), one draw and a
// last ResetState.
void CDX9FixedFuncEffectRenderer::RunPass(const S_EFFECT_DL_FRAME& frame, IEffectShader& shader,
                                          bool opaque, uint32_t opaqueFilter,
                                          CDX9VertexDeclaration* declaration) {
  CDX9GraphicsDevice& device = *device_;
  device.SetAlphaBlendEnable(0, !opaque);
  device.SetZWriteEnable(opaque ? 1 : 0);
  if (!frame.batches) return;
  // With a capacity of 100 and 30 back batches, the opaque pass reads entries 70 to 99, while the
  // blended pass starts at entry 0.
  const uint32_t count = opaque ? frame.backBatches : frame.frontBatches;
  // The opaque batches fill the array from its end.
  const uint32_t first =
      opaque
          ? (frame.backBatches <= frame.batchCapacity ? frame.batchCapacity - frame.backBatches : 0)
          : 0;
  // Marks that some state is set. Testing previous alone would miss a first batch whose state
  // number is 0, the starting value of previous.
  bool any = false;
  bool instancing = false;
  uint32_t previous = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const S_EFFECT_BATCH& batch = frame.batches[first + i];
    const uint32_t number = batch.stateNumber;
    // A skipped batch leaves previous untouched, so accepted batches of the same number on either
    // side of it share one SetState.
    if (!PassesOpaqueFilter(opaqueFilter, number)) continue;
    if (!any || number != previous) {
      if (any) shader.ResetState(*this);
      const bool instanced = number > kEffectLastPlainStateNumber;
      if (instanced && !instancing) {
        // Streams 0 and 1 read the same buffer. In Direct3D 9 these flags make stream 0 indexed
        // geometry drawn for one instance and let stream 1 advance one record per instance.
        device.SetStreamSource(1, frame.stream, kEffectVertexStride, 0);
        SetStreamFrequencies(gfx9::D3DSTREAMSOURCE_INDEXEDDATA | 1u,
                             gfx9::D3DSTREAMSOURCE_INSTANCEDATA | 1u);
      } else if (!instanced && instancing) {
        // Going back to plain batches restores the stream, declaration and cull mode that Draw set
        // up; frequencies of 1 turn instancing off.
        device.SetStreamSource(0, frame.stream, kEffectVertexStride, 0);
        SetStreamFrequencies(1, 1);
        device.SetVertexDeclaration(declaration);
        device.SetCullMode(kCullNone);
      }
      instancing = instanced;
      shader.SetState(*this, number);
      previous = number;
      any = true;
    }
    shader.DrawBatch(*this, batch);
  }
  // Without an accepted batch no SetState was made, so there is nothing to reset.
  if (!any) return;
  shader.ResetState(*this);
  // Stream frequencies are device state and would otherwise carry over into later plain draws.
  if (instancing) SetStreamFrequencies(1, 1);
}

}  // namespace obgl
