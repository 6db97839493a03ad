// Formula evaluation against the same expression written as plain C++: a 63-node formula
// (a full tree of 31 operators over 32 literals) and a 5-node one, (a x b) + c.
#include "game/core/formula.h"

#include "engine/core/memory_allocator.h"
#include "fixtures/formula/formula_file_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using fixtures::FormulaOp;

// This must stay 2 to the power 5, because AppendTree puts its literals at level 5 and PlainTree
// begins with kLeaves / 2 pairs at level 4.
constexpr int kLeaves = 32;

// Operator of tree level `level` (0 at the root): additions and multiplications in turn.
std::int32_t LevelOperator(int level) { return level % 2 == 0 ? FormulaOp(1) : FormulaOp(3); }

// Writes the codes in prefix order: an operator, then its whole left subtree, then its right. The
// counter is passed by reference through the recursion, so literals are numbered from left to
// right and cycle through 1 to 7; leaf 7 is 1 again.
void AppendTree(std::vector<std::int32_t>& codes, int level, int& leaf) {
  if (level == 5) {
    codes.push_back(leaf % 7 + 1);
    ++leaf;
    return;
  }
  codes.push_back(LevelOperator(level));
  AppendTree(codes, level + 1, leaf);
  AppendTree(codes, level + 1, leaf);
}

// The same tree over the same literals, level by level from the leaves.
std::int32_t PlainTree(const std::uint32_t* leaves) {
  // Unsigned values wrap on overflow, where signed arithmetic would be undefined.
  std::uint32_t values[kLeaves];
  for (int i = 0; i < kLeaves; ++i) values[i] = leaves[i];
  // Each pass folds pairs in place. Slot i is written from slots 2i and 2i + 1, which no earlier
  // step of the pass has overwritten. With literals 1, 2, 3, 4, level 4 adds to 3 and 7, then
  // level 3 multiplies them to 21.
  for (int level = 4, width = kLeaves / 2; level >= 0; --level, width /= 2) {
    for (int i = 0; i < width; ++i)
      values[i] =
          level % 2 == 0 ? values[2 * i] + values[2 * i + 1] : values[2 * i] * values[2 * i + 1];
  }
  return static_cast<std::int32_t>(values[0]);
}

// Sets up the global formula store for the length of one benchmark, on a 1 MiB block owned here.
// The destructor's body releases the store before the allocator and the block are destroyed, so
// the store is let go while its memory still exists.
class StoreScope {
 public:
  StoreScope() : block_(1 << 20) {
    allocator_.Initialize(block_.data(), block_.size(), 4, 4, 16);
    GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_);
  }
  ~StoreScope() { GetFormulaStore().Release(); }
  void Define(std::int32_t id, const std::vector<std::int32_t>& codes) {
    GetFormulaStore().GetFormula(id)->Build(codes.data(), static_cast<std::int32_t>(codes.size()));
  }

 private:
  std::vector<std::uint8_t> block_;
  obgl::CMemoryAllocator allocator_;
};

void BM_Formula63Nodes(benchmark::State& state) {
  StoreScope scope;
  std::vector<std::int32_t> codes;
  int leaf = 0;
  AppendTree(codes, 0, leaf);
  scope.Define(1, codes);
  for (auto _ : state) benchmark::DoNotOptimize(GetFormulaStore().Evaluate(1));
}
BENCHMARK(BM_Formula63Nodes)->Iterations(1'000'000);

void BM_Plain63Nodes(benchmark::State& state) {
  std::uint32_t leaves[kLeaves];
  for (int i = 0; i < kLeaves; ++i) leaves[i] = static_cast<std::uint32_t>(i % 7 + 1);
  for (auto _ : state) {
    // Tells the compiler the literals may have changed, so it cannot fold the tree into a constant
    // before the loop.
    benchmark::DoNotOptimize(leaves);
    benchmark::DoNotOptimize(PlainTree(leaves));
  }
}
BENCHMARK(BM_Plain63Nodes)->Iterations(1'000'000);

void BM_Formula5Nodes(benchmark::State& state) {
  StoreScope scope;
  // In prefix order this reads as add(multiply(6, 7), 8), which gives 50, the same as a * b + c in
  // BM_Plain5Nodes.
  scope.Define(2, {FormulaOp(1), FormulaOp(3), 6, 7, 8});
  for (auto _ : state) benchmark::DoNotOptimize(GetFormulaStore().Evaluate(2));
}
BENCHMARK(BM_Formula5Nodes)->Iterations(1'000'000);

void BM_Plain5Nodes(benchmark::State& state) {
  std::uint32_t a = 6, b = 7, c = 8;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(static_cast<std::int32_t>(a * b + c));
  }
}
BENCHMARK(BM_Plain5Nodes)->Iterations(1'000'000);

}  // namespace
