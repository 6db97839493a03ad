// The web-service library's host hooks (allocate, reallocate, free, a log line and the
// system's text for an error code) and the allocator its strings and objects use.
//
// The host installs one hook set at start-up; until then blocks come from malloc and
// nothing is logged. Every block the library frees is wiped first, so no copy of a
// password, code or token lingers in freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace bogsd {

struct HostHooks {
  void* (*allocate)(size_t size) = nullptr;
  void (*free)(void* block) = nullptr;
  // One formatted line, written as given.
  void (*log)(const char* text) = nullptr;
  // The system's text for an error code, logged after the line that names it.
  void (*logSystemError)(uint32_t code) = nullptr;
};

// Installs the host's hooks (a reallocation moves the block through allocate and free, so
// the old copy is wiped too); members left null keep the defaults (malloc, no log).
void SetHostHooks(const HostHooks& hooks);

namespace memory {

// Requests of 0 bytes and of 256 MiB or more are refused.
inline constexpr size_t kMaxAllocation = 268'435'455;

// Null for a refused size or when the host has no memory.
void* Allocate(size_t size);
void* Reallocate(void* block, size_t size);
// Wipes the block's size bytes, then frees it; null is ignored.
void Free(void* block, size_t size);

// The library's allocator: the host's hooks for every element type.
template <typename T>
class Heapalocator {
 public:
  using value_type = T;
  Heapalocator() = default;
  template <typename U>
  Heapalocator(const Heapalocator<U>&) noexcept {}
  virtual ~Heapalocator() = default;

  T* allocate(size_t n) {
    if (n > kMaxAllocation / sizeof(T)) throw std::bad_alloc();
    void* block = Allocate(n * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t n) noexcept { Free(block, n * sizeof(T)); }

  template <typename U>
  bool operator==(const Heapalocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace memory

using String = std::basic_string<char, std::char_traits<char>, memory::Heapalocator<char>>;

// Objects of the library on the host's heap: null when the allocation is refused.
template <typename T, typename... Args>
T* New(Args&&... args) {
  void* block = memory::Allocate(sizeof(T));
  if (block == nullptr) return nullptr;
  return new (block) T(std::forward<Args>(args)...);
}
template <typename T>
void Delete(T* object) {
  if (object == nullptr) return;
  object->~T();
  memory::Free(object, sizeof(T));
}

// Writes "[where] " and the formatted text as one line to the host's log.
void Log(const char* where, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Passes an error code to the host's system-text hook.
void LogSystemError(uint32_t code);

}  // namespace bogsd
