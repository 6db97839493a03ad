// MapViewHooks: what the map cameras ask of the screens, the HUD and the stage around them.
// The HUD installs its answers (the scale label, the overview's part masks and speed
// control, the selections, the command-panel test, the pinned object) and the stage its
// camera, blur and view-elevation values; tests install a recorder. Without an installed set the
// cameras run on defaults that do nothing, report no panel and no pinned object, read the
// toolkit's cursor and take the graphics options' standard clip distances.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "lib/owinsys/types/geometry.h"

class CMapObject;

namespace obgl {
class CCamera;
}

class MapViewHooks {
 public:
  virtual ~MapViewHooks() = default;

  // ---- The game view and the HUD ---------------------------------------------------------
  // The game-view screen's overview fade (0..128), written on every distance change.
  virtual void SetOverviewFade(std::uint8_t fade) { static_cast<void>(fade); }
  // A move stopped: the scale label and the parts that depend on zoom level 4 refresh.
  virtual void RefreshZoomParts() {}
  // Entering the overview: the HUD hides its parts of mask 117 and the top bar's speed
  // control takes its overview state; leaving: both come back.
  virtual void SetOverviewHud(bool overview) { static_cast<void>(overview); }
  // The HUD's selected target and the game view's selection are cleared.
  virtual void ClearSelections() {}
  // The time-running scene (type 10), when it is current, learns whether the overview shows.
  virtual void SetSceneOverviewFlag(bool overview) { static_cast<void>(overview); }
  // The time-running scene, when it is current, learns whether the map view moved this frame
  // and whether the map is being dragged.
  virtual void SetSceneMapViewMoved(bool moved) { static_cast<void>(moved); }
  virtual void SetSceneMapDrag(bool drag) { static_cast<void>(drag); }
  // A command panel is open in the strategy screen (the any-panel form of the test).
  virtual bool IsCommandPanelActive() { return false; }
  // The HUD's map jump list is shown: a map object carried from the map may be let go on it.
  virtual bool IsJumpListShown() { return false; }
  // A map object carried from the map was let go at the screen point; true when the jump
  // list took it.
  virtual bool DropOnJumpList(CPoint point, const CMapObject* object) {
    static_cast<void>(point);
    static_cast<void>(object);
    return false;
  }
  // The world position of the base whose information panel is pinned; false when none is
  // pinned or a field battle runs.
  virtual bool GetPinnedObjectPosition(Vector4* world) {
    static_cast<void>(world);
    return false;
  }

  // ---- The stage ---------------------------------------------------------------------------
  // The engine camera the stage draws with; null while no stage exists.
  virtual const obgl::CCamera* GetStageCamera() { return nullptr; }
  // The centre of the radial screen blur, in screen pixels.
  virtual void SetBlurCenter(float x, float y) {
    static_cast<void>(x);
    static_cast<void>(y);
  }
  // The eye's elevation angle, its ratio to the maximum pitch (0..0.9) and the zoom ratio.
  virtual void SetViewElevation(float elevation, float ratio, float zoom) {
    static_cast<void>(elevation);
    static_cast<void>(ratio);
    static_cast<void>(zoom);
  }

  // ---- Settings and input ------------------------------------------------------------------
  // The graphics options' "CameraNear" and "CameraFar" (3,500..6,000): the published render
  // options' camera near distance and view far distance once loaded; 1 and 3,500 before.
  virtual float GetCameraNear();
  virtual float GetCameraFar();
  // The mouse cursor in client pixels, as the last mouse message gave it.
  virtual CPoint GetCursorPosition();
};

// Installs the hooks (null: the defaults); returns the previous ones (null for the
// defaults).
MapViewHooks* SetMapViewHooks(MapViewHooks* hooks);
MapViewHooks& GetMapViewHooks();
