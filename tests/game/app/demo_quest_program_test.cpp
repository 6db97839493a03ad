// The demo quest in the running program (drawing with OpenGL on EGL, the demo map's game data
// with the event set and the quest game), in one program start: a new game of "Demo Envoy"
// with the Aki clan, begun from the start menu, opens the event window on its first day;
// posted clicks step its speech lines to the end and the month goes on to its time-running
// scene. Days later the Ine envoy comes: the player receives him (the question's Yes), the
// negotiation reply dialog opens, and a posted click on its accept button leaves the two clans
// allied in the world.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/world/demo_quest.h"
#include "game/app/app_fades.h"
#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/screens/event/event_window.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "platform/win/window.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

// Frames of time running within which the envoy comes (a day takes about ninety).
constexpr std::int32_t kEnvoyFrameLimit = 1500;
// A run of the event window that does not end is skipped to its end after these frames.
constexpr std::int32_t kEventFrameLimit = 2000;

const std::filesystem::path& DemoQuestGameDataTemplate() {
  static const CCachedDataFolder folder("demo_quest_game_data", [](const std::string& at) {
    std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
    files.merge(fixtures::EventWindowEventSet());
    return fixtures::WriteUiResourceArchives(at, files) && fixtures::WriteDemoMapData(at, files) &&
           fixtures::WriteDemoMessageData(at) && fixtures::WriteDemoScenarioFiles(at) &&
           fixtures::WriteDemoQuestFiles(at) && fixtures::WriteDemoQuestGame(at) &&
           fixtures::WriteAppCursorFiles(at);
  });
  return folder.Path();
}

class DemoQuestProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoQuestGameDataTemplate(); }
  void TearDown() override {
    RemoveBoxPresentation();
    StartupProgram::TearDown();
  }
  static win::LPARAM At(CPoint p) {
    return win::LPARAM((std::uint32_t(p.y) << 16) | std::uint32_t(p.x));
  }
  static bool DemoQuestClansAllied() {
    const CSeiryoku* player = GetWorld()->GetSeiryoku(fixtures::kDemoQuestPlayerClan);
    const CSeiryoku* envoy = GetWorld()->GetSeiryoku(fixtures::kDemoQuestEnvoyClan);
    return player->GetDoumeiMonths(envoy) > 0 && envoy->GetDoumeiMonths(player) > 0;
  }
};

TEST_F(DemoQuestProgram, TheFirstDayPlaysTheEventAndTheEnvoysProposalIsAcceptedInItsDialog) {
  Start(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes())
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // The clan entry names the Aki, whose house the quest is; the last entry receives the envoy.
  host_->script = {"New game", "Demo Envoy", "Aki", "Start the game", "Yes"};

  const ScreenSizeRecord screen = GetScreenSize();
  const CPoint centre(screen.width / 2, screen.height / 2);
  std::int32_t clicks = 0, clickedLine = -1, frames = 0;
  std::int32_t openedOnDay = -1, firstSpeaker = -1;
  bool cinematic = false;
  std::string firstName, firstText;
  host_->onInput = [&] {
    CH07EventWindow* window = GetRunningEventWindow();
    if (window == nullptr) return;
    if (openedOnDay < 0) openedOnDay = GetWorld()->GetGameState()->GetCurrentDate().day;
    if (++frames > kEventFrameLimit) window->SetSkipMode(true);
    const continue_indicator* cursor = window->GetCursor();
    if (cursor == nullptr || (cursor->state & widget_state::kHidden) != 0) return;
    // One click a waiting line: the posted messages reach the window a frame later.
    if (window->GetCurrentLine() == clickedLine) return;
    // The first line as the player sees it: the cinema bars, the speaker's portrait, his
    // name and words, and the Skip and Log buttons.
    if (clicks == 0) {
      cinematic = window->IsCinematic() && window->GetLetterbox() != nullptr &&
                  window->GetButton(CH07EventWindow::kSkipButton) != nullptr &&
                  window->GetButton(CH07EventWindow::kLogButton) != nullptr;
      firstSpeaker = window->GetShownLeft();
      firstName = window->GetNameLabel()->GetText();
      firstText = window->GetTextLabel()->GetText();
    }
    clickedLine = window->GetCurrentLine();
    ++clicks;
    void* target = app_->GetWindow();
    win::PostMessage(target, win::WM_MOUSEMOVE, 0, At(centre));
    win::PostMessage(target, win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(centre));
    win::PostMessage(target, win::WM_LBUTTONUP, 0, At(centre));
  };
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  EXPECT_EQ(openedOnDay, 1);
  EXPECT_EQ(clicks, 3);
  EXPECT_LT(frames, kEventFrameLimit);
  EXPECT_TRUE(cinematic);
  EXPECT_EQ(firstSpeaker, fixtures::kEventLeftOfficer);
  EXPECT_EQ(firstName, "Left Lord");
  EXPECT_EQ(firstText, "The river is ours.");
  EXPECT_FALSE(IsEventWindowOpen());
  EXPECT_FALSE(DemoQuestClansAllied());

  // Time runs.
  auto* view = static_cast<CProgressScreen*>(RunUntilRootView(CProgressScreen::kTypeId, true));
  ASSERT_NE(view, nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  for (int frame = 0; frame < 400 && view->AreInfoPanelsEnabled(); ++frame) RunPacedFrames(1);
  ASSERT_FALSE(view->AreInfoPanelsEnabled()) << "time never ran";

  // The game's boxes, as in a window (the null driver leaves the recorder to answer): the
  // envoy's question takes the script's Yes, the reply dialog a click on accept once it has
  // stood a few frames.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  std::int32_t shown = 0;
  host_->onInput = [&] {
    auto* dialog = dynamic_cast<koushou_com_dlg*>(GetTopModalWindow());
    if (dialog == nullptr || ++shown != 10) return;
    PostClickAtCentre(*dialog->GetButton(koushou_com_dlg::kAccept)->GetAnimInner());
  };
  for (int frame = 0; frame < kEnvoyFrameLimit && !DemoQuestClansAllied(); ++frame)
    RunPacedFrames(1);
  host_->onInput = nullptr;
  EXPECT_GE(shown, 10) << "the reply dialog stood on the screen";
  EXPECT_EQ(host_->clicked.back(), "Yes") << Describe();
  EXPECT_TRUE(DemoQuestClansAllied());
  EXPECT_GE(GetWorld()->GetGameState()->GetCurrentDate().day, fixtures::kDemoQuestProposalDay);
  EXPECT_FALSE(IsModalWindowOpen());
}

}  // namespace
}  // namespace app_test
