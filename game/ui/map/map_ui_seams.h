// What the map's interface pieces (the hover manager and its panels, the map overlays, the
// map highlight) ask of the screens and the 3D map around them that do not exist yet or live
// above the toolkit: the game view and its camera, the command context's hover targets, the
// time-running scene's hover pause, the HUD, the war-council panel, the map models' highlight
// bits and the pending unit orders. The program installs its answers as those screens arrive;
// until then, and in tests, a recorder answers: it writes each request into its journal and
// answers from its fields.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lib/owinsys/types/geometry.h"
#include "platform/gfx9/d3dx_math.h"

class CBushou;
class CButai;
class CKyoten;
class CMapObject;
class CShisetsuObj;

// The quick-command test's answer when the base passes it (the sortie's "allowed").
inline constexpr int32_t kBaseQuickCommandPasses = 10;

// A copy of the game view's map camera: its zoom level, its distance, the zoom distances of
// levels 1 and 3 of its mode row and its position.
struct map_camera_view {
  int32_t zoom_level = 1;
  float distance = 1000.0f;
  float zoom1_distance = 1000.0f;
  float zoom3_distance = 3000.0f;
  gfx9::D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
};

// What the 3D map knows of an object an overlay is anchored to.
struct map_target_facts {
  // Held by another object (a unit inside a base).
  bool held = false;
  // Stands for another object (its container or its leading object).
  bool stands_for_other = false;
  // That other object answers for the target (the overlay shows its officer).
  bool related_answers = false;
  CMapObject* related = nullptr;
  // Present on the map: shown, not held, with a model or a position.
  bool present = false;
  gfx9::D3DXVECTOR3 world{0.0f, 0.0f, 0.0f};
  float model_height = 0.0f;
  bool has_holder = false;
  gfx9::D3DXVECTOR3 holder_world{0.0f, 0.0f, 0.0f};
  gfx9::D3DXVECTOR3 alternative_anchor{0.0f, 0.0f, 0.0f};
};

// What the base panel's two cost buttons are priced from and held against: the panel's base
// value, each button's percentage parameter, the corps stock each price is compared with,
// each one's quick-command availability, the owning clan's required flag for the second and
// the base's required field for the further button.
struct base_panel_cost_facts {
  int32_t base_value = 0;
  std::array<int32_t, 2> percent{0, 0};
  std::array<int32_t, 2> corps_stock{0, 0};
  std::array<bool, 2> available{false, false};
  bool clan_flag = false;
  bool base_field = false;
};

class IMapUiSeams {
 public:
  // ---- The game view and its camera -----------------------------------------------------
  virtual bool HasGameView() = 0;
  virtual map_camera_view GetCamera() = 0;
  virtual CPoint WorldToScreen(const gfx9::D3DXVECTOR3& point) = 0;
  virtual CMapObject* GetSelectedObject() = 0;
  virtual CMapObject* GetCurrentObject() = 0;
  // The game state's object list (the listed objects' overlays are dimmed).
  virtual bool IsInObjectList(const CMapObject* object) = 0;
  virtual bool IsDrawEverything() = 0;
  // The screen-effect task manager's running flag.
  virtual bool AreEffectTasksRunning() = 0;
  virtual map_target_facts DescribeTarget(const CMapObject* object) = 0;

  // ---- The map models' highlight bits ----------------------------------------------------
  virtual void SetCastleModelHighlight(const CKyoten* base, bool on) = 0;
  virtual void SetFacilityModelHighlight(const CShisetsuObj* facility, bool on) = 0;
  // The map effect manager: ready, and one instance of an effect kept in reserve.
  virtual bool IsMapEffectManagerReady() = 0;
  virtual void ReserveMapEffect(int32_t effectId) = 0;

  // ---- The command context, the scenes and the HUD ----------------------------------------
  virtual CButai* GetHoveredUnit() = 0;
  virtual CKyoten* GetHoveredBase() = 0;
  virtual void ClearHoverTargets() = 0;
  // Hidden or inside a base: no panel is shown for it.
  virtual bool IsUnitOutOfSight(const CButai* unit) = 0;
  virtual int32_t GetCurrentSceneType() = 0;
  // The time-running scene's hover pause.
  virtual bool IsHoverPaused() = 0;
  virtual void SetHoverPause(bool on) = 0;
  virtual void NotifyHudHoverPin(bool pinned) = 0;
  virtual void ClearHudHoverText() = 0;
  // The top of the HUD's command menu and the bottom of its top bar (pushed: 20 lower).
  virtual int32_t GetHudTopBarBottom() = 0;
  virtual bool IsHudTopBarPushed() = 0;
  virtual int32_t GetHudCommandMenuTop() = 0;
  virtual bool IsHudModal() = 0;
  virtual bool IsScreenInputLocked() = 0;
  // The screen's selected target is the player's own unit, battle unit or facility.
  virtual bool IsSelectedTargetOwn() = 0;
  virtual int32_t GetMapCursorKind() = 0;
  virtual void SetMapCursorKind(int32_t kind) = 0;
  // The object's map name plate on the screen; false when it shows none.
  virtual bool GetNamePlate(const CMapObject* object, CRect* out) = 0;
  virtual bool SelectedFacilityPassesPlateTest() = 0;
  // A click on the base's name plate is to be handed to the hover manager.
  virtual void RegisterPlateClick(const CKyoten* base) = 0;
  virtual bool IsTutorialActionAllowed(int32_t action) = 0;
  virtual bool IsTutorialRunning() = 0;
  // The war-council panel (command 63): open, its bounds, its map selection.
  virtual bool IsWarCouncilOpen(CRect* bounds) = 0;
  virtual void ResetWarCouncilSelection() = 0;
  virtual void UpdateWarCouncilSelection(const CKyoten* base) = 0;
  virtual void TellWarCouncilOrder(int32_t kind) = 0;

  // ---- The pending unit orders ------------------------------------------------------------
  // The five order-capability tests of the army panel (0..4).
  virtual bool TestUnitCapability(const CButai* unit, int32_t test) = 0;
  virtual bool IsOrderAllowed(const CButai* unit, int32_t kind) = 0;
  virtual bool IsOrderInProgress(const CButai* unit, int32_t kind) = 0;
  // The map view is in mode 4 with one of its level counters at 2 or more.
  virtual bool IsMapViewOrderLocked() = 0;
  virtual void StartPendingOrder(int32_t kind, const CButai* unit) = 0;
  virtual void CancelPendingOrder() = 0;
  // One step of the pending order; false when it ended.
  virtual bool AdvancePendingOrder(int32_t kind, const CButai* unit) = 0;

  // ---- The base panel's quick commands ----------------------------------------------------
  // kBaseQuickCommandPasses when the base may run its quick command now, else the refusal's
  // reason (the sortie's reasons 0..9).
  virtual int32_t TestBaseQuickCommand(const CKyoten* base) = 0;
  // Runs quick command kind 0..11 (the sortie menu's items) at the base with the officers the
  // panel lists.
  virtual void RunBaseQuickCommand(int32_t kind, CKyoten* base,
                                   std::vector<CBushou*>& officers) = 0;
  virtual base_panel_cost_facts DescribeBaseCosts(const CKyoten* base) = 0;
  // The officer list dialog on the base's officers in the panel's order, run to its end.
  virtual void RunBaseOfficerList(CKyoten* base, const std::vector<CBushou*>& officers) = 0;

 protected:
  ~IMapUiSeams() = default;
};

// A layer over the answers installed before: every request goes on, unchanged, to them; a
// layer overrides only the requests it answers itself.
class CForwardingMapUiSeams : public IMapUiSeams {
 public:
  explicit CForwardingMapUiSeams(IMapUiSeams& inner) : inner_(inner) {}

  bool HasGameView() override { return inner_.HasGameView(); }
  map_camera_view GetCamera() override { return inner_.GetCamera(); }
  CPoint WorldToScreen(const gfx9::D3DXVECTOR3& point) override {
    return inner_.WorldToScreen(point);
  }
  CMapObject* GetSelectedObject() override { return inner_.GetSelectedObject(); }
  CMapObject* GetCurrentObject() override { return inner_.GetCurrentObject(); }
  bool IsInObjectList(const CMapObject* object) override { return inner_.IsInObjectList(object); }
  bool IsDrawEverything() override { return inner_.IsDrawEverything(); }
  bool AreEffectTasksRunning() override { return inner_.AreEffectTasksRunning(); }
  map_target_facts DescribeTarget(const CMapObject* object) override {
    return inner_.DescribeTarget(object);
  }
  void SetCastleModelHighlight(const CKyoten* base, bool on) override {
    inner_.SetCastleModelHighlight(base, on);
  }
  void SetFacilityModelHighlight(const CShisetsuObj* facility, bool on) override {
    inner_.SetFacilityModelHighlight(facility, on);
  }
  bool IsMapEffectManagerReady() override { return inner_.IsMapEffectManagerReady(); }
  void ReserveMapEffect(int32_t effectId) override { inner_.ReserveMapEffect(effectId); }
  CButai* GetHoveredUnit() override { return inner_.GetHoveredUnit(); }
  CKyoten* GetHoveredBase() override { return inner_.GetHoveredBase(); }
  void ClearHoverTargets() override { inner_.ClearHoverTargets(); }
  bool IsUnitOutOfSight(const CButai* unit) override { return inner_.IsUnitOutOfSight(unit); }
  int32_t GetCurrentSceneType() override { return inner_.GetCurrentSceneType(); }
  bool IsHoverPaused() override { return inner_.IsHoverPaused(); }
  void SetHoverPause(bool on) override { inner_.SetHoverPause(on); }
  void NotifyHudHoverPin(bool pinned) override { inner_.NotifyHudHoverPin(pinned); }
  void ClearHudHoverText() override { inner_.ClearHudHoverText(); }
  int32_t GetHudTopBarBottom() override { return inner_.GetHudTopBarBottom(); }
  bool IsHudTopBarPushed() override { return inner_.IsHudTopBarPushed(); }
  int32_t GetHudCommandMenuTop() override { return inner_.GetHudCommandMenuTop(); }
  bool IsHudModal() override { return inner_.IsHudModal(); }
  bool IsScreenInputLocked() override { return inner_.IsScreenInputLocked(); }
  bool IsSelectedTargetOwn() override { return inner_.IsSelectedTargetOwn(); }
  int32_t GetMapCursorKind() override { return inner_.GetMapCursorKind(); }
  void SetMapCursorKind(int32_t kind) override { inner_.SetMapCursorKind(kind); }
  bool GetNamePlate(const CMapObject* object, CRect* out) override {
    return inner_.GetNamePlate(object, out);
  }
  bool SelectedFacilityPassesPlateTest() override {
    return inner_.SelectedFacilityPassesPlateTest();
  }
  void RegisterPlateClick(const CKyoten* base) override { inner_.RegisterPlateClick(base); }
  bool IsTutorialActionAllowed(int32_t action) override {
    return inner_.IsTutorialActionAllowed(action);
  }
  bool IsTutorialRunning() override { return inner_.IsTutorialRunning(); }
  bool IsWarCouncilOpen(CRect* bounds) override { return inner_.IsWarCouncilOpen(bounds); }
  void ResetWarCouncilSelection() override { inner_.ResetWarCouncilSelection(); }
  void UpdateWarCouncilSelection(const CKyoten* base) override {
    inner_.UpdateWarCouncilSelection(base);
  }
  void TellWarCouncilOrder(int32_t kind) override { inner_.TellWarCouncilOrder(kind); }
  bool TestUnitCapability(const CButai* unit, int32_t test) override {
    return inner_.TestUnitCapability(unit, test);
  }
  bool IsOrderAllowed(const CButai* unit, int32_t kind) override {
    return inner_.IsOrderAllowed(unit, kind);
  }
  bool IsOrderInProgress(const CButai* unit, int32_t kind) override {
    return inner_.IsOrderInProgress(unit, kind);
  }
  bool IsMapViewOrderLocked() override { return inner_.IsMapViewOrderLocked(); }
  void StartPendingOrder(int32_t kind, const CButai* unit) override {
    inner_.StartPendingOrder(kind, unit);
  }
  void CancelPendingOrder() override { inner_.CancelPendingOrder(); }
  bool AdvancePendingOrder(int32_t kind, const CButai* unit) override {
    return inner_.AdvancePendingOrder(kind, unit);
  }
  int32_t TestBaseQuickCommand(const CKyoten* base) override {
    return inner_.TestBaseQuickCommand(base);
  }
  void RunBaseQuickCommand(int32_t kind, CKyoten* base, std::vector<CBushou*>& officers) override {
    inner_.RunBaseQuickCommand(kind, base, officers);
  }
  base_panel_cost_facts DescribeBaseCosts(const CKyoten* base) override {
    return inner_.DescribeBaseCosts(base);
  }
  void RunBaseOfficerList(CKyoten* base, const std::vector<CBushou*>& officers) override {
    inner_.RunBaseOfficerList(base, officers);
  }

  IMapUiSeams& Inner() { return inner_; }

 protected:
  ~CForwardingMapUiSeams() = default;

 private:
  IMapUiSeams& inner_;
};

class CMapUiSeamRecorder final : public IMapUiSeams {
 public:
  bool HasGameView() override { return game_view; }
  map_camera_view GetCamera() override { return camera; }
  // The x and z of the point, moved by the screen origin; y lifts the point upwards.
  CPoint WorldToScreen(const gfx9::D3DXVECTOR3& point) override;
  CMapObject* GetSelectedObject() override { return selected; }
  CMapObject* GetCurrentObject() override { return current; }
  bool IsInObjectList(const CMapObject* object) override { return listed.count(object) != 0; }
  bool IsDrawEverything() override { return draw_everything; }
  bool AreEffectTasksRunning() override { return effect_tasks_running; }
  map_target_facts DescribeTarget(const CMapObject* object) override;
  void SetCastleModelHighlight(const CKyoten* base, bool on) override;
  void SetFacilityModelHighlight(const CShisetsuObj* facility, bool on) override;
  bool IsMapEffectManagerReady() override { return effect_manager_ready; }
  void ReserveMapEffect(int32_t effectId) override { reserved_effects.push_back(effectId); }
  CButai* GetHoveredUnit() override { return hovered_unit; }
  CKyoten* GetHoveredBase() override { return hovered_base; }
  void ClearHoverTargets() override;
  bool IsUnitOutOfSight(const CButai* unit) override { return out_of_sight.count(unit) != 0; }
  int32_t GetCurrentSceneType() override { return scene_type; }
  bool IsHoverPaused() override { return hover_paused; }
  void SetHoverPause(bool on) override;
  void NotifyHudHoverPin(bool pinned) override;
  void ClearHudHoverText() override;
  int32_t GetHudTopBarBottom() override { return hud_top_bar_bottom; }
  bool IsHudTopBarPushed() override { return hud_top_bar_pushed; }
  int32_t GetHudCommandMenuTop() override { return hud_command_menu_top; }
  bool IsHudModal() override { return hud_modal; }
  bool IsScreenInputLocked() override { return input_locked; }
  bool IsSelectedTargetOwn() override { return selected_target_own; }
  int32_t GetMapCursorKind() override { return cursor_kind; }
  void SetMapCursorKind(int32_t kind) override { cursor_kind = kind; }
  bool GetNamePlate(const CMapObject* object, CRect* out) override;
  bool SelectedFacilityPassesPlateTest() override { return facility_plate_test; }
  void RegisterPlateClick(const CKyoten* base) override;
  bool IsTutorialActionAllowed(int32_t action) override {
    return refused_actions.count(action) == 0;
  }
  bool IsTutorialRunning() override { return tutorial_running; }
  bool IsWarCouncilOpen(CRect* bounds) override;
  void ResetWarCouncilSelection() override;
  void UpdateWarCouncilSelection(const CKyoten* base) override;
  void TellWarCouncilOrder(int32_t kind) override;
  bool TestUnitCapability(const CButai* unit, int32_t test) override;
  bool IsOrderAllowed(const CButai* unit, int32_t kind) override;
  bool IsOrderInProgress(const CButai* unit, int32_t kind) override;
  bool IsMapViewOrderLocked() override { return order_locked; }
  void StartPendingOrder(int32_t kind, const CButai* unit) override;
  void CancelPendingOrder() override;
  bool AdvancePendingOrder(int32_t kind, const CButai* unit) override;
  int32_t TestBaseQuickCommand(const CKyoten* base) override;
  void RunBaseQuickCommand(int32_t kind, CKyoten* base, std::vector<CBushou*>& officers) override;
  base_panel_cost_facts DescribeBaseCosts(const CKyoten* base) override;
  void RunBaseOfficerList(CKyoten* base, const std::vector<CBushou*>& officers) override;

  std::vector<std::string> journal;
  bool game_view = false;
  map_camera_view camera;
  CPoint screen_origin{0, 0};
  CMapObject* selected = nullptr;
  CMapObject* current = nullptr;
  std::set<const CMapObject*> listed;
  bool draw_everything = false;
  bool effect_tasks_running = false;
  std::map<const CMapObject*, map_target_facts> facts;
  // The highlight bit of each model that has been set or cleared.
  std::map<const void*, bool> highlighted;
  bool effect_manager_ready = false;
  std::vector<int32_t> reserved_effects;
  CButai* hovered_unit = nullptr;
  CKyoten* hovered_base = nullptr;
  std::set<const CButai*> out_of_sight;
  int32_t scene_type = 10;
  bool hover_paused = false;
  int32_t hud_top_bar_bottom = 0;
  bool hud_top_bar_pushed = false;
  int32_t hud_command_menu_top = 720;
  bool hud_modal = false;
  bool input_locked = false;
  bool selected_target_own = false;
  int32_t cursor_kind = 0;
  std::map<const CMapObject*, CRect> plates;
  bool facility_plate_test = false;
  std::set<int32_t> refused_actions;
  bool tutorial_running = false;
  bool war_council_open = false;
  CRect war_council_bounds{0, 0, 0, 0};
  // Per unit, the capability tests (bit i = test i) and the allowed and running order kinds
  // (bit k = kind k).
  std::map<const CButai*, uint32_t> capabilities;
  std::map<const CButai*, uint32_t> allowed_orders;
  std::map<const CButai*, uint32_t> running_orders;
  bool order_locked = false;
  // The order kind AdvancePendingOrder ends (-1: none ends).
  int32_t ending_order = -1;
  std::map<const CKyoten*, int32_t> quick_command_results;
  std::map<const CKyoten*, base_panel_cost_facts> base_costs;
};

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
IMapUiSeams* SetMapUiSeams(IMapUiSeams* seams);
IMapUiSeams& GetMapUiSeams();
CMapUiSeamRecorder& GetMapUiSeamRecorder();
