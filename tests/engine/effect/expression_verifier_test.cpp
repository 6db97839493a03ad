// The load-time check of expression programs: every fault the machine would not survive is
// refused, through the effect data loader, with the allocator back where it started; random
// programs that pass run without a fault.
#include "engine/effect/particle/expression_verifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/effect/particle/effect_data_image.h"
#include "fixtures/effect/effect_data_builder.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/expr_assembler.h"
#include "fixtures/effect/malformed_programs.h"

namespace obgl {
namespace {

using namespace fixtures::expr;

// The data size given to both the direct check and the load-time record check, so the fixed
// programs are judged against the same 64-byte block either way.
constexpr uint32_t kVerifierDataBytes = 64;

TEST(ExpressionVerifier, AcceptsTheWellFormedPrograms) {
  for (const fixtures::ProgramCase& c : fixtures::WellFormedPrograms()) {
    const std::vector<uint32_t> words = Finish(c.program);
    size_t used = 0;
    EXPECT_TRUE(VerifyExprProgram(c.group, words.data(), words.size(), kVerifierDataBytes, &used))
        << c.name;
    EXPECT_EQ(used, c.program.words.size()) << c.name;
  }
}

TEST(ExpressionVerifier, RefusesEveryMalformedProgramAtLoad) {
  fixtures::EffectPool pool;
  const size_t liveBefore = pool.LiveBytes();
  for (const fixtures::ProgramCase& c : fixtures::MalformedPrograms()) {
    fixtures::EffectDataBuilder builder;
    builder.PutU32(0xABCD);  // a record header before the program
    // The header word keeps the program away from offset zero, so a record check that ignored `at`
    // would start on 0xABCD instead of on the program.
    const uint32_t at = builder.PutProgram(c.program);
    const std::vector<uint8_t> bytes = builder.Bytes();
    const std::vector<uint32_t> words = Finish(c.program);
    EXPECT_FALSE(
        VerifyExprProgram(c.group, words.data(), words.size(), kVerifierDataBytes, nullptr))
        << c.name;
    const EffectRecordVerifier verify = c.group == EExprGroup::Vector   ? VerifyVectorProgramRecord
                                        : c.group == EExprGroup::Matrix ? VerifyMatrixProgramRecord
                                                                        : VerifyScalarProgramRecord;
    const S_EFFECT_RECORD_CHECK check{verify, at, kVerifierDataBytes};
    CEffectDataImage image = CEffectDataImage::Load(pool.Allocator(), bytes, {&check, 1});
    EXPECT_FALSE(image) << c.name;
    // Measured while `image` is still in scope, so memory held by a refused image counts against
    // the baseline instead of being freed by its destructor first.
    EXPECT_EQ(pool.LiveBytes(), liveBefore) << c.name;
  }
}

TEST(ExpressionVerifier, RefusesAProgramCutShortAtEveryWord) {
  const std::vector<uint32_t> words = Finish(ScalarRangeSwitch(
      ScalarField(4),
      {{1, ScalarLiteral(2)}, {3, ScalarMultiply(ScalarField(8), ScalarLiteral(2))}},
      ScalarPolynomial(3, ScalarField(0), {1, 2, 3})));
  for (size_t n = 1; n < words.size(); ++n) {
    EXPECT_FALSE(
        VerifyExprProgram(EExprGroup::Scalar, words.data(), n, kVerifierDataBytes, nullptr))
        << n << " words";
  }
  // The whole program must pass, which shows that the refusals above come from the cut and not
  // from a fault in the program itself.
  EXPECT_TRUE(VerifyExprProgram(EExprGroup::Scalar, words.data(), words.size(), kVerifierDataBytes,
                                nullptr));
}

TEST(ExpressionVerifier, RandomProgramsThatPassRunToTheirEnd) {
  // Words drawn mostly small so that codes, counts and offsets often make sense.
  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> length(1, 24);
  std::uniform_int_distribution<uint32_t> small(0, 40);
  std::uniform_int_distribution<uint32_t> any;
  const float block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const S_EFFECT_BLOCK data{reinterpret_cast<const uint8_t*>(block), sizeof(block)};
  CExprContext context;
  int accepted = 0;
  std::vector<uint32_t> words;
  for (int i = 0; i < 100000; ++i) {
    words.resize(static_cast<size_t>(length(random)));
    for (uint32_t& w : words) {
      const uint32_t pick = any(random) & 3;
      // A quarter of the words are arbitrary, a quarter are multiples of four from 0 to 160 and
      // half are 0 to 40. As byte offsets into the 64-byte block, 60 is the last whole float while
      // 64 and up lie outside, so both sides of the limit turn up.
      w = pick == 0 ? any(random) : pick == 1 ? small(random) * 4 : small(random);
    }
    const EExprGroup group = static_cast<EExprGroup>(i % 3);
    size_t used = 0;
    if (!VerifyExprProgram(group, words.data(), words.size(), sizeof(block), &used)) continue;
    ++accepted;
    ExprCursor cursor = words.data();
    Vector4 v{};
    Matrix44 m{};
    switch (group) {
      case EExprGroup::Scalar:
        EvaluateExprScalar(context, &cursor, data);
        break;
      case EExprGroup::Vector:
        EvaluateExprVector(context, &cursor, data, &v);
        break;
      default:
        EvaluateExprMatrix(context, &cursor, data, &m);
        break;
    }
    // The evaluator moves `cursor` through its address, and it must stop exactly where the
    // verifier counted; a gap would mean the two read the words differently.
    ASSERT_EQ(static_cast<size_t>(cursor - words.data()), used) << "program " << i;
  }
  // Without a floor the loop could refuse everything and still pass; more than 1 in 100 programs
  // must really run.
  EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace obgl
