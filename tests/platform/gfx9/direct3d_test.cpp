// The Direct3D object answers from its machine profile.
#include "platform/gfx9/direct3d.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using enum D3DFORMAT;
using enum D3DDEVTYPE;

// Each test creates a Direct3D object through CreateRecordingDirect3D, queries it and compares the
// answers with known values. The first two tests pass a profile with two adapters that differ on
// purpose in modes, monitor, render target count and reference device, so an answer taken from the
// wrong adapter shows up. The other two use the default profile for format checks and device
// creation. Objects are reference counted, and the tests release what they create by hand.
MachineProfile TwoAdapterProfile() {
  MachineProfile profile = DefaultMachineProfile();
  profile.adapters[0].offers_ref = false;
  // This is a full copy, so whatever is not overridden below, such as the shader versions in caps,
  // is equal on both adapters.
  AdapterProfile second = profile.adapters[0];
  second.description = "Second adapter";
  // The order matters: the enumeration test expects index 1 to be the 1024 wide mode.
  second.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
  second.offers_ref = true;
  second.monitor = 2;
  second.caps.NumSimultaneousRTs = 1;
  profile.adapters.push_back(second);
  return profile;
}

TEST(Direct3DTest, AdaptersModesAndIdentifiersComeFromTheProfile) {
  IDirect3D9* d3d = CreateRecordingDirect3D(TwoAdapterProfile());
  ASSERT_NE(d3d, nullptr);
  EXPECT_EQ(d3d->GetAdapterCount(), 2u);
  D3DADAPTER_IDENTIFIER9 id;
  ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
  EXPECT_EQ(std::string(id.Description), "Second adapter");
  // Ordinals count from zero, so with two adapters 2 is the first one past the end.
  EXPECT_EQ(d3d->GetAdapterIdentifier(2, 0, &id), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 2u);
  // Both modes of the second adapter are X8R8G8B8. The format with alpha is not treated as
  // equivalent, so the count is zero rather than an error.
  EXPECT_EQ(d3d->GetAdapterModeCount(1, D3DFMT_A8R8G8B8), 0u);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 1, &mode), D3D_OK);
  EXPECT_EQ(mode.Width, 1024u);
  // The mode index counts from zero too: the two modes are 0 and 1, and 2 is refused.
  EXPECT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 2, &mode), D3DERR_INVALIDCALL);
  ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.Width, 1920u);
  EXPECT_NE(d3d->GetAdapterMonitor(0), d3d->GetAdapterMonitor(1));
  d3d->Release();
}

TEST(Direct3DTest, CapsAndDeviceTypes) {
  IDirect3D9* d3d = CreateRecordingDirect3D(TwoAdapterProfile());
  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
  // A pixel shader version carries 0xFFFF in its high word, then the major and minor number in one
  // byte each, so this is 3.0.
  EXPECT_EQ(caps.PixelShaderVersion, 0xFFFF0300u);
  // The second adapter's profile says 1, so 4 shows that adapter 0 was asked.
  EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
  EXPECT_TRUE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_SEPARATEALPHABLEND);
  // The reference device is a per-adapter choice: offers_ref is false for adapter 0 and true for
  // adapter 1.
  EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
  ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_REF, &caps), D3D_OK);
  // The helper sets neither of these two fields for the second adapter; the values expected are
  // those passed in the call.
  EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
  EXPECT_EQ(caps.AdapterOrdinal, 1u);
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 0), D3D_OK);
  // The last argument 0 asks for full screen, where a display format with alpha is refused.
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, 0),
            D3DERR_NOTAVAILABLE);
  d3d->Release();
}

TEST(Direct3DTest, FormatAndMultisampleChecks) {
  IDirect3D9* d3d = CreateRecordingDirect3D();
  // Rows come in accepted and refused cases for plain textures, render targets, depth surfaces,
  // and sRGB writing and reading. A query flag narrows the answer: DXT1 can be read as sRGB, A8
  // cannot.
  const struct {
    DWORD usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
  } cases[] = {
      {0, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3D_OK},
      {0, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_RENDERTARGET, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_DEPTHSTENCIL, D3DRESOURCETYPE::D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
      {D3DUSAGE_DEPTHSTENCIL, D3DRESOURCETYPE::D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8,
       D3DERR_NOTAVAILABLE},
      {D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_SRGBWRITE, D3DRESOURCETYPE::D3DRTYPE_TEXTURE,
       D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_SRGBWRITE, D3DRESOURCETYPE::D3DRTYPE_TEXTURE,
       D3DFMT_R32F, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_QUERY_SRGBREAD, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
      {D3DUSAGE_QUERY_SRGBREAD, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_L8, D3D_OK},
      {D3DUSAGE_QUERY_SRGBREAD, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_A8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_QUERY_SRGBREAD, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F,
       D3DERR_NOTAVAILABLE},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a failure, and the streamed format number tells
    // which row it was.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format),
              c.expected)
        << static_cast<uint32_t>(c.format);
  }
  DWORD quality = 0;
  EXPECT_EQ(
      d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1,
                                      D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_4_SAMPLES, &quality),
      D3D_OK);
  // The quality pointer may be null; the answer still depends on the sample count.
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1,
                                            D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_8_SAMPLES, nullptr),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(
      d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D16),
      D3D_OK);
  d3d->Release();
}

TEST(Direct3DTest, DeviceCreationChecksAdapterAndSdkVersion) {
  IDirect3D9* d3d = CreateRecordingDirect3D();
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = 1;
  IDirect3DDevice9* device = nullptr;
  // The default profile is expected to refuse ordinal 1, while the same call with ordinal 0
  // succeeds.
  EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, 0x46, &params, &device),
            D3DERR_INVALIDCALL);
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x46, &params, &device), D3D_OK);
  EXPECT_EQ(params.BackBufferWidth, 0u);  // the caller's record is left as given
  D3DDEVICE_CREATION_PARAMETERS creation;
  device->GetCreationParameters(&creation);
  EXPECT_EQ(creation.BehaviorFlags, 0x46u);
  // The shift turns 512 MiB into bytes, 536870912.
  EXPECT_EQ(device->GetAvailableTextureMem(), 512u << 20);
  device->Release();
  d3d->Release();
  // A version other than D3D_SDK_VERSION yields null instead of an object.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  IDirect3D9* installed = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(installed, nullptr);
  installed->Release();
}

}  // namespace
}  // namespace gfx9
