// The castellan appointment panel, its base pick and its confirmation sheet.
#include "game/screens/command/panels/personnel/joushu_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/turn/player_view.h"

namespace jp = joushu_panel;
namespace psw = personnel_wizard;

namespace {

// Groups stand at x 195 (left), 430 (right) and 312 (middle), each 140 wide. The middle one, 312
// to 452, overlaps both others, so it must not be shown together with them. The dividers of all
// three overlap into one line from 195 to 570 and therefore suit either arrangement.
constexpr dialog_part kJoushuParts[] = {
    {dialog_part_kind::kFrame, {178, 110, 412, 252}, panel_values::kBandFrameImage},
    {dialog_part_kind::kPicture, {182, 132, 404, 2}},
    {dialog_part_kind::kPicture, {195, 281, 140, 2}},
    {dialog_part_kind::kPicture, {195, 328, 140, 2}},
    {dialog_part_kind::kPicture, {430, 281, 140, 2}},
    {dialog_part_kind::kPicture, {430, 328, 140, 2}},
    {dialog_part_kind::kPicture, {312, 281, 140, 2}},
    {dialog_part_kind::kPicture, {312, 328, 140, 2}},
};
// In the order of joushu_panel::SheetGroup.
constexpr info_row_layout kJoushuRows[] = {
    {195, 332, 90, "Loyalty", 50, 2, 1, 0},
    {430, 332, 90, "Loyalty", 50, 2, 1, 0},
    {312, 332, 90, "Loyalty", 50, 2, 1, 0},
};
// The caption, then the groups' names.
constexpr PanelValueLabel kJoushuLabels[] = {
    {{182, 112, 80, 20}, {"Lord", 1, 19}},
    {{215, 285, 120, 40}, {"", 1, 0}},
    {{450, 285, 120, 40}, {"", 1, 0}},
    {{332, 285, 120, 40}, {"", 1, 0}},
};
// Per group: the face, the crest and the loyalty mark.
constexpr layout_rect kJoushuPictures[] = {
    {195, 137, 140, 140}, {195, 285, 20, 20}, {268, 334, 40, 20},
    {430, 137, 140, 140}, {430, 285, 20, 20}, {503, 334, 40, 20},
    {312, 137, 140, 140}, {312, 285, 20, 20}, {385, 334, 40, 20},
};
// Spans x 351 to 417, between the left face ending at 335 and the right one starting at 430.
constexpr AnimatedPictureLayout kJoushuArrow = {351, 225, 66, 28, 29046, 29048};
constexpr psw::SheetLayout kJoushuSheet{
    kJoushuParts, kJoushuRows, kJoushuLabels, kJoushuPictures, {}};
constexpr std::array<const char*, 2> kJoushuCaptions = {"Base", "Assigned"};

}  // namespace

// ---- CJoushuConfirmPage ---------------------------------------------------------------------

CJoushuConfirmPage::CJoushuConfirmPage(widget* parent, CStrategyJoushuCmdCtrl* owner)
    : CPersonnelSheet(parent, owner, kJoushuSheet, jp::kSheetType), panel_(owner) {}

void CJoushuConfirmPage::Initialize() {
  // The arrow is made ahead of the base's Initialize, so it already exists if the sheet is
  // refreshed during that call. RefreshInfo and IsArrowShown also allow for it being null.
  arrow_ = new CAnimatedPictureWidget(Frame(), kJoushuArrow);
  CPersonnelSheet::Initialize();
}

bool CJoushuConfirmPage::IsRequestComplete() const { return panel_->HasOneOfficer(); }

// With a castellan in office the sheet shows him on the left, the chosen officer on the right and
// the arrow between them. A vacant base shows only the chosen officer, in the middle, without the
// arrow.
void CJoushuConfirmPage::RefreshInfo() {
  // Blanking the groups first removes what the other arrangement may have left, as the middle
  // group overlaps the side ones.
  for (std::size_t g = 0; g < jp::kGroupCount; ++g) ShowGroup(g, nullptr);
  const CKyoten* base = panel_->GetBase();
  const auto& officers = panel_->Request().officers;
  CBushou* chosen = officers.empty() ? nullptr : officers.front();
  CBushou* present = base != nullptr ? base->GetJoushu() : nullptr;
  if (present != nullptr) {
    ShowGroup(jp::kLeftGroup, present);
    ShowGroup(jp::kRightGroup, chosen);
  } else {
    ShowGroup(jp::kMiddleGroup, chosen);
  }
  if (arrow_ != nullptr) arrow_->SetHidden(present == nullptr);
}

bool CJoushuConfirmPage::IsArrowShown() const {
  return arrow_ != nullptr && !arrow_->HasState(widget_state::kHidden);
}

// Maps a group to its slice of the picture table: with three pictures per group, group 2 uses
// entries 6 (face), 7 (crest) and 8 (loyalty mark). A null officer empties the group and returns
// before his loyalty is read.
void CJoushuConfirmPage::ShowGroup(std::size_t group, const CBushou* officer) {
  const std::size_t first = group * jp::kPicturesPerGroup;
  ShowOfficer(first, first + 1, jp::kNameLabel + group, officer);
  CInfoRowWidget* row = Row(group);
  if (officer == nullptr) {
    ShowPicture(first + 2, -1);
    row->SetHidden(true);
    return;
  }
  // The mark, the number and its style all use this one clamped score, so they cannot disagree; a
  // negative score shows as 0.
  const std::int32_t score = std::clamp(officer->GetLoyaltyScore(), 0, psw::kHighestLoyalty);
  ShowPicture(first + 2, GetLoyaltyMarkMessageId(officer, score));
  row->SetHidden(false);
  row->SetValueNumber(score);
  row->SetValueStyle(psw::LoyaltyStyle(score));
}

// ---- CJoushuMapPickHandler -----------------------------------------------------------------

CJoushuMapPickHandler::CJoushuMapPickHandler(CStrategyJoushuCmdCtrl* panel)
    : CBasePickHandler(panel, &panel->Candidates()), panel_(panel) {}

// Returns true only for a base that may be picked. With no base under the cursor the general guide
// appears, an inactive base leaves the guide as it was, and a base that fails the pick test may
// put its reason there.
bool CJoushuMapPickHandler::Offer(CKyoten* under) {
  if (under == nullptr) {
    panel_->ShowGuide(jp::kGuideNoBase);
    return false;
  }
  if (!IsActiveMapObject(under) || !panel_->IsPickableBase(under, true)) return false;
  panel_->ShowGuide(jp::kGuideBase, under);
  return true;
}

void CJoushuMapPickHandler::Pick(CKyoten* base, std::int32_t x, std::int32_t y) {
  static_cast<void>(x);
  static_cast<void>(y);
  panel_->ChooseBase(base);
  HideHudInfoTray();
}

// ---- CStrategyJoushuCmdCtrl ----------------------------------------------------------------

CStrategyJoushuCmdCtrl::CStrategyJoushuCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, jp::kCommand, jp::kTypeId) {}

void CStrategyJoushuCmdCtrl::Initialize() {
  auto picker = std::make_unique<CJoushuMapPickHandler>(this);
  // The raw pointer is taken before the move, which leaves the local unique_ptr empty. The map
  // input owns the handler, and picker_ merely observes it.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CPersonnelWizardCmdCtrl::Initialize();
}

CommandRefusal CStrategyJoushuCmdCtrl::CheckAvailable() { return CheckJoushuPossible(); }

void CStrategyJoushuCmdCtrl::OnActivate() {
  // The panel can be activated more than once, so the request, candidates and remembered base of
  // an earlier run are dropped before the base class starts.
  ClearRequest();
  candidates_.clear();
  previousBase_ = nullptr;
  SetUpProgressBar(kJoushuCaptions, jp::kBarPageCount, jp::kBarIcon, 0);
  CPersonnelWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) {
    SetTopBarCommandState(jp::kTopBarState);
    OpenStepPage(jp::kBaseStep);
  }
}

void CStrategyJoushuCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  CPersonnelWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CStrategyJoushuCmdCtrl::GetButtonState() {
  const std::int32_t state = CPersonnelWizardCmdCtrl::GetButtonState();
  return state == jp::kConfirmButtons ? jp::kConfirmAndContinueButtons : state;
}

// The reason is requested only when it is to be shown, so a silent check leaves the guide text
// alone.
bool CStrategyJoushuCmdCtrl::IsPickableBase(const CKyoten* base, bool show) {
  std::string reason;
  const bool pickable = IsJoushuBasePickable(base, show ? &reason : nullptr);
  if (!pickable && show && !reason.empty()) SetGuideText(reason.c_str());
  return pickable;
}

bool CStrategyJoushuCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsPickableBase(entity.GetKyotenRaw(), report);
}

void CStrategyJoushuCmdCtrl::ShowGuide(std::int32_t msgId, const CKyoten* base) {
  const std::string text =
      base != nullptr ? OrderMsg(msgId, {MsgArg::Of(base)}) : OrderMsg(msgId, {});
  SetGuideText(text.c_str());
}

// Lists the officers who could take the post. Those at the chosen base come first, then the rest
// by base index, then by total ability from high to low, then by officer index. With base 5
// chosen, an officer at base 5 precedes one without a base (index -1), who precedes two at base 2,
// the abler of these first. Without a clan or a chosen base the list is empty.
std::vector<CBushou*> CStrategyJoushuCmdCtrl::CollectListedOfficers() const {
  const CGundan* corps = const_cast<CStrategyJoushuCmdCtrl*>(this)->GetCommandGundan();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  std::vector<CBushou*> found;
  if (clan == nullptr || request_.base == nullptr) return found;
  CollectJoushuCandidates(clan, found);
  const CBushou* present = request_.base->GetJoushu();
  // The present castellan is no candidate for the post he already holds.
  std::erase(found, present);
  const auto baseIndex = [](const CBushou* o) {
    const CKyoten* at = o->GetLocationKyoten();
    return at != nullptr ? at->GetIndex() : -1;
  };
  // The last key sorted is the first of the order.
  std::stable_sort(found.begin(), found.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetIndex() < b->GetIndex();
  });
  // This and the following steps must stay stable, since each one relies on the earlier order to
  // settle its ties.
  std::stable_sort(found.begin(), found.end(), [](const CBushou* a, const CBushou* b) {
    return BushouTotalAbility(a) > BushouTotalAbility(b);
  });
  std::stable_sort(found.begin(), found.end(),
                   [&](const CBushou* a, const CBushou* b) { return baseIndex(a) < baseIndex(b); });
  const CKyoten* base = request_.base;
  std::stable_partition(found.begin(), found.end(),
                        [base](const CBushou* o) { return o->GetLocationKyoten() == base; });
  return found;
}

void CStrategyJoushuCmdCtrl::OpenStepPage(std::int32_t step) {
  // Returning before shownStep_ changes keeps it naming the step whose page is open, which OnNext
  // depends on.
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  if (step == jp::kBaseStep) {
    if (IsMapInputActive()) return;
    candidates_.clear();
    // Walks the bases of all the clan's corps, not only the commanding one, and tests them
    // silently so that the guide text does not change.
    if (const CGundan* corps = GetCommandGundan())
      if (const CSeiryoku* clan = corps->GetSeiryoku())
        for (CGundan* member : clan->GetGundanList())
          if (member != nullptr)
            for (CKyoten* base : member->MemberBases())
              if (base != nullptr && IsJoushuBasePickable(base, nullptr))
                candidates_.push_back(base);
    // Remembers the base from before the pick, so ChooseBase can tell a new base from the same one
    // picked again.
    previousBase_ = request_.base;
    ActivateMapInput(jp::kBaseStep);
    return;
  }
  if (step == jp::kOfficerStep) {
    const std::vector<CBushou*> officers = CollectListedOfficers();
    const std::vector<void*> items(officers.begin(), officers.end());
    const std::vector<void*> chosen(request_.officers.begin(), request_.officers.end());
    auto* page = new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false);
    ShowSelectionPage(page, GetBushouListLayout(jp::kListLayout), items, chosen, jp::kGuideList);
    return;
  }
  if (step == jp::kConfirmStep) {
    auto* sheet = new CJoushuConfirmPage(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
    return;
  }
  // An unknown step opens nothing, and -1 keeps OnNext from taking it for the officer step.
  shownStep_ = -1;
}

// Stores the pick, updates the bar and moves the wizard on. Going back and picking the same base
// keeps the chosen officer; another base drops him.
void CStrategyJoushuCmdCtrl::ChooseBase(CKyoten* base) {
  const bool changed = base != previousBase_ || GetStep() != jp::kConfirmStep;
  request_.base = base;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(jp::kBaseStep, ref);
  }
  if (changed && base != previousBase_) {
    // The candidate list depends on the base, so an officer chosen for the old one may not be
    // valid for the new one. The bar entry is blanked along with the request to keep the two in
    // step.
    request_.officers.clear();
    BlankStep(jp::kOfficerStep);
  }
  previousBase_ = nullptr;
  // Names the base class's version, so the officer page handling in this class's own OnNext is
  // passed over.
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyJoushuCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (shownStep_ != jp::kOfficerStep || GetPage() == nullptr) {
    CPersonnelWizardCmdCtrl::OnNext();
    return;
  }
  // An empty choice leaves the page open and the wizard where it is.
  const GameList<CBushou*> chosen = PageChoice<CBushou>();
  if (chosen.empty()) return;
  // A "no" to a question leaves the step and its earlier choice as they were.
  if (!ConfirmJoushuBushou(request_, chosen.front())) return;
  // The bar changes only after the confirmation has passed, so a declined question leaves its old
  // entry standing. The score is clamped as on the confirmation sheet, so both show the same
  // number.
  if (CWizardProgressBar* bar = GetProgressBar()) {
    ShowStepOfficer(jp::kOfficerStep, chosen.front());
    const std::int32_t score =
        std::clamp(chosen.front()->GetLoyaltyScore(), 0, psw::kHighestLoyalty);
    bar->SetCaption(OrderMsg(jp::kLoyaltyCaption, {MsgArg::Number(score)}).c_str(),
                    jp::kOfficerStep);
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyJoushuCmdCtrl::Execute() {
  IssueJoushuAppointment(request_, GetCommandGundan(), true);
}

void CStrategyJoushuCmdCtrl::OnExecute() {
  // The officer test is the one the sheet uses for IsRequestComplete, so an incomplete request is
  // not issued even if the button is pressed.
  if (!IsStepOpen() || !HasOneOfficer()) return;
  Execute();
  CPersonnelWizardCmdCtrl::OnExecute();
}

void CStrategyJoushuCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen() || !HasOneOfficer()) return;
  Execute();
  // Forgets the base of the order just issued before the wizard continues with the next one.
  previousBase_ = nullptr;
  ContinueAfterExecute();
}
