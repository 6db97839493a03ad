// The corps transport page on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1280 x 720, every picture of the frame and button rows in a colour of its
// own: the page frame's colour inside the placed rectangle, and the gold slider's knob at its
// offset of 36 px after one step. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/screens/command/panels/corps/yusou_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/corps/corps_page_pixel_fixture.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kYusouPixelClear = 0xFF000000u;
// The frame row (page frame 30168) and the button row (the sliders' pictures).
constexpr std::uint32_t kYusouFrameArchive = 649;
constexpr std::uint32_t kYusouButtonArchive = 638;

class YusouPagePixels : public corps_pixel_test::CorpsPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kYusouFrameArchive, fixtures::BuildPalettedUiRowPack(kYusouFrameArchive)},
            {kYusouButtonArchive, fixtures::BuildPalettedUiRowPack(kYusouButtonArchive)}};
  }
};

TEST_F(YusouPagePixels, ThePageFrameFillsItsPlaceAndTheGoldKnobMovesOneStep) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  game_view_test::TestSceneType() = 6;
  fixtures::MessageIdPresentation ui;
  fixtures::TestWorld world;
  InstallMeireiManager();
  world.ClearWorld();
  const corps_pixel_test::TwoCorpsWorld w = corps_pixel_test::BuildTwoCorpsWorld(world);
  CGundan* lordCorps = w.lordCorps;
  CKyoten* source = w.other;
  lordCorps->SetHeadquarters(w.home);
  // The source corps already sends to the lord's corps at level 0.
  YusouSettings preset;
  SetYusouSource(preset, source, 0, 0);
  preset.destination = lordCorps;
  preset.levels = {0, 0, 0, 0};
  ApplyYusouSettings(preset);

  auto* panel = new CStrategyYusouCmdCtrl(screen);
  panel->Initialize();
  CStrategyCmdContext::Instance6().RegisterPanel(panel);
  CStrategyCmdContext::Instance6().OpenCommand(yusou_panel::kCommand);
  Settle(*panel);
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  CEntityRef ref;
  ref.SetKyoten(source);
  screen->Tracker().SetHovered(ref);
  panel->Picker()->Refresh();
  panel->Picker()->Click(640, 600);
  GameViewTest::Frame(16);
  CSelectYusouWidget* page = panel->SettingsPage();
  ASSERT_NE(page, nullptr);
  CLevelSlider* gold = page->Slider(0);
  const CPoint knobAt = gold->GetAbsolutePosition();
  Click(knobAt.x + level_slider::KnobOffset(1) + 5, knobAt.y + 10);
  GameViewTest::Frame(16);
  ASSERT_EQ(gold->GetLevel(), 1);

  const ui_pixel_test::PixelFrame frame = Frame("yusou_page", kYusouPixelClear);
  const CPoint origin = page->GetAbsolutePosition();
  // The frame's middle piece, right of the buttons and below the rows.
  EXPECT_TRUE(Near(frame.At(origin.x + 450, origin.y + 360),
                   Channels(fixtures::PalettedPictureColour(30168 + 4)), 8))
      << "the page frame";
  EXPECT_FALSE(Near(frame.At(origin.x - 20, origin.y + 360),
                    Channels(fixtures::PalettedPictureColour(30168 + 4)), 8))
      << "nothing of the frame left of the page";
  EXPECT_TRUE(Near(frame.At(knobAt.x + 36 + 10, knobAt.y + 10),
                   Channels(fixtures::PalettedPictureColour(level_slider::kKnobImage)), 8))
      << "the knob one step on";
  EXPECT_FALSE(Near(frame.At(knobAt.x + 4, knobAt.y + 10),
                    Channels(fixtures::PalettedPictureColour(level_slider::kKnobImage)), 8))
      << "the knob left its first place";
  panel->DestroyPage();
  CStrategyCmdContext::Instance6().ClosePanel(panel);
}

}  // namespace
