// Why shader bytecode was refused, and where: the word offset of the token at fault and a
// reason the device reports beside D3DERR_INVALIDCALL.
#pragma once

#include <cstdint>
#include <string_view>

namespace gfx9::shader {

enum class ShaderRefusalReason : uint8_t {
  kNoCode,                // no words at all
  kNotAShader,            // the first word is no version token
  kUnsupportedVersion,    // a version other than 2.0, 2_x and 3.0
  kWrongStage,            // a vertex program handed over as a pixel program or the reverse
  kNoEndToken,            // the code ends before its end token
  kCommentPastEnd,        // a comment runs past the end of the code
  kInstructionPastEnd,    // an instruction's length runs past the end of the code
  kLengthMismatch,        // the length field disagrees with the operands
  kReservedBits,          // a bit the format keeps zero is set
  kUnknownOpcode,         // an opcode the reader does not know
  kOpcodeNotInModel,      // an opcode this model does not have
  kBadControl,            // the control field of an instruction
  kBadParameterToken,     // an operand word without its parameter bit
  kUnknownRegisterType,   // a register type the format does not have
  kRegisterNotInModel,    // a register file this model does not have
  kRegisterOutOfRange,    // a register number beyond its file
  kBadOperand,            // a register the instruction cannot take in that place
  kBadDestination,        // a register that cannot be written
  kOutputRead,            // an output register read as a source
  kBadWriteMask,          // a write mask the destination cannot take
  kBadSwizzle,            // a swizzle the model or the instruction cannot take
  kBadSourceModifier,     // a source modifier the model or the operand cannot take
  kBadResultModifier,     // saturate, partial precision, centroid or a shift where not allowed
  kBadRelativeAddress,    // relative addressing the model or the register cannot take
  kBadPredicate,          // a predicate where the model or the instruction has none
  kBadDeclaration,        // a dcl the model does not have or with damaged fields
  kDuplicateDeclaration,  // a register declared twice
  kDeclarationAfterCode,  // a dcl after the first executable instruction
  kUndeclaredRegister,    // an input, output or sampler used without its dcl
  kBadConstant,           // a def, defi or defb with a damaged register or value
  kBadFlowControl,        // unbalanced blocks, break outside a loop, code outside a routine
  kNestingTooDeep,        // blocks nested beyond the model's depth
  kUndefinedLabel,        // a call to a label no subroutine has
  kTooManyInstructions,   // beyond the model's instruction slots
  kBadOutputWrite,        // an output written in a way the model does not allow
  kMissingOutput,         // an output the model requires is never written
  kBackendRefused,        // valid, but the backend cannot run it
};

struct ShaderRefusal {
  uint32_t offset = 0;  // word offset in the code of the token at fault
  ShaderRefusalReason reason = ShaderRefusalReason::kNoCode;

  bool operator==(const ShaderRefusal&) const = default;
};

// A short English description of a reason, for logs and test messages.
std::string_view ShaderRefusalText(ShaderRefusalReason reason);

}  // namespace gfx9::shader
