// Render-target stack: capacity, slot swaps, lazy application and reading a target back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Checks how the device's stack of render target sets reaches Direct3D and how surfaces and
// textures behave around it. Pushing and popping change the stack; ApplyRenderTargets sends the
// difference, so tests mark the log between the two to see only that step. Pushes also hold
// references, move the viewport and can clear. Other tests cover reading and copying a target,
// rebuilding resources after a simulated device loss, locking managed textures and caching clip
// planes. Surfaces made through Target are released in TearDown before the device goes.
class RenderTargetTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  CDX9Surface* Target(int32_t width = 64, int32_t height = 32) {
    CDX9Surface* s = device_->CreateRenderTargetSurface(width, height, 1, 0, 0);
    // Only a created surface is remembered, so TearDown can release the whole list without a null
    // check.
    if (s) made_.push_back(s);
    return s;
  }
  void TearDown() override {
    // The surfaces go first, because the base TearDown ends the fixture they were made from.
    for (CDX9Surface* s : made_) s->Release();
    DeviceTest::TearDown();
  }
  std::vector<CDX9Surface*> made_;
};

TEST_F(RenderTargetTest, FiftyPushesFitAndTheFiftyFirstIsRefused) {
  CDX9Surface* target = Target();
  ASSERT_NE(target, nullptr);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(device_->PushColorTargets(&target, 1, false)) << i;
  // One reference is the test's own and each of the 50 stack entries holds another.
  EXPECT_EQ(target->GetRefCount(), 51);
  EXPECT_FALSE(device_->PushColorTargets(&target, 1, false));
  EXPECT_EQ(device_->RenderTargetStackDepth(), 50);
  // The refused push leaves no reference behind; an extra one would show as a count of 2 after the
  // 50 pops.
  EXPECT_EQ(target->GetRefCount(), 51);
  for (int i = 0; i < 50; ++i) device_->PopRenderTarget();
  EXPECT_EQ(target->GetRefCount(), 1);
  EXPECT_EQ(device_->CurrentRenderSurface(), nullptr);
}

TEST_F(RenderTargetTest, SwappedSlotsUnbindSlotOneBeforeBindingSlotZero) {
  CDX9Surface* a = Target();
  CDX9Surface* b = Target();
  CDX9Surface* ab[2] = {a, b};
  CDX9Surface* ba[2] = {b, a};
  ASSERT_TRUE(device_->PushColorTargets(ab, 2, true));
  device_->ApplyRenderTargets();
  ASSERT_TRUE(device_->PushColorTargets(ba, 2, true));
  // The push itself has already happened, so the log from here holds only what applying the
  // swapped set sends.
  const size_t mark = Log().Mark();
  device_->ApplyRenderTargets();
  std::vector<Call> sets;
  for (const Call& c : Log().CallsSince(mark)) {
    if (c.op == Op::kSetRenderTarget) sets.push_back(c);
  }
  // Three calls are needed for two slots. Surface b still sits in slot 1 when slot 0 is to receive
  // it, so slot 1 is emptied first and no surface is bound to two slots at once.
  ASSERT_EQ(sets.size(), 3u) << Log().Dump(mark);
  EXPECT_EQ(sets[0].Arg(0), 1u);
  EXPECT_EQ(sets[0].Arg(1), 0u);  // null
  EXPECT_EQ(sets[1].Arg(0), 0u);
  EXPECT_EQ(sets[1].Arg(1), b->D3DSurface()->Serial());
  EXPECT_EQ(sets[2].Arg(0), 1u);
  EXPECT_EQ(sets[2].Arg(1), a->D3DSurface()->Serial());
  device_->PopRenderTarget();
  device_->PopRenderTarget();
}

TEST_F(RenderTargetTest, PoppingFourTargetsLeavesSlotsOneToThreeUnbound) {
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  // The targets have the back buffer's size, 320 by 240.
  CDX9Surface* four[4] = {Target(320, 240), Target(320, 240), Target(320, 240), Target(320, 240)};
  ASSERT_TRUE(device_->PushColorTargets(four, 4, true));
  device_->ApplyRenderTargets();
  EXPECT_NE(State().render_targets[3], nullptr);
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  EXPECT_EQ(State().render_targets[1], nullptr);
  EXPECT_EQ(State().render_targets[3], nullptr);
  // Slot 0 is not emptied like the others: it goes back to the frame's own target.
  EXPECT_EQ(State().render_targets[0], device_->GetRenderTarget(0)->D3DSurface());
  device_->EndFrame();
}

TEST_F(RenderTargetTest, ReadRenderTargetPadsEachRowWithZeros) {
  CDX9Surface* target = Target(100, 3);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  ASSERT_TRUE(device_->PushColorTargetsAndClear(&target, 1, true, kClearColour, 0x80402010u));
  // A row holds 100 * 4 = 400 bytes of pixels and 112 of padding. The 0xEE fill makes sure that
  // zeros found in the padding were written by the call.
  std::vector<uint8_t> out(3 * 512, 0xEE);
  EXPECT_EQ(device_->ReadRenderTarget(out.data(), static_cast<uint32_t>(out.size()), 0, 512),
            3u * 512u);
  for (uint32_t row = 0; row < 3; ++row) {
    for (uint32_t x = 0; x < 100; ++x) {
      const uint8_t* p = &out[row * 512 + x * 4];
      // The clear colour has red in its low byte: red 0x10, green 0x20, blue 0x40, alpha 0x80. The
      // target's memory order is blue, green, red, alpha.
      ASSERT_EQ(p[0], 0x40);
      ASSERT_EQ(p[1], 0x20);
      ASSERT_EQ(p[2], 0x10);
      ASSERT_EQ(p[3], 0x80);
    }
    for (uint32_t i = 400; i < 512; ++i) ASSERT_EQ(out[row * 512 + i], 0) << row << " " << i;
  }
  // Reading back must leave the frame's scene open, or the draws after it would fall outside a
  // scene.
  EXPECT_TRUE(device_->D3DDevice()->InScene());
  device_->PopRenderTarget();
  device_->EndFrame();
}

TEST_F(RenderTargetTest, StretchRenderTargetCopiesTheCurrentColourTarget) {
  CDX9Surface* source = Target(8, 8);
  CDX9Surface* copy = Target(8, 8);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  // The destination starts as opaque black, so the values checked at the end can only have come
  // from the copy.
  ASSERT_TRUE(device_->PushColorTargetsAndClear(&copy, 1, true, kClearColour, 0xFF000000u));
  device_->PopRenderTarget();
  ASSERT_TRUE(device_->PushColorTargetsAndClear(&source, 1, true, kClearColour, 0x80402010u));
  EXPECT_FALSE(device_->StretchRenderTarget(1, nullptr, copy, nullptr));  // no second target
  EXPECT_FALSE(device_->StretchRenderTarget(0, nullptr, nullptr, nullptr));
  EXPECT_TRUE(device_->StretchRenderTarget(0, nullptr, copy, nullptr));
  device_->PopRenderTarget();
  // Pushed without a clear this time, because the copied content is about to be read.
  ASSERT_TRUE(device_->PushColorTargetsAndClear(&copy, 1, false, 0, 0));
  std::vector<uint8_t> out(8 * 32);
  ASSERT_EQ(device_->ReadRenderTarget(out.data(), static_cast<uint32_t>(out.size()), 0, 32),
            8u * 32u);
  for (size_t i = 0; i < out.size(); i += 4) {
    // Blue would be 0 and alpha 0xFF if the copy had not replaced the earlier clear.
    ASSERT_EQ(out[i], 0x40) << i;
    ASSERT_EQ(out[i + 3], 0x80) << i;
  }
  device_->PopRenderTarget();
  device_->EndFrame();
}

// Input and updates run between frames and pick through the viewport: there it is the whole
// back buffer's, which the next frame begins on, not the last target's and not empty.
TEST_F(RenderTargetTest, BetweenFramesTheViewportIsTheWholeBackBuffers) {
  const auto expectViewport = [&](int32_t width, int32_t height, int32_t x, int32_t y) {
    const S_DX9_GD_VIEWPORT viewport = device_->GetViewport();
    EXPECT_EQ(viewport.width, width);
    EXPECT_EQ(viewport.height, height);
    EXPECT_EQ(viewport.x, x);
    EXPECT_EQ(viewport.y, y);
  };
  // The rule holds before the first frame too, straight after the reset.
  expectViewport(320, 240, 0, 0);
  CDX9Surface* target = Target(64, 32);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->SetViewport(S_DX9_GD_VIEWPORT{100, 50, 10, 20, 0.0f, 1.0f});
  expectViewport(100, 50, 10, 20);
  ASSERT_TRUE(device_->PushColorTargets(&target, 1, true));
  // Pushing a target replaces the viewport set by hand with the target's full area.
  expectViewport(64, 32, 0, 0);
  device_->PopRenderTarget();
  device_->EndFrame();
  // Neither the 100 by 50 viewport nor the 64 by 32 target survives the end of the frame.
  expectViewport(320, 240, 0, 0);
}

TEST_F(RenderTargetTest, ValidSetsShareSizeFormatAndMultisampling) {
  CDX9Surface* a = Target();
  CDX9Surface* b = Target();
  CDX9Surface* small = Target(32, 32);
  CDX9Surface* same[2] = {a, b};
  CDX9Surface* mixed[2] = {a, small};
  EXPECT_TRUE(device_->IsValidRenderTargetSet(same, nullptr, 2));
  EXPECT_FALSE(device_->IsValidRenderTargetSet(mixed, nullptr, 2));
  // A depth surface alone is a valid set with no colour targets; the next line shows that an
  // entirely empty set is not.
  EXPECT_TRUE(device_->IsValidRenderTargetSet(nullptr, device_->GetBackBufferDepthSurface(), 0));
  EXPECT_FALSE(device_->IsValidRenderTargetSet(nullptr, nullptr, 0));
  CDX9Surface* ms1 = device_->CreateRenderTargetSurface(64, 32, 1, 1, 0);
  CDX9Surface* ms2 = device_->CreateRenderTargetSurface(64, 32, 1, 1, 0);
  ASSERT_NE(ms1, nullptr);
  ASSERT_NE(ms2, nullptr);
  // These two bypass Target, so they are added to the release list by hand.
  made_.push_back(ms1);
  made_.push_back(ms2);
  CDX9Surface* multisampled[2] = {ms1, ms2};
  // The two surfaces match in size and format, so the refusal comes from multisampling with more
  // than one target. One of them alone is accepted below.
  EXPECT_FALSE(device_->IsValidRenderTargetSet(multisampled, nullptr, 2));
  EXPECT_TRUE(device_->IsValidRenderTargetSet(multisampled, nullptr, 1));
}

TEST_F(RenderTargetTest, ListedSurfacesGetNewSurfacesAfterADeviceLoss) {
  CDX9Surface* target = Target();
  gfx9::IDirect3DSurface9* before = target->D3DSurface();
  // The serial is kept because it identifies the surface even if a new one were created at the old
  // address.
  const uint32_t serial = before->Serial();
  device_->D3DDevice()->SimulateDeviceLoss(0);
  // One Present both notices the loss and recovers from it, since the device is no longer lost
  // right afterwards.
  device_->Present(nullptr);
  ASSERT_FALSE(device_->IsLost());
  ASSERT_NE(target->D3DSurface(), nullptr);
  EXPECT_NE(target->D3DSurface()->Serial(), serial);
  // The engine's surface object is the same one and keeps its size; only the Direct3D surface
  // inside it was replaced.
  EXPECT_EQ(target->Width(), 64);
}

}  // namespace
}  // namespace obgl

namespace obgl {
namespace {

TEST_F(RenderTargetTest, RenderTargetTexturesAndCubesSurviveADeviceLoss) {
  CDX9Texture* texture = device_->CreateTexture(64, 32, 2, 1, 0, 1);
  CDX9Texture* cube = device_->CreateCubeRenderTarget(16, 2, 1, 0, 0);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(texture->IsListed());
  EXPECT_EQ(texture->Record().sampler.srgb, 1);
  // Level 1 halves the size: 64 becomes 32 here, and the cube's 16 becomes 8 below.
  EXPECT_EQ(texture->LevelSurface(1)->Width(), 32);
  ASSERT_NE(cube->LevelSurface(1, 5), nullptr);
  EXPECT_EQ(cube->LevelSurface(1, 5)->Width(), 8);
  EXPECT_EQ(cube->Record().Kind(), TextureRecordKind::Cube);
  const uint32_t serial = texture->Record().texture->Serial();
  device_->D3DDevice()->SimulateDeviceLoss(0);
  device_->Present(nullptr);
  ASSERT_FALSE(device_->IsLost());
  ASSERT_NE(texture->Record().texture, nullptr);
  EXPECT_NE(texture->Record().texture->Serial(), serial);
  EXPECT_NE(texture->LevelSurface(0)->D3DSurface(), nullptr);
  // The check after the loss uses another face and level than before it, so it is not limited to
  // one rebuilt surface.
  EXPECT_NE(cube->LevelSurface(0, 3)->D3DSurface(), nullptr);
  texture->LevelSurface(0)->Release();  // a level surface stays with its texture
  // The Release above did not use up the texture's hold on its level surface.
  EXPECT_EQ(texture->LevelSurface(0)->GetRefCount(), 1);
  texture->Release();
  cube->Release();
  EXPECT_EQ(device_->CreateCubeRenderTarget(16, 1, 9, 0, 0), nullptr);  // no Direct3D format
}

TEST_F(RenderTargetTest, ManagedCubeAndVolumeTexturesLock) {
  CDX9Texture* cube = device_->CreateCubeTexture(8, 1, 1, 0);
  ASSERT_NE(cube, nullptr);
  int32_t pitch = 0;
  auto* face = static_cast<uint8_t*>(cube->LockRect(4, 0, 1, pitch));
  ASSERT_NE(face, nullptr);
  // Eight texels of 4 bytes make a row of 32 bytes.
  EXPECT_EQ(pitch, 32);
  cube->UnlockRect(4, 0);
  EXPECT_EQ(cube->LockRect(0, 1, pitch), nullptr);  // a cube locks by face
  cube->Release();
  CDX9VolumeTexture* volume = device_->CreateVolumeTexture(4, 4, 2, 1, 15, 0);
  ASSERT_NE(volume, nullptr);
  int32_t row = 0, slice = 0;
  auto* bits = static_cast<uint8_t*>(volume->LockBox(0, nullptr, 1, row, slice));
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(slice, 16);
  // With 4 bytes a row and 16 a slice, offset 16 + 5 is the texel in slice 1, row 1, column 1, so
  // the write depends on both pitches being right.
  bits[slice + 5] = 42;
  volume->UnlockBox(0);
  bits = static_cast<uint8_t*>(volume->LockBox(0, nullptr, 0, row, slice));
  // A second lock has to show the stored byte, which proves that the unlock kept it.
  EXPECT_EQ(bits[slice + 5], 42);
  volume->UnlockBox(0);
  volume->Release();
}

TEST_F(RenderTargetTest, APushClearsWithDirect3DFlagsAndColourOrder) {
  const struct {
    const char* name;
    uint32_t flags;
    size_t clears;
    uint64_t d3dFlags;
  } cases[] = {
      {"nothing to clear", 0, 0, 0},
      {"colour, depth and stencil", kClearColour | kClearDepth | kClearStencil, 1,
       D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
      {"depth only", kClearDepth, 1, D3DCLEAR_ZBUFFER},
  };
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  CDX9Surface* colour = Target(320, 240);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh mark for each case keeps the clears of the earlier pushes out of the count.
    const size_t mark = Log().Mark();
    // (100, 160, 230, 255) in the engine's byte order: red in the low byte.
    ASSERT_TRUE(device_->PushRenderTargetsAndClear(&colour, device_->GetBackBufferDepthSurface(), 1,
                                                   true, c.flags, 0xFFE6A064u, 0.5f, 3));
    std::vector<Call> clears;
    for (const Call& call : Log().CallsSince(mark)) {
      if (call.op == Op::kClear) clears.push_back(call);
    }
    // Colour, depth and stencil go out as one Clear with combined flags, and a push without flags
    // makes no call at all.
    ASSERT_EQ(clears.size(), c.clears) << Log().Dump(mark);
    if (c.clears) {
      EXPECT_EQ(clears[0].Arg(2), c.d3dFlags);
      // Red and blue change places: 0xFFE6A064 becomes 0xFF64A0E6, with alpha and green where they
      // were.
      EXPECT_EQ(clears[0].Arg(3), 0xFF64A0E6u);  // D3DCOLOR: blue in the low byte
      EXPECT_FLOAT_EQ(clears[0].FloatArg(4), 0.5f);
      EXPECT_EQ(clears[0].Arg(5), 3u);
    }
    // Popping here lets the next case start from the frame's own set again.
    device_->PopRenderTarget();
  }
  device_->EndFrame();
}

TEST_F(RenderTargetTest, AClipPlaneReachesTheDeviceOnlyWhenItChanges) {
  const float plane[4] = {0.0f, 1.0f, 0.0f, -3.807375f};
  const size_t mark = Log().Mark();
  device_->SetClipPlane(0, plane);
  device_->SetClipPlane(0, plane);
  device_->SetClipPlane(6, plane);  // no such plane
  // Three calls give one write: the second repeats the cached plane and the third names an index
  // that is out of range.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetClipPlane), 1u) << Log().Dump(mark);
  EXPECT_EQ(State().clip_planes[0][3], -3.807375f);
  EXPECT_EQ(device_->GetClipPlane(0)[1], 1.0f);
  EXPECT_EQ(device_->GetClipPlane(6), nullptr);
  const float other[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  device_->SetClipPlane(0, other);
  // Only the fourth component differs from the first plane, and that is enough for a new write.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetClipPlane), 2u);
}

}  // namespace
}  // namespace obgl
