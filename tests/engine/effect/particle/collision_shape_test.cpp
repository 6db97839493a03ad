/*
 * Checks the collision shape records of five kinds: their sizes, their conversion to and from
 * matrices, the handler call each makes, and how records read from effect data are verified and
 * bound. A record made by InitCollisionShape answers at once, while one from a data image has
 * operations zero and must pass through BindCollisionShape before its sizes or its handler call
 * mean anything. The tests work on raw bytes through the common S_COLLISION_SHAPE header and cast
 * to the kind's own struct to reach the part behind it. A recording handler stands at the far end
 * of submission, so that a test can see which operation ran, on which address, and what came back.
 */
#include "engine/effect/particle/collision_shape.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "fixtures/effect/collision_shape_records.h"

namespace obgl {
namespace {

// Holds a record of whichever kind is asked for: 96 bytes is the box, the largest, and the shorter
// kinds leave the tail unused. The header reference points into this object's own array, so it
// must not outlive it.
struct CollisionShapeBytes {
  alignas(16) std::array<uint8_t, 96> bytes{};
  explicit CollisionShapeBytes(CollisionShapeKind kind) { InitCollisionShape(bytes.data(), kind); }
  S_COLLISION_SHAPE& operator*() { return *reinterpret_cast<S_COLLISION_SHAPE*>(bytes.data()); }
  S_COLLISION_SHAPE* operator->() { return &**this; }
};

// A handler that records which operation it was given and where the part lay.
class RecordingCollisionHandler final : public CEffectCollisionHandler {
 public:
  uint32_t CollideBox(const S_COLLISION_BOX_PART& box) override { return Note(1, &box); }
  uint32_t CollideSphere(const S_COLLISION_SPHERE_PART& sphere) override {
    return Note(2, &sphere);
  }
  uint32_t CollideAxial(const S_COLLISION_AXIAL_PART& shape) override { return Note(3, &shape); }
  uint32_t CollideAxialAlternate(const S_COLLISION_AXIAL_PART& shape) override {
    return Note(4, &shape);
  }
  // Nothing to free: each test keeps its handler on the stack.
  void Destroy() override {}

  std::vector<int> calls;
  // Kept for comparing addresses only; it points into the submitted record and is never read
  // through.
  const void* lastPart = nullptr;

 private:
  // Returns a different value for each operation, 102 for the sphere's, so that a test can tell
  // the handler's own answer from the 0 that stands for no call.
  uint32_t Note(int operation, const void* part) {
    calls.push_back(operation);
    lastPart = part;
    return 100u + static_cast<uint32_t>(operation);
  }
};

Matrix44 CollisionRotationZ(float angle) {
  Matrix44 m{};
  MatrixRotationZ(&m, angle);
  return m;
}

// A tolerance of 0 demands equal elements, which suits values that are copied and not computed.
void ExpectCollisionMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
  }
}

TEST(CollisionShape, EachKindHasItsRecordSizeDimensionsAndDefaultSizes) {
  struct Case {
    CollisionShapeKind kind;
    uint32_t size;
    int dimensions;
    float sizes[3];
  };
  // The count of dimensions and the axes that answer are separate things: a sphere and an extent
  // have one dimension yet give it for all three axes, while the axial kinds give 0 for the third.
  const Case cases[] = {
      {CollisionShapeKind::Box, 96, 3, {10.0f, 10.0f, 10.0f}},
      {CollisionShapeKind::Sphere, 36, 1, {10.0f, 10.0f, 10.0f}},
      {CollisionShapeKind::Axial, 56, 2, {10.0f, 10.0f, 0.0f}},
      {CollisionShapeKind::AxialAlternate, 56, 2, {10.0f, 10.0f, 0.0f}},
      {CollisionShapeKind::Extent, 20, 1, {10.0f, 10.0f, 10.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CollisionShapeBytes record(c.kind);
    EXPECT_EQ(record->size, c.size);
    EXPECT_EQ(record->kind, static_cast<int32_t>(c.kind));
    // The size by kind must agree with the size stored in the record, since verification later
    // holds one against the other.
    EXPECT_EQ(CollisionShapeSize(record->kind), c.size);
    EXPECT_EQ(GetDimensionCount(*record), c.dimensions);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(GetSize(*record, axis), c.sizes[axis]);
  }
}

TEST(CollisionShape, SizesFollowTheStoredExtents) {
  CollisionShapeBytes box(CollisionShapeKind::Box);
  auto& boxPart = reinterpret_cast<S_COLLISION_BOX&>(*box).part;
  boxPart.halfExtents[0] = 1.0f;
  boxPart.halfExtents[1] = 2.5f;
  boxPart.halfExtents[2] = 4.0f;
  EXPECT_FLOAT_EQ(GetSize(*box, 0), 2.0f);
  EXPECT_FLOAT_EQ(GetSize(*box, 1), 5.0f);
  EXPECT_FLOAT_EQ(GetSize(*box, 2), 8.0f);
  // Axis 3 lies past the three half extents and must give 0, not the value stored after them.
  EXPECT_FLOAT_EQ(GetSize(*box, 3), 0.0f);

  CollisionShapeBytes axial(CollisionShapeKind::Axial);
  auto& axialPart = reinterpret_cast<S_COLLISION_AXIAL&>(*axial).part;
  // The radius comes back doubled, 1.5 as 3.0, but the length as it is stored.
  axialPart.radius = 1.5f;
  axialPart.length = 7.0f;
  EXPECT_FLOAT_EQ(GetSize(*axial, 0), 3.0f);
  EXPECT_FLOAT_EQ(GetSize(*axial, 1), 7.0f);
  EXPECT_FLOAT_EQ(GetSize(*axial, 2), 0.0f);
}

TEST(CollisionShape, MatrixConversionOfEachKind) {
  const Vector4 position{3.0f, -2.0f, 5.0f, 1.0f};
  Matrix44 placed = CollisionRotationZ(0.5f);
  Matrix44 rotateX{};
  MatrixRotationX(&rotateX, -1.1f);
  // Turns about two axes put off-diagonal terms in every row, so a row lost or swapped on the way
  // shows up.
  placed = MatrixProduct(placed, rotateX);
  placed.m[3][0] = position.x;
  placed.m[3][1] = position.y;
  placed.m[3][2] = position.z;

  // A box with a pure rotation and translation comes back as the same matrix.
  CollisionShapeBytes box(CollisionShapeKind::Box);
  SetFromMatrix(*box, placed);
  Matrix44 out{};
  GetMatrix(*box, &out);
  ExpectCollisionMatrixNear(out, placed, 1e-5f);
  const auto& boxPart = reinterpret_cast<S_COLLISION_BOX&>(*box).part;
  // The record stores w as 0 even for the position, so GetMatrix has to supply the 1 in the
  // matrix's last corner itself; the comparison above covers that element too.
  EXPECT_EQ(boxPart.position.w, 0.0f);
  for (const Vector4& row : boxPart.rotation) EXPECT_EQ(row.w, 0.0f);

  // A sphere takes only the translation.
  CollisionShapeBytes sphere(CollisionShapeKind::Sphere);
  Matrix44 scaled = placed;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) scaled.m[r][c] *= 3.0f;
  }
  // The tripled rotation rows would show in the matrix or the size if the sphere read them.
  SetFromMatrix(*sphere, scaled);
  GetMatrix(*sphere, &out);
  Matrix44 translation{};
  MatrixTranslation(&translation, position);
  ExpectCollisionMatrixNear(out, translation, 0.0f);
  EXPECT_EQ(reinterpret_cast<S_COLLISION_SPHERE&>(*sphere).part.position.w, 0.0f);
  EXPECT_FLOAT_EQ(GetSize(*sphere, 0), 10.0f);

  // Axial kinds keep the up axis turned by the rotation; a quarter turn about z gives -x, and
  // the matrix back is that quarter turn.
  for (const CollisionShapeKind kind :
       {CollisionShapeKind::Axial, CollisionShapeKind::AxialAlternate}) {
    CollisionShapeBytes axial(kind);
    // With row vectors the up axis lands on the second row, (-sin, cos, 0), which is (-1, 0, 0) at
    // a quarter turn.
    Matrix44 quarter = CollisionRotationZ(1.5707964f);
    quarter.m[3][0] = 1.0f;
    SetFromMatrix(*axial, quarter);
    const auto& part = reinterpret_cast<S_COLLISION_AXIAL&>(*axial).part;
    EXPECT_NEAR(part.axis.x, -1.0f, 1e-6f);
    EXPECT_NEAR(part.axis.y, 0.0f, 1e-6f);
    EXPECT_NEAR(part.axis.z, 0.0f, 1e-6f);
    EXPECT_EQ(part.axis.w, 0.0f);
    EXPECT_EQ(part.position.x, 1.0f);
    GetMatrix(*axial, &out);
    // One axis cannot record a spin about itself, so the round trip holds for this turn, which has
    // none, and not for every rotation.
    ExpectCollisionMatrixNear(out, quarter, 1e-6f);
  }

  // The extent kind has no placement.
  CollisionShapeBytes extent(CollisionShapeKind::Extent);
  SetFromMatrix(*extent, placed);
  // The matrix still holds the last axial result here, so the identity has to be written, not just
  // left alone.
  GetMatrix(*extent, &out);
  ExpectCollisionMatrixNear(out, IdentityMatrix44(), 0.0f);
  EXPECT_FLOAT_EQ(GetSize(*extent, 0), 10.0f);
}

TEST(CollisionShape, ABoxHoldsARotationAfterAScaledMatrix) {
  Matrix44 scaled = CollisionRotationZ(0.7f);
  // The rows now have lengths 2, 1 and 0.5 but stay perpendicular.
  for (int c = 0; c < 3; ++c) scaled.m[0][c] *= 2.0f;
  for (int c = 0; c < 3; ++c) scaled.m[2][c] *= 0.5f;
  CollisionShapeBytes box(CollisionShapeKind::Box);
  SetFromMatrix(*box, scaled);
  const auto& part = reinterpret_cast<S_COLLISION_BOX&>(*box).part;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // A row against itself gives its squared length: had the scale been kept, the first would
      // give 4 and the third 0.25 in place of 1.
      const float dot = part.rotation[i].x * part.rotation[j].x +
                        part.rotation[i].y * part.rotation[j].y +
                        part.rotation[i].z * part.rotation[j].z;
      EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
    }
  }
  EXPECT_FLOAT_EQ(GetSize(*box, 0), 10.0f);  // the scale does not reach the extents
}

TEST(CollisionShape, SubmissionCallsTheHandlerOperationOfItsKindWithTheTransformPart) {
  struct Case {
    CollisionShapeKind kind;
    int operation;  // 0: no call
  };
  const Case cases[] = {
      {CollisionShapeKind::Box, 1},    {CollisionShapeKind::Sphere, 2},
      {CollisionShapeKind::Axial, 3},  {CollisionShapeKind::AxialAlternate, 4},
      {CollisionShapeKind::Extent, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CollisionShapeBytes record(c.kind);
    RecordingCollisionHandler handler;
    const uint32_t result = SubmitToCollisionHandler(*record, &handler);
    if (c.operation == 0) {
      EXPECT_EQ(result, 0u);
      EXPECT_TRUE(handler.calls.empty());
      continue;
    }
    EXPECT_EQ(result, 100u + static_cast<uint32_t>(c.operation));
    ASSERT_EQ(handler.calls, std::vector<int>{c.operation});
    // The handler gets the part inside the record, just after the 16 bytes of header, and not a
    // copy or the record's start.
    EXPECT_EQ(handler.lastPart, record.bytes.data() + 16);
  }
  CollisionShapeBytes box(CollisionShapeKind::Box);
  EXPECT_EQ(SubmitToCollisionHandler(*box, nullptr), 0u);
}

TEST(CollisionShape, BindingSetsTheRowOfItsKindAndRefusesUnknownKinds) {
  CollisionShapeBytes sphere(CollisionShapeKind::Sphere);
  sphere->operations = 0;  // as an effect data image holds it
  RecordingCollisionHandler handler;
  // Unbound, it answers nothing and reads no field of another kind.
  EXPECT_EQ(GetDimensionCount(*sphere), 0);
  EXPECT_EQ(SubmitToCollisionHandler(*sphere, &handler), 0u);
  EXPECT_TRUE(BindCollisionShape(*sphere));
  // The value written is the sphere's row; the count and the handler call below work again only
  // because of it.
  EXPECT_EQ(sphere->operations, 1u);
  EXPECT_EQ(GetDimensionCount(*sphere), 1);
  EXPECT_EQ(SubmitToCollisionHandler(*sphere, &handler), 102u);

  // A negative kind is tried beside the too large ones, so a test against the upper end alone
  // would not pass.
  for (const int32_t kind : {-1, 5, 1000}) {
    // A bare header with no part behind it, so nothing may be read past it. The 7 is a marker: a
    // refused bind must leave it as it was, and the calls after it must still answer as for an
    // unbound shape.
    S_COLLISION_SHAPE bad{16, kind, 7, 0};
    EXPECT_FALSE(BindCollisionShape(bad));
    EXPECT_EQ(bad.operations, 7u);
    Matrix44 out{};
    GetMatrix(bad, &out);
    ExpectCollisionMatrixNear(out, IdentityMatrix44(), 0.0f);
    EXPECT_EQ(GetSize(bad, 0), 0.0f);
    EXPECT_EQ(SubmitToCollisionHandler(bad, &handler), 0u);
  }
  EXPECT_EQ(CollisionShapeSize(5), 0u);
}

TEST(CollisionShape, RecordsFromEffectDataVerifyBindAndReadBack) {
  fixtures::EffectDataBuilder b;
  const Matrix44 rotation = CollisionRotationZ(0.25f);
  const uint32_t box =
      fixtures::particle::PutCollisionBox(b, {1, 2, 3, 0}, rotation, {0.5f, 1.0f, 1.5f, 0.0f});
  const uint32_t sphere = fixtures::particle::PutCollisionSphere(b, {4, 5, 6, 0}, 2.0f);
  const uint32_t axial =
      fixtures::particle::PutCollisionAxial(b, 2, {0, 0, 0, 0}, {0, 0, 1, 0}, 0.25f, 3.0f);
  const uint32_t alternate =
      fixtures::particle::PutCollisionAxial(b, 3, {0, 1, 0, 0}, {1, 0, 0, 0}, 1.0f, 2.0f);
  const uint32_t extent = fixtures::particle::PutCollisionExtent(b, 6.0f);
  std::vector<uint8_t> image = b.Bytes();
  // A copy at an aligned address, as effect data is kept.
  std::vector<Vector4> storage((image.size() + 15) / 16);
  std::memcpy(storage.data(), image.data(), image.size());
  auto* base = reinterpret_cast<uint8_t*>(storage.data());
  // The bounds end with the image itself, not with the storage, which is rounded up to whole
  // vectors.
  const RecordBounds bounds{base, base + image.size()};

  struct Case {
    uint32_t at;
    uint32_t size;
    float size0, size1;
    int operation;
  };
  // The box's 0.5 and the axial radius 0.25 are halves and come back as 1.0 and 0.5; the sphere's
  // 2.0, the extent's 6.0 and the axial lengths come back as given.
  const Case cases[] = {
      {box, 96, 1.0f, 2.0f, 1},       {sphere, 36, 2.0f, 2.0f, 2}, {axial, 56, 0.5f, 3.0f, 3},
      {alternate, 56, 2.0f, 2.0f, 4}, {extent, 20, 6.0f, 6.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    auto& shape = *reinterpret_cast<S_COLLISION_SHAPE*>(base + c.at);
    EXPECT_TRUE(VerifyCollisionShape(&shape, bounds));
    EXPECT_EQ(shape.size, c.size);
    // Verification comes first, because binding goes by the kind alone and checks no bounds here;
    // the sizes below need the bound row, hence the assertion.
    ASSERT_TRUE(BindCollisionShape(shape));
    EXPECT_FLOAT_EQ(GetSize(shape, 0), c.size0);
    EXPECT_FLOAT_EQ(GetSize(shape, 1), c.size1);
    RecordingCollisionHandler handler;
    SubmitToCollisionHandler(shape, &handler);
    EXPECT_EQ(handler.calls.size(), c.operation == 0 ? 0u : 1u);
  }

  // The box's matrix is its rotation placed at its position.
  Matrix44 out{};
  GetMatrix(*reinterpret_cast<S_COLLISION_SHAPE*>(base + box), &out);
  Matrix44 expected = rotation;
  expected.m[3][0] = 1.0f;
  expected.m[3][1] = 2.0f;
  expected.m[3][2] = 3.0f;
  ExpectCollisionMatrixNear(out, expected, 1e-6f);

  // A record whose size does not match its kind, or that runs past the block, is refused.
  auto& sphereRecord = *reinterpret_cast<S_COLLISION_SHAPE*>(base + sphere);
  sphereRecord.size = 40;
  EXPECT_FALSE(VerifyCollisionShape(&sphereRecord, bounds));
  sphereRecord.size = 36;
  // The cut falls 16 bytes into the extent's 20, leaving its header whole and its last four bytes
  // outside, so checking the header alone would wrongly accept it.
  const RecordBounds cut{base, base + extent + 16};
  EXPECT_FALSE(VerifyCollisionShape(base + extent, cut));
  auto& boxRecord = *reinterpret_cast<S_COLLISION_SHAPE*>(base + box);
  // The size is still the box's 96, so the refusal rests on the kind.
  boxRecord.kind = 9;
  EXPECT_FALSE(VerifyCollisionShape(&boxRecord, bounds));
}

}  // namespace
}  // namespace obgl
