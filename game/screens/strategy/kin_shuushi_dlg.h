// CKinShuushiDlg (toolkit type 189): the income-and-expenses report the command phase shows
// before the ledger is cleared for the new month. A 626 x 419 modal dialog centred across the
// screen and placed as a 591-px window would be; it lists the lord corps' gold, the ledger's
// five income totals and the refunds, and the spent column of its eight expense categories.
// With the report flag the corps' best officer reports (voice 75 when senior to the lord, else
// 74, and his words below the report); the dialog closes with his speech box, or on a right
// click (result 0).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/dialog_base.h"

class CExpenseLedger;
class framed_text_widget;

namespace kin_shuushi {
inline constexpr std::int32_t kTypeId = 189;
inline constexpr std::int32_t kWidth = 626;
inline constexpr std::int32_t kHeight = 419;
// Placed vertically as a window of this height would be.
inline constexpr std::int32_t kPlacedHeight = 591;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kTitleImage = 29221;
inline constexpr std::int32_t kRowImage = 29074;
inline constexpr std::int32_t kReportMsg = 16778;
inline constexpr std::int32_t kSeniorVoice = 75;
inline constexpr std::int32_t kVoice = 74;
inline constexpr std::int32_t kSpeechGap = 425;
inline constexpr std::size_t kLabelCount = 34;
inline constexpr std::size_t kRowCount = 14;
// The value labels by index: the gold, the total income, the five incomes and the refunds,
// the total expenses, the eight expense categories.
inline constexpr std::size_t kGoldValue = 1;
inline constexpr std::size_t kIncomeValue = 3;
inline constexpr std::size_t kFirstIncome = 10;  // after the six captions
inline constexpr std::size_t kRefundValue = 15;
inline constexpr std::size_t kExpenseValue = 17;
inline constexpr std::size_t kFirstExpense = 26;  // after the eight captions
// The dialog's top left on a screen of the size.
constexpr std::int32_t PlacedX(std::int32_t screenWidth) { return (screenWidth - kWidth) / 2; }
constexpr std::int32_t PlacedY(std::int32_t screenHeight) {
  return (screenHeight - kPlacedHeight) / 2;
}
}  // namespace kin_shuushi

class CKinShuushiDlg final : public dialog_base {
 public:
  explicit CKinShuushiDlg(bool report);

  int32_t GetTypeId() const override { return kin_shuushi::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kin_shuushi::kTypeId || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // The report's speech (once), then the close.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  // The values from the ledger and the player corps' gold.
  void FillValues(const CExpenseLedger& ledger);
  framed_text_widget* Label(std::size_t i) const { return labels_.at(i); }
  widget* RowBackground(std::size_t i) const { return rows_.at(i); }
  bool IsReportShown() const { return shown_ != 0; }

 private:
  std::int32_t report_;
  std::int32_t shown_ = 0;
  std::array<framed_text_widget*, kin_shuushi::kLabelCount> labels_{};
  std::array<widget*, kin_shuushi::kRowCount> rows_{};
};

// The phase's ledger window: the report, run modally, when a player corps exists and a
// ten-day period has passed.
void ShowExpenseLedgerWindow();
