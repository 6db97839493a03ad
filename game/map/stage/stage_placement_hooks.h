// The stage's four map-placement hooks: functions the map's loaders ask before they place an
// item at a map cell. A non-zero answer skips the item; no hook places everything. The
// data-load stage installs hooks that filter nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Answers non-zero to skip the item at map cell (x, y).
using StagePlacementFilter = int32_t (*)(int32_t x, int32_t y);

enum class StagePlacementHook : uint8_t { kDecoration = 0, kSecond = 1, kThird = 2, kFourth = 3 };
inline constexpr size_t kStagePlacementHooks = 4;

struct StagePlacementHooks {
  std::array<StagePlacementFilter, kStagePlacementHooks> filters{};

  StagePlacementFilter Get(StagePlacementHook hook) const { return filters[size_t(hook)]; }
  // True when the item at (x, y) is to be placed: no hook, or the hook answers 0.
  bool Places(StagePlacementHook hook, int32_t x, int32_t y) const {
    const StagePlacementFilter filter = Get(hook);
    return filter == nullptr || filter(x, y) == 0;
  }
};

// The stage's hooks (program-wide, as the stage root is).
StagePlacementHooks& GetStagePlacementHooks();
