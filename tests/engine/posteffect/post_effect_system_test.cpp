// The post-effect system and its effects on the recording device: one system, the textures
// the texture tables declare, shared built-in vertex shaders, the parameter container's values
// and the preconditions of Render.
#include "engine/posteffect/post_effect_system.h"

#include <gtest/gtest.h>

#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_texture_list.h"
#include "tests/engine/posteffect/post_effect_system_support.h"

namespace obgl::testing {
namespace {

// The copy content with two more pooled entries of the scene's size.
fixtures::PostEffectFileContent TwoPooledContent() {
  fixtures::PostEffectFileContent c = fixtures::CopyPostEffectContent(false);
  // Kind 3 asks for a pooled texture and the last number picks descriptor 0, so both entries want
  // the same size and format. The scene stays entry 0, and these become entries 1 and 2.
  c.textures.push_back({"First", "", 3, 0});
  c.textures.push_back({"Second", "", 3, 0});
  return c;
}

TEST_F(PostEffectSystemTest, GetOrCreateAnswersTheOneSystemAndInitializeLinksNoCreatorTwice) {
  // A null allocator is fine here because the system already exists and nothing has to be created.
  // The call still adds a reference, which the test gives back.
  CPostEffectSystem* again = CPostEffectSystem::GetOrCreate(nullptr, device_);
  EXPECT_EQ(again, system_);
  again->Release();
  // The fixture's system is already set up, so this call must answer true without adding to the
  // registry's list.
  EXPECT_TRUE(system_->Initialize());
  int creators = 0;
  // Names are compared by position, so the order of the linked list is pinned too. The count of 12
  // afterwards catches creators that are missing.
  for (const IPostEffectFunctorCreator* c = system_->Registry().Head(); c; c = c->GetNext())
    EXPECT_STREQ(c->TypeName(), fixtures::kPostEffectFunctorTypeNames[creators++]);
  EXPECT_EQ(creators, 12);
}

TEST_F(PostEffectSystemTest, TwoSameSizeEntriesGetTwoTexturesAndASecondEffectReusesThem) {
  // Each load is a creation round of its own. Within a round a pooled texture is handed out once,
  // so entries 1 and 2 differ; the next round may take the same two again, in the same order.
  CPostEffect* first = Load(TwoPooledContent());
  CPostEffect* second = Load(TwoPooledContent());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CDX9Texture* a = first->TextureList()->Find(1);
  CDX9Texture* b = first->TextureList()->Find(2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(second->TextureList()->Find(1), a);
  EXPECT_EQ(second->TextureList()->Find(2), b);
  // The input scene is the creator's slot 0.
  EXPECT_EQ(first->TextureList()->Find(0), scene_);
}

TEST_F(PostEffectSystemTest, DescriptorSizesFollowTheBaseSizeScaleAndWidth) {
  const struct {
    float scale;
    uint32_t width, height;
    uint16_t expectWidth, expectHeight;
  } cases[] = {
      {0.5f, 0, 0, 640, 360},    // half the base, fraction truncated
      {0.0f, 0, 0, 1280, 720},   // no scale, no size: the base
      {0.0f, 100, 50, 100, 50},  // the size as given
      {0.25f, 2, 2, 322, 182},   // scaled plus the size
  };
  // The screen size passed to the load is the base that the scales multiply, in place of the 64 x
  // 64 scene. For the last case that gives 1280 x 0.25 + 2 = 322 and 720 x 0.25 + 2 = 182.
  const S_POST_EFFECT_SCREEN_SIZE screen{1280, 720};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    fixtures::PostEffectFileContent content = fixtures::CopyPostEffectContent(false);
    // The copy content brings descriptor 0, so the one added here has index 1, which the new
    // texture entry names as its last value.
    content.descriptors.push_back(TargetDescriptor(c.scale, c.width, c.height));
    content.textures.push_back({"Sized", "", 3, 1});
    CPostEffect* effect = Load(content, &screen);
    ASSERT_NE(effect, nullptr);
    const CDX9Texture* sized = effect->TextureList()->Find(1);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->Record().width, c.expectWidth);
    EXPECT_EQ(sized->Record().height, c.expectHeight);
  }
}

TEST_F(PostEffectSystemTest, LoadingOneFileTwiceCreatesEachBuiltInSamplingShaderOnce) {
  const fixtures::PostEffectFileContent content = fixtures::StandardPostEffectContent();
  ASSERT_NE(Load(content), nullptr);
  // The addresses are kept from the first load; the second load must find the bank entries filled
  // and leave them as they are.
  const CPostEffectVertexShader* plain = system_->Banks().bankA[0];
  const CPostEffectVertexShader* taps = system_->Banks().bankA[1];
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(taps, nullptr);
  ASSERT_NE(Load(content), nullptr);
  EXPECT_EQ(system_->Banks().bankA[0], plain);
  EXPECT_EQ(system_->Banks().bankA[1], taps);
  // One reference for each loaded effect. The fixture holds both effects until TearDown, so
  // neither shader can be freed and made again in between.
  EXPECT_EQ(plain->GetRefCount(), 2);
  EXPECT_EQ(taps->GetRefCount(), 2);
}

TEST_F(PostEffectSystemTest, AnUnknownOrMisspeltTypeNameFailsTheEffectWithNothingLeft) {
  const size_t before = pool_.GetUsedSize();
  for (const char* name : {"ImageBasedColorCorrect", "NoSuchFunctor"}) {
    SCOPED_TRACE(name);
    // The type name is resolved while the effect loads, so a failure has to give back whatever was
    // allocated up to that point. Load keeps just the effects that are not null, so TearDown has
    // nothing to release for these.
    EXPECT_EQ(Load(OnePassContent(name)), nullptr);
    EXPECT_EQ(pool_.GetUsedSize(), before);
  }
  // The spelling the registry knows, and a pass without a functor.
  EXPECT_NE(Load(OnePassContent("ImabeBasedColorCorrect")), nullptr);
  CPostEffect* none = Load(OnePassContent(""));
  ASSERT_NE(none, nullptr);
  // An empty functor name is valid and leaves a null functor for the pass, so code that walks the
  // passes has to allow for null.
  EXPECT_EQ(none->Technique(0)->Functor(0), nullptr);
}

TEST_F(PostEffectSystemTest, ContainerValuesAreCheckedBySizeAndTheLastOfAFrameIsApplied) {
  CPostEffect* effect = Load(fixtures::StandardPostEffectContent());
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  ASSERT_NE(container, nullptr);
  const int32_t scale = container->FindIndex("g_fScale");
  ASSERT_GE(scale, 0);
  EXPECT_EQ(container->FindIndex("NoSuchValue"), -1);
  const float first = 2.0f, second = 3.0f;
  EXPECT_FALSE(container->SetValue(scale, &first, 3));  // one byte short
  EXPECT_TRUE(container->SetValue(scale, &first, 4));
  EXPECT_TRUE(container->SetValueByName("g_fScale", &second, 4));
  // A write only marks the value as waiting; the shader's copy is updated during Render, which
  // then clears the mark.
  EXPECT_TRUE(container->GetValue(scale)->dirty);
  // The owned texture of the kind-4 entry exists.
  ASSERT_EQ(container->OwnedTextureCount(), 1u);
  EXPECT_NE(container->OwnedTextureAt(0).texture, nullptr);

  ASSERT_TRUE(effect->Render(scene_, 0, container));
  CPostEffectShader* shader = effect->Shader();
  uint32_t size = 0;
  // The parameter is looked up again by name because this index belongs to the shader's table,
  // whereas scale is an index into the container.
  const uint8_t* value = shader->GetParameterValue(shader->FindParameter("g_fScale"), size);
  ASSERT_NE(value, nullptr);
  float applied = 0.0f;
  std::memcpy(&applied, value, 4);
  // Both writes came before the render, so 3.0 has replaced 2.0 in the container and is the one
  // value that reaches the shader.
  EXPECT_EQ(applied, second);
  EXPECT_FALSE(container->GetValue(scale)->dirty);
}

TEST_F(PostEffectSystemTest, RenderNeedsAnInputSceneOnceAndATechniqueOfTheEffect) {
  CPostEffect* effect = Load(fixtures::CopyPostEffectContent(false));
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(effect->LastTechnique(), CPostEffect::kNoTechniqueRun);
  // The scene stays in the list after a render that named it.
  ASSERT_TRUE(effect->Render(scene_, 0, container));
  // The mark leaves the first render's draw out of the count. The copy technique has one pass, so
  // the second render must add exactly one draw.
  const size_t mark = Log().Mark();
  // A null scene is accepted here because the previous render left its input in the effect's
  // texture list.
  EXPECT_TRUE(effect->Render(nullptr, 0, container));
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawPrimitive), 1u);
  EXPECT_EQ(effect->LastTechnique(), 0);
  // Valid techniques run from 0 to TechniqueCount() - 1, so the count itself and -1 test both ends
  // of the range.
  EXPECT_FALSE(effect->Render(scene_, int32_t(effect->TechniqueCount()), container));
  EXPECT_FALSE(effect->Render(scene_, -1, container));
}

TEST_F(PostEffectSystemTest, ATechniqueRestoresTheDeviceStateItChanged) {
  CPostEffect* effect = Load(fixtures::StandardPostEffectContent());
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  // These values are set before the render so that the checks have something definite to find
  // again; a technique that left its own pass states behind would fail them.
  device_->SetZEnable(true);
  device_->SetZWriteEnable(1);
  device_->SetBlendMode(0x554400);
  // Taken before the render, since passes may draw into targets of another size than the one bound
  // now.
  const S_DX9_GD_VIEWPORT viewport = device_->GetViewport();
  ASSERT_TRUE(effect->Render(scene_, 0, container));
  EXPECT_TRUE(device_->GetZEnable());
  EXPECT_EQ(device_->GetZWriteEnable(), 1);
  EXPECT_FALSE(device_->GetScissorTestEnable());
  EXPECT_EQ(device_->GetBlendMode(), 0x554400u);
  const S_DX9_GD_VIEWPORT after = device_->GetViewport();
  EXPECT_EQ(after.width, viewport.width);
  EXPECT_EQ(after.height, viewport.height);
}

TEST(PostEffectTargetLists, OneFormatOfTheTargetListFormats) {
  EXPECT_FALSE(HaveSameTargetFormat(nullptr, 1));
  // The range runs past both ends of the accepted formats and over the gap from 5 to 10, so a
  // plain range check from 2 to 13 would fail.
  for (int32_t format = 0; format < 20; ++format)
    EXPECT_EQ(IsTargetListFormat(format), format == 2 || format == 3 || format == 4 ||
                                              format == 11 || format == 12 || format == 13)
        << format;
}

}  // namespace
}  // namespace obgl::testing
