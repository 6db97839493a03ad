// The two figures that show a district of a base as an area on the ground: the fill of its
// polygon and a soft band along its border that fades outwards. Both are built once from the
// district's outline, relative to the polygon's area centre, and derive from the engine's
// figure base.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "engine/scenery/figure_base.h"

class CKukaku;
class CTerrainHeightField;

// A district's outline on the ground: world x, terrain height, world z for each point, and the
// area centre at the terrain height there.
struct DistrictPolygon {
  static constexpr std::int32_t kMaxPoints = 32;
  std::array<Vector4, kMaxPoints> points{};
  std::int32_t count = 0;
  Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
};

// The district's points (point i read as point min(i, 31), at most 32 of them) and centre;
// heights from the terrain, 0 without one.
DistrictPolygon MakeDistrictPolygon(const CKukaku& district, const CTerrainHeightField* terrain);
// The area centroid of the points (a triangle fan from point 0), at height 0; point 0 itself
// when the area is 0.
Vector4 PolygonAreaCentre(const Vector4* points, std::int32_t count);

// Ear clipping of a polygon of at most 32 points in the x-z plane: writes three indices per
// triangle, every triangle wound to face upwards, and returns the triangle count. Degenerate
// points (collinear or repeated) are clipped as zero-area triangles; when a round finds no
// ear the triangles found so far are kept.
std::int32_t TriangulatePolygon(const Vector4* points, std::int32_t count, std::uint32_t* indices);

// The fill: the polygon's points as vertices (normal up) and the triangles of its ear clipping.
class CDistrictFillFigure final : public obgl::CFigureBase {
 public:
  CDistrictFillFigure() = default;
  ~CDistrictFillFigure() override = default;

  // A new fill with one reference, or null when the allocator cannot supply it or a stream or
  // the declaration cannot be made (a district of fewer than three points has no triangle).
  static CDistrictFillFigure* Create(obgl::CDX9GraphicsDevice* device,
                                     obgl::IMemoryAllocator* allocator, std::uint32_t colour,
                                     const CKukaku* district, const CTerrainHeightField* terrain);
  bool Draw() override;

  const CKukaku* District() const { return district_; }
  std::int32_t VertexCount() const { return vertexCount_; }
  std::int32_t IndexCount() const { return indexCount_; }

 private:
  bool Initialize(obgl::CDX9GraphicsDevice& device, std::uint32_t colour, const CKukaku* district,
                  const CTerrainHeightField* terrain);

  const CKukaku* district_ = nullptr;
  std::int32_t vertexCount_ = 0;
  std::int32_t indexCount_ = 0;
};

// The outline band: per point the point in the colour and a point 0.4 outwards at alpha 0,
// joined to the next pair by two triangles.
class CDistrictOutlineFigure final : public obgl::CFigureBase {
 public:
  static constexpr std::int32_t kBandStyle = 0;
  static constexpr float kBandWidth = 0.4f;

  CDistrictOutlineFigure() = default;
  ~CDistrictOutlineFigure() override = default;

  static CDistrictOutlineFigure* Create(obgl::CDX9GraphicsDevice* device,
                                        obgl::IMemoryAllocator* allocator, std::uint32_t colour,
                                        const CKukaku* district, const CTerrainHeightField* terrain,
                                        std::int32_t bandStyle = kBandStyle);
  bool Draw() override;

  const CKukaku* District() const { return district_; }
  std::int32_t BandStyle() const { return bandStyle_; }
  // 1 when the polygon turns counter-clockwise at its outermost point.
  std::int32_t Outward() const { return outward_; }
  std::int32_t VertexCount() const { return 2 * pointCount_; }
  std::int32_t IndexCount() const { return 6 * pointCount_; }

 private:
  bool Initialize(obgl::CDX9GraphicsDevice& device, std::uint32_t colour, const CKukaku* district,
                  const CTerrainHeightField* terrain, std::int32_t bandStyle);

  const CKukaku* district_ = nullptr;
  std::int32_t bandStyle_ = -1;
  std::int32_t outward_ = 0;
  std::int32_t pointCount_ = 0;
};

// The next (step 1) or previous (step -1) point after i whose direction from point i is not
// 0: this skips a point coinciding with point i and one lying exactly in its +x direction.
// Point i itself when none qualifies within one round.
std::int32_t DistinctNeighbour(const Vector4* points, std::int32_t count, std::int32_t i,
                               std::int32_t step);
