// The top bar's information strip and auto-council strip on the toolkit frame: the date and
// the followed clan's lord and six figures as plain numbers, written again only when they
// change; the crest kept without a clan; the tooltips' places (on the screen also where the
// screen is narrower or lower than the tooltip); the tutorial line; the auto-council lamp and
// toggle while records are blocked.
#include "game/screens/hud/top_bar/top_bar_info.h"

#include <gtest/gtest.h>

#include <string>

#include "game/resource/wrap_text.h"
#include "game/screens/hud/top_bar/top_bar_command.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/tutorial.h"
#include "tests/game/screens/hud/top_bar/top_bar_test_fixture.h"

namespace {

namespace tb = top_bar;
using top_bar_test::TopBarTest;

// A screen 1,000 px wide.
class NarrowScreenHost final : public IUiHost {
 public:
  CSize GetScreenSize() override { return CSize(1000, 720); }
};

class TopBarInfoTest : public TopBarTest {
 protected:
  CTopBarInfo2& Info() { return *bar_->Info(); }
  std::string Text(std::int32_t label) { return Info().Label(label)->GetText(); }
  // The player's clan 6 with its lord corps' stocks.
  CSeiryoku& MakePlayerClan() {
    CSeiryoku& clan = world_.Seiryoku(6);
    world_.MakeSeiryokuValid(&clan);
    world_.PlaceKyotenAt(30, clan, MapPoint{60, 60});
    clan.SetPlayer(true);
    CGundan* corps = world_.CorpsOf(&clan);
    world_.GameState().SetPlayerGundan(corps);
    corps->SetGold(12345);
    corps->SetSupplies(2300);
    corps->SetHorses(450);
    corps->SetMuskets(67);
    corps->SetFreeWorkers(89);
    clan.SetInnovation(321);
    return clan;
  }
};

TEST_F(TopBarInfoTest, TheDateAndTheLordsCorpsFiguresShowAsPlainNumbers) {
  CSeiryoku& clan = MakePlayerClan();
  BarFrame(6);
  EXPECT_EQ(Text(tb::kYearLabel), "1560");
  EXPECT_EQ(Text(tb::kMonthLabel), "MAR");
  EXPECT_EQ(Text(tb::kNameLabel), clan.GetDaimyou()->GetName());
  EXPECT_EQ(Info().Icon(0)->GetElement()->GetImageId(), clan.GetKamonPictureId(0));
  const struct {
    std::int32_t label;
    const char* text;
  } figures[] = {{tb::kGoldLabel, "12345"},     {tb::kSuppliesLabel, "2300"},
                 {tb::kHorsesLabel, "450"},     {tb::kMusketsLabel, "67"},
                 {tb::kInnovationLabel, "321"}, {tb::kLaborLabel, "89"}};
  for (const auto& f : figures) EXPECT_EQ(Text(f.label), f.text) << f.label;
  // A frame in which nothing changed leaves every label's layout alone; a changed figure
  // and month are written.
  BarFrame(6);
  bar_->Update();
  for (std::int32_t label = 0; label < tb::kInfoLabels; ++label)
    EXPECT_FALSE(Info().Label(label)->HasState(widget_state::kNeedsLayout)) << label;
  world_.CorpsOf(&clan)->SetGold(7);
  world_.GameState().SetCurrentDate(CGameDate().Set(1561, 12, 1, 0));
  bar_->Update();
  EXPECT_EQ(Text(tb::kGoldLabel), "7");
  EXPECT_EQ(Text(tb::kMonthLabel), "DEC");
  EXPECT_EQ(Text(tb::kYearLabel), "1561");
  EXPECT_FALSE(Info().Label(tb::kHorsesLabel)->HasState(widget_state::kNeedsLayout));
}

TEST_F(TopBarInfoTest, WithoutAPlayerClanTheCrestKeepsItsPictureAndTheNameStaysEmpty) {
  BarFrame(10);
  EXPECT_EQ(Info().Icon(0)->GetElement()->GetImageId(), 28783);
  EXPECT_EQ(Text(tb::kNameLabel), "");
  EXPECT_EQ(Text(tb::kGoldLabel), "");
}

TEST_F(TopBarInfoTest, TooltipsStayOnTheScreenAboveTheIconOrBelowItWhenThereIsNoRoom) {
  const struct {
    const char* what;
    CPoint icon;
    CSize screen;
    CSize tooltip;
    CPoint at;
  } cases[] = {
      {"above the icon", {191, 48}, {1280, 720}, {40, 20}, {191, 28}},
      {"below: no room above", {311, 10}, {1280, 720}, {60, 20}, {311, 54}},
      {"shifted left to end at the right edge", {721, 48}, {760, 720}, {80, 20}, {680, 28}},
      {"wider than the screen: at the left edge", {721, 48}, {60, 720}, {80, 20}, {0, 28}},
      {"below on a screen lower than the tooltip: at the top",
       {311, 10},
       {1280, 18},
       {60, 20},
       {311, 0}},
      {"left of the screen", {-30, 48}, {1280, 720}, {40, 20}, {0, 28}},
  };
  for (const auto& c : cases) {
    const CPoint at = PlaceTopBarTooltip(c.icon, CSize(20, 20), c.tooltip, c.screen);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
  // The crest's tooltip in the game view, placed for its icon on the screen.
  MakePlayerClan();
  BarFrame(6);
  Info().ShowTooltip(0);
  const CGameViewTooltip* tip = screen_->GetTooltip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetText(), std::string("Daimy\xAA"));
  const CPoint want = PlaceTopBarTooltip(CPoint(tb::kX + 291, tb::kY + 3), CSize(20, 20),
                                         screen_->GetTooltipSize(), CSize(1280, 720));
  EXPECT_EQ(tip->home_x, want.x);
  EXPECT_EQ(tip->home_y, want.y);
  Info().ShowTooltip(tb::kInfoIcons);  // no such icon: the tooltip stays
  EXPECT_EQ(tip->GetText(), std::string("Daimy\xAA"));
}

TEST_F(TopBarInfoTest, TheTutorialLineShowsItsTextWhileTheTutorialRuns) {
  bar_->SetTutorialText("Pick a castle to develop.");
  EXPECT_EQ(Text(tb::kTutorialLabel), "Pick a castle to develop.") << "a 1,280 px screen: no wrap";
  BarFrame(6);
  EXPECT_TRUE(Info().Label(tb::kTutorialLabel)->HasState(widget_state::kHidden));
  EXPECT_FALSE(bar_->IsPushed());
  world_.SetTutorialRunning(true);
  BarFrame(6);
  EXPECT_FALSE(Info().Label(tb::kTutorialLabel)->HasState(widget_state::kHidden));
  EXPECT_TRUE(bar_->IsPushed());
  world_.SetTutorialRunning(false);
  // On a 1,000 px screen 502 px are left right of the line (1,000 - 20 - 236 - 242): the
  // text wraps there at the 18 px size.
  NarrowScreenHost narrow;
  SetUiHost(&narrow);
  const char* longText =
      "Choose one of your castles on the map, then open the development command and pick a "
      "district to build.";
  bar_->SetTutorialText(longText);
  SetUiHost(&host_);
  std::string wrapped;
  WrapText(longText, wrapped, 502, 18);
  ASSERT_NE(wrapped.find('\n'), std::string::npos);
  EXPECT_EQ(Text(tb::kTutorialLabel), wrapped);
}

TEST_F(TopBarInfoTest, TheAutoCouncilLampIsDarkAndItsToggleDisabledWhileRecordsAreBlocked) {
  CTopBarCommand& strip = *bar_->Command();
  BarFrame(10);
  EXPECT_TRUE(strip.Lamp()->HasState(widget_state::kHidden));
  // A click flips the mode and lights the lamp.
  const CPoint toggle(tb::kX + tb::kCouncilButton.at.x + 25, tb::kY + tb::kCouncilButton.at.y + 15);
  Click(toggle.x, toggle.y);
  EXPECT_TRUE(world_.GameState().IsWatchMode());
  BarFrame(10);
  EXPECT_FALSE(strip.Lamp()->HasState(widget_state::kHidden));
  world_.GameState().SetRecordBlocked(true);
  BarFrame(10);
  EXPECT_TRUE(strip.Lamp()->HasState(widget_state::kHidden));
  EXPECT_FALSE(strip.Toggle()->IsEnabled());
  world_.GameState().SetWatchMode(false);
  world_.GameState().SetWatchMode(true);
  BarFrame(10);
  EXPECT_TRUE(strip.Lamp()->HasState(widget_state::kHidden));
  EXPECT_FALSE(strip.Toggle()->IsEnabled());
  world_.GameState().SetRecordBlocked(false);
  BarFrame(10);
  EXPECT_TRUE(strip.Toggle()->IsEnabled());
  EXPECT_FALSE(strip.Lamp()->HasState(widget_state::kHidden));
}

}  // namespace
