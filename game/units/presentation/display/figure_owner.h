// What a figure group reads of the unit display that owns it: the bound army unit's values,
// the display's own point, heading and flags, and the map under the figures. The unit
// display object answers it; tests answer it with plain values.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"

#include <cstdint>

class IFigureOwner {
 public:
  virtual ~IFigureOwner() = default;

  // ---- the bound unit (every answer is the inactive one's without an active unit)
  virtual bool UnitActive() const = 0;
  // The unit's soldier count (only its low 30 bits count).
  virtual std::int32_t Soldiers() const = 0;
  // The unit code's activity kind (2 and 3 march) and the unit's two formation ids.
  virtual std::int32_t ActivityKind() const = 0;
  virtual std::int32_t FormationA() const = 0;
  virtual std::int32_t FormationB() const = 0;
  virtual bool InContactWithEnemy() const = 0;
  virtual bool IsGrouped() const = 0;
  virtual bool IsInsideMapObject() const = 0;
  // A group's step length in map units: 64 when the unit moves or follows, else 42, or the
  // unit code's speed for its movement object (the marker's rule).
  virtual std::int32_t GroupStepLength() const = 0;
  // The banner design the leader carries (the unit's first banner) and the one the others
  // carry (the unit's clan's design for its commander); 0 for none.
  virtual std::int32_t LeaderBannerDesign() const = 0;
  virtual std::int32_t ClanBannerDesign() const = 0;

  // ---- the display
  // The display's map point and Q15 heading at the last game step.
  virtual battle_math::IntVec DisplayPoint() const = 0;
  virtual battle_math::IntVec DisplayHeading() const = 0;
  // Display flag 0x08 (in water) and 0x400 (an officer of the unit has trait 75).
  virtual bool DisplayInWater() const = 0;
  virtual bool HasTraitLeader() const = 0;
  // The tint of the clan's banners (r, g, b, 1).
  virtual Vector4 ClanColour() const = 0;

  // 0..n - 1 from the stage's random stream (never the game's sequence).
  virtual std::int32_t RandomInt(std::int32_t n) const = 0;

  // ---- the map
  // The world position of a map point on the terrain.
  virtual Vector4 MapPointToWorld(battle_math::IntVec point) const = 0;
  // The map's water test at a map point.
  virtual bool IsWaterAt(battle_math::IntVec point) const = 0;
};

// Whether a unit's figures stand spread out (their scatter doubled): in water, grouped,
// inside another map object, or a unit of activity kind 1 in its second formation 1.
bool FiguresSpread(const IFigureOwner& owner);
