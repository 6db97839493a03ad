// Test set-up of the graphics device on the recording backend: the fixtures' heap
// allocator and engine system, a Direct3D object over a chosen machine profile and a reset
// device.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "platform/gfx9/recording_backend.h"

namespace obgl::testing {

using HeapAllocator = fixtures::HeapAllocator;
using EngineSystem = fixtures::EngineSystem;

// Gives a test one graphics device whose Direct3D calls go to a log. SetUpWith builds the Direct3D
// object and creates the device over it, but the Direct3D device behind it is still null, so Log,
// State and RS may be called only after ResetDevice has succeeded. SetUpWith overwrites both
// pointers without releasing them, so a test that calls it again releases them first.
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
    // Null when creation failed or a test has already let the device go. The last Release stands
    // outside the loop, so the count is never read from a destroyed device.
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
