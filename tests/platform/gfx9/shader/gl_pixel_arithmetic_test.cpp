// Arithmetic and macro instructions of ps_2_0, ps_2_x and ps_3_0 drawn by the OpenGL backend,
// with _sat, negate, abs, swizzles and masks, against the reference interpreter on every
// covered pixel of a float target.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/gfx9/shader/pixel_program_frame.h"

namespace gfx9::reference {
namespace {

enum ArithModel : uint8_t { kArith20 = 1, kArith2x = 2, kArith30 = 4, kArithAll = 7 };

// One batch of instructions. The body runs after r0, r1, r2 hold texture coordinates 0-2 and
// r3 the diffuse colour, and leaves its results in r8, which becomes oC0.
struct ArithCase {
  const char* name;
  uint8_t models;
  float relative;
  const char* body;
  // The size of the products a dot product or matrix sums (see FloatsMatch): its result
  // keeps their rounding when they cancel.
  float magnitude = 1.0f;
};

// The constants every batch may read; c4..c7 also serve as a matrix.
constexpr Float4 kArithConstants[] = {
    {0.5f, -1.25f, 2.0f, 3.0f}, {-0.75f, 0.125f, 1.5f, -2.0f}, {1.0f, 0.0f, -1.0f, 0.25f},
    {4.0f, -3.0f, 0.2f, 0.3f},  {0.1f, 0.2f, 0.3f, 0.4f},      {-0.5f, 0.6f, -0.7f, 0.8f},
    {0.9f, -1.0f, 1.1f, -1.2f}, {1.3f, 1.4f, -1.5f, 1.6f},
};

constexpr ArithCase kArithCases[] = {
    {"add_sub_mul_mad", kArithAll, 1e-6f,
     "add r8.x, r0.x, r1.y\n"
     "sub r8.y, r0.z, -r1.w\n"
     "mul r8.z, r2.x, c0.w\n"
     "mad r8.w, r0.y, -r1.x, r2.z\n"},
    {"vector_forms_and_masks", kArithAll, 1e-6f,
     "mov r8, c3\n"
     "add r4, r0, r1.wzyx\n"
     "mul r5.xz, r4, r2.zxyw\n"
     "mad r8.xyw, r5, c1.yzxw, r3\n"},
    {"saturate_and_partial_precision", kArithAll, 1e-6f,
     "add_sat r8.xy, r0, r1\n"
     "mad_sat r8.z, r2.y, c0.y, r0.x\n"
     "mul_pp r8.w, r0.w, r2.w\n"},
    {"negate_and_abs", kArithAll, 1e-6f,
     "add r8, -r0, r1_abs\n"
     "mul r4, -r2_abs, r0\n"
     "add r8.yw, r8, r4\n"},
    {"min_max_abs", kArithAll, 1e-6f,
     "min r4, r0, r1\n"
     "max r5, r4, -r2\n"
     "abs r6, r5\n"
     "mov r8.xy, r5\n"
     "mov r8.zw, r6\n"},
    {"cmp_and_lrp", kArithAll, 1e-6f,
     "cmp r4, r0, r1, r2\n"
     "lrp r5, r3, r0, r1\n"
     "mov r8.xz, r4\n"
     "mov r8.yw, r5\n"},
    {"frc", kArithAll, 1e-6f,
     "frc r4, r0\n"
     "frc r5, -r1\n"
     "mov r8.xy, r4\n"
     "mov r8.zw, r5\n"},
    {"dot_products", kArithAll, 1e-6f,
     "dp3 r8.x, r0, r1\n"
     "dp4 r8.y, r1, r2\n"
     "dp2add r8.z, r0, r2, c1.z\n"
     "dp3_sat r8.w, r0, c2\n",
     16.0f},
    {"rcp_and_rsq", kArithAll, 1e-6f,
     "rcp r8.x, r2.w\n"
     "rcp r8.y, -r3.z\n"
     "rsq r8.z, -r1.x\n"
     "rsq r8.w, r0.y\n"},
    {"exp_and_log", kArithAll, 1e-4f,
     "exp r8.x, r0.x\n"
     "exp r8.y, -r1.z\n"
     "log r8.z, r0.y\n"
     "log r8.w, r1.x\n"},
    {"pow", kArithAll, 1e-4f,
     "pow r8.x, r0.y, c0.x\n"
     "pow r8.y, r1.x, c3.y\n"
     "pow r8.z, r2.x, r0.x\n"
     "pow_sat r8.w, r3.z, c0.w\n"},
    // rcp and rsq of 0 are +infinity (FLT_MAX and up), log 0 is -FLT_MAX, pow takes |x|.
    {"special_values", kArithAll, 1e-4f,
     "rcp r8.x, c2.y\n"
     "rsq r8.y, -c2.y\n"
     "log r8.z, c2.y\n"
     "pow r8.w, c2.z, c0.x\n"},
    {"nrm_and_crs", kArithAll, 1e-6f,
     "nrm r4, r0\n"
     "mov r8, r4\n"
     "crs r5.xyz, r1, r2\n"
     "mul r8.xz, r8, r5\n"},
    {"m4x4", kArithAll, 1e-6f, "m4x4 r8, r0, c4\n", 8.0f},
    {"m4x3_and_m3x2", kArithAll, 1e-6f,
     "m4x3 r8.xyz, r1, c4\n"
     "m3x2 r4.xy, r2, c5\n"
     "mov r8.w, r4.y\n",
     8.0f},
    {"m3x4", kArithAll, 1e-6f, "m3x4 r8, r2, c4\n", 8.0f},
    {"m3x3_and_masked_macros", kArithAll, 1e-6f,
     "mov r8, c2\n"
     "m3x3 r8.xyz, r0, c5\n"
     "m3x2 r4.xy, r1, c4\n"
     "add r8.w, r4.x, r4.y\n",
     8.0f},
    // Model 2 takes two constants beside the angle; the angles stay within [-pi, pi].
    {"sincos", kArith20 | kArith2x, 1e-4f,
     "def c10, -1.5500992e-006, -2.1701389e-005, 0.0026041667, 0.00026041668\n"
     "def c11, -0.020833334, -0.125, 1, 0.5\n"
     "sincos r4.xy, r0.x, c10, c11\n"
     "mov r8.xy, r4\n"
     "sincos r5.x, r1.y, c10, c11\n"
     "sincos r5.y, r2.y, c10, c11\n"
     "mov r8.z, r5.x\n"
     "mov r8.w, r5.y\n"},
    {"sincos", kArith30, 1e-4f,
     "sincos r4.xy, r0.x\n"
     "mov r8.xy, r4\n"
     "sincos r5.x, r1.y\n"
     "sincos r5.y, r2_abs.y\n"
     "mov r8.zw, r5.xxxy\n"},
    {"arbitrary_swizzles", kArith2x | kArith30, 1e-6f,
     "mov r4, r0.yxwz\n"
     "add r8, r4.zzxy, r1.xwwy\n"
     "mad r8.yz, r2.wxzy, c1.zyxw, -r8.wzxy\n"},
    {"abs_instruction_and_modifier", kArith30, 1e-6f,
     "add r8, r0_abs.wzyx, -r1_abs\n"
     "mul r8.zw, -r2_abs, r0\n"},
    {"dsx_and_dsy_of_inputs", kArith2x | kArith30, 1e-6f,
     "dsx r4, r0\n"
     "dsy r5, r1\n"
     "mov r8.xy, r4\n"
     "mov r8.zw, r5.xxxy\n"},
    {"dsx_and_dsy_of_a_product", kArith2x | kArith30, 1e-6f,
     "mul r4, r0, r1\n"
     "dsx r5, r4\n"
     "dsy r6, r4\n"
     "mov r8.xy, r5\n"
     "mov r8.zw, r6.xxxy\n"},
};

struct ArithParam {
  const ArithCase* test;
  uint8_t model;
};

void PrintTo(const ArithParam& param, std::ostream* os) { *os << param.test->name; }

std::string ArithModelName(uint8_t model) {
  return model == kArith20 ? "ps_2_0" : model == kArith2x ? "ps_2_x" : "ps_3_0";
}

std::vector<ArithParam> ArithParams() {
  std::vector<ArithParam> params;
  for (const ArithCase& c : kArithCases) {
    for (const uint8_t model : {kArith20, kArith2x, kArith30}) {
      if (c.models & model) params.push_back({&c, model});
    }
  }
  return params;
}

// The inputs of every batch: texture coordinates 0-2 spanning negative and positive values,
// and two colours. No component is a whole number at a pixel centre, so frc and cmp never
// decide on a rounding of the interpolation.
FrameScene ArithScene() {
  FrameScene scene;
  scene.left = 2;
  scene.top = 2;
  scene.right = 62;
  scene.bottom = 62;
  scene.texcoord[0] = {
      {-2.0f, 0.5f, 1.0f, -1.0f}, {4.0f, 0.0f, 2.0f, 0.5f}, {0, 3.0f, -1.0f, 2.0f}};
  scene.texcoord[1] = {
      {0.25f, -1.0f, 3.0f, 0.4375f}, {0, 2.0f, -4.0f, 1.0f}, {1.5f, 0, 1.0f, -1.0f}};
  scene.texcoord[2] = {{1.0f, 2.0f, -3.0f, 4.0f}, {-1.0f, 0.5f, 0, 1.0f}, {0.5f, -1.0f, 2.0f, 0}};
  scene.color[0] = {{16, 32, 200, 255}, {224, 0, -128, 0}, {0, 192, 0, -128}};
  scene.color[1] = {{255, 0, 64, 10}, {-200, 100, 0, 50}, {0, 50, 190, 100}};
  return scene;
}

class GlPixelArithmeticTest : public PixelProgramFrameTest,
                              public ::testing::WithParamInterface<ArithParam> {};

TEST_P(GlPixelArithmeticTest, MatchesTheInterpreterOnEveryCoveredPixel) {
  const ArithParam& param = GetParam();
  const bool model3 = param.model == kArith30;
  std::string text = ArithModelName(param.model) + "\n";
  text += model3 ? "dcl_texcoord0 v0\ndcl_texcoord1 v1\ndcl_texcoord2 v2\ndcl_color0 v3\n"
                   "mov r0, v0\nmov r1, v1\nmov r2, v2\nmov r3, v3\n"
                 : "dcl t0\ndcl t1\ndcl t2\ndcl v0\n"
                   "mov r0, t0\nmov r1, t1\nmov r2, t2\nmov r3, v0\n";
  text += param.test->body;
  text += "mov oC0, r8\n";
  if (!LoadProgram(text)) return;
  for (uint32_t i = 0; i < std::size(kArithConstants); ++i) SetConstant(i, kArithConstants[i]);
  FrameCheck check;
  check.relative = param.test->relative;
  check.magnitude = param.test->magnitude;
  ExpectFrameMatches(ArithScene(), ArithModelName(param.model), check);
}

INSTANTIATE_TEST_SUITE_P(Batches, GlPixelArithmeticTest, ::testing::ValuesIn(ArithParams()),
                         [](const ::testing::TestParamInfo<ArithParam>& info) {
                           std::string name = std::string(info.param.test->name) + "_" +
                                              ArithModelName(info.param.model);
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Inputs read straight from their registers, with modifiers, in each model's own form.
class GlPixelInputTest : public PixelProgramFrameTest {};

TEST_F(GlPixelInputTest, InputRegistersWithModifiers) {
  const struct {
    const char* name;
    const char* text;
  } programs[] = {
      {"ps_2_0",
       "ps_2_0\n"
       "dcl t0\n"
       "dcl t2.xy\n"
       "dcl v0\n"
       "dcl v1\n"
       "add r0, -t0, v0\n"
       "mad r0.xy, t2, v1.wzyx, r0\n"
       "mul r0.w, v1.x, t0_abs.w\n"
       "mov oC0, r0\n"},
      {"ps_3_0",
       "ps_3_0\n"
       "dcl_texcoord0 v4\n"
       "dcl_texcoord2 v1.xy\n"
       "dcl_color0 v0\n"
       "dcl_color1 v7\n"
       "dcl vPos.xy\n"
       "add r0, -v4_abs, v0.yzwx\n"
       "mad r0.xy, v1, v7.wzyx, r0\n"
       "mul r0.z, vPos.x, c0.x\n"
       "mad oC0.w, vPos.y, c0.y, r0.x\n"
       "mov oC0.xyz, r0\n"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    if (!LoadProgram(p.text)) continue;
    SetConstant(0, {0.25f, -0.5f, 0, 0});
    ExpectFrameMatches(ArithScene(), p.name);
  }
}

}  // namespace
}  // namespace gfx9::reference
