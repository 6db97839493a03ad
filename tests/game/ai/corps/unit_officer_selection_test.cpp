// The choice of a unit's leader and deputies, the formation score and its orderings, and
// the trait bands and notable traits they count.
#include "game/ai/corps/unit_officer_selection.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/formation_scoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// Trait ids the tests give grades to.
constexpr std::int32_t kBand1Trait = 100;
constexpr std::int32_t kBand2Trait = 101;
constexpr std::int32_t kBand3Trait = 102;
constexpr std::int32_t kBand4Trait = 103;
constexpr std::int32_t kNeutralTrait = 104;
// The trait gets grade 35, the same as the band-4 trait, and differs from it only by skipWorth.
constexpr std::int32_t kIgnoredTrait = 105;

// The six officers and their traits are chosen so that each deputy place has one clear winner.
// Tests that need other values make their own officers from index 20 upwards, which leaves the
// expected orders of the six unchanged.
class UnitOfficerSelectionTest : public ::testing::Test {
 protected:
  UnitOfficerSelectionTest() {
    // Grades 5, 15, 25 and 35 fall into bands 1 to 4, each five away from the nearest of the
    // values 10, 20 and 30, so the tests do not depend on which band a grade right on a border
    // belongs to.
    params_.Set(ParamId::ALGO_H07_DENJU_TOKUSEI_NEUTRAL, 0)
        .Set(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM, 10)
        .Set(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_2, 20)
        .Set(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_3, 30)
        .Set(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_1, 10)
        .Set(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_2, 20)
        .Set(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_3, 30)
        .Set(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_4, 40)
        .Set(ParamId::ALGO_H07_HYAKUMANISSHIN_TOKUSEI_PARAM, 5);
    Grade(kBand1Trait, 5);
    Grade(kBand2Trait, 15);
    Grade(kBand3Trait, 25);
    Grade(kBand4Trait, 35);
    Grade(kNeutralTrait, 0);
    Grade(kIgnoredTrait, 35).skipWorth = 1;
    // Traits 65 and 81 have the grade of the band-1 trait. Where they are counted differently from
    // it, the reason is their id together with the caller's flag, not their grade.
    Grade(65, 5);
    Grade(81, 5);
    // The six officers of the unit fixture: id, leadership, valour, intelligence.
    const struct {
      std::int32_t id, lea, val, intel;
    } rows[] = {{10, 90, 80, 40}, {11, 60, 90, 30}, {12, 70, 50, 85},
                {13, 50, 60, 70}, {14, 40, 30, 20}, {15, 80, 40, 60}};
    for (const auto& r : rows) Officer(r.id, r.lea, r.val, r.intel);
    world_.Bushou(12).SetTokusei(kBand2Trait, 1);
    world_.Bushou(13).SetTokusei(kBand1Trait, 1);
  }

  // The trait is returned by reference so that a caller can change it further, as the constructor
  // does with skipWorth. The grade is stored in eight signed bits and must fit into -128 to 127.
  CTokusei& Grade(std::int32_t id, std::int32_t grade) {
    CTokusei& trait = *world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(&trait);
    trait.worth = static_cast<std::int8_t>(grade);
    return trait;
  }
  CBushou* Officer(std::int32_t id, std::int32_t lea, std::int32_t val, std::int32_t intel) {
    CBushou& b = world_.Bushou(id);
    b.SetTousotsu(lea);
    b.SetBuyuu(val);
    b.SetChiryaku(intel);
    // A lineage of -1 means none is recorded, so two fresh officers hold equal numbers and still
    // count as unrelated.
    b.SetLineage(-1);
    return &b;
  }
  GameList<CBushou*> Candidates(std::initializer_list<std::int32_t> ids) {
    GameList<CBushou*> list;
    for (std::int32_t id : ids) list.push_back(&world_.Bushou(id));
    return list;
  }
  static std::vector<std::int32_t> Ids(const GameList<CBushou*>& list) {
    std::vector<std::int32_t> ids;
    for (const CBushou* b : list) ids.push_back(b->GetIndex());
    return ids;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
};

TEST_F(UnitOfficerSelectionTest, TheSixOfficerFixtureGivesItsLeaderAndDeputies) {
  // Leader: 10 (leadership 90 + 81 of the best other valour). 14 adds nothing and is
  // dropped; 12 brings the band-2 trait, then 13 the band-1 trait beats 11's one point of
  // valour above the leader.
  GameList<CBushou*> candidates = Candidates({15, 14, 13, 12, 11, 10});
  GameList<CBushou*> result;
  SelectUnitBushou(nullptr, candidates, 3, result);
  // The strongest leader stands last in the candidate list, so the choice does not follow the
  // input order. Counted the same way as 10's 90 + 81 = 171, officer 15 reaches only 80 + 90 * 80
  // / 100 = 152.
  EXPECT_EQ(Ids(result), (std::vector<std::int32_t>{10, 12, 13}));
}

TEST_F(UnitOfficerSelectionTest, TheLordIsNeverADeputy) {
  CSeiryoku& clan = world_.Seiryoku(3);
  // Officer 12 is the first deputy in the test above, so making him the lord shows the exclusion:
  // 13 moves up with his trait, and 11 takes the last place with one point of valour. The origin
  // base is what ties the selection to this clan.
  world_.MakeSeiryokuValid(&clan, &world_.Bushou(12));
  world_.SetSeiryokuInPlay({&clan});
  CKyoten* origin = world_.PlaceKyoten(7, &clan);
  GameList<CBushou*> candidates = Candidates({10, 11, 12, 13, 14, 15});
  GameList<CBushou*> result;
  SelectUnitBushou(origin, candidates, 3, result);
  EXPECT_EQ(Ids(result), (std::vector<std::int32_t>{10, 13, 11}));
}

TEST_F(UnitOfficerSelectionTest, ADominatedCandidateIsDroppedEvenWhenPlacesStayEmpty) {
  GameList<CBushou*> candidates = Candidates({10, 11, 12, 13, 14, 15});
  GameList<CBushou*> result;
  // There are as many places as candidates, yet five officers come back. Officer 14 is below each
  // of the other five in leadership, valour and intelligence and has no trait to make up for it.
  SelectUnitBushou(nullptr, candidates, 6, result);
  const std::vector<std::int32_t> ids = Ids(result);
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.front(), 10);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 14), 0);

  // A counted trait keeps the same weak officer in the running.
  world_.Bushou(14).SetTokusei(kBand4Trait, 1);
  GameList<CBushou*> again = Candidates({10, 11, 12, 13, 14, 15});
  // The result list still holds the five officers of the first call. A size of 6 shows that it is
  // replaced and not extended.
  SelectUnitBushou(nullptr, again, 6, result);
  EXPECT_EQ(result.size(), 6u);
}

TEST_F(UnitOfficerSelectionTest, TheCandidateCountDecidesWhetherAnyoneIsChosen) {
  GameList<CBushou*> result;
  GameList<CBushou*> single = Candidates({14});
  SelectUnitBushou(nullptr, single, 1, result);
  EXPECT_EQ(Ids(result), (std::vector<std::int32_t>{14}));

  GameList<CBushou*> two = Candidates({10, 11});
  SelectUnitBushou(nullptr, two, 3, result);
  // Two candidates cannot fill three places, so nobody is chosen at all rather than a smaller
  // unit. The list held officer 14 from the call before, so it is also emptied when the selection
  // gives up.
  EXPECT_TRUE(result.empty());

  GameList<CBushou*> none = Candidates({10, 11});
  SelectUnitBushou(nullptr, none, 0, result);
  EXPECT_TRUE(result.empty());
}

TEST_F(UnitOfficerSelectionTest, ASharedLineageEarnsTheDeputyBonus) {
  // As first deputy 11 brings one point of valour above the leader; 15 of the leader's
  // lineage gets 5. Officers without a recorded lineage share none.
  GameList<CBushou*> unrelated = Candidates({10, 11, 15});
  GameList<CBushou*> result;
  SelectUnitBushou(nullptr, unrelated, 2, result);
  // Officer 11's valour counts as 90 * 90 / 100 = 81 against the leader's 80, which is the one
  // point. Officer 15 reaches 36 and adds nothing, until the shared lineage below gives him 5.
  EXPECT_EQ(Ids(result), (std::vector<std::int32_t>{10, 11}));
  world_.Bushou(10).SetLineage(7);
  world_.Bushou(15).SetLineage(7);
  GameList<CBushou*> candidates = Candidates({10, 11, 15});
  SelectUnitBushou(nullptr, candidates, 2, result);
  EXPECT_EQ(Ids(result), (std::vector<std::int32_t>{10, 15}));
}

TEST_F(UnitOfficerSelectionTest, EqualScoresGoByGainThenByIndex) {
  CBushou* leader = &world_.Bushou(10);
  // Valour 10 and no traits give all three the score 0 as first deputy, so only the gain and the
  // index can separate them.
  CBushou* smart = Officer(20, 10, 10, 90);
  CBushou* dull = Officer(21, 10, 10, 30);
  CBushou* twin = Officer(22, 10, 10, 90);
  BushouBonusMap bonus;
  const FormationScorer first{1, &bonus, leader, nullptr};
  std::int32_t gain = 0;
  EXPECT_EQ(first.ScoreFormationCandidate(smart, gain), 0);
  // Intelligence is weighted with the leader's leadership of 90: 81 - 40 = 41 for the smart
  // officer and his twin, and 27 - 40 = -13 for the dull one.
  EXPECT_EQ(gain, 90 * 90 / 100 - 40);
  EXPECT_TRUE(first.CompareFormationScore(smart, dull));
  // The comparison is also checked with its sides swapped, because a sort needs a strict order in
  // which two officers cannot both come before each other.
  EXPECT_FALSE(first.CompareFormationScore(dull, smart));
  EXPECT_TRUE(first.CompareFormationScore(smart, twin));
  // The twins have the same score and gain, so index 20 goes before index 22.
  EXPECT_FALSE(first.CompareFormationScore(twin, smart));
}

TEST_F(UnitOfficerSelectionTest, ScoresFollowThePlace) {
  CBushou* leader = Officer(30, 120, 50, 40);
  CBushou* deputy = Officer(31, 10, 60, 70);
  CBushou* third = Officer(32, 10, 90, 95);
  BushouBonusMap bonus;
  // The bonus of 7 goes into the score of a deputy's place. It does not go into the gain, and the
  // leader's place below ignores it.
  bonus[third] = 7;
  std::int32_t gain = 0;
  // A leadership of 120 counts as 100: the deputy adds 80 - 50 of valour.
  EXPECT_EQ((FormationScorer{1, &bonus, leader, nullptr}.ScoreFormationCandidate(third, gain)),
            40 + 7);
  // At a leadership capped to 100 the intelligence counts in full, so the gain is 55.
  EXPECT_EQ(gain, 95 - 40);
  // Second deputy: valour above max(50, 60) and intelligence above max(40, 70).
  EXPECT_EQ((FormationScorer{2, &bonus, leader, deputy}.ScoreFormationCandidate(third, gain)),
            30 + 25 + 7);
  // Adding nothing is 0, never negative.
  EXPECT_EQ((FormationScorer{2, &bonus, leader, third}.ScoreFormationCandidate(deputy, gain)), 0);
  // The leader's place: the bands alone; the output is what the deputy would add.
  third->SetTokusei(kBand3Trait, 1);
  EXPECT_EQ((FormationScorer{0, &bonus, nullptr, deputy}.ScoreFormationCandidate(third, gain)), 30);
  // For the leader's place the weights turn round: the deputy's intelligence is scaled by the
  // candidate's own leadership of 10, so 7 - 95 = -88. Without a deputy, as below, the first part
  // is 0.
  EXPECT_EQ(gain, 70 * 10 / 100 - 95);
  EXPECT_EQ((FormationScorer{0, &bonus, nullptr, nullptr}.ScoreFormationCandidate(third, gain)),
            30);
  EXPECT_EQ(gain, -95);
}

TEST_F(UnitOfficerSelectionTest, TraitsFallIntoOneBandByGrade) {
  CBushou* b = Officer(40, 50, 50, 50);
  const struct {
    std::int32_t trait;
    bool flag;
    TraitBands expected;
  } cases[] = {
      {kBand1Trait, false, {1, 0, 0, 0}},
      {kBand2Trait, false, {0, 1, 0, 0}},
      {kBand3Trait, false, {0, 0, 1, 0}},
      {kBand4Trait, false, {0, 0, 0, 1}},
      {kNeutralTrait, false, {}},
      {kIgnoredTrait, false, {}},
      {65, false, {}},
      {65, true, {1, 0, 0, 0}},
      {81, false, {1, 0, 0, 0}},
      {81, true, {}},
  };
  // The traits are cleared for each row so that the officer holds one trait at a time. Trait 65 is
  // counted only with the flag set and trait 81 only without it, so the flag exchanges the two.
  for (const auto& c : cases) {
    b->ClearTokusei();
    b->SetTokusei(c.trait, 1);
    TraitBands bands;
    CountTraitBands(b, c.flag, bands);
    EXPECT_EQ(bands.band1, c.expected.band1) << c.trait << " flag " << c.flag;
    EXPECT_EQ(bands.band2, c.expected.band2) << c.trait << " flag " << c.flag;
    EXPECT_EQ(bands.band3, c.expected.band3) << c.trait << " flag " << c.flag;
    EXPECT_EQ(bands.band4, c.expected.band4) << c.trait << " flag " << c.flag;
  }
}

TEST_F(UnitOfficerSelectionTest, NotableTraitsLeaveOutNeutralIgnoredAndExcludedOnes) {
  CBushou* b = Officer(41, 50, 50, 50);
  // Trait 65 is left out here although it has a band-1 grade, while 81 counts below. That matches
  // the trait bands with the flag off.
  for (std::int32_t id : {kNeutralTrait, kIgnoredTrait, 65}) b->SetTokusei(id, 1);
  EXPECT_EQ(CountNotableTraits(b), 0);
  b->SetTokusei(81, 1);
  b->SetTokusei(kBand2Trait, 1);
  EXPECT_EQ(CountNotableTraits(b), 2);
  EXPECT_EQ(CountNotableTraits(nullptr), 0);
}

TEST_F(UnitOfficerSelectionTest, TheLeadershipOrderBreaksTiesDownToTheIndex) {
  CBushou* a = Officer(50, 60, 50, 50);
  CBushou* b = Officer(51, 60, 50, 50);
  BushouBonusMap bonus;
  const LeadershipOrder order{&bonus};
  EXPECT_TRUE(order.CompareLeadership(a, b));
  b->SetTokusei(kBand1Trait, 1);
  // Leadership and bonus are equal, so the band-1 trait puts index 51 ahead of index 50, against
  // the index order.
  EXPECT_TRUE(order.CompareLeadership(b, a));
  bonus[a] = 1;
  // A bonus of 1 is enough to beat the trait, which is worth far more points in the formation
  // score. The bonus is therefore compared before the traits, not added up with them.
  EXPECT_TRUE(order.CompareLeadership(a, b));
  EXPECT_TRUE(CompareValorDesc(Officer(52, 1, 60, 1), a));
  // Equal valour is not before, even though a has the lower index. The index plays no part in this
  // order.
  EXPECT_FALSE(CompareValorDesc(a, b));
}

}  // namespace
