// The limits table of models 2.0 to 3.0.
#include "platform/gfx9/shader/shader_limits.h"

#include <initializer_list>
#include <utility>

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::shader {
namespace {

using enum RegisterType;

// Types not listed stay 0, which readers take as a register the model does not have: vs_2_0 lists
// no kPredicate, so its Count is 0. A type listed twice would keep the later count.
constexpr std::array<uint16_t, kRegisterTypeCount> LimitsRegisterFile(
    std::initializer_list<std::pair<RegisterType, uint16_t>> counts) {
  std::array<uint16_t, kRegisterTypeCount> file{};
  for (const auto& [type, count] : counts) file[static_cast<size_t>(type)] = count;
  return file;
}

// Labels are numbered within the parameter token's 11 bits.
constexpr uint16_t kLimitsLabels = 2048;
// The 2_x models as this device extends them (the caps report the same).
constexpr uint16_t kLimitsTemps2x = 32;
// Goes into both 2_x rows and from there into the dynamic depth both caps functions report.
constexpr uint8_t kLimitsDynamicDepth2x = 24;
// Shared by the 2_x and 3_0 rows; vs_2_0 has a value of its own, and the ps_2_0 row has 0.
constexpr uint8_t kLimitsStaticDepth = 4;
// Used by the two 3_0 rows and kept apart from the equal 2_x value, so either can change alone.
constexpr uint8_t kLimitsDynamicDepth3 = 24;
// vs_2_0 nests no loop in a loop and calls no subroutine from a subroutine.
constexpr uint8_t kLimitsStaticDepthVs20 = 1;
// Nesting of if on a boolean constant: 16 in model 2, 24 in model 3.
constexpr uint8_t kLimitsStaticIfDepth2 = 16;
constexpr uint8_t kLimitsStaticIfDepth3 = 24;
// PixelShader2xCaps reports this as the instruction slot count; the vs_2_x row has 256 instead.
constexpr uint16_t kLimitsPixel2xSlots = 512;
constexpr uint32_t kLimitsModel3Slots = 32768;

// The values after each register file are positional, in the order of ShaderModelLimits: total
// slots, arithmetic slots, texture slots, static depth, dynamic depth, static if depth. In ps_2_0
// the values 96, 64, 32, 0, 0, 0 thus give 64 arithmetic and 32 texture slots, 96 together, and no
// flow-control nesting. A row is found by its model bit, not by its place, except that the first
// also serves as the fallback of LimitsOfModel. Each bit may stand in one row only, because the
// lookups stop at the first match.
constexpr std::array kShaderModelLimits = {
    ShaderModelLimits{kVs20,
                      LimitsRegisterFile({{kTemp, 12},
                                          {kInput, 16},
                                          {kConst, 256},
                                          {kAddress, 1},
                                          {kRasterOut, 3},
                                          {kAttributeOut, 2},
                                          {kOutput, 8},
                                          {kConstInt, 16},
                                          {kConstBool, 16},
                                          {kLoop, 1},
                                          {kLabel, kLimitsLabels}}),
                      256, 0, 0, kLimitsStaticDepthVs20, 0, kLimitsStaticIfDepth2},
    ShaderModelLimits{kVs2x,
                      LimitsRegisterFile({{kTemp, kLimitsTemps2x},
                                          {kInput, 16},
                                          {kConst, 256},
                                          {kAddress, 1},
                                          {kRasterOut, 3},
                                          {kAttributeOut, 2},
                                          {kOutput, 8},
                                          {kConstInt, 16},
                                          {kConstBool, 16},
                                          {kLoop, 1},
                                          {kLabel, kLimitsLabels},
                                          {kPredicate, 1}}),
                      256, 0, 0, kLimitsStaticDepth, kLimitsDynamicDepth2x, kLimitsStaticIfDepth2},
    ShaderModelLimits{kVs30,
                      LimitsRegisterFile({{kTemp, 32},
                                          {kInput, 16},
                                          {kConst, 256},
                                          {kAddress, 1},
                                          {kOutput, 12},
                                          {kConstInt, 16},
                                          {kConstBool, 16},
                                          {kLoop, 1},
                                          {kLabel, kLimitsLabels},
                                          {kPredicate, 1},
                                          {kSampler, 4}}),
                      kLimitsModel3Slots, 0, 0, kLimitsStaticDepth, kLimitsDynamicDepth3,
                      kLimitsStaticIfDepth3},
    ShaderModelLimits{kPs20,
                      LimitsRegisterFile({{kTemp, 12},
                                          {kInput, 2},
                                          {kConst, 32},
                                          {kAddress, 8},
                                          {kSampler, 16},
                                          {kColorOut, 4},
                                          {kDepthOut, 1}}),
                      96, 64, 32, 0, 0, 0},
    ShaderModelLimits{kPs2x,
                      LimitsRegisterFile({{kTemp, kLimitsTemps2x},
                                          {kInput, 2},
                                          {kConst, 32},
                                          {kAddress, 8},
                                          {kSampler, 16},
                                          {kColorOut, 4},
                                          {kDepthOut, 1},
                                          {kConstInt, 16},
                                          {kConstBool, 16},
                                          {kLabel, kLimitsLabels},
                                          {kPredicate, 1}}),
                      kLimitsPixel2xSlots, 0, 0, kLimitsStaticDepth, kLimitsDynamicDepth2x,
                      kLimitsStaticIfDepth2},
    ShaderModelLimits{kPs30,
                      LimitsRegisterFile({{kTemp, 32},
                                          {kInput, 10},
                                          {kConst, 224},
                                          {kSampler, 16},
                                          {kColorOut, 4},
                                          {kDepthOut, 1},
                                          {kConstInt, 16},
                                          {kConstBool, 16},
                                          {kLoop, 1},
                                          {kMisc, 2},
                                          {kLabel, kLimitsLabels},
                                          {kPredicate, 1}}),
                      kLimitsModel3Slots, 0, 0, kLimitsStaticDepth, kLimitsDynamicDepth3,
                      kLimitsStaticIfDepth3},
};

// Lookup for models known to be in the table, as the callers below pass them; it spares them a
// null check.
const ShaderModelLimits& LimitsOfModel(uint8_t model) {
  for (const ShaderModelLimits& limits : kShaderModelLimits) {
    if (limits.model == model) return limits;
  }
  // A reference has to name something, so a model without a row gets the first one, vs_2_0; none
  // of the callers here reaches this.
  return kShaderModelLimits.front();
}

// Capability bits of the 2_x models.
constexpr DWORD kVs20CapsPredication = 1;
// The pixel bits are numbered apart from the vertex ones: predication is 4 here but 1 above, so
// the two sets must not be mixed in one caps field.
constexpr DWORD kPs20CapsArbitrarySwizzle = 1;
constexpr DWORD kPs20CapsGradientInstructions = 2;
constexpr DWORD kPs20CapsPredication = 4;
constexpr DWORD kPs20CapsNoDependentReadLimit = 8;
constexpr DWORD kPs20CapsNoTexInstructionLimit = 16;

}  // namespace

// ModelBitOf gives 0 for a version the layer does not read and no row has model 0, so such a
// version runs through the loop to the null.
const ShaderModelLimits* FindShaderModelLimits(const ShaderVersion& version) {
  const uint8_t model = ModelBitOf(version);
  for (const ShaderModelLimits& limits : kShaderModelLimits) {
    if (limits.model == model) return &limits;
  }
  return nullptr;
}

D3DVSHADERCAPS2_0 VertexShader2xCaps() {
  // Read from the same table that FindShaderModelLimits hands out, so changing a row changes the
  // reported caps with it. The present row gives {1, 24, 32, 4}: predication, dynamic depth,
  // temps, static depth.
  const ShaderModelLimits& l = LimitsOfModel(kVs2x);
  return D3DVSHADERCAPS2_0{l.Count(kPredicate) ? kVs20CapsPredication : 0, l.dynamic_flow_depth,
                           static_cast<int32_t>(l.Count(kTemp)), l.static_flow_depth};
}

D3DPSHADERCAPS2_0 PixelShader2xCaps() {
  const ShaderModelLimits& l = LimitsOfModel(kPs2x);
  // The 2_x pixel model has every optional feature: any swizzle, gradients, predication,
  // and no dependent-read or texture-instruction limit of its own.
  const DWORD caps = kPs20CapsArbitrarySwizzle | kPs20CapsGradientInstructions |
                     (l.Count(kPredicate) ? kPs20CapsPredication : 0) |
                     kPs20CapsNoDependentReadLimit | kPs20CapsNoTexInstructionLimit;
  // The casts are needed because a braced initializer refuses to narrow uint32_t to a signed
  // field. The present row gives caps 1 + 2 + 4 + 8 + 16 = 31, then dynamic depth 24, 32 temps,
  // static depth 4 and 512 slots.
  return D3DPSHADERCAPS2_0{caps, l.dynamic_flow_depth, static_cast<int32_t>(l.Count(kTemp)),
                           l.static_flow_depth, static_cast<int32_t>(l.instruction_slots)};
}

// 256, taken from the vs_3_0 row; the vs_2_0 and vs_2_x rows list the same count.
DWORD MaxVertexShaderFloatConstants() { return LimitsOfModel(kVs30).Count(kConst); }
DWORD MaxVertexShader30Slots() { return LimitsOfModel(kVs30).instruction_slots; }
// 32768 from the ps_3_0 row, looked up apart from the vertex one so the two can differ.
DWORD MaxPixelShader30Slots() { return LimitsOfModel(kPs30).instruction_slots; }

}  // namespace gfx9::shader
