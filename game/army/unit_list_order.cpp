// The list-wide unit order.
#include "game/army/unit_list_order.h"

#include "game/army/butai.h"
#include "game/world/sim_presentation.h"

namespace {

// The report a unit gives when it takes a return or halt order.
constexpr std::uint8_t kListOrderReport = 13;

}  // namespace

void IssueListOrder(CButai* unit) {
  if (!IsActiveMapObject(unit) || !unit->CanTakeOrders()) return;
  unit->ClearRequestedDestination();
  if (IsActiveMapObject(unit->GetHomeKyoten())) {
    unit->OrderReturn();
  } else {
    unit->GetRoute().Clear();
    unit->ClearDestination();
    if (unit->GetGundan() != nullptr)
      unit->PostReport(kListOrderReport, unit->GetCommander(), nullptr, false);
  }
  GetSimBattleView().ClearCommandTarget();
  GetSimPresentation().RefreshHud();
}
