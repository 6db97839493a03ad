/*
 * Draws fur as one base pass followed by shells whose colours, length and pore scale are computed
 * on the CPU. BeginPass records the caller's pass index, and CommitChanges turns it into a
 * root-to-end fraction and overwrites the shared material colours, which EndPasses puts back. Pass
 * 0 has to be committed before the shells, because that commit saves the colours and latches the
 * layer count. The pore matrix is a by-product of two parameter slots and is rebuilt during a
 * commit only when one of them has changed.
 */
#include "engine/shaders/model/fur_layer_shader.h"

#include <cmath>

#include "engine/shaders/model/texture_array.h"

namespace obgl {

namespace {

// The position of an entry is its slot number in fur_layer_slot, so the two lists must stay in the
// same order, and the count of 12 in the description below must follow the table.
constexpr S_SHADER_PARAM_ENTRY kFurLayerEntries[] = {
    ParamEntryFromWord("furEm", 0x102),      ParamEntryFromWord("furRt", 0x400),
    ParamEntryFromWord("furEnd", 0x400),     ParamEntryFromWord("PoreSc", 0x100),
    ParamEntryFromWord("PoreIndSR", 0x300),  ParamEntryFromWord("PoreIndT", 0x200),
    ParamEntryFromWord("mIndPore", 0x20302), ParamEntryFromWord("lLen", 0x100),
    ParamEntryFromWord("nLayer", 0x500),     ParamEntryFromWord("bEqInt", 0x500),
    ParamEntryFromWord("RoC", 0x200),        ParamEntryFromWord("vFur", 0x201),
};
constexpr S_SHADER_PARAM_DESC kFurLayerDescription{nullptr, 0, 12, kFurLayerEntries};

constexpr float kPoreDegreesToRadians = 0.017453292f;
// This is single-precision 0.6 widened to double, so the pow in GetLayerFraction works with
// exactly that exponent.
constexpr double kShellSpacing = 0.6000000238418579;

// Returns a copy, so a colour saved at pass 0 is unaffected when the shells overwrite the same
// material slot.
Vector4 FurMaterialColour(const CShaderStateManager& manager, uint32_t slot) {
  const float* f = manager.Builtin(BuiltinBlock::Material)->Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

}  // namespace

const S_SHADER_PARAM_DESC* FurLayerParamDescription() { return &kFurLayerDescription; }

CFurLayerShader::CFurLayerShader(IMemoryAllocator* allocator) : CShader(allocator) {
  SetFlags(shader_flag::kMultiPass);
}

float CFurLayerShader::WiiFurCurve(float x, float k) { return FurCurve(x, k); }

// The scale multiplies a whole row, so a coordinate is rotated first and scaled second, and the
// translation is not scaled. With sx 2, sy 1 and a quarter turn the rows become (0, -2, tx) and
// (1, 0, ty).
void CFurLayerShader::MakePoreMatrix(float (&out)[2][3], float sx, float sy, float angle, float tx,
                                     float ty) {
  const float c = std::cos(angle), s = std::sin(angle);
  out[0][0] = c * sx;
  out[0][1] = -s * sx;
  out[0][2] = tx;
  out[1][0] = s * sy;
  out[1][1] = c * sy;
  out[1][2] = ty;
}

void CFurLayerShader::ResetPoreMatrix() { MakePoreMatrix(poreMatrix_, 1, 1, 0, 0, 0); }

int32_t CFurLayerShader::GetEqualIntervals() const {
  return GetOwnBlock()->Slot(fur_layer_slot::bEqInt).value.i[0];
}
int32_t CFurLayerShader::GetLayerCount() const {
  return GetOwnBlock()->Slot(fur_layer_slot::nLayer).value.i[0];
}
// RoC packs two curve strengths: the first shapes the shells' alpha, the second the fading of
// their specular colour.
float CFurLayerShader::GetColourCurve() const {
  return GetOwnBlock()->Slot(fur_layer_slot::RoC).value.f[0];
}
float CFurLayerShader::GetSpecularCurve() const {
  return GetOwnBlock()->Slot(fur_layer_slot::RoC).value.f[1];
}

bool CFurLayerShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock& own = *GetOwnBlock();
  own.SetFloat(fur_layer_slot::furEm, 20.0f / 255);
  own.SetVector(fur_layer_slot::furRt, Vector4{0, 0, 0, 48.0f / 255});
  own.SetVector(fur_layer_slot::furEnd, Vector4{1, 1, 1, 1});
  own.SetFloat(fur_layer_slot::PoreSc, 1.0f);
  const float scaleRotation[3] = {1, 1, 0};
  own.SetFloat3(fur_layer_slot::PoreIndSR, scaleRotation);
  const float translation[2] = {0, 0};
  own.SetFloat2(fur_layer_slot::PoreIndT, translation);
  own.SetFloat(fur_layer_slot::lLen, 1.0f);
  own.SetInt(fur_layer_slot::nLayer, 12);
  own.SetInt(fur_layer_slot::bEqInt, 0);
  const float roc[2] = {0.44f, 0.0f};
  own.SetFloat2(fur_layer_slot::RoC, roc);
  ResetPoreMatrix();
  // UpdatePoreMatrix later rewrites poreMatrix_ in place and only marks the rows as changed, so
  // this member must remain the storage behind the slot.
  own.SetArray(fur_layer_slot::mIndPore, poreMatrix_, sizeof poreMatrix_);
  return true;
}

uint32_t CFurLayerShader::GetPassCount() {
  // The count is read straight from the slot by GetLayerCount, so its pending change is dropped
  // here. The caller's loop ends when BeginPass fails, not at the number returned.
  GetOwnBlock()->ClearChange(fur_layer_slot::nLayer);
  return 0xFFFF;
}

bool CFurLayerShader::BeginPass(int32_t index) {
  // The extra one is the base pass: with nLayer 12 the indices 0 to 12 are accepted, and with
  // nLayer 0 only the base is drawn.
  if (index < 0 || index >= GetLayerCount() + 1) return false;
  // The base's pass index is the program pass; the layer is the caller's index.
  if (!CShader::BeginPass(index == 0 ? 0 : 1)) return false;
  layer_ = index;
  return true;
}

void CFurLayerShader::EndPasses() {
  // Without shells nothing has overwritten the material colours. The flag is cleared in either
  // case, so a draw that never commits pass 0 cannot write back colours from an earlier one.
  if (GetLayerCount() >= 1 && coloursSaved_) {
    CShaderParamBlock& material = *GetStateManager()->Builtin(BuiltinBlock::Material);
    material.SetVector(material_slot::cDiff, savedDiffuse_);
    material.SetVector(material_slot::cAmb, savedAmbient_);
    material.SetVector(material_slot::cSpec, savedSpecular_);
  }
  coloursSaved_ = false;
  layer_ = -1;
}

float CFurLayerShader::GetLayerFraction() const {
  // The count latched at pass 0 wins, so changing nLayer in the middle of a draw does not shift
  // the remaining shells.
  const int32_t layers = savedLayerCount_ > 0 ? savedLayerCount_ : GetLayerCount();
  if (layers <= 0) return 1.0f;
  const float c = static_cast<float>(layer_) / static_cast<float>(layers);
  if (GetEqualIntervals() != 0) return c;
  // An exponent below 1 crowds the shells towards the tip. Of 12 layers, layer 1 lands at about
  // 0.23 instead of 0.08, layer 6 at about 0.66 instead of 0.5, and layer 12 stays at 1.
  return static_cast<float>(std::pow(static_cast<double>(c), kShellSpacing));
}

void CFurLayerShader::UpdatePoreMatrix() {
  CShaderParamBlock& own = *GetOwnBlock();
  // IsTechniqueUsable lets a technique with pores serve a request without them. In that case the
  // transform is zeroed, which zeroes the whole matrix and overwrites what the caller had put in
  // these two slots.
  if (RequestedKeyWord(fur_layer_key::kPore) == 0) {
    const float zero[3] = {0, 0, 0};
    own.SetFloat3(fur_layer_slot::PoreIndSR, zero);
    own.SetFloat2(fur_layer_slot::PoreIndT, zero);
  }
  const uint64_t inputs =
      uint64_t{1} << fur_layer_slot::PoreIndSR | uint64_t{1} << fur_layer_slot::PoreIndT;
  if (!(own.ChangeMask() & inputs)) return;
  const float* sr = own.Slot(fur_layer_slot::PoreIndSR).value.f;
  const float* t = own.Slot(fur_layer_slot::PoreIndT).value.f;
  MakePoreMatrix(poreMatrix_, sr[0], sr[1], sr[2] * kPoreDegreesToRadians, t[0], t[1]);
  own.MarkRowsChanged(fur_layer_slot::mIndPore, 0, 2);
}

void CFurLayerShader::CommitChanges() {
  CShaderParamBlock& own = *GetOwnBlock();
  CShaderStateManager& manager = *GetStateManager();
  CShaderParamBlock& material = *manager.Builtin(BuiltinBlock::Material);
  if (layer_ == 0) {
    savedLayerCount_ = GetLayerCount();
    savedDiffuse_ = FurMaterialColour(manager, material_slot::cDiff);
    savedAmbient_ = FurMaterialColour(manager, material_slot::cAmb);
    savedSpecular_ = FurMaterialColour(manager, material_slot::cSpec);
    coloursSaved_ = true;
  } else if (layer_ > 0) {
    const float c = GetLayerFraction();
    const float* root = own.Slot(fur_layer_slot::furRt).value.f;
    const float* end = own.Slot(fur_layer_slot::furEnd).value.f;
    // Only alpha follows the curve; red, green and blue run linearly in c. With the defaults,
    // layer 6 of 12 has c near 0.66 and h near 0.30, so its alpha is about 0.70 * 0.188 + 0.30 =
    // 0.43.
    const float h = WiiFurCurve(c, GetColourCurve());
    const Vector4 colour{end[0] * c + root[0] * (1 - c), end[1] * c + root[1] * (1 - c),
                         end[2] * c + root[2] * (1 - c), (1 - h) * root[3] + h * end[3]};
    material.SetVector(material_slot::cDiff, colour);
    material.SetVector(material_slot::cAmb, colour);
    // With the default second curve of 0 the exponent is exp(0) = 1, so o is simply 1 - c and
    // reaches 0 at the last shell. The specular w is passed through unscaled.
    const float o = 1 - WiiFurCurve(c, GetSpecularCurve());
    const Vector4 specular = FurMaterialColour(manager, material_slot::cSpec);
    material.SetVector(material_slot::cSpec,
                       Vector4{specular.x * o, specular.y * o, specular.z * o, specular.w});
    const float fur[2] = {own.Slot(fur_layer_slot::lLen).value.f[0] * c,
                          own.Slot(fur_layer_slot::PoreSc).value.f[0]};
    own.SetFloat2(fur_layer_slot::vFur, fur);
  }
  if (CurrentKeyWord(fur_layer_key::kPore) != 0) UpdatePoreMatrix();
  CShader::CommitChanges();
}

bool CFurLayerShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  if (!CShader::IsTechniqueUsable(candidate, request)) return false;
  // The test is one-sided: a candidate with pores is accepted for a request without them, and
  // UpdatePoreMatrix then neutralises the transform.
  if (KeyWord(candidate, fur_layer_key::kPore) == 0 && KeyWord(request, fur_layer_key::kPore) != 0)
    return false;
  return GetLibrary() && GetLibrary()->TechniqueCount() <= 1;
}

CShader* CreateFurLayerShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                              IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CFurLayerShader>(stream, args, blobAllocator);
}

}  // namespace obgl
