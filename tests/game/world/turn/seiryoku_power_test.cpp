// The clan power score against all clans and the development room of a clan's bases.
#include "game/world/turn/seiryoku_power.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Creates clans from lists of base totals and checks a clan's power score and development room.
// The score compares a clan with all those in play, so it depends on which clans were created
// before the call. ClanWithBases extends that list each time and numbers the bases upwards from
// 100, which is how tests find the first base again.
class SeiryokuPowerTest : public ::testing::Test {
 protected:
  // A valid clan in play whose corps holds one base per total (kokudaka = the total).
  CSeiryoku* ClanWithBases(std::int32_t id, const std::vector<std::int32_t>& totals) {
    CSeiryoku* clan = &world_.Seiryoku(id);
    clans_.push_back(clan);
    world_.SetSeiryokuInPlay(clans_);
    CGundan* corps = world_.CorpsOf(clan);
    clan->AddGundan(corps, false);
    for (std::int32_t total : totals) {
      CKyoten* base = world_.PlaceKyoten(nextBase_++, clan);
      base->SetKokudaka(total);
      corps->AddMemberBase(base);
    }
    return clan;
  }

  fixtures::TestWorld world_;
  std::vector<CSeiryoku*> clans_;
  std::int32_t nextBase_ = 100;
};

TEST_F(SeiryokuPowerTest, ScoresAreStandardScoresOverTheSummedSquares) {
  CSeiryoku* strong = ClanWithBases(1, {200, 100});
  CSeiryoku* weak = ClanWithBases(2, {100});
  // The totals 300 and 100 have a mean of 200, so the deviations are 100 and -100. Their squares
  // add up to 20000, whose root is 141. Dividing by the number of clans first would give a root of
  // 100 and scores of 60 and 40.
  EXPECT_EQ(SeiryokuPowerScore(strong), 57);  // 50 + 100 x 10 / 141
  EXPECT_EQ(SeiryokuPowerScore(weak), 43);    // 50 - 1000 / 141, truncated toward zero
}

TEST_F(SeiryokuPowerTest, CommerceAndBarracksCountLikeKokudaka) {
  CSeiryoku* strong = ClanWithBases(1, {0});
  CKyoten* base = world_.World().GetKyoten(100);
  base->SetShougyou(150);
  // The maximum goes in before the value, so 150 lies within it when it is set.
  base->SetHeishitsuMax(200);
  base->SetHeishitsu(150);
  CSeiryoku* weak = ClanWithBases(2, {100});
  // With two clans of such totals the size of the gap cancels out, so 57 and 43 tell which total
  // is higher, not by how much.
  EXPECT_EQ(SeiryokuPowerScore(strong), 57);
  EXPECT_EQ(SeiryokuPowerScore(weak), 43);
}

TEST_F(SeiryokuPowerTest, NoSpreadGivesZeroNotFifty) {
  CSeiryoku* only = ClanWithBases(1, {500});
  // A lone clan equals the mean, so the sum of squares is 0 and there is nothing to divide by. The
  // result is 0, distinct from the 50 of an average clan among unequal ones.
  EXPECT_EQ(SeiryokuPowerScore(only), 0) << "a single clan";
  CSeiryoku* twin = ClanWithBases(2, {500});
  EXPECT_EQ(SeiryokuPowerScore(twin), 0) << "equal totals";
  EXPECT_EQ(SeiryokuPowerScore(&world_.Seiryoku(9)), 0) << "an invalid clan";
  EXPECT_EQ(SeiryokuPowerScore(nullptr), 0);
}

TEST_F(SeiryokuPowerTest, DevelopmentRoomIsWhatTheMaximaAndUnbuiltDistrictsLeave) {
  CSeiryoku* clan = ClanWithBases(1, {100});
  CKyoten* base = world_.World().GetKyoten(100);
  base->SetKokudakaMax(300);
  base->SetShougyouMax(80);
  base->SetShougyou(20);
  base->SetHeishitsuMax(50);  // effective maximum min(50, kokudaka 100)
  base->SetHeishitsu(10);
  const std::int32_t maxima = (300 - 100) + (80 - 20) + (50 - 10);
  // The three parts are 200 + 60 + 40 = 300.
  EXPECT_EQ(SeiryokuDevelopmentRoom(clan), maxima);

  CKukaku& unbuilt = base->District(0);
  unbuilt.cellCount = 6;
  unbuilt.SetLevel(0, 2);
  unbuilt.SetLevel(1, 7);
  unbuilt.SetLevel(2, 3);
  CKukaku& built = base->District(1);
  built.cellCount = 40;
  built.SetLevel(0, 9);
  built.SetBuilt(true);
  CKukaku& empty = base->District(2);
  empty.SetLevel(1, 9);  // no cells
  // An unbuilt district adds its cells times its highest level, 6 x 7 = 42, giving 342. The built
  // one adds nothing despite its 40 cells, and level 9 without cells counts as zero.
  EXPECT_EQ(SeiryokuDevelopmentRoom(clan), maxima + 6 * 7);

  base->SetKokudakaMax(40);  // below the kokudaka: the room shrinks, even below zero
  // The kokudaka part turns into -60, so the sum is -60 + 60 + 40 + 42 = 82. The barracks limit
  // follows the kokudaka of 100, not its lowered maximum.
  EXPECT_EQ(SeiryokuDevelopmentRoom(clan), (40 - 100) + (80 - 20) + (50 - 10) + 6 * 7);
  base->SetShougyouMax(0);
  base->SetHeishitsuMax(0);
  base->District(0).cellCount = 0;
  // With the positive parts gone, the -60 of the kokudaka is enough to pull the sum below zero.
  // Only the sign is checked.
  EXPECT_LT(SeiryokuDevelopmentRoom(clan), 0);
  EXPECT_EQ(SeiryokuDevelopmentRoom(&world_.Seiryoku(9)), 0);
}

}  // namespace
