// Trust toward the player and innovation drift (see trust_steps.h).
#include "game/world/turn/trust_steps.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/court_missions.h"
#include "game/core/param_table.h"
#include "game/resource/text_tables.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Moves clan values a little each month in two passes. The drift pass brings innovation closer to
// its target by a bounded step and lets ReportStance tell the player about his own clan. The trust
// pass lists the other clans once, then applies the post, court-rank and coalition bonuses in
// turn, each starting from the friendship the last one left, so one clan can gain several times in
// a month. The coolness comes last and is the one part that subtracts. This table is indexed by
// attitude, so its order must match the values TrustAttitude returns.
constexpr std::array<ParamId, 8> kShinyouCaps = {ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_FUTSUU,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_DANZETSU,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_TEKISHI,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_IFU,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_KEIBU,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_KANSHIN,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_SHINRAI,
                                                 ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_KONWAKU};
// Rates are in tenths and indexed by stance 0..2, so 15 multiplies the bonus by 1.5.
constexpr std::array<std::int32_t, 3> kShinyouRateWithPost = {10, 15, 20};
constexpr std::array<std::int32_t, 3> kShinyouRateWithoutPost = {10, 13, 16};
// Clans with this attitude get none of the three bonuses, so the steps here never look up entry 1
// of kShinyouCaps. The coolness still reaches them.
constexpr std::int32_t kShinyouSkippedAttitude = 1;
// Clan effects read from the player's clan: this one is added to the coalition bonus, the next one
// is the amount by which outsiders cool.
constexpr std::int32_t kRengouBonusEffect = 61;
constexpr std::int32_t kRengouCoolEffect = 62;

// Without a world contract the attitude is 0, which selects the first cap and is not skipped.
std::int32_t TrustAttitude(const CSeiryoku* clan, const CSeiryoku* player) {
  IWorldContract* contract = GetWorldContract();
  return contract != nullptr ? contract->GetAttitudeToPlayer(clan, player) : 0;
}

// The lord post (category 6) and the court rank (category 7) the officer holds, or null.
const CTokusei* TrustPost(const CBushou* officer) {
  return officer != nullptr ? FindOfficerRank(officer) : nullptr;
}
const CTokusei* TrustRank(const CBushou* officer) {
  return officer != nullptr ? FindOfficerOffice(officer) : nullptr;
}

// Reads the world without a null test, so the caller must have made sure that there is one.
std::vector<CSeiryoku*> OtherTrustClans(const CSeiryoku* player) {
  std::vector<CSeiryoku*> clans;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (clan != nullptr && clan->IsValid() && clan != player) clans.push_back(clan);
  }
  return clans;
}

// The value is the new friendship itself, not an amount to add. Callers work it out so that it is
// never below the current one.
void RaiseTrust(CSeiryoku* clan, const CSeiryoku* player, std::int32_t value) {
  SetFriendship(clan, player, value);
}

// A stance that really changed takes precedence over a pull toward another, so at most one entry
// is posted a month. With before 1, after 1 and target 2 the pull text names stances 1 and 2; with
// before 1 and after 2 the change text is used, whatever the target. When all three agree nothing
// is posted. The reporter comes from the player's corps, so this suits the player's clan only.
void ReportStance(CSeiryoku* clan, std::int32_t before, std::int32_t after, std::int32_t target) {
  std::int32_t textMsg = 0;
  std::int32_t titleMsg = 0;
  std::int32_t first = after;
  std::int32_t second = target;
  if (after != before) {
    textMsg = 16859;
    titleMsg = 19297;
    first = before;
    second = after;
  } else if (after != target) {
    textMsg = 16860;
    titleMsg = 19298;
  } else {
    return;
  }
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  CBushou* reporter = PickBestOfficer(corps, nullptr);
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Text(GetPolicyStanceLabel(first)),
                              MsgArg::Text(GetPolicyStanceLabel(second))};
  const std::string title = ui.GetMsg(titleMsg, titleArgs, 2);
  const MsgArg textArgs[] = {MsgArg::Of(reporter), MsgArg::Of(clan->GetDaimyou()),
                             MsgArg::Text(GetPolicyStanceLabel(first)),
                             MsgArg::Text(GetPolicyStanceLabel(second))};
  const std::string text = ui.GetMsg(textMsg, textArgs, 4);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, text.c_str(), clan, reporter,
                     title.c_str());
}

}  // namespace

// An attitude outside the table gives 0, and a cap of 0 leaves a friendship of 0 or more as it
// was, because CalcShinyouBonus never lowers it.
std::int32_t GetShinyouCap(std::int32_t attitude) {
  if (attitude < 0 || attitude >= static_cast<std::int32_t>(kShinyouCaps.size())) return 0;
  return GetParam(kShinyouCaps[static_cast<std::size_t>(attitude)]);
}

// If the base parameter were 5, a post of level 9 with stance 1 would give (5 + 3) x 15 / 10 = 12,
// so friendship 40 becomes 52, or 50 under a cap of 50.
std::int32_t CalcShinyouBonus(const CTokusei* post, std::int32_t attitude, std::int32_t stance,
                              std::int32_t friendship) {
  const std::int32_t level = post != nullptr ? post->GetByte302() : 0;
  // The level is held at 0 or above before the root is taken, and the root is cut to a whole
  // number: level 10 counts as 3.
  const auto root = static_cast<std::int32_t>(std::sqrt(static_cast<double>(std::max(level, 0))));
  // A stance outside 0..2 uses the nearest rate instead of reading past the array.
  const auto index = static_cast<std::size_t>(std::clamp(stance, 0, 2));
  const std::int32_t rate =
      post != nullptr ? kShinyouRateWithPost[index] : kShinyouRateWithoutPost[index];
  const std::int32_t raw =
      (GetParam(ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_BASE_YAKUSHOKU) + root) * rate / 10 +
      friendship;
  // The outer maximum keeps a friendship that is already above the cap: 60 under a cap of 50 stays
  // 60.
  return std::max(std::min(raw, GetShinyouCap(attitude)), friendship);
}

bool MonthStepInnovationDrift(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const std::int32_t step = GetParam(ParamId::TURN_H07_SOUZOUSEI_SUII);
  // Works on a copy of the list, so the walk does not depend on the world's list staying unchanged
  // while clans are updated.
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* clan : clans) {
    if (clan == nullptr) continue;
    // Must be read before the innovation is written, since ReportStance compares it with the
    // stance afterwards.
    const std::int32_t before = GetStance(clan);
    const std::int32_t value = clan->GetInnovation();
    const std::int32_t target = clan->IsValid() ? CalcInnovation(clan) : 0;
    // The step never overshoots: from 52 toward 50 with a step of 5, max(47, 50) gives 50. At the
    // target nothing is written.
    if (target < value) {
      clan->SetInnovation(std::max(value - step, target));
    } else if (target > value) {
      clan->SetInnovation(std::min(value + step, target));
    }
    if (!clan->IsPlayer()) continue;
    ReportStance(clan, before, GetStance(clan), GetStanceClass(target));
  }
  return true;
}

bool MonthStepGaikouShinyou(MonthTurn& turn) {
  static_cast<void>(turn);
  CSeiryoku* player = GetPlayerSeiryoku();
  if (GetWorld() == nullptr || player == nullptr) return true;
  const std::vector<CSeiryoku*> others = OtherTrustClans(player);
  const CTokusei* playerPost = TrustPost(player->GetDaimyou());

  // Lord posts.
  if (GetTitle94Clan() == player) {
    // In this form the post that counts is the one held by the other clan's lord, not the
    // player's.
    for (CSeiryoku* clan : others) {
      const std::int32_t a = TrustAttitude(clan, player);
      if (IsRivalRengou(clan, player) || a == kShinyouSkippedAttitude) continue;
      const CTokusei* post = TrustPost(clan->GetDaimyou());
      const std::int32_t stance = GetStance(clan);
      // A clan whose lord has no post and whose stance is 0 is reached only as a neighbour. With a
      // post or another stance, distance does not matter.
      if (post == nullptr && stance == 0 && !AreSeiryokuNeighbours(clan, player)) continue;
      RaiseTrust(clan, player, CalcShinyouBonus(post, a, stance, GetFriendship(clan, player)));
    }
  } else if (playerPost != nullptr) {
    // Here the player's own post sets the bonus for all the clans reached, and only neighbours are
    // reached. Each clan's stance still picks the rate.
    for (CSeiryoku* clan : others) {
      const std::int32_t a = TrustAttitude(clan, player);
      if (a == kShinyouSkippedAttitude || IsRivalRengou(clan, player) ||
          !AreSeiryokuNeighbours(clan, player)) {
        continue;
      }
      RaiseTrust(clan, player,
                 CalcShinyouBonus(playerPost, a, GetStance(clan), GetFriendship(clan, player)));
    }
  }

  // Court rank.
  if (const CTokusei* rank = TrustRank(player->GetDaimyou())) {
    // The level counts as at least 1, so holding a rank is worth at least 1 point; level 10 gives
    // 3.
    const auto bonus = static_cast<std::int32_t>(
        std::sqrt(static_cast<double>(std::max<std::int32_t>(1, rank->GetByte302()))));
    for (CSeiryoku* clan : others) {
      const std::int32_t a = TrustAttitude(clan, player);
      if (a == kShinyouSkippedAttitude || IsRivalRengou(clan, player)) continue;
      if (!IsGaikouTarget(player, clan)) continue;
      const std::int32_t f = GetFriendship(clan, player);
      // Stops at the attitude's cap, yet keeps a friendship that already exceeds it.
      RaiseTrust(clan, player, std::max(f, std::min(f + bonus, GetShinyouCap(a))));
    }
  }

  // Coalition bonus and coolness.
  if (player->GetRengou() == nullptr) return true;
  // A player outside any coalition has returned by now, so this bonus and the coolness below both
  // need a coalition.
  const std::int32_t rengouBonus = GetClanEffect(player, kRengouBonusEffect, false) +
                                   GetParam(ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_BASE_RENGOU);
  for (CSeiryoku* clan : others) {
    if (!IsSameRengou(clan, player) || TrustAttitude(clan, player) == kShinyouSkippedAttitude) {
      continue;
    }
    const std::int32_t f = GetFriendship(clan, player);
    // Coalition members share one cap, whatever their attitude, unlike the two bonuses above.
    RaiseTrust(clan, player,
               std::max(f, std::min(f + rengouBonus,
                                    GetParam(ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_MAX_RENGOU))));
  }
  const std::int32_t cool = GetClanEffect(player, kRengouCoolEffect, false);
  if (cool > 0) {
    // Runs after the bonuses, so an outside clan that gained 5 from a post and cools by 3 ends the
    // step 2 higher.
    for (CSeiryoku* clan : others) {
      if (!IsSameRengou(clan, player)) AddFriendship(clan, player, -cool);
    }
  }
  return true;
}
