// The clan hostility rule with its reason codes, and the relation cache's clan-pair bits.
#include "game/world/clans/seiryoku_hostility.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Seven clans: 1 is the suzerain of 2 and 3; 4 is allied to 1 and tied by marriage to 5
// (on its own side only); 1 is tied to 6; 6 holds a ceasefire with 7; 5 and 7 share a
// coalition; 4 holds an alliance with 6 whose months the tests set.
class ClanRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD, 6);
    for (int id = 1; id <= 7; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    C(2).SetSuzerain(&C(1));
    C(3).SetSuzerain(&C(1));
    C(4).SetDoumeiMonths(&C(1), 12);
    C(4).GetRelation(5)->engumiBushou = &world_.Bushou(40);
    C(1).GetRelation(6)->engumiBushou = &world_.Bushou(41);
    C(6).SetTeisenMonths(&C(7), 3);
    world_.MakeRengouValid(world_.Record<CRengou>(1), &C(5));
    C(5).SetRengou(world_.Record<CRengou>(1));
    C(7).SetRengou(world_.Record<CRengou>(1));
    C(4).SetDoumeiMonths(&C(6), 6);
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override { RelationCache::GetInstance().Release(); }

  CSeiryoku& C(int id) { return world_.Seiryoku(id); }
  std::int32_t Code(int a, int b, bool strict) {
    std::int32_t code = 99;
    CheckSeiryokuHostility(a < 0 ? nullptr : &C(a), b < 0 ? nullptr : &C(b), strict, &code);
    return code;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(ClanRuleTest, ReasonCodesOfTheSevenClans) {
  struct Case {
    int a, b;
    bool strict;
    std::int32_t code;
  };
  const Case cases[] = {
      {-1, 2, false, -1},  // null clan: hostile
      {4, 4, false, 5},    // same clan
      {1, 2, false, 0},    // A is B's suzerain
      {2, 1, false, 1},    // B is A's suzerain
      {4, 5, false, 2},    // marriage tie in A's entry
      {5, 4, false, -1},   // the tie only in B's entry does not protect
      {4, 6, false, 3},    // alliance of 6 months protects without strict
      {4, 6, true, -1},    // ... but not with strict at 6
      {6, 7, false, 4},    // ceasefire
      {5, 7, false, 6},    // coalition
      {4, 2, false, 7},    // A allied to B's suzerain
      {3, 6, false, 8},    // A's suzerain tied to a free B
      {2, 3, false, 9},    // vassals of one suzerain
      {2, 5, false, -1},   // a vassal and an unrelated clan
      {6, 4, false, -1},   // only A's side is read
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " -> " << k.b << (k.strict ? " strict" : ""));
    EXPECT_EQ(Code(k.a, k.b, k.strict), k.code);
    std::int32_t code = 0;
    const bool hostile =
        CheckSeiryokuHostility(k.a < 0 ? nullptr : &C(k.a), &C(k.b), k.strict, &code);
    EXPECT_EQ(hostile, k.code == -1);
  }
  C(4).SetDoumeiMonths(&C(6), 7);
  EXPECT_EQ(Code(4, 6, true), 3);
  EXPECT_EQ(Code(4, 6, false), 3);
}

TEST_F(ClanRuleTest, CachedAnswerMatchesTheRuleForEveryOrderedPairInAnySequence) {
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a <= 7; ++a) {
    for (int b = 0; b <= 7; ++b) pairs.emplace_back(a, b);
  }
  std::mt19937 rng(7);
  RelationCache& cache = RelationCache::GetInstance();
  for (int round = 0; round < 4; ++round) {
    std::shuffle(pairs.begin(), pairs.end(), rng);
    cache.MarkPairsStale();
    for (int pass = 0; pass < 2; ++pass) {
      for (auto [a, b] : pairs) {
        for (bool strict : {false, true}) {
          const bool rule =
              a != b && EvaluateSeiryokuHostility(&C(a), &C(b), strict) == HostilityReason::Hostile;
          EXPECT_EQ(cache.IsHostileCached(&C(a), &C(b), strict), rule ? 1 : 0)
              << a << "->" << b << " " << strict;
          EXPECT_EQ(CheckSeiryokuHostility(&C(b), &C(a), strict, nullptr),
                    a != b && EvaluateSeiryokuHostility(&C(b), &C(a), strict) ==
                                  HostilityReason::Hostile);
        }
      }
    }
  }
  EXPECT_EQ(cache.IsHostileCached(&C(3), nullptr, false), 0);
  EXPECT_EQ(cache.IsHostileCached(&C(3), &C(3), false), 0);
}

TEST_F(ClanRuleTest, AgreementSettersMarkThePairsStaleAndTheWarMonthsDoNot) {
  RelationCache& cache = RelationCache::GetInstance();
  EXPECT_EQ(cache.IsHostileCached(&C(6), &C(5), false), 1);
  // A tie written straight into the relation entry does not invalidate the cache.
  C(6).GetRelation(5)->engumiBushou = &world_.Bushou(50);
  EXPECT_EQ(cache.IsHostileCached(&C(6), &C(5), false), 1);
  C(6).SetKousenMonths(&C(5), 3);
  C(6).SetShiseiIkouMonths(&C(5), 3);
  C(6).SetEngunCounter(&C(5), 3);
  EXPECT_EQ(cache.IsHostileCached(&C(6), &C(5), false), 1);

  struct Setter {
    const char* name;
    void (*apply)(CSeiryoku& a, CSeiryoku& b);
  };
  const Setter setters[] = {
      {"alliance", [](CSeiryoku& a, CSeiryoku& b) { a.SetDoumeiMonths(&b, 1); }},
      {"ceasefire", [](CSeiryoku& a, CSeiryoku& b) { a.SetTeisenMonths(&b, 1); }},
      {"reinforcement", [](CSeiryoku& a, CSeiryoku& b) { a.SetEngunMonths(&b, 1); }},
      {"suzerain", [](CSeiryoku& a, CSeiryoku&) { a.SetSuzerain(nullptr); }},
      {"coalition", [](CSeiryoku& a, CSeiryoku&) { a.SetRengou(nullptr); }},
      {"coalition by its other name", [](CSeiryoku& a, CSeiryoku&) { a.SetCoalition(nullptr); }},
  };
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.name);
    C(6).GetRelation(5)->engumiBushou = nullptr;
    cache.MarkPairsStale();
    EXPECT_EQ(cache.IsHostileCached(&C(6), &C(5), false), 1);
    C(6).GetRelation(5)->engumiBushou = &world_.Bushou(50);
    s.apply(C(6), C(7));
    EXPECT_EQ(cache.IsHostileCached(&C(6), &C(5), false), 0);
  }
}

TEST_F(ClanRuleTest, StrictAndPlainAnswersAreCachedApart) {
  RelationCache& cache = RelationCache::GetInstance();
  EXPECT_EQ(cache.IsHostileCached(&C(4), &C(6), false), 0);
  EXPECT_EQ(cache.IsHostileCached(&C(4), &C(6), true), 1);
  EXPECT_EQ(cache.IsHostileCached(&C(4), &C(6), false), 0);
}

TEST_F(ClanRuleTest, WithoutStorageEveryAnswerIsComputed) {
  RelationCache::GetInstance().Release();
  EXPECT_EQ(RelationCache::GetInstance().IsHostileCached(&C(2), &C(5), false), 1);
  EXPECT_EQ(RelationCache::GetInstance().IsHostileCached(&C(2), &C(3), false), 0);
  EXPECT_TRUE(IsSeiryokuHostile(&C(2), &C(5)));
  EXPECT_FALSE(IsSeiryokuHostile(&C(2), &C(0)));  // clan 0 has no lord
  ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
}

TEST_F(ClanRuleTest, InitFailsOnTheFirstRefusedAllocation) {
  RelationCache& cache = RelationCache::GetInstance();
  cache.Release();
  for (int failAt : {0, 3, 12}) {
    fixtures::CountingAllocator refusing;
    refusing.FailFrom(failAt);
    EXPECT_EQ(cache.Init(&refusing), 0);
    cache.Release();
    EXPECT_EQ(refusing.LiveBlocks(), 0);
  }
  ASSERT_EQ(cache.Init(&allocator_), 1);
  EXPECT_TRUE(allocator_.AllTagged(43, 0));
}

}  // namespace
