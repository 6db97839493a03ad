// GLSL generation for the fixed-function pipeline.
#include "platform/gfx9/fixed_function.h"

#include <iterator>
#include <utility>

namespace gfx9 {
namespace {

// Turns fixed-function state into GLSL 3.30 source text. FixedFunctionKeyOf reduces the device
// state to a key holding what the program text depends on, and the vertex and fragment generators
// each build a shader from it, while Hash and equality let equal states find the same program. The
// two sides link by varying name, so the names from VaryingName must agree with those written out
// in the fragment source. The fog functions and GlPositionOf return pieces of text for use inside
// a shader, and the vertex side can also be built from options with another pixel side's varyings.
constexpr const char* kVertexInputs = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec4 aTexCoord0;
layout(location = 4) in vec4 aTexCoord1;
layout(location = 5) in vec4 aTexCoord2;
layout(location = 6) in vec4 aTexCoord3;
layout(location = 7) in vec4 aTexCoord4;
layout(location = 8) in vec4 aTexCoord5;
layout(location = 9) in vec4 aTexCoord6;
layout(location = 10) in vec4 aTexCoord7;
uniform vec4 uViewport;
uniform mat4 uWvp;
uniform mat4 uWorld;
uniform mat4 uView;
uniform vec2 uDepthRange;
uniform vec4 uFog;
)";

// These ten are the inputs that FixedFunctionFragmentSource declares by name. The two lists must
// change together, because a pixel input that is read but never written by the vertex side fails
// to link.
constexpr std::array<LinkedVarying, 10> kFixedFunctionVaryings = {{
    {D3DDECLUSAGE_COLOR, 0, false},
    {D3DDECLUSAGE_COLOR, 1, false},
    {D3DDECLUSAGE_TEXCOORD, 0, false},
    {D3DDECLUSAGE_TEXCOORD, 1, false},
    {D3DDECLUSAGE_TEXCOORD, 2, false},
    {D3DDECLUSAGE_TEXCOORD, 3, false},
    {D3DDECLUSAGE_TEXCOORD, 4, false},
    {D3DDECLUSAGE_TEXCOORD, 5, false},
    {D3DDECLUSAGE_TEXCOORD, 6, false},
    {D3DDECLUSAGE_TEXCOORD, 7, false},
}};

// The input the fixed-function vertex side copies to a varying, or null.
const char* FixedFunctionSourceOf(const LinkedVarying& varying) {
  // COLOR2 and above have no vertex input; they fall through to null, and the vertex generator
  // writes zero for them.
  if (varying.usage == D3DDECLUSAGE_COLOR && varying.usage_index < 2) {
    return varying.usage_index == 0 ? "aColor" : "aSpecular";
  }
  constexpr const char* kTexCoords[] = {"aTexCoord0", "aTexCoord1", "aTexCoord2", "aTexCoord3",
                                        "aTexCoord4", "aTexCoord5", "aTexCoord6", "aTexCoord7"};
  if (varying.usage == D3DDECLUSAGE_TEXCOORD && varying.usage_index < 8) {
    return kTexCoords[varying.usage_index];
  }
  return nullptr;
}

// Screen coordinates with pixel centres on integers; rhw gives the perspective. Screen y
// runs down the rows as the lower-left origin's window y does (see GlPositionOf).
constexpr const char* kPretransformed = R"(  float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
  vec2 ndc = (aPosition.xy + vec2(0.5) - uViewport.xy) / uViewport.zw * 2.0 - vec2(1.0);
  float z = (aPosition.z - uDepthRange.x) / max(uDepthRange.y - uDepthRange.x, 1e-6);
  gl_Position = vec4(ndc, z, 1.0) * w;
}
)";

// The name p is what the generator later hands to GlPositionOf. Unlike the pre-transformed text,
// this piece leaves main open, so that clip distances and the position can follow.
constexpr const char* kTransformed = R"(  vec4 p = uWvp * vec4(aPosition.xyz, 1.0);
)";
// The clip planes are in world space.
constexpr const char* kWorldClipDistances = R"(  vec4 world = uWorld * vec4(aPosition.xyz, 1.0);
  for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(uClipPlane[i], world);
)";

// The value of a stage argument (a vec4 expression) with its modifiers.
std::string StageArgument(uint8_t argument, int stage) {
  std::string value;
  // The mask removes the modifier bits, which are applied after the switch.
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      value = "vColor";
      break;
    case D3DTA_CURRENT:  // stage 0: current starts as the diffuse colour
      value = "current";
      break;
    case D3DTA_TEXTURE:
      value = "texel" + std::to_string(stage);
      break;
    case D3DTA_TFACTOR:
      value = "uTFactor";
      break;
    case D3DTA_SPECULAR:
      value = "vSpecular";
      break;
    case D3DTA_TEMP:
      value = "temp";
      break;
    case D3DTA_CONSTANT:
      value = "uConstant[" + std::to_string(stage) + "]";
      break;
    default:
      value = "vec4(0.0)";
      break;
  }
  // Replication comes before the complement. A texture argument with both modifiers on stage 1
  // becomes (vec4(1.0) - vec4((texel1).a)).
  if (argument & D3DTA_ALPHAREPLICATE) value = "vec4((" + value + ").a)";
  if (argument & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
  return value;
}

// One operation as a vec4 expression of its arguments (unclamped).
std::string StageOperation(uint8_t op, uint8_t arg0, uint8_t arg1, uint8_t arg2, int stage) {
  // All three arguments are built whatever the operation uses; an unused one never reaches the
  // shader text.
  const std::string a0 = StageArgument(arg0, stage);
  const std::string a1 = StageArgument(arg1, stage);
  const std::string a2 = StageArgument(arg2, stage);
  const std::string texel = "texel" + std::to_string(stage);
  // GLSL's mix returns its first operand at weight 0, so alpha 1 selects argument 1 and alpha 0
  // selects argument 2.
  auto blend = [&](const std::string& alpha) {
    return "mix(" + a2 + ", " + a1 + ", " + alpha + ")";
  };
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a1;
    case D3DTOP_SELECTARG2:
      return a2;
    case D3DTOP_MODULATE:
      return "(" + a1 + " * " + a2 + ")";
    case D3DTOP_MODULATE2X:
      return "(" + a1 + " * " + a2 + " * 2.0)";
    case D3DTOP_MODULATE4X:
      return "(" + a1 + " * " + a2 + " * 4.0)";
    case D3DTOP_ADD:
      return "(" + a1 + " + " + a2 + ")";
    case D3DTOP_ADDSIGNED:
      // The bias makes 0.5 the neutral value: 0.75 and 0.25 give 0.5, and adding 0.5 leaves the
      // other argument unchanged.
      return "(" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_ADDSIGNED2X:
      return "((" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0)";
    case D3DTOP_SUBTRACT:
      return "(" + a1 + " - " + a2 + ")";
    case D3DTOP_ADDSMOOTH:
      // The sum less the product: 0.5 and 0.5 give 0.75, and arguments within 0..1 never exceed 1.
      return "(" + a1 + " + " + a2 + " * (vec4(1.0) - " + a1 + "))";
    case D3DTOP_BLENDDIFFUSEALPHA:
      return blend("vColor.a");
    case D3DTOP_BLENDTEXTUREALPHA:
      return blend(texel + ".a");
    case D3DTOP_BLENDFACTORALPHA:
      return blend("uTFactor.a");
    case D3DTOP_BLENDCURRENTALPHA:
      return blend("current.a");
    case D3DTOP_BLENDTEXTUREALPHAPM:
      // Argument 1 is added unscaled because its colour is taken as already multiplied by the
      // texture's alpha.
      return "(" + a1 + " + " + a2 + " * (1.0 - " + texel + ".a))";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      // As a colour operation only the rgb of this vector is used; the fragment generator takes
      // alpha from the stage's alpha operation.
      return "vec4((" + a1 + ").rgb + (" + a1 + ").a * (" + a2 + ").rgb, (" + a1 + ").a)";
    case D3DTOP_MODULATECOLOR_ADDALPHA:
      return "vec4((" + a1 + ").rgb * (" + a2 + ").rgb + vec3((" + a1 + ").a), (" + a1 + ").a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
      return "vec4((1.0 - (" + a1 + ").a) * (" + a2 + ").rgb + (" + a1 + ").rgb, (" + a1 + ").a)";
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
      return "vec4((vec3(1.0) - (" + a1 + ").rgb) * (" + a2 + ").rgb + vec3((" + a1 + ").a), (" +
             a1 + ").a)";
    case D3DTOP_DOTPRODUCT3:
      // Both colours are read as signed vectors, since 4 * dot(a - 0.5, b - 0.5) equals dot(2a -
      // 1, 2b - 1). Two arguments of (0.5, 0.5, 1.0) give 4 * 0.25 = 1, copied to all four
      // components.
      return "vec4(4.0 * dot((" + a1 + ").rgb - vec3(0.5), (" + a2 + ").rgb - vec3(0.5)))";
    case D3DTOP_MULTIPLYADD:
      // Argument 0 is the addend here, but the blend weight in LERP below.
      return "(" + a0 + " + " + a1 + " * " + a2 + ")";
    case D3DTOP_LERP:
      return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
      // DISABLE (the alpha of an enabled stage), and the operations that need states this
      // layer does not hold (PREMODULATE, the bump-mapping ones): the stage passes current on.
      return "current";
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
      // Reached for NEVER and ALWAYS. The fragment generator handles NEVER before it asks, so null
      // there means that no test is written.
      return nullptr;
  }
}

const char* SamplerType(StageTexture texture) {
  switch (texture) {
    case StageTexture::kCube:
      return "samplerCube";
    case StageTexture::kVolume:
      return "sampler3D";
    // Also covers kNone, for which the fragment generator declares no sampler and so never asks.
    default:
      return "sampler2D";
  }
}

}  // namespace

size_t FixedFunctionKey::Hash() const {
  // FNV-1a over the fields that make the program.
  uint64_t hash = 1469598103934665603ull;
  // Each byte is folded in before the multiplication, so the same bytes in another order give
  // another hash.
  auto mix = [&](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
  // Only running stages are hashed; stage_count is mixed in below. Equality compares every field,
  // so a key field left out here would cost collisions but never a wrong match.
  for (uint8_t i = 0; i < stage_count; ++i) {
    const FixedFunctionStage& s = stages[i];
    for (uint8_t byte :
         {s.color_op, s.color_arg0, s.color_arg1, s.color_arg2, s.alpha_op, s.alpha_arg0,
          s.alpha_arg1, s.alpha_arg2, s.result_arg, s.texcoord, static_cast<uint8_t>(s.texture)}) {
      mix(byte);
    }
  }
  mix(stage_count);
  mix(alpha_func);
  mix(pretransformed);
  mix(static_cast<uint8_t>(fog));
  mix(vertex_fog);
  mix(eye_fog);
  return static_cast<size_t>(hash);
}

FixedFunctionKey FixedFunctionKeyOf(const DeviceState& state, const StageTextures& textures,
                                    bool pretransformed) {
  using enum D3DTEXTURESTAGESTATETYPE;
  auto byte = [](DWORD v) { return static_cast<uint8_t>(v); };
  FixedFunctionKey key;
  for (uint32_t i = 0; i < kTextureStageCount; ++i) {
    // If stage 0 is disabled, stage_count stays 0 and the pixel program starts its alpha test and
    // fog from the plain diffuse colour.
    if (state.Stage(i, D3DTSS_COLOROP) == D3DTOP_DISABLE) break;
    FixedFunctionStage& s = key.stages[i];
    s.color_op = byte(state.Stage(i, D3DTSS_COLOROP));
    s.color_arg0 = byte(state.Stage(i, D3DTSS_COLORARG0));
    s.color_arg1 = byte(state.Stage(i, D3DTSS_COLORARG1));
    s.color_arg2 = byte(state.Stage(i, D3DTSS_COLORARG2));
    s.alpha_op = byte(state.Stage(i, D3DTSS_ALPHAOP));
    s.alpha_arg0 = byte(state.Stage(i, D3DTSS_ALPHAARG0));
    s.alpha_arg1 = byte(state.Stage(i, D3DTSS_ALPHAARG1));
    s.alpha_arg2 = byte(state.Stage(i, D3DTSS_ALPHAARG2));
    // Anything but TEMP is stored as CURRENT, so modifier bits or odd values do not split one
    // program into several keys.
    s.result_arg =
        byte((state.Stage(i, D3DTSS_RESULTARG) & D3DTA_SELECTMASK) == D3DTA_TEMP ? D3DTA_TEMP
                                                                                 : D3DTA_CURRENT);
    // The low bits name the coordinate set; generated coordinates are not offered.
    s.texcoord = byte(state.Stage(i, D3DTSS_TEXCOORDINDEX) & 7);
    s.texture = textures[i];
    key.stage_count = static_cast<uint8_t>(i + 1);
  }
  const bool alpha_test = state.Render(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE) != 0;
  key.alpha_func =
      byte(alpha_test ? state.Render(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC) : D3DCMP_ALWAYS);
  key.pretransformed = pretransformed;
  if (state.Render(D3DRENDERSTATETYPE::D3DRS_FOGENABLE)) {
    // Indexed by the D3DFOGMODE value (NONE 0, EXP 1, EXP2 2, LINEAR 3), whose order differs from
    // FogMode's. Table mode NONE hands fog to the vertex side, and a value past the table turns
    // fog off.
    constexpr FogMode kTableModes[] = {FogMode::kVertex, FogMode::kExp, FogMode::kExp2,
                                       FogMode::kLinear};
    const DWORD table = state.Render(D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE);
    key.fog = table < std::size(kTableModes) ? kTableModes[table] : FogMode::kNone;
    const DWORD vertex = state.Render(D3DRENDERSTATETYPE::D3DRS_FOGVERTEXMODE);
    // Set only where it changes the vertex text. Otherwise it stays 0, so a leftover FOGVERTEXMODE
    // does not make a second key for the same program.
    if (key.fog == FogMode::kVertex && !pretransformed && vertex <= 3)
      key.vertex_fog = byte(vertex);
    key.eye_fog = !pretransformed && key.fog != FogMode::kNone && key.fog != FogMode::kVertex;
  }
  return key;
}

std::string VaryingName(BYTE usage, uint32_t usage_index) {
  if (usage == D3DDECLUSAGE_COLOR && usage_index < 2)
    return usage_index == 0 ? "vColor" : "vSpecular";
  if (usage == D3DDECLUSAGE_TEXCOORD && usage_index < 8) {
    return "vTexCoord" + std::to_string(usage_index);
  }
  // The usage is promoted to int and prints as a number: TEXCOORD8 becomes vU5_8. Both shader
  // sides must come here for such names to link.
  return "vU" + std::to_string(usage) + "_" + std::to_string(usage_index);
}

std::span<const LinkedVarying> FixedFunctionVaryings() { return kFixedFunctionVaryings; }

// Vertex fog arrives as a finished factor and needs only the colour, whereas the table modes
// compute theirs from uFog. The eye_fog flag matters only for the table modes.
std::string FogDeclarations(FogMode fog, bool eye_fog) {
  switch (fog) {
    case FogMode::kNone:
      return "";
    case FogMode::kVertex:
      return std::string("in float ") + kFogVarying + ";\nuniform vec4 uFogColor;\n";
    default:
      return std::string(eye_fog ? std::string("in float ") + kFogDepthVarying + ";\n" : "") +
             "uniform vec4 uFogColor;\nuniform vec4 uFog;\n";
  }
}

std::string FogStatements(FogMode fog, const std::string& color, bool eye_fog) {
  // The same depth expression serves all three table formulas, so uFog has to be in the units of
  // whichever depth is chosen.
  const std::string z = eye_fog ? kFogDepthVarying : "gl_FragCoord.z";
  std::string factor;
  switch (fog) {
    case FogMode::kNone:
      return "";
    case FogMode::kVertex:
      factor = kFogVarying;
      break;
    case FogMode::kLinear:
      // uFog.x is the start and uFog.y the end: with 10 and 50, a depth of 20 gives 30 / 40 =
      // 0.75, which keeps three quarters of the colour.
      factor = "(uFog.y - " + z + ") / (uFog.y - uFog.x)";
      break;
    case FogMode::kExp:
      factor = "exp(-uFog.z * " + z + ")";
      break;
    case FogMode::kExp2:
      factor = "exp(-(uFog.z * " + z + ") * (uFog.z * " + z + "))";
      break;
  }
  // A factor of 1 keeps the colour and 0 gives pure fog. The clamp is needed because depths
  // outside the range overshoot: with start 10 and end 50, depth 5 gives 1.125.
  return "  " + color + ".rgb = mix(uFogColor.rgb, " + color + ".rgb, clamp(" + factor +
         ", 0.0, 1.0));\n";
}

// Declarations collect in source and statements for main in copies, because both are found in the
// same pass but GLSL needs the globals before main opens.
std::string FixedFunctionVertexSource(const FixedFunctionVertexOptions& options) {
  std::string source = kVertexInputs;
  const bool clips = options.clip_planes && !options.pretransformed;
  if (clips) source += kClipDistanceDeclarations;
  std::string copies;
  for (const LinkedVarying& varying : options.varyings) {
    const std::string name = VaryingName(varying.usage, varying.usage_index);
    source += std::string(varying.centroid ? "centroid " : "") + "out vec4 " + name + ";\n";
    // Every requested varying gets a value, since a pixel side may ask for a semantic that this
    // vertex format does not carry.
    const char* input = FixedFunctionSourceOf(varying);
    copies += "  " + name + " = " + (input ? input : "vec4(0.0)") + ";\n";
  }
  if (options.fog == FogMode::kVertex) {
    source += std::string("out float ") + kFogVarying + ";\n";
    // Table fog modes' formulas on the distance to the eye (the view-space z).
    const char* kVertexFogs[] = {"aSpecular.a", "exp(-uFog.z * d)",
                                 "exp(-(uFog.z * d) * (uFog.z * d))",
                                 "(uFog.y - d) / (uFog.y - uFog.x)"};
    // The mask keeps the index within the four formulas, which stand in D3DFOGMODE order. Mode 0
    // reads the specular alpha, so d is declared only for the others.
    const uint8_t mode = options.pretransformed ? 0 : options.vertex_fog & 3;
    if (mode != 0) {
      copies += "  float d = (uView * (uWorld * vec4(aPosition.xyz, 1.0))).z;\n";
    }
    copies += std::string("  ") + kFogVarying + " = " + kVertexFogs[mode] + ";\n";
  }
  if (options.eye_fog && !options.pretransformed) {
    source += std::string("out float ") + kFogDepthVarying + ";\n";
    copies += std::string("  ") + kFogDepthVarying +
              " = (uView * (uWorld * vec4(aPosition.xyz, 1.0))).z;\n";
  }
  source += "void main() {\n" + copies;
  // This text computes the position and closes main itself, so nothing may be appended after it.
  if (options.pretransformed) return source + kPretransformed;
  return source + kTransformed + (clips ? kWorldClipDistances : "") +
         "  gl_Position = " + GlPositionOf("p") + ";\n}\n";
}

// A pixel spans 2 / width in normalised coordinates, so half a pixel is 1 / width; it is
// multiplied by w to survive the perspective division. At width 800 and w 2, x gains 2 / 800,
// which divides down to 1 / 800. The text is pasted before each component selector without
// parentheses, so pass a name or a parenthesised expression.
std::string GlPositionOf(const std::string& clip) {
  return "vec4(" + clip + ".x + " + clip + ".w / uViewport.z, " + clip + ".w / uViewport.w - " +
         clip + ".y, " + clip + ".zw)";
}

// Takes the default varyings and no clip planes; a draw with planes has to use the options
// overload.
std::string FixedFunctionVertexSource(const FixedFunctionKey& key) {
  FixedFunctionVertexOptions options{key.pretransformed, key.fog, key.vertex_fog};
  options.eye_fog = key.eye_fog;
  return FixedFunctionVertexSource(options);
}

std::string FixedFunctionFragmentSource(const FixedFunctionKey& key) {
  std::string source = R"(#version 330 core
in vec4 vColor;
in vec4 vSpecular;
in vec4 vTexCoord0, vTexCoord1, vTexCoord2, vTexCoord3, vTexCoord4, vTexCoord5, vTexCoord6,
    vTexCoord7;
uniform vec4 uTFactor;
uniform float uAlphaRef;
uniform vec4 uConstant[8];
)";
  source += FogDeclarations(key.fog, key.eye_fog);
  for (int i = 0; i < key.stage_count; ++i) {
    // No sampler is declared for an empty stage, because its texel is a constant in main.
    if (key.stages[i].texture == StageTexture::kNone) continue;
    source += std::string("uniform ") + SamplerType(key.stages[i].texture) + " uTexture" +
              std::to_string(i) + ";\n";
  }
  source += R"(out vec4 oColor;
void main() {
  vec4 current = vColor;
  vec4 temp = vec4(0.0);
)";
  // Stages are written in order, as each may read the current and temp values left by those before
  // it.
  for (int i = 0; i < key.stage_count; ++i) {
    const FixedFunctionStage& s = key.stages[i];
    const std::string n = std::to_string(i);
    const std::string coord = "vTexCoord" + std::to_string(s.texcoord);
    // Sampling a stage without a texture gives opaque white.
    switch (s.texture) {
      case StageTexture::kNone:
        source += "  vec4 texel" + n + " = vec4(1.0);\n";
        break;
      case StageTexture::k2D:
        source += "  vec4 texel" + n + " = texture(uTexture" + n + ", " + coord + ".xy);\n";
        break;
      // Cube and volume samplers take three coordinates, the first as a direction and the second
      // as a position.
      default:
        source += "  vec4 texel" + n + " = texture(uTexture" + n + ", " + coord + ".xyz);\n";
        break;
    }
    const std::string color =
        StageOperation(s.color_op, s.color_arg0, s.color_arg1, s.color_arg2, i);
    // A dot product goes to alpha too; a disabled alpha operation passes current alpha on.
    const std::string alpha =
        s.color_op == D3DTOP_DOTPRODUCT3
            ? color
            : StageOperation(s.alpha_op, s.alpha_arg0, s.alpha_arg1, s.alpha_arg2, i);
    const char* result = s.result_arg == D3DTA_TEMP ? "temp" : "current";
    // One assignment builds colour and alpha, so both read the registers as they were before the
    // stage. The clamp keeps an overshoot, such as that of MODULATE4X, from reaching the next
    // stage.
    source += std::string("  ") + result + " = clamp(vec4((" + color + ").rgb, (" + alpha +
              ").a), 0.0, 1.0);\n";
  }
  if (key.alpha_func == D3DCMP_NEVER) {
    source += "  discard;\n";
  } else if (const char* compare = Comparison(key.alpha_func)) {
    // Alpha is rounded to a whole step of 0..255 before comparing, so uAlphaRef must be on that
    // scale. An alpha of 0.5 gives floor(128.0) = 128 and passes GREATEREQUAL with reference 128.
    source += std::string("  if (!(floor(current.a * 255.0 + 0.5) ") + compare +
              " uAlphaRef)) discard;\n";
  }
  // Fog follows the last stage and the alpha test, and changes rgb only, so the alpha that is
  // output is the one that was tested.
  source += FogStatements(key.fog, "current", key.eye_fog);
  source += "  oColor = current;\n}\n";
  return source;
}

}  // namespace gfx9
