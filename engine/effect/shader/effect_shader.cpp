// The programmable effect shaders.
#include "engine/effect/shader/effect_shader.h"

#include <algorithm>
#include <cmath>
#include "engine/effect/effect_batch.h"

#include "engine/effect/effect_mesh_file.h"
#include "engine/effect/effect_state_numbers.h"
#include "engine/effect/effect_vertex_fill.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/effect/shader/effect_stencil_draw.h"
#include "engine/gfx/graphics_device.h"
#include "engine/model/model_tables.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader_program.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {
namespace {

// Engine compare index of greater-or-equal, and the cull modes (D3DCULL).
constexpr int32_t kEffectCompareGreaterEqual = 6;
constexpr uint32_t kEffectCullNone = 1;
constexpr uint32_t kEffectCullClockwise = 2;
constexpr uint32_t kEffectCullCounterClockwise = 3;
// The blend word the distorting numbers draw with, and the second pass of state 24.
constexpr uint32_t kEffectDistortBlend = 0x554400u;
constexpr uint32_t kEffectDistortSecondBlend = 0x114400u;

// The material every effect frame starts from: texture 0 of set 0 for the samplers of register
// code 1, colour and alpha mode 4. The draw routines bind each batch's own textures after it.
constexpr ModelMaterial EffectDefaultMaterial() {
  ModelMaterial m;
  m.textureCount = 1;
  m.usedCount = 1;
  m.sphereMapStage = -1;
  m.textures[0] = {{0, 0, 1, 1, 4, 4}};
  return m;
}
constexpr ModelMaterial kEffectDefaultMaterial = EffectDefaultMaterial();

// Tables set on the renderer take precedence over the built-in ones.
const S_EFFECT_BLEND_TABLES& TablesOf(const CDX9FixedFuncEffectRenderer& renderer) {
  return renderer.BlendTables() ? *renderer.BlendTables() : kEffectBlendTables;
}

}  // namespace

// For kinds 1 to 4 the result holds a scale i and an offset h such that i * d + h runs from 1 /
// near at depth 0 to 1 / far at depth 1. With near 1 and far 100, kind 3 gives i = -0.99 and h =
// 1, hence 1 at the near end and 0.01 at the far end. Kinds 5 to 8 carry far - near and 1 / far
// instead.
Vector4 EffectDepthConstant(uint32_t formatKind, float nearZ, float farZ,
                            const S_EFFECT_DEPTH_RANGE* depthRange) {
  float f = farZ - nearZ;
  const float g = 1.0f / farZ;
  float h = 1.0f / nearZ;
  float i = g - h;
  if (depthRange) {
    const float b = 1.0f / (depthRange->zmax - depthRange->zmin);
    // The line for h relies on f being scaled already. Together the three lines make depth zmin
    // give 1 / near and zmax give 1 / far.
    f = b * f;
    i = b * i;
    h = h * (depthRange->zmin * f * g + 1.0f);
  }
  switch (formatKind) {
    case 1:
    case 2:
      // The packed kinds spread the scale over three components, each weighing about 1/256 of the
      // one before; the single-value kinds below put it all in the first.
      return {i * 255.0f / 256.0f, i * 255.0f / 65536.0f, i * 256.0f / 16777216.0f, h};
    case 3:
    case 4:
      return {i, 0, 0, h};
    case 5:
    case 6:
      return {f * 255.0f / 256.0f, f * 255.0f / 65536.0f, f * 256.0f / 16777216.0f, g};
    case 7:
    case 8:
      return {f, 0, 0, g};
    default:
      return {0, 0, 0, 0};
  }
}

// For a reversed depth buffer the two distances change places, so EffectDepthConstant needs no
// case of its own for it.
void EffectDepthDistances(const S_CAMERA& camera, float* nearZ, float* farZ) {
  const bool swapped = camera.IsDepthReversed();
  *nearZ = swapped ? camera.farZ : camera.nearZ;
  *farZ = swapped ? camera.nearZ : camera.farZ;
}

// Produces a scale and offset per axis that take clip coordinates from -1 to 1 to texture
// coordinates. The vertical scale is negative because clip y points up while v runs down, and the
// 0.5 shifts the result by half a texel.
S_EFFECT_SCREEN_MAPPING EffectScreenMapping(const S_EFFECT_MAPPING_INPUT& in) {
  S_EFFECT_SCREEN_MAPPING m;
  if (in.wholeTarget) {
    // A mapping 1024 wide on a texture 1024 wide gives a scale of 0.5 and an offset of 512.5 /
    // 1024, so clip x = -1 lands on texel position 0.5.
    m.uScale = in.scaleX * 0.5f / in.textureWidth;
    m.uOffset = (in.scaleX * 0.5f + in.offsetX + 0.5f) / in.textureWidth;
    m.vScale = -in.scaleY * 0.5f / in.textureHeight;
    m.vOffset = (in.scaleY * 0.5f + in.offsetY + 0.5f) / in.textureHeight;
    return m;
  }
  const float halfW = in.width / 2.0f;
  const float halfH = in.height / 2.0f;
  // Here the viewport's place in the target counts. With target, mapping and texture all 800 wide
  // and a viewport at x = 400 of width 400, the scale is 0.25 and the offset 600.5 / 800, so clip
  // x from -1 to 1 covers texel positions 400.5 to 800.5.
  m.uScale = in.scaleX * halfW / in.targetWidth / in.textureWidth;
  m.uOffset = (in.scaleX * (in.x + halfW) / in.targetWidth + in.offsetX + 0.5f) / in.textureWidth;
  m.vScale = in.scaleY * (-halfH / in.targetHeight) / in.textureHeight;
  m.vOffset = (in.scaleY * (halfH + in.y) / in.targetHeight + in.offsetY + 0.5f) / in.textureHeight;
  return m;
}

S_EFFECT_STATE_ROUTE EffectShaderStateRoute(uint32_t n) {
  using F = EffectDrawFamily;
  using B = EffectBlendChoice;
  auto in = [n](uint32_t first, uint32_t last) { return n >= first && n <= last; };
  if (in(0, 8) || in(17, 21) || in(25, 37)) return {F::Plain, 1, B::First, false, false, true};
  if (in(9, 10)) return {F::Plain, 2, B::First};
  if (in(11, 16)) return {F::Plain, 2, B::Second};
  if (in(22, 23)) return {F::Plain, 1, B::Fixed, true};
  if (n == 24) return {F::Plain, 1, B::Fixed, true, true};
  if (in(38, 43)) return {F::Plain, 3, B::First};
  if (in(44, 47) || in(49, 50) || in(66, 69)) return {F::Mesh, 1, B::First};
  if (in(51, 57)) return {F::Mesh, 1, B::Second};
  if (in(58, 61)) return {F::Mesh, 2, B::Second};
  if (in(62, 65)) return {F::Mesh, 1, B::Keep, true};
  if (in(70, 73)) return {F::Mesh, 3, B::First};
  // Number 48 and the numbers above 73 match no range and get the default route.
  return {};
}

// Passes 0 to 6 are drawn as plain batches and 7 and 8 as meshes, a split that
// COBGLEffectDepthShader::SetState relies on. Numbers 32 to 43 and those above 57 have no depth
// pass and give -1.
int32_t EffectDepthPassOf(uint32_t n) {
  auto in = [n](uint32_t first, uint32_t last) { return n >= first && n <= last; };
  if (in(0, 16) || in(22, 26)) return 0;
  if (in(17, 20)) return 1;
  if (n == 21) return 2;
  if (in(27, 28)) return 3;
  if (n == 29) return 4;
  if (n == 30) return 5;
  if (n == 31) return 6;
  if (in(44, 51) || in(54, 57)) return 7;
  if (in(52, 53)) return 8;
  return -1;
}

// ---- Base ----------------------------------------------------------------------------

namespace {

// The state manager's blocks that reach the programs (the light arrays stay on the CPU).
constexpr uint32_t kSentBuiltinBlocks = 5;
constexpr uint32_t kEffectShaderVectorWord = 0x403;  // both stages, four floats
// The uploads address these entries by their effect_param index, so the order here and those
// constants have to change together.
constexpr S_SHADER_PARAM_ENTRY kEffectShaderParams[effect_param::kCount] = {
    ParamEntryFromWord("efCol0", kEffectShaderVectorWord),
    ParamEntryFromWord("efCol1", kEffectShaderVectorWord),
    ParamEntryFromWord("efDepC", kEffectShaderVectorWord),
    ParamEntryFromWord("efPrjZ", 0x103),
    ParamEntryFromWord("efDepM", kEffectShaderVectorWord),
    ParamEntryFromWord("efScnM", kEffectShaderVectorWord),
    ParamEntryFromWord("efSize", 0x203),
    ParamEntryFromWord("efARef", 0x103),
    ParamEntryFromWord("efCScl", kEffectShaderVectorWord),
    ParamEntryFromWord("efIVw", 0x703),
};
constexpr S_SHADER_PARAM_DESC kEffectParamDescription{nullptr, 0, effect_param::kCount,
                                                      kEffectShaderParams};

Vector4 EffectMappingVector(const S_EFFECT_SCREEN_MAPPING& m) {
  return {m.uScale, m.uOffset, m.vScale, m.vOffset};
}

}  // namespace

const S_SHADER_PARAM_DESC* COBGLEffectShaderBase::OwnParamDescription() {
  return &kEffectParamDescription;
}

// Does nothing while the shader has no own block.
void COBGLEffectShaderBase::UploadVector(uint32_t slot, const Vector4& value) {
  if (CShaderParamBlock* block = GetOwnBlock()) block->SetVector(slot, value);
}

void COBGLEffectShaderBase::UploadFloat(uint32_t slot, float value) {
  if (CShaderParamBlock* block = GetOwnBlock()) block->SetFloat(slot, value);
}

// Shared by both shaders' BeginEffectFrame. It must run after the base version has stored this
// frame's camera, which both values are computed from.
Vector4 COBGLEffectShaderBase::UploadDepthConstants() {
  const Vector4 constant = FrameDepthConstant();
  UploadVector(effect_param::kDepthConstant, constant);
  UploadFloat(effect_param::kProjectionZ, -camera_.projectionMatrix.m[2][2]);
  return constant;
}

COBGLEffectShaderBase::~COBGLEffectShaderBase() = default;

void COBGLEffectShaderBase::SetDirectBinding(bool on) {
  const bool was = (effectFlags_ & kEffectFlagDirectBinding) != 0;
  if (on == was) return;
  if (on) {
    // The flag has to be set before the call, as ComputePassPreparationSets leaves the sets empty
    // without it.
    effectFlags_ |= kEffectFlagDirectBinding;
    ComputePassPreparationSets();
    return;
  }
  effectFlags_ &= ~kEffectFlagDirectBinding;
  // With the direct sets empty, SelectPass goes back to BeginPass for all passes.
  directVertex_ = directPixel_ = uploadedVertex_ = uploadedPixel_ = PassSet{};
}

// Finds out, per pass and stage, whether the parameter blocks can take the program's registers one
// block after the other, and records that as one bit. SelectPass uses BeginPassWholeLayout only
// where both stages have theirs. The answer depends on the programs in use, so it is worked out
// again after initialisation and after each change of technique or lighting variation.
void COBGLEffectShaderBase::ComputePassPreparationSets() {
  directVertex_ = directPixel_ = PassSet{};
  if (!(effectFlags_ & kEffectFlagDirectBinding) || GetTechnique() < 0) return;
  // The blocks in layout order: the state manager's sent blocks, the own block, the shared ones.
  std::array<const CShaderParamBlock*, kSentBuiltinBlocks + 1 + kSharedBlockSlots> blocks{};
  // Absent blocks are left out of the list, so they take no registers in the running base below.
  uint32_t count = 0;
  if (const CShaderStateManager* manager = GetStateManager()) {
    for (uint32_t b = 0; b < kSentBuiltinBlocks; ++b)
      if (const CShaderParamBlock* block = manager->Block(b)) blocks[count++] = block;
  }
  if (GetOwnBlock()) blocks[count++] = GetOwnBlock();
  for (uint32_t b = 0; b < kSharedBlockSlots; ++b)
    if (GetSharedBlock(b)) blocks[count++] = GetSharedBlock(b);
  ShaderRegisterUsage usage[2];
  const uint32_t passes = std::min(GetPassCount(), kMaxPassSetPasses);
  for (uint32_t t = 0; t < passes; ++t) {
    const S_PASS_RECORD* record = PassRecordAt(static_cast<int32_t>(t));
    if (!record) break;
    for (const bool pixel : {false, true}) {
      const int32_t index = pixel ? record->pixelProgram : record->vertexProgram;
      const CShaderBindingList* program = index < 0 ? nullptr
                                          : pixel   ? GetPixelProgram(static_cast<uint32_t>(index))
                                                  : GetVertexProgram(static_cast<uint32_t>(index));
      // A stage without a program has no layout to contradict and counts as direct. An index whose
      // program cannot be found does not.
      bool direct = true;
      if (index >= 0) {
        const gfx9::ID3DXConstantTable* table = program ? program->ConstantTable() : nullptr;
        direct = program != nullptr;
        // Each block claims its registers where the one before ended: blocks of 4, 10 and 8
        // registers claim from 0, 4 and 14. The loop stops at the first claim that fails.
        uint32_t base = 0;
        for (uint32_t b = 0; direct && b < count; ++b) {
          direct = blocks[b]->ClaimLayout(table, pixel, base, usage[pixel ? 1 : 0]);
          base += blocks[b]->RegisterCount(pixel);
        }
      }
      // Pass 37 is bit 5 of word 1.
      if (direct) (pixel ? directPixel_ : directVertex_)[t / 32] |= 1u << (t % 32);
    }
  }
}

bool COBGLEffectShaderBase::OnInitialize() {
  if (CShaderParamBlock* block = GetOwnBlock())
    block->SetArray(effect_param::kInverseView, &inverseView_, sizeof inverseView_);
  if (!CShader::OnInitialize()) return false;
  // Only now are the technique and its programs there to be examined.
  ComputePassPreparationSets();
  return true;
}

bool COBGLEffectShaderBase::SetTechnique(int32_t index) {
  const bool set = CShader::SetTechnique(index);
  // Done whatever the result, so the sets describe the technique that is current after the call.
  ComputePassPreparationSets();
  return set;
}

void COBGLEffectShaderBase::SetLightingVariation(int32_t index) {
  CShader::SetLightingVariation(index);
  ComputePassPreparationSets();
}

void COBGLEffectShaderBase::SelectFrameLighting() {
  const CShaderFile* library = GetLibrary();
  if (!library || library->TableCount(0) == 0) return;
  // A variation pads the lights it has room for; only more lights than it holds ask for
  // another one.
  S_LIGHTING_ENTRY request = GetLighting();
  bool fits = true;
  for (uint32_t k = 0; k < 4; ++k) {
    // The test must read the variation's count before the next line replaces it with the frame's.
    // A variation with counts 1, 4, 0, 0 stays for a frame with 1, 2, 0, 0, while 1, 5, 0, 0
    // requests a new one.
    fits = fits && lightCounts_[k] <= request.counts[k];
    request.counts[k] = lightCounts_[k];
  }
  if (!fits) SelectLightingVariation(request);
}

// Cuts the pending change of the world matrices down to the first `count` of them, so rows beyond
// are not sent. If a matrix takes 3 rows and count is 2, the limit is 6: a change of rows 4 to 9
// shrinks to rows 4 and 5, and one that starts at row 6 is dropped.
void COBGLEffectShaderBase::SetWorldMatrixCount(uint32_t count) {
  CShaderStateManager* manager = GetStateManager();
  CShaderParamBlock* transforms = manager ? manager->Builtin(BuiltinBlock::Transforms) : nullptr;
  if (!transforms) return;
  const uint32_t slot = transform_slot::mL2W;
  if (!(transforms->ChangeMask() >> slot & 1u)) return;
  const uint32_t rows = CShaderParamBlock::kWorldMatrixRows * count;
  const S_SHADER_PARAM_SLOT& world = transforms->Slot(slot);
  if (world.firstChanged >= rows) {
    transforms->ClearChange(slot);
  } else if (world.firstChanged + world.changedCount > rows) {
    transforms->SetChangedRows(slot, world.firstChanged, rows - world.firstChanged);
  }
}

// Called once a pass has been selected and committed. Passes past the size of the bit sets are not
// recorded.
void COBGLEffectShaderBase::MarkPassUploaded() {
  const int32_t pass = GetCurrentPass();
  if (pass < 0 || static_cast<uint32_t>(pass) >= kMaxPassSetPasses) return;
  const auto t = static_cast<uint32_t>(pass);
  uploadedVertex_[t / 32] |= 1u << (t % 32);
  uploadedPixel_[t / 32] |= 1u << (t % 32);
}

// Gathers the frame's lights from the scene context or, without one, from the light set already
// installed, then builds this shader's own set and puts it into the state manager for the length
// of the frame. EndEffectFrame puts the previous set back, so the two must be paired. If
// CShader::Begin fails, the previous set is restored right here.
bool COBGLEffectShaderBase::BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer,
                                             const S_CAMERA& camera, const uint32_t* sceneBlock,
                                             const CSceneContext* sceneContext,
                                             CDX9TexContext* extraTexture,
                                             uint32_t /*frameParameter*/) {
  CShaderStateManager* manager = GetStateManager();
  // Saved before anything is replaced, because it is the set to restore, a possible source of the
  // lights and the source of the fog.
  savedLightSet_ = manager ? manager->LightSet() : nullptr;
  for (uint32_t& count : lightCounts_) count = 0;
  for (const Vector4*& array : lightArrays_) array = nullptr;
  if (sceneContext) {
    constexpr LightKind kKinds[] = {LightKind::Directional, LightKind::Point, LightKind::Spot,
                                    LightKind::Hemisphere};
    for (uint32_t k = 0; k < 4; ++k) {
      // A light kind without capacity keeps its count of 0 and its null array.
      if (sceneContext->GetCapacity(kKinds[k]) == 0) continue;
      lightCounts_[k] = sceneContext->GetCount(kKinds[k]);
      lightArrays_[k] = sceneContext->GetLights(kKinds[k]);
    }
    // The ambient colour counts only when both the capacity and the count word carry it.
    const bool ambient =
        (sceneContext->GetCapacityWord() & sceneContext->GetActiveWord() & kContextAmbientBit) != 0;
    ambient_ = ambient && sceneContext->GetAmbient() ? *sceneContext->GetAmbient() : Vector4{};
  } else if (const S_SCENE_LIGHT_SET* lights = manager ? manager->LightSet() : nullptr) {
    for (uint32_t k = 0; k < 4; ++k) {
      // The counts of a light set are signed; a negative one is taken as 0 instead of turning into
      // a huge unsigned number.
      lightCounts_[k] = lights->counts[k] > 0 ? static_cast<uint32_t>(lights->counts[k]) : 0;
      lightArrays_[k] = lights->lights[k];
    }
    ambient_ = lights->ambient;
  } else {
    // No lights at all: effects shade with full ambient light.
    effectFlags_ |= kEffectFlagNoLights;
    ambient_ = {1, 1, 1, 1};
  }
  for (uint32_t w = 0; w < kEffectSceneBlockWords; ++w)
    sceneBlock_[w] = sceneBlock ? sceneBlock[w] : 0;
  // Copied, because lightSet_ points at this member while the frame is being drawn. The light
  // arrays are only pointed to, so their owner must keep them until the frame ends.
  camera_ = camera;
  extraTexture_ = extraTexture;
  lightSet_ = S_SCENE_LIGHT_SET{};
  for (uint32_t k = 0; k < 4; ++k) {
    lightSet_.counts[k] = static_cast<int32_t>(lightCounts_[k]);
    lightSet_.lights[k] = lightArrays_[k];
  }
  lightSet_.ambient = ambient_;
  lightSet_.camera = &camera_;
  // The scene's fog stays.
  if (savedLightSet_) lightSet_.fog = savedLightSet_->fog;
  // Comes before CShader::Begin, so the frame starts with the variation that has room for its
  // lights.
  SelectFrameLighting();
  if (manager) manager->SetLightSet(&lightSet_);
  if (!CShader::Begin()) {
    if (manager) manager->SetLightSet(savedLightSet_);
    return false;
  }
  // Effect vertices are in world space.
  if (manager)
    manager->Builtin(BuiltinBlock::Transforms)
        ->SetWorldMatrix(transform_slot::mL2W, 0, IdentityMatrix44());
  SetMaterial(kEffectDefaultMaterial, nullptr, 0);
  UpdateDirtyParams();
  whiteTexture_ = renderer.WhiteTexture() ? &renderer.WhiteTexture()->Record() : nullptr;
  // Makes the first mesh batch of the frame bind its buffers, whatever the device still has bound.
  lastMesh_ = nullptr;
  uploadedVertex_ = uploadedPixel_ = PassSet{};
  return true;
}

void COBGLEffectShaderBase::EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) {
  EndPass();
  lastMesh_ = nullptr;
  CShaderStateManager* manager = GetStateManager();
  // Compares first, so the manager is not given a light set it already has.
  if (manager && manager->LightSet() != savedLightSet_) manager->SetLightSet(savedLightSet_);
  // The instance stream is the frame's; the device keeps no binding of it.
  if (CDX9GraphicsDevice* device = renderer.Device()) device->SetStreamSource(1, nullptr, 0, 0);
}

// Keeps the bare pointer without taking a reference, so the texture must outlive its use here. A
// rectangle is stored as offset and size: left 100, top 50, right 740, bottom 410 become offset
// 100, 50 and size 640, 360.
void COBGLEffectShaderBase::SetDepthTexture(const S_DX9_GD_TEX_RECORD* texture, uint32_t formatKind,
                                            const gfx9::RECT* rectangle, bool wholeTarget,
                                            bool depthRange) {
  depthTexture_ = texture;
  // A kind out of range becomes 0, for which EffectDepthConstant returns zeros.
  depthKind_ = formatKind < kEffectDepthKindCount ? formatKind : 0;
  if (rectangle) {
    depthOffset_[0] = rectangle->left;
    depthOffset_[1] = rectangle->top;
    depthScale_[0] = rectangle->right - rectangle->left;
    depthScale_[1] = rectangle->bottom - rectangle->top;
  } else {
    depthOffset_[0] = depthOffset_[1] = 0;
    depthScale_[0] = texture ? texture->width : 1;
    depthScale_[1] = texture ? texture->height : 1;
  }
  effectFlags_ = wholeTarget ? effectFlags_ | kEffectFlagDepthWholeTarget
                             : effectFlags_ & ~kEffectFlagDepthWholeTarget;
  effectFlags_ =
      depthRange ? effectFlags_ | kEffectFlagDepthRange : effectFlags_ & ~kEffectFlagDepthRange;
}

// Binding through the general shader interface stands for the whole texture at the fixed depth
// kind, with both depth flags cleared.
void COBGLEffectShaderBase::OnBind(uint32_t /*stage*/, const void* texture,
                                   const void* /*option*/) {
  SetDepthTexture(static_cast<const S_DX9_GD_TEX_RECORD*>(texture), kEffectStageDepthKind, nullptr,
                  false, false);
}

// Returns false, with nothing changed, for null or a shader that is not an effect shader.
bool BindEffectShaderTexture(CShader* shader, const S_DX9_GD_TEX_RECORD* texture,
                             uint32_t formatKind, const gfx9::RECT* rectangle, bool wholeTarget,
                             bool depthRange) {
  auto* effect = dynamic_cast<COBGLEffectShaderBase*>(shader);
  if (!effect) return false;
  effect->SetDepthTexture(texture, formatKind, rectangle, wholeTarget, depthRange);
  return true;
}

// Refuses a pass that lacks a program for either stage, and returns false before the current pass
// is touched.
bool COBGLEffectShaderBase::SelectPass(int32_t pass) {
  if (pass < 0 || static_cast<uint32_t>(pass) >= GetPassCount()) return false;
  const S_PASS_RECORD* record = PassRecordAt(pass);
  if (!record || record->vertexProgram < 0 || record->pixelProgram < 0) return false;
  const auto t = static_cast<uint32_t>(pass);
  const uint32_t bit = t < kMaxPassSetPasses ? 1u << (t % 32) : 0u;
  // The bit test has to stand first: it is 0 for passes beyond the sets and so prevents the array
  // reads, and such passes go through BeginPass.
  const bool direct = bit != 0 && (directVertex_[t / 32] & bit) && (directPixel_[t / 32] & bit);
  return direct ? BeginPassWholeLayout(pass) : BeginPass(pass);
}

const S_DX9_GD_TEX_RECORD* COBGLEffectShaderBase::BatchTexture(
    const CDX9FixedFuncEffectRenderer& renderer, uint32_t sortKey, uint32_t index) const {
  return renderer.TextureOf(sortKey, index);
}

Vector4 COBGLEffectShaderBase::FrameDepthConstant() const {
  // Without a depth texture all four components are 0.
  if (!depthTexture_) return {};
  float nearZ = 0, farZ = 0;
  EffectDepthDistances(camera_, &nearZ, &farZ);
  S_EFFECT_DEPTH_RANGE range;
  CDX9GraphicsDevice* device = GetDevice();
  if (device) range = {device->GetDepthRangeNear(), device->GetDepthRangeFar()};
  return EffectDepthConstant(depthKind_, nearZ, farZ,
                             (effectFlags_ & kEffectFlagDepthRange) ? &range : nullptr);
}

S_EFFECT_SCREEN_MAPPING COBGLEffectShaderBase::ScreenMapping(float width, float height,
                                                             const int32_t* offset,
                                                             const int32_t* scale,
                                                             bool wholeTarget) const {
  CDX9GraphicsDevice* device = GetDevice();
  if (!device) return {};
  const S_DX9_GD_VIEWPORT viewport = device->GetViewport();
  int32_t targetWidth = 1, targetHeight = 1;
  device->GetRenderTargetSize(targetWidth, targetHeight);
  S_EFFECT_MAPPING_INPUT in;
  in.x = static_cast<float>(viewport.x);
  in.y = static_cast<float>(viewport.y);
  in.width = static_cast<float>(viewport.width);
  in.height = static_cast<float>(viewport.height);
  in.targetWidth = static_cast<float>(targetWidth);
  in.targetHeight = static_cast<float>(targetHeight);
  // A texture size of 0 or less is replaced by 1, since EffectScreenMapping divides by it.
  in.textureWidth = width > 0 ? width : 1.0f;
  in.textureHeight = height > 0 ? height : 1.0f;
  in.offsetX = static_cast<float>(offset[0]);
  in.offsetY = static_cast<float>(offset[1]);
  in.scaleX = static_cast<float>(scale[0]);
  in.scaleY = static_cast<float>(scale[1]);
  in.wholeTarget = wholeTarget;
  return EffectScreenMapping(in);
}

S_EFFECT_SCREEN_MAPPING COBGLEffectShaderBase::DepthMapping() const {
  if (!depthTexture_) return {};
  return ScreenMapping(depthTexture_->width, depthTexture_->height, depthOffset_, depthScale_,
                       (effectFlags_ & kEffectFlagDepthWholeTarget) != 0);
}

// Draws one primitive of a mesh with two streams: the mesh's vertices on stream 0 and the batch's
// instance data on stream 1. A frame without meshes, or a primitive index past the table, draws
// nothing.
void COBGLEffectShaderBase::DrawMeshBatch(CDX9FixedFuncEffectRenderer& renderer,
                                          const S_EFFECT_BATCH& batch) {
  const S_EFFECT_DL_FRAME* frame = renderer.Frame();
  CDX9GraphicsDevice& device = *renderer.Device();
  if (!frame || !frame->meshes || batch.MeshPrimitive() >= frame->meshes->PrimitiveCount()) return;
  const S_EFFECT_MESH_PRIM& primitive = frame->meshes->Primitives()[batch.MeshPrimitive()];
  const S_EFFECT_MESH& mesh = frame->meshes->MeshOf(primitive);
  // Batches that share a mesh skip these three bindings. That holds only while nothing else
  // changes stream 0, the indices or the declaration, so code that does must have the mesh
  // forgotten.
  if (lastMesh_ != &mesh) {
    device.SetVertexDeclaration(mesh.declaration);
    device.SetIndices(mesh.indices);
    device.SetStreamSource(0, mesh.vertices, static_cast<int32_t>(mesh.stride),
                           static_cast<int32_t>(mesh.vertexOffset));
    lastMesh_ = &mesh;
  }
  // Bound for each batch, since the offset differs even within one mesh. The offset counts in
  // effect vertices, while the stream advances by the instance stride.
  device.SetStreamSource(1, frame->stream, kEffectInstanceStride,
                         static_cast<int32_t>(batch.MeshInstanceOffset() * kEffectVertexStride));
  auto draw = [&] {
    device.DrawIndexedPrimitive(
        static_cast<int32_t>(primitive.type), primitive.lowestVertex, primitive.vertexCount,
        static_cast<int32_t>(primitive.firstIndex + mesh.indexOffset), primitive.indexCount);
  };
  // All branches set the cull mode before drawing, so a batch does not depend on the mode the one
  // before it left on the device.
  switch (batch.MeshCulling()) {
    case 1:
      device.SetCullMode(kEffectCullClockwise);
      draw();
      break;
    case 2:
      // Both faces: the back faces first, then the front.
      device.SetCullMode(kEffectCullCounterClockwise);
      draw();
      device.SetCullMode(kEffectCullClockwise);
      draw();
      break;
    default:
      device.SetCullMode(kEffectCullNone);
      draw();
      break;
  }
}

// ---- Effect shader -------------------------------------------------------------------

bool COBGLEffectShader::OnInitialize() {
  const CShaderFile* library = GetLibrary();
  // Checked before the base initialises, so a library of the wrong version is turned away with
  // nothing set up.
  if (!library || !IsEffectLibraryVersionUsable(library->VersionWord())) return false;
  if (!COBGLEffectShaderBase::OnInitialize()) return false;
  // SetSizeScale only stores its values while there is no own block; this passes them on once
  // there is one.
  if (CShaderParamBlock* block = GetOwnBlock())
    block->SetFloat2(effect_param::kSizeScale, sizeScale_);
  return true;
}

bool COBGLEffectShader::BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer,
                                         const S_CAMERA& camera, const uint32_t* sceneBlock,
                                         const CSceneContext* sceneContext,
                                         CDX9TexContext* extraTexture, uint32_t frameParameter) {
  CDX9GraphicsDevice& device = *renderer.Device();
  device.SetAlphaFunc(kEffectCompareGreaterEqual, 0);
  device.SetAlphaTestEnable(false);
  // Both flags are per frame. They must be cleared before the base call, which may set
  // kEffectFlagNoLights again, and clearing the copied flag lets copy mode 1 take a new copy in
  // this frame.
  effectFlags_ &= ~(kEffectFlagSceneCopied | kEffectFlagNoLights);
  if (!COBGLEffectShaderBase::BeginEffectFrame(renderer, camera, sceneBlock, sceneContext,
                                               extraTexture, frameParameter))
    return false;
  // Any value but 0 turns on stencil drawing for routes that allow it, and the reference then
  // moves on from batch to batch.
  frameParameter_ = frameParameter;
  stencilReference_ = FirstStencilReference(frameParameter);
  if (CShaderParamBlock* block = GetOwnBlock())
    block->SetMatrix(effect_param::kInverseView, EffectViewInverse(camera.viewMatrix));
  depthConstant_ = UploadDepthConstants();
  if (!device.CurrentRenderSurface()) return false;
  // Both mappings use the viewport and target size as they are now, so a viewport changed later in
  // the frame is not reflected in them.
  depthMapping_ = DepthMapping();
  sceneMapping_ = sceneTexture_
                      ? ScreenMapping(sceneTexture_->Record().width, sceneTexture_->Record().height,
                                      sceneOffset_, sceneSize_,
                                      (effectFlags_ & kEffectFlagSceneWholeTarget) != 0)
                      : S_EFFECT_SCREEN_MAPPING{};
  UploadVector(effect_param::kDepthMapping, EffectMappingVector(depthMapping_));
  UploadVector(effect_param::kSceneMapping, EffectMappingVector(sceneMapping_));
  UploadVector(effect_param::kColour0, colourConstant_[0]);
  UploadVector(effect_param::kColour1, colourConstant_[1]);
  UploadVector(effect_param::kColourScale, colourScale_);
  return true;
}

COBGLEffectShader::~COBGLEffectShader() {
  if (sceneTexture_) sceneTexture_->Release();
}

// Holds a reference to the texture. Copy mode 0 takes no copies, 1 takes one per frame, and any
// other value takes one for each state set whose route asks for it.
void COBGLEffectShader::SetSceneColourTexture(CDX9Texture* texture, uint32_t copyMode,
                                              const gfx9::RECT* rectangle, bool wholeTarget) {
  // The new reference is taken before the old one is dropped, so setting the same texture again
  // cannot destroy it in between.
  if (texture) texture->AddRef();
  if (sceneTexture_) sceneTexture_->Release();
  sceneTexture_ = texture;
  sceneCopyMode_ = copyMode;
  if (rectangle) {
    sceneOffset_[0] = rectangle->left;
    sceneOffset_[1] = rectangle->top;
    sceneSize_[0] = rectangle->right - rectangle->left;
    sceneSize_[1] = rectangle->bottom - rectangle->top;
  } else {
    sceneOffset_[0] = sceneOffset_[1] = 0;
    sceneSize_[0] = texture ? texture->Record().width : 1;
    sceneSize_[1] = texture ? texture->Record().height : 1;
  }
  effectFlags_ = wholeTarget ? effectFlags_ | kEffectFlagSceneWholeTarget
                             : effectFlags_ & ~kEffectFlagSceneWholeTarget;
}

// Turns a size in world units into one on the target. Height 720, an extraValue of 1 and a field
// of view of 90 degrees give h = 720 / (2 * 1) = 360; with eye and target 10 apart, the first
// value is 36. The two points must differ, because their distance is a divisor.
void COBGLEffectShader::SetSizeScale(const S_CAMERA& camera, float height) {
  const float h = height * camera.extraValue / (2.0f * std::tan(camera.fovY / 2.0f));
  const float dx = camera.target.x - camera.eye.x;
  const float dy = camera.target.y - camera.eye.y;
  const float dz = camera.target.z - camera.eye.z;
  sizeScale_[0] = h / std::sqrt(dx * dx + dy * dy + dz * dz);
  sizeScale_[1] = h;
  if (CShaderParamBlock* block = GetOwnBlock())
    block->SetFloat2(effect_param::kSizeScale, sizeScale_);
}

// Copies the viewport's part of render target 0 into the scene texture, for states that read what
// has been drawn so far.
void COBGLEffectShader::TakeSceneCopy(CDX9GraphicsDevice& device) {
  if (!sceneTexture_ || sceneCopyMode_ == 0) return;
  if (sceneCopyMode_ == 1 && (effectFlags_ & kEffectFlagSceneCopied)) return;
  CDX9Surface* surface = sceneTexture_->LevelSurface(0);
  if (!surface) return;
  const S_DX9_GD_VIEWPORT viewport = device.GetViewport();
  const gfx9::RECT source{viewport.x, viewport.y, viewport.x + viewport.width,
                          viewport.y + viewport.height};
  gfx9::RECT destination{sceneOffset_[0], sceneOffset_[1], sceneOffset_[0] + sceneSize_[0],
                         sceneOffset_[1] + sceneSize_[1]};
  if (!(effectFlags_ & kEffectFlagSceneWholeTarget)) {
    // The viewport's part of the mapping rectangle, in the surface's texels.
    const float sx = static_cast<float>(sceneSize_[0]) / static_cast<float>(surface->Width());
    const float sy = static_cast<float>(sceneSize_[1]) / static_cast<float>(surface->Height());
    destination = {static_cast<int32_t>(static_cast<float>(source.left) * sx) + sceneOffset_[0],
                   static_cast<int32_t>(static_cast<float>(source.top) * sy) + sceneOffset_[1],
                   static_cast<int32_t>(static_cast<float>(source.right) * sx) + sceneOffset_[0],
                   static_cast<int32_t>(static_cast<float>(source.bottom) * sy) + sceneOffset_[1]};
  }
  device.StretchRenderTarget(0, &source, surface, &destination);
  effectFlags_ |= kEffectFlagSceneCopied;
  ++sceneCopies_;
}

void COBGLEffectShader::BindScreenTextures(CDX9FixedFuncEffectRenderer& renderer) {
  // The screen texture goes to the stage after the batch's own textures.
  const uint32_t stage = route_.textures;
  // Scene colour is tested first and may bind null, while scene depth falls back to the white
  // texture. A state in neither set leaves the stage alone.
  if (InEffectStateSet(EffectStateSetId::SceneColour, stateNumber_)) {
    renderer.Device()->SetTexture(stage, sceneTexture_ ? &sceneTexture_->Record() : nullptr);
  } else if (InEffectStateSet(EffectStateSetId::SceneDepth, stateNumber_)) {
    renderer.Device()->SetTexture(stage, depthTexture_ ? depthTexture_ : whiteTexture_);
  }
}

void COBGLEffectShader::EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) {
  COBGLEffectShaderBase::EndEffectFrame(renderer);
}

// Prepares everything that the batches of one state share: the route, the scene copy, the pass, a
// fixed blend and the screen texture. What differs per batch is left to the draw routine.
// drawRoutine_ is cleared first and stays null if the number has no route or its pass cannot be
// selected.
void COBGLEffectShader::SetState(CDX9FixedFuncEffectRenderer& renderer, uint32_t stateNumber) {
  stateNumber_ = stateNumber;
  route_ = EffectShaderStateRoute(stateNumber);
  drawRoutine_ = nullptr;
  if (route_.family == EffectDrawFamily::None) return;
  CDX9GraphicsDevice& device = *renderer.Device();
  // Has to come before the state's first draw, so the copy does not contain the batches that
  // sample it.
  if (route_.sceneCopy) TakeSceneCopy(device);
  // The two-pass number opens with the pass before its own.
  const auto pass = static_cast<int32_t>(route_.twoPasses ? stateNumber - 1 : stateNumber);
  if (!SelectPass(pass)) return;
  if (route_.blend == EffectBlendChoice::Fixed || route_.blend == EffectBlendChoice::Keep) {
    device.SetBlendMode(kEffectDistortBlend);
    // PlainRoutine leaves the alpha test alone for fixed blends, so it is switched off here. For
    // Keep, MeshRoutine sets it per batch.
    if (route_.blend == EffectBlendChoice::Fixed) {
      device.SetAlphaFunc(kEffectCompareGreaterEqual, 0);
      device.SetAlphaTestEnable(false);
    }
  }
  drawRoutine_ = route_.family == EffectDrawFamily::Plain ? &PlainRoutine : &MeshRoutine;
  // Must come before BindScreenTextures, since a commit binds the material's textures again and
  // could replace the screen texture.
  CommitChanges();
  BindScreenTextures(renderer);
  MarkPassUploaded();
}

void COBGLEffectShader::ResetState(CDX9FixedFuncEffectRenderer& renderer) {
  // The stencil state is touched only in frames that use it, when the parameter is not 0.
  if (frameParameter_) {
    CDX9GraphicsDevice& device = *renderer.Device();
    device.SetStencilEnable(false);
    SetEffectStencilOperations(device, kEffectStencilKeep, kEffectStencilKeep, kEffectStencilKeep);
  }
  ForgetMesh();
  // A state whose pass was not selected may leave none open, so there is not always one to end.
  if (GetCurrentPass() >= 0) EndPass();
}

// Binds consecutive entries of the batch's texture list: index 4 on a route with 3 textures puts
// entries 4, 5 and 6 on stages 0, 1 and 2.
void COBGLEffectShader::BindRouteTextures(CDX9FixedFuncEffectRenderer& renderer, uint32_t sortKey,
                                          uint32_t textureIndex) {
  for (uint32_t stage = 0; stage < route_.textures; ++stage)
    renderer.Device()->SetTexture(stage, BatchTexture(renderer, sortKey, textureIndex + stage));
}

void COBGLEffectShader::SetRouteBlend(CDX9FixedFuncEffectRenderer& renderer, uint32_t blendIndex) {
  const S_EFFECT_BLEND_TABLES& tables = TablesOf(renderer);
  switch (route_.blend) {
    case EffectBlendChoice::First:
      renderer.Device()->SetBlendMode(EffectBlendWord(tables.first, blendIndex));
      break;
    case EffectBlendChoice::Second:
      renderer.Device()->SetBlendMode(EffectBlendWord(tables.second, blendIndex));
      break;
    // Fixed and Keep routes stay with the blend mode that SetState chose.
    default:
      break;
  }
}

// Draws one batch of loose vertices for the state chosen by SetState. The cast holds because only
// this class's SetState hands the routine out. The texture, blend and alpha test go to the device
// first, as both ways of drawing below use them.
void COBGLEffectShader::PlainRoutine(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                                     const S_EFFECT_BATCH& batch) {
  auto& self = static_cast<COBGLEffectShader&>(shader);
  CDX9GraphicsDevice& device = *renderer.Device();
  self.BindRouteTextures(renderer, batch.TextureList(), batch.TextureIndex());
  self.SetRouteBlend(renderer, batch.BlendIndex());
  if (self.route_.blend != EffectBlendChoice::Fixed) {
    device.SetAlphaFunc(kEffectCompareGreaterEqual, batch.alphaRef);
    // A reference of 0 would let everything through the greater-or-equal test, so the test is
    // switched off for it.
    device.SetAlphaTestEnable(batch.alphaRef != 0);
  }
  const auto type = static_cast<int32_t>(batch.PrimitiveType());
  const auto first = static_cast<int32_t>(batch.FirstVertex());
  const auto count = static_cast<int32_t>(batch.VertexCount());
  if (self.route_.stencil && self.frameParameter_) {
    // The helper does the drawing and returns the reference for the next batch. This path ends
    // here, so a batch drawn with stencil does not reach the second pass.
    self.stencilReference_ =
        DrawEffectBatchWithStencil(device, batch, self.stencilReference_, self.frameParameter_);
    return;
  }
  device.DrawPrimitive(type, first, count);
  // For state 24, each batch is drawn with pass 23, then with pass 24, after which pass 23 is
  // selected again.
  if (!self.route_.twoPasses) return;
  // The second pass adds over what the first blended, then the first is current again for
  // the next batch. Each commit hands the material's stages their textures again, so the
  // batch's and the screen textures are bound after it.
  const auto second = static_cast<int32_t>(self.stateNumber_);
  if (!self.SelectPass(second)) return;
  device.SetBlendMode(kEffectDistortSecondBlend);
  self.CommitChanges();
  self.MarkPassUploaded();
  self.BindRouteTextures(renderer, batch.TextureList(), batch.TextureIndex());
  self.BindScreenTextures(renderer);
  device.DrawPrimitive(type, first, count);
  // Only the screen texture is bound again here: the next batch binds its own textures, but the
  // screen texture is otherwise bound just once, in SetState.
  if (self.SelectPass(second - 1)) {
    device.SetBlendMode(kEffectDistortBlend);
    self.CommitChanges();
    self.BindScreenTextures(renderer);
  }
}

// The mesh counterpart of PlainRoutine. It reads the batch through its Mesh accessors and sets
// depth writing per batch, so an earlier mesh batch does not decide it.
void COBGLEffectShader::MeshRoutine(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                                    const S_EFFECT_BATCH& batch) {
  auto& self = static_cast<COBGLEffectShader&>(shader);
  CDX9GraphicsDevice& device = *renderer.Device();
  self.BindRouteTextures(renderer, batch.MeshTextureList(), batch.MeshTextureIndex());
  self.SetRouteBlend(renderer, batch.MeshBlendIndex());
  device.SetZWriteEnable(batch.MeshDepthWrite() ? 1 : 0);
  // Keep routes draw without the alpha test whatever reference the batch carries; the others use
  // it when the reference is not 0.
  const bool alphaTest = self.route_.blend != EffectBlendChoice::Keep && batch.alphaRef != 0;
  device.SetAlphaFunc(kEffectCompareGreaterEqual, batch.alphaRef);
  device.SetAlphaTestEnable(alphaTest);
  self.DrawMeshBatch(renderer, batch);
}

// ---- Depth shader --------------------------------------------------------------------

bool COBGLEffectDepthShader::BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer,
                                              const S_CAMERA& camera, const uint32_t* sceneBlock,
                                              const CSceneContext* sceneContext,
                                              CDX9TexContext* extraTexture,
                                              uint32_t frameParameter) {
  if (!COBGLEffectShaderBase::BeginEffectFrame(renderer, camera, sceneBlock, sceneContext,
                                               extraTexture, frameParameter))
    return false;
  depthConstant_ = UploadDepthConstants();
  CDX9GraphicsDevice& device = *renderer.Device();
  if (!device.CurrentRenderSurface()) return false;
  UploadVector(effect_param::kDepthMapping, EffectMappingVector(DepthMapping()));
  // Turns the device's 0 to 255 reference into 0 to 1, so 128 becomes about 0.502. It is read
  // once, at the start of the frame; a later change on the device does not reach this parameter.
  UploadFloat(effect_param::kAlphaReference, static_cast<float>(device.GetAlphaRef()) / 255.0f);
  return true;
}

// Unlike the colour shader, this one maps many state numbers to a few passes. A number without a
// pass leaves drawRoutine_ null and the current pass as it was.
void COBGLEffectDepthShader::SetState(CDX9FixedFuncEffectRenderer& renderer, uint32_t stateNumber) {
  drawRoutine_ = nullptr;
  const int32_t pass = stateNumber < 58 ? EffectDepthPassOf(stateNumber) : -1;
  if (pass < 0 || !SelectPass(pass)) return;
  drawRoutine_ = pass >= 7 ? &MeshRoutine : &PlainRoutine;
  CommitChanges();
  // Passes 1 to 6 sample the scene depth, on the stage after the batch's texture.
  if (pass >= 1 && pass <= 6) renderer.Device()->SetTexture(1, DepthTextureOrWhite());
  MarkPassUploaded();
}

void COBGLEffectDepthShader::ResetState(CDX9FixedFuncEffectRenderer& /*renderer*/) {
  ForgetMesh();
  if (GetCurrentPass() >= 0) EndPass();
}

// Sets only the batch's texture. Blend mode and alpha test are left as the device has them, and
// the reference value was uploaded at the start of the frame.
void COBGLEffectDepthShader::PlainRoutine(IEffectShader& shader,
                                          CDX9FixedFuncEffectRenderer& renderer,
                                          const S_EFFECT_BATCH& batch) {
  auto& self = static_cast<COBGLEffectDepthShader&>(shader);
  CDX9GraphicsDevice& device = *renderer.Device();
  device.SetTexture(0, self.BatchTexture(renderer, batch.TextureList(), batch.TextureIndex()));
  device.DrawPrimitive(static_cast<int32_t>(batch.PrimitiveType()),
                       static_cast<int32_t>(batch.FirstVertex()),
                       static_cast<int32_t>(batch.VertexCount()));
}

// Depth writing is not touched here, in contrast to the colour shader's mesh routine; only the
// cull mode is set, in DrawMeshBatch.
void COBGLEffectDepthShader::MeshRoutine(IEffectShader& shader,
                                         CDX9FixedFuncEffectRenderer& renderer,
                                         const S_EFFECT_BATCH& batch) {
  auto& self = static_cast<COBGLEffectDepthShader&>(shader);
  renderer.Device()->SetTexture(
      0, self.BatchTexture(renderer, batch.MeshTextureList(), batch.MeshTextureIndex()));
  self.DrawMeshBatch(renderer, batch);
}

// ---- Colour constants and creators ---------------------------------------------------

void COBGLEffectShader::SetBaseColour(uint32_t i, const Vector4& colour) {
  // An index past the last colour constant is ignored.
  if (i < kColourConstants) baseColour_[i] = colour;
}

void COBGLEffectShader::SetColourConstant(uint32_t i, const Vector4& value) {
  // The comparison is on bits, not on float values, so setting an identical constant again does
  // not mark it dirty, even if it holds a NaN.
  if (i >= kColourConstants || SameBits(&colourConstant_[i], &value, sizeof value)) return;
  colourConstant_[i] = value;
  // One dirty bit per constant. The stored value itself is uploaded by the next BeginEffectFrame,
  // whether the bit is set or not.
  dirtyColours_ |= 1u << i;
}

CShader* CreateStageEffectShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  return CShaderDecorator<COBGLEffectShader>::Create(library, args);
}

CShader* CreateStageEffectDepthShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  return CShaderDecorator<COBGLEffectDepthShader>::Create(library, args);
}

}  // namespace obgl
