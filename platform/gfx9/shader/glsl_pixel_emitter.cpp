// The GLSL writer for pixel programs.
#include "platform/gfx9/shader/glsl_pixel_emitter.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/shader/glsl_program_writer.h"

namespace gfx9::shader {
namespace {

using enum RegisterType;

// Turns a decoded pixel program into GLSL 3.30 fragment source by adding the pixel stage's
// registers, texture reads and closing tests to the shared writer. Run translates the instructions
// first, and the register hooks record meanwhile which inputs, outputs and samplers they touch;
// Header, Prologue and Epilogue then write declarations, starting values and final tests from
// those records. The caller's EmittedPixelProgram serves as working state as well as result. The
// text is therefore put together only after translation, and Header comes before Prologue because
// it can mark further inputs as used.
constexpr char kPixelComponents[] = "xyzw";

// Implements the hooks Declare, StageRegister and StageInstruction. It keeps references to the
// options and the result, so both must outlive it, and its usage flags are set but never cleared,
// so one object serves one Run.
class PixelEmission final : public GlslProgramWriter {
 public:
  // The names are those of the uniform arrays, and 224 bounds the float file: a direct read of
  // c224 that the program does not define itself gets no name and is refused, while a relative
  // read past the end gives zero in hzC.
  PixelEmission(const ShaderProgram& program, const PixelEmitOptions& options,
                EmittedPixelProgram& out)
      : GlslProgramWriter(program, {"uC", "uI", "uB", 224}), options_(options), out_(out) {}

  std::optional<ShaderRefusal> Run() {
    if (!program_.version.IsPixel()) return Refused(0);
    if (auto refusal = TranslateAll()) return refusal;
    // These totals are complete only after TranslateAll, because each constant is counted when its
    // operand is turned into text.
    out_.constant_count = FloatConstantsRead();
    out_.reads_ints = ReadsInts();
    out_.reads_bools = ReadsBools();
    // Header is evaluated in its own statement because it may add to used_inputs_, which Prologue
    // reads; within one chain of + the order of the calls would not be guaranteed.
    const std::string header = Header();
    out_.source = header + Globals() + Functions() + "void main() {\n" + Initialisation() +
                  Prologue() + "  hzMain();\n" + Epilogue() + "}\n";
    return std::nullopt;
  }

 private:
  // Reached from the scan that precedes translation, so sampler types and input semantics are
  // settled before an instruction uses them.
  std::optional<ShaderRefusal> Declare(const Instruction& ins) override {
    const DestinationOperand& reg = ins.dst;
    switch (reg.type) {
      case kSampler:
        if (reg.number >= out_.samplers.size()) return Refused(reg.offset);
        // A declaration without a texture type counts as 2D, so that kUnknown in the result keeps
        // meaning a sampler the program leaves alone.
        out_.samplers[reg.number] = ins.declaration.sampler_type == SamplerTextureType::kUnknown
                                        ? SamplerTextureType::k2D
                                        : ins.declaration.sampler_type;
        return std::nullopt;
      case kMisc:
        return reg.number <= kMiscFace ? std::nullopt : std::optional(Refused(reg.offset));
      case kInput:
      case kAddress: {
        // One check covers both arrays, as inputs_ and texcoords_ each have 16 entries.
        if (reg.number >= inputs_.size()) return Refused(reg.offset);
        InputBinding& binding = (reg.type == kInput ? inputs_ : texcoords_)[reg.number];
        binding.declared = true;
        binding.centroid = reg.centroid;
        binding.usage = ins.declaration.usage;
        binding.usage_index = ins.declaration.usage_index;
        return std::nullopt;
      }
      default:
        return Refused(reg.offset);
    }
  }

  // The semantic of one input register; the defaults stay in place for a register without a
  // declaration.
  struct InputBinding {
    bool declared = false;
    bool centroid = false;
    DeclUsage usage = DeclUsage::kPosition;
    uint32_t usage_index = 0;
  };

  // The semantic an input register reads.
  LinkedVarying Semantic(RegisterType type, uint32_t number) const {
    // Only model 3 v registers take their semantic from the declaration. Otherwise the register
    // number decides: v1 reads COLOR1 and t3 reads TEXCOORD3, and of the declaration only the
    // centroid flag counts.
    if (type == kInput && Model3()) {
      return {static_cast<BYTE>(inputs_[number].usage),
              static_cast<BYTE>(inputs_[number].usage_index), inputs_[number].centroid};
    }
    const InputBinding& binding = (type == kInput ? inputs_ : texcoords_)[number];
    return {type == kInput ? D3DDECLUSAGE_COLOR : D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(number),
            binding.centroid};
  }

  // Names a register and records its use in the same step. An empty string means the access is not
  // possible in this direction, such as writing an input or reading a colour output, and the
  // callers turn it into a refusal.
  std::string StageRegister(RegisterType type, uint32_t number, bool write) override {
    const std::string n = std::to_string(number);
    switch (type) {
      case kInput:
        if (write || number >= used_inputs_.size()) return "";
        used_inputs_[number] = true;
        return "v" + n;
      case kAddress:
        if (write || number >= used_texcoords_.size()) return "";
        used_texcoords_[number] = true;
        return "t" + n;
      case kMisc:
        if (write) return "";
        if (number == kMiscPosition) {
          uses_position_ = true;
          return "hzPos";
        }
        if (number == kMiscFace) {
          uses_face_ = true;
          return "hzFace";
        }
        return "";
      case kColorOut:
        if (!write || number >= 4) return "";
        // The bit makes Header declare the output and Prologue clear it; oC2 sets bit 2, which
        // adds 4 to the mask.
        out_.color_outputs |= static_cast<uint8_t>(1 << number);
        return "oC" + n;
      case kDepthOut:
        if (!write) return "";
        out_.writes_depth = true;
        return "hzDepth";
      default:
        return "";
    }
  }

  std::optional<ShaderRefusal> StageInstruction(const Instruction& ins, bool* handled) override {
    *handled = true;
    switch (ins.opcode) {
      case Opcode::kTexKill:
        return Kill(ins);
      case Opcode::kTex:
      case Opcode::kTexLdl:
      case Opcode::kTexLdd:
        return Sample(ins);
      default:
        *handled = false;
        return std::nullopt;
    }
  }

  // texkill marks the pixel and lets the program run on, so that the derivatives of the
  // pixels beside it stay defined; the pixel is dropped at the end.
  std::optional<ShaderRefusal> Kill(const Instruction& ins) {
    // The tested register arrives as a destination operand. Rebuilding it as a source sends it
    // through Source, which names it and marks an input register as used.
    SourceOperand tested;
    tested.type = ins.dst.type;
    tested.number = ins.dst.number;
    const std::string name = Source(tested);
    if (name.empty() || ins.dst.mask == 0) return Refused(ins.dst.offset);
    std::string test;
    // The mask selects the components tested, and one negative component is enough: mask 3 on r0
    // gives r0.x < 0.0 || r0.y < 0.0.
    for (int c = 0; c < 4; ++c) {
      if (!(ins.dst.mask & (1 << c))) continue;
      if (!test.empty()) test += " || ";
      test += name + "." + kPixelComponents[c] + " < 0.0";
    }
    Line("if (" + test + ") hzKill = true;");
    return std::nullopt;
  }

  // The bound is tested first because it guards both the array index and the shift. With
  // compare_samplers = 5, samplers 0 and 2 compare, provided they are read as 2D.
  bool IsCompareSampler(uint32_t number) const {
    return number < 16 && out_.samplers[number] == SamplerTextureType::k2D &&
           (options_.compare_samplers >> number & 1u) != 0;
  }

  // Picks the GLSL texture call from the opcode, the load kind and the sampler's type, then hands
  // it to Emit as an ordinary value, so saturation, write masks and predicates work as for
  // arithmetic.
  std::optional<ShaderRefusal> Sample(const Instruction& ins) {
    if (ins.source_count < 2) return Refused(ins.offset);
    const SourceOperand& sampler = ins.Source(1);
    if (sampler.type != kSampler || sampler.number >= out_.samplers.size() ||
        sampler.modifier != SourceModifier::kNone) {
      return Refused(sampler.offset);
    }
    // A reference into the result: the 2D default chosen for an undeclared sampler is kept, so
    // Header declares a matching uniform and later reads of the sampler agree.
    SamplerTextureType& type = out_.samplers[sampler.number];
    if (type == SamplerTextureType::kUnknown) type = SamplerTextureType::k2D;
    const std::string coordinate = Source(ins.Source(0));
    if (coordinate.empty()) return Refused(ins.Source(0).offset);
    const std::string dims = type == SamplerTextureType::k2D ? ".xy" : ".xyz";
    const std::string unit = "uS" + std::to_string(sampler.number);
    std::string call;
    // A lookup through sampler2DShadow takes the reference depth in z and returns a single float,
    // so vec4 spreads the result over all channels.
    if (IsCompareSampler(sampler.number)) {
      if (ins.opcode == Opcode::kTexLdl) {
        call = "vec4(textureLod(" + unit + ", hzTc.xyz, hzTc.w))";
      } else if (ins.tex_kind == TexLoadKind::kProject) {
        // textureProj divides the reference depth by w along with the coordinates, so no division
        // is written out here.
        call = "vec4(textureProj(" + unit + ", hzTc))";
      } else if (ins.tex_kind == TexLoadKind::kBias) {
        call = "vec4(texture(" + unit + ", hzTc.xyz, hzTc.w))";
      } else {
        call = "vec4(texture(" + unit + ", hzTc.xyz))";
      }
    } else if (ins.opcode == Opcode::kTexLdl) {
      call = "textureLod(" + unit + ", hzTc" + dims + ", hzTc.w)";
    } else if (ins.opcode == Opcode::kTexLdd) {
      // The gradients are sources 2 and 3, after the coordinate and the sampler, hence the
      // stricter count.
      if (ins.source_count < 4) return Refused(ins.offset);
      const std::string dx = Source(ins.Source(2));
      const std::string dy = Source(ins.Source(3));
      if (dx.empty() || dy.empty()) return Refused(ins.offset);
      call = "textureGrad(" + unit + ", hzTc" + dims + ", (" + dx + ")" + dims + ", (" + dy + ")" +
             dims + ")";
    } else if (ins.tex_kind == TexLoadKind::kProject) {
      call = "texture(" + unit + ", hzTc" + dims + " / hzTc.w)";
    } else if (ins.tex_kind == TexLoadKind::kBias) {
      call = "texture(" + unit + ", hzTc" + dims + ", hzTc.w)";
    } else {
      call = "texture(" + unit + ", hzTc" + dims + ")";
    }
    // A sampler's swizzle (ps_2_x, ps_3_0) rearranges the texel read.
    if (sampler.swizzle != std::array<uint8_t, 4>{0, 1, 2, 3}) {
      // The swizzle goes on the finished call: {3, 3, 3, 3} appends .wwww, which puts the texel's
      // alpha in every channel.
      call += '.';
      for (uint8_t c : sampler.swizzle) call += kPixelComponents[c & 3];
    }
    if (!ins.has_dst) return Refused(ins.offset);
    // The braces give hzTc its own scope, so each texture read can declare it again. The copy also
    // matters under a predicate, where Emit repeats the call for each component: the coordinate
    // stays the same even if the destination is the register it came from.
    Line("{");
    Line("vec4 hzTc = " + coordinate + ";");
    Emit(ins, call);
    Line("}");
    return std::nullopt;
  }

  // Writes everything that precedes the shared globals and fills out_.varyings on the way, so it
  // is not a mere formatter and must run once, after translation.
  std::string Header() {
    std::string text = "#version 330 core\n";
    // A relative read may reach every declared input.
    if (ReadsInputsRelatively()) {
      for (uint32_t i = 0; i < inputs_.size(); ++i) used_inputs_[i] |= inputs_[i].declared;
    }
    for (uint32_t i = 0; i < inputs_.size(); ++i) {
      for (RegisterType type : {kInput, kAddress}) {
        const bool used = (type == kInput ? used_inputs_ : used_texcoords_)[i];
        if (!used) continue;
        const LinkedVarying varying = Semantic(type, i);
        // Two registers may read the same semantic. They then share one varying, since declaring
        // the name twice would not compile, and it is centroid if either register asks for it.
        auto same = [&](const LinkedVarying& v) {
          return v.usage == varying.usage && v.usage_index == varying.usage_index;
        };
        const auto found = std::find_if(out_.varyings.begin(), out_.varyings.end(), same);
        if (found == out_.varyings.end()) {
          out_.varyings.push_back(varying);
        } else {
          found->centroid = found->centroid || varying.centroid;
        }
      }
    }
    for (const LinkedVarying& varying : out_.varyings) {
      text += std::string(varying.centroid ? "centroid " : "") + "in vec4 " +
              VaryingName(varying.usage, varying.usage_index) + ";\n";
    }
    text += FogDeclarations(options_.fog);
    text += "uniform float uAlphaRef;\n";
    for (size_t i = 0; i < out_.samplers.size(); ++i) {
      const char* kind = nullptr;
      switch (out_.samplers[i]) {
        case SamplerTextureType::k2D:
          // The choice must match the one in Sample, because the calls written there for a shadow
          // sampler do not fit sampler2D.
          kind = IsCompareSampler(static_cast<uint32_t>(i)) ? "sampler2DShadow" : "sampler2D";
          break;
        case SamplerTextureType::kCube:
          kind = "samplerCube";
          break;
        case SamplerTextureType::kVolume:
          kind = "sampler3D";
          break;
        default:
          break;
      }
      if (kind) text += std::string("uniform ") + kind + " uS" + std::to_string(i) + ";\n";
    }
    for (uint32_t i = 0; i < 4; ++i) {
      if (out_.color_outputs & (1 << i)) {
        text +=
            "layout(location = " + std::to_string(i) + ") out vec4 oC" + std::to_string(i) + ";\n";
      }
    }
    // The registers the program reads, as globals its subroutines see too.
    for (uint32_t i = 0; i < inputs_.size(); ++i) {
      if (used_inputs_[i]) text += "vec4 v" + std::to_string(i) + ";\n";
      if (used_texcoords_[i]) text += "vec4 t" + std::to_string(i) + ";\n";
    }
    if (uses_position_) text += "vec4 hzPos;\n";
    if (uses_face_) text += "vec4 hzFace;\n";
    if (out_.writes_depth) text += "vec4 hzDepth;\n";
    text += "bool hzKill;\n";
    // Written after the v globals because the reader's body names them, and GLSL needs a
    // declaration before use.
    if (ReadsInputsRelatively()) text += GlslRelativeInputReader(used_inputs_);
    return text;
  }

  // Statements for the start of main, before hzMain is called. Varyings are read-only in a
  // fragment shader, so they are copied into the plain globals that the translated code and its
  // subroutines read.
  std::string Prologue() const {
    std::string text;
    for (uint32_t i = 0; i < inputs_.size(); ++i) {
      for (RegisterType type : {kInput, kAddress}) {
        if (!(type == kInput ? used_inputs_ : used_texcoords_)[i]) continue;
        const std::string name = std::string(type == kInput ? "v" : "t") + std::to_string(i);
        const LinkedVarying varying = Semantic(type, i);
        text += "  " + name + " = " + VaryingName(varying.usage, varying.usage_index) + ";\n";
      }
    }
    // vPos is the pixel's integer position: Direct3D puts pixel centres on integers. vFace
    // is positive on the front side.
    if (uses_position_) text += "  hzPos = vec4(gl_FragCoord.xy - vec2(0.5), 0.0, 0.0);\n";
    if (uses_face_) text += "  hzFace = vec4(gl_FrontFacing ? 1.0 : -1.0);\n";
    // Starts from the fragment's own depth, so a path that never writes the depth register leaves
    // that value in place.
    if (out_.writes_depth) text += "  hzDepth = vec4(gl_FragCoord.z);\n";
    text += "  hzKill = false;\n";
    for (uint32_t i = 0; i < 4; ++i) {
      // Gives every declared output a defined value even when the program writes only some
      // components or skips the write on some path.
      if (out_.color_outputs & (1 << i)) text += "  oC" + std::to_string(i) + " = vec4(0.0);\n";
    }
    return text;
  }

  // Runs after hzMain returns, in a fixed order: the kill, the depth, the fog and last the alpha
  // test, which sees oC0 as the fog statements leave it.
  std::string Epilogue() const {
    std::string text;
    text += "  if (hzKill) discard;\n";
    if (out_.writes_depth) text += "  gl_FragDepth = clamp(hzDepth.x, 0.0, 1.0);\n";
    if (out_.color_outputs & 1) text += FogStatements(options_.fog, "oC0");
    // Indexed by alpha_func. Null entries write no comparison: 0 and 8 leave the pixel alone, and
    // 1 is dealt with separately below. The operator states when a pixel passes, so the written
    // test is negated before discard.
    constexpr std::array<const char*, 9> kCompare = {
        nullptr, nullptr, "<", "==", "<=", ">", "!=", ">=", nullptr};
    // Never passing needs no alpha, so this applies even to a program that does not write oC0,
    // while the comparisons need it. There an alpha of 0.5 becomes floor(127.5 + 0.5) = 128 before
    // it meets the reference.
    if (options_.alpha_func == 1) {
      text += "  discard;\n";
    } else if (options_.alpha_func < kCompare.size() && kCompare[options_.alpha_func] &&
               (out_.color_outputs & 1)) {
      // The alpha as an 8-bit target would hold it, against the 8-bit reference.
      text += std::string("  if (!(floor(clamp(oC0.a, 0.0, 1.0) * 255.0 + 0.5) ") +
              kCompare[options_.alpha_func] + " uAlphaRef)) discard;\n";
    }
    return text;
  }

  const PixelEmitOptions& options_;
  EmittedPixelProgram& out_;
  std::array<InputBinding, 16> inputs_{};
  std::array<InputBinding, 16> texcoords_{};
  // Set when translated code names the register, and separate from InputBinding::declared: a
  // declared input that is never read gets no varying unless v registers are read relatively.
  std::array<bool, 16> used_inputs_{};
  std::array<bool, 16> used_texcoords_{};
  bool uses_position_ = false;
  bool uses_face_ = false;
};

}  // namespace

// Expects a valid out and overwrites whatever it held.
std::optional<ShaderRefusal> EmitPixelProgram(const ShaderProgram& program,
                                              const PixelEmitOptions& options,
                                              EmittedPixelProgram* out) {
  *out = EmittedPixelProgram{};
  PixelEmission emission(program, options, *out);
  auto refusal = emission.Run();
  // A refusal can come halfway through, with samplers or outputs already recorded, so the result
  // is reset and the caller never sees a partial program.
  if (refusal) *out = EmittedPixelProgram{};
  return refusal;
}

}  // namespace gfx9::shader
