// The material shader base: binds one shader library entry to the device. It owns the
// programs it creates from the library's blobs, chooses among the library's precompiled
// variations the one that fits the lighting, skinning, colour-source and texture-stage
// situation, keeps the textures of 16 sampler stages, holds its own and up to four shared
// parameter blocks, and pushes all of it to the device through the render-state manager
// when a pass is drawn.
//
// A draw runs: variation selection (or `SetColorSource`, `SetSkinning`, `SetMaterial`),
// `Begin`, per pass `BeginPass`, parameter and texture changes, `CommitChanges`, the draw,
// `EndPass`. Every setter only marks state; the device is touched by the commit and by pass
// changes, and only for what changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/model/model_tables.h"
#include "engine/model/shader_hook.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9TexContext;
class CShaderAccessory;
class CShaderBindingList;
struct S_DX9_GD_TEX_RECORD;

// State flags of a shader.
namespace shader_flag {
inline constexpr uint32_t kMultiPass = 0x1;            // the draw loop's several-pass bit
inline constexpr uint32_t kBumpStages = 0x2;           // bump-aware stage builder
inline constexpr uint32_t kResolveAtOnce = 0x4;        // resolve the pass table on SetTechnique
inline constexpr uint32_t kCreatePrograms = 0x8;       // programs of the combination may be missing
inline constexpr uint32_t kCombinationChanged = 0x10;  // look the pass table up again
inline constexpr uint32_t kChooseTechnique = 0x20;
inline constexpr uint32_t kRebuildStages = 0x40;
inline constexpr uint32_t kReselectStages = 0x80;
inline constexpr uint32_t kRefreshSamplers = 0x100;
inline constexpr uint32_t kUploadStageConstants = 0x200;
inline constexpr uint32_t kBindShadows = 0x400;
inline constexpr uint32_t kInDecoratorCommit = 0x800;
// The shaders that draw depth only read the bump-aware bit as their depth-pass bit.
inline constexpr uint32_t kDepthPass = kBumpStages;
}  // namespace shader_flag

// The concrete class of a shader; a decorator reports the class it decorates.
enum class ShaderClassId : uint32_t { Base, Standard, ConstantColor, MotionBlur };

// The capability bit of a library with a skinning table.
inline constexpr uint32_t kHasSkinningTable = 1u << 4;
inline constexpr uint32_t kShaderSamplers = 16;
inline constexpr uint32_t kSharedBlockSlots = 4;
inline constexpr uint32_t kSamplerRegisterRecords = 56;
inline constexpr uint32_t kNoSamplerStage = 16;
inline constexpr uint32_t kNoTexIdx = 8;

// Where a texture register of a program takes its sampler from.
struct S_SAMPLER_REGISTER {
  uint8_t stage = kNoSamplerStage;
  uint8_t texIdx = kNoTexIdx;
  uint16_t position = 0;  // in the stage list
  const char* name = nullptr;
};
struct S_SAMPLER_REGISTER_TABLE {
  S_SAMPLER_REGISTER records[kSamplerRegisterRecords];
  uint32_t componentsInUse = 0;  // highest texIdx component + 1
  bool notApplied = true;        // no pass's sampler list entered since the reset
  void Reset();
  // Record of a register code; null outside the table.
  S_SAMPLER_REGISTER* Find(uint32_t code);
  const S_SAMPLER_REGISTER* Find(uint32_t code) const;
};

// Everything `Initialize` takes.
struct S_SHADER_INIT {
  CDX9GraphicsDevice* device = nullptr;
  IMemoryAllocator* allocator = nullptr;
  CShaderFile* library = nullptr;
  void* ownBlockMemory = nullptr;
  const S_SHADER_PARAM_DESC* ownBlockDescription = nullptr;
  uint32_t sharedBlockCount = 0;
  CShaderParamBlock* const* sharedBlocks = nullptr;
  CShaderBindingList** vertexPrograms = nullptr;
  CShaderBindingList** pixelPrograms = nullptr;
  uint8_t* techniqueBuffer = nullptr;
  CShaderStateManager* stateManager = nullptr;
};

class CShader : public CResource, public IShaderHook {
 public:
  // Runs the destructor and gives the whole allocation back.
  void Destroy() override;
  virtual ShaderClassId GetClassId() const { return ShaderClassId::Base; }
  // The parameters of a shader class's own block; none for the base.
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return nullptr; }
  // Whether the shader draws shells: an open-ended pass loop that ends when BeginPass fails.
  virtual bool IsLayered() const { return false; }

  // ---- Virtual operations -------------------------------------------------------------
  virtual void ReleasePrograms();
  virtual bool SelectLightingVariation(const S_LIGHTING_ENTRY& request);
  virtual bool SelectOutputVariation(uint32_t key);
  virtual bool SelectSkinningVariation(const S_SKINNING_ENTRY& request);
  virtual bool SelectColorSourceVariation(const S_COLOR_SOURCE_ENTRY& request);
  virtual bool SelectStageVariation(const S_STAGE_REQUEST& request);
  virtual bool SelectAuxVariation(uint32_t key);
  // Makes the shader current in the state manager and applies pass 0.
  virtual bool Begin();
  // Drops the texture context and marks stages, stage variation and samplers for rebuilding.
  virtual void ReleaseTextureArray();
  // Shaders that follow device states (alpha blending or testing) may ask for another
  // technique here.
  virtual uint32_t GetPassCount();
  virtual void EndPasses() {}
  virtual bool BeginPass(int32_t index);
  // Begins a pass whose programs read every block where the whole layout of the blocks puts
  // it: the programs are bound with the blocks attached to that layout, not to their bindings.
  bool BeginPassWholeLayout(int32_t index);
  virtual void EndPass() { currentPass_ = -1; }
  virtual void CommitChanges();
  // The model layer's hook (code, values, name); false when the code means nothing here.
  bool CallHook(uint32_t /*code*/, const void* /*value*/, const void* /*context*/) override {
    return false;
  }
  virtual bool Hook18() { return false; }
  virtual bool Hook19() { return false; }
  virtual CShaderAccessory* FindAccessory(const char* /*name*/) { return nullptr; }
  // Items of a ";"-separated text of a library record (null or empty: none).
  virtual uint32_t CountListItems(const char* text) const;
  // Copies item `index` and a terminating zero when both fit; the item's length.
  virtual uint32_t GetListItem(const char* text, uint32_t index, char* buffer, uint32_t size) const;
  virtual const char* GetName() const;
  // Turns a model's parameter references into block-qualified lookup codes (0xFFFF for a
  // name no block knows).
  virtual void ResolveParamRefs(ModelShaderParamSet& params);
  virtual void OnBind(uint32_t /*a*/, const void* /*b*/, const void* /*c*/) {}
  virtual void SetTexture(uint32_t a, const void* b, const void* c) { OnBind(a, b, c); }
  virtual bool OnInitialize() { return true; }
  // Enters the current pass's sampler list into the sampler register tables.
  virtual void ApplySamplerList();
  virtual void OnNoTechnique() {}
  virtual bool IsTechniqueUsable(const uint8_t* /*stored*/, uint8_t* /*working*/) { return true; }
  virtual void SetLightingVariation(int32_t index);
  virtual void SetOutputVariation(int32_t index);
  virtual void SetSkinningVariation(int32_t index);
  virtual void SetColorSourceVariation(int32_t index);
  virtual void SetStageVariation(int32_t index);
  virtual void SetAuxVariation(int32_t index);
  virtual bool SetTechnique(int32_t index);
  // The motion-blur shader takes the previous frame's bone palette (3 rows a bone).
  virtual void SetPreviousPalette(const Vector4* /*rows*/, uint32_t /*bones*/) {}

  // ---- Set-up -------------------------------------------------------------------------
  // False when more than four shared blocks are given, the device lacks the library's
  // program profiles, programs cannot be arrayed, or `OnInitialize` refuses.
  bool Initialize(const S_SHADER_INIT& init);
  // Every program of the library; false when one could not be made or bound.
  bool CreatePrograms();
  // The programs of the passes of the current combination.
  bool CreateCombinationPrograms();
  bool ApplyPass(int32_t index);
  // The pass's programs (null for a stage without one); false for a missing record or program.
  bool PassPrograms(int32_t index, const CShaderBindingList** vertex,
                    const CShaderBindingList** pixel);

  // ---- Variations and materials -------------------------------------------------------
  // colours: diffuse, ambient, specular, emissive. False when no variation fits exactly.
  bool SetColorSource(uint32_t word, const Vector4* colours);
  // mode keeps 0x20, 0x40, 0x80 (0x80: the previous frame's matrices follow the current).
  // Without a skinning table there is nothing to select or send.
  bool SetSkinning(uint32_t influences, uint32_t matrices, uint32_t mode, uint32_t extra) {
    return !(caps_ & kHasSkinningTable) || ApplySkinning(influences, matrices, mode, extra);
  }
  bool SetMaterial(const ModelMaterial& material, CDX9TexContext* textures, int32_t indexOffset);
  bool SetTextureStages(const ModelMaterial& stages, CDX9TexContext* textures);
  bool ChooseTechnique();
  // The commit's texture work: the stage table (flag 0x40), the pass table (0x10), the
  // sampler assignment (0x100), shadow textures (0x400), the texIdx constants (0x200) and
  // the sixteen sampler stages on the device. `CommitChanges` runs it; classes that replace
  // the commit run it when they need textures. The usual commit, with none of them due,
  // returns at once.
  void PrepareCommit() {
    constexpr uint32_t kSteps = shader_flag::kRebuildStages | shader_flag::kCombinationChanged |
                                shader_flag::kRefreshSamplers | shader_flag::kBindShadows |
                                shader_flag::kUploadStageConstants;
    if ((flags_ & kSteps) || unchangedSamplers_ != 0xFFFF) PrepareCommitSteps();
  }
  // The sampler assignment alone: with flag 0x100, the stage list's textures go to the
  // stages the pass's register tables name (once a pass's sampler list is entered); the
  // flag is cleared either way.
  void RefreshStageBinding();
  void BuildSamplerNames();
  void ResolvePassTable();
  // The deferred rebuild: with flag 0x10 the pass table of the current variations is looked
  // up again and the current pass's state re-selected (pass 0 when none).
  void UpdateDirtyParams() {
    if (flags_ & shader_flag::kCombinationChanged) ResolvePassTable();
  }
  // Makes the resources of `pass` in the current pass table the current ones: when they
  // differ, the sampler names are rebuilt, the sampler registers reset, the pass's sampler
  // list applied and flag 0x100 set.
  void SelectPassState(int32_t pass) { MakePassResourcesCurrent(pass); }
  void ApplyDefaultParams();

  // ---- Checked selections -------------------------------------------------------------
  // False without a library or for an index outside the library's techniques; true without
  // a change for the technique in use; else the result of SetTechnique.
  bool SelectTechniqueChecked(int32_t index);
  // The same, also dropping a pending choice by key (flag 0x20) for any index the library
  // has, so an explicit selection is not replaced at the next commit.
  bool SelectTechnique(int32_t index);
  // The same over the library's render-state sets (its output variations).
  bool SelectRenderStateSetChecked(int32_t index);
  // Switches the fog of the draws this shader makes (the state manager's fog switch).
  void SetFogEnable(bool on);
  // The caller's variant value, which a shader class may read when it chooses its technique;
  // a changed value asks for that choice (flag 0x20).
  void SetVariant(int32_t value);
  int32_t GetVariant() const { return variant_; }

  // ---- Parameter blocks ---------------------------------------------------------------
  bool AttachParamBlock(CShaderParamBlock* block);
  void SetParamBlock(uint32_t slot, CShaderParamBlock* block);
  CShaderParamBlock* FindParamBlock(const S_SHADER_PARAM_DESC* description) const;
  bool SetParamByName(const char* name, ShaderParamType type, uint32_t count, const void* values);
  CShaderParamBlock* FindParamOwner(const char* name, int32_t* index) const;
  bool SetParamByCode(int32_t code, uint32_t first, uint32_t count, const void* values,
                      const char* name);
  // Handles above this address the shared blocks (the engine's global parameters) first.
  static constexpr int32_t kOwnHandleLimit = 0x3FFF;
  // Stores `count` values of `type` under a parameter handle (low byte: the slot of the own
  // block, bits 8..13: the hint of FindParameter). A handle above 0x3FFF is offered to the
  // shared blocks first; then the own block resolves it (an array parameter takes the values
  // as an array, a single one as one value of `type`); a handle of 0x3FFF or less that the
  // own block does not know is offered to the shared blocks last. True when stored.
  bool SetParameter(int32_t handle, ShaderParamType type, uint32_t count, const void* values,
                    const char* name);
  // The handle of a parameter of the own block (-1 without a block or for an unknown name).
  int32_t GetParameterHandle(const char* name) const { return GetParameterHandle(ownBlock_, name); }
  static int32_t GetParameterHandle(const CShaderParamBlock* block, const char* name) {
    return block ? block->FindParamCode(-1, name) : -1;
  }

  // ---- Reading ------------------------------------------------------------------------
  CDX9GraphicsDevice* GetDevice() const { return device_; }
  IMemoryAllocator* GetAllocator() const { return allocator_; }
  CShaderFile* GetLibrary() const { return library_; }
  CShaderStateManager* GetStateManager() const { return manager_; }
  CShaderParamBlock* GetOwnBlock() const { return ownBlock_; }
  CShaderParamBlock* GetSharedBlock(uint32_t slot) const {
    return slot < kSharedBlockSlots ? shared_[slot] : nullptr;
  }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t bits) { flags_ |= bits; }
  void ClearFlags(uint32_t bits) { flags_ &= ~bits; }
  uint32_t GetCapabilities() const { return caps_; }
  const S_LIGHTING_ENTRY& GetLighting() const { return lighting_; }
  const S_SKINNING_ENTRY& GetSkinningEntry() const { return skinning_; }
  const S_COLOR_SOURCE_ENTRY& GetColorSourceEntry() const { return colorSource_; }
  const S_STAGE_ENTRY& GetStageEntry() const { return stage_; }
  uint32_t GetOutputKey() const { return outputKey_; }
  uint32_t GetAuxKey() const { return auxKey_; }
  int32_t GetIndex(uint32_t table) const {
    return table < CShaderFile::kTableCount ? indices_[table] : -1;
  }
  int32_t GetTechnique() const { return technique_; }
  int32_t GetCurrentPass() const { return currentPass_; }
  const char* GetSamplerName(uint32_t stage) const {
    return stage < kShaderSamplers ? samplerNames_[stage] : nullptr;
  }
  // The texture a stage is given at the next commit; `unchanged` tells a stage left alone.
  const S_DX9_GD_TEX_RECORD* GetSamplerTexture(uint32_t stage, bool* unchanged) const;
  int32_t GetFirstShadowSampler() const { return firstShadowSampler_; }
  uint32_t GetShadowSamplerCount() const { return shadowSamplerCount_; }
  uint32_t GetStageSamplerCount() const { return stageSamplers_; }
  uint32_t GetTotalSamplerCount() const { return totalSamplers_; }
  const ModelMaterial& GetStageList() const { return stageList_; }
  CDX9TexContext* GetTextureContext() const { return textures_; }
  float GetTexIdx(uint32_t component) const { return component < 16 ? texIdx_[component] : 0; }
  const S_SAMPLER_REGISTER_TABLE& GetRegisterTable(bool pixel) const {
    return registers_[pixel ? 1 : 0];
  }
  CShaderBindingList* GetVertexProgram(uint32_t index) const;
  CShaderBindingList* GetPixelProgram(uint32_t index) const;
  const uint8_t* GetWorkingTechnique() const { return techniqueWorking_; }
  // Makes the texture of a stage the one the next commit binds.
  void SetSamplerTexture(uint32_t stage, const S_DX9_GD_TEX_RECORD* texture);

  // ---- Technique keys -----------------------------------------------------------------
  // The key of the technique in use (null when the library has no techniques) and the
  // requested key, which the next choice of technique (flag 0x20) must satisfy.
  const uint8_t* GetCurrentTechnique() const { return techniqueStored_; }
  // Word `word` of a key record of this library; 0 for a null key or past its size.
  int32_t KeyWord(const uint8_t* key, uint32_t word) const;
  int32_t CurrentKeyWord(uint32_t word) const { return KeyWord(techniqueStored_, word); }
  int32_t RequestedKeyWord(uint32_t word) const { return KeyWord(techniqueWorking_, word); }
  // Writes a requested word; a change raises flag 0x20. False when nothing changed.
  bool RequestKeyWord(uint32_t word, int32_t value);

  // Built in place by the create functions; the allocation that holds the shader goes back
  // to `allocator` in `Destroy`.
  explicit CShader(IMemoryAllocator* allocator);

 protected:
  ~CShader() override;
  // Hands the state manager this shader's blocks, library and lighting entry.
  void SetCurrentInManager();
  // The technique's record of a pass (its vertex and pixel program indices); null past them.
  const S_PASS_RECORD* PassRecordAt(int32_t pass) const;

 private:
  void MakePassResourcesCurrent(int32_t pass);
  void ResetSamplerRegisters();
  void AssignStageTextures();
  uint32_t BuildStageTable();
  uint32_t BuildBumpStageTable();
  void BindShadowTextures();
  void UploadTexIdx(uint32_t used);
  void PrepareCommitSteps();
  bool ApplySkinning(uint32_t influences, uint32_t matrices, uint32_t mode, uint32_t extra);
  bool CreateProgram(bool pixel, uint32_t index);
  const S_DX9_GD_TEX_RECORD* ContextTexture(int32_t index) const;
  void SetVectorParam(uint32_t slot, const Vector4& value);
  void SetSpMapAndSAMap(uint32_t firstPixelCode, bool halve);
  bool StageEntryFits(uint32_t count, bool bump, bool outOfOrder, uint16_t firstWord) const;
  // SetParamByCode's walk over the shared blocks; ShaderParamType::None stores with each
  // entry's own type.
  bool StoreInSharedBlocks(int32_t code, ShaderParamType type, uint32_t first, uint32_t count,
                           const void* values, const char* name);

  CDX9GraphicsDevice* device_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  CShaderFile* library_ = nullptr;
  CShaderStateManager* manager_ = nullptr;
  CShaderParamBlock* ownBlock_ = nullptr;
  CShaderParamBlock* shared_[kSharedBlockSlots] = {};
  CShaderBindingList** vertexPrograms_ = nullptr;
  CShaderBindingList** pixelPrograms_ = nullptr;
  const S_DX9_GD_TEX_RECORD* samplerTextures_[kShaderSamplers] = {};
  uint16_t unchangedSamplers_ = 0xFFFF;  // stages the commit leaves alone
  const char* samplerNames_[kShaderSamplers] = {};
  S_SAMPLER_REGISTER_TABLE registers_[2];
  float texIdx_[16] = {};
  ModelMaterial stageList_;
  uint32_t firstUnassigned_ = 0;
  uint32_t stageConstantCount_ = 0;
  const S_PASS_RESOURCE_LIST* passResources_ = nullptr;
  CDX9TexContext* textures_ = nullptr;
  uint32_t caps_ = 0;
  S_LIGHTING_ENTRY lighting_;
  uint32_t outputKey_ = 0;
  S_SKINNING_ENTRY skinning_;
  S_COLOR_SOURCE_ENTRY colorSource_;
  S_STAGE_ENTRY stage_;
  uint32_t auxKey_ = 0;
  uint8_t* techniqueStored_ = nullptr;
  uint8_t* techniqueWorking_ = nullptr;
  uint32_t stageSamplers_ = 0;
  int32_t firstShadowSampler_ = -1;
  uint32_t shadowSamplerCount_ = 0;
  uint32_t totalSamplers_ = 0;
  int32_t indices_[CShaderFile::kTableCount] = {};
  int32_t technique_ = 0;
  const S_PASS_RECORD* passTable_ = nullptr;
  int32_t currentPass_ = -1;
  uint32_t flags_ = 0;
  int32_t variant_ = 0;
  S_CURRENT_SHADER current_;
};

// Makes `shader` the current one of a draw context whose current shader is `current`: the
// previous one is ended (ReleaseTextureArray), the new one begun, and its Begin answered.
// The current shader again answers true at once; a null shader only ends the previous one.
bool SetActiveShader(CShader*& current, CShader* shader);

}  // namespace obgl
