// The castle-building panel, its site picker and its confirmation page.
#include "game/screens/command/panels/chikujou_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/command/command_workers.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"

namespace cp = chikujou_panel;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kChikujouBand = panel_values::kBandFrameImage;
// The confirmation page (page-relative): the labor, gold and term bands.
constexpr std::array<dialog_part, 11> kChikujouConfirmParts = {{
    {K::kFrame, {178, 132, 412, 56}, kChikujouBand},
    {K::kFrame, {178, 200, 412, 52}, kChikujouBand},
    {K::kFrame, {178, 264, 412, 56}, kChikujouBand},
    {K::kPicture, {182, 154, 404, 2}},
    {K::kPicture, {182, 222, 404, 2}},
    {K::kPicture, {182, 286, 404, 2}},
    {K::kLabel, {182, 134, 40, 20}, -1, 1, "Labor"},
    {K::kLabel, {182, 202, 40, 20}, -1, 1, "Gold"},
    {K::kLabel, {182, 266, 40, 20}, -1, 1, "Term"},
    {K::kPicture, {286, 163, 20, 20}, panel_values::kWorkerIcon},
    {K::kPicture, {236, 228, 20, 20}, panel_values::kGoldIcon},
}};
constexpr std::array<AnimatedPictureLayout, 2> kChikujouConfirmArrows = {{
    {363, 164, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 229, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
constexpr PanelValueLabel kChikujouWorkersNow = {{310, 163, 30, 20}, panel_values::kNowLook};
constexpr PanelValueLabel kChikujouWorkersAfter = {{428, 163, 30, 20}, panel_values::kAfterLook};
constexpr PanelValueLabel kChikujouGoldNow = {{260, 228, 80, 20}, panel_values::kNowLook};
constexpr PanelValueLabel kChikujouGoldAfter = {{428, 228, 80, 20}, panel_values::kAfterLook};
constexpr PanelValueLabel kChikujouTerm = {{359, 295, 50, 20}, panel_values::kNowLook};

constexpr std::int32_t kChikujouPickedSound = 61;
constexpr std::int32_t kChikujouRefusedSound = 41;
constexpr std::int32_t kChikujouSoundMode = 3;
constexpr std::int32_t kChikujouCursorNothing = 14;
constexpr std::int32_t kChikujouCursorPicked = 0;

const char* ChikujouLabelText(const framed_text_widget* label) {
  return label != nullptr ? label->GetText() : "";
}

MarkerFlags ChikujouMarkerFlags(ChikujouSiteMarker kind) {
  return {.selected = kind != ChikujouSiteMarker::kRefused,
          .current = false,
          .highlight = kind == ChikujouSiteMarker::kHovered};
}

}  // namespace

std::int32_t DrawChikujouSiteMarkers(CMapObjectMarker& marker,
                                     std::span<const CMapGraphElement* const> refused,
                                     const GameList<CMapGraphElement*>& buildable,
                                     const CMapGraphElement* hovered) {
  std::int32_t added = 0;
  const MarkerFlags refusedFlags = ChikujouMarkerFlags(ChikujouSiteMarker::kRefused);
  for (const CMapGraphElement* site : refused)
    added += site != nullptr && marker.DrawAt(*site, refusedFlags, true) ? 1 : 0;
  for (const CMapGraphElement* site : buildable) {
    if (site == nullptr) continue;
    const ChikujouSiteMarker kind =
        site == hovered ? ChikujouSiteMarker::kHovered : ChikujouSiteMarker::kBuildable;
    added += marker.DrawAt(*site, ChikujouMarkerFlags(kind), true) ? 1 : 0;
  }
  return added;
}

std::int32_t ChikujouAdviceMsg(const CBushou* leader, const CMapGraphElement* site,
                               std::int32_t days) {
  if (leader == nullptr) return -1;
  if (RateChikujouSite(site) == 0) return cp::kAdviceUnknownSite;
  if (leader->HasTokusei(cp::kExpertFortifierTrait) != 0) return cp::kAdviceExpert;
  days = std::clamp(days, 0, panel_values::kMaxShownDays);
  if (days == 0) return -1;
  if (days <= cp::kShortDays) return cp::kAdviceShort;
  if (days <= cp::kMiddleDays) return cp::kAdviceMiddle;
  return cp::kAdviceLong;
}

// ---- CChikujouMapPicker

CChikujouMapPicker::CChikujouMapPicker(CStrategyChikujouCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

void CChikujouMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != cp::kSiteStep || !IsOwnerReady()) return;
  if (CMapGraphElement* site = GetTargetSite()) {
    GetUiHost().PlaySe(kChikujouPickedSound, 0, kChikujouSoundMode);
    panel_->ChooseSite(site);
    HideHudInfoTray();
  } else {
    GetUiHost().PlaySe(kChikujouRefusedSound, 0, kChikujouSoundMode);
  }
}

void CChikujouMapPicker::Refresh() {
  if (!IsActive() || GetMode() != cp::kSiteStep) return;
  SetTargetSite(nullptr);
  panel_->CollectSitesOnce();
  CGameViewScreen* view = CGameViewScreen::Current();
  CMapGraphElement* hovered = nullptr;
  if (view != nullptr) {
    // A copy of the camera: reading the zoom level leaves the live camera alone.
    const CMapCameraController camera = view->GetActiveCamera();
    if (camera.GetZoomLevel() < cp::kPickZoomLimit)
      hovered = view->Host().Current().GetNetworkElementRaw();
  }
  const ChikujouSiteLists& lists = panel_->GetSiteLists();
  const CommandRefusal reason = GetChikujouSiteReason(lists, hovered);
  const bool buildable = hovered != nullptr && reason.IsAvailable();
  if (view != nullptr) {
    view->SuppressNodeMarkers();
    if (CMapOverlaySet* overlays = GetMapOverlaySet())
      DrawChikujouSiteMarkers(overlays->Marker(), panel_->GetRefusedSites(), lists.buildable,
                              buildable ? hovered : nullptr);
  }
  if (GetUiHost().GetModalDepth() == 0) {
    if (hovered == nullptr) {
      panel_->SetGuideText(PanelMsg(cp::kGuideNothing));
    } else if (buildable) {
      SetTargetSite(hovered);
      panel_->SetGuideText(PanelMsg(cp::kGuideBuildable));
    } else {
      panel_->SetGuideText(reason.Text().c_str());
    }
  }
  GetUiHost().SetCursorKind(GetTargetSite() == nullptr ? kChikujouCursorNothing
                                                       : kChikujouCursorPicked);
}

// ---- CChikujouConfirmPage

CChikujouConfirmPage::CChikujouConfirmPage(widget* parent, CStrategyChikujouCmdCtrl* panel)
    : CStrategyWizardSpeakerPage(parent, strategy_wizard_page::CentredPageX(),
                                 strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                                 strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

void CChikujouConfirmPage::Initialize() {
  CStrategyWizardSpeakerPage::Initialize();
  BuildPanelParts(this, kChikujouConfirmParts);
  BuildPanelArrows(this, kChikujouConfirmArrows);
  workersNow_ = BuildPanelValue(this, kChikujouWorkersNow);
  workersAfter_ = BuildPanelValue(this, kChikujouWorkersAfter);
  goldNow_ = BuildPanelValue(this, kChikujouGoldNow);
  goldAfter_ = BuildPanelValue(this, kChikujouGoldAfter);
  term_ = BuildPanelValue(this, kChikujouTerm);
  Fill();
}

void CChikujouConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const std::int32_t workers = corps != nullptr ? corps->GetFreeWorkers() : 0;
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  workersNow_->SetText(NumToText(ShownWorkers(workers)));
  workersAfter_->SetText(NumToText(ShownWorkers(workers - panel_->GetWorkerCount())));
  goldNow_->SetText(NumToText(ShownGold(gold)));
  goldAfter_->SetText(NumToText(ShownGold(gold - panel_->GetCost())));
  const std::int32_t days = panel_->GetTermDays();
  term_->SetText(PanelDaysText(std::clamp(days, 0, panel_values::kMaxShownDays)));
  CBushou* speaker = PanelSpeaker(corps);
  if (speaker == nullptr) return;
  const CWizardProgressBar* bar = panel_->GetProgressBar();
  if (bar != nullptr && !bar->IsComplete()) {
    SayStockLine(speaker, 5);
    return;
  }
  const CChikujouRequest& request = panel_->GetRequest();
  const CBushou* leader = request.officers.empty() ? nullptr : request.officers.front();
  const std::int32_t advice = ChikujouAdviceMsg(leader, request.site, days);
  if (advice < 0) return;
  const char* word = advice == cp::kAdviceExpert  ? cp::kExpandWord
                     : advice == cp::kAdviceShort ? cp::kConstructWord
                                                  : nullptr;
  const std::string text = word != nullptr ? PanelSpeakerMsg(corps, advice, {MsgArg::Text(word)})
                                           : PanelSpeakerMsg(corps, advice);
  Speak(speaker, text.c_str());
}

const char* CChikujouConfirmPage::WorkersNowText() const { return ChikujouLabelText(workersNow_); }
const char* CChikujouConfirmPage::WorkersAfterText() const {
  return ChikujouLabelText(workersAfter_);
}
const char* CChikujouConfirmPage::GoldNowText() const { return ChikujouLabelText(goldNow_); }
const char* CChikujouConfirmPage::GoldAfterText() const { return ChikujouLabelText(goldAfter_); }
const char* CChikujouConfirmPage::TermText() const { return ChikujouLabelText(term_); }

// ---- CStrategyChikujouCmdCtrl

CStrategyChikujouCmdCtrl::CStrategyChikujouCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, cp::kCommand, cp::kTypeId) {}

void CStrategyChikujouCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CChikujouMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

void CStrategyChikujouCmdCtrl::Update() {
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning()) return;
  if (!IsUnavailable()) CollectSitesOnce();
  if (IsMapInputActive() || GetPage() != nullptr) return;
  if (GetStep() == cp::kDoneStep || GetStep() == cp::kQuitStep) {
    ClearRequest();
    SetStep(cp::kSiteStep);
    OpenCommandInCurrentScene(0);
  }
}

void CStrategyChikujouCmdCtrl::CollectSitesOnce() {
  if (sitesCollected_) return;
  sitesCollected_ = true;
  CollectChikujouSiteLists(GetCommandGundan(), lists_);
  CollectNonCandidateSites(lists_, refused_);
}

bool CStrategyChikujouCmdCtrl::CanActivate() {
  const CGundan* corps = GetCommandGundan();
  CollectChikujouSiteLists(corps, lists_);
  const CommandRefusal check = CheckChikujouAvailable(corps, lists_);
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyChikujouCmdCtrl::OnActivate() {
  ClearRequest();
  sitesCollected_ = false;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetNumber1(GetWorkerCount());
    bar->SetNumber2(GetCost());
    WizardBarDesc desc;
    desc.captions = {"Fortress Location", "Assigned", "", ""};
    desc.pageCount = 3;
    desc.icon = cp::kBarIcon;
    desc.owner = this;
    desc.fieldMask = cp::kBarFieldMask;
    bar->Setup(desc);
    bar->SetCurrentStep(cp::kSiteStep);
  }
  CStrategyBaseWizardCmdCtrl::OnActivate();
  // The map step opens after the base, which hides the information panels the pick needs.
  if (!IsUnavailable()) {
    SetTopBarCommandState(cp::kTopBarState);
    OpenStepPage(cp::kSiteStep);
  }
}

void CStrategyChikujouCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CStrategyChikujouCmdCtrl::GetButtonState() {
  // The confirmation offers "execute and continue" besides "execute".
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  return state == 7 ? 8 : state;
}

void CStrategyChikujouCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == cp::kSiteStep) {
    if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(cp::kSiteStep);
    if (IsMapInputActive()) return;
    confirmedSite_ = request_.site;
    if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().MarkDirty();
    ActivateMapInput(cp::kSiteStep);
  } else if (step == cp::kOfficerStep) {
    if (request_.site == nullptr || GetPage() != nullptr) return;
    GameList<CBushou*> officers;
    CollectChikujouOfficers(GetCommandGundan(), request_.site, &officers);
    officers.sort([](const CBushou* a, const CBushou* b) { return a->GetSeiji() > b->GetSeiji(); });
    auto* page = new CStrategySelBushouWidget(GetParent(), this, cp::kMaxBuilders, 1, false, false);
    page->SetTransitionState(strategy_wizard_page::kStateNext);
    page->Initialize();
    const std::vector<void*> items(officers.begin(), officers.end());
    const std::vector<void*> chosen(request_.officers.begin(), request_.officers.end());
    page->SetItems(GetBushouListLayout(cp::kOfficerListLayout), items, chosen, false);
    SetPage(page);
    SetGuideText(PanelMsg(cp::kGuideOfficers));
  } else if (step == cp::kConfirmStep) {
    if (!AcceptKaihatsuOfficers(request_.officers)) {
      SetStep(cp::kOfficerStep);
      OpenStepPage(cp::kOfficerStep);
      if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(cp::kOfficerStep);
      return;
    }
    if (GetPage() != nullptr) return;
    auto* page = new CChikujouConfirmPage(GetParent(), this);
    page->Initialize();
    SetPage(page);
  }
}

void CStrategyChikujouCmdCtrl::OnNext() {
  if (GetStep() == cp::kOfficerStep && IsStepOpen()) {
    auto* page = static_cast<CStrategySelListPage*>(GetPage());
    std::vector<void*> chosen;
    if (page != nullptr) page->GetSelection(&chosen);
    if (chosen.empty()) return;
    GameList<CBushou*> officers;
    for (void* officer : chosen) officers.push_back(static_cast<CBushou*>(officer));
    SetControlsVisible(false);
    SetOfficers(officers);
    return;
  }
  CStrategyBaseWizardCmdCtrl::OnNext();
}

void CStrategyChikujouCmdCtrl::Issue() {
  const CGundan* corps = GetCommandGundan();
  IssueChikujouOrder(request_, corps != nullptr && corps->IsPlayerLordCorps());
}

void CStrategyChikujouCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  Issue();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategyChikujouCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Issue();
  ClearRequest();
  // The lists are collected again for the next castle.
  sitesCollected_ = false;
  const CommandRefusal check = [this] {
    const CGundan* corps = GetCommandGundan();
    CollectChikujouSiteLists(corps, lists_);
    return CheckChikujouAvailable(corps, lists_);
  }();
  if (check.IsRefused()) {
    Quit(check.Text());
    return;
  }
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
    bar->SetNumber1(GetWorkerCount());
    bar->SetNumber2(GetCost());
  }
  CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
}

void CStrategyChikujouCmdCtrl::ChooseSite(CMapGraphElement* site) {
  request_.site = site;
  request_.building = GetChikujouSiteBuilding(site);
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetMapNetworkElement(site);
    bar->SetStepTarget(cp::kSiteStep, ref);
  }
  if (GetStep() != cp::kConfirmStep || site != confirmedSite_) {
    request_.officers.clear();
    if (bar != nullptr) bar->ClearStep(cp::kOfficerStep);
  }
  AdvanceStep();
}

void CStrategyChikujouCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  request_.officers = officers;
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && !officers.empty()) {
    CEntityRef ref;
    ref.SetBushou(officers.front());
    bar->SetStepTarget(cp::kOfficerStep, ref);
    bar->SetCaption(
        PanelMsg(cp::kOfficerCaptionMsg, {MsgArg::Number(officers.front()->GetSeiji())}),
        cp::kOfficerStep);
  }
  AdvanceStep();
}

std::int32_t CStrategyChikujouCmdCtrl::GetWorkerCount() const {
  return GetCommandWorkerCount(cp::kCommand, nullptr, 0);
}

std::int32_t CStrategyChikujouCmdCtrl::GetCost() const { return GetParam(ParamId::CHIKUJOU_COST); }

std::int32_t CStrategyChikujouCmdCtrl::GetTermDays() const {
  if (request_.site == nullptr || request_.officers.empty()) return 0;
  return GetChikujouDays(request_.officers, request_.site);
}

void CStrategyChikujouCmdCtrl::ClearRequest() {
  request_.site = nullptr;
  request_.officers.clear();
  request_.building = nullptr;
  confirmedSite_ = nullptr;
}

void CStrategyChikujouCmdCtrl::Quit(const std::string& reason) {
  GetSimPresentation().ShowBushouMessageAt(reason.c_str(), PanelSpeaker(GetCommandGundan()),
                                           nullptr);
  SetReady(true);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  SetStep(cp::kQuitStep);
  DeactivateMapInput();
  LeaveStep();
}
