// The render-state manager's lights, fog, scattering and shadow constants.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shaders/shader_state_tables.h"

namespace obgl {
namespace {

// Stands in for a reciprocal whose span is zero or negative, so the fog code does not divide by
// zero.
constexpr float kLargestFogFloat = FLT_MAX;  // 3.4028235e38
// Indexed by light kind, so the order has to follow the kinds: directional, point, spot,
// hemisphere.
constexpr uint32_t kLightCountSlots[kLightKindCount] = {draw_slot::nDirLit, draw_slot::nPtLit,
                                                        draw_slot::nSpotLit, draw_slot::nHemiLit};
// Lights a light array of block 5 holds.
constexpr uint32_t kLightArrayLights[kLightKindCount] = {8, 8, 8, 8};

// What each packed light parameter takes from the records of each kind (-1: none), and
// what fills it up to the variation's count.
enum class LightFill { Zero, Up, Eye, Attenuation };
// One row of the packing table: which vector of a light's record feeds the parameter, and what
// goes in when the record is missing.
struct PackedLightParam {
  uint32_t slot;
  // An index into the light's record, counted in vectors; a kind with -1 adds no rows to the
  // parameter.
  int8_t vector[kLightKindCount];  // directional, point, spot, hemisphere
  LightFill fill;
  // Counted in vectors. It may not exceed the 32 rows of the buffer in PackLights.
  uint32_t capacity;
};
// Each capacity is 8 lights for each kind that contributes: litDir draws on three kinds and holds
// 24, litCos on spots alone and holds 8. The vector indices follow the record layouts, so a spot
// light, whose position is vector 0, has its direction in 1 and its colour in 2. A change to a
// record layout has to be repeated here.
constexpr PackedLightParam kPackedLights[] = {
    {light_slot::litDir, {0, -1, 1, 0}, LightFill::Up, 24},
    {light_slot::litPos, {-1, 0, 0, -1}, LightFill::Eye, 16},
    {light_slot::litCol, {1, 1, 2, 1}, LightFill::Zero, 32},
    {light_slot::litAmb, {-1, 2, 3, 2}, LightFill::Zero, 24},
    {light_slot::litAtt, {-1, 3, 4, -1}, LightFill::Attenuation, 16},
    {light_slot::litCos, {-1, -1, 5, -1}, LightFill::Zero, 8},
};

Vector4 ScaleVector4(const Vector4& v, float s) {
  return Vector4{v.x * s, v.y * s, v.z * s, v.w * s};
}

}  // namespace

// Gives 0 for a missing light set, a count that is not positive or a null array, so callers may
// index the set's records below this count without further checks.
uint32_t CShaderStateManager::SetCount(LightKind kind) const {
  const uint32_t k = static_cast<uint32_t>(kind);
  return lights_ && lights_->counts[k] > 0 && lights_->lights[k]
             ? static_cast<uint32_t>(lights_->counts[k])
             : 0;
}

uint32_t CShaderStateManager::AvailableLights(LightKind kind) const {
  return SetCount(kind) + extraCounts_[static_cast<uint32_t>(kind)];
}

// The scene set and the extra lights share one index range, the set first. With 3 lights in the
// set and 2 extra ones, index 4 is the second extra light and index 5 gives null.
const Vector4* CShaderStateManager::LightRecord(LightKind kind, uint32_t index) const {
  const uint32_t k = static_cast<uint32_t>(kind);
  const uint32_t set = SetCount(kind);
  if (index < set) return lights_->lights[k] + size_t{index} * kLightRecordVectors[k];
  index -= set;
  if (index < extraCounts_[k] && extraLights_[k]) {
    return extraLights_[k] + size_t{index} * kLightRecordVectors[k];
  }
  return nullptr;
}

// Writes the light count the shader loops over. Loop modes 1 to 3 stand for the kind with that
// number minus one, and take one light off its count: 3 set lights and 2 extra ones give 5, or 4
// when the kind is looped.
void CShaderStateManager::RefreshLightCount(LightKind kind, bool onlyWhenPositive) {
  const uint32_t k = static_cast<uint32_t>(kind);
  int32_t total = static_cast<int32_t>(AvailableLights(kind));
  // The loop-mode kind's first light is handled outside the counted loop.
  const bool looped = kind != LightKind::Hemisphere && lightLoopMode_ == k + 1;
  if (looped && (!onlyWhenPositive || total > 0)) total = std::max(0, total - 1);
  Builtin(BuiltinBlock::PerDraw)->SetInt(kLightCountSlots[k], total);
}

void CShaderStateManager::SetLightLoopMode(uint32_t mode) {
  // Mode 4 would name the hemisphere kind, which RefreshLightCount never treats as looped, so it
  // counts as no loop mode.
  if (mode == 4) mode = 0;
  if (mode == lightLoopMode_) return;
  if (lightLoopMode_ >= 1 && lightLoopMode_ <= 3) {
    // The kind being left had one light taken off its count, so the count is written back before
    // the mode changes.
    const uint32_t k = lightLoopMode_ - 1;
    Builtin(BuiltinBlock::PerDraw)
        ->SetInt(kLightCountSlots[k], static_cast<int32_t>(SetCount(static_cast<LightKind>(k))));
  }
  lightLoopMode_ = mode;
}

// Keeps the pointer and does not copy the records: they must stay valid until another call for the
// same kind replaces them. Null records force the count to 0, whatever count was passed.
void CShaderStateManager::SetExtraLights(LightKind kind, uint32_t count, const Vector4* records) {
  const uint32_t k = static_cast<uint32_t>(kind);
  if (k >= kLightKindCount) return;
  extraCounts_[k] = records ? count : 0;
  extraLights_[k] = records;
  RefreshLightCount(kind, false);
  // The extra lights are not part of this array. Marking its rows is what makes LightsNeedPacking
  // report work, so that PackLights picks up the new records.
  Builtin(BuiltinBlock::LightArrays)
      ->MarkRowsChanged(k, 0, kLightArrayLights[k] * kLightRecordVectors[k]);
  // ComputeScattering reads the hemisphere lights and directional light 0. An extra directional
  // light can be light 0 only when the set has none, so in other cases the scattering terms stay
  // valid.
  if (kind == LightKind::Hemisphere || (kind == LightKind::Directional && SetCount(kind) == 0)) {
    MarkLightsDirty();
  }
}

// Here first and count are in lights and are turned into vectors for the block. The bound array
// stops at 8 lights of a kind even if the set has more, and an empty kind binds null with size 0.
// Extra lights reach the shader through PackLights instead.
void CShaderStateManager::UpdateLights(LightKind kind, uint32_t first, uint32_t count) {
  const uint32_t k = static_cast<uint32_t>(kind);
  if (k >= kLightKindCount) return;
  CShaderParamBlock* arrays = Builtin(BuiltinBlock::LightArrays);
  const uint32_t set = SetCount(kind);
  const uint32_t vectors = kLightRecordVectors[k];
  const uint32_t bound = std::min(set, kLightArrayLights[k]) * vectors;
  arrays->SetArray(k, bound ? const_cast<Vector4*>(lights_->lights[k]) : nullptr, bound * 16);
  arrays->MarkRowsChanged(k, first * vectors, count * vectors);
  RefreshLightCount(kind, true);
}

// The set is kept by pointer and must outlive its use here. Null only drops it: ambient light,
// camera and fog constants keep their last values.
void CShaderStateManager::SetLightSet(const S_SCENE_LIGHT_SET* lights) {
  // Stored first, because SetCount and UpdateLights below read the lights through this member.
  lights_ = lights;
  if (!lights) return;
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    UpdateLights(static_cast<LightKind>(k), 0, SetCount(static_cast<LightKind>(k)));
  }
  SetAmbientLight(lights->ambient);
  if (const S_CAMERA* camera = lights->camera) {
    CShaderParamBlock* eye = Builtin(BuiltinBlock::Eye);
    eye->SetVector(eye_slot::vEye, camera->eye);
    const float range = camera->farZ - camera->nearZ;
    // The first two values map a depth d to d * x + y, which is 0 at the near plane and 1 at the
    // far one. Near 1 and far 101 give (0.01, -0.01, 100, 1). An empty range gives zeros instead
    // of a division by zero.
    eye->SetVector(eye_slot::vCamD,
                   Vector4{range != 0.0f ? 1.0f / range : 0.0f,
                           range != 0.0f ? -camera->nearZ / range : 0.0f, range, camera->nearZ});
    SetViewProjection(camera->viewProjectionMatrix);
  }
  // Fog comes after the ambient light: with scattering selected but fog off, SetFog writes neutral
  // terms and clears the dirty mark that SetAmbientLight has just set.
  SetFog(lights->fog);
}

void CShaderStateManager::SetViewProjection(const Matrix44& m) {
  if (SameBits(&viewProjection_, &m, sizeof(Matrix44))) return;
  viewProjection_ = m;
  Builtin(BuiltinBlock::Transforms)->SetMatrix(transform_slot::mW2P, viewProjection_);
}

void CShaderStateManager::SetAmbientLight(const Vector4& colour) {
  Builtin(BuiltinBlock::LightsAndFog)->SetVector(light_slot::ambLit, colour);
  // The scattering terms can start from this ambient colour, so they have to be computed again.
  MarkLightsDirty();
}

bool CShaderStateManager::LightsNeedPacking() const {
  // Six consecutive slots from litDir on, one for each row of kPackedLights. The slots must stay
  // adjacent for this mask to cover them.
  const uint64_t litMask = 0x3Full << light_slot::litDir;
  const CShaderParamBlock* lights = Builtin(BuiltinBlock::LightsAndFog);
  return current_.lighting && ((lights->ChangeMask() & lights->UseMask() & litMask) != 0 ||
                               Builtin(BuiltinBlock::LightArrays)->ChangeMask() != 0);
}

// Builds each packed parameter as one run of rows, kind after kind. A kind takes exactly as many
// rows as the shader's lighting variation expects, up to the capacity, because a short kind would
// shift the rows of the kinds after it. With 2 directional lights expected, 1 present, and 1 spot
// light, litDir becomes the light's direction, the filler (0, 1, 0, 0) and the spot's direction.
void CShaderStateManager::PackLights() {
  CShaderParamBlock* lights = Builtin(BuiltinBlock::LightsAndFog);
  CShaderParamBlock* arrays = Builtin(BuiltinBlock::LightArrays);
  const bool arraysChanged = arrays->ChangeMask() != 0;
  uint32_t counts[kLightKindCount] = {};
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    counts[k] = current_.lighting ? current_.lighting->counts[k] : 0;
    // Remembers how many real lights went in, so SetCurrentShader can tell whether another
    // variation needs a new packing. The clamp to 255 keeps the value within its byte.
    packedCounts_[k] = static_cast<uint8_t>(
        std::min<uint32_t>(std::min(counts[k], AvailableLights(static_cast<LightKind>(k))), 255));
  }
  // Filler for missing positions: such a light is placed at the viewer's eye.
  const Vector4 eye = [&] {
    const S_SHADER_PARAM_SLOT& s = Builtin(BuiltinBlock::Eye)->Slot(eye_slot::vEye);
    return Vector4{s.value.f[0], s.value.f[1], s.value.f[2], s.value.f[3]};
  }();
  for (const PackedLightParam& param : kPackedLights) {
    const uint64_t bit = uint64_t{1} << param.slot;
    // A parameter no program uses is skipped, and so is one with no change of its own while the
    // light arrays are unchanged too.
    if (!(lights->UseMask() & bit) || (!(lights->ChangeMask() & bit) && !arraysChanged)) continue;
    Vector4 rows[32];
    uint32_t n = 0;
    for (uint32_t k = 0; k < kLightKindCount && n < param.capacity; ++k) {
      if (param.vector[k] < 0) continue;
      for (uint32_t i = 0; i < counts[k] && n < param.capacity; ++i) {
        const Vector4* record = LightRecord(static_cast<LightKind>(k), i);
        if (record) {
          rows[n++] = record[param.vector[k]];
          continue;
        }
        switch (param.fill) {
          case LightFill::Zero:
            rows[n++] = Vector4{0, 0, 0, 0};
            break;
          case LightFill::Up:
            rows[n++] = Vector4{0, 1, 0, 0};
            break;
          case LightFill::Eye:
            rows[n++] = eye;
            break;
          case LightFill::Attenuation:
            rows[n++] = Vector4{1, 0, 0, 0};
            break;
        }
      }
    }
    lights->SendRows(device_, param.slot, rows, n);
  }
  // Without this LightsNeedPacking would stay true and the next commit would pack the same lights
  // again.
  arrays->ClearChanges();
}

// ---- Fog ---------------------------------------------------------------------------------

void CShaderStateManager::SetFogType(uint32_t type, uint32_t mode) {
  // The scattering terms are due at the next commit when the type turns to them.
  if (type != fogType_) changesPending_ = true;
  // Only stored here. The fog constants follow at the next SetFog, while PrepareCommit tests the
  // type for scattering at the next commit.
  fogType_ = type;
  fogMode_ = mode;
}

void CShaderStateManager::SetDeviceFog(bool on, const float* colour) {
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  if (!d3d) return;
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_FOGENABLE, on ? 1 : 0);
  // Mode 0 is D3DFOG_NONE, which keeps the device's own per-pixel fog formula out of play.
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE, 0);
  if (on && colour) SetFogColor(colour);
}

// Touches the device state alone; fogEnabled_ and the fog constants stay as they are, unlike with
// SetFogSwitch.
void CShaderStateManager::SetFogEnable(bool enable) { SetDeviceFog(enable, nullptr); }

void CShaderStateManager::SetFogSwitch(bool on) {
  if (fogEnabled_ == on) return;
  fogEnabled_ = on;
  SetFog(fog_);
}

// Takes red, green, blue, alpha floats and packs them in Direct3D's alpha, red, green, blue order.
// Channels are clamped and then truncated, so (1, 0.5, 0, 1) becomes 0xFFFF7F00.
void CShaderStateManager::SetFogColor(const float* colour) {
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  if (!d3d || !colour) return;
  auto channel = [&](int i) {
    return static_cast<uint32_t>(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f) & 0xFF;
  };
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_FOGCOLOR,
                      channel(3) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2));
}

void CShaderStateManager::SetThreePointFog(const S_FOG& fog) {
  CShaderParamBlock* draw = Builtin(BuiltinBlock::PerDraw);
  const float nearSpan = fog.middle - fog.start;
  const float farSpan = fog.end - fog.middle;
  const float a = std::clamp(fog.blend, 0.0f, 1.0f);
  // Start 10, middle 30 and end 80 give slopes of -0.05 and -0.02; a blend of 0.25 gives the
  // weights 0.25 and 0.75.
  draw->SetVector(draw_slot::fogParam1For3PL,
                  Vector4{nearSpan > 0 ? -1.0f / nearSpan : kLargestFogFloat,
                          farSpan > 0 ? -1.0f / farSpan : kLargestFogFloat, a, 1.0f - a});
  draw->SetVector(
      draw_slot::fogParam2For3PL,
      Vector4{fog.colour[0] - fog.secondColour[0], fog.colour[1] - fog.secondColour[1],
              fog.colour[2] - fog.secondColour[2], fog.colour[3] - fog.secondColour[3]});
}

// Stores the fog and picks who applies it: the scattering terms for type 4, the device for mode 0,
// otherwise the shader constants alone. It then reduces the distance ramp to a scale x and an
// offset y.
void CShaderStateManager::SetFog(const S_FOG& fog) {
  fog_ = fog;
  CShaderParamBlock* lights = Builtin(BuiltinBlock::LightsAndFog);
  const Vector4 colour{fog.colour[0], fog.colour[1], fog.colour[2], fog.colour[3]};
  const bool on = fogEnabled_ && fog.type != 0 && fogType_ != 0;
  if (on && fogType_ == 4) {
    SetDeviceFog(false, nullptr);
    // The scattering terms depend on the fog just stored; PrepareCommit computes them at the next
    // commit.
    MarkLightsDirty();
  } else if (on && fogMode_ == 0) {
    SetDeviceFog(true, fog.colour);
    lights->SetVector(light_slot::cFog, colour);
  } else {
    SetDeviceFog(false, nullptr);
    lights->SetVector(light_slot::cFog, colour);
  }
  const float start = fog.start, end = fog.end;
  const float f = start < end ? 1.0f / (end - start) : kLargestFogFloat;
  // About -4.32, the exponent at which 2 to that power leaves 5 percent. The exponential types are
  // scaled to reach it at the end distance.
  const float L = std::log2(0.05f);
  // Type 5 defers to the type stored in the fog itself, which also goes to the shader in the w
  // lane below.
  const uint32_t type = fogType_ == 5 ? static_cast<uint32_t>(fog.type) : fogType_;
  float x = 0.0f, y = 0.0f;
  // Tested ahead of the modes, so three-point fog gets the same constants in both. Here x and y
  // hold distances, not a scale and an offset.
  if (on && type == 6) {
    x = fog.middle;
    y = end;
    SetThreePointFog(fog);
  } else if (on && fogMode_ == 1) {
    // In mode 1 the value x * d + y runs from 0 at the start to k at the end. For type 3 k is the
    // square root, about 2.08, so that the squared value ends at 4.32 like type 2.
    const float k = type == 1 || type == 4 ? 1.0f
                    : type == 2            ? -L
                    : type == 3            ? std::sqrt(-L)
                                           : 0.0f;
    x = k * f;
    y = -start * k * f;
  } else if (on && fogMode_ == 0) {
    switch (type) {
      case 1:
        // Falls from 1 at the start to 0 at the end: start 10 and end 50 give x = -0.025 and y =
        // 1.25.
        x = -f;
        y = end * f;
        break;
      case 2:
        x = L * f;
        y = -start * L * f;
        break;
      case 3:
        // This pair applies to the squared distance: x * d * d + y is 0 at the start and about
        // -4.32 at the end.
        x = start < end ? L / (end * end - start * start) : -kLargestFogFloat;
        y = -(start * start) * x;
        break;
      case 4:
        x = f;
        y = -start * f;
        break;
      default:
        break;
    }
  } else if (!on) {
    if (type == 1) y = 1.0f;
    if (fogType_ == 4) {
      for (Vector4& v : data_->scattering) v = Vector4{0, 0, 0, 0};
      // Matches what ComputeScattering writes as 1 + g * g when g is 0. Clearing the dirty flag
      // next keeps the coming commit from replacing these neutral terms, unless the lights are
      // marked again.
      data_->scattering[3].w = 1.0f;
      lightsDirty_ = false;
      Builtin(BuiltinBlock::PerDraw)->MarkRowsChanged(draw_slot::Scat, 0, 4);
    }
  }
  const float w = fogType_ == 5 ? static_cast<float>(fog.type) : 0.0f;
  lights->SetVector(light_slot::fog, Vector4{x, y, 0.0f, w});
}

// Turns the fog coefficients, the first directional light and the ambient colour into the four
// Scat vectors. PrepareCommit runs it when the lights are dirty and the fog type is 4.
void CShaderStateManager::ComputeScattering() {
  const S_FOG& fog = fog_;
  const float* R = fog.coefficientsR;
  const float* M = fog.coefficientsM;
  const float scaleR = fog.coefficientsR[3];
  const float g = fog.coefficientsM[3];
  Vector4 C{0, 0, 0, 0};
  // Vector 1 of a directional record is its colour, as in kPackedLights. Without such a light the
  // colour stays zero and so do both light-dependent colour terms.
  if (const Vector4* sun = LightRecord(LightKind::Directional, 0)) C = sun[1];
  Vector4 A{fog.colour[0], fog.colour[1], fog.colour[2], fog.colour[3]};
  if (scatterAccumulation_) {
    const S_SHADER_PARAM_SLOT& ambient =
        Builtin(BuiltinBlock::LightsAndFog)->Slot(light_slot::ambLit);
    A = Vector4{ambient.value.f[0], ambient.value.f[1], ambient.value.f[2], ambient.value.f[3]};
    for (uint32_t i = 0; i < AvailableLights(LightKind::Hemisphere); ++i) {
      if (const Vector4* hemi = LightRecord(LightKind::Hemisphere, i)) {
        // Vector 2 of a hemisphere record, the one litAmb takes as well.
        A.x += hemi[2].x;
        A.y += hemi[2].y;
        A.z += hemi[2].z;
      }
    }
  }
  float S[3], r[3];
  for (int i = 0; i < 3; ++i) {
    S[i] = R[i] + M[i];
    // Divides the scale by the summed coefficients: 0.2 + 0.3 with scale 2 gives 4. A sum near
    // zero is used as it is, so the products below vanish instead of blowing up.
    r[i] = std::fabs(S[i]) <= 0.0000119209f ? S[i] : scaleR / S[i];
  }
  const float kLn2 = 0.69314718f;
  const float* c = &C.x;
  Vector4* out = data_->scattering;
  // Dividing by ln 2 lets a base-2 power replace the natural one: 2^(out * d) equals e^(-S * d). A
  // sum of 0.5 becomes about -0.721.
  out[0] =
      Vector4{S[0] * (-1.0f / kLn2), S[1] * (-1.0f / kLn2), S[2] * (-1.0f / kLn2), fog.colour[3]};
  out[1] = Vector4{A.x * fog.intensity, A.y * fog.intensity, A.z * fog.intensity, A.w};
  constexpr float kRayleigh = 0.059683103f;  // 3 / (16 pi)
  constexpr float kMie = 0.07957747f;        // 1 / (4 pi)
  const float mie = (1.0f - g) * (1.0f - g) * kMie;
  // The w lanes of this vector and the next hold -2g and 1 + g * g, the parts of 1 + g * g - 2g *
  // cos. For g = 0.5 they are -1 and 1.25.
  out[2] = Vector4{R[0] * kRayleigh * c[0] * r[0], R[1] * kRayleigh * c[1] * r[1],
                   R[2] * kRayleigh * c[2] * r[2], -2.0f * g};
  out[3] = Vector4{M[0] * mie * c[0] * r[0], M[1] * mie * c[1] * r[1], M[2] * mie * c[2] * r[2],
                   1.0f + g * g};
  // The terms were written straight into the storage bound to Scat, so the block has to be told.
  Builtin(BuiltinBlock::PerDraw)->MarkRowsChanged(draw_slot::Scat, 0, 4);
}

// ---- Shadows -----------------------------------------------------------------------------

void CShaderStateManager::UpdateShadowSampling() {
  CShaderParamBlock* draw = Builtin(BuiltinBlock::PerDraw);
  const uint32_t mode = shadowSampling_;
  if (mode == 0) {
    const int32_t off[3] = {0, 0, 0};
    draw->SetBoolArray(draw_slot::bSM, 0, 3, off);
    return;
  }
  uint32_t b = 0;
  if (mode & 0x4) {
    // Modes 4, 5, 6 and 7 give loop counts of 4, 12, 20 and 28, and jitter divisors of 16, 32, 48
    // and 64 below.
    draw->SetInt(draw_slot::nSSLoop, static_cast<int32_t>(8 * mode) - 28);
    const S_SHADER_PARAM_SLOT& jitter = draw->Slot(draw_slot::jitter);
    const float divisor = static_cast<float>(16 * static_cast<int32_t>(mode) - 48);
    // Only z is replaced; the other lanes are read back from the slot and kept.
    draw->SetVector(draw_slot::jitter,
                    Vector4{jitter.value.f[0], jitter.value.f[1],
                            divisor != 0 ? 1.0f / divisor : 0.0f, jitter.value.f[3]});
    b = 3;
  } else {
    // Modes 1 to 3 become 0 to 2, whose two bits fill the second and third flags. Mode 2, for
    // example, sets the flags 1, 1, 0.
    b = mode < 8 ? mode - 1 : 3;
  }
  const int32_t on[3] = {1, static_cast<int32_t>(b & 1), static_cast<int32_t>((b >> 1) & 1)};
  draw->SetBoolArray(draw_slot::bSM, 0, 3, on);
}

void CShaderStateManager::SetShadowDepthRange(float nearZ, float farZ) {
  shadowNear_ = nearZ;
  shadowFar_ = farZ;
}

// Reads the depth range, worldToProjection and the first worldToShadow matrix as they stand, so
// all three must be up to date before the call.
void CShaderStateManager::UpdateShadowPlane() {
  Vector4 plane{0, 0, 0, 1};
  const Matrix44& m = data_->worldToProjection;
  if (shadowNear_ < shadowFar_) {
    // Points are row vectors, so column 3 of the matrix gives the projected w. The plane then
    // yields (far - w) / (far - near): with a range of 10 to 50, w = 20 gives 0.75. An empty range
    // leaves the constant 1.
    plane = ScaleVector4(Vector4{m.m[0][3], m.m[1][3], m.m[2][3], m.m[3][3] - shadowFar_},
                         -1.0f / (shadowFar_ - shadowNear_));
  }
  Matrix44 inverse = IdentityMatrix44();
  gfx9::D3DXMatrixInverse(&inverse, nullptr, &data_->worldToShadow[0]);
  const float* p = &plane.x;
  float out[4];
  for (int c = 0; c < 4; ++c) {
    out[c] = p[0] * inverse.m[0][c] + p[1] * inverse.m[1][c] + p[2] * inverse.m[2][c] +
             p[3] * inverse.m[3][c];
  }
  Builtin(BuiltinBlock::PerDraw)
      ->SetVector(draw_slot::sdplane, Vector4{out[0], out[1], out[2], out[3]});
}

}  // namespace obgl
