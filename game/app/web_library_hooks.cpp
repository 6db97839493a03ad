/*
 * Connects the web library's memory and log calls to the engine. The allocator is looked up again
 * on each call, so no pointer to it is kept here. Install needs a living engine system, and
 * removal has to run while that system still exists.
 */
#include "game/app/web_library_hooks.h"

#include "engine/core/memory_allocator.h"
#include "engine/core/system.h"
#include "game/ui/social/web_social_service.h"
#include "lib/owinsys/system/diag_log.h"
#include "net/memory.h"

namespace {

constexpr obgl::S_ALLOCATION_TAG kWebLibraryTag{kWebLibraryAllocationTag, 0};

obgl::IMemoryAllocator* WebLibraryAllocator() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

void* WebLibraryAllocate(size_t size) {
  obgl::IMemoryAllocator* allocator = WebLibraryAllocator();
  // With no engine system the library gets null, as from a failed allocation.
  return allocator != nullptr ? allocator->Allocate(size, kWebLibraryTag) : nullptr;
}

void WebLibraryFree(void* block) {
  if (obgl::IMemoryAllocator* allocator = WebLibraryAllocator()) allocator->Free(block);
}

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
void WebLibraryLog(const char* text) { DiagLogPrintf(DiagLogInstance(), "%s", text); }

void WebLibrarySystemError(uint32_t code) { DiagLogSystemError(DiagLogInstance(), code); }

}  // namespace

// Without an allocator nothing is installed and the library keeps the hooks it has.
void InstallWebLibraryHooks() {
  // The engine's default allocator is thread-safe (the engine system takes no other), so the
  // library's worker may allocate from it too.
  if (WebLibraryAllocator() == nullptr) return;
  bogsd::SetHostHooks(
      {&WebLibraryAllocate, &WebLibraryFree, &WebLibraryLog, &WebLibrarySystemError});
}

void RemoveWebLibraryHooks() {
  // Stopping comes before the reset, because blocks taken through these hooks have to go back
  // through them and not through the library's defaults.
  GetWebSocialService().Stop();
  bogsd::SetHostHooks({});
}
