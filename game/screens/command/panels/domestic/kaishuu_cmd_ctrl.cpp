// The castle renovation command's panel and its map step.
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/ai/plan/renovation_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/order_frame.h"
#include "game/map/view/map_camera.h"
#include "game/resource/text_tables.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/kaishuu_base_info_panel.h"
#include "game/screens/command/panels/domestic/kaishuu_condition_page.h"
#include "game/screens/command/panels/domestic/kaishuu_confirm_page.h"
#include "game/screens/command/panels/domestic/kaishuu_design_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace kpan = kaishuu_panel;

// The base of a picked target: a base, or the base a picked castle building stands for.
CKyoten* KaishuuTargetBase(const CEntityRef& target) {
  return AsKyoten(target.GetMapObjectDirect());
}

void PlayKaishuuSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, strategy_wizard::kSoundMode); }

}  // namespace

// ---- the map step

CKaishuuMapPick::CKaishuuMapPick(CStrategyKaishuuCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

void CKaishuuMapPick::OnLButtonUp(const input_event&) {
  if (!IsActive() || GetMode() < 0 || !IsOwnerReady()) return;
  if (CGameViewScreen* view = CGameViewScreen::Current()) PickTarget(view->GetMapTarget());
}

void CKaishuuMapPick::PickTarget(const CEntityRef& target) {
  CKyoten* base = KaishuuTargetBase(target);
  if (base == nullptr || !panel_->CheckBase(base, false)) {
    PlayKaishuuSound(kpan::kRefusedSound);
    return;
  }
  PlayKaishuuSound(kpan::kPickSound);
  panel_->SetBase(base);
  HideHudInfoTray();
}

void CKaishuuMapPick::Refresh() {
  if (!IsActive() || GetMode() < 0) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  const CKyoten* base = view != nullptr ? view->GetHoveredKyoten() : nullptr;
  // The reason changes only with the hovered base.
  if (hoverKnown_ && base == hovered_) return;
  hoverKnown_ = true;
  hovered_ = base;
  if (base == nullptr) {
    const std::string& hint = panel_->GetHintText();
    panel_->SetGuideText(hint.empty() ? OrderMsg(kpan::kNoBaseHoverMsg, {}).c_str() : hint.c_str());
    return;
  }
  const bool accepted = panel_->CheckBase(base, true);
  if (accepted) panel_->SetGuideText(base->GetName());
  if (CKaishuuBaseInfoPanel* info = panel_->GetBaseInfoPanel())
    info->Fill(accepted ? base : nullptr);
}

// ---- the panel

CStrategyKaishuuCmdCtrl::CStrategyKaishuuCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, kaishuu::kCommand, kpan::kHelpText) {
  SetMapInput(std::make_unique<CKaishuuMapPick>(this));
}

void CStrategyKaishuuCmdCtrl::Initialize() {
  if (GetPlayerSeiryoku() != nullptr && GetParent() != nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    infoPanel_ = new CKaishuuBaseInfoPanel(GetParent(), kaishuu_base_info::kMargin,
                                           screen.cy - kaishuu_base_info::kBottomOffset);
    infoPanel_->Initialize();
  }
  CStrategyBaseWizardCmdCtrl::Initialize();
}

void CStrategyKaishuuCmdCtrl::Finalize() {
  if (infoPanel_ != nullptr) {
    CKaishuuBaseInfoPanel* info = infoPanel_;
    infoPanel_ = nullptr;
    DestroyWidget(info);
  }
  CStrategyBaseWizardCmdCtrl::Finalize();
}

void CStrategyKaishuuCmdCtrl::Update() {
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning()) return;
  if (GetStep() == kpan::kDoneStep || GetStep() == kpan::kCancelledStep) CloseCommand();
}

void CStrategyKaishuuCmdCtrl::CloseCommand() {
  DestroyPage();
  ClearSelection();
  SetStep(0);
  OpenCommandInCurrentScene(0);
}

bool CStrategyKaishuuCmdCtrl::CanActivate() {
  candidates_.clear();
  affordable_.clear();
  const CommandRefusal refusal = CollectBases(GetCommandGundan(), &candidates_, &affordable_);
  // The map marks the bases where a renovation is affordable while the command is open.
  GetMapMarkerState().candidates.assign(affordable_.begin(), affordable_.end());
  if (refusal.IsAvailable()) return true;
  SetDisabledReason(refusal.Text().c_str());
  return false;
}

void CStrategyKaishuuCmdCtrl::OnActivate() {
  ClearSelection();
  previousBase_ = nullptr;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = kpan::kStepCaptions;
    desc.pageCount = kpan::kDoneStep;
    desc.icon = kpan::kBarIcon;
    desc.owner = this;
    desc.fieldMask = kpan::kBarFields;
    desc.autoShown = true;
    bar->Setup(desc);
    bar->SetNumber2(0);
    bar->SetNumber1(GetCommandWorkerCount(kaishuu::kCommand, nullptr, 0));
    // After a recommendation the "Auto" button stays off.
    const CGameState* state = GetGameState();
    bar->SetAutoButtonEnabled(state == nullptr || !state->TestHelpFlag(kpan::kRecommendedHelpBit));
  }
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) OpenStepPage(0);
}

void CStrategyKaishuuCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  if (infoPanel_ != nullptr) infoPanel_->SetHidden(true);
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
}

std::int32_t CStrategyKaishuuCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  return state == kpan::kConfirmButtonState ? kpan::kConfirmAndContinueState : state;
}

void CStrategyKaishuuCmdCtrl::OpenStepPage(std::int32_t step) {
  widget* screen = GetParent();
  if (infoPanel_ != nullptr) infoPanel_->SetHidden(true);
  switch (step) {
    case 0:
      previousBase_ = selection_.base;
      ActivateMapInput(0);
      if (infoPanel_ != nullptr) infoPanel_->Fill(selection_.base);
      break;
    case 1:
      if (selection_.base == nullptr) return;
      SetPage(new CKaishuuConditionPage(screen, this, selection_.base));
      CStrategyCmdCtrl::SetGuideText(OrderMsg(kpan::kConditionGuideMsg, {}).c_str());
      break;
    case 2:
      if (selection_.base == nullptr || selection_.category == kaishuu::kNoCategory) return;
      SetPage(new CKaishuuSelDesignWidget(screen, this, selection_.base, selection_.category));
      if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(0);
      break;
    case kpan::kOfficerStep: {
      if (selection_.base == nullptr) return;
      // The officers at the base who may take the order, in list order; any of them may join
      // the works (a list whose limit is -1 would take none).
      GameList<CBushou*> officers;
      CollectObjectsAt(selection_.base, &officers, 0);
      const auto limit = std::max<std::int32_t>(1, static_cast<std::int32_t>(officers.size()));
      auto* page = new CStrategySelBushouWidget(screen, this, limit, 1, false, false);
      // As every officer page of the wizards: the bar offers Next beside Back.
      page->SetTransitionState(strategy_wizard_page::kStateNext);
      SetPage(page);
      page->Initialize();
      std::vector<void*> candidates(officers.begin(), officers.end());
      std::vector<void*> chosen(selection_.officers.begin(), selection_.officers.end());
      // The Term column measures the renovation of the chosen design.
      BushouColumnContext().list_mode = kaishuu::kCommand;
      BushouColumnContext().renovation_target = selection_.design;
      page->SetItems(GetBushouListLayout(kpan::kOfficerListLayout), candidates, chosen, false);
      CStrategyCmdCtrl::SetGuideText(OrderMsg(kpan::kOfficerGuideMsg, {}).c_str());
      RefreshHint();
      return;
    }
    case kpan::kConfirmStep:
      SetPage(new CKaishuuConfirmPage(screen, this));
      break;
    default:
      return;
  }
  if (CStrategyWizardPage* page = GetPage()) page->Initialize();
  RefreshHint();
}

void CStrategyKaishuuCmdCtrl::AdvanceStep() {
  if (GetStep() == kpan::kOfficerStep && IsStepOpen()) {
    if (auto* page = dynamic_cast<CStrategySelListPage*>(GetPage())) {
      std::vector<void*> chosen;
      page->GetSelection(&chosen);
      GameList<CBushou*> officers;
      for (void* officer : chosen) officers.push_back(static_cast<CBushou*>(officer));
      SetOfficers(officers);
      return;
    }
  }
  CStrategyBaseWizardCmdCtrl::AdvanceStep();
}

void CStrategyKaishuuCmdCtrl::OnExecute() {
  IssueKaishuuOrder(selection_);
  ReportToTutorial();
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategyKaishuuCmdCtrl::ReportToTutorial() {
  // The tutorial's renovation step completes once a renovation order stands.
  if (CWorld* world = GetWorld(); world != nullptr && IsTutorialRunning())
    world->GetTutorial().ReportCommandExecuted(kaishuu::kCommand);
}

void CStrategyKaishuuCmdCtrl::OnExecuteAndContinue() {
  IssueKaishuuOrder(selection_);
  ReportToTutorial();
  ClearSelection();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetWorkerText(-1);
    bar->SetGoldText(-1, 0);
    bar->SetNumber2(0);
  }
  if (CanActivate()) {
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  // Nothing more to renovate: the best officer says why and the command ends.
  GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(),
                                           PanelSpeaker(GetCommandGundan()), nullptr);
  SetStep(kpan::kCancelledStep);
  DeactivateMapInput();
  LeaveStep();
}

bool CStrategyKaishuuCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  const CKyoten* base = KaishuuTargetBase(entity);
  return base != nullptr && CheckBase(base, report);
}

bool CStrategyKaishuuCmdCtrl::CheckBase(const CKyoten* base, bool showReason) {
  std::string reason;
  const bool accepted =
      CheckKaishuuBase(GetCommandGundan(), base, candidates_, showReason ? &reason : nullptr);
  if (!accepted && showReason) SetGuideText(reason.c_str());
  return accepted;
}

// ---- the steps' results

void CStrategyKaishuuCmdCtrl::SetBase(CKyoten* base) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view != nullptr && view->GetActiveCamera().GetZoomLevel() == kpan::kFarthestZoom) return;
  selection_.base = base;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef target;
    target.SetKyoten(base);
    bar->SetStepTarget(0, target);
  }
  // Another base than the one chosen before: its design and officers no longer apply.
  if (base != previousBase_) ClearDesignAndOfficers();
  previousBase_ = nullptr;
  AdvanceStep();
}

void CStrategyKaishuuCmdCtrl::SetPartCategory(std::int32_t category) {
  if (category != selection_.category) ClearDesignAndOfficers();
  selection_.category = static_cast<std::uint8_t>(category);
  if (CWizardProgressBar* bar = GetProgressBar())
    bar->SetStepText(1, GetKaishuuCategoryName(category), kpan::kChosenIcon);
  AdvanceStep();
}

void CStrategyKaishuuCmdCtrl::SetDesign(CKaishuuDesign* design) {
  selection_.design = design;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetStepText(2, design != nullptr ? design->GetName() : "", kpan::kChosenIcon);
    bar->SetNumber2(GetCost());
  }
  AdvanceStep();
}

void CStrategyKaishuuCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  if (&officers != &selection_.officers) selection_.officers = officers;
  CBushou* first = selection_.officers.empty() ? nullptr : selection_.officers.front();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef target;
    target.SetBushou(first);
    bar->SetStepTarget(3, target);
    bar->SetCaption(
        first != nullptr
            ? OrderMsg(kpan::kOfficerCaptionMsg, {MsgArg::Number(first->GetSeiji())}).c_str()
            : "",
        3);
  }
  // A development officer leaves his post only when the player agrees.
  if (!AcceptKaihatsuOfficers(selection_.officers)) return;
  CStrategyBaseWizardCmdCtrl::AdvanceStep();
}

void CStrategyKaishuuCmdCtrl::ClearDesignAndOfficers() {
  selection_.design = nullptr;
  selection_.officers.clear();
  if (CWizardProgressBar* bar = GetProgressBar())
    for (const std::int32_t step : {2, kpan::kOfficerStep}) bar->ClearStep(step);
}

void CStrategyKaishuuCmdCtrl::ClearSelection() { selection_ = KaishuuSelection{}; }

std::int32_t CStrategyKaishuuCmdCtrl::GetTerm() const {
  if (selection_.design == nullptr || selection_.officers.empty()) return 0;
  return CalcKaishuuDays(selection_.officers, selection_.design);
}

std::int32_t CStrategyKaishuuCmdCtrl::GetCost() const {
  return selection_.design != nullptr ? selection_.design->GetGoldCost() : 0;
}

void CStrategyKaishuuCmdCtrl::RefreshHint() {
  std::int32_t msgId = 0;
  if (GetStep() == 0) {
    const CWizardProgressBar* bar = GetProgressBar();
    msgId = bar != nullptr && bar->IsAutoButtonEnabled() ? kpan::kHintWithAutoMsg : kpan::kHintMsg;
  }
  SetHintText(msgId != 0 ? OrderMsg(msgId, {}).c_str() : "");
}

bool CStrategyKaishuuCmdCtrl::RightClickStepBack() {
  if (CSystemConfig::GetInstance().GetOptions().Get(strategy_wizard::kRightClickBackOption) == 0)
    return false;
  StepBack();
  return true;
}

void CStrategyKaishuuCmdCtrl::Recommend() {
  CGameState* state = GetGameState();
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  if (state == nullptr || corps == nullptr || speaker == nullptr) return;
  if (!GetSimPresentation().AskTextYesNo(PanelSpeakerMsg(corps, kpan::kRecommendQuestion).c_str(),
                                         speaker))
    return;
  BeginAutoRun();
  GameList<CKyoten*> bases;
  GameList<CKaishuuDesign*> designs;
  AiPlanKaishuu(corps, &bases, &designs, true, 0, 1);
  std::string text;
  if (bases.empty()) {
    text = PanelSpeakerMsg(corps, kpan::kRecommendNoneMsg);
  } else if (bases.size() == 1) {
    text = PanelSpeakerMsg(corps, kpan::kRecommendOneMsg,
                           {MsgArg::Of(bases.front()), MsgArg::Text(designs.front()->GetName())});
  } else {
    text = PanelSpeakerMsg(
        corps, kpan::kRecommendManyMsg,
        {MsgArg::Of(bases.front()), MsgArg::Number(static_cast<std::int32_t>(bases.size()))});
  }
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), speaker, nullptr);
  EndAutoRun();
  state->SetHelpFlag(kpan::kRecommendedHelpBit, true);
  SetStep(kpan::kDoneStep);
  DeactivateMapInput();
  LeaveStep();
}
