// The effect system's collision handler: the process-wide object that particle collision
// shapes hand their placement and extents to. Its first three operations are those of every
// engine object; the next four serve the box, the sphere and the two axial shape kinds.
#pragma once

#include <cstdint>

#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

// The transform part of a collision shape record: everything from the position onward.
struct S_COLLISION_BOX_PART {
  Vector4 position;
  Vector4 rotation[3];  // rows 0..2, w 0
  float halfExtents[3];
  uint32_t zero;
};
static_assert(sizeof(S_COLLISION_BOX_PART) == 80);

struct S_COLLISION_SPHERE_PART {
  Vector4 position;
  float radius;
};
static_assert(sizeof(S_COLLISION_SPHERE_PART) == 20);

struct S_COLLISION_AXIAL_PART {
  Vector4 position;
  Vector4 axis;
  float radius;
  float length;
};
static_assert(sizeof(S_COLLISION_AXIAL_PART) == 40);

class CEffectCollisionHandler : public CResource {
 public:
  virtual uint32_t CollideBox(const S_COLLISION_BOX_PART& box) = 0;
  virtual uint32_t CollideSphere(const S_COLLISION_SPHERE_PART& sphere) = 0;
  // Axial kinds 2 and 3 hold the same data; the handler serves them apart.
  virtual uint32_t CollideAxial(const S_COLLISION_AXIAL_PART& shape) = 0;
  virtual uint32_t CollideAxialAlternate(const S_COLLISION_AXIAL_PART& shape) = 0;
};

}  // namespace obgl
