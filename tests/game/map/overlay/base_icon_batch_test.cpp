// The base icon batch on the recording device: the zoom band factor, the quad of an icon,
// the 1,024-icon limit, the grouped draw that skips empty groups, and a batch without
// streams.
#include "game/map/overlay/base_icon_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/gfx/streams.h"
#include "tests/game/map/overlay/overlay_test_support.h"

namespace {

using overlay_test::StreamContents;

// The factor climbs in a straight line from l3 to l4 and drops in one from l4 to l5: 1,250 gives
// (1,250 - 1,000) / 1,000 = 0.25 and 3,000 gives (4,000 - 3,000) / 2,000 = 0.5. The end points
// count as outside the band, so 1,000 and 4,000 give 1 where the slopes alone would reach 0.
TEST(BaseIconZoomFactor, RisesToLevelFourFallsToLevelFiveAndIsOneElsewhere) {
  struct Case {
    float d, factor;
  };
  // l3 = 1,000, l4 = 2,000, l5 = 4,000.
  const Case cases[] = {{500, 1},     {1000, 1}, {1250, 0.25f}, {2000, 1},
                        {3000, 0.5f}, {4000, 1}, {5000, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BaseIconZoomFactor(c.d, 1000, 2000, 4000), c.factor) << c.d;
}

TEST(BaseIconAtlas, CellsAreTheFourQuartersOfTheAtlas) {
  // Each entry is the low corner of a cell. The fifth repeats the first, so cell 4 shares the
  // quarter of cell 0.
  const BaseIconCell expected[] = {{0.5f, 0}, {0, 0.5f}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0}};
  for (std::uint32_t cell = 0; cell < 5; ++cell) {
    EXPECT_FLOAT_EQ(BaseIconAtlasCell(cell).u, expected[cell].u) << cell;
    EXPECT_FLOAT_EQ(BaseIconAtlasCell(cell).v, expected[cell].v) << cell;
  }
}

class BaseIconBatchTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    // The optional lets the batch be built after the base fixture's SetUp and destroyed before its
    // TearDown.
    batch_.emplace(device_);
    ASSERT_EQ(batch_->CreateDeviceObjects(), 0);
    ASSERT_EQ(batch_->RestoreDeviceObjects(), 0);
  }
  void TearDown() override {
    batch_.reset();
    OverlayBatchTest::TearDown();
  }
  fixtures::PlacedMapObject base_ = overlay_test::PlacedAt(500, 20, 300);
  std::optional<CBaseIconBatch> batch_;
};

TEST_F(BaseIconBatchTest, AnIconIsAFlatQuadOfItsAtlasCellSizedByFactorAndEnlargement) {
  // No camera: no lift, zoom factor 1; no stage: no ground pick.
  batch_->Begin();
  EXPECT_EQ(batch_->AddIcon(base_, 0.5f, 3, true), 1);
  batch_->End();
  const std::vector<BaseIconVertex> v = StreamContents<BaseIconVertex>(batch_->VertexStream(), 4);
  // t = 0.5 x 30 + 2 = 17.
  const float corners[4][2] = {{483, 283}, {517, 283}, {483, 317}, {517, 317}};
  // Cell 3 starts at (0.5, 0.5) and spans half the atlas each way, so it ends at (1, 1). The
  // corners step along x first and then along z, as the positions do.
  const float uv[4][2] = {{0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].position[0], corners[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].position[1], 20.0f) << i;
    EXPECT_FLOAT_EQ(v[i].position[2], corners[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
}

TEST_F(BaseIconBatchTest, ANearCameraLiftsTheAnchorAndBeginTakesItsDistance) {
  const CMapCameraController camera = overlay_test::CameraAt(400.7);
  batch_->SetView({&camera, nullptr, nullptr});
  batch_->Begin();
  // The fraction is dropped: 400.7 is kept as 400, and the lift below is computed from that whole
  // number.
  EXPECT_FLOAT_EQ(batch_->CameraDistance(), 400.0f);
  // The lift expected below is that of the near zoom levels, so the test stops here if the camera
  // is not in one.
  ASSERT_LE(camera.GetZoomLevel(), 3);
  EXPECT_EQ(batch_->AddIcon(base_, 1.0f, 0, false), 1);
  batch_->End();
  const std::vector<BaseIconVertex> v = StreamContents<BaseIconVertex>(batch_->VertexStream(), 1);
  EXPECT_FLOAT_EQ(v[0].position[1], 20.0f + 400.0f / camera.GetZoomLevelDistance(1) + 2.5f);
}

TEST_F(BaseIconBatchTest, TheIcon1025IsRefused) {
  batch_->Begin();
  for (std::uint32_t i = 0; i < kBaseIconCapacity; ++i)
    ASSERT_EQ(batch_->AddIcon(base_, 0.55f, i % 4, false), 1) << i;
  // A refused icon returns 0 and leaves the count at the capacity, so the batch stays drawable.
  EXPECT_EQ(batch_->AddIcon(base_, 0.55f, 0, false), 0);
  batch_->End();
  EXPECT_EQ(batch_->QuadCount(), kBaseIconCapacity);
}

TEST_F(BaseIconBatchTest, EachNonEmptyGroupDrawsTwiceAndAnEmptyGroupNotAtAll) {
  batch_->Begin();
  batch_->MarkGroup(0);
  batch_->AddIcon(base_, 0.6f, 0, false);
  batch_->AddIcon(base_, 0.6f, 0, false);
  // No icon follows this mark, so group 1 has no quads and must cost no draw call.
  batch_->MarkGroup(1);
  batch_->MarkGroup(2);
  batch_->AddIcon(base_, 0.6f, 2, false);
  batch_->End();
  const std::size_t mark = StartLog();
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), 0);
  const auto draws = overlay_test::DrawsSince(Log(), mark);
  // Two groups with icons at two draws each. Both draws of a pair cover the same range, while the
  // pairs differ because the groups hold different quads.
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_EQ(draws[2], draws[3]);
  EXPECT_NE(draws[0], draws[2]);
  // Drawing also empties the batch. Two icons came before group 2, so a start of 0 shows that the
  // group marks are cleared with the count.
  EXPECT_EQ(batch_->QuadCount(), 0u);
  EXPECT_EQ(batch_->GroupStart(2), 0u);
}

TEST_F(BaseIconBatchTest, AnEmptyBatchDrawsNothingAndACorruptedCountFails) {
  // The mark precedes both draws, so the last check also proves that the oversized count is
  // refused before anything reaches the device.
  const std::size_t mark = StartLog();
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), 0);
  batch_->SetQuadCountForTest(kBaseIconCapacity + 1);
  EXPECT_EQ(batch_->Draw(frame_, PlainShader()), gfx9::E_FAIL);
  EXPECT_TRUE(overlay_test::DrawsSince(Log(), mark).empty());
}

TEST(BaseIconBatchUnregistered, WithoutStreamsIconsAreRefused) {
  CBaseIconBatch batch(nullptr);
  fixtures::PlacedMapObject base = overlay_test::PlacedAt(500, 20, 300);
  batch.Begin();
  // Begin and End still run without streams; only the icon is turned away, and it is not counted.
  EXPECT_EQ(batch.AddIcon(base, 1.0f, 0, false), 0);
  batch.End();
  EXPECT_EQ(batch.QuadCount(), 0u);
}

}  // namespace
