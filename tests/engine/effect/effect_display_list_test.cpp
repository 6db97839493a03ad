// The effect display list on the recording device: depth buckets, the capacity and who wins
// when it is full, the parties of a frame, the frame record ring and drawing.
#include "engine/effect/effect_display_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "engine/effect/effect_draw_builder.h"
#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/gfx/streams.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

// Depths whose normalised depth is exact with near 1 and far 256 (a depth scale of 1/8):
// ApproxLog2(0.6) = -0.8 gives d = 0.9, ApproxLog2(0.9 / 128) = -7.2 gives d = 0.1.
constexpr float kDepthD09 = 0.6f;
constexpr float kDepthD01 = 0.9f / 128.0f;

S_CAMERA ListCamera() {
  CCamera camera;
  camera.Setup(Vector4{0, 0, -10, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f, 1.5707964f,
               1.0f, 256.0f, 1.0f, 1.0f);
  return camera;
}

// A command of the type that draws nothing, so that the builder adds no vertices.
S_EFFECT_DRAW_CMD NothingCommand() {
  S_EFFECT_DRAW_CMD command;
  command.type = static_cast<uint16_t>(EffectCommandType::Nothing);
  return command;
}

// Depths spread over the whole range (d from about 0.05 to 0.95) in an order of their own for
// each thread t.
float SpreadDepth(uint32_t i, uint32_t t, uint32_t each) {
  const float d = 0.05f + 0.9f * static_cast<float>((i * 7 + t) % each) / static_cast<float>(each);
  return std::exp2(8.0f * (d - 1.0f));
}

// Far to near: no entry's bucket is farther than the one before it.
void ExpectFarToNear(const CDX9EffectDisplayList& list) {
  float previous = 2.0f;
  for (const S_EFFECT_DL_ENTRY* e = list.Chain(); e != nullptr; e = e->next) {
    EXPECT_LE(static_cast<uint32_t>(128 * e->depth), static_cast<uint32_t>(128 * previous));
    previous = e->depth;
  }
}

class EffectDisplayListTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  void TearDown() override {
    for (CDX9EffectDisplayList* list : lists_) list->Release();
    DeviceTest::TearDown();
  }
  CDX9EffectDisplayList* Make(uint32_t capacity, uint32_t buckets = 128, uint32_t frames = 2) {
    CDX9EffectDisplayList* list =
        CDX9EffectDisplayList::Create(device_, buckets, capacity, 4 * capacity, frames, &heap_);
    if (list != nullptr) lists_.push_back(list);
    return list;
  }
  std::vector<const S_EFFECT_DRAW_CMD*> ChainOf(const CDX9EffectDisplayList& list) {
    std::vector<const S_EFFECT_DRAW_CMD*> out;
    for (const S_EFFECT_DL_ENTRY* e = list.Chain(); e != nullptr; e = e->next)
      out.push_back(e->command);
    return out;
  }

  S_CAMERA camera_ = ListCamera();
  std::vector<CDX9EffectDisplayList*> lists_;
};

TEST_F(EffectDisplayListTest, CreateRefusesMissingPartsAndLaysOutItsFrames) {
  EXPECT_EQ(CDX9EffectDisplayList::Create(nullptr, 128, 4, 16, 2, &heap_), nullptr);
  EXPECT_EQ(CDX9EffectDisplayList::Create(device_, 0, 4, 16, 2, &heap_), nullptr);
  EXPECT_EQ(CDX9EffectDisplayList::Create(device_, 128, 0, 16, 2, &heap_), nullptr);
  EXPECT_EQ(CDX9EffectDisplayList::Create(device_, 128, 4, 16, 0, &heap_), nullptr);
  EXPECT_EQ(CDX9EffectDisplayList::Create(device_, 128, 4, 16, 2, nullptr), nullptr);

  CDX9EffectDisplayList* list = Make(4, 128, 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRefCount(), 1);
  EXPECT_EQ(list->FrameCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    S_EFFECT_DL_FRAME& frame = list->Frame(i);
    EXPECT_EQ(frame.state.load(), EffectFrameState::Free);
    EXPECT_EQ(frame.vertexCapacity, 16u);
    EXPECT_EQ(frame.batchCapacity, 4u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.vertices) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.batches) % 16, 0u);
    ASSERT_NE(frame.stream, nullptr);
    EXPECT_EQ(frame.stream, list->Frame(0).stream);
  }
  // One reference per frame record on the shared stream of 16 vertices.
  EXPECT_EQ(list->Frame(0).stream->GetRefCount(), 3);
  EXPECT_EQ(list->Frame(0).stream->Length(), 16 * 32);
}

TEST_F(EffectDisplayListTest, WithCapacityOneTheNearerRegistrationWins) {
  CDX9EffectDisplayList* list = Make(1);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_FLOAT_EQ(list->DepthScale(), 0.125f);
  S_EFFECT_DRAW_CMD far = NothingCommand(), near = NothingCommand();
  list->Register(&far, kDepthD09, 0);
  EXPECT_TRUE(list->IsFull());
  EXPECT_EQ(list->HighestBucket(), 115u);  // 128 x 0.9
  list->Register(&near, kDepthD01, 0);
  EXPECT_EQ(list->Accepted(), 1u);
  EXPECT_EQ(list->Refused(), 1u);
  EXPECT_EQ(list->HighestBucket(), 12u);  // 128 x 0.1
  EXPECT_EQ(list->End(nullptr), 0u);
  EXPECT_EQ(list->PeakDemand(), 2u);
  EXPECT_EQ(ChainOf(*list), (std::vector<const S_EFFECT_DRAW_CMD*>{&near}));
  EXPECT_NEAR(list->Chain()->depth, 0.1f, 1e-6f);
}

TEST_F(EffectDisplayListTest, WithCapacityOneASameOrFartherBucketIsDropped) {
  CDX9EffectDisplayList* list = Make(1);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  S_EFFECT_DRAW_CMD first = NothingCommand(), same = NothingCommand(), farther = NothingCommand();
  list->Register(&first, kDepthD01, 0);
  list->Register(&same, kDepthD01, 0);
  list->Register(&farther, kDepthD09, 0);
  EXPECT_EQ(list->Refused(), 2u);
  list->End(nullptr);
  EXPECT_EQ(ChainOf(*list), (std::vector<const S_EFFECT_DRAW_CMD*>{&first}));
  EXPECT_EQ(list->PeakDemand(), 3u);
}

TEST_F(EffectDisplayListTest, OutOfRangeDepthsCountNowhere) {
  CDX9EffectDisplayList* list = Make(4);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  S_EFFECT_DRAW_CMD command = NothingCommand();
  const float cases[] = {
      1.0f,                                     // d = 1: at the far distance
      1.0f / 1024.0f,                           // d < 0: nearer than the near distance
      0.0f,                                     // no log at all
      -0.5f,                                    // behind the camera
      std::numeric_limits<float>::quiet_NaN(),  // NaN passes d < 0 and d >= 1 alike
      std::numeric_limits<float>::infinity(),   // d = +inf
  };
  for (float depth : cases) list->Register(&command, depth, 0);
  EXPECT_EQ(list->Accepted(), 0u);
  EXPECT_EQ(list->Refused(), 0u);
  list->End(nullptr);
  EXPECT_EQ(list->PeakDemand(), 0u);
  EXPECT_EQ(list->Chain(), nullptr);
}

TEST_F(EffectDisplayListTest, ACameraWithoutADepthRangeRegistersNothing) {
  // A far distance that is NaN leaves no depth scale: nothing may reach a bucket.
  CDX9EffectDisplayList* list = Make(4);
  ASSERT_NE(list, nullptr);
  S_CAMERA broken = camera_;
  broken.farZ = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(list->Begin(1, &broken, nullptr, nullptr));
  S_EFFECT_DRAW_CMD command = NothingCommand();
  for (float depth : {0.001f, 0.5f, 4.0f}) list->Register(&command, depth, 0);
  EXPECT_EQ(list->Accepted() + list->Refused(), 0u);
  list->End(nullptr);
}

TEST_F(EffectDisplayListTest, TheChainRunsFarToNearAndEvictionTakesTheFarthest) {
  CDX9EffectDisplayList* list = Make(3);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  S_EFFECT_DRAW_CMD far1 = NothingCommand(), far2 = NothingCommand(), mid = NothingCommand(),
                    near1 = NothingCommand(), near2 = NothingCommand();
  list->Register(&far1, kDepthD09, 7);
  list->Register(&mid, 0.125f, 8);  // d = 0.625, bucket 80
  list->Register(&far2, kDepthD09, 9);
  // Full: the first entry of the farthest bucket (the most recent, far2) goes; far1 stays.
  list->Register(&near1, kDepthD01, 10);
  EXPECT_EQ(list->HighestBucket(), 115u);
  // far1 goes next; its bucket is empty, so the highest falls to mid's bucket.
  list->Register(&near2, kDepthD01, 11);
  EXPECT_EQ(list->HighestBucket(), 80u);
  EXPECT_EQ(list->Refused(), 2u);
  list->End(nullptr);
  // Within a bucket the most recent first.
  EXPECT_EQ(ChainOf(*list), (std::vector<const S_EFFECT_DRAW_CMD*>{&mid, &near2, &near1}));
  EXPECT_EQ(list->Chain()->sortKey, 8u);
}

TEST_F(EffectDisplayListTest, BeginWaitsForEveryPartyAndTheLastEndBuilds) {
  CDX9EffectDisplayList* list = Make(4);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(2, &camera_, nullptr, nullptr));
  const uint32_t open = list->CurrentFrameIndex();
  EXPECT_EQ(list->Frame(open).state.load(), EffectFrameState::Building);
  EXPECT_EQ(list->End(nullptr), 0u);
  EXPECT_EQ(list->Pending(), 1u);
  // A Begin while one party has not ended refuses and changes nothing.
  EXPECT_FALSE(list->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_EQ(list->CurrentFrameIndex(), open);
  EXPECT_EQ(list->Frame(open).state.load(), EffectFrameState::Building);
  list->End(nullptr);
  // With no registration the record is still built.
  EXPECT_EQ(list->Frame(open).state.load(), EffectFrameState::Built);
  EXPECT_EQ(list->FramesBuilt(), 1u);
  EXPECT_EQ(list->Chain(), nullptr);
  // The ring moves on; a built frame that was never drawn is taken again.
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_EQ(list->CurrentFrameIndex(), (open + 1) % 2);
  list->End(nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_EQ(list->CurrentFrameIndex(), open);
  list->End(nullptr);
}

TEST_F(EffectDisplayListTest, BeginCopiesTheCameraTheSceneBlockAndTheFrameParameters) {
  CDX9EffectDisplayList* list = Make(4);
  ASSERT_NE(list, nullptr);
  list->SetFrameParameters(1, 77);
  uint32_t block[kEffectSceneParamWords];
  for (uint32_t i = 0; i < kEffectSceneParamWords; ++i) block[i] = 100 + i;
  ASSERT_TRUE(list->Begin(1, &camera_, block, nullptr));
  const S_EFFECT_DL_FRAME& frame = list->CurrentFrame();
  EXPECT_TRUE(frame.HasSceneParams());
  EXPECT_EQ(frame.sceneParams[21], 121u);
  EXPECT_EQ(frame.camera.farZ, 256.0f);
  EXPECT_EQ(frame.frameEnable, 1u);
  EXPECT_EQ(frame.frameValue, 77u);
  EXPECT_FLOAT_EQ(list->Camera().EffectProjection().m[2][3], -1.0f / 256.0f);
  // The eye row of the camera world matrix is the camera's position.
  EXPECT_NEAR(frame.context.cameraWorld.m[3][2], -10.0f, 1e-4f);
  list->End(nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_FALSE(list->CurrentFrame().HasSceneParams());
  list->End(nullptr);
}

TEST_F(EffectDisplayListTest, TextureSetsBecomeSmallKeysOfTheFrame) {
  CDX9EffectDisplayList* list = Make(4);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  CDX9TexContext* a = device_->CreateTexContext(1, 1, 0);
  CDX9TexContext* b = device_->CreateTexContext(1, 1, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(list->TextureListKey(nullptr), 0u);
  EXPECT_EQ(list->TextureListKey(a), 1u);
  EXPECT_EQ(list->TextureListKey(b), 2u);
  EXPECT_EQ(list->TextureListKey(a), 1u);
  EXPECT_EQ(list->CurrentFrame().TextureList(2), b);
  EXPECT_EQ(list->CurrentFrame().TextureList(3), nullptr);
  list->End(nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_EQ(list->CurrentFrame().textureListCount, 0u);
  list->End(nullptr);
  a->Release();
  b->Release();
}

TEST_F(EffectDisplayListTest, DrawUploadsNoMoreThanTheStreamHoldsAndFreesTheRecord) {
  CDX9EffectDisplayList* list = Make(2);
  ASSERT_NE(list, nullptr);
  CDX9FixedFuncEffectRenderer renderer;
  ASSERT_TRUE(renderer.CreateResources(device_));
  EXPECT_FALSE(list->Draw(&renderer, nullptr, nullptr, nullptr, nullptr, true, true, 0));
  EXPECT_EQ(list->FramesDrawn(), 0u);

  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  list->End(nullptr);
  S_EFFECT_DL_FRAME& frame = list->Frame(list->CurrentFrameIndex());
  // A builder that reports far more than the stream holds must not make Draw overrun it.
  frame.vertexDemand = 1000;
  frame.vertices[7].x = 42.0f;
  EXPECT_TRUE(list->Draw(&renderer, nullptr, nullptr, nullptr, nullptr, false, true, 2));
  EXPECT_EQ(frame.state.load(), EffectFrameState::Free);
  EXPECT_EQ(list->FramesDrawn(), 1u);
  const auto* uploaded = static_cast<const S_EFFECT_VERTEX*>(frame.stream->Lock(0));
  ASSERT_NE(uploaded, nullptr);
  EXPECT_EQ(uploaded[7].x, 42.0f);
  frame.stream->Unlock();
  // Drawn once: nothing is built any more.
  EXPECT_FALSE(list->Draw(&renderer, nullptr, nullptr, nullptr, nullptr, true, true, 0));
  EXPECT_EQ(list->FramesDrawn(), 1u);
}

TEST_F(EffectDisplayListTest, ClearDropsABuiltFrameSoNothingStaleIsDrawn) {
  CDX9EffectDisplayList* list = Make(2);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  list->End(nullptr);
  list->Clear();
  CDX9FixedFuncEffectRenderer renderer;
  ASSERT_TRUE(renderer.CreateResources(device_));
  EXPECT_FALSE(list->Draw(&renderer, nullptr, nullptr, nullptr, nullptr, true, true, 0));
  EXPECT_EQ(list->FramesDrawn(), 0u);
}

TEST_F(EffectDisplayListTest, ListsHandTheBlendTablesOfTheirOwn) {
  CDX9EffectDisplayList* list = Make(2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->BlendTables().first, kEffectBlendWordsFirst);
  EXPECT_EQ(list->BlendTables().second[0], 0x551100u);
  S_EFFECT_BLEND_TABLES tables;
  tables.first[5] = 0x554400u;
  list->SetBlendTables(tables);
  EXPECT_EQ(list->BlendTables().first[5], 0x554400u);
}

TEST_F(EffectDisplayListTest, ParallelRegistrationsKeepTheCapacityAndTheNearest) {
  constexpr uint32_t kThreads = 16, kEach = 128, kCapacity = 512;
  CDX9EffectDisplayList* list = Make(kCapacity);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(kThreads, &camera_, nullptr, nullptr));
  std::vector<S_EFFECT_DRAW_CMD> commands(kThreads * kEach, NothingCommand());
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (uint32_t i = 0; i < kEach; ++i)
        list->Register(&commands[t * kEach + i], SpreadDepth(i, t, kEach), 0);
      list->End(nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(list->Accepted(), kCapacity);
  EXPECT_EQ(list->Accepted() + list->Refused(), kThreads * kEach);
  EXPECT_EQ(list->PeakDemand(), kThreads * kEach);
  const std::vector<const S_EFFECT_DRAW_CMD*> chain = ChainOf(*list);
  EXPECT_EQ(chain.size(), kCapacity);
  // Far to near, and nothing kept is farther than the highest bucket left.
  ExpectFarToNear(*list);
  EXPECT_EQ(list->CurrentFrame().state.load(), EffectFrameState::Built);
}

TEST_F(EffectDisplayListTest, EntriesAnotherThreadHoldsUnusedStillCountAndAreTakenBeforeEviction) {
  // A thread that registers once leaves most of the entries it claimed at once unused: they
  // count as free, and a thread that runs out takes them before the list evicts.
  constexpr uint32_t kCapacity = 32, kMany = 40;
  CDX9EffectDisplayList* list = Make(kCapacity);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(2, &camera_, nullptr, nullptr));
  std::vector<S_EFFECT_DRAW_CMD> commands(1 + kMany, NothingCommand());
  std::thread once([&] {
    list->Register(&commands[0], kDepthD09, 0);
    list->End(nullptr);
  });
  once.join();
  EXPECT_EQ(list->Accepted(), 1u);
  EXPECT_FALSE(list->IsFull());
  // The farthest bucket any thread holds, before and after the list fills.
  EXPECT_EQ(list->HighestBucket(), 115u);
  std::thread many([&] {
    for (uint32_t i = 1; i <= kMany; ++i) list->Register(&commands[i], kDepthD01, 0);
    list->End(nullptr);
  });
  many.join();
  EXPECT_EQ(list->Accepted(), kCapacity);
  EXPECT_EQ(list->Refused(), 1 + kMany - kCapacity);
  EXPECT_EQ(list->HighestBucket(), 12u);
  // The far entry made room for a near one; every entry kept is near.
  const std::vector<const S_EFFECT_DRAW_CMD*> chain = ChainOf(*list);
  ASSERT_EQ(chain.size(), kCapacity);
  for (const S_EFFECT_DL_ENTRY* e = list->Chain(); e != nullptr; e = e->next)
    EXPECT_NEAR(e->depth, 0.1f, 1e-6f);
}

TEST_F(EffectDisplayListTest, EachPartyClaimsItsShareOfTheCapacityAtOnce) {
  // A party's first registration claims the capacity divided by the frame's parties (at most
  // 128 entries): the next party's entries begin a share later, and what a party leaves
  // unused still counts as free.
  struct Case {
    uint32_t capacity, parties, share;
  };
  for (const Case& c : {Case{200, 4, 50}, Case{1000, 2, 128}, Case{6, 3, 2}}) {
    SCOPED_TRACE(c.capacity);
    CDX9EffectDisplayList* list = Make(c.capacity);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Begin(c.parties, &camera_, nullptr, nullptr));
    std::vector<S_EFFECT_DRAW_CMD> commands(c.parties, NothingCommand());
    for (uint32_t t = 0; t < c.parties; ++t) {
      std::thread([&] {
        list->Register(&commands[t], kDepthD09, 0);
        list->End(nullptr);
      }).join();
    }
    EXPECT_EQ(list->Accepted(), c.parties);
    EXPECT_FALSE(list->IsFull());
    std::vector<const S_EFFECT_DL_ENTRY*> entries(c.parties);
    for (const S_EFFECT_DL_ENTRY* e = list->Chain(); e != nullptr; e = e->next)
      entries[static_cast<size_t>(e->command - commands.data())] = e;
    for (uint32_t t = 1; t < c.parties; ++t) {
      ASSERT_NE(entries[t], nullptr);
      EXPECT_EQ(entries[t] - entries[0], static_cast<ptrdiff_t>(t * c.share)) << t;
    }
  }
}

TEST_F(EffectDisplayListTest, AFrameThatFilledUpLeavesTheNextFrameItsWholeCapacity) {
  // A full frame's registrations run under the lock; the next frame opens with room again and
  // keeps every registration up to the capacity, from several threads, in push order per row.
  constexpr uint32_t kCapacity = 64, kThreads = 4, kEach = kCapacity / kThreads;
  CDX9EffectDisplayList* list = Make(kCapacity);
  ASSERT_NE(list, nullptr);
  std::vector<S_EFFECT_DRAW_CMD> commands(kCapacity + 8, NothingCommand());
  ASSERT_TRUE(list->Begin(1, &camera_, nullptr, nullptr));
  for (S_EFFECT_DRAW_CMD& command : commands) list->Register(&command, kDepthD09, 0);
  list->End(nullptr);
  EXPECT_EQ(list->Accepted(), kCapacity);
  EXPECT_EQ(list->Refused(), 8u);

  ASSERT_TRUE(list->Begin(kThreads, &camera_, nullptr, nullptr));
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (uint32_t i = 0; i < kEach; ++i)
        list->Register(&commands[t * kEach + i], i % 2 == 0 ? kDepthD09 : kDepthD01, 0);
      list->End(nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(list->Accepted(), kCapacity);
  EXPECT_EQ(list->Refused(), 0u);
  // Far bucket first; within a bucket each thread's registrations run most recent first.
  const std::vector<const S_EFFECT_DRAW_CMD*> chain = ChainOf(*list);
  ASSERT_EQ(chain.size(), kCapacity);
  for (uint32_t k = 0; k < kCapacity; ++k) {
    const auto index = static_cast<uint32_t>(chain[k] - commands.data());
    EXPECT_EQ(index % 2 == 0, k < kCapacity / 2) << k;
  }
  for (const S_EFFECT_DL_ENTRY* e = list->Chain(); e != nullptr && e->next != nullptr;
       e = e->next) {
    const auto here = static_cast<uint32_t>(e->command - commands.data());
    const auto after = static_cast<uint32_t>(e->next->command - commands.data());
    if (here / kEach == after / kEach && here % 2 == after % 2) EXPECT_GT(here, after);
  }
}

TEST_F(EffectDisplayListTest, ThreadsBeyondThePartiesRegisterOnTheSharedRow) {
  // More threads than the list has parties for: the ones beyond register under the lock on a
  // row of their own, and every registration counts and reaches the chain in order.
  constexpr uint32_t kThreads = 40, kEach = 20, kCapacity = 2048;
  CDX9EffectDisplayList* list = Make(kCapacity);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Begin(kThreads, &camera_, nullptr, nullptr));
  std::vector<S_EFFECT_DRAW_CMD> commands(kThreads * kEach, NothingCommand());
  for (uint32_t t = 0; t < kThreads; ++t) {
    std::thread([&] {
      for (uint32_t i = 0; i < kEach; ++i)
        list->Register(&commands[t * kEach + i], SpreadDepth(i, t, kEach), 0);
      list->End(nullptr);
    }).join();
  }
  EXPECT_EQ(list->Accepted(), kThreads * kEach);
  EXPECT_EQ(list->Refused(), 0u);
  const std::vector<const S_EFFECT_DRAW_CMD*> chain = ChainOf(*list);
  ASSERT_EQ(chain.size(), kThreads * kEach);
  ExpectFarToNear(*list);
}

TEST(EffectApproxLog2, ExactAtPowersOfTwoAndLinearBetween) {
  EXPECT_EQ(ApproxLog2(1.0f), 0.0f);
  EXPECT_EQ(ApproxLog2(256.0f), 8.0f);
  EXPECT_EQ(ApproxLog2(0.25f), -2.0f);
  EXPECT_FLOAT_EQ(ApproxLog2(3.0f), 1.5f);
  EXPECT_EQ(ApproxLog2(0.0f), -128.0f);
  EXPECT_EQ(ApproxLog2(-3.0f), -128.0f);
  EXPECT_EQ(ApproxLog2(std::numeric_limits<float>::quiet_NaN()), -128.0f);
}

// The split of a normal value from its bits gives frexp's parts: the same value bit for bit,
// over every binade, denormals and the infinite value included.
TEST(EffectApproxLog2, MatchesTheFrexpSplitBitForBit) {
  std::vector<float> values = {std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min() / 3.0f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(),
                               std::nextafter(1.0f, 0.0f),
                               std::nextafter(1.0f, 2.0f)};
  for (int binade = -149; binade <= 127; ++binade) {
    for (const float fraction : {1.0f, 1.1f, 1.5f, 1.999f})
      values.push_back(std::ldexp(fraction, binade));
  }
  for (const float x : values) {
    const float expected = ApproxLog2OfFrexpSplit(x);
    EXPECT_EQ(std::bit_cast<uint32_t>(ApproxLog2(x)), std::bit_cast<uint32_t>(expected)) << x;
  }
}

}  // namespace
}  // namespace obgl
