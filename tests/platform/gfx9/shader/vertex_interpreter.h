// The reference interpreter of vertex programs (test code): runs a decoded vs_2_0, vs_2_x or
// vs_3_0 program on the interpreter's core (shader_machine.h), one vertex at a time, over
// the attributes a declaration gives (vertex_declaration_decoder.h), and hands back the
// clip-space position and every other output by semantic, so that a test can interpolate
// them to pixel centres and check a backend's frame.
//
// An input the declaration does not feed reads (0, 0, 0, 1), as a disabled attribute does;
// output components the program does not write read 0. Vertex texture loads (texldl) are
// refused, as the backends refuse them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx9/shader/shader_program.h"
#include "tests/platform/gfx9/shader/shader_machine.h"

namespace gfx9::reference {

// One attribute of a vertex: the element's usage and usage index and its decoded value.
struct VertexAttribute {
  shader::DeclUsage usage = shader::DeclUsage::kPosition;
  uint32_t usage_index = 0;
  Float4 value{};
};
using VertexAttributes = std::vector<VertexAttribute>;

// An output of the vertex stage by semantic (the position aside).
struct VertexOutputValue {
  shader::ShaderSemantic semantic;
  Float4 value{};
};

struct VertexOutputs {
  Float4 position{};  // clip space
  std::vector<VertexOutputValue> values;
  bool finished = true;  // false: the run hit the machine's step limit

  // The value of an output; none when the program has no such output.
  std::optional<Float4> Find(shader::DeclUsage usage, uint32_t index = 0) const;
  // The same, reading (0, 0, 0, 0) for an output nobody wrote, as the next stage does.
  Float4 Read(shader::DeclUsage usage, uint32_t index = 0) const;
};

class VertexInterpreter {
 public:
  VertexInterpreter(const shader::ShaderProgram& program, const ShaderConstants& constants);

  // Empty when the program can run here; else why not.
  const std::string& refusal() const { return refusal_; }
  // The core, for tests that look at registers themselves.
  const ShaderMachine* machine() const { return machine_ ? &*machine_ : nullptr; }

  VertexOutputs Run(const VertexAttributes& attributes,
                    uint64_t step_limit = ShaderMachine::kDefaultStepLimit) const;
  // The lane after a run, for tests of registers no output shows (a0, p0); `finished` is
  // false when the run hit the step limit.
  MachineLane RunLane(const VertexAttributes& attributes, bool* finished = nullptr,
                      uint64_t step_limit = ShaderMachine::kDefaultStepLimit) const;

 private:
  std::optional<ShaderMachine> machine_;
  std::string refusal_;
};

}  // namespace gfx9::reference
