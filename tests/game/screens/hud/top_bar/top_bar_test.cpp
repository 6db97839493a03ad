// The top bar on the toolkit frame: the phase label, the plate's input, the speed control and
// the portrait by scene and mode; the scroll overlay's period by game speed; the locks of the
// speed control's centre; the followed clan while records are blocked; the HUD's answers
// that come from the bar (its bottom, the overview's locked mode, the player view's state).
#include "game/screens/hud/top_bar/top_bar.h"

#include <gtest/gtest.h>

#include "game/screens/hud/hud_seam_answers.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/hud/top_bar/top_bar_command.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "tests/game/screens/hud/top_bar/top_bar_test_fixture.h"

namespace {

namespace tb = top_bar;
using top_bar_test::TopBarTest;

TEST_F(TopBarTest, ThePhaseLabelThePlatesInputTheSpeedControlAndThePortraitFollowTheScene) {
  const struct {
    std::int32_t scene;
    std::int32_t mode;  // 0 normal, 1 battle, 3 locked
    std::int32_t label;
    bool plateInput;
    bool speedShown;
    bool portraitShown;
    bool scrolls;
  } cases[] = {
      {6, 0, 30117, true, false, true, false},   {8, 0, 30116, false, true, false, false},
      {10, 0, 30120, false, true, false, true},  {6, 1, 30115, false, true, false, false},
      {10, 3, 30118, false, true, false, false},
  };
  for (const auto& c : cases) {
    // Each setter leaves mode 0 when cleared: the one that is set goes last.
    if (c.mode == tb::kLockedMode) {
      bar_->SetBattleMode(false);
      bar_->SetLockedMode(true);
    } else {
      bar_->SetLockedMode(false);
      // The field battle's switch.
      SwitchHudFromBattle(ISimBattleView::HudSwitch::kSpeedBarBattleMode,
                          c.mode == tb::kBattleMode ? 1 : 0);
    }
    BarFrame(c.scene);
    BarFrame(c.scene);
    const std::string at = "scene " + std::to_string(c.scene) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(bar_->Mode(), c.mode) << at;
    EXPECT_EQ(PlateImage(tb::kPlateLabel), c.label) << at;
    EXPECT_TRUE(PlatePartShown(tb::kPlateLabel)) << at;
    EXPECT_EQ(bar_->Plate()->HasState(widget_state::kInput), c.plateInput) << at;
    EXPECT_EQ(bar_->Speed()->IsActive(), c.speedShown) << at;
    EXPECT_EQ(PlatePartShown(tb::kPlatePortrait), c.portraitShown) << at;
    EXPECT_EQ(PlatePartShown(tb::kPlateScroll), c.scrolls) << at;
  }
  // Another scene shows no label.
  bar_->SetLockedMode(false);
  BarFrame(9);
  EXPECT_EQ(bar_->PhaseCode(), tb::kNoPhase);
  EXPECT_FALSE(PlatePartShown(tb::kPlateLabel));
  // The command strip and the information strip (the date and the treasury, under the field
  // battle's status bar) hide in battle mode only.
  bar_->SetBattleMode(true);
  BarFrame(8);
  EXPECT_TRUE(bar_->Command()->HasState(widget_state::kHidden));
  EXPECT_TRUE(bar_->Info()->HasState(widget_state::kHidden));
  bar_->SetBattleMode(false);
  BarFrame(8);
  EXPECT_FALSE(bar_->Command()->HasState(widget_state::kHidden));
  EXPECT_FALSE(bar_->Info()->HasState(widget_state::kHidden));
}

TEST_F(TopBarTest, TheScrollOverlayTurnsOnceIn7And4And1SecondsAtSpeeds1And2And3) {
  const struct {
    std::int32_t speed;
    std::int32_t periodMs;
  } cases[] = {{1, 7000}, {2, 4000}, {3, 1000}};
  for (const auto& c : cases) {
    SetSpeed(c.speed);
    BarFrame(6);  // a scene without the overlay stops its cycle
    BarFrame(10);
    BarFrame(10, c.periodMs / 4);
    const texture_range_image_element* overlay = bar_->ScrollOverlay();
    EXPECT_NEAR(overlay->leftU, -0.25f, 0.01f) << "speed " << c.speed;
    EXPECT_NEAR(overlay->rightU, 0.25f, 0.01f) << "speed " << c.speed;
    // A period and a quarter on: a quarter again.
    BarFrame(10, c.periodMs);
    EXPECT_NEAR(overlay->leftU, -0.25f, 0.01f) << "speed " << c.speed;
  }
  // The month halts: the overlay stands at its start.
  run_.halt[0] = true;
  BarFrame(10, 500);
  EXPECT_FALSE(PlatePartShown(tb::kPlateScroll));
  EXPECT_FLOAT_EQ(bar_->ScrollOverlay()->leftU, 0.0f);
  EXPECT_FLOAT_EQ(bar_->ScrollOverlay()->rightU, 0.5f);
}

TEST_F(TopBarTest, TheLockedModeKeepsTheCentreLockedWhenTheSpeedLockIsCleared) {
  BarFrame(10);
  CTopBarSpeed& speed = *bar_->Speed();
  ASSERT_TRUE(speed.IsCentreEnabled());
  bar_->SetLockedMode(true);
  bar_->SetSpeedLock(true);
  bar_->SetSpeedLock(false);
  EXPECT_EQ(bar_->LockMask(), tb::kLockedModeBit);
  EXPECT_FALSE(speed.IsCentreEnabled());
  for (std::int32_t i = tb::kStateSpeed1; i <= tb::kStateStopped; ++i)
    EXPECT_FALSE(speed.Button(i)->IsEnabled()) << i;
  bar_->SetLockedMode(false);
  EXPECT_EQ(bar_->LockMask(), 0);
  EXPECT_TRUE(speed.IsCentreEnabled());
  EXPECT_TRUE(speed.Button(tb::kStateSpeed2)->IsEnabled());
  // The overview puts the bar into its locked mode and takes it out again.
  GetMainScreenMapViewHooks().SetOverviewHud(true);
  EXPECT_EQ(bar_->Mode(), tb::kLockedMode);
  EXPECT_FALSE(speed.IsCentreEnabled());
  GetMainScreenMapViewHooks().SetOverviewHud(false);
  EXPECT_EQ(bar_->Mode(), tb::kNormalMode);
  EXPECT_TRUE(speed.IsCentreEnabled());
}

TEST_F(TopBarTest, WhileRecordsAreBlockedTheRunningMonthFollowsTheClanWithMostBasesThenCastles) {
  // Clans 1 and 2 hold three bases each, 2 with two castles, 1 and 3 with one; no clan is the
  // player's, so no clan is followed.
  for (std::int32_t id : {1, 2, 3}) world_.MakeSeiryokuValid(&world_.Seiryoku(id));
  world_.SetSeiryokuInPlay({&world_.Seiryoku(3), &world_.Seiryoku(1), &world_.Seiryoku(2)});
  std::int32_t base = 10;
  const auto place = [&](std::int32_t clan, std::int32_t count, std::int32_t castles) {
    for (std::int32_t i = 0; i < count; ++i, ++base)
      world_.SetHonjou(world_.PlaceKyotenAt(base, world_.Seiryoku(clan), MapPoint{base * 10, 5}),
                       i < castles);
  };
  place(1, 3, 1);
  place(2, 3, 2);
  place(3, 2, 2);
  BarFrame(10);
  EXPECT_EQ(bar_->FollowedClan(), nullptr);
  world_.GameState().SetRecordBlocked(true);
  BarFrame(10);
  EXPECT_EQ(bar_->RankedClan(), &world_.Seiryoku(2));
  // Equal bases and castles: the lower id.
  place(1, 1, 1);
  place(2, 1, 0);
  world_.GameState().SetCurrentDate(CGameDate().Set(1560, 3, 10, 0));
  BarFrame(10);
  EXPECT_EQ(bar_->RankedClan(), &world_.Seiryoku(2)) << "no new ranking within the month";
  world_.GameState().SetCurrentDate(CGameDate().Set(1560, 4, 1, 0));
  BarFrame(10);
  EXPECT_EQ(bar_->RankedClan(), &world_.Seiryoku(1)) << "re-ranked at the month's change";
  // Outside the running month the ranking stays.
  place(3, 4, 0);
  world_.GameState().SetCurrentDate(CGameDate().Set(1560, 5, 1, 0));
  BarFrame(6);
  EXPECT_EQ(bar_->RankedClan(), &world_.Seiryoku(1));
  world_.GameState().SetRecordBlocked(false);
}

TEST_F(TopBarTest, ThePlateShowsThePlayersCrestAndLordAndTheHudAnswersFromTheBar) {
  CSeiryoku& clan = world_.Seiryoku(4);
  world_.MakeSeiryokuValid(&clan);
  world_.PlaceKyotenAt(20, clan, MapPoint{40, 40});
  clan.SetPlayer(true);
  world_.GameState().SetPlayerGundan(world_.CorpsOf(&clan));
  BarFrame(6);
  EXPECT_EQ(bar_->FollowedClan(), &clan);
  EXPECT_EQ(PlateImage(tb::kPlateCrest), clan.GetKamonPictureId(tb::kPlateCrestVariant));
  EXPECT_EQ(PlateImage(tb::kPlatePortrait),
            ResolvePortraitPlaceholder(clan.GetDaimyou()->GetKaoPictureId(tb::kPlatePortraitSize)));
  // The bar's bottom for the map's hover panels, none while the bar is hidden.
  EXPECT_EQ(bar_->ScreenBottom(), tb::kY + tb::kHeight);
  EXPECT_FALSE(bar_->IsPushed());
  InstallGameViewUiAnswers();
  EXPECT_EQ(GetMapUiSeams().GetHudTopBarBottom(), tb::kY + tb::kHeight);
  EXPECT_FALSE(GetMapUiSeams().IsHudTopBarPushed());
  RemoveGameViewUiAnswers();
  GetHudPlayerView().SetTopBarState(12);
  EXPECT_EQ(bar_->CommandState(), 12);
  // A hide waits for the slowest part: the bar stays until the strip's longer slide ends.
  bar_->Hide();
  bar_->Info()->StartTransition(transition_kind::kSlideOutLeft, 1000, 240);
  BarFrame(6, 600);
  EXPECT_FALSE(bar_->HasState(widget_state::kHidden)) << "a part still slides";
  BarFrame(6, 500);
  BarFrame(6, 16);
  EXPECT_TRUE(bar_->HasState(widget_state::kHidden));
  EXPECT_EQ(bar_->ScreenBottom(), 0);
  // Shown again, every part slides in.
  bar_->Show();
  BarFrame(6, 600);
  BarFrame(6, 16);
  EXPECT_TRUE(bar_->IsActive());
  EXPECT_TRUE(bar_->Info()->IsActive());
  EXPECT_TRUE(bar_->Plate()->IsActive());
  EXPECT_EQ(bar_->ScreenBottom(), tb::kY + tb::kHeight);
}

}  // namespace
