// Widget factories: rectangles from the parent's right and bottom edges, placeholder
// pictures, labels, and the standard panel.
#include "game/ui/controls/widget_factories.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/ui/controls/continue_indicator.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

namespace ws = widget_state;

TEST(LayoutRect, ANegativeOffsetCountsFromTheParentsFarEdgeOnceAtCreation) {
  widget parent(nullptr, 0, 0, 640, 480, 1);
  const layout_rect rect{-120, -40, 100, 30};
  // Negative offsets are added to the parent's size: 640 - 120 = 520 and 480 - 40 = 440. Without a
  // parent there is no edge to count from, and the numbers stay as they are.
  EXPECT_EQ(ResolveLayoutRect(&parent, rect).x, 520);
  EXPECT_EQ(ResolveLayoutRect(&parent, rect).y, 440);
  EXPECT_EQ(ResolveLayoutRect(nullptr, rect).x, -120);
  auto* bar = CreateBarFrameWidget(&parent, 1, 2, 3, true, rect);
  EXPECT_EQ(CPoint(bar->x, bar->y), CPoint(520, 440));
  EXPECT_EQ(bar->width, 100);
  // The wider parent leaves the bar where it was, but a widget made from now on counts from the
  // new edge: 800 - 50 = 750 for the text below.
  parent.width = 800;
  EXPECT_EQ(bar->x, 520);
  auto* orphan = CreateBarFrameWidget(nullptr, 1, 2, 3, true, rect);
  EXPECT_EQ(CPoint(orphan->x, orphan->y), CPoint(-120, -40));
  // It has no parent that would take it along, so it is deleted by hand.
  delete orphan;
  auto* text = CreateTextWidgetInRect(&parent, "Go", {-50, 5, 40, 20});
  EXPECT_EQ(text->x, 750);
  EXPECT_EQ(text->GetTextFlags(), 1u);
  auto* label = CreateTextLabel(&parent, {"Name", 0, 7}, {4, -20, 60, 18});
  EXPECT_EQ(label->y, 460);
  EXPECT_EQ(label->GetTextStyle(), 7);
}

class PictureFactoryTest : public uitest::UiArchiveTest {};

TEST_F(PictureFactoryTest, AnInvalidIdShowsAPlaceholderAndTheRectangleIsTakenAsIs) {
  // The pictures must be there before the widgets are made: GetImageId gives -1 for an id whose
  // picture cannot be found.
  ASSERT_TRUE(Build());
  widget parent(nullptr, 0, 0, 640, 480, 1);
  struct Case {
    int32_t id;
    uint8_t placeholder;
    int32_t shown;
  };
  // Both an id below the range and 51948, the first one above it, are replaced. The placeholder
  // argument chooses between 30127 and 30128 and has no effect on a valid id.
  for (const Case c :
       {Case{-1, 1, 30127}, Case{-1, 0, 30128}, Case{51948, 1, 30127}, Case{29305, 1, 29305}}) {
    picture_widget* picture =
        CreatePictureWidgetInRect(&parent, {-10, 5, 16, 16}, c.placeholder, true, c.id);
    EXPECT_EQ(picture->GetImageId(), c.shown) << c.id;
    // This factory does not resolve negative offsets against the parent, unlike the ones below.
    EXPECT_EQ(picture->x, -10);
    EXPECT_EQ(picture->state & ws::kPassToParent, ws::kPassToParent);
  }
  // The last valid id is passed on (the fixture's catalogue has no picture for it), not
  // replaced.
  EXPECT_EQ(CreatePictureWidgetInRect(&parent, {0, 0, 16, 16}, 1, false, 51947)->GetImageId(), -1);
  // Made by id, the picture gets no placeholder and passes no events to the parent, but its
  // rectangle does count from the far edge: 640 - 16 = 624.
  picture_widget* byId = CreatePictureWidgetById(&parent, -1, {-16, 0, 16, 16});
  EXPECT_EQ(byId->GetImageId(), -1);
  EXPECT_EQ(byId->x, 624);
  EXPECT_EQ(byId->state & ws::kPassToParent, 0u);
  hover_picture_widget* hover = CreateHoverPictureWidget(&parent, 29305, {0, -16, 32, 16});
  EXPECT_EQ(hover->y, 464);
  // The rectangle of width 32 shows in the element as a horizontal scale of 2.
  EXPECT_EQ(hover->GetElement()->GetScaleX(), 2.0f);
  EXPECT_NE(hover->state & ws::kInput, 0u);
  gradient_picture_widget* gradient = CreateGradientPictureWidget(&parent, 29305, {1, 2, 16, 16});
  EXPECT_EQ(gradient->GetElement()->GetCornerColours()[3],
            gradient->GetElement()->GetCornerColours()[0]);
}

TEST(PanelFactory, KindTwelveBuildsTheStandardFrameAndResizeMovesTheEdges) {
  widget parent(nullptr, 0, 0, 640, 480, 1);
  panel_record record;
  // The record keeps the edges as well as the frame: right is 30 + 200 = 230 and bottom is 40 +
  // 100 = 140. After the resize, right follows as 30 + 300 = 330.
  frame_widget* frame = CreatePanelFrame(&parent, kStandardPanelKind, 30, 40, 200, 100, &record);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(record.frame, frame);
  EXPECT_EQ(record.parent, &parent);
  EXPECT_EQ(record.right, 230);
  EXPECT_EQ(record.bottom, 140);
  EXPECT_EQ(frame->GetElement()->Piece(0), nullptr);  // pieces come with the first layout
  EXPECT_EQ(ResizePanel(record, 300, 200, true), 240);
  EXPECT_EQ(CPoint(frame->width, frame->height), CPoint(300, 200));
  EXPECT_EQ(frame->GetElement()->GetWidth(), 300);
  EXPECT_EQ(record.right, 330);
  panel_record none;
  // A kind that builds nothing returns null, yet the rectangle is still written into the record. A
  // filled record is therefore no sign that there is a frame.
  EXPECT_EQ(CreatePanelFrame(&parent, 11, 0, 0, 10, 10, &none), nullptr);
  EXPECT_EQ(none.frame, nullptr);
  EXPECT_EQ(none.bottom, 10);
}

TEST(PanelFactory, APanelIsAHitTargetContainerAndItsPartsFollowTheFlags) {
  widget parent(nullptr, 0, 0, 640, 480, 1);
  panel_record record;
  part_widget* panel = CreatePanel(&parent, kStandardPanelKind, 10, 10, 120, 80, &record);
  EXPECT_NE(panel->state & ws::kInput, 0u);
  // The record's parent is the new panel and not the widget around it, so its coordinates start at
  // 0 although the panel stands at (10, 10).
  EXPECT_EQ(record.parent, panel);
  EXPECT_EQ(record.left, 0);
  auto* strip = new widget(panel, 0, 0, 10, 10, 1);
  auto* badge = new widget(panel, 0, 0, 10, 10, 1);
  // ResizePanel places the parts it finds in the record, so they have to be entered before the
  // call.
  record.part3 = strip;
  record.part8 = badge;
  ResizePanel(record, 200, 100, false);
  EXPECT_EQ(CPoint(strip->x, strip->y), CPoint(8, 84));
  // The strip keeps 8 pixels free on each side, 200 - 16 = 184, and sits on the lower edge: 84 +
  // 16 = 100.
  EXPECT_EQ(CPoint(strip->width, strip->height), CPoint(184, 16));
  EXPECT_EQ(CPoint(badge->x, badge->y), CPoint(90, 70));
  EXPECT_EQ(CPoint(record.frame->width, record.frame->height), CPoint(184, 54));
  // The value 2 takes input away from the parts, the frame included.
  SetPanelPartsHitTarget(record, 2);
  EXPECT_EQ(strip->state & ws::kInput, 0u);
  EXPECT_EQ(record.frame->state & ws::kInput, 0u);
  SetPanelPartsPassEvents(record, true);
  EXPECT_NE(badge->state & ws::kPassToParent, 0u);
}

TEST(ContinueIndicator, BlinkWalksFramesZeroOneTwoOneOverSeventeenSteps) {
  widget root(nullptr, 0, 0, 640, 480, 1);
  auto* indicator = new continue_marker(&root, 600, 440);
  indicator->Initialize();
  ASSERT_EQ(indicator->GetParts()->GetPartCount(), 3);
  EXPECT_EQ(indicator->GetParts()->GetPart(2)->GetImageId(), -1);  // no catalogue here
  // The size does not depend on the pictures, none of which could be found here.
  EXPECT_EQ(CPoint(indicator->width, indicator->height), CPoint(20, 20));
  std::vector<int32_t> frames;
  for (int call = 1; call <= 18; ++call) {
    indicator->Blink();
    // One round takes 17 calls, so call 18 is the first of the next round and shows frame 0 again,
    // as call 1 did. The calls between are samples from the stretches of frames 1, 2 and 1.
    if (call == 1 || call == 6 || call == 10 || call == 15 || call == 18)
      frames.push_back(indicator->GetShownFrame());
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 1, 0}));
}

TEST(StandardTab, TabsTakeTheStandardPicturesCaptionPlaceAndSound) {
  tab_widget tabs(nullptr, 0, 0, 400, 300, 1);
  auto* first = new widget(&tabs, 0, 30, 400, 270, 0);
  auto* second = new widget(&tabs, 0, 30, 400, 270, 0);
  image_button* a = AddStandardTab(tabs, first, "Basic", 57, 28);
  image_button* b = AddStandardTab(tabs, second, "Upgrade", 85, 28);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Tabs are counted from zero in the order they were added.
  EXPECT_EQ(tabs.GetTabButton(1), b);
  EXPECT_EQ(CPoint(a->x, a->y), CPoint(4, 0));
  // Each tab starts where the one before it ends: the first at 4 with width 57, the second at 4 +
  // 57 = 61.
  EXPECT_EQ(CPoint(b->x, b->width), CPoint(61, 85));
  // The last three states share one picture.
  const state_image_ids expected{29305, 29308, 29311, 29314, 29314, 29314};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(b->GetStateImage(i), expected[size_t(i)]) << i;
  EXPECT_EQ(b->GetTextOffset(), CPoint(-2, -3));
  EXPECT_EQ(b->GetTextLitOffset(), CPoint(0, 0));
  EXPECT_EQ(b->click_sound, 36);
  ASSERT_NE(b->GetTextElement(), nullptr);
  EXPECT_STREQ(b->GetLabelText(), "Upgrade");
  EXPECT_EQ(b->GetTextElement()->GetTextFlags(), 0x80Cu);
  // The caption's layout is still due after the tab has been added, so a caller should not expect
  // it to be placed yet.
  EXPECT_NE(b->state & ws::kLayoutPending, 0u);
}

}  // namespace
