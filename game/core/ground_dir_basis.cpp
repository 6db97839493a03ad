// The ground-direction basis over LookAtBasis.
#include "game/core/ground_dir_basis.h"

// Turns an integer ground direction into a float one, grid y becoming z, for LookAtBasis.
void GroundDirBasis(Matrix44* out, battle_math::IntVec ground, float height) {
  const Vector4 d{static_cast<float>(ground.x), height, static_cast<float>(ground.y), 1.0f};
  LookAtBasis(out, d, Vector4{0.0f, 1.0f, 0.0f, 1.0f});
}
