/*
 * Founds clans on a test world in the two ways FoundSeiryoku offers and checks the clan, its first
 * corps, the base and the officers afterwards. One form is given the clan record, the followers
 * and the crest, while the other is given a house code and finds a free record itself. Both
 * fixtures first put a base without clan or corps into the world and then place ronin at it, since
 * the ronin need the base. After each test the whole world is checked for inconsistencies, which
 * covers the refused foundings as well.
 */
#include "game/world/bases/seiryoku_founding.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Clan 3 is a free record; base 300 stands without owner with ronin 95 and 96 at it.
class SeiryokuFoundingTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  SeiryokuFoundingTest() {
    base_ = world_.PlaceKyoten(300, nullptr);
    base_->SetGundan(nullptr);
    world_.World().AddKyoten(base_);
    lord_ = Ronin(95, base_);
    follower_ = Ronin(96, base_);
    clan_ = &world_.Seiryoku(3);
  }
  // An empty description means that the links between clan, corps, base and officers agree. A
  // founding that set only one side of a link fails here even if the test body passed.
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  // These pointers refer to records of world_ and are not owned by the fixture.
  CKyoten* base_ = nullptr;
  CBushou* lord_ = nullptr;
  CBushou* follower_ = nullptr;
  CSeiryoku* clan_ = nullptr;
};

TEST_F(SeiryokuFoundingTest, TheLordCommandsTheFirstCorpsAtTheBaseWithItsStartingStocks) {
  // The result must be the very record passed in. The assertion stops the test here, since the
  // checks below would mean nothing without a founded clan.
  ASSERT_EQ(FoundSeiryoku(lord_, base_, {follower_}, 124, clan_), clan_);

  EXPECT_EQ(clan_->GetDaimyou(), lord_);
  EXPECT_EQ(clan_->GetHouseCode(), kFoundedHouseCode);
  EXPECT_EQ(clan_->GetKamon(), 124);
  EXPECT_EQ(clan_->GetKamonVariant(), 37);
  EXPECT_EQ(clan_->GetHomeBase(), base_);
  const CGameDate& today = world_.GameState().GetCurrentDate();
  EXPECT_EQ(clan_->GetDate(1).ToHours(), today.ToHours());
  EXPECT_EQ(clan_->GetDate(2).ToHours(), today.ToHours());

  CGundan* corps = clan_->GetGundan(0);
  ASSERT_NE(corps, nullptr);
  EXPECT_EQ(corps->GetCommander(), lord_);
  EXPECT_EQ(corps->GetHeadquarters(), base_);
  EXPECT_EQ(corps->GetGold(), kFoundedGundanKin);
  EXPECT_EQ(corps->GetSupplies(), kFoundedGundanHyourou);
  // The deadline day comes from the corps index and stays within 1 to 30: index 0 gives day 1,
  // index 29 gives day 30 and index 30 gives day 1 again.
  EXPECT_EQ(corps->GetTargetDeadline().day, corps->GetIndex() % 30 + 1);
  // Base and corps refer to each other, so both directions are checked, here and in the next line.
  EXPECT_EQ(base_->GetGundan(), corps);
  EXPECT_TRUE(corps->HasMemberBase(base_));
  EXPECT_EQ(base_->GetJoushu(), lord_);
  // The lord and the follower must end up alike: both in the new corps and both with exactly "0"
  // as their categories at the base.
  for (CBushou* officer : {lord_, follower_}) {
    EXPECT_EQ(officer->GetGundan(), corps);
    EXPECT_EQ(CategoriesAt(base_, officer), "0");
  }
  const auto& clans = world_.World().GetSeiryokuList();
  // Counting, rather than just finding, also catches a clan that was entered in the list twice.
  EXPECT_EQ(std::count(clans.begin(), clans.end(), clan_), 1);
}

TEST_F(SeiryokuFoundingTest, NothingIsFoundedWithoutLordBaseOrClan) {
  // Each call leaves out one required argument and keeps the other two good, so a refusal can be
  // due to that argument alone. The follower list is empty throughout.
  EXPECT_EQ(FoundSeiryoku(nullptr, base_, {}, 124, clan_), nullptr);
  EXPECT_EQ(FoundSeiryoku(lord_, nullptr, {}, 124, clan_), nullptr);
  EXPECT_EQ(FoundSeiryoku(lord_, base_, {}, 124, nullptr), nullptr);
  // A refusal must come before the first change: the base still has no corps and the officer is
  // still a ronin.
  EXPECT_EQ(base_->GetGundan(), nullptr);
  EXPECT_TRUE(lord_->IsRonin());
}

}  // namespace

namespace {

// The quest form: an officer standing at a base founds a clan in the first free record.
class SeiryokuFoundingAtBaseTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  SeiryokuFoundingAtBaseTest() {
    base_ = world_.PlaceKyoten(300, nullptr);
    base_->SetGundan(nullptr);
    world_.World().AddKyoten(base_);
    founder_ = Ronin(95, base_);
  }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CKyoten* base_ = nullptr;
  CBushou* founder_ = nullptr;
};

TEST_F(SeiryokuFoundingAtBaseTest, TheFounderLeadsAClanWithTheHouseCodeInTheClanOrder) {
  // No clan record is passed in this form, so the test works with the returned one and has to
  // check it for null first.
  CSeiryoku* clan = FoundSeiryoku(founder_, base_, 2001);
  ASSERT_NE(clan, nullptr);
  EXPECT_EQ(clan->GetDaimyou(), founder_);
  EXPECT_EQ(clan->GetHouseCode(), 2001);
  EXPECT_EQ(base_->GetSeiryoku(), clan);
  ASSERT_NE(clan->GetGundan(0), nullptr);
  EXPECT_EQ(clan->GetGundan(0)->GetCommander(), founder_);
  // The game state's clan order is a list of its own beside the world's clan list, and founding
  // has to enter the clan there as well.
  const auto& order = world_.GameState().SeiryokuRefList;
  EXPECT_NE(std::find(order.begin(), order.end(), clan), order.end());
}

TEST_F(SeiryokuFoundingAtBaseTest, AnOfficerAwayFromTheBaseOrNoFreeRecordChangesNothing) {
  const std::size_t clans = world_.World().GetSeiryokuList().size();
  // Officer 90 was never placed at the base, unlike the founder, and that alone must refuse the
  // founding.
  EXPECT_EQ(FoundSeiryoku(&world_.Bushou(90), base_, 2001), nullptr);
  // A house code is enough to make a record count as taken. With one on each record none is free,
  // so the call with the good founder and base must fail too.
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) world_.Seiryoku(id).SetHouseCode(7);
  EXPECT_EQ(FoundSeiryoku(founder_, base_, 2001), nullptr);
  EXPECT_EQ(world_.World().GetSeiryokuList().size(), clans);
  EXPECT_TRUE(founder_->IsRonin());
}

}  // namespace
