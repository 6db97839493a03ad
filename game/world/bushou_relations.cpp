// Officer relations and willingness to serve.
#include "game/world/bushou_relations.h"

#include "game/core/param_table.h"
#include "game/world/bushou.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Works out how officers feel about their lord and each other, from ability scores, lookup tables
// and tuning parameters. The message functions turn loyalty less ambition into text ids,
// CalcRelationLevel folds compatibility and liking into one distance, and IsWillingToServe weighs
// loyalty against a keyed draw. The installed hooks are the one piece of state that can be
// replaced; they are shared by all callers, and a null hook is skipped.
BushouRuleHooks gHooks;

// The row is the officer judging and the column the one judged. The table is not symmetric: [0][2]
// is 1 but [2][0] is 0, so swapping the arguments can change the answer.
constexpr std::int32_t kPersonalityAffinity[8][8] = {
    {3, -1, 1, -2, 1, 0, -2, 0},  {-1, 3, -1, 2, 0, -2, 1, -2}, {0, -2, 3, -2, 0, 1, -1, 1},
    {-1, 1, -2, 3, -2, -1, 2, 0}, {2, 2, -1, -2, 3, -2, -1, -1}, {-1, -2, 0, 1, -2, 3, 0, 1},
    {-2, 1, -1, 0, 1, 0, 3, -2},  {0, -2, 1, 0, -1, 1, -2, 3},
};
// Affinity type A runs 0..15 in its four bits; values above 7 have no table entries.
constexpr std::int32_t kRelationA[8][8] = {
    {0, 0, 0, 25, 0, 0, 0, 0}, {0, 0, 0, 0, 25, 25, 0, 25}, {0, 0, 0, 0, 25, 0, 0, 0},
    {25, 0, 0, 0, 25, 0, 0, 0}, {0, 25, 25, 25, 0, 0, 0, 0}, {0, 25, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},   {0, 25, 0, 0, 0, 0, 0, 0},
};
constexpr std::int32_t kRelationB[4][4] = {{0, 0, 25, 0}, {0, 0, 0, 25}, {25, 0, 0, 25}, {0, 25, 25, 0}};
constexpr std::int32_t kClanEffectServe = 60;

bool IsValid(RecordTable table, const void* record) {
  if (record == nullptr) return false;
  IWorldContract* world = GetWorldContract();
  // Without a world contract a non-null record passes, as there is nothing to check it against.
  return world == nullptr || world->IsRecordValid(table, record);
}

bool Lists(const GameList<CBushou*>& list, const CBushou* who) {
  return std::find(list.begin(), list.end(), who) != list.end();
}

std::int32_t RelationA(std::int32_t a, std::int32_t b) { return a < 8 && b < 8 ? kRelationA[a][b] : 0; }

}  // namespace

BushouRuleHooks SetBushouRuleHooks(const BushouRuleHooks& hooks) {
  const BushouRuleHooks previous = gHooks;
  gHooks = hooks;
  return previous;
}

bool HasNoLoyalty(const CBushou* bushou) {
  if (bushou == nullptr || !bushou->IsValid() || bushou->IsDaimyou()) return true;
  if (bushou->IsRonin() || bushou->IsNotBorn() || bushou->IsNotFound() || bushou->IsUnderage() ||
      bushou->IsHime() || bushou->IsGone())
    return true;
  return bushou->GetSeiryoku() == nullptr;
}

std::int32_t GetLoyaltyOverviewMessageId(const CBushou* bushou) {
  if (bushou == nullptr) return -1;
  if (bushou->IsAbilityGrowthNotice()) return 18855;
  const std::int32_t s = bushou->GetLoyaltyScore();
  const std::int32_t n = bushou->GetAmbition();
  const std::int32_t d = s - n;
  if (d < 0) return 18854;
  if (d < GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_0)) return 18853;
  if (d < GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_1)) return 18852;
  if (d < GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_2)) return 18851;
  // Reached once loyalty exceeds ambition by at least BORDER_2. From here the bare score picks the
  // message, and high ambition moves it to the next id, such as 18847 to 18848.
  const std::int32_t ambitious = n > GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_3) ? 1 : 0;
  if (s >= GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_5)) return 18846;
  if (s >= GetParam(ParamId::CHUUSEI_H07_GAIYOU_BORDER_4)) return 18847 + ambitious;
  if (s >= 15) return -1;
  return 18849 + ambitious;
}

std::int32_t GetLoyaltyMarkMessageId(const CBushou* bushou, std::int32_t loyalty) {
  // Must come before HasNoLoyalty, which also returns true for an invalid officer and would give
  // 29288 instead of -1.
  if (bushou == nullptr || !bushou->IsValid()) return -1;
  if (HasNoLoyalty(bushou)) return 29288;
  const std::int32_t x = loyalty - bushou->GetAmbition();
  if (x <= GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER)) return 29289;
  if (x >= GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER)) return 29287;
  return 29290;
}

std::int32_t GetJuuzokuCorrection(const CBushou* bushou) {
  static const std::array<std::int32_t, 8> corrections = {
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_0),   GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_1),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_2),   GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_3),
      GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_4),   GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_5),
      GetParam(ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_6), GetParam(ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_7),
  };
  return bushou != nullptr ? corrections[static_cast<std::size_t>(bushou->GetPersonality())] : 0;
}

std::int32_t GetPersonalityAffinity(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return 0;
  return kPersonalityAffinity[a->GetPersonality()][b->GetPersonality()];
}

std::int32_t CalcRelationLevel(const CBushou* a, const CBushou* b, std::int32_t* distance) {
  if (!IsValid(RecordTable::Bushou, a) || !IsValid(RecordTable::Bushou, b)) {
    if (distance != nullptr) *distance = 0;
    return 4;
  }
  const std::int32_t d = std::abs(a->aishou - b->aishou);
  // Compatibility lies on a ring of 100, so the shorter way round counts: 5 and 95 differ by 90
  // but are 10 apart. With one 25 from the tables the measure is 35, which gives level 3; 40 or
  // more gives level 4.
  std::int32_t m = std::min(d, 100 - d) + RelationA(a->GetAffinityA(), b->GetAffinityA()) +
                   kRelationB[a->GetAffinityB()][b->GetAffinityB()];
  if (Lists(a->likedBushou, b)) m -= 25;
  if (Lists(b->likedBushou, a)) m -= 25;
  if (Lists(a->dislikedBushou, b)) m += 25;
  if (Lists(b->dislikedBushou, a)) m += 25;
  // Mutual liking takes off 50 and can push the sum below zero, which would break the level
  // division.
  m = std::max(m, 0);
  if (distance != nullptr) *distance = m;
  return m <= 39 ? m / 10 : 4;
}

bool IsWillingToServe(const CBushou* bushou, const CSeiryoku* clan) {
  if (bushou == nullptr || !IsValid(RecordTable::Seiryoku, clan)) return false;
  if (bushou->IsRonin() || !IsValid(RecordTable::Gundan, bushou->GetGundan())) return true;
  const std::int32_t s = bushou->GetLoyaltyScore();
  const std::int32_t n = bushou->GetAmbition();
  const std::int32_t k = bushou->GetCounter41();
  const std::int32_t m = bushou->GetPersonality() == 4 ? 3 : 1;
  std::int32_t e = gHooks.clanEffect != nullptr ? gHooks.clanEffect(clan, kClanEffectServe) : 0;
  const CButai* unit = bushou->location.GetButaiRaw();
  const CGundan* unitCorps = unit != nullptr && gHooks.unitGundan != nullptr ? gHooks.unitGundan(unit) : nullptr;
  if (unitCorps != nullptr && gHooks.gundanEffect != nullptr) e += gHooks.gundanEffect(unitCorps, kClanEffectServe);
  // Integer steps, so the order of the divisions matters. With k 1, m 1, s 10, n 6 and e 20: 2 *
  // 75 / 10 = 15, plus 10 * 6 * 100 / 300 = 20, makes 35, and 35 * 120 / 100 = 42. A score above
  // 20 makes the second term negative.
  std::int32_t p = ((k + 1) * 75 / 10 / m + (20 - s) * n * 100 / 300) * (e + 100) / 100;
  p = std::min(p, 100);
  // The key holds the officer's index but not the clan, so the clan affects the threshold p and
  // not the draw.
  return RandomKeyed(100, 1, bushou->GetIndex(), 0, 0, 0) < p;
}
