// The five particle collision shape kinds: their defaults, sizes, matrix conversions and
// submission to the collision handler.
#include "engine/effect/particle/collision_shape.h"

#include <cstring>

#include "engine/geometry/shape_transforms.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// Record sizes in bytes by kind number, in the same order as the rows of kCollisionShapeOps. The
// two axial kinds share one layout and so one size.
constexpr uint32_t kCollisionShapeSizes[kCollisionShapeKindCount] = {96, 36, 56, 56, 20};

// This accessor and those below reinterpret the common header as the full record of one kind and
// check nothing. The kind must be known first: CollisionOps settles it for the table's functions,
// and the switch does so in InitCollisionShape.
S_COLLISION_BOX_PART& CollisionBoxPart(S_COLLISION_SHAPE& s) {
  return reinterpret_cast<S_COLLISION_BOX&>(s).part;
}
const S_COLLISION_BOX_PART& CollisionBoxPart(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_BOX&>(s).part;
}
S_COLLISION_SPHERE_PART& CollisionSpherePart(S_COLLISION_SHAPE& s) {
  return reinterpret_cast<S_COLLISION_SPHERE&>(s).part;
}
const S_COLLISION_SPHERE_PART& CollisionSpherePart(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_SPHERE&>(s).part;
}
S_COLLISION_AXIAL_PART& CollisionAxialPart(S_COLLISION_SHAPE& s) {
  return reinterpret_cast<S_COLLISION_AXIAL&>(s).part;
}
const S_COLLISION_AXIAL_PART& CollisionAxialPart(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_AXIAL&>(s).part;
}
float CollisionExtentOf(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_EXTENT&>(s).extent;
}

// The unit rotation of a matrix's rotation part, so that a scaled matrix still leaves a
// rotation behind.
Vector4 CollisionRotationOf(const Matrix44& m) {
  gfx9::D3DXQUATERNION q{};
  gfx9::D3DXQuaternionRotationMatrix(&q, &m);
  return NormalizeQuaternion({q.x, q.y, q.z, q.w});
}

// Translation goes in the fourth row, as in Direct3D's row-vector matrices.
Matrix44 CollisionPlacedRotation(const Vector4& q, const Vector4& position) {
  Matrix44 m = QuaternionToMatrix(q);
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  return m;
}

int CollisionBoxDimensionCount(const S_COLLISION_SHAPE&) { return 3; }
int CollisionOneDimension(const S_COLLISION_SHAPE&) { return 1; }
int CollisionAxialDimensionCount(const S_COLLISION_SHAPE&) { return 2; }
int CollisionNoDimension(const S_COLLISION_SHAPE&) { return 0; }

// Gives the full edge, not the stored half: a half extent of 5 reports 10. An axis outside 0 to 2
// gives 0.
float CollisionBoxSize(const S_COLLISION_SHAPE& s, int axis) {
  return axis >= 0 && axis < 3 ? 2.0f * CollisionBoxPart(s).halfExtents[axis] : 0.0f;
}
// Unlike the box and axial sizes this is not doubled: a radius of 10 reports 10, whatever the axis
// argument.
float CollisionSphereSize(const S_COLLISION_SHAPE& s, int) { return CollisionSpherePart(s).radius; }
// Axis 0 is the diameter and axis 1 the length, so the default radius 5 and length 10 report 10
// and 10.
float CollisionAxialSize(const S_COLLISION_SHAPE& s, int axis) {
  if (axis == 0) return 2.0f * CollisionAxialPart(s).radius;
  if (axis == 1) return CollisionAxialPart(s).length;
  return 0.0f;
}
float CollisionExtentSize(const S_COLLISION_SHAPE& s, int) { return CollisionExtentOf(s); }
float CollisionNoSize(const S_COLLISION_SHAPE&, int) { return 0.0f; }

// The matrix carries rotation and position only; the half extents are not scaled into it and are
// read through CollisionBoxSize.
void CollisionBoxMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  const S_COLLISION_BOX_PART& box = CollisionBoxPart(s);
  const Vector4 q = QuaternionFromRows(box.rotation[0], box.rotation[1], box.rotation[2]);
  *out = CollisionPlacedRotation(q, box.position);
}
void CollisionSphereMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  MatrixTranslation(out, CollisionSpherePart(s).position);
}
// The record stores a direction and no turn about it, so a matrix passed through
// CollisionAxialFromMatrix and back keeps its axis but can lose its spin around that axis.
void CollisionAxialMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  const S_COLLISION_AXIAL_PART& axial = CollisionAxialPart(s);
  *out = CollisionPlacedRotation(AxialOrientation(axial.axis), axial.position);
}
// Kinds without a placement still write a full matrix, so callers need no special case for them.
void CollisionIdentityPlacement(const S_COLLISION_SHAPE&, Matrix44* out) {
  *out = IdentityMatrix44();
}

// Scale in the matrix is dropped, not moved into the shape: a matrix scaled by 2 leaves half
// extents of 5 at 5.
void CollisionBoxFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  S_COLLISION_BOX_PART& box = CollisionBoxPart(s);
  QuaternionToRows(CollisionRotationOf(m), box.rotation);
  box.position = geom::MatrixTranslationRow(m);
}
void CollisionSphereFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  CollisionSpherePart(s).position = geom::MatrixTranslationRow(m);
}
// Radius and length stay as they are; only the direction and the position come from the matrix.
void CollisionAxialFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  S_COLLISION_AXIAL_PART& axial = CollisionAxialPart(s);
  axial.axis = QuaternionDirection(CollisionRotationOf(m));
  axial.position = geom::MatrixTranslationRow(m);
}
void CollisionKeepPlacement(S_COLLISION_SHAPE&, const Matrix44&) {}

uint32_t CollisionSubmitBox(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideBox(CollisionBoxPart(s));
}
uint32_t CollisionSubmitSphere(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideSphere(CollisionSpherePart(s));
}
uint32_t CollisionSubmitAxial(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideAxial(CollisionAxialPart(s));
}
// Takes the same part as CollisionSubmitAxial but enters the handler by another method. This is
// the only difference between the two axial rows of the table.
uint32_t CollisionSubmitAxialAlternate(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideAxialAlternate(CollisionAxialPart(s));
}
uint32_t CollisionSubmitNothing(const S_COLLISION_SHAPE&, CEffectCollisionHandler&) { return 0; }

// What a record of an unknown kind answers: nothing, and it reads no field past its header.
constexpr CollisionShapeOps kInertCollisionShapeOps = {
    CollisionNoDimension, CollisionNoSize, CollisionIdentityPlacement, CollisionKeepPlacement,
    CollisionSubmitNothing};

}  // namespace

// The row index is the kind number, and the columns must follow the member order of
// CollisionShapeOps. The last row reports one dimension, yet has no placement and submits nothing.
const CollisionShapeOps kCollisionShapeOps[kCollisionShapeKindCount] = {
    {CollisionBoxDimensionCount, CollisionBoxSize, CollisionBoxMatrix, CollisionBoxFromMatrix,
     CollisionSubmitBox},
    {CollisionOneDimension, CollisionSphereSize, CollisionSphereMatrix, CollisionSphereFromMatrix,
     CollisionSubmitSphere},
    {CollisionAxialDimensionCount, CollisionAxialSize, CollisionAxialMatrix,
     CollisionAxialFromMatrix, CollisionSubmitAxial},
    {CollisionAxialDimensionCount, CollisionAxialSize, CollisionAxialMatrix,
     CollisionAxialFromMatrix, CollisionSubmitAxialAlternate},
    {CollisionOneDimension, CollisionExtentSize, CollisionIdentityPlacement, CollisionKeepPlacement,
     CollisionSubmitNothing},
};

// A result of 0 means an unknown kind. The functions below use it as their range test before they
// index a table by kind.
uint32_t CollisionShapeSize(int32_t kind) {
  return kind >= 0 && kind < kCollisionShapeKindCount ? kCollisionShapeSizes[kind] : 0;
}

// The record must have room for the full size of its kind, since all of it is written. An unknown
// kind leaves the memory untouched.
void InitCollisionShape(void* record, CollisionShapeKind kind) {
  const auto k = static_cast<int32_t>(kind);
  const uint32_t size = CollisionShapeSize(k);
  if (size == 0) return;
  // Clearing comes first, so fields not set below, such as the positions, start at zero.
  std::memset(record, 0, size);
  auto& shape = *static_cast<S_COLLISION_SHAPE*>(record);
  shape.size = size;
  shape.kind = k;
  // The operations word holds the kind number, not a pointer; CollisionOps compares the two before
  // it picks a row.
  shape.operations = static_cast<uint32_t>(k);
  switch (kind) {
    // A cleared rotation would be no rotation at all, so the rows are set to the identity. Half
    // extents of 5 make a cube with edges of 10 around the origin.
    case CollisionShapeKind::Box: {
      S_COLLISION_BOX_PART& box = CollisionBoxPart(shape);
      box.rotation[0] = {1.0f, 0.0f, 0.0f, 0.0f};
      box.rotation[1] = {0.0f, 1.0f, 0.0f, 0.0f};
      box.rotation[2] = {0.0f, 0.0f, 1.0f, 0.0f};
      box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 5.0f;
      break;
    }
    case CollisionShapeKind::Sphere:
      CollisionSpherePart(shape).radius = 10.0f;
      break;
    case CollisionShapeKind::Axial:
    case CollisionShapeKind::AxialAlternate:
      // A zero axis has no direction to build an orientation from, so both axial kinds start along
      // +Y.
      CollisionAxialPart(shape).axis = {0.0f, 1.0f, 0.0f, 0.0f};
      CollisionAxialPart(shape).radius = 5.0f;
      CollisionAxialPart(shape).length = 10.0f;
      break;
    case CollisionShapeKind::Extent:
      reinterpret_cast<S_COLLISION_EXTENT&>(shape).extent = 10.0f;
      break;
  }
}

// Writes the operations word from the kind, which CollisionOps requires before it returns the
// kind's own row. The size is not looked at here, so a record that is too short still binds but
// gets the inert operations.
bool BindCollisionShape(S_COLLISION_SHAPE& shape) {
  if (CollisionShapeSize(shape.kind) == 0) return false;
  shape.operations = static_cast<uint32_t>(shape.kind);
  return true;
}

bool VerifyCollisionShape(const void* record, const RecordBounds& bounds) {
  // The header has to lie within the bounds before its kind and size are read.
  const void* at = bounds.Record(record, sizeof(S_COLLISION_SHAPE));
  if (at == nullptr) return false;
  const uint32_t expected = CollisionShapeSize(RecordI32(at, 4));
  // The size must match exactly: a record of kind 1 has to say 36, and 40 is refused. CollisionOps
  // is looser and accepts a larger size.
  return expected != 0 && RecordSize(at) == expected;
}

const CollisionShapeOps& CollisionOps(const S_COLLISION_SHAPE& shape) {
  // A record that is not bound to its own kind's row, or too short for it, answers nothing.
  const uint32_t size = CollisionShapeSize(shape.kind);
  // The zero test comes first because it also proves the kind is in range for the index below.
  // Kind 1 with operations 1 and size 36 gets row 1; with size 32 it gets the inert row.
  if (size == 0 || shape.size < size || shape.operations != static_cast<uint32_t>(shape.kind)) {
    return kInertCollisionShapeOps;
  }
  return kCollisionShapeOps[shape.kind];
}

// A null handler gives 0, the same answer as a shape that submits nothing, so the result does not
// tell the two apart.
uint32_t SubmitToCollisionHandler(const S_COLLISION_SHAPE& shape,
                                  CEffectCollisionHandler* handler) {
  if (handler == nullptr) return 0;
  return CollisionOps(shape).submit(shape, *handler);
}

}  // namespace obgl
