// The camera-and-light record every shadow fit reads: a mapper keeps one as its copy of the
// viewing camera and the light, a shadow channel carries one as a job to its worker, and the
// fits read (and some overwrite) the copy's camera. The light description is 96 bytes laid
// out by light kind.
#pragma once

#include <cstdint>

#include "engine/scene/camera.h"
#include "engine/shadow/convex_volume.h"

namespace obgl {

class CShadowMapChannelResult;

enum class EShadowLightKind : int32_t {
  kNone = 0,
  kDirectional = 1,
  kPoint = 2,
  kSpot = 3,
};

// Byte offsets inside the light description.
inline constexpr uint32_t kLightDescriptionSize = 96;
inline constexpr uint32_t kLightPositionOffset = 0;       // kinds 2, 3: (x, y, z, 1)
inline constexpr uint32_t kLightDirectionOffset = 0;      // kind 1: (x, y, z, 0)
inline constexpr uint32_t kSpotDirectionOffset = 16;      // kind 3: (x, y, z, 0)
inline constexpr uint32_t kPointSquaredRangeOffset = 60;  // kind 2
inline constexpr uint32_t kSpotSquaredRangeOffset = 76;   // kind 3
inline constexpr uint32_t kSpotConeHalfAngleOffset = 88;  // kind 3, radians

// How many bytes of the light description a job carries for a kind: 32, 64 or 96; 0 for a
// kind that is none of the three.
uint32_t LightDescriptionBytes(EShadowLightKind kind);

struct S_SHADOW_VIEW {
  S_CAMERA camera{};
  EShadowLightKind lightKind = EShadowLightKind::kNone;
  uint32_t receiverCount = 0;  // receiver boxes before the caster boxes of a job
  uint32_t casterCount = 0;
  int32_t sortFlag = 0;  // nonzero: sort the per-view caster lists by distance
  alignas(16) uint8_t lightDescription[kLightDescriptionSize]{};
  CShadowMapChannelResult* result = nullptr;  // jobs only

  // The light description read and written by offset.
  Vector4 ReadVector(uint32_t offset) const;
  float ReadFloat(uint32_t offset) const;
  void WriteVector(uint32_t offset, const Vector4& v);
  void WriteFloat(uint32_t offset, float v);

  Vector4 LightDirection() const { return ReadVector(kLightDirectionOffset); }
  Vector4 LightPosition() const { return ReadVector(kLightPositionOffset); }
  Vector4 SpotDirection() const { return ReadVector(kSpotDirectionOffset); }
  // The squared range of a point or spot light (0 for other kinds).
  float SquaredRange() const;
  float SpotConeHalfAngle() const { return ReadFloat(kSpotConeHalfAngleOffset); }

  // Set the kind and its fields; the rest of the description is cleared.
  void SetDirectionalLight(const Vector4& direction);
  void SetPointLight(const Vector4& position, float squaredRange);
  void SetSpotLight(const Vector4& position, const Vector4& direction, float squaredRange,
                    float coneHalfAngle);

  // A job's copy of `from`: camera, kind, counts, sort flag and the bytes of the light
  // description its kind uses (the rest cleared); the camera's eye and target get w 1, a point
  // or spot light's position w 1 and a spot light's direction w 0. The result pointer is
  // kept. False (nothing copied) for a kind that is none of the three.
  bool CopyForJob(const S_SHADOW_VIEW& from);
};

// The camera's frame: forward normalise(target - eye), the camera's up as hint, at the eye.
void BuildCameraBasis(S_BASIS* out, const S_CAMERA& camera);
// The camera's frustum as a closed volume over that frame: its near and far,
// tan(fov / 2) x aspect and tan(fov / 2).
void BuildCameraVolume(S_CONVEX_VOLUME* out, const S_CAMERA& camera);

}  // namespace obgl
