// The fixed-function effect shader.
#include "engine/effect/shader/fixed_func_effect_shader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/effect/effect_batch.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/effect/shader/effect_stencil_draw.h"
#include "engine/gfx/graphics_device.h"

namespace obgl {
namespace {

using gfx9::D3DRENDERSTATETYPE;
using gfx9::D3DTEXTURESTAGESTATETYPE;

// Engine compare index of greater-or-equal (D3DCMP_GREATEREQUAL - 1).
constexpr int32_t kCompareGreaterEqual = 6;

// -ln(0.05): the exponential fog reaches 95 % at the end distance.
const float kFogDensityScale = -std::log(0.05f);

void SetRaw(CDX9GraphicsDevice& device, D3DRENDERSTATETYPE state, uint32_t value) {
  device.D3DDevice()->SetRenderState(state, value);
}

void SetRawFloat(CDX9GraphicsDevice& device, D3DRENDERSTATETYPE state, float value) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  SetRaw(device, state, bits);
}

struct StageState {
  uint8_t stage;
  D3DTEXTURESTAGESTATETYPE type;
  uint32_t value;
};

void WriteStages(CDX9GraphicsDevice& device, std::initializer_list<StageState> states) {
  for (const StageState& s : states)
    device.D3DDevice()->SetTextureStageState(s.stage, s.type, s.value);
}

}  // namespace

// Only the length of the range counts, since exponential fog has no start distance of its own:
// start 10 and end 110 give about 2.996 / 100 = 0.03. An empty or reversed range returns the
// largest float instead of dividing by zero or going negative.
float EffectFogDensity(float start, float end) {
  return end > start ? kFogDensityScale / (end - start) : std::numeric_limits<float>::max();
}

// Packs the colour as 0xAARRGGBB, truncating each channel, so 0.5 becomes 127. Channels are
// expected in 0..1: a larger value wraps rather than clamps, 1.5 giving 382 & 255 = 126. Alpha
// needs no mask because the shift by 24 drops its upper bits.
uint32_t EffectFogColour(const S_EFFECT_FOG& fog) {
  auto channel = [](float value) {
    return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 255u;
  };
  return static_cast<uint32_t>(static_cast<int32_t>(fog.alpha * 255.0f)) << 24 |
         channel(fog.red) << 16 | channel(fog.green) << 8 | channel(fog.blue);
}

uint32_t FixedFuncTechniqueOfState(uint32_t stateNumber) {
  if (stateNumber > kEffectLastPlainStateNumber) return kFixedFuncTechniqueNone;
  // The distorting numbers sample a copy of the scene, which these stages cannot.
  if (stateNumber >= 22 && stateNumber <= 24) return kFixedFuncTechniqueNone;
  // The mapping yields only Modulate or none, so any other technique has to come from a direct
  // SetTechnique call.
  return static_cast<uint32_t>(FixedFuncTechnique::Modulate);
}

bool CDX9FixedFuncEffectShader::BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer,
                                                 const S_CAMERA& camera,
                                                 const uint32_t* /*sceneBlock*/,
                                                 const CSceneContext* /*sceneContext*/,
                                                 CDX9TexContext* /*extraTexture*/,
                                                 uint32_t frameParameter) {
  // The stored fog is used, and the frame parameter becomes the stencil mask that later decides
  // between PlainDraw and StencilDraw.
  return BeginWithFog(renderer, camera, &fog_, frameParameter);
}

// Must run before SetTechnique, which reads the stencil mask, fog flag and fog colour set here. A
// null fog or mode 0 draws the frame without fog; the result is always true.
bool CDX9FixedFuncEffectShader::BeginWithFog(CDX9FixedFuncEffectRenderer& renderer,
                                             const S_CAMERA& camera, const S_EFFECT_FOG* fog,
                                             uint32_t stencilMask) {
  CDX9GraphicsDevice& device = *renderer.Device();
  device.SetPixelShader(nullptr);
  device.SetVertexShader(nullptr);
  device.SetAlphaFunc(kCompareGreaterEqual, 0);
  device.SetAlphaTestEnable(false);

  stencilMask_ = stencilMask;
  // A mask of 0xF0 starts at 0x10. For a nonzero mask the first reference is never 0, so it
  // differs from a stencil buffer cleared to 0.
  stencilReference_ = FirstStencilReference(stencilMask);

  // LIGHTING goes through the cache, which keeps a copy of it.
  device.SetLightingEnable(false);
  // Techniques 6 and 8 read the texture factor as a colour argument and rely on it being white.
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
  // With both blending states off, vertices go through the single world matrix set below.
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_VERTEXBLEND, 0);

  gfx9::IDirect3DDevice9* d3d = device.D3DDevice();
  d3d->SetTransform(gfx9::D3DTRANSFORMSTATETYPE::D3DTS_VIEW, &camera.viewMatrix);
  d3d->SetTransform(gfx9::D3DTRANSFORMSTATETYPE::D3DTS_PROJECTION, &camera.projectionMatrix);
  // An identity world matrix means the batch vertices must already be in world space.
  const gfx9::D3DMATRIX identity = gfx9::IdentityMatrix();
  d3d->SetTransform(gfx9::D3DTRANSFORMSTATETYPE::D3DTS_WORLD, &identity);

  uint32_t table = gfx9::D3DFOG_NONE;
  if (fog && fog->mode != 0) {
    // Kept in a member because SetTechnique writes the fog colour again for each technique, and
    // techniques 7 and 8 replace it with black.
    fogColour_ = EffectFogColour(*fog);
    SetRaw(device, D3DRENDERSTATETYPE::D3DRS_FOGCOLOR, fogColour_);
    const float density = EffectFogDensity(fog->start, fog->end);
    switch (fog->mode) {
      case 1:
        SetRawFloat(device, D3DRENDERSTATETYPE::D3DRS_FOGSTART, fog->start);
        SetRawFloat(device, D3DRENDERSTATETYPE::D3DRS_FOGEND, fog->end);
        table = gfx9::D3DFOG_LINEAR;
        break;
      case 2:
      case 3:
        SetRawFloat(device, D3DRENDERSTATETYPE::D3DRS_FOGDENSITY, density);
        table = fog->mode == 2 ? gfx9::D3DFOG_EXP : gfx9::D3DFOG_EXP2;
        break;
      // An unknown mode leaves the table at none, so the frame counts as unfogged although the fog
      // colour was written.
      default:
        break;
    }
  }
  // Derived from the chosen table rather than from the mode, so the enable state, the table mode
  // and SetTechnique's fog colour write agree.
  fogging_ = table != gfx9::D3DFOG_NONE;

  device.SetVertexDeclaration(renderer.DeclarationA());
  device.SetPixelShader(nullptr);
  device.SetVertexShader(nullptr);
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_FOGENABLE, fogging_ ? 1 : 0);
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE, table);
  textureStage_ = 0;
  return true;
}

// Undoes the vertex declaration and fog only. Stencil state belongs to EndTechnique, and
// transforms, lighting and texture stages stay as the frame left them.
void CDX9FixedFuncEffectShader::EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) {
  CDX9GraphicsDevice& device = *renderer.Device();
  device.SetVertexDeclaration(renderer.DeclarationB());
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_FOGENABLE, 0);
  SetRaw(device, D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE, gfx9::D3DFOG_NONE);
  fogging_ = false;
}

void CDX9FixedFuncEffectShader::SetState(CDX9FixedFuncEffectRenderer& renderer,
                                         uint32_t stateNumber) {
  SetTechnique(renderer, FixedFuncTechniqueOfState(stateNumber));
}

// Sets up the texture stages and picks the draw routine from the frame's stencil mask. The stage
// chosen here is where BindBatchStates later puts each batch's texture, so this has to run before
// a batch is drawn.
void CDX9FixedFuncEffectShader::SetTechnique(CDX9FixedFuncEffectRenderer& renderer,
                                             uint32_t technique) {
  using enum D3DTEXTURESTAGESTATETYPE;
  using namespace gfx9;
  CDX9GraphicsDevice& device = *renderer.Device();
  drawRoutine_ = stencilMask_ ? &StencilDraw : &PlainDraw;
  uint32_t fogColour = fogColour_;
  switch (technique) {
    case 0:
    case 7:
      // Multiplies texture by vertex colour, for colour and alpha alike: 0.5 x 0.5 gives 0.25. At
      // stage 0 the current argument is the diffuse colour, and disabling stage 1 ends the
      // cascade.
      WriteStages(device, {{0, D3DTSS_COLOROP, D3DTOP_MODULATE},
                           {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                           {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
                           {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                           {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                           {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
                           {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
                           {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE}});
      device.SetTexture(1, nullptr);
      textureStage_ = 0;
      if (technique == 7) fogColour = 0;
      break;
    case 1:
      // Stage 0 adds specular to diffuse and passes the diffuse alpha through; stage 1 multiplies
      // the sum by the texture. Diffuse 0.25 plus specular 0.5, times texture 0.5, gives 0.375.
      // Stage 1 is pointed at coordinate set 0 because its default is set 1.
      WriteStages(device, {{0, D3DTSS_COLOROP, D3DTOP_ADD},
                           {0, D3DTSS_COLORARG1, D3DTA_SPECULAR},
                           {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
                           {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
                           {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
                           {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
                           {1, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                           {1, D3DTSS_COLORARG2, D3DTA_CURRENT},
                           {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                           {1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                           {1, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
                           {1, D3DTSS_TEXCOORDINDEX, 0},
                           {2, D3DTSS_COLOROP, D3DTOP_DISABLE},
                           {2, D3DTSS_ALPHAOP, D3DTOP_DISABLE}});
      device.SetTexture(0, nullptr);
      device.SetTexture(2, nullptr);
      // Stage 0 samples no texture here, so the batch's texture must go to stage 1.
      textureStage_ = 1;
      break;
    case 6:
    case 8:
      // The interpolation computes current x factor + (1 - current) x texture. With the white
      // factor this is a screen blend: 0.5 and 0.5 give 0.75, and a black vertex colour shows the
      // texture alone. Alpha is still a plain product.
      WriteStages(device, {{0, D3DTSS_COLOROP, D3DTOP_LERP},
                           {0, D3DTSS_COLORARG0, D3DTA_CURRENT},
                           {0, D3DTSS_COLORARG1, D3DTA_TFACTOR},
                           {0, D3DTSS_COLORARG2, D3DTA_TEXTURE},
                           {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                           {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                           {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
                           {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
                           {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE}});
      device.SetTexture(1, nullptr);
      textureStage_ = 0;
      if (technique == 8) fogColour = 0;
      break;
    default:
      // Without a routine DrawBatch does nothing, so batches of an unsupported technique are
      // skipped; the texture stages keep their previous setup.
      drawRoutine_ = nullptr;
      break;
  }
  // Black fog fades the additive techniques to nothing; the colour matters only while fogging.
  if (fogging_) SetRaw(device, D3DRENDERSTATETYPE::D3DRS_FOGCOLOR, fogColour);
}

void CDX9FixedFuncEffectShader::EndTechnique(CDX9FixedFuncEffectRenderer& renderer) {
  // With a zero mask SetTechnique never selects StencilDraw, so there is no stencil state to put
  // back.
  if (!stencilMask_) return;
  CDX9GraphicsDevice& device = *renderer.Device();
  device.SetStencilEnable(false);
  SetEffectStencilOperations(device, kEffectStencilKeep, kEffectStencilKeep, kEffectStencilKeep);
}

void CDX9FixedFuncEffectShader::BindBatchStates(CDX9FixedFuncEffectRenderer& renderer,
                                                const S_EFFECT_BATCH& batch) {
  CDX9GraphicsDevice& device = *renderer.Device();
  device.SetTexture(textureStage_, renderer.TextureOf(batch.TextureList(), batch.TextureIndex()));
  // The renderer's own blend tables take precedence over the built-in ones; this shader reads just
  // the first table of the set.
  const S_EFFECT_BLEND_TABLES& tables =
      renderer.BlendTables() ? *renderer.BlendTables() : kEffectBlendTables;
  device.SetBlendMode(EffectBlendWord(tables.first, batch.BlendIndex()));
  // Pixels pass when alpha is at least the reference: 128 keeps 128 and drops 127. A reference of
  // 0 would pass everything, so the test is switched off instead.
  device.SetAlphaFunc(kCompareGreaterEqual, batch.alphaRef);
  device.SetAlphaTestEnable(batch.alphaRef != 0);
}

void CDX9FixedFuncEffectShader::PlainDraw(IEffectShader& shader,
                                          CDX9FixedFuncEffectRenderer& renderer,
                                          const S_EFFECT_BATCH& batch) {
  // The cast holds because SetTechnique installs this routine on its own object only.
  static_cast<CDX9FixedFuncEffectShader&>(shader).BindBatchStates(renderer, batch);
  renderer.Device()->DrawPrimitive(static_cast<int32_t>(batch.PrimitiveType()),
                                   static_cast<int32_t>(batch.FirstVertex()),
                                   static_cast<int32_t>(batch.VertexCount()));
}

void CDX9FixedFuncEffectShader::StencilDraw(IEffectShader& shader,
                                            CDX9FixedFuncEffectRenderer& renderer,
                                            const S_EFFECT_BATCH& batch) {
  auto& self = static_cast<CDX9FixedFuncEffectShader&>(shader);
  self.BindBatchStates(renderer, batch);
  // The returned reference is stored for the next batch, so draw order matters: under mask 0x03,
  // successive mode 1 batches use 1, 2, 3 and then 1 again. Batches of other modes hand it on
  // unchanged.
  self.stencilReference_ = DrawEffectBatchWithStencil(*renderer.Device(), batch,
                                                      self.stencilReference_, self.stencilMask_);
}

}  // namespace obgl
