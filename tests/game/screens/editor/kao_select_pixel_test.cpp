// The face selection on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720: its seven by three face buttons show their faces' colours at their places (each
// through the 102 x 60 portrait style) and the officer's current face carries the marked look.
// Pictures one colour each; written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "game/screens/editor/bushou_edit_kao_dlgs.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/resources/ui_shaders.h"
#include "game/world/officers/kao_picture.h"
#include "platform/os/clock.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using KaoRgb = ui_pixel_test::Rgb;

constexpr int32_t kKaoPixelWidth = 1280;
constexpr int32_t kKaoPixelHeight = 720;
constexpr int32_t kKaoPixelFirstFace = 8000;
constexpr int32_t kKaoPixelMarked = 31472;
// The medium faces' pack, the pack of the face buttons and that of the portrait styles.
constexpr list_pictures::picture_row kKaoPixelRows[] = {
    {649, 29854, 30917}, {655, 31406, 31550}, {671, 7049, 14095}, {638, 30923, 31402}};

// Face 8000 + i: red for even i, green for odd; the marked button look yellow, every other
// picture blue.
uint32_t KaoPixelColour(int32_t id) {
  const int32_t face = GetKaoIdFromPictureId(id);
  if (id >= 7049 && id <= 14095 && face >= kKaoPixelFirstFace && face < kKaoPixelFirstFace + 21)
    return (face - kKaoPixelFirstFace) % 2 == 0 ? 0xFFFF0000u : 0xFF00FF00u;
  if (id == kKaoPixelMarked) return 0xFFFFFF00u;
  return 0xFF0000FFu;
}

class KaoSelectPixels : public ui_pixel_test::UiPixelTest<editor_test::OfficerEditorTest,
                                                          kKaoPixelWidth, kKaoPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const list_pictures::picture_row& row : kKaoPixelRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &KaoPixelColour);
    return packs;
  }
  void TearDown() override {
    if (page_ != nullptr) {
      page_->Finalize();
      PopModalWindow(page_.get());
    }
    page_.reset();
    font_.reset();
    ReleaseUiShaders();
    UiPixelTest::TearDown();
  }

  std::unique_ptr<uitest::InstalledUiFont> font_;
  std::unique_ptr<CBushouEditKaoSelectDlg> page_;
};

TEST_F(KaoSelectPixels, TheFaceGridShowsItsFacesAndMarksTheCurrentOne) {
  font_ = std::make_unique<uitest::InstalledUiFont>(device_);
  ASSERT_NE(font_->Get(), nullptr);
  // The faces are drawn through the 102 x 60 portrait style.
  ASSERT_TRUE(LoadUiShaders());
  CEditBushouData record;
  record.kaoId = kKaoPixelFirstFace + 3;
  KaoCategoryInputs inputs;
  for (int32_t i = 0; i < 21; ++i) inputs.lists[0].push_back(kKaoPixelFirstFace + i);
  page_ = std::make_unique<CBushouEditKaoSelectDlg>();
  page_->Setup(record, false);
  page_->SetCurrentKao(record.kaoId);
  page_->SetInputs(inputs);
  PushModalWindow(page_.get());
  page_->Initialize();
  for (int32_t step = 0; step < 40 && page_->GetFadeState() != fade_state::kNone; ++step) {
    plat::os::AdvanceTestClockMs(50);
    UpdateWidgets(0);
  }
  ASSERT_EQ(page_->GetFadeState(), fade_state::kNone);
  ui_pixel_test::PixelFrame frame = Frame("officer_editor_face_grid", 0xFF000000u);
  for (KaoRgb& rgb : frame.pixels)
    for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
  for (int32_t i = 0; i < bushou_edit_kao::kButtons; ++i) {
    SCOPED_TRACE(i);
    const image_button* button = page_->GetFaceButton(i);
    const CPoint at = button->GetAbsolutePosition();
    // The face picture sits at (14, 4) in its button, its 16 x 28 picture drawn at 102 x 60.
    const KaoRgb face = i % 2 == 0 ? KaoRgb{0xFF, 0, 0} : KaoRgb{0, 0xFF, 0};
    EXPECT_EQ(frame.At(at.x + 14 + 8, at.y + 4 + 14), face);
    EXPECT_EQ(frame.At(at.x + 14 + 100, at.y + 4 + 58), face);
    // Beside the picture the button's own look: marked on the current face only.
    const KaoRgb look = i == 3 ? KaoRgb{0xFF, 0xFF, 0} : KaoRgb{0, 0, 0xFF};
    EXPECT_EQ(frame.At(at.x + 124, at.y + 60), look);
  }
}

}  // namespace
