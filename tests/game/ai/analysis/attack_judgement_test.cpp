// Attack target judgement: the policy judgement by policy type and setting, the player's
// protections, the front line, and the full test's gates.
#include "game/ai/analysis/attack_judgement.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

namespace {

using J = AttackPolicyJudgement;

// Provinces 0..5 in a row, province 1 also next to 4 and 5 (four neighbours: 0, 2, 4, 5),
// and province 39 apart. Corps K of clan 1 holds a base in province 0 and in province 2;
// clan 2 holds the target T in province 1; clan 3 holds bases in provinces 4 and 5 and the
// main castle of province 39.
class AttackJudgementTest : public ::testing::Test {
 protected:
  // The constructor gives the corps this policy id and SetPolicyType rewrites the record under the
  // same id, so both must use this constant.
  static constexpr std::int32_t kPolicy = 5;

  // Base 100 is placed first because its corps is then handed to base 101, which makes one corps
  // the holder of both. Only the target is put on the front line, so a test that adds another
  // enemy base has to call SetFrontLine for it before it can count as a target.
  AttackJudgementTest() : world_(6) {
    world_.LinkProvinces(world_.Kuni(1), world_.Kuni(4));
    world_.LinkProvinces(world_.Kuni(1), world_.Kuni(5));
    central_ = world_.AddKuni(39);
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    third_ = world_.Clan(3);
    home_ = world_.PlaceIn(100, own_, 0);
    corps_ = home_->GetGundan();
    world_.PlaceIn(101, own_, 2, false, corps_);
    target_ = world_.PlaceIn(102, enemy_, 1);
    world_.PlaceIn(103, third_, 4);
    world_.PlaceIn(104, third_, 5);
    world_.PlaceIn(105, third_, central_);
    corps_->SetPolicyById(kPolicy);
    SetPolicyType(0);
    world_.SetFrontLine(target_);
  }

  // Writes the type into the shared policy record, not into the corps, so every corps with this
  // policy sees the change at once. A test can therefore switch types midway without setting the
  // policy again.
  void SetPolicyType(std::int32_t type) {
    world_.World().World().GetGundanHoushin(kPolicy)->militaryStyle = type;
  }
  // Asks for the fixture's corps with no preset target list; full switches from the short test to
  // the full one. Tests that need a preset list or another base call IsAttackTargetAllowed
  // themselves.
  bool Allowed(CKyoten* target, bool full = false) {
    return IsAttackTargetAllowed(corps_, target, nullptr, 0, full);
  }

  fixtures::AiProvinceWorld world_;
  std::int32_t central_ = -1;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CSeiryoku* third_ = nullptr;
  CKyoten* home_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* target_ = nullptr;
};

// Provinces 0 and 2 are wholly clan 1's, 4 and 5 are clan 3's, so 2 of 4 neighbours count and the
// attack is allowed. A base of clan 3 in province 2 spoils that province though clan 1 still holds
// base 101 there, and 1 of 4 is too few.
TEST_F(AttackJudgementTest, PolicyTypeZeroCountsTheNeighbourProvincesWhollyTheClans) {
  ASSERT_EQ(world_.Kuni(1)->Neighbours().size(), 4u);
  EXPECT_EQ(JudgeAttackByPolicy(corps_, target_), J::Allowed) << "4 neighbours, 2 wholly ours";
  world_.PlaceIn(106, third_, 2);
  EXPECT_EQ(JudgeAttackByPolicy(corps_, target_), J::NotByPolicyAlone) << "only 1 wholly ours";
}

// Starts from the position that type 0 turns down, with one neighbour wholly the clan's, so the
// type alone makes the difference.
TEST_F(AttackJudgementTest, PolicyTypeThreeAlwaysAllows) {
  world_.PlaceIn(106, third_, 2);
  SetPolicyType(3);
  EXPECT_EQ(JudgeAttackByPolicy(corps_, target_), J::Allowed);
}

// The extra base in province 2 keeps type 0 from passing by its neighbour count, so the emptied
// centre must be the reason. Type 3 is left out because it allows the attack anyway.
TEST_F(AttackJudgementTest, NoRivalAtTheCentreAllowsEveryPolicy) {
  world_.PlaceIn(106, third_, 2);
  world_.Kuni(central_)->Bases().clear();
  for (std::int32_t type : {0, 1, 2, 4}) {
    SetPolicyType(type);
    EXPECT_EQ(JudgeAttackByPolicy(corps_, target_), J::Allowed) << type;
  }
}

// Type 3 would allow the attack, so a Never here shows that the setting is looked at before the
// type.
TEST_F(AttackJudgementTest, SettingThirteenAtThreeNeverJudgesAnAttackByPolicy) {
  SetPolicyType(3);
  world_.SetSetting13(3);
  for (CKyoten* base : world_.World().World().GetKyotenList())
    EXPECT_EQ(JudgeAttackByPolicy(corps_, base), J::Never) << base->GetIndex();
}

// Base 106 puts the corps into the target's own province, which outweighs type 3. Without a corps
// the answer is the weaker NotByPolicyAlone. Once the clan is the player's, even base 104 in
// province 5, where the corps holds nothing, gets Never.
TEST_F(AttackJudgementTest, ATargetBesideTheCorpsOwnBaseIsNeverJudgedByPolicy) {
  SetPolicyType(3);
  world_.PlaceIn(106, own_, 1, false, corps_);
  EXPECT_EQ(JudgeAttackByPolicy(corps_, target_), J::Never);
  EXPECT_EQ(JudgeAttackByPolicy(nullptr, target_), J::NotByPolicyAlone);
  own_->SetPlayer(true);
  EXPECT_EQ(JudgeAttackByPolicy(corps_, world_.World().World().GetKyoten(104)), J::Never);
}

TEST_F(AttackJudgementTest, ATargetOffTheFrontLineIsNeverAllowed) {
  SetPolicyType(3);
  EXPECT_TRUE(Allowed(target_));
  EXPECT_TRUE(Allowed(target_, true));
  // This base shares the target's clan and province but is never put on the front line, and type 3
  // rules out a refusal by policy.
  CKyoten* quiet = world_.PlaceIn(106, enemy_, 1, false);
  EXPECT_FALSE(Allowed(quiet));
}

TEST_F(AttackJudgementTest, ThePlayersLastMainCastleIsSparedWhileOptionFourIsZero) {
  SetPolicyType(3);
  enemy_->SetPlayer(true);
  world_.World().GameState().SetPlayerGundan(target_->GetGundan());
  world_.SetLevelSetting(0);
  EXPECT_FALSE(Allowed(target_));
  world_.SetLevelSetting(1);
  EXPECT_TRUE(Allowed(target_));
  world_.SetLevelSetting(0);
  // The judged base is still the target; the new base in province 3 only gives the clan a second
  // castle, so the protection lapses though the option is back at 0.
  world_.SetFrontLine(world_.PlaceIn(106, enemy_, 3));
  EXPECT_TRUE(Allowed(target_)) << "a second main castle";
}

TEST_F(AttackJudgementTest, NegotiationsAndFriendsAreNoTargets) {
  SetPolicyType(3);
  // The days are set and then cleared on the same pair of clans, so the second answer shows that
  // nothing but the running negotiation blocked the target.
  SetNegotiationDays(enemy_, own_, 5);
  EXPECT_FALSE(Allowed(target_));
  SetNegotiationDays(enemy_, own_, 0);
  EXPECT_TRUE(Allowed(target_));
  EXPECT_FALSE(IsAttackTargetAllowed(corps_, home_, nullptr, 0, false)) << "our own base";
}

TEST_F(AttackJudgementTest, WithoutThePolicyTheTargetMustLieOnTheWay) {
  // Leaves one neighbour wholly the clan's, so the policy no longer settles the matter. Each later
  // step then opens one other way to the target and closes it again where it would hide the next.
  world_.PlaceIn(106, third_, 2);
  ASSERT_EQ(JudgeAttackByPolicy(corps_, target_), J::NotByPolicyAlone);
  EXPECT_FALSE(Allowed(target_));
  GameList<CKyoten*> preset = {target_};
  EXPECT_TRUE(IsAttackTargetAllowed(corps_, target_, &preset, 0, false));
  corps_->SetOperationClan(enemy_);
  EXPECT_TRUE(Allowed(target_)) << "the favoured clan";
  corps_->SetOperationClan(nullptr);
  // On the offensive, a base place in the target's province finds it.
  corps_->SetOperationMode(2);
  // The base goes to a new corps of the clan on purpose: a base of the attacking corps itself in
  // province 1 would turn the policy judgement into Never.
  corps_->SetDesignatedBase(0, world_.PlaceIn(107, own_, 1, false, world_.NewCorps(own_)));
  EXPECT_TRUE(Allowed(target_));
}

TEST_F(AttackJudgementTest, AThreatOfAnotherClanKeepsTheCorpsAway) {
  SetPolicyType(3);
  CKyoten* thirdBase = world_.World().World().GetKyoten(103);
  CButai* unit = world_.AddUnit(thirdBase, 1000);
  // The threat takes two entries, one that lists the unit near the target and one that marks the
  // pair as threatening.
  world_.Peers().nearObjects[target_] = {unit};
  world_.Peers().threatening.insert({target_, unit});
  EXPECT_FALSE(Allowed(target_));
  own_->SetEngunTarget(third_->GetIndex(), target_);
  EXPECT_TRUE(Allowed(target_)) << "a request between the clans aims at the target";
}

TEST_F(AttackJudgementTest, ListAttackTargetsKeepsTheWorldsBaseOrder) {
  SetPolicyType(3);
  CKyoten* second = world_.PlaceIn(106, enemy_, 1, false);
  world_.SetFrontLine(second);
  // The list starts with a stale entry, so the comparison also proves that old contents are
  // dropped. The call without a corps must empty it as well.
  GameList<CKyoten*> out = {home_};
  ListAttackTargets(corps_, nullptr, out, false);
  EXPECT_EQ(out, (GameList<CKyoten*>{target_, second}));
  ListAttackTargets(nullptr, nullptr, out, false);
  EXPECT_TRUE(out.empty());
}

// One scan learns per province, per owner and per corps what the single tests ask per base:
// the answers it gives for bases sharing a province and an owner but differing in what only a
// base has (the risk of its corps, its exemption flags, the front line) are the single ones.
TEST_F(AttackJudgementTest, AScanAnswersEveryBaseAsTheSingleTests) {
  // The risk counter belongs to the corps, so this base needs a corps of its own; otherwise the
  // other enemy bases could share the risk.
  CGundan* riskyCorps = world_.NewCorps(enemy_);
  riskyCorps->AddRiskCounter(1);
  CKyoten* risky = world_.PlaceIn(106, enemy_, 1, false, riskyCorps);
  CKyoten* exempt = world_.PlaceIn(107, enemy_, 1, false);
  exempt->SetFlag(15, 1);
  CKyoten* quiet = world_.PlaceIn(108, enemy_, 1, false);
  // Province 3 does not touch the target's province 1, so this base tests the ways in that do not
  // depend on lying near.
  CKyoten* far = world_.PlaceIn(109, enemy_, 3, false);
  for (CKyoten* base : {risky, exempt, far}) world_.SetFrontLine(base);
  world_.SetFrontLine(quiet, false);
  CGundan* farCorps = far->GetGundan();
  struct Case {
    std::int32_t policyType;
    std::int32_t operationMode;
    bool offensivePlace;
    // The corps is linked to the far base's corps as its rival, or aims at the enemy clan.
    bool rival;
    bool operationClan;
  };
  // The first five cases run through policy types 0 to 4 with nothing else set. The last three
  // stay on type 0 and add one thing each: offensive mode with a base place, a rival corps, an
  // operation clan.
  for (const Case c : {Case{0, 0, false, false, false}, Case{1, 0, false, false, false},
                       Case{2, 0, false, false, false}, Case{3, 0, false, false, false},
                       Case{4, 0, false, false, false}, Case{0, 2, true, false, false},
                       Case{0, 0, false, true, false}, Case{0, 0, false, false, true}}) {
    SetPolicyType(c.policyType);
    corps_->SetOperationMode(c.operationMode);
    // The place is filled in the sixth case and not emptied afterwards; the two later cases go
    // back to mode 0.
    if (c.offensivePlace) corps_->SetDesignatedBase(0, home_);
    corps_->SetActive(c.rival);
    corps_->SetRivalCorps(c.rival ? farCorps : nullptr);
    corps_->SetOperationClan(c.operationClan ? enemy_ : nullptr);
    for (const bool full : {false, true}) {
      GameList<CKyoten*> expected;
      for (CKyoten* base : world_.World().World().GetKyotenList()) {
        if (IsAttackTargetAllowed(corps_, base, nullptr, 0, full)) expected.push_back(base);
        // A fresh scan is first asked about every base and only then about the one under test, so
        // an answer remembered from a neighbour or a clan mate would show up as a difference.
        AttackTargetScan scan(corps_, nullptr, full);
        for (CKyoten* other : world_.World().World().GetKyotenList()) scan.JudgeByPolicy(other);
        EXPECT_EQ(scan.JudgeByPolicy(base), JudgeAttackByPolicy(corps_, base))
            << "policy " << c.policyType << ", base " << base->GetIndex();
      }
      // Without this check the comparison below could pass in these two cases with the far base
      // missing from both lists.
      if (c.rival || c.operationClan) {
        EXPECT_TRUE(ListContains(expected, far)) << "off the way but the rival's or the aim's";
      }
      // The expected list was gathered in the world's base order, so equality checks the order as
      // well as the members.
      GameList<CKyoten*> listed;
      ListAttackTargets(corps_, nullptr, listed, full);
      EXPECT_EQ(listed, expected) << "policy " << c.policyType << ", mode " << c.operationMode
                                  << ", rival " << c.rival << ", aim " << c.operationClan;
    }
  }
}

}  // namespace
