// Part widgets: placement of parts with and without offsets, moving, visibility, clearing in
// place, out-of-range indices, draw order under the children, and PlaceAt.
#include "game/ui/controls/part_widget.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/image_element.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

namespace ws = widget_state;

// An element that counts its deletions.
class CountedElement : public image_element {
 public:
  CountedElement(int* deleted, float px, float py) : image_element(-1), deleted_(deleted) {
    SetPosition(px, py);
  }
  // The counter belongs to the test and must outlive the element. The fixture's counter does,
  // since TearDown deletes the root while the fixture still exists.
  ~CountedElement() override { ++*deleted_; }

 private:
  int* deleted_;
};

class PartWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClipRect(CRect(0, 0, 640, 480), &savedClip_);
    root_ = std::make_unique<widget>(nullptr, 100, 50, 400, 300, 1);
    // On screen this widget is at (100 + 10, 50 + 20) = (110, 70), the base of the positions
    // expected below. The root owns it.
    parts_ = new part_widget(root_.get(), 10, 20, 200, 100);
    root_->Initialize();
  }
  void TearDown() override {
    root_.reset();
    SetClipRect(savedClip_, nullptr);
  }
  CRect savedClip_;
  std::unique_ptr<widget> root_;
  part_widget* parts_ = nullptr;
  int deleted_ = 0;
};

TEST_F(PartWidgetTest, APartAtTheOriginGoesToTheWidgetAndOneElsewhereStaysAbsolute) {
  auto* atOrigin = new CountedElement(&deleted_, 0, 0);
  auto* absolute = new CountedElement(&deleted_, 5, 7);
  // AddPart takes the element, an optional offset, whether it is visible and whether the widget
  // owns it, and returns the index of the new entry.
  EXPECT_EQ(parts_->AddPart(atOrigin, nullptr, true, true), 0);
  EXPECT_EQ(parts_->AddPart(absolute, nullptr, true, true), 1);
  // Without an offset, an element at (0, 0) is taken as not yet placed and goes to the widget's
  // corner. Any other position is kept as a screen position.
  EXPECT_EQ(atOrigin->GetX(), 110.0f);
  EXPECT_EQ(atOrigin->GetY(), 70.0f);
  EXPECT_EQ(absolute->GetX(), 5.0f);
  EXPECT_EQ(absolute->GetY(), 7.0f);
  EXPECT_EQ(parts_->state & ws::kInput, 0u);
  EXPECT_EQ(parts_->GetTypeId(), widget_type::kPartWidget);
}

TEST_F(PartWidgetTest, MoveByShiftsOffsetLessPartsNowAndOffsetPartsAtTheNextRelayout) {
  auto* free = new CountedElement(&deleted_, 0, 0);
  auto* follower = new CountedElement(&deleted_, 0, 0);
  const CPoint offset(3, 4);
  parts_->AddPart(free, nullptr, true, true);
  parts_->AddPart(follower, &offset, true, true);
  root_->PostUpdate();
  EXPECT_EQ(follower->GetX(), 113.0f);
  // A part without an offset has no record to be placed from later, so it is moved at once, from
  // 110 to 120. The other one waits for the relayout and then stands at 120 + 3 = 123.
  parts_->MoveBy(CPoint(10, 5), true);
  EXPECT_EQ(free->GetX(), 120.0f);
  EXPECT_EQ(free->GetY(), 75.0f);
  EXPECT_EQ(follower->GetX(), 113.0f);
  root_->PostUpdate();
  EXPECT_EQ(follower->GetX(), 123.0f);
  EXPECT_EQ(follower->GetY(), 79.0f);
  // A written offset and SetPartPosition take effect at the next relayout.
  parts_->GetPartOffset(1)->x = 0;
  // Part 0 has no offset, and its element is already at 122 before any update.
  parts_->SetPartPosition(CPoint(2, 2), 0);
  EXPECT_EQ(free->GetX(), 122.0f);
  root_->PostUpdate();
  EXPECT_EQ(follower->GetX(), 120.0f);
  // For a part with an offset the call replaces it: y becomes 75 + 9 = 84, with nothing left of
  // the old 4.
  parts_->SetPartPosition(CPoint(8, 9), 1);
  root_->PostUpdate();
  EXPECT_EQ(follower->GetX(), 128.0f);
  EXPECT_EQ(follower->GetY(), 84.0f);
}

TEST_F(PartWidgetTest, SetPartVisibleMarksTheLayoutOnlyOnAChange) {
  parts_->AddPart(new CountedElement(&deleted_, 0, 0), nullptr, true, true);
  // The bit is cleared first, so that the next check shows whether the call raised it. Setting the
  // visibility a part already has must not cause a relayout.
  parts_->state &= ~ws::kLayoutPending;
  parts_->SetPartVisible(0, true);
  EXPECT_EQ(parts_->state & ws::kLayoutPending, 0u);
  parts_->SetPartVisible(0, false);
  EXPECT_EQ(parts_->state & ws::kLayoutPending, ws::kLayoutPending);
  EXPECT_FALSE(parts_->IsPartVisible(0));
}

TEST_F(PartWidgetTest, ClearPartKeepsTheEntrySoLaterIndicesKeepTheirMeaning) {
  CountedElement kept(&deleted_, 1, 1);  // not owned: the widget never deletes it
  for (int i = 0; i < 4; ++i)
    parts_->AddPart(new CountedElement(&deleted_, 0, 0), nullptr, true, true);
  const CPoint offset(1, 1);
  parts_->AddPart(&kept, &offset, true, false);
  // Deletes the owned element but leaves an empty, invisible entry, so the parts behind it keep
  // their index.
  parts_->ClearPart(2);
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(parts_->GetPartCount(), 5);
  EXPECT_FALSE(parts_->IsPartVisible(2));
  EXPECT_EQ(parts_->GetPart(2), nullptr);
  // A null element is accepted and appended as entry 5; the empty entry 2 is not reused.
  EXPECT_EQ(parts_->AddPart(nullptr, nullptr, true, true), 5);
  // Part 4 is not owned: the entry loses its element and offset, but the element itself lives on
  // until the end of the test.
  parts_->ClearPart(4);
  EXPECT_EQ(parts_->GetPartOffset(4), nullptr);
  parts_->ClearAllParts();
  // One deletion from ClearPart(2) and three from ClearAllParts.
  EXPECT_EQ(deleted_, 4);
  EXPECT_EQ(parts_->GetPartCount(), 0);
}

TEST_F(PartWidgetTest, IndicesOutsideTheListAreIgnored) {
  const CPoint offset(1, 1);
  parts_->AddPart(new CountedElement(&deleted_, 0, 0), &offset, true, true);
  // The list has one entry, so these are the nearest invalid indices on both sides.
  for (const int32_t index : {-1, 1}) {
    parts_->state &= ~ws::kLayoutPending;
    parts_->SetPartVisible(index, false);
    parts_->SetPartPosition(CPoint(5, 5), index);
    parts_->ClearPart(index);
    EXPECT_FALSE(parts_->IsPartVisible(index));
    EXPECT_EQ(parts_->GetPartOffset(index), nullptr);
    // An ignored call must not ask for a relayout either.
    EXPECT_EQ(parts_->state & ws::kLayoutPending, 0u);
  }
  EXPECT_EQ(deleted_, 0);
  EXPECT_TRUE(parts_->IsPartVisible(0));
}

TEST_F(PartWidgetTest, TheWidgetDeletesOwnedPartsWithItself) {
  parts_->AddPart(new CountedElement(&deleted_, 0, 0), nullptr, true, true);
  parts_->AddPart(new CountedElement(&deleted_, 0, 0), nullptr, true, true);
  // Deleting the root deletes parts_ and with it the owned elements. TearDown then resets an empty
  // pointer, which does nothing.
  root_.reset();
  EXPECT_EQ(deleted_, 2);
}

TEST_F(PartWidgetTest, PlaceAtStacksEveryPartAtTheNewScreenPosition) {
  const CPoint a(3, 4), b(30, 40);
  auto* first = new CountedElement(&deleted_, 0, 0);
  auto* second = new CountedElement(&deleted_, 0, 0);
  parts_->AddPart(first, &a, true, true);
  parts_->AddPart(second, &b, true, true);
  // The position is relative to the parent, so the screen position is (100 + 50, 50 + 60) = (150,
  // 110). The offsets (3, 4) and (30, 40) are not added, and both parts land on the same point.
  parts_->PlaceAt(50, 60);
  EXPECT_EQ(parts_->x, 50);
  EXPECT_EQ(first->GetX(), 150.0f);
  EXPECT_EQ(second->GetX(), 150.0f);
  EXPECT_EQ(second->GetY(), 110.0f);
}

TEST_F(PartWidgetTest, AHiddenPartWidgetDrawsNothingOfItsOwn) {
  auto* carrier = new hidden_part_widget(root_.get(), 0, 0, 10, 10);
  EXPECT_EQ(carrier->state & ws::kHidden, ws::kHidden);
  // The type id says untyped although the widget is a kind of part widget, so code that looks for
  // part widgets has to ask IsKindOf.
  EXPECT_EQ(carrier->GetTypeId(), widget_type::kUntypedWidget);
  EXPECT_TRUE(carrier->IsKindOf(widget_type::kPartWidget));
}

class PartWidgetDrawTest : public uitest::UiArchiveTest {};

TEST_F(PartWidgetDrawTest, PartsDrawInOrderBelowTheChildrenAndOnlyWhenVisible) {
  ASSERT_TRUE(Build());
  CRect saved;
  SetClipRect(CRect(0, 0, 320, 240), &saved);
  {
    // The inner block destroys the root and its parts before the clip rectangle is restored.
    widget root(nullptr, 0, 0, 320, 240, 1);
    auto* parts = new part_widget(&root, 10, 10, 100, 100);
    auto* wide = new image_element(29305);
    // The widths 40, 20 and 10 differ so that each recorded quad can be traced to the element that
    // drew it.
    wide->SetWidth(40);
    auto* narrow = new image_element(29305);
    narrow->SetWidth(20);
    const CPoint origin(0, 0);
    parts->AddPart(wide, &origin, true, true);
    parts->AddPart(narrow, &origin, true, true);
    // Added as invisible, so it must leave no quad: two visible parts and the child picture make
    // three.
    parts->AddPart(new image_element(29305), &origin, false, true);
    new picture_widget(parts, 29305, 0, 0, 10, 10, nullptr);
    root.Initialize();
    root.PostUpdate();
    recorder_.Begin();
    root.Draw();
    const auto quads = recorder_.End();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].Width(), 40.0f);
    EXPECT_EQ(quads[1].Width(), 20.0f);
    EXPECT_EQ(quads[2].Width(), 10.0f);
    // Alpha set on the widget is passed on to the elements of its parts.
    parts->SetAlpha(50);
    EXPECT_EQ(wide->GetAlpha(), 50);
  }
  SetClipRect(saved, nullptr);
}

}  // namespace
