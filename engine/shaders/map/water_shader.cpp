// The water shaders: reflection, Fresnel terms, scattering and the animated forms.
#include "engine/shaders/map/water_shader.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/map/water_camera.h"

namespace obgl {

namespace {

namespace wslot = water_param;

// Divisors no larger than this in magnitude count as zero throughout the constant calculations.
constexpr float kWaterEpsilon = 1.1920929e-05f;

// An entry's position is its slot number, so the order must agree with the water_param constants.
// The assertion below compares the count and would not notice two swapped entries.
constexpr S_SHADER_PARAM_ENTRY kWaterEntries[] = {
    ParamEntryFromWord("wtCol0", 0x402),  ParamEntryFromWord("wtCol1", 0x402),
    ParamEntryFromWord("wtCol2", 0x402),  ParamEntryFromWord("wtFad", 0x402),
    ParamEntryFromWord("wtFDif", 0x302),  ParamEntryFromWord("wtFAmb", 0x302),
    ParamEntryFromWord("wtF0", 0x402),    ParamEntryFromWord("wtF1", 0x402),
    ParamEntryFromWord("wtW2T", 0x30403), ParamEntryFromWord("wtW2E", 0x30403),
    ParamEntryFromWord("wtAmp", 0x102),   ParamEntryFromWord("wtRGBS", 0x102),
    ParamEntryFromWord("wtRfIdx", 0x400), ParamEntryFromWord("wtDep", 0x100),
    ParamEntryFromWord("wtRfCol", 0x300),
};
static_assert(std::size(kWaterEntries) == wslot::kCount);
constexpr S_SHADER_PARAM_DESC kWaterDesc{nullptr, 0, wslot::kCount, kWaterEntries};

constexpr S_SHADER_PARAM_ENTRY kCalmEntries[] = {ParamEntryFromWord("cwScl", 0x403)};
constexpr S_SHADER_PARAM_ENTRY kCalm2Entries[] = {ParamEntryFromWord("cwTrs", 0x403),
                                                  ParamEntryFromWord("cwCyc", 0x200)};
constexpr S_SHADER_PARAM_ENTRY kStreamEntries[] = {ParamEntryFromWord("swTrs", 0x403),
                                                   ParamEntryFromWord("swSpd", 0x400)};
// Each derived description chains to the common one and starts at its count, so the extra
// parameters follow the fifteen common slots in the same block.
constexpr S_SHADER_PARAM_DESC kCalmDesc{&kWaterDesc, wslot::kCount, 1, kCalmEntries};
constexpr S_SHADER_PARAM_DESC kCalm2Desc{&kWaterDesc, wslot::kCount, 2, kCalm2Entries};
constexpr S_SHADER_PARAM_DESC kStreamDesc{&kWaterDesc, wslot::kCount, 2, kStreamEntries};

constexpr S_SHADER_PARAM_ENTRY kSharedWaterEntries[] = {ParamEntryFromWord("wtDRange", 0x403)};
constexpr S_SHADER_PARAM_DESC kSharedWaterDesc{nullptr, 0, 1, kSharedWaterEntries};

// ln 10 times 0.0008, 0.0005 and 0.0004: the absorption of clear water per channel.
constexpr float kWaterAbsorption[3] = {0.001842068f, 0.0011512926f, 0.000921034f};
constexpr float kWaterSkyLightShare = 0.8267001f;
// Turns a natural exponent into a base 2 exponent: exp(-a) equals exp2(-1.442695 a).
constexpr float kWaterInverseLn2 = 1.442695f;
// The exponent of the smallest normal float, used as the floor for logarithms of vanishing light.
constexpr float kWaterLowestLog2 = -126.0f;

constexpr uint64_t WaterBit(uint32_t slot) { return uint64_t{1} << slot; }
// CommitChanges tests these output bits along with the input bits, so a value written straight
// into an output slot is replaced by a computed one at the next commit.
constexpr uint64_t kWaterFresnelOutputs = WaterBit(wslot::wtF0) | WaterBit(wslot::wtF1);
constexpr uint64_t kWaterScatterOutputs = WaterBit(wslot::wtCol0) | WaterBit(wslot::wtCol1) |
                                          WaterBit(wslot::wtCol2) | WaterBit(wslot::wtFad) |
                                          WaterBit(wslot::wtFDif) | WaterBit(wslot::wtFAmb);

// num / den, 0 for a divisor at most the tolerance.
float WaterRatio(float num, float den) { return std::fabs(den) > kWaterEpsilon ? num / den : 0; }

// log2 of a ratio of light sums: a divisor at or below the tolerance gives 0, and the
// logarithm of 0 stays at -126, so that no infinity or NaN reaches a constant.
float WaterLog2Ratio(float num, float den) {
  // Unlike WaterRatio, this takes the divisor's sign into account: a negative sum of light also
  // gives 0. For 1 out of 4 the result is -2.
  const float ratio = den > kWaterEpsilon ? num / den : 0.0f;
  return ratio > 0.0f ? std::fmax(std::log2(ratio), kWaterLowestLog2) : kWaterLowestLog2;
}

// Returns a copy, so the caller's values stay put when it writes to the block afterwards.
Vector4 WaterSlotVector(const CShaderParamBlock& block, uint32_t slot) {
  const float* f = block.Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

// A null set reports kind 0, the same answer as a texture without the kind attribute.
int32_t WaterKindOfSet(const CDX9TexContext* set, int32_t index) {
  return set ? CWaterShaderBase::GetTextureKind(set->Record(index)) : 0;
}

}  // namespace

// Gathers what ComputeScattering reads into one record that CommitChanges can compare with the
// last one. A new input to the scattering has to be added here, or a change in it may go
// unnoticed. Without a light set, the light and camera members keep their initial values.
CWaterShaderBase::ScatterInputs CWaterShaderBase::GatherScatterInputs() const {
  const CShaderParamBlock& own = *GetOwnBlock();
  const CShaderStateManager& manager = *GetStateManager();
  ScatterInputs in;
  in.mode = GetCurrentLightingMode();
  in.depth = own.Slot(wslot::wtDep).value.f[0];
  in.diffuse = WaterSlotVector(*manager.Builtin(BuiltinBlock::Material), material_slot::cDiff);
  const S_SCENE_LIGHT_SET* lights = manager.LightSet();
  if (!lights) return in;
  const auto add = [&in](const Vector4& c) {
    in.lightSum =
        Vector4{in.lightSum.x + c.x, in.lightSum.y + c.y, in.lightSum.z + c.z, in.lightSum.w + c.w};
  };
  constexpr uint32_t kDirectional = static_cast<uint32_t>(LightKind::Directional);
  constexpr uint32_t kHemisphere = static_cast<uint32_t>(LightKind::Hemisphere);
  bool sunFound = false;
  if (const Vector4* records = lights->lights[kDirectional]) {
    for (int32_t i = 0; i < lights->counts[kDirectional]; ++i) {
      // Records of one kind are packed one after another, so the stride is that kind's vector
      // count. Vector 0 holds the direction and vector 1 the colour.
      const Vector4* light = records + size_t(i) * kLightRecordVectors[kDirectional];
      add(light[1]);
      // The first directional light that is not exactly horizontal sets the height, even if it
      // points upwards. A light shining straight down, y = -1, gives height 1. Horizontal lights
      // still add their colour.
      if (!sunFound && light[0].y != 0.0f) {
        in.sunHeight = -light[0].y;
        sunFound = true;
      }
    }
  }
  if (const Vector4* records = lights->lights[kHemisphere]) {
    for (int32_t i = 0; i < lights->counts[kHemisphere]; ++i) {
      const Vector4* light = records + size_t(i) * kLightRecordVectors[kHemisphere];
      add(light[1]);  // sky
      add(light[2]);  // ground
    }
  }
  in.ambient = lights->ambient;
  if (const S_CAMERA* camera = lights->camera) {
    const float dx = camera->eye.x - camera->target.x;
    const float dy = camera->eye.y - camera->target.y;
    const float dz = camera->eye.z - camera->target.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Eye and target at the same point would divide by zero; the view then counts as level.
    const float y = length > 0.0f ? dy / length : 0.0f;
    // Looking straight down gives 0.5, and a level or upward view gives 1. An eye 3 above and 4 to
    // the side of its target has y = 0.6 and gives 0.625.
    in.cameraTerm = y > 0.0f ? 1.0f / (y + 1.0f) : 1.0f;
  }
  return in;
}

// Gives the fractional part of (p x h + t) x rate, for a whole h. Whole turns of p x rate are
// dropped before multiplying by h, and the work is done in double, so a long running time costs
// little precision. With t = 10, h = 100, p = 3 and rate 0.25: 0.75 x 100 + 2.5 = 77.5, phase 0.5.
// Truncation keeps the sign, so a negative rate gives phases at or below 0.
float SceneClockPhase(const CShaderStateManager& manager, float rate) {
  const float* clock = manager.Builtin(BuiltinBlock::PerDraw)->Slot(draw_slot::vTimer).value.f;
  const double t = clock[0], h = clock[1], p = clock[2], r = rate;
  const auto frac = [](double x) { return x - std::trunc(x); };
  return static_cast<float>(frac(frac(p * r) * h + t * r));
}

// ---- CWaterShaderBase --------------------------------------------------------------------

CWaterShaderBase::CWaterShaderBase(IMemoryAllocator* allocator) : CShader(allocator) {
  gfx9::D3DXMatrixIdentity(&w2e_);
  gfx9::D3DXMatrixIdentity(&w2t_);
}

// The reflection record is not counted itself; it relies on its holder, so the pointer is cleared
// once the holder is released.
CWaterShaderBase::~CWaterShaderBase() {
  if (waterBlock_) waterBlock_->Release();
  if (reflectionHolder_) reflectionHolder_->Release();
  if (secondary_) secondary_->Release();
  reflection_ = nullptr;
}

const S_SHADER_PARAM_DESC* CWaterShaderBase::OwnParamDescription() { return &kWaterDesc; }
const S_SHADER_PARAM_DESC* CWaterShaderBase::SharedWaterDescription() { return &kSharedWaterDesc; }

bool CWaterShaderBase::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* own = GetOwnBlock();
  if (!own || own->SlotCount() < wslot::kCount) return false;
  // Water shaders that find an existing block of this description share it and leave its values
  // alone. Only a newly created block is zeroed and attached.
  waterBlock_ = FindParamBlock(&kSharedWaterDesc);
  if (waterBlock_) {
    // Balances the Release in the destructor, which does not distinguish a found block from a
    // created one.
    waterBlock_->AddRef();
  } else {
    waterBlock_ = CShaderParamBlock::Create(GetAllocator(), &kSharedWaterDesc, 0);
    if (!waterBlock_) return false;
    waterBlock_->SetVector(0, Vector4{0, 0, 0, 0});
    if (!AttachParamBlock(waterBlock_)) return false;
  }
  reflectionScale_ = 1.0f;
  // The block refers to the member matrices instead of receiving new values later: the setters
  // write the member and then mark rows. The members must therefore stay in place while the block
  // uses them. Three of the four rows are handed over.
  own->SetArray(wslot::wtW2T, &w2t_, 3 * sizeof(Vector4));
  own->SetArray(wslot::wtW2E, &w2e_, 3 * sizeof(Vector4));
  own->SetFloat(wslot::wtAmp, 0.1f);
  own->SetVector(wslot::wtRfIdx, Vector4{kWaterRefractiveIndex, kWaterRefractiveIndex,
                                         kWaterRefractiveIndex, 1.0f});
  own->SetFloat(wslot::wtDep, 1.0f);
  own->SetFloat(wslot::wtRGBS, reflectionScale_);
  const float white[3] = {1, 1, 1};
  own->SetFloat3(wslot::wtRfCol, white);
  return true;
}

// Needs the own block, so OnInitialize must have succeeded first. Without the mark, the block
// would not learn that the matrix behind its array has changed.
void CWaterShaderBase::SetEyeMatrix(const Matrix44& m) {
  w2e_ = m;
  GetOwnBlock()->MarkRowsChanged(wslot::wtW2E, 0, 3);
}

void CWaterShaderBase::SetTextureMatrix(const Matrix44& m) {
  w2t_ = m;
  GetOwnBlock()->MarkRowsChanged(wslot::wtW2T, 0, 3);
}

// Unbinds device stages 0 and 1 before the base gives up its textures.
void CWaterShaderBase::ReleaseTextureArray() {
  GetDevice()->SetTexture(0, nullptr);
  GetDevice()->SetTexture(1, nullptr);
  CShader::ReleaseTextureArray();
}

// Brings the derived constants up to date before the base's commit. The technique is chosen first
// because the lighting mode read below comes from the current key. Derived shaders write their
// animation slots and textures and then call this.
void CWaterShaderBase::CommitChanges() {
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  const uint32_t stage = FirstWaterStage();
  // The reflection takes the first water stage and the secondary set's record 0 the next. A null
  // pointer is passed on too, so a removed texture does not linger in its stage.
  SetSamplerTexture(stage, reflection_);
  SetSamplerTexture(stage + 1, secondary_ ? secondary_->Record(0) : nullptr);
  CShaderParamBlock* own = GetOwnBlock();
  // Taken before the calculations below, so their own writes to the block do not influence the
  // decisions.
  const uint64_t changed = own->ChangeMask();
  const int32_t mode = GetCurrentLightingMode();
  if ((changed & (kWaterFresnelOutputs | WaterBit(wslot::wtRfIdx) | WaterBit(wslot::wtRfCol))) ||
      mode != fresnelMode_)
    ComputeFresnel();
  const ScatterInputs inputs = GatherScatterInputs();
  // The bitwise comparison catches what the change masks do not report, such as a camera movement
  // that alters the camera term. The flag forces the first calculation, when there is no earlier
  // record to compare with.
  if (!scattered_ || (changed & (kWaterScatterOutputs | WaterBit(wslot::wtDep))) ||
      ScatteringInputsChanged() || !SameBits(&inputs, &lastScatter_, sizeof inputs)) {
    lastScatter_ = inputs;
    scattered_ = true;
    ComputeScattering();
  }
  // Written just when the current programs use the slot; the scale itself stays in the member
  // meanwhile.
  if (own->UseMask() & WaterBit(wslot::wtRGBS)) own->SetFloat(wslot::wtRGBS, reflectionScale_);
  CShader::CommitChanges();
}

// Looks at the material diffuse, the ambient light, the directional and hemisphere arrays and
// their counts. The camera has no bit here and is covered by the record comparison in
// CommitChanges.
bool CWaterShaderBase::ScatteringInputsChanged() const {
  const CShaderStateManager& m = *GetStateManager();
  return (m.Builtin(BuiltinBlock::Material)->ChangeMask() & WaterBit(material_slot::cDiff)) ||
         (m.Builtin(BuiltinBlock::LightsAndFog)->ChangeMask() & WaterBit(light_slot::ambLit)) ||
         (m.Builtin(BuiltinBlock::LightArrays)->ChangeMask() &
          (WaterBit(light_array_slot::DirLit) | WaterBit(light_array_slot::HemiLit))) ||
         (m.Builtin(BuiltinBlock::PerDraw)->ChangeMask() &
          (WaterBit(draw_slot::nDirLit) | WaterBit(draw_slot::nHemiLit)));
}

void CWaterShaderBase::ComputeFresnel() {
  CShaderParamBlock* own = GetOwnBlock();
  const Vector4 n = WaterSlotVector(*own, wslot::wtRfIdx);
  const Vector4 c = WaterSlotVector(*own, wslot::wtRfCol);
  const auto r0 = [](float index) {
    // Reflectance at normal incidence, ((n - 1) / (n + 1)) squared. For 1.33299 that is 0.1427
    // squared, about 0.0204.
    const float q = WaterRatio(index - 1.0f, index + 1.0f);
    return q * q;
  };
  const float rx = r0(n.x), ry = r0(n.y), rz = r0(n.z);
  const int32_t mode = GetCurrentLightingMode();
  float w6 = 1.0f, w7 = 0.0f;
  if (mode >= 1) {
    // The reciprocal of the mean index, about 0.75 for water, and its complement 0.25. In mode 0
    // the pair is 1 and 0; either way the two add up to 1.
    w6 = WaterRatio(3.0f, n.x + n.y + n.z);
    w7 = 1.0f - w6;
  }
  own->SetVector(wslot::wtF0, Vector4{c.x * rx, c.y * ry, c.z * rz, w6});
  // The two vectors split the reflection colour per channel into its share at normal incidence and
  // the rest, so their colour parts sum to wtRfCol.
  own->SetVector(wslot::wtF1, Vector4{c.x * (1.0f - rx), c.y * (1.0f - ry), c.z * (1.0f - rz), w7});
  // Remembered because the w components depend on the mode, and a mode change sets no bit in the
  // own block.
  fresnelMode_ = mode;
}

// Works from lastScatter_, so CommitChanges must store the gathered record before calling. Which
// slots are written depends on the lighting mode: wtFDif and wtFAmb are set just for modes above
// 0.
void CWaterShaderBase::ComputeScattering() {
  CShaderParamBlock* own = GetOwnBlock();
  const ScatterInputs& in = lastScatter_;
  const float d = in.depth;
  const Vector4& e = in.diffuse;
  // Chooses the scattering coefficient so that light crossing the depth twice keeps 1 - e.w of its
  // strength. With e.w = 0.75 and depth 1 it is -0.5 ln 0.25, about 0.693. The cap at 0.9999 keeps
  // the logarithm finite for an opaque colour, and a vanishing depth gives 0.
  const float v =
      std::fabs(d) > kWaterEpsilon ? -0.5f * std::log(1.0f - std::fmin(e.w, 0.9999f)) / d : 0.0f;
  const float k[3] = {v + kWaterAbsorption[0], v + kWaterAbsorption[1], v + kWaterAbsorption[2]};
  // The diffuse colour times the part of the extinction that is scattering. For v = 0.693 the red
  // factor is about 0.997. With v = 0 the absorption keeps the divisor above zero and the result
  // is black.
  const float f[3] = {e.x * v / k[0], e.y * v / k[1], e.z * v / k[2]};
  const Vector4& sum = in.lightSum;
  float s = in.sunHeight;
  float transmission = 0.0f;
  if (s > 0.0f) {
    transmission = 1.0f - WaterFresnel(s);
  } else {
    // A sun at or below the horizon transmits nothing, but 1 / s is still stored below; this keeps
    // it at 10000 rather than infinity.
    s = 0.0001f;
  }
  const float sky[3] = {in.ambient.x * kWaterSkyLightShare, in.ambient.y * kWaterSkyLightShare,
                        in.ambient.z * kWaterSkyLightShare};
  const float sun[3] = {sum.x * transmission, sum.y * transmission, sum.z * transmission};
  own->SetVector(wslot::wtCol0, Vector4{sun[0] * f[0], sun[1] * f[1], sun[2] * f[2], 0.0f});
  if (in.mode <= 0) {
    // In this mode the depth is already multiplied in, so x is the base 2 logarithm of what
    // survives one vertical crossing. The other branch stores the rate per unit of depth.
    const float r = -kWaterInverseLn2 * d;
    const float x[3] = {r * k[0], r * k[1], r * k[2]};
    // The slanted way of the sunlight down plus the vertical way back, in units of the depth. With
    // s = 0.5 the path is 3, and a channel with x = -1 keeps 2 to the power -3, or 1/8.
    const float path = 1.0f / s + 1.0f;
    const float w[3] = {std::exp2(x[0] * path), std::exp2(x[1] * path), std::exp2(x[2] * path)};
    const float t = in.cameraTerm;
    const Vector4 col1{sky[0] * t * f[0], sky[1] * t * f[1], sky[2] * t * f[2], 1.0f};
    own->SetVector(wslot::wtCol1, col1);
    const float total = in.ambient.x + sum.x;
    // The negated share of the light that remains, judged by the red channel alone. With no light
    // at all the share is taken as 1.
    const float g = total > 0.0f ? -(sky[0] * w[0] + sun[0]) / total : -1.0f;
    own->SetVector(wslot::wtCol2, Vector4{col1.x * w[0], col1.y * w[1], col1.z * w[2], g});
    own->SetVector(wslot::wtFad, Vector4{x[0], x[1], x[2], 1.0f / s});
  } else {
    const float total[3] = {in.ambient.x + sum.x, in.ambient.y + sum.y, in.ambient.z + sum.z};
    own->SetVector(wslot::wtCol1, Vector4{sky[0] * f[0], sky[1] * f[1], sky[2] * f[2], 0.0f});
    own->SetVector(wslot::wtCol2, Vector4{total[0] * f[0], total[1] * f[1], total[2] * f[2], 0.0f});
    // Shares are stored as base 2 logarithms, the same base as the wtFad rates, so they can be
    // added to a fade exponent instead of multiplied. A quarter of the light is stored as -2.
    const float direct[3] = {WaterLog2Ratio(sun[0], total[0]), WaterLog2Ratio(sun[1], total[1]),
                             WaterLog2Ratio(sun[2], total[2])};
    const float ambient[3] = {WaterLog2Ratio(sky[0], total[0]), WaterLog2Ratio(sky[1], total[1]),
                              WaterLog2Ratio(sky[2], total[2])};
    own->SetFloat3(wslot::wtFDif, direct);
    own->SetFloat3(wslot::wtFAmb, ambient);
    own->SetVector(wslot::wtFad, Vector4{-kWaterInverseLn2 * k[0], -kWaterInverseLn2 * k[1],
                                         -kWaterInverseLn2 * k[2], 1.0f / s});
  }
}

// The resource is cast straight from void, which adjusts no pointer, so the caller must pass it
// already converted to CResource. Other kinds go on to OnBind. This path leaves the half-texel
// offsets alone, unlike the SetReflectionTexture overloads.
void CWaterShaderBase::SetTexture(uint32_t kind, const void* context, const void* resource) {
  if (kind != kReflectionTextureKind) {
    OnBind(kind, context, resource);
    return;
  }
  StoreReflection(static_cast<const S_DX9_GD_TEX_RECORD*>(context),
                  static_cast<CResource*>(const_cast<void*>(resource)), true);
}

void CWaterShaderBase::SetReflectionTexture(CDX9Texture* texture) {
  const S_DX9_GD_TEX_RECORD* context = texture ? &texture->Record() : nullptr;
  StoreReflection(context, texture, true);
  SetHalfTexels(context);
}

// The set is held as the owner because the record belongs to it. A null set clears the reflection.
void CWaterShaderBase::SetReflectionTexture(CDX9TexContext* textures, int32_t index) {
  const S_DX9_GD_TEX_RECORD* context = textures ? textures->Record(index) : nullptr;
  StoreReflection(context, textures, true);
  SetHalfTexels(context);
}

// Half a texel in texture coordinates: a width of 256 gives 0.001953125. A zero size gives 0
// instead of a division by zero, and a null record keeps the previous offsets.
void CWaterShaderBase::SetHalfTexels(const S_DX9_GD_TEX_RECORD* context) {
  if (!context) return;
  halfTexelU_ = context->width ? 0.5f / context->width : 0.0f;
  halfTexelV_ = context->height ? 0.5f / context->height : 0.0f;
}

// Takes the scale from the list entry, not from the texture's attribute, which is why
// StoreReflection is told to skip its own scale and key update. A null list drops the texture but
// keeps the scale and the requested key.
void CWaterShaderBase::SetReflectionTextureFromList(const S_REFLECTION_LIST* list, uint32_t index) {
  if (!list) {
    StoreReflection(nullptr, nullptr, false);
    return;
  }
  const S_REFLECTION_ENTRY entry =
      list->entries && index < list->count ? list->entries[index] : S_REFLECTION_ENTRY{};
  const S_DX9_GD_TEX_RECORD* context =
      list->textures ? list->textures->Record(static_cast<int32_t>(index)) : nullptr;
  StoreReflection(context, list->textures, false);
  // A scale that is not positive means unscaled. The key flag below follows the same test, so an
  // entry with scale 1 still asks for the scaled technique.
  reflectionScale_ = entry.scale > 0.0f ? entry.scale : 1.0f;
  // Starting from the requested key preserves the lighting mode and texture kind that were asked
  // for earlier.
  S_WATER_KEY key = GetRequestedKey();
  key.reflectionScaled = entry.scale > 0.0f ? 1u : 0u;
  key.keyA = entry.keyA;
  RequestKey(key);
}

void CWaterShaderBase::SetSecondaryTexture(CDX9TexContext* textures) {
  // The new reference is taken before the old one is dropped, so passing the set already held
  // cannot destroy it.
  if (textures) textures->AddRef();
  if (secondary_) secondary_->Release();
  secondary_ = textures;
}

// The holder must own the record, since the record pointer is kept without a reference of its own.
// With a null record, or a scale supplied by the caller, the scale and key are left unchanged.
void CWaterShaderBase::StoreReflection(const S_DX9_GD_TEX_RECORD* context, CResource* holder,
                                       bool fromTexture) {
  if (holder) holder->AddRef();
  if (reflectionHolder_) reflectionHolder_->Release();
  reflectionHolder_ = holder;
  reflection_ = context;
  if (!context || !fromTexture) return;
  reflectionScale_ = GetTextureScale(context);
  S_WATER_KEY key = GetRequestedKey();
  // An exact comparison works here because a texture without the attribute reports exactly 1.
  key.reflectionScaled = reflectionScale_ != 1.0f ? 1u : 0u;
  RequestKey(key);
}

namespace {

// Key words of the water key, in the record's order.
constexpr uint32_t kWaterKeyA = 0, kWaterLightingMode = 1, kWaterTextureKind = 2,
                   kWaterReflectionScaled = 3;

}  // namespace

// The key of the technique in use, which can differ from the requested one until a technique is
// chosen.
S_WATER_KEY CWaterShaderBase::GetCurrentKey() const {
  return S_WATER_KEY{CurrentKeyWord(kWaterKeyA), CurrentKeyWord(kWaterLightingMode),
                     CurrentKeyWord(kWaterTextureKind),
                     static_cast<uint32_t>(CurrentKeyWord(kWaterReflectionScaled))};
}

S_WATER_KEY CWaterShaderBase::GetRequestedKey() const {
  return S_WATER_KEY{RequestedKeyWord(kWaterKeyA), RequestedKeyWord(kWaterLightingMode),
                     RequestedKeyWord(kWaterTextureKind),
                     static_cast<uint32_t>(RequestedKeyWord(kWaterReflectionScaled))};
}

// Writes the four words together; to change one of them, start from GetRequestedKey or the others
// are overwritten.
void CWaterShaderBase::RequestKey(const S_WATER_KEY& key) {
  RequestKeyWord(kWaterKeyA, key.keyA);
  RequestKeyWord(kWaterLightingMode, key.lightingMode);
  RequestKeyWord(kWaterTextureKind, key.textureKind);
  RequestKeyWord(kWaterReflectionScaled, static_cast<int32_t>(key.reflectionScaled));
}

bool CWaterShaderBase::IsTechniqueUsable(const uint8_t* candidate, uint8_t* requested) {
  if (!CShader::IsTechniqueUsable(candidate, requested)) return false;
  // A technique record smaller than the water key does not hold these words, so the base's verdict
  // stands and nothing is read beyond it.
  if (!candidate || !requested || GetLibrary()->TechniqueSize() < sizeof(S_WATER_KEY)) return true;
  const auto same = [&](uint32_t word) {
    return KeyWord(candidate, word) == KeyWord(requested, word);
  };
  // The first three words must be equal, while the scaled flag is compared as a boolean: 1 and 2
  // match each other, but not 0.
  return same(kWaterKeyA) && same(kWaterLightingMode) && same(kWaterTextureKind) &&
         (KeyWord(candidate, kWaterReflectionScaled) != 0) ==
             (KeyWord(requested, kWaterReflectionScaled) != 0);
}

namespace {

// The {valid bit, value} word pair of a texture attribute, or null.
const uint32_t* WaterTextureAttribute(const S_DX9_GD_TEX_RECORD* context, uint16_t id) {
  const void* data = nullptr;
  uint32_t bytes = 0;
  // Eight bytes are needed for the two words. Callers treat a missing, short or unflagged
  // attribute alike and use their default.
  if (!context || !FindTextureParameter(context, id, data, bytes) || bytes < 8) return nullptr;
  const auto* words = static_cast<const uint32_t*>(data);
  return (words[0] & 1u) ? words : nullptr;
}

}  // namespace

float CWaterShaderBase::GetTextureScale(const S_DX9_GD_TEX_RECORD* context) {
  const uint32_t* words = WaterTextureAttribute(context, kTextureScaleAttribute);
  if (!words) return 1.0f;
  float scale;
  // The word holds the bits of a float, so they are copied rather than converted as an integer.
  std::memcpy(&scale, &words[1], sizeof scale);
  return scale;
}

int32_t CWaterShaderBase::GetTextureKind(const S_DX9_GD_TEX_RECORD* context) {
  const uint32_t* words = WaterTextureAttribute(context, kTextureKindAttribute);
  return words ? static_cast<int32_t>(words[1]) : 0;
}

// Stores the clock as it compares, so a second call for the same clock returns false. Callers call
// it once per commit, and before any short-circuit test, to keep the stored clock current.
bool CWaterShaderBase::ClockMoved() {
  const float* clock =
      GetStateManager()->Builtin(BuiltinBlock::PerDraw)->Slot(draw_slot::vTimer).value.f;
  if (SameBits(clock, clock_, sizeof clock_)) return false;
  std::memcpy(clock_, clock, sizeof clock_);
  return true;
}

// ---- CCalmWaterShader ----------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CCalmWaterShader::OwnParamDescription() { return &kCalmDesc; }

CCalmWaterShader::~CCalmWaterShader() {
  if (textures_) textures_->Release();
}

bool CCalmWaterShader::OnInitialize() {
  if (!CWaterShaderBase::OnInitialize()) return false;
  GetOwnBlock()->SetVector(wslot::kAnimation, Vector4{0, 0, 0, 0});
  return true;
}

void CCalmWaterShader::SetTextureList(CDX9TexContext* textures) {
  if (textures) textures->AddRef();
  if (textures_) textures_->Release();
  textures_ = textures;
}

void CCalmWaterShader::CommitChanges() {
  const S_DX9_GD_TEX_RECORD* frame = nullptr;
  if (textures_) {
    const float count = static_cast<float>(textures_->Count());
    // The phase picks the frame: 8 textures at phase 0.4 give 3.2, so frame 3.
    const double index = std::trunc(count * SceneClockPhase(*GetStateManager(), cycleSpeed_));
    // Rejects an empty set, negative frames from a negative speed, and a product rounded up to the
    // count. The stage then gets a null texture.
    if (index >= 0 && index < count) frame = textures_->Record(static_cast<int32_t>(index));
  }
  // The frame follows the reflection and secondary textures, which the base puts in the two stages
  // before it.
  SetSamplerTexture(FirstWaterStage() + 2, frame);
  CWaterShaderBase::CommitChanges();
}

// An empty set passes, as there is no texture to disagree with the technique's kind.
bool CCalmWaterShader::CanUseAllTextures(const CDX9TexContext* textures) const {
  if (!textures) return false;
  const int32_t kind = GetCurrentTextureKind();
  if (kind == kAnyTextureKind) return true;
  for (uint32_t i = 0; i < textures->Count(); ++i)
    if (WaterKindOfSet(textures, static_cast<int32_t>(i)) != kind) return false;
  return true;
}

// Checks just the two records that will be used, where CanUseAllTextures goes through the whole
// set.
bool CCalmWaterShader::CanUseListTextures(const CDX9TexContext* textures, int32_t i,
                                          int32_t j) const {
  if (!textures) return false;
  const int32_t kind = GetCurrentTextureKind();
  return kind == kAnyTextureKind ||
         (WaterKindOfSet(textures, i) == kind && WaterKindOfSet(textures, j) == kind);
}

// ---- Two-texture shaders -------------------------------------------------------------------

CTwoTextureWaterShader::~CTwoTextureWaterShader() {
  if (firstHolder_) firstHolder_->Release();
  if (secondHolder_) secondHolder_->Release();
}

void CTwoTextureWaterShader::SetTextures(CDX9TexContext* first, CDX9TexContext* second,
                                         int32_t firstIndex, int32_t secondIndex) {
  const S_DX9_GD_TEX_RECORD* newFirst = first ? first->Record(firstIndex) : nullptr;
  const S_DX9_GD_TEX_RECORD* newSecond = second ? second->Record(secondIndex) : nullptr;
  // Must come before the members and holders change: the override finds stages by comparing with
  // the old records, which are still held at this point.
  OnTexturesReplaced(newFirst, newSecond);
  // Both new sets are referenced before the old ones are released, so the same set may be passed
  // again or trade places.
  if (first) first->AddRef();
  if (second) second->AddRef();
  if (firstHolder_) firstHolder_->Release();
  if (secondHolder_) secondHolder_->Release();
  firstHolder_ = first;
  secondHolder_ = second;
  first_ = newFirst;
  second_ = newSecond;
  SetFlags(shader_flag::kRefreshSamplers);
}

bool CTwoTextureWaterShader::CanUseListTextures(const CDX9TexContext* textures, int32_t i,
                                                int32_t j) const {
  if (!textures) return false;
  const int32_t kind = GetCurrentTextureKind();
  return kind == kAnyTextureKind ||
         (WaterKindOfSet(textures, i) == kind && WaterKindOfSet(textures, j) == kind);
}

void CTwoTextureWaterShader::BindTextures() {
  // The pair goes after the stages the base count covers, so that it does not displace the
  // reflection or secondary texture.
  const uint32_t stage = FirstWaterStage() + GetBaseTextureCount();
  SetSamplerTexture(stage, first_);
  SetSamplerTexture(stage + 1, second_);
}

// ---- CCalmWaterShader2 ---------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CCalmWaterShader2::OwnParamDescription() { return &kCalm2Desc; }

bool CCalmWaterShader2::OnInitialize() {
  if (!CWaterShaderBase::OnInitialize()) return false;
  CShaderParamBlock* own = GetOwnBlock();
  // Matches the cycle defaults below: 1 / 100 is the scale, and a zero period means a standing
  // phase.
  own->SetVector(wslot::kAnimation, Vector4{0.01f, 0, 0, 0});
  const float cycle[2] = {100.0f, 0.0f};
  own->SetFloat2(wslot::kAnimationInput, cycle);
  return true;
}

void CCalmWaterShader2::CommitChanges() {
  CShaderParamBlock* own = GetOwnBlock();
  const bool moved = ClockMoved();
  if (moved || (own->ChangeMask() & WaterBit(wslot::kAnimationInput))) {
    const float* cycle = own->Slot(wslot::kAnimationInput).value.f;
    // The second value is a period, so its reciprocal is the clock rate; a zero period stops the
    // animation instead of dividing by zero.
    const float rate = WaterRatio(1.0f, cycle[1]);
    // A vanishing first value falls back to 0.001, not to the 0 that WaterRatio would give, which
    // keeps the scale nonzero.
    const float scale = std::fabs(cycle[0]) > kWaterEpsilon ? 1.0f / cycle[0] : 0.001f;
    const float phase = SceneClockPhase(*GetStateManager(), rate);
    // The two layers move in opposite directions through the negated phase. A cycle of (100, 4) at
    // phase 0.5 gives (0.01, 0.5, -0.5, 0).
    own->SetVector(wslot::kAnimation, Vector4{scale, phase, -phase, 0.0f});
  }
  if (RebindingStages()) BindTextures();
  CWaterShaderBase::CommitChanges();
}

// Requires the exact kind of the technique from record 0 of both sets; there is no exception for
// kAnyTextureKind as in the stream shader.
bool CCalmWaterShader2::CanUseTextures(const CDX9TexContext* a, const CDX9TexContext* b) const {
  if (!a || !b) return false;
  const int32_t kind = GetCurrentTextureKind();
  return WaterKindOfSet(a, 0) == kind && WaterKindOfSet(b, 0) == kind;
}

// ---- CStreamWaterShader --------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CStreamWaterShader::OwnParamDescription() { return &kStreamDesc; }

// Runs before the base destructor releases the holders, so changed sampler entries that still name
// one of the two records are emptied while those records are held.
CStreamWaterShader::~CStreamWaterShader() {
  for (uint32_t stage = 0; stage < kShaderSamplers; ++stage) {
    bool unchanged = true;
    const S_DX9_GD_TEX_RECORD* texture = GetSamplerTexture(stage, &unchanged);
    if (!unchanged && texture && (texture == first_ || texture == second_))
      SetSamplerTexture(stage, nullptr);
  }
}

bool CStreamWaterShader::OnInitialize() {
  if (!CWaterShaderBase::OnInitialize()) return false;
  CShaderParamBlock* own = GetOwnBlock();
  own->SetVector(wslot::kAnimation, Vector4{0, 0, 0, 0});
  own->SetVector(wslot::kAnimationInput, Vector4{0, 0, 0, 0});
  return true;
}

// Swaps the new records into the stages that name the old ones, whatever stage they were put in.
// Empty stages are skipped, since a null first or second record would otherwise match them.
void CStreamWaterShader::OnTexturesReplaced(const S_DX9_GD_TEX_RECORD* first,
                                            const S_DX9_GD_TEX_RECORD* second) {
  for (uint32_t stage = 0; stage < kShaderSamplers; ++stage) {
    bool unchanged = true;
    const S_DX9_GD_TEX_RECORD* texture = GetSamplerTexture(stage, &unchanged);
    if (unchanged || !texture) continue;
    if (texture == first_)
      SetSamplerTexture(stage, first);
    else if (texture == second_)
      SetSamplerTexture(stage, second);
  }
}

void CStreamWaterShader::CommitChanges() {
  CShaderParamBlock* own = GetOwnBlock();
  const bool moved = ClockMoved();
  if (moved || (own->ChangeMask() & WaterBit(wslot::kAnimationInput))) {
    const Vector4 speed = WaterSlotVector(*own, wslot::kAnimationInput);
    const CShaderStateManager& manager = *GetStateManager();
    // The first two speed components pass through unchanged; the other two are rates turned into
    // phases. With a clock of t = 10 and h = 0, rates 0.25 and 0.5 give phases 0.5 and 0.
    own->SetVector(wslot::kAnimation, Vector4{speed.x, speed.y, SceneClockPhase(manager, speed.z),
                                              SceneClockPhase(manager, speed.w)});
  }
  // The pair is set before the base's commit so that it goes out with the water textures.
  if (RebindingStages()) BindTextures();
  CWaterShaderBase::CommitChanges();
}

bool CStreamWaterShader::CanUseTextures(const CDX9TexContext* a, const CDX9TexContext* b) const {
  if (!a || !b) return false;
  const int32_t kind = GetCurrentTextureKind();
  return kind == kAnyTextureKind || (WaterKindOfSet(a, 0) == kind && WaterKindOfSet(b, 0) == kind);
}

// ---- Create functions ------------------------------------------------------------------------

CShader* CreateCalmWaterShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CCalmWaterShader>(stream, args, blobAllocator);
}

CShader* CreateCalmWaterShader2(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CCalmWaterShader2>(stream, args, blobAllocator);
}

CShader* CreateStreamWaterShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                 IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CStreamWaterShader>(stream, args, blobAllocator);
}

}  // namespace obgl
