// Officer loyalty read-outs, relations, trait questions and where officers go.
#include "game/world/officers/bushou_relations.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Rows are the first officer's personality and columns the second's. The table is not symmetric: 0
// toward 2 gives 1 while 2 toward 0 gives 0, so swapping the arguments of GetPersonalityAffinity
// can change the answer.
constexpr std::int32_t kPersonalityAffinity[8][8] = {
    {3, -1, 1, -2, 1, 0, -2, 0},  {-1, 3, -1, 2, 0, -2, 1, -2},  {0, -2, 3, -2, 0, 1, -1, 1},
    {-1, 1, -2, 3, -2, -1, 2, 0}, {2, 2, -1, -2, 3, -2, -1, -1}, {-1, -2, 0, 1, -2, 3, 0, 1},
    {-2, 1, -1, 0, 1, 0, 3, -2},  {0, -2, 1, 0, -1, 1, -2, 3},
};
// Affinity type A runs 0..15 in its four bits; values above 7 have no table entries.
constexpr std::int32_t kRelationA[8][8] = {
    {0, 0, 0, 25, 0, 0, 0, 0},  {0, 0, 0, 0, 25, 25, 0, 25}, {0, 0, 0, 0, 25, 0, 0, 0},
    {25, 0, 0, 0, 25, 0, 0, 0}, {0, 25, 25, 25, 0, 0, 0, 0}, {0, 25, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},   {0, 25, 0, 0, 0, 0, 0, 0},
};
// Symmetric, as kRelationA is: [0][2] and [2][0] are both 25. CalcRelationLevel relies on this to
// give the same level when its two officers are swapped.
constexpr std::int32_t kRelationB[4][4] = {
    {0, 0, 25, 0}, {0, 0, 0, 25}, {25, 0, 0, 25}, {0, 25, 25, 0}};
constexpr std::int32_t kClanEffectServe = 60;
constexpr std::int32_t kCategoryCount = 10;
constexpr std::int32_t kLordPostCategory = 6;
constexpr std::int32_t kCourtRankCategory = 7;
// The trait line of rising rank.
constexpr std::int32_t kTraitLineLow = 95;
constexpr std::int32_t kTraitLineMiddle = 96;
constexpr std::int32_t kTraitLineHigh = 97;

// A table entry, or 0 (no relation) for an index outside the table: affinity type A has
// four bits but only eight table rows and columns.
template <std::size_t N>
std::int32_t TableEntry(const std::int32_t (&table)[N][N], std::int32_t row, std::int32_t column) {
  constexpr auto n = static_cast<std::int32_t>(N);
  if (row < 0 || row >= n || column < 0 || column >= n) return 0;
  return table[row][column];
}

// The trait record of id when the officer holds it (bit set), else null.
CTokusei* HeldTokusei(const CBushou* bushou, std::int32_t id) {
  // The bit and the record are separate, so a set bit without a record still gives null. Validity
  // is not tested here; HeldOfCategory adds that test.
  return bushou->HasTokusei(id) == 1 ? LookupRecord<CTokusei>(id) : nullptr;
}

bool HeldOfCategory(const CBushou* bushou, std::int32_t id, std::int32_t category) {
  const CTokusei* tokusei = HeldTokusei(bushou, id);
  return IsValidRecord(tokusei) && tokusei->GetCategory() == category;
}

CTokusei* FindHeldOfCategory(const CBushou* bushou, std::int32_t category) {
  if (bushou == nullptr) return nullptr;
  // Ids are scanned upwards and the first hit ends the search, so the result does not depend on
  // the order in which the traits were gained.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    CTokusei* tokusei = HeldTokusei(bushou, id);
    if (tokusei != nullptr && tokusei->GetCategory() == category) return tokusei;
  }
  return nullptr;
}

}  // namespace

bool HasNoLoyalty(const CBushou* bushou) {
  if (bushou == nullptr || !bushou->IsValid() || bushou->IsDaimyou()) return true;
  if (bushou->IsRonin() || bushou->IsNotBorn() || bushou->IsNotFound() || bushou->IsUnderage() ||
      bushou->IsHime() || bushou->IsGone())
    return true;
  return bushou->GetSeiryoku() == nullptr;
}

const char* GetLoyaltyText(const CBushou* bushou) {
  // This test has to come first: HasNoLoyalty is also true for an invalid officer, who would then
  // show as "-" instead of empty text.
  if (!IsValidRecord(bushou)) return "";
  if (HasNoLoyalty(bushou)) return "-";
  char* buffer = GetScratchText();
  std::snprintf(buffer, TextBufferRing::kChars, "%d", static_cast<int>(bushou->GetLoyaltyScore()));
  return buffer;
}

std::int32_t GetLoyaltyOverviewMessageId(const CBushou* bushou) {
  if (bushou == nullptr) return -1;
  if (bushou->IsAbilityGrowthNotice()) return 18855;
  const std::int32_t s = bushou->GetLoyaltyScore();
  const std::int32_t n = bushou->GetAmbition();
  // The margin of loyalty over ambition picks the first four messages. A score of 8 with ambition
  // 10 gives -2 and so 18854. The borders are tested from 0 to 2, so they must rise for every band
  // to be reachable.
  const std::int32_t d = s - n;
  if (d < 0) return 18854;
  if (d < GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_0)) return 18853;
  if (d < GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_1)) return 18852;
  if (d < GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_2)) return 18851;
  const std::int32_t ambitious = n > GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_3) ? 1 : 0;
  // From here the margin has passed all three borders and the score alone picks the band. Border 5
  // is tested before border 4, so a score meeting both gets 18846, where ambition makes no
  // difference.
  if (s >= GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_5)) return 18846;
  if (s >= GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_4)) return 18847 + ambitious;
  // A score of 15 or more that misses border 4 has no message. Below 15 the answer is 18849, or
  // 18850 for an officer whose ambition exceeds border 3.
  if (s >= 15) return -1;
  return 18849 + ambitious;
}

std::int32_t GetLoyaltyMarkMessageId(const CBushou* bushou, std::int32_t loyalty) {
  if (bushou == nullptr || !bushou->IsValid()) return -1;
  if (HasNoLoyalty(bushou)) return 29288;
  // The loyalty comes from the caller rather than from the officer, so a value he does not have
  // yet can be judged too. Both borders are inclusive, and the red one wins if they overlap:
  // loyalty 10 with ambition 6 is compared as 4.
  const std::int32_t x = loyalty - bushou->GetAmbition();
  if (x <= GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER)) return 29289;
  if (x >= GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER)) return 29287;
  return 29290;
}

std::int32_t GetJuuzokuCorrection(const CBushou* bushou) {
  // The array is filled before the null test below, so even a call with a null officer fixes the
  // values. The parameters must be loaded before the first call, because later changes to them are
  // not seen.
  static const std::array<std::int32_t, 8> corrections = {
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_0),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_1),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_2),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_3),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_4),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_5),
      GetParam(ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_6),
      GetParam(ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_7),
  };
  return bushou != nullptr ? corrections[static_cast<std::size_t>(bushou->GetPersonality())] : 0;
}

std::int32_t GetPersonalityAffinity(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return 0;
  return TableEntry(kPersonalityAffinity, a->GetPersonality(), b->GetPersonality());
}

std::int32_t CalcRelationLevel(const CBushou* a, const CBushou* b, std::int32_t* distance) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) {
    if (distance != nullptr) *distance = 0;
    return 4;
  }
  // Compatibility lies on a ring of 100 steps and the shorter way round counts: 95 and 5 differ by
  // 90, but min(90, 10) makes them 10 apart.
  const std::int32_t d = std::abs(a->aishou - b->aishou);
  std::int32_t m = std::min(d, 100 - d) +
                   TableEntry(kRelationA, a->GetAffinityA(), b->GetAffinityA()) +
                   TableEntry(kRelationB, a->GetAffinityB(), b->GetAffinityB());
  // Likes and dislikes are counted from both sides, so a mutual like takes off 50. For example, a
  // ring distance of 10 plus 25 from table A is 35; one like brings it to 10, which is level 1.
  if (a->IsLiked(b)) m -= 25;
  if (b->IsLiked(a)) m -= 25;
  if (a->IsDisliked(b)) m += 25;
  if (b->IsDisliked(a)) m += 25;
  // Clamped before it is stored and divided: a mutual like at ring distance 10 would otherwise
  // give -40 and a level of -4.
  m = std::max(m, 0);
  if (distance != nullptr) *distance = m;
  return m <= 39 ? m / 10 : 4;
}

bool IsWillingToServe(const CBushou* bushou, const CSeiryoku* clan) {
  if (bushou == nullptr || !IsValidRecord(clan)) return false;
  // An officer without a lord or a valid corps agrees outright, without a draw. The clan is
  // checked before this, so even he refuses an invalid clan.
  if (bushou->IsRonin() || !IsValidRecord(bushou->GetGundan())) return true;
  const std::int32_t s = bushou->GetLoyaltyScore();
  const std::int32_t n = bushou->GetAmbition();
  const std::int32_t k = bushou->GetCounter41();
  // Personality 4 cuts the counter's share of the chance to a third; the share from low loyalty
  // and ambition is not reduced.
  const std::int32_t m = bushou->GetPersonality() == 4 ? 3 : 1;
  // The clan's stored effect, plus the effect of the corps of the unit he stands in (a corps
  // answers 0 while it is not active).
  std::int32_t e = clan->GetEffect(kClanEffectServe);
  const CButai* unit = bushou->location.GetButaiRaw();
  if (const CGundan* unitCorps = unit != nullptr ? unit->GetGundan() : nullptr)
    e += unitCorps->GetPolicyEffect(kClanEffectServe);
  // Integer steps, so the order of multiplying and dividing matters. With k 3, m 1, s 10, n 9 and
  // e 20: 4 * 75 / 10 is 30, 10 * 9 * 100 / 300 is 30, and 60 * 120 / 100 gives 72. With m 3 the
  // first term is 10 and the result 48. A score above 20 makes the second term negative.
  std::int32_t p = ((k + 1) * 75 / 10 / m + (20 - s) * n * 100 / 300) * (e + 100) / 100;
  p = std::min(p, 100);
  // The clan is not part of the key: within one key period every clan meets the same drawn number,
  // and just the threshold p differs.
  return RandomKeyed(100, 1, bushou->GetIndex(), 0, 0, 0) < p;
}

bool CBushou::AcceptsEmployment(const CSeiryoku* clan) const {
  return IsWillingToServe(this, clan);
}

std::int32_t CountTokuseiOfCategory(const CBushou* bushou, std::int32_t category) {
  if (bushou == nullptr || category >= kCategoryCount) return 0;
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (HeldOfCategory(bushou, id, category)) ++count;
  }
  return count;
}

bool HasTokuseiOfCategory(const CBushou* bushou, std::int32_t category) {
  if (bushou == nullptr || category >= kCategoryCount) return false;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    // Stops at the first match, so it is cheaper than comparing CountTokuseiOfCategory with 0.
    if (HeldOfCategory(bushou, id, category)) return true;
  }
  return false;
}

std::int32_t CountCommonTokusei(const CBushou* a, const CBushou* b) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return 0;
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    // Compares the bits alone and looks up no records, unlike the category questions above, which
    // also require a valid record.
    if (a->HasTokusei(id) == 1 && b->HasTokusei(id) == 1) ++count;
  }
  return count;
}

CTokusei* FindTokuseiOfCategory6(const CBushou* bushou) {
  return FindHeldOfCategory(bushou, kLordPostCategory);
}

CTokusei* CBushou::FindTokuseiOfCategory7(const CBushou* bushou) {
  return FindHeldOfCategory(bushou, kCourtRankCategory);
}

bool OutranksByTraitLine(const CBushou* a, const CBushou* b) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return false;
  const auto holds = [](const CBushou* who, std::int32_t id) {
    return GetTokuseiValueIfHeld(who, id) != 0;
  };
  // Tested from the top so that a's highest trait decides. Equal rank counts as true in both
  // directions: if both officers hold 96, swapping them still gives true, so this cannot serve as
  // a strict ordering for a sort.
  if (holds(a, kTraitLineHigh)) return true;
  if (holds(a, kTraitLineMiddle)) return !holds(b, kTraitLineHigh);
  if (holds(a, kTraitLineLow)) return !holds(b, kTraitLineMiddle) && !holds(b, kTraitLineHigh);
  return false;
}

bool IsInBushouIdRange4(const CBushou* bushou) { return GetBushouIdRange(bushou) == 4; }
bool IsInBushouIdRange6(const CBushou* bushou) { return GetBushouIdRange(bushou) == 6; }
bool IsInBushouIdRange7(const CBushou* bushou) { return GetBushouIdRange(bushou) == 7; }

CMapObject* GetBushouHoldingObject(const CBushou* bushou) {
  if (!IsValidRecord(bushou)) return nullptr;
  // Each source is tried in turn and a null result falls through to the next. Without a world
  // contract the search goes on with the unit's home, and a home that yields no base leads to the
  // location's map object.
  if (const CButai* unit = bushou->location.GetUsableUnit()) {
    IWorldContract* contract = GetWorldContract();
    if (CMapObject* base = contract != nullptr ? contract->GetButaiHoldingKyoten(unit) : nullptr)
      return base;
    if (CKyoten* base = unit->GetHome().GetKyotenRaw()) return base;
  }
  return bushou->location.GetMapObject();
}

CMapObject* PickGeyaDestination(const CBushou* bushou, const CSeiryoku* excluded) {
  if (bushou == nullptr) return nullptr;
  CMapObject* const stay = bushou->GetLocationObject();
  IWorldContract* world = GetWorldContract();
  if (world == nullptr || bushou->IsHostage() || bushou->location.IsEmpty()) return stay;
  const MapPoint from = bushou->GetMapPosition();
  struct Candidate {
    std::int32_t distance;
    CMapObject* object;
  };
  std::vector<Candidate> candidates;
  const std::int32_t count = world->GetMapObjectCount();
  for (std::int32_t i = 0; i < count; ++i) {
    CMapObject* object = world->GetMapObjectAt(i);
    const CKyoten* base = AsKyoten(object);
    // The active test precedes the clan and distance queries, which use the object directly.
    // Objects that are not bases pass the branch castle test, since base is null for them.
    if (!IsActiveMapObject(object) || (base != nullptr && base->IsShijou())) continue;
    if (excluded != nullptr && object->GetSeiryoku() == excluded) continue;
    candidates.push_back({world->GetAreaDistance(object, from), object});
  }
  if (candidates.empty()) return stay;
  // The stable sort keeps objects at equal distance in map order, so the keyed draw below lands on
  // the same object when it is repeated.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });
  const auto last = static_cast<std::int32_t>(candidates.size()) - 1;
  // Capped at the last index rather than the size, which keeps the farthest candidate out of the
  // draw. With 6 candidates and a parameter of 3 the draw is among 3; with 2 candidates it is
  // among 1.
  const std::int32_t choices = std::min(GetParam(ParamId::GEYA_SHINSHOZAI_KOUHO_NUM), last);
  const std::int32_t pick = RandomKeyed(choices, 1, bushou->GetIndex(), 0, 0, 0);
  // A single candidate leaves 0 choices; the clamp then keeps the index at 0, so that candidate is
  // taken.
  return candidates[static_cast<std::size_t>(std::clamp(pick, 0, last))].object;
}

bool AreBushouInSameKaisen(const CBushou* a, const CBushou* b) {
  IWorldContract* world = GetWorldContract();
  if (world == nullptr || !IsValidRecord(a) || !IsValidRecord(b)) return false;
  const CMapObject* unitA = a->location.GetUsableUnit();
  const CMapObject* unitB = b->location.GetUsableUnit();
  if (!IsActiveMapObject(unitA) || !IsActiveMapObject(unitB)) return false;
  return world->FindCommonKaisen(unitA, unitB) != nullptr;
}
