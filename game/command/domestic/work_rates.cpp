/*
 * Turns officers' politics, their clan's ability level and the districts of a base into daily
 * work, and that work into days. District changes, castle building and road or node works go
 * through CalcKukakuWorkPoints, which looks at the first officer only; repair has its own sum over
 * the whole list. The day counts divide a point total by the daily work and round up.
 * ApplyShuufukuDay alone changes the world; the rest only compute figures.
 */
#include "game/command/domestic/work_rates.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/system/int_routines.h"

#include <algorithm>
#include <cmath>

namespace {

// The clan ability whose level adds to domestic work, and the district kind that speeds
// construction up.
constexpr std::int32_t kWorkAbility = 4;
constexpr std::int32_t kSpeedUpDistrictKind = 46;
constexpr std::int32_t kGroupingTrait = 23;
constexpr std::int32_t kFullPercentOption = 51;

// The officer must not be null; callers test that first. The table value is read as a signed byte
// before it is multiplied.
std::int32_t WorkAbilityBonus(const CBushou* officer) {
  const CSeiryoku* clan = officer->GetSeiryoku();
  if (clan == nullptr) return 0;
  return static_cast<std::int8_t>(clan->GetSmallTable(kWorkAbility)) *
         GetParam(ParamId::KOKUJIN_H07_TOKUNOU_JINDATE);
}

// The list the improvement works count: the node list when given, else the road list.
const GameList<CEntityRef>* SeibiList(const GameList<CEntityRef>* nodes,
                                      const GameList<CEntityRef>* roads) {
  // A node list that is given but empty still wins, so the item count is then 0 even when the road
  // list has entries.
  return nodes != nullptr ? nodes : roads;
}

bool IsUsableOfficer(const CBushou* officer) { return officer != nullptr && officer->IsValid(); }

}  // namespace

float CalcFushinSpeedUp(const CBushou* officer) {
  if (officer == nullptr) return 0.0f;
  const CKyoten* base = AsKyoten(officer->GetLocationObject());
  if (base == nullptr) return 0.0f;
  const std::int32_t n = CountDistrictsOfKind(base, kSpeedUpDistrictKind);
  const auto first = static_cast<float>(GetParam(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM00));
  const float ratio = static_cast<float>(GetParam(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM01)) / 100.0f;
  // Each further district adds a smaller share: with parameters 20 and 50, three districts give 20
  // + 10 + 5 = 35.
  float sum = 0.0f;
  float term = first;
  for (std::int32_t i = 0; i < n; ++i) {
    sum += term;
    term *= ratio;
  }
  return std::min(sum, 100.0f);
}

std::int32_t CalcKukakuWorkPoints(const OfficerList& officers, bool withoutSpeedUp) {
  if (officers.empty() || officers.front() == nullptr) return 0;
  const CBushou* leader = officers.front();
  const std::int32_t a = WorkAbilityBonus(leader);
  const std::int32_t p = leader->GetSeiji();
  // With a bonus of 10 and politics 80 this is 90 / 5 - 1 = 17; a speed-up of 30 adds 15 before
  // the division, giving 105 / 5 - 1 = 20. The floor of 3 decides whenever the sum is below 20.
  const std::int32_t plain = std::max(3, (a + p) / 5 - 1);
  if (withoutSpeedUp) return plain;
  const float s = CalcFushinSpeedUp(leader);
  if (!(s < 100.0f)) return plain;
  const auto half = static_cast<std::int32_t>(s / 2.0f);
  return std::max(3, (a + half + p) / 5 - 1);
}

std::int32_t CalcHenkouDays(const OfficerList& officers) {
  if (officers.empty()) return 0;
  // A list led by a null officer yields 0 work, so the floor of 1 keeps the division below valid.
  const std::int32_t w = std::max(1, CalcKukakuWorkPoints(officers, false));
  const std::int32_t k = GetParam(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT);
  return static_cast<std::int32_t>(static_cast<float>(k + w - 1) / static_cast<float>(w));
}

std::int32_t CalcKakuchouDays(const OfficerList& officers) { return CalcHenkouDays(officers); }

std::int32_t CalcChikujouDays(const OfficerList& officers, const CShisetsuObj* building) {
  if (officers.empty()) return 0;
  const std::int32_t w = std::max(1, CalcKukakuWorkPoints(officers, true));
  const std::int32_t held = building != nullptr ? building->GetTaikyuu() : 0;
  // Only the durability still to be built counts: 600 points left at 17 a day give (600 - 1 + 17)
  // / 17 = 36 days.
  const std::int32_t d = GetParam(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0) - held;
  return (d - 1 + w) / w;
}

std::int32_t CalcShuufukuPoints(const OfficerList& officers) {
  std::int32_t sum = 0;
  std::int32_t count = 0;
  const std::int32_t rate = GetParam(ParamId::H07_REPAIR_RATE);
  for (const CBushou* officer : officers) {
    // Counted before the null test, so an empty entry adds nothing to the sum but still raises the
    // minimum by 5. That minimum applies to the total, not to each officer.
    ++count;
    if (officer == nullptr) continue;
    sum += (WorkAbilityBonus(officer) + officer->GetSeiji()) * rate / 100;
  }
  return std::max(sum, 5 * count);
}

std::int32_t CalcShuufukuTaikyuuAfterMonth(const CKyoten* base, const OfficerList& officers) {
  if (!IsActiveMapObject(base) || base->GetMainBuilding() == nullptr) return 0;
  std::int32_t t = base->GetMainBuilding()->GetTaikyuu();
  if (!officers.empty()) t += 30 * CalcShuufukuPoints(officers);
  return std::min(t, CalcMaxTaikyuu(base));
}

void ApplyShuufukuDay(CKyoten* base, const OfficerList& officers) {
  if (!IsActiveMapObject(base) || base->GetMainBuilding() == nullptr) return;
  const CShisetsuObj* building = base->GetMainBuilding();
  const std::int32_t t = building->GetTaikyuu();
  const std::int32_t m = building->GetRequiredBuildPoints();
  // Without this exit the minimum below would pull a durability already above the build amount
  // down to it.
  if (t >= m) return;
  SetMainBuildingTaikyuu(base, std::min(t + CalcShuufukuPoints(officers), m));
}

std::int32_t CalcSeibiItemCount(const CBushou* officer, const GameList<CEntityRef>* nodes,
                                const GameList<CEntityRef>* roads) {
  if (!IsUsableOfficer(officer)) return 0;
  const GameList<CEntityRef>* list = SeibiList(nodes, roads);
  if (list == nullptr || list->empty()) return 0;
  if (officer->HasTokusei(kGroupingTrait) == 0) return static_cast<std::int32_t>(list->size());
  // Works on a copy because the grouping erases entries. Each pass takes out everything equal to
  // the first entry and counts it at half, rounded up: A, A, A, B gives 2 + 1 = 3 items.
  GameList<CEntityRef> left = *list;
  std::int32_t items = 0;
  while (!left.empty()) {
    const CEntityRef first = left.front();
    std::int32_t c = 0;
    for (auto it = left.begin(); it != left.end();) {
      if (it->Equals(first)) {
        ++c;
        it = left.erase(it);
      } else {
        ++it;
      }
    }
    items += (c + 1) / 2;
  }
  return items;
}

std::int32_t CalcSeibiDays(const CBushou* officer, const GameList<CEntityRef>* nodes,
                           const GameList<CEntityRef>* roads) {
  if (!IsUsableOfficer(officer) || (nodes == nullptr && roads == nullptr)) return 0;
  OfficerList alone;
  alone.push_back(const_cast<CBushou*>(officer));
  const std::int32_t w = CalcKukakuWorkPoints(alone, true);
  std::int32_t d = 0;
  if (w > 0) {
    // The kind of work is read from the road list even when a node list supplies the item count.
    const bool road =
        roads != nullptr && !roads->empty() && roads->front().GetKind() == EntityKind::Kaidou;
    const std::int32_t points = GetParam(road ? ParamId::NAISEI_H07_SEIBI_POINT_ROAD0
                                              : ParamId::NAISEI_H07_SEIBI_POINT_NODE0);
    // Rounded up per item, before the multiplication: 40 points at 17 a day are 3 days, so three
    // items take 9 days, not the 8 that 120 points together would need.
    d = (points + w - 1) / w;
  }
  return d * CalcSeibiItemCount(officer, nodes, roads);
}

std::int32_t CalcSeijiPercent(const CBushou* officer, std::int32_t amount) {
  if (amount == 0) return 0;
  // The order of the tests matters: a zero amount stays 0 even under this option, while a null
  // officer still gets 100 from it.
  if (CSystemConfig::GetInstance().GetOptions().Get(kFullPercentOption) != 0) return 100;
  if (officer == nullptr) return 0;
  const std::int32_t p = officer->GetSeiji();
  // An amount of 25 and politics 40 give 50 x 32 / 30 = 53. The product is formed in 64 bits
  // before the cap.
  const std::int64_t value = std::int64_t{IntSqrt(amount * 100)} * (p * p / 50) / 30;
  return static_cast<std::int32_t>(std::min<std::int64_t>(100, value));
}

std::int32_t GetChikujouTravelDays(const OfficerList&, const CKyoten*) { return 0; }
