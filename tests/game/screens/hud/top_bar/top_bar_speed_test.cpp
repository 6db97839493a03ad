// The top bar's speed control on the toolkit frame: its centre state by scene, start wait,
// halt and speed; the side buttons that exist at each speed, sliding in over the plate and
// setting the speed when clicked (a click on the speed already set writes nothing); the
// month gauge's level; the centre's pause with its pop.
#include "game/screens/hud/top_bar/top_bar_speed.h"

#include <gtest/gtest.h>

#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/masked_image_element.h"
#include "platform/win/window.h"
#include "tests/game/screens/hud/top_bar/top_bar_test_fixture.h"

namespace {

namespace win = plat::win;

namespace tb = top_bar;
using top_bar_test::TopBarTest;

class TopBarSpeedTest : public TopBarTest {
 protected:
  CTopBarSpeed& Speed() { return *bar_->Speed(); }
  // The one centre button shown; -1 when none or more than one is.
  std::int32_t ShownCentre() {
    std::int32_t shown = -1;
    for (std::int32_t i = tb::kStateSpeed1; i <= tb::kStateStopped; ++i)
      if (Speed().Button(i)->IsActive()) shown = shown == -1 ? i : -2;
    return shown;
  }
  std::int32_t StoredSpeed() const {
    return CSystemConfig::GetInstance().GetStoredOptions().Get(option_number::kGameSpeed);
  }
  std::int32_t ActiveSpeed() const {
    return CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed);
  }
};

TEST_F(TopBarSpeedTest, TheCentreShowsTheSpeedOrStoppedInTheBattleTheStartWaitAndABlockedHalt) {
  const struct {
    std::int32_t scene;
    std::int32_t runState;
    bool blocked;
    bool halted;
    std::int32_t speed;
    std::int32_t state;
  } cases[] = {
      {10, 2, false, false, 1, 3}, {10, 2, false, false, 2, 4}, {10, 2, false, false, 3, 5},
      {10, 2, false, false, 0, 3}, {10, 0, false, false, 2, 6}, {10, 1, false, false, 3, 6},
      {8, 2, false, false, 2, 6},  {10, 2, false, true, 2, 4},  {10, 2, true, true, 2, 6},
      {10, 2, true, false, 3, 5},
  };
  for (const auto& c : cases) {
    SetSpeed(c.speed);
    run_.run_sub_state = c.runState;
    run_.halt[0] = c.halted;
    world_.GameState().SetRecordBlocked(c.blocked);
    BarFrame(c.scene);
    BarFrame(c.scene);
    EXPECT_EQ(Speed().State(), c.state) << "case scene " << c.scene << " speed " << c.speed;
    EXPECT_EQ(ShownCentre(), c.state) << "case scene " << c.scene << " speed " << c.speed;
  }
  world_.GameState().SetRecordBlocked(false);
  // In the command phase the control is hidden and keeps its state.
  SetSpeed(1);
  BarFrame(6);
  EXPECT_FALSE(Speed().IsActive());
  EXPECT_EQ(Speed().State(), 5);
}

TEST_F(TopBarSpeedTest, AtSpeed1OnlyTheRightSideButtonExistsAtSpeed3OnlyTheLeftAtSpeed2Both) {
  const struct {
    std::int32_t speed;
    std::int32_t left;  // the holder's speed button, -1 for none
    std::int32_t right;
  } cases[] = {{1, -1, 1}, {2, 0, 2}, {3, 1, -1}};
  for (const auto& c : cases) {
    SetSpeed(c.speed);
    BarFrame(10);
    CTopBarSpeed& speed = Speed();
    EXPECT_EQ(speed.LeftSlot(), c.left < 0 ? nullptr : speed.Holder(c.left)) << c.speed;
    EXPECT_EQ(speed.RightSlot(), c.right < 0 ? nullptr : speed.Holder(c.right)) << c.speed;
    for (std::int32_t i = 0; i < tb::kSideButtons; ++i)
      if (i != c.left && i != c.right)
        EXPECT_TRUE(speed.Holder(i)->HasState(widget_state::kHidden)) << c.speed << " " << i;
    if (speed.LeftSlot() != nullptr) EXPECT_EQ(speed.LeftSlot()->home_x, tb::kLeftSlot.x);
    if (speed.RightSlot() != nullptr) EXPECT_EQ(speed.RightSlot()->home_x, tb::kRightSlot.x);
  }
}

TEST_F(TopBarSpeedTest, OverThePlateTheSideButtonsSlideInAndAClickSetsTheNextSpeed) {
  SetSpeed(2);
  CSystemConfig::GetInstance().GetStoredOptions().Set(option_number::kGameSpeed, 2);
  BarFrame(10);
  BarFrame(10);
  CTopBarSpeed& speed = Speed();
  ASSERT_TRUE(speed.LeftSlot()->HasState(widget_state::kHidden));
  // The mouse over the plate: both side buttons slide in.
  PostMouse(win::WM_MOUSEMOVE, tb::kX + 40, tb::kY + 10);
  BarFrame(10);
  BarFrame(10, 300);
  ASSERT_TRUE(speed.LeftSlot()->IsActive());
  ASSERT_TRUE(speed.RightSlot()->IsActive());
  // The right one is speed 3.
  const CPoint right(tb::kX + tb::kRightSlot.x + 11, tb::kY + tb::kRightSlot.y + 11);
  Click(right.x, right.y);
  EXPECT_EQ(ActiveSpeed(), 3);
  EXPECT_EQ(StoredSpeed(), 3);
  BarFrame(10);
  EXPECT_EQ(speed.RightSlot(), nullptr);
  EXPECT_EQ(speed.LeftSlot(), speed.Holder(1));
  // The speed already set writes neither options record.
  CSystemConfig::GetInstance().GetStoredOptions().Set(option_number::kGameSpeed, 1);
  speed.OnButtonClicked(speed.Button(2));
  EXPECT_EQ(ActiveSpeed(), 3);
  EXPECT_EQ(StoredSpeed(), 1);
  // Away from the plate they slide out again.
  PostMouse(win::WM_MOUSEMOVE, 600, 400);
  BarFrame(10);
  BarFrame(10, 300);
  EXPECT_TRUE(speed.LeftSlot()->HasState(widget_state::kHidden));
  // While the centre is locked they stay.
  bar_->SetSpeedLock(true);
  PostMouse(win::WM_MOUSEMOVE, tb::kX + 40, tb::kY + 10);
  BarFrame(10, 300);
  EXPECT_TRUE(speed.LeftSlot()->HasState(widget_state::kHidden));
  bar_->SetSpeedLock(false);
}

TEST_F(TopBarSpeedTest, TheMonthGaugeShows255LessTheHoursShareAndHidesAtHour0) {
  CTopBarSpeed& speed = Speed();
  const struct {
    std::int32_t hours;
    bool shown;
    std::int32_t value;
  } cases[] = {{0, false, 0},  {1, true, 255}, {360, true, 128},
               {719, true, 1}, {720, true, 1}, {5000, true, 1}};
  for (const auto& c : cases) {
    speed.RefreshGauge(c.hours);
    EXPECT_EQ(speed.Background()->IsPartVisible(1), c.shown) << c.hours;
    EXPECT_TRUE(speed.Background()->IsPartVisible(0)) << "the ring, at " << c.hours;
    if (c.shown) EXPECT_EQ(speed.Gauge()->GetParameter(), c.value) << c.hours;
  }
  // From the date, in the running month: day 16, hour 0 is hour 360.
  world_.GameState().SetCurrentDate(CGameDate().Set(1560, 3, 16, 0));
  BarFrame(10);
  EXPECT_EQ(speed.GaugeHours(), 360);
  EXPECT_EQ(speed.Gauge()->GetParameter(), 128);
  // The pulse colours it while time runs, a still grey elsewhere.
  BarFrame(10, 250);
  EXPECT_EQ(speed.Gauge()->GetColour() & 0xFF0000FFu, 0x80000077u);
  BarFrame(8);
  EXPECT_EQ(speed.Gauge()->GetColour(), tb::kGaugeStillColour);
}

TEST_F(TopBarSpeedTest, TheCentreButtonPausesTheMonthAndTheNextStateChangePops) {
  SetSpeed(1);
  BarFrame(10);
  BarFrame(10);
  CTopBarSpeed& speed = Speed();
  ASSERT_EQ(ShownCentre(), tb::kStateSpeed1);
  const CPoint centre(tb::kX + 21 + 22, tb::kY + 20 + 22);
  Click(centre.x, centre.y);
  EXPECT_TRUE(run_.halt[0]) << "the running month stops";
  EXPECT_TRUE(speed.IsPopRequested());
  EXPECT_TRUE(speed.PopPicture()->HasState(widget_state::kHidden)) << "no change, no pop yet";
  SetSpeed(3);
  BarFrame(10);
  EXPECT_FALSE(speed.IsPopRequested());
  EXPECT_FALSE(speed.PopPicture()->HasState(widget_state::kHidden));
  EXPECT_EQ(speed.PopPicture()->GetPicture()->GetImageId(), 30082);
  EXPECT_EQ(speed.PopPicture()->kind, transition_kind::kZoomOutFading);
}

}  // namespace
