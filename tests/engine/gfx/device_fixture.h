// Test set-up of the graphics device on the recording backend: a thread-safe heap
// allocator, a Direct3D object over a chosen machine profile and a reset device.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "platform/gfx9/recording_backend.h"

namespace obgl::testing {

// Thread-safe allocator over the process heap; counts live blocks.
class HeapAllocator final : public IMemoryAllocator {
 public:
  size_t GetLargestFreeSize() override { return SIZE_MAX; }
  size_t GetUsedSizeByTag(uint16_t) override { return 0; }
  size_t GetUsedSize() override { return 0; }
  size_t GetTotalSize() override { return 0; }
  void* Allocate(size_t size, const S_ALLOCATION_TAG& tag) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failAfter_ == 0) return nullptr;
    if (failAfter_ > 0) --failAfter_;
    largest_ = std::max(largest_, size);
    void* p = std::malloc(size ? size : 1);
    blocks_[p] = tag;
    return p;
  }
  void* AllocateAligned(size_t size, size_t, const S_ALLOCATION_TAG& tag) override {
    return Allocate(size, tag);
  }
  void* Reallocate(void*, size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
  void* ReallocateAligned(void*, size_t, size_t, const S_ALLOCATION_TAG&) override {
    return nullptr;
  }
  void Free(void* p) override {
    if (!p) return;
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.erase(p);
    std::free(p);
  }
  int GetAllocatedBlockCount() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(blocks_.size());
  }
  size_t GetPeakUsedSize() override { return 0; }
  void ResetPeakUsedSize() override {}
  size_t GetBlockSize(const void*) override { return 0; }
  bool IsThreadSafe() override { return true; }
  S_ALLOCATION_TAG* GetBlockTag(void* p) override {
    auto it = blocks_.find(p);
    return it == blocks_.end() ? nullptr : &it->second;
  }
  // Allocations after the next n fail (-1: never).
  void FailAfter(int n) { failAfter_ = n; }
  // The largest size asked for since the last reset.
  size_t LargestRequest() const { return largest_; }
  void ResetLargestRequest() { largest_ = 0; }

 private:
  std::mutex mutex_;
  std::map<void*, S_ALLOCATION_TAG> blocks_;
  int failAfter_ = -1;
  size_t largest_ = 0;
};

// The engine system object the device stands on, in a block of its own.
class EngineSystem {
 public:
  EngineSystem() : block_(static_cast<uint8_t*>(std::aligned_alloc(64, kSize))) {
    static constexpr S_SYSTEM_PARAM kParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};
    system_ = CDX9System::CreateInPlace(block_, kSize, &kParam);
  }
  ~EngineSystem() {
    if (system_) system_->Release();
    std::free(block_);
  }
  EngineSystem(const EngineSystem&) = delete;
  EngineSystem& operator=(const EngineSystem&) = delete;
  CDX9System* Get() const { return system_; }

 private:
  static constexpr size_t kSize = 6u << 20;
  uint8_t* block_;
  CDX9System* system_ = nullptr;
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpWith(gfx9::DefaultMachineProfile()); }

  void SetUpWith(gfx9::MachineProfile profile, uint32_t swapEffect = 1) {
    direct3d_ =
        gfx9::CreateDirect3D(std::move(profile), [this](const gfx9::D3DPRESENT_PARAMETERS& pp) {
          lastParams_ = pp;
          return std::make_unique<gfx9::RecordingBackend>();
        });
    desc_.direct3d = direct3d_;
    desc_.present.swapEffect = swapEffect;
    device_ = CDX9GraphicsDevice::Create(desc_, &heap_);
    ASSERT_NE(device_, nullptr);
  }

  bool ResetDevice() {
    settings_.width = 320;
    settings_.height = 240;
    settings_.minDepthWidth = 320;
    settings_.minDepthHeight = 240;
    return device_->Reset(settings_, true);
  }

  void TearDown() override {
    if (device_) {
      while (device_->GetRefCount() > 1) device_->Release();
      device_->Release();
    }
    if (direct3d_) direct3d_->Release();
    EXPECT_EQ(CDX9GraphicsDevice::GetDevice(), nullptr);
  }

  gfx9::CallLog& Log() { return device_->D3DDevice()->Log(); }
  const gfx9::DeviceState& State() { return device_->D3DDevice()->State(); }
  uint32_t RS(gfx9::D3DRENDERSTATETYPE s) { return State().Render(s); }

  EngineSystem system_;
  HeapAllocator heap_;
  gfx9::IDirect3D9* direct3d_ = nullptr;
  S_DX9_GD_DESC desc_;
  S_DX9_GD_DISPLAY_SETTINGS settings_;
  CDX9GraphicsDevice* device_ = nullptr;
  gfx9::D3DPRESENT_PARAMETERS lastParams_{};
};

}  // namespace obgl::testing
