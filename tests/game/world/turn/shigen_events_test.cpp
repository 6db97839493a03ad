// Regional resource events over three bases with resource districts: the kind and base
// choices, the schedule of steps 10 and 11 (an event drawn with one month left falls in
// the same turn), the bonuses and district levels (capped at 18), a firearms event that
// lapses where firearms have not arrived, and the player's notice and report.
#include "game/world/turn/shigen_events.h"

#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/teppou_christ.h"
#include "game/world/turn/turn_predicates.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

// Follows a resource event from its draw to its effect: a kind and a base are chosen, the months
// are stored in the game state, and the apply step counts them down and then pays out. Some tests
// call one stage directly, others run the month steps or enter a pending event by hand. Changing
// the elapsed days gives a series of different draws. Parameters and the headless presentation are
// global, so SetUp saves or clears them and TearDown puts them back.
class ShigenEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first SetParam and in the order of kTouchedParams, since TearDown matches
    // the two lists by index.
    for (const ParamId id : kTouchedParams) saved_.push_back(GetParam(id));
    SetParam(ParamId::H07_SAIGAI_KAISHI_MONTH_CNT, 0);
    SetParam(ParamId::SHIGEN_H07ZV_EVENT_HAPPEN, 0);
    GetHeadlessPresentation().Clear();
    CKaisenScene::Get().SetState(0);
    CGameDate today;
    today.Set(1565, 5, 1, 0);
    world_.StartGame(today).ElapsedMonths = 60;
    player_ = &world_.Seiryoku(3);
    other_ = &world_.Seiryoku(4);
    world_.SetSeiryokuInPlay({player_, other_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    player_->AddGundan(world_.CorpsOf(player_), false);
    for (std::int32_t i = 0; i < 3; ++i) {
      // Base 0 is the player's, while bases 1 and 2 share the other clan.
      bases_[i] = world_.PlaceKyoten(400 + i, i == 0 ? player_ : other_);
      // The first three districts are built, one each of kinds 0, 1 and 2; the fourth, district 3,
      // is not built.
      fixtures::LayOutTown(*bases_[i],
                           {{4, 0, 5, true}, {4, 1, 5, true}, {4, 2, 5, true}, {4, 0, 5, false}},
                           {0, 0}, 4, 64);
      CKuni* province = world_.World().GetKuni(20 + i);
      province->AddBase(bases_[i]);
      world_.MakeKuniValid(province);
      // Each base gets its own node and province, so a province setting such as the arrival of
      // firearms can change for one base alone.
      bases_[i]->SetNodeIndex(80 + i);
      world_.World().GetMapNode(80 + i)->SetKuni(province);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kTouchedParams.size(); ++i) SetParam(kTouchedParams[i], saved_[i]);
    GetHeadlessPresentation().Clear();
  }

  static void SetResource(CKyoten* base, std::int32_t d, std::int32_t kind) {
    // Both fields are needed, because a kind that is not shown does not count. Whether the
    // district is built is not checked here.
    base->District(d).specialKind = static_cast<std::int16_t>(kind);
    base->District(d).specialShown = 1;
  }
  void SetDay(std::int32_t n) { world_.GameState().ElapsedDays = n; }
  CGameState& State() { return world_.GameState(); }
  static std::int32_t Level(const CKyoten* base, std::int32_t d, std::int32_t category) {
    // Levels are packed five bits each: category 0 in bits 0 to 4, category 1 in 5 to 9, category
    // 2 in 10 to 14. The shift binds tighter than the mask, and five bits reach 31, well above the
    // cap of 18.
    return static_cast<std::int32_t>(base->District(d).flags >> (5 * category) & 31u);
  }

  static constexpr std::array<ParamId, 2> kTouchedParams = {ParamId::H07_SAIGAI_KAISHI_MONTH_CNT,
                                                            ParamId::SHIGEN_H07ZV_EVENT_HAPPEN};
  std::vector<std::int32_t> saved_;
  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  std::array<CKyoten*, 3> bases_{};
};

TEST_F(ShigenEventsTest, TheKindIsTheLowestPresentFromTheDrawnStartElseTheHighestBelow) {
  struct Case {
    std::vector<std::int32_t> present;
    std::vector<std::int32_t> chosen;  // the kinds that may come out
  };
  const Case cases[] = {
      {{66}, {66}},  // only water sources: always 66, though the start is 67 or more
      {{74}, {74}},  // the start is at most 74
      // A start of 67..70 finds 70 at or above it, one of 71..74 finds 70 below it.
      {{66, 70}, {70}},
      // A start of 67 finds 67, one of 68..74 finds 72 at or above it or below it.
      {{67, 72}, {67, 72}},
  };
  for (const Case& c : cases) {
    for (CKyoten* base : bases_) {
      // Hiding the districts is enough to drop the previous case's resources; their old kinds may
      // stay.
      for (std::int32_t d = 0; d < 4; ++d) base->District(d).specialShown = 0;
    }
    for (std::size_t i = 0; i < c.present.size(); ++i) {
      SetResource(bases_[1], static_cast<std::int32_t>(i), c.present[i]);
    }
    std::map<std::int32_t, std::int32_t> seen;
    for (std::int32_t day = 0; day < 300; ++day) {
      SetDay(day);
      ASSERT_TRUE(ChooseShigenEventKind());
      ++seen[GetShigenEventKind(State())];
    }
    std::vector<std::int32_t> kinds;
    for (const auto& [kind, count] : seen) kinds.push_back(kind);
    // The map is ordered by kind, so the list comes out ascending, as the expected ones are
    // written. It has to match exactly: a kind that never appears fails just like one that should
    // not.
    EXPECT_EQ(kinds, c.chosen);
  }
}

TEST_F(ShigenEventsTest, NoQualifyingDistrictNoKindAndUnbuiltOrHiddenDistrictsDoNotCount) {
  SetShigenEventKind(State(), kShigenNone);
  EXPECT_FALSE(ChooseShigenEventKind());
  SetResource(bases_[0], 3, 67);            // district 3 is not built
  bases_[1]->District(0).specialKind = 68;  // not shown
  EXPECT_FALSE(ChooseShigenEventKind());
  // A failed choice leaves the stored kind as it was.
  EXPECT_EQ(GetShigenEventKind(State()), kShigenNone);
  // Kinds run from 66 to 74 and months up to 12, so these values just outside are refused.
  EXPECT_FALSE(SetShigenEventKind(State(), 75));
  EXPECT_FALSE(SetShigenEventKind(State(), 65));
  EXPECT_FALSE(SetShigenEventMonths(State(), 13));
}

TEST_F(ShigenEventsTest, ABaseWithTwoQualifyingDistrictsIsCollectedOnce) {
  SetResource(bases_[1], 0, 66);
  SetResource(bases_[1], 1, 66);
  SetResource(bases_[2], 0, 66);
  SetShigenEventKind(State(), 66);
  std::int32_t first = 0;
  constexpr std::int32_t kDays = 2000;
  for (std::int32_t day = 0; day < kDays; ++day) {
    SetDay(day);
    ASSERT_TRUE(ChooseShigenEventBase());
    if (GetShigenEventBase(State()) == bases_[1]) ++first;
  }
  // Two bases qualify, so each should come up half the time. Counting districts instead would give
  // the first base 2 / 3, about 0.67, far outside the tolerance.
  EXPECT_NEAR(static_cast<double>(first) / kDays, 0.5, 0.05);
}

TEST_F(ShigenEventsTest, AnEventDrawnWithOneMonthLeftFallsInTheSameTurn) {
  // The only resource in the world, so each draw must give kind 66 at this base.
  SetResource(bases_[1], 0, 66);
  std::map<std::int32_t, std::int32_t> drawnMonths;
  for (std::int32_t day = 0; day < 400; ++day) {
    SetDay(day);
    // Read again for each day, because every event adds to the same corps' supplies.
    const std::int32_t before = bases_[1]->GetGundan()->GetSupplies();
    MonthTurn turn;
    ASSERT_TRUE(MonthStepShigenDraw(turn));
    ASSERT_EQ(GetShigenEventKind(State()), 66);
    const std::int32_t months = GetShigenEventMonths(State());
    ASSERT_GE(months, 1);
    ASSERT_LE(months, 12);
    ++drawnMonths[months];
    // Step 10 schedules nothing more while one is pending.
    MonthStepShigenDraw(turn);
    ASSERT_EQ(GetShigenEventMonths(State()), months);
    // Step 11 of the same turn and then of each later turn.
    std::int32_t turns = 1;
    while (true) {
      // The call that uses up the last month also applies the event. With 1 month the first call
      // ends the loop at turns = 1; with 3 months two calls leave it pending and the third applies
      // it.
      MonthStepShigenApply(turn);
      if (GetShigenEventKind(State()) == kShigenNone) break;
      ++turns;
    }
    ASSERT_EQ(turns, months) << "day " << day;
    EXPECT_EQ(bases_[1]->GetGundan()->GetSupplies(), before + 7000);
    // The base is cleared along with the kind, so the next day can draw afresh.
    EXPECT_EQ(GetShigenEventBase(State()), nullptr);
  }
  // Every drawn value lies in 1 to 12, so twelve different ones mean that each length occurred.
  EXPECT_EQ(drawnMonths.size(), 12u);
}

TEST_F(ShigenEventsTest, LevelsRiseByOneAndStopAt18) {
  CKyoten* base = bases_[1];
  // One district starts at the cap and one below it, so a single event shows both the stop and the
  // rise.
  base->District(0).SetLevel(0, 18);
  base->District(1).SetLevel(0, 7);
  const std::int32_t commerce = Level(base, 1, 1);
  // Applied directly, with no pending event and no resource set on the base. The commerce level of
  // district 1 must stay, as a water source raises category 0 only.
  ApplyShigenEvent(base, 66);  // water source: agricultural levels
  EXPECT_EQ(Level(base, 0, 0), 18);
  EXPECT_EQ(Level(base, 1, 0), 8);
  EXPECT_EQ(Level(base, 1, 1), commerce);
  // Ore vein: a built district raises its own kind.
  const std::int32_t military = Level(base, 2, 2);
  ApplyShigenEvent(base, 74);
  // District 2 is of kind 2, so its military level rises. District 0 would gain in category 0 but
  // is already at 18.
  EXPECT_EQ(Level(base, 2, 2), military + 1);
  EXPECT_EQ(Level(base, 0, 0), 18);
}

TEST_F(ShigenEventsTest, AFirearmsEventLapsesWhereFirearmsHaveNotArrived) {
  CGundan* corps = bases_[2]->GetGundan();
  for (const bool arrived : {false, true}) {
    SetKuniTeppou(bases_[2]->GetKuni(), arrived);
    // Read inside the loop, so each pass measures only its own gain.
    const std::int32_t before = corps->GetMuskets();
    SetShigenEventKind(State(), 69);
    SetShigenEventBase(State(), bases_[2]);
    // One month left makes the single apply step below the one in which the event falls due.
    SetShigenEventMonths(State(), 1);
    MonthTurn turn;
    MonthStepShigenApply(turn);
    EXPECT_EQ(corps->GetMuskets(), before + (arrived ? 1500 : 0)) << arrived;
    // The event is used up in both passes: where firearms are missing it is dropped, not put off.
    EXPECT_EQ(GetShigenEventKind(State()), kShigenNone);
  }
}

TEST_F(ShigenEventsTest, ThePlayerSeesTheNoticeAndGetsTheReportOthersALogLine) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  const std::size_t logBefore = GetKoudouLog()->Entries().size();
  ApplyShigenEvent(bases_[0], 70);  // hot spring at the player's base
  // Stops the test here if there is no notice, since the next line reads the first one.
  ASSERT_EQ(ui.eventMessages.size(), 1u);
  EXPECT_EQ(ui.eventMessages[0].picture, 14162);
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0) << "the camera is restored";
  EXPECT_EQ(GetKoudouLog()->Entries().size(), logBefore + 1);
  ApplyShigenEvent(bases_[1], 70);
  EXPECT_EQ(ui.eventMessages.size(), 1u) << "no notice for another clan's base";
  // The other clan's event is logged as well, so the log grows by one for each event while the
  // notices stay at one.
  EXPECT_EQ(GetKoudouLog()->Entries().size(), logBefore + 2);
}

}  // namespace
