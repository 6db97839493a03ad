// Quarterly tribe deliveries: the growth from MIN to MAX over the years, the quarter's kind
// and good, the player's log and ledger, and a span of 0 years.
#include "game/world/turn/tribe_deliveries.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks what tribes deliver to a clan's corps by setting the clan's tribe count for a kind, the
// date and the settings, running the delivery and reading the corps stocks. These four constants
// are the indices of the kinds in the clan's small table. The fixture gives a player clan and a
// computer clan one corps each; most tests use the computer clan, and the last compares the two.
// The month selects the kind, so a test pairs its table index with the matching quarter month.
constexpr std::int32_t kDeliveryHorseTribes = 6;
constexpr std::int32_t kDeliveryFoodTribes = 2;
constexpr std::int32_t kDeliveryGoldTribes = 1;
constexpr std::int32_t kDeliveryGunTribes = 5;

class TribeDeliveriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 3, 1, 0));
    // The ledger is reached through a global accessor and outlives the fixture, so it is cleared
    // here and again in TearDown; otherwise bookings of one test would count in the totals of
    // another.
    GetKinLedger().Clear();
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(player_);
    player_->AddGundan(lordCorps_, false);
    world_.GameState().PlayerGundan = lordCorps_;
    computer_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(computer_);
    computerCorps_ = world_.CorpsOf(computer_);
    computer_->AddGundan(computerCorps_, false);
    world_.World().RelinkAllRecords();
  }
  void TearDown() override { GetKinLedger().Clear(); }

  void SetDate(std::int32_t year, std::int32_t month) {
    world_.GameState().CurrentDate.Set(year, month, 1, 0);
  }
  // The cases of a loop share one corps, so stocks are zeroed before each delivery and the amount
  // read afterwards belongs to that case alone.
  static void ClearStocks(CGundan* corps) {
    for (std::int32_t i = 0; i < 4; ++i) corps->SetStock(i, 0);
  }
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* computer_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* computerCorps_ = nullptr;
};

TEST_F(TribeDeliveriesTest, HorsesGrowFromTheMinimumToTheMaximumOverTheYears) {
  computer_->SetSmallTable(kDeliveryHorseTribes, 1);
  // Worked for 1560, 31 years after 1529 in a span of 171: the yearly step is (2400 - 300) / 171 =
  // 12, and 12 x (2 x 171 - 31) x 31 / 171 + 300 = 976. The truncated step is why 1700 gives 2352
  // and not 2400. Years up to 1529 give the minimum of 300. The unit is truncated before it is
  // multiplied by the tribes, so two tribes give 2 x 976 = 1952, where truncating last would give
  // 1953.
  const struct {
    std::int32_t year;
    std::int32_t tribes;
    std::int32_t horses;
  } cases[] = {{1560, 1, 976}, {1700, 1, 2352}, {1528, 1, 300}, {1400, 3, 900},
               {1529, 1, 300}, {1560, 2, 1952}, {1720, 1, 2592}};  // past the end: 12 x 171 x 191 /
                                                                   // 171 + 300
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    SetDate(c.year, 3);
    computer_->SetSmallTable(kDeliveryHorseTribes, c.tribes);
    ClearStocks(computerCorps_);
    GrantTribeDeliveries(computer_);
    EXPECT_EQ(computerCorps_->GetHorses(), c.horses);
  }
}

TEST_F(TribeDeliveriesTest, EachQuarterDeliversItsOwnKindAndOtherMonthsNothing) {
  computer_->SetSmallTable(kDeliveryHorseTribes, 1);
  computer_->SetSmallTable(kDeliveryFoodTribes, 1);
  computer_->SetSmallTable(kDeliveryGoldTribes, 1);
  computer_->SetSmallTable(kDeliveryGunTribes, 1);
  world_.GameState().MonthTurnValueA = 1;  // guns counted from the increase year
  for (std::int32_t month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    // 1528 lies before the increase year, so the amounts expected below are the plain minimums of
    // each kind.
    SetDate(1528, month);
    ClearStocks(computerCorps_);
    GrantTribeDeliveries(computer_);
    EXPECT_EQ(computerCorps_->GetHorses(), month == 3 ? 300 : 0);
    EXPECT_EQ(computerCorps_->GetSupplies(), month == 6 ? 500 : 0);
    EXPECT_EQ(computerCorps_->GetGold(), month == 9 ? 700 : 0);
    EXPECT_EQ(computerCorps_->GetMuskets(), month == 12 ? 100 : 0);
  }
  // A clan without tribes of the quarter's kind receives nothing.
  computer_->SetSmallTable(kDeliveryHorseTribes, 0);
  // March of a later year is the horses' month, so the zero below comes from the missing tribes
  // and not from the date.
  SetDate(1600, 3);
  ClearStocks(computerCorps_);
  GrantTribeDeliveries(computer_);
  EXPECT_EQ(computerCorps_->GetHorses(), 0);
}

TEST_F(TribeDeliveriesTest, TheFirearmSettingDecidesTheGuns) {
  computer_->SetSmallTable(kDeliveryGunTribes, 1);
  // 1600: from 1529 the unit is 12 x 271 x 71 / 171 + 100; from 1584, 18 x 216 x 16 / 116 +
  // 100.
  const struct {
    std::int32_t setting;
    std::int32_t guns;
  } cases[] = {{2, 0}, {1, 1450}, {0, 636}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    world_.GameState().MonthTurnValueA = c.setting;
    SetDate(1600, 12);
    ClearStocks(computerCorps_);
    GrantTribeDeliveries(computer_);
    EXPECT_EQ(computerCorps_->GetMuskets(), c.guns);
  }
}

TEST_F(TribeDeliveriesTest, AGameEndAtOrBeforeTheIncreaseYearDeliversTheMaximum) {
  computer_->SetSmallTable(kDeliveryHorseTribes, 2);
  // Counted from 1529 these ends give spans of 0, -29 and -1529 years. The growth formula divides
  // by the span, so such ends have to bypass it, and each tribe then brings the full 2400.
  for (const std::int32_t end : {1529, 1500, 0}) {
    SCOPED_TRACE(end);
    params_.Set(ParamId::H07_GAMEEND_YEAR, end);
    SetDate(1560, 3);
    ClearStocks(computerCorps_);
    GrantTribeDeliveries(computer_);
    EXPECT_EQ(computerCorps_->GetHorses(), 2 * 2400);
  }
  // The same rule is checked on the unit function itself, before any tribe count is applied.
  EXPECT_EQ(CalcTribeDeliveryUnit(300, 2400, 1529, 1529, 1560), 2400);
}

TEST_F(TribeDeliveriesTest, ThePlayerHearsOfItAndItsSeptemberGoldIsBooked) {
  player_->SetSmallTable(kDeliveryGoldTribes, 1);
  computer_->SetSmallTable(kDeliveryGoldTribes, 1);
  SetDate(1560, 9);
  // The log may already hold entries, so the test compares its growth and not its size.
  const std::size_t before = LogSize();
  GrantTribeDeliveriesToClans();
  // Gold: 12 x 311 x 31 / 171 + 700 = 1376 each; only the player's is booked.
  EXPECT_EQ(lordCorps_->GetGold(), 1376);
  EXPECT_EQ(computerCorps_->GetGold(), 1376);
  // Both clans received 1376, so a total of 2752 here would mean that the computer clan's gold was
  // booked too.
  EXPECT_EQ(GetKinLedger().GetTotal(4), 1376);
  ASSERT_EQ(LogSize(), before + 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().back();
  // The delivery runs on 1 September, yet the entry is expected to carry month 8 and day 30, not
  // the current date.
  EXPECT_EQ(entry.date.month, 8);
  EXPECT_EQ(entry.date.day, 30);
  EXPECT_EQ(entry.category, 4);
}

}  // namespace
