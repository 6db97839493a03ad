// The test assembler writes the token stream of the public shader format, word for word, and
// names the line of a faulty text.
#include "fixtures/shader/shader_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gfx9::shader {
namespace {

// Assembles short shader texts and compares the resulting words with hand-written ones. A table of
// one-instruction programs feeds the first test, which puts a version token before each row's
// words and an end token after them. A second test checks the version tokens themselves and how
// far an embedded constant table pushes the code. The last test feeds faulty texts and looks at
// the error message. A new instruction needs just another table row.
struct EncodingCase {
  const char* text;             // a version line and one instruction
  std::vector<uint32_t> words;  // the instruction's words
};

// An instruction's first word holds the opcode in its low half and, in bits 24 to 27, the number
// of words that follow. In the mul_sat_pp row 0x03000005 is opcode 5 with three words. Its
// destination 0x80330000 has the mask xy in bits 16 to 19 (3) and saturate plus partial precision
// in the next four (1 + 2). A source's swizzle packs two bits per component from bit 16: yzxw is 1
// + 2*4 + 0*16 + 3*64 = 0xC9, as in 0xA0C90002.
const EncodingCase kEncodings[] = {
    {"ps_2_0\nmov r0, c0", {0x02000001, 0x800F0000, 0xA0E40000}},
    {"ps_2_0\ndcl_2d s0", {0x0200001F, 0x90000000, 0xA00F0800}},
    {"ps_2_0\ndcl_cube s1", {0x0200001F, 0x98000000, 0xA00F0801}},
    {"ps_2_0\ndcl_volume s2", {0x0200001F, 0xA0000000, 0xA00F0802}},
    {"ps_2_0\ndcl t0.xy", {0x0200001F, 0x80000000, 0xB0030000}},
    {"ps_3_0\ndcl_texcoord1 v0.xy", {0x0200001F, 0x80010005, 0x90030000}},
    {"ps_3_0\ndcl vPos.xy", {0x0200001F, 0x80000000, 0x90031000}},
    {"ps_2_0\ndef c0, 1, 0, 0, 0.5",
     {0x05000051, 0xA00F0000, 0x3F800000, 0x00000000, 0x00000000, 0x3F000000}},
    {"ps_3_0\ndefi i1, 3, -1, 0, 7", {0x05000030, 0xF00F0001, 3, 0xFFFFFFFF, 0, 7}},
    {"ps_3_0\ndefb b2, true", {0x0200002F, 0xE00F0802, 1}},
    {"ps_3_0\ndef c1, 0x7fc00000, -0, 0x00000001, 3e+38",
     {0x05000051, 0xA00F0001, 0x7FC00000, 0x80000000, 0x00000001, 0x7F61B1E6}},
    {"ps_2_0\ntexldp r0, t0, s0", {0x03010042, 0x800F0000, 0xB0E40000, 0xA0E40800}},
    {"ps_2_0\ntexldb r0, t0, s0", {0x03020042, 0x800F0000, 0xB0E40000, 0xA0E40800}},
    {"ps_2_0\ntexkill r0", {0x01000041, 0x800F0000}},
    {"ps_2_0\nmul_sat_pp r0.xy, -r1_abs.x, c2.yzxw",
     {0x03000005, 0x80330000, 0x8C000001, 0xA0C90002}},
    {"ps_3_0\n(!p0.x) add r0, r1, r2",
     {0x14000002, 0x800F0000, 0xBD001000, 0x80E40001, 0x80E40002}},
    {"vs_2_0\nmov r0, c2[a0.x]", {0x03000001, 0x800F0000, 0xA0E42002, 0xB0000000}},
    {"vs_3_0\nmov o3[aL], r0", {0x03000001, 0xE00F2003, 0xF0E40800, 0x80E40000}},
    {"ps_3_0\nifc_lt r0.x, c0.y", {0x02040029, 0x80000000, 0xA0550000}},
    {"ps_3_0\nsetp_gt p0, r0, r1", {0x0301005E, 0xB00F1000, 0x80E40000, 0x80E40001}},
    {"ps_3_0\nloop aL, i0", {0x0200001B, 0xF0E40800, 0xF0E40000}},
    {"vs_2_0\nm4x4 oPos, v0, c4", {0x03000014, 0xC00F0000, 0x90E40000, 0xA0E40004}},
    {"ps_2_0\nmov oC1, r0", {0x02000001, 0x800F0801, 0x80E40000}},
    {"ps_2_0\nmov oDepth.x, r0.z", {0x02000001, 0x90010800, 0x80AA0000}},
    {"ps_2_0\nsincos r0.xy, r1.x, c0, c1",
     {0x04000025, 0x80030000, 0x80000001, 0xA0E40000, 0xA0E40001}},
    {"ps_3_0\nsincos r0.xy, r1.x", {0x02000025, 0x80030000, 0x80000001}},
    // Vertex outputs of model 2 and declarations of model 3.
    {"vs_2_0\nmov oD1, r0", {0x02000001, 0xD00F0001, 0x80E40000}},
    {"vs_2_0\nmov oT7.xy, r0", {0x02000001, 0xE0030007, 0x80E40000}},
    {"vs_2_0\nmov oFog.x, r0.x", {0x02000001, 0xC0010001, 0x80000000}},
    {"vs_2_0\nmov oPts.x, r0.y", {0x02000001, 0xC0010002, 0x80550000}},
    {"vs_3_0\ndcl_texcoord3 o7.xy", {0x0200001F, 0x80030005, 0xE0030007}},
    {"vs_3_0\ndcl_blendindices v1", {0x0200001F, 0x80000002, 0x900F0001}},
    // Relative addressing: the address token after the register's.
    {"vs_2_0\nmova a0.x, r0.x", {0x0200002E, 0xB0010000, 0x80000000}},
    {"vs_2_0\nmov r0, c[a0.x + 10]", {0x03000001, 0x800F0000, 0xA0E4200A, 0xB0000000}},
    {"vs_2_x\nmov r0, c3[a0.w]", {0x03000001, 0x800F0000, 0xA0E42003, 0xB0FF0000}},
    {"ps_3_0\nadd r0, r0, v0[aL]", {0x04000002, 0x800F0000, 0x80E40000, 0x90E42000, 0xF0E40800}},
    // Flow control and the predicate.
    {"vs_2_0\nrep i0", {0x01000026, 0xF0E40000}},
    {"vs_3_0\nloop aL, i1", {0x0200001B, 0xF0E40800, 0xF0E40001}},
    {"vs_2_0\ncall l0", {0x01000019, 0xA0E41000}},
    {"vs_2_0\ncallnz l1, b1", {0x0200001A, 0xA0E41001, 0xE0E40801}},
    {"vs_2_x\ncallnz l1, !p0.z", {0x0200001A, 0xA0E41001, 0xBDAA1000}},
    {"vs_2_x\nbreakp !p0.x", {0x01000060, 0xBD001000}},
    {"vs_3_0\n(p0.y) add r0, r1, r2", {0x14000002, 0x800F0000, 0xB0551000, 0x80E40001, 0x80E40002}},
    {"vs_2_x\nif_gt r0.x, c0.y", {0x02010029, 0x80000000, 0xA0550000}},
    {"ps_3_0\nbreak_ge r0.x, c0.y", {0x0203002D, 0x80000000, 0xA0550000}},
    {"ps_3_0\nbreakc_ne r0.x, c0.y", {0x0205002D, 0x80000000, 0xA0550000}},
    {"vs_2_x\nsetp_eq p0.xy, r0, c0", {0x0302005E, 0xB0031000, 0x80E40000, 0xA0E40000}},
    {"vs_2_0\nif b3", {0x01000028, 0xE0E40803}},
    {"vs_2_0\ndefb b15, false", {0x0200002F, 0xE00F080F, 0}},
    {"vs_2_0\ndefi i15, 255, 0, -128, 0", {0x05000030, 0xF00F000F, 255, 0, 0xFFFFFF80, 0}},
};

TEST(ShaderAssemblerTest, InstructionsBecomeThePublicTokenWords) {
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(c.text);
    const fixtures::AssembledShader shader = fixtures::AssembleShader(c.text);
    // Ends the test at the first text that fails to assemble, because front() below needs a
    // non-empty stream.
    ASSERT_TRUE(shader.ok()) << shader.error;
    // The version token is copied from the output itself, so this test proves nothing about it;
    // the next test compares it with fixed values.
    std::vector<uint32_t> expected{shader.code.front()};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    expected.push_back(0x0000FFFF);
    // Whole streams are compared, so a surplus or missing word fails as well as a wrong one. For
    // mov r0, c0 that is five words: the version, the row's three and the end token.
    EXPECT_EQ(shader.code, expected);
  }
}

TEST(ShaderAssemblerTest, VersionTokensAndTheTableComment) {
  const struct {
    const char* version;
    uint32_t token;
  } versions[] = {{"vs_2_0", 0xFFFE0200}, {"vs_2_x", 0xFFFE0201}, {"vs_3_0", 0xFFFE0300},
                  {"ps_2_0", 0xFFFF0200}, {"ps_2_x", 0xFFFF0201}, {"ps_3_0", 0xFFFF0300}};
  for (const auto& v : versions) {
    const fixtures::AssembledShader shader = fixtures::AssembleShader(v.version);
    ASSERT_TRUE(shader.ok()) << shader.error;
    // A text with no instruction still gets its end token, so the stream is exactly two words
    // long.
    EXPECT_EQ(shader.code, (std::vector<uint32_t>{v.token, 0x0000FFFF})) << v.version;
  }
  fixtures::ShaderConstantTable table;
  fixtures::ShaderConstant param;
  param.name = "param";
  // Register 1 matches the c1 that the shader text below reads.
  param.index = 1;
  table.constants.push_back(param);
  const fixtures::AssembledShader shader = fixtures::AssembleShader("ps_2_0\nmov oC0, c1", &table);
  ASSERT_TRUE(shader.ok()) << shader.error;
  const std::vector<uint8_t> bytes = fixtures::ConstantTableBytes(table, 0xFFFF0200);
  // Rounds up to whole words: a table of 61 bytes would take (61 + 3) / 4 = 16.
  const uint32_t words = static_cast<uint32_t>((bytes.size() + 3) / 4);
  // Version token, comment token, tag and table fill words + 3 words, so the stream must be longer
  // for any code to follow. The check also keeps the indexed reads below in range.
  ASSERT_GT(shader.code.size(), words + 3);
  // A comment token has 0xFFFE in its low half and its length in words above that. The tag counts
  // towards the length, hence words + 1: a table of 16 words gives 0x0011FFFE.
  EXPECT_EQ(shader.code[1], 0xFFFEu | ((words + 1) << 16));
  EXPECT_EQ(shader.code[2], 0x42415443u);  // "CTAB"
  EXPECT_EQ(shader.OffsetOfLine(2), words + 3);
}

TEST(ShaderAssemblerTest, ErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* line;
    const char* mentions;
  } cases[] = {
      {"ps_2_0\n\nmov r0, vPos\n", "line 3:", "vPos"},
      {"ps_2_0\nmov r12, c0\n", "line 2:", "r12"},
      {"ps_3_0\n// the constants end at c223\nmov r0, c224\n", "line 3:", "c224"},
      {"ps_3_0\nmov oC0, r0\nfrob r0, r1\n", "line 3:", "frob"},
      {"ps_3_0\nadd r0, r1\n", "line 2:", "operands"},
      {"ps_2_0\nloop aL, i0\n", "line 2:", "loop"},
      {"ps_3_0\nmov r0.yx, r1\n", "line 2:", "mask"},
      {"gs_4_0\n", "line 1:", "version"},
  };
  for (const auto& c : cases) {
    const fixtures::AssembledShader shader = fixtures::AssembleShader(c.text);
    EXPECT_FALSE(shader.ok()) << c.text;
    // A failed assembly leaves no partial code, even when good lines came before the fault, as
    // with the mov ahead of frob.
    EXPECT_TRUE(shader.code.empty()) << c.text;
    EXPECT_EQ(shader.error.rfind(c.line, 0), 0u) << shader.error;
    EXPECT_NE(shader.error.find(c.mentions), std::string::npos) << shader.error;
  }
}

}  // namespace
}  // namespace gfx9::shader
