/*
 * Keeps one process-wide table of shader values with a change mark for each, reached through
 * functions that check the slot first. Nothing here takes a lock, so calls from several threads
 * need their own ordering.
 */
#include "game/map/stage/renderer/stage_shared_params.h"

namespace {

struct SharedTable {
  std::array<SharedShaderValue, kSharedShaderSlots> values{};
  std::array<bool, kSharedShaderSlots> dirty{};
  SharedTable() { Reset(); }
  void Reset() {
    values.fill(SharedShaderValue{});
    dirty.fill(false);
    // Written directly, not through the setter, so the clock slot starts clean although its third
    // float is not zero.
    values[kEffectClockSlot] = {0.0f, 0.0f, kEffectClockPeriod, 0.0f};
  }
};

SharedTable& Table() {
  static SharedTable table;
  return table;
}

}  // namespace

void SetSharedShaderParameter(std::size_t slot, const SharedShaderValue& value) {
  if (slot >= kSharedShaderSlots) return;
  SharedTable& table = Table();
  // Compared as floats: storing -0 over 0 changes nothing, while a value holding a NaN never
  // equals itself and marks the slot on each store.
  if (table.values[slot] == value) return;
  table.values[slot] = value;
  table.dirty[slot] = true;
}

SharedShaderValue GetSharedShaderParameter(std::size_t slot) {
  return slot < kSharedShaderSlots ? Table().values[slot] : SharedShaderValue{};
}

bool IsSharedShaderParameterDirty(std::size_t slot) {
  return slot < kSharedShaderSlots && Table().dirty[slot];
}

void ClearSharedShaderParameterDirty(std::size_t slot) {
  if (slot < kSharedShaderSlots) Table().dirty[slot] = false;
}

void ResetSharedShaderParameters() { Table().Reset(); }
