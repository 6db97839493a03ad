// The one graphics device the fuzz targets share: made on first use over the recording
// backend (the engine allows one device at a time) and kept for the life of the process.
#pragma once

namespace obgl {
class CDX9GraphicsDevice;
}

namespace fixtures {
class HeapAllocator;
}

namespace hzfuzz {

// Null when the device could not be made.
obgl::CDX9GraphicsDevice* FuzzDevice();
// The allocator the device and the targets' engine objects take memory from.
fixtures::HeapAllocator& FuzzHeap();
// An allocator that is never destroyed, for the game's objects of the process (the battle's
// systems) that still hold blocks at exit, after the device's heap is gone.
fixtures::HeapAllocator& FuzzProcessHeap();

}  // namespace hzfuzz
