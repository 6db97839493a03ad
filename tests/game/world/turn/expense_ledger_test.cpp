// The gold ledger: saturating counters, index rules and the saved form.
#include "game/world/turn/expense_ledger.h"

#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Checks a ledger of signed 32-bit counters: six totals, and eight categories that hold a plain
// and a refunded amount each. The tests write through the setters and adders and read back through
// the getters. Where a stray write could hide from the getters, they save the ledger to bytes and
// compare those. The same Serialize call saves or loads according to the archive's mode, so round
// trips and cut input go through it too.
constexpr std::int32_t kLedgerCap = CExpenseLedger::kMaxAmount;

// The buffer is larger than a saved ledger, so the archive's end position, not the buffer's size,
// gives the saved length. Trimming to that position lets callers compare sizes as well as
// contents.
std::vector<std::uint8_t> SaveLedgerBytes(CExpenseLedger& ledger) {
  std::vector<std::uint8_t> buffer(256);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  EXPECT_TRUE(ledger.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// The start value must not exceed the cap, because the setter would cut it before the add under
// test.
struct LedgerAddCase {
  std::int32_t start;
  std::int32_t amount;
  std::int32_t expected;
};

TEST(ExpenseLedgerTest, AddsSaturateAtTheCapAndHaveNoLowerBound) {
  const LedgerAddCase cases[] = {
      {99999995, 10, kLedgerCap},
      {0, -10, -10},
      {kLedgerCap, 1, kLedgerCap},
      {5, 7, 12},
      {-100, 40, -60},
      {kLedgerCap, -kLedgerCap, 0},
      {INT32_MIN + 5, -10, INT32_MIN},  // never wraps to a large positive value
  };
  // A fresh ledger per case runs the same sum through a total and through a refunded category, so
  // both kinds of counter must follow one rule. For example, INT32_MIN + 5 plus -10 would pass the
  // type's minimum by 5 and stops at INT32_MIN.
  for (const LedgerAddCase& c : cases) {
    CExpenseLedger ledger;
    ledger.SetTotal(2, c.start);
    ledger.AddTotal(2, c.amount);
    EXPECT_EQ(ledger.GetTotal(2), c.expected) << c.start << " + " << c.amount;
    ledger.SetCategory(5, c.start, true);
    ledger.AddCategory(5, c.amount, true);
    EXPECT_EQ(ledger.GetCategory(5, true), c.expected) << c.start << " + " << c.amount;
  }
}

TEST(ExpenseLedgerTest, SettersCapTheValue) {
  CExpenseLedger ledger;
  ledger.SetTotal(1, 200000000);
  EXPECT_EQ(ledger.GetTotal(1), kLedgerCap);
  ledger.SetTotal(1, -7);
  EXPECT_EQ(ledger.GetTotal(1), -7);
  ledger.SetCategory(3, 100000000, false);
  EXPECT_EQ(ledger.GetCategory(3, false), kLedgerCap);
  // The capped write went to the plain amount of category 3; its refunded amount is a separate
  // counter and stays 0.
  EXPECT_EQ(ledger.GetCategory(3, true), 0);
}

TEST(ExpenseLedgerTest, IndicesOutsideTheRangesReadZeroAndChangeNothing) {
  CExpenseLedger ledger;
  // Valid totals are 0 to 5, so 6 is the first index past the end.
  for (const std::int32_t index : {-1, 6, 7, INT32_MIN, INT32_MAX}) {
    ledger.AddTotal(index, 50);
    ledger.SetTotal(index, 50);
    EXPECT_EQ(ledger.GetTotal(index), 0) << index;
  }
  // Valid categories are 0 to 7, so 8 is the first index past the end.
  for (const std::int32_t category : {-1, 8, 9, INT32_MIN}) {
    ledger.AddCategory(category, 50, false);
    ledger.SetCategory(category, 50, true);
    EXPECT_EQ(ledger.GetCategory(category, false), 0) << category;
    EXPECT_EQ(ledger.GetCategory(category, true), 0) << category;
  }
  // Reading a bad index gives zero even if the write had landed in a neighbouring counter. The
  // saved bytes cover all the counters, so they show that nothing moved.
  const std::vector<std::uint8_t> zeros(CExpenseLedger::kSavedSize, 0);
  EXPECT_EQ(SaveLedgerBytes(ledger), zeros);
}

TEST(ExpenseLedgerTest, ACategoryAddTouchesOnlyItsColumn) {
  for (std::int32_t category = 0; category < CExpenseLedger::kCategories; ++category) {
    for (const bool refunded : {false, true}) {
      CExpenseLedger ledger;
      ledger.AddCategory(category, 123, refunded);
      for (std::int32_t c = 0; c < CExpenseLedger::kCategories; ++c) {
        for (const bool r : {false, true}) {
          // Each of the 16 category and column pairs is booked in turn, and all 16 cells are read
          // back; just the booked one may hold 123.
          const bool booked = c == category && r == refunded;
          EXPECT_EQ(ledger.GetCategory(c, r), booked ? 123 : 0) << category << refunded;
        }
      }
      for (std::int32_t t = 0; t < CExpenseLedger::kTotals; ++t) EXPECT_EQ(ledger.GetTotal(t), 0);
    }
  }
}

TEST(ExpenseLedgerTest, TheSavedFormIsTheTotalsThenEachCategorysPair) {
  CExpenseLedger ledger;
  // Every counter gets a value of its own, with the refunded ones negative, so a swapped order or
  // column shows up in the saved words.
  for (std::int32_t t = 0; t < CExpenseLedger::kTotals; ++t) ledger.SetTotal(t, 1 + t);
  for (std::int32_t c = 0; c < CExpenseLedger::kCategories; ++c) {
    ledger.SetCategory(c, 100 + c, false);
    ledger.SetCategory(c, -(200 + c), true);
  }
  const std::vector<std::uint8_t> bytes = SaveLedgerBytes(ledger);
  // 6 totals plus 8 pairs make 22 counters of 4 bytes, which is 88.
  ASSERT_EQ(bytes.size(), 88u);
  std::vector<std::int32_t> words(22);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  const std::vector<std::int32_t> expected = {1,   2,    3,   4,    5,   6,    100, -200,
                                              101, -201, 102, -202, 103, -203, 104, -204,
                                              105, -205, 106, -206, 107, -207};
  EXPECT_EQ(words, expected);

  // Reading back restores every counter, total 5 included.
  std::vector<std::uint8_t> copy = bytes;
  CExpenseLedger loaded;
  CArchive load;
  load.OpenFixedBuffer(copy.data(), static_cast<std::int32_t>(copy.size()), CArchive::kModeLoad,
                       false);
  EXPECT_TRUE(loaded.Serialize(load));
  EXPECT_EQ(loaded.GetTotal(5), 6);
  EXPECT_EQ(SaveLedgerBytes(loaded), bytes);
}

TEST(ExpenseLedgerTest, ACutArchiveFailsTheLoad) {
  CExpenseLedger ledger;
  ledger.SetTotal(0, 9);
  std::vector<std::uint8_t> bytes = SaveLedgerBytes(ledger);
  // One byte short of the 88, so the last counter cannot be read whole.
  bytes.resize(87);
  CExpenseLedger loaded;
  CArchive load;
  load.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()), CArchive::kModeLoad,
                       false);
  EXPECT_FALSE(loaded.Serialize(load));
}

TEST(ExpenseLedgerTest, ClearZeroesAllCountersAndTheProgramHasOneLedger) {
  // The ledger is shared by the whole program. The test ends with it cleared, so its amounts do
  // not reach a later test.
  CExpenseLedger& ledger = GetKinLedger();
  EXPECT_EQ(&ledger, &GetKinLedger());
  ledger.AddTotal(4, 70);
  ledger.AddCategory(7, -3, true);
  ledger.Clear();
  EXPECT_EQ(SaveLedgerBytes(ledger), std::vector<std::uint8_t>(88, 0));
}

}  // namespace
