// The advice condition for the coalition command: advises it whenever it can be given.
#pragma once

#include <cstdint>

// Its place in the advice collector's table and the triple it contributes.
inline constexpr int32_t kCoalitionAdviceEntry = 17;
inline constexpr int32_t kCoalitionAdviceMessage = 15957;
inline constexpr int32_t kCoalitionAdviceCategory = 3;
inline constexpr int32_t kCoalitionAdviceCommand = 30;

// The command panels' availability check of the coalition command: 0 when available,
// else a reason code with the explaining message id stored through messageId.
using CoalitionCheckFn = int32_t (*)(int32_t* messageId);
// Installs the check (null: none); the previous one.
CoalitionCheckFn SetCoalitionCheck(CoalitionCheckFn check);

// 15957 when the coalition command is available now, else 0 (also without a check).
int32_t AdviseCoalitionCommand();
