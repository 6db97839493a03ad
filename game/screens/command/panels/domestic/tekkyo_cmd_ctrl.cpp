// The fortress demolition panel, its map pick and its confirmation page, and the HUD's
// answer to a map object leaving the map.
#include "game/screens/command/panels/domestic/tekkyo_cmd_ctrl.h"

#include "game/command/command_workers.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/player_view.h"

namespace tkp = tekkyo_panel;
namespace cs = confirm_sheet;
namespace pw = panel_wizard;

namespace {

// The confirmation page (page-relative): the labor band, then the gold band.
constexpr dialog_part kTekkyoParts[] = {
    cs::Band({178, 132, 412, 56}),
    cs::Band({178, 200, 412, 52}),
    cs::Divider({182, 154, 404, 2}),
    cs::Divider({182, 222, 404, 2}),
    cs::Picture(panel_values::kWorkerIcon, {286, 163, 20, 20}),
    cs::Picture(panel_values::kGoldIcon, {236, 228, 20, 20}),
};
// In the order of CTekkyoConfirmWidget::Value, after the two captions.
constexpr PanelValueLabel kTekkyoLabels[] = {
    cs::Now({310, 163, 30, 20}),
    cs::After({428, 163, 30, 20}),
    cs::Now({260, 228, 80, 20}),
    cs::After({428, 228, 80, 20}),
    cs::Caption("Labor", {182, 134, 40, 20}),
    cs::Caption("Gold", {182, 202, 40, 20}),
};
constexpr AnimatedPictureLayout kTekkyoArrows[] = {cs::Arrow({363, 164, 42, 20}),
                                                   cs::Arrow({363, 229, 42, 20})};
constexpr PanelPageLayout kTekkyoSheet{kTekkyoParts, kTekkyoArrows, kTekkyoLabels};

std::int32_t TekkyoPanelCost() { return GetParam(ParamId::NAISEI_H07_TEKKYO_COMMAND_COST); }
std::int32_t TekkyoPanelWorkers() { return GetCommandWorkerCount(tkp::kCommand, nullptr, 0); }
void PlayTekkyoSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, pw::kSoundMode); }

}  // namespace

// The HUD result is dropped because the call is made only for its effect, and it comes before the
// removal so that the lists belong to an existing HUD.
void RemoveObjectFromHudLists(const CMapObject* object) {
  static_cast<void>(GetMainHud());
  // The lists compare the pointer only; they never write through it.
  hud_jump::RemoveFromJumpLists(const_cast<CMapObject*>(object));
}

// ---- CTekkyoMapPick ------------------------------------------------------------------------

CTekkyoMapPick::CTekkyoMapPick(CStrategyTekkyoCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// A click does not look at the cursor itself. It takes the target base that the last Refresh
// stored, so a null target means the hover found nothing or was refused, and only the refusal
// sound plays. Clicks outside the pick step, or while the owner is not ready, are ignored without
// a sound.
void CTekkyoMapPick::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != tkp::kPickStep || !IsOwnerReady()) return;
  if (CKyoten* fortress = GetTargetBase()) {
    PlayTekkyoSound(pw::kPickedSound);
    panel_->SetTarget(fortress);
    HideHudInfoTray();
  } else {
    PlayTekkyoSound(pw::kRefusedSound);
  }
}

// Works in two halves: the effects and marker candidates are renewed from the panel's lists on
// each call in the pick step, then the hovered base is tested and becomes the target that
// OnLButtonUp will use.
void CTekkyoMapPick::Refresh() {
  if (GetMode() != tkp::kPickStep) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  const TekkyoLists& lists = panel_->GetLists();
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CKyoten* fortress : lists.a) effects->Show(fortress, 0);
  // The candidates live in shared marker state, not in this object, so the panel has to clear them
  // itself in OnDeactivate and when Update restarts the command.
  GetMapMarkerState().candidates.assign(lists.a.begin(), lists.a.end());
  // During a drag the method stops here, so the target, guide line and cursor keep what the last
  // hover gave them.
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  // The target is dropped before the test, so each path that does not accept the hovered base
  // leaves it null.
  SetTargetBase(nullptr);
  CKyoten* under = HoveredBaseOf(view->Tracker().Hovered());
  if (under == nullptr) {
    panel_->ShowGuide(tkp::kGuideNothing);
  } else if (panel_->CheckTarget(under, true)) {
    // A refusal needs no branch of its own: CheckTarget was called with report on and has already
    // put the reason in the guide line.
    panel_->ShowGuide(tkp::kGuideDemolishable);
    SetTargetBase(under);
  }
  // The cursor follows the target set just above, so it shows the picked shape exactly when a
  // click would be accepted.
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? pw::kCursorPicked
                                                       : pw::kCursorNothingPicked);
}

// ---- CTekkyoConfirmWidget ------------------------------------------------------------------

CTekkyoConfirmWidget::CTekkyoConfirmWidget(widget* parent, CStrategyTekkyoCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kTekkyoSheet), panel_(panel) {}

// The four figures come from the acting corps alone and do not depend on which fortress was
// picked. Only the advice looks at the target, so SetTarget must have run before this page is
// filled.
void CTekkyoConfirmWidget::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const TekkyoFigures figures = GetTekkyoFigures(corps);
  SetValue(kWorkersNow, NumToText(figures.workersNow));
  SetValue(kWorkersAfter, NumToText(figures.workersAfter));
  SetValue(kGoldNow, NumToText(figures.goldNow));
  SetValue(kGoldAfter, NumToText(figures.goldAfter));
  Advise(WouldTribesDefect(corps, panel_->GetTarget()) ? tkp::kAdviceTribesDefect
                                                       : tkp::kAdvicePlain);
}

// ---- CStrategyTekkyoCmdCtrl ----------------------------------------------------------------

CStrategyTekkyoCmdCtrl::CStrategyTekkyoCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, tkp::kCommand, tkp::kTypeId) {}

void CStrategyTekkyoCmdCtrl::Initialize() {
  SetHidden(true);
  SetMapInput(std::make_unique<CTekkyoMapPick>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

void CStrategyTekkyoCmdCtrl::RefillLists() { FillTekkyoLists(GetCommandGundan(), lists_); }

// The lists are refilled first because the resource check reads them. OnExecuteAndContinue relies
// on this too: it calls this after a demolition to learn whether another round is possible.
bool CStrategyTekkyoCmdCtrl::CanActivate() {
  RefillLists();
  const CommandRefusal refusal = CheckTekkyoResources(GetCommandGundan(), lists_);
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// Tests against lists_ as last filled, so the lists must be current. The report flag changes only
// the guide text, never the result. A refusal marked kWithoutText still returns false but leaves
// the guide line as it was.
bool CStrategyTekkyoCmdCtrl::CheckTarget(const CMapObject* object, bool report) {
  const CommandRefusal refusal = CheckTekkyoTarget(GetCommandGundan(), lists_, object);
  if (refusal.IsRefused() && report && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyTekkyoCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return CheckTarget(entity.GetKyotenRaw(), report);
}

void CStrategyTekkyoCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  // The qualified call runs the CStrategyCmdCtrl version directly, while the next one goes to the
  // version this class would normally use, so both receive the same text.
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

void CStrategyTekkyoCmdCtrl::RefreshBarFigures() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetNumber1(TekkyoPanelWorkers());
    bar->SetNumber2(TekkyoPanelCost());
  }
}

// Clears what an earlier run left behind, sets up the bar, and only then lets the base class
// activate. The pick step opens afterwards, and only when the command turned out to be available.
void CStrategyTekkyoCmdCtrl::OnActivate() {
  target_ = nullptr;
  // Makes Update refill the lists once more on its first idle pass after this activation.
  listsBuilt_ = false;
  RefillLists();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    RefreshBarFigures();
    WizardBarDesc desc;
    desc.captions = {"Target Fortress"};
    desc.pageCount = tkp::kBarPageCount;
    desc.icon = tkp::kBarIcon;
    desc.owner = this;
    desc.fieldMask = tkp::kBarFieldMask;
    bar->Setup(desc);
  }
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) {
    SetTopBarCommandState(tkp::kTopBarState);
    OpenStepPage(tkp::kPickStep);
  }
  // Runs for an unavailable command as well, since it stands outside the check above.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
}

void CStrategyTekkyoCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Only the confirm button set is swapped for the one with the continue button; other states pass
// through unchanged.
std::int32_t CStrategyTekkyoCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  return state == pw::kConfirmButtons ? pw::kConfirmAndContinueButtons : state;
}

// The pick step has no page, only map input, which is started unless it is already running. The
// confirm step builds a page. Other step values do nothing.
void CStrategyTekkyoCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == tkp::kPickStep) {
    if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(tkp::kPickStep);
    if (!IsMapInputActive()) ActivateMapInput(tkp::kPickStep);
    return;
  }
  // An existing page blocks a second one, so Update has to call DestroyPage before the wizard can
  // go round again.
  if (step != tkp::kConfirmStep || GetPage() != nullptr) return;
  auto* page = new CTekkyoConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

// The target is stored before AdvanceStep because the confirmation page reads it through
// GetTarget. Without a progress bar the step still advances.
void CStrategyTekkyoCmdCtrl::SetTarget(CKyoten* fortress) {
  target_ = fortress;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(fortress);
    bar->SetStepTarget(tkp::kPickStep, ref);
  }
  AdvanceStep();
}

void CStrategyTekkyoCmdCtrl::Execute() { ExecuteTekkyo(GetCommandGundan(), target_); }

// The order is carried out while target_ is still set. The bar, page and buttons are then put away
// before the base class finishes the command.
void CStrategyTekkyoCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  Execute();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategyTekkyoCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Execute();
  // The demolished fortress must not stay as the target for the next round.
  target_ = nullptr;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
  }
  RefreshBarFigures();
  // This call also refills the lists, so the decision rests on the state after the demolition and
  // the new labor and gold, not on what was true when the panel opened.
  if (CanActivate()) {
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  // Nothing more can go: the best officer says why and the command backs out.
  EndSpeakingRefusal(PanelSpeaker(GetCommandGundan()), tkp::kCancelStep);
}

// After the base update this handles two things: the single list refill after activation, and the
// restart once the wizard has ended. It does nothing while the panel is not running, a state is
// pending or the panel state is not kNone.
void CStrategyTekkyoCmdCtrl::Update() {
  // Read before the base update, so a state pending at the start of this call holds back the rest
  // of it even if the base class settles it meanwhile.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (!IsRunning() || pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (!listsBuilt_) {
    listsBuilt_ = true;
    RefillLists();
  }
  if (IsMapInputActive()) return;
  // Only a finished run (2) or a cancelled one (-1) goes further; steps 0 and 1 return here.
  if (GetStep() != tkp::kFinalStep && GetStep() != tkp::kCancelStep) return;
  DestroyPage();
  GetMapMarkerState().candidates.clear();
  target_ = nullptr;
  // The page, markers, target and step are all reset before the scene's command is opened, so
  // nothing of the ended run carries over.
  SetStep(tkp::kPickStep);
  OpenCommandInCurrentScene(0);
}
