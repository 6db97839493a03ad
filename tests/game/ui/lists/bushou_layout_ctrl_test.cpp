// Every officer list layout built into a list control: its tabs, each page's columns (captions,
// widths, caption getters after the marker column) and cell functions equal the layout
// transcription (tests/game/world/columns/bushou_list_layouts.csv) and the officer table; and
// the layout a selection command hands its dialog sets up the same control.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/command/list_select_params.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/ui/lists/list_cell_styles.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// The included text becomes the initializer, so the csv file must itself form a C++ string
// literal.
constexpr const char* kLayoutCtrlCsv =
#include "tests/game/world/columns/bushou_list_layouts.csv"
    ;

// One record of the transcription. The cells field is a key for LayoutCtrlCellsOf, and columns
// holds ids for GetBushouColumn without the marker column, which the control adds itself.
struct layout_ctrl_tab {
  std::string caption;
  std::string cells;
  std::int32_t tall_rows = 0;
  std::vector<std::int32_t> columns;
};

// The transcription's tabs by layout (index 0 unused).
std::vector<std::vector<layout_ctrl_tab>> ReadLayoutCtrlTabs() {
  // Layout numbers start at 1 and are used as indices directly, hence the extra element.
  std::vector<std::vector<layout_ctrl_tab>> layouts(kBushouListLayoutCount + 1);
  std::istringstream in(kLayoutCtrlCsv);
  std::string line;
  // Two lines come before the first record and are dropped unread; a record placed there would be
  // lost without an error.
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line)) {
    // An empty line would otherwise reach std::stoi with an empty string, which throws.
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string layout, tab, tall, ids;
    layout_ctrl_tab t;
    std::getline(fields, layout, ',');
    // The tab field is read only to step past it: a layout's tabs are numbered by the order of
    // their lines, so that order matters.
    std::getline(fields, tab, ',');
    // Fields are split at each comma with no quoting, so a caption cannot contain one.
    std::getline(fields, t.caption, ',');
    std::getline(fields, t.cells, ',');
    std::getline(fields, tall, ',');
    // Without a delimiter this takes the rest of the line. The ids are separated by blanks, and
    // reading them stops at the first thing that is not a number.
    std::getline(fields, ids);
    t.tall_rows = std::stoi(tall);
    std::istringstream idStream(ids);
    for (std::int32_t id; idStream >> id;) t.columns.push_back(id);
    // The layout number has to lie within 0..kBushouListLayoutCount, as operator[] does not check
    // it.
    layouts[static_cast<std::size_t>(std::stoi(layout))].push_back(t);
  }
  return layouts;
}

// The cell-element and cell-colour functions each letter of the transcription names.
struct layout_ctrl_cells {
  const char* letter;
  row_cell_builder elements;
  row_cell_style_callback colour;
};
// A null element function is an expected value too: pages with the letters R and N must have no
// cell builder.
const layout_ctrl_cells kLayoutCtrlCells[] = {
    {"default", &DecorateOfficerCell, &StyleOfficerCell},
    {"L", &DecorateLordOfficerCell, &StyleOfficerCell},
    {"C", &DecorateOfficerCharacterCell, &StyleOfficerCell},
    {"W", &DecorateOfficerCharacterWideCell, &StyleOfficerCell},
    {"F", &DecorateOfficerFamilyCell, &StyleOfficerCell},
    {"P", &DecorateOfficerParentsCell, &StyleOfficerCell},
    {"E", &DecorateEditOfficerCell, &StyleEditConditionCell},
    {"R", nullptr, &StyleEditOfficerCell},
    {"N", nullptr, &StyleOfficerCell},
};
// Compares the text of the letter, not its address. An unknown letter gives null, which
// ExpectPagesEqual turns into a failure.
const layout_ctrl_cells* LayoutCtrlCellsOf(const std::string& letter) {
  for (const layout_ctrl_cells& c : kLayoutCtrlCells)
    if (letter == c.letter) return &c;
  return nullptr;
}

class BushouLayoutCtrlTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // One grey serves for every picture id, since the tests here compare the control's setup and
    // read no pixels.
    ASSERT_TRUE(pictures_.Mount([](int32_t) { return 0xFF808080u; }));
    root_ = MakeRoot();
    for (std::int32_t i = 0; i < 4; ++i) officers_.push_back(&world_.Bushou(i));
  }
  void TearDown() override {
    // The widgets go first, while the pictures are still mounted. The officers in world_ outlive
    // them as well, because members are destroyed only after TearDown.
    ShutdownWidgets();
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // A multi-selection control (marker column and select-all button) with tabs.
  CListCtrl<CBushou>* MakeCtrl(const ListDefinition* defs) {
    auto* ctrl = new CListCtrl<CBushou>(root_, 0, 0, 900, 600, 5, 0, nullptr);
    ctrl->SetupWithRecords(defs, officers_.begin(), officers_.end(), &GetBushouColumn, 0, true,
                           true);
    ctrl->Initialize();
    return ctrl;
  }
  static void ExpectPagesEqual(const CListCtrlBase& ctrl,
                               const std::vector<layout_ctrl_tab>& tabs) {
    // A failed ASSERT leaves only this function, so the caller goes on with its next layout. It
    // also keeps the loop from asking for tabs that the control does not have.
    ASSERT_EQ(ctrl.GetListCount(), static_cast<std::int32_t>(tabs.size()));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      const layout_ctrl_tab& tab = tabs[i];
      SCOPED_TRACE("tab " + tab.caption);
      EXPECT_STREQ(ctrl.GetTabWidget()->GetTabButton(static_cast<std::int32_t>(i))->GetLabelText(),
                   tab.caption.c_str());
      const column_list_widget* list = ctrl.GetList(static_cast<std::int32_t>(i));
      EXPECT_EQ(list->IsLarge(), tab.tall_rows);
      const layout_ctrl_cells* cells = LayoutCtrlCellsOf(tab.cells);
      ASSERT_NE(cells, nullptr);
      EXPECT_EQ(list->cell_builder, cells->elements);
      EXPECT_EQ(list->cell_style, cells->colour);
      // Column 0 is the marker column, so a tab with 5 ids must have 6 columns, and id k of the
      // tab is found in column k + 1.
      ASSERT_EQ(list->GetColumnCount(), static_cast<std::int32_t>(tab.columns.size()) + 1);
      EXPECT_EQ(list->GetColumn(0)->width, 26);
      for (std::size_t k = 0; k < tab.columns.size(); ++k) {
        const column_desc& desc = *GetBushouColumn(tab.columns[k]);
        const list_column& column = *list->GetColumn(static_cast<std::int32_t>(k) + 1);
        EXPECT_EQ(column.caption, desc.caption) << "column " << tab.columns[k];
        EXPECT_EQ(column.width, desc.width) << "column " << tab.columns[k];
        // The getters are compared as function pointers: the list must hold the descriptor's own
        // functions, not others that return the same text.
        EXPECT_EQ(column.caption_getter, desc.caption_getter) << "column " << tab.columns[k];
        EXPECT_EQ(column.text_getter, desc.text_getter) << "column " << tab.columns[k];
      }
    }
  }

  list_pictures::mounted_list_pictures pictures_;
  widget* root_ = nullptr;
  fixtures::TestWorld world_;
  std::vector<CBushou*> officers_;
};

TEST_F(BushouLayoutCtrlTest, EveryLayoutBuildsTheTabsAndColumnsOfItsTranscription) {
  const auto layouts = ReadLayoutCtrlTabs();
  for (std::int32_t layout = 1; layout <= kBushouListLayoutCount; ++layout) {
    SCOPED_TRACE("layout " + std::to_string(layout));
    // The control is not deleted here; it stays under root_ beside those of the other layouts
    // until TearDown shuts the widgets down.
    CListCtrl<CBushou>* ctrl = MakeCtrl(GetBushouListLayout(layout));
    ExpectPagesEqual(*ctrl, layouts[static_cast<std::size_t>(layout)]);
  }
}

TEST_F(BushouLayoutCtrlTest, TheLayoutASelectionCommandHandsOverSetsUpLayoutOnesControl) {
  CListSelectParams params;
  params.columnTabs = GetBushouListLayout(1);
  // The control is built from a copy of the parameters, so the layout has to survive the copying.
  const CListSelectParams handed = params;
  CListCtrl<CBushou>* ctrl = MakeCtrl(handed.columnTabs);
  // The temporary vector lives until the end of this full expression, so the reference to its
  // element 1 holds for the whole call.
  ExpectPagesEqual(*ctrl, ReadLayoutCtrlTabs()[1]);
  // The control must hand back the very definitions it was given, not merely equal ones.
  EXPECT_EQ(ctrl->GetDefinitions(), GetBushouListLayout(1));
}

}  // namespace
