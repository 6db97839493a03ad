// Block cache of the engine file system (see block_cache.h).
#include "engine/fs/block_cache.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/fs_internal.h"

namespace obgl {

uint32_t FsKeyHash(const char* key) {
  uint32_t hash = 0;
  const size_t n = std::strlen(key);
  for (size_t i = 0; i < n; i += 4) {
    uint32_t group = 0;
    for (size_t j = 0; j < 4 && i + j < n; ++j) {
      const auto byte = static_cast<int32_t>(static_cast<signed char>(key[i + j]));
      group |= static_cast<uint32_t>(byte) << (8 * j);
    }
    hash ^= group;
  }
  return hash;
}

bool CFsBlockCache::Create(void* area, size_t bytes, uint32_t blockSize) {
  CFsGuard guard(lock_);
  if (area_ != nullptr || area == nullptr || blockSize == 0) return false;
  const size_t size = (static_cast<size_t>(blockSize) + 63) & ~size_t{63};
  auto* start = static_cast<uint8_t*>(area);
  auto fits = [&](size_t n) {
    const size_t descriptors = n * sizeof(Descriptor);
    const uintptr_t data = (reinterpret_cast<uintptr_t>(start) + descriptors + 63) & ~uintptr_t{63};
    return data + n * size <= reinterpret_cast<uintptr_t>(start) + bytes;
  };
  size_t n = bytes / (sizeof(Descriptor) + size);
  while (n > 0 && !fits(n)) --n;
  if (n == 0) return false;
  auto* descriptors = reinterpret_cast<Descriptor*>(start);
  auto* data = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(start) + n * sizeof(Descriptor) + 63) & ~uintptr_t{63});
  for (size_t i = 0; i < n; ++i) {
    Descriptor* d = &descriptors[i];
    std::memset(d, 0, sizeof *d);
    d->data = data + i * size;
    free_.PushFront(d);
  }
  area_ = start;
  blockSize_ = static_cast<uint32_t>(size);
  blockCount_ = static_cast<int32_t>(n);
  scanCount_ = std::clamp(static_cast<int32_t>(n / 5), 1, 128);
  return true;
}

bool CFsBlockCache::IsOn() {
  CFsGuard guard(lock_);
  return area_ != nullptr;
}

void CFsBlockCache::FreeBlock(Descriptor* d) {
  used_.Unlink(d);
  uint8_t* data = d->data;
  std::memset(d, 0, sizeof *d);
  d->data = data;
  free_.PushFront(d);
}

CFsBlockCache::Descriptor* CFsBlockCache::TakeBlock() {
  if (Descriptor* d = free_.PopFront()) return d;
  Descriptor* victim = nullptr;
  int32_t looked = 0;
  for (Descriptor* d = used_.Tail(); d != nullptr && looked < scanCount_; d = d->prev, ++looked) {
    --d->useCount;
    if (victim == nullptr || d->useCount < victim->useCount) victim = d;
  }
  if (victim != nullptr) used_.Unlink(victim);
  return victim;
}

void CFsBlockCache::Fill(const char* key, uint64_t offset, const void* data, uint64_t length,
                         bool replace) {
  CFsGuard guard(lock_);
  if (area_ == nullptr || key == nullptr || data == nullptr) return;
  const uint32_t hash = FsKeyHash(key);
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (length > 0) {
    const uint64_t windowEnd = Window(offset) + blockSize_;
    const uint64_t n = std::min(length, windowEnd - offset);
    FillPiece(key, hash, offset, bytes, n, replace);
    offset += n;
    bytes += n;
    length -= n;
  }
}

void CFsBlockCache::FillPiece(const char* key, uint32_t hash, uint64_t offset, const uint8_t* data,
                              uint64_t length, bool replace) {
  const uint64_t window = Window(offset);
  const uint64_t end = offset + length;
  auto sameWindow = [&](const Descriptor* d) {
    return d->hash == hash && Window(d->offset) == window && std::strcmp(d->key, key) == 0;
  };
  auto touches = [](const Descriptor* d, uint64_t start, uint64_t stop) {
    return d->offset <= stop && start <= d->offset + d->length;
  };
  Descriptor* found = nullptr;
  for (Descriptor* d = used_.Head(); d != nullptr; d = d->next) {
    if (sameWindow(d) && d->offset <= offset && offset <= d->offset + d->length) {
      found = d;
      break;
    }
  }
  if (found == nullptr) {
    for (Descriptor* d = used_.Head(); d != nullptr; d = d->next) {
      if (sameWindow(d) && touches(d, offset, end)) {
        found = d;
        break;
      }
    }
  }
  if (found == nullptr) {
    Descriptor* d = TakeBlock();
    if (d == nullptr) return;
    d->offset = offset;
    d->length = static_cast<uint32_t>(length);
    std::memcpy(d->data + (offset - window), data, length);
    std::strncpy(d->key, key, sizeof d->key - 1);
    d->key[sizeof d->key - 1] = '\0';
    d->hash = hash;
    d->useCount = 1;
    used_.PushFront(d);
    return;
  }
  const uint64_t runStart = found->offset;
  const uint64_t runEnd = found->offset + found->length;
  if (replace) {
    std::memcpy(found->data + (offset - window), data, length);
  } else {
    if (offset < runStart) {
      std::memcpy(found->data + (offset - window), data, std::min(end, runStart) - offset);
    }
    if (end > runEnd) {
      const uint64_t from = std::max(offset, runEnd);
      std::memcpy(found->data + (from - window), data + (from - offset), end - from);
    }
  }
  found->offset = std::min(runStart, offset);
  found->length = static_cast<uint32_t>(std::max(runEnd, end) - found->offset);
  // Blocks of the same window that now meet this one are merged into it.
  for (Descriptor* d = used_.Head(); d != nullptr;) {
    Descriptor* next = d->next;
    if (d != found && sameWindow(d) && touches(d, found->offset, found->offset + found->length)) {
      const uint64_t a = found->offset;
      const uint64_t b = found->offset + found->length;
      const uint64_t c = d->offset;
      const uint64_t e = d->offset + d->length;
      if (c < a) std::memcpy(found->data + (c - window), d->data + (c - window), a - c);
      if (e > b) std::memcpy(found->data + (b - window), d->data + (b - window), e - b);
      found->offset = std::min(a, c);
      found->length = static_cast<uint32_t>(std::max(b, e) - found->offset);
      found->useCount = std::max(found->useCount, d->useCount);
      FreeBlock(d);
    }
    d = next;
  }
  used_.Unlink(found);
  used_.PushFront(found);
  ++found->useCount;
}

uint64_t CFsBlockCache::Lookup(const char* key, uint64_t offset, void* buffer, uint64_t length) {
  CFsGuard guard(lock_);
  if (area_ == nullptr || key == nullptr || buffer == nullptr) return 0;
  const uint32_t hash = FsKeyHash(key);
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t copied = 0;
  while (copied < length) {
    const uint64_t at = offset + copied;
    Descriptor* found = nullptr;
    for (Descriptor* d = used_.Head(); d != nullptr; d = d->next) {
      if (d->hash == hash && d->offset <= at && at < d->offset + d->length &&
          std::strcmp(d->key, key) == 0) {
        found = d;
        break;
      }
    }
    if (found == nullptr) break;
    used_.Unlink(found);
    used_.PushFront(found);
    ++found->useCount;
    const uint64_t n = std::min(found->offset + found->length - at, length - copied);
    std::memcpy(out + copied, found->data + (at - Window(found->offset)), n);
    copied += n;
  }
  return copied;
}

void CFsBlockCache::DropFile(const char* key) {
  CFsGuard guard(lock_);
  if (area_ == nullptr || key == nullptr) return;
  const uint32_t hash = FsKeyHash(key);
  for (Descriptor* d = used_.Head(); d != nullptr;) {
    Descriptor* next = d->next;
    if (d->hash == hash && std::strcmp(d->key, key) == 0) FreeBlock(d);
    d = next;
  }
}

void CFsBlockCache::DropTree(const char* root) {
  CFsGuard guard(lock_);
  if (area_ == nullptr || root == nullptr) return;
  const size_t n = std::strlen(root);
  for (Descriptor* d = used_.Head(); d != nullptr;) {
    Descriptor* next = d->next;
    if (std::strncmp(d->key, root, n) == 0 && d->key[n] == '/') FreeBlock(d);
    d = next;
  }
}

void CFsBlockCache::Clear() {
  CFsGuard guard(lock_);
  while (Descriptor* d = used_.Head()) FreeBlock(d);
}

void CFsBlockCache::Reset() {
  CFsGuard guard(lock_);
  area_ = nullptr;
  used_.Reset();
  free_.Reset();
  blockCount_ = 0;
}

}  // namespace obgl
