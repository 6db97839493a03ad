// The month start's own notices in the played game, a headless game in front of a window with
// the box presentation installed and its boxes answered by clicks posted to that window: the
// coalition's warning a month before its war ends, and the time limit's notice that ends a
// running field battle.
#include "game/headless_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "game/core/scene_types.h"
#include "game/month/main_game_callees.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/box_game_fixture.h"

namespace {

constexpr std::int64_t kNoticeGameFrameBudget = 2 * 360 * 12 + 5000;
constexpr std::int32_t kNoticeKaisenRunning = 4;
// The coalition's warning without a reason to bring: the lord's speech and its log entry.
constexpr std::int32_t kCoalitionWarning = 16361;
constexpr std::int32_t kCoalitionWarningLog = 18563;

class NoticeGameKaisenEnd final : public IKaisenEndHooks {
 public:
  void EndKaisen() override { ++ends; }
  std::int32_t ends = 0;
};

class MonthStartNoticesGameTest : public box_game::BoxGameTest {
 protected:
  void SetUp() override {
    box_game::BoxGameTest::SetUp();
    GetHeadlessPresentation().Clear();
    presentation_ = std::make_unique<CBoxPresentation>(GetSimPresentation(), &ModalPause);
    previous_ = SetSimPresentation(presentation_.get());
    AnswerBoxes(BoxAnswer::kYesButton);
  }
  void TearDown() override {
    host_.onStep = nullptr;
    SetSimPresentation(previous_);
    presentation_.reset();
    box_game::BoxGameTest::TearDown();
  }

  // The ids of the messages the rules asked for, of the given ones.
  static std::vector<std::int32_t> MessagesOf(const std::vector<std::int32_t>& ids) {
    std::vector<std::int32_t> found;
    for (const auto& m : GetHeadlessPresentation().messages)
      if (std::find(ids.begin(), ids.end(), m.msgId) != ids.end()) found.push_back(m.msgId);
    return found;
  }

  std::unique_ptr<CBoxPresentation> presentation_;
  ISimPresentation* previous_ = nullptr;
};

// The player's clan serves in a coalition whose counter stands at 2: the next month start
// warns once, on a box the player closes, and the action log keeps the warning.
TEST_F(MonthStartNoticesGameTest, TheCoalitionWarningIsShownOnceOnABox) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
  CWorld* world = GetWorld();
  CSeiryoku* player = world->GetSeiryoku(fixtures::kPlayableClanPlayer);
  ASSERT_NE(CreateAntiRengou(world->GetSeiryoku(fixtures::kPlayableClanPact),
                             world->GetSeiryoku(fixtures::kPlayableClanHostile), false),
            nullptr);
  ASSERT_TRUE(JoinRengou(0, player, false));
  world->GetGameState()->CoalitionRecruitCounter = 2;
  CGameDate secondDay;
  game.GetDate().AddHoursTo(secondDay, CGameDate::kHoursPerMonth + CGameDate::kHoursPerMonth / 30);
  EXPECT_TRUE(game.RunUntilDate(secondDay, kNoticeGameFrameBudget)) << game.GetError();
  EXPECT_EQ(world->GetGameState()->CoalitionRecruitCounter, 1);
  EXPECT_EQ(MessagesOf({kCoalitionWarning, kCoalitionWarningLog}),
            (std::vector<std::int32_t>{kCoalitionWarning, kCoalitionWarningLog}));
  EXPECT_EQ(std::count(boxKinds_.begin(), boxKinds_.end(), "officer speech"), 1);
  EXPECT_TRUE(GetHeadlessPresentation().messageBoxes.empty()) << "the box showed the warning";
}

// A field battle runs when the month start passes the last year: the empty notice ends it on
// a box the player closes, and the game is over.
TEST_F(MonthStartNoticesGameTest, TheTimeLimitEndsARunningFieldBattleWithItsNotice) {
  CHeadlessGame game;
  NoticeGameKaisenEnd kaisenEnd;
  IKaisenEndHooks* previousHooks = SetKaisenEndHooks(&kaisenEnd);
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
  CGameDate lastMonth;
  lastMonth.Set(1699, 12, game.GetDate().day, game.GetDate().hour);
  GetWorld()->GetGameState()->CurrentDate.Assign(lastMonth);
  // The battle starts over the month's last hours (its clock holds the month's while it runs).
  CGameDate lastHours;
  lastMonth.AddHoursTo(lastHours, CGameDate::kHoursPerMonth - 4);
  EXPECT_TRUE(game.RunUntilDate(lastHours, kNoticeGameFrameBudget)) << game.GetError();
  // The month-end question is answered yes: the battle goes on into the month start.
  CKaisenScene::Get().SetState(kNoticeKaisenRunning);
  CGameDate nextYear;
  lastMonth.AddHoursTo(nextYear, CGameDate::kHoursPerMonth);
  EXPECT_TRUE(game.RunUntilDate(nextYear, kNoticeGameFrameBudget)) << game.GetError();
  game.RunFrames(60);
  CKaisenScene::Get().SetState(0);
  SetKaisenEndHooks(previousHooks);
  // The month-end question (answered yes: the battle goes on), the empty notice that ends
  // the battle, then the time limit's own message; the game is over and the title follows.
  EXPECT_EQ(kaisenEnd.ends, 1);
  EXPECT_EQ(boxKinds_, (std::vector<std::string>{"question", "other", "event"}));
  EXPECT_TRUE(GetHeadlessPresentation().messageBoxes.empty()) << "the box showed the notice";
  EXPECT_EQ(game.GetCurrentSceneType(), scene_type::kStartup);
}

}  // namespace
