#include "game/map/stage/stage_material_table.h"

#include <utility>

#include "engine/core/input_stream.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/shadow_mapper.h"
#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shaders/standard_shaders.h"
#include "game/map/stage/render_options.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

using obgl::CShader;
using Class = StageShaderClass;

constexpr S_STAGE_SHADER_SLOT Std(uint32_t file, uint32_t word = 0) {
  return {Class::kStandard, file, word};
}
constexpr S_STAGE_SHADER_SLOT Cns(uint32_t file, uint32_t word = 0) {
  return {Class::kConstantColour, file, word};
}
constexpr S_STAGE_SHADER_SLOT Shadow(uint32_t file, uint32_t word = 0) {
  return {Class::kShadowMap, file, word};
}
constexpr S_STAGE_SHADER_SLOT kNoShader{};
// A class the loader knows for the slot though no archive file is read for it.
constexpr S_STAGE_SHADER_SLOT ClassOnly(Class kind) { return {kind, 0, 0}; }

constexpr uint32_t kLitWord = 256;

constexpr std::array<S_STAGE_SHADER_SLOT, kStageShaderSlots> kSlots = {{
    Std(613),  // 0
    ClassOnly(Class::kStandard),
    Std(613),
    Std(615),
    kNoShader,  // 4..15 repeat slot 0
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    kNoShader,
    Std(613),  // 16
    kNoShader,
    Std(623),
    Std(636),
    ClassOnly(Class::kStandard),  // 20
    ClassOnly(Class::kStandard),
    ClassOnly(Class::kStaticIllumination),
    ClassOnly(Class::kStaticIllumination),
    {Class::kCalmWater2, 635, 0},  // 24
    {Class::kCalmWater2, 635, 0},
    Cns(620),
    kNoShader,
    {Class::kEffect, 608, 0},  // 28
    ClassOnly(Class::kEffectDepth),
    Cns(607),
    Std(621),
    Shadow(619),  // 32
    Std(614, kLitWord),
    {Class::kStandard, 0, kLitWord},
    Std(614, kLitWord),
    Std(616, kLitWord),  // 36
    kNoShader,
    Std(617),
    kNoShader,
    Std(618),  // 40
    Std(1217),
    kNoShader,
    Std(1218),
    kNoShader,  // 44
    Std(1219),
    kNoShader,
    Std(1220),
    kNoShader,  // 48
    Std(614, kLitWord),
    kNoShader,
    Cns(329, 2576),
    Shadow(330),  // 52
    Cns(331, 2816),
    Std(332, 2816),
    Std(335),
    Cns(334),  // 56
    Shadow(333, 2064),
    Std(610),
    Std(622),
}};

// Initialize's order: a load (from = -1) or an alias of an earlier slot.
struct S_LOAD_STEP {
  uint8_t slot;
  int8_t from;
};
constexpr S_LOAD_STEP Load(uint8_t slot) { return {slot, -1}; }

constexpr S_LOAD_STEP kLoadOrder[] = {
    Load(31), Load(30), Load(0),  {1, 0},   Load(2),  Load(3),  Load(33), {34, 33}, Load(35),
    Load(36), Load(16), {17, 16}, Load(49), {50, 49}, {8, 0},   {9, 0},   {10, 0},  {11, 0},
    {12, 0},  {13, 0},  {14, 0},  {15, 0},  {4, 0},   {5, 0},   {6, 0},   {7, 0},   Load(38),
    Load(40), {37, 38}, {39, 40}, Load(18), Load(19), Load(51), Load(52), Load(53), Load(54),
    Load(55), Load(56), Load(57), Load(58), Load(59), Load(41), {42, 41}, Load(43), {44, 43},
    Load(45), {46, 45}, Load(47), {48, 47}, {20, 0},  {21, 0},  {22, 0},  {23, 0},  Load(24),
    Load(25), Load(26), Load(28), Load(32),
};

// The kind names in the table's order; some fall to slot 0 when their slot is empty.
struct S_KIND_NAME {
  uint8_t slot;
  const char* name;
  bool toSlot0WhenEmpty;
};
constexpr S_KIND_NAME kKindNames[] = {
    {0, "STD", false},     {2, "STD-N", true},       {8, "STD-B0", false},  {10, "STD-B0N", true},
    {12, "STD-B1", false}, {14, "STD-B1N", true},    {16, "TREE", false},   {18, "UNSTD", false},
    {51, "UNB1I", false},  {53, "UNCNSI", false},    {54, "UNSTDI", false}, {55, "TXSTD", false},
    {56, "TXCNS", false},  {58, "GRAPH_STD", false}, {59, "STD-P", false},
};

// The shadow-receiving materials: technique 0 with shadows, 1 without.
constexpr uint8_t kShadowReceivers[] = {0, 33, 2, 3, 35, 36, 39, 40, 41, 43, 45, 47};
constexpr uint8_t kFirstTechniqueOnly[] = {16, 49};
constexpr uint8_t kLitReceivers[] = {53, 54};
constexpr uint8_t kLitFirstTechniqueOnly[] = {56, 55};
constexpr uint32_t kEffectSlot = 28, kFogSlot = 31, kLitConstantSlot = 51;

constexpr uint32_t kOutputKeyMask = 0xF1FF1;
constexpr uint32_t kOutputVariationTable = 1;
constexpr float kBiasScale = 1.0f, kBiasOffset = 0.004f, kBiasThird = -1.0f;

// Changes the technique only when the index is one of the library's and not the current.
void SelectTechnique(CShader* shader, int32_t index) {
  if (!shader || !shader->GetLibrary() || index < 0) return;
  if (static_cast<uint32_t>(index) >= shader->GetLibrary()->TechniqueCount()) return;
  if (shader->GetTechnique() != index) shader->SetTechnique(index);
}

// A technique clamped to the library's last one.
void SelectTechniqueClamped(CShader* shader, int32_t index) {
  if (!shader || !shader->GetLibrary()) return;
  const int32_t count = static_cast<int32_t>(shader->GetLibrary()->TechniqueCount());
  if (count > 0 && index > count - 1) index = count - 1;
  SelectTechnique(shader, index);
}

// The lighting-state word selects the output variation; written only when it differs in
// the bits the variation matches and the library has lighting states.
void SetLightingWord(CShader& shader, uint32_t word) {
  const obgl::CShaderFile* library = shader.GetLibrary();
  if (!library || library->TableCount(kOutputVariationTable) == 0) return;
  if (((shader.GetOutputKey() ^ word) & kOutputKeyMask) == 0) return;
  shader.SelectOutputVariation(word);
}

// A technique fits the class and gives a pass on this device.
CShader* Validated(CShader* shader) {
  if (shader && (!shader->ChooseTechnique() || shader->GetPassCount() == 0)) {
    shader->Release();
    return nullptr;
  }
  return shader;
}

bool LoadArchiveFile(uint32_t fileId, std::vector<uint8_t>& data) {
  void* bytes = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &bytes, &size) || !bytes) return false;
  const auto* begin = static_cast<const uint8_t*>(bytes);
  data.assign(begin, begin + size);
  return true;
}

}  // namespace

const S_STAGE_SHADER_SLOT& StageShaderSlot(uint32_t slot) {
  return slot < kStageShaderSlots ? kSlots[slot] : kNoShader;
}

void CStageMaterialTable::Load(const S_STAGE_MATERIAL_SETUP& setup) {
  Release();
  setup_ = setup;
  bias_ = S_SHADOW_BIAS{};
  InitializeShadowBias();
  for (const S_LOAD_STEP& step : kLoadOrder) {
    if (step.from < 0)
      LoadStageShader(setup_.device, kSlots[step.slot].fileId, step.slot);
    else
      AliasStageShader(step.slot, static_cast<uint32_t>(step.from));
  }
  NameKinds();
}

bool CStageMaterialTable::LoadStageShader(obgl::CDX9GraphicsDevice* device, uint32_t fileId,
                                          uint32_t slot) {
  std::vector<uint8_t> data;
  const bool found =
      setup_.loadFile ? setup_.loadFile(fileId, data) : LoadArchiveFile(fileId, data);
  if (!found || data.empty()) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data.data(), 0, static_cast<uint32_t>(data.size()))) return false;
  const bool built = BuildStageShader(device, stream, slot);
  stream.Close();
  return built;
}

bool CStageMaterialTable::BuildStageShader(obgl::CDX9GraphicsDevice* device,
                                           obgl::IInputStream& stream, uint32_t slot) {
  const S_STAGE_SHADER_SLOT& entry = StageShaderSlot(slot);
  if (entry.kind == Class::kNone) return false;
  obgl::CShadowMapper* mapper = setup_.shadowMapper;
  if (entry.kind == Class::kShadowMap && !mapper) return false;
  obgl::IMemoryAllocator* allocator = obgl::ResolveModelAllocator(setup_.allocator);
  if (!allocator) return false;
  // The loader refuses a stream that is not a shader library ("LHSO").
  obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, allocator, allocator);
  if (!library) return false;

  obgl::S_SHADER_CREATE_ARGS args;
  args.device = device;
  args.allocator = allocator;
  args.createPrograms = true;
  args.stateManager =
      setup_.stateManager ? setup_.stateManager : obgl::CShaderStateManager::Instance();
  obgl::CShaderParamBlock* mapperBlock[1] = {mapper ? mapper->GetParamBlock() : nullptr};

  CShader* shader = nullptr;
  switch (entry.kind) {
    case Class::kStandard:
      shader = obgl::CreateShaderFromLibrary<obgl::CStandardShader>(library, args);
      break;
    case Class::kConstantColour:
      shader = obgl::CreateShaderFromLibrary<obgl::CConstantColorShader>(library, args);
      break;
    case Class::kCalmWater2:
      shader = obgl::CreateShaderFromLibrary<obgl::CCalmWaterShader2>(library, args);
      break;
    case Class::kStaticIllumination:
      shader = obgl::CreateShaderFromLibrary<obgl::CStaticIlluminationShader>(library, args);
      break;
    case Class::kShadowMap:
      if (mapperBlock[0]) {
        args.sharedBlocks = mapperBlock;
        args.sharedBlockCount = 1;
      }
      shader = obgl::CreateShaderFromLibrary<obgl::CShadowMapShader>(library, args);
      break;
    case Class::kEffect:
    case Class::kEffectDepth:
      if (setup_.createEffectShader)
        shader = setup_.createEffectShader(library, args, entry.kind == Class::kEffectDepth);
      else
        library->Release();
      break;
    case Class::kNone:
      library->Release();
      break;
  }
  shader = Validated(shader);
  if (!shader) return false;
  if (entry.kind == Class::kShadowMap)
    static_cast<obgl::CShadowMapShader*>(shader)->AttachShadowMapper(mapper);
  if (entry.lightingWord != 0) SetLightingWord(*shader, entry.lightingWord);
  Store(slot, shader);
  shader->Release();
  return true;
}

void CStageMaterialTable::AliasStageShader(uint32_t slot, uint32_t fromSlot) {
  if (slot >= kStageShaderSlots || fromSlot >= kStageShaderSlots) return;
  Store(slot, shaders_[fromSlot]);
}

void CStageMaterialTable::Store(uint32_t slot, CShader* shader) {
  if (shader) shader->AddRef();
  if (shaders_[slot]) shaders_[slot]->Release();
  shaders_[slot] = shader;
  if (setup_.scene) setup_.scene->SetShader(slot, shader);
}

void CStageMaterialTable::NameKinds() {
  for (const S_KIND_NAME& kind : kKindNames) {
    const uint32_t slot = kind.toSlot0WhenEmpty && !shaders_[kind.slot] ? 0u : kind.slot;
    names_[slot] = kind.name;
    if (setup_.scene) setup_.scene->SetSlotName(slot, kind.name);
  }
}

S_STAGE_QUALITY StageQuality(const CRenderOptions& options) {
  S_STAGE_QUALITY quality;
  quality.useShaders = options.useShaders != 0;
  quality.limitedDevice = options.limitedDevice != 0;
  quality.shadow = options.shadow != 0;
  quality.fogType = options.fogType;
  return quality;
}

void CStageMaterialTable::ApplyQualityOptions() {
  if (const CRenderOptions* options = GetRenderOptions())
    ApplyQualityOptions(StageQuality(*options));
}

void CStageMaterialTable::ApplyQualityOptions(const S_STAGE_QUALITY& quality) {
  const bool shaders = quality.useShaders && !quality.limitedDevice;
  if (!shaders) {
    // No stage shading: pass context 0 loses its lights and slot 0 runs one dry draw cycle
    // so that the render-state manager holds its state.
    if (obgl::CSceneContext* context = setup_.passContext) {
      for (uint32_t kind = 0; kind < obgl::kLightKindCount; ++kind)
        context->SetLights(static_cast<obgl::LightKind>(kind), 0, nullptr);
      context->ClearAmbient();
    }
    if (setup_.scene && setup_.camera && setup_.passContext &&
        setup_.scene->Begin(*setup_.camera, nullptr, setup_.passContext)) {
      if (CShader* shader = shaders_[0]; shader && shader->Begin()) {
        if (shader->GetPassCount() > 0 && shader->BeginPass(0)) {
          shader->CommitChanges();
          shader->EndPass();
        }
        shader->EndPasses();
      }
      setup_.scene->End();
    }
  } else {
    const int32_t receiver = quality.shadow ? 0 : 1;
    for (uint8_t slot : kShadowReceivers) SelectTechnique(shaders_[slot], receiver);
    for (uint8_t slot : kFirstTechniqueOnly) SelectTechnique(shaders_[slot], 0);
    for (uint8_t slot : kLitReceivers) SelectTechnique(shaders_[slot], receiver);
    for (uint8_t slot : kLitFirstTechniqueOnly) SelectTechnique(shaders_[slot], 0);
    SelectTechnique(shaders_[kLitConstantSlot], 0);
    ApplyShadowBinding(quality);
  }
  if (quality.useShaders) {
    const bool fog2 = quality.fogType == 2;
    SelectTechniqueClamped(shaders_[kEffectSlot], fog2 ? 1 : 0);
    SelectTechniqueClamped(shaders_[kFogSlot], setup_.shaderClass > 2 && fog2 ? 1 : 0);
  }
  if (setup_.refreshQualityState) setup_.refreshQualityState();
}

void CStageMaterialTable::ApplyShadowBinding(const S_STAGE_QUALITY& quality) {
  if (!quality.useShaders || quality.limitedDevice || !setup_.shadowMapper) return;
  if (setup_.scene) setup_.scene->SetShadowMapper(quality.shadow ? setup_.shadowMapper : nullptr);
  bias_.scale = kBiasScale;
  bias_.offset = kBiasOffset;
  bias_.third = kBiasThird;
  bias_.flip = setup_.shadowFlip;
  WriteBias();
}

void CStageMaterialTable::ReapplyShadowBias() {
  if (setup_.shadowMapper) WriteBias();
}

namespace {

// Register 0 of the mapper's block (zero when it holds none), its x and y replaced where
// asked, written back.
Vector4 WriteBiasRegister(obgl::CShadowMapper& mapper, const float* x, const float* y,
                          const float* w) {
  Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
  obgl::CShaderParamBlock* block = mapper.GetParamBlock();
  const bool held =
      block && block->SlotCount() > 0 && block->Slot(0).storage == obgl::ParamStorage::Slot;
  if (held) {
    const float* f = block->Slot(0).value.f;
    value = Vector4{f[0], f[1], f[2], f[3]};
  }
  if (x) value.x = *x;
  if (y) value.y = *y;
  if (w) value.w = *w;
  if (held) block->SetVector(0, value);
  return value;
}

}  // namespace

void CStageMaterialTable::InitializeShadowBias() {
  if (!setup_.shadowMapper) return;
  const float w = 0.5f;
  bias_.value = WriteBiasRegister(*setup_.shadowMapper, nullptr, nullptr, &w);
}

void CStageMaterialTable::WriteBias() {
  const float sign = bias_.flip ? -1.0f : 1.0f;
  const float x = sign * 0.5f * bias_.scale, y = sign * bias_.offset;
  bias_.value = WriteBiasRegister(*setup_.shadowMapper, &x, &y, nullptr);
}

void CStageMaterialTable::Release() {
  for (uint32_t slot = 0; slot < kStageShaderSlots; ++slot) {
    if (shaders_[slot] && setup_.scene) setup_.scene->SetShader(slot, nullptr);
    if (shaders_[slot]) shaders_[slot]->Release();
    shaders_[slot] = nullptr;
    names_[slot] = nullptr;
  }
}
