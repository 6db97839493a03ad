// Transform trackers: the world matrix of an emitter (or any tracked object) kept up to date
// from attached scene nodes or a fixed matrix, its inverse, and the motion matrix that lets
// particles inherit the movement. Sources are handles into the effect engine's reference
// table; the owner answers node ids through IEffectOwnerLinks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

// What the owner of a tracker (the particle effect) answers: its scene nodes by id (a
// negative id is none) and the level value that scales emission.
class IEffectOwnerLinks {
 public:
  virtual ~IEffectOwnerLinks() = default;
  virtual EffectHandle FindNode(int32_t id) const = 0;
  virtual float Level() const = 0;
};

enum class ETrackerSource : int16_t { Node = 0, FixedMatrix = 1 };

struct S_TRANSFORM_TRACKER {
  uint32_t reserved0;
  int16_t sourceKind;
  uint16_t mode;  // bits 0..3 scale source, 4..7 rotation mode, 8..11 position source
  int32_t dirty;  // 1 after a reset: no previous matrix yet
  float distance;
  Matrix44 current;
  Matrix44 inverse;
  Matrix44 motion;
  EffectHandle sourceA;  // kind 1: an optional external matrix
  uint32_t reserved1;
  EffectHandle sourceB;
  uint32_t reserved2;
  int32_t nodeA;
  int32_t subA;
  int32_t nodeB;
  int32_t subB;
};
static_assert(sizeof(S_TRANSFORM_TRACKER) == 240);
static_assert(offsetof(S_TRANSFORM_TRACKER, sourceA) == 208);

inline int TrackerScaleSource(const S_TRANSFORM_TRACKER& t) { return t.mode & 0xF; }
inline int TrackerRotationMode(const S_TRANSFORM_TRACKER& t) { return (t.mode >> 4) & 0xF; }
inline int TrackerPositionSource(const S_TRANSFORM_TRACKER& t) { return (t.mode >> 8) & 0xF; }
inline ETrackerSource TrackerSourceKind(const S_TRANSFORM_TRACKER& t) {
  return static_cast<ETrackerSource>(t.sourceKind);
}

// Rows (x²C + c, xyC + zs, xzC − ys, 0), ... with C = 1 − c; the axis is normalised first
// when its squared length lies outside [0.9999881, 1.0000119].
void AxisAngleMatrix(Matrix44* out, const Vector4& axis, float sine, float cosine);

void SetMatrixSource(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                     EffectHandle source);
bool ResolveSources(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                    const IEffectOwnerLinks& owner);
void UpdateTracker(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references, float dt);
void UpdateTrackerFrom(S_TRANSFORM_TRACKER& tracker, const Matrix44& matrix, float dt);
void ResetTracker(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                  const IEffectOwnerLinks& owner);
void ResetTrackerDetached(S_TRANSFORM_TRACKER& tracker);

// Load check: source kind 0 or 1.
bool VerifyTransformTracker(const void* record, size_t bytes);

}  // namespace obgl
