// Documented default states of a new or reset device.
#include "platform/gfx9/device_state.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "platform/gfx9/resources.h"

namespace gfx9 {
namespace {

// Answers the questions asked of the device state around a draw or clear, and puts that state back
// to its defaults. The draw helpers turn the stream frequency settings into an instance count and
// a step per stream: DrawRepeat runs first, and its result is what InstanceDivisor takes. The cut
// helpers build on one another, CutRects combining scissor and draw clip while CutRect and
// ClearAreas derive their answers from it. SetDefaultStates overwrites values in place and takes
// no references, so bound objects, viewport, scissor and draw clip survive it.
struct RenderDefault {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

// Render states are stored as DWORDs, so float states keep their bit pattern, not a converted
// number: 1.0f is stored as 0x3F800000.
DWORD F(float value) { return std::bit_cast<DWORD>(value); }

}  // namespace

// The type is the index into the table. Its 17 entries cover types 0 to 16, so 17 and above give
// 0.
uint32_t DeclTypeSize(BYTE type) {
  constexpr uint8_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  return type < std::size(kSizes) ? kSizes[type] : 0;
}

StreamRepeat DrawRepeat(const DeviceState& state, bool indexed) {
  StreamRepeat repeat;
  if (!indexed || !state.declaration) return repeat;
  // Instancing needs both kinds of stream: the geometry's count and data that steps.
  UINT count = 0;
  // Both marks are gathered over the streams the declaration reads; a marked stream that no
  // element uses has no effect.
  bool stepping = false;
  for (const D3DVERTEXELEMENT9& e : state.declaration->Elements()) {
    const UINT setting = state.streams[e.Stream].frequency;
    // The mask drops the two flag bits and leaves the count: 0x40000064 gives 100 instances. If
    // several streams carry this mark, the last element read decides.
    if (setting & D3DSTREAMSOURCE_INDEXEDDATA) count = setting & 0x3FFFFFFFu;
    if (setting & D3DSTREAMSOURCE_INSTANCEDATA) stepping = true;
  }
  // Without an INDEXEDDATA count the draw stays single, even if a stream is marked INSTANCEDATA.
  if (count == 0) return repeat;
  // A count without a stepping stream still repeats the geometry, with instanced left false.
  repeat.instanced = stepping;
  repeat.instances = count;
  return repeat;
}

UINT InstanceDivisor(const StreamBinding& stream, const StreamRepeat& repeat) {
  if (!repeat.instanced || !(stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA)) return 0;
  // A step of 0 is raised to 1, because 0 already means per-vertex data: 0x80000000 gives 1 and
  // 0x80000003 gives 3.
  return std::max<UINT>(stream.frequency & 0x3FFFFFFFu, 1);
}

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

bool DeviceState::CutRect(RECT* cut) const {
  RectSet cuts;
  // On false, *cut is left untouched.
  if (!CutRects(&cuts)) return false;
  *cut = cuts.Bounds();
  return true;
}

bool DeviceState::CutRects(RectSet* cuts) const {
  const bool scissored = Render(D3DRENDERSTATETYPE::D3DRS_SCISSORTESTENABLE) != 0;
  // The null test keeps an unset clip from matching an empty render target 0.
  const bool clipped = clip_target != nullptr && render_targets[0] == clip_target;
  if (!scissored && !clipped) return false;
  if (!clipped) {
    *cuts = RectSet(scissor);
    return true;
  }
  *cuts = clip;
  // This cuts the caller's copy, so the state's own clip stays whole. A clip of (0,0)-(100,100)
  // under a scissor of (50,50)-(200,200) leaves (50,50)-(100,100). If nothing is left the result
  // is still true: no pixel may change, whereas false means no cut at all.
  if (scissored) cuts->Clip(scissor);
  return true;
}

RectSet DeviceState::ClearAreas() const {
  // Right and bottom are exclusive: X 10 with Width 100 ends at 110.
  const RECT whole{static_cast<int32_t>(viewport.X), static_cast<int32_t>(viewport.Y),
                   static_cast<int32_t>(viewport.X + viewport.Width),
                   static_cast<int32_t>(viewport.Y + viewport.Height)};
  RectSet areas;
  if (!CutRects(&areas)) return RectSet(whole);
  areas.Clip(whole);
  return areas;
}

void SetDefaultStates(DeviceState& state) {
  using enum D3DRENDERSTATETYPE;
  const RenderDefault defaults[] = {
      {D3DRS_ZENABLE, D3DZB_FALSE},
      {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, 1},
      {D3DRS_ALPHATESTENABLE, 0},
      {D3DRS_LASTPIXEL, 1},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAREF, 0},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRS_FOGEND, F(1.0f)},
      {D3DRS_FOGDENSITY, F(1.0f)},
      {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_STENCILMASK, 0xFFFFFFFF},
      {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
      {D3DRS_CLIPPING, 1},
      {D3DRS_LIGHTING, 1},
      {D3DRS_COLORVERTEX, 1},
      {D3DRS_LOCALVIEWER, 1},
      {D3DRS_DIFFUSEMATERIALSOURCE, 1},
      {D3DRS_SPECULARMATERIALSOURCE, 2},
      {D3DRS_POINTSIZE, F(1.0f)},
      {D3DRS_POINTSIZE_MIN, F(1.0f)},
      {D3DRS_MULTISAMPLEANTIALIAS, 1},
      {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
      {D3DRS_POINTSIZE_MAX, F(64.0f)},
      {D3DRS_COLORWRITEENABLE, 0x0F},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD},
      {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
      {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_COLORWRITEENABLE1, 0x0F},
      {D3DRS_COLORWRITEENABLE2, 0x0F},
      {D3DRS_COLORWRITEENABLE3, 0x0F},
      {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
      {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
      {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
      {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  // States missing from the list default to zero, so the fill has to come before the list is
  // applied.
  state.render.fill(0);
  for (const RenderDefault& d : defaults) state.render[static_cast<uint32_t>(d.state)] = d.value;

  for (auto& sampler : state.sampler) {
    sampler.fill(0);
    using enum D3DSAMPLERSTATETYPE;
    sampler[static_cast<uint32_t>(D3DSAMP_ADDRESSU)] = D3DTADDRESS_WRAP;
    sampler[static_cast<uint32_t>(D3DSAMP_ADDRESSV)] = D3DTADDRESS_WRAP;
    sampler[static_cast<uint32_t>(D3DSAMP_ADDRESSW)] = D3DTADDRESS_WRAP;
    sampler[static_cast<uint32_t>(D3DSAMP_MAGFILTER)] = 1;  // point
    sampler[static_cast<uint32_t>(D3DSAMP_MINFILTER)] = 1;
    sampler[static_cast<uint32_t>(D3DSAMP_MIPFILTER)] = 0;
    sampler[static_cast<uint32_t>(D3DSAMP_MAXANISOTROPY)] = 1;
  }

  for (uint32_t i = 0; i < kTextureStageCount; ++i) {
    auto& stage = state.stage[i];
    stage.fill(0);
    using enum D3DTEXTURESTAGESTATETYPE;
    // Only stage 0 starts active; stage 1 is disabled, which ends the cascade there.
    stage[static_cast<uint32_t>(D3DTSS_COLOROP)] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    stage[static_cast<uint32_t>(D3DTSS_COLORARG1)] = D3DTA_TEXTURE;
    stage[static_cast<uint32_t>(D3DTSS_COLORARG2)] = D3DTA_CURRENT;
    stage[static_cast<uint32_t>(D3DTSS_ALPHAOP)] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    stage[static_cast<uint32_t>(D3DTSS_ALPHAARG1)] = D3DTA_TEXTURE;
    stage[static_cast<uint32_t>(D3DTSS_ALPHAARG2)] = D3DTA_CURRENT;
    // Each stage starts with the texture coordinate set of its own number.
    stage[static_cast<uint32_t>(D3DTSS_TEXCOORDINDEX)] = i;
    stage[static_cast<uint32_t>(D3DTSS_COLORARG0)] = D3DTA_CURRENT;
    stage[static_cast<uint32_t>(D3DTSS_ALPHAARG0)] = D3DTA_CURRENT;
    stage[static_cast<uint32_t>(D3DTSS_RESULTARG)] = D3DTA_CURRENT;
  }

  state.world = state.view = state.projection = IdentityMatrix();
  state.texture_transform.fill(IdentityMatrix());
  for (auto& plane : state.clip_planes) plane.fill(0.0f);
  state.lights.fill(D3DLIGHT9{});
  state.light_enabled.fill(0);
  state.vs_constants = ShaderConstants{};
  state.ps_constants = ShaderConstants{};
  // Only the frequency is reset, to 1 with no instancing flags; buffer, offset and stride belong
  // to the binding and stay.
  for (auto& stream : state.streams) stream.frequency = 1;
  state.software_vertex_processing = 0;
}

}  // namespace gfx9
