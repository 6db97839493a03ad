// The title grant command: the target check and its guide texts, the titles a lord may
// receive and their order, the days, and the grant.
#include "game/command/diplomacy/yakushoku_command.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/rules/officers/court_rank.h"
#include "tests/game/command/diplomacy/line_clans.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Five clans stand on a line, clan 0 being the player's, and clan i sits at base i. The members
// are public because the case lambdas reach them through a YakushokuCommandTest reference, which a
// derived test class could not do with protected ones.
class YakushokuCommandTest : public ::testing::Test {
 public:
  YakushokuCommandTest() {
    // The player's lord is a valid officer of the world's officer list, serving in the
    // clan's corps, so that the title he holds counts.
    world_.Bushou(10).SetStatus(BushouStatus::General);
    world_.MakeSeiryokuValid(&Clan(0), &world_.Bushou(10));
    // Clan 2 is 40 days away, farther than the longest grant.
    bases_ = line_clans::PlaceLineClans(world_, params_, ParamId::GAIKOU_H07ZV_YAKUSHOKU_SPEED,
                                        {0, 0, 40, 9, 12});
    // The titles are chosen in contrasting pairs. 83 and 90 share grade 3 and are both taken, yet
    // 90 is still offered; 91 is free and yet never offered; 80 and 81 share grade 5 and differ in
    // sort order alone.
    Title(94, 14, 0, false);
    Title(80, 5, 2, true);
    Title(81, 5, 1, true);
    Title(82, 8, 0, true);
    Title(83, 3, 0, false);
    Title(90, 3, 0, false);
    Title(91, 9, 0, true);
    Title(85, 8, 0, false);
    Clan(0).GetDaimyou()->SetGundan(Base(0)->GetGundan());
    Clan(0).GetDaimyou()->SetTokusei(94, 1);
    // Comes last, since the targets are gathered from the clans and bases placed above.
    RefreshYakushokuTargets(state_);
  }

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  // Whether a title is free is kept in the game state under the title's index, not in the title
  // record, so both have to be written.
  CTokusei* Title(std::int32_t index, std::int32_t grade, std::int32_t order, bool free) {
    CTokusei* t = world_.World().GetTokusei(index);
    world_.MakeTokuseiValid(t);
    t->category = CTokusei::kCategoryRank;
    t->grade = static_cast<std::int8_t>(grade);
    t->sortOrder = static_cast<std::uint8_t>(order);
    SetYakushokuAvailability(&world_.GameState(), index, free ? 1 : 0);
    return t;
  }
  std::vector<std::int32_t> TitleIndices(std::int32_t clan) {
    std::vector<std::int32_t> out;
    for (const CTokusei* t : ListGrantableTitles(&Clan(clan))) out.push_back(t->GetIndex());
    return out;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  std::vector<CKyoten*> bases_;
  YakushokuCommandState state_;
};

TEST_F(YakushokuCommandTest, TheListDropsTheReservedTitlesAndSortsByRank) {
  // Grades run downwards, 8, 5, 5, 3, and equal grades follow the sort order upwards, which puts
  // 81 (order 1) before 80 (order 2).
  EXPECT_EQ(TitleIndices(1), (std::vector<std::int32_t>{82, 81, 80, 90}));
  // A lord holding a title of rank 8 may receive only higher ones: none is left but none
  // is lower either.
  Clan(3).GetDaimyou()->SetTokusei(85, 1);
  // The grade must be strictly higher than 8: title 82 has grade 8 itself and drops out, and 91
  // with grade 9 is reserved.
  EXPECT_TRUE(TitleIndices(3).empty());
  EXPECT_EQ(CheckYakushokuTarget(state_, Base(3)), yakushoku::kNoTitle);
  EXPECT_EQ(ExplainYakushokuTarget(yakushoku::kNoTitle, Base(3)).msgId, 18476);
}

// Each row changes one thing on neutral clans and checks the code together with its guide text. A
// valid target has a guide too, 18478, and serving the target itself is allowed while serving a
// third clan is not.
TEST_F(YakushokuCommandTest, TheTargetCheckGivesItsCodesAndGuides) {
  struct Case {
    const char* name;
    std::function<void(YakushokuCommandTest&)> arrange;
    std::int32_t base;
    std::int32_t code;
    std::int32_t guide;
  };
  auto none = [](YakushokuCommandTest&) {};
  const Case cases[] = {
      {"own base", none, 0, yakushoku::kNoTarget, 18475},
      {"a base where no lord stands",
       [](YakushokuCommandTest& t) { t.Clan(1).GetDaimyou()->SetLocationKyoten(t.Base(3)); }, 1,
       yakushoku::kNoTarget, 18475},
      {"out of reach", [](YakushokuCommandTest& t) { t.state_.gaikouTargets.clear(); }, 1,
       yakushoku::kOutOfReach, 18471},
      {"the player serves a third clan",
       [](YakushokuCommandTest& t) { t.Clan(0).SetSuzerain(&t.Clan(4)); }, 1,
       yakushoku::kOwnSuzerain, 18479},
      {"the player serves the target",
       [](YakushokuCommandTest& t) { t.Clan(0).SetSuzerain(&t.Clan(1)); }, 1, yakushoku::kOk,
       18478},
      {"the target serves a third clan",
       [](YakushokuCommandTest& t) { t.Clan(1).SetSuzerain(&t.Clan(4)); }, 1,
       yakushoku::kTargetVassal, 18477},
      {"attitude 6", [](YakushokuCommandTest& t) { t.Clan(1).SetAttitude(6); }, 1,
       yakushoku::kAttitude6, 18472},
      {"severed", [](YakushokuCommandTest& t) { t.Clan(1).SetAttitude(1); }, 1, yakushoku::kSevered,
       18473},
      {"rival coalitions",
       [](YakushokuCommandTest& t) {
         t.world_.MakeRengouValid(t.world_.World().GetRengou(0), &t.Clan(0));
         t.world_.MakeRengouValid(t.world_.World().GetRengou(1), &t.Clan(1));
         t.Clan(0).SetRengou(t.world_.World().GetRengou(0));
         t.Clan(1).SetRengou(t.world_.World().GetRengou(1));
       },
       1, yakushoku::kRival, 18480},
      {"a grant on its way", [](YakushokuCommandTest& t) { t.Clan(1).SetCourtValue(1, 0, 3); }, 1,
       yakushoku::kPending, 18474},
      {"a valid target", none, 1, yakushoku::kOk, 18478},
  };
  for (const Case& c : cases) {
    YakushokuCommandTest& t = *this;
    // The rows share one world, so whatever an earlier row changed on a clan is undone here. A row
    // that touches another property needs its reset added to this loop.
    for (std::int32_t id = 0; id < 5; ++id) {
      Clan(id).SetSuzerain(nullptr);
      Clan(id).SetAttitude(0);
      Clan(id).SetRengou(nullptr);
      Clan(id).SetCourtValue(1, 0, 0);
      Clan(id).GetDaimyou()->SetLocationKyoten(Base(id));
    }
    // Must run before the row's change: the out-of-reach row empties the target list, and a later
    // refresh would fill it again.
    RefreshYakushokuTargets(state_);
    c.arrange(t);
    const std::int32_t code = CheckYakushokuTarget(state_, Base(c.base));
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(ExplainYakushokuTarget(code, Base(c.base)).msgId, c.guide) << c.name;
  }
}

TEST_F(YakushokuCommandTest, OnlyTheTitle94ClanMayGrantAndOnlyWithATarget) {
  EXPECT_EQ(GetTitleGrantAvailability(state_), 0);
  // A nonzero value in this slot marks a grant under way, so all four possible targets are closed
  // at once.
  for (std::int32_t id = 1; id < 5; ++id) Clan(id).SetCourtValue(1, 0, 2);
  EXPECT_EQ(GetTitleGrantAvailability(state_), 1);
  EXPECT_EQ(CheckTitleGrantCommand(state_).msgId, 16307);
  Clan(0).GetDaimyou()->SetTokusei(94, 0);
  // The targets are still closed here, yet the answer changes from 1 to 2: the missing title is
  // checked before the missing target.
  EXPECT_EQ(GetTitleGrantAvailability(state_), 2);
  EXPECT_EQ(CheckTitleGrantCommand(state_).msgId, 16308);
}

TEST_F(YakushokuCommandTest, TheDaysAreTheTravelTimeWithinFiveAndTwentyFive) {
  // The travel time is held between 5 and 25: 0 days become 5, 9 stay 9, and 40 become 25.
  EXPECT_EQ(CalcYakushokuDays(&Clan(1)), 5) << "at the same place";
  EXPECT_EQ(CalcYakushokuDays(&Clan(3)), 9);
  EXPECT_EQ(CalcYakushokuDays(&Clan(2)), 25);
  Clan(3).GetDaimyou()->SetLocationKyoten(nullptr);
  // A lord without a location gives 0, not the minimum of 5, so 0 can be told apart from a real
  // duration.
  EXPECT_EQ(CalcYakushokuDays(&Clan(3)), 0);
}

TEST_F(YakushokuCommandTest, AGrantedTitleLeavesEveryList) {
  PickYakushokuTarget(state_, Base(3), false);
  state_.title = world_.World().GetTokusei(82);
  ExecuteYakushoku(state_);
  EXPECT_EQ(Clan(3).GetCourtRecord(1), world_.World().GetTokusei(82));
  // The slot holds the days until arrival, 9 for clan 3, and this value makes the target check
  // answer kPending below.
  EXPECT_EQ(Clan(3).GetCourtValue(1, 0), 9);
  EXPECT_EQ(GetYakushokuAvailability(&world_.GameState(), 82), 0);
  EXPECT_EQ(TitleIndices(1), (std::vector<std::int32_t>{81, 80, 90}));
  EXPECT_EQ(CheckYakushokuTarget(state_, Base(3)), yakushoku::kPending);
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
}

TEST_F(YakushokuCommandTest, AGrantWithoutTargetOrTitleChangesNothing) {
  GrantTitle({&Clan(3), nullptr, 9});
  GrantTitle({nullptr, world_.World().GetTokusei(82), 9});
  // Each call lacks one part, and the check looks at the other: the clan keeps 0 days and title 82
  // stays free.
  EXPECT_EQ(Clan(3).GetCourtValue(1, 0), 0);
  EXPECT_EQ(GetYakushokuAvailability(&world_.GameState(), 82), 1);
  // The grant returns before it asks for a HUD refresh.
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(YakushokuCommandTest, RepickingTheTargetAtTheConfirmationKeepsTheTitle) {
  PickYakushokuTarget(state_, Base(3), false);
  state_.title = world_.World().GetTokusei(82);
  PickYakushokuTarget(state_, Base(3), true);
  EXPECT_EQ(state_.title, world_.World().GetTokusei(82));
  // The flag is the same as in the call before, so the change of target alone drops the title. The
  // days are worked out anew, 12 for clan 4.
  PickYakushokuTarget(state_, Base(4), true);
  EXPECT_EQ(state_.title, nullptr);
  EXPECT_EQ(state_.days, 12);
}

// Below the point of 100 the text depends on the title, at the point it does not. Title 90 has
// grade 3 and would also count as below 7, so the test for the always-free title comes before the
// one for rank.
TEST_F(YakushokuCommandTest, TheForecastIsFavourableOnlyOnceTheTargetsStandingReachesThePoint) {
  params_.Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT, 100);
  const struct {
    const char* what;
    std::int32_t standing;
    std::int32_t title;
    std::int32_t msgId;
    bool favourable;
  } cases[] = {
      {"the always-free title", 99, 90, 16309, false},
      {"a rank below 7", 99, 80, 16311, false},
      {"a rank of 7 and above", 99, 82, 16310, false},
      {"the standing at the point", 100, 82, 16312, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clan(3).SetCourtValue(1, 1, c.standing);
    const YakushokuForecast forecast =
        GetYakushokuForecast(&Clan(3), world_.World().GetTokusei(c.title));
    EXPECT_EQ(forecast.advice.msgId, c.msgId);
    EXPECT_EQ(forecast.favourable, c.favourable);
  }
  // The standing is still 100 from the last row, so a missing title is answered with its own text
  // even where the forecast would be favourable.
  EXPECT_EQ(GetYakushokuForecast(&Clan(3), nullptr).advice.msgId, 15807);
  EXPECT_FALSE(GetYakushokuForecast(nullptr, world_.World().GetTokusei(82)).favourable);
}

}  // namespace
