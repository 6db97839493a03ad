// CH07TokuseiSelectDlg: the player picks traits from the ones a caller hands in, on the
// selection step's frame with the trait list. Back asks its question only while option 66
// asks for confirmations. The sort settings open it for each slot, the strategy commands for
// a trait to give up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/screens/dialogs/select_dlg_base.h"
#include "game/screens/dialogs/tokusei_sort_setting_dlg.h"

class CTokusei;
struct CListSelectParams;

// The option that makes Back ask its question.
inline constexpr int32_t kTraitBackQuestionOption = 66;
// The trait list's tab set unless the record names another: "Effect" and "Sub".
inline constexpr int32_t kTraitChoiceTabSet = 9;

class CH07TokuseiSelectDlg final : public CSelectDlgBase {
 public:
  explicit CH07TokuseiSelectDlg(const select_dlg_record& record);

  std::vector<CTokusei*> GetChosenTraits() const;

 protected:
  bool AsksBackQuestion() const override;
  // The trait card following the list's cursor, 152 x 207.
  CInfoCardBase* CreateSidePage() override;
};

// The record of a trait choice.
select_dlg_record MakeTokuseiSelectRecord(const tokusei_select_request& request);
// Runs the trait selection: the chosen traits, none after Back. No candidates: none, at once.
std::vector<CTokusei*> RunTokuseiSelectDlg(const tokusei_select_request& request);
// The trait an officer at his traits' limit gives up: the index of the chosen one among the
// traits, -1 after Back.
int32_t RunGiveUpTraitSelectDlg(std::span<const CTokusei* const> traits);
// The commands' trait list selection: the trait selection over the record's items with its
// column tabs (the trait tabs without), options 1..3 the selection limit, the fewest choice
// and the list flags, option 5 whether Back exists, the picture as the header, the title as
// the guidance and the confirmation message as the back question (option 4, a preselection,
// is never given). True when closed with a choice, which fills `chosen`.
bool ShowListSelectDialog(const CListSelectParams& params, std::vector<void*>& chosen);
// The sort settings dialog with this selection for its slots.
void RunTokuseiSortSettingDlg();
