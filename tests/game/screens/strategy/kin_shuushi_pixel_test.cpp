// The income-and-expenses report on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1280 x 720, every picture of its frame and row rows in a colour of its own:
// the dialog's frame from its place (327, 64) on, and the first row's background at the
// dialog's origin + (57, 159); in the demo data's pictures the title plate at origin + (18, 9)
// carries its caption. The frames are written as PNGs.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/test_world.h"
#include "game/screens/strategy/kin_shuushi_dlg.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kKinPixelClear = 0xFF000000u;
// The frame row (dialog frame 30168) and the interface parts' row (row background 29074).
constexpr std::uint32_t kKinFrameArchive = 649;
constexpr std::int32_t kKinMiddlePiece = 4;

class KinShuushiPixels
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kKinFrameArchive, fixtures::BuildPalettedUiRowPack(kKinFrameArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  // The report of an empty world's cleared ledger as it shows at its second step, written as
  // the PNG; the report is ended then.
  ui_pixel_test::PixelFrame ReportFrame(CKinShuushiDlg& dialog, const char* png) {
    world_.ClearWorld();
    GetKinLedger().Clear();
    ui_pixel_test::PixelFrame frame;
    host_.onStep = [&](std::int32_t step) {
      if (step != 2) return;
      frame = Frame(png, kKinPixelClear);
      dialog.EndDialog();
    };
    dialog.DoModal();
    host_.onStep = nullptr;
    if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
    return frame;
  }
  fixtures::TestWorld world_;
};

TEST_F(KinShuushiPixels, TheFrameStandsAt327And64AndTheFirstRowAtItsOrigin57And159) {
  CKinShuushiDlg dialog(false);
  const ui_pixel_test::PixelFrame frame = ReportFrame(dialog, "kin_shuushi_report");
  ASSERT_EQ(frame.width, 1280);
  const CPoint origin(dialog.x, dialog.y);
  ASSERT_EQ(origin, CPoint(327, 64));
  const auto colour = [](std::int32_t picture) {
    return Channels(fixtures::PalettedPictureColour(picture));
  };
  // The frame's corner at the origin, its middle piece inside, nothing of it before.
  EXPECT_TRUE(Near(frame.At(origin.x + 1, origin.y + 1), colour(kin_shuushi::kFrameImage), 8));
  EXPECT_TRUE(Near(frame.At(origin.x + 20, origin.y + 400),
                   colour(kin_shuushi::kFrameImage + kKinMiddlePiece), 8));
  EXPECT_FALSE(Near(frame.At(origin.x - 2, origin.y + 400),
                    colour(kin_shuushi::kFrameImage + kKinMiddlePiece), 8));
  // The first row's background: its corner at origin + (57, 159), its middle further in; the
  // frame's middle just left of it.
  EXPECT_TRUE(Near(frame.At(origin.x + 57, origin.y + 159), colour(kin_shuushi::kRowImage), 8));
  EXPECT_TRUE(Near(frame.At(origin.x + 57 + 30, origin.y + 159 + 12),
                   colour(kin_shuushi::kRowImage + kKinMiddlePiece), 8));
  EXPECT_TRUE(Near(frame.At(origin.x + 55, origin.y + 159 + 12),
                   colour(kin_shuushi::kFrameImage + kKinMiddlePiece), 8));
  ShutdownWidgets();
}

// The demo data's own pictures: the title plate once had no picture of its own, only its
// row's one colour, and showed no caption.
class DemoKinShuushiPixels : public KinShuushiPixels {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{fixtures::kInterfacePartsArchive,
             fixtures::UiResourceEntries().at(fixtures::kInterfacePartsArchive)}};
  }
};

TEST_F(DemoKinShuushiPixels, TheTitlePlateCarriesItsCaption) {
  CKinShuushiDlg dialog(false);
  const ui_pixel_test::PixelFrame frame = ReportFrame(dialog, "kin_shuushi_demo_title");
  ASSERT_EQ(frame.width, 1280);
  // The plate (18, 9)-(210, 41) in the dialog: the caption's white ink along its middle.
  const CPoint title(dialog.x + 18, dialog.y + 9);
  std::int32_t ink = 0;
  for (std::int32_t y = title.y + 8; y < title.y + 24; ++y)
    for (std::int32_t x = title.x + 4; x < title.x + 188; ++x) {
      const ui_pixel_test::Rgb p = frame.At(x, y);
      ink += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(ink, 100) << "the title plate shows no caption";
  ShutdownWidgets();
}

}  // namespace
