// The base edit dialog on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720: each of its eight number boxes shows its frame's colour at its place, inside the
// dialog's own frame. Pictures one colour each; written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/edit/kyoten_edit_values.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/edit_kyoten_dlg.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "platform/os/clock.h"
#include "tests/game/screens/editor/data_edit_dlg_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using KyotenRgb = ui_pixel_test::Rgb;

constexpr std::int32_t kKyotenPixelWidth = 1280;
constexpr std::int32_t kKyotenPixelHeight = 720;
// The dialog frame's pack and the pack of the number boxes' frames.
constexpr list_pictures::picture_row kKyotenPixelRows[] = {{649, 29854, 30917},
                                                           {638, 30923, 31402}};
constexpr std::uint32_t kBoxFrameColour = 0xFFFF0000u;
constexpr std::uint32_t kDialogFrameColour = 0xFF00FF00u;

// The boxes' frame pieces (each state's nine) red, the dialog's frame green, every other
// picture blue.
std::uint32_t KyotenPixelColour(std::int32_t id) {
  const std::int32_t first = CBushouEditInputCtrl::kFrameImages[0];
  if (id >= first && id < CBushouEditInputCtrl::kFrameImages[3] + 9) return kBoxFrameColour;
  if (id >= 30168 && id <= 30176) return kDialogFrameColour;
  return 0xFF0000FFu;
}

class EditKyotenPixels : public ui_pixel_test::UiPixelTest<data_edit_dlg_test::DataEditDlgTest,
                                                           kKyotenPixelWidth, kKyotenPixelHeight> {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    std::map<std::uint32_t, std::vector<std::uint8_t>> packs;
    for (const list_pictures::picture_row& row : kKyotenPixelRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &KyotenPixelColour);
    return packs;
  }
  void TearDown() override {
    if (dlg_ != nullptr) {
      dlg_->Finalize();
      PopModalWindow(dlg_.get());
    }
    dlg_.reset();
    font_.reset();
    UiPixelTest::TearDown();
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  fixtures::MapDouble map_{world_};
  std::unique_ptr<uitest::InstalledUiFont> font_;
  std::unique_ptr<CEditKyotenDlg> dlg_;
};

TEST_F(EditKyotenPixels, TheEightNumberBoxesShowTheirFramesInTheDialogsFrame) {
  font_ = std::make_unique<uitest::InstalledUiFont>(device_);
  ASSERT_NE(font_->Get(), nullptr);
  world_.World().Clear();
  CSeiryoku* player = &world_.Seiryoku(6);
  world_.MakeSeiryokuValid(player);
  player->SetPlayer(true);
  CKyoten* base = world_.PlaceKyoten(20, player);
  dlg_ = std::make_unique<CEditKyotenDlg>(base);
  PushModalWindow(dlg_.get());
  dlg_->Initialize();
  for (std::int32_t step = 0; step < 40 && dlg_->GetFadeState() != fade_state::kNone; ++step) {
    plat::os::AdvanceTestClockMs(50);
    UpdateWidgets(0);
  }
  ASSERT_EQ(dlg_->GetFadeState(), fade_state::kNone);
  const ui_pixel_test::PixelFrame frame = Frame("base_edit_dialog_boxes", 0xFF000000u);
  const KyotenRgb boxColour = ui_pixel_test::Channels(kBoxFrameColour);
  for (std::int32_t i = 0; i < KyotenEditValues::kValueCount; ++i) {
    SCOPED_TRACE(i);
    const CBushouEditInputCtrl* box = dlg_->GetBox(i);
    ASSERT_NE(box, nullptr);
    const CPoint at = box->GetAbsolutePosition();
    // The left edge of the frame, clear of the number.
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x + 2, at.y + box->height / 2), boxColour, 8));
    // Above the box, the dialog's frame.
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x + box->width / 2, at.y - 6),
                                    ui_pixel_test::Channels(kDialogFrameColour), 8));
    // Beside the box, the dialog's frame or what it holds, never the box's colour.
    EXPECT_FALSE(ui_pixel_test::Near(frame.At(at.x - 4, at.y + box->height / 2), boxColour, 8));
  }
}

}  // namespace
