// Relation levels between officers and the repeatable willingness to serve.
#include "game/world/officers/bushou_relations.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Google Test builds a new fixture, and with it a new world, for every test, so tests can use the
// same officer ids without seeing each other's records.
class BushouRelationsTest : public ::testing::Test {
 protected:
  // Only the status and the compatibility value are set here. Calling it again for an id in the
  // same test leaves traits, corps and location as they were, so a test that reuses an officer has
  // to clear those itself.
  CBushou& Officer(std::int32_t id, std::int8_t aishou) {
    CBushou& b = world_.Bushou(id);
    b.status = BushouStatus::General;
    b.aishou = aishou;
    return b;
  }
  fixtures::TestWorld world_;
};

TEST_F(BushouRelationsTest, CompatibilityIsMeasuredOnTheRing) {
  // The plain difference is 90, but the values lie on a ring of 100, so the short way round from
  // 95 to 5 is 10. That distance gives level 1.
  CBushou& a = Officer(1, 5);
  CBushou& b = Officer(2, 95);
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 1);
  EXPECT_EQ(distance, 10);
}

TEST_F(BushouRelationsTest, MutualLikesCloseADistanceOfThirty) {
  CBushou& a = Officer(1, 10);
  CBushou& b = Officer(2, 40);
  EXPECT_EQ(CalcRelationLevel(&a, &b), 3);
  // Each officer must list the other. The base distance of 30 gave level 3; with both likes it
  // comes down to 0.
  a.likedBushou.push_back(&b);
  b.likedBushou.push_back(&a);
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 0);
  EXPECT_EQ(distance, 0);
  // The likes stay in place, so b now both likes and dislikes a. The distance rises from 0 to 5
  // while the level stays 0, which shows that level 0 covers more than an exact match.
  b.dislikedBushou.push_back(&a);
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 0);
  EXPECT_EQ(distance, 5);
}

TEST_F(BushouRelationsTest, AffinityTablesAddTheirTerms) {
  // Both officers have the same compatibility value, so the base distance is 0 and the whole 50
  // comes from the two affinity tables. The A pair 0 and 3 is worth 25, as a later test shows on
  // its own, which leaves 25 for the B pair 2 and 3.
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetAffinityA(0);
  b.SetAffinityA(3);
  a.SetAffinityB(2);
  b.SetAffinityB(3);
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 4);
  EXPECT_EQ(distance, 50);
}

TEST_F(BushouRelationsTest, InvalidOfficerIsLevelFour) {
  CBushou& a = Officer(1, 0);
  // Starting at -1 proves that the call writes the distance even when an officer is missing: it
  // must come back as 0 alongside level 4.
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, nullptr, &distance), 4);
  EXPECT_EQ(distance, 0);
}

TEST_F(BushouRelationsTest, PersonalityAffinityReadsTheTable) {
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetPersonality(4);
  b.SetPersonality(0);
  // The table is not symmetric: personality 4 towards 0 gives 2, but 0 towards 4 gives 1. The
  // order of the arguments therefore matters to callers.
  EXPECT_EQ(GetPersonalityAffinity(&a, &b), 2);
  EXPECT_EQ(GetPersonalityAffinity(&b, &a), 1);
}

TEST_F(BushouRelationsTest, WillingnessIsRepeatableAndRoninAlwaysServe) {
  CSeiryoku* clan = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(clan);
  CBushou& ronin = Officer(1, 0);
  ronin.status = BushouStatus::Ronin;
  EXPECT_TRUE(IsWillingToServe(&ronin, clan));
  // A missing clan is refused even by a ronin, who otherwise agrees.
  EXPECT_FALSE(IsWillingToServe(&ronin, nullptr));
  world_.StartGame(CGameDate{});
  int willing = 0;
  // Fifty officers with ambitions running through 0 to 15 give the answer enough variety to come
  // out both ways.
  for (std::int32_t id = 10; id < 60; ++id) {
    CBushou& b = Officer(id, 0);
    world_.MakeGundanValid(world_.Record<CGundan>(1), clan);
    b.SetGundan(world_.Record<CGundan>(1));
    b.AddAmbition(id % 16);
    // The second call is made with nothing changed in between, so the answer has to depend on the
    // state of the game and not on how often it is asked.
    const bool first = IsWillingToServe(&b, clan);
    EXPECT_EQ(IsWillingToServe(&b, clan), first) << id;
    willing += first ? 1 : 0;
  }
  // A function that always gave the same answer would pass the repeat check above. These two
  // bounds demand at least one officer who agrees and one who refuses, without fixing the exact
  // number.
  EXPECT_GT(willing, 0);
  EXPECT_LT(willing, 50);
}

}  // namespace

namespace {

TEST_F(BushouRelationsTest, LoyaltyMarksFollowTheBorders) {
  CBushou& ronin = Officer(1, 0);
  ronin.status = BushouStatus::Ronin;
  EXPECT_TRUE(HasNoLoyalty(&ronin));
  EXPECT_EQ(GetLoyaltyMarkMessageId(&ronin, 10), 29288);
  EXPECT_EQ(GetLoyaltyMarkMessageId(nullptr, 10), -1);
  // A serving officer of a clan.
  CGundan* corps = world_.Record<CGundan>(1);
  // The retainer reaches his clan through the corps, so the corps needs its clan and the clan its
  // lord before his loyalty is asked for.
  corps->SetSeiryoku(&world_.Seiryoku(2));
  (&world_.Seiryoku(2))->SetDaimyou(&Officer(2, 0));
  CBushou& retainer = Officer(3, 0);
  retainer.SetGundan(corps);
  EXPECT_FALSE(HasNoLoyalty(&retainer));
  // The second argument is measured from the officer's ambition. None is set for this retainer, so
  // the border itself can be passed, and a value exactly on the red or blue border already gets
  // that border's mark.
  EXPECT_EQ(GetLoyaltyMarkMessageId(&retainer, GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER)), 29289);
  EXPECT_EQ(GetLoyaltyMarkMessageId(&retainer, GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER)),
            29287);
  EXPECT_TRUE(HasNoLoyalty(&world_.Bushou(2))) << "the lord";
}

TEST_F(BushouRelationsTest, ServiceCorrectionReadsItsParameters) {
  CBushou& b = Officer(1, 0);
  b.SetPersonality(6);
  // The parameter names for personalities 6 and 0 have different prefixes, so the parameter cannot
  // be worked out from the personality number alone.
  EXPECT_EQ(GetJuuzokuCorrection(&b), GetParam(ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_6));
  b.SetPersonality(0);
  EXPECT_EQ(GetJuuzokuCorrection(&b), GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_0));
}

}  // namespace

namespace {

// Sets a parameter for one test and puts the old value back.
class ParamOverride {
 public:
  // The old value is read in the initializer list, before the body overwrites it. Swapping the two
  // would make the destructor put back the override.
  ParamOverride(ParamId id, std::int32_t value) : id_(id), old_(GetParam(id)) {
    SetParam(id, value);
  }
  // Running in the destructor restores the value even when a failed ASSERT leaves the test early.
  // Several overrides in one scope are undone in reverse order.
  ~ParamOverride() { SetParam(id_, old_); }
  // A copy would restore the old value when it went out of scope, possibly while the first object
  // was still meant to hold the override.
  ParamOverride(const ParamOverride&) = delete;
  ParamOverride& operator=(const ParamOverride&) = delete;

 private:
  ParamId id_;
  std::int32_t old_;
};

// An officer id beyond the always-valid ids whose record has no name: an invalid officer.
constexpr std::int32_t kNamelessId = 3000;

class BushouQuestionsTest : public BushouRelationsTest {
 protected:
  // A serving retainer of clan 2 with a loyalty score and an ambition.
  CBushou& Retainer(std::int32_t id, std::int32_t score, std::int32_t ambition) {
    // All retainers share corps 1 of clan 2, whose lord is officer 2. Id 2 must therefore not be
    // used for a retainer, since a lord counts as having no loyalty.
    CGundan* corps = world_.Record<CGundan>(1);
    corps->SetSeiryoku(&world_.Seiryoku(2));
    (&world_.Seiryoku(2))->SetDaimyou(&Officer(2, 0));
    CBushou& b = Officer(id, 0);
    b.SetGundan(corps);
    // Factors from an earlier call for the same officer would add to the score, so they are
    // cleared first. The score starts from 10 without factors: a wanted score of 17 stores 7, and
    // a score of 0 stores -10.
    b.ClearChuuseiFactors();
    b.SetChuuseiFactor(0, static_cast<std::int8_t>(score - 10));
    b.SetFlagField(32, 4, ambition);
    return b;
  }
  CKyoten* Base(std::int32_t id) { return world_.Record<CKyoten>(id); }
  CButai* Unit(std::int32_t id) { return world_.Record<CButai>(id); }
  // An active base in the map-object list whose area starts `distance` units east of x 0.
  CMapObject* Candidate(std::int32_t id, std::int32_t distance) {
    CMapObject* base = Base(id);
    world_.Contract().AddMapObject(base);
    world_.SetActive(base);
    // The area spans y from -5 to 5, so seen from the point (0, 0) its nearest edge is exactly
    // `distance` away.
    world_.Contract().SetMapObjectArea(base, {distance, -5}, {distance + 40, 5});
    return base;
  }
};

TEST_F(BushouQuestionsTest, LoyaltyTextShowsTheScoreOrADash) {
  EXPECT_STREQ(GetLoyaltyText(nullptr), "");
  EXPECT_STREQ(GetLoyaltyText(&world_.Bushou(kNamelessId)), "");
  CBushou& ronin = Officer(1, 0);
  ronin.status = BushouStatus::Ronin;
  EXPECT_STREQ(GetLoyaltyText(&ronin), "-");
  EXPECT_STREQ(GetLoyaltyText(&Retainer(3, 17, 5)), "17");
  // Zero is printed as a number. The dash marks an officer without loyalty, not a low score.
  EXPECT_STREQ(GetLoyaltyText(&Retainer(4, 0, 5)), "0");
}

TEST_F(BushouQuestionsTest, LoyaltyOverviewFollowsMarginAndScoreBorders) {
  // Default borders: margins 1, 3, 5; ambition 8; scores 15 and 20.
  struct Case {
    std::int32_t score, ambition, expected;
  };
  // The margin is score minus ambition and is looked at first: 10/10 gives 0, below 1; 12/10 gives
  // 2, below 3; 14/10 gives 4, below 5. From margin 5 upwards, as in 14/9, the score borders and
  // the ambition border choose the text: 16/0 and 18/9 both lie between 15 and 20 but differ in
  // ambition.
  constexpr Case kCases[] = {
      {10, 12, 18854},  // loyalty below ambition
      {10, 10, 18853}, {12, 10, 18852}, {14, 10, 18851}, {20, 0, 18846},
      {16, 0, 18847},  {18, 9, 18848},  {14, 0, 18849},  {14, 9, 18850},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(GetLoyaltyOverviewMessageId(&Retainer(3, c.score, c.ambition)), c.expected)
        << c.score << " / " << c.ambition;
  }
  // The same officer with 16/0 got 18847 above. With the border at 17 no text fits and the result
  // is -1, which callers must expect. It also shows that the borders are read anew on each call.
  const ParamOverride border4(ParamId::CHUUSEI_H07_GAIYOU_BORDER_4, 17);
  EXPECT_EQ(GetLoyaltyOverviewMessageId(&Retainer(3, 16, 0)), -1)
      << "16 below border 4, above the margins";
}

TEST_F(BushouQuestionsTest, LoyaltyOverviewNamesTheGrowthNoticeFirst) {
  CGameDate today;
  today.Set(1560, 4, 1, 0);
  world_.StartGame(today);
  // Score 0 against ambition 12 would normally give the text for loyalty below ambition, so the
  // result below proves that the growth notice is checked before the margins.
  CBushou& b = Retainer(3, 0, 12);
  b.SetTousotsu(95);
  b.SetChuuseiFactor(2, -1);
  b.SetJoinDate(today);
  // If the setup stops producing a notice, the test ends here, and the failure points at the setup
  // instead of at the order of the texts.
  ASSERT_TRUE(b.IsAbilityGrowthNotice());
  EXPECT_EQ(GetLoyaltyOverviewMessageId(&b), 18855);
}

TEST_F(BushouQuestionsTest, LoyaltyMarkBetweenTheBordersIsNeutral) {
  CBushou& b = Retainer(3, 10, 4);
  const std::int32_t red = GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER);
  // With ambition 4, the value 4 + red leaves a margin exactly on the red border, which still
  // counts as red. One more is neutral.
  EXPECT_EQ(GetLoyaltyMarkMessageId(&b, 4 + red), 29289);
  EXPECT_EQ(GetLoyaltyMarkMessageId(&b, 4 + red + 1), 29290);
  EXPECT_EQ(GetLoyaltyMarkMessageId(&world_.Bushou(kNamelessId), 10), -1);
}

TEST_F(BushouQuestionsTest, ServiceCorrectionKeepsTheValuesOfItsFirstCall) {
  CBushou& b = Officer(1, 0);
  b.SetPersonality(0);
  // This call has to come before the override: it makes sure the corrections have been read with
  // the unchanged parameter, and later calls keep those values.
  const std::int32_t first = GetJuuzokuCorrection(&b);
  const ParamOverride changed(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_0, first + 7);
  EXPECT_EQ(GetJuuzokuCorrection(&b), first);
}

TEST_F(BushouQuestionsTest, AffinityValuesOutsideTheTablesAddNoRelation) {
  CBushou& a = Officer(1, 20);
  CBushou& b = Officer(2, 20);
  a.SetAffinityA(0);
  b.SetAffinityA(3);
  std::int32_t distance = -1;
  CalcRelationLevel(&a, &b, &distance);
  // The pair inside the table is checked first, so the zeros below come from the values being out
  // of range and not from a table that adds nothing.
  ASSERT_EQ(distance, 25) << "a pair inside the table";
  // Affinity type A has four bits; an officer made without a type stores -1 as 15.
  for (std::int32_t x = 0; x < 16; ++x) {
    // One value of each pair is always 8 or more while the other runs through all sixteen. Asking
    // in both directions puts the value outside the table on either side of the lookup.
    for (std::int32_t y = 8; y < 16; ++y) {
      a.SetAffinityA(x);
      b.SetAffinityA(y);
      EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 0) << x << ", " << y;
      EXPECT_EQ(distance, 0) << x << ", " << y;
      EXPECT_EQ(CalcRelationLevel(&b, &a, &distance), 0) << y << ", " << x;
      EXPECT_EQ(distance, 0) << y << ", " << x;
    }
  }
}

TEST_F(BushouQuestionsTest, PersonalityAffinityCornersAndMissingOfficers) {
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetPersonality(7);
  b.SetPersonality(7);
  EXPECT_EQ(GetPersonalityAffinity(&a, &b), 3);
  b.SetPersonality(6);
  EXPECT_EQ(GetPersonalityAffinity(&a, &b), -2);
  EXPECT_EQ(GetPersonalityAffinity(&b, &a), -2);
  b.SetPersonality(1);
  EXPECT_EQ(GetPersonalityAffinity(&b, &a), -2);
  // A missing officer on either side counts as 0, so the caller gets a neutral number and no
  // error.
  EXPECT_EQ(GetPersonalityAffinity(&a, nullptr), 0);
  EXPECT_EQ(GetPersonalityAffinity(nullptr, &b), 0);
}

TEST_F(BushouQuestionsTest, TraitsOfACategoryNeedAValidRecord) {
  CBushou& b = Officer(1, 0);
  for (std::int32_t id = 0; id < kTokuseiCount; ++id)
    world_.MakeTokuseiValid(world_.Record<CTokusei>(id));
  for (const auto& [id, category] : {std::pair{10, 2}, {11, 2}, {12, 2}, {13, 6}, {14, 10}}) {
    world_.Record<CTokusei>(id)->category = static_cast<std::int8_t>(category);
    b.SetTokusei(id, 1);
  }
  // This must follow the loop that makes every trait valid. The officer still holds trait 12, but
  // its record no longer counts, so category 2 yields 2 and not 3.
  world_.SetValid(RecordTable::Tokusei, 12, false);
  world_.Record<CTokusei>(20)->category = static_cast<std::int8_t>(3);  // of category 3, not held
  EXPECT_EQ(CountTokuseiOfCategory(&b, 2), 2);
  EXPECT_EQ(CountTokuseiOfCategory(&b, 6), 1);
  EXPECT_EQ(CountTokuseiOfCategory(&b, 3), 0);
  // Trait 14 is held, valid and of category 10, so only the limit on categories can explain the 0.
  EXPECT_EQ(CountTokuseiOfCategory(&b, 10), 0) << "categories end at 9";
  EXPECT_EQ(CountTokuseiOfCategory(nullptr, 2), 0);
  EXPECT_TRUE(HasTokuseiOfCategory(&b, 2));
  EXPECT_TRUE(HasTokuseiOfCategory(&b, 6));
  EXPECT_FALSE(HasTokuseiOfCategory(&b, 3));
  EXPECT_FALSE(HasTokuseiOfCategory(&b, 10));
  EXPECT_FALSE(HasTokuseiOfCategory(nullptr, 2));
}

TEST_F(BushouQuestionsTest, CommonTraitsNeedTwoValidOfficers) {
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  for (const std::int32_t id : {1, 5, 9, 246}) a.SetTokusei(id, 1);
  for (const std::int32_t id : {5, 9, 200, 246}) b.SetTokusei(id, 1);
  // Traits 5, 9 and 246 are shared; 1 and 200 belong to one officer each. The count is the same in
  // either order.
  EXPECT_EQ(CountCommonTokusei(&a, &b), 3);
  EXPECT_EQ(CountCommonTokusei(&b, &a), 3);
  CBushou& nameless = world_.Bushou(kNamelessId);
  // Officer a holds trait 5 as well, so the count of 0 below can only come from the second officer
  // being invalid.
  nameless.SetTokusei(5, 1);
  EXPECT_EQ(CountCommonTokusei(&a, &nameless), 0);
  EXPECT_EQ(CountCommonTokusei(nullptr, &a), 0);
}

TEST_F(BushouQuestionsTest, FirstPostAndCourtRankByTraitId) {
  CBushou& b = Officer(1, 0);
  EXPECT_EQ(FindTokuseiOfCategory6(&b), nullptr);
  EXPECT_EQ(CBushou::FindTokuseiOfCategory7(&b), nullptr);
  // Trait 40 is given before 30, yet the search must return 30: the lowest id he holds wins, not
  // the first one given.
  for (const auto& [id, category] : {std::pair{40, 7}, {30, 7}, {50, 6}, {60, 6}}) {
    world_.Record<CTokusei>(id)->category = static_cast<std::int8_t>(category);
    b.SetTokusei(id, 1);
  }
  // Its id is lower than 30, so a search that looked at the category without checking possession
  // would return this one.
  world_.Record<CTokusei>(20)->category =
      static_cast<std::int8_t>(7);  // a court rank he does not hold
  EXPECT_EQ(CBushou::FindTokuseiOfCategory7(&b), world_.Record<CTokusei>(30));
  EXPECT_EQ(FindTokuseiOfCategory6(&b), world_.Record<CTokusei>(50));
  EXPECT_EQ(FindTokuseiOfCategory6(nullptr), nullptr);
}

TEST_F(BushouQuestionsTest, TraitLineRanks) {
  for (const std::int32_t id : {95, 96, 97})
    world_.Record<CTokusei>(id)->values[0] = static_cast<std::int16_t>(1);
  struct Case {
    std::vector<std::int32_t> a, b;
    bool expected;
  };
  // The highest trait each officer holds counts, with 97 above 96 above 95. The first officer
  // needs at least one of them and must match or beat the other: equal ranks give true, two
  // officers without any give false, and 95 with 97 ranks as 97.
  const Case cases[] = {
      {{97}, {97}, true},  {{97}, {}, true}, {{96}, {97}, false},    {{96}, {96}, true},
      {{96}, {95}, true},  {{95}, {}, true}, {{95}, {95}, true},     {{95}, {96}, false},
      {{95}, {97}, false}, {{}, {}, false},  {{95, 97}, {97}, true}, {{}, {95}, false},
  };
  for (const Case& c : cases) {
    CBushou& a = Officer(1, 0);
    CBushou& b = Officer(2, 0);
    // Both officers are reused for every case and Officer leaves traits alone, so without this the
    // traits of earlier cases would pile up.
    a.ClearTokusei();
    b.ClearTokusei();
    for (const std::int32_t id : c.a) a.SetTokusei(id, 1);
    for (const std::int32_t id : c.b) b.SetTokusei(id, 1);
    EXPECT_EQ(OutranksByTraitLine(&a, &b), c.expected) << c.a.size() << " / " << c.b.size();
  }
}

TEST_F(BushouQuestionsTest, TraitLineCountsOnlyTraitsWithAnEffect) {
  // Only trait 96 gets an effect value. Trait 97 would rank higher by id, but without an effect it
  // counts as not held, so b with 96 beats a with 97.
  world_.Record<CTokusei>(96)->values[0] = static_cast<std::int16_t>(1);
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetTokusei(97, 1);  // effect value 0 is zero
  EXPECT_FALSE(OutranksByTraitLine(&a, &b));
  b.SetTokusei(96, 1);
  EXPECT_FALSE(OutranksByTraitLine(&a, &b));
  EXPECT_TRUE(OutranksByTraitLine(&b, &a));
  // A valid rival without any trait of the line would be outranked. An invalid or missing one
  // gives false instead.
  EXPECT_FALSE(OutranksByTraitLine(&b, &world_.Bushou(kNamelessId)));
  EXPECT_FALSE(OutranksByTraitLine(&b, nullptr));
}

TEST_F(BushouQuestionsTest, IdRangesFourSixAndSeven) {
  struct Case {
    std::int32_t id;
    bool four, six, seven;
  };
  // The cases sit on both sides of each edge, and both ends are inclusive: 1960 to 2099, 2180 to
  // 2279 and 2280 to 2299. Ids 2100 to 2179 belong to none of the three ranges.
  constexpr Case kCases[] = {
      {1959, false, false, false}, {1960, true, false, false},  {2099, true, false, false},
      {2100, false, false, false}, {2179, false, false, false}, {2180, false, true, false},
      {2279, false, true, false},  {2280, false, false, true},  {2299, false, false, true},
      {2300, false, false, false},
  };
  for (const Case& c : kCases) {
    const CBushou* b = &world_.Bushou(c.id);
    EXPECT_EQ(IsInBushouIdRange4(b), c.four) << c.id;
    EXPECT_EQ(IsInBushouIdRange6(b), c.six) << c.id;
    EXPECT_EQ(IsInBushouIdRange7(b), c.seven) << c.id;
  }
  EXPECT_FALSE(IsInBushouIdRange4(nullptr));
}

TEST_F(BushouQuestionsTest, HoldingObjectPrefersTheBaseOfTheUnit) {
  EXPECT_EQ(GetBushouHoldingObject(nullptr), nullptr);
  world_.SetActive(Base(4));
  world_.SetActive(Unit(7));
  CBushou& atBase = Officer(1, 0);
  atBase.SetLocationKyoten(world_.Record<CKyoten>(4));
  EXPECT_EQ(GetBushouHoldingObject(&atBase), Base(4));

  CBushou& inUnit = Officer(2, 0);
  inUnit.SetLocationButai(world_.Record<CButai>(7));
  EXPECT_EQ(GetBushouHoldingObject(&inUnit), nullptr) << "a unit without a base";
  world_.SetUnitOwner(Unit(7), Base(8));
  EXPECT_EQ(GetBushouHoldingObject(&inUnit), Base(8));
  // Base 8 is still the unit's owner, so the change to base 9 shows that the holding base takes
  // precedence over the owner.
  world_.Contract().SetButaiHoldingKyoten(Unit(7), Base(9));
  EXPECT_EQ(GetBushouHoldingObject(&inUnit), Base(9));

  CBushou& nameless = world_.Bushou(kNamelessId);
  // Base 4 is active and was returned for a valid officer above, so the null result comes from the
  // officer himself.
  nameless.SetLocationKyoten(world_.Record<CKyoten>(4));
  EXPECT_EQ(GetBushouHoldingObject(&nameless), nullptr);
}

TEST_F(BushouQuestionsTest, GeyaDestinationWithOneOrTwoCandidates) {
  const ParamOverride candidates(ParamId::GEYA_SHINSHOZAI_KOUHO_NUM, 3);
  EXPECT_EQ(PickGeyaDestination(nullptr, nullptr), nullptr);
  // The officers' own base 5 is never put in the map-object list in this test, which leaves this
  // as the only candidate.
  CMapObject* far = Candidate(20, 500);
  for (std::int32_t id = 10; id < 30; ++id) {
    CBushou& b = Officer(id, 0);
    b.SetLocationKyoten(world_.Record<CKyoten>(5));
    EXPECT_EQ(PickGeyaDestination(&b, nullptr), far) << "the only candidate, officer " << id;
  }
  // With two candidates and a limit of three there is no draw: all twenty officers, still at base
  // 5, must pick the nearer one.
  CMapObject* near = Candidate(21, 100);
  for (std::int32_t id = 10; id < 30; ++id) {
    EXPECT_EQ(PickGeyaDestination(&world_.Bushou(id), nullptr), near)
        << "the nearest of two, officer " << id;
  }
}

TEST_F(BushouQuestionsTest, GeyaDestinationDrawsAmongTheNearestAndRepeats) {
  const ParamOverride candidates(ParamId::GEYA_SHINSHOZAI_KOUHO_NUM, 3);
  // Listed out of order; areas 10, 20, 30, 40 and 50 units away from the officers.
  CMapObject* byDistance[5] = {};
  // The bases enter the list in the order 40, 10, 50, 30, 20 units away. Taking the first three of
  // the list instead of the three nearest would give a different set.
  for (const std::int32_t k : {3, 0, 4, 2, 1}) byDistance[k] = Candidate(30 + k, 10 * (k + 1));
  std::set<CMapObject*> chosen;
  for (std::int32_t id = 10; id < 60; ++id) {
    CBushou& b = Officer(id, 0);
    b.SetLocationKyoten(world_.Record<CKyoten>(5));
    world_.Contract().SetMapPosition(Base(5), {0, 0});
    CMapObject* pick = PickGeyaDestination(&b, nullptr);
    EXPECT_EQ(PickGeyaDestination(&b, nullptr), pick) << "repeatable, officer " << id;
    chosen.insert(pick);
  }
  // Equality checks two things at once: each of the three nearest bases is drawn by at least one
  // of the fifty officers, and the ones 40 and 50 units away are never drawn.
  EXPECT_EQ(chosen, (std::set<CMapObject*>{byDistance[0], byDistance[1], byDistance[2]}));
}

TEST_F(BushouQuestionsTest, GeyaDestinationSkipsInactiveBranchAndExcludedObjects) {
  // With a limit of one there is no draw, so the nearest object that qualifies is the exact
  // answer.
  const ParamOverride candidates(ParamId::GEYA_SHINSHOZAI_KOUHO_NUM, 1);
  CSeiryoku* excluded = &world_.Seiryoku(4);
  CMapObject* owned = Candidate(40, 10);
  world_.SetMapObjectSeiryoku(owned, excluded);
  CMapObject* branch = Candidate(41, 20);
  world_.SetHonjou(AsKyoten(branch), false);
  CMapObject* inactive = Candidate(42, 30);
  world_.SetInactive(inactive);
  CMapObject* open = Candidate(43, 40);
  world_.SetActive(Base(5));
  CBushou& b = Officer(1, 0);
  b.SetLocationKyoten(world_.Record<CKyoten>(5));
  EXPECT_EQ(PickGeyaDestination(&b, nullptr), owned);
  // Excluding the clan drops the base at 10, the branch at 20 is not a main castle and the one at
  // 30 is inactive, so the base at 40 is left.
  EXPECT_EQ(PickGeyaDestination(&b, excluded), open);
  world_.SetInactive(open);
  EXPECT_EQ(PickGeyaDestination(&b, excluded), Base(5)) << "nothing qualifies: he stays";
}

TEST_F(BushouQuestionsTest, GeyaDestinationOfAHostageOrAnOfficerWithoutPlace) {
  // This base would suit an ordinary officer. It is here to show that the hostage and the officer
  // without a location do not get it.
  Candidate(40, 10);
  CBushou& hostage = Officer(1, 0);
  hostage.status = BushouStatus::Hostage;
  hostage.SetLocationKyoten(world_.Record<CKyoten>(5));
  EXPECT_EQ(PickGeyaDestination(&hostage, nullptr), world_.Record<CKyoten>(0)) << "held by no clan";
  CBushou& nowhere = Officer(2, 0);
  EXPECT_EQ(PickGeyaDestination(&nowhere, nullptr), nullptr);
}

TEST_F(BushouQuestionsTest, SameEngagementNeedsActiveUnitsOfOneEngagement) {
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetLocationButai(world_.Record<CButai>(1));
  b.SetLocationButai(world_.Record<CButai>(2));
  world_.SetActive(Unit(1));
  world_.SetActive(Unit(2));
  world_.Contract().JoinKaisen(Unit(1), 3);
  world_.Contract().JoinKaisen(Unit(2), 4);
  EXPECT_FALSE(AreBushouInSameKaisen(&a, &b)) << "two engagements";
  // Joining engagement 3 replaces the unit's membership of engagement 4, which brings both units
  // together.
  world_.Contract().JoinKaisen(Unit(2), 3);
  EXPECT_TRUE(AreBushouInSameKaisen(&a, &b));
  EXPECT_TRUE(AreBushouInSameKaisen(&b, &a));
  world_.SetInactive(Unit(2));
  EXPECT_FALSE(AreBushouInSameKaisen(&a, &b)) << "an inactive unit";
  // The unit is made active again so that the next result depends only on the officer having moved
  // to a base.
  world_.SetActive(Unit(2));
  b.SetLocationKyoten(world_.Record<CKyoten>(2));
  EXPECT_FALSE(AreBushouInSameKaisen(&a, &b)) << "not in a unit";
  CBushou& nameless = world_.Bushou(kNamelessId);
  // Unit 2 is active and in the same engagement as unit 1, so the officer's missing name is the
  // only reason for the answer.
  nameless.SetLocationButai(world_.Record<CButai>(2));
  EXPECT_FALSE(AreBushouInSameKaisen(&a, &nameless));
  EXPECT_FALSE(AreBushouInSameKaisen(&a, nullptr));
}

TEST_F(BushouQuestionsTest, FixedAnswerHooks) {
  // These checks run while compiling, so the hooks must stay constexpr with their bodies visible
  // through the header, and a changed answer stops the build. The two calls at the end repeat the
  // question with real officers.
  static_assert(!BushouPairHook(nullptr, nullptr));
  static_assert(BushouClanValueHook(nullptr, nullptr) == 0);
  static_assert(BushouColumnHook(5) == -1);
  static_assert(BushouFilterHook(nullptr));
  EXPECT_FALSE(BushouPairHook(&world_.Bushou(1), &world_.Bushou(2)));
  EXPECT_TRUE(BushouFilterHook(&world_.Bushou(1)));
}

}  // namespace
