// The corps change confirmation on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1280 x 720, the wizard pictures and the interface parts in flat colours of
// their own: the third block's band (the corps being changed) in the field frame's colour at
// its place, nothing of it below, and its arrows between the values. The frame is written as
// a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/screens/command/panels/corps/gundan_dissolve_cmd_ctrl.h"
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

constexpr std::uint32_t kGundanPixelClear = 0xFF000000u;
// The centred page's corner.
constexpr CPoint kGundanPageOrigin{246, 155};

class GundanConfirmPixels : public corps_pixel_test::CorpsPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive, entries.at(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
};

TEST_F(GundanConfirmPixels, TheChangedCorpsBandAndItsArrowsStandAtTheirPlaces) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  game_view_test::TestSceneType() = 6;
  fixtures::MessageIdPresentation ui;
  fixtures::TestWorld world;
  InstallMeireiManager();
  world.ClearWorld();
  const corps_pixel_test::TwoCorpsWorld w = corps_pixel_test::BuildTwoCorpsWorld(world);
  for (auto [corps, base] : {std::pair{w.lordCorps, w.home}, std::pair{w.corps, w.other}})
    corps->SetHeadquarters(base);
  CKyoten* other = w.other;

  auto* panel = new CStrategyGundanDissolveCmdCtrl(screen);
  panel->Initialize();
  CStrategyCmdContext::Instance6().RegisterPanel(panel);
  CStrategyCmdContext::Instance6().OpenCommand(gundan_dissolve_panel::kCommand);
  Settle(*panel);
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  CEntityRef ref;
  ref.SetKyoten(other);
  screen->Tracker().SetHovered(ref);
  panel->Picker()->Refresh();
  panel->Picker()->Click(640, 400);
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), gundan_dissolve_panel::kConfirmStep);
  ASSERT_NE(panel->GetPage(), nullptr);
  ASSERT_EQ(panel->GetPage()->GetAbsolutePosition(), kGundanPageOrigin);

  const ui_pixel_test::PixelFrame frame = Frame("gundan_confirm", kGundanPixelClear);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return frame.At(kGundanPageOrigin.x + x, kGundanPageOrigin.y + y);
  };
  const auto band = Channels(fixtures::kWizardBarFrameColour);
  // The third band (178, 272, 412, 80), right of its values.
  EXPECT_TRUE(Near(at(573, 312), band, 8)) << "the changed corps' band";
  EXPECT_FALSE(Near(at(573, 272 + 80 + 10), band, 8)) << "nothing of the band below it";
  const auto arrow = Channels(fixtures::PalettedPictureColour(29053));
  EXPECT_TRUE(Near(at(363 + 21, 300 + 10), arrow, 8)) << "the bases' arrow of block 3";
  EXPECT_TRUE(Near(at(363 + 21, 328 + 10), arrow, 8)) << "the officers' arrow of block 3";
}

}  // namespace
