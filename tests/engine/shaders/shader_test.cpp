// The shader base through a test class: profiles, variations, passes, samplers, shared
// blocks and materials.
#include "engine/shaders/shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::ShaderLibraryContent;
using testing::LightingEntry;
using testing::MovLibrary;

// Counts the base hooks it is given.
class TestShader : public CShader {
 public:
  using CShader::CShader;
  // Runs once during creation. Returning false makes the creation fail, which the refusal test
  // uses.
  bool OnInitialize() override {
    ++initialized_;
    return !refuse_;
  }
  int initialized_ = 0;
  // Static because it has to be set before the object that reads it exists. It outlives a test, so
  // whoever sets it must put it back.
  static inline bool refuse_ = false;

 protected:
  // Protected, so that a test cannot delete the shader directly and has to go through Release.
  ~TestShader() override = default;
};

// A shader with an own block of five parameters: three-float values at 0 and 2..4 and a
// four-vector array at 1.
constexpr S_SHADER_PARAM_ENTRY kOwnEntries[] = {{"cA", kParamVertex, ShaderParamType::Float3, 0},
                                                {"cRows", kParamVertex, ShaderParamType::Vector, 4},
                                                {"cB", kParamVertex, ShaderParamType::Float3, 0},
                                                {"cC", kParamVertex, ShaderParamType::Float3, 0},
                                                {"cD", kParamVertex, ShaderParamType::Float3, 0}};
// Five entries, so slots 0 to 4 are valid. The parameter handles further down are built from these
// positions.
constexpr S_SHADER_PARAM_DESC kOwnDesc{nullptr, 0, 5, kOwnEntries};
constexpr S_SHADER_PARAM_ENTRY kGlobalEntries[] = {
    {"gA", kParamVertex, ShaderParamType::Float3, 0},
    {"gB", kParamVertex, ShaderParamType::Float3, 0}};
constexpr S_SHADER_PARAM_DESC kGlobalDesc{nullptr, 0, 2, kGlobalEntries};

class OwnBlockShader : public CShader {
 public:
  using CShader::CShader;
  // Static, so the description belongs to the type and not to an object. A TestShader declares
  // none and ends up without an own block.
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return &kOwnDesc; }

 protected:
  ~OwnBlockShader() override = default;
};

class ShaderBaseTest : public testing::ShaderTest {
 protected:
  // The cast is valid because Make was asked for exactly this type, and a null from a failed
  // creation stays null through it.
  TestShader* MakeTest(const ShaderLibraryContent& content, bool createPrograms = true) {
    return static_cast<TestShader*>(Make<TestShader>(content, createPrograms));
  }
};

TEST_F(ShaderBaseTest, InitialisationTakesReferencesAndGivesThemBack) {
  TestShader* shader = MakeTest(MovLibrary());
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetRefCount(), 1);
  EXPECT_EQ(shader->initialized_, 1);
  // The shader holds one device reference for as long as it lives; the last Release must return
  // it, which the check at the end confirms.
  EXPECT_EQ(device_->GetRefCount(), deviceRefs_ + 1);
  EXPECT_EQ(shader->GetLibrary()->GetRefCount(), 1);  // the create function's was dropped
  EXPECT_NE(shader->GetVertexProgram(0), nullptr);
  EXPECT_NE(shader->GetPixelProgram(0), nullptr);
  EXPECT_FALSE(shader->GetLibrary()->HasSource());  // every program exists
  EXPECT_EQ(shader->GetFirstShadowSampler(), -1);
  EXPECT_EQ(shader->GetCurrentPass(), -1);
  shader->Release();
  EXPECT_EQ(device_->GetRefCount(), deviceRefs_);
}

TEST_F(ShaderBaseTest, ARefusedInitialisationFreesEverything) {
  TestShader::refuse_ = true;
  // An EXPECT and not an ASSERT: the test has to go on to the next line, or the refusal would stay
  // set for the tests after it.
  EXPECT_EQ(MakeTest(MovLibrary()), nullptr);
  TestShader::refuse_ = false;
  // The shader already held its references when the hook refused, so the failed creation must give
  // them back itself.
  EXPECT_EQ(device_->GetRefCount(), deviceRefs_);
}

TEST_F(ShaderBaseTest, OneXPixelProgramsPassTheProfileCheckButAreNotMade) {
  ShaderLibraryContent content = MovLibrary();
  content.pixelProfile = 0x10001;
  content.pixelPrograms[0][0] = 0xFFFF0101u;  // a ps_1_1 version token
  // Shows that the profile check lets this library through, so the failure that follows comes from
  // making the programs.
  EXPECT_TRUE(IsProfileSupported(device_, content.vertexProfile, content.pixelProfile));
  EXPECT_EQ(MakeTest(content), nullptr);
  // Without programs at creation the problem shows up later: Begin needs them and reports false.
  TestShader* later = MakeTest(content, false);
  ASSERT_NE(later, nullptr);  // creation without programs succeeds
  EXPECT_FALSE(later->Begin());
  later->Release();
}

// A shader-model-3 device whose vertex 2.0-extended capability word is zero.
class PlainVs30Test : public testing::ShaderTest {
 protected:
  void SetUp() override {
    gfx9::MachineProfile profile = gfx9::DefaultMachineProfile();
    // Changed on all adapters before the device exists, because the device takes its capabilities
    // from this profile.
    for (gfx9::AdapterProfile& adapter : profile.adapters) adapter.caps.VS20Caps.Caps = 0;
    SetUpWith(std::move(profile));
    ASSERT_TRUE(ResetDevice());
    blocks_ = heap_.GetAllocatedBlockCount();
    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    // Taken after the manager was created, so that references the manager holds are already part
    // of the number the tests compare with.
    deviceRefs_ = device_->GetRefCount();
  }
};

TEST_F(PlainVs30Test, AnExtendedVertexProfileIsRefused) {
  ShaderLibraryContent content = MovLibrary();
  content.vertexProfile = 17;
  EXPECT_EQ(Make<CShader>(content), nullptr);
  // The content differs in nothing but the vertex profile, so the refusal above can only come from
  // that value.
  content.vertexProfile = 32;
  CShader* shader = Make<CShader>(content);
  ASSERT_NE(shader, nullptr);
  shader->Release();
  EXPECT_EQ(device_->GetRefCount(), deviceRefs_);
}

TEST_F(ShaderBaseTest, SkinningCutsTheMatrixCountWithoutAnExactFit) {
  struct Case {
    // The third number of an entry is the matrix count it can hold, 4 or 8 in the cases below.
    std::vector<std::array<uint32_t, 4>> entries;
    uint32_t influences, matrices;
    bool exact;
    uint32_t rows;  // mL2W rows afterwards
  };
  // A matrix takes three rows of mL2W: 8 matrices give 24, 6 give 18 and 4 give 12. In the last
  // case 3 influences without a matrix count become 3 + 1 = 4 matrices, again 12 rows. The result
  // is false only where several entries were searched and none was large enough.
  const Case cases[] = {
      {{{0, 1, 4, 0}, {0, 2, 8, 0}}, 2, 20, false, 24},  // no entry holds 20: cut to 8
      {{{0, 1, 4, 0}, {0, 2, 8, 0}}, 2, 6, true, 18},
      {{{0, 1, 4, 0}}, 3, 10, true, 12},  // a single entry: cut, yet true
      {{{0, 1, 4, 0}}, 3, 0, true, 12},   // no matrices: influences + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matrices);
    ShaderLibraryContent content = MovLibrary();
    content.skinning = c.entries;
    TestShader* shader = MakeTest(content);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->SetSkinning(c.influences, c.matrices, 0, 0), c.exact);
    // The row count lives in the manager, which the cases share, so SetSkinning has to set it anew
    // for a new shader and must not keep the previous one.
    EXPECT_EQ(manager_->Builtin(BuiltinBlock::Transforms)->Slot(transform_slot::mL2W).count,
              c.rows);
    shader->Release();
  }
}

TEST_F(ShaderBaseTest, ColourSourceWithOneEntryNeverReselects) {
  ShaderLibraryContent content = MovLibrary();
  content.colorSources = {{0, 0x11}};
  TestShader* shader = MakeTest(content);
  ASSERT_NE(shader, nullptr);
  const Vector4 colours[4] = {{0.5f, 0.25f, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, {}, {}};
  EXPECT_TRUE(shader->SetColorSource(0x22, colours));
  // 0x22 has bits that 0x11 lacks, which would normally call for another entry, but with a single
  // entry there is nothing to choose from.
  EXPECT_EQ(shader->GetIndex(3), 0);
  EXPECT_EQ(manager_->ColorSourceWord(), 0x22u);  // the colours are applied all the same
  shader->Release();
}

TEST_F(ShaderBaseTest, ColourSourceReselectsWhenTheWordIsNoSubset) {
  ShaderLibraryContent content = MovLibrary();
  content.colorSources = {{0, 0x11}, {0xF, 0x33}};
  TestShader* shader = MakeTest(content);
  ASSERT_NE(shader, nullptr);
  const Vector4 colours[4] = {};
  shader->SetColorSource(0x22, colours);
  // 0x22 is not contained in the 0x11 of entry 0, but 0x33 covers it, so the index moves to 1. The
  // selected entry keeps its own word, which may be wider than the one asked for.
  EXPECT_EQ(shader->GetIndex(3), 1);
  EXPECT_EQ(shader->GetColorSourceEntry().word, 0x33u);
  shader->Release();
}

TEST_F(ShaderBaseTest, BeginAlwaysAppliesPassZero) {
  ShaderLibraryContent content = MovLibrary();
  content.passes = 2;
  // The copy has the same code but is an object of its own, so the pointer comparisons below can
  // tell the two passes apart.
  content.pixelPrograms.push_back(content.pixelPrograms[0]);
  content.pass = [](uint64_t, uint32_t pass) {
    // Both passes use vertex program 0, while the pixel program has the number of the pass.
    return fixtures::ShaderLibraryPass{0, static_cast<int16_t>(pass), {}, 0};
  };
  TestShader* shader = MakeTest(content);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetPassCount(), 2u);
  ASSERT_TRUE(shader->BeginPass(1));
  EXPECT_EQ(shader->GetCurrentPass(), 1);
  EXPECT_EQ(manager_->PixelProgram(), shader->GetPixelProgram(1));
  // Pass 1 is still open here. Begin goes back to pass 0 regardless and also makes this shader the
  // manager's current one.
  ASSERT_TRUE(shader->Begin());
  EXPECT_EQ(manager_->CurrentShader(), shader);
  EXPECT_EQ(manager_->PixelProgram(), shader->GetPixelProgram(0));
  shader->EndPass();
  EXPECT_EQ(shader->GetCurrentPass(), -1);
  // The count reaches zero while the shader is current, so the manager holds no reference to it.
  // The shader has to take itself out of the manager as it goes, or a dangling pointer would
  // remain there.
  EXPECT_EQ(shader->Release(), 0);
  EXPECT_EQ(manager_->CurrentShader(), nullptr);
}

TEST_F(ShaderBaseTest, SamplerNamesFollowStagesSphereMapAndShadowType) {
  struct Case {
    uint32_t stageFlags, stages, shadowFlags, shadowType;
    std::vector<std::string> names;
    int32_t firstShadow;
  };
  // Samplers are numbered in the order stages, sphere map, shadow maps, jitter. In the second case
  // one stage and the sphere map take places 0 and 1, so the first shadow sampler is 2; without
  // stages it is 0, and without shadows -1.
  const Case cases[] = {
      {0, 2, 1, 14, {"sStage0", "sStage1", "sShadow", "sShadow2", "sShadow3"}, 2},
      {0x20, 1, 0x5, 3, {"sStage0", "sSpMap", "sShadow", "sJitter"}, 2},
      {0, 0, 1, 18, {"sShadow", "sShadow2", "sShadow3", "sShadow4"}, 0},
      {0, 3, 0, 14, {"sStage0", "sStage1", "sStage2"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shadowType);
    ShaderLibraryContent content = MovLibrary();
    content.lighting = {LightingEntry(1, c.shadowFlags, c.shadowType)};
    content.stages = {{c.stageFlags, c.stages, {}}};
    TestShader* shader = MakeTest(content);
    ASSERT_NE(shader, nullptr);
    // Goes through the full sampler range, since places beyond the expected names must read as
    // null and not as leftovers.
    for (uint32_t i = 0; i < kShaderSamplers; ++i) {
      const char* name = shader->GetSamplerName(i);
      if (i < c.names.size()) {
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(name, c.names[i]);
      } else {
        EXPECT_EQ(name, nullptr) << i;
      }
    }
    EXPECT_EQ(shader->GetFirstShadowSampler(), c.firstShadow);
    shader->Release();
  }
}

TEST_F(ShaderBaseTest, AFifthSharedBlockIsRefusedWithoutAReference) {
  TestShader* shader = MakeTest(MovLibrary());
  ASSERT_NE(shader, nullptr);
  static const S_SHADER_PARAM_ENTRY kEntries[] = {{"vA", kParamVertex, ShaderParamType::Vector, 0}};
  static const S_SHADER_PARAM_DESC kDesc = {nullptr, 0, 1, kEntries};
  CShaderParamBlock* blocks[5];
  // The five blocks share one description, so the searches below have several matches and show
  // which one wins.
  for (CShaderParamBlock*& b : blocks) b = CShaderParamBlock::Create(&heap_, &kDesc, 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(shader->AttachParamBlock(blocks[i]));
  EXPECT_FALSE(shader->AttachParamBlock(blocks[4]));
  // The refused block still has just the test's reference. An attached one has two, the test's and
  // the shader's.
  EXPECT_EQ(blocks[4]->GetRefCount(), 1);
  EXPECT_EQ(blocks[0]->GetRefCount(), 2);
  // Four attached blocks match, and the one attached first is returned.
  EXPECT_EQ(shader->FindParamBlock(&kDesc), blocks[0]);
  int32_t index = -1;
  EXPECT_EQ(shader->FindParamOwner("vA", &index), blocks[0]);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(shader->FindParamOwner("none", &index), nullptr);
  // A failed search also resets the index, so the 0 from the successful search before it does not
  // survive.
  EXPECT_EQ(index, -1);
  // Replacing a block releases the old one, 2 down to 1, and takes a reference on the new one, 1
  // up to 2. The place stays first in the search order, so the write by name below reaches
  // blocks[4].
  shader->SetParamBlock(0, blocks[4]);
  EXPECT_EQ(blocks[0]->GetRefCount(), 1);
  EXPECT_EQ(blocks[4]->GetRefCount(), 2);
  const Vector4 v{1, 2, 3, 4};
  EXPECT_TRUE(shader->SetParamByName("vA", ShaderParamType::Vector, 1, &v));
  EXPECT_EQ(blocks[4]->Slot(0).value.f[2], 3.0f);
  EXPECT_FALSE(shader->SetParamByName("none", ShaderParamType::Vector, 1, &v));
  shader->Release();
  // The shader has given back its references by now, so the test's own is the last for each block,
  // including the one that was replaced.
  for (CShaderParamBlock* b : blocks) EXPECT_EQ(b->Release(), 0);
}

TEST_F(ShaderBaseTest, SetMaterialMarksTheStageVariationOnlyForAChangedList) {
  ShaderLibraryContent content = MovLibrary();
  content.stages = {{0, 1, {}}, {0, 2, {}}};
  TestShader* shader = MakeTest(content);
  ASSERT_NE(shader, nullptr);
  // The bump-aware builder leaves the selection to the commit, so the mark stays visible.
  shader->SetFlags(shader_flag::kBumpStages);
  ModelMaterial material;
  material.textureCount = material.usedCount = 1;
  // Cleared so that the mark checked next can only come from SetMaterial.
  shader->ClearFlags(shader_flag::kReselectStages);
  ASSERT_TRUE(shader->SetMaterial(material, nullptr, 0));
  EXPECT_NE(shader->GetFlags() & shader_flag::kReselectStages, 0u);  // from the empty list
  shader->ClearFlags(shader_flag::kReselectStages);
  // The third argument ends up in values[0] of the texture. It changes from 0 to 3 here, which
  // does not ask for another variation.
  ASSERT_TRUE(shader->SetMaterial(material, nullptr, 3));
  EXPECT_EQ(shader->GetFlags() & shader_flag::kReselectStages, 0u);  // only the index moved
  EXPECT_EQ(shader->GetStageList().textures[0].values[0], 3);
  shader->ClearFlags(shader_flag::kReselectStages);
  ModelMaterial other = material;
  // A difference in another value makes it a changed list, which asks for both a new selection and
  // a rebuild.
  other.textures[0].values[3] = 4;
  ASSERT_TRUE(shader->SetMaterial(other, nullptr, 0));
  EXPECT_NE(shader->GetFlags() & shader_flag::kReselectStages, 0u);
  EXPECT_NE(shader->GetFlags() & shader_flag::kRebuildStages, 0u);
  shader->Release();
}

TEST_F(ShaderBaseTest, ListItemsSplitAtSemicolons) {
  TestShader* shader = MakeTest(MovLibrary());
  ASSERT_NE(shader, nullptr);
  struct Case {
    const char* text;
    uint32_t count;
  };
  for (const Case& c :
       {Case{nullptr, 0}, Case{"", 0}, Case{"a", 1}, Case{"a;bc;", 2}, Case{"a;;c", 3}}) {
    EXPECT_EQ(shader->CountListItems(c.text), c.count) << (c.text ? c.text : "null");
  }
  // Room for three characters and the terminator.
  char buffer[4];
  EXPECT_EQ(shader->GetListItem("a;bcd;ef", 1, buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "bcd");
  // The result is the length of the item and not the number of characters stored, so a result of
  // at least the buffer size tells the caller that the item did not fit.
  EXPECT_EQ(shader->GetListItem("a;bcde", 1, buffer, sizeof buffer), 4u);  // does not fit
  EXPECT_STREQ(buffer, "bcd");
  // An index past the last item gives 0.
  EXPECT_EQ(shader->GetListItem("a;b", 2, buffer, sizeof buffer), 0u);
  shader->Release();
}

TEST_F(ShaderBaseTest, ParameterHandlesReachTheOwnBlockOrTheSharedOnesInTheirOrder) {
  CShader* shader = Make<OwnBlockShader>(MovLibrary());
  ASSERT_NE(shader, nullptr);
  CShaderParamBlock* own = shader->GetOwnBlock();
  ASSERT_NE(own, nullptr);
  CShaderParamBlock* global = CShaderParamBlock::Create(&heap_, &kGlobalDesc, 0);
  ASSERT_TRUE(shader->AttachParamBlock(global));
  // The block writes through to this array, as the check of rows[1] shows, so it has to stay alive
  // until the shader is released.
  Vector4 rows[4] = {};
  ASSERT_TRUE(own->SetArray(1, rows, sizeof rows));
  const auto first = [](const CShaderParamBlock& b, uint32_t slot) {
    return b.Slot(slot).value.f[0];
  };

  const int32_t handleD = shader->GetParameterHandle("cD");
  // A handle holds the position in its low byte and the same position as a hint above it: 4 x 256
  // + 4 = 1028 for cD.
  EXPECT_EQ(handleD, 4 << 8 | 4);
  EXPECT_EQ(shader->GetParameterHandle("zz"), -1);
  EXPECT_EQ(CShader::GetParameterHandle(global, "gB"), 1 << 8 | 1);
  EXPECT_EQ(CShader::GetParameterHandle(nullptr, "gB"), -1);

  struct Case {
    const char* what;
    int32_t handle;
    const char* name;
    float value;
    bool stored;
    const CShaderParamBlock* block;
    uint32_t slot;
  };
  // The position is tried first, and its name must match if one is given. 4 << 8 | 0 with cD meets
  // cA at position 0 and finds cD through hint 4; with 3 << 8 | 0 the hint leads to cC, and
  // nothing is stored. 0x4000 | 2 exceeds the two shared parameters and falls back to cB. 1 << 8 |
  // 1 meets cRows in the own block, so gB is taken from the shared one.
  const Case kCases[] = {
      {"by position alone", 2, nullptr, 1, true, own, 2},
      {"another name at the position, the hint finds it", 4 << 8 | 0, "cD", 2, true, own, 4},
      {"another name at the position, a wrong hint", 3 << 8 | 0, "cD", 3, false, nullptr, 0},
      {"above 0x3FFF the shared block first", 0x4000 | 0, "gA", 4, true, global, 0},
      {"above 0x3FFF refused there, then the own block", 0x4000 | 2, "cB", 5, true, own, 2},
      {"0x3FFF or less unknown to the own block, then shared", 1 << 8 | 1, "gB", 6, true, global,
       1},
  };
  for (const Case& c : kCases) {
    // A snapshot of the single-value slots in both blocks. If the write is refused, the same list
    // is read again and has to match byte for byte.
    const float before[] = {first(*own, 0), first(*own, 2), first(*own, 4), first(*global, 0),
                            first(*global, 1)};
    const float v[3] = {c.value, 0.5f, 0.25f};
    EXPECT_EQ(shader->SetParameter(c.handle, ShaderParamType::Float3, 1, v, c.name), c.stored)
        << c.what;
    if (c.stored) {
      EXPECT_EQ(first(*c.block, c.slot), c.value) << c.what;
      // The third lane is checked as well, so a write that stored only the first float would be
      // caught.
      EXPECT_EQ(c.block->Slot(c.slot).value.f[2], 0.25f) << c.what;
    } else {
      const float after[] = {first(*own, 0), first(*own, 2), first(*own, 4), first(*global, 0),
                             first(*global, 1)};
      EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << c.what << ": nothing stored";
    }
  }
  // An array parameter takes the values as an array.
  const Vector4 two[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  // Two vectors go into an array of four: rows 0 and 1 are written and row 2 keeps its zero.
  EXPECT_TRUE(shader->SetParameter(1, ShaderParamType::Vector, 2, two, "cRows"));
  EXPECT_EQ(rows[1].z, 7.0f);
  EXPECT_EQ(rows[2].x, 0.0f);
  shader->Release();
  // The shader's reference to the shared block went with the shader, so the test's is the last.
  EXPECT_EQ(global->Release(), 0);

  TestShader* plain = MakeTest(MovLibrary());  // no own block
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetParameterHandle("cD"), -1);
  const float v[3] = {1, 1, 1};
  // With neither an own block nor a shared one there is nowhere to store the value, and the call
  // reports false.
  EXPECT_FALSE(plain->SetParameter(2, ShaderParamType::Float3, 1, v, nullptr));
  plain->Release();
}

TEST_F(ShaderBaseTest, AChangedVariantAsksForATechniqueChoice) {
  TestShader* shader = MakeTest(MovLibrary());
  ASSERT_NE(shader, nullptr);
  const auto choosing = [&] { return (shader->GetFlags() & shader_flag::kChooseTechnique) != 0; };
  // Cleared first, so that a mark left over from creation is not taken for the effect of
  // SetVariant.
  shader->ClearFlags(shader_flag::kChooseTechnique);
  shader->SetVariant(0);  // the value it has
  EXPECT_FALSE(choosing());
  shader->SetVariant(3);
  EXPECT_EQ(shader->GetVariant(), 3);
  EXPECT_TRUE(choosing());
  shader->ClearFlags(shader_flag::kChooseTechnique);
  // Compared with the current value 3 and not with the initial 0, so repeating it sets no mark.
  shader->SetVariant(3);
  EXPECT_FALSE(choosing());
  shader->Release();
}

}  // namespace
}  // namespace obgl
