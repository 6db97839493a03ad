// Quest operand resolution.
#include "game/world/quest/quest_operands.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {
constexpr std::int32_t kPlayerClanCode = -2;
}  // namespace

CSeiryoku* ResolveQuestClan(std::int32_t houseCode) {
  CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  CSeiryoku* clan = nullptr;
  if (houseCode == kPlayerClanCode) {
    const CGameState* state = world->GetGameState();
    clan = state != nullptr && !state->IsWatchMode() ? state->GetPlayerSeiryoku() : nullptr;
  } else {
    clan = FindSeiryokuByHouseCode(houseCode);
  }
  return IsValidRecord(clan) ? clan : nullptr;
}

CBushou* ResolveQuestOfficer(std::int32_t id) {
  CWorld* world = GetWorld();
  CBushou* officer = world != nullptr ? world->GetBushou(id) : nullptr;
  return IsValidRecord(officer) ? officer : nullptr;
}

CKyoten* ResolveQuestBase(std::int32_t id) {
  CWorld* world = GetWorld();
  CKyoten* base = world != nullptr ? world->GetKyoten(id) : nullptr;
  return IsActiveMapObject(base) ? base : nullptr;
}
