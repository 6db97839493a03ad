// The map geometry batch on the recording device: runs, strips and their triangles, the
// overflow that holds until the next upload or reset, the colour exchange, map-unit intake,
// and the draw with its shader requirement.
#include "game/map/overlay/geometry_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/gfx/streams.h"
#include "game/core/param_table.h"
#include "tests/game/map/overlay/overlay_test_support.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

using overlay_test::StreamContents;

// The normal points straight up in every vertex. The default colour carries red in its low byte,
// the order the batch takes in; it is stored as 0xFFFF0000.
MapGeometryVertex GeometryAt(float x, float y, float z, std::uint32_t colour = 0xFF0000FFu) {
  return {{x, y, z}, {0, 1, 0}, colour};
}

// The batch is set up for 64 vertices and 96 indices. Sixteen quads would need exactly 16 x 4 = 64
// vertices and 16 x 6 = 96 indices, so both limits belong to the same number of quads.
class MapGeometryBatchTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    // The batch sits in an optional because it needs device_, which the base SetUp has to provide
    // first.
    batch_.emplace(device_);
    // Setup reports success with 1, while the two device calls after it report success with 0.
    ASSERT_EQ(batch_->Setup(64, 96, false, false), 1);
    ASSERT_EQ(batch_->CreateDeviceObjects(), 0);
    ASSERT_EQ(batch_->RestoreDeviceObjects(), 0);
    shaders_.opaqueGeometry = PlainShader();
    shaders_.blendedGeometry = PlainShader();
    shaders_.depthGeometry = PlainShader();
  }
  // The batch goes before the base TearDown runs, so its streams are given up while the device is
  // still there.
  void TearDown() override {
    batch_.reset();
    OverlayBatchTest::TearDown();
  }
  // Corners go in as two pairs along z, so the second and third are the shared diagonal: indices
  // 0, 1, 2 and 1, 2, 3. The last argument, false, keeps the coordinates in world units.
  void Quad(float x) {
    batch_->AddQuad(GeometryAt(x, 0, 0), GeometryAt(x + 1, 0, 0), GeometryAt(x, 0, 1),
                    GeometryAt(x + 1, 0, 1), false);
  }
  void Triangle() {
    batch_->AddTriangle(GeometryAt(0, 0, 0), GeometryAt(1, 0, 0), GeometryAt(0, 0, 1), false);
  }
  void Pair(float z) { batch_->AddStripPair(GeometryAt(0, 0, z), GeometryAt(1, 0, z), false); }

  MapOverlayShaders shaders_;
  std::optional<CMapGeometryBatch> batch_;
};

TEST_F(MapGeometryBatchTest, SetupRefusesASecondSetup) {
  EXPECT_EQ(batch_->Setup(64, 96, false, false), 0);
  // Release is what makes a new Setup possible, here with other sizes and flags.
  batch_->Release();
  EXPECT_EQ(batch_->Setup(32, 48, true, true), 1);
}

TEST_F(MapGeometryBatchTest, AStripOfNPairsUploadsTwoNMinusOneTriangles) {
  // One pair is the edge case: its two vertices are uploaded, but 6 x (1 - 1) = 0 indices, since a
  // lone pair spans no triangle.
  for (std::uint32_t n = 1; n <= 5; ++n) {
    batch_->Reset();
    for (std::uint32_t i = 0; i < n; ++i) Pair(static_cast<float>(i));
    batch_->EndStrip();
    EXPECT_EQ(batch_->PlannedIndices(), 6 * (n - 1)) << n;
    batch_->Upload();
    EXPECT_EQ(batch_->UploadedVertices(), 2 * n) << n;
    EXPECT_EQ(batch_->UploadedIndices(), 6 * (n - 1)) << n;
  }
  // Three pairs: the second pair joins the first, the third the second.
  const std::vector<std::uint16_t> indices =
      StreamContents<std::uint16_t>(batch_->IndexStream(), 12);
  // The stream still holds the five-pair strip of the loop's last turn, 24 indices long; the first
  // 12 are those of its first three pairs.
  EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}));
}

TEST_F(MapGeometryBatchTest, ConsecutiveQuadsShareARunAndATriangleSplitsThem) {
  Quad(0);
  Quad(2);
  EXPECT_EQ(batch_->RunCount(), 1u);
  Triangle();
  Quad(4);
  ASSERT_EQ(batch_->RunCount(), 3u);
  EXPECT_EQ(batch_->Run(0).kind, MapGeometryRunKind::kQuads);
  EXPECT_EQ(batch_->Run(1).kind, MapGeometryRunKind::kTriangles);
  // A run's first counts vertices: two quads put 8 before the triangle, and the triangle's 3 make
  // 11 for the last run.
  EXPECT_EQ(batch_->Run(1).first, 8u);
  EXPECT_EQ(batch_->Run(2).first, 11u);
  batch_->Upload();
  EXPECT_EQ(batch_->UploadedVertices(), 15u);
  // 12 indices for two quads, 3 for the triangle and 6 for the last quad. The comparison below
  // skips the first 12 to look at the runs after the split.
  EXPECT_EQ(batch_->UploadedIndices(), 21u);
  const std::vector<std::uint16_t> indices =
      StreamContents<std::uint16_t>(batch_->IndexStream(), 21);
  EXPECT_EQ(std::vector<std::uint16_t>(indices.begin() + 12, indices.end()),
            (std::vector<std::uint16_t>{8, 9, 10, 11, 12, 13, 12, 13, 14}));
}

TEST_F(MapGeometryBatchTest, AfterAnOverflowASmallerItemIsDroppedUntilUploadOrReset) {
  // 64 vertices: fifteen quads leave the planned total at 60, the sixteenth needs 64.
  for (int i = 0; i < 15; ++i) Quad(static_cast<float>(i));
  EXPECT_FALSE(batch_->Overflowed());
  // Reaching the capacity exactly already counts as overflow: 60 + 4 = 64 is refused, and none of
  // the quad's vertices are kept.
  Quad(20);
  EXPECT_TRUE(batch_->Overflowed());
  EXPECT_EQ(batch_->CpuVertexCount(), 60u);
  // This triangle would bring the total to 63, which is accepted further down; here the overflow
  // flag alone turns it away.
  Triangle();
  EXPECT_EQ(batch_->CpuVertexCount(), 60u);
  batch_->Upload();
  EXPECT_FALSE(batch_->Overflowed());
  EXPECT_EQ(batch_->UploadedVertices(), 60u);
  // The upload cleared the flag but kept the CPU vertices: a triangle fits again.
  Triangle();
  EXPECT_EQ(batch_->CpuVertexCount(), 63u);
  batch_->Reset();
  Quad(0);
  EXPECT_EQ(batch_->CpuVertexCount(), 4u);
}

TEST_F(MapGeometryBatchTest, ColoursArriveAsBgrAndAreStoredAsArgb) {
  batch_->AddTriangle(GeometryAt(0, 0, 0, 0x80332211u), GeometryAt(1, 0, 0, 0xFF0000FFu),
                      GeometryAt(0, 0, 1, 0x00FF0000u), false);
  // The lowest and third bytes change places while green and alpha stay: 0x80332211 becomes
  // 0x80112233. The exchange happens when the item is added, so the upload copies colours that are
  // already converted.
  EXPECT_EQ(batch_->CpuVertex(0).colour, 0x80112233u);
  EXPECT_EQ(batch_->CpuVertex(1).colour, 0xFFFF0000u);
  EXPECT_EQ(batch_->CpuVertex(2).colour, 0x000000FFu);
  batch_->Upload();
  const auto stored = StreamContents<MapGeometryVertex>(batch_->VertexStream(), 3);
  EXPECT_EQ(stored[0].colour, 0x80112233u);
}

TEST_F(MapGeometryBatchTest, MapUnitsAreScaledAndLiftedOntoTheTerrain) {
  viewtest::StandardSquareSize square;
  fixtures::TerrainBuilder terrain(64, 32, 16);
  terrain.PlanarSlope(10, 2, 0);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  batch_->SetTerrain(&field);
  // 2,048 map units are 10 world units.
  batch_->AddTriangle(GeometryAt(2048, 1024, 4096), GeometryAt(0, 0, 0), GeometryAt(0, 0, 0), true);
  const MapGeometryVertex& v = batch_->CpuVertex(0);
  EXPECT_FLOAT_EQ(v.position[0], 10.0f);
  EXPECT_FLOAT_EQ(v.position[2], 20.0f);
  // The map height is an offset above the terrain: 1,024 units are 5 world units, added to the
  // ground height at the scaled x and z.
  EXPECT_NEAR(v.position[1], field.GetHeightAt(10.0f, 20.0f) + 5.0f, 1e-4f);
  batch_->AddTriangle(GeometryAt(2048, 1024, 4096), GeometryAt(0, 0, 0), GeometryAt(0, 0, 0),
                      false);
  EXPECT_FLOAT_EQ(batch_->CpuVertex(3).position[0], 2048.0f);
  // The field is local to this test while the batch lives until TearDown, so the batch has to let
  // go of the pointer first.
  batch_->SetTerrain(nullptr);
  field.Release();
}

TEST_F(MapGeometryBatchTest, DrawRunsEveryPassAndResetCanStopTheNextDraw) {
  Quad(0);
  batch_->Upload();
  std::size_t mark = StartLog();
  // The third argument makes the shader a requirement, the fourth selects the depth pass. One run
  // costs one indexed draw for each shader pass.
  EXPECT_EQ(batch_->Draw(frame_, shaders_, true, false), 0);
  EXPECT_EQ(IndexedDraws(mark), PlainShader()->GetPassCount());
  // The uploaded geometry stays for the depth pass.
  mark = Log().Mark();
  EXPECT_EQ(batch_->Draw(frame_, shaders_, true, true), 0);
  EXPECT_EQ(IndexedDraws(mark), PlainShader()->GetPassCount());
  // After a reset with true the draw still returns 0 but issues no call.
  batch_->Reset(true);
  mark = Log().Mark();
  EXPECT_EQ(batch_->Draw(frame_, shaders_, true, false), 0);
  EXPECT_EQ(IndexedDraws(mark), 0u);
}

TEST_F(MapGeometryBatchTest, ARequiredShaderThatIsMissingFails) {
  Quad(0);
  batch_->Upload();
  const MapOverlayShaders none;
  const std::size_t mark = StartLog();
  EXPECT_EQ(batch_->Draw(frame_, none, true, false), gfx9::E_FAIL);
  // With the same empty shader set, a draw that does not require its shader skips quietly and
  // returns 0. Neither call may reach the device.
  EXPECT_EQ(batch_->Draw(frame_, none, false, false), 0);
  EXPECT_EQ(IndexedDraws(mark), 0u);
}

// This runs without the fixture: the batch has a null device and never creates its streams. Upload
// still returns 1, so the uploaded counts are what tells that nothing was written.
TEST(MapGeometryBatchUnregistered, UploadWithoutStreamsWritesNothing) {
  CMapGeometryBatch batch(nullptr);
  ASSERT_EQ(batch.Setup(16, 24, true, false), 1);
  batch.AddTriangle(GeometryAt(0, 0, 0), GeometryAt(1, 0, 0), GeometryAt(0, 0, 1), false);
  EXPECT_EQ(batch.Upload(), 1);
  EXPECT_EQ(batch.UploadedVertices(), 0u);
  EXPECT_EQ(batch.UploadedIndices(), 0u);
}

}  // namespace
