// The decoded form of a program: every field the emitter and the interpreter read.
#include "platform/gfx9/shader/shader_reader.h"

#include <gtest/gtest.h>

#include <bit>

#include "fixtures/shader/shader_assembler.h"

namespace gfx9::shader {
namespace {

// One ps_3_0 program packs a constant definition, declarations, a biased texture load, a
// predicated mad and a comparison into one stream, and the checks walk the decoded form in source
// order. Instruction n comes from line n + 2 of the text, since the version line yields no
// instruction and the constant table lands in comments instead.
TEST(ShaderReaderTest, InstructionsKeepTheirOperandsModifiersAndDeclarations) {
  fixtures::ShaderConstantTable table;
  const fixtures::AssembledShader shader = fixtures::AssembleShader(
      "ps_3_0\n"
      "def c3, 1, 0.5, -2, 0.25\n"
      "dcl_texcoord2_centroid v1.xy\n"
      "dcl_cube s4\n"
      "texldb r0, v1, s4\n"
      "(!p0.y) mad_sat_pp r1.xz, -r0_abs.wzyx, c2[aL].x, v1\n"
      "setp_le p0, r0, c3\n"
      "mov oC0, r1\n",
      &table);
  ASSERT_TRUE(shader.ok()) << shader.error;
  ShaderProgram program;
  // The reader returns a refusal, so false means success. The fatal assertion keeps the indexed
  // checks below from running on a program that was not decoded.
  ASSERT_FALSE(ReadShaderProgram(shader.code, program));
  EXPECT_EQ(program.version, (ShaderVersion{ShaderStage::kPixel, 3, 0}));
  ASSERT_EQ(program.comments.size(), 1u);
  // The table's comment directly follows the version word, which is word 0.
  EXPECT_EQ(program.comments[0].offset, 1u);
  EXPECT_EQ(program.comments[0].words[0], MakeFourCC('C', 'T', 'A', 'B'));
  // The count spans the whole stream, with the version, the comment and the end token.
  EXPECT_EQ(program.words, shader.code.size());
  ASSERT_EQ(program.instructions.size(), 7u);

  const Instruction& def = program.instructions[0];
  EXPECT_EQ(def.opcode, Opcode::kDef);
  EXPECT_EQ(def.dst.type, RegisterType::kConst);
  EXPECT_EQ(def.dst.number, 3u);
  // Literals are held as raw words, so the third value, -2, has to be cast back to a float.
  EXPECT_EQ(std::bit_cast<float>(def.literal[2]), -2.0f);
  EXPECT_EQ(def.offset, shader.OffsetOfLine(2));

  const Instruction& input = program.instructions[1];
  EXPECT_EQ(input.opcode, Opcode::kDcl);
  EXPECT_EQ(input.declaration.usage, DeclUsage::kTexCoord);
  EXPECT_EQ(input.declaration.usage_index, 2u);
  EXPECT_EQ(input.dst.type, RegisterType::kInput);
  EXPECT_EQ(input.dst.mask, kMaskX | kMaskY);
  EXPECT_TRUE(input.dst.centroid);

  EXPECT_EQ(program.instructions[2].declaration.sampler_type, SamplerTextureType::kCube);
  EXPECT_EQ(program.instructions[2].dst.number, 4u);

  const Instruction& tex = program.instructions[3];
  EXPECT_EQ(tex.opcode, Opcode::kTex);
  // The bias form has no opcode of its own: it is kTex, told apart by tex_kind.
  EXPECT_EQ(tex.tex_kind, TexLoadKind::kBias);
  ASSERT_EQ(tex.source_count, 2u);
  EXPECT_EQ(tex.Source(1).type, RegisterType::kSampler);

  const Instruction& mad = program.instructions[4];
  EXPECT_EQ(mad.opcode, Opcode::kMad);
  EXPECT_TRUE(mad.predicated);
  EXPECT_EQ(mad.predicate.type, RegisterType::kPredicate);
  EXPECT_EQ(mad.predicate.modifier, SourceModifier::kNot);
  // A single component is spread over all four lanes, so .y reads as 1, 1, 1, 1.
  EXPECT_EQ(mad.predicate.swizzle, (std::array<uint8_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(mad.dst.mask, kMaskX | kMaskZ);
  EXPECT_TRUE(mad.dst.saturate);
  EXPECT_TRUE(mad.dst.partial_precision);
  // The predicate and the address register are kept in their own fields and do not count as
  // sources.
  ASSERT_EQ(mad.Sources().size(), 3u);
  EXPECT_EQ(mad.Source(0).modifier, SourceModifier::kAbsNegate);
  EXPECT_TRUE(mad.Source(0).Negated());
  EXPECT_TRUE(mad.Source(0).Absolute());
  EXPECT_EQ(mad.Source(0).swizzle, (std::array<uint8_t, 4>{3, 2, 1, 0}));
  EXPECT_TRUE(mad.Source(1).relative);
  // For c2[aL] the number is the base, 2, and the register added to it sits in address.
  EXPECT_EQ(mad.Source(1).number, 2u);
  EXPECT_EQ(mad.Source(1).address.type, RegisterType::kLoop);
  EXPECT_EQ(mad.Source(1).swizzle, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(mad.Source(2).type, RegisterType::kInput);

  EXPECT_EQ(program.instructions[5].comparison, Comparison::kLe);
  EXPECT_EQ(program.instructions[6].dst.type, RegisterType::kColorOut);
}

}  // namespace
}  // namespace gfx9::shader
