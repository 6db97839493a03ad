// Programs of every model through the whole chain: assembled, read back, validated, printed
// as the same text and assembled again to the same tokens.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/shader/shader_printer.h"
#include "platform/gfx9/shader/shader_reader.h"
#include "platform/gfx9/shader/shader_validator.h"

namespace gfx9::shader {
namespace {

// Checks that the assembler, reader, validator and printer agree with each other, using shader
// text as the reference. Each text is assembled to tokens, read into a ShaderProgram, validated
// and printed, and the print must equal the text character for character; the first test also
// assembles the print again and compares tokens. RefusalText turns the optional refusal from the
// reader or the validator into a message with the reason and the word offset, and an empty
// optional, meaning success, into "accepted".
std::string RefusalText(const std::optional<ShaderRefusal>& refusal) {
  if (!refusal) return "accepted";
  return std::string(ShaderRefusalText(refusal->reason)) + " at word " +
         std::to_string(refusal->offset);
}

TEST(ShaderRoundTripTest, EveryModelPrintsAsItsTextAndReassemblesToTheSameTokens) {
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) {
    SCOPED_TRACE(std::string(sample.model));
    const fixtures::AssembledShader first = fixtures::AssembleShader(sample.text);
    ASSERT_TRUE(first.ok()) << first.error;
    ShaderProgram program;
    const auto refusal = ReadShaderProgram(first.code, program);
    // ASSERT leaves the whole test, so the samples after a refused one are not run. The checks
    // from validation to printing use EXPECT instead, so one sample can report several
    // differences.
    ASSERT_FALSE(refusal) << RefusalText(refusal);
    const auto invalid = ValidateShaderProgram(program);
    EXPECT_FALSE(invalid) << RefusalText(invalid);
    EXPECT_EQ(ShaderVersionName(program.version), sample.model);
    EXPECT_EQ(program.words, first.code.size());
    const std::string printed = PrintShaderProgram(program);
    // The comparison is exact, so a sample has to be written in the printer's own spelling and
    // spacing.
    EXPECT_EQ(printed, sample.text);
    const fixtures::AssembledShader second = fixtures::AssembleShader(printed);
    ASSERT_TRUE(second.ok()) << second.error;
    // This still tells something when the text check above has failed: equal tokens then mean that
    // only the spelling differs, not the program.
    EXPECT_EQ(second.code, first.code);
  }
}

// Literals no decimal spells, and the forms every model shares, print as they were written.
TEST(ShaderRoundTripTest, SpecialLiteralsAndOperandFormsPrintAsWritten) {
  // The integers include both ends of the signed 32-bit range, and -0 differs from 0 only in its
  // sign, which the printer must keep. The other texts cover relative addressing with swizzle and
  // mask, predicates, loops, calls and face-dependent branches.
  constexpr std::string_view kTexts[] = {
      "ps_3_0\n"
      "def c1, 0x7fc00000, -0, 0x00000001, 3e+38\n"
      "defi i2, -2147483648, 2147483647, 0, -1\n"
      "mov oC0, c1\n",
      "vs_3_0\n"
      "defi i0, 3, 0, 1, 0\n"
      "dcl_texcoord15 v3\n"
      "dcl_position o0\n"
      "dcl_texcoord7 o1\n"
      "loop aL, i0\n"
      "mov o1[aL].xw, -c2[aL].wzyx\n"
      "endloop\n"
      "mov o0, v3\n",
      "vs_2_x\n"
      "defb b1, true\n"
      "dcl_position v0\n"
      "dcl_blendindices v1\n"
      "mova a0.x, v1.x\n"
      "mov r0, c10[a0.x]\n"
      "setp_gt p0, v0, c0\n"
      "(p0.y) add r0, r0, c1\n"
      "(!p0) mov r1, c2\n"
      "rep i0\n"
      "breakp p0.x\n"
      "ifc_ge r0.w, c1.w\n"
      "breakc_lt r0.z, c2.z\n"
      "endif\n"
      "endrep\n"
      "callnz l0, b1\n"
      "mov oPos, r0\n"
      "mov oD0, r1\n"
      "mov oT1.xy, r0\n"
      "ret\n"
      "label l0\n"
      "mov r2, c3\n"
      "ret\n",
      "ps_3_0\n"
      "dcl_texcoord v0\n"
      "dcl vFace\n"
      "ifc_gt vFace, c0.x\n"
      "mov r0, v0\n"
      "else\n"
      "mov r0, -v0\n"
      "endif\n"
      "mov oC0, r0\n",
  };
  for (std::string_view text : kTexts) {
    const fixtures::AssembledShader first = fixtures::AssembleShader(text);
    ASSERT_TRUE(first.ok()) << first.error;
    ShaderProgram program;
    const auto refusal = ReadShaderProgram(first.code, program);
    ASSERT_FALSE(refusal) << RefusalText(refusal);
    // The second validation runs only when the first one fails, to build the message.
    EXPECT_FALSE(ValidateShaderProgram(program)) << RefusalText(ValidateShaderProgram(program));
    EXPECT_EQ(PrintShaderProgram(program), text);
  }
}

}  // namespace
}  // namespace gfx9::shader
