// The trait selection step.
#include "game/screens/dialogs/tokusei_select_dlg.h"

#include <algorithm>

#include "game/command/list_select_params.h"
#include "game/save/system_config.h"
#include "game/screens/details/info_cards.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/sim_presentation.h"

namespace {

constexpr int32_t kGiveUpTraitPicture = 29210;
constexpr int32_t kGiveUpTraitBackQuestion = 17319;

}  // namespace

// The base gets GetTokuseiColumn as its column lookup, whatever columns the record names, so every
// candidate in the record has to be a CTokusei stored as void*.
CH07TokuseiSelectDlg::CH07TokuseiSelectDlg(const select_dlg_record& record)
    : CSelectDlgBase(record, &GetTokuseiColumn) {}

CInfoCardBase* CH07TokuseiSelectDlg::CreateSidePage() {
  constexpr int32_t kTraitSidePageHeight = 207;
  // GetPanel and GetList start out null, so the card is tied to real widgets only when this runs
  // after the base has created both.
  return new CTokuseiCard(GetPanel(), info_card::kX, kSidePageTop, info_card::kWidth,
                          kTraitSidePageHeight, nullptr, GetList());
}

// The option is read at each call, so a change to it counts for the next Back without rebuilding
// the dialog.
bool CH07TokuseiSelectDlg::AsksBackQuestion() const {
  return CSystemConfig::GetInstance().GetOptions().Get(kTraitBackQuestionOption) != 0;
}

std::vector<CTokusei*> CH07TokuseiSelectDlg::GetChosenTraits() const {
  std::vector<CTokusei*> traits;
  // The cast back from void* is valid only because the candidates went in as CTokusei pointers.
  // Without a confirm the result is empty and so is this list.
  for (void* r : GetResult()) traits.push_back(static_cast<CTokusei*>(r));
  return traits;
}

// The record's preselected rows are left empty, so the step opens with nothing selected by the
// caller.
select_dlg_record MakeTokuseiSelectRecord(const tokusei_select_request& request) {
  select_dlg_record record;
  record.candidates.assign(request.candidates.begin(), request.candidates.end());
  record.columns = GetTokuseiListTabs(kTraitChoiceTabSet);
  record.select_limit = request.select_limit;
  record.min_selection = request.min_selection;
  record.list_flags = request.list_flags;
  record.header_picture = request.header_picture;
  record.prompt_message = request.prompt_message;
  record.back_allowed = request.back_allowed;
  record.back_question = request.back_question;
  return record;
}

std::vector<CTokusei*> RunTokuseiSelectDlg(const tokusei_select_request& request) {
  // An empty request is answered before a dialog is built, so callers can't tell it from a Back.
  if (request.candidates.empty()) return {};
  CH07TokuseiSelectDlg dialog(MakeTokuseiSelectRecord(request));
  // A confirm ends the step with 1; any other value counts as no choice.
  if (RunModalDialog(dialog) != 1) return {};
  return dialog.GetChosenTraits();
}

int32_t RunGiveUpTraitSelectDlg(std::span<const CTokusei* const> traits) {
  tokusei_select_request request;
  // The request holds non-const pointers, hence the cast; this function itself only compares them
  // afterwards.
  for (const CTokusei* t : traits) request.candidates.push_back(const_cast<CTokusei*>(t));
  request.header_picture = kGiveUpTraitPicture;
  request.prompt_message = ISimPresentation::kGiveUpTraitQuestionMsg;
  request.back_question = kGiveUpTraitBackQuestion;
  // The request keeps its defaults of limit 1, minimum 1 and list flag 1, so at most one trait
  // comes back and front() is the whole answer.
  const std::vector<CTokusei*> chosen = RunTokuseiSelectDlg(request);
  if (chosen.empty()) return -1;
  // The search compares pointers, not trait contents. With traits {A, B, C} and B chosen the
  // result is 1; a pointer listed twice gives its first index.
  const auto at = std::find(traits.begin(), traits.end(), chosen.front());
  return at != traits.end() ? static_cast<int32_t>(at - traits.begin()) : -1;
}

bool ShowListSelectDialog(const CListSelectParams& params, std::vector<void*>& chosen) {
  // Clearing first means that every false return leaves the caller with an empty list rather than
  // an earlier choice.
  chosen.clear();
  if (params.items.empty()) return false;
  select_dlg_record record;
  record.candidates.assign(params.items.begin(), params.items.end());
  record.columns =
      params.columnTabs != nullptr ? params.columnTabs : GetTokuseiListTabs(kTraitChoiceTabSet);
  record.select_limit = params.option1;
  record.min_selection = params.option2;
  record.list_flags = params.option3;
  record.header_picture = params.pictureId;
  record.prompt_message = params.titleMsgId;
  record.back_allowed = params.option5 != 0;
  record.back_question = params.confirmMsgId;
  CH07TokuseiSelectDlg dialog(record);
  if (RunModalDialog(dialog) != 1) return false;
  chosen = dialog.GetResult();
  return true;
}

// Hands this file's selection to the overload that takes a selector, so the settings dialog needs
// no knowledge of the selection class.
void RunTokuseiSortSettingDlg() { RunTokuseiSortSettingDlg(&RunTokuseiSelectDlg); }
