// The shape of one balance-parameter declaration: position, key, initial value,
// valid range and default.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/core/param_id.h"

// Inclusive valid range of a parameter. A parameter without a range accepts every value.
struct ParamRange {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  bool checked = true;

  constexpr bool Accepts(std::int32_t value) const {
    return !checked || (value >= minimum && value <= maximum);
  }
  constexpr bool operator==(const ParamRange&) const = default;
};

inline constexpr ParamRange kUncheckedRange{0, 0, false};

struct ParamDecl {
  std::int16_t position;  // 1-based place of the value in the parameter file
  ParamId id;
  std::string_view key;  // compared case-sensitively
  std::int32_t initial;  // held before the parameter file is read
  ParamRange range;
  std::int32_t defaultValue;  // stored by validation and written to the defaults file
};
