// A castle's base panel opened in the running program as a player opens it, for the program
// tests of the map's panels.
#pragma once

#include "game/app/hazu07app.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/startup_program_fixture.h"

#include <gtest/gtest.h>

namespace app_test {

// The frames a base panel takes to open.
inline constexpr int kBasePanelOpenFrames = 20;

// The castle clicked where the last frame drew it (once no box stands in front and it is drawn,
// within ten frames), then its name plate: the base panel, opened for the castle and settled,
// or null with the failure recorded.
inline base_hover_panel* OpenBasePanelByClicks(hazu07app& app, CKyoten& castle) {
  hover_manager* hover = GetHoverManager();
  if (hover == nullptr || hover->GetBasePanel() == nullptr) {
    ADD_FAILURE() << "no hover manager with a base panel";
    return nullptr;
  }
  CPoint at;
  for (int frame = 0; frame < 10 && (IsModalWindowOpen() || !DrawnCastlePoint(castle, &at));
       ++frame)
    RunUnreadRedrawnFrames(app, 1);
  if (!DrawnCastlePoint(castle, &at)) {
    ADD_FAILURE() << "the castle is not on the screen";
    return nullptr;
  }
  ClickAndRunFrames(app, at, false);
  RunUnreadRedrawnFrames(app, 1);
  CRect plate;
  if (GetHoveredBase() != &castle || !GetMapUiSeams().GetNamePlate(&castle, &plate)) {
    ADD_FAILURE() << "the click did not select the castle, or it shows no name plate";
    return nullptr;
  }
  ClickAndRunFrames(app, plate.CenterPoint(), false);
  RunUnreadRedrawnFrames(app, kBasePanelOpenFrames - 1);
  if (!hover->IsBasePanelLive() || hover->GetBasePanel()->GetBase() != &castle) {
    ADD_FAILURE() << "the plate's click opened no base panel for the castle";
    return nullptr;
  }
  return hover->GetBasePanel();
}

}  // namespace app_test
