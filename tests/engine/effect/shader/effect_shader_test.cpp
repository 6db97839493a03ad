// The effect shaders' material side: the library version the effect shader accepts and the
// two stage creators.
#include "engine/effect/shader/effect_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using testing::MovLibrary;

// Takes exactly four characters, since the array type also counts the terminator, and leaves the
// terminator out of the copy. On a little-endian machine the first character lands in the lowest
// byte: "2300" becomes 0x30303332.
uint32_t EffectVersionWordOf(const char (&text)[5]) {
  uint32_t word = 0;
  std::memcpy(&word, text, 4);  // stored characters as a little-endian word
  return word;
}

TEST(EffectShaderVersion, LibrariesBelowTwoThreeHundredAreRefused) {
  struct Case {
    const char text[5];
    bool usable;
  };
  // The word compares the last stored character first.
  constexpr Case kCases[] = {{"2300", true},  {"7110", true},  {"2400", true},
                             {"1300", false}, {"4000", false}, {"9200", false}};
  // Because the last character weighs most, the order is not that of the decimal numbers. "4000"
  // gives 0x30303034 and "9200" gives 0x30303239, both below 0x30303332 of "2300", while "2400"
  // gives 0x30303432 and passes.
  for (const Case& c : kCases)
    EXPECT_EQ(IsEffectLibraryVersionUsable(EffectVersionWordOf(c.text)), c.usable) << c.text;
  EXPECT_EQ(EffectVersionWordOf("2300"), kEffectLibraryMinVersion);
  // The bound is inclusive: the minimum itself passes in the table above, and the word just below
  // it fails.
  EXPECT_FALSE(IsEffectLibraryVersionUsable(kEffectLibraryMinVersion - 1));
}

class EffectTestAccessory final : public CShaderAccessory {};

class EffectTestCreator final : public CShaderAccessoryCreator {
 public:
  // The name is the string WithAccessories writes into the library's accessory entries; the two
  // have to stay the same.
  EffectTestCreator() : CShaderAccessoryCreator("EffectTestAccessory") {}
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(EffectTestAccessory);
  }
  // Builds in the memory it is given and allocates nothing, so the size from GetObjectSize has to
  // be that of the class constructed here.
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD&) override {
    return new (memory) EffectTestAccessory;
  }
};

class EffectShaderTest : public testing::ShaderTest {
 protected:
  // Adds the same accessory count times to an otherwise plain library. One entry is enough to get
  // a decorated shader, and five exceed the limit of four.
  fixtures::ShaderLibraryContent WithAccessories(uint32_t count) {
    fixtures::ShaderLibraryContent content = MovLibrary();
    for (uint32_t i = 0; i < count; ++i)
      content.accessories.push_back({"EffectTestAccessory", 0, {}});
    return content;
  }
  // Constructed with the fixture, so the creator exists before a test body asks for a shader with
  // accessories.
  EffectTestCreator creator_;
};

TEST_F(EffectShaderTest, TheStageCreatorsBuildTheirClassesPlainOrDecorated) {
  CShaderFile* library = Library(MovLibrary());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->VersionWord(), EffectVersionWordOf("7110"));
  // The creator takes over the caller's reference to the library, which is why the library is not
  // released here after the call.
  CShader* effect = CreateStageEffectShader(library, Args());
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(dynamic_cast<COBGLEffectShader*>(effect), nullptr);
  // Without accessories the plain class is built; the decorator derives from it, so the cast above
  // alone could not tell the two apart.
  EXPECT_EQ(dynamic_cast<CShaderDecorator<COBGLEffectShader>*>(effect), nullptr);
  // The caller holds the single reference, and the Release below gives it up.
  EXPECT_EQ(effect->GetRefCount(), 1);
  effect->Release();

  library = Library(WithAccessories(1));
  ASSERT_NE(library, nullptr);
  CShader* depth = CreateStageEffectDepthShader(library, Args());
  ASSERT_NE(depth, nullptr);
  auto* decorated = dynamic_cast<CShaderDecorator<COBGLEffectDepthShader>*>(depth);
  ASSERT_NE(decorated, nullptr);
  EXPECT_NE(decorated->GetFirstAccessory(), nullptr);
  // The commit flag has to be clear once creation is over, even with an accessory attached.
  EXPECT_EQ(depth->GetFlags() & shader_flag::kInDecoratorCommit, 0u);
  depth->Release();
}

TEST_F(EffectShaderTest, AnEffectLibraryOlderThanTwoThreeHundredIsRefused) {
  struct Case {
    const char* version;
    bool loads;        // with older versions accepted
    bool loadsStrict;  // the current format only
    bool effect;       // the effect shader accepts it
  };
  // "2300" lies exactly on the effect shader's bound and "2200" just under it, yet both load only
  // with older versions accepted. "23a0" holds a letter and fails in both modes.
  const Case kCases[] = {{"2300", true, false, true},
                         {"2200", true, false, false},
                         {"7110", true, true, true},
                         {"23a0", false, false, false}};
  for (const Case& c : kCases) {
    fixtures::ShaderLibraryContent content = MovLibrary();
    content.version = c.version;
    const std::vector<uint8_t> bytes = fixtures::WriteShaderLibrary(content);
    // Opens a new stream on each call, so every load reads from the first byte and yields a
    // library with a reference of its own.
    auto load = [&](ShaderFileVersions versions) {
      CByteArrayInputStream stream;
      EXPECT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
      return CShaderFile::Load(stream, &heap_, &heap_, versions);
    };
    CShaderFile* strict = load(ShaderFileVersions::Current);
    EXPECT_EQ(strict != nullptr, c.loadsStrict) << c.version;
    // This library is not handed to a creator, so the test releases it itself.
    if (strict) strict->Release();
    CShaderFile* library = load(ShaderFileVersions::AnyDigits);
    ASSERT_EQ(library != nullptr, c.loads) << c.version;
    // For "23a0" a null library is the expected result, and nothing is left to create from.
    if (!library) continue;
    // Gives the library away even when the version is refused, so the depth shader below loads
    // another one.
    CShader* effect = CreateStageEffectShader(library, Args());
    EXPECT_EQ(effect != nullptr, c.effect) << c.version;
    if (effect) effect->Release();
    // The depth shader has no version bound of its own.
    CShader* depth = CreateStageEffectDepthShader(load(ShaderFileVersions::AnyDigits), Args());
    EXPECT_NE(depth, nullptr) << c.version;
    if (depth) depth->Release();
  }
}

TEST_F(EffectShaderTest, AFailingCreationGivesNullAndReleasesTheLibrary) {
  for (bool depth : {false, true}) {
    CShaderFile* library = Library(WithAccessories(5));  // more than four accessories
    ASSERT_NE(library, nullptr);
    // The second reference keeps the library alive through the failed call, so its count can still
    // be read: 2 before, 1 after.
    library->AddRef();
    CShader* shader = depth ? CreateStageEffectDepthShader(library, Args())
                            : CreateStageEffectShader(library, Args());
    EXPECT_EQ(shader, nullptr) << depth;
    EXPECT_EQ(library->GetRefCount(), 1) << depth;
    library->Release();
  }
}

TEST_F(EffectShaderTest, ColourConstantsKeepTheirBaseAndMarkOnlyChanges) {
  CShaderFile* library = Library(MovLibrary());
  ASSERT_NE(library, nullptr);
  auto* effect = dynamic_cast<COBGLEffectShader*>(CreateStageEffectShader(library, Args()));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetBaseColour(1).x, 1.0f);
  effect->SetBaseColour(1, {0.5f, 0.25f, 1.0f, 1.0f});
  EXPECT_EQ(effect->GetBaseColour(1).y, 0.25f);
  // The base colour is stored apart from the constant, and changing it marks nothing for sending.
  EXPECT_EQ(effect->DirtyColourConstants(), 0u);
  effect->SetColourConstant(1, {0.5f, 0.25f, 1.0f, 1.0f});
  // Each constant has the bit of its index, so constant 1 gives 1 << 1 = 2.
  EXPECT_EQ(effect->DirtyColourConstants(), 2u);
  effect->ClearDirtyColourConstants();
  effect->SetColourConstant(1, {0.5f, 0.25f, 1.0f, 1.0f});  // the same value
  // Constant 0 starts out as all ones, so this write changes nothing and its bit stays clear.
  effect->SetColourConstant(0, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(effect->DirtyColourConstants(), 0u);
  effect->SetColourConstant(0, {2.0f, 1.0f, 1.0f, 1.0f});
  effect->SetColourConstant(2, {9.0f, 9.0f, 9.0f, 9.0f});  // no such constant
  // Only bit 0 is set: the write to index 2 is dropped without marking a bit or disturbing
  // constants 0 and 1.
  EXPECT_EQ(effect->DirtyColourConstants(), 1u);
  EXPECT_EQ(effect->GetColourConstant(0).x, 2.0f);
  EXPECT_EQ(effect->GetColourConstant(1).z, 1.0f);
  effect->Release();
}

}  // namespace
}  // namespace obgl
