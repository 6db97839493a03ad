// Planner gates, the monthly rotation of the clans and the scripted plans of three clans.
#include "game/ai/corps/planner_gates.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/base_candidates.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Index handed to GetSetting2 when a caller of HasGameRunDays asks for the setting instead of
// option 4.
constexpr std::int32_t kGateSetting = 13;
// Order kinds that leave an officer free for the planners.
constexpr std::array<std::int32_t, 4> kGateFreeOrderKinds = {2, 5, 6, 7};
// Kinds above this, like negative ones, do not block an officer.
constexpr std::int32_t kGateLastOrderKind = 17;

const CGameState* GateGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The month's place of the clan in a rotation of the given length.
std::int32_t RotationPlace(const CGameState& state, const CSeiryoku* clan, std::int32_t length) {
  // The place moves on by one every 30 elapsed days, and clans with neighbouring indices fall on
  // different places. With index 5, seed 2 and day 95 the sum is 5 + 2 + 3 = 10, which is place 2
  // in a rotation of four. The sum is widened to 64 bits before the additions, and length must not
  // be zero.
  const std::int64_t sum =
      std::int64_t{clan->GetIndex()} + state.GetAiRotationSeed() + state.ElapsedDays / 30;
  return static_cast<std::int32_t>(sum % length);
}

bool IsWithinScriptedPeriod() { return !AreScriptedPlansOver(); }

bool HasLordId(const CSeiryoku* clan, std::int32_t officerId) {
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  return IsValidRecord(lord) && lord->GetIndex() == officerId;
}

// The clans of the world's clan list other than the asking one with each house code:
// the first match of each when firstWins, else the last; the walk stops once all are
// found when firstWins.
template <std::size_t N>
std::array<const CSeiryoku*, N> FindClansByHouse(const CSeiryoku* asking,
                                                 const std::array<std::int32_t, N>& houses,
                                                 bool firstWins) {
  // The slots start as null and stay so for a house that is not found, so callers test each entry
  // before use.
  std::array<const CSeiryoku*, N> found{};
  const CWorld* world = GetWorld();
  if (world == nullptr) return found;
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan == nullptr || clan == asking) continue;
    for (std::size_t i = 0; i < N; ++i) {
      if (clan->GetHouseCode() != houses[i]) continue;
      // Without firstWins a later clan overwrites an earlier one, which is why the walk may stop
      // early only in the other mode.
      if (!firstWins || found[i] == nullptr) found[i] = clan;
    }
    if (firstWins && std::all_of(found.begin(), found.end(), [](auto* c) { return c != nullptr; }))
      break;
  }
  return found;
}

// target is written only when the plan holds; otherwise the caller's value stays as it was.
bool AnswerPlan(bool holds, const CSeiryoku* aim, const CSeiryoku** target) {
  if (holds && target != nullptr) *target = aim;
  return holds;
}

// The order the officer holds himself comes first; failing that, the order his location refers to,
// if it refers to one. The officer must not be null.
CMeirei* HeldOrder(const CBushou* officer) {
  if (CMeirei* order = officer->GetMeirei()) return order;
  return officer->GetLocation().GetMeireiRaw();
}

}  // namespace

bool HasGameRunDays(std::int32_t days, bool useSetting13) {
  const CGameState* state = GateGameState();
  if (state == nullptr) return false;
  CSystemConfig& config = CSystemConfig::GetInstance();
  const std::int32_t s =
      useSetting13 ? config.GetOptions().GetSetting2(kGateSetting) : config.GetOption4();
  // Values of s above 2 count as 2, so the factor does not fall below 1. For 60 days the game must
  // have run 180 days at s = 0, 120 at 1 and 60 from 2 on.
  return std::int64_t{state->ElapsedDays} >= std::int64_t{3 - std::min(s, 2)} * days;
}

// A higher grade covers more places of the rotation: grade 0 acts in one month of four, grade 1 in
// two, and grade 3 or more in all four.
bool IsClanTurnByGrade(const CGundan* corps) {
  if (corps == nullptr) return false;
  const CGameState* state = GateGameState();
  if (state == nullptr) return false;
  // Tested before the clan is looked up, so on day 0 a corps without a clan passes too.
  if (state->ElapsedDays == 0) return true;
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (clan == nullptr) return false;
  return GetClanAiGrade(clan) >= RotationPlace(*state, clan, 4);
}

bool IsClanTurnByOption(const CGundan* corps) {
  if (corps == nullptr) return false;
  const CGameState* state = GateGameState();
  const CWorld* world = GetWorld();
  if (state == nullptr || world == nullptr) return false;
  // The share of the main castles a player's clan must hold; counted only when a player's
  // clan is there to compare (never in watch mode).
  std::optional<std::int64_t> needed;
  // A player's clan that has reached the share opens the gate for whichever corps is asked about,
  // not just for its own.
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan == nullptr || !clan->IsPlayer()) continue;
    // The castles are counted once, at the first player's clan found, and the result is reused for
    // any further ones.
    if (!needed) {
      std::int64_t mainCastles = 0;
      for (const CKyoten* base : world->GetKyotenList())
        if (base != nullptr && base->IsHonjou()) ++mainCastles;
      // Multiplying before dividing keeps the fraction until the end, and the division rounds
      // down: 33 main castles at 50 percent need 16. A result of 0 is met by any player's clan.
      needed = mainCastles * GetParam(ParamId::ALGO_H07_TENKABITO_HONJOU) / 100;
    }
    if (clan->CountKyoten(true) >= *needed) return true;
  }
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (clan != nullptr && clan->IsPlayer()) return true;
  if (state->ElapsedDays == 0) return true;
  if (clan == nullptr) return false;
  // Option value 0 acts in one month of three, 1 in two, and 2 or more in all of them.
  return CSystemConfig::GetInstance().GetOption4() >= RotationPlace(*state, clan, 3);
}

bool AreScriptedPlansOver() {
  // With the switch off the year is not looked at.
  if (CSystemConfig::GetInstance().GetEventSwitch() == 0) return true;
  const CGameState* state = GateGameState();
  // Without a game state the year counts as 0, which lies before any positive unlock year, so the
  // plans stay open.
  const std::int32_t year = state != nullptr ? state->GetCurrentDate().year : 0;
  return year >= GetParam(ParamId::ALGO_H07_IF_UNLOCK_DATE);
}

// House 69 aims at house 44, provided house 67 exists and has a friendly tie with it. A target led
// by the player is left alone.
bool CheckScriptedPlanA(const CSeiryoku* clan, const CSeiryoku** target) {
  if (!IsValidRecord(clan) || !IsWithinScriptedPeriod() || clan->GetHouseCode() != 69) return false;
  const auto [x, y] = FindClansByHouse<2>(clan, {67, 44}, true);
  const bool holds =
      IsValidRecord(x) && IsValidRecord(y) && !y->IsPlayer() && HasFriendlyTie(clan, x);
  return AnswerPlan(holds, y, target);
}

// House 40 under lord 252 aims at house 53 under lord 453. House 41 must be friendly to the asking
// clan but not to the target, so the plan does not strike at a friend's friend.
bool CheckScriptedPlanB(const CSeiryoku* clan, const CSeiryoku** target) {
  if (!IsValidRecord(clan) || !IsWithinScriptedPeriod() || clan->GetHouseCode() != 40) return false;
  const auto [r, s] = FindClansByHouse<2>(clan, {53, 41}, true);
  const bool holds = IsValidRecord(r) && IsValidRecord(s) && !r->IsPlayer() && HasLordId(r, 453) &&
                     HasLordId(clan, 252) && HasFriendlyTie(clan, s) && !HasFriendlyTie(s, r);
  return AnswerPlan(holds, r, target);
}

// This shares house 40 with plan B but asks for lord 253 instead of 252, so the two cannot hold at
// once. Here the last clan of each house counts.
bool CheckScriptedPlanC(const CSeiryoku* clan, const CSeiryoku** target) {
  if (!IsValidRecord(clan) || !IsWithinScriptedPeriod() || clan->GetHouseCode() != 40) return false;
  const auto [t, s, r] = FindClansByHouse<3>(clan, {60, 53, 41}, false);
  const bool holds =
      IsValidRecord(t) && IsValidRecord(s) && !IsValidRecord(r) && HasLordId(clan, 253);
  return AnswerPlan(holds, t, target);
}

bool HasBlockingOrder(const CBushou* officer) {
  if (officer == nullptr) return false;
  const CMeirei* order = HeldOrder(officer);
  if (order == nullptr) return false;
  const std::int32_t kind = order->GetKind();
  if (kind < 0 || kind > kGateLastOrderKind) return false;
  // Inside 0..17, whatever is not listed as free blocks: kind 9 blocks, kind 6 does not.
  return std::find(kGateFreeOrderKinds.begin(), kGateFreeOrderKinds.end(), kind) ==
         kGateFreeOrderKinds.end();
}

// The tests are alternatives and the first that holds settles it. A single ability equal to its
// threshold is enough.
bool IsValuableOfficer(const CGundan* corps, const CBushou* officer) {
  if (corps == nullptr || officer == nullptr) return false;
  if (officer->GetTousotsu() >= GetParam(ParamId::ALGO_H07_YUUSHUU_TOUSOTSU) ||
      officer->GetBuyuu() >= GetParam(ParamId::ALGO_H07_YUUSHUU_BUYUU) ||
      officer->GetChiryaku() >= GetParam(ParamId::ALGO_H07_YUUSHUU_CHIRYAKU) ||
      officer->GetSeiji() >= GetParam(ParamId::ALGO_H07_YUUSHUU_SEIJI))
    return true;
  // This looks at the corps, not the man: with 4 residents for 5 bases, whoever is asked about
  // counts as valuable.
  if (corps->CountResidents(0) < corps->CountKyoten(false)) return true;
  const CBushou* lord = officer->GetDaimyou();
  if (lord != nullptr && lord->IsLiked(officer)) return true;
  return officer->IsKinOfLord();
}

bool KeepsDevelopmentOfficers(const CGundan* corps) {
  const CGameState* state = GateGameState();
  return corps != nullptr && corps->IsPlayerLordCorps() && state != nullptr &&
         state->IsDevelopmentSetByPlayer();
}

bool IsRecommendationUsed(std::int32_t recommendBit) {
  const CGameState* state = GetGameState();
  return state != nullptr && state->TestFlagWordBit(recommendBit);
}

// corps must not be null: its bases are read before the turn gates, which do test for null, are
// reached.
bool PassesRecommendationGate(const CGundan* corps, std::int32_t recommendBit) {
  const bool recommendUsed = IsRecommendationUsed(recommendBit);
  const GameList<CKyoten*>& members = corps->MemberBases();
  // none_of is true for an empty list, so a lord corps without bases is refused as well once the
  // button has been used.
  if (corps->IsPlayerLordCorps() && recommendUsed &&
      std::none_of(members.begin(), members.end(), [](const CKyoten* base) {
        return base != nullptr && base->TestFlag(kKyotenDelegatedBit);
      }))
    return false;
  // Both rotations must let the clan act, and their lengths differ. A sum of 10 gives place 1 of
  // three and place 2 of four, so the clan needs option 4 at 1 or more and a grade of 2 or more.
  return IsClanTurnByOption(corps) && IsClanTurnByGrade(corps);
}

// corps must not be null. A corps without bases answers false.
bool CorpsRunsOrderOfKind(const CGundan* corps, std::int32_t kind) {
  const GameList<CKyoten*>& members = corps->MemberBases();
  return std::any_of(members.begin(), members.end(),
                     [kind](const CKyoten* base) { return HasRunningOrderOfKind(base, kind); });
}
