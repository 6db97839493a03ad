#include "game/command/order_frame.h"

#include "game/command/command_workers.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/expense_ledger.h"

namespace {

std::int32_t NoSceneType() { return -1; }

SceneTypeSource& CurrentSceneTypeSource() {
  static SceneTypeSource source = &NoSceneType;
  return source;
}

}  // namespace

void PayOrderCost(const CMeirei& order, CGundan* corps, std::int32_t command, std::int32_t gold,
                  std::int32_t category) {
  SubGundanWorkers(corps, GetCommandWorkerCount(command, order.GetLeader(), order.GetId()));
  SubGundanKin(corps, gold);
  if (corps != nullptr && corps->IsPlayerLordCorps()) {
    GetKinLedger().AddCategory(category, gold, false);
  }
}

void RefundOrderCost(CGundan* corps, std::int32_t gold, std::int32_t category) {
  AddGundanKin(corps, gold);
  if (corps == nullptr || !corps->IsPlayerLordCorps()) return;
  if (GetCurrentSceneType() == kCommandPhaseScene) {
    GetKinLedger().AddCategory(category, -gold, false);
  } else {
    GetKinLedger().AddCategory(category, gold, true);
  }
}

std::int32_t GetCurrentSceneType() { return CurrentSceneTypeSource()(); }

SceneTypeSource SetSceneTypeSource(SceneTypeSource source) {
  SceneTypeSource previous = CurrentSceneTypeSource();
  CurrentSceneTypeSource() = source != nullptr ? source : &NoSceneType;
  return previous;
}
