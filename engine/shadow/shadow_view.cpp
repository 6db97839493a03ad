/*
 * Stores a light as raw bytes whose layout depends on its kind, and turns a camera into a frame
 * and a frustum volume. The setters fix the kind, clear the block and write that kind's fields, so
 * a reader has to know lightKind before an offset means anything. CopyForJob moves such a record
 * into a job, trimmed to its kind's bytes and with the w components reset. The camera builders
 * leave the light alone, and the volume is built on the basis.
 */
#include "engine/shadow/shadow_view.h"

#include <cstring>

namespace obgl {

namespace {

// The light description bytes a job carries, by kind.
struct S_LIGHT_KIND_BYTES {
  EShadowLightKind kind;
  uint32_t bytes;
};
// Each size has to reach past the last field of its kind, because CopyForJob drops what lies
// beyond it: a point light's squared range ends at 60 + 4 = 64, and a spot light's cone angle ends
// at 88 + 4 = 92, inside 96.
constexpr S_LIGHT_KIND_BYTES kLightKindBytes[] = {
    {EShadowLightKind::kDirectional, 32},
    {EShadowLightKind::kPoint, 64},
    {EShadowLightKind::kSpot, 96},
};

}  // namespace

uint32_t LightDescriptionBytes(EShadowLightKind kind) {
  for (const S_LIGHT_KIND_BYTES& row : kLightKindBytes) {
    if (row.kind == kind) return row.bytes;
  }
  return 0;
}

Vector4 S_SHADOW_VIEW::ReadVector(uint32_t offset) const {
  Vector4 v{};
  // The last offset that fits is 80, since 80 + 16 = 96; from 81 on the result stays zero.
  if (offset + sizeof(v) <= kLightDescriptionSize) {
    std::memcpy(&v, lightDescription + offset, sizeof(v));
  }
  return v;
}

float S_SHADOW_VIEW::ReadFloat(uint32_t offset) const {
  float v = 0.0f;
  if (offset + sizeof(v) <= kLightDescriptionSize) {
    std::memcpy(&v, lightDescription + offset, sizeof(v));
  }
  return v;
}

void S_SHADOW_VIEW::WriteVector(uint32_t offset, const Vector4& v) {
  // A write that would cross the end is dropped whole, without a sign to the caller.
  if (offset + sizeof(v) <= kLightDescriptionSize) {
    std::memcpy(lightDescription + offset, &v, sizeof(v));
  }
}

void S_SHADOW_VIEW::WriteFloat(uint32_t offset, float v) {
  if (offset + sizeof(v) <= kLightDescriptionSize) {
    std::memcpy(lightDescription + offset, &v, sizeof(v));
  }
}

float S_SHADOW_VIEW::SquaredRange() const {
  // The range sits at 60 for a point light but at 76 for a spot light, so the kind must be tested
  // first.
  if (lightKind == EShadowLightKind::kPoint) return ReadFloat(kPointSquaredRangeOffset);
  if (lightKind == EShadowLightKind::kSpot) return ReadFloat(kSpotSquaredRangeOffset);
  return 0.0f;
}

void S_SHADOW_VIEW::SetDirectionalLight(const Vector4& direction) {
  lightKind = EShadowLightKind::kDirectional;
  std::memset(lightDescription, 0, sizeof(lightDescription));
  WriteVector(kLightDirectionOffset, {direction.x, direction.y, direction.z, 0.0f});
}

void S_SHADOW_VIEW::SetPointLight(const Vector4& position, float squaredRange) {
  lightKind = EShadowLightKind::kPoint;
  std::memset(lightDescription, 0, sizeof(lightDescription));
  WriteVector(kLightPositionOffset, {position.x, position.y, position.z, 1.0f});
  WriteFloat(kPointSquaredRangeOffset, squaredRange);
}

void S_SHADOW_VIEW::SetSpotLight(const Vector4& position, const Vector4& direction,
                                 float squaredRange, float coneHalfAngle) {
  lightKind = EShadowLightKind::kSpot;
  std::memset(lightDescription, 0, sizeof(lightDescription));
  WriteVector(kLightPositionOffset, {position.x, position.y, position.z, 1.0f});
  WriteVector(kSpotDirectionOffset, {direction.x, direction.y, direction.z, 0.0f});
  WriteFloat(kSpotSquaredRangeOffset, squaredRange);
  WriteFloat(kSpotConeHalfAngleOffset, coneHalfAngle);
}

bool S_SHADOW_VIEW::CopyForJob(const S_SHADOW_VIEW& source) {
  const uint32_t bytes = LightDescriptionBytes(source.lightKind);
  if (bytes == 0) return false;
  // Without this copy, a record copied onto itself would lose its light to the memset before the
  // memcpy reads it.
  const S_SHADOW_VIEW from = source;  // the source may be this record
  camera = from.camera;
  camera.eye.w = 1.0f;
  camera.target.w = 1.0f;
  lightKind = from.lightKind;
  receiverCount = from.receiverCount;
  casterCount = from.casterCount;
  sortFlag = from.sortFlag;
  std::memset(lightDescription, 0, sizeof(lightDescription));
  std::memcpy(lightDescription, from.lightDescription, bytes);
  // A directional light keeps its direction at the same offset 0, so it must not get the
  // position's w of 1.
  if (lightKind != EShadowLightKind::kDirectional) {
    Vector4 position = LightPosition();
    position.w = 1.0f;
    WriteVector(kLightPositionOffset, position);
  }
  if (lightKind == EShadowLightKind::kSpot) {
    Vector4 direction = SpotDirection();
    direction.w = 0.0f;
    WriteVector(kSpotDirectionOffset, direction);
  }
  return true;
}

void BuildCameraBasis(S_BASIS* out, const S_CAMERA& camera) {
  const Vector4 forward = shadowvec::Normalize3(shadowvec::Sub4(camera.target, camera.eye), 0.0f);
  out->BuildFromDirection(forward, camera.up, camera.eye);
}

void BuildCameraVolume(S_CONVEX_VOLUME* out, const S_CAMERA& camera) {
  S_BASIS basis;
  BuildCameraBasis(&basis, camera);
  // Half the vertical angle gives the upward slope, and the aspect widens it: 90 degrees gives t =
  // 1, and with an aspect of 1.5 the slopes are 1.5 across and 1 up.
  const float t = shadowvec::Tan(camera.fovY * 0.5f);
  out->BuildFromBasis(basis, camera.nearZ, camera.farZ, t * camera.aspect, t);
  out->SetClosed();
}

}  // namespace obgl
