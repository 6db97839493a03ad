// Billboard and sprite accessories: the creators' parameter counts, refused records, the
// frames a commit writes, the turned direction, and the stereo centre camera.
#include "engine/shaders/map/billboard_accessory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_accessories.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::BillboardLibraryOptions;

// Builds the options the fixture library is written from. An absent optional leaves its entry out
// of the record, which differs from storing 0: the default for stereo is a stored 0, so a case
// that needs no "S3D" entry must pass std::nullopt. The names in `reads` are the parameters beyond
// the two matrices that a test wants to find in the shader's block.
BillboardLibraryOptions BillboardOptions(std::optional<int32_t> type,
                                         std::optional<int32_t> switchValue = std::nullopt,
                                         std::optional<int32_t> stereo = 0,
                                         std::vector<std::string> reads = {},
                                         const char* accessory = "Billboard") {
  BillboardLibraryOptions o;
  o.accessory = accessory;
  o.type = type;
  o.switchValue = switchValue;
  o.stereo = stereo;
  o.reads = std::move(reads);
  return o;
}

// An accessory record as the library stores it: header, option pairs, then the name.
class BillboardRecord {
 public:
  // Lays the record out in 32-bit words: name hash, a zero, the option count, a hash and value per
  // option, then the name. With name "Billboard", type 1 and no switch, the default stereo 0 still
  // counts, so there are two options: 3 + 4 words, then 3 for the name, 10 in all.
  BillboardRecord(const char* name, std::optional<int32_t> type, std::optional<int32_t> switchValue,
                  std::optional<int32_t> stereo = 0) {
    std::vector<std::pair<uint32_t, int32_t>> items;
    if (type) items.emplace_back(AccessoryNameHash("Type"), *type);
    if (switchValue) items.emplace_back(AccessoryNameHash("Switch"), *switchValue);
    if (stereo) items.emplace_back(AccessoryNameHash("S3D"), *stereo);
    words_ = {AccessoryNameHash(name), 0, static_cast<uint32_t>(items.size())};
    for (const auto& [hash, value] : items) {
      words_.push_back(hash);
      // The cast keeps the bit pattern, so a negative value survives: -1 is stored as 0xFFFFFFFF.
      words_.push_back(static_cast<uint32_t>(value));
    }
    // The length includes the terminating zero and is rounded up to whole words. "Billboard" takes
    // 10 bytes and so 3 words, with the last two bytes left at zero by the resize;
    // "BillboardShadow" takes 16 bytes and fills 4 words exactly.
    const size_t length = std::strlen(name) + 1;
    const size_t start = words_.size();
    words_.resize(start + (length + 3) / 4, 0);
    std::memcpy(&words_[start], name, length);
  }
  // The reference points into words_, so it is valid only while this record lives. A temporary
  // record passed straight into a call lasts until the end of that full expression, which is
  // enough for the lookups and counts below.
  const S_ACCESSORY_RECORD& Get() const {
    return *reinterpret_cast<const S_ACCESSORY_RECORD*>(words_.data());
  }

 private:
  std::vector<uint32_t> words_;
};

// Gives each test a camera, a light set and an object transform. A test places the object, makes a
// shader, commits it inside a pass and then reads what the accessory wrote from the shader's own
// block. Tests release the shaders they make.
class BillboardTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // Looking along -x at the origin from (10, 0, 0): the camera-facing frame's Z is +x.
    camera_.Setup({10, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
    lights_.camera = &camera_;
    manager_->SetLightSet(&lights_);
    Place(1.0f, Vector4{0, 0, 0, 0});
  }
  // The light set is detached while lights_ and camera_ still exist, since both are members of
  // this fixture and the manager was given their address.
  void TearDown() override {
    manager_->SetLightSet(nullptr);
    ShaderTest::TearDown();
  }
  // The object's local-to-world rows: a uniform scale at a position.
  void Place(float scale, const Vector4& at) {
    // The translation sits in the fourth component of each row: scale 2 at (5, 1, -3) gives (2, 0,
    // 0, 5), (0, 2, 0, 1) and (0, 0, 2, -3). The w of `at` is not used.
    const Vector4 rows[3] = {{scale, 0, 0, at.x}, {0, scale, 0, at.y}, {0, 0, scale, at.z}};
    manager_->Builtin(BuiltinBlock::Transforms)->SetVectorArray(transform_slot::mL2W, 0, 3, rows);
  }
  CShader* MakeBillboard(const BillboardLibraryOptions& options) {
    return Make<CStandardShader>(fixtures::BillboardShaderLibrary(options));
  }
  // Null means either that no accessory has this name or that it has another class; the cast does
  // not tell the two apart.
  static CBillboardAccessory* AccessoryOf(CShader& shader, const char* name = "Billboard") {
    return dynamic_cast<CBillboardAccessory*>(shader.FindAccessory(name));
  }
  // Reads one row of an array slot. Missing array data yields NaN, which fails every EXPECT_NEAR,
  // so an unwritten matrix cannot pass as zeros. The shader must have an own block, which type 9
  // does not.
  static Vector4 Row(const CShader& shader, uint32_t slot, uint32_t row) {
    const auto* rows =
        static_cast<const Vector4*>(shader.GetOwnBlock()->Slot(slot).value.array.data);
    return rows ? rows[row] : Vector4{NAN, NAN, NAN, NAN};
  }
  // For slots that hold a single vector: the floats lie in the slot itself, while Row follows the
  // slot's array pointer.
  static Vector4 Value(const CShader& shader, uint32_t slot) {
    const float* f = shader.GetOwnBlock()->Slot(slot).value.f;
    return Vector4{f[0], f[1], f[2], f[3]};
  }
  // The accessory's values are written by CommitChanges between BeginPass and EndPass, and stay
  // readable in the block afterwards. A failed ASSERT here leaves only this helper; the calling
  // test runs on.
  static void Commit(CShader& shader) {
    ASSERT_TRUE(shader.Begin());
    ASSERT_TRUE(shader.BeginPass(0));
    shader.CommitChanges();
    shader.EndPass();
  }

  // The creators of this test, found before any the process registered.
  CBillboardAccessoryCreator billboard_;
  CBillboardShadowAccessoryCreator shadow_;
  CCamera camera_;
  S_SCENE_LIGHT_SET lights_;
};

// Each count is a base for the type plus an extra for the switch. The base is 3 for types 0, 2 and
// 8, none for type 9 and 2 for the rest; switch 1 adds one and switch 4 adds two. Type 2 with
// switch 4 thus needs 3 + 2 = 5.
TEST_F(BillboardTest, ParameterCountsByTypeAndSwitch) {
  const CBillboardAccessoryCreator& creator = billboard_;
  // Columns: no "Switch", Switch 0, Switch 1, Switch 4. Types 3 to 9 read no switch, but
  // the count reserves it all the same (type 3 with switch 4 reserves two it never reads).
  const uint32_t expected[kBillboardTypeCount][4] = {
      {3, 3, 4, 5}, {2, 2, 3, 4}, {3, 3, 4, 5}, {2, 2, 3, 4}, {2, 2, 3, 4},
      {2, 2, 3, 4}, {2, 2, 3, 4}, {2, 2, 3, 4}, {3, 3, 4, 5}, {0, 0, 1, 2}};
  const std::optional<int32_t> switches[4] = {std::nullopt, 0, 1, 4};
  for (int32_t type = 0; type < kBillboardTypeCount; ++type) {
    for (int s = 0; s < 4; ++s) {
      const BillboardRecord record("Billboard", type, switches[s]);
      EXPECT_EQ(creator.GetParamCount(record.Get()), expected[type][s]) << type << "," << s;
    }
  }
  // Without "Type" the count is 0, even though the switch 1 given here would add a parameter to
  // any valid type.
  EXPECT_EQ(creator.GetParamCount(BillboardRecord("Billboard", std::nullopt, 1).Get()), 0u);
}

TEST_F(BillboardTest, AReservedSwitchOfAShadowTypeIsNeverRead) {
  CShader* shader = MakeBillboard(BillboardOptions(3, 4));
  ASSERT_NE(shader, nullptr);
  CBillboardAccessory* accessory = AccessoryOf(*shader);
  ASSERT_NE(accessory, nullptr);
  // Type 3 with switch 4 counts 2 + 2 parameters, yet the accessory reports switch 0 and the block
  // holds only the two matrices.
  EXPECT_EQ(accessory->GetSwitch(), 0);
  // Two matrices only: no "BbDir", no "BbStep".
  EXPECT_EQ(shader->GetOwnBlock()->SlotCount(), 2u);
  int32_t index = 0;
  EXPECT_EQ(shader->FindParamOwner("BbDir", &index), nullptr);
  shader->Release();
}

TEST_F(BillboardTest, RecordsThatCannotBeReadFailTheShader) {
  // Types 10 and -1 lie just outside the valid range 0 to 9. The last two cases show when "S3D" is
  // required: with a "Switch" entry, or for a shadow type such as 4 even without one.
  const struct {
    const char* name;
    BillboardLibraryOptions options;
  } cases[] = {
      {"no type", BillboardOptions(std::nullopt)},
      {"type 10", BillboardOptions(10)},
      {"type -1", BillboardOptions(-1)},
      {"switch without S3D", BillboardOptions(1, 1, std::nullopt)},
      {"shadow type without S3D", BillboardOptions(4, std::nullopt, std::nullopt)},
  };
  // The baseline is taken before the first shader is made, so each refused library is compared
  // with the same count and a leak in one case also shows in those after it.
  const int before = heap_.GetAllocatedBlockCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeBillboard(c.options), nullptr);
    // The library and everything built went back to the heap.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), before);
  }
  // Type 1 without "Switch" is made without reading "S3D".
  CShader* plain = MakeBillboard(BillboardOptions(1, std::nullopt, std::nullopt));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(AccessoryOf(*plain)->IsStereo());
  plain->Release();
}

TEST_F(BillboardTest, ABillboardCommitWritesTheCylinderFrame) {
  // Scale 2 at (5, 1, -3), the camera along -x: X = (0, 0, -1), Y = (0, 1, 0), Z = (1, 0, 0),
  // each column times 2.
  Place(2.0f, Vector4{5, 1, -3, 0});
  CShader* shader = MakeBillboard(BillboardOptions(1));
  ASSERT_NE(shader, nullptr);
  Commit(*shader);
  // Row r holds axis r times the scale, so row 0 is X = (0, 0, -1) times 2. The fourth column is
  // zero: the object's position (5, 1, -3) does not enter the frame.
  const float expected[3][4] = {{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}};
  for (uint32_t r = 0; r < 3; ++r) {
    const Vector4 row = Row(*shader, 0, r);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR((&row.x)[c], expected[r][c], 1e-5f) << r << "," << c;
  }
  // "mBbL2P" is that frame through the camera's view-projection.
  Matrix44 frame{};
  gfx9::D3DXMatrixIdentity(&frame);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) frame.m[r][c] = expected[r][c];
  // The product is built from the expected numbers and not from slot 0, so an error in the first
  // matrix cannot hide one in the second.
  const Matrix44 product = MatrixProduct(frame, camera_.viewProjectionMatrix);
  for (uint32_t r = 0; r < 3; ++r) {
    const Vector4 row = Row(*shader, 1, r);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR((&row.x)[c], product.m[r][c], 1e-5f);
  }
  shader->Release();
}

// The input pair is turned to (p, q) and stored as (p, -p, q, 0). Switches 1, 2 and 3 turn by 90,
// 135 and 157.5 degrees: (1, 0) becomes (0, 1) under switch 1, stored as (0, -0, 1, 0). For type 2
// the same quarter turn takes (0, 1) to (-1, 0), stored as (-1, 1, 0, 0).
TEST_F(BillboardTest, TheDirectionTurnsByTheSwitch) {
  // The billboard's input is (Z.x, Z.z) = (1, 0); the eye-oriented one's is (0, 1).
  const struct {
    int32_t type;
    int32_t switchValue;
    std::optional<float> step;  // the w of "BbStep"
    Vector4 expected;
  } cases[] = {
      {1, 1, std::nullopt, {0, -0.0f, 1, 0}},
      {1, 2, std::nullopt, {-0.70710677f, 0.70710677f, 0.70710677f, 0}},
      {1, 3, std::nullopt, {-0.9238795f, 0.9238795f, 0.38268343f, 0}},
      {1, 4, std::nullopt, {1, -1, 0, 0}},  // "BbStep" at its initial 3: no turn
      {1, 4, 2.0f, {0, -0.0f, 1, 0}},
      {1, 4, 4.0f, {-0.70710677f, 0.70710677f, 0.70710677f, 0}},
      {1, 7, std::nullopt, {0, -0.0f, 0, 0}},  // no such turn: the preset (0, 0)
      {2, 1, std::nullopt, {-1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << "/" << c.switchValue);
    CShader* shader =
        MakeBillboard(BillboardOptions(c.type, c.switchValue, 0, {"BbPos", "BbDir", "BbStep"}));
    ASSERT_NE(shader, nullptr);
    int32_t dir = -1;
    ASSERT_NE(shader->FindParamOwner("BbDir", &dir), nullptr);
    if (c.step) {
      const Vector4 step{3, 3, 3, *c.step};
      // "BbStep" is in the slot after "BbDir", the order in which the options list them. It must
      // be set before the commit, which reads it to choose the turn.
      shader->GetOwnBlock()->SetVector(static_cast<uint32_t>(dir) + 1, step);
    }
    Commit(*shader);
    const Vector4 v = Value(*shader, static_cast<uint32_t>(dir));
    EXPECT_NEAR(v.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-6f);
    // EXPECT_NEAR takes 0 and -0 as equal, so the sign bits are checked apart: y is the negated x,
    // and a positive zero in x must give a negative zero in y.
    if (c.expected.x == 0.0f) {
      EXPECT_FALSE(std::signbit(v.x));
      EXPECT_TRUE(std::signbit(v.y));
    }
    shader->Release();
  }
}

TEST_F(BillboardTest, ThePositionAndViewSetsWriteTheirVectors) {
  Place(2.0f, Vector4{5, 1, -3, 0});
  // The eye-oriented billboard: the eye, the unit up axis and the axis scales.
  CShader* eyeOriented =
      MakeBillboard(BillboardOptions(2, std::nullopt, 0, {"BbPos", "BbAxisY", "BbL2WScl"}));
  ASSERT_NE(eyeOriented, nullptr);
  Commit(*eyeOriented);
  int32_t first = -1;
  ASSERT_NE(eyeOriented->FindParamOwner("BbPos", &first), nullptr);
  // The three vectors occupy consecutive slots in the order they were listed, so one lookup serves
  // them all.
  const auto slot = static_cast<uint32_t>(first);
  const Vector4 position = Value(*eyeOriented, slot);
  const Vector4 axis = Value(*eyeOriented, slot + 1);
  const Vector4 scale = Value(*eyeOriented, slot + 2);
  // This is the camera's eye (10, 0, 0) and not the object's position (5, 1, -3). The axis below
  // has length 1 although the object is scaled by 2; the scale is handed over separately.
  EXPECT_EQ(position.x, 10.0f);
  EXPECT_EQ(position.y, 0.0f);
  EXPECT_EQ(axis.y, 1.0f);
  EXPECT_EQ(scale.x, 2.0f);
  EXPECT_EQ(scale.z, 2.0f);
  eyeOriented->Release();
  // The sprite: the projection's diagonal times the axis scales, and its P(3,4).
  CShader* sprite = MakeBillboard(BillboardOptions(0, std::nullopt, 0, {"BbScl"}));
  ASSERT_NE(sprite, nullptr);
  Commit(*sprite);
  ASSERT_NE(sprite->FindParamOwner("BbScl", &first), nullptr);
  const Vector4 bbScale = Value(*sprite, static_cast<uint32_t>(first));
  const Matrix44& p = camera_.projectionMatrix;
  EXPECT_FLOAT_EQ(bbScale.x, 2.0f * p.m[0][0]);
  EXPECT_FLOAT_EQ(bbScale.y, 2.0f * p.m[1][1]);
  EXPECT_FLOAT_EQ(bbScale.z, 2.0f * p.m[2][2]);
  // The w is the projection entry alone; unlike x, y and z it is not multiplied by the object's
  // scale 2.
  EXPECT_FLOAT_EQ(bbScale.w, p.m[2][3]);
  sprite->Release();
}

TEST_F(BillboardTest, TypeNineTakesNoParameterAndLeavesTheRotation) {
  CShader* shader = MakeBillboard(BillboardOptions(9));
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(AccessoryOf(*shader), nullptr);
  // With no parameters and no "Switch" there is nothing to store, so the shader has no own block
  // at all. The commit must still go through, and the block helpers must not be called on this
  // shader.
  EXPECT_EQ(shader->GetOwnBlock(), nullptr);
  Commit(*shader);
  shader->Release();
}

TEST_F(BillboardTest, ABillboardShadowRecordOfTypeOneFacesTheCamera) {
  CShader* shader = MakeBillboard(BillboardOptions(1, std::nullopt, 0, {}, "BillboardShadow"));
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(dynamic_cast<CBillboardAccessoryImplement*>(shader->FindAccessory("BillboardShadow")),
            nullptr);
  Commit(*shader);
  const Vector4 z = Row(*shader, 0, 2);
  EXPECT_NEAR(z.x, 1.0f, 1e-6f);
  EXPECT_NEAR(z.z, 0.0f, 1e-6f);
  shader->Release();
}

TEST_F(BillboardTest, ShadowBillboardsFaceTheProjection) {
  // An orthographic projection looking down -y: the shadow frame's Z points up toward the
  // source, and the up axis (0, 1, 0) leaves X undefined, so the object's Y is tilted.
  CCamera light;
  light.SetOrthographic(true);
  light.Setup({0, 10, 0, 1}, {0, 0, 0, 1}, {0, 0, -1, 0}, 0.0f, 1.0f, 1.0f, 20.0f, 1.0f, 0.0f);
  // The light's matrix is written straight into the transform block, while the light set still
  // names camera_. The shadow frame has to come from this projection: facing camera_ would put Z
  // along x.
  manager_->Builtin(BuiltinBlock::Transforms)
      ->SetMatrix(transform_slot::mW2P, light.viewProjectionMatrix);
  // The object's Y is the second column, (0, 0.6, 0.8), still of unit length. Crossed with a frame
  // Z along y it gives a vector of length 0.8 along x, so X is defined; an untilted Y would give
  // zero.
  const Vector4 rows[3] = {{1, 0, 0, 0}, {0, 0.6f, -0.8f, 0}, {0, 0.8f, 0.6f, 0}};
  manager_->Builtin(BuiltinBlock::Transforms)->SetVectorArray(transform_slot::mL2W, 0, 3, rows);
  CShader* shader = MakeBillboard(BillboardOptions(4));
  ASSERT_NE(shader, nullptr);
  Commit(*shader);
  const Vector4 z = Row(*shader, 0, 2);
  // fabs accepts either direction along y, so this checks the axis and not its sign.
  EXPECT_NEAR(std::fabs(z.y), 1.0f, 1e-5f);
  EXPECT_NEAR(z.x, 0.0f, 1e-5f);
  shader->Release();
}

TEST_F(BillboardTest, ShadowAndTypeCFormsProjectTheirFrameThroughTheShadowProjection) {
  // During a shadow pass "mW2P" is the shadow map's projection: each form's second matrix is
  // its first through it.
  CCamera light;
  light.Setup({4, 12, 3, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.9f, 1.0f, 40.0f, 1.0f, 0.0f);
  manager_->Builtin(BuiltinBlock::Transforms)
      ->SetMatrix(transform_slot::mW2P, light.viewProjectionMatrix);
  Place(1.5f, Vector4{2, 0, 1, 0});
  for (const int32_t type : {3, 4, 5, 7}) {
    SCOPED_TRACE(type);
    CShader* shader = MakeBillboard(BillboardOptions(type));
    ASSERT_NE(shader, nullptr);
    Commit(*shader);
    Matrix44 frame{};
    gfx9::D3DXMatrixIdentity(&frame);
    for (uint32_t r = 0; r < 3; ++r) {
      const Vector4 row = Row(*shader, 0, r);
      // Here the frame is read back from the shader, so the product below checks that the two
      // matrices agree, not which way the frame faces.
      for (int c = 0; c < 4; ++c) frame.m[r][c] = (&row.x)[c];
    }
    // Unit axes times the object's scale 1.5.
    for (uint32_t r = 0; r < 3; ++r) {
      const Vector4 row = Row(*shader, 0, r);
      EXPECT_NEAR(std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z), 1.5f, 1e-5f) << r;
    }
    const Matrix44 product = MatrixProduct(frame, light.viewProjectionMatrix);
    for (uint32_t r = 0; r < 3; ++r) {
      const Vector4 row = Row(*shader, 1, r);
      for (int c = 0; c < 4; ++c) EXPECT_NEAR((&row.x)[c], product.m[r][c], 1e-4f) << r;
    }
    shader->Release();
  }
}

TEST_F(BillboardTest, AStereoAccessoryFollowsACopyOfTheCentreCamera) {
  CShader* shader = MakeBillboard(BillboardOptions(1, 0, 1));  // "S3D" is read after a "Switch"
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(AccessoryOf(*shader)->IsStereo());
  {
    // The caller's description goes away; the accessory keeps facing along +z.
    CCamera centre;
    centre.Setup({0, 0, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
    SetStereoCenterCamera(&centre);
    // Moving the camera after it was set, and then letting it go out of scope, shows that a copy
    // is in use. A kept pointer, or the state camera at (10, 0, 0), would make Z point along +x
    // instead of +z.
    centre.Setup({10, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
  }
  Commit(*shader);
  EXPECT_NEAR(Row(*shader, 0, 2).z, 1.0f, 1e-6f);
  // Off again: the state camera's direction, +x.
  SetStereoCenterCamera(nullptr);
  EXPECT_EQ(GetStereoCenterCamera(), nullptr);
  Commit(*shader);
  EXPECT_NEAR(Row(*shader, 0, 2).x, 1.0f, 1e-6f);
  shader->Release();
}

TEST(BillboardCreators, RegisterOnceUnderTheirNames) {
  // This test does not use the fixture, whose own creators would be found first; the lookups below
  // therefore reach the registered instances. Registering again must return the same object.
  CBillboardAccessoryCreator& billboard = CBillboardAccessoryCreator::RegisterInstance();
  CBillboardShadowAccessoryCreator& shadow = CBillboardShadowAccessoryCreator::RegisterInstance();
  EXPECT_EQ(&CBillboardAccessoryCreator::RegisterInstance(), &billboard);
  EXPECT_EQ(CShaderAccessoryCreator::Find(BillboardRecord("Billboard", 1, std::nullopt).Get()),
            &billboard);
  EXPECT_EQ(
      CShaderAccessoryCreator::Find(BillboardRecord("BillboardShadow", 1, std::nullopt).Get()),
      &shadow);
}

TEST(BillboardFrames, RotateAndAxisScales) {
  float p = 0, q = 0;
  // With these inputs p = 1 * 4 + 2 * 3 = 10 and q = 2 * 4 - 1 * 3 = 5. Four different inputs make
  // a swapped argument or sign change the result.
  Rotate2D(p, q, 1, 2, 3, 4);
  EXPECT_FLOAT_EQ(p, 1 * 4 + 2 * 3);
  EXPECT_FLOAT_EQ(q, 2 * 4 - 1 * 3);
  // Scales are the lengths of the columns: (3, 4, 0) gives 5, (0, 2, 0) gives 2 and (0, 0, -5)
  // gives 5, so a mirrored axis still has a positive scale. Taking rows instead would give 3 for
  // the first.
  Matrix44 m{};
  m.m[0][0] = 3;
  m.m[1][0] = 4;
  m.m[1][1] = 2;
  m.m[2][2] = -5;
  float scales[3];
  GetAxisScales(scales, m);
  EXPECT_FLOAT_EQ(scales[0], 5);
  EXPECT_FLOAT_EQ(scales[1], 2);
  EXPECT_FLOAT_EQ(scales[2], 5);
}

}  // namespace
}  // namespace obgl
