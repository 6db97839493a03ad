// The panel world of the command panels whose pages list officers: the frames that settle a
// panel after a posted click, the rows a list shows, a posted click on an officer's row and
// the frames that let a command close.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace panel_test {

class OfficerListPanelWorld : public PanelWorldTest {
 protected:
  void SettleTwice(const CStrategyCmdCtrl& panel) {
    Frame(16);
    SettlePanel(panel);
    Frame(200);
    SettlePanel(panel);
  }
  static std::vector<void*> Rows(CListCtrlBase* list) {
    std::vector<void*> items;
    if (list != nullptr)
      if (column_list_widget* rows = list->GetCurrentList()) rows->CollectAllItems(items);
    return items;
  }
  void ChooseRow(CListCtrlBase* list, const void* item) {
    ASSERT_NE(list, nullptr);
    column_list_widget* rows = list->GetCurrentList();
    const std::int32_t line = rows->IndexOfData(item);
    ASSERT_GE(line, 0);
    const CPoint at = rows->GetLineScreenPos(line);
    Click(at.x + 80, at.y + 10);
    Frame(16);
  }
  void CloseCommand(std::int32_t command) {
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == command; ++i) Frame(200);
  }
};

}  // namespace panel_test
