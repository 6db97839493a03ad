// hover_manager: the one invisible widget over the strategy map that owns the base and army
// hover panels, decides every frame which one to show, for which object and where, keeps the
// HUD and the time-running scene's hover pause in step with what it shows, and turns clicks
// on the army panel's order buttons into pending unit orders. The HUD creates it once; each
// game-view screen attaches it as its child while the screen lives.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"
#include "game/world/entity_ref.h"

class army_hover_panel;
class base_hover_panel;
class CButai;
class CKyoten;

// The pending unit order: a kind 0..12 (-1 none) and the unit it applies to.
struct unit_order_cursor {
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kLastKind = 12;
  int32_t kind = kNone;
  CButai* unit = nullptr;
  bool IsPending() const { return kind >= 0 && kind <= kLastKind; }
};

namespace hover_manager_rules {
// Zoomed out beyond this level the map shows no hover panel.
inline constexpr int32_t kMaxZoomLevel = 4;
inline constexpr int32_t kLeaveSound = 37;
inline constexpr int32_t kTimeRunningScene = 10;
// The system option that pauses the running time while a panel is shown.
inline constexpr int32_t kHoverPauseOption = 44;
// The tutorial's action that allows the base panel.
inline constexpr int32_t kBasePanelTutorialAction = 15;
// The order armed while the army panel shows a unit.
inline constexpr int32_t kDefaultOrderKind = 4;
// The map cursor over a foreign target, and the plain one.
inline constexpr int32_t kForeignCursor = 14;
inline constexpr int32_t kPlainCursor = 0;
// The base panel's clamp: side margins, the top bar's push.
inline constexpr int32_t kBasePanelLeftMargin = 108;
inline constexpr int32_t kBasePanelRightMargin = 232;
inline constexpr int32_t kTopBarPush = 20;
}  // namespace hover_manager_rules

class hover_manager : public widget {
 public:
  hover_manager();
  ~hover_manager() override;

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  // Builds the panels on the first initialization.
  void Initialize() override;
  // Once per frame from the game-view screen's update; while the map's hover information is
  // off (CMapInfoDisplay) no panel shows and a live one goes.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  // Becomes the screen's child (and is initialized with it), or leaves it.
  void AttachTo(widget* screen);
  void Detach();

  bool IsPinned() const { return pin_active_ != 0; }
  bool IsBasePanelLive() const;
  bool IsUnitPanelLive() const;
  void CancelOrder();
  // The two hover panels disabled when they are live (the HUD's selection is reset).
  void HideIndicators();
  // The click on a base's name plate opens its panel.
  void ShowBase(CKyoten* base);
  void ShowUnit(CButai* unit);
  void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool IsEnabled() const { return enabled_ != 0; }

  base_hover_panel* GetBasePanel() const { return base_panel_; }
  army_hover_panel* GetArmyPanel() const { return army_panel_; }
  const unit_order_cursor& GetOrderCursor() const { return order_cursor_; }
  CKyoten* GetLastBase() const { return last_base_; }
  // A transition of a panel started during the last update.
  bool TransitionStartedLastUpdate() const { return transition_started_; }

 private:
  static void OnBasePanelButton(void* self, int32_t button);
  static void OnArmyPanelButton(void* self, int32_t button);
  void OpenBasePanel();
  void HidePanel(widget* panel);
  void ReleasePin();
  void PinFor(const CEntityRef& ref);
  // The leave sound of the base last hovered: not with something hovered now, a facility
  // under the pointer, a panel that began to move in the last update, a right release seen
  // or the pin released this frame.
  bool MayPlayLeaveSound(const CKyoten* previous, bool hoveredNow, bool rightReleased,
                         bool pinReleased) const;
  void UpdateCursor();

  base_hover_panel* base_panel_ = nullptr;
  army_hover_panel* army_panel_ = nullptr;
  unit_order_cursor order_cursor_;
  CKyoten* last_base_ = nullptr;
  CEntityRef pinned_;
  int32_t pin_active_ = 0;
  uint8_t enabled_ = 1;
  uint8_t right_released_ = 0;
  bool transition_started_ = false;
  bool transition_starting_ = false;
};

// The one manager: created when none exists (true then), deleted with its pending order.
bool CreateHoverManager();
void DestroyHoverManager();
hover_manager* GetHoverManager();
// The current scene's command context's hover targets, null when there is none.
CKyoten* GetHoveredBase();
CButai* GetHoveredUnit();
