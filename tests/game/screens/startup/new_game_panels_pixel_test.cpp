// What the new-game panels draw on the software renderer at 1,280 x 720 with one colour per
// picture: the scenario list's selected row in its selected picture and the others in their
// normal one inside the panel's frame, the clan choice's and the confirmation's frames; each
// frame is written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/row_highlight_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/screens/startup/new_game_panels_world.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/text_contrast.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace win = plat::win;

using ui_pixel_test::Rgb;

constexpr int32_t kPanelsPixelWidth = 1280;
constexpr int32_t kPanelsPixelHeight = 720;
// The rows of the interface parts (29036..29644: the scenario rows), the frames
// (29854..30917), the buttons and info frames (30923..31402) and the titles (31406..31550).
constexpr uint32_t kPanelsPartsArchive = 639;
constexpr uint32_t kPanelsFrameArchive = 649;
constexpr uint32_t kPanelsButtonArchive = 638;
constexpr uint32_t kPanelsTitleArchive = 655;
// The backdrop stands on the 1,024-wide content area: x 128 at this width.
constexpr CPoint kBackdrop{128, 0};

class NewGamePanelsPixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kPanelsPixelWidth,
                                        kPanelsPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const uint32_t row :
         {kPanelsPartsArchive, kPanelsFrameArchive, kPanelsButtonArchive, kPanelsTitleArchive})
      packs[row] = fixtures::BuildPalettedUiRowPack(row);
    return packs;
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig::GetInstance().ResetToDefaults();
    ASSERT_TRUE(PrepareNewGamePanelsWorld(world_, folder_.Path(), scene_));
    root_ = MakeRoot(kPanelsPixelWidth, kPanelsPixelHeight);
  }
  void TearDown() override {
    SetScenarioFolder("");
    ResetDaimyouSelectMode();
    UiPixelTest::TearDown();
  }
  static Rgb ColourOf(int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }
  void ExpectPicture(const ui_pixel_test::PixelFrame& frame, const char* what, CPoint at,
                     int32_t picture) {
    SCOPED_TRACE(what);
    const Rgb got = frame.At(at.x, at.y);
    EXPECT_TRUE(ui_pixel_test::Near(got, ColourOf(picture), 10))
        << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
  }

  fixtures::TestWorld world_;
  fixtures::CTempFolder folder_;
  startup_test::RecordingSetupScene scene_;
  widget* root_ = nullptr;
};

TEST_F(NewGamePanelsPixelTest, TheScenarioListShowsItsSelectedRowInItsSelectedPicture) {
  auto* panel = new CScenarioSelectCtrl(root_, kScenarioListNewGame);
  panel->Initialize();
  panel->Open(false);
  const ui_pixel_test::PixelFrame frame = Frame("new_game_scenario_list", 0xFF000000u);
  // The frame at (40, 40) of the backdrop, the list at (10, 92) of the frame, 32-pixel rows;
  // probed right of the row texts.
  const CPoint list(kBackdrop.x + 40 + 10, kBackdrop.y + 40 + 92);
  ExpectPicture(frame, "the selected first row", {list.x + 330, list.y + 16},
                scenario_select::kSelectedRowImages[0]);
  ExpectPicture(frame, "the second row", {list.x + 330, list.y + 32 + 16},
                scenario_select::kRowImages[0]);
  ExpectPicture(frame, "the info frame's corner",
                {kBackdrop.x + 40 + 418 + 1, kBackdrop.y + 40 + 86 + 1}, 31368);
}

TEST_F(NewGamePanelsPixelTest, TheClanChoiceAndTheConfirmationDrawTheirFrames) {
  scene_.setup.scenario = 1;
  CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  scene_.setup.clan = clan;
  scene_.setup.lord = clan->GetDaimyou();
  scene_.setup.startLord = scene_.setup.lord;
  auto* clans = new CDaimyouSelectCtrl(root_, 0, nullptr);
  clans->Initialize();
  clans->Open(false);
  clans->ShowClanInfo(clan);
  const ui_pixel_test::PixelFrame clanFrame = Frame("new_game_clan_choice", 0xFF000000u);
  ExpectPicture(clanFrame, "the list button",
                {kBackdrop.x + 40 + 237 + 36, kBackdrop.y + 40 + 12 + 20}, 29408);
  clans->Deactivate();

  auto* confirmation = new CConfigCheckCtrl(root_);
  confirmation->Initialize();
  confirmation->Open(false);
  const ui_pixel_test::PixelFrame checkFrame = Frame("new_game_confirmation", 0xFF000000u);
  // The events option is on by default: the change button shows disabled.
  // The first setting row's bar, between its label and its value.
  ExpectPicture(checkFrame, "the difficulty row's bar",
                {kBackdrop.x + 40 + 378 + 140, kBackdrop.y + 40 + 148 + 12}, 29075);
}

}  // namespace
namespace {

// The demo data's interface parts under the scenario list: its rows and their hover highlight
// as the program draws them.
class DemoScenarioRowsPixelTest : public NewGamePanelsPixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs = NewGamePanelsPixelTest::Packs();
    packs[fixtures::kInterfacePartsArchive] =
        fixtures::UiResourceEntries().at(fixtures::kInterfacePartsArchive);
    return packs;
  }
  void TearDown() override {
    font_.reset();
    NewGamePanelsPixelTest::TearDown();
  }
  // The fixture font, for the test that reads the rows' letters.
  void InstallFont() { font_ = std::make_unique<uitest::InstalledUiFont>(device_); }
  std::unique_ptr<uitest::InstalledUiFont> font_;
};

// The pointer resting on the second row as the list opens (where the start menu's click left
// it) shows that row's scenario beside the list, and its highlight lets the row, its text
// with it, show through: an opaque highlight hid the very row whose description showed.
TEST_F(DemoScenarioRowsPixelTest, TheHoveredRowShowsThroughItsHighlight) {
  auto* panel = new CScenarioSelectCtrl(root_, kScenarioListNewGame);
  panel->Initialize();
  panel->Open(false);
  CScenarioListRowWidget* second = panel->List()->Row(1);
  ASSERT_NE(second->Item(), nullptr);
  const CPoint at = second->Button()->GetAbsolutePosition();
  PostMouse(win::WM_MOUSEMOVE, at.x + 20, at.y + 10);
  Pump();
  UpdateWidgets(0);
  EXPECT_EQ(panel->List()->Selected(), second->Item());
  EXPECT_EQ(panel->NameLabel()->GetText(), GetScenarioName(*second->Item()));
  EXPECT_FALSE(second->Highlight()->HasState(widget_state::kHidden));
  const ui_pixel_test::PixelFrame frame = Frame("demo_scenario_rows_hovered", 0xFF000000u);
  // Right of the row texts, as the selected-row probe above.
  const CPoint list(kBackdrop.x + 40 + 10, kBackdrop.y + 40 + 92);
  const Rgb first = frame.At(list.x + 330, list.y + 16);
  const Rgb hovered = frame.At(list.x + 330, list.y + 32 + 16);
  const Rgb light = ui_pixel_test::Channels(fixtures::kRowHighlightColour | 0xFF000000u);
  EXPECT_FALSE(ui_pixel_test::Near(hovered, first, 10)) << "the highlight does not show";
  EXPECT_FALSE(ui_pixel_test::Near(hovered, light, 10)) << "the highlight hides the row";
}

// The text of the row under the pointer reads on it: the scenario's letters as drawn (the
// pixel of its text box farthest from the row's colour right of the text) stand out from the
// row under its highlight, as they do on the selected row. The hovered row's near-white letters
// stood on a light grey bar (the highlight's light over a mid-grey row).
TEST_F(DemoScenarioRowsPixelTest, TheHoveredAndTheSelectedRowsTextReads) {
  InstallFont();
  auto* panel = new CScenarioSelectCtrl(root_, kScenarioListNewGame);
  panel->Initialize();
  panel->Open(false);
  const ui_pixel_test::PixelFrame selected = Frame("demo_scenario_rows_selected", 0xFF000000u);
  CScenarioListRowWidget* second = panel->List()->Row(1);
  ASSERT_NE(second->Item(), nullptr);
  const CPoint at = second->Button()->GetAbsolutePosition();
  PostMouse(win::WM_MOUSEMOVE, at.x + 20, at.y + 10);
  Pump();
  UpdateWidgets(0);
  ASSERT_FALSE(second->Highlight()->HasState(widget_state::kHidden));
  const ui_pixel_test::PixelFrame hovered = Frame("demo_scenario_rows_hovered_text", 0xFF000000u);
  const CPoint list(kBackdrop.x + 40 + 10, kBackdrop.y + 40 + 92);
  // The first row selected as the list opens, then the second under the pointer.
  for (const int32_t row : {0, 1}) {
    const ui_pixel_test::PixelFrame& frame = row == 0 ? selected : hovered;
    SCOPED_TRACE(row);
    const int32_t top = list.y + scenario_select::kRowHeight * row;
    const Rgb back = frame.At(list.x + 330, top + 16);
    Rgb letters = back;
    for (int32_t y = top + 6; y < top + 26; ++y)
      for (int32_t x = list.x + 6; x < list.x + 200; ++x)
        if (const Rgb p = frame.At(x, y);
            ui_pixel_test::ColourDistance(p, back) > ui_pixel_test::ColourDistance(letters, back))
          letters = p;
    ASSERT_GT(ui_pixel_test::ColourDistance(letters, back), 48) << "the row's text is drawn";
    EXPECT_GE(ui_pixel_test::ContrastRatio(letters, back), 4.5)
        << "letters " << int(letters[0]) << "," << int(letters[1]) << "," << int(letters[2])
        << " on " << int(back[0]) << "," << int(back[1]) << "," << int(back[2]);
  }
}

}  // namespace
