// Policies: the cost with its population term, the clan effects (stored and live), the
// adoption test step by step, the adoptable list and both saved parts.
#include "game/world/clans/seisaku.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs one of the two saved parts through a 4096-byte buffer and cuts it to the archive's final
// position, so the size of the result is the exact number of bytes written. The cut has to come
// last because the archive writes straight into the vector's storage.
std::vector<std::uint8_t> SaveSeisakuPart(CSeisaku& policy, bool fixed, bool typed) {
  std::vector<std::uint8_t> buffer(4096);
  CArchive archive(34);
  EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, typed));
  EXPECT_TRUE(fixed ? policy.SerializeFixed(archive) : policy.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Takes the bytes by value: the archive gets a writable copy and the caller can load the same
// saved bytes again. The result is returned rather than asserted, so the caller decides what a
// refusal means.
bool LoadSeisakuPart(CSeisaku& policy, std::vector<std::uint8_t> bytes, bool fixed, bool typed) {
  CArchive archive(34);
  EXPECT_TRUE(archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                      CArchive::kModeLoad, typed));
  return fixed ? policy.SerializeFixed(archive) : policy.Serialize(archive);
}

class SeisakuTest : public ::testing::Test {
 protected:
  // Clan 0 with a lord (officer 3000), one corps holding base 0 with a population, and
  // policies 0..3 valid with a wide innovation window and no cost.
  SeisakuTest() {
    clan_ = &world_.Seiryoku(0);
    world_.SetSeiryokuInPlay({clan_});
    // The wiring below goes both ways: the base knows its corps, the corps lists the base, and the
    // clan lists the corps. Gold is later set on this corps, and the population on this base.
    base_ = world_.PlaceKyoten(0, clan_);
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    clan_->AddGundan(corps_, false);
    // 20000 people are twice the border of 10000 set below, so the adoptable list is open unless a
    // test lowers the population.
    base_->SetJinkou(20000);
    params_.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 1000)
        .Set(ParamId::NAISEI_H07ZV_SEISAKU_BORDER, 10000);
    // The name is what makes a record count as a policy, and a computer rule of 1 is needed
    // because a negative one refuses computer clans. Clan 0 starts as a computer clan.
    for (std::int32_t id = 0; id < 4; ++id) {
      CSeisaku& p = Policy(id);
      std::strcpy(p.name, "Policy");
      p.maxInnovation = 1000;
      p.aiUse = 1;
    }
    // 500 lies inside the window that ends at 1000. A test closes the window by raising the lower
    // bound to 600.
    clan_->SetInnovation(500);
  }

  CSeisaku& Policy(std::int32_t id) { return *world_.Record<CSeisaku>(id); }
  // With no flags given, every step of the adoption test applies. Each flag waives one step: the
  // cost, the prerequisites or the computer rule, in that order.
  bool CanAdopt(std::int32_t id, bool ignoreCost = false, bool ignorePrereq = false,
                bool ignoreAi = false) {
    return CanAdoptSeisaku(clan_, id, ignoreCost, ignorePrereq, ignoreAi);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(SeisakuTest, CostAddsWholePopulationStepsTimesEffect63) {
  CSeisaku& p = Policy(0);
  p.baseCost = 100;
  p.effect[CSeisaku::kCostEffect] = 5;
  // 2500 / 1000 counts as 2 steps, the half step being dropped: 100 + 2 * 5 = 110, and 100 - 2 * 5
  // = 90 once the effect is negative.
  base_->SetJinkou(2500);  // 2.5 scale steps
  EXPECT_EQ(CSeisaku::GetCost(&p, clan_), 110);
  p.effect[CSeisaku::kCostEffect] = -5;
  EXPECT_EQ(CSeisaku::GetCost(&p, clan_), 90);
  // Without a policy there is nothing to charge. Without a clan only the population term is lost
  // and the base cost remains.
  EXPECT_EQ(CSeisaku::GetCost(nullptr, clan_), 0);
  EXPECT_EQ(CSeisaku::GetCost(&p, nullptr), 100);
}

TEST_F(SeisakuTest, AScaleOfZeroLeavesThePopulationTermOut) {
  CSeisaku& p = Policy(0);
  p.baseCost = 100;
  p.effect[CSeisaku::kCostEffect] = 5;
  // The scale divides the population, so zero has to drop the term instead of dividing. With the
  // scale of 1000 the same policy would cost 100 + 20 * 5 = 200.
  params_.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 0);
  EXPECT_EQ(CSeisaku::GetCost(&p, clan_), 100);
}

TEST_F(SeisakuTest, LiveEffectsCountAPolicyAdoptedSinceTheStoredTotal) {
  Policy(1).effect[27] = 7;
  Policy(2).effect[27] = -2;
  Policy(3).effect[27] = 100;  // not held
  clan_->SetPolicyAdopted(1, true);
  // Adopting a policy does not touch the stored total, so the test adds policy 1's share by hand.
  // Policy 2 is then adopted without such a call, which is what sets the two readings apart: 7
  // stored, 7 - 2 = 5 live.
  clan_->AddEffect(27, 7);           // the stored total of the month start
  clan_->SetPolicyAdopted(2, true);  // adopted in this month's command phase
  EXPECT_EQ(GetClanEffect(clan_, 27, false), 7);
  EXPECT_EQ(GetClanEffect(clan_, 27, true), 5);
  // A policy has 64 effects, numbered 0 to 63, so 64 is the first number past the end. Both
  // readings answer 0 for it, as the live one does for -1.
  EXPECT_EQ(GetClanEffect(clan_, 64, true), 0);
  EXPECT_EQ(GetClanEffect(clan_, 64, false), 0);
  EXPECT_EQ(GetClanEffect(clan_, -1, true), 0);
  EXPECT_EQ(GetClanEffect(&world_.Seiryoku(5), 27, true), 0);
  // Adopted ids in the second and third bit words count alike; a nameless policy does not.
  for (const std::int32_t id : {33, 70}) std::strcpy(Policy(id).name, "Policy");
  Policy(33).effect[27] = 11;
  Policy(70).effect[27] = 100;
  // Policy 40 is adopted below but was given no name, so its 50 must stay out of the sum: 7 - 2 +
  // 11 + 100 = 116.
  Policy(40).effect[27] = 50;
  clan_->SetPolicyAdopted(40, true);
  clan_->SetPolicyAdopted(33, true);
  clan_->SetPolicyAdopted(70, true);
  EXPECT_EQ(GetClanEffect(clan_, 27, true), 116);
  // Giving a policy up takes its effect out of the live reading at once: 116 - 7 = 109.
  clan_->SetPolicyAdopted(1, false);
  EXPECT_EQ(GetClanEffect(clan_, 27, true), 109);
}

// Each policy from 0 to 3 carries a single obstacle, so a refusal can be traced to one step. The
// same call is repeated after the obstacle is lifted or waived.
TEST_F(SeisakuTest, EachAdoptionStepCanRefuse) {
  EXPECT_TRUE(CanAdopt(0));
  // Unlock flags.
  Policy(0).unlockFlags = CSeisaku::kUnlockSecond;
  EXPECT_FALSE(CanAdopt(0));
  clan_->SetPolicyGate2(true);
  EXPECT_TRUE(CanAdopt(0));
  // Innovation window.
  Policy(1).minInnovation = 600;
  // The clan's innovation of 500 is below the lower bound of 600.
  EXPECT_FALSE(CanAdopt(1));
  // Cost against the gold of corps slot 0.
  Policy(2).baseCost = 300;
  // 299 is one short of the cost and 300 is exactly enough, so gold equal to the cost passes.
  corps_->SetGold(299);
  EXPECT_FALSE(CanAdopt(2));
  EXPECT_TRUE(CanAdopt(2, true));
  corps_->SetGold(300);
  EXPECT_TRUE(CanAdopt(2));
  // Prerequisites.
  Policy(3).prerequisite[1] = &Policy(0);
  // Only the second prerequisite slot is filled. The refusal shows that this slot is checked too,
  // and the later success that an empty first slot asks for nothing.
  EXPECT_FALSE(CanAdopt(3));
  EXPECT_TRUE(CanAdopt(3, false, true));
  clan_->SetPolicyAdopted(0, true);
  EXPECT_TRUE(CanAdopt(3));
}

TEST_F(SeisakuTest, ALordWithTrait30PassesOutsideTheWindow) {
  Policy(1).minInnovation = 600;
  EXPECT_FALSE(CanAdopt(1));
  // Innovation stays at 500 and the bound at 600; only the lord's trait changes between the two
  // checks.
  clan_->GetDaimyou()->SetTokusei(30, 1);
  EXPECT_TRUE(CanAdopt(1));
}

TEST_F(SeisakuTest, ANegativeComputerRuleOffersThePolicyToThePlayerOnly) {
  Policy(0).aiUse = -1;
  // The clan is still the computer's here. The rule stops it unless the last flag waives it, and
  // stops mattering once the clan becomes the player's.
  EXPECT_FALSE(CanAdopt(0));
  EXPECT_TRUE(CanAdopt(0, false, false, true));
  clan_->SetPlayer(true);
  EXPECT_TRUE(CanAdopt(0));
}

TEST_F(SeisakuTest, AnIdWithoutAValidPolicyCannotBeAdopted) {
  EXPECT_FALSE(CanAdopt(10));  // an empty record
  // Ids outside the policies, above or below, are answered with a plain refusal, so callers need
  // no range check of their own.
  EXPECT_FALSE(CanAdopt(85));
  EXPECT_FALSE(CanAdopt(-1));
  // All three flags are set, so no waivable step can be the cause: the missing clan alone refuses.
  EXPECT_FALSE(CanAdoptSeisaku(nullptr, 0, true, true, true));
}

TEST_F(SeisakuTest, HegemonPoliciesNeedTheRealmLeadOnlyForThePlayer) {
  Policy(0).policyClass = CSeisaku::kClassHegemon;
  // The same policy is open to the computer clan, which is not asked for the lead. Clan 0 does not
  // lead the realm, so it is refused as soon as the player holds it.
  EXPECT_TRUE(CanAdopt(0));
  clan_->SetPlayer(true);
  EXPECT_FALSE(CanAdopt(0));
}

TEST_F(SeisakuTest, HouseRules) {
  struct Case {
    std::int32_t lordId;
    std::int32_t family;
    std::int32_t house;
    std::int32_t policyHouse;
    bool expected;
  };
  // Normally the policy's house must equal the clan's: 7 with 7 passes, 7 with 8 does not, and -1
  // matches -1. Family 46 in house 44 takes the policies of house 46 instead of 44. Three lords
  // are shut out of one house each: 1448 of 44, 452 of 53 and 1772 of 110. Lord 1448 still passes
  // in house 53, so the bar belongs to the pair and not to the lord.
  const Case cases[] = {
      {3000, 46, 44, 46, true},    {3000, 46, 44, 44, false},  {1448, 12, 44, 44, false},
      {3000, 12, 44, 44, true},    {452, 12, 53, 53, false},   {3000, 12, 53, 53, true},
      {1772, 12, 110, 110, false}, {3000, 12, 110, 110, true}, {1448, 12, 53, 53, true},
      {3000, 12, 7, 7, true},      {3000, 12, 7, 8, false},    {3000, 12, -1, -1, true},
  };
  Policy(0).policyClass = CSeisaku::kClassHouse;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lord " << c.lordId << " F " << c.family << " H " << c.house
                                    << " policy house " << c.policyHouse);
    CBushou& lord = world_.Bushou(c.lordId);
    // Every case sets lineage, lord, clan house and policy house anew, so nothing carries over
    // from the case before.
    lord.SetLineage(static_cast<std::int16_t>(c.family));
    clan_->SetDaimyou(&lord);
    clan_->SetHouseCode(c.house);
    Policy(0).houseCode = c.policyHouse;
    EXPECT_EQ(CanAdopt(0), c.expected);
  }
}

TEST_F(SeisakuTest, TheListIsEmptyBelowThePopulationBorder) {
  GameList<CSeisaku*> list;
  // The return value counts the policies and the list receives them in id order. Only 0 to 3 have
  // names, hence 4.
  EXPECT_EQ(ListAdoptableSeisaku(clan_, &list, false, false, false), 4);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.front(), &Policy(0));
  EXPECT_EQ(list.back(), &Policy(3));
  // Without a list the function only counts.
  EXPECT_EQ(ListAdoptableSeisaku(clan_, nullptr, false, false, false), 4);
  // One person below the border of 10000 closes the whole list. The three flags in the next call
  // waive adoption steps, not this border.
  base_->SetJinkou(9999);
  // The list still holds the four policies of the first call, which would hide whether the next
  // one adds any.
  list.clear();
  EXPECT_EQ(ListAdoptableSeisaku(clan_, &list, true, true, true), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ListAdoptableSeisaku(nullptr, &list, true, true, true), 0);
}

TEST_F(SeisakuTest, BothSavedPartsRoundTrip) {
  CSeisaku& p = Policy(5);
  std::strcpy(p.name, "Free Markets");
  std::strcpy(p.subName, "Reform");
  std::strcpy(p.description[0], "First line");
  std::strcpy(p.description[1], "Second line");
  // The numbers mix signs and sizes, and the effects run from -32 to 31, so a field read with the
  // wrong width or without its sign would not come back equal.
  p.baseCost = 1234;
  p.minInnovation = -5;
  p.maxInnovation = 900;
  p.houseCode = 44;
  for (std::int32_t i = 0; i < CSeisaku::kEffectCount; ++i)
    p.effect[i] = static_cast<std::int8_t>(i - 32);
  p.policyClass = 1;
  p.aiUse = -1;
  // Only the first prerequisite is set, so the saved state covers both a policy and an empty slot.
  p.prerequisite[0] = &Policy(2);
  p.unlockFlags = 3;
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "untyped");
    const std::vector<std::uint8_t> fixedBytes = SaveSeisakuPart(p, true, typed);
    const std::vector<std::uint8_t> stateBytes = SaveSeisakuPart(p, false, typed);
    if (!typed) {
      // The fixed part adds up to 418 bytes. Exact sizes and bytes are checked for the untyped
      // form only.
      EXPECT_EQ(fixedBytes.size(), 20u + 20u + 302u + 2u + 2u + 2u + 4u + 64u + 1u + 1u);
      // A prerequisite is saved as the policy's id in 16 bits, low byte first: 2 becomes 02 00 and
      // an empty slot FF FF. The last byte holds the unlock flags.
      EXPECT_EQ(stateBytes, (std::vector<std::uint8_t>{0x02, 0x00, 0xFF, 0xFF, 0x03}));
    }
    CSeisaku& q = Policy(6);
    // Record 6 is used in both passes, so it is emptied first; otherwise the typed pass could
    // succeed on values left by the untyped one.
    q.Reset();
    ASSERT_TRUE(LoadSeisakuPart(q, fixedBytes, true, typed));
    ASSERT_TRUE(LoadSeisakuPart(q, stateBytes, false, typed));
    // The two name parts are joined with a space.
    EXPECT_STREQ(q.GetName(), "Free Markets Reform");
    EXPECT_STREQ(q.description[1], "Second line");
    EXPECT_EQ(q.baseCost, 1234);
    EXPECT_EQ(q.minInnovation, -5);
    EXPECT_EQ(q.maxInnovation, 900);
    EXPECT_EQ(q.houseCode, 44);
    EXPECT_EQ(std::memcmp(q.effect, p.effect, sizeof p.effect), 0);
    EXPECT_EQ(q.policyClass, 1);
    EXPECT_EQ(q.aiUse, -1);
    // Loading turns the id back into a pointer to the record in the table, so the address itself
    // can be compared.
    EXPECT_EQ(q.prerequisite[0], &Policy(2));
    EXPECT_EQ(q.prerequisite[1], nullptr);
    EXPECT_EQ(q.unlockFlags, 3);
  }
}

TEST_F(SeisakuTest, APrerequisiteOutsideTheTableLoadsAsNone) {
  CSeisaku& p = Policy(5);
  // Both slots start filled, so the load has to clear them actively and cannot pass by leaving
  // them alone.
  p.prerequisite[0] = &Policy(1);
  p.prerequisite[1] = &Policy(1);
  // The first id is the empty mark FFFF and the second is 200, which lies outside the table.
  // Neither makes the load fail, and the flags byte after them is still read.
  ASSERT_TRUE(LoadSeisakuPart(p, {0xFF, 0xFF, 200, 0x00, 0x01}, false, false));
  EXPECT_EQ(p.prerequisite[0], nullptr);
  EXPECT_EQ(p.prerequisite[1], nullptr);
  EXPECT_EQ(p.unlockFlags, 1);
}

TEST_F(SeisakuTest, ABlankSecondNamePartIsLeftOut) {
  CSeisaku& p = Policy(5);
  std::strcpy(p.name, "Tax");
  // A second part of one space counts as blank, so the name gets neither the part nor a joining
  // space.
  std::strcpy(p.subName, " ");
  EXPECT_STREQ(p.GetName(), "Tax");
  // Reset leaves the record invalid, with -1 rather than 0 in the house, the class and the
  // computer rule.
  p.Reset();
  EXPECT_FALSE(p.IsValid());
  EXPECT_EQ(p.houseCode, -1);
  EXPECT_EQ(p.policyClass, -1);
  EXPECT_EQ(p.aiUse, -1);
}

}  // namespace
