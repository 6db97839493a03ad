/*
 * Forwards deaths, successions and clan falls to whichever implementation is installed in one
 * global pointer.
 */
#include "game/world/rules/lifecycle/death_rules.h"

namespace {

IDeathRules* g_deathRules = nullptr;

}  // namespace

IDeathRules* GetDeathRules() { return g_deathRules; }

// The implementation is not owned here and is never deleted. Returning the previous one lets a
// caller put it back afterwards.
IDeathRules* SetDeathRules(IDeathRules* rules) {
  IDeathRules* previous = g_deathRules;
  g_deathRules = rules;
  return previous;
}

void KillBushou(const KillBushouRequest& request) {
  if (g_deathRules != nullptr) g_deathRules->KillBushou(request);
}

CBushou* ChooseSuccessor(CBushou* formerLord, CBushou* heir) {
  return g_deathRules != nullptr ? g_deathRules->ChooseSuccessor(formerLord, heir) : nullptr;
}

void DestroySeiryoku(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer, bool show) {
  if (g_deathRules != nullptr) g_deathRules->DestroySeiryoku(clan, corps, base, officer, show);
}
