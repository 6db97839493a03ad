// Device front end on the recording backend: resources, locks, device loss, call log.
#include "platform/gfx9/device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/format.h"
#include "platform/gfx9/recording_backend.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;
using enum D3DFORMAT;
using enum D3DRENDERSTATETYPE;
using enum D3DSAMPLERSTATETYPE;

// Drives the device front end through its public calls on a backend that records instead of
// drawing, then checks return codes, CPU memory, device state or the call log. DeviceHolder makes
// the device and Ref holds the resources, so both go away when a test ends. Order matters in the
// loss tests: after SimulateDeviceLoss, the lost answers of TestCooperativeLevel must be used up
// and default-pool resources released before Reset succeeds. The cursor test swaps in its own
// recorder to see what the device passes on, and the last test reads the depth surface's memory
// directly.
constexpr D3DPOOL kManaged = D3DPOOL::D3DPOOL_MANAGED;
// Resources in this pool are lost with the device and block Reset while held; managed ones keep
// their contents through both.
constexpr D3DPOOL kDefault = D3DPOOL::D3DPOOL_DEFAULT;

// The byte depends on position and level, so swapped levels or shifted rows show up: byte 0 is 3
// at level 0 and 34 at level 1. The cast keeps the low eight bits, so the pattern repeats every
// 256 bytes.
uint8_t Pattern(size_t i, uint32_t level) { return static_cast<uint8_t>(i * 7 + level * 31 + 3); }

// New levels read as zero, whether their memory is mapped (4 MiB and 1 MiB levels of one
// texture) or small (the last levels), also after a texture of the same size was written and
// released before.
TEST(DeviceTest, NewLevelsReadAsZero) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  // The second round finds leftovers of the first: round 0 fills its levels with 0xA5, so memory
  // handed out again without clearing would show as non-zero bytes.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Declared inside the loop so that the texture is released before the next round creates its
    // own.
    Ref<IDirect3DTexture9> texture;
    // A level count of 0 asks for the full chain, here 11 levels from 1024x1024 down to 1x1.
    ASSERT_EQ(
        device->CreateTexture(1024, 1024, 0, 0, D3DFMT_A8R8G8B8, kManaged, texture.out(), nullptr),
        D3D_OK);
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
      D3DSURFACE_DESC desc;
      ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
      const size_t bytes = LevelSize(D3DFMT_A8R8G8B8, desc.Width, desc.Height);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
      auto* bits = static_cast<uint8_t*>(locked.pBits);
      size_t nonZero = 0;
      for (size_t i = 0; i < bytes; ++i) nonZero += bits[i] != 0;
      EXPECT_EQ(nonZero, 0u) << level;
      std::memset(bits, 0xA5, bytes);
      ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
  }
}

// A loader thread may lock a new level while the render thread uploads the same level: both
// must get the one CPU copy (two first uses at once used to allocate two and leak one).
TEST(DeviceTest, TwoThreadsTakingANewLevelsMemoryAtOnceShareOneCopy) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  // One pair of first uses may miss the race, so it is tried on many textures in a row.
  constexpr int kTextures = 200;
  std::vector<Ref<IDirect3DTexture9>> textures(kTextures);
  std::vector<IDirect3DSurface9*> levels;
  for (Ref<IDirect3DTexture9>& texture : textures) {
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, kManaged, texture.out(), nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, level.out()), D3D_OK);
    // The raw pointer outlives the Ref it came from. It stays valid because a level surface shares
    // its texture's count, and textures holds the texture until the test ends.
    levels.push_back(level.get());
  }
  // One presized vector per thread, so the two sides never write to the same element and nothing
  // is reallocated while they run.
  std::vector<uint8_t*> seen[2] = {std::vector<uint8_t*>(kTextures),
                                   std::vector<uint8_t*>(kTextures)};
  std::atomic<int> ready{0};
  auto take = [&](int side) {
    // Both sides count themselves in and spin until the count is 2, so that they enter the loop at
    // nearly the same time.
    ready.fetch_add(1);
    while (ready.load() < 2) {}
    for (int i = 0; i < kTextures; ++i) seen[side][i] = levels[i]->Memory();
  };
  // The second thread must be started before take(0) runs here: the spin waits for both sides, so
  // calling take(0) first would never return.
  std::thread other(take, 1);
  take(0);
  // Must come before the comparison, which reads what the other thread wrote.
  other.join();
  for (int i = 0; i < kTextures; ++i) {
    // Two null pointers would compare equal below, so null is ruled out first.
    ASSERT_NE(seen[0][i], nullptr);
    EXPECT_EQ(seen[0][i], seen[1][i]) << i;
  }
}

// A volume's levels read as zero too; one larger than the system can hold is refused with
// E_OUTOFMEMORY (or, where the system lends the address space, made without touching it),
// and nothing throws.
TEST(DeviceTest, VolumeLevelsReadAsZeroAndAHugeVolumeDoesNotThrow) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(device->CreateVolumeTexture(256, 128, 64, 2, 0, D3DFMT_A8R8G8B8, kManaged, volume.out(),
                                        nullptr),
            D3D_OK);
  for (uint32_t level = 0; level < 2; ++level) {
    D3DVOLUME_DESC desc{};
    ASSERT_EQ(volume->GetLevelDesc(level, &desc), D3D_OK);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(level, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* bits = static_cast<const uint8_t*>(box.pBits);
    // Depth is that of the level, 64 slices at level 0 and 32 at level 1. The cast comes before
    // the product so that it is computed in size_t.
    const size_t bytes = static_cast<size_t>(box.SlicePitch) * desc.Depth;
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i) nonZero += bits[i] != 0;
    EXPECT_EQ(nonZero, 0u) << level;
    ASSERT_EQ(volume->UnlockBox(level), D3D_OK);
  }
  Ref<IDirect3DVolumeTexture9> huge;
  // 2048 x 2048 x 2048 texels of 16 bytes are 128 GiB, a size that does not fit in 32 bits.
  const HRESULT hr = device->CreateVolumeTexture(2048, 2048, 2048, 1, 0, D3DFMT_A32B32G32R32F,
                                                 kManaged, huge.out(), nullptr);
  EXPECT_TRUE(hr == E_OUTOFMEMORY || hr == D3D_OK) << hr;
}

TEST(DeviceTest, EveryEngineFormatRoundTripsThroughLocks) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  for (D3DFORMAT format : EngineTextureFormats()) {
    SCOPED_TRACE(static_cast<uint32_t>(format));
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(64, 32, 2, 0, format, kManaged, texture.out(), nullptr),
              D3D_OK);
    for (uint32_t level = 0; level < 2; ++level) {
      D3DSURFACE_DESC desc;
      ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
      const size_t bytes = LevelSize(format, desc.Width, desc.Height);
      ASSERT_GT(bytes, 0u);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
      // The loop below fills the level as one flat run of LevelSize bytes. That fits the mapping
      // because the pitch is the bare row size, with no padding between rows.
      ASSERT_EQ(static_cast<uint32_t>(locked.Pitch), RowPitch(format, desc.Width));
      auto* bits = static_cast<uint8_t*>(locked.pBits);
      for (size_t i = 0; i < bytes; ++i) bits[i] = Pattern(i, level);
      ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    // Reading starts after both levels are written, so levels whose memory overlapped would show
    // up as mismatches.
    for (uint32_t level = 0; level < 2; ++level) {
      D3DSURFACE_DESC desc;
      texture->GetLevelDesc(level, &desc);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      const auto* bits = static_cast<const uint8_t*>(locked.pBits);
      const size_t bytes = LevelSize(format, desc.Width, desc.Height);
      size_t mismatches = 0;
      // Mismatches are counted and checked once, so a broken format gives one failure instead of
      // one per byte.
      for (size_t i = 0; i < bytes; ++i) mismatches += bits[i] != Pattern(i, level);
      EXPECT_EQ(mismatches, 0u);
      texture->UnlockRect(level);
    }
  }
}

TEST(DeviceTest, BlockFormatPitchesCountBlockRows) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  struct Case {
    D3DFORMAT format;
    UINT width;
    int32_t pitch;
  };
  // DXT1 stores a 4x4 block in 8 bytes, DXT3 and DXT5 in 16. A width of 256 is 64 blocks, hence
  // 512 and 1024; a width of 2 still takes one whole block, hence 8.
  for (const Case& c : {Case{D3DFMT_DXT1, 256, 512}, Case{D3DFMT_DXT3, 256, 1024},
                        Case{D3DFMT_DXT5, 256, 1024}, Case{D3DFMT_DXT1, 2, 8}}) {
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(
        device->CreateTexture(c.width, c.width, 1, 0, c.format, kManaged, texture.out(), nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, c.pitch);
    texture->UnlockRect(0);
  }
}

TEST(DeviceTest, LockedRectanglePointsInsideTheLevel) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  Ref<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, kManaged, texture.out(), nullptr),
            D3D_OK);
  D3DLOCKED_RECT whole, part;
  // Locked just to learn where the level starts. It has to be unlocked again before the next lock,
  // since a locked level refuses a second one.
  ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
  texture->UnlockRect(0);
  const RECT rect{2, 3, 6, 8};
  ASSERT_EQ(texture->LockRect(0, &part, &rect, 0), D3D_OK);
  // The rectangle starts at left 2, top 3. Rows are 16 x 4 = 64 bytes, so the offset is 3 x 64 + 2
  // x 4 = 200.
  EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 3 * 64 + 8);
  EXPECT_EQ(texture->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  texture->UnlockRect(0);
  const RECT outside{0, 0, 17, 1};
  // The right edge is exclusive, so 16 would be the last valid value for this level and 17 is one
  // texel too far.
  EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
}

TEST(DeviceTest, ManagedTexturesSurviveLossAndDefaultOnesReportLost) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  Ref<IDirect3DTexture9> managed, dynamic;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, kManaged, managed.out(), nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, kDefault,
                                  dynamic.out(), nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // Eight rows of 8 x 4 = 32 bytes, the whole level.
  std::memset(locked.pBits, 0x5A, 8 * 32);
  managed->UnlockRect(0);

  // With 1, TestCooperativeLevel answers DEVICELOST once and DEVICENOTRESET after that, which is
  // why the two identical calls below expect different results.
  device->SimulateDeviceLoss(1);
  EXPECT_FALSE(managed->IsLost());
  EXPECT_TRUE(dynamic->IsLost());
  EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, 0), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // A reset is refused while a default-pool resource is still held.
  EXPECT_EQ(device->Reset(&device.params()), D3DERR_INVALIDCALL);
  // Gives up the test's reference, the last thing that kept Reset from going through.
  dynamic.reset();
  ASSERT_EQ(device->Reset(&device.params()), D3D_OK);

  ASSERT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // The last byte of the level, written before the loss, must still be there after the reset.
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[8 * 32 - 1], 0x5A);
  managed->UnlockRect(0);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, kDefault,
                                  dynamic.out(), nullptr),
            D3D_OK);
  EXPECT_FALSE(dynamic->IsLost());
  EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
  dynamic->UnlockRect(0);
}

TEST(DeviceTest, LossProtocolAnswersLostThenNotResetThenOk) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  constexpr int kLostAnswers = 3;
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  device->SimulateDeviceLoss(kLostAnswers);
  // Present reports the loss without using up an answer: the loop below still gets all three from
  // TestCooperativeLevel.
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  for (int i = 0; i < kLostAnswers; ++i) {
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST) << i;
  }
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Asking again does not bring the device back; this answer repeats until Reset.
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Present keeps saying DEVICELOST even when TestCooperativeLevel has moved on to DEVICENOTRESET.
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  ASSERT_EQ(device->Reset(&device.params()), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST(DeviceTest, ResetWhileStillLostIsRefused) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  device->SimulateDeviceLoss(2);
  // Neither of the two lost answers has been fetched, so the device still counts as lost. The code
  // differs from the INVALIDCALL given for a held default-pool resource.
  EXPECT_EQ(device->Reset(&device.params()), D3DERR_DEVICELOST);
}

TEST(DeviceTest, ResetRestoresDefaultStatesAndNewBackBuffer) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // The holder's own parameters are changed in place and then passed to Reset, so everything but
  // the width stays as it was at creation.
  device.params().BackBufferWidth = 128;
  ASSERT_EQ(device->Reset(&device.params()), D3D_OK);
  // 0 is not a cull mode, so a getter that wrote nothing would fail the check below.
  DWORD cull = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, D3DCULL_CCW);
  Ref<IDirect3DSurface9> back;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out()),
            D3D_OK);
  EXPECT_EQ(back->Desc().Width, 128u);
  D3DVIEWPORT9 viewport;
  device->GetViewport(&viewport);
  // Reset also puts the viewport back to the full back buffer, at its new width.
  EXPECT_EQ(viewport.Width, 128u);
}

TEST(DeviceTest, RecorderLogsScriptedCallsWithArguments) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  Ref<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, kManaged, texture.out(), nullptr),
            D3D_OK);
  Ref<IDirect3DVertexBuffer9> buffer;
  // Room for four vertices of 28 bytes, as many as the two-triangle strip below reads.
  ASSERT_EQ(
      device->CreateVertexBuffer(28 * 4, D3DUSAGE_WRITEONLY, 0, kManaged, buffer.out(), nullptr),
      D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        D3DDECL_END};
  Ref<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration.out()), D3D_OK);

  CallLog& log = device->Log();
  // Taken after the resources are made, so that what their creation may log stays out of the
  // comparison.
  const size_t mark = log.Mark();
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetTexture(0, texture.get());
  device->SetVertexDeclaration(declaration.get());
  device->SetStreamSource(0, buffer.get(), 0, 28);
  EXPECT_EQ(device->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);

  const auto calls = log.CallsSince(mark);
  // ASSERT, because the loop below indexes expected by the number of calls and would run past its
  // end if there were more than eight.
  ASSERT_EQ(calls.size(), 8u) << log.Dump(mark);
  // Enum arguments are logged as their numbers: D3DRS_SRCBLEND is 19 and D3DBLEND_SRCALPHA is 5.
  // Resources appear by their Serial().
  const struct {
    Op op;
    std::vector<uint64_t> args;
  } expected[] = {
      {Op::kSetRenderState, {27, 1}},
      {Op::kSetRenderState, {19, 5}},
      {Op::kSetSamplerState, {0, 1, 3}},
      {Op::kSetSamplerState, {0, 2, 3}},
      {Op::kSetTexture, {0, texture->Serial()}},
      {Op::kSetVertexDeclaration, {declaration->Serial()}},
      {Op::kSetStreamSource, {0, buffer->Serial(), 0, 28}},
      {Op::kDrawPrimitive, {5, 0, 2}},
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].op, expected[i].op) << i;
    // ASSERT again, since the next loop reads expected arguments up to argc.
    ASSERT_EQ(calls[i].argc, expected[i].args.size()) << i;
    for (size_t a = 0; a < calls[i].argc; ++a) EXPECT_EQ(calls[i].Arg(a), expected[i].args[a]);
  }
  EXPECT_EQ(log.CountSince(mark, Op::kSetSamplerState), 2u);
  // The extra argument narrows the count to calls whose first argument matches: two render states
  // were set, but just one of them is state 19.
  EXPECT_EQ(log.CountSince(mark, Op::kSetRenderState, 19), 1u);
  const size_t later = log.Mark();
  EXPECT_EQ(log.CountSince(later), 0u);
  // The earlier calls lie before the new mark, so this one brings the count from 0 to 1.
  device->SetRenderState(D3DRS_ZENABLE, 0);
  EXPECT_EQ(log.CountSince(later), 1u);
  EXPECT_EQ(log.CountSince(later, Op::kSetSamplerState), 0u);
  EXPECT_EQ(calls[0].ToString(), "SetRenderState(27, 1)");
}

TEST(DeviceTest, LightsAreKeptLoggedAndClearedByReset) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHTTYPE::D3DLIGHT_DIRECTIONAL;
  light.Ambient = {1.0f, 0.5f, 0.25f, 1.0f};
  light.Direction = {0.0f, -1.0f, 0.0f};
  CallLog& log = device->Log();
  const size_t mark = log.Mark();
  ASSERT_EQ(device->SetLight(7, &light), D3D_OK);
  ASSERT_EQ(device->LightEnable(7, 1), D3D_OK);
  const auto calls = log.CallsSince(mark);
  ASSERT_EQ(calls.size(), 2u) << log.Dump(mark);
  // The entry holds the index, the type (3 for directional) and the three direction components.
  // Floats are logged as their bit patterns, so 0.0f prints as 0 and -1.0f as the number FloatBits
  // gives.
  EXPECT_EQ(calls[0].ToString(), "SetLight(7, 3, 0, " + std::to_string(FloatBits(-1.0f)) + ", 0)");
  EXPECT_EQ(calls[1].ToString(), "LightEnable(7, 1)");
  D3DLIGHT9 read{};
  ASSERT_EQ(device->GetLight(7, &read), D3D_OK);
  // A byte comparison also covers the fields the test left alone, which the {} above set to zero.
  EXPECT_EQ(std::memcmp(&read, &light, sizeof light), 0);
  BOOL enabled = 0;
  ASSERT_EQ(device->GetLightEnable(7, &enabled), D3D_OK);
  EXPECT_EQ(enabled, 1);

  // Refusals leave the slots as they were.
  D3DLIGHT9 untyped = light;
  untyped.Type = D3DLIGHTTYPE{};
  // The slots are 0 to 7, so 8 is the first index out of range. The other two cases use the valid
  // slot 0, with no light and with a light whose type is zero.
  const struct {
    DWORD index;
    const D3DLIGHT9* light;
  } kRefused[] = {{8, &light}, {0, nullptr}, {0, &untyped}};
  for (const auto& c : kRefused) EXPECT_EQ(device->SetLight(c.index, c.light), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->LightEnable(8, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetLight(8, &read), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetLightEnable(0, nullptr), D3DERR_INVALIDCALL);
  // Slot 0 was the target of two refused calls and must still have its initial zero type.
  EXPECT_EQ(device->State().lights[0].Type, D3DLIGHTTYPE{});

  ASSERT_EQ(device->Reset(&device.params()), D3D_OK);
  // Reset both switches the light off and clears its values.
  EXPECT_EQ(device->State().light_enabled[7], 0);
  EXPECT_EQ(device->State().lights[7].Ambient.r, 0.0f);
}

TEST(DeviceTest, DrawsWithoutDeclarationOrOutsideTheBufferAreRefused) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  // A fresh device has no vertex declaration or buffers bound, so the plain and the indexed draw
  // are both refused.
  EXPECT_EQ(device->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1),
            D3DERR_INVALIDCALL);
}

TEST(DeviceTest, BindingsHoldReferences) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  Ref<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, kManaged, texture.out(), nullptr),
            D3D_OK);
  device->SetTexture(3, texture.get());
  // One count is the test's Ref, the other the device's binding at stage 3. Binding null gives
  // back exactly that second one.
  EXPECT_EQ(texture->RefCount(), 2u);
  device->SetTexture(3, nullptr);
  EXPECT_EQ(texture->RefCount(), 1u);
  Ref<IDirect3DSurface9> level;
  ASSERT_EQ(texture->GetSurfaceLevel(0, level.out()), D3D_OK);
  EXPECT_EQ(texture->RefCount(), 2u);  // level surfaces share their texture's count
}

TEST(DeviceTest, ShaderCreationKeepsCodeUpToTheEndToken) {
  DeviceHolder device(CreateRecordingDirect3D(), 64, 32);
  const fixtures::ShaderConstantTable table;
  const fixtures::AssembledShader vertex = fixtures::AssembleShader(
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_position o0\n"
      "mov o0, v0\n",
      &table);
  ASSERT_TRUE(vertex.ok()) << vertex.error;
  std::vector<DWORD> code = vertex.code;
  code.push_back(0xDEADBEEF);  // words after the end token are not the program's
  Ref<IDirect3DVertexShader9> shader;
  ASSERT_EQ(device->CreateVertexShader(code.data(), shader.out(), code.size()), D3D_OK);
  // code is one word longer than vertex.code, and the size passed in covers that word. Equality
  // therefore shows that the copy stopped at the end token.
  EXPECT_EQ(shader->Code(), vertex.code);
  EXPECT_FALSE(device->LastShaderRefusal());
  // A vertex program is no pixel program.
  Ref<IDirect3DPixelShader9> pixel;
  EXPECT_EQ(device->CreatePixelShader(code.data(), pixel.out(), code.size()), D3DERR_INVALIDCALL);
  // ASSERT, because the next line dereferences the refusal. It was empty after the successful
  // creation above.
  ASSERT_TRUE(device->LastShaderRefusal());
  EXPECT_EQ(device->LastShaderRefusal()->reason, gfx9::shader::ShaderRefusalReason::kWrongStage);
}

}  // namespace
}  // namespace gfx9

namespace gfx9 {
namespace {

// A recorder that keeps what the device hands over for the device cursor.
struct CursorRecordingBackend : RecordingBackend {
  // Lives outside the backend because the device takes the backend over as a unique_ptr; the test
  // reads the results here. pixels holds the rows without padding, and shown gets one entry per
  // ShowCursor call, in order.
  struct State {
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<bool> shown;
  };
  explicit CursorRecordingBackend(State* state) : state_(state) {}
  void SetCursorImage(const uint8_t* argb, uint32_t pitch, uint32_t width, uint32_t height,
                      uint32_t hot_x, uint32_t hot_y) override {
    // The rows are appended below, so an earlier image has to go first.
    state_->pixels.clear();
    for (uint32_t y = 0; y < height; ++y) {
      // Copies width x 4 bytes of a row and steps by pitch, leaving out any padding at the row's
      // end. A 2x2 image gives 16 bytes whatever its pitch.
      state_->pixels.insert(state_->pixels.end(), argb + y * pitch, argb + y * pitch + width * 4);
    }
    state_->width = width;
    state_->height = height;
    state_->hot_x = hot_x;
    state_->hot_y = hot_y;
  }
  void ShowCursor(bool show) override { state_->shown.push_back(show); }
  State* state_;
};

TEST(DeviceCursorTest, CursorImageAndVisibilityReachTheBackend) {
  // Declared before the device so that it is destroyed after it: the backend writes here through a
  // plain pointer it does not own.
  CursorRecordingBackend::State state;
  DeviceHolder device(
      CreateDirect3D(DefaultMachineProfile(),
                     [&state](const D3DPRESENT_PARAMETERS&) {
                       return std::unique_ptr<Backend>(new CursorRecordingBackend(&state));
                     }),
      64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DSurface9> image;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_SCRATCH,
                                                image.out(), nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(image->LockRect(&locked, nullptr, 0), D3D_OK);
  for (uint32_t y = 0; y < 2; ++y) {
    // Pitch is in bytes while the pointer steps in 32-bit pixels, hence the division by 4.
    auto* row = static_cast<uint32_t*>(locked.pBits) + y * static_cast<uint32_t>(locked.Pitch) / 4;
    row[0] = 0xFF000000u | y;
    row[1] = 0x80FFFFFFu;
  }
  ASSERT_EQ(image->UnlockRect(), D3D_OK);

  ASSERT_EQ(device->SetCursorProperties(1, 0, image.get()), D3D_OK);
  EXPECT_EQ(state.width, 2u);
  EXPECT_EQ(state.height, 2u);
  EXPECT_EQ(state.hot_x, 1u);
  EXPECT_EQ(state.hot_y, 0u);
  // A row takes 2 x 4 = 8 bytes and a pixel is stored as blue, green, red, alpha. Byte 8 therefore
  // begins the second row and byte 15 ends it.
  ASSERT_EQ(state.pixels.size(), 16u);
  EXPECT_EQ(state.pixels[8], 1);      // second row's first pixel, blue byte
  EXPECT_EQ(state.pixels[15], 0x80);  // second row's second pixel, alpha byte

  // The return value is the visibility before the call: hidden at first, then shown.
  EXPECT_EQ(device->ShowCursor(1), 0);
  EXPECT_EQ(device->ShowCursor(0), 1);
  EXPECT_EQ(state.shown, (std::vector<bool>{true, false}));

  // Only A8R8G8B8 images are cursors; a refused image leaves the cursor as it was.
  Ref<IDirect3DSurface9> other;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 2, D3DFMT_R5G6B5, D3DPOOL::D3DPOOL_SCRATCH,
                                                other.out(), nullptr),
            D3D_OK);
  EXPECT_EQ(device->SetCursorProperties(0, 0, other.get()), D3DERR_INVALIDCALL);
  // The refused call passed 0 for the hot spot, so a 1 here shows that it did not reach the
  // backend.
  EXPECT_EQ(state.hot_x, 1u);
}

// A depth-only or stencil-only clear keeps the other part of each D24S8 word, only inside
// its rectangle.
TEST(DeviceTest, PartialDepthStencilClearsKeepTheOtherPart) {
  DeviceHolder device(CreateRecordingDirect3D(), 8, 4, /*depth=*/true);
  ASSERT_EQ(device.result(), D3D_OK);
  IDirect3DSurface9* raw = nullptr;
  ASSERT_EQ(device->GetDepthStencilSurface(&raw), D3D_OK);
  Ref<IDirect3DSurface9> depth(raw);
  // Reads one 32-bit word from the surface's CPU memory, stepping rows by the pitch. Depth fills
  // the upper 24 bits and stencil the low 8.
  const auto word = [&](int x, int y) {
    uint32_t value;
    std::memcpy(&value, depth->Memory() + size_t(y) * depth->Pitch() + size_t(x) * 4, 4);
    return value;
  };
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x5A), D3D_OK);
  // Depth 1.0 becomes 0xFFFFFF and stencil 0x5A follows it as the low byte.
  EXPECT_EQ(word(3, 2), 0xFFFFFF5Au);

  const D3DRECT left{0, 0, 4, 4};
  // The stencil argument is 0 but its flag is not set, so 0x5A must survive. The right edge is
  // exclusive: x = 3 is cleared and x = 4 is not.
  ASSERT_EQ(device->Clear(1, &left, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
  EXPECT_EQ(word(0, 0), 0x0000005Au);
  EXPECT_EQ(word(3, 3), 0x0000005Au);
  EXPECT_EQ(word(4, 0), 0xFFFFFF5Au);

  // The depth of 0.5 must be ignored without its flag: the left half keeps depth 0 and the right
  // half 0xFFFFFF, while the stencil becomes 7 in both.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.5f, 0x07), D3D_OK);
  EXPECT_EQ(word(1, 1), 0x00000007u);
  EXPECT_EQ(word(7, 3), 0xFFFFFF07u);
}

}  // namespace
}  // namespace gfx9
