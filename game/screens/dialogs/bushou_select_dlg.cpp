// The officer selection step and its variants.
#include "game/screens/dialogs/bushou_select_dlg.h"

#include <algorithm>
#include <array>

#include "game/screens/details/info_cards.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/decisions/officer_choice.h"
#include "game/world/officers/bushou.h"

namespace {

// The guidance while a selected officer would refuse the clan.
constexpr int32_t kRefusingGuideMsg = 18824;
// The unit's guidance without a commander among the selected.
constexpr int32_t kNoCommanderGuideMsg = 18991;
// The side pages' heights: the officer card, and the smaller unit leader card.
constexpr int32_t kOfficerSidePageHeight = 348;
constexpr int32_t kLeaderSidePageHeight = 306;

// The cast is unchecked, so the records must really be CBushou pointers. Order and null entries
// are kept, which is why the callers test for null.
std::vector<CBushou*> AsOfficers(const std::vector<void*>& records) {
  std::vector<CBushou*> officers;
  officers.reserve(records.size());
  for (void* r : records) officers.push_back(static_cast<CBushou*>(r));
  return officers;
}

// Takes both vectors and spans of officers; the pointers convert to void* one by one in the same
// order.
template <class Officers>
std::vector<void*> AsRecords(const Officers& officers) {
  return {officers.begin(), officers.end()};
}

// Null entries are passed over, and an empty selection refuses nothing, so it leads to the normal
// prompt.
bool AnyRefuses(std::span<CBushou* const> officers, const CSeiryoku* clan) {
  return std::any_of(officers.begin(), officers.end(), [clan](const CBushou* b) {
    return b != nullptr && !b->AcceptsEmployment(clan);
  });
}

}  // namespace

CH07BushouSelectDlg::CH07BushouSelectDlg(const select_dlg_record& record)
    : CSelectDlgBase(record, &GetBushouColumn) {}

CListCtrlBase* CH07BushouSelectDlg::CreateList(const CRect& place) {
  const select_dlg_record& r = Record();
  auto* list = new CInfoListCtrl<void>(GetPanel(), place.left, place.top, place.Width(),
                                       place.Height(), r.select_limit, r.list_flags, nullptr, this);
  // A record that names no columns falls back to the common officer layout. The last argument is
  // the opposite of single choice.
  list->Setup(r.columns != nullptr ? r.columns : GetBushouListLayout(kOfficerChoiceListLayout),
              r.candidates.begin(), r.candidates.end(), &GetBushouColumn, 0, true,
              !IsSingleChoice());
  return list;
}

CInfoCardBase* CH07BushouSelectDlg::CreateSidePage() {
  return new CBushouCard(GetPanel(), info_card::kX, kSidePageTop, info_card::kWidth,
                         kOfficerSidePageHeight, nullptr, GetList(), false, false, false);
}

std::vector<CBushou*> CH07BushouSelectDlg::GetChosenOfficers() const {
  return AsOfficers(GetResult());
}

// ---- employment

void CEmployOfficerSelectDlg::OnConfirm() {
  if (IsClosing()) return;
  const std::vector<CBushou*> selected = AsOfficers(SelectedRecords());
  // With no refusers the base class confirms as usual. Otherwise the base is not called, so the
  // dialog stays open and the player has to confirm again with what is left of the selection.
  const std::vector<CBushou*> refusers = OrderEmploymentRefusers(selected, clan_);
  if (refusers.empty()) {
    CH07BushouSelectDlg::OnConfirm();
    return;
  }
  // The dialog is disabled around the message call and enabled again before the rows change.
  SetDisabled(true);
  // The clan may be null here, in which case the speech gets a null lord.
  const CBushou* lord = clan_ != nullptr ? clan_->GetDaimyou() : nullptr;
  const std::array<MsgArg, 2> args = {MsgArg::Of(refusers.front()), MsgArg::Of(lord)};
  GetSimPresentation().ShowBushouMessageAt(GetMsgOfArgs(kEmployRefusalSpeech, args.data(), 2),
                                           refusers.front(), nullptr);
  SetDisabled(false);
  // Only the refusers lose their selection; the accepted officers stay selected for the next
  // confirm.
  SelectRows(AsRecords(refusers), false, true);
  RefreshControls();
}

// The base settles the button, and this override changes only the guidance. The refusal itself is
// dealt with in OnConfirm.
void CEmployOfficerSelectDlg::UpdateConfirmButton() {
  CH07BushouSelectDlg::UpdateConfirmButton();
  SetGuideMessage(AnyRefuses(AsOfficers(SelectedRecords()), clan_) ? kRefusingGuideMsg
                                                                   : kEmployPromptText);
}

// Here the warning is all there is: this class has no OnConfirm of its own, so a refusing officer
// does not stop the confirmation.
void CSubjectOfficerSelectDlg::UpdateConfirmButton() {
  CH07BushouSelectDlg::UpdateConfirmButton();
  SetGuideMessage(AnyRefuses(AsOfficers(SelectedRecords()), clan_) ? kRefusingGuideMsg
                                                                   : kEmployPromptText);
}

// ---- succession

CSuccessorSelectDlg::CSuccessorSelectDlg(const select_dlg_record& record)
    : CH07BushouSelectDlg(record),
      marks_(std::make_unique<SuccessorMarkScope>(AsOfficers(record.candidates))) {}

// Defined here because the header only declares SuccessorMarkScope, and unique_ptr needs the
// complete type to delete it. Destroying marks_ ends the scope together with the dialog.
CSuccessorSelectDlg::~CSuccessorSelectDlg() = default;

// ---- a unit's officers

CUnitOfficerSelectDlg::CUnitOfficerSelectDlg(const select_dlg_record& record)
    : CH07BushouSelectDlg(record) {
  // Done in the constructor, so the preselected officers carry their marks before the dialog is
  // run.
  MarkPreselectedUnitOfficers(AsOfficers(record.preselected));
}

std::vector<CBushou*> CUnitOfficerSelectDlg::Candidates() const {
  return AsOfficers(Record().candidates);
}

std::vector<CBushou*> CUnitOfficerSelectDlg::Selected() const {
  return AsOfficers(SelectedRecords());
}

// The card starts without officers; RefreshControls hands it the selection.
CInfoCardBase* CUnitOfficerSelectDlg::CreateSidePage() {
  return new CButaiLeaderCard(GetPanel(), info_card::kX, kSidePageTop, info_card::kWidth,
                              kLeaderSidePageHeight, nullptr, 0);
}

void CUnitOfficerSelectDlg::RefreshControls() {
  const std::vector<CBushou*> selected = Selected();
  // The marks come first because UpdateConfirmButton and OnConfirm read the roles from the
  // officers themselves. All candidates are passed along with the selection, not just the selected
  // ones.
  ApplyUnitRoleMarks(Candidates(), selected);
  // The cast relies on CreateSidePage above having made this card type; a missing page is skipped.
  if (auto* card = static_cast<CButaiLeaderCard*>(GetSidePage())) card->SetOfficerList(selected);
  // The observer is optional, and calling an empty std::function would throw.
  if (observer_) observer_(selected);
  CH07BushouSelectDlg::RefreshControls();
}

void CUnitOfficerSelectDlg::UpdateConfirmButton() {
  const std::vector<CBushou*> selected = Selected();
  const bool commander = std::any_of(selected.begin(), selected.end(), [](const CBushou* b) {
    return b != nullptr && GetFormationRole(*b) == kRoleCommander;
  });
  // Replaces the base rule rather than adding to it. With a minimum of 3, a commander and one
  // member make 2, so confirm stays off although the guidance already shows the normal prompt.
  SetConfirmEnabled(commander && static_cast<int32_t>(selected.size()) >= Record().min_selection);
  SetGuideMessage(commander ? kUnitChoicePromptText : kNoCommanderGuideMsg);
}

void CUnitOfficerSelectDlg::OnConfirm() {
  if (IsClosing()) return;
  std::vector<CBushou*> selected = Selected();
  // Fills the base's result list directly instead of calling the base OnConfirm, because the order
  // matters: selecting member A, commander B and member C gives B, A, C.
  std::vector<void*>& result_list = Result();
  result_list.clear();
  const auto commander = std::find_if(selected.begin(), selected.end(), [](const CBushou* b) {
    return b != nullptr && GetFormationRole(*b) == kRoleCommander;
  });
  if (commander != selected.end()) result_list.push_back(*commander);
  // Members keep their selection order; a selected officer with neither role is left out.
  for (CBushou* b : selected)
    if (b != nullptr && GetFormationRole(*b) == kRoleMember) result_list.push_back(b);
  // RunOfficerSelectDlg counts a dialog result of 1 as confirmed and any other value as not
  // confirmed.
  result = 1;
  Close();
}

// ---- what the rules ask

select_dlg_record MakeOfficerSelectRecord(const OfficerChoiceRequest& request,
                                          std::span<CBushou* const> candidates,
                                          std::span<CBushou* const> preselected) {
  select_dlg_record record;
  record.candidates = AsRecords(candidates);
  // A limit of 0 or less means no limit of its own: with 8 candidates it becomes 8.
  record.select_limit =
      request.selectLimit > 0 ? request.selectLimit : static_cast<int32_t>(candidates.size());
  record.min_selection = request.minSelection;
  record.list_flags = request.singleChoice ? kSelectSingleChoiceFlag : 0;
  record.header_picture = request.headerPicture;
  record.prompt_message = request.promptText;
  record.preselected = AsRecords(preselected);
  record.back_allowed = request.backAllowed;
  record.back_question = request.backQuestion;
  return record;
}

OfficerChoice RunOfficerSelectDlg(const OfficerChoiceRequest& request,
                                  std::span<CBushou* const> candidates,
                                  std::span<CBushou* const> preselected) {
  using V = OfficerChoiceVariant;
  if (candidates.empty()) return {};
  // With a minimum of 0 the dialog still opens when every candidate refuses, since choosing nobody
  // is then a valid answer.
  if (request.variant == V::kEmploy && request.minSelection > 0 &&
      FilterEmploymentAccepted(candidates, request.clan).empty())
    return {};
  const select_dlg_record record = MakeOfficerSelectRecord(request, candidates, preselected);
  // Shared by all variants. It takes the base class by reference, so the variant's overrides still
  // run, and it copies the officers out while the dialog is alive. Without confirmation the
  // officer list stays empty.
  const auto run = [](CH07BushouSelectDlg& dialog) {
    OfficerChoice choice;
    choice.confirmed = RunModalDialog(dialog) == 1;
    if (choice.confirmed) choice.officers = dialog.GetChosenOfficers();
    return choice;
  };
  // Each variant is a local of its own case and is destroyed only after run has returned its
  // choice; for the successor that is also when the mark scope ends.
  switch (request.variant) {
    case V::kEmploy: {
      CEmployOfficerSelectDlg dialog(record, request.clan);
      return run(dialog);
    }
    case V::kSubject: {
      CSubjectOfficerSelectDlg dialog(record, request.clan);
      return run(dialog);
    }
    case V::kSuccessor: {
      CSuccessorSelectDlg dialog(record);
      return run(dialog);
    }
    case V::kUnit: {
      CUnitOfficerSelectDlg dialog(record);
      return run(dialog);
    }
    // The plain choice, like any value without a case, goes on to the base dialog below.
    case V::kPlain:
      break;
  }
  CH07BushouSelectDlg dialog(record);
  return run(dialog);
}
