// CButai: an army unit.
#include "game/army/butai.h"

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
