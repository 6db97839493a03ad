// The interface of a decoded program.
#include "platform/gfx9/shader/shader_interface.h"

#include <algorithm>

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::shader {
namespace {

using enum RegisterType;

// Rows a matrix instruction reads from its second source.
uint32_t InterfaceMatrixRows(Opcode opcode) {
  // The digit after the x is the row count, one register per row: m4x3 with c10 as its second
  // source reads c10, c11 and c12.
  switch (opcode) {
    case Opcode::kM4x4:
    case Opcode::kM3x4:
      return 4;
    case Opcode::kM4x3:
    case Opcode::kM3x3:
      return 3;
    case Opcode::kM3x2:
      return 2;
    default:
      return 1;
  }
}

// An if, loop or rep block while the program is walked.
struct InterfaceBlock {
  // The closing instruction's partner points back here, so this stays put when an else moves last
  // on.
  uint32_t start;                // the if, loop or rep
  // The instruction whose forward partner is still unknown; the next else or the closing
  // instruction fills it in.
  uint32_t last;                 // the if or its else
  bool loop;                     // loop or rep: breaks leave it
  std::vector<uint32_t> breaks;  // inside it and no inner loop
};

void InterfaceNoteOutput(std::vector<ShaderLinkRegister>& outputs, const ShaderVersion& version,
                         const DestinationOperand& dst) {
  // Destinations without a fixed semantic, such as temps, drop out here, so the caller can pass
  // any destination.
  const auto semantic = FixedSemantic(version, dst.type, dst.number);
  if (!semantic) return;
  for (ShaderLinkRegister& out : outputs) {
    if (out.type == dst.type && out.number == dst.number) {
      out.mask |= dst.mask;
      return;
    }
  }
  outputs.push_back({dst.type, dst.number, *semantic, dst.mask});
}

}  // namespace

std::optional<ShaderSemantic> FixedSemantic(const ShaderVersion& version, RegisterType type,
                                            uint32_t number) {
  if (version.IsPixel()) {
    if (type == kColorOut) return ShaderSemantic{DeclUsage::kColor, number};
    if (type == kDepthOut) return ShaderSemantic{DeclUsage::kDepth, 0};
    // Must follow the two outputs, which keep their semantic in model 3, and precede the inputs,
    // which take theirs from the dcl there.
    if (version.IsModel3()) return std::nullopt;
    if (type == kInput) return ShaderSemantic{DeclUsage::kColor, number};
    // In pixel programs this register type is t#; in vertex programs it is a0, which gets no
    // semantic below.
    if (type == kAddress) return ShaderSemantic{DeclUsage::kTexCoord, number};
    return std::nullopt;
  }
  if (version.IsModel3()) return std::nullopt;
  switch (type) {
    case kRasterOut:
      if (number == kRasterPosition) return ShaderSemantic{DeclUsage::kPosition, 0};
      if (number == kRasterFog) return ShaderSemantic{DeclUsage::kFog, 0};
      if (number == kRasterPointSize) return ShaderSemantic{DeclUsage::kPointSize, 0};
      return std::nullopt;
    case kAttributeOut:
      return ShaderSemantic{DeclUsage::kColor, number};
    case kOutput:
      return ShaderSemantic{DeclUsage::kTexCoord, number};
    default:
      return std::nullopt;
  }
}

const ShaderSubroutine* ShaderInterface::FindSubroutine(uint32_t label) const {
  for (const ShaderSubroutine& s : subroutines) {
    // With two subroutines of one label the first in program order wins. The pointer leads into
    // the vector, so changing that can invalidate it.
    if (s.label == label) return &s;
  }
  return nullptr;
}

ShaderInterface DescribeShaderInterface(const ShaderProgram& program) {
  ShaderInterface out;
  const ShaderVersion& version = program.version;
  const auto count = static_cast<uint32_t>(program.instructions.size());
  out.partner.assign(count, kNoPartner);
  // The count also means that no main ret has been met yet; the ret case tests for it.
  out.main_end = count;
  std::vector<InterfaceBlock> open;  // the blocks around the instruction
  bool in_subroutine = false;
  for (uint32_t at = 0; at < count; ++at) {
    const Instruction& ins = program.instructions[at];
    const OpcodeInfo* info = FindOpcode(ins.opcode);
    if (!info) continue;
    switch (info->form) {
      case OperandForm::kDcl:
        if (ins.dst.type == kSampler) {
          if (ins.dst.number < out.samplers.size()) {
            out.samplers[ins.dst.number] = ins.declaration.sampler_type;
          }
        } else if (ins.dst.type == kMisc) {
          (ins.dst.number == kMiscFace ? out.reads_face : out.reads_position) = true;
        } else {
          ShaderLinkRegister reg{ins.dst.type, ins.dst.number,   {},
                                 ins.dst.mask, ins.dst.centroid, ins.dst.partial_precision};
          // A usage in the dcl wins; otherwise the model's fixed semantic applies, as for dcl t3
          // in ps_2_0, which becomes texcoord 3.
          if (DeclarationTakesUsage(version, ins.dst.type)) {
            reg.semantic = {ins.declaration.usage, ins.declaration.usage_index};
          } else if (const auto fixed = FixedSemantic(version, ins.dst.type, ins.dst.number)) {
            reg.semantic = *fixed;
          }
          (ins.dst.type == kOutput ? out.outputs : out.inputs).push_back(reg);
        }
        // Skips the operand accounting below, so a dcl never counts as a write.
        continue;
      case OperandForm::kDef:
      case OperandForm::kDefI:
      case OperandForm::kDefB:
        out.definitions.push_back({ins.dst.type, ins.dst.number, ins.literal});
        continue;
      default:
        break;
    }
    switch (info->flow) {
      case FlowRole::kIf:
      case FlowRole::kLoop:
      case FlowRole::kRep:
        open.push_back({at, at, info->flow != FlowRole::kIf, {}});
        break;
      case FlowRole::kElse:
        if (!open.empty()) {
          // With if at 3, else at 7 and endif at 12, this sets partner[3] = 7 and moves last to 7;
          // the endif then sets partner[7] = 12 and partner[12] = 3.
          out.partner[open.back().last] = at;
          open.back().last = at;
        }
        break;
      case FlowRole::kBreak: {
        // Searches from the innermost block outwards and passes over ifs, so a break inside an if
        // belongs to the loop around it.
        const auto loop = std::find_if(open.rbegin(), open.rend(),
                                       [](const InterfaceBlock& b) { return b.loop; });
        if (loop != open.rend()) loop->breaks.push_back(at);
        break;
      }
      case FlowRole::kEndIf:
      case FlowRole::kEndLoop:
      case FlowRole::kEndRep:
        if (!open.empty()) {
          const InterfaceBlock& block = open.back();
          out.partner[block.last] = at;
          out.partner[at] = block.start;
          for (uint32_t b : block.breaks) out.partner[b] = at;
          open.pop_back();
        }
        break;
      case FlowRole::kLabel:
        in_subroutine = true;
        out.subroutines.push_back({ins.Source(0).number, at, at});
        break;
      case FlowRole::kRet:
        // The first ret after a label closes that subroutine; outside one, the first ret ends the
        // main program and later ones change nothing.
        if (in_subroutine && !out.subroutines.empty()) {
          out.subroutines.back().last = at;
          in_subroutine = false;
        } else if (out.main_end == count) {
          out.main_end = at;
        }
        break;
      default:
        break;
    }
    if (ins.opcode == Opcode::kMova) out.writes_address = true;
    if (ins.predicated || ins.opcode == Opcode::kSetP) out.uses_predicate = true;
    if (ins.has_dst) {
      if (ins.dst.type == kTemp) out.temps = std::max(out.temps, ins.dst.number + 1);
      if (ins.dst.relative) out.relative_outputs = true;
      if (version.IsPixel() || !version.IsModel3()) {
        InterfaceNoteOutput(out.outputs, version, ins.dst);
      }
    }
    const uint32_t rows = InterfaceMatrixRows(ins.opcode);
    for (size_t s = 0; s < ins.source_count; ++s) {
      const SourceOperand& src = ins.Source(s);
      switch (src.type) {
        case kTemp:
          out.temps = std::max(out.temps, src.number + 1);
          break;
        case kConst: {
          // Only the second source spans several registers: m4x4 r0, v0, c4 reads c4 to c7, so
          // float_constants becomes at least 4 + 4 = 8.
          const uint32_t span = s == 1 ? rows : 1;
          if (src.relative) {
            // The register reached depends on a run-time index, so the count by number is left as
            // it is and the flag stands in.
            out.relative_float_constants = true;
          } else {
            out.float_constants = std::max(out.float_constants, src.number + span);
          }
          break;
        }
        case kInput:
          if (src.relative) out.relative_inputs = true;
          break;
        case kConstInt:
          // The bound keeps the shift within the 16-bit mask; i3 sets 0x0008.
          if (src.number < 16) out.int_constants |= static_cast<uint16_t>(1u << src.number);
          break;
        case kConstBool:
          if (src.number < 16) out.bool_constants |= static_cast<uint16_t>(1u << src.number);
          break;
        case kPredicate:
          out.uses_predicate = true;
          break;
        default:
          break;
      }
    }
  }
  // Outputs by register type, then number, whatever order the program wrote them in.
  if (version.IsPixel() || !version.IsModel3()) {
    std::sort(out.outputs.begin(), out.outputs.end(),
              [](const ShaderLinkRegister& a, const ShaderLinkRegister& b) {
                return a.type != b.type ? a.type < b.type : a.number < b.number;
              });
  } else {
    // Every output here comes from a dcl of an o#, so the type is the same and the number decides.
    std::sort(out.outputs.begin(), out.outputs.end(),
              [](const ShaderLinkRegister& a, const ShaderLinkRegister& b) {
                return a.number < b.number;
              });
  }
  return out;
}

}  // namespace gfx9::shader
