// Particle collision shapes: small effect-data records placing a box, a sphere, one of two
// axial solids or a bare extent in an effect's space. A record opens with its size, kind
// 0..4 and bound operation row (the kind's index, never a pointer); the transform part that
// the collision handler receives follows at byte 16. Operations come from the kind-indexed
// table kCollisionShapeOps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/particle/effect_collision_handler.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

enum class CollisionShapeKind : int32_t {
  Box = 0,
  Sphere = 1,
  Axial = 2,           // served by the handler's CollideAxial
  AxialAlternate = 3,  // the same data, served by CollideAxialAlternate
  Extent = 4,          // no transform
};
inline constexpr int32_t kCollisionShapeKindCount = 5;

struct S_COLLISION_SHAPE {
  uint32_t size;
  int32_t kind;
  uint32_t operations;
  uint32_t reserved;
};
static_assert(sizeof(S_COLLISION_SHAPE) == 16);

struct S_COLLISION_BOX {
  S_COLLISION_SHAPE header;
  S_COLLISION_BOX_PART part;
};
struct S_COLLISION_SPHERE {
  S_COLLISION_SHAPE header;
  S_COLLISION_SPHERE_PART part;
};
struct S_COLLISION_AXIAL {
  S_COLLISION_SHAPE header;
  S_COLLISION_AXIAL_PART part;
};
struct S_COLLISION_EXTENT {
  S_COLLISION_SHAPE header;
  float extent;
};
static_assert(sizeof(S_COLLISION_BOX) == 96 && sizeof(S_COLLISION_SPHERE) == 36 &&
              sizeof(S_COLLISION_AXIAL) == 56 && sizeof(S_COLLISION_EXTENT) == 20);

// One row of the shape operations.
struct CollisionShapeOps {
  int (*getDimensionCount)(const S_COLLISION_SHAPE& shape);
  float (*getSize)(const S_COLLISION_SHAPE& shape, int axis);
  void (*getMatrix)(const S_COLLISION_SHAPE& shape, Matrix44* out);
  void (*setFromMatrix)(S_COLLISION_SHAPE& shape, const Matrix44& m);
  uint32_t (*submit)(const S_COLLISION_SHAPE& shape, CEffectCollisionHandler& handler);
};
extern const CollisionShapeOps kCollisionShapeOps[kCollisionShapeKindCount];

// The record size of a kind (96, 36, 56, 56, 20); 0 outside 0..4.
uint32_t CollisionShapeSize(int32_t kind);
// Writes size, kind, row and the kind's defaults into `record`, which must hold the kind's
// record size.
void InitCollisionShape(void* record, CollisionShapeKind kind);
// Stores the kind's row in the operations field (after every load or copy); false, with the
// record untouched, for a kind outside 0..4.
bool BindCollisionShape(S_COLLISION_SHAPE& shape);
// Whether `record` is a well-formed shape inside the block: kind 0..4 and its record size.
bool VerifyCollisionShape(const void* record, const RecordBounds& bounds);

const CollisionShapeOps& CollisionOps(const S_COLLISION_SHAPE& shape);

inline int GetDimensionCount(const S_COLLISION_SHAPE& s) {
  return CollisionOps(s).getDimensionCount(s);
}
inline float GetSize(const S_COLLISION_SHAPE& s, int axis) {
  return CollisionOps(s).getSize(s, axis);
}
inline void GetMatrix(const S_COLLISION_SHAPE& s, Matrix44* out) {
  CollisionOps(s).getMatrix(s, out);
}
inline void SetFromMatrix(S_COLLISION_SHAPE& s, const Matrix44& m) {
  CollisionOps(s).setFromMatrix(s, m);
}
// The handler operation's answer; 0 for the extent kind (no call) and without a handler.
uint32_t SubmitToCollisionHandler(const S_COLLISION_SHAPE& shape, CEffectCollisionHandler* handler);

}  // namespace obgl
