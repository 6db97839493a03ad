/*
 * Passes both calls on to AddressSanitizer's region functions when the predefined macro or
 * __has_feature shows that the build uses it, and otherwise defines them as empty functions.
 */
#include "lib/owinsys/system/memory_poison.h"

#if defined(__SANITIZE_ADDRESS__)
#define HZ_MEMORY_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HZ_MEMORY_POISONS 1
#endif
#endif
#ifdef HZ_MEMORY_POISONS
#include <sanitizer/asan_interface.h>

void PoisonMemory(const void* p, std::size_t bytes) { __asan_poison_memory_region(p, bytes); }
void UnpoisonMemory(const void* p, std::size_t bytes) { __asan_unpoison_memory_region(p, bytes); }
#else
void PoisonMemory(const void*, std::size_t) {}
void UnpoisonMemory(const void*, std::size_t) {}
#endif
