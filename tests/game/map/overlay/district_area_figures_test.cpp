// The district fill and outline figures on the recording device: the area centre, the ear
// clipping of convex, concave, collinear and repeated-point outlines, the outline band's pairs
// and their outward points, the facing of every triangle, and a creation that fails.
#include "game/map/overlay/district_area_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/world/map/district_shapes.h"
#include "game/world/bases/kukaku.h"
#include "platform/gfx9/device.h"

namespace {

using fixtures::DistrictShape;
using obgl::S_FIGURE_VERTEX;

constexpr std::uint32_t kFillColour = 0x20402010u;
// 10,240 / 1,024 = 10 cells of 5 world units each. The tests subtract the resulting 50 to get back
// to shape units.
constexpr MapPoint kDistrictOrigin{10240, 10240};  // world (50, 50)
constexpr std::int32_t kUnit = 1024;               // one map cell: 5 world units
constexpr float kWorldUnit = 5.0f;

// Copies count elements out of a locked stream, so T must be plain data and count must not exceed
// what the stream holds. A failed lock is recorded as a test failure and leaves the elements
// value-initialised.
template <class T, class Stream>
std::vector<T> ReadDistrictStream(Stream* stream, std::size_t count) {
  std::vector<T> out(count);
  const void* bits = stream->Lock(0);
  EXPECT_NE(bits, nullptr);
  if (bits != nullptr) std::memcpy(out.data(), bits, count * sizeof(T));
  stream->Unlock();
  return out;
}

// The y of (b - a) x (c - a) in the right-handed world: positive for a triangle facing upwards,
// which the figure list's clockwise culling keeps in a view from above.
float FacingXZ(const S_FIGURE_VERTEX& a, const S_FIGURE_VERTEX& b, const S_FIGURE_VERTEX& c) {
  // The result is twice the triangle's area on the ground, which is why the tests halve it before
  // summing. With a at (0, 0), b at z = 1 and c at x = 1 it is 1 x 1 - 0 x 0 = 1, for an area of
  // 0.5.
  return (b.position[2] - a.position[2]) * (c.position[0] - a.position[0]) -
         (b.position[0] - a.position[0]) * (c.position[2] - a.position[2]);
}

// Runs each test against a recording device and counts memory on two heaps: figures_ for the
// figures and the host's heap for the device's objects. Every figure a test creates must be
// released before it ends, or TearDown fails.
class DistrictAreaFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(host_.Device(), nullptr);
    device_ = host_.Device();
    // Taken once the device exists, so the device's own blocks form the baseline and only what a
    // test adds shows up as a difference.
    deviceBlocks_ = host_.Heap().GetAllocatedBlockCount();
  }
  void TearDown() override {
    // Unbinding comes before the counts because a drawn figure's streams may still be bound to the
    // device.
    device_->UnbindAll();
    EXPECT_EQ(figures_.GetAllocatedBlockCount(), 0);
    EXPECT_EQ(host_.Heap().GetAllocatedBlockCount(), deviceBlocks_);
  }
  // Reshapes the one shared district_ and returns it, so references from earlier calls see the new
  // shape too.
  CKukaku& Shaped(DistrictShape shape) {
    fixtures::ShapeDistrict(district_, shape, kDistrictOrigin, kUnit);
    return district_;
  }
  // The caller owns the returned figure and must call Release on it. Null means that the creation
  // failed or that the outline gives no triangle.
  CDistrictFillFigure* Fill(const CKukaku& district) {
    return CDistrictFillFigure::Create(device_, &figures_, kFillColour, &district, nullptr);
  }
  // The fill's triangles as vertex triples, with its vertices.
  struct Triangles {
    std::vector<S_FIGURE_VERTEX> vertices;
    std::vector<std::uint32_t> indices;
    // Corner k of triangle t, looked up through the index list: triangle 2, corner 1 reads index
    // 7.
    const S_FIGURE_VERTEX& At(std::size_t t, int k) const {
      return vertices[indices[3 * t + std::size_t(k)]];
    }
    std::size_t Count() const { return indices.size() / 3; }
  };
  // Works for the fill and the outline alike, as both offer the same stream accessors. The result
  // is a copy and does not depend on the figure afterwards.
  template <class Figure>
  Triangles Read(Figure* figure) {
    return {ReadDistrictStream<S_FIGURE_VERTEX>(figure->VertexStream(),
                                                std::size_t(figure->VertexCount())),
            ReadDistrictStream<std::uint32_t>(figure->IndexStream(),
                                              std::size_t(figure->IndexCount()))};
  }

  fixtures::RecordingDeviceHost host_;
  fixtures::HeapAllocator figures_;
  obgl::CDX9GraphicsDevice* device_ = nullptr;
  int deviceBlocks_ = 0;
  CKukaku district_;
};

TEST_F(DistrictAreaFiguresTest, TheCentreIsTheAreaCentroidAtTheTerrainHeight) {
  struct Case {
    DistrictShape shape;
    float x, z;  // in units from the origin
  };
  // The L is a 2 x 2 square less the 1 x 1 notch at its far corner, so its centroid is (4 x 1 - 1
  // x 1.5) / 3 = 5/6 on each axis, or 50 + 5 x 5/6 = 54.17 in the world. A shape without area has
  // no centroid to divide out and needs the fallback.
  const Case cases[] = {{DistrictShape::kTriangle, 2.0f / 3, 2.0f / 3},
                        {DistrictShape::kSquare, 1, 1},
                        {DistrictShape::kLShape, 5.0f / 6, 5.0f / 6},
                        // No area: point 0.
                        {DistrictShape::kCollinear, 0, 0}};
  for (const Case& c : cases) {
    const DistrictPolygon polygon = MakeDistrictPolygon(Shaped(c.shape), nullptr);
    EXPECT_NEAR(polygon.centre.x, 50.0f + c.x * kWorldUnit, 1e-3f) << int(c.shape);
    EXPECT_NEAR(polygon.centre.z, 50.0f + c.z * kWorldUnit, 1e-3f) << int(c.shape);
    EXPECT_EQ(polygon.centre.y, 0.0f);
  }
}

TEST_F(DistrictAreaFiguresTest, ATriangleDistrictGivesOneFillTriangle) {
  CDistrictFillFigure* fill = Fill(Shaped(DistrictShape::kTriangle));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->VertexCount(), 3);
  EXPECT_EQ(fill->IndexCount(), 3);
  EXPECT_EQ(fill->District(), &district_);
  const Triangles t = Read(fill);
  EXPECT_GT(FacingXZ(t.At(0, 0), t.At(0, 1), t.At(0, 2)), 0.0f);
  // Vertices are relative to the centre and carry the colour with the normal up.
  EXPECT_NEAR(t.vertices[0].position[0], -2.0f / 3 * kWorldUnit, 1e-4f);
  for (const S_FIGURE_VERTEX& v : t.vertices) {
    EXPECT_EQ(v.colour, kFillColour);
    EXPECT_EQ(v.normal[1], 1.0f);
  }
  // The mark is set after the creation, so the list holds just the calls of Draw, and the indexed
  // draw must be the last of them.
  const std::size_t mark = device_->D3DDevice()->Log().Mark();
  device_->D3DDevice()->Log().SetEnabled(true);
  fill->Draw();
  const auto calls = device_->D3DDevice()->Log().CallsSince(mark);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, gfx9::Op::kDrawIndexedPrimitive);
  // Argument 3 of DrawIndexedPrimitive is the number of vertices and argument 5 the number of
  // primitives.
  EXPECT_EQ(calls.back().Arg(3), 3u);
  EXPECT_EQ(calls.back().Arg(5), 1u);
  fill->Release();
}

TEST_F(DistrictAreaFiguresTest, TheLShapedDistrictIsFilledWithoutCoveringItsNotch) {
  CDistrictFillFigure* fill = Fill(Shaped(DistrictShape::kLShape));
  ASSERT_NE(fill, nullptr);
  const Triangles t = Read(fill);
  // Ear clipping turns n points into n - 2 triangles, and the L has 6 points.
  ASSERT_EQ(t.Count(), 4u);
  const DistrictPolygon polygon = MakeDistrictPolygon(district_, nullptr);
  float area = 0.0f;
  for (std::size_t i = 0; i < t.Count(); ++i) {
    const float facing = FacingXZ(t.At(i, 0), t.At(i, 1), t.At(i, 2));
    EXPECT_GT(facing, 0.0f) << "triangle " << i;
    area += facing / 2.0f;
    // The centroid in units from the origin lies in the L, not in its notch.
    float x = 0.0f, z = 0.0f;
    for (int k = 0; k < 3; ++k) {
      // Adding the centre back and subtracting 50 gives world units from the origin; dividing by 3
      // x 5 averages the three corners and converts to shape units in one step.
      x += (t.At(i, k).position[0] + polygon.centre.x - 50.0f) / (3.0f * kWorldUnit);
      z += (t.At(i, k).position[2] + polygon.centre.z - 50.0f) / (3.0f * kWorldUnit);
    }
    EXPECT_TRUE(x > 0 && x < 2 && z > 0 && z < 2) << x << ", " << z;
    EXPECT_FALSE(x > 1 && z > 1) << "triangle " << i << " covers the notch at " << x << ", " << z;
  }
  // The L covers 3 square units of 5 x 5 each, so 75. With every triangle facing up, an overlap or
  // a gap would show in this sum.
  EXPECT_NEAR(area, 3.0f * kWorldUnit * kWorldUnit, 1e-3f);
  fill->Release();
}

TEST_F(DistrictAreaFiguresTest, DegeneratePointsAreClippedAsZeroAreaTriangles) {
  struct Case {
    DistrictShape shape;
    std::size_t triangles;
    float area;  // in square units
  };
  // The collinear outline yields its single triangle with no area. The repeated point yields one
  // flat triangle beside two that carry the whole area, 4 x 25 = 100.
  const Case cases[] = {{DistrictShape::kCollinear, 1, 0}, {DistrictShape::kRepeatedPoint, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.shape));
    CDistrictFillFigure* fill = Fill(Shaped(c.shape));
    ASSERT_NE(fill, nullptr);
    const Triangles t = Read(fill);
    ASSERT_EQ(t.Count(), c.triangles);
    float area = 0.0f;
    std::size_t flat = 0;
    for (std::size_t i = 0; i < t.Count(); ++i) {
      const float facing = FacingXZ(t.At(i, 0), t.At(i, 1), t.At(i, 2));
      // Flat triangles give exactly 0, so the check allows equality here, unlike those for the
      // other shapes.
      EXPECT_GE(facing, 0.0f);
      if (facing == 0.0f) ++flat;
      area += facing / 2.0f;
    }
    EXPECT_EQ(flat, 1u);
    EXPECT_NEAR(area, c.area * kWorldUnit * kWorldUnit, 1e-3f);
    fill->Release();
  }
}

// Both windings must give the same kind of band: the figure has to detect the direction of the
// outline, or a reversed one would fade inwards and be culled from above.
TEST_F(DistrictAreaFiguresTest, TheOutlineBandFadesOutwardsAndFacesUpEitherWayRound) {
  for (const bool reversed : {false, true}) {
    for (const DistrictShape shape : {DistrictShape::kSquare, DistrictShape::kLShape}) {
      SCOPED_TRACE(testing::Message() << int(shape) << (reversed ? " clockwise" : ""));
      std::vector<MapPoint> points;
      for (const MapPoint& p : fixtures::DistrictShapeUnits(shape))
        points.push_back({kDistrictOrigin.x + p.x * kUnit, kDistrictOrigin.y + p.y * kUnit});
      if (reversed) std::reverse(points.begin(), points.end());
      fixtures::OutlineDistrict(district_, points);
      CDistrictOutlineFigure* outline =
          CDistrictOutlineFigure::Create(device_, &figures_, 0xFF00FF00u, &district_, nullptr);
      ASSERT_NE(outline, nullptr);
      const std::int32_t n = std::int32_t(points.size());
      // Each point gives an inner and an outer vertex, and each edge, the closing one included,
      // gives two triangles. A square has 8 vertices and 24 indices.
      EXPECT_EQ(outline->VertexCount(), 2 * n);
      EXPECT_EQ(outline->IndexCount(), 6 * n);
      EXPECT_EQ(outline->BandStyle(), 0);
      EXPECT_EQ(outline->Outward(), reversed ? 1 : 0);
      const Triangles t = Read(outline);
      const DistrictPolygon polygon = MakeDistrictPolygon(district_, nullptr);
      for (std::int32_t i = 0; i < n; ++i) {
        const S_FIGURE_VERTEX& inner = t.vertices[std::size_t(2 * i)];
        const S_FIGURE_VERTEX& outer = t.vertices[std::size_t(2 * i + 1)];
        EXPECT_EQ(inner.colour, 0xFF00FF00u);
        // Only the top byte, the alpha, drops to 0, so the band fades out without changing its
        // hue.
        EXPECT_EQ(outer.colour, 0x0000FF00u);
        const float dx = outer.position[0] - inner.position[0];
        const float dz = outer.position[2] - inner.position[2];
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 0.4f, 1e-3f);
        // Outwards: the outer point lies outside the polygon's box or in the L's notch.
        const float x = (outer.position[0] + polygon.centre.x - 50.0f) / kWorldUnit;
        const float z = (outer.position[2] + polygon.centre.z - 50.0f) / kWorldUnit;
        const bool inBox = x > 0 && x < 2 && z > 0 && z < 2;
        // The concave corner at (1, 1) is the special case: its outer point moves 0.4 / 5 = 0.08
        // units into the notch, which is inside the box and yet outside the L.
        const bool inNotch = shape == DistrictShape::kLShape && x > 1 && z > 1;
        EXPECT_TRUE(!inBox || inNotch) << "point " << i << " at " << x << ", " << z;
      }
      for (std::size_t i = 0; i < t.Count(); ++i)
        EXPECT_GT(FacingXZ(t.At(i, 0), t.At(i, 1), t.At(i, 2)), 0.0f) << "triangle " << i;
      outline->Release();
    }
  }
}

TEST_F(DistrictAreaFiguresTest, DistinctNeighboursSkipCoincidentPointsAndTheExactPlusXDirection) {
  const Vector4 points[5] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {3, 0, 0, 1}, {3, 0, 3, 1}, {0, 0, 3, 1}};
  struct Case {
    std::int32_t i, step, expected;
  };
  // From point 0 forwards, point 1 coincides and point 2 lies exactly along +x, so 3 is the
  // answer; backwards the search wraps to 4. Directions along -x are accepted, as in 3 to 4 and 2
  // to 1.
  const Case cases[] = {{0, 1, 3}, {0, -1, 4}, {1, 1, 3}, {3, 1, 4}, {2, -1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(DistinctNeighbour(points, 5, c.i, c.step), c.expected) << c.i << " by " << c.step;
  const Vector4 line[2] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
  // The only other point lies along +x and is skipped, so the search comes round to its own start
  // and returns that index.
  EXPECT_EQ(DistinctNeighbour(line, 2, 0, 1), 0);
}

TEST_F(DistrictAreaFiguresTest, AFigureWhoseStreamCannotBeMadeIsNotCreated) {
  // The hook makes each index stream creation fail. Create must then return null and give back
  // whatever it had already allocated, which the block counts in TearDown verify.
  device_->SetCreationHook(
      obgl::CreationHookSlot::IndexStream,
      [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT { return -1; }, 0);
  Shaped(DistrictShape::kSquare);
  EXPECT_EQ(Fill(district_), nullptr);
  EXPECT_EQ(CDistrictOutlineFigure::Create(device_, &figures_, kFillColour, &district_, nullptr),
            nullptr);
  // The hook has to go first; otherwise the null for the two-point outline would prove nothing.
  device_->SetCreationHook(obgl::CreationHookSlot::IndexStream, nullptr, 0);
  // Fewer than three points make no triangle and so no fill.
  fixtures::OutlineDistrict(district_,
                            fixtures::DistrictShapeUnits(DistrictShape::kSquare).first(2));
  EXPECT_EQ(Fill(district_), nullptr);
}

}  // namespace
