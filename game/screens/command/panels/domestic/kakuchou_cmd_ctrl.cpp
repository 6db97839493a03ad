// The district expansion panel, its map pick and its officer page.
#include "game/screens/command/panels/domestic/kakuchou_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/ai/plan/expansion_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/expansion_command.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/domestic/kakuchou_confirm_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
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
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/help_flags.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/system_clock.h"

namespace kkup = kakuchou_panel;
namespace pw = panel_wizard;

namespace {

// The officer list's tabs (the construction officer page's).

// The officer list's Term column: the days the officer alone needs.
std::int32_t KakuchouTermOfOfficer(const CBushou& officer, const CWorldRecord*, const CMapObject*,
                                   std::int32_t, std::int32_t) {
  // The day rule works on a list, so the officer is put into one by himself. The cast fits the
  // list's non-const element type.
  GameList<CBushou*> alone;
  alone.push_back(const_cast<CBushou*>(&officer));
  return CalcKakuchouDays(alone);
}

}  // namespace

// ---- CKakuchouMapPicker --------------------------------------------------------------------

CKakuchouMapPicker::CKakuchouMapPicker(CStrategyKakuchouCmdCtrl* panel)
    : CDistrictSitePicker(
          panel, panel, {kkup::kGuidePickBase, kkup::kGuideBaseHovered}, false,
          {&CanKakuchouKukaku, kkup::kGuidePickDistrict, kkup::kGuideDistrictHovered, false}) {}

// ---- CStrategyKakuchouCmdCtrl --------------------------------------------------------------

CStrategyKakuchouCmdCtrl::CStrategyKakuchouCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, kkup::kCommand, kkup::kTypeId) {
  blink_.Reset(henkou_panel::kPhaseNone);
}

CStrategyKakuchouCmdCtrl::~CStrategyKakuchouCmdCtrl() = default;

void CStrategyKakuchouCmdCtrl::Initialize() {
  SetHidden(true);
  SetMapInput(std::make_unique<CKakuchouMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
  // The function is registered under the command's id, outside this object, so Finalize() has to
  // take it out again.
  RegisterBushouTermFunction(kkup::kCommand, &KakuchouTermOfOfficer);
}

void CStrategyKakuchouCmdCtrl::Finalize() {
  RegisterBushouTermFunction(kkup::kCommand, nullptr);
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// Besides answering, this stores the refusal text as the disabled reason. EndBlink() relies on
// that when it calls this before another round and shows GetDisabledReason().
bool CStrategyKakuchouCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckExpansionCommand();
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyKakuchouCmdCtrl::IsValidTarget(const CKyoten* base, bool show) {
  std::string reason;
  // Without show no reason is asked for and the guide text stays as it is, so the test can run
  // silently.
  const bool valid = CanConfirmExpansionBase(base, true, show ? &reason : nullptr);
  if (!valid && show && !reason.empty()) SetGuideText(reason.c_str());
  return valid;
}

bool CStrategyKakuchouCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsValidTarget(entity.GetKyotenRaw(), report);
}

// OnExecute() and OnAuto() both ask this first, so neither can issue anything more while a blink
// is running.
bool CStrategyKakuchouCmdCtrl::IsStepOpen() const {
  return !blink_.IsRunning() && CStrategyBaseWizardCmdCtrl::IsStepOpen();
}

// Callers must expect null: before a site is chosen, or with an index outside 0..kDistrictCount -
// 1, there is no district to point to. A non-null result also proves that request_.base is set.
CKukaku* CStrategyKakuchouCmdCtrl::GetTargetDistrict() const {
  if (request_.base == nullptr || request_.district < 0 ||
      request_.district >= CKyoten::kDistrictCount)
    return nullptr;
  return &request_.base->District(request_.district);
}

void CStrategyKakuchouCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  // The qualified call reaches the version of CStrategyCmdCtrl directly, the plain one the version
  // that lookup finds from this class. The text is given to both.
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

// Called at the set-up and again in EndBlink(), as the order issued in between can change both
// figures.
void CStrategyKakuchouCmdCtrl::RefreshBarFigures() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetNumber2(GetParam(ParamId::KAKUCHOU_COMMAND_COST));
    bar->SetNumber1(GetCommandWorkerCount(kkup::kCommand, nullptr, 0));
  }
}

void CStrategyKakuchouCmdCtrl::SetUpProgressBar() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  WizardBarDesc desc;
  desc.captions = {"Base", "District", "Use", "Assigned"};
  // Five pages but four captions: the confirmation step has none.
  desc.pageCount = kkup::kBarPageCount;
  desc.icon = kkup::kBarIcon;
  desc.owner = this;
  desc.fieldMask = kkup::kBarFieldMask;
  desc.autoShown = true;
  bar->Setup(desc);
  RefreshBarFigures();
}

// previousBase_ goes along with the request, so that the next pick is not compared with a base
// from the round before.
void CStrategyKakuchouCmdCtrl::ResetRequest() {
  request_.Reset(nullptr);
  previousBase_ = nullptr;
}

void CStrategyKakuchouCmdCtrl::OnActivate() {
  ResetRequest();
  SetUpProgressBar();
  blink_.Reset(henkou_panel::kPhaseOpen);
  blinkLit_ = false;
  autoUsed_ = 0;
  continue_ = 0;
  // Kept by the panel, not in the game state, so that a save never holds a view's camera.
  const IMapCamera* camera = GetMapCamera();
  // The flag tells Finish() whether openingCamera_ holds a real position; without a camera at the
  // opening there is nothing to glide back to.
  hasOpeningCamera_ = camera != nullptr;
  if (camera != nullptr) openingCamera_ = camera->Read();
  CStrategyBaseWizardCmdCtrl::OnActivate();
  // Asked after the base class has activated. An unavailable command opens no map step and leaves
  // the top bar's state alone.
  if (!IsUnavailable()) {
    SetTopBarCommandState(kkup::kTopBarState);
    OpenStepPage(kkup::kBaseStep);
  }
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->Host().SetBaseMode(henkou_panel::kInfoBaseMode);
}

// Undoes what the command left on the view: the close view, the base mode set in OnActivate() and
// the map's candidate marks. The top bar is synced last, after the base class has deactivated.
void CStrategyKakuchouCmdCtrl::OnDeactivate() {
  closeView_.Leave();
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().SetBaseMode(0);
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CStrategyKakuchouCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  // Adds the "continue" choice wherever the base class would offer the plain confirm buttons;
  // other states pass unchanged.
  return state == pw::kConfirmButtons ? pw::kConfirmAndContinueButtons : state;
}

void CStrategyKakuchouCmdCtrl::DeactivateMapInput() {
  // Releases the focus on the base that OnExecute() sets for the blink.
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->GetActiveCamera().FocusOnBase(false, nullptr);
  CStrategyBaseWizardCmdCtrl::DeactivateMapInput();
}

// Opens the map pick or page of a step and can be called again for a step already open: a running
// map input or an existing page is kept, not built twice.
void CStrategyKakuchouCmdCtrl::OpenStepPage(std::int32_t step) {
  CGameViewScreen* view = CGameViewScreen::Current();
  switch (step) {
    case kkup::kBaseStep:
      if (IsMapInputActive()) return;
      closeView_.Leave();
      // Remembers the base chosen so far, so that SetBase() can tell a repeated pick from a new
      // one when the player has stepped back.
      previousBase_ = request_.base;
      ActivateMapInput(kkup::kBaseStep);
      return;
    case kkup::kDistrictStep:
      if (IsMapInputActive()) return;
      // The district step needs request_.base, which SetBase() has filled before it advances.
      closeView_.Enter(request_.base);
      if (view != nullptr) view->Host().MarkDirty();
      ActivateMapInput(kkup::kDistrictStep);
      return;
    case kkup::kUseStep:
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      if (request_.base != nullptr && GetPage() == nullptr) {
        auto* page = new CDistrictUsePage(GetParent(), this, district_use::Form::kExpansion);
        page->Initialize();
        page->SetTransitionState(strategy_wizard_page::kStateBuilt);
        SetPage(page);
      }
      ShowGuide(kkup::kGuideUse);
      return;
    case kkup::kOfficerStep:
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      if (request_.base != nullptr && GetPage() == nullptr) OpenOfficerPage();
      ShowGuide(kkup::kGuideOfficer);
      return;
    case kkup::kConfirmStep:
      // Officers who are not accepted send the player back to step 3. The step, the bar and the
      // page are all moved together, and the nested call ends there, since the officer case does
      // not call on.
      if (!AcceptKaihatsuOfficers(request_.officers)) {
        SetStep(kkup::kOfficerStep);
        if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(kkup::kOfficerStep);
        OpenStepPage(kkup::kOfficerStep);
        return;
      }
      if (GetPage() == nullptr) {
        auto* page = new CKakuchouConfirmPage(GetParent(), this);
        page->Initialize();
        SetPage(page);
      }
      return;
    default:
      return;
  }
}

// The callback holds a bare pointer to the panel, so the page must not outlive it. Fill() hands
// over the officers already in the request, which lets an earlier choice reappear when the player
// returns to the page.
void CStrategyKakuchouCmdCtrl::OpenOfficerPage() {
  auto* page = new CDistrictOfficerPage(
      GetParent(), this, kkup::kOfficerPageTypeId,
      [this](const std::vector<CBushou*>& officers) { SetOfficers(officers); });
  page->Initialize();
  page->Fill(request_.base, request_.district, request_.districtKind,
             {request_.officers.begin(), request_.officers.end()});
  SetPage(page);
}

void CStrategyKakuchouCmdCtrl::SetBase(CKyoten* base) {
  // A pick at this zoom level is dropped entirely: no request change, no bar change, no advance.
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == henkou_panel::kIgnoredZoomLevel)
    return;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(kkup::kBaseStep, ref);
  }
  // Picking base A again after stepping back keeps site, use and officers. Picking B instead
  // resets the request and blanks the bar's texts for steps 1, 2 and 3, which belonged to A.
  if (base != previousBase_) {
    request_.Reset(base);
    request_.districtKind = -1;
    if (bar != nullptr)
      for (const std::int32_t step : {kkup::kDistrictStep, kkup::kUseStep, kkup::kOfficerStep}) {
        bar->SetStepText(step, "", -1);
        bar->SetCaption("", step);
      }
  }
  previousBase_ = nullptr;
  AdvanceStep();
}

void CStrategyKakuchouCmdCtrl::SetDistrict(std::int32_t index) {
  // Stored before the bar is updated, because GetTargetDistrict() reads the index from the
  // request.
  request_.district = static_cast<std::int8_t>(index);
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && request_.base != nullptr) {
    CEntityRef ref;
    ref.SetKukaku(GetTargetDistrict());
    bar->SetStepTarget(kkup::kDistrictStep, ref);
  }
  AdvanceStep();
}

// Kinds 0..2 have a name on the bar, so 1 shows "Crafts"; another value shows an empty text but is
// stored in the request all the same.
void CStrategyKakuchouCmdCtrl::SetDistrictKind(std::int32_t kind) {
  request_.districtKind = static_cast<std::int8_t>(kind);
  if (CWizardProgressBar* bar = GetProgressBar())
    bar->SetStepText(kkup::kUseStep, kind >= 0 && kind < 3 ? kkup::kUseNames[kind] : "", -1);
  AdvanceStep();
}

// Reached through the officer page's callback. The helper is given the request's own list to fill,
// and the step moves on only after that.
void CStrategyKakuchouCmdCtrl::SetOfficers(const std::vector<CBushou*>& officers) {
  TakeDistrictOfficers(officers, &request_.officers, GetProgressBar(), kkup::kOfficerStep,
                       kkup::kOfficerCaption);
  AdvanceStep();
}

void CStrategyKakuchouCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  // From here on IsStepOpen() is false while the blink runs, which closes the buttons and pages to
  // input.
  blink_.Start(GetTimeMs());
  const CGundan* corps = GetCommandGundan();
  // The order goes out before the blink, which is mere display. The request must stay intact until
  // the blink ends, as the highlight takes base and district from it.
  IssueExpansionOrder(request_, corps != nullptr && corps->IsPlayerLordCorps() ? 1 : 0, true);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  // Hidden, not destroyed: Finish() destroys the page.
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  SetStep(kkup::kBlinkStep);
  if (CGameViewScreen* view = CGameViewScreen::Current(); view != nullptr && request_.base) {
    CMapCameraController& camera = view->GetActiveCamera();
    camera.StopMove();
    camera.FocusOnBase(true, request_.base);
  }
}

void CStrategyKakuchouCmdCtrl::OnExecuteAndContinue() {
  OnExecute();
  // The next round does not begin here. The mark waits for EndBlink(), which reads it when the
  // blink is over.
  continue_ = 1;
}

void CStrategyKakuchouCmdCtrl::OnAuto() {
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // The question names the speaker and the clan's lord, so both must exist before it is asked.
  if (speaker == nullptr || clan == nullptr || clan->GetDaimyou() == nullptr || !IsStepOpen())
    return;
  const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(clan->GetDaimyou())};
  if (GetSimPresentation().Ask(kkup::kRecommendQuestion, args, 0) != 1) return;
  GameList<CKyoten*> planned;
  AiPlanKakuchou(corps, &planned, true, 0, 1);
  // Begun only when something was planned, and matched by EndAutoRun() under the same condition
  // below; the two tests must stay alike.
  if (!planned.empty()) BeginAutoRun();
  std::string report;
  if (planned.empty()) {
    report = PanelSpeakerMsg(corps, kkup::kRecommendNone);
  } else if (planned.size() == 1) {
    report = PanelSpeakerMsg(corps, kkup::kRecommendOne, {MsgArg::Of(planned.front())});
  } else {
    // Reordered before the report, because front() supplies the one base it names. With three
    // planned bases the text gets that base and the number 3.
    SortKyotenByRandomKey(planned);
    report = PanelSpeakerMsg(
        corps, kkup::kRecommendSeveral,
        {MsgArg::Of(planned.front()), MsgArg::Number(static_cast<std::int32_t>(planned.size()))});
  }
  GetSimPresentation().ShowBushouMessageAt(report.c_str(), speaker, nullptr);
  if (!planned.empty()) {
    const std::vector<CKyoten*> marked(planned.begin(), planned.end());
    ShowBaseMarkers(marked);
    EndAutoRun();
  }
  if (CGameState* state = GetGameState()) state->SetHelpFlag(help_flag::kExpansionAutoUsed, true);
  // Keeps Finish() from moving the camera back after a recommendation.
  autoUsed_ = 1;
  // The command ends here even if nothing was planned. Update() sees the final step and calls
  // Finish().
  SetStep(kkup::kFinalStep);
  SetBarButtons(0);
  DeactivateMapInput();
  LeaveStep();
}

// Advances the blink and draws it in the same call, so it has to run each frame of step 5. A null
// highlight skips the drawing only; the time still runs and EndBlink() is still reached.
void CStrategyKakuchouCmdCtrl::RunExpansionHighlight(CDistrictHighlight* highlight) {
  if (GetStep() != kkup::kBlinkStep || !blink_.IsRunning()) return;
  blinkLit_ = blink_.Step(GetTimeMs());
  const CKukaku* district = GetTargetDistrict();
  if (blinkLit_ && highlight != nullptr && district != nullptr)
    highlight->ShowForCommand(*district, request_.base->GetDistrictCell(request_.district, 0),
                              henkou_panel::kLitStyle);
  if (blink_.IsDone()) EndBlink();
}

// Decides what follows the blink: the end of the command, a new round, or a cancel if the command
// is no longer available.
void CStrategyKakuchouCmdCtrl::EndBlink() {
  blinkLit_ = false;
  SetStep(kkup::kConfirmStep);
  if (continue_ == 0) {
    SetStep(kkup::kFinalStep);
    DeactivateMapInput();
    LeaveStep();
    return;
  }
  // Cleared at once, so that the mark counts for one round only.
  continue_ = 0;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetHidden(false);
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
  }
  RefreshBarFigures();
  SetBarButtons(0);
  // The order just issued may have used up what the command needs, so availability is tested
  // afresh. On refusal the speaker gives the reason and Update() finishes from the cancel step.
  if (!CanActivate()) {
    GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(),
                                             PanelSpeaker(GetCommandGundan()), nullptr);
    if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
    SetStep(kkup::kCancelStep);
    DeactivateMapInput();
    LeaveStep();
    return;
  }
  ResetRequest();
  // The qualified call matters: this class's own version would run OnExecute() and not start the
  // next round.
  CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
}

void CStrategyKakuchouCmdCtrl::Update() {
  // Polled before the base class updates, and the result is kept for the test further down.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  // The base update may have ended the command, in which case neither blink nor finish may run.
  if (!IsRunning()) return;
  CMapOverlaySet* overlays = GetMapOverlaySet();
  RunExpansionHighlight(overlays != nullptr ? &overlays->Highlight() : nullptr);
  // Finishing waits until nothing is pending and the panel state is back at kNone, so a step that
  // is still being left is not cut short.
  if (pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (GetStep() == kkup::kCancelStep) {
    blink_.Reset(henkou_panel::kPhaseDone);
    Finish();
  } else if (GetStep() == kkup::kFinalStep) {
    Finish();
  }
}

// The step is read for the camera's return before it is set back to the base step; swapping the
// two would lose the glide. A cancelled command leaves the camera where it is.
void CStrategyKakuchouCmdCtrl::Finish() {
  closeView_.Leave();
  // Through step 6 the camera glides back to where it stood when the command opened.
  if (GetStep() == kkup::kFinalStep && autoUsed_ == 0 && hasOpeningCamera_)
    if (IMapCamera* camera = GetMapCamera())
      camera->MoveTo(openingCamera_, kkup::kReturnMoveMs, false);
  ResetRequest();
  DestroyPage();
  SetStep(kkup::kBaseStep);
  OpenCommandInCurrentScene(0);
}
