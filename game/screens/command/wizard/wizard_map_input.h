// CStrategyWizardMapInput: the game view's sub-panel that a wizard command (and many command
// panels) installs while it is open, so that clicks and hovering on the 3D map go to the
// command instead of the map's ordinary selection. It keeps one picked map target, knows its
// owner wizard and the map step that runs (its mode), answers the wizard's right-click and
// Escape conventions. The camera is not its concern: the wizard's focus locks it, or the
// system option leaves it the player's.
// Command panels derive from it and override OnLButtonUp (their click) and Refresh (the
// hovered object each frame).
//
// The owner is a typed wizard pointer: a right release steps the owner back (with option 43),
// Escape backs out as the bar's back-out button does; a handler without an owner answers
// neither.
#pragma once

#include <cstdint>

#include "game/screens/view/game_view_screen.h"
#include "game/world/entity_ref.h"

class CKaidou;
class CKokujin;
class CKukaku;
class CKyoten;
class CMapGraphElement;
class CMapObject;
class CStrategyBaseWizardCmdCtrl;

namespace wizard_map_input {
// System option 43: a right release steps back.
inline constexpr std::int32_t kRightClickBackOption = 43;
inline constexpr std::uint8_t kEscapeKey = 27;
}  // namespace wizard_map_input

class CStrategyWizardMapInput : public CGameViewSubPanel {
 public:
  explicit CStrategyWizardMapInput(CStrategyBaseWizardCmdCtrl* owner) : owner_(owner) {}
  ~CStrategyWizardMapInput() override { target_.Release(); }
  CStrategyWizardMapInput(const CStrategyWizardMapInput&) = delete;
  CStrategyWizardMapInput& operator=(const CStrategyWizardMapInput&) = delete;

  // The right-click-back convention (RightClickBack).
  void OnRButtonUp(const input_event& event) override;
  // While active, a key pressed goes to the map's shortcut keys.
  void OnKeyDown(const input_event& event) override;
  // While active, Escape backs out through the owner.
  void OnKeyUp(const input_event& event) override;
  // A camera drag's button release reaches the handler only while no map step runs.
  bool IsModeless() override { return noMode_ != 0; }

  // With option 43 and an owner: the owner steps back and 1; otherwise the option's value.
  std::int32_t RightClickBack();
  // The strategy screen's shared map shortcut keys: the current game view's key handler, as
  // no repeat. They run on the key-down, as every map sub-panel hands them on, so that the
  // handler's camera keys run once a press.
  virtual void HandleShortcutKey(const input_event& event);
  void SetActive(bool on) { active_ = on ? 1 : 0; }
  bool IsActive() const { return active_ != 0; }
  // A map step (>= 0) waits for a click; -1 none.
  void SetMode(std::int32_t mode) {
    noMode_ = 0;
    mode_ = mode;
    noMode_ = mode < 0 ? 1 : 0;
  }
  std::int32_t GetMode() const { return mode_; }
  // The game view's refresh request (its camera marked dirty).
  void RequestViewRefresh();
  // The owner's step is open (its pages and map take input); true without an owner.
  bool IsOwnerReady() const;
  CStrategyBaseWizardCmdCtrl* GetOwner() const { return owner_; }

  // ---- the target: each getter answers null unless the target is valid and of its kind
  CKyoten* GetTargetBase() const;
  // A base or an army unit.
  CMapObject* GetTargetMapObject() const;
  CMapGraphElement* GetTargetSite() const;
  CKaidou* GetTargetRoad() const;
  CKukaku* GetTargetDistrict() const;
  CKokujin* GetTargetTribe() const;
  const CEntityRef& GetTarget() const { return target_; }
  // The target as it was; the handler's is empty afterwards.
  CEntityRef ReleaseTarget();
  // Each gives back the previous target first; null leaves it empty.
  void SetTargetBase(CKyoten* base) { target_.SetKyoten(base); }
  void SetTargetMapObject(CMapObject* object) { target_.SetMapObject(object); }
  void SetTargetSite(CMapGraphElement* element) { target_.SetMapNetworkElement(element); }
  void SetTargetRoad(CKaidou* road) { target_.SetKaidou(road); }
  void SetTargetDistrict(CKukaku* district) { target_.SetKukaku(district); }
  void SetTargetTribe(CKokujin* tribe) { target_.SetKokujin(tribe); }

 private:
  CEntityRef target_;
  std::int32_t active_ = 0;
  CStrategyBaseWizardCmdCtrl* owner_;
  std::int32_t mode_ = -1;
  std::int32_t noMode_ = 1;
};
