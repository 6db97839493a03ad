// CExpenseLedger: the gold ledger.
#include "game/world/turn/expense_ledger.h"

#include "game/save/archive.h"

#include <algorithm>
#include <limits>

namespace {

// min(value + amount, cap), computed wide; a sum below the 32-bit range stays at its
// lowest value instead of wrapping.
std::int32_t LedgerSum(std::int32_t value, std::int32_t amount) {
  // Widening one operand makes the addition 64-bit, so it cannot overflow before the clamp:
  // 99,999,990 + 20 gives 99,999,999.
  const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), CExpenseLedger::kMaxAmount));
}

}  // namespace

void CExpenseLedger::Clear() {
  std::fill(std::begin(totals_), std::end(totals_), 0);
  for (auto& category : categories_) category[0] = category[1] = 0;
}

void CExpenseLedger::AddTotal(std::int32_t index, std::int32_t amount) {
  if (IsTotal(index)) totals_[index] = LedgerSum(totals_[index], amount);
}

void CExpenseLedger::SetTotal(std::int32_t index, std::int32_t value) {
  // Only the upper end is limited; a negative value is stored as given.
  if (IsTotal(index)) totals_[index] = std::min(value, kMaxAmount);
}

void CExpenseLedger::AddCategory(std::int32_t category, std::int32_t amount, bool refunded) {
  if (!IsCategory(category)) return;
  // Column 0 holds the spent gold and column 1 the refunded; the reference lets one sum serve
  // both.
  std::int32_t& column = categories_[category][refunded ? 1 : 0];
  column = LedgerSum(column, amount);
}

void CExpenseLedger::SetCategory(std::int32_t category, std::int32_t value, bool refunded) {
  if (IsCategory(category)) categories_[category][refunded ? 1 : 0] = std::min(value, kMaxAmount);
}

// The order of the transfers is the saved layout, 22 values of 4 bytes or 88 in all, so reordering
// them breaks existing saves.
bool CExpenseLedger::Serialize(CArchive& archive) {
  for (std::int32_t& total : totals_) archive.Transfer(total);
  for (auto& category : categories_) {
    archive.Transfer(category[0]);
    archive.Transfer(category[1]);
  }
  return archive.GetErrorCount() == 0;
}

CExpenseLedger& GetKinLedger() {
  // Built on the first call, when the constructor zeroes the counters; every caller shares this
  // object.
  static CExpenseLedger ledger;
  return ledger;
}
