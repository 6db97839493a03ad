// The relation change after a field battle: called per clan pair, without effect.
#include "game/ai/diplomacy/battle_relations.h"

void ApplyBattleRelationChange(CSeiryoku* side0Clan, CSeiryoku* side1Clan) {
  static_cast<void>(side0Clan);
  static_cast<void>(side1Clan);
}
