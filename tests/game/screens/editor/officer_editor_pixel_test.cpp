// The officer editor on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720, its pictures one colour each: the sheet's caption rows show their plates at their
// places, and the name page's input boxes show their frames with the name's glyphs inside
// them; with the demo data's pictures an inactive button of a mode looks inactive. The dialogs
// are pushed and initialized without their modal loops (a loop would wait for input nobody
// posts) and their opening fades are stepped to the end. Written as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/ui/ui_resource_archives.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/bushou_edit_name_dlg.h"
#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/resources/image_catalogue_rows.h"
#include "platform/os/clock.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using EditorRgb = ui_pixel_test::Rgb;
namespace be = bushou_edit;

constexpr int32_t kEditorPixelWidth = 1280;
constexpr int32_t kEditorPixelHeight = 720;
constexpr EditorRgb kEditorWhite{0xFF, 0xFF, 0xFF};
constexpr EditorRgb kEditorRed{0xFF, 0, 0};
constexpr EditorRgb kEditorGreen{0, 0xFF, 0};
constexpr EditorRgb kEditorYellow{0xFF, 0xFF, 0};
constexpr EditorRgb kEditorBlue{0, 0, 0xFF};

// The dialog frame white, field plates red, heading plates green, the input box frames
// yellow, every other picture blue.
uint32_t EditorPixelColour(int32_t id) {
  if (id >= be::kFrameImage && id <= be::kFrameImage + 8) return 0xFFFFFFFFu;
  if (id >= be::kFieldPlate && id <= be::kFieldPlate + 2) return 0xFFFF0000u;
  if (id >= be::kHeadingPlate && id <= be::kHeadingPlate + 2) return 0xFF00FF00u;
  if (id >= CBushouEditInputCtrl::kFrameImages[0] && id < CBushouEditInputCtrl::kFrameImages[3] + 9)
    return 0xFFFFFF00u;
  return 0xFF0000FFu;
}

class OfficerEditorPixels
    : public ui_pixel_test::UiPixelTest<editor_test::OfficerEditorTest, kEditorPixelWidth,
                                        kEditorPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const list_pictures::picture_row& row : list_pictures::kInfoListPictureRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &EditorPixelColour);
    return packs;
  }
  void TearDown() override {
    if (dialog_ != nullptr) {
      dialog_->Finalize();
      PopModalWindow(dialog_);
    }
    sheet_.reset();
    name_.reset();
    font_.reset();
    UiPixelTest::TearDown();
  }
  // Pushed, initialized and faded in, without the modal loop.
  void Open(fade_dialog_base* dialog) {
    font_ = std::make_unique<uitest::InstalledUiFont>(device_);
    ASSERT_NE(font_->Get(), nullptr);
    dialog_ = dialog;
    PushModalWindow(dialog);
    dialog->Initialize();
    for (int32_t step = 0; step < 40 && dialog->GetFadeState() != fade_state::kNone; ++step) {
      plat::os::AdvanceTestClockMs(50);
      UpdateWidgets(0);
    }
    ASSERT_EQ(dialog->GetFadeState(), fade_state::kNone);
  }
  // A frame on black with each channel rounded to full or empty.
  ui_pixel_test::PixelFrame Frame(const char* name) {
    ui_pixel_test::PixelFrame frame = UiPixelTest::Frame(name, 0xFF000000u);
    for (EditorRgb& rgb : frame.pixels)
      for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
    return frame;
  }
  static CEditBushouData Named() {
    CEditBushouData record;
    record.SetFamilyName("Aki");
    record.SetGivenName("Ren");
    record.editId = 10000;
    return record;
  }

  std::unique_ptr<uitest::InstalledUiFont> font_;
  fade_dialog_base* dialog_ = nullptr;
  std::unique_ptr<CBushouEditDlg> sheet_;
  std::unique_ptr<CBushouEditNameDlg> name_;
};

TEST_F(OfficerEditorPixels, TheSheetsCaptionRowsShowTheirPlatesAtTheirPlaces) {
  const CEditBushouData record = Named();
  sheet_ = std::make_unique<CBushouEditDlg>();
  sheet_->Setup(bushou_edit_dlg::kRegistered, &record, &store_);
  Open(sheet_.get());
  const ui_pixel_test::PixelFrame frame = Frame("officer_editor_sheet");
  const CPoint origin = sheet_->GetFrame()->GetAbsolutePosition();
  // Row 0 "Name" is a heading at (406, 19), row 1 "Full Name" a field plate at (406, 45), 390
  // wide; their right ends carry no text.
  EXPECT_EQ(frame.At(origin.x + 406 + 76, origin.y + 19 + 12), kEditorGreen);
  EXPECT_EQ(frame.At(origin.x + 406 + 380, origin.y + 45 + 12), kEditorRed);
  // Between the rows and beside them the frame shows.
  EXPECT_EQ(frame.At(origin.x + 406 + 200, origin.y + 19 + 12), kEditorWhite);
  EXPECT_EQ(frame.At(origin.x + 400, origin.y + 45 + 12), kEditorWhite);
  for (int32_t row : {0, 1}) {
    const widget* plate = sheet_->GetRowPlate(row);
    ASSERT_NE(plate, nullptr);
    const CPoint at = plate->GetAbsolutePosition();
    EXPECT_EQ(at, CPoint(origin.x + 406, origin.y + (row == 0 ? 19 : 45))) << row;
  }
}

TEST_F(OfficerEditorPixels, TheNamePagesBoxesShowTheirFramesWithTheNameInside) {
  name_ = std::make_unique<CBushouEditNameDlg>();
  name_->SetRecord(Named());
  Open(name_.get());
  const ui_pixel_test::PixelFrame frame = Frame("officer_editor_name_page");
  for (const CBushouEditInputCtrl* box : {name_->GetFamilyBox(), name_->GetGivenBox()}) {
    ASSERT_NE(box, nullptr);
    const CPoint at = box->GetAbsolutePosition();
    SCOPED_TRACE(at.y);
    // The frame's right end shows the box's colour.
    EXPECT_EQ(frame.At(at.x + box->width - 6, at.y + box->height / 2), kEditorYellow);
    // The name's glyphs: pixels of another colour inside the box, none in the band around it.
    int32_t inside = 0;
    int32_t outside = 0;
    for (int32_t py = at.y - 6; py < at.y + box->height + 6; ++py) {
      for (int32_t px = at.x - 6; px < at.x + box->width + 6; ++px) {
        const EditorRgb rgb = frame.At(px, py);
        const bool glyph = rgb != kEditorYellow && rgb != kEditorWhite && rgb != kEditorBlue &&
                           rgb != kEditorRed && rgb != kEditorGreen;
        const bool within =
            px >= at.x && px < at.x + box->width && py >= at.y && py < at.y + box->height;
        if (glyph && within) ++inside;
        if (glyph && !within) ++outside;
      }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace

namespace {

// The demo data's own pictures, as the game shows them.
class OfficerEditorDemoPixels
    : public ui_pixel_test::UiPixelTest<editor_test::OfficerEditorTest, kEditorPixelWidth,
                                        kEditorPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    // Any entry of the demo's own: the rest are the demo's too.
    const std::map<uint32_t, std::vector<uint8_t>> demo = fixtures::UiResourceEntries();
    for (const image_pack_row& row : kImagePackRows)
      if (row.first <= be::kFrameImage && be::kFrameImage <= row.last)
        return {{row.archiveIndex, demo.at(row.archiveIndex)}};
    return {};
  }
  void TearDown() override {
    if (sheet_ != nullptr) {
      sheet_->Finalize();
      PopModalWindow(sheet_.get());
    }
    sheet_.reset();
    font_.reset();
    UiPixelTest::TearDown();
  }

  std::unique_ptr<uitest::InstalledUiFont> font_;
  std::unique_ptr<CBushouEditDlg> sheet_;
};

// The largest channel difference: 0 for a grey.
int32_t EditorTint(EditorRgb rgb) {
  return std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
}

TEST_F(OfficerEditorDemoPixels, AHistoricalEntrysInactiveButtonsLookInactive) {
  CEditBushouData record;
  record.SetFamilyName("Aki");
  record.SetGivenName("Ren");
  record.editId = 10;
  font_ = std::make_unique<uitest::InstalledUiFont>(device_);
  ASSERT_NE(font_->Get(), nullptr);
  sheet_ = std::make_unique<CBushouEditDlg>();
  sheet_->Setup(bushou_edit_dlg::kHistorical, &record, nullptr);
  PushModalWindow(sheet_.get());
  sheet_->Initialize();
  for (int32_t step = 0; step < 40 && sheet_->GetFadeState() != fade_state::kNone; ++step) {
    plat::os::AdvanceTestClockMs(50);
    UpdateWidgets(0);
  }
  const ui_pixel_test::PixelFrame frame =
      UiPixelTest::Frame("officer_editor_historical", 0xFF000000u);
  // The entry may not rename an officer: Name is inactive, Personality is not.
  const image_button* name = sheet_->GetButton(bushou_edit_dlg::kName);
  const image_button* personality = sheet_->GetButton(bushou_edit_dlg::kPersonality);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(personality, nullptr);
  ASSERT_FALSE(name->IsEnabled());
  ASSERT_TRUE(personality->IsEnabled());
  // Beside the caption, inside the bevel.
  const auto probe = [&](const image_button* button) {
    const CPoint at = button->GetAbsolutePosition();
    return frame.At(at.x + 6, at.y + 4);
  };
  const EditorRgb inactive = probe(name);
  const EditorRgb active = probe(personality);
  EXPECT_LE(EditorTint(inactive), 24) << "the inactive button is not greyed";
  EXPECT_GE(EditorTint(active), 48) << "the active button is grey too";
}

}  // namespace
