#include "engine/shaders/map/shadow_map_shader.h"

#include "engine/gfx/graphics_device.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

using namespace shadow_map_key;

namespace {
// The state manager's block position of shared slot 0: built-in blocks 0..4, then the own
// block, then the shared ones.
constexpr uint32_t kManagerSharedBlocks = 6;
}  // namespace

CShadowMapShader::CShadowMapShader(IMemoryAllocator* allocator) : CShader(allocator) {
  SetFlags(shader_flag::kDepthPass);
}

CShadowMapShader::~CShadowMapShader() {
  if (mapper_ && ownsMapper_) mapper_->Release();
}

int32_t CShadowMapShader::SlotOf(const CShaderParamBlock* block) const {
  for (uint32_t slot = 0; slot < kSharedBlockSlots; ++slot)
    if (GetSharedBlock(slot) == block) return static_cast<int32_t>(slot);
  return -1;
}

void CShadowMapShader::LeaveManager() {
  CShaderStateManager* manager = GetStateManager();
  if (!manager || manager->CurrentShader() != this) return;
  manager->SetCurrentShader(nullptr);
  manager->SetVertexProgram(nullptr);
  manager->SetPixelProgram(nullptr);
}

bool CShadowMapShader::Begin() {
  CShadowMapper* active = mapper_ ? mapper_->GetActiveMapper() : nullptr;
  if (!active) return false;
  if (active->GetKind() != kKeepKind && active->GetKind() != RequestedKeyWord(kMapperKind))
    RequestKeyWord(kMapperKind, active->GetKind());
  CShaderParamBlock* own = mapper_->GetParamBlock();
  const int32_t slot = own ? SlotOf(own) : -1;
  const bool lend = slot >= 0 && active != mapper_;
  // The manager keeps the blocks it was given: a shader still current with another
  // sub-mapper's block (or its own after a sub-mapper's) is made current again.
  CShaderStateManager* manager = GetStateManager();
  if (slot >= 0 && manager->CurrentShader() == this &&
      manager->Block(kManagerSharedBlocks + static_cast<uint32_t>(slot)) !=
          (lend ? active->GetParamBlock() : own))
    LeaveManager();
  if (lend) {
    if (own) own->AddRef();  // the slot lends its reference while the sub-mapper's block sits there
    SetParamBlock(static_cast<uint32_t>(slot), active->GetParamBlock());
  }
  SetCurrentInManager();
  if (lend) {
    SetParamBlock(static_cast<uint32_t>(slot), own);
    if (own) own->Release();
  }
  return ApplyPass(0);
}

uint32_t CShadowMapShader::GetPassCount() {
  CDX9GraphicsDevice* device = GetDevice();
  const bool blending = device && device->GetAlphaBlendEnable(0);
  const bool alpha = blending || (device && device->GetAlphaTestEnable()) || externalSource_;
  if ((RequestedKeyWord(kAlpha) != 0) != alpha) RequestKeyWord(kAlpha, alpha ? 1 : 0);
  // Casters write depth only: blending stays off for the pass (the 2D batch is drawn first).
  if (blending) device->SetAlphaBlendEnable(0, false);
  return CShader::GetPassCount();
}

void CShadowMapShader::CommitChanges() {
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  // Alpha-tested casters sample their textures; opaque ones leave the stages alone.
  if (CurrentKeyWord(kAlpha) != 0) PrepareCommit();
  if (GetFlags() & shader_flag::kCreatePrograms)
    ApplyPass(GetCurrentPass() < 0 ? 0 : GetCurrentPass());
  GetStateManager()->CommitAll();
}

bool CShadowMapShader::ShadowKeysMatch(const uint8_t* candidate, const uint8_t* request) const {
  return (KeyWord(candidate, kAlpha) != 0) == (KeyWord(request, kAlpha) != 0) &&
         KeyWord(candidate, kMapperKind) == KeyWord(request, kMapperKind);
}

bool CShadowMapShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  return CShader::IsTechniqueUsable(candidate, request) && ShadowKeysMatch(candidate, request);
}

void CShadowMapShader::AttachShadowMapper(CShadowMapper* mapper) {
  if (mapper) mapper->AddRef();
  if (mapper_ && ownsMapper_) mapper_->Release();
  mapper_ = mapper;
  ownsMapper_ = true;
}

void CShadowMapShader::ReplaceMapper(CShadowMapper* mapper, bool owned) {
  CShaderParamBlock* old = mapper_ ? mapper_->GetParamBlock() : nullptr;
  int32_t slot = SlotOf(old);
  if (!mapper_ || slot < 0) slot = SlotOf(nullptr);
  if (owned && mapper) mapper->AddRef();
  if (mapper_ && ownsMapper_) mapper_->Release();
  mapper_ = mapper;
  ownsMapper_ = owned;
  if (slot >= 0)
    SetParamBlock(static_cast<uint32_t>(slot), mapper ? mapper->GetParamBlock() : nullptr);
  LeaveManager();
}

void CShadowMapShader::SetShadowMapper(CShadowMapper* mapper) {
  if (mapper == mapper_) return;
  ReplaceMapper(mapper, true);
}

void CShadowMapShader::SetShadowSource(CShadowMapper* mapper) {
  if (mapper == mapper_) return;
  if (mapper) {
    ReplaceMapper(mapper, false);
  } else {
    if (mapper_ && ownsMapper_) mapper_->Release();
    mapper_ = nullptr;
    ownsMapper_ = false;
    SetParamBlock(0, nullptr);
    LeaveManager();  // the manager must not keep the block the slot held
  }
  externalSource_ = true;
}

void CShadowMapShader::SetAlphaKey(bool on) { RequestKeyWord(kAlpha, on ? 1 : 0); }

void CShadowMapShader::SetMapperKindKey(int32_t kind) {
  if (kind != kKeepKind) RequestKeyWord(kMapperKind, kind);
}

CShader* CreateShadowMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CShadowMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
