// Where the running program's last frame drew a base's castle, for the tests that click on it.
#pragma once

#include <cstdint>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/map/scenery_model_data.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "tests/game/app/stage_frame_readback.h"

namespace app_test {

// The castle of the base as the last frame showed it: the screen point halfway up its keep;
// false when the base has no castle drawn with a keep on the screen, away from its edges.
inline bool DrawnCastlePoint(const CKyoten& base, CPoint* point) {
  const CShisetsuObj* building = base.GetMainBuilding();
  CStageCastleModelPool& castles = GetStageRoot()->Render().CastleModels();
  if (building == nullptr || building->GetDisplayIndex() >= castles.Capacity()) return false;
  const CStageCastleModel& castle = castles.Element(building->GetDisplayIndex());
  if (!castle.IsAlive() || !castle.IsVisible() || !IsStageModelId(castle.GetMainModelId(0)))
    return false;
  const Vector4 foot = castle.GetPosition();
  const ScreenSizeRecord screen = GetScreenSize();
  const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
  return ProjectOnStageFrame(
      Vector4{foot.x, foot.y + 0.5f * fixtures::kCastleKeepHeight, foot.z, 1.0f}, size, &point->x,
      &point->y, 80);
}

}  // namespace app_test
