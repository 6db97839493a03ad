// The command table's rows.
#include "game/screens/strategy/strategy_command_table.h"

#include <algorithm>

#include "game/screens/strategy/map_view_cmd_ctrl.h"

namespace {

template <class Panel>
CStrategyCmdCtrl* ConstructCommandPanel(widget* parent) {
  return new Panel(parent);
}

constexpr StrategyCommandRow kStrategyCommandRows[] = {
    {1, map_view_cmd::kCommand, map_view_cmd::kNoHelpText,
     &ConstructCommandPanel<CStrategyMapViewCmdCtrl>},
};

}  // namespace

std::span<const StrategyCommandRow> StrategyCommandRows() { return kStrategyCommandRows; }

const StrategyCommandRow* FindStrategyCommandRow(std::int32_t command) {
  const auto* row =
      std::find_if(std::begin(kStrategyCommandRows), std::end(kStrategyCommandRows),
                   [command](const StrategyCommandRow& r) { return r.command == command; });
  return row != std::end(kStrategyCommandRows) ? row : nullptr;
}

CStrategyCmdCtrl* CreateStrategyCommandPanel(std::int32_t command, widget* parent) {
  const StrategyCommandRow* row = FindStrategyCommandRow(command);
  return row != nullptr ? row->construct(parent) : nullptr;
}
