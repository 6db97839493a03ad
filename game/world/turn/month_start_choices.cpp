// The month-start choices (see month_start_choices.h).
#include "game/world/turn/month_start_choices.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include "lib/owinsys/system/random.h"

namespace {

// Answers two questions for other month-start steps and changes no game data itself: whether a
// clan lord fathers a fictional princess, and which of two officers the death pass examines first.
constexpr std::int32_t kKakuuHimePlayerChance = 5;
constexpr std::int32_t kKakuuHimeOtherChance = 3;
constexpr std::int32_t kKakuuHimeDrawPeriod = 30;

std::int32_t ShibouWeight(const CBushou* officer) {
  std::int32_t weight = 60;
  // A clan lord's value replaces the 60, and the deductions below still apply. An officer who is
  // both corps commander and castle lord gets 60 - 8 - 4 = 48, still ahead of the player's lord at
  // 44 or less.
  if (officer->IsDaimyou()) weight = officer->IsPlayerClan() ? 44 : 12;
  if (officer->IsGundanchou()) weight -= 8;
  if (officer->IsJoushu()) weight -= 4;
  return weight;
}

}  // namespace

std::int32_t CountChildrenInRange(std::int32_t first, std::int32_t last, const CBushou* father) {
  const CWorld* world = GetWorld();
  if (world == nullptr || father == nullptr) return 0;
  std::int32_t count = 0;
  for (std::int32_t id = first; id < last; ++id) {
    const CBushou* child = world->GetBushou(id);
    if (IsValidRecord(child) && child->father == father) ++count;
  }
  return count;
}

bool DrawKakuuHimeBirth(const CSeiryoku* clan, const CBushou* lord) {
  if (clan == nullptr || lord == nullptr) return false;
  const std::int32_t a = CountChildrenInRange(kKakuuHimeFirstId, kKakuuHimeEndId, lord);
  if (a > GetParam(ParamId::H07_KAKUUHIME_BORN_MAX)) return false;
  std::int32_t p = 0;
  if (CSystemConfig::GetInstance().GetKakuuHimeMode() == 1) {
    p = lord->IsPlayerClan() ? kKakuuHimePlayerChance : kKakuuHimeOtherChance;
  }
  // Integer division: a chance of 5 becomes 5, 2, 1, 1, 1 and then 0 from the fifth princess on; a
  // chance of 3 becomes 3, 1, 1 and then 0.
  p /= a + 1;
  return RandomKeyed(100, kKakuuHimeDrawPeriod, a + 1, clan->GetIndex(), 0, 0) < p;
}

bool CompareShibouOrder(const CBushou* a, const CBushou* b) {
  if (a->IsHime() || b->IsHime()) return a->IsHime() && !b->IsHime();
  // Two officers of the same group compare as equal, which a sort needs from a strict order.
  if (!a->IsGeneral() || !b->IsGeneral()) return !a->IsGeneral() && b->IsGeneral();
  return ShibouWeight(a) > ShibouWeight(b);
}
