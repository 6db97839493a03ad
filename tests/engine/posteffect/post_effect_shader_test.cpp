// The post-effect file loader: layouts, the checks that refuse damaged files, descriptions
// and shared vertex shaders.
#include "engine/posteffect/post_effect_shader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/posteffect/post_effect_hash.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "tests/engine/posteffect/post_effect_test_support.h"

namespace obgl::testing {
namespace {

using fixtures::PostEffectDamage;

// Builds post-effect files in memory, loads them through CPostEffectShader::Create, and checks the
// tables, descriptions and shared vertex shaders that result. Load serves the tests that look at
// tables alone. Tests that go on to LoadPrograms keep the stream themselves, because programs are
// read from the same stream that Create was given. The shaders are created on pool_, so each one
// has to be released before a test compares the pool's used size with its starting value.
class PostEffectLoaderTest : public PostEffectDeviceTest {
 protected:
  CPostEffectShader* Load(const std::vector<uint8_t>& file) {
    return CPostEffectShader::Create(&pool_, device_, StreamOver(file));
  }
};

// Compares whole entries as raw bytes, so padding counts as well. Both arrays must hold count
// entries; a count of 0 compares nothing and passes.
template <class T>
void ExpectSameEntries(const T* a, const T* b, uint32_t count) {
  EXPECT_EQ(std::memcmp(a, b, sizeof(T) * count), 0);
}

TEST_F(PostEffectLoaderTest, TheOldLayoutLoadsTheSameTablesAsItsCurrentTwin) {
  fixtures::PostEffectFileContent content = fixtures::StandardPostEffectContent();
  // The file bytes are a temporary that is gone after this statement, so the table reads further
  // down rely on the shader holding its own data.
  CPostEffectShader* current = Load(fixtures::BuildPostEffectFile(content));
  // Only the layout flag differs between the two builds, so a table mismatch points at how the
  // layout is written or read and not at the content.
  content.oldLayout = true;
  const std::vector<uint8_t> oldFile = fixtures::BuildPostEffectFile(content);
  CPostEffectShader* old = Load(oldFile);
  ASSERT_NE(current, nullptr);
  ASSERT_NE(old, nullptr);
  const S_POST_EFFECT_TABLES& a = current->Tables();
  const S_POST_EFFECT_TABLES& b = old->Tables();
  // Fixed counts come first: two equally empty tables would otherwise pass the comparisons below.
  // They are ASSERTs because the counts also set how many bytes get compared.
  ASSERT_EQ(a.parameterCount, 8u);
  ASSERT_EQ(a.passCount, 2u);
  ASSERT_EQ(a.passRecordCount, 14u);
  EXPECT_EQ(a.parameterCount, b.parameterCount);
  EXPECT_EQ(a.samplerCount, b.samplerCount);
  EXPECT_EQ(std::memcmp(a.strings, b.strings, a.stringAreaSize), 0);
  EXPECT_EQ(std::memcmp(a.values, b.values, a.valueBlockSize), 0);
  ExpectSameEntries(a.parameters, b.parameters, a.parameterCount);
  ExpectSameEntries(a.textures, b.textures, a.textureCount);
  ExpectSameEntries(a.samplerStates, b.samplerStates, a.samplerCount);
  // There is one mask for each pair of parameter and technique, hence the product; the sampler
  // masks are sized the same way.
  ExpectSameEntries(a.parameterMasks, b.parameterMasks, a.parameterCount * a.techniqueCount);
  ExpectSameEntries(a.samplerMasks, b.samplerMasks, a.samplerCount * a.techniqueCount);
  ExpectSameEntries(a.passes, b.passes, a.passCount);
  ExpectSameEntries(a.passRecords, b.passRecords, a.passRecordCount);
  ExpectSameEntries(a.passStates, b.passStates, a.passStateCount);
  // Pass 1 uses parameters 0..6 and pass 0 parameters 0 and 1; passes 32..95 are unused.
  EXPECT_EQ(b.ParameterMask(0, 0).words[0], 3u);
  // A mask has one bit for each pass. Parameter 0 is used by passes 0 and 1, so its word is 1 + 2
  // = 3; parameter 6 is used by pass 1 alone, which gives 2.
  EXPECT_EQ(b.ParameterMask(0, 6).words[0], 2u);
  EXPECT_EQ(b.ParameterMask(0, 6).words[1] | b.ParameterMask(0, 6).words[2], 0u);
  EXPECT_FALSE(b.ParameterMask(0, 7).Has(0));
  // The run-time bindings follow the masks.
  EXPECT_EQ(old->RuntimePass(0)->parameterCount, 2u);
  // Parameters 0 to 6 make seven bindings. Parameter 7 is in neither pass and so is bound nowhere.
  EXPECT_EQ(old->RuntimePass(1)->parameterCount, 7u);
  EXPECT_EQ(old->RuntimePass(1)->samplerCount, 1u);
  current->Release();
  old->Release();
  EXPECT_EQ(pool_.GetUsedSize(), 0u);
}

TEST_F(PostEffectLoaderTest, AStringOffsetAtOrPastTheStringAreaReadsAsAbsent) {
  std::vector<uint8_t> file = fixtures::BuildPostEffectFile(fixtures::StandardPostEffectContent());
  const fixtures::PostEffectFileLayout layout = fixtures::PostEffectLayoutOf(file);
  // The four bytes at 0x58 are read as the size of the string area, the bound that decides whether
  // a string offset is valid.
  uint32_t stringBytes = 0;
  std::memcpy(&stringBytes, &file[0x58], 4);
  // Texture 0's semantic ("INPUT_SCENE") at the area's size, texture 1's name past it.
  std::memcpy(&file[layout.textures + 4], &stringBytes, 4);
  const uint32_t past = stringBytes + 100;
  // A texture entry takes 24 bytes, with the name's offset at its start and the semantic's 4 bytes
  // in, so textures + 24 is the name of texture 1.
  std::memcpy(&file[layout.textures + 24], &past, 4);
  CPostEffectShader* shader = Load(file);
  ASSERT_NE(shader, nullptr);
  S_POST_EFFECT_TEXTURE_DESC desc;
  // A bad string offset does not fail the load or the description: the call still answers true,
  // the field concerned is null and the valid name beside it survives.
  ASSERT_TRUE(shader->GetTextureDesc(0u, desc));
  EXPECT_STREQ(desc.name, "SceneTex");
  EXPECT_EQ(desc.semantic, nullptr);
  ASSERT_TRUE(shader->GetTextureDesc(1u, desc));
  EXPECT_EQ(desc.name, nullptr);
  // The other side of the bound: stringBytes - 1 is the last offset that still resolves to a
  // pointer into the area, while stringBytes itself already reads as absent.
  EXPECT_EQ(shader->Tables().String(stringBytes - 1), shader->Tables().strings + stringBytes - 1);
  shader->Release();
}

TEST_F(PostEffectLoaderTest, EveryDamagedFileIsRefusedWithTheAllocatorBackAtItsStart) {
  for (PostEffectDamage damage : fixtures::kPostEffectBodyDamages) {
    SCOPED_TRACE(fixtures::PostEffectDamageName(damage));
    // Both marks are taken anew for each damage, so a leak is reported under the damage that
    // caused it. The block count would also show a leaked block that the byte count alone might
    // not make obvious.
    const size_t used = pool_.GetUsedSize();
    const int blocks = pool_.GetAllocatedBlockCount();
    EXPECT_EQ(Load(fixtures::DamagedPostEffectFile(damage)), nullptr);
    EXPECT_EQ(pool_.GetUsedSize(), used);
    EXPECT_EQ(pool_.GetAllocatedBlockCount(), blocks);
  }
  // These damages lie in the programs: Create accepts the file and the refusal comes from
  // LoadPrograms, so a shader exists and has to be released by the test.
  for (PostEffectDamage damage : fixtures::kPostEffectProgramDamages) {
    SCOPED_TRACE(fixtures::PostEffectDamageName(damage));
    const size_t used = pool_.GetUsedSize();
    S_POST_EFFECT_VS_BANKS banks;
    ASSERT_TRUE(banks.CreateQuad(device_));
    // The bytes need a name here because the stream is read again by LoadPrograms after Create has
    // returned.
    const std::vector<uint8_t> file = fixtures::DamagedPostEffectFile(damage);
    CByteArrayInputStream& stream = StreamOver(file);
    CPostEffectShader* shader = CPostEffectShader::Create(&pool_, device_, stream);
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(shader->LoadPrograms(stream, banks));
    // The shader goes before the banks, since letting go of a built-in vertex shader also clears
    // its bank entry. The pool is measured once both are gone.
    shader->Release();
    banks.Release();
    EXPECT_EQ(pool_.GetUsedSize(), used);
  }
}

TEST_F(PostEffectLoaderTest, DescriptionsAnswerByIndexAndByNameHash) {
  CPostEffectShader* shader =
      Load(fixtures::BuildPostEffectFile(fixtures::StandardPostEffectContent()));
  ASSERT_NE(shader, nullptr);
  S_POST_EFFECT_PARAMETER_DESC p;
  ASSERT_TRUE(shader->GetParameterDesc("g_fScale", p));
  EXPECT_STREQ(p.semantic, "SCALE");
  EXPECT_EQ(p.type, 21u);
  EXPECT_TRUE(p.hasAnnotation);
  EXPECT_EQ(p.valueSize, 4u);
  // An unused parameter has no description; indices past the table none either.
  EXPECT_FALSE(shader->GetParameterDesc("g_fUnused", p));
  // p was filled by the successful lookup above, so a null name shows that a failed lookup clears
  // the description and leaves no stale data.
  EXPECT_EQ(p.name, nullptr);
  // The table has eight parameters, 0 to 7, which makes 8 the first index past it.
  EXPECT_FALSE(shader->GetParameterDesc(8u, p));
  S_POST_EFFECT_RT_DESC_INFO rt;
  ASSERT_TRUE(shader->GetRenderTargetDesc(1, rt));
  EXPECT_FLOAT_EQ(rt.widthScale, 0.5f);
  EXPECT_FALSE(shader->GetRenderTargetDesc(3, rt));  // the external texture has none
  S_POST_EFFECT_TECHNIQUE_DESC t;
  ASSERT_TRUE(shader->GetTechniqueDesc("Main", t));
  EXPECT_EQ(t.passCount, 2u);
  // The standard content has the single technique "Main" at index 0, so index 1 is already out of
  // range.
  EXPECT_FALSE(shader->GetTechniqueDesc(1u, t));
  S_POST_EFFECT_SAMPLER_DESC s;
  ASSERT_TRUE(shader->GetSamplerDesc("texHalf", s));
  EXPECT_EQ(s.texture, 1u);
  S_POST_EFFECT_ANNOTATION_DESC a;
  EXPECT_TRUE(shader->GetAnnotation(0, a));
  EXPECT_FALSE(shader->GetAnnotation(1, a));

  // A value goes to every parameter of that name whose value is large enough.
  const float scale = 2.0f;
  EXPECT_TRUE(shader->SetValueByName("g_fScale", &scale, 4));
  // The value of g_fScale is 4 bytes: a write of 4 fits, and one of 8 is refused as a whole.
  EXPECT_FALSE(shader->SetValueByName("g_fScale", &scale, 8));
  EXPECT_FALSE(shader->SetValueByName(nullptr, &scale, 4));
  EXPECT_TRUE(shader->SetValueBySemantic("SCALE", &scale, 4));
  uint32_t size = 0;
  float stored = 0.0f;
  // Parameter 0 is g_fScale. The call fills size while it returns the address of the value, which
  // is why size is checked afterwards.
  std::memcpy(&stored, shader->GetParameterValue(0, size), 4);
  EXPECT_EQ(stored, 2.0f);
  EXPECT_EQ(size, 4u);
  shader->Release();
}

TEST_F(PostEffectLoaderTest, ATechniqueWithoutPassesLoadsAndBeginsNone) {
  fixtures::PostEffectFileContent content = fixtures::StandardPostEffectContent();
  // The added technique follows "Main" and gets index 1; index 2 stays unused and serves below as
  // the one out of range.
  content.techniques.push_back({"Empty", {}});
  CPostEffectShader* shader = Load(fixtures::BuildPostEffectFile(content));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->PassIndex(1, 0), kPostEffectNoIndex);
  EXPECT_FALSE(shader->BeginPass(nullptr, 1, 0, nullptr, 0, true));
  EXPECT_FALSE(shader->BeginPass(nullptr, 2, 0, nullptr, 0, true));
  // Neither refused BeginPass may leave a pass marked as current, or a later one would start from
  // a wrong state.
  EXPECT_EQ(shader->CurrentPass(), CPostEffectShader::kNoPass);
  shader->Release();
}

TEST_F(PostEffectLoaderTest, ABuiltInSlotIsSharedByTwoFilesOfOneKind) {
  const std::vector<uint8_t> file =
      fixtures::BuildPostEffectFile(fixtures::StandardPostEffectContent());
  S_POST_EFFECT_VS_BANKS banks;
  ASSERT_TRUE(banks.CreateQuad(device_));
  CPostEffectShader* shaders[2] = {};
  for (CPostEffectShader*& shader : shaders) {
    // The stream is reopened at the start of the file for each round, because the previous round
    // has read through it.
    CByteArrayInputStream& stream = StreamOver(file);
    shader = CPostEffectShader::Create(&pool_, device_, stream);
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->LoadPrograms(stream, banks));
  }
  CPostEffectVertexShader* copy = shaders[0]->RuntimePass(0)->vertexShader;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shaders[1]->RuntimePass(0)->vertexShader, copy);
  EXPECT_EQ(banks.bankA[0], copy);
  // Each of the two shaders holds one reference and the bank entry adds none. That lets the count
  // reach zero, and the entry empty itself, when the second shader is released.
  EXPECT_EQ(copy->GetRefCount(), 2);
  EXPECT_EQ(copy->SamplerId(), 0u);
  EXPECT_EQ(banks.bankA[1]->OffsetRegisters(), 2u);
  // A shader leaves its bank entry when its last pass lets it go.
  shaders[0]->Release();
  EXPECT_EQ(copy->GetRefCount(), 1);
  shaders[1]->Release();
  EXPECT_EQ(banks.bankA[0], nullptr);
  banks.Release();
  EXPECT_EQ(pool_.GetUsedSize(), 0u);
}

}  // namespace
}  // namespace obgl::testing
