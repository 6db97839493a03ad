// The grass shader on the recording device: its parameter table and defaults, the setters
// that write only changes, the wind caches, the camera follow, the shared state block and a
// wind queued from another thread.
#include "engine/scenery/grass/grass_shader.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "engine/scenery/grass/wind.h"
#include "fixtures/shader/grass_shader_library.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using namespace grass_slot;

// std::array compares all four components exactly and in one expectation, so callers with rounded
// results have to check the components one by one.
std::array<float, 4> GrassRegisterValues(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

class GrassShaderTest : public testing::ShaderTest {
 protected:
  // Without a shared block the count is 0 and the shader comes with a state block of its own.
  // Passing another shader's block makes both use the same words. The caller releases the shader.
  CGrassShader* MakeGrass(CShaderParamBlock* shared = nullptr) {
    CShaderFile* library = Library(fixtures::GrassShaderLibrary());
    S_SHADER_CREATE_ARGS args = Args();
    CShaderParamBlock* blocks[1] = {shared};
    args.sharedBlocks = blocks;
    args.sharedBlockCount = shared != nullptr ? 1 : 0;
    auto* shader = static_cast<CGrassShader*>(CreateShaderFromLibrary<CGrassShader>(library, args));
    EXPECT_NE(shader, nullptr);
    return shader;
  }
  // Runs one full pass, since pending values reach the registers at CommitChanges. A failed
  // assertion here leaves this helper but not the calling test.
  static void Commit(CGrassShader& shader) {
    ASSERT_TRUE(shader.Begin());
    ASSERT_TRUE(shader.BeginPass(0));
    shader.CommitChanges();
    shader.EndPass();
  }
  // The change mask has one bit for each register slot. A setter raises the bit and a commit
  // clears it.
  static bool Changed(const CGrassShader& shader, uint32_t slot) {
    return (shader.GetOwnBlock()->ChangeMask() >> slot & 1u) != 0;
  }
};

TEST_F(GrassShaderTest, TheTableHoldsTheEighteenParametersWithTheirDefaults) {
  const S_SHADER_PARAM_DESC* table = CGrassShader::GetParameterTable();
  ASSERT_EQ(table->count, 18u);
  EXPECT_STREQ(table->entries[0].name, "g_vWindCurrentDir");
  EXPECT_EQ(table->entries[0].type, ShaderParamType::Vector);
  EXPECT_EQ(table->entries[1].type, ShaderParamType::Float);
  EXPECT_STREQ(table->entries[17].name, "g_vPigmentMapScale");
  EXPECT_EQ(table->entries[17].type, ShaderParamType::Float2);
  EXPECT_EQ(table->entries[17].flags, kParamVertex | kParamPixel);

  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  struct Default {
    uint32_t slot;
    std::array<float, 4> value;
  };
  // The defaults agree with each other in the wind cache's x: attribute 10 x 0.7 times power 1
  // gives 7, along the default direction (1, 0, 0).
  const Default defaults[] = {
      {kWindCurrentDir, {1, 0, 0, 0}},   {kWindCurrentPower, {1, 0, 0, 0}},
      {kFarClipBegin, {10000, 0, 0, 0}}, {kFarClipEnd, {20000, 0, 0, 0}},
      {kNearClip, {1000, 0, 0, 0}},      {kFarScaleEnd, {2000, 0, 0, 0}},
      {kAttribute, {10, 0.7f, 6, 0.5f}}, {kAttCache0, {7, 0, 60, 0}},
      {kAttCache1, {0.5f, 0, 0, 0}},     {kPigmentMapScale, {1, 1, 0, 0}},
  };
  for (const Default& d : defaults)
    EXPECT_EQ(GrassRegisterValues(shader->Register(d.slot)), d.value) << d.slot;
  EXPECT_FALSE(shader->FollowsEye());
  ASSERT_NE(shader->StateBlock(), nullptr);
  shader->Release();
}

TEST_F(GrassShaderTest, ScalingIsStoredLessOneAndClamped) {
  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  // The scales are stored as an offset from 1, so 0.5 becomes -0.5 and 1 becomes 0, meaning no
  // change.
  shader->SetScaling(1500, 2500, 0.5f, 1.0f);
  EXPECT_EQ(shader->Register(kFarScaleBegin).x, 1500);
  EXPECT_EQ(shader->Register(kFarScaleEnd).x, 2500);
  EXPECT_EQ(shader->Register(kWidthScale).x, -0.5f);
  EXPECT_EQ(shader->Register(kHeightScale).x, 0.0f);
  // A negative scale is clamped to 0 before 1 is taken off, giving -1. The scale 3 passes
  // unclamped and is stored as 2.
  shader->SetScaling(1500, 2500, -5.0f, 3.0f);
  EXPECT_EQ(shader->Register(kWidthScale).x, -1.0f);
  EXPECT_EQ(shader->Register(kHeightScale).x, 2.0f);
  shader->Release();
}

TEST_F(GrassShaderTest, WritingAValueTwiceMarksItsRegisterOnce) {
  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  // Creation leaves registers marked as changed. This commit clears them, so that the later marks
  // come from the setters under test.
  Commit(*shader);
  EXPECT_FALSE(Changed(*shader, kNearClip));
  shader->SetNearClip(50.0f);
  EXPECT_TRUE(Changed(*shader, kNearClip));
  Commit(*shader);
  // The value is compared with the stored one before it is written, so repeating it costs no
  // upload at the next commit.
  shader->SetNearClip(50.0f);
  EXPECT_FALSE(Changed(*shader, kNearClip));
  shader->SetEyePosition(Vector4{1, 2, 3, 1});
  EXPECT_TRUE(Changed(*shader, kEyePosition));
  shader->Release();
}

TEST_F(GrassShaderTest, TheWindCachesFollowDirectionPowerAndAttribute) {
  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  shader->SetWindDirection(Vector4{1, 0, 0, 0});
  shader->SetWindPower(2.0f);
  // The cache must follow whichever of the three inputs was set last. Its x is 10 x 1.3 x power 2
  // = 26 along the direction's x, and y is 0 because the direction has no y.
  shader->SetAttribute(Vector4{10, 1.3f, 0.5f, 0.5f});
  const std::array<float, 4> cache = GrassRegisterValues(shader->Register(kAttCache0));
  EXPECT_FLOAT_EQ(cache[0], 26.0f);
  EXPECT_EQ(cache[1], 0.0f);
  EXPECT_EQ(cache[2], 0.0f);
  EXPECT_FLOAT_EQ(cache[3], -5.0f);
  EXPECT_EQ(shader->Register(kAttCache1).x, 0.5f);
  shader->Release();
}

TEST_F(GrassShaderTest, SetWindTakesStrengthDirectionAttributeAndPhase) {
  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  grass::CWind* wind = grass::CWind::Create(&heap_);
  ASSERT_NE(wind, nullptr);
  // The three values land in x, y and w of the attribute. The z component stays 0 because this
  // wind has not been updated from a gust.
  wind->SetAttributeValues(10.0f, 1.3f, 0.5f);
  wind->SetPhase(1.25f);
  shader->SetWind(*wind);
  EXPECT_EQ(shader->Register(kWindCurrentPower).x, 0.0f);
  EXPECT_EQ(GrassRegisterValues(shader->Register(kAttribute)),
            (std::array<float, 4>{10, 1.3f, 0, 0.5f}));
  // The wind carries a single phase, which SetWind copies into both phase registers. A queued
  // record can set the two apart.
  EXPECT_EQ(shader->Register(kPhase).x, 1.25f);
  EXPECT_EQ(shader->Register(kOscPhase).x, 1.25f);
  // No power: no push along the wind.
  EXPECT_EQ(shader->Register(kAttCache0).x, 0.0f);
  wind->Release();
  shader->Release();
}

TEST_F(GrassShaderTest, TheFollowedCameraReachesTheRegistersAtTheCommit) {
  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  S_CAMERA camera;
  camera.eye = Vector4{5, 6, 7, 1};
  camera.nearZ = 2.0f;
  camera.farZ = 900.0f;
  // The camera is read when the shader commits, not here, so it has to stay alive through both
  // commits below.
  shader->SetFollowedCamera(&camera);
  // The flags stand for eye, far clip and near clip. With the middle one off, the far clip keeps
  // its default 10000 while the near clip takes the camera's 2.
  shader->SetCameraFollow(true, false, true);
  Commit(*shader);
  EXPECT_EQ(GrassRegisterValues(shader->Register(kEyePosition)),
            (std::array<float, 4>{5, 6, 7, 1}));
  EXPECT_EQ(shader->Register(kFarClipBegin).x, 10000.0f);
  EXPECT_EQ(shader->Register(kNearClip).x, 2.0f);
  // The flags left out count as on, so the far plane is followed now. Both ends of the far fade
  // take the same 900.
  shader->SetCameraFollow(true);
  Commit(*shader);
  EXPECT_EQ(shader->Register(kFarClipBegin).x, 900.0f);
  EXPECT_EQ(shader->Register(kFarClipEnd).x, 900.0f);
  shader->Release();
}

TEST_F(GrassShaderTest, TwoShadersShareOneStateBlockAndCompareItsWords) {
  CGrassShader* first = MakeGrass();
  ASSERT_NE(first, nullptr);
  CGrassShader* second = MakeGrass(first->StateBlock());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->StateBlock(), first->StateBlock());
  first->SetStateWord(2, 7);
  EXPECT_TRUE(first->IsStateChanged());
  // The word was written through the first shader and is read through the second, which shows one
  // shared block instead of two copies.
  EXPECT_EQ(second->StateWord(2), 7u);
  EXPECT_TRUE(CGrassShader::IsSameState(first->StateBlock(), second->StateBlock()));
  CGrassShader* third = MakeGrass();
  ASSERT_NE(third, nullptr);
  // The comparison goes by the words and not by the block's address: the third shader's separate
  // block counts as equal once its word 2 also holds 7.
  EXPECT_FALSE(CGrassShader::IsSameState(first->StateBlock(), third->StateBlock()));
  third->SetStateWord(2, 7);
  EXPECT_TRUE(CGrassShader::IsSameState(first->StateBlock(), third->StateBlock()));
  Commit(*first);
  EXPECT_FALSE(first->IsStateChanged());
  third->Release();
  second->Release();
  first->Release();
}

TEST_F(GrassShaderTest, AWindQueuedFromAnotherThreadIsAppliedByTheNextCommit) {
  CGrassShader* shader = MakeGrass();
  ASSERT_NE(shader, nullptr);
  S_GRASS_WIND_RECORD record;
  record.attribute = Vector4{10, 1.3f, 0.5f, 0.5f};
  record.direction = Vector4{1, 0, 0, 0};
  record.strength = 2.0f;
  record.phase = 0.75f;
  record.oscillation = 0.25f;
  // Joining at once means that the record is certainly queued before the checks below, so this
  // half of the test does not depend on timing.
  std::thread([&] { shader->QueueWind(record); }).join();
  EXPECT_TRUE(shader->HasPendingWind());
  // Queuing leaves the registers alone. They change at the commit, on the thread that renders.
  EXPECT_EQ(shader->Register(kPhase).x, 0.0f);
  Commit(*shader);
  EXPECT_FALSE(shader->HasPendingWind());
  EXPECT_EQ(shader->Register(kWindCurrentPower).x, 2.0f);
  EXPECT_EQ(shader->Register(kPhase).x, 0.75f);
  EXPECT_EQ(shader->Register(kOscPhase).x, 0.25f);
  EXPECT_FLOAT_EQ(shader->Register(kAttCache0).x, 26.0f);

  // Winds queued while the rendering thread commits: every commit sees a whole record.
  record.phase = record.oscillation = -1.0f;
  // Phase and oscillation are made equal and committed before the producer starts. Otherwise the
  // loop could still see the earlier 0.75 and 0.25 and fail without any torn record.
  shader->QueueWind(record);
  Commit(*shader);
  std::atomic<bool> done{false};
  std::thread producer([&] {
    // The producer works on its own copy, so the two threads share nothing but the shader's queue
    // and the flag.
    S_GRASS_WIND_RECORD r = record;
    for (int i = 0; i < 2000; ++i) {
      r.phase = r.oscillation = static_cast<float>(i);
      shader->QueueWind(r);
    }
    done = true;
  });
  while (!done) {
    Commit(*shader);
    // Each queued record holds the same number in both fields, so a mismatch would mean that a
    // commit had mixed two records.
    EXPECT_EQ(shader->Register(kPhase).x, shader->Register(kOscPhase).x);
  }
  producer.join();
  // The flag can be seen before the last record has been applied, so one more commit is needed
  // after the join. Records replaced before a commit are skipped, and the newest one, 1999, must
  // be left.
  Commit(*shader);
  EXPECT_EQ(shader->Register(kPhase).x, 1999.0f);
  shader->Release();
}

}  // namespace
}  // namespace obgl
