// CMilitaryPlanCmdCtrl: what the war council (command 63) and the corps instructions (64 to
// 66) share on the wizard base. Both run as one map step: the wizard stays at step 0 while
// the plan object (CGungiCouncil, CGundanShijiCommand) walks its own steps, the map input
// hands clicks, right clicks and hovering to the panel, and the forces display shows the
// planned units against the target. When the plan is confirmed or cancelled the panel lets
// the plan finish (commit, or every unit back) and the wizard leaves; a panel closed in any
// other way (the phase end, another command, the screen going) closes its plan, which
// returns every unit it raised.
//
// The planned units' routes are shown through IPlanRouteDisplay, which the march-route overlay
// answers unless a test installs another. While the plan is reviewed, the map-object command
// popups hold one button over the home base of every plan unit (PressBaseButton).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/command/military/gungi_council.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/military/forces_display.h"
#include "game/screens/command/panels/personnel_wizard.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CAdvisorBalloon;
class CButai;
class CKyoten;
class CMapObject;
class CMilitaryPlanCmdCtrl;
class CSeiryoku;

namespace military_plan {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kPickedSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
inline constexpr std::int32_t kBackSound = 37;
inline constexpr std::int32_t kPickableCursor = 0;
inline constexpr std::int32_t kNormalCursor = 14;
inline constexpr std::int32_t kNoCameraMoveOption = 32;
inline constexpr std::int32_t kRightClickBackOption = 43;
inline constexpr std::int32_t kCameraMoveMs = 500;
// The status balloon stands this far below the top bar.
inline constexpr std::int32_t kStatusOffsetY = 80;
// The target marker stands this far right of the middle of the target's name plate.
inline constexpr std::int32_t kMarkerPlateShiftX = 12;
}  // namespace military_plan

// What a plan panel marks on the map in its current step: the two marked-base lists, the
// base it focuses on (a base holding a plan unit), and whether the bases the player's clan was
// asked to help at are marked as well (while a target is picked).
struct PlanMapMarks {
  std::vector<CKyoten*> first;
  std::vector<CKyoten*> second;
  CKyoten* focused = nullptr;
  bool helpRequests = false;

  // Nothing marked (the lists keep their storage).
  void Clear() {
    first.clear();
    second.clear();
    focused = nullptr;
    helpRequests = false;
  }
};

// The guide line of a target pick. The hovered object's kind chooses a row (a base, a unit);
// a candidate gives the row's first message, an object on the wrong side of the command (one
// not hostile to the clan when the command aims at enemies, a hostile one when it aims at
// friends) its third, any other its second; anything else under the cursor gives `nothing`.
struct PlanTargetGuideRow {
  std::int32_t candidate;
  std::int32_t other;
  std::int32_t wrongSide;
};
struct PlanTargetGuide {
  bool aimsAtHostile;
  PlanTargetGuideRow base;
  PlanTargetGuideRow unit;
  std::int32_t nothing;
};
std::int32_t PlanTargetGuideMessage(const PlanTargetGuide& guide, const CSeiryoku* clan,
                                    const GameList<CMapObject*>& candidates,
                                    const CMapObject* hovered);

// The route overlay as the plan panels use it: the shown list emptied and a unit's route
// added to it, and whether a route pick runs (clicks and hovering are ignored then).
class IPlanRouteDisplay {
 public:
  virtual ~IPlanRouteDisplay() = default;
  virtual void ClearShownRoutes() = 0;
  virtual void ShowUnitRoute(CButai* unit) = 0;
  virtual bool IsPicking() const = 0;
  // The pick ends (the panel closes while one runs).
  virtual void EndPick() = 0;
};
// Installs a display in place of the march-route overlay (null: the overlay again); returns
// the one installed before (null for the overlay).
IPlanRouteDisplay* SetPlanRouteDisplay(IPlanRouteDisplay* display);
// The installed display, else the overlay's (which does nothing while no overlay exists).
IPlanRouteDisplay* GetPlanRouteDisplay();

// The map input of a plan panel.
class CPlanMapInput final : public CStrategyWizardMapInput {
 public:
  explicit CPlanMapInput(CMilitaryPlanCmdCtrl* panel);
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CMilitaryPlanCmdCtrl* panel_;
};

class CMilitaryPlanCmdCtrl : public CPersonnelWizardCmdCtrl {
 public:
  CMilitaryPlanCmdCtrl(widget* parent, std::int32_t command);
  ~CMilitaryPlanCmdCtrl() override;

  // The map input, the wizard's own widgets, then the forces display (disabled).
  void Initialize() override;
  // The progress bar, the wizard's activation, the map step, the bar's buttons.
  void OnActivate() override;
  // The plan closes (its units return unless committed); the display goes.
  void OnDeactivate() override;
  // The wizard's poll, then the plan's frame; a confirmed or cancelled plan finishes and the
  // wizard leaves.
  void Update() override;
  void FocusCamera() override;
  void RestoreCamera() override;
  std::int32_t GetFirstStep() override { return -1; }

  // What the map-object popup and the sortie dialog tell the plan panel that is the current
  // scene's command (nothing when none is): a unit sent out joins the plan, a unit that left
  // leaves it, the popup's closing sends the pending sortie out. The war council and the corps
  // instructions take the same notifications.
  static void NotifyUnitEvent(GungiUnitEvent kind, CMapObject* unit);

  // ---- the map, from the map input
  // A left click on the hovered object (null: none).
  virtual void OnMapClick(CMapObject* hovered) = 0;
  // A right click with option 43 on.
  virtual void OnMapBack() = 0;
  // The marks, the cursor and the guide for the hovered object. The marks go to the map marker
  // state: the first list as its candidates, the second list, the focused base, and the help
  // request bases when the step marks them and there are any (else the ones before stay).
  void OnHover(CMapObject* hovered);
  // Whether a click on the object would be taken in the current step.
  virtual bool IsAcceptable(CMapObject* object) const = 0;
  // What the map marks in the current step with the object under the cursor (null: none).
  virtual void CollectMarks(CMapObject* hovered, PlanMapMarks& out) const = 0;
  // The guide line for the hovered object (null: nothing under the cursor); none by default.
  virtual void ShowHoverGuide(CMapObject* hovered) { static_cast<void>(hovered); }
  // The command effects over the map objects of the current step; none by default.
  virtual void ShowMapEffects() {}

  // A side's toggle: the side's rows shown or hidden.
  void OnToggle(std::size_t side);
  bool IsExpanded(std::size_t side) const { return expanded_.at(side); }
  const CForcesDisplay& Display() const { return display_; }
  // The display, the bar buttons and the routes from the plan.
  void RefreshPlan();
  // The marker over the reviewed target, else hidden: centred over the target's name plate
  // (12 pixels right) one plate height above it, or left of the target's screen point when it
  // shows no plate.
  void PlaceTargetMarker();
  // The commander's assessment in his balloon (hidden without one).
  const CAdvisorBalloon* StatusBalloon() const { return balloon_; }
  // The on-map button over the home base of a plan unit (shown while the plan is reviewed):
  // the unit returns into the base as the pending sortie, the base's panel opens on it and
  // the base becomes the scene's command target.
  void PressBaseButton(CKyoten* base);

 protected:
  // The plan's figures as the display shows them.
  virtual ForcesView View() const = 0;
  // The plan's units (routes and the execute button).
  virtual const GameList<CMapObject*>& PlanUnits() const = 0;
  // The plan is reviewed: the table shows, the routes are drawn and re-plan is possible.
  virtual bool IsReviewing() const = 0;
  // The plan takes the base's unit back as its pending sortie (a pending one goes out first).
  virtual void TakeBackForSortie(CKyoten* base) = 0;
  // A notification of NotifyUnitEvent, handed to the plan.
  virtual void OnUnitEvent(GungiUnitEvent kind, CMapObject* unit) = 0;
  // The plan asks to finish (confirmed or cancelled).
  virtual bool IsFinishing() const = 0;
  // One frame of the plan: its steps, or the finish.
  virtual void UpdatePlan() = 0;
  virtual void ClosePlan() = 0;
  // The zoom level the camera takes when the plan opens (-1: none).
  virtual std::int32_t FocusLevel() const = 0;
  // The commander's assessment of the current step as a message (0: none).
  virtual std::int32_t StatusMessage() const { return 0; }
  // Where the camera moves while it zooms (false: it zooms where it stands).
  virtual bool FocusPoint(Vector4* at) const {
    static_cast<void>(at);
    return false;
  }
  virtual std::uint32_t BarButtonMask() const = 0;
  virtual std::int32_t BarIcon() const = 0;
  virtual std::int32_t BarPageCount() const = 0;
  virtual std::int32_t TopBarState() const = 0;
  void ClearRequest() override { ClosePlan(); }
  // The wizard leaves at the exit step.
  void Leave();
  void ResetToggles();

 private:
  void RefreshStatus();
  // One on-map button over the home base of every plan unit while reviewing, none otherwise.
  void SyncBaseButtons();
  void RemoveBaseButtons();
  // The map marker state's lists and focused base emptied.
  static void ClearMapMarks();

  CForcesDisplay display_;
  CAdvisorBalloon* balloon_ = nullptr;
  std::string statusText_;
  CPlanMapInput* input_ = nullptr;
  std::array<bool, 2> expanded_{};
  std::vector<CKyoten*> buttonBases_;
  bool cameraPushed_ = false;
};
