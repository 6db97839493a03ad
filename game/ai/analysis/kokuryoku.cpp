// National power, diplomatic income and diplomacy targets.
#include "game/ai/analysis/kokuryoku.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/core/map_point.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

constexpr std::int32_t kKokuryokuReachEffect = 32;
constexpr std::int32_t kGaikouIncomeEffect = 27;
constexpr std::int32_t kGaikouIncomeTotal = 3;
constexpr std::int32_t kGaikouIncomeMinFriendship = 20;

// The positions of a clan's bases and their bounding box widened by the reach. An object
// outside the box is farther than the reach from every base along one axis, so it is far
// from all of them; only objects inside the box are measured base by base.
class GaikouReachArea {
 public:
  GaikouReachArea(const CSeiryoku& clan, std::int64_t reach, std::int64_t limit) : limit_(limit) {
    for (const CGundan* corps : clan.GetGundanList()) {
      if (corps == nullptr) continue;
      for (const CKyoten* base : corps->MemberBases())
        if (base != nullptr) points_.push_back(base->GetPosition());
    }
    if (points_.empty()) return;
    const auto [minX, maxX] = std::minmax_element(points_.begin(), points_.end(),
                                                  [](MapPoint a, MapPoint b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(points_.begin(), points_.end(),
                                                  [](MapPoint a, MapPoint b) { return a.y < b.y; });
    const std::int64_t r = reach < 0 ? -reach : reach;
    left_ = minX->x - r;
    right_ = maxX->x + r;
    top_ = minY->y - r;
    bottom_ = maxY->y + r;
  }

  bool IsNear(MapPoint p) const {
    if (p.x < left_ || p.x > right_ || p.y < top_ || p.y > bottom_) return false;
    for (const MapPoint q : points_) {
      const std::int64_t dx = std::int64_t{p.x} - q.x;
      const std::int64_t dy = std::int64_t{p.y} - q.y;
      if (dx * dx + dy * dy <= limit_) return true;
    }
    return false;
  }

 private:
  std::vector<MapPoint> points_;
  std::int64_t limit_;
  // An empty box (left above right) while the clan has no base.
  std::int64_t left_ = 1;
  std::int64_t top_ = 1;
  std::int64_t right_ = 0;
  std::int64_t bottom_ = 0;
};

}  // namespace

std::int32_t CalcKokuryoku(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  const std::int32_t all = clan->CountKyoten(false);
  const std::int32_t honjou = clan->CountHonjou();
  return honjou * GetParam(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU) +
         (all - honjou) * GetParam(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU);
}

void CollectGaikouTargetClans(GameList<CSeiryoku*>& out, const CSeiryoku* clan, bool force) {
  out.clear();
  if (clan == nullptr) return;
  const std::int64_t reach = GetParam(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI);
  const std::int64_t limit = reach * reach;
  const bool everywhere = GetClanEffect(clan, kKokuryokuReachEffect, false) != 0 && !force;
  // A clan is listed at most once: a flag per clan id keeps the walk linear. Once every
  // other id is listed no object can add one, so the walk stops there.
  bool listed[CSeiryoku::kCount] = {};
  const std::int32_t self = clan->GetIndex();
  const std::size_t most =
      static_cast<std::size_t>(CSeiryoku::kCount) - (self >= 0 && self < CSeiryoku::kCount ? 1 : 0);
  std::size_t count = 0;
  // The clan's bases are gathered at the first object that needs a distance test.
  std::optional<GaikouReachArea> area;
  auto visit = [&](const CMapObject* object) {
    if (object == nullptr) return;
    CSeiryoku* owner = object->GetSeiryoku();
    if (owner == nullptr || owner == clan) return;
    const std::int32_t id = owner->GetIndex();
    if (id < 0 || id >= CSeiryoku::kCount || listed[id]) return;
    if (!everywhere) {
      if (!area) area.emplace(*clan, reach, limit);
      if (!area->IsNear(object->GetPosition())) return;
    }
    listed[id] = true;
    ++count;
    out.push_back(owner);
  };
  const CWorld& world = *GetWorld();
  for (const CKyoten* base : world.GetKyotenList()) {
    if (count == most) return;
    visit(base);
  }
  for (const CKokujin* tribe : world.GetKokujinList()) {
    if (count == most) return;
    visit(tribe);
  }
  for (const CButai* unit : world.GetButaiList()) {
    if (count == most) return;
    visit(unit);
  }
}

std::int32_t GaikouIncomeFormula(std::int32_t friendship, std::int32_t power, std::int32_t reach,
                                 bool liveEffect) {
  const std::int32_t effect = GetClanEffect(GetPlayerSeiryoku(), kGaikouIncomeEffect, liveEffect);
  if (friendship < kGaikouIncomeMinFriendship) return 0;
  // The divisor's legal range includes 0: the power multiplier is then 1.
  const std::int32_t divisor = GetParam(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_3);
  std::int32_t m = divisor != 0 ? std::max(power / divisor, 1) : 1;
  m = std::min(m, GetParam(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_2));
  std::int64_t v =
      (std::int64_t{GetParam(ParamId::GAIKOU_H07_SHUUNYUU_KEISAN_0)} * friendship / 100 +
       GetParam(ParamId::GAIKOU_H07_SHUUNYUU_KEISAN_1)) *
      m;
  v = v * (effect + 100) / 100;
  return static_cast<std::int32_t>(v * reach / 100);
}

std::int32_t CalcGaikouIncomeFrom(const CSeiryoku* p, const CSeiryoku* x, bool liveEffect) {
  if (x == nullptr || x->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Danzetsu))
    return 0;
  bool inReach = false;
  if (p != nullptr && p != x) {
    inReach = GetClanEffect(p, kKokuryokuReachEffect, false) != 0 ||
              IsWithinReach(p, x, GetParam(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI));
  }
  const std::int32_t r = inReach ? 100 : GetParam(ParamId::GAIKOU_H07ZV_SHUUNYUU_RANGE_LIMIT);
  return GaikouIncomeFormula(GetFriendship(x, p), CalcKokuryoku(x), r, liveEffect);
}

std::int32_t CalcGaikouIncome(CExpenseLedger* ledger, bool liveEffect) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return 0;
  std::int32_t total = 0;
  for (const CSeiryoku* x : GetWorld()->GetSeiryokuList())
    if (x != player && IsValidRecord(x)) total += CalcGaikouIncomeFrom(player, x, liveEffect);
  if (ledger != nullptr) ledger->AddTotal(kGaikouIncomeTotal, total);
  return total;
}
