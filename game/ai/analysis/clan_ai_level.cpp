// The strength class of a clan (see clan_ai_level.h).
#include "game/ai/analysis/clan_ai_level.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

constexpr std::int32_t kClanAiLevelTop = 3;
// With this few clans left in play, every clan plays at the top class.
constexpr std::size_t kClanAiLevelEndgameClans = 2;

}  // namespace

std::int32_t GetClanAiLevel(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  if (clan->IsPlayer()) return kClanAiLevelTop;
  const CWorld* world = GetWorld();
  if (world != nullptr && world->GetSeiryokuList().size() <= kClanAiLevelEndgameClans) {
    return kClanAiLevelTop;
  }
  const CBushou* lord = clan->GetDaimyou();
  return lord != nullptr ? lord->GetFlagGrade() : 0;
}
