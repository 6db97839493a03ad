// The information list control: its tabs, marker column and select-all button, the seven
// notifications, the trait-column watch, the typed record operations, a tab switch carrying
// the rows, and the info buttons' dialogs; driven by posted clicks on the null window driver.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/ui/lists/list_cell_styles.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using toolkit_test::ToolkitFrameTest;

// The rows show officers of a test world; the columns read their ids.
using ctrl_record = CBushou;

// The tests run real list controls over eight officers of a fixture world, with a small column
// table whose cells show the officers' ids. MakeCtrl builds a control under the root, fills it,
// initialises it and runs one frame; the tests then act through its methods or posted mouse
// messages and need another frame before they look at the outcome of a click. Trait choice 2 in
// the system configuration and the dialog recorder are shared by the whole process, so SetUp saves
// or resets them and TearDown puts them back.
int32_t CtrlRecordValue(void* record) { return static_cast<ctrl_record*>(record)->GetIndex(); }
// The text lives in one static buffer, so the pointer is good only until the next call; a caller
// that needs two texts must copy the first. Sixteen bytes hold the longest 32-bit number, 11
// characters with its sign, and the final zero.
const char* CtrlRecordText(void* record) {
  static char text[16];
  std::snprintf(text, sizeof text, "%d", CtrlRecordValue(record));
  return text;
}
bool CtrlRecordLess(const list_row_state& a, const list_row_state& b) {
  return CtrlRecordValue(a.data) < CtrlRecordValue(b.data);
}
// The caption of the column that follows trait choice 2.
const char* CtrlTraitCaption() {
  // The choice is read from the configuration at each call, so a header changes only when its
  // caption is asked for again. The buffer is separate from the one for cell texts, and filling a
  // row does not overwrite the caption.
  static char caption[16];
  std::snprintf(caption, sizeof caption, "Trait %d",
                CSystemConfig::GetInstance().GetTraitColumn(2));
  return caption;
}

// 0 "Value", 1 "Id" (descending with its own comparator), 2 the trait column.
constexpr column_desc kCtrlColumns[] = {
    {COLUMN_RIGHT, 60, "Value", CtrlRecordText, CtrlRecordLess, nullptr, CtrlRecordValue, nullptr},
    {COLUMN_LEFT, 50, "Id", CtrlRecordText, CtrlRecordLess, CtrlRecordLess, CtrlRecordValue,
     nullptr},
    {COLUMN_LEFT, 90, "", CtrlRecordText, CtrlRecordLess, nullptr, CtrlRecordValue,
     CtrlTraitCaption},
};
// There is no range check: the id indexes the table directly and must be 0 to 2. The end mark of
// an id list must therefore be recognised before this is called.
const column_desc* CtrlColumn(int32_t id) { return &kCtrlColumns[id]; }

// Both pages begin with column 0 and differ in the second, so a list with the marker has the trait
// column at index 2 of page 1. The id lists stop at their end mark and the definitions at an empty
// entry; without these the control would read past the arrays.
constexpr int32_t kCtrlFirstIds[] = {0, 1, kColumnListEnd};
constexpr int32_t kCtrlTraitIds[] = {0, 2, kColumnListEnd};
constexpr ListDefinition kCtrlDefs[] = {
    {kCtrlFirstIds, "Abc", list_cell_kind::kNoDecoration, 0},
    {kCtrlTraitIds, "Abcdef", list_cell_kind::kNoDecoration, 0},
    {},
};

constexpr int32_t kCtrlWidth = 500;
constexpr int32_t kCtrlHeight = 400;

class ListCtrlTest : public ToolkitFrameTest {
 protected:
  // The configuration's trait choice is saved before a test can alter it, and the recorder starts
  // empty so that journal checks count only this test's dialogs. The records are pointers into
  // world_ and stay valid for the whole test.
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    ASSERT_TRUE(pictures_.Mount([](int32_t) { return 0xFF808080u; }));
    root_ = MakeRoot();
    for (int32_t i = 0; i < 8; ++i) records_.push_back(&world_.Bushou(i));
    saved_trait_ = CSystemConfig::GetInstance().GetTraitColumn(2);
    GetInfoListDialogRecorder() = CInfoListDialogRecorder{};
  }
  void TearDown() override {
    // The trait choice outlives the fixture, so a changed value would give later tests other
    // captions. Replacing the recorder also drops the callbacks a test has set, some of which
    // refer to its local variables.
    CSystemConfig::GetInstance().GetOptions().SetSortSetting(2, saved_trait_);
    GetInfoListDialogRecorder() = CInfoListDialogRecorder{};
    ShutdownWidgets();
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // Builds a control in the order it needs: constructor, records and pages, Initialize, then a
  // frame. The control is made as a child of root_, and no test deletes one itself.
  CListCtrl<ctrl_record>* MakeCtrl(int32_t limit, int32_t style, bool tabs = true,
                                   bool selectAll = true) {
    auto* ctrl =
        new CListCtrl<ctrl_record>(root_, 10, 20, kCtrlWidth, kCtrlHeight, limit, style, nullptr);
    // The control receives the officers that records_ holds at this moment. Officers pushed later
    // are not shown until a test adds them to a list.
    std::vector<ctrl_record*> items;
    for (ctrl_record* r : records_) items.push_back(r);
    ctrl->SetupWithRecords(kCtrlDefs, items.begin(), items.end(), &CtrlColumn, 0, tabs, selectAll);
    ctrl->Initialize();
    Frame();
    return ctrl;
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  // The numbers are places in records_, not officer numbers. The two agree for the first eight
  // only; place 8 is officer 100 in the test that adds more.
  std::vector<ctrl_record*> Pointers(std::initializer_list<int32_t> ids) {
    std::vector<ctrl_record*> out;
    for (int32_t id : ids) out.push_back(records_[size_t(id)]);
    return out;
  }
  // The header text of a column of a list.
  static std::string HeaderText(const column_list_widget& list, int32_t column) {
    // A column or header that does not exist reads as an empty text, so a wrong column number
    // shows up as a failed comparison instead of a crash.
    const list_column* c = list.GetColumn(column);
    return c != nullptr && c->header != nullptr ? c->header->GetLabelText() : "";
  }

  list_pictures::mounted_list_pictures pictures_;
  widget* root_ = nullptr;
  fixtures::TestWorld world_;
  std::vector<ctrl_record*> records_;
  uint16_t saved_trait_ = 0;
};

TEST_F(ListCtrlTest, TabsMarkerColumnAndSelectAllButtonTakeTheirPlaces) {
  CListCtrl<ctrl_record>* ctrl = MakeCtrl(5, 0);
  EXPECT_EQ(ctrl->GetTypeId(), 56);
  EXPECT_TRUE(ctrl->IsKindOf(57));
  ASSERT_NE(ctrl->GetTabWidget(), nullptr);
  ASSERT_EQ(ctrl->GetListCount(), 2);
  // A 3-letter caption still gets 57 pixels, a 6-letter one 10 x 6 + 17.
  EXPECT_EQ(ctrl->GetTabWidget()->GetTabButton(0)->width, 57);
  EXPECT_EQ(ctrl->GetTabWidget()->GetTabButton(1)->width, 77);
  for (int32_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    const column_list_widget* list = ctrl->GetList(page);
    ASSERT_EQ(list->GetColumnCount(), 3);
    const list_column* marker = list->GetColumn(0);
    EXPECT_EQ(marker->width, 26);
    // The pending mark depends on whether the header has been built yet, so it is masked out and
    // the remaining flags are compared exactly.
    EXPECT_EQ(marker->flags & ~column_flag::kHeaderPending, 0x100000U);
    ASSERT_NE(marker->header, nullptr);
    ASSERT_NE(marker->header->FirstChild(), nullptr);
    EXPECT_EQ(
        static_cast<picture_widget*>(marker->header->FirstChild())->GetElement()->GetImageId(),
        kColumnHeaderImage);
    EXPECT_EQ(list->x, 2);
    EXPECT_EQ(list->y, 32);
    // The page gives up 32 pixels for the tabs above and 32 for the button strip below: 400 - 32 -
    // 32 = 336. The button is 28 high at y 372 and so ends level with the control's lower edge.
    EXPECT_EQ(list->height, kCtrlHeight - 32 - 32);
  }
  image_button* button = ctrl->GetSelectAllButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->x, 2);
  EXPECT_EQ(button->y, kCtrlHeight - 28);
  EXPECT_EQ(button->width, 114);
  EXPECT_EQ(button->height, 28);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(button->GetStateImage(i), 29510 + i);
}

// The officer lists' seven captions, 559 pixels of tabs by the letter rule, on a list 430 wide
// (a two-list page's half): the strip keeps within the list, each tab narrowed in proportion,
// so a list beside it keeps its own tabs in sight.
TEST_F(ListCtrlTest, TabsLongerThanTheListAreNarrowedToItsWidth) {
  // By the letter rule of 10 pixels a letter plus 17, these captions ask for 67, 97, 67, 67, 107,
  // 77 and 77, together 559. Changing a caption changes that sum, and the 107, 67 and 559 used
  // further down have to follow.
  constexpr ListDefinition kLongDefs[] = {
      {kCtrlFirstIds, "Basic", list_cell_kind::kNoDecoration, 0},
      {kCtrlFirstIds, "Military", list_cell_kind::kNoDecoration, 0},
      {kCtrlFirstIds, "Serve", list_cell_kind::kNoDecoration, 0},
      {kCtrlFirstIds, "Order", list_cell_kind::kNoDecoration, 0},
      {kCtrlFirstIds, "Character", list_cell_kind::kNoDecoration, 0},
      {kCtrlFirstIds, "Growth", list_cell_kind::kNoDecoration, 0},
      {kCtrlFirstIds, "Traits", list_cell_kind::kNoDecoration, 0},
      {},
  };
  constexpr int32_t kNarrow = 430;
  auto* ctrl = new CListCtrl<ctrl_record>(root_, 10, 20, kNarrow, kCtrlHeight, 5, 0, nullptr);
  std::vector<ctrl_record*> items(records_.begin(), records_.end());
  ctrl->SetupWithRecords(kLongDefs, items.begin(), items.end(), &CtrlColumn, 0, true, true);
  ctrl->Initialize();
  Frame();
  tab_widget* tabs = ctrl->GetTabWidget();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 7);
  int32_t end = tabs->GetTabButton(0)->x;
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const image_button* tab = tabs->GetTabButton(i);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->x, end) << "the tabs stand side by side";
    end = tab->x + tab->width;
  }
  EXPECT_LE(end, kNarrow);
  // Each width is rounded down and loses less than one pixel, so seven tabs together lose less
  // than seven. That is the whole tolerance.
  EXPECT_GE(end, kNarrow - 7) << "the strip still spans the list";
  // In proportion: "Character" (107 by the rule) stays the widest, "Basic" (67) keeps 4/7 of it.
  const int32_t strip = kNarrow - tabs->GetTabButton(0)->x;
  EXPECT_EQ(tabs->GetTabButton(4)->width, 107 * strip / 559);
  EXPECT_EQ(tabs->GetTabButton(0)->width, 67 * strip / 559);
}

TEST_F(ListCtrlTest, SelectAllStopsAtTheLimitAndTheButtonTurnsToClear) {
  CListCtrl<ctrl_record>* ctrl = MakeCtrl(5, 0);
  int32_t signals = 0;
  int32_t pairs = 0;
  // The same event is counted along two routes, the connected signal and the plain function with
  // its user pointer. Five rows change in SelectAll, yet each route must report once for the whole
  // action.
  ctrl->Signal(list_signal::kClickEnd).Connect([&](widget* w) {
    EXPECT_EQ(w, ctrl);
    ++signals;
  });
  ctrl->Callback(list_signal::kClickEnd) = {
      [](void* user, widget*) { ++*static_cast<int32_t*>(user); }, &pairs};
  ctrl->SelectAll();
  column_list_widget* list = ctrl->GetCurrentList();
  EXPECT_EQ(list->GetSelectedWeight(), 5);
  int32_t selected = 0;
  for (int32_t i = 0; i < list->GetRowCount(); ++i)
    selected += list->GetRow(i)->IsSelected() ? 1 : 0;
  EXPECT_EQ(selected, 5);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(ctrl->GetSelectAllButton()->GetStateImage(i), 29506 + i);
  EXPECT_EQ(signals, 1);
  EXPECT_EQ(pairs, 1);
  // The button's click now clears.
  Frame();
  const image_button* button = ctrl->GetSelectAllButton();
  // The position is read after the frame and the click lands at 50, 14, well inside a button of
  // 114 by 28. The click takes the clearing path only because the limit is still reached.
  const CPoint at = button->GetAbsolutePosition();
  Click(at.x + 50, at.y + 14);
  Frame();
  EXPECT_EQ(list->GetSelectedWeight(), 0);
  EXPECT_EQ(ctrl->GetSelectAllButton()->GetStateImage(0), 29510);
  EXPECT_EQ(signals, 2);
}

// The lock must be on both pages, not just on the one shown, or a tab switch would open the rows
// for selection. A limit of 3 leaves the flag off.
TEST_F(ListCtrlTest, ALimitBelowOneMakesEveryPageReadOnly) {
  CListCtrl<ctrl_record>* ctrl = MakeCtrl(0, 0);
  for (int32_t page = 0; page < ctrl->GetListCount(); ++page)
    EXPECT_NE(ctrl->GetList(page)->GetStyleFlags() & row_style::kSelectLock, 0U);
  CListCtrl<ctrl_record>* open = MakeCtrl(3, 0);
  EXPECT_EQ(open->GetList(0)->GetStyleFlags() & row_style::kSelectLock, 0U);
}

TEST_F(ListCtrlTest, SingleSelectionOrStyleBit3ShowsNeitherMarkerNorButton) {
  for (const int32_t style : {1, 8}) {
    SCOPED_TRACE(style);
    CListCtrl<ctrl_record>* ctrl = MakeCtrl(1, style);
    EXPECT_EQ(ctrl->GetSelectAllButton(), nullptr);
    const column_list_widget* list = ctrl->GetList(0);
    // Two columns instead of three: Value moves up to index 0 when the marker is left out. Code
    // that reads a fixed column index must allow for this shift.
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumn(0)->GetCaption(), std::string("Value"));
    // Without the button the lists take the whole height below the tabs.
    EXPECT_EQ(list->height, kCtrlHeight - 32);
  }
  // Without tabs the single list fills the control.
  CListCtrl<ctrl_record>* single = MakeCtrl(1, 1, false);
  EXPECT_EQ(single->GetTabWidget(), nullptr);
  ASSERT_EQ(single->GetListCount(), 1);
  EXPECT_EQ(single->GetCurrentList()->x, 0);
  EXPECT_EQ(single->GetCurrentList()->height, kCtrlHeight);
  EXPECT_EQ(single->GetCurrentList()->GetRowCount(), 8);
}

// The page that is left hands over its rows, so a page holds records only while it is shown. The
// eight rows from MakeCtrl and the twelve added make 20, which gives the list enough length for a
// scroll offset of 64.
TEST_F(ListCtrlTest, ATabSwitchCarriesRowsSelectionAndScrollToTheNewPage) {
  CListCtrl<ctrl_record>* ctrl = MakeCtrl(5, 0);
  for (int32_t i = 0; i < 12; ++i) records_.push_back(&world_.Bushou(100 + i));
  std::vector<ctrl_record*> more;
  for (size_t i = 8; i < records_.size(); ++i) more.push_back(records_[i]);
  // Only the shown page holds rows.
  CListCtrl<ctrl_record>::AddRecords(ctrl->GetList(0), more.begin(), more.end());
  Frame();
  EXPECT_EQ(ctrl->GetList(1)->GetRowCount(), 0);
  // Two separate rows are picked so that the comparison after the switch checks which records are
  // selected and in what order, not just how many.
  const std::vector<ctrl_record*> picked = Pointers({1, 3});
  EXPECT_EQ(ctrl->FocusRecords(picked.begin(), picked.end(), true), 2);
  ctrl->GetList(0)->SetScrollOffset(64);
  Frame();
  int32_t tabSignals = 0;
  ctrl->Signal(list_signal::kTabChange).Connect([&](widget*) { ++tabSignals; });
  ctrl->GetTabWidget()->SelectTab(1);
  Frame();
  EXPECT_EQ(tabSignals, 1);
  EXPECT_EQ(ctrl->GetCurrentTab(), 1);
  column_list_widget* page = ctrl->GetCurrentList();
  ASSERT_EQ(page, ctrl->GetList(1));
  EXPECT_EQ(page->GetRowCount(), 20);
  EXPECT_EQ(page->GetSelectedWeight(), 2);
  EXPECT_EQ(page->GetScrollOffset(), 64);
  std::vector<ctrl_record*> selected;
  EXPECT_EQ(ctrl->GetSelectedRecords(selected), 2);
  EXPECT_EQ(selected, picked);
  // Back again: the rows are copied from the page shown.
  ctrl->GetTabWidget()->SelectTab(0);
  Frame();
  EXPECT_EQ(ctrl->GetCurrentList()->GetRowCount(), 20);
  EXPECT_EQ(ctrl->GetCurrentList()->GetSelectedWeight(), 2);
}

TEST_F(ListCtrlTest, SelectAndFocusRecordsCountTheirRowsAndFollowTheButton) {
  CListCtrl<ctrl_record>* ctrl = MakeCtrl(2, 0);
  const std::vector<ctrl_record*> two = Pointers({0, 5});
  EXPECT_EQ(ctrl->FocusRowsOfItems(two.begin(), two.end(), true), 2);
  EXPECT_EQ(ctrl->GetCurrentList()->GetSelectedWeight(), 2);
  // The limit is reached: the button offers to clear.
  EXPECT_EQ(ctrl->GetSelectAllButton()->GetStateImage(0), 29506);
  // Officer 99 exists in the world but has no row in this control, so he is not counted and the
  // result is 0. The return value is the number of rows found, not the number of records passed.
  std::vector<ctrl_record*> none = {&world_.Bushou(99)};
  EXPECT_EQ(ctrl->FocusRecords(none.begin(), none.end(), true), 0);
  // The toolkit's select-rows operation: a selected row loses its selection.
  EXPECT_EQ(ctrl->SelectRowsOfItems(two.begin(), two.begin() + 1, true), 1);
  EXPECT_EQ(ctrl->GetCurrentList()->GetSelectedWeight(), 1);
  EXPECT_EQ(ctrl->GetSelectAllButton()->GetStateImage(0), 29510);
}

TEST_F(ListCtrlTest, RowSelectionAndHoverAndRightClicksReachTheSignalsAndPairs) {
  CListCtrl<ctrl_record>* ctrl = MakeCtrl(5, 0);
  std::array<int32_t, kListSignalCount> signals{};
  std::array<int32_t, kListSignalCount> pairs{};
  // The index is captured by value because it changes with each turn, while the counters are
  // captured by reference. Each function pair gets the address of its own counter, since a plain
  // function pointer can't capture anything.
  for (int32_t i = 0; i < kListSignalCount; ++i) {
    ctrl->Signal(list_signal(i)).Connect([&signals, i](widget*) { ++signals[size_t(i)]; });
    ctrl->callbacks[size_t(i)] = {[](void* user, widget*) { ++*static_cast<int32_t*>(user); },
                                  &pairs[size_t(i)]};
  }
  // A click on the first row's value cell: the page's list at (2, 32) in the control.
  const CPoint origin = ctrl->GetAbsolutePosition();
  // Across, 2 leads to the page and 60 passes the 26-pixel marker into the Value column, which
  // runs from 26 to 86. Down, 32 are the tabs, 32 the header and 14 reaches into the first row.
  const CPoint row(origin.x + 2 + 60, origin.y + 32 + 32 + 14);
  Click(row.x, row.y);
  Frame();
  EXPECT_EQ(ctrl->GetCurrentList()->GetSelectedWeight(), 1);
  // Selecting and hovering may be reported more than once for one click, so only a lower bound is
  // checked. The end of the click has to come exactly once.
  EXPECT_GE(signals[size_t(list_signal::kSelect)], 1);
  EXPECT_GE(signals[size_t(list_signal::kHover)], 1);
  EXPECT_EQ(signals[size_t(list_signal::kClickEnd)], 1);
  PostMouse(toolkit_test::win::WM_RBUTTONDOWN, row.x, row.y, toolkit_test::win::MK_RBUTTON);
  PostMouse(toolkit_test::win::WM_RBUTTONUP, row.x, row.y);
  Pump();
  Frame();
  EXPECT_EQ(signals[size_t(list_signal::kRightButtonUp)], 1);
  // The control covers x 10 to 510 and y 20 to 420, so this point is outside it and makes the
  // pointer leave. The pointed record is still the first one afterwards.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, 1200, 700);
  Pump();
  Frame();
  EXPECT_EQ(signals[size_t(list_signal::kLeave)], 1);
  // Nothing raises signal 2 but a call from outside.
  EXPECT_EQ(signals[size_t(list_signal::kNotify)], 0);
  ctrl->OnListNotify(ctrl->GetCurrentList());
  EXPECT_EQ(signals[size_t(list_signal::kNotify)], 1);
  EXPECT_EQ(signals, pairs);
  EXPECT_EQ(ctrl->GetPointedRecord(), records_[0]);
}

TEST_F(ListCtrlTest, ATraitChoiceChangeRecaptionsEveryPageOfEveryControlAtTheNextUpdate) {
  // The choice is set before the controls are made, because their headers take the caption while
  // being built. Every control has to notice a later change by itself; one shared note of the last
  // choice would be used up by the first control's Update.
  CSystemConfig::GetInstance().GetOptions().SetSortSetting(2, 4);
  CListCtrl<ctrl_record>* first = MakeCtrl(5, 0);
  CListCtrl<ctrl_record>* second = MakeCtrl(5, 0);
  CListCtrl<ctrl_record>* disabled = MakeCtrl(5, 0);
  for (CListCtrl<ctrl_record>* ctrl : {first, second, disabled})
    EXPECT_EQ(HeaderText(*ctrl->GetList(1), 2), "Trait 4");
  disabled->SetDisabled(true);
  // Rows the renderers have restyled carry no change mark any more.
  for (int32_t i = 0; i < first->GetCurrentList()->GetRowCount(); ++i)
    first->GetCurrentList()->GetRow(i)->SetChanged(false);
  CSystemConfig::GetInstance().GetOptions().SetSortSetting(2, 9);
  for (CListCtrl<ctrl_record>* ctrl : {first, second, disabled}) ctrl->Update();
  for (CListCtrl<ctrl_record>* ctrl : {first, second}) {
    // The second page is not shown: its header follows all the same.
    EXPECT_EQ(HeaderText(*ctrl->GetList(1), 2), "Trait 9");
    const column_list_widget* list = ctrl->GetCurrentList();
    // The marks were cleared before the choice changed, so a set mark here comes from the
    // recaptioning. It is needed because the cells under the new caption have to be styled again,
    // not only the header.
    for (int32_t i = 0; i < list->GetRowCount(); ++i)
      EXPECT_NE(list->GetRowFlags(i) & row_flag::kChanged, 0U);
  }
  EXPECT_EQ(HeaderText(*disabled->GetList(1), 2), "Trait 4");
  // Once shown again the disabled control catches up.
  disabled->SetDisabled(false);
  disabled->Update();
  EXPECT_EQ(HeaderText(*disabled->GetList(1), 2), "Trait 9");
}

TEST_F(ListCtrlTest, TheOfficerTablesColumn172FollowsTraitChoice2OnHiddenPagesOfTwoControls) {
  for (const int32_t id : {7, 8}) {
    // The two traits need different names, or a header that never changed would pass. The names
    // are cut to the size of the field, and the ASSERT_STRNE below confirms that they still
    // differ.
    CTokusei* trait = world_.Record<CTokusei>(id);
    std::snprintf(trait->name, sizeof trait->name, "Trait no %d", id);
  }
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  options.SetSortSetting(2, 7);
  std::vector<CListCtrl<CBushou>*> ctrls;
  for (int32_t i = 0; i < 2; ++i) {
    auto* ctrl = new CListCtrl<CBushou>(root_, 0, 0, 700, 400, 5, 0, nullptr);
    ctrl->SetupWithRecords(GetBushouListLayout(5), records_.begin(), records_.end(),
                           &GetBushouColumn, 0, true, true);
    ctrl->Initialize();
    ctrls.push_back(ctrl);
  }
  Frame();
  // Layout 5 ends with the tab "Trait3": the name and column 172 after the marker column.
  for (CListCtrl<CBushou>* ctrl : ctrls) {
    ASSERT_EQ(ctrl->GetListCount(), 5);
    EXPECT_EQ(HeaderText(*ctrl->GetList(4), 2), world_.Record<CTokusei>(7)->GetName());
  }
  ASSERT_STRNE(world_.Record<CTokusei>(7)->GetName(), world_.Record<CTokusei>(8)->GetName());
  // Here only a frame is run, so the change must reach both controls through the ordinary widget
  // update. The column is on the fifth page, which is not shown.
  options.SetSortSetting(2, 8);
  Frame();
  for (CListCtrl<CBushou>* ctrl : ctrls) {
    EXPECT_EQ(HeaderText(*ctrl->GetList(4), 2), world_.Record<CTokusei>(8)->GetName());
  }
}

// Setup is called without records or a frame, since the functions are assigned while the pages are
// made. The pairing is easy to mix up: the kind kEditOfficer takes the condition style, and
// kEditOfficerRow takes the officer style and no element function. The 1 in the first definition
// makes only that page large.
TEST_F(ListCtrlTest, TheDefinitionsCellKindGivesTheListsItsDrawFunctions) {
  constexpr ListDefinition defs[] = {
      {kCtrlFirstIds, "Basic", list_cell_kind::kDefault, 1},
      {kCtrlFirstIds, "Edit", list_cell_kind::kEditOfficer, 0},
      {kCtrlFirstIds, "Row", list_cell_kind::kEditOfficerRow, 0},
      {},
  };
  auto* ctrl = new CListCtrl<ctrl_record>(root_, 0, 0, 400, 300, 1, 1, nullptr);
  ctrl->Setup(defs, 0, &CtrlColumn, true, false);
  EXPECT_EQ(ctrl->GetList(0)->cell_builder, &DecorateOfficerCell);
  EXPECT_EQ(ctrl->GetList(0)->cell_style, &StyleOfficerCell);
  EXPECT_EQ(ctrl->GetList(0)->IsLarge(), 1);
  EXPECT_EQ(ctrl->GetList(1)->cell_builder, &DecorateEditOfficerCell);
  EXPECT_EQ(ctrl->GetList(1)->cell_style, &StyleEditConditionCell);
  EXPECT_EQ(ctrl->GetList(2)->cell_builder, nullptr);
  EXPECT_EQ(ctrl->GetList(2)->cell_style, &StyleEditOfficerCell);
  EXPECT_EQ(ctrl->GetList(0)->cell_badge_builder, nullptr);
}

TEST_F(ListCtrlTest, TheInfoButtonsOpenTheirDialogsWithTheOwnerDisabled) {
  auto* owner = new widget(root_, 0, 0, 800, 600, 1);
  auto* ctrl =
      new CInfoListCtrl<ctrl_record>(owner, 10, 20, kCtrlWidth, kCtrlHeight, 5, 0, nullptr, owner);
  std::vector<ctrl_record*> items = records_;
  ctrl->Setup(kCtrlDefs, items.begin(), items.end(), &CtrlColumn, 0, true, true);
  ctrl->Initialize();
  Frame();
  ASSERT_NE(ctrl->GetSelectAllButton(), nullptr);
  ASSERT_NE(ctrl->GetDetailsButton(), nullptr);
  ASSERT_NE(ctrl->GetTraitSortButton(), nullptr);
  // The buttons follow each other in steps of 116, a width of 114 and a gap of 2: x 2, 118 and
  // 234. The trait button is last and can be wider without moving the others.
  EXPECT_EQ(ctrl->GetDetailsButton()->x, 2 + 116);
  EXPECT_EQ(ctrl->GetTraitSortButton()->x, 2 + 116 + 116);
  EXPECT_EQ(ctrl->GetTraitSortButton()->width, 144);
  EXPECT_EQ(ctrl->GetDetailsButton()->y, kCtrlHeight - 28);
  EXPECT_EQ(ctrl->GetDetailsButton()->GetStateImage(0), 29514);
  EXPECT_EQ(ctrl->GetTraitSortButton()->GetStateImage(0), 31792);
  CInfoListDialogRecorder& recorder = GetInfoListDialogRecorder();
  bool ownerDisabled = false;
  // The callback runs while the dialog is open, the only moment when the owner's state can be seen
  // switched. After the click the owner must be usable again, so both moments are checked.
  recorder.on_details = [&] { ownerDisabled = owner->HasState(widget_state::kHidden); };
  const CPoint at = ctrl->GetDetailsButton()->GetAbsolutePosition();
  Click(at.x + 50, at.y + 14);
  Frame();
  ASSERT_EQ(recorder.journal.size(), 1U);
  EXPECT_EQ(recorder.journal[0], "details mode 11 flag 1 records 8 scroll 0 start 1");
  EXPECT_EQ(recorder.details_records.front(), records_[0]);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_FALSE(owner->HasState(widget_state::kHidden));
  // The settings dialog changes a trait choice: the next Update refreshes the columns.
  recorder.on_trait_sort = [] { CSystemConfig::GetInstance().GetOptions().SetSortSetting(2, 11); };
  ctrl->OpenTraitSort();
  EXPECT_EQ(recorder.journal.back(), "trait sort settings");
  Frame();
  EXPECT_EQ(HeaderText(*ctrl->GetList(1), 2), "Trait 11");
}

// The list has neither tabs nor a select-all button, yet the 32-pixel strip remains because the
// details button needs it, leaving 268. With no rows OpenDetails returns before any dialog is
// recorded.
TEST_F(ListCtrlTest, TheDetailsButtonOfAnEmptyListOpensNothing) {
  auto* ctrl = new CInfoListCtrl<ctrl_record>(root_, 0, 0, 400, 300, 1, 1, nullptr, nullptr);
  std::vector<ctrl_record*> none;
  ctrl->Setup(kCtrlDefs, none.begin(), none.end(), &CtrlColumn, 0, false, true);
  // Single selection: no select-all button, the details button first in the row.
  EXPECT_EQ(ctrl->GetSelectAllButton(), nullptr);
  EXPECT_EQ(ctrl->GetDetailsButton()->x, 0);
  EXPECT_EQ(ctrl->GetCurrentList()->height, 300 - 32);
  ctrl->OpenDetails();
  EXPECT_TRUE(GetInfoListDialogRecorder().journal.empty());
}

}  // namespace
