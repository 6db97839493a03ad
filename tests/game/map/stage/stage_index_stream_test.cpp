// LockIndexStream on the recording backend: a managed stream's buffer locks, a dynamic one's
// (in the default pool) does not.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "tests/engine/gfx/device_fixture.h"

namespace {

class StageIndexStreamTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
};

TEST_F(StageIndexStreamTest, OnlyAManagedStreamLocks) {
  const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  obgl::CDX9IndexStream* managed = device_->CreateIndexStream(indices, sizeof indices, 1, 0);
  obgl::CDX9IndexStream* dynamic = device_->CreateIndexStream(nullptr, sizeof indices, 1, 1);
  ASSERT_NE(managed, nullptr);
  ASSERT_NE(dynamic, nullptr);
  void* data = nullptr;
  LockIndexStream(managed, &data, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(static_cast<const std::uint16_t*>(data)[5], 3);
  managed->Unlock();
  data = &data;
  LockIndexStream(dynamic, &data, 2);
  EXPECT_EQ(data, nullptr);
  data = &data;
  LockIndexStream(nullptr, &data, 0);
  EXPECT_EQ(data, nullptr);
  managed->Release();
  dynamic->Release();
}

}  // namespace
