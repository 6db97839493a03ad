// Decodes shader bytecode of models 2.0 to 3.0 into a ShaderProgram. The reader checks the
// format (tokens, lengths, fields it knows, everything inside the given size); the validator
// (shader_validator.h) checks what the program does against its model's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_refusal.h"

namespace gfx9::shader {

// Reads `code` up to its end token; nothing beyond `code` is read and words after the end
// token are ignored. On success `program` holds the decoded program; on refusal its
// contents are unspecified.
std::optional<ShaderRefusal> ReadShaderProgram(std::span<const uint32_t> code,
                                               ShaderProgram& program);

}  // namespace gfx9::shader
