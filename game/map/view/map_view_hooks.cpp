// The installed map-view hooks and their defaults.
#include "game/map/view/map_view_hooks.h"

#include "game/map/stage/render_options.h"
#include "game/ui/core/widget_input.h"

namespace {

MapViewHooks*& InstalledMapViewHooks() {
  static MapViewHooks* hooks = nullptr;
  return hooks;
}

}  // namespace

CPoint MapViewHooks::GetCursorPosition() { return GetMousePosition(); }

namespace {

// The render options once published and loaded (their load ends with the capability check);
// before that the camera keeps the defaults.
const CRenderOptions* LoadedRenderOptions() {
  const CRenderOptions* options = GetRenderOptions();
  return options != nullptr && options->capabilitiesChecked != 0 ? options : nullptr;
}

}  // namespace

// The render options are the engine's graphics options record: their near distance is the
// stage camera's (constant B, 3 once loaded) and their view far distance (6,000 once loaded)
// keeps the whole map in view at the farthest zoom.
float MapViewHooks::GetCameraNear() {
  const CRenderOptions* options = LoadedRenderOptions();
  return options != nullptr ? options->constantB : 1.0f;
}

float MapViewHooks::GetCameraFar() {
  const CRenderOptions* options = LoadedRenderOptions();
  return options != nullptr ? options->viewFarDistance : 3500.0f;
}

MapViewHooks* SetMapViewHooks(MapViewHooks* hooks) {
  MapViewHooks* previous = InstalledMapViewHooks();
  InstalledMapViewHooks() = hooks;
  return previous;
}

MapViewHooks& GetMapViewHooks() {
  static MapViewHooks fallback;
  MapViewHooks* hooks = InstalledMapViewHooks();
  return hooks != nullptr ? *hooks : fallback;
}
