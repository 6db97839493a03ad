// The month-start upkeep steps: clan-pair slots forgotten after 60 months (rounded up),
// empty slots left alone; court orders that end once the player's court favour reaches 100,
// and at once without a player clan; the agreement countdown handed to its rules.
#include "game/world/turn/upkeep_steps.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class UpkeepServicesDouble final : public IUpkeepStepServices {
 public:
  UpkeepServicesDouble() : previous_(SetUpkeepStepServices(this)) {}
  ~UpkeepServicesDouble() { SetUpkeepStepServices(previous_); }
  UpkeepServicesDouble(const UpkeepServicesDouble&) = delete;
  UpkeepServicesDouble& operator=(const UpkeepServicesDouble&) = delete;
  void GiveKousakuExp(CBushou* officer, int amount) override {
    grants.push_back(officer);
    lastAmount = amount;
  }
  std::vector<CBushou*> grants;
  int lastAmount = 0;

 private:
  IUpkeepStepServices* previous_;
};

class UpkeepStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    today_.Set(1570, 6, 1, 0);
    world_.StartGame(today_);
  }
  CGameDate DaysAgo(std::int32_t days) {
    CGameDate date;
    date.FromDays(today_.ToDays() - days);
    return date;
  }
  void MakePlayer() {
    player_ = &world_.Seiryoku(3);
    world_.SetSeiryokuInPlay({player_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
  }
  CMeirei* CourtOrder(CBushou* officer) {
    CMeirei* order = CreateAndRegisterMeirei(17);
    order->AddOfficer(officer);
    return order;
  }

  fixtures::TestWorld world_;
  CGameDate today_;
  CSeiryoku* player_ = nullptr;
  UpkeepServicesDouble services_;
};

TEST_F(UpkeepStepsTest, ClanPairSlotsAreForgottenAfterSixtyMonthsRoundedUp) {
  CGameState& state = world_.GameState();
  CSeiryoku* a = &world_.Seiryoku(1);
  CSeiryoku* b = &world_.Seiryoku(2);
  struct Case {
    std::int32_t days;
    std::int32_t value;
    bool kept;
  };
  const Case cases[] = {
      {59 * 30 + 1, 5, false},  // 59 months and a day count as 60
      {59 * 30, 5, true},       // 1,770 days: 59 months
      {90 * 30, -1, true},      // an empty slot, however old
      {0, 7, true},
  };
  for (std::int32_t i = 0; i < 4; ++i) {
    state.SetClanPairSlot(i, DaysAgo(cases[i].days), a, b, cases[i].value);
  }
  MonthTurn turn;
  EXPECT_TRUE(MonthStepExpireClanPairSlots(turn));
  for (std::int32_t i = 0; i < 4; ++i) {
    const CGameState::ClanPairSlot& slot = state.GetClanPairSlot(i);
    EXPECT_EQ(slot.IsInUse(), cases[i].kept) << i;
    if (cases[i].kept) {
      EXPECT_EQ(slot.value, cases[i].value) << i;
    }
  }
}

TEST_F(UpkeepStepsTest, WithoutAPlayerEveryCourtOrderEndsWithoutExperience) {
  CMeirei* order = CourtOrder(&world_.Bushou(50));
  CMeirei* other = CreateAndRegisterMeirei(11);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepChouteiKousaku(turn));
  EXPECT_TRUE(order->IsFinished());
  EXPECT_FALSE(other->IsFinished());
  EXPECT_TRUE(services_.grants.empty());
}

TEST_F(UpkeepStepsTest, ACourtOrderEndsTheMonthAfterTheFavourReaches100) {
  MakePlayer();
  CBushou* officer = &world_.Bushou(51);
  CMeirei* order = CourtOrder(officer);
  player_->SetCourtFavour(99);
  MonthTurn turn;
  MonthStepChouteiKousaku(turn);
  EXPECT_FALSE(order->IsFinished());
  ASSERT_EQ(services_.grants, (std::vector<CBushou*>{officer}));
  EXPECT_EQ(services_.lastAmount, GetParam(ParamId::SEICHOU_EXP_KOUSAKU));
  const std::size_t before = GetKoudouLog()->Entries().size();
  player_->SetCourtFavour(100);
  MonthStepChouteiKousaku(turn);
  EXPECT_TRUE(order->IsFinished());
  EXPECT_EQ(services_.grants.size(), 2u);
  EXPECT_EQ(GetKoudouLog()->Entries().size(), before + 1);
}

TEST_F(UpkeepStepsTest, TheAgreementCountdownRunsOncePerMonth) {
  CSeiryoku* a = &world_.Seiryoku(1);
  CSeiryoku* b = &world_.Seiryoku(2);
  world_.SetSeiryokuInPlay({a, b});
  a->SetDoumeiMonths(b, 30);
  b->SetDoumeiMonths(a, 30);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouKigen(turn));
  EXPECT_EQ(a->GetDoumeiMonths(b), 29);
  EXPECT_EQ(b->GetDoumeiMonths(a), 29);
}

}  // namespace
