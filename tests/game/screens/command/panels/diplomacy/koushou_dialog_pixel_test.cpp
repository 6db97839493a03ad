// The negotiation dialog on the OpenGL backend (Mesa's software renderer on EGL surfaceless)
// at 1280 x 720: the tall page background in its own colour at the dialog's (12, 12), and the
// "Dissolve" button (nothing ties the clans) in its disabled picture's colour, every picture of
// the buttons' row in a colour of its own. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/core/param_id.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_page_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kKoushouPixelClear = 0xFF000000u;
// The archive of the choice buttons' pictures; the disabled picture of a middle button.
constexpr std::uint32_t kKoushouButtonArchive = 639;
constexpr std::int32_t kDisabledMiddleButton = 29457;

class KoushouDialogPixels : public diplomacy_pixel_test::DiplomacyPagePixelTest {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{kKoushouButtonArchive, fixtures::BuildPalettedUiRowPack(kKoushouButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)}};
  }
};

TEST_F(KoushouDialogPixels, TheBackgroundAndTheDisabledKindStandInTheirColours) {
  CMainHudScreen* screen = MakeHudScreen();
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  world.SetSeiryokuInPlay({&world.Seiryoku(1), &world.Seiryoku(2)});
  world.StartGame(CGameDate().Set(1560, 4, 1, 0));
  CSeiryoku& player = world.Seiryoku(1);
  CSeiryoku& target = world.Seiryoku(2);
  player.SetPlayer(true);
  params.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 10)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 20)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 40);
  CKyoten* own = world.PlaceKyotenAt(40, player, {100, 100});
  CKyoten* lord = world.PlaceKyotenAt(41, target, {130, 100});
  world.GameState().SetPlayerGundan(own->GetGundan());
  player.GetDaimyou()->SetLocationKyoten(own);
  target.GetDaimyou()->SetLocationKyoten(lord);
  SetFriendship(&target, &player, 50);

  auto* panel = OpenPanel<CStrategyKoushouCmdCtrl>(screen);
  ASSERT_TRUE(panel->OnKoushouTargetPicked(lord)) << panel->GetDisabledReason();
  Settle(*panel);
  CStrategyKoushouDlg* dialog = panel->GetDialog();
  ASSERT_NE(dialog, nullptr);
  const CKoushouChoiceButton* dissolve = dialog->GetKindButton(koushou::kKindDissolve);
  ASSERT_FALSE(dissolve->IsEnabled());
  // The pointer away from the buttons.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, 20, 700);
  GameViewTest::Frame(16);
  const ui_pixel_test::PixelFrame frame = Frame("koushou_dialog", kKoushouPixelClear);
  const CPoint origin = dialog->GetAbsolutePosition();
  EXPECT_TRUE(
      Near(frame.At(origin.x + 12, origin.y + 12), Channels(fixtures::kWizardTallPageColour), 8))
      << "the dialog's background";
  const CPoint button = dissolve->GetAbsolutePosition();
  // Left of the main text, above the number.
  EXPECT_TRUE(Near(frame.At(button.x + 4, button.y + 30),
                   Channels(fixtures::PalettedPictureColour(kDisabledMiddleButton)), 8))
      << "the disabled kind button";
}

}  // namespace
