// The helpers every renderer part calls on shaders and their parameter blocks: the setters'
// change words, array ranges and world matrices, the checked selections, the active-shader
// switch, and the creators' accessory rules with the decorator's refusal of Begin.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/shaders/shader_create.h"
#include "engine/shaders/standard_shaders.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::ShaderLibraryContent;
using testing::MovLibrary;

// ---- Parameter blocks --------------------------------------------------------------------

// A block of 64 four-float registers; register 5 and 6 hold bound arrays.
const S_SHADER_PARAM_DESC& WideDescription() {
  // Both objects are static because the description holds a pointer to the entries, and blocks
  // made from it keep using them after this function returns.
  static const std::array<S_SHADER_PARAM_ENTRY, kMaxParamSlots> entries = [] {
    std::array<S_SHADER_PARAM_ENTRY, kMaxParamSlots> e{};
    for (auto& entry : e) entry = {"v", kParamVertex, ShaderParamType::Vector, 0};
    // The array sizes match rows_ and world_ in the fixture below: 16 rows, and 12 rows for four
    // matrices of three rows each.
    e[5] = {"aRows", kParamVertex, ShaderParamType::Vector, 16};
    e[6] = {"aWorld", kParamVertex, ShaderParamType::Vector, 12};
    e[7] = {"fValue", kParamVertex, ShaderParamType::Float, 0};
    e[8] = {"nValue", kParamVertex, ShaderParamType::Int, 0};
    return e;
  }();
  static const S_SHADER_PARAM_DESC description{nullptr, 0, kMaxParamSlots, entries.data()};
  return description;
}

// Gives each test a block with registers 5 and 6 bound to the fixture's own arrays. The block
// writes through to those arrays instead of copying them, so the tests can read results in rows_
// and world_, and the arrays must outlive the block.
class ShaderHelpersBlockTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    block_ = CShaderParamBlock::Create(&heap_, &WideDescription(), 0);
    ASSERT_NE(block_, nullptr);
    ASSERT_TRUE(block_->SetArray(5, rows_.data(), sizeof(rows_)));
    ASSERT_TRUE(block_->SetArray(6, world_.data(), sizeof(world_)));
    // Drops whatever the two bindings marked, so the tests see only the changes they make
    // themselves.
    block_->ClearChanges();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so the block may still be
    // null.
    if (block_) block_->Release();
    DeviceTest::TearDown();
  }
  CShaderParamBlock* block_ = nullptr;
  std::array<Vector4, 16> rows_{};
  std::array<Vector4, 12> world_{};
};

TEST_F(ShaderHelpersBlockTest, SetVectorMarksOneBitOfItsWordAndNothingForAnEqualValue) {
  const Vector4 v{1.0f, 2.0f, 3.0f, 4.0f};
  // Register 40 is in word 40 / 32 = 1, at bit 40 - 32 = 8. Word 0 must stay clear, which shows
  // that the two words do not mix.
  block_->SetVector(40, v);
  EXPECT_EQ(block_->ChangeWord(0), 0u);
  EXPECT_EQ(block_->ChangeWord(1), 1u << 8);
  block_->SetVector(3, v);
  EXPECT_EQ(block_->ChangeWord(0), 1u << 3);
  block_->ClearChanges();
  // The setters return whether the value changed. Setting an equal value returns false and leaves
  // the change words alone, which spares the register another upload.
  EXPECT_FALSE(block_->SetVector(40, v));
  EXPECT_FALSE(block_->SetVector(3, v));
  EXPECT_EQ(block_->ChangeWord(0), 0u);
  EXPECT_EQ(block_->ChangeWord(1), 0u);
  // Only the last component differs, so the comparison has to cover all four floats.
  EXPECT_TRUE(block_->SetVector(40, Vector4{1.0f, 2.0f, 3.0f, 5.0f}));
  EXPECT_EQ(block_->ChangeWord(1), 1u << 8);
  EXPECT_EQ(block_->Slot(40).value.f[3], 5.0f);
}

TEST_F(ShaderHelpersBlockTest, FloatAndIntCompareBeforeTheyMark) {
  EXPECT_TRUE(block_->SetFloat(7, 0.5f));
  EXPECT_TRUE(block_->SetInt(8, 12));
  EXPECT_EQ(block_->ChangeWord(0), (1u << 7) | (1u << 8));
  block_->ClearChanges();
  EXPECT_FALSE(block_->SetFloat(7, 0.5f));
  EXPECT_FALSE(block_->SetInt(8, 12));
  // ChangeMask joins both change words into one 64-bit value, with register n at bit n.
  EXPECT_EQ(block_->ChangeMask(), 0u);
  EXPECT_TRUE(block_->SetInt(8, 13));
  EXPECT_EQ(block_->ChangeMask(), uint64_t{1} << 8);
}

// Death tests run first, before any other suite of the process has made threads or a GL
// context.
using ShaderHelpersBlockDeathTest = ShaderHelpersBlockTest;

TEST_F(ShaderHelpersBlockDeathTest, ARegisterPastSixtyThreeIsRefused) {
  // The threadsafe style runs the test program again for each death check instead of only forking,
  // so threads already started in this process do no harm.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The index check asserts in some builds and quietly refuses in others. The first kind must die
  // on a bad register and the second must return without effect, so the two need separate
  // expectations.
  if (DeviceIndexChecksAssert()) {
    EXPECT_DEATH(block_->SetVector(70, Vector4{1, 1, 1, 1}), "");
    EXPECT_DEATH(block_->MarkRangeDirty(64, 0, 1), "");
    return;
  }
  EXPECT_FALSE(block_->SetVector(70, Vector4{1, 1, 1, 1}));
  EXPECT_FALSE(block_->SetFloat(64, 1.0f));
  block_->MarkRangeDirty(64, 0, 1);
  // An unchecked shift could wrap, turning register 70 into bit 6 and register 64 into bit 0. A
  // mask of zero shows that neither happened.
  EXPECT_EQ(block_->ChangeMask(), 0u);
}

TEST_F(ShaderHelpersBlockTest, MarkRangeDirtyOnlyTouchesRegistersWithABoundArray) {
  block_->MarkRangeDirty(9, 0, 4);  // an inline register
  EXPECT_EQ(block_->ChangeMask(), 0u);
  EXPECT_EQ(block_->Slot(9).changedCount, 0u);
  block_->MarkRangeDirty(5, 4, 2);
  // The first call covers rows 4 to 5 and this one rows 9 to 11. A register keeps a single range,
  // so the two merge into rows 4 to 11, and rows 6 to 8 are included although nobody marked them.
  block_->MarkRangeDirty(5, 9, 3);
  EXPECT_EQ(block_->ChangeMask(), uint64_t{1} << 5);
  EXPECT_EQ(block_->Slot(5).firstChanged, 4u);
  EXPECT_EQ(block_->Slot(5).changedCount, 8u);  // 4 .. 12
}

TEST_F(ShaderHelpersBlockTest, ArrayValuesBelowTheRangeExtendItDownwards) {
  const Vector4 a[4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}};
  block_->SetArrayValues(5, 8, 4, a);
  EXPECT_EQ(block_->Slot(5).firstChanged, 8u);
  EXPECT_EQ(block_->Slot(5).changedCount, 4u);
  // Rows 2 to 4 lie below the existing range of 8 to 11. The start moves down to 2 and the end
  // stays at 12, so the count becomes 12 - 2 = 10. Setting the count to the 3 rows just written
  // would lose the earlier change.
  block_->SetArrayValues(5, 2, 3, a);
  EXPECT_EQ(block_->Slot(5).firstChanged, 2u);
  EXPECT_EQ(block_->Slot(5).changedCount, 10u);  // 2 .. 12: the end is kept
  EXPECT_EQ(block_->ChangeMask(), uint64_t{1} << 5);
  // The values are in the fixture's own array: row 2 has the first source vector and row 4 the
  // third, while row 11 still holds the last vector of the first call.
  EXPECT_EQ(rows_[2].x, 1.0f);
  EXPECT_EQ(rows_[4].x, 3.0f);
  EXPECT_EQ(rows_[11].x, 4.0f);
}

TEST_F(ShaderHelpersBlockTest, WorldMatricesAreStoredAsTheirFirstThreeColumns) {
  Matrix44 m{};
  // Every element gets a different value, so a swap of rows and columns cannot go unnoticed:
  // m[1][2] is 12 and m[2][1] is 21.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = float(10 * r + c);
  // Each matrix takes three rows, so matrix 2 starts at row 2 * 3 = 6 and marks rows 6 to 8. Row 6
  // receives the first column, which is 0, 10, 20, 30. The fourth column is not stored.
  block_->SetWorldMatrix(6, 2, m);
  EXPECT_EQ(block_->ChangeMask(), uint64_t{1} << 6);
  EXPECT_EQ(block_->Slot(6).firstChanged, 6u);
  EXPECT_EQ(block_->Slot(6).changedCount, 3u);
  for (int row = 0; row < 3; ++row) {
    const Vector4& v = world_[size_t(6 + row)];
    EXPECT_EQ(v.x, m.m[0][row]) << row;
    EXPECT_EQ(v.y, m.m[1][row]) << row;
    EXPECT_EQ(v.z, m.m[2][row]) << row;
    EXPECT_EQ(v.w, m.m[3][row]) << row;
  }
  // The rows just before and just after the matrix keep their initial zero, so nothing was written
  // outside its three rows.
  EXPECT_EQ(world_[5].x, 0.0f);
  EXPECT_EQ(world_[9].x, 0.0f);
}

// ---- Shaders -----------------------------------------------------------------------------

// A standard shader that counts its Begin and End and may refuse to begin.
class CountingShader : public CStandardShader {
 public:
  using CStandardShader::CStandardShader;
  // The call is counted even when it is refused. A refusal skips the base class, so none of its
  // Begin work is done.
  bool Begin() override {
    ++begins;
    return refuse ? false : CStandardShader::Begin();
  }
  // This is the call that ends a shader's use, which is why it is counted as an end.
  void ReleaseTextureArray() override {
    ++ends;
    CStandardShader::ReleaseTextureArray();
  }
  int begins = 0;
  int ends = 0;
  bool refuse = false;
};

// One log shared by all accessories of the process. It outlives each test, so the fixture clears
// it in SetUp.
std::string& HelperLog() {
  static std::string log;
  return log;
}

// An accessory that notes its calls under its record's name and refuses Begin when its
// name says so.
class NotingAccessory final : public CShaderAccessory {
 public:
  bool OnBegin(CShader&) override {
    const std::string name = GetRecord()->Name();
    // Logged before the answer, so an accessory that refuses still shows that it was asked.
    HelperLog() += name + " ";
    return name != "HelperRefuse";
  }
  void OnReleaseTextures(CShader&) override {
    HelperLog() += std::string("end ") + GetRecord()->Name() + " ";
  }
};

// GetObjectSize and Construct belong together: the accessory is built in place in memory supplied
// by the caller, so the size must be that of the very type constructed there.
class NotingCreator final : public CShaderAccessoryCreator {
 public:
  explicit NotingCreator(const char* name) : CShaderAccessoryCreator(name) {}
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(NotingAccessory);
  }
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD&) override {
    return new (memory) NotingAccessory;
  }
};

// An accessory record built by the caller: hash, flags, no items, the name.
std::vector<uint32_t> ExtraRecord(const char* name) {
  // The length includes the terminating zero, and the name is rounded up to whole words.
  // "HelperExtra" needs 12 bytes, so 3 words, and with the 3 words before it the record has 6. The
  // flags and the item count stay zero, which puts the name directly at word 3.
  const size_t length = std::strlen(name) + 1;
  std::vector<uint32_t> words(3 + (length + 3) / 4, 0);
  words[0] = AccessoryNameHash(name);
  std::memcpy(words.data() + 3, name, length);
  return words;
}

// Adds accessory creators and caller-owned records to the shared shader fixture. Its teardown
// compares heap blocks, so a creation that is refused must free everything it made.
class ShaderHelpersTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    HelperLog().clear();
  }
  ShaderLibraryContent WithAccessories(std::initializer_list<const char*> names) {
    ShaderLibraryContent content = MovLibrary();
    for (const char* name : names) content.accessories.push_back({name, 0, {}});
    return content;
  }
  // A shader with `declared` library accessories and `extra` caller's ones.
  CShader* Build(uint32_t declared, uint32_t extra) {
    ShaderLibraryContent content = MovLibrary();
    for (uint32_t i = 0; i < declared; ++i) content.accessories.push_back({"HelperNote", 0, {}});
    // Accessories keep pointing at the caller's records, so the storage lives in the fixture and
    // not in this function. A shader from an earlier call must be released before these are
    // cleared.
    extras_.clear();
    for (uint32_t i = 0; i < extra; ++i) extras_.push_back(ExtraRecord("HelperExtra"));
    records_.clear();
    for (const auto& words : extras_)
      records_.push_back(reinterpret_cast<const S_ACCESSORY_RECORD*>(words.data()));
    CShaderFile* library = Library(content);
    EXPECT_NE(library, nullptr);
    S_SHADER_CREATE_ARGS args = Args();
    args.extraAccessoryCount = extra;
    args.extraAccessories = records_.data();
    // Create consumes the library reference whether or not it succeeds, so there is nothing to
    // release here on either path.
    return CShaderDecorator<CStandardShader>::Create(library, args);
  }
  // A null shader or one that is not a decorator gives 0, which also covers a library without
  // accessories.
  static uint32_t ChainLength(CShader* shader) {
    auto* decorated = dynamic_cast<CShaderDecorator<CStandardShader>*>(shader);
    return decorated ? CountChainAccessories(decorated->GetFirstAccessory()) : 0;
  }

  // The creators are not passed to any create call. Their names are resolved while these members
  // exist, so a record is matched to its creator by name alone.
  NotingCreator note_{"HelperNote"};
  NotingCreator refuse_{"HelperRefuse"};
  NotingCreator extra_{"HelperExtra"};
  std::vector<std::vector<uint32_t>> extras_;
  std::vector<const S_ACCESSORY_RECORD*> records_;
};

TEST_F(ShaderHelpersTest, DeclaredAndExtraAccessoriesTogetherAreAtMostFour) {
  struct Case {
    uint32_t declared, extra;
    bool built;
  };
  // The limit applies to the sum: 3 + 2 is refused although neither part exceeds four, and 4 + 0,
  // 0 + 4, 3 + 1 and 2 + 2 are all accepted.
  constexpr Case kCases[] = {{3, 2, false}, {3, 1, true},  {4, 0, true}, {5, 0, false},
                             {0, 4, true},  {0, 5, false}, {0, 0, true}, {2, 2, true}};
  for (const Case& c : kCases) {
    CShader* shader = Build(c.declared, c.extra);
    EXPECT_EQ(shader != nullptr, c.built) << c.declared << " + " << c.extra;
    if (!shader) continue;
    EXPECT_EQ(ChainLength(shader), c.declared + c.extra) << c.declared << " + " << c.extra;
    EXPECT_EQ(shader->GetRefCount(), 1);
    // The commit flag must not be left set by creation.
    EXPECT_EQ(shader->GetFlags() & shader_flag::kInDecoratorCommit, 0u);
    shader->Release();
  }
}

TEST_F(ShaderHelpersTest, ExtraAccessoriesFollowTheLibrarysOwnInTheChain) {
  CShader* shader = Build(2, 1);
  ASSERT_NE(shader, nullptr);
  auto* decorated = dynamic_cast<CShaderDecorator<CStandardShader>*>(shader);
  ASSERT_NE(decorated, nullptr);
  std::string names;
  for (const CShaderAccessory* a = decorated->GetFirstAccessory(); a; a = a->GetNext())
    names += std::string(a->GetRecord()->Name()) + " ";
  EXPECT_EQ(names, "HelperNote HelperNote HelperExtra ");
  // The pointers are equal, so the accessory uses the caller's record itself and not a copy. The
  // caller has to keep it alive as long as the shader.
  EXPECT_EQ(decorated->GetFirstAccessory()->GetNext()->GetNext()->GetRecord(), records_[0]);
  EXPECT_EQ(shader->FindAccessory("HelperExtra"),
            decorated->GetFirstAccessory()->GetNext()->GetNext());
  shader->Release();
}

TEST_F(ShaderHelpersTest, AFailedCreationConsumesTheLibraryReference) {
  CShaderFile* library = Library(WithAccessories({"HelperNote", "HelperNote", "HelperNote"}));
  ASSERT_NE(library, nullptr);
  // Raises the count to 2, so the library survives the failed creation and can be inspected. Three
  // declared and two extra accessories are one too many; the refusal takes one reference, leaving
  // 1.
  library->AddRef();
  const std::vector<uint32_t> a = ExtraRecord("HelperExtra");
  const std::vector<uint32_t> b = ExtraRecord("HelperExtra");
  const S_ACCESSORY_RECORD* extra[] = {reinterpret_cast<const S_ACCESSORY_RECORD*>(a.data()),
                                       reinterpret_cast<const S_ACCESSORY_RECORD*>(b.data())};
  S_SHADER_CREATE_ARGS args = Args();
  args.extraAccessoryCount = 2;
  args.extraAccessories = extra;
  EXPECT_EQ(CShaderDecorator<CStandardShader>::Create(library, args), nullptr);
  EXPECT_EQ(library->GetRefCount(), 1);
  library->Release();
}

TEST_F(ShaderHelpersTest, ASecondAccessoryRefusingBeginFailsTheBeginAfterTheBaseBegan) {
  CShaderFile* library = Library(WithAccessories({"HelperNote", "HelperRefuse", "HelperNote"}));
  ASSERT_NE(library, nullptr);
  CShader* shader = CShaderDecorator<CStandardShader>::Create(library, Args());
  ASSERT_NE(shader, nullptr);
  // The base shader begins first, then the accessories in chain order until one refuses. A false
  // result therefore does not mean that nothing happened: the shader is current and still has to
  // be ended.
  EXPECT_FALSE(shader->Begin());
  EXPECT_EQ(HelperLog(), "HelperNote HelperRefuse ");  // the third is not asked
  EXPECT_EQ(manager_->CurrentShader(), shader);        // the base's Begin ran
  HelperLog().clear();
  shader->ReleaseTextureArray();  // End: every accessory, whatever Begin answered
  EXPECT_EQ(HelperLog(), "end HelperNote end HelperRefuse end HelperNote ");
  shader->Release();
}

TEST_F(ShaderHelpersTest, TheActiveShaderSwitchEndsThePreviousAndBeginsTheNext) {
  auto* a = static_cast<CountingShader*>(Make<CountingShader>(MovLibrary()));
  auto* b = static_cast<CountingShader*>(Make<CountingShader>(MovLibrary()));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  CShader* current = nullptr;
  EXPECT_TRUE(SetActiveShader(current, a));
  EXPECT_EQ(current, a);
  EXPECT_EQ(a->begins, 1);
  EXPECT_TRUE(SetActiveShader(current, a));  // already current: nothing
  EXPECT_EQ(a->begins, 1);
  EXPECT_EQ(a->ends, 0);
  b->refuse = true;
  // The previous shader is ended before the new one is asked, and the new one becomes current even
  // though it refuses. That is why the next switch ends it once, as b->ends shows.
  EXPECT_FALSE(SetActiveShader(current, b));  // Begin's answer
  EXPECT_EQ(a->ends, 1);
  EXPECT_EQ(b->begins, 1);
  EXPECT_EQ(current, b);
  EXPECT_TRUE(SetActiveShader(current, nullptr));
  EXPECT_EQ(b->ends, 1);
  EXPECT_EQ(current, nullptr);
  // Switching from no shader to no shader succeeds and ends nothing a second time.
  EXPECT_TRUE(SetActiveShader(current, nullptr));
  EXPECT_EQ(b->ends, 1);
  a->Release();
  b->Release();
}

TEST_F(ShaderHelpersTest, CheckedSelectionsRefuseIndicesPastTheLibrarysCounts) {
  ShaderLibraryContent content = MovLibrary();
  content.techniqueSize = 4;
  content.techniques = {{1, 0, 0, 0}, {2, 0, 0, 0}};
  content.output = {0x10, 0x20, 0x30};
  CShader* shader = Make<CStandardShader>(content);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetTechnique(), 0);
  EXPECT_TRUE(shader->SelectTechniqueChecked(0));
  EXPECT_TRUE(shader->SelectTechniqueChecked(1));
  EXPECT_EQ(shader->GetTechnique(), 1);
  // The key word comes from the first word of the selected technique, {2, 0, 0, 0}.
  EXPECT_EQ(shader->CurrentKeyWord(0), 2);
  EXPECT_FALSE(shader->SelectTechniqueChecked(2));
  EXPECT_FALSE(shader->SelectTechniqueChecked(-1));
  EXPECT_EQ(shader->GetTechnique(), 1);

  EXPECT_TRUE(shader->SelectRenderStateSetChecked(2));
  // The render state set is index 1 of the combination, the one that selects the output table, and
  // the output key becomes that entry's value, 0x30.
  EXPECT_EQ(shader->GetIndex(1), 2);
  EXPECT_EQ(shader->GetOutputKey(), 0x30u);
  // Cleared so that the next lines can show that selecting the same set again does not mark the
  // combination as changed.
  shader->ClearFlags(shader_flag::kCombinationChanged);
  EXPECT_TRUE(shader->SelectRenderStateSetChecked(2));  // already selected: no change
  EXPECT_EQ(shader->GetFlags() & shader_flag::kCombinationChanged, 0u);
  EXPECT_FALSE(shader->SelectRenderStateSetChecked(3));
  EXPECT_EQ(shader->GetIndex(1), 2);
  shader->Release();

  CShader* plain = Make<CStandardShader>(MovLibrary());
  ASSERT_NE(plain, nullptr);
  // The checked calls treat an empty table as having no entries, so even index 0 is refused,
  // whereas a pass lookup counts such a table as one.
  EXPECT_FALSE(plain->SelectTechniqueChecked(0));  // no techniques at all
  EXPECT_FALSE(plain->SelectRenderStateSetChecked(0));
  plain->Release();
}

TEST_F(ShaderHelpersTest, SelectingTheCurrentTechniqueOnlyDropsAPendingChoice) {
  ShaderLibraryContent content = MovLibrary();
  content.techniqueSize = 4;
  content.techniques = {{1, 0, 0, 0}, {2, 0, 0, 0}};
  CShader* shader = Make<CStandardShader>(content);
  ASSERT_NE(shader, nullptr);
  const auto choosing = [&] { return (shader->GetFlags() & shader_flag::kChooseTechnique) != 0; };
  // Key word 2 is the first word of technique 1. The request only sets a flag to choose later; the
  // current technique is still 0.
  ASSERT_TRUE(shader->RequestKeyWord(0, 2));  // asks for technique 1 at the next commit
  ASSERT_TRUE(choosing());
  shader->ClearFlags(shader_flag::kCombinationChanged);
  EXPECT_FALSE(shader->SelectTechnique(2));  // past the count: nothing changes
  EXPECT_TRUE(choosing());
  // Technique 0 is already current, so the call cancels the pending choice without marking the
  // combination as changed. The requested key word stays at 2, as checked below.
  EXPECT_TRUE(shader->SelectTechnique(0));
  EXPECT_FALSE(choosing());
  EXPECT_EQ(shader->GetTechnique(), 0);
  EXPECT_EQ(shader->GetFlags() & shader_flag::kCombinationChanged, 0u);
  EXPECT_EQ(shader->RequestedKeyWord(0), 2);
  // Selecting another technique does switch at once, and the current key word follows it to 2
  // without waiting for a commit.
  EXPECT_TRUE(shader->SelectTechnique(1));
  EXPECT_EQ(shader->GetTechnique(), 1);
  EXPECT_EQ(shader->CurrentKeyWord(0), 2);
  shader->Release();

  CShader* plain = Make<CStandardShader>(MovLibrary());
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->SelectTechnique(0));  // no technique table
  plain->Release();
}

TEST_F(ShaderHelpersTest, DirtyParamsAreRebuiltOnlyWhenMarked) {
  CShader* shader = Make<CStandardShader>(MovLibrary());
  ASSERT_NE(shader, nullptr);
  // Marks the combination by hand, so UpdateDirtyParams has work to do; it must clear the mark
  // when done, or the rebuild would repeat on each call.
  shader->SetFlags(shader_flag::kCombinationChanged);
  shader->UpdateDirtyParams();
  EXPECT_EQ(shader->GetFlags() & shader_flag::kCombinationChanged, 0u);
  // This flag serves as the probe: it is cleared here, and if either of the next two calls set up
  // the pass again it would come back.
  shader->ClearFlags(shader_flag::kRefreshSamplers);
  shader->UpdateDirtyParams();  // not marked: the pass state is left alone
  shader->SelectPassState(0);   // the same pass's resources: nothing changes
  EXPECT_EQ(shader->GetFlags() & shader_flag::kRefreshSamplers, 0u);
  shader->Release();
}

TEST_F(ShaderHelpersTest, TheShadersFogSwitchIsTheStateManagers) {
  CShader* shader = Make<CStandardShader>(MovLibrary());
  ASSERT_NE(shader, nullptr);
  // Off first and then on, so both directions are seen whatever the initial state was. The result
  // is read from the manager given in Args, since the shader only passes the switch on.
  shader->SetFogEnable(false);
  EXPECT_FALSE(manager_->FogSwitch());
  shader->SetFogEnable(true);
  EXPECT_TRUE(manager_->FogSwitch());
  shader->Release();
}

}  // namespace
}  // namespace obgl
