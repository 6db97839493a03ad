// Scene contexts and engine scenes: light storage, frames, shadow passes, context switching,
// fog suspension and slot binding.
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader.h"
#include "fixtures/model/model_file_writer.h"
#include "tests/engine/scene/recording_shadow_mapper.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using testing::RecordingShadowMapper;

// Each x holds the running index of its vector, so a value read back tells which source vector it
// came from. Widening count first makes the product a size_t rather than a 32-bit one.
std::vector<Vector4> Lights(uint32_t count, uint32_t vectors) {
  std::vector<Vector4> v(size_t{count} * vectors);
  for (size_t i = 0; i < v.size(); ++i) v[i] = {static_cast<float>(i), 0, 0, 1};
  return v;
}

class SceneTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    scene_ = CScene::Create(device_, &heap_);
    ASSERT_NE(scene_, nullptr);
    // The second number is the point light capacity, 4, and the last flag gives the context an
    // ambient. The tests below count on both.
    base_ = CSceneContext::Create(PackContextWord(2, 4, 0, 0, true), &heap_);
    ASSERT_NE(base_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp has failed, so either pointer may still be null.
    // Both objects were made with the base fixture's device and heap and must go before it is torn
    // down.
    if (scene_) scene_->Release();
    if (base_) base_->Release();
    ShaderTest::TearDown();
  }
  // Reads the ambient from the built-in parameter block that shaders use. The scene's light set
  // keeps its own value, so the tests check the two separately.
  const Vector4& Ambient() const {
    const S_SHADER_PARAM_SLOT& slot =
        manager_->Builtin(BuiltinBlock::LightsAndFog)->Slot(light_slot::ambLit);
    return *reinterpret_cast<const Vector4*>(slot.value.f);
  }
  CScene* scene_ = nullptr;
  CSceneContext* base_ = nullptr;
  S_CAMERA camera_{};
};

TEST_F(SceneTest, ContextsKeepWhatTheirCapacityHolds) {
  const std::vector<Vector4> points = Lights(10, 4);
  // Ten lights are offered to a context with room for four. The first four stay, 4 x 4 = 16
  // vectors, so the last one kept is index 15 and its x is 15.
  base_->SetPointLights(10, points.data());
  EXPECT_EQ(base_->GetCount(LightKind::Point), 4u);
  EXPECT_EQ(base_->GetLights(LightKind::Point)[15].x, 15.0f);
  base_->SetDirectionalLights(1, points.data());
  // Each kind has its own four bits: one directional light gives 0x1 and the four points give
  // 0x40, together 0x41.
  EXPECT_EQ(base_->GetActiveWord(), 0x41u);
  // A zero word gives no capacity and no ambient, so the setters below are accepted but leave
  // nothing behind.
  CSceneContext* bare = CSceneContext::Create(0, &heap_);
  ASSERT_NE(bare, nullptr);
  bare->SetAmbient({1, 1, 1, 1});
  EXPECT_FALSE(bare->HasAmbient());
  bare->SetPointLights(3, points.data());
  EXPECT_EQ(bare->GetActiveWord(), 0u);
  S_SCENE_LIGHT_SET lights;
  bare->DescribeLights(lights);
  EXPECT_EQ(lights.counts[1], 0);
  bare->Release();
}

TEST_F(SceneTest, BeginIsRefusedForAMissingOrAddingContextAndTwice) {
  EXPECT_FALSE(scene_->Begin(camera_, nullptr, nullptr));
  CSceneContext* adding = CSceneContext::Create(PackContextWord(1, 0, 0, 0, false), &heap_);
  adding->SetKind(kContextAdds);
  EXPECT_FALSE(scene_->Begin(camera_, nullptr, adding));
  // The count is still 1, so a refused Begin keeps no reference to the context it was given.
  EXPECT_EQ(adding->GetRefCount(), 1);
  ASSERT_TRUE(scene_->Begin(camera_, nullptr, base_));
  EXPECT_EQ(base_->GetRefCount(), 2);
  // The manager points at the scene's own light set and not at a copy, and that set points at the
  // camera stored in the scene rather than at camera_.
  EXPECT_EQ(manager_->LightSet(), &scene_->GetLightSet());
  EXPECT_EQ(scene_->GetLightSet().camera, &scene_->GetCamera());
  EXPECT_FALSE(scene_->Begin(camera_, nullptr, base_));
  scene_->End();
  // One End brings the count back to 1, which also shows that the refused second Begin took no
  // reference.
  EXPECT_EQ(base_->GetRefCount(), 1);
  adding->Release();
}

TEST_F(SceneTest, ShadowPassesNestTheMapperAndBlockContextSelection) {
  RecordingShadowMapper mapper;
  CShadowMapper* cell = nullptr;
  // The mapper writes itself into this cell while it is in use and clears it at the end, as the
  // checks on cell before and after EndShadowPass show.
  mapper.SetCurrentMapperCell(&cell);
  scene_->SetShadowMapper(&mapper);
  ASSERT_TRUE(scene_->Begin(camera_, nullptr, base_));
  EXPECT_TRUE(scene_->SelectContext(nullptr, false));
  ASSERT_TRUE(scene_->BeginShadowPass(&mapper, nullptr, 7, 3));
  EXPECT_EQ(cell, &mapper);
  EXPECT_EQ(scene_->GetTargetParameter(), 3);
  // A second pass cannot open inside the first, and no context can be selected until
  // EndShadowPass. The same SelectContext call succeeds again afterwards.
  EXPECT_FALSE(scene_->BeginShadowPass(&mapper, nullptr, 7, 3));
  EXPECT_FALSE(scene_->SelectContext(base_, false));
  // Another use nests inside the pass without beginning again.
  ASSERT_TRUE(mapper.BeginShadowMapUse(device_, 9));
  mapper.EndShadowMapUse(device_);
  scene_->EndShadowPass();
  EXPECT_EQ(cell, nullptr);
  EXPECT_TRUE(scene_->SelectContext(base_, false));
  // A mapper that refuses must leave the scene outside any pass; otherwise later context selection
  // would stay blocked.
  mapper.refuseBegin_ = true;
  EXPECT_FALSE(scene_->BeginShadowPass(&mapper, nullptr, 1, 0));
  EXPECT_FALSE(scene_->IsInShadowPass());
  scene_->End();
  // The frame opens and closes with the scene's Begin and End. The nested use with 9 adds no entry
  // and its end is silent too, so "end" appears once; the refused pass logs begin1 with no end to
  // match.
  EXPECT_EQ(mapper.log_, "frame begin7 end begin1 /frame ");
  // The mapper is a local and is destroyed before TearDown releases the scene, so the scene has to
  // give up its reference here.
  scene_->SetShadowMapper(nullptr);
  EXPECT_EQ(mapper.GetRefCount(), 1);
}

TEST_F(SceneTest, TargetsBindOnceAFrame) {
  RecordingShadowMapper target;  // any counted resource serves as a target
  // Outside Begin and End there is no frame to bind a target to, so the call is refused.
  EXPECT_FALSE(scene_->BeginTarget(&target));
  ASSERT_TRUE(scene_->Begin(camera_, nullptr, base_));
  EXPECT_EQ(scene_->GetTargetMode(), 1);
  ASSERT_TRUE(scene_->BeginTarget(&target));
  EXPECT_EQ(target.GetRefCount(), 2);
  // The mode goes from 1 to 0 while a target is bound and back to 1 after EndTarget. The scene
  // holds one reference to the target for just that span.
  EXPECT_EQ(scene_->GetTargetMode(), 0);
  EXPECT_EQ(scene_->GetTargetParameter(), kBoundTargetParameter);
  EXPECT_FALSE(scene_->BeginTarget(&target));
  scene_->EndTarget();
  EXPECT_EQ(target.GetRefCount(), 1);
  EXPECT_EQ(scene_->GetTargetMode(), 1);
  scene_->End();
}

TEST_F(SceneTest, SuspendingFogTwiceSavesOnce) {
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1};
  S_FOG fog;
  InitFog(fog, 1, 10, 100, colour);
  ASSERT_TRUE(scene_->Begin(camera_, &fog, base_));
  ASSERT_TRUE(scene_->SelectContext(nullptr, true));
  // The second suspension finds the colour already zeroed. If it saved again, it would store those
  // zeros over the real colour and the resume below would read 0 instead of 0.5.
  ASSERT_TRUE(scene_->SelectContext(nullptr, true));
  EXPECT_TRUE(scene_->IsFogSuspended());
  EXPECT_EQ(scene_->GetLightSet().fog.colour[1], 0.0f);
  ASSERT_TRUE(scene_->SelectContext(nullptr, false));
  EXPECT_EQ(scene_->GetLightSet().fog.colour[1], 0.5f);
  ASSERT_TRUE(scene_->SelectContext(nullptr, false));  // not suspended: nothing changes
  EXPECT_EQ(scene_->GetLightSet().fog.colour[2], 0.75f);
  scene_->End();

  const float m[4] = {1, 2, 3, 4}, r[4] = {5, 6, 7, 8};
  // InitFogMode4 leaves the colour from the earlier InitFog in place, so colour[0] is still 0.25
  // further down.
  InitFogMode4(fog, 1, 2, m, r, 0.5f, 0.25f, 9);
  ASSERT_TRUE(scene_->Begin(camera_, &fog, base_));
  ASSERT_TRUE(scene_->SelectContext(nullptr, true));
  // What is saved and zeroed depends on the fog type: here the intensity, 9, and the R scale in
  // coefficientsR[3], 0.25, where the first fog lost its colour. Resuming has to restore the same
  // part.
  EXPECT_EQ(scene_->GetLightSet().fog.intensity, 0.0f);
  EXPECT_EQ(scene_->GetLightSet().fog.coefficientsR[3], 0.0f);
  EXPECT_EQ(scene_->GetLightSet().fog.colour[0], 0.25f);  // the colour is not the saved part
  ASSERT_TRUE(scene_->SelectContext(nullptr, false));
  EXPECT_EQ(scene_->GetLightSet().fog.intensity, 9.0f);
  EXPECT_EQ(scene_->GetLightSet().fog.coefficientsR[3], 0.25f);
  scene_->End();
}

TEST_F(SceneTest, ReplacingContextsSendTheirAmbientOrZero) {
  base_->SetAmbient({0.1f, 0.2f, 0.3f, 1});
  CSceneContext* dark = CSceneContext::Create(PackContextWord(1, 0, 0, 0, false), &heap_);
  CSceneContext* lit = CSceneContext::Create(PackContextWord(1, 0, 0, 0, true), &heap_);
  lit->SetAmbient({0.5f, 0.5f, 0.5f, 1});
  ASSERT_TRUE(scene_->Begin(camera_, nullptr, base_));
  EXPECT_EQ(scene_->GetLightSet().ambient.y, 0.2f);
  ASSERT_TRUE(scene_->SelectContext(dark, false));
  EXPECT_EQ(scene_->GetAppliedContext(), dark);
  // The context dark has no ambient, so zero is sent in place of the base's 0.1. Sending nothing
  // would leave the base's ambient in the shader block.
  EXPECT_EQ(Ambient().x, 0.0f);
  EXPECT_EQ(scene_->GetLightSet().ambient.x, 0.0f);
  ASSERT_TRUE(scene_->SelectContext(lit, false));
  EXPECT_EQ(Ambient().x, 0.5f);
  // An adding context adds its ambient to the base's and takes it back at the end.
  CSceneContext* extra = CSceneContext::Create(PackContextWord(0, 1, 0, 0, true), &heap_);
  extra->SetKind(kContextAdds);
  extra->SetAmbient({0.25f, 0, 0, 0});
  ASSERT_TRUE(scene_->SelectContext(extra, false));
  // The sum is 0.1 + 0.25 = 0.35, taken from the base context. Adding to the ambient of lit,
  // applied just before, would give 0.75.
  EXPECT_FLOAT_EQ(scene_->GetLightSet().ambient.x, 0.35f);
  EXPECT_FLOAT_EQ(Ambient().x, 0.35f);
  scene_->End();
  // End takes the added ambient off again, so the light set is back at the base's 0.1 and nothing
  // carries over into a later frame.
  EXPECT_FLOAT_EQ(scene_->GetLightSet().ambient.x, 0.1f);
  for (CSceneContext* c : {dark, lit, extra}) c->Release();
}

TEST_F(SceneTest, SlotsAreCountedAndFoundByHash) {
  CShader* shader = Make<CShader>(testing::MovLibrary());
  ASSERT_NE(shader, nullptr);
  scene_->SetShader(4, shader);
  // Setting the same shader again must not count it twice: one reference is the test's and one the
  // slot's, which makes 2.
  scene_->SetShader(4, shader);
  EXPECT_EQ(shader->GetRefCount(), 2);
  scene_->SetSlotName(4, "STD");
  scene_->SetSlotName(9, "STD");
  // Slots 4 and 9 carry the same name and the lower one is found. A hash that no slot carries
  // gives -1.
  EXPECT_EQ(scene_->FindSlot(HashName("STD")), 4);
  EXPECT_EQ(scene_->FindSlot(HashName("CNS")), -1);
  CScene* copy = CScene::Create(device_, &heap_);
  copy->CopySlotsFrom(scene_);
  EXPECT_EQ(copy->GetShader(4), shader);
  EXPECT_EQ(copy->GetSlotHash(9), HashName("STD"));
  // The copy shares the shader and takes a reference of its own, so the count rises to 3. Once the
  // copy is released and slot 4 cleared, only the test's reference is left.
  EXPECT_EQ(shader->GetRefCount(), 3);
  copy->Release();
  scene_->SetShader(4, nullptr);
  EXPECT_EQ(shader->GetRefCount(), 1);
  shader->Release();
}

TEST_F(SceneTest, BindingLeavesUnknownNamesUnboundAndGivesNoShader) {
  const std::vector<uint8_t> bytes = fixtures::ModelFileWriter::Write(fixtures::UnitCubeModel());
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  CModelData* model = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
  ASSERT_NE(model, nullptr);
  MeshEntry& entry = model->GetMeshGroups()->primary[0].entries[0];
  // Starting from 0, a slot that does hold a shader, makes the failed binding visible: it has to
  // overwrite the entry with kUnboundSlot instead of leaving a value that looks valid.
  entry.shaderSlot = 0;
  CShader* shader = Make<CShader>(testing::MovLibrary());
  scene_->SetShader(0, shader);
  EXPECT_FALSE(scene_->BindMaterialShaders(*model, false));
  EXPECT_EQ(entry.shaderSlot, kUnboundSlot);
  EXPECT_EQ(scene_->GetShaderForEntry(*model, 0, 0, 0, 0, 0), nullptr);  // never slot 0's
  // Only the slot's name changes here, so the match is made by name and not by the presence of a
  // shader. It also shows that an entry left unbound can be bound by a later call.
  scene_->SetSlotName(0, "cube");
  EXPECT_TRUE(scene_->BindMaterialShaders(*model, false));
  EXPECT_EQ(entry.shaderSlot, 0);
  EXPECT_EQ(scene_->GetShaderForEntry(*model, 0, 0, 0, 0, 0), shader);
  // The entry is bound by now, so the null results come from the last argument alone: 0 finds the
  // shader, while -1 and 256 find none.
  EXPECT_EQ(scene_->GetShaderForEntry(*model, 0, 0, 0, 0, -1), nullptr);
  EXPECT_EQ(scene_->GetShaderForEntry(*model, 0, 0, 0, 0, 256), nullptr);
  // The cube's parameters name nothing the plain shader knows.
  const ModelShaderParamSet& params = model->GetShaderParams()->sets[0];
  EXPECT_EQ(params.params[0].lookupCode, 3);  // no own block: left as they were
  scene_->SetShader(0, nullptr);
  shader->Release();
  model->Release();
}

}  // namespace
}  // namespace obgl
