// Poses: world matrices along the chains in the three modes, motions of both formats into
// matrix and transform poses, blends, masks, the Euler alternative and the modifiers.
#include "engine/model/skeleton_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/math/transform_math.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_file_writer.h"
#include "tests/engine/math/matrix_test_support.h"

namespace obgl {
namespace {

using testing::ExpectMatrixNear;
using testing::HandProduct;

// Quaternion in x, y, z, w order for a turn by angle in radians. The axis may have any length
// except zero, which would divide by zero. About z by 1.5707964 it gives roughly (0, 0, 0.7071,
// 0.7071).
Vector4 AxisQuat(float x, float y, float z, float angle) {
  const float n = std::sqrt(x * x + y * y + z * z);
  const float s = std::sin(angle / 2) / n;
  return {x * s, y * s, z * s, std::cos(angle / 2)};
}

// The fourth floats of scale and translation are fixed at 0 and 1 whatever the arguments hold; the
// rotation keeps all four of its values.
BoneTransform Bone(int32_t parent, Vector4 scale, Vector4 rotation, Vector4 translation) {
  BoneTransform b;
  const float s[4] = {scale.x, scale.y, scale.z, 0},
              r[4] = {rotation.x, rotation.y, rotation.z, rotation.w},
              t[4] = {translation.x, translation.y, translation.z, 1};
  std::memcpy(b.scale, s, 16);
  std::memcpy(b.rotation, r, 16);
  std::memcpy(b.translation, t, 16);
  // Setting the parent after the three 16-byte copies means that none of them can overwrite it.
  b.SetParent(parent);
  return b;
}

// With scale false the bone's own scale is left out by passing null, which the bone-scale test
// needs for its expected values.
Matrix44 LocalMatrix(const BoneTransform& b, bool scale) {
  Matrix44 m{};
  const Vector4 s{b.scale[0], b.scale[1], b.scale[2], 0};
  MatrixFromTransform(&m, scale ? &s : nullptr,
                      {b.rotation[0], b.rotation[1], b.rotation[2], b.rotation[3]},
                      {b.translation[0], b.translation[1], b.translation[2], 1});
  return m;
}

// Brings the first three rows to unit length and keeps the translation row. A row (2, 0, 0)
// becomes (1, 0, 0); a row of zeros would divide by zero.
Matrix44 WithoutRowScale(const Matrix44& m) {
  Matrix44 out = m;
  for (int r = 0; r < 3; ++r) {
    const float n =
        std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
    for (int c = 0; c < 3; ++c) out.m[r][c] /= n;
  }
  return out;
}

// A skeleton of bones in one chain (root and `bones.size() - 1` bones), or in chains of the
// given lengths after their roots; ids = indices.
struct ChainSkeleton {
  std::vector<int16_t> ids;
  // Declared before matrices because the constructor sizes matrices from bones after the chain has
  // been moved in; members are initialized in declaration order.
  std::vector<BoneTransform> bones;
  // header.ids points into the ids vector of the same object. A copied skeleton would still point
  // at the source's storage, so instances are built in place or moved.
  SkeletonHeader header;
  std::vector<Matrix44> matrices;
  explicit ChainSkeleton(std::vector<BoneTransform> chain, uint32_t flags = 0,
                         std::vector<int16_t> chains = {})
      : bones(std::move(chain)), matrices(bones.size()) {
    for (size_t i = 0; i < bones.size(); ++i) ids.push_back(static_cast<int16_t>(i));
    // A chain length leaves out the root: three bones in one chain give a length of 2, and a
    // single bone gives 0.
    if (chains.empty()) chains = {static_cast<int16_t>(bones.size() - 1)};
    // The chain lengths follow directly on the ids, so three bones in one chain store 0, 1, 2, 2.
    ids.insert(ids.end(), chains.begin(), chains.end());  // the second table
    // The number of chains less one goes in from bit 1 upwards, leaving bit 0 to the caller. Four
    // chains with flags 0 give 3 << 1 = 6.
    header.flags = flags | static_cast<uint32_t>(chains.size() - 1) << 1;
    header.boneCount = static_cast<uint16_t>(bones.size());
    header.idTableLength = static_cast<uint16_t>(bones.size());
    header.secondTableLength = static_cast<uint16_t>(chains.size());
    header.matrixCount = static_cast<uint16_t>(bones.size());
    // Taken after the last insert, since growing the vector could move its storage and leave the
    // pointer dangling.
    header.ids = ids.data();
  }
  // The target holds raw pointers into this object, so it must not outlive the skeleton. Results
  // of the pose functions land in matrices.
  PoseTarget Target() { return {&header, bones.data(), matrices.data()}; }
};

// The first two bones have uneven scales, (2, 1, 1) and (1, 3, 1), so a child that takes its
// parent's scale ends up different from one that does not.
ChainSkeleton ThreeBoneChain(uint32_t flags = 0) {
  return ChainSkeleton({Bone(-1, {2, 1, 1, 0}, AxisQuat(0, 0, 1, 0.5f), {1, 0, 0, 1}),
                        Bone(0, {1, 3, 1, 0}, AxisQuat(1, 0, 0, -0.7f), {0, 2, 0, 1}),
                        Bone(1, {1, 1, 1, 0}, AxisQuat(0, 1, 1, 1.1f), {0, 0, 3, 1})},
                       flags);
}

// A stand-in for another model object: bone id k answers a translation by (k, 0, 0).
class ShiftedBones final : public IModelAttachment {
 public:
  void GetWorldMatrix(uint32_t node, Matrix44* out) const override {
    MatrixTranslation(out, {static_cast<float>(node), 0, 0, 1});
  }
  // This and MultiplyWorldMatrix write nothing, and GetStoredWorldMatrix answers null, so the
  // translations are the sole data this object supplies.
  void GetInverseWorldMatrix(uint32_t, Matrix44*) const override {}
  void MultiplyWorldMatrix(uint32_t, Matrix44*, const Matrix44&) const override {}
  void GetAttachmentMatrix(uint32_t node, Matrix44* out) const override {
    GetWorldMatrix(node, out);
  }
  const Matrix44* GetStoredWorldMatrix(uint32_t) const override { return nullptr; }
};

TEST(SkeletonPoseTest, WorldMatricesMatchHandProductsInEveryMode) {
  Matrix44 world{};
  MatrixFromEuler(&world, {1, 1, 1, 0}, {0.2f, 0.4f, -0.3f, 0}, {5, -1, 2, 1});
  const ShiftedBones other;
  const struct {
    const char* mode;
    bool compensated;
    bool attached;
  } cases[] = {
      {"plain", false, false}, {"scale-compensated", true, false}, {"attached", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new skeleton for each mode, because ComputeWorldMatrices replaces the local matrices with
    // world matrices in place.
    ChainSkeleton s = ThreeBoneChain(1);
    // The world pass multiplies what already stands in matrices, so the bind matrices have to be
    // computed first. The exact comparison below shows that they are still local at this point.
    ComputeBindMatrices(s.Target());
    Matrix44 local[3];
    for (int i = 0; i < 3; ++i) local[i] = LocalMatrix(s.bones[i], true);
    ExpectMatrixNear(s.matrices[1], local[1], 0.0f);
    WorldMatrixOptions options;
    options.world = &world;
    options.scaleCompensated = c.compensated;
    if (c.attached) {
      options.attached = &other;
      options.attachBoneId = 4;
    }
    ComputeWorldMatrices(s.Target(), options);
    // In the attached mode options.world is set as well, yet the root hangs on bone 4's matrix
    // alone: the attachment takes the place of the world matrix.
    Matrix44 rootParent = world;
    if (c.attached) MatrixTranslation(&rootParent, {4, 0, 0, 1});
    const Matrix44 w0 = HandProduct(local[0], rootParent);
    // Compensation strips the scale just from the parent's factor. The parent's stored matrix
    // keeps it, which is why w0 itself is what the result is compared with.
    const Matrix44 p0 = c.compensated ? WithoutRowScale(w0) : w0;
    const Matrix44 w1 = HandProduct(local[1], p0);
    const Matrix44 p1 = c.compensated ? WithoutRowScale(w1) : w1;
    const Matrix44 w2 = HandProduct(local[2], p1);
    ExpectMatrixNear(s.matrices[0], w0, 1e-5f);
    ExpectMatrixNear(s.matrices[1], w1, 1e-5f);
    ExpectMatrixNear(s.matrices[2], w2, 1e-5f);
  }
}

TEST(SkeletonPoseTest, ChainsGiveTheProductsOfOneChainAfterAnother) {
  // Four chains: a root with a fork (bone 3 on bone 1), a root alone, a run of five and a
  // root with one bone. The walk multiplies each bone by its parent's matrix as the chains
  // one after another leave it: a parent on a later chain is still its local matrix.
  const std::vector<int16_t> chains = {3, 0, 5, 1};
  // Each case gives one bone the named parent and leaves the rest of the parents table as it is.
  // The first case repeats the table's own entry for bone 3.
  const struct {
    const char* name;
    uint32_t bone;
    int32_t parent;
  } cases[] = {{"parents on their own chains", 3, 1},
               {"a parent on a later chain", 2, 6},
               {"a parent on an earlier chain", 12, 3},
               {"a parent after its bone", 7, 9}};
  Matrix44 world{};
  MatrixFromEuler(&world, {1, 1, 1, 0}, {0.2f, 0.4f, -0.3f, 0}, {5, -1, 2, 1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BoneTransform> bones;
    const int32_t parents[] = {-1, 0, 1, 1, -1, -1, 5, 6, 7, 8, 9, -1, 11};
    for (int32_t i = 0; i < 13; ++i) {
      const float f = static_cast<float>(i);
      bones.push_back(Bone(i == static_cast<int32_t>(c.bone) ? c.parent : parents[i], {1, 1, 1, 0},
                           AxisQuat(1, f, 2, 0.3f + 0.1f * f), {0.5f * f, 1, -f, 1}));
    }
    ChainSkeleton s(bones, 0, chains);
    ComputeBindMatrices(s.Target());
    // The expected matrices start as the local ones and are updated in place, so a parent is read
    // in whatever state the walk has left it. Bone 2 on bone 6 meets a local matrix, while bone 12
    // on bone 3 meets a finished world matrix.
    std::vector<Matrix44> expected = s.matrices;
    uint32_t slot = 0;
    for (const int16_t length : chains) {
      // Roots take the world matrix and their own parent field is not read here.
      expected[slot] = HandProduct(expected[slot], world);
      for (int16_t k = 0; k < length; ++k) {
        ++slot;
        expected[slot] = HandProduct(expected[slot], expected[s.bones[slot].Parent()]);
      }
      // Steps from the last bone of this chain to the next root: after the first chain slot is 3,
      // and this makes it 4.
      ++slot;
    }
    WorldMatrixOptions options;
    options.world = &world;
    ComputeWorldMatrices(s.Target(), options);
    for (uint32_t i = 0; i < 13; ++i) {
      SCOPED_TRACE(i);
      // The tolerance is zero, so a parent read in the wrong state shows however little it changes
      // the result.
      ExpectMatrixNear(s.matrices[i], expected[i], 0.0f);
    }
  }
}

TEST(SkeletonPoseTest, AttachedParentsAndBoneScales) {
  // Bone 1 hangs on bone 3 of the other object (bit 31), the root on record 0's parent.
  ChainSkeleton s(
      {Bone(static_cast<int32_t>(0x8000'0002u), {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1}),
       Bone(static_cast<int32_t>(0x8000'0003u), {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1})});
  ComputeBindMatrices(s.Target());
  const ShiftedBones other;
  WorldMatrixOptions options;
  // attachBoneId is left at its default here, so the root finds its bone on the other object
  // through its own parent field.
  options.attached = &other;
  ComputeWorldMatrices(s.Target(), options);
  // Below bit 31 the parent value is the other object's bone id. The root adds its (0, 1, 0) to
  // bone 2's (2, 0, 0), and bone 1 adds (0, 0, 1) to (3, 0, 0); bone 1 takes nothing from the root
  // of its own skeleton.
  EXPECT_EQ(s.matrices[0].m[3][0], 2.0f);
  EXPECT_EQ(s.matrices[0].m[3][1], 1.0f);
  EXPECT_EQ(s.matrices[1].m[3][0], 3.0f);
  EXPECT_EQ(s.matrices[1].m[3][2], 1.0f);
  // Bone scales: the translation row takes the parent's scale, then each matrix its own.
  ChainSkeleton t = ThreeBoneChain();
  ComputeBindMatrices(t.Target());
  const Vector4 scales[3] = {{2, 2, 2, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}};
  WorldMatrixOptions scaled;
  scaled.boneScales = scales;
  ComputeWorldMatrices(t.Target(), scaled);
  // The locals leave out the bones' own scales, as the result does: the root's first row ends at 2
  // x its unscaled value, not at 4 x, although the bone itself also has an x scale of 2.
  Matrix44 local0 = LocalMatrix(t.bones[0], false), local1 = LocalMatrix(t.bones[1], false);
  // Bone 1's translation is (0, 2, 0), so scaling the row by the root's 2 changes y alone, from 2
  // to 4. The root's matrix then enters the product without its scale.
  local1.m[3][1] *= 2.0f;
  const Matrix44 w1 = HandProduct(local1, local0);
  ExpectMatrixNear(t.matrices[1], w1, 1e-5f);
  EXPECT_NEAR(t.matrices[0].m[0][0], 2.0f * local0.m[0][0], 1e-6f);
}

TEST(SkeletonPoseTest, OneBoneTakesOnlyTheWorldMatrix) {
  ChainSkeleton s({Bone(-1, {1, 1, 1, 0}, AxisQuat(0, 1, 0, 0.3f), {1, 2, 3, 1})});
  // The last entry of ids is the chain length, here a root with no bones after it.
  s.ids.back() = 0;
  ComputeBindMatrices(s.Target());
  // Kept aside because the world pass overwrites the matrix it came from.
  const Matrix44 local = s.matrices[0];
  Matrix44 world{};
  MatrixTranslation(&world, {0, 10, 0, 1});
  WorldMatrixOptions options;
  options.world = &world;
  ComputeWorldMatrices(s.Target(), options);
  ExpectMatrixNear(s.matrices[0], HandProduct(local, world), 1e-6f);
}

TEST(SkeletonPoseTest, EulerAlternativeTakesTheCloserForm) {
  // The first argument is the reference that closeness is measured from. (3, 3, 3) has the equal
  // form (3 - pi, pi - 3, 3 - pi), where each angle is about 0.14 from zero instead of 3.
  const Vector4 replaced = EulerAlternative({0, 0, 0, 0}, {3, 3, 3, 0});
  EXPECT_FLOAT_EQ(replaced.x, 3 - 3.1415927f);
  EXPECT_FLOAT_EQ(replaced.y, 3.1415927f - 3);
  EXPECT_FLOAT_EQ(replaced.z, 3 - 3.1415927f);
  // The other form of these angles would be about (-2.64, 3.64, -3.04), farther from the
  // reference, so the input comes back unchanged.
  const Vector4 kept = EulerAlternative({0, 0, 0, 0}, {0.5f, -0.5f, 0.1f, 0});
  EXPECT_EQ(kept.x, 0.5f);
  EXPECT_EQ(kept.y, -0.5f);
  // Both forms are the same turn.
  Matrix44 a{}, b{};
  MatrixFromEuler(&a, {1, 1, 1, 0}, {3, 3, 3, 0}, {0, 0, 0, 1});
  MatrixFromEuler(&b, {1, 1, 1, 0}, replaced, {0, 0, 0, 1});
  ExpectMatrixNear(a, b, 1e-4f);
  Matrix44 q{};
  // EulerToQuat must use the same axis order as MatrixFromEuler; three different angles make a
  // swapped order visible.
  MatrixFromTransform(&q, nullptr, EulerToQuat({0.3f, -1.0f, 2.0f, 0}), {0, 0, 0, 1});
  MatrixFromEuler(&a, {1, 1, 1, 0}, {0.3f, -1.0f, 2.0f, 0}, {0, 0, 0, 1});
  ExpectMatrixNear(q, a, 1e-4f);
}

class PoseMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file bytes end with SetUp while the motions are sampled later, so the loaded motions
    // must not depend on these vectors.
    const std::vector<uint8_t> a = fixtures::BuildMotionFile(fixtures::BendMotion());
    const std::vector<uint8_t> b = fixtures::BuildMotion2File(fixtures::BendMotion2());
    CByteArrayInputStream stream;
    stream.Open(a.data(), 0, static_cast<uint32_t>(a.size()));
    motion_ = CMotionData::Load(stream, &heap_);
    stream.Open(b.data(), 0, static_cast<uint32_t>(b.size()));
    motion2_ = CMotionData2::Load(stream, &heap_);
    ASSERT_NE(motion_, nullptr);
    ASSERT_NE(motion2_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when either motion may still be null.
    if (motion_ != nullptr) motion_->Release();
    if (motion2_ != nullptr) motion2_->Release();
    // The count must be zero, so a test that loads further motions from heap_ has to release them
    // before it ends.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  // The limb's skeleton: bone 1 at (0, 1, 0) on bone 0.
  static ChainSkeleton Limb() {
    return ChainSkeleton({Bone(-1, {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}),
                          Bone(0, {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1})});
  }
  // The matrix expected for bone 1: a turn about z by angle at its place (0, 1, 0).
  static Matrix44 Bent(float angle) {
    Matrix44 m{};
    MatrixFromEuler(&m, {1, 1, 1, 0}, {0, 0, angle, 0}, {0, 1, 0, 1});
    return m;
  }

  fixtures::HeapAllocator heap_;
  CMotionData* motion_ = nullptr;
  CMotionData2* motion2_ = nullptr;
};

TEST_F(PoseMotionTest, BothFormatsPoseTheBend) {
  for (const float time : {0.0f, 0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(time);
    ChainSkeleton a = Limb(), b = Limb();
    ApplyMotion(a.Target(), *motion_, 0, time);
    ApplyMotion2(b.Target(), *motion2_, time);
    // The bend runs evenly to a quarter turn at time 1, so 0.25 gives 0.3926991. Time 1 itself is
    // held back by the margin and ends just short of the full quarter.
    const float angle = 1.5707964f * std::min(time, 1.0f - kMotionDurationMargin);
    ExpectMatrixNear(a.matrices[1], Bent(angle), 2e-5f);
    ExpectMatrixNear(b.matrices[1], a.matrices[1], 5e-5f);
    ExpectMatrixNear(b.matrices[0], a.matrices[0], 1e-6f);
  }
}

TEST_F(PoseMotionTest, BlendsWeighTheTwoMotions) {
  ChainSkeleton a = Limb(), b = Limb();
  // Halfway between the start (angle 0) and the end (a quarter turn) lies an eighth of a turn,
  // 0.7853982.
  BlendMotions(a.Target(), {motion_, 0, 0.0f}, {motion_, 0, 1.0f}, 0.5f, false);
  ExpectMatrixNear(a.matrices[1], Bent(0.7853982f), 2e-5f);
  BlendMotions2(b.Target(), *motion2_, 0.0f, *motion2_, 1.0f, 0.5f);
  ExpectMatrixNear(b.matrices[1], Bent(0.7853982f), 2e-3f);
  // A mask of 0 leaves every bone's matrix as it was; 2 takes the second motion.
  ChainSkeleton m = Limb();
  // The marker, 7 in one cell and zeros elsewhere, is unlike any pose of the limb, so a matrix
  // that was written can be told from one that was left alone.
  Matrix44 marker{};
  marker.m[0][0] = 7;
  m.matrices[0] = m.matrices[1] = marker;
  const uint8_t zeros[2] = {0, 0};
  BlendMotionsMasked(m.Target(), {motion_, 0, 0.0f}, {motion_, 0, 1.0f}, {zeros, 2}, 0.5f, false);
  ExpectMatrixNear(m.matrices[1], marker, 0.0f);
  const uint8_t second[2] = {0, kMaskSecond};
  // The weight of 0.1 plays no part for a bone masked to the second motion: bone 1 gets that
  // motion's full angle at time 0.5.
  BlendMotionsMasked(m.Target(), {motion_, 0, 0.0f}, {motion_, 0, 0.5f}, {second, 2}, 0.1f, false);
  ExpectMatrixNear(m.matrices[1], Bent(0.7853982f), 2e-5f);
  ExpectMatrixNear(m.matrices[0], marker, 0.0f);
}

TEST_F(PoseMotionTest, TransformPosesTakeSamplesBlendsAndMasks) {
  ChainSkeleton s = Limb();
  std::vector<BoneTransform> pose(2);
  // The pose is filled from the bind transforms before each operation, because blends and masks
  // work on what it already holds and would otherwise build on the previous result.
  CopyBindTransforms(s.Target(), pose.data());
  MotionToTransforms(s.Target(), pose.data(), {motion_, 0, 0.5f});
  const Vector4 half = AxisQuat(0, 0, 1, 0.7853982f);
  EXPECT_NEAR(pose[1].rotation[2], half.z, 2e-5f);
  // Sampling replaces the transform but must leave the parent link intact.
  EXPECT_EQ(pose[1].Parent(), 0);
  CopyBindTransforms(s.Target(), pose.data());
  // Here the pose itself is the first side of the blend: from the bind angle 0 halfway to
  // 0.7853982 is 0.3926991.
  BlendMotionToTransforms(s.Target(), pose.data(), {motion_, 0, 0.5f}, 0.5f);
  EXPECT_NEAR(pose[1].rotation[2], AxisQuat(0, 0, 1, 0.3926991f).z, 1e-3f);
  CopyBindTransforms(s.Target(), pose.data());
  const uint8_t mask[2] = {kMaskBlend, kMaskSecond};
  // Bone 1 is masked to take the motion outright, so the weight of 0.5 does not halve its angle.
  MaskMotionToTransforms(s.Target(), pose.data(), {motion_, 0, 0.5f}, {mask, 2}, 0.5f);
  EXPECT_NEAR(pose[1].rotation[2], half.z, 2e-5f);
  // The last argument tells how the rotations are stored: false for quaternions, true for the
  // rotation vectors used further down.
  TransformsToMatrices(s.Target(), pose.data(), false);
  ExpectMatrixNear(s.matrices[1], Bent(0.7853982f), 5e-5f);
  // "_A2G" into transforms: alone, and masked with 0 (nothing) and 3 (blend).
  std::vector<BoneTransform> pose2(2);
  CopyBindTransforms(s.Target(), pose2.data());
  ApplyMotion2ToTransforms(s.Target(), pose2.data(), *motion2_, 0.5f);
  EXPECT_NEAR(pose2[1].rotation[2], half.z, 5e-5f);
  CopyBindTransforms(s.Target(), pose2.data());
  const uint8_t mask2[2] = {0, kMaskBlend};
  // At weight 1 a blend comes out as the motion alone, so bone 1 reaches the same angle as in the
  // unmasked call.
  MaskMotion2ToTransforms(s.Target(), pose2.data(), *motion2_, 0.5f, {mask2, 2}, 1.0f);
  EXPECT_NEAR(pose2[1].rotation[2], half.z, 5e-5f);
  // Rotation vectors: the bind copy and back to matrices.
  std::vector<BoneTransform> vectors(2);
  s.bones[1] = Bone(0, {1, 1, 1, 0}, half, {0, 1, 0, 1});
  CopyBindRotationVectors(s.Target(), vectors.data());
  // A rotation vector is the axis times the angle, so a turn about z by 0.7853982 is stored as (0,
  // 0, 0.7853982) with 0 in the fourth place.
  EXPECT_NEAR(vectors[1].rotation[2], 0.7853982f, 1e-5f);
  EXPECT_EQ(vectors[1].rotation[3], 0.0f);
  TransformsToMatrices(s.Target(), vectors.data(), true);
  ExpectMatrixNear(s.matrices[1], Bent(0.7853982f), 5e-5f);
}

// Poses sample their entries a block at a time: a long list (past a block, a second list
// shorter than the first, a mask of every value) poses each bone as its own samples do.
TEST_F(PoseMotionTest, LongListsBlendAndMaskEachBoneAsItsOwnSamples) {
  constexpr uint32_t kBones = 70, kSecondEntries = 50;
  std::vector<BoneTransform> chain;
  for (uint32_t i = 0; i < kBones; ++i) {
    chain.push_back(Bone(static_cast<int32_t>(i) - 1, {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1}));
  }
  // Builds and loads a motion with one track for each of the bones 0 to entries - 1. The caller
  // owns the result and has to release it.
  auto motion = [&](uint32_t entries, float phase) {
    fixtures::MotionContent m;
    m.quaternions = true;
    fixtures::MotionListContent list;
    for (uint32_t bone = 0; bone < entries; ++bone) {
      fixtures::MotionTrackContent track{4, {}};
      for (int c = 0; c < 7; ++c) {
        std::vector<fixtures::CurveKey> keys;
        for (int k = 0; k <= 4; ++k) {
          const float t = static_cast<float>(k) * 0.25f;
          // Adding c + bone to the phase gives neighbouring bones and components different curves,
          // so a sample that lands on the wrong bone changes the result.
          const float wave = 0.3f * std::sin(phase + t * 5.0f + static_cast<float>(c + bone));
          // Component 3 stays at 1 on every key, while the other six swing by at most 0.3.
          keys.push_back({t, c == 3 ? 1.0f : wave, 0.2f});
        }
        track.components.push_back(fixtures::HermiteCurve(keys));
      }
      list.entries.push_back({bone, track});
    }
    m.lists.push_back(list);
    const std::vector<uint8_t> bytes = fixtures::BuildMotionFile(m);
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    return CMotionData::Load(stream, &heap_);
  };
  CMotionData* first = motion(kBones, 0.0f);
  CMotionData* second = motion(kSecondEntries, 1.3f);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::vector<uint8_t> mask(kBones);
  // Cycles through the four mask values, so each of them occurs both below and above the end of
  // the second list.
  for (uint32_t i = 0; i < kBones; ++i) mask[i] = static_cast<uint8_t>(i % 4);
  Matrix44 marker{};
  marker.m[0][0] = 7;
  const float weight = 0.35f;
  for (const float time : {0.1f, 0.6f}) {
    SCOPED_TRACE(time);
    ChainSkeleton s(chain);
    // Refilled for each time, so that a bone the blend must skip is compared with the marker and
    // not with the last round's pose.
    s.matrices.assign(kBones, marker);
    BlendMotionsMasked(s.Target(), {first, 0, time}, {second, 0, time * 0.5f},
                       {mask.data(), kBones}, weight, false);
    for (uint32_t i = 0; i < kBones; ++i) {
      SCOPED_TRACE(i);
      // Both samples start from the bind transform, since a bone without an entry in the second
      // motion leaves b unsampled.
      BoneTransform a = chain[i], b = chain[i];
      ASSERT_TRUE(first->SampleBoneById(&a, s.header, s.bones.data(), 0, time, i));
      const bool hasSecond =
          second->SampleBoneById(&b, s.header, s.bones.data(), 0, time * 0.5f, i);
      EXPECT_EQ(hasSecond, i < kSecondEntries);
      auto matrixOf = [](const BoneTransform& t) {
        Matrix44 m{};
        MatrixFromTransform(&m, nullptr,
                            {t.rotation[0], t.rotation[1], t.rotation[2], t.rotation[3]},
                            {t.translation[0], t.translation[1], t.translation[2], 1});
        return m;
      };
      Matrix44 expected = marker;
      // Where the second list has ended, a blend falls back to the first motion and a bone masked
      // to the second is left alone. Bone 50 has mask 2 and keeps the marker; bone 51 has mask 3
      // and takes the first motion's pose.
      if (mask[i] == kMaskFirst || (mask[i] == kMaskBlend && !hasSecond)) {
        expected = matrixOf(a);
      } else if (mask[i] == kMaskSecond && hasSecond) {
        expected = matrixOf(b);
      } else if (mask[i] == kMaskBlend) {
        BlendToMatrix(&expected, a, b, weight, false);
      }
      // Compares bytes with no tolerance, so the block path has to reach the very same floats as
      // sampling bone by bone.
      EXPECT_EQ(std::memcmp(&s.matrices[i], &expected, sizeof expected), 0);
    }
  }
  // Both go back before TearDown, which expects the heap to be empty.
  first->Release();
  second->Release();
}

TEST(PoseModifierTest, ModifiersChangeTheirBoneOnly) {
  ChainSkeleton s = ThreeBoneChain();
  // The modifiers work on a copy, so s.bones still holds the bind values for the comparisons
  // below.
  std::vector<BoneTransform> pose(s.bones);
  const float three[3] = {1, 2, 3};
  const Vector4 turn = AxisQuat(0, 0, 1, 0.5f);
  const float rotation[4] = {turn.x, turn.y, turn.z, turn.w};
  const PoseModifier modifiers[] = {
      {1, 1, 0, three}, {1, 2, 0, three}, {2, 6, 0, three}, {9, 4, 0, three}, {2, 8, 0, rotation},
  };
  // The fourth modifier names bone 9, which this three-bone skeleton does not have; it must be
  // passed over without a write past the end of pose.
  ApplyPoseModifiers(s.Target(), pose.data(), modifiers, 5);
  // Bone 1 starts with y = 2 and the operand's second value is also 2; its two modifiers together
  // end at 4.
  EXPECT_EQ(pose[1].translation[1], 4.0f);
  EXPECT_EQ(pose[2].scale[2], 3.0f);
  EXPECT_EQ(std::memcmp(&pose[0], &s.bones[0], sizeof(BoneTransform)), 0);
  const Vector4 expect = QuatMultiply({s.bones[2].rotation[0], s.bones[2].rotation[1],
                                       s.bones[2].rotation[2], s.bones[2].rotation[3]},
                                      turn);
  EXPECT_FLOAT_EQ(pose[2].rotation[3], expect.w);
  // Matrix operations: 0 multiplies, 2 premultiplies, 3 replaces, 4 scales the fourth row.
  ComputeBindMatrices(s.Target());
  // Copied first, because ApplyMatrixModifiers changes the matrices in place and the expected
  // products need the old ones.
  const std::vector<Matrix44> before = s.matrices;
  Matrix44 operand{};
  MatrixFromEuler(&operand, {2, 2, 2, 0}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 1});
  const PoseModifier ops[] = {{0, 0, 0, &operand.m[0][0]},
                              {1, 2, 0, &operand.m[0][0]},
                              {2, 4, 0, &operand.m[0][0]},
                              {9, 3, 0, &operand.m[0][0]}};
  ApplyMatrixModifiers(s.Target(), ops, 4);
  ExpectMatrixNear(s.matrices[0], HandProduct(before[0], operand), 1e-6f);
  // The operand stands on the left here and on the right for bone 0; both carry rotation and
  // translation, so swapped factors would show.
  ExpectMatrixNear(s.matrices[1], HandProduct(operand, before[1]), 1e-6f);
  // Bone 2 keeps its bind z of 3 here, and its rotation rows are not touched.
  EXPECT_EQ(s.matrices[2].m[3][2], before[2].m[3][2]);
  EXPECT_EQ(s.matrices[2].m[0][0], before[2].m[0][0]);
  // ApplyMatrixArray takes one operand for each bone, in bone order, and applies the same
  // operation to them all.
  std::vector<Matrix44> array(3, operand);
  ApplyMatrixArray(s.Target(), MatrixModifier::kReplace, array.data());
  ExpectMatrixNear(s.matrices[2], operand, 0.0f);
  ApplyMatrixArray(s.Target(), MatrixModifier::kRotationProduct, array.data());
  // Both factors have an x translation of 1 at this point, yet the result has 0: the rotation
  // product drops translation and leaves the fourth row's last value at 1.
  EXPECT_EQ(s.matrices[2].m[3][0], 0.0f);
  EXPECT_EQ(s.matrices[2].m[3][3], 1.0f);
}

}  // namespace
}  // namespace obgl
