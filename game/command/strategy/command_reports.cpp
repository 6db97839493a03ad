// The strategy commands' shared report helpers.
#include "game/command/strategy/command_reports.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <cassert>

// Passes a command's speech and sound on to the simulation presentation, finds the lord of an
// officer's or corps' clan, and checks in debug builds that a screen did not order more than its
// corps can pay.
void SpeakBushou(const CBushou* officer, const std::string& text) {
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), officer, nullptr);
}

void PlayCommandSe(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, 3); }

CBushou* LordOfBushou(const CBushou* officer) {
  const CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

CBushou* LordOfGundan(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

void CheckScreenAffordable(bool screenCaller, const CGundan* corps, std::int32_t cost) {
  // A screen that executes what the corps cannot pay skipped its own affordability test.
  assert(!screenCaller || corps == nullptr || cost <= corps->GetGold());
  // With NDEBUG the assert expands to nothing, and these casts keep the parameters from being
  // reported as unused.
  static_cast<void>(screenCaller);
  static_cast<void>(corps);
  static_cast<void>(cost);
}

bool ScreenAffordabilityChecked() {
#ifdef NDEBUG
  // The same macro switches assert off, so the answer matches what CheckScreenAffordable does in
  // this build.
  return false;
#else
  return true;
#endif
}
