/*
 * Checks an officer's setters, getters and derived answers against the records of a test world.
 * Before each test, clan 1, corps 2 and officer 1 as the lord are linked together, and many tests
 * then put officer 2 into that corps. Questions about lord, clan and kinship are answered by
 * following officer, corps, clan and lord, so the tests change one link and ask again. Steps
 * within a test build on the state left by earlier ones, so their order matters. Answers that
 * depend on the date need a started game, and some tests destroy the world to see what is answered
 * without one.
 */
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::TestWorld;

CGameDate Date(int year, int month, int day) {
  CGameDate date;
  date.Set(year, month, day, 0);
  return date;
}

class BushouAccessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = world_.Record<CSeiryoku>(1);
    corps_ = world_.Record<CGundan>(2);
    // The corps names its clan, but clan_->AddGundan(corps_) is not called here.
    // PlaceRolesAndThePlayerLordCorps relies on that gap, so closing it in the fixture would break
    // that test.
    corps_->SetSeiryoku(clan_);
    clan_->SetDaimyou(&Lord());
    Lord().SetGundan(corps_);
    Lord().SetStatus(BushouStatus::General);
  }
  CBushou& Lord() { return world_.Bushou(1); }
  CBushou& Officer() { return world_.Bushou(2); }

  // An officer in his ability-growth notice period: serving, ambitious, negative factor 2,
  // an ability above 90, joined less than 360 days ago.
  void MakeGrowthNotice(CBushou& b) {
    world_.StartGame(Date(1560, 6, 1));
    b.SetStatus(BushouStatus::General);
    b.SetGundan(corps_);
    // This sets the ambition, and 10 is the lowest value that still gives the notice:
    // GrowthNoticeConditions takes one away and the notice ends.
    b.SetFlagField(32, 4, 10);
    b.SetChuuseiFactor(2, -1);
    b.SetBuyuu(91);
    // With months of 30 days, 2 June 1559 to 1 June 1560 is 359 days, one short of the limit. A
    // join date one day earlier already ends the notice.
    b.SetJoinDate(Date(1559, 6, 2));
  }

  TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(BushouAccessorsTest, EffectiveAbilitiesThroughTheOfficer) {
  CBushou& b = Officer();
  b.SetTousotsu(80);
  b.AddTousotsuExp(250);
  EXPECT_EQ(b.GetTousotsu(), 82);
  b.SetCondition(3);
  EXPECT_EQ(b.GetTousotsu(), 42);
  // Condition 3 took 82 down to 42. It goes back to 0 first, so that the fall from 82 to 66 below
  // comes from the notice alone.
  b.SetCondition(0);
  MakeGrowthNotice(b);
  ASSERT_TRUE(b.IsAbilityGrowthNotice());
  EXPECT_EQ(b.GetTousotsu(), 66);
  // The same officer as the lord counts fully.
  clan_->SetDaimyou(&b);
  // The fields set by MakeGrowthNotice are untouched. Being the lord is the one change, and it
  // lifts 66 back to 82.
  EXPECT_EQ(b.GetTousotsu(), 82);
}

// One condition is broken at a time and restored before the next, so each refusal has a single
// cause. The values sit right at the limits: 360 days, ability 90, factor 0 and ambition 9 all
// fail.
TEST_F(BushouAccessorsTest, GrowthNoticeConditions) {
  CBushou& b = Officer();
  MakeGrowthNotice(b);
  EXPECT_TRUE(b.IsAbilityGrowthNotice());
  b.SetJoinDate(Date(1559, 6, 1));  // exactly 360 days
  EXPECT_FALSE(b.IsAbilityGrowthNotice());
  b.SetJoinDate(Date(1559, 6, 2));
  b.SetBuyuu(90);
  EXPECT_FALSE(b.IsAbilityGrowthNotice());
  b.SetBuyuu(91);
  b.SetChuuseiFactor(2, 0);
  EXPECT_FALSE(b.IsAbilityGrowthNotice());
  b.SetChuuseiFactor(2, -1);
  b.AddAmbition(-1);
  EXPECT_FALSE(b.IsAbilityGrowthNotice());
  b.AddAmbition(1);
  EXPECT_TRUE(b.IsAbilityGrowthNotice());
  // Without a world no game is loaded: no notice.
  CBushou lone;
  lone.SetStatus(BushouStatus::General);
  lone.SetFlagField(32, 4, 10);
  lone.SetChuuseiFactor(2, -1);
  lone.SetBuyuu(91);
  lone.SetJoinDate(Date(1559, 6, 2));
  // The officer asked afterwards is a local object, not a record taken from world_, so he can
  // still be used once the world is gone.
  world_.DestroyWorldNow();
  EXPECT_FALSE(lone.IsAbilityGrowthNotice());
}

TEST_F(BushouAccessorsTest, LoyaltyScoreAndSpouseBinding) {
  CBushou& wife = Officer();
  wife.SetGundan(corps_);
  wife.SetFemale(1);
  EXPECT_EQ(wife.GetLoyaltyScore(), 10);
  // The score starts at 10 and the factors are added to it. Here that would make -2, but it never
  // goes below 0.
  wife.SetChuuseiFactor(3, -12);
  EXPECT_EQ(wife.GetLoyaltyScore(), 0);
  wife.SetSpouse(&Lord());
  EXPECT_TRUE(wife.IsSpouseBound());
  // The factor of -12 is still set, yet the bond to the lord overrides it and gives 20.
  EXPECT_EQ(wife.GetLoyaltyScore(), 20);
  // A husband is bound only when his spouse is the lord.
  CBushou& husband = world_.Bushou(3);
  CBushou& other = world_.Bushou(4);
  husband.SetGundan(corps_);
  other.SetGundan(corps_);
  other.SetStatus(BushouStatus::General);
  // Both are in the lord's corps, but the spouse is only a general there. Making her female below
  // does not help either, because the clan's lord is still officer 1.
  husband.SetSpouse(&other);
  EXPECT_FALSE(husband.IsSpouseBound());
  other.SetFemale(1);
  EXPECT_FALSE(husband.IsSpouseBound());
  // Record 1 is clan_. Her spouse and corps stay as they were, but an invalid clan has no lord to
  // bind her to.
  world_.SetValid(RecordTable::Seiryoku, 1, false);
  EXPECT_FALSE(wife.IsSpouseBound());
}

TEST_F(BushouAccessorsTest, RolesFollowTheCorpsAndClan) {
  EXPECT_TRUE(Lord().IsDaimyou());
  EXPECT_EQ(Lord().GetSeiryoku(), clan_);
  CBushou& b = Officer();
  EXPECT_FALSE(b.IsDaimyou());
  EXPECT_EQ(b.GetDaimyou(), nullptr);
  // Joining the corps is enough to give him a lord, since the lord is looked up through the corps'
  // clan and not stored with the officer.
  b.SetGundan(corps_);
  EXPECT_EQ(b.GetDaimyou(), &Lord());
  b.SetStatus(BushouStatus::General);
  EXPECT_TRUE(b.IsRetainer());
  // His status stays General. Only the corps' commander changes, and that alone turns him from
  // retainer into corps leader, so the two roles exclude each other.
  corps_->SetCommander(&b);
  EXPECT_TRUE(b.IsGundanchou());
  EXPECT_FALSE(b.IsRetainer());
  // The clan link is complete by now, but a clan is the player's only through the player corps
  // held in the game state, which is set next.
  EXPECT_FALSE(b.IsPlayerClan());
  CGameState& state = world_.StartGame(Date(1560, 1, 1));
  state.SetPlayerGundan(corps_);
  EXPECT_TRUE(b.IsPlayerClan());
}

TEST_F(BushouAccessorsTest, HostagesResolveThroughTheirHoldingClan) {
  CBushou& hostage = Officer();
  hostage.SetStatus(BushouStatus::Hostage);
  EXPECT_EQ(hostage.GetLocationObject(), world_.Record<CKyoten>(0));  // no holding clan
  // A hostage's place is derived: his holding clan leads to its lord, and the lord's location is
  // the answer. Base 0 is the fallback when that chain breaks.
  hostage.SetHolderSeiryoku(clan_);
  world_.SetActive(world_.Record<CKyoten>(7));
  Lord().SetLocationKyoten(world_.Record<CKyoten>(7));
  EXPECT_EQ(hostage.GetLocationObject(), world_.Record<CKyoten>(7));
  // A holding clan without a lord gives base 0.
  CSeiryoku* lordless = world_.Record<CSeiryoku>(9);
  hostage.SetHolderSeiryoku(lordless);
  EXPECT_EQ(hostage.GetLocationObject(), world_.Record<CKyoten>(0));
  // A lord who is himself a hostage of his own clan: the chain stops.
  hostage.SetHolderSeiryoku(clan_);
  // Following the lord's own holder would lead back to the lord, and without a stop the lookup
  // would never end. The result is base 0, although he was put in base 7 earlier.
  Lord().SetStatus(BushouStatus::Hostage);
  Lord().SetHolderSeiryoku(clan_);
  EXPECT_EQ(hostage.GetLocationObject(), world_.Record<CKyoten>(0));
}

TEST_F(BushouAccessorsTest, ClampedSettersAndCounters) {
  CBushou& b = Officer();
  // This ability is held to 1 through 120, so 0 is stored as 1 and 200 as 120. The giri value
  // below may reach 0 but not go under it.
  b.SetTousotsu(0);
  EXPECT_EQ(b.tousotsu, 1);
  b.SetTousotsu(200);
  EXPECT_EQ(b.tousotsu, 120);
  b.SetGiri(-5);
  EXPECT_EQ(b.giri, 0);
  b.AddTousotsuExp(1800);
  // The call returns the new total, already limited: 1800 + 500 would be 2300 but stops at 2000,
  // and taking off 3000 stops at 0.
  EXPECT_EQ(b.AddTousotsuExp(500), 2000);
  EXPECT_EQ(b.AddTousotsuExp(-3000), 0);
  // 65535 is the most that 16 unsigned bits hold. The sum must be limited before it is stored, or
  // 70000 would wrap round to 4464.
  b.AddKouseki(70000);
  EXPECT_EQ(b.kouseki, 65535);
  b.AddKouseki(-70000);
  EXPECT_EQ(b.kouseki, 0);
  b.AddAmbition(-20);
  EXPECT_EQ(b.GetAmbition(), 1);
  for (int i = 0; i < 12; ++i) b.StepCounter41();
  EXPECT_EQ(b.GetCounter41(), 10);
  // This setter wraps instead of clamping: -1 reads back as 7 and 9 as 1, the remainder by 8.
  // Callers must pass 0 to 7 to get back what they set.
  b.SetSchemeMonths(-1);
  EXPECT_EQ(b.GetSchemeMonths(), 7);
  b.SetSchemeMonths(9);
  EXPECT_EQ(b.GetSchemeMonths(), 1);
  b.SetChuuseiFactor(26, 5);  // ignored
  b.SetWarningLevel(6);
  EXPECT_EQ(b.GetWarningLevel(), 2);
  // The bits from 59 up must still be zero after all the out-of-range values above. A value
  // spilling over the top of its field would show here.
  EXPECT_EQ(b.flags >> 59, 0u);
}

TEST_F(BushouAccessorsTest, DiscontentFollowsAmbitionAgainstLoyalty) {
  // The steps expected below hold for this table value. Asserting it first makes a changed table
  // fail here and not at a puzzling 31 or 28.
  ASSERT_EQ(GetParam(ParamId::CHUUSEI_H07_FUMAN_RATIO_RISE), 12);
  CBushou& b = Officer();
  b.SetFuman(30);
  b.SetFlagField(32, 4, 15);
  b.SetChuuseiFactor(0, -10);  // score 0
  b.UpdateFuman();
  EXPECT_EQ(b.GetFuman(), 31);
  // Going back to 30 keeps the second case independent. Ambition 1 now lies below a score of 20,
  // so discontent falls by 2, where 15 against 0 raised it by 1.
  b.SetFuman(30);
  b.SetFlagField(32, 4, 1);
  b.SetChuuseiFactor(0, 10);  // score 20
  b.UpdateFuman();
  EXPECT_EQ(b.GetFuman(), 28);
}

TEST_F(BushouAccessorsTest, AgesAndServiceYears) {
  CBushou& b = Officer();
  // The birth year counts as the first year of age: 1560 - 1540 + 1 = 21.
  b.SetBirthYear(1540);
  world_.StartGame(Date(1560, 1, 1));
  EXPECT_EQ(b.GetAge(), 21);
  // Born ten years after the current date, he gets the fixed mark -2 and not a computed negative
  // age.
  b.SetBirthYear(1570);
  EXPECT_EQ(b.GetAgeIfBorn(), -2);
  b.SetJoinYear(1560);
  EXPECT_EQ(b.GetServiceYears(), 1);
  // Service counts the joining year as 1 and never drops below that, even when the joining year is
  // still to come.
  b.SetJoinYear(1565);
  EXPECT_EQ(b.GetServiceYears(), 1);
  CBushou& placeholder = world_.Bushou(1860);
  // From these years his age would be 161. A placeholder answers 20 whatever his birth year says.
  placeholder.SetBirthYear(1400);
  placeholder.SetDeathYear(1700);
  EXPECT_TRUE(placeholder.IsPlaceholder());
  EXPECT_EQ(placeholder.GetAge(), 20);
  // Without a world there is no date.
  world_.DestroyWorldNow();
  CBushou loose;
  loose.SetBirthYear(1540);
  EXPECT_EQ(loose.GetAge(), -2);
  EXPECT_EQ(loose.GetAgeIfBorn(), -2);
}

TEST_F(BushouAccessorsTest, TraitsAndTemporaryTraits) {
  for (std::int32_t id = 0; id < kTokuseiCount; ++id)
    world_.MakeTokuseiValid(world_.Record<CTokusei>(id));
  CBushou& b = Officer();
  EXPECT_EQ(b.HasTokusei(247), -1);
  EXPECT_EQ(b.HasTokusei(-1), -1);
  // 246 is the last trait, so 247 is the first id past the end. Writing it is ignored, just as
  // asking for it gives -1.
  b.SetTokusei(247, 1);
  b.SetTokusei(246, 1);
  b.SetTokusei(3, 2);  // not a state
  EXPECT_EQ(b.HasTokusei(246), 1);
  EXPECT_EQ(b.HasTokusei(3), 0);
  // With the second argument true, CountTokusei leaves out traits of this category, so the one
  // held trait, 246, drops from the count.
  world_.Record<CTokusei>(246)->category = static_cast<std::int8_t>(7);
  EXPECT_EQ(b.CountTokusei(1, false), 1);
  EXPECT_EQ(b.CountTokusei(1, true), 0);
  world_.SetValid(RecordTable::Tokusei, 5, false);
  // Of the 247 traits, 246 is held and 5 is no longer valid, which leaves 245 in state 0. Invalid
  // traits count for neither state.
  EXPECT_EQ(b.CountTokusei(0, false), 245);

  CTokusei* temp = world_.Record<CTokusei>(8);
  world_.Contract().SetTokuseiTemporary(world_.Record<CTokusei>(8), true);
  EXPECT_FALSE(b.HasAnyTokusei(temp));
  // A 0 inserts when the trait is absent and erases when it is present. Whether a trait is held
  // depends on the entry existing, not on its counter.
  b.SetTempTokusei(temp, 0);  // inserts a zero counter: held
  EXPECT_TRUE(b.HasAnyTokusei(temp));
  EXPECT_EQ(b.GetTempTokusei(temp), 0);
  b.SetTempTokusei(temp, 4);
  EXPECT_EQ(b.GetTempTokusei(temp), 4);
  b.SetTempTokusei(temp, 0);  // present: erased
  EXPECT_FALSE(b.HasAnyTokusei(temp));
  b.SetTempTokusei(temp, -1);  // absent and negative: nothing
  EXPECT_TRUE(b.tempTokusei.empty());
  // The second map is filled directly here. HasAnyTokusei looks in both maps and in the permanent
  // traits, as the next check with 246 shows.
  b.tempTokusei2[temp] = 1;
  EXPECT_TRUE(b.HasAnyTokusei(temp));
  EXPECT_TRUE(b.HasAnyTokusei(world_.Record<CTokusei>(246)));
  b.ClearTokusei();
  EXPECT_FALSE(b.HasAnyTokusei(world_.Record<CTokusei>(246)));
}

TEST_F(BushouAccessorsTest, TheHeldTraitsAreVisitedInIdOrder) {
  CBushou& b = Officer();
  b.ClearTokusei();
  // The ids are set out of order on purpose. 31 and 32 lie on either side of a 32-bit word
  // boundary, and 246 is bit 22 of word 7, the same word as the stray bit below.
  for (std::int32_t id : {246, 32, 0, 100, 31}) b.SetTokusei(id, 1);
  b.tokuseiBits[7] |= 1u << 31;  // a stray bit past the last trait (id 255)
  std::vector<std::int32_t> visited;
  b.ForEachHeldTokusei([&](std::int32_t id) { visited.push_back(id); });
  EXPECT_EQ(visited, (std::vector<std::int32_t>{0, 31, 32, 100, 246}));
  // The same ids as HasTokusei over every trait.
  std::vector<std::int32_t> held;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id)
    if (b.HasTokusei(id) == 1) held.push_back(id);
  EXPECT_EQ(visited, held);
}

TEST_F(BushouAccessorsTest, Kinship) {
  CBushou& father = world_.Bushou(10);
  CBushou& son = world_.Bushou(11);
  CBushou& brother = world_.Bushou(12);
  CBushou& grandson = world_.Bushou(13);
  CBushou& adopted = world_.Bushou(14);
  // Only the child's side is written. The parent's answers below come from comparing the other
  // officer's father, so no list of children has to be kept in step.
  son.SetFather(&father);
  brother.SetFather(&father);
  grandson.SetFather(&son);
  adopted.SetAdoptiveParent(&father);
  EXPECT_TRUE(son.IsParentOrChild(&father));
  EXPECT_TRUE(father.IsParentOrChild(&son));
  EXPECT_FALSE(son.IsParentOrChild(nullptr));
  EXPECT_TRUE(son.IsSibling(&brother));
  // An adoptive parent counts like a father here: one links to him by birth, the other by
  // adoption, and they are still siblings.
  EXPECT_TRUE(son.IsSibling(&adopted));
  EXPECT_FALSE(son.IsSibling(&father));
  EXPECT_TRUE(grandson.IsUncleOrNephew(&brother));
  EXPECT_TRUE(brother.IsUncleOrNephew(&grandson));
  EXPECT_TRUE(grandson.IsUncleOrNephew(&son));  // a parent also passes as uncle
  EXPECT_TRUE(grandson.IsGrandparentOrGrandchild(&father));
  EXPECT_TRUE(father.IsGrandparentOrGrandchild(&grandson));
  EXPECT_FALSE(son.IsGrandparentOrGrandchild(&father));
  son.SetAishou(5);
  brother.SetAishou(95);
  // The values lie on a circle of 100, so 5 and 95 are 10 apart across zero and not 90. The
  // greatest possible distance is 50, checked below.
  EXPECT_EQ(son.AishouDistance(&brother), 10);
  brother.SetAishou(50);
  father.SetAishou(0);
  EXPECT_EQ(father.AishouDistance(&brother), 50);
  son.likedBushou.push_back(&brother);
  EXPECT_TRUE(son.IsLiked(&brother));
  EXPECT_FALSE(son.IsDisliked(&brother));
}

TEST_F(BushouAccessorsTest, KinOfTheLordFollowsTheCorpsClanAndLord) {
  Lord().SetLineage(3);
  CBushou& cousin = Officer();
  cousin.SetLineage(3);
  cousin.SetStatus(BushouStatus::General);
  EXPECT_FALSE(cousin.IsKinOfLord());  // no corps yet
  cousin.SetGundan(corps_);
  EXPECT_TRUE(cousin.IsKinOfLord());
  EXPECT_TRUE(Lord().IsKinOfLord());  // the lord is his own kin
  cousin.SetStatus(BushouStatus::Hime);
  EXPECT_FALSE(cousin.IsKinOfLord());  // maidens are nobody's kin
  cousin.SetStatus(BushouStatus::General);

  CBushou& stranger = world_.Bushou(3);
  stranger.SetLineage(9);
  stranger.SetGundan(corps_);
  EXPECT_FALSE(stranger.IsKinOfLord());
  // His own lineage stays 9. The adoptive one alone is enough to match the lord's 3.
  stranger.SetAdoptiveLineage(3);
  EXPECT_TRUE(stranger.IsKinOfLord());

  clan_->SetDaimyou(nullptr);
  EXPECT_FALSE(cousin.IsKinOfLord());  // clan without lord
  // The lord is put back so that the next refusal comes only from the corps, as corps 3 was never
  // given a clan.
  clan_->SetDaimyou(&Lord());
  CGundan* loose = world_.Record<CGundan>(3);
  cousin.SetGundan(loose);
  EXPECT_FALSE(cousin.IsKinOfLord());  // corps without clan
}

TEST_F(BushouAccessorsTest, SameLineageAsAnotherOfficer) {
  struct Case {
    std::int16_t lineage, adoptive, otherLineage, otherAdoptive;
    bool same;
  };
  // -1 stands for no lineage. An adoptive lineage counts only for an officer who also has one of
  // his own, which is why {-1, 5} does not match house 5.
  constexpr Case kCases[] = {
      {4, -1, 4, -1, true},     // the same house
      {4, -1, 5, -1, false},    // different houses
      {-1, -1, -1, -1, false},  // no lineage shares nothing
      {-1, 5, 5, -1, false},    // an adoptive lineage alone is no lineage
      {4, 5, 5, -1, true},      // adopted into the other's house
      {4, -1, 6, 4, true},      // the other adopted into his
      {4, 7, 6, 7, true},       // adopted into the same house
  };
  CBushou& a = world_.Bushou(20);
  CBushou& b = world_.Bushou(21);
  // The same two officers serve every row, and all four values are rewritten each time, so nothing
  // carries over. Asking both ways round shows that the order of the two does not matter.
  for (const Case& c : kCases) {
    a.SetLineage(c.lineage);
    a.SetAdoptiveLineage(c.adoptive);
    b.SetLineage(c.otherLineage);
    b.SetAdoptiveLineage(c.otherAdoptive);
    EXPECT_EQ(a.IsSameLineageAs(&b), c.same)
        << c.lineage << "/" << c.adoptive << " " << c.otherLineage << "/" << c.otherAdoptive;
    EXPECT_EQ(b.IsSameLineageAs(&a), c.same);
  }
  EXPECT_FALSE(a.IsSameLineageAs(nullptr));
}

TEST_F(BushouAccessorsTest, PlainGivenNameWritesTheLongVowelsAsPlainVowels) {
  // Headless, with no display installed, the name folds as a display's run does.
  CBushou& b = Officer();
  // Each long vowel is one byte and becomes one plain letter in the same case. The \xA1 inside the
  // family name therefore gives a capital A in the middle: "KatAAkiu".
  b.SetFamilyName("Kat\xA1");
  b.SetGivenName("\xA1ki\xA8");
  b.SetSingleWordName(0);
  EXPECT_STREQ(b.GetPlainGivenName(), "Akiu");
  b.SetSingleWordName(1);  // a single-word name converts the whole name
  EXPECT_STREQ(b.GetPlainGivenName(), "KatAAkiu");
  // Folding leaves the stored names alone: the ordinary text still has its original bytes after
  // the plain form was asked for.
  EXPECT_STREQ(b.GetGivenNameText(), "Kat\xA1\xA1ki\xA8");
  // A display's run folds alike: the fold asks no display.
  CRecordingPresentation display;
  ISimPresentation* previous = SetSimPresentation(&display);
  EXPECT_STREQ(b.GetPlainGivenName(), "KatAAkiu");
  // The display is a local object, so the previous one must be put back before the test ends, or a
  // dangling pointer would stay installed for later tests.
  SetSimPresentation(previous);
}

TEST_F(BushouAccessorsTest, PlaceRolesAndThePlayerLordCorps) {
  CBushou& b = Officer();
  CKyoten* base = world_.Record<CKyoten>(12);
  world_.SetActive(base);
  EXPECT_FALSE(b.IsJoushu());
  b.SetLocationKyoten(base);
  EXPECT_FALSE(b.IsJoushu());
  // Being in the base is not enough, as the check above shows. The role also needs the base to
  // name him.
  base->SetJoushu(&b);
  base->SetKaihatsuBushou(&Lord());
  EXPECT_TRUE(b.IsJoushu());
  EXPECT_FALSE(b.IsKaihatsuBushou());
  Lord().SetLocationKyoten(base);
  EXPECT_TRUE(Lord().IsKaihatsuBushou());

  b.SetGundan(corps_);
  EXPECT_FALSE(b.IsInPlayerLordCorps());
  CGameState& state = world_.StartGame(Date(1560, 1, 1));
  state.SetPlayerGundan(corps_);
  EXPECT_FALSE(b.IsInPlayerLordCorps());
  // The player corps and its clan are already set, yet the answer stays false until the clan
  // itself takes in the corps.
  clan_->AddGundan(corps_, false);
  EXPECT_TRUE(b.IsInPlayerLordCorps());
}

TEST_F(BushouAccessorsTest, FreeLeavesTheTrailsAndResets) {
  CBushou& b = world_.Bushou(2500);
  b.SetGivenName("Taken");
  ASSERT_TRUE(b.IsValid());
  b.Free();
  // The record is reset in place and not deleted, so the reference stays usable, and its address
  // can be compared with the one logged by the test contract.
  EXPECT_FALSE(b.IsValid());
  ASSERT_EQ(world_.Contract().TrailRemovals().size(), 1u);
  EXPECT_EQ(world_.Contract().TrailRemovals()[0], &b);
}

TEST_F(BushouAccessorsTest, HostagePosition) {
  CBushou& b = Officer();
  // Only the address is stored and compared, so an int is enough to provide one. It is never read
  // as a map cell.
  int cell = 0;
  b.location.Set(&cell, EntityKind::MapCell);
  EXPECT_EQ(b.GetHostagePosition(), reinterpret_cast<CMapCell*>(&cell));
  // The location still holds the cell, but the status hides it. The last check turns this round:
  // the status is fine again, but a base is not a map cell.
  b.SetStatus(BushouStatus::Hostage);
  EXPECT_EQ(b.GetHostagePosition(), nullptr);
  b.SetStatus(BushouStatus::General);
  b.SetLocationKyoten(world_.Record<CKyoten>(1));
  EXPECT_EQ(b.GetHostagePosition(), nullptr);
}

TEST_F(BushouAccessorsTest, CrestOfTheClanHeShows) {
  CBushou& b = Officer();
  EXPECT_EQ(b.GetClanCrestPictureId(), -1);
  b.SetGundan(corps_);
  clan_->SetKamon(1);
  world_.Record<CSeiryoku>(6)->SetKamon(6);
  EXPECT_EQ(b.GetClanCrestPictureId(), clan_->GetKamonPictureId(0));  // his corps' clan
  CButai* unit = world_.Record<CButai>(5);
  world_.SetActive(unit);
  b.SetLocationButai(unit);
  // He is in the unit already, but a unit without an owner does not count as a unit object, so its
  // owner must be set first.
  EXPECT_FALSE(b.GetLocationUnitObject());
  CMapObject* owner = world_.Record<CKokujin>(2);
  world_.SetUnitOwner(unit, owner);
  EXPECT_TRUE(b.GetLocationUnitObject());
  EXPECT_EQ(b.GetLocationUnit(), owner);
  EXPECT_EQ(b.GetClanCrestPictureId(), 40000);  // a tribe's unit
  // The owner's clan takes precedence over his own: his corps still belongs to clan 1, yet he now
  // shows the crest of clan 6.
  world_.SetMapObjectSeiryoku(owner, world_.Record<CSeiryoku>(6));
  EXPECT_EQ(b.GetClanCrestPictureId(),
            world_.Record<CSeiryoku>(6)->GetKamonPictureId(0));  // the owner's clan
  // Without this check the comparisons above would prove little, because two clans with the same
  // picture would pass whichever one was chosen.
  EXPECT_NE(clan_->GetKamonPictureId(0), world_.Record<CSeiryoku>(6)->GetKamonPictureId(0));
}

// One setter writes to one of two places. The order's own answer, scripted through the test
// contract, decides whether it becomes his order with his location kept, or becomes his location
// with his order kept.
TEST_F(BushouAccessorsTest, AnOrderBecomesHisOrderOrHisLocation) {
  CBushou& b = Officer();
  CKyoten* base = world_.Record<CKyoten>(3);
  CMeirei* staying = world_.Registry().AddOrder(10);
  CMeirei* away = world_.Registry().AddOrder(11);
  world_.Contract().SetMeireiKeepsOfficersInBase(staying, true);

  // An order that keeps its officers in their base: he stays where he is.
  b.SetLocationKyoten(base);
  b.SetLocationOrMeirei(staying);
  EXPECT_EQ(b.meirei, staying);
  EXPECT_EQ(b.GetLocationKyoten(), base);

  // An order whose officers are away: the order is where he is.
  b.SetLocationOrMeirei(away);
  // The second order went into the location only, so he now has one order and is located in
  // another.
  EXPECT_EQ(b.meirei, staying);
  EXPECT_EQ(b.GetLocation().GetKind(), EntityKind::Meirei);
  EXPECT_EQ(b.GetLocation().GetMeireiRaw(), away);

  // Null empties the location and leaves his order.
  b.SetLocationOrMeirei(nullptr);
  EXPECT_TRUE(b.GetLocation().IsEmpty());
  EXPECT_EQ(b.meirei, staying);
}

}  // namespace
