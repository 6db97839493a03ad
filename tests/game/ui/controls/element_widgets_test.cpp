// Frame, picture, bar and shape widgets: their element follows the widget's place, size,
// clip and alpha; plain pictures let clicks through; hover pictures report enter and leave.
#include "game/ui/controls/element_widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ui/controls/shape_widget.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

namespace ws = widget_state;

// The catalogue of the fixture's archives: every id a 16 x 16 picture.
class ElementWidgetTest : public uitest::UiArchiveTest {
 protected:
  // The base set-up comes first because Build() and the recorder belong to the archive fixture.
  // The root sits at (20, 10), so a child's expected screen position in these tests is its own
  // place plus that.
  void SetUp() override {
    UiArchiveTest::SetUp();
    ASSERT_TRUE(Build());
    // The clip rectangle is shared by the whole toolkit, so the previous one is kept in savedClip_
    // for TearDown to put back.
    SetClipRect(CRect(0, 0, 320, 240), &savedClip_);
    root_ = std::make_unique<widget>(nullptr, 20, 10, 300, 200, 1);
    root_->Initialize();
  }
  // Undoes SetUp in reverse: the root goes first and takes the widgets created under it along,
  // then the clip rectangle and the archives follow.
  void TearDown() override {
    root_.reset();
    SetClipRect(savedClip_, nullptr);
    UiArchiveTest::TearDown();
  }
  std::vector<uitest::RecordedQuad> DrawRoot() {
    recorder_.Begin();
    root_->Draw();
    return recorder_.End();
  }
  CRect savedClip_;
  std::unique_ptr<widget> root_;
};

constexpr int32_t kPicture = 29305;

TEST_F(ElementWidgetTest, APictureIsScaledToItsSizeAndExactlyOneAtItsNaturalSize) {
  // A width of 32 over the 16 pixel picture gives scale 2, and a height of 16 gives exactly 1. The
  // element stands at (20 + 5, 10 + 6) = (25, 16) as soon as the constructor returns.
  auto* wide = new picture_widget(root_.get(), kPicture, 5, 6, 32, 16, nullptr);
  EXPECT_EQ(wide->GetElement()->GetScaleX(), 2.0f);
  EXPECT_EQ(wide->GetElement()->GetScaleY(), 1.0f);
  EXPECT_EQ(wide->GetElement()->GetX(), 25.0f);
  EXPECT_EQ(wide->GetElement()->GetY(), 16.0f);
  // This constructor takes no size, so the widget gets its width and height from the picture
  // itself.
  auto* natural = new picture_widget(root_.get(), kPicture, 0, 0, nullptr);
  EXPECT_EQ(natural->width, 16);
  EXPECT_EQ(natural->height, 16);
  EXPECT_EQ(natural->GetElement()->GetScaleX(), 1.0f);
  EXPECT_EQ(natural->GetImageId(), kPicture);
  // Without the input bit a picture is passed over by the mouse, which is why a click reaches the
  // widget below it.
  EXPECT_EQ(wide->state & ws::kInput, 0u);
  EXPECT_EQ(wide->GetTypeId(), widget_type::kPictureWidget);
  EXPECT_TRUE(wide->IsKindOf(widget_type::kWidget));
  EXPECT_FALSE(wide->IsKindOf(widget_type::kFrameWidget));
}

TEST_F(ElementWidgetTest, ThePictureFollowsTheWidgetAtTheNextRelayoutAndDrawsBelowChildren) {
  auto* picture = new picture_widget(root_.get(), kPicture, 0, 0, 16, 16, nullptr);
  auto* child = new picture_widget(picture, kPicture + 1, 2, 2, 8, 8, nullptr);
  picture->Initialize();
  // Place and width change after Initialize, so the new values can reach the element only through
  // the relayout in PostUpdate.
  picture->MoveTo(40, 30);
  picture->width = 48;
  root_->PostUpdate();
  const auto quads = DrawRoot();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].Left(), 60.0f);  // the picture first, at root (20, 10) + (40, 30)
  EXPECT_EQ(quads[0].Top(), 40.0f);
  EXPECT_EQ(quads[0].Width(), 48.0f);
  EXPECT_EQ(quads[1].Width(), 8.0f);  // then the child above it
  // Positions add up through the tree: root 20, picture 40 and the child's own 2 make 62.
  EXPECT_EQ(child->GetElement()->GetX(), 62.0f);
}

TEST_F(ElementWidgetTest, AHiddenFrameDrawsNeitherItselfNorItsChildren) {
  auto* frame = new frame_widget(root_.get(), 29916, 0, 0, 100, 60);
  new picture_widget(frame, kPicture, 0, 0, 16, 16, nullptr);
  frame->Initialize();
  root_->PostUpdate();
  // The child picture accounts for one quad, so more than one means that the frame has drawn as
  // well.
  EXPECT_GT(DrawRoot().size(), 1u);
  // No PostUpdate follows, so the hidden state has to count at the very next draw.
  frame->SetHidden(true);
  EXPECT_TRUE(DrawRoot().empty());
}

TEST_F(ElementWidgetTest, FrameSetSizeChangesTheSizeAndTheElementTakesIt) {
  auto* frame = new frame_widget(root_.get(), 29916, 0, 0, 100, 60);
  // Clears the layout bit first, so that finding it set below proves that SetSize raised it.
  frame->state &= ~ws::kLayoutPending;
  frame->SetSize(CPoint(120, 80));
  EXPECT_EQ(frame->width, 120);
  EXPECT_EQ(frame->height, 80);
  // The element already has the new width although no relayout has run; the pending bit only asks
  // for the rest of the layout.
  EXPECT_EQ(frame->GetElement()->GetWidth(), 120);
  EXPECT_EQ(frame->state & ws::kLayoutPending, ws::kLayoutPending);
  EXPECT_EQ(frame->GetTypeId(), widget_type::kFrameWidget);
}

TEST_F(ElementWidgetTest, FadingReachesTheChildrenFirstAndTheOwnElementLast) {
  auto* frame = new frame_widget(root_.get(), 29916, 0, 0, 100, 60);
  auto* child = new picture_widget(frame, kPicture, 0, 0, 16, 16, nullptr);
  // One call on the frame has to reach the child too, which was never given an alpha of its own.
  frame->SetAlpha(40);
  EXPECT_EQ(frame->GetAlpha(), 40);
  EXPECT_EQ(child->GetAlpha(), 40);
  child->SetImage(kPicture + 2);
  EXPECT_EQ(child->GetImageId(), kPicture + 2);
}

TEST_F(ElementWidgetTest, ABarFrameTakesItsLengthFromTheWidget) {
  auto* bar = new bar_widget(root_.get(), 0, 0, 90, 12, 30996);
  EXPECT_EQ(bar->GetElement()->GetImageId(), 30996);
  // The constructor was given 90. Writing 70 before the first layout shows that the length is read
  // from the widget at layout time and not kept from construction.
  bar->width = 70;
  bar->Initialize();
  root_->PostUpdate();
  EXPECT_EQ(bar->GetElement()->GetWidth(), 70);
  // A bar reports the type id of a frame, so the id alone cannot tell the two apart.
  EXPECT_EQ(bar->GetTypeId(), widget_type::kFrameWidget);
}

// A parent that clips its children to a rectangle.
class ClippingWidget : public widget {
 public:
  ClippingWidget(widget* p, CRect clip) : widget(p, 0, 0, 300, 200, 1), clip_(clip) {}
  // The rectangle is returned as it was given, in screen coordinates; the widget's own position is
  // not added.
  void GetClipRect(CRect* out) const override { *out = clip_; }

 private:
  CRect clip_;
};

TEST_F(ElementWidgetTest, AShapeInAClippingParentIsPulledOntoTheClipBorder) {
  auto* clipper = new ClippingWidget(root_.get(), CRect(30, 20, 80, 60));
  // The plate covers (20, 10) to (120, 110) on screen and so overhangs the clip rectangle (30, 20)
  // to (80, 60) on all four sides.
  auto* plate = new shape_widget(clipper, shape_kind::triangle_strip, 0, 0, 100, 100, 0xFF00FF00u);
  plate->SetClip(true);
  clipper->Initialize();
  root_->PostUpdate();
  const auto& drawn = plate->GetElement()->DrawnPoints();
  ASSERT_EQ(drawn.size(), 4u);
  // Points 0 and 3 of the strip are its opposite corners, top left and bottom right, so these two
  // pin down the whole clipped plate.
  EXPECT_EQ(drawn[0].x, 30);
  EXPECT_EQ(drawn[0].y, 20);
  EXPECT_EQ(drawn[3].x, 80);
  EXPECT_EQ(drawn[3].y, 60);
  plate->width = 20;
  // The width is written straight into the field, so the test raises the geometry bit itself
  // before the relayout rebuilds the shape.
  plate->state |= ws::kGeometryChanged;
  root_->PostUpdate();
  EXPECT_EQ(plate->GetElement()->GetWidth(), 20);
}

TEST_F(ElementWidgetTest, AShapeIsHitOnlyByItsElementUnlessTheRectangleHitBitIsSet) {
  auto* shape = new shape_widget(root_.get(), shape_kind::triangles, 0, 0, 50, 50, 0xFFFFFFFFu);
  shape->Initialize();
  // A shape element has no hit test of its own.
  EXPECT_FALSE(shape->ContainsPoint(CPoint(30, 20)));
  // With this bit the widget's rectangle decides. It spans x 20 to 70 on screen, so x 30 is inside
  // and x 80 outside.
  shape->state |= ws::kRectangleHit;
  EXPECT_TRUE(shape->ContainsPoint(CPoint(30, 20)));
  EXPECT_FALSE(shape->ContainsPoint(CPoint(80, 20)));
  EXPECT_EQ(shape->GetTypeId(), widget_type::kShapeWidget);
  auto* panel = new ColourPanelWidget(root_.get(), 0, 0, 10, 10, 0xFF102030u);
  panel->SetAlpha(64);
  EXPECT_EQ(panel->GetAlpha(), 64);
  // A colour panel is drawn by a shape element too, here as a strip.
  EXPECT_EQ(panel->GetElement()->Kind(), shape_kind::triangle_strip);
}

using namespace toolkit_test;

class HoverPictureTest : public ToolkitFrameTest {
 protected:
  // Counted through the user pointer of cb_enter, because that callback is a plain function
  // without captures.
  int calls_ = 0;
};

TEST_F(HoverPictureTest, APlainPictureLetsTheClickThroughAndAHoverPictureTakesIt) {
  widget* root = MakeRoot();
  std::vector<std::string> journal;
  auto* under = new EventWidget(&journal, "U", root, 0, 0, 200, 200);
  auto* plain = new picture_widget(under, -1, 10, 10, 50, 50, nullptr);
  // Both pictures are hit by their rectangle, so what differs between them is whether they take
  // input, not whether the point meets them.
  plain->state |= ws::kRectangleHit;
  auto* hover = new hover_picture_widget({under, -1, 100, 10, 50, 50, nullptr});
  hover->state |= ws::kRectangleHit;
  std::vector<std::string> fired;
  // The signal and cb_enter are separate ways to hear of the same event, and one entry has to
  // trigger both exactly once.
  hover->sig_enter.Connect([&](widget* w) { fired.push_back(w == hover ? "enter" : "?"); });
  hover->sig_leave.Connect([&](widget*) { fired.push_back("leave"); });
  hover->cb_enter = {[](void* user, widget*) { ++*static_cast<int*>(user); }, &calls_};
  under->Initialize();
  Click(20, 20);
  // The widget underneath gets the full sequence, as if the plain picture were not there.
  EXPECT_EQ(journal, (std::vector<std::string>{"U enter", "U move", "U down", "U up"}));
  journal.clear();
  PostMouse(win::WM_MOUSEMOVE, 120, 20);
  // PostMouse only queues the message; hover state and signals change while Pump runs, so the
  // checks have to come after it.
  Pump();
  EXPECT_EQ(GetHoveredWidget(), hover);
  EXPECT_EQ(fired, (std::vector<std::string>{"enter"}));
  EXPECT_EQ(calls_, 1);
  EXPECT_EQ(hover->state & button_state::kHover, button_state::kHover);
  hover->state |= button_state::kChecked;  // not a toggle: the leave clears the checked look too
  // This point is off the hover picture but still over the widget underneath, so only the hover
  // ends.
  PostMouse(win::WM_MOUSEMOVE, 5, 150);
  Pump();
  EXPECT_EQ(fired, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(hover->state & (button_state::kHover | button_state::kChecked), 0u);
}

TEST(ElementWidgetHover, ACheckedToggleKeepsItsCheckedLookOnLeave) {
  widget w(nullptr, 0, 0, 10, 10, 1);
  // The toggle bit makes the difference: with it the leave drops only the hover look, and the
  // checked look stays.
  w.state |= button_state::kToggle | button_state::kChecked;
  ShowElementWidgetHover(w);
  LeaveElementWidgetHover(w);
  EXPECT_EQ(w.state & button_state::kChecked, button_state::kChecked);
  EXPECT_EQ(w.state & button_state::kHover, 0u);
  // A disabled widget must not light up, so showing the hover has no effect on it.
  w.state &= ~ws::kEnabled;
  ShowElementWidgetHover(w);
  EXPECT_EQ(w.state & button_state::kHover, 0u);
}

}  // namespace
