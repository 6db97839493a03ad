// The guide message bar on the toolkit frame's manual clock: a delayed text's wait and fade,
// the same text again, a clear fading out or hiding at once, a negative delay, the centred
// text after a move, and the HUD's bar in its part slot clearing when the parts hide.
#include "game/screens/hud/widgets/guide_message_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/scene_types.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

class GuideMessageBarTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
    bar_ = new CGuideMessageBar(root_, guide_bar::kPlainMode);
    bar_->Initialize();
  }
  bool Hidden() const { return bar_->HasState(widget_state::kHidden); }

  widget* root_ = nullptr;
  CGuideMessageBar* bar_ = nullptr;
};

TEST_F(GuideMessageBarTest, StandsAtItsPlaceHiddenUntilATextComes) {
  EXPECT_EQ(CPoint(bar_->x, bar_->y), CPoint(20, 720 - 44));
  EXPECT_EQ(CSize(bar_->width, bar_->height), CSize(408, 24));
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(bar_->TextStyle(), guide_bar::kTextStyle);
}

TEST_F(GuideMessageBarTest, ADelayedTextWaitsThenFadesIn) {
  bar_->SetText("Choose a base.", 0);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(bar_->TextAlpha(), 0);
  Frame(190);
  EXPECT_EQ(bar_->TextAlpha(), 0) << "invisible until 200 ms";
  Frame(20);
  EXPECT_EQ(bar_->kind, transition_kind::kFadeIn);
  Frame(200);
  EXPECT_EQ(bar_->TextAlpha(), 128);
  EXPECT_FALSE(bar_->IsRunning());
  EXPECT_STREQ(bar_->GetText(), "Choose a base.");
}

TEST_F(GuideMessageBarTest, TheSameTextChangesNothingButBringsBackAFadingOne) {
  bar_->SetText("Move here.", -1);
  EXPECT_EQ(bar_->TextAlpha(), 128) << "a negative delay shows it at once";
  bar_->SetText("Move here.", 0);
  EXPECT_FALSE(bar_->IsRunning()) << "the text already shown";
  bar_->SetText("", 0);
  EXPECT_EQ(bar_->kind, transition_kind::kFadeOut);
  EXPECT_TRUE(bar_->IsRunning());
  bar_->SetText("Move here.", 0);
  EXPECT_NE(bar_->kind, transition_kind::kFadeOut) << "it comes back";
  EXPECT_STREQ(bar_->GetText(), "Move here.");
}

TEST_F(GuideMessageBarTest, ClearingFadesAShownTextOutAndHidesAnAppearingOneAtOnce) {
  bar_->SetText("Pick a unit.", -1);
  bar_->SetText(nullptr, 0);
  Frame(40);
  EXPECT_FALSE(Hidden());
  Frame(40);
  EXPECT_TRUE(Hidden()) << "faded out in 75 ms";
  EXPECT_STREQ(bar_->GetText(), "");
  bar_->SetText("Pick a unit.", -1);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(bar_->TextAlpha(), 128) << "full alpha after a fade-out";
  bar_->SetText("Wait.", 0);
  bar_->SetText("", 0);
  EXPECT_TRUE(Hidden()) << "cleared while appearing";
  EXPECT_STREQ(bar_->GetText(), "");
}

TEST_F(GuideMessageBarTest, ACentredTextKeepsTheBarsOriginAfterAMove) {
  bar_->SetText("Centred.", -1);
  bar_->CentreText();
  EXPECT_EQ(bar_->TextElement()->GetTextFlags() & text_flag::kAlignMask, text_flag::kAlignCentre);
  const CPoint to(300, 200);
  bar_->ShowAt(&to);
  EXPECT_EQ(CPoint(int32_t(bar_->TextElement()->GetX()), int32_t(bar_->TextElement()->GetY())), to);
  bar_->ShowAt(nullptr);
  EXPECT_EQ(CPoint(bar_->x, bar_->y), CPoint(20, 676));
}

TEST_F(GuideMessageBarTest, TheHudsBarSitsInItsSlotAndClearsWhenThePartsHide) {
  game_view_test::TestSceneType() = scene_type::kMainGame;
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(root_);
  CGuideMessageBar* hudBar = GetMainHud().GuideBar();
  ASSERT_NE(hudBar, nullptr);
  EXPECT_EQ(GetMainHud().Part(HudSlot::kGuideBar), hudBar);
  hudBar->SetText("Orders.", -1);
  GetMainHud().HideParts(1u << 3);
  EXPECT_EQ(hudBar->kind, transition_kind::kFadeOut);
  Frame(100);
  EXPECT_TRUE(hudBar->HasState(widget_state::kHidden));
  EXPECT_STREQ(hudBar->GetText(), "");
}

}  // namespace
