// The multi-BRDF shader: the table its library carries, the slot fill from "MBNum" and
// "MBIdx", names resolved from "MBName", the value names of "MBIdx", the lookup texture's
// stage, and the technique the bound material's entries of usage codes 128 and 129 ask for.
#include "engine/shaders/model/multi_brdf_shader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/brdf_block_writer.h"
#include "fixtures/shader/model_shader_libraries_brdf.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using fixtures::TechniqueKey;
using testing::SceneryEntry;
using testing::SceneryMaterial;

// Techniques of the fixture library in order.
constexpr int32_t kOne = 0, kOneAbsent = 3, kOneInEffect = 4, kFourInEffect = 5, kTwoInEffect = 6;

// A diffuse entry and entries of codes 128 and 129 with factors of their own.
ModelMaterial InEffect(std::initializer_list<SceneryEntry> more = {}) {
  // Entry 0 has factor 3, and the entries of codes 128 and 129 have 4 and 5. Because these differ
  // from entry 0's factor, both count as in effect; giving them 3 would choose another technique.
  ModelMaterial m = SceneryMaterial({{0, 3, 1, 1}, {1, 4, 128, 0}, {2, 5, 129, 0}});
  for (const SceneryEntry& e : more) {
    ModelTextureEntry& t = m.textures[m.textureCount++];
    t.values[0] = e.texture;
    t.values[1] = e.factor;
    t.values[2] = e.usage;
    t.values[3] = e.second;
  }
  // Set after the loop, so that the appended entries are counted as used as well.
  m.usedCount = m.textureCount;
  return m;
}

// Returns the finished bytes of a block with a white 4 x 1 lookup texture. Entry k carries the
// numbers NumberedBrdfEntry(k) gives, so a test can compute the expected rows from an index. An
// empty list of names makes a table whose entries have none.
std::vector<uint8_t> BrdfBlock(uint32_t entries, std::vector<std::string> names) {
  fixtures::BrdfBlockContent c;
  for (uint32_t k = 0; k < entries; ++k) c.entries.push_back(fixtures::NumberedBrdfEntry(k));
  c.names = std::move(names);
  fixtures::TextureFileContent texture;
  texture.textures = {fixtures::SolidTexture(2, 0, 0xFFFFFFFFu)};
  c.texture = fixtures::BuildTextureFile(texture);
  return fixtures::WriteBrdfBlock(c);
}

Vector4 Row(const std::array<float, 4>& v) { return Vector4{v[0], v[1], v[2], v[3]}; }

// Compares with gtest's float tolerance. A failure is reported at a line in this helper, so the
// text is what tells which row was wrong.
void ExpectRow(const Vector4& row, const Vector4& expected, const char* what) {
  EXPECT_FLOAT_EQ(row.x, expected.x) << what;
  EXPECT_FLOAT_EQ(row.y, expected.y) << what;
  EXPECT_FLOAT_EQ(row.z, expected.z) << what;
  EXPECT_FLOAT_EQ(row.w, expected.w) << what;
}

class MultiBrdfShaderTest : public testing::SceneryShaderTest {
 protected:
  // Packs the block into a shader library and creates the shader from it. For the normal-mapped
  // type the plain shader is created and released first, so that library passes through both
  // factories. The result may be null and belongs to the caller, who must release it.
  template <class T = CMultiBRDFShader>
  T* MakeWith(const std::vector<uint8_t>& block, int8_t names,
              fixtures::ShaderLibraryContent content = fixtures::MultiBrdfShaderLibrary()) {
    bytes_ = fixtures::WriteShaderLibraryWithBrdfBlock(std::move(content), block, names);
    CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())));
    CShader* shader = CreateMultiBRDFShader(stream, Args(), &heap_);
    if constexpr (!std::is_same_v<T, CMultiBRDFShader>) {
      if (shader) shader->Release();
      // The first factory has read the stream, so it must go back to the start before the library
      // can be loaded again.
      stream.SetPosition(0);
      shader = CreateMultiBRDFNormalMapShader(stream, Args(), &heap_);
    }
    EXPECT_NE(shader, nullptr);
    return static_cast<T*>(shader);
  }
  // The element count comes from the list, so {6} sets one integer and a list of four sets all the
  // indices. A failed assertion leaves this helper but not the test that called it.
  static void SetInt(CShader& shader, const char* name, std::vector<int32_t> values) {
    ASSERT_TRUE(shader.SetParamByName(name, ShaderParamType::Int,
                                      static_cast<uint32_t>(values.size()), values.data()));
  }
  // Points at the slot's value inside the shader's own block and is not a copy, so it must not be
  // used after the shader is released.
  static const int32_t* Indices(const CShader& shader) {
    return shader.GetOwnBlock()->Slot(multi_brdf_slot::MBIdx).value.i;
  }
  // The material has one entry and none of the codes 128 and 129, so the draw needs neither of
  // them and suits a shader without a table.
  void DrawPlain(CShader& shader) {
    ASSERT_TRUE(shader.SetMaterial(SceneryMaterial({{0, 0, 1, 1}}), textures_, 0));
    Draw(shader);
  }
};

// Names are loaded for the switch value 1 alone; 0 and -1 both give a table without them. A
// missing or refused block leaves the table null but still gives a usable shader with the same
// defaults.
TEST_F(MultiBrdfShaderTest, InitialisationLoadsTheTableAndSetsTheDefaults) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    int8_t names;
    bool data, named;
  };
  const Case cases[] = {
      {"names switch 1", BrdfBlock(2, {"a", "b"}), 1, true, true},
      {"names switch 0", BrdfBlock(2, {"a", "b"}), 0, true, false},
      {"names switch -1", BrdfBlock(2, {"a", "b"}), -1, true, false},
      {"no block", {}, 1, false, false},
      {"a block that fails to load", {'B', 'C', 'L', 'S', '0', '0', '0', '1'}, 1, false, false},
  };
  for (const Case& c : cases) {
    CMultiBRDFShader* shader = MakeWith(c.block, c.names);
    ASSERT_NE(shader, nullptr) << c.what;
    ASSERT_EQ(shader->GetBRDFData() != nullptr, c.data) << c.what;
    if (c.data) {
      EXPECT_EQ(shader->GetBRDFData()->HasNames(), c.named) << c.what;
    }
    const CShaderParamBlock& block = *shader->GetOwnBlock();
    EXPECT_EQ(block.Slot(multi_brdf_slot::MBNum).value.i[0], 1) << c.what;
    EXPECT_EQ(Indices(*shader)[3], 0) << c.what;
    EXPECT_FLOAT_EQ(block.Slot(multi_brdf_slot::rDirt).value.f[0], 1.0f) << c.what;
    // A shader without a table still draws.
    DrawPlain(*shader);
    EXPECT_EQ(shader->GetTechnique(), kOne) << c.what;
    shader->Release();
  }
}

TEST_F(MultiBrdfShaderTest, ABlockOutsideTheLoadedLibraryIsNotRead) {
  struct Case {
    const char* what;
    uint32_t offsetDelta, size;
  };
  const std::vector<uint8_t> block = BrdfBlock(1, {"a"});
  const auto blockSize = static_cast<uint32_t>(block.size());
  const Case cases[] = {
      {"as written", 0, blockSize},
      {"one byte past the blobs' start", 1, blockSize},
      {"a size reaching past the file", 0, 0xFFFF'FF00u},
      {"a block of size 0", 0, 0},
  };
  for (const Case& c : cases) {
    bytes_ =
        fixtures::WriteShaderLibraryWithBrdfBlock(fixtures::MultiBrdfShaderLibrary(), block, 1);
    const auto word = [&](size_t at) {
      return static_cast<uint32_t>(bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
                                   bytes_[at + 3] << 24);
    };
    const auto put = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) bytes_[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    // The library's header holds the block's offset at byte 164 and its size at 168, both
    // little-endian. The size of 0xFFFFFF00 tests the sum of the two: an offset of 0x200, for
    // example, would give 0x100 in 32 bits and seem to lie inside the file.
    put(164, word(164) + c.offsetDelta);
    put(168, c.size);
    CShaderFile* library = nullptr;
    {
      // The stream ends with this scope, before the block is asked for, so the answer has to come
      // from what the library loaded.
      CByteArrayInputStream stream;
      ASSERT_TRUE(stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())));
      library = CShaderFile::Load(stream, &heap_, &heap_);
    }
    ASSERT_NE(library, nullptr) << c.what;
    // Starts at 1 so that the 0 expected for a refused block must have been written by the call.
    uint32_t size = 1;
    const bool inside = c.offsetDelta == 0 && c.size == blockSize;
    EXPECT_EQ(library->BrdfBlock(&size) != nullptr, inside) << c.what;
    EXPECT_EQ(size, inside ? blockSize : 0u) << c.what;
    // The test does not release the library after this call; from here on it releases the shader
    // alone.
    CShader* shader = CreateShaderFromLibrary<CMultiBRDFShader>(library, Args());
    ASSERT_NE(shader, nullptr) << c.what;
    EXPECT_EQ(static_cast<CMultiBRDFShader*>(shader)->GetBRDFData() != nullptr, inside) << c.what;
    shader->Release();
  }
}

// The count is limited to the four slots there are, so a request for 6 gives the key 4. With the
// indices {2, 0, 1, 9} the first three slots take entries 2, 0 and 1. Index 9 is beyond the three
// entries and takes the path that clears a slot.
TEST_F(MultiBrdfShaderTest, SixSlotsAskedFillFourAndRequestFourModels) {
  CMultiBRDFShader* shader = MakeWith(BrdfBlock(3, {"a", "b", "c"}), 1);
  ASSERT_NE(shader, nullptr);
  // Both usage entries in effect, so that the count decides among the techniques.
  ASSERT_TRUE(shader->SetMaterial(InEffect(), textures_, 0));
  Draw(*shader);
  // Copied after a first draw, because the next draw fills the rows again and the offset of slot 3
  // is expected to survive that.
  const Vector4 offsetBefore = shader->OffsetRows()[3];
  SetInt(*shader, "MBNum", {6});
  SetInt(*shader, "MBIdx", {2, 0, 1, 9});
  Draw(*shader);
  EXPECT_EQ(shader->GetBRDFCountKey(), 4);
  EXPECT_EQ(shader->GetTechnique(), kFourInEffect);
  for (uint32_t s = 0; s < 3; ++s) {
    const fixtures::BrdfEntryContent e = fixtures::NumberedBrdfEntry(Indices(*shader)[s]);
    ExpectRow(shader->OffsetRows()[s], Row(e.offset), "offset");
    ExpectRow(shader->SizeRows()[s], Row(e.size), "size");
    ExpectRow(shader->AmbientRows()[s], Row(e.ambient), "ambient");
    EXPECT_FLOAT_EQ(shader->ScaleRows()[s].z, e.scale[2]);
  }
  // Entry 9 is past the table: the slot is cleared, its offset kept.
  ExpectRow(shader->AmbientRows()[3], Vector4{0, 0, 0, 0}, "cleared ambient");
  // Cleared scale keeps 1 in its last component, unlike the ambient and size rows, which become
  // all zero.
  ExpectRow(shader->ScaleRows()[3], Vector4{0, 0, 0, 1}, "cleared scale");
  ExpectRow(shader->SizeRows()[3], Vector4{0, 0, 0, 0}, "cleared size");
  ExpectRow(shader->OffsetRows()[3], offsetBefore, "kept offset");
  // Two models again: the technique follows.
  SetInt(*shader, "MBNum", {2});
  // The new count takes effect at the draw, which fills the slots and chooses the technique;
  // setting the parameter alone is not checked to do either.
  Draw(*shader);
  EXPECT_EQ(shader->GetTechnique(), kTwoInEffect);
  shader->Release();
}

TEST_F(MultiBrdfShaderTest, TheFilledRowsReachThePixelConstants) {
  CMultiBRDFShader* shader = MakeWith(BrdfBlock(2, {"a", "b"}), 1);
  ASSERT_NE(shader, nullptr);
  SetInt(*shader, "MBNum", {2});
  // The indices are swapped, so copying the table straight through would fail: slot 0 must show
  // entry 1 (1.1 in c0) and slot 1 entry 0 (0.4 in c1).
  SetInt(*shader, "MBIdx", {1, 0, 0, 0});
  DrawPlain(*shader);
  // "MBOff" at c0, "MBAmb" at c12, as the fixture's pixel program declares them.
  const float* offset = State().ps_constants.f[0].data();
  EXPECT_FLOAT_EQ(offset[0], 1.1f);
  EXPECT_FLOAT_EQ(State().ps_constants.f[1].data()[3], 0.4f);
  EXPECT_FLOAT_EQ(State().ps_constants.f[12].data()[0], 0.1f);
  shader->Release();
}

TEST_F(MultiBrdfShaderTest, TheLookupTextureGoesToTheStageOfUsage130) {
  CMultiBRDFShader* shader = MakeWith(BrdfBlock(1, {"a"}), 1);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetBRDFStage(), fixtures::kBrdfLookupStage);
  DrawPlain(*shader);
  // Starts as true, so the false expected below must come from the call: the lookup texture counts
  // as a change at its stage.
  bool unchanged = true;
  EXPECT_EQ(shader->GetSamplerTexture(fixtures::kBrdfLookupStage, &unchanged),
            shader->GetBRDFData()->GetTextureContext()->Record(0));
  EXPECT_FALSE(unchanged);
  // The material keeps its own stage.
  EXPECT_EQ(shader->GetSamplerTexture(0, &unchanged), Texture(0));
  shader->Release();
}

// Line k of the text sets element k. With w, x and y as entries 0, 1 and 2, "x\r\ny" gives 1 and
// 2. An unknown name or an empty line still uses up its element, so in "q\ny" the y goes to
// element 1 and element 0 stays as it was.
TEST_F(MultiBrdfShaderTest, NameLinesSetTheIndicesOfTheirSlots) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t elements;
    std::array<int32_t, 4> indices;
  };
  const Case cases[] = {
      {"CR LF between two names", "x\r\ny", 4, {1, 2, 7, 7}},
      {"LF lines and a CR at the end", "y\nw\nx\r", 4, {2, 0, 1, 7}},
      {"one name as long as the text", "y", 4, {2, 7, 7, 7}},
      {"an unknown name keeps its element", "q\ny", 4, {7, 2, 7, 7}},
      {"an empty line keeps its element", "\nx", 4, {7, 1, 7, 7}},
      {"no more lines than elements", "x\ny\nw", 2, {1, 2, 7, 7}},
  };
  CMultiBRDFShader* shader = MakeWith(BrdfBlock(3, {"w", "x", "y"}), 1);
  ASSERT_NE(shader, nullptr);
  for (const Case& c : cases) {
    // No entry has the index 7, so an element that still holds 7 was not written. The array is
    // renewed for each case because resolving writes into it through the parameter.
    int32_t indices[4] = {7, 7, 7, 7};
    // The text alone, without a terminator: the scratch line brings its own.
    std::vector<char> text(c.text.begin(), c.text.end());
    ModelShaderParam params[2];
    params[0].name = "MBIdx";
    params[0].value = indices;
    params[0].elementCount = c.elements;
    // Stays at the whole array's size even where the element count is 2, so in that case it is the
    // count that stops the third line.
    params[0].valueBytes = sizeof indices;
    params[1].name = "MBName";
    params[1].value = text.data();
    params[1].valueBytes = static_cast<uint32_t>(text.size());
    ModelShaderParamSet set{2, params};
    shader->ResolveParamRefs(set);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(indices[k], c.indices[k]) << c.what << " element " << k;
    // The base resolution ran: both names are parameters of the own block.
    EXPECT_NE(params[0].lookupCode, 0xFFFF) << c.what;
  }
  shader->Release();
}

// Had the text been resolved, element 0 would have become 1, the index of "x". It stays 7 when the
// table was loaded without names, when the set has no "MBIdx" to write to, and when the scratch
// line cannot be allocated.
TEST_F(MultiBrdfShaderTest, NamesAreNotResolvedWithoutNamesOrIndices) {
  CMultiBRDFShader* unnamed = MakeWith(BrdfBlock(3, {"w", "x", "y"}), 0);
  ASSERT_NE(unnamed, nullptr);
  int32_t indices[4] = {7, 7, 7, 7};
  char text[] = {'x'};
  ModelShaderParam params[2];
  params[0].name = "MBIdx";
  params[0].value = indices;
  params[0].elementCount = 4;
  params[0].valueBytes = sizeof indices;
  params[1].name = "MBName";
  params[1].value = text;
  params[1].valueBytes = 1;
  ModelShaderParamSet set{2, params};
  unnamed->ResolveParamRefs(set);
  EXPECT_EQ(indices[0], 7);
  unnamed->Release();

  CMultiBRDFShader* named = MakeWith(BrdfBlock(3, {"w", "x", "y"}), 1);
  ASSERT_NE(named, nullptr);
  // A set of one parameter that starts at the second array element, so it holds "MBName" alone.
  ModelShaderParamSet withoutIndices{1, &params[1]};
  named->ResolveParamRefs(withoutIndices);
  // A failed scratch allocation skips the text.
  heap_.FailAfter(0);
  named->ResolveParamRefs(set);
  heap_.FailAfter(-1);
  EXPECT_EQ(indices[0], 7);
  named->Release();
}

TEST_F(MultiBrdfShaderTest, TheIndexParameterNamesItsValuesByTheTable) {
  CMultiBRDFShader* unnamed = MakeWith(BrdfBlock(13, {}), 1);
  ASSERT_NE(unnamed, nullptr);
  char buffer[16];
  EXPECT_EQ(unnamed->GetParamValueCount("MBIdx", nullptr), 13u);
  EXPECT_EQ(unnamed->GetParamValueName(buffer, sizeof buffer, "MBIdx", nullptr, 12), 2u);
  EXPECT_STREQ(buffer, "12");
  // "12" needs three bytes with its terminator, so a buffer of 2 gives 0 and an empty string. This
  // differs from a stored name that does not fit, which reports its length.
  EXPECT_EQ(unnamed->GetParamValueName(buffer, 2, "MBIdx", nullptr, 12), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(unnamed->GetParamValueName(buffer, sizeof buffer, "MBIdx", nullptr, 0), 1u);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(unnamed->GetParamValueName(buffer, sizeof buffer, "MBIdx", nullptr, 13), 0u);
  EXPECT_EQ(unnamed->GetParamValueName(nullptr, 4, "MBIdx", nullptr, 1), 0u);
  // Any other parameter lists the items of its description.
  EXPECT_EQ(unnamed->GetParamValueCount("rDirt", "dull;shiny"), 2u);
  EXPECT_EQ(unnamed->GetParamValueName(buffer, sizeof buffer, "rDirt", "dull;shiny", 1), 5u);
  EXPECT_STREQ(buffer, "shiny");
  unnamed->Release();

  CMultiBRDFShader* named = MakeWith(BrdfBlock(2, {"a", "velvet"}), 1);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetParamValueName(buffer, sizeof buffer, "MBIdx", nullptr, 1), 6u);
  EXPECT_STREQ(buffer, "velvet");
  // Too small: the length, and the buffer left empty.
  EXPECT_EQ(named->GetParamValueName(buffer, 6, "MBIdx", nullptr, 1), 6u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(named->GetParamValueName(buffer, sizeof buffer, "MBIdx", nullptr, 2), 0u);
  named->Release();

  CMultiBRDFShader* none = MakeWith({}, 1);
  ASSERT_NE(none, nullptr);
  // For "MBIdx" the table decides, not the description: without a table the count is 0 although
  // "a;b" lists two items.
  EXPECT_EQ(none->GetParamValueCount("MBIdx", "a;b"), 0u);
  EXPECT_EQ(none->GetParamValueName(buffer, sizeof buffer, "MBIdx", nullptr, 0), 0u);
  none->Release();
}

TEST_F(MultiBrdfShaderTest, TheEntriesOfCodes128And129ChooseTheTechnique) {
  constexpr SceneryEntry kDiffuse{0, 3, 1, 1};
  struct Case {
    const char* what;
    ModelMaterial material;
    bool keepBit;
    int32_t technique;
  };
  const Case cases[] = {
      {"neither entry", SceneryMaterial({kDiffuse}), false, kOne},
      {"both with entry 0's factor", SceneryMaterial({kDiffuse, {1, 3, 128, 0}, {2, 3, 129, 0}}),
       false, kOneAbsent},
      {"both with factors of their own",
       SceneryMaterial({kDiffuse, {1, 4, 128, 0}, {2, 5, 129, 0}}), false, kOneInEffect},
      {"entry 0's factor with the keep bit",
       SceneryMaterial({kDiffuse, {1, 3, 128, 0}, {2, 3, 129, 0}}), true, kOneInEffect},
      // Entry 0 is judged against 0.
      {"code 128 on entry 0", SceneryMaterial({{0, 2, 128, 0}, {2, 2, 129, 0}}), false,
       kOneInEffect},
  };
  for (const Case& c : cases) {
    fixtures::ShaderLibraryContent content = fixtures::MultiBrdfShaderLibrary();
    // Puts one stage entry with flag 0x8 into the library. The same material that gives kOneAbsent
    // without it must then give kOneInEffect, so the flag outweighs the factor shared with entry
    // 0.
    if (c.keepBit) {
      fixtures::ShaderLibraryStageEntry keeps;
      keeps.flags = 0x8;
      keeps.count = 3;
      content.stages = {keeps};
    }
    CMultiBRDFShader* shader = MakeWith(BrdfBlock(1, {"a"}), 1, content);
    ASSERT_NE(shader, nullptr) << c.what;
    ASSERT_TRUE(shader->SetMaterial(c.material, textures_, 0));
    Draw(*shader);
    EXPECT_EQ(shader->GetTechnique(), c.technique) << c.what;
    shader->Release();
  }
}

// The first word is the count and the other two are states. In these cases a count of 1 serves a
// request for 4 only if the last word is -1 on both sides. State 1 serves a request for 0, but 0
// does not serve 1 and -1 does not serve 0.
TEST_F(MultiBrdfShaderTest, KeysMatchOnCountAndOnStatesThatServeTheRequest) {
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  const Case cases[] = {
      {{2, 0, 0}, {2, 0, 0}, true},     {{1, -1, -1}, {4, -1, -1}, true},
      {{1, 0, -1}, {4, 0, -1}, true},   {{1, 0, 0}, {4, 0, 0}, false},
      {{1, -1, 0}, {4, -1, -1}, false}, {{2, 1, 0}, {2, 0, 0}, true},
      {{2, 0, 0}, {2, 1, 0}, false},    {{2, 0, 1}, {2, 0, 0}, true},
      {{2, 0, -1}, {2, 0, 0}, false},   {{2, -1, 0}, {2, 0, 0}, false},
  };
  CMultiBRDFShader* shader = MakeWith({}, 0);
  ASSERT_NE(shader, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Both keys are kept in named vectors because the shader is handed bare pointers to their
    // bytes.
    std::vector<uint8_t> candidate = TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = TechniqueKey(cases[i].request);
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  shader->Release();
}

TEST_F(MultiBrdfShaderTest, TheNormalMappedFormAddsTheNormalMapWords) {
  CMultiBRDFNormalMapShader* shader = MakeWith<CMultiBRDFNormalMapShader>(
      BrdfBlock(2, {"a", "b"}), 1, fixtures::MultiBrdfNormalMapShaderLibrary());
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->SetMaterial(InEffect({{3, 1, 3, 3}}), textures_, 0));
  SetInt(*shader, "MBNum", {2});
  Draw(*shader);
  EXPECT_TRUE(shader->IsNormalMapped());
  EXPECT_EQ(shader->GetBRDFCountKey(), 2);
  // 2 * 6 + 1 = 13: the expected index counts two techniques for each plain one, with the
  // normal-mapped one second. The choice by count and by codes 128 and 129 must therefore still
  // hold when the normal map is added.
  EXPECT_EQ(shader->GetTechnique(), 2 * kTwoInEffect + 1);
  shader->Release();
}

}  // namespace
}  // namespace obgl
