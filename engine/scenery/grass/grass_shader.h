// The grass shader: the material shader that draws grass blocks. It owns the grass
// program's eighteen parameters with their defaults, keeps the wind and camera values
// current, precomputes the two wind values the program would otherwise derive per vertex,
// and takes a wind record queued from another thread at its next commit.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/scene/camera.h"
#include "engine/shaders/shader.h"

namespace obgl {

class CDX9CriticalSection;

namespace grass {
class CWind;
}

namespace grass_slot {
inline constexpr uint32_t kWindCurrentDir = 0, kWindCurrentPower = 1, kEyePosition = 2,
                          kFarClipBegin = 3, kFarClipEnd = 4, kNearClip = 5, kNearThinOut = 6,
                          kFarScaleBegin = 7, kFarScaleEnd = 8, kWidthScale = 9, kHeightScale = 10,
                          kPhase = 11, kOscPhase = 12, kAttribute = 13, kAttCache0 = 14,
                          kAttCache1 = 15, kFieldRange = 16, kPigmentMapScale = 17;
inline constexpr uint32_t kCount = 18;
}  // namespace grass_slot

// A wind handed over from another thread (60 bytes).
struct S_GRASS_WIND_RECORD {
  Vector4 attribute{};
  Vector4 direction{};
  float strength = 0.0f;
  float phase = 0.0f;
  float unused0[2] = {};
  float oscillation = 0.0f;
  float unused1[2] = {};
};
static_assert(sizeof(S_GRASS_WIND_RECORD) == 60);

// The four state words two grass draws share when they share state.
inline constexpr uint32_t kGrassStateWords = 4;

class CGrassShader : public CShader {
 public:
  using CShader::CShader;

  // The eighteen parameters as (name, size code): 0x401 four floats, 0x101 one float, 0x203
  // two floats.
  static const S_SHADER_PARAM_DESC* GetParameterTable();
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return GetParameterTable(); }
  // The layout of the shared state block: one entry, "fDummy".
  static const S_SHADER_PARAM_DESC* StateBlockLayout();

  // The base's set-up, the defaults from register 0, the shared state block (found among
  // the shader's blocks or made) and the lock; false when any of it fails.
  bool OnInitialize() override;
  // The queued wind, the followed camera, the state block and the technique, then the base's
  // commit.
  void CommitChanges() override;
  // Whether two state blocks hold the same four words.
  static bool IsSameState(const CShaderParamBlock* a, const CShaderParamBlock* b);

  void SetWind(const grass::CWind& wind);
  void SetWindDirection(const Vector4& direction);
  void SetAttribute(const Vector4& attribute);
  void SetWindPower(float power);
  void SetEyePosition(const Vector4& eye);
  void SetFarClipBegin(float x) { Own().SetFloat(grass_slot::kFarClipBegin, x); }
  void SetFarClipEnd(float x) { Own().SetFloat(grass_slot::kFarClipEnd, x); }
  void SetNearClip(float x) { Own().SetFloat(grass_slot::kNearClip, x); }
  void SetNearThinOut(float x) { Own().SetFloat(grass_slot::kNearThinOut, x); }
  // Far scale begin and end, and the width and height scales stored less 1 and clamped to
  // -1 .. the largest float.
  void SetScaling(float farBegin, float farEnd, float widthScale, float heightScale);
  void SetPhase(float x) { Own().SetFloat(grass_slot::kPhase, x); }
  void SetOscillationPhase(float x) { Own().SetFloat(grass_slot::kOscPhase, x); }
  void SetFieldRange(const Vector4& range) { Own().SetVector(grass_slot::kFieldRange, range); }
  void SetCameraFollow(bool on) { SetCameraFollow(on, on, on); }
  void SetCameraFollow(bool eye, bool farClip, bool nearClip);
  // The camera the follow flags read at the commit; null for none.
  void SetFollowedCamera(const S_CAMERA* camera) { camera_ = camera; }
  // Word `word` (0..3) of the shared state block takes the byte; a change marks the state.
  void SetStateWord(uint32_t word, uint8_t value);
  // Copies the record under the lock; the next commit applies it. Any thread.
  void QueueWind(const S_GRASS_WIND_RECORD& record);

  // Four floats of register `slot`.
  Vector4 Register(uint32_t slot) const;
  bool FollowsEye() const { return followEye_; }
  bool FollowsFarClip() const { return followFar_; }
  bool FollowsNearClip() const { return followNear_; }
  bool HasPendingWind() const { return windPending_.load(); }
  CShaderParamBlock* StateBlock() const { return stateBlock_; }
  uint32_t StateWord(uint32_t word) const;
  bool IsStateChanged() const { return stateChanged_; }

 protected:
  ~CGrassShader() override;

 private:
  CShaderParamBlock& Own() const { return *GetOwnBlock(); }
  // "g_vAttCache0" and "g_fAttCache1" from the wind direction, power and attribute.
  void UpdateCaches();
  void ApplyPendingWind();
  void ApplyFollowedCamera();
  void CommitState();

  CShaderParamBlock* stateBlock_ = nullptr;
  bool stateChanged_ = false;
  bool followEye_ = false;
  bool followFar_ = false;
  bool followNear_ = false;
  std::atomic<bool> windPending_{false};
  S_GRASS_WIND_RECORD pendingWind_{};
  CDX9CriticalSection* lock_ = nullptr;
  const S_CAMERA* camera_ = nullptr;
};

}  // namespace obgl
