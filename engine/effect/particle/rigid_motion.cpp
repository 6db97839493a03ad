/*
 * Turns particles: motion nodes update a particle's own matrix and build its world matrix from it,
 * and torque nodes feed the integrating motion kinds. Each node is a record whose kind selects a
 * row of RigidMotionOps or RigidTorqueOps, holding a prepare and an apply function. Nodes must be
 * verified, then bound, then applied; binding and applying walk the same embedded children and
 * relative links. The inverse matrix kept on the particle is shared state: torques and the inertia
 * calculation read it, and the integrator renews it after turning the particle.
 */
#include "engine/effect/particle/rigid_motion.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/particle_force.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {
namespace {

// Where parameters start depends on the kind, so equal offsets can mean different things: 32 is a
// vector source for some torque kinds and the force count for kind 9. The verifiers at the end
// check these same positions.
constexpr int kChildOffset = 16;
constexpr int kValueSourceOffset = 20;
constexpr int kAxisSourceOffset = 28;
constexpr int kTorqueSourceOffset = 16;
constexpr int kTorqueSecondSourceOffset = 32;
constexpr int kTorqueForceCountOffset = 32;
constexpr int kTorqueForcesOffset = 36;
constexpr int kTorqueNestedOffset = 20;

std::uint8_t Byte(const void* n, int offset) { return RecordField<std::uint8_t>(n, offset); }
Float4 Vec3(const void* n, int offset) {
  const float* p = RecordFloats(n, offset);
  return {p[0], p[1], p[2], 0.0f};
}
float* Own(const ParticleElementView& e, void* p) { return e.Floats(p, ParticleAttrMatrix); }
float* World(const ParticleElementView& e, void* p) { return e.Floats(p, ParticleAttrWorldMatrix); }
Float4 Angular(const ParticleElementView& e, void* p) {
  return Float4::Load(e.Floats(p, ParticleAttrAngularVelocity));
}

// Every row r of m (rows 0..count-1) becomes r x R(axis, angle).
void TurnRows(float* m, int count, Float4 axis, float sine, float cosine) {
  // With a count of 3 the axes turn and the position in row 3 stays; with 4 the position swings
  // around the origin as well.
  Matrix44 r{};
  AxisAngleMatrix(&r, Vector4{axis.x, axis.y, axis.z, 0.0f}, sine, cosine);
  for (int i = 0; i < count; ++i) {
    const Float4 row = TransformRow(MatrixRow(m, i), &r.m[0][0]);
    row.Store(m + 4 * i);
  }
}
// m's 3x3 times n's 3x3 into out's 3x3 (row vectors); other entries of out untouched.
void Multiply3(float* out, const float* a, const float* b) {
  // The result is gathered in a temporary because callers pass the same matrix as output and first
  // operand.
  float r[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i * 3 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i * 4 + j] = r[i * 3 + j];
  }
}

// --- Motion kinds -----------------------------------------------------------------------

void PrepareTorques(void* n) {
  // The count is at 16 and the links follow from 20, four bytes each, relative to the node.
  // Integrate walks the same layout.
  const std::uint32_t count = RecordU32(n, 16);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (void* t = RelativeTarget(n, 20 + 4 * static_cast<std::ptrdiff_t>(i)))
      BindRigidTorqueNode(t);
  }
}
void PrepareValueSource(void* n) { BindParticleVectorSource(RecordBytes(n, kValueSourceOffset)); }
void PrepareAxisSource(void* n) { BindParticleVectorSource(RecordBytes(n, kAxisSourceOffset)); }
void PrepareChild(void* n) { BindRigidMotionNode(RecordBytes(n, kChildOffset)); }
void RunChild(void* n, const ParticleElementView& e, void* p, float dt) {
  ApplyRigidMotionNode(RecordBytes(n, kChildOffset), e, p, dt);
}

void MotionNothing(void*, const ParticleElementView&, void*, float) {}

// The inertia tensor in world axes: W^-1 (3x3) x diag(inertia) x W (3x3).
void WorldInertia(const ParticleElementView& e, void* p, float out[9]) {
  // A world vector is taken into the particle's frame, scaled by the three diagonal values and
  // brought back. This holds only while the stored inverse belongs to the current own matrix.
  const float* w = Own(e, p);
  const float* wi = e.Floats(p, ParticleAttrMatrixInverse);
  const float* d = e.Floats(p, ParticleAttrInertia);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 3; ++k) s += wi[i * 4 + k] * d[k] * w[k * 4 + j];
      out[i * 3 + j] = s;
    }
  }
}
void Mul33(float out[9], const float a[9], const float b[9]) {
  float r[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    }
  }
  std::memcpy(out, r, sizeof r);
}
bool Invert33(float out[9], const float m[9]) {
  // Cofactors of the first row give the determinant, and the adjugate divided by it gives the
  // inverse. For diag(2, 4, 5), c00 is 20 and the determinant 40, so the first entry becomes 0.5.
  // A determinant of exactly 0 returns false and leaves out untouched.
  const float c00 = m[4] * m[8] - m[5] * m[7];
  const float c01 = m[5] * m[6] - m[3] * m[8];
  const float c02 = m[3] * m[7] - m[4] * m[6];
  const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  if (det == 0.0f) return false;
  const float k = 1.0f / det;
  const float r[9] = {c00 * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
                      c01 * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
                      c02 * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k};
  std::memcpy(out, r, sizeof r);
  return true;
}
Float4 RowTimes33(Float4 v, const float m[9]) {
  return {v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
          v.x * m[2] + v.y * m[5] + v.z * m[8], 0.0f};
}

template <bool kVariantB>
void Integrate(void* n, const ParticleElementView& e, void* p, float dt) {
  // Sums the torques, solves for the change of angular velocity with a matrix that already
  // contains dt, then turns the particle with the new velocity. The two variants differ in how the
  // rotation of the body enters that matrix and the torque.
  Float4 tau;
  const std::uint32_t count = RecordU32(n, 16);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (void* t = RelativeTarget(n, 20 + 4 * static_cast<std::ptrdiff_t>(i))) {
      ApplyRigidTorqueNode(t, e, p, &tau, dt);
    }
  }
  float inertia[9];
  WorldInertia(e, p, inertia);
  Float4 w = Angular(e, p);
  // x O = w x x.
  const float o[9] = {0.0f, w.z, -w.y, -w.z, 0.0f, w.x, w.y, -w.x, 0.0f};
  float j[9];
  Float4 g = tau;
  if (!kVariantB) {
    float oi[9], io[9];
    Mul33(oi, o, inertia);
    Mul33(io, inertia, o);
    // Variant A puts the rotation into the matrix alone, as the difference of the two products of
    // inertia and O; the torque stays as summed.
    for (int i = 0; i < 9; ++i) j[i] = inertia[i] + dt * (oi[i] - io[i]);
  } else {
    // Variant B linearises the gyroscopic term w x L, with L the angular momentum. Row i of the
    // matrix gains dt times the derivative of that term by component i of w, which is w x (inertia
    // row i) + (unit i) x L.
    const Float4 l = RowTimes33(w, inertia);
    for (int i = 0; i < 3; ++i) {
      const Float4 row{inertia[i * 3], inertia[i * 3 + 1], inertia[i * 3 + 2], 0.0f};
      // Only component i is set, so this counts on Float4 starting out as zero.
      Float4 unit;
      (&unit.x)[i] = 1.0f;
      const Float4 add = Cross3(w, row) + Cross3(unit, l);
      j[i * 3] = row.x + dt * add.x;
      j[i * 3 + 1] = row.y + dt * add.y;
      j[i * 3 + 2] = row.z + dt * add.z;
    }
    // The gyroscopic torque at the current velocity is taken off the applied one; the matrix above
    // accounts for how it changes during the step.
    const Float4 wl = Cross3(w, l);
    g = {tau.x - wl.x, tau.y - wl.y, tau.z - wl.z, tau.w};
  }
  float inverse[9];
  if (Invert33(inverse, j)) std::memcpy(j, inverse, sizeof j);
  // The solved matrix acts on x, y and z only; w is integrated by itself below, without inertia.
  const Float4 change = RowTimes33(g, j) * dt;
  w.x += change.x;
  w.y += change.y;
  w.z += change.z;
  w.w += kVariantB ? tau.w * dt : (w.w + tau.w) * dt;
  w.Store(e.Floats(p, ParticleAttrAngularVelocity));
  float* own = Own(e, p);
  // The velocity is stored before the turn and the turn uses the new value. The inverse has to be
  // rebuilt last, since the next torque and inertia calculations read it.
  RotateByAngularVelocity(own, w, dt);
  RigidInverse(e.Floats(p, ParticleAttrMatrixInverse), own);
}

// The particle value a source is scaled by, 1 without one.
float ValueOrOne(const void* n, const void* p) {
  // An offset of -1 stands for no scaling value.
  const std::int32_t offset = RecordI32(n, 16);
  return offset >= 0 ? RecordFloat(p, offset) : 1.0f;
}
void SpinBySource(void* n, const ParticleElementView& e, void* p, float dt) {
  const Float4 t = ParticleVectorSourceAt(n, kValueSourceOffset, e, p) * (ValueOrOne(n, p) * dt);
  RotateByAngularVelocity(Own(e, p), t, dt);
}
void SpinBySourceRate(void* n, const ParticleElementView& e, void* p, float dt) {
  // The scaled source is taken as an angular velocity; dt comes in once, inside
  // RotateByAngularVelocity.
  const Float4 t = ParticleVectorSourceAt(n, kValueSourceOffset, e, p) * ValueOrOne(n, p);
  RotateByAngularVelocity(Own(e, p), t, dt);
}
void AlignAxis(void* n, const ParticleElementView& e, void* p, float) {
  const Float4 v = ParticleVectorSourceAt(n, kAxisSourceOffset, e, p);
  const float v2 = Dot3(v, v);
  // A source this short has no usable direction, and normalising it would divide by almost
  // nothing.
  if (v2 <= kParticleEpsilon) return;
  const Float4 dir = v * (1.0f / std::sqrt(v2));
  const Float4 k = Vec3(n, 16);
  // The cosine below is right only if K, stored at offset 16, has unit length. For K (0, 0, 1) and
  // a direction of (1, 0, 0) it is 0 and the axis is (0, 1, 0): a quarter turn about y.
  const float c = Dot3(k, dir);
  const Float4 axis = Cross3(k, dir);
  // A source along K (or against it) leaves no axis to turn about.
  if (Dot3(axis, axis) == 0.0f) return;
  // All four rows turn, so the particle's position in its own matrix moves too. The fmax keeps
  // rounding from putting a negative number under the root.
  TurnRows(Own(e, p), 4, Normalized3(axis), std::sqrt(std::fmax(1.0f - c * c, 0.0f)), c);
}
void AlignAxisInOwnFrame(void* n, const ParticleElementView& e, void* p, float) {
  const Float4 v = ParticleVectorSourceAt(n, kAxisSourceOffset, e, p);
  const float v2 = Dot3(v, v);
  if (v2 <= kParticleEpsilon) return;
  const Float4 dir = v * (1.0f / std::sqrt(v2));
  float* own = Own(e, p);
  // K is first carried along by the own matrix, so the turn covers just the angle still missing;
  // once the axis points along the source, further calls change nothing.
  const Float4 kw = Rotate3(Vec3(n, 16), own);
  const float c = Dot3(kw, dir);
  // Within about two degrees of the source's line, in either direction, the cross product is too
  // short to give a steady axis. The limit also keeps the root below positive.
  if (c * c >= 0.9988079f) return;
  TurnRows(own, 3, Normalized3(Cross3(kw, dir)), std::sqrt(1.0f - c * c), c);
}
void SpinByExpression(void* n, const ParticleElementView& e, void* p, float dt) {
  Vector4 buffer{};
  const Vector4* v =
      EvaluateExprVector(*e.expr, RecordProgram(n, kMotionNodeProgramOffset), e.Block(p), &buffer);
  RotateByAngularVelocity(Own(e, p), {v->x, v->y, v->z, v->w}, dt);
}
void OrientByExpression(void* n, const ParticleElementView& e, void* p, float) {
  Matrix44 buffer{};
  const Matrix44* m =
      EvaluateExprMatrix(*e.expr, RecordProgram(n, kMotionNodeProgramOffset), e.Block(p), &buffer);
  // 48 bytes are the first three rows; the position in row 3 keeps its value.
  std::memcpy(Own(e, p), &m->m[0][0], 48);
}

// Row i of own turned toward the velocity; rows i and k flip when it points away.
void TurnTowardVelocity(const ParticleElementView& e, void* p, int i, int k) {
  const Float4 v = Float4::Load(e.Floats(p, ParticleAttrVelocity));
  const float v2 = Dot3(v, v);
  // A particle that hardly moves keeps its orientation.
  if (v2 < kParticleEpsilon) return;
  float* own = Own(e, p);
  const Float4 r = MatrixRow(own, i);
  const float r2 = Dot3(r, r);
  const float c = Dot3(r, v) / std::sqrt(r2 * v2);
  // Nearly aligned already: the sine would be close to 0, and dividing by it further down would
  // blow up the axis.
  if (1.0f - c < kParticleFadeEpsilon) return;
  // Pointing the opposite way gives no axis either. Negating two different rows keeps the
  // handedness, while negating one would mirror the frame.
  if (c + 1.0f < kParticleFadeEpsilon) {
    (MatrixRow(own, i) * -1.0f).Store(own + 4 * i);
    (MatrixRow(own, k) * -1.0f).Store(own + 4 * k);
    return;
  }
  // The scaled cross product has the sine as its length. For row (1, 0, 0) and velocity (0, 2, 0)
  // it is (0, 0, 1), so s is 1, c is 0 and the row makes a quarter turn about z.
  const Float4 a = Cross3(r, v) * (1.0f / (std::sqrt(r2) * std::sqrt(v2)));
  const float s = Length3(a);
  TurnRows(own, 3, a * (1.0f / s), s, c);
}
int RowIndex(std::uint8_t b) { return b & 3; }
void TurnRowTowardVelocity(void* n, const ParticleElementView& e, void* p, float) {
  // The masking and the remainder keep the index within the three axis rows whatever the byte
  // holds: 3 becomes 0. The load check admits only 0 to 2.
  TurnTowardVelocity(e, p, RowIndex(Byte(n, 16)) % 3, RowIndex(Byte(n, 17)) % 3);
}
void VelocityFrame(void* n, const ParticleElementView& e, void* p, float) {
  // The three bytes name the matrix rows that receive forward, up and side.
  const int f = RowIndex(Byte(n, 16)) % 3, u = RowIndex(Byte(n, 17)) % 3,
            s = RowIndex(Byte(n, 18)) % 3;
  const Float4 v = Float4::Load(e.Floats(p, ParticleAttrVelocity));
  const float* c = &v.x;
  // A velocity with next to nothing in components s and f runs along component u. If that is y,
  // the cross product with (0, 1, 0) below would vanish, so the existing row f is turned instead.
  // A velocity near zero in all three changes nothing.
  if (std::fabs(c[s]) < kParticleEpsilon && std::fabs(c[f]) < kParticleEpsilon) {
    if (!(std::fabs(c[u]) < kParticleEpsilon)) TurnTowardVelocity(e, p, f, s);
    return;
  }
  float* own = Own(e, p);
  // With f = 2, u = 1, s = 0 and velocity (0, 0, 5), forward is (0, 0, 1), side (1, 0, 0) and up
  // (0, 1, 0), which are the identity's rows.
  const Float4 forward = Normalized3(v);
  forward.Store(own + 4 * f);
  Float4 side = Normalized3(Cross3({0.0f, 1.0f, 0.0f, 0.0f}, forward));
  side.w = 0.0f;
  side.Store(own + 4 * s);
  Float4 up = Cross3(forward, side);
  up.w = 0.0f;
  up.Store(own + 4 * u);
}

void WorldFromBirth(void* n, const ParticleElementView& e, void* p, float dt) {
  // The child goes first because it may change the own matrix that the product reads. The other
  // world kinds keep this order.
  RunChild(n, e, p, dt);
  MultiplyMatrix(World(e, p), Own(e, p), e.Floats(p, ParticleAttrBirthMatrix));
}
const float* AttachmentWorld(const ParticleElementView& e, void* p) {
  const ParticleAttachmentMatrices a = e.Attachment(p);
  // Without an attachment the identity stands in, and the world matrix equals the own one.
  return a.world != nullptr ? a.world : kIdentity44;
}
void WorldFromAttachment(void* n, const ParticleElementView& e, void* p, float dt) {
  RunChild(n, e, p, dt);
  MultiplyMatrix(World(e, p), Own(e, p), AttachmentWorld(e, p));
}
void WorldFromBirthAndAttachment(void* n, const ParticleElementView& e, void* p, float dt) {
  RunChild(n, e, p, dt);
  float* world = World(e, p);
  MultiplyMatrix(world, Own(e, p), e.Floats(p, ParticleAttrBirthMatrix));
  // Birth placement is applied before the attachment, so the order of the two products matters.
  MultiplyMatrix(world, world, AttachmentWorld(e, p));
}
void ShiftByPivot(const ParticleElementView& e, void* p, float sign) {
  float* world = World(e, p);
  const Float4 pivot = Float4::Load(e.Floats(p, ParticleAttrPivot));
  // The pivot is rotated by the world matrix as it is at this moment, which is why the caller's
  // order of calls counts. Its w goes into the shift unrotated.
  Float4 shift = Rotate3(pivot, world);
  shift.w = pivot.w;
  (MatrixRow(world, 3) + shift * sign).Store(world + 12);
}
void AboutPivot(void* n, const ParticleElementView& e, void* p, float dt) {
  // The first shift uses the rotation from before the child ran, the second the rotation after it.
  // If the child leaves the world matrix alone, the two cancel.
  ShiftByPivot(e, p, -1.0f);
  RunChild(n, e, p, dt);
  ShiftByPivot(e, p, 1.0f);
}
void OffsetByPivot(void* n, const ParticleElementView& e, void* p, float dt) {
  RunChild(n, e, p, dt);
  ShiftByPivot(e, p, 1.0f);
}
void WorldFromOwn(void* n, const ParticleElementView& e, void* p, float dt) {
  RunChild(n, e, p, dt);
  std::memcpy(World(e, p), Own(e, p), 64);
}
void WorldWithAxes(void* n, const ParticleElementView& e, void* p, float dt) {
  RunChild(n, e, p, dt);
  float* world = World(e, p);
  Multiply3(world, world, e.Floats(p, ParticleAttrAxes));
  // Multiply3 leaves the fourth column as it was, so it is cleared here for the three axis rows.
  world[3] = world[7] = world[11] = 0.0f;
}
void WorldWithAttachmentAxes(void* n, const ParticleElementView& e, void* p, float dt) {
  RunChild(n, e, p, dt);
  const ParticleAttachmentMatrices a = e.Attachment(p);
  const float* second = a.inverse != nullptr ? a.inverse : kIdentity44;
  float normalised[16];
  std::memcpy(normalised, kIdentity44, sizeof normalised);
  for (int i = 0; i < 3; ++i) {
    // Normalising each row takes the attachment's scale out, so only its directions affect the
    // particle. Without an attachment inverse this is the identity.
    Float4 row = Normalized3(MatrixRow(second, i));
    row.w = 0.0f;
    row.Store(normalised + 4 * i);
  }
  float* world = World(e, p);
  Multiply3(world, world, normalised);
  Multiply3(world, world, e.Floats(p, ParticleAttrAxes));
}

// --- Torque kinds -----------------------------------------------------------------------

Float4 LocalToWorld(const ParticleElementView& e, void* p, Float4 v) {
  return Rotate3(v, Own(e, p));
}
Float4 WorldToLocal(const ParticleElementView& e, void* p, Float4 v) {
  // Depends on the stored inverse matching the own matrix, which Integrate sees to after each
  // turn.
  return Rotate3(v, e.Floats(p, ParticleAttrMatrixInverse));
}
// The w component is left to the callers, which handle it without rotation.
void AddXyz(Float4* a, Float4 v) {
  a->x += v.x;
  a->y += v.y;
  a->z += v.z;
}

void PrepareTorqueSource(void* n) { BindParticleVectorSource(RecordBytes(n, kTorqueSourceOffset)); }
void PrepareTorqueSecondSource(void* n) {
  BindParticleVectorSource(RecordBytes(n, kTorqueSecondSourceOffset));
}
void PrepareChildForces(void* n) {
  // Here the count is at 32 and the links start at 36, after the lever vector.
  const std::uint32_t count = RecordU32(n, kTorqueForceCountOffset);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (void* f = RelativeTarget(n, kTorqueForcesOffset + 4 * static_cast<std::ptrdiff_t>(i))) {
      BindParticleForce(f);
    }
  }
}
void PrepareNested(void* n) { BindRigidTorqueNode(RecordBytes(n, kTorqueNestedOffset)); }

void TorqueConstant(void* n, const ParticleElementView&, void*, Float4* a, float) {
  *a += RecordVector(n, 16);
}
void TorqueLocal(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  // The torque is given in the particle's frame and turns with it; w has no direction and is added
  // as it stands.
  const Float4 k = RecordVector(n, 16);
  AddXyz(a, LocalToWorld(e, p, k));
  a->w += k.w;
}
// Per-axis factors of a local-frame difference, back in world axes.
Float4 Scaled(Float4 local, Float4 k) {
  return {local.x * k.x, local.y * k.y, local.z * k.z, 0.0f};
}
void TorqueDamping(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  const Float4 k = RecordVector(n, 16);
  const Float4 w = Angular(e, p);
  // The factors apply per axis of the particle, so the velocity goes into that frame, is scaled
  // and comes back. With an unrotated particle, velocity (2, 0, 0) and x factor 0.5, the torque's
  // x drops by 1.
  const Float4 d = LocalToWorld(e, p, Scaled(WorldToLocal(e, p, w), k));
  a->x -= d.x;
  a->y -= d.y;
  a->z -= d.z;
  a->w -= k.w * w.w;
}
void TorqueSource(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  *a += ParticleVectorSourceAt(n, kTorqueSourceOffset, e, p);
}
void TorqueSpring(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  const Float4 k = RecordVector(n, 16);
  const Float4 target = ParticleVectorSourceAt(n, kTorqueSecondSourceOffset, e, p);
  const Float4 w = Angular(e, p);
  // Pulls the angular velocity toward the source in proportion to the gap, with separate factors
  // along the particle's own axes. At the target the torque is zero.
  AddXyz(a, LocalToWorld(e, p, Scaled(WorldToLocal(e, p, target - w), k)));
  a->w += k.w * (target.w - w.w);
}
void TorqueLever(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  // Lever times force, with the lever fixed in world axes; TorqueLocalLever does the same with a
  // lever that turns with the particle.
  AddXyz(a,
         Cross3(RecordVector(n, 16), ParticleVectorSourceAt(n, kTorqueSecondSourceOffset, e, p)));
}
void TorqueLocalSource(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  const Float4 s = ParticleVectorSourceAt(n, kTorqueSourceOffset, e, p);
  AddXyz(a, LocalToWorld(e, p, s));
  a->w += s.w;
}
void TorqueNoise(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  // The particle's time, scaled by the float at 20, moves along the noise curve; the float at 24
  // scales the result.
  const float t = e.Float(p, ParticleAttrTime) * RecordFloat(n, 20);
  // The pool index picks the seed, so neighbouring particles need not move alike. Only its low 8
  // bits count, so indices 3 and 259 share a seed.
  const auto seed = static_cast<std::int32_t>(
      EffectPermutation(static_cast<std::int32_t>(e.PoolIndex(p) & 255u)));
  Vector4 v{};
  EffectVectorFbm1(&v, t, RecordI32(n, 16), seed);
  *a += Float4{v.x, v.y, v.z, v.w} * RecordFloat(n, 24);
}
void TorqueExpression(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  Vector4 buffer{};
  const Vector4* v =
      EvaluateExprVector(*e.expr, RecordProgram(n, kMotionNodeProgramOffset), e.Block(p), &buffer);
  *a += Float4{v->x, v->y, v->z, v->w};
}
void TorqueFromForces(void* n, const ParticleElementView& e, void* p, Float4* a, float dt) {
  // The forces are added up separately and act together at one lever point, fixed in the
  // particle's frame. The w of the summed force is dropped.
  Float4 force;
  const std::uint32_t count = RecordU32(n, kTorqueForceCountOffset);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (void* f = RelativeTarget(n, kTorqueForcesOffset + 4 * static_cast<std::ptrdiff_t>(i))) {
      ApplyParticleForce(f, e, p, &force, dt);
    }
  }
  AddXyz(a, Cross3(LocalToWorld(e, p, Vec3(n, 16)), force));
}
void TorqueScaledNested(void* n, const ParticleElementView& e, void* p, Float4* a, float dt) {
  // The nested torque gets its own sum, so the particle's factor scales that part alone and not
  // what other nodes have already added.
  Float4 nested;
  ApplyRigidTorqueNode(RecordBytes(n, kTorqueNestedOffset), e, p, &nested, dt);
  *a += nested * RecordFloat(p, RecordI32(n, 16));
}
void TorqueLocalLever(void* n, const ParticleElementView& e, void* p, Float4* a, float) {
  AddXyz(a, Cross3(LocalToWorld(e, p, Vec3(n, 16)),
                   ParticleVectorSourceAt(n, kTorqueSecondSourceOffset, e, p)));
}

}  // namespace

// The position in the table is the kind stored in the data, so rows can't be reordered. A new kind
// also needs a case in VerifyRigidMotionNode, whose default treats a kind as a wrapper with a
// child.
const RigidMotionRow RigidMotionOps[kRigidMotionKindCount] = {
    {PrepareNoParameters, MotionNothing},
    {PrepareTorques, Integrate<false>},
    {PrepareValueSource, SpinBySource},
    {PrepareAxisSource, AlignAxis},
    {PrepareRandomValues, SpinByExpression},
    {PrepareRandomValues, OrientByExpression},
    {PrepareNoParameters, TurnRowTowardVelocity},
    {PrepareNoParameters, VelocityFrame},
    {PrepareChild, WorldFromBirth},
    {PrepareChild, WorldFromAttachment},
    {PrepareChild, WorldFromBirthAndAttachment},
    {PrepareChild, AboutPivot},
    {PrepareChild, OffsetByPivot},
    {PrepareTorques, Integrate<true>},
    {PrepareValueSource, SpinBySourceRate},
    {PrepareAxisSource, AlignAxisInOwnFrame},
    {PrepareChild, WorldFromOwn},
    {PrepareChild, WorldWithAxes},
    {PrepareChild, WorldWithAttachmentAxes},
};

// Indexed by torque kind; prepare must match the sources, links or nested node that the apply
// function of the same row uses.
const RigidTorqueRow RigidTorqueOps[kRigidTorqueKindCount] = {
    {PrepareNoParameters, TorqueConstant},     {PrepareNoParameters, TorqueLocal},
    {PrepareNoParameters, TorqueDamping},      {PrepareTorqueSource, TorqueSource},
    {PrepareTorqueSecondSource, TorqueSpring}, {PrepareTorqueSecondSource, TorqueLever},
    {PrepareTorqueSource, TorqueLocalSource},  {PrepareRandomVectors, TorqueNoise},
    {PrepareRandomValues, TorqueExpression},   {PrepareChildForces, TorqueFromForces},
    {PrepareNested, TorqueScaledNested},       {PrepareTorqueSecondSource, TorqueLocalLever},
};

void BindRigidMotionNode(void* node) {
  const std::uint32_t kind = RecordKind(node);
  // The kind is used as an index without a range check, so the node must have been verified.
  // Prepare also binds embedded or linked nodes.
  RigidMotionOps[kind].prepare(node);
  RecordField<std::uint32_t>(node, kMotionNodeRowOffset) = kind;
}
void BindRigidTorqueNode(void* node) {
  const std::uint32_t kind = RecordKind(node);
  RigidTorqueOps[kind].prepare(node);
  RecordField<std::uint32_t>(node, kMotionNodeRowOffset) = kind;
}
void ApplyRigidMotionNode(void* node, const ParticleElementView& element, void* particle,
                          float dt) {
  RigidMotionOps[RecordKind(node)].apply(node, element, particle, dt);
}
void ApplyRigidTorqueNode(void* node, const ParticleElementView& element, void* particle,
                          Float4* torque, float dt) {
  RigidTorqueOps[RecordKind(node)].apply(node, element, particle, torque, dt);
}

void RotateByAngularVelocity(float* matrix, const Float4& angularVelocity, float dt) {
  const Float4 t{angularVelocity.x * dt, angularVelocity.y * dt, angularVelocity.z * dt, 0.0f};
  const float t2 = Dot3(t, t);
  if (t2 <= 0.0f) return;
  // Sine and cosine come from the length of the turn vector without trigonometry. The angle is its
  // arctangent, close to the length for small steps but always below a quarter turn: length 1
  // turns by 45 degrees. The zero test above protects the division by length.
  const float length = std::sqrt(t2);
  const float norm = std::sqrt(1.0f + t2);
  // Only three rows turn, so the position stays put.
  TurnRows(matrix, 3, t * (1.0f / length), length / norm, 1.0f / norm);
}

bool InvertUpper3x3(float* out, const float* in) {
  // The nine values are copied out first, so out may be the same matrix as in. If there is no
  // inverse, out is not touched.
  const float m[9] = {in[0], in[1], in[2], in[4], in[5], in[6], in[8], in[9], in[10]};
  float r[9];
  if (!Invert33(r, m)) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i * 4 + j] = r[i * 3 + j];
    out[i * 4 + 3] = 0.0f;
  }
  // The translation is not inverted but cleared, which makes the result a pure 3x3 inverse in 4x4
  // form.
  out[12] = out[13] = out[14] = 0.0f;
  out[15] = 1.0f;
  return true;
}

namespace {

bool EmbeddedFits(const void* node, int offset, std::uint32_t minimum) {
  const std::uint32_t size = RecordSize(node);
  // The outer record must reach past the smallest inner one before the inner size is read. With
  // size 40, offset 16 and minimum 16, the inner record may have 16 to 24 bytes.
  if (size < static_cast<std::uint32_t>(offset) + minimum) return false;
  const std::uint32_t inner = RecordSize(RecordBytes(node, offset));
  return inner >= minimum && inner <= size - static_cast<std::uint32_t>(offset);
}
bool SourceAt(const void* node, int offset, const RecordBounds& bounds, std::uint32_t particleBytes,
              int depth) {
  return EmbeddedFits(node, offset, 12) &&
         VerifyParticleVectorSource(RecordBytes(node, offset), bounds, particleBytes, depth + 1);
}
bool ProgramAt(const void* node, EExprGroup group, std::uint32_t particleBytes) {
  const std::uint32_t size = RecordSize(node);
  // The program takes up the rest of the node, counted in 4-byte words.
  return size > kMotionNodeProgramOffset &&
         VerifyExprProgram(group, RecordProgram(node, kMotionNodeProgramOffset),
                           (size - kMotionNodeProgramOffset) / 4, particleBytes, nullptr);
}
bool ParticleFloatAt(std::int32_t offset, std::uint32_t particleBytes) {
  // Adding in 64 bits keeps a large offset from wrapping round into the valid range.
  return offset >= 0 && static_cast<std::uint64_t>(offset) + 4 <= particleBytes;
}
template <typename Verify>
bool LinksAt(const void* node, int countOffset, const RecordBounds& bounds, Verify verify) {
  const std::uint32_t size = RecordSize(node);
  if (size < static_cast<std::uint32_t>(countOffset) + 4) return false;
  const std::uint32_t count = RecordU32(node, countOffset);
  // The division avoids overflow in count times 4. A node of 32 bytes with its count at 16 has 12
  // bytes left, which is room for three links.
  if (count > (size - static_cast<std::uint32_t>(countOffset) - 4) / 4) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    bool ok = true;
    const void* target = bounds.Target(node, countOffset + 4 + 4 * static_cast<int>(i), &ok);
    // A null link is refused here, although the loops that bind and apply would pass over it.
    if (!ok || target == nullptr || !verify(target)) return false;
  }
  return true;
}

}  // namespace

bool VerifyRigidMotionNode(const void* node, const RecordBounds& bounds,
                           std::uint32_t particleBytes, int depth) {
  // The depth limit ends the recursion through children, torques and forces, and the header must
  // be in bounds before it is read.
  if (depth > kMotionGraphMaxDepth || bounds.Record(node, 16) == nullptr) return false;
  const std::uint32_t kind = RecordKind(node);
  if (kind >= kRigidMotionKindCount) return false;
  const std::uint32_t size = RecordSize(node);
  switch (kind) {
    case 0:
      return true;
    case 1:
    case 13:
      return LinksAt(node, 16, bounds, [&](const void* t) {
        return VerifyRigidTorqueNode(t, bounds, particleBytes, depth + 1);
      });
    case 2:
    case 14: {
      const std::int32_t value = RecordI32(node, 16);
      // Only -1 is accepted as the mark for no scaling value; other negative offsets fail.
      if (value != -1 && !ParticleFloatAt(value, particleBytes)) return false;
      return SourceAt(node, kValueSourceOffset, bounds, particleBytes, depth);
    }
    case 3:
    case 15:
      return SourceAt(node, kAxisSourceOffset, bounds, particleBytes, depth);
    case 4:
      return ProgramAt(node, EExprGroup::Vector, particleBytes);
    case 5:
      return ProgramAt(node, EExprGroup::Matrix, particleBytes);
    case 6:
      // The two row bytes end at 18, so the node needn't be padded further.
      return size >= 18 && Byte(node, 16) < 3 && Byte(node, 17) < 3;
    case 7:
      return size >= 19 && Byte(node, 16) < 3 && Byte(node, 17) < 3 && Byte(node, 18) < 3;
    default:
      // Kinds 8 to 12 and 16 to 18 carry a child motion node at 16, which is checked one level
      // deeper.
      return EmbeddedFits(node, kChildOffset, 16) &&
             VerifyRigidMotionNode(RecordBytes(node, kChildOffset), bounds, particleBytes,
                                   depth + 1);
  }
}

bool VerifyRigidTorqueNode(const void* node, const RecordBounds& bounds,
                           std::uint32_t particleBytes, int depth) {
  if (depth > kMotionGraphMaxDepth || bounds.Record(node, 16) == nullptr) return false;
  const std::uint32_t kind = RecordKind(node);
  if (kind >= kRigidTorqueKindCount) return false;
  const std::uint32_t size = RecordSize(node);
  switch (kind) {
    case 0:
    case 1:
    case 2:
      // The parameter is one vector of 16 bytes starting at 16.
      return size >= 32;
    case 3:
    case 6:
      return SourceAt(node, kTorqueSourceOffset, bounds, particleBytes, depth);
    case 4:
    case 5:
    case 11:
      // The lever or factor vector occupies 16 to 31 and the source comes after it.
      return size >= 32 && SourceAt(node, kTorqueSecondSourceOffset, bounds, particleBytes, depth);
    case 7:
      // Three 4-byte parameters, at 16, 20 and 24.
      return size >= 28;
    case 8:
      return ProgramAt(node, EExprGroup::Vector, particleBytes);
    case 9:
      // The lever lies ahead of the count at 32, so a node too short for both is refused before
      // the links are followed.
      return size >= 36 && LinksAt(node, kTorqueForceCountOffset, bounds, [&](const void* f) {
               return VerifyParticleForce(f, bounds, particleBytes, depth + 1);
             });
    default:  // 10
      return ParticleFloatAt(RecordI32(node, 16), particleBytes) &&
             EmbeddedFits(node, kTorqueNestedOffset, 16) &&
             VerifyRigidTorqueNode(RecordBytes(node, kTorqueNestedOffset), bounds, particleBytes,
                                   depth + 1);
  }
}

}  // namespace obgl
