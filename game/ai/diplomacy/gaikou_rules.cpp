// The installed diplomacy tie rules.
#include "game/ai/diplomacy/gaikou_rules.h"

namespace {
// The setter only swaps this pointer and deletes nothing, so the installer keeps ownership and can
// restore the old one.
IGaikouRules* g_gaikouRules = nullptr;
}  // namespace

IGaikouRules* GetGaikouRules() { return g_gaikouRules; }

IGaikouRules* SetGaikouRules(IGaikouRules* rules) {
  IGaikouRules* previous = g_gaikouRules;
  g_gaikouRules = rules;
  return previous;
}
