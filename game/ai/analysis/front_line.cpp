// Front-line flags of bases and the straight-line distance tests.
#include "game/ai/analysis/front_line.h"

#include "game/ai/analysis/march_distances.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/front_line_refresh.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Search flags: report only hostile bases (0x1), keep to same-clan paths (0x4), block
// friendly objects (0x40), stop at the first target (0x100), skip the base itself (0x200),
// cost by road (0x800), pass closed roads (0x1000); kind 1 adds the wider hostility (0x400).
constexpr std::uint32_t kFrontLineSearchFlags =
    CRouteSearch::kReachReportHostile | CRouteSearch::kReachSameClanPath |
    CRouteSearch::kReachBlockFriendlyObjects | CRouteSearch::kReachFirstOnly |
    CRouteSearch::kReachSkipStart | CRouteSearch::kReachRoadCost | CRouteSearch::kReachClosedRoads;
static_assert(kFrontLineSearchFlags == 0x1B45);

// n² × unit², saturating instead of overflowing.
std::int64_t FrontLineSquaredLimit(std::int32_t n, std::int64_t unitSquared) {
  const std::int64_t n2 = std::int64_t{n} * n;
  if (unitSquared != 0 && n2 > std::numeric_limits<std::int64_t>::max() / unitSquared)
    return std::numeric_limits<std::int64_t>::max();
  return n2 * unitSquared;
}

bool FrontLineIsBeyond(const MapPoint& a, const MapPoint& b, std::int64_t limit) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy > limit;
}

// No pact of the clan (and no alliance of its suzerain) runs out within the wider test's
// period: the strict and the wider hostility tests then agree on every other clan, as the
// period only decides whether such a pact still protects.
bool HostilityKindsAgreeFor(const CSeiryoku* clan) {
  const std::int32_t period = GetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD);
  if (period <= 0 || clan == nullptr) return true;
  const auto endsSoon = [period](const SeiryokuAgreementMap& pacts) {
    return std::any_of(pacts.begin(), pacts.end(), [period](const auto& pact) {
      return pact.second > 0 && pact.second <= period;
    });
  };
  if (endsSoon(clan->GetDoumeiTable()) || endsSoon(clan->GetTeisenTable())) return false;
  const CSeiryoku* suzerain = clan->GetSuzerain();
  return suzerain == nullptr || !endsSoon(suzerain->GetDoumeiTable());
}

}  // namespace

bool IsFrontLineCached(const CKyoten* base, std::int32_t kind) {
  if (!IsActiveMapObject(base)) return false;
  // The flags are a cache of the base; refreshing them changes nothing else.
  if (base->IsRefreshPending()) RefreshMapObjectNow(const_cast<CKyoten*>(base));
  return base->TestFlag(kind == 0 ? 23 : 21);
}

bool ComputeFrontLine(const CKyoten* base, std::int32_t kind) {
  const bool wide = kind != 0;
  // Most interior bases stop here: no base of a clan hostile to the owner in the area. The
  // walk over the area's bases that would follow finds that same base again.
  if (!IsActiveMapObject(base) || !IsBaseThreatenedNear(base, wide ? 1 : 0)) return false;
  CKuni* province = base->GetKuni();
  CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
  if (province == nullptr || vertex == nullptr) return false;
  std::vector<CKuni*> area(province->Neighbours().begin(), province->Neighbours().end());
  area.push_back(province);

  const std::int32_t days = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  const std::int64_t distance = std::int64_t{days} * DayMarchDistance();
  const std::int32_t limit =
      RoadMoveCostByKind(static_cast<std::int32_t>(std::min<std::int64_t>(
                             distance, std::numeric_limits<std::int32_t>::max())),
                         kEvaluationArmyClass, 0, 0, 0, 0);
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(kFrontLineSearchFlags | (wide ? CRouteSearch::kReachStrictHostility : 0u), base,
               nullptr, 0, &area);
  std::vector<ReachedElement> found;
  search.ReachableElements(vertex, found, limit);
  if (found.empty()) return false;
  CKyoten* nearest = found.front().element->GetKyoten();
  CEntityRef there;
  there.SetKyoten(nearest);
  CEntityRef here;
  here.SetKyoten(const_cast<CKyoten*>(base));
  return !IsBeyondMarchDays(there, here, days);
}

FrontLineAnswers ComputeFrontLines(const CKyoten* base) {
  FrontLineAnswers answers;
  answers.hostileNow = ComputeFrontLine(base, 0);
  // Both searches take the base's owner as theirs (none for an inactive base).
  const CSeiryoku* owner = IsActiveMapObject(base) ? base->GetSeiryoku() : nullptr;
  answers.hostileSoon =
      HostilityKindsAgreeFor(owner) ? answers.hostileNow : ComputeFrontLine(base, 1);
  return answers;
}

bool IsBeyondMarchDays(const CEntityRef& a, const CEntityRef& b, std::int32_t days) {
  MapPoint pa{};
  MapPoint pb{};
  if (!GetEntityMapPoint(a, pa) || !GetEntityMapPoint(b, pb)) return false;
  return FrontLineIsBeyond(pa, pb,
                           FrontLineSquaredLimit(days, GetMarchDistances().dayMarchSquared));
}

bool IsBeyondLinkSpans(const CEntityRef& position, const CMapGraphElement* element,
                       std::int32_t spans) {
  if (spans < 0) return true;
  MapPoint p{};
  if (element == nullptr || !GetEntityMapPoint(position, p)) return false;
  return FrontLineIsBeyond(
      p, element->mapPoint,
      FrontLineSquaredLimit(spans, GetMarchDistances().longestLinkSpanSquared));
}
