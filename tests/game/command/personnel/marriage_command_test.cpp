// Marriage: the groom and bride become spouses, the predicted loyalty is the loyalty after
// the marriage and stays in 0..20, the player's clan is told with the texts of the bride's
// id range, and the command's availability.
#include "game/command/personnel/marriage_command.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The fixture pins the two marriage loyalty parameters to 4 and 3, so the factors after a wedding
// have exact values. Its helpers produce a maiden who is in the clan's list and a request with one
// groom and one bride, while ui_ records what the player would see and hear.
class MarriageCommandTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  MarriageCommandTest() {
    params_.Set(ParamId::CHUUSEI_H07_ENGUMI_HOSEI_0, 4);
    params_.Set(ParamId::CHUUSEI_H07_ICHIMON_HOSEI, 3);
  }

  // A maiden of the clan's maiden list, in its first corps.
  CBushou* Maiden(std::int32_t id, CSeiryoku* clan) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->SetFemale(1);
    world_.World().AddBushou(maiden);
    // The corps is looked up through the clan, so the clan must already have its first corps.
    SetBushouGundan(maiden, clan->GetGundan(0));
    clan->AddHime(maiden);
    return maiden;
  }
  static CMarriageRequest Request(CBushou* groom, CBushou* bride) {
    CMarriageRequest request;
    request.grooms.push_back(groom);
    request.brides.push_back(bride);
    return request;
  }
  static std::int32_t LogCount(const std::string& text) {
    const CKoudouLog* log = GetKoudouLog();
    if (log == nullptr) return 0;
    std::int32_t n = 0;
    for (const KoudouLogEntry* entry : log->Entries()) n += text == entry->text ? 1 : 0;
    return n;
  }

  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
};

TEST_F(MarriageCommandTest, GroomAndBrideAreSpousesAndThePlayersClanHearsTheRangeTexts) {
  struct Case {
    const char* name;
    bool player;
    std::int32_t bride;
    std::int32_t lordText, groomText;  // 0: nothing shown
  };
  // The computer clan's bride, 1971, lies next to 1970, whose wedding is announced. Her silence is
  // therefore due to the clan and not to her id.
  const Case cases[] = {
      {"a bride of id range 4", true, 1970, 16520, 16521},
      {"a bride of id range 3", true, 1940, 16418, 16419},
      {"a computer clan", false, 1971, 0, 0},
  };
  // Each case takes a new groom, since the one before him is married by then.
  std::int32_t groomId = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clanA->SetPlayer(c.player);
    // The flag on the clan and the player's corps are switched together, so that clan A is not the
    // player's by either measure in the last case.
    world_.GameState().SetPlayerGundan(c.player ? corpsA : corpsB);
    CBushou* groom = Serve(groomId++, baseA);
    CBushou* bride = Maiden(c.bride, clanA);
    // The lists are emptied for each case, but hudRefreshes is left to add up; the total is
    // checked after the loop.
    ui_.eventMessages.clear();
    ui_.sounds.clear();
    ui_.stoppedChannels.clear();
    // Taken before the wedding, while the groom's factors are still the old ones.
    const std::int32_t predicted = CalcLoyaltyAfterMarriage(groom);

    ExecuteMarriage(Request(groom, bride));
    EXPECT_TRUE(groom->IsSpouseOf(bride));
    EXPECT_TRUE(bride->IsSpouseOf(groom));
    EXPECT_FALSE(BushouRulesWorld::Holds(clanA->GetHime(), bride));
    // Factor 13 takes the first pinned parameter and factor 3 the second.
    EXPECT_EQ(groom->chuuseiFactors[13], 4);
    EXPECT_EQ(groom->chuuseiFactors[3], 3);
    EXPECT_EQ(groom->GetLoyaltyScore(), predicted);
    if (c.lordText == 0) {
      EXPECT_TRUE(ui_.eventMessages.empty());
      EXPECT_TRUE(ui_.sounds.empty());
      // The quiet case has nothing more to check here; the log count after the loop covers it.
      continue;
    }
    ASSERT_EQ(ui_.eventMessages.size(), 2u);
    // The lord's message comes first and the groom's second, so the order is checked as well as
    // the texts.
    EXPECT_EQ(ui_.eventMessages[0].text, "msg " + std::to_string(c.lordText));
    EXPECT_EQ(ui_.eventMessages[0].bushou, &world_.Bushou(90));
    EXPECT_EQ(ui_.eventMessages[1].text, "msg " + std::to_string(c.groomText));
    EXPECT_EQ(ui_.eventMessages[1].bushou, groom);
    EXPECT_EQ(ui_.eventMessages[1].picture, 14146);
    EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{8}));
    ASSERT_EQ(ui_.stoppedChannels.size(), 1u);
    EXPECT_EQ(ui_.stoppedChannels[0].second, 1000);
  }
  // Two entries for three weddings: the computer clan's is not logged. The display refreshes after
  // all three.
  EXPECT_EQ(LogCount("msg 18618"), 2);
  EXPECT_EQ(ui_.hudRefreshes, 3);
}

TEST_F(MarriageCommandTest, ThePredictedLoyaltyIsTheLoyaltyAfterTheMarriageWithin0To20) {
  struct Case {
    const char* name;
    std::int8_t all;        // every factor
    std::int8_t factor7;    // then factor 7
    std::int32_t expected;  // -1: only the range is checked
  };
  // With no factors the result is 10 + 4 + 3 = 17. The extremes stop at 20 and 0. In the reward
  // case the other factors are -1, so a plain sum would fall below zero, yet a factor 7 of 5
  // brings the full 20.
  const Case cases[] = {
      {"no factors", 0, 0, 17}, {"every factor high", 20, 0, 20}, {"every factor low", -20, -20, 0},
      {"a reward", -1, 5, 20},  {"a slight deficit", -1, -1, -1},
  };
  std::int32_t groomId = 60;
  std::int32_t brideId = 1975;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBushou* groom = Serve(groomId++, baseA);
    for (std::int8_t& factor : groom->chuuseiFactors) factor = c.all;
    // Must follow the loop, which would otherwise overwrite it.
    groom->chuuseiFactors[7] = c.factor7;
    CBushou* bride = Maiden(brideId++, clanA);
    const std::int32_t predicted = CalcLoyaltyAfterMarriage(groom);
    EXPECT_GE(predicted, 0);
    EXPECT_LE(predicted, 20);
    if (c.expected >= 0) {
      EXPECT_EQ(predicted, c.expected);
    }
    ExecuteMarriage(Request(groom, bride));
    // Holds for each case, including the one without a fixed expectation: the forecast and the
    // real wedding have to agree.
    EXPECT_EQ(groom->GetLoyaltyScore(), predicted);
  }
  EXPECT_EQ(CalcLoyaltyAfterMarriage(nullptr), 0);
}

TEST_F(MarriageCommandTest, AMissingGroomOrBrideChangesNothing) {
  CBushou* groom = Serve(50, baseA);
  CMarriageRequest request;
  // Only the groom is filled in; the bride list stays empty.
  request.grooms.push_back(groom);
  ExecuteMarriage(request);
  EXPECT_FALSE(groom->HasSpouse());
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(MarriageCommandTest, TheCommandNeedsAMaidenWhoCanMarryAndAGroom) {
  const auto check = [&] { return CheckMarriageAvailable(corpsA); };
  EXPECT_EQ(check().msgId, 16443);  // no maiden

  CBushou* serving = Maiden(1980, clanA);
  // She stays in the clan's maiden list but now has a serving status. No base was given to her, so
  // with the option on she does not count, and with it off she does.
  serving->SetStatus(BushouStatus::General);
  Options().Set(CWorld::kOptionUnwedWide, 1);  // a serving maiden counts only at an active base
  EXPECT_EQ(check().msgId, 18867);
  EXPECT_EQ(check().args.size(), 2u);

  Options().Set(CWorld::kOptionUnwedWide, 0);
  // A different refusal for the same maiden shows that the check has moved on from the bride to
  // the groom.
  EXPECT_EQ(check().msgId, 16444);  // a maiden, but no officer to marry her

  Serve(50, baseA);
  EXPECT_TRUE(check().IsAvailable());

  // Bride and groom are both still there, so the refusal comes from the battle alone.
  world_.Contract().JoinKaisen(baseA, 0);
  EXPECT_EQ(check().msgId, 16432);
  EXPECT_EQ(CheckMarriageAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

}  // namespace
