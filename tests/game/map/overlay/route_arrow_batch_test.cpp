// The route arrow batch on the recording device: the room for 17 arrows a frame, the fades of
// the band, the arch's apex under the parameter file's limit, the colour word in memory, the
// one draw, and what a batch without streams answers.
#include "game/map/overlay/route_arrow_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/gfx/streams.h"
#include "fixtures/params/param_file_builder.h"
#include "game/core/param_table.h"
#include "game/map/view/map_projection.h"
#include "tests/game/map/overlay/overlay_test_support.h"

namespace {

using overlay_test::AlphaOf;
using overlay_test::StreamContents;

// Builds arched arrows between two points and checks the vertices read back from the stream
// against worked positions and colours. An arrow is a strip of 20 segments with three quads each,
// a body and two white edge bands, which makes 60 quads or 240 vertices. Tests of shape build a
// single arrow from a request, while those of capacity and drawing add arrows between placed map
// objects. In both cases building happens between Begin and End, and Draw follows End. The camera
// sets the width unit, so the expected widths hold for its distance alone.
constexpr std::uint32_t kVerticesPerArrow = kRouteArrowQuadsPerArrow * 4;

// Brings the batch to the state in which it accepts arrows: created, with its streams restored and
// a camera set. Tests that need a batch without streams make their own instead.
class RouteArrowBatchTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    batch_.emplace(device_);
    ASSERT_EQ(batch_->CreateDeviceObjects(), 0);
    ASSERT_EQ(batch_->RestoreDeviceObjects(), 0);
    // The batch gets the address of the fixture's camera, which is declared before batch_ and so
    // outlives it.
    batch_->SetCamera(&camera_);
  }
  void TearDown() override {
    batch_.reset();
    OverlayBatchTest::TearDown();
  }
  // One arrow built alone; its vertices.
  std::vector<RouteArrowVertex> BuildOne(const RouteArrowRequest& request) {
    // A new Begin puts the arrow at the start of the stream, so a test may call this in a loop and
    // still find its vertices from index 0.
    batch_->Begin();
    EXPECT_TRUE(batch_->BuildArrow(request));
    batch_->End();
    return StreamContents<RouteArrowVertex>(batch_->VertexStream(), kVerticesPerArrow);
  }
  // Body quad of segment s (the first of its three quads).
  static const RouteArrowVertex* Body(const std::vector<RouteArrowVertex>& v, std::uint32_t s) {
    // Twelve vertices are the three quads of a segment. Within the body quad, 0 and 1 are the two
    // sides at the segment's start and 2 is the first side at its end.
    return &v[s * 12];
  }

  // Distance 600: a width unit of 2.
  CMapCameraController camera_ = overlay_test::CameraAt(600.0);
  std::optional<CRouteArrowBatch> batch_;
};

TEST_F(RouteArrowBatchTest, SeventeenArrowsFitAndTheEighteenthIsRefused) {
  fixtures::PlacedMapObject a = overlay_test::PlacedAt(100, 5, 100, 1);
  fixtures::PlacedMapObject b = overlay_test::PlacedAt(300, 5, 400, 2);
  batch_->Begin();
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(batch_->AddArrowBetween(a, b, 0, RouteArrowEnds::kNone, RouteArrowShift::kNone, 0), 1)
        << i;
  }
  // 17 arrows of 60 quads; an eighteenth would need 1080.
  EXPECT_EQ(batch_->QuadCount(), 1020u);
  EXPECT_EQ(batch_->AddArrowBetween(a, b, 0, RouteArrowEnds::kNone, RouteArrowShift::kNone, 0), 0);
  // The refused arrow leaves no quads behind, unlike an outline in the ribbon batch, which is cut
  // off at the capacity.
  EXPECT_EQ(batch_->QuadCount(), 1020u);
  batch_->End();
}

TEST_F(RouteArrowBatchTest, AnObjectWithoutAWorldPositionGivesNoArrow) {
  fixtures::PlacedMapObject a = overlay_test::PlacedAt(100, 5, 100);
  fixtures::PlacedMapObject b = overlay_test::PlacedAt(300, 5, 400);
  // One end without a position is enough to refuse the arrow, even though the other is placed.
  b.SetPlaced(false);
  batch_->Begin();
  EXPECT_EQ(batch_->AddArrowBetween(a, b, 0, RouteArrowEnds::kNone, RouteArrowShift::kNone, 0), 0);
  batch_->End();
  EXPECT_EQ(batch_->QuadCount(), 0u);
}

TEST_F(RouteArrowBatchTest, StyleZeroFadesInOverFiveSegmentsAndOutAtTheVeryEnd) {
  const std::vector<RouteArrowVertex> v = BuildOne({{0, 0, 0, 1}, {0, 0, 200, 1}, 0});
  // The very start, the end of segment 4, the start of segment 15 and the very end.
  EXPECT_EQ(AlphaOf(Body(v, 0)[0].colour), 0u);
  // The fade rises by a fifth of 255 per segment: 51 after the first, 204 after the fourth and 255
  // after the fifth.
  EXPECT_EQ(AlphaOf(Body(v, 0)[2].colour), 51u);
  EXPECT_EQ(AlphaOf(Body(v, 4)[0].colour), 204u);
  EXPECT_EQ(AlphaOf(Body(v, 4)[2].colour), 255u);
  EXPECT_EQ(AlphaOf(Body(v, 10)[0].colour), 255u);
  EXPECT_EQ(AlphaOf(Body(v, 15)[0].colour), 255u);
  // The fade out mirrors this over segments 15 to 19, falling by 51 per segment down to 0.
  EXPECT_EQ(AlphaOf(Body(v, 15)[2].colour), 204u);
  EXPECT_EQ(AlphaOf(Body(v, 19)[2].colour), 0u);
  // The white edge bands fade alike.
  EXPECT_EQ(v[4].colour, 0x00FFFFFFu);
  EXPECT_EQ(v[10 * 12 + 4].colour, 0xFFFFFFFFu);
  // Index 4 within a segment is the first vertex of its second quad, at the segment's start. For
  // segment 19 the alpha there is 51, or 0x33.
  EXPECT_EQ(v[19 * 12 + 4].colour, 0x33FFFFFFu);
}

TEST_F(RouteArrowBatchTest, ArrowheadsReplaceTheFadesAndNarrowToAPoint) {
  struct Case {
    RouteArrowEnds ends;
    std::uint32_t startAlpha, endAlpha;
    float startHalfWidth, endHalfWidth;  // of the first segment's start, the last one's end
  };
  // u = 2: body half-width 2, arrowhead 6.
  const Case cases[] = {{RouteArrowEnds::kNone, 0, 0, 2, 2},
                        {RouteArrowEnds::kAtEnd, 0, 255, 2, 0},
                        {RouteArrowEnds::kAtStart, 255, 0, 0, 2},
                        {RouteArrowEnds::kBoth, 255, 255, 0, 0}};
  for (const Case& c : cases) {
    const std::vector<RouteArrowVertex> v = BuildOne({{0, 0, 0, 1}, {0, 0, 200, 1}, 0, c.ends});
    const int style = static_cast<int>(c.ends);
    EXPECT_EQ(AlphaOf(Body(v, 0)[0].colour), c.startAlpha) << style;
    EXPECT_EQ(AlphaOf(Body(v, 19)[2].colour), c.endAlpha) << style;
    // Heading +z: the side is +x.
    EXPECT_NEAR(Body(v, 0)[0].position[0], c.startHalfWidth, 1e-5f) << style;
    EXPECT_NEAR(Body(v, 19)[2].position[0], c.endHalfWidth, 1e-5f) << style;
    // An arrowhead takes up the whole first segment: from its point at 0 it opens to three width
    // units, 6, at the segment's end. Without one the body keeps its half-width of 2.
    const float wide = c.startHalfWidth == 0 ? 6.0f : 2.0f;
    EXPECT_NEAR(Body(v, 0)[2].position[0], wide, 1e-5f) << style;
  }
}

TEST_F(RouteArrowBatchTest, TheApexRisesByTheParameterLimitOrAQuarterOfTheLength) {
  // The parameter table is shared beyond this test, so the value is put back at the end.
  const std::int32_t saved = GetParam(ParamId::GAIKOU_H07_ARCH_HEIGHT_MAX);
  struct Case {
    std::int32_t limit;  // written to the parameter file; -1 keeps the default
    float length;        // along z; the ends also differ by 5 in height
    float limit_or_quarter;
  };
  // The 3D length's quarter where it is below the limit.
  const auto quarter = [](float z) { return std::hypot(z, 5.0f) / 4.0f; };
  const Case cases[] = {
      {-1, 400, 50}, {-1, 120, quarter(120)}, {20, 400, 20}, {20, 60, quarter(60)}};
  for (const Case& c : cases) {
    // Each case starts from the default, or a limit read in by an earlier case would carry over.
    SetParam(ParamId::GAIKOU_H07_ARCH_HEIGHT_MAX,
             GetParamDecl(ParamId::GAIKOU_H07_ARCH_HEIGHT_MAX).defaultValue);
    if (c.limit >= 0) {
      std::istringstream text(
          fixtures::KeyedParamText({{ParamId::GAIKOU_H07_ARCH_HEIGHT_MAX, c.limit}}));
      GetParamTable().ReadParamKeyText(text);
    }
    // Ends at heights 4 and 9, the higher one raised by 1 to 10.
    const std::vector<RouteArrowVertex> v = BuildOne({{0, 4, 0, 1}, {0, 9, c.length, 1}, 0});
    // Segment 10 starts at the middle of the 20, where the arch is highest. The rise is counted
    // from the higher end, so the first case peaks at 10 + 50 = 60.
    EXPECT_NEAR(Body(v, 10)[0].position[1], 10.0f + c.limit_or_quarter, 1e-3f)
        << c.limit << " " << c.length;
    // The lower end is raised by 1 as well, from 4 to 5.
    EXPECT_NEAR(Body(v, 0)[0].position[1], 5.0f, 1e-4f);
    EXPECT_NEAR(Body(v, 19)[2].position[1], 10.0f, 1e-3f);
  }
  SetParam(ParamId::GAIKOU_H07_ARCH_HEIGHT_MAX, saved);
}

TEST_F(RouteArrowBatchTest, EndsThatMeetInTheGroundPlaneMakeAVerticalArchAlongX) {
  // Equal ends give no direction in the ground plane from which to derive the sides. The sides
  // then lie along x, one half-width of 2 from the centre: 52 and 48.
  const std::vector<RouteArrowVertex> v = BuildOne({{50, 0, 70, 1}, {50, 0, 70, 1}, 0});
  for (std::uint32_t s : {0u, 10u, 19u}) {
    EXPECT_FLOAT_EQ(Body(v, s)[0].position[0], 52.0f);
    EXPECT_FLOAT_EQ(Body(v, s)[1].position[0], 48.0f);
    EXPECT_FLOAT_EQ(Body(v, s)[0].position[2], 70.0f);
  }
}

TEST_F(RouteArrowBatchTest, SideShiftMovesTheArrowThreeUnitsToEitherSide) {
  struct Case {
    RouteArrowShift shift;
    float x;
  };
  for (const Case& c : {Case{RouteArrowShift::kNone, 0}, Case{RouteArrowShift::kRight, 6},
                        Case{RouteArrowShift::kLeft, -6}}) {
    const std::vector<RouteArrowVertex> v =
        BuildOne({{0, 0, 0, 1}, {0, 0, 200, 1}, 0, RouteArrowEnds::kNone, c.shift});
    // The mean of the two body sides cancels the width and leaves the shift: three width units of
    // 2, so 6 to +x for the right when heading along +z.
    const float centre = (Body(v, 10)[0].position[0] + Body(v, 10)[1].position[0]) / 2;
    EXPECT_NEAR(centre, c.x, 1e-5f) << static_cast<int>(c.shift);
  }
}

TEST_F(RouteArrowBatchTest, RowColoursAreLinearAndTheWordIsStoredAsItIs) {
  // The first five rows share one colour; rows 5 to 7 have their own.
  for (std::uint32_t row = 0; row < 5; ++row)
    EXPECT_EQ(RouteArrowRowColour(row), DecodeGamma22(128, 255, 128));
  EXPECT_EQ(RouteArrowRowColour(5), DecodeGamma22(230, 53, 30));
  EXPECT_EQ(RouteArrowRowColour(6), DecodeGamma22(229, 34, 34));
  EXPECT_EQ(RouteArrowRowColour(7), DecodeGamma22(27, 226, 27));
  const std::vector<RouteArrowVertex> v =
      BuildOne({{0, 0, 0, 1}, {0, 0, 200, 1}, 5, RouteArrowEnds::kBoth});
  const std::uint32_t word = RouteArrowRowColour(5);
  std::uint8_t bytes[4];
  // Copying the bytes shows the order in memory, which on a little-endian machine starts with the
  // lowest byte, blue.
  std::memcpy(bytes, &Body(v, 5)[0].colour, 4);
  EXPECT_EQ(bytes[0], word & 0xFF);          // blue
  EXPECT_EQ(bytes[1], (word >> 8) & 0xFF);   // green
  EXPECT_EQ(bytes[2], (word >> 16) & 0xFF);  // red
  // Segment 5 is fully opaque, so the alpha byte is 0xFF.
  EXPECT_EQ(bytes[3], 0xFF);
}

TEST_F(RouteArrowBatchTest, DrawIssuesOneListOfEveryQuadAndEmptiesTheBatch) {
  fixtures::PlacedMapObject a = overlay_test::PlacedAt(100, 5, 100);
  fixtures::PlacedMapObject b = overlay_test::PlacedAt(300, 5, 400);
  batch_->Begin();
  batch_->AddArrowBetween(a, b, 1, RouteArrowEnds::kNone, RouteArrowShift::kNone, 0);
  // The second arrow differs in direction, row, ends and shift, to show that such differences do
  // not split the draw.
  batch_->AddArrowBetween(b, a, 2, RouteArrowEnds::kAtEnd, RouteArrowShift::kRight, 0);
  batch_->End();
  const std::size_t mark = StartLog();
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), 0);
  const auto draws = overlay_test::DrawsSince(Log(), mark);
  // This counts draws of whatever kind and the next check the indexed ones, so together they rule
  // out an extra draw of another kind.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(IndexedDraws(mark), 1u);
  EXPECT_EQ(batch_->QuadCount(), 0u);
  // Nothing more to draw.
  const std::size_t again = Log().Mark();
  // An empty batch is a success, not a failure, and sends nothing to the device.
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), 0);
  EXPECT_TRUE(overlay_test::DrawsSince(Log(), again).empty());
}

TEST_F(RouteArrowBatchTest, ACorruptedCountFailsWithoutDrawing) {
  // One quad past the capacity is the smallest count that must be rejected.
  batch_->SetQuadCountForTest(kRouteArrowQuadCapacity + 1);
  const std::size_t mark = StartLog();
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), gfx9::E_FAIL);
  EXPECT_TRUE(overlay_test::DrawsSince(Log(), mark).empty());
}

TEST(RouteArrowBatchUnregistered, WithoutStreamsNothingIsWrittenAndArrowsAreRefused) {
  CRouteArrowBatch batch(nullptr);
  fixtures::PlacedMapObject a = overlay_test::PlacedAt(100, 5, 100);
  fixtures::PlacedMapObject b = overlay_test::PlacedAt(300, 5, 400);
  batch.Begin();
  EXPECT_EQ(batch.AddArrowBetween(a, b, 0, RouteArrowEnds::kNone, RouteArrowShift::kNone, 0), 0);
  // Building straight from a request meets the same refusal as going through map objects.
  EXPECT_FALSE(batch.BuildArrow({{0, 0, 0, 1}, {0, 0, 10, 1}, 0}));
  batch.End();
  EXPECT_EQ(batch.QuadCount(), 0u);
  // Without a device the create stage reports failure.
  EXPECT_EQ(batch.CreateDeviceObjects(), gfx9::E_FAIL);
}

}  // namespace
