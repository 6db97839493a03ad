// The stage's shared shader-parameter table: four floats a slot that every stage shader
// reads, with a dirty mark per slot for the upload. Slot 30 is the effect clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSharedShaderSlots = 64;
inline constexpr std::size_t kEffectClockSlot = 30;
// The effect clock's period in seconds: the time wraps into [0, period].
inline constexpr float kEffectClockPeriod = 60.0f;

using SharedShaderValue = std::array<float, 4>;

// Stores the value; the slot is marked dirty only when it changed. A slot past the table is
// ignored.
void SetSharedShaderParameter(std::size_t slot, const SharedShaderValue& value);
// Zeros past the table.
SharedShaderValue GetSharedShaderParameter(std::size_t slot);
bool IsSharedShaderParameterDirty(std::size_t slot);
// After the upload of the slot.
void ClearSharedShaderParameterDirty(std::size_t slot);
// Every slot zero and clean, slot 30 holding the clock at time 0 with kEffectClockPeriod.
void ResetSharedShaderParameters();
