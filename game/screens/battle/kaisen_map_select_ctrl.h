// CKaisenMapSelectCtrl (command 0 of the field battle, toolkit type 34): the state in which no
// command runs in scene 8. Its click handler, the game view's active sub-panel while the panel
// is shown, picks what the player points at into scene 8's command context; while a field
// battle runs the map takes no commands, so clicks change nothing. It is the command phase's
// idle panel picking into another context; on opening during a running battle only the click
// handler and the command menu's mode are set.
#pragma once

#include "game/screens/strategy/map_view_cmd_ctrl.h"

class CKaisenMapSelectCtrl final : public CStrategyMapViewCmdCtrl {
 public:
  explicit CKaisenMapSelectCtrl(widget* parent);

  void OnActivate() override;
};
