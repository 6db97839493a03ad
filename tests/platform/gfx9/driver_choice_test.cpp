// The program's Direct3D driver without a window: the recorder unless OpenGL over EGL is
// asked for. (On a window: gl_window_test.cpp.)
#include "platform/gfx9/driver_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/recording_backend.h"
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
}

TEST(DriverChoice, WithoutAWindowTheRealDriverDrawsThroughOpenGlOnEgl) {
  std::string why;
  if (!CreateSurfacelessContext(&why)) GTEST_SKIP() << "no EGL surfaceless context: " << why;
  std::string error = "left over";
  EXPECT_EQ(InstallDriverForWindow(plat::NativeWindow{}, plat::DriverKind::kReal, &error),
            plat::DriverKind::kReal);
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(InstalledDriverRasterizes());
  InstallRecorderAgain();
}

}  // namespace
}  // namespace gfx9
