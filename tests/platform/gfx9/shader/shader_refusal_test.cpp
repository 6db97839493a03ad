// Damaged and invalid programs are refused by the device on both backends alike, with the
// word offset and the reason; valid ones pass the validator on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9::shader {
namespace {

using fixtures::AssembledShader;
using fixtures::ShaderDamage;
using testing::DeviceHolder;
using testing::Ref;
using Reason = ShaderRefusalReason;

struct RefusalCase {
  const char* what;
  std::string_view text;
  bool check_model;  // false: the assembler writes what the model does not have
  std::optional<ShaderDamage> damage;
  // Passed to DamageShader and read only when damage is set. It is separate from line because the
  // damage and the refusal may be placed differently; rows that damage the stream as a whole leave
  // it at 0.
  size_t damaged_line;
  size_t line;    // the line whose instruction holds the faulty word; 0 for the stream itself
  uint32_t word;  // word within that instruction (or the absolute offset when line is 0)
  Reason reason;
  bool at_end = false;  // the offset is the end token's (where it should be when dropped)
};

// A program that is valid as it stands, so that a refusal of a row using it can come only from the
// damage done to it.
constexpr std::string_view kTwoMoves =
    "ps_3_0\n"
    "mov r0, c0\n"
    "mov oC0, r0\n";

// Every row is handed to CreatePixelShader, whatever its text, which is how the vs_3_0 row comes
// to be refused for its stage. Rows with check_model false hold programs that the assembler would
// otherwise reject itself, such as r12 in ps_2_0, and these have to reach the device to be tested.
const RefusalCase kDeviceRefusals[] = {
    {"length disagreeing with the operands", kTwoMoves, true, ShaderDamage::kLengthPlusOne, 2, 2, 0,
     Reason::kLengthMismatch},
    {"oPos in a pixel program", "ps_3_0\nmov oPos, c0\nmov oC0, c0\n", false, std::nullopt, 0, 2, 1,
     Reason::kRegisterNotInModel},
    {"oC0 written by mul in ps_2_0", "ps_2_0\nmul oC0, c0, c1\n", true, std::nullopt, 0, 2, 1,
     Reason::kBadOutputWrite},
    {"temp beyond the file", "ps_2_0\nmov r12, c0\nmov oC0, r12\n", false, std::nullopt, 0, 2, 1,
     Reason::kRegisterOutOfRange},
    {"comment past the end", kTwoMoves, true, ShaderDamage::kCommentPastEnd, 0, 0, 1,
     Reason::kCommentPastEnd},
    {"no end token within the size", kTwoMoves, true, ShaderDamage::kNoEndToken, 0, 0, 0,
     Reason::kNoEndToken, true},
    {"sampler without dcl", "ps_2_0\ndcl t0.xy\ntexld r0, t0, s0\nmov oC0, r0\n", true,
     std::nullopt, 0, 3, 3, Reason::kUndeclaredRegister},
    {"version 1.4", "ps_1_4\nmov r0, c0\n", false, std::nullopt, 0, 0, 0,
     Reason::kUnsupportedVersion},
    {"version 4.0", "ps_4_0\nmov oC0, c0\n", false, std::nullopt, 0, 0, 0,
     Reason::kUnsupportedVersion},
    {"a vertex program as a pixel program", "vs_3_0\ndcl_position o0\nmov o0, c0\n", true,
     std::nullopt, 0, 0, 0, Reason::kWrongStage},
};

// The stream of a case with its table, and the refusal it must get.
std::vector<DWORD> CaseCode(const RefusalCase& c, ShaderRefusal* expected) {
  // Passing a table, even one with no entries filled in here, puts a comment behind the version
  // word. Instruction offsets therefore cannot be counted from the text alone and are taken from
  // OffsetOfLine.
  const fixtures::ShaderConstantTable table;
  const AssembledShader shader = fixtures::AssembleShader(c.text, &table, {c.check_model});
  // A fatal assertion needs a function returning void, so a failed assembly is recorded here and
  // the function still returns a stream.
  EXPECT_TRUE(shader.ok()) << c.what << ": " << shader.error;
  std::vector<DWORD> code =
      c.damage ? fixtures::DamageShader(shader, *c.damage, c.damaged_line) : shader.code;
  expected->reason = c.reason;
  expected->offset = c.at_end ? static_cast<uint32_t>(shader.code.size() - 1)
                     : c.line ? shader.OffsetOfLine(c.line) + c.word
                              : c.word;
  return code;
}

// Runs each test once for every backend in AllBackends, with a new small device for each run.
class ShaderRefusalTest : public ::testing::TestWithParam<plat::DriverKind> {
 protected:
  // GoogleTest does not run the test body after a skip or a fatal failure in SetUp, so the bodies
  // may use device_ without checking it.
  void SetUp() override {
    std::string why;
    IDirect3D9* direct3d = testing::MakeDirect3D(GetParam(), &why);
    if (!direct3d) GTEST_SKIP() << why;
    device_.emplace(direct3d, 16, 16);
    ASSERT_EQ(device_->result(), D3D_OK);
  }

  // Optional because the holder can be built only once SetUp knows that the backend is available.
  std::optional<DeviceHolder> device_;
};

TEST_P(ShaderRefusalTest, InvalidProgramsAreRefusedWithOffsetAndReason) {
  IDirect3DDevice9* device = device_->get();
  for (const RefusalCase& c : kDeviceRefusals) {
    SCOPED_TRACE(c.what);
    ShaderRefusal expected;
    const std::vector<DWORD> code = CaseCode(c, &expected);
    Ref<IDirect3DPixelShader9> shader;
    // The word count goes along with the pointer, since one row has no end token and only the
    // count bounds that stream.
    EXPECT_EQ(device->CreatePixelShader(code.data(), shader.out(), code.size()),
              D3DERR_INVALIDCALL);
    // A refused creation must leave the output pointer empty.
    EXPECT_FALSE(shader);
    // Fatal, because the next lines read through the refusal; a device that fails without
    // recording one ends the test here.
    ASSERT_TRUE(device->LastShaderRefusal());
    EXPECT_EQ(device->LastShaderRefusal()->reason, expected.reason)
        << ShaderRefusalText(device->LastShaderRefusal()->reason);
    EXPECT_EQ(device->LastShaderRefusal()->offset, expected.offset);
  }
}

// Creates the sample programs through the entry point of their own stage. Any refusal fails the
// test, except that of a vertex program with texldl on OpenGL, which must be refused as
// kBackendRefused: the program is valid, and it is the backend that cannot take it.
TEST_P(ShaderRefusalTest, ValidProgramsCreateOnEitherBackend) {
  IDirect3DDevice9* device = device_->get();
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) {
    SCOPED_TRACE(std::string(sample.model));
    const fixtures::ShaderConstantTable table;
    const AssembledShader program = fixtures::AssembleShader(sample.text, &table);
    ASSERT_TRUE(program.ok()) << program.error;
    HRESULT result = D3D_OK;
    if (sample.model.starts_with("ps")) {
      Ref<IDirect3DPixelShader9> shader;
      result = device->CreatePixelShader(program.code.data(), shader.out(), program.code.size());
    } else {
      Ref<IDirect3DVertexShader9> shader;
      result = device->CreateVertexShader(program.code.data(), shader.out(), program.code.size());
    }
    // Both backends create every valid program of every model, but for vertex texture fetch
    // on OpenGL, which offers no vertex texture format.
    const bool vertex_texture =
        sample.model.starts_with("vs") &&
        std::string_view(sample.text).find("texldl") != std::string_view::npos;
    // Here the refusal is the expected result, so the sample is finished and must not fall through
    // to the success checks.
    if (vertex_texture && GetParam() == plat::DriverKind::kReal) {
      EXPECT_EQ(result, D3DERR_INVALIDCALL);
      ASSERT_TRUE(device->LastShaderRefusal());
      EXPECT_EQ(device->LastShaderRefusal()->reason, Reason::kBackendRefused);
      continue;
    }
    EXPECT_EQ(result, D3D_OK) << (device->LastShaderRefusal()
                                      ? ShaderRefusalText(device->LastShaderRefusal()->reason)
                                      : "");
    // A successful creation must also clear the last refusal. Otherwise the reason left by an
    // earlier refused sample would be taken for this one's.
    EXPECT_FALSE(device->LastShaderRefusal());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ShaderRefusalTest, ::testing::ValuesIn(testing::AllBackends()),
                         [](const ::testing::TestParamInfo<plat::DriverKind>& info) {
                           // GoogleTest requires the names made here to be unique within the
                           // suite.
                           return testing::BackendName(info.param);
                         });

// The validator's rules beyond the device table, one program each.
const RefusalCase kValidatorRefusals[] = {
    {"ps_2_0 takes no arbitrary swizzle", "ps_2_0\nmov r0, c0.yx\nmov oC0, r0\n", true,
     std::nullopt, 0, 2, 2, Reason::kBadSwizzle},
    {"a dcl after the first instruction", "ps_2_0\nmov r0, c0\ndcl t0\nmov oC0, r0\n", true,
     std::nullopt, 0, 3, 0, Reason::kDeclarationAfterCode},
    {"a register declared twice", "ps_2_0\ndcl t0\ndcl t0.xy\nmov oC0, t0\n", true, std::nullopt, 0,
     3, 2, Reason::kDuplicateDeclaration},
    {"an input read without its dcl", "ps_3_0\nmov oC0, v0\n", true, std::nullopt, 0, 2, 2,
     Reason::kUndeclaredRegister},
    {"an output read", "ps_3_0\nmov oC0, c0\nmov r0, oC0\nmov oC1, r0\n", false, std::nullopt, 0, 3,
     2, Reason::kOutputRead},
    {"no colour written", "ps_3_0\nmov r0, c0\n", true, std::nullopt, 0, 0, 0,
     Reason::kMissingOutput, true},
    {"no position written", "vs_2_0\nmov oD0, c0\n", true, std::nullopt, 0, 0, 0,
     Reason::kMissingOutput, true},
    {"an endif without its if", "ps_3_0\nmov oC0, c0\nendif\n", true, std::nullopt, 0, 3, 0,
     Reason::kBadFlowControl},
    {"an if left open", "ps_3_0\ndefb b0, true\nif b0\nmov oC0, c0\n", true, std::nullopt, 0, 0, 0,
     Reason::kBadFlowControl, true},
    {"a break outside a loop", "ps_3_0\nbreak\nmov oC0, c0\n", true, std::nullopt, 0, 2, 0,
     Reason::kBadFlowControl},
    {"a call to no label", "ps_3_0\ncall l3\nmov oC0, c0\n", true, std::nullopt, 0, 2, 1,
     Reason::kUndefinedLabel},
    {"c224 in ps_3_0", "ps_3_0\nmov oC0, c224\n", false, std::nullopt, 0, 2, 2,
     Reason::kRegisterOutOfRange},
    {"saturate in vs_2_0", "vs_2_0\nmov_sat oPos, c0\n", false, std::nullopt, 0, 2, 1,
     Reason::kBadResultModifier},
    {"a predicate in ps_2_0", "ps_2_0\n(p0) mov oC0, c0\n", false, std::nullopt, 0, 2, 2,
     Reason::kBadPredicate},
    {"relative addressing in ps_2_0", "ps_2_0\nmov oC0, c0[aL]\n", false, std::nullopt, 0, 2, 2,
     Reason::kBadRelativeAddress},
    {"an opcode ps_2_0 does not have", "ps_2_0\ndsx r0, c0\nmov oC0, r0\n", false, std::nullopt, 0,
     2, 0, Reason::kOpcodeNotInModel},
    {"a scalar instruction without a replicate swizzle", "ps_3_0\nrcp r0, c0\nmov oC0, r0\n", true,
     std::nullopt, 0, 2, 2, Reason::kBadSwizzle},
    {"a colour output of ps_2_0 written in part", "ps_2_0\nmov oC0.xyz, c0\n", true, std::nullopt,
     0, 2, 1, Reason::kBadWriteMask},
    {"defb with a value beyond true", "ps_3_0\ndefb b0, 0x00000002\nmov oC0, c0\n", false,
     std::nullopt, 0, 2, 2, Reason::kBadConstant},
    {"a model-2 texture load from a constant", "ps_2_0\ndcl_2d s0\ntexld r0, c0, s0\nmov oC0, r0\n",
     true, std::nullopt, 0, 3, 2, Reason::kBadOperand},
    {"a negated texture coordinate in ps_2_x",
     "ps_2_x\ndcl t0\ndcl_2d s0\ntexld r0, -t0, s0\nmov oC0, r0\n", true, std::nullopt, 0, 4, 2,
     Reason::kBadSourceModifier},
    {"a swizzled texture coordinate in ps_2_0",
     "ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t0.yx, s0\nmov oC0, r0\n", true, std::nullopt, 0, 4, 2,
     Reason::kBadSwizzle},
    {"a sampler declared without a texture type", "ps_3_0\ndcl s0\nmov oC0, c0\n", true,
     std::nullopt, 0, 2, 1, Reason::kBadDeclaration},
    {"a vs_3_0 output written without its dcl", "vs_3_0\ndcl_position o0\nmov o0, c0\nmov o1, c0\n",
     true, std::nullopt, 0, 4, 1, Reason::kUndeclaredRegister},
    {"ps_2_0 beyond 32 texture loads",
     "ps_2_0\ndcl t0\ndcl_2d s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\ntexld r0, t0, s0\n"
     "texld r0, t0, s0\nmov oC0, r0\n",
     true, std::nullopt, 0, 36, 0, Reason::kTooManyInstructions},
};

TEST(ShaderValidatorTest, ProgramsBreakingTheirModelsRulesAreRefusedAtTheWordAtFault) {
  for (const RefusalCase& c : kValidatorRefusals) {
    SCOPED_TRACE(c.what);
    ShaderRefusal expected;
    const std::vector<DWORD> code = CaseCode(c, &expected);
    // The table mixes both stages, so the stage follows the text; a fixed one would get rows of
    // the other stage refused as kWrongStage before their own rule is reached.
    const ShaderStage stage = c.text.starts_with("ps") ? ShaderStage::kPixel : ShaderStage::kVertex;
    ShaderProgram program;
    const auto refusal = ReadValidShader(code, stage, program);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, expected.reason) << ShaderRefusalText(refusal->reason);
    EXPECT_EQ(refusal->offset, expected.offset);
  }
}

// The sample has to be a pixel program, as the stage passed below is fixed; a vertex program would
// be refused for its stage at every length and show nothing about the end of the words.
TEST(ShaderValidatorTest, ReaderNeverLooksPastTheGivenWords) {
  // Every prefix of a valid program is refused, and none is read beyond its end.
  const AssembledShader program =
      fixtures::AssembleShader(fixtures::EveryInstructionShaders()[5].text);
  ASSERT_TRUE(program.ok()) << program.error;
  // Starts with no words at all and stops one short of the full size, since the complete program
  // is valid and would be accepted.
  for (size_t size = 0; size < program.code.size(); ++size) {
    // Each prefix is copied into a vector of its own, so a read past its end leaves the vector
    // instead of quietly finding the rest of the program.
    const std::vector<DWORD> prefix(program.code.begin(),
                                    program.code.begin() + static_cast<ptrdiff_t>(size));
    ShaderProgram decoded;
    EXPECT_TRUE(ReadValidShader(prefix, ShaderStage::kPixel, decoded)) << size;
  }
}

}  // namespace
}  // namespace gfx9::shader

namespace gfx9::shader {
namespace {

// Creates a pixel or vertex program on the recorder; the refusal reason, or none.
std::optional<Reason> CreateOnRecorder(IDirect3DDevice9* device, const std::string& text) {
  // Built without a table and with the model check off, so that registers beyond the model's range
  // still assemble and the refusal comes from the device.
  const AssembledShader shader = fixtures::AssembleShader(text, nullptr, {false});
  EXPECT_TRUE(shader.ok()) << shader.error;
  HRESULT result = D3D_OK;
  if (text.starts_with("ps")) {
    Ref<IDirect3DPixelShader9> pixel;
    result = device->CreatePixelShader(shader.code.data(), pixel.out(), shader.code.size());
  } else {
    Ref<IDirect3DVertexShader9> vertex;
    result = device->CreateVertexShader(shader.code.data(), vertex.out(), shader.code.size());
  }
  if (result == D3D_OK) return std::nullopt;
  // A creation that fails without recording a refusal is given as kNoCode, so that it cannot pass
  // for an acceptance, which is the empty result.
  return device->LastShaderRefusal() ? device->LastShaderRefusal()->reason : Reason::kNoCode;
}

// Tests each limit from both sides: a program that uses exactly what the caps report is created,
// and one that needs a single unit more is refused with the reason for that limit. Changing a cap
// without the validator, or the validator without the cap, breaks one of the two halves.
TEST(ShaderCapsTest, TheCapsPromiseWhatCreationAccepts) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  D3DCAPS9 caps{};
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  const auto temp_program = [](int temps) {
    // Registers count from 0, so a program needing 12 temps names r11, and asking for one more
    // names the first register out of range.
    const std::string last = "r" + std::to_string(temps - 1);
    return "ps_2_x\nmov " + last + ", c0\nmov oC0, " + last + "\n";
  };
  EXPECT_EQ(CreateOnRecorder(device.get(), temp_program(caps.PS20Caps.NumTemps)), std::nullopt);
  EXPECT_EQ(CreateOnRecorder(device.get(), temp_program(caps.PS20Caps.NumTemps + 1)),
            Reason::kRegisterOutOfRange);
  const auto slot_program = [](int slots) {
    std::string text = "ps_2_x\n";
    // Starts at 1 because the closing mov oC0 takes a slot too: 3 slots give two moves to r0 and
    // the output.
    for (int i = 1; i < slots; ++i) text += "mov r0, c0\n";
    return text + "mov oC0, r0\n";
  };
  EXPECT_EQ(CreateOnRecorder(device.get(), slot_program(caps.PS20Caps.NumInstructionSlots)),
            std::nullopt);
  EXPECT_EQ(CreateOnRecorder(device.get(), slot_program(caps.PS20Caps.NumInstructionSlots + 1)),
            Reason::kTooManyInstructions);
  const auto constant_program = [](DWORD constants) {
    // The highest constant is one below the count, so 256 constants end at c255.
    return "vs_3_0\ndcl_position o0\nmov o0, c" + std::to_string(constants - 1) + "\n";
  };
  EXPECT_EQ(CreateOnRecorder(device.get(), constant_program(caps.MaxVertexShaderConst)),
            std::nullopt);
  EXPECT_EQ(CreateOnRecorder(device.get(), constant_program(caps.MaxVertexShaderConst + 1)),
            Reason::kRegisterOutOfRange);
  EXPECT_EQ(caps.PixelShaderVersion, 0xFFFF0300u);
  EXPECT_EQ(caps.VertexShaderVersion, 0xFFFE0300u);
}

}  // namespace
}  // namespace gfx9::shader

namespace gfx9::shader {
namespace {

// `depth` blocks opened by `open` (one line, "%" standing for the depth so far) nested in
// one another around a move, each closed by `close`, inside the frame of a program.
std::string NestedProgram(std::string_view head, std::string_view open, std::string_view close,
                          int depth, std::string_view tail) {
  // The head and the tail bring their own line breaks, while open and close get one here. The text
  // of open is repeated unchanged at each depth, so "rep i0" with depth 2 gives rep i0, rep i0,
  // the move, endrep, endrep. The move writes the r0 that the tail copies to the output.
  std::string text(head);
  for (int d = 0; d < depth; ++d) text += std::string(open) + "\n";
  text += "mov r0, c0\n";
  for (int d = 0; d < depth; ++d) text += std::string(close) + "\n";
  return text + std::string(tail);
}

// Nesting up to the depth the caps report is accepted, one deeper refused at the block that
// goes too deep.
TEST(ShaderCapsTest, NestingOneDeeperThanTheCapsIsRefused) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  D3DCAPS9 caps{};
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  // The 2_x rows take their depths from the caps, so they follow the device if its limits change;
  // the other rows use fixed depths of their model.
  const int vs_static = caps.VS20Caps.StaticFlowControlDepth;
  const int vs_dynamic = caps.VS20Caps.DynamicFlowControlDepth;
  const int ps_static = caps.PS20Caps.StaticFlowControlDepth;
  const int ps_dynamic = caps.PS20Caps.DynamicFlowControlDepth;
  // Keeps the vs_2_x rows meaningful: their static depth must exceed the single level of the
  // vs_2_0 row, and the dynamic one must allow at least one block.
  ASSERT_GT(vs_static, 1);
  ASSERT_GT(vs_dynamic, 0);
  // The heads hold the definitions and declarations, which have to come before the first
  // instruction. i0 serves the loops and reps, b0 the if on a constant, and vs_3_0 must declare o0
  // before it may write it.
  constexpr std::string_view kVs2x = "vs_2_x\ndefi i0, 2, 0, 1, 0\ndefb b0, true\n";
  constexpr std::string_view kVs2xEnd = "mov oPos, r0\n";
  constexpr std::string_view kVs30 = "vs_3_0\ndefi i0, 2, 0, 1, 0\ndcl_position o0\n";
  constexpr std::string_view kVs30End = "mov o0, r0\n";
  constexpr std::string_view kPs2x = "ps_2_x\ndefi i0, 2, 0, 1, 0\ndefb b0, true\n";
  constexpr std::string_view kPs30 = "ps_3_0\ndefi i0, 2, 0, 1, 0\n";
  constexpr std::string_view kPsEnd = "mov oC0, r0\n";
  const struct {
    const char* what;
    std::string_view head, open, close;
    int depth;  // the depth the model allows
    std::string_view tail;
  } cases[] = {
      {"vs_2_x rep", kVs2x, "rep i0", "endrep", vs_static, kVs2xEnd},
      {"vs_2_x loop", kVs2x, "loop aL, i0", "endloop", vs_static, kVs2xEnd},
      {"vs_2_x ifc", kVs2x, "if_gt c0.x, c1.x", "endif", vs_dynamic, kVs2xEnd},
      {"vs_3_0 loop", kVs30, "loop aL, i0", "endloop", 4, kVs30End},
      {"vs_3_0 ifc", kVs30, "ifc_lt c0.x, c1.x", "endif", 24, kVs30End},
      {"ps_2_x rep", kPs2x, "rep i0", "endrep", ps_static, kPsEnd},
      {"ps_2_x ifc", kPs2x, "if_ne c0.x, c1.x", "endif", ps_dynamic, kPsEnd},
      {"ps_3_0 rep", kPs30, "rep i0", "endrep", 4, kPsEnd},
      {"ps_3_0 ifc", kPs30, "if_ge c0.x, c1.x", "endif", 24, kPsEnd},
      {"vs_2_0 loop", "vs_2_0\ndefi i0, 2, 0, 1, 0\n", "loop aL, i0", "endloop", 1, kVs2xEnd},
      {"vs_2_x if on a constant", kVs2x, "if b0", "endif", 16, kVs2xEnd},
      {"ps_3_0 if on a constant", "ps_3_0\ndefb b0, true\n", "if b0", "endif", 24, kPsEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        CreateOnRecorder(device.get(), NestedProgram(c.head, c.open, c.close, c.depth, c.tail)),
        std::nullopt);
    // Differs from the accepted program by one opening and one closing line, so the depth alone
    // can explain the refusal.
    const std::string deeper = NestedProgram(c.head, c.open, c.close, c.depth + 1, c.tail);
    EXPECT_EQ(CreateOnRecorder(device.get(), deeper), Reason::kNestingTooDeep);
    // At the innermost opening line: the head's lines, then the blocks.
    const AssembledShader shader = fixtures::AssembleShader(deeper, nullptr, {false});
    ShaderProgram program;
    const ShaderStage stage = deeper.starts_with("ps") ? ShaderStage::kPixel : ShaderStage::kVertex;
    const auto refusal = ReadValidShader(shader.code, stage, program);
    ASSERT_TRUE(refusal);
    const size_t head_lines = static_cast<size_t>(std::count(c.head.begin(), c.head.end(), '\n'));
    EXPECT_EQ(refusal->offset, shader.OffsetOfLine(head_lines + static_cast<size_t>(c.depth) + 1));
  }
}

// A chain of calls: main calls l1, l1 calls l2, ... down to l`depth`.
std::string CallChainProgram(std::string_view head, int depth, std::string_view tail) {
  std::string text(head);
  // The main part ends in its own ret before the first label, which keeps the subroutine bodies
  // out of its flow.
  text += "call l1\n" + std::string(tail) + "ret\n";
  for (int d = 1; d <= depth; ++d) {
    text += "label l" + std::to_string(d) + "\n";
    // The last subroutine calls nothing, so no call lacks its label. Depth 2 gives main to l1 and
    // l1 to l2: two calls deep.
    if (d < depth) text += "call l" + std::to_string(d + 1) + "\n";
    text += "mov r0, c0\nret\n";
  }
  return text;
}

// Nested calls are held to the static flow control depth, as loops are. The vs_2_x chain is tried
// at the limit and one beyond it, the vs_2_0 chain at 1 and 2.
TEST(ShaderCapsTest, CallChainsDeeperThanTheCapsAndRecursionAreRefused) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  D3DCAPS9 caps{};
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  const int depth = caps.VS20Caps.StaticFlowControlDepth;
  EXPECT_EQ(CreateOnRecorder(device.get(), CallChainProgram("vs_2_x\n", depth, "mov oPos, c0\n")),
            std::nullopt);
  EXPECT_EQ(
      CreateOnRecorder(device.get(), CallChainProgram("vs_2_x\n", depth + 1, "mov oPos, c0\n")),
      Reason::kNestingTooDeep);
  EXPECT_EQ(CreateOnRecorder(device.get(), CallChainProgram("vs_2_0\n", 1, "mov oPos, c0\n")),
            std::nullopt);
  EXPECT_EQ(CreateOnRecorder(device.get(), CallChainProgram("vs_2_0\n", 2, "mov oPos, c0\n")),
            Reason::kNestingTooDeep);
  EXPECT_EQ(CreateOnRecorder(device.get(),
                             CallChainProgram("ps_2_x\n", caps.PS20Caps.StaticFlowControlDepth + 1,
                                              "mov oC0, c0\n")),
            Reason::kNestingTooDeep);
  // l0 calls l1 and l1 calls l0 again, so the chain has no depth to measure. It must be refused as
  // bad flow control and not as nesting that is too deep.
  const std::string recursion =
      "ps_3_0\ncall l0\nmov oC0, c0\nret\n"
      "label l0\ncall l1\nret\n"
      "label l1\ncall l0\nret\n";
  EXPECT_EQ(CreateOnRecorder(device.get(), recursion), Reason::kBadFlowControl);
}

// Whether aL may be used depends on where the code is called from, not only on where it stands. A
// subroutine may read aL when every call that leads to it is inside a loop; a single call from
// outside is enough for a refusal, even when another call is inside one. The rule follows chains
// too: main calls l1 outside a loop, l1 calls l0, and the read in l0 is refused. A rep does not
// count as a loop here.
TEST(ShaderValidatorTest, TheLoopCounterIsReadOnlyInsideALoop) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  // Shared by all the bodies: i0 controls the loops, and o0 is the declared position that every
  // body writes, so that a missing output cannot be the reason for a refusal.
  const std::string head = "vs_3_0\ndefi i0, 2, 0, 1, 0\ndcl_position o0\n";
  const struct {
    const char* what;
    std::string body;
    // Empty when the program must be created, which is also what CreateOnRecorder returns on
    // success, so the two compare directly.
    std::optional<Reason> refusal;
  } cases[] = {
      {"inside its loop", "loop aL, i0\nadd r0, r0, c2[aL]\nendloop\nmov o0, r0\n", std::nullopt},
      {"after its loop", "loop aL, i0\nendloop\nmov o0, c2[aL]\n", Reason::kBadRelativeAddress},
      {"inside a rep only", "rep i0\nadd r0, r0, c2[aL]\nendrep\nmov o0, r0\n",
       Reason::kBadRelativeAddress},
      {"in a subroutine every loop calls",
       "loop aL, i0\ncall l0\nendloop\nmov o0, r0\nret\nlabel l0\nadd r0, r0, c2[aL]\nret\n",
       std::nullopt},
      {"in a subroutine called outside a loop",
       "loop aL, i0\ncall l0\nendloop\ncall l0\nmov o0, r0\nret\n"
       "label l0\nadd r0, r0, c2[aL]\nret\n",
       Reason::kBadRelativeAddress},
      {"through a subroutine called outside a loop",
       "call l1\nmov o0, r0\nret\nlabel l1\ncall l0\nret\nlabel l0\nmov r0, c2[aL]\nret\n",
       Reason::kBadRelativeAddress},
      {"an output written through aL after the loop", "loop aL, i0\nendloop\nmov o0[aL], c0\n",
       Reason::kBadRelativeAddress},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CreateOnRecorder(device.get(), head + c.body), c.refusal);
  }
}

}  // namespace
}  // namespace gfx9::shader
