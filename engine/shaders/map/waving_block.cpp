/*
 * Creates the shared waving block and derives the vertex parameters from the wind, cycle, trunk,
 * leaf and texture inputs. AdvanceWavingPhase stores the clock in the block's extra bytes, and
 * WriteWavingParams reads it back from there, so the clock must be advanced first for the trunk
 * and leaf phases to be current. Inputs are recomputed by their change bits, and vanishing
 * divisors get a fixed result instead of a division. SmoothPeriodic stands apart and works only on
 * the array it is given.
 */
#include "engine/shaders/map/waving_block.h"

#include <cmath>
#include <cstring>

namespace obgl {
namespace {

using T = ShaderParamType;

// A divisor whose magnitude is at most this counts as zero. The tests go through fabs, so a
// negative cycle is still divided by.
constexpr float kWavingMinDivisor = 1.1920929e-05f;
// Must equal the array length in SmoothPeriodic's signature: its backward loop starts from this
// count, while the forward loop runs over the array itself.
constexpr uint32_t kSamples = 60;

// The order must follow waving_slot, whose values index this table. The last three entries carry
// no vertex flag: they are the inputs from which "waTatt", "waLatt" and "waUV" are computed on the
// CPU.
constexpr S_SHADER_PARAM_ENTRY kWavingParams[waving_slot::kCount] = {
    {"waTatt", kParamVertex, T::Vector, 0},
    {"waLatt", kParamVertex, T::Float3, 0},
    {"waUV", kParamVertex, T::Vector, 0},
    {"waMrg", kParamVertex, T::Float2, 0},
    {"waWNum", kParamVertex, T::Vector, 0},
    {"waTrnk", 0, T::Vector, 0},
    {"waLeaf", 0, T::Float3, 0},
    {"waTex", 0, T::Vector, 0},
};
constexpr S_SHADER_PARAM_DESC kWavingDescription{nullptr, 0, waving_slot::kCount, kWavingParams};

// The counts match the bytes bound in CreateWavingBlock: 16 vectors of 16 bytes are 256, and 4
// vectors are the 64 bytes of the identity rows.
constexpr S_SHADER_PARAM_ENTRY kWavingBlockParams[waving_block_slot::kCount] = {
    {"waWind", kParamVertex, T::Vector, 0}, {"waPhs", kParamVertex, T::Float, 0},
    {"animF", kParamVertex, T::Vector, 16}, {"osciF", kParamVertex, T::Vector, 16},
    {"waMask", kParamVertex, T::Vector, 4}, {"waCycle", 0, T::Float, 0},
};
constexpr S_SHADER_PARAM_DESC kWavingBlockDescription{nullptr, 0, waving_block_slot::kCount,
                                                      kWavingBlockParams};

constexpr float kIdentityRows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The fractional part with the sign of its argument.
float Fraction(float x) { return x - std::trunc(x); }

// t / c + frac(p / c) h: the time in cycles of length c; c itself when it vanishes.
float CyclePhase(float c, const Vector4& clock) {
  if (std::fabs(c) <= kWavingMinDivisor) return c;
  // Whole cycles in each period are dropped, which keeps the number small without moving the
  // phase. With c = 2, t = 3, h = 5, p = 7 this gives 1.5 + 0.5 * 5 = 4, while the full time of 38
  // s is 19 cycles, also a whole number.
  return clock.x / c + Fraction(clock.z / c) * clock.y;
}

bool Changed(const CShaderParamBlock& block, uint32_t slot) {
  return (block.ChangeMask() >> slot & 1u) != 0;
}

const float* Values(const CShaderParamBlock& block, uint32_t slot) {
  return block.Slot(slot).value.f;
}

}  // namespace

const S_SHADER_PARAM_DESC* WavingParamDescription() { return &kWavingDescription; }
const S_SHADER_PARAM_DESC* WavingBlockDescription() { return &kWavingBlockDescription; }

void SetWavingDefaults(CShaderParamBlock& block, uint32_t base) {
  using namespace waving_slot;
  constexpr float kLatt[3] = {0, 0, 0}, kMrg[2] = {1, 1}, kLeaf[3] = {1, 0.3f, 0.01f};
  block.SetVector(base + waTatt, Vector4{0, 0, 0, 0});
  block.SetFloat3(base + waLatt, kLatt);
  block.SetVector(base + waUV, Vector4{0, 0, 0, 0});
  block.SetFloat2(base + waMrg, kMrg);
  block.SetVector(base + waWNum, Vector4{0, 0, 0, 0});
  block.SetVector(base + waTrnk, Vector4{1, 0.3f, 0.01f, 1});
  block.SetFloat3(base + waLeaf, kLeaf);
  block.SetVector(base + waTex, Vector4{0, 0, 1, 1});
}

CShaderParamBlock* CreateWavingBlock(IMemoryAllocator* allocator) {
  using namespace waving_block_slot;
  CShaderParamBlock* block = CShaderParamBlock::Create(allocator, &kWavingBlockDescription,
                                                       kStorageBytes + sizeof kIdentityRows);
  if (!block) return nullptr;
  auto* storage = static_cast<uint8_t*>(block->ExtraBytes());
  // Clears both arrays and the clock, so WavingClock returns zeros until the first advance.
  std::memset(storage, 0, kStorageBytes);
  std::memcpy(storage + kMaskOffset, kIdentityRows, sizeof kIdentityRows);
  block->SetVector(waWind, Vector4{0, 0, 0, 0});
  block->SetFloat(waPhs, 0.0f);
  block->SetFloat(waCycle, 1.0f);
  // The three arrays point into the block's own extra bytes, at 0, 256 and 528; bytes 512 to 527
  // between them belong to the clock.
  block->SetArray(animF, storage, 256);
  block->SetArray(osciF, storage + 256, 256);
  block->SetArray(waMask, storage + kMaskOffset, sizeof kIdentityRows);
  return block;
}

Vector4 WavingClock(CShaderParamBlock& shared) {
  Vector4 clock;
  std::memcpy(&clock,
              static_cast<const uint8_t*>(shared.ExtraBytes()) + waving_block_slot::kClockOffset,
              sizeof clock);
  return clock;
}

void AdvanceWavingPhase(CShaderParamBlock& shared, const Vector4& clock) {
  using namespace waving_block_slot;
  // Stored before the cycle test, because the trunk and leaf phases use this clock with cycles of
  // their own even when the shared cycle vanishes.
  std::memcpy(static_cast<uint8_t*>(shared.ExtraBytes()) + kClockOffset, &clock, sizeof clock);
  const float cycle = Values(shared, waCycle)[0];
  if (std::fabs(cycle) <= kWavingMinDivisor) return;
  shared.SetFloat(waPhs, CyclePhase(cycle, clock));
}

void WriteWavingParams(CShaderParamBlock& own, CShaderParamBlock& shared, uint32_t base,
                       int32_t mode) {
  using namespace waving_slot;
  const Vector4 clock = WavingClock(shared);
  if (Changed(shared, waving_block_slot::waWind) || Changed(shared, waving_block_slot::waCycle)) {
    // Stays zero for no wind or no cycle, so an earlier wave vector is overwritten rather than
    // kept.
    Vector4 v{0, 0, 0, 0};
    const float cycle = Values(shared, waving_block_slot::waCycle)[0];
    const float* wind = Values(shared, waving_block_slot::waWind);
    if (std::fabs(cycle) > kWavingMinDivisor) {
      const float s = wind[0] * wind[0] + wind[1] * wind[1] + wind[2] * wind[2];
      if (std::fabs(s) > kWavingMinDivisor) {
        // Dividing by squared speed times cycle leaves a vector along the wind with length 1 /
        // (speed * cycle). Wind (3, 0, 4, 10) with cycle 2 gives d = 50 and (0.06, 0, 0.08, 0.2).
        const float d = s * cycle;
        v = {wind[0] / d, wind[1] / d, wind[2] / d, wind[3] / d};
      }
    }
    own.SetVector(base + waWNum, v);
  }
  if (mode != kWavingTrunkOnly) {
    if (Changed(own, base + waTex)) {
      const float* tex = Values(own, base + waTex);
      const float dx = tex[2] - tex[0], dy = tex[3] - tex[1];
      Vector4 uv{tex[0], tex[1], 0, 0};
      // Two coinciding points have no direction, so z and w stay 0. The default (0, 0, 1, 1) gives
      // the unit direction (0.707, 0.707).
      if (std::fabs(dx) > kWavingMinDivisor || std::fabs(dy) > kWavingMinDivisor) {
        const float length = std::sqrt(dx * dx + dy * dy);
        uv.z = dx / length;
        uv.w = dy / length;
      }
      own.SetVector(base + waUV, uv);
    }
    if (Changed(own, base + waLeaf)) {
      const float* leaf = Values(own, base + waLeaf);
      const float latt[3] = {CyclePhase(leaf[0], clock), leaf[1], leaf[2] / 4};
      own.SetFloat3(base + waLatt, latt);
    }
  }
  if (mode != kWavingLeavesOnly && Changed(own, base + waTrnk)) {
    const float* trunk = Values(own, base + waTrnk);
    const float x = CyclePhase(trunk[0], clock), w = trunk[3];
    // Without a usable w the two quotients are left out: z becomes 0 and w is passed on as it is.
    if (std::fabs(w) <= kWavingMinDivisor) {
      own.SetVector(base + waTatt, Vector4{x, trunk[1], 0, w});
    } else {
      // With trunk[2] = 0.24 and w = 2, z is 0.24 / 4 / 2 = 0.03 and the last component 0.03 / 2 /
      // 3 = 0.005.
      const float z = trunk[2] / (w * w) / 2;
      own.SetVector(base + waTatt, Vector4{x, trunk[1], z, z / w / 3});
    }
  }
}

void SmoothPeriodic(float (&values)[60], float a, float b) {
  const float k = a * b / kSamples;
  const float keep = 1.0f - k;
  // x[0] = sum k y[j] (1 - k)^j + (1 - k)^60 x[0]: the wrap-around solved forwards.
  float sum = 0.0f, weight = 1.0f;
  for (float& v : values) {
    // Scaled in place, so the backward loop below finds k y[i] already in each element.
    v *= k;
    sum += v * weight;
    weight *= keep;
  }
  const float divisor = 1.0f - weight;
  // For k = 0 the weight stays 1 and the divisor is 0; the sum, itself 0 by then, is taken instead
  // of 0 / 0.
  const float first = std::fabs(divisor) > kWavingMinDivisor ? sum / divisor : sum;
  float next = first;
  // Runs from 59 down to 1, since each element needs its finished successor and element 59 wraps
  // to x[0]. Samples that are all 1 stay 1: k + (1 - k) * 1.
  for (uint32_t i = kSamples; i-- > 1;) {
    values[i] += keep * next;
    next = values[i];
  }
  values[0] = first;
}

}  // namespace obgl
