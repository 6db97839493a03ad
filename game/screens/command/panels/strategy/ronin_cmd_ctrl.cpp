// The hiring panel, its officer page and its confirmation page.
#include "game/screens/command/panels/strategy/ronin_cmd_ctrl.h"

#include <algorithm>
#include <array>

#include "game/command/list_orders.h"
#include "game/resource/get_msg.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/map_display_mode.h"

namespace rnp = ronin_panel;

namespace {

using K = dialog_part_kind;

// Everything in the officer band sits 68 below its counterpart in the gold band: frames at 164 and
// 232, captions at 166 and 234, values at 195 and 263, arrows at 196 and 264. Moving one band
// means applying the same shift in all three tables.
constexpr dialog_part kRoninConfirmParts[] = {
    {K::kFrame, {178, 164, 412, 56}, panel_values::kBandFrameImage},
    {K::kFrame, {178, 232, 412, 56}, panel_values::kBandFrameImage},
    {K::kPicture, {182, 186, 404, 2}},
    {K::kPicture, {182, 254, 404, 2}},
};
// The captions and the values: gold now and after, the corps' officers now and after.
constexpr PanelValueLabel kRoninConfirmLabels[] = {
    {{182, 166, 140, 20}, {"Gold", 1, 19}},
    {{182, 234, 160, 20}, {"Daimy\xAA Province Officers", 1, 19}},
    {{260, 195, 80, 20}, panel_values::kNowLook},
    {{428, 195, 80, 20}, panel_values::kAfterLook},
    {{280, 263, 60, 20}, panel_values::kNowLook},
    {{428, 263, 60, 20}, panel_values::kAfterLook},
};
constexpr AnimatedPictureLayout kRoninConfirmArrows[] = {
    {363, 196, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 264, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
};
// RefreshInfo finds the labels by position: the two captions take 0 and 1, so kGoldNow is 2 and
// kOfficersAfter is 5. The order of kRoninConfirmLabels and the enum Value have to change
// together.
constexpr personnel_wizard::SheetLayout kRoninConfirmSheet{
    kRoninConfirmParts, {}, kRoninConfirmLabels, {}, kRoninConfirmArrows};
constexpr std::array<const char*, 4> kRoninCaptions = {"Target Officers", nullptr, nullptr,
                                                       nullptr};

}  // namespace

// ---- CRoninSelBushouWidget ------------------------------------------------------------------

CRoninSelBushouWidget::CRoninSelBushouWidget(widget* parent, CStrategyRoninCmdCtrl* owner,
                                             std::int32_t maxSelect)
    : CStrategySelBushouWidget(parent, owner, maxSelect, 1, false, false), panel_(owner) {}

// Sums over the rows selected on the page right now, not over the panel's request, which is filled
// only when OnNext runs.
std::int32_t CRoninSelBushouWidget::ChoiceCost() const {
  std::vector<void*> chosen;
  GetSelection(&chosen);
  std::vector<CBushou*> officers;
  for (void* item : chosen) officers.push_back(static_cast<CBushou*>(item));
  return SumHireCost(officers);
}

// Shows the cost and the corps' gold on the bar, the gold in the short style only when the cost
// exceeds it: with 500 gold a choice of 500 stays plain and one of 501 does not. OpenStepPage also
// calls this once by hand, so the bar matches a preselected choice.
void CRoninSelBushouWidget::OnSelectionChanged() {
  if (const CGundan* corps = panel_->GetCommandGundan()) {
    if (CWizardProgressBar* bar = panel_->GetProgressBar()) {
      const std::int32_t total = ChoiceCost();
      bar->SetNumber2(total);
      bar->SetGoldText(corps->GetGold(),
                       corps->GetGold() < total ? rnp::kShortGoldStyle : rnp::kGoldStyle);
    }
  }
  CStrategySelBushouWidget::OnSelectionChanged();
}

// The base refresh runs first so that the gold test has the last word on the confirm button.
// Without a corps, a button or a chosen officer, the state set by the base stands.
void CRoninSelBushouWidget::RefreshControls() {
  CStrategySelBushouWidget::RefreshControls();
  const CGundan* corps = panel_->GetCommandGundan();
  button_wrapper* button = ConfirmButton();
  if (corps == nullptr || button == nullptr || CountChosen() < 1) return;
  // HireRonin takes the gold clamped at zero for the computer clans: the player's choice
  // never goes beyond what the corps holds.
  if (corps->GetGold() < ChoiceCost())
    DisableInnerButton(*button);
  else
    EnableInnerButton(*button);
}

// ---- CRoninConfirmWidget --------------------------------------------------------------------

CRoninConfirmWidget::CRoninConfirmWidget(widget* parent, CStrategyRoninCmdCtrl* owner)
    : CPersonnelSheet(parent, owner, kRoninConfirmSheet, rnp::kConfirmTypeId), panel_(owner) {}

bool CRoninConfirmWidget::IsRequestComplete() const { return panel_->HasOfficers(); }

// The "after" values are projections from the request; nothing is paid before OnExecute. With 1000
// gold, 12 residents and three officers costing 300 together, the sheet shows 700 and 15.
void CRoninConfirmWidget::RefreshInfo() {
  const CGundan* corps = panel_->GetCommandGundan();
  if (corps == nullptr) return;
  const std::vector<CBushou*>& request = panel_->GetRequest();
  const std::int32_t gold = corps->GetGold();
  const std::int32_t officers = corps->CountResidents(0);
  Label(kGoldNow)->SetText(NumToText(gold));
  Label(kGoldAfter)->SetText(NumToText(gold - SumHireCost(request)));
  Label(kOfficersNow)->SetText(NumToText(officers));
  Label(kOfficersAfter)->SetText(NumToText(officers + std::int32_t(request.size())));
}

// ---- CStrategyRoninCmdCtrl ------------------------------------------------------------------

CStrategyRoninCmdCtrl::CStrategyRoninCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, rnp::kCommand, rnp::kTypeId) {}

// The request is emptied before the page opens, because OpenStepPage passes it on as the
// preselection. The overlay is held even when the command is unavailable, which keeps it paired
// with the unconditional release in OnDeactivate.
void CStrategyRoninCmdCtrl::OnActivate() {
  ClearRequest();
  SetUpProgressBar(kRoninCaptions, rnp::kBarPageCount, rnp::kBarIcon, rnp::kBarFieldMask);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(0);
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->HoldOverlay();
  if (!IsUnavailable()) OpenStepPage(rnp::kOfficerStep);
  CPersonnelWizardCmdCtrl::OnActivate();
}

void CStrategyRoninCmdCtrl::OnDeactivate() {
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->ReleaseOverlay();
  CPersonnelWizardCmdCtrl::OnDeactivate();
}

// The index breaks ties, so the order does not depend on how the candidates were collected: sums
// 300, 320 and 300 for officers 7, 9 and 4 give 9, 4, 7.
std::vector<CBushou*> CStrategyRoninCmdCtrl::CollectCandidates() {
  std::vector<CBushou*> candidates;
  CollectRoninCandidates(GetCommandGundan(), candidates);
  std::stable_sort(candidates.begin(), candidates.end(), [](const CBushou* a, const CBushou* b) {
    const std::int32_t sa = BushouTotalAbility(a);
    const std::int32_t sb = BushouTotalAbility(b);
    return sa != sb ? sa > sb : a->GetIndex() < b->GetIndex();
  });
  return candidates;
}

// Does nothing while a page is still up, so a repeated call cannot stack a second page over the
// first.
void CStrategyRoninCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  if (step == rnp::kOfficerStep) {
    const std::vector<CBushou*> candidates = CollectCandidates();
    // The selection limit is the number of candidates, so the whole list may be chosen; the gold
    // is what restricts the choice.
    auto* page = new CRoninSelBushouWidget(GetParent(), this, std::int32_t(candidates.size()));
    page->Initialize();
    const std::vector<void*> items(candidates.begin(), candidates.end());
    // The stored request goes in as the chosen rows, so officers already accepted with Next are
    // still marked when the step is opened again.
    const std::vector<void*> chosen(request_.begin(), request_.end());
    page->SetItems(GetBushouListLayout(rnp::kListLayout), items, chosen, true);
    page->SetTransitionState(strategy_wizard_page::kStateNext);
    SetPage(page);
    SetGuideText(GetMsg(rnp::kGuideOfficers));
    page->OnSelectionChanged();
    return;
  }
  if (step == rnp::kConfirmStep) {
    auto* sheet = new CRoninConfirmWidget(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
  }
}

// The choice is copied before the base handles Next, since the confirmation sheet reads the
// request and not the page.
void CStrategyRoninCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (GetStep() == rnp::kOfficerStep) {
    // Emptied first so that a second Next after going back replaces the earlier choice instead of
    // adding to it.
    request_.clear();
    for (CBushou* officer : PageChoice<CBushou>()) request_.push_back(officer);
    ShowStepOfficer(rnp::kOfficerStep, request_.empty() ? nullptr : request_.front());
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyRoninCmdCtrl::OnExecute() {
  if (!IsStepOpen() || request_.empty()) return;
  CGundan* corps = GetCommandGundan();
  // The panel's own test of the gold: the page keeps Next greyed, this keeps a stale request
  // (the gold spent since) from reaching the clamped payment.
  if (corps == nullptr || corps->GetGold() < SumHireCost(request_)) return;
  HireRonin(request_, corps);
  CPersonnelWizardCmdCtrl::OnExecute();
}
