// The device cache's rules for depth states, vertex streams and colour writes: what reaches
// the device, when the pending 2D batch is drawn, and indices out of range.
#include <gtest/gtest.h>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Checks which cached state changes reach the device log and which are held back. Each test starts
// with a reset device and an open frame, sets a log mark, changes one piece of state and counts
// the calls recorded since the mark. The depth tests also queue a rectangle, because a state
// change that reaches the device must first draw what was batched under the old state.
class DeviceStateRulesTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0, 1.0f, 0));
  }
  void TearDown() override {
    // The frame must end while the device still exists; the base class then releases it.
    device_->EndFrame();
    DeviceTest::TearDown();
  }
  static uint64_t Rs(D3DRENDERSTATETYPE s) { return static_cast<uint64_t>(s); }
  size_t Count(size_t mark, Op op) { return Log().CountSince(mark, op); }
  size_t StateCalls(size_t mark, D3DRENDERSTATETYPE s) {
    return Log().CountSince(mark, Op::kSetRenderState, Rs(s));
  }
  // Makes the colour target alone current: the set has no depth surface.
  void UseColourOnly() {
    CDX9Surface* colour = device_->GetRenderTarget(0);
    ASSERT_TRUE(device_->PushColorTargets(&colour, 1, true));
    device_->ApplyRenderTargets();
  }
  // Leaves the rectangle pending and the 2D block open, so the caller must finish with End2D. A
  // mark taken after this call sees the draw only if something later flushes the batch.
  void QueueOneRect() {
    ASSERT_TRUE(device_->Begin2D());
    device_->DrawRect2D(0, 0, 4, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  }
};

TEST_F(DeviceStateRulesTest, ZEnableWithoutADepthSurfaceChangesOnlyTheCache) {
  UseColourOnly();
  QueueOneRect();
  // Taken once the rectangle is queued, so a count of zero proves both that the state was held
  // back and that the batch was not drawn early.
  const size_t mark = Log().Mark();
  device_->SetZEnable(true);
  EXPECT_TRUE(device_->GetZEnable());
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);  // no batch drawn, no state
  device_->End2D();
  // Popping alone is not enough: ApplyRenderTargets makes the set with a depth surface current
  // again.
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  // Back on a set with depth: the next other value reaches the device, after the batch.
  QueueOneRect();
  const size_t second = Log().Mark();
  device_->SetZEnable(false);
  const auto calls = Log().CallsSince(second);
  // Both indices start at calls.size(), meaning not found. A missing draw fails draw < state,
  // since state is at most the size; a missing state call fails the second check. Together they
  // prove that both calls exist and are in order.
  size_t draw = calls.size(), state = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == Op::kDrawIndexedPrimitive && draw == calls.size()) draw = i;
    if (calls[i].op == Op::kSetRenderState &&
        calls[i].Arg(0) == Rs(D3DRENDERSTATETYPE::D3DRS_ZENABLE))
      state = i;
  }
  EXPECT_LT(draw, state) << Log().Dump(second);
  EXPECT_LT(state, calls.size()) << Log().Dump(second);
  EXPECT_EQ(StateCalls(second, D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 0u);
  device_->End2D();
}

// A value set while no depth surface is bound stays in the cache and is written once a set with
// depth is applied, which is why the device reads 0 before any further setter call.
TEST_F(DeviceStateRulesTest, ZWriteWithoutADepthSurfaceWaitsAndItsByteReachesTheDevice) {
  UseColourOnly();
  QueueOneRect();
  size_t mark = Log().Mark();
  device_->SetZWriteEnable(0);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  device_->End2D();
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 0u);
  // This mark serves all the counts below, so they add up: the first 2 makes one call, the
  // repeated 2 adds none, and the change to 1 brings the total to two.
  mark = Log().Mark();
  device_->SetZWriteEnable(2);  // passed through, not reduced to 1
  EXPECT_EQ(StateCalls(mark, D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 2u);
  device_->SetZWriteEnable(2);
  EXPECT_EQ(StateCalls(mark, D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 1u);
  device_->SetZWriteEnable(1);
  EXPECT_EQ(StateCalls(mark, D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 2u);
}

TEST_F(DeviceStateRulesTest, StreamSourceRebindsOnAnyChangeAndNeverForEqualValues) {
  CDX9VertexStream* stream = device_->CreateVertexStream(nullptr, 256, 0);
  ASSERT_NE(stream, nullptr);
  struct Step {
    CDX9VertexStream* buffer;
    int32_t stride, offset;
    size_t calls;  // SetStreamSource calls the step makes
    // One reference belongs to the test; the second is there only while the cache holds the
    // stream.
    int32_t refs;  // the stream's references afterwards
  };
  // The steps build on each other and must keep their order. Going from stride 16 to 32, or from
  // offset 0 to 64, costs one call although the buffer is the same. Binding null makes no device
  // call, yet it drops the cache's reference, taking the count from 2 to 1.
  const Step steps[] = {
      {nullptr, 0, 0, 0, 1},  // equal to the empty cache: nothing, also for null
      {stream, 16, 0, 1, 2},  {stream, 16, 0, 0, 2},   {stream, 32, 0, 1, 2},
      {stream, 32, 64, 1, 2}, {nullptr, 32, 64, 0, 1}, {nullptr, 32, 64, 0, 1},
  };
  for (const Step& s : steps) {
    const size_t mark = Log().Mark();
    device_->SetStreamSource(3, s.buffer, s.stride, s.offset);
    EXPECT_EQ(Count(mark, Op::kSetStreamSource), s.calls) << s.stride << " " << s.offset;
    EXPECT_EQ(stream->GetRefCount(), s.refs) << s.stride << " " << s.offset;
  }
  const size_t mark = Log().Mark();
  // Stride and offset differ here, so swapping them in the device call would show: the call takes
  // offset 8 before stride 24.
  device_->SetStreamSource(3, stream, 24, 8);
  const auto calls = Log().CallsSince(mark);
  ASSERT_EQ(calls.size(), 1u);
  const Call& last = calls.back();
  ASSERT_EQ(last.op, Op::kSetStreamSource);
  EXPECT_EQ(last.Arg(0), 3u);
  EXPECT_EQ(last.Arg(2), 8u);   // offset
  EXPECT_EQ(last.Arg(3), 24u);  // stride
  EXPECT_EQ(stream->Stride(), 24u);
  // Unbinding first drops the cache's reference, so the Release below gives up the last one.
  device_->SetStreamSource(3, nullptr, 0, 0);
  stream->Release();
}

TEST_F(DeviceStateRulesTest, AStreamPastTheLastIsRefused) {
  // This style runs the death test in a freshly started process instead of continuing in a forked
  // copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (DeviceIndexChecksAssert()) {
    EXPECT_DEATH(device_->SetStreamSource(16, nullptr, 4, 0), "");
    return;
  }
  // With index checks that do not assert, the call must return without touching the device. Valid
  // streams are 0 to 15, so 16 tests the edge and 0xFFFFFFFF the largest index.
  const size_t mark = Log().Mark();
  device_->SetStreamSource(16, nullptr, 4, 0);
  device_->SetStreamSource(0xFFFFFFFFu, nullptr, 4, 0);
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

TEST_F(DeviceStateRulesTest, ColourWriteMasksPerTargetComeFromBothSwitches) {
  struct Case {
    bool rgb, alpha;
    uint32_t value;
  };
  // Colour contributes 7 (red 1, green 2, blue 4) and alpha 8, so both together give 15.
  constexpr Case kCases[] = {
      {false, false, 0}, {true, false, 7}, {false, true, 8}, {true, true, 15}};
  for (const Case& c : kCases) {
    device_->SetColorWriteEnable(0, c.rgb, c.alpha);
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE), c.value) << c.rgb << c.alpha;
    const size_t mark = Log().Mark();
    device_->SetColorWriteEnable(0, c.rgb, c.alpha);
    EXPECT_EQ(Log().CountSince(mark), 0u);
  }
  const size_t mark = Log().Mark();
  // The loop left the mask at 15, so an accepted call with both switches off would have had a
  // change to write.
  device_->SetColorWriteEnable(4, false, false);  // no such target
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

}  // namespace
}  // namespace obgl
