// What the vertex and pixel emitters share: the translation of a decoded program's body
// into GLSL 3.30 core. Every register is a global of the shader; the main program becomes
// hzMain() and each subroutine hzL#(), so that call, ret, loops and breaks map to GLSL's
// own. A stage writes its inputs, outputs and texture instructions through the hooks.
//
// The constant files are uniforms named by the stage: floats vec4 <f>[n], ints ivec4 <i>[16]
// and bools int <b>[16]; def, defi and defb registers are literals that beat the uniform.
// A relative read outside its file gives (0, 0, 0, 0); loop and rep counts are clamped to
// 0..255, so that no program can run for ever.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_refusal.h"

namespace gfx9::shader {

// The uniform names and float file size of a stage's constants.
struct GlslConstantFiles {
  const char* floats;
  const char* ints;
  const char* bools;
  uint32_t float_count;  // registers in the model's float file
};

class GlslProgramWriter {
 public:
  virtual ~GlslProgramWriter() = default;

 protected:
  GlslProgramWriter(const ShaderProgram& program, const GlslConstantFiles& files)
      : program_(program), files_(files) {}

  static ShaderRefusal Refused(uint32_t offset) {
    return ShaderRefusal{offset, ShaderRefusalReason::kBackendRefused};
  }
  bool Model3() const { return program_.version.IsModel3(); }

  // Scans and translates every instruction; the functions are then in Functions().
  std::optional<ShaderRefusal> TranslateAll();

  // ---- Hooks of the stage ------------------------------------------------------------
  // A dcl (the core keeps nothing of it).
  virtual std::optional<ShaderRefusal> Declare(const Instruction& ins) = 0;
  // The GLSL name of a stage register (inputs, outputs, stage-only files), marking it used;
  // empty for a register the stage cannot read or write there.
  virtual std::string StageRegister(RegisterType type, uint32_t number, bool write) = 0;
  // Output registers a relative write may reach (those declared).
  virtual std::vector<uint32_t> RelativeOutputs() const { return {}; }
  // Instructions of the stage (texture loads, texkill); nullopt in *handled = false for
  // one the core translates.
  virtual std::optional<ShaderRefusal> StageInstruction(const Instruction& ins, bool* handled) = 0;

  // ---- For the stages -----------------------------------------------------------------
  // A source as a vec4 expression (empty when it cannot be read).
  std::string Source(const SourceOperand& src);
  // Writes `value` (a vec4 expression) through the destination's mask, modifier and the
  // instruction's predicate.
  void Emit(const Instruction& ins, const std::string& value);
  void Line(const std::string& text) { Body() += "  " + text + "\n"; }

  // Globals (registers, literals, helpers), to go after the stage's declarations.
  std::string Globals() const;
  // Every function: hzMain() and the subroutines.
  std::string Functions() const;
  // Statements that give the globals their starting values, for the start of main().
  std::string Initialisation() const;

  // The highest float constant read + 1 (the whole file with relative reads), and whether
  // the int or bool files are read from their uniforms.
  uint32_t FloatConstantsRead() const { return relative_constants_ ? files_.float_count : floats_; }
  bool ReadsInts() const { return reads_ints_; }
  // Whether the program reads v[aL + n]: the stage then defines vec4 hzV(int), (0, 0, 0, 0)
  // outside its declared inputs.
  bool ReadsInputsRelatively() const { return relative_inputs_; }
  bool ReadsBools() const { return reads_bools_; }

  const ShaderProgram& program_;

 private:
  struct Block {
    Opcode opcode;
    uint32_t id;
  };

  std::string& Body() { return functions_.back().second; }
  std::optional<ShaderRefusal> Scan(const Instruction& ins);
  std::optional<ShaderRefusal> Translate(const Instruction& ins);
  std::optional<ShaderRefusal> Flow(const Instruction& ins);
  std::string RegisterExpression(const SourceOperand& src);
  std::string Condition(const Instruction& ins);
  std::string BoolConstant(uint32_t number);
  std::string IntConstant(uint32_t number);
  std::string PredicateComponents(const SourceOperand& predicate, uint8_t component) const;
  std::string Target(const DestinationOperand& dst);

  GlslConstantFiles files_;
  std::array<bool, 256> defined_{};
  std::array<std::array<uint32_t, 4>, 256> literals_{};
  std::array<bool, 16> defined_ints_{};
  std::array<std::array<uint32_t, 4>, 16> int_literals_{};
  std::array<bool, 16> defined_bools_{};
  std::array<uint32_t, 16> bool_literals_{};
  uint32_t temps_ = 0;
  uint32_t floats_ = 0;
  bool relative_constants_ = false;
  bool relative_inputs_ = false;
  bool reads_ints_ = false;
  bool reads_bools_ = false;
  uint32_t next_block_ = 0;
  std::vector<Block> blocks_;
  // (name, body) of hzMain and of each subroutine in program order.
  std::vector<std::pair<std::string, std::string>> functions_;
};

// Helpers both stages' shaders hold: the instruction set's rcp, rsq, log, pow, nrm, lit,
// expp and logp where GLSL's built-ins differ or are missing.
extern const char* const kGlslInstructionHelpers;

// hzV(i): the input register v<i> for each i in `used`, (0, 0, 0, 0) for any other index, so a
// relative read outside the file never indexes outside anything.
std::string GlslRelativeInputReader(const std::array<bool, 16>& used);

}  // namespace gfx9::shader
