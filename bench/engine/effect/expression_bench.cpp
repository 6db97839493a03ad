// The effect expression machine beside the same arithmetic written in C++: a four-term
// polynomial of a particle field, and a chain of three matrix products of fields, over
// 1,024 data blocks per iteration. The machine allocates nothing; the gap is its dispatch
// and operand reads.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/effect/particle/expression_machine.h"
#include "engine/math/matrix_builders.h"
#include "fixtures/effect/expr_assembler.h"

namespace {

constexpr size_t kExprBenchBlocks = 1024;
constexpr std::array<float, 4> kExprBenchCoefficients{0.5f, -1.25f, 0.75f, 0.125f};

// Data blocks of four matrices (256 bytes), the first float doubling as the polynomial's x.
std::vector<Matrix44> ExprBenchBlocks() {
  std::mt19937 random(42);
  std::uniform_real_distribution<float> values(-1.0f, 1.0f);
  std::vector<Matrix44> blocks(kExprBenchBlocks * 4);
  for (Matrix44& m : blocks) {
    for (auto& row : m.m) {
      for (float& v : row) v = values(random);
    }
  }
  return blocks;
}

obgl::S_EFFECT_BLOCK ExprBenchBlock(const std::vector<Matrix44>& blocks, size_t i) {
  return {reinterpret_cast<const uint8_t*>(&blocks[i * 4]), 4 * sizeof(Matrix44)};
}

void BM_ExprPolynomialMachine(benchmark::State& state) {
  using namespace fixtures::expr;
  const std::vector<uint32_t> program =
      Finish(ScalarPolynomial(4, ScalarField(0),
                              {kExprBenchCoefficients[0], kExprBenchCoefficients[1],
                               kExprBenchCoefficients[2], kExprBenchCoefficients[3]}));
  const std::vector<Matrix44> blocks = ExprBenchBlocks();
  obgl::CExprContext context;
  for (auto _ : state) {
    for (size_t i = 0; i < kExprBenchBlocks; ++i) {
      benchmark::DoNotOptimize(
          obgl::EvaluateExprScalar(context, program.data(), ExprBenchBlock(blocks, i)));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kExprBenchBlocks));
}
BENCHMARK(BM_ExprPolynomialMachine);

void BM_ExprPolynomialPlain(benchmark::State& state) {
  const std::vector<Matrix44> blocks = ExprBenchBlocks();
  for (auto _ : state) {
    for (size_t i = 0; i < kExprBenchBlocks; ++i) {
      const float x = blocks[i * 4].m[0][0];
      float sum = kExprBenchCoefficients[0], power = x;
      for (size_t k = 1; k < kExprBenchCoefficients.size(); ++k, power *= x) {
        sum += kExprBenchCoefficients[k] * power;
      }
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kExprBenchBlocks));
}
BENCHMARK(BM_ExprPolynomialPlain);

void BM_ExprMatrixChainMachine(benchmark::State& state) {
  using namespace fixtures::expr;
  const std::vector<uint32_t> program = Finish(MatrixMultiply(
      MatrixMultiply(MatrixMultiply(MatrixField(0), MatrixField(64)), MatrixField(128)),
      MatrixField(192)));
  const std::vector<Matrix44> blocks = ExprBenchBlocks();
  obgl::CExprContext context;
  Matrix44 out{};
  for (auto _ : state) {
    for (size_t i = 0; i < kExprBenchBlocks; ++i) {
      benchmark::DoNotOptimize(
          obgl::EvaluateExprMatrix(context, program.data(), ExprBenchBlock(blocks, i), &out));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kExprBenchBlocks));
}
BENCHMARK(BM_ExprMatrixChainMachine);

void BM_ExprMatrixChainPlain(benchmark::State& state) {
  const std::vector<Matrix44> blocks = ExprBenchBlocks();
  Matrix44 out{};
  for (auto _ : state) {
    for (size_t i = 0; i < kExprBenchBlocks; ++i) {
      const Matrix44* m = &blocks[i * 4];
      out = MatrixProduct(MatrixProduct(MatrixProduct(m[0], m[1]), m[2]), m[3]);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kExprBenchBlocks));
}
BENCHMARK(BM_ExprMatrixChainPlain);

}  // namespace
