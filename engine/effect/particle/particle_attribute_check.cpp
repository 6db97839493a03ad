/*
 * Walks a motion graph from its root mover and gathers a bit mask of the particle attributes its
 * nodes need, then tests that mask against an element's offset table. Each Add function takes a
 * node's kind, adds that kind's row of ids, and descends into the records embedded in the node or
 * linked from it. Links only lead on to another node type (mover to force or rigid, rigid to
 * torque, torque to force), while nesting within one type uses embedded records, so the links
 * cannot form a cycle. The mask is the only state passed along, and visiting order does not affect
 * it.
 */
#include "engine/effect/particle/particle_attribute_check.h"

#include <initializer_list>

#include "engine/effect/particle/particle_motion.h"

namespace obgl {
namespace {

// Attribute ids by kind, the ids in the order the Parts name them.
using Ids = std::initializer_list<int>;
constexpr int P = ParticleAttrPosition, W = ParticleAttrWorldPosition, V = ParticleAttrVelocity,
              B = ParticleAttrBirthMatrix, R = ParticleAttrBirthRotation, M = ParticleAttrMatrix,
              N = ParticleAttrMatrixInverse, MASS = ParticleAttrMass, K = ParticleAttrDrag,
              G = ParticleAttrCoupling, T = ParticleAttrTime, WM = ParticleAttrWorldMatrix,
              AV = ParticleAttrAngularVelocity, I = ParticleAttrInertia, PV = ParticleAttrPivot,
              AX = ParticleAttrAxes;

// The kind is the index, so rows must keep their positions. A row left off the end would become an
// empty list and silently require nothing.
const Ids kMoverIds[kParticleMoverKindCount] = {
    {P, V, MASS}, {P}, {P}, {}, {P}, {W, P, B}, {W, P}, {W, P, B}, {P, V}, {}, {M, N}, {}};
const Ids kSourceIds[kParticleVectorSourceKindCount] = {
    {P},       {W},       {W, R}, {W, R}, {P, W}, {P, W, R}, {P, W, R}, {P}, {W, R}, {W, R}, {P, W},
    {P, W, R}, {P, W, R}, {W},    {W},    {W, R}, {W, R},    {W},       {W}, {W, R}, {W, R}};
// An empty row can still lead to requirements: kind 8 names no ids here, but its source at byte 16
// adds its own.
const Ids kForceIds[17] = {{MASS},
                           {},
                           {V, K},
                           {V, K},
                           {MASS},
                           {G},
                           {V, G},
                           {V, MASS, G},
                           {},
                           {T},
                           {V, MASS, K},
                           {V, MASS, K},
                           {V, MASS, K},
                           {V, MASS, K},
                           {M, N, V, MASS, K},
                           {},
                           {M, N, V, MASS, K}};
const Ids kRigidIds[19] = {{},         {M, N, AV, I}, {M},      {M},           {M},
                           {M},        {M, V},        {M, V},   {WM, M, B},    {WM, M},
                           {WM, M, B}, {WM, PV},      {WM, PV}, {M, N, AV, I}, {M},
                           {M},        {WM, M},       {WM, AX}, {WM, AX}};
const Ids kTorqueIds[12] = {{}, {M}, {M, N, AV}, {}, {M, N, AV}, {}, {M}, {T}, {}, {M}, {}, {M}};

// Where each kind keeps its embedded source (0: none).
constexpr int kForceSourceAt[17] = {0, 0, 0, 16, 16, 16, 16, 16, 16, 0, 0, 16, 0, 32, 0, 0, 32};
constexpr int kRigidSourceAt[19] = {0, 0, 20, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 28, 0, 0, 0};
constexpr int kTorqueSourceAt[12] = {0, 0, 0, 16, 32, 32, 16, 0, 0, 0, 0, 32};

// Setting a bit twice changes nothing, so nodes that share attributes need no duplicate check. Ids
// 9, 10 and 28 together give bits[0] = 0x10000600.
void AddIds(ParticleAttributeMask& mask, Ids ids) {
  for (int id : ids) mask.Add(id);
}
std::uint32_t Word(const void* node, int offset) {
  return RecordField<std::uint32_t>(node, offset);
}
const void* LinkAt(const void* node, int offset) { return RelativeTarget(node, offset); }

void AddSource(ParticleAttributeMask& mask, const void* source);
void AddForce(ParticleAttributeMask& mask, const void* force);
void AddRigid(ParticleAttributeMask& mask, const void* rigid);

void AddSource(ParticleAttributeMask& mask, const void* source) {
  const std::uint32_t kind = RecordKind(source);
  AddIds(mask, kSourceIds[kind]);
  // Kinds 17 to 20 wrap another source, whose needs join the wrapper's; kind 19 over kind 0
  // requires world position, birth rotation and position.
  if (kind >= 17) AddSource(mask, RecordBytes(source, kSourceInnerOffset));
}

void AddForce(ParticleAttributeMask& mask, const void* force) {
  const std::uint32_t kind = RecordKind(force);
  AddIds(mask, kForceIds[kind]);
  if (kForceSourceAt[kind] != 0) AddSource(mask, RecordBytes(force, kForceSourceAt[kind]));
}

void AddTorque(ParticleAttributeMask& mask, const void* torque) {
  const std::uint32_t kind = RecordKind(torque);
  AddIds(mask, kTorqueIds[kind]);
  if (kTorqueSourceAt[kind] != 0) AddSource(mask, RecordBytes(torque, kTorqueSourceAt[kind]));
  if (kind == 9) {
    // The count is at byte 32 and the links follow from byte 36, so force 2 is read through the
    // link at byte 44. Null links are skipped.
    for (std::uint32_t i = 0; i < Word(torque, 32); ++i) {
      if (const void* f = LinkAt(torque, 36 + 4 * static_cast<int>(i))) AddForce(mask, f);
    }
  }
  if (kind == 10) AddTorque(mask, RecordBytes(torque, 20));
}

void AddRigid(ParticleAttributeMask& mask, const void* rigid) {
  const std::uint32_t kind = RecordKind(rigid);
  AddIds(mask, kRigidIds[kind]);
  if (kRigidSourceAt[kind] != 0) AddSource(mask, RecordBytes(rigid, kRigidSourceAt[kind]));
  if (kind == 1 || kind == 13) {
    for (std::uint32_t i = 0; i < Word(rigid, 16); ++i) {
      if (const void* t = LinkAt(rigid, 20 + 4 * static_cast<int>(i))) AddTorque(mask, t);
    }
  }
  // These kinds hold an inner rigid node at byte 16; kinds 1 and 13 keep their torque count at
  // that same offset, so the two groups must stay disjoint.
  if ((kind >= 8 && kind <= 12) || kind >= 16) AddRigid(mask, RecordBytes(rigid, 16));
}

void AddMover(ParticleAttributeMask& mask, const void* mover) {
  const std::uint32_t kind = RecordKind(mover);
  AddIds(mask, kMoverIds[kind]);
  // Base sizes are optional, so they cannot be plain required bits; the flag defers the decision
  // until the element is known.
  if (kind >= 5 && kind <= 7) mask.sizeUpdate = true;
  switch (static_cast<ParticleMoverKind>(kind)) {
    case ParticleMoverKind::ForceIntegrator:
      for (std::uint32_t i = 0; i < Word(mover, 16); ++i) {
        if (const void* f = LinkAt(mover, 20 + 4 * static_cast<int>(i))) AddForce(mask, f);
      }
      break;
    case ParticleMoverKind::ConstantVelocity:
      AddSource(mask, RecordBytes(mover, 16));
      break;
    case ParticleMoverKind::PositionExpression:
    case ParticleMoverKind::Still:
    case ParticleMoverKind::VelocityExpression:
      break;
    case ParticleMoverKind::WithRigidBody:
      AddMover(mask, RecordBytes(mover, kMoverRigidInnerOffset));
      // The inner mover is always walked, but the rigid node is optional and a null link adds
      // nothing.
      if (const void* rigid = LinkAt(mover, kMoverRigidOffset)) AddRigid(mask, rigid);
      break;
    // Every kind not listed above is read as a wrapper with its inner mover at byte 16, so a new
    // kind without one needs its own case.
    default:
      AddMover(mask, RecordBytes(mover, 16));
      break;
  }
}

}  // namespace

// The mover must be verified beforehand, because its kinds index the tables and its counts drive
// the loops without a range check.
ParticleAttributeMask RequiredParticleAttributes(const void* mover) {
  ParticleAttributeMask mask;
  AddMover(mask, mover);
  return mask;
}

bool ElementHasAttributes(const ParticleElementView& element, const ParticleAttributeMask& mask) {
  for (int id = 0; id < kParticleAttributeCount; ++id) {
    if (mask.Has(id) && !element.Has(id)) return false;
  }
  if (!mask.sizeUpdate) return true;
  // Each axis is tested separately: a base size without its drawn size fails, while an element
  // with no base sizes passes.
  if (element.Has(ParticleAttrBaseSizeX) && !element.Has(ParticleAttrSizeX)) return false;
  if (element.Has(ParticleAttrBaseSizeY) && !element.Has(ParticleAttrSizeY)) return false;
  return true;
}

}  // namespace obgl
