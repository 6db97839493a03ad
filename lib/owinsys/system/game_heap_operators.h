// The game program's global allocation operators over the game heap.
//
// Include this header in exactly one source file of the game program (its entry). It is
// kept out of the owinsys library on purpose: a library object that replaced the global
// operators would replace them in every program that links the library, test programs
// included, and hide their allocations from AddressSanitizer.
//
// The throwing forms never return null: when the heap is exhausted the heap's failure
// routine has already logged "new error <size>" and std::bad_alloc is thrown. The
// non-throwing forms return null. Game code that tests for null allocates with
// GameHeapAlloc or new (std::nothrow).
//
// A call from a shared library (IsProgramCode of its return address is false) is served by
// the system heap: the graphics driver's shader compiler, say, allocates there, not out of
// the game's budget. The operators are never inlined, so the return address is the caller's.
// Release goes by where the block lies (GameHeapRelease), whichever code frees it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include "lib/owinsys/system/game_heap.h"

namespace game_heap_detail {

// The system heap's block for a library's request (never null for a size of 0).
inline void* SystemAllocate(std::size_t size, std::size_t alignment) noexcept {
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* p = nullptr;
  return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

inline void* AllocateOrNull(const void* caller, std::size_t size, std::size_t alignment) noexcept {
  if (!IsProgramCode(caller) || !GameHeap::Instance().ServesProgramCode())
    return SystemAllocate(size, alignment);
  if (size > UINT32_MAX || alignment > UINT32_MAX) return nullptr;
  return GameHeapAlloc(uint32_t(size), uint32_t(alignment));
}

inline void* AllocateOrThrow(const void* caller, std::size_t size, std::size_t alignment) {
  void* p = AllocateOrNull(caller, size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace game_heap_detail

[[gnu::noinline]] void* operator new(std::size_t size) {
  return game_heap_detail::AllocateOrThrow(__builtin_return_address(0), size, 0);
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  return game_heap_detail::AllocateOrThrow(__builtin_return_address(0), size, 0);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(__builtin_return_address(0), size, 0);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(__builtin_return_address(0), size, 0);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
  return game_heap_detail::AllocateOrThrow(__builtin_return_address(0), size,
                                           std::size_t(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) {
  return game_heap_detail::AllocateOrThrow(__builtin_return_address(0), size,
                                           std::size_t(alignment));
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment,
                                     const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(__builtin_return_address(0), size,
                                          std::size_t(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment,
                                       const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(__builtin_return_address(0), size,
                                          std::size_t(alignment));
}
void operator delete(void* p) noexcept { GameHeapRelease(p); }
void operator delete[](void* p) noexcept { GameHeapRelease(p); }
void operator delete(void* p, std::size_t) noexcept { GameHeapRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { GameHeapRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { GameHeapRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { GameHeapRelease(p); }
void operator delete(void* p, std::align_val_t) noexcept { GameHeapRelease(p); }
void operator delete[](void* p, std::align_val_t) noexcept { GameHeapRelease(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { GameHeapRelease(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { GameHeapRelease(p); }
