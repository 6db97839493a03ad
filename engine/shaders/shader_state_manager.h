// The render-state manager: the one object through which material shaders reach the
// device's programmable state. It owns the built-in parameter blocks (transforms, material,
// lights and fog, eye, per-draw switches, CPU-side light arrays), keeps the current programs
// and re-attaches blocks when they change, packs the current scene's lights into the arrays
// the current variation reads, evaluates fog and scattering constants and sends what changed.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/streams.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {

class CDX9GraphicsDevice;
class CShader;
class CShaderBindingList;

// The built-in blocks and the extra block slots, in the order of the manager's block table.
enum class BuiltinBlock : uint32_t {
  Transforms = 0,
  Material = 1,
  LightsAndFog = 2,
  Eye = 3,
  PerDraw = 4,      // selective: a library selects what its programs read
  LightArrays = 5,  // CPU side only, never sent
};
inline constexpr uint32_t kBuiltinBlockCount = 6;
inline constexpr uint32_t kExtraBlockCount = 5;  // the shader's own block, four shared ones

// Slots of the built-in blocks.
namespace transform_slot {
inline constexpr uint32_t mL2W = 0, mW2P = 1, mW2S = 2, mP2S = 3;
}
namespace material_slot {
inline constexpr uint32_t cDiff = 0, cAmb = 1, cSpec = 2, cEmis = 3, vDiffSrc = 4, vMatSrc = 5,
                          bSpec = 6;
}
namespace light_slot {
inline constexpr uint32_t ambLit = 0, fog = 1, cFog = 2, litDir = 3, litPos = 4, litCol = 5,
                          litAmb = 6, litAtt = 7, litCos = 8;
}
namespace eye_slot {
inline constexpr uint32_t vEye = 0, vCamD = 1;
}
namespace draw_slot {
inline constexpr uint32_t mL2P = 0, mL2WT = 1, bSkin = 2, nBLoop = 3, wmask = 4, nStageNum = 5,
                          texIdx = 6, texBlend = 7, vSpMap = 8, vSAMap = 9, bSM = 10, bMatIdx = 11,
                          bNN = 12, vCtrl = 13, txTrs01 = 14, txTrs23 = 15, txTrs45 = 16,
                          txTrs67 = 17, vDithAlp = 18, nDirLit = 19, nPtLit = 20, nSpotLit = 21,
                          nHemiLit = 22, nSSLoop = 23, jitter = 24, Scat = 25, sdplane = 26,
                          scSM = 27, scSM2 = 28, vLPlane = 29, vTimer = 30, vS2VZ = 31, vSMDF = 32,
                          vSMOf = 33, vCbW2S = 34, mWV = 35, vATest = 36, vS2LZ = 37, fLSize = 38,
                          scSMD = 39, scSM2D = 40, nSFilter = 41, fogParam1For3PL = 42,
                          fogParam2For3PL = 43;
inline constexpr uint32_t kCount = 44;
}  // namespace draw_slot
namespace light_array_slot {
inline constexpr uint32_t DirLit = 0, PointLit = 1, SpotLit = 2, HemiLit = 3, MainLit = 4;
}

// What the manager reads of the current shader: the shader itself (compared, never
// dereferenced), its own and shared blocks, its library and its lighting variation.
struct S_CURRENT_SHADER {
  const CShader* shader = nullptr;
  CShaderParamBlock* blocks[kExtraBlockCount] = {};  // own block, then the shared blocks
  const CShaderFile* library = nullptr;
  const S_LIGHTING_ENTRY* lighting = nullptr;  // null without a lighting variation
};

class CShaderStateManager final : public CSafeResource {
 public:
  // The process's manager with one more reference, made on first use (the engine system's
  // default allocator for null); null when memory runs out.
  static CShaderStateManager* Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator);
  // The process's manager, or null; no reference is added.
  static CShaderStateManager* Instance();
  void Destroy() override;

  CDX9GraphicsDevice* Device() const { return device_; }
  // Positions 0..4 are the built-in blocks 0..4, 5..9 the extra slots.
  CShaderParamBlock* Block(uint32_t position) const {
    if (position < 5) return builtin_[position];
    if (position < 5 + kExtraBlockCount) return extra_[position - 5];
    return nullptr;
  }
  CShaderParamBlock* Builtin(BuiltinBlock block) const {
    return builtin_[static_cast<uint32_t>(block)];
  }

  // ---- Current shader, blocks and programs ------------------------------------------
  void SetCurrentShader(const S_CURRENT_SHADER* current);
  const CShader* CurrentShader() const { return current_.shader; }
  void SetExtraBlock(uint32_t index, CShaderParamBlock* block);
  void SetBlockVector(uint32_t position, uint32_t slot, const Vector4& value);
  void SetVertexProgram(const CShaderBindingList* program);
  void SetPixelProgram(const CShaderBindingList* program);
  // Binds both programs with every block attached to the whole layout of the blocks (each at
  // the sum of the register counts before it) instead of the programs' bindings; the next
  // program bound through SetVertexProgram / SetPixelProgram attaches the blocks to it again.
  void BindWholeLayout(const CShaderBindingList* vertex, const CShaderBindingList* pixel);
  const CShaderBindingList* VertexProgram() const { return vertexProgram_; }
  const CShaderBindingList* PixelProgram() const { return pixelProgram_; }
  // The next program of each stage re-attaches every block (after another user of the
  // device, such as a new frame, changed its programs).
  void SetReattachFlags() { reattach_[0] = reattach_[1] = true; }
  // Binds the built-in blocks (0..3 at consecutive bases, then block 4 with the library's
  // selection) to a new program's binding list; false when the list is too short.
  bool RegisterVertexProgram(CShaderBindingList* program, const CShaderFile* library);
  bool RegisterPixelProgram(CShaderBindingList* program, const CShaderFile* library);
  // The built-in blocks' parameter count for a stage, after which a shader's own and shared
  // blocks take their bindings.
  uint32_t VertexRegisterBase(const CShaderFile* library) const;
  uint32_t PixelRegisterBase(const CShaderFile* library) const;

  // Packs the lights when they changed, derives mL2P and mL2WT when needed, computes the
  // scattering terms when due and commits every block but the light arrays; returns at once
  // when nothing was written since the last commit.
  void CommitAll() {
    if (changesPending_) CommitPending();
  }
  // The same walk for one stage, sent through its program's constant table (for effect
  // shaders that draw with one stage of their own).
  void CommitVertexStage();
  void CommitPixelStage();
  // The manager's own 384-row mL2W storage, which block 0 holds after creation.
  Vector4* BoneStorage();

  // ---- Material, skinning, stages -----------------------------------------------------
  // colours: diffuse, ambient, specular, emissive.
  void ApplyColorSource(uint32_t word, const Vector4* colours);
  // The tint by which the colour source scales "cDiff" and "cAmb". A new factor rescales
  // both at once (the remembered diffuse and ambient colours times it), so that draws which
  // change only the factor, not the colour source, are tinted too.
  void SetColorFactor(const Vector4& factor);
  const Vector4& ColorFactor() const { return colourFactor_; }
  uint32_t ColorSourceWord() const { return colourSource_; }
  void SetSkinInfluences(uint32_t influences);
  // Writes texBlend for the stages of a list whose colour and alpha modes changed (at most
  // texBlend's 21 vectors); `modes` holds (colour mode, alpha mode) per stage.
  void SetStageBlend(uint32_t stageCount, const uint16_t (*modes)[2]);

  // ---- Lights, fog, shadows -------------------------------------------------------------
  void SetLightSet(const S_SCENE_LIGHT_SET* lights);
  const S_SCENE_LIGHT_SET* LightSet() const { return lights_; }
  void SetAmbientLight(const Vector4& colour);
  void SetLightLoopMode(uint32_t mode);
  void SetExtraLights(LightKind kind, uint32_t count, const Vector4* records);
  void UpdateLights(LightKind kind, uint32_t first, uint32_t count);
  // Whether the lights must be packed again for the current variation.
  bool LightsNeedPacking() const;
  // Packs the light set's and the extra lights into litDir..litCos for the current
  // lighting variation and sends them.
  void PackLights();
  void SetFog(const S_FOG& fog);
  void SetFogEnable(bool enable);
  // The fog switch: off keeps every fog out of the draws that follow; a change applies the
  // stored fog record again (the sky's horizon haze turns it off for its state draw).
  void SetFogSwitch(bool on);
  bool FogSwitch() const { return fogEnabled_; }
  void SetFogColor(const float* colour);
  // The fog type and evaluation mode of the current lighting variation.
  void SetFogType(uint32_t type, uint32_t mode);
  uint32_t FogType() const { return fogType_; }
  uint32_t FogMode() const { return fogMode_; }
  void SetShadowSamplingMode(uint32_t mode) { shadowSampling_ = mode; }
  uint32_t ShadowSamplingMode() const { return shadowSampling_; }
  // The view-projection shaders read (mW2P): copied and marked changed only when it differs.
  void SetViewProjection(const Matrix44& m);
  const Matrix44& ViewProjection() const { return viewProjection_; }
  void UpdateShadowSampling();
  void SetShadowDepthRange(float nearZ, float farZ);
  void UpdateShadowPlane();
  void SetScatterAccumulation(bool on) { scatterAccumulation_ = on; }

 private:
  CShaderStateManager() = default;
  ~CShaderStateManager() override = default;
  bool Initialize(CDX9GraphicsDevice* device, IMemoryAllocator* allocator);
  void Reattach(bool pixel, const CShaderBindingList* program);
  void SetProgram(bool pixel, const CShaderBindingList* program);
  bool RegisterProgram(bool pixel, CShaderBindingList* program, const CShaderFile* library);
  uint32_t RegisterBase(bool pixel, const CShaderFile* library) const;
  void CommitPending();
  void DeriveLocalMatrices();
  // The steps before the commit that CommitAll and the stage commits share.
  void PrepareCommit(bool vertex);
  void ComputeScattering();
  void RefreshLightCount(LightKind kind, bool onlyWhenPositive);
  uint32_t AvailableLights(LightKind kind) const;
  uint32_t SetCount(LightKind kind) const;
  const Vector4* LightRecord(LightKind kind, uint32_t index) const;
  void SetDeviceFog(bool on, const float* colour);
  void MarkLightsDirty() {
    lightsDirty_ = true;
    changesPending_ = true;
  }
  void SetThreePointFog(const S_FOG& fog);

  CDX9GraphicsDevice* device_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  S_CURRENT_SHADER current_;
  const CShaderBindingList* vertexProgram_ = nullptr;
  const CShaderBindingList* pixelProgram_ = nullptr;
  const S_SCENE_LIGHT_SET* lights_ = nullptr;
  CShaderParamBlock* builtin_[kBuiltinBlockCount] = {};
  CShaderParamBlock* extra_[kExtraBlockCount] = {};
  uint32_t lightLoopMode_ = 0;
  uint32_t shadowSampling_ = 0;
  bool fogEnabled_ = true;
  uint32_t fogType_ = 0;
  uint32_t fogMode_ = 1;
  S_FOG fog_;
  bool lightsDirty_ = false;
  // Raised by every watched block's write (the built-in blocks and the extra slots' blocks),
  // a new current shader and what the scattering terms depend on; lowered by a whole commit.
  // While it is down a commit has nothing to derive, pack or send.
  bool changesPending_ = true;
  bool reattach_[2] = {true, true};
  bool scatterAccumulation_ = true;
  uint32_t extraCounts_[kLightKindCount] = {};
  const Vector4* extraLights_[kLightKindCount] = {};
  uint8_t packedCounts_[kLightKindCount] = {};
  uint32_t colourSource_ = 0;
  Vector4 colourFactor_{1, 1, 1, 1};
  Vector4 diffuseColour_{1, 1, 1, 1};
  Vector4 ambientColour_{1, 1, 1, 1};
  uint16_t stageModes_[16][2] = {};
  float shadowNear_ = 0.0f;
  float shadowFar_ = 0.0f;
  Matrix44 viewProjection_{};
  struct CpuData;
  CpuData* data_ = nullptr;
};

}  // namespace obgl
