// The installed game rules.
#include "game/world/game_rules.h"

#include <utility>

namespace {

// Keeps one unowned rules pointer; installing swaps it and hands back the previous.
IGameRules* gGameRules = nullptr;

}  // namespace

IGameRules* GetGameRules() { return gGameRules; }

IGameRules* SetGameRules(IGameRules* rules) { return std::exchange(gGameRules, rules); }
