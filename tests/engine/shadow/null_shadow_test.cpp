// The null shadow forms: the mapper that draws nothing but holds its targets, and the channel
// that refuses every frame and whose work items are always complete.
#include <gtest/gtest.h>

#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shadow/null_shadow_mapper.h"
#include "engine/shadow/shadow_map_channel.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl::testing {
namespace {

class NullShadowTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    blocks_ = heap_.GetAllocatedBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }
  int blocks_ = 0;
};

TEST_F(NullShadowTest, TheMapperRefusesToBeginAndHoldsAReferenceOnEachBoundTarget) {
  CNullShadowMapper* mapper = CNullShadowMapper::Create(kDefaultShadowMapperDesc, &heap_);
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->GetRefCount(), 1);
  EXPECT_EQ(mapper->Desc().mapSize, 1024u);
  EXPECT_FALSE(mapper->BeginRender(device_, 0));
  EXPECT_FALSE(mapper->BeginShadowMapUse(device_, 0));
  EXPECT_EQ(mapper->GetUseCount(), 0);

  CDX9Texture* colour = device_->CreateTexture(64, 64, 1, 1, 0, 0);
  CDX9Surface* depth = device_->CreateDepthSurface(64, 64, 5, 0, 0, false);
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(depth, nullptr);
  mapper->BindTargets(colour, depth);
  EXPECT_EQ(colour->GetRefCount(), 2);
  EXPECT_EQ(depth->GetRefCount(), 2);
  mapper->BindTargets(colour, nullptr);
  EXPECT_EQ(colour->GetRefCount(), 2);
  EXPECT_EQ(depth->GetRefCount(), 1);
  mapper->SetBiasValue(0.5f);
  EXPECT_EQ(mapper->BiasValue(), 0.5f);
  // The mapper's end lets go of what it still holds.
  mapper->Release();
  EXPECT_EQ(colour->GetRefCount(), 1);
  colour->Release();
  depth->Release();
}

TEST_F(NullShadowTest, TheChannelRefusesEveryFrameAndItsWorkIsAlwaysComplete) {
  CShadowMapChannel* channel = CShadowMapChannel::Create(kStageShadowChannelDesc, &heap_);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Desc().regionCapacity, 100u);
  EXPECT_EQ(channel->Desc().workerCount, 1u);
  EXPECT_EQ(channel->Desc().queueDepth, 3u);
  CShadowWorkItem* work = channel->CreateWorkItem(2, 100);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->Kind(), 2u);
  EXPECT_EQ(work->Capacity(), 100u);
  CNullShadowMapper* mapper = CNullShadowMapper::Create(kDefaultShadowMapperDesc, &heap_);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(channel->BeginFrame(mapper, work));
    channel->AppendRegion({0, 0, 0, 1}, {1, 1, 1, 1});
    EXPECT_FALSE(channel->RenderShadowMap(S_CAMERA{}, nullptr, false));
    // Nothing is outstanding: the wait returns at once and the item is taken back.
    EXPECT_TRUE(work->Wait());
    EXPECT_TRUE(channel->Submit(mapper, work));
  }
  EXPECT_EQ(channel->RefusedFrames(), 3u);
  EXPECT_FALSE(channel->Submit(mapper, nullptr));
  mapper->Release();
  work->Release();
  channel->Release();
}

}  // namespace
}  // namespace obgl::testing
