// GLSL generation for the fixed-function pipeline.
#include "platform/gfx9/fixed_function.h"

namespace gfx9 {
namespace {

constexpr const char* kVertexHeader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform vec4 uViewport;
uniform mat4 uWvp;
uniform vec2 uDepthRange;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
  vColor = aColor;
  vTexCoord = aTexCoord;
)";

// Screen coordinates with pixel centres on integers; rhw gives the perspective.
constexpr const char* kPretransformed = R"(  float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
  vec2 ndc = vec2((aPosition.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0,
                  1.0 - (aPosition.y + 0.5 - uViewport.y) / uViewport.w * 2.0);
  float z = (aPosition.z - uDepthRange.x) / max(uDepthRange.y - uDepthRange.x, 1e-6);
  gl_Position = vec4(ndc, z, 1.0) * w;
}
)";

// Clip space moved by half a pixel so that pixel centres fall where Direct3D puts them.
constexpr const char* kTransformed = R"(  vec4 p = uWvp * vec4(aPosition.xyz, 1.0);
  p.xy += vec2(1.0 / uViewport.z, -1.0 / uViewport.w) * p.w;
  gl_Position = p;
}
)";

std::string Argument(uint8_t argument) {
  std::string value;
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT:  // stage 0: current is the diffuse colour
      value = "vColor";
      break;
    case D3DTA_TEXTURE:
      value = "texel";
      break;
    case D3DTA_TFACTOR:
      value = "uTFactor";
      break;
    default:
      value = "vec4(0.0)";
      break;
  }
  if (argument & D3DTA_ALPHAREPLICATE) value = "vec4((" + value + ").a)";
  if (argument & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
  return value;
}

std::string Operation(uint8_t op, uint8_t arg1, uint8_t arg2) {
  const std::string a1 = Argument(arg1);
  const std::string a2 = Argument(arg2);
  switch (op) {
    case D3DTOP_DISABLE:
      return "vColor";
    case D3DTOP_SELECTARG1:
      return a1;
    case D3DTOP_SELECTARG2:
      return a2;
    case D3DTOP_MODULATE2X:
      return "min(" + a1 + " * " + a2 + " * 2.0, vec4(1.0))";
    case D3DTOP_MODULATE4X:
      return "min(" + a1 + " * " + a2 + " * 4.0, vec4(1.0))";
    case D3DTOP_ADD:
      return "min(" + a1 + " + " + a2 + ", vec4(1.0))";
    default:
      return "(" + a1 + " * " + a2 + ")";
  }
}

const char* Comparison(uint8_t func) {
  switch (func) {
    case D3DCMP_LESS:
      return "<";
    case D3DCMP_EQUAL:
      return "==";
    case D3DCMP_LESSEQUAL:
      return "<=";
    case D3DCMP_GREATER:
      return ">";
    case D3DCMP_NOTEQUAL:
      return "!=";
    case D3DCMP_GREATEREQUAL:
      return ">=";
    default:
      return nullptr;
  }
}

}  // namespace

uint64_t FixedFunctionKey::Packed() const {
  return static_cast<uint64_t>(color_op) | static_cast<uint64_t>(color_arg1) << 8 |
         static_cast<uint64_t>(color_arg2) << 16 | static_cast<uint64_t>(alpha_op) << 24 |
         static_cast<uint64_t>(alpha_arg1) << 32 | static_cast<uint64_t>(alpha_arg2) << 40 |
         static_cast<uint64_t>(alpha_func) << 48 | static_cast<uint64_t>(textured) << 56 |
         static_cast<uint64_t>(pretransformed) << 57;
}

FixedFunctionKey FixedFunctionKeyOf(const DeviceState& state, bool textured, bool pretransformed) {
  using enum D3DTEXTURESTAGESTATETYPE;
  auto byte = [](DWORD v) { return static_cast<uint8_t>(v); };
  const bool alpha_test = state.Render(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE) != 0;
  return FixedFunctionKey{
      byte(state.Stage(0, D3DTSS_COLOROP)),
      byte(state.Stage(0, D3DTSS_COLORARG1)),
      byte(state.Stage(0, D3DTSS_COLORARG2)),
      byte(state.Stage(0, D3DTSS_ALPHAOP)),
      byte(state.Stage(0, D3DTSS_ALPHAARG1)),
      byte(state.Stage(0, D3DTSS_ALPHAARG2)),
      byte(alpha_test ? state.Render(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC) : D3DCMP_ALWAYS),
      textured,
      pretransformed};
}

std::string FixedFunctionVertexSource(const FixedFunctionKey& key) {
  return std::string(kVertexHeader) + (key.pretransformed ? kPretransformed : kTransformed);
}

std::string FixedFunctionFragmentSource(const FixedFunctionKey& key) {
  std::string source = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform vec4 uTFactor;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
)";
  // Sampling a stage without a texture gives opaque white.
  source += key.textured ? "  vec4 texel = texture(uTexture, vTexCoord);\n"
                         : "  vec4 texel = vec4(1.0);\n";
  source +=
      "  vec3 color = (" + Operation(key.color_op, key.color_arg1, key.color_arg2) + ").rgb;\n";
  source +=
      "  float alpha = (" + Operation(key.alpha_op, key.alpha_arg1, key.alpha_arg2) + ").a;\n";
  if (key.alpha_func == D3DCMP_NEVER) {
    source += "  discard;\n";
  } else if (const char* compare = Comparison(key.alpha_func)) {
    source +=
        std::string("  if (!(floor(alpha * 255.0 + 0.5) ") + compare + " uAlphaRef)) discard;\n";
  }
  source += "  oColor = vec4(color, alpha);\n}\n";
  return source;
}

}  // namespace gfx9
