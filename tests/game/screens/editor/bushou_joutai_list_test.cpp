// The officer status list on the null window driver: the cells of both column layouts with
// their styles, the current game's single row, the bounds a downloaded header number and a
// row click keep to, scrolling by fractions of a row and the hover highlight.
#include "game/screens/editor/bushou_joutai_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/edit_bushou_data.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace jtl = joutai_list;

// Builds a scenario header. The number is cut to eight bits, and the title must be shorter than
// its field, because strncpy adds no terminator to text that fills it.
CScenarioHeader Header(int32_t number, int16_t year, const char* title) {
  CScenarioHeader header;
  header.scenarioNumber = uint8_t(number);
  header.startYear = year;
  std::strncpy(header.title, title, sizeof header.title);
  return header;
}

// Fixture with a playable world and one officer whose two scenarios and current game have
// different bases, so a cell filled from the wrong source shows up in its text.
class BushouJoutaiListTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
    // The world has to exist before a list is made: the base names are looked up in it, by
    // BaseName below as well.
    fixtures::BuildPlayableWorld(world_);
    // Scenario 0 from 1560 at base 1 as a retainer, scenario 1 from 1580 at base 2 as a
    // ronin; he dies in 1570.
    officer_.deathYear = 1570;
    // Every slot is cleared first, which leaves only scenarios 0 and 1 with a status and a base.
    officer_.scenarioStatus.fill(0);
    officer_.scenarioLocation.fill(-1);
    officer_.scenarioStatus[0] = jtl::kRetainerStatus;
    officer_.scenarioLocation[0] = 1;
    officer_.scenarioStatus[1] = 3;
    officer_.scenarioLocation[1] = 2;
    officer_.currentStatus = jtl::kRetainerStatus;
    // Base 3 belongs to neither scenario slot, so its name in a row proves that the current values
    // were used.
    officer_.currentLocation = 3;
  }
  // Column mode and data are set before Initialize, so the rows are filled when it returns. The
  // height h decides how many rows are made. The list is created under root_ and the tests do not
  // delete it.
  CBushouJoutaiList* MakeList(int32_t mode, int32_t h, bool currentGame,
                              const std::vector<CScenarioHeader>& headers) {
    auto* list = new CBushouJoutaiList(root_, 100, 100, 514, h);
    list->SetColumnMode(mode);
    list->SetData(&officer_, currentGame, headers);
    list->Initialize();
    return list;
  }
  // The texts come in column order, which depends on the mode: scenario, base, status in mode 0
  // and status, scenario, base in mode 1.
  static std::vector<std::string> Texts(const CBushouJoutaiRow& row) {
    std::vector<std::string> texts;
    for (int32_t c = 0; c < jtl::kColumnCount; ++c) texts.emplace_back(row.GetLabel(c)->GetText());
    return texts;
  }
  static std::vector<int32_t> Styles(const CBushouJoutaiRow& row) {
    std::vector<int32_t> styles;
    for (int32_t c = 0; c < jtl::kColumnCount; ++c)
      styles.push_back(row.GetLabel(c)->GetTextStyle());
    return styles;
  }
  // Sends a click to a point 40 right and 10 down from the button's corner. The position is read
  // at the time of the click, and the button itself decides whether it reacts, so disabled rows
  // can be tried too.
  void ClickRow(const CBushouJoutaiRow& row) {
    const CPoint at = row.GetButton()->GetAbsolutePosition();
    Click(at.x + 40, at.y + 10);
  }
  std::string BaseName(int32_t id) { return GetKyoten(id)->GetNameText(); }

  widget* root_ = nullptr;
  fixtures::TestWorld world_;
  CEditBushouData officer_;
  const std::vector<CScenarioHeader> headers_ = {Header(0, 1560, "Rise"), Header(1, 1580, "Unity")};
};

TEST_F(BushouJoutaiListTest, BothLayoutsShowScenarioBaseAndStatusWithDeathOnlyInMode0) {
  CBushouJoutaiList* mode0 = MakeList(0, 160, false, headers_);
  // Rows are 32 high: 160 holds five, and one more covers the gap while a row is partly scrolled
  // out. The same count gives 224 / 32 + 1 = 8 in mode 1.
  EXPECT_EQ(mode0->GetRowCount(), 6);
  EXPECT_EQ(Texts(*mode0->GetRow(0)),
            (std::vector<std::string>{"1560 Rise", BaseName(1), jtl::kRetainerText}));
  // Scenario 1 starts after his death.
  EXPECT_EQ(Texts(*mode0->GetRow(1)),
            (std::vector<std::string>{"1580 Unity", BaseName(2), jtl::kDeadText}));
  EXPECT_EQ(Styles(*mode0->GetRow(1)), (std::vector<int32_t>{44, 44, 44}));
  EXPECT_TRUE(mode0->GetRow(1)->GetButton()->IsEnabled());
  // Two headers fill rows 0 and 1; the rows after them have no record and are blank and disabled.
  EXPECT_FALSE(mode0->GetRow(2)->GetButton()->IsEnabled());
  EXPECT_EQ(Texts(*mode0->GetRow(2)), (std::vector<std::string>{"", "", ""}));

  CBushouJoutaiList* mode1 = MakeList(1, 224, false, headers_);
  EXPECT_EQ(mode1->GetRowCount(), 8);
  EXPECT_EQ(Texts(*mode1->GetRow(0)),
            (std::vector<std::string>{jtl::kRetainerText, "1560 Rise", BaseName(1)}));
  // In mode 1 the status column has a style of its own, 6 for a retainer and 2 for a ronin, while
  // the other columns keep 44.
  EXPECT_EQ(Styles(*mode1->GetRow(0)), (std::vector<int32_t>{6, 44, 44}));
  // Mode 1 shows the stored status although 1580 is after his death in 1570. In the literal, the n
  // after \xAA is no hex digit, so the escape ends there.
  EXPECT_EQ(Texts(*mode1->GetRow(1)),
            (std::vector<std::string>{"R\xAAnin", "1580 Unity", BaseName(2)}));
  EXPECT_EQ(Styles(*mode1->GetRow(1)), (std::vector<int32_t>{2, 44, 44}));
  // The divider and text places of the two layouts.
  EXPECT_EQ(mode0->GetRow(0)->GetLabel(1)->x, 250);
  EXPECT_EQ(mode0->GetRow(0)->GetLabel(2)->x, 416);
  EXPECT_EQ(mode1->GetRow(0)->GetLabel(1)->x, 90);
  EXPECT_EQ(mode1->GetRow(0)->GetButton()->width, 496);
}

TEST_F(BushouJoutaiListTest, TheCurrentGameShowsOneRowWithTheCurrentValues) {
  // PlayMode picks the header by its scenario number, here 1 for "1580 Unity". Status and base
  // come from the current fields, so the row reads retainer at base 3 and not ronin at base 2 as
  // in slot 1.
  world_.GameState().PlayMode = 1;
  CBushouJoutaiList* list = MakeList(1, 160, true, headers_);
  EXPECT_EQ(list->GetRecordCount(), 1);
  EXPECT_EQ(Texts(*list->GetRow(0)),
            (std::vector<std::string>{jtl::kRetainerText, "1580 Unity", BaseName(3)}));
  for (int32_t i = 1; i < list->GetRowCount(); ++i) {
    EXPECT_EQ(Texts(*list->GetRow(i)), (std::vector<std::string>{"", "", ""})) << i;
    EXPECT_FALSE(list->GetRow(i)->GetButton()->IsEnabled()) << i;
  }
  // No header of the scenario being played: the one row stays empty.
  world_.GameState().PlayMode = 7;
  // After new data the rows are filled again by Refresh.
  list->SetData(&officer_, true, headers_);
  list->Refresh();
  EXPECT_EQ(Texts(*list->GetRow(0)), (std::vector<std::string>{"", "", ""}));
  EXPECT_FALSE(list->GetRow(0)->GetButton()->IsEnabled());
}

TEST_F(BushouJoutaiListTest,
       AHeaderBeyondTheOfficersSlotsIsAnEmptyDisabledRowAndClicksStayBounded) {
  std::vector<CScenarioHeader> headers = headers_;
  // 45 is past the officer's slots, so the row has to stay blank instead of reading a status and
  // base from outside them.
  headers.push_back(Header(45, 1590, "Far"));
  CBushouJoutaiList* list = MakeList(0, 160, false, headers);
  EXPECT_EQ(Texts(*list->GetRow(2)), (std::vector<std::string>{"", "", ""}));
  EXPECT_FALSE(list->GetRow(2)->GetButton()->IsEnabled());
  // Row 1 holds scenario 1, so the click selects it; the later click on row 4, beyond the three
  // records, must leave that selection alone.
  ClickRow(*list->GetRow(1));
  EXPECT_EQ(list->GetSelectedScenario(), 1);
  // A disabled row past the records takes no click.
  ClickRow(*list->GetRow(4));
  EXPECT_EQ(list->GetSelectedScenario(), 1);
  // More than 40 headers: the first 40 are listed.
  std::vector<CScenarioHeader> many;
  // The remainder keeps all numbers within 0 to 39, with 0 to 4 used twice. Only the limit on the
  // count can therefore shorten the list, and it goes from 45 to 40.
  for (int32_t i = 0; i < 45; ++i) many.push_back(Header(i % 40, int16_t(1500 + i), "S"));
  list->SetData(&officer_, false, many);
  EXPECT_EQ(list->GetRecordCount(), jtl::kMaxRecords);
}

TEST_F(BushouJoutaiListTest, ScrollingSlidesTheRowsAndRebindsOnlyAfterAWholeRow) {
  std::vector<CScenarioHeader> many;
  // Twenty rows of 32 make 640, well over the height of 160, so there is room to scroll.
  for (int32_t i = 0; i < 20; ++i) many.push_back(Header(i, int16_t(1500 + i), "S"));
  CBushouJoutaiList* list = MakeList(0, 160, false, many);
  list->GetScrollBar()->ScrollTo(10);
  EXPECT_EQ(list->GetFirstRecord(), 0);
  // An offset of 10 is less than a row: record 0 stays first, row 0 moves up to -10 and row 1
  // stands at 32 - 10 = 22.
  EXPECT_EQ(list->GetRow(0)->y, -10);
  EXPECT_EQ(list->GetRow(1)->y, 22);
  EXPECT_EQ(Texts(*list->GetRow(0))[0], "1500 S");
  // 40 is one whole row of 32 and 8 more, so record 1 becomes the first and row 0 stands at -8.
  list->GetScrollBar()->ScrollTo(40);
  EXPECT_EQ(list->GetFirstRecord(), 1);
  EXPECT_EQ(list->GetRow(0)->y, -8);
  EXPECT_EQ(Texts(*list->GetRow(0))[0], "1501 S");
}

TEST_F(BushouJoutaiListTest, HoveringARowPlaysItsSoundOnceAndBrightensItsTexts) {
  CBushouJoutaiList* list = MakeList(1, 160, false, headers_);
  CBushouJoutaiRow& row = *list->GetRow(1);
  const CPoint at = row.GetButton()->GetAbsolutePosition();
  // Two moves, one pixel apart, stay on the same row; the second must not play the sound again.
  for (int32_t i = 0; i < 2; ++i) {
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 40 + i, at.y + 10);
    // The move is only posted: Pump delivers it, and the update lets the widgets follow the
    // pointer before anything is checked.
    Pump();
    UpdateWidgets(0);
  }
  EXPECT_EQ(host_.sounds, std::vector<int32_t>{jtl::kHoverSound});
  EXPECT_TRUE(row.IsHighlighted());
  EXPECT_FALSE(row.GetHighlightBar()->HasState(widget_state::kHidden));
  // The highlight changes the ronin style from 2 to 3 and the other columns from 44 to 46; leaving
  // the row restores both.
  EXPECT_EQ(Styles(row), (std::vector<int32_t>{3, 46, 46}));
  EXPECT_EQ(list->GetHoveredRow(), std::make_pair(true, 1));
  // The list starts at 100, 100, so this point is off it and the highlight must go out.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, 5, 5);
  Pump();
  UpdateWidgets(0);
  EXPECT_FALSE(row.IsHighlighted());
  EXPECT_EQ(Styles(row), (std::vector<int32_t>{2, 44, 44}));
  // Still the one sound from entering: leaving the row plays none.
  EXPECT_EQ(host_.sounds.size(), 1u);
}

}  // namespace
