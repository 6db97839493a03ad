// The effect shaders' material side: the library version the effect shader accepts and the
// two stage creators.
#include "engine/effect/shader/effect_shader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using testing::MovLibrary;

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
  for (const Case& c : kCases)
    EXPECT_EQ(IsEffectLibraryVersionUsable(EffectVersionWordOf(c.text)), c.usable) << c.text;
  EXPECT_EQ(EffectVersionWordOf("2300"), kEffectLibraryMinVersion);
  EXPECT_FALSE(IsEffectLibraryVersionUsable(kEffectLibraryMinVersion - 1));
}

class EffectTestAccessory final : public CShaderAccessory {};

class EffectTestCreator final : public CShaderAccessoryCreator {
 public:
  EffectTestCreator() : CShaderAccessoryCreator("EffectTestAccessory") {}
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(EffectTestAccessory);
  }
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD&) override {
    return new (memory) EffectTestAccessory;
  }
};

class EffectShaderTest : public testing::ShaderTest {
 protected:
  fixtures::ShaderLibraryContent WithAccessories(uint32_t count) {
    fixtures::ShaderLibraryContent content = MovLibrary();
    for (uint32_t i = 0; i < count; ++i)
      content.accessories.push_back({"EffectTestAccessory", 0, {}});
    return content;
  }
  EffectTestCreator creator_;
};

TEST_F(EffectShaderTest, TheStageCreatorsBuildTheirClassesPlainOrDecorated) {
  CShaderFile* library = Library(MovLibrary());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->VersionWord(), EffectVersionWordOf("7110"));
  CShader* effect = CreateStageEffectShader(library, Args());
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(dynamic_cast<COBGLEffectShader*>(effect), nullptr);
  EXPECT_EQ(dynamic_cast<CShaderDecorator<COBGLEffectShader>*>(effect), nullptr);
  EXPECT_EQ(effect->GetRefCount(), 1);
  effect->Release();

  library = Library(WithAccessories(1));
  ASSERT_NE(library, nullptr);
  CShader* depth = CreateStageEffectDepthShader(library, Args());
  ASSERT_NE(depth, nullptr);
  auto* decorated = dynamic_cast<CShaderDecorator<COBGLEffectDepthShader>*>(depth);
  ASSERT_NE(decorated, nullptr);
  EXPECT_NE(decorated->GetFirstAccessory(), nullptr);
  EXPECT_EQ(depth->GetFlags() & shader_flag::kInDecoratorCommit, 0u);
  depth->Release();
}

TEST_F(EffectShaderTest, AFailingCreationGivesNullAndReleasesTheLibrary) {
  for (bool depth : {false, true}) {
    CShaderFile* library = Library(WithAccessories(5));  // more than four accessories
    ASSERT_NE(library, nullptr);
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
  EXPECT_EQ(effect->DirtyColourConstants(), 0u);
  effect->SetColourConstant(1, {0.5f, 0.25f, 1.0f, 1.0f});
  EXPECT_EQ(effect->DirtyColourConstants(), 2u);
  effect->ClearDirtyColourConstants();
  effect->SetColourConstant(1, {0.5f, 0.25f, 1.0f, 1.0f});  // the same value
  effect->SetColourConstant(0, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(effect->DirtyColourConstants(), 0u);
  effect->SetColourConstant(0, {2.0f, 1.0f, 1.0f, 1.0f});
  effect->SetColourConstant(2, {9.0f, 9.0f, 9.0f, 9.0f});  // no such constant
  EXPECT_EQ(effect->DirtyColourConstants(), 1u);
  EXPECT_EQ(effect->GetColourConstant(0).x, 2.0f);
  EXPECT_EQ(effect->GetColourConstant(1).z, 1.0f);
  effect->Release();
}

}  // namespace
}  // namespace obgl
