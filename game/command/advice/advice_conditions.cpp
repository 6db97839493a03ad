// The advice table's entry point, the early-game rule, the advice provinces and the
// conditions on the realm, the front, the markets and the domestic commands.
#include "game/command/advice/advice_conditions.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/development_planner.h"
#include "game/command/advice/advice_shared.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/chikujou_command.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/strategy/ronin_command.h"
#include "game/resource/get_msg.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/seiryoku_power.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/tables/advice_condition.h"

#include <algorithm>
#include <vector>

namespace advice_condition {

// An invalid record is turned into null, so callers need just one null test.
CSeiryoku* PlayerClan() {
  CSeiryoku* clan = GetPlayerSeiryoku();
  return IsValidRecord(clan) ? clan : nullptr;
}

CGundan* PlayerCorps() {
  const CGameState* state = GetGameState();
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The corps at index 0 of the player's clan. It is looked up separately from PlayerCorps, so the
// two can differ.
CGundan* LordCorps() {
  const CSeiryoku* clan = PlayerClan();
  CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// A missing corps counts as having no gold, so callers may pass the result of PlayerCorps without
// testing it first. HasWorkers works the same way.
bool HasGold(const CGundan* corps, ParamId cost) {
  return corps != nullptr && corps->GetGold() >= GetParam(cost);
}

bool HasWorkers(const CGundan* corps, ParamId workers) {
  return corps != nullptr && corps->GetFreeWorkers() >= GetParam(workers);
}

// The corps must not be null here; CanAdviseDevelopment checks that. Any one of the three
// development flags rules the base out.
bool IsDevelopmentCandidate(const CGundan* corps, const CKyoten* base) {
  if (!KyotenCanDevelop(base) || base->TestKaihatsuFlag(0) || base->TestKaihatsuFlag(1) ||
      base->TestKaihatsuFlag(2))
    return false;
  bool room = false;
  for (std::int32_t c = 0; c < 3; ++c)
    room = room || base->GetDevelopment(c) < base->GetDevelopmentMax(c);
  // Room in one of the three fields is enough, and gold equal to the cost is enough too.
  return room && CalcDevelopmentCost(base) <= corps->GetGold();
}

// True when the corps has the workers and at least one of its bases is a candidate that its gold
// can pay for.
bool CanAdviseDevelopment(const CGundan* corps) {
  if (corps == nullptr || PlayerClan() == nullptr ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU))
    return false;
  const GameList<CKyoten*>& bases = corps->MemberBases();
  return std::any_of(bases.begin(), bases.end(),
                     [corps](const CKyoten* base) { return IsDevelopmentCandidate(corps, base); });
}

namespace {

// The market's stocks: food offered, horses offered, guns offered and food wanted.
constexpr std::int32_t kMarketFoodOffered = 0;
constexpr std::int32_t kMarketFoodWanted = 3;
constexpr std::int32_t kMarketStocks = 4;
constexpr std::int32_t kAutumn = 2;
constexpr std::int32_t kCoalitionPolicy = 36;
constexpr std::int32_t kCastleOrderKind = 14;
constexpr std::int32_t kRepairOrderKind = 1;
// The clan's development score below which development is advised whatever its totals.
constexpr std::int32_t kDevelopmentScoreBorder = 45;

// Front-line bases of the player's clan outside any engagement that none of its officers
// holds.
std::int32_t CountUnmannedFrontBases() {
  const CSeiryoku* clan = PlayerClan();
  // A clan with one base or none gets no such advice.
  if (clan == nullptr || clan->CountKyoten(false) <= 1) return 0;
  std::vector<const CMapObject*> manned;
  for (const CGundan* corps : clan->GetGundanList())
    for (const CBushou* officer : corps->Officers()) {
      // For each officer the base is noted, and for a general also the object he is at. Duplicates
      // and nulls do no harm, as the list is only searched for existing bases.
      manned.push_back(officer->GetLocationKyoten());
      if (officer->IsGeneral()) manned.push_back(officer->GetLocationObject());
    }
  std::int32_t count = 0;
  for (const CGundan* corps : clan->GetGundanList())
    for (const CKyoten* base : corps->MemberBases())
      if (!IsInKaisen(base) && IsFrontLineCached(base, 0) &&
          std::find(manned.begin(), manned.end(), base) == manned.end())
        ++count;
  return count;
}

}  // namespace

// Like the other conditions here, this returns the number of the message to show, or 0 for no
// advice.
std::int32_t AdviseRealmLeader(AdviceRound&) {
  const CSeiryoku* clan = PlayerClan();
  return clan != nullptr && IsTenkaLeader(clan) ? 15863 : 0;
}

std::int32_t AdviseUnmannedFrontProceed(AdviceRound& round) {
  // The count is stored even when it is 0, so the round does not keep an older value.
  round.proceedCount = CountUnmannedFrontBases();
  return round.proceedCount > 0 ? 15846 : 0;
}

std::int32_t AdviseUnmannedFront(AdviceRound&) { return CountUnmannedFrontBases() > 0 ? 15846 : 0; }

std::int32_t AdviseRecruitment(AdviceRound&) {
  const CGundan* corps = LordCorps();
  if (corps == nullptr) return 0;
  std::vector<CBushou*> visitors;
  CollectRoninCandidates(corps, visitors);
  const CBushou* lord = corps->GetDaimyou();
  // There must be someone to recruit, and the lord must be present and not at a place that is in
  // battle.
  if (visitors.empty() || lord == nullptr || IsInKaisen(lord->GetLocationObject())) return 0;
  return HasGold(corps, ParamId::JYOGEN_H07_TOUYOU_KINSEN_BORDER_0) ? 15819 : 0;
}

std::int32_t AdviseDevelopment(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (!CanAdviseDevelopment(corps)) return 0;
  // A score of 45 or more is not enough by itself: each of the three fields must also reach a
  // third of its maximum. With a maximum of 900 that is 300, and one field at 299 makes the clan
  // unbalanced.
  bool balanced = SeiryokuPowerScore(PlayerClan()) >= kDevelopmentScoreBorder;
  for (std::int32_t c = 0; c < 3 && balanced; ++c)
    balanced = SumDevelopmentValues(corps, c) >= SumDevelopmentMaxima(corps, c) / 3;
  // Even an unbalanced clan gets this advice only during the early game.
  return !balanced && IsAdviceEarlyGame() ? 15820 : 0;
}

std::int32_t AdviseFoodTrade(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  const CGameState* state = GetGameState();
  if (corps == nullptr || state == nullptr) return 0;
  // Lack of gold is checked first, so a corps short of both gold and food gets this message if the
  // market wants food.
  if (corps->GetGold() < GetParam(ParamId::JYOGEN_H07_KINSEN_LESS_BORDER_0) &&
      state->GetTradeStock(kMarketFoodWanted) > 0)
    return 15824;
  const std::int32_t month = state->GetCurrentDate().month;
  // The food advice is for September to February. From March to August low supplies raise no
  // message.
  if ((month < 3 || month > 8) &&
      corps->GetSupplies() < GetParam(ParamId::JYOGEN_H07_HYOUROU_LESS_BORDER_0) &&
      state->GetTradeStock(kMarketFoodOffered) > 0)
    return 15822;
  return 0;
}

std::int32_t AdviseExpansion(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (!HasGold(corps, ParamId::KAKUCHOU_COMMAND_COST) ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND))
    return 0;
  // Null is passed for the list because only the number of candidates matters.
  return ListKakuchouKyoten(corps, nullptr) > 0 ? 15844 : 0;
}

std::int32_t AdviseMerchant(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  const CGameState* state = GetGameState();
  const CWorld* world = GetWorld();
  if (corps == nullptr || state == nullptr || world == nullptr) return 0;
  // One treasure the corps can pay for is enough, and it comes before all trade advice.
  for (std::int32_t i = 0; i < state->CountMerchantKahou(); ++i) {
    const CKahou* treasure = state->GetMerchantKahou(i);
    if (IsValidRecord(treasure) && corps->GetGold() >= treasure->GetPrice()) return 15832;
  }
  const GameList<CKuni*>& provinces = world->GetKuniList();
  const auto harvests = std::count_if(provinces.begin(), provinces.end(), [](const CKuni* kuni) {
    return IsValidRecord(kuni) && kuni->GetFlag(CKuni::kFlagBumperHarvest);
  });
  // The harvest advice needs autumn, enough provinces with a bumper harvest, and food on offer. It
  // comes before the gold test below, so it does not depend on the corps' gold.
  if (state->GetSeason() == kAutumn &&
      harvests >= GetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI) &&
      state->GetTradeStock(kMarketFoodOffered) > 0)
    return 15833;
  if (corps->GetGold() < GetParam(ParamId::JYOGEN_H07_TORIHIKI_KINSEN_MIN)) return 0;
  bool trading = false;
  // True if any of the four stocks has something left.
  for (std::int32_t k = 0; k < kMarketStocks; ++k) trading = trading || state->GetTradeStock(k) > 0;
  if (!trading) return 0;
  if (state->PanelKind == 2) return 15834;
  if (state->PanelKind == 1) return 15835;
  return 0;
}

std::int32_t AdviseRepair(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (corps == nullptr) return 0;
  const std::int32_t border = GetParam(ParamId::NAISEI_H07_SHUUFUKU_IKICHI);
  const GameList<CKyoten*>& bases = corps->MemberBases();
  const bool damaged = std::any_of(bases.begin(), bases.end(), [border](const CKyoten* base) {
    // A base already under repair is passed over, so the advice does not repeat for work in
    // progress.
    if (HasRunningOrderOfKind(base, kRepairOrderKind)) return false;
    // A base whose maximum is 0 has nothing to repair (and no percentage to take).
    const std::int32_t most = CalcMaxTaikyuu(base);
    // Comparing products avoids the rounding of a percentage, and 64 bits avoid overflow. With a
    // border of 50 and a maximum of 300, 149 counts as damaged (14900 < 15000) and 150 does not.
    return most > 0 && static_cast<std::int64_t>(GetMainBuildingTaikyuu(base)) * 100 <
                           static_cast<std::int64_t>(border) * most;
  });
  if (!damaged || !HasGold(corps, ParamId::NAISEI_H07_KAISHUU_COMMAND_COST) ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEIKAICHIKU))
    return 0;
  // The damage test alone is not enough: the repair command must also find a base it can work on.
  return ListShuufukuKyoten(corps, nullptr) > 0 ? 15838 : 0;
}

std::int32_t AdvisePolicy(AdviceRound&) {
  const CSeiryoku* clan = PlayerClan();
  const CGundan* lordCorps = LordCorps();
  if (clan == nullptr || lordCorps == nullptr) return 0;
  // The advice is for a clan with no policy at all; a single adopted one ends it.
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan->IsPolicyAdopted(id)) return 0;
  // The sum must be above the border. A sum equal to it gives no advice.
  if (SumBaseValue(lordCorps, false) <= GetParam(ParamId::JYOGEN_H07_SEISAKU_KINSEN_BORDER_0))
    return 0;
  return ListAdoptableSeisaku(clan, nullptr, false, false, false) > 0 ? 15829 : 0;
}

std::int32_t AdviseCoalition(AdviceRound&) { return AdviseCoalitionCommand(); }

std::int32_t AdviseCoalitionPolicy(AdviceRound&) {
  const CSeiryoku* clan = PlayerClan();
  const CGameState* state = GetGameState();
  const CRengou* coalition = clan != nullptr ? clan->GetRengou() : nullptr;
  // The coalition needs at least two members, the recruit counter must have reached its border,
  // and the policy must not be adopted yet.
  if (!IsValidRecord(coalition) || coalition->Members().size() <= 1 || state == nullptr ||
      state->CoalitionRecruitCounter < GetParam(ParamId::JYOGEN_H07ZV_GASSHOUSAKU) ||
      clan->IsPolicyAdopted(kCoalitionPolicy))
    return 0;
  GameList<CSeisaku*> candidates;
  ListAdoptableSeisaku(clan, &candidates, false, false, false);
  // The policy must also be among those the clan can adopt now.
  return std::any_of(candidates.begin(), candidates.end(),
                     [](const CSeisaku* policy) { return policy->GetIndex() == kCoalitionPolicy; })
             ? 15966
             : 0;
}

std::int32_t AdviseBalancedDevelopment(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (!CanAdviseDevelopment(corps)) return 0;
  std::int32_t value[3];
  std::int32_t most[3];
  std::int32_t percent[3];
  for (std::int32_t c = 0; c < 3; ++c) {
    value[c] = SumDevelopmentValues(corps, c);
    most[c] = SumDevelopmentMaxima(corps, c);
    // A field with no maximum cannot be compared with the others, and it would make the division
    // below one by zero.
    if (most[c] <= 0) return 0;
    percent[c] = value[c] * 100 / most[c];
  }
  constexpr std::int32_t kLag = 25;
  constexpr std::int32_t kMessages[3] = {15826, 15827, 15828};
  for (std::int32_t c = 0; c < 3; ++c) {
    // The two other fields: for c = 1 these are 2 and 0.
    const std::int32_t a = (c + 1) % 3;
    const std::int32_t b = (c + 2) % 3;
    // With maxima of 100 and values of 20, 50 and 60, the first field is below half and lags by 30
    // and 40, so 15826 is returned. A lag of exactly 25 is not enough. At most one field can lag
    // behind both others, so the order of the loop does not matter.
    if (value[c] < most[c] / 2 && percent[a] - percent[c] > kLag && percent[b] - percent[c] > kLag)
      return kMessages[c];
  }
  return 0;
}

std::int32_t AdviseRoads(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (!HasGold(corps, ParamId::KAIDOU_COST) ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEIKAIDOU))
    return 0;
  GameList<CKaidou*> out;
  GameList<CKaidou*> reachable;
  GameList<CKaidou*> free;
  GameList<CKaidou*> safe;
  // The lists are needed for the call alone; just the returned count decides.
  return ListKaidouCandidates(corps, out, reachable, free, safe) > 0 ? 15839 : 0;
}

std::int32_t AdviseStrongPoints(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (!HasGold(corps, ParamId::H07_NAISEI_YOUSYO_COMMAND_COST) ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEISETSUEI))
    return 0;
  GameList<CMapGraphElement*> out;
  GameList<CMapGraphElement*> own;
  GameList<CMapGraphElement*> free;
  GameList<CMapGraphElement*> same;
  return ListYoushoCandidates(corps, out, own, free, same) > 0 ? 15840 : 0;
}

std::int32_t AdviseCastleBuilding(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  // A corps already running an order of this kind gets no second advice to build.
  if (!HasGold(corps, ParamId::CHIKUJOU_COST) ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU) ||
      CorpsRunsOrderOfKind(corps, kCastleOrderKind))
    return 0;
  ChikujouSiteLists sites;
  return CollectChikujouSiteLists(corps, sites) > 0 ? 15845 : 0;
}

}  // namespace advice_condition

// An index outside the table gives 0, the same answer as a condition that does not hold.
std::int32_t EvaluateAdviceCondition(std::int32_t index, AdviceRound& round) {
  if (index < 0 || index >= kAdviceConditionTotal) return 0;
  return kAdviceConditions[static_cast<std::size_t>(index)].evaluate(round);
}

bool IsAdviceEarlyGame() {
  const CGameState* state = GetGameState();
  const CSeiryoku* clan = advice_condition::PlayerClan();
  if (state == nullptr) return false;
  const std::int32_t years = GetParam(ParamId::JYOGEN_H07_KEIKANENSUU_0);
  // Both dates are compared in days, and the last day of the period still counts as early.
  if (state->GetCurrentDate().ToDays() <=
      state->GetStartDate().ToDays() + CGameDate::kDaysPerYear * years)
    return true;
  // After that period the game still counts as early while the clan holds few enough bases.
  // Without a valid clan it does not.
  return clan != nullptr && clan->CountKyoten(true) <= GetParam(ParamId::JYOGEN_H07_HONJYOUSUU_0);
}

// Adds to the caller's list without clearing it. A province enters once, however many of its bases
// the lord's corps holds.
void ListAdviceProvinces(std::vector<const CKuni*>& list) {
  const CWorld* world = GetWorld();
  const CGundan* lordCorps = advice_condition::LordCorps();
  if (world == nullptr || lordCorps == nullptr) return;
  for (const CKuni* kuni : world->GetKuniList()) {
    if (!IsValidRecord(kuni)) continue;
    const GameList<CKyoten*>& bases = kuni->Bases();
    if (std::any_of(bases.begin(), bases.end(),
                    [lordCorps](const CKyoten* base) { return base->GetGundan() == lordCorps; }))
      list.push_back(kuni);
  }
}

bool IsAdviceProvinceListed(const CKuni* province, const std::vector<const CKuni*>& list,
                            std::vector<const CKuni*>& cache) {
  // The cache is asked first and holds earlier hits, so a province found once is not searched for
  // in the list again. Misses are not kept and are searched for each time.
  if (std::find(cache.begin(), cache.end(), province) != cache.end()) return true;
  if (std::find(list.begin(), list.end(), province) == list.end()) return false;
  cache.push_back(province);
  return true;
}

std::int32_t GetDevelopmentAdviceMessage(const CKyoten* base, std::int32_t season) {
  const CGundan* owner = base != nullptr ? base->GetGundan() : nullptr;
  if (!IsActiveMapObject(base) || !IsValidRecord(owner) ||
      advice_condition::PlayerClan() == nullptr)
    return 0;
  // The order of these tests decides the message: missing districts come first, then a base that
  // cannot develop, then one with nothing left to develop.
  if (CountValidDistricts(base) == 0) return 16878;
  if (!KyotenCanDevelop(base)) return 16833;
  if (IsFullyDeveloped(base)) return 16841;
  switch (RecommendKaihatsu(owner, base)) {
    case 0:
      // When field 0 is recommended, the wording depends on the other two: equal values give
      // 16835, otherwise season 0 or 1 gives 16836 and a later one 16838.
      if (base->GetDevelopment(1) == base->GetDevelopment(2)) return 16835;
      return season <= 1 ? 16836 : 16838;
    case 1:
      return 16839;
    case 2:
      return 16840;
    // No recommendation among the three fields gives the same message as a fully developed base.
    default:
      return 16841;
  }
}

const char* GetDevelopmentAdviceText(const CKyoten* base, std::int32_t season) {
  const std::int32_t message = GetDevelopmentAdviceMessage(base, season);
  // A message other than 0 also proves that the base is active and the player's clan exists, so
  // the clan can be used below without another test.
  if (message == 0) return "";
  return GetMsg(message, GetKyotenAdvisor(base),
                Lord(static_cast<const CBushou*>(advice_condition::PlayerClan()->GetDaimyou())));
}
