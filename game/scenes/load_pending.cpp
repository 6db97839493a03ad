// LoadPending.
#include "game/scenes/load_pending.h"

#include <atomic>

namespace {

// The release store and acquire load make writes done before a flag change visible to the thread
// that reads it.
std::atomic<bool> g_loadPending{false};

}  // namespace

void SetLoadPending(bool pending) { g_loadPending.store(pending, std::memory_order_release); }

bool IsLoadPending() { return g_loadPending.load(std::memory_order_acquire); }
