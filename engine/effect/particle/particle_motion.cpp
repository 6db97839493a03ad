/*
 * Moves particles and evaluates the vectors that drive them, by running small data records
 * ("nodes") through two function tables indexed by the kind in each record. A node goes through
 * three stages: the Verify functions check its sizes, links and nesting; the Bind functions
 * prepare it and its nested nodes and store a row number in it; the Apply functions then run it
 * for one particle and time step. Movers work on the local position, and wrapper movers run an
 * embedded inner mover first and then derive world position, sizes, velocity or a matrix from the
 * result. The apply paths index tables and follow links without range checks of their own, so they
 * rely on the load checks having passed.
 */
#include "engine/effect/particle/particle_motion.h"

#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/force_field.h"
#include "engine/effect/particle/particle_force.h"
#include "engine/effect/particle/rigid_motion.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {
namespace {

void* Embedded(void* node, int offset) { return RecordBytes(node, offset); }
const void* Embedded(const void* node, int offset) { return RecordBytes(node, offset); }
const std::uint32_t* Program(const void* node) {
  return &RecordField<std::uint32_t>(node, kMotionNodeProgramOffset);
}

Float4 Attr4(const ParticleElementView& e, const void* particle, int id) {
  return Float4::Load(e.Floats(particle, id));
}
void SetAttr4(const ParticleElementView& e, void* particle, int id, Float4 v) {
  v.Store(e.Floats(particle, id));
}
// Turns a world-space vector into the attachment's frame with the tracker's inverse matrix. A
// particle without an attachment keeps the vector as it is, which treats its world frame as the
// attachment frame.
Float4 RotateByAttachment(const ParticleAttachmentMatrices& a, Float4 v) {
  return a.inverse != nullptr ? Rotate3(v, a.inverse) : v;
}
// Unlike the attachment turn this has no fallback: the element must carry the birth rotation
// attribute for the sources and movers that come here.
Float4 RotateByEmitter(const ParticleElementView& e, const void* particle, Float4 v) {
  return Rotate3(v, e.Floats(particle, ParticleAttrBirthRotation));
}

// --- Movers -----------------------------------------------------------------------------

void PrepareForces(void* node) {
  const std::uint32_t n = RecordU32(node, 16);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (void* force = RelativeTarget(node, 20 + 4 * static_cast<std::ptrdiff_t>(i))) {
      BindParticleForce(force);
    }
  }
}
void PrepareEmbeddedSource(void* node) { BindParticleVectorSource(Embedded(node, 16)); }
void PrepareInner(void* node) { BindParticleMover(Embedded(node, 16)); }
void PrepareRigid(void* node) {
  BindParticleMover(Embedded(node, kMoverRigidInnerOffset));
  if (void* rigid = RelativeTarget(node, kMoverRigidOffset)) BindRigidMotionNode(rigid);
}

// Sums the forces, then updates velocity before position, so the position step already uses the
// new velocity. With mass 2, force 4, dt 0.5 and velocity 1, the velocity becomes 1 + 4 * 0.25 = 2
// and the position advances by 1. Swapping the two writes would change each trajectory that has a
// force.
void ApplyIntegrator(void* node, const ParticleElementView& e, void* p, float dt) {
  // Written as a negated comparison so that a NaN step is turned away as well as a zero, tiny or
  // negative one. Position and velocity then stay untouched.
  if (!(dt > kParticleEpsilon)) return;
  Float4 force;
  const std::uint32_t n = RecordU32(node, 16);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (void* f = RelativeTarget(node, 20 + 4 * static_cast<std::ptrdiff_t>(i))) {
      ApplyParticleForce(f, e, p, &force, dt);
    }
  }
  const float mass = e.Float(p, ParticleAttrMass);
  const Float4 v = Attr4(e, p, ParticleAttrVelocity) + force * (dt / mass);
  SetAttr4(e, p, ParticleAttrVelocity, v);
  SetAttr4(e, p, ParticleAttrPosition, Attr4(e, p, ParticleAttrPosition) + v * dt);
}
// The source is evaluated again on each call, from the particle's state before the move, so the
// velocity can differ between steps. It is not written to the velocity attribute;
// ApplyVelocityFromDisplacement can be wrapped around this mover when that attribute is needed.
void ApplyConstantVelocity(void* node, const ParticleElementView& e, void* p, float dt) {
  Float4 v;
  ApplyParticleVectorSource(Embedded(node, 16), e, p, &v);
  SetAttr4(e, p, ParticleAttrPosition, Attr4(e, p, ParticleAttrPosition) + v * dt);
}
// Sets the position outright instead of adding to it, so the time step is unused and earlier
// movement is overwritten.
void ApplyPositionExpression(void* node, const ParticleElementView& e, void* p, float) {
  Vector4 buffer{};
  // The evaluator returns a pointer to its result, so the value is read through that pointer and
  // not from the buffer.
  const Vector4* v = EvaluateExprVector(*e.expr, Program(node), e.Block(p), &buffer);
  SetAttr4(e, p, ParticleAttrPosition, {v->x, v->y, v->z, v->w});
}
void ApplyStill(void*, const ParticleElementView&, void*, float) {}
void ApplyVelocityExpression(void* node, const ParticleElementView& e, void* p, float dt) {
  Vector4 buffer{};
  const Vector4* v = EvaluateExprVector(*e.expr, Program(node), e.Block(p), &buffer);
  SetAttr4(e, p, ParticleAttrPosition,
           Attr4(e, p, ParticleAttrPosition) + Float4{v->x, v->y, v->z, v->w} * dt);
}

// The gate for frozen particles sits here, around the inner mover only. The wrappers still do
// their own work afterwards, so a frozen particle attached to a moving tracker keeps following it.
void RunInner(void* node, int offset, const ParticleElementView& e, void* p, float dt) {
  if (!e.MotionFrozen(p)) ApplyParticleMover(Embedded(node, offset), e, p, dt);
}
// World sizes from the transform's row lengths when the element scales sizes.
void UpdateSizes(const ParticleElementView& e, void* p, const float* m) {
  if ((e.flags & kElementScaleSizesWithTransform) == 0) return;
  if (e.Has(ParticleAttrBaseSizeX)) {
    e.Float(p, ParticleAttrSizeX) = Length3(MatrixRow(m, 0)) * e.Float(p, ParticleAttrBaseSizeX);
  }
  if (e.Has(ParticleAttrBaseSizeY)) {
    e.Float(p, ParticleAttrSizeY) = Length3(MatrixRow(m, 1)) * e.Float(p, ParticleAttrBaseSizeY);
  }
}
// The local position is only read here. Movers keep integrating in local space while the world
// position is derived anew, so the transform is never applied twice to the same position.
void PlaceInWorld(const ParticleElementView& e, void* p, const float* m) {
  SetAttr4(e, p, ParticleAttrWorldPosition, TransformRow(Attr4(e, p, ParticleAttrPosition), m));
  UpdateSizes(e, p, m);
}
void ApplyBirthTransformed(void* node, const ParticleElementView& e, void* p, float dt) {
  RunInner(node, 16, e, p, dt);
  PlaceInWorld(e, p, e.Floats(p, ParticleAttrBirthMatrix));
}
// The attachment is looked up at every step, so the particle follows the tracker's current matrix.
// When it cannot be found the identity is used and the world position equals the local one.
void ApplyAttached(void* node, const ParticleElementView& e, void* p, float dt) {
  RunInner(node, 16, e, p, dt);
  const ParticleAttachmentMatrices a = e.Attachment(p);
  PlaceInWorld(e, p, a.world != nullptr ? a.world : kIdentity44);
}
void ApplyBirthTransformedAttached(void* node, const ParticleElementView& e, void* p, float dt) {
  RunInner(node, 16, e, p, dt);
  const ParticleAttachmentMatrices a = e.Attachment(p);
  float m[16];
  // The birth matrix is the left factor: positions are row vectors, so a particle passes through
  // its birth transform first and then through the attachment. The order matters as soon as either
  // matrix rotates or scales.
  MultiplyMatrix(m, e.Floats(p, ParticleAttrBirthMatrix),
                 a.world != nullptr ? a.world : kIdentity44);
  PlaceInWorld(e, p, m);
}
// Derives velocity from how far the inner mover really moved the particle, replacing a velocity
// the inner mover may have written. Moving from 1 to 3 in a step of 0.5 gives (3 - 1) * 2 = 4; a
// frozen particle has no displacement and gets zero.
void ApplyVelocityFromDisplacement(void* node, const ParticleElementView& e, void* p, float dt) {
  // A step too short to divide by still runs the inner mover, but the velocity attribute is not
  // derived from it.
  if (!(dt > kParticleEpsilon)) {
    RunInner(node, 16, e, p, dt);
    return;
  }
  const Float4 old = Attr4(e, p, ParticleAttrPosition);
  RunInner(node, 16, e, p, dt);
  SetAttr4(e, p, ParticleAttrVelocity, (Attr4(e, p, ParticleAttrPosition) - old) * (1.0f / dt));
}
// The inner mover comes first, so the rigid motion sees the updated position. It lies outside the
// frozen test and is applied to frozen particles too; a link of 0 means there is no rigid part.
void ApplyWithRigidBody(void* node, const ParticleElementView& e, void* p, float dt) {
  RunInner(node, kMoverRigidInnerOffset, e, p, dt);
  if (void* rigid = RelativeTarget(node, kMoverRigidOffset)) ApplyRigidMotionNode(rigid, e, p, dt);
}
// The inverse is taken after the inner mover, so that it matches a particle matrix the inner mover
// may have changed in this step.
void ApplyWithMatrixInverse(void* node, const ParticleElementView& e, void* p, float dt) {
  RunInner(node, 16, e, p, dt);
  RigidInverse(e.Floats(p, ParticleAttrMatrixInverse), e.Floats(p, ParticleAttrMatrix));
}

// Row 11: the node's own kind, then the element's callback.
void PrepareOwnKind(void* node) {
  const std::uint32_t kind = RecordKind(node);
  if (kind < kMoverCallbackRow) ParticleMoverOps[kind].prepare(node);
}
// The callback runs after the node's own motion and sees its result. It is called even if the
// node's inner mover was skipped for a frozen particle.
void ApplyWithCallback(void* node, const ParticleElementView& e, void* p, float dt) {
  const std::uint32_t kind = RecordKind(node);
  if (kind < kMoverCallbackRow) ParticleMoverOps[kind].apply(node, e, p, dt);
  if (e.motionCallback != nullptr) e.motionCallback(e, p, dt);
}

// --- Vector sources ---------------------------------------------------------------------

const void* SourceField(const void* node) { return RelativeTarget(node, 16); }
Float4 Field(const ParticleElementView& e, const void* field, Float4 at,
             const ParticleAttachmentMatrices* link = nullptr) {
  Float4 out;
  if (field != nullptr) EvaluateField(*e.expr, field, at, &out, link);
  return out;
}
Float4 Position(const ParticleElementView& e, const void* p) {
  return Attr4(e, p, ParticleAttrPosition);
}
Float4 WorldPosition(const ParticleElementView& e, const void* p) {
  return Attr4(e, p, ParticleAttrWorldPosition);
}

void SourceField0(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = Field(e, SourceField(n), Position(e, p));
}
// Samples the field in world space, then turns the result into the attachment's frame. Only the
// direction is turned; no translation is applied, because the value is a vector and not a point.
void SourceField1(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = RotateByAttachment(e.Attachment(p), Field(e, SourceField(n), WorldPosition(e, p)));
}
void SourceField2(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = RotateByEmitter(e, p, Field(e, SourceField(n), WorldPosition(e, p)));
}
void SourceField3(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = RotateByEmitter(
      e, p, RotateByAttachment(e.Attachment(p), Field(e, SourceField(n), WorldPosition(e, p))));
}
// Kinds 7 and 8 hand the attachment matrices to the field evaluation instead of turning the result
// by the attachment afterwards.
void SourceField7(void* n, const ParticleElementView& e, void* p, Float4* out) {
  const ParticleAttachmentMatrices link = e.Attachment(p);
  *out = Field(e, SourceField(n), Position(e, p), &link);
}
void SourceField8(void* n, const ParticleElementView& e, void* p, Float4* out) {
  const ParticleAttachmentMatrices link = e.Attachment(p);
  *out = RotateByEmitter(e, p, Field(e, SourceField(n), WorldPosition(e, p), &link));
}
// Here the sample point is moved into the attachment's frame, translation included, rather than
// the result being turned back from world space. The sampled vector is then turned by the birth
// rotation alone.
void SourceField9(void* n, const ParticleElementView& e, void* p, Float4* out) {
  const ParticleAttachmentMatrices a = e.Attachment(p);
  const Float4 world = WorldPosition(e, p);
  const Float4 q = a.inverse != nullptr ? TransformRow(world, a.inverse) : world;
  *out = RotateByEmitter(e, p, Field(e, SourceField(n), q));
}

// Field groups: 16 N1, 20 N2, 24 N3, 28 one reference per field.
const void* GroupField(const void* n, std::uint32_t i) {
  return RelativeTarget(n, 28 + 4 * static_cast<std::ptrdiff_t>(i));
}
// Adds a rotated term: its x, y, z turned, its w added unchanged.
enum class Turn : std::uint8_t { Attach, Emitter, EmitterAttach };
Float4 TurnTerm(const ParticleElementView& e, const void* p, Turn turn, Float4 b) {
  switch (turn) {
    case Turn::Attach:
      return RotateByAttachment(e.Attachment(p), b);
    case Turn::Emitter:
      return RotateByEmitter(e, p, b);
    case Turn::EmitterAttach:
      return RotateByEmitter(e, p, RotateByAttachment(e.Attachment(p), b));
  }
  return b;
}
// Fields 0 to n1 - 1 are sampled at the local position and summed as they are; fields n1 to n3 - 1
// are sampled at the world position, summed, and turned once as a sum. With n1 = 1, n2 = 2, n3 = 4
// and linked set, field 0 is local, field 1 gets the attachment link, and fields 2 and 3 are
// sampled without it. Without linked, n2 has no effect.
void FieldGroup(const void* n, const ParticleElementView& e, void* p, Float4* out, Turn turn,
                bool linked) {
  const std::uint32_t n1 = RecordU32(n, 16), n2 = RecordU32(n, 20), n3 = RecordU32(n, 24);
  const ParticleAttachmentMatrices link = e.Attachment(p);
  const Float4 position = Position(e, p);
  Float4 a;
  for (std::uint32_t i = 0; i < n1; ++i) a += Field(e, GroupField(n, i), position);
  // The world position and the rotation are needed only when there is a world-space field, so a
  // purely local group does not touch those attributes.
  if (n1 < n3) {
    const Float4 world = WorldPosition(e, p);
    Float4 b;
    for (std::uint32_t i = n1; i < n3; ++i) {
      // The first world field takes the link even when n2 equals n1: with n1 = n2 = 2, field 2 is
      // still linked.
      const bool withLink = linked && (i == n1 || i < n2);
      b += Field(e, GroupField(n, i), world, withLink ? &link : nullptr);
    }
    a += TurnTerm(e, p, turn, b);
  }
  *out = a;
}
void SourceGroup4(void* n, const ParticleElementView& e, void* p, Float4* out) {
  FieldGroup(n, e, p, out, Turn::Attach, false);
}
void SourceGroup5(void* n, const ParticleElementView& e, void* p, Float4* out) {
  FieldGroup(n, e, p, out, Turn::Emitter, false);
}
void SourceGroup6(void* n, const ParticleElementView& e, void* p, Float4* out) {
  FieldGroup(n, e, p, out, Turn::EmitterAttach, false);
}
// All fields are sampled at the local position and the sum is not turned. Those from n1 on get the
// attachment link, and fields from n2 up to n3 are not evaluated.
void SourceLinkedGroup10(void* n, const ParticleElementView& e, void* p, Float4* out) {
  const std::uint32_t n1 = RecordU32(n, 16), n2 = RecordU32(n, 20);
  const ParticleAttachmentMatrices link = e.Attachment(p);
  const Float4 position = Position(e, p);
  Float4 sum;
  // Field 0 is evaluated even when n2 is 0, which is why the load check demands at least one field
  // for this kind.
  for (std::uint32_t i = 0; i < n2 || i == 0; ++i) {
    sum += Field(e, GroupField(n, i), position, i >= n1 ? &link : nullptr);
  }
  *out = sum;
}
void SourceLinkedGroup11(void* n, const ParticleElementView& e, void* p, Float4* out) {
  FieldGroup(n, e, p, out, Turn::Emitter, true);
}
void SourceLinkedGroup12(void* n, const ParticleElementView& e, void* p, Float4* out) {
  FieldGroup(n, e, p, out, Turn::EmitterAttach, true);
}

// The slot number is at byte 16 of the node. The world position is passed on for the slot's
// reader, although CopySlotReader ignores it.
Float4 Slot(const void* n, const ParticleElementView& e, const void* p) {
  Float4 v;
  ReadParticleVectorSlot(RecordU32(n, 16), &v, WorldPosition(e, p));
  return v;
}
void SourceSlot13(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = Slot(n, e, p);
}
void SourceSlot14(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = RotateByAttachment(e.Attachment(p), Slot(n, e, p));
}
void SourceSlot15(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = RotateByEmitter(e, p, Slot(n, e, p));
}
void SourceSlot16(void* n, const ParticleElementView& e, void* p, Float4* out) {
  *out = RotateByEmitter(e, p, RotateByAttachment(e.Attachment(p), Slot(n, e, p)));
}
// Adds an embedded source to one of the four slot sources. Only the slot's vector gets the turn
// that Base applies; the inner source does its own turning, if its kind has one.
template <ParticleVectorSourceApply Base>
void SourceSlotPlusInner(void* n, const ParticleElementView& e, void* p, Float4* out) {
  Float4 slot, inner;
  Base(n, e, p, &slot);
  ApplyParticleVectorSource(Embedded(n, kSourceInnerOffset), e, p, &inner);
  *out = slot + inner;
}
void PrepareInnerSource(void* node) {
  BindParticleVectorSource(Embedded(node, kSourceInnerOffset));
}

// The slots' own vectors: all zero, read-only.
constexpr float kSlotVectors[kParticleVectorSlotCount][4] = {};
void CopySlotReader(Float4* out, const Float4&, const void* user) {
  *out = Float4::Load(static_cast<const float*>(user));
}
constexpr ParticleVectorSlot ParticleVectorSlots[kParticleVectorSlotCount] = {
    {CopySlotReader, kSlotVectors[0]},
    {CopySlotReader, kSlotVectors[1]},
    {CopySlotReader, kSlotVectors[2]},
    {CopySlotReader, kSlotVectors[3]},
};

}  // namespace

// Indexed by the kind number stored in the records, so the row order is part of the data format.
// The last row is no kind of its own: the load check rejects it in data, and
// SelectParticleMoverRow selects it.
const ParticleMoverRow ParticleMoverOps[kParticleMoverKindCount] = {
    {PrepareForces, ApplyIntegrator},
    {PrepareEmbeddedSource, ApplyConstantVelocity},
    {PrepareRandomValues, ApplyPositionExpression},
    {PrepareNoParameters, ApplyStill},
    {PrepareRandomValues, ApplyVelocityExpression},
    {PrepareInner, ApplyBirthTransformed},
    {PrepareInner, ApplyAttached},
    {PrepareInner, ApplyBirthTransformedAttached},
    {PrepareInner, ApplyVelocityFromDisplacement},
    {PrepareRigid, ApplyWithRigidBody},
    {PrepareInner, ApplyWithMatrixInverse},
    {PrepareOwnKind, ApplyWithCallback},
};

// Indexed by the stored kind like the mover table. VerifyParticleVectorSource also tests ranges of
// these numbers, so a row that is moved or inserted changes which layout it checks. Only the last
// four rows hold an embedded source and need preparing.
const ParticleVectorSourceRow ParticleVectorSourceOps[kParticleVectorSourceKindCount] = {
    {PrepareNoParameters, SourceField0},
    {PrepareNoParameters, SourceField1},
    {PrepareNoParameters, SourceField2},
    {PrepareNoParameters, SourceField3},
    {PrepareNoParameters, SourceGroup4},
    {PrepareNoParameters, SourceGroup5},
    {PrepareNoParameters, SourceGroup6},
    {PrepareNoParameters, SourceField7},
    {PrepareNoParameters, SourceField8},
    {PrepareNoParameters, SourceField9},
    {PrepareNoParameters, SourceLinkedGroup10},
    {PrepareNoParameters, SourceLinkedGroup11},
    {PrepareNoParameters, SourceLinkedGroup12},
    {PrepareNoParameters, SourceSlot13},
    {PrepareNoParameters, SourceSlot14},
    {PrepareNoParameters, SourceSlot15},
    {PrepareNoParameters, SourceSlot16},
    {PrepareInnerSource, SourceSlotPlusInner<SourceSlot13>},
    {PrepareInnerSource, SourceSlotPlusInner<SourceSlot14>},
    {PrepareInnerSource, SourceSlotPlusInner<SourceSlot15>},
    {PrepareInnerSource, SourceSlotPlusInner<SourceSlot16>},
};

// Resolves the particle's stored handle at each call, instead of keeping a pointer in the
// particle. A missing attribute, an unknown handle, a null object or one too small to be a tracker
// gives an empty result, which callers treat as no attachment. The returned pointers lead into the
// tracker itself and are valid only while that object lives.
ParticleAttachmentMatrices ParticleElementView::Attachment(const void* particle) const {
  if (!Has(ParticleAttrAttachment) || references == nullptr) return {};
  const EffectHandle handle = RecordField<std::uint32_t>(particle, Offset(ParticleAttrAttachment));
  const S_EFFECT_REFERENCE* ref = references->Find(handle);
  if (ref == nullptr || ref->object == nullptr || ref->size < sizeof(S_TRANSFORM_TRACKER))
    return {};
  const auto& tracker = *static_cast<const S_TRANSFORM_TRACKER*>(ref->object);
  return {&tracker.current.m[0][0], &tracker.inverse.m[0][0]};
}

// Prepares the node, including nested nodes through the row's prepare function, and writes into
// the record. The kind is used as an index unchecked, so VerifyParticleMover has to come first.
// Storing the kind as the row also undoes an earlier callback selection, so SelectParticleMoverRow
// belongs after this call.
void BindParticleMover(void* node) {
  const std::uint32_t kind = RecordKind(node);
  ParticleMoverOps[kind].prepare(node);
  RecordField<std::uint32_t>(node, kMotionNodeRowOffset) = kind;
}
void BindParticleVectorSource(void* node) {
  const std::uint32_t kind = RecordKind(node);
  ParticleVectorSourceOps[kind].prepare(node);
  RecordField<std::uint32_t>(node, kMotionNodeRowOffset) = kind;
}
void SelectParticleMoverRow(void* node, bool hasCallback) {
  RecordField<std::uint32_t>(node, kMotionNodeRowOffset) =
      hasCallback ? kMoverCallbackRow : RecordKind(node);
}

// The stored row counts only when it names the callback row; otherwise the kind is read from the
// record again. Embedded movers come through here as well, and their own row field decides for
// them.
void ApplyParticleMover(void* node, const ParticleElementView& element, void* particle, float dt) {
  const std::uint32_t row = RecordField<std::uint32_t>(node, kMotionNodeRowOffset);
  ParticleMoverOps[row == kMoverCallbackRow ? row : RecordKind(node)].apply(node, element, particle,
                                                                            dt);
}
void ApplyParticleVectorSource(void* node, const ParticleElementView& element, void* particle,
                               Float4* out) {
  ParticleVectorSourceOps[RecordKind(node)].apply(node, element, particle, out);
}

// The mask keeps the index inside the table and works as a wrap only if the slot count is a power
// of two: with four slots, index 5 reads slot 1.
void ReadParticleVectorSlot(std::uint32_t index, Float4* out, const Float4& position) {
  const ParticleVectorSlot& slot = ParticleVectorSlots[index & (kParticleVectorSlotCount - 1)];
  slot.reader(out, position, slot.user);
}

// Inverts a matrix made of a rotation and a translation by transposing the 3x3 part and rotating
// the negated translation. With no rotation, a translation of (1, 2, 3) becomes (-1, -2, -3). It
// is not an inverse for scaled matrices: a scale of 2 stays 2 instead of becoming 0.5.
void RigidInverse(float* out, const float* m) {
  const float tx = m[12], ty = m[13], tz = m[14];
  // The result is built in a local array, so out and m may be the same matrix.
  float r[16];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i * 4 + j] = m[j * 4 + i];
    r[i * 4 + 3] = 0.0f;
  }
  r[12] = -(tx * m[0] + ty * m[1] + tz * m[2]);
  r[13] = -(tx * m[4] + ty * m[5] + tz * m[6]);
  r[14] = -(tx * m[8] + ty * m[9] + tz * m[10]);
  r[15] = 1.0f;
  std::memcpy(out, r, sizeof r);
}

// --- Load checks ------------------------------------------------------------------------

namespace {

bool VerifyProgramAt(const void* node, std::uint32_t particleBytes) {
  const std::uint32_t size = RecordSize(node);
  // Rejecting a size at or below the program offset also keeps the unsigned subtraction below from
  // wrapping to a huge word count.
  if (size <= kMotionNodeProgramOffset) return false;
  return VerifyExprProgram(EExprGroup::Vector, Program(node), (size - kMotionNodeProgramOffset) / 4,
                           particleBytes, nullptr);
}
// An embedded node at `offset` of `node`: inside the parent, with its own bounds.
const void* EmbeddedRecord(const void* node, int offset, std::uint32_t minimum) {
  const std::uint32_t size = RecordSize(node);
  // The parent must have room for the inner header before the inner size is read from it. For a
  // parent of 40 bytes, offset 16 and minimum 12, an inner size from 12 to 24 is accepted.
  if (size < static_cast<std::uint32_t>(offset) + minimum) return nullptr;
  const void* inner = Embedded(node, offset);
  const std::uint32_t innerSize = RecordSize(inner);
  if (innerSize < minimum || innerSize > size - static_cast<std::uint32_t>(offset)) return nullptr;
  return inner;
}
bool VerifyFieldAt(const void* node, int offset, const RecordBounds& bounds, bool required) {
  bool ok = true;
  const void* field = bounds.Target(node, offset, &ok);
  // A bad link and an absent one are told apart: ok reports the first, and a null target with ok
  // still set is the second, which fails only when the field is required.
  if (!ok) return false;
  if (field == nullptr) return !required;
  return VerifyForceField(field, bounds);
}

}  // namespace

bool VerifyParticleMover(const void* node, const RecordBounds& bounds, std::uint32_t particleBytes,
                         int depth) {
  // Links can lead to nodes that link onward, so the depth limit is what ends the recursion on a
  // cyclic graph. The bounds check on the header comes before the kind and size are read.
  if (depth > kMotionGraphMaxDepth || bounds.Record(node, 12) == nullptr) return false;
  const std::uint32_t kind = RecordKind(node);
  if (kind >= kMoverCallbackRow) return false;
  const std::uint32_t size = RecordSize(node);
  const auto inner = [&](int offset) {
    const void* in = EmbeddedRecord(node, offset, 12);
    return in != nullptr && VerifyParticleMover(in, bounds, particleBytes, depth + 1);
  };
  switch (static_cast<ParticleMoverKind>(kind)) {
    case ParticleMoverKind::ForceIntegrator: {
      if (size < 20) return false;
      const std::uint32_t n = RecordU32(node, 16);
      // Comparing by division avoids overflow: a count of 0x40000000 times 4 would wrap to 0 in 32
      // bits and pass a check by multiplication. A 32-byte node can hold (32 - 20) / 4 = 3 links.
      if (n > (size - 20) / 4) return false;
      for (std::uint32_t i = 0; i < n; ++i) {
        bool ok = true;
        const void* force = bounds.Target(node, 20 + 4 * static_cast<std::ptrdiff_t>(i), &ok);
        if (!ok || force == nullptr ||
            !VerifyParticleForce(force, bounds, particleBytes, depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case ParticleMoverKind::ConstantVelocity: {
      const void* source = EmbeddedRecord(node, 16, 12);
      return source != nullptr &&
             VerifyParticleVectorSource(source, bounds, particleBytes, depth + 1);
    }
    case ParticleMoverKind::PositionExpression:
    case ParticleMoverKind::VelocityExpression:
      return VerifyProgramAt(node, particleBytes);
    case ParticleMoverKind::Still:
      return true;
    case ParticleMoverKind::WithRigidBody: {
      if (size < kMoverRigidInnerOffset || !inner(kMoverRigidInnerOffset)) return false;
      bool ok = true;
      const void* rigid = bounds.Target(node, kMoverRigidOffset, &ok);
      return ok &&
             (rigid == nullptr || VerifyRigidMotionNode(rigid, bounds, particleBytes, depth + 1));
    }
    // The remaining kinds are wrappers with their inner mover at byte 16. A new kind with another
    // layout needs its own case, or it is checked as a wrapper.
    default:
      return inner(16);
  }
}

bool VerifyParticleVectorSource(const void* node, const RecordBounds& bounds,
                                std::uint32_t particleBytes, int depth) {
  if (depth > kMotionGraphMaxDepth || bounds.Record(node, 12) == nullptr) return false;
  const std::uint32_t kind = RecordKind(node);
  if (kind >= kParticleVectorSourceKindCount) return false;
  const std::uint32_t size = RecordSize(node);
  // These kinds evaluate a single field through the link at byte 16, so the node needs 20 bytes.
  if (kind <= 3 || (kind >= 7 && kind <= 9)) {
    return size >= 20 && VerifyFieldAt(node, 16, bounds, true);
  }
  if (kind <= 12) {  // field groups, plain (4..6) and linked (10..12)
    if (size < 28) return false;
    const std::uint32_t n1 = RecordU32(node, 16), n2 = RecordU32(node, 20),
                        n3 = RecordU32(node, 24);
    // Keeps each link index used by the group functions inside the node. The limits on n2 apply
    // only to linked kinds, since the plain groups never use it.
    if (n3 > (size - 28) / 4 || n1 > n3) return false;
    const bool linked = kind >= 10;
    if (linked && (n2 < n1 || n2 > n3)) return false;
    // Field 0 (kind 10) or field N1 (kinds 11, 12) is always evaluated.
    if (kind == 10 && n3 == 0) return false;
    if ((kind == 11 || kind == 12) && n1 >= n3) return false;
    for (std::uint32_t i = 0; i < n3; ++i) {
      if (!VerifyFieldAt(node, 28 + 4 * static_cast<int>(i), bounds, true)) return false;
    }
    return true;
  }
  // What is left are the slot kinds. Kinds 13 to 16 end with the slot number; higher ones also
  // carry an embedded source, which is checked one level deeper.
  if (size < 20 || RecordU32(node, 16) >= kParticleVectorSlotCount) return false;
  if (kind <= 16) return true;
  const void* inner = EmbeddedRecord(node, kSourceInnerOffset, 12);
  return inner != nullptr && VerifyParticleVectorSource(inner, bounds, particleBytes, depth + 1);
}

}  // namespace obgl
