// Corps targets and instructions.
#include "game/world/corps/gundan_targets.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Visits the units listed by each member base and skips null bases. Unit entries are passed on
// unchecked, so a visitor has to cope with null, as the mark functions below do.
template <class Visit>
void ForEachCorpsUnit(const CGundan* corps, Visit visit) {
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    for (CButai* unit : base->Units()) visit(unit);
  }
}

bool CorpsHasMarkedUnit(const CGundan* corps) {
  bool any = false;
  // The walk has no early exit; once a marked unit is found, the short circuit merely spares the
  // remaining tests.
  ForEachCorpsUnit(corps, [&](const CButai* unit) { any = any || HasCorpsTargetMark(unit); });
  return any;
}

// The corps in play: the world's active list.
const GameList<CGundan*>* CorpsInPlay() {
  const CWorld* world = GetWorld();
  return world != nullptr ? &world->GetGundanList() : nullptr;
}

}  // namespace

bool HasCorpsTargetMark(const CButai* unit) {
  return unit != nullptr && (unit->GetOrderFlags() & CButai::kOrderCorpsPlan) != 0;
}

void SetCorpsTargetMark(CButai* unit, bool on) {
  if (unit == nullptr) return;
  const std::uint16_t flags = unit->GetOrderFlags();
  // Changes the one plan bit and writes the others back as read. The cast is needed because the
  // bit operators widen the 16-bit word to int.
  unit->SetOrderFlags(static_cast<std::uint16_t>(on ? flags | CButai::kOrderCorpsPlan
                                                    : flags & ~CButai::kOrderCorpsPlan));
}

// Marks are only added here: a unit outside the list keeps whatever mark it had, so dropping an
// earlier target's marks is ClearCorpsTarget's work.
void SetCorpsTarget(CGundan* corps, CMapObject* target, const std::vector<CButai*>& units,
                    std::int32_t today) {
  if (corps == nullptr || target == nullptr) return;
  corps->SetTarget(target);
  CGameDate deadline;
  deadline.FromDays(today + kCorpsTargetDays);
  corps->SetTargetDeadline(deadline);
  for (CButai* unit : units) SetCorpsTargetMark(unit, true);
}

void ClearCorpsTarget(CGundan* corps) {
  // With no target set this returns before the unit sweep, so calling it twice does no harm, but
  // it won't clean up marks on a corps without a target.
  if (!IsValidRecord(corps) || corps->GetTarget() == nullptr) return;
  corps->SetTarget(nullptr);
  corps->ClearTargetDeadline();
  ForEachCorpsUnit(corps, [](CButai* unit) { SetCorpsTargetMark(unit, false); });
}

void ClearTargetsOn(const CMapObject* object) {
  const GameList<CGundan*>* corpsList = CorpsInPlay();
  if (corpsList == nullptr || object == nullptr) return;
  for (CGundan* corps : *corpsList) {
    if (corps->GetTarget() == object) ClearCorpsTarget(corps);
  }
}

void RevalidateGundanTargets() {
  const GameList<CGundan*>* corpsList = CorpsInPlay();
  if (corpsList == nullptr) return;
  // Iterates over a copy, so a change to the world's list while the corps are being handled can't
  // upset the loop.
  const std::vector<CGundan*> corpsInPlay(corpsList->begin(), corpsList->end());
  for (CGundan* corps : corpsInPlay) {
    const CMapObject* target = corps->GetTarget();
    const CSeiryoku* holder = target != nullptr ? target->GetSeiryoku() : nullptr;
    // Covers both a corps without a target and a target nobody holds; neither has a clan to test.
    if (holder == nullptr) continue;
    // Evaluated afresh: the ties that end the hostility have only just changed.
    std::int32_t reason = 0;
    if (!CheckSeiryokuHostility(corps->GetSeiryoku(), holder, false, &reason))
      ClearCorpsTarget(corps);
  }
}

void CheckTargetDeadline(CGundan* corps, std::int32_t today) {
  if (!IsValidRecord(corps) || corps->GetTarget() == nullptr) return;
  // The deadline day itself counts as expired: a target set on day 1000 has deadline 1360,
  // survives day 1359 and is cleared on day 1360.
  if (today >= corps->GetTargetDeadline().ToDays()) ClearCorpsTarget(corps);
}

void ReleaseBaseUnitsFromTarget(CKyoten* base) {
  if (base == nullptr || !base->IsOnMap()) return;
  CGundan* corps = base->GetGundan();
  if (!IsValidRecord(corps) || corps->GetTarget() == nullptr) return;
  ForEachCorpsUnit(corps, [base](CButai* unit) {
    // The walk covers the whole corps, so the home test is what keeps the marks of units belonging
    // to its other bases.
    if (HasCorpsTargetMark(unit) && unit->GetHomeKyoten() == base) SetCorpsTargetMark(unit, false);
  });
  if (!CorpsHasMarkedUnit(corps)) ClearCorpsTarget(corps);
}

void ReleaseUnitFromTarget(CButai* unit) {
  if (unit == nullptr) return;
  // Unmark first: the search below would otherwise find this unit's own mark and keep the target
  // alive. The mark goes even if the unit has no valid corps.
  SetCorpsTargetMark(unit, false);
  CGundan* corps = unit->GetGundan();
  if (IsValidRecord(corps) && corps->GetTarget() != nullptr && !CorpsHasMarkedUnit(corps))
    ClearCorpsTarget(corps);
}

void ReleaseKyotenFromInstructions(CKyoten* base) {
  if (base == nullptr) return;
  // Needs the base still on the map and tied to its corps, since the unit release looks both up.
  ReleaseBaseUnitsFromTarget(base);
  ClearTargetsOn(base);
  RemoveDesignatedBases(nullptr, {base});
}

void SetTransportInstruction(CGundan* corps, CGundan* partner, const std::int8_t levels[4],
                             bool option) {
  if (!IsValidRecord(corps)) return;
  const bool valid = IsValidRecord(partner);
  corps->SetTransportPartner(valid ? partner : nullptr);
  constexpr TransportGood kGoods[] = {TransportGood::Gold, TransportGood::Horses,
                                      TransportGood::Supplies, TransportGood::Muskets};
  // Null levels give four zeros while a valid partner is still stored. The array order must match
  // kGoods.
  for (std::size_t i = 0; i < 4; ++i)
    corps->SetTransportLevel(kGoods[i], valid && levels != nullptr ? levels[i] : 0);
  corps->SetTransportOption(option);
}

void RemoveDesignatedBases(const CSeiryoku* clan, const std::vector<const CMapObject*>& removed) {
  // A null clan widens the sweep from one clan's corps to all corps in play.
  const GameList<CGundan*>* corpsList = clan != nullptr ? &clan->GetGundanList() : CorpsInPlay();
  if (corpsList == nullptr) return;
  for (CGundan* corps : *corpsList) {
    if (corps == nullptr) continue;
    const std::int32_t mode = corps->GetOperationMode();
    if (mode != 2 && mode != 4) continue;
    for (const CMapObject* object : removed) {
      for (std::int32_t i = 0; i < CGundan::kDesignatedBases; ++i) {
        if (corps->GetDesignatedBase(i) != nullptr && corps->GetDesignatedBase(i) == object) {
          corps->SetDesignatedBase(i, nullptr);
          break;
        }
      }
    }
    // Checked even if nothing was removed just now. With slots A and B, removing A leaves B and
    // the mode stays; removing both, or finding all slots already empty, resets the mode to 0.
    bool anyLeft = false;
    for (std::int32_t i = 0; i < CGundan::kDesignatedBases; ++i)
      anyLeft = anyLeft || corps->GetDesignatedBase(i) != nullptr;
    if (!anyLeft) corps->SetOperationMode(0);
  }
}
