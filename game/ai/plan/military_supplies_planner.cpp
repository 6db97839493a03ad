// The military supplies step: the horses and guns the sortie rules would send with the
// front area's soldiers, bought within a budget (a computer corps spends a share of its
// gold, a corps of the player's clan everything above a reserve).
#include "game/ai/plan/military_supplies_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/command/military/sortie_rules.h"
#include "game/command/trade/baibai_command.h"
#include "game/core/param_table.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"

#include <algorithm>

namespace {

constexpr std::int32_t kGunbiHorses = 2;
constexpr std::int32_t kGunbiGuns = 3;
// The policy effects that lean a clan toward horses and toward guns (the effects the policy
// planner tests against the horse and gun stocks).
constexpr std::int32_t kGunbiHorseEffect = 39;
constexpr std::int32_t kGunbiGunEffect = 41;

}  // namespace

bool CalcGunbiNeeds(const CGundan* corps, std::int32_t* horseNeed, std::int32_t* gunNeed) {
  if (corps == nullptr || !IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return false;
  if (!CanCorpsAfford(corps, GetParam(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN))) return false;
  const std::int32_t present = SumCorpsKeySoldiers(corps, true);
  // Without a corps the sortie rules give the full count the soldiers carry.
  const std::int32_t horses = CalcSortieHorses(present, nullptr) - corps->GetHorses();
  const std::int32_t guns = CalcSortieGuns(present, nullptr) - corps->GetGuns();
  if (horseNeed != nullptr) *horseNeed = horses;
  if (gunNeed != nullptr) *gunNeed = guns;
  return horses > 0 || guns > 0;
}

void ChooseGunbiKind(const CGundan* corps, std::int32_t horseNeed, std::int32_t gunNeed,
                     std::int32_t* amount, std::int32_t* kind) {
  std::int32_t horseWeight = 0;
  std::int32_t gunWeight = 0;
  GameList<CSeisaku*> policies;
  if (corps != nullptr) ListAdoptableSeisaku(corps->GetSeiryoku(), &policies, true, true, false);
  for (const CSeisaku* policy : policies) {
    horseWeight += std::max<std::int32_t>(0, policy->effect[kGunbiHorseEffect]);
    gunWeight += std::max<std::int32_t>(0, policy->effect[kGunbiGunEffect]);
  }
  const bool horses =
      horseNeed > 0 && (gunWeight < horseWeight ||
                        (horseNeed > gunNeed && (gunNeed <= 0 || horseWeight >= gunWeight)));
  if (kind != nullptr) *kind = horses ? kGunbiHorses : kGunbiGuns;
  if (amount != nullptr) *amount = horses ? horseNeed : gunNeed;
}

std::int32_t CalcGunbiAmount(const CGundan* corps, std::int32_t wanted, std::int32_t kind) {
  if (corps == nullptr || wanted <= 0 || (kind != kGunbiHorses && kind != kGunbiGuns)) return 0;
  const TradeRates rates = GetBaibaiRates(corps);
  const std::int64_t price = kind == kGunbiHorses ? rates.buyHorses : rates.buyMuskets;
  // A price of 0 or less is no market for the good: nothing to divide the budget by.
  if (price <= 0) return 0;
  std::int32_t market = 0;
  const std::int32_t marketKind =
      kind == kGunbiHorses ? baibai_kind::kBuyHorses : baibai_kind::kBuyMuskets;
  if (CheckBaibaiMarket(corps, marketKind, &market) != -1) return 0;
  const std::int64_t gold = corps->GetGold();
  const std::int64_t budget = corps->IsPlayerClan()
                                  ? gold - GetParam(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN)
                                  : gold * GetParam(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN_RATE) / 100;
  const std::int64_t amount =
      std::min({std::int64_t{wanted}, budget * 100 / price, std::int64_t{market}});
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, amount));
}

void AiPlanGunbi(CGundan* corps) {
  std::int32_t horseNeed = 0;
  std::int32_t gunNeed = 0;
  if (!CalcGunbiNeeds(corps, &horseNeed, &gunNeed)) return;
  std::int32_t wanted = 0;
  std::int32_t kind = kGunbiGuns;
  ChooseGunbiKind(corps, horseNeed, gunNeed, &wanted, &kind);
  const std::int32_t amount = CalcGunbiAmount(corps, wanted, kind);
  if (amount <= 0) return;
  BaibaiRequest request;
  request.Init(corps, kind, amount);
  ExecuteBaibai(request, false);
}
