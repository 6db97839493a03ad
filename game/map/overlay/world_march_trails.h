// The world's march trails on the trail layer: the rebuild that the HUD's map display
// refresh runs, one band per running trail from its origin to its destination.
#pragma once

#include <cstdint>

class CMarchTrail;
class CMarchTrailLayer;
class CWorld;

// The index of the |step|-th stored point beyond `index` that differs from the point at
// `index`, towards the origin (the higher indices) for a positive step and towards the
// destination for a negative one; -1 when the points end first or for step 0.
std::int32_t MarchTrailNeighbourPoint(CMarchTrail& trail, std::int32_t index, std::int32_t step);

// The route kind of a trail's relation to the player: the own clan's 0 (blue), a friendly
// clan's 2 (green), a hostile one's 1 (red).
std::int32_t MarchTrailRouteKind(std::uint8_t relationToPlayer);

// One trail between BeginTrail and EndTrail, in its relation's route kind: the outline
// pass, then the colour pass, each walking from the origin to the destination: the start
// disc, a leg into every point that differs from the one before it, and at a destination
// reached from elsewhere the arrowhead. The layer must be begun.
void AddMarchTrail(CMarchTrailLayer& layer, CMarchTrail& trail);

// Rebuilds the layer inside one Begin/End from every valid trail of the world that is still
// running (a closed trail is hidden).
void BuildWorldMarchTrails(CMarchTrailLayer& layer, CWorld& world);
