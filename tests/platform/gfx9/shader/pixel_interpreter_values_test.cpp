// Hand-worked values that pin the reference interpreter of pixel programs itself.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/shader/pixel_interpreter.h"

namespace gfx9::reference {
namespace {

using shader::ShaderProgram;

// Short programs go in as text and come out as the outputs of a quad, which the tests compare with
// values worked by hand. InterpLoad assembles and validates the text, InterpRunQuad interprets it
// over four pixels, and InterpColor narrows that to oC0 of the first pixel for programs that need
// only c0. Most comparisons are exact, which works because inputs are chosen so that the
// arithmetic rounds the same way on both sides; tolerances appear where a function such as a root
// or a logarithm is approximated.
struct InterpRun {
  ShaderProgram program;
  std::string error;
};

// Assembles and reads a pixel program as the device would.
InterpRun InterpLoad(std::string_view text) {
  InterpRun run;
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
  // Words from a failed assembly never reach the reader. An empty error is the sign of success,
  // and program should be used only then.
  if (!assembled.ok()) {
    run.error = assembled.error;
    return run;
  }
  if (const auto refusal =
          shader::ReadValidShader(assembled.code, shader::ShaderStage::kPixel, run.program)) {
    run.error = std::string(shader::ShaderRefusalText(refusal->reason)) + " at word " +
                std::to_string(refusal->offset);
  }
  return run;
}

// Runs a quad whose four pixels all have `inputs` (position aside) and gives its outputs.
PixelInterpreter::QuadOutputs InterpRunQuad(std::string_view text, const PixelConstants& constants,
                                            const PixelInterpreter::Quad& quad,
                                            const std::array<SamplerBinding, 16>& samplers = {}) {
  // The interpreter refers to run.program, so run has to stay alive until RunQuad has returned its
  // outputs by value.
  const InterpRun run = InterpLoad(text);
  // EXPECT is used because ASSERT needs a function that returns void. After a failure the code
  // goes on, and a refused interpreter yields default outputs.
  EXPECT_EQ(run.error, "") << text;
  const PixelInterpreter interpreter(run.program, constants, samplers);
  EXPECT_EQ(interpreter.refusal(), "") << text;
  return interpreter.RunQuad(quad);
}

// Bit 0 of p is the column and bit 1 the row, so pixel 2 sits at (0, 1). With equal inputs in the
// four pixels, derivatives of anything but the position come out as 0.
PixelInterpreter::Quad InterpUniformQuad(const PixelInputs& inputs) {
  PixelInterpreter::Quad quad;
  for (int p = 0; p < 4; ++p) {
    quad[p] = inputs;
    quad[p].position = {static_cast<float>(p & 1), static_cast<float>(p >> 1), 0, 0};
  }
  return quad;
}

// oC0 of a ps_3_0 program `body` over c0 = `input`.
Float4 InterpColor(std::string_view body, const Float4& input) {
  // Constants other than c0 stay zero, and the tests use c1 as a source of zeros.
  PixelConstants constants;
  constants.f[0] = input;
  const std::string text = "ps_3_0\n" + std::string(body);
  // Pixel 0 speaks for the quad, as the four pixels differ only in position.
  return InterpRunQuad(text, constants, InterpUniformQuad({}))[0].color[0];
}

TEST(PixelInterpreterValues, CodeFragmentRulesOfTheScalarInstructions) {
  const float third = 1.0f / 3.0f;
  const float sixth_pi = std::numbers::pi_v<float> / 6.0f;
  // For scalar instructions want lists just its first value and the loop below expects it in four
  // channels. Examples: pow gives |-8|^(1/3) = 2, frc gives -1.25 - (-2) = 0.75, and nrm divides
  // (3, 4, 0) by its length 5.
  const struct {
    const char* name;
    std::string body;
    Float4 input;
    Float4 want;
    float tolerance;
  } cases[] = {
      {"rcp 0 is +infinity", "rcp r0, c0.x\nmov oC0, r0\n", {0, 0, 0, 0}, {FLT_MAX}, 0},
      {"rsq takes |x|", "rsq r0, c0.x\nmov oC0, r0\n", {-4, 0, 0, 0}, {0.5f}, 1e-7f},
      {"rsq 0 is +infinity", "rsq r0, c0.x\nmov oC0, r0\n", {0, 0, 0, 0}, {FLT_MAX}, 0},
      {"log takes |x|", "log r0, c0.x\nmov oC0, r0\n", {-8, 0, 0, 0}, {3.0f}, 1e-6f},
      {"log 0 is -FLT_MAX", "log r0, c0.x\nmov oC0, r0\n", {0, 0, 0, 0}, {-FLT_MAX}, 0},
      {"pow takes |x|", "pow r0, c0.x, c0.y\nmov oC0, r0\n", {-8, third, 0, 0}, {2.0f}, 1e-6f},
      {"frc of a negative value", "frc r0, c0.x\nmov oC0, r0\n", {-1.25f, 0, 0, 0}, {0.75f}, 0},
      {"sincos puts cos in x, sin in y",
       "sincos r0.xy, c0.x\nmov r0.zw, c0.y\nmov oC0, r0\n",
       {sixth_pi, 0, 0, 0},
       {0.8660254f, 0.5f},
       1e-6f},
      {"nrm", "nrm r0, c0\nmov oC0, r0\n", {3, 4, 0, 0}, {0.6f, 0.8f}, 1e-7f},
      {"exp is 2^x", "exp r0, c0.x\nmov oC0, r0\n", {-2, 0, 0, 0}, {0.25f}, 1e-7f},
  };
  for (const auto& c : cases) {
    const Float4 got = InterpColor(c.body, c.input);
    // The channel count hangs on the case's name, so renaming either case here makes the loop
    // compare four channels with want[0]. sincos yields two different values and nrm three, which
    // is why they need their own counts.
    const int channels = c.name == std::string("sincos puts cos in x, sin in y") ? 2
                         : c.name == std::string("nrm")                          ? 3
                                                                                 : 4;
    for (int i = 0; i < channels; ++i) {
      // Scalar results reach every channel.
      const float want = channels == 4 ? c.want[0] : c.want[i];
      // At the upper end both FLT_MAX and infinity pass; at the lower end the result must be
      // exactly -FLT_MAX.
      if (want >= FLT_MAX) {
        EXPECT_GE(got[i], FLT_MAX) << c.name << " channel " << i;
      } else if (want <= -FLT_MAX) {
        EXPECT_EQ(got[i], -FLT_MAX) << c.name << " channel " << i;
      } else {
        EXPECT_NEAR(got[i], want, c.tolerance) << c.name << " channel " << i;
      }
    }
  }
}

TEST(PixelInterpreterValues, ModifiersMasksAndSaturate) {
  // Negate and abs on sources, swizzles, write masks and _sat.
  const Float4 got = InterpColor(
      "mov r0, c1\n"
      "add_sat r0.x, c0.y, c0_abs.x\n"  // 0.25 + 1.5 saturates to 1
      "mul r0.y, -c0.x, c0.w\n"         // 1.5 * 2
      "mov r0.w, -c0_abs.x\n"
      "mov oC0, r0\n",
      {-1.5f, 0.25f, 9.0f, 2.0f});
  // y is -(-1.5) * 2 = 3. In w the absolute value is taken before the negation, giving -|-1.5| =
  // -1.5.
  EXPECT_EQ(got, (Float4{1.0f, 3.0f, 0.0f, -1.5f}));  // z keeps c1 (0)
  EXPECT_EQ(InterpColor("mov oC0, c0.wzyx\n", {1, 2, 3, 4}), (Float4{4, 3, 2, 1}));
  // Saturation clamps -1 to 0 and 2 to 1, and turns NaN into 0.
  EXPECT_EQ(InterpColor("mov_sat oC0, c0\n", {-1, 0.5f, 2, NAN}), (Float4{0, 0.5f, 1, 0}));
}

TEST(PixelInterpreterValues, VectorAndMatrixMacros) {
  PixelConstants constants;
  constants.f[0] = {1, 2, 3, 4};
  constants.f[1] = {-1, 0.5f, 2, 1};
  constants.f[2] = {0.5f, 0.25f, -2, 8};
  // A matrix of rows c4..c7.
  for (int row = 0; row < 4; ++row) {
    // Row r holds 4r to 4r + 3, so c4 is (0, 1, 2, 3) and c5 is (4, 5, 6, 7).
    for (int c = 0; c < 4; ++c) constants.f[4 + row][c] = static_cast<float>(row * 4 + c);
  }
  // The added mov exports the whole of r0. Bodies that write only some channels first copy c9,
  // which is zero, so a write outside the mask would show as a value other than 0.
  const auto run = [&](std::string_view body) {
    return InterpRunQuad("ps_3_0\n" + std::string(body) + "mov oC0, r0\n", constants,
                         InterpUniformQuad({}))[0]
        .color[0];
  };
  // The weight is c2.x = 0.5, so each channel is the mean of c0 and c1: x is (1 - 1) / 2 = 0 and y
  // is (2 + 0.5) / 2 = 1.25.
  EXPECT_EQ(run("mov r0, c9\nlrp r0, c2.x, c0, c1\n"), (Float4{0, 1.25f, 2.5f, 2.5f}));
  // cmp chooses by channel: only z of c2 is negative, so only z comes from c1.
  EXPECT_EQ(run("cmp r0, c2, c0, c1\n"), (Float4{1, 2, 2, 4}));
  // The first two products and the addend give 1 * -1 + 2 * 0.5 + 8 = 8, copied to the four
  // channels.
  EXPECT_EQ(run("dp2add r0, c0, c1, c2.w\n"), (Float4{8, 8, 8, 8}));
  EXPECT_EQ(run("dp3 r0, c0, c1\n"), (Float4{6, 6, 6, 6}));
  EXPECT_EQ(run("dp4 r0, c0, c1\n"), (Float4{10, 10, 10, 10}));
  // x is 2 * 2 - 3 * 0.5 = 2.5 and y is 3 * -1 - 1 * 2 = -5; swapped operands would flip the
  // signs.
  EXPECT_EQ(run("mov r0, c9\ncrs r0.xyz, c0, c1\n"), (Float4{2.5f, -5, 2.5f, 0}));
  // Each channel is the dot product of c0 with one row: x is 0 + 2 + 6 + 12 = 20 and y is 4 + 10 +
  // 18 + 28 = 60.
  EXPECT_EQ(run("m4x4 r0, c0, c4\n"), (Float4{20, 60, 100, 140}));
  // The first digit is the length of the dot product and the second the number of rows. Without
  // the fourth term x is 0 + 2 + 6 = 8 and y is 4 + 10 + 18 = 32.
  EXPECT_EQ(run("mov r0, c9\nm3x2 r0.xy, c0, c4\n"), (Float4{8, 32, 0, 0}));
  EXPECT_EQ(run("mov r0, c9\nm4x3 r0.xyz, c0, c4\n"), (Float4{20, 60, 100, 0}));
  EXPECT_EQ(run("m3x4 r0, c0, c4\n"), (Float4{8, 32, 56, 80}));
  EXPECT_EQ(run("mov r0, c9\nm3x3 r0.xyz, c0, c4\n"), (Float4{8, 32, 56, 0}));
  // The minimum is (-1, 0.5, 2, 1); its maximum with c2 takes x and w from c2 and keeps y and z.
  EXPECT_EQ(run("min r0, c0, c1\nmax r0, r0, c2\n"), (Float4{0.5f, 0.5f, 2, 8}));
  EXPECT_EQ(run("abs r0, c1\n"), (Float4{1, 0.5f, 2, 1}));
  // def beats the device's register.
  EXPECT_EQ(run("def c0, 7, 7, 7, 7\nmov r0, c0\n"), (Float4{7, 7, 7, 7}));
}

TEST(PixelInterpreterValues, InputsBySemanticAndPosition) {
  PixelInputs inputs;
  inputs.color = {Float4{0.1f, 0.2f, 0.3f, 0.4f}, Float4{0.5f, 0.6f, 0.7f, 0.8f}};
  // x carries the set's own number, so a read from the wrong coordinate set shows up at once.
  for (int i = 0; i < 8; ++i) inputs.texcoord[i] = {static_cast<float>(i), 0, 0, 1};
  const PixelInterpreter::Quad quad = InterpUniformQuad(inputs);
  // ps_3_0 reads its inputs by semantic, in any register.
  auto out = InterpRunQuad(
      "ps_3_0\n"
      "dcl_texcoord5 v0\n"
      "dcl_color1 v3\n"
      "dcl vPos.xy\n"
      "mov r0.x, v0.x\n"
      "mov r0.y, v3.z\n"
      "mov r0.zw, vPos.xxxy\n"
      "mov oC0, r0\n",
      {}, quad);
  // 5 comes from texture coordinate 5 and 0.7 from the z of colour 1, though they sit in v0 and
  // v3. The swizzle xxxy under the mask zw puts the column in z and the row in w.
  EXPECT_EQ(out[0].color[0], (Float4{5, 0.7f, 0, 0}));
  EXPECT_EQ(out[3].color[0], (Float4{5, 0.7f, 1, 1}));  // bottom-right of the quad
  // Model 2: v0/v1 are the colours, t# the texture coordinates.
  out = InterpRunQuad(
      "ps_2_0\n"
      "dcl v1\n"
      "dcl t6\n"
      "add r0, v1, t6\n"
      "mov oC0, r0\n",
      {}, quad);
  // The sum is (0.5 + 6, 0.6 + 0, 0.7 + 0, 0.8 + 1), from the second colour and coordinate set 6.
  EXPECT_EQ(out[0].color[0], (Float4{6.5f, 0.6f, 0.7f, 1.8f}));
  EXPECT_TRUE(out[0].color_written[0]);
  EXPECT_FALSE(out[0].color_written[1]);
}

TEST(PixelInterpreterValues, DerivativesAreDifferencesWithinTheQuad) {
  PixelInterpreter::Quad quad;
  for (int p = 0; p < 4; ++p) {
    const float x = static_cast<float>(p & 1), y = static_cast<float>(p >> 1);
    // x * y is 1 only in the bottom-right pixel, so its derivative is 0 in the top row and 1 in
    // the bottom one. A single derivative shared by the whole quad would fail here.
    quad[p].texcoord[0] = {x / 64.0f, 3.0f * y, x * y, 1};  // z is not affine
  }
  const auto out = InterpRunQuad(
      "ps_3_0\n"
      "dcl_texcoord0 v0\n"
      "dsx r0, v0\n"
      "dsy r1, v0\n"
      "mov oC0, r0\n"
      "mov oC1, r1\n",
      {}, quad);
  EXPECT_EQ(out[0].color[0], (Float4{1.0f / 64.0f, 0, 0, 0}));
  EXPECT_EQ(out[2].color[0], (Float4{1.0f / 64.0f, 0, 1, 0}));  // the bottom row's own
  EXPECT_EQ(out[0].color[1], (Float4{0, 3, 0, 0}));
  EXPECT_EQ(out[3].color[1], (Float4{0, 3, 1, 0}));  // the right column's own
}

TEST(PixelInterpreterValues, TexkillAndDepth) {
  PixelInterpreter::Quad quad;
  for (int p = 0; p < 4; ++p) {
    // Pixel 1 has a negative x and pixel 2 a negative w; pixels 0 and 3 have no negative component
    // and must survive beside them.
    quad[p].texcoord[0] = {p == 1 ? -0.5f : 0.5f, 0.5f, 0.5f, p == 2 ? -1.0f : 1.0f};
  }
  const auto out = InterpRunQuad(
      "ps_2_0\n"
      "dcl t0\n"
      "texkill t0\n"
      "mov r0, t0\n"
      "mov oC0, r0\n"
      "mov oDepth.x, r0.z\n",
      {}, quad);
  EXPECT_FALSE(out[0].killed);
  EXPECT_TRUE(out[1].killed);
  EXPECT_TRUE(out[2].killed);  // w counts too
  EXPECT_FALSE(out[3].killed);
  // ASSERT stops the test before an empty optional is dereferenced.
  ASSERT_TRUE(out[0].depth);
  EXPECT_EQ(*out[0].depth, 0.5f);
}

// A 4x4 A8R8G8B8 texture whose texels are all different.
TextureImage InterpNumberedTexture() {
  std::vector<uint8_t> bytes(64);
  // The bytes wrap modulo 256, but 17 is odd, so the 64 values stay distinct: byte 15 is 258 - 256
  // = 2.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(17 * i + 3);
  return MakeTexture2D(D3DFORMAT::D3DFMT_A8R8G8B8, 4, 4, {bytes});
}

TEST(PixelInterpreterValues, PointTexldAtTexelCentresIsExact) {
  const TextureImage image = InterpNumberedTexture();
  std::array<SamplerBinding, 16> samplers{};
  samplers[0].image = &image;
  for (uint32_t ty = 0; ty < 4; ++ty) {
    for (uint32_t tx = 0; tx < 4; ++tx) {
      PixelInterpreter::Quad quad;
      // Only pixel 0 is compared; the other three are there to make the derivatives. For tx = 3
      // the right pixels have u = 4.5 / 4, beyond the edge, which does not touch the expected
      // texel.
      for (int p = 0; p < 4; ++p) {
        // A texel a pixel across the quad: level 0.
        const float u = (static_cast<float>(tx) + 0.5f + static_cast<float>(p & 1)) / 4.0f;
        const float v = (static_cast<float>(ty) + 0.5f + static_cast<float>(p >> 1)) / 4.0f;
        quad[p].texcoord[0] = {u, v, 0, 1};
      }
      const auto out = InterpRunQuad(
          "ps_2_0\n"
          "dcl t0.xy\n"
          "dcl_2d s0\n"
          "texld r0, t0, s0\n"
          "mov oC0, r0\n",
          {}, quad, samplers);
      // In memory a texel of this format is blue, green, red, alpha, hence the byte order 2, 1, 0,
      // 3 for the red, green, blue and alpha of the result.
      const uint8_t* texel = &image.faces[0][0].bytes[(ty * 4 + tx) * 4];
      const Float4 want{texel[2] / 255.0f, texel[1] / 255.0f, texel[0] / 255.0f, texel[3] / 255.0f};
      EXPECT_EQ(out[0].color[0], want) << tx << "," << ty;
    }
  }
}

TEST(PixelInterpreterValues, SrgbTextureReadsDecoded) {
  const TextureImage image =
      MakeTexture2D(D3DFORMAT::D3DFMT_A8R8G8B8, 1, 1, {{0x80, 0x80, 0x80, 0x80}});
  std::array<SamplerBinding, 16> samplers{};
  samplers[3].image = &image;
  // The binding sits at stage 3 rather than 0, so the test also covers the sampler number of the
  // instruction. The 1x1 texture makes the coordinate irrelevant.
  samplers[3].states.srgb = true;
  const auto out = InterpRunQuad(
      "ps_3_0\n"
      "dcl_texcoord0 v0\n"
      "dcl_2d s3\n"
      "texld r0, v0, s3\n"
      "mov oC0, r0\n",
      {}, InterpUniformQuad({}), samplers);
  // 0x80 is 128 / 255, about 0.502, and the sRGB curve takes that to about 0.216.
  EXPECT_NEAR(out[0].color[0][0], 0.2159f, 0.002f);
  EXPECT_EQ(out[0].color[0][3], 128.0f / 255.0f);  // alpha is never decoded
}

TEST(PixelInterpreterValues, TextureLoadVariants) {
  // A 4x4 texture of two levels: level 0 numbered, level 1 one grey texel repeated.
  std::vector<uint8_t> level0(64), level1(16, 0x40);
  for (size_t i = 0; i < level0.size(); ++i) level0[i] = static_cast<uint8_t>(17 * i + 3);
  TextureImage image = MakeTexture2D(D3DFORMAT::D3DFMT_A8R8G8B8, 4, 4, {level0});
  TextureLevel second;
  second.width = second.height = 2;
  // Two texels of four bytes make a row of 8 bytes and two rows a slice of 16, the size of level1.
  second.row_pitch = 8;
  second.slice_pitch = 16;
  second.bytes = level1;
  image.faces[0].push_back(second);
  std::array<SamplerBinding, 16> samplers{};
  samplers[0].image = &image;
  // Point filtering between levels reads a single level, so a result can equal a texel of level 0
  // or the grey of level 1 without a blend.
  samplers[0].states.mip = D3DTEXTUREFILTERTYPE::D3DTEXF_POINT;
  PixelInterpreter::Quad quad;
  for (int p = 0; p < 4; ++p) {
    // Texel (1, 2) of level 0, one texel a pixel; projected with w = 2.
    const float u = (1.5f + static_cast<float>(p & 1)) / 4.0f;
    const float v = (2.5f + static_cast<float>(p >> 1)) / 4.0f;
    // w is 0 here, which a plain texld must ignore; a division by it would spoil the coordinate.
    quad[p].texcoord[0] = {u, v, 0, 0};
    quad[p].texcoord[1] = {2 * u, 2 * v, 0, 2};
    // The same w serves two loads: texldb adds 1 to the computed level 0, and texldl takes 1 as
    // the level itself. Both should read the grey level.
    quad[p].texcoord[2] = {u, v, 0, 1};  // bias +1, or level 1
  }
  const auto out = InterpRunQuad(
      "ps_3_0\n"
      "dcl_texcoord0 v0\n"
      "dcl_texcoord1 v1\n"
      "dcl_texcoord2 v2\n"
      "dcl_2d s0\n"
      "def c0, 0, 0, 0, 0\n"
      "def c1, 1, 0, 0, 0\n"
      "texld r0, v0, s0\n"
      "texldp r1, v1, s0\n"
      "texldb r2, v2, s0\n"
      "texldl r3, v2, s0\n"
      "texldd r4, v0, s0, c1, c1\n"  // four texels a pixel: level 2, clamped to 1
      "texldd r5, v0, s0, c0, c0\n"
      "mov oC0, r0\n"
      "mov oC1, r1\n"
      "mov oC2, r2\n"
      "mov oC3, r3\n"
      "mov oDepth.x, r4.x\n",
      {}, quad, samplers);
  // Row 2, column 1 is texel 9, which starts at byte 36.
  const uint8_t* texel = &level0[(2 * 4 + 1) * 4];
  const Float4 level0_texel{texel[2] / 255.0f, texel[1] / 255.0f, texel[0] / 255.0f,
                            texel[3] / 255.0f};
  constexpr float kGrey = 0x40 / 255.0f;
  const Float4 grey{kGrey, kGrey, kGrey, kGrey};
  EXPECT_EQ(out[0].color[0], level0_texel);
  EXPECT_EQ(out[0].color[1], level0_texel);
  EXPECT_EQ(out[0].color[2], grey);
  EXPECT_EQ(out[0].color[3], grey);
  // The four colour outputs are taken, so the texldd result leaves through the depth and only its
  // x is checked.
  EXPECT_EQ(*out[0].depth, grey[0]);
}

// The programs part one's interpreter refused now run (flow control, predicates, vFace and
// aL-relative reads; shader_flow_values_test.cpp has the full table). What stays refused is
// what no pixel program may hold: a vertex program.
TEST(PixelInterpreterValues, RunsFlowControlPredicatesFaceAndRelativeReads) {
  // In order: two passes of rep add c0 twice to a copy of it, giving 3 * c0; the predicate lets
  // through only y and w, where c0 exceeds c1, and the rest of r0 reads 0; the default face of 1
  // makes cmp choose c0; the loop adds c1 and then c2 as aL goes from 0 to 1.
  const struct {
    std::string_view text;
    Float4 want;
  } cases[] = {
      {"ps_3_0\n"
       "defi i0, 2, 0, 1, 0\n"
       "mov r0, c0\n"
       "rep i0\n"
       "add r0, r0, c0\n"
       "endrep\n"
       "mov oC0, r0\n",
       {0.75f, 1.5f, 2.25f, 3}},
      {"ps_3_0\n"
       "setp_gt p0, c0, c1\n"
       "(p0) mov r0, c0\n"
       "mov oC0, r0\n",
       {0, 0.5f, 0, 1}},
      {"ps_3_0\n"
       "dcl vFace\n"
       "cmp r0, vFace, c0, c1\n"
       "mov oC0, r0\n",
       {0.25f, 0.5f, 0.75f, 1}},
      {"ps_3_0\n"
       "dcl_texcoord0 v0\n"
       "defi i0, 2, 0, 1, 0\n"
       "mov r0, c0\n"
       "loop aL, i0\n"
       "add r0, r0, c1[aL]\n"
       "endloop\n"
       "mov oC0, r0\n",
       {0.75f, 0.75f, 1.75f, 1.25f}},
  };
  PixelConstants constants;
  // These values are sums of powers of two, so the additions in the loops are exact and the
  // results can be compared with EXPECT_EQ.
  constants.f[0] = {0.25f, 0.5f, 0.75f, 1};
  constants.f[1] = {0.5f, 0.25f, 1, 0};
  constants.f[2] = {0, 0, 0, 0.25f};
  for (const auto& c : cases) {
    const InterpRun run = InterpLoad(c.text);
    ASSERT_EQ(run.error, "") << c.text;
    const PixelInterpreter interpreter(run.program, constants, {});
    EXPECT_EQ(interpreter.refusal(), "") << c.text;
    EXPECT_EQ(interpreter.RunQuad(InterpUniformQuad({}))[0].color[0], c.want) << c.text;
  }
  // The version alone is enough: the constructor refuses a program of another stage before it
  // looks at the instructions.
  ShaderProgram vertex;
  vertex.version = {shader::ShaderStage::kVertex, 3, 0};
  EXPECT_NE(PixelInterpreter(vertex, {}, {}).refusal(), "");
}

TEST(PixelInterpreterValues, FloatsMatchWithinTolerance) {
  // The limit is 2e-4 for a difference of about 1e-4; the next line allows 1e-4 for a difference
  // of about 1e-3.
  EXPECT_TRUE(FloatsMatch(100.0001f, 100.0f, 1e-6f * 2));
  EXPECT_FALSE(FloatsMatch(100.001f, 100.0f, 1e-6f));
  EXPECT_TRUE(FloatsMatch(1e-7f, 0.0f, 1e-6f));
  // The values differ by about 2e-6. With the default magnitude the limit is 1e-6 and they do not
  // match; magnitude 8 raises it to 8e-6 and they do.
  EXPECT_FALSE(FloatsMatch(-0.357502f, -0.3575f, 1e-6f));
  EXPECT_TRUE(FloatsMatch(-0.357502f, -0.3575f, 1e-6f, 8.0f));
  // Infinity and FLT_MAX match in both directions, but a finite 1 does not match infinity.
  EXPECT_TRUE(FloatsMatch(INFINITY, FLT_MAX, 1e-6f));
  EXPECT_TRUE(FloatsMatch(FLT_MAX, INFINITY, 1e-6f));
  EXPECT_FALSE(FloatsMatch(1.0f, INFINITY, 1e-6f));
  EXPECT_TRUE(FloatsMatch(-INFINITY, -FLT_MAX, 1e-6f));
  EXPECT_TRUE(FloatsMatch(NAN, NAN, 1e-6f));
  EXPECT_FALSE(FloatsMatch(0.0f, NAN, 1e-6f));
}

}  // namespace
}  // namespace gfx9::reference
