// Trait teaching: its pages, its sheet and the check before the teaching.
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "game/command/list_orders.h"
#include "game/command/list_select_params.h"
#include "game/command/order_frame.h"
#include "game/screens/dialogs/tokusei_select_dlg.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"

namespace psw = personnel_wizard;
namespace tc = tokusei_cmd;

namespace {

// In the order of tokusei_cmd::SheetLabel.
constexpr PanelValueLabel kTeachLabels[] = {
    {{182, 137, 120, 20}, {"Learning Traits", 1, 19}},
    {{182, 201, 120, 20}, {"Clan Traits", 1, 19}},
    {{182, 265, 120, 20}, {"Deleted Traits", 1, 19}},
    {{280, 163, 60, 20}, {"", 2, 0}},
    {{428, 163, 60, 20}, {"", 1, 0}},
    {{280, 227, 60, 20}, {"", 2, 0}},
    {{428, 227, 60, 20}, {"", 1, 0}},
    {{334, 291, 100, 20}, {"", 12, 0}},
};
// Each arrow stands between a "now" label (ends at x 340) and its "after" label (starts at x 428),
// at the same y: 163 for the officer's traits, 227 for the clan's stock.
constexpr AnimatedPictureLayout kTeachArrows[] = {
    {363, 163, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 227, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
};
// The empty braces mean no ability rows and no pictures, so RefreshInfo writes to labels only.
constexpr psw::SheetLayout kTeachSheet{psw::kThreeBandParts, {}, kTeachLabels, {}, kTeachArrows};
// The size of this array is also the page count given to the progress bar, so the empty third
// caption has to stay for the confirmation page.
constexpr std::array<const char*, 3> kTeachCaptions = {"Target Trait", "Target Officers", ""};

// The trait dialog's five options.
constexpr std::array<std::int32_t, 5> kChooseOptions = {1, 1, 1, 0, 1};

// Adds up the clan's values over all trait ids, so values of 2, 0 and 1 with the rest at 0 give 3.
// The clan must not be null; RefreshInfo tests it first.
std::int32_t TeachClanStockSum(const CSeiryoku* clan) {
  std::int32_t sum = 0;
  for (std::int32_t id = 0; id < CSeiryoku::kTokuseiCount; ++id) sum += clan->GetTokuseiValue(id);
  return sum;
}

class CTokuseiConfirmPage final : public CPersonnelSheet {
 public:
  CTokuseiConfirmPage(widget* parent, CStrategyTokuseiCmdCtrl* owner)
      : CPersonnelSheet(parent, owner, kTeachSheet, tc::kSheetType), panel_(owner) {}

  bool IsRequestComplete() const override { return panel_->IsComplete(); }
  // Copes with a request that is only partly filled: each number that can't be worked out yet is
  // passed as -1, which SetNumber shows as blank.
  void RefreshInfo() override {
    const TokuseiRequest& request = panel_->GetRequest();
    const CBushou* officer = request.officers.empty() ? nullptr : request.officers.front();
    const bool traitChosen = !request.traits.empty();
    const CSeiryoku* clan =
        panel_->GetCommandGundan() != nullptr ? panel_->GetCommandGundan()->GetSeiryoku() : nullptr;
    SetNumber(tc::kTraitsNow, officer != nullptr ? officer->CountTokusei(1, false) : -1);
    // The count after teaching depends on whether a trait is given up for the new one, so it has
    // to be worked out again when deletedTrait changes; RefreshSheet does that after the dialog.
    SetNumber(tc::kTraitsAfter,
              officer != nullptr && traitChosen
                  ? CountTokuseiAfterTeaching(officer, request.deletedTrait != nullptr)
                  : -1);
    const std::int32_t stock = traitChosen && clan != nullptr ? TeachClanStockSum(clan) : -1;
    SetNumber(tc::kStockNow, stock);
    // Teaching takes one trait from the stock, so 5 now shows 4 after. An unknown stock stays -1
    // and both labels are blank.
    SetNumber(tc::kStockAfter, stock >= 0 ? stock - 1 : -1);
    Label(tc::kDeletedTrait)
        ->SetText(request.deletedTrait != nullptr ? request.deletedTrait->GetName() : "-");
  }

 private:
  void SetNumber(std::size_t label, std::int32_t n) {
    Label(label)->SetText(n >= 0 ? std::to_string(n) : std::string());
  }

  CStrategyTokuseiCmdCtrl* panel_;
};

}  // namespace

CStrategyTokuseiCmdCtrl::CStrategyTokuseiCmdCtrl(widget* parent)
    : CStrategyTokuseiCmdCtrl(parent, tc::kCommand, tc::kTypeId) {}

CStrategyTokuseiCmdCtrl::CStrategyTokuseiCmdCtrl(widget* parent, std::int32_t command,
                                                 std::int32_t typeId)
    : CPersonnelWizardCmdCtrl(parent, command, typeId) {}

CommandRefusal CStrategyTokuseiCmdCtrl::CheckAvailable() {
  return CheckTokuseiTeachingAvailable(GetCommandGundan());
}

// The three fields are cleared together, because deletedTrait only has meaning for the officer and
// trait it was found for.
void CStrategyTokuseiCmdCtrl::ClearRequest() {
  request_.traits.clear();
  request_.officers.clear();
  request_.deletedTrait = nullptr;
}

// Exactly one trait and one officer. A trait to be given up is not required here;
// VerifyTokuseiTeaching deals with that.
bool CStrategyTokuseiCmdCtrl::IsComplete() const {
  return request_.traits.size() == 1 && request_.officers.size() == 1;
}

void CStrategyTokuseiCmdCtrl::OnActivate() {
  ClearRequest();
  previousTrait_ = nullptr;
  SetUpProgressBar(kTeachCaptions, std::int32_t(kTeachCaptions.size()), tc::kBarIcon, 0);
  if (!IsUnavailable()) OpenStepPage(0);
  CPersonnelWizardCmdCtrl::OnActivate();
}

std::int32_t CStrategyTokuseiCmdCtrl::GetButtonState() {
  // A page in its confirm state overrides the base's button state; with no page or in another
  // state the base decides.
  if (GetPage() != nullptr &&
      GetPage()->GetTransitionState() == strategy_wizard_page::kStateConfirm)
    return tc::kSheetButtonState;
  return CPersonnelWizardCmdCtrl::GetButtonState();
}

void CStrategyTokuseiCmdCtrl::OpenStepPage(std::int32_t step) {
  // While a page is open nothing changes, not even shownStep_, because OnNext uses it to know what
  // type of choice the page holds.
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  switch (step) {
    case 0:
      ShowFirstStep();
      break;
    case 1:
      ShowSecondStep();
      break;
    case tc::kConfirmStep: {
      // The sheet comes from MakeSheet and is initialized before ShowSheet gets it.
      CPersonnelSheet* sheet = MakeSheet();
      sheet->Initialize();
      ShowSheet(sheet);
      break;
    }
    default:
      shownStep_ = -1;
      break;
  }
}

CPersonnelSheet* CStrategyTokuseiCmdCtrl::MakeSheet() {
  return new CTokuseiConfirmPage(GetParent(), this);
}

void CStrategyTokuseiCmdCtrl::ShowFirstStep() {
  // Remembers the trait chosen before the list opened, so that SetTrait can tell a new trait from
  // the same one picked again.
  previousTrait_ = request_.traits.empty() ? nullptr : request_.traits.front();
  const CGundan* corps = GetCommandGundan();
  std::vector<const CTokusei*> traits;
  CollectClanTraits(corps != nullptr ? corps->GetSeiryoku() : nullptr, traits);
  std::stable_sort(traits.begin(), traits.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  // The later sort is the main one: highest tier first, and within a tier the sort order from the
  // sort above. It must be stable for that. Tier and order pairs (1, 5), (3, 9), (3, 2) first
  // become (3, 2), (1, 5), (3, 9), then (3, 2), (3, 9), (1, 5).
  std::stable_sort(traits.begin(), traits.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetTier() > b->GetTier();
  });
  ShowTraitChoice(traits, tc::kTraitTabs, tc::kTraitGuide);
}

void CStrategyTokuseiCmdCtrl::ShowSecondStep() {
  const CGundan* corps = GetCommandGundan();
  GameList<CBushou*> learners;
  // The learners depend on the trait, so step 0 has to be answered first. With no corps or no
  // trait the page opens with an empty list.
  if (corps != nullptr && !request_.traits.empty())
    CollectTokuseiLearners(corps->GetSeiryoku(), request_.traits.front()->GetIndex(), learners);
  ShowOfficerChoice(std::move(learners), tc::kOfficerLayout, tc::kOfficerGuide);
}

void CStrategyTokuseiCmdCtrl::ShowTraitChoice(const std::vector<const CTokusei*>& traits,
                                              std::int32_t tabs, std::int32_t guideMsgId) {
  std::vector<void*> items;
  // The page takes plain void pointers, hence the cast; OnNext reads the choice back as const
  // CTokusei.
  for (const CTokusei* trait : traits) items.push_back(const_cast<CTokusei*>(trait));
  std::vector<void*> chosen;
  for (const CTokusei* trait : request_.traits) chosen.push_back(const_cast<CTokusei*>(trait));
  ShowSelectionPage(new CStrategySelTokuseiWidget(GetParent(), this, 1, 1, false),
                    GetTokuseiListTabs(tabs), items, chosen, guideMsgId);
}

void CStrategyTokuseiCmdCtrl::ShowOfficerChoice(GameList<CBushou*> officers, std::int32_t layout,
                                                std::int32_t guideMsgId) {
  // Sorting by index first gives the two later sorts a fixed starting order, whatever order the
  // caller's list had. The list is taken by value, so the caller's own is left alone.
  officers.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  SortBushouByAbilitySum(officers);
  SortBushouByStatus(officers);
  const std::vector<void*> items(officers.begin(), officers.end());
  const std::vector<void*> chosen(request_.officers.begin(), request_.officers.end());
  ShowSelectionPage(new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false),
                    GetBushouListLayout(layout), items, chosen, guideMsgId);
}

void CStrategyTokuseiCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  // Each selection step must read the page with the type its list was filled with: traits in step
  // 0, officers in step 1. Other steps have no choice to take over.
  if (shownStep_ == 0) {
    SetTrait(PageChoice<const CTokusei>());
    return;
  }
  if (shownStep_ == 1) {
    SetOfficers(PageChoice<CBushou>());
    return;
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyTokuseiCmdCtrl::SetTrait(const GameList<const CTokusei*>& traits) {
  if (&traits != &request_.traits) request_.traits = traits;
  const CTokusei* trait = request_.traits.empty() ? nullptr : request_.traits.front();
  // With no trait picked the bar keeps what step 0 showed before.
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && trait != nullptr) {
    CEntityRef ref;
    ref.SetTokusei(const_cast<CTokusei*>(trait));
    bar->SetStepTarget(0, ref);
    bar->SetCaption(
        OrderMsg(tc::kTraitCaption, {MsgArg::Text(GetTokuseiTierText(trait->GetTier()))}).c_str(),
        0);
  }
  // Outside the confirm step any pick clears the officer and the trait to give up, since both
  // depend on the trait. At the confirm step they are kept if the pick is empty or equals
  // previousTrait_. So changing from trait A to B there clears them, while picking A again does
  // not.
  if (GetStep() != tc::kConfirmStep || (trait != nullptr && trait != previousTrait_)) {
    request_.officers.clear();
    request_.deletedTrait = nullptr;
    BlankStep(1);
  }
  // The remembered trait serves one comparison only; ShowFirstStep sets it again when the list is
  // next opened.
  previousTrait_ = nullptr;
  // Calls the base's version directly, as this class's OnNext would lead back into SetTrait.
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyTokuseiCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  if (&officers != &request_.officers) request_.officers = officers;
  const CBushou* officer = request_.officers.empty() ? nullptr : request_.officers.front();
  ShowStepOfficer(1, officer);
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && officer != nullptr)
    bar->SetCaption(
        OrderMsg(tc::kOfficerCaption, {MsgArg::Number(officer->CountTokusei(1, false))}).c_str(),
        1);
  const CTokusei* trait = request_.traits.empty() ? nullptr : request_.traits.front();
  // Worked out again at each officer pick, so a trait the player chose in the dialog earlier is
  // replaced, even when the same officer is picked again.
  request_.deletedTrait = GetTokuseiToDelete(officer, trait);
  CPersonnelWizardCmdCtrl::OnNext();
}

// Returns true only if the teaching may be carried out now. It may ask a question or open the
// trait dialog, so the execute methods call it once, right before ApplyRequest.
bool CStrategyTokuseiCmdCtrl::VerifyTokuseiTeaching() {
  if (!IsComplete()) return false;
  const CBushou* officer = request_.officers.front();
  const CTokusei* trait = request_.traits.front();
  // An index of -1 or more goes ahead with no question; only -2 or less makes the player settle
  // which trait is given up.
  if (GetTokuseiToReplaceIndex(officer, trait) >= -1) return true;
  if (request_.deletedTrait != nullptr) {
    const MsgArg args[] = {MsgArg::Text(request_.deletedTrait->GetName()),
                           MsgArg::Text(trait->GetName())};
    // Only the answer 1 accepts the proposed trait. Any other answer leads to the dialog below, as
    // does having no proposal.
    if (GetSimPresentation().Ask(tc::kGiveUpQuestion, args, 0) == 1) {
      SetGuideText("");
      return true;
    }
  }
  ChooseTokuseiToDelete();
  // False even if the player has just chosen a trait: the sheet is refreshed and he has to execute
  // again, which then asks about the new trait.
  return false;
}

void CStrategyTokuseiCmdCtrl::ChooseTokuseiToDelete() {
  if (request_.officers.empty()) return;
  const CGundan* corps = GetCommandGundan();
  // The lord is only needed for the text of the advice, and is null when the corps or its clan is
  // missing.
  const CBushou* lord = corps != nullptr && corps->GetSeiryoku() != nullptr
                            ? corps->GetSeiryoku()->GetDaimyou()
                            : nullptr;
  CBushou* speaker = Speaker();
  GetSimPresentation().ShowBushouMessageAt(
      OrderMsg(tc::kChooseAdvice, {MsgArg::Of(speaker), MsgArg::Of(lord)}).c_str(), speaker,
      nullptr);
  std::vector<const CTokusei*> candidates;
  CollectTokuseiToGiveUp(request_.officers.front(), candidates);
  CListSelectParams params;
  for (const CTokusei* trait : candidates) params.items.push_back(const_cast<CTokusei*>(trait));
  params.columnTabs = GetTokuseiListTabs(tc::kTraitTabs);
  params.option1 = kChooseOptions[0];
  params.option2 = kChooseOptions[1];
  params.option3 = kChooseOptions[2];
  params.option4 = kChooseOptions[3];
  params.option5 = kChooseOptions[4];
  params.pictureId = tc::kChoosePicture;
  params.titleMsgId = tc::kChooseTitle;
  params.confirmMsgId = tc::kChooseConfirm;
  const CTokusei* chosen = nullptr;
  // When traitDialog_ is set it replaces the list dialog and gets the same parameters; a null
  // result from it counts as no choice.
  if (traitDialog_) {
    chosen = traitDialog_(params);
  } else if (std::vector<void*> picked; ShowListSelectDialog(params, picked) && !picked.empty()) {
    chosen = static_cast<const CTokusei*>(picked.front());
  }
  // Leaving the dialog without a choice keeps the earlier deletedTrait.
  if (chosen == nullptr) return;
  request_.deletedTrait = chosen;
  RefreshSheet();
}

void CStrategyTokuseiCmdCtrl::ApplyRequest() { ApplyTokuseiTeaching(request_); }

void CStrategyTokuseiCmdCtrl::OnExecute() {
  // The step is tested first, so a closed step never brings up the question or the dialog.
  if (!IsStepOpen() || !VerifyTokuseiTeaching()) return;
  ApplyRequest();
  CPersonnelWizardCmdCtrl::OnExecute();
}

void CStrategyTokuseiCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen() || !VerifyTokuseiTeaching()) return;
  ApplyRequest();
  // ShowFirstStep's remembered trait belongs to the request just carried out and must not be
  // compared with the next one.
  previousTrait_ = nullptr;
  ContinueAfterExecute();
}

void CStrategyTokuseiCmdCtrl::RefreshSheet() {
  // The cast gives null for a selection page and for no page at all, so the call does nothing
  // unless a sheet is shown.
  if (auto* sheet = dynamic_cast<CPersonnelSheet*>(GetPage())) sheet->RefreshInfo();
}
