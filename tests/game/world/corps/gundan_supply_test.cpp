// Corps available officers, income sums, supplies surplus and the supply recipient.
#include "fixtures/world/doubles/gundan_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Checks how a corps' surplus is worked out and which other corps should receive it, along with
// officer counts and income sums. The fixture gives one player clan two corps: the lord's, whose
// base is on the front line, and a sender behind it. Test doubles supply the soldiers' need and
// the relation income, and parameter overrides fix the thresholds, so expected values can be
// worked out by hand. Each test then stocks the two corps and asks for a recipient, which also
// fills four transport levels.
class GundanSupplyTest : public ::testing::Test {
 protected:
  GundanSupplyTest() {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 5, 10, 8));
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    clan_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(clan_);
    clan_->AddGundan(lordCorps_, false);
    lordBase_ = world_.PlaceKyoten(100, clan_);
    lordCorps_->AddMemberBase(lordBase_);
    sender_ = AllocClanGundan(clan_, true);
    senderBase_ = world_.World().GetKyoten(101);
    // The link runs both ways: the base points to its corps here, and the corps lists the base as
    // a member below.
    senderBase_->SetGundan(sender_);
    world_.SetActive(senderBase_);
    sender_->AddMemberBase(senderBase_);
    // The three transport rates are the percentages of its stock a sender must be able to spare
    // for levels 1, 2 and 3.
    params_.Set(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN, 100)
        .Set(ParamId::ALGO_H07_BAIKYAKU_JOUBI_HYOUROU_RATE, 100)
        .Set(ParamId::BUTAI_CARRY_GUNBA_PARAM, 50)
        .Set(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 50)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE1, 10)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE2, 30)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE3, 50);
    // With needs of 100 and 1000, the sender has supplies to spare from 101 upwards, while the
    // lord's corps is short below 1000.
    services_.soldierNeed[{sender_, 1}] = 100;
    services_.soldierNeed[{lordCorps_, 1}] = 1000;
    world_.Contract().SetFrontLine(lordBase_);
  }
  static void Stock(CGundan* corps, std::int32_t gold, std::int32_t supplies, std::int32_t horses,
                    std::int32_t muskets) {
    corps->SetGold(gold);
    corps->SetSupplies(supplies);
    corps->SetHorses(horses);
    corps->SetMuskets(muskets);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GundanServicesDouble services_;
  CSeiryoku* clan_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* sender_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* senderBase_ = nullptr;
};

TEST_F(GundanSupplyTest, SuppliesSurplusIsSuppliesLessTheSoldiersNeed) {
  Stock(sender_, 0, 1000, 0, 0);
  EXPECT_EQ(SuppliesSurplus(sender_), 900);
  Stock(lordCorps_, 0, 500, 0, 0);
  // A shortage is reported as a negative number, 500 less 1000, and is not clamped to zero.
  EXPECT_EQ(SuppliesSurplus(lordCorps_), -500);
  std::vector<CGundan*> corps = {sender_, lordCorps_};
  SortCorpsBySuppliesSurplus(corps);
  // Sorting is ascending, so the corps with the greatest shortage comes first.
  EXPECT_EQ(corps.front(), lordCorps_);
}

TEST_F(GundanSupplyTest, ACorpsShortOfSuppliesOnTheFrontReceivesThem) {
  Stock(sender_, 0, 1000, 0, 0);
  Stock(lordCorps_, 0, 500, 0, 0);
  // Starting from 9 shows that all four entries are written, including those that end up as 0.
  std::int8_t levels[4] = {9, 9, 9, 9};
  EXPECT_EQ(FindSupplyRecipient(sender_, levels), lordCorps_);
  // Gold, horses, supplies, muskets: only supplies can be spared (900 of 1,000: level 3).
  EXPECT_EQ((std::array<std::int8_t, 4>{levels[0], levels[1], levels[2], levels[3]}),
            (std::array<std::int8_t, 4>{0, 0, 3, 0}));
}

TEST_F(GundanSupplyTest, ARecipientShortOnlyOfMusketsGetsOnlyTheMusketLevel) {
  Stock(sender_, 1000, 1000, 1000, 1000);
  // Supplies of 5000 cover the need of 1000, and gold and horses match the sender's, which leaves
  // muskets as the one shortage.
  Stock(lordCorps_, 1000, 5000, 1000, 0);
  std::int8_t levels[4] = {};
  EXPECT_EQ(FindSupplyRecipient(sender_, levels), lordCorps_);
  EXPECT_EQ((std::array<std::int8_t, 4>{levels[0], levels[1], levels[2], levels[3]}),
            (std::array<std::int8_t, 4>{0, 0, 0, 3}));
}

TEST_F(GundanSupplyTest, LevelsFollowHowMuchOfItsStockTheSenderSpares) {
  Stock(lordCorps_, 0, 500, 0, 0);
  struct LevelCase {
    std::int32_t supplies;  // the sender's; its need is 100
    std::int8_t level;
  };
  // With a need of 100, the spare share is 100 of 200 (50 %, level 3), 50 of 150 (33 %, level 2),
  // 20 of 120 (16 %, level 1) and 5 of 105 (under 5 %, level 0). Exactly 50 % already reaches the
  // top level.
  for (const LevelCase& c : {LevelCase{200, 3}, {150, 2}, {120, 1}, {105, 0}}) {
    Stock(sender_, 0, c.supplies, 0, 0);
    std::int8_t levels[4] = {};
    // A recipient is found even at level 0, since this sender is not on the front line; the
    // front-line test below gets none with the same 105.
    ASSERT_EQ(FindSupplyRecipient(sender_, levels), lordCorps_) << c.supplies;
    EXPECT_EQ(levels[2], c.level) << c.supplies;
  }
}

TEST_F(GundanSupplyTest, NobodyReceivesInAComputerClanOrWithoutShortage) {
  Stock(sender_, 1000, 1000, 1000, 1000);
  Stock(lordCorps_, 1000, 5000, 1000, 1000);
  std::int8_t levels[4] = {1, 1, 1, 1};
  EXPECT_EQ(FindSupplyRecipient(sender_, levels), nullptr);
  EXPECT_EQ(levels[0] + levels[1] + levels[2] + levels[3], 0);
  // The lord's corps now lacks everything, so a missing shortage can no longer explain the null
  // result that follows.
  Stock(lordCorps_, 0, 0, 0, 0);
  clan_->SetPlayer(false);  // every corps of a computer clan is computer-run
  EXPECT_EQ(FindSupplyRecipient(sender_, levels), nullptr);
  EXPECT_EQ(levels[0] + levels[1] + levels[2] + levels[3], 0);
  EXPECT_EQ(FindSupplyRecipient(nullptr, levels), nullptr);
}

TEST_F(GundanSupplyTest, AFrontLineSenderKeepsWhatItCannotSpare) {
  world_.Contract().SetFrontLine(senderBase_);
  Stock(lordCorps_, 0, 500, 0, 0);
  Stock(sender_, 0, 105, 0, 0);  // 5 of 105 spare: below 10 %
  std::int8_t levels[4] = {};
  EXPECT_EQ(FindSupplyRecipient(sender_, levels), nullptr);
  // Gold is offered to anyone short of it, front line or not.
  Stock(sender_, 1000, 105, 0, 0);
  EXPECT_EQ(FindSupplyRecipient(sender_, levels), lordCorps_);
  EXPECT_EQ(levels[0], 3);
}

TEST_F(GundanSupplyTest, TravelOrdersToAnotherCorpsTakeAvailableOfficers) {
  for (std::int32_t id = 40; id < 43; ++id)
    senderBase_->Residents(0)->push_back(&world_.Bushou(id));
  EXPECT_EQ(CountAvailableOfficers(sender_), 3);
  // Builds an order aimed at the given base and puts it among the away orders of the sender's
  // base, where the officer count looks for it.
  const auto travel = [&](std::int32_t kind, CKyoten* destination) {
    CMeirei* order = CreateAndRegisterMeirei(kind);
    CEntityRef ref;
    ref.SetKyoten(destination);
    order->AddTarget(ref);
    senderBase_->AwayOrders().push_back(order);
  };
  travel(7, lordBase_);    // to another corps: one officer fewer
  travel(7, senderBase_);  // within the corps
  travel(6, lordBase_);    // not a travel order
  // Three residents less the one order of kind 7 that leaves the corps make 2.
  EXPECT_EQ(CountAvailableOfficers(sender_), 2);
  EXPECT_EQ(CountAvailableOfficers(nullptr), 0);
}

TEST_F(GundanSupplyTest, IncomeSumsAddThePlayersRelationIncomeToHisOwnCorps) {
  EXPECT_EQ(SumBaseValue(world_.World().GetGundan(299), false), 0);  // no member bases
  // Expected incomes come from the same per-base formulas, so the test checks the summing and not
  // the formulas themselves.
  const std::int32_t lordIncome = CalcGoldIncomeOfBase(lordBase_, false, nullptr);
  const std::int32_t senderIncome = CalcGoldIncomeOfBase(senderBase_, false, nullptr);
  services_.relationIncome[0] = 70;
  services_.relationIncome[1] = 90;
  // The flag picks the relation income too: entry 0 (70) for false and entry 1 (90) for true.
  EXPECT_EQ(SumBaseValue(lordCorps_, false), lordIncome + 70);
  EXPECT_EQ(SumBaseValue(lordCorps_, true), CalcGoldIncomeOfBase(lordBase_, true, nullptr) + 90);
  // Here the flag changes only the base income; the relation income added is still entry 0, the
  // 70.
  EXPECT_EQ(SumBaseValueEx(lordCorps_, 5, true),
            CalcGoldIncomeOfBase(lordBase_, true, nullptr) + 70);
  EXPECT_EQ(SumBaseValue(sender_, false), senderIncome);  // not the player's own corps
  EXPECT_EQ(SumBaseHarvest(lordCorps_, 2, 0), CalcRiceIncomeOfBase(lordBase_, 2, nullptr));
}

}  // namespace
