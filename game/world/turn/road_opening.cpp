// The opening of marked roads (see road_opening.h).
#include "game/world/turn/road_opening.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/world_passes.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A base may open the marked roads around it.
constexpr std::int32_t kKyotenOpensRoadsBit = 9;
constexpr std::int32_t kRoadLogCategory = 4;
constexpr std::int32_t kRoadTitleMsg = 17471;
constexpr std::int32_t kRoadTextMsg = 15901;

// Compares map points exactly and takes the first match in the world's list. The player must not
// be null, because a base whose clan is null would then compare equal; the caller checks that and
// the world before calling.
CKyoten* PlayerKyotenAt(const MapPoint& point, const CSeiryoku* player) {
  for (CKyoten* base : GetWorld()->GetKyotenList()) {
    if (base != nullptr && base->GetSeiryoku() == player && base->GetPosition() == point)
      return base;
  }
  return nullptr;
}

// Builds a title from the two end names and a text that adds the reporting officer, the lord and
// the base. The argument order and the counts 2 and 5 go with the message texts, so change them
// together.
void ReportOpenedRoad(const CKaidou* road, CKyoten* base) {
  CSeiryoku* clan = base->GetSeiryoku();
  CBushou* reporter = PickBestOfficer(base->GetGundan(), nullptr);
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Text(road->GetEndName(0)), MsgArg::Text(road->GetEndName(1))};
  const std::string title = ui.GetMsg(kRoadTitleMsg, titleArgs, 2);
  const MsgArg textArgs[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Of(base),
                             MsgArg::Text(road->GetEndName(0)), MsgArg::Text(road->GetEndName(1))};
  const std::string text = ui.GetMsg(kRoadTextMsg, textArgs, 5);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kRoadLogCategory, 0, text.c_str(), clan, reporter,
                     title.c_str());
}

}  // namespace

CKyoten* GetPlayerKyotenOfKaidou(const CKaidou* road) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (road == nullptr || player == nullptr || GetWorld() == nullptr) return nullptr;
  if (CKyoten* base = PlayerKyotenAt(road->GetPoint(), player); base != nullptr) return base;
  // Only one base is returned, so MonthStepKaidouKaitsuu judges the road by it alone: when both
  // ends are player bases, the first end's base decides and the second is not looked at.
  for (const CMapNode* end : road->ends) {
    if (end == nullptr) continue;
    if (CKyoten* base = PlayerKyotenAt(end->GetPoint(), player); base != nullptr) return base;
  }
  return nullptr;
}

bool MonthStepKaidouKaitsuu(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  std::vector<CKaidou*> marked;
  const std::int32_t count = GetRecordTableCount(RecordTable::Kaidou);
  // Closed roads are gathered before any is opened, so the loop that changes them works on a fixed
  // list and checks each record again.
  for (std::int32_t id = 0; id < count; ++id) {
    CKaidou* road = world->GetKaidou(id);
    if (road != nullptr && road->IsClosed()) marked.push_back(road);
  }
  bool opened = false;
  for (CKaidou* road : marked) {
    if (!IsValidRecord(road)) continue;
    CKyoten* base = GetPlayerKyotenOfKaidou(road);
    if (base == nullptr || !base->TestFlag(kKyotenOpensRoadsBit) || IsInKaisen(base)) continue;
    road->ClearClosed();
    // Asked for after ClearClosed, so the redraw finds the road open.
    GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRedrawRoad, road, 0);
    opened = true;
    const CGundan* corps = base->GetGundan();
    // Roads opened by the player's other corps get the redraw but no log entry.
    if (corps != nullptr && corps->IsPlayerLordCorps()) ReportOpenedRoad(road, base);
  }
  // Runs once after the loop, so several roads opened in one step cost one rebuild, and a month
  // with no opening skips it.
  if (opened) RefreshKokujinReach();
  return true;
}
