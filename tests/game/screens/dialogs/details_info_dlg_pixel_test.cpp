// What the details dialog draws on the software renderer, from packs of one colour per
// picture: the tactics' title picture over its own rectangle at the frame's top left, and the
// first row, clicked, in its selection frame (a three-piece bar) across the list's name column
// and not into the scroll bar beside it.
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/screens/unit_details_world.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/lists/column_list_widget.h"
#include "platform/os/clock.h"
#include "tests/game/ui/ui_pixel_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

namespace win = toolkit_test::win;

using ui_pixel_test::Rgb;

constexpr int32_t kDetailsPixelWidth = 1280;
constexpr int32_t kDetailsPixelHeight = 720;
// The archive rows of the title pictures, the list frame and the row bars (29036..29644), of
// the dialog's frame (29854..30917) and of the close button (30923..31402).
constexpr uint32_t kDetailsPartsArchive = 639;
constexpr uint32_t kDetailsFrameArchive = 649;
constexpr uint32_t kDetailsButtonArchive = 638;
// The selected row's bar: left, middle and right pieces.
constexpr int32_t kSelectedRowLeft = 29264;
constexpr int32_t kSelectedRowMiddle = 29265;
constexpr int32_t kSelectedRowRight = 29266;
constexpr int32_t kTacticsTitle = 29154;

class DetailsInfoDlgPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kDetailsPixelWidth,
                                        kDetailsPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kDetailsPartsArchive, fixtures::BuildPalettedUiRowPack(kDetailsPartsArchive)},
            {kDetailsFrameArchive, fixtures::BuildPalettedUiRowPack(kDetailsFrameArchive)},
            {kDetailsButtonArchive, fixtures::BuildPalettedUiRowPack(kDetailsButtonArchive)}};
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }

  fixtures::TestWorld world_;
};

TEST_F(DetailsInfoDlgPixelTest, TheTacticsTitleAndTheFirstRowsSelectionDrawInTheirPlaces) {
  data_list_test::BuildDataListWorld(world_);
  fixtures::ShapeTactic(world_, 10, "Arrow Storm", 1999);
  fixtures::ShapeTactic(world_, 11, "Crane Wing", 5000);
  MakeRoot(kDetailsPixelWidth, kDetailsPixelHeight);
  CDetailsInfoDlg dialog(details_list_kind::kTactics, 0);
  ui_pixel_test::PixelFrame frame;
  CRect title;
  CRect firstRow;
  int32_t columnWidth = 0;
  const auto firstRowAt = [&dialog] {
    const column_list_widget& list = *dialog.GetList();
    const CPoint at = list.GetAbsolutePosition();
    return CPoint(at.x + 20, at.y + list.GetHeaderHeight() + list.GetRowHeight() / 2);
  };
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (dialog.GetList() == nullptr) return;
    if (step == 6) Click(firstRowAt().x, firstRowAt().y);
    // The pointer leaves the list, which then shows no cursor bar over the row.
    if (step == 8) PostMouse(win::WM_MOUSEMOVE, 640, 700);
    if (step == 12) {
      const picture_widget& picture = *dialog.GetTitlePicture();
      const CPoint at = picture.GetAbsolutePosition();
      title = CRect(at.x, at.y, at.x + picture.width, at.y + picture.height);
      const column_list_widget& list = *dialog.GetList();
      const CPoint listAt = list.GetAbsolutePosition();
      columnWidth = list.GetColumn(0)->GetWidth();
      const int32_t top = listAt.y + list.GetHeaderHeight();
      firstRow = CRect(listAt.x, top, listAt.x + columnWidth, top + list.GetRowHeight());
      frame = Frame("details_dialog_tactics", 0xFF000000u);
      dialog.modal_window::EndModal();
    }
  };
  dialog.DoModal();
  host_.onStep = nullptr;
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  ASSERT_EQ(frame.width, kDetailsPixelWidth);

  // The normal layout's frame stands at (1280 / 2 - 429, 720 / 2 - 287); the title at (18, 10)
  // in it, as large as its picture.
  EXPECT_EQ(title.left, 211 + 18);
  EXPECT_EQ(title.top, 73 + 10);
  ASSERT_GT(title.Width(), 0);
  ASSERT_GT(title.Height(), 0);
  EXPECT_EQ(columnWidth, 93);
  // The bar's pieces stand 2 pixels into the row, as high as their pictures (4 here).
  const int32_t rowMiddle = firstRow.top + 3;
  const struct {
    const char* what;
    CPoint at;
    int32_t picture;
  } probes[] = {
      {"the title's top left", {title.left, title.top}, kTacticsTitle},
      {"the title's bottom right", {title.right - 1, title.bottom - 1}, kTacticsTitle},
      {"the first row's left end", {firstRow.left + 1, rowMiddle}, kSelectedRowLeft},
      {"the first row's middle",
       {(firstRow.left + firstRow.right) / 2, rowMiddle},
       kSelectedRowMiddle},
      {"the first row's right end", {firstRow.right - 4, rowMiddle}, kSelectedRowRight},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgb got = frame.At(p.at.x, p.at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(p.picture), 10))
        << p.at.x << ", " << p.at.y << ": " << int(got[0]) << " " << int(got[1]) << " "
        << int(got[2]);
  }
  // Beyond the name column (the scroll bar's place) no piece of the selection shows, nor does
  // the title spill past its rectangle.
  for (const int32_t dx : {2, 10}) {
    SCOPED_TRACE(dx);
    const Rgb got = frame.At(firstRow.right + dx, rowMiddle);
    for (const int32_t piece : {kSelectedRowLeft, kSelectedRowMiddle, kSelectedRowRight})
      EXPECT_FALSE(ui_pixel_test::Near(got, ColourOf(piece), 6)) << piece;
  }
  EXPECT_FALSE(
      ui_pixel_test::Near(frame.At(title.right + 1, title.top), ColourOf(kTacticsTitle), 6));
}

}  // namespace
