// CExpenseLedger: the gold ledger.
#include "game/world/turn/expense_ledger.h"

#include "game/save/archive.h"

#include <algorithm>

void CExpenseLedger::Clear() { *this = CExpenseLedger{}; }

void CExpenseLedger::AddTotal(std::int32_t line, std::int32_t amount) {
  if (line < 0 || line >= kTotals) return;
  const std::int64_t sum = static_cast<std::int64_t>(totals_[line]) + amount;
  totals_[line] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMaxAmount));
}

bool CExpenseLedger::Serialize(CArchive& archive) {
  for (std::int32_t& total : totals_) archive.Transfer(total);
  for (auto& pair : pairs_) {
    archive.Transfer(pair[0]);
    archive.Transfer(pair[1]);
  }
  return archive.GetErrorCount() == 0;
}

CExpenseLedger& GetKinLedger() {
  static CExpenseLedger ledger;
  return ledger;
}
