// The unification check over a realm of doubled bases.
#include "game/world/clans/tenka_status.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TenkaStatusTest : public ::testing::Test {
 protected:
  // Set before every test, so a test that lowers the threshold to 15 does not pass it on to the
  // next.
  void SetUp() override { SetParam(ParamId::TOUITSU_H07_SOUBUJIREI_NUM, 30); }

  CSeiryoku& C(int id) { return world_.Seiryoku(id); }

  // Gives a clan `honjou` main castles and `others` further bases, the first main castle
  // being the capital when asked, all in the clan's one corps.
  void Hold(int clan, int honjou, int others = 0, bool capital = false) {
    CSeiryoku& c = C(clan);
    CGundan* g = world_.Record<CGundan>(clan);
    // The clan is set up on the first call only. A later call for the same clan just adds bases to
    // the corps it already has.
    if (!c.IsValid()) {
      c.SetDaimyou(&world_.Bushou(clan));
      g->SetSeiryoku(&c);
      c.AddGundan(g, false);
      world_.SetSeiryokuInPlay({&c});
    }
    // The main castles come first: 2 main and 3 further bases make indexes 0 and 1 main castles
    // and 2 to 4 plain ones.
    for (int i = 0; i < honjou + others; ++i) {
      fixtures::TestMapObject& b = map_.AddKyoten(&c, capital && i == 0 ? kCapitalKyotenId : -1);
      map_.SetHonjou(b, i < honjou);
      b.Kyoten().SetGundan(g);
      g->MemberBases().push_back(&b.Kyoten());
    }
  }

  TenkaStatus Status(CSeiryoku** leader, bool quick = false) {
    return GetTenkaStatus(leader, quick);
  }

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
};

TEST_F(TenkaStatusTest, TieForTheMostMainCastlesGivesNone) {
  Hold(1, 5, 0, true);
  Hold(2, 5);
  // Starts on an unrelated clan, so the null found afterwards proves that a result of None clears
  // the caller's pointer. Holding the capital does not break the 5 to 5 tie.
  CSeiryoku* leader = &C(9);
  EXPECT_EQ(Status(&leader), TenkaStatus::None);
  EXPECT_EQ(leader, nullptr);
}

TEST_F(TenkaStatusTest, LeaderHoldingEveryBaseHasUnified) {
  // Clan 1 holds all ten bases. Six main castles are far below the threshold of 30, so unification
  // does not depend on it.
  Hold(1, 6, 4, true);
  CSeiryoku* leader = nullptr;
  EXPECT_EQ(Status(&leader), TenkaStatus::Unified);
  EXPECT_EQ(leader, &C(1));
  // A clan that has already unified the realm no longer counts as its leader in this sense.
  EXPECT_FALSE(IsTenkaLeader(&C(1)));
  CheckTenkaToitsu();
  ASSERT_EQ(map_.endings.size(), 1u);
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options outlive the test, so the old value is kept and put back. With option 51 at 1 the
  // second check adds no ending and the count stays at 1.
  const std::int32_t option51 = options.Get(51);
  options.Set(51, 1);
  CheckTenkaToitsu();
  options.Set(51, option51);
  EXPECT_EQ(map_.endings.size(), 1u);
}

TEST_F(TenkaStatusTest, HalfTheMainCastlesWithFriendlyRestIsDominant) {
  SetParam(ParamId::TOUITSU_H07_SOUBUJIREI_NUM, 15);
  // There are 20 + 18 + 2 = 40 main castles, so 20 is exactly half and enough. Clan 3's three
  // plain bases do not count. The rest is friendly: clan 2 is an ally and clan 3 a vassal.
  Hold(1, 20, 0, true);
  Hold(2, 18);
  Hold(3, 2, 3);
  C(1).SetDoumeiMonths(&C(2), 5);
  C(3).SetSuzerain(&C(1));
  CSeiryoku* leader = nullptr;
  EXPECT_EQ(Status(&leader), TenkaStatus::Dominant);
  EXPECT_TRUE(IsTenkaLeader(&C(1)));
  // Blocked record keeping does not hold the ending back.
  map_.recordKeepingBlocked = true;
  CheckTenkaToitsu();
  EXPECT_EQ(map_.endings.size(), 1u);
}

TEST_F(TenkaStatusTest, NineteenOfFortyFallsThroughToTheCapitalTest) {
  SetParam(ParamId::TOUITSU_H07_SOUBUJIREI_NUM, 15);
  // 19 of 40 is one short of half, so the friendly neighbours no longer help and the capital
  // decides.
  Hold(1, 19, 0, true);
  Hold(2, 18);
  Hold(3, 3);
  C(1).SetDoumeiMonths(&C(2), 5);
  C(3).SetSuzerain(&C(1));
  CSeiryoku* leader = nullptr;
  EXPECT_EQ(Status(&leader), TenkaStatus::Capital);
  EXPECT_EQ(leader, &C(1));
  // The pointer still names clan 1 from the call above; the quick form skips the capital and must
  // clear it again.
  EXPECT_EQ(Status(&leader, true), TenkaStatus::None);
  EXPECT_EQ(leader, nullptr);
  CheckTenkaToitsu();
  EXPECT_TRUE(map_.endings.empty());
}

TEST_F(TenkaStatusTest, QuickSkipsTheCapitalTest) {
  // 35 of 65 is more than half and above the threshold of 30, but clan 2 is neither ally nor
  // vassal, so the lead is not dominant.
  Hold(1, 35, 0, true);
  Hold(2, 30);
  CSeiryoku* leader = nullptr;
  EXPECT_EQ(Status(&leader, true), TenkaStatus::None);
  EXPECT_EQ(Status(&leader, false), TenkaStatus::Capital);
  EXPECT_TRUE(IsTenkaLeader(&C(1)));
}

TEST_F(TenkaStatusTest, PlayerVassalLeadsOnlyWhenStrictlyAhead) {
  Hold(1, 20, 0, true);  // the suzerain, holding the capital
  Hold(2, 11);           // the player
  Hold(3, 31);
  C(2).SetSuzerain(&C(1));
  CGameState& state = world_.StartGame(CGameDate{});
  CGundan* playerCorps = world_.Record<CGundan>(2);
  playerCorps->SetSeiryoku(&C(2));
  state.SetPlayerGundan(playerCorps);
  CSeiryoku* leader = nullptr;
  EXPECT_EQ(Status(&leader), TenkaStatus::None);  // clan 3 leads alone, holds no capital
  EXPECT_EQ(leader, nullptr);
  // The suzerain and the player had 20 + 11 = 31, level with clan 3. One more castle makes 32
  // against 31, and the result names the suzerain, not the player, as leader.
  Hold(2, 1);
  EXPECT_EQ(Status(&leader), TenkaStatus::PlayerVassal);
  EXPECT_EQ(leader, &C(1));
  EXPECT_FALSE(IsTenkaLeader(&C(1)));
}

}  // namespace
