// What the time-running screen and the plain map-view screen ask of the parts around them
// that do not exist yet: the game view they stand on (its camera, info panels, dirty mark,
// the object under the cursor and its own update with the hover manager), the HUD, the
// command panels and their command context, and the time-running scene above the toolkit.
// The program installs its answers as those parts arrive (the time-running scene's from the
// start); until then, and in tests, one recorder answers all four: it writes each request
// into its journal and answers from its fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/owinsys/types/geometry.h"

class CButai;
class CKyoten;
class widget;

// What the cursor points at on the map.
enum class MapPickKind : std::int32_t { kNone, kFacility, kBase, kUnit };
struct MapPick {
  MapPickKind kind = MapPickKind::kNone;
  CKyoten* base = nullptr;
  CButai* unit = nullptr;
  // The facility's id for kFacility.
  std::int32_t facility = -1;
  bool operator==(const MapPick&) const = default;
};

class IGameViewSeams {
 public:
  // The game view's default camera set-up, then the stage's camera preset; the camera's
  // finish when the screen goes.
  virtual void SetupDefaultCamera() = 0;
  virtual void ApplyStageCameraPreset() = 0;
  virtual void FinishCamera() = 0;
  virtual void SetZoomOutLimit(bool on) = 0;
  virtual bool IsZoomOutLimited() = 0;
  virtual void SetInfoPanelsVisible(bool visible) = 0;
  virtual void MarkDirty() = 0;
  // The object under the cursor that passes the screen's filters, and the view's current
  // object.
  virtual MapPick PickUnderCursor() = 0;
  virtual MapPick GetCurrentObject() = 0;
  // Whether the screen point lies on a valid map cell (the cell then in cell).
  virtual bool IsMapCellValid(CPoint point, CPoint* cell) = 0;
  virtual bool IsMapDragging() = 0;
  // The game view's own key handler, update (with the hover manager) and finalisation.
  virtual void HandleViewKey(std::uint32_t key, bool repeat) = 0;
  virtual void UpdateView() = 0;
  virtual void FinalizeView() = 0;

 protected:
  ~IGameViewSeams() = default;
};

class IHudSeams {
 public:
  // The HUD's current command set to none (before the proceed / pause action).
  virtual void ClearCurrentCommand() = 0;
  virtual void RefreshParts(std::int32_t mask) = 0;
  virtual void RefreshInfoTray() = 0;
  virtual void RefreshCommandMenuMode() = 0;
  virtual void RefreshCommandAvailability() = 0;
  virtual void ClearSelection() = 0;
  virtual bool IsCommandWidgetHidden() = 0;
  virtual bool IsFirstWidgetHidden() = 0;
  virtual void ShowParts(std::int32_t mask) = 0;
  virtual void ClosePopupMenu() = 0;
  virtual void CloseMapPopupLists() = 0;
  virtual void PollAdvisorTicker() = 0;
  virtual bool IsMapInputAllowed() = 0;
  // OpenCommandInCurrentScene(0): the active panels of the three command contexts close.
  virtual void CloseAllCommandPanels() = 0;
  // The selected target of the current scene's command context and the view's selection.
  virtual void ClearCurrentCmdTarget() = 0;

 protected:
  ~IHudSeams() = default;
};

// The command panels of the time-running scene's command context.
class IPanelFactorySeams {
 public:
  // A new panel of the command under parent, or null when that panel does not exist yet.
  virtual widget* CreateCommandPanel(std::int32_t command, widget* parent) = 0;
  virtual void RegisterPanel(std::int32_t command, widget* panel) = 0;
  // Every panel of the context closes (ClosePanel with null).
  virtual void CloseAllPanels() = 0;
  virtual void ClearSelectedTarget() = 0;
  virtual void SetBaseTarget(CKyoten* base) = 0;
  virtual void SetUnitTarget(CButai* unit) = 0;
  // The active panel's answer to the strategy screen's panel query; 0 without one.
  virtual std::int32_t QueryActivePanel() = 0;

 protected:
  ~IPanelFactorySeams() = default;
};

// The time-running scene (scene 10) as the screens see it.
class IRunSceneSeams {
 public:
  virtual bool IsRunSceneCurrent() = 0;
  // Any halt flag, the hold pause, the hover pause or the stop flag.
  virtual bool IsRunHeld() = 0;
  virtual bool IsRunHeldByStart() = 0;
  virtual bool IsStopped() = 0;
  virtual bool IsHoldPause() = 0;
  virtual void SetHoldPause(bool on) = 0;
  virtual std::int32_t GetRunSubState() = 0;
  virtual std::int32_t GetHelpShown() = 0;
  virtual void SetHelpShown(std::int32_t value) = 0;
  virtual bool HasPlayerClan() = 0;
  // The proceed / pause operation of the scene.
  virtual void ProceedOrPause() = 0;

 protected:
  ~IRunSceneSeams() = default;
};

class CGameViewSeamRecorder final : public IGameViewSeams,
                                    public IHudSeams,
                                    public IPanelFactorySeams,
                                    public IRunSceneSeams {
 public:
  void SetupDefaultCamera() override { Note("camera default"); }
  void ApplyStageCameraPreset() override { Note("camera preset"); }
  void FinishCamera() override { Note("camera finish"); }
  void SetZoomOutLimit(bool on) override;
  bool IsZoomOutLimited() override { return zoom_out_limited; }
  void SetInfoPanelsVisible(bool visible) override;
  void MarkDirty() override { ++dirty_marks; }
  MapPick PickUnderCursor() override { return under_cursor; }
  MapPick GetCurrentObject() override { return current_object; }
  bool IsMapCellValid(CPoint point, CPoint* cell) override;
  bool IsMapDragging() override { return map_dragging; }
  void HandleViewKey(std::uint32_t key, bool repeat) override;
  void UpdateView() override { ++view_updates; }
  void FinalizeView() override { Note("view finalize"); }

  void ClearCurrentCommand() override { Note("hud command none"); }
  void RefreshParts(std::int32_t mask) override;
  void RefreshInfoTray() override { ++info_tray_refreshes; }
  void RefreshCommandMenuMode() override { Note("hud menu mode"); }
  void RefreshCommandAvailability() override { Note("hud availability"); }
  void ClearSelection() override { Note("hud selection clear"); }
  bool IsCommandWidgetHidden() override { return command_widget_hidden; }
  bool IsFirstWidgetHidden() override { return first_widget_hidden; }
  void ShowParts(std::int32_t mask) override;
  void ClosePopupMenu() override { Note("hud popup close"); }
  void CloseMapPopupLists() override { Note("map lists close"); }
  void PollAdvisorTicker() override { ++advisor_polls; }
  bool IsMapInputAllowed() override { return map_input_allowed; }
  void CloseAllCommandPanels() override { Note("command panels close"); }
  void ClearCurrentCmdTarget() override;

  widget* CreateCommandPanel(std::int32_t command, widget* parent) override;
  void RegisterPanel(std::int32_t command, widget* panel) override;
  void CloseAllPanels() override { Note("context close all"); }
  void ClearSelectedTarget() override;
  void SetBaseTarget(CKyoten* base) override;
  void SetUnitTarget(CButai* unit) override;
  std::int32_t QueryActivePanel() override { return active_panel_answer; }

  bool IsRunSceneCurrent() override { return run_scene_current; }
  bool IsRunHeld() override { return run_held; }
  bool IsRunHeldByStart() override { return run_held_by_start; }
  bool IsStopped() override { return stopped; }
  bool IsHoldPause() override { return hold_pause; }
  void SetHoldPause(bool on) override { hold_pause = on; }
  std::int32_t GetRunSubState() override { return run_sub_state; }
  std::int32_t GetHelpShown() override { return help_shown; }
  void SetHelpShown(std::int32_t value) override { help_shown = value; }
  bool HasPlayerClan() override { return player_clan; }
  void ProceedOrPause() override { Note("proceed or pause"); }

  void Note(std::string what) { journal.push_back(std::move(what)); }

  std::vector<std::string> journal;
  // The commands in the order their panels registered (-1 the default panel).
  std::vector<std::int32_t> registered;
  // CreateCommandPanel makes a plain widget for every command (off: none).
  bool make_panels = false;
  bool zoom_out_limited = false;
  bool info_panels_visible = true;
  std::int32_t dirty_marks = 0;
  MapPick under_cursor;
  MapPick current_object;
  bool map_cell_valid = true;
  CPoint cell{0, 0};
  bool map_dragging = false;
  std::int32_t view_updates = 0;
  std::int32_t info_tray_refreshes = 0;
  bool command_widget_hidden = false;
  bool first_widget_hidden = false;
  std::int32_t advisor_polls = 0;
  bool map_input_allowed = true;
  // The context's target: a base, a unit, or none.
  CKyoten* base_target = nullptr;
  CButai* unit_target = nullptr;
  std::int32_t active_panel_answer = 0;
  bool run_scene_current = false;
  bool run_held = false;
  bool run_held_by_start = false;
  bool stopped = false;
  bool hold_pause = false;
  std::int32_t run_sub_state = 2;
  std::int32_t help_shown = 0;
  bool player_clan = true;
};

// Each installer takes the answers (null: the process's recorder) and returns the previous
// ones (null for the recorder).
IGameViewSeams* SetGameViewSeams(IGameViewSeams* seams);
IGameViewSeams& GetGameViewSeams();
IHudSeams* SetHudSeams(IHudSeams* seams);
IHudSeams& GetHudSeams();
IPanelFactorySeams* SetPanelFactorySeams(IPanelFactorySeams* seams);
IPanelFactorySeams& GetPanelFactorySeams();
IRunSceneSeams* SetRunSceneSeams(IRunSceneSeams* seams);
IRunSceneSeams& GetRunSceneSeams();
CGameViewSeamRecorder& GetGameViewSeamRecorder();
