// The coalition-command advice condition.
#include "lib/owinsys/tables/advice_condition.h"

namespace {

CoalitionCheckFn g_check = nullptr;

}  // namespace

CoalitionCheckFn SetCoalitionCheck(CoalitionCheckFn check) {
  const CoalitionCheckFn previous = g_check;
  g_check = check;
  return previous;
}

int32_t AdviseCoalitionCommand() {
  if (g_check == nullptr) return 0;
  int32_t messageId = 0;
  // The check's 0 means available, so the test looks inverted. A reason code such as 5 gives 0
  // here, and the stored message id is ignored.
  return g_check(&messageId) == 0 ? kCoalitionAdviceMessage : 0;
}
