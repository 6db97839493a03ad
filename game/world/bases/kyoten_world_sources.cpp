// The base formulas' questions answered from the world's records.
#include "game/world/bases/kyoten_world_sources.h"

#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <algorithm>
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

constexpr std::uint8_t kMountainSiteFlag = 1u << 2;

// Null covers both a missing world and a missing node, so the node queries below need a single
// test before they give their neutral answer.
CMapNode* KyotenSourceNode(std::int32_t node) {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetMapNode(node) : nullptr;
}

}  // namespace

std::int32_t CWorldKyotenSources::GetClanEffect(const CSeiryoku* clan, std::int32_t n,
                                                bool withPolicies) {
  if (!IsValidRecord(clan)) return 0;
  // The leading :: is needed: the bare name would find this member function first and not the free
  // function that sums over the policies.
  return withPolicies ? ::GetClanEffect(clan, n, true) : clan->GetEffect(n);
}

bool CWorldKyotenSources::TestClanFlag(const CSeiryoku* clan, std::int32_t n) {
  return clan != nullptr && clan->TestFlag(n);
}

std::int32_t CWorldKyotenSources::GetClanAbilityCounter(const CSeiryoku* clan, std::int32_t i) {
  return clan != nullptr ? clan->GetSmallTable(i) : 0;
}

std::int32_t CWorldKyotenSources::GetSystemOption(std::int32_t n) {
  return CSystemConfig::GetInstance().GetOptions().Get(n);
}

std::int32_t CWorldKyotenSources::GetNodeProvince(std::int32_t node) {
  const CMapNode* record = KyotenSourceNode(node);
  // A node without a province gives the same -1 as a node that does not exist, so callers cannot
  // tell the two apart.
  const CKuni* province = record != nullptr ? record->GetKuni() : nullptr;
  return province != nullptr ? province->GetIndex() : -1;
}

bool CWorldKyotenSources::TestProvinceFlag(std::int32_t province, std::int32_t n) {
  const CWorld* world = GetWorld();
  const CKuni* record = world != nullptr ? world->GetKuni(province) : nullptr;
  return record != nullptr && record->GetFlag(n);
}

CKyoten* CWorldKyotenSources::GetProvinceMainCastle(std::int32_t province) {
  // The world is tested first, so GetValidKuni is not called while no world exists.
  const CKuni* record = GetWorld() != nullptr ? GetValidKuni(province) : nullptr;
  return record != nullptr ? record->GetMainCastle() : nullptr;
}

MapPoint CWorldKyotenSources::GetNodeMapPoint(std::int32_t node) {
  const CMapNode* record = KyotenSourceNode(node);
  return record != nullptr ? record->GetPoint() : MapPoint{};
}

bool CWorldKyotenSources::IsMountainNode(std::int32_t node) {
  const CMapNode* record = KyotenSourceNode(node);
  return record != nullptr && (record->GetTerrainFlags() & kMountainSiteFlag) != 0;
}

// The grades are packed: a neighbour without a valid road is skipped and leaves no gap, so an
// index in the output is not a neighbour index. With four neighbours of which the second has no
// road, three grades are written and 3 is returned. A max of 0 or less writes nothing.
std::int32_t CWorldKyotenSources::GetRoadGrades(const CKyoten* base, std::int32_t* grades,
                                                std::int32_t max) {
  const CMapGraphVertex* vertex = GetWorld() != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
  if (vertex == nullptr || grades == nullptr) return 0;
  std::int32_t count = 0;
  // The smaller of the two counts bounds the loop, so GetNeighbour is not asked for a slot beyond
  // those the vertex has, even if its neighbour count is larger.
  const std::int32_t slots =
      std::min<std::int32_t>(vertex->neighbourCount, vertex->GetNeighbourSlots());
  for (std::int32_t i = 0; i < slots && count < max; ++i) {
    const CMapGraphElement* neighbour = vertex->GetNeighbour(i);
    const CKaidou* road = neighbour != nullptr ? neighbour->GetKaidou() : nullptr;
    if (IsValidRecord(road)) grades[count++] = road->GetGrade();
  }
  return count;
}

// The object is built on the first call and each later call returns the same one, so a pointer to
// it held as the installed source stays good until the program shuts down.
CWorldKyotenSources& WorldKyotenSources() {
  static CWorldKyotenSources sources;
  return sources;
}
