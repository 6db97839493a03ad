// The month-start steps whose rules come with later work: each keeps its place in the
// step table and returns true until its rule gives it a body (see month_turn_steps.h).
#include "game/world/turn/month_turn_steps.h"

bool MonthStepChuuseiHosei(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepKoukeishaHosei(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}
