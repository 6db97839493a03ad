// Flow control, predicates and relative addressing in the reference interpreter, as one table
// run in each stage and model that has the instructions: the vertex interpreter and the
// pixel interpreter must give the same hand-worked values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/shader/pixel_interpreter.h"
#include "tests/platform/gfx9/shader/vertex_interpreter.h"

namespace gfx9::reference {
namespace {

using shader::ShaderProgram;

struct FlowCase {
  const char* what;
  std::string_view main;         // leaves its result in r0
  std::string_view subroutines;  // after the main program's ret
  Float4 want;
};

// The device's constants for every case: c0 = 0, c1 = (1, 2, 3, 4), c# = (#, 0, 0, 0) for
// # >= 2; i0 = (5, 0, 1), i1 = (4, 2, 3), i2 = (300, 0, 1); b0 true, b1 false.
ShaderConstants FlowConstants() {
  ShaderConstants k;
  k.f[1] = {1, 2, 3, 4};
  for (size_t n = 2; n < k.f.size(); ++n) k.f[n] = {static_cast<float>(n), 0, 0, 0};
  k.i[0] = {5, 0, 1, 0};
  k.i[1] = {4, 2, 3, 0};
  k.i[2] = {300, 0, 1, 0};
  k.b[0] = true;
  k.b[1] = false;
  return k;
}

const FlowCase kFlowCases[] = {
    {"if b0 taken", "mov r0, c0\nif b0\nadd r0, r0, c1\nendif\n", "", {1, 2, 3, 4}},
    {"if b1 not taken", "mov r0, c0\nif b1\nadd r0, r0, c1\nendif\n", "", {0, 0, 0, 0}},
    {"if b1 takes its else",
     "mov r0, c0\nif b1\nmov r0, c1\nelse\nmov r0, c2\nendif\n",
     "",
     {2, 0, 0, 0}},
    {"rep i0 with 5 adds 5", "mov r0, c0\nrep i0\nadd r0, r0, c1.x\nendrep\n", "", {5, 5, 5, 5}},
    {"rep counts are clamped to 255",
     "mov r0, c0\nrep i2\nadd r0, r0, c1.x\nendrep\n",
     "",
     {255, 255, 255, 255}},
    {"loop aL, i1 reads c[aL] at 2, 5, 8, 11",
     "mov r0, c0\nloop aL, i1\nadd r0, r0, c0[aL]\nendloop\n",
     "",
     {26, 0, 0, 0}},
    {"breakc_gt leaves after the third round",
     "mov r0, c0\nrep i0\nadd r0, r0, c1.x\nbreakc_gt r0.x, c2.x\nendrep\n",
     "",
     {3, 3, 3, 3}},
    {"ifc_lt with else",
     "mov r0, c0\nifc_lt c1.y, c1.x\nmov r0, c1\nelse\nmov r0, c3\nendif\n",
     "",
     {3, 0, 0, 0}},
    {"ifc_lt taken",
     "mov r0, c0\nifc_lt c1.x, c1.y\nmov r0, c1\nelse\nmov r0, c3\nendif\n",
     "",
     {1, 2, 3, 4}},
    {"a subroutine holding a loop, called twice",
     "mov r0, c0\ncall l3\ncall l3\n",
     "label l3\nloop aL, i1\nadd r0, r0, c0[aL]\nendloop\nret\n",
     {52, 0, 0, 0}},
    {"callnz on b1 skips, on b0 calls",
     "mov r0, c0\ncallnz l1, b1\ncallnz l2, b0\n",
     "label l1\nadd r0, r0, c1\nret\nlabel l2\nadd r0, r0, c3\nret\n",
     {3, 0, 0, 0}},
    // p0 = (false, true, true, true): .y lets the whole add through, ! only x of the mov.
    {"setp_gt with (p0.y) add and (!p0) mov",
     "mov r0, c0\nsetp_gt p0, c1, c1.x\n(p0.y) add r0, r0, c1\n(!p0) mov r0, c4.x\n",
     "",
     {4, 2, 3, 4}},
    {"(p0.x) holds back every component",
     "mov r0, c0\nsetp_gt p0, c1, c1.x\n(p0.x) mov r0, c1\n",
     "",
     {0, 0, 0, 0}},
    {"breakp leaves when the predicate holds",
     "mov r0, c0\nrep i0\nadd r0, r0, c1.x\nsetp_ge p0.x, r0.x, c4.x\nbreakp p0.x\nendrep\n",
     "",
     {4, 4, 4, 4}},
    {"a break inside an if leaves the loop at once",
     "mov r0, c0\nrep i0\nadd r0, r0, c1.x\nifc_eq r0.x, c2.x\nbreak\nendif\nadd r0.y, r0.y, "
     "c1.x\nendrep\n",
     "",
     {2, 3, 2, 2}},
    {"nested loops keep their own counters",
     "mov r0, c0\nloop aL, i1\nadd r0.x, r0.x, c0[aL]\nrep i0\nadd r0.y, r0.y, c1.x\nendrep\n"
     "endloop\n",
     "",
     {26, 20, 0, 0}},
    {"defi beats the device's register",
     "defi i0, 2, 0, 1, 0\nmov r0, c0\nrep i0\nadd r0, r0, c1.x\nendrep\n",
     "",
     {2, 2, 2, 2}},
    {"defb beats the device's register",
     "defb b1, true\nmov r0, c0\nif b1\nmov r0, c1\nendif\n",
     "",
     {1, 2, 3, 4}},
    {"a relative read past the file gives zero",
     "defi i3, 1, 250, 0, 0\nmov r0, c1\nloop aL, i3\nadd r0, r0, c10[aL]\nendloop\n",
     "",
     {1, 2, 3, 4}},
};

// The case as a program of `model`: vertex programs write r0 to texture coordinate 0, pixel
// programs to colour 0.
std::string FlowProgram(std::string_view model, const FlowCase& c) {
  std::string text(model);
  text += '\n';
  const bool vertex = model.starts_with("vs");
  const bool model3 = model.ends_with("3_0");
  // def, defi and defb lines open the body; dcl lines must come first.
  std::string_view main = c.main;
  std::string definitions;
  while (main.starts_with("def")) {
    const size_t end = main.find('\n') + 1;
    definitions += main.substr(0, end);
    main.remove_prefix(end);
  }
  text += definitions;
  if (vertex && model3) text += "dcl_position o0\ndcl_texcoord o1\n";
  text += main;
  if (vertex) {
    text += model3 ? "mov o1, r0\nmov o0, c0\n" : "mov oT0, r0\nmov oPos, c0\n";
  } else {
    text += "mov oC0, r0\n";
  }
  if (!c.subroutines.empty()) text += "ret\n" + std::string(c.subroutines);
  return text;
}

// Runs the case in `model`; false when the model has not the instructions it needs.
bool FlowRun(std::string_view model, const FlowCase& c, Float4* result) {
  const std::string text = FlowProgram(model, c);
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
  if (!assembled.ok()) return false;
  ShaderProgram program;
  const bool vertex = model.starts_with("vs");
  const auto refusal = shader::ReadValidShader(
      assembled.code, vertex ? shader::ShaderStage::kVertex : shader::ShaderStage::kPixel, program);
  // vs_2_0 nests no loop in a loop.
  if (refusal && refusal->reason == shader::ShaderRefusalReason::kNestingTooDeep) return false;
  if (refusal) {
    ADD_FAILURE() << text << ShaderRefusalText(refusal->reason) << " at " << refusal->offset;
    return false;
  }
  const ShaderConstants constants = FlowConstants();
  if (vertex) {
    const VertexInterpreter interpreter(program, constants);
    EXPECT_EQ(interpreter.refusal(), "");
    const VertexOutputs out = interpreter.Run({});
    EXPECT_TRUE(out.finished);
    *result = out.Read(shader::DeclUsage::kTexCoord, 0);
    return true;
  }
  PixelConstants pixel;
  std::copy(constants.f.begin(), constants.f.begin() + pixel.f.size(), pixel.f.begin());
  pixel.i = constants.i;
  pixel.b = constants.b;
  const PixelInterpreter interpreter(program, pixel, {});
  EXPECT_EQ(interpreter.refusal(), "");
  const auto out = interpreter.RunQuad({});
  for (int p = 1; p < 4; ++p) EXPECT_EQ(out[p].color[0], out[0].color[0]);
  *result = out[0].color[0];
  return true;
}

TEST(ShaderFlowValues, EachCaseGivesItsValueInEveryStageAndModelThatHasIt) {
  for (const FlowCase& c : kFlowCases) {
    SCOPED_TRACE(c.what);
    int models = 0;
    for (std::string_view model : {"vs_2_0", "vs_2_x", "vs_3_0", "ps_2_x", "ps_3_0"}) {
      SCOPED_TRACE(std::string(model));
      Float4 result{};
      if (!FlowRun(model, c, &result)) continue;
      ++models;
      EXPECT_EQ(result, c.want);
    }
    // Every case runs in both stages of model 3 at least.
    EXPECT_GE(models, 2);
  }
}

// Lanes of one pixel quad that take different ways through the same blocks.
TEST(ShaderFlowValues, PixelsOfAQuadTakeTheirOwnWays) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(
      "ps_3_0\n"
      "defi i0, 8, 0, 1, 0\n"
      "def c0, 0, 1, 2, 0\n"
      "dcl_texcoord v0\n"
      "mov r0, c0.x\n"
      "rep i0\n"
      "add r0.x, r0.x, c0.y\n"
      "ifc_ge r0.x, v0.x\n"
      "break\n"
      "else\n"
      "add r0.y, r0.y, c0.z\n"
      "endif\n"
      "endrep\n"
      "setp_lt p0.x, v0.x, c0.z\n"
      "(p0.x) add r0.z, r0.z, c0.y\n"
      "mov oC0, r0\n");
  ASSERT_TRUE(assembled.ok()) << assembled.error;
  ShaderProgram program;
  ASSERT_FALSE(shader::ReadValidShader(assembled.code, shader::ShaderStage::kPixel, program));
  const PixelInterpreter interpreter(program, {}, {});
  ASSERT_EQ(interpreter.refusal(), "");
  PixelInterpreter::Quad quad{};
  const float limits[4] = {1, 3, 20, 0};  // the fourth breaks in its first round as well
  for (int p = 0; p < 4; ++p) quad[p].texcoord[0] = {limits[p], 0, 0, 0};
  const auto out = interpreter.RunQuad(quad);
  EXPECT_EQ(out[0].color[0], (Float4{1, 0, 1, 0}));
  EXPECT_EQ(out[1].color[0], (Float4{3, 4, 0, 0}));
  EXPECT_EQ(out[2].color[0], (Float4{8, 16, 0, 0}));  // all eight rounds
  EXPECT_EQ(out[3].color[0], (Float4{1, 0, 1, 0}));
}

TEST(ShaderFlowValues, FaceAndInputArraysOfPixelModel3) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(
      "ps_3_0\n"
      "defi i0, 4, 0, 1, 0\n"
      "def c0, 0, 1, 0, 0\n"
      "dcl_texcoord v0\n"
      "dcl_texcoord1 v1\n"
      "dcl_texcoord2 v2\n"
      "dcl_texcoord3 v3\n"
      "dcl vFace\n"
      "mov r0, c0.x\n"
      "loop aL, i0\n"
      "add r0, r0, v0[aL]\n"
      "endloop\n"
      "if_gt vFace, c0.x\n"
      "add r0.w, r0.w, c0.y\n"
      "endif\n"
      "mov oC0, r0\n");
  ASSERT_TRUE(assembled.ok()) << assembled.error;
  ShaderProgram program;
  ASSERT_FALSE(shader::ReadValidShader(assembled.code, shader::ShaderStage::kPixel, program));
  const PixelInterpreter interpreter(program, {}, {});
  ASSERT_EQ(interpreter.refusal(), "");
  PixelInterpreter::Quad quad{};
  for (int p = 0; p < 4; ++p) {
    for (int t = 0; t < 4; ++t) quad[p].texcoord[t] = {static_cast<float>(1 << t), 0, 0, 0};
    quad[p].face = p % 2 == 0 ? 1.0f : -1.0f;
  }
  const auto out = interpreter.RunQuad(quad);
  EXPECT_EQ(out[0].color[0], (Float4{15, 0, 0, 1}));
  EXPECT_EQ(out[1].color[0], (Float4{15, 0, 0, 0}));
}

// Loops nested four deep at 255 rounds run for billions of steps: the step limit stops the
// run instead of hanging a test.
TEST(ShaderFlowValues, TheStepLimitStopsARunawayProgram) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(
      "vs_3_0\n"
      "defi i0, 255, 0, 1, 0\n"
      "dcl_position o0\n"
      "rep i0\nrep i0\nrep i0\nrep i0\n"
      "add r0, r0, c0\n"
      "endrep\nendrep\nendrep\nendrep\n"
      "mov o0, r0\n");
  ASSERT_TRUE(assembled.ok()) << assembled.error;
  ShaderProgram program;
  ASSERT_FALSE(shader::ReadValidShader(assembled.code, shader::ShaderStage::kVertex, program));
  const VertexInterpreter interpreter(program, {});
  EXPECT_FALSE(interpreter.Run({}, 100000).finished);
}

}  // namespace
}  // namespace gfx9::reference
