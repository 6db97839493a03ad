// The environment-map shaders: a standard shader class T that also reflects and refracts an
// environment texture. The template keeps the world-to-environment matrix, the counted
// environment texture and its scale (texture attribute 0), derives the Fresnel terms from the
// refractive index when the technique reads them and appends four words to T's technique key:
// variant A, variant B, an option and the environment-scaled flag.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/gfx/texture.h"
#include "engine/math/matrix_builders.h"
#include "engine/shaders/model/usage_stage.h"
#include "engine/shaders/normal_map_shader.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/standard_shaders.h"

namespace obgl {

namespace env_param {
inline constexpr uint32_t cRefl = 0, cF0 = 1, mW2E = 2, cRefr = 3, rRefIdx = 4, cRefIdx = 5,
                          cRl = 6;
inline constexpr uint32_t kCount = 7;
}  // namespace env_param

// The texture kind of the environment map, and the usage code its sampler carries.
inline constexpr uint32_t kEnvironmentTextureKind = 6;
inline constexpr uint32_t kEnvironmentUsage = 6;
// Texture attribute 0: {bit 0 valid, the scale as a float}.
inline constexpr uint16_t kEnvironmentScaleAttribute = 0;

// The environment-map parameter set (7 entries, its own chain).
const S_SHADER_PARAM_DESC* EnvironmentMapParamDescription();

// Where the environment words start in T's key: after T's own words.
template <class T>
inline constexpr uint32_t kEnvironmentKeyOffset = 0;
template <>
inline constexpr uint32_t kEnvironmentKeyOffset<CNormalMapShader> = 3;

// The environment scale of a texture: {found, scale} from attribute 0 with bit 0 set.
struct S_ENVIRONMENT_SCALE {
  bool stored = false;
  float scale = 1.0f;
};
S_ENVIRONMENT_SCALE ReadEnvironmentScale(const S_DX9_GD_TEX_RECORD* context);

// Divisions by the user's indices are skipped (giving 0) for a divisor at most this large.
inline constexpr float kEnvironmentEpsilon = 1.1920929e-05f;
float EnvironmentRatio(float num, float den);
// The Fresnel terms of a refractive index n: with n.w = 1 one index per channel, else n.w
// for all channels; the fourth component is the mean reciprocal index.
Vector4 EnvironmentFresnelTerms(const Vector4& n);

template <class T>
class CEnvironmentMapShaderTemplate : public T {
 public:
  static constexpr uint32_t kVariantAWord = kEnvironmentKeyOffset<T>;
  static constexpr uint32_t kVariantBWord = kVariantAWord + 1;
  static constexpr uint32_t kOptionWord = kVariantAWord + 2;
  static constexpr uint32_t kScaledWord = kVariantAWord + 3;

  explicit CEnvironmentMapShaderTemplate(IMemoryAllocator* allocator) : T(allocator) {
    gfx9::D3DXMatrixIdentity(&w2e_);
  }

  static const S_SHADER_PARAM_DESC* OwnParamDescription() {
    return EnvironmentMapParamDescription();
  }

  bool Begin() override {
    if (refreshScale_) RefreshEnvironmentScale();
    return T::Begin();
  }

  // Only the environment map (kind 6) is taken; the scale follows the new texture.
  void OnBind(uint32_t kind, const void* context, const void* owner) override {
    if (kind != kEnvironmentTextureKind) return;
    auto* holder = static_cast<CResource*>(const_cast<void*>(owner));
    if (holder) holder->AddRef();
    if (owner_) owner_->Release();
    owner_ = holder;
    context_ = static_cast<const S_DX9_GD_TEX_RECORD*>(context);
    RefreshEnvironmentScale();
  }

  bool OnInitialize() override {
    if (!T::OnInitialize()) return false;
    CShaderParamBlock* own = this->GetOwnBlock();
    if (!own || own->SlotCount() < env_param::kCount) return false;
    scale_ = 1.0f;
    own->SetArray(env_param::mW2E, &w2e_, sizeof w2e_);
    const Vector4 white{1, 1, 1, 1};
    own->SetVector(env_param::cRefl, white);
    own->SetVector(env_param::cRefr, white);
    own->SetVector(env_param::cRefIdx, Vector4{1.4f, 1.4f, 1.4f, 1.0f});
    own->SetVector(env_param::cRl, white);
    return true;
  }

  void CommitChanges() override {
    if (this->GetFlags() & shader_flag::kChooseTechnique) this->ChooseTechnique();
    if (this->GetFlags() & shader_flag::kCreatePrograms)
      this->ApplyPass(this->GetCurrentPass() < 0 ? 0 : this->GetCurrentPass());
    CShaderParamBlock* own = this->GetOwnBlock();
    const auto bit = [](uint32_t slot) { return uint64_t{1} << slot; };
    if ((own->UseMask() & bit(env_param::cF0)) && (own->ChangeMask() & bit(env_param::cRefIdx))) {
      const Vector4 n = SlotVector(*own, env_param::cRefIdx);
      const Vector4 f0 = EnvironmentFresnelTerms(n);
      own->SetVector(env_param::cF0, f0);
      if (own->UseMask() & bit(env_param::rRefIdx))
        own->SetVector(env_param::rRefIdx,
                       Vector4{EnvironmentRatio(1.0f, n.x), EnvironmentRatio(1.0f, n.y),
                               EnvironmentRatio(1.0f, n.z), f0.w});
    }
    const Vector4 reflection = SlotVector(*own, env_param::cRefl);
    own->SetVector(env_param::cRl, Vector4{reflection.x, reflection.y, reflection.z, scale_});
    SetUsageTexture(*this, kEnvironmentUsage, context_);
    T::CommitChanges();
  }

  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override {
    if (!T::IsTechniqueUsable(candidate, request)) return false;
    const auto word = [&](const uint8_t* key, uint32_t w) { return this->KeyWord(key, w); };
    return word(candidate, kVariantAWord) == word(request, kVariantAWord) &&
           word(candidate, kVariantBWord) == word(request, kVariantBWord) &&
           (word(candidate, kOptionWord) != 0) == (word(request, kOptionWord) != 0) &&
           (word(candidate, kScaledWord) != 0) == (word(request, kScaledWord) != 0);
  }

  // ---- Accessors ------------------------------------------------------------------------
  // The owner writes the matrix; `MarkEnvironmentMatrixChanged` sends its rows again.
  Matrix44& EnvironmentMatrix() { return w2e_; }
  void MarkEnvironmentMatrixChanged() {
    this->GetOwnBlock()->MarkRowsChanged(env_param::mW2E, 0, 3);
  }
  float GetEnvironmentScale() const { return scale_; }
  void SetEnvironmentScale(float scale) { scale_ = scale; }
  void SetEnvironmentScaledKey(bool on) { this->RequestKeyWord(kScaledWord, on ? 1 : 0); }
  bool GetEnvironmentScaledKey() const { return this->CurrentKeyWord(kScaledWord) != 0; }
  // When set, every Begin reads the scale of the texture again.
  void SetScaleRefresh(bool on) { refreshScale_ = on; }
  const S_DX9_GD_TEX_RECORD* GetEnvironmentTexture() const { return context_; }

 protected:
  ~CEnvironmentMapShaderTemplate() override {
    if (owner_) owner_->Release();
    owner_ = nullptr;
    context_ = nullptr;
  }

 private:
  static Vector4 SlotVector(const CShaderParamBlock& block, uint32_t slot) {
    const float* f = block.Slot(slot).value.f;
    return Vector4{f[0], f[1], f[2], f[3]};
  }

  // Any stored scale raises the scaled word, also a stored 1.0; without one it is cleared.
  void RefreshEnvironmentScale() {
    if (!context_) return;
    const S_ENVIRONMENT_SCALE read = ReadEnvironmentScale(context_);
    scale_ = read.scale;
    const bool requested = this->RequestedKeyWord(kScaledWord) != 0;
    if (read.stored != requested) this->RequestKeyWord(kScaledWord, read.stored ? 1 : 0);
  }

  Matrix44 w2e_;
  CResource* owner_ = nullptr;
  const S_DX9_GD_TEX_RECORD* context_ = nullptr;
  float scale_ = 1.0f;
  bool refreshScale_ = false;
};

// Reflection computed per vertex and per pixel: the same class over different library entries.
class CStandardEnvMapShader : public CEnvironmentMapShaderTemplate<CStandardShader> {
 public:
  using CEnvironmentMapShaderTemplate::CEnvironmentMapShaderTemplate;

 protected:
  ~CStandardEnvMapShader() override = default;
};

class CPerPixelEnvMapShader : public CEnvironmentMapShaderTemplate<CStandardShader> {
 public:
  using CEnvironmentMapShaderTemplate::CEnvironmentMapShaderTemplate;

 protected:
  ~CPerPixelEnvMapShader() override = default;
};

class CNormalMapEnvMapShader : public CEnvironmentMapShaderTemplate<CNormalMapShader> {
 public:
  using CEnvironmentMapShaderTemplate::CEnvironmentMapShaderTemplate;

 protected:
  ~CNormalMapEnvMapShader() override = default;
};

CShader* CreateStandardEnvMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                    IMemoryAllocator* blobAllocator);
CShader* CreatePerPixelEnvMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                    IMemoryAllocator* blobAllocator);
CShader* CreateNormalMapEnvMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                     IMemoryAllocator* blobAllocator);

}  // namespace obgl
