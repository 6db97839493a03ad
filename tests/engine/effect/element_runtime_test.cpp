// The runtime a thread runs effects with: without a scope of its own every thread (the
// program's main thread, a channel worker copying its creator's) has the engine's particle
// operations, so an emitter stepped through the effect system or one of its channels places
// particles; a scope's runtime stands in front while it lives.
#include "engine/effect/element_runtime.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/channel/effect_channel.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/sprite_effect_files.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

// Two of the operations stand for the whole set: a default-constructed runtime has neither, the
// engine's has both.
bool HasEngineOperations(const EffectElementRuntime& runtime) {
  return runtime.initParticle != nullptr && runtime.updateTrail != nullptr;
}

TEST(EngineElementRuntime, EveryThreadWithoutAScopeHasTheParticleOperations) {
  EXPECT_TRUE(HasEngineOperations(EngineElementRuntime()));
  EXPECT_TRUE(HasEngineOperations(ElementRuntime()));
  bool otherThread = false;
  // Joined before the flag is read, so the two threads do not touch it at the same time. A new
  // thread starts without a scope.
  std::thread([&otherThread] { otherThread = HasEngineOperations(ElementRuntime()); }).join();
  EXPECT_TRUE(otherThread);

  EffectElementRuntime watched;
  {
    CElementRuntimeScope scope(watched);
    // Addresses are compared: the scope puts the caller's object itself in front, not a copy, so
    // watched must outlive the scope. Its empty operations are not filled in from the engine's.
    EXPECT_EQ(&ElementRuntime(), &watched);
    EXPECT_FALSE(HasEngineOperations(ElementRuntime()));
  }
  EXPECT_NE(&ElementRuntime(), &watched);
  EXPECT_TRUE(HasEngineOperations(ElementRuntime()));
}

class EngineRuntimeEffects : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    const S_EFFECT_SYSTEM_PARAMS params{kStageEffectWorkHeapBytes};
    system_ = CEffectSystem::Create(device_, &params, &heap_);
    ASSERT_NE(system_, nullptr);
    list_ = system_->CreateDisplayList(128, 64, 2, &heap_, 0);
    ASSERT_NE(list_, nullptr);
    camera_.Setup(Vector4{0, 0, -10, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, 1.5707964f,
                  1.0f, 100.0f, 1.0f, 1.0f);
    // The stream is opened on these raw bytes, so the vector has to live until LoadEffectData has
    // read them.
    const std::vector<uint8_t> file = fixtures::RedSpriteEffectFile();
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    data_ = system_->LoadEffectData(stream, pool_.Allocator());
    ASSERT_NE(data_, nullptr);
    prototype_ = system_->CreateEffectObjectFromData(*data_, nullptr, pool_.Allocator());
    ASSERT_NE(prototype_, nullptr);
    object_ = system_->Instantiate(*prototype_, pool_.Allocator());
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override {
    // The channel goes first, as its worker steps the object and submits to the list; then the
    // objects before the data they came from, and the system last.
    if (channel_ != nullptr) channel_->Release();
    for (CEffectObject* object : {object_, prototype_})
      if (object != nullptr) object->Release();
    if (data_ != nullptr) data_->Release();
    if (list_ != nullptr) list_->Release();
    if (system_ != nullptr) system_->Release();
    DeviceTest::TearDown();
  }

  // These pointers start as null because GoogleTest runs TearDown even when an ASSERT ended SetUp
  // early.
  CEffectSystem* system_ = nullptr;
  CDX9EffectDisplayList* list_ = nullptr;
  CEffectChannel* channel_ = nullptr;
  CCamera camera_;
  fixtures::EffectPool pool_{2 * 1024 * 1024};
  CEffectData* data_ = nullptr;
  CEffectObject* prototype_ = nullptr;
  CEffectObject* object_ = nullptr;
};

TEST_F(EngineRuntimeEffects, AnEmitterSteppedOnThisThreadPlacesItsSprites) {
  // Three steps of 0.05 s give the emitter 0.15 s to place sprites before the frame opens and the
  // object is submitted.
  for (int i = 0; i < 3; ++i) object_->Step(0.05f);
  ASSERT_NE(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr), nullptr);
  list_->SubmitEffectObject(object_);
  EXPECT_GT(list_->Accepted(), 0u);
  EXPECT_GT(list_->End(nullptr), 0u);
}

TEST_F(EngineRuntimeEffects, AChannelWorkerStepsAndRegistersWithItsCreatorsOperations) {
  channel_ = system_->CreateChannel(kStageEffectChannelDesc, &heap_);
  ASSERT_NE(channel_, nullptr);
  ASSERT_NE(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr), nullptr);
  channel_->BeginBatch(list_);
  for (int i = 0; i < 2; ++i) channel_->UpdateEffectObject(object_, 0.05f, kChannelModeStep);
  // The third step also submits, so the worker reaches the same 0.15 s before the object goes on
  // the list.
  channel_->UpdateEffectObject(object_, 0.05f, kChannelModeStepSubmit);
  channel_->EndBatch();
  // The counters below are read from this thread, so the worker must have finished the batch
  // first.
  channel_->WaitIdle();
  EXPECT_GT(list_->Accepted(), 0u) << "the worker's steps placed no sprite";
  EXPECT_EQ(list_->FramesBuilt(), 1u);
}

}  // namespace
}  // namespace obgl
