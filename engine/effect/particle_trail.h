// Particle trails: the node history that segment and line trails (types 4 and 5) and ribbon
// trails (type 6) drag behind their particles. Every update fades the nodes, inserts new ones
// at a fixed time spacing along a curve that joins the last node smoothly to the particle,
// trims the oldest to the trail's maximum length and, when asked, moves the in-between nodes
// onto a spline through the key nodes. A ribbon node has two points (position and edge
// point), each with its own curve state.
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_block.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;

// Element options (bytes of the element record).
inline constexpr int kTrailFlagsOffset = 560;      // uint16
inline constexpr int kTrailCapacityOffset = 562;   // uint16, node capacity N
inline constexpr int kTrailSpacingOffset = 564;    // float, node spacing S in seconds
inline constexpr int kTrailFadeOffset = 568;       // float, fade rate F
inline constexpr int kTrailSmoothingOffset = 572;  // float, smoothing strength k
inline constexpr std::uint16_t kTrailScaleBySourceLevel = 1u << 1;
inline constexpr std::uint16_t kTrailSmooth = 1u << 4;
inline constexpr std::uint32_t kTrailMaxNodes = 255;

// The particle fields of one trail layout.
struct TrailLayout {
  int newest;      // byte: index h of the newest node
  int oldest;      // byte: index t of the oldest node
  int position;    // 4 floats
  int edge;        // 4 floats of the edge direction (ribbons), -1 none
  int width;       // float (ribbons), -1 none
  int colour;      // colour word
  int baseFade;    // float
  int tangent[2];  // curve state V per point
  int second[2];   // curve state A per point
  int nodes;       // node array start
  int nodeBytes;   // bytes per node
  int points;      // points per node: 1, or 2 for ribbons
  int drawBase;    // draw-size word = count x nodeBytes + drawBase
};
inline constexpr TrailLayout kLineTrailLayout{80,        81,        64,  -1, -1, 84, 88,
                                              {112, -1}, {128, -1}, 144, 32, 1,  112};
inline constexpr TrailLayout kRibbonTrailLayout{128,        129,        112, 80, 140, 132, 136,
                                                {176, 192}, {208, 224}, 240, 48, 2,   208};
// The particle's value that rides as the position's fourth component while nodes are inserted.
inline constexpr int kTrailInsertValueOffset = 92;
inline constexpr int kTrailDrawSizeOffset = 36;
// Node fields after the point(s).
inline constexpr int kTrailNodeAge = 0;
inline constexpr int kTrailNodeFade = 4;
inline constexpr int kTrailNodeColour = 8;
inline constexpr int kTrailNodeKey = 12;

// The layout of element type 4 or 5 (line) or 6 (ribbon); null for other types.
const TrailLayout* TrailLayoutOf(const S_PARTICLE_ELEMENT* element);

// A fresh trail: newest = oldest = 0, node 0 not yet placed (age below 0), no curve state.
void ResetTrail(S_PARTICLE_ELEMENT* element, std::uint8_t* particle);
// Fade, insertion, trimming, draw size and (flag bit 4) smoothing for one step.
void UpdateTrail(S_PARTICLE_ELEMENT* element, std::uint8_t* particle, float dt);
void SmoothTrail(S_PARTICLE_ELEMENT* element, std::uint8_t* particle);

// Load check of a trail element at `elementOffset`: the node capacity at most 255 and the
// node array of that capacity inside particle records of `particleBytes` bytes.
bool VerifyTrailOptions(const S_EFFECT_BLOCK& image, std::uint32_t elementOffset,
                        std::uint32_t particleBytes);

}  // namespace obgl
