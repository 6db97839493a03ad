// The repositioning of concealed units, the per-unit decisions and the tactic selection of
// the battle AI: until their passes land, a think leaves the units as they are.
#include "game/battle/ai/kaisen_ai.h"

void CKaisenAi::RepositionConcealedUnits() {}

void CKaisenAi::DecideUnitOrders(CKaisenButai&) {}

void CKaisenAi::SelectTactic(std::int32_t) {}
