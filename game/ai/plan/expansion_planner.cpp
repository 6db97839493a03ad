// The expansion planner: a corps opens one new district at a time in its bases through the
// expansion command's execution (IssueExpansionOrder, the planner layer's ExecKakuchou),
// choosing the category its policy, development focus and purse ask for and the district
// that yields most of it.
#include "game/ai/plan/expansion_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/province_contest.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/expansion_command.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/domestic/work_rates.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <vector>

namespace {

// Sends idle officers of one corps to open districts in its own bases. AiPlanKakuchou first
// collects the member bases that pass the gates, and the execution step then ranks them and
// settles category, district and officer for each. Of the category order only the front entry is
// used, so the last step that moves a category forward decides. The purse is tested once before
// collecting and again after every order, which is what ends a run early. The collecting and
// executing steps take the officer mode from the same helper, so a base listed for its idle
// officer is searched by the same rule later.
constexpr std::int32_t kKakuchouAgriculture = 0;
constexpr std::int32_t kKakuchouCommerce = 1;
constexpr std::int32_t kKakuchouMilitary = 2;
constexpr std::int32_t kKakuchouRecommendBit = 4;
constexpr std::int32_t kKakuchouSkipDevelopmentOfficers = 1;
// The style values belong to two different scales: 2 and 1 are compared with the domestic style, 4
// with the military style.
constexpr std::int32_t kKakuchouCasualPolicy = 2;
constexpr std::int32_t kKakuchouGrowthPolicy = 1;
constexpr std::int32_t kKakuchouNoTroopsPolicy = 4;
constexpr std::int32_t kKakuchouSwaps = 15;

bool KakuchouMarked(const CKyoten* base) { return base->TestFlag(kKyotenDelegatedBit); }

std::int32_t KakuchouOfficerMode(const CGundan* corps) {
  return KeepsDevelopmentOfficers(corps) ? kKakuchouSkipDevelopmentOfficers : 0;
}

// Without a policy the result is -1, which equals none of the style constants, so such a corps
// takes the value sort and none of the policy adjustments.
std::int32_t KakuchouFirstKind(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetDomesticStyle() : -1;
}

std::int32_t KakuchouSecondKind(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetMilitaryStyle() : -1;
}

// Exactly at the threshold the corps is not poor. The answer affects both the order of the bases
// and the category each one expands.
bool KakuchouPoor(const CGundan* corps) {
  return SumBaseValueEx(corps, -1, false) < GetParam(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI);
}

bool KakuchouAffordable(const CGundan* corps, bool partial) {
  return CanAffordDevelopment(corps, GetParam(ParamId::KAKUCHOU_COMMAND_COST),
                              GetParam(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND), partial);
}

// What the district yields of the category: (its level + 1) x the cell threshold x cells.
std::int32_t KakuchouCategoryValue(const CKukaku& district, std::int32_t category) {
  // The cell count is a factor, so a wide district can beat a richer small one: a maximum of 30
  // over 4 cells gives 120, against 100 for a maximum of 50 over 2 cells.
  return district.GetCellMaximum(category) * district.cellCount;
}

// Returns district indices in ascending order; the choice in ExecAiKakuchou relies on that order
// to settle ties.
std::vector<std::int32_t> KakuchouOpenDistricts(const CKyoten* base) {
  std::vector<std::int32_t> open;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (district.IsValid() && CanKakuchouKukaku(&district, nullptr)) open.push_back(d);
  }
  return open;
}

// With no open district the result is 0 for each category, so the three tie and the caller's
// starting order stands.
std::int32_t KakuchouBestValue(const CKyoten* base, const std::vector<std::int32_t>& open,
                               std::int32_t category) {
  std::int32_t best = 0;
  for (std::int32_t d : open)
    best = std::max(best, KakuchouCategoryValue(base->District(d), category));
  return best;
}

// The partition is stable, so the other two categories keep their relative order: moving 2 to the
// front of {1, 0, 2} gives {2, 1, 0}.
void KakuchouToFront(KakuchouCategories& order, std::int32_t category) {
  std::stable_partition(order.begin(), order.end(), [&](std::int32_t c) { return c == category; });
}

void KakuchouToBack(KakuchouCategories& order, std::int32_t category) {
  std::stable_partition(order.begin(), order.end(), [&](std::int32_t c) { return c != category; });
}

std::int32_t KakuchouRoom(const CKyoten* base) {
  return (base->GetShougyouMax() - base->GetShougyou()) +
         (base->GetKokudakaMax() - base->GetKokudaka()) +
         (base->GetEffectiveHeishitsuMax() - base->GetHeishitsu());
}

// Part months count as whole ones: 30 days give 1 month, 31 days give 2. The const_cast is there
// because the party list holds non-const officers.
std::int32_t KakuchouMonths(const CBushou* officer) {
  OfficerList party;
  party.push_back(const_cast<CBushou*>(officer));
  return (CalcKakuchouDays(party) + 29) / 30;
}

}  // namespace

// Each step below rearranges the result of the one before, so a later step outranks an earlier
// one: yields or chance, then policy, then the corps setting, then poverty. Reordering the steps
// changes which rule wins.
KakuchouCategories KakuchouCategoryOrder(const CGundan* corps, const CKyoten* base) {
  // This order also breaks ties in the stable sort: at equal yield commerce comes before
  // agriculture, and agriculture before military.
  KakuchouCategories order{kKakuchouCommerce, kKakuchouAgriculture, kKakuchouMilitary};
  const bool computer = !corps->IsPlayerClan();
  const bool fewerRiceThanBarracks = base->GetKokudakaMax() < base->GetHeishitsuMax();
  // The player's corps are ranked by yield whatever their policy says; only a computer corps with
  // the casual style is shuffled.
  if (!computer || KakuchouFirstKind(corps) != kKakuchouCasualPolicy) {
    const std::vector<std::int32_t> open = KakuchouOpenDistricts(base);
    std::array<std::int32_t, 3> value{};
    for (std::int32_t c = 0; c < 3; ++c)
      value[static_cast<std::size_t>(c)] = KakuchouBestValue(base, open, c);
    // Highest yield first. With agriculture 120, commerce 90 and military 120 the order becomes 0,
    // 2, 1, agriculture keeping its lead over military from the starting order.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
      return value[static_cast<std::size_t>(x)] > value[static_cast<std::size_t>(y)];
    });
  } else {
    // Each pass draws two positions under separate keys, 0 to 29 over the 15 passes, together with
    // the base index. A pass that draws the same position twice changes nothing.
    for (std::int32_t i = 0; i < kKakuchouSwaps; ++i) {
      const std::int32_t p = RandomKeyed(3, 1, base->GetIndex(), 2 * i, 0, 0);
      const std::int32_t q = RandomKeyed(3, 1, base->GetIndex(), 2 * i + 1, 0, 0);
      std::swap(order[static_cast<std::size_t>(p)], order[static_cast<std::size_t>(q)]);
    }
  }
  if (computer && KakuchouFirstKind(corps) == kKakuchouGrowthPolicy)
    KakuchouToFront(order, fewerRiceThanBarracks ? kKakuchouAgriculture : kKakuchouMilitary);
  // This can undo the growth step above: a military category just moved to the front goes to the
  // back under the no-troops style. For other styles it goes back only when the rice maximum is
  // below the barracks maximum.
  if (!computer || KakuchouSecondKind(corps) != kKakuchouNoTroopsPolicy) {
    if (fewerRiceThanBarracks) KakuchouToBack(order, kKakuchouMilitary);
  } else {
    KakuchouToBack(order, kKakuchouMilitary);
  }
  // The setting of an active corps overrides its policy; value 3 can bring military forward again
  // even after it was sent to the back.
  if (corps->IsActive()) {
    switch (corps->GetSettingB()) {
      case 1:
        KakuchouToFront(order, kKakuchouAgriculture);
        break;
      case 2:
        KakuchouToFront(order, kKakuchouCommerce);
        break;
      case 3:
        KakuchouToFront(order, fewerRiceThanBarracks ? kKakuchouAgriculture : kKakuchouMilitary);
        break;
      default:
        break;
    }
  }
  // Must stay last: poverty puts commerce first over any policy or setting.
  if (KakuchouPoor(corps)) KakuchouToFront(order, kKakuchouCommerce);
  return order;
}

bool KakuchouKyotenLess(const CKyoten* x, const CKyoten* y, bool poor) {
  const bool cx = IsKyotenProvinceContested(x);
  const bool cy = IsKyotenProvinceContested(y);
  const bool nx = IsKyotenNearContested(x);
  const bool ny = IsKyotenNearContested(y);
  // The second line is a base near a contested one that is not contested itself.
  const bool sx = nx && !cx;
  const bool sy = ny && !cy;
  // For a poor corps, distance from the fighting is weighed before development. Among bases near
  // it, those of the second line precede the contested ones.
  if (poor) {
    if (nx != ny) return !nx;
    if (sx != sy) return sx;
  }
  const std::int32_t rx = KakuchouRoom(x);
  const std::int32_t ry = KakuchouRoom(y);
  // Zero room is tested apart from the amount of room, so a fully developed base passes ahead of a
  // contested one, while other differences in room count only after both front tests.
  if ((rx == 0) != (ry == 0)) return rx == 0;
  if (cx != cy) return cx;
  if (sx != sy) return sx;
  if (rx != ry) return rx < ry;
  return x->GetIndex() < y->GetIndex();
}

// Whole months are compared, not days: 31 and 60 days both make 2 months and tie. Taking the lower
// politics after that leaves the more capable officer free.
bool KakuchouBushouLess(const CBushou* x, const CBushou* y) {
  const std::int32_t mx = KakuchouMonths(x);
  const std::int32_t my = KakuchouMonths(y);
  if (mx != my) return mx < my;
  const std::int32_t tx = SumOfficerTraitBonus(x);
  const std::int32_t ty = SumOfficerTraitBonus(y);
  if (tx != ty) return tx > ty;
  if (x->GetSeiji() != y->GetSeiji()) return x->GetSeiji() < y->GetSeiji();
  return x->GetIndex() < y->GetIndex();
}

bool CollectKakuchouCandidates(CGundan* corps, GameList<CKyoten*>& list, bool recommend,
                               std::int32_t a, std::int32_t b) {
  list.clear();
  if (GetGameState() == nullptr || corps == nullptr || corps->GetSeiryoku() == nullptr)
    return false;
  if (!PassesRecommendationGate(corps, kKakuchouRecommendBit)) return false;
  const bool recommendUsed = IsRecommendationUsed(kKakuchouRecommendBit);
  const GameList<CKyoten*>& members = corps->MemberBases();
  const bool running = CorpsRunsOrderOfKind(corps, district_candidates::kKindExpansion);
  // Only an ordinary run for a corps that has bases and already has an expansion under way must
  // pass the full affordability test.
  const bool partial = recommend || members.empty() || !running;
  if (!KakuchouAffordable(corps, partial)) return false;
  CommandAtBaseOptions options;
  options.skipResidents = true;
  const std::int32_t mode = KakuchouOfficerMode(corps);
  for (CKyoten* base : members) {
    if (base == nullptr) continue;
    if (!CanIssueAnyCommandAtBase(base, 0, options) ||
        !CanKakuchouKyoten(base, 0, nullptr, a != 0, b != 0))
      continue;
    // In a run with flag a set, once the recommendation has been used, only bases carrying the
    // delegated flag remain.
    if (a != 0 && recommendUsed && !KakuchouMarked(base)) continue;
    // A casual computer corps skips bases by chance: with a rate of 30, draws 0 to 29 keep the
    // base and draws from 30 up drop it.
    if (!corps->IsPlayerClan() && KakuchouFirstKind(corps) == kKakuchouCasualPolicy &&
        RandomKeyed(100, 1, base->GetIndex(), 0, 0, 0) >=
            GetParam(ParamId::ALGO_H07_TEKITOU_KAKURITSU))
      continue;
    if (HasIdleOfficerAtBase(base, mode)) list.push_back(base);
  }
  return !list.empty();
}

// Expects the list from CollectKakuchouCandidates, since null entries and the first order's cost
// are not checked here. It sorts a copy, so the caller's list keeps its order.
void ExecAiKakuchou(CGundan* corps, GameList<CKyoten*>& list, GameList<CKyoten*>* basesOut) {
  if (corps == nullptr || corps->GetSeiryoku() == nullptr || GetGameState() == nullptr) return;
  const bool poor = KakuchouPoor(corps);
  std::vector<CKyoten*> sorted(list.begin(), list.end());
  std::stable_sort(sorted.begin(), sorted.end(), [poor](const CKyoten* x, const CKyoten* y) {
    return KakuchouKyotenLess(x, y, poor);
  });
  const std::int32_t mode = KakuchouOfficerMode(corps);
  for (CKyoten* base : sorted) {
    // A base whose built districts already fill its open count has no place left, for example 3
    // built of 3 open.
    if (base->GetOpenDistrictCount() <= CountBuiltDistricts(base)) continue;
    const std::int32_t category = KakuchouCategoryOrder(corps, base).front();
    std::int32_t chosen = -1;
    std::int32_t best = 0;
    for (std::int32_t d : KakuchouOpenDistricts(base)) {
      const std::int32_t value = KakuchouCategoryValue(base->District(d), category);
      // The strict comparison keeps the lower index on a tie and never picks a district that
      // yields 0. If none yields the front category the base is skipped; the second category is
      // not tried.
      if (value > best) {
        best = value;
        chosen = d;
      }
    }
    if (chosen < 0) continue;
    GameList<CBushou*> officers;
    CollectObjectsAt(base, &officers, mode);
    if (officers.empty()) continue;
    std::vector<CBushou*> ranked(officers.begin(), officers.end());
    std::stable_sort(ranked.begin(), ranked.end(), KakuchouBushouLess);
    KakuchouRequest request;
    request.Reset(base);
    request.district = static_cast<std::int8_t>(chosen);
    request.districtKind = static_cast<std::int8_t>(category);
    request.officers.push_back(ranked.front());
    IssueExpansionOrder(request, 0, false);
    if (basesOut != nullptr) basesOut->push_back(base);
    // Tested after the order and without the partial allowance, so a run that began on the partial
    // test can stop after a single expansion.
    if (!KakuchouAffordable(corps, false)) return;
  }
}

void AiPlanKakuchou(CGundan* corps, GameList<CKyoten*>* basesOut, bool recommend, std::int32_t a,
                    std::int32_t b) {
  // Emptied before any early return, so a run that issues nothing leaves no bases from an earlier
  // one.
  if (basesOut != nullptr) basesOut->clear();
  if (corps == nullptr) return;
  GameList<CKyoten*> list;
  if (CollectKakuchouCandidates(corps, list, recommend, a, b))
    ExecAiKakuchou(corps, list, basesOut);
}
