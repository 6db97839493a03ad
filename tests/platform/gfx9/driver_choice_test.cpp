// The program's Direct3D driver without a window: the recorder unless OpenGL over EGL is
// asked for. (On a window: gl_window_test.cpp.)
#include "platform/gfx9/driver_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/recording_backend.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;

// Whether the device of the installed driver draws pixels (the OpenGL backend) or only
// records (the recorder).
bool InstalledDriverRasterizes() {
  DeviceHolder device(Direct3DCreate9(D3D_SDK_VERSION), 64, 32);
  EXPECT_EQ(device.result(), D3D_OK);
  return device.get() && device->GetBackend().Rasterizes();
}

void InstallRecorderAgain() {
  InstallDriver(DefaultMachineProfile(),
                [](const D3DPRESENT_PARAMETERS&) -> std::unique_ptr<Backend> {
                  return std::make_unique<RecordingBackend>();
                });
}

TEST(DriverChoice, WithoutAWindowTheNullDriverIsTheRecorder) {
  std::string error = "left over";
  EXPECT_EQ(InstallDriverForWindow(plat::NativeWindow{}, plat::DriverKind::kNull, &error),
            plat::DriverKind::kNull);
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(InstalledDriverRasterizes());
  InstallRecorderAgain();
}

// A headless run draws frames for as long as it runs: the program's recorder keeps no call
// log, so nothing grows with the frames; a log switched on records from then on.
TEST(DriverChoice, TheProgramsRecorderKeepsNoCallLogUnlessAsked) {
  std::string error;
  InstallDriverForWindow(plat::NativeWindow{}, plat::DriverKind::kNull, &error);
  DeviceHolder device(Direct3DCreate9(D3D_SDK_VERSION), 64, 32);
  ASSERT_NE(device.get(), nullptr);
  for (int frame = 0; frame < 5000; ++frame) {
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  EXPECT_TRUE(device->Log().All().empty());
  device->Log().SetEnabled(true);
  const size_t mark = device->Log().Mark();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(device->Log().CountSince(mark, Op::kPresent), 1u);
  InstallRecorderAgain();

  // A test's recorder logs from its creation on.
  DeviceHolder recorded(Direct3DCreate9(D3D_SDK_VERSION), 64, 32);
  ASSERT_NE(recorded.get(), nullptr);
  ASSERT_FALSE(recorded->Log().All().empty());
  EXPECT_EQ(recorded->Log().All().front().op, Op::kCreateDevice);
}

TEST(DriverChoice, WithoutAWindowTheRealDriverDrawsThroughOpenGlOnEgl) {
  std::string why;
  if (!CreateSurfacelessContext(&why)) {
    testing::FailIfEglRequired(why);
    GTEST_SKIP() << "no EGL surfaceless context: " << why;
  }
  std::string error = "left over";
  EXPECT_EQ(InstallDriverForWindow(plat::NativeWindow{}, plat::DriverKind::kReal, &error),
            plat::DriverKind::kReal);
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(InstalledDriverRasterizes());
  InstallRecorderAgain();
}

}  // namespace
}  // namespace gfx9
