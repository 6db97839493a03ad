// Descriptions of the refusal reasons.
#include "platform/gfx9/shader/shader_refusal.h"

#include <array>

namespace gfx9::shader {
namespace {

// Indexed by the reason.
constexpr std::array<std::string_view, 37> kRefusalTexts = {
    "no code",
    "not shader bytecode",
    "unsupported version",
    "program of the other stage",
    "no end token within the code",
    "comment runs past the end of the code",
    "instruction runs past the end of the code",
    "length field disagrees with the operands",
    "reserved bits set",
    "unknown opcode",
    "opcode not in this model",
    "bad control field",
    "operand without its parameter bit",
    "unknown register type",
    "register file not in this model",
    "register beyond its file",
    "register not allowed as this operand",
    "register cannot be written",
    "output register read",
    "bad write mask",
    "bad swizzle",
    "bad source modifier",
    "bad result modifier",
    "bad relative addressing",
    "bad predicate",
    "bad declaration",
    "register declared twice",
    "declaration after the first instruction",
    "register used without its declaration",
    "bad constant definition",
    "bad flow control",
    "blocks nested too deep",
    "call to an undefined label",
    "too many instructions",
    "output written in a way the model does not allow",
    "required output never written",
    "the backend cannot run the program",
};
// A reason added without a text, or a text without a reason, fails to compile; two swapped texts
// would not. The size is taken from kBackendRefused, so that must stay the last reason: one added
// after it would escape this check and read as "unknown reason".
static_assert(kRefusalTexts.size() ==
              static_cast<size_t>(ShaderRefusalReason::kBackendRefused) + 1);

}  // namespace

// Looks the text up by the reason's number. A value beyond the table gives the fallback instead of
// reading past the end. The texts are string literals, so the returned view stays valid.
std::string_view ShaderRefusalText(ShaderRefusalReason reason) {
  const auto index = static_cast<size_t>(reason);
  return index < kRefusalTexts.size() ? kRefusalTexts[index] : "unknown reason";
}

}  // namespace gfx9::shader
