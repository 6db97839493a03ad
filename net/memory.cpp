#include "net/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/protect/protect.h"

namespace bogsd {
namespace {

struct HookState {
  std::mutex mutex;
  HostHooks hooks;
};

HookState& Hooks() {
  static HookState state;
  return state;
}

HostHooks CurrentHooks() {
  HookState& state = Hooks();
  std::lock_guard lock(state.mutex);
  return state.hooks;
}

// Each block carries its size in front, so a free can wipe it whole.
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

void SetHostHooks(const HostHooks& hooks) {
  HookState& state = Hooks();
  std::lock_guard lock(state.mutex);
  state.hooks = hooks;
}

namespace memory {

void* Allocate(size_t size) {
  if (size == 0 || size > kMaxAllocation) return nullptr;
  const HostHooks hooks = CurrentHooks();
  void* raw =
      hooks.allocate != nullptr ? hooks.allocate(size + kHeader) : std::malloc(size + kHeader);
  if (raw == nullptr) return nullptr;
  *static_cast<size_t*>(raw) = size;
  return static_cast<char*>(raw) + kHeader;
}

void* Reallocate(void* block, size_t size) {
  if (block == nullptr) return Allocate(size);
  if (size == 0 || size > kMaxAllocation) return nullptr;
  const size_t old = *reinterpret_cast<size_t*>(static_cast<char*>(block) - kHeader);
  void* moved = Allocate(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, old < size ? old : size);
  Free(block, old);
  return moved;
}

void Free(void* block, size_t /*size*/) {
  if (block == nullptr) return;
  char* raw = static_cast<char*>(block) - kHeader;
  const size_t size = *reinterpret_cast<size_t*>(raw);
  plat::protect::Wipe(raw, size + kHeader);
  const HostHooks hooks = CurrentHooks();
  if (hooks.free != nullptr) {
    hooks.free(raw);
  } else {
    std::free(raw);
  }
}

}  // namespace memory

void Log(const char* where, const char* format, ...) {
  const HostHooks hooks = CurrentHooks();
  if (hooks.log == nullptr) return;
  char line[1024];
  int used = std::snprintf(line, sizeof line, "[%s] ", where);
  if (used < 0) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
  va_end(args);
  hooks.log(line);
}

void LogSystemError(uint32_t code) {
  const HostHooks hooks = CurrentHooks();
  if (hooks.logSystemError != nullptr) hooks.logSystemError(code);
}

}  // namespace bogsd
