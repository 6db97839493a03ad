/*
 * Checks the timed opening and closing of fade_dialog_base, and the officer notice panel's size
 * and visibility. The dialog tests run DoModal with a step callback that moves the clock 20 ms at
 * a time, so the 200 ms fade takes ten steps and a step number stands for a moment in it. Probe
 * children inside the dialog record the alpha and the clicks that get through. The panel test
 * needs no loop and calls the panel directly.
 */
#include "game/ui/dialogs/fade_dialog_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/officer_notice_panel.h"
#include "game/ui/elements/fill_element.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using dialog_test::DialogFrameTest;

// A child that counts its clicks and keeps the alpha it was given last.
struct FadeProbe : widget {
  FadeProbe(widget* parentWidget, int32_t px, int32_t py)
      : widget(parentWidget, px, py, 60, 30, 1) {}
  void OnLButtonUp(const input_event& e) override {
    ++clicks;
    widget::OnLButtonUp(e);
  }
  // Notes the value, then passes it on so that the widget itself still changes.
  void SetAlpha(int32_t a) override {
    alpha = a;
    widget::SetAlpha(a);
  }
  int clicks = 0;
  // No alpha the dialog sets in these tests is -1, so this value would show that none had arrived.
  int32_t alpha = -1;
};

class FadeDialogTest : public DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
  }
  // Steps of 20 ms; the hang guard ends the loop at step 200.
  void Step20Ms(fade_dialog_base& dialog, std::function<void(int32_t)> act) {
    host_.steps = 0;
    // `act` is captured by copy because the parameter is gone once this function returns, while
    // the loop runs later. The dialog is held by reference and must outlive the loop.
    host_.onStep = [&dialog, act](int32_t step) {
      AdvanceMs(20);
      act(step);
      if (step == 200) dialog.modal_window::EndModal();
    };
  }
};

TEST_F(FadeDialogTest, TheOpacityRisesOver200MsAndTheAlphaFollows) {
  fade_dialog_base dialog(100, 100, 300, 200, true);
  auto* probe = new FadeProbe(&dialog, 10, 10);
  std::vector<int32_t> opacities;
  std::vector<int32_t> alphas;
  Step20Ms(dialog, [&](int32_t step) {
    if (step <= 12) {
      opacities.push_back(dialog.GetOpacityPercent());
      alphas.push_back(probe->alpha);
    }
    if (step == 14) dialog.EndModal(3);
  });
  EXPECT_EQ(dialog.DoModal(), 3);
  // Each step's value is the previous step's update: 20 ms later is 10 % more.
  EXPECT_EQ(opacities, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
  // Full alpha is 128, and each value is that share rounded down: 30 % of 128 is 38.4, giving 38,
  // and 70 % is 89.6, giving 89.
  EXPECT_EQ(alphas, (std::vector<int32_t>{0, 12, 25, 38, 51, 64, 76, 89, 102, 115, 128, 128}));
  // The fade-out has run to its end by the time DoModal returns.
  EXPECT_EQ(dialog.GetOpacityPercent(), 0);
}

TEST_F(FadeDialogTest, TheDimBackgroundFollowsTheAlpha) {
  fade_dialog_base dialog(0, 0, 300, 200, true);
  Step20Ms(dialog, [&](int32_t step) {
    // Step 15 is 300 ms in, past the fade, so the dialog stands at its full alpha and no update of
    // the fade disturbs the values set below.
    if (step != 15) return;
    fill_element* dim = dialog.GetDimElement();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->GetAlpha(), 216);
    dialog.SetAlpha(64);
    // The dim keeps its proportion to the dialog: 216 at alpha 128, so half the alpha gives 108.
    EXPECT_EQ(dim->GetAlpha(), 108);
    dialog.SetAlpha(0);
    EXPECT_EQ(dim->GetAlpha(), 0);
    dialog.EndModal(0);
  });
  dialog.DoModal();
}

// Steps 3 and 4 fall 60 and 80 ms into the fade-in, step 15 comes after it, and step 18 is 40 ms
// into the fade-out begun at step 16. The result 5 and the empty sound list show that the right
// click cancelled nothing.
TEST_F(FadeDialogTest, ClicksDuringEitherFadeReachNothing) {
  fade_dialog_base dialog(100, 100, 300, 200, false);
  dialog.cancelable = true;
  auto* probe = new FadeProbe(&dialog, 10, 10);
  int32_t clicksAfterFadeIn = -1;
  Step20Ms(dialog, [&](int32_t step) {
    if (step == 3) Click(115, 115);       // fading in
    if (step == 4) RightClick(300, 300);  // fading in: no cancel either
    if (step == 15) Click(115, 115);      // open
    if (step == 16) {
      clicksAfterFadeIn = probe->clicks;
      dialog.EndModal(5);
    }
    if (step == 18) Click(115, 115);  // fading out
  });
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_EQ(clicksAfterFadeIn, 1);
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_TRUE(host_.sounds.empty());
}

TEST_F(FadeDialogTest, ACloseDuringTheFadeInFadesOutFromFullOpacity) {
  fade_dialog_base dialog(100, 100, 300, 200, false);
  int32_t opacityAfterClose = -1;
  int32_t endStep = -1;
  Step20Ms(dialog, [&](int32_t step) {
    if (step == 4) {
      dialog.Close();
      // Only about a third of the fade-in has run at step 4, yet the close starts from 100 and so
      // takes its full 200 ms, ten steps.
      opacityAfterClose = dialog.GetOpacityPercent();
      EXPECT_EQ(dialog.GetFadeState(), fade_state::kFadingOut);
      dialog.Close();  // ignored while fading out
    }
    endStep = step;
  });
  dialog.DoModal();
  EXPECT_EQ(opacityAfterClose, 100);
  // 200 ms of fading out from step 4.
  EXPECT_EQ(endStep, 14);
}

// After the fade the children must have the input state they were built with. If the label were
// given input too, it would take the click at (120, 120), which lies inside both widgets, and the
// probe would count none.
TEST_F(FadeDialogTest, AChildWithoutInputStillLetsClicksThroughAfterTheFade) {
  fade_dialog_base dialog(100, 100, 300, 200, false);
  auto* probe = new FadeProbe(&dialog, 10, 10);
  // A label over the probe, built without input.
  auto* label =
      new text_widget(&dialog, "over", 10, 10, 60, 30, 1, 15, kNoLabelBackground, kNoLabelIcon);
  Step20Ms(dialog, [&](int32_t step) {
    if (step == 15) {
      EXPECT_FALSE(label->HasState(widget_state::kInput));
      EXPECT_TRUE(probe->HasState(widget_state::kInput));
      EXPECT_TRUE(dialog.HasState(widget_state::kInput));
      Click(120, 120);
    }
    if (step == 16) dialog.EndModal(0);
  });
  dialog.DoModal();
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_FALSE(label->HasState(widget_state::kInput));
}

TEST_F(FadeDialogTest, TheNoticePanelIsTallerForMoreThanTwoLines) {
  widget* root = GetRootWidget();
  officer_notice_panel panel(root, -1, -1, 0);
  // Passing -1, -1 and 0 selects the panel's own place and width; the `placed` panel below keeps
  // the values it is given.
  EXPECT_EQ(CPoint(panel.x, panel.y), CPoint(154, 451));
  EXPECT_EQ(panel.width, 486);
  for (const auto& [lines, height] : {std::pair{1, 56}, std::pair{2, 56}, std::pair{3, 76}}) {
    panel.SetMessage(nullptr, "text", lines);
    EXPECT_EQ(panel.height, height);
    // The frame must grow with the panel, here by 20 for the third line.
    EXPECT_EQ(panel.GetFrame()->height, height);
  }
  EXPECT_STREQ(panel.GetLabel()->GetText(), "text");
  // No officer: ShowIfIdle does nothing.
  panel.Initialize();
  panel.SetHidden(true);
  panel.ShowIfIdle();
  EXPECT_TRUE(panel.HasState(widget_state::kHidden));
  // Unlike ShowIfIdle, a plain Show works without an officer.
  panel.Show();
  EXPECT_FALSE(panel.HasState(widget_state::kHidden));
  EXPECT_EQ(panel.kind, transition_kind::kFadeIn);
  officer_notice_panel placed(root, 300, 200, 200);
  EXPECT_EQ(CPoint(placed.x, placed.y), CPoint(300, 200));
  EXPECT_EQ(placed.width, 200);
}

}  // namespace
