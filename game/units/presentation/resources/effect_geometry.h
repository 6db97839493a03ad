// The flat coloured geometry the battle draws on the ground: formation markers (an outline
// with a vertical skirt), selection and command bars and ribbons along paths. Everything goes
// into the overlay set's three geometry batches, which the battle knows as the primitive
// batch's opaque, translucent and overlay lists.
//
// Colours here are ARGB words (alpha in the top byte); the batches are handed the
// 0xAABBGGRR form they take.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/overlay/geometry_batch.h"

// The three lists; a null list drops what would go to it.
struct MarkerBatches {
  CMapGeometryBatch* opaque = nullptr;
  CMapGeometryBatch* translucent = nullptr;
  CMapGeometryBatch* overlay = nullptr;
};
// The lists of the map view's overlay set (all null without one).
MarkerBatches MapMarkerBatches();

inline constexpr int kMarkerColourSets = 9;
inline constexpr int kFormationShapes = 4;
inline constexpr int kFormationPoints = 11;
inline constexpr float kFormationHeight = 0.55f;
// Height added to every quad and strip vertex above its corner.
inline constexpr float kMarkerLift = 0.3f;

// The three colours of set 0..8 (highlighted: its highlighted form) with the alpha byte.
void MarkerColours(int set, std::uint8_t alpha, bool highlighted, std::uint32_t* first,
                   std::uint32_t* second, std::uint32_t* third);
// Red, green and blue interpolated and clamped to 0..255; the alpha the given one when it is
// 0 or more, else interpolated the same way.
std::uint32_t ColourLerp(std::uint32_t a, std::uint32_t b, float t, std::int32_t alpha);

// The four scratch vertices quads and strip pairs are built in. The map managers set their
// normals to (0, 1, 0) once when they come up.
void InitMarkerScratchVertices();
const std::array<MapGeometryVertex, 4>& MarkerScratchVertices();

// One quad over corners p0..p3 (rows of a 4x4 record; p0-p1 and p2-p3 opposite edges) lifted
// by 0.3 + h: p0 and p1 in colour a, p2 and p3 in colour b.
void DrawMarkerQuad(const MarkerBatches& batches, const float corners[4][4], std::uint32_t a,
                    std::uint32_t b, float h, bool overlay);
// With `capped`, the quad split into a middle and two caps 160 / szSQUARE long at the p0 and
// p1 ends, the caps in colour c with a's and b's alphas.
void DrawCappedMarkerQuad(const MarkerBatches& batches, const float corners[4][4], std::uint32_t a,
                          std::uint32_t b, bool capped, std::uint32_t c, float h, bool overlay);
// Appends (p0 lifted, a) and (p1 lifted, b) to the list's ribbon; with `end` closes it.
void AddMarkerStripPair(const MarkerBatches& batches, bool end, const Vector4& p0,
                        const Vector4& p1, std::uint32_t a, std::uint32_t b, float h, bool overlay);

// The outline of a marker morphing from shape a to shape b by t, in marker space (before the
// matrix); `alternate` replaces shape 0 by shape 3.
std::array<Vector4, kFormationPoints> FormationMarkerPoints(int shapeA, int shapeB, float t,
                                                            bool alternate);
// A unit's formation marker under matrix m (row vectors): the face in colour 3 to the chosen
// list and the overlay list, the skirt from colour 1 at the outline down to colour 2 at the
// ground (m's translation y), also to the overlay list when skirtOverlay is not 0.
void DrawFormationMarker(const MarkerBatches& batches, const Matrix44& m, int shapeA, int shapeB,
                         float t, std::uint32_t colour1, std::uint32_t colour2,
                         std::uint32_t colour3, bool translucent, std::int32_t skirtOverlay,
                         bool alternate);
