// The least forms of the two objects every game view embeds for the map object under the
// mouse: CInfoPanelHost, which will show the information panels about it, and CMapSelection,
// which keeps what the player selected. What the game view reads of them is here: the host's
// owner, shown state, refresh flags, the pointer-over-mini-map flag and its hover reference,
// which this form picks itself (the placed building under the mouse through the stage's
// model pick, else the army unit whose figure is under it); the selection's current,
// previous and map-target references. The panels themselves come with the detail panels.
#pragma once

#include <array>
#include <cstdint>

#include "game/world/entity_ref.h"
#include "lib/owinsys/types/geometry.h"

class CButai;
class CGameViewScreen;
class CKyoten;
class CMapObject;
class CShisetsuObj;

class CInfoPanelHost {
 public:
  void SetOwner(CGameViewScreen* owner) { owner_ = owner; }
  CGameViewScreen* GetOwner() const { return owner_; }
  void SetShown(bool shown) { shown_ = shown; }
  bool IsShown() const { return shown_; }

  // The two refresh flags: the next update picks again.
  void RequestRefresh() { refresh_ = true; }
  void RaiseRefreshFlags() { refresh_ = refreshPanels_ = true; }
  bool IsRefreshRequested() const { return refresh_; }
  bool ArePanelsRefreshRequested() const { return refreshPanels_; }

  // Set by the mini map while the pointer is over it: the map under it is not hovered.
  void SetPointerOverMiniMap(bool on) { pointerOverMiniMap_ = on; }
  bool IsPointerOverMiniMap() const { return pointerOverMiniMap_; }

  // The hover reference from what lies under the screen point: a placed building of a base
  // kind stands for its base (kind 3), another building for itself (kind 2); without a
  // building the unit whose figure is there (kind 4); nothing over the mini map.
  void PickAt(CPoint point);
  // The per-frame update: a pick at the mouse when a refresh was asked; the flags clear.
  void Update(CPoint mouse);
  // Forgets what was picked.
  void ClearHover();

  const CEntityRef& HoverRef() const { return hover_; }
  // The building under the mouse at the last pick (the facility filter of the command
  // pick reads it); null when there was none.
  CShisetsuObj* HoveredFacility() const { return hoveredFacility_; }

  // The eight display selectors the map display mode sets (0: the panel layout 0..15, then
  // ranges 0..2, 0..1, 0..2, 0..2, 0..1, 0..1, 0..1): a value out of its range becomes 0,
  // and a change asks the panels to refresh. An index outside 0..7 is ignored (reads 0).
  static constexpr std::int32_t kSelectorCount = 8;
  static constexpr std::array<std::int32_t, kSelectorCount> kSelectorMaxima = {15, 2, 1, 2,
                                                                               2,  1, 1, 1};
  void SetSelector(std::int32_t index, std::int32_t value);
  std::int32_t Selector(std::int32_t index) const;
  // The flag the display mode sets while its panels follow the mode.
  void SetModeDriven(bool on) { modeDriven_ = on; }
  bool IsModeDriven() const { return modeDriven_; }

 private:
  std::array<std::int32_t, kSelectorCount> selectors_{};
  bool modeDriven_ = false;
  CGameViewScreen* owner_ = nullptr;
  bool shown_ = false;
  bool refresh_ = false;
  bool refreshPanels_ = false;
  bool pointerOverMiniMap_ = false;
  CEntityRef hover_;
  CShisetsuObj* hoveredFacility_ = nullptr;
};

// What the player selected on the map: each frame the host's hover reference becomes the
// current one (the old current the previous one); a left click on the map makes the current
// one the map target, a right click lets the target go.
class CMapSelection {
 public:
  void TakeCurrent(const CEntityRef& ref);
  void OnClick() { mapTarget_ = current_; }
  void OnRightClick() { mapTarget_.Release(); }
  // Empties the three references.
  void Clear();
  // Makes the object the map target (kind 3 for a base, 4 for a unit; null empties it).
  void SetMapTarget(CMapObject* object);

  const CEntityRef& Current() const { return current_; }
  const CEntityRef& Previous() const { return previous_; }
  const CEntityRef& MapTarget() const { return mapTarget_; }

 private:
  CEntityRef current_;
  CEntityRef previous_;
  CEntityRef mapTarget_;
};
