// The month-start upkeep steps: clan-pair slots forgotten after 60 months (rounded up),
// empty slots left alone; court orders that end once the player's court favour reaches 100,
// and at once without a player clan, their officers gaining intelligence growth each month;
// the agreement countdown handed to its rules.
#include "game/world/turn/upkeep_steps.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Runs single month-start steps against a small world and checks what each leaves behind in the
// clan-pair slots, the court orders, the officers' growth counters and the agreement months. The
// fixture fixes today at the first day of month 6, 1570, and the tests measure ages back from it.
// Nothing belongs to the player until MakePlayer has run; PlayerOfficer relies on the clan it
// sets, so it must be called afterwards. CourtOrder then ties an officer to the order that the
// court step looks for.
class UpkeepStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    today_.Set(1570, 6, 1, 0);
    world_.StartGame(today_);
  }
  // Works on the day number rather than on year, month and day, so an age such as 1,770 days can
  // be given directly without handling month or year borders.
  CGameDate DaysAgo(std::int32_t days) {
    CGameDate date;
    date.FromDays(today_.ToDays() - days);
    return date;
  }
  // Both the player flag on the clan and PlayerGundan in the game state are set, so the clan and
  // the game state name the same player.
  void MakePlayer() {
    player_ = &world_.Seiryoku(3);
    world_.SetSeiryokuInPlay({player_});
    player_->SetPlayer(true);
    CGundan* lordCorps = world_.CorpsOf(player_);
    player_->AddGundan(lordCorps, false);
    world_.GameState().PlayerGundan = lordCorps;
  }
  // An officer serving in the player's lord corps at a base of the player's.
  CBushou* PlayerOfficer(std::int32_t id) {
    CBushou* officer = &world_.Bushou(id);
    CKyoten* base = world_.PlaceKyoten(120, player_);
    officer->SetStatus(BushouStatus::General);
    SetBushouGundan(officer, world_.CorpsOf(player_));
    officer->SetLocationKyoten(base);
    return officer;
  }
  // Type 17 is the order type the court step acts on; an order of type 11 is left running by the
  // same step.
  CMeirei* CourtOrder(CBushou* officer) {
    CMeirei* order = CreateAndRegisterMeirei(17);
    order->AddOfficer(officer);
    return order;
  }

  fixtures::TestWorld world_;
  CGameDate today_;
  CSeiryoku* player_ = nullptr;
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
  // The first two rows sit on either side of the limit: 1,771 days is a little over 59 months and
  // rounds up to 60, so the slot goes, while 1,770 days is exactly 59 and stays.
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
    // The row with value -1 must still report itself in use after the step, so an empty value is
    // not the same as a released slot.
    EXPECT_EQ(slot.IsInUse(), cases[i].kept) << i;
    if (cases[i].kept) {
      EXPECT_EQ(slot.value, cases[i].value) << i;
    }
  }
}

TEST_F(UpkeepStepsTest, WithoutAPlayerEveryCourtOrderEndsWithoutExperience) {
  // MakePlayer is deliberately not called: with no player clan there is no favour to compare, so
  // the order ends at once and the officer's counter stays at 0.
  CBushou* officer = &world_.Bushou(50);
  officer->SetStatus(BushouStatus::General);
  officer->chiryakuExp = 0;
  CMeirei* order = CourtOrder(officer);
  CMeirei* other = CreateAndRegisterMeirei(11);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepChouteiKousaku(turn));
  EXPECT_TRUE(order->IsFinished());
  EXPECT_FALSE(other->IsFinished());
  EXPECT_EQ(officer->chiryakuExp, 0);
}

TEST_F(UpkeepStepsTest, ACourtOrderEndsTheMonthAfterTheFavourReaches100) {
  MakePlayer();
  CBushou* officer = PlayerOfficer(51);
  CMeirei* order = CourtOrder(officer);
  // 99 is the highest favour that keeps the order open; at 100 the next monthly check ends it.
  player_->SetCourtFavour(99);
  MonthTurn turn;
  MonthStepChouteiKousaku(turn);
  EXPECT_FALSE(order->IsFinished());
  const std::int32_t afterFirstMonth = officer->chiryakuExp;
  EXPECT_GT(afterFirstMonth, 0) << "the officer gains experience every month";
  // Counted after the first month, so the one extra entry expected below can only come from the
  // month in which the order ends.
  const std::size_t before = GetKoudouLog()->Entries().size();
  player_->SetCourtFavour(100);
  MonthStepChouteiKousaku(turn);
  EXPECT_TRUE(order->IsFinished());
  EXPECT_GT(officer->chiryakuExp, afterFirstMonth) << "also in the month the order ends";
  EXPECT_EQ(GetKoudouLog()->Entries().size(), before + 1);
}

// The court officer's intelligence counter after one month's check. With no growth bonus
// and the limit 100 above his intelligence every hundredth of the raised amount counts:
// SEICHOU_EXP_KOUSAKU x (100 + SEICHOU_EXP_EXTRA_CHUUSEI) / 100, the counter held at 2000.
TEST_F(UpkeepStepsTest, TheCourtOfficerGainsTheMonthsIntelligenceGrowthWithoutASound) {
  MakePlayer();
  CBushou* officer = PlayerOfficer(52);
  CourtOrder(officer);
  // A favour of 50 keeps the order from ending, which lets the one order serve all four rows.
  player_->SetCourtFavour(50);
  fixtures::ParamOverride params;
  params.Set(ParamId::SEICHOU_EXP_EXTRA_GLOW_MIN, 100);
  struct Case {
    std::int32_t amount;
    std::int32_t extra;
    std::int16_t counter;
    std::int16_t expected;
  };
  // The second row gives 10 x 120 / 100 = 12. The third gives 25 x 120 / 100 = 30 on top of 500.
  // The last would reach 2005 and is held at 2000.
  const Case cases[] = {
      {10, 0, 0, 10},
      {10, 20, 0, 12},
      {25, 20, 500, 530},
      {10, 0, 1995, 2000},  // the counter stops at 20 points
  };
  for (const Case& c : cases) {
    params.Set(ParamId::SEICHOU_EXP_KOUSAKU, c.amount)
        .Set(ParamId::SEICHOU_EXP_EXTRA_CHUUSEI, c.extra);
    officer->chiryakuExp = c.counter;
    // Read after the counter is set, so the limit stays 100 above the intelligence whatever the
    // counter contributes to it.
    params.Set(ParamId::SEICHOU_EXP_EXTRA_LIMIT_PARAM, officer->GetChiryaku() + 100);
    officer->tousotsuExp = officer->buyuuExp = officer->seijiExp = 0;
    // Sounds are collected across calls, so they are cleared for each row to see only its own
    // month.
    GetHeadlessPresentation().Clear();
    MonthTurn turn;
    MonthStepChouteiKousaku(turn);
    EXPECT_EQ(officer->chiryakuExp, c.expected) << c.amount << " " << c.extra << " " << c.counter;
    const auto& sounds = GetHeadlessPresentation().sounds;
    EXPECT_TRUE(std::none_of(sounds.begin(), sounds.end(), [](const auto& s) {
      return s.id == 14;
    })) << "a grant dated to the day that ended plays no growth sound";
  }
}

TEST_F(UpkeepStepsTest, TheAgreementCountdownRunsOncePerMonth) {
  CSeiryoku* a = &world_.Seiryoku(1);
  CSeiryoku* b = &world_.Seiryoku(2);
  world_.SetSeiryokuInPlay({a, b});
  // The months are held by each clan for the other. Both sides start at 30 and must read 29, which
  // shows that the pair is lowered once and not once per side.
  a->SetDoumeiMonths(b, 30);
  b->SetDoumeiMonths(a, 30);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouKigen(turn));
  EXPECT_EQ(a->GetDoumeiMonths(b), 29);
  EXPECT_EQ(b->GetDoumeiMonths(a), 29);
}

}  // namespace
