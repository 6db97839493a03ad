// Corps officer choice, workers and transport amounts.
#include "game/world/corps/gundan_evaluation.h"

#include "game/command/command_workers.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Null without a world, so functions that end in this fallback, such as PickBestOfficer and
// GetBaseSpokesman, can still return null and their callers have to allow for it.
CBushou* FallbackBushou() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetBushou(kFallbackBushouId) : nullptr;
}

// The command whose workers an order kind binds; -1 for kinds that bind none.
std::int32_t WorkerCommandOfKind(std::int32_t kind) {
  // Pairs are {order kind, command}, and the two numberings differ: kind 8 binds the workers of
  // command 9 while kind 9 binds those of command 8. A kind left out of the table is treated by
  // CalcFreeWorkers as using no workers.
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
  // Settings 0 and 2 read their percentage from the parameters. Setting 1, or any other value,
  // gives 100, which leaves the worker count of CalcWorkers unscaled.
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
  // The clamp has to come before the cast, since a 64-bit total beyond the 32-bit range would
  // otherwise wrap. Because of it, callers get a saturated value rather than one with the wrong
  // sign.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Order kind of officers travelling to a base.
constexpr std::int32_t kAvailableTravelOrderKind = 7;

// What a corps holds beyond its needs: gold above the purchase reserve, and supplies,
// horses and muskets above what its soldiers need.
struct CorpsGoods {
  // A negative field is a shortage, and FindSupplyRecipient depends on that sign. CorpsSurplus
  // fills the struct by position, so the field order matters; it is neither the order of the
  // corps' stock indices (muskets before horses) nor that of TransportGood (horses before
  // supplies).
  std::int32_t gold;
  std::int32_t supplies;
  std::int32_t horses;
  std::int32_t muskets;
};

// Needs a non-null corps. The gold reserve is a fixed amount, while the other three needs are a
// percentage of the soldier need. With supplies of 5,000, a need of 8,000 and a rate of 50, the
// part kept back is 4,000 and the surplus 1,000; with supplies of 3,000 it would be -1,000.
CorpsGoods CorpsSurplus(const CGundan* corps) {
  const std::int64_t need = CorpsSoldierNeed(corps, 1);
  // Works in 64 bits because need times rate may exceed 32 bits, and keeps negative results
  // instead of cutting them off at 0, so that a lack can be told from an even balance.
  const auto less = [](std::int64_t stock, std::int64_t part) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(stock - part, INT32_MIN, INT32_MAX));
  };
  return {less(corps->GetGold(), GetParam(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN)),
          less(corps->GetSupplies(),
               need * GetParam(ParamId::ALGO_H07_BAIKYAKU_JOUBI_HYOUROU_RATE) / 100),
          less(corps->GetHorses(), need * GetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM) / 100),
          less(corps->GetMuskets(), need * GetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM) / 100)};
}

// The player's relation income when the corps is the player's own corps, else 0.
std::int32_t PlayerRelationIncome(const CGundan* corps, std::int32_t flag) {
  // Dereferences the corps without a test, so callers rule out null first. Corps other than the
  // player clan's slot 0 get 0, which keeps this clan-wide income from being counted once per
  // corps.
  IGundanServices* services = GetGundanServices();
  if (services == nullptr || !corps->IsPlayerLordCorps()) return 0;
  const CSeiryoku* player = corps->GetSeiryoku();
  return player != nullptr && player->IsPlayer() ? services->SumRelationIncome(player, flag) : 0;
}

}  // namespace

// Gathers the residents of category 0 at the member bases, drops those ruled out, then sorts and
// takes the first. An invalid corps and an empty candidate list both give the fallback officer, so
// a result does not prove that the corps has a suitable officer.
CBushou* PickBestOfficer(const CGundan* corps, const std::vector<const CBushou*>* exclusion) {
  if (!IsValidRecord(corps)) return FallbackBushou();
  const CBushou* lord = corps->GetDaimyou();
  std::vector<CBushou*> candidates;
  for (const CKyoten* base : corps->MemberBases()) {
    const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
    if (residents == nullptr) continue;
    for (CBushou* officer : *residents) {
      // The clan's lord is never a candidate, nor is an officer for whom IsSeniorTo holds against
      // him. GetKyotenAdvisor and GetBaseSpokesman rely on this when they call here to replace the
      // lord.
      if (officer == nullptr || officer->IsDaimyou() || CBushou::IsSeniorTo(officer, lord))
        continue;
      if (exclusion != nullptr &&
          std::find(exclusion->begin(), exclusion->end(), officer) != exclusion->end())
        continue;
      candidates.push_back(officer);
    }
  }
  if (candidates.empty()) return FallbackBushou();
  // The sorts run from the least to the most important key, and each is stable, so an earlier
  // order survives as the tie-break. Officers with 60 + 70 and 80 + 50 tie at 130; the older one
  // then wins, and at equal age the higher id. Reordering these calls changes who is chosen.
  SortOfficersById(candidates);
  SortOfficersByAge(candidates);
  SortOfficersByPoliticsAndIntelligence(candidates);
  return candidates.front();
}

void SortOfficersById(std::vector<CBushou*>& officers) {
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return RecordIdOf(a) > RecordIdOf(b);
  });
}

void SortOfficersByAge(std::vector<CBushou*>& officers) {
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    // Ages below 1 count as 1, so an officer of age 0 and one of age 1 tie and keep their previous
    // order.
    return std::max(a->GetAge(), 1) > std::max(b->GetAge(), 1);
  });
}

void SortOfficersByPoliticsAndIntelligence(std::vector<CBushou*>& officers) {
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetSeiji() + a->GetChiryaku() > b->GetSeiji() + b->GetChiryaku();
  });
}

// Descending, so the corps with the most front-line bases comes first. Equal counts keep their
// order, which FindSupplyRecipient uses by sorting by gold beforehand.
void SortCorpsByFrontLineBases(std::vector<CGundan*>& corps) {
  std::stable_sort(corps.begin(), corps.end(), [](const CGundan* a, const CGundan* b) {
    return a->CountFrontLineBases() > b->CountFrontLineBases();
  });
}

void SortCorpsByGold(std::vector<CGundan*>& corps) {
  std::stable_sort(corps.begin(), corps.end(),
                   [](const CGundan* a, const CGundan* b) { return a->GetGold() < b->GetGold(); });
}

// Ascending, so the corps with the largest shortage leads: -500 comes before -100, and -100 before
// 300.
void SortCorpsBySuppliesSurplus(std::vector<CGundan*>& corps) {
  std::stable_sort(corps.begin(), corps.end(), [](const CGundan* a, const CGundan* b) {
    return SuppliesSurplus(a) < SuppliesSurplus(b);
  });
}

// Appends to the output without clearing it, so results can be gathered over several calls. A base
// listed twice contributes its residents twice.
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

CBushou* GetKyotenAdvisor(const CKyoten* base) {
  CBushou* lord = base != nullptr ? base->GetJoushu() : nullptr;
  if (lord == nullptr) return FallbackBushou();
  // The lord is null for a null base, so a base is certain here. If its lord also commands the
  // corps, an officer chosen from the whole corps speaks in his place; otherwise the lord himself
  // is returned.
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->GetCommander() == lord ? PickBestOfficer(corps, nullptr) : lord;
}

CBushou* PickBestOfficerOfBases(const std::vector<CKyoten*>& bases,
                                const std::vector<const CBushou*>* exclusion) {
  std::vector<const CBushou*> residents;
  CollectResidentsOfBases(bases, residents, exclusion);
  const CBushou* best = FindSeiryokuNearestBushou(residents, false);
  const CWorld* world = GetWorld();
  // The search runs over const officers, so the record is fetched again by id to hand out a
  // mutable one. Unlike PickBestOfficer, this returns null and not the fallback officer when
  // nobody is found.
  return best != nullptr && world != nullptr ? world->GetBushou(RecordIdOf(best)) : nullptr;
}

// The result is population times a ratio, then the bonus, then the effort setting, with each
// division truncating. For a population of 100,000, a ratio of 1/100, a bonus of 20 and an effort
// of 50, the steps give 1,000, then 1,200, then 600.
std::int32_t CalcWorkers(const CGundan* corps, bool flag) {
  if (!IsValidRecord(corps)) return 0;
  std::int64_t population = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base != nullptr) population += base->GetJinkou();
  }
  IKyotenSources* sources = GetKyotenSources();
  std::int64_t bonus =
      sources != nullptr ? sources->GetClanEffect(corps->GetSeiryoku(), 52, flag) : 0;
  // The corps' own policy effect joins the clan's effect of the same id only when the flag is
  // false. The bonus is in percentage points on top of 100, so 0 leaves the count as it was.
  if (!flag) bonus += corps->GetPolicyEffect(52);
  std::int64_t workers = population * GetParam(ParamId::JINKOU_NINSOKU_RATE) /
                         std::max(GetParam(ParamId::JINKOU_NINSOKU_RATE2), 1);
  workers = workers * (bonus + 100) / 100;
  workers = workers * CorpsEffortPercent(corps) / 100;
  // The minimum is applied last, after bonus and effort, so neither can push the result below it.
  // A valid corps without member bases also gets this minimum.
  const std::int64_t least = GetParam(ParamId::JINKOU_H07_NINSOKU_MIN);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::max(workers, least), INT32_MIN, INT32_MAX));
}

// Starts from the full worker count and takes off what the staying orders at the member bases
// bind. With 120 workers and orders binding 50 and 30, 40 stay free; if the orders bind more than
// there are, the result is 0.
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

// Replaces the stored count with one derived from the current orders, so earlier additions and
// subtractions are overwritten. The stored value does not follow later changes of orders or
// population until this is called again or the count is adjusted.
void RecomputeFreeWorkers(CGundan* corps) {
  if (corps != nullptr) corps->SetFreeWorkers(CalcFreeWorkers(corps));
}

std::int32_t TransportAmount(const CGundan* corps, std::int32_t good, const std::int8_t* levels) {
  if (corps == nullptr || good < 0 || good > 3) return 0;
  // Goods in the argument's numbering, and where each sits in a four-byte level array.
  constexpr TransportGood kGoods[] = {TransportGood::Gold, TransportGood::Supplies,
                                      TransportGood::Horses, TransportGood::Muskets};
  // The argument numbers supplies 1 and horses 2, while TransportGood has them the other way
  // round. Good 1 therefore reads levels[2]; indexing the array with the argument itself would
  // swap the two goods.
  const TransportGood which = kGoods[good];
  // A given array takes the place of the corps' stored levels, which lets a caller work out
  // amounts for levels not yet set. Values outside 0..3 are pulled in, as the level indexes the
  // rate table below.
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
  // Level 0 has a rate parameter of its own and is not a built-in zero. The stock is 64-bit, so
  // the product is formed without 32-bit overflow; a rate of 30 on a stock of 1,250 gives 375.
  return static_cast<std::int32_t>(GetParam(kRates[level]) * stock / 100);
}

CBushou* GetBaseSpokesman(const CKyoten* base) {
  CBushou* officer = base != nullptr ? base->GetKaihatsuBushou() : nullptr;
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // The clan's lord does not speak for a base himself; PickBestOfficer supplies someone from the
  // corps. The validity test that follows also covers a base without a development officer.
  if (officer != nullptr && clan != nullptr && officer == clan->GetDaimyou())
    officer = PickBestOfficer(corps, nullptr);
  return IsValidRecord(officer) ? officer : FallbackBushou();
}

CBushou* GetLordBaseSpokesman(const CGundan* corps) {
  const CBushou* lord = corps != nullptr ? corps->GetDaimyou() : nullptr;
  const CMapObject* place = lord != nullptr ? lord->GetLocationObject() : nullptr;
  // The cast is valid only after IsKyoten, since the lord may be at another kind of map object. In
  // that case, or without a lord, the base is null and GetBaseSpokesman answers with the fallback
  // officer.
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
  // In this mode, with no clan given, belonging to a province is enough. The test comes before the
  // null check of the corps, so a null corps can still get true here.
  if (object != nullptr && clan == nullptr && GetTerritoryMode() == 2)
    return object->GetKuni() != nullptr;
  if (corps == nullptr) return false;
  IKyotenSources* sources = GetKyotenSources();
  const std::int32_t bonus =
      sources != nullptr ? sources->GetClanEffect(corps->GetSeiryoku(), 59, false) : 0;
  std::vector<CKyoten*> bases;
  CollectBasesInRange(corps->GetHeadquarters(), bonus, clan, nullptr, bases);
  // Compared as map objects because the argument may be of any kind; one that is not a base
  // matches nothing in the list.
  return std::any_of(bases.begin(), bases.end(), [&](const CKyoten* base) {
    return static_cast<const CMapObject*>(base) == object;
  });
}

// The return value counts the qualifying bases, including those in the exclusion list, while the
// output receives only those not excluded. With 5 qualifying and 2 of them excluded, it returns 5
// and appends 3. Pass a null output to count only, and do not use the result as the length of the
// list.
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
      // A base must name the same corps that lists it, which skips entries where the two links
      // disagree. The headquarters of any corps the lord commands, and the place where he is now,
      // stay out of the choice.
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

std::int32_t CountAvailableOfficers(const CGundan* corps) {
  if (corps == nullptr) return 0;
  std::int32_t count = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    const GameList<CBushou*>* residents = base->Residents(0);
    if (residents != nullptr) count += static_cast<std::int32_t>(residents->size());
    // Takes off one per order, not per officer, when the order's last target belongs to another
    // corps. With 12 residents and 2 such orders the result is 10; a target of the same corps or
    // of none changes nothing.
    for (const CMeirei* order : base->AwayOrders()) {
      if (order == nullptr || !order->IsKind(kAvailableTravelOrderKind) || order->Targets().empty())
        continue;
      const CGundan* owner = order->Targets().back().GetGundan();
      if (owner != nullptr && owner != corps) --count;
    }
  }
  return count;
}

std::int32_t SumBaseValue(const CGundan* corps, bool flag) {
  if (corps == nullptr || corps->MemberBases().empty()) return 0;
  std::int64_t sum = SumOverMemberBases(
      corps, [&](const CKyoten* base) { return CalcGoldIncomeOfBase(base, flag, nullptr); });
  // Added once for the corps and not per base. The sum is widened to 64 bits beforehand and
  // clamped again afterwards, as this addition could leave the 32-bit range. A corps without bases
  // has already returned 0 and gets no relation income.
  sum += PlayerRelationIncome(corps, flag ? 1 : 0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t SumBaseValueEx(const CGundan* corps, std::int32_t a, bool b) {
  static_cast<void>(a);  // the income does not read it
  if (corps == nullptr || corps->MemberBases().empty()) return 0;
  std::int64_t sum = SumOverMemberBases(
      corps, [&](const CKyoten* base) { return CalcGoldIncomeOfBase(base, b, nullptr); });
  // The relation income is always asked for with flag 0 here, whatever b is, while SumBaseValue
  // passes its flag on. The two can therefore differ for the player's own corps when the flag is
  // true.
  sum += PlayerRelationIncome(corps, 0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t SumBaseHarvest(const CGundan* corps, std::int32_t a, std::int32_t b) {
  static_cast<void>(b);  // the income does not read it
  return SumOverMemberBases(
      corps, [&](const CKyoten* base) { return CalcRiceIncomeOfBase(base, a, nullptr); });
}

std::int32_t SuppliesSurplus(const CGundan* corps) {
  if (corps == nullptr) return 0;
  return CorpsSurplus(corps).supplies;
}

// Tries supplies, then horses and muskets, then gold, and stops at the first good that yields a
// recipient; the levels are then set for all four goods. They are zeroed first, so a null result
// leaves no old values behind. A recipient can come back with all levels 0, because a corps off
// the front line searches even with nothing to spare.
CGundan* FindSupplyRecipient(const CGundan* corps, std::int8_t outLevels[4]) {
  std::fill(outLevels, outLevels + 4, static_cast<std::int8_t>(0));
  if (!IsValidRecord(corps)) return nullptr;
  const CorpsGoods own = CorpsSurplus(corps);
  const bool frontLine = HasFrontLineBase(corps);
  const std::int64_t rate1 = GetParam(ParamId::GUNDAN_YUSOU_RESOURCE_RATE1);
  // True when the surplus covers at least a level 1 shipment. With a rate of 20 and a stock of
  // 1,000, a surplus of 200 passes and 199 does not.
  const auto spares = [&](std::int32_t surplus, std::int32_t stock) {
    return surplus >= rate1 * stock / 100;
  };
  std::vector<CGundan*> others;
  // The clan is used without a null test because a corps is valid only while it has one, and
  // invalid corps returned above.
  for (CGundan* other : corps->GetSeiryoku()->GetGundanList()) {
    if (other != nullptr && other != corps && !other->IsComputerRun()) others.push_back(other);
  }
  const auto pick = [&](auto wanted) {
    std::vector<CGundan*> list;
    for (CGundan* other : others) {
      if (wanted(other)) list.push_back(other);
    }
    return list;
  };

  // Each good in turn, until one finds a recipient.
  std::vector<CGundan*> recipients;
  if (!frontLine || spares(own.supplies, corps->GetSupplies())) {
    recipients =
        pick([](const CGundan* c) { return HasFrontLineBase(c) && CorpsSurplus(c).supplies < 0; });
    SortCorpsBySuppliesSurplus(recipients);
  }
  // A corps off the front line gets here whenever the supplies search found nobody; one on the
  // front line also needs horses or muskets to spare, so that it does not give away what it needs
  // itself.
  if (recipients.empty() && (!frontLine || spares(own.horses, corps->GetHorses()) ||
                             spares(own.muskets, corps->GetMuskets()))) {
    recipients = pick([](const CGundan* c) {
      const CorpsGoods goods = CorpsSurplus(c);
      return HasFrontLineBase(c) && (goods.horses < 0 || goods.muskets < 0);
    });
    // The second sort decides and the first breaks ties: 3 front-line bases with 9,000 gold come
    // before 2 with 100 gold, and among equals the poorer corps leads.
    SortCorpsByGold(recipients);
    SortCorpsByFrontLineBases(recipients);
  }
  // Gold needs a real surplus even off the front line, and its recipient need not have a
  // front-line base.
  if (recipients.empty() && spares(own.gold, corps->GetGold())) {
    recipients = pick([](const CGundan* c) { return CorpsSurplus(c).gold < 0; });
    SortCorpsByGold(recipients);
  }
  if (recipients.empty()) return nullptr;
  CGundan* recipient = recipients.front();

  const CorpsGoods lack = CorpsSurplus(recipient);
  // Tested from the highest level down, so the largest one covered is taken. With rates of 10, 20
  // and 30 and a stock of 1,000, a surplus of 250 gives level 2. TransportAmount uses the same
  // rates, so a level of 1 to 3 ships no more than the surplus measured here.
  const auto level = [](std::int32_t surplus, std::int32_t stock) -> std::int8_t {
    const std::int64_t s = stock;
    if (surplus >= GetParam(ParamId::GUNDAN_YUSOU_RESOURCE_RATE3) * s / 100) return 3;
    if (surplus >= GetParam(ParamId::GUNDAN_YUSOU_RESOURCE_RATE2) * s / 100) return 2;
    if (surplus >= GetParam(ParamId::GUNDAN_YUSOU_RESOURCE_RATE1) * s / 100) return 1;
    return 0;
  };
  // The array is indexed by TransportGood, as TransportAmount reads it: gold, horses, supplies,
  // muskets. A good the recipient has in excess keeps level 0.
  if (lack.gold <= 0) outLevels[0] = level(own.gold, corps->GetGold());
  if (lack.horses <= 0) outLevels[1] = level(own.horses, corps->GetHorses());
  if (lack.supplies <= 0) outLevels[2] = level(own.supplies, corps->GetSupplies());
  if (lack.muskets <= 0) outLevels[3] = level(own.muskets, corps->GetMuskets());
  return recipient;
}
