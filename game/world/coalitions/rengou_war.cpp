// The end of a coalition war.
#include "game/world/coalitions/rengou_war.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/think/counter_strike.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <array>
#include <string>
#include <vector>

namespace {

// The other side's war record in this state doubles the player's weight.
constexpr std::int32_t kDoublingWarRecordState = 4;

// Sums the members' coalition merit. RemoveRengouMember resets that value to 0, so the sum is only
// meaningful before the coalitions are dissolved.
std::int64_t MeritSum(const CRengou& rengou) {
  std::int64_t sum = 0;
  for (const CSeiryoku* member : rengou.Members()) {
    if (member != nullptr) sum += member->GetRengouValue();
  }
  return sum;
}

// The grade's term m of the player's standing with the winning side: forced ends halve it.
std::int32_t WinnerGradeTerm(std::int32_t grade, bool forced) {
  if (grade == 3) return forced ? 10 : 20;
  if (grade == 1) return forced ? -20 : -40;
  return 0;
}

// Friendship change of the losing side's members toward the player, by grade.
std::int32_t LoserFriendshipChange(std::int32_t grade, bool forced) {
  // Grades 1, 2 and 3 give -40, -20 and -10 after an unforced end, and -20, -5 and 0 after a
  // forced one.
  const std::int32_t byGrade = grade == 3 ? 0 : grade == 1 ? (forced ? 20 : 30) : (forced ? 5 : 10);
  return forced ? -byGrade : -byGrade - 10;
}

// The strong bases the loser's AI sends against the winner after an unforced end.
std::int32_t StrikeCount(std::int32_t grade) { return grade == 3 ? 1 : grade == 1 ? 3 : 2; }

constexpr std::int32_t kRengouWarEndSound = 12;
constexpr std::int32_t kMsgRengouWarEndEvent = 18576;
constexpr std::int32_t kRengouWarEndStyle = 14135;
constexpr std::array<std::int32_t, 2> kRengouWarAchievements = {14, 27};

// The player's side changes its standing with him: each member's friendship toward him,
// and on the winning side its esteem for him (its cooperation months) and his trust in it
// (his friendship toward it). The friendship change he got.
std::int32_t SettleStanding(const CRengou& own, CSeiryoku* player, bool won, std::int32_t grade,
                            bool forced) {
  const std::int32_t m = WinnerGradeTerm(grade, forced);
  const std::int32_t base = forced ? 20 : 40;
  // On the winning side, grades 1, 2 and 3 give -20, 20 and 40 unforced, and -10, 10 and 20
  // forced, so a player of grade 1 loses friendship even in victory.
  const std::int32_t change = won ? m + base / 2 : LoserFriendshipChange(grade, forced);
  const std::vector<CSeiryoku*> members(own.Members().begin(), own.Members().end());
  for (CSeiryoku* member : members) {
    if (member == player) continue;
    if (change != 0) AddFriendship(member, player, change);
    if (!won) continue;
    // m + base is never negative. An unforced win at grade 3 gives (20 + 40) / 5 + 6 = 18 months
    // and a friendship of 60 / 10 + 3 = 9; at grade 1 the sum is 0, leaving 6 and 3. Both calls
    // set the value, where AddFriendship above changes it by an amount.
    member->SetCountdown((m + base) / 5 + 6);
    SetFriendship(player, member, (m + base) / 10 + 3);
  }
  return change;
}

// Every pair of winning members keeps the peace for three months.
void GrantWinnersTruce(const CRengou& winners) {
  constexpr std::int32_t kTruceMonths = 3;
  const std::vector<CSeiryoku*> members(winners.Members().begin(), winners.Members().end());
  for (CSeiryoku* a : members) {
    for (CSeiryoku* b : members) {
      // The loops reach each pair in both orders, so the truce is entered on both sides.
      if (a != nullptr && b != nullptr && a != b) a->SetTeisenMonths(b, kTruceMonths);
    }
  }
}

void AnnounceRengouWarEnd(const CRengou& winners, const CRengou& losers, bool playerTookPart,
                          bool playerWon, std::int32_t change) {
  ISimPresentation& ui = GetSimPresentation();
  CSeiryoku* player = GetPlayerSeiryoku();
  const CGameDate& today = GetWorld()->GetGameState()->GetCurrentDate();
  const MsgArg eventArgs[] = {MsgArg::Number(today.year), MsgArg::Number(today.month),
                              MsgArg::Number(today.day), MsgArg::Of(winners.GetLeader()),
                              MsgArg::Of(losers.GetLeader())};
  const std::string event = ui.GetMsg(kMsgRengouWarEndEvent, eventArgs, 5);
  ui.ShowMessageList(event.c_str(), kRengouWarEndStyle);
  const MsgArg args[] = {MsgArg::Of(winners.GetLeader()), MsgArg::Of(losers.GetLeader()),
                         MsgArg::Text(winners.GetName()), MsgArg::Text(losers.GetName())};
  if (playerTookPart && player != nullptr) {
    const std::string told = ui.GetMsg(playerWon ? 16372 : 16371, args, 4);
    ui.ShowBushouMessageAt(told.c_str(), player->GetDaimyou(), nullptr);
    // The log text follows the sign of the friendship change and not the victory: a winner of
    // grade 1 gets 18580.
    PostActionLog(0, 0, ui.GetMsg(change < 0 ? 18580 : 18579, args, 4), player);
  }
  ui.PlaySe(kRengouWarEndSound, 0, 0);
  PostActionLog(0, 0, ui.GetMsg(18583, args, 4), nullptr);
}

}  // namespace

std::int32_t CalcRengouWarGrade(std::int32_t playerMerit, std::int32_t sideMerit,
                                std::int32_t members, bool doubled) {
  const std::int64_t k = doubled ? 2 : 1;
  // k is 64 bits wide, so the product is computed in 64 bits. A side without merit gives a share
  // of 0.
  const std::int64_t share =
      sideMerit < 1 ? 0 : k * playerMerit * 100 / static_cast<std::int64_t>(sideMerit);
  const std::int64_t count = members > 0 ? members : 1;
  // The limits are half and twice an equal share. With 4 members they are 50 / 4 = 12 and 200 / 4
  // = 50: 300 of 1000 merit is a share of 30 and grade 2, and doubled it is 60 and grade 3.
  if (share < 50 / count) return 1;
  if (share < 200 / count) return 2;
  return 3;
}

RengouWarResult EndRengouWar(bool forced, const CSeiryoku* loser) {
  RengouWarResult result;
  // Unless both coalitions are valid, nothing changes and the default result is returned.
  if (!BothRengouValid()) return result;
  CRengou* slots[2] = {GetRengou(0), GetRengou(1)};
  const std::int64_t s0 = MeritSum(*slots[0]);
  const std::int64_t s1 = MeritSum(*slots[1]);
  // Equal merit goes to slot 1. A loser who is a member of either coalition overrides the merit;
  // one who is in neither leaves it standing.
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
  // A set lock silences only the announcement; standing, truces and dissolution go ahead. It is
  // cleared at the end.
  const bool quiet = state->CoalitionMessageLock != 0;
  std::int32_t change = 0;
  if (playerSide >= 0) {
    const CRengou& own = *slots[playerSide];
    const bool doubled = state->GetCoalitionRecord(1 - playerSide).state == kDoublingWarRecordState;
    result.playerGrade =
        CalcRengouWarGrade(player->GetRengouValue(), static_cast<std::int32_t>(MeritSum(own)),
                           static_cast<std::int32_t>(own.Members().size()), doubled);
    const bool won = playerSide == result.winner;
    change = SettleStanding(own, player, won, result.playerGrade, forced);
    // The losing leader strikes back only after an unforced end in which the player took part, and
    // a low grade brings more bases against the winner.
    if (!forced)
      LaunchCounterStrike(slots[1 - result.winner]->GetLeader(), slots[result.winner]->GetLeader(),
                          StrikeCount(result.playerGrade));
  }
  CRengou& winners = *slots[result.winner];
  GrantWinnersTruce(winners);
  if (!quiet)
    AnnounceRengouWarEnd(winners, *slots[1 - result.winner], playerSide >= 0,
                         playerSide == result.winner, change);
  // playerSide is -1 for a player in neither coalition, which never equals the winner's 0 or 1.
  if (playerSide == result.winner && CanUpdateRecords()) {
    for (std::int32_t achievement : kRengouWarAchievements)
      CSystemConfig::GetInstance().GetAchievements().Unlock(achievement);
  }

  state->CoalitionRecruitCounter = -1;
  // Dissolving comes after everything that reads merits, members, leaders or names, because it
  // empties both slots. The winner in the result is then just a slot number.
  DissolveRengou(0);
  DissolveRengou(1);
  // The formation counter starts again from the interval parameter.
  state->CoalitionFormationCounter = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COUNTER_INTERVAL);
  state->CoalitionMessageLock = 0;
  return result;
}
