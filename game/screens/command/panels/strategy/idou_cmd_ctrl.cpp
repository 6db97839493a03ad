// The officer transfer panel, its two map picks, its officer page and its confirmation page.
#include "game/screens/command/panels/strategy/idou_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/command/order_frame.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/turn/player_view.h"

namespace idp = idou_panel;

namespace {

// The array is indexed with the step constants in SetNewBase and SetOldBase, so its order must
// match theirs; a reordered caption would label the wrong step of the progress bar.
constexpr std::array<const char*, 3> kIdouCaptions = {"New Base", "Old Base", "Assigned"};

}  // namespace

// ---- CIdouMapInput --------------------------------------------------------------------------

CIdouMapInput::CIdouMapInput(CStrategyIdouCmdCtrl* panel)
    : CBasePickHandler(panel, &panel->Candidates()), panel_(panel) {}

// The base call runs first because the filter works on what it leaves in the marker list. While
// the new base is being picked, the bases that IsPlayerIdouTarget accepts are taken out of that
// list; the panel's own candidate list is not changed here.
void CIdouMapInput::Refresh() {
  CBasePickHandler::Refresh();
  MapMarkerState& markers = GetMapMarkerState();
  if (markers.transferDestination)
    std::erase_if(markers.candidates, [](const CKyoten* base) { return IsPlayerIdouTarget(base); });
}

// Decides whether the base under the pointer may be picked and sets the guide text to match. An
// inactive or absent object is refused before any transfer rule sees it; after that the step
// selects the source rule or the destination rule.
bool CIdouMapInput::Offer(CKyoten* under) {
  const bool newBaseStep = GetMode() == idp::kNewBaseStep;
  if (!IsActiveMapObject(under)) {
    panel_->ShowGuide(newBaseStep ? idp::kGuideNoNewBase : idp::kGuideNoOldBase);
    return false;
  }
  std::string reason;
  if (!newBaseStep) {
    // A source is judged against the new base already in the request, which is why the new base is
    // picked first. When the rule refuses without giving a reason, the guide text stays as it was.
    if (!IsIdouSource(panel_->Request().newBase, under, &reason)) {
      if (!reason.empty()) panel_->SetGuideText(reason.c_str());
      return false;
    }
    panel_->ShowGuide(idp::kGuideOldBase, under);
    return true;
  }
  if (!IsIdouDestination(under, &reason)) {
    if (!reason.empty()) panel_->SetGuideText(reason.c_str());
    return false;
  }
  // A base can pass the destination rule and still have no base to draw officers from.
  // HasIdouSource gives no reason text, so this refusal has its own guide message.
  if (!HasIdouSource(under)) {
    panel_->ShowGuide(idp::kGuideNobody, under);
    return false;
  }
  panel_->ShowGuide(idp::kGuideNewBase, under);
  return true;
}

// The coordinates play no part: the current step alone decides which end of the transfer the base
// becomes. The setters also advance the wizard, so the tray is hidden after the step change.
void CIdouMapInput::Pick(CKyoten* base, std::int32_t x, std::int32_t y) {
  static_cast<void>(x);
  static_cast<void>(y);
  if (GetMode() == idp::kNewBaseStep)
    panel_->SetNewBase(base);
  else
    panel_->SetOldBase(base);
  HideHudInfoTray();
}

// ---- CIdouSelBushouWidget -------------------------------------------------------------------

CIdouSelBushouWidget::CIdouSelBushouWidget(widget* parent, CStrategyIdouCmdCtrl* owner,
                                           std::int32_t candidateMax)
    : CStrategy2ListSelBushouWidget(parent, owner, candidateMax) {}

// ---- CIdouConfirmWidget ---------------------------------------------------------------------

CIdouConfirmWidget::CIdouConfirmWidget(widget* parent, CStrategyIdouCmdCtrl* owner)
    : CResidentsConfirmSheet(parent, owner, idp::kConfirmTypeId), panel_(owner) {}

// Only the officer list is tested; the two bases are not looked at here.
bool CIdouConfirmWidget::IsRequestComplete() const { return !panel_->Request().officers.empty(); }

const IdouRequest& CIdouConfirmWidget::Request() const { return panel_->Request(); }

std::vector<CBushou*> CIdouConfirmWidget::CollectResidents() const {
  return panel_->CollectResidents();
}

// Uses the same sort as CollectResidents and the officer page, so officers keep one order across
// the pages.
void CIdouConfirmWidget::SortListed(std::vector<CBushou*>& officers) const {
  SortIdouOfficers(officers);
}

// ---- CStrategyIdouCmdCtrl -------------------------------------------------------------------

CStrategyIdouCmdCtrl::CStrategyIdouCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, idp::kCommand, idp::kTypeId) {}

// The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The handler
// is built with the address of the panel's candidate list, so that list is refilled in place by
// CollectCandidates.
void CStrategyIdouCmdCtrl::Initialize() {
  auto picker = std::make_unique<CIdouMapInput>(this);
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CPersonnelWizardCmdCtrl::Initialize();
}

// The request, the old base and the remembered map base are reset together; a leftover base from
// an earlier opening would spoil the change test in the two setters.
void CStrategyIdouCmdCtrl::ClearRequest() {
  request_ = IdouRequest{};
  oldBase_ = nullptr;
  mapStepBase_ = nullptr;
}

void CStrategyIdouCmdCtrl::OnActivate() {
  // The first text is read when the command opens: building the panels reads no message.
  ShowGuide(idp::kFirstText);
  ClearRequest();
  candidates_.clear();
  SetUpProgressBar(kIdouCaptions, idp::kBarPageCount, idp::kBarIcon, 0);
  CPersonnelWizardCmdCtrl::OnActivate();
  // Tested after the base activation; when the command is unavailable, the top bar state is not
  // set and no step opens.
  if (!IsUnavailable()) {
    SetTopBarCommandState(idp::kTopBarState);
    OpenStepPage(idp::kNewBaseStep);
  }
}

// The marker state is shared with the map and not owned by the panel, so its candidates and
// destination flag are reset here; otherwise they would stay set after the command closes.
void CStrategyIdouCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  GetMapMarkerState().transferDestination = false;
  CPersonnelWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Only the plain confirm value is exchanged for the one that also offers to continue; every other
// state passes through unchanged.
std::int32_t CStrategyIdouCmdCtrl::GetButtonState() {
  const std::int32_t state = CPersonnelWizardCmdCtrl::GetButtonState();
  return state == idp::kConfirmButtons ? idp::kConfirmAndContinueButtons : state;
}

std::int32_t CStrategyIdouCmdCtrl::GetCameraMode() {
  const std::int32_t step = GetStep();
  return step == idp::kNewBaseStep || step == idp::kOldBaseStep ? idp::kMapCameraMode : -1;
}

// The old base step uses the source rule, and any other step the destination rule plus
// HasIdouSource. With report set, a refusal is shown only if the rule wrote a reason, so a
// destination that merely lacks a source changes no text here.
bool CStrategyIdouCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  const CKyoten* base = HoveredBaseOf(entity);
  std::string reason;
  bool candidate = false;
  if (GetStep() == idp::kOldBaseStep)
    candidate = IsIdouSource(request_.newBase, base, &reason);
  else
    candidate = IsIdouDestination(base, &reason) && HasIdouSource(base);
  if (report && !candidate && !reason.empty()) SetGuideText(reason.c_str());
  return candidate;
}

void CStrategyIdouCmdCtrl::ShowGuide(std::int32_t msgId, const CKyoten* base) {
  const std::string text =
      base != nullptr ? OrderMsg(msgId, {MsgArg::Of(base)}) : OrderMsg(msgId, {});
  SetGuideText(text.c_str());
}

// Gives an empty list until a new base is chosen. Null entries are skipped before sorting, so the
// callers receive only real officers.
std::vector<CBushou*> CStrategyIdouCmdCtrl::CollectResidents() const {
  std::vector<CBushou*> residents;
  if (request_.newBase == nullptr) return residents;
  for (CBushou* officer : *request_.newBase->Residents(0))
    if (officer != nullptr) residents.push_back(officer);
  SortIdouOfficers(residents);
  return residents;
}

// Walks the bases of every corps in the clan, not just the commanding one, and leaves the list
// empty without a corps or clan.
void CStrategyIdouCmdCtrl::CollectCandidates(std::int32_t step) {
  candidates_.clear();
  const CGundan* corps = GetCommandGundan();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  for (CGundan* member : clan->GetGundanList()) {
    if (member == nullptr) continue;
    for (CKyoten* base : member->MemberBases()) {
      if (!IsActiveMapObject(base)) continue;
      // For a new base this list tests less than Offer does: IsIdouDestination is not asked, so a
      // listed base may still be refused when pointed at. The null argument means no reason text
      // is wanted.
      const bool candidate = step == idp::kOldBaseStep
                                 ? IsIdouSource(request_.newBase, base, nullptr)
                                 : !IsInKaisen(base) && HasIdouSource(base);
      if (candidate) candidates_.push_back(base);
    }
  }
}

// Does nothing while a page is still up. A map step fills its state before the map input is
// activated, as the input works from the candidate list and the destination flag.
void CStrategyIdouCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  if (step == idp::kNewBaseStep || step == idp::kOldBaseStep) {
    if (IsMapInputActive()) return;
    // Remembers the base held on entering the step, for the setters to compare with. Example: with
    // A chosen, going back and picking A again keeps the old base and officers, while picking B
    // drops them.
    mapStepBase_ = step == idp::kNewBaseStep ? request_.newBase : oldBase_;
    GetMapMarkerState().transferDestination = step == idp::kNewBaseStep;
    CollectCandidates(step);
    ActivateMapInput(step);
    return;
  }
  if (step == idp::kOfficerStep) {
    OpenOfficerPage();
    return;
  }
  if (step == idp::kConfirmStep) {
    auto* sheet = new CIdouConfirmWidget(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
    return;
  }
  // A step without a page or map pick leaves -1, so OnNext cannot take it for the officer step.
  shownStep_ = -1;
}

// Needs both bases and opens nothing otherwise. The candidates are loaded with the officers
// already in the request, and the leader is set after both lists, so an earlier choice is handed
// back to the page.
void CStrategyIdouCmdCtrl::OpenOfficerPage() {
  CKyoten* newBase = request_.newBase;
  if (newBase == nullptr || oldBase_ == nullptr) return;
  std::vector<CBushou*> candidates;
  CollectIdouCandidates(newBase, oldBase_, candidates);
  SortIdouOfficers(candidates);
  const std::vector<CBushou*> residents = CollectResidents();
  auto* page = new CIdouSelBushouWidget(GetParent(), this, std::int32_t(candidates.size()));
  page->Initialize();
  const ListDefinition* columns = GetBushouListLayout(idp::kListLayout);
  page->SetItems(columns, residents, {}, 1);
  page->SetItems(columns, candidates, request_.officers, 0);
  if (request_.leader != nullptr) page->SetLeader(request_.leader);
  page->SetCaptions("To:", newBase->GetName(), "From:", oldBase_->GetName());
  const CBushou* castellan = oldBase_->GetJoushu();
  const CSeiryoku* clan = oldBase_->GetSeiryoku();
  // The leader choice is off only when the old base's castellan is the clan's daimyou. The null
  // tests come first, so GetDaimyou is not reached without a clan.
  page->SetLeaderChoice(castellan == nullptr || clan == nullptr || castellan != clan->GetDaimyou());
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  SetPage(page);
  ShowGuide(idp::kGuideOfficers);
}

// At the ignored zoom level the pick is dropped whole: no request change and no step forward.
// Without a current view it goes through.
void CStrategyIdouCmdCtrl::SetNewBase(CKyoten* base) {
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == idp::kIgnoredZoomLevel)
    return;
  request_.newBase = base;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(idp::kNewBaseStep, ref);
    bar->SetCaption(kIdouCaptions[idp::kNewBaseStep], idp::kNewBaseStep);
  }
  // Old base and officers depend on the new base, so a different one clears both and blanks their
  // steps. On a first pick the remembered base is null, so this branch runs as well.
  if (mapStepBase_ != base) {
    oldBase_ = nullptr;
    request_.officers.clear();
    request_.leader = nullptr;
    BlankStep(idp::kOldBaseStep);
    BlankStep(idp::kOfficerStep);
  }
  mapStepBase_ = nullptr;
  // Calls the base version directly, bypassing this class's OnNext and its officer page handling.
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyIdouCmdCtrl::SetOldBase(CKyoten* base) {
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == idp::kIgnoredZoomLevel)
    return;
  oldBase_ = base;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(idp::kOldBaseStep, ref);
    bar->SetCaption(kIdouCaptions[idp::kOldBaseStep], idp::kOldBaseStep);
  }
  // Only the officers and their leader hang on the old base, so the new base and its step are
  // kept.
  if (mapStepBase_ != base) {
    request_.officers.clear();
    request_.leader = nullptr;
    BlankStep(idp::kOfficerStep);
  }
  mapStepBase_ = nullptr;
  CPersonnelWizardCmdCtrl::OnNext();
}

// Only the officer step with its page open is handled here; any other step goes straight to the
// base class.
void CStrategyIdouCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  auto* page = dynamic_cast<CIdouSelBushouWidget*>(GetPage());
  if (shownStep_ != idp::kOfficerStep || page == nullptr) {
    CPersonnelWizardCmdCtrl::OnNext();
    return;
  }
  std::vector<CBushou*> chosen;
  page->GetSelection(&chosen);
  // A "no" to the busy-officer question, or an officer his corps keeps, leaves the page, its
  // choice and the request as they were.
  if (!ConfirmIdouOfficers(request_, oldBase_, chosen, page->FindLeader())) return;
  // The step shows the first officer of the request as it stands after confirmation, not of the
  // raw selection.
  if (!request_.officers.empty()) ShowStepOfficer(idp::kOfficerStep, request_.officers.front());
  CPersonnelWizardCmdCtrl::OnNext();
}

// The transfer is carried out before the base class finishes the command, while the request is
// still filled. Without a commanding corps the lord-corps flag is false.
void CStrategyIdouCmdCtrl::OnExecute() {
  if (!IsStepOpen() || request_.officers.empty()) return;
  const CGundan* corps = GetCommandGundan();
  ExecuteIdou(request_, corps != nullptr && corps->IsPlayerLordCorps());
  CPersonnelWizardCmdCtrl::OnExecute();
}

// Same guard and transfer as OnExecute, but it ends in ContinueAfterExecute in place of the base
// OnExecute.
void CStrategyIdouCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen() || request_.officers.empty()) return;
  const CGundan* corps = GetCommandGundan();
  ExecuteIdou(request_, corps != nullptr && corps->IsPlayerLordCorps());
  ContinueAfterExecute();
}
