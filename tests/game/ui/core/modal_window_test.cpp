/*
 * Runs modal windows in their own nested loops and checks what they return, what the widgets below
 * them still receive and what is left on the modal stack afterwards. DoModal pushes its window and
 * steps the host until EndModal is called or the program closes, then finalizes the window and
 * returns the result. The tests act from inside a running loop through the host's onStep hook,
 * whose step number counts on across nested loops. Further tests cover related duties of windows:
 * drawing and hit order, the deferred close, tooltips, pumped widgets, relayout and the dimmed
 * screen.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "game/ui/core/window_widget.h"
#include "game/ui/elements/fill_element.h"
#include "lib/owinsys/app/pixel_format.h"
#include "tests/game/ui/element_recorder.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace ws = widget_state;
using Journal = std::vector<std::string>;

// Counts the passes a widget gets.
struct PassCounter : widget {
  using widget::widget;
  // Each override counts and then calls the base, so the passes still do their normal work.
  void Update() override {
    ++updates;
    widget::Update();
  }
  void PostUpdate() override {
    ++postUpdates;
    widget::PostUpdate();
  }
  void Draw() override {
    ++draws;
    widget::Draw();
  }
  int updates = 0, postUpdates = 0, draws = 0;
};

// A button that ends its modal window with a result when it is released.
struct EndButton : widget {
  // The button hangs itself into the box it ends, at (10, 10) inside it. Clicks in the tests must
  // therefore aim at the box's position plus that offset.
  EndButton(modal_window* box, int32_t value) : widget(box, 10, 10, 40, 20, 1), window(box) {
    result = value;
  }
  void OnLButtonUp(const input_event& e) override {
    widget::OnLButtonUp(e);
    window->EndModal(result);
  }
  modal_window* window;
  int32_t result;
};

class CloseCountingApp : public ToolkitTestApp {
 public:
  // The request is counted and not carried out, so the window survives and a second request can be
  // tested.
  void QueueCloseScene() override { ++closes; }
  int closes = 0;
};

class ModalWindowTest : public ToolkitFrameTest {
 protected:
  Journal journal_;
};

TEST_F(ModalWindowTest, AHandlerThatEndsTheLoopMakesDoModalReturnItsResult) {
  PassCounter* root = nullptr;
  {
    auto* r = new PassCounter(nullptr, 0, 0, 1280, 720, 1);
    SetRootWidget(r);
    r->Initialize();
    root = r;
  }
  modal_window box(400, 300, 200, 100, true);
  new EndButton(&box, 7);
  host_.onStep = [&](int32_t step) {
    // The button covers x 410 to 450 and y 310 to 330, because the box stands at (400, 300), so
    // the point lies inside it.
    if (step == 3) Click(415, 315);
  };
  // Taken before the loop starts, so an update that reached the root during the loop would show as
  // a difference.
  const int before = root->updates;
  EXPECT_EQ(box.DoModal(), 7);
  // The root below kept its post-update and its drawing, and got no update.
  EXPECT_EQ(root->updates, before);
  // The click comes at step 3, so the loop has run for at least three steps, each with a
  // post-update and a drawing of the root.
  EXPECT_GE(root->postUpdates, 3);
  EXPECT_GE(root->draws, 3);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  // The host hears of the depth both when the window opens and when it has closed.
  EXPECT_EQ(host_.depths, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(host_.modalClosed, 1);
  EXPECT_TRUE(box.HasState(ws::kFinalized));
  EXPECT_FALSE(box.HasState(ws::kModalRunning));
}

TEST_F(ModalWindowTest, ANestedModalWindowReturnsFirst) {
  MakeRoot();
  modal_window outer(0, 0, 600, 400, false);
  modal_window inner(100, 100, 200, 100, false);
  new EndButton(&inner, 2);
  struct Opener : widget {
    Opener(modal_window* o, modal_window* i, Journal* j)
        : widget(o, 300, 300, 50, 50, 1), outerBox(o), innerBox(i), journal(j) {}
    void OnLButtonUp(const input_event&) override {
      // This call blocks inside a handler of the outer loop: the outer DoModal stays on the call
      // stack until the inner one has returned 2. Only then is the outer window ended, which fixes
      // the order in the journal.
      journal->push_back("inner " + std::to_string(innerBox->DoModal()));
      outerBox->EndModal(1);
    }
    modal_window* outerBox;
    modal_window* innerBox;
    Journal* journal;
  };
  new Opener(&outer, &inner, &journal_);
  bool innerSeen = false;
  host_.onStep = [&](int32_t step) {
    if (step == 2) Click(310, 310);  // opens the inner window from the outer loop
    // Step 4 already belongs to the inner loop, since the count does not start again. The point
    // hits the inner button, which covers x 110 to 150 and y 110 to 130.
    if (step == 4) {
      // Only the inner window is updated now; both are drawn.
      innerSeen = GetTopModalWindow() == &inner;
      Click(115, 115);
    }
  };
  journal_.push_back("outer " + std::to_string(outer.DoModal()));
  EXPECT_EQ(journal_, (Journal{"inner 2", "outer 1"}));
  // The depth rises to 2 for the inner window and comes back through 1 to 0, so each close is
  // reported on its own.
  EXPECT_EQ(host_.depths, (std::vector<int32_t>{1, 2, 1, 0}));
  EXPECT_TRUE(innerSeen);
}

TEST_F(ModalWindowTest, EndModalWhileTheWindowOpensEndsTheLoopAfterOneStep) {
  MakeRoot();
  struct Quick : modal_window {
    Quick() : modal_window(0, 0, 10, 10, false) {}
    void Initialize() override {
      modal_window::Initialize();
      // The end is asked for before the loop has taken its first step. DoModal must not forget the
      // request when it starts looping, and it still runs exactly one step.
      EndModal(3);
    }
  } box;
  host_.onStep = [](int32_t) {};
  EXPECT_EQ(box.DoModal(), 3);
  EXPECT_EQ(host_.steps, 1);
}

TEST_F(ModalWindowTest, AClosingProgramEndsTheOpenLoopsWithTheirCancelResults) {
  MakeRoot();
  struct Cancelling : modal_window {
    // The result set here is what DoModal returns when nobody calls EndModal, so it serves as the
    // cancel result.
    Cancelling() : modal_window(0, 0, 10, 10, false) { result = -1; }
  } outer, inner;
  int32_t innerResult = 0;
  // Steps are counted across both loops: the inner one runs steps 2 and 3. (The handler must
  // not replace itself while it runs: that would destroy the closure under its own feet.)
  host_.onStep = [&](int32_t step) {
    if (step == 1) innerResult = inner.DoModal();
    // The flag stays set, so the inner loop ends first and the outer one follows as soon as
    // control returns to it.
    if (step == 3) host_.closing = true;
  };
  EXPECT_EQ(outer.DoModal(), -1);
  EXPECT_EQ(innerResult, -1);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

// A frame of the loops that unwinds (the game heap's out-of-memory end throws out of the frame
// and the game ends in order) takes each window off the modal stack on its way out: none is
// left there for the input and the passes once its frame has gone.
TEST_F(ModalWindowTest, ALoopUnwoundByAnExceptionLeavesNoWindowOnTheStack) {
  MakeRoot();
  modal_window outer(0, 0, 10, 10, false);
  const auto nested = [] {
    // The inner window lives in this function's frame and is destroyed while the exception passes.
    // If it stayed on the modal stack, the stack would point to a dead object.
    modal_window inner(0, 0, 10, 10, false);
    inner.DoModal();
  };
  host_.onStep = [&](int32_t step) {
    if (step == 1) nested();
    // Step 2 runs in the inner loop, so the exception has to pass through both DoModal calls.
    if (step == 2) throw std::bad_alloc();
  };
  EXPECT_THROW(outer.DoModal(), std::bad_alloc);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  EXPECT_EQ(GetModalDepthOfStack(), 0);
  modal_window next(0, 0, 10, 10, false);
  // The hook is replaced only now, when no loop is running it any more.
  host_.onStep = [&next](int32_t) {
    EXPECT_EQ(GetTopModalWindow(), &next);
    next.EndModal(4);
  };
  EXPECT_EQ(next.DoModal(), 4) << "a box opened afterwards runs as on an empty stack";
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

TEST_F(ModalWindowTest, TheDesktopsCloseIsRefusedWhileAModalWindowRuns) {
  // An application whose close request is counted.
  SetUiHost(nullptr);
  // The host is taken out before the old application goes and is set again only once the new one
  // exists, so it is never in use with a destroyed application.
  app_->Destroy();
  auto app = std::make_unique<CloseCountingApp>();
  // The plain pointer is kept because the move below hands the ownership to app_.
  CloseCountingApp* counting = app.get();
  app_ = std::move(app);
  ASSERT_EQ(app_->Create(nullptr, 0), 0);
  app_->SetMessageHook(&HandleWidgetMessage);
  host_.app = app_.get();
  SetUiHost(&host_);
  MakeRoot();
  modal_window box(0, 0, 100, 100, false);
  host_.onStep = [&](int32_t step) {
    // The message is posted, not sent, so it waits in the queue until the loop handles messages;
    // by step 3 it has been dealt with.
    if (step == 1) win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
    if (step == 3) {
      EXPECT_FALSE(app_->QueryClose());
      box.EndModal(0);
    }
  };
  box.DoModal();
  EXPECT_EQ(counting->closes, 0);
  EXPECT_TRUE(win::IsWindow(app_->GetWindow()));
  // With the modal window gone, closing is allowed again, and the same message now reaches the
  // application once.
  EXPECT_TRUE(app_->QueryClose());
  win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(counting->closes, 1);
}

TEST_F(ModalWindowTest, AChildWindowIsDrawnAboveTheChildrenYetAChildWinsTheHitTest) {
  struct Drawn : widget {
    Drawn(widget* p, Journal* j, std::string n, int32_t px)
        : widget(p, px, 0, 100, 100, 1), journal(j), name(std::move(n)) {}
    void Draw() override { journal->push_back(name); }
    Journal* journal;
    std::string name;
  };
  struct DrawnWindow : window_widget {
    DrawnWindow(widget* p, Journal* j) : window_widget(p, 0, 0, 100, 100, 1), journal(j) {}
    void Draw() override { journal->push_back("window"); }
    Journal* journal;
  };
  window_widget frame(nullptr, 0, 0, 400, 400, 1);
  // The window overlaps the child completely, so the point (50, 50) lies in both. Drawing puts the
  // window last, on top, while the hit test prefers the child.
  new DrawnWindow(&frame, &journal_);
  auto* child = new Drawn(&frame, &journal_, "child", 0);
  frame.Initialize();
  frame.Draw();
  EXPECT_EQ(journal_, (Journal{"child", "window"}));
  EXPECT_EQ(frame.HitTest({50, 50}), child);
  // On the window's own area with nothing hit, the window answers itself.
  EXPECT_EQ(frame.HitTest({300, 300}), &frame);
  // The owned window is not counted among the children; it is kept apart from them.
  EXPECT_EQ(frame.ChildCount(), 1);
}

TEST_F(ModalWindowTest, FinalizingAWindowAsksForAnInputFlush) {
  window_widget frame(nullptr, 0, 0, 10, 10, 1);
  frame.Initialize();
  frame.Finalize();
  // The request goes to the host, and one finalization makes exactly one.
  EXPECT_EQ(host_.flushes, 1);
}

TEST_F(ModalWindowTest, ARelayoutRefreshesEveryTreeAndResetsTheClipRectangle) {
  struct Refreshing : widget {
    using widget::widget;
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
  };
  auto* root = new Refreshing(nullptr, 0, 0, 10, 10, 1);
  SetRootWidget(root);
  root->Initialize();
  // Read after Initialize, so a refresh made there would not be counted as part of the relayout.
  const int before = root->refreshes;
  // An unusual rectangle is set so that the reset to the full 1280 by 720 can be seen.
  SetClipRect(CRect(1, 2, 3, 4), nullptr);
  // SendMessage returns after the message has been handled, but the trees are refreshed only in
  // the widget frame that follows.
  win::SendMessage(app_->GetWindow(), win::WM_ACTIVATEAPP, 1, 0);
  UpdateWidgets(0);
  EXPECT_EQ(root->refreshes, before + 1);
  EXPECT_EQ(GetClipRect(), CRect(0, 0, 1280, 720));
}

TEST_F(ModalWindowTest, TheDeferredCloseKeepsProtectedWidgetsAndInitializesOnlyNewOnes) {
  widget* root = MakeRoot();
  auto* finalized = new widget(root, 0, 0, 10, 10, 1);
  auto* fresh = new widget(root, 0, 0, 10, 10, 1);
  finalized->Initialize();
  // A finalized widget is no longer active, yet it is not new either. The sweep must not mistake
  // it for one that was never initialized and bring it back.
  finalized->Finalize();
  EXPECT_TRUE(ProcessDeferredClose(root));
  EXPECT_TRUE(finalized->HasState(ws::kFinalized));  // left finalized
  EXPECT_TRUE(fresh->IsActive());
  modal_window box(0, 0, 10, 10, false);
  // Being on the modal stack is what protects the box, so its pending close is passed over.
  PushModalWindow(&box);
  box.RequestClose();
  EXPECT_TRUE(ProcessDeferredClose(&box));  // on the stack: kept
  PopModalWindow(&box);
  // The request outlives the sweep that skipped it. The box is a local variable, and a later sweep
  // would close and delete it, so the request is withdrawn here.
  box.CancelClose();
}

TEST_F(ModalWindowTest, ANewTooltipClosesTheOldOneThroughTheDeferredClose) {
  struct Tipped : window_widget {
    Tipped() : window_widget(nullptr, 0, 0, 100, 100, 1) {}
    widget* CreateTooltip(const char*, int32_t colour, widget*) override {
      EXPECT_EQ(colour, 35);
      return new widget(this, 0, 0, 10, 10, 0);
    }
  };
  auto* frame = new Tipped;
  SetRootWidget(frame);
  frame->Initialize();
  frame->SetTooltip("one", nullptr);
  widget* first = frame->GetTooltip();
  ASSERT_NE(first, nullptr);
  // The old tooltip is only marked for closing, so both are children until the next frame sweeps
  // the old one away. Pointers to it stay valid until then.
  frame->SetTooltip("two", nullptr);
  EXPECT_TRUE(first->HasState(ws::kClosePending));
  EXPECT_EQ(frame->ChildCount(), 2);
  UpdateWidgets(0);
  EXPECT_EQ(frame->ChildCount(), 1);
  frame->SetTooltip("", nullptr);
  EXPECT_EQ(frame->GetTooltip(), nullptr);
}

TEST_F(ModalWindowTest, PumpedWidgetsArePumpedThenUpdatedInOrder) {
  struct Pumped : widget {
    Pumped(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
    void OnPump() override { journal->push_back(name + " pump"); }
    void Update() override { journal->push_back(name + " update"); }
    Journal* journal;
    std::string name;
  } a(&journal_, "a"), b(&journal_, "b");
  // The list is walked in the order of registration, and each widget gets its pump and its update
  // before the next one has its turn.
  RegisterPumpedWidget(&a);
  RegisterPumpedWidget(&b);
  PumpRegisteredWidgets();
  UnregisterPumpedWidget(&a);
  PumpRegisteredWidgets();
  // Both widgets are local variables, so each has to be taken off the list before the test ends.
  UnregisterPumpedWidget(&b);
  EXPECT_EQ(journal_, (Journal{"a pump", "a update", "b pump", "b update", "b pump", "b update"}));
}

// On the element recorder's device, whose screen is 320 x 240.
TEST(ModalWindowDim, ADimmedWindowDarkensTheWholeScreenUnderItWhileItIsInitialized) {
  // The recorder is made first and so destroyed last, which keeps its device alive for as long as
  // the windows and their elements.
  uitest::ElementRecorder recorder;
  ASSERT_NE(recorder.Device(), nullptr);
  // The last constructor argument decides about the dimming: with false no element is made, even
  // after Initialize.
  modal_window plain(0, 0, 10, 10, false);
  plain.Initialize();
  EXPECT_EQ(plain.GetDimElement(), nullptr);
  modal_window box(100, 100, 200, 100, true);
  box.Initialize();
  ASSERT_NE(box.GetDimElement(), nullptr);
  recorder.Begin();
  box.PostUpdate();
  box.Draw();
  // The box has nothing else to draw, so the single quad must be the dimming. It covers the whole
  // 320 by 240 screen from (0, 0), although the box itself is 200 by 100 at (100, 100).
  const std::vector<uitest::RecordedQuad> quads = recorder.End();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Left(), 0.0f);
  EXPECT_EQ(quads[0].Top(), 0.0f);
  EXPECT_EQ(quads[0].Width(), 320.0f);
  EXPECT_EQ(quads[0].Height(), 240.0f);
  EXPECT_EQ(quads[0].c[0].colour, PackArgbToned(0, 0, 0, 0xD8));
  // The dimming element exists from Initialize to Finalize, so the pointer read earlier must not
  // be used after this call.
  box.Finalize();
  plain.Finalize();
  EXPECT_EQ(box.GetDimElement(), nullptr);
}

}  // namespace
