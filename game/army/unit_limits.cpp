// Unit count limits and unit orderings.
#include "game/army/unit_limits.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

#include <algorithm>
#include <utility>

namespace {

// Sorts the units in the world into three groups by corps and holds the counts against four
// parameters, giving either a reason code or the number of units still allowed. Nothing is cached:
// counts and limits are read anew as needed, so the answers follow the current unit list. The two
// comparators at the end are independent of this and only order units.
struct ButaiCounts {
  std::int32_t lord = 0;    // L
  std::int32_t player = 0;  // P
  std::int32_t other = 0;   // O
};

ButaiCounts CountButai() {
  ButaiCounts counts;
  const CWorld* world = GetWorld();
  if (world == nullptr) return counts;
  for (const CButai* unit : world->GetButaiList()) {
    // Null entries and units without a valid corps count as other, so the three counts add up to
    // the list's size, on which the early exit in GetButaiLimitState relies.
    const CGundan* corps = unit != nullptr ? unit->GetGundan() : nullptr;
    // The lord corps is one of the player's: most units are the computer clans' and need no
    // look at their corps' slot.
    if (!IsValidRecord(corps) || !corps->IsPlayerClan())
      ++counts.other;
    else if (corps->IsPlayerLordCorps())
      ++counts.lord;
    else
      ++counts.player;
  }
  return counts;
}

// The initializers read the parameters whenever an object is created, so each instance is a fresh
// snapshot.
struct ButaiLimits {
  std::int32_t all = GetParam(ParamId::BUTAI_MAX_ALL);                    // A
  std::int32_t computer = GetParam(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL);  // C
  std::int32_t user = GetParam(ParamId::BUTAI_MAX_USER_SEIRYOKU);         // U
  std::int32_t corps = GetParam(ParamId::BUTAI_MAX_GUNDAN);               // G
};

}  // namespace

// A null corps is judged like a computer clan's. The narrowest limit is reported first, then the
// clan's, then the overall one.
std::int32_t GetButaiLimitState(const CGundan* corps) {
  const ButaiLimits limit;
  const bool lord = corps != nullptr && corps->IsPlayerLordCorps();
  const bool playerClan = corps != nullptr && corps->IsPlayerClan();
  // No count exceeds the number of units: below every limit the corps is held to, none is
  // reached and the units need not be counted.
  std::int32_t least = limit.all;
  // With A = 200, U = 40 and G = 30, the lord corps gets min(200, 10, 40) = 10, so nine units in
  // the world already settle the answer as 0.
  if (lord) least = std::min(least, limit.user - limit.corps);
  if (playerClan && !lord) least = std::min(least, limit.corps);
  least = std::min(least, playerClan ? limit.user : limit.computer);
  const CWorld* world = GetWorld();
  const std::size_t units = world != nullptr ? world->GetButaiList().size() : 0;
  // The signed-aware comparison matters when the limit is negative: a plain one could turn it into
  // a huge unsigned value and wrongly return 0.
  if (std::cmp_less(units, least)) return 0;
  const ButaiCounts n = CountButai();
  if (lord && n.lord >= limit.user - limit.corps) return 1;
  if (playerClan && !lord && n.player >= limit.corps) return 2;
  if (playerClan && n.lord + n.player >= limit.user) return 3;
  if (!playerClan && n.other >= limit.computer) return 4;
  if (n.other + n.player + n.lord >= limit.all) return 5;
  return 0;
}

std::int32_t GetButaiAllowance(const CGundan* corps) {
  // Here an invalid corps gets nothing, whereas the limit state judges a null corps by the
  // computer limit.
  if (!IsValidRecord(corps)) return 0;
  const ButaiCounts n = CountButai();
  const ButaiLimits limit;
  const std::int32_t total = limit.all - (n.other + n.player + n.lord);
  std::int32_t allowance = 0;
  // With A = 200, U = 40, G = 30 and 6 lord, 20 player and 100 other units, the lord corps gets
  // min(74, 14, 4) = 4.
  if (corps->IsPlayerLordCorps())
    allowance =
        std::min({total, limit.user - n.player - n.lord, limit.user - limit.corps - n.lord});
  else if (corps->IsPlayerClan())
    allowance = std::min({total, limit.user - n.player - n.lord, limit.corps - n.player});
  else
    allowance = std::min(total, limit.computer - n.other);
  // Counts may exceed a limit, for example when U is smaller than G, and the difference is then
  // negative.
  return std::max(0, allowance);
}

// Neither unit may be null. Units equal in every rule give false in both directions, as a sort
// requires.
bool CompareButaiForList(const CButai* a, const CButai* b, bool fieldBattleActive) {
  // Each rule: the unit for which it holds goes first; when both or neither, the next.
  const auto first = [](bool x, bool y) { return x != y; };
  if (fieldBattleActive) {
    const bool fa = a->HasFlags(0x80000000u);
    const bool fb = b->HasFlags(0x80000000u);
    if (first(fa, fb)) return fa;
  }
  const bool pa = a->IsPlayerClan();
  const bool pb = b->IsPlayerClan();
  if (first(pa, pb)) return pa;
  const CSeiryoku* clanA = a->GetSeiryoku();
  const CSeiryoku* clanB = b->GetSeiryoku();
  const bool va = IsValidRecord(clanA);
  const bool vb = IsValidRecord(clanB);
  if (first(va, vb)) return va;
  // Two units that both lack a valid clan skip this rule and are ordered by home and soldiers.
  if (va && vb && clanA->GetIndex() != clanB->GetIndex())
    return clanA->GetIndex() < clanB->GetIndex();
  const CKyoten* homeA = a->GetHomeKyoten();
  const CKyoten* homeB = b->GetHomeKyoten();
  const auto isSeat = [](const CSeiryoku* clan, const CKyoten* home) {
    return clan != nullptr && home != nullptr && clan->GetDaimyouLocation() == home;
  };
  const bool sa = isSeat(clanA, homeA);
  const bool sb = isSeat(clanB, homeB);
  if (first(sa, sb)) return sa;
  // The -1 puts units without a home ahead of those whose base index is 0 or more.
  const std::int32_t idA = homeA != nullptr ? homeA->GetIndex() : -1;
  const std::int32_t idB = homeB != nullptr ? homeB->GetIndex() : -1;
  if (idA != idB) return idA < idB;
  return a->GetSoldiers() > b->GetSoldiers();
}

bool CompareButaiBySoldiersDesc(const CButai* a, const CButai* b) {
  return a->GetSoldiers() > b->GetSoldiers();
}
