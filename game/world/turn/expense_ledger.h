// CExpenseLedger: the gold ledger that commands and orders book into: six totals and
// eight pairs of counters, each saturating at 99,999,999. One ledger exists for the
// running game (GetKinLedger); the game state saves it.
#pragma once

#include <cstdint>

class CArchive;

class CExpenseLedger {
 public:
  static constexpr std::int32_t kTotals = 6;
  static constexpr std::int32_t kPairs = 8;
  static constexpr std::int32_t kMaxAmount = 99999999;

  // Empties every counter.
  void Clear();
  // The six totals, then the eight pairs (first then second of each), 4 bytes each.
  bool Serialize(CArchive& archive);

  std::int32_t GetTotal(std::int32_t line) const {
    return line >= 0 && line < kTotals ? totals_[line] : 0;
  }
  // Adds to a total (0..5), saturating at 0..99,999,999; other lines are ignored.
  void AddTotal(std::int32_t line, std::int32_t amount);
  std::int32_t GetPairValue(std::int32_t pair, std::int32_t which) const {
    return pair >= 0 && pair < kPairs && (which == 0 || which == 1) ? pairs_[pair][which] : 0;
  }

 private:
  std::int32_t totals_[kTotals] = {};
  std::int32_t pairs_[kPairs][2] = {};
};

CExpenseLedger& GetKinLedger();
