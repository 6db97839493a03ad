// The event window and the negotiation reply dialog in the running program (drawing with
// OpenGL on EGL, the demo map's game data with the fixture event set, a new game of "Demo
// Land" from the start menu), in one program start: once time runs, the simulation's event
// call opens the event window through the map's event scene; posted clicks step its speech
// lines to the end, it closes and the month goes on. Then a computer clan's proposal to the
// player opens the reply dialog, and a posted click on its accept button accepts it. The
// event's end refreshes the HUD, and over a record's battle hides its jump lists.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/quest_files.h"
#include "game/app/app_fades.h"
#include "game/battle/kaisen_scene.h"
#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/screens/event/event_window.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "platform/win/window.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

const std::filesystem::path& DemoEventGameDataTemplate() {
  static const CCachedDataFolder folder("demo_event_game_data", [](const std::string& at) {
    std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
    files.merge(fixtures::EventWindowEventSet());
    return fixtures::WriteUiResourceArchives(at, files) && fixtures::WriteDemoMapData(at, files) &&
           fixtures::WriteDemoMessageData(at) && fixtures::WriteDemoScenarioFiles(at) &&
           fixtures::WriteAppCursorFiles(at);
  });
  return folder.Path();
}

class EventWindowProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoEventGameDataTemplate(); }
  static win::LPARAM At(CPoint p) {
    return win::LPARAM((std::uint32_t(p.y) << 16) | std::uint32_t(p.x));
  }
};

TEST_F(EventWindowProgram, TheEventWindowAndTheReplyDialogAnswerTheSimulationsCalls) {
  bool drawn = false;
  CProgressScreen* view = StartDemoLandUntilTimeRuns(&drawn);
  ASSERT_NE(view, nullptr);
  const ScreenSizeRecord screen = GetScreenSize();
  const CPoint centre(screen.width / 2, screen.height / 2);
  std::int32_t clicks = 0;
  std::int32_t clickedLine = -1;
  std::int32_t frames = 0;
  bool opened = false;
  // Each nested frame of the window's loop: a click once the window waits for the player.
  host_->onInput = [&] {
    CH07EventWindow* window = GetRunningEventWindow();
    if (window == nullptr) return;
    opened = true;
    // A run that does not end is skipped to its end (the test then fails on the count).
    if (++frames > 2000) window->SetSkipMode(true);
    const continue_indicator* cursor = window->GetCursor();
    if (cursor == nullptr || (cursor->state & widget_state::kHidden) != 0) return;
    // One click a waiting line: the posted messages reach the window a frame later.
    if (window->GetCurrentLine() == clickedLine) return;
    clickedLine = window->GetCurrentLine();
    ++clicks;
    void* target = app_->GetWindow();
    win::PostMessage(target, win::WM_MOUSEMOVE, 0, At(centre));
    win::PostMessage(target, win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(centre));
    win::PostMessage(target, win::WM_LBUTTONUP, 0, At(centre));
  };
  // Played as a rule plays it inside a frame's update: each step of the window's loop is a
  // nested frame, which moves the clock on (RunModalInFrame's host).
  class NestedStepHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override { RunOneFrame(float(kNestedFrameMs), 0); }
  };
  NestedStepHost stepHost(GetUiHost());
  IUiHost* previous = SetUiHost(&stepHost);
  // As over a record's battle: the event's HUD refresh leaves the jump lists hidden.
  CMainHud& hud = GetMainHud();
  ASSERT_NE(hud.Part(HudSlot::kJumpList), nullptr);
  EXPECT_FALSE(hud.Part(HudSlot::kJumpList)->HasState(widget_state::kHidden));
  hud.ClearRefreshRequest();
  GetSetupBlock().specialState = 2;
  GetSimPresentation().PlayEventScene(fixtures::kCinematicEvent);
  GetSetupBlock().specialState = 0;
  SetUiHost(previous);
  host_->onInput = nullptr;
  EXPECT_TRUE(hud.IsRefreshRequested());
  for (const HudSlot slot : {HudSlot::kJumpList, HudSlot::kUnitJumpList}) {
    ASSERT_NE(hud.Part(slot), nullptr);
    EXPECT_TRUE(hud.Part(slot)->HasState(widget_state::kHidden));
  }
  hud.SetJumpListsShown(true);
  EXPECT_FALSE(hud.Part(HudSlot::kJumpList)->HasState(widget_state::kHidden));
  EXPECT_TRUE(opened);
  EXPECT_EQ(clicks, 3);
  EXPECT_LT(frames, 2000);
  EXPECT_FALSE(IsEventWindowOpen());
  EXPECT_FALSE(IsModalWindowOpen());
  // The month goes on under the closed window.
  RunPacedFrames(4);
  const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetType(), scene_type::kMainGame);
  EXPECT_EQ(GetRootScreenBase(), view);

  // A proposal of the pact clan: the program's presentation answers the reply call with the
  // negotiation dialog, whose accept button is clicked once the dialog has stood a few frames.
  CSeiryoku* proposer = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPact);
  CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  std::int32_t shown = 0;
  host_->onInput = [&] {
    auto* dialog = dynamic_cast<koushou_com_dlg*>(GetTopModalWindow());
    if (dialog == nullptr || ++shown != 10) return;
    PostClickAtCentre(*dialog->GetButton(koushou_com_dlg::kAccept)->GetAnimInner());
  };
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.amount = 1;
  // The game's boxes, as in a window (the null driver leaves the recorder to answer).
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  previous = SetUiHost(&stepHost);
  const bool accepted = GetSimPresentation().AskGaikouReply(1, proposer, player, &proposal);
  SetUiHost(previous);
  RemoveBoxPresentation();
  host_->onInput = nullptr;
  EXPECT_GE(shown, 10) << "the reply dialog stood on the screen";
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(IsModalWindowOpen());
}

}  // namespace
}  // namespace app_test
