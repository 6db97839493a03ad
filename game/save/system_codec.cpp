// The system codec behind the archive: the program's LWC codec, given the archive pool
// through the engine's allocator interface.
#include <cstring>

#include "engine/core/memory_allocator.h"
#include "game/save/archive_services.h"
#include "lib/owinsys/codec/lwc_codec.h"

namespace {

// Presents an archive pool as an engine allocator for the codec's allocations.
class CArchivePoolAllocator final : public obgl::IMemoryAllocator {
 public:
  // Keeps only a reference: the pool must outlive this object, which frees nothing itself when it
  // goes away.
  explicit CArchivePoolAllocator(CArchiveMemory& memory) : m_memory(memory) {}

  // The tag is dropped, because the pool's Alloc takes a size and nothing else.
  void* Allocate(size_t size, const obgl::S_ALLOCATION_TAG&) override {
    return m_memory.Alloc(size);
  }
  // A request for 16 or less is served like a plain one; a request for 32 gets null, which the
  // caller has to treat as a failed allocation.
  void* AllocateAligned(size_t size, size_t alignment, const obgl::S_ALLOCATION_TAG&) override {
    // Pool blocks are 16-byte aligned; nothing stricter is available.
    return alignment <= 16 ? m_memory.Alloc(size) : nullptr;
  }
  // Growing a block is refused with null and the old block is left as it was, still owned by the
  // caller.
  void* Reallocate(void*, size_t, const obgl::S_ALLOCATION_TAG&) override { return nullptr; }
  void* ReallocateAligned(void*, size_t, size_t, const obgl::S_ALLOCATION_TAG&) override {
    return nullptr;
  }
  void Free(void* pointer) override {
    if (pointer != nullptr) m_memory.Free(pointer);
  }
  // This and the other figures are fixed answers: the adapter counts nothing, so a zero does not
  // mean that the pool is empty or full.
  size_t GetLargestFreeSize() override { return 0; }
  size_t GetUsedSizeByTag(uint16_t) override { return 0; }
  size_t GetUsedSize() override { return 0; }
  size_t GetTotalSize() override { return 0; }
  int GetAllocatedBlockCount() override { return 0; }
  size_t GetPeakUsedSize() override { return 0; }
  void ResetPeakUsedSize() override {}
  size_t GetBlockSize(const void*) override { return 0; }
  bool IsThreadSafe() override { return false; }
  obgl::S_ALLOCATION_TAG* GetBlockTag(void*) override { return nullptr; }

 private:
  CArchiveMemory& m_memory;
};

// Converts by number, so both enums must keep equal values for equal outcomes.
CodecResult FromLwc(LwcResult result) { return static_cast<CodecResult>(result); }

}  // namespace

class CSystemArchiveCodec final : public CArchiveCodec {
 public:
  // The adapter lives only for this call, but the block left in *out comes from memory and must go
  // back through Free with the same pool.
  CodecResult Compress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                       CArchiveMemory& memory) override {
    CArchivePoolAllocator allocator(memory);
    return FromLwc(CodecCompress(data, size, out, outSize, nullptr, 0, &allocator));
  }
  CodecResult Decompress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                         CArchiveMemory& memory) override {
    CArchivePoolAllocator allocator(memory);
    return FromLwc(CodecDecompress(data, size, out, outSize, nullptr, 0, &allocator));
  }
  void Free(void* block, CArchiveMemory& memory) override {
    CArchivePoolAllocator allocator(memory);
    CodecFree(block, &allocator);
  }
};

// Built at the first call and shared by all callers; it holds no state, since the pool arrives
// with each call.
CArchiveCodec& SystemArchiveCodec() {
  static CSystemArchiveCodec codec;
  return codec;
}
