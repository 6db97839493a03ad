// Corps officer choice, workers and transport amounts.
#include "game/world/corps/gundan_evaluation.h"

#include "game/command/command_workers.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

CBushou* FallbackBushou() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetBushou(kFallbackBushouId) : nullptr;
}

// The command whose workers an order kind binds; -1 for kinds that bind none.
std::int32_t WorkerCommandOfKind(std::int32_t kind) {
  constexpr std::pair<std::int32_t, std::int32_t> kKindCommands[] = {
      {0, 3}, {1, 4}, {8, 9}, {9, 8}, {12, 15}, {13, 16}, {14, 13}, {15, 17}};
  for (const auto& [k, command] : kKindCommands) {
    if (k == kind) return command;
  }
  return -1;
}

// Effort percentage of the game setting for the corps (4 for the player's clan, 5 else).
std::int32_t CorpsEffortPercent(const CGundan* corps) {
  const std::int32_t setting =
      CSystemConfig::GetInstance().GetOptions().GetSetting2(corps->IsPlayerClan() ? 4 : 5);
  if (setting == 0) return GetParam(ParamId::CUSTOMIZE_H07ZV_EFFORT_LESS);
  if (setting == 2) return GetParam(ParamId::CUSTOMIZE_H07ZV_EFFORT_MANY);
  return 100;
}

// The sum of a value over the corps' member bases, in 64 bits and clamped to 32.
template <class Value>
std::int32_t SumOverMemberBases(const CGundan* corps, Value value) {
  if (corps == nullptr) return 0;
  std::int64_t sum = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base != nullptr) sum += value(base);
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

CBushou* PickBestOfficer(const CGundan* corps, const std::vector<const CBushou*>* exclusion) {
  if (!IsValidRecord(corps)) return FallbackBushou();
  const CBushou* lord = corps->GetDaimyou();
  std::vector<CBushou*> candidates;
  for (const CKyoten* base : corps->MemberBases()) {
    const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
    if (residents == nullptr) continue;
    for (CBushou* officer : *residents) {
      if (officer == nullptr || officer->IsDaimyou() || CBushou::IsSeniorTo(officer, lord))
        continue;
      if (exclusion != nullptr &&
          std::find(exclusion->begin(), exclusion->end(), officer) != exclusion->end())
        continue;
      candidates.push_back(officer);
    }
  }
  if (candidates.empty()) return FallbackBushou();
  const auto key = [](const CBushou* o) {
    return std::make_tuple(o->GetSeiji() + o->GetChiryaku(), std::max(o->GetAge(), 1),
                           RecordIdOf(o));
  };
  return *std::max_element(candidates.begin(), candidates.end(),
                           [&](const CBushou* a, const CBushou* b) { return key(a) < key(b); });
}

void CollectResidentsOfBases(const std::vector<CKyoten*>& bases, std::vector<const CBushou*>& out,
                             const std::vector<const CBushou*>* exclusion) {
  for (const CKyoten* base : bases) {
    const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
    if (residents == nullptr) continue;
    for (const CBushou* officer : *residents) {
      if (officer == nullptr) continue;
      if (exclusion != nullptr &&
          std::find(exclusion->begin(), exclusion->end(), officer) != exclusion->end())
        continue;
      out.push_back(officer);
    }
  }
}

CBushou* PickBestOfficerOfBases(const std::vector<CKyoten*>& bases,
                                const std::vector<const CBushou*>* exclusion) {
  std::vector<const CBushou*> residents;
  CollectResidentsOfBases(bases, residents, exclusion);
  const CBushou* best = FindSeiryokuNearestBushou(residents, false);
  const CWorld* world = GetWorld();
  return best != nullptr && world != nullptr ? world->GetBushou(RecordIdOf(best)) : nullptr;
}

std::int32_t CalcWorkers(const CGundan* corps, bool flag) {
  if (!IsValidRecord(corps)) return 0;
  std::int64_t population = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base != nullptr) population += base->GetJinkou();
  }
  IKyotenSources* sources = GetKyotenSources();
  std::int64_t bonus =
      sources != nullptr ? sources->GetClanEffect(corps->GetSeiryoku(), 52, flag) : 0;
  if (!flag) bonus += corps->GetPolicyEffect(52);
  std::int64_t workers = population * GetParam(ParamId::JINKOU_NINSOKU_RATE) /
                         std::max(GetParam(ParamId::JINKOU_NINSOKU_RATE2), 1);
  workers = workers * (bonus + 100) / 100;
  workers = workers * CorpsEffortPercent(corps) / 100;
  const std::int64_t least = GetParam(ParamId::JINKOU_H07_NINSOKU_MIN);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::max(workers, least), INT32_MIN, INT32_MAX));
}

std::int32_t CalcFreeWorkers(const CGundan* corps) {
  std::int64_t free = CalcWorkers(corps, false);
  if (corps != nullptr) {
    for (const CKyoten* base : corps->MemberBases()) {
      if (base == nullptr) continue;
      for (const CMeirei* order : base->StayingOrders()) {
        if (order == nullptr) continue;
        const std::int32_t command = WorkerCommandOfKind(order->GetKind());
        if (command < 0) continue;
        free -= GetCommandWorkerCount(command, order->GetLeader(), order->GetId());
      }
    }
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(free, 0, CGundan::kMaxFreeWorkers));
}

void RecomputeFreeWorkers(CGundan* corps) {
  if (corps != nullptr) corps->SetFreeWorkers(CalcFreeWorkers(corps));
}

std::int32_t TransportAmount(const CGundan* corps, std::int32_t good, const std::int8_t* levels) {
  if (corps == nullptr || good < 0 || good > 3) return 0;
  // Goods in the argument's numbering, and where each sits in a four-byte level array.
  constexpr TransportGood kGoods[] = {TransportGood::Gold, TransportGood::Supplies,
                                      TransportGood::Horses, TransportGood::Muskets};
  const TransportGood which = kGoods[good];
  const std::int32_t level = std::clamp<std::int32_t>(
      levels != nullptr ? levels[static_cast<std::size_t>(which)] : corps->GetTransportLevel(which),
      0, 3);
  constexpr ParamId kRates[] = {
      ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, ParamId::GUNDAN_YUSOU_RESOURCE_RATE1,
      ParamId::GUNDAN_YUSOU_RESOURCE_RATE2, ParamId::GUNDAN_YUSOU_RESOURCE_RATE3};
  const std::int64_t stock = good == 0   ? corps->GetGold()
                             : good == 1 ? corps->GetSupplies()
                             : good == 2 ? corps->GetHorses()
                                         : corps->GetMuskets();
  return static_cast<std::int32_t>(GetParam(kRates[level]) * stock / 100);
}

CBushou* GetBaseSpokesman(const CKyoten* base) {
  CBushou* officer = base != nullptr ? base->GetKaihatsuBushou() : nullptr;
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (officer != nullptr && clan != nullptr && officer == clan->GetDaimyou())
    officer = PickBestOfficer(corps, nullptr);
  return IsValidRecord(officer) ? officer : FallbackBushou();
}

CBushou* GetLordBaseSpokesman(const CGundan* corps) {
  const CBushou* lord = corps != nullptr ? corps->GetDaimyou() : nullptr;
  const CMapObject* place = lord != nullptr ? lord->GetLocationObject() : nullptr;
  const CKyoten* base =
      place != nullptr && place->IsKyoten() ? static_cast<const CKyoten*>(place) : nullptr;
  return GetBaseSpokesman(base);
}

std::int32_t CountActiveCorps(const CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return 0;
  const auto& list = clan->GetGundanList();
  return static_cast<std::int32_t>(std::count_if(
      list.begin(), list.end(), [](const CGundan* c) { return c != nullptr && c->IsActive(); }));
}

bool HasFrontLineBase(const CGundan* corps) {
  return corps != nullptr && corps->CountFrontLineBases() > 0;
}

bool IsWithinCorpsRange(const CGundan* corps, const CMapObject* object, const CSeiryoku* clan) {
  if (object != nullptr && clan == nullptr && GetTerritoryMode() == 2)
    return object->GetKuni() != nullptr;
  if (corps == nullptr) return false;
  IKyotenSources* sources = GetKyotenSources();
  const std::int32_t bonus =
      sources != nullptr ? sources->GetClanEffect(corps->GetSeiryoku(), 59, false) : 0;
  std::vector<CKyoten*> bases;
  CollectBasesInRange(corps->GetHeadquarters(), bonus, clan, nullptr, bases);
  return std::any_of(bases.begin(), bases.end(), [&](const CKyoten* base) {
    return static_cast<const CMapObject*>(base) == object;
  });
}

std::int32_t CollectReassignableBases(const CSeiryoku* clan,
                                      const std::vector<const CKyoten*>* exclusion,
                                      std::vector<CKyoten*>* out) {
  if (!IsValidRecord(clan) || !clan->IsPlayer()) return 0;
  const CBushou* lord = clan->GetDaimyou();
  const CMapObject* lordPlace = lord != nullptr ? lord->GetLocationObject() : nullptr;
  const auto& corpsList = clan->GetGundanList();
  const auto lordHeadquarters = [&](const CKyoten* base) {
    return std::any_of(corpsList.begin(), corpsList.end(), [&](const CGundan* c) {
      return c != nullptr && c->GetCommander() == lord && c->GetHeadquarters() == base;
    });
  };
  std::int32_t count = 0;
  for (const CGundan* owner : corpsList) {
    if (!IsValidRecord(owner) || !IsValidRecord(owner->GetCommander())) continue;
    for (CKyoten* base : owner->MemberBases()) {
      if (base == nullptr || base->GetGundan() != owner || lordHeadquarters(base) ||
          static_cast<const CMapObject*>(base) == lordPlace)
        continue;
      ++count;
      const bool excluded = exclusion != nullptr && std::find(exclusion->begin(), exclusion->end(),
                                                              base) != exclusion->end();
      if (out != nullptr && !excluded) out->push_back(base);
    }
  }
  return count;
}

std::int32_t SumDevelopmentValues(const CGundan* corps, std::int32_t category) {
  return SumOverMemberBases(corps,
                            [&](const CKyoten* base) { return base->GetDevelopment(category); });
}

std::int32_t SumDevelopmentMaxima(const CGundan* corps, std::int32_t category) {
  return SumOverMemberBases(corps,
                            [&](const CKyoten* base) { return base->GetDevelopmentMax(category); });
}

std::int32_t SumDistrictsWithFacility(const CGundan* corps, std::int32_t kind) {
  return SumOverMemberBases(
      corps, [&](const CKyoten* base) { return CountDistrictsWithFacility(base, kind); });
}

std::int32_t SumBuiltDistrictsOfCategory(const CGundan* corps, std::int32_t kind) {
  return SumOverMemberBases(
      corps, [&](const CKyoten* base) { return CountBuiltDistrictsOfCategory(base, kind); });
}
