// The end of a coalition war.
#include "game/world/coalitions/rengou_war.h"

#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_diplomacy.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <vector>

namespace {

// The other side's war record in this state doubles the player's weight.
constexpr std::int32_t kDoublingWarRecordState = 4;

std::int64_t MeritSum(const CRengou& rengou) {
  std::int64_t sum = 0;
  for (const CSeiryoku* member : rengou.Members()) {
    if (member != nullptr) sum += member->GetRengouValue();
  }
  return sum;
}

// Friendship change of the winning side's members toward the player, by grade.
std::int32_t WinnerFriendshipBase(std::int32_t grade, bool forced) {
  if (grade == 3) return forced ? 10 : 20;
  if (grade == 1) return forced ? -20 : -40;
  return 0;
}

// Friendship change of the losing side's members toward the player, by grade.
std::int32_t LoserFriendshipChange(std::int32_t grade, bool forced) {
  const std::int32_t byGrade = grade == 3 ? 0 : grade == 1 ? (forced ? 20 : 30) : (forced ? 5 : 10);
  return forced ? -byGrade : -byGrade - 10;
}

}  // namespace

std::int32_t CalcRengouWarGrade(std::int32_t playerMerit, std::int32_t sideMerit,
                                std::int32_t members, bool doubled) {
  const std::int64_t k = doubled ? 2 : 1;
  const std::int64_t share =
      sideMerit < 1 ? 0 : k * playerMerit * 100 / static_cast<std::int64_t>(sideMerit);
  const std::int64_t count = members > 0 ? members : 1;
  if (share < 50 / count) return 1;
  if (share < 200 / count) return 2;
  return 3;
}

RengouWarResult EndRengouWar(bool forced, const CSeiryoku* loser) {
  RengouWarResult result;
  if (!BothRengouValid()) return result;
  CRengou* slots[2] = {GetRengou(0), GetRengou(1)};
  const std::int64_t s0 = MeritSum(*slots[0]);
  const std::int64_t s1 = MeritSum(*slots[1]);
  result.winner = s1 >= s0 ? 1 : 0;
  if (loser != nullptr) {
    if (slots[0]->HasMember(loser)) result.winner = 1;
    if (slots[1]->HasMember(loser)) result.winner = 0;
  }

  CGameState* state = GetWorld()->GetGameState();
  CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t playerSide = player == nullptr             ? -1
                                  : slots[0]->HasMember(player) ? 0
                                  : slots[1]->HasMember(player) ? 1
                                                                : -1;
  if (playerSide >= 0) {
    const CRengou& own = *slots[playerSide];
    const bool doubled = state->GetCoalitionRecord(1 - playerSide).state == kDoublingWarRecordState;
    result.playerGrade =
        CalcRengouWarGrade(player->GetRengouValue(), static_cast<std::int32_t>(MeritSum(own)),
                           static_cast<std::int32_t>(own.Members().size()), doubled);
    if (IRengouDiplomacy* diplomacy = GetRengouDiplomacy()) {
      const bool won = playerSide == result.winner;
      const std::int32_t change =
          won ? WinnerFriendshipBase(result.playerGrade, forced) + (forced ? 10 : 20)
              : LoserFriendshipChange(result.playerGrade, forced);
      const std::vector<CSeiryoku*> members(own.Members().begin(), own.Members().end());
      for (CSeiryoku* member : members) {
        if (member != player && change != 0) diplomacy->AddFriendship(member, player, change);
      }
    }
  }

  state->CoalitionRecruitCounter = -1;
  DissolveRengou(0);
  DissolveRengou(1);
  state->CoalitionFormationCounter = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COUNTER_INTERVAL);
  state->CoalitionMessageLock = 0;
  return result;
}
