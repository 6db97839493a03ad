// The reference interpreter of vertex programs: inputs by semantic in, outputs by semantic out.
#include "tests/platform/gfx9/shader/vertex_interpreter.h"

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::reference {

// Runs one vertex through the interpreter core and sorts the registers it leaves by semantic. The
// constructor either records a refusal or builds the machine, and both run methods depend on that
// outcome. Run goes through RunLane, which loads the input registers from the attributes and
// executes the program, then copies each declared output out of the finished lane. Find and Read
// search that copied list, which leaves out POSITION0 because Run stores it in its own field.
std::optional<Float4> VertexOutputs::Find(shader::DeclUsage usage, uint32_t index) const {
  for (const VertexOutputValue& v : values) {
    if (v.semantic == shader::ShaderSemantic{usage, index}) return v.value;
  }
  return std::nullopt;
}

Float4 VertexOutputs::Read(shader::DeclUsage usage, uint32_t index) const {
  return Find(usage, index).value_or(Float4{});
}

VertexInterpreter::VertexInterpreter(const shader::ShaderProgram& program,
                                     const ShaderConstants& constants) {
  if (!program.version.IsVertex()) {
    refusal_ = "not a vertex program";
    return;
  }
  for (const shader::Instruction& in : program.instructions) {
    const shader::OpcodeInfo* info = shader::FindOpcode(in.opcode);
    // A known opcode is not enough: its model mask must also include a vertex model.
    if (!info || !(info->models & shader::kVertexModels)) {
      refusal_ = "not a vertex instruction (word " + std::to_string(in.offset) + ")";
      return;
    }
    if (in.opcode == shader::Opcode::kTexLdl) {
      refusal_ = "vertex texture load (word " + std::to_string(in.offset) + ")";
      return;
    }
  }
  machine_.emplace(program, constants);
}

MachineLane VertexInterpreter::RunLane(const VertexAttributes& attributes, bool* finished,
                                       uint64_t step_limit) const {
  MachineLane lane;
  if (finished) *finished = machine_.has_value();
  if (!machine_) return lane;
  for (const shader::ShaderLinkRegister& input : machine_->Interface().inputs) {
    // A register number past the lane's input file is skipped, which keeps the write below within
    // the array.
    if (input.number >= lane.input.size()) continue;
    Float4 value{0.0f, 0.0f, 0.0f, 1.0f};
    for (const VertexAttribute& a : attributes) {
      if (a.usage == input.semantic.usage && a.usage_index == input.semantic.index) {
        value = a.value;
        // The first match wins if two attributes share a usage and index.
        break;
      }
    }
    lane.input[input.number] = value;
  }
  // The core works on an array of lanes, here a copy of one, so the results are in lanes[0] and
  // not in lane.
  std::array<MachineLane, 1> lanes{lane};
  const bool done = machine_->Run(lanes, nullptr, step_limit);
  if (finished) *finished = done;
  return lanes[0];
}

VertexOutputs VertexInterpreter::Run(const VertexAttributes& attributes,
                                     uint64_t step_limit) const {
  VertexOutputs out;
  if (!machine_) return out;
  const MachineLane lane = RunLane(attributes, &out.finished, step_limit);
  for (const shader::ShaderLinkRegister& reg : machine_->Interface().outputs) {
    // Stays zero if the register number is out of range; the output is still listed, so Find
    // returns zeros for it and not nullopt.
    Float4 value{};
    switch (reg.type) {
      case shader::RegisterType::kOutput:
        if (reg.number < lane.output.size()) value = lane.output[reg.number];
        break;
      case shader::RegisterType::kRasterOut:
        if (reg.number < lane.raster.size()) value = lane.raster[reg.number];
        break;
      case shader::RegisterType::kAttributeOut:
        if (reg.number < lane.attribute.size()) value = lane.attribute[reg.number];
        break;
      default:
        // This continues the for loop, so a register of another type gets no entry at all.
        continue;
    }
    if (reg.semantic == shader::ShaderSemantic{shader::DeclUsage::kPosition, 0}) {
      out.position = value;
    } else {
      out.values.push_back({reg.semantic, value});
    }
  }
  return out;
}

}  // namespace gfx9::reference
