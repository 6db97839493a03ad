// Replaces every form of the global operator new and delete of a test program with ones that
// count each allocation (the deletes free what the news made), so a test can tell whether a
// step allocates. A replacement belongs to the whole program and may not be inline: exactly
// one source of each test program includes this header. Kept out of line: inlined into
// callers, the compiler would pair them with the library's own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_test_allocations{0};

void* CountedAllocation(std::size_t size, std::size_t alignment) {
  g_test_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t bytes = size != 0 ? size : 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}
void* CountedOrThrow(std::size_t size, std::size_t alignment) {
  if (void* p = CountedAllocation(size, alignment)) return p;
  throw std::bad_alloc();
}

// The number of allocations the program has made so far.
std::uint64_t TestAllocationCount() { return g_test_allocations.load(std::memory_order_relaxed); }
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) { return CountedOrThrow(size, 0); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return CountedOrThrow(size, 0); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size, 0);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size, 0);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t a) {
  return CountedOrThrow(size, static_cast<std::size_t>(a));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t a) {
  return CountedOrThrow(size, static_cast<std::size_t>(a));
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t a,
                                     const std::nothrow_t&) noexcept {
  return CountedAllocation(size, static_cast<std::size_t>(a));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t a,
                                       const std::nothrow_t&) noexcept {
  return CountedAllocation(size, static_cast<std::size_t>(a));
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t,
                                         const std::nothrow_t&) noexcept {
  std::free(p);
}
