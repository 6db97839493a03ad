// The model object over the skinned limb: bone lookups and the fallback, attachment to a
// second object, skinning palettes in their three formats, proximity factors, the texture
// array hook and resource handling.
#include "engine/model/model_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "engine/math/transform_math.h"
#include "engine/model/model_instance_context.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "engine/model/shape_data.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_file_writer.h"
#include "fixtures/model/recording_shader_hook.h"
#include "fixtures/model/shape_file_writer.h"
#include "tests/engine/math/matrix_test_support.h"
#include "tests/engine/model/model_test_support.h"

namespace obgl {
namespace {

using testing::ExpectMatrixNear;

// Tests run on a limb of two bones, the second one unit above the first, with a motion that turns
// the upper bone a quarter turn about z in one second. The fixture owns one reference to the model
// and one to the motion; the two objects add their own.
class ModelObjectTest : public testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    fixtures::ModelFileContent limb = fixtures::SkinnedLimbModel();
    // The three records measure the same distance, 2, and differ only in their near and far
    // limits, so each one reaches a different branch of the factor.
    ExtraRecord near{}, far{}, between{};
    near.boneB = far.boneB = between.boneB = 1;
    near.pointB[1] = far.pointB[1] = between.pointB[1] = 1.0f;  // (0, 2, 0) at bind
    near.nearDistance = 3;
    near.farDistance = 5;
    far.nearDistance = 0.5f;
    far.farDistance = 1;
    between.nearDistance = 1;
    between.farDistance = 3;
    // The records have to be in the content before Load writes it out as a file. Their order here
    // is the order of the factors later.
    limb.extraRecords = {near, far, between};
    model_ = Load(limb);
    ASSERT_NE(model_, nullptr);
    const std::vector<uint8_t> bend = fixtures::BuildMotionFile(fixtures::BendMotion());
    CByteArrayInputStream stream;
    stream.Open(bend.data(), 0, static_cast<uint32_t>(bend.size()));
    bend_ = CMotionData::Load(stream, &heap_);
    ASSERT_NE(bend_, nullptr);
  }
  void TearDown() override {
    // The objects give back their references before the fixture drops its own. Tests that never
    // set up the second object still pass through here, so releasing an empty object has to work.
    object_.ReleaseResources();
    second_.ReleaseResources();
    if (bend_ != nullptr) bend_->Release();
    if (model_ != nullptr) model_->Release();
    ModelTest::TearDown();
  }
  // The limb bent by the motion at `time` under `world`.
  void Pose(CModelObject* object, float time, const Matrix44* world) {
    // The motion only changes the local pose. The world matrices follow from it in the next call,
    // so the order matters.
    ApplyMotion(object->Pose(), *bend_, 0, time);
    object->ComputeWorldMatrices(world);
  }

  CModelData* model_ = nullptr;
  CMotionData* bend_ = nullptr;
  CModelObject object_;
  CModelObject second_;
};

TEST_F(ModelObjectTest, BonesAnswerTheirWorldMatricesAndUnknownIdsTheFallback) {
  object_.SetModel(model_);
  // One reference is the fixture's, the other the object's.
  EXPECT_EQ(model_->GetRefCount(), 2);
  EXPECT_EQ(object_.MatrixCount(), 2u);
  object_.ComputeWorldMatrices(nullptr);
  Matrix44 m{};
  object_.GetWorldMatrix(1, &m);
  // Translations sit in row 3 of a matrix, so this is the y of the upper bone.
  EXPECT_EQ(m.m[3][1], 1.0f);
  // Ids 2 and 7 lie past the two bones, and the third has its top bit set. The fallback is the
  // identity here because the object has neither a world matrix nor an attachment.
  for (const uint32_t id : {2u, 7u, 0x8000'0001u}) {
    object_.GetWorldMatrix(id, &m);
    ExpectMatrixNear(m, IdentityMatrix44(), 0.0f);
  }
  // The pointer leads to the object's own slot, not to a copy, so it shows whatever the next
  // computation stores there.
  EXPECT_EQ(object_.GetStoredWorldMatrix(1), &object_.SlotMatrix(1));
  Matrix44 world{};
  MatrixFromEuler(&world, {1, 1, 1, 0}, {0, 0.3f, 0, 0}, {2, 0, 0, 1});
  Pose(&object_, 0.5f, &world);
  Matrix44 inverse{}, product{};
  object_.GetInverseWorldMatrix(1, &inverse);
  // The inverse times the bone's matrix has to cancel out, which checks both calls against each
  // other under a posed bone and a moved world.
  object_.MultiplyWorldMatrix(1, &product, inverse);
  ExpectMatrixNear(product, IdentityMatrix44(), 1e-5f);
  // The bind-pose world matrix ignores the pose.
  object_.GetAttachmentMatrix(1, &m);
  ExpectMatrixNear(
      m,
      [] {
        Matrix44 t{};
        MatrixTranslation(&t, {0, 1, 0, 1});
        return t;
      }(),
      0.0f);
  // A matrix without an inverse leaves the output as it was.
  object_.Matrices()[0] = Matrix44{};
  Matrix44 untouched = IdentityMatrix44();
  // The output is preset to the identity, so any write from the singular matrix would show.
  object_.GetInverseWorldMatrix(0, &untouched);
  ExpectMatrixNear(untouched, IdentityMatrix44(), 0.0f);
  Vector4 lo{}, hi{};
  // Posing again also rebuilds the slot that was zeroed above. At time 0 the limb is straight,
  // with its bones at y = 0 and y = 1, which are the bounds expected below.
  Pose(&object_, 0.0f, nullptr);
  object_.GetBonesBounds(&lo, &hi, 0);
  EXPECT_EQ(lo.y, 0.0f);
  EXPECT_EQ(hi.y, 1.0f);
  EXPECT_FALSE(object_.BonesCarryScale());
  // Zero does not mean "no parent" here: the upper bone answers true and the root answers false.
  EXPECT_TRUE(object_.IsParentWordZero(1));
  EXPECT_FALSE(object_.IsParentWordZero(0));
}

TEST_F(ModelObjectTest, MotionsSampleBonesOfAModelsPrimaryGroup) {
  BoneTransform out;
  ASSERT_TRUE(bend_->SampleBoneById(&out, *model_, 0, 0, 0.5f, 1));
  // The rotation is an angle about z, not a quaternion part: half a second is half of the quarter
  // turn, pi / 4.
  EXPECT_FLOAT_EQ(out.rotation[2], 0.78539819f);
  EXPECT_EQ(out.translation[1], 1.0f);
  EXPECT_FALSE(bend_->SampleBoneById(&out, *model_, 1, 0, 0.5f, 1));
  // The limb has no bone 9, and an unknown id is answered with false.
  EXPECT_FALSE(bend_->SampleBoneById(&out, *model_, 0, 0, 0.5f, 9));
}

TEST_F(ModelObjectTest, AnAttachedObjectHangsOnTheOthersBone) {
  object_.SetModel(model_);
  second_.SetModel(model_);
  // The first object's matrices must be current before the second one computes its own, since
  // those start from the first one's bone.
  Pose(&object_, 1.0f, nullptr);
  second_.Attach(&object_, 1);
  second_.ComputeWorldMatrices(nullptr);
  Matrix44 expect{}, got{};
  object_.GetWorldMatrix(1, &expect);
  second_.GetWorldMatrix(0, &got);
  ExpectMatrixNear(got, expect, 1e-6f);
  // The same id gave the identity for an unattached object. Once attached, the fallback is the
  // matrix of the bone the object hangs on.
  second_.GetWorldMatrix(0x8000'0001u, &got);
  ExpectMatrixNear(got, expect, 0.0f);
  // The upper bone of the second limb: one more unit along the bent first limb's bone.
  second_.GetWorldMatrix(1, &got);
  // The parent bone sits at (0, 1, 0) and its quarter turn takes y to -x. The second limb's unit
  // along y becomes (-1, 0, 0), and the sum is (-1, 1, 0).
  EXPECT_NEAR(got.m[3][0], -1.0f, 1e-4f);
  EXPECT_NEAR(got.m[3][1], 1.0f, 1e-4f);
}

TEST_F(ModelObjectTest, DualQuaternionPaletteMovesPointsLikeTheMatrixPalette) {
  object_.SetModel(model_);
  Matrix44 world{};
  MatrixFromEuler(&world, {1, 1, 1, 0}, {0.4f, -0.8f, 1.3f, 0}, {3, -2, 5, 1});
  Pose(&object_, 0.37f, &world);
  ASSERT_EQ(object_.PaletteEntryCount(), 2u);
  // An entry takes 12 floats (48 bytes) in the first two formats and 24 floats (96 bytes) in the
  // scaled one, so two entries need 96 and 192 bytes.
  std::vector<float> matrices(24), duals(24), scaled(48);
  EXPECT_EQ(object_.BuildSkinPalette(SkinPaletteFormat::kMatrix, matrices.data(), 96), 2u);
  EXPECT_EQ(object_.BuildSkinPalette(SkinPaletteFormat::kDualQuaternion, duals.data(), 96), 2u);
  EXPECT_EQ(object_.BuildSkinPalette(SkinPaletteFormat::kDualQuaternionScale, scaled.data(), 192),
            2u);
  // One byte short of two entries yields 0, not a palette of one entry.
  EXPECT_EQ(object_.BuildSkinPalette(SkinPaletteFormat::kMatrix, matrices.data(), 95), 0u);
  // The fixed seed makes a failing point come back on the next run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
  for (int i = 0; i < 100; ++i) {
    const float p[4] = {coordinate(random), coordinate(random), coordinate(random), 1.0f};
    // Points alternate between the two entries, so both bones are tested with 50 points each.
    const uint32_t e = static_cast<uint32_t>(i % 2);
    const float* rows = matrices.data() + e * 12;
    const float* dq = duals.data() + e * 12;
    const Vector4 q{dq[0], dq[1], dq[2], dq[3]}, d{dq[4], dq[5], dq[6], dq[7]};
    // The dual part is half the translation times the rotation. Multiplying by the conjugate of q
    // removes the rotation again, and the factor 2 below restores the full translation.
    const Vector4 t = QuatMultiply(d, {-q.x, -q.y, -q.z, q.w});
    // The point is turned as q * p * conjugate(q), with w = 0 so that only the rotation acts on
    // it.
    const Vector4 turned =
        QuatMultiply(QuatMultiply(q, {p[0], p[1], p[2], 0}), {-q.x, -q.y, -q.z, q.w});
    const float byDual[3] = {turned.x + 2 * t.x, turned.y + 2 * t.y, turned.z + 2 * t.z};
    for (int k = 0; k < 3; ++k) {
      // A matrix entry is stored as three rows of four floats, each holding the factors for x, y
      // and z and then the translation.
      const float byMatrix =
          p[0] * rows[k * 4] + p[1] * rows[k * 4 + 1] + p[2] * rows[k * 4 + 2] + rows[k * 4 + 3];
      EXPECT_NEAR(byDual[k], byMatrix, 1e-4f) << i << "," << k;
    }
  }
  // The scaled form shares the first 32 bytes; a rigid pose stretches by the identity.
  EXPECT_EQ(std::memcmp(scaled.data(), duals.data(), 32), 0);
  // The stretch begins at float 8, right behind the eight floats of the dual quaternion.
  EXPECT_NEAR(scaled[8], 1.0f, 1e-5f);
  EXPECT_NEAR(scaled[9], 0.0f, 1e-5f);
  // The stretch takes 12 floats, so what follows the dual quaternion in the plain form moves from
  // float 8 to float 8 + 12 = 20.
  EXPECT_EQ(scaled[20], duals[8]);
  // Entry 1 is the inverse bind matrix times bone 1's world matrix: the joint stays put.
  const float* entry1 = matrices.data() + 12;
  const Matrix44& bone1 = object_.SlotMatrix(1);
  for (int k = 0; k < 3; ++k) {
    // The joint is at (0, 1, 0) in the bind pose. Put through row k, this leaves the y factor plus
    // the translation, which has to equal the bone's present position.
    EXPECT_NEAR(entry1[k * 4 + 1] + entry1[k * 4 + 3], bone1.m[3][k], 1e-5f);
  }
}

// Palettes are built a block of entries at a time: a long bone map (past a block) of three
// entries repeated writes each entry as the map of the three alone writes it.
TEST_F(ModelObjectTest, ALongBoneMapWritesEachEntryAsTheShortMapDoes) {
  fixtures::ModelFileContent shortLimb = fixtures::SkinnedLimbModel();
  std::vector<BoneMapEntry> three = shortLimb.geometry->boneMaps[0];
  ASSERT_EQ(three.size(), 2u);
  three.push_back({1, 1, 1});  // bone 1's world matrix itself
  // The geometry keeps this one map alone, so the palette's entry count is the length of the map.
  shortLimb.geometry->boneMaps = {three};
  fixtures::ModelFileContent longLimb = shortLimb;
  // The three entries repeated 25 times.
  constexpr uint32_t kEntries = 75;
  std::vector<BoneMapEntry> repeated;
  for (uint32_t i = 0; i < kEntries; ++i) repeated.push_back(three[i % 3]);
  longLimb.geometry->boneMaps = {repeated};
  CModelData* shortModel = Load(shortLimb);
  CModelData* longModel = Load(longLimb);
  ASSERT_NE(shortModel, nullptr);
  ASSERT_NE(longModel, nullptr);
  CModelObject shortObject, longObject;
  shortObject.SetModel(shortModel);
  longObject.SetModel(longModel);
  Matrix44 world{};
  // The y scale of 2 gives the scaled format a real stretch to carry, where a rigid world would
  // only test the identity.
  MatrixFromEuler(&world, {1, 2, 1, 0}, {0.4f, -0.8f, 1.3f, 0}, {3, -2, 5, 1});
  Pose(&shortObject, 0.37f, &world);
  Pose(&longObject, 0.37f, &world);
  for (const SkinPaletteFormat format :
       {SkinPaletteFormat::kMatrix, SkinPaletteFormat::kDualQuaternion,
        SkinPaletteFormat::kDualQuaternionScale}) {
    const uint32_t bytes = SkinPaletteEntryBytes(format);
    // The buffers have exactly the size asked for, so a capacity equal to the need has to be
    // accepted.
    std::vector<uint8_t> shortPalette(3 * bytes), longPalette(kEntries * bytes);
    ASSERT_EQ(shortObject.BuildSkinPalette(format, shortPalette.data(), 3 * bytes), 3u);
    ASSERT_EQ(longObject.BuildSkinPalette(format, longPalette.data(), kEntries * bytes), kEntries);
    for (uint32_t i = 0; i < kEntries; ++i) {
      // Compared as bytes, not within a tolerance: an entry's place in its block must not change
      // even the last bit of its result.
      EXPECT_EQ(
          std::memcmp(longPalette.data() + i * bytes, shortPalette.data() + (i % 3) * bytes, bytes),
          0)
          << i;
    }
  }
  // The three palettes in one walk are, byte for byte, those built one at a time; a buffer
  // too small for its palette writes none of them.
  const SkinPaletteFormat formats[] = {SkinPaletteFormat::kDualQuaternion,
                                       SkinPaletteFormat::kMatrix,
                                       SkinPaletteFormat::kDualQuaternionScale};
  std::vector<std::vector<uint8_t>> alone, together;
  std::vector<CModelObject::SkinPaletteRequest> requests;
  for (const SkinPaletteFormat format : formats) {
    const uint32_t bytes = kEntries * SkinPaletteEntryBytes(format);
    alone.emplace_back(bytes);
    // The filler byte makes any write to a palette visible when a call is meant to write nothing.
    together.emplace_back(bytes, uint8_t{0xAB});
    ASSERT_EQ(longObject.BuildSkinPalette(format, alone.back().data(), bytes), kEntries);
    // The request keeps a pointer into a palette owned by `together`. Growing the outer vector
    // moves the palettes without moving their bytes, so earlier pointers stay valid.
    requests.push_back({format, together.back().data(), bytes});
  }
  // The short buffer is the middle one. The first palette staying untouched shows that all
  // capacities are checked before anything is written.
  requests[1].capacityBytes -= 1;
  EXPECT_EQ(longObject.BuildSkinPalettes(requests), 0u);
  for (const std::vector<uint8_t>& palette : together) {
    EXPECT_EQ(std::count(palette.begin(), palette.end(), uint8_t{0xAB}),
              static_cast<std::ptrdiff_t>(palette.size()));
  }
  requests[1].capacityBytes += 1;
  // The result counts the entries of one palette, 75, not the 225 written in total.
  EXPECT_EQ(longObject.BuildSkinPalettes(requests), kEntries);
  for (size_t f = 0; f < std::size(formats); ++f) EXPECT_EQ(together[f], alone[f]) << f;
  EXPECT_EQ(longObject.BuildSkinPalettes({}), 0u);
  shortObject.ReleaseResources();
  longObject.ReleaseResources();
  shortModel->Release();
  longModel->Release();
}

TEST_F(ModelObjectTest, ProximityFactorsRunFromOneAtNearToZeroAtFar) {
  object_.SetModel(model_);
  object_.ComputeWorldMatrices(nullptr);
  Vector4 factors[3] = {};
  object_.ComputeProximityFactors();  // no array: nothing to do
  // The object writes into the caller's array, which needs one vector for each of the model's
  // extra records.
  object_.SetProximityFactors(factors);
  object_.ComputeProximityFactors();
  EXPECT_EQ(factors[0].x, 1.0f);
  EXPECT_EQ(factors[1].x, 0.0f);
  // The distance is 2 and the limits are 1 and 3, so the factor is (3 - 2) / (3 - 1) = 0.5. The
  // first record gives 1 because 2 is below its near limit of 3, and the second gives 0 because 2
  // is above its far limit of 1.
  EXPECT_FLOAT_EQ(factors[2].x, 0.5f);
  EXPECT_EQ(factors[2].y, 0.0f);
}

TEST_F(ModelObjectTest, ResourcesAreCountedAndTheTextureArrayGoesThroughTheHook) {
  fixtures::RecordingShaderHook hook;
  // Even without a model the hook is called once, with null for both value and context, and the
  // false result reports that nothing was bound.
  EXPECT_FALSE(object_.BindTextureArray(hook));
  ASSERT_EQ(hook.calls.size(), 1u);
  EXPECT_EQ(hook.calls[0].code, kTextureArrayHookCode);
  EXPECT_EQ(hook.calls[0].value, nullptr);
  EXPECT_EQ(hook.calls[0].context, nullptr);
  // This model was never prepared for instancing, so the test accepts a null context as well and
  // guards each later use of it.
  CModelInstanceContext* instances = CModelInstanceContext::Create(*model_, 0, 0, &heap_, 0);
  // The model is passed twice, as the model and as the auxiliary resource, and is counted for
  // each: 1 + 2 = 3 references.
  object_.SetResources(model_, nullptr, model_, instances);
  if (instances != nullptr) {
    EXPECT_EQ(instances->GetRefCount(), 2);
    EXPECT_EQ(object_.GetInstanceContext(), instances);
  }
  EXPECT_EQ(model_->GetRefCount(), 3);
  EXPECT_TRUE(object_.HasEveryKey(*bend_, 0));
  EXPECT_TRUE(object_.TexturesBelow(0));
  // A group number that the model lacks leaves the object without matrices and palette entries; it
  // does not fail.
  object_.SetGroupNumber(5);
  object_.SetModel(model_);
  EXPECT_EQ(object_.MatrixCount(), 0u);
  EXPECT_EQ(object_.PaletteEntryCount(), 0u);
  object_.SetGroupNumber(0);
  object_.ReleaseResources();
  EXPECT_EQ(model_->GetRefCount(), 1);
  EXPECT_EQ(object_.GetModel(), nullptr);
  EXPECT_EQ(object_.GetAuxiliaryResource(), nullptr);
  EXPECT_EQ(object_.MatrixCount(), 0u);
  EXPECT_EQ(object_.GetInstanceContext(), nullptr);
  // Releasing the object gave back only the object's reference. The one from Create belongs to the
  // test.
  if (instances != nullptr) instances->Release();
}

// The x of vertex 5 of the cube in a vertex stream of the cube's layout.
float CubeCornerX(const S_MODEL_VERTEX_STREAM_TABLE& table) {
  float x = 0;
  // The position's x is the first float of a vertex. It is copied out because the buffer is plain
  // bytes with no promised alignment for a float.
  std::memcpy(&x, table.entries[0].stream->Buffer()->Data() + 5 * table.entries[0].stride, 4);
  return x;
}

TEST_F(ModelObjectTest, ShapesBlendIntoAClonesBuffersAndLeaveEveryCountAsBefore) {
  CModelData* cube = Load(fixtures::UnitCubeModel());
  ASSERT_NE(cube, nullptr);
  const std::vector<uint8_t> bytes = fixtures::ShapeFileWriter::Write(fixtures::TwoPartCubeShape());
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  CShapeData* shape = CShapeData::Load(stream, cube, device_, &heap_, nullptr);
  ASSERT_NE(shape, nullptr);
  const S_MODEL_VERTEX_STREAM_TABLE& shared = *cube->GetVertexBuffers();
  // Taken before the object sees the model or the shape, these counts are the state that both ways
  // of undoing have to restore.
  std::vector<int32_t> counts;
  for (uint32_t i = 0; i < shared.count; ++i)
    counts.push_back(shared.entries[i].stream->GetRefCount());
  const float corner = CubeCornerX(shared);

  object_.SetModel(cube);
  object_.SetShape(shape);
  ASSERT_NE(object_.GetShapeBuffers(), nullptr);
  // From here on the object's model is a clone whose blended buffers are its own, while the cube
  // goes on serving other users unchanged.
  object_.ApplyShapeToModel();
  CModelData* clone = object_.GetModel();
  ASSERT_NE(clone, cube);
  EXPECT_EQ(clone->GetSourceModel(), cube);
  // Part 1's targets: the cube doubled and the cube moved by 1.
  const float weights[2] = {0.5f, 0.25f};
  object_.ApplyShapeWeights(1, weights, 2);
  // The base plus 0.5 * (2 corner) plus 0.25 * (corner + 1) is 2.25 corner + 0.25. The targets are
  // added as whole positions, not as differences from the base.
  EXPECT_FLOAT_EQ(CubeCornerX(*clone->GetVertexBuffers()), corner * 2.25f + 0.25f);
  EXPECT_FLOAT_EQ(CubeCornerX(shared), corner);  // the shared model is untouched
  const float zeros[2] = {0, 0};
  // Each call starts from the unblended shape, so zero weights bring it back and nothing builds up
  // from call to call.
  object_.ApplyShapeWeights(1, zeros, 2);
  EXPECT_FLOAT_EQ(CubeCornerX(*clone->GetVertexBuffers()), corner);
  // Weights from motions of both formats: the kind-4 and flags-2 weight motions. The
  // targets are whole positions: base + w0 (2 corner) + w1 (corner + 1).
  const std::vector<uint8_t> weightFile =
      fixtures::BuildMotionFile(fixtures::WeightMotion(1, {1, 0}));
  const std::vector<uint8_t> weightFile2 =
      fixtures::BuildMotion2File(fixtures::WeightMotion2(1, {0, 1}));
  stream.Open(weightFile.data(), 0, static_cast<uint32_t>(weightFile.size()));
  CMotionData* weightMotion = CMotionData::Load(stream, &heap_);
  stream.Open(weightFile2.data(), 0, static_cast<uint32_t>(weightFile2.size()));
  CMotionData2* weightMotion2 = CMotionData2::Load(stream, &heap_);
  ASSERT_TRUE(weightMotion && weightMotion2);
  object_.ApplyShapeMotion(*weightMotion, 0.5f);  // w = (0.5, 0)
  // The base plus 0.5 * (2 corner) gives 2 corner.
  EXPECT_FLOAT_EQ(CubeCornerX(*clone->GetVertexBuffers()), corner * 2.0f);
  object_.ApplyShapeMotion2(*weightMotion2, 9.0f);  // w = (0, 1) past the end
  // The base plus 1 * (corner + 1) gives 2 corner + 1.
  EXPECT_FLOAT_EQ(CubeCornerX(*clone->GetVertexBuffers()), corner * 2.0f + 1.0f);
  // The buffers keep the previous blend; they do not fall back to the base.
  object_.ApplyShapeMotion(*bend_, 0.5f);  // not a weight motion: nothing
  EXPECT_FLOAT_EQ(CubeCornerX(*clone->GetVertexBuffers()), corner * 2.0f + 1.0f);
  weightMotion->Release();
  weightMotion2->Release();

  // This puts the shared cube back, but the shape's buffers remain until the shape itself is
  // unset, so the counts are compared only after both steps.
  object_.RemoveShapeFromModel();
  EXPECT_EQ(object_.GetModel(), cube);
  object_.SetShape(nullptr);
  for (uint32_t i = 0; i < shared.count; ++i) {
    EXPECT_EQ(shared.entries[i].stream->GetRefCount(), counts[i]) << i;
  }
  // Released with a clone in place, the object gives everything back too.
  object_.SetShape(shape);
  object_.ApplyShapeToModel();
  object_.ApplyShapeWeights(1, weights, 2);
  object_.ReleaseResources();
  for (uint32_t i = 0; i < shared.count; ++i) {
    EXPECT_EQ(shared.entries[i].stream->GetRefCount(), counts[i]) << i;
  }
  // The shape is still alive at this point, so it holds no counted reference to the cube it was
  // loaded for.
  EXPECT_EQ(cube->GetRefCount(), 1);
  shape->Release();
  cube->Release();
}

}  // namespace
}  // namespace obgl
