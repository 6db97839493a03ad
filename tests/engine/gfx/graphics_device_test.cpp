// Graphics device life: creation, the first reset, display settings, frames and device loss,
// pinned on the recording backend's call log.
#include "engine/gfx/graphics_device.h"

#include <gtest/gtest.h>

#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Follows the device from creation through reset and frames to loss and recovery. Create makes or
// shares one device but leaves the Direct3D device unmade until the first Reset, so tests change
// settings_ before ResetDevice and read the outcome from lastParams_, the log or the cached state.
// Loss is simulated on the Direct3D device and noticed by the next Present, which tries the reset
// itself. Tests needing another profile or descriptor release both objects and call SetUpWith
// again.
TEST_F(DeviceTest, CreateTwiceSharesTheDeviceAndWaitsForReset) {
  CDX9GraphicsDevice* again = CDX9GraphicsDevice::Create(desc_, &heap_);
  EXPECT_EQ(again, device_);
  EXPECT_EQ(device_->GetRefCount(), 2);
  EXPECT_EQ(device_->D3DDevice(), nullptr);  // nothing reached the layer yet
  EXPECT_EQ(device_->GetAdapter(), 0u);
  ASSERT_TRUE(ResetDevice());
  ASSERT_NE(device_->D3DDevice(), nullptr);
  // The log begins with the device's creation, so Reset made the device before anything else was
  // recorded.
  EXPECT_EQ(Log().All().front().op, Op::kCreateDevice);
  device_->Release();
}

TEST_F(DeviceTest, CreateRefusesAnAllocatorThatIsNotThreadSafe) {
  // The allocation calls return null and do nothing, as the refusal is expected to rest on
  // IsThreadSafe returning false.
  class PlainAllocator final : public IMemoryAllocator {
   public:
    size_t GetLargestFreeSize() override { return 0; }
    size_t GetUsedSizeByTag(uint16_t) override { return 0; }
    size_t GetUsedSize() override { return 0; }
    size_t GetTotalSize() override { return 0; }
    void* Allocate(size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
    void* AllocateAligned(size_t, size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
    void* Reallocate(void*, size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
    void* ReallocateAligned(void*, size_t, size_t, const S_ALLOCATION_TAG&) override {
      return nullptr;
    }
    void Free(void*) override {}
    int GetAllocatedBlockCount() override { return 0; }
    size_t GetPeakUsedSize() override { return 0; }
    void ResetPeakUsedSize() override {}
    size_t GetBlockSize(const void*) override { return 0; }
    bool IsThreadSafe() override { return false; }
    S_ALLOCATION_TAG* GetBlockTag(void*) override { return nullptr; }
  } plain;
  // The fixture's device has to go first, since Create shares a device that already exists and
  // GetDevice would still return it. Clearing the pointer makes TearDown skip its releases.
  device_->Release();
  device_ = nullptr;
  EXPECT_EQ(CDX9GraphicsDevice::Create(desc_, &plain), nullptr);
  EXPECT_EQ(CDX9GraphicsDevice::GetDevice(), nullptr);
}

TEST_F(DeviceTest, CreateNeedsTheEngineSystemAndHoldsIt) {
  // One reference is the fixture's and one the device's; releasing the device must give its own
  // back.
  EXPECT_EQ(system_.Get()->GetRefCount(), 2);
  device_->Release();
  device_ = nullptr;
  EXPECT_EQ(system_.Get()->GetRefCount(), 1);
}

TEST_F(DeviceTest, LastAdapterAndNormalisedDisplaySettings) {
  device_->Release();
  direct3d_->Release();
  MachineProfile two = DefaultMachineProfile();
  // Two identical adapters, numbered 0 and 1, so the expected choice of the last one is 1 and
  // cannot be confused with the default 0.
  two.adapters.push_back(two.adapters.front());
  SetUpWith(two, static_cast<uint32_t>(D3DSWAPEFFECT::D3DSWAPEFFECT_COPY));
  EXPECT_EQ(device_->GetAdapter(), 1u);
  // Values that Reset must not take over as they are: format 7 is stored as 1, and a count of 3
  // becomes 1 because Direct3D 9 allows a single back buffer with the COPY swap effect.
  settings_.backBufferFormat = 7;
  settings_.backBufferCount = 3;
  settings_.interval = 0;
  ASSERT_TRUE(ResetDevice());
  D3DDEVICE_CREATION_PARAMETERS creation{};
  device_->D3DDevice()->GetCreationParameters(&creation);
  EXPECT_EQ(creation.AdapterOrdinal, 1u);
  EXPECT_EQ(device_->GetStoredAdapter(), 1u);
  EXPECT_EQ(device_->DisplaySettings().backBufferFormat, 1);
  EXPECT_EQ(device_->DisplaySettings().depthFormat, 5);
  EXPECT_EQ(device_->DisplaySettings().reserved6, 9);
  EXPECT_EQ(lastParams_.BackBufferFormat, D3DFORMAT::D3DFMT_A8R8G8B8);
  EXPECT_EQ(lastParams_.BackBufferCount, 1u);  // swap effect COPY
  EXPECT_EQ(lastParams_.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(DeviceTest, IntervalCodesGivePresentationIntervals) {
  const std::pair<int32_t, UINT> cases[] = {{0, D3DPRESENT_INTERVAL_IMMEDIATE},
                                            {1, D3DPRESENT_INTERVAL_ONE},
                                            {2, D3DPRESENT_INTERVAL_TWO},
                                            {4, D3DPRESENT_INTERVAL_FOUR}};
  for (auto [code, interval] : cases) {
    device_->Release();
    direct3d_->Release();
    SetUpWith(DefaultMachineProfile());
    // ResetDevice fills in only the sizes, so the interval set here reaches Reset unchanged.
    settings_.interval = code;
    ASSERT_TRUE(ResetDevice());
    EXPECT_EQ(lastParams_.PresentationInterval, interval) << code;
  }
}

TEST_F(DeviceTest, ZeroBackBufferCountBecomesTwo) {
  // Zero does not reach Direct3D, which receives 2 under the fixture's default swap effect.
  settings_.backBufferCount = 0;
  ASSERT_TRUE(ResetDevice());
  EXPECT_EQ(lastParams_.BackBufferCount, 2u);
}

TEST_F(DeviceTest, FramesPushThePopTheBackBuffer) {
  ASSERT_TRUE(ResetDevice());
  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF0000FFu, 1.0f, 0));
  // The refused call must leave no trace: the target stack is still one deep afterwards, and a
  // single EndFrame empties it.
  EXPECT_FALSE(device_->BeginFrame(0, 0, 1.0f, 0));  // a frame is open
  EXPECT_EQ(device_->RenderTargetStackDepth(), 1);
  EXPECT_EQ(device_->CurrentRenderSurface()->Width(), 320);
  device_->EndFrame();
  EXPECT_EQ(device_->RenderTargetStackDepth(), 0);
  EXPECT_GE(device_->Present(nullptr), 0);
  // Marked after the first frame and its Present, so the single clear counted below belongs to the
  // second frame.
  const size_t mark = Log().Mark();
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0xFF0000FFu, 1.0f, 0));
  const auto calls = Log().CallsSince(mark);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().op, Op::kBeginScene);
  ASSERT_EQ(Log().CountSince(mark, Op::kClear), 1u);
  for (const Call& c : calls) {
    if (c.op == Op::kClear) {
      // Only the colour flag was passed, so the depth buffer must not be cleared as well.
      EXPECT_EQ(c.Arg(2), D3DCLEAR_TARGET);
      // The engine's colour keeps red in the low byte and D3DCOLOR keeps blue there, so 0xFF0000FF
      // arrives as 0xFFFF0000 with alpha unchanged.
      EXPECT_EQ(c.Arg(3), 0xFFFF0000u);  // red and blue swapped into D3DCOLOR
    }
  }
  device_->EndFrame();
}

class CountingResolver final : public IDX9DeviceLostResolver {
 public:
  void Invalidate(CDX9GraphicsDevice*) override { ++invalidated; }
  void Restore(CDX9GraphicsDevice*) override { ++restored; }
  int invalidated = 0;
  int restored = 0;
};

TEST_F(DeviceTest, DeviceLossNotifiesBothResolversOnceAndRewritesTheCache) {
  CountingResolver first, second;
  device_->Release();
  direct3d_->Release();
  // The first resolver goes in through the descriptor, so it must be set before SetUpWith creates
  // the device; the second has its own setter and is added afterwards.
  desc_.present.resolver = &first;
  SetUpWith(DefaultMachineProfile());
  device_->SetSecondResolver(&second);
  ASSERT_TRUE(ResetDevice());
  // Set before the loss, so that the checks after recovery show these values coming back from the
  // cache.
  device_->SetCullMode(3);
  device_->SetBlendMode(0x114400);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->EndFrame();
  device_->D3DDevice()->SimulateDeviceLoss(0);
  const size_t mark = Log().Mark();
  // This one call notices the loss, invalidates both resolvers, resets the device and restores
  // them, which is why every counter stands at exactly 1.
  device_->Present(nullptr);
  EXPECT_EQ(first.invalidated, 1);
  EXPECT_EQ(first.restored, 1);
  EXPECT_EQ(second.invalidated, 1);
  EXPECT_EQ(second.restored, 1);
  EXPECT_FALSE(device_->IsLost());
  EXPECT_EQ(Log().CountSince(mark, Op::kReset), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_CULLMODE), 3u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_DESTBLEND), D3DBLEND_ONE);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILWRITEMASK), 0xFFFFFFFFu);
  // The state value alone could be left over from before the loss; a call logged after the mark
  // proves that it was written again.
  EXPECT_GE(Log().CountSince(mark, Op::kSetRenderState,
                             static_cast<uint64_t>(D3DRENDERSTATETYPE::D3DRS_CULLMODE)),
            1u);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->EndFrame();
}

// Each Present on a lost device tries the reset again, so recovery needs no other call. While the
// buffer is held the device stays lost and BeginFrame refuses; once it is released, the next
// Present succeeds.
TEST_F(DeviceTest, FailedResetKeepsFramesRefusedUntilAPresentSucceeds) {
  ASSERT_TRUE(ResetDevice());
  // A default-pool buffer held outside the engine makes the layer refuse the reset.
  IDirect3DVertexBuffer9* held = nullptr;
  ASSERT_EQ(device_->D3DDevice()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0,
                                                     D3DPOOL::D3DPOOL_DEFAULT, &held, nullptr),
            D3D_OK);
  device_->D3DDevice()->SimulateDeviceLoss(0);
  device_->Present(nullptr);
  EXPECT_TRUE(device_->IsLost());
  EXPECT_FALSE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->Present(nullptr);
  EXPECT_TRUE(device_->IsLost());
  held->Release();
  device_->Present(nullptr);
  EXPECT_FALSE(device_->IsLost());
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->EndFrame();
}

TEST_F(DeviceTest, EmptySourceRectanglePresentsNothingButDetectsTheLoss) {
  ASSERT_TRUE(ResetDevice());
  device_->D3DDevice()->SimulateDeviceLoss(0);
  // Left and right are both 5, so the width is 0 although the height is 10.
  const RECT empty{5, 0, 5, 10};
  S_DX9_GD_PRESENT_ARGS args;
  args.source = &empty;
  const size_t mark = Log().Mark();
  device_->Present(&args);
  // No Present call reaches the device, so the loss must be found some other way than through its
  // result, and the reset still happens once.
  EXPECT_EQ(Log().CountSince(mark, Op::kPresent), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kReset), 1u);
  EXPECT_FALSE(device_->IsLost());
}

}  // namespace
}  // namespace obgl
