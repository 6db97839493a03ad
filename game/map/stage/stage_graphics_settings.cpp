// The stage graphics settings from the render options.
#include "game/map/stage/stage_graphics_settings.h"

#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"

// Reduces the render options to the switches that the model passes branch on: each on/off option
// becomes exactly 0 or 1, so a postEffectType of 2 gives passFlag 1, while the graphics level is
// copied unchanged.
StageGraphicsSettings MakeStageGraphicsSettings(const CRenderOptions& options) {
  StageGraphicsSettings s;
  s.highDetail = options.useShaders != 0 ? 1 : 0;
  s.altFlag = options.limitedDevice != 0 ? 1 : 0;
  s.shadowFlag = options.shadow != 0 ? 1 : 0;
  s.passFlag = options.postEffectType != 0 ? 1 : 0;
  s.optionValue = options.otherGraphicsLevel;
  s.useInstancing = options.instancing != 0 ? 1 : 0;
  return s;
}

StageGraphicsSettings CurrentStageGraphicsSettings() {
  return MakeStageGraphicsSettings(StageRenderOptions());
}
