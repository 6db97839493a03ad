// CButai: an army unit.
#include "game/army/butai.h"

#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"

std::int32_t CButai::GetIndex() const { return RecordIdOf(this); }

void CButai::Reset() {
  ResetMapObject();
  officers_.clear();
  members_.clear();
  home_.Release();
  groupLink_ = nullptr;
  position_ = {};
  flags_ = 0;
  active_ = false;
}

bool CButai::IsDisplayed() const { return GetSimMapView().IsButaiDisplayed(this); }

bool CButai::GetWorldPosition(WorldPoint& out) const {
  ISimMapView& view = GetSimMapView();
  if (!view.GetButaiDisplayPosition(this, out)) out = view.MapPointToWorld(position_);
  return true;
}

CKuni* CButai::GetKuni() const {
  IMapContract* map = GetMapContract();
  return map != nullptr ? GetObjectNodeKuni(map->GetButaiCurrentVertex(this)) : nullptr;
}

std::int32_t CButai::GetMaxResidentWorth() const {
  const CBushou* commander = GetCommander();
  return IsValidRecord(commander) ? commander->GetChiryaku() : 0;
}
