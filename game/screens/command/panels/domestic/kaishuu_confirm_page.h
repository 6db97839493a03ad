// CKaishuuConfirmPage: step 4 of the castle renovation: the workers, gold and days the
// renovation takes, before and after, the first two of the castle's ten values that the new
// design changes, and the corps' best officer's word on the term. The rows stand lower the
// fewer values are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/command/domestic/kaishuu_views.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CKaishuuDesign;
class CStrategyKaishuuCmdCtrl;

namespace kaishuu_confirm {
inline constexpr std::int32_t kTypeId = 15932;
// The rows move down by 74, 42 or 10 pixels for none, one or two value rows.
inline constexpr std::array<std::int32_t, 3> kShiftByRows = {74, 42, 10};
constexpr std::int32_t ShiftForRows(std::int32_t rows) {
  return kShiftByRows[static_cast<std::size_t>(rows < 0 ? 0 : (rows > 2 ? 2 : rows))];
}
// The officer's word: 15932 for a design of kind 1, else by the term: up to 30 days 15864,
// up to 60 15865, longer 15866; nothing for no term.
inline constexpr std::int32_t kKindOneMsg = 15932;
inline constexpr std::int32_t kKindOne = 1;
struct TermMsg {
  std::int32_t lastDay;
  std::int32_t msgId;
};
inline constexpr std::array<TermMsg, 3> kTermMsgs = {
    {{30, 15864}, {60, 15865}, {0x7FFFFFFF, 15866}}};
inline constexpr const char* kUpgradeWord = "Upgrade";
constexpr std::int32_t OfficerMsgFor(std::int32_t designKind, std::int32_t term) {
  if (designKind == kKindOne) return kKindOneMsg;
  if (term <= 0) return 0;
  for (const TermMsg& row : kTermMsgs)
    if (term <= row.lastDay) return row.msgId;
  return 0;
}
// The rows: captions and the value kinds' captions.
inline constexpr std::array<const char*, 3> kCostCaptions = {"Labor", "Gold", "Term"};
inline constexpr std::array<const char*, kaishuu_views::kValueKinds> kValueCaptions = {
    "Max HP",           "Vs. Blockade",        "Vs. Storm", "Max Soldiers",
    "Max Popularity",   "Population Increase", "Harvest",   "Income",
    "Delivered Horses", "Delivered Muskets"};
// The row layout before the shift: the first row's y and the pitch, the columns' x.
inline constexpr std::int32_t kFirstRowY = 96;
inline constexpr std::int32_t kRowPitch = 32;
inline constexpr std::int32_t kCaptionX = 150;
inline constexpr std::int32_t kBeforeX = 330;
inline constexpr std::int32_t kAfterX = 500;
inline constexpr std::int32_t kColumnWidth = 140;
inline constexpr std::int32_t kRowHeight = 24;
inline constexpr std::int32_t kBandImage = 31368;
}  // namespace kaishuu_confirm

class CKaishuuConfirmPage final : public CStrategyWizardSpeakerPage {
 public:
  CKaishuuConfirmPage(widget* parent, CStrategyKaishuuCmdCtrl* panel);

  int32_t GetTypeId() const override { return kaishuu_confirm::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaishuu_confirm::kTypeId || CStrategyWizardSpeakerPage::IsKindOf(id);
  }
  void Initialize() override;

  // What the page shows, row by row: caption, before, after.
  struct Row {
    std::string caption, before, after;
    std::int32_t y = 0;
  };
  const std::vector<Row>& GetRows() const { return rows_; }
  const KaishuuStatComparison& GetComparison() const { return comparison_; }
  std::int32_t GetShift() const { return shift_; }
  std::int32_t GetOfficerMsg() const { return officerMsg_; }

 private:
  void AddRow(const std::string& caption, const std::string& before, const std::string& after);

  CStrategyKaishuuCmdCtrl* panel_;
  KaishuuStatComparison comparison_;
  std::vector<Row> rows_;
  std::int32_t shift_ = 0;
  std::int32_t officerMsg_ = 0;
};
