/*
 * Checks which traits an officer can learn, which ones a new trait pushes out and what growth
 * gives him, first on small hand-built tables and then on random ones. The fixture resets the
 * trait and requirement tables and growth profile 0; tests offer traits through that profile and
 * tie them together with next and previous links. Grow runs the growth rule and Held reads the
 * outcome back as ids. The random test compares GrowTokusei with a literal growth routine. Links,
 * tiers and requirement entries must be set before the call that reads them.
 */
#include "game/world/rules/officers/tokusei_rules.h"

#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/literal_tokusei_growth.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

class TokuseiRulesTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  TokuseiRulesTest() {
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) Trait(id).Reset();
    for (std::int32_t id = 0; id < 44; ++id) Need(id).Reset();
    Profile(0).Reset();
    std::snprintf(Profile(0).name, sizeof Profile(0).name, "Growth");
    // Requirement 1: met by everyone; requirement 2: leadership 10 and politics 5.
    SetNeed(Need(1), 0, 0, 0, 0);
    SetNeed(Need(2), 10, 0, 0, 5);
    officer_ = Serve(50, baseA);
    lord_ = &world_.Bushou(90);
    officer_->ClearTokusei();
    lord_->ClearTokusei();
  }

  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  CTokuseiJouken& Need(std::int32_t id) { return *world_.World().GetTokuseiJouken(id); }
  CTokuseiProfile& Profile(std::int32_t id) { return *world_.World().GetTokuseiProfile(id); }
  // Also clears femaleOnly, so a test that wants a rule for women has to set the flag after this
  // call. Thresholds are narrowed to eight bits and must fit -128 to 127.
  static void SetNeed(CTokuseiJouken& need, std::int32_t lea, std::int32_t val, std::int32_t intel,
                      std::int32_t pol) {
    need.minLea = static_cast<std::int8_t>(lea);
    need.minVal = static_cast<std::int8_t>(val);
    need.minInt = static_cast<std::int8_t>(intel);
    need.minPol = static_cast<std::int8_t>(pol);
    need.femaleOnly = 0;
  }
  // A valid trait that growth type 0 offers through requirement 1.
  CTokusei& Offer(std::int32_t id, std::int32_t category, std::int32_t tier) {
    CTokusei& trait = Trait(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.tier = static_cast<std::int8_t>(tier);
    // Overwrites the profile entry, so a test that needs another requirement assigns it after
    // Offer, as the growth test for trait 30 does.
    Profile(0).requirement[id] = 1;
    return trait;
  }
  std::vector<std::int32_t> Held(const CBushou* officer) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      if (officer->HasTokusei(id) == 1) ids.push_back(id);
    }
    return ids;
  }
  void Grow(CBushou* officer) { GrowTokusei(GrowTokuseiRequest{.officer = officer}); }

  CBushou* officer_ = nullptr;
  CBushou* lord_ = nullptr;
};

TEST_F(TokuseiRulesTest, ATierThreeTraitDropsTheTierOneAndTwoOfItsLine) {
  CTokusei& low = Offer(10, 1, 1);
  CTokusei& mid = Offer(11, 1, 2);
  CTokusei& top = Offer(12, 1, 3);
  // next leads down the line, 12 to 11 to 10. Learning 12 has to follow two links to drop both,
  // since 12 itself names only 11.
  top.next = &mid;
  mid.next = &low;
  officer_->SetTokusei(10, 1);
  officer_->SetTokusei(11, 1);
  LearnTokusei(officer_, &top, nullptr);
  EXPECT_EQ(Held(officer_), (std::vector<std::int32_t>{12}));
  // Holding the tier-2 form, the tier-1 form cannot be learned again in a blocking line
  // category; in a free category it can.
  officer_->ClearTokusei();
  officer_->SetTokusei(11, 1);
  EXPECT_FALSE(CanLearnTokusei(officer_, &low, true));
  low.category = mid.category = 4;
  EXPECT_TRUE(CanLearnTokusei(officer_, &low, true));
}

TEST_F(TokuseiRulesTest, ALowerTierSideTraitIsDroppedAndAHigherOneBlocksTheTrait) {
  CTokusei& trait = Offer(20, 4, 2);
  CTokusei& side = Offer(21, 4, 1);
  trait.previous = &side;
  officer_->SetTokusei(21, 1);
  LearnTokusei(officer_, &trait, nullptr);
  EXPECT_EQ(Held(officer_), (std::vector<std::int32_t>{20}));
  // A held trait whose side link is the candidate blocks it at an equal or higher tier.
  officer_->ClearTokusei();
  // The side link now runs the other way, from the held 21 to the candidate 20. With 20 at tier 2,
  // a held tier 2 blocks it and a held tier 1 does not.
  side.previous = &trait;
  trait.previous = nullptr;
  side.tier = 2;
  officer_->SetTokusei(21, 1);
  EXPECT_FALSE(CanLearnTokusei(officer_, &trait, true));
  side.tier = 1;
  EXPECT_TRUE(CanLearnTokusei(officer_, &trait, true));
}

TEST_F(TokuseiRulesTest, OnlyAFemaleOfficerLearnsTraits107And108) {
  const struct {
    std::int32_t id;
    bool female;
    bool learns;
  } cases[] = {{107, false, false},
               {108, false, false},
               {107, true, true},
               {108, true, true},
               {106, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Offer uses requirement 1, which has no sex rule, so a refusal here comes from the ids 107
    // and 108 themselves; 106 is the control that a man does learn.
    Offer(c.id, 4, 1);
    officer_->ClearTokusei();
    officer_->SetFemale(c.female ? 1 : 0);
    Grow(officer_);
    EXPECT_EQ(officer_->HasTokusei(c.id) == 1, c.learns);
  }
}

TEST_F(TokuseiRulesTest, GrowthFollowsTheProfileRequirementAndItsExcludedEntries) {
  const struct {
    std::uint8_t requirement;
    std::int16_t leaExp;
    bool learns;
  } cases[] = {{2, 1000, true},  {2, 999, false},   {1, 0, true},
               {0, 2000, false}, {22, 2000, false}, {CTokuseiProfile::kNotInProfile, 0, false}};
  // Requirements 0 and 22 are made as easy as 1, so their rows fail because growth excludes these
  // two numbers and not because a threshold is missed.
  SetNeed(Need(0), 0, 0, 0, 0);
  SetNeed(Need(22), 0, 0, 0, 0);
  Offer(30, 4, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.requirement));
    Profile(0).requirement[30] = c.requirement;
    officer_->ClearTokusei();
    // A hundred points of experience make one of ability in these rows: 1000 reaches the minimum
    // of 10 and 999 falls short. Politics at 500 meets its minimum of 5 exactly.
    officer_->tousotsuExp = c.leaExp;
    officer_->seijiExp = 500;
    Grow(officer_);
    EXPECT_EQ(officer_->HasTokusei(30) == 1, c.learns);
  }
  // A negative threshold is never met, nor a female-only one by a male officer.
  Profile(0).requirement[30] = 2;
  officer_->ClearTokusei();
  officer_->tousotsuExp = 2000;
  Need(2).minVal = -1;
  EXPECT_FALSE(CanLearnTokusei(officer_, &Trait(30), true));
  Need(2).minVal = 0;
  Need(2).femaleOnly = 1;
  EXPECT_FALSE(CanLearnTokusei(officer_, &Trait(30), true));
  // With false as the last argument the requirement is not applied, so the female-only rule that
  // refused him just above no longer matters.
  EXPECT_TRUE(CanLearnTokusei(officer_, &Trait(30), false));
}

// The edit data's default traits: the growth type's rule accepts the sex, and from the start
// only a rule without minimums grants the trait.
TEST_F(TokuseiRulesTest, AGrowthTypeGrantsFromTheStartOnlyTraitsWithoutMinimums) {
  SetNeed(Need(3), 0, 0, 0, 0);
  Need(3).femaleOnly = 1;
  Offer(30, 4, 1);
  const struct {
    const char* name;
    std::uint8_t requirement;
    bool female;
    bool start;
    bool fits;
  } cases[] = {
      {"no minimum, from the start", 1, false, true, true},
      {"a minimum, from the start", 2, false, true, false},
      {"a minimum, later on", 2, false, false, true},
      {"for women, a man", 3, false, true, false},
      {"for women, a woman", 3, true, true, true},
      {"not in the growth type", CTokuseiProfile::kNotInProfile, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile(0).requirement[30] = c.requirement;
    // Both overloads, by pointer and by id, must agree on each row. Entry 2 shows the role of
    // start: with true its minimums rule the trait out, with false they are ignored.
    EXPECT_EQ(TokuseiFitsProfile(&Trait(30), &Profile(0), c.female, c.start), c.fits);
    EXPECT_EQ(TokuseiFitsProfile(30, 0, c.female, c.start), c.fits);
  }
  EXPECT_FALSE(TokuseiFitsProfile(&Trait(30), nullptr, true, false));
  EXPECT_FALSE(TokuseiFitsProfile(31, 0, true, false));  // not a valid trait
}

TEST_F(TokuseiRulesTest, TheTwentyFirstOrdinaryTraitComesOnlyByReplacementAndRanksNeverCount) {
  for (std::int32_t id = 0; id < 20; ++id) {
    Offer(id, 4, 1);
    officer_->SetTokusei(id, 1);
  }
  CTokusei& unlinked = Offer(40, 4, 1);
  CTokusei& successor = Offer(41, 4, 2);
  successor.next = &Trait(5);
  // The result is -2 when there is no room and nothing to replace, -1 when a place is free, and
  // otherwise the id to drop, here 5 through successor.next.
  ASSERT_EQ(GetTokuseiToReplaceIndex(officer_, &unlinked), -2);
  ASSERT_EQ(GetTokuseiToReplaceIndex(officer_, &successor), 5);
  Grow(officer_);
  EXPECT_EQ(officer_->HasTokusei(40), 0);
  EXPECT_EQ(officer_->HasTokusei(41), 1);
  EXPECT_EQ(officer_->HasTokusei(5), 0);
  EXPECT_EQ(officer_->CountTokusei(1, true), 20);

  // With 19 ordinary traits and a court rank, the next ordinary one needs no replacement.
  officer_->SetTokusei(41, 0);
  // Dropping 41 leaves 19. Traits 5 and 41 are no longer held but would still be offered, and
  // either could take the free place before 40, so both leave the profile.
  Profile(0).requirement[5] = Profile(0).requirement[41] = CTokuseiProfile::kNotInProfile;
  Offer(60, CTokusei::kCategoryOffice, 1);
  officer_->SetTokusei(60, 1);
  EXPECT_EQ(GetTokuseiToReplaceIndex(officer_, &unlinked), -1);
  Grow(officer_);
  EXPECT_EQ(officer_->HasTokusei(40), 1);
  EXPECT_EQ(officer_->CountTokusei(1, true), 20);
  EXPECT_EQ(GetTokuseiToReplaceIndex(nullptr, &unlinked), -2);
}

TEST_F(TokuseiRulesTest, RankLaddersOpenOnlyAboveTheHeldRung) {
  CTokusei& rankLow = Offer(70, CTokusei::kCategoryOffice, 1);
  CTokusei& rankHigh = Offer(71, CTokusei::kCategoryOffice, 1);
  CTokusei& postLow = Offer(80, CTokusei::kCategoryRank, 1);
  CTokusei& postHigh = Offer(81, CTokusei::kCategoryRank, 1);
  // All four share tier 1, so grade has to order them. An equal grade is not higher, so holding 71
  // at grade 2 also refuses 71 itself.
  rankHigh.grade = postHigh.grade = 2;
  EXPECT_TRUE(IsKaniHigher(officer_, &rankLow));
  officer_->SetTokusei(71, 1);
  EXPECT_FALSE(IsKaniHigher(officer_, &rankLow));
  EXPECT_FALSE(IsKaniHigher(officer_, &rankHigh));
  officer_->SetTokusei(71, 0);
  officer_->SetTokusei(70, 1);
  EXPECT_TRUE(IsKaniHigher(officer_, &rankHigh));
  // Lord posts: only a clan lord, and only above the post he holds.
  EXPECT_FALSE(IsYakushokuHigher(officer_, &postLow));
  EXPECT_TRUE(IsYakushokuHigher(lord_, &postLow));
  // The lord holds no post yet, so this refusal comes from the category: a court rank is not a
  // step on the post ladder.
  EXPECT_FALSE(IsYakushokuHigher(lord_, &rankHigh));
  lord_->SetTokusei(81, 1);
  EXPECT_FALSE(IsYakushokuHigher(lord_, &postLow));
  EXPECT_FALSE(CanLearnTokusei(lord_, &postLow, true));
}

TEST_F(TokuseiRulesTest, TheFastGrowthEqualsTheLiteralOneOnRandomOfficers) {
  std::mt19937 rng(41152);
  auto draw = [&rng](std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
  };
  // A random table: short lines of lower links, side links, all categories and tiers.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    CTokusei& trait = Trait(id);
    if (draw(0, 9) != 0) world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(draw(0, 9));
    trait.tier = static_cast<std::int8_t>(draw(1, 3));
    trait.grade = static_cast<std::int8_t>(draw(0, 4));
    // Lower links go only to smaller ids, at most six below: trait 10 may link to 4 through 9,
    // trait 0 to none. Following next therefore ends, while the side link may point to any id,
    // even the trait itself.
    trait.next = id > 0 && draw(0, 2) != 0 ? &Trait(draw(std::max(0, id - 6), id - 1)) : nullptr;
    trait.previous = draw(0, 4) == 0 ? &Trait(draw(0, kTokuseiCount - 1)) : nullptr;
  }
  for (std::int32_t i = 0; i < 44; ++i)
    SetNeed(Need(i), draw(-1, 12), draw(0, 12), draw(0, 12), draw(0, 12));
  for (std::int32_t i = 0; i < 4; ++i) {
    Profile(i).Reset();
    std::snprintf(Profile(i).name, sizeof Profile(i).name, "Growth %d", i);
    for (std::uint8_t& entry : Profile(i).requirement)
      entry =
          draw(0, 5) == 0 ? CTokuseiProfile::kNotInProfile : static_cast<std::uint8_t>(draw(0, 43));
  }
  // Built after the last change to the traits and shared by all 1000 rounds, which alter the
  // officers only.
  const TokuseiLineIndex index;
  const std::array<CBushou*, 2> officers = {officer_, lord_};
  std::int32_t changedRounds = 0;
  for (std::int32_t round = 0; round < 1000; ++round) {
    CBushou* officer = officers[static_cast<std::size_t>(draw(0, 1))];
    officer->ClearTokusei();
    // Up to 30 draws with repeats possible, so an officer may start below, at or above the limit
    // of 20 ordinary traits.
    for (std::int32_t n = draw(0, 30); n > 0; --n) officer->SetTokusei(draw(0, 246), 1);
    officer->SetFemale(draw(0, 1));
    officer->tokuseiProfile = static_cast<std::uint8_t>(draw(0, 4));
    officer->tousotsuExp = static_cast<std::int16_t>(draw(0, 1200));
    officer->buyuuExp = static_cast<std::int16_t>(draw(0, 1200));
    officer->chiryakuExp = static_cast<std::int16_t>(draw(0, 1200));
    officer->seijiExp = static_cast<std::int16_t>(draw(0, 1200));
    // The literal version runs first and changes the officer, so his starting traits are kept and
    // put back for the fast one, which would otherwise grow from an already grown set.
    const std::vector<std::int32_t> start = Held(officer);

    rules_test::LiteralGrowTokusei(officer);
    const std::vector<std::int32_t> literal = Held(officer);
    if (literal != start) ++changedRounds;
    officer->ClearTokusei();
    for (const std::int32_t id : start) officer->SetTokusei(id, 1);
    GrowTokusei(GrowTokuseiRequest{.officer = officer, .index = &index});
    ASSERT_EQ(Held(officer), literal) << "round " << round;
  }
  // The table is rich enough that most rounds learn or replace something.
  EXPECT_GT(changedRounds, 500);
}

TEST_F(TokuseiRulesTest, TheCastleLordBonusReachesEveryOtherResidentButTheClanLord) {
  CBushou* castellan = Serve(51, baseA);
  CBushou* resident = Serve(52, baseA);
  baseA->SetJoushu(castellan);
  ASSERT_TRUE(castellan->IsJoushu());
  CTokusei& bonus = Offer(kCastleLordBonusTokusei, 4, 1);
  bonus.values[0] = 7;
  // Starts the lord's factor at 0, so the 0 expected of him below shows that he got no bonus.
  lord_->SetChuuseiFactor(25, 0);
  LearnTokusei(castellan, &bonus, nullptr);
  EXPECT_EQ(resident->chuuseiFactors[25], 7);
  EXPECT_EQ(officer_->chuuseiFactors[25], 7);
  EXPECT_EQ(castellan->chuuseiFactors[25], 0);
  EXPECT_EQ(lord_->chuuseiFactors[25], 0);
  // Forgetting the trait takes the same 7 back, so the resident's factor returns to 0.
  ForgetTokusei(castellan, &bonus, false);
  EXPECT_EQ(resident->chuuseiFactors[25], 0);
}

}  // namespace
