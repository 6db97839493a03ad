// The banner strip batch on the recording device over the stage's fixture data set: its
// capacity and refusals, the strips' columns and placement by kind, the heading and facing
// matrices from the camera, the one draw call of the model pass, and a stage whose banner
// texture is missing.
#include "game/map/stage/banner_strip_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/map/banner_strip_data.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/game/map/stage/stage_frame_data.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using gfx9::Call;
using gfx9::Op;

constexpr float kPi = std::numbers::pi_v<float>;

// The offset ends up in row 3 of the matrix, as points are row vectors here; in a product the left
// factor therefore acts first.
Matrix44 Translation(float x, float y, float z) {
  Matrix44 m;
  MatrixTranslation(&m, Vector4{x, y, z, 1.0f});
  return m;
}

// p x m for a point (w = 1).
Vector4 Transform(const float p[3], const Matrix44& m) {
  // Only x, y and z are computed; w stays 0, which does no harm because ExpectPosition does not
  // look at it.
  Vector4 out{};
  for (int k = 0; k < 3; ++k)
    (&out.x)[k] = p[0] * m.m[0][k] + p[1] * m.m[1][k] + p[2] * m.m[2][k] + m.m[3][k];
  return out;
}

void ExpectPosition(const S_BANNER_VERTEX& v, const Vector4& expected) {
  // The engine's sines are approximations.
  EXPECT_NEAR(v.position[0], expected.x, 1e-3f);
  EXPECT_NEAR(v.position[1], expected.y, 1e-3f);
  EXPECT_NEAR(v.position[2], expected.z, 1e-3f);
}

// A camera at the origin looking along +x or -x (its view's right vector along the z axis).
obgl::CCamera SideCamera(float direction, float roll) {
  // The target lies ten units along x and up is +y; roll then turns the view about that axis
  // without changing where it looks.
  obgl::CCamera camera;
  camera.Setup({0, 0, 0, 1}, {direction * 10.0f, 0, 0, 1}, {0, 1, 0, 0}, roll, 0.6f, 1.0f, 1000.0f,
               1.0f, 0.0f);
  return camera;
}

// Starts a whole stage on the recording device for each test, so the batch is reached through the
// stage root as in a real frame and its draw calls can be read back from the log.
class BannerStripBatchTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so the failure has
    // to be checked here before the device is used.
    if (HasFatalFailure()) return;
    ResetRenderOptionsForTest();
    // The options and the fixture data have to be in place before the stage root starts, since
    // starting the stage is what makes the batch active.
    CRenderOptions* options = CreateRenderOptions();
    options->capabilitiesChecked = 1;
    options->useShaders = 1;
    data_ = std::make_unique<stagetest::StageFrameData>();
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    ASSERT_TRUE(Batch().IsActive());
    // The default camera sees the sun: the flare would draw after the strips and leave its
    // own states.
    root_->SunFlare().Release();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the stage goes before the data it was started on,
    // and the device's bindings are cleared before the base class finishes.
    DestroyStageRoot();
    data_.reset();
    ResetRenderOptionsForTest();
    // The draw leaves its declaration bound.
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  CBannerStripBatch& Batch() { return root_->BannerBatch(); }
  // Keeps the indexed draws recorded after the mark and drops state changes and other calls, so a
  // test can count draws whatever else the frame does.
  std::vector<Call> DrawsSince(size_t mark) {
    std::vector<Call> out;
    for (const Call& c : Log().CallsSince(mark))
      if (c.op == Op::kDrawIndexedPrimitive) out.push_back(c);
    return out;
  }

  std::unique_ptr<stagetest::StageFrameData> data_;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
};

TEST_F(BannerStripBatchTest, AThousandAndTwentyFifthRequestIsRefusedAndTheRestDrawInOneCall) {
  CBannerStripBatch& batch = Batch();
  // Begin comes first in a frame: it empties the batch and takes the camera from which the heading
  // and facing matrices are made. Strips are added next, then Fill writes the vertices, and only
  // then is the frame drawn.
  batch.Begin(root_->GetCamera());
  for (int32_t i = 0; i < kBannerStrips; ++i)
    ASSERT_TRUE(batch.AddStrip(Translation(float(i), 0, 0), 0.0048f, i, BannerKind::kHeading)) << i;
  // Both ways of adding must refuse once the batch is full, and a refused request must leave the
  // count as it was.
  EXPECT_FALSE(batch.AddStrip(IdentityMatrix44(), 1.0f, 0, BannerKind::kFixed));
  EXPECT_FALSE(batch.AddBanner({3, 1}, BannerKind::kHeading, IdentityMatrix44()));
  EXPECT_EQ(batch.Count(), kBannerStrips);
  batch.Fill();

  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const size_t mark = Log().Mark();
  root_->RenderFrame(device_);
  device_->EndFrame();
  const std::vector<Call> draws = DrawsSince(mark);
  ASSERT_EQ(draws.size(), 1u) << Log().Dump(mark);
  // A triangle strip over 4,096 vertices and 6,144 indices.
  EXPECT_EQ(draws[0].Arg(0), uint64_t(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP));
  EXPECT_EQ(draws[0].Arg(3), uint64_t(kBannerStrips * 4));
  EXPECT_EQ(draws[0].Arg(4), 0u);
  // A triangle strip of n indices has n - 2 triangles: 6,144 indices make 6,142, including the
  // ones without area that join the strips.
  EXPECT_EQ(draws[0].Arg(5), uint64_t(kBannerStrips * 6 - 2));
  // Alpha test on (greater than 0), blending off, no culling.
  EXPECT_TRUE(device_->GetAlphaTestEnable());
  EXPECT_EQ(device_->GetAlphaFunc(), 4);
  EXPECT_EQ(device_->GetAlphaRef(), 0);
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  EXPECT_EQ(device_->GetCullMode(), gfx9::D3DCULL_NONE);

  // A new frame starts empty: nothing is drawn.
  batch.Begin(root_->GetCamera());
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const size_t second = Log().Mark();
  root_->RenderFrame(device_);
  device_->EndFrame();
  // The vertices of the first frame may still be in the stream, so it is the count reset by Begin
  // that must stop the draw.
  EXPECT_TRUE(DrawsSince(second).empty());
}

TEST_F(BannerStripBatchTest, ACastleBannerTakesItsMarkAndAnOwnerlessOneIsRefused) {
  CBannerStripBatch& batch = Batch();
  batch.Begin(root_->GetCamera());
  // The first value of the mark is the code and the second the relation. Refused banners take no
  // slot, which is why the accepted one below has index 0 and the count ends at 2.
  EXPECT_FALSE(batch.AddBanner({kBannerNoOwnerCode, 0}, BannerKind::kHeading, IdentityMatrix44()));
  EXPECT_FALSE(batch.AddBanner({300, 0}, BannerKind::kHeading, IdentityMatrix44()));
  ASSERT_TRUE(batch.AddBanner({239, 2}, BannerKind::kHeading, IdentityMatrix44()));
  ASSERT_TRUE(batch.AddStrip(IdentityMatrix44(), 0.0048f, 1, BannerKind::kFacing));
  ASSERT_EQ(batch.Count(), 2);
  EXPECT_EQ(batch.CodeOf(0), 239);
  EXPECT_EQ(batch.RelationOf(0), 2);
  EXPECT_FLOAT_EQ(batch.ScaleOf(0), kBannerMarkScale);
  EXPECT_EQ(batch.KindOf(0), BannerKind::kHeading);
  // A strip added directly has no castle code and records 0, while it keeps the scale it was given
  // instead of the fixed mark scale.
  EXPECT_EQ(batch.CodeOf(1), 0);
  EXPECT_FLOAT_EQ(batch.ScaleOf(1), 0.0048f);
  EXPECT_EQ(batch.KindOf(1), BannerKind::kFacing);
}

TEST_F(BannerStripBatchTest, TheRelationSelectsTheTextureColumn) {
  struct Case {
    int32_t relation;
    int32_t column;
  };
  // The cases follow relation modulo 4, so 5 and 13 both give column 1. The exception is 12, which
  // takes the fifth column, 4, and not 0.
  const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {5, 1}, {12, 4}, {13, 1}};
  CBannerStripBatch& batch = Batch();
  batch.Begin(root_->GetCamera());
  for (const Case& c : cases) {
    EXPECT_EQ(BannerColumn(c.relation), c.column) << c.relation;
    ASSERT_TRUE(batch.AddStrip(IdentityMatrix44(), 1.0f, c.relation, BannerKind::kHeading));
  }
  batch.Fill();
  const float width = float(fixtures::kBannerTextureWidth);
  const float height = float(fixtures::kBannerTextureHeight);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].relation);
    // Strips keep the order in which they were added and own four vertices each, so strip i starts
    // at vertex 4 * i.
    const S_BANNER_VERTEX* v = batch.Vertices() + 4 * i;
    const float column = float(cases[i].column);
    // Column 0 of a turned strip is its far edge (s = 1), column 1 its near one (s = 1/32).
    EXPECT_FLOAT_EQ(v[0].uv[0], column * 16.0f / width);
    // For relation 3 the two edges are at 48 and (0.96875 + 3) * 16 = 63.5 texels. The 1/32 inset
    // is half a texel of a 16-texel column, which keeps the edge from reaching into the
    // neighbouring column.
    EXPECT_FLOAT_EQ(v[1].uv[0], (1.0f - 1.0f / 32.0f + column) * 16.0f / width);
    // Row 0 at the foot (X = 1/128), row 1 at the top.
    EXPECT_FLOAT_EQ(v[0].uv[1], (1.0f - 1.0f / 128.0f) * 64.0f / height);
    EXPECT_FLOAT_EQ(v[2].uv[1], 0.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  }
}

TEST_F(BannerStripBatchTest, AFixedStripStandsUpAndBackAndLeansByTenDegrees) {
  CBannerStripBatch& batch = Batch();
  obgl::CCamera camera = SideCamera(1.0f, 0.0f);
  batch.Begin(camera);
  const Matrix44 at = Translation(100, 5, 200);
  ASSERT_TRUE(batch.AddStrip(at, 1.0f, 0, BannerKind::kFixed));
  ASSERT_TRUE(batch.AddStrip(at, 0.5f, 0, BannerKind::kFixed));
  batch.Fill();
  const float c = std::cos(10.0f * kPi / 180.0f);
  const float s = std::sin(10.0f * kPi / 180.0f);
  for (int32_t strip = 0; strip < 2; ++strip) {
    // The second strip has half the scale at the same place. The raise and the set-back are scaled
    // too, so its offsets from the placement point halve along with its size.
    const float scale = strip == 0 ? 1.0f : 0.5f;
    const S_BANNER_VERTEX* v = batch.Vertices() + 4 * strip;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << strip << " " << r << " " << k);
        const float height = (r == 0 ? 1.0f / 128.0f : 1.0f) * 80.0f;
        const float across = (k == 0 ? 1.0f / 32.0f : 1.0f) * 20.0f;
        // Raised 30 and set back 30, then scaled, leaning about x and placed.
        const float y = (height + 30.0f) * scale;
        const float z = (across - 30.0f) * scale;
        // For the first vertex at scale 1, y = 0.625 + 30 = 30.625 and z = 0.625 - 30 = -29.375.
        // Leaning by ten degrees gives 35.26 and -23.61, so it lands at about (100, 40.26,
        // 176.39). Nothing moves along x, because the strip lies in the plane across it.
        ExpectPosition(v[2 * r + k], {100.0f, 5.0f + y * c - z * s, 200.0f + y * s + z * c, 1});
      }
    // The normal points from the camera's target to its eye.
    EXPECT_NEAR(v[0].normal[0], -1.0f, 1e-6f);
    EXPECT_NEAR(v[0].normal[1], 0.0f, 1e-6f);
  }
}

TEST_F(BannerStripBatchTest, ATurnedStripTakesTheCameraHeadingEvenUnderRoll) {
  // Looking both ways along x reaches both limits of the heading. The roll of 0.4 must leave the
  // result unchanged, or banners would tilt with the camera.
  for (float direction : {1.0f, -1.0f}) {
    for (float roll : {0.0f, 0.4f}) {
      SCOPED_TRACE(testing::Message() << direction << " " << roll);
      CBannerStripBatch& batch = Batch();
      const obgl::CCamera camera = SideCamera(direction, roll);
      batch.Begin(camera);
      // The camera looks along x: its right vector lies on z, b is at one of its limits.
      const float b = camera.lookAtMatrix.m[2][0];
      ASSERT_NEAR(std::abs(b), 1.0f, 1e-5f);
      Matrix44 expected;
      // The same rule as BannerHeading at its limits: b = -1 turns by +90 degrees and b = 1 by
      // -90.
      MatrixRotationY(&expected, b < 0 ? kPi / 2 : -kPi / 2);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          EXPECT_NEAR(batch.HeadingMatrix().m[i][j], expected.m[i][j], 1e-5f) << i << j;

      ASSERT_TRUE(batch.AddStrip(Translation(10, 0, 0), 1.0f, 0, BannerKind::kHeading));
      batch.Fill();
      // Local (0, 80/128, 0) and (19.375, 80/128, 0): the turned strip's corners at its foot.
      const float foot = 80.0f / 128.0f;
      const float nearEdge[3] = {0.0f, foot, 0.0f};
      const float farEdge[3] = {(1.0f - 1.0f / 32.0f) * 20.0f, foot, 0.0f};
      // The turn is the left factor, so the strip turns about its own foot and is moved
      // afterwards. The other order would swing it around the world's origin.
      const Matrix44 m = MatrixProduct(expected, Translation(10, 0, 0));
      ExpectPosition(batch.Vertices()[0], Transform(nearEdge, m));
      ExpectPosition(batch.Vertices()[1], Transform(farEdge, m));
    }
  }
}

TEST(BannerHeadingAngle, TheLimitsGiveAQuarterTurnAndABackwardViewIsMirrored) {
  struct Case {
    float a, b, theta;
  };
  // Values just short of the limit must snap to it: the arcsine of 0.99999 is about 0.0045 short
  // of a quarter turn, far outside the 1e-5 tolerance. A b of -1.00001, as rounding can produce,
  // lies outside the arcsine's domain and must still give a quarter turn. For a negative a the
  // angle is taken from the half turn: b = 0.5 gives -150 degrees instead of -30.
  const Case cases[] = {
      {1.0f, 0.0f, 0.0f},         {1.0f, -1.0f, kPi / 2},        {1.0f, -0.99999f, kPi / 2},
      {0.0f, -1.00001f, kPi / 2}, {1.0f, 1.0f, -kPi / 2},        {1.0f, 0.99999f, -kPi / 2},
      {1.0f, 0.5f, -kPi / 6},     {-1.0f, 0.5f, -kPi + kPi / 6}, {-1.0f, -0.5f, kPi - kPi / 6},
      {-1.0f, 0.0f, kPi},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BannerHeading(c.a, c.b), c.theta, 1e-5f) << c.a << ", " << c.b;
}

TEST_F(BannerStripBatchTest, AFacingStripTakesTheTransposedViewRotation) {
  CBannerStripBatch& batch = Batch();
  obgl::CCamera camera;
  camera.Setup({3, 40, -20, 1}, {10, 2, 30, 1}, {0, 1, 0, 0}, 0.2f, 0.6f, 1.0f, 1000.0f, 1.5f,
               0.0f);
  batch.Begin(camera);
  const Matrix44& facing = batch.FacingMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The transpose of a rotation is its inverse, so this matrix undoes the view's turn and the
      // strip lies parallel to the screen. The last row and column must be the identity's, or the
      // camera's position would leak into the strip's placement.
      const float expected = r < 3 && c < 3 ? camera.viewMatrix.m[c][r] : (r == c ? 1.0f : 0.0f);
      EXPECT_FLOAT_EQ(facing.m[r][c], expected) << r << c;
    }
  ASSERT_TRUE(batch.AddStrip(IdentityMatrix44(), 2.0f, 0, BannerKind::kFacing));
  batch.Fill();
  const float top[3] = {0.0f, 80.0f, 0.0f};
  Matrix44 scale;
  MatrixScaling(&scale, Vector4{2, 2, 2, 1});
  // Vertex 2 is the top row at local x = 0, so the expected point is the strip's 80-unit height
  // turned to the camera and doubled by the scale.
  ExpectPosition(batch.Vertices()[2], Transform(top, MatrixProduct(facing, scale)));
}

TEST_F(BannerStripBatchTest, TheBannerTextureIsReadThroughTheSrgbDecode) {
  // The texture and its record are asserted before they are followed. The width check then shows
  // that the record describes the fixture's own texture.
  ASSERT_NE(Batch().Texture(), nullptr);
  ASSERT_NE(Batch().Texture()->Record(0), nullptr);
  EXPECT_EQ(Batch().Texture()->Record(0)->sampler.srgb, 1);
  EXPECT_EQ(Batch().Texture()->Record(0)->width, fixtures::kBannerTextureWidth);
}

TEST_F(BannerStripBatchTest, TheIndexStreamJoinsAllStripsIntoOneStrip) {
  obgl::CDX9IndexStream* indices = Batch().IndexStream();
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(indices->IndexCount(), kBannerStrips * 6);
  const auto* words = static_cast<const uint16_t*>(indices->Lock(0));
  ASSERT_NE(words, nullptr);
  // Samples the first two strips, one in the middle and the last. The highest index is 4 * 1023 +
  // 3 = 4095, which fits the 16-bit indices.
  for (int32_t k : {0, 1, 511, 1023}) {
    const uint16_t b = uint16_t(4 * k);
    // The first and last vertices are doubled. Strip 1 reads 4, 4, 6, 5, 7, 7 after strip 0's
    // closing 3, 3, so the triangles between them, such as 3, 3, 4 and 3, 4, 4, have no area. The
    // visible ones are 4, 6, 5 and 6, 5, 7. Six indices a strip is an even number, so the winding
    // is the same in each.
    const uint16_t expected[6] = {
        b, b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 3)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(words[6 * k + i], expected[i]) << k << " " << i;
  }
  // The lock is given back before the reset below releases the stream.
  indices->Unlock();
  // A device reset gives both streams back and makes them again.
  EXPECT_EQ(Batch().InvalidateDeviceObjects(), 0);
  EXPECT_EQ(Batch().VertexStream(), nullptr);
  EXPECT_EQ(Batch().IndexStream(), nullptr);
  EXPECT_EQ(Batch().RestoreDeviceObjects(), 0);
  EXPECT_NE(Batch().VertexStream(), nullptr);
  EXPECT_EQ(Batch().VertexStream()->Length(), int32_t(kBannerVertexBytes));
}

// ---- a stage without its banner texture --------------------------------------------------

class BannerWithoutTextureTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    ResetRenderOptionsForTest();
    CreateRenderOptions()->capabilitiesChecked = 1;
    fixtures::StageFixtureOptions options;
    // Puts an empty entry in the place of the banner texture's file, so the rest of the data set
    // stays complete and the banner step alone has something to report.
    options.extraEntries[fixtures::kBannerTextureFileId] = {};
    ASSERT_TRUE(fixtures::WriteStageFixtureData(dir_.Path().string(), options));
    // The loader is initialised after the host folder is set, because it has to find the data just
    // written to the temporary directory.
    SetHostFolder(dir_.Path().string());
    ASSERT_TRUE(CDataFileLoader::Init());
  }
  void TearDown() override {
    // The stage goes before the loader it read from. The host folder is then cleared so that later
    // tests do not look in a directory that is removed with the fixture.
    DestroyStageRoot();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ResetRenderOptionsForTest();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  owtest::TempDir dir_;
  CDeviceObjectRegistry registry_;
};

TEST_F(BannerWithoutTextureTest, TheStageStartsWithTheBatchInactiveAndLogged) {
  CStageRoot* root = SetUpStageRoot();
  root->SetDeviceRegistry(&registry_);
  // A missing banner texture is not a failed start: Start still returns 0 and no step counts as
  // failed. The single note and the batch's own flags are the traces it leaves.
  ASSERT_EQ(root->Start(false), 0);
  EXPECT_EQ(root->FailedStep(), 0);
  CBannerStripBatch& batch = root->BannerBatch();
  EXPECT_FALSE(batch.IsActive());
  EXPECT_TRUE(batch.IsTextureMissing());
  EXPECT_EQ(batch.VertexStream(), nullptr);
  const std::vector<std::string> notes = root->Notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("stage step 13: the banner strip batch's texture file 1307"),
            std::string::npos)
      << notes[0];
  // Strips are still taken, but nothing is built or drawn.
  batch.Begin(root->GetCamera());
  // Callers need not ask whether the batch is active: adding and filling go through even though
  // there is no vertex stream to write to.
  EXPECT_TRUE(batch.AddStrip(IdentityMatrix44(), 1.0f, 0, BannerKind::kFixed));
  batch.Fill();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const size_t mark = Log().Mark();
  // Draws the batch directly instead of the whole frame, so an indexed draw in the log could come
  // from nothing but the batch.
  batch.Draw(device_);
  device_->EndFrame();
  for (const Call& c : Log().CallsSince(mark)) EXPECT_NE(c.op, Op::kDrawIndexedPrimitive);
}

}  // namespace
