// Quest operand resolution.
#include "game/world/quest/quest_operands.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_effects.h"
#include "game/world/world.h"

CSeiryoku* FindQuestClan(std::int32_t houseCode) {
  CWorld* world = GetWorld();
  // The work is done by the two-argument overload; this one only supplies the current world and
  // answers null while there is none.
  return world != nullptr ? FindQuestClan(*world, houseCode) : nullptr;
}

CBushou* ResolveQuestOfficer(std::int32_t id) {
  CWorld* world = GetWorld();
  CBushou* officer = world != nullptr ? world->GetBushou(id) : nullptr;
  return IsValidRecord(officer) ? officer : nullptr;
}

CKyoten* ResolveQuestBase(std::int32_t id) {
  CWorld* world = GetWorld();
  CKyoten* base = world != nullptr ? world->GetKyoten(id) : nullptr;
  // IsActiveMapObject also receives the null of a missing world, so callers need only one null
  // test.
  return IsActiveMapObject(base) ? base : nullptr;
}
