// Fuzz target: the formula files. The input defines formulas in a fresh store of the game's
// sizes, and every formula is then evaluated with a value table installed, from a fixed
// random state.
#include <cstdint>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "lib/owinsys/system/random.h"

namespace hzfuzz {
namespace {

// A value opcode: three times the slot less seven, wrapping like the formulas' arithmetic.
std::int32_t FormulaSlotValue(std::int32_t slot) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot) * 3u - 7u);
}

const std::vector<FormulaValueOpcode>& FormulaFuzzValueTable() {
  static const std::vector<FormulaValueOpcode> table(kFormulaValueOpcodeCount, FormulaSlotValue);
  return table;
}

using fixtures::FormulaOp;
using fixtures::FormulaValue;

}  // namespace

bool RunFormulaInput(std::span<const uint8_t> input) {
  fixtures::MallocAllocator allocator;
  FormulaStore& store = GetFormulaStore();
  if (!store.Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator)) return false;
  store.SetValueTable(FormulaFuzzValueTable().data());
  SetRandomState(12345);
  const bool whole = DefineFormulasFromBytes(input.data(), static_cast<uint32_t>(input.size()));
  for (std::int32_t id = 0; id < store.Size(); ++id) store.Evaluate(id);
  store.SetValueTable(nullptr);
  store.Release();
  return whole;
}

std::vector<FuzzBytes> FormulaSeeds() {
  fixtures::FormulaFileBuilder arithmetic;
  arithmetic.Record(1, {FormulaOp(1), FormulaOp(3), 2, 3, 4})
      .Record(2, {FormulaOp(6), FormulaOp(13), FormulaValue(4), 0, 5, 1, FormulaOp(21), 1})
      .Record(3, {FormulaOp(17), FormulaOp(22), 10, FormulaOp(18), 3, FormulaOp(4), 9, 2})
      .EndMark();
  fixtures::FormulaFileBuilder calls;
  calls.Record(7, {FormulaOp(1), 1, FormulaOp(21), 8})
      .Record(8, {FormulaOp(23), 5, FormulaOp(5), -9, 4})
      .Record(254, {FormulaOp(11), FormulaOp(21), 7, FormulaOp(20)});
  return {arithmetic.Bytes(), calls.Bytes()};
}

}  // namespace hzfuzz
