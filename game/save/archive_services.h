// The memory pool and compression codec the binary archive stands on.
//
// Every archive buffer comes from the archive pool (allocation tag 43); the codec
// compresses and expands archive bodies. Both are reached through small interfaces
// so that the program installs the system's pool and codec at start-up and tests
// install doubles (a pool that runs dry, a codec that refuses).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kArchiveAllocTag = 43;

class CArchiveMemory {
 public:
  virtual ~CArchiveMemory() = default;
  // A block of size bytes, or null when the pool has no memory.
  virtual void* Alloc(size_t size) = 0;
  virtual void Free(void* block) = 0;
};

// Result codes of the compression codec.
enum class CodecResult : int32_t {
  Ok = 0,
  NotSmaller = 1,  // compressor: the output would not be smaller than the input
  NoMemory = 2,
  BadMagic = 3,  // expander: the data does not begin with the codec magic
  BadData = 4,
  BadTable = 5,
  BadArgument = 6,
};

// Size of the codec header that begins every compressed block: int32 magic,
// int32 uncompressed size, int32 compressed size and a 256-byte table.
constexpr uint32_t kCodecHeaderSize = 268;
constexpr uint8_t kCodecMagic[4] = {0x4C, 0x57, 0x43, 0x1A};

class CArchiveCodec {
 public:
  virtual ~CArchiveCodec() = default;
  // On Ok, *out is a block from memory holding the header and the compressed bytes.
  virtual CodecResult Compress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                               CArchiveMemory& memory) = 0;
  // On Ok, *out is a block from memory holding the expanded bytes.
  virtual CodecResult Decompress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                                 CArchiveMemory& memory) = 0;
  virtual void Free(void* block, CArchiveMemory& memory) { memory.Free(block); }
};

namespace obgl {
class IMemoryAllocator;
}

// An engine allocator (the reserved archive pool) as the archive's memory: blocks are
// taken with allocation tag 43.
class CEngineArchiveMemory final : public CArchiveMemory {
 public:
  explicit CEngineArchiveMemory(obgl::IMemoryAllocator& allocator) : m_allocator(allocator) {}
  void* Alloc(size_t size) override;
  void Free(void* block) override;

 private:
  obgl::IMemoryAllocator& m_allocator;
};

// The pool every archive uses. The default is the process heap until the program
// installs the reserved archive pool; Set(null) restores the default.
CArchiveMemory& GetArchiveMemory();
void SetArchiveMemory(CArchiveMemory* memory);

// The codec every archive uses; Set(null) restores the default, the system codec.
CArchiveCodec& GetArchiveCodec();
void SetArchiveCodec(CArchiveCodec* codec);
// The program's own codec (blocks beginning 4C 57 43 1A).
CArchiveCodec& SystemArchiveCodec();
