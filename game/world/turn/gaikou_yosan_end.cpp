// The end of diplomatic-budget orders (see gaikou_yosan_end.h).
#include "game/world/turn/gaikou_yosan_end.h"

#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kGaikouYosanKind = 11;

IGaikouYosanEndTest*& InstalledGaikouYosanEndTest() {
  static IGaikouYosanEndTest* test = nullptr;
  return test;
}

}  // namespace

IGaikouYosanEndTest* GetGaikouYosanEndTest() { return InstalledGaikouYosanEndTest(); }

IGaikouYosanEndTest* SetGaikouYosanEndTest(IGaikouYosanEndTest* test) {
  IGaikouYosanEndTest* previous = InstalledGaikouYosanEndTest();
  InstalledGaikouYosanEndTest() = test;
  return previous;
}

bool MonthStepGaikouYosanEnd(MonthTurn& turn) {
  static_cast<void>(turn);
  CMeireiManager* registry = GetMeireiManager();
  IGaikouYosanEndTest* test = GetGaikouYosanEndTest();
  if (registry == nullptr || test == nullptr) return true;
  std::vector<CMeirei*> ended;
  // The test may post to the log and give experience, but ends nothing itself: the orders
  // are ended after the walk.
  registry->ForEach([&](CMeirei* order) {
    if (order != nullptr && order->GetKind() == kGaikouYosanKind &&
        test->CheckGaikouYosanEnd(order))
      ended.push_back(order);
  });
  for (CMeirei* order : ended) {
    order->Cancel();
    order->Finish();
  }
  return true;
}
