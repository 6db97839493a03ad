// The list control on the OpenGL backend (Mesa's software renderer on EGL surfaceless): layout
// 1's "Basic" page of a 12-row control over fixture officers, its pictures one colour each,
// probed in the frame read back and written as a PNG: the marker column's header picture, the
// tribe crest in front of the name of an officer in a tribe's unit, and the selected row's
// frame across its line and nowhere else.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/ui/lists/column_row.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using CtrlPixelRgb = ui_pixel_test::Rgb;

constexpr int32_t kCtrlPixelWidth = 1024;
// The tab strip, the header and 12 tall rows, then the button strip.
constexpr int32_t kCtrlPixelRows = 12;
constexpr int32_t kCtrlPixelHeight = 32 + 32 + kCtrlPixelRows * 56 + 32;
constexpr int32_t kCtrlPixelTribeKind = 4;
constexpr int32_t kCtrlPixelTribeRow = 2;
constexpr int32_t kCtrlPixelSelectedRow = 5;

constexpr CtrlPixelRgb kCtrlPixelRed{0xFF, 0, 0};
constexpr CtrlPixelRgb kCtrlPixelGreen{0, 0xFF, 0};
constexpr CtrlPixelRgb kCtrlPixelYellow{0xFF, 0xFF, 0};
constexpr CtrlPixelRgb kCtrlPixelMagenta{0xFF, 0, 0xFF};

// Normal frames red, selected frames green, the marker header's picture yellow, the tribe's
// crest magenta, every other picture blue.
uint32_t CtrlPixelColour(int32_t id) {
  if (id == kColumnHeaderImage) return 0xFFFFFF00u;
  if (id == 29024 + kCtrlPixelTribeKind) return 0xFFFF00FFu;
  for (const auto& frames : {kFirstCellFrames, kOtherCellFrames}) {
    for (int32_t part : frames[0])
      if (part == id) return 0xFFFF0000u;
    for (int32_t part : frames[1])
      if (part == id) return 0xFF00FF00u;
  }
  return 0xFF0000FFu;
}

class ListCtrlPixels : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                         kCtrlPixelWidth, kCtrlPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const list_pictures::picture_row& row : list_pictures::kInfoListPictureRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &CtrlPixelColour);
    return packs;
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSeiryoku* clan = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(clan);
    CKokujin* tribe = world_.PlaceKokujin(1, clan);
    tribe->SetKind(kCtrlPixelTribeKind);
    CButai* unit = world_.PlaceButai(3, clan);
    world_.SetUnitOwner(unit, tribe);
    for (int32_t i = 0; i < 20; ++i) officers_.push_back(&world_.Bushou(200 + i));
    officers_[kCtrlPixelTribeRow]->SetLocationButai(unit);
    widget* root = MakeRoot(kCtrlPixelWidth, kCtrlPixelHeight);
    ctrl_ = new CListCtrl<CBushou>(root, 0, 0, kCtrlPixelWidth, kCtrlPixelHeight, 5, 0, nullptr);
    ctrl_->SetupWithRecords(GetBushouListLayout(1), officers_.begin(), officers_.end(),
                            &GetBushouColumn, 0, true, true);
    ctrl_->Initialize();
  }
  // A frame on black with each channel rounded to full or empty.
  ui_pixel_test::PixelFrame Frame(const char* name) {
    ui_pixel_test::PixelFrame frame = UiPixelTest::Frame(name, 0xFF000000u);
    for (CtrlPixelRgb& rgb : frame.pixels)
      for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
    return frame;
  }
  // The page sits at (2, 32) in the control; its rows begin below the 32-pixel header.
  static int32_t RowTop(int32_t line) { return 32 + 32 + line * 56; }

  fixtures::TestWorld world_;
  std::vector<CBushou*> officers_;
  CListCtrl<CBushou>* ctrl_ = nullptr;
};

TEST_F(ListCtrlPixels, TheBasicPageShowsTheMarkerHeaderTheTribeCrestAndTheSelectedFrame) {
  ASSERT_EQ(ctrl_->GetCurrentList()->GetColumnCount(), 11);
  const std::vector<CBushou*> selected = {officers_[kCtrlPixelSelectedRow]};
  ctrl_->FocusRecords(selected.begin(), selected.end(), true);
  const ui_pixel_test::PixelFrame frame = Frame("list_ctrl_basic_page");
  // The marker column's header (26 wide at x 2) shows its picture in the middle.
  EXPECT_EQ(frame.At(2 + 13, 32 + 13), kCtrlPixelYellow);
  // The name column starts at 26: the crest at its pen (2 right of the edge), centred on the
  // 56-pixel row two pixels high.
  const int32_t crestX = 2 + 26 + 2;
  const int32_t crestY = RowTop(kCtrlPixelTribeRow) + (56 - 28) / 2 - 2;
  EXPECT_EQ(frame.At(crestX + 8, crestY + 14), kCtrlPixelMagenta);
  EXPECT_NE(frame.At(crestX + 8, RowTop(kCtrlPixelTribeRow - 1) + (56 - 28) / 2 + 12),
            kCtrlPixelMagenta);
  // Only the selected row's line shows the selected frame, across the row; the others the
  // normal one.
  const int32_t rowRight = 2 + ctrl_->GetCurrentList()->GetRowWidth();
  for (int32_t line = 0; line < kCtrlPixelRows; ++line) {
    SCOPED_TRACE(line);
    const CtrlPixelRgb want = line == kCtrlPixelSelectedRow ? kCtrlPixelGreen : kCtrlPixelRed;
    for (const int32_t px : {2 + 60, 2 + 300, rowRight - 40})
      EXPECT_EQ(frame.At(px, RowTop(line) + 4), want) << px;
  }
  int32_t strayGreen = 0;
  for (int32_t py = 0; py < kCtrlPixelHeight; ++py) {
    const bool inLine =
        py >= RowTop(kCtrlPixelSelectedRow) && py < RowTop(kCtrlPixelSelectedRow) + 56;
    for (int32_t px = 0; px < kCtrlPixelWidth && !inLine; ++px)
      strayGreen += frame.At(px, py) == kCtrlPixelGreen ? 1 : 0;
  }
  EXPECT_EQ(strayGreen, 0);
}

}  // namespace
