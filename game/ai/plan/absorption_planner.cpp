// The tribe absorption planner. The absorption is the player's absorb command
// (ExecuteKokujinTorikomi); one tribe per call, the others wait for a later turn.
#include "game/ai/plan/absorption_planner.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/command/diplomacy/torikomi_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Corps flag bits: the player-side mark and the option that lets such a corps absorb.
constexpr std::uint8_t kTorikomiPlayerSideBit = 1u << 0;
constexpr std::uint8_t kTorikomiOptionBit = 1u << 2;
// A computer corps of these styles does not absorb.
constexpr std::int32_t kTorikomiHoldDomesticStyle = 2;
constexpr std::int32_t kTorikomiFirstHoldMilitaryStyle = 3;
// Without the allied state the tribe must be of one of these kinds.
constexpr std::int32_t kTorikomiAlliedState = 1;
constexpr std::int32_t kTorikomiKinds[] = {0, 1, 2, 4, 8};

TorikomiExecFunction gTorikomiExec = &ExecuteKokujinTorikomi;

CKyoten* TorikomiCastleOf(const CKokujin* tribe) {
  const CKuni* province = tribe->GetKuni();
  return IsValidRecord(province) ? province->GetMainCastle() : nullptr;
}

// A base or object of a clan hostile to the castle's owner stands in its province or next
// to it.
bool TorikomiContested(const CKyoten* castle) {
  return IsHostileInOrNextTo(castle->GetKuni(), castle->GetSeiryoku(), 0);
}

bool TorikomiEligible(const CKokujin* tribe, const CGundan* corps, const CSeiryoku* clan,
                      bool playerSide) {
  const CKuni* province = tribe->GetKuni();
  if (province == nullptr || province->GetMainCastleCorps() != corps) return false;
  if (!tribe->Units().empty()) return false;
  const std::int32_t state = tribe->GetMode();
  if (state != 0 && state != kTorikomiAlliedState) return false;
  // The tribe's house restriction: -1, or the house code of the one clan that may take it.
  const std::int32_t house = tribe->GetLinkId();
  if (house != -1 && house != clan->GetHouseCode()) return false;
  if (state != kTorikomiAlliedState &&
      std::find(std::begin(kTorikomiKinds), std::end(kTorikomiKinds), tribe->GetKind()) ==
          std::end(kTorikomiKinds))
    return false;
  const CKyoten* castle = TorikomiCastleOf(tribe);
  if (!IsActiveMapObject(castle) || TorikomiContested(castle)) return false;
  return !playerSide || castle->GetGundan() == corps;
}

}  // namespace

TorikomiExecFunction SetTorikomiExecFunction(TorikomiExecFunction absorb) {
  const TorikomiExecFunction previous = gTorikomiExec;
  gTorikomiExec = absorb != nullptr ? absorb : &ExecuteKokujinTorikomi;
  return previous;
}

bool TorikomiGoesFirst(const CKokujin* a, const CKokujin* b) {
  const CKyoten* castleA = TorikomiCastleOf(a);
  const CKyoten* castleB = TorikomiCastleOf(b);
  if (IsActiveMapObject(castleA) && IsActiveMapObject(castleB)) {
    const bool contestedA = TorikomiContested(castleA);
    if (contestedA != TorikomiContested(castleB)) return contestedA;
  }
  const bool tiedA = IsValidRecord(a->GetOwner());
  if (tiedA != IsValidRecord(b->GetOwner())) return tiedA;
  return a->GetIndex() < b->GetIndex();
}

bool CollectTorikomiCandidates(CGundan* corps, std::vector<CKokujin*>& candidates) {
  candidates.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (world == nullptr || !IsValidRecord(clan)) return false;
  if (!HasGameRunDays(GetParam(ParamId::ALGO_H07_TORIKOMI_NG_PERIOD), false)) return false;
  if (GetAiLevel(corps, false) < GetParam(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM)) return false;
  if (!corps->IsPlayerClan()) {
    const CGundanHoushin* policy = corps->GetPolicy();
    if (policy != nullptr && (policy->GetMilitaryStyle() >= kTorikomiFirstHoldMilitaryStyle ||
                              policy->GetDomesticStyle() == kTorikomiHoldDomesticStyle))
      return false;
  }
  // The flag's bit 0 marks a player-side corps only in the player's clan.
  const bool playerSide =
      corps->IsPlayerClan() && (corps->GetFlags() & kTorikomiPlayerSideBit) != 0;
  if (playerSide && (corps->GetFlags() & kTorikomiOptionBit) == 0) return false;
  if (!CanCorpsAfford(corps, GetParam(ParamId::KOKUJIN_H07_TORIKOMI_COMMAND_COST))) return false;
  std::vector<TorikomiTargetState> states;
  if (!GetTorikomiTargetStates(corps, states)) return false;
  std::size_t i = 0;
  for (CKokujin* tribe : world->GetKokujinList()) {
    const bool selectable = i < states.size() && states[i] == TorikomiTargetState::kSelectable;
    ++i;
    if (selectable && tribe != nullptr && TorikomiEligible(tribe, corps, clan, playerSide))
      candidates.push_back(tribe);
  }
  return !candidates.empty();
}

void ExecAiTorikomi(CGundan* corps, std::vector<CKokujin*>& candidates) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku()) || candidates.empty()) return;
  std::stable_sort(candidates.begin(), candidates.end(), TorikomiGoesFirst);
  CKokujin* tribe = candidates.front();
  gTorikomiExec({tribe, TorikomiCastleOf(tribe), corps});
}

void AiPlanTorikomi(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CKokujin*> candidates;
  if (CollectTorikomiCandidates(corps, candidates)) ExecAiTorikomi(corps, candidates);
}
