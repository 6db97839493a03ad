/*
 * Checks how CD3D9System turns a machine profile into lists of adapters, devices and modes,
 * selects from them, fits the window to the work area and passes on a device object's failure. The
 * mode list tests hand a recording Direct3D to a system of their own, with no window or device.
 * The others create an od3d_app inside a HeadlessEnvironment and then use the shared system from
 * GetInstance. There the environment is declared before the application, so that the stores and
 * the null window backend outlive it, and Destroy ends the test while both still exist.
 */
#include "lib/owinsys/app/d3d_system.h"

#include <gtest/gtest.h>

#include "lib/owinsys/app/app_messages.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;
using gfx9::D3DDISPLAYMODE;
using F = gfx9::D3DFORMAT;

// Replaces the modes and desktop of the first adapter and keeps its other capabilities, so a
// test's result depends on the modes it lists. The profile must have at least one adapter.
gfx9::MachineProfile ProfileWith(std::vector<D3DDISPLAYMODE> modes) {
  gfx9::MachineProfile profile = gfx9::DefaultMachineProfile();
  profile.adapters[0].modes = std::move(modes);
  profile.adapters[0].desktop = {1920, 1080, 60, F::D3DFMT_X8R8G8B8};
  return profile;
}

TEST(ModeLists, LargestFirstOneEntryPerSizeSmallModesDropped) {
  // The deleter releases the interface even when an ASSERT leaves the test early. Declared before
  // the system, it is also released after the system is gone.
  std::unique_ptr<gfx9::IDirect3D9, void (*)(gfx9::IDirect3D9*)> d3d(
      gfx9::CreateRecordingDirect3D(ProfileWith({{1024, 768, 60, F::D3DFMT_X8R8G8B8},
                                                 {1920, 1080, 60, F::D3DFMT_X8R8G8B8},
                                                 {1920, 1080, 75, F::D3DFMT_X8R8G8B8},
                                                 {1920, 1080, 120, F::D3DFMT_X8R8G8B8},
                                                 {800, 600, 60, F::D3DFMT_X8R8G8B8},
                                                 {2560, 1440, 60, F::D3DFMT_X8R8G8B8}})),
      [](gfx9::IDirect3D9* p) { p->Release(); });
  CD3D9System system;
  ASSERT_EQ(system.BuildAdapterList(d3d.get()), 0);
  ASSERT_FALSE(system.Adapters().empty());
  const std::vector<ModeEntry>& modes = system.Adapters()[0].devices[0].modes;
  // Six modes go in and three remain: the three refresh rates of 1920 x 1080 share one entry and
  // 800 x 600 is dropped.
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(modes[0].width, 2560u);
  EXPECT_EQ(modes[1].width, 1920u);
  EXPECT_EQ(modes[2].width, 1024u);
  EXPECT_EQ(modes[0].depthFormat, F::D3DFMT_D16);
  EXPECT_TRUE(system.IsWindowed());
  ModeSelection s;
  EXPECT_EQ(system.SearchMode(&s, 1920, 1080, 0), 0);
  // Modes are numbered by their place in the sorted list, so 1920 x 1080 is 1, behind 2560 x 1440.
  EXPECT_EQ(s.mode, 1u);
  // 1280 x 720 is not in the list. The last argument decides whether that is an error or falls
  // back to a default; 1600 x 900 below fails even with the fallback allowed.
  EXPECT_LT(system.SearchModeOrDefault(&s, 1280, 720, false), 0);
  ASSERT_EQ(system.SearchModeOrDefault(&s, 1280, 720, true), 0);
  EXPECT_EQ(s.mode, 0u);  // the largest 32-bit mode
  EXPECT_LT(system.SearchModeOrDefault(&s, 1600, 900, true), 0);
  // Valid mode numbers are 0 to 2, so 3 is the first one past the end. Both calls must refuse it,
  // and no device comes into being.
  EXPECT_FALSE(system.SelectMode({0, 0, 3}));
  EXPECT_LT(system.ApplySettings(0, 0, 3), 0);
  EXPECT_FALSE(system.IsReady());
}

TEST(ModeLists, DeviceWithoutWrapAddressingLeavesNoAdapter) {
  gfx9::MachineProfile profile = ProfileWith({{1920, 1080, 60, F::D3DFMT_X8R8G8B8}});
  // Assigning the caps, rather than adding to them, takes the wrap bit away. The device is then
  // rejected, and an adapter without devices is not kept.
  profile.adapters[0].caps.TextureAddressCaps = gfx9::D3DPTADDRESSCAPS_CLAMP;
  gfx9::IDirect3D9* d3d = gfx9::CreateRecordingDirect3D(profile);
  CD3D9System system;
  EXPECT_EQ(system.BuildAdapterList(d3d), D3DAPPERR_NOCOMPATIBLEDEVICES);
  d3d->Release();
}

TEST(WindowGeometry, WindowOnePixelLargerThanTheWorkAreaGoesFullScreen) {
  HeadlessEnvironment env;
  od3d_app app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CD3D9System* system = CD3D9System::GetInstance();
  // Drops whatever Create may have shown, so the counts below belong to the fitting calls alone.
  plat::win::ClearShownMessageBoxes();
  // The environment's work area is 1920 x 1040. An exact fit stays windowed and returns 0; one
  // more pixel of width returns 1, switches to full screen and tells the user once.
  EXPECT_EQ(system->FitWindowOrGoFullScreen(1920, 1040), 0);
  EXPECT_TRUE(plat::win::ShownMessageBoxes().empty());
  EXPECT_FALSE(od3d_config::Instance().full_screen);
  EXPECT_EQ(system->FitWindowOrGoFullScreen(1921, 1040), 1);
  EXPECT_TRUE(od3d_config::Instance().full_screen);
  EXPECT_FALSE(system->IsWindowed());
  ASSERT_EQ(plat::win::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::win::ShownMessageBoxes()[0].text, FrameworkText(GetAppMessage(11)));
  app.Destroy();
}

// Fails at the first stage of the device object life cycle and counts the clean-up calls that
// follow.
struct FailingObject : IDeviceObject {
  int deletes = 0;
  gfx9::HRESULT CreateDeviceObjects() override { return gfx9::E_OUTOFMEMORY; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override {
    ++deletes;
    return 0;
  }
};

TEST(ApplySettings, DeviceObjectFailureReturnsTheFailingCode) {
  HeadlessEnvironment env;
  od3d_app app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CD3D9System* system = CD3D9System::GetInstance();
  FailingObject object;
  system->DeviceObjects().Register(&object);
  EXPECT_EQ(system->ApplyCurrentSettings(), gfx9::E_OUTOFMEMORY);
  // Clean-up may reach the object more than once, so only a lower bound is checked.
  EXPECT_GE(object.deletes, 1);
  // The object is a local that dies before the application does, so it must leave the registry
  // before Destroy walks through it.
  system->DeviceObjects().Unregister(&object);
  app.Destroy();
}

}  // namespace

namespace {

using namespace app_test;

TEST(ThinForms, DisplayModeSearchScreenSizeAndCloseLock) {
  HeadlessEnvironment env;
  od3d_app app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CD3D9System* system = CD3D9System::GetInstance();
  int32_t index = system->FindDisplayMode(1024, 768);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(system->SelectDisplayMode(index));
  EXPECT_EQ(system->GetCurrentMode()->width, 1024u);
  EXPECT_LT(system->FindDisplayMode(1000, 700), 0);
  EXPECT_FALSE(system->SelectDisplayMode(-1));
  // Still the configured 1280 x 720: selecting the 1024 x 768 display mode does not change the
  // reported screen size.
  EXPECT_EQ(GetScreenSize().width, 1280);
  EXPECT_EQ(GetScreenSize().height, 720);
  app.SetScreenSize(1600, 900);
  EXPECT_EQ(od3d_config::Instance().width, 1600);
  // The default of 0 cannot be mistaken for the stored height, so this proves that the size was
  // saved as well as set.
  EXPECT_EQ(app.ReadInt("Configs", "HEIGHT", 0), 900);
  int32_t locks = app.m_close_lock;
  app.EnableCloseCommand(false);
  EXPECT_EQ(app.m_close_lock, locks + 1);
  // True releases the lock that the false above took. Starting from 0 the count is 1 here, and
  // three releases end at 0, not at -2.
  app.ChangeCloseLock(true);
  app.ChangeCloseLock(true);
  app.ChangeCloseLock(true);
  EXPECT_EQ(app.m_close_lock, 0);
  app.Destroy();
}

}  // namespace
