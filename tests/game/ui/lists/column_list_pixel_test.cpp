// The column list on the OpenGL backend (Mesa's software renderer on EGL surfaceless): a
// 12-line list of fixture rows whose frames are one colour per state, probed in the frame read
// back and written as a PNG per frame: the selected row's frame across its line and nowhere
// else, a long cell text that stays out of the next column, and a one-line wheel scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/column_row.h"
#include "tests/game/ui/lists/column_list_test_rows.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using namespace column_list_test;
namespace win = toolkit_test::win;

// The list is 220 x 400 at (0, 0): rows 200 wide, 12 lines of pitch 32 below a 32-pixel header.
constexpr int32_t kListPixelWidth = 224;
constexpr int32_t kListPixelHeight = 404;
constexpr int32_t kListPixelLines = 12;

constexpr uint32_t kListPixelNormal = 0xFFFF0000u;
constexpr uint32_t kListPixelSelected = 0xFF00FF00u;
constexpr uint32_t kListPixelOther = 0xFF0000FFu;

using ListPixelRgb = ui_pixel_test::Rgb;
constexpr ListPixelRgb kListPixelRed{0xFF, 0, 0};
constexpr ListPixelRgb kListPixelGreen{0, 0xFF, 0};

// The frames of a normal row red, of a selected row green, every other picture blue.
uint32_t ListPixelColour(int32_t id) {
  for (const auto& frames : {kFirstCellFrames, kOtherCellFrames}) {
    for (int32_t part : frames[0])
      if (part == id) return kListPixelNormal;
    for (int32_t part : frames[1])
      if (part == id) return kListPixelSelected;
  }
  return kListPixelOther;
}

using ListPixelFrame = ui_pixel_test::PixelFrame;

// The frame band of line i: the 28 drawn pixels below the line's top.
int32_t ListPixelLineTop(int32_t line) { return 32 + line * 32; }

class ColumnListPixels : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                           kListPixelWidth, kListPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const list_pictures::picture_row& row : list_pictures::kListPictureRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &ListPixelColour);
    return packs;
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    font_ = std::make_unique<uitest::InstalledUiFont>(device_);
    ASSERT_NE(font_->Get(), nullptr);
    for (int32_t i = 0; i < 20; ++i) items_.push_back({i, "", 0, i});
    widget* root = MakeRoot(kListPixelWidth, kListPixelHeight);
    list_ = new column_list_widget(root, 0, 0, 220, 400, 0);
    list_->SetColumnSimple(0, 0, 0, "Name", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
    list_->SetColumnSimple(1, 0, 0, "Value", 100, nullptr, &ItemNoText, &ItemKeyLess, nullptr);
    list_->Setup(1, row_style::kSingleSelect);
    for (sort_item& item : items_) list_->AddRow(&item, 0);
    list_->Initialize();
  }
  void TearDown() override {
    // The widgets give their glyphs back before the font goes.
    ShutdownWidgets();
    font_.reset();
    UiPixelTest::TearDown();
  }
  // A frame on black with each channel rounded to full or empty.
  ListPixelFrame Frame(const char* name) {
    ListPixelFrame frame = UiPixelTest::Frame(name, 0xFF000000u);
    for (ListPixelRgb& rgb : frame.pixels)
      for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
    return frame;
  }
  // The colour of the middle of each line's two cells.
  static std::vector<ListPixelRgb> LineColours(const ListPixelFrame& frame, int32_t x) {
    std::vector<ListPixelRgb> colours;
    for (int32_t line = 0; line < kListPixelLines; ++line)
      colours.push_back(frame.At(x, ListPixelLineTop(line) + 14));
    return colours;
  }
  static std::vector<ListPixelRgb> Expected(int32_t greenLine) {
    std::vector<ListPixelRgb> colours(kListPixelLines, kListPixelRed);
    colours[size_t(greenLine)] = kListPixelGreen;
    return colours;
  }

  std::unique_ptr<uitest::InstalledUiFont> font_;
  std::vector<sort_item> items_;
  column_list_widget* list_ = nullptr;
};

TEST_F(ColumnListPixels, TheSelectedRowShowsItsFrameAcrossItsLineAndNowhereElse) {
  list_->SelectRow(3, true, false);
  const ListPixelFrame frame = Frame("column_list_selected_row");
  for (int32_t x : {10, 50, 150, 190}) EXPECT_EQ(LineColours(frame, x), Expected(3)) << x;
  const int32_t top = ListPixelLineTop(3);
  int32_t strayGreen = 0;
  int32_t bandGreen = 0;
  for (int32_t py = 0; py < kListPixelHeight; ++py)
    for (int32_t px = 0; px < kListPixelWidth; ++px) {
      const bool green = frame.At(px, py) == kListPixelGreen;
      const bool inBand = py >= top && py < top + 28;
      strayGreen += green && !inBand;
      bandGreen += green && inBand;
    }
  EXPECT_EQ(strayGreen, 0);
  // Both cells' frames (98 pixels each) over the whole drawn height.
  EXPECT_EQ(bandGreen, 2 * 98 * 28);
}

TEST_F(ColumnListPixels, ALongCellTextLeavesTheNextColumnUntouched) {
  // Far more than the column's 100 pixels; the rows are bound at the first frame.
  items_[2].text = std::string(40, 'W');
  const ListPixelFrame frame = Frame("column_list_long_text");
  const int32_t top = ListPixelLineTop(2);
  int32_t inked = 0;
  int32_t spilled = 0;
  for (int32_t py = top; py < top + 28; ++py) {
    for (int32_t px = 0; px < 98; ++px) inked += frame.At(px, py) != kListPixelRed;
    // Column 1 starts at x 100: its frame (to 198) and its 2-pixel gap are untouched.
    for (int32_t px = 100; px < 200; ++px)
      spilled += frame.At(px, py) != (px < 198 ? kListPixelRed : ListPixelRgb{0, 0, 0});
  }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(spilled, 0);
}

TEST_F(ColumnListPixels, ScrolledColumnTextsStayRightOfTheFrozenColumnAndLeftOfTheBar) {
  // Column 0 (frozen) without text, columns 1 and 2 with long texts, shifted 50 to the left:
  // column 1's text starts at x 53 under the frozen column, column 2's runs past the row's
  // right edge (200) toward the bar.
  delete list_;
  for (sort_item& item : items_) item.text = std::string(40, 'W');
  list_ = new column_list_widget(GetRootWidget(), 0, 0, 220, 400, 0);
  list_->SetColumnSimple(0, 0, 0, "A", 100, nullptr, &ItemNoText, &ItemKeyLess, nullptr);
  list_->SetColumnSimple(1, 0, 0, "B", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list_->SetColumnSimple(2, 0, 0, "C", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list_->Setup(1, row_style::kSingleSelect);
  for (sort_item& item : items_) list_->AddRow(&item, 0);
  list_->Initialize();
  list_->SetHorizontalOffset(50);
  const ListPixelFrame frame = Frame("column_list_frozen_offset");
  constexpr ListPixelRgb kWhite{0xFF, 0xFF, 0xFF};
  int32_t underFrozen = 0;
  int32_t shown = 0;
  int32_t pastRow = 0;
  for (int32_t line = 0; line < kListPixelLines; ++line)
    for (int32_t py = ListPixelLineTop(line);
         py < std::min(ListPixelLineTop(line) + 28, kListPixelHeight); ++py)
      for (int32_t px = 0; px < kListPixelWidth; ++px) {
        const bool text = frame.At(px, py) == kWhite;
        underFrozen += text && px < 100;
        shown += text && px >= 100 && px < 200;
        pastRow += text && px >= 200;
      }
  EXPECT_EQ(underFrozen, 0);
  EXPECT_GT(shown, 100);
  EXPECT_EQ(pastRow, 0);
}

TEST_F(ColumnListPixels, AfterAOneLineWheelScrollTheFirstLineShowsWhatWasTheSecond) {
  list_->SelectRow(1, true, false);
  EXPECT_EQ(LineColours(Frame("column_list_before_wheel"), 50), Expected(1));
  PostMouse(win::WM_MOUSEMOVE, 50, 100);
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                   win::WPARAM(uint32_t(uint16_t(int16_t(-120))) << 16),
                   toolkit_test::PackPoint(50, 100));
  // The pointer leaves the list, so that no cursor bar covers a line.
  PostMouse(win::WM_MOUSEMOVE, 222, 402);
  Pump();
  EXPECT_EQ(list_->GetFirstRow(), 1);
  EXPECT_EQ(LineColours(Frame("column_list_after_wheel"), 50), Expected(0));
}

}  // namespace
