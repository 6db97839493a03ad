// The voice calls' line choice.
#include "game/voice_calls.h"

#include "game/core/sound/sound_manager.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

constexpr std::int32_t kFirstBattleVoiceId = 1;
constexpr std::int32_t kLastBattleVoiceId = 110;

}  // namespace

std::int32_t PickVoiceCueLine(std::int32_t first, std::int32_t draw2) {
  // Any draw other than 0 takes the second line: with first 12, draw 0 gives 12 and draw 1 gives
  // 13.
  return first + (draw2 != 0 ? 1 : 0);
}

void PlayVoiceCue(std::int32_t first) { ::PlaySystemVoice(PickVoiceCueLine(first, RandomInt(2))); }

std::int32_t PickBushouVoiceLine(std::int32_t officerId, std::int32_t draw3) {
  // These two officers are settled before the world is asked, so they have a line even without a
  // world. Draw 2 gives 105; a draw outside 0..2 falls back to 103.
  if (officerId == kBattleCryOfficerA || officerId == kBattleCryOfficerB)
    return kBattleCryFirstLine + (draw3 >= 0 && draw3 < kBattleCryLines ? draw3 : 0);
  CWorld* world = GetWorld();
  const CBushou* officer = world != nullptr ? world->GetBushou(officerId) : nullptr;
  if (officer == nullptr) return -1;
  const std::int32_t voice = officer->GetBattleVoice();
  return voice >= kFirstBattleVoiceId && voice <= kLastBattleVoiceId ? voice : -1;
}

void PlayBushouVoice(std::int32_t officerId) {
  const bool cries = officerId == kBattleCryOfficerA || officerId == kBattleCryOfficerB;
  // Only the two crying officers use up a random number; a call for anyone else leaves the random
  // sequence alone.
  const std::int32_t line = PickBushouVoiceLine(officerId, cries ? RandomInt(kBattleCryLines) : 0);
  if (line >= 0) ::PlayBushouVoice(officerId, line);
}
