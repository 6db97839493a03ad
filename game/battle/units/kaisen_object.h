// CKaisenObject: what every object placed on the battle field answers (battle units, their
// sub-units and soldier figures, the castle structures): its kind, size, position, whether
// it is in play, and its bounds in the world.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"

#include <cstdint>

enum class KaisenObjectKind : std::int32_t {
  kFigure = 2,
  kSubUnit = 3,
  kUnit = 4,
  kFence = 6,
  kCastleCore = 7,
  kTower = 8,
};

// The point that stands for none on the battle map (kKaisenInvalidPoint as a vector).
inline constexpr battle_math::IntVec kKaisenNoPoint{INT32_MIN, INT32_MIN};

class CKaisenObject {
 public:
  CKaisenObject() = default;
  CKaisenObject(const CKaisenObject&) = default;
  CKaisenObject& operator=(const CKaisenObject&) = default;
  virtual ~CKaisenObject() = default;

  virtual KaisenObjectKind GetKind() const = 0;
  // The object's radius in battle units.
  virtual std::int32_t GetSize() const = 0;
  virtual const battle_math::IntVec* GetPosition() const = 0;
  virtual bool IsActive() const = 0;
  // The centre {x, y, z, 1} in the world.
  virtual Vector4 GetBounds() const = 0;
  Vector4 GetBoundsCopy() const { return GetBounds(); }
};

// Picking on screen: whether the normalised screen point lies in the screen rectangle that
// bounds the four world points seen through the view-projection; 0 when one of them
// projects to w = 0.
int KaisenScreenRectHolds(const Matrix44& viewProjection, const Vector4 (&corners)[4],
                          float screenX, float screenY);
