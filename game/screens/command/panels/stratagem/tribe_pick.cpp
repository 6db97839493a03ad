// The tribe under the pointer.
#include "game/screens/command/panels/stratagem/tribe_pick.h"

#include "game/screens/view/game_view_screen.h"
#include "game/world/entity_ref.h"

CKokujin* HoveredTribe(CGameViewScreen* view) {
  return view != nullptr ? view->Tracker().Hovered().GetKokujin() : nullptr;
}
