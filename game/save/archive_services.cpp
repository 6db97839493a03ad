// The default archive pool (process heap) and the codec seam.
#include "game/save/archive_services.h"

#include <cstdlib>
#include <cstring>

namespace {

class CHeapArchiveMemory final : public CArchiveMemory {
 public:
  void* Alloc(size_t size) override { return std::malloc(size == 0 ? 1 : size); }
  void Free(void* block) override { std::free(block); }
};

// Stands in until the system codec is installed: bodies are stored plain and a
// compressed body is refused rather than misread.
class CPlainArchiveCodec final : public CArchiveCodec {
 public:
  CodecResult Compress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                       CArchiveMemory&) override {
    if (data == nullptr || size == 0 || out == nullptr || outSize == nullptr) {
      return CodecResult::BadArgument;
    }
    return CodecResult::NotSmaller;
  }
  CodecResult Decompress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                         CArchiveMemory&) override {
    if (data == nullptr || size == 0 || out == nullptr || outSize == nullptr) {
      return CodecResult::BadArgument;
    }
    if (size < 4 || std::memcmp(data, kCodecMagic, 4) != 0) return CodecResult::BadMagic;
    return CodecResult::BadArgument;
  }
};

CHeapArchiveMemory g_heapMemory;
CPlainArchiveCodec g_plainCodec;
CArchiveMemory* g_memory = &g_heapMemory;
CArchiveCodec* g_codec = &g_plainCodec;

}  // namespace

CArchiveMemory& GetArchiveMemory() { return *g_memory; }
void SetArchiveMemory(CArchiveMemory* memory) { g_memory = memory ? memory : &g_heapMemory; }

CArchiveCodec& GetArchiveCodec() { return *g_codec; }
void SetArchiveCodec(CArchiveCodec* codec) { g_codec = codec ? codec : &g_plainCodec; }
