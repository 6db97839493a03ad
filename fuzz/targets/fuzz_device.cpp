// The fuzz targets' shared device.
#include "fuzz/targets/fuzz_device.h"

#include "fixtures/gfx/device_host.h"

namespace hzfuzz {
namespace {

// FuzzDevice and FuzzHeap share this host, so whichever is called first constructs it.
fixtures::RecordingDeviceHost& FuzzDeviceHost() {
  static fixtures::RecordingDeviceHost host;
  return host;
}

}  // namespace

obgl::CDX9GraphicsDevice* FuzzDevice() { return FuzzDeviceHost().Device(); }
fixtures::HeapAllocator& FuzzHeap() { return FuzzDeviceHost().Heap(); }

fixtures::HeapAllocator& FuzzProcessHeap() {
  // The static pointer keeps the heap reachable, so a leak checker does not report it.
  static auto* heap = new fixtures::HeapAllocator;
  return *heap;
}

}  // namespace hzfuzz
