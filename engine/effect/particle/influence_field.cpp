/*
 * Computes a weight for a point in space from a tree of influence records held in effect data.
 * Leaf records measure a distance (to a sphere's centre, an axis, a plane or a reference value)
 * and pass it through a falloff curve, while combiner records merge the weights of their children.
 * Both levels dispatch by the kind in the record head through a table of functions. Records are
 * changed in place: prepare and update place them from the state block, evaluate only reads them,
 * and release restores the placement. VerifyInfluence has to accept a tree first, since the other
 * functions check neither kinds nor links.
 */
#include "engine/effect/particle/influence_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effect/particle/effect_vector_math.h"
#include "engine/effect/particle/expression_verifier.h"

namespace obgl {
namespace {

using InfluenceHead = S_PARTICLE_RECORD_HEAD;

// Lets an angle falloff have its radius and width in degrees.
constexpr float kDegreesPerRadian = 57.29578f;
// Lengths up to this are treated as having no direction in EvaluateAngleFalloff.
constexpr float kInfluenceNearZero = 1.1920929e-5f;
// Influence trees deeper than this, or with more records than the second bound, are
// refused: data cannot make the walk loop or explode.
constexpr uint32_t kMaxInfluenceDepth = 16;
// Counts visits, not distinct records. If both links of each record led to the same child, the
// visits would double at every level, and this bound stops that long before the depth bound does.
constexpr uint32_t kMaxInfluenceRecords = 1024;
// Byte offset in the state block of the float that a value influence compares with its reference.
constexpr uint32_t kInfluenceStateValueOffset = 16;

// ---- falloffs ----
float FalloffStep(CExprContext&, const S_PARTICLE_FALLOFF& f, float x) {
  // The radius itself is already outside. Negative distances, which a plane produces, count as
  // inside for any radius of 0 or more.
  return x < f.radius ? 1.0f : 0.0f;
}
// With radius 2 and width 4, a distance of 3 gives 0.75. A width of 0 never reaches the division,
// because past is not below it, and gives a hard edge.
float LinearFalloff(CExprContext&, const S_PARTICLE_FALLOFF& f, float x) {
  if (x < f.radius) return 1.0f;
  const float past = x - f.radius;
  return past < f.width ? 1.0f - past / f.width : 0.0f;
}
float ExponentialFalloff(CExprContext&, const S_PARTICLE_FALLOFF& f, float x) {
  if (x < f.radius) return 1.0f;
  // A width of 0 is a step down to 0 (the guarded form; 0 / 0 at x = R otherwise).
  if (f.width == 0.0f) return 0.0f;
  // Falls to about 0.37 one width past the radius and approaches 0 without a cutoff.
  return static_cast<float>(std::exp(static_cast<double>(-(x - f.radius) / f.width)));
}
float SmoothFalloff(CExprContext&, const S_PARTICLE_FALLOFF& f, float x) {
  if (x < f.radius) return 1.0f;
  const float past = x - f.radius;
  // Written as a negated test so that a NaN distance gives 0 as well; it also keeps a width of 0
  // away from the division.
  if (!(past < f.width)) return 0.0f;
  const float u = 1.0f - past / f.width;
  // Eases in and out, with a flat slope at both ends: radius 1, width 4 and distance 2 give u =
  // 0.75 and a weight of about 0.84.
  return u * u * (3.0f - 2.0f * u);
}
float InverseFalloff(CExprContext&, const S_PARTICLE_FALLOFF& f, float x) {
  if (x < f.radius) return 1.0f;
  // Starts at width / width = 1 on the radius, so the curve has no jump there, and is down to one
  // half a full width further out. The divisor is 0 on the radius when the width is 0, hence the
  // test.
  const float divisor = x - f.radius + f.width;
  return divisor == 0.0f ? 0.0f : f.width / divisor;
}
float ExpressionFalloff(CExprContext& context, const S_PARTICLE_FALLOFF& f, float x) {
  // The program's words are stored inside the falloff record itself, at a fixed offset from its
  // start, and the distance is its single input.
  const uint32_t* program = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(&f) +
                                                              kFalloffProgramOffset);
  return EvaluateExprOfOne(context, program, x);
}
// Fills the hook columns of the falloff table, so callers can call the hooks without a null test.
void NoFalloffHook(S_PARTICLE_FALLOFF&) {}

// Clearing prepared is what lets the next PrepareFalloff run the begin hook again.
void EndFalloff(S_PARTICLE_FALLOFF& f) {
  ParticleFalloffOps[f.head.kind].onEnd(f);
  f.head.prepared = 0;
  f.begun = 0;
}

// ---- combiners ----
const InfluenceHead& InfluenceChild(const InfluenceHead& record, int32_t i) {
  const auto& c = reinterpret_cast<const S_INFLUENCE_COMBINER&>(record);
  // A link holds a byte distance from its own address, not from the record: a link at byte 20
  // holding 44 leads to byte 64. The block can therefore be moved as a whole without patching
  // links.
  const int32_t* link = &c.children[0] + i;
  return *reinterpret_cast<const InfluenceHead*>(reinterpret_cast<const uint8_t*>(link) + *link);
}
InfluenceHead& InfluenceChild(InfluenceHead& record, int32_t i) {
  // The cast only gives back the write access that the caller's reference already had.
  return const_cast<InfluenceHead&>(InfluenceChild(static_cast<const InfluenceHead&>(record), i));
}
int32_t InfluenceChildCount(const InfluenceHead& record) {
  return reinterpret_cast<const S_INFLUENCE_COMBINER&>(record).childCount;
}
float InfluenceChildWeight(CExprContext& context, const InfluenceHead& record, int32_t i,
                           const Vector4& point) {
  const InfluenceHead& child = InfluenceChild(record, i);
  return ParticleInfluenceOps[child.kind].evaluate(context, child, point);
}

float InfluenceProduct(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const int32_t n = InfluenceChildCount(r);
  // No children means no influence here, not the neutral 1 of an empty product.
  if (n <= 0) return 0.0f;
  float w = InfluenceChildWeight(context, r, 0, p);
  // Stops at the first 0, since later children could not change the result, so children that are
  // cheap or often 0 are best placed first.
  for (int32_t i = 1; i < n && w != 0.0f; ++i) w *= InfluenceChildWeight(context, r, i, p);
  return w;
}
float InfluenceLargest(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const int32_t n = InfluenceChildCount(r);
  if (n <= 0) return 0.0f;
  float w = InfluenceChildWeight(context, r, 0, p);
  for (int32_t i = 1; i < n; ++i) {
    const float c = InfluenceChildWeight(context, r, i, p);
    // Compares sizes but keeps the sign: -0.8 wins over 0.5 and is returned as -0.8. On a tie the
    // earlier child stays.
    if (std::fabs(c) > std::fabs(w)) w = c;
  }
  return w;
}
float InfluenceSmallest(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const int32_t n = InfluenceChildCount(r);
  if (n <= 0) return 0.0f;
  float w = InfluenceChildWeight(context, r, 0, p);
  // A weight of 0 ends the loop because no other size can be smaller.
  for (int32_t i = 1; i < n && w != 0.0f; ++i) {
    const float c = InfluenceChildWeight(context, r, i, p);
    if (std::fabs(c) < std::fabs(w)) w = c;
  }
  return w;
}
// The average of no children is 0, not 0 / 0.
float InfluenceAverage(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const int32_t n = InfluenceChildCount(r);
  if (n <= 0) return 0.0f;
  float sum = 0.0f;
  // Children that weigh 0 still count in the divisor: 1, 0 and 0.5 average to 0.5.
  for (int32_t i = 0; i < n; ++i) sum += InfluenceChildWeight(context, r, i, p);
  return sum / static_cast<float>(n);
}

// The same state block goes to every child, so source offsets anywhere in the tree refer to one
// common layout.
void UpdateInfluenceChildren(CExprContext& context, InfluenceHead& r, S_EFFECT_BLOCK state) {
  for (int32_t i = 0; i < InfluenceChildCount(r); ++i) {
    InfluenceHead& child = InfluenceChild(r, i);
    ParticleInfluenceOps[child.kind].update(context, child, state);
  }
}
// Goes through PrepareInfluence and not the table, so that each child also gets its prepared flag,
// which the release below depends on.
void PrepareInfluenceChildren(CExprContext& context, InfluenceHead& r, S_EFFECT_BLOCK state) {
  for (int32_t i = 0; i < InfluenceChildCount(r); ++i)
    PrepareInfluence(context, InfluenceChild(r, i), state);
}
void ReleaseInfluenceChildren(InfluenceHead& r) {
  for (int32_t i = 0; i < InfluenceChildCount(r); ++i) {
    InfluenceHead& child = InfluenceChild(r, i);
    // Skips children that were not prepared or are already released, so a child reached through
    // two links is released once.
    if (child.prepared == 0) continue;
    ParticleInfluenceOps[child.kind].release(child);
    child.prepared = 0;
  }
}

// ---- sphere ----
S_INFLUENCE_SPHERE& SphereOf(InfluenceHead& r) { return reinterpret_cast<S_INFLUENCE_SPHERE&>(r); }
const S_INFLUENCE_SPHERE& SphereOf(const InfluenceHead& r) {
  return reinterpret_cast<const S_INFLUENCE_SPHERE&>(r);
}

void PlaceSphere(S_INFLUENCE_SPHERE& s, S_EFFECT_BLOCK state) {
  Vector4 position{};
  // A source offset of 0 or less means the sphere has no source. Otherwise the base centre acts as
  // an offset from the position read: base (1, 0, 0) and source (4, 2, 0) put the centre at (5, 2,
  // 0).
  if (s.sourceOffset > 0 && state.Read(static_cast<uint32_t>(s.sourceOffset), &position)) {
    s.centre = {position.x + s.baseCentre.x, position.y + s.baseCentre.y,
                position.z + s.baseCentre.z, position.w + s.baseCentre.w};
  } else {
    s.centre = s.baseCentre;
  }
}
float EvaluateSphere(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const S_INFLUENCE_SPHERE& s = SphereOf(r);
  const Vector4 d = effect_math::Sub(p, s.centre);
  return EvaluateFalloff(context, s.falloff, std::sqrt(effect_math::Dot3(d, d)));
}
// Without a source the centre set by the prepare step still holds, so there is nothing to
// recompute.
void UpdateSphere(CExprContext&, InfluenceHead& r, S_EFFECT_BLOCK state) {
  if (SphereOf(r).sourceOffset > 0) PlaceSphere(SphereOf(r), state);
}
// Places the centre even without a source, because the evaluation reads centre and never
// baseCentre.
void PrepareSphere(CExprContext&, InfluenceHead& r, S_EFFECT_BLOCK state) {
  PlaceSphere(SphereOf(r), state);
  PrepareFalloff(SphereOf(r).falloff);
}
void ReleaseSphere(InfluenceHead& r) {
  // Drops the last followed position, so the record again holds its authored centre.
  SphereOf(r).centre = SphereOf(r).baseCentre;
  EndFalloff(SphereOf(r).falloff);
}

// ---- axis and plane ----
S_INFLUENCE_AXIS& AxisOf(InfluenceHead& r) { return reinterpret_cast<S_INFLUENCE_AXIS&>(r); }
const S_INFLUENCE_AXIS& AxisOf(const InfluenceHead& r) {
  return reinterpret_cast<const S_INFLUENCE_AXIS&>(r);
}

void PlaceAxis(S_INFLUENCE_AXIS& a, S_EFFECT_BLOCK state) {
  const Matrix44& m = a.placement;
  Vector4 v{};
  if (a.centreSourceOffset > 0 && state.Read(static_cast<uint32_t>(a.centreSourceOffset), &v)) {
    float* out = &a.centre.x;
    for (int j = 0; j < 4; ++j) {
      // Row vector times the full matrix: the translation in row 3 is scaled by v.w, so a source
      // with w = 1 is moved by it and one with w = 0 is only turned.
      out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + v.w * m.m[3][j];
    }
  } else {
    // Without a source the centre is the placement's translation row.
    a.centre = effect_math::MatrixRow(m, 3);
  }
  if (a.axisSourceOffset > 0 && state.Read(static_cast<uint32_t>(a.axisSourceOffset), &v)) {
    float* out = &a.axis.x;
    // A direction must not be translated, so row 3 is left out and w is passed through unchanged.
    // The result is not normalised.
    for (int j = 0; j < 3; ++j) out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j];
    a.axis.w = v.w;
  } else {
    // The default axis is row 1 of the placement, its local y direction.
    a.axis = effect_math::MatrixRow(m, 1);
  }
}
float EvaluateAxis(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const S_INFLUENCE_AXIS& a = AxisOf(r);
  const Vector4 d = effect_math::Sub(p, a.centre);
  // The part of the offset along the axis is removed and the length of the rest is the distance.
  // For axis (0, 1, 0) and offset (3, 7, 4), along is 7, the rest is (3, 0, 4) and the distance is
  // 5. This holds for an axis of unit length.
  const float along = effect_math::Dot3(a.axis, d);
  const Vector4 across{d.x - a.axis.x * along, d.y - a.axis.y * along, d.z - a.axis.z * along, 0};
  return EvaluateFalloff(context, a.falloff, std::sqrt(effect_math::Dot3(across, across)));
}
// The distance is signed, so points on the side away from the axis direction are negative and lie
// inside the falloff at any depth.
float EvaluatePlane(CExprContext& context, const InfluenceHead& r, const Vector4& p) {
  const S_INFLUENCE_AXIS& a = AxisOf(r);
  return EvaluateFalloff(context, a.falloff,
                         effect_math::Dot3(a.axis, effect_math::Sub(p, a.centre)));
}
// Runs with or without sources, so a changed placement matrix also takes effect at the next
// update.
void UpdateAxis(CExprContext&, InfluenceHead& r, S_EFFECT_BLOCK state) {
  PlaceAxis(AxisOf(r), state);
}
void PrepareAxis(CExprContext&, InfluenceHead& r, S_EFFECT_BLOCK state) {
  PlaceAxis(AxisOf(r), state);
  PrepareFalloff(AxisOf(r).falloff);
}
// Centre and axis go back to the placement's own rows, as if no source had been read.
void ReleaseAxis(InfluenceHead& r) {
  S_INFLUENCE_AXIS& a = AxisOf(r);
  a.centre = effect_math::MatrixRow(a.placement, 3);
  a.axis = effect_math::MatrixRow(a.placement, 1);
  EndFalloff(a.falloff);
}

// ---- value ----
S_INFLUENCE_VALUE& ValueOf(InfluenceHead& r) { return reinterpret_cast<S_INFLUENCE_VALUE&>(r); }

void WeighValue(CExprContext& context, S_INFLUENCE_VALUE& v, S_EFFECT_BLOCK state) {
  float value = 0.0f;
  state.Read(kInfluenceStateValueOffset, &value);
  // Only the size of the difference matters: value 5 with reference 3 is weighed like value 1,
  // both at distance 2.
  v.weight = EvaluateFalloff(context, v.falloff, std::fabs(value - v.reference));
}
// Ignores the point and returns the weight stored by the last prepare or update, so a change in
// the state block shows only after the next update.
float EvaluateValue(CExprContext&, const InfluenceHead& r, const Vector4&) {
  return reinterpret_cast<const S_INFLUENCE_VALUE&>(r).weight;
}
void UpdateValue(CExprContext& context, InfluenceHead& r, S_EFFECT_BLOCK state) {
  WeighValue(context, ValueOf(r), state);
}
void PrepareValue(CExprContext& context, InfluenceHead& r, S_EFFECT_BLOCK state) {
  // The falloff has to begin before WeighValue, which already evaluates it.
  PrepareFalloff(ValueOf(r).falloff);
  WeighValue(context, ValueOf(r), state);
}
void ReleaseValue(InfluenceHead& r) { EndFalloff(ValueOf(r).falloff); }

// ---- verification ----
uint32_t InfluenceRecordSize(int32_t kind) {
  switch (static_cast<EInfluenceKind>(kind)) {
    case EInfluenceKind::Sphere:
      return sizeof(S_INFLUENCE_SPHERE);
    case EInfluenceKind::Axis:
    case EInfluenceKind::Plane:
      return sizeof(S_INFLUENCE_AXIS);
    case EInfluenceKind::Value:
      return sizeof(S_INFLUENCE_VALUE);
    default:
      // Combiners have a variable length; this covers only the part before the links, and
      // VerifyInfluenceTree checks the links against the child count.
      return offsetof(S_INFLUENCE_COMBINER, children);
  }
}

bool InfluenceSourceFits(int32_t offset, uint32_t stateBytes) {
  // Offsets of 0 or less mean no source and pass. Otherwise a whole vector has to fit: in a state
  // of 32 bytes offset 16 passes, while 20 leaves only 12 bytes and fails. The subtraction cannot
  // wrap, because the offset was compared with the size first.
  return offset <= 0 || (offset % 4 == 0 && static_cast<uint32_t>(offset) <= stateBytes &&
                         sizeof(Vector4) <= stateBytes - static_cast<uint32_t>(offset));
}

bool VerifyFalloff(const S_EFFECT_BLOCK& image, uint32_t offset) {
  int32_t kind = -1;
  // Only the part in front of the program is required at first, since an expression falloff may be
  // shorter than the full falloff record.
  if (!image.Holds(offset, kFalloffProgramOffset) || !image.Read(offset + 4, &kind)) {
    return false;
  }
  if (kind < 0 || kind >= kFalloffKindCount) return false;
  if (kind != 5) return image.Holds(offset, sizeof(S_PARTICLE_FALLOFF));
  const uint32_t program = offset + kFalloffProgramOffset;
  // The program may use the words up to the end of the image, and its input is limited to the one
  // float that ExpressionFalloff passes.
  return VerifyExprProgram(EExprGroup::Scalar,
                           reinterpret_cast<const uint32_t*>(image.bytes + program),
                           (image.size - program) / 4, sizeof(float), nullptr);
}

bool VerifyInfluenceTree(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t stateBytes,
                         uint32_t depth, uint32_t* records) {
  // The root has depth 0. The record counter is shared by the whole walk, so it limits the tree in
  // total and not each branch.
  if (depth > kMaxInfluenceDepth || ++*records > kMaxInfluenceRecords) return false;
  int32_t kind = -1;
  if (offset % 4 != 0 || !image.Read(offset + 4, &kind)) return false;
  if (kind < 0 || kind >= kInfluenceKindCount) return false;
  // Once the fixed part is known to fit, the reads of source offsets below cannot run out of the
  // image, so their results are not tested.
  if (!image.Holds(offset, InfluenceRecordSize(kind))) return false;
  switch (static_cast<EInfluenceKind>(kind)) {
    case EInfluenceKind::Sphere: {
      int32_t source = 0;
      image.Read(offset + offsetof(S_INFLUENCE_SPHERE, sourceOffset), &source);
      return InfluenceSourceFits(source, stateBytes) &&
             VerifyFalloff(image, offset + offsetof(S_INFLUENCE_SPHERE, falloff));
    }
    case EInfluenceKind::Axis:
    case EInfluenceKind::Plane: {
      int32_t centre = 0, axis = 0;
      image.Read(offset + offsetof(S_INFLUENCE_AXIS, centreSourceOffset), &centre);
      image.Read(offset + offsetof(S_INFLUENCE_AXIS, axisSourceOffset), &axis);
      return InfluenceSourceFits(centre, stateBytes) && InfluenceSourceFits(axis, stateBytes) &&
             VerifyFalloff(image, offset + offsetof(S_INFLUENCE_AXIS, falloff));
    }
    case EInfluenceKind::Value:
      // The value influence always reads its float from the state, so the state has to be large
      // enough even though the record has no source offset.
      return stateBytes >= kInfluenceStateValueOffset + sizeof(float) &&
             VerifyFalloff(image, offset + offsetof(S_INFLUENCE_VALUE, falloff));
    default:
      break;
  }
  int32_t count = -1;
  const uint32_t links = offset + offsetof(S_INFLUENCE_COMBINER, children);
  // The count is compared with the number of links that still fit, by division, so a huge count
  // cannot overflow the test.
  if (!image.Read(offset + offsetof(S_INFLUENCE_COMBINER, childCount), &count) || count < 0 ||
      static_cast<uint32_t>(count) > (image.size - links) / 4) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    uint32_t child = 0;
    const uint32_t link = links + 4 * static_cast<uint32_t>(i);
    // A child equal to its link means a stored distance of 0 and is refused. Longer cycles are not
    // detected as such; they end at the depth or record bound.
    if (!image.Link(link, &child) || child == link ||
        !VerifyInfluenceTree(image, child, stateBytes, depth + 1, records)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Indexed by EInfluenceKind, with the four combiners first; they differ only in how they merge
// weights. Axis and plane share their record and placement and differ only in the distance they
// measure.
const std::array<S_PARTICLE_INFLUENCE_OPS, kInfluenceKindCount> ParticleInfluenceOps{{
    {InfluenceProduct, UpdateInfluenceChildren, PrepareInfluenceChildren, ReleaseInfluenceChildren},
    {InfluenceLargest, UpdateInfluenceChildren, PrepareInfluenceChildren, ReleaseInfluenceChildren},
    {InfluenceSmallest, UpdateInfluenceChildren, PrepareInfluenceChildren,
     ReleaseInfluenceChildren},
    {InfluenceAverage, UpdateInfluenceChildren, PrepareInfluenceChildren, ReleaseInfluenceChildren},
    {EvaluateSphere, UpdateSphere, PrepareSphere, ReleaseSphere},
    {EvaluateAxis, UpdateAxis, PrepareAxis, ReleaseAxis},
    {EvaluatePlane, UpdateAxis, PrepareAxis, ReleaseAxis},
    {EvaluateValue, UpdateValue, PrepareValue, ReleaseValue},
}};

// Indexed by falloff kind. Kind 5 is the expression falloff, and VerifyFalloff tests for that
// number, so the two have to change together.
const std::array<S_PARTICLE_FALLOFF_OPS, kFalloffKindCount> ParticleFalloffOps{{
    {FalloffStep, NoFalloffHook, NoFalloffHook},
    {LinearFalloff, NoFalloffHook, NoFalloffHook},
    {ExponentialFalloff, NoFalloffHook, NoFalloffHook},
    {SmoothFalloff, NoFalloffHook, NoFalloffHook},
    {InverseFalloff, NoFalloffHook, NoFalloffHook},
    {ExpressionFalloff, NoFalloffHook, NoFalloffHook},
}};

// Runs the prepare function even on a record that is already prepared, so calling it again places
// the tree anew from the given state, while falloffs that have begun are left alone.
void PrepareInfluence(CExprContext& context, S_PARTICLE_RECORD_HEAD& record, S_EFFECT_BLOCK state) {
  ParticleInfluenceOps[record.kind].prepare(context, record, state);
  record.prepared = 1;
}

void UpdateInfluence(CExprContext& context, S_PARTICLE_RECORD_HEAD& record, S_EFFECT_BLOCK state) {
  ParticleInfluenceOps[record.kind].update(context, record, state);
}

float EvaluateInfluence(CExprContext& context, const S_PARTICLE_RECORD_HEAD& record,
                        const Vector4& point) {
  return ParticleInfluenceOps[record.kind].evaluate(context, record, point);
}

// Releases the root without testing its prepared flag; only children are tested.
void ReleaseInfluence(S_PARTICLE_RECORD_HEAD& record) {
  ParticleInfluenceOps[record.kind].release(record);
  record.prepared = 0;
}

void PrepareFalloff(S_PARTICLE_FALLOFF& falloff) {
  // The begin hook runs once until EndFalloff clears the flag, however often the owning record is
  // prepared.
  if (falloff.head.prepared != 0) return;
  ParticleFalloffOps[falloff.head.kind].onBegin(falloff);
  falloff.head.prepared = 1;
}

float EvaluateFalloff(CExprContext& context, const S_PARTICLE_FALLOFF& falloff, float distance) {
  return ParticleFalloffOps[falloff.head.kind].evaluate(context, falloff, distance);
}

float EvaluateAngleFalloff(CExprContext& context, const S_INFLUENCE_AXIS& record,
                           const Vector4& point) {
  const Vector4 d = effect_math::Sub(point, record.centre);
  const float length = std::sqrt(effect_math::Dot3(d, d));
  // A point on the centre has no direction, so it counts as lying on the axis, at angle 0, and the
  // division by its length is avoided.
  if (length <= kInfluenceNearZero) return EvaluateFalloff(context, record.falloff, 0.0f);
  // Rounding can push the cosine slightly past 1, where acos would give NaN, hence the clamp. For
  // axis (0, 1, 0) and offset (1, 1, 0) the cosine is about 0.707 and the falloff receives 45.
  const float c = std::clamp(effect_math::Dot3(record.axis, d) / length, -1.0f, 1.0f);
  return EvaluateFalloff(context, record.falloff, std::acos(c) * kDegreesPerRadian);
}

// The offset is that of the root record in the image, and stateBytes is the size of the smallest
// state block the tree will later be given.
bool VerifyInfluence(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t stateBytes) {
  uint32_t records = 0;
  return VerifyInfluenceTree(image, offset, stateBytes, 0, &records);
}

}  // namespace obgl
