// The five particle collision shape kinds: their defaults, sizes, matrix conversions and
// submission to the collision handler.
#include "engine/effect/particle/collision_shape.h"

#include <cstring>

#include "engine/geometry/shape_transforms.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

constexpr uint32_t kCollisionShapeSizes[kCollisionShapeKindCount] = {96, 36, 56, 56, 20};

S_COLLISION_BOX_PART& BoxPart(S_COLLISION_SHAPE& s) {
  return reinterpret_cast<S_COLLISION_BOX&>(s).part;
}
const S_COLLISION_BOX_PART& BoxPart(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_BOX&>(s).part;
}
S_COLLISION_SPHERE_PART& SpherePart(S_COLLISION_SHAPE& s) {
  return reinterpret_cast<S_COLLISION_SPHERE&>(s).part;
}
const S_COLLISION_SPHERE_PART& SpherePart(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_SPHERE&>(s).part;
}
S_COLLISION_AXIAL_PART& AxialPart(S_COLLISION_SHAPE& s) {
  return reinterpret_cast<S_COLLISION_AXIAL&>(s).part;
}
const S_COLLISION_AXIAL_PART& AxialPart(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_AXIAL&>(s).part;
}
float ExtentOf(const S_COLLISION_SHAPE& s) {
  return reinterpret_cast<const S_COLLISION_EXTENT&>(s).extent;
}

// The unit rotation of a matrix's rotation part, so that a scaled matrix still leaves a
// rotation behind.
Vector4 CollisionRotationOf(const Matrix44& m) {
  gfx9::D3DXQUATERNION q{};
  gfx9::D3DXQuaternionRotationMatrix(&q, &m);
  return NormalizeQuaternion({q.x, q.y, q.z, q.w});
}

Matrix44 PlacedRotation(const Vector4& q, const Vector4& position) {
  Matrix44 m = QuaternionToMatrix(q);
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  return m;
}

int BoxDimensionCount(const S_COLLISION_SHAPE&) { return 3; }
int OneDimension(const S_COLLISION_SHAPE&) { return 1; }
int AxialDimensionCount(const S_COLLISION_SHAPE&) { return 2; }
int NoDimension(const S_COLLISION_SHAPE&) { return 0; }

float BoxSize(const S_COLLISION_SHAPE& s, int axis) {
  return axis >= 0 && axis < 3 ? 2.0f * BoxPart(s).halfExtents[axis] : 0.0f;
}
float SphereSize(const S_COLLISION_SHAPE& s, int) { return SpherePart(s).radius; }
float AxialSize(const S_COLLISION_SHAPE& s, int axis) {
  if (axis == 0) return 2.0f * AxialPart(s).radius;
  if (axis == 1) return AxialPart(s).length;
  return 0.0f;
}
float ExtentSize(const S_COLLISION_SHAPE& s, int) { return ExtentOf(s); }
float NoSize(const S_COLLISION_SHAPE&, int) { return 0.0f; }

void BoxMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  const S_COLLISION_BOX_PART& box = BoxPart(s);
  const Vector4 q = QuaternionFromRows(box.rotation[0], box.rotation[1], box.rotation[2]);
  *out = PlacedRotation(q, box.position);
}
void SphereMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  MatrixTranslation(out, SpherePart(s).position);
}
void AxialMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  const S_COLLISION_AXIAL_PART& axial = AxialPart(s);
  *out = PlacedRotation(AxialOrientation(axial.axis), axial.position);
}
void IdentityPlacement(const S_COLLISION_SHAPE&, Matrix44* out) { *out = IdentityMatrix44(); }

void BoxFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  S_COLLISION_BOX_PART& box = BoxPart(s);
  QuaternionToRows(CollisionRotationOf(m), box.rotation);
  box.position = geom::MatrixTranslationRow(m);
}
void SphereFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  SpherePart(s).position = geom::MatrixTranslationRow(m);
}
void AxialFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  S_COLLISION_AXIAL_PART& axial = AxialPart(s);
  axial.axis = QuaternionDirection(CollisionRotationOf(m));
  axial.position = geom::MatrixTranslationRow(m);
}
void KeepPlacement(S_COLLISION_SHAPE&, const Matrix44&) {}

uint32_t SubmitBox(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideBox(BoxPart(s));
}
uint32_t SubmitSphere(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideSphere(SpherePart(s));
}
uint32_t SubmitAxial(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideAxial(AxialPart(s));
}
uint32_t SubmitAxialAlternate(const S_COLLISION_SHAPE& s, CEffectCollisionHandler& h) {
  return h.CollideAxialAlternate(AxialPart(s));
}
uint32_t SubmitNothing(const S_COLLISION_SHAPE&, CEffectCollisionHandler&) { return 0; }

// What a record of an unknown kind answers: nothing, and it reads no field past its header.
constexpr CollisionShapeOps kInertCollisionShapeOps = {NoDimension, NoSize, IdentityPlacement,
                                                       KeepPlacement, SubmitNothing};

}  // namespace

const CollisionShapeOps kCollisionShapeOps[kCollisionShapeKindCount] = {
    {BoxDimensionCount, BoxSize, BoxMatrix, BoxFromMatrix, SubmitBox},
    {OneDimension, SphereSize, SphereMatrix, SphereFromMatrix, SubmitSphere},
    {AxialDimensionCount, AxialSize, AxialMatrix, AxialFromMatrix, SubmitAxial},
    {AxialDimensionCount, AxialSize, AxialMatrix, AxialFromMatrix, SubmitAxialAlternate},
    {OneDimension, ExtentSize, IdentityPlacement, KeepPlacement, SubmitNothing},
};

uint32_t CollisionShapeSize(int32_t kind) {
  return kind >= 0 && kind < kCollisionShapeKindCount ? kCollisionShapeSizes[kind] : 0;
}

void InitCollisionShape(void* record, CollisionShapeKind kind) {
  const auto k = static_cast<int32_t>(kind);
  const uint32_t size = CollisionShapeSize(k);
  if (size == 0) return;
  std::memset(record, 0, size);
  auto& shape = *static_cast<S_COLLISION_SHAPE*>(record);
  shape.size = size;
  shape.kind = k;
  shape.operations = static_cast<uint32_t>(k);
  switch (kind) {
    case CollisionShapeKind::Box: {
      S_COLLISION_BOX_PART& box = BoxPart(shape);
      box.rotation[0] = {1.0f, 0.0f, 0.0f, 0.0f};
      box.rotation[1] = {0.0f, 1.0f, 0.0f, 0.0f};
      box.rotation[2] = {0.0f, 0.0f, 1.0f, 0.0f};
      box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 5.0f;
      break;
    }
    case CollisionShapeKind::Sphere:
      SpherePart(shape).radius = 10.0f;
      break;
    case CollisionShapeKind::Axial:
    case CollisionShapeKind::AxialAlternate:
      AxialPart(shape).axis = {0.0f, 1.0f, 0.0f, 0.0f};
      AxialPart(shape).radius = 5.0f;
      AxialPart(shape).length = 10.0f;
      break;
    case CollisionShapeKind::Extent:
      reinterpret_cast<S_COLLISION_EXTENT&>(shape).extent = 10.0f;
      break;
  }
}

bool BindCollisionShape(S_COLLISION_SHAPE& shape) {
  if (CollisionShapeSize(shape.kind) == 0) return false;
  shape.operations = static_cast<uint32_t>(shape.kind);
  return true;
}

bool VerifyCollisionShape(const void* record, const RecordBounds& bounds) {
  const void* at = bounds.Record(record, sizeof(S_COLLISION_SHAPE));
  if (at == nullptr) return false;
  const uint32_t expected = CollisionShapeSize(RecordI32(at, 4));
  return expected != 0 && RecordSize(at) == expected;
}

const CollisionShapeOps& CollisionOps(const S_COLLISION_SHAPE& shape) {
  // A record that is not bound to its own kind's row, or too short for it, answers nothing.
  const uint32_t size = CollisionShapeSize(shape.kind);
  if (size == 0 || shape.size < size || shape.operations != static_cast<uint32_t>(shape.kind)) {
    return kInertCollisionShapeOps;
  }
  return kCollisionShapeOps[shape.kind];
}

uint32_t SubmitToCollisionHandler(const S_COLLISION_SHAPE& shape,
                                  CEffectCollisionHandler* handler) {
  if (handler == nullptr) return 0;
  return CollisionOps(shape).submit(shape, *handler);
}

}  // namespace obgl
