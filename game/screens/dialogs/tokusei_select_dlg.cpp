// The trait selection step.
#include "game/screens/dialogs/tokusei_select_dlg.h"

#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/world/columns/tokusei_columns.h"

CH07TokuseiSelectDlg::CH07TokuseiSelectDlg(const select_dlg_record& record)
    : CSelectDlgBase(record, &GetTokuseiColumn) {}

bool CH07TokuseiSelectDlg::AsksBackQuestion() const {
  return CSystemConfig::GetInstance().GetOptions().Get(kTraitBackQuestionOption) != 0;
}

std::vector<CTokusei*> CH07TokuseiSelectDlg::GetChosenTraits() const {
  std::vector<CTokusei*> traits;
  for (void* r : GetResult()) traits.push_back(static_cast<CTokusei*>(r));
  return traits;
}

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
  if (request.candidates.empty()) return {};
  CH07TokuseiSelectDlg dialog(MakeTokuseiSelectRecord(request));
  if (RunModalDialog(dialog) != 1) return {};
  return dialog.GetChosenTraits();
}

void RunTokuseiSortSettingDlg() { RunTokuseiSortSettingDlg(&RunTokuseiSelectDlg); }
