// The negotiation panel and its map pick.
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"

#include <algorithm>
#include <vector>

#include "game/command/diplomacy/koushou_targets.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace pw = panel_wizard;
namespace sw = strategy_wizard;

namespace {

void PlayKoushouSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, pw::kSoundMode); }

bool KoushouPickIgnored() {
  CGameViewScreen* view = CGameViewScreen::Current();
  // With no game view there is no zoom level to test, so the pick counts as ignored and the caller
  // drops it without a sound.
  if (view == nullptr) return true;
  // A copy of the camera: reading the zoom level leaves the live camera alone.
  const CMapCameraController camera = view->GetActiveCamera();
  return camera.GetZoomLevel() == koushou_panel::kNoPickZoomLevel;
}

}  // namespace

// ---- CKoushouMapPick

CKoushouMapPick::CKoushouMapPick(CStrategyKoushouCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

void CKoushouMapPick::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  // A release counts only while this input is active, the map step is the current mode and the
  // owner is ready. A release that arrives after the dialog step has opened therefore cannot
  // replace the picked target.
  if (!IsActive() || GetMode() != koushou_panel::kMapStep || !IsOwnerReady()) return;
  const CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  panel_->OnKoushouTargetPicked(view->GetHoveredKyoten());
}

void CKoushouMapPick::Refresh() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Without a view, a player clan or the map step, the pass ends before the shared markers are
  // touched, so the last set stays as it was.
  if (!IsActive() || GetMode() != koushou_panel::kMapStep || view == nullptr || player == nullptr)
    return;
  CMapObjectEffects* effects = GetMapObjectEffects();
  // This is a reference to the shared marker state, not a copy. It is emptied and refilled on
  // every pass, and OnDeactivate clears it so that no marks outlive the command.
  std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  marked.clear();
  for (CMapObject* object : panel_->GetCandidates()) {
    if (effects != nullptr) effects->Show(object, 0);
    // The marker list takes CKyoten pointers while the candidates are plain map objects, so the
    // type is tested before the cast. A candidate of another kind still gets its effect but no
    // marker.
    if (object->IsKyoten()) marked.push_back(static_cast<CKyoten*>(object));
  }
  CKyoten* hovered = view->GetHoveredKyoten();
  // One test decides both the cursor and the guide line. The line is set for a refused object too,
  // so the player reads why it cannot be picked before clicking.
  const KoushouPickTest test = TestKoushouTarget(player, hovered);
  hovered_ = test.accepted ? hovered : nullptr;
  panel_->SetGuideText(test.guide.Text().c_str());
  GetUiHost().SetCursorKind(hovered_ != nullptr ? pw::kCursorPicked : pw::kCursorNothingPicked);
}

// ---- CStrategyKoushouCmdCtrl

CStrategyKoushouCmdCtrl::CStrategyKoushouCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, koushou_panel::kCommand, koushou_panel::kTypeId) {}

// Frees neither the legend nor the lists: they are raw pointers that Finalize passes to
// DestroyWidget.
CStrategyKoushouCmdCtrl::~CStrategyKoushouCmdCtrl() = default;

void CStrategyKoushouCmdCtrl::Initialize() {
  // The legend is a child of the panel's parent and starts hidden. OpenTargetStep shows it;
  // OpenOfficerStep and OnDeactivate hide it again.
  legend_ = new CKoushouPriceLegend(GetParent(), GetGaikouShinyouPanelRect());
  legend_->Initialize();
  legend_->SetHidden(true);
  SetMapInput(std::make_unique<CKoushouMapPick>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

void CStrategyKoushouCmdCtrl::Finalize() {
  // Retiring first moves a list that is still open into retired_, so the loop below destroys it
  // together with those waiting for the next Update.
  RetireCandidateList();
  for (CPanelBushouPickPage* list : retired_) DestroyWidget(list);
  retired_.clear();
  DestroyWidget(legend_);
  // The pointer is cleared because the step and deactivation methods test legend_ before they use
  // it.
  legend_ = nullptr;
  CStrategyBaseWizardCmdCtrl::Finalize();
}

bool CStrategyKoushouCmdCtrl::CanActivate() {
  // The same check runs again in PrepareNext, so starting the command and continuing it follow one
  // rule. On refusal its text becomes the disabled reason.
  const CommandRefusal check = CheckKoushouCommand(GetPlayerSeiryoku(), GetCommandGundan());
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyKoushouCmdCtrl::OnActivate() {
  // The old pick and candidates are replaced before the base class activates, so nothing it starts
  // can see those of an earlier run.
  ClearRequest();
  RebuildCandidates();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    // The bar takes four captions but the command has two pages, so the last two stay empty.
    desc.captions = {"Target", "Negotiation", "", ""};
    desc.pageCount = 2;
    desc.icon = koushou_panel::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(koushou_panel::kMapStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(koushou_panel::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyKoushouCmdCtrl::OnDeactivate() {
  // The list goes first, while the dialog can still be reached through GetPage: closing it tells
  // the dialog to show itself again and drop its pending side.
  CloseCandidateList();
  candidates_.clear();
  GetMapMarkerState().candidates.clear();
  if (legend_ != nullptr) legend_->SetHidden(true);
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CStrategyKoushouCmdCtrl::RebuildCandidates() {
  candidates_ = CollectKoushouCandidates(GetPlayerSeiryoku());
}

// Null is never a candidate. The list is a snapshot from the last RebuildCandidates, so the answer
// can lag behind changes in the world.
bool CStrategyKoushouCmdCtrl::IsCandidate(const CMapObject* object) const {
  return object != nullptr &&
         std::find(candidates_.begin(), candidates_.end(), object) != candidates_.end();
}

CStrategyKoushouDlg* CStrategyKoushouCmdCtrl::GetDialog() const {
  // Gives null when there is no page or the page is of another type, as on the map step. Callers
  // have to test the result.
  return dynamic_cast<CStrategyKoushouDlg*>(GetPage());
}

std::int32_t CStrategyKoushouCmdCtrl::GetButtonState() {
  // While the officer list is open the wizard buttons are withheld, so the dialog hidden behind it
  // cannot be executed.
  if (candidateList_ != nullptr) return koushou_panel::kNoButtons;
  return CStrategyPanelWizardCmdCtrl::GetButtonState();
}

void CStrategyKoushouCmdCtrl::UpdateBarButtons() {
  // The base class sets the bar first; the two execute buttons are then overridden on the dialog
  // step. In the other order its result would replace the dialog's.
  CStrategyPanelWizardCmdCtrl::UpdateBarButtons();
  if (GetStep() != koushou_panel::kDialogStep) return;
  const CStrategyKoushouDlg* dialog = GetDialog();
  const bool ready = dialog != nullptr && candidateList_ == nullptr && dialog->CanExecute();
  for (const std::int32_t button : {sw::kExecute, sw::kExecuteAndContinue})
    if (IsBarButtonShown(button)) SetBarButtonEnabled(button, ready);
}

void CStrategyKoushouCmdCtrl::OpenTargetStep() {
  if (legend_ != nullptr) legend_->SetHidden(false);
  SetGuideText(PanelMsg(koushou_panel::kGuideMap));
  ActivateMapInput(koushou_panel::kMapStep);
}

bool CStrategyKoushouCmdCtrl::OnKoushouTargetPicked(CMapObject* object) {
  if (KoushouPickIgnored()) return false;
  // The candidates are rebuilt only on activation and before a next round, so an object may have
  // left the map since. That is why its activity is tested as well as its membership.
  const bool valid = IsActiveMapObject(object) && IsCandidate(object);
  PlayKoushouSound(valid ? pw::kPickedSound : pw::kRefusedSound);
  // Stored before the validity test, so a refused click also replaces the earlier pick, with null
  // if nothing was hovered. Only a valid pick goes on to AdvanceStep.
  picked_ = object;
  if (!valid) return false;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    // The bar shows the clan that owns the picked object, not the object itself.
    ref.SetSeiryoku(object->GetSeiryoku());
    bar->SetStepTarget(koushou_panel::kMapStep, ref);
  }
  HideHudInfoTray();
  AdvanceStep();
  return true;
}

void CStrategyKoushouCmdCtrl::OpenOfficerStep() {
  if (legend_ != nullptr) legend_->SetHidden(true);
  auto* dialog = new CStrategyKoushouDlg(GetParent(), this);
  // The targets must be set before Initialize, which builds the kind buttons, the terms and the
  // tie widgets from the state opened here.
  dialog->SetTargets(picked_, GetPlayerSeiryoku());
  dialog->Initialize();
  SetPage(dialog);
  SetGuideText(PanelMsg(koushou_dialog::kGuideDialog));
  // The dialog's own refresh skips the bar until it is the panel's page. Its first refresh ran
  // inside Initialize, before SetPage, so the bar is brought up to date here.
  UpdateBarButtons();
}

bool CStrategyKoushouCmdCtrl::Confirm() {
  const CStrategyKoushouDlg* dialog = GetDialog();
  // Tested again here although the buttons are disabled by the same condition, so a call that
  // comes by another way cannot confirm an incomplete choice.
  if (dialog == nullptr || !dialog->CanExecute()) return false;
  const KoushouDialog& state = dialog->State();
  return ConfirmKoushou(state.proposer, state.target, state.kind, state.proposal);
}

void CStrategyKoushouCmdCtrl::OnExecute() {
  // Confirm carries out the negotiation itself. When it returns false the base class is not called
  // and the dialog stays open with its choices; when it succeeds the base class only has to move
  // the wizard on.
  if (!IsStepOpen() || !Confirm()) return;
  CStrategyPanelWizardCmdCtrl::OnExecute();
}

void CStrategyKoushouCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen() || !Confirm()) return;
  CStrategyPanelWizardCmdCtrl::OnExecuteAndContinue();
}

CommandRefusal CStrategyKoushouCmdCtrl::PrepareNext() {
  // The negotiation just confirmed may have changed who can be asked, so the candidates are
  // collected anew before the check decides whether another round can start.
  RebuildCandidates();
  return CheckKoushouCommand(GetPlayerSeiryoku(), GetCommandGundan());
}

void CStrategyKoushouCmdCtrl::ClearRequest() { picked_ = nullptr; }

void CStrategyKoushouCmdCtrl::OnBack() {
  // With the list open, going back closes just the list and returns to the dialog on the same
  // step. A second back then goes to the base class.
  if (candidateList_ != nullptr) {
    PlayKoushouSound(koushou_panel::kListCloseSound);
    CloseCandidateList();
    return;
  }
  CStrategyPanelWizardCmdCtrl::OnBack();
}

void CStrategyKoushouCmdCtrl::StepBack() {
  if (candidateList_ != nullptr) {
    OnBack();
    return;
  }
  CStrategyPanelWizardCmdCtrl::StepBack();
}

void CStrategyKoushouCmdCtrl::OpenCandidateList(const GameList<CBushou*>& candidates,
                                                CBushou* chosen) {
  // At most one list is open at a time; an earlier one is retired before its pointer is
  // overwritten.
  CloseCandidateList();
  candidateList_ = new CPanelBushouPickPage(GetParent(), this);
  candidateList_->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  // The partner already chosen for this side is handed over as the preselection. With none chosen
  // the vector stays empty.
  std::vector<void*> preselected;
  if (chosen != nullptr) preselected.push_back(chosen);
  candidateList_->SetItems(GetBushouListLayout(koushou_dialog::kCandidateListLayout), items,
                           preselected, false);
  SetGuideText(PanelMsg(koushou_dialog::kGuideCandidates));
  UpdateBarButtons();
}

void CStrategyKoushouCmdCtrl::CloseCandidateList() {
  if (candidateList_ == nullptr) return;
  // candidateList_ must be null before the dialog is told, because the dialog's refresh updates
  // the bar and the execute buttons stay disabled while a list is set. The null officer means that
  // nothing was picked.
  RetireCandidateList();
  if (CStrategyKoushouDlg* dialog = GetDialog()) dialog->OnCandidateListClosed(nullptr);
  UpdateBarButtons();
}

void CStrategyKoushouCmdCtrl::RetireCandidateList() {
  if (candidateList_ == nullptr) return;
  candidateList_->SetHidden(true);
  // The widget may be inside its own click handler, so it is only hidden and queued here; Update
  // destroys it.
  retired_.push_back(candidateList_);
  candidateList_ = nullptr;
}

void CStrategyKoushouCmdCtrl::Update() {
  CStrategyPanelWizardCmdCtrl::Update();
  std::vector<CPanelBushouPickPage*> retired;
  // The queue is swapped into a local vector first, so a list retired while these are destroyed
  // lands in the empty member and waits for the next Update instead of changing the vector being
  // walked.
  retired.swap(retired_);
  for (CPanelBushouPickPage* list : retired) DestroyWidget(list);
}

void CStrategyKoushouCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  CStrategyKoushouDlg* dialog = GetDialog();
  // An empty selection is ignored and leaves the list open. Of several officers only the first is
  // taken.
  if (candidateList_ == nullptr || dialog == nullptr || officers.empty()) return;
  // Retiring does not destroy the list, so the officers reference stays usable on the next line
  // even if it belongs to that list.
  RetireCandidateList();
  dialog->OnCandidateListClosed(officers.front());
  UpdateBarButtons();
}
