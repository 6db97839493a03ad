// Hand-worked values that pin the reference interpreter of vertex programs: the vertex-only
// instructions, the zero cases of the scalar ones, mova and relative addressing, and the
// outputs of model 2 by their semantics.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/shader/vertex_declaration_decoder.h"
#include "tests/platform/gfx9/shader/vertex_interpreter.h"

namespace gfx9::reference {
namespace {

using shader::DeclUsage;
using shader::ShaderProgram;

// Assembles short shader texts, runs them through the interpreter and compares the outputs with
// values worked out by hand or by plain arithmetic in the test. VertexValuesLoad turns text into a
// validated program, and VertexValue wraps it for one-instruction checks that take their operands
// from constants and give their result in oT0. The later tests build their own programs to cover
// output semantics, a bone palette read through a0 and the refusal of texldl. The palette test
// also sends its vertices through the declaration decoder, so it covers the path from raw bytes to
// clip space.
ShaderProgram VertexValuesLoad(std::string_view text) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
  EXPECT_TRUE(assembled.ok()) << assembled.error;
  ShaderProgram program;
  const auto refusal =
      shader::ReadValidShader(assembled.code, shader::ShaderStage::kVertex, program);
  EXPECT_FALSE(refusal) << text << (refusal ? ShaderRefusalText(refusal->reason) : "");
  return program;
}

// oT0 of a vs_2_x program `body` over c0 = `input` (and c1 = `second`).
Float4 VertexValue(std::string_view body, const Float4& input, const Float4& second = {}) {
  // The body must end in a newline, since the position write is appended straight after it.
  const ShaderProgram program = VertexValuesLoad("vs_2_x\n" + std::string(body) + "mov oPos, c0\n");
  ShaderConstants constants;
  constants.f[0] = input;
  constants.f[1] = second;
  // Each remaining register holds its own number in x, so a relative read shows which register it
  // picked: 13 in the result means c13.
  for (size_t n = 2; n < constants.f.size(); ++n) constants.f[n] = {static_cast<float>(n), 0, 0, 0};
  const VertexInterpreter interpreter(program, constants);
  EXPECT_EQ(interpreter.refusal(), "");
  // The program declares no inputs, so an empty attribute list is enough. A body that never wrote
  // oT0 would read as zeros here.
  return interpreter.Run({}).Read(DeclUsage::kTexCoord, 0);
}

// Each row puts input in c0 and second in c1 and expects want in oT0. Some rows traced: lit gives
// y = 0.5 and z = 0.25^2 = 0.0625; dst gives (1, 2 * 4, 3, 5); logp of -6 splits 6 into 1.5 * 2^2,
// hence 2, 1.5 and log2(6) = 2.585; frc of -1.25 is -1.25 - (-2) = 0.75. In the mova row for
// halves, 0.5 becomes 1 and reads c11, while -2.5 becomes -2 and reads c8.
TEST(VertexInterpreterValues, VertexInstructionsAndTheirZeroCases) {
  const struct {
    const char* name;
    const char* body;
    Float4 input, second, want;
  } cases[] = {
      {"lit", "lit oT0, c0\n", {0.5f, 0.25f, 0, 2}, {}, {1, 0.5f, 0.0625f, 1}},
      {"lit of a negative x", "lit oT0, c0\n", {-0.5f, 0.25f, 0, 2}, {}, {1, 0, 0, 1}},
      {"lit clamps the power", "lit oT0, c0\n", {1, 1, 0, 500}, {}, {1, 1, 1, 1}},
      {"dst", "dst oT0, c0, c1\n", {9, 2, 3, 9}, {9, 4, 9, 5}, {1, 8, 3, 5}},
      {"mova 2.6 selects c[a0.x + 10] = c13",
       "mova a0.x, c0.x\nmov oT0, c[a0.x + 10]\n",
       {2.6f, 0, 0, 0},
       {},
       {13, 0, 0, 0}},
      {"mova -1.4 selects c9",
       "mova a0.x, c0.x\nmov oT0, c[a0.x + 10]\n",
       {-1.4f, 0, 0, 0},
       {},
       {9, 0, 0, 0}},
      {"mova rounds halves upwards",
       "mova a0.xy, c0\nmov oT0.x, c[a0.x + 10].x\n"
       "mov oT0.y, c[a0.y + 10].x\n",
       {0.5f, -2.5f, 0, 0},
       {},
       {11, 8, 0, 0}},
      {"c[a0.x + 250] with a0 = 10 reads zero",
       "mova a0.x, c0.x\nmov oT0, c[a0.x + 250]\n",
       {10, 0, 0, 0},
       {},
       {0, 0, 0, 0}},
      {"below the file reads zero",
       "mova a0.x, c0.x\nmov oT0, c[a0.x + 2]\n",
       {-3, 0, 0, 0},
       {},
       {0, 0, 0, 0}},
      {"rcp 0", "rcp oT0, c0.x\n", {0, 0, 0, 0}, {}, {INFINITY, INFINITY, INFINITY, INFINITY}},
      {"rsq 0", "rsq oT0, c0.x\n", {0, 0, 0, 0}, {}, {INFINITY, INFINITY, INFINITY, INFINITY}},
      {"log 0", "log oT0, c0.x\n", {0, 0, 0, 0}, {}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX}},
      {"logp 0", "logp oT0, c0.x\n", {0, 0, 0, 0}, {}, {-FLT_MAX, 1, -FLT_MAX, 1}},
      {"logp 8", "logp oT0, c0.x\n", {8, 0, 0, 0}, {}, {3, 1, 3, 1}},
      {"logp -6 takes |x|", "logp oT0, c0.x\n", {-6, 0, 0, 0}, {}, {2, 1.5f, 2.5849609f, 1}},
      {"expp 0", "expp oT0, c0.x\n", {0, 0, 0, 0}, {}, {1, 0, 1, 1}},
      // 2^2.5 = 5.656854 with the low 8 bits of its mantissa cleared.
      {"expp 2.5", "expp oT0, c0.x\n", {2.5f, 0, 0, 0}, {}, {4, 0.5f, 5.65673828125f, 1}},
      {"sgn", "sgn oT0, c0, r1, r2\n", {-2, 0, 3, -0.0f}, {}, {-1, 0, 1, 0}},
      {"sge", "sge oT0, c0, c1\n", {1, 2, 3, 4}, {2, 2, 2, 2}, {0, 1, 1, 1}},
      {"slt", "slt oT0, c0, c1\n", {1, 2, 3, 4}, {2, 2, 2, 2}, {1, 0, 0, 0}},
      {"crs", "crs r0.xyz, c0, c1\nmov oT0, r0\n", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
      {"nrm", "nrm r0.xyz, c0\nmov oT0, r0\n", {3, 4, 0, 9}, {}, {0.6f, 0.8f, 0, 0}},
      {"frc", "frc oT0, c0\n", {-1.25f, 2.5f, 0, 1}, {}, {0.75f, 0.5f, 0, 0}},
      {"exp", "exp oT0, c0.y\n", {0, 3, 0, 0}, {}, {8, 8, 8, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Float4 got = VertexValue(c.body, c.input, c.second);
    for (int i = 0; i < 4; ++i) {
      // An infinite want accepts FLT_MAX as well as infinity. EXPECT_NEAR could not be used,
      // because infinity minus infinity is NaN and the comparison would fail.
      if (std::isinf(c.want[i])) {
        EXPECT_GE(got[i], FLT_MAX) << i;
      } else {
        // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-5 for 0.6,
        // but 1.3e-4 for 13. For the -FLT_MAX rows it stays finite, so a result of -infinity
        // fails.
        EXPECT_NEAR(got[i], c.want[i], 1e-5f * std::max(1.0f, std::fabs(c.want[i]))) << i;
      }
    }
  }
}

TEST(VertexInterpreterValues, Model2OutputsGoOutByTheirSemantics) {
  const ShaderProgram program = VertexValuesLoad(
      "vs_2_0\n"
      "dcl_position v0\n"
      "dcl_color v1\n"
      "m4x4 oPos, v0, c4\n"
      "mov oD0, v1\n"
      "mov oD1.x, c1.x\n"
      "mov oT1.xy, v0\n"
      "mov oFog.x, c1.y\n"
      "mov oPts.x, c1.z\n");
  ShaderConstants constants;
  // Three outputs share this register: x goes to oD1, y to oFog and z to oPts.
  constants.f[1] = {0.5f, 0.25f, 3, 0};
  // The identity with a translation of (10, 20, 30) in the columns class m4x4 reads: row
  // register c4 + i is column i of the matrix.
  constants.f[4] = {1, 0, 0, 10};
  constants.f[5] = {0, 1, 0, 20};
  constants.f[6] = {0, 0, 1, 30};
  constants.f[7] = {0, 0, 0, 1};
  const VertexInterpreter interpreter(program, constants);
  ASSERT_EQ(interpreter.refusal(), "");
  const VertexOutputs out = interpreter.Run(
      {{DeclUsage::kPosition, 0, {1, 2, 3, 1}}, {DeclUsage::kColor, 0, {0.1f, 0.2f, 0.3f, 0.4f}}});
  // Each component is a dot product of v0 with one row register, so x = 1 * 1 + 1 * 10 = 11. The
  // numbers are small integers, which floats hold exactly, so exact equality works.
  EXPECT_EQ(out.position, (Float4{11, 22, 33, 1}));
  EXPECT_EQ(out.Read(DeclUsage::kColor, 0), (Float4{0.1f, 0.2f, 0.3f, 0.4f}));
  // Only oD1.x is written, so the other three components must come out as 0 and not as leftovers
  // of c1.
  EXPECT_EQ(out.Read(DeclUsage::kColor, 1), (Float4{0.5f, 0, 0, 0}));
  EXPECT_EQ(out.Read(DeclUsage::kTexCoord, 1), (Float4{1, 2, 0, 0}));
  EXPECT_EQ(out.Read(DeclUsage::kFog, 0)[0], 0.25f);
  EXPECT_EQ(out.Read(DeclUsage::kPointSize, 0)[0], 3.0f);
  // Find tells an output the program lacks from one that holds zeros; Read would give zeros in
  // both cases.
  EXPECT_EQ(out.Find(DeclUsage::kTexCoord, 0), std::nullopt);
}

// A 96-row palette of 32 bones, three rows each: the vertex's UBYTE4 index picks its bone
// through a0, and the vertex lands where the test's own row-vector product puts it.
TEST(VertexInterpreterValues, APalettePickedPerVertexThroughTheAddressRegister) {
  // The index is multiplied by 3 because a bone takes three registers: bone 7 gives a0.x = 21, and
  // m4x3 then reads c31, c32 and c33. As m4x3 writes only xyz, r1.w is set to 1 before the second
  // matrix.
  const ShaderProgram program = VertexValuesLoad(
      "vs_3_0\n"
      "def c0, 3, 1, 0, 0\n"
      "dcl_position v0\n"
      "dcl_blendindices v1\n"
      "dcl_position o0\n"
      "mul r0.x, v1.x, c0.x\n"
      "mova a0.x, r0.x\n"
      "m4x3 r1.xyz, v0, c[a0.x + 10]\n"
      "mov r1.w, c0.y\n"
      "m4x4 o0, r1, c200\n");
  ShaderConstants constants;
  const auto bone_row = [](int bone, int row) {
    // Bone b scales by (b + 1) / 8 and moves by (b, -b, 2b).
    const float scale = static_cast<float>(bone + 1) / 8.0f;
    const float move[3] = {static_cast<float>(bone), static_cast<float>(-bone), 2.0f * bone};
    Float4 r{};
    // The scale sits on the diagonal and the move in w, so row 1 of bone 7 is (0, 1, 0, -7).
    r[row] = scale;
    r[3] = move[row];
    return r;
  };
  // The palette fills c10 to c105 (10 + 3 * 31 + 2), clear of the matrix at c200.
  for (int bone = 0; bone < 32; ++bone) {
    for (int row = 0; row < 3; ++row) constants.f[10 + 3 * bone + row] = bone_row(bone, row);
  }
  // A projection-like matrix in the columns class: x/2, y/2, z, w = z + 1.
  constants.f[200] = {0.5f, 0, 0, 0};
  constants.f[201] = {0, 0.5f, 0, 0};
  constants.f[202] = {0, 0, 1, 0};
  constants.f[203] = {0, 0, 1, 1};
  const VertexInterpreter interpreter(program, constants);
  ASSERT_EQ(interpreter.refusal(), "");

  std::vector<uint8_t> bytes;
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
      D3DDECL_END,
  };
  // Includes both ends of the palette, 0 and 31, and changes bone with every vertex, so an address
  // register left over from the previous run would show.
  const uint8_t bones[] = {0, 7, 31, 16};
  for (size_t v = 0; v < 4; ++v) {
    const float position[3] = {1.0f + v, 2.0f, -1.0f};
    const uint8_t index[4] = {bones[v], 0, 0, 0};
    // A vertex is 12 bytes of position followed by 4 index bytes. This must agree with the element
    // offsets 0 and 12 and with the 16 passed to the stream.
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(position),
                 reinterpret_cast<const uint8_t*>(position) + 12);
    bytes.insert(bytes.end(), index, index + 4);
  }
  const ReferenceStream stream{bytes, 0, 16};
  for (size_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    // The stream holds three floats; the fourth component of a FLOAT3 element decodes as 1, which
    // lets the move in r[3] take effect.
    const Float4 p{1.0f + v, 2.0f, -1.0f, 1.0f};
    Float4 skinned{};
    for (int row = 0; row < 3; ++row) {
      const Float4 r = bone_row(bones[v], row);
      // Vertex 1 uses bone 7, whose scale is 1: (2, 2, -1) moves by (7, -7, 14) to (9, -5, 13),
      // and want becomes (4.5, -2.5, 13, 14).
      skinned[row] = p[0] * r[0] + p[1] * r[1] + p[2] * r[2] + p[3] * r[3];
    }
    const Float4 want{skinned[0] / 2, skinned[1] / 2, skinned[2], skinned[2] + 1};
    const VertexOutputs out = interpreter.Run(DecodeVertex(elements, {&stream, 1}, v));
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(out.position[c], want[c]) << c;
  }
}

// The program passes the assembler and the validator, which VertexValuesLoad checks, so the
// refusal comes from the interpreter's own constructor. It is decided from the instructions alone,
// so empty constants will do.
TEST(VertexInterpreterValues, VertexTextureLoadsAreRefused) {
  const ShaderProgram program = VertexValuesLoad(
      "vs_3_0\n"
      "dcl_texcoord v0\n"
      "dcl_position o0\n"
      "dcl_2d s0\n"
      "texldl r0, v0, s0\n"
      "mov o0, r0\n");
  EXPECT_NE(VertexInterpreter(program, {}).refusal(), "");
}

}  // namespace
}  // namespace gfx9::reference
