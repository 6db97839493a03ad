// The command phase's tactical situation panel and the strategy screen's bookmark key in the
// running program (the in-process application on the null drivers, the demo data, a new game
// from the start menu). As the first phase begins, an enemy unit besieges the player's castle
// and ten days count as passed: the phase opens the panel, a click posted on "Check Map" leads
// into the map check, the back button brings the panel back and a click beside it closes it;
// then the phase waits for the player, and '1' with bookmark 0 holding the castle glides the
// camera there with sound 39 and makes it the command target; Esc opens the system menu, whose
// Exit answered yes ends the program through its shutdown with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/guide/shortcut_keys.h"
#include "game/screens/guide/tactical_situation_ctrl.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/jump/main_jump_list.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_conversions.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

class SituationKeysProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (sounds_) SetUiHost(previousUiHost_);
    sounds_.reset();
    EndsCommandPhases() = true;
    StartupProgram::TearDown();
  }
  void RecordSounds() {
    sounds_ = std::make_unique<SoundRecordingUiHost>(GetUiHost());
    previousUiHost_ = SetUiHost(sounds_.get());
  }
  std::int32_t Played(std::int32_t id) const {
    return std::int32_t(std::count(sounds_->played.begin(), sounds_->played.end(), id));
  }
  // An enemy unit led by another clan's lord, out of its castle, engages the player's castle:
  // the engagement, or null.
  CKaisen* BesiegePlayerCastle() {
    CWorld* world = GetWorld();
    CGameState* state = world->GetGameState();
    CKyoten* home = state->GetPlayerKyoten();
    for (CKyoten* base : world->GetKyotenList()) {
      CSeiryoku* clan = IsActiveMapObject(base) ? base->GetSeiryoku() : nullptr;
      if (clan == nullptr || clan == state->GetPlayerSeiryoku() || clan->GetDaimyou() == nullptr ||
          clan->GetDaimyou()->GetLocationKyoten() != base)
        continue;
      CButai* unit = CreateButai({clan->GetDaimyou()}, base, 500, 0, 0, 0, home->GetPosition(),
                                 home->GetPosition(), true, true);
      if (unit == nullptr) return nullptr;
      CKaisen* kaisen = GetKaisenManager().CreateKaisen();
      if (kaisen != nullptr && kaisen->AddParticipant(home) && kaisen->AddParticipant(unit))
        return kaisen;
      return nullptr;
    }
    return nullptr;
  }

 private:
  std::unique_ptr<SoundRecordingUiHost> sounds_;
  IUiHost* previousUiHost_ = nullptr;
};

TEST_F(SituationKeysProgram,
       ThePhaseShowsTheSituationPanelAndItsMapCheckAndADigitJumpsToItsBookmark) {
  EndsCommandPhases() = false;
  Start();
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  host_->cancelAfterScript = true;
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  CStrategyScreen* screen = nullptr;
  ASSERT_TRUE(RunFramesUntil(*app_, 200, [&] {
    screen = RootStrategyScreen();
    return screen != nullptr && screen->GetSituationPanel() != nullptr;
  })) << Describe();
  CTacticalSituationCtrl* panel = screen->GetSituationPanel();
  ASSERT_LT(screen->GetPhaseState(), 6) << "the sequence is past its situation step";
  CKaisen* siege = BesiegePlayerCastle();
  ASSERT_NE(siege, nullptr);
  GetWorld()->GetGameState()->ElapsedTenDays = 1;
  panel->CollectSituations();
  ASSERT_EQ(panel->GetSituationCount(), 1);

  // The panel's box is clicked on "Check Map" once it has opened; the box the panel opens
  // again later is closed by a click beside its parts.
  std::int32_t boxFrames = 0;
  bool checked = false;
  bool reopened = false;
  host_->onInput = [&] {
    if (panel->Box() == nullptr || panel->GetState() != TacticalPanelState::kShowPanel) return;
    reopened = reopened || checked;
    if (++boxFrames < 20) return;
    boxFrames = 0;
    if (!checked) {
      checked = true;
      PostClickAtCentre(*panel->CheckMapButton());
      return;
    }
    const win::LPARAM beside = win::LPARAM((8 << 16) | 8);
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, beside);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, beside);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, beside);
  };
  ASSERT_TRUE(RunFramesUntil(*app_, 2000,
                             [&] { return panel->GetState() == TacticalPanelState::kMapCheck; }))
      << "state " << std::int32_t(panel->GetState()) << " " << Describe();
  EXPECT_EQ(screen->GetPhaseState(), 6);
  // The shade fades out, then the back button shows.
  ASSERT_TRUE(RunFramesUntil(*app_, 200, [&] { return panel->BackButton()->IsActive(); }));
  EXPECT_TRUE(screen->IsMapInteractionAllowed()) << "the map can be looked at";

  // Back to the panel, and closed from there: the phase goes on to the player's commands.
  PostClickAtCentre(*panel->BackButton()->GetButton(3));
  ASSERT_TRUE(RunUntilCommandPhaseWaits())
      << "the panel in state " << std::int32_t(panel->GetState());
  EXPECT_TRUE(reopened);
  EXPECT_EQ(panel->GetState(), TacticalPanelState::kDone);

  // '1': bookmark 0 holds the player's castle (the siege over: no key jumps during one).
  GetKaisenManager().ReleaseKaisen(siege);
  CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  GetWorld()->GetGameState()->MapObjectSlots[0] = home;
  // The digits jump only while the HUD's jump list shows: the waiting phase shows the HUD.
  ASSERT_TRUE(hud_jump::JumpList()->IsListShown());
  hud_jump::RefreshJumpLists();
  // The camera looks elsewhere first: at another clan's base.
  CMapCameraController& camera = screen->GetActiveCamera();
  const CKyoten* elsewhere = nullptr;
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (IsActiveMapObject(base) && base->GetSeiryoku() != home->GetSeiryoku()) elsewhere = base;
  ASSERT_NE(elsewhere, nullptr);
  camera.StartMove(1, MapObjectToWorld(*elsewhere), float(camera.GetDistance()),
                   float(camera.GetYaw()), float(camera.State().pitch), false);
  RunPacedFrames(2);
  RecordSounds();
  // The key goes to what lies under the pointer: the map.
  const CPoint middle{screen->width / 2, screen->height / 2};
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0,
                   win::LPARAM((std::uint32_t(middle.y) << 16) | std::uint32_t(middle.x)));
  RunPacedFrames(1);
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM('1'), 0);
  RunPacedFrames(1);
  // The key's sound, and the same sound once more as the castle becomes the command target.
  EXPECT_EQ(Played(shortcut_keys::kJumpSound), 2);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetBaseTarget(), home);
  const MapPoint site = home->GetPosition();
  Vector4 expected;
  PointToWorld(&site, &expected);
  EXPECT_TRUE(camera.IsMoving()) << "the camera glides";
  const Vector4 end = camera.GetMoveEndPosition();
  EXPECT_NEAR(end.x, expected.x, 0.01);
  EXPECT_NEAR(end.z, expected.z, 0.01);

  // Esc while the common bar's Function button can be used: the system menu (type 403) runs
  // its own frames; its Exit is asked, answered yes, and the game closes.
  bool menuOpened = false;
  bool answered = false;
  std::int32_t since = 0;
  SteppedUiHost steps(
      GetUiHost(),
      [&] {
        modal_window* top = GetTopModalWindow();
        if (top == nullptr || ++since < 20) return;
        since = 0;
        if (auto* menu = dynamic_cast<CSystemMenuDlg*>(top)) {
          menuOpened = true;
          if (!answered) menu->OnButtonClicked(menu->GetButton(system_menu::kExit));
          return;
        }
        if (!menuOpened) return;
        answered = true;
        win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM('Y'), 0);
        win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM('Y'), 0);
      },
      [] {});
  IUiHost* beforeSteps = SetUiHost(&steps);
  {
    // The menu's modal frames run from here, outside a frame of the fixture's.
    input_event escape;
    escape.wparam = win::VK_ESCAPE;
    HandleShortcutKey(escape);
  }
  SetUiHost(beforeSteps);
  ASSERT_TRUE(menuOpened) << "Esc opened no system menu";
  ASSERT_TRUE(answered) << "Exit asked nothing";
  EXPECT_EQ(app_->MainLoop(), 0);
}

}  // namespace
}  // namespace app_test
