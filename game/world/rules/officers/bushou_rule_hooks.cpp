/*
 * Holds one pointer to the installed hooks, null until something is installed; the setter hands
 * back the previous pointer so that a caller can restore it.
 */
#include "game/world/rules/officers/bushou_rule_hooks.h"

namespace {

IBushouRuleHooks* g_bushouRuleHooks = nullptr;

}  // namespace

IBushouRuleHooks* GetBushouRuleHooks() { return g_bushouRuleHooks; }

IBushouRuleHooks* SetBushouRuleHooks(IBushouRuleHooks* hooks) {
  IBushouRuleHooks* previous = g_bushouRuleHooks;
  g_bushouRuleHooks = hooks;
  return previous;
}
