// Command availability and sortie checks at a base.
#include "game/world/bases/kyoten_rules.h"

#include "game/army/butai.h"
#include "game/command/command_workers.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/sim_presentation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

IKyotenRuleServices* gKyotenRuleServices = nullptr;

bool RefuseCommandWith(std::int32_t msgId, std::string* messageOut) {
  if (messageOut != nullptr) *messageOut = GetSimPresentation().GetMsg(msgId, nullptr, 0);
  return false;
}

bool SortieAnswer(SortieReason* reasonOut, SortieReason reason) {
  if (reasonOut != nullptr) *reasonOut = reason;
  return reason == SortieReason::Allowed;
}

// The second busy state (bits 4..7 of the busy byte).
bool IsKyotenBusy(const CKyoten* base) { return (base->GetBusyState() & 0xF0) != 0; }

}  // namespace

IKyotenRuleServices* GetKyotenRuleServices() { return gKyotenRuleServices; }

IKyotenRuleServices* SetKyotenRuleServices(IKyotenRuleServices* services) {
  return std::exchange(gKyotenRuleServices, services);
}

bool KyotenCanDevelop(const CKyoten* base) {
  return base != nullptr && !base->TestFlag(2) && !base->TestFlag(1) && !IsKyotenBusy(base);
}

std::int32_t CollectObjectsAt(const CKyoten* base, GameList<CBushou*>* list,
                              std::int32_t predicateArg) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  if (base == nullptr || s == nullptr) return 0;
  std::int32_t count = 0;
  const auto visit = [&](CBushou* officer) {
    if (officer == nullptr || !s->IsBushouAvailable(officer, predicateArg)) return;
    ++count;
    if (list != nullptr) list->push_back(officer);
  };
  for (CBushou* officer : *base->Residents(0)) visit(officer);
  for (const CButai* unit : base->Units()) {
    if (unit == nullptr) continue;
    for (CBushou* officer : unit->Members()) visit(officer);
  }
  return count;
}

std::int32_t CountObjectsAt(const CKyoten* base, std::int32_t predicateArg) {
  return CollectObjectsAt(base, nullptr, predicateArg);
}

bool CanIssueCommandAtBase(const CKyoten* base, std::int32_t command, std::int32_t gold,
                           const CommandAtBaseOptions& options, std::string* messageOut) {
  using namespace kyoten_rules;
  if (base == nullptr || !base->IsOnMap() || base->GetGundan() == nullptr) return false;
  const CGundan* corps = base->GetGundan();
  IKyotenRuleServices* s = GetKyotenRuleServices();
  if (s != nullptr && s->IsInKaisen(base))
    return RefuseCommandWith(options.engagementVariant ? kMsgInKaisenVariant : kMsgInKaisen,
                             messageOut);
  if (!options.ignoreBusy && IsKyotenBusy(base)) return RefuseCommandWith(kMsgBusy, messageOut);
  if (!options.skipResidents) {
    const GameList<CBushou*>& residents = *base->Residents(0);
    const bool staffed = options.generalsOnly
                             ? std::any_of(residents.begin(), residents.end(), &IsBushouGeneral)
                             : CountObjectsAt(base, 0) >= 1;
    if (!staffed) return RefuseCommandWith(kMsgNoOfficers, messageOut);
  }
  if (gold >= 0 && corps->GetGold() < gold) return RefuseCommandWith(kMsgNoGold, messageOut);
  if (command == kAnyCommand) return true;
  GameList<CBushou*> officers;
  CollectObjectsAt(base, &officers, 0);
  for (const CBushou* officer : officers) {
    if (corps->GetFreeWorkers() >= GetCommandWorkerCount(command, officer, 0)) return true;
  }
  return RefuseCommandWith(kMsgNoWorkers, messageOut);
}

bool CanIssueAnyCommandAtBase(const CKyoten* base, std::int32_t gold,
                              const CommandAtBaseOptions& options) {
  return CanIssueCommandAtBase(base, kyoten_rules::kAnyCommand, gold, options, nullptr);
}

bool HasSortieCapacity(const CKyoten* base) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  if (base == nullptr || s == nullptr) return false;
  std::int32_t count = 0;
  for (const CMapObject* object : s->CollectRelatedObjects(base)) {
    if (object == nullptr || object->HasKokujinFlag() || s->IsHostileToObject(base, object))
      continue;
    ++count;
  }
  return count < 3;
}

bool CheckSortieBase(const CKyoten* base, SortieReason* reasonOut, std::int32_t a, std::int32_t b) {
  if (base == nullptr) return SortieAnswer(reasonOut, SortieReason::NoBase);
  IKyotenRuleServices* s = GetKyotenRuleServices();
  const std::int32_t soldiers = s != nullptr ? s->EvaluateSortieSoldiers(base, a, b) : 0;
  if (soldiers < GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN))
    return SortieAnswer(reasonOut, SortieReason::TooFewSoldiers);
  if (base->Residents(0)->empty()) return SortieAnswer(reasonOut, SortieReason::NoOfficer);
  if (!HasSortieCapacity(base)) return SortieAnswer(reasonOut, SortieReason::Crowded);
  if (!base->TestFlag(2) || base->TestFlag(26) || base->SumDesignStat(2, false) != 0)
    return SortieAnswer(reasonOut, SortieReason::Allowed);
  return SortieAnswer(reasonOut, SortieReason::Besieged);
}

bool CheckSortieCorps(const CGundan* corps, SortieReason* reasonOut) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  switch (s != nullptr && corps != nullptr ? s->CheckArmyUnitLimit(corps) : 1) {
    case 1:
      return SortieAnswer(reasonOut, SortieReason::UnitLimit1);
    case 3:
      return SortieAnswer(reasonOut, SortieReason::UnitLimit3);
    case 5:
      return SortieAnswer(reasonOut, SortieReason::UnitLimit5);
    default:
      return SortieAnswer(reasonOut, SortieReason::Allowed);
  }
}

bool CanSortie(const CKyoten* base, SortieReason* reasonOut, std::int32_t a, std::int32_t b) {
  if (!CheckSortieBase(base, reasonOut, a, b)) return false;
  if (!CheckSortieCorps(base->GetGundan(), reasonOut)) return false;
  IKyotenRuleServices* s = GetKyotenRuleServices();
  const std::int32_t soldiers = s != nullptr ? s->EvaluateSortieSoldiers(base, a, b) : 0;
  const std::int32_t need = std::max(soldiers, GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN));
  const CGundan* corps = base->GetGundan();
  if (corps != nullptr && corps->GetSupplies() >= need)
    return SortieAnswer(reasonOut, SortieReason::Allowed);
  return SortieAnswer(reasonOut, SortieReason::NoSupplies);
}
