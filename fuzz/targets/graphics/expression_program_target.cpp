// Fuzz target: effect expression programs as effect data holds them. The first byte picks
// the group (scalar, vector, matrix), the second the data block's size in floats; the rest
// are the program's words. A program the verifier accepts runs against a data block whose
// first word is a live handle, and must end exactly where the verifier measured; the load
// through the effect data loader gives back every byte it took.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/expression_verifier.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/malformed_programs.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

constexpr size_t kProgramHeaderBytes = 2;
constexpr uint32_t kMaxDataFloats = 64;

std::vector<uint8_t> ProgramInput(const fixtures::ProgramCase& c, uint8_t dataFloats) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(c.group), dataFloats};
  for (uint32_t word : fixtures::expr::Finish(c.program)) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  return bytes;
}

}  // namespace

bool RunExpressionProgramInput(std::span<const uint8_t> input) {
  if (input.size() < kProgramHeaderBytes + 4) return false;
  const auto group = static_cast<obgl::EExprGroup>(input[0] % 3);
  const uint32_t dataFloats = input[1] % (kMaxDataFloats + 1);
  std::vector<uint32_t> words((input.size() - kProgramHeaderBytes) / 4);
  std::memcpy(words.data(), input.data() + kProgramHeaderBytes, words.size() * 4);

  size_t used = 0;
  const bool accepted =
      obgl::VerifyExprProgram(group, words.data(), words.size(), dataFloats * 4, &used);

  static fixtures::EffectPool pool;
  const size_t before = pool.LiveBytes();
  {
    const obgl::EffectRecordVerifier verify =
        group == obgl::EExprGroup::Vector   ? obgl::VerifyVectorProgramRecord
        : group == obgl::EExprGroup::Matrix ? obgl::VerifyMatrixProgramRecord
                                            : obgl::VerifyScalarProgramRecord;
    const obgl::S_EFFECT_RECORD_CHECK check{verify, 0, dataFloats * 4};
    const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(words.data()),
                                         words.size() * 4);
    const obgl::CEffectDataImage loaded =
        obgl::CEffectDataImage::Load(pool.Allocator(), image, {&check, 1});
    if (static_cast<bool>(loaded) != accepted) std::abort();
  }
  if (pool.LiveBytes() != before) std::abort();
  if (!accepted) return false;

  // A referenced object of 64 floats, named by the handle in the data block's first word.
  static std::vector<float> object(64, 0.5f);
  static obgl::CEffectReferenceTable table;
  static const obgl::EffectHandle handle =
      table.Add({object.data(), static_cast<uint32_t>(object.size() * 4), nullptr});
  std::vector<float> data(dataFloats, 1.0f);
  if (dataFloats > 0) std::memcpy(data.data(), &handle, sizeof(handle));
  const obgl::S_EFFECT_BLOCK block{reinterpret_cast<const uint8_t*>(data.data()), dataFloats * 4};
  obgl::CExprContext context(&table);
  obgl::ExprCursor cursor = words.data();
  Vector4 vector{};
  Matrix44 matrix{};
  switch (group) {
    case obgl::EExprGroup::Vector:
      obgl::EvaluateExprVector(context, &cursor, block, &vector);
      break;
    case obgl::EExprGroup::Matrix:
      obgl::EvaluateExprMatrix(context, &cursor, block, &matrix);
      break;
    default:
      obgl::EvaluateExprScalar(context, &cursor, block);
      break;
  }
  if (static_cast<size_t>(cursor - words.data()) != used) std::abort();
  return true;
}

std::vector<FuzzBytes> ExpressionProgramSeeds() {
  std::vector<FuzzBytes> seeds;
  for (const fixtures::ProgramCase& c : fixtures::WellFormedPrograms()) {
    seeds.push_back(ProgramInput(c, 16));
  }
  return seeds;
}

}  // namespace hzfuzz
