/*
 * Checks which skin an image button is given and what the default skin makes the button show.
 * Constructing a TestSkin enters it in a shared registry and its destructor takes it out, so a
 * local variable is enough to register one, and it has to exist before the button is made.
 * MakeImageButton returns a button that has already chosen its skin. For the looks, a test changes
 * the state by mouse message or state bit, runs a frame through Shown and then compares the label
 * with HasStyle.
 */
#include "game/ui/controls/button_skin.h"

#include <gtest/gtest.h>

#include "game/ui/controls/image_button.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace bs = button_state;

// A skin of a given priority that accepts the buttons whose user value it names (-1: all).
class TestSkin : public default_button_skin {
 public:
  TestSkin(int32_t priority, int32_t userValue) : priority_(priority), userValue_(userValue) {}
  int32_t GetPriority() const override { return priority_; }
  bool Accepts(const image_button& button) const override {
    return userValue_ == -1 || button.user_value == userValue_;
  }
  // Counts in place of the default skin's own work, so a button with a TestSkin tells which skin
  // was chosen but nothing about looks.
  void Attach(image_button&) override { ++attached; }
  int32_t attached = 0;

 private:
  int32_t priority_;
  int32_t userValue_;
};

class ButtonSkinTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  image_button* MakeImageButton(const state_image_ids& ids, uint32_t kind, int32_t userValue = 0,
                                const char* label = "OK") {
    auto* b = new image_button(root_, label, 100, 100, 80, 30, ids, kind, userValue);
    // Set before Initialize so that the pointer hits the button anywhere in its rectangle, x 100
    // to 179 and y 100 to 129, as at (120, 110).
    b->state |= widget_state::kRectangleHit;
    b->Initialize();
    return b;
  }
  // The image id the button shows after a frame.
  int32_t Shown(image_button* b) {
    // The frame runs first so that the look has caught up with the state; tests call this before
    // HasStyle for the same reason.
    UpdateWidgets(0);
    return b->GetStateImage(b->GetStateIndex());
  }
  // Whether the label carries the colours of the style.
  static bool HasStyle(const image_button* b, int32_t style) {
    // Applies the style to a scratch element and compares the results, which keeps colour values
    // out of the tests. Of the text flags only the effect bits count, since the rest may differ
    // between a label and the scratch element.
    text_element reference("", 0, 0, 10, 10, 0, 18);
    ApplyTextStyle(&reference, style, false);
    const text_element* label = b->GetTextElement();
    return label->GetColourId() == reference.GetColourId() &&
           label->EffectColour1() == reference.EffectColour1() &&
           label->EffectColour2() == reference.EffectColour2() &&
           label->GradientColour() == reference.GradientColour() &&
           (label->GetTextFlags() & text_flag::kEffectMask) ==
               (reference.GetTextFlags() & text_flag::kEffectMask);
  }

  widget* root_ = nullptr;
};

// The picture for state i is 10 + i, so a shown id gives the state away: 15 is state 5, lit and
// hovered.
constexpr state_image_ids kSixImages{10, 11, 12, 13, 14, 15};

TEST_F(ButtonSkinTest, AHigherPriorityWinsInEitherRegistrationOrder) {
  {
    TestSkin low(-1, -1);
    TestSkin high(0, -1);
    image_button* b = MakeImageButton(kSixImages, 0);
    EXPECT_EQ(b->GetSkin(), &high);
    EXPECT_EQ(high.attached, 1);
    // Deleted inside the block, so the button does not outlive the skin it points to.
    delete b;
  }
  {
    TestSkin high(0, -1);
    TestSkin low(-1, -1);
    image_button* b = MakeImageButton(kSixImages, 0);
    EXPECT_EQ(b->GetSkin(), &high);
    delete b;
  }
}

TEST_F(ButtonSkinTest, EqualPrioritiesKeepTheFirstAndARejectingSkinIsPassedOver) {
  TestSkin first(0, -1);
  TestSkin second(0, -1);
  // Priority 3 beats both skins at 0, but it accepts user value 42 only. The button with value 1
  // therefore falls back to the pair at 0, where the one registered earlier wins.
  TestSkin picky(3, 42);
  image_button* plain = MakeImageButton(kSixImages, 0, 1);
  image_button* chosen = MakeImageButton(kSixImages, 0, 42);
  EXPECT_EQ(plain->GetSkin(), &first);
  EXPECT_EQ(chosen->GetSkin(), &picky);
  delete plain;
  delete chosen;
}

TEST_F(ButtonSkinTest, WithOnlyTheDefaultSkinEveryButtonGetsIt) {
  image_button* b = MakeImageButton(kSixImages, 0);
  EXPECT_EQ(b->GetSkin(), &GetDefaultButtonSkin());
  EXPECT_EQ(GetButtonSkinRegistry().Count(), 1);
}

// The default label styles run 55, 56, 57, 58, 59 for the states 0, 1, 2, 3 and 5, in step with
// pictures 10, 11, 12, 13 and 15.
TEST_F(ButtonSkinTest, TheDefaultSkinShowsTheStateImageAndLabelStyleOfEachState) {
  image_button* push = MakeImageButton(kSixImages, 0);
  EXPECT_EQ(Shown(push), 10);
  EXPECT_TRUE(HasStyle(push, 55));
  push->SetEnabled(false);
  EXPECT_EQ(Shown(push), 11);
  EXPECT_TRUE(HasStyle(push, 56));
  push->SetEnabled(true);
  PostMouse(win::WM_MOUSEMOVE, 120, 110);
  Pump();
  EXPECT_EQ(Shown(push), 12);
  EXPECT_TRUE(HasStyle(push, 57));
  PostMouse(win::WM_LBUTTONDOWN, 120, 110, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(Shown(push), 15);  // pressed and hovered
  EXPECT_TRUE(HasStyle(push, 59));
  PostMouse(win::WM_LBUTTONUP, 120, 110);
  // Moves the pointer off before the toggle is made in the same rectangle; left there, it would
  // hover the toggle and the plain lit picture 13 could not be expected.
  PostMouse(win::WM_MOUSEMOVE, 400, 400);
  Pump();
  delete push;

  image_button* toggle = MakeImageButton(kSixImages, button_kind::kToggle);
  toggle->state |= bs::kChecked;
  EXPECT_EQ(Shown(toggle), 13);
  EXPECT_TRUE(HasStyle(toggle, 58));
  // The first click unchecks the toggle and the second checks it again, now with the pointer over
  // it, hence 15 where 13 was shown before.
  Click(120, 110);
  Click(120, 110);
  EXPECT_TRUE(toggle->IsChecked());
  EXPECT_EQ(Shown(toggle), 15);
  EXPECT_TRUE(HasStyle(toggle, 59));
}

TEST_F(ButtonSkinTest, OneStateImageIsShownInEveryState) {
  image_button* b = MakeImageButton({100, -1, -1, -1, -1, -1}, button_kind::kToggle);
  EXPECT_EQ(Shown(b), 100);
  PostMouse(win::WM_MOUSEMOVE, 120, 110);
  Pump();
  EXPECT_EQ(Shown(b), 100);
  b->state |= bs::kChecked;
  EXPECT_EQ(Shown(b), 100);
  b->SetEnabled(false);
  EXPECT_EQ(Shown(b), 100);
}

TEST_F(ButtonSkinTest, TheButtonsOwnLabelStylesAndColoursFollowTheState) {
  image_button* b = MakeImageButton(kSixImages, 0);
  // Both lists are indexed by state: disabled is 1 and gives colour 21, normal is 0 and gives 20.
  b->SetLabelStyles({3, 4, 5, 6, 7, 8});
  b->SetTextColours({20, 21, 22, 23, 24, 25});
  b->SetEnabled(false);
  UpdateWidgets(0);
  EXPECT_EQ(b->GetTextElement()->GetColourId(), 21);
  b->SetEnabled(true);
  UpdateWidgets(0);
  EXPECT_EQ(b->GetTextElement()->GetColourId(), 20);
  // The button's own text colour replaces the colour of the style alone; the effect colour still
  // comes from style 3, the entry for state 0.
  EXPECT_EQ(b->GetTextElement()->EffectColour1(), [] {
    text_element reference("", 0, 0, 10, 10, 0, 18);
    ApplyTextStyle(&reference, 3, false);
    return reference.EffectColour1();
  }());
}

TEST_F(ButtonSkinTest, TheApplicationsDestroyEmptiesTheRegistry) {
  TestSkin extra(2, -1);
  EXPECT_EQ(GetButtonSkinRegistry().Count(), 2);
  // The skin is still alive here, so its destructor later runs against a registry that no longer
  // lists it.
  app_->Destroy();
  EXPECT_EQ(GetButtonSkinRegistry().Count(), 0);
}

// At priority 5 the skin would win over the default one if its destructor left it registered.
TEST_F(ButtonSkinTest, ASkinThatEndsLeavesTheRegistry) {
  { TestSkin shortLived(5, -1); }
  image_button* b = MakeImageButton(kSixImages, 0);
  EXPECT_EQ(b->GetSkin(), &GetDefaultButtonSkin());
}

TEST_F(ButtonSkinTest, AButtonOfAnUnknownKindHasNoElementAndDrawsItsLabelOnly) {
  auto* b = new image_button(root_, "x", 0, 0, 50, 20, 5, kSixImages, 0, 0);
  EXPECT_EQ(b->GetElement(0), nullptr);
  EXPECT_TRUE(b->Elements().empty());
  EXPECT_NE(b->GetTextElement(), nullptr);
  // The six states have indices 0 to 5, so 6 is out of range and picture 0 has to stay as it was.
  b->SetStateImage(6, 99);
  EXPECT_EQ(b->GetStateImage(0), 10);
  EXPECT_EQ(b->GetTypeId(), 9);
  EXPECT_TRUE(b->IsKindOf(8));
  EXPECT_TRUE(b->IsKindOf(0));
}

}  // namespace
