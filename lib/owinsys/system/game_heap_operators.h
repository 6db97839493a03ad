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
#pragma once

#include <cstddef>
#include <new>

#include "lib/owinsys/system/game_heap.h"

namespace game_heap_detail {

inline void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  if (size > UINT32_MAX || alignment > UINT32_MAX) throw std::bad_alloc();
  void* p = GameHeapAlloc(uint32_t(size), uint32_t(alignment));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

inline void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  if (size > UINT32_MAX || alignment > UINT32_MAX) return nullptr;
  return GameHeapAlloc(uint32_t(size), uint32_t(alignment));
}

}  // namespace game_heap_detail

void* operator new(std::size_t size) { return game_heap_detail::AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return game_heap_detail::AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return game_heap_detail::AllocateOrThrow(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return game_heap_detail::AllocateOrThrow(size, std::size_t(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return game_heap_detail::AllocateOrNull(size, std::size_t(alignment));
}
void operator delete(void* p) noexcept { GameHeapFree(p); }
void operator delete[](void* p) noexcept { GameHeapFree(p); }
void operator delete(void* p, std::size_t) noexcept { GameHeapFree(p); }
void operator delete[](void* p, std::size_t) noexcept { GameHeapFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { GameHeapFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { GameHeapFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { GameHeapFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { GameHeapFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { GameHeapFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { GameHeapFree(p); }
