// Command availability and sortie checks at a base.
#include "game/world/bases/kyoten_rules.h"

#include "game/army/butai.h"
#include "game/command/command_workers.h"
#include "game/core/map_point.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei.h"
#include "game/world/record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Answers whether a base can take a command or send out a unit, and gathers the officers and
// neighbouring bases those answers need. Questions about availability, engagements, hostility and
// sortie strength go to one installed services pointer, shared by the whole file and not owned by
// it. CanSortie chains the base check, the corps check and a supplies check, and the first refusal
// decides the reason. The command check likewise stops at its first refusal, so the order of the
// tests decides which message the player sees.
IKyotenRuleServices* gKyotenRuleServices = nullptr;

// Returns false in every case, so a caller can refuse and fill the message in one return
// statement; a null messageOut skips the text lookup.
bool RefuseCommandWith(std::int32_t msgId, std::string* messageOut) {
  if (messageOut != nullptr) *messageOut = GetSimPresentation().GetMsg(msgId, nullptr, 0);
  return false;
}

// Writes the reason on success too, so a later check in a chain overwrites the Allowed left by an
// earlier one.
bool SortieAnswer(SortieReason* reasonOut, SortieReason reason) {
  if (reasonOut != nullptr) *reasonOut = reason;
  return reason == SortieReason::Allowed;
}

// The second busy state (bits 4..7 of the busy byte).
bool IsKyotenBusy(const CKyoten* base) { return (base->GetBusyState() & 0xF0) != 0; }

}  // namespace

IKyotenRuleServices* GetKyotenRuleServices() { return gKyotenRuleServices; }

// Handing back the previous pointer lets a caller put it back afterwards.
IKyotenRuleServices* SetKyotenRuleServices(IKyotenRuleServices* services) {
  return std::exchange(gKyotenRuleServices, services);
}

bool KyotenCanDevelop(const CKyoten* base) {
  return base != nullptr && !base->TestFlag(2) && !base->TestFlag(1) && !IsKyotenBusy(base);
}

bool IsFullyDeveloped(const CKyoten* base) {
  for (std::int32_t c = 0; c < 3; ++c) {
    if (base->GetDevelopment(c) < base->GetDevelopmentMax(c)) return false;
  }
  return true;
}

// Appends to the list without clearing it and returns only the number found by this call: a list
// holding 2 entries that gains 3 has size 5, but the result is 3. A null list just counts.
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

bool HasIdleOfficerAtBase(const CKyoten* base, std::int32_t predicateArg) {
  return CountObjectsAt(base, predicateArg) > 0;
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
  // generalsOnly looks at residents alone and does not ask the services about availability; the
  // other branch also counts officers in the base's units, and finds nobody when no services are
  // installed.
  if (!options.skipResidents) {
    const GameList<CBushou*>& residents = *base->Residents(0);
    const bool staffed = options.generalsOnly
                             ? std::any_of(residents.begin(), residents.end(), &IsBushouGeneral)
                             : CountObjectsAt(base, 0) >= 1;
    if (!staffed) return RefuseCommandWith(kMsgNoOfficers, messageOut);
  }
  // A negative gold skips this test, while 0 still refuses a corps whose gold is below zero.
  if (gold >= 0 && corps->GetGold() < gold) return RefuseCommandWith(kMsgNoGold, messageOut);
  // With no particular command there is no worker cost to compare, so the check ends here.
  if (command == kAnyCommand) return true;
  GameList<CBushou*> officers;
  CollectObjectsAt(base, &officers, 0);
  // The worker cost depends on the officer, so one affordable officer is enough. An empty list,
  // possible with skipResidents, falls through to the workers refusal.
  for (const CBushou* officer : officers) {
    if (corps->GetFreeWorkers() >= GetCommandWorkerCount(command, officer, 0)) return true;
  }
  return RefuseCommandWith(kMsgNoWorkers, messageOut);
}

bool CanIssueAnyCommandAtBase(const CKyoten* base, std::int32_t gold,
                              const CommandAtBaseOptions& options) {
  return CanIssueCommandAtBase(base, kyoten_rules::kAnyCommand, gold, options, nullptr);
}

// Related objects that are null, carry the kokujin flag or are hostile take no room. Two remaining
// objects still leave capacity; a third closes it.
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
  // Without services the strength counts as 0, which fails against any positive minimum.
  const std::int32_t soldiers = s != nullptr ? s->EvaluateSortieSoldiers(base, a, b) : 0;
  if (soldiers < GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN))
    return SortieAnswer(reasonOut, SortieReason::TooFewSoldiers);
  if (base->Residents(0)->empty()) return SortieAnswer(reasonOut, SortieReason::NoOfficer);
  if (!HasSortieCapacity(base)) return SortieAnswer(reasonOut, SortieReason::Crowded);
  // Flag 2 alone blocks the sortie; flag 26 or a nonzero sum of design stat 2 lifts that block.
  if (!base->TestFlag(2) || base->TestFlag(26) || base->SumDesignStat(2, false) != 0)
    return SortieAnswer(reasonOut, SortieReason::Allowed);
  return SortieAnswer(reasonOut, SortieReason::Besieged);
}

bool CheckSortieCorps(const CGundan* corps, SortieReason* reasonOut) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  // Missing services or a null corps is treated as answer 1, a refusal. Answers other than 1, 3
  // and 5 allow the sortie.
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
  // Must come first: it rejects a null base before the lines below dereference it.
  if (!CheckSortieBase(base, reasonOut, a, b)) return false;
  if (!CheckSortieCorps(base->GetGundan(), reasonOut)) return false;
  IKyotenRuleServices* s = GetKyotenRuleServices();
  const std::int32_t soldiers = s != nullptr ? s->EvaluateSortieSoldiers(base, a, b) : 0;
  // Supplies must cover the larger of the two numbers: with 800 soldiers and a minimum of 500, the
  // corps needs 800, and exactly 800 passes.
  const std::int32_t need = std::max(soldiers, GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN));
  const CGundan* corps = base->GetGundan();
  if (corps != nullptr && corps->GetSupplies() >= need)
    return SortieAnswer(reasonOut, SortieReason::Allowed);
  return SortieAnswer(reasonOut, SortieReason::NoSupplies);
}

bool IsDistrictCommandCandidate(const CKukaku* district) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  return district != nullptr && s != nullptr && s->IsDistrictCommandTarget(district);
}

bool HasDistrictCommandCandidate(const CKyoten* base) {
  if (base == nullptr || base->GetDistrictCount() < 1) return false;
  // Walks all district slots, not just the first GetDistrictCount() ones; the count only rules out
  // a base with no districts.
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    if (IsDistrictCommandCandidate(&base->District(d))) return true;
  }
  return false;
}

bool IsBaseCommandCandidate(const CKyoten* base, std::int32_t a, std::int32_t b) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  return base != nullptr && s != nullptr && s->IsBaseCommandTarget(base, a, b);
}

// Unlike CollectObjectsAt, this applies no availability test and returns the size of the whole
// list, including entries the caller had already put in.
std::int32_t CollectAllObjectsOfBase(const CKyoten* base, GameList<CBushou*>& list) {
  if (base == nullptr || !base->IsOnMap()) return static_cast<std::int32_t>(list.size());
  for (CBushou* officer : *base->Residents(0)) list.push_back(officer);
  for (const CButai* unit : base->Units()) {
    if (unit == nullptr) continue;
    for (CBushou* officer : unit->Members()) list.push_back(officer);
  }
  // An away order contributes only its leader, and only while it runs.
  for (const CMeirei* order : base->AwayOrders()) {
    if (order != nullptr && order->IsRunning() && order->GetLeader() != nullptr)
      list.push_back(order->GetLeader());
  }
  return static_cast<std::int32_t>(list.size());
}

std::int32_t CountAllOfficersOfBase(const CKyoten* base) {
  if (base == nullptr || !base->IsOnMap()) return 0;
  auto count = static_cast<std::int32_t>(base->Residents(0)->size());
  for (const CButai* unit : base->Units()) {
    if (unit != nullptr) count += static_cast<std::int32_t>(unit->Members().size());
  }
  // Adds the full officer count of each away order, running or not, so the total can differ from
  // the list CollectAllObjectsOfBase builds.
  for (const CMeirei* order : base->AwayOrders()) {
    if (order != nullptr) count += order->GetOfficerCount();
  }
  return count;
}

bool IsDaimyouLocation(const CMapObject* object) {
  const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
  return clan != nullptr && clan->GetDaimyouLocation() == object;
}

CBushou* FindFirstOfficerAt(const CKyoten* base) {
  const CWorld* world = GetWorld();
  if (base == nullptr || !base->IsOnMap() || world == nullptr) return nullptr;
  // Scans the officer table by ascending id, so the lowest id located at the base wins.
  const std::int32_t count = world->GetTableView(RecordTable::Bushou).count;
  for (std::int32_t id = 0; id < count; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer != nullptr && officer->GetLocationKyoten() == base) return officer;
  }
  return nullptr;
}

// Member order matters here: a base inside except's province at squared distance 9, seen first,
// keeps out an outside one at 4, but if the outside one is seen first it stays.
CKyoten* FindNearestBaseOfCorps(const CGundan* corps, const CKyoten* except, MapPoint point) {
  if (corps == nullptr || !corps->IsValid()) return nullptr;
  const CKuni* exceptKuni = except != nullptr ? except->GetKuni() : nullptr;
  CKyoten* best = nullptr;
  std::int64_t bestDistance = 0;
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || base == except) continue;
    // A best inside except's province keeps out every base beyond it.
    if (best != nullptr && exceptKuni != nullptr && best->GetKuni() == exceptKuni &&
        base->GetKuni() != exceptKuni)
      continue;
    const std::int64_t d = SquaredDistance(base->GetPosition(), point);
    // Equal distances go to the lower index, which keeps ties independent of the member order.
    if (best == nullptr || d < bestDistance ||
        (d == bestDistance && base->GetIndex() < best->GetIndex())) {
      best = base;
      bestDistance = d;
    }
  }
  return best;
}

CKyoten* FindNearestBaseForCorps(const CGundan* corps, const CKyoten* except, MapPoint point) {
  if (corps == nullptr || !corps->IsValid()) return nullptr;
  CKyoten* best = nullptr;
  std::int64_t bestDistance = 0;
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || base == except) continue;
    const std::int64_t d = SquaredDistance(base->GetPosition(), point);
    // The <= gives a tie to the later member, unlike the search of the other corps below, where
    // the lower index wins.
    if (best == nullptr || d <= bestDistance) {
      best = base;
      bestDistance = d;
    }
  }
  // A base of the corps itself wins however far away it is; the clan's other corps are searched
  // only when it has none besides except.
  if (best != nullptr) return best;
  for (const CGundan* other : corps->GetSeiryoku()->GetGundanList()) {
    if (other == nullptr || other == corps) continue;
    for (CKyoten* base : other->MemberBases()) {
      if (base == nullptr || base == except) continue;
      const std::int64_t d = SquaredDistance(base->GetPosition(), point);
      if (best == nullptr || d < bestDistance ||
          (d == bestDistance && base->GetIndex() < best->GetIndex())) {
        best = base;
        bestDistance = d;
      }
    }
  }
  return best;
}

// Taking the array by reference fixes its length at 10, so a field of another size does not
// compile.
void TransferBytes10(CArchive& archive, std::uint8_t (&bytes)[10]) {
  TransferBytes(archive, bytes);
}

// Looks through both the hostile contacts and the neighbours. A null clan accepts units of any
// clan, and with orderFilter set nothing qualifies unless services are installed.
bool HasUnitAt(const CMapObject* object, const CSeiryoku* clan, bool orderFilter) {
  if (object == nullptr) return false;
  IKyotenRuleServices* s = GetKyotenRuleServices();
  const auto qualifies = [&](const CMapObject* listed) {
    const CButai* unit = AsButai(listed);
    if (unit == nullptr || unit->IsKyoten()) return false;
    if (clan != nullptr && unit->GetSeiryoku() != clan) return false;
    return !orderFilter || (s != nullptr && s->IsOrderOnKind4State3(unit));
  };
  return std::any_of(object->HostileContacts().begin(), object->HostileContacts().end(),
                     qualifies) ||
         std::any_of(object->Neighbours().begin(), object->Neighbours().end(), qualifies);
}
