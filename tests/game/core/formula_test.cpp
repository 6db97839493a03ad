// Formula store: building expressions from codes, the operators, nesting and the pool.
#include "game/core/formula.h"

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using fixtures::FormulaOp;
using fixtures::FormulaValue;

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_));
  }
  void TearDown() override {
    GetFormulaStore().SetValueTable(nullptr);
    GetFormulaStore().Release();
  }
  // Replaces formula id with the given codes and returns its value. Clear comes first so the old
  // nodes are back in the pool before Build takes new ones. The length comes from the vector, so
  // no terminator is needed, and id must lie inside the store because the pointer is used
  // unchecked.
  static std::int32_t Define(std::int32_t id, const std::vector<std::int32_t>& codes) {
    Formula* formula = GetFormulaStore().GetFormula(id);
    formula->Clear();
    formula->Build(codes.data(), static_cast<std::int32_t>(codes.size()));
    return GetFormulaStore().Evaluate(id);
  }

  fixtures::CountingAllocator allocator_;
};

// A code list in prefix order, each operator standing before its operands, with the value it must
// give and a name to print on failure.
struct EdgeCase {
  const char* name;
  std::vector<std::int32_t> codes;
  std::int32_t value;
};

TEST_F(FormulaTest, CodeListsGiveTheirValues) {
  // Prefix nesting reads as (2 * 3) + 4 = 10. In the wrapping case 0x1FFFFFFF * 4 is 0x7FFFFFFC,
  // and adding 4 gives 0x80000000, which is INT_MIN. An operand missing at the end of the list
  // counts as INT_MIN, so the incomplete addition gives INT32_MIN + 3. INT_MIN with -1 needs its
  // own handling, since the plain C++ division and remainder are undefined there.
  const EdgeCase cases[] = {
      {"add", {FormulaOp(1), 3, 4}, 7},
      {"divide by zero is 1", {FormulaOp(4), 7, 0}, 1},
      {"remainder by zero is 0", {FormulaOp(5), 7, 0}, 0},
      {"division truncates toward zero", {FormulaOp(4), -7, 2}, -3},
      {"remainder keeps the sign of a", {FormulaOp(5), -7, 2}, -1},
      {"select c when a is 2", {FormulaOp(6), 2, 10, 20}, 20},
      {"select b when a is 1", {FormulaOp(6), 1, 10, 20}, 10},
      {"prefix nesting", {FormulaOp(1), FormulaOp(3), 2, 3, 4}, 10},
      {"no value", {FormulaOp(19)}, INT_MIN},
      {"identity", {FormulaOp(0), 5}, 5},
      {"codes after the expression are not read", {5, 6}, 5},
      {"call out of range", {FormulaOp(21), 300}, 0},
      {"negative literal", {-5}, -5},
      {"largest literal", {0x1FFFFFFF}, 0x1FFFFFFF},
      {"INT_MIN / -1", {FormulaOp(4), INT_MIN, -1}, INT_MIN},
      {"INT_MIN % -1", {FormulaOp(5), INT_MIN, -1}, 0},
      {"add wraps", {FormulaOp(1), FormulaOp(3), 0x1FFFFFFF, 4, 4}, INT_MIN},
      {"subtract", {FormulaOp(2), 3, 10}, -7},
      {"and short", {FormulaOp(7), 0, 5}, 0},
      {"and", {FormulaOp(7), 2, 5}, 1},
      {"or", {FormulaOp(8), 0, 5}, 1},
      {"or neither", {FormulaOp(8), 0, 0}, 0},
      {"xor", {FormulaOp(9), 6, 3}, 5},
      {"not", {FormulaOp(10), 0}, 1},
      {"equal", {FormulaOp(11), 4, 4}, 1},
      {"not equal", {FormulaOp(12), 4, 4}, 0},
      {"greater is signed", {FormulaOp(13), 1, -1}, 1},
      {"less", {FormulaOp(14), 1, -1}, 0},
      {"greater or equal", {FormulaOp(15), 4, 4}, 1},
      {"less or equal", {FormulaOp(16), 5, 4}, 0},
      {"max", {FormulaOp(17), 5, 9}, 9},
      {"min", {FormulaOp(18), 5, 9}, 5},
      {"zero operator", {FormulaOp(20)}, 0},
      {"random below 2 is 0", {FormulaOp(22), 1}, 0},
      {"unknown operator", {FormulaOp(30), 1, 2}, 0},
      {"missing first operand", {FormulaOp(0)}, INT_MIN},
      {"incomplete expression", {FormulaOp(1), 3}, INT32_MIN + 3},
  };
  for (const EdgeCase& c : cases) EXPECT_EQ(Define(1, c.codes), c.value) << c.name;
}

TEST_F(FormulaTest, EmptyFormulaAndIdOutsideTheStoreGiveZero) {
  EXPECT_EQ(GetFormulaStore().Evaluate(9), 0);
  EXPECT_EQ(GetFormulaStore().Evaluate(255), 0);
  EXPECT_EQ(GetFormulaStore().Evaluate(-1), 0);
}

TEST_F(FormulaTest, CallEvaluatesAnotherFormula) {
  Define(7, {FormulaOp(3), 6, 7});
  // The call takes the literal 7 as its formula id and the last 1 belongs to the addition: 6 * 7 +
  // 1 = 43.
  EXPECT_EQ(Define(1, {FormulaOp(1), FormulaOp(21), 7, 1}), 43);
  EXPECT_EQ(Define(2, {FormulaOp(21), 8}), 0) << "an empty formula";
}

TEST_F(FormulaTest, SelfCallStopsAtTheNestingLimit) {
  // Formula 4 is 1 + formula 4: every level adds one until the limit gives 0.
  EXPECT_EQ(Define(4, {FormulaOp(1), 1, FormulaOp(21), 4}), kFormulaCallDepthLimit + 1);
  // A depth left above zero would take nesting levels away from later evaluations.
  EXPECT_EQ(GetFormulaStore().CallDepth(), 0);
  // Through a cycle of two.
  Define(5, {FormulaOp(21), 6});
  // Limit + 1 levels run, alternating between 6 and 5 and starting with 6, and each pass through 6
  // adds 2. With a limit of 4 that would be five levels, three of them formula 6, giving 2 * (6 /
  // 2) = 6.
  EXPECT_EQ(Define(6, {FormulaOp(1), 2, FormulaOp(21), 5}), 2 * ((kFormulaCallDepthLimit + 2) / 2));
}

TEST_F(FormulaTest, NestingLimitIsLoggedOncePerEvaluation) {
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  Define(4, {FormulaOp(1), 1, FormulaOp(21), 4});
  // Exactly one line, although many levels were entered; the flat formula evaluated next adds
  // none.
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);
  EXPECT_EQ(Define(5, {FormulaOp(1), 1, 2}), 3);
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);
}

std::int32_t g_countedCalls = 0;
// Standing in for a value opcode, it counts how many levels of the recursive formula are really
// evaluated.
std::int32_t CountCall(std::int32_t) {
  ++g_countedCalls;
  return 1;
}

TEST_F(FormulaTest, SelfCallingMinimumEndsWithinTheNodeBudgetGivingZeroAndALogLine) {
  // Formula 2 = 1 + min(formula 2, formula 2): every level calls the next twice, so without
  // a bound on work the 16 levels would make 2^16 calls (3^16 while min evaluated its
  // chosen operand again).
  static const std::vector<FormulaValueOpcode> table(kFormulaValueOpcodeCount, CountCall);
  GetFormulaStore().SetValueTable(table.data());
  g_countedCalls = 0;
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  // The value opcode supplies the 1 of the sum, so each level makes one counted call before it
  // branches. The expected 0 shows that an evaluation out of budget gives up its partial sum.
  EXPECT_EQ(Define(2, {FormulaOp(1), FormulaValue(0), 0, FormulaOp(18), FormulaOp(21), 2,
                       FormulaOp(21), 2}),
            0);
  EXPECT_GT(g_countedCalls, 0);
  // One level has eight nodes for its one counted call, so with a charge per node the count stays
  // well below a quarter of the budget.
  EXPECT_LT(g_countedCalls, kFormulaNodeBudget / 4);
  EXPECT_GT(CProcessLog::Instance().PendingCount(), lines);
  EXPECT_EQ(GetFormulaStore().CallDepth(), 0);
  // The next evaluation has a budget of its own.
  EXPECT_EQ(Define(3, {FormulaOp(1), 2, 3}), 5);
}

TEST_F(FormulaTest, LargerAndSmallerDrawARandomOperandOnce) {
  SetRandomState(4321);
  RandomInt(100);
  // The reference state: the seed moved on by a single draw.
  const std::uint32_t afterOneDraw = GetRandomState();
  for (std::int32_t op : {17, 18}) {
    SetRandomState(4321);
    // The random operand lies in 0 to 99, so it wins the maximum against -1 and the minimum
    // against 1000. The winner is the operand that would be drawn twice if the chosen side were
    // evaluated again.
    Define(1, {FormulaOp(op), FormulaOp(22), 100, op == 17 ? -1 : 1000});
    EXPECT_EQ(GetRandomState(), afterOneDraw) << op;
  }
}

TEST_F(FormulaTest, RandomBelowTwoDrawsNothing) {
  SetRandomState(1234);
  Define(1, {FormulaOp(22), 1});
  EXPECT_EQ(GetRandomState(), 1234u);
  const std::int32_t value = Define(1, {FormulaOp(22), 10});
  EXPECT_NE(GetRandomState(), 1234u);
  EXPECT_GE(value, 0);
  EXPECT_LT(value, 10);
}

TEST_F(FormulaTest, DivisionDoesNotEvaluateTheDividendForZero) {
  SetRandomState(99);
  // The dividend is a random draw, so evaluating it would move the state away from 99. The divisor
  // has to be looked at first, and a zero there gives 1 at once.
  EXPECT_EQ(Define(1, {FormulaOp(4), FormulaOp(22), 50, 0}), 1);
  EXPECT_EQ(GetRandomState(), 99u);
}

// Adding 100 makes the result differ from the slot, so a test can tell that the function was
// called.
std::int32_t SlotPlus100(std::int32_t slot) { return slot + 100; }

TEST_F(FormulaTest, ValueOpcodesReadThroughTheInstalledTable) {
  EXPECT_EQ(Define(1, {FormulaValue(0), 3}), 0) << "no table installed";
  static const std::vector<FormulaValueOpcode> table(kFormulaValueOpcodeCount, SlotPlus100);
  GetFormulaStore().SetValueTable(table.data());
  EXPECT_EQ(Define(1, {FormulaValue(0), 3}), 103);
  EXPECT_EQ(Define(1, {FormulaValue(252), 2}), 102);
  EXPECT_EQ(Define(1, {FormulaValue(300), 2}), 0) << "unknown opcode";
  // The missing slot reaches the function as INT_MIN, so the opcode is still called and not
  // skipped.
  EXPECT_EQ(Define(1, {FormulaValue(5)}), SlotPlus100(INT_MIN)) << "missing slot operand";
}

TEST_F(FormulaTest, RebuildingReturnsTheOldNodes) {
  Define(5, {FormulaOp(1), 1, FormulaOp(1), 2, FormulaOp(1), 3, FormulaOp(1), 4, FormulaOp(0), 5});
  // Five operators and five literals. The rebuild needs three nodes, and the count would be 13 if
  // the first ten were not returned.
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), 10);
  EXPECT_EQ(Define(5, {FormulaOp(2), 9, 4}), 5);
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), 3);
}

TEST_F(FormulaTest, BuildOutOfNodesLeavesTheFormulaEmptyAndLogs) {
  GetFormulaStore().Release();
  // Five nodes in all: formula 0 takes three, and the two left are too few for the three codes of
  // formula 1.
  ASSERT_TRUE(GetFormulaStore().Init(4, 5, &allocator_));
  Define(0, {FormulaOp(1), 1, 2});
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  EXPECT_EQ(Define(1, {FormulaOp(1), 3, 4}), 0);
  EXPECT_TRUE(GetFormulaStore().GetFormula(1)->IsEmpty());
  // Back at 3, so the nodes taken by the failed build were returned and formula 0 was not touched.
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), 3);
  EXPECT_GT(CProcessLog::Instance().PendingCount(), lines);
  EXPECT_EQ(GetFormulaStore().Evaluate(0), 3);
}

TEST_F(FormulaTest, InitFailsWhenAnAllocationFailsAndUsesTag43) {
  EXPECT_TRUE(allocator_.AllTagged(43, 0));
  GetFormulaStore().Release();
  allocator_.FailFrom(allocator_.Requests() + 1);
  EXPECT_FALSE(GetFormulaStore().Init(255, 1024, &allocator_));
  // A failed Init must leave an empty store that can still be used: Evaluate gives 0, and TearDown
  // calls Release on it.
  EXPECT_EQ(GetFormulaStore().Size(), 0);
  EXPECT_EQ(GetFormulaStore().Evaluate(0), 0);
  allocator_.FailFrom(-1);
}

TEST_F(FormulaTest, ReleaseFreesBothArrays) {
  const int before = allocator_.LiveBlocks();
  Define(3, {FormulaOp(1), 1, 2});
  // TearDown releases once more, so Release must also work on a store already released.
  GetFormulaStore().Release();
  EXPECT_EQ(allocator_.LiveBlocks(), before - 2);
  EXPECT_EQ(GetFormulaStore().Evaluate(3), 0);
}

}  // namespace
