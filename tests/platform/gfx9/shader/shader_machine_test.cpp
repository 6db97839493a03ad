// The reference interpreter's core: instructions, registers and flow control of both stages.
#include "tests/platform/gfx9/shader/shader_machine.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/gfx9/shader/opcode_table.h"
#include "platform/gfx9/shader/shader_limits.h"

namespace gfx9::reference {
namespace {

using shader::DestinationOperand;
using shader::FlowRole;
using shader::Instruction;
using shader::Opcode;
using shader::RegisterType;
using shader::SourceOperand;

// Executes a decoded shader program over up to 32 lanes that share one program counter.
// ShaderMachine derives the interface and overlays the program's definitions on its copy of the
// constants; each Run then builds a fresh MachineRun, whose Go steps through the instructions.
// Flow instructions change the mask of active lanes and a stack of open blocks, while the others
// go to Execute, which reads sources, computes and writes back under mask and predicate. Go takes
// the block at the top of the stack and the partner indices without checking them, so the program
// must have properly nested blocks.
constexpr float kMachineInfinity = std::numeric_limits<float>::infinity();
constexpr float kMachineMaxPower = 127.9961f;

Float4 MachineReplicate(float value) { return {value, value, value, value}; }

// The order of the tests matters: NaN fails value > 0 and falls to 0, whereas a first test for
// value <= 0 would send it on to 1.
float MachineSaturate(float value) {
  // NaN saturates to 0.
  return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

float MachineDot(const Float4& a, const Float4& b, int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += a[i] * b[i];
  return sum;
}

float MachineRcp(float x) {
  if (x == 1.0f) return 1.0f;
  // -0 compares equal to 0, so it gives +infinity too, where the division would give -infinity.
  if (x == 0.0f) return kMachineInfinity;
  return 1.0f / x;
}
float MachineRsq(float x) {
  const float a = std::fabs(x);
  if (a == 1.0f) return 1.0f;
  // The sign is already gone here: -4 gives 0.5, and both zeros give +infinity.
  if (a == 0.0f) return kMachineInfinity;
  return 1.0f / std::sqrt(a);
}
float MachineLog(float x) {
  const float a = std::fabs(x);
  // std::log2(0) would be -infinity; the finite -FLT_MAX takes its place.
  return a == 0.0f ? -FLT_MAX : std::log2(a);
}
// The reduced precision of expp and logp: the low 8 bits of the mantissa cleared.
float MachineReduced(float x) {
  // Sign, exponent and the upper 15 mantissa bits stay. 1 + 2^-16 becomes 1, while 1 + 2^-15 is
  // kept.
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0xFFFFFF00u);
}

Float4 MachineLit(const Float4& s) {
  Float4 r{1.0f, 0.0f, 0.0f, 1.0f};
  // The power comes from .w; .z of the source is not used. (0.5, 0.5, 0, 2) gives (1, 0.5, 0.25,
  // 1), and with a negative .x both middle components stay 0.
  const float power = std::clamp(s[3], -kMachineMaxPower, kMachineMaxPower);
  if (s[0] > 0.0f) {
    r[1] = s[0];
    if (s[1] > 0.0f) r[2] = std::pow(s[1], power);
  }
  return r;
}

Float4 MachineExpP(float x) {
  // floor rounds downwards for negative input as well, so the fraction is never negative: -1.5
  // gives 2^-2 = 0.25, a fraction of 0.5 and about 0.354.
  const float whole = std::floor(x);
  return {std::exp2(whole), x - whole, MachineReduced(std::exp2(x)), 1.0f};
}

Float4 MachineLogP(float x) {
  const float v = std::fabs(x);
  if (v == 0.0f) return {-FLT_MAX, 1.0f, -FLT_MAX, 1.0f};
  // fabs has cleared the sign bit, so the shift leaves the exponent field alone. For 6 =
  // 0x40C00000 that is 129, giving the exponent 2; its mantissa bits under the exponent field of
  // 1.0 give 1.5, and 1.5 * 2^2 = 6.
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const float exponent = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
  const float mantissa = std::bit_cast<float>((bits & 0x7FFFFFu) | 0x3F800000u);
  return {exponent, mantissa, MachineReduced(std::log2(v)), 1.0f};
}

// NaN fails both comparisons and gives 0.
float MachineSign(float x) { return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f; }

// mova: halves upwards; NaN gives 0 and magnitudes beyond any file stay beyond it.
int32_t MachineAddressOf(float x) {
  // 2.5 gives 3 and -1.5 gives -1; rounding halves to even or away from zero would pick other
  // registers.
  const float rounded = std::floor(x + 0.5f);
  if (std::isnan(rounded)) return 0;
  // Bounded before the cast, because converting a float outside the range of int32_t is undefined.
  return static_cast<int32_t>(std::clamp(rounded, -1e9f, 1e9f));
}

uint32_t MachineMatrixRows(Opcode op) {
  switch (op) {
    case Opcode::kM4x4:
    case Opcode::kM3x4:
      return 4;
    case Opcode::kM4x3:
    case Opcode::kM3x3:
      return 3;
    case Opcode::kM3x2:
      return 2;
    default:
      // 0 also tells Execute that the instruction is not a matrix product.
      return 0;
  }
}

// The instructions of one lane that read only their sources.
Float4 MachineArithmetic(Opcode op, const std::array<Float4, 4>& s) {
  Float4 r{};
  switch (op) {
    case Opcode::kMov:
      return s[0];
    case Opcode::kAdd:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] + s[1][c];
      return r;
    case Opcode::kSub:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] - s[1][c];
      return r;
    case Opcode::kMul:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] * s[1][c];
      return r;
    case Opcode::kMad:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] * s[1][c] + s[2][c];
      return r;
    case Opcode::kMin:
      // Both min and max return the second source when either value is NaN, since the comparison
      // then fails.
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] < s[1][c] ? s[0][c] : s[1][c];
      return r;
    case Opcode::kMax:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] >= s[1][c] ? s[0][c] : s[1][c];
      return r;
    case Opcode::kAbs:
      for (int c = 0; c < 4; ++c) r[c] = std::fabs(s[0][c]);
      return r;
    case Opcode::kFrc:
      // Always measured from the floor: -0.25 gives 0.75.
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] - std::floor(s[0][c]);
      return r;
    case Opcode::kCmp:
      // -0 counts as >= 0 and selects the second source; NaN selects the third.
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] >= 0.0f ? s[1][c] : s[2][c];
      return r;
    case Opcode::kLrp:
      // The first source is the weight of the second: 0.25 between 8 and 4 gives 0.25 * (8 - 4) +
      // 4 = 5.
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] * (s[1][c] - s[2][c]) + s[2][c];
      return r;
    case Opcode::kSlt:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] < s[1][c] ? 1.0f : 0.0f;
      return r;
    case Opcode::kSge:
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] >= s[1][c] ? 1.0f : 0.0f;
      return r;
    case Opcode::kSgn:
      for (int c = 0; c < 4; ++c) r[c] = MachineSign(s[0][c]);
      return r;
    case Opcode::kDp3:
      return MachineReplicate(MachineDot(s[0], s[1], 3));
    case Opcode::kDp4:
      return MachineReplicate(MachineDot(s[0], s[1], 4));
    case Opcode::kDp2Add:
      return MachineReplicate(MachineDot(s[0], s[1], 2) + s[2][0]);
    case Opcode::kRcp:
      return MachineReplicate(MachineRcp(s[0][0]));
    case Opcode::kRsq:
      return MachineReplicate(MachineRsq(s[0][0]));
    case Opcode::kExp:
      return MachineReplicate(std::exp2(s[0][0]));
    case Opcode::kLog:
      return MachineReplicate(MachineLog(s[0][0]));
    case Opcode::kExpP:
      return MachineExpP(s[0][0]);
    case Opcode::kLogP:
      return MachineLogP(s[0][0]);
    case Opcode::kPow:
      return MachineReplicate(std::pow(std::fabs(s[0][0]), s[1][0]));
    case Opcode::kSinCos:
      // Only .x of the first source is used, so the form with two extra constant operands gives
      // the same result.
      return {std::cos(s[0][0]), std::sin(s[0][0]), 0.0f, 0.0f};
    case Opcode::kNrm: {
      // The length covers xyz, but .w is scaled as well: (3, 4, 0, 10) has the factor 0.2 and
      // gives (0.6, 0.8, 0, 2). A zero vector has an infinite factor, and 0 times infinity is NaN.
      const float f = MachineRsq(MachineDot(s[0], s[0], 3));
      for (int c = 0; c < 4; ++c) r[c] = s[0][c] * f;
      return r;
    }
    case Opcode::kCrs:
      return {s[0][1] * s[1][2] - s[0][2] * s[1][1], s[0][2] * s[1][0] - s[0][0] * s[1][2],
              s[0][0] * s[1][1] - s[0][1] * s[1][0], 0.0f};
    case Opcode::kLit:
      return MachineLit(s[0]);
    case Opcode::kDst:
      // The sources contribute differently: both give .y, the first alone .z, the second alone .w.
      return {1.0f, s[0][1] * s[1][1], s[0][2], s[1][3]};
    default:
      return r;
  }
}

// These go to the stage with the sources of all lanes together. texldp and texldb need no entry of
// their own, as they share the opcode of texld.
bool MachineIsGroupInstruction(Opcode op) {
  return op == Opcode::kTex || op == Opcode::kTexLdl || op == Opcode::kTexLdd ||
         op == Opcode::kDsx || op == Opcode::kDsy;
}

// An open block while a program runs.
struct MachineFrame {
  enum class Kind : uint8_t { kIf, kLoop, kCall } kind;
  uint32_t entry;     // lanes active when the block opened
  uint32_t other;     // if: the lanes for else; loop: the lanes that broke
  uint32_t start;     // loop: its loop or rep instruction; call: where to return
  int32_t remaining;  // loop: rounds left
  int32_t step;       // loop: aL's step
  int32_t counter;    // loop: aL outside it
  bool sets_counter;  // loop (not rep)
};

// One run: the lanes, the mask and the blocks.
class MachineRun {
 public:
  // Bit l of a mask stands for lane l, so four lanes give 0xF. A full group of 32 is handled apart
  // because shifting a 32-bit value by 32 is undefined. Program, interface and constants are held
  // by reference and must outlive the run.
  MachineRun(const shader::ShaderProgram& program, const shader::ShaderInterface& interface,
             const ShaderConstants& constants, uint32_t float_file, uint32_t input_file,
             std::span<MachineLane> lanes, const MachineStage* stage)
      : program_(program),
        interface_(interface),
        constants_(constants),
        float_file_(float_file),
        input_file_(input_file),
        lanes_(lanes),
        stage_(stage),
        all_(lanes.size() >= 32 ? 0xFFFFFFFFu : (1u << lanes.size()) - 1) {}

  bool Go(uint64_t step_limit) {
    const auto& code = program_.instructions;
    uint32_t exec = all_;
    uint32_t pc = 0;
    uint64_t steps = 0;
    while (pc < code.size()) {
      // Each instruction counts once for the whole group, flow control included. The test comes
      // before execution, so exactly step_limit instructions can run.
      if (++steps > step_limit) return false;
      const Instruction& ins = code[pc];
      const shader::OpcodeInfo* info = shader::FindOpcode(ins.opcode);
      const FlowRole role = info ? info->flow : FlowRole::kNone;
      switch (role) {
        case FlowRole::kIf: {
          // With no active lane the whole if is jumped over, endif included. No frame was pushed,
          // so an endif reached from here would pop another block's frame.
          if (exec == 0) {
            pc = EndOfIf(pc) + 1;
            continue;
          }
          const uint32_t taken = exec & Condition(ins, exec);
          frames_.push_back({MachineFrame::Kind::kIf, exec, exec & ~taken, 0, 0, 0, 0, false});
          exec = taken;
          // When no lane takes the if, control goes to the else or endif itself, not past it,
          // since that instruction swaps the mask or pops the frame.
          pc = exec == 0 ? interface_.partner[pc] : pc + 1;
          continue;
        }
        case FlowRole::kElse:
          // Of lanes 1111 with 0101 taken, the else runs 1010. Lanes that broke out meanwhile have
          // been removed from this mask.
          exec = frames_.back().other;
          pc = exec == 0 ? interface_.partner[pc] : pc + 1;
          continue;
        case FlowRole::kEndIf:
          exec = frames_.back().entry;
          frames_.pop_back();
          ++pc;
          continue;
        case FlowRole::kLoop:
        case FlowRole::kRep: {
          const bool loop = role == FlowRole::kLoop;
          // loop names aL as its first operand and the constant as its second; rep has the
          // constant alone.
          const SourceOperand& constant = ins.Source(loop ? 1 : 0);
          const Int4 value = constant.number < 16 ? constants_.i[constant.number] : Int4{};
          const int32_t count = std::clamp(value[0], 0, shader::kMaxLoopCount);
          // Goes past the end instruction without pushing a frame, so that instruction must not
          // run either.
          if (exec == 0 || count == 0) {
            pc = interface_.partner[pc] + 1;
            continue;
          }
          // The outer aL is saved in the frame before the next line overwrites it.
          frames_.push_back({MachineFrame::Kind::kLoop, exec, 0, pc, count,
                             std::clamp(value[2], shader::kMinLoopStep, shader::kMaxLoopStep),
                             counter_, loop});
          // rep leaves the counter alone, so its body still sees the aL of a surrounding loop.
          if (loop) counter_ = std::clamp(value[1], 0, shader::kMaxLoopStart);
          ++pc;
          continue;
        }
        case FlowRole::kEndLoop:
        case FlowRole::kEndRep: {
          MachineFrame& frame = frames_.back();
          // Starts from the lanes that entered, without those that broke. This is also how lanes
          // return for the next round after a conditional break.
          exec = frame.entry & ~frame.other;
          // With (4, 2, 3) as the constant the body runs with aL at 2, 5, 8 and 11. The loop ends
          // early once all lanes have broken out.
          if (--frame.remaining > 0 && exec != 0) {
            if (frame.sets_counter) counter_ += frame.step;
            // Goes back to the first instruction of the body, not to the loop itself, which would
            // push a second frame.
            pc = frame.start + 1;
            continue;
          }
          // Lanes that broke out rejoin here. frame refers to the top of the stack, so everything
          // needed from it is read before pop_back.
          exec = frame.entry;
          if (frame.sets_counter) counter_ = frame.counter;
          frames_.pop_back();
          ++pc;
          continue;
        }
        case FlowRole::kBreak: {
          const uint32_t leaving =
              ins.opcode == Opcode::kBreak ? exec : exec & Condition(ins, exec);
          // The lanes leave every if up to their loop, so no endif or else brings them back.
          for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
            // The search stops at a call, so a break affects no loop outside its own subroutine.
            if (it->kind == MachineFrame::Kind::kCall) break;
            if (it->kind == MachineFrame::Kind::kLoop) {
              // entry of the loop stays as it was, which is what brings these lanes back after the
              // loop ends.
              it->other |= leaving;
              break;
            }
            it->entry &= ~leaving;
            it->other &= ~leaving;
          }
          exec &= ~leaving;
          ++pc;
          continue;
        }
        case FlowRole::kCall: {
          const uint32_t calling = ins.opcode == Opcode::kCall ? exec : exec & Condition(ins, exec);
          const shader::ShaderSubroutine* routine = interface_.FindSubroutine(ins.Source(0).number);
          // A call that no lane makes, or whose label is not found, is passed over.
          if (calling == 0 || !routine) {
            ++pc;
            continue;
          }
          // entry keeps the lanes that do not call, so they resume together with the callers at
          // the ret.
          frames_.push_back({MachineFrame::Kind::kCall, exec, 0, pc + 1, 0, 0, 0, false});
          exec = calling;
          // first is the label, which would end the run if it were executed.
          pc = routine->first + 1;
          continue;
        }
        case FlowRole::kRet:
          // Unless a call is the innermost open block, ret ends the whole program.
          if (frames_.empty() || frames_.back().kind != MachineFrame::Kind::kCall) return true;
          exec = frames_.back().entry;
          pc = frames_.back().start;
          frames_.pop_back();
          continue;
        // Calls enter behind the label, so one is reached only by running on from the code above
        // it, and that ends the program.
        case FlowRole::kLabel:
          return true;
        default:
          Execute(ins, exec);
          ++pc;
          continue;
      }
    }
    return true;
  }

 private:
  // The endif of the if at `pc`, past its else.
  uint32_t EndOfIf(uint32_t pc) const {
    // The partner of an if may be its else, whose own partner is the endif.
    uint32_t at = interface_.partner[pc];
    if (program_.instructions[at].opcode == Opcode::kElse) at = interface_.partner[at];
    return at;
  }

  Float4 RegisterValue(const MachineLane& lane, RegisterType type, int64_t index) const {
    // Must come before the cast, which would turn a negative index into a huge one.
    if (index < 0) return {};
    const auto n = static_cast<size_t>(index);
    switch (type) {
      case RegisterType::kTemp:
        return n < lane.temp.size() ? lane.temp[n] : Float4{};
      case RegisterType::kInput:
        return n < input_file_ && n < lane.input.size() ? lane.input[n] : Float4{};
      case RegisterType::kConst:
        // The constructor limits float_file_ to 256, so this one comparison also keeps the index
        // inside the array.
        return n < float_file_ ? constants_.f[n] : Float4{};
      case RegisterType::kAddress:  // t# of pixel model 2
        return n < lane.texcoord.size() ? lane.texcoord[n] : Float4{};
      case RegisterType::kMisc:
        return n == shader::kMiscFace ? MachineReplicate(lane.face) : lane.position;
      default:
        return {};
    }
  }

  Float4 Read(const MachineLane& lane, const SourceOperand& s, uint32_t row = 0) const {
    // row is the matrix row: c8 with row 3 reads c11. The 64-bit sum cannot overflow when the
    // address register is added.
    int64_t index = static_cast<int64_t>(s.number) + row;
    if (s.relative) {
      index +=
          s.address.type == RegisterType::kLoop ? counter_ : lane.address[s.address.component & 3];
    }
    const Float4 raw = RegisterValue(lane, s.type, index);
    Float4 v;
    for (int c = 0; c < 4; ++c) {
      // The order is swizzle, absolute value, negation: with both modifiers 2 and -2 each read as
      // -2.
      float x = raw[s.swizzle[c]];
      if (s.Absolute()) x = std::fabs(x);
      if (s.Negated()) x = -x;
      v[c] = x;
    }
    return v;
  }

  bool PredicateHolds(const MachineLane& lane, const SourceOperand& p, int component) const {
    // A predicate such as p0.y has its component replicated, so all four components test the same
    // flag; a plain p0 tests each component's own.
    const bool value = lane.predicate[p.swizzle[component] & 3];
    return p.modifier == shader::SourceModifier::kNot ? !value : value;
  }

  // The lanes of `exec` for which an if, callnz or a conditional break holds.
  uint32_t Condition(const Instruction& ins, uint32_t exec) const {
    uint32_t mask = 0;
    for (size_t l = 0; l < lanes_.size(); ++l) {
      if (!(exec & (1u << l))) continue;
      const MachineLane& lane = lanes_[l];
      bool holds = false;
      switch (ins.opcode) {
        // The comparison looks at the first component after the swizzle: r0.x against c0.y for
        // ifc_lt r0.x, c0.y.
        case Opcode::kIfC:
        case Opcode::kBreakC:
          holds = MachineCompare(ins.comparison, Read(lane, ins.Source(0))[0],
                                 Read(lane, ins.Source(1))[0]);
          break;
        default: {
          // if, callnz and breakp: a boolean constant or a component of p0.
          const SourceOperand& s = ins.Source(ins.opcode == Opcode::kCallNz ? 1 : 0);
          if (s.type == RegisterType::kPredicate) {
            holds = PredicateHolds(lane, s, 0);
          } else {
            // A number past the file reads as false, which a not modifier then turns into true.
            holds = s.number < 16 && constants_.b[s.number];
            if (s.modifier == shader::SourceModifier::kNot) holds = !holds;
          }
          break;
        }
      }
      if (holds) mask |= 1u << l;
    }
    return mask;
  }

  Float4* Target(MachineLane& lane, const DestinationOperand& d) const {
    int64_t index = d.number;
    // Destinations are indexed through aL, whereas Read can also use a0.
    if (d.relative) index += counter_;
    if (index < 0) return nullptr;
    const auto n = static_cast<size_t>(index);
    const auto pick = [n](auto& file) -> Float4* { return n < file.size() ? &file[n] : nullptr; };
    switch (d.type) {
      case RegisterType::kTemp:
        return pick(lane.temp);
      case RegisterType::kOutput:
        return pick(lane.output);
      case RegisterType::kRasterOut:
        return pick(lane.raster);
      case RegisterType::kAttributeOut:
        return pick(lane.attribute);
      case RegisterType::kColorOut:
        // The bit is set as soon as the register is addressed, before the mask and predicate are
        // looked at.
        if (n < lane.color.size()) lane.colors_written |= static_cast<uint8_t>(1u << n);
        return pick(lane.color);
      default:
        return nullptr;
    }
  }

  void Write(MachineLane& lane, const Instruction& ins, const Float4& value) const {
    const DestinationOperand& d = ins.dst;
    // A component is stored only if both the mask and its predicate flag allow it; the others keep
    // their old value.
    const auto allowed = [&](int c) {
      return (d.mask & (1u << c)) != 0 &&
             (!ins.predicated || PredicateHolds(lane, ins.predicate, c));
    };
    // Depth is a single optional value outside the register files, so it is handled before Target
    // and takes .x.
    if (d.type == RegisterType::kDepthOut) {
      if (allowed(0)) lane.depth = d.saturate ? MachineSaturate(value[0]) : value[0];
      return;
    }
    Float4* target = Target(lane, d);
    if (!target) return;
    for (int c = 0; c < 4; ++c) {
      if (allowed(c)) (*target)[c] = d.saturate ? MachineSaturate(value[c]) : value[c];
    }
  }

  void Execute(const Instruction& ins, uint32_t exec) {
    switch (ins.opcode) {
      // Definitions need no work here, because the ShaderMachine constructor has already put them
      // into the constants.
      case Opcode::kNop:
      case Opcode::kDcl:
      case Opcode::kDef:
      case Opcode::kDefI:
      case Opcode::kDefB:
        return;
      default:
        break;
    }
    if (MachineIsGroupInstruction(ins.opcode)) {
      ExecuteGroup(ins, exec);
      return;
    }
    const auto srcs = ins.Sources();
    for (size_t l = 0; l < lanes_.size(); ++l) {
      if (!(exec & (1u << l))) continue;
      MachineLane& lane = lanes_[l];
      const auto allowed = [&](int c) {
        return (ins.dst.mask & (1u << c)) != 0 &&
               (!ins.predicated || PredicateHolds(lane, ins.predicate, c));
      };
      switch (ins.opcode) {
        case Opcode::kTexKill: {
          // texkill carries its tested register in the destination slot, so a source operand is
          // built from it for Read.
          SourceOperand tested;
          tested.type = ins.dst.type;
          tested.number = ins.dst.number;
          const Float4 v = Read(lane, tested);
          for (int c = 0; c < 4; ++c) {
            // One selected component below 0 is enough; 0 and NaN do not count. The lane is only
            // marked and keeps running.
            if ((ins.dst.mask & (1u << c)) && v[c] < 0.0f) lane.killed = true;
          }
          continue;
        }
        case Opcode::kMova: {
          const Float4 v = Read(lane, srcs[0]);
          for (int c = 0; c < 4; ++c) {
            if (allowed(c)) lane.address[c] = MachineAddressOf(v[c]);
          }
          continue;
        }
        case Opcode::kSetP: {
          const Float4 a = Read(lane, srcs[0]);
          const Float4 b = Read(lane, srcs[1]);
          for (int c = 0; c < 4; ++c) {
            if (allowed(c)) lane.predicate[c] = MachineCompare(ins.comparison, a[c], b[c]);
          }
          continue;
        }
        default:
          break;
      }
      std::array<Float4, 4> s{};
      // All sources are read before the result is written, so an instruction may overwrite its own
      // source.
      for (size_t i = 0; i < srcs.size(); ++i) s[i] = Read(lane, srcs[i]);
      Float4 r;
      if (const uint32_t rows = MachineMatrixRows(ins.opcode)) {
        // The first digit of the name is the length of the dot product, the second the number of
        // rows: m4x3 takes three four-component products from consecutive registers and leaves .w
        // at 0.
        const bool four = ins.opcode == Opcode::kM4x4 || ins.opcode == Opcode::kM4x3;
        r = {};
        for (uint32_t row = 0; row < rows; ++row) {
          r[row] = MachineDot(s[0], Read(lane, srcs[1], row), four ? 4 : 3);
        }
      } else {
        r = MachineArithmetic(ins.opcode, s);
      }
      if (ins.has_dst) Write(lane, ins, r);
    }
  }

  void ExecuteGroup(const Instruction& ins, uint32_t exec) {
    // Without a stage these instructions do nothing, and their destinations keep their old values.
    if (!stage_) return;
    std::vector<std::array<Float4, 4>> sources(lanes_.size());
    // Inactive lanes are read as well, since a derivative needs its neighbours' values; only
    // active lanes receive results below.
    for (size_t l = 0; l < lanes_.size(); ++l) {
      for (size_t i = 0; i < ins.source_count; ++i) {
        const SourceOperand& s = ins.Source(i);
        if (s.type != RegisterType::kSampler) sources[l][i] = Read(lanes_[l], s);
      }
    }
    std::vector<Float4> results(lanes_.size());
    stage_->GroupInstruction(ins, sources, results);
    for (size_t l = 0; l < lanes_.size(); ++l) {
      if (exec & (1u << l)) Write(lanes_[l], ins, results[l]);
    }
  }

  const shader::ShaderProgram& program_;
  const shader::ShaderInterface& interface_;
  const ShaderConstants& constants_;
  const uint32_t float_file_;
  const uint32_t input_file_;
  std::span<MachineLane> lanes_;
  const MachineStage* stage_;
  const uint32_t all_;
  std::vector<MachineFrame> frames_;
  // One counter serves all lanes, as they go through the rounds together.
  int32_t counter_ = 0;  // aL
};

}  // namespace

// With a NaN on either side only kNe holds.
bool MachineCompare(shader::Comparison comparison, float a, float b) {
  switch (comparison) {
    case shader::Comparison::kGt:
      return a > b;
    case shader::Comparison::kEq:
      return a == b;
    case shader::Comparison::kGe:
      return a >= b;
    case shader::Comparison::kLt:
      return a < b;
    case shader::Comparison::kNe:
      return a != b;
    case shader::Comparison::kLe:
      return a <= b;
  }
  return false;
}

// The constants are copied and can go away after construction; the program is kept by reference
// and must outlive the machine.
ShaderMachine::ShaderMachine(const shader::ShaderProgram& program, const ShaderConstants& constants)
    : program_(program),
      interface_(shader::DescribeShaderInterface(program)),
      constants_(constants) {
  // For a version without limits both file sizes stay 0, and c# and v# then read as zero.
  if (const shader::ShaderModelLimits* limits = shader::FindShaderModelLimits(program.version)) {
    float_file_ = std::min<uint32_t>(limits->Count(RegisterType::kConst), 256);
    input_file_ = std::min<uint32_t>(limits->Count(RegisterType::kInput), 16);
  }
  for (const shader::ShaderDefinition& d : interface_.definitions) {
    if (d.number >= 256) continue;
    switch (d.type) {
      case RegisterType::kConst:
        // Float literals are stored as bits, so 0x3F800000 becomes 1.0.
        for (int c = 0; c < 4; ++c) constants_.f[d.number][c] = std::bit_cast<float>(d.literal[c]);
        break;
      case RegisterType::kConstInt:
        if (d.number < 16) {
          for (int c = 0; c < 4; ++c)
            constants_.i[d.number][c] = static_cast<int32_t>(d.literal[c]);
        }
        break;
      case RegisterType::kConstBool:
        if (d.number < 16) constants_.b[d.number] = d.literal[0] != 0;
        break;
      default:
        break;
    }
  }
}

bool ShaderMachine::Run(std::span<MachineLane> lanes, const MachineStage* stage,
                        uint64_t step_limit) const {
  // A mask has 32 bits, one per lane. False here looks the same to the caller as reaching the step
  // limit.
  if (lanes.size() > 32) return false;
  MachineRun run(program_, interface_, constants_, float_file_, input_file_, lanes, stage);
  return run.Go(step_limit);
}

}  // namespace gfx9::reference
