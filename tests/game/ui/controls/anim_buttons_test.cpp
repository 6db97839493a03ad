// Command buttons and their wrappers: enabling and disabling the inner button, the press
// zoom, zooms and delays, the labelled button's pulsing icon, and that every wrapper
// reports the image button's type while being a transition widget.
#include "game/ui/controls/anim_buttons.h"

#include <gtest/gtest.h>

#include "game/ui/controls/overlay_image_buttons.h"
#include "game/ui/controls/widget_factories.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace ws = widget_state;
namespace tk = transition_kind;

// Checks wrappers that hold an inner button or picture and animate it. Enabling, hover and press
// bits live in the inner button's state, while zooms, slides and fades run as transitions on the
// wrapper, which carries the size and position over to what it holds. The tests change one side
// and read the other through public fields. Time comes from the test clock alone, so a transition
// moves on only when a test calls Step or applies a progress value itself.
class AnimButtonTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // Moves the clock before the update, so the frame already sees the elapsed time. Step(0) runs a
  // frame in which no time has passed.
  void Step(uint32_t ms) {
    plat::os::AdvanceTestClockMs(ms);
    UpdateWidgets(0);
  }
  // Builds the usual 80 x 40 button at (100, 100). The inner button must exist before Initialize
  // runs, and the five images are all different so that a test can tell which state got which.
  anim_button* MakeButton() {
    auto* wrapper = new anim_button(root_, 100, 100, 80, 40);
    wrapper->CreateInner(std::array<int32_t, 5>{10, 11, 12, 13, 15});
    wrapper->Initialize();
    return wrapper;
  }
  widget* root_ = nullptr;
};

TEST_F(AnimButtonTest, DisableReturnsThePreviousBitAndASecondCallChangesNothing) {
  anim_button* wrapper = MakeButton();
  widget* inner = wrapper->inner();
  // The layout bit is cleared by hand so that the check below proves the disabling call set it
  // again.
  inner->state &= ~ws::kLayoutPending;
  EXPECT_EQ(DisableInnerButton(*wrapper), ws::kEnabled);
  EXPECT_EQ(inner->state & ws::kEnabled, 0u);
  EXPECT_EQ(inner->state & ws::kLayoutPending, ws::kLayoutPending);
  inner->state &= ~ws::kLayoutPending;
  const uint32_t before = inner->state;
  // The bit is already off, so the call returns 0 and must not even ask for a new layout;
  // comparing the whole state word catches both.
  EXPECT_EQ(DisableInnerButton(*wrapper), 0u);
  EXPECT_EQ(inner->state, before);
  EXPECT_EQ(IsInnerButtonEnabled(*wrapper), 0u);
  // Enabling also returns the bit as it was before the call: 0 the first time, kEnabled the
  // second.
  EXPECT_EQ(EnableInnerButton(*wrapper), 0u);
  EXPECT_EQ(IsInnerButtonEnabled(*wrapper), ws::kEnabled);
  EXPECT_EQ(EnableInnerButton(*wrapper), ws::kEnabled);
  // Without CreateInner there is no inner button, and the helpers answer 0 instead of reaching
  // through a null pointer.
  anim_button empty(nullptr, 0, 0, 10, 10);
  EXPECT_EQ(DisableInnerButton(empty), 0u);
  EXPECT_EQ(IsInnerButtonEnabled(empty), 0u);
}

TEST_F(AnimButtonTest, TheInnerButtonHasStatesZeroToThreeStateFourAsOneAndFive) {
  anim_button* wrapper = MakeButton();
  const image_button* inner = wrapper->inner_button();
  ASSERT_NE(inner, nullptr);
  // Five images fill six states: state 4 repeats state 1's image 11, and the fifth image, 15, goes
  // to state 5.
  EXPECT_EQ(inner->GetStateImage(4), 11);
  EXPECT_EQ(inner->GetStateImage(5), 15);
  EXPECT_EQ(inner->width, 80);
  EXPECT_NE(inner->state & widget_state::kRectangleHit, 0u);
  // The wrapper is a transition widget that answers as an image button.
  EXPECT_EQ(wrapper->GetTypeId(), widget_type::kImageButton);
  EXPECT_TRUE(wrapper->IsKindOf(widget_type::kTransition));
  // Points are in screen coordinates. The wrapper covers 100 to 180 by 100 to 140, so (120, 110)
  // hits; (20, 10) would hit only if points were taken relative to the wrapper's corner.
  EXPECT_TRUE(wrapper->ContainsPoint(CPoint(120, 110)));
  EXPECT_FALSE(wrapper->ContainsPoint(CPoint(20, 10)));
}

TEST_F(AnimButtonTest, PressingTwiceStartsOneSeventyFiveMillisecondZoom) {
  anim_button* wrapper = MakeButton();
  StartPressAnimation(*wrapper, true);
  EXPECT_EQ(wrapper->kind, tk::kScaleFromTarget);
  EXPECT_EQ(wrapper->duration, 75);
  const uint32_t started = wrapper->start_time;
  EXPECT_EQ(wrapper->GetAnimInner()->anim_state, anim_state_value::kZooming);
  Step(30);
  // A second press 30 ms into the zoom must not restart it. The unchanged start time proves that,
  // and 30 + 50 = 80 ms then passes the 75 ms end.
  StartPressAnimation(*wrapper, true);
  EXPECT_EQ(wrapper->start_time, started);
  EXPECT_TRUE(wrapper->IsRunning());
  Step(50);
  EXPECT_FALSE(wrapper->IsRunning());
  // The latch outlives the zoom: it stays set until the button is released or the hover is
  // cleared.
  EXPECT_EQ(wrapper->press_latched, 1);
  // Released without the pointer over it: only the latch goes.
  StartPressAnimation(*wrapper, false);
  EXPECT_FALSE(wrapper->IsRunning());
  EXPECT_EQ(wrapper->press_latched, 0);
  // A disabled button does not zoom.
  DisableInnerButton(*wrapper);
  StartPressAnimation(*wrapper, true);
  EXPECT_FALSE(wrapper->IsRunning());
}

TEST_F(AnimButtonTest, ZoomInBelowOneMillisecondLastsThreeHundred) {
  anim_button* wrapper = MakeButton();
  // Pairs of the duration asked for and the one used: 0 and -5 become 300, while 1 is the smallest
  // value taken as it is.
  for (const auto& [asked, lasts] : {std::pair{0, 300}, std::pair{-5, 300}, std::pair{1, 1}}) {
    // Ends the previous pair's zoom, so each pair starts from a wrapper at rest.
    wrapper->FinishTransition();
    ZoomIn(*wrapper, 1.5f, asked);
    EXPECT_EQ(wrapper->kind, tk::kZoomOutFading);
    EXPECT_EQ(wrapper->duration, lasts) << asked;
    EXPECT_EQ(wrapper->target_scale_x, 1.5f);
  }
}

TEST_F(AnimButtonTest, ZoomAroundAPivotScalesTheHomeAboutItsCentreAndResetZoomRestoresIt) {
  anim_button* wrapper = MakeButton();
  wrapper->SetPositionAndHome(CPoint(100, 100));
  wrapper->SetSizeAndHome(CSize(80, 40));
  // The home rectangle grows by the first factor, 2, about its centre (140, 120): 160 x 80 with
  // its corner at (60, 80). The transition's target is the ratio of the two factors, 3 / 2 = 1.5.
  ZoomAround(*wrapper, 2.0f, 3.0f, 100);
  EXPECT_EQ(wrapper->kind, tk::kZoomIn);
  EXPECT_EQ(wrapper->target_scale_x, 1.5f);
  EXPECT_EQ(CPoint(wrapper->home_x, wrapper->home_y), CPoint(60, 80));
  EXPECT_EQ(CSize(wrapper->home_width, wrapper->home_height), CSize(160, 80));
  EXPECT_EQ(wrapper->inner()->width, 160);
  wrapper->FinishTransition();
  // A wrong width is planted so that ResetZoom has something to repair. It restores the home
  // width, which is by now the enlarged 160 and not the first 80.
  wrapper->width = 10;
  ResetZoom(*wrapper);
  EXPECT_EQ(wrapper->width, 160);
  EXPECT_EQ(wrapper->target_scale_x, 1.0f);
}

TEST_F(AnimButtonTest, ADelayedSlideInHidesTheInnerButtonUntilItBegins) {
  anim_button* wrapper = MakeButton();
  wrapper->SetPositionAndHome(CPoint(100, 100));
  wrapper->SetSizeAndHome(CSize(80, 40));
  // Kind 22 for 100 ms over 20 pixels, after a wait of 5 ms. During the wait the wrapper runs the
  // chained kind and the inner button is inactive; 2 ms is still too early, 12 ms is past it.
  StartDelayed(*wrapper, 22, 100, 20, 5);
  EXPECT_EQ(wrapper->kind, tk::kChained);
  EXPECT_FALSE(wrapper->inner()->IsActive());
  Step(2);
  EXPECT_FALSE(wrapper->inner()->IsActive());
  Step(10);
  EXPECT_EQ(wrapper->kind, 22);
  EXPECT_TRUE(wrapper->inner()->IsActive());
  StartDelayed(*wrapper, tk::kFadeIn, 100, -1, 0);
  EXPECT_EQ(wrapper->DefaultKind(), tk::kNone);
}

TEST_F(AnimButtonTest, TheLabelledButtonsIconPulsesBetweenOneTwentyEightAndForty) {
  auto* wrapper = new labelled_button(root_, 0, 0, 32, 32);
  wrapper->CreateInnerImageButton({1, 2, 3, 4, 5}, "Go");
  wrapper->Initialize();
  ASSERT_NE(wrapper->GetLabel(), nullptr);
  // The label starts 5 pixels beyond the right edge of the 32-pixel button.
  EXPECT_EQ(wrapper->GetLabel()->x, 37);
  EXPECT_EQ(wrapper->GetLabel()->GetTextStyle(), 1);
  wrapper->ShowIcon();
  ASSERT_NE(wrapper->GetIcon(), nullptr);
  std::vector<int32_t> alphas;
  // Samples the pulse at 0, 300 and 600 ms: one half swing takes 300 ms, so the alpha goes from
  // 128 down to 40 and back.
  for (const uint32_t step : {0u, 300u, 300u}) {
    Step(step);
    alphas.push_back(wrapper->GetIcon()->GetAlpha());
  }
  EXPECT_EQ(alphas, (std::vector<int32_t>{128, 40, 128}));
  wrapper->HideIcon();
  EXPECT_EQ(wrapper->GetIcon(), nullptr);
  DisableInnerButton(*wrapper);
  EXPECT_EQ(IsInnerButtonEnabled(*wrapper), 0u);
  // Needs no parent or inner button, since only the class's default duration and kind are read.
  fading_labelled_button plain(nullptr, 0, 0, 10, 10);
  EXPECT_EQ(plain.DefaultDuration(), 150);
  EXPECT_EQ(plain.DefaultKind(), tk::kFadeIn);
}

TEST_F(AnimButtonTest, AnAnimatedPictureTakesItsPicturesSizeAsHome) {
  auto* wrapper = new anim_picture(root_, 5, 5, 50, 50);
  EXPECT_EQ(wrapper->GetPicture()->width, 50);
  EXPECT_NE(wrapper->state & ws::kPassToParent, 0u);
  // A false width is planted, so the home width has to follow whatever the picture measures after
  // SetImage. A coordinate of -1 leaves the position alone.
  wrapper->GetPicture()->width = 7;
  wrapper->SetImage(-1, -1, -1);
  EXPECT_EQ(wrapper->x, 5);
  EXPECT_EQ(wrapper->home_width, wrapper->GetPicture()->width);
  wrapper->SetImage(-1, 40, 30);
  EXPECT_EQ(CPoint(wrapper->home_x, wrapper->home_y), CPoint(40, 30));
}

TEST_F(AnimButtonTest, ButtonFactoriesOrderTheRecordsStateImages) {
  const button_record record{1, 2, 3, 4, 5, "OK"};
  // Negative coordinates count from the right and bottom edges of the 1280 x 720 screen, which
  // puts the corner at (1160, 680).
  image_button* bar = CreateImageButton(root_, record, {-120, -40, 100, 30});
  EXPECT_EQ(CPoint(bar->x, bar->y), CPoint(1280 - 120, 720 - 40));
  // The plain record has five images: state 4 repeats the second, and state 5 takes the fifth.
  const state_image_ids expected{1, 2, 3, 4, 2, 5};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(bar->GetStateImage(i), expected[size_t(i)]) << i;
  EXPECT_STREQ(bar->GetLabelText(), "OK");
  // The extended record has an image of its own for state 4, but as its sixth value, so the last
  // two arrive swapped: 6 in state 4, 5 in state 5. Its null label creates no text element.
  const button_record_ex ex{1, 2, 3, 4, 5, 6, nullptr};
  image_button* single = CreateImageButton4(root_, ex, {0, 0, 10, 10});
  const state_image_ids expectedEx{1, 2, 3, 4, 6, 5};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(single->GetStateImage(i), expectedEx[size_t(i)]);
  EXPECT_EQ(single->GetTextElement(), nullptr);
  // A first image of -1 leaves the button without a main element, yet the label is still made.
  image_button* bare = CreateImageButton3(root_, {-1, 2, 3, 4, 5, "Label"}, {0, 0, 10, 10});
  EXPECT_EQ(bare->GetElement(0), nullptr);
  EXPECT_NE(bare->GetTextElement(), nullptr);
  EXPECT_NE(CreateFrameImageButton(root_, record, {0, 0, 60, 60})->GetElement(0), nullptr);
  EXPECT_NE(CreateImageButton2(root_, ex, {0, 0, 60, 60}), nullptr);
}

TEST_F(AnimButtonTest, ADisabledFramedButtonShowsFramePartOneUnderThePointer) {
  auto* button = new framed_image_button({1, 2, 3, 4}, root_, nullptr, 10, 10, 50, 50,
                                         image_button_kind::kSingle, 1);
  EXPECT_EQ(button->GetStateImage(4), -1);
  button->SetFrameImages({21, 22, 23, 24}, 0, 0);
  button->SetOverlayImage(30);
  button->Initialize();
  button->state |= button_state::kHover;
  button->Draw();
  EXPECT_TRUE(button->GetFrame()->IsPartVisible(2));
  EXPECT_FALSE(button->GetFrame()->IsPartVisible(0));
  // The hover bit is still set here, so this shows that being disabled wins over hover when the
  // frame part is chosen.
  button->state &= ~ws::kEnabled;
  button->Draw();
  EXPECT_TRUE(button->GetFrame()->IsPartVisible(1));
  EXPECT_FALSE(button->GetFrame()->IsPartVisible(2));
  ASSERT_NE(button->GetOverlay(), nullptr);
  button->ToggleOverlay();
  EXPECT_FALSE(button->GetOverlay()->IsActive());
  button->ShowOverlay(true);
  EXPECT_TRUE(button->GetOverlay()->IsActive());
  overlay_image_button plain({1, 2, 3, 4}, nullptr, nullptr, 0, 0, 5, 5, 1, 1);
  plain.ShowOverlay(true);  // no overlay: nothing
  EXPECT_EQ(plain.GetOverlay(), nullptr);
}

// What the command buttons' skin shows: a state image on the main element or an extra
// element, and the matching frame part, for each state of the inner button.
TEST_F(AnimButtonTest, TheSkinChoosesTheStatesImageOrElementAndFramePart) {
  // The bits in setBits are added before those in clearBits are removed. The image and the frame
  // part are expected separately because a missing image does not stop the frame from changing.
  struct Case {
    const char* name;
    state_image_ids images;
    uint32_t setBits;
    uint32_t clearBits;
    int32_t altHover;
    int32_t extraElements;  // AddElement calls: slots 5, 6, 7, 8 (slot 5 reads as the main one)
    int32_t extended;
    int32_t shown;  // state_index after the frame; -1 nothing chosen
    int32_t framePart;
  };
  namespace bs = button_state;
  const state_image_ids all{10, 11, 12, 13, 14, 15};
  // A missing image 1 leaves the index at -1, while a missing image 4 falls back to the resting 0.
  // Extended buttons use slots 6, 7 and 8 for rest, hover and lit; with three extra elements the
  // slots end at 7, so lit falls back to state 3.
  const Case cases[] = {
      {"rest", all, 0, 0, 0, 0, 0, 0, 0},
      {"disabled", all, 0, ws::kEnabled, 0, 0, 0, 1, 1},
      {"disabled without image 1", {10, -1, 12, 13, 14, 15}, 0, ws::kEnabled, 0, 0, 0, -1, 1},
      {"hovered", all, bs::kHover, 0, 0, 0, 0, 2, 2},
      {"pressed push button", all, bs::kPressed, 0, 0, 0, 0, 3, 3},
      {"alternative hover", all, bs::kHover, 0, 1, 0, 0, 5, 2},
      {"alternative rest", all, 0, 0, 1, 0, 0, 4, 0},
      {"alternative rest without image 4", {10, 11, 12, 13, -1, 15}, 0, 0, 1, 0, 0, 0, 0},
      {"extended rest", all, 0, 0, 0, 4, 1, 6, 0},
      {"extended hover", all, bs::kHover, 0, 0, 4, 1, 7, 2},
      {"extended lit", all, bs::kPressed, 0, 0, 4, 1, 8, 3},
      {"extended lit with eight elements", all, bs::kPressed, 0, 0, 3, 1, 3, 3},
      {"extra elements not asked for", all, bs::kHover, 0, 0, 4, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* wrapper = new anim_button(root_, 100, 100, 80, 40);
    anim_image_button* inner = wrapper->CreateInner(c.images);
    EXPECT_EQ(inner->GetSkin(), &GetAnimButtonSkin());
    const anim_image_button::frame_image frame[4] = {
        {21, 0, 0}, {22, 0, 0}, {23, 0, 0}, {24, 0, 0}};
    inner->SetFrame(frame);
    inner->SetFrameVisible(true);
    inner->alt_hover = c.altHover;
    inner->extended_elements = c.extended;
    std::vector<draw_element*> extras;
    for (int32_t i = 0; i < c.extraElements; ++i) {
      auto element = std::make_unique<image_element>(30 + i);
      // The raw pointer is kept before the move hands the element over, for the comparison with
      // the current element below.
      extras.push_back(element.get());
      const int32_t slot = inner->AddElement(std::move(element));
      EXPECT_EQ(slot, 5 + i);
    }
    wrapper->Initialize();
    inner->state = (inner->state | c.setBits) & ~c.clearBits;
    UpdateWidgets(0);
    EXPECT_EQ(inner->state_index, c.shown);
    if (c.shown >= 6) {
      // The extras start at slot 5, so slot 6 is extras[1].
      EXPECT_EQ(inner->GetCurrentElement(), extras[size_t(c.shown - 5)]);
    } else if (c.shown >= 0) {
      EXPECT_EQ(inner->GetCurrentElement(), inner->GetElement(0));
      EXPECT_EQ(inner->GetStateIndex(), c.shown);
    }
    // Exactly one frame part may show: 0 at rest, 1 disabled, 2 hovered, 3 pressed.
    for (int32_t part = 0; part < 4; ++part)
      EXPECT_EQ(inner->frame->IsPartVisible(part), part == c.framePart) << part;
    // Removes the button before the next case puts a new one in the same place under the same
    // root.
    delete wrapper;
  }
}

TEST_F(AnimButtonTest, ThePressZoomDrawsTheInnerButtonIntoTheWrappersScaledRectangle) {
  anim_button* wrapper = MakeButton();
  anim_image_button* inner = wrapper->GetAnimInner();
  StartPressAnimation(*wrapper, true);
  UpdateWidgets(0);
  // Kind 17 starts at the target scale 0.9: 72 x 36 centred on (100, 100, 80 x 40).
  EXPECT_EQ(inner->zoom_anchor, CRect(104, 102, 176, 138));
  Step(100);
  EXPECT_FALSE(wrapper->IsRunning());
  EXPECT_EQ(inner->anim_state, anim_state_value::kNone);
  // The end of the zoom resets the scale to 1, but the latch stays, as no release has come.
  EXPECT_EQ(wrapper->target_scale_x, 1.0f);
  EXPECT_EQ(wrapper->press_latched, 1);
}

TEST_F(AnimButtonTest, TheHoverAndPressOperationsMarkBothWidgets) {
  namespace bs = button_state;
  anim_button* wrapper = MakeButton();
  anim_image_button* inner = wrapper->GetAnimInner();
  // Both layout bits are cleared first, so finding them set again shows that a hover marks the
  // wrapper as well as the inner button.
  inner->state &= ~ws::kLayoutPending;
  wrapper->state &= ~ws::kLayoutPending;
  EXPECT_FALSE(wrapper->IsHover());
  wrapper->SetHover();
  EXPECT_TRUE(wrapper->IsHover());
  EXPECT_EQ(inner->state & ws::kLayoutPending, ws::kLayoutPending);
  EXPECT_EQ(wrapper->state & ws::kLayoutPending, ws::kLayoutPending);
  EXPECT_FALSE(wrapper->IsLit());
  wrapper->SetPressed();
  EXPECT_NE(inner->state & bs::kPressed, 0u);
  EXPECT_TRUE(wrapper->IsLit());
  // Set by hand, as no press zoom ran in this test; ClearHover has to drop it along with the hover
  // bit.
  wrapper->press_latched = 1;
  wrapper->ClearHover();
  EXPECT_FALSE(wrapper->IsHover());
  EXPECT_EQ(wrapper->press_latched, 0);
  // A toggle is lit by its checked bit, not by the press.
  inner->state |= bs::kToggle;
  EXPECT_FALSE(wrapper->IsLit());
  inner->state |= bs::kChecked;
  EXPECT_TRUE(wrapper->IsLit());
  anim_button empty(nullptr, 0, 0, 10, 10);
  empty.SetHover();
  EXPECT_FALSE(empty.IsHover());
  EXPECT_FALSE(empty.IsLit());
}

TEST_F(AnimButtonTest, TheSlideInPastHomeSettlesBackTwoPixelsLower) {
  anim_button* wrapper = MakeButton();
  wrapper->SetPositionAndHome(CPoint(100, 100));
  wrapper->StartTransition(anim_transition_kind::kSlideInPastHome, 100, 20);
  EXPECT_EQ(wrapper->inner()->IsActive(), true);
  EXPECT_EQ(wrapper->GetAnimInner()->GetElement(0)->GetAlpha(), 0);
  Step(1);
  // Nearly at the start: 20 px left of home, plus the 2 px past it.
  EXPECT_NEAR(wrapper->x, 100 - 20 + 2, 1);
  EXPECT_LT(wrapper->alpha, 8);
  // At 201 ms the 100 ms slide is over and the settling transition has followed by itself: 50 ms
  // long, over the 2 pixels the slide went too far.
  Step(200);
  EXPECT_EQ(wrapper->kind, anim_transition_kind::kSettleBack);
  EXPECT_EQ(wrapper->duration, 50);
  EXPECT_EQ(wrapper->distance, 2);
  EXPECT_EQ(wrapper->y, 102);
  EXPECT_EQ(wrapper->alpha, 128);
  Step(1);
  // Settling runs from 102 back to 100; after 1 of 50 ms the position is just under 102, which
  // shows as 101.
  EXPECT_EQ(wrapper->x, 101);
  Step(100);
  EXPECT_FALSE(wrapper->IsRunning());
  EXPECT_EQ(CPoint(wrapper->x, wrapper->y), CPoint(100, 100));
}

TEST_F(AnimButtonTest, AHighlightFadesOnlyTheInnerButtonsMainPicture) {
  anim_button* wrapper = MakeButton();
  anim_image_button* inner = wrapper->GetAnimInner();
  wrapper->SetHover();
  StartHighlight(*wrapper, true);
  EXPECT_EQ(inner->anim_state, anim_state_value::kCrossFading);
  // Stops partway through the cross-fade, where the inner picture must be neither invisible nor
  // fully opaque.
  Step(30);
  EXPECT_EQ(inner->state_index, 2);
  EXPECT_EQ(wrapper->alpha, 128);  // the wrapper itself stays opaque
  const int32_t faded = inner->GetElement(0)->GetAlpha();
  EXPECT_GT(faded, 0);
  EXPECT_LT(faded, 128);
  // The draw shows the resting picture under the hover one and leaves the element as it was.
  inner->Draw();
  EXPECT_EQ(inner->GetStateIndex(), 2);
  EXPECT_EQ(inner->GetElement(0)->GetAlpha(), faded);
  Step(100);
  EXPECT_EQ(inner->anim_state, anim_state_value::kNone);
  EXPECT_EQ(inner->GetElement(0)->GetAlpha(), 128);
}

TEST_F(AnimButtonTest, APictureWithHomeFadesWithItsScaleAndFloor) {
  auto* wrapper = new anim_picture_home(root_, 10, 20, 40, 40);
  wrapper->Initialize();
  EXPECT_TRUE(wrapper->IsKindOf(-1));
  EXPECT_TRUE(wrapper->IsKindOf(widget_type::kImageButton));
  wrapper->GetPicture()->width = 40;
  wrapper->GetPicture()->height = 40;
  wrapper->SetImage(-1, 30, 40);
  EXPECT_EQ(wrapper->home_rect_saved,
            CRect(30, 40, 30 + wrapper->home_width, 40 + wrapper->home_height));
  wrapper->SetPositionAndHome(CPoint(30, 40));
  wrapper->SetSizeAndHome(CSize(40, 40));
  // Zoom out at half the fade: (1 - t) x 0.5 x 128 at t = 0.
  wrapper->fade_scale = 0.5f;
  wrapper->StartTransition(transition_kind::kZoomOutFading, 100, -1);
  // Progress is applied directly, without the clock, so the alphas are exact: 1 x 0.5 x 128 = 64
  // here and 0.5 x 0.5 x 128 = 32 at the halfway point.
  wrapper->Apply(0.0f);
  EXPECT_EQ(wrapper->alpha, 64);
  wrapper->Apply(0.5f);
  EXPECT_EQ(wrapper->alpha, 32);
  wrapper->FinishTransition();
  // Zoom in from alpha 64: 64 + 64 t; the scaled rectangle applies at once.
  wrapper->SetHidden(false);
  wrapper->fade_floor = 64;
  wrapper->hide_after_zoom_in = true;
  wrapper->SetTargetScale(2.0f, 2.0f);
  wrapper->StartTransition(transition_kind::kZoomIn, 100, -1);
  EXPECT_EQ(CSize(wrapper->width, wrapper->height), CSize(80, 80));
  // The centre of the home rectangle, (50, 60), stays fixed: doubling 40 x 40 to 80 x 80 moves the
  // corner from (30, 40) to (10, 20).
  EXPECT_EQ(CPoint(wrapper->x, wrapper->y), CPoint(10, 20));
  EXPECT_EQ(wrapper->GetPicture()->width, 80);
  wrapper->Apply(0.5f);
  EXPECT_EQ(wrapper->alpha, 96);
  // Finishing brings the wrapper and its picture back to the home size and, because
  // hide_after_zoom_in is set, leaves the wrapper inactive.
  wrapper->FinishTransition();
  EXPECT_EQ(wrapper->width, 40);
  EXPECT_EQ(wrapper->GetPicture()->width, 40);
  EXPECT_FALSE(wrapper->IsActive());
}

}  // namespace
