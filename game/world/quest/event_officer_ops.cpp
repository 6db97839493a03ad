// The event scripts' officer operations.
#include "game/world/quest/event_officer_ops.h"

#include <algorithm>

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/world_record.h"

// Answers whether two officers form a fixed pair and marries two officers once both pass the same
// guard. Pairs are matched by table index in both orders, so 1185 with 458 matches {458, 1185}.
bool IsFixedPair(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  const std::int32_t ia = a->GetIndex();
  const std::int32_t ib = b->GetIndex();
  return std::any_of(kFixedOfficerPairs.begin(), kFixedOfficerPairs.end(),
                     [&](const FixedOfficerPair& pair) {
                       return (pair.a == ia && pair.b == ib) || (pair.a == ib && pair.b == ia);
                     });
}

namespace {

bool MayMarry(const CBushou* officer) { return IsValidRecord(officer) && !officer->IsGone(); }

}  // namespace

// The princess rule looks at a alone, so the order of the arguments matters.
void MarryOfficers(CBushou* a, CBushou* b) {
  if (!MayMarry(a) || !MayMarry(b)) return;
  // A princess is married off by her clan while it stands.
  if (a->IsHime() && IsValidRecord(a->GetSeiryoku())) return;
  MarryBushou(a, b);
}
