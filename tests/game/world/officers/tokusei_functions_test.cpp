// The shared trait, court-rank and office functions.
#include "game/world/officers/tokusei_functions.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/edit_bushou_data.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// The functions under test read trait, requirement and profile records from the world by id. The
// helpers fill those records in place, so a record set up twice in one test is the same object
// with its new values.
class TokuseiFunctionsTest : public ::testing::Test {
 protected:
  // A valid trait of a category and tier.
  CTokusei& Trait(std::int32_t id, std::int8_t category = 0, std::int8_t tier = 0) {
    // A repeated call returns the same record but writes category and tier again. Expectations
    // such as &Trait(10, 6) must repeat the original values, since a bare Trait(10) would turn the
    // rank into a trait of category 0.
    CTokusei& trait = *world_.World().GetTokusei(id);
    std::strcpy(trait.name, "Trait");
    trait.category = category;
    trait.tier = tier;
    return trait;
  }
  CBushou& Officer(std::int32_t id, std::initializer_list<std::int32_t> held) {
    CBushou& officer = world_.Bushou(id);
    // Traits are added, not replaced: a second call for the same id keeps the earlier ones. Tests
    // that need a clean officer therefore take a new id.
    for (const std::int32_t t : held) officer.SetTokusei(t, 1);
    return officer;
  }
  // Links the traits into one chain by their next and previous links.
  void Chain(std::initializer_list<CTokusei*> traits) {
    CTokusei* before = nullptr;
    for (CTokusei* trait : traits) {
      // The first trait's previous link is cleared, but the last one's next link is left as it
      // was.
      trait->previous = before;
      if (before != nullptr) before->next = trait;
      before = trait;
    }
  }
  CTokuseiJouken& Requirement(std::int32_t id, std::int8_t minimum, bool femaleOnly = false) {
    CTokuseiJouken& requirement = *world_.World().GetTokuseiJouken(id);
    // All four abilities get the same minimum, so a test passes or fails them together. Calling
    // this again for an id overwrites the earlier requirement.
    requirement.minLea = requirement.minVal = requirement.minInt = requirement.minPol = minimum;
    requirement.femaleOnly = femaleOnly ? 1 : 0;
    return requirement;
  }
  CTokuseiProfile& Profile(std::int32_t id) {
    // A profile's requirement table is indexed by trait id and holds the id of a requirement
    // record. Tests fill the entries they need.
    CTokuseiProfile& profile = *world_.World().GetTokuseiProfile(id);
    std::strcpy(profile.name, "Growth");
    return profile;
  }
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
};

TEST_F(TokuseiFunctionsTest, TheGiverOutranksTheReceiverInGiftRanks) {
  // The giver needs one of the traits 95 to 97, and his highest must be no lower than the
  // receiver's highest. Holding {95, 96} against {96} passes by the 96, while 94 is no gift rank
  // and gives false even against an empty receiver.
  const struct {
    std::initializer_list<std::int32_t> giver, receiver;
    bool outranks;
  } cases[] = {
      {{}, {}, false},    {{95}, {}, true},       {{95}, {96}, false},       {{95}, {97}, false},
      {{96}, {}, true},   {{96}, {95}, true},     {{96}, {96}, true},        {{96}, {97}, false},
      {{97}, {97}, true}, {{95, 96}, {96}, true}, {{}, {95, 96, 97}, false}, {{94}, {}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each case uses two new ids, 300 and 301, then 302 and 303, up to 323, because traits given
    // to one officer would stay for the next case.
    CBushou& giver = Officer(static_cast<std::int32_t>(300 + 2 * i), cases[i].giver);
    CBushou& receiver = Officer(static_cast<std::int32_t>(301 + 2 * i), cases[i].receiver);
    EXPECT_EQ(CheckOkurimonoTraits(&giver, &receiver), cases[i].outranks) << "case " << i;
  }
  EXPECT_FALSE(CheckOkurimonoTraits(nullptr, &world_.Bushou(301)));
  CBushou& high = Officer(330, {96});
  EXPECT_TRUE(CheckOkurimonoTraits(&high, nullptr)) << "a missing receiver holds no rank";
}

TEST_F(TokuseiFunctionsTest, RepresentativeTraitsAreRankOfficeAndOneOfAtLeastAverageTier) {
  // Category 6 marks a rank and category 7 an office; the others compete for the third place.
  Trait(10, 6);
  Trait(11, 7);
  Trait(12, 7);
  Trait(20, 0, 1);
  Trait(21, 0, 3);
  Trait(22, 2, 3);
  // Tier 0 stays out of the average. The tiers 1, 3 and 3 give 7 / 3 = 2, which rules out trait
  // 20; counting this one would give 7 / 4 = 1 and let trait 20 in.
  Trait(23, 0, 0);
  const CBushou& officer = Officer(5, {10, 11, 12, 20, 21, 22, 23});
  const CTokusei* rank = nullptr;
  const CTokusei* office = nullptr;
  const CTokusei* other = nullptr;
  EXPECT_EQ(PickRepresentativeTraits(&officer, false, rank, office, other), 3);
  EXPECT_EQ(rank, &Trait(10, 6));
  EXPECT_EQ(office, &Trait(11, 7));  // the first office
  ASSERT_NE(other, nullptr);
  EXPECT_GE(other->GetTier(), 2);  // the average of 1, 3 and 3 is 2
  const CTokusei* again = nullptr;
  PickRepresentativeTraits(&officer, false, rank, office, again);
  EXPECT_EQ(again, other);  // the draw is keyed

  // With the flag set, just the third kind is picked. The earlier rank and office pointers are
  // still set at this point, so the nulls below show that the function resets them.
  EXPECT_EQ(PickRepresentativeTraits(&officer, true, rank, office, other), 1);
  EXPECT_EQ(rank, nullptr);
  EXPECT_EQ(office, nullptr);
  GameList<const CTokusei*> list;
  EXPECT_EQ(PickRepresentativeTraitList(&officer, false, list), 3);
  ASSERT_EQ(list.size(), 3u);
  // The list form places the rank first, so callers may depend on the order as well as on the
  // count.
  EXPECT_EQ(list.front(), &Trait(10, 6));
}

TEST_F(TokuseiFunctionsTest, AnOfficerWithOnlyTierZeroTraitsHasNoOtherTrait) {
  Trait(30, 0, 0);
  Trait(31, 1, 0);
  const CBushou& officer = Officer(6, {30, 31});
  const CTokusei* rank = nullptr;
  const CTokusei* office = nullptr;
  // Starts at a real trait, so the null expected below proves that the output is cleared when
  // nothing qualifies.
  const CTokusei* other = &Trait(30, 0, 0);
  EXPECT_EQ(PickRepresentativeTraits(&officer, false, rank, office, other), 0);
  EXPECT_EQ(other, nullptr);
  CBushou& invalid = world_.Bushou(kAlwaysValidBushouIds);
  invalid.SetTokusei(31, 1);
  EXPECT_EQ(PickRepresentativeTraits(&invalid, false, rank, office, other), 0);
  EXPECT_EQ(PickRepresentativeTraits(nullptr, false, rank, office, other), 0);
}

TEST_F(TokuseiFunctionsTest, OfficesAndRanksAreTheLowestHeldOfTheirCategory) {
  Trait(40, 7);
  Trait(41, 7);
  Trait(42, 6);
  // Trait 41 is given before 40, yet 40 is the office found: the lowest id decides, not the order
  // of granting.
  const CBushou& officer = Officer(7, {41, 40, 42});
  EXPECT_EQ(FindOfficerOffice(&officer), &Trait(40, 7));
  EXPECT_EQ(FindOfficerRank(&officer), &Trait(42, 6));
  EXPECT_EQ(FindOfficerRank(&Officer(8, {40})), nullptr);
  EXPECT_EQ(FindOfficerOffice(nullptr), nullptr);
}

TEST_F(TokuseiFunctionsTest, ClanOfficesAreTheOfficesOfItsTableButNinetyFiveToNinetySeven) {
  CSeiryoku& clan = world_.Seiryoku(3);
  // Trait 96 has the office category and a value in the clan's table like the other two, so only
  // the exception for 95 to 97 keeps it out.
  for (const std::int32_t id : {60, 61, 96}) {
    Trait(id, 7);
    clan.AddTokuseiValue(id, 2);
  }
  // These two each lack one condition: 62 is an office without an entry in the clan's table, and
  // 63 has an entry but is of another category.
  Trait(62, 7);
  Trait(63, 5);
  clan.AddTokuseiValue(63, 2);
  // Begins with an unrelated trait to show that the function replaces the contents instead of
  // appending.
  GameList<const CTokusei*> list = {&Trait(1)};
  EXPECT_EQ(ListClanOffices(&clan, list), 2);
  EXPECT_EQ(list, (GameList<const CTokusei*>{&Trait(60, 7), &Trait(61, 7)}));
}

TEST_F(TokuseiFunctionsTest, RankPeriodsFollowGradeAndStance) {
  params_.Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_YUUKOUKIKAN, 5)
      .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_MONEY, 3000);
  CSeiryoku& clan = world_.Seiryoku(2);
  world_.MakeSeiryokuValid(&clan);
  struct Case {
    std::int32_t innovation;
    std::int8_t grade;
    std::int32_t period;
  };
  // The base of 5 grows with the clan's distance from innovation 800, by 1, 5 and 13 here, and is
  // then multiplied by tenths that rise with the grade. The fraction is dropped: 18 x 16 / 10 =
  // 28.8 gives 28.
  const Case cases[] = {
      {800, 0, 6},    // (5 + 1) * 10 / 10
      {500, 6, 13},   // (5 + 5) * 13 / 10
      {100, 14, 28},  // (5 + 13) * 16 / 10
      {100, 15, 0},   // beyond the grade table
  };
  CTokusei& rank = Trait(70, 6);
  for (const Case& c : cases) {
    clan.SetInnovation(c.innovation);
    rank.grade = c.grade;
    EXPECT_EQ(KaniRecommendationPeriod(&clan, &rank), c.period) << int{c.grade};
  }
  // The loop leaves the grade at 15. The period for that grade is 0, but the cost is still worked
  // out: 16 x 3000 = 48000.
  EXPECT_EQ(KaniMoneyCost(&rank), 16 * 3000);
  EXPECT_EQ(KaniRecommendationPeriod(&clan, nullptr), 0);
}

TEST_F(TokuseiFunctionsTest, OfficePeriodsDoubleWhileTheThresholdReachesTheClansPower) {
  params_.Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_YAKUSHOKU_YUUKOUKIKAN, 5)
      .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 25)
      .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 200);
  CSeiryoku& clan = world_.Seiryoku(2);
  world_.MakeSeiryokuValid(&clan);
  clan.SetInnovation(800);
  CTokusei& office = Trait(80, 7);
  office.grade = 2;  // threshold 200 + 16 * 25 = 600
  // The threshold of 600 is compared with one and a half times the power: 400 gives exactly 600
  // and still doubles, while 401 gives 601 and does not. The two values hold the boundary from
  // both sides.
  std::int32_t power = 400;
  // Captures power by reference, so assigning to it below changes what the next call sees without
  // installing the rule again.
  world_.Contract().listRules.kokuryoku = [&power](const CSeiryoku*) { return power; };
  bool doubled = false;
  EXPECT_EQ(OfficePeriod(&clan, &office, doubled), 16);  // 600 >= 600: (5 + 3) * 2
  EXPECT_TRUE(doubled);
  power = 401;
  EXPECT_EQ(OfficePeriod(&clan, &office, doubled), 8);
  // The flag was true from the call before, so the function must write false as well as true.
  EXPECT_FALSE(doubled);
  office.grade = 15;
  EXPECT_EQ(OfficePeriod(&clan, &office, doubled), 0);
}

TEST_F(TokuseiFunctionsTest, LoyaltyCorrectionsFollowGradeAndPersonality) {
  // The factors are in tenths: 20 doubles V, 35 multiplies it by 3.5 and 5 halves it. Fractions
  // are dropped, so 21 x 35 / 10 = 73.5 gives 73 and 21 x 5 / 10 = 10.5 gives 10.
  params_.Set(ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_MEI, 20)
      .Set(ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_RI, 35)
      .Set(ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_SHI, 5);
  CBushou& officer = Officer(9, {});
  CTokusei& rank = Trait(71, 6);
  rank.grade = 9;  // V = 21
  // Personalities 0, 3 and 7 each select a different one of the three parameters, so a wrong
  // mapping changes the result.
  officer.SetPersonality(0);
  EXPECT_EQ(KaniLoyaltyCorrection(&officer, &rank), 21 * 20 / 10);
  officer.SetPersonality(3);
  EXPECT_EQ(KaniLoyaltyCorrection(&officer, &rank), 21 * 35 / 10);
  officer.SetPersonality(7);
  EXPECT_EQ(KaniLoyaltyCorrection(&officer, &rank), 21 * 5 / 10);
  rank.grade = 15;
  EXPECT_EQ(KaniLoyaltyCorrection(&officer, &rank), 0);
}

TEST_F(TokuseiFunctionsTest, TraitValuesCountHeldAndTemporaryTraitsOnce) {
  CTokusei& plain = Trait(90);
  // Each trait has its own power of ten in values[5], so the sum shows which ones were counted. A
  // trait with a non-zero duration counts through the officer's temporary entry and not through
  // its held bit: 10 + 1000 = 1010, without the 100.
  CTokusei& timed = Trait(91);
  CTokusei& granted = Trait(92);
  plain.values[0] = 4;
  plain.values[5] = 10;
  timed.values[5] = 100;
  timed.duration = 3;
  granted.values[5] = 1000;
  granted.duration = -1;
  CBushou& officer = Officer(11, {90, 91});
  officer.SetTempTokusei(&granted, 5);
  EXPECT_EQ(SumOfficerTraitValues(&officer, 5), 1010);  // the timed bit does not count
  // Reads values[0], where just the plain trait has an entry. The granted trait has nothing there
  // and gives 0.
  EXPECT_EQ(OfficerTraitValue(&officer, &plain), 4);
  EXPECT_EQ(OfficerTraitValue(&officer, &granted), 0);
  EXPECT_EQ(SumOfficerTraitValues(nullptr, 5), 0);

  // One read of the table serves a pass over several officers alike.
  const TraitValueColumn column(5);
  EXPECT_EQ(column.SumFor(&officer), 1010);
  // Officer 12 holds trait 92 as an ordinary bit without a temporary entry, so its 1000 stays out
  // and 10 remains.
  EXPECT_EQ(column.SumFor(&Officer(12, {90, 92})), 10) << "a granted trait counts by its timer";
  EXPECT_EQ(column.SumFor(&Officer(13, {})), 0);
  EXPECT_EQ(column.SumFor(nullptr), 0);
}

TEST_F(TokuseiFunctionsTest, ChainsAreFollowedByTheirNextLinks) {
  CTokusei& a = Trait(100, 0, 1);
  CTokusei& b = Trait(101, 0, 2);
  CTokusei& c = Trait(102, 0, 3);
  CTokusei& d = Trait(103, 0, 1);
  Chain({&a, &b, &c});
  EXPECT_TRUE(IsInTraitChain(&c, &a));
  EXPECT_TRUE(IsInTraitChain(&b, &a));
  EXPECT_FALSE(IsInTraitChain(&a, &c));  // c has no next link
  // The walk begins at the start trait's next link, so a trait is not part of its own chain.
  EXPECT_FALSE(IsInTraitChain(&a, &a));
  EXPECT_FALSE(IsInTraitChain(&d, &a));
  EXPECT_FALSE(IsInTraitChain(nullptr, &a));
  // A loop in the file's links ends the walk after its step limit.
  c.next = &a;
  // The links now run a, b, c and back to a, with no null to stop at. Since d is not among them,
  // only the step limit can end the search.
  EXPECT_FALSE(IsInTraitChain(&d, &a));
}

TEST_F(TokuseiFunctionsTest, TheHeldTraitOfAChainIsTheLowerPreviousOrALaterForm) {
  CTokusei& a = Trait(110, 0, 1);
  CTokusei& b = Trait(111, 0, 2);
  CTokusei& c = Trait(112, 0, 3);
  Chain({&a, &b, &c});
  EXPECT_EQ(FindHeldTraitInChain(&Officer(12, {110}), &b), &a);
  // The later form is two links away, so the search must go beyond the direct successor.
  EXPECT_EQ(FindHeldTraitInChain(&Officer(13, {112}), &a), &c);
  // Puts a on the same tier as b. The link between them is unchanged, so the null result comes
  // from the tier test alone.
  a.tier = 2;  // a previous form of the same tier does not count
  EXPECT_EQ(FindHeldTraitInChain(&Officer(14, {110}), &b), nullptr);
  EXPECT_EQ(FindHeldTraitInChain(&Officer(15, {}), &a), nullptr);
}

TEST_F(TokuseiFunctionsTest, TheGrowthTypeTestUsesTwentyOrZeroAndTheFemaleAllowance) {
  CTokusei& trait = Trait(120);
  CTokuseiProfile& profile = Profile(5);
  profile.requirement[120] = 4;
  Requirement(4, 20);
  // The last flag chooses the ability value compared with the minimum: false tests with 20, true
  // with 0. A minimum of 20 is thus met at its limit in the first call and missed in the second.
  EXPECT_TRUE(MeetsTraitProfile(&trait, &profile, false, false));
  EXPECT_FALSE(MeetsTraitProfile(&trait, &profile, false, true));
  Requirement(4, 0, true);
  // The minimum is now 0, which even the zero test meets, so the female flag alone decides between
  // these two calls.
  EXPECT_TRUE(MeetsTraitProfile(&trait, &profile, true, true));
  EXPECT_FALSE(MeetsTraitProfile(&trait, &profile, false, true));
  // With 255 as the entry the trait cannot be met, even with the flags that passed a moment ago.
  profile.requirement[120] = 255;
  EXPECT_FALSE(MeetsTraitProfile(&trait, &profile, true, true));
}

TEST_F(TokuseiFunctionsTest, EditClassesFollowSlotsChainsAndRequirements) {
  CTokusei& low = Trait(130, 0, 1);
  CTokusei& mid = Trait(131, 0, 2);
  CTokusei& high = Trait(132, 0, 3);
  CTokusei& single = Trait(133, 0, 1);
  Chain({&low, &mid, &high});
  CTokuseiProfile& profile = Profile(8);
  // The chain needs 15 in each ability, which 20 meets and 0 does not. The single trait needs 0
  // and is met either way.
  for (const std::int32_t id : {130, 131, 132}) profile.requirement[id] = 10;
  profile.requirement[133] = 11;
  Requirement(10, 15);
  Requirement(11, 0);
  CEditBushouData edit;
  edit.growthType = 8;
  // -1 marks an empty slot. It must be written before the first check so that no slot names a
  // trait.
  edit.tokusei.fill(-1);

  EXPECT_EQ(ClassifyEditTrait(&single, &edit), 1);  // met with nothing
  EXPECT_EQ(ClassifyEditTrait(&low, &edit), 2);     // met only with abilities
  EXPECT_EQ(ClassifyEditTrait(&mid, &edit), 3);     // an earlier form is learnable
  edit.tokusei[0] = 132;
  EXPECT_EQ(ClassifyEditTrait(&low, &edit), 3);  // a later form is held
  // Slot 0 is overwritten, so the edit holds one form of the chain at a time. Holding the direct
  // previous form makes the next one freely selectable, class 0, while holding a later form blocks
  // an earlier one with class 3.
  edit.tokusei[0] = 130;
  EXPECT_EQ(ClassifyEditTrait(&mid, &edit), 0);  // its previous form is held
  edit.tokusei[0] = 131;
  EXPECT_EQ(ClassifyEditTrait(&low, &edit), 3);

  // A held trait answers 1 before any requirement is tested.
  edit.tokusei[5] = 133;
  // Removes the requirement while the trait sits in slot 5. The answer stays 1, so holding it is
  // tested before the profile entry.
  profile.requirement[133] = 255;
  EXPECT_EQ(ClassifyEditTrait(&single, &edit), 1);
  EXPECT_EQ(ClassifyEditTrait(&single, nullptr), 0);
  edit.growthType = 200;
  // Trait 133 is still held, yet the result is 0: without a usable growth type, even a held trait
  // gets no class.
  EXPECT_EQ(ClassifyEditTrait(&single, &edit), 0);
}

TEST_F(TokuseiFunctionsTest, AMaleEditOfficerNeverMeetsAFemaleOnlyRequirement) {
  CTokusei& trait = Trait(140);
  CTokuseiProfile& profile = Profile(9);
  profile.requirement[140] = 12;
  // A minimum of 0 takes abilities out of the question, so the change from 1 to 0 below follows
  // from the officer's sex alone.
  Requirement(12, 0, true);
  CEditBushouData edit;
  edit.growthType = 9;
  edit.tokusei.fill(-1);
  edit.male = 0;
  EXPECT_EQ(ClassifyEditTrait(&trait, &edit), 1);
  edit.male = 1;
  EXPECT_EQ(ClassifyEditTrait(&trait, &edit), 0);
}

}  // namespace
