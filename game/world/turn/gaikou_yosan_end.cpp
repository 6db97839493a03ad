// The end of diplomatic-budget orders (see gaikou_yosan_end.h).
#include "game/world/turn/gaikou_yosan_end.h"

#include "game/ai/diplomacy/allied_supplies.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/orders/meirei_manager.h"

#include <cstdint>
#include <vector>

namespace {

// The target clan's id as the order holds it; -1 (no clan) once the target is gone.
std::int32_t GaikouYosanTargetId(const CMeirei* order) {
  const CSeiryoku* target = static_cast<const CMeireiGaikouYosan*>(order)->GetTargetClan();
  return target != nullptr ? target->GetIndex() : -1;
}

}  // namespace

bool MonthStepGaikouYosanEnd(MonthTurn& turn) {
  static_cast<void>(turn);
  CMeireiManager* registry = GetMeireiManager();
  if (registry == nullptr) return true;
  std::vector<CMeirei*> ended;
  // The check may post to the log and give experience, but ends nothing itself.
  registry->ForEach([&](CMeirei* order) {
    if (order != nullptr && order->GetKind() == CMeireiGaikouYosan::kKind &&
        FinishGaikouWorkMonth(order, GaikouYosanTargetId(order)) == 1)
      ended.push_back(order);
  });
  for (CMeirei* order : ended) {
    order->Cancel();
    order->Finish();
  }
  return true;
}
