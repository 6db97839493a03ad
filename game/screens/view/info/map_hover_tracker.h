// CMapHoverTracker: connects the object under the mouse, which the information panel host
// finds every frame, with the rest of the map screen: it lights the hovered object on the
// map, plays the hover sound when the hovered object changes, keeps the HUD's information
// tray showing the selected object, and turns a left click on the map into a selection. A
// plain member of every game view, beside the host. Everything it lights or selects is
// display state: no world record changes.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/world/entity_ref.h"
#include "lib/owinsys/types/geometry.h"

class CMapCameraController;
class CMapObject;
class IInfoPanelPicks;

namespace map_hover {
// The hover sound: effect 66, parameter 0, repeat mode 3.
inline constexpr std::int32_t kHoverSound = 66;
inline constexpr std::int32_t kHoverSoundMode = 3;
// The facility kind class that is never lit.
inline constexpr std::int32_t kUnlitClass = 7;
// From this zoom level units and bases count as seen; at the nearest a base selects its clan.
inline constexpr std::int32_t kSeenZoomLevel = 4;
inline constexpr std::int32_t kClanZoomLevel = 5;
// The active command whose road and base hovers sound.
inline constexpr std::int32_t kRoadCommand = 8;
}  // namespace map_hover

class CMapHoverTracker {
 public:
  // The previous hovered object becomes the old hovered one, the reference the new one.
  void SetHovered(const CEntityRef& ref);
  // The frame's feedback: the tray follows the selected object, the hovered one is lit and
  // sounds when it is new, the selected one carries the selection highlight.
  void UpdateFeedback(const CMapCameraController& camera);
  // A left click on the map: the hovered object (the host's of the last frame) becomes the
  // picked one and, while the HUD holds no selection, the tray's.
  void SelectAtCursor(const CMapCameraController& camera, CPoint mouse);
  // Empties the picked object and the HUD's tray.
  void ClearPick();
  // The same and every reference.
  void ClearAll();
  // Every reference emptied, the HUD left as it is (a view that goes leaves the tray to the
  // next one).
  void Forget();

  CEntityRef GetPickedObject() const { return picked_; }
  // Makes the map object the picked one (a base, a tribe or a unit; null empties it), as a
  // click on it would without touching the tray.
  void SetPickedObject(CMapObject* object);
  const CEntityRef& Hovered() const { return hovered_; }
  const CEntityRef& PreviousHovered() const { return previous_; }
  const CEntityRef& Selected() const { return selected_; }
  const Vector4& PickPoint() const { return pickPoint_; }

  // Whether the object may be selected now; the tray form the object selects (a base, or
  // at the nearest zoom its clan; a tribe's seat its tribe; a unit itself).
  static bool IsSelectable(const CEntityRef& ref, const CMapCameraController& camera);
  static CEntityRef TrayFormOf(const CEntityRef& ref, const CMapCameraController& camera);
  // Puts the object into the HUD's tray (or closes it for anything else).
  static void SelectInHud(const CEntityRef& ref, const CMapCameraController& camera);

  // Where the click looks (null: the stage's picks).
  void SetPicks(IInfoPanelPicks* picks) { picks_ = picks; }

 private:
  bool LightHovered();
  void LightSelected(bool selectable);

  CEntityRef hovered_;
  CEntityRef selected_;
  CEntityRef previous_;
  Vector4 pickPoint_{0.0f, 0.0f, 0.0f, 1.0f};
  CEntityRef picked_;
  // The selection of the last frame and the tray form it put into the tray.
  CEntityRef lastSelected_;
  CEntityRef lastForm_;
  IInfoPanelPicks* picks_ = nullptr;
};
