// Castle sites.
#include "game/command/domestic/chikujou_sites.h"

#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Map nodes whose sites pass the neighbourhood test at once.
constexpr std::array<std::int32_t, 4> kChikujouAlwaysClearNodes = {122, 140, 181, 1000};
// The half-width every site's square is widened by in the neighbourhood test.
constexpr std::int32_t kChikujouSiteMargin = 1000;
// Used both for the neighbourhood test of a site and for collecting candidate points around the
// member bases, so raising it widens the offer and tightens the clearance at the same time.
constexpr std::int32_t kChikujouNearSteps = 2;
constexpr std::int32_t kKeyPointOrderKind = 0;

// Not owned here, and null until a source is installed; RateChikujouSite answers band 0 for as
// long as it is null.
ChikujouSiteValueSource gChikujouSiteValueSource = nullptr;

// Null and finished orders are filtered out here, so a visitor may use its order at once. Without
// a world or a registry nothing is visited, and the callers end up with empty lists or a zero
// count.
template <class Visit>
void ChikujouForEachRunningOrder(Visit visit) {
  const CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return;
  registry->ForEach([&](CMeirei* order) {
    if (order != nullptr && !order->IsFinished()) visit(*order);
  });
}

// The sites of the running castle orders.
std::vector<const CMapGraphElement*> ChikujouRunningSites() {
  std::vector<const CMapGraphElement*> sites;
  ChikujouForEachRunningOrder([&](CMeirei& order) {
    if (!order.IsKind(CMeireiChikujou::kKind)) return;
    // The kind test above is what makes this downcast valid. Orders without a site are left out,
    // so the list holds no null.
    if (const CMapGraphElement* site = static_cast<CMeireiChikujou&>(order).GetSite())
      sites.push_back(site);
  });
  return sites;
}

// The points some running castle or key-point order names among its targets.
std::vector<const CMapGraphElement*> ChikujouTargetedPoints() {
  std::vector<const CMapGraphElement*> points;
  ChikujouForEachRunningOrder([&](CMeirei& order) {
    if (!order.IsKind(CMeireiChikujou::kKind) && !order.IsKind(kKeyPointOrderKind)) return;
    for (const CEntityRef& target : order.Targets()) {
      if (const CMapGraphElement* point = target.GetNetworkElementRaw()) points.push_back(point);
    }
  });
  // ListChikujouSites looks points up in this list with binary_search, which needs this order. A
  // point named by two orders stays in twice, which does not disturb the lookup.
  std::sort(points.begin(), points.end());
  return points;
}

// The same point can come from the province pass and again from several bases, so duplicates are
// dropped here. The order is by address, not by place on the map, and the later stages keep it.
void ChikujouSortUniquePoints(GameList<CMapGraphElement*>& points) {
  std::vector<CMapGraphElement*> sorted(points.begin(), points.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  points.assign(sorted.begin(), sorted.end());
}

// Both gaps must be small: with the margin of 1000, points 2000 apart in x and 2000 in y still
// crowd each other, while 2001 in either direction is enough to part them. The coordinates are
// widened to 64 bits before the subtraction so that it cannot overflow.
bool ChikujouSitesCrowd(const CMapGraphElement* a, const CMapGraphElement* b) {
  // Each point's square widened by the margin on every side: the squares overlap while
  // both coordinate gaps stay within twice the margin.
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(a->mapPoint.x) - b->mapPoint.x);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(a->mapPoint.y) - b->mapPoint.y);
  return dx <= 2 * kChikujouSiteMargin && dy <= 2 * kChikujouSiteMargin;
}

// Gathers the points within the step limit and fails at the first one that is both occupied and
// crowding; an occupied point farther off, or an empty one close by, does no harm. The running
// sites are passed in so that a caller testing many points builds that list once. The point must
// not be null.
bool ChikujouIsClearOf(const CMapGraphElement* point, const CGundan* corps,
                       const std::vector<const CMapGraphElement*>& runningSites) {
  const std::int32_t node = point->GetNodeIndex();
  if (std::find(kChikujouAlwaysClearNodes.begin(), kChikujouAlwaysClearNodes.end(), node) !=
      kChikujouAlwaysClearNodes.end())
    return true;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  GameList<CMapGraphElement*> seed;
  // The cast only fits the point into the list type that ExpandPointSet takes; nothing in this
  // function changes the point.
  seed.push_back(const_cast<CMapGraphElement*>(point));
  GameList<CMapGraphElement*> near;
  ExpandPointSet(seed, kChikujouNearSteps, false, near);
  for (const CMapGraphElement* other : near) {
    const bool occupied =
        HasBaseOccupant(other) || HasForeignShisetsuObj(other, clan) ||
        std::find(runningSites.begin(), runningSites.end(), other) != runningSites.end();
    if (occupied && ChikujouSitesCrowd(point, other)) return false;
  }
  return true;
}

}  // namespace

std::int32_t CountCastles() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  std::int32_t count = 0;
  for (const CKyoten* base : world->GetKyotenList()) {
    if (base != nullptr && base->GetMainBuilding() != nullptr) ++count;
  }
  ChikujouForEachRunningOrder([&](CMeirei& order) {
    if (!order.IsKind(CMeireiChikujou::kKind)) return;
    const CShisetsuObj* building = static_cast<CMeireiChikujou&>(order).GetShisetsuObj();
    // An order that has not placed its building yet counts as well, so a castle that is merely
    // ordered already takes up one of the kMaxCastles places.
    if (building == nullptr || building->GetBuildState() != CShisetsuObj::kStateStanding) ++count;
  });
  return count;
}

// The replaced source is handed back so that a caller can reinstall it later.
ChikujouSiteValueSource SetChikujouSiteValueSource(ChikujouSiteValueSource source) {
  const ChikujouSiteValueSource previous = gChikujouSiteValueSource;
  gChikujouSiteValueSource = source;
  return previous;
}

// With a MID of 100 and a HI of 200, for example, 50 gives 1, 100 and 150 give 2, 200 gives 3, and
// -5 gives 3. A value of exactly 0 counts as no value and gives 0, even when the source reports
// success.
std::int32_t RateChikujouSite(const CMapGraphElement* site) {
  std::int32_t v = 0;
  if (gChikujouSiteValueSource == nullptr || site == nullptr ||
      !gChikujouSiteValueSource(site->GetNodeIndex(), v) || v == 0)
    return 0;
  const std::int32_t mid = GetParam(ParamId::NAISEI_H07_CHIKUJOU_HYOUKA_MID);
  const std::int32_t hi = GetParam(ParamId::NAISEI_H07_CHIKUJOU_HYOUKA_HI);
  if (v > 0 && v < mid) return 1;
  if (v < 0 && v < mid) return 3;
  return v < hi ? 2 : 3;
}

// Null is refused first, so the tests after it get a real point. Running orders and the
// neighbourhood are not looked at here; those are separate stages of ListChikujouSites.
bool IsFreeCastleSite(const CMapGraphElement* point, const CSeiryoku* clan) {
  return point != nullptr && !IsElementKind3or4(point) && !HasKokujinOccupant(point) &&
         !HasForeignShisetsuObj(point, clan);
}

// Collects the running sites afresh on each call, which suits a single point; a loop over many
// points should share one list as ListChikujouSites does.
bool IsChikujouSiteClear(const CMapGraphElement* point, const CGundan* corps) {
  return point != nullptr && ChikujouIsClearOf(point, corps, ChikujouRunningSites());
}

// Each stage reads the list the stage before it filled, so the five lists must be separate
// objects: with one list passed for both b and c, the loop would append to the list it is walking.
std::int32_t ListChikujouSites(const CGundan* corps, GameList<CMapGraphElement*>& result,
                               GameList<CMapGraphElement*>& a, GameList<CMapGraphElement*>& b,
                               GameList<CMapGraphElement*>& c, GameList<CMapGraphElement*>& d) {
  // Emptied before the early return below, so a refused call leaves no sites from an earlier one.
  result.clear();
  a.clear();
  b.clear();
  c.clear();
  d.clear();
  if (!IsValidRecord(corps) || CountCastles() >= kMaxCastles) return 0;
  const CSeiryoku* clan = corps->GetSeiryoku();

  // 1. Candidates: the provinces' points and the points around the member bases.
  CMapGraph& graph = CMapGraph::GetInstance();
  const std::uint32_t vertices = graph.VertexCount();
  for (std::uint32_t i = 0; i < vertices; ++i) {
    CMapGraphVertex* point = graph.NodeVertices().Get(i);
    const CKuni* province = point != nullptr ? GetObjectNodeKuni(point) : nullptr;
    if (province == nullptr || province->GetMainCastle() == nullptr) continue;
    const CShisetsuObj* building = GetActiveShisetsuObj(point);
    const bool ownBuilding = building != nullptr && building->GetOwnerClan() == clan;
    // A point with a building of the corps' own clan gets in without the free-site test, and even
    // where another corps holds the province's main castle. Other points need both conditions.
    if (ownBuilding || (province->GetMainCastleCorps() == corps && IsFreeCastleSite(point, clan)))
      a.push_back(point);
  }
  for (const CKyoten* base : corps->MemberBases()) {
    CMapGraphVertex* vertex = base != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
    if (vertex == nullptr) continue;
    GameList<CMapGraphElement*> seed;
    seed.push_back(vertex);
    GameList<CMapGraphElement*> near;
    ExpandPointSet(seed, kChikujouNearSteps, false, near);
    for (CMapGraphElement* point : near) {
      // No province test is made here, so a base near a border can bring in points of a province
      // whose main castle the corps does not hold.
      if (point != nullptr && IsFreeCastleSite(point, clan)) a.push_back(point);
    }
  }
  ChikujouSortUniquePoints(a);

  // 2. Not yet aimed at by a castle or key-point order.
  const std::vector<const CMapGraphElement*> targeted = ChikujouTargetedPoints();
  // This stage drops the points that orders aim at themselves; the next one also drops points that
  // lie too close to a running site.
  for (CMapGraphElement* point : a) {
    if (!std::binary_search(targeted.begin(), targeted.end(), point)) b.push_back(point);
  }
  // 3. Clear of bases, foreign keeps and other sites; 4. kept as they are.
  const std::vector<const CMapGraphElement*> running = ChikujouRunningSites();
  for (CMapGraphElement* point : b) {
    if (ChikujouIsClearOf(point, corps, running)) c.push_back(point);
  }
  d.assign(c.begin(), c.end());
  // 5. Idle officers of the corps in the site's province or a neighbour.
  for (CMapGraphElement* point : d) {
    // Sites dropped here remain in d, so a filled d with an empty result tells a caller that
    // places exist but no idle officer is near enough.
    if (CountIdleBushouAround(corps, GetObjectNodeKuni(point), nullptr, 0) > 0)
      result.push_back(point);
  }
  return static_cast<std::int32_t>(result.size());
}
