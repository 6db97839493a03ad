// The district commands' shared map and officer routines.
#include "game/screens/command/panels/domestic/district_pick_routines.h"

#include <algorithm>

#include "game/map/overlay/district_highlight.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

CKyoten* HoveredBaseOf(const CEntityRef& hovered) {
  if (const CShisetsuObj* building = hovered.GetShisetsuObjRaw())
    return building->GetKyotenIfBaseKind();
  return hovered.GetKyotenRaw();
}

CKukaku* DrawDistrictPicks(CKyoten& base, const CKukaku* hovered, CDistrictHighlight* highlight,
                           bool (*pickable)(const CKukaku* district, std::string* reason)) {
  CKukaku* target = nullptr;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base.District(d);
    if (!district.IsValid()) continue;
    const CKyotenCell* cell = base.GetDistrictCell(d, 0);
    if (pickable(&district, nullptr)) {
      const bool isHovered = &district == hovered;
      if (isHovered) target = &district;
      if (highlight != nullptr)
        highlight->ShowForCommand(district, cell,
                                  isHovered ? henkou_panel::kLitStyle : henkou_panel::kPlainStyle);
    } else if (highlight != nullptr) {
      highlight->ShowForBuild(district, cell);
    }
  }
  return target;
}

void CDistrictCloseView::Enter(const CKyoten* base) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (entered_ || view == nullptr) return;
  if (CGameState* state = GetGameState()) state->PushCameraState();
  view->GetActiveCamera().FocusOnBase(true, base);
  entered_ = true;
}

void CDistrictCloseView::Leave() {
  if (!entered_) return;
  if (CGameState* state = GetGameState()) state->PopCameraState(henkou_panel::kFocusMoveMs, false);
  entered_ = false;
}

std::vector<CBushou*> CollectBaseOfficersByPolitics(const CKyoten* base) {
  GameList<CBushou*> collected;
  CollectObjectsAt(base, &collected, 0);
  std::vector<CBushou*> officers(collected.begin(), collected.end());
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetSeiji() > b->GetSeiji();
  });
  return officers;
}
