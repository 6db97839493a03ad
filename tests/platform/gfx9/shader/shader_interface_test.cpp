// The interface worked out from a decoded program: linkage by semantic, definitions, the
// constants read, subroutines, and where each flow-control block continues.
#include "platform/gfx9/shader/shader_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/shader/shader_validator.h"

namespace gfx9::shader {
namespace {

// Checks what DescribeShaderInterface derives from a program. The tests hand shader text to
// InterfaceLoad, which assembles it, validates it and returns the decoded program; they then
// compare parts of the derived description with values worked out by hand. The stage follows from
// the text: a leading ps means pixel, anything else vertex. The helper records a failure with
// EXPECT and still returns, so a faulty text shows first as a message from here and then as
// mismatches in the calling test.
ShaderProgram InterfaceLoad(std::string_view text) {
  const fixtures::AssembledShader shader = fixtures::AssembleShader(text);
  EXPECT_TRUE(shader.ok()) << shader.error;
  ShaderProgram program;
  const ShaderStage stage = text.starts_with("ps") ? ShaderStage::kPixel : ShaderStage::kVertex;
  const auto refusal = ReadValidShader(shader.code, stage, program);
  EXPECT_FALSE(refusal) << (refusal ? std::string(ShaderRefusalText(refusal->reason)) +
                                          " at word " + std::to_string(refusal->offset)
                                    : "");
  return program;
}

TEST(ShaderInterfaceTest, Model2VertexOutputsAndPixelInputsLinkByTheirFixedSemantics) {
  const ShaderInterface vs =
      DescribeShaderInterface(InterfaceLoad("vs_2_0\n"
                                            "dcl_position v0\n"
                                            "dcl_color1 v3\n"
                                            "mov oT1.xy, v0\n"
                                            "mov oD0, v3\n"
                                            "mov oT1.z, v0.x\n"
                                            "mov oFog.x, v0.z\n"
                                            "mov oPos, v0\n"));
  // The list holds the declared registers without gaps, so v3 is entry 1. The size is asserted
  // first because the indexed checks would otherwise read past the end.
  ASSERT_EQ(vs.inputs.size(), 2u);
  EXPECT_EQ(vs.inputs[1].number, 3u);
  EXPECT_EQ(vs.inputs[1].semantic, (ShaderSemantic{DeclUsage::kColor, 1}));
  // Five movs give four outputs, since the two writes to oT1 share one entry.
  ASSERT_EQ(vs.outputs.size(), 4u);
  // By register type, then number: oPos and oFog (raster), oD0, oT1 with both writes' masks.
  EXPECT_EQ(vs.outputs[0].semantic, (ShaderSemantic{DeclUsage::kPosition, 0}));
  EXPECT_EQ(vs.outputs[1].semantic, (ShaderSemantic{DeclUsage::kFog, 0}));
  EXPECT_EQ(vs.outputs[2].semantic, (ShaderSemantic{DeclUsage::kColor, 0}));
  EXPECT_EQ(vs.outputs[3].semantic, (ShaderSemantic{DeclUsage::kTexCoord, 1}));
  EXPECT_EQ(vs.outputs[3].mask, kMaskX | kMaskY | kMaskZ);

  const ShaderInterface ps =
      DescribeShaderInterface(InterfaceLoad("ps_2_0\n"
                                            "dcl v0\n"
                                            "dcl_centroid t1.xy\n"
                                            "mov r0, t1\n"
                                            "mov oC0, v0\n"));
  ASSERT_EQ(ps.inputs.size(), 2u);
  // The text declares v0 and t1 without a usage, so the semantic comes from the register: v0 is
  // colour 0 and t1 is texture coordinate 1.
  EXPECT_EQ(ps.inputs[0].semantic, (ShaderSemantic{DeclUsage::kColor, 0}));
  EXPECT_EQ(ps.inputs[1].semantic, (ShaderSemantic{DeclUsage::kTexCoord, 1}));
  // This is the declared mask, .xy, although the mov reads all four components of t1.
  EXPECT_EQ(ps.inputs[1].mask, kMaskX | kMaskY);
  EXPECT_TRUE(ps.inputs[1].centroid);
  ASSERT_EQ(ps.outputs.size(), 1u);
  EXPECT_EQ(ps.outputs[0].semantic, (ShaderSemantic{DeclUsage::kColor, 0}));
}

TEST(ShaderInterfaceTest, Model3RegistersLinkByTheirDeclarations) {
  const ShaderInterface vs =
      DescribeShaderInterface(InterfaceLoad("vs_3_0\n"
                                            "dcl_position v0\n"
                                            "dcl_texcoord3 o7.xy\n"
                                            "dcl_color1 o2\n"
                                            "dcl_position o0\n"
                                            "mov o0, v0\n"
                                            "mov o2, v0\n"
                                            "mov o7.xy, v0\n"));
  ASSERT_EQ(vs.outputs.size(), 3u);
  // Outputs are ordered by register number and not by the text, which declares o7 first, then o2
  // and o0.
  EXPECT_EQ(vs.outputs[0].number, 0u);
  EXPECT_EQ(vs.outputs[1].number, 2u);
  EXPECT_EQ(vs.outputs[1].semantic, (ShaderSemantic{DeclUsage::kColor, 1}));
  EXPECT_EQ(vs.outputs[2].number, 7u);
  // Texture coordinate 3 leaves here in o7 and enters the pixel program below in v4: the stages
  // meet by semantic, not by register number.
  EXPECT_EQ(vs.outputs[2].semantic, (ShaderSemantic{DeclUsage::kTexCoord, 3}));
  EXPECT_EQ(vs.outputs[2].mask, kMaskX | kMaskY);

  const ShaderInterface ps =
      DescribeShaderInterface(InterfaceLoad("ps_3_0\n"
                                            "defi i1, 4, 0, 1, 0\n"
                                            "dcl_color1 v0\n"
                                            "dcl_texcoord3 v4.xy\n"
                                            "dcl vFace\n"
                                            "dcl_cube s2\n"
                                            "loop aL, i1\n"
                                            "add r0, r0, v0[aL]\n"
                                            "endloop\n"
                                            "if_gt vFace, c0.x\n"
                                            "texld r1, v4, s2\n"
                                            "endif\n"
                                            "mov oC0, r0\n"));
  // vFace has a dcl line as well but is no entry in this list; reads_face reports it.
  ASSERT_EQ(ps.inputs.size(), 2u);
  EXPECT_EQ(ps.inputs[0].semantic, (ShaderSemantic{DeclUsage::kColor, 1}));
  EXPECT_EQ(ps.inputs[1].semantic, (ShaderSemantic{DeclUsage::kTexCoord, 3}));
  EXPECT_TRUE(ps.reads_face);
  EXPECT_FALSE(ps.reads_position);
  // Set by v0[aL], where the register reached depends on the loop counter.
  EXPECT_TRUE(ps.relative_inputs);
  EXPECT_EQ(ps.samplers[2], SamplerTextureType::kCube);
  // One bit per register, so i1 gives 2. The bit is set even though the program defines i1 itself.
  EXPECT_EQ(ps.int_constants, 1u << 1);
  ASSERT_EQ(ps.definitions.size(), 1u);
  EXPECT_EQ(ps.definitions[0].type, RegisterType::kConstInt);
  // Literals are kept as unsigned words; the first one of the defi is the loop's count, 4.
  EXPECT_EQ(ps.definitions[0].literal[0], 4u);
}

TEST(ShaderInterfaceTest, ConstantsReadByNumberAndThroughTheAddressRegisters) {
  const ShaderInterface direct =
      DescribeShaderInterface(InterfaceLoad("vs_2_0\n"
                                            "dcl_position v0\n"
                                            "m4x4 oPos, v0, c8\n"
                                            "mov oD0, c3\n"));
  // The value is the highest register read directly, plus one: m4x4 with c8 reads c8 to c11, which
  // gives 12, and c3 lies below that.
  EXPECT_EQ(direct.float_constants, 12u);  // the matrix's four rows
  EXPECT_FALSE(direct.relative_float_constants);
  const ShaderInterface relative =
      DescribeShaderInterface(InterfaceLoad("vs_2_x\n"
                                            "defb b2, true\n"
                                            "dcl_position v0\n"
                                            "mova a0.x, v0.x\n"
                                            "mov r3, c[a0.x + 10]\n"
                                            "setp_gt p0, v0, c1\n"
                                            "if b2\n"
                                            "(p0.y) add r3, r3, c2\n"
                                            "endif\n"
                                            "mov oPos, r3\n"));
  EXPECT_TRUE(relative.relative_float_constants);
  // Direct reads reach c2, hence 3. The base 10 of c[a0.x + 10] does not raise the value, so a
  // reader of this field must look at relative_float_constants too.
  EXPECT_EQ(relative.float_constants, 3u);
  EXPECT_TRUE(relative.writes_address);
  EXPECT_TRUE(relative.uses_predicate);
  EXPECT_EQ(relative.bool_constants, 1u << 2);
  // Again the highest number plus one: r3 is the sole temporary used, yet the result is 4.
  EXPECT_EQ(relative.temps, 4u);
}

TEST(ShaderInterfaceTest, BlocksNameWhereTheyContinueAndSubroutinesTheirRange) {
  // The numbers on the right are instruction indices, the same ones that index partner. The
  // version line is not an instruction and has none.
  const ShaderProgram program = InterfaceLoad(
      "vs_3_0\n"
      "defi i0, 3, 0, 1, 0\n"   // 0
      "defb b0, true\n"         // 1
      "dcl_position o0\n"       // 2
      "loop aL, i0\n"           // 3
      "if b0\n"                 // 4
      "break\n"                 // 5
      "else\n"                  // 6
      "rep i0\n"                // 7
      "breakc_gt r0.x, c0.x\n"  // 8
      "endrep\n"                // 9
      "endif\n"                 // 10
      "break_lt r0.y, c0.y\n"   // 11
      "endloop\n"               // 12
      "if b0\n"                 // 13
      "call l4\n"               // 14
      "endif\n"                 // 15
      "mov o0, c0\n"            // 16
      "ret\n"                   // 17
      "label l4\n"              // 18
      "mov r0, c1\n"            // 19
      "ret\n");                 // 20
  const ShaderInterface in = DescribeShaderInterface(program);
  ASSERT_EQ(in.partner.size(), 21u);
  // A loop and its endloop name each other.
  EXPECT_EQ(in.partner[3], 12u);
  EXPECT_EQ(in.partner[12], 3u);
  // An if with an else forms a ring: the if at 4 names the else at 6, that names the endif at 10,
  // and the endif names the if again.
  EXPECT_EQ(in.partner[4], 6u);
  EXPECT_EQ(in.partner[6], 10u);
  EXPECT_EQ(in.partner[10], 4u);
  // A break names the end of the innermost loop or rep and passes over ifs: this one stands inside
  // the if at 4 and still gets 12.
  EXPECT_EQ(in.partner[5], 12u);
  // This breakc stands in the rep, so it gets the endrep at 9. The break at 11 comes after that
  // rep has closed and belongs to the outer loop again.
  EXPECT_EQ(in.partner[8], 9u);
  EXPECT_EQ(in.partner[11], 12u);
  // Without an else, the if names its endif directly.
  EXPECT_EQ(in.partner[13], 15u);
  EXPECT_EQ(in.partner[15], 13u);
  EXPECT_EQ(in.partner[16], kNoPartner);
  EXPECT_EQ(in.main_end, 17u);
  ASSERT_EQ(in.subroutines.size(), 1u);
  const ShaderSubroutine* l4 = in.FindSubroutine(4);
  ASSERT_NE(l4, nullptr);
  // The range includes the label itself and the closing ret.
  EXPECT_EQ(l4->first, 18u);
  EXPECT_EQ(l4->last, 20u);
  // A label number the program does not have gives null, which callers must test for.
  EXPECT_EQ(in.FindSubroutine(0), nullptr);
}

TEST(ShaderInterfaceTest, TheLongVertexProgramHasItsLoopsAndCalls) {
  // The argument is the number of executable instructions, as the count below confirms;
  // declarations and definitions come on top of it.
  const std::string text = fixtures::LongVertexShader(200);
  const ShaderProgram program = InterfaceLoad(text);
  size_t executable = 0;
  for (const Instruction& ins : program.instructions) {
    const bool declaration = ins.opcode == Opcode::kDcl || ins.opcode == Opcode::kDef ||
                             ins.opcode == Opcode::kDefI || ins.opcode == Opcode::kDefB;
    if (!declaration) ++executable;
  }
  EXPECT_EQ(executable, 200u);
  const ShaderInterface in = DescribeShaderInterface(program);
  EXPECT_EQ(in.subroutines.size(), 2u);
  EXPECT_TRUE(in.relative_float_constants);
}

}  // namespace
}  // namespace gfx9::shader
