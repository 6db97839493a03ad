// The guide message bar on the toolkit frame's manual clock: a delayed text's wait and fade,
// the same text again, a clear fading out or hiding at once, a negative delay, the centred
// text after a move, the HUD's bar in its part slot clearing when the parts hide, and the
// icon bar's icons around its text, following its moves, alpha and slide.
#include "game/screens/hud/widgets/guide_message_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/core/scene_types.h"
#include "game/resource/wrap_text.h"
#include "game/ui/elements/image_element.h"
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

// A text wider than the text's box (600 px) goes on as many lines as it needs, every word
// kept; the box grows to its lines; what the bar says stays the text as given.
TEST_F(GuideMessageBarTest, ATextWiderThanItsBoxGoesOnTheLinesItNeeds) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "Choose the castle to take next. ";
  text.pop_back();
  bar_->SetText(text.c_str(), -1);
  EXPECT_EQ(bar_->GetText(), text);
  const text_element& shown = *bar_->TextElement();
  const std::string lines = shown.GetText();
  const auto count = std::count(lines.begin(), lines.end(), '\n') + 1;
  EXPECT_GE(count, 2) << lines;
  std::string joined = lines;
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  EXPECT_EQ(joined, text) << "a word lost in the wrap";
  // 18 px lines 22 px apart; the bar at the screen's foot raises the text by the lines that
  // would pass the screen's bottom, never above its own place by more than they add.
  const int32_t height = 18 + 22 * int32_t(count - 1);
  EXPECT_EQ(shown.GetHeight(), height);
  EXPECT_EQ(int32_t(shown.GetY()), 678 - std::max(0, 678 + height - 720));
  // A short text again: one line at the bar's place.
  bar_->SetText("Choose a base.", -1);
  EXPECT_STREQ(bar_->TextElement()->GetText(), "Choose a base.");
  EXPECT_EQ(bar_->TextElement()->GetHeight(), 18);
  EXPECT_EQ(int32_t(bar_->TextElement()->GetY()), 678);
  // Under a bar high on the screen the lines go down from the bar's place.
  const CPoint high(200, 120);
  bar_->ShowAt(&high);
  bar_->SetText(text.c_str(), -1);
  EXPECT_EQ(int32_t(bar_->TextElement()->GetY()), 122);
  EXPECT_EQ(bar_->TextElement()->GetHeight(), height);
}

// A bar whose place holds one line (the start-up screens') keeps a text too wide for its 400 px
// on the line in a smaller font size, and the next short text in its own size again.
TEST_F(GuideMessageBarTest, AOneLineBarFitsALongTextOnItsLineInASmallerSize) {
  bar_->SetTextBoxWidth(400);
  bar_->KeepOneLine();
  const char* longText = "Choose the clan to lead: a castle on the map, or the list.";
  bar_->SetText(longText, -1);
  const text_element& shown = *bar_->TextElement();
  EXPECT_STREQ(shown.GetText(), longText);
  EXPECT_LT(TextMetricsOf(shown.GetTextFlags()).size, 18);
  EXPECT_EQ(shown.GetHeight(), 18) << "one line's box";
  std::string fitted;
  EXPECT_EQ(WrapText(longText, fitted, 400, TextMetricsOf(shown.GetTextFlags()).size), 1)
      << "the size it took does not hold it on the line";
  bar_->SetText("Choose a base.", -1);
  EXPECT_EQ(TextMetricsOf(bar_->TextElement()->GetTextFlags()).size, 18);
}

// A text wrapped by its caller (the wrapped form of the bar, 400 px at size 18) shows all of its
// lines, not the middle of them in a one-line box.
TEST_F(GuideMessageBarTest, AWrappedTextShowsAllItsLines) {
  bar_->SetWrappedText(
      "The clan of the lord you point at is too weak to stand against the coalition's target.");
  const std::string lines = bar_->TextElement()->GetText();
  const auto count = std::count(lines.begin(), lines.end(), '\n') + 1;
  ASSERT_GE(count, 2) << lines;
  EXPECT_EQ(bar_->TextElement()->GetHeight(), 18 + 22 * int32_t(count - 1));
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

TEST_F(GuideMessageBarTest, TheIconBarPutsItsIconsAroundTheTextAndTheyFollowIt) {
  auto* bar = new CIconGuideMessageBar(root_, guide_bar::kCompactMode);
  bar->Initialize();
  const auto at = [](const draw_element& e) {
    return CPoint(int32_t(e.GetX()), int32_t(e.GetY()));
  };
  const auto expectAround = [&](CPoint origin, int32_t gap) {
    EXPECT_EQ(at(*bar->Icon(0)), origin + CPoint(0, -2)) << "the first icon at the offset";
    EXPECT_EQ(at(*bar->TextElement()), origin + CPoint(20, 0)) << "the text right of it";
    EXPECT_EQ(at(*bar->Icon(1)), origin + CPoint(20 + gap, -2)) << "the second at its gap";
  };
  EXPECT_EQ(bar->GetTypeId(), widget_type::kGuideMessageBar);
  EXPECT_EQ(bar->Icon(2), nullptr);
  expectAround(CPoint(20 + 4, 676 + 2), 0);
  bar->SetIconGap(120);
  expectAround(CPoint(24, 678), 120);
  const CPoint to(300, 200);
  bar->ShowAt(&to);
  expectAround(to + CPoint(4, 2), 120);

  bar->SetText("Hover help.", 0);
  EXPECT_EQ(bar->Icon(0)->GetAlpha(), 0) << "the icons wait with the text";
  EXPECT_EQ(bar->Icon(1)->GetAlpha(), 0);
  Frame(130);
  EXPECT_EQ(bar->kind, transition_kind::kSlideInFromRight);
  Frame(100);
  expectAround(CPoint(bar->GetAbsolutePosition()) + CPoint(4, 2), 120);
  Frame(200);
  EXPECT_FALSE(bar->IsRunning());
  EXPECT_EQ(bar->Icon(0)->GetAlpha(), 128);
  EXPECT_EQ(bar->Icon(1)->GetAlpha(), 128);
  expectAround(to + CPoint(4, 2), 120);  // at home after the slide
  bar->SetIcon(-1, 1);
  EXPECT_EQ(bar->Icon(1)->GetImageId(), -1);
  bar->SetIcon(-1, 5);
}

}  // namespace
