// The default archive pool (process heap) and the installed codec.
#include "game/save/archive_services.h"

#include <cstdlib>

namespace {

class CHeapArchiveMemory final : public CArchiveMemory {
 public:
  void* Alloc(size_t size) override { return std::malloc(size == 0 ? 1 : size); }
  void Free(void* block) override { std::free(block); }
};

CHeapArchiveMemory g_heapMemory;
CArchiveMemory* g_memory = &g_heapMemory;
CArchiveCodec* g_codec = nullptr;

}  // namespace

CArchiveMemory& GetArchiveMemory() { return *g_memory; }
void SetArchiveMemory(CArchiveMemory* memory) { g_memory = memory ? memory : &g_heapMemory; }

CArchiveCodec& GetArchiveCodec() { return g_codec != nullptr ? *g_codec : SystemArchiveCodec(); }
void SetArchiveCodec(CArchiveCodec* codec) { g_codec = codec; }
