// The campaign census's spring rice gate: each computer corps counts once a month, by the
// reading of its first capture decision and whether any decision passed, in the month of the
// game's date; the year's spring share comes from the decisions of March to May, the share at
// the month starts beside it, and a spring under a third is a miss.
#include "fixtures/game/campaign_census.h"

#include "fixtures/world/test_world.h"
#include "game/ai/think/kouryaku_rice_observer.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CampaignCensusTest : public ::testing::Test {
 protected:
  CampaignCensusTest() {
    w_.MakeSeiryokuValid(&w_.Seiryoku(1));
    w_.MakeSeiryokuValid(&w_.Seiryoku(2));
    w_.Seiryoku(2).SetPlayer(true);
    for (std::int32_t c = 1; c <= 3; ++c)
      w_.MakeGundanValid(Corps(c), &w_.Seiryoku(c == 3 ? 2 : 1));
    record_.Start({}, 2);
  }
  // Corps 1 and 2 belong to the computer's clan 1, corps 3 to the player's clan 2.
  CGundan* Corps(std::int32_t c) { return w_.World().GetGundan(c); }
  void At(std::int32_t month, std::int32_t day) {
    CGameDate date;
    date.Set(1571, month, day, 0);
    w_.GameState().SetCurrentDate(date);
  }
  // The look at the start of the month: the decisions of the month before.
  fixtures::CampaignMonthLook LookAt(std::int32_t month, fixtures::CaptureRiceGateTally& tally) {
    At(month, 1);
    fixtures::CampaignMonthLook look;
    look.calendarMonth = month;
    tally.TakeMonthBefore(look);
    record_.AddMonth(1, look, 0, 0);
    return look;
  }
  static bool AnyMissNames(const std::vector<std::string>& misses, const std::string& what) {
    return std::any_of(misses.begin(), misses.end(), [&what](const std::string& line) {
      return line.find(what) != std::string::npos;
    });
  }

  fixtures::TestWorld w_;
  fixtures::CampaignRecord record_;
};

TEST_F(CampaignCensusTest, EachComputerCorpsCountsOnceAMonthByItsFirstDecision) {
  {
    fixtures::CaptureRiceGateTally tally;
    EXPECT_EQ(KouryakuRiceObserver(), &tally);
    // March: corps 1 fails, then passes twice; corps 2 passes; the player's corps is no
    // computer corps.
    At(3, 2);
    tally.OnRiceRead(*Corps(1), false);
    tally.OnRiceRead(*Corps(2), true);
    tally.OnRiceRead(*Corps(3), true);
    At(3, 22);
    tally.OnRiceRead(*Corps(1), true);
    tally.OnRiceRead(*Corps(1), true);
    // April's start looks at March; a decision of April waits for May's start.
    At(4, 1);
    tally.OnRiceRead(*Corps(2), false);
    const fixtures::CampaignMonthLook march = LookAt(4, tally);
    EXPECT_EQ(march.decisionMonth, 3);
    EXPECT_EQ(march.corpsDeciding, 2);
    EXPECT_EQ(march.passingFirst, 1);
    EXPECT_EQ(march.passingOnce, 2);
    const fixtures::CampaignMonthLook april = LookAt(5, tally);
    EXPECT_EQ(april.decisionMonth, 4);
    EXPECT_EQ(april.corpsDeciding, 1);
    EXPECT_EQ(april.passingOnce, 0);
    // No decision in May; June's decisions are no spring's.
    EXPECT_EQ(LookAt(6, tally).corpsDeciding, 0);
    At(6, 5);
    tally.OnRiceRead(*Corps(1), false);
    EXPECT_EQ(LookAt(7, tally).corpsDeciding, 1);
  }
  EXPECT_EQ(KouryakuRiceObserver(), nullptr);
  const fixtures::CampaignYear& year = record_.Years().back();
  EXPECT_EQ(year.springDecisionMonths, 3);
  EXPECT_EQ(year.springDeciding, 3);
  EXPECT_EQ(year.springPassingFirst, 1);
  EXPECT_EQ(year.springPassingOnce, 2);
  EXPECT_DOUBLE_EQ(year.SpringShare(), 1.0 / 3);
  EXPECT_DOUBLE_EQ(year.SpringShareAtAnyDecision(), 2.0 / 3);
  EXPECT_NE(record_.Describe(year).find("33% of the AI's corps passed the rice gate at their "
                                        "first capture decision of a spring month (67% at any"),
            std::string::npos)
      << record_.Describe(year);
  // One in three is not under a third.
  EXPECT_FALSE(AnyMissNames(record_.Misses(year), "rice gate"));
}

TEST_F(CampaignCensusTest, ASpringWhoseFirstDecisionsPassUnderAThirdIsAMiss) {
  fixtures::CaptureRiceGateTally tally;
  for (const std::int32_t month : {3, 4}) {
    At(month, 10);
    tally.OnRiceRead(*Corps(1), month == 3);
    tally.OnRiceRead(*Corps(2), false);
    tally.OnRiceRead(*Corps(2), true);
    LookAt(month + 1, tally);
  }
  const std::vector<std::string> misses = record_.Misses(record_.Years().back());
  EXPECT_TRUE(AnyMissNames(misses,
                           "the rice gate passed at the first capture decision of 1 of 4 "
                           "corps-months in spring, under a third"))
      << (misses.empty() ? "no miss" : misses.front());
}

}  // namespace
