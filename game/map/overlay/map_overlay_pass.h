// The game view's overlay pass: what the main map view draws over the stage every frame, in
// its fixed order: the march trails, the markers over the road network's nodes, the figure
// list in the stage's figure pass, the base icons, the route arrows and the map-outline
// ribbon of the far view.
#pragma once

#include <cstdint>
#include <functional>

class CMapFigureList;
class CMapGraphElement;
class CWorld;
class CMapOverlaySet;
class COutlineRibbonBatch;
struct StageFrameState;

// The scene type during which the route arrows stay hidden.
inline constexpr std::int32_t kNoRouteArrowScene = 18;
// The outline ribbon shows only with the camera farther out than this.
inline constexpr double kOutlineRibbonMinDistance = 1186.0;

// What the pass reads of the screen that runs it.
struct MapOverlayPassState {
  // The current scene's type.
  std::int32_t sceneType = -1;
  // The node markers show while the map display's two switches are on and the screen does
  // not suppress them; over the world's nodes, the screen's current network target with
  // flag B (null: none).
  bool nodeMarkers = false;
  const CWorld* world = nullptr;
  const CMapGraphElement* nodeTarget = nullptr;
  // The restricted view withholds the base icons unless the screen asks for them.
  bool restrictedView = false;
  bool iconsAskedFor = false;
  double cameraDistance = 0.0;
  // The screen's map-outline ribbon; null: the screen shows none.
  COutlineRibbonBatch* outlines = nullptr;
};

// The stage's figure pass with the list drawn inside it (CStageRoot::RenderFigurePass).
using MapFigurePass = std::function<void(CMapFigureList&)>;

// Runs the pass over the drawn stage frame: the trails, the node markers, the figures (only
// when the list holds some), the icons, the arrows and the outlines. Every step that has nothing to
// show draws nothing and leaves the device's state alone.
void DrawMapOverlayPass(StageFrameState& frame, CMapOverlaySet& set, CMapFigureList& figures,
                        const MapFigurePass& figurePass, const MapOverlayPassState& state);
