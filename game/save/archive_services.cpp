// The default archive pool (process heap) and the installed codec.
#include "game/save/archive_services.h"

#include <cstdlib>

#include "engine/core/memory_allocator.h"

namespace {

// Holds the process-wide pool and codec pointers that archives fetch at each use, with the heap
// and the system codec as fallbacks.
class CHeapArchiveMemory final : public CArchiveMemory {
 public:
  // malloc(0) may return null, which callers would take for an exhausted pool.
  void* Alloc(size_t size) override { return std::malloc(size == 0 ? 1 : size); }
  void Free(void* block) override { std::free(block); }
};

CHeapArchiveMemory g_heapMemory;
CArchiveMemory* g_memory = &g_heapMemory;
CArchiveCodec* g_codec = nullptr;

}  // namespace

void* CEngineArchiveMemory::Alloc(size_t size) {
  return m_allocator.Allocate(size == 0 ? 1 : size, obgl::S_ALLOCATION_TAG{kArchiveAllocTag, 0});
}

void CEngineArchiveMemory::Free(void* block) {
  if (block != nullptr) m_allocator.Free(block);
}

CArchiveMemory& GetArchiveMemory() { return *g_memory; }
// The pool is not owned and must not change while an archive holds blocks, since they are freed
// through the current pool.
void SetArchiveMemory(CArchiveMemory* memory) { g_memory = memory ? memory : &g_heapMemory; }

CArchiveCodec& GetArchiveCodec() { return g_codec != nullptr ? *g_codec : SystemArchiveCodec(); }
void SetArchiveCodec(CArchiveCodec* codec) { g_codec = codec; }
