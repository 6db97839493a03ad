// CExpenseLedger: the month's account of the gold the player's lord corps earns and spends:
// six income totals and eight expense categories, each a pair (spent, refunded). Every
// counter is capped at 99,999,999 by the adders and setters and has no lower bound, so a
// negative booking may take a counter below 0. One ledger exists for the running game
// (GetKinLedger); the game state saves it, and the strategy screen clears it when a command
// phase opens.
#pragma once

#include <cstdint>

class CArchive;

class CExpenseLedger {
 public:
  static constexpr std::int32_t kTotals = 6;
  static constexpr std::int32_t kCategories = 8;
  static constexpr std::int32_t kMaxAmount = 99999999;
  // The saved form: the six totals, then (spent, refunded) of each category, 4 bytes each.
  static constexpr std::int32_t kSavedSize = (kTotals + 2 * kCategories) * 4;

  CExpenseLedger() { Clear(); }

  // Sets all 22 counters to 0.
  void Clear();
  // Transfers the six totals, then spent and refunded of category 0..7; true when the
  // archive counted no error.
  bool Serialize(CArchive& archive);

  // Income total 0..5; 0 for any other index.
  std::int32_t GetTotal(std::int32_t index) const { return IsTotal(index) ? totals_[index] : 0; }
  // total = min(total + amount, 99,999,999); any other index changes nothing.
  void AddTotal(std::int32_t index, std::int32_t amount);
  // total = min(value, 99,999,999); any other index changes nothing.
  void SetTotal(std::int32_t index, std::int32_t value);

  // The refunded column of category 0..7 when asked, else the spent column; 0 for any
  // other category.
  std::int32_t GetCategory(std::int32_t category, bool refunded) const {
    return IsCategory(category) ? categories_[category][refunded ? 1 : 0] : 0;
  }
  void AddCategory(std::int32_t category, std::int32_t amount, bool refunded);
  void SetCategory(std::int32_t category, std::int32_t value, bool refunded);

 private:
  static bool IsTotal(std::int32_t index) { return index >= 0 && index < kTotals; }
  static bool IsCategory(std::int32_t category) { return category >= 0 && category < kCategories; }

  std::int32_t totals_[kTotals];
  std::int32_t categories_[kCategories][2];
};

// The one ledger of the program, zeroed on first use.
CExpenseLedger& GetKinLedger();
