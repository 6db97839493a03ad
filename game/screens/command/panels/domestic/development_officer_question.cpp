// The development officer question.
#include "game/screens/command/panels/domestic/development_officer_question.h"

#include "game/world/officers/bushou_list_order.h"
#include "game/world/sim_presentation.h"

// Looks for the first development officer among those chosen; without one it returns true and
// shows no question, otherwise any nonzero answer counts as consent.
bool ConfirmDevelopmentOfficers(const GameList<CBushou*>& officers) {
  CBushou* first = FindKaihatsuBushou(officers);
  if (first == nullptr) return true;
  const MsgArg args[] = {MsgArg::Of(first)};
  return GetSimPresentation().Ask(kDevelopmentOfficerQuestion, args, 0) != 0;
}
