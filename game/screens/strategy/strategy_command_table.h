// The command table of the command phase: which panel each strategy command has, in the
// order the strategy screen builds them. A row names the command's place in the full order,
// its number, its help text id (-1 none) and the constructor of its panel (parent = the
// screen). Every command of the build order has its row; the screens that build panels (the
// strategy screen, the time-running screen) make every panel they have through this table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CStrategyCmdCtrl;
class widget;

struct StrategyCommandRow {
  std::int32_t order;  // 1..51: the place in kStrategyCommandOrder, plus one
  std::int32_t command;
  std::int32_t helpText;
  CStrategyCmdCtrl* (*construct)(widget* parent);
};

// Every command of the strategy screen in its build order; the numbers not listed (1, 3, 11,
// 18..20, 52..62, 68) never have a panel on it.
inline constexpr std::array<std::int32_t, 51> kStrategyCommandOrder = {
    0,  2,  12, 4,  9,  13, 8,  7,  14, 10, 6,  5,  15, 16, 17, 45, 46,
    47, 50, 48, 49, 51, 33, 34, 35, 36, 21, 22, 37, 38, 39, 40, 41, 42,
    43, 44, 27, 28, 29, 30, 31, 32, 23, 24, 25, 26, 63, 64, 65, 66, 67};

// The rows present, in build order.
std::span<const StrategyCommandRow> StrategyCommandRows();
// The row of the command, or null when it has none.
const StrategyCommandRow* FindStrategyCommandRow(std::int32_t command);
// A new panel of the command under parent from its row; null for a command without one.
CStrategyCmdCtrl* CreateStrategyCommandPanel(std::int32_t command, widget* parent);
