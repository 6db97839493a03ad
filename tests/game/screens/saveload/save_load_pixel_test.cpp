// The load screen drawn on OpenGL (Mesa's software renderer on EGL surfaceless): the rows
// show the fixture's row pictures at their places, an empty row its disabled picture and the
// latest save its marker, a save's texts read on its row in every state; a PNG for a person to
// look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/startup_ui_files.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/ui/text_contrast.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kSaveLoadPixelWidth = 1280;
constexpr int32_t kSaveLoadPixelHeight = 720;

class SaveLoadPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kSaveLoadPixelWidth,
                                        kSaveLoadPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    fixtures::AddStartupResourceEntries(packs);
    // The frames, bars and portrait frames the screen draws besides the start-up pictures.
    for (const uint32_t archive : {638u, 639u, 649u})
      packs[archive] = fixtures::BuildPalettedUiRowPack(archive);
    return packs;
  }
  // The fixture font, for a test that reads the rows' letters.
  void InstallFont() { font_ = std::make_unique<uitest::InstalledUiFont>(device_); }
  void TearDown() override {
    font_.reset();
    UiPixelTest::TearDown();
  }
  std::unique_ptr<uitest::InstalledUiFont> font_;
  static ui_pixel_test::Rgb Colour(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::StartupPictureColour(picture));
  }
};

TEST_F(SaveLoadPixels, TheLoadScreensRowsShowTheirPicturesAndTheLatestSaveItsMarker) {
  fixtures::CTempCloud cloud;
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 3, .year = 2020}));
  widget* root = MakeRoot(kSaveLoadPixelWidth, kSaveLoadPixelHeight);
  auto* screen = new CLoadDataCtrl(root, 0);
  screen->Initialize();
  screen->Start();
  screen->FinishTransition();
  const ui_pixel_test::PixelFrame frame = Frame("saveload_load_screen", 0xFF000000u);
  CSvLdListCtrl& list = *screen->List();
  // A place of each row that no part covers, and the marker's place.
  const CPoint bare(430, 20);
  const CPoint marker(399, 73);
  // The four rows wholly inside the list; the fifth shows only its top, down to the list's
  // bottom less 4 pixels.
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CSaveSlotButton& row = *list.GetRow(i);
    const CPoint at = row.GetAbsolutePosition();
    const bool used = i == 0 || i == 3;
    const ui_pixel_test::Rgb want = Colour(used ? save_row::kImages[0] : save_row::kImages[1]);
    const ui_pixel_test::Rgb got = frame.At(at.x + bare.x, at.y + bare.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, want, 2))
        << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
    const bool latest = i == 3;
    EXPECT_EQ(ui_pixel_test::Near(frame.At(at.x + marker.x, at.y + marker.y), Colour(31705), 2),
              latest);
  }
  const CPoint listAt = list.GetAbsolutePosition();
  const CPoint below(listAt.x + 100, listAt.y + list.height + 20);
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(below.x, below.y), {0, 0, 0}, 2));
}

// A save's row reads in every state its texts stand on: the title's letters as drawn (its
// brightest pixel) stand out from the row's pictures at rest, hovered and lit (the chosen
// row), which were near-white and light yellow under the near-white letters.
TEST_F(SaveLoadPixels, ARowsTextsReadOnItsPictureAtRestHoveredAndLit) {
  InstallFont();
  fixtures::CTempCloud cloud;
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
  widget* root = MakeRoot(kSaveLoadPixelWidth, kSaveLoadPixelHeight);
  auto* screen = new CLoadDataCtrl(root, 0);
  screen->Initialize();
  screen->Start();
  screen->FinishTransition();
  const ui_pixel_test::PixelFrame frame = Frame("saveload_row_texts", 0xFF000000u);
  const CPoint at = screen->List()->GetRow(0)->GetAbsolutePosition();
  // The title's letters: the pixel of its text box farthest from the row's picture there.
  const ui_pixel_test::Rgb back = frame.At(at.x + 430, at.y + 20);
  const auto apart = [&back](const ui_pixel_test::Rgb& c) {
    return std::abs(c[0] - back[0]) + std::abs(c[1] - back[1]) + std::abs(c[2] - back[2]);
  };
  ui_pixel_test::Rgb letters = back;
  for (int32_t y = 10; y < 30; ++y)
    for (int32_t x = 173; x < 333; ++x)
      if (const ui_pixel_test::Rgb p = frame.At(at.x + x, at.y + y); apart(p) > apart(letters))
        letters = p;
  ASSERT_GT(apart(letters), 48) << "the title is drawn";
  for (const int32_t picture : {save_row::kImages[0], save_row::kImages[2], save_row::kImages[3]}) {
    SCOPED_TRACE(picture);
    EXPECT_GE(ui_pixel_test::ContrastRatio(letters, Colour(picture)), 4.5)
        << "letters " << int(letters[0]) << "," << int(letters[1]) << "," << int(letters[2]);
  }
}

}  // namespace
