// The frame's deferred close: the widgets asked to close are closed in tree order, once, and
// only when their tree is swept; widgets never initialized are initialized there; a frame
// with nothing to do looks at no widget of the tree.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/core/window_widget.h"

namespace {

namespace ws = widget_state;
using CloseJournal = std::vector<std::string>;

// Writes its initialization, its close by the sweep and its destruction into a journal.
class ClosingWidget : public widget {
 public:
  ClosingWidget(CloseJournal* journal, std::string name, widget* parentWidget)
      : widget(parentWidget, 0, 0, 10, 10, 1), journal_(journal), name_(std::move(name)) {}
  ~ClosingWidget() override { journal_->push_back("~" + name_); }
  void Initialize() override {
    if (!HasState(ws::kInitialized)) journal_->push_back("init " + name_);
    widget::Initialize();
  }
  void OnDestroyNotify(int32_t flag) override {
    if (flag == 0) journal_->push_back("close " + name_);
    widget::OnDestroyNotify(flag);
  }

 protected:
  CloseJournal* journal_;
  std::string name_;
};

class DeferredCloseTest : public ::testing::Test {
 protected:
  void TearDown() override { ShutdownWidgets(); }

  // root: A (A1, A2), B (B1), C; all initialized.
  widget* BuildTree() {
    auto* root = new widget(nullptr, 0, 0, 100, 100, 1);
    SetRootWidget(root);
    for (const char* name : {"A", "B", "C"})
      named_[name] = new ClosingWidget(&journal_, name, root);
    for (const char* name : {"A1", "A2"})
      named_[name] = new ClosingWidget(&journal_, name, named_["A"]);
    named_["B1"] = new ClosingWidget(&journal_, "B1", named_["B"]);
    root->Initialize();
    journal_.clear();
    return root;
  }

  CloseJournal journal_;
  std::map<std::string, widget*> named_;
};

// The order the whole-tree walk closed them in: a parent before its children (whose close
// it makes needless), siblings in list order, whatever the order of the requests.
TEST_F(DeferredCloseTest, PendingWidgetsCloseInTreeOrderWhateverTheOrderOfTheRequests) {
  struct Case {
    std::vector<std::string> requests;
    CloseJournal closed;
  };
  const std::vector<Case> cases = {
      {{"C", "A", "B"}, {"close A", "~A", "~A1", "~A2", "close B", "~B", "~B1", "close C", "~C"}},
      {{"A2", "A"}, {"close A", "~A", "~A1", "~A2"}},
      {{"C", "B1", "A2"}, {"close A2", "~A2", "close B1", "~B1", "close C", "~C"}},
      {{"A2", "A1"}, {"close A1", "~A1", "close A2", "~A2"}},
      {{"B1"}, {"close B1", "~B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requests.front());
    widget* root = BuildTree();
    for (const std::string& name : c.requests) named_[name]->RequestClose();
    EXPECT_TRUE(ProcessDeferredClose(root));
    EXPECT_EQ(journal_, c.closed);
    ShutdownWidgets();
  }
}

TEST_F(DeferredCloseTest, ANeverInitializedWidgetIsInitializedInItsPlaceAmongTheCloses) {
  widget* root = BuildTree();
  new ClosingWidget(&journal_, "N", named_["B"]);
  named_["C"]->RequestClose();
  named_["A1"]->RequestClose();
  ProcessDeferredClose(root);
  EXPECT_EQ(journal_, (CloseJournal{"close A1", "~A1", "init N", "close C", "~C"}));
}

TEST_F(DeferredCloseTest, AWidgetAskedTwiceClosesOnceAndACancelledCloseKeepsIt) {
  widget* root = BuildTree();
  named_["A1"]->RequestClose();
  named_["A1"]->RequestClose();
  named_["B1"]->RequestClose();
  named_["B1"]->CancelClose();
  ProcessDeferredClose(root);
  ProcessDeferredClose(root);
  EXPECT_EQ(journal_, (CloseJournal{"close A1", "~A1"}));
  EXPECT_FALSE(named_["B1"]->HasState(ws::kClosePending));
  EXPECT_TRUE(named_["B1"]->IsActive());
}

TEST_F(DeferredCloseTest, AWidgetDeletedWhilePendingLeavesTheList) {
  widget* root = BuildTree();
  named_["A1"]->RequestClose();
  named_["B1"]->RequestClose();
  named_["C"]->RequestClose();
  DestroyWidget(named_["A1"]);
  delete named_["B"];  // B1 goes with its parent
  journal_.clear();
  ProcessDeferredClose(root);
  EXPECT_EQ(journal_, (CloseJournal{"close C", "~C"}));
  EXPECT_EQ(root->ChildCount(), 1);
}

// A close's own hooks delete a widget that was to close after it in the same sweep.
TEST_F(DeferredCloseTest, AWidgetDeletedByAnEarlierCloseOfTheSameSweepIsSkipped) {
  struct Taking : ClosingWidget {
    using ClosingWidget::ClosingWidget;
    void Finalize() override {
      if (victim != nullptr) DestroyWidget(victim);
      victim = nullptr;
      ClosingWidget::Finalize();
    }
    widget* victim = nullptr;
  };
  widget* root = BuildTree();
  auto* taker = new Taking(&journal_, "T", named_["A"]);
  taker->Initialize();
  taker->victim = named_["B1"];
  taker->RequestClose();
  named_["B1"]->RequestClose();
  named_["C"]->RequestClose();
  journal_.clear();
  ProcessDeferredClose(root);
  EXPECT_EQ(journal_, (CloseJournal{"close T", "~B1", "~T", "close C", "~C"}));
}

TEST_F(DeferredCloseTest, AKeptWidgetStaysPendingUntilNothingKeepsItAndItsTreeIsSwept) {
  widget* root = BuildTree();
  widget* a = named_["A"];
  ProtectWidget(a);
  a->RequestClose();
  named_["A1"]->RequestClose();  // below a kept widget: swept as the walk did
  ProcessDeferredClose(root);
  EXPECT_EQ(journal_, (CloseJournal{"close A1", "~A1"}));
  UnprotectWidget(a);
  journal_.clear();
  // A box over the root: the root's tree is not swept.
  modal_window box(0, 0, 10, 10, false);
  PushModalWindow(&box);
  UpdateWidgets(0);
  EXPECT_TRUE(journal_.empty());
  PopModalWindow(&box);
  UpdateWidgets(0);
  EXPECT_EQ(journal_, (CloseJournal{"close A", "~A", "~A2"}));
}

// The root's sweep does not go into a window's owned windows; the window's own sweep of them
// does.
TEST_F(DeferredCloseTest, TheSweepOfAWindowsChildrenLeavesItsOwnedWindowsToItsOwnSweep) {
  auto* root = new window_widget(nullptr, 0, 0, 100, 100, 1);
  SetRootWidget(root);
  auto* owned = new window_widget(root, 0, 0, 50, 50, 1);
  auto* inside = new ClosingWidget(&journal_, "I", owned);
  root->Initialize();
  journal_.clear();
  inside->RequestClose();
  EXPECT_TRUE(ProcessDeferredClose(root));
  EXPECT_TRUE(journal_.empty());
  root->ProcessDeferredCloseAll();
  EXPECT_EQ(journal_, (CloseJournal{"close I", "~I"}));
}

TEST_F(DeferredCloseTest, WidgetsNeverInitializedAreInitializedAtTheNextFrameOnceTheirTreeIsSwept) {
  widget* root = BuildTree();
  // Built under a widget out of any tree, then hung into the root's.
  auto* holder = new widget(nullptr, 0, 0, 10, 10, 1);
  holder->Initialize();
  auto* late = new ClosingWidget(&journal_, "L", holder);
  auto* gone = new ClosingWidget(&journal_, "G", named_["A2"]);
  auto* fresh = new ClosingWidget(&journal_, "F", named_["C"]);
  auto* other = new ClosingWidget(&journal_, "O", named_["A2"]);
  delete gone;
  UpdateWidgets(0);
  EXPECT_EQ(journal_, (CloseJournal{"~G", "init O", "init F"}));
  EXPECT_TRUE(other->IsActive());
  EXPECT_TRUE(fresh->IsActive());
  EXPECT_FALSE(late->HasState(ws::kInitialized));
  holder->Reparent(root);
  UpdateWidgets(0);
  EXPECT_TRUE(late->IsActive());
  // Set up again, a widget is new to the sweep again.
  fresh->Setup(named_["C"], 0, 0, 5, 5, 1);
  EXPECT_FALSE(fresh->HasState(ws::kInitialized));
  UpdateWidgets(0);
  EXPECT_TRUE(fresh->IsActive());
}

// Children a widget makes in its own initialization are swept with it in the same frame.
TEST_F(DeferredCloseTest, ChildrenMadeByTheInitializationOfANewWidgetAreInitializedInTheSameSweep) {
  struct Growing : widget {
    using widget::widget;
    void Initialize() override {
      widget::Initialize();
      if (grown == nullptr) grown = new widget(this, 0, 0, 5, 5, 1);
    }
    widget* grown = nullptr;
  };
  widget* root = BuildTree();
  auto* growing = new Growing(named_["B"], 0, 0, 10, 10, 1);
  ProcessDeferredClose(root);
  ASSERT_NE(growing->grown, nullptr);
  EXPECT_TRUE(growing->grown->IsActive());
}

TEST_F(DeferredCloseTest, AFrameWithNothingPendingLooksAtNoWidgetOfTheTree) {
  widget* root = BuildTree();
  for (int i = 0; i < 200; ++i) new widget(named_[i % 2 == 0 ? "A1" : "B1"], 0, 0, 1, 1, 1);
  UpdateWidgets(0);  // initializes the 200
  const uint64_t before = deferred_close::Visits();
  for (int i = 0; i < 5; ++i) UpdateWidgets(0);
  EXPECT_EQ(deferred_close::Visits(), before);
  // One pending widget: the sweep looks at it alone, not at the 206 of the tree.
  named_["C"]->RequestClose();
  UpdateWidgets(0);
  EXPECT_EQ(deferred_close::Visits(), before + 1);
  EXPECT_EQ(root->ChildCount(), 2);
}

}  // namespace
