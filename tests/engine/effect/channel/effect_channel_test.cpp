// Effect channels: the bounded ring and its producer wait, batches on the worker, the
// in-flight counter, and a particle system stepped in halves through a channel giving the
// same particles as one stepped on one thread.
#include "engine/effect/channel/effect_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_duplicator.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/effect_system.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle_element.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_effect_builder.h"
#include "fixtures/effect/xf1g_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr uint16_t kNoOpFlag = 1u << 3;  // a flag that runs nothing: the entry only passes

// An effect whose submission waits until the test lets it go: it holds the worker inside a
// batch.
class CHeldEffect final : public CEffect {
 public:
  // Stays alive to its owner and refuses to be cloned, so the channel can use it from the test's
  // stack. A test must keep it in scope until the worker is done with it.
  CHeldEffect() : CEffect(kEffectKindParticle, 0) {}
  void SetMeshContainer(CEffectMeshContainer*) override {}
  bool IsAlive() override { return true; }
  CEffect* Clone(int32_t, IMemoryAllocator*, uint32_t) override { return nullptr; }
  void Submit(IEffectEngine*, const void*) override {
    // The flag goes up before the spin, so a test that has seen it knows the worker has taken this
    // entry off the ring and is stuck here. Setting it after the loop would deadlock a test that
    // waits for it before letting go.
    entered.store(true);
    while (!released.load()) std::this_thread::yield();
  }
  std::atomic<bool> entered{false};
  // The test thread sets this and the worker reads it. Until it is true the batch cannot end, so a
  // test sets it before it calls WaitIdle or joins a blocked producer.
  std::atomic<bool> released{false};
};

// Registers one command per submission, at the clip w of the camera it is given.
class CChannelCopiedEffect final : public CEffect {
 public:
  CChannelCopiedEffect() : CEffect(kEffectKindParticle, 0) {}
  void SetMeshContainer(CEffectMeshContainer*) override {}
  bool IsAlive() override { return true; }
  CEffect* Clone(int32_t, IMemoryAllocator*, uint32_t) override { return nullptr; }
  void Submit(IEffectEngine* target, const void* view) override {
    // The cast is unchecked: the view handed to Submit has to be a CEffectCameraOBGL.
    const auto* camera = static_cast<const CEffectCameraOBGL*>(view);
    // With row vectors, m[3][3] is the clip w of the point (0, 0, 0, 1). The effect camera divides
    // its projection by far, so with far at 500 a point 30 in front gives 0.06 and one 20 in front
    // gives 0.04.
    target->Register(&command, camera->EffectViewProjection().m[3][3], 0);
  }
  // Registered by address, so it is a member: a local of Submit would be gone once Submit
  // returned.
  S_EFFECT_DRAW_CMD command;
};

// Row-vector convention: the offset sits in the fourth row, so a point times this matrix moves by
// (x, y, z).
Matrix44 ChannelTranslation(float x, float y, float z) {
  Matrix44 m = IdentityMatrix44();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// Builds the bytes of a file with one container holding one particle system. The parts are filled
// from the inside out, since each is moved into the one around it.
std::vector<uint8_t> ParticleSystemFile(float rate) {
  fixtures::ParticleSystemSpec particles;
  particles.rate = rate;
  particles.shape = EmissionShapeKind::SphereVolume;
  particles.capacity = 512;
  fixtures::Xf1gEffect effect;
  effect.block = fixtures::BuildParticleSystem(particles).bytes;
  fixtures::Xf1gContainer container;
  container.effects.push_back(std::move(effect));
  fixtures::Xf1gFile file;
  file.containers.push_back(std::move(container));
  return fixtures::WriteXf1g(file);
}

// Passes on whatever Load returns, so callers check for null. They release the object while the
// pool behind the allocator is still in scope.
CEffectObject* LoadEffect(const std::vector<uint8_t>& bytes, IMemoryAllocator* allocator) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  return CEffectObject::Load(stream, allocator, 0);
}

// One FNV-1a run that continues from the given hash, so records can be chained and their order
// changes the result. The product wraps modulo 2^32; starting from 2166136261, the single byte
// 0x61 gives 0xE40C292C.
uint32_t ChannelFnv1a(uint32_t hash, const uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Every live particle record of every element of every particle effect, in pool order.
uint32_t ObjectChecksum(CEffectObject& object, int32_t* live) {
  // With no live particle this seed is returned unchanged, so two empty objects compare equal. The
  // caller has to check the live count as well.
  uint32_t hash = 2166136261u;
  *live = 0;
  for (uint32_t c = 0; c < object.ContainerCount(); ++c) {
    for (uint32_t e = 0; e < object.Container(c).EffectCount(); ++e) {
      // Unchecked downcast: the object must hold particle effects and nothing else, as the files
      // from ParticleSystemFile do.
      auto* effect = static_cast<CParticleEffect*>(object.Container(c).Effect(e));
      for (uint32_t i = 0; i < effect->ElementCount(); ++i) {
        S_PARTICLE_ELEMENT* element = effect->Element(i);
        // The record size belongs to the element, so it is asked for again for each one.
        const uint32_t size = ElementParticleBytes(element);
        ForEachLiveParticle(element, [&](uint8_t* p, ParticlePoolBlock*) {
          // The whole record goes in, so a difference in one byte of it shows, not just one in
          // position or colour.
          hash = ChannelFnv1a(hash, p, size);
          ++*live;
        });
      }
    }
  }
  return hash;
}

class EffectChannelTest : public testing::DeviceTest {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs. That is why TearDown
  // tests system_ for null.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    fixtures::InstallParticleSystemMotion(runtime_);
    scope_ = std::make_unique<CElementRuntimeScope>(runtime_);
    const S_EFFECT_SYSTEM_PARAMS params{};
    system_ = CEffectSystem::Create(device_, &params, &heap_);
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override {
    // Channels go first, which ends their workers before the lists and the system are let go. Each
    // channel also holds a reference to the system until it is destroyed.
    for (CEffectChannel* channel : channels_) channel->Release();
    for (CDX9EffectDisplayList* list : lists_) list->Release();
    if (system_ != nullptr) system_->Release();
    scope_.reset();
    DeviceTest::TearDown();
  }
  // The fixture owns what this returns and releases it in TearDown, so a test must not release it
  // too. A refused channel comes back as null and is not recorded.
  CEffectChannel* MakeChannel(uint32_t capacity = 256) {
    CEffectChannel* channel = system_->CreateChannel({capacity, 3, 0}, &heap_);
    if (channel != nullptr) channels_.push_back(channel);
    return channel;
  }
  CDX9EffectDisplayList* MakeList(uint32_t capacity) {
    CDX9EffectDisplayList* list = system_->CreateDisplayList(128, capacity, 2, &heap_, 0);
    if (list != nullptr) lists_.push_back(list);
    return list;
  }

  EffectElementRuntime runtime_;
  // Built on runtime_ and declared after it, so it is also destroyed before it.
  std::unique_ptr<CElementRuntimeScope> scope_;
  CEffectSystem* system_ = nullptr;
  std::vector<CEffectChannel*> channels_;
  std::vector<CDX9EffectDisplayList*> lists_;
};

TEST_F(EffectChannelTest, CreateNeedsAnOwnerAndHoldsItUntilDestroyed) {
  EXPECT_EQ(CEffectChannel::Create(&heap_, nullptr, {256, 3, 0}), nullptr);
  EXPECT_EQ(CEffectChannel::Create(&heap_, system_, {0, 3, 0}), nullptr);
  // Counts are compared with this starting value, since the fixture already holds the system.
  const int32_t before = system_->GetRefCount();
  // Made directly and not through MakeChannel, so this test owns it and TearDown will not release
  // it a second time.
  CEffectChannel* channel = CEffectChannel::Create(&heap_, system_, {256, 3, 0});
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->HasWorker());
  EXPECT_EQ(channel->Capacity(), 256u);
  EXPECT_EQ(system_->GetRefCount(), before + 1);
  // Its worker never ran a batch: destroying it ends the thread all the same.
  channel->Release();
  EXPECT_EQ(system_->GetRefCount(), before);
}

TEST_F(EffectChannelTest, ABatchOfOnlyStartAndEndLeavesTheWorkerWaiting) {
  CEffectChannel* channel = MakeChannel();
  ASSERT_NE(channel, nullptr);
  // Rounds two and three end only if the worker went back to waiting after the batch before.
  // BatchesRun adds up over the channel's life, so it follows the loop counter.
  for (uint32_t batch = 1; batch <= 3; ++batch) {
    channel->BeginBatch(nullptr);
    channel->EndBatch();
    channel->WaitIdle();
    EXPECT_EQ(channel->PendingBatches(), 0);
    EXPECT_EQ(channel->BatchesRun(), batch);
    EXPECT_EQ(channel->Queued(), 0u);
  }
}

TEST_F(EffectChannelTest, AFullRingBlocksTheProducerUntilTheWorkerPops) {
  CEffectChannel* channel = MakeChannel(256);
  ASSERT_NE(channel, nullptr);
  CHeldEffect held;
  channel->BeginBatch(nullptr);
  // Once this entry is running, the batch start and the entry itself have left the ring, so
  // exactly 256 more fit.
  channel->PushRegister(&held, 0.5f, 0);
  while (!held.entered.load()) std::this_thread::yield();

  std::atomic<uint32_t> pushed{0};
  std::thread producer([&] {
    // 300 entries against 256 places: the last 44 can go in only after the worker has started to
    // pop again.
    for (uint32_t i = 0; i < 300; ++i) {
      channel->Push({0, 0, 0.0f, kNoOpFlag, 0}, nullptr);
      // Counted after Push returns, so a push that is still waiting is not included.
      pushed.fetch_add(1);
    }
    channel->EndBatch();
  });
  while (pushed.load() < 256) std::this_thread::yield();
  // The worker is held: the ring is full and the producer waits for its 257th entry.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // EXPECT and not ASSERT while the producer runs: an early return would destroy a joinable
  // std::thread, which ends the process.
  EXPECT_EQ(pushed.load(), 256u);
  EXPECT_EQ(channel->Queued(), 256u);

  // Must come before the join, because the producer cannot finish until the worker makes room.
  held.released.store(true);
  producer.join();
  channel->WaitIdle();
  EXPECT_EQ(pushed.load(), 300u);
  EXPECT_EQ(channel->Queued(), 0u);
  EXPECT_EQ(channel->BatchesRun(), 1u);
}

TEST_F(EffectChannelTest, AProducerWaitingLongOnAFullRingIsReportedOnce) {
  CEffectChannel* channel = MakeChannel(4);
  ASSERT_NE(channel, nullptr);
  // Shortens the report time so that the wait below passes it several times over.
  channel->SetWaitReportMs(20);
  CHeldEffect held;
  channel->BeginBatch(nullptr);
  channel->PushRegister(&held, 0.5f, 0);
  while (!held.entered.load()) std::this_thread::yield();
  // The report count is shared by the whole class, so the test looks at the difference.
  const uint32_t before = CEffectChannel::WaitReports();
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    // Four entries fill the ring and the fifth waits, so pushed stays false while the worker is
    // held.
    for (int i = 0; i < 6; ++i) channel->Push({0, 0, 0.0f, kNoOpFlag, 0}, nullptr);
    pushed.store(true);
    channel->EndBatch();
  });
  // Four times the report time: still one report for the one wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_FALSE(pushed.load());
  // A build that does not report waits has to show no new report at all.
  EXPECT_EQ(CEffectChannel::WaitReports() - before, CEffectChannel::ReportsWaits() ? 1u : 0u);
  held.released.store(true);
  producer.join();
  channel->WaitIdle();
  EXPECT_TRUE(pushed.load());
}

// Each of the three waits is held for a while and then ended by the other side: a waiter that
// sleeps until it is signalled looks at the channel a bounded number of times, however long
// it is held; one that polls looks tens of thousands of times.
TEST_F(EffectChannelTest, WaitsSleepUntilTheOtherSideSignalsThem) {
  constexpr auto kHold = std::chrono::milliseconds(50);
  // A few waits of each side, each its yields and a few sleeps.
  constexpr uint32_t kFewLooks = 16 * CEffectChannel::kWaitLooksBeforeSleep;
  CEffectChannel* channel = MakeChannel(4);
  ASSERT_NE(channel, nullptr);

  // WaitIdle while the worker is held inside a batch.
  CHeldEffect held;
  channel->BeginBatch(nullptr);
  channel->PushRegister(&held, 0.5f, 0);
  channel->EndBatch();
  while (!held.entered.load()) std::this_thread::yield();
  // The look count is shared by the class and covers both sides, so it is read afresh before each
  // of the three waits.
  uint32_t before = CEffectChannel::WaitLooks();
  std::atomic<bool> idle{false};
  // WaitIdle blocks its caller, so it needs a thread of its own while this one ends the hold.
  std::thread waiter([&] {
    channel->WaitIdle();
    idle.store(true);
  });
  std::this_thread::sleep_for(kHold);
  EXPECT_FALSE(idle.load());
  held.released.store(true);
  waiter.join();
  EXPECT_EQ(channel->PendingBatches(), 0);
  EXPECT_LE(CEffectChannel::WaitLooks() - before, kFewLooks);

  // The worker inside a batch whose next entry has not come yet.
  before = CEffectChannel::WaitLooks();
  // The worker enters the batch and finds nothing after its start for 50 ms. The looks of the
  // WaitIdle below are counted as well, which the bound leaves room for.
  channel->BeginBatch(nullptr);
  std::this_thread::sleep_for(kHold);
  channel->EndBatch();
  channel->WaitIdle();
  EXPECT_EQ(channel->BatchesRun(), 2u);
  EXPECT_LE(CEffectChannel::WaitLooks() - before, kFewLooks);

  // The producer on a full ring while the worker is held.
  CHeldEffect heldAgain;
  channel->BeginBatch(nullptr);
  // A second held effect is needed: both flags of the first are still true, so the worker would
  // run straight through it.
  channel->PushRegister(&heldAgain, 0.5f, 0);
  while (!heldAgain.entered.load()) std::this_thread::yield();
  before = CEffectChannel::WaitLooks();
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    // The fifth push finds four entries in the ring and waits, as the worker popped the start and
    // the held entry before.
    for (int i = 0; i < 6; ++i) channel->Push({0, 0, 0.0f, kNoOpFlag, 0}, nullptr);
    pushed.store(true);
    channel->EndBatch();
  });
  std::this_thread::sleep_for(kHold);
  EXPECT_FALSE(pushed.load());
  heldAgain.released.store(true);
  producer.join();
  channel->WaitIdle();
  EXPECT_EQ(channel->BatchesRun(), 3u);
  EXPECT_LE(CEffectChannel::WaitLooks() - before, kFewLooks);
}

TEST_F(EffectChannelTest, TheInFlightCounterHoldsQueuedBackStepsUntilTheWorkerRunsThem) {
  const std::vector<uint8_t> bytes = ParticleSystemFile(60.0f);
  fixtures::EffectPool pool(4 * 1024 * 1024);
  CEffectObject* object = LoadEffect(bytes, pool.Allocator());
  ASSERT_NE(object, nullptr);
  CEffectChannel* channel = MakeChannel();
  ASSERT_NE(channel, nullptr);
  CHeldEffect held;
  const int32_t before = EffectWorkCounter();
  channel->BeginBatch(nullptr);
  // Queued ahead of the step, so the worker cannot reach the step before the counter has been
  // read.
  channel->PushRegister(&held, 0.5f, 0);
  channel->UpdateEffectObject(object, kStep, kChannelModeStep);
  // The object holds one particle system, and its queued step adds one to the counter.
  EXPECT_EQ(EffectWorkCounter(), before + 1);
  held.released.store(true);
  channel->EndBatch();
  channel->WaitIdle();
  EXPECT_EQ(EffectWorkCounter(), before);
  // Comes after WaitIdle, since the worker uses the object until its step is done.
  object->Release();
}

TEST_F(EffectChannelTest, SteppingInHalvesThroughAChannelMatchesOneThread) {
  const std::vector<uint8_t> bytes = ParticleSystemFile(60.0f);
  fixtures::EffectPool poolA(4 * 1024 * 1024), poolB(4 * 1024 * 1024);
  CEffectObject* alone = LoadEffect(bytes, poolA.Allocator());
  CEffectObject* split = LoadEffect(bytes, poolB.Allocator());
  ASSERT_NE(alone, nullptr);
  ASSERT_NE(split, nullptr);
  CEffectChannel* channel = MakeChannel();
  ASSERT_NE(channel, nullptr);

  EffectRandSeed(1);
  for (int i = 0; i < 100; ++i) {
    for (uint32_t c = 0; c < alone->ContainerCount(); ++c) alone->Container(c).Update(kStep);
  }
  // The same seed again gives the second run the same random numbers. The runs follow one another
  // and are not interleaved, because both would otherwise draw from one sequence.
  EffectRandSeed(1);
  for (int i = 0; i < 100; ++i) {
    channel->BeginBatch(nullptr);
    channel->UpdateEffectObject(split, kStep, kChannelModeStep);
    channel->EndBatch();
    // Without this wait the next step could start on the object while the worker is still
    // finishing the last one.
    channel->WaitIdle();
  }
  EXPECT_EQ(EffectWorkCounter(), 0);
  int32_t liveAlone = 0, liveSplit = 0;
  const uint32_t expected = ObjectChecksum(*alone, &liveAlone);
  // Fills liveSplit as it goes, so it has to run before the counts are compared.
  EXPECT_EQ(ObjectChecksum(*split, &liveSplit), expected);
  EXPECT_EQ(liveSplit, liveAlone);
  // Keeps the match from passing on two empty or nearly empty systems.
  EXPECT_GT(liveAlone, 50);
  alone->Release();
  split->Release();
}

TEST_F(EffectChannelTest, ADuplicatorQueuedOnAChannelSubmitsItsInstancesOnTheWorker) {
  fixtures::Xf1gFile file;
  file.containers.emplace_back();
  fixtures::EffectPool pool(1024 * 1024);
  CEffectObject* object = LoadEffect(fixtures::WriteXf1g(file), pool.Allocator());
  ASSERT_NE(object, nullptr);
  CChannelCopiedEffect effect;
  CEffect* effects[] = {&effect};
  // The container is empty in the file and takes the test's own effect here. The effect and its
  // command sit on the stack, so the duplicator and the object are released before the test
  // returns.
  ASSERT_TRUE(object->Container(0).AdoptEffects(effects, 1, pool.Allocator()));
  CEffectDuplicator* duplicator = CEffectDuplicator::CreateFor(&heap_, 1, 3, 64);
  ASSERT_NE(duplicator, nullptr);
  const int32_t group = duplicator->AddGroup(object, 3, 3.0f);
  // Instance 0 is 30 in front of the eye and instance 1 is 20, so instance 0 is the farther one
  // and is expected first in the chain.
  ASSERT_TRUE(duplicator->AddInstance(group, ChannelTranslation(-4, 0, 10), 1.0f));
  ASSERT_TRUE(duplicator->AddInstance(group, ChannelTranslation(0, 0, 0), 1.0f));
  // At distance 20 with a field of view of 1 radian the view is about 11 wide to either side, so x
  // = 400 is far outside it.
  ASSERT_TRUE(duplicator->AddInstance(group, ChannelTranslation(400, 0, 0), 1.0f));  // culled
  CDX9EffectDisplayList* list = MakeList(64);
  CEffectChannel* channel = MakeChannel();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(channel, nullptr);
  CCamera camera;
  camera.Setup(Vector4{0, 0, -20, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
               500.0f, 1.0f, 1.0f);

  ASSERT_NE(system_->BeginFrame(1, list, &camera, nullptr, nullptr), nullptr);
  channel->BeginBatch(list);
  channel->PushSubmitDuplicator(duplicator);
  channel->PushSubmitDuplicator(nullptr);  // refused: nothing queued
  channel->EndBatch();
  channel->WaitIdle();
  // The worker closed the list with one wrapped command per visible instance, nearest last.
  EXPECT_EQ(list->Pending(), 0u);
  EXPECT_EQ(duplicator->SortedCount(), 2u);
  std::vector<const Matrix44*> drawn;
  for (const S_EFFECT_DL_ENTRY* e = list->Chain(); e != nullptr; e = e->next) {
    ASSERT_EQ(e->command->type, static_cast<uint16_t>(EffectCommandType::Transformed));
    // The cast is good only because the type was asserted just above.
    drawn.push_back(reinterpret_cast<const S_EFFECT_TRANSFORMED_CMD*>(e->command)->matrix);
  }
  // Addresses are compared, not values: each command points at the duplicator's own matrix, so the
  // duplicator is released after this.
  EXPECT_EQ(drawn, (std::vector<const Matrix44*>{duplicator->GetInstanceMatrix(group, 0),
                                                 duplicator->GetInstanceMatrix(group, 1)}));
  duplicator->Release();
  object->Release();
}

TEST_F(EffectChannelTest, SixteenChannelsRunAThousandFramesAndTheCounterReturnsToZero) {
  constexpr int kLists = 8, kFrames = 1000;
  const std::vector<uint8_t> bytes = ParticleSystemFile(30.0f);
  std::vector<std::unique_ptr<fixtures::EffectPool>> pools;
  std::vector<CEffectObject*> objects;
  std::array<CDX9EffectDisplayList*, kLists> lists{};
  std::array<CEffectChannel*, 2 * kLists> channels{};
  for (int l = 0; l < kLists; ++l) {
    lists[size_t(l)] = MakeList(256);
    ASSERT_NE(lists[size_t(l)], nullptr);
  }
  for (int c = 0; c < 2 * kLists; ++c) {
    channels[size_t(c)] = MakeChannel();
    ASSERT_NE(channels[size_t(c)], nullptr);
    // One effect object per channel, each on its own pool: a block is only touched by the
    // producer before it is queued and by its channel's worker after.
    pools.push_back(std::make_unique<fixtures::EffectPool>(2 * 1024 * 1024));
    objects.push_back(LoadEffect(bytes, pools.back()->Allocator()));
    ASSERT_NE(objects.back(), nullptr);
  }
  CCamera camera;
  camera.Setup(Vector4{0, 0, -20, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
               500.0f, 1.0f, 1.0f);
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int l = 0; l < kLists; ++l) {
      CDX9EffectDisplayList* list = lists[size_t(l)];
      while (list->Pending() != 0) std::this_thread::yield();
      // Starting the list again has to wait until both batches of its last frame have ended. By
      // then the two objects behind it are finished too, so the producer may step them again.
      ASSERT_NE(system_->BeginFrame(2, list, &camera, nullptr, nullptr), nullptr);
      for (int k = 0; k < 2; ++k) {
        // List l is fed by channels 2l and 2l + 1: list 3 gets channels 6 and 7.
        CEffectChannel* channel = channels[size_t(2 * l + k)];
        channel->BeginBatch(list);
        channel->UpdateEffectObject(objects[size_t(2 * l + k)], kStep, kChannelModeStepSubmit);
        channel->EndBatch();
      }
    }
  }
  // The loop waits only at the start of a list's frame, so the last batches may still be running
  // here.
  for (CEffectChannel* channel : channels) channel->WaitIdle();
  EXPECT_EQ(EffectWorkCounter(), 0);
  for (CEffectChannel* channel : channels) EXPECT_EQ(channel->BatchesRun(), uint32_t(kFrames));
  for (CDX9EffectDisplayList* list : lists) {
    // Two batches end in a list each frame, yet it counts as one frame built, so this is 1000 and
    // not 2000.
    EXPECT_EQ(list->FramesBuilt(), uint32_t(kFrames));
    EXPECT_EQ(list->Pending(), 0u);
  }
  for (CEffectObject* object : objects) object->Release();
}

}  // namespace
}  // namespace obgl
