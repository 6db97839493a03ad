// The recording device with an open frame and an engine allocator over its own block, for
// the post-effect tests that count the allocator's live bytes and pin device calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "tests/engine/core/aligned_block.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl::testing {

inline constexpr size_t kPostEffectPoolBytes = 2u << 20;

class PostEffectDeviceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(pool_.Initialize(block_.get(), kPostEffectPoolBytes, 4, 4, 16));
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
    Log().SetEnabled(true);
  }
  void TearDown() override {
    if (device_) {
      device_->EndFrame();
      device_->UnbindAll();
    }
    DeviceTest::TearDown();
  }

  // A stream over bytes the test keeps alive.
  CByteArrayInputStream& StreamOver(const std::vector<uint8_t>& bytes) {
    stream_ = CByteArrayInputStream();
    stream_.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    return stream_;
  }

  AlignedBlock block_ = MakeAlignedBlock(kPostEffectPoolBytes);
  CMemoryAllocator pool_;
  CByteArrayInputStream stream_;
};

}  // namespace obgl::testing
