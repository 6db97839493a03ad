// The GLSL writer for vertex programs.
#include "platform/gfx9/shader/glsl_vertex_emitter.h"

#include <algorithm>
#include <array>

#include "platform/gfx9/shader/glsl_program_writer.h"

namespace gfx9::shader {
namespace {

using enum RegisterType;

// Builds the GLSL source of one vertex shader from a decoded program. EmitVertexProgram runs a
// VertexEmission, whose base class translates the instructions and calls back into the hooks here
// for declarations, registers and texture instructions. Those hooks record which inputs, outputs,
// colours and raster registers are in use. The header, prologue and epilogue are then written from
// these records, so translation has to finish before any of that text is made. OutputOf joins the
// two halves: it finds the register that holds a semantic, for the position, the varyings and the
// fog.
constexpr char kVertexComponents[] = "xyzw";

// A vs_3_0 output register's semantic, as its dcl names it.
struct VertexOutputSemantic {
  bool declared = false;
  DeclUsage usage = DeclUsage::kPosition;
  uint32_t usage_index = 0;
  // Components the dcl names; OutputOf puts 0.0 in the place of the others.
  uint8_t mask = kMaskAll;
};

// Holds references to the caller's options and result, so both must outlive it. The result is also
// working state: Declare fills out_.inputs, and Header and Prologue read it back.
class VertexEmission final : public GlslProgramWriter {
 public:
  // The 256 is the float file size, so a program with a relative constant read reports a
  // constant_count of 256 instead of its highest register + 1.
  VertexEmission(const ShaderProgram& program, const VertexEmitOptions& options,
                 EmittedVertexProgram& out)
      : GlslProgramWriter(program, {"uVC", "uVI", "uVB", 256}), options_(options), out_(out) {}

  // A refusal leaves before the source is assembled, but out_.inputs may already hold entries by
  // then; EmitVertexProgram clears them.
  std::optional<ShaderRefusal> Run() {
    if (!program_.version.IsVertex()) return Refused(0);
    if (auto refusal = TranslateAll()) return refusal;
    out_.constant_count = FloatConstantsRead();
    out_.reads_ints = ReadsInts();
    out_.reads_bools = ReadsBools();
    // GLSL needs names declared before use, so globals come ahead of the functions. Within main()
    // the starting values must precede hzMain(), and the epilogue must follow it to see the final
    // outputs.
    out_.source = Header() + Globals() + Functions() + "void main() {\n" + Initialisation() +
                  Prologue() + "  hzMain();\n" + Epilogue() + "}\n";
    return std::nullopt;
  }

 private:
  std::optional<ShaderRefusal> Declare(const Instruction& ins) override {
    const DestinationOperand& reg = ins.dst;
    switch (reg.type) {
      case kInput:
        // inputs_ has 16 entries, so v15 is the last register accepted and a dcl of v16 is refused
        // at the operand's offset.
        if (reg.number >= inputs_.size()) return Refused(reg.offset);
        inputs_[reg.number] = true;
        out_.inputs.push_back({reg.number, static_cast<BYTE>(ins.declaration.usage),
                               static_cast<BYTE>(ins.declaration.usage_index)});
        return std::nullopt;
      case kOutput:
        if (reg.number >= outputs_.size()) return Refused(reg.offset);
        outputs_[reg.number] = {true, ins.declaration.usage, ins.declaration.usage_index, reg.mask};
        return std::nullopt;
      default:
        // Samplers among them: no vertex texture format is offered.
        return Refused(reg.offset);
    }
  }

  // Naming an output also marks it as used, and OutputOf relies on those marks for 2.x programs.
  // An empty string turns the access down: a read of an output, a write to an input, or a number
  // out of range.
  std::string StageRegister(RegisterType type, uint32_t number, bool write) override {
    const std::string n = std::to_string(number);
    switch (type) {
      case kInput:
        if (write || number >= inputs_.size() || !inputs_[number]) return "";
        return "v" + n;
      case kRasterOut:
        if (!write || number > kRasterPointSize) return "";
        raster_[number] = true;
        return number == kRasterPosition ? "oPos" : number == kRasterFog ? "oFog" : "oPts";
      case kAttributeOut:
        if (!write || number >= colors_.size()) return "";
        colors_[number] = true;
        return "oD" + n;
      case kOutput:
        if (!write || number >= written_.size()) return "";
        // A vs_3_0 output gets its meaning from its dcl alone, so a write to an undeclared one has
        // no semantic to feed and is turned down.
        if (Model3() && !outputs_[number].declared) return "";
        written_[number] = true;
        return (Model3() ? "o" : "oT") + n;
      default:
        return "";
    }
  }

  // Numbers come in ascending order, and the list is empty when the program declares no output.
  std::vector<uint32_t> RelativeOutputs() const override {
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i < outputs_.size(); ++i) {
      if (outputs_[i].declared) numbers.push_back(i);
    }
    return numbers;
  }

  std::optional<ShaderRefusal> StageInstruction(const Instruction& ins, bool* handled) override {
    *handled = false;
    // Refused here with the instruction's own offset; anything else leaves *handled false, so the
    // core translates it.
    if (ins.opcode == Opcode::kTex || ins.opcode == Opcode::kTexLdl ||
        ins.opcode == Opcode::kTexLdd || ins.opcode == Opcode::kTexKill) {
      return Refused(ins.offset);
    }
    return std::nullopt;
  }

  // The value a semantic reads from the program's outputs; empty when nothing writes it.
  std::string OutputOf(DeclUsage usage, uint32_t index) const {
    if (Model3()) {
      for (uint32_t i = 0; i < outputs_.size(); ++i) {
        const VertexOutputSemantic& o = outputs_[i];
        // The first declared register with the semantic wins, in register order. It need not have
        // been written: Prologue has set it to 0.
        if (!o.declared || o.usage != usage || o.usage_index != index) continue;
        const std::string name = "o" + std::to_string(i);
        if (o.mask == kMaskAll) return name;
        // The components the dcl names, the others 0.
        std::string value = "vec4(";
        // With o2 declared for x and y only, this builds vec4(o2.x, o2.y, 0.0, 0.0).
        for (int c = 0; c < 4; ++c) {
          value += (o.mask & (1 << c)) ? name + "." + kVertexComponents[c] : std::string("0.0");
          value += c < 3 ? ", " : ")";
        }
        return value;
      }
      return "";
    }
    // The 2.x registers have fixed semantics, so the marks set by StageRegister decide, and a
    // register never written yields an empty string.
    if (usage == DeclUsage::kPosition && index == 0) return raster_[kRasterPosition] ? "oPos" : "";
    if (usage == DeclUsage::kFog && index == 0) return raster_[kRasterFog] ? "oFog" : "";
    if (usage == DeclUsage::kPointSize && index == 0)
      return raster_[kRasterPointSize] ? "oPts" : "";
    if (usage == DeclUsage::kColor && index < colors_.size()) {
      // Only 2.x colours are clamped; vs_3_0 outputs have returned above unchanged.
      return colors_[index] ? "clamp(oD" + std::to_string(index) + ", 0.0, 1.0)" : "";
    }
    if (usage == DeclUsage::kTexCoord && index < 8) {
      return written_[index] ? "oT" + std::to_string(index) : "";
    }
    return "";
  }

  std::string Header() const {
    std::string text = "#version 330 core\n";
    // The location is the register number, so an entry's reg tells the caller which attribute to
    // feed.
    for (const VertexProgramInput& input : out_.inputs) {
      text += "layout(location = " + std::to_string(input.reg) + ") in vec4 aV" +
              std::to_string(input.reg) + ";\n";
    }
    // Each varying asked for is declared even if the program never writes it; Epilogue then
    // assigns 0.
    for (const LinkedVarying& varying : options_.varyings) {
      text += std::string(varying.centroid ? "centroid " : "") + "out vec4 " +
              VaryingName(varying.usage, varying.usage_index) + ";\n";
    }
    if (options_.fog) text += std::string("out float ") + kFogVarying + ";\n";
    text += "uniform vec4 uViewport;\n";
    if (options_.clip_planes) text += kClipDistanceDeclarations;
    for (uint32_t i = 0; i < inputs_.size(); ++i) {
      if (inputs_[i]) text += "vec4 v" + std::to_string(i) + ";\n";
    }
    text += "vec4 oPos;\nvec4 oFog;\nvec4 oPts;\nvec4 oD0;\nvec4 oD1;\n";
    for (uint32_t i = 0; i < written_.size(); ++i) {
      text += std::string("vec4 ") + (Model3() ? "o" : "oT") + std::to_string(i) + ";\n";
    }
    // hzV reads the v# globals, so its text has to follow their declarations.
    if (ReadsInputsRelatively()) text += GlslRelativeInputReader(inputs_);
    return text;
  }

  std::string Prologue() const {
    std::string text;
    // The body works on the v# globals, so the attributes must be copied before hzMain() runs.
    for (const VertexProgramInput& input : out_.inputs) {
      text += "  v" + std::to_string(input.reg) + " = aV" + std::to_string(input.reg) + ";\n";
    }
    // Outputs nobody writes read 0.
    text += "  oPos = vec4(0.0);\n  oFog = vec4(0.0);\n  oPts = vec4(0.0);\n";
    text += "  oD0 = vec4(0.0);\n  oD1 = vec4(0.0);\n";
    // All 12 are cleared, written or not. A program that writes only oT0.xy thus passes 0 in z and
    // w, not an undefined value.
    for (uint32_t i = 0; i < written_.size(); ++i) {
      text += std::string("  ") + (Model3() ? "o" : "oT") + std::to_string(i) + " = vec4(0.0);\n";
    }
    return text;
  }

  std::string Epilogue() const {
    std::string position = OutputOf(DeclUsage::kPosition, 0);
    std::string text = "  vec4 hzP = " + (position.empty() ? "vec4(0.0)" : position) + ";\n";
    if (options_.clip_planes) {
      // The planes are in clip space, before the half-pixel offset moves the position.
      text += "  for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(uClipPlane[i], hzP);\n";
    }
    text += "  gl_Position = " + GlPositionOf("hzP") + ";\n";
    for (const LinkedVarying& varying : options_.varyings) {
      const std::string value =
          OutputOf(static_cast<DeclUsage>(varying.usage), varying.usage_index);
      text += "  " + VaryingName(varying.usage, varying.usage_index) + " = " +
              (value.empty() ? "vec4(0.0)" : value) + ";\n";
    }
    if (options_.fog) {
      const std::string fog = OutputOf(DeclUsage::kFog, 0);
      uint8_t component = 0;
      if (Model3()) {
        for (const VertexOutputSemantic& o : outputs_) {
          if (o.declared && o.usage == DeclUsage::kFog && o.usage_index == 0) {
            while (component < 3 && !(o.mask & (1 << component))) ++component;
            break;
          }
        }
      }
      text += std::string("  ") + kFogVarying + " = " +
              (fog.empty() ? "0.0" : "(" + fog + ")." + kVertexComponents[component]) + ";\n";
    }
    return text;
  }

  const VertexEmitOptions& options_;
  EmittedVertexProgram& out_;
  std::array<bool, 16> inputs_{};
  std::array<VertexOutputSemantic, 12> outputs_{};
  std::array<bool, 12> written_{};
  std::array<bool, 2> colors_{};
  std::array<bool, 3> raster_{};
};

}  // namespace

// The result is emptied at the start and again on a refusal, so the caller gets either a complete
// program with nullopt or a refusal with an empty result.
std::optional<ShaderRefusal> EmitVertexProgram(const ShaderProgram& program,
                                               const VertexEmitOptions& options,
                                               EmittedVertexProgram* out) {
  *out = EmittedVertexProgram{};
  VertexEmission emission(program, options, *out);
  auto refusal = emission.Run();
  if (refusal) *out = EmittedVertexProgram{};
  return refusal;
}

}  // namespace gfx9::shader
