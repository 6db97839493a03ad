// Prints a decoded shader program as assembly text, one instruction a line, in the form the
// test assembler (fixtures/shader) reads back to the same tokens.
#pragma once

#include <string>

#include "platform/gfx9/shader/shader_program.h"

namespace gfx9::shader {

// The program's text: the version line ("ps_3_0"), then its instructions. Comment blocks
// are not printed. The program should have passed the validator: the printer spells out
// what it reads and assumes the fields the validator pins (full masks on def, no swizzle on
// samplers and labels).
std::string PrintShaderProgram(const ShaderProgram& program);
// The version as the assembly names it ("vs_2_0", "vs_2_x", "ps_3_0").
std::string ShaderVersionName(const ShaderVersion& version);

}  // namespace gfx9::shader
