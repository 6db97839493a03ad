// The null effect engine: effect objects and their containers under the caller's control, the
// element count, and the channel ring that waits while full and reports a dead worker once.
#include "engine/effect/effect_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "fixtures/gfx/device_host.h"

namespace obgl {
namespace {

class EffectSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { system_ = CEffectSystem::Create({}); }
  void TearDown() override {
    system_->Destroy();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  CEffectSystem* system_ = nullptr;
  fixtures::HeapAllocator heap_;
};

TEST_F(EffectSystemTest, ObjectsStopEmittingEndOnTheirNextStepAndGiveTheirElementsBack) {
  const uint8_t bytes[] = {1, 2, 3};
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes, 0, sizeof bytes));
  CEffectData* data = system_->LoadEffectData(stream, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Bytes(), 3u);
  EXPECT_EQ(system_->ElementCapacity(), kEffectSystemPoolBytes / 256);

  CEffectObject* object = system_->CreateEffect(data, &heap_);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(system_->UsedElements(), kEffectObjectContainers);
  EXPECT_TRUE(object->IsDone());  // not started
  object->Start();
  object->Step(0.5f);
  EXPECT_FALSE(object->IsDone());
  object->SetContainerEnded(0, true);
  EXPECT_FALSE(object->IsDone());
  object->StopEmitting();
  object->Step(0.5f);
  EXPECT_TRUE(object->IsDone());
  EXPECT_EQ(object->Container(1).elapsed, 1.0f);
  object->Rearm();
  object->Rewind();
  EXPECT_FALSE(object->IsDone());
  EXPECT_EQ(object->Container(1).elapsed, 0.0f);
  object->Kill();
  EXPECT_TRUE(object->IsDone());

  system_->SetRefuseCreation(true);
  EXPECT_EQ(system_->CreateEffect(data, &heap_), nullptr);
  object->Release();
  EXPECT_EQ(system_->UsedElements(), 0u);
  EXPECT_EQ(system_->LiveEffects(), 0u);
  system_->ReleaseEffectData(data);

  CByteArrayInputStream empty;
  ASSERT_TRUE(empty.Open(bytes, 0, 0));
  EXPECT_EQ(system_->LoadEffectData(empty, nullptr), nullptr);
}

TEST_F(EffectSystemTest, AWokenChannelRunsItsRingInOrderAndStepsItsTargets) {
  const uint8_t bytes[] = {1};
  CByteArrayInputStream stream;
  stream.Open(bytes, 0, 1);
  CEffectData* data = system_->LoadEffectData(stream, nullptr);
  CEffectObject* object = system_->CreateEffect(data, &heap_);
  CEffectChannel* channel = system_->CreateChannel(kStageEffectChannelDesc);
  channel->SetRecording(true);
  channel->Push({EffectCommand::kFrameBegin, 0.0f, nullptr});
  channel->Push({EffectCommand::kStep, 0.2f, object});
  EXPECT_EQ(channel->Queued(), 2u);
  channel->SetStalled(true);
  channel->Wake();
  EXPECT_EQ(channel->PendingJobs(), 1u);
  EXPECT_EQ(object->StepCount(), 0u);
  channel->SetStalled(false);
  channel->MarkLayerComplete();
  EXPECT_EQ(channel->Queued(), 0u);
  EXPECT_EQ(channel->PendingJobs(), 0u);
  EXPECT_EQ(object->SteppedSeconds(), 0.2f);
  ASSERT_EQ(channel->History().size(), 3u);
  EXPECT_EQ(channel->History()[2].kind, EffectCommand::kLayerComplete);
  system_->DestroyChannel(channel);
  object->Release();
  system_->ReleaseEffectData(data);
}

TEST_F(EffectSystemTest, APushOnAFullRingWaitsForTheWorkerAndReportsTheStallOnce) {
  CEffectChannel* channel = system_->CreateChannel({4, 3, 0});
  channel->SetStalled(true);
  channel->SetStallReportMs(20);
  for (int i = 0; i < 4; ++i) channel->Push({EffectCommand::kStep, 0.0f, nullptr});
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    channel->Push({EffectCommand::kFrameBegin, 0.0f, nullptr});
    channel->Push({EffectCommand::kFrameBegin, 0.0f, nullptr});
    pushed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_FALSE(pushed.load());
  EXPECT_EQ(channel->Queued(), 4u);
  const uint32_t reports = CEffectChannel::ReportsStalls() ? 1 : 0;
  EXPECT_EQ(channel->StallReports(), reports);
  channel->SetStalled(false);
  while (!pushed.load()) {
    channel->Drain();
    std::this_thread::yield();
  }
  producer.join();
  EXPECT_EQ(channel->StallReports(), reports);
  system_->DestroyChannel(channel);
}

}  // namespace
}  // namespace obgl
