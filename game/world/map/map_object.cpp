// CMapObject: the map-object base.
#include "game/world/map/map_object.h"

#include "game/world/corps/gundan.h"

CSeiryoku* CMapObject::GetSeiryoku() const {
  return gundan_ != nullptr ? gundan_->GetSeiryoku() : nullptr;
}
