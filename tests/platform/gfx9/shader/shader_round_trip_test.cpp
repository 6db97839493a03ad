// Programs of every model through the whole chain: assembled, read back, validated, printed
// as the same text and assembled again to the same tokens.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace gfx9::shader
