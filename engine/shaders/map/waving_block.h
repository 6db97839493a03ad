// What the waving-animation shaders share: their eight per-material parameters (trunk sway,
// leaf flutter, texture direction, wind), the shared waving block that holds the wind and
// the phase all waving materials see, the phase update from the state manager's clock and
// the write of the derived parameters.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {

namespace waving_slot {
inline constexpr uint32_t waTatt = 0, waLatt = 1, waUV = 2, waMrg = 3, waWNum = 4, waTrnk = 5,
                          waLeaf = 6, waTex = 7;
inline constexpr uint32_t kCount = 8;
}  // namespace waving_slot

namespace waving_block_slot {
inline constexpr uint32_t waWind = 0, waPhs = 1, animF = 2, osciF = 3, waMask = 4, waCycle = 5;
inline constexpr uint32_t kCount = 6;
// Bytes behind the block's parameters: "animF" and "osciF" (256 each), the clock that last
// moved the phase (16), then the rows "waMask" is bound to.
inline constexpr uint32_t kStorageBytes = 528;
inline constexpr uint32_t kClockOffset = 512;
inline constexpr uint32_t kMaskOffset = kStorageBytes;
}  // namespace waving_block_slot

// Waving mode of a technique key: 0 trunk only, 1 leaves only, any other value both.
inline constexpr int32_t kWavingTrunkOnly = 0;
inline constexpr int32_t kWavingLeavesOnly = 1;

const S_SHADER_PARAM_DESC* WavingParamDescription();
const S_SHADER_PARAM_DESC* WavingBlockDescription();

// The per-material defaults from slot `base` on, each marked changed only when it differs.
void SetWavingDefaults(CShaderParamBlock& block, uint32_t base);
// A new shared block (allocation tag 6): no wind, phase 0, cycle 1 s, the arrays bound.
CShaderParamBlock* CreateWavingBlock(IMemoryAllocator* allocator);
// The clock (t seconds into the period, h whole periods, p period length) the phase last
// moved with.
Vector4 WavingClock(CShaderParamBlock& shared);
// Stores the clock and moves "waPhs" to frac(p / c) h + t / c for the cycle c (nothing
// more for a vanishing cycle).
void AdvanceWavingPhase(CShaderParamBlock& shared, const Vector4& clock);
// The derived parameters of `own` (from slot `base`) that changed inputs ask for: "waWNum"
// after a wind or cycle change of `shared`, "waUV" and "waLatt" unless the mode is trunk
// only, "waTatt" unless it is leaves only.
void WriteWavingParams(CShaderParamBlock& own, CShaderParamBlock& shared, uint32_t base,
                       int32_t mode);
// Replaces 60 samples y by the periodic x with x[i] = k y[i] + (1 - k) x[(i + 1) mod 60],
// k = a b / 60: a first-order smoothing run backwards around the cycle.
void SmoothPeriodic(float (&values)[60], float a, float b);

}  // namespace obgl
