/*
 * Drives the waving parameters of two shaders, a plain one and a shadow map one, from a
 * reference-counted waving block that can be shared between shaders. The plain shader advances the
 * block's phase from the scene clock at its commit, then writes parameters derived from it into
 * its own block. The shadow map shader only reads that phase, so it follows whatever last advanced
 * the block. In both, the technique is settled before the parameters are written, because the
 * waving mode comes from the current key.
 */
#include "engine/shaders/map/waving_animation_shader.h"

#include "engine/shadow/shadow_mapper.h"

namespace obgl {
namespace {

// The state manager's clock "vTimer": t seconds into the period, h periods, p the period.
Vector4 StateClock(const CShaderStateManager& manager) {
  const float* t = manager.Builtin(BuiltinBlock::PerDraw)->Slot(draw_slot::vTimer).value.f;
  return Vector4{t[0], t[1], t[2], t[3]};
}

// The shared block among the shader's slots, with a reference for the caller; null if none.
CShaderParamBlock* TakeWavingBlock(const CShader& shader) {
  CShaderParamBlock* block = shader.FindParamBlock(WavingBlockDescription());
  if (block) block->AddRef();
  return block;
}

}  // namespace

// Gives back the one reference held, whether it came from the lookup or from creating the block;
// the field is null if initialization stopped earlier.
CWavingAnimationShader::~CWavingAnimationShader() {
  if (wavingBlock_) wavingBlock_->Release();
}

// Prefers a waving block already among the slots, so that the phase stays common to its users, and
// creates one only when there is none.
bool CWavingAnimationShader::OnInitialize() {
  if (!CShader::OnInitialize() || !GetOwnBlock()) return false;
  SetWavingDefaults(*GetOwnBlock(), 0);
  wavingBlock_ = TakeWavingBlock(*this);
  if (wavingBlock_) return true;
  CShaderParamBlock* block = CreateWavingBlock(GetAllocator());
  if (!block) return false;
  if (!AttachParamBlock(block)) {
    // Without a slot holding the block, this drops the creation's reference, and the field stays
    // null for the destructor.
    block->Release();
    return false;
  }
  // The creation's reference is the field's; the slot took one of its own.
  wavingBlock_ = block;
  return true;
}

void CWavingAnimationShader::UpdateWaving() {
  if (wavingBlock_) AdvanceWavingPhase(*wavingBlock_, StateClock(*GetStateManager()));
  // A pending choice can change the key, so it must come before the mode is read below; otherwise
  // the parameters would be written for the previous technique.
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  if (wavingBlock_ && GetOwnBlock())
    WriteWavingParams(*GetOwnBlock(), *wavingBlock_, 0, CurrentKeyWord(waving_key::kMode));
}

void CWavingAnimationShader::CommitChanges() {
  UpdateWaving();
  CShader::CommitChanges();
}

// Modes must be equal, while options are compared only as zero or nonzero: options 1 and 2 match,
// 0 and 1 do not.
bool CWavingAnimationShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  return CShader::IsTechniqueUsable(candidate, request) &&
         KeyWord(candidate, waving_key::kMode) == KeyWord(request, waving_key::kMode) &&
         (KeyWord(candidate, waving_key::kOption) != 0) ==
             (KeyWord(request, waving_key::kOption) != 0);
}

int32_t CWavingAnimationShader::GetWavingMode() {
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  return CurrentKeyWord(waving_key::kMode);
}

CWavingAnimationShadowMapShader::~CWavingAnimationShadowMapShader() {
  if (wavingBlock_) wavingBlock_->Release();
}

bool CWavingAnimationShadowMapShader::OnInitialize() {
  if (!CShadowMapShader::OnInitialize() || !GetOwnBlock()) return false;
  SetWavingDefaults(*GetOwnBlock(), 0);
  wavingBlock_ = TakeWavingBlock(*this);
  // Unlike the plain shader, this one creates no block: initialization fails unless one was
  // supplied.
  return wavingBlock_ != nullptr;
}

void CWavingAnimationShadowMapShader::CommitChanges() {
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  if (wavingBlock_ && GetOwnBlock())
    WriteWavingParams(*GetOwnBlock(), *wavingBlock_, 0, CurrentKeyWord(waving_key::kShadowMode));
  CShader::CommitChanges();
}

bool CWavingAnimationShadowMapShader::IsTechniqueUsable(const uint8_t* candidate,
                                                        uint8_t* request) {
  return CShader::IsTechniqueUsable(candidate, request) && ShadowKeysMatch(candidate, request) &&
         KeyWord(candidate, waving_key::kShadowMode) == KeyWord(request, waving_key::kShadowMode) &&
         (KeyWord(candidate, waving_key::kShadowOption) != 0) ==
             (KeyWord(request, waving_key::kShadowOption) != 0);
}

int32_t CWavingAnimationShadowMapShader::GetWavingMode() {
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  return CurrentKeyWord(waving_key::kShadowMode);
}

CShader* CreateWavingAnimationShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                     IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CWavingAnimationShader>(stream, args, blobAllocator);
}

CShader* CreateWavingAnimationShadowMapShader(IInputStream& stream, CShadowMapper* mapper,
                                              const S_SHADER_CREATE_ARGS& args,
                                              IMemoryAllocator* blobAllocator) {
  // Keeps one slot free for the mapper's block, and applies even when there is no mapper.
  if (args.sharedBlockCount >= kSharedBlockSlots) return nullptr;
  CShaderParamBlock* blocks[kSharedBlockSlots] = {};
  for (uint32_t i = 0; i < args.sharedBlockCount; ++i) blocks[i] = args.sharedBlocks[i];
  // The arguments are const, so the extended list lives in a local copy: with two shared blocks,
  // the mapper's goes to index 2 and the count becomes 3.
  S_SHADER_CREATE_ARGS withMapper = args;
  withMapper.sharedBlocks = blocks;
  if (mapper && mapper->GetParamBlock())
    blocks[withMapper.sharedBlockCount++] = mapper->GetParamBlock();
  CShader* shader =
      CreateShaderFromStream<CWavingAnimationShadowMapShader>(stream, withMapper, blobAllocator);
  if (shader && mapper) static_cast<CShadowMapShader*>(shader)->AttachShadowMapper(mapper);
  return shader;
}

}  // namespace obgl
