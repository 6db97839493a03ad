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
    ASSERT_FALSE(refusal) << RefusalText(refusal);
    const auto invalid = ValidateShaderProgram(program);
    EXPECT_FALSE(invalid) << RefusalText(invalid);
    EXPECT_EQ(ShaderVersionName(program.version), sample.model);
    EXPECT_EQ(program.words, first.code.size());
    const std::string printed = PrintShaderProgram(program);
    EXPECT_EQ(printed, sample.text);
    const fixtures::AssembledShader second = fixtures::AssembleShader(printed);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.code, first.code);
  }
}

// Literals no decimal spells, and the forms every model shares, print as they were written.
TEST(ShaderRoundTripTest, SpecialLiteralsAndOperandFormsPrintAsWritten) {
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
  };
  for (std::string_view text : kTexts) {
    const fixtures::AssembledShader first = fixtures::AssembleShader(text);
    ASSERT_TRUE(first.ok()) << first.error;
    ShaderProgram program;
    const auto refusal = ReadShaderProgram(first.code, program);
    ASSERT_FALSE(refusal) << RefusalText(refusal);
    EXPECT_FALSE(ValidateShaderProgram(program)) << RefusalText(ValidateShaderProgram(program));
    EXPECT_EQ(PrintShaderProgram(program), text);
  }
}

}  // namespace
}  // namespace gfx9::shader
