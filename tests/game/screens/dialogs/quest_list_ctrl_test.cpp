// The quest list controls on the toolkit, driven through the null window driver: the row pool
// and its sliding while scrolling, what a quest row and a detail row show, the selection the
// open quest dialog is told of, the hover sound, the wheel, the finished quest's line, the
// line pages and the track button.
#include "game/screens/dialogs/quest_list_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/screens/dialogs/quest_list_fixture.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace win = toolkit_test::win;
using quest_list::DetailMode;
using quest_list_test::PackedDate;

// Looks at the widget's own hidden flag and not at its parents, so it tells whether a row has
// switched a part on or off.
bool IsShownPart(const widget* w) { return !w->HasState(widget_state::kHidden); }

// The quest dialog's stand-in: the selections it is told of.
class QuestSelectionRecorder final : public IQuestInfoDlg {
 public:
  // A null quest is recorded too, since that is how the list reports a cleared selection.
  void SelectQuest(const CQuest* quest) override { selections.push_back(quest); }
  std::vector<const CQuest*> selections;
};

// Fixture with a 640 by 480 root under which each test puts its list. Rows are 52 pixels high
// throughout, and the tests turn scroll positions and row counts into multiples of that.
class QuestListCtrlTest : public quest_list_test::QuestListTestOn<toolkit_test::ToolkitFrameTest> {
 protected:
  void SetUp() override {
    QuestListTestOn::SetUp();
    // The root may only be made when the base SetUp has gone through, because a fatal failure
    // there does not stop this function.
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot(640, 480);
  }
  // Running top-level quests 100.. titled "Quest <id>".
  std::vector<const CQuest*> RunningQuests(std::int32_t count) {
    // The ids start at 100 on each call, so item n is Quest(100 + n), and a later call sets up the
    // same ids again.
    std::vector<const CQuest*> quests;
    for (std::int32_t id = 100; id < 100 + count; ++id) {
      AddQuest(id, -1, 1, PackedDate(1560, 1), "Quest " + std::to_string(id));
      quests.push_back(Quest(id));
    }
    return quests;
  }
  CQuestListCtrl* MakeList(std::int32_t height = 300) {
    // The list is created under root_ and the tests do not delete it. Initialize has to run before
    // items are set.
    auto* list = new CQuestListCtrl(root_, kListX, kListY, 310, height, 52);
    list->Initialize();
    return list;
  }
  CQuestDetailListCtrl* MakeDetailList(DetailMode mode, std::int32_t height = 300) {
    auto* list = new CQuestDetailListCtrl(root_, kListX, kListY, 628, height, 52, mode);
    list->Initialize();
    return list;
  }
  // The mouse moved onto a point, then one widget frame.
  void MoveTo(CPoint at) {
    PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
    Pump();
    UpdateWidgets(0);
  }
  // Mouse messages need window coordinates, while a widget's x and y are relative to its parent,
  // hence the absolute position.
  static CPoint Middle(const widget& w) {
    return w.GetAbsolutePosition() + CPoint(w.width / 2, w.height / 2);
  }
  void ClickOn(const widget& w) {
    const CPoint at = Middle(w);
    Click(at.x, at.y);
    UpdateWidgets(0);
  }
  // Counts over everything recorded so far, so tests compare running totals. Both the sound and
  // its mode have to match.
  std::int32_t HoverSounds() const {
    return std::int32_t(std::count_if(
        host_.soundCalls.begin(), host_.soundCalls.end(), [](const std::array<int32_t, 3>& call) {
          return call[0] == quest_list::kHoverSound && call[2] == quest_list::kHoverSoundMode;
        }));
  }

  static constexpr std::int32_t kListX = 20;
  static constexpr std::int32_t kListY = 40;
  widget* root_ = nullptr;
};

TEST_F(QuestListCtrlTest, APoolOfSevenRowsSlidesByTheRemainderOfTheScroll) {
  CQuestListCtrl* list = MakeList(300);
  list->SetItems(RunningQuests(20));
  // 300 / 52 needs six rows to fill the view, and a seventh covers the gap once the rows have
  // slid. At scroll 30 the seventh row starts at -30 + 6 * 52 = 282, still inside the 300 pixels.
  ASSERT_EQ(list->Rows().size(), 7u);
  EXPECT_EQ(list->ScrollBar()->x, 310 - 18);
  // The range is the full height of the items, 1040, and the page is the view. The furthest scroll
  // position is therefore 1040 - 300 = 740.
  EXPECT_EQ(list->ScrollBar()->GetMax(), 20 * 52);
  EXPECT_EQ(list->ScrollBar()->GetPage(), 300);
  EXPECT_EQ(list->ScrollBar()->line_step, 52);

  struct Case {
    std::int32_t scroll;
    std::int32_t first;
    std::int32_t rowZeroY;
  };
  // The first item is the scroll position divided by 52 and the rows move up by the remainder: 166
  // gives item 3 and -10, and 740 gives item 14 and -12.
  constexpr Case kCases[] = {
      {0, 0, 0}, {30, 0, -30}, {3 * 52 + 10, 3, -10}, {20 * 52 - 300, 14, -12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scroll);
    list->ScrollBar()->ScrollTo(c.scroll);
    EXPECT_EQ(list->FirstVisible(), c.first);
    for (std::size_t i = 0; i < list->Rows().size(); ++i) {
      const CQuestListRowWidget& row = *list->Rows()[i];
      EXPECT_EQ(row.y, c.rowZeroY + std::int32_t(i) * 52);
      EXPECT_EQ(row.width, 310 - 22);
      const std::int32_t item = c.first + std::int32_t(i);
      // At scroll 740 the last row would stand for item 14 + 6 = 20, one past the end, so it holds
      // no quest.
      EXPECT_EQ(row.Quest(), item < 20 ? Quest(100 + item) : nullptr) << i;
    }
  }
  // Past the end a row is empty: no name, no clicks, the empty separator.
  const CQuestListRowWidget& empty = *list->Rows()[6];
  // This builds on the last case above, which leaves the list at scroll 740 with row 6 past the
  // end.
  EXPECT_STREQ(empty.Button()->GetLabelText(), "");
  EXPECT_FALSE(empty.Button()->IsEnabled());
  EXPECT_EQ(empty.ShownSeparator(), 29274);
  EXPECT_FALSE(IsShownPart(empty.TypeIcon()));
  EXPECT_FALSE(IsShownPart(empty.OpenBadge()));
  // Fewer items than the scroll position reaches: the bar takes the list back to the top.
  list->SetItems(RunningQuests(3));
  // Three items are 156 pixels high, less than the page of 300, so 0 is the one position left and
  // the old 740 cannot stand.
  EXPECT_EQ(list->ScrollPos(), 0);
  EXPECT_EQ(list->FirstVisible(), 0);
  EXPECT_EQ(list->Rows()[0]->y, 0);
  EXPECT_EQ(list->Rows()[0]->Quest(), Quest(100));
  EXPECT_EQ(list->Rows()[3]->Quest(), nullptr);
}

TEST_F(QuestListCtrlTest, QuestRowsShowTheWrappedNameTheOpenBadgeAndTheTypeIcon) {
  struct Case {
    std::int32_t id;
    std::int32_t type;
    bool concluded;
    std::int32_t icon;  // -1: hidden
  };
  // The icons do not follow the order of the types (0 has 29602, 1 has 29601), so they cannot be
  // worked out from the type by adding an offset. Type 4 has no icon, and its part must be hidden.
  constexpr Case kCases[] = {
      {200, 0, false, 29602}, {201, 1, true, 29601}, {202, 2, false, 29609},
      {203, 3, true, 29604},  {204, 4, false, -1},
  };
  std::vector<const CQuest*> items;
  for (const Case& c : kCases) {
    // The names are long enough to need a second line. The id at the end shows that wrapping has
    // not cut the text.
    AddQuest(c.id, -1, c.concluded ? 2 : 1, PackedDate(1560, 1),
             "The long way to the capital by the coast road " + std::to_string(c.id));
    data_.rows[c.id].kind = c.type;
    items.push_back(Quest(c.id));
  }
  items.push_back(Quest(777));  // a slot without data
  CQuestListCtrl* list = MakeList(300);
  list->SetItems(items);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.id);
    const CQuestListRowWidget& row = *list->Rows()[i];
    const std::string label = row.Button()->GetLabelText();
    EXPECT_NE(label.find('\n'), std::string::npos) << "wrapped to the body's width: " << label;
    EXPECT_NE(label.find(std::to_string(c.id)), std::string::npos);
    EXPECT_TRUE(row.Button()->IsEnabled());
    EXPECT_EQ(row.Button()->GetStateImage(0), 29261);
    // The badge marks a quest that is still running. State 2 hides it, but the row stays enabled
    // and can be clicked.
    EXPECT_EQ(IsShownPart(row.OpenBadge()), !c.concluded);
    EXPECT_EQ(row.ShownSeparator(), 29273);
    EXPECT_EQ(IsShownPart(row.TypeIcon()), c.icon >= 0);
    EXPECT_EQ(row.ShownTypeIcon(), c.icon);
    EXPECT_FALSE(IsShownPart(row.Highlight()));
  }
  // A slot that is not valid shows as an empty row.
  EXPECT_EQ(list->Rows()[5]->Quest(), nullptr);
  // An invalid slot still takes up its place among the items, but its row cannot be selected.
  EXPECT_FALSE(list->Rows()[5]->Button()->IsEnabled());
}

TEST_F(QuestListCtrlTest, ClickingARowSelectsItsQuestAndClickingItAgainClearsTheSelection) {
  CQuestListCtrl* list = MakeList(300);
  list->SetItems(RunningQuests(3));
  QuestSelectionRecorder dialog;
  {
    // For the length of this block the recorder is the open quest dialog. Once the scope ends, the
    // list has no dialog to tell.
    OpenQuestInfoDlgScope open(dialog);
    ClickOn(*list->Rows()[1]->Button());
    EXPECT_EQ(list->Selected(), Quest(101));
    // 29264 is the body of a selected row and 29261 that of an ordinary one. Selecting another row
    // has to put the first one back to 29261.
    EXPECT_EQ(list->Rows()[1]->Button()->GetStateImage(0), 29264);
    ClickOn(*list->Rows()[2]->Button());
    EXPECT_EQ(list->Selected(), Quest(102));
    EXPECT_EQ(list->Rows()[1]->Button()->GetStateImage(0), 29261);
    EXPECT_EQ(list->Rows()[2]->Button()->GetStateImage(0), 29264);
    // A click on the selected row clears the selection, which reaches the dialog as null.
    ClickOn(*list->Rows()[2]->Button());
    EXPECT_EQ(list->Selected(), nullptr);
    // An empty row takes no click.
    ClickOn(*list->Rows()[5]->Button());
  }
  // Exactly one null: the click on the empty row 5 must not report a second cleared selection.
  EXPECT_EQ(dialog.selections, (std::vector<const CQuest*>{Quest(101), Quest(102), nullptr}));
  // Without an open dialog the list still selects; new items clear the selection.
  ClickOn(*list->Rows()[0]->Button());
  EXPECT_EQ(list->Selected(), Quest(100));
  // The count stays at three, because the recorder was no longer registered when row 0 was
  // clicked.
  EXPECT_EQ(dialog.selections.size(), 3u);
  // The same quests are set again, so it is the call itself that drops the selection, not the loss
  // of the selected quest.
  list->SetItems(RunningQuests(3));
  EXPECT_EQ(list->Selected(), nullptr);
  EXPECT_EQ(list->Rows()[0]->Button()->GetStateImage(0), 29261);
}

TEST_F(QuestListCtrlTest, MovingFromRowToRowPlaysTheHoverSoundOncePerChange) {
  CQuestListCtrl* list = MakeList(300);
  list->SetItems(RunningQuests(3));
  const auto rowButton = [&](std::size_t i) { return Middle(*list->Rows()[i]->Button()); };
  struct Step {
    CPoint at;
    std::int32_t hovered;
    std::int32_t sounds;
  };
  // The last number is the total of sounds so far. Staying on a row, moving to an empty one and
  // leaving the list add nothing, but coming back in over row 2 counts as a change and raises it
  // to 3.
  const Step steps[] = {
      {{kListX + 5, kListY - 20}, -1, 0},    // above the list
      {rowButton(0), 0, 1},                  // onto row 0
      {rowButton(0) + CPoint(40, 5), 0, 1},  // still row 0
      {rowButton(1), 1, 2},                  // row 1
      {rowButton(4), -1, 2},                 // an empty row
      {{kListX + 5, kListY + 320}, -1, 2},   // leaving the list
      {rowButton(2), 2, 3},
  };
  for (std::size_t s = 0; s < std::size(steps); ++s) {
    SCOPED_TRACE(s);
    MoveTo(steps[s].at);
    EXPECT_EQ(list->Hovered(), steps[s].hovered);
    EXPECT_EQ(HoverSounds(), steps[s].sounds);
    // The highlight has to follow the hovered row in each step, with no other row lit. At -1 all
    // rows are dark.
    for (std::size_t i = 0; i < list->Rows().size(); ++i)
      EXPECT_EQ(IsShownPart(list->Rows()[i]->Highlight()), std::int32_t(i) == steps[s].hovered)
          << i;
  }
}

TEST_F(QuestListCtrlTest, TheWheelOverARowScrollsTheListByARow) {
  CQuestListCtrl* list = MakeList(300);
  list->SetItems(RunningQuests(12));
  // The point is taken before the list scrolls. Row widgets are reused for other items, so the
  // quest at this place changes with the wheel.
  const CPoint at = Middle(*list->Rows()[2]->Button());
  PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
  // The wheel movement sits in the upper 16 bits. Masking -120 gives 0xFF88, so the sign survives
  // the shift as a 16-bit value. A negative movement scrolls down.
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                   win::WPARAM(uint32_t(-120 & 0xFFFF) << 16), toolkit_test::PackPoint(at.x, at.y));
  Pump();
  // One notch moves by the bar's line step of 52, so item 1 takes the place of item 0 with no
  // remainder left.
  EXPECT_EQ(list->ScrollPos(), 52);
  EXPECT_EQ(list->FirstVisible(), 1);
  EXPECT_EQ(list->Rows()[0]->Quest(), Quest(101));
}

TEST_F(QuestListCtrlTest, SubQuestRowsShowStatesBadgesAndTrackingLatestMonthThenHighestId) {
  AddQuest(5, -1, 1, PackedDate(1559, 1), "Unite the province");
  AddQuest(2047, 5, 1, PackedDate(1560, 3), "Take the castle");
  data_.rows[2047].targets = 1;
  data_.rows[2047].kind = 4;
  // Has a target but is in state 3, so the target alone must not make it trackable.
  AddQuest(1500, 5, 3, PackedDate(1560, 3), "Hold the pass");
  data_.rows[1500].targets = 1;
  AddQuest(12, 5, 2, PackedDate(1560, 3), "Win the lord of the river");
  AddQuest(40, 5, 1, PackedDate(1561, 1), "Meet the envoy");  // tracked, but no target
  // Belongs to quest 6, so it must stay out of the list for quest 5 although its month is the
  // latest.
  AddQuest(41, 6, 1, PackedDate(1561, 1), "Another quest's step");
  // The bit is already on after AddQuest. The missing mark in this quest's row therefore comes
  // from its lack of a target, not from a cleared bit.
  ASSERT_TRUE(State().IsQuestShownBit(40));
  CQuestDetailListCtrl* list = MakeDetailList(DetailMode::SubQuests, 300);
  list->SetQuest(Quest(5));
  // 40 is first with January 1561. The other three share March 1560 and follow by falling id:
  // 2047, 1500, 12.
  EXPECT_EQ(list->Items(), Quests({40, 2047, 1500, 12}));
  EXPECT_EQ(list->ScrollBar()->GetMax(), 4 * 52);

  struct Case {
    std::int32_t id;
    std::int32_t stateIcon;
    bool open;
    bool trackEnabled;
    bool tracked;
    bool special;
  };
  // Tracking needs both a running state and a target, which only 2047 has. State 3 shares the icon
  // of a running quest, and the missing badge tells the two apart. The special icon comes from
  // kind 4.
  constexpr Case kCases[] = {
      {40, 29607, true, false, false, false},
      {2047, 29607, true, true, true, true},
      {1500, 29607, false, false, false, false},
      {12, 29608, false, false, false, false},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.id);
    const CQuestDetailListRowWidget& row = *list->Rows()[i];
    EXPECT_EQ(row.Quest(), Quest(c.id));
    EXPECT_EQ(row.Text(), Quest(c.id)->GetName());
    EXPECT_TRUE(IsShownPart(row.StateIcon()));
    EXPECT_EQ(row.ShownStateIcon(), c.stateIcon);
    EXPECT_EQ(IsShownPart(row.OpenBadge()), c.open);
    // The track button is shown for each sub-quest and merely disabled where tracking is not
    // possible.
    EXPECT_TRUE(IsShownPart(row.TrackButton()));
    EXPECT_EQ(row.TrackButton()->IsEnabled(), c.trackEnabled);
    EXPECT_EQ(IsShownPart(row.TrackedMark()), c.tracked);
    EXPECT_EQ(IsShownPart(row.SpecialIcon()), c.special);
    EXPECT_FALSE(IsShownPart(row.LineBullet()));
  }
  // Past the items: empty rows without any part.
  const CQuestDetailListRowWidget& empty = *list->Rows()[4];
  EXPECT_EQ(empty.Quest(), nullptr);
  EXPECT_EQ(empty.Text(), "");
  // The casts give the braced list one element type, which the loop needs in order to deduce it.
  for (const widget* part : {static_cast<const widget*>(empty.TrackButton()),
                             static_cast<const widget*>(empty.TrackedMark()),
                             static_cast<const widget*>(empty.SpecialIcon()),
                             static_cast<const widget*>(empty.StateIcon()),
                             static_cast<const widget*>(empty.OpenBadge())})
    EXPECT_FALSE(IsShownPart(part));
}

TEST_F(QuestListCtrlTest, AFinishedQuestShowsOneLineOnTheThirdRow) {
  AddQuest(5, -1, 1, PackedDate(1559, 1), "Unite the province");
  AddQuest(9, 5, 1, PackedDate(1560, 1), "Take the castle");
  CQuestDetailListCtrl* list = MakeDetailList(DetailMode::SubQuests, 300);
  list->SetQuest(Quest(5));
  ASSERT_EQ(list->ItemCount(), 1);
  State().SetQuestState(5, quest_list::kQuestFinished);
  list->SetQuest(Quest(5));
  // Sub-quest 9 is still running, yet it is no longer listed: the state of the parent decides.
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_EQ(list->ScrollBar()->GetMax(), 0);
  const std::string line = GetMsg(quest_list::kFinishedQuestMessage);
  // Checked first, because with an empty message the row test below would pass without any line
  // being shown.
  ASSERT_EQ(line, "This quest has ended.");
  for (std::size_t i = 0; i < list->Rows().size(); ++i) {
    const CQuestDetailListRowWidget& row = *list->Rows()[i];
    // The line sits in the fixed row with index 2 and does not count as an item, which is why the
    // range above is 0.
    EXPECT_EQ(row.Text(), i == 2 ? line : std::string()) << i;
    EXPECT_EQ(row.Quest(), nullptr);
    EXPECT_FALSE(IsShownPart(row.TrackButton()));
  }
}

TEST_F(QuestListCtrlTest, TheLinePagesShowTheFirstSubQuestsLinesBulletedAndWrapped) {
  AddQuest(5, -1, 1, PackedDate(1559, 1), "Unite the province");
  // The parent's own failure line must not appear. The page takes its lines from a sub-quest.
  data_.rows[5].failure = {"The lord falls"};
  AddQuest(30, 5, 1, PackedDate(1561, 1), "Meet the envoy");  // first, without lines
  AddQuest(20, 5, 1, PackedDate(1560, 1), "Take the castle");
  data_.rows[20].failure = {"The castle is lost",
                            "The army of the clan is beaten in the field before the castle "
                            "falls to the enemy"};
  AddQuest(10, 5, 1, PackedDate(1559, 6), "Hold the pass");
  data_.rows[10].completion = {"Gold 500"};

  struct Case {
    DetailMode mode;
    std::int32_t lineQuest;
    std::vector<std::string> firstLines;
  };
  // The page uses the first sub-quest in list order that has lines of its kind. Quest 30 is first
  // by month but has none, so the failure page falls to 20. For completion 20 has none either,
  // which leaves 10.
  const Case cases[] = {
      {DetailMode::FailureLines, 20, {"The castle is lost", "The army"}},
      {DetailMode::CompletionLines, 10, {"Gold 500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    CQuestDetailListCtrl* list = MakeDetailList(c.mode, 300);
    list->SetQuest(Quest(5));
    EXPECT_EQ(list->LineQuest(), Quest(c.lineQuest));
    // Each line counts as one row however often it wraps, so the two failure lines make 104
    // pixels.
    EXPECT_EQ(list->ScrollBar()->GetMax(), std::int32_t(c.firstLines.size()) * 52);
    for (std::size_t i = 0; i < list->Rows().size(); ++i) {
      const CQuestDetailListRowWidget& row = *list->Rows()[i];
      const bool line = i < c.firstLines.size();
      // Searching backwards from position 0 tests whether the text starts with the given words.
      // The long line can then be checked without knowing where it breaks.
      EXPECT_EQ(row.Text().rfind(line ? c.firstLines[i] : "", 0), 0u) << row.Text();
      EXPECT_EQ(IsShownPart(row.LineBullet()), line) << i;
      // A row with a line carries no quest, so it has nothing to track and no state to show.
      EXPECT_EQ(row.Quest(), nullptr);
      EXPECT_FALSE(IsShownPart(row.TrackButton()));
      EXPECT_FALSE(IsShownPart(row.StateIcon()));
      EXPECT_FALSE(IsShownPart(row.OpenBadge()));
    }
    if (c.mode == DetailMode::FailureLines)
      EXPECT_NE(list->Rows()[1]->Text().find('\n'), std::string::npos) << "wrapped to 400 px";
    // No quest, or a slot that is not valid: empty rows and a zero range.
    for (const CQuest* none :
         {static_cast<const CQuest*>(nullptr), static_cast<const CQuest*>(Quest(77))}) {
      // Set on a list that was just filled, so the old lines and bullets have to be cleared away.
      list->SetQuest(none);
      EXPECT_EQ(list->ScrollBar()->GetMax(), 0);
      EXPECT_EQ(list->Rows()[0]->Text(), "");
      EXPECT_FALSE(IsShownPart(list->Rows()[0]->LineBullet()));
    }
  }
}

TEST_F(QuestListCtrlTest, TheTrackButtonFlipsTheGameStatesTrackedBit) {
  AddQuest(5, -1, 1, PackedDate(1559, 1), "Unite the province");
  AddQuest(8, 5, 1, PackedDate(1560, 2), "Take the castle");
  data_.rows[8].targets = 1;
  AddQuest(9, 5, 1, PackedDate(1560, 1), "Meet the envoy");  // no target
  CQuestDetailListCtrl* list = MakeDetailList(DetailMode::SubQuests, 156);
  list->SetQuest(Quest(5));
  // February comes before January in this order, so row 0 is quest 8 and row 1 is quest 9. The
  // clicks below depend on it.
  ASSERT_EQ(list->Items(), Quests({8, 9}));
  const CQuestDetailListRowWidget& trackable = *list->Rows()[0];
  ASSERT_TRUE(State().IsQuestShownBit(8));
  // The mark has to be on at the start, so that the first click switches it off and the second on
  // again.
  ASSERT_TRUE(IsShownPart(trackable.TrackedMark()));

  ClickOn(*trackable.TrackButton());
  EXPECT_FALSE(State().IsQuestShownBit(8));
  // The same row widget is looked at after each click, so the toggle must refresh the mark without
  // the quest being set again.
  EXPECT_FALSE(IsShownPart(trackable.TrackedMark()));
  ClickOn(*trackable.TrackButton());
  EXPECT_TRUE(State().IsQuestShownBit(8));
  EXPECT_TRUE(IsShownPart(trackable.TrackedMark()));
  // A sub-quest without a target keeps its bit: its button takes no click.
  ClickOn(*list->Rows()[1]->TrackButton());
  EXPECT_TRUE(State().IsQuestShownBit(9));
  // A null quest is ignored: the call returns and quest 8 keeps its bit.
  list->ToggleTracked(nullptr);
  EXPECT_TRUE(State().IsQuestShownBit(8));
}

TEST_F(QuestListCtrlTest, FinalizeEmptiesTheItemsAndTheRowPool) {
  CQuestListCtrl* list = MakeList(156);
  list->SetItems(RunningQuests(2));
  // 156 / 52 is exactly three rows, and the pool holds one more for a list that has slid. It has
  // four rows although there are just two items.
  EXPECT_EQ(list->Rows().size(), 4u);
  list->Finalize();
  EXPECT_TRUE(list->Items().empty());
  EXPECT_TRUE(list->Rows().empty());
  // Finalize empties the list but the object lives on, so its type can still be asked for.
  EXPECT_TRUE(list->IsKindOf(quest_list::kListTypeId));
  EXPECT_EQ(list->GetTypeId(), 415);
}

}  // namespace
