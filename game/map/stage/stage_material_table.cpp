/*
 * Fills a fixed set of stage shader slots from archive files and then chooses, by render quality,
 * which technique each shader draws with. Load walks a constant load order: a step either reads a
 * library and builds its shader through LoadStageShader and BuildStageShader, or shares the shader
 * of an earlier slot. Both ways end in Store, which holds a counted reference and mirrors the slot
 * to the scene. Once loaded, ApplyQualityOptions and ShowShadows switch techniques and the scene's
 * shadow mapper, and the bias methods write register 0 of the mapper's parameter block. Release
 * undoes it all and forgets the setup, so a new Load has to come before further use.
 */
#include "game/map/stage/stage_material_table.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/input_stream.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shaders/standard_shaders.h"
#include "engine/shadow/shadow_mapper.h"
#include "game/map/stage/render_options.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

using StageClass = StageShaderClass;

// A word of 0 leaves the shader's output variation as it was built, since BuildStageShader calls
// SetLightingWord for nonzero words alone.
constexpr S_STAGE_SHADER_SLOT StdSlot(uint32_t file, uint32_t word = 0) {
  return {StageClass::kStandard, file, word};
}
constexpr S_STAGE_SHADER_SLOT CnsSlot(uint32_t file, uint32_t word = 0) {
  return {StageClass::kConstantColour, file, word};
}
constexpr S_STAGE_SHADER_SLOT ShadowSlot(uint32_t file, uint32_t word = 0) {
  return {StageClass::kShadowMap, file, word};
}
// Also what StageShaderSlot answers for a slot beyond the table, which is why it is a named object
// that a reference can be bound to.
constexpr S_STAGE_SHADER_SLOT kNoStageShader{};
// A class the loader knows for the slot though no archive file is read for it.
constexpr S_STAGE_SHADER_SLOT ClassOnlySlot(StageClass kind) { return {kind, 0, 0}; }

constexpr uint32_t kStageLitWord = 256;

// An entry's position is its slot number, and the load order, the kind names and the technique
// lists below all refer to it, so a row put in or taken out shifts every slot after it. An entry
// without a file can still end up with a shader: slots 4..15 are empty here and receive slot 0's
// through alias steps.
constexpr std::array<S_STAGE_SHADER_SLOT, kStageShaderSlots> kStageSlotTable = {{
    StdSlot(613),  // 0
    ClassOnlySlot(StageClass::kStandard),
    StdSlot(613),
    StdSlot(615),
    kNoStageShader,  // 4..15 repeat slot 0
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    kNoStageShader,
    StdSlot(613),  // 16
    kNoStageShader,
    StdSlot(623),
    StdSlot(636),
    ClassOnlySlot(StageClass::kStandard),  // 20
    ClassOnlySlot(StageClass::kStandard),
    ClassOnlySlot(StageClass::kStaticIllumination),
    ClassOnlySlot(StageClass::kStaticIllumination),
    {StageClass::kCalmWater2, 635, 0},  // 24
    {StageClass::kCalmWater2, 635, 0},
    CnsSlot(620),
    kNoStageShader,
    {StageClass::kEffect, 608, 0},  // 28
    ClassOnlySlot(StageClass::kEffectDepth),
    CnsSlot(607),
    StdSlot(621),
    ShadowSlot(619),  // 32
    StdSlot(614, kStageLitWord),
    {StageClass::kStandard, 0, kStageLitWord},
    StdSlot(614, kStageLitWord),
    StdSlot(616, kStageLitWord),  // 36
    kNoStageShader,
    StdSlot(617),
    kNoStageShader,
    StdSlot(618),  // 40
    StdSlot(1217),
    kNoStageShader,
    StdSlot(1218),
    kNoStageShader,  // 44
    StdSlot(1219),
    kNoStageShader,
    StdSlot(1220),
    kNoStageShader,  // 48
    StdSlot(614, kStageLitWord),
    kNoStageShader,
    CnsSlot(329, 2576),
    ShadowSlot(330),  // 52
    CnsSlot(331, 2816),
    StdSlot(332, 2816),
    StdSlot(335),
    CnsSlot(334),  // 56
    ShadowSlot(333, 2064),
    StdSlot(610),
    StdSlot(622),
}};

// Initialize's order: a load (from = -1) or an alias of an earlier slot.
struct S_STAGE_LOAD_STEP {
  uint8_t slot;
  // Signed so that -1 can mark a load; slot numbers stay below 60 and fit.
  int8_t from;
};
constexpr S_STAGE_LOAD_STEP LoadSlot(uint8_t slot) { return {slot, -1}; }

// A source has to be loaded before its aliases, because an alias copies what the source holds at
// that moment: {34, 33} placed ahead of LoadSlot(33) would leave slot 34 empty.
constexpr S_STAGE_LOAD_STEP kStageLoadOrder[] = {
    LoadSlot(31), LoadSlot(30), LoadSlot(0),  {1, 0},       LoadSlot(2),  LoadSlot(3),
    LoadSlot(33), {34, 33},     LoadSlot(35), LoadSlot(36), LoadSlot(16), {17, 16},
    LoadSlot(49), {50, 49},     {8, 0},       {9, 0},       {10, 0},      {11, 0},
    {12, 0},      {13, 0},      {14, 0},      {15, 0},      {4, 0},       {5, 0},
    {6, 0},       {7, 0},       LoadSlot(38), LoadSlot(40), {37, 38},     {39, 40},
    LoadSlot(18), LoadSlot(19), LoadSlot(51), LoadSlot(52), LoadSlot(53), LoadSlot(54),
    LoadSlot(55), LoadSlot(56), LoadSlot(57), LoadSlot(58), LoadSlot(59), LoadSlot(41),
    {42, 41},     LoadSlot(43), {44, 43},     LoadSlot(45), {46, 45},     LoadSlot(47),
    {48, 47},     {20, 0},      {21, 0},      {22, 0},      {23, 0},      LoadSlot(24),
    LoadSlot(25), LoadSlot(26), LoadSlot(28), LoadSlot(32),
};

// The kind names in the table's order; some fall to slot 0 when their slot is empty.
struct S_STAGE_KIND_NAME {
  uint8_t slot;
  const char* name;
  // With slot 2 empty, "STD-N" is given to slot 0 after "STD" was, and the later name is the one
  // names_[0] keeps. The order of the rows therefore matters.
  bool toSlot0WhenEmpty;
};
constexpr S_STAGE_KIND_NAME kStageKindNames[] = {
    {0, "STD", false},     {2, "STD-N", true},       {8, "STD-B0", false},  {10, "STD-B0N", true},
    {12, "STD-B1", false}, {14, "STD-B1N", true},    {16, "TREE", false},   {18, "UNSTD", false},
    {51, "UNB1I", false},  {53, "UNCNSI", false},    {54, "UNSTDI", false}, {55, "TXSTD", false},
    {56, "TXCNS", false},  {58, "GRAPH_STD", false}, {59, "STD-P", false},
};

// The shadow-receiving materials: technique 0 with shadows, 1 without.
constexpr uint8_t kStageShadowReceivers[] = {0, 33, 2, 3, 35, 36, 39, 40, 41, 43, 45, 47};
// These stay on technique 0 whether shadows are drawn or not.
constexpr uint8_t kStageFirstTechniqueOnly[] = {16, 49};
constexpr uint8_t kStageLitReceivers[] = {53, 54};
constexpr uint8_t kStageLitFirstTechniqueOnly[] = {56, 55};
constexpr uint32_t kStageEffectSlot = 28, kStageFogSlot = 31, kStageLitConstantSlot = 51;

// The bits of the output key that count when SetLightingWord compares it with a word. Every word
// used in the slot table lies wholly inside this mask, for example 2576 = 0xA10.
constexpr uint32_t kStageOutputKeyMask = 0xF1FF1;
constexpr uint32_t kStageOutputTable = 1;
constexpr float kStageBiasScale = 1.0f, kStageBiasOffset = 0.004f, kStageBiasThird = -1.0f;

// Changes the technique only when the index is one of the library's and not the current.
void SelectStageTechnique(obgl::CShader* shader, int32_t index) {
  // Slots may be empty after a failed load, so callers pass their entries without checking them
  // first.
  if (shader) shader->SelectTechniqueChecked(index);
}

// A technique clamped to the library's last one.
void SelectStageTechniqueClamped(obgl::CShader* shader, int32_t index) {
  if (!shader || !shader->GetLibrary()) return;
  const int32_t count = static_cast<int32_t>(shader->GetLibrary()->TechniqueCount());
  // With one technique in the library, index 1 becomes 0. A library without techniques leaves the
  // index alone, and the checked selection then refuses it.
  if (count > 0 && index > count - 1) index = count - 1;
  SelectStageTechnique(shader, index);
}

// A technique fits the class and gives a pass on this device.
obgl::CShader* ValidatedStageShader(obgl::CShader* shader) {
  // Takes over the caller's reference: a shader that fails is released here and null comes back,
  // so the caller must go on with the returned pointer. The technique is chosen first because the
  // pass count is asked of the chosen one.
  if (shader && (!shader->ChooseTechnique() || shader->GetPassCount() == 0)) {
    shader->Release();
    return nullptr;
  }
  return shader;
}

bool LoadStageArchiveFile(uint32_t fileId, std::vector<uint8_t>& data) {
  void* bytes = nullptr;
  uint32_t size = 0;
  // A file of size 0 with a non-null pointer still counts as found; it gives an empty vector,
  // which LoadStageShader reports as absent rather than unreadable.
  if (!CDataFileLoader::LoadFile(fileId, &bytes, &size) || !bytes) return false;
  const auto* begin = static_cast<const uint8_t*>(bytes);
  data.assign(begin, begin + size);
  return true;
}

}  // namespace

// True only when the variation was switched. False covers a shader without a library, a library
// without output tables, and a key that already agrees within the mask: a key and a word that
// differ in bit 1 alone count as equal, since 0xF1FF1 leaves that bit out.
bool SetLightingWord(obgl::CShader& shader, uint32_t word) {
  const obgl::CShaderFile* library = shader.GetLibrary();
  if (!library || library->TableCount(kStageOutputTable) == 0) return false;
  if (((shader.GetOutputKey() ^ word) & kStageOutputKeyMask) == 0) return false;
  shader.SelectOutputVariation(word);
  return true;
}

const S_STAGE_SHADER_SLOT& StageShaderSlot(uint32_t slot) {
  return slot < kStageShaderSlots ? kStageSlotTable[slot] : kNoStageShader;
}

void CStageMaterialTable::Load(const S_STAGE_MATERIAL_SETUP& setup) {
  // Has to precede the assignment of setup_: it clears the slots in the scene of the previous
  // setup and then wipes setup_.
  Release();
  setup_ = setup;
  bias_ = S_SHADOW_BIAS{};
  // Reads the mapper from setup_, so it follows the assignment.
  InitializeShadowBias();
  faults_.clear();
  std::set<uint32_t> told;
  for (const S_STAGE_LOAD_STEP& step : kStageLoadOrder) {
    if (step.from >= 0) {
      // If the source failed to load, this stores null, and the failure is told once, for the
      // source's file.
      AliasStageShader(step.slot, static_cast<uint32_t>(step.from));
      continue;
    }
    const uint32_t fileId = kStageSlotTable[step.slot].fileId;
    std::string why;
    // A slot of a class alone reads no file; a file several slots share is told once.
    if (!LoadStageShader(setup_.device, fileId, step.slot, &why) && fileId != 0 &&
        told.insert(fileId).second)
      faults_.push_back(DescribeArchiveFile(fileId) + ", the stage's shader library of slot " +
                        std::to_string(step.slot) + ": " + why + "; what it draws is not drawn");
  }
  // Runs after the whole load order, because a name's slot depends on which slots stayed empty.
  NameKinds();
}

// On failure the slot keeps what it held and why, if given, receives the reason; on success why is
// left untouched.
bool CStageMaterialTable::LoadStageShader(obgl::CDX9GraphicsDevice* device, uint32_t fileId,
                                          uint32_t slot, std::string* why) {
  const auto fail = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  std::vector<uint8_t> data;
  // A loader supplied in the setup replaces the archive altogether; there is no fallback to the
  // archive when it fails.
  const bool found =
      setup_.loadFile ? setup_.loadFile(fileId, data) : LoadStageArchiveFile(fileId, data);
  if (!found) return fail("missing or unreadable");
  if (data.empty()) return fail("absent (its entry is empty)");
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data.data(), 0, static_cast<uint32_t>(data.size()))) return fail("unreadable");
  const bool built = BuildStageShader(device, stream, slot);
  stream.Close();
  return built || fail("damaged (it builds no shader of the slot's class)");
}

bool CStageMaterialTable::BuildStageShader(obgl::CDX9GraphicsDevice* device,
                                           obgl::IInputStream& stream, uint32_t slot) {
  const S_STAGE_SHADER_SLOT& entry = StageShaderSlot(slot);
  if (entry.kind == StageClass::kNone) return false;
  obgl::CShadowMapper* mapper = setup_.shadowMapper;
  // Checked before the library is read, so there is nothing to release on this way out.
  if (entry.kind == StageClass::kShadowMap && !mapper) return false;
  obgl::IMemoryAllocator* allocator = obgl::ResolveModelAllocator(setup_.allocator);
  if (!allocator) return false;
  // The loader refuses a stream that is not a shader library ("LHSO"). Effect libraries of
  // other versions load: the effect shader judges them by its own bound.
  const bool effect = entry.kind == StageClass::kEffect || entry.kind == StageClass::kEffectDepth;
  obgl::CShaderFile* library = obgl::CShaderFile::Load(
      stream, allocator, allocator,
      effect ? obgl::ShaderFileVersions::AnyDigits : obgl::ShaderFileVersions::Current);
  if (!library) return false;

  obgl::S_SHADER_CREATE_ARGS args;
  args.device = device;
  args.allocator = allocator;
  args.createPrograms = true;
  args.stateManager =
      setup_.stateManager ? setup_.stateManager : obgl::CShaderStateManager::Instance();
  // A local array that args.sharedBlocks may point into, so it has to outlive the creation call in
  // the switch below.
  obgl::CShaderParamBlock* mapperBlock[1] = {mapper ? mapper->GetParamBlock() : nullptr};

  obgl::CShader* shader = nullptr;
  // The creation calls are handed the library, and this function does not touch it afterwards.
  // Branches that create nothing must release it themselves, as the effect branch does without a
  // factory.
  switch (entry.kind) {
    case StageClass::kStandard:
      shader = obgl::CreateShaderFromLibrary<obgl::CStandardShader>(library, args);
      break;
    case StageClass::kConstantColour:
      shader = obgl::CreateShaderFromLibrary<obgl::CConstantColorShader>(library, args);
      break;
    case StageClass::kCalmWater2:
      shader = obgl::CreateShaderFromLibrary<obgl::CCalmWaterShader2>(library, args);
      break;
    case StageClass::kStaticIllumination:
      shader = obgl::CreateShaderFromLibrary<obgl::CStaticIlluminationShader>(library, args);
      break;
    case StageClass::kShadowMap:
      // A mapper without a parameter block leaves the shared block list unset, and the shader is
      // created without one.
      if (mapperBlock[0]) {
        args.sharedBlocks = mapperBlock;
        args.sharedBlockCount = 1;
      }
      shader = obgl::CreateShaderFromLibrary<obgl::CShadowMapShader>(library, args);
      break;
    case StageClass::kEffect:
    case StageClass::kEffectDepth:
      if (setup_.createEffectShader)
        shader = setup_.createEffectShader(library, args, entry.kind == StageClass::kEffectDepth);
      else
        library->Release();
      break;
    case StageClass::kNone:
      library->Release();
      break;
  }
  shader = ValidatedStageShader(shader);
  if (!shader) return false;
  if (entry.kind == StageClass::kShadowMap)
    static_cast<obgl::CShadowMapShader*>(shader)->AttachShadowMapper(mapper);
  // The result is ignored because false here merely means that the variation did not change.
  if (entry.lightingWord != 0) SetLightingWord(*shader, entry.lightingWord);
  Store(slot, shader);
  // Drops the reference from creation. Store has taken the table's own by now; releasing before it
  // could destroy the shader.
  shader->Release();
  return true;
}

void CStageMaterialTable::AliasStageShader(uint32_t slot, uint32_t fromSlot) {
  if (slot >= kStageShaderSlots || fromSlot >= kStageShaderSlots) return;
  // Both slots then hold the same shader object, each with its own reference, so a technique
  // selected through one slot shows in the other.
  Store(slot, shaders_[fromSlot]);
}

void CStageMaterialTable::Store(uint32_t slot, obgl::CShader* shader) {
  // The new reference is taken before the old one is dropped: storing the shader a slot already
  // holds could otherwise destroy it in between.
  if (shader) shader->AddRef();
  if (shaders_[slot]) shaders_[slot]->Release();
  shaders_[slot] = shader;
  // Null is passed on too, so that the scene's slot empties together with the table's.
  if (setup_.scene) setup_.scene->SetShader(slot, shader);
}

S_STAGE_QUALITY StageQuality(const CRenderOptions& options) {
  S_STAGE_QUALITY quality;
  quality.useShaders = options.useShaders != 0;
  quality.limitedDevice = options.limitedDevice != 0;
  quality.shadow = options.shadow != 0;
  quality.fogType = options.fogType;
  return quality;
}

void CStageMaterialTable::NameKinds() {
  for (const S_STAGE_KIND_NAME& kind : kStageKindNames) {
    const uint32_t slot = kind.toSlot0WhenEmpty && !shaders_[kind.slot] ? 0u : kind.slot;
    names_[slot] = kind.name;
    if (setup_.scene) setup_.scene->SetSlotName(slot, kind.name);
  }
}

void CStageMaterialTable::ApplyQualityOptions() {
  // Without render options nothing changes, and the refresh callback is not called either.
  if (const CRenderOptions* options = GetRenderOptions())
    ApplyQualityOptions(StageQuality(*options));
}

void CStageMaterialTable::ApplyQualityOptions(const S_STAGE_QUALITY& quality) {
  // A limited device takes the same path as shaders switched off, except for the effect and fog
  // techniques further down, which look at useShaders alone.
  const bool shaders = quality.useShaders && !quality.limitedDevice;
  if (!shaders) {
    // With this off, ShowShadows merely records its flag and leaves techniques and mapper alone.
    shadowQuality_ = false;
    // No stage shading: pass context 0 loses its lights and slot 0 runs one dry draw cycle
    // so that the render-state manager holds its state.
    if (obgl::CSceneContext* context = setup_.passContext) {
      for (uint32_t kind = 0; kind < obgl::kLightKindCount; ++kind)
        context->SetLights(static_cast<obgl::LightKind>(kind), 0, nullptr);
      context->ClearAmbient();
    }
    // Each End call in this cycle is reached only if its matching Begin succeeded, so a refusal at
    // any level still closes the levels outside it.
    if (setup_.scene && setup_.camera && setup_.passContext &&
        setup_.scene->Begin(*setup_.camera, nullptr, setup_.passContext)) {
      if (obgl::CShader* shader = shaders_[0]; shader && shader->Begin()) {
        if (shader->GetPassCount() > 0 && shader->BeginPass(0)) {
          shader->CommitChanges();
          shader->EndPass();
        }
        shader->EndPasses();
      }
      setup_.scene->End();
    }
  } else {
    // Set before the receivers are selected, since SelectReceiverTechniques reads it.
    shadowQuality_ = quality.shadow;
    SelectReceiverTechniques();
    for (uint8_t slot : kStageFirstTechniqueOnly) SelectStageTechnique(shaders_[slot], 0);
    for (uint8_t slot : kStageLitFirstTechniqueOnly) SelectStageTechnique(shaders_[slot], 0);
    SelectStageTechnique(shaders_[kStageLitConstantSlot], 0);
    ApplyShadowBinding(quality);
  }
  if (quality.useShaders) {
    const bool fog2 = quality.fogType == 2;
    SelectStageTechniqueClamped(shaders_[kStageEffectSlot], fog2 ? 1 : 0);
    // The fog slot also needs a shader class above 2: fog type 2 with class 2 gives the effect
    // slot technique 1 and the fog slot technique 0.
    SelectStageTechniqueClamped(shaders_[kStageFogSlot], setup_.shaderClass > 2 && fog2 ? 1 : 0);
  }
  // Called last, on both paths, when the techniques and the shadow binding are already settled.
  if (setup_.refreshQualityState) setup_.refreshQualityState();
}

void CStageMaterialTable::ApplyShadowBinding(const S_STAGE_QUALITY& quality) {
  // WriteBias dereferences the mapper without a check, so the return for a null one is needed
  // here.
  if (!quality.useShaders || quality.limitedDevice || !setup_.shadowMapper) return;
  if (setup_.scene)
    setup_.scene->SetShadowMapper(quality.shadow && shadowsShown_ ? setup_.shadowMapper : nullptr);
  // The bias is written even when shadows are off or hidden; only the scene's mapper depends on
  // them.
  bias_.scale = kStageBiasScale;
  bias_.offset = kStageBiasOffset;
  bias_.third = kStageBiasThird;
  bias_.flip = setup_.shadowFlip;
  WriteBias();
}

void CStageMaterialTable::SelectReceiverTechniques() {
  // Technique 0 needs both the quality option and the shown flag. With shadows enabled but hidden,
  // receivers get 1.
  const int32_t receiver = shadowQuality_ && shadowsShown_ ? 0 : 1;
  for (uint8_t slot : kStageShadowReceivers) SelectStageTechnique(shaders_[slot], receiver);
  for (uint8_t slot : kStageLitReceivers) SelectStageTechnique(shaders_[slot], receiver);
}

void CStageMaterialTable::ShowShadows(bool shown) {
  if (shown == shadowsShown_) return;
  shadowsShown_ = shown;
  // The flag is already stored, so a later ApplyQualityOptions that turns shadows on takes it into
  // account.
  if (!shadowQuality_) return;
  SelectReceiverTechniques();
  if (setup_.scene && setup_.shadowMapper)
    setup_.scene->SetShadowMapper(shown ? setup_.shadowMapper : nullptr);
}

void CStageMaterialTable::ReapplyShadowBias() {
  if (setup_.shadowMapper) WriteBias();
}

namespace {

// Register 0 of the mapper's block (zero when it holds none), its x and y replaced where
// asked, written back.
Vector4 WriteStageBiasRegister(obgl::CShadowMapper& mapper, const float* x, const float* y,
                               const float* w) {
  Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
  obgl::CShaderParamBlock* block = mapper.GetParamBlock();
  // The register is read and written only if slot 0 keeps its value in the block itself. Otherwise
  // the block stays as it is, and the returned value starts from zeros with the requested
  // components filled in.
  const bool held =
      block && block->SlotCount() > 0 && block->Slot(0).storage == obgl::ParamStorage::Slot;
  if (held) {
    const float* f = block->Slot(0).value.f;
    value = Vector4{f[0], f[1], f[2], f[3]};
  }
  // A null pointer keeps the component as it was, and z is never replaced.
  if (x) value.x = *x;
  if (y) value.y = *y;
  if (w) value.w = *w;
  if (held) block->SetVector(0, value);
  return value;
}

}  // namespace

void CStageMaterialTable::InitializeShadowBias() {
  if (!setup_.shadowMapper) return;
  // Only w is set here; WriteBias passes null for it, so this 0.5 survives later bias changes.
  const float w = 0.5f;
  bias_.value = WriteStageBiasRegister(*setup_.shadowMapper, nullptr, nullptr, &w);
}

void CStageMaterialTable::WriteBias() {
  const float sign = bias_.flip ? -1.0f : 1.0f;
  // With scale 1 and offset 0.004 this gives x = 0.5 and y = 0.004; flipped, -0.5 and -0.004. The
  // third value of the bias takes no part in the register.
  const float x = sign * 0.5f * bias_.scale, y = sign * bias_.offset;
  bias_.value = WriteStageBiasRegister(*setup_.shadowMapper, &x, &y, nullptr);
}

void CStageMaterialTable::Release() {
  // Aliased slots each hold their own reference, so releasing slot by slot balances the counts.
  // Empty slots are skipped, which lets this run on a table that was never loaded or was already
  // released.
  for (uint32_t slot = 0; slot < kStageShaderSlots; ++slot) {
    // The scene lets go of the shader before the table drops its reference, so the scene's slot is
    // not left naming a shader that may be gone.
    if (shaders_[slot] && setup_.scene) setup_.scene->SetShader(slot, nullptr);
    if (shaders_[slot]) shaders_[slot]->Release();
    shaders_[slot] = nullptr;
    names_[slot] = nullptr;
  }
  // The root's scene, mapper and contexts may go from here on.
  setup_ = S_STAGE_MATERIAL_SETUP{};
}
