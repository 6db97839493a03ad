/*
 * Keeps one process-wide pointer to the installed rule hooks; the pointer is borrowed and nothing
 * here deletes it.
 */
#include "game/world/rules/world_rule_hooks.h"

namespace {

IWorldRuleHooks* g_worldRuleHooks = nullptr;

}  // namespace

IWorldRuleHooks* GetWorldRuleHooks() { return g_worldRuleHooks; }

IWorldRuleHooks* SetWorldRuleHooks(IWorldRuleHooks* hooks) {
  IWorldRuleHooks* previous = g_worldRuleHooks;
  g_worldRuleHooks = hooks;
  return previous;
}
