// The figure groups of one unit display as a whole: taking and giving back its group bucket,
// seating the groups in formation, the behaviour step that moves the formation on each game
// step, the per-frame interpolation, losing and reviving soldiers and picking. The unit
// display object calls these with its group bucket.
#pragma once

#include "game/units/presentation/display/figure_group.h"

#include <cstdint>

// Takes a group bucket when the display has none (none free: 0), then fills it with
// `*groupCount` groups in slots 0..15 placed in formation 0 around `current` facing
// `heading`, each with a figure bucket of its own. 1 when the bucket holds groups (an already
// filled bucket is kept as it is). When a group or figure bucket runs out, everything is
// given back with the count kept (`*groupCount` becomes the number of groups the bucket
// held) and the answer is 0.
std::int32_t AllocateFigureGroups(IFigureOwner* owner, std::uint16_t* groupBucket,
                                  std::uint8_t* groupCount, battle_math::IntVec current,
                                  battle_math::IntVec heading);
// Gives every group's figure buckets, the groups and the group bucket back
// (`*groupBucket` = 0xFFFF); with `keepCount` `*groupCount` becomes the number of groups
// held. Nothing without a bucket or for an empty one (the display keeps its bucket).
void ReleaseFigureGroups(std::uint16_t* groupBucket, std::uint8_t* groupCount, bool keepCount);

// Every group at `point` plus its formation offset for `heading`.
void PlaceFigureGroups(std::uint16_t groupBucket, battle_math::IntVec point,
                       battle_math::IntVec heading, bool spread);

// One behaviour step of the unit: the groups get their behaviours from the unit's march and
// formation, run them, and move their figures.
void StepFigureGroups(const IFigureOwner& owner, std::uint16_t groupBucket);
// The figure step of a frame: on a game step, one behaviour step for every 64 map units the
// marker moved (at least one); after several the figures still interpolate from where they
// stood before the step.
void StepDisplayFigures(const IFigureOwner& owner, std::uint16_t groupBucket, bool step,
                        std::int32_t markerMoved);
// The frame's points of every group and figure.
void InterpolateFigureGroups(std::uint16_t groupBucket, const FigureClock& clock, bool snapFallen);

// The group with the most standing figures (the first of equals) loses one; false when no
// group can.
bool LoseDisplayFigure(std::uint16_t groupBucket);
// The group with the most fallen figures raises one at `point`; a group left with exactly
// one standing figure is re-placed at `heading`. False when no group has a fallen figure.
bool ReviveDisplayFigure(std::uint16_t groupBucket, battle_math::IntVec point,
                         battle_math::IntVec heading, bool spread);

// Whether the cursor lies on a figure of any group.
bool HitTestFigureGroups(std::uint16_t groupBucket, const Matrix44& viewProjection, float cursorX,
                         float cursorY);

// Figures of all groups of the bucket (standing, fallen).
std::uint32_t CountStandingFigures(std::uint16_t groupBucket);
std::uint32_t CountFallenFigures(std::uint16_t groupBucket);
