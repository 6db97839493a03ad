// Checks a decoded shader program against the rules of its model: opcodes, register files
// and their limits, operands each instruction takes, modifiers, declarations, flow-control
// structure, instruction slots and the outputs each model requires. Together with the reader
// it decides whether the device accepts bytecode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_refusal.h"

namespace gfx9::shader {

std::optional<ShaderRefusal> ValidateShaderProgram(const ShaderProgram& program);

// Reads and validates bytecode handed to the device for `stage`; `program` holds the
// decoded program when it is accepted.
std::optional<ShaderRefusal> ReadValidShader(std::span<const uint32_t> code, ShaderStage stage,
                                             ShaderProgram& program);

}  // namespace gfx9::shader
