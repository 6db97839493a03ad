// The month-start steps whose rules come with later work: each keeps its place in the
// step table and returns true until its rule gives it a body (see month_turn_steps.h).
#include "game/world/turn/month_turn_steps.h"

bool MonthStepShibou(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepTanjou(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepSeijin(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepRouninIdou(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepFuman(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepByouki(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepChikkyoEnd(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepChuuseiHosei(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepKoukeishaHosei(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepKaihatsuKanryou(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepShouzouHenkou(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepJuuzokuKaishou(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepJuuzokuKyuushuu(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepJuuzokuHime(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}
