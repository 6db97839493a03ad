// The tactic-effect icon's effects and gauge, and the hover label's enter and leave signals
// under posted mouse moves on the toolkit frame.
#include "game/screens/hud/widgets/effect_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/masked_image_element.h"
#include "game/ui/elements/text_element.h"
#include "platform/win/window.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace win = plat::win;

// Exercises the tactic-effect icon and the hover label as live widgets under one root, which SetUp
// makes afresh for each test. The icon tests call SetEffect and then read back three things that
// must agree: its return value, the hidden state of the icon's parts and the image lookup. The
// label test sends mouse moves through the frame's message queue and records the signals in order.
// Initialize runs on each widget before anything is read from it.
class EffectIconTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure in the base SetUp returns here as usual, so this check keeps
    // MakeRoot from running on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
  }
  widget* root_ = nullptr;
};

TEST_F(EffectIconTest, EffectsWithoutAnIconHideTheIconAndAnswerFalse) {
  auto* icon = new CTacEffIcon(root_, 10, 10, true, 0, false);
  icon->Initialize();
  // The loop runs one past each end of 0 to 32. Eight numbers inside that range have no icon,
  // which leaves 25 that must show one.
  for (int32_t effect = -1; effect <= 33; ++effect) {
    const bool none = effect < 0 || effect > 32 || effect == 10 || effect == 14 || effect == 15 ||
                      (effect >= 17 && effect <= 20) || effect == 31;
    EXPECT_EQ(icon->SetEffect(effect, 0.5f), !none) << effect;
    EXPECT_EQ(icon->Parts()->HasState(widget_state::kHidden), none) << effect;
    EXPECT_EQ(CTacEffIcon::GetEffectImage(effect) == -1, none) << effect;
  }
  EXPECT_EQ(CTacEffIcon::GetEffectImage(0), 32182);
  EXPECT_EQ(CTacEffIcon::GetEffectImage(30), 32205);
  EXPECT_EQ(CTacEffIcon::GetEffectImage(effect_icon::kConfusionEffect),
            effect_icon::kConfusionImage)
      << "the confusion has a picture of its own";
}

TEST_F(EffectIconTest, TheGaugeDarkensByTheUsedPartAndIgnoresARepeatedFill) {
  auto* icon = new CTacEffIcon(root_, 10, 10, true, 0, false);
  icon->Initialize();
  ASSERT_NE(icon->Gauge(), nullptr);
  struct Case {
    float fill;
    int32_t level;
  };
  // The level runs against the fill over 0 to 255, and a fill outside 0 to 1 counts as the nearer
  // end. For 0.5 the half is 127.5 and 127 is expected.
  for (const Case& c :
       {Case{0.0f, 255}, Case{1.0f, 0}, Case{0.5f, 127}, Case{-0.5f, 255}, Case{2.0f, 0}}) {
    icon->SetEffect(3, c.fill);
    EXPECT_EQ(icon->Gauge()->GetParameter(), c.level) << c.fill;
  }
  // The last case left the fill at 2.0. Passing 2.0 again with another effect must keep this
  // hand-set 7, where a recomputed gauge would read 0.
  icon->Gauge()->SetLevel(7);
  icon->SetEffect(4, 2.0f);
  EXPECT_EQ(icon->Gauge()->GetParameter(), 7) << "the same fill leaves the gauge alone";
  auto* plain = new CTacEffIcon(root_, 50, 10, nullptr, 5);
  plain->Initialize();
  EXPECT_FALSE(plain->HasGauge()) << "no unit, no gauge";
  EXPECT_EQ(plain->Gauge(), nullptr);
  EXPECT_EQ(plain->Effect(), 5);
}

TEST_F(EffectIconTest, TheHoverLabelFiresEnterAndLeaveOnceEach) {
  auto* label = new CHoverLabel({root_, 100, 100, 200, 40, -1, "Reply"});
  label->Initialize();
  std::vector<const char*> journal;
  label->sig_enter.Connect([&](widget* w) {
    EXPECT_EQ(w, label);
    journal.push_back("enter");
  });
  label->sig_leave.Connect([&](widget*) { journal.push_back("leave"); });
  // The label covers x 100 to 300 and y 100 to 140, so the first two points are inside and the
  // last two outside. The second and fourth moves must add no signal.
  for (const CPoint at : {CPoint(150, 120), CPoint(160, 125), CPoint(500, 500), CPoint(600, 500)})
    PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
  Pump();
  EXPECT_EQ(journal, (std::vector<const char*>{"enter", "leave"}));
  EXPECT_EQ(label->GetText(), "Reply");
  const float textY = label->TextElement().GetY();
  label->MoveBy(CPoint(0, 30), true);
  EXPECT_EQ(label->TextElement().GetY(), textY + 30.0f) << "the text stays centred in the height";
}

}  // namespace
