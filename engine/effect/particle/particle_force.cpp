/*
 * Computes the force one node adds to one particle, with a table row per node kind supplying a
 * prepare and an apply step. VerifyParticleForce must accept a record first; BindParticleForce
 * then prepares it, and ApplyParticleForce adds its force to the accumulator for a given particle.
 * Parameters come from the node's record, while velocity, mass, drag and coupling come from the
 * particle's attributes. The enum, the layout table and the operation table share one order, so a
 * new kind needs the same index in all three.
 */
#include "engine/effect/particle/particle_force.h"

#include <cmath>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/particle_motion.h"

namespace obgl {
namespace {

constexpr int kForceSourceOffset = 16;
// The wind forms with coefficients of their own keep those from byte 16, which moves the source to
// 32. A kind's prepare step, apply function and layout entry must agree on the offset.
constexpr int kForceQuadraticSourceOffset = 32;

Float4 Velocity(const ParticleElementView& e, const void* p) {
  return Float4::Load(e.Floats(p, ParticleAttrVelocity));
}
float Mass(const ParticleElementView& e, void* p) { return e.Float(p, ParticleAttrMass); }
float Drag(const ParticleElementView& e, void* p) { return e.Float(p, ParticleAttrDrag); }
float Coupling(const ParticleElementView& e, void* p) { return e.Float(p, ParticleAttrCoupling); }
// The implicit step's coefficient k m / (k dt + m).
float StableCoefficient(float k, float m, float dt) { return SafeRatio(k * m, k * dt + m); }
// The quadratic form's: h = (|d| + c) k, b = h m / (c m + h dt).
float QuadraticCoefficient(float speed, float c, float k, float m, float dt) {
  // Under a velocity step of force times dt / m, the fraction lost is h dt / (c m + h dt), below 1
  // for positive inputs. With speed 3, c 1, k 0.5, m 2 and dt 0.5, h is 2 and the result 4 / 3, so
  // a third of the velocity goes.
  const float h = (speed + c) * k;
  return SafeRatio(h * m, c * m + h * dt);
}

void PrepareSource(void* node) { BindParticleVectorSource(RecordBytes(node, kForceSourceOffset)); }
void PrepareQuadraticSource(void* node) {
  BindParticleVectorSource(RecordBytes(node, kForceQuadraticSourceOffset));
}

void Acceleration(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  *f += RecordVector(n, 16) * Mass(e, p);
}
void ConstantForce(void* n, const ParticleElementView&, void*, Float4* f, float) {
  *f += RecordVector(n, 16);
}
void LinearDrag(void*, const ParticleElementView& e, void* p, Float4* f, float) {
  *f -= Velocity(e, p) * Drag(e, p);
}
void WindDrag(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  *f += (ParticleVectorSourceAt(n, kForceSourceOffset, e, p) - Velocity(e, p)) * Drag(e, p);
}
void AccelerationField(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  *f += ParticleVectorSourceAt(n, kForceSourceOffset, e, p) * Mass(e, p);
}
void CoupledField(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  *f += ParticleVectorSourceAt(n, kForceSourceOffset, e, p) * Coupling(e, p);
}

// The swirls turn the velocity's part across the axis toward g (v x w), keeping its length.
// Both return without adding anything for a vanishing axis, a velocity along the axis or a
// degenerate turn, so neither divides by zero.
struct SwirlTerms {
  Float4 p;  // the velocity's part across the axis (w: v.w - w.w s)
  Float4 c;  // g (v x w)
  float length;
};
// Removes the part of v along w. For v = (3, 0, 4) and w = (0, 0, 2), s is 8 / 4 = 2 and p is (3,
// 0, 0) with length 3. c is perpendicular to p, so adding it turns p around the axis. On false the
// terms may be unset.
bool Swirl(const Float4& v, const Float4& w, float g, SwirlTerms* t) {
  const float ww = Dot3(w, w);
  if (ww <= kParticleEpsilon) return false;
  const float s = Dot3(v, w) / ww;
  t->c = Cross3(v, w) * g;
  t->p = v - w * s;
  t->length = Length3(t->p);
  return t->length > kParticleEpsilon;
}
// Turns p dt, scales it back to its old length and adds the difference. With p = (3, 0, 0), c =
// (0, -4, 0) and dt 0.5, q is (1.5, -2, 0) with length 2.5, k is 0.6 and the force gains (-0.6,
// -1.2, 0).
void SwirlPlain(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  SwirlTerms t;
  if (!Swirl(Velocity(e, p), ParticleVectorSourceAt(n, kForceSourceOffset, e, p), Coupling(e, p),
             &t))
    return;
  const Float4 step = t.p * dt;
  const float length = Length3(step);
  Float4 q = t.c * dt + step;
  q.w = step.w;
  const float qLength = Length3(q);
  if (qLength == 0.0f) return;
  const float k = length / qLength;
  f->x += q.x * k - step.x;
  f->y += q.y * k - step.y;
  f->z += q.z * k - step.z;
  f->w += q.w * length - step.w;
}
void SwirlStable(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  SwirlTerms t;
  if (!Swirl(Velocity(e, p), ParticleVectorSourceAt(n, kForceSourceOffset, e, p), Coupling(e, p),
             &t))
    return;
  const float m = Mass(e, p);
  Float4 q = t.c * (dt / m) + t.p;
  q.w = t.p.w;
  const float qLength = Length3(q);
  if (qLength == 0.0f) return;
  const float k = t.length / qLength;
  // The difference below is a change of velocity. Multiplying by m / dt makes it the force that a
  // step of force times dt / m turns back into that change, so the part across the axis keeps its
  // length.
  const float u = m / dt;
  f->x += u * (q.x * k - t.p.x);
  f->y += u * (q.y * k - t.p.y);
  f->z += u * (q.z * k - t.p.z);
  f->w += u * (q.w * t.length - t.p.w);
}
void SourceForce(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  *f += ParticleVectorSourceAt(n, kForceSourceOffset, e, p);
}
void NoiseForce(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  const auto octaves = RecordField<std::int32_t>(n, 16);
  const float t = e.Float(p, ParticleAttrTime) * RecordFloat(n, 20);
  // Only the low eight bits of the pool index choose the noise, so slots 3 and 259 follow the same
  // one.
  const auto index = static_cast<std::int32_t>(
      EffectPermutation(static_cast<std::int32_t>(e.PoolIndex(p) & 255u)));
  Vector4 v{};
  EffectVectorFbm1(&v, t, octaves, index);
  *f += Float4{v.x, v.y, v.z, v.w} * RecordFloat(n, 24);
}
// The fraction of velocity lost is k dt / (k dt + m). With drag 4, mass 1 and dt 0.5 that is 2 /
// 3, where the plain form would remove twice the velocity and reverse the motion.
void LinearDragStable(void*, const ParticleElementView& e, void* p, Float4* f, float dt) {
  *f -= Velocity(e, p) * StableCoefficient(Drag(e, p), Mass(e, p), dt);
}
void WindDragStable(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  *f += (ParticleVectorSourceAt(n, kForceSourceOffset, e, p) - Velocity(e, p)) *
        StableCoefficient(Drag(e, p), Mass(e, p), dt);
}
void QuadraticDragStable(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  const Float4 v = Velocity(e, p);
  *f -= v * QuadraticCoefficient(Length3(v), RecordFloat(n, 16), Drag(e, p), Mass(e, p), dt);
}
void QuadraticWindDragStable(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  const Float4 d = ParticleVectorSourceAt(n, kForceQuadraticSourceOffset, e, p) - Velocity(e, p);
  *f += d * QuadraticCoefficient(Length3(d), RecordFloat(n, 16), Drag(e, p), Mass(e, p), dt);
}
// Per-axis drag in the particle's own frame: axis i loses the fraction f.i per step.
Float4 AxisDrag(void* n, const ParticleElementView& e, void* p, Float4 d, float dt) {
  const float m = Mass(e, p);
  const float u = m / dt;
  // With x = m / (drag dt), c / (c + x) equals c drag dt / (c drag dt + m). For m 2, drag 4, dt
  // 0.5 and cx 3, x is 1 and the particle's x axis loses 3 / 4.
  const float x = SafeRatio(m, Drag(e, p) * dt);
  // Here x has a zero divisor and carries no meaning, so the fractions are set to 0 directly.
  const bool noDrag = Drag(e, p) * dt == 0.0f;
  const float cx = RecordFloat(n, 16), cy = RecordFloat(n, 20), cz = RecordFloat(n, 24);
  const Float4 fraction =
      noDrag ? Float4{}
             : Float4{SafeRatio(cx, cx + x), SafeRatio(cy, cy + x), SafeRatio(cz, cz + x), 0.0f};
  const Float4 local = Rotate3(d, e.Floats(p, ParticleAttrMatrixInverse));
  const Float4 scaled{fraction.x * local.x, fraction.y * local.y, fraction.z * local.z, 0.0f};
  Float4 world = Rotate3(scaled, e.Floats(p, ParticleAttrMatrix));
  world.w = d.w;
  return world * u;
}
void AxisDragStable(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  *f -= AxisDrag(n, e, p, Velocity(e, p), dt);
}
void AxisWindDragStable(void* n, const ParticleElementView& e, void* p, Float4* f, float dt) {
  *f += AxisDrag(n, e, p,
                 ParticleVectorSourceAt(n, kForceQuadraticSourceOffset, e, p) - Velocity(e, p), dt);
}
void ExpressionForce(void* n, const ParticleElementView& e, void* p, Float4* f, float) {
  Vector4 buffer{};
  const Vector4* v = EvaluateExprVector(
      *e.expr, &RecordField<std::uint32_t>(n, kMotionNodeProgramOffset), e.Block(p), &buffer);
  *f += Float4{v->x, v->y, v->z, v->w};
}

// Where each kind keeps its source (0: none) and its smallest record.
struct ForceLayout {
  int sourceOffset;
  std::uint32_t minimumBytes;
};
// Indexed by kind. Without a source the minimum covers the fixed parameters: the last float of
// kind 9 starts at 24 and ends at 28. With a source it reaches only to the source's start, and
// VerifyParticleForce checks the remainder.
constexpr ForceLayout kForceLayouts[kParticleForceKindCount] = {
    {0, 32}, {0, 32}, {0, 12},  {16, 16}, {16, 16}, {16, 16}, {16, 16}, {16, 16}, {16, 16},
    {0, 28}, {0, 12}, {16, 16}, {0, 20},  {32, 32}, {0, 28},  {0, 28},  {32, 32},
};

}  // namespace

const ParticleForceRow ParticleForceOps[kParticleForceKindCount] = {
    {PrepareNoParameters, Acceleration},
    {PrepareNoParameters, ConstantForce},
    {PrepareNoParameters, LinearDrag},
    {PrepareSource, WindDrag},
    {PrepareSource, AccelerationField},
    {PrepareSource, CoupledField},
    {PrepareSource, SwirlPlain},
    {PrepareSource, SwirlStable},
    {PrepareSource, SourceForce},
    {PrepareRandomVectors, NoiseForce},
    {PrepareNoParameters, LinearDragStable},
    {PrepareSource, WindDragStable},
    {PrepareNoParameters, QuadraticDragStable},
    {PrepareQuadraticSource, QuadraticWindDragStable},
    {PrepareNoParameters, AxisDragStable},
    {PrepareRandomValues, ExpressionForce},
    {PrepareQuadraticSource, AxisWindDragStable},
};

// The kind indexes the table without a range check, so the node must have passed
// VerifyParticleForce. The row number is written back into the node, which therefore has to be
// writable.
void BindParticleForce(void* node) {
  const std::uint32_t kind = RecordKind(node);
  ParticleForceOps[kind].prepare(node);
  RecordField<std::uint32_t>(node, kMotionNodeRowOffset) = kind;
}

void ApplyParticleForce(void* node, const ParticleElementView& element, void* particle,
                        Float4* force, float dt) {
  ParticleForceOps[RecordKind(node)].apply(node, element, particle, force, dt);
}

bool VerifyParticleForce(const void* node, const RecordBounds& bounds, std::uint32_t particleBytes,
                         int depth) {
  // The 12 header bytes must be in bounds before kind and size are read from them. The depth limit
  // stops sources that nest too far.
  if (depth > kMotionGraphMaxDepth || bounds.Record(node, 12) == nullptr) return false;
  const std::uint32_t kind = RecordKind(node);
  if (kind >= kParticleForceKindCount) return false;
  const std::uint32_t size = RecordSize(node);
  const ForceLayout& layout = kForceLayouts[kind];
  if (size < layout.minimumBytes) return false;
  if (kind == static_cast<std::uint32_t>(ParticleForceKind::ExpressionForce)) {
    return VerifyExprProgram(EExprGroup::Vector,
                             &RecordField<std::uint32_t>(node, kMotionNodeProgramOffset),
                             (size - kMotionNodeProgramOffset) / 4, particleBytes, nullptr);
  }
  if (layout.sourceOffset == 0) return true;
  const void* source = RecordBytes(node, layout.sourceOffset);
  // This cannot wrap, because minimumBytes is never less than the source offset. A kind 3 record
  // of 40 bytes leaves 24, so a source claiming 28 is refused.
  const std::uint32_t room = size - static_cast<std::uint32_t>(layout.sourceOffset);
  if (room < 12 || RecordSize(source) < 12 || RecordSize(source) > room) return false;
  return VerifyParticleVectorSource(source, bounds, particleBytes, depth + 1);
}

}  // namespace obgl
