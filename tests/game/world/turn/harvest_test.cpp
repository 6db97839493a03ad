// The autumn harvest: each developable base's rice goes to its corps' provisions; a
// computer corps also records it as harvest, the player's lord corps is told its total;
// every clan's harvest byte is cleared, also when nothing was harvested.
#include "game/world/turn/harvest.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

namespace {

class HarvestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    // The first day of month 9, so the log entry dated one day back falls in month 8.
    world_.StartGame(CGameDate().Set(1560, 9, 1, 0));
    // At 100 a base yields exactly its kokudaka in rice, which keeps the expected sums below easy
    // to follow.
    params_.Set(ParamId::NAISEI_H07_HYOUROU_SHUUNYUU_KEISUU, 100);
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(player_);
    player_->AddGundan(lordCorps_, false);
    world_.GameState().PlayerGundan = lordCorps_;
    playerBase_ = Base(100, player_, lordCorps_, 40, 2000);
    computer_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(computer_);
    computerCorps_ = world_.CorpsOf(computer_);
    computer_->AddGundan(computerCorps_, false);
    computerBase_ = Base(101, computer_, computerCorps_, 41, 1000);
    // Its 5000 is large on purpose of contrast: if it were counted, the computer corps would end
    // at 6300 instead of 1300.
    besieged_ = Base(102, computer_, computerCorps_, 42, 5000);
    besieged_->SetFlag(1, 1);  // not developable
    // Runs after the clans, corps and bases have been set up, so that the relinking covers all of
    // them.
    world_.World().RelinkAllRecords();
    // Starts from a non-zero byte, otherwise the tests could not see that the harvest clears it.
    for (CSeiryoku* clan : {player_, computer_}) clan->SetHarvestByte(7);
  }

  // Links base and corps in both directions. Each caller passes its own node, because the province
  // is assigned per node.
  CKyoten* Base(std::int32_t id, CSeiryoku* clan, CGundan* corps, std::int32_t node,
                std::int32_t kokudaka) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    base->SetNodeIndex(node);
    sources_.SetNodeProvince(node, 12);
    base->SetKokudaka(kokudaka);
    return base;
  }
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  // Declared first, so it is built before the other members and destroyed after them.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* computer_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* computerCorps_ = nullptr;
  CKyoten* playerBase_ = nullptr;
  CKyoten* computerBase_ = nullptr;
  CKyoten* besieged_ = nullptr;
};

TEST_F(HarvestTest, RiceGoesToProvisionsAndTheComputerCorpsRecordsIt) {
  lordCorps_->SetSupplies(500);
  computerCorps_->SetSupplies(300);
  lordCorps_->SetHarvestScore(0);
  computerCorps_->SetHarvestScore(40);
  // Only growth is checked, so entries already in the log do not matter.
  const std::size_t before = LogSize();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepShuukaku(turn));
  // 500 + 2000 from the player's one base.
  EXPECT_EQ(lordCorps_->GetSupplies(), 2500);
  EXPECT_EQ(lordCorps_->GetHarvestScore(), 0);
  // The besieged base adds nothing.
  EXPECT_EQ(computerCorps_->GetSupplies(), 1300);
  // 40 + 1000: the score is added to, not replaced, and it grows by the same amount as the
  // provisions.
  EXPECT_EQ(computerCorps_->GetHarvestScore(), 1040);
  EXPECT_EQ(player_->GetHarvestByte(), 0);
  EXPECT_EQ(computer_->GetHarvestByte(), 0);
  // One entry for the player's total, dated yesterday.
  ASSERT_EQ(LogSize(), before + 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().back();
  EXPECT_EQ(entry.date.month, 8);
  // The calendar uses months of 30 days, so the day before 9/1 is 8/30.
  EXPECT_EQ(entry.date.day, 30);
  EXPECT_EQ(entry.subject, player_->GetDaimyou());
}

TEST_F(HarvestTest, NothingDevelopableHarvestsNothingButClearsTheBytes) {
  // The player's base gets flag 2 and the computer's flag 1; either one alone rules a base out.
  playerBase_->SetFlag(2, 1);
  computerBase_->SetFlag(1, 1);
  lordCorps_->SetSupplies(500);
  computerCorps_->SetSupplies(300);
  const std::size_t before = LogSize();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepShuukaku(turn));
  EXPECT_EQ(lordCorps_->GetSupplies(), 500);
  EXPECT_EQ(computerCorps_->GetSupplies(), 300);
  // A total of zero leaves no entry in the log.
  EXPECT_EQ(LogSize(), before);
  EXPECT_EQ(player_->GetHarvestByte(), 0);
  EXPECT_EQ(computer_->GetHarvestByte(), 0);
}

TEST_F(HarvestTest, ProvisionsStopAtTenMillion) {
  // 9,999,000 + 2000 would be 10,001,000, so the cap cuts off the last 1000.
  lordCorps_->SetSupplies(9'999'000);
  MonthTurn turn;
  MonthStepShuukaku(turn);
  EXPECT_EQ(lordCorps_->GetSupplies(), 10'000'000);
}

}  // namespace
