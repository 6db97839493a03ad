// A clan's name and crest after a change of lord, the trait-count limit and enlisting an
// officer at a base.
#include "game/world/rules/clans/clan_rules.h"

#include "game/core/param_table.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs the clan and officer rules on clans A and B of the shared rules world. The naming and crest
// tests first make a new lord through NewLord, which also seats him as clan A's lord, and then
// pass the old and the new lord to the rule. The remaining tests build traits or a growth type by
// hand and ask whether an officer may learn more or what he gains on joining a corps.
class ClanRulesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  ClanRulesTest() { world_.SetSeiryokuInPlay({clanA, clanB}); }
  CBushou* NewLord(std::int32_t id, const char* family, std::int16_t lineage) {
    CBushou* lord = &world_.Bushou(id);
    lord->SetFamilyName(family);
    lord->SetLineage(lineage);
    clanA->SetDaimyou(lord);
    return lord;
  }
};

// The rule compares the family names of the two lords it is given. Oda to Oda leaves the stored
// name "Kept", and Oda to Hashiba replaces it. GetName adds " Clan" to the stored text, so the
// expected strings carry that suffix.
TEST_F(ClanRulesTest, NameFollowsTheFamilyNameOnlyWhenItChanges) {
  CBushou* old = &world_.Bushou(90);
  old->SetFamilyName("Oda");
  clanA->SetName("Kept");
  UpdateSeiryokuNameAndKamon(old, NewLord(40, "Oda", 3), clanA);
  EXPECT_STREQ(clanA->GetName(), "Kept Clan");
  UpdateSeiryokuNameAndKamon(old, NewLord(41, "Hashiba", 3), clanA);
  EXPECT_STREQ(clanA->GetName(), "Hashiba Clan");
}

// The old lord may be null here. Crest 120 is within 250 and stays although the lineage is 7;
// crest 300 is above it, so lineage 7 gives crest 7. Lineage 900 gives no crest of its own, and
// the clan takes a free one from 241 to 250.
TEST_F(ClanRulesTest, CrestKeptUpTo250ElseFromTheLineageOrAFreeCrest) {
  clanA->SetKamon(120);
  UpdateSeiryokuNameAndKamon(nullptr, NewLord(42, "A", 7), clanA);
  EXPECT_EQ(clanA->GetKamon(), 120);
  EXPECT_EQ(clanA->GetHouseCode(), 1120);  // from the crest table
  clanA->SetKamon(300);
  UpdateSeiryokuNameAndKamon(nullptr, NewLord(43, "A", 7), clanA);
  EXPECT_EQ(clanA->GetKamon(), 7);
  clanA->SetKamon(300);
  // Clan B occupies 245, inside the free range, so a pick that ignored crests in use could hand
  // out the same one.
  clanB->SetKamon(245);
  UpdateSeiryokuNameAndKamon(nullptr, NewLord(44, "A", 900), clanA);
  EXPECT_GE(clanA->GetKamon(), 241);
  EXPECT_LE(clanA->GetKamon(), 250);
  EXPECT_NE(clanA->GetKamon(), 245);
  EXPECT_NE(clanA->GetHouseCode(), clanB->GetHouseCode());
}

// Ten other clans take 241 to 250, one each. With lineage 900 and no free crest left, even the
// out-of-range 300 must stay.
TEST_F(ClanRulesTest, WithEveryFreeCrestTakenTheClanKeepsItsCrest) {
  for (std::int32_t i = 0; i < 10; ++i) {
    CSeiryoku* other = &world_.Seiryoku(10 + i);
    world_.MakeSeiryokuValid(other, &world_.Bushou(100 + i));
    other->SetKamon(241 + i);
  }
  world_.World().RelinkAllRecords();
  clanA->SetKamon(300);
  UpdateSeiryokuNameAndKamon(nullptr, NewLord(45, "A", 900), clanA);
  EXPECT_EQ(clanA->GetKamon(), 300);
}

TEST_F(ClanRulesTest, TheTwentyFirstOrdinaryTraitNeedsRoomAndRanksNeverCount) {
  CBushou* officer = Serve(46, baseA);
  for (std::int32_t id = 0; id < 22; ++id) {
    world_.MakeTokuseiValid(world_.World().GetTokusei(id));
    world_.World().GetTokusei(id)->category = static_cast<std::int8_t>(id < 2 ? 6 : 1);
  }
  for (std::int32_t id = 0; id < 21; ++id) officer->SetTokusei(id, 1);  // 2 ranks, 19 others
  EXPECT_TRUE(CanLearnMoreTokusei(officer));
  // Trait 21 is the twentieth that counts, which closes the limit. Had the two of category 6
  // counted, the 21 traits held before would already have failed the first check.
  officer->SetTokusei(21, 1);
  EXPECT_FALSE(CanLearnMoreTokusei(officer));
  EXPECT_FALSE(CanLearnMoreTokusei(nullptr));
}

TEST_F(ClanRulesTest, EnlistingAtABaseJoinsItsCorpsAndRepicksItsPosts) {
  // Growth type 0 offers trait 33 to everyone: the new retainer grows into it.
  CTokuseiProfile& growth = *world_.World().GetTokuseiProfile(0);
  growth.Reset();
  std::strcpy(growth.name, "Growth");
  // The entry for trait 33 holds 1, the index of the condition record set up below, whose four
  // minimums of 0 shut nobody out.
  growth.requirement[33] = 1;
  CTokuseiJouken& anyone = *world_.World().GetTokuseiJouken(1);
  anyone.Reset();
  anyone.minLea = anyone.minVal = anyone.minInt = anyone.minPol = 0;
  CTokusei& trait = *world_.World().GetTokusei(33);
  trait.Reset();
  world_.MakeTokuseiValid(&trait);
  CBushou* officer = Ronin(47, baseA2);
  officer->ClearTokusei();
  officer->tokuseiProfile = 0;
  officer->SetStatus(BushouStatus::General);
  // He moves from the base's resident list 2 to list 0 before enlisting, so the rule meets him
  // already listed among the residents that his General status calls for.
  baseA2->RemoveResident(2, officer);
  baseA2->AddResident(0, officer);
  EnlistBushouAtKyoten(officer, baseA2);
  EXPECT_EQ(officer->GetGundan(), corpsA2);
  EXPECT_TRUE(Holds(corpsA2->Officers(), officer));
  EXPECT_EQ(officer->GetServiceStartDate().year, 1560);
  EXPECT_EQ(baseA2->GetJoushu(), officer);
  EXPECT_EQ(officer->chuuseiFactors[17], GetParam(ParamId::CHUUSEI_H07_JOUSHU_HOSEI));
  EXPECT_EQ(officer->HasTokusei(33), 1);
}

}  // namespace
