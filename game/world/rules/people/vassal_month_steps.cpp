// The player's vassal ties at the month start (see vassal_month_steps.h).
#include "game/world/rules/people/vassal_month_steps.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/ai/diplomacy/vassal_absorption.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/records/quest.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The value GetBushouIdRange must return for an officer to count as a maiden the vassal can send;
// IsSendableHime turns down officers of other ranges.
constexpr std::int32_t kVassalHimeRange = 4;
constexpr std::int32_t kVassalSteward = 2326;
constexpr std::int32_t kVassalLogCategory = 4;
constexpr std::int32_t kQuestStateRunning = 1;

// Fetches message text with its arguments filled in. The result is an own std::string, so it stays
// usable across later message calls, and a null text becomes an empty string because std::string
// must not be built from null.
std::string VassalMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

void SayVassal(CBushou* speaker, std::int32_t id, std::initializer_list<MsgArg> args) {
  const std::string text = VassalMsg(id, args);
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), speaker, nullptr);
}

// A quest of kind 0 or 1 that is running holds back the absorption.
bool IsHeldByRunningQuest() {
  // Reads the world and its game state without a null check, so a caller must have checked
  // GetWorld() first, as MonthStepJuuzokuKyuushuu does.
  const CWorld* world = GetWorld();
  const CGameState* state = world->GetGameState();
  for (std::int32_t q = 0; q < CQuest::kCount; ++q) {
    const CQuest* quest = world->GetQuest(q);
    // The running state is kept in the game state under the quest's own index, not in the quest
    // record, so both are looked up with the same q.
    if (quest == nullptr || !quest->IsValid() || state->GetQuestState(q) != kQuestStateRunning) {
      continue;
    }
    if (quest->GetQuestKind() == 0 || quest->GetQuestKind() == 1) return true;
  }
  return false;
}

// Gathers the clans whose suzerain is the player into a separate vector, so a caller may change
// ties or adopt maidens while walking it. With unsentOnly, a clan that has already married a
// maiden away is left out, which keeps the gift to one for each vassal.
std::vector<CSeiryoku*> PlayerVassals(const CSeiryoku* player, bool unsentOnly) {
  std::vector<CSeiryoku*> vassals;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(clan) || clan->GetSuzerain() != player) continue;
    if (unsentOnly && clan->IsMaidenMarriedAway()) continue;
    vassals.push_back(clan);
  }
  return vassals;
}

// Decides whether a maiden can be sent: she must be in the right id range and have no adoptive
// lineage yet (-1). Once adopted she no longer passes.
bool IsSendableHime(const CBushou* officer) {
  if (officer == nullptr || GetBushouIdRange(officer) != kVassalHimeRange ||
      officer->adoptiveLineage != -1) {
    return false;
  }
  // With the option at 0 the range and lineage tests are enough. Otherwise she must also be a
  // general and be located at a base.
  if (CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) == 0) return true;
  return officer->IsGeneral() && officer->GetLocationKyoten() != nullptr;
}

}  // namespace

// Ends the player's own vassalage once he holds at least as many bases as his suzerain: 5 against
// 5 frees him, 4 against 5 does not. Returns true on every path, whether or not anything happened.
bool MonthStepJuuzokuKaishou(MonthTurn& turn) {
  static_cast<void>(turn);
  if (GetWorld() == nullptr) return true;
  CSeiryoku* player = GetPlayerSeiryoku();
  // An invalid player gives a null suzerain, so the test below returns before player is used.
  CSeiryoku* suzerain = IsValidRecord(player) ? player->GetSuzerain() : nullptr;
  if (!IsValidRecord(suzerain) || player->CountKyoten(false) < suzerain->CountKyoten(false)) {
    return true;
  }
  CBushou* suzerainLord = suzerain->GetDaimyou();
  SayVassal(suzerainLord, 16253, {MsgArg::Of(suzerainLord), MsgArg::Of(player->GetDaimyou())});
  const std::string notice = VassalMsg(18339, {MsgArg::Of(suzerain)});
  GetSimPresentation().ShowMessageList(notice.c_str(), 0);
  ReleaseVassal(suzerain, player);
  // Written after the release, so 100 is the friendship both clans end with, whatever it was
  // before.
  SetFriendship(suzerain, player, 100);
  return true;
}

// Counts one more month for every vassal, then offers to absorb at most one of them. The
// conditions that can hold the offer back are tested after the counting, so the count goes on
// through a war or a quest, and a vassal whose turn falls in such a month waits for the next
// multiple of the term.
bool MonthStepJuuzokuKyuushuu(MonthTurn& turn) {
  static_cast<void>(turn);
  if (GetWorld() == nullptr) return true;
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) return true;
  const std::int32_t term = GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KIKAN);
  std::vector<CSeiryoku*> candidates;
  for (CSeiryoku* vassal : PlayerVassals(player, false)) {
    IncrementVassalMonths(vassal);
    const std::int32_t months = vassal->GetMainGundanByte();
    // Testing term > 0 first also keeps the modulo from dividing by zero. With a term of 12, a
    // vassal qualifies at 12 and 24 months but not at 13, and no longer once the count reaches
    // kVassalMonthsFrozen.
    if (term > 0 && months % term == 0 && months < kVassalMonthsFrozen) {
      candidates.push_back(vassal);
    }
  }
  if (candidates.empty() ||
      CalcKokuryoku(player) < GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KOKURYOKU_MIN) ||
      IsKaisenActive() || (BothRengouValid() && player->GetRengou() != nullptr) ||
      IsHeldByRunningQuest()) {
    return true;
  }
  // Keyed by the suzerain and the number of candidates; RandomKeyed adds the game's random
  // key and the days elapsed, which the save carries (never the clock), so that a loaded game
  // offers the vassal the game that saved it would.
  const auto n = static_cast<std::int32_t>(candidates.size());
  // The list is not empty here, so n is at least 1 and the draw is a valid index. With two
  // candidates the range is 2 and the key value 6.
  CSeiryoku* chosen =
      candidates[static_cast<std::size_t>(RandomKeyed(n, 1, player->GetIndex(), 3 * n, 0, 0))];
  // Only the drawn vassal is tested. If it cannot be absorbed, the month passes without an offer
  // to another candidate.
  if (!IsValidRecord(chosen) || !CanAbsorbVassal(chosen) || !IsFreeForAbsorption(chosen)) {
    return true;
  }
  // Collected before the offer: after an absorption the officers can no longer be found by asking
  // which of them belong to the chosen clan.
  std::vector<CBushou*> members;
  for (CBushou* officer : GetWorld()->GetBushouList()) {
    if (IsValidRecord(officer) && officer->GetSeiryoku() == chosen) members.push_back(officer);
  }
  // Only the result 1 goes on to the loyalty factors; with any other result the officers keep
  // theirs.
  if (OfferVassalAbsorption(chosen) != 1) return true;
  for (CBushou* officer : members) {
    if (!officer->IsDaimyou()) SetClanStatusLoyaltyFactors(officer, player, true);
  }
  return true;
}

// Picks the youngest sendable maiden, plays the scene, writes the log entry and has the suzerain's
// lord adopt her. The vassal must not be null. An early return leaves the vassal unmarked, so
// MonthStepJuuzokuHime tries it again next month.
void SendJuuzokuHime(CSeiryoku* vassal) {
  CSeiryoku* suzerain = vassal->GetSuzerain();
  if (!IsValidRecord(suzerain)) return;
  std::vector<CBushou*> candidates;
  for (CBushou* officer : vassal->GetHime()) {
    if (IsSendableHime(officer)) candidates.push_back(officer);
  }
  if (candidates.empty()) return;
  // The stable sort keeps maidens of equal age in the order of GetHime: of ages 14, 12 and 12, the
  // first of the two twelve-year-olds goes.
  std::stable_sort(candidates.begin(), candidates.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetAgeIfBorn() < b->GetAgeIfBorn();
  });
  CBushou* maiden = candidates.front();
  CBushou* lord = suzerain->GetDaimyou();
  CBushou* vassalLord = vassal->GetDaimyou();
  CBushou* steward = GetWorld()->GetBushou(kVassalSteward);
  SayVassal(steward, 17053, {MsgArg::Of(steward), MsgArg::Of(lord), MsgArg::Of(vassalLord)});
  SayVassal(vassalLord, 16530, {MsgArg::Of(vassalLord), MsgArg::Of(lord)});
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(15, 0, 3);
  const std::string speech = VassalMsg(16525, {MsgArg::Of(maiden), MsgArg::Of(lord)});
  ui.ShowBushouEventMessage(speech.c_str(), maiden, 14131);
  const std::string text = VassalMsg(18862, {MsgArg::Of(vassalLord)});
  PostActionLogDated2(GetWorld()->GetGameState()->GetCurrentDate(), kVassalLogCategory, 0,
                      text.c_str(), suzerain);
  // Comes last, so the messages and the log entry are made while she is still unadopted.
  AdoptIntoLordFamily(maiden, suzerain);
}

bool MonthStepJuuzokuHime(MonthTurn& turn) {
  static_cast<void>(turn);
  if (GetWorld() == nullptr) return true;
  CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* lord = IsValidRecord(player) ? player->GetDaimyou() : nullptr;
  // Without a lord, or with one who is female or has a single-word name, no maiden is sent. The
  // vassals stay unmarked and can send theirs under a later lord.
  if (lord == nullptr || lord->IsFemale() || lord->IsSingleWordName()) return true;
  for (CSeiryoku* vassal : PlayerVassals(player, true)) SendJuuzokuHime(vassal);
  return true;
}
