// Trait teaching: the officer gains the trait, replaces the lower tier of its line or gives
// up the chosen trait, the clan's stock falls by one, refused requests change nothing, and
// the command's availability.
#include "game/command/personnel/tokusei_teaching.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ordinary traits 100..119 of category 4; the taught line: 20 (tier 2) above 21 (tier 1),
// category 1; 30 a lord post (category 6).
constexpr std::int32_t kTeachFiller = 100;
constexpr std::int32_t kTeachTrait = 20;
constexpr std::int32_t kTeachLower = 21;
constexpr std::int32_t kTeachPost = 30;

// The fixture rebuilds the world for each test, so a test starts with the trait table below, an
// empty clan stock for it and an officer who holds nothing.
class TokuseiTeachingTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  TokuseiTeachingTest() {
    // AddTokuseiValue takes a change, not a new total, so adding the negated current value brings
    // the stock of that trait to 0.
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      Trait(id).Reset();
      clanA->AddTokuseiValue(id, -clanA->GetTokuseiValue(id));
    }
    for (std::int32_t id = kTeachFiller; id < kTeachFiller + 20; ++id) Make(id, 4, 1);
    // The upper tier points down to the lower one: trait 20's next is trait 21. This link is what
    // makes 21 the trait that 20 replaces.
    Make(kTeachTrait, 1, 2).next = &Make(kTeachLower, 1, 1);
    Make(kTeachPost, CTokusei::kCategoryRank, 1);
    officer_ = Serve(50, baseA);
    officer_->ClearTokusei();
    world_.Bushou(90).ClearTokusei();
  }

  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  // Category and tier are narrowed to int8_t, so arguments must lie within -128..127. The
  // reference returned is the world's own record, which lets the constructor chain the next link.
  CTokusei& Make(std::int32_t id, std::int32_t category, std::int32_t tier) {
    CTokusei& trait = Trait(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.tier = static_cast<std::int8_t>(tier);
    return trait;
  }
  // Count may be at most 20: the constructor makes just ids 100..119 valid, and 20 fillers use
  // them up.
  void HoldFillers(CBushou* officer, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) officer->SetTokusei(kTeachFiller + i, 1);
  }
  // Ids come out in ascending order, so two snapshots can be compared with == whatever the order
  // of learning.
  std::vector<std::int32_t> Held(const CBushou* officer) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 0; id < kTokuseiCount; ++id)
      if (officer->HasTokusei(id) == 1) ids.push_back(id);
    return ids;
  }
  // A null deleted means that nothing is given up. The taught trait is passed as a pointer to the
  // world's record.
  TokuseiRequest Request(CBushou* officer, std::int32_t trait, const CTokusei* deleted) {
    TokuseiRequest request;
    request.officers.push_back(officer);
    request.traits.push_back(&Trait(trait));
    request.deletedTrait = deleted;
    return request;
  }

  fixtures::MessageIdPresentation ui_;
  CBushou* officer_ = nullptr;
};

TEST_F(TokuseiTeachingTest, TheOfficerGainsReplacesOrGivesUpAndTheStockFallsByOne) {
  struct Case {
    const char* name;
    std::int32_t fillers;
    bool holdsLower;
    // When this is set it overrides the computed trait in the request; the computed one is still
    // checked against expected.
    std::int32_t chosen;    // the trait the player gives up, -1 for the computed one
    std::int32_t expected;  // the trait computed as given up, -1 for none
    std::int32_t gone;      // the trait gone afterwards, -1 for none
    std::int32_t countChange;
  };
  // The second row holds 18 fillers and trait 21, 19 in all. There is room for one more, yet 21
  // still goes and the count stays 19. In the third row no lower tier is held, so nothing is
  // computed and the player's choice, 103, makes the room.
  const Case cases[] = {
      {"19 ordinary traits gain one", 19, false, -1, -1, -1, 1},
      {"19 with the lower tier replace it", 18, true, -1, kTeachLower, kTeachLower, 0},
      {"20 give up the chosen trait", 20, false, kTeachFiller + 3, -1, kTeachFiller + 3, 0},
      {"20 with the lower tier displace it", 19, true, -1, kTeachLower, kTeachLower, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one officer, so traits left by the previous row must go first.
    officer_->ClearTokusei();
    HoldFillers(officer_, c.fillers);
    if (c.holdsLower) officer_->SetTokusei(kTeachLower, 1);
    // The change is worked out from what the last row left: after a teaching the stock is 2, so 1
    // is added to start again from 3.
    clanA->AddTokuseiValue(kTeachTrait, 3 - clanA->GetTokuseiValue(kTeachTrait));
    clanA->AddTokuseiValue(kTeachFiller, 2 - clanA->GetTokuseiValue(kTeachFiller));
    // The lower tier has to be looked up before the teaching, while the officer still holds it.
    const CTokusei* computed = GetTokuseiToDelete(officer_, &Trait(kTeachTrait));
    EXPECT_EQ(computed, c.expected < 0 ? nullptr : &Trait(c.expected));
    const CTokusei* deleted = c.chosen >= 0 ? &Trait(c.chosen) : computed;
    const std::int32_t before = officer_->CountTokusei(1, false);
    // The prediction is taken before the change too. With 20 held and one given up it must say 20,
    // with 19 held and none given up also 20.
    const std::int32_t predicted = CountTokuseiAfterTeaching(officer_, deleted != nullptr);

    EXPECT_TRUE(ApplyTokuseiTeaching(Request(officer_, kTeachTrait, deleted)));
    EXPECT_EQ(officer_->HasTokusei(kTeachTrait), 1);
    if (c.gone >= 0) {
      EXPECT_EQ(officer_->HasTokusei(c.gone), 0);
    }
    EXPECT_EQ(officer_->CountTokusei(1, false), before + c.countChange);
    EXPECT_EQ(predicted, before + c.countChange);
    EXPECT_LE(officer_->CountTokusei(1, true), 20);
    EXPECT_EQ(clanA->GetTokuseiValue(kTeachTrait), 2);
    // Trait 100 was stocked at 2 and must stay there, which shows that the teaching draws on the
    // taught trait's stock alone.
    EXPECT_EQ(clanA->GetTokuseiValue(kTeachFiller), 2);
  }
}

TEST_F(TokuseiTeachingTest, ARefusedTeachingChangesNothing) {
  CBushou* ronin = Ronin(60, baseA);
  struct Case {
    const char* name;
    CBushou* officer;
    std::int32_t fillers;
    std::int32_t held;   // a trait the officer holds besides the fillers, -1 for none
    std::int32_t stock;  // the clan's stock of the taught trait
    std::int32_t deleted;
  };
  // The fourth row differs from a teaching that succeeds by a single trait: 19 fillers would leave
  // room, 20 do not. In the third row trait 21 is named as given up, but the officer holds just
  // 100..119.
  const Case cases[] = {
      {"the officer holds the trait already", officer_, 0, kTeachTrait, 1, -1},
      {"the clan's stock is empty", officer_, 0, -1, 0, -1},
      {"the given-up trait is not his", officer_, 20, -1, 1, kTeachLower},
      {"20 traits and nothing given up", officer_, 20, -1, 1, -1},
      {"an officer without a clan", ronin, 0, -1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.officer->ClearTokusei();
    HoldFillers(c.officer, c.fillers);
    if (c.held >= 0) c.officer->SetTokusei(c.held, 1);
    clanA->AddTokuseiValue(kTeachTrait, c.stock - clanA->GetTokuseiValue(kTeachTrait));
    // The ids are kept rather than a count, since a wrong swap of one trait for another would
    // leave the count equal.
    const std::vector<std::int32_t> before = Held(c.officer);
    const CTokusei* deleted = c.deleted >= 0 ? &Trait(c.deleted) : nullptr;
    EXPECT_FALSE(ApplyTokuseiTeaching(Request(c.officer, kTeachTrait, deleted)));
    EXPECT_EQ(Held(c.officer), before);
    EXPECT_EQ(clanA->GetTokuseiValue(kTeachTrait), c.stock);
  }
  // A request with no officers and no traits must be turned down before its first entries are
  // read.
  EXPECT_FALSE(ApplyTokuseiTeaching(TokuseiRequest{}));
  // The counter runs over the whole test, so this covers the five rows and the empty request
  // together.
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(TokuseiTeachingTest, TheTraitsToGiveUpAreOrdinaryOnesOfATierLowestFirst) {
  Make(kTeachFiller + 1, 4, 0);  // tier 0: never given up
  Trait(kTeachFiller + 2).tier = 3;
  Trait(kTeachFiller + 3).sortOrder = 9;
  Trait(kTeachFiller + 4).sortOrder = 2;
  // Six traits go in and four come out: 30 is left out by its category, 101 by its tier 0.
  for (std::int32_t id : {kTeachPost, kTeachTrait, kTeachFiller + 1, kTeachFiller + 2,
                          kTeachFiller + 3, kTeachFiller + 4})
    officer_->SetTokusei(id, 1);
  std::vector<const CTokusei*> traits;
  CollectTokuseiToGiveUp(officer_, traits);
  // Tier decides first, then sortOrder. Tier 1 gives 104 (order 2) before 103 (order 9), then
  // follow 20 with tier 2 and 102 with tier 3. Plain id order would have put 20 first.
  EXPECT_EQ(traits,
            (std::vector<const CTokusei*>{&Trait(kTeachFiller + 4), &Trait(kTeachFiller + 3),
                                          &Trait(kTeachTrait), &Trait(kTeachFiller + 2)}));
}

TEST_F(TokuseiTeachingTest, TheCommandNeedsAnOrdinaryTraitInStockThatAnOfficerCanLearn) {
  EXPECT_EQ(CheckTokuseiTeachingAvailable(corpsA).msgId, 16438);
  // A lord post in stock does not count as teachable, so the refusal stays the same as with no
  // stock.
  clanA->AddTokuseiValue(kTeachPost, 1);
  EXPECT_EQ(CheckTokuseiTeachingAvailable(corpsA).msgId, 16438);
  clanA->AddTokuseiValue(kTeachTrait, 1);
  std::vector<const CTokusei*> traits;
  CollectClanTraits(clanA, traits);
  EXPECT_EQ(traits, (std::vector<const CTokusei*>{&Trait(kTeachTrait)}));
  const CommandRefusal available = CheckTokuseiTeachingAvailable(corpsA);
  EXPECT_TRUE(available.IsAvailable());

  // The trait is still in stock and can still be learned, so the battle at the base is the sole
  // reason for the refusal that follows.
  world_.Contract().JoinKaisen(baseA, 0);
  const CommandRefusal engaged = CheckTokuseiTeachingAvailable(corpsA);
  EXPECT_FALSE(engaged.IsAvailable());
  EXPECT_EQ(engaged.msgId, 16432);
  // The size is asserted, not just expected, because the next lines index into the arguments.
  ASSERT_EQ(engaged.args.size(), 3u);
  EXPECT_EQ(engaged.args[1].record, &world_.Bushou(90));
  EXPECT_EQ(engaged.args[2].record, clanA);

  const CommandRefusal none = CheckTokuseiTeachingAvailable(nullptr);
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_EQ(none.msgId, CommandRefusal::kWithoutText);
}

}  // namespace
