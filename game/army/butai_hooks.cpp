// The installed hooks of unit creation and ending.
#include "game/army/butai_hooks.h"

#include <utility>

namespace {

IButaiHooks* gButaiHooks = nullptr;

}  // namespace

IButaiHooks* GetButaiHooks() { return gButaiHooks; }

IButaiHooks* SetButaiHooks(IButaiHooks* hooks) { return std::exchange(gButaiHooks, hooks); }
