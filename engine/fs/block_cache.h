// Memory cache of file data for files opened with the block-cache flag: fixed-size blocks,
// each caching one run of bytes inside one block-aligned window of one file, evicted by use
// count from the least recently used end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/intrusive_list.h"
#include "platform/os/critical_section.h"

namespace obgl {

// XOR of the key's four-byte groups (little-endian, each byte sign-extended); the block and
// page caches both hash their keys with it.
uint32_t FsKeyHash(const char* key);

class CFsBlockCache {
 public:
  // Carves descriptors and blocks from the area; false when already on or no block fits.
  bool Create(void* area, size_t bytes, uint32_t blockSize);
  bool IsOn();
  // Stores bytes of a file: replace is false for bytes just read, true for bytes just written.
  void Fill(const char* key, uint64_t offset, const void* data, uint64_t length, bool replace);
  // Copies the cached bytes that follow one another from offset on; the count copied.
  uint64_t Lookup(const char* key, uint64_t offset, void* buffer, uint64_t length);
  void DropFile(const char* key);
  // Drops every block whose key begins with root followed by '/'.
  void DropTree(const char* root);
  void Clear();
  // Turns the cache off.
  void Reset();
  int32_t GetBlockCount() const { return blockCount_; }

 private:
  struct Descriptor {
    uint8_t* data;
    uint32_t length;
    uint64_t offset;
    int32_t useCount;
    char key[1024];
    uint32_t hash;
    Descriptor* prev;
    Descriptor* next;
  };

  void FillPiece(const char* key, uint32_t hash, uint64_t offset, const uint8_t* data,
                 uint64_t length, bool replace);
  Descriptor* TakeBlock();
  void FreeBlock(Descriptor* d);
  uint64_t Window(uint64_t offset) const { return offset - offset % blockSize_; }

  uint8_t* area_ = nullptr;
  IntrusiveList<Descriptor> used_;  // most recently used first
  IntrusiveList<Descriptor> free_;  // last freed first
  uint32_t blockSize_ = 0;
  int32_t scanCount_ = 0;
  int32_t blockCount_ = 0;
  plat::os::CriticalSection lock_;
};

}  // namespace obgl
