// The officer summons panel, its destination pick and its confirmation page.
#include "game/screens/command/panels/corps/yobiyose_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/turn/player_view.h"

namespace yp = yobiyose_panel;

namespace {

// Runs the officer summons as three steps around one shared request. A map click sets the
// destination, the two-list page supplies the officers and the leader, and the confirmation page
// reads the same request back through its owner. The candidate bases are collected when the pick
// step opens, and the pick handler tests the base under the cursor against them. A new destination
// empties the choices that depended on the old one, and execution passes the finished request on
// with the commanding corps.
constexpr std::array<const char*, 2> kYobiyoseCaptions = {"New Base", "Assigned"};

// Total ability descending, then id ascending: the inner keys of both lists.
void SortYobiyoseByAbility(std::vector<CBushou*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetIndex() < b->GetIndex();
  });
  // Runs second because a stable sort keeps the index order among equals: indices 2, 5 and 9 with
  // abilities 300, 300 and 310 end as 9, 2, 5.
  std::stable_sort(list.begin(), list.end(), [](const CBushou* a, const CBushou* b) {
    return BushouTotalAbility(a) > BushouTotalAbility(b);
  });
}

}  // namespace

// ---- CYobiyoseConfirmPage -------------------------------------------------------------------

CYobiyoseConfirmPage::CYobiyoseConfirmPage(widget* parent, CStrategyYobiyoseCmdCtrl* owner)
    : CResidentsConfirmSheet(parent, owner, yp::kSheetType), panel_(owner) {}

// Without a progress bar the page counts as complete whatever the request holds; with one, at
// least one officer has to be chosen.
bool CYobiyoseConfirmPage::IsRequestComplete() const {
  const CWizardProgressBar* bar = panel_->GetProgressBar();
  return bar == nullptr || !panel_->Request().officers.empty();
}

const IdouRequest& CYobiyoseConfirmPage::Request() const { return panel_->Request(); }

std::vector<CBushou*> CYobiyoseConfirmPage::CollectResidents() const {
  return panel_->CollectResidents();
}

void CYobiyoseConfirmPage::SortListed(std::vector<CBushou*>& officers) const {
  SortYobiyoseByAbility(officers);
  // Status is the outermost key, so it is sorted last; officers of equal status keep their ability
  // order. The panel's CollectResidents uses the same keys in the same sequence.
  std::stable_sort(officers.begin(), officers.end(), CompareBushouStatus);
}

// ---- CYobiyoseMapPickHandler ----------------------------------------------------------------

CYobiyoseMapPickHandler::CYobiyoseMapPickHandler(CStrategyYobiyoseCmdCtrl* panel)
    : CBasePickHandler(panel, &panel->Candidates()), panel_(panel) {}

// The first failing test decides the guide line: no base, then a refused destination, whose check
// writes its own text, then a base that is not among the candidates. Only a base that passes all
// three is offered.
bool CYobiyoseMapPickHandler::Offer(CKyoten* under) {
  if (under == nullptr) {
    panel_->ShowGuide(yp::kGuideNoBase);
    return false;
  }
  if (!panel_->IsDestinationAllowed(under, true)) return false;
  if (!panel_->HasSummonable(under)) {
    panel_->ShowGuide(yp::kGuideNobody);
    return false;
  }
  panel_->ShowGuide(yp::kGuideBase, under);
  return true;
}

void CYobiyoseMapPickHandler::Pick(CKyoten* base, std::int32_t x, std::int32_t y) {
  static_cast<void>(x);
  static_cast<void>(y);
  panel_->OnDestinationPicked(base);
  HideHudInfoTray();
}

// ---- CStrategyYobiyoseCmdCtrl ---------------------------------------------------------------

CStrategyYobiyoseCmdCtrl::CStrategyYobiyoseCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, yp::kCommand, yp::kTypeId) {}

void CStrategyYobiyoseCmdCtrl::Initialize() {
  auto picker = std::make_unique<CYobiyoseMapPickHandler>(this);
  // Taken before ownership goes to SetMapInput; picker_ itself owns nothing.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CPersonnelWizardCmdCtrl::Initialize();
}

CommandRefusal CStrategyYobiyoseCmdCtrl::CheckAvailable() {
  return CheckYobiyoseAvailable(GetCommandGundan());
}

void CStrategyYobiyoseCmdCtrl::OnActivate() {
  ClearRequest();
  candidates_.clear();
  SetUpProgressBar(kYobiyoseCaptions, yp::kBarPageCount, yp::kBarIcon, 0);
  CPersonnelWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) {
    SetTopBarCommandState(yp::kTopBarState);
    OpenStepPage(yp::kPickStep);
  }
}

void CStrategyYobiyoseCmdCtrl::OnDeactivate() {
  // The candidates in the marker state are separate from candidates_, which is emptied at the next
  // activation instead.
  GetMapMarkerState().candidates.clear();
  CPersonnelWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CStrategyYobiyoseCmdCtrl::GetButtonState() {
  const std::int32_t state = CPersonnelWizardCmdCtrl::GetButtonState();
  return state == yp::kConfirmButtons ? yp::kConfirmAndContinueButtons : state;
}

bool CStrategyYobiyoseCmdCtrl::IsDestinationAllowed(const CKyoten* base, bool show) {
  const CommandRefusal refusal = CheckYobiyoseDestination(GetCommandGundan(), base);
  // A refusal marked kWithoutText still refuses, but the guide line stays as it was.
  if (refusal.IsRefused() && show && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// Searches by pointer in the list collected when the pick step opened, so the answer is only as
// fresh as that list.
bool CStrategyYobiyoseCmdCtrl::HasSummonable(const CKyoten* base) const {
  return std::find(candidates_.begin(), candidates_.end(), base) != candidates_.end();
}

// Applies the same two tests as the pick handler's Offer. The report flag affects only the refusal
// text; a base outside the candidates fails here without a message.
bool CStrategyYobiyoseCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  const CKyoten* base = entity.GetKyotenRaw();
  return IsDestinationAllowed(base, report) && HasSummonable(base);
}

void CStrategyYobiyoseCmdCtrl::ShowGuide(std::int32_t msgId, const CKyoten* base) {
  const std::string text =
      base != nullptr ? OrderMsg(msgId, {MsgArg::Of(base)}) : OrderMsg(msgId, {});
  SetGuideText(text.c_str());
}

// Returns an empty list until a destination is picked. Null entries are dropped before sorting
// because the comparison functions dereference their arguments.
std::vector<CBushou*> CStrategyYobiyoseCmdCtrl::CollectResidents() const {
  std::vector<CBushou*> residents;
  if (request_.newBase == nullptr) return residents;
  for (CBushou* officer : *request_.newBase->Residents(0))
    if (officer != nullptr) residents.push_back(officer);
  SortYobiyoseByAbility(residents);
  std::stable_sort(residents.begin(), residents.end(), CompareBushouStatus);
  return residents;
}

// Does nothing while a page is open, so the old page has to be gone before shownStep_ can move. A
// step without a page, such as the exit step 3, falls through to the end and sets shownStep_ to
// -1.
void CStrategyYobiyoseCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  if (step == yp::kPickStep) {
    if (IsMapInputActive()) return;
    // Refills the same vector object, whose address the pick handler was given at construction.
    candidates_ = CollectYobiyoseDestinations(GetCommandGundan());
    ActivateMapInput(yp::kPickStep);
    return;
  }
  if (step == yp::kOfficerStep) {
    CKyoten* destination = request_.newBase;
    const std::vector<CBushou*> residents = CollectResidents();
    const std::vector<CBushou*> summonable =
        CollectYobiyoseCandidates(GetCommandGundan(), destination);
    auto* page =
        new CStrategy2ListSelBushouWidget(GetParent(), this, std::int32_t(summonable.size()));
    page->Initialize();
    const CSeiryoku* clan = destination != nullptr ? destination->GetSeiryoku() : nullptr;
    const CBushou* castellan = destination != nullptr ? destination->GetJoushu() : nullptr;
    // The leader choice is closed only when the base's joushu is the clan's daimyou himself; a
    // missing joushu or clan leaves it open.
    page->SetLeaderChoice(castellan == nullptr || clan == nullptr ||
                          castellan != clan->GetDaimyou());
    const ListDefinition* columns = GetBushouListLayout(yp::kListLayout);
    page->SetItems(columns, residents, {}, 1);
    // The officers already in the request are passed in again, and the leader below likewise, so
    // reopening this step starts from the earlier choice.
    page->SetItems(columns, summonable, request_.officers, 0);
    if (request_.leader != nullptr) page->SetLeader(request_.leader);
    page->SetCaptions("To:", destination != nullptr ? destination->GetName() : "", "From:", "");
    page->SetTransitionState(strategy_wizard_page::kStateNext);
    SetPage(page);
    ShowGuide(yp::kGuideOfficers);
    return;
  }
  if (step == yp::kConfirmStep) {
    auto* sheet = new CYobiyoseConfirmPage(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
    return;
  }
  shownStep_ = -1;
}

void CStrategyYobiyoseCmdCtrl::OnDestinationPicked(CKyoten* base) {
  // At the ignored zoom level the click changes nothing, and the request keeps its previous
  // destination.
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == yp::kIgnoredZoomLevel)
    return;
  request_.newBase = base;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(yp::kPickStep, ref);
    bar->SetCaption("New Base", yp::kPickStep);
  }
  // The old destination is not compared with the new one, so picking the same base again clears
  // the choice too.
  request_.officers.clear();
  request_.leader = nullptr;
  BlankStep(yp::kOfficerStep);
  // Goes straight to the base class, past the override's IsStepOpen test and its reading of the
  // officer page.
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyYobiyoseCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  auto* page = dynamic_cast<CStrategy2ListSelBushouWidget*>(GetPage());
  // Only the officer step has a selection to read; the other steps advance through the base class
  // unchanged.
  if (shownStep_ != yp::kOfficerStep || page == nullptr) {
    CPersonnelWizardCmdCtrl::OnNext();
    return;
  }
  std::vector<CBushou*> chosen;
  page->GetSelection(&chosen);
  // A "no" to the question about busy officers keeps the page and its choice.
  if (!ConfirmYobiyoseOfficers(GetCommandGundan(), request_, chosen, page->FindLeader())) return;
  // Only the first officer is shown for the step, however many were chosen. The test is needed
  // because front() on an empty vector is undefined.
  if (!request_.officers.empty()) ShowStepOfficer(yp::kOfficerStep, request_.officers.front());
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyYobiyoseCmdCtrl::OnExecute() {
  // The empty test is repeated here because IsRequestComplete reports true without a progress bar
  // even when nobody is chosen.
  if (!IsStepOpen() || request_.officers.empty()) return;
  ExecuteYobiyose(GetCommandGundan(), request_);
  CPersonnelWizardCmdCtrl::OnExecute();
}

// Has the same guard as OnExecute but ends in ContinueAfterExecute, so the base class's OnExecute
// is not run on this path.
void CStrategyYobiyoseCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen() || request_.officers.empty()) return;
  ExecuteYobiyose(GetCommandGundan(), request_);
  ContinueAfterExecute();
}
