// Damaged programs on the OpenGL backend: 10,000 mutations of assembled pixel programs and
// as many of vertex programs are each refused, or created with their GLSL compiled, and
// every program the validator and the translator both accept compiles on the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/shader/glsl_pixel_emitter.h"
#include "platform/gfx9/shader/glsl_vertex_emitter.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9::shader {
namespace {

using gfx9::testing::DeviceHolder;
using gfx9::testing::Ref;

// The pixel programs the mutations start from: the samples of every pixel model, the long
// program and the 2D batch's mode-5 program.
std::vector<std::vector<uint32_t>> MutationSeeds() {
  std::vector<std::vector<uint32_t>> seeds;
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) {
    if (sample.model.starts_with("ps")) seeds.push_back(fixtures::AssembleShader(sample.text).code);
  }
  seeds.push_back(fixtures::AssembleShader(fixtures::LongPixelShader(64)).code);
  seeds.push_back(fixtures::AssembleShader("ps_2_0\n"
                                           "dcl t0.xy\n"
                                           "dcl v0\n"
                                           "dcl_2d s0\n"
                                           "texld r0, t0, s0\n"
                                           "mul r0, r0, v0\n"
                                           "mul r0, r0, c0\n"
                                           "mov oC0, r0\n")
                      .code);
  return seeds;
}

// The vertex programs the mutations start from: the samples of every vertex model (the
// vs_3_0 one without its vertex texture loads, which OpenGL refuses whole) and the long
// program of loops and calls.
std::vector<std::vector<uint32_t>> VertexMutationSeeds() {
  std::vector<std::vector<uint32_t>> seeds;
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) {
    if (!sample.model.starts_with("vs")) continue;
    std::string text;
    for (size_t at = 0; at < sample.text.size();) {
      const size_t end = std::min(sample.text.find('\n', at), sample.text.size());
      const std::string_view line = sample.text.substr(at, end - at);
      if (!line.starts_with("texldl") && !line.starts_with("dcl_2d") &&
          !line.starts_with("dcl_cube") && !line.starts_with("dcl_volume")) {
        text += std::string(line) + "\n";
      }
      at = end + 1;
    }
    seeds.push_back(fixtures::AssembleShader(text).code);
  }
  seeds.push_back(fixtures::AssembleShader(fixtures::LongVertexShader(200)).code);
  return seeds;
}

// A small deterministic generator, so that a failing mutation can be found again.
class MutationRandom {
 public:
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t state_ = 20240611;
};

// One to three changes: a flipped bit, a word replaced, or the code cut short. The version
// word is kept so that the programs stay programs of their stage and reach the translator.
std::vector<uint32_t> MutateShaderCode(const std::vector<uint32_t>& seed, MutationRandom& random) {
  std::vector<uint32_t> code = seed;
  const uint32_t changes = 1 + random.Below(3);
  for (uint32_t i = 0; i < changes && code.size() > 1; ++i) {
    const uint32_t at = 1 + random.Below(static_cast<uint32_t>(code.size() - 1));
    switch (random.Below(8)) {
      case 0:
        code.resize(at);
        break;
      case 1:
        code[at] = random.Next();
        break;
      default:
        code[at] ^= 1u << random.Below(32);
        break;
    }
  }
  return code;
}

TEST(ShaderMutation, TenThousandDamagedVertexProgramsAreRefusedOrCreatedAndCompiled) {
  std::string why;
  IDirect3D9* d3d = gfx9::testing::MakeDirect3D(plat::DriverKind::kReal, &why);
  if (!d3d) GTEST_SKIP() << why;
  DeviceHolder device(d3d, 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  const std::vector<std::vector<uint32_t>> seeds = VertexMutationSeeds();
  for (const auto& seed : seeds) {
    ASSERT_FALSE(seed.empty());
    Ref<IDirect3DVertexShader9> shader;
    ASSERT_EQ(device->CreateVertexShader(seed.data(), shader.out(), seed.size()), D3D_OK)
        << "seed " << (&seed - seeds.data()) << ": "
        << ShaderRefusalText(device->LastShaderRefusal()->reason) << " at word "
        << device->LastShaderRefusal()->offset;
  }
  MutationRandom random;
  int created = 0, refused = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::vector<uint32_t> code = MutateShaderCode(seeds[random.Below(seeds.size())], random);
    Ref<IDirect3DVertexShader9> shader;
    const HRESULT result = device->CreateVertexShader(code.data(), shader.out(), code.size());
    ShaderProgram program;
    EmittedVertexProgram emitted;
    const bool translatable = !ReadValidShader(code, ShaderStage::kVertex, program) &&
                              !EmitVertexProgram(program, {}, &emitted);
    if (result == D3D_OK) {
      ++created;
      EXPECT_TRUE(translatable) << "mutation " << i;
    } else {
      ++refused;
      EXPECT_FALSE(translatable) << "mutation " << i << " does not compile:\n" << emitted.source;
    }
  }
  EXPECT_GT(created, 100);
  EXPECT_GT(refused, 100);
}

TEST(ShaderMutation, TenThousandDamagedProgramsAreRefusedOrCreatedAndCompiled) {
  std::string why;
  IDirect3D9* d3d = gfx9::testing::MakeDirect3D(plat::DriverKind::kReal, &why);
  if (!d3d) GTEST_SKIP() << why;
  DeviceHolder device(d3d, 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  const std::vector<std::vector<uint32_t>> seeds = MutationSeeds();
  for (const auto& seed : seeds) ASSERT_FALSE(seed.empty());
  MutationRandom random;
  int created = 0, refused = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::vector<uint32_t> code = MutateShaderCode(seeds[random.Below(seeds.size())], random);
    Ref<IDirect3DPixelShader9> shader;
    const HRESULT result = device->CreatePixelShader(code.data(), shader.out(), code.size());
    // What the validator and the translator accept, the driver must compile.
    ShaderProgram program;
    EmittedPixelProgram emitted;
    const bool translatable = !ReadValidShader(code, ShaderStage::kPixel, program) &&
                              !EmitPixelProgram(program, {}, &emitted);
    if (result == D3D_OK) {
      ++created;
      EXPECT_TRUE(translatable) << "mutation " << i;
    } else {
      ++refused;
      EXPECT_FALSE(translatable) << "mutation " << i << " does not compile:\n" << emitted.source;
    }
  }
  // Both outcomes occur, so the mutations reach the translator and the refusals alike.
  EXPECT_GT(created, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace gfx9::shader
