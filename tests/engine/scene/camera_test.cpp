// The camera: its matrices against the published formulas, the dirty flags, movement,
// motion tracks of both formats, the attachment interface and box culling.
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/math/projection.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_file_writer.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/math/matrix_test_support.h"

namespace obgl {
namespace {

using testing::ExpectMatrixNear;
using testing::HandProduct;

// Checks the camera by working out expected numbers by hand and comparing them with the matrices,
// distances and culling results the engine returns. Many cases share one standard camera, change a
// copy of it and look at what moved and what had to stay. Setters and motions change fields and
// mark matrices stale, so UpdateMatrices has to run before the matrices are read again. The
// projection convention and the default up vector are process-wide, so the case that changes them
// puts them back. The box-line case creates device resources and therefore runs on a device
// fixture.
float Distance(const Vector4& a, const Vector4& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

// Setup returns with both matrices built and neither dirty flag set, so callers may read them at
// once. The eye lies sqrt(1 + 4 + 100), about 10.25, from the target, and half of the 0.8 field of
// view is 0.4.
CCamera StandardCamera() {
  CCamera camera;
  camera.Setup({1, 2, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 100.0f, 1.5f, 0.0f);
  return camera;
}

TEST(CameraTest, SetupMatchesTheRightHandedLookAtAndPerspective) {
  const CCamera camera = StandardCamera();
  EXPECT_FALSE(camera.IsViewDirty());
  EXPECT_FALSE(camera.IsProjectionDirty());
  // Look-at: z = normalise(eye - target), x = normalise(up x z), y = z x x.
  const float e[3] = {1, 2, 10};
  const float zl = std::sqrt(1.0f + 4.0f + 100.0f);
  const float z[3] = {e[0] / zl, e[1] / zl, e[2] / zl};
  // With up = (0, 1, 0) the cross product up x z shrinks to (z2, 0, -z0), which is why the y terms
  // of the right axis are written as plain zeros.
  const float xr[3] = {z[2], 0.0f, -z[0]};
  const float xl = std::sqrt(xr[0] * xr[0] + xr[2] * xr[2]);
  const float x[3] = {xr[0] / xl, 0.0f, xr[2] / xl};
  const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2],
                      z[0] * x[1] - z[1] * x[0]};
  Matrix44 lookAt{};
  // The axes go into the columns because points are row vectors multiplied from the left; the
  // translation therefore sits in row 3.
  for (int i = 0; i < 3; ++i) {
    lookAt.m[i][0] = x[i];
    lookAt.m[i][1] = y[i];
    lookAt.m[i][2] = z[i];
  }
  // The translation is minus the eye's dot product with each axis, so the eye itself maps to the
  // view origin.
  lookAt.m[3][0] = -(x[0] * e[0] + x[1] * e[1] + x[2] * e[2]);
  lookAt.m[3][1] = -(y[0] * e[0] + y[1] * e[1] + y[2] * e[2]);
  lookAt.m[3][2] = -(z[0] * e[0] + z[1] * e[1] + z[2] * e[2]);
  lookAt.m[3][3] = 1.0f;
  ExpectMatrixNear(camera.lookAtMatrix, lookAt, 1e-6f);
  // With a roll of 0 the view is the look-at matrix unchanged, hence the zero tolerance.
  ExpectMatrixNear(camera.viewMatrix, lookAt, 0.0f);
  Matrix44 perspective{};
  const float yScale = 1.0f / std::tan(0.4f);
  perspective.m[0][0] = yScale / 1.5f;
  perspective.m[1][1] = yScale;
  // Depth runs from 0 to 1: m22 is far / (near - far) and m32 is near * far / (near - far). As
  // near is 1, both come to 100 / -99.
  perspective.m[2][2] = 100.0f / (1.0f - 100.0f);
  perspective.m[2][3] = -1.0f;
  perspective.m[3][2] = 100.0f / (1.0f - 100.0f);
  ExpectMatrixNear(camera.projectionMatrix, perspective, 1e-6f);
  // View comes first and projection second, the order that row vectors need.
  ExpectMatrixNear(camera.viewProjectionMatrix, HandProduct(lookAt, perspective), 1e-5f);
  EXPECT_EQ(camera.orthoZoom, 1.0f);
}

TEST(CameraTest, RollTurnsTheViewAndOnlyExactlyZeroSkipsIt) {
  CCamera camera = StandardCamera();
  camera.SetRoll(0.5f);
  camera.UpdateMatrices(false, false);
  Matrix44 rolled{};
  // The roll is applied after the look-at and with its sign turned round, so a roll of 0.5 rotates
  // the view by -0.5.
  MatrixThenRotationZ(&rolled, camera.lookAtMatrix, -0.5f);
  ExpectMatrixNear(camera.viewMatrix, rolled, 0.0f);
  // A NaN compares unequal to 0, so the rotation still runs and spreads the NaN into the view. A
  // tolerance test such as abs(roll) > epsilon would be false for NaN and skip it.
  camera.SetRoll(std::nanf(""));
  camera.UpdateMatrices(false, false);
  EXPECT_TRUE(std::isnan(camera.viewMatrix.m[0][0]));
}

TEST(CameraTest, UpdatesRecomputeOnlyWhatIsStale) {
  CCamera camera = StandardCamera();
  // 42 is a marker that no recomputation would produce. It survives an update with nothing stale
  // and vanishes once the new field of view forces the product to be rebuilt.
  camera.viewProjectionMatrix.m[0][0] = 42.0f;
  camera.UpdateMatrices(false, false);
  EXPECT_EQ(camera.viewProjectionMatrix.m[0][0], 42.0f);
  camera.SetFovY(1.2f);
  EXPECT_TRUE(camera.IsProjectionDirty());
  EXPECT_FALSE(camera.IsViewDirty());
  camera.UpdateMatrices(false, false);
  EXPECT_NEAR(camera.projectionMatrix.m[1][1], 1.0f / std::tan(0.6f), 1e-6f);
  EXPECT_NE(camera.viewProjectionMatrix.m[0][0], 42.0f);
  // A description copied in is stale until updated.
  const CCamera copy(static_cast<const S_CAMERA&>(camera));
  EXPECT_TRUE(copy.IsViewDirty());
  EXPECT_TRUE(copy.IsProjectionDirty());
}

TEST(CameraTest, DepthReversalExchangesNearAndFarInTheProjectionOnly) {
  CCamera camera = StandardCamera();
  camera.SetFlags(kCameraDepthReversed, true);
  camera.UpdateMatrices(false, true);
  Matrix44 expect{};
  // Far and near are passed in swapped order, 100 then 1, while the camera's own nearZ and farZ
  // must still read 1 and 100 afterwards.
  BuildPerspectiveRH(&expect, 0.8f, 1.5f, 100.0f, 1.0f, kDepthZeroToOne, 1.0f);
  ExpectMatrixNear(camera.projectionMatrix, expect, 0.0f);
  EXPECT_EQ(camera.nearZ, 1.0f);
  EXPECT_EQ(camera.farZ, 100.0f);
  EXPECT_TRUE(camera.IsDepthReversed());
  // TestFlags gives back the set bits under the mask instead of a plain yes or no; of the two bits
  // in 3, just the depth one is set.
  EXPECT_EQ(camera.TestFlags(3), kCameraDepthReversed);
}

TEST(CameraTest, OrthographicWidthComesFromTheDistanceAndTheFieldOfView) {
  CCamera camera;
  // The flag goes in before Setup so that the projection Setup builds is already the orthographic
  // one.
  camera.SetOrthographic(true);
  camera.Setup({0, 0, 5, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 2 * std::atan(0.2f), 1.0f, 10.0f,
               2.0f, 0.0f);
  // h = 2 x 5 x 0.2 = 2, w = 4.
  EXPECT_NEAR(camera.projectionMatrix.m[1][1], 1.0f, 1e-6f);
  EXPECT_NEAR(camera.projectionMatrix.m[0][0], 0.5f, 1e-6f);
  camera.SetOrthoZoom(2.0f);
  camera.UpdateMatrices(false, false);
  // The zoom lands as 1 / 2 in m33, which becomes clip w for a point. Dividing by 0.5 doubles its
  // size on screen.
  EXPECT_EQ(camera.projectionMatrix.m[3][3], 0.5f);
}

TEST(CameraTest, MovementKeepsItsInvariants) {
  CCamera camera = StandardCamera();
  const float distance = Distance(camera.eye, camera.target);
  // A forward dolly as long as the distance carries the target; a backward one never does.
  CCamera dolly = camera;
  // Moving by the full distance puts the eye on the old target at the origin, so the target has to
  // be pushed ahead by the same distance or the view direction would be lost.
  dolly.Dolly(distance);
  EXPECT_NEAR(Distance(dolly.eye, dolly.target), distance, 1e-4f);
  EXPECT_NEAR(Distance(dolly.eye, {0, 0, 0, 1}), 0.0f, 1e-4f);
  // Each movement starts from a fresh copy, since the previous one has already moved the eye or
  // the target.
  dolly = camera;
  dolly.Dolly(-3.0f);
  EXPECT_EQ(dolly.target.x, 0.0f);
  EXPECT_NEAR(Distance(dolly.eye, dolly.target), distance + 3.0f, 1e-4f);
  dolly = camera;
  dolly.Dolly(1.0f);
  EXPECT_EQ(dolly.target.z, 0.0f);
  // Pan moves eye and target alike along the camera's right axis.
  CCamera pan = camera;
  pan.Pan(2.0f, 0.0f);
  EXPECT_NEAR(pan.target.x - pan.eye.x, camera.target.x - camera.eye.x, 1e-5f);
  // Column 0 of the view matrix is the right axis, and the target starts at x = 0, so its new x is
  // twice that axis's x component.
  EXPECT_NEAR(pan.target.x, 2.0f * camera.viewMatrix.m[0][0], 1e-5f);
  EXPECT_TRUE(pan.IsViewDirty());
  // Orbiting keeps the distance to the target, turning keeps the eye.
  CCamera orbit = camera;
  orbit.OrbitAroundTarget(0.3f, 0.7f, false);
  EXPECT_NEAR(Distance(orbit.eye, orbit.target), distance, 1e-4f);
  // The distance check above would also pass if nothing had moved; this one proves that the eye
  // really travelled.
  EXPECT_GT(Distance(orbit.eye, camera.eye), 0.5f);
  CCamera turn = camera;
  turn.TurnAroundEye(0.2f, -0.4f);
  EXPECT_EQ(turn.eye.z, camera.eye.z);
  EXPECT_NEAR(Distance(turn.eye, turn.target), distance, 1e-4f);
}

TEST(CameraTest, AttachmentMatrixIsTheInverseOfTheView) {
  const CCamera camera = StandardCamera();
  const IModelAttachment& attachment = camera;
  Matrix44 world{}, inverse{};
  // The camera has a single world matrix, so the index does not matter: 7 here and 0 below must
  // give the same result.
  attachment.GetWorldMatrix(7, &world);
  attachment.GetInverseWorldMatrix(7, &inverse);
  Matrix44 identity{};
  MatrixScaling(&identity, {1, 1, 1, 1});
  ExpectMatrixNear(HandProduct(world, inverse), identity, 1e-5f);
  // Row 3 of the world matrix holds the eye position, whose z is 10.
  EXPECT_EQ(world.m[3][2], 10.0f);
  // Null tells users of the interface that there is no stored matrix to point at, so they must ask
  // for a computed one.
  EXPECT_EQ(attachment.GetStoredWorldMatrix(0), nullptr);
  Matrix44 moved{}, attach{};
  attachment.MultiplyWorldMatrix(0, &moved, identity);
  ExpectMatrixNear(moved, world, 0.0f);
  attachment.GetAttachmentMatrix(0, &attach);
  ExpectMatrixNear(attach, world, 0.0f);
}

TEST(CameraTest, CullBoxKeepsBoxesAcrossTheNearPlaneAndCullsThoseBehind) {
  CCamera camera;
  camera.Setup({0, 0, 0, 1}, {0, 0, -1, 1}, {0, 1, 0, 0}, 0.0f, 1.5707964f, 1.0f, 100.0f, 1.0f,
               0.0f);
  Matrix44 identity{};
  MatrixScaling(&identity, {1, 1, 1, 1});
  // A marker value: a culled box must leave the depth output as it was.
  float depth = -7.0f;
  // Wholly behind the camera: clip z < 0 for every corner.
  EXPECT_FALSE(CullBox(&depth, camera, identity, {-1, -1, 1, 1}, {1, 1, 3, 1}));
  EXPECT_EQ(depth, -7.0f);
  // Across the near plane.
  EXPECT_TRUE(CullBox(&depth, camera, identity, {-0.5f, -0.5f, -5, 1}, {0.5f, 0.5f, -0.5f, 1}));
  // This is m22 of the projection and, as near is 1, m32 as well. At view z = -5 clip z is 4 * 100
  // / 99 and w is 5, which gives a depth of about 0.808.
  const float far = 100.0f / (1.0f - 100.0f);
  // The deepest corner (greatest clip z) is a far one, at view z = -5.
  EXPECT_NEAR(depth, (-5.0f * far + far) / 5.0f, 1e-5f);
  // Off to the side, beyond x = w.
  EXPECT_FALSE(CullBox(&depth, camera, identity, {20, -1, -6, 1}, {22, 1, -4, 1}));
  // Eight corners of 20 bytes: four floats of position, then a 32-bit colour.
  std::vector<uint8_t> vertices(160);
  uint8_t* cursor = vertices.data();
  EXPECT_TRUE(CullBoxAndEmitLines(&cursor, 0xFF00FF00u, &depth, camera, identity, {-1, -1, -5, 1},
                                  {1, 1, -2, 1}));
  EXPECT_EQ(cursor, vertices.data() + 160);
  float first[4];
  std::memcpy(first, vertices.data(), 16);
  // The emitted position is already divided by w: the corner (-1, -1, -5) has w = 5, so x becomes
  // -1 / 5 and the stored w is 1.
  EXPECT_NEAR(first[0], -0.2f, 1e-5f);
  EXPECT_EQ(first[3], 1.0f);
  uint32_t colour = 0;
  std::memcpy(&colour, vertices.data() + 16, 4);
  EXPECT_EQ(colour, 0xFF00FF00u);
  // Here x exceeds w, y is below -w and z is below 0. The three failures combine into 1 + 8 + 32 =
  // 41.
  EXPECT_EQ(ComputeClipOutcode({2, -2, -1, 1}, 1.0f), 1u | 8u | 32u);
  Vector4 absolute{};
  AbsVector4(&absolute, {-1, 2, -3, -4});
  EXPECT_EQ(absolute.w, 4.0f);
}

TEST(CameraTest, MotionsOfBothFormatsDriveTheCamera) {
  fixtures::HeapAllocator heap;
  fixtures::MotionContent content;
  // The nine floats are the eye, the target, the roll, the field of view and the extra value, in
  // that order.
  content.lists.push_back(
      {{{0, fixtures::ConstantTrack(102, {1, 2, 3, 4, 5, 6, 0.25f, 0.9f, 7.0f}, 1.0f)}}});
  const std::vector<uint8_t> file = fixtures::BuildMotionFile(content);
  CByteArrayInputStream stream;
  stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
  CMotionData* motion = CMotionData::Load(stream, &heap);
  ASSERT_NE(motion, nullptr);
  CCamera camera = StandardCamera();
  camera.ApplyMotion(0, *motion, 0, 5.0f);
  EXPECT_EQ(camera.eye.y, 2.0f);
  EXPECT_EQ(camera.target.z, 6.0f);
  EXPECT_EQ(camera.roll, 0.25f);
  EXPECT_FLOAT_EQ(camera.fovY, 0.9f);
  EXPECT_EQ(camera.extraValue, 7.0f);
  // Applying a motion stores the sampled fields and leaves the matrices stale until the next
  // update.
  EXPECT_TRUE(camera.IsViewDirty());
  EXPECT_TRUE(camera.IsProjectionDirty());
  motion->Release();

  fixtures::Motion2Content path;
  path.tracks.push_back({0,
                         {fixtures::LinearChannel(0, {{0, {0, 0, 10}}, {30, {0, 0, 40}}}),
                          fixtures::LinearChannel(1, {{0, {1, 1, 1}}, {30, {2, 2, 2}}}),
                          fixtures::LinearChannel(2, {{0, {0, 0.5f, 3}}, {30, {0, 0.5f, 3}}})}});
  const std::vector<uint8_t> file2 = fixtures::BuildMotion2File(path);
  stream.Open(file2.data(), 0, static_cast<uint32_t>(file2.size()));
  CMotionData2* motion2 = CMotionData2::Load(stream, &heap);
  ASSERT_NE(motion2, nullptr);
  // Time 100 lies past the last key at 30, so the last key's values hold; -3 further down falls
  // back to the first key in the same way.
  camera.ApplyMotion2(0, *motion2, 0, 100.0f);
  EXPECT_EQ(camera.eye.z, 40.0f);
  EXPECT_EQ(camera.eye.w, 1.0f);
  EXPECT_EQ(camera.target.x, 2.0f);
  EXPECT_EQ(camera.fovY, 0.5f);
  camera.ApplyMotion2(0, *motion2, 0, -3.0f);
  EXPECT_EQ(camera.eye.z, 10.0f);
  motion2->Release();
  // Both motions took their memory from this heap, so a count of zero shows that Release gave
  // everything back.
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
}

TEST(CameraTest, ProcessValuesStartAtTheirDefaults) {
  EXPECT_EQ(GetProjectionConvention(), kDepthZeroToOne);
  EXPECT_EQ(GetDefaultUp()->y, 1.0f);
  EXPECT_EQ(GetDefaultUp()->w, 0.0f);
  SetDefaultUp({0, 0, 1, 0});
  EXPECT_EQ(GetDefaultUp()->z, 1.0f);
  // Later tests in the same process rely on the y axis being up, so the default is restored before
  // the next camera is set up.
  SetDefaultUp({0, 1, 0, 0});
  SetProjectionConvention(0);
  CCamera camera = StandardCamera();
  // Under convention 0 depth runs from -1 to 1, and m22 becomes (far + near) / (near - far) = 101
  // / -99.
  EXPECT_NEAR(camera.projectionMatrix.m[2][2], 101.0f / -99.0f, 1e-6f);
  SetProjectionConvention(kDepthZeroToOne);
}

// A failed assertion in SetUp keeps the test body from running, so the body can count on a device
// that has been reset.
class BoxLineGeometryTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
};

TEST_F(BoxLineGeometryTest, MakesTheRequestedSlotsWithEveryEdgeOnce) {
  CDX9VertexDeclaration* declaration = nullptr;
  CDX9IndexStream* indices = nullptr;
  CDX9VertexStream* vertices = nullptr;
  ASSERT_TRUE(CreateBoxLineGeometry(device_, 2, {&declaration, &indices, &vertices}));
  ASSERT_TRUE(declaration && indices && vertices);
  // Two boxes of eight corners at 20 bytes each make 320.
  EXPECT_EQ(vertices->Length(), 320);
  EXPECT_EQ(vertices->Usage() & 0x7F, kStreamUsageDynamic);
  const auto* list = static_cast<const uint16_t*>(indices->Lock(0));
  ASSERT_NE(list, nullptr);
  // Box 1's edges join corners 8..15 that differ in exactly one axis bit, twelve of them.
  std::vector<std::pair<int, int>> edges;
  // Twelve edges take 24 indices, so box 1 starts at index 24, and its corners are numbered from
  // 8.
  for (int i = 24; i < 48; i += 2) {
    const int a = list[i] - 8, b = list[i + 1] - 8;
    ASSERT_TRUE(a >= 0 && a < 8 && b >= 0 && b < 8);
    const int differ = a ^ b;
    EXPECT_TRUE(differ == 1 || differ == 2 || differ == 4) << a << "," << b;
    // The smaller corner goes first so that an edge listed backwards counts as the same edge.
    edges.emplace_back(std::min(a, b), std::max(a, b));
  }
  indices->Unlock();
  // std::unique compares neighbours, so the list must be sorted. A cube has 8 * 3 / 2 = 12 edges,
  // so twelve distinct valid ones are all of them.
  std::sort(edges.begin(), edges.end());
  EXPECT_EQ(std::unique(edges.begin(), edges.end()), edges.end());
  declaration->Release();
  indices->Release();
  vertices->Release();
  // Only what is asked for is made; too many boxes for 16-bit corners make nothing.
  CDX9IndexStream* only = nullptr;
  ASSERT_TRUE(CreateBoxLineGeometry(device_, 1, {nullptr, &only, nullptr}));
  only->Release();
  EXPECT_FALSE(CreateBoxLineGeometry(device_, kMaxLineBoxes + 1, {nullptr, &only, nullptr}));
}

}  // namespace
}  // namespace obgl
