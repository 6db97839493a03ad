// A graphics device on the recording backend for benchmarks: the engine system in a block
// of its own, a heap allocator and a device reset to 1280 x 720 with its call log off.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "platform/gfx9/recording_backend.h"

namespace obgl::bench {

// Sets up what a benchmark needs to call the engine's graphics code, and takes it down again.
// Building a RecorderDevice makes the memory block, the system inside it, the Direct3D object and
// the device, each step using what came before. The device gets the heap member as its allocator,
// which hands requests to malloc and free and answers size queries with fixed values, so it yields
// no memory statistics.
class HeapAllocator final : public IMemoryAllocator {
 public:
  size_t GetLargestFreeSize() override { return SIZE_MAX; }
  size_t GetUsedSizeByTag(uint16_t) override { return 0; }
  size_t GetUsedSize() override { return 0; }
  size_t GetTotalSize() override { return 0; }
  void* Allocate(size_t size, const S_ALLOCATION_TAG&) override {
    // malloc(0) may return null, which would look like a failed allocation; one byte gives an
    // empty request a pointer of its own.
    return std::malloc(size ? size : 1);
  }
  void* AllocateAligned(size_t size, size_t, const S_ALLOCATION_TAG& tag) override {
    return Allocate(size, tag);
  }
  void* Reallocate(void*, size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
  void* ReallocateAligned(void*, size_t, size_t, const S_ALLOCATION_TAG&) override {
    return nullptr;
  }
  void Free(void* p) override { std::free(p); }
  int GetAllocatedBlockCount() override { return 0; }
  size_t GetPeakUsedSize() override { return 0; }
  void ResetPeakUsedSize() override {}
  size_t GetBlockSize(const void*) override { return 0; }
  bool IsThreadSafe() override { return true; }
  S_ALLOCATION_TAG* GetBlockTag(void*) override { return nullptr; }
};

struct RecorderDevice {
  RecorderDevice() {
    static constexpr S_SYSTEM_PARAM kParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};
    // aligned_alloc wants a size that is a multiple of the alignment: 6 MiB is 98,304 times 64.
    // CreateInPlace gets the same size, so change both together.
    block = static_cast<uint8_t*>(std::aligned_alloc(64, 6u << 20));
    system = CDX9System::CreateInPlace(block, 6u << 20, &kParam);
    direct3d = gfx9::CreateRecordingDirect3D();
    desc.direct3d = direct3d;
    device = CDX9GraphicsDevice::Create(desc, &heap);
    S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = 1280;
    settings.height = 720;
    device->Reset(settings, true);
    device->D3DDevice()->Log().SetEnabled(false);
  }
  ~RecorderDevice() {
    // The device goes before the direct3d it was made from; the heap, a member, outlives this
    // body. The block is freed last because the system lives in it.
    device->Release();
    direct3d->Release();
    system->Release();
    std::free(block);
  }
  uint8_t* block = nullptr;
  CDX9System* system = nullptr;
  HeapAllocator heap;
  gfx9::IDirect3D9* direct3d = nullptr;
  S_DX9_GD_DESC desc;
  CDX9GraphicsDevice* device = nullptr;
};

}  // namespace obgl::bench
