// The data-list browser on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720, its pictures one colour each: in the list state the officer list fills its
// 976 x 444 place at (14, 49) inside the content frame; in the record state the name column
// stands over the first column's place, its row lines where the list's were, and the rest of
// the list's place shows the content frame. Written as PNGs.
#include <gtest/gtest.h>

#include <vector>

#include "game/screens/data_list_dlg.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/column_row.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_pixel_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using DataListRgb = ui_pixel_test::Rgb;

constexpr int32_t kDataListPixelWidth = 1280;
constexpr int32_t kDataListPixelHeight = 720;
// The content frame's nine pieces.
constexpr int32_t kDataListFrameFirst = 30168;
constexpr int32_t kDataListFrameLast = 30176;

constexpr DataListRgb kDataListRed{0xFF, 0, 0};
constexpr DataListRgb kDataListGreen{0, 0xFF, 0};
constexpr DataListRgb kDataListWhite{0xFF, 0xFF, 0xFF};

// Row frames red, selected row frames green, the content frame white, every other picture blue.
uint32_t DataListPixelColour(int32_t id) {
  if (id >= kDataListFrameFirst && id <= kDataListFrameLast) return 0xFFFFFFFFu;
  for (const auto& frames : {kFirstCellFrames, kOtherCellFrames}) {
    for (int32_t part : frames[0])
      if (part == id) return 0xFFFF0000u;
    for (int32_t part : frames[1])
      if (part == id) return 0xFF00FF00u;
  }
  return 0xFF0000FFu;
}

class DataListDlgPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kDataListPixelWidth,
                                        kDataListPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const list_pictures::picture_row& row : list_pictures::kInfoListPictureRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &DataListPixelColour);
    return packs;
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data_list_test::BuildDataListWorld(world_);
    MakeRoot(kDataListPixelWidth, kDataListPixelHeight);
    dlg_ = std::make_unique<CDataListDlg>();
    PushModalWindow(dlg_.get());
    dlg_->Initialize();
  }
  void TearDown() override {
    if (dlg_ != nullptr) {
      dlg_->Finalize();
      PopModalWindow(dlg_.get());
      dlg_.reset();
    }
    UiPixelTest::TearDown();
  }
  // A frame on black with each channel rounded to full or empty.
  ui_pixel_test::PixelFrame Frame(const char* name) {
    ui_pixel_test::PixelFrame frame = UiPixelTest::Frame(name, 0xFF000000u);
    for (DataListRgb& rgb : frame.pixels)
      for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
    return frame;
  }
  // The content's pixel at (x, y) of the content.
  DataListRgb At(const ui_pixel_test::PixelFrame& frame, int32_t px, int32_t py) const {
    const CPoint origin = dlg_->GetContent()->GetAbsolutePosition();
    return frame.At(origin.x + px, origin.y + py);
  }
  // The list's page stands at (2, 32) in the control at (14, 49); rows below a 32-pixel header.
  static int32_t RowTop(int32_t line) { return 49 + 32 + 32 + line * 56; }

  fixtures::TestWorld world_;
  std::unique_ptr<CDataListDlg> dlg_;
};

TEST_F(DataListDlgPixels, TheListFillsItsPlaceAndTheNameColumnKeepsItsRows) {
  dlg_->ShowList(4);
  const ui_pixel_test::PixelFrame list = Frame("data_list_list_state");
  const CPoint origin = dlg_->GetContent()->GetAbsolutePosition();
  EXPECT_EQ(origin, CPoint((1280 - 1004) / 2, (720 - 574) / 2));
  const int32_t rowRight = 16 + dlg_->GetList()->GetCurrentList()->GetRowWidth();
  for (int32_t line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(At(list, 16 + 60, RowTop(line) + 4), kDataListRed);
    EXPECT_EQ(At(list, rowRight - 40, RowTop(line) + 4), kDataListRed);
  }
  // The content frame shows beside and below the list's place.
  EXPECT_EQ(At(list, 14 - 6, 49 + 200), kDataListWhite);
  EXPECT_EQ(At(list, 14 + 976 + 6, 49 + 200), kDataListWhite);
  EXPECT_EQ(At(list, 500, 49 + 444 + 6), kDataListWhite);

  void* first = nullptr;
  std::vector<void*> rows;
  dlg_->GetList()->GetCurrentList()->CollectAllItems(rows);
  ASSERT_GT(rows.size(), 3u);
  first = rows[1];
  dlg_->ShowRecord(first);
  const ui_pixel_test::PixelFrame record = Frame("data_list_record_state");
  const column_list_widget* names = dlg_->GetNameColumn();
  ASSERT_NE(names, nullptr);
  const int32_t namesRight = 16 + names->GetRowWidth();
  // The name column's rows at the list's row lines: the shown record's line selected.
  EXPECT_EQ(At(record, 16 + 20, RowTop(0) + 4), kDataListRed);
  EXPECT_EQ(At(record, 16 + 20, RowTop(1) + 4), kDataListGreen);
  EXPECT_EQ(At(record, 16 + 20, RowTop(2) + 4), kDataListRed);
  EXPECT_EQ(At(record, namesRight - 10, RowTop(2) + 4), kDataListRed);
  // Right of it the list is gone: the content frame shows.
  EXPECT_EQ(At(record, namesRight + 60, RowTop(2) + 4), kDataListWhite);
}

}  // namespace
