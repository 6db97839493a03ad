// An officer's effective intelligence over a table of officers: the stored value in
// hundredths, plus the growth byte scaled by the lord / growth-notice factor and the
// condition factor, never below 1.
#include "fixtures/world/test_world.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

CGameDate ChiryakuTestDate(int year, int month, int day) {
  CGameDate date;
  date.Set(year, month, day, 0);
  return date;
}

TEST(BushouChiryakuTest, EffectiveIntelligenceFollowsItsFormulaAndNeverFallsBelowOne) {
  fixtures::TestWorld world;
  world.StartGame(ChiryakuTestDate(1560, 6, 1));
  CSeiryoku* clan = world.Record<CSeiryoku>(1);
  CGundan* corps = world.Record<CGundan>(2);
  corps->SetSeiryoku(clan);
  CBushou& lord = world.Bushou(1);
  clan->SetDaimyou(&lord);
  lord.SetGundan(corps);
  lord.SetStatus(BushouStatus::General);

  struct Case {
    bool isLord;
    bool growthNotice;  // ambitious, lately joined, above 90 in some ability
    std::int32_t condition;
    std::int32_t byte;
    std::int32_t hundredths;
  };
  const Case cases[] = {
      {false, false, 0, 80, 250},    // 2 + 10 * 2 * 80 / 20 = 82
      {false, false, 3, 80, 250},    // a condition bit halves the byte: 2 + 40
      {false, true, 0, 95, 199},     // growth notice: 1 + 8 * 2 * 95 / 20
      {true, true, 0, 95, 199},      // the lord counts fully even in the notice period
      {false, true, 5, 95, 0},       // 8 * 1 * 95 / 20 = 38
      {false, false, 0, 1, 0},       // 10 * 2 / 20 = 1
      {false, true, 1, 1, 0},        // 8 / 20 = 0: raised to 1
      {false, false, 0, -20, 50},    // a negative byte: 0 - 20, raised to 1
      {false, false, 0, 120, 2000},  // 20 + 120
      {false, false, 4, -7, 99},     // 0 + (-70 / 20 = -3), raised to 1
  };
  for (const Case& c : cases) {
    CBushou& b = c.isLord ? lord : world.Bushou(2);
    b.SetGundan(corps);
    b.SetStatus(BushouStatus::General);
    b.chiryaku = static_cast<std::int8_t>(c.byte);
    b.chiryakuExp = static_cast<std::int16_t>(c.hundredths);
    b.SetCondition(c.condition);
    // The growth notice: ambition 10, factor 2 negative, an ability above 90, joined within
    // the year.
    b.SetFlagField(32, 4, c.growthNotice ? 10 : 0);
    b.SetChuuseiFactor(2, -1);
    b.SetBuyuu(c.growthNotice ? 91 : 50);
    b.SetJoinDate(ChiryakuTestDate(1559, 12, 1));
    ASSERT_EQ(b.IsAbilityGrowthNotice(), c.growthNotice);
    const std::int32_t factor = (c.isLord || !c.growthNotice) ? 10 : 8;
    const std::int32_t k = c.condition != 0 ? 1 : 2;
    const std::int32_t expected = std::max(1, c.hundredths / 100 + factor * k * c.byte / 20);
    EXPECT_EQ(b.GetChiryaku(), expected) << c.byte << " " << c.hundredths << " " << c.condition;
    EXPECT_GE(b.GetChiryaku(), 1);
  }
}

}  // namespace
