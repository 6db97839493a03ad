// The renovation planner: a corps renovates one castle part a base through the renovation
// command's execution (IssueKaishuuOrder, the planner layer's ExecKaishuu). Interior bases
// of a computer clan first take back their costly defences; a few historical houses and
// provinces keep their own designs; otherwise the design that suits the base's exposure.
#include "game/ai/plan/renovation_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/officer_places.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/province_contest.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// The gate and the question whether the recommendation was already used must both ask about this
// same bit.
constexpr std::int32_t kKaishuuRecommendBit = 8;
constexpr std::int32_t kKaishuuSkipDevelopmentOfficers = 1;
constexpr std::int32_t kKaishuuCasualPolicy = 2;
constexpr std::int32_t kKaishuuParts = 7;
// The room in cost points a design of another part must leave while part 6 holds design 48.
constexpr std::int32_t kKaishuuPlainSlot6Room = 10;

using KaishuuDesigns = std::vector<CKaishuuDesign*>;
using KaishuuKey = std::vector<std::int32_t>;

bool KaishuuMarked(const CKyoten* base) { return base->TestFlag(kKyotenDelegatedBit); }

// Collection and execution both take their officer mode from here, so a base is listed by the same
// officer rule that later picks its worker.
std::int32_t KaishuuOfficerMode(const CGundan* corps) {
  return KeepsDevelopmentOfficers(corps) ? kKaishuuSkipDevelopmentOfficers : 0;
}

// Priced at the largest gold cost of a design, because the collection asks before any design has
// been chosen.
bool KaishuuAffordable(const CGundan* corps, bool partial) {
  return CanAffordDevelopment(corps, CKaishuuDesign::GetLargestGoldCost(),
                              GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU), partial);
}

bool KaishuuOneOf(std::int32_t v, std::initializer_list<std::int32_t> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

// The place of v in a preference list; values outside it come after.
std::int32_t KaishuuRank(std::int32_t v, std::initializer_list<std::int32_t> order) {
  // With the list {2, 5}, 2 gives 0, 5 gives 1 and every other value gives 2. Unlisted values
  // therefore tie, and the next element of the sort key decides between them.
  const auto it = std::find(order.begin(), order.end(), v);
  return static_cast<std::int32_t>(it - order.begin());
}

// A part without a design counts as class 0, so the tests for class 2 and above pass over it.
std::int32_t KaishuuLevel(const CKaishuuDesign* design) {
  return design != nullptr ? design->GetDesignClass() : 0;
}

// -1 stands for no design and is in none of the id lists, so an empty part matches none of them.
std::int32_t KaishuuId(const CKaishuuDesign* design) {
  return design != nullptr ? design->GetIndex() : -1;
}

std::int32_t KaishuuRankByte(const CKaishuuDesign* design) { return design->GetAuxByte(); }

// Stance 0 prefers design 57, stance 1 design 58 and stance 2 design 56; the preferred one gives 0
// and sorts first. A stance outside that range gives 1 for every design, which leaves the order to
// the later keys.
std::int32_t KaishuuStancePreference(std::int32_t stance, std::int32_t id) {
  constexpr std::int32_t kPreferred[] = {57, 58, 56};
  return stance >= 0 && stance < 3 && kPreferred[stance] == id ? 0 : 1;
}

// The keys are compared element by element and the smaller goes first, so a later element matters
// only when all before it are equal. Two designs of class 2 with ids 52 and 49 start {2, 1} and
// {2, 3}, so 52 wins. The id at the end settles what is left.
KaishuuKey KaishuuInteriorKey(const CKaishuuDesign* d) {
  const std::int32_t id = KaishuuId(d);
  return {KaishuuLevel(d),
          KaishuuRank(id, {50, 52, 51, 49, 54, 2}),
          d->GetCategory() == 5 ? 0 : 1,
          KaishuuRank(id, {10, 17, 9}),
          KaishuuRankByte(d),
          id};
}

// Design 28 leads whatever its class; for the rest the lower class comes first. The three category
// elements together give the order 2, 5, 0, 4, 1 and then the others. They need to stay in this
// sequence, as each one only separates what the one before left tied.
KaishuuKey KaishuuBorderKey(const CKaishuuDesign* d, std::int32_t stance) {
  const std::int32_t id = KaishuuId(d);
  const std::int32_t c = d->GetCategory();
  return {id == 28 ? 0 : 1,
          KaishuuLevel(d),
          id == 55 ? 0 : 1,
          KaishuuStancePreference(stance, id),
          KaishuuRank(id, {53, 5, 4, 11}),
          KaishuuRank(c, {2, 5}),
          c == 0 ? 0 : 1,
          KaishuuRank(c, {4, 1}),
          KaishuuRankByte(d),
          id};
}

// Differs from the border key in two places: only design 53 is still favoured by id after the
// stance, and the categories run 2, 5, 3, 1, 4, then 0, then the others. Category 3 thus moves
// ahead of 1 and 4.
KaishuuKey KaishuuFrontKey(const CKaishuuDesign* d, std::int32_t stance) {
  const std::int32_t id = KaishuuId(d);
  const std::int32_t c = d->GetCategory();
  return {id == 28 ? 0 : 1,
          KaishuuLevel(d),
          id == 55 ? 0 : 1,
          KaishuuStancePreference(stance, id),
          id == 53 ? 0 : 1,
          KaishuuRank(c, {2, 5, 3, 1, 4}),
          c == 0 ? 0 : 1,
          KaishuuRankByte(d),
          id};
}

// Looks in the world's table and not among the offered designs, so a result says nothing about
// whether the base is offered it.
CKaishuuDesign* KaishuuDesignById(std::int32_t id) {
  const CWorld* world = GetWorld();
  CKaishuuDesign* design = world != nullptr ? world->GetKaishuuDesign(id) : nullptr;
  return IsValidRecord(design) ? design : nullptr;
}

CKaishuuDesign* KaishuuFind(const KaishuuDesigns& d, std::int32_t id) {
  const auto it = std::find_if(d.begin(), d.end(),
                               [id](const CKaishuuDesign* x) { return KaishuuId(x) == id; });
  return it != d.end() ? *it : nullptr;
}

// Takes the first match in the order of the list, which KaishuuOffered fills part by part; no
// ranking is applied.
CKaishuuDesign* KaishuuFindCategory(const KaishuuDesigns& d, std::int32_t category) {
  const auto it = std::find_if(d.begin(), d.end(), [category](const CKaishuuDesign* x) {
    return x->GetCategory() == category;
  });
  return it != d.end() ? *it : nullptr;
}

std::int32_t KaishuuInstalledId(const CKyoten* base, std::int32_t part) {
  return KaishuuId(base->GetDesign(part));
}

bool KaishuuHasSite(const CKyoten* base, std::int32_t site) {
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (district.IsValid() && district.specialKind == site) return true;
  }
  return false;
}

// Rounds up to whole months for this officer working alone: 30 days give 1 month, 31 days give 2.
std::int32_t KaishuuMonths(const CBushou* officer, const CKaishuuDesign* design) {
  GameList<CBushou*> party;
  party.push_back(const_cast<CBushou*>(officer));
  return (CalcKaishuuDays(party, design) + 29) / 30;
}

// Months are compared, not days: officers needing 31 and 60 days tie at 2 months, and the higher
// trait bonus decides. After that the lower GetSeiji goes first, then the lower id.
bool KaishuuBushouLess(const CBushou* x, const CBushou* y, const CKaishuuDesign* design) {
  const std::int32_t mx = KaishuuMonths(x, design);
  const std::int32_t my = KaishuuMonths(y, design);
  if (mx != my) return mx < my;
  const std::int32_t tx = SumOfficerTraitBonus(x);
  const std::int32_t ty = SumOfficerTraitBonus(y);
  if (tx != ty) return tx > ty;
  if (x->GetSeiji() != y->GetSeiji()) return x->GetSeiji() < y->GetSeiji();
  return x->GetIndex() < y->GetIndex();
}

// Contested provinces come before border ones, and within the same exposure the lower GetTamichuu
// comes first. Used for the recommendation; a corps' own turn draws its bases instead.
bool KaishuuKyotenLess(const CKyoten* x, const CKyoten* y) {
  const bool cx = IsKyotenProvinceContested(x);
  const bool cy = IsKyotenProvinceContested(y);
  if (cx != cy) return cx;
  const bool bx = IsKyotenProvinceBorder(x);
  const bool by = IsKyotenProvinceBorder(y);
  if (bx != by) return bx;
  if (x->GetTamichuu() != y->GetTamichuu()) return x->GetTamichuu() < y->GetTamichuu();
  return x->GetIndex() < y->GetIndex();
}

// The designs the parts offer now, less (for an interior base) the heavier defences.
KaishuuDesigns KaishuuOffered(CKyoten* base, bool interior, std::int32_t a, std::int32_t b) {
  KaishuuDesigns offered;
  for (std::int32_t part = 0; part < kKaishuuParts; ++part) {
    std::int32_t affordable = 1;
    if (!CanKaishuuSlot(base, part, &affordable, a != 0, b != 0)) continue;
    GameList<CKaishuuDesign*> designs;
    // Both calls receive the address of this value, so it is set to 1 again whatever the first
    // call left in it.
    affordable = 1;
    BuildKaishuuCandidates(designs, base, part, &affordable, nullptr);
    for (CKaishuuDesign* design : designs) {
      if (design == nullptr) continue;
      const std::int32_t c = design->GetCategory();
      // These are the works that ChooseKaishuuDesign takes back from the interior bases of a
      // computer clan. If they stayed on offer, such a base could choose them again after giving
      // them up. For categories 3 and 4, class 1 and below pass this test.
      if (interior && (((c == 3 || c == 4) && KaishuuLevel(design) > 1) ||
                       KaishuuOneOf(KaishuuId(design), {4, 5, 11, 12})))
        continue;
      offered.push_back(design);
    }
  }
  return offered;
}

}  // namespace

// The divisor is held at 1 or more to avoid a division by zero. With a divisor of 5 and a minimum
// of 1, 12 castles give 2 and 3 castles give 0, raised to 1. The cap by the candidates comes last
// because ExecAiKaishuu draws this many distinct bases.
std::int32_t KaishuuTurnQuota(std::int32_t castles, bool playerClan, std::int32_t candidates) {
  const std::int32_t divisor = std::max(1, GetParam(ParamId::ALGO_H07ZV_KAISHUU_ASHIKIRI_BUNBO));
  const std::int32_t least =
      castles > 0 ? GetParam(ParamId::ALGO_H07ZV_KAISHUU_ASHIKIRI_MIN) : (playerClan ? 1 : 0);
  return std::min(std::max(castles / divisor, least), candidates);
}

// Works down from fixed rules to a general ranking: the first rule that returns settles the base,
// and the sort is reached when none did. The corps must have a clan, which is dereferenced without
// a check; ExecAiKaishuu makes sure of it.
CKaishuuDesign* ChooseKaishuuDesign(const CGundan* corps, CKyoten* base, std::int32_t a,
                                    std::int32_t b) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const bool contested = IsKyotenProvinceContested(base);
  const bool border = IsKyotenProvinceBorder(base);
  const bool interior = !contested && !border;
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  const std::int32_t stance = GetClanInnovationBounds(clan, lower, upper);
  KaishuuDesigns d = KaishuuOffered(base, interior, a, b);
  // Stands before the taking back of defences, so a base with nothing on offer renovates nothing
  // even if it still holds heavy works.
  if (d.empty()) return nullptr;
  // An interior base of a computer clan gives back the heavier works first.
  if (interior && !corps->IsPlayerClan()) {
    // One part is handled per call, in this order. A base with class 3 at part 3 and design 5 at
    // part 0 gets design 24 now; part 0 has its turn in a later call, once part 3 is below class
    // 2.
    if (KaishuuLevel(base->GetDesign(3)) >= 2) return KaishuuDesignById(24);
    if (KaishuuLevel(base->GetDesign(4)) >= 2) return KaishuuDesignById(32);
    if (KaishuuOneOf(KaishuuInstalledId(base, 1), {11, 12})) return KaishuuDesignById(8);
    if (KaishuuOneOf(KaishuuInstalledId(base, 0), {4, 5})) return KaishuuDesignById(0);
  }
  // Class 1 designs leave only here, after the rules above, so a base offered nothing else can
  // still give back its heavier works.
  std::erase_if(d, [](const CKaishuuDesign* x) { return KaishuuLevel(x) == 1; });
  if (d.empty()) return nullptr;
  const CBushou* lord = clan->GetDaimyou();
  // The ids default to -1, which is in none of the lists below, so a missing lord, province or
  // region simply matches no special rule.
  const std::int32_t lordId = lord != nullptr ? lord->GetIndex() : -1;
  const CKuni* province = base->GetKuni();
  const std::int32_t provinceId = IsValidRecord(province) ? province->GetIndex() : -1;
  const CChihou* region = IsValidRecord(province) ? province->GetChihou() : nullptr;
  const std::int32_t regionId = region != nullptr ? region->GetIndex() : -1;
  // Without a lord the tier is 0, so the regional exclusions below still apply.
  const std::int32_t tier = lord != nullptr ? lord->GetFlagField19() : 0;
  // This rule is final: if design 51 is not among the offered ones the result is null, and the
  // later rules are not tried. The following ones fall through when they find nothing.
  if (KaishuuOneOf(lordId, {453, 455}) && KaishuuOneOf(provinceId, {18, 19, 20}) &&
      KaishuuInstalledId(base, 6) != 51 && KaishuuHasSite(base, 68))
    return KaishuuFind(d, 51);
  if (!interior && lord != nullptr && KaishuuOneOf(lord->lineage, {21, 22, 44, 49, 84, 124, 125})) {
    if (CKaishuuDesign* e = KaishuuFind(d, 52)) return e;
    if (CKaishuuDesign* e = KaishuuFindCategory(d, 4)) return e;
  }
  if ((lord != nullptr && lord->GetFlagField(5, 2) == 3) ||
      (lordId == 338 && base->GetIndex() == 38 && KaishuuInstalledId(base, 0) == 6)) {
    if (CKaishuuDesign* e = KaishuuFind(d, 57)) return e;
  }
  // Provinces 18, 19 and 20 appear here again, now for any lord and without the site condition,
  // and category 3 serves when design 51 is not offered.
  if (KaishuuOneOf(provinceId, {1, 3, 7, 18, 19, 20, 72, 73})) {
    if (CKaishuuDesign* e = KaishuuFind(d, 51)) return e;
    if (CKaishuuDesign* e = KaishuuFindCategory(d, 3)) return e;
  }
  if (KaishuuOneOf(provinceId, {42, 43, 44})) {
    if (CKaishuuDesign* e = KaishuuFind(d, 50)) return e;
  }
  // The two regional exclusions cannot both apply, as their ranges do not overlap: regions 0 to 5
  // lose category 1, regions 6 to 11 lose category 3. An unknown region of -1 loses neither.
  if (regionId >= 0 && regionId <= 5 && !KaishuuOneOf(base->GetIndex(), {154, 17, 18}) &&
      tier <= 1) {
    std::erase_if(d, [](const CKaishuuDesign* x) { return x->GetCategory() == 1; });
    if (d.empty()) return nullptr;
  }
  if (regionId >= 6 && regionId <= 11 && tier <= 1) {
    std::erase_if(d, [](const CKaishuuDesign* x) { return x->GetCategory() == 3; });
    if (d.empty()) return nullptr;
  }
  // Contested is asked before border because a base may be both. One call uses the same key
  // function for all comparisons, which keeps the order consistent.
  std::stable_sort(d.begin(), d.end(), [&](const CKaishuuDesign* x, const CKaishuuDesign* y) {
    if (contested) return KaishuuFrontKey(x, stance) < KaishuuFrontKey(y, stance);
    if (border) return KaishuuBorderKey(x, stance) < KaishuuBorderKey(y, stance);
    return KaishuuInteriorKey(x) < KaishuuInteriorKey(y);
  });
  CKaishuuDesign* e = d.front();
  // With a maximum of 100 and 85 used, a design costing 5 leaves 10 and is taken, while one
  // costing 6 leaves 9 and gives null. The runner-up is not tried, so the base then renovates
  // nothing. Designs of category 6 are exempt.
  if (KaishuuInstalledId(base, 6) == kaishuu_candidates::kPlainDesignOfSlot6 &&
      e->GetCategory() != 6 &&
      CKyoten::GetMaxCost(base, false) - GetUsedCost(base) - e->GetCost() < kKaishuuPlainSlot6Room)
    return nullptr;
  return e;
}

bool CollectKaishuuCandidates(CGundan* corps, GameList<CKyoten*>& list, bool recommend,
                              std::int32_t a, std::int32_t b) {
  list.clear();
  if (GetGameState() == nullptr || corps == nullptr || corps->GetSeiryoku() == nullptr)
    return false;
  if (!PassesRecommendationGate(corps, kKaishuuRecommendBit)) return false;
  const bool recommendUsed = IsRecommendationUsed(kKaishuuRecommendBit);
  const GameList<CKyoten*>& members = corps->MemberBases();
  const bool running = CorpsRunsOrderOfKind(corps, kaishuu_candidates::kKindKaishuu);
  // The last argument is false only when a corps in its own turn has bases and already runs a
  // renovation.
  if (!KaishuuAffordable(corps, recommend || members.empty() || !running)) return false;
  GameList<CKyoten*> bases;
  std::int32_t affordable = 1;
  ListKaishuuKyoten(bases, corps, &affordable, a != 0, b != 0);
  const std::int32_t mode = KaishuuOfficerMode(corps);
  const CGundanHoushin* policy = corps->GetPolicy();
  const bool casual = !corps->IsPlayerClan() && policy != nullptr &&
                      policy->GetDomesticStyle() == kKaishuuCasualPolicy;
  for (CKyoten* base : bases) {
    // Once the recommendation has been used, a run with a set keeps only the bases that carry the
    // delegated mark.
    if (a != 0 && recommendUsed && !KaishuuMarked(base)) continue;
    // The draw is keyed by the base id. With the parameter at 40, a draw of 39 keeps the base and
    // a draw of 40 leaves it out.
    if (casual && RandomKeyed(100, 1, base->GetIndex(), 0, 0, 0) >=
                      GetParam(ParamId::ALGO_H07_TEKITOU_KAKURITSU))
      continue;
    if (!HasIdleOfficerAtBase(base, mode)) continue;
    if (HasRunningOrderOfKind(base, kaishuu_candidates::kKindKaishuu)) continue;
    list.push_back(base);
  }
  return !list.empty();
}

void ExecAiKaishuu(CGundan* corps, GameList<CKyoten*>& list, GameList<CKyoten*>* basesOut,
                   GameList<CKaishuuDesign*>* designsOut, bool recommend, std::int32_t a,
                   std::int32_t b) {
  if (corps == nullptr || corps->GetSeiryoku() == nullptr || GetGameState() == nullptr) return;
  std::vector<CKyoten*> work;
  if (recommend) {
    work.assign(list.begin(), list.end());
    std::stable_sort(work.begin(), work.end(), KaishuuKyotenLess);
  } else {
    std::vector<CKyoten*> rest(list.begin(), list.end());
    // The quota is at most the number of candidates, so the draws below always have a base left to
    // take.
    const std::int32_t n = KaishuuTurnQuota(corps->CountKyoten(true), corps->IsPlayerClan(),
                                            static_cast<std::int32_t>(rest.size()));
    for (std::int32_t i = 0; i < n; ++i) {
      // Drawing without putting back: with 5 candidates and a quota of 2, the draws run over 5 and
      // then over 4. Erasing the drawn base keeps it from being worked twice.
      const std::int32_t k =
          RandomKeyed(static_cast<std::int32_t>(rest.size()), 1, corps->GetIndex(), 0, 0, 0);
      work.push_back(rest[static_cast<std::size_t>(k)]);
      rest.erase(rest.begin() + k);
    }
  }
  const std::int32_t mode = KaishuuOfficerMode(corps);
  for (CKyoten* base : work) {
    // Design and officers are looked up base by base, after the orders issued earlier in this
    // loop, so a listed base can still drop out here.
    CKaishuuDesign* design = ChooseKaishuuDesign(corps, base, a, b);
    if (design == nullptr) continue;
    GameList<CBushou*> officers;
    CollectObjectsAt(base, &officers, mode);
    if (officers.empty()) continue;
    std::vector<CBushou*> ranked(officers.begin(), officers.end());
    std::stable_sort(ranked.begin(), ranked.end(), [design](const CBushou* x, const CBushou* y) {
      return KaishuuBushouLess(x, y, design);
    });
    KaishuuSelection selection;
    selection.base = base;
    selection.design = design;
    selection.officers.push_back(ranked.front());
    selection.category = static_cast<std::uint8_t>(design->GetCategory());
    IssueKaishuuOrder(selection);
    // Both lists grow together after each order, so entries at the same position belong to the
    // same renovation.
    if (basesOut != nullptr) basesOut->push_back(base);
    if (designsOut != nullptr) designsOut->push_back(design);
    // Asked after each order with the strict form of the test, so the first order does not depend
    // on it. A failure ends the whole step, not just this base.
    if (!KaishuuAffordable(corps, false)) return;
  }
}

void AiPlanKaishuu(CGundan* corps, GameList<CKyoten*>* basesOut,
                   GameList<CKaishuuDesign*>* designsOut, bool recommend, std::int32_t a,
                   std::int32_t b) {
  // Emptied before the corps is checked, so the caller does not read old entries when nothing is
  // done.
  if (basesOut != nullptr) basesOut->clear();
  if (designsOut != nullptr) designsOut->clear();
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return;
  GameList<CKyoten*> list;
  if (CollectKaishuuCandidates(corps, list, recommend, a, b))
    ExecAiKaishuu(corps, list, basesOut, designsOut, recommend, a, b);
}
