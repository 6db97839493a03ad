// The imperial court command without its screen: the gates of its three tabs, the rank list,
// and what the execution writes and charges for each tab.
#include "game/command/diplomacy/choutei_command.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/rules/officers/court_rank.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Calls the court command's functions directly and checks the world they leave behind. The fixture
// gives the player a lord corps, a base and an officer, adds a second clan, and withdraws every
// rank, so a test offers just the ranks it needs. Request and nomination are paid in court trust:
// their state functions act as gates, and execution stores the rank and the days on the receiving
// clan and uses up the rank's vacancy. The diplomacy tab is paid in gold instead, this amount for
// an envoy, and is tracked by a running order.
constexpr std::int32_t kChouteiWorkMoney = 300;

class ChouteiCommandTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    lordCorps_->AddMemberBase(base_);
    base_->AddResident(0, leader_);
    world_.GameState().SetPlayerGundan(lordCorps_);
    world_.MakeSeiryokuValid(player_, &world_.Bushou(20));
    other_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(other_, &world_.Bushou(21));
    // Both clans have to be in play, since the gates look beyond the player for pending requests
    // and for possible nominees.
    world_.SetSeiryokuInPlay({player_, other_});
    player_->SetPlayer(true);
    // Starting with no rank on offer lets the tests compare whole rank lists exactly.
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      world_.World().GetTokusei(id)->Reset();
      SetKaniAvailability(&world_.GameState(), id, 0);
    }
    // Both trust costs equal the trust of 100 set below, so the gates start just open. With both
    // power thresholds at 0, clans without bases pass the power test until a test raises one.
    params_.Set(ParamId::GAIKOU_H07_WORK_MONEY, kChouteiWorkMoney)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI, 100)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO, 100)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 0);
    // The rank list asks the contract whether a clan may receive an office. Passing the question
    // to the live rule makes the ladder of levels count in these tests.
    world_.Contract().listRules.canGrantOffice = [this](const CSeiryoku* clan, std::int32_t t,
                                                        std::int32_t flag, std::int32_t context) {
      return live_.CanGrantOffice(clan, t, flag, context);
    };
    player_->SetCourtFavour(100);
  }

  // A court rank of the level, offered by the court.
  CTokusei* Rank(std::int32_t id, std::int32_t level, std::int32_t sortOrder = 0) {
    // The id is also the index under which the vacancy is kept. The level goes into a signed byte
    // and the sort order into an unsigned one, so keep test values small.
    CTokusei* rank = world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(rank);
    rank->category = CTokusei::kCategoryOffice;
    rank->grade = static_cast<std::int8_t>(level);
    rank->sortOrder = static_cast<std::uint8_t>(sortOrder);
    SetKaniAvailability(&world_.GameState(), id, 1);
    return rank;
  }
  // 1 while the court still offers the rank, 0 once a request or nomination has taken it.
  std::int32_t Vacancy(const CTokusei* rank) {
    return GetKaniAvailability(&world_.GameState(), rank->GetIndex());
  }
  // Finished orders may still be in the manager's list, so they are skipped. The count covers all
  // clans.
  std::int32_t CountCourtOrders() const {
    std::int32_t n = 0;
    for (const CMeirei* order : GetMeireiManager()->LiveOrders())
      if (order->GetKind() == CMeireiChoutei::kKind && !order->IsFinished()) ++n;
    return n;
  }

  fixtures::MessageIdPresentation ui_;
  fixtures::KyotenRuleServicesDouble ruleServices_;
  CLiveWorldContract live_;
  CSeiryoku* other_ = nullptr;
};

TEST_F(ChouteiCommandTest, RequestAndNominationOpenOnlyWhenTheTrustPaysTheirOwnCost) {
  Rank(200, 0);
  // The state is 0 when the tab is open and 1 when trust is short; trust equal to the cost is
  // enough. In the third case a trust of 60 pays the request at 50 but not the nomination at 70,
  // so each tab must use its own cost.
  const struct {
    std::int32_t kani;
    std::int32_t suikyo;
    std::int32_t trust;
    std::int32_t request;
    std::int32_t nomination;
  } cases[] = {
      {100, 100, 99, 1, 1},
      {100, 100, 100, 0, 0},
      {50, 70, 60, 0, 1},
      {80, 40, 50, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trust);
    params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI, c.kani)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO, c.suikyo);
    player_->SetCourtFavour(c.trust);
    EXPECT_EQ(GetChouteiRequestState(), c.request);
    EXPECT_EQ(GetChouteiNominationState(), c.nomination);
    // The preview charges what the gate asks for.
    EXPECT_EQ(PreviewChouteiTrust(player_, ChouteiTab::kRequest), std::max(0, c.trust - c.kani));
    // The preview stops at zero even where the gate is closed: 60 - 70 shows 0, not -10.
    EXPECT_EQ(PreviewChouteiTrust(player_, ChouteiTab::kNomination),
              std::max(0, c.trust - c.suikyo));
  }
}

TEST_F(ChouteiCommandTest, APendingRequestAnywhereClosesRequestAndNomination) {
  Rank(200, 0);
  // Value (0, 0) holds the days left by a request, so 4 means that the other clan's request is
  // under way. That alone gives state 2 to the player's tabs.
  other_->SetCourtValue(0, 0, 4);
  EXPECT_EQ(GetChouteiRequestState(), 2);
  EXPECT_EQ(GetChouteiNominationState(), 2);
  other_->SetCourtValue(0, 0, 0);
  EXPECT_EQ(GetChouteiRequestState(), 0);
}

TEST_F(ChouteiCommandTest, WithoutAnOfferedRankTheTabsHaveNothingToAsk) {
  CTokusei* rank = Rank(200, 0);
  // The rank stays valid and keeps its level; withdrawing the vacancy is enough for state 3.
  SetKaniAvailability(&world_.GameState(), rank->GetIndex(), 0);
  EXPECT_EQ(GetChouteiRequestState(), 3);
  EXPECT_EQ(GetChouteiNominationState(), 3);
}

TEST_F(ChouteiCommandTest, NominationTestsTheNomineesPowerAndTheirTies) {
  Rank(200, 0);
  EXPECT_TRUE(CanNominateClan(player_, other_));
  EXPECT_FALSE(CanNominateClan(player_, player_));
  // A clan without bases has no national power to show.
  params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 1);
  EXPECT_FALSE(CanNominateClan(player_, other_));
  EXPECT_EQ(GetChouteiNominationState(), 3);
  EXPECT_EQ(GetChouteiRequestState(), 0) << "the own request has no power test";
  // The threshold goes back to 0 so that the attitude alone decides the next refusal.
  params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 0);
  other_->SetAttitude(static_cast<std::int32_t>(GaikouStance::Shinrai));
  EXPECT_FALSE(CanNominateClan(player_, other_));
  other_->SetAttitude(0);
  CSeiryoku& third = world_.Seiryoku(8);
  world_.MakeSeiryokuValid(&third);
  // A nominee bound to a third clan is refused, while one bound to the nominating clan is accepted
  // below.
  other_->SetSuzerain(&third);
  EXPECT_FALSE(CanNominateClan(player_, other_));
  other_->SetSuzerain(player_);
  EXPECT_TRUE(CanNominateClan(player_, other_));
}

TEST_F(ChouteiCommandTest, TheRankListLeavesOut95To97AndTestsPowerOnlyForANominee) {
  // The sort orders run against the ids: 94 gets 4 and 98 gets 0. That is why 98 comes before 94
  // in the expected list.
  for (std::int32_t id = 94; id <= 98; ++id) Rank(id, 0, 98 - id);
  Rank(60, 1);  // not the next rung of a lord without rank
  GameList<CTokusei*> ranks;
  CollectChouteiRanks(player_, ChouteiTab::kRequest, ranks);
  // By sort order within the one level.
  EXPECT_EQ(ranks,
            (GameList<CTokusei*>{world_.World().GetTokusei(98), world_.World().GetTokusei(94)}));
  params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 1);
  // The list still holds two ranks from the call above and must come back empty, so collecting
  // replaces the contents instead of appending.
  CollectChouteiRanks(other_, ChouteiTab::kNomination, ranks);
  EXPECT_TRUE(ranks.empty());
  CollectChouteiRanks(other_, ChouteiTab::kRequest, ranks);
  EXPECT_EQ(ranks.size(), 2u);
}

TEST_F(ChouteiCommandTest, TheRankListPutsTheHighestLevelFirstThenTheSortOrder) {
  // Holding level 2 and the court base, the player may also ask for the lower rungs.
  CTokusei* held = Rank(200, 2);
  player_->GetDaimyou()->SetTokusei(held->GetIndex(), 1);
  CKyoten* court = world_.PlaceKyoten(kCourtKyotenId, player_);
  court->SetGundan(lordCorps_);
  lordCorps_->AddMemberBase(court);
  // Level 3 is the next rung above the held level 2. Level decides before sort order: the level 0
  // rank comes last although its sort order of 0 is the lowest.
  CTokusei* level3 = Rank(203, 3, 7);
  CTokusei* level1Late = Rank(201, 1, 9);
  CTokusei* level1Early = Rank(202, 1, 2);
  CTokusei* level0 = Rank(204, 0, 0);
  GameList<CTokusei*> ranks;
  CollectChouteiRanks(player_, ChouteiTab::kRequest, ranks);
  EXPECT_EQ(ranks, (GameList<CTokusei*>{level3, level1Early, level1Late, level0}));
}

TEST_F(ChouteiCommandTest, ARequestStoresRankAndDaysAndPaysTrustDownToZero) {
  CTokusei* rank = Rank(200, 0);
  // The last case costs 100 with only 40 in trust and still succeeds, ending at 0 instead of -60.
  // Execution does not repeat the gate's trust test, so callers have to ask the gate first.
  const struct {
    std::int32_t cost;
    std::int32_t trust;
    std::int32_t after;
  } cases[] = {{100, 100, 0}, {30, 100, 70}, {100, 40, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cost);
    params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI, c.cost);
    player_->SetCourtFavour(c.trust);
    // Each execution takes the vacancy, so the rank is offered again for the next case. The
    // request stored by the case before is simply overwritten.
    SetKaniAvailability(&world_.GameState(), rank->GetIndex(), 1);
    ChouteiOrderParams params;
    params.rank = rank;
    params.travelDays = 12;
    EXPECT_TRUE(ExecuteChoutei(player_, ChouteiTab::kRequest, params));
    EXPECT_EQ(player_->GetCourtRecord(0), rank);
    EXPECT_EQ(player_->GetCourtValue(0, 0), 12);
    EXPECT_EQ(player_->GetCourtFavour(), c.after);
    EXPECT_EQ(Vacancy(rank), 0);
  }
}

TEST_F(ChouteiCommandTest, ANominationWritesTheNomineesRequestAndThePlayerPays) {
  CTokusei* rank = Rank(200, 0);
  // The request cost stays at 100, so the 40 left at the end proves that the nomination's own cost
  // was charged; the other would leave 0.
  params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO, 60);
  ChouteiOrderParams params;
  params.rank = rank;
  params.travelDays = 7;
  params.nominatedClan = other_;
  // Confirming takes no clan and acts for the player: the nominee receives the request, the player
  // loses the trust.
  ConfirmChoutei(ChouteiTab::kNomination, params);
  EXPECT_EQ(other_->GetCourtRecord(0), rank);
  EXPECT_EQ(other_->GetCourtValue(0, 0), 7);
  EXPECT_EQ(player_->GetCourtRecord(0), nullptr);
  EXPECT_EQ(player_->GetCourtFavour(), 40);
  EXPECT_EQ(Vacancy(rank), 0);
  EXPECT_EQ(ui_.messageLists, std::vector<std::string>{"msg 18527"});
}

TEST_F(ChouteiCommandTest, RequestAndNominationWithoutTheirChoiceChangeNothing) {
  CTokusei* rank = Rank(200, 0);
  ChouteiOrderParams noRank;
  noRank.nominatedClan = other_;
  ChouteiOrderParams noClan;
  // With a rank set, the missing nominee is the sole reason for the nomination's refusal, and the
  // null clan the sole reason in the last call.
  noClan.rank = rank;
  EXPECT_FALSE(ExecuteChoutei(player_, ChouteiTab::kRequest, noRank));
  EXPECT_FALSE(ExecuteChoutei(player_, ChouteiTab::kNomination, noRank));
  EXPECT_FALSE(ExecuteChoutei(player_, ChouteiTab::kNomination, noClan));
  EXPECT_FALSE(ExecuteChoutei(nullptr, ChouteiTab::kRequest, noClan));
  // Refusal has to come before the first write: trust, vacancy and the nominee's record are
  // untouched.
  EXPECT_EQ(player_->GetCourtFavour(), 100);
  EXPECT_EQ(Vacancy(rank), 1);
  EXPECT_EQ(other_->GetCourtRecord(0), nullptr);
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(ChouteiCommandTest, TheEnvoyCostsOneMonthAndRelievingGivesExactlyThatBack) {
  CBushou* second = &world_.Bushou(11);
  second->SetLocationKyoten(base_);
  second->SetStatus(BushouStatus::General);
  second->SetGundan(lordCorps_);
  base_->AddResident(0, second);
  // The leader holds a development post beforehand so that the appointment has something to clear.
  base_->SetKaihatsuBushou(leader_);
  // The two agent fields select the action: a new agent alone appoints, both together replace, and
  // a current agent alone relieves.
  ChouteiOrderParams appoint;
  appoint.newAgent = leader_;
  ConfirmChoutei(ChouteiTab::kDiplomacy, appoint);
  EXPECT_EQ(CountCourtOrders(), 1);
  EXPECT_EQ(GetChouteiAgent(player_), leader_);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - kChouteiWorkMoney);
  EXPECT_NE(base_->GetKaihatsuBushou(), leader_) << "the envoy gave up his development post";

  ChouteiOrderParams replace;
  replace.currentAgent = leader_;
  replace.newAgent = second;
  // The old envoy's 300 comes back and the new one's 300 is charged, so gold stays at 9700 and one
  // order is left running.
  ConfirmChoutei(ChouteiTab::kDiplomacy, replace);
  EXPECT_EQ(CountCourtOrders(), 1);
  EXPECT_EQ(GetChouteiAgent(player_), second);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - kChouteiWorkMoney) << "replacing nets nothing";

  ChouteiOrderParams relieve;
  relieve.currentAgent = second;
  ConfirmChoutei(ChouteiTab::kDiplomacy, relieve);
  // The refund depends on this order still running, which is why a second relief below pays
  // nothing.
  EXPECT_EQ(CountCourtOrders(), 0);
  EXPECT_EQ(GetChouteiAgent(player_), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  // One message for each confirmation, in the order appointed, replaced, relieved.
  EXPECT_EQ(ui_.msgIds, (std::vector<std::int32_t>{16321, 16323, 16322}));
  // Relieving an envoy whose order no longer runs gives nothing back.
  ExecuteChoutei(player_, ChouteiTab::kDiplomacy, relieve);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
}

TEST_F(ChouteiCommandTest, TheEnvoyTabNeedsAFreeOfficerAndOneMonthsGold) {
  EXPECT_EQ(GetChouteiDiplomacyState(), 0);
  // No rank is offered in this test, so the envoy tab alone keeps the command available.
  EXPECT_FALSE(CheckChouteiPossible().IsRefused());
  lordCorps_->SetGold(kChouteiWorkMoney - 1);
  EXPECT_EQ(GetChouteiDiplomacyState(), 2);
  // A working envoy keeps the tab open whatever the gold.
  lordCorps_->SetGold(kChouteiWorkMoney);
  ChouteiOrderParams appoint;
  appoint.newAgent = leader_;
  ExecuteChoutei(player_, ChouteiTab::kDiplomacy, appoint);
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(GetChouteiDiplomacyState(), 0);
  // Without a player corps the tab reports 1, and the whole command is refused with its own
  // message.
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(GetChouteiDiplomacyState(), 1);
  EXPECT_EQ(CheckChouteiPossible().msgId, 16318);
}

}  // namespace
