// Damaged programs of both stages through the recording device and the reference
// interpreter: 10,000 mutations are each refused, or created and then run by the interpreter
// of their stage within its step limit, with no crash under the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/shader/pixel_interpreter.h"
#include "tests/platform/gfx9/shader/vertex_interpreter.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9::reference {
namespace {

using gfx9::testing::DeviceHolder;
using gfx9::testing::Ref;

// Seeds are assembled once, and one generator with a fixed start then drives both the choice of
// seed and its damage, so mutation n is the same program in each run. The damaged words go to the
// recording device and, separately, to ReadValidShader; the two verdicts must agree, and the
// program decoded by the reader is what the interpreter runs. An extra draw from the generator, or
// a new order of seeds, changes the mutations that follow.
std::vector<std::vector<uint32_t>> InterpMutationSeeds() {
  std::vector<std::vector<uint32_t>> seeds;
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) {
    seeds.push_back(fixtures::AssembleShader(sample.text).code);
  }
  seeds.push_back(fixtures::AssembleShader(fixtures::LongVertexShader(200)).code);
  seeds.push_back(fixtures::AssembleShader(fixtures::LongPixelShader(64)).code);
  return seeds;
}

class InterpMutationRandom {
 public:
  uint32_t Next() {
    // The product wraps modulo 2^64, where the low bits repeat in short cycles, so the result is
    // taken from the top 31 bits and stays below 2^31.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t state_ = 20250107;
};

// One to three changes past the version word: a flipped bit, a word replaced, a cut.
std::vector<uint32_t> InterpMutate(const std::vector<uint32_t>& seed, InterpMutationRandom& r) {
  std::vector<uint32_t> code = seed;
  const uint32_t changes = 1 + r.Below(3);
  for (uint32_t i = 0; i < changes && code.size() > 1; ++i) {
    // The index runs from 1 to size - 1, so word 0 survives and a cut at 1 still leaves the
    // version word; the loop condition then ends the changes, as nothing is left to damage.
    const uint32_t at = 1 + r.Below(static_cast<uint32_t>(code.size() - 1));
    switch (r.Below(8)) {
      case 0:
        code.resize(at);
        break;
      case 1:
        code[at] = r.Next();
        break;
      default:
        code[at] ^= 1u << r.Below(32);
        break;
    }
  }
  return code;
}

TEST(InterpreterMutation, TenThousandDamagedProgramsAreRefusedOrCreatedAndInterpreted) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  const std::vector<std::vector<uint32_t>> seeds = InterpMutationSeeds();
  for (const auto& seed : seeds) ASSERT_FALSE(seed.empty());
  InterpMutationRandom random;
  int created = 0, refused = 0, interpreted = 0;
  ShaderConstants constants;
  for (auto& i : constants.i) i = {3, 1, 1, 0};
  for (int n = 0; n < 10000; ++n) {
    const std::vector<uint32_t> code =
        InterpMutate(seeds[random.Below(static_cast<uint32_t>(seeds.size()))], random);
    // Mutation keeps word 0, so the stage is still that of the seed.
    const bool pixel = code[0] >> 16 == shader::kPixelVersionHigh;
    HRESULT result;
    if (pixel) {
      Ref<IDirect3DPixelShader9> shader;
      result = device->CreatePixelShader(code.data(), shader.out(), code.size());
    } else {
      Ref<IDirect3DVertexShader9> shader;
      result = device->CreateVertexShader(code.data(), shader.out(), code.size());
    }
    shader::ShaderProgram program;
    const bool valid = !shader::ReadValidShader(
        code, pixel ? shader::ShaderStage::kPixel : shader::ShaderStage::kVertex, program);
    EXPECT_EQ(result == D3D_OK, valid) << "mutation " << n;
    if (result != D3D_OK) {
      ++refused;
      continue;
    }
    ++created;
    if (pixel) {
      PixelConstants pixel_constants;
      pixel_constants.i = constants.i;
      const PixelInterpreter interpreter(program, pixel_constants, {});
      if (interpreter.refusal().empty()) {
        // The outputs are dropped: the run only has to end, and the step limit bounds programs
        // that loop for long.
        interpreter.RunQuad({}, 200000);
        ++interpreted;
      }
    } else {
      const VertexInterpreter interpreter(program, constants);
      if (interpreter.refusal().empty()) {
        interpreter.Run({}, 200000);
        ++interpreted;
      }
    }
  }
  // Floors on the three counts keep the test from passing when nearly all mutations take one path.
  EXPECT_GT(created, 100);
  EXPECT_GT(refused, 100);
  EXPECT_GT(interpreted, 100);
}

}  // namespace
}  // namespace gfx9::reference
