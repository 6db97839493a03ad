// The material set's stage shaders: creation from the archive libraries, technique and
// reflection choice, and the water constants.
#include "game/map/render/stage_shaders.h"

#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shaders/standard_shaders.h"
#include "game/map/render/stage_material_set.h"
#include "game/map/stage/render_options.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

constexpr uint32_t kRenderStateSetTable = 1;  // the libraries' render-state sets

// A null result leaves the slot without a shader. BuildStageShader does not touch the library
// after this call, so a kind with no creator, such as grass without a factory, must give up the
// reference here.
obgl::CShader* CreateOfKind(StageShaderKind kind, obgl::CShaderFile* library,
                            const obgl::S_SHADER_CREATE_ARGS& args,
                            const StageShaderFactory& grass) {
  switch (kind) {
    case StageShaderKind::kStaticIllumination:
      return obgl::CStaticIlluminationShader::Create(library, args);
    case StageShaderKind::kCalmWater:
      return obgl::CShaderDecorator<obgl::CCalmWaterShader2>::Create(library, args);
    case StageShaderKind::kStreamWater:
      return obgl::CShaderDecorator<obgl::CStreamWaterShader>::Create(library, args);
    case StageShaderKind::kConstantColour:
      return obgl::CShaderDecorator<obgl::CConstantColorShader>::Create(library, args);
    case StageShaderKind::kGrass:
      if (grass) return grass(library, args);
      break;
  }
  library->Release();
  return nullptr;
}

obgl::ShaderParamType FloatsType(uint32_t count) {
  return static_cast<obgl::ShaderParamType>(count >= 1 && count <= 4 ? count : 4);
}

}  // namespace

bool SetStageShaderConstant(obgl::CShader& shader, const char* name, int32_t index, uint32_t count,
                            const float* values) {
  const obgl::ShaderParamType type = FloatsType(count);
  int32_t found = -1;
  // A known name decides the outcome: if SetParamByName fails, the register is not tried as a
  // second choice.
  if (name && shader.FindParamOwner(name, &found))
    return shader.SetParamByName(name, type, 1, values);
  obgl::CShaderParamBlock* own = shader.GetOwnBlock();
  // The sign is tested before the unsigned cast, since -1 would become a huge slot number. With 3
  // slots, index 2 is written and index 3 returns false.
  if (index < 0 || !own || static_cast<uint32_t>(index) >= own->SlotCount()) return false;
  return own->SetValue(static_cast<uint32_t>(index), type, values);
}

// Goes from archive bytes to a ready shader: read the file, load the library, create the slot's
// class, then apply its setup bits. A failure writes the reason and returns null; success leaves
// why untouched. The slot must be below kStageShaderCount.
obgl::CShader* CStageMaterialSet::BuildStageShader(std::size_t slot, std::string* why) {
  const StageShaderSlotInfo& info = kStageShaderSlotTable[slot];
  const auto fail = [why](const char* reason) -> obgl::CShader* {
    *why = reason;
    return nullptr;
  };
  std::vector<uint8_t> data;
  if (!ReadFile(info.fileId, data)) return fail("missing or unreadable");
  if (data.empty()) return fail("absent (its entry is empty)");
  obgl::IMemoryAllocator* allocator = obgl::ResolveModelAllocator(sources_.shaderAllocator);
  if (!allocator) return fail("no allocator for its library");
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data.data(), 0, static_cast<uint32_t>(data.size()))) return fail("unreadable");
  // The reader refuses a stream whose header is not a shader library's ("LHSO").
  obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, allocator, allocator);
  stream.Close();
  if (!library) return fail("damaged (no shader library)");

  obgl::S_SHADER_CREATE_ARGS args;
  args.device = Device();
  args.allocator = allocator;
  args.createPrograms = true;
  args.stateManager =
      sources_.stateManager ? sources_.stateManager : obgl::CShaderStateManager::Instance();
  obgl::CShader* shader = CreateOfKind(info.kind, library, args, sources_.grassFactory);
  if (!shader) return fail("damaged (its library builds no shader of the slot's class)");

  namespace setup = stage_shader_setup;
  // With no name match, cstAm falls to register 0 and cstEm to register 2, while detailUVScale has
  // no register and is dropped. LoadLightColours also writes registers 0 and 2 and runs after
  // creation, so light colours written later replace these blacks there.
  if (info.setup & setup::kDetailConstants) {
    const float one = 1.0f, black[3] = {0.0f, 0.0f, 0.0f};
    SetStageShaderConstant(*shader, "detailUVScale", -1, 1, &one);
    SetStageShaderConstant(*shader, "cstAm", 0, 3, black);
    SetStageShaderConstant(*shader, "cstEm", 2, 3, black);
  }
  if (info.setup & setup::kWaterTextures) {
    // The state word is cleared even when no water texture is loaded; BindWaterTextures can then
    // hand the textures over later. Entry 0 of water_ is the calm water, entry 1 the stream.
    water_[slot == stage_shader_slot::kStreamWater ? 1 : 0].words[1] = 0;
    if (obgl::CDX9TexContext* water = Texture(StageTextureSlot::kWaterTextures))
      static_cast<obgl::CTwoTextureWaterShader*>(shader)->SetTextures(water, water, 0, 1);
  }
  if (info.setup & setup::kFirstTechnique) shader->SelectTechniqueChecked(0);
  return shader;
}

// Insert reports whether the string is new, so a fault found again by a reload is not returned
// twice. The text holds slot and reason, so the same slot failing for another reason is told too.
// shaderFaults_ keeps its entries.
std::vector<std::string> CStageMaterialSet::TakeUntoldShaderFaults() {
  std::vector<std::string> untold;
  for (const std::string& fault : shaderFaults_)
    if (toldShaderFaults_.insert(fault).second) untold.push_back(fault);
  return untold;
}

// Can run again over a loaded set: the old shader is released and its pointer replaced, by null if
// the build fails, and one bad library does not stop the loop. The selections come after the loop
// because they work on the finished shaders_ and give new shaders their technique, reflection and
// water constants.
void CStageMaterialSet::LoadStageShaders() {
  shaderFaults_.clear();
  for (std::size_t slot = 0; slot < kStageShaderCount; ++slot) {
    if (shaders_[slot]) shaders_[slot]->Release();
    std::string why;
    shaders_[slot] = BuildStageShader(slot, &why);
    if (!shaders_[slot])
      shaderFaults_.push_back(DescribeArchiveFile(kStageShaderSlotTable[slot].fileId) +
                              ", the map's shader library of slot " + std::to_string(slot) + ": " +
                              why + "; what it draws is not drawn");
  }
  SelectShaderTechniques();
  SelectWaterReflection();
  ApplyCalmWaterParameters();
  ApplyStreamWaterParameters();
}

// Repeats the texture part of the water setup for shaders built before the texture was there. The
// cast holds because the slot table builds both slots as water classes.
void CStageMaterialSet::BindWaterTextures() {
  obgl::CDX9TexContext* water = Texture(StageTextureSlot::kWaterTextures);
  if (!water) return;
  for (std::size_t slot : {stage_shader_slot::kWater, stage_shader_slot::kStreamWater})
    if (obgl::CShader* shader = shaders_[slot])
      static_cast<obgl::CTwoTextureWaterShader*>(shader)->SetTextures(water, water, 0, 1);
}

void CStageMaterialSet::LoadLightColours(obgl::CShader& shader) const {
  const S_STAGE_SHADING_COLOURS* colours = sources_.lightColours;
  obgl::CShaderParamBlock* own = shader.GetOwnBlock();
  if (!colours || !own) return;
  // Each register is checked against the block's size by itself: a block of 3 slots takes the
  // first two colours, in registers 0 and 2, and skips the two for 3 and 4.
  for (std::size_t i = 0; i < kStageLightColourRegisters.size(); ++i)
    if (kStageLightColourRegisters[i] < own->SlotCount())
      own->SetFloat3(kStageLightColourRegisters[i], colours->rgb[i]);
}

void CStageMaterialSet::SelectShaderTechniques() {
  const CRenderOptions* options = Options();
  const bool shadow = options && options->shadow != 0 && shadowsShown_;
  const int32_t row = options && options->fogType == 2 ? 1 : 0;
  // Fog type 2 with shadows on reads table entry 3 x 1 + 1 = 4, technique 0; with shadows off it
  // reads entry 3, technique 1. Missing options count as row 0 without shadows: entry 0, technique
  // 1.
  const int32_t technique = StageTechnique(row, shadow);
  for (std::size_t slot : kStageLitShaderSlots) {
    obgl::CShader* shader = shaders_[slot];
    if (!shader) return;
    shader->SelectTechniqueChecked(technique);
    LoadLightColours(*shader);
  }
  for (std::size_t slot : kStageLayerShaderSlots) {
    obgl::CShader* shader = shaders_[slot];
    if (!shader) return;
    shader->SelectTechniqueChecked(technique);
  }
}

// The flag is stored before both selections because they read it. This method takes no row, so the
// road shader is reselected with the last one given, kept in layerRow_.
void CStageMaterialSet::ShowShadows(bool shown) {
  if (shown == shadowsShown_) return;
  shadowsShown_ = shown;
  SelectShaderTechniques();
  SelectLayerShaderTechnique(layerRow_);
}

void CStageMaterialSet::SelectLayerShaderTechnique(int32_t row) {
  const CRenderOptions* options = Options();
  layerRow_ = row;
  if (obgl::CShader* shader = shaders_[stage_shader_slot::kRoad])
    shader->SelectTechniqueChecked(
        StageTechnique(row, options && options->shadow != 0 && shadowsShown_));
}

// Switches both waters between a still archive picture and the live reflection target. The chosen
// record goes into the water texture context first, then the shaders get their state word,
// render-state set and reflection source. Settings are clamped before the table lookup: -1 reads
// entry 0, still, and 5 reads entry 2, live.
void CStageMaterialSet::SelectWaterReflection() {
  const int32_t setting = sources_.reflectionSetting;
  const bool live = kStageLiveReflection[static_cast<std::size_t>(setting < 0   ? 0
                                                                  : setting > 2 ? 2
                                                                                : setting)];
  // The water context may still point at the old picture's record, so that entry is rewritten
  // below, with null when no reflection is available.
  ReleaseSlot(StageTextureSlot::kReflectionPicture);
  obgl::CDX9TexContext* water = Texture(StageTextureSlot::kWaterTextures);
  obgl::S_DX9_GD_TEX_RECORD* reflection = nullptr;
  if (!live) {
    const int32_t kind = StageEnvKey().kind;
    const uint32_t file = kind >= 10 && kind <= 14 ? kStillReflectionFileB : kStillReflectionFile;
    obgl::CDX9TexContext* picture = SlotRef(StageTextureSlot::kReflectionPicture) =
        LoadArchiveTextureContext(file, false);
    SetSrgb(picture, 0);
    reflection = picture && picture->Count() > 0 ? picture->Record(0) : nullptr;
  } else if (reflectionTarget_) {
    reflection = &reflectionTarget_->Record();
  }
  if (water && CStageMaterialSet::kWaterReflectionEntry < water->Count())
    water->Records()[CStageMaterialSet::kWaterReflectionEntry] = reflection;
  FillWaterDetailTextures();

  const StageReflectionForm form = live ? kLiveReflection : kStillReflection;
  for (std::size_t slot : {stage_shader_slot::kWater, stage_shader_slot::kStreamWater}) {
    obgl::CShader* shader = shaders_[slot];
    if (!shader) return;
    auto& waterShader = static_cast<obgl::CWaterShaderBase&>(*shader);
    StageWaterMaterial& material = water_[slot == stage_shader_slot::kStreamWater ? 1 : 0];
    if (material.words[0] != form.state) {
      material.words[0] = form.state;
      material.stateChanged = true;
    }
    const obgl::CShaderFile* library = shader->GetLibrary();
    // The live form selects set 1, so the library must hold at least two sets; the still form
    // needs one. If the set exists it is selected directly and the change flag is lowered;
    // otherwise a raised flag stays up.
    if (library &&
        library->TableCount(kRenderStateSetTable) > static_cast<uint32_t>(form.renderStateSet)) {
      material.stateChanged = false;
      shader->SelectRenderStateSetChecked(form.renderStateSet);
    }
    if (!live) {
      waterShader.SetReflectionTexture(
          water, static_cast<int32_t>(CStageMaterialSet::kWaterReflectionEntry));
    } else {
      waterShader.SetReflectionTexture(reflectionTarget_);
      // An exact float comparison works because the factor is stored from this same constant. The
      // still branch leaves both blend values as they are.
      if (material.blendMode != kLiveReflectionBlendMode ||
          material.blendFactor != kLiveReflectionBlendFactor) {
        material.blendMode = kLiveReflectionBlendMode;
        material.blendFactor = kLiveReflectionBlendFactor;
        material.materialChanged = true;
      }
    }
  }
}

namespace {

// Each constant goes by name first and to its register otherwise. The shader must be a water
// class, as the cast below relies on it. The calm water passes two floats of the cycle, the stream
// four.
void ApplyWaterConstants(obgl::CShader& shader, const S_STAGE_WATER_RECORD& record, float depth,
                         const char* animation, uint32_t animationFloats) {
  namespace w = obgl::water_param;
  const float index[4] = {record.rows[1][0], record.rows[1][1], record.rows[1][2], 1.0f};
  SetStageShaderConstant(shader, "wtRfIdx", w::wtRfIdx, 4, index);
  SetStageShaderConstant(shader, "wtDep", w::wtDep, 1, &depth);
  SetStageShaderConstant(shader, "wtRfCol", w::wtRfCol, 3, record.refractionColour);
  SetStageShaderConstant(shader, animation, w::kAnimationInput, animationFloats, record.cycle);
  // The fade divides by the depth, so zero must not reach it. Depth 20 gives {-0.05, 1, -20, 20},
  // depth 10 gives {-0.1, 1, -10, 10}.
  if (depth != 0.0f)
    if (obgl::CShaderParamBlock* block =
            static_cast<obgl::CWaterShaderBase&>(shader).GetWaterBlock())
      block->SetVector(0, StageWaterDepthFade(depth));
}

}  // namespace

void CStageMaterialSet::ApplyCalmWaterParameters() {
  obgl::CShader* shader = shaders_[stage_shader_slot::kWater];
  if (!scene_ || !shader || !sources_.calmWater) return;
  ApplyWaterConstants(*shader, *sources_.calmWater, kCalmWaterDepth, "cwCyc", 2);
}

void CStageMaterialSet::ApplyStreamWaterParameters() {
  obgl::CShader* shader = shaders_[stage_shader_slot::kStreamWater];
  if (!scene_ || !shader || !sources_.streamWater) return;
  ApplyWaterConstants(*shader, *sources_.streamWater, kStreamWaterDepth, "swSpd", 4);
  obgl::CShaderParamBlock* own = shader->GetOwnBlock();
  if (own && kStreamFixedRegister < own->SlotCount())
    own->SetVector(kStreamFixedRegister, kStreamFixedValue);
}
