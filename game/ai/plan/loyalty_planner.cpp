// The loyalty planner: officers whose loyalty has fallen below their demand receive a
// treasure of the clan, a treasure bought from this month's merchant, or a maiden of the
// clan in marriage, through the same commands the player uses.
#include "game/ai/plan/loyalty_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/command/personnel/kahou_grant.h"
#include "game/command/personnel/marriage_command.h"
#include "game/command/trade/baibai_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <vector>

namespace {

// Finds the able officers whose demand exceeds their loyalty and applies at most one remedy to
// each: a treasure the clan holds, one bought from a merchant, or a marriage.
// FindChuuseiCandidates must run first, because it fills both the list and the map of needs that
// RaiseChuusei reads; an officer without an entry is passed over. A remedy is used only if it
// covers the whole need, otherwise the next one is tried. The trade function is the one piece of
// state kept here between calls.
constexpr std::int32_t kChuuseiTreasureFactor = 12;
// Both ends belong to the block, so ids 1960 and 2099 count.
constexpr std::int32_t kChuuseiMaidenBlockFirst = 1960;
constexpr std::int32_t kChuuseiMaidenBlockLast = 2099;

// Never null: the setter replaces null with ExecuteBaibai, so RaiseChuusei can call it unchecked.
ChuuseiTradeFunction gChuuseiTrade = &ExecuteBaibai;

// One outstanding ability is enough to count as able; the four are not averaged.
std::int32_t ChuuseiHighestAbility(const CBushou* officer) {
  return std::max(
      {officer->GetSeiji(), officer->GetChiryaku(), officer->GetBuyuu(), officer->GetTousotsu()});
}

// The officer's present treasure factor, the base line from which the gain of a new treasure is
// measured.
std::int32_t ChuuseiTreasureFactorOf(const CBushou* officer) {
  return officer->chuuseiFactors[kChuuseiTreasureFactor];
}

bool ChuuseiInMaidenBlock(const CBushou* officer) {
  const std::int32_t id = officer->GetIndex();
  return id >= kChuuseiMaidenBlockFirst && id <= kChuuseiMaidenBlockLast;
}

// A shared personality selects one parameter and a differing one the other, so exactly one of the
// two is added.
std::int32_t ChuuseiAffinity(const CBushou* lord, const CBushou* officer) {
  const bool sameType = lord->GetPersonality() == officer->GetPersonality();
  return GetPersonalityAffinity(lord, officer) +
         GetParam(sameType ? ParamId::ALGO_H07ZV_CHUUSEI_SHUGI_YES
                           : ParamId::ALGO_H07ZV_CHUUSEI_SHUGI_NO);
}

// The higher value for the officer first, then the cheaper treasure, then the lower id.
bool ChuuseiKahouLess(const CKahou* a, const CKahou* b, const CBushou* officer) {
  const std::int32_t va = CalcKahouAffinity(officer, a);
  const std::int32_t vb = CalcKahouAffinity(officer, b);
  if (va != vb) return va > vb;
  // Price only breaks ties: a treasure the officer values more wins even when it costs more.
  if (a->GetValue() != b->GetValue()) return a->GetValue() < b->GetValue();
  return a->GetIndex() < b->GetIndex();
}

// The most agreeable to the lord first, then the most discontented, the ablest, the lower id.
bool ChuuseiBushouLess(const CBushou* a, const CBushou* b, const CBushou* lord) {
  // The threshold makes agreement a yes or no: with a threshold of 10, affinities of 12 and 40
  // rank the same and the next test decides.
  const std::int32_t least = GetParam(ParamId::ALGO_H07ZV_CHUUSEI_HANTEI);
  const bool agreeA = ChuuseiAffinity(lord, a) >= least;
  const bool agreeB = ChuuseiAffinity(lord, b) >= least;
  if (agreeA != agreeB) return agreeA;
  // The margin is the need with its sign turned, so the smaller one is more urgent: loyalty 40
  // against a demand of 70 gives -30 and precedes a margin of -5.
  const std::int32_t marginA = a->GetLoyaltyScore() - a->GetAmbition();
  const std::int32_t marginB = b->GetLoyaltyScore() - b->GetAmbition();
  if (marginA != marginB) return marginA < marginB;
  const std::int32_t ableA = ChuuseiHighestAbility(a);
  const std::int32_t ableB = ChuuseiHighestAbility(b);
  if (ableA != ableB) return ableA > ableB;
  return a->GetIndex() < b->GetIndex();
}

// The older maiden first, then one of the maiden block, then the lower id.
bool ChuuseiHimeLess(const CBushou* a, const CBushou* b) {
  if (a->GetAge() != b->GetAge()) return a->GetAge() > b->GetAge();
  if (ChuuseiInMaidenBlock(a) != ChuuseiInMaidenBlock(b)) return ChuuseiInMaidenBlock(a);
  return a->GetIndex() < b->GetIndex();
}

// The best treasure of the list that raises the officer's treasure factor by the need.
CKahou* ChuuseiBestKahou(GameList<CKahou*>& treasures, const CBushou* officer, std::int32_t need,
                         const CGundan* corps, bool onOffer) {
  const CGameState* state = GetGameState();
  const std::int32_t factor = ChuuseiTreasureFactorOf(officer);
  // Removes unsuitable entries from the caller's list itself. What counts is the gain over the
  // present factor: with factor 5 and need 7 a treasure worth 12 stays, while one worth 11 goes.
  treasures.remove_if([&](const CKahou* treasure) {
    if (treasure == nullptr || CalcKahouAffinity(officer, treasure) - factor < need) return true;
    if (!onOffer) return false;
    bool offered = false;
    // For a purchase the treasure must be the very record in one of the merchant's slots, and the
    // corps must be able to pay for it. Without a game state nothing is on offer.
    for (std::int32_t slot = 0; slot < CGameState::kMerchantSlots; ++slot) {
      const CKahou* offer = state != nullptr ? state->GetMerchantKahou(slot) : nullptr;
      offered = offered || (IsValidRecord(offer) && offer == treasure);
    }
    return !offered || !CanCorpsAfford(corps, GetKahouPrice(treasure));
  });
  if (treasures.empty()) return nullptr;
  // The front is the treasure the officer values most among those that suffice, not the smallest
  // that would do.
  treasures.sort([&](const CKahou* a, const CKahou* b) { return ChuuseiKahouLess(a, b, officer); });
  return treasures.front();
}

bool ChuuseiMarry(CBushou* officer, std::int32_t need) {
  const CGameState* state = GetGameState();
  const std::int32_t year = state != nullptr ? state->GetCurrentDate().year : 0;
  // Applies only when the lifespan setting is on. With a buffer of 3, an officer who has 2 years
  // left is refused.
  if (CSystemConfig::GetInstance().GetLifespanSetting() != 0 &&
      officer->deathYear - year < GetParam(ParamId::ALGO_H07_DENJU_JUMYOU_BUFFER_2))
    return false;
  GameList<CBushou*> partners;
  CollectBrideCandidates(officer, &partners, false);
  // The historical marriage restriction ends with the scripted period.
  if (!AreScriptedPlansOver()) {
    // Until the scripted plans are over, a maiden outside the id block must have reached this age;
    // those in the block are exempt.
    const std::int32_t age = GetParam(ParamId::ALGO_H07_CHUUSEIUP_OK_AGE);
    partners.remove_if([&](const CBushou* maiden) {
      return !ChuuseiInMaidenBlock(maiden) && maiden->GetAge() < age;
    });
  }
  // A marriage raises loyalty by a fixed amount, so it is refused when the need is larger: with a
  // value of 10 a need of 10 passes and 11 does not.
  if (partners.empty() || need > GetParam(ParamId::CHUUSEI_H07_ENGUMI_HOSEI_0)) return false;
  partners.sort(ChuuseiHimeLess);
  CMarriageRequest request;
  request.grooms.push_back(officer);
  request.brides.push_back(partners.front());
  ExecuteMarriage(request);
  return true;
}

}  // namespace

// Returns the function replaced, so a caller can put it back afterwards; passing null restores the
// default.
ChuuseiTradeFunction SetChuuseiTradeFunction(ChuuseiTradeFunction trade) {
  const ChuuseiTradeFunction previous = gChuuseiTrade;
  gChuuseiTrade = trade != nullptr ? trade : &ExecuteBaibai;
  return previous;
}

void AwardKahouToBushou(CBushou* officer, CKahou* treasure) {
  KahouGrantParams request;
  request.recipients.push_back(officer);
  request.treasures.push_back(treasure);
  ExecuteKahouGrant(request, false);
}

// Both outputs are emptied before the gates, so a false result never leaves entries from an
// earlier call.
bool FindChuuseiCandidates(CGundan* corps, GameList<CBushou*>& candidates,
                           std::map<const CBushou*, std::int32_t>& needs) {
  candidates.clear();
  needs.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  const CMapObject* lordPlace = clan->GetDaimyouLocation();
  if (!IsActiveMapObject(lordPlace)) return false;
  if (!HasGameRunDays(GetParam(ParamId::ALGO_H07_CHUUSEIUP_NG_PERIOD), false)) return false;
  if (!IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return false;
  // An engagement at the lord's place stops the step for the whole corps, while one at an
  // officer's own unit leaves out only that officer.
  if (IsInKaisen(lordPlace)) return false;
  const CBushou* lord = clan->GetDaimyou();
  const std::int32_t able = GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NOURYOKU);
  const auto end = GundanResidentsEnd(corps, 0);
  for (auto it = GundanResidentsBegin(corps, 0); it != end; ++it) {
    CBushou* officer = *it;
    if (officer == nullptr || officer == lord) continue;
    // Demand 70 against loyalty 55 gives a need of 15. Zero or less means the officer is content.
    const std::int32_t need = officer->GetAmbition() - officer->GetLoyaltyScore();
    if (need <= 0 || ChuuseiHighestAbility(officer) < able) continue;
    // An officer without a place object stays a candidate; only one in an active unit that is
    // engaged is passed over.
    const CMapObject* place = officer->GetLocationObject();
    if (place != nullptr && place->IsButai() && IsActiveMapObject(place) && IsInKaisen(place))
      continue;
    candidates.push_back(officer);
    needs[officer] = need;
  }
  return !candidates.empty();
}

// The groom and recipient lists are built once, before the first award, and are not refreshed as
// treasures and brides are handed out.
void RaiseChuusei(CGundan* corps, const GameList<CBushou*>& candidates,
                  const std::map<const CBushou*, std::int32_t>& needs) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (GetGameState() == nullptr || !IsValidRecord(clan)) return;
  GameList<CBushou*> grooms;
  CollectHusbandCandidates(clan, grooms);
  GameList<CBushou*> clanTreasureTakers;
  CollectKahouRecipients(clan, clanTreasureTakers, 0, false);
  GameList<CBushou*> boughtTreasureTakers;
  CollectKahouRecipients(clan, boughtTreasureTakers, 0, true);
  const CBushou* lord = clan->GetDaimyou();
  std::vector<CBushou*> order(candidates.begin(), candidates.end());
  // The ranking measures affinity to the lord, so without one the officers keep the order they
  // came in.
  if (lord != nullptr)
    std::stable_sort(order.begin(), order.end(), [&](const CBushou* a, const CBushou* b) {
      return ChuuseiBushouLess(a, b, lord);
    });
  for (CBushou* officer : order) {
    const auto found = needs.find(officer);
    if (found == needs.end()) continue;
    const std::int32_t need = found->second;
    if (ListContains(clanTreasureTakers, officer)) {
      GameList<CKahou*> treasures;
      CollectWantedKahou(&treasures, officer, false);
      // A sufficient clan treasure ends the search for this officer; if none suffices, control
      // falls through to the merchant.
      if (CKahou* treasure = ChuuseiBestKahou(treasures, officer, need, corps, false)) {
        AwardKahouToBushou(officer, treasure);
        continue;
      }
    }
    if (ListContains(boughtTreasureTakers, officer)) {
      GameList<CKahou*> treasures;
      CollectWantedKahou(&treasures, officer, true);
      if (CKahou* treasure = ChuuseiBestKahou(treasures, officer, need, corps, true)) {
        BaibaiRequest purchase;
        purchase.corps = corps;
        purchase.treasure = treasure;
        gChuuseiTrade(purchase, false);
        // Only a treasure the trade actually delivered to the clan is awarded.
        if (treasure->GetOwnerClan() == clan && treasure->IsOwned())
          AwardKahouToBushou(officer, treasure);
        // Stands outside the delivery test, so once a purchase has been tried the officer gets no
        // marriage in this run, even if the treasure did not arrive.
        continue;
      }
    }
    if (ListContains(grooms, officer)) ChuuseiMarry(officer, need);
  }
}

void AiPlanChuusei(CGundan* corps) {
  if (corps == nullptr) return;
  GameList<CBushou*> candidates;
  std::map<const CBushou*, std::int32_t> needs;
  if (FindChuuseiCandidates(corps, candidates, needs)) RaiseChuusei(corps, candidates, needs);
}
