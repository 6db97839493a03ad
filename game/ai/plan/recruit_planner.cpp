// The recruiting planner. The hiring is the player's masterless-officer command (HireRonin),
// called with one officer at a time so that each recruit can end the step.
#include "game/ai/plan/recruit_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/command/strategy/ronin_command.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>

namespace {

constexpr std::int32_t kTouyouChanceStyle = 2;

// Holds a function at all times: SetTouyouHireFunction turns null into HireRonin, so ExecAiTouyou
// calls through it without a check.
TouyouHireFunction gTouyouHire = &HireRonin;

// The single best ability counts, not the sum: an officer with 90, 20, 20 and 20 ranks above one
// with 80 in all four.
std::int32_t TouyouBestAbility(const CBushou* officer) {
  return std::max(
      {officer->GetSeiji(), officer->GetChiryaku(), officer->GetBuyuu(), officer->GetTousotsu()});
}

}  // namespace

// Passing the returned function back in later undoes the replacement.
TouyouHireFunction SetTouyouHireFunction(TouyouHireFunction hire) {
  const TouyouHireFunction previous = gTouyouHire;
  gTouyouHire = hire != nullptr ? hire : &HireRonin;
  return previous;
}

// Each key decides only when the two officers differ in it, and the id comes last so that no two
// ids tie. The lord is dereferenced and must not be null; ExecAiTouyou checks that before it
// sorts.
bool TouyouGoesFirst(const CBushou* a, const CBushou* b, const CBushou* lord) {
  const bool kinA = CBushou::IsKin(a, lord);
  if (kinA != CBushou::IsKin(b, lord)) return kinA;
  const bool likedA = lord->IsLiked(a);
  if (likedA != lord->IsLiked(b)) return likedA;
  const std::int32_t ableA = TouyouBestAbility(a);
  const std::int32_t ableB = TouyouBestAbility(b);
  if (ableA != ableB) return ableA > ableB;
  return a->GetIndex() < b->GetIndex();
}

// The list is emptied before the first gate, so officers from an earlier call cannot remain after
// a refusal.
bool CollectTouyouCandidates(CGundan* corps, std::vector<CBushou*>& candidates) {
  candidates.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  const CMapObject* lordPlace = clan->GetDaimyouLocation();
  if (!IsActiveMapObject(lordPlace) || IsInKaisen(lordPlace)) return false;
  if (!IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return false;
  if (!CanCorpsAfford(corps, GetParam(ParamId::ALGO_H07_TOUYOU_KIN))) return false;
  CollectRoninCandidates(corps, candidates);
  return !candidates.empty();
}

// Sorts the caller's own list in place, so its order changes even when the step ends after the
// first officer.
void ExecAiTouyou(CGundan* corps, std::vector<CBushou*>& candidates) {
  const CWorld* world = GetWorld();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  if (world == nullptr || world->GetGameState() == nullptr || lord == nullptr) return;
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [lord](const CBushou* a, const CBushou* b) { return TouyouGoesFirst(a, b, lord); });
  const CGundanHoushin* policy = corps->GetPolicy();
  const bool byChance = policy != nullptr && policy->GetDomesticStyle() == kTouyouChanceStyle;
  for (CBushou* officer : candidates) {
    // A refusal counts as handled: the result of the hiring is not looked at.
    gTouyouHire({officer}, corps);
    // The check follows the hiring, so the first officer not worth keeping is still approached,
    // and those sorted behind him are not.
    if (!IsValuableOfficer(corps, officer)) return;
    // With the parameter at 30, a draw of 29 goes on to the next officer and a draw of 30 ends the
    // step. The draw is keyed by the officer's id.
    if (byChance && RandomKeyed(100, 1, officer->GetIndex(), 0, 0, 0) >=
                        GetParam(ParamId::ALGO_H07_TEKITOU_KAKURITSU))
      return;
  }
}

void AiPlanTouyou(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CBushou*> candidates;
  if (CollectTouyouCandidates(corps, candidates)) ExecAiTouyou(corps, candidates);
}
