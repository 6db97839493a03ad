// The trait-teaching planner: the clan hands one trait of its stock to the officer of the
// corps it suits best. Battle traits (group 0) go to the strongest fighters, and to weaker
// ones only while enemies stand at the corps' bases; the traits of groups 1 and 2 go to the
// few officers they are meant for.
#include "game/ai/plan/trait_teaching_planner.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/base_presence.h"
#include "game/command/personnel/tokusei_teaching.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int32_t kDenjuFrontLineKind = 1;
// The result of GetTokuseiToReplaceIndex that makes the planner look for a held trait to give up.
// Any other result is taken to mean that nothing has to go.
constexpr std::int32_t kDenjuNoRoom = -2;
// Inclusive: a held trait of category 5 can still be given up, one of category 6 cannot.
constexpr std::int32_t kDenjuLastOrdinaryCategory = 5;
// Traits with a test of their own.
constexpr std::int32_t kDenjuTraitLongLife = 21;
constexpr std::int32_t kDenjuTraitFrontLord = 22;
constexpr std::int32_t kDenjuTraitAesthete = 28;
constexpr std::int32_t kDenjuTraitCastleBonus = 29;
constexpr std::int32_t kDenjuTraitLordOnly = 30;
constexpr std::int32_t kDenjuTraitAwayFromLord = 65;
// The three ability lists serve twice: DenjuPassesGroup0 demands a minimum of the matching
// ability, and DenjuPupilLess ranks the pupils by it.
constexpr std::array<std::int32_t, 2> kDenjuLeadershipTraits = {3, 4};
constexpr std::array<std::int32_t, 2> kDenjuValorTraits = {9, 10};
constexpr std::array<std::int32_t, 3> kDenjuIntelligenceTraits = {15, 16, 76};
constexpr std::array<std::int32_t, 2> kDenjuFrontBaseTraits = {57, 58};

template <std::size_t N>
bool DenjuIsOneOf(std::int32_t id, const std::array<std::int32_t, N>& ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The planner value and the group of a trait.
std::int32_t DenjuValue(const CTokusei* trait) { return trait->GetWorth(); }
// Whatever the getter is called, the planner reads its number as the group: 0 for battle traits, 1
// and 2 for the special ones. TeachTokusei drops a trait with another number.
std::int32_t DenjuGroup(const CTokusei* trait) { return trait->GetSkipWorth(); }

// The one measure of fighting strength here, used for the ability bands, the ranking of the
// generals and the test of front castle lords.
std::int32_t DenjuFighting(const CBushou* officer) {
  return officer->GetTousotsu() + officer->GetBuyuu();
}

std::int32_t DenjuCurrentYear() {
  const CWorld* world = GetWorld();
  // Without a world or a game state the year is 0, and DenjuShortOfYears then compares the bare
  // death year with its limit.
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate().year : 0;
}

// With lifespans on, the officer has fewer than the years left.
bool DenjuShortOfYears(const CBushou* officer, ParamId years) {
  // The limit itself is still enough: with a limit of 5, an officer who dies in 1585 passes in
  // 1580 (5 < 5 is false) and fails in 1581. With the lifespan setting at 0 nobody is short of
  // years.
  return CSystemConfig::GetInstance().GetLifespanSetting() != 0 &&
         officer->deathYear - DenjuCurrentYear() < GetParam(years);
}

bool DenjuAtFrontLineBase(const CBushou* officer) {
  const CKyoten* base = officer->GetLocationKyoten();
  // The base must be active before the front-line cache is asked, so an officer away from any
  // active base counts as not at the front.
  return IsActiveMapObject(base) && IsFrontLineCached(base, kDenjuFrontLineKind);
}

// The higher planner value first, then the higher trait id.
bool DenjuTokuseiLess(const CTokusei* a, const CTokusei* b) {
  // "Less" means "is tried earlier": the comparison is reversed so that an ascending sort puts the
  // most valuable trait at the front.
  if (DenjuValue(a) != DenjuValue(b)) return DenjuValue(a) > DenjuValue(b);
  return a->GetIndex() > b->GetIndex();
}

// The stronger fighter goes first, and between equals the lower id. The other pupil orders fall
// back on this one, so equal candidates give the same choice each turn.
bool DenjuGeneralLess(const CBushou* a, const CBushou* b) {
  if (DenjuFighting(a) != DenjuFighting(b)) return DenjuFighting(a) > DenjuFighting(b);
  return a->GetIndex() < b->GetIndex();
}

// Order of the pupils for a group 0 trait. The ability the trait belongs to outranks the sum: for
// trait 9, valour 80 with leadership 40 goes before valour 70 with leadership 90, although 120 is
// less than 160. Other traits go by the sum alone.
bool DenjuPupilLess(const CBushou* a, const CBushou* b, const CTokusei* trait) {
  const std::int32_t id = trait->GetIndex();
  if (DenjuIsOneOf(id, kDenjuLeadershipTraits) && a->GetTousotsu() != b->GetTousotsu())
    return a->GetTousotsu() > b->GetTousotsu();
  if (DenjuIsOneOf(id, kDenjuValorTraits) && a->GetBuyuu() != b->GetBuyuu())
    return a->GetBuyuu() > b->GetBuyuu();
  if (DenjuIsOneOf(id, kDenjuIntelligenceTraits) && a->GetChiryaku() != b->GetChiryaku())
    return a->GetChiryaku() > b->GetChiryaku();
  return DenjuGeneralLess(a, b);
}

// Order of the pupils for groups 1 and 2. The tests run from the most specific down, and each
// decides only when the two officers differ in it.
bool DenjuPupilLess2(const CBushou* a, const CBushou* b, const CTokusei* trait) {
  const std::int32_t id = trait->GetIndex();
  if (id == kDenjuTraitCastleBonus && a->IsDaimyou() != b->IsDaimyou()) return a->IsDaimyou();
  if (DenjuGroup(trait) == 1 && a->GetSeiji() != b->GetSeiji())
    return a->GetSeiji() > b->GetSeiji();
  // Reversed on purpose of the trait's use: the weakest fighter comes first for trait 28, in line
  // with the upper limit on fighting in DenjuPassesGroup12.
  if (id == kDenjuTraitAesthete && DenjuFighting(a) != DenjuFighting(b))
    return DenjuFighting(a) < DenjuFighting(b);
  return DenjuGeneralLess(a, b);
}

// The tests every pupil passes: he can learn the trait, his growth type names no
// requirement for it, and without room he gives up only a trait of little worth.
bool DenjuCanTake(const CBushou* pupil, const CTokusei* trait) {
  if (!CanLearnTokusei(pupil, trait, false)) return false;
  const CWorld* world = GetWorld();
  const CTokuseiProfile* profile =
      world != nullptr ? world->GetTokuseiProfile(pupil->tokuseiProfile) : nullptr;
  // An officer whose growth profile cannot be found is refused, as is one whose profile lists a
  // requirement for this trait.
  if (profile == nullptr || profile->GetRequirement(trait) != nullptr) return false;
  if (GetTokuseiToReplaceIndex(pupil, trait) != kDenjuNoRoom) return true;
  const CTokusei* given = FindReplaceableTokusei(pupil, trait);
  // Only the one trait that FindReplaceableTokusei picks is judged. With a neutral value of 10 it
  // may be worth 10 but not 11, and a pupil with nothing to give up is refused.
  return given != nullptr && DenjuValue(given) <= GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NEUTRAL);
}

// Decides whether a pupil may get a battle trait. It expects ranked to be sorted by
// DenjuGeneralLess, because the place in that list stands for the officer's rank in the corps.
bool DenjuPassesGroup0(const CBushou* pupil, const CTokusei* trait,
                       const std::vector<CBushou*>& ranked, std::int32_t enemyBases,
                       const CMapObject* lordPlace) {
  const std::int32_t fighting = DenjuFighting(pupil);
  const std::int32_t band1 = GetParam(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU);
  if (fighting < band1) {
    // A pupil below the first band passes only among the first enemyBases generals. With 2 such
    // bases the top two qualify; with 0 the range is empty and every weaker pupil fails. The
    // minimum keeps the iterator inside the list when enemies stand at more bases than there are
    // generals.
    const auto last = ranked.begin() + std::min<std::ptrdiff_t>(enemyBases, ranked.size());
    if (std::find(ranked.begin(), last, pupil) == last) return false;
  }
  const std::int32_t value = DenjuValue(trait);
  const std::array<std::pair<ParamId, ParamId>, 3> bands = {{
      {ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM,
       ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU},
      {ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_2,
       ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU_2},
      {ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_3,
       ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU_3},
  }};
  // The bands add up: a trait must meet the minimum of each band its value reaches. If the bands
  // started at 10, 20 and 30 with minimums 120, 140 and 160, a trait worth 25 would need 140, and
  // one worth 30 would need 160.
  for (const auto& [from, least] : bands) {
    if (value >= GetParam(from) && fighting < GetParam(least)) return false;
  }
  const std::int32_t id = trait->GetIndex();
  const std::int32_t able = GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NOURYOKU);
  if (DenjuIsOneOf(id, kDenjuLeadershipTraits) && pupil->GetTousotsu() < able) return false;
  if (DenjuIsOneOf(id, kDenjuValorTraits) && pupil->GetBuyuu() < able) return false;
  if (DenjuIsOneOf(id, kDenjuIntelligenceTraits) && pupil->GetChiryaku() < able) return false;
  // Traits 57 and 58 go only to a castle lord whose own location is a front-line base.
  if (DenjuIsOneOf(id, kDenjuFrontBaseTraits) &&
      !(pupil->IsJoushu() && DenjuAtFrontLineBase(pupil)))
    return false;
  // Trait 65 asks for the opposite kind of officer: no castle lord, and standing at an active
  // place other than the lord's.
  if (id == kDenjuTraitAwayFromLord) {
    const CMapObject* place = pupil->GetLocationObject();
    if (pupil->IsJoushu() || !IsActiveMapObject(place) || place == lordPlace) return false;
  }
  return DenjuCanTake(pupil, trait);
}

// Decides whether a pupil may get a trait of group 1 or 2. Group 1 first needs enough politics and
// a main castle with enemies at it; then the trait's own test applies, and last the common one in
// DenjuCanTake.
bool DenjuPassesGroup12(const CBushou* pupil, const CTokusei* trait) {
  if (DenjuGroup(trait) == 1) {
    const CKyoten* base = pupil->GetLocationKyoten();
    if (pupil->GetSeiji() < GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NOURYOKU) ||
        !IsActiveMapObject(base) || !base->IsHonjou() || !IsEnemyAtKyoten(base))
      return false;
  }
  const std::int32_t fighting = DenjuFighting(pupil);
  switch (trait->GetIndex()) {
    // Trait 21 wants a strong fighter with years left who still has room to grow: a single one of
    // the four experience values at the limit rules him out.
    case kDenjuTraitLongLife: {
      const std::int32_t most = GetParam(ParamId::ALGO_H07_DENJU_YOROKU_TOKUSEI_EXP);
      if (DenjuShortOfYears(pupil, ParamId::ALGO_H07_DENJU_JUMYOU_BUFFER_2) ||
          fighting < GetParam(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU_3) ||
          pupil->tousotsuExp >= most || pupil->buyuuExp >= most || pupil->chiryakuExp >= most ||
          pupil->seijiExp >= most)
        return false;
      break;
    }
    case kDenjuTraitAesthete:
      if (DenjuShortOfYears(pupil, ParamId::ALGO_H07_DENJU_JUMYOU_BUFFER_2) ||
          fighting >= GetParam(ParamId::ALGO_H07_DENJU_SUKISHA_TOKUSEI_NOURYOKU))
        return false;
      break;
    case kDenjuTraitCastleBonus:
      if (!pupil->IsDaimyou() && !IsFrontCastleLord(pupil)) return false;
      break;
    case kDenjuTraitFrontLord:
      if (!IsFrontCastleLord(pupil)) return false;
      break;
    case kDenjuTraitLordOnly:
      if (!pupil->IsDaimyou()) return false;
      break;
    // Traits without a test of their own need only the group's conditions and DenjuCanTake.
    default:
      break;
  }
  return DenjuCanTake(pupil, trait);
}

// Expects a pupil who has passed DenjuCanTake. The trait to give up is looked up with the same
// arguments as there, so the one deleted is the one whose worth was tested.
void GiveDenju(CBushou* pupil, const CTokusei* trait) {
  TokuseiRequest request;
  request.traits.push_back(trait);
  request.officers.push_back(pupil);
  if (GetTokuseiToReplaceIndex(pupil, trait) == kDenjuNoRoom)
    request.deletedTrait = FindReplaceableTokusei(pupil, trait);
  ApplyTokuseiTeaching(request);
}

}  // namespace

bool IsFrontCastleLord(const CBushou* officer) {
  return officer != nullptr && officer->IsJoushu() &&
         DenjuFighting(officer) >= GetParam(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU_2) &&
         DenjuAtFrontLineBase(officer);
}

const CTokusei* FindReplaceableTokusei(const CBushou* officer, const CTokusei* trait) {
  if (officer == nullptr || trait == nullptr) return nullptr;
  // The search runs by ascending id and stops at the first match, not the cheapest: against a new
  // trait worth 30, a held trait 4 worth 20 is returned before a held trait 9 worth 5.
  for (std::int32_t id = 0; id < CTokuseiProfile::kTraitCount; ++id) {
    const CTokusei* held = LookupRecord<CTokusei>(id);
    if (!IsValidRecord(held) || officer->HasTokusei(id) != 1) continue;
    // Strictly less, so a trait is not exchanged for another of equal worth.
    if (held->GetCategory() <= kDenjuLastOrdinaryCategory && DenjuValue(held) < DenjuValue(trait))
      return held;
  }
  return nullptr;
}

// The gates run before the officers are read. A false result can still leave generals and traits
// filled when only the pupils are missing, so callers must go by the result.
bool FindDenjuCandidates(CGundan* corps, std::vector<CBushou*>& pupils,
                         std::vector<CBushou*>& generals, std::vector<const CTokusei*>& traits) {
  pupils.clear();
  generals.clear();
  traits.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  const CMapObject* lordPlace = clan->GetDaimyouLocation();
  if (!IsActiveMapObject(lordPlace) ||
      !HasGameRunDays(GetParam(ParamId::ALGO_H07_DENJU_NG_PERIOD), false) || IsInKaisen(lordPlace))
    return false;
  CollectClanTraits(clan, traits);
  const std::int32_t neutral = GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NEUTRAL);
  // A trait worth exactly the neutral value is dropped too.
  std::erase_if(traits, [&](const CTokusei* trait) { return DenjuValue(trait) <= neutral; });
  if (traits.empty()) return false;
  const auto end = GundanResidentsEnd(corps, 0);
  for (auto it = GundanResidentsBegin(corps, 0); it != end; ++it) {
    CBushou* officer = *it;
    if (officer == nullptr || !officer->IsGeneral()) continue;
    // Officers short of years stay in generals. They cannot be taught, but they still take up
    // places in the ranking that DenjuPassesGroup0 reads.
    generals.push_back(officer);
    if (!DenjuShortOfYears(officer, ParamId::ALGO_H07_DENJU_JUMYOU_BUFFER))
      pupils.push_back(officer);
  }
  return !pupils.empty();
}

void TeachTokusei(CGundan* corps, const std::vector<CBushou*>& pupils,
                  const std::vector<CBushou*>& generals,
                  const std::vector<const CTokusei*>& traits) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return;
  const CMapObject* lordPlace = clan->GetDaimyouLocation();
  std::vector<const CTokusei*> group0;
  std::vector<const CTokusei*> group12;
  for (const CTokusei* trait : traits) {
    if (DenjuGroup(trait) == 0) group0.push_back(trait);
    if (DenjuGroup(trait) == 1 || DenjuGroup(trait) == 2) group12.push_back(trait);
  }
  // Sorting first makes the loops below greedy: the first trait that finds a pupil is the most
  // valuable one that can be taught.
  std::stable_sort(group0.begin(), group0.end(), DenjuTokuseiLess);
  std::stable_sort(group12.begin(), group12.end(), DenjuTokuseiLess);

  std::vector<CBushou*> ranked = generals;
  std::stable_sort(ranked.begin(), ranked.end(), DenjuGeneralLess);
  std::int32_t enemyBases = 0;
  for (const CKyoten* base : corps->MemberBases())
    if (IsEnemyAtKyoten(base)) ++enemyBases;

  std::vector<CBushou*> passing;
  // Group 0 is exhausted before groups 1 and 2 are looked at. If nobody passes for a trait worth
  // 40 but someone does for one worth 30, the second is taught and the turn's step ends, even if
  // group 1 holds a trait worth 50.
  for (const CTokusei* trait : group0) {
    passing.clear();
    for (CBushou* pupil : pupils)
      if (DenjuPassesGroup0(pupil, trait, ranked, enemyBases, lordPlace)) passing.push_back(pupil);
    if (passing.empty()) continue;
    std::stable_sort(passing.begin(), passing.end(), [&](const CBushou* a, const CBushou* b) {
      return DenjuPupilLess(a, b, trait);
    });
    GiveDenju(passing.front(), trait);
    // Leaving here keeps the limit of one trait per call; the lists and the enemy count were taken
    // before the teaching and are not refreshed.
    return;
  }
  for (const CTokusei* trait : group12) {
    passing.clear();
    for (CBushou* pupil : pupils)
      if (DenjuPassesGroup12(pupil, trait)) passing.push_back(pupil);
    if (passing.empty()) continue;
    std::stable_sort(passing.begin(), passing.end(), [&](const CBushou* a, const CBushou* b) {
      return DenjuPupilLess2(a, b, trait);
    });
    GiveDenju(passing.front(), trait);
    return;
  }
}

// FindDenjuCandidates applies the gates and fills the three lists, and TeachTokusei chooses from
// them. Nothing is kept between turns.
void AiPlanDenju(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CBushou*> pupils;
  std::vector<CBushou*> generals;
  std::vector<const CTokusei*> traits;
  if (FindDenjuCandidates(corps, pupils, generals, traits))
    TeachTokusei(corps, pupils, generals, traits);
}
