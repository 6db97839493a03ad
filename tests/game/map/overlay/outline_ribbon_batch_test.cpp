// The outline ribbon batch on the recording device: a square's four mitred quads, straight
// legs without mitres, the capacity, the row colours and the one draw.
#include "game/map/overlay/outline_ribbon_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/gfx/streams.h"
#include "game/map/view/map_projection.h"
#include "tests/game/map/overlay/overlay_test_support.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

using overlay_test::StreamContents;

// Builds outlines of map points into a ribbon batch and reads the stored vertices back from its
// stream to check where they lie. The fixture takes the batch through its create and restore
// stages, and Add then wraps one outline in Begin and End and fetches four vertices per quad. In
// these vertices the first two stand at the start of a leg and the last two at its end. The
// expected numbers rest on 204.8 map units to one world unit, so 20,480 becomes 100.
class OutlineRibbonBatchTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    batch_.emplace(device_);
    ASSERT_EQ(batch_->CreateDeviceObjects(), 0);
    ASSERT_EQ(batch_->RestoreDeviceObjects(), 0);
  }
  void TearDown() override {
    // The batch was built on the base fixture's device, so it goes before the base tears down.
    batch_.reset();
    OverlayBatchTest::TearDown();
  }
  std::vector<OutlineRibbonVertex> Add(const std::vector<MapPoint>& points, std::uint32_t row = 0) {
    batch_->Begin();
    EXPECT_EQ(batch_->AddOutline(points, row), 1);
    batch_->End();
    return StreamContents<OutlineRibbonVertex>(batch_->VertexStream(), batch_->QuadCount() * 4);
  }
  static void ExpectAt(const OutlineRibbonVertex& v, float x, float z) {
    EXPECT_NEAR(v.position[0], x, 1e-4f);
    // The height must be 10 almost to the bit: neighbouring floats there lie about 1e-6 apart.
    EXPECT_NEAR(v.position[1], 10.0f, 1e-6f);
    EXPECT_NEAR(v.position[2], z, 1e-4f);
  }

  viewtest::StandardSquareSize square_;
  std::optional<COutlineRibbonBatch> batch_;
};

TEST_F(OutlineRibbonBatchTest, ASquareGivesFourQuadsWhoseMitredCornersMeet) {
  // World square 100..200 (20,480..40,960 map units), counter-clockwise seen from above.
  const std::vector<OutlineRibbonVertex> v =
      Add({{20480, 20480}, {40960, 20480}, {40960, 40960}, {20480, 40960}});
  ASSERT_EQ(v.size(), 16u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    const OutlineRibbonVertex* quad = &v[i * 4];
    // The modulo pairs the last quad with the first, so the closing corner is checked like the
    // others.
    const OutlineRibbonVertex* next = &v[((i + 1) % 4) * 4];
    for (std::uint32_t e = 0; e < 2; ++e) {
      EXPECT_NEAR(quad[2 + e].position[0], next[e].position[0], 1e-4f) << i;
      EXPECT_NEAR(quad[2 + e].position[2], next[e].position[2], 1e-4f) << i;
    }
  }
  // The first leg runs along +x: heading 90 degrees, its E1 side towards -z. The corners
  // lie 7 off both edges of the square.
  ExpectAt(v[0], 93.0f, 93.0f);
  ExpectAt(v[1], 107.0f, 107.0f);
  ExpectAt(v[2], 207.0f, 93.0f);
  ExpectAt(v[3], 193.0f, 107.0f);
}

TEST_F(OutlineRibbonBatchTest, CollinearPointsGetStraightCornersAndRowColours) {
  // Three points give three quads, since the ring closes with a leg from the last point back to
  // the first.
  const std::vector<OutlineRibbonVertex> v = Add({{0, 0}, {10240, 0}, {20480, 0}}, 3);
  ASSERT_EQ(v.size(), 12u);
  // The middle point: no mitre, the corners straight across the leg.
  ExpectAt(v[2], 50.0f, -7.0f);
  ExpectAt(v[3], 50.0f, 7.0f);
  ExpectAt(v[4], 50.0f, -7.0f);
  // The row colour sits on one side of the ribbon, and the other side is white.
  EXPECT_EQ(v[0].colour, DecodeGamma22(76, 76, 255));
  EXPECT_EQ(v[1].colour, 0xFFFFFFFFu);
}

TEST_F(OutlineRibbonBatchTest, AnOutlinePassingTheCapacityStopsThereAndAnswersZero) {
  std::vector<MapPoint> ring(1000);
  for (std::size_t i = 0; i < ring.size(); ++i)
    ring[i] = {static_cast<std::int32_t>(i * 64), static_cast<std::int32_t>((i % 2) * 64)};
  batch_->Begin();
  // Each ring of 1000 points takes 1000 quads, so three leave the count at 3000 and the fourth
  // runs into the capacity.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(batch_->AddOutline(ring, 0), 1);
  EXPECT_EQ(batch_->AddOutline(ring, 0), 0);
  // Legs of the refused ring that still fit stay in the batch; the count is not rolled back to
  // 3000.
  EXPECT_EQ(batch_->QuadCount(), kOutlineRibbonQuadCapacity);
  EXPECT_EQ(batch_->AddOutline(std::vector<MapPoint>{{0, 0}, {64, 0}}, 0), 0);
  batch_->End();
}

TEST_F(OutlineRibbonBatchTest, DrawIssuesOneListAndEmptiesTheBatch) {
  Add({{0, 0}, {10240, 0}, {10240, 10240}});
  const std::size_t mark = StartLog();
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), 0);
  EXPECT_EQ(IndexedDraws(mark), 1u);
  EXPECT_EQ(batch_->QuadCount(), 0u);
  // A count one past the capacity must fail before the device is reached, so the number of logged
  // draws stays at one.
  batch_->SetQuadCountForTest(kOutlineRibbonQuadCapacity + 1);
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), gfx9::E_FAIL);
  EXPECT_EQ(IndexedDraws(mark), 1u);
}

TEST(OutlineRibbonBatchUnregistered, WithoutStreamsOutlinesAreRefused) {
  COutlineRibbonBatch batch(nullptr);
  // Begin and End must also cope with a batch that has no device and never made its streams.
  batch.Begin();
  EXPECT_EQ(batch.AddOutline(std::vector<MapPoint>{{0, 0}, {64, 0}, {64, 64}}, 0), 0);
  batch.End();
  EXPECT_EQ(batch.QuadCount(), 0u);
}

}  // namespace
