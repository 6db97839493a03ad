/*
 * Runs shell fur as a sequence of passes whose numbering is fixed at initialisation by the "Dir"
 * accessory. The current layer, set at the start of each pass, decides whether a commit handles
 * the ring target, the base or a shell. The derived class maps all shells onto one program pass,
 * computes their parameters at commit time and borrows device states from the first shell until
 * EndPasses. The ring is reference-counted and held only until the end of the draw, so it has to
 * be set again for the next one.
 */
#include "engine/shaders/model/fur_shader.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/model/fur_accessories.h"

namespace obgl {

namespace {

constexpr S_SHADER_PARAM_ENTRY kFurEntries[] = {
    ParamEntryFromWord("vTF", 0x301),
    ParamEntryFromWord("vOmega", 0x401),
    ParamEntryFromWord("vASp", 0x203),
    ParamEntryFromWord("FurUV", 0x102),
};
constexpr S_SHADER_PARAM_DESC kFurDescription{nullptr, 0, 4, kFurEntries};

constexpr S_SHADER_PARAM_ENTRY kFurUtilEntries[] = {
    ParamEntryFromWord("EndDif", 0x400), ParamEntryFromWord("EndAmb", 0x400),
    ParamEntryFromWord("lLen", 0x100),   ParamEntryFromWord("nLayer", 0x500),
    ParamEntryFromWord("RoC", 0x200),    ParamEntryFromWord("Offset", 0x400),
    ParamEntryFromWord("vOfSc", 0x403),  ParamEntryFromWord("curDif", 0x403),
    ParamEntryFromWord("curSpc", 0x403), ParamEntryFromWord("curAmb", 0x403),
};
// The parent description supplies slots 0 to 3, so entry i of this table is slot 4 + i: EndDif is
// 4 and curAmb is 13. Adding an entry to the parent moves all of these, and fur_slot has to move
// with them.
constexpr S_SHADER_PARAM_DESC kFurUtilDescription{&kFurDescription, 4, 10, kFurUtilEntries};

Vector4 FurSlotVector(const CShaderParamBlock& block, uint32_t slot) {
  const float* f = block.Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

Vector4 FurScaled(const Vector4& a, const Vector4& b) {
  return Vector4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

float& FurDepthCutoff() {
  static float cutoff = 0.0f;
  return cutoff;
}

}  // namespace

const S_SHADER_PARAM_DESC* FurParamDescription() { return &kFurDescription; }
const S_SHADER_PARAM_DESC* FurUtilParamDescription() { return &kFurUtilDescription; }

// ---- CFurShader -----------------------------------------------------------------------

CFurShader::CFurShader(IMemoryAllocator* allocator) : CShader(allocator) {
  SetFlags(shader_flag::kMultiPass);
}

CFurShader::~CFurShader() { SetRingTexture(nullptr); }

void CFurShader::SetRingTexture(CTextureArray* ring) {
  if (ring == ring_) return;
  // The new reference is taken before the old one is dropped, so a ring kept alive only through
  // the old one cannot die in between.
  if (ring) ring->AddRef();
  if (ring_) ring_->Release();
  ring_ = ring;
}

CDX9Texture* CFurShader::GetRingTextureAfter(int32_t a) const {
  return ring_ ? ring_->TextureAfter(a) : nullptr;
}

const S_DX9_GD_TEX_RECORD* CFurShader::GetRingTextureRecord(int32_t a) const {
  CDX9Texture* texture = GetRingTextureAfter(a);
  return texture ? &texture->Record() : nullptr;
}

CDX9Surface* CFurShader::GetRingSurface(uint32_t level) const {
  CDX9Texture* texture = ring_ ? ring_->RingTexture() : nullptr;
  return texture ? texture->LevelSurface(level) : nullptr;
}

bool CFurShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock& own = *GetOwnBlock();
  const float tf[3] = {0.0f, -0.4f, 0.0f};
  own.SetFloat3(fur_slot::vTF, tf);
  own.SetVector(fur_slot::vOmega, Vector4{0, 0, 0, 1});
  directionPass_ = basePass_ = -1;
  firstShellPass_ = 0;
  const auto* dir = dynamic_cast<const CFurDirectionMapAccessory*>(FindAccessory("Dir"));
  // An accessory that is absent and one of another type both end up here, leaving no direction or
  // base pass and the shells starting at 0.
  if (!dir) return true;
  // Passes are numbered without gaps. With a direction map and a base the layout is 0, 1 and
  // shells from 2; with a base alone it is 0 and shells from 1.
  int32_t next = 0;
  if (dir->HasDirectionMap()) directionPass_ = next++;
  if (dir->DrawsBase()) basePass_ = next++;
  firstShellPass_ = next;
  return true;
}

bool CFurShader::SwitchRingTarget() {
  if (!ring_) return false;
  CDX9GraphicsDevice& device = *GetDevice();
  CDX9Surface* current = device.CurrentRenderSurface();
  // Both BeginPass and CommitChanges come through here in a direction pass. Without this test the
  // second call would step the ring again and push a second target, while EndPass pops just one.
  if (current && GetRingSurface(0) == current) return true;
  ring_->StepRingBack();
  CDX9Surface* target = GetRingSurface(0);
  return target && device.PushColorTargets(&target, 1, true);
}

// IsDirectionPass looks at the current layer, not at the index given here, so the derived class
// must call SetCurrentLayer first.
bool CFurShader::BeginPass(int32_t index) {
  if (!CShader::BeginPass(index)) return false;
  return !IsDirectionPass() || SwitchRingTarget();
}

void CFurShader::EndPass() {
  // The layer must still be the one BeginPass saw, or the pop would not match the push.
  if (IsDirectionPass()) GetDevice()->PopRenderTarget();
  CShader::EndPass();
}

void CFurShader::EndPasses() { SetRingTexture(nullptr); }

// Fixed ring slots whatever the ring position: the direction pass samples texture
// 2 mod count, the shells texture 1 mod count.
void CFurShader::BindRingTexture() {
  const S_DX9_GD_TEX_RECORD* texture = GetRingTextureRecord(IsDirectionPass() ? 1 : 0);
  // The pixel table is searched before the vertex table, and the first usable stage ends the
  // search, so the texture is bound to one stage at most.
  for (const bool pixel : {true, false}) {
    const S_SAMPLER_REGISTER* record = GetRegisterTable(pixel).Find(kFurRingUsage);
    if (record && record->stage < kShaderSamplers) {
      SetSamplerTexture(record->stage, texture);
      return;
    }
  }
}

void CFurShader::CommitChanges() {
  if (directionPass_ >= 0 && ring_) {
    if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
    UpdateDirtyParams();
    // A direction pass binds its source texture only once the target is in place. The base pass
    // lies below the first shell and gets no ring texture.
    const bool bind = IsDirectionPass() ? SwitchRingTarget() : IsShellLayer();
    if (bind) BindRingTexture();
  }
  CShader::CommitChanges();
}

// ---- CFurUtilShader -------------------------------------------------------------------

void CFurUtilShader::SetFurDepthCutoff(float cutoff) { FurDepthCutoff() = cutoff; }
float CFurUtilShader::GetFurDepthCutoff() { return FurDepthCutoff(); }

bool CFurUtilShader::OnInitialize() {
  if (!CFurShader::OnInitialize()) return false;
  CShaderParamBlock& own = *GetOwnBlock();
  own.SetVector(fur_slot::EndDif, Vector4{1, 1, 1, 0});
  own.SetVector(fur_slot::EndAmb, Vector4{1, 1, 1, 1});
  own.SetFloat(fur_slot::lLen, 1.0f);
  own.SetInt(fur_slot::nLayer, 12);
  const float roc[2] = {0.44f, 0.0f};
  own.SetFloat2(fur_slot::RoC, roc);
  own.SetVector(fur_slot::Offset, Vector4{0.405105f, 0.868689f, 1.0f, 0.4f});
  // Looked up once here, so an accessory added after initialisation does not switch the tinting
  // on.
  blendColor_ = FindAccessory("BlendColor") != nullptr;
  return true;
}

uint32_t CFurUtilShader::GetPassCount() {
  GetOwnBlock()->ClearChange(fur_slot::nLayer);
  return kFurPassCount;
}

bool CFurUtilShader::BeginPass(int32_t index) {
  const int32_t first = GetFirstShellPass();
  // With the first shell at pass 2 and nLayer 12, the indices 0 to 13 are accepted.
  if (index < 0 || index >= first + GetOwnBlock()->Slot(fur_slot::nLayer).value.i[0]) return false;
  // The layer keeps the caller's index while the program pass is clamped: index 5 with the first
  // shell at 2 is layer 5 drawn with program pass 2. It is set before the base call, which already
  // asks whether this is the direction pass.
  SetCurrentLayer(index);
  return CFurShader::BeginPass(std::min(index, first));
}

void CFurUtilShader::EndPasses() {
  // The states are taken only when the first shell is committed, so a draw that ends earlier has
  // nothing to write back.
  if (GetOwnBlock()->Slot(fur_slot::nLayer).value.i[0] > 0 && statesSaved_) {
    CDX9GraphicsDevice& device = *GetDevice();
    device.SetAlphaBlendEnable(0, savedAlphaBlend_);
    device.SetZWriteEnable(savedZWrite_);
    device.SetStencilWriteMask(savedStencilMask_);
  }
  statesSaved_ = false;
  CFurShader::EndPasses();
}

S_FUR_LAYER_DESC CFurUtilShader::LayerDescription() const {
  const CShaderParamBlock& own = *GetOwnBlock();
  const CShaderStateManager& manager = *GetStateManager();
  const CShaderParamBlock& material = *manager.Builtin(BuiltinBlock::Material);
  S_FUR_LAYER_DESC desc;
  desc.rootColour = FurSlotVector(material, material_slot::cDiff);
  desc.rootSecondColour = FurSlotVector(material, material_slot::cAmb);
  desc.tipColour = FurSlotVector(own, fur_slot::EndDif);
  desc.tipSecondColour = FurSlotVector(own, fur_slot::EndAmb);
  if (blendColor_) {
    // The colour factor tints the tip only; the root keeps the material's own colours.
    desc.tipColour = FurScaled(desc.tipColour, manager.ColorFactor());
    desc.tipSecondColour = FurScaled(desc.tipSecondColour, manager.ColorFactor());
  }
  desc.direction = FurSlotVector(own, fur_slot::Offset);
  // This is the count latched when layer 0 was committed, so that commit has to come before any
  // shell's.
  desc.layerCount = savedLayerCount_;
  desc.length = own.Slot(fur_slot::lLen).value.f[0];
  desc.colourCurve = own.Slot(fur_slot::RoC).value.f[0];
  desc.secondCurve = own.Slot(fur_slot::RoC).value.f[1];
  return desc;
}

void CFurUtilShader::CommitChanges() {
  CShaderParamBlock& own = *GetOwnBlock();
  CDX9GraphicsDevice& device = *GetDevice();
  const int32_t layer = GetCurrentLayer();
  if (layer == 0) savedLayerCount_ = own.Slot(fur_slot::nLayer).value.i[0];
  // Must run before blending is enabled below, otherwise the shell's own setting would be saved as
  // the one to restore. Without a "Dir" accessory the first shell is layer 0, and both this block
  // and the latch above run in the same commit.
  if (layer >= 0 && layer == GetFirstShellPass()) {
    savedAlphaBlend_ = device.GetAlphaBlendEnable(0);
    savedZWrite_ = device.GetZWriteEnable();
    savedStencilMask_ = device.GetStencilWriteMask();
    statesSaved_ = true;
  }
  if (layer >= 0 && IsShellLayer()) {
    device.SetAlphaBlendEnable(0, true);
    S_FUR_LAYER_PARAMS p;
    MakeFurLayerParams(p, layer, LayerDescription());
    const Vector4 specular =
        FurSlotVector(*GetStateManager()->Builtin(BuiltinBlock::Material), material_slot::cSpec);
    own.SetVector(fur_slot::curDif, p.colour);
    own.SetVector(fur_slot::curAmb, p.secondColour);
    // The dimmed specular goes into this shader's own slot, so the shared material block stays
    // untouched and EndPasses has no colours to restore.
    own.SetVector(fur_slot::curSpc,
                  Vector4{specular.x * p.secondColour.w, specular.y * p.secondColour.w,
                          specular.z * p.secondColour.w, specular.w});
    own.SetVector(fur_slot::vOfSc, p.offset);
    const float cutoff = GetFurDepthCutoff();
    if (cutoff > 0.0f) {
      // With a cutoff of 0.3, a shell of alpha 0.25 writes neither depth nor stencil, while one of
      // 0.5 gets the saved values back. They are set again for each shell because the one before
      // may have turned them off.
      const bool writes = p.colour.w >= cutoff;
      device.SetZWriteEnable(writes ? savedZWrite_ : 0);
      device.SetStencilWriteMask(writes ? savedStencilMask_ : 0);
    }
  }
  CFurShader::CommitChanges();
}

CShader* CreateFurUtilShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                             IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CFurUtilShader>(stream, args, blobAllocator);
}

}  // namespace obgl
