// The game view's overlay pass.
#include "game/map/overlay/map_overlay_pass.h"

#include "game/map/layers/stage_layer_records.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/outline_ribbon_batch.h"

// The node markers only add planes to the figure list, so they must come before the HasFigures
// test. The set's marker writes to the map's shared list, and figures has to be that same list for
// them to appear in this pass.
void DrawMapOverlayPass(StageFrameState& frame, CMapOverlaySet& set, CMapFigureList& figures,
                        const MapFigurePass& figurePass, const MapOverlayPassState& state) {
  const MapOverlayShaders& shaders = set.Shaders();
  // The stage's passes and the trails begin shaders of their own: the batches start afresh.
  frame.currentShader = nullptr;
  set.Draw();
  if (state.nodeMarkers && state.world != nullptr)
    DrawNodeMarkers(set.Marker(), *state.world, state.nodeTarget);
  if (figures.HasFigures()) {
    figurePass(figures);
    // The figure pass began its own shaders, so the remembered one is stale and the icons must
    // begin theirs again.
    frame.currentShader = nullptr;
  }
  if (!state.restrictedView || state.iconsAskedFor) set.Icons().Draw(frame, shaders.plainTextured);
  if (state.sceneType != kNoRouteArrowScene) set.Arrows().Draw(frame, shaders.plainColour);
  if (state.outlines != nullptr && state.cameraDistance > kOutlineRibbonMinDistance &&
      state.outlines->QuadCount() > 0)
    state.outlines->Draw(frame, shaders.plainColour);
}
