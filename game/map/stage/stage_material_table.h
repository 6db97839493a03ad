// The stage's sixty material shaders: each slot holds the shader built from its archive
// library or repeats another slot's, is registered with the stage scene under the same slot
// (models find their material through it) and may carry a material kind name. The table
// also selects the shaders' techniques from the render options and binds the shadow mapper.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader_create.h"

namespace obgl {
class CScene;
class CSceneContext;
class CShadowMapper;
struct S_CAMERA;
}  // namespace obgl

inline constexpr uint32_t kStageShaderSlots = 60;

// The shader class the loader builds for a slot.
enum class StageShaderClass : uint8_t {
  kNone,  // never loaded: empty or an alias only
  kStandard,
  kConstantColour,
  kCalmWater2,
  kStaticIllumination,
  kShadowMap,  // with the shadow mapper's block; only when a mapper exists
  kEffect,
  kEffectDepth,
};

// The archive's data of a file id; false when the file is missing.
using StageFileLoader = std::function<bool(uint32_t fileId, std::vector<uint8_t>& data)>;
// Builds the effect shader (depth form when asked) from a library it always consumes; the
// table keeps the shader's material side. The stage's creators are CreateStageEffectShader
// and CreateStageEffectDepthShader; none leaves the effect slots empty.
using StageEffectShaderCreator = std::function<obgl::CShader*(
    obgl::CShaderFile* library, const obgl::S_SHADER_CREATE_ARGS& args, bool depth)>;

// What the stage root hands the table.
struct S_STAGE_MATERIAL_SETUP {
  obgl::CDX9GraphicsDevice* device = nullptr;
  obgl::CScene* scene = nullptr;
  obgl::IMemoryAllocator* allocator = nullptr;        // the stage allocator
  obgl::CShaderStateManager* stateManager = nullptr;  // null: the manager's instance
  obgl::CShadowMapper* shadowMapper = nullptr;        // null: the shadow-map slots stay empty
  const obgl::S_CAMERA* camera = nullptr;             // the stage camera (the dry draw's pass)
  obgl::CSceneContext* passContext = nullptr;         // pass context 0
  int32_t shaderClass = 0;                            // the adapter's capability level
  bool shadowFlip = false;                            // the mapper's depth flip
  StageFileLoader loadFile;                           // null: the data-file loader
  StageEffectShaderCreator createEffectShader;
  // The renderer's quality-dependent state and the calm and stream water parameters, after
  // the techniques are chosen.
  std::function<void()> refreshQualityState;
};

// The render options the quality step reads.
struct S_STAGE_QUALITY {
  bool useShaders = true;
  bool limitedDevice = false;
  bool shadow = true;
  int32_t fogType = 0;
};

struct CRenderOptions;
// The switches of a render options record that the quality and shadow steps read.
S_STAGE_QUALITY StageQuality(const CRenderOptions& options);

// The shadow mapper's bias constant (register 0 of its block) as last written, and what it
// was written from, so the mapper can have it written again.
struct S_SHADOW_BIAS {
  Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
  float scale = 0.0f;
  float offset = 0.0f;
  float third = 0.0f;
  bool flip = false;
};

class CStageMaterialTable {
 public:
  CStageMaterialTable() = default;
  ~CStageMaterialTable() { Release(); }
  CStageMaterialTable(const CStageMaterialTable&) = delete;
  CStageMaterialTable& operator=(const CStageMaterialTable&) = delete;

  // Keeps the setup, fills every slot in the stage's load order and names the kinds. A slot
  // that does not load stays empty, and its file is told in Faults.
  void Load(const S_STAGE_MATERIAL_SETUP& setup);
  // One line for each file of the last Load whose library gave no shader: the archive, the
  // file, its entry, the slot and why.
  const std::vector<std::string>& Faults() const { return faults_; }
  obgl::CShader* Get(uint32_t slot) const {
    return slot < kStageShaderSlots ? shaders_[slot] : nullptr;
  }

  // The archive file's library built as the slot's class; false when missing or refused, with
  // the reason in *why when given.
  bool LoadStageShader(obgl::CDX9GraphicsDevice* device, uint32_t fileId, uint32_t slot,
                       std::string* why = nullptr);
  bool BuildStageShader(obgl::CDX9GraphicsDevice* device, obgl::IInputStream& stream,
                        uint32_t slot);
  // The slot (table and scene) takes fromSlot's shader; never loads.
  void AliasStageShader(uint32_t slot, uint32_t fromSlot);
  // The kind names in the table's order; a name whose slot is empty may fall to slot 0.
  void NameKinds();

  void ApplyQualityOptions(const S_STAGE_QUALITY& quality);
  // From the published render options; nothing before they exist.
  void ApplyQualityOptions();
  void ApplyShadowBinding(const S_STAGE_QUALITY& quality);
  // Whether the shadow map holds a shadow to show. With shadows on but none to show, the
  // receiving slots draw with their techniques without shadows and the scene has no shadow
  // mapper, as with shadows off: a map holding nothing shades no pixel, so the picture is the
  // same, for less work a pixel. Shadows are shown until told.
  void ShowShadows(bool shown);
  bool ShadowsShown() const { return shadowsShown_; }
  // Writes the bias register again from the recorded scale, offset and flip.
  void ReapplyShadowBias();
  const S_SHADOW_BIAS& GetShadowBias() const { return bias_; }
  // The kind name given to a slot, or null.
  const char* GetKindName(uint32_t slot) const {
    return slot < kStageShaderSlots ? names_[slot] : nullptr;
  }

  // Every slot emptied in the table and the scene; the setup is forgotten.
  void Release();

 private:
  void Store(uint32_t slot, obgl::CShader* shader);
  void InitializeShadowBias();
  void WriteBias();
  void SelectReceiverTechniques();

  S_STAGE_MATERIAL_SETUP setup_;
  std::array<obgl::CShader*, kStageShaderSlots> shaders_{};
  std::array<const char*, kStageShaderSlots> names_{};
  std::vector<std::string> faults_;
  S_SHADOW_BIAS bias_;
  // The quality's shadow switch with the shaders on, and whether a shadow is to be shown.
  bool shadowQuality_ = false;
  bool shadowsShown_ = true;
};

// The class, archive file and initial lighting word of a slot (file 0: not loadable).
struct S_STAGE_SHADER_SLOT {
  StageShaderClass kind = StageShaderClass::kNone;
  uint32_t fileId = 0;
  uint32_t lightingWord = 0;
};
const S_STAGE_SHADER_SLOT& StageShaderSlot(uint32_t slot);

// The lighting-state word selects the shader's output variation; written only when it differs
// in the bits the variation matches (0xF1FF1) and the library has lighting states. True when
// it was written.
bool SetLightingWord(obgl::CShader& shader, uint32_t word);
