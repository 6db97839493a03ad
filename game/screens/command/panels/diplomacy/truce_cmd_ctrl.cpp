// The truce and reconciliation panels, their map pickers and confirmation pages.
#include "game/screens/command/panels/diplomacy/truce_cmd_ctrl.h"

#include <array>
#include <vector>

#include "game/command/diplomacy/pick_guide.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/diplomacy/lord_place_pick.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace tcp = truce_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kTruceSeparator = 30127;
constexpr std::int32_t kTruceTrustIcon = 29367;
constexpr std::int32_t kCourtFaceStyle = 12;
constexpr std::int32_t kCourtFaceSize = 3;

// The truce page (page-relative).
constexpr std::array<dialog_part, 6> kTeisenTruceParts = {{
    {K::kFrame, {178, 112, 412, 250}, panel_values::kBandFrameImage},
    {K::kPicture, {182, 134, 404, 2}, kTruceSeparator},
    {K::kPicture, {309, 284, 140, 2}, kTruceSeparator},
    {K::kPicture, {182, 328, 404, 2}, kTruceSeparator},
    {K::kLabel, {182, 114, 40, 20}, -1, 1, "Trust"},
    {K::kPicture, {236, 334, 20, 20}, kTruceTrustIcon},
}};
constexpr std::array<AnimatedPictureLayout, 1> kTeisenTruceArrows = {{
    {363, 335, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// In the order of CTeisenConfirmWidget::Value.
constexpr std::array<PanelValueLabel, 2> kTeisenTruceValues = {{
    {{280, 334, 60, 20}, panel_values::kNowLook},
    {{428, 334, 60, 20}, panel_values::kAfterLook},
}};
constexpr PanelPageLayout kTeisenTruceLayout = {kTeisenTruceParts, kTeisenTruceArrows,
                                                kTeisenTruceValues};
constexpr LordPlateLayout kTeisenTruceMediator = {{309, 140, 140, 140},
                                                  {309, 288, 20, 20},
                                                  {{329, 288, 120, 20}, {"", 1, 0}},
                                                  {309, 288, 140, 20}};

// The reconciliation page (page-relative).
constexpr std::array<dialog_part, 6> kWakaiParts = {{
    {K::kFrame, {178, 112, 412, 232}, panel_values::kBandFrameImage},
    {K::kPicture, {182, 134, 404, 2}, kTruceSeparator},
    {K::kPicture, {309, 284, 140, 2}, kTruceSeparator},
    {K::kPicture, {182, 310, 404, 2}, kTruceSeparator},
    {K::kLabel, {182, 114, 40, 20}, -1, 1, "Trust"},
    {K::kPicture, {236, 316, 20, 20}, kTruceTrustIcon},
}};
constexpr std::array<AnimatedPictureLayout, 1> kWakaiArrows = {{
    {363, 317, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// In the order of CWakaiConfirmWidget::Value.
constexpr std::array<PanelValueLabel, 3> kWakaiValues = {{
    {{329, 288, 120, 20}, {"", 1, 0}},
    {{280, 316, 60, 20}, panel_values::kNowLook},
    {{428, 316, 60, 20}, panel_values::kAfterLook},
}};
constexpr PanelPageLayout kWakaiLayout = {kWakaiParts, kWakaiArrows, kWakaiValues};
constexpr CPoint kWakaiFace = {309, 140};

// The lord's place of each clan marked; the hovered object taken when the guide accepts it.
template <class Clans>
CMapObject* MarkLordPlaces(const Clans& clans, const PickGuide& hoveredGuide, CMapObject* hovered) {
  CMapObjectEffects* effects = GetMapObjectEffects();
  std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  marked.clear();
  for (const CSeiryoku* clan : clans) {
    CMapObject* place = clan->GetDaimyouLocation();
    if (!IsActiveMapObject(place)) continue;
    if (effects != nullptr) effects->Show(place, 0);
    if (place->IsKyoten()) marked.push_back(static_cast<CKyoten*>(place));
  }
  const bool taken = hovered != nullptr && hoveredGuide.selectable;
  GetUiHost().SetCursorKind(taken ? pw::kCursorPicked : pw::kCursorNothingPicked);
  return taken ? hovered : nullptr;
}

CMapObject* HoveredPlace() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->GetHoveredKyoten() : nullptr;
}

void NameClanOnBar(CWizardProgressBar* bar, std::int32_t step, CSeiryoku* clan) {
  if (bar == nullptr) return;
  CEntityRef ref;
  ref.SetSeiryoku(clan);
  bar->SetStepTarget(step, ref);
}

}  // namespace

// ---- CTeisenTruceMapPicker

CTeisenTruceMapPicker::CTeisenTruceMapPicker(CStrategyTeisenTruceCmdCtrl* panel)
    : CClanPickMapPicker(panel), panel_(panel) {}

void CTeisenTruceMapPicker::Take(CMapObject* object) { panel_->ChooseClan(object); }

void CTeisenTruceMapPicker::Refresh() {
  const std::int32_t step = GetMode();
  const CWorld* world = GetWorld();
  if (!IsActive() || step < 0 || world == nullptr) return;
  const TeisenCommandState& state = panel_->State();
  CMapObject* hovered = HoveredPlace();
  std::vector<const CSeiryoku*> clans;
  PickGuide guide;
  if (step == pw::kTargetStep) {
    for (const CSeiryoku* clan : state.candidates)
      if (HasTeisenMediator(state, clan)) clans.push_back(clan);
    guide = ExplainTeisenTrucePick(state, hovered);
  } else {
    std::size_t i = 0;
    for (const CSeiryoku* clan : world->GetSeiryokuList()) {
      if (i >= state.mediatorCodes.size()) break;
      if (state.mediatorCodes[i++] == 0 && IsValidRecord(clan)) clans.push_back(clan);
    }
    guide = ExplainTeisenMediatorPick(state, hovered);
  }
  highlight_ = MarkLordPlaces(clans, guide, hovered);
  panel_->SetGuideText(PickGuideText(guide));
}

// ---- CStrategyTeisenTruceCmdCtrl

CStrategyTeisenTruceCmdCtrl::CStrategyTeisenTruceCmdCtrl(widget* parent)
    : CStrategyClanPickWizardCmdCtrl(parent, tcp::kTruceCommand, tcp::kTypeId) {}

void CStrategyTeisenTruceCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CTeisenTruceMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

CommandRefusal CStrategyTeisenTruceCmdCtrl::CheckAvailable() { return CheckTeisenCommand(state_); }

void CStrategyTeisenTruceCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Truce Clan", "Mediating Clan", "", ""};
    desc.pageCount = 3;
    desc.icon = tcp::kTruceBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(tcp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyTeisenTruceCmdCtrl::OnDeactivate() {
  state_.candidates.clear();
  state_.gaikouTargets.clear();
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CStrategyTeisenTruceCmdCtrl::OpenTargetStep() {
  if (IsMapInputActive()) return;
  state_.previousTruceClan = state_.truceClan;
  ActivateMapInput(pw::kTargetStep);
}

void CStrategyTeisenTruceCmdCtrl::OpenOfficerStep() {
  if (IsMapInputActive()) return;
  BuildTeisenMediators(state_);
  ActivateMapInput(pw::kOfficerStep);
}

void CStrategyTeisenTruceCmdCtrl::OpenConfirmPage() {
  auto* page = new CTeisenConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyTeisenTruceCmdCtrl::ChooseClan(CMapObject* place) {
  CWizardProgressBar* bar = GetProgressBar();
  if (GetMapInput() != nullptr && GetMapInput()->GetMode() == pw::kTargetStep) {
    const CSeiryoku* mediator = state_.mediator;
    PickTeisenClan(state_, place, GetStep() == pw::kConfirmStep);
    if (state_.truceClan == nullptr) return;
    NameClanOnBar(bar, pw::kTargetStep, state_.truceClan);
    if (bar != nullptr && mediator != nullptr && state_.mediator == nullptr) {
      bar->SetStepText(pw::kOfficerStep, "", -1);
      bar->SetCaption("", pw::kOfficerStep);
    }
    state_.previousTruceClan = nullptr;
  } else {
    PickTeisenMediator(state_, place);
    if (state_.mediator == nullptr) return;
    NameClanOnBar(bar, pw::kOfficerStep, state_.mediator);
    HideHudInfoTray();
  }
  AdvanceStep();
}

void CStrategyTeisenTruceCmdCtrl::Execute() { ExecuteTeisen(state_); }

void CStrategyTeisenTruceCmdCtrl::ClearRequest() {
  state_.truceClan = nullptr;
  state_.mediator = nullptr;
  state_.previousTruceClan = nullptr;
}

// ---- CTeisenConfirmWidget

CTeisenConfirmWidget::CTeisenConfirmWidget(widget* parent, CStrategyTeisenTruceCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kTeisenTruceLayout), panel_(panel) {}

void CTeisenConfirmWidget::BuildOwnWidgets() { mediator_.Build(this, kTeisenTruceMediator); }

void CTeisenConfirmWidget::Fill() {
  const TeisenCommandState& state = panel_->State();
  mediator_.Show(state.mediator);
  const TrustChange trust = CalcTeisenTrust(state.mediator, GetPlayerSeiryoku());
  SetValue(kTrustNow, NumToText(trust.current));
  SetValue(kTrustAfter, NumToText(trust.after));
  if (CBushou* speaker = PanelSpeaker(panel_->GetCommandGundan()))
    SayStockLine(speaker, state.truceClan != nullptr && state.mediator != nullptr
                              ? tcp::kCompleteLine
                              : tcp::kIncompleteLine);
}

// ---- CWakaiMapPicker

CWakaiMapPicker::CWakaiMapPicker(CStrategyWakaiCmdCtrl* panel)
    : CClanPickMapPicker(panel), panel_(panel) {}

void CWakaiMapPicker::Take(CMapObject* object) { panel_->ChooseClan(object); }

void CWakaiMapPicker::Refresh() {
  if (!IsActive() || GetMode() != pw::kTargetStep) return;
  CMapObject* hovered = HoveredPlace();
  const PickGuide guide = ExplainWakaiPick(panel_->State(), hovered);
  highlight_ = MarkLordPlaces(panel_->State().candidates, guide, hovered);
  panel_->SetGuideText(PickGuideText(guide));
}

// ---- CStrategyWakaiCmdCtrl

CStrategyWakaiCmdCtrl::CStrategyWakaiCmdCtrl(widget* parent)
    : CStrategyClanPickWizardCmdCtrl(parent, tcp::kWakaiCommand, tcp::kTypeId) {}

void CStrategyWakaiCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CWakaiMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

CommandRefusal CStrategyWakaiCmdCtrl::CheckAvailable() { return CheckWakaiCommand(state_); }

void CStrategyWakaiCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Truce Clan", "", "", ""};
    desc.pageCount = 2;
    desc.icon = tcp::kWakaiBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(tcp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyWakaiCmdCtrl::OnDeactivate() {
  state_.candidates.clear();
  state_.gaikouTargets.clear();
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CStrategyWakaiCmdCtrl::OpenTargetStep() {
  if (IsMapInputActive()) return;
  state_.previousTarget = state_.target;
  ActivateMapInput(pw::kTargetStep);
}

void CStrategyWakaiCmdCtrl::OpenOfficerStep() {
  auto* page = new CWakaiConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyWakaiCmdCtrl::ChooseClan(CMapObject* place) {
  PickWakaiClan(state_, place);
  if (state_.target == nullptr) return;
  NameClanOnBar(GetProgressBar(), pw::kTargetStep, state_.target);
  state_.previousTarget = nullptr;
  HideHudInfoTray();
  AdvanceStep();
}

void CStrategyWakaiCmdCtrl::Execute() { ExecuteWakai(state_); }

void CStrategyWakaiCmdCtrl::ClearRequest() {
  state_.target = nullptr;
  state_.previousTarget = nullptr;
}

// ---- CWakaiConfirmWidget

CWakaiConfirmWidget::CWakaiConfirmWidget(widget* parent, CStrategyWakaiCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kWakaiLayout),
      panel_(panel),
      officer_(GetBushou(tcp::kCourtOfficer)) {}

void CWakaiConfirmWidget::BuildOwnWidgets() {
  face_ = new styled_picture_widget(this, -1, kWakaiFace.x, kWakaiFace.y, kCourtFaceStyle);
  face_->SetHidden(true);
}

void CWakaiConfirmWidget::Fill() {
  const CBushou* officer = IsValidRecord(officer_) ? officer_ : nullptr;
  if (officer != nullptr) face_->SetImage(officer->GetKaoPictureId(kCourtFaceSize));
  face_->SetHidden(officer == nullptr);
  SetValue(kOfficerName, officer != nullptr ? officer->GetNameTwoLines() : "");
  const TrustChange trust =
      officer != nullptr ? CalcWakaiTrust(GetPlayerSeiryoku()) : TrustChange{};
  SetValue(kTrustNow, NumToText(trust.current));
  SetValue(kTrustAfter, NumToText(trust.after));
  if (CBushou* speaker = PanelSpeaker(panel_->GetCommandGundan()))
    SayStockLine(speaker,
                 panel_->State().target != nullptr ? tcp::kCompleteLine : tcp::kIncompleteLine);
}
