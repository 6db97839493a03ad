// Treasure grant: its pages and its comparison sheet.
#include "game/screens/command/panels/kahou_grant_cmd_ctrl.h"

#include <array>
#include <string>
#include <vector>

#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"

namespace psw = personnel_wizard;
namespace kg = kahou_grant_cmd;

namespace {

// Three bands of the same build, 64 apart. Within a band the title sits 4 below the top, the
// divider 24 and the values 30: the band at 166 has its title at 170, divider at 190 and values at
// 196.
constexpr dialog_part kGrantParts[] = {
    {dialog_part_kind::kFrame, {178, 102, 412, 52}, panel_values::kBandFrameImage},
    {dialog_part_kind::kFrame, {178, 166, 412, 52}, panel_values::kBandFrameImage},
    {dialog_part_kind::kFrame, {178, 230, 412, 52}, panel_values::kBandFrameImage},
    {dialog_part_kind::kPicture, {182, 126, 404, 2}},
    {dialog_part_kind::kPicture, {182, 190, 404, 2}},
    {dialog_part_kind::kPicture, {182, 254, 404, 2}},
};
// In the order of kahou_grant_cmd::SheetLabel.
constexpr PanelValueLabel kGrantLabels[] = {
    {{182, 106, 120, 20}, {"Loyalty", 1, 19}},
    {{182, 170, 120, 20}, {"Treasures", 1, 19}},
    {{182, 234, 120, 20}, {"Returned Treasure", 1, 19}},
    {{320, 132, 20, 20}, {"", 2, 0}},
    {{458, 132, 20, 20}, {"", 2, 0}},
    {{300, 196, 40, 20}, {"", 2, 0}},
    {{428, 196, 40, 20}, {"", 2, 0}},
    {{324, 260, 120, 20}, {"", 12, 0}},
};
constexpr layout_rect kGrantPictures[] = {{280, 132, 40, 20}, {418, 132, 40, 20}};
constexpr AnimatedPictureLayout kGrantArrows[] = {
    {363, 132, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 196, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
};
constexpr psw::SheetLayout kGrantSheet{kGrantParts, {}, kGrantLabels, kGrantPictures, kGrantArrows};
constexpr std::array<const char*, 2> kGrantCaptions = {"Target Officers", "Target Treasure"};
// One more than the captions: the officer and treasure steps have captions, the confirmation sheet
// has none.
constexpr std::int32_t kGrantPageCount = 3;
constexpr const char* kGrantNothingReturned = "Off";
// The recipient collection's threshold argument.
constexpr std::int32_t kGrantRecipientRule = 1;

class CKahouGrantConfirmPage final : public CPersonnelSheet {
 public:
  CKahouGrantConfirmPage(widget* parent, CStrategyKahouGrantCmdCtrl* owner)
      : CPersonnelSheet(parent, owner, kGrantSheet, kg::kSheetType), panel_(owner) {}

  bool IsRequestComplete() const override { return panel_->IsComplete(); }
  // The current values need only the recipient, while the predicted ones need the treasure too.
  // Throughout, -1 stands for no value, and both objects may be null while the request is
  // incomplete.
  void RefreshInfo() override {
    const CBushou* recipient =
        panel_->GetRecipients().empty() ? nullptr : panel_->GetRecipients().front();
    const CKahou* treasure =
        panel_->GetTreasures().empty() ? nullptr : panel_->GetTreasures().front();
    const CSeiryoku* clan = recipient != nullptr ? recipient->GetSeiryoku() : nullptr;
    const std::int32_t now = recipient != nullptr ? recipient->GetLoyaltyScore() : -1;
    ShowLoyalty(kg::kLoyaltyNow, now);
    ShowPicture(kg::kIconNow, recipient != nullptr ? GetLoyaltyMarkMessageId(recipient, now) : -1);
    const std::int32_t count = clan != nullptr ? clan->CountKahou() : -1;
    SetCount(kg::kCountNow, count);
    const CKahou* held = recipient != nullptr ? recipient->GetKahou() : nullptr;
    // Three cases: blank without a recipient, the name of the treasure the officer now holds, or
    // the fixed text when nothing comes back.
    Label(kg::kReturned)
        ->SetText(recipient == nullptr ? ""
                  : held != nullptr    ? held->GetName()
                                       : kGrantNothingReturned);
    // The predicted half is blanked explicitly, so figures from an earlier choice do not stay on
    // the sheet.
    if (recipient == nullptr || treasure == nullptr) {
      ShowLoyalty(kg::kLoyaltyAfter, -1);
      ShowPicture(kg::kIconAfter, -1);
      SetCount(kg::kCountAfter, -1);
      return;
    }
    const std::int32_t after = PredictLoyaltyWithKahou(recipient, treasure);
    ShowLoyalty(kg::kLoyaltyAfter, after);
    ShowPicture(kg::kIconAfter, GetLoyaltyMarkMessageId(recipient, after));
    // A grant takes one treasure from the clan's count, but an officer who already holds one gives
    // it back. With 5 now, the sheet shows 4 for an officer without a treasure and 5 for one who
    // holds one.
    SetCount(kg::kCountAfter, held != nullptr ? count : count - 1);
  }

 private:
  // A negative number blanks the label, while zero is printed as 0. This also covers a recipient
  // without a clan, whose count is -1 now and -1 or -2 after.
  void SetCount(std::size_t label, std::int32_t n) {
    Label(label)->SetText(n >= 0 ? std::to_string(n) : std::string());
  }

  CStrategyKahouGrantCmdCtrl* panel_;
};

}  // namespace

CStrategyKahouGrantCmdCtrl::CStrategyKahouGrantCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, kg::kCommand, kg::kTypeId) {}

CommandRefusal CStrategyKahouGrantCmdCtrl::CheckAvailable() {
  return CheckKahouGrantAvailable(GetCommandGundan());
}

// Also releases the officer that step 1 gave to the treasure columns, so they no longer predict
// loyalty for a recipient of an earlier request.
void CStrategyKahouGrantCmdCtrl::ClearRequest() {
  params_.recipients.clear();
  params_.treasures.clear();
  SetKahouColumnReceiver(nullptr);
}

// The request is emptied before step 0 opens, because that page preselects whatever params_ still
// holds.
void CStrategyKahouGrantCmdCtrl::OnActivate() {
  ClearRequest();
  previousRecipient_ = nullptr;
  SetUpProgressBar(kGrantCaptions, kGrantPageCount, kg::kBarIcon, kg::kBarFields);
  if (!IsUnavailable()) OpenStepPage(0);
  CPersonnelWizardCmdCtrl::OnActivate();
}

// Asks the page's own transition state rather than the step number, so the sheet's buttons appear
// only while a page in the confirm state exists.
std::int32_t CStrategyKahouGrantCmdCtrl::GetButtonState() {
  if (GetPage() != nullptr &&
      GetPage()->GetTransitionState() == strategy_wizard_page::kStateConfirm)
    return kg::kSheetButtonState;
  return CPersonnelWizardCmdCtrl::GetButtonState();
}

// An open page makes this return before shownStep_ changes, so shownStep_ keeps matching the page
// on screen. OnNext depends on that match.
void CStrategyKahouGrantCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  if (step == 0) {
    // Remembers who was chosen when the page opened, so SetRecipients can tell a confirmed choice
    // from a changed one.
    previousRecipient_ = params_.recipients.empty() ? nullptr : params_.recipients.front();
    const CGundan* corps = GetCommandGundan();
    GameList<CBushou*> recipients;
    CollectKahouRecipients(corps != nullptr ? corps->GetSeiryoku() : nullptr, recipients,
                           kGrantRecipientRule, false);
    SortBushouByStatus(recipients);
    const std::vector<void*> items(recipients.begin(), recipients.end());
    // The earlier choice is handed over as preselected, so returning to this step shows it ticked.
    const std::vector<void*> chosen(params_.recipients.begin(), params_.recipients.end());
    ShowSelectionPage(new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false),
                      GetBushouListLayout(kg::kRecipientLayout), items, chosen,
                      kg::kRecipientGuide);
  } else if (step == 1) {
    const CBushou* recipient = params_.recipients.empty() ? nullptr : params_.recipients.front();
    // The treasure columns read their predicted loyalty for this officer.
    SetKahouColumnReceiver(recipient);
    // The treasures are collected for this recipient, which is why a change of officer discards
    // the chosen treasure in SetRecipients.
    const GameList<CKahou*> treasures = CollectGrantTreasures(recipient);
    const std::vector<void*> items(treasures.begin(), treasures.end());
    const std::vector<void*> chosen(params_.treasures.begin(), params_.treasures.end());
    ShowSelectionPage(new CStrategySelKahouWidget(GetParent(), this, 1, 1, false),
                      GetKahouListTabs(kg::kTreasureTabs), items, chosen, kg::kTreasureGuide);
  } else if (step == kg::kConfirmStep) {
    auto* sheet = new CKahouGrantConfirmPage(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
  } else {
    // No page was opened for this step, so OnNext must not read a choice and falls through to the
    // base class.
    shownStep_ = -1;
  }
}

// Branches on the page shown, not on GetStep(). The pages were filled with untyped pointers, so
// the type asked of PageChoice must match what OpenStepPage put in: officers at 0, treasures at 1.
void CStrategyKahouGrantCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (shownStep_ == 0) {
    SetRecipients(PageChoice<CBushou>());
    return;
  }
  if (shownStep_ == 1) {
    SetTreasures(PageChoice<CKahou>());
    return;
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyKahouGrantCmdCtrl::SetRecipients(const GameList<CBushou*>& recipients) {
  // The caller may pass the stored list itself, in which case there is nothing to copy.
  if (&recipients != &params_.recipients) params_.recipients = recipients;
  const CBushou* recipient = params_.recipients.empty() ? nullptr : params_.recipients.front();
  ShowStepOfficer(0, recipient);
  // The treasure survives only if the wizard's step is the confirm step and the officer is the one
  // chosen when page 0 opened. If officer A is confirmed again there, the treasure stays; if B is
  // picked instead, it is cleared and step 1 on the bar is blanked.
  if (GetStep() != kg::kConfirmStep || recipient != previousRecipient_) {
    params_.treasures.clear();
    BlankStep(1);
  }
  // The remembered officer serves one comparison only; opening step 0 sets it again.
  previousRecipient_ = nullptr;
  CPersonnelWizardCmdCtrl::OnNext();
}

// Stores the choice, names it on the bar and moves on. The bar changes only when there is a
// treasure to name, but the wizard is told to go on either way.
void CStrategyKahouGrantCmdCtrl::SetTreasures(const GameList<CKahou*>& treasures) {
  if (&treasures != &params_.treasures) params_.treasures = treasures;
  CKahou* treasure = params_.treasures.empty() ? nullptr : params_.treasures.front();
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && treasure != nullptr) {
    CEntityRef ref;
    ref.SetKahou(treasure);
    bar->SetStepTarget(1, ref);
    bar->SetCaption(OrderMsg(kg::kTreasureCaption, {MsgArg::Text(treasure->GetName())}).c_str(), 1);
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

// Nothing is granted unless the step is open and the request complete. The grant runs before the
// base class ends the command, while params_ still holds the choice.
void CStrategyKahouGrantCmdCtrl::OnExecute() {
  if (!IsStepOpen() || !IsComplete()) return;
  ExecuteKahouGrant(params_, true);
  CPersonnelWizardCmdCtrl::OnExecute();
}

void CStrategyKahouGrantCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen() || !IsComplete()) return;
  ExecuteKahouGrant(params_, true);
  // The officer of the finished grant must not count as the earlier choice in the next round.
  previousRecipient_ = nullptr;
  ContinueAfterExecute();
}
