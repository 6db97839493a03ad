// The district change panel, its map pick and its officer page.
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"

#include <algorithm>

#include "game/command/command_workers.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/domestic/henkou_confirm_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns_status.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/system_clock.h"

namespace hp = henkou_panel;

namespace {

// The officer list's tabs and its argument.
// The names of the three uses on the progress bar.
constexpr const char* kHenkouUseNames[3] = {"Agriculture", "Crafts", "Conscripts"};

}  // namespace

// ---- CHenkouMapPicker ----------------------------------------------------------------------

CHenkouMapPicker::CHenkouMapPicker(CStrategyHenkouCmdCtrl* panel)
    : CDistrictSitePicker(
          panel, panel, {hp::kGuidePickBase, hp::kGuideBaseHovered}, true,
          {&CanHenkouKukaku, hp::kGuidePickDistrict, hp::kGuideDistrictHovered, true}) {}

// ---- CHenkouBlink --------------------------------------------------------------------------

bool CHenkouBlink::Step(std::uint64_t now) {
  // A zero phaseTime_ means that no blink is running, either because none was started or because
  // the last one ended.
  if (phaseTime_ == 0) return false;
  // The comparison is strict: a blink started at 10000 still waits at 10500 and begins with the
  // first frame from 10501 on.
  if (phase_ == hp::kPhaseWaiting && now - phaseTime_ > hp::kBlinkDelayMs)
    phase_ = hp::kPhaseStarting;
  // The clock restarts with the frame that begins the blink, so a late frame does not shorten it.
  // The same call goes on to the drawing test with an elapsed time of 0, which is lit.
  if (phase_ == hp::kPhaseStarting) {
    phaseTime_ = now;
    phase_ = hp::kPhaseBlinking;
  }
  if (phase_ != hp::kPhaseBlinking) return false;
  const std::uint64_t elapsed = now - phaseTime_;
  // The elapsed time was taken before the clock is cleared, so the closing frame still gets its
  // proper half: at 1016 ms it is lit (10 is even), at 1100 ms dark (11 is odd).
  if (elapsed > hp::kBlinkLengthMs) {
    phase_ = hp::kPhaseDone;
    phaseTime_ = 0;
  }
  return hp::IsBlinkLit(elapsed);
}

// ---- CStrategyHenkouCmdCtrl ----------------------------------------------------------------

CStrategyHenkouCmdCtrl::CStrategyHenkouCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, hp::kCommand, hp::kTypeId) {
  request_.use = 0;
}

CStrategyHenkouCmdCtrl::~CStrategyHenkouCmdCtrl() = default;

void CStrategyHenkouCmdCtrl::Initialize() {
  auto picker = std::make_unique<CHenkouMapPicker>(this);
  // The map input takes ownership of the picker in the next call, so the plain pointer has to be
  // taken before the move.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CStrategyBaseWizardCmdCtrl::Initialize();
  RegisterBushouTermFunction(hp::kCommand, &HenkouTermOfOfficer);
}

void CStrategyHenkouCmdCtrl::Finalize() {
  // The term function is registered under the command's number and not with this object, so it has
  // to be withdrawn here or it would stay registered after the panel is finalized.
  RegisterBushouTermFunction(hp::kCommand, nullptr);
  picker_ = nullptr;
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// The refusal's text is kept as the disabled reason; EndBlink has an officer speak it when a
// repeated order is no longer possible.
bool CStrategyHenkouCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckHenkouAvailable(GetCommandGundan());
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// The one test behind both IsMapCandidate and IsPickableBase, so the marked bases and the pickable
// ones follow the same rule. A silent test asks for no reason and leaves the guide text as it is.
bool CStrategyHenkouCmdCtrl::IsValidTarget(const CKyoten* base, bool show) {
  std::string reason;
  const bool valid = IsValidHenkouTarget(GetCommandGundan(), base, show ? &reason : nullptr);
  if (!valid && show && !reason.empty()) SetGuideText(reason.c_str());
  return valid;
}

bool CStrategyHenkouCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsValidTarget(entity.GetKyotenRaw(), report);
}

std::int32_t CStrategyHenkouCmdCtrl::CanAct() const { return blink_.IsRunning() ? 0 : 1; }

// An index of -1 stands for no choice, and the range is tested before District is called. The
// result points into the base and is not owned by the panel.
CKukaku* CStrategyHenkouCmdCtrl::GetTargetDistrict() const {
  if (request_.base == nullptr || request_.district < 0 ||
      request_.district >= CKyoten::kDistrictCount)
    return nullptr;
  return &request_.base->District(request_.district);
}

void CStrategyHenkouCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

void CStrategyHenkouCmdCtrl::SetUpProgressBar() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  WizardBarDesc desc;
  // Four captions serve five pages; the confirmation has none.
  desc.captions = {"Base", "District", "Use", "Assigned"};
  desc.pageCount = hp::kBarPageCount;
  desc.icon = hp::kBarIcon;
  desc.owner = this;
  desc.fieldMask = hp::kBarFieldMask;
  bar->Setup(desc);
  bar->SetNumber2(GetParam(ParamId::HENKOU_COMMAND_COST));
  bar->SetNumber1(GetCommandWorkerCount(hp::kCommand, nullptr, 0));
}

// The officers are not cleared here. The base step then records a null previousBase_, so the next
// base picked counts as a new one and SetBase empties the list.
void CStrategyHenkouCmdCtrl::ResetChoices() {
  request_.base = nullptr;
  request_.district = -1;
  request_.use = 0;
}

void CStrategyHenkouCmdCtrl::OnActivate() {
  ResetChoices();
  SetUpProgressBar();
  // Resetting also clears the blink's clock, so CanAct answers 1 and the use page takes input from
  // the start.
  blink_.Reset(hp::kPhaseOpen);
  repeat_ = 0;
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) OpenStepPage(hp::kBaseStep);
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->Host().SetBaseMode(hp::kInfoBaseMode);
}

void CStrategyHenkouCmdCtrl::OnDeactivate() {
  // The close view is left here as well as in Finish, so it also ends when the panel is
  // deactivated in the middle of a district pick.
  closeView_.Leave();
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().SetBaseMode(0);
  // The candidates live in the marker state outside this panel and would outlast the command if
  // they were not cleared.
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
}

// Releases the camera focus that OnExecute sets on the changed base; both closing paths of
// EndBlink come through here.
void CStrategyHenkouCmdCtrl::DeactivateMapInput() {
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->GetActiveCamera().FocusOnBase(false, nullptr);
  CStrategyBaseWizardCmdCtrl::DeactivateMapInput();
}

// A step that is already open is not built twice: the map steps return while map input is active,
// and the page steps create a page only when none is set. The guide text of the use and officer
// steps is shown again either way.
void CStrategyHenkouCmdCtrl::OpenStepPage(std::int32_t step) {
  CGameViewScreen* view = CGameViewScreen::Current();
  switch (step) {
    case hp::kBaseStep:
      if (IsMapInputActive()) return;
      closeView_.Leave();
      // The base chosen so far is remembered before the new pick, which lets SetBase tell the same
      // base from another one.
      previousBase_ = request_.base;
      ActivateMapInput(hp::kBaseStep);
      return;
    case hp::kDistrictStep:
      if (IsMapInputActive()) return;
      // The district is picked inside the close view of the chosen base, so the view is entered
      // before map input starts; going back to the base step leaves it again.
      closeView_.Enter(request_.base);
      previousDistrict_ = request_.district;
      if (view != nullptr) view->Host().MarkDirty();
      ActivateMapInput(hp::kDistrictStep);
      return;
    case hp::kUseStep:
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      if (request_.base != nullptr && GetPage() == nullptr) {
        auto* page = new CDistrictUsePage(GetParent(), this, district_use::Form::kChange);
        page->Initialize();
        page->SetTransitionState(strategy_wizard_page::kStateBuilt);
        SetPage(page);
      }
      ShowGuide(hp::kGuideUse);
      return;
    case hp::kOfficerStep:
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      if (request_.base != nullptr && GetPage() == nullptr) OpenOfficerPage();
      ShowGuide(hp::kGuideOfficer);
      return;
    case hp::kConfirmStep: {
      // The confirmation opens only with officers that pass this test; a list that is refused
      // sends the player back one step.
      if (!AcceptKaihatsuOfficers(request_.officers)) {
        // The officer step opens again in place of the confirmation, without a sound.
        SetStep(hp::kOfficerStep);
        if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(hp::kOfficerStep);
        OpenStepPage(hp::kOfficerStep);
        return;
      }
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      if (GetPage() == nullptr) OpenConfirmPage();
      return;
    }
    default:
      return;
  }
}

void CStrategyHenkouCmdCtrl::OpenOfficerPage() {
  auto* page = new CDistrictOfficerPage(
      GetParent(), this, hp::kOfficerPageTypeId,
      [this](const std::vector<CBushou*>& officers) { ChooseOfficers(officers); });
  page->Initialize();
  // The officers chosen earlier are handed over as a copy, so coming back to this step starts from
  // them. Fill needs the base, district and use already set in the request.
  page->Fill(request_.base, request_.district, request_.use,
             {request_.officers.begin(), request_.officers.end()});
  SetPage(page);
}

void CStrategyHenkouCmdCtrl::OpenConfirmPage() {
  auto* page = new CHenkouConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyHenkouCmdCtrl::SetBase(CKyoten* base) {
  // A pick at this zoom level returns before anything is stored, so the choices stay and the
  // wizard remains at the base step.
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == hp::kIgnoredZoomLevel)
    return;
  request_.base = base;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(hp::kBaseStep, ref);
  }
  // After base A with district 2, going back and picking A again keeps everything. Picking B sets
  // district and use to -1, empties the officers and blanks the bar's texts for those three steps.
  if (base != previousBase_) {
    request_.district = -1;
    request_.use = -1;
    request_.officers.clear();
    if (bar != nullptr)
      for (const std::int32_t step : {hp::kDistrictStep, hp::kUseStep, hp::kOfficerStep}) {
        bar->SetStepText(step, "", -1);
        bar->SetCaption("", step);
      }
  }
  previousBase_ = nullptr;
  // The step moves on last, since the page of the next step is built from the request.
  AdvanceStep();
}

void CStrategyHenkouCmdCtrl::SetDistrict(std::int32_t index) {
  // The index is stored first because GetTargetDistrict, used for the bar below, reads it from the
  // request.
  request_.district = static_cast<std::int8_t>(index);
  if (request_.base != nullptr) {
    if (CWizardProgressBar* bar = GetProgressBar()) {
      CEntityRef ref;
      ref.SetKukaku(GetTargetDistrict());
      bar->SetStepTarget(hp::kDistrictStep, ref);
      if (index != previousDistrict_) {
        bar->SetStepText(hp::kUseStep, "", -1);
        bar->SetCaption("", hp::kUseStep);
      }
    }
    // Another district drops only the use. The officers stay, and the confirmation step tests them
    // again.
    if (index != previousDistrict_) request_.use = -1;
  }
  AdvanceStep();
}

void CStrategyHenkouCmdCtrl::SetUse(std::int32_t use) {
  request_.use = static_cast<std::int8_t>(use);
  // A use outside 0 to 2 shows an empty text instead of reading past the names.
  if (CWizardProgressBar* bar = GetProgressBar())
    bar->SetStepText(hp::kUseStep, use >= 0 && use < 3 ? kHenkouUseNames[use] : "", -1);
  AdvanceStep();
}

void CStrategyHenkouCmdCtrl::ChooseOfficers(const std::vector<CBushou*>& officers) {
  TakeDistrictOfficers(officers, &request_.officers, GetProgressBar(), hp::kOfficerStep,
                       hp::kOfficerCaption);
  AdvanceStep();
}

void CStrategyHenkouCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  // From here on CanAct answers 0 until the blink ends, so the use buttons take no input while the
  // changed district is shown.
  blink_.Start(GetTimeMs());
  IssueHenkouOrder(request_);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetDisabled(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetDisabled(true);
  SetBarButtons(0);
  // RunChangeHighlight works only in this step and with the blink running, so both the Start above
  // and this step are needed.
  SetStep(hp::kBlinkStep);
  if (CGameViewScreen* view = CGameViewScreen::Current(); view != nullptr && request_.base) {
    CMapCameraController& camera = view->GetActiveCamera();
    // A camera move still under way is stopped before the focus on the changed base begins.
    camera.StopMove();
    camera.FocusOnBase(true, request_.base);
  }
}

void CStrategyHenkouCmdCtrl::OnExecuteAndContinue() {
  OnExecute();
  // Setting the flag after OnExecute is early enough: EndBlink alone reads it, and it runs from
  // Update once the wait and the blink have passed, at least 1.5 seconds later.
  repeat_ = 1;
}

void CStrategyHenkouCmdCtrl::RunChangeHighlight(CDistrictHighlight* highlight) {
  if (GetStep() != hp::kBlinkStep || !blink_.IsRunning()) return;
  // The blink is stepped even without a highlight to draw into, so the command still comes to its
  // end when there is no map overlay.
  const bool lit = blink_.Step(GetTimeMs());
  const CKukaku* district = GetTargetDistrict();
  if (lit && highlight != nullptr && district != nullptr)
    highlight->ShowForCommand(*district, request_.base->GetDistrictCell(request_.district, 0),
                              hp::kLitStyle);
  // This comes after the drawing because EndBlink may clear request_.base, which the highlight
  // call uses.
  if (blink_.IsDone()) EndBlink();
}

// Ends the round in one of three ways: back to the base for another order, cancelled because no
// further order is possible, or finished. The last two only set the step and leave it; Update
// closes the command later.
void CStrategyHenkouCmdCtrl::EndBlink() {
  SetStep(hp::kConfirmStep);
  CWizardProgressBar* bar = GetProgressBar();
  if (repeat_ != 0) {
    // The flag counts for one round, so the next order closes the command unless Execute and
    // Continue is chosen again.
    repeat_ = 0;
    if (bar != nullptr) {
      bar->SetDisabled(false);
      bar->SetGoldText(-1, 0);
      bar->SetWorkerText(-1);
      // Cost and worker count are read again, since the order just issued may have changed them.
      bar->SetNumber2(GetParam(ParamId::HENKOU_COMMAND_COST));
      bar->SetNumber1(GetCommandWorkerCount(hp::kCommand, nullptr, 0));
    }
    if (CStrategyWizardPage* page = GetPage()) page->SetDisabled(false);
    SetBarButtons(0);
    // The order just issued can use up what the next one needs, so availability is tested again
    // before the wizard restarts.
    if (!CanActivate()) {
      CBushou* speaker = PanelSpeaker(GetCommandGundan());
      GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(), speaker, nullptr);
      SetStep(hp::kCancelStep);
      DeactivateMapInput();
      LeaveStep();
      return;
    }
    // With no previous base, even the base just used counts as new in the next round and its old
    // district, use and officers are not carried over.
    previousBase_ = nullptr;
    ResetChoices();
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  SetStep(hp::kFinalStep);
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyHenkouCmdCtrl::Update() {
  // The poll is read before the base class updates. A frame in which it reported something does
  // not close the command; the test below waits for a later one.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  // The base class's update can end the panel's run, and then neither the blink nor the closing
  // may go on.
  if (!IsRunning()) return;
  CMapOverlaySet* overlays = GetMapOverlaySet();
  RunChangeHighlight(overlays != nullptr ? &overlays->Highlight() : nullptr);
  // The command closes only when the panel state is back at none, so leaving the step is complete
  // before Finish clears the choices.
  if (pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (GetStep() == hp::kCancelStep) {
    // A cancelled command can stop in any phase; the reset clears the clock so that CanAct no
    // longer reports a running blink.
    blink_.Reset(hp::kPhaseDone);
    Finish();
  } else if (GetStep() == hp::kFinalStep) {
    Finish();
  }
}

void CStrategyHenkouCmdCtrl::Finish() {
  closeView_.Leave();
  ResetChoices();
  DestroyPage();
  SetStep(0);
  // The current scene is switched to command 0 last, when the panel no longer holds a base, a page
  // or the close view.
  OpenCommandInCurrentScene(0);
}
