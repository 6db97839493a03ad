// CMainHud: the one object that owns the permanent widgets of the main map screens. It builds
// them under one full-screen root layer (hud_root_layer.h) when the map scenes start, hangs
// that layer under whichever HUD screen is current (CMainHudScreen), shows and hides groups
// of them by an 8-bit part mask, keeps the refresh request that world-changing commands raise
// and the pending command a HUD click leaves while the month's time runs, builds the field
// battle's gauges and banner, and tears everything down when the map scenes end.
//
// The parts of the masks are slots (HudSlot); each HUD part puts its widget into its slot
// when Build makes it, and a mask bit acts on the slots it names that hold a widget, so that
// the masks work the same before and after the parts exist. A part that has entry and exit
// transitions of its own implements IHudPart; any other part is shown and hidden at once.
// Every operation tolerates a part that is not there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CKaisenStatusBar;
class CButai;
class CCommonCmndDlg;
class CEntityRef;
class CForceGauge;
class CGuideMessageBar;
class CHudRootLayer;
class CKaisenButai;
class CKokujin;
class CKyoten;
class CMainCommandMenu;
class CMainInfoTrayBase;
class CMainInfoTrayCastle;
class CMainInfoTrayDaimyou;
class CMainInfoTrayShoseiryoku;
class CMainInfoTrayUnit;
class CMainInfoTrayUnitKaisen;
class CSeiryoku;
class ITrayActions;
class CMapObject;
class CMapScaleLabel;
class CTopBar;
class kaisen_mini_map_ctrl_widget;
class mini_map_ctrl_base_widget;
class mini_map_ctrl_widget;
class widget;
namespace gfx9 {
struct D3DXVECTOR4;
}

// The HUD's parts by slot. The masks' bits: 0 command menu, 1 top bar, 2 common command
// strip, 3 guide bar, 4 event log, 5 strategic mini map, 6 the two jump lists, 7 the current
// information tray (ShowParts, HideParts) or the wizard progress bar (SetHudPartsVisible).
enum class HudSlot : std::int32_t {
  kCommandMenu,
  kTopBar,
  kCommonStrip,
  kGuideBar,
  kLogWidget,
  kMiniMap,
  kJumpList,
  kUnitJumpList,
  kCurrentTray,
  kWizardBar,
  kBattleMiniMap,
  kCount,
};

// A HUD part with transitions of its own.
class IHudPart {
 public:
  // Starts the part's entry or exit transition.
  virtual void ShowPart() = 0;
  virtual void HidePart() = 0;

 protected:
  ~IHudPart() = default;
};

// What the map jump list tells the HUD (the scale label stands right of its last used slot).
class IHudJumpList {
 public:
  virtual bool IsListShown() = 0;
  // The highest slot index that holds a map object; -1 when none does.
  virtual std::int32_t HighestUsedSlot() = 0;

 protected:
  ~IHudJumpList() = default;
};

namespace main_hud {
inline constexpr std::int32_t kNoCommand = 69;
inline constexpr std::uint32_t kAllParts = 0xFF;
// The event log's bit, which the strategy screen of scene 6 keeps for itself.
inline constexpr std::uint32_t kLogWidgetBit = 1u << 4;
inline constexpr std::int32_t kStrategyScreenType = 213;
inline constexpr std::int32_t kStrategyScene = 6;
inline constexpr std::int32_t kBattleScene = 8;
inline constexpr std::int32_t kTimeRunningScene = 10;
inline constexpr std::int32_t kBattleScreenType = 217;
inline constexpr std::int32_t kProgressScreenType = 342;
// The commands whose panels' cached state a forced refresh of scene 6 clears.
inline constexpr std::int32_t kCachedStateCommands[] = {35, 36};
// SetBattleWidgetsShown's bits.
inline constexpr std::uint32_t kBattleBannerBit = 1u << 0;
inline constexpr std::uint32_t kForceGaugesBit = 1u << 1;
}  // namespace main_hud

// The pending command a HUD click stores while the month's time runs.
struct HudPendingCommand {
  std::int32_t command = main_hud::kNoCommand;
  std::int32_t arg = 0;
  CMapObject* unit = nullptr;
  CKyoten* base = nullptr;
};

class CMainHud {
 public:
  CMainHud() = default;
  CMainHud(const CMainHud&) = delete;
  CMainHud& operator=(const CMainHud&) = delete;

  // ---- life
  // The root layer of the screen's size, the scale label, the map's hover manager; the
  // widgets initialized and the hidden ones hidden. True; a second Build without Teardown
  // builds nothing.
  bool Build();
  // The widget fields and tray state as at construction; the pending command, its result
  // and the refresh request stay.
  void Reset();
  // The map's hover manager goes, the root layer leaves its screen and is deleted, then
  // Reset.
  void Teardown();
  // The root layer becomes the screen's child (null: no parent); nothing without a root.
  void AttachTo(widget* screen);
  // After a change of the screen size: the root's size and the parts' places.
  void OnScreenResized();
  bool IsBuilt() const { return root_ != nullptr; }
  CHudRootLayer* Root() const { return root_; }

  // ---- parts
  void RegisterPart(HudSlot slot, widget* part);
  widget* Part(HudSlot slot) const;
  void SetJumpList(IHudJumpList* list) { jumpList_ = list; }
  // The parts of the mask start their entry (or exit) transitions; nothing without a
  // current scene or a root widget; bit 4 is left out while scene 6 shows its strategy
  // screen; the guide bar's exit clears its text, its entry does nothing.
  void ShowParts(std::uint32_t mask);
  void HideParts(std::uint32_t mask);
  // The parts of the mask shown or hidden at once; part 7 is the wizard progress bar.
  void SetPartsVisible(bool show, std::uint32_t mask);
  // Both jump lists shown or hidden at once (the unit list stays hidden without entries).
  void SetJumpListsShown(bool shown);
  // Each part of the mask rebuilds what it shows (its Refresh).
  void UpdateParts(std::uint32_t mask);

  // ---- the refresh request and the command menu
  void RequestRefresh() { refreshRequested_ = 1; }
  bool IsRefreshRequested() const { return refreshRequested_ != 0; }
  void ClearRefreshRequest() { refreshRequested_ = 0; }
  // With force or the request in scene 6: the cached state of the panels of commands 35
  // and 36 is cleared; then the menu re-evaluates its buttons. The request stays.
  void RefreshCommandMenu(bool force);
  // The menu's mode for the current scene and screen: 0 on the strategy screen of scene 6, 1
  // on the field battle's screen of scene 8, 2 on the time-running screen of scene 10, else
  // 3; 3 without a valid player clan. Nothing without a root widget, a scene or the menu.
  void SetCommandMenuMode();
  CMainCommandMenu* CommandMenu() const { return commandMenu_; }
  // A wizard command opens or closes. While it is open the information trays stay closed:
  // its opening empties the tray, and a click on the map in any of its map picks (which
  // the map's selection also takes) opens none.
  void SetCommandOpen(bool on);
  bool IsCommandOpen() const { return commandOpen_; }
  // The resume request: the saved display mode goes to the command menu when the plain
  // map view starts.
  void SetResumeRequested(bool on) { resumeRequested_ = on; }
  bool IsResumeRequested() const { return resumeRequested_; }

  // ---- the pending command
  void SetPendingCommand(std::int32_t command, std::int32_t arg, CMapObject* unit, CKyoten* base);
  const HudPendingCommand& PendingCommand() const { return pending_; }
  bool HasPendingCommand() const { return pending_.command < main_hud::kNoCommand; }
  // Opens the pending command in the current scene's command context with its targets;
  // the result is 1 when a command below 69 opened there. The slot empties either way.
  void RunPendingCommand();
  // The last run's result, then 0.
  std::int32_t TakePendingResult();

  // ---- the HUD's map selection
  void SelectMapObject(CMapObject* object) { selected_ = object; }
  void ClearSelection() { selected_ = nullptr; }
  CMapObject* SelectedObject() const { return selected_; }
  // The left-button release over the map with the map target it made: a base, a unit or a
  // tribe shows its tray, anything else closes the shown tray.
  void OnMapClick(const CEntityRef& target);
  // Whether the map takes the player's clicks now: no dialog locks it.
  bool IsMapInputAllowed() const;

  // ---- the top bar (the part in HudSlot::kTopBar)
  CTopBar* TopBar() const { return topBar_; }

  // ---- the common command bar (the part in HudSlot::kCommonStrip)
  CCommonCmndDlg* CommonBar() const { return commonBar_; }

  // ---- the guide bar (the part in HudSlot::kGuideBar)
  CGuideMessageBar* GuideBar() const { return guideBar_; }

  // ---- the information trays
  // Each tests its subject (an active map object; any field-battle unit; a valid clan) and
  // gives false without effect when it fails, else shows the subject's tray.
  bool ShowBaseTray(CKyoten* base);
  bool ShowUnitTray(CButai* unit);
  bool ShowBattleUnitTray(CKaisenButai* unit);
  bool ShowTribeTray(CKokujin* tribe);
  bool ShowClanTray(CSeiryoku* clan);
  // The core switch: the same subject already shown changes nothing; else the shown tray
  // slides out quickly (kind 5 without keep) or is disabled at once, the kind's tray takes
  // the subject and slides in, and the event log gives way to it (and comes back when the
  // tray that displaced it closes).
  void ShowTray(std::int32_t kind, const CEntityRef& ref, bool keep);
  void CloseTray();
  void CloseTrayAtOnce();
  // The shown tray closes when its subject is no longer usable.
  void CloseTrayIfStale();
  void UpdateTrayButtons();
  // While suppressed every tray request is ignored; the tray on screen stays.
  void SetTraysSuppressed(bool suppress) { traysEnabled_ = suppress ? 0 : 1; }
  // The shown tray's subject (clans excepted); empty without one.
  void GetSelectedTarget(CEntityRef& ref) const;
  std::int32_t TrayKind() const { return trayKind_; }
  CMainInfoTrayBase* CurrentTray() const { return currentTray_; }
  CMainInfoTrayBase* Tray(std::int32_t kind) const;
  CMainInfoTrayCastle* CastleTray() const { return castleTray_; }
  CMainInfoTrayShoseiryoku* TribeTray() const { return tribeTray_; }
  CMainInfoTrayUnit* UnitTray() const { return unitTray_; }
  CMainInfoTrayUnitKaisen* BattleUnitTray() const { return battleUnitTray_; }
  // The battle scene's switches: the trays take their battle places and the force gauges
  // come; the battle tray (with the gauges) shows or hides, keeping its unit; the battle
  // tray re-reads its unit after a battle step, closing when the unit lost its leader.
  void BuildBattleTrays();
  void ShowBattleTrays(bool show);
  void RefreshBattleTrays();
  // The battle's parts go; the battle tray closes at once and forgets its unit, whose
  // record goes with the battle.
  void RemoveBattleTrays();
  CMainInfoTrayDaimyou* ClanTray() const { return clanTray_; }
  bool IsLogHiddenForTray() const { return logHiddenForTray_ != 0; }
  // The windows and lists the trays' buttons open (recorded until they exist) and the map
  // jump list; an installed double answers instead (null puts the HUD's own answers back).
  ITrayActions& TrayActions() const;
  void SetTrayActions(ITrayActions* actions) { trayActions_ = actions; }
  // The guide bar's and the trays' places after a change of the screen size or of the battle
  // state.
  void PlaceTrays();

  // ---- the scale label
  // Hidden below zoom level 4 of the current game view's camera, else its distance text,
  // placed at its home or right of the jump list's last used slot.
  void UpdateScaleLabel();
  void PlaceScaleLabel();
  void SetScaleLabelHidden(bool hidden);
  CMapScaleLabel* ScaleLabel() const { return scaleLabel_; }

  // ---- the field battle's widgets
  // The two force gauges and the banner under the root, initialized (hidden: the battle
  // trays show them).
  void CreateBattleWidgets();
  void DestroyBattleWidgets();
  void RelayoutBattleWidgets();
  // Bit 1 the force gauges, bit 0 the banner (with its slide) and the battle mini map.
  void SetBattleWidgetsShown(bool show, std::uint32_t which);
  // The gauges and the banner read the battle's side records.
  void UpdateForceGauges();
  CForceGauge* ForceGauge(std::int32_t side) const;
  CKaisenStatusBar* BattleBanner() const { return battleBanner_; }

  // ---- the mini maps
  mini_map_ctrl_widget* MiniMap() const { return miniMap_; }
  kaisen_mini_map_ctrl_widget* BattleMiniMap() const { return battleMiniMap_; }
  // The battle mini map while a field battle runs and one is asked for, else the strategy's.
  mini_map_ctrl_base_widget* GetActiveMiniMap(bool duringBattle) const;
  // The battle's word: on, the projector takes the battle mini map's rectangle and bounds;
  // off, the strategy mini map's.
  void SetMiniMapBattle(bool on);
  // A ping of the battle on the battle mini map; false without one or when its slots are full.
  bool AddBattleMiniMapPing(const gfx9::D3DXVECTOR4& at, std::int32_t marker);

 private:
  CHudRootLayer* root_ = nullptr;
  std::array<widget*, std::size_t(HudSlot::kCount)> parts_{};
  IHudJumpList* jumpList_ = nullptr;
  std::int32_t trayKind_ = -1;
  std::int32_t traysEnabled_ = 1;
  std::int32_t logHiddenForTray_ = 0;
  CTopBar* topBar_ = nullptr;
  CGuideMessageBar* guideBar_ = nullptr;
  CCommonCmndDlg* commonBar_ = nullptr;
  CMainInfoTrayCastle* castleTray_ = nullptr;
  CMainInfoTrayShoseiryoku* tribeTray_ = nullptr;
  CMainInfoTrayUnit* unitTray_ = nullptr;
  CMainInfoTrayUnitKaisen* battleUnitTray_ = nullptr;
  CMainInfoTrayDaimyou* clanTray_ = nullptr;
  CMainInfoTrayBase* currentTray_ = nullptr;
  ITrayActions* trayActions_ = nullptr;
  CMapScaleLabel* scaleLabel_ = nullptr;
  CMainCommandMenu* commandMenu_ = nullptr;
  HudPendingCommand pending_;
  std::int32_t pendingResult_ = 0;
  std::array<CForceGauge*, 2> forceGauges_{};
  CKaisenStatusBar* battleBanner_ = nullptr;
  mini_map_ctrl_widget* miniMap_ = nullptr;
  kaisen_mini_map_ctrl_widget* battleMiniMap_ = nullptr;
  std::int32_t refreshRequested_ = 0;
  bool commandOpen_ = false;
  bool resumeRequested_ = false;
  CMapObject* selected_ = nullptr;

  void SelectTray(std::int32_t kind, const CEntityRef& ref);
  void BuildTrays();
  void BuildMiniMaps();
};

// The HUD, made on first use.
CMainHud& GetMainHud();
