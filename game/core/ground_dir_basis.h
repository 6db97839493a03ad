// The orientation of a figure or projectile facing along a ground direction of the battle's
// integer grid.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"

// LookAtBasis of the ground direction (g.x, height, g.y) with up (0, 1, 0).
void GroundDirBasis(Matrix44* out, battle_math::IntVec ground, float height);
