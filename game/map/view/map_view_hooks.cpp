// The installed map-view hooks and their defaults.
#include "game/map/view/map_view_hooks.h"

#include "game/ui/core/widget_input.h"

namespace {

MapViewHooks*& InstalledMapViewHooks() {
  static MapViewHooks* hooks = nullptr;
  return hooks;
}

}  // namespace

CPoint MapViewHooks::GetCursorPosition() { return GetMousePosition(); }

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
