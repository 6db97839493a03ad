/*
 * Checks the widget tree itself: drawing order, hit testing, destruction, hiding, geometry and
 * state bits. Most tests build a small tree under a root, call `Initialize` on the root so that
 * the whole subtree becomes active, then draw or hit-test it and compare the result with
 * `journal_`. `JournalWidget` supplies the journal lines, and its subclass also records calls to
 * its own hide and show. Hover, capture and the root widget are global, so the fixture shuts the
 * widgets down after each test.
 */
#include "game/ui/core/widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"

namespace {

namespace ws = widget_state;

// A widget that writes its name into a shared journal when it is drawn, entered, left or
// destroyed.
class JournalWidget : public widget {
 public:
  // `flags` defaults to 1, which lets the widget be hit; 0 takes it and its children out of hit
  // tests but not out of drawing.
  JournalWidget(std::vector<std::string>* journal, std::string name, widget* parentWidget,
                int32_t px, int32_t py, int32_t w, int32_t h, uint32_t flags = 1)
      : widget(parentWidget, px, py, w, h, flags), journal_(journal), name_(std::move(name)) {}
  // Runs before the base destructor, so a parent's line comes ahead of those of the children
  // destroyed with it.
  ~JournalWidget() override { journal_->push_back("~" + name_); }
  void Draw() override {
    if (!IsActive()) return;
    journal_->push_back("draw " + name_);
    // The base call draws the children, so their lines follow this widget's own.
    widget::Draw();
  }
  void OnMouseEnter() override { journal_->push_back("enter " + name_); }
  void OnMouseLeave() override { journal_->push_back("leave " + name_); }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
};

class WidgetTreeTest : public ::testing::Test {
 protected:
  // `journal_` is a member and still exists here, so a widget destroyed by the shutdown can write
  // its last line.
  void TearDown() override { ShutdownWidgets(); }
  std::vector<std::string> journal_;
};

TEST_F(WidgetTreeTest, SetupLeavesInputEnabledAndLayoutPending) {
  widget a(nullptr, 1, 2, 3, 4, 1);
  EXPECT_EQ(a.state, 0x20281u);
  // The two states differ in the lowest bit alone, the one that `flags` sets.
  EXPECT_EQ(a.layer, 64);
  widget b(nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(b.state, 0x20280u);
}

TEST_F(WidgetTreeTest, SameLayerDrawsInOrderAndTheLaterOneIsHitOnTheOverlap) {
  widget root(nullptr, 0, 0, 200, 200, 1);
  auto* a = new JournalWidget(&journal_, "A", &root, 0, 0, 50, 50);
  auto* b = new JournalWidget(&journal_, "B", &root, 25, 25, 50, 50);
  root.Initialize();
  root.Draw();
  EXPECT_EQ(journal_, (std::vector<std::string>{"draw A", "draw B"}));
  // (30, 30) lies in both squares, as A ends at 50 and B begins at 25; the one drawn last, and so
  // on top, wins.
  EXPECT_EQ(root.HitTest({30, 30}), b);
  EXPECT_EQ(root.HitTest({10, 10}), a);
  EXPECT_EQ(root.HitTest({150, 150}), nullptr);  // never the widget itself
}

TEST_F(WidgetTreeTest, AddChildFrontDrawsFirstAndALaterLayerChangeMovesNothing) {
  widget root(nullptr, 0, 0, 200, 200, 1);
  auto* a = new JournalWidget(&journal_, "A", &root, 0, 0, 10, 10);
  auto* c = new JournalWidget(&journal_, "C", nullptr, 0, 0, 10, 10);
  c->Reparent(nullptr);
  root.AddChildFront(c);
  // A layer set after insertion does not move A, but places a later sibling behind it.
  a->layer = 10;
  // D enters with the constructor's layer of 64, above A's 10, and is therefore drawn after A. The
  // 5 it gets next would place it before A, but layers are compared only on insertion.
  auto* d = new JournalWidget(&journal_, "D", &root, 0, 0, 10, 10);
  d->layer = 5;  // too late to matter for D itself
  root.Initialize();
  root.Draw();
  EXPECT_EQ(journal_, (std::vector<std::string>{"draw C", "draw A", "draw D"}));
  // C is detached before it is deleted, so the root keeps no pointer to it.
  root.RemoveChild(c);
  delete c;
}

TEST_F(WidgetTreeTest, AWidgetWithoutInputIsNeverHitNorAreItsChildren) {
  widget root(nullptr, 0, 0, 200, 200, 1);
  auto* shown = new JournalWidget(&journal_, "S", &root, 0, 0, 100, 100, 0);
  auto* inner = new JournalWidget(&journal_, "I", shown, 0, 0, 50, 50, 1);
  root.Initialize();
  EXPECT_EQ(root.HitTest({10, 10}), nullptr);
  shown->Draw();
  EXPECT_EQ(journal_, (std::vector<std::string>{"draw S", "draw I"}));
  static_cast<void>(inner);
}

TEST_F(WidgetTreeTest, DeletingAParentDestroysEachDescendantOnceAndForgetsHoverAndCapture) {
  auto* root = new widget(nullptr, 0, 0, 200, 200, 1);
  SetRootWidget(root);
  auto* p = new JournalWidget(&journal_, "P", root, 0, 0, 100, 100);
  auto* c1 = new JournalWidget(&journal_, "C1", p, 0, 0, 50, 50);
  new JournalWidget(&journal_, "G", c1, 0, 0, 10, 10);
  auto* c2 = new JournalWidget(&journal_, "C2", p, 60, 60, 20, 20);
  root->Initialize();
  SetHoveredWidget(c1, false);
  SetCaptureWidget(c2);
  // Drops what the hover change wrote, leaving only the destructor lines to compare.
  journal_.clear();
  delete p;
  // Parents come before children and each branch is finished before the next: G, under C1, goes
  // before C2.
  EXPECT_EQ(journal_, (std::vector<std::string>{"~P", "~C1", "~G", "~C2"}));
  EXPECT_EQ(GetHoveredWidget(), nullptr);
  EXPECT_EQ(GetCaptureWidget(), nullptr);
  EXPECT_EQ(root->ChildCount(), 0);
}

TEST_F(WidgetTreeTest, HiddenSubtreeIsNotUpdatedDrawnOrHitButItsUpdateMarksUpdated) {
  widget root(nullptr, 0, 0, 200, 200, 1);
  auto* a = new JournalWidget(&journal_, "A", &root, 0, 0, 50, 50);
  auto* child = new widget(a, 0, 0, 10, 10, 1);
  root.Initialize();
  a->SetHidden(true);
  // Cleared by hand, so that finding the bit set afterwards could only mean that the update had
  // reached the child.
  child->state &= ~ws::kUpdated;
  a->Update();
  EXPECT_TRUE(a->HasState(ws::kUpdated));
  EXPECT_FALSE(child->HasState(ws::kUpdated));
  root.Draw();
  EXPECT_TRUE(journal_.empty());
  EXPECT_EQ(root.HitTest({5, 5}), nullptr);
}

// A widget whose own hide and show are a protocol (as a command panel's, whose show opens its
// command): each call is journaled.
class ProtocolWidget final : public JournalWidget {
 public:
  using JournalWidget::JournalWidget;
  void SetHidden(bool hidden) override {
    protocol.push_back(hidden ? "hide" : "show");
    widget::SetHidden(hidden);
  }
  std::vector<std::string> protocol;
};

TEST_F(WidgetTreeTest, ADisabledWidgetIsNeitherDrawnNorHitAndItsOwnHideAndShowNeverRun) {
  widget root(nullptr, 0, 0, 200, 200, 1);
  auto* a = new ProtocolWidget(&journal_, "A", &root, 0, 0, 50, 50);
  auto* b = new ProtocolWidget(&journal_, "B", &root, 60, 0, 50, 50);
  root.Initialize();
  // The qualified call goes around the override, so B starts out hidden with an empty protocol.
  b->widget::SetHidden(true);
  {
    // The guards work by scope: both widgets are disabled until the closing brace, then restored.
    const ScopedWidgetDisable disableA(a);
    const ScopedWidgetDisable disableB(b);
    root.Draw();
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(root.HitTest({5, 5}), nullptr);
  }
  // Disabling must not go through the virtual `SetHidden`, or a panel would run its command
  // protocol as a side effect.
  EXPECT_TRUE(a->protocol.empty());
  EXPECT_TRUE(b->protocol.empty());
  // Each comes back as it was found: A shown, B hidden.
  root.Draw();
  EXPECT_EQ(journal_, (std::vector<std::string>{"draw A"}));
  EXPECT_EQ(root.HitTest({5, 5}), a);
  EXPECT_TRUE(b->HasState(ws::kHidden));
  // A null widget is accepted and does nothing.
  const ScopedWidgetDisable none(nullptr);
}

TEST_F(WidgetTreeTest, GeometryPassesKeepOrClearTheDirtyBits) {
  widget root(nullptr, 10, 20, 200, 200, 1);
  auto* a = new widget(&root, 5, 5, 10, 10, 1);
  root.Initialize();
  // The update passes clear the pending layout bits, giving the position checks below a known
  // start.
  root.Update();
  root.PostUpdate();
  EXPECT_FALSE(a->HasState(ws::kNeedsLayout));
  // Setting the position it already has leaves the bits clear; a real change sets all of them.
  a->SetPosition({5, 5});
  EXPECT_EQ(a->state & ws::kLayoutPending, 0u);
  a->SetPosition({6, 7});
  EXPECT_EQ(a->state & ws::kLayoutPending, ws::kLayoutPending);
  // The root's (10, 20) plus the relative (6, 7). Under `other`, at (100, 100), the same offset
  // gives (106, 107).
  EXPECT_EQ(a->GetAbsolutePosition(), CPoint(16, 27));
  // Reparent without a position keeps the relative one.
  widget other(nullptr, 100, 100, 50, 50, 1);
  a->Reparent(&other);
  EXPECT_EQ(a->GetAbsolutePosition(), CPoint(106, 107));
  EXPECT_EQ(other.FirstChild(), a);
  EXPECT_EQ(root.ChildCount(), 0);
}

TEST_F(WidgetTreeTest, FinalizeOfANeverInitializedWidgetDoesNothingAndInitializeRunsAgain) {
  struct Counting : widget {
    int refreshes = 0;
    void Refresh() override {
      ++refreshes;
      widget::Refresh();
    }
  } w;
  w.Finalize();
  EXPECT_FALSE(w.HasState(ws::kFinalized));
  w.Initialize();
  w.Finalize();
  w.Initialize();
  // One refresh for each `Initialize`: finalizing makes the widget ready to be initialized again.
  EXPECT_EQ(w.refreshes, 2);
  EXPECT_TRUE(w.IsActive());
}

TEST_F(WidgetTreeTest, ClippedHitTestsTakeTheAncestorsClipRectangles) {
  struct Clipping : widget {
    using widget::widget;
    void GetClipRect(CRect* out) const override { out->SetRect(0, 0, 20, 20); }
  };
  Clipping root(nullptr, 0, 0, 200, 200, 1);
  auto* a = new widget(&root, 10, 10, 50, 50, 1);
  root.Initialize();
  // A covers 10 to 60, so it is hit at 30 even though the root's clip rectangle ends at 20: the
  // clip counts only once A has clipping turned on.
  EXPECT_EQ(root.HitTest({30, 30}), a);
  a->SetClip(true);
  EXPECT_EQ(root.HitTest({30, 30}), nullptr);
  EXPECT_EQ(root.HitTest({15, 15}), a);
}

TEST_F(WidgetTreeTest, LookOperationsSetTheirStateBits) {
  widget w(nullptr, 0, 0, 1, 1, 1);
  // Assigned, not added, so the setup bits are gone and those checked next must come from the look
  // calls.
  w.state = ws::kHover | ws::kChecked;
  w.ShowHoverLook();
  EXPECT_EQ(w.state & 0x2280u, 0x2280u);
  w.ShowNormalLook();
  EXPECT_EQ(w.state & (ws::kHover | ws::kPressed | ws::kChecked), 0u);
  EXPECT_EQ(w.state & 0xA80u, 0xA80u);
  w.ResetLook();
  EXPECT_EQ(w.state & ws::kLookChanged, 0u);
  w.SetVisibleBit(false);
  EXPECT_EQ(w.state & ws::kInput, 0u);
  // Initialized first, since that is what makes a widget active; the inactive result is then due
  // to `SetDisabled`.
  w.Initialize();
  w.SetDisabled(true);
  EXPECT_FALSE(w.IsActive());
}

}  // namespace
