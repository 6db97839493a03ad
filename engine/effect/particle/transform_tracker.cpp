/*
 * Keeps a tracker's matrix, its inverse and a per-second motion matrix in step with up to two
 * referenced objects. The next matrix is a copy of one source, a mix of rotation, scale and
 * position from sources A and B, or one the caller supplies. It then goes through AdvanceTracker,
 * which derives the motion from the previous matrix before replacing it. ResolveSources turns node
 * indices into handles and refreshes with dt 0, so switching sources gives no motion. Rows 0..2
 * hold the axes and row 3 the translation.
 */
#include "engine/effect/particle/transform_tracker.h"

#include <cmath>
#include <cstring>

#include "engine/math/transform_math.h"

namespace obgl {
namespace {

constexpr float kTrackerUnitLow = 0.9999881f;
constexpr float kTrackerUnitHigh = 1.0000119f;
// Compared with a squared distance, so sources closer than about 0.0035 units count as coincident.
constexpr float kTrackerNearZero = 1.1920929e-5f;
// Margin on a cosine: 0.0012 short of 1 is an angle of about 2.8 degrees.
constexpr float kTrackerAligned = 0.0011920929f;

using TrackerRow = float[4];

float TrackerDot3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void TrackerCross3(float* out, const float* a, const float* b) {
  // Built in a temporary so that out may be one of the inputs.
  const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
  std::memcpy(out, r, sizeof(r));
}

// x, y, z divided by their length (zero for a zero row); the fourth component kept.
void TrackerNormaliseRow(float* row) {
  const float length = std::sqrt(TrackerDot3(row, row));
  const float k = length == 0.0f ? 0.0f : 1.0f / length;
  for (int i = 0; i < 3; ++i) row[i] *= k;
}

// The matrix of sub-index `sub` of the object a handle names; identity when there is none.
Matrix44 TrackerSourceMatrix(const CEffectReferenceTable& references, EffectHandle handle,
                             int32_t sub) {
  Matrix44 m = IdentityMatrix44();
  const S_EFFECT_REFERENCE* r = references.Find(handle);
  if (r == nullptr) return m;
  // The matrix callback wins over the object's raw bytes, and only it sees sub; -1 arrives there
  // as 0xFFFFFFFF. An object with no callback and too few bytes gives the identity.
  if (r->ops != nullptr && r->ops->matrix != nullptr) {
    if (!r->ops->matrix(r->object, static_cast<uint32_t>(sub), &m)) m = IdentityMatrix44();
  } else if (r->size >= sizeof(Matrix44)) {
    std::memcpy(&m, r->object, sizeof(m));
  }
  return m;
}

void TrackerNormalisedRows(Matrix44* out, const Matrix44& from) {
  for (int i = 0; i < 3; ++i) {
    std::memcpy(out->m[i], from.m[i], sizeof(TrackerRow));
    TrackerNormaliseRow(out->m[i]);
  }
}

// Rotation modes 3 (aim) and 4 (look-at keeping Y): the rows of `out` and the distance.
void AimRows(S_TRANSFORM_TRACKER& t, Matrix44* out, const Matrix44& a, const Matrix44& b,
             bool keepY) {
  TrackerNormalisedRows(out, a);
  if (t.sourceA == t.sourceB && t.subA == t.subB) {
    t.distance = 0.0f;
    return;
  }
  const float d[3] = {b.m[3][0] - a.m[3][0], b.m[3][1] - a.m[3][1], b.m[3][2] - a.m[3][2]};
  const float dd = TrackerDot3(d, d);
  if (dd < kTrackerNearZero) {
    t.distance = keepY ? d[2] : dd;
    return;
  }
  // Row 1 stays fixed, so row 2 follows only the part of d at right angles to it. With row 1 =
  // (0,1,0) and d = (3,4,0), row 0 is (0,0,-1), row 2 is (1,0,0) and the distance is 3, not 5.
  if (keepY) {
    float x[3];
    TrackerCross3(x, out->m[1], d);
    float row0[4] = {x[0], x[1], x[2], 0.0f};
    TrackerNormaliseRow(row0);
    std::memcpy(out->m[0], row0, sizeof(TrackerRow));
    float row2[4] = {0, 0, 0, 0};
    TrackerCross3(row2, out->m[0], out->m[1]);
    std::memcpy(out->m[2], row2, sizeof(TrackerRow));
    t.distance = TrackerDot3(d, out->m[2]);
    return;
  }
  const float length = std::sqrt(dd);
  t.distance = length;
  const float dir[3] = {d[0] / length, d[1] / length, d[2] / length};
  const float k = TrackerDot3(out->m[2], dir);
  // Close enough to facing B: A's rows stay, which also avoids dividing by a tiny sine below.
  if (1.0f - k < kTrackerAligned) return;
  // Facing directly away leaves no usable cross product. Negating rows 0 and 2 is a half turn
  // about row 1 and keeps the handedness.
  if (k + 1.0f < kTrackerAligned) {
    for (int i : {0, 2}) {
      for (int j = 0; j < 3; ++j) out->m[i][j] = -out->m[i][j];
    }
    return;
  }
  float axis[3];
  TrackerCross3(axis, out->m[2], dir);
  const float sine = std::sqrt(TrackerDot3(axis, axis));
  Matrix44 turn;
  // Row 2 and dir have unit length, so their cross product's length is the sine and k the cosine;
  // no angle has to be computed.
  AxisAngleMatrix(&turn, {axis[0] / sine, axis[1] / sine, axis[2] / sine, 0.0f}, sine, k);
  Matrix44 rows = *out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      out->m[i][j] = rows.m[i][0] * turn.m[0][j] + rows.m[i][1] * turn.m[1][j] +
                     rows.m[i][2] * turn.m[2][j] + rows.m[i][3] * turn.m[3][j];
    }
  }
}

Matrix44 AttachedMatrix(S_TRANSFORM_TRACKER& t, const CEffectReferenceTable& references) {
  const int scale = TrackerScaleSource(t);
  const int rotation = TrackerRotationMode(t);
  const int position = TrackerPositionSource(t);
  const Matrix44 a = TrackerSourceMatrix(references, t.sourceA, t.subA);
  // A missing B reads as the identity, so the aiming modes then point at the origin.
  const bool needB = position == 2 || rotation == 2 || rotation == 3 || rotation == 4 || scale == 2;
  const Matrix44 b =
      needB ? TrackerSourceMatrix(references, t.sourceB, t.subB) : IdentityMatrix44();
  Matrix44 out = IdentityMatrix44();
  bool scaled = true;
  switch (rotation) {
    case 1:
    case 2: {
      const Matrix44& from = rotation == 1 ? a : b;
      // With one source for both, its rows already carry the scale; they are copied whole and the
      // scaling step is skipped.
      if (scale == rotation) {
        for (int i = 0; i < 3; ++i) std::memcpy(out.m[i], from.m[i], sizeof(TrackerRow));
        scaled = false;
      } else {
        TrackerNormalisedRows(&out, from);
      }
      break;
    }
    case 3:
      AimRows(t, &out, a, b, false);
      break;
    case 4:
      AimRows(t, &out, a, b, true);
      break;
    default:
      break;
  }
  // Row i is stretched by the length of the source's row i: lengths 2, 1, 1 double only row 0.
  if (scaled && (scale == 1 || scale == 2)) {
    const Matrix44& from = scale == 1 ? a : b;
    for (int i = 0; i < 3; ++i) {
      const float length = std::sqrt(TrackerDot3(from.m[i], from.m[i]));
      for (float& v : out.m[i]) v *= length;
    }
  }
  if (position == 1 || position == 2) {
    std::memcpy(out.m[3], (position == 1 ? a : b).m[3], sizeof(TrackerRow));
  }
  return out;
}

// The motion is (I - current * inverse(next)) / dt. Moving from x = 1 to x = 3 in 0.5 s gives a
// change of -2, times -2, so 4 units per second. The previous matrix is read here, so current must
// be overwritten last.
void AdvanceTracker(S_TRANSFORM_TRACKER& t, const Matrix44& next, float dt, bool withMotion) {
  AffineInverse(&t.inverse, next);
  if (withMotion && dt > 0.0f) {
    const Matrix44 change = MatrixProduct(t.current, t.inverse);
    const float k = -1.0f / dt;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) t.motion.m[i][j] = (change.m[i][j] - (i == j ? 1.0f : 0.0f)) * k;
    }
  } else {
    t.motion = Matrix44{};
  }
  t.current = next;
}

}  // namespace

// Rows are the rotated axes: axis (0,0,1) with sine 1 and cosine 0 turns x into y. The axis is
// rescaled only when its squared length strays from 1; sine and cosine are used as given.
void AxisAngleMatrix(Matrix44* out, const Vector4& axis, float sine, float cosine) {
  float x = axis.x, y = axis.y, z = axis.z;
  const float squared = x * x + y * y + z * z;
  if ((squared < kTrackerUnitLow || squared > kTrackerUnitHigh) && squared > 0.0f) {
    const float k = 1.0f / std::sqrt(squared);
    x *= k;
    y *= k;
    z *= k;
  }
  const float c = cosine, s = sine, C = 1.0f - cosine;
  *out = {};
  out->m[0][0] = x * x * C + c;
  out->m[0][1] = x * y * C + z * s;
  out->m[0][2] = x * z * C - y * s;
  out->m[1][0] = x * y * C - z * s;
  out->m[1][1] = y * y * C + c;
  out->m[1][2] = y * z * C + x * s;
  out->m[2][0] = x * z * C + y * s;
  out->m[2][1] = y * z * C - x * s;
  out->m[2][2] = z * z * C + c;
  out->m[3][3] = 1.0f;
}

void SetMatrixSource(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                     EffectHandle source) {
  if (source == tracker.sourceA) return;
  tracker.sourceA = source;
  UpdateTracker(tracker, references, 0.0f);
}

// A negative node index means no source. Returns true only when a handle changed, and only then is
// the matrix refreshed.
bool ResolveSources(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                    const IEffectOwnerLinks& owner) {
  const EffectHandle a = tracker.nodeA < 0 ? kNoEffectHandle : owner.FindNode(tracker.nodeA);
  const EffectHandle b = tracker.nodeB < 0 ? kNoEffectHandle : owner.FindNode(tracker.nodeB);
  if (a == tracker.sourceA && b == tracker.sourceB) return false;
  tracker.sourceA = a;
  tracker.sourceB = b;
  UpdateTracker(tracker, references, 0.0f);
  return true;
}

void UpdateTracker(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                   float dt) {
  Matrix44 next = tracker.current;
  if (TrackerSourceKind(tracker) == ETrackerSource::FixedMatrix) {
    // Without a source the current matrix is kept.
    if (tracker.sourceA != kNoEffectHandle)
      next = TrackerSourceMatrix(references, tracker.sourceA, 0);
  } else {
    next = AttachedMatrix(tracker, references);
  }
  AdvanceTracker(tracker, next, dt, true);
}

// A set dirty flag suppresses the motion for one update, since the previous matrix belongs to the
// time before the reset.
void UpdateTrackerFrom(S_TRANSFORM_TRACKER& tracker, const Matrix44& matrix, float dt) {
  AdvanceTracker(tracker, matrix, dt, tracker.dirty == 0);
  tracker.dirty = 0;
}

// If the handles come out unchanged, ResolveSources returns early and the old matrices stay; dirty
// still covers the next UpdateTrackerFrom.
void ResetTracker(S_TRANSFORM_TRACKER& tracker, const CEffectReferenceTable& references,
                  const IEffectOwnerLinks& owner) {
  tracker.distance = 0.0f;
  tracker.dirty = 1;
  ResolveSources(tracker, references, owner);
}

void ResetTrackerDetached(S_TRANSFORM_TRACKER& tracker) {
  tracker.distance = 0.0f;
  tracker.dirty = 1;
  tracker.sourceA = kNoEffectHandle;
  tracker.sourceB = kNoEffectHandle;
}

bool VerifyTransformTracker(const void* record, size_t bytes) {
  if (record == nullptr || bytes < sizeof(S_TRANSFORM_TRACKER)) return false;
  // Copied out bytewise, so the record needs no particular alignment.
  int16_t kind = 0;
  std::memcpy(&kind, static_cast<const uint8_t*>(record) + 4, sizeof(kind));
  return kind == 0 || kind == 1;
}

}  // namespace obgl
