// A details panel that shows one officer's value through a column descriptor shows exactly the
// text of the matching cell of a list built from the same descriptors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/world/test_world.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

class ColumnDescCellTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
    CBushou& officer = world_.Bushou(12);
    std::strcpy(officer.givenName, "Motonari");
    std::strcpy(officer.familyName, "Mouri");
    // The four values differ, so a descriptor that reads the wrong one of them gives a visibly
    // different text.
    officer.tousotsu = 81;
    officer.buyuu = 64;
    officer.chiryaku = 97;
    officer.seiji = 90;
    officer.birthYear = 1497;
  }

  fixtures::TestWorld world_;
  widget* root_ = nullptr;
};

TEST_F(ColumnDescCellTest, ADetailsCellEqualsTheListCellOfTheSameDescriptor) {
  // The position in this array is the list's column index, so id 176 is column 0 and id 14 is
  // column 1.
  constexpr std::int32_t kColumns[] = {176, 14, 15, 16, 17, 18, 58, 71, 78};
  auto* list = new column_list_widget(root_, 0, 0, 900, 200, 1);
  std::int32_t index = 0;
  // After the loop, index is the number of columns set, which bounds the comparison below.
  for (std::int32_t id : kColumns) {
    const column_desc& d = *GetBushouColumn(id);
    list->SetColumn(index++, d.flags, 0, d.caption, d.width, d.value_getter, d.text_getter, d.less,
                    d.less_desc, d.caption_getter);
  }
  list->Setup(1, row_style::kSingleSelect);
  CBushou& officer = world_.Bushou(12);
  // The row's record is the same officer object that GetColumnCellText receives below, so both
  // texts come from the same data.
  list->AddRow(&officer, 0);
  list->Initialize();
  for (std::int32_t column = 0; column < index; ++column) {
    std::string cell;
    list->CopyCellText(0, column, &cell);
    EXPECT_EQ(cell, GetColumnCellText(*GetBushouColumn(kColumns[column]), &officer))
        << "column " << kColumns[column];
  }
  // The loop above would also pass if both sides were wrong in the same way, for example both
  // empty. This ties column 1, id 14, to the tousotsu of 81 from SetUp.
  std::string lea;
  list->CopyCellText(0, 1, &lea);
  EXPECT_EQ(lea, "81");
}

}  // namespace
