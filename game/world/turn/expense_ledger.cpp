// CExpenseLedger: the gold ledger.
#include "game/world/turn/expense_ledger.h"

#include "game/save/archive.h"

void CExpenseLedger::Clear() { *this = CExpenseLedger{}; }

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
