// The full-screen displays and the treatment dialog in the running program (drawing with
// OpenGL on EGL, the demo data), in one start: a new game of "Demo Land" chosen in the
// development start menu shows the loading window in the data-load scene with a tip's title
// and text from the demo messages, its backdrop tiles drawn (a PNG of the frame), and the game
// goes on to its month's phases; there a hostile clan's lord captured by the player's unit
// is offered in the treatment dialog, accepted by a posted click; then the history replay
// shows the records with its cinema bars and a record's line on the map (a PNG).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/msg/loading_tip_messages.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/army/officer_fates.h"
#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/displays/loading_tip_screen.h"
#include "game/screens/displays/loading_window.h"
#include "game/screens/displays/territory_history_screen.h"
#include "game/screens/event/event_letterbox.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/territory_snapshot.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/screens/dialogs/capture_box_answerer.h"

namespace app_test {
namespace {

class LoadingDisplayProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (stepped_) SetUiHost(previousUiHost_);
    stepped_.reset();
    if (boxes_) RemoveBoxPresentation();
    StartupProgram::TearDown();
  }
  // As in a window: the game's boxes and dialogs answer the rules' questions.
  void UseBoxes() {
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    boxes_ = true;
  }

  bool boxes_ = false;
  std::unique_ptr<SteppedUiHost> stepped_;
  IUiHost* previousUiHost_ = nullptr;
};

// A base's flag by which its fall captures every officer in it.
constexpr std::int32_t kDisplaysCapturesAllFlag = 19;
// Frames a box stays open before its click (its opening is over), and a guard against a box
// that never closes.
constexpr std::int32_t kDisplaysClickAge = 12;
constexpr std::int32_t kDisplaysStepGuard = 400;

// A clan other than the player's holding more than one base (so that its lord is taken, not
// killed out, when his base falls), or null.
CSeiryoku* DisplaysCaptiveClan(const CWorld& world, const CSeiryoku* player) {
  for (CSeiryoku* clan : world.GetSeiryokuList())
    if (clan != nullptr && clan != player && clan->GetDaimyou() != nullptr &&
        clan->CountKyoten(false) > 1 && clan->GetDaimyou()->GetLocationKyoten() != nullptr)
      return clan;
  return nullptr;
}

CPoint DisplaysOnScreen(const std::uint32_t (&point)[2]) {
  const Vector4 world = MapPointToWorld(GetStageRoot()->Render(),
                                        {std::int32_t(point[0]), std::int32_t(point[1])}, true);
  return GetMapUiSeams().WorldToScreen({world.x, world.y, world.z});
}

TEST_F(LoadingDisplayProgram, LoadingScreenThenACapturedLordsTreatmentThenTheHistoryReplay) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kDataLoad, &drawn));
  const auto loadingShown = [] {
    const widget* root = GetRootWidget();
    return root != nullptr && root->IsKindOf(widget_type::kLoadingWindow) &&
           (root->state & widget_state::kInitialized) != 0;
  };
  ASSERT_TRUE(RunFramesUntil(*app_, 60, loadingShown)) << Describe();
  const CLoadingTipScreen* display = CLoadingTipScreen::GetInstance();
  ASSERT_NE(display, nullptr);
  // The chosen tip's title and text are the demo messages' (the text wrapped to its box).
  const LoadingTip& tip = LoadingTipTable[std::size_t(display->GetTipIndex())];
  std::map<std::int32_t, std::string> tipTexts;
  for (const auto& [id, text] : fixtures::LoadingTipMessages()) tipTexts[id] = text;
  const auto* title =
      dynamic_cast<const text_element*>(display->Element(CLoadingTipScreen::kTitle));
  const auto* text =
      dynamic_cast<const text_element*>(display->Element(CLoadingTipScreen::kTipText));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(title->GetText(), tipTexts[tip.title]);
  std::string shown = text->GetText();
  for (char& c : shown)
    if (c == '\n') c = ' ';
  EXPECT_EQ(shown, tipTexts[tip.title + 1]);
  // The window keeps every frame drawn while it lives.
  EXPECT_GT(app_->m_draw_hold, 0);
  EXPECT_EQ(app_->GetCursor(), CLoadingWindow::kLoadingCursor);
  // The entry's fade covers the start menu (0.5 s), then the window comes out of it (0.5 s).
  RunRedrawnFrames(*app_, 70);
  if (drawn) {
    const fixtures::FrameImage frame = ReadPresentedFrame();
    ASSERT_FALSE(frame.rgba.empty());
    fixtures::WriteFramePng("loading_display_program", frame);
    const LoadingLayout l = CLoadingTipScreen::GetInstance()->Layout();
    // Above the background's top only the tiles lie: the demo packs' colour of their row.
    const std::uint32_t colour = fixtures::UiPackColour(662);
    const std::int32_t top = l.contentBottom - 638;
    ASSERT_GT(top, 2);
    for (const std::int32_t column : {0, 5, 12}) {
      const std::int32_t px = column * l.tileWidth + l.tileWidth / 2;
      const std::size_t at = (std::size_t(top / 2) * frame.width + std::size_t(px)) * 4;
      const std::uint8_t want[3] = {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8),
                                    std::uint8_t(colour)};
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(frame.rgba[at + std::size_t(c)]), int(want[c]), 6)
            << "tile column " << column << " channel " << c;
    }
  }
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  // The phases' first screen replaces the window, which gives back what it held.
  const std::int32_t drawHold = app_->m_draw_hold;
  ASSERT_TRUE(RunFramesUntil(*app_, 30, [&] { return !loadingShown(); })) << Describe();
  EXPECT_EQ(app_->m_draw_hold, drawHold - 1);
  EXPECT_EQ(CLoadingTipScreen::GetInstance(), nullptr);
  EXPECT_NE(app_->GetCursor(), CLoadingWindow::kLoadingCursor);

  // The player's unit takes a hostile clan's castle with its lord in it.
  CWorld* world = GetWorld();
  CSeiryoku* player = world->GetGameState()->GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  CSeiryoku* captive = DisplaysCaptiveClan(*world, player);
  ASSERT_NE(captive, nullptr);
  CBushou* lord = captive->GetDaimyou();
  CKyoten* castle = lord->GetLocationKyoten();
  castle->SetFlag(kDisplaysCapturesAllFlag, 1);
  CKyoten* home = player->GetDaimyou()->GetLocationKyoten();
  ASSERT_NE(home, nullptr);
  CButai* unit = CreateButai({player->GetDaimyou()}, home, 500, 0, 0, 0, home->GetPosition(),
                             castle->GetPosition(), true, true);
  ASSERT_NE(unit, nullptr);
  UseBoxes();
  // The rules' boxes open outside a scene's update and run the application's own frames: a
  // stepped host answers them, the treatment dialog by a click on accept, the others by a
  // click once each has opened.
  dialogs_test::CaptureBoxAnswerer answer(kDisplaysClickAge,
                                          [](const widget& w) { PostClickAtCentre(w); });
  std::int32_t steps = 0;
  stepped_ = std::make_unique<SteppedUiHost>(
      GetUiHost(),
      [&] {
        answer.Step();
        // A box left open ends the test's wait rather than hanging it.
        if (++steps > kDisplaysStepGuard)
          if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      },
      [] {});
  previousUiHost_ = SetUiHost(stepped_.get());
  ResolveDefeatedOfficers(castle, unit, nullptr);
  SetUiHost(previousUiHost_);
  stepped_.reset();
  EXPECT_LE(steps, kDisplaysStepGuard) << "a box stayed open";
  EXPECT_EQ(answer.treatMode, kOfficerTreatmentCaptured) << "the treatment dialog never opened";
  EXPECT_TRUE(lord->IsGone()) << "the accepted captive is executed";
  // The captive speaks, the player accepts him in the dialog, the event tells of it.
  ASSERT_GE(answer.shown.size(), 3u) << ::testing::PrintToString(answer.shown);
  EXPECT_EQ((std::vector<std::string>(answer.shown.begin(), answer.shown.begin() + 3)),
            (std::vector<std::string>{"speech", "treatment", "event"}));

  // The history replay: a record of the captive clan's fall after those the game keeps.
  const std::int32_t mine = [&] {
    std::int32_t count = 0;
    while (world->GetGameState()->GetOwnerRecord(count).IsInUse()) ++count;
    return count;
  }();
  ASSERT_LT(mine, 12);
  ASSERT_EQ(RecordTerritorySnapshot(captive, castle->GetPosition(), home->GetPosition(), 0), 1);
  const CGameState::OwnerRecord& record = world->GetGameState()->GetOwnerRecord(mine);
  const std::array<std::uint8_t, 4> winner = {std::uint8_t(player->GetIndex()), 0, 0, 0};
  CSceneManager::Instance().ChangeScene(scene_type::kHistoryReplay, winner);
  const auto replayShown = [] {
    const CTerritoryHistoryScreen* screen = CTerritoryHistoryScreen::Current();
    return screen != nullptr && (screen->state & widget_state::kInitialized) != 0;
  };
  ASSERT_TRUE(RunFramesUntil(*app_, 60, replayShown)) << Describe();
  // Each record waits its turn; the test clock moves over the waits.
  const CTerritoryHistoryScreen* screen = CTerritoryHistoryScreen::Current();
  for (int step = 0; step <= mine && screen->CurrentRecord() != &record; ++step) {
    plat::os::AdvanceTestClockMs(step == 0 ? CTerritoryHistoryScreen::kFirstRecordMs
                                           : CTerritoryHistoryScreen::kRecordMs);
    RunPacedFrames(3);
  }
  ASSERT_EQ(screen->CurrentRecord(), &record) << Describe();
  // A second into the record its labels show; two seconds in it is read back.
  plat::os::AdvanceTestClockMs(1000);
  RunPacedFrames(1);
  plat::os::AdvanceTestClockMs(1000);
  RunRedrawnFrames(*app_, 2);
  EXPECT_FALSE(screen->CaptionLabel()->IsHidden());
  EXPECT_FALSE(screen->Marker()->IsHidden());
  EXPECT_STREQ(screen->CaptionLabel()->GetText(),
               (std::string(captive->GetName()) + " Eliminated").c_str());
  const image_element* topBar = screen->Bars().Image(CEventLetterbox::kTopBar);
  ASSERT_NE(topBar, nullptr);
  EXPECT_EQ(topBar->GetY(), 0.0f);
  ASSERT_NE(screen->MapLine(), nullptr);
  EXPECT_FALSE(screen->MapLine()->IsHidden());
  const std::vector<shape_point>& line = screen->MapLine()->Points();
  ASSERT_EQ(line.size(), 2u);
  const CPoint from = DisplaysOnScreen(record.second);
  const CPoint to = DisplaysOnScreen(record.first);
  EXPECT_EQ(CPoint(line[0].x, line[0].y), from);
  EXPECT_EQ(CPoint(line[1].x, line[1].y), to);
  if (drawn) {
    const fixtures::FrameImage frame = ReadPresentedFrame();
    ASSERT_FALSE(frame.rgba.empty());
    fixtures::WriteFramePng("history_replay_program", frame);
    // The top bar covers the screen's top, the caption frame stands at (415, 229) of the
    // 1280 x 720 screen: both in the demo packs' colour of their row.
    const std::uint32_t colour = fixtures::UiPackColour(649);
    const std::uint8_t want[3] = {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8),
                                  std::uint8_t(colour)};
    for (const auto& [px, py] : {std::pair{640, 3}, {425, 262}, {850, 235}}) {
      const std::size_t at = (std::size_t(py) * frame.width + std::size_t(px)) * 4;
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(frame.rgba[at + std::size_t(c)]), int(want[c]), 6)
            << px << ", " << py << " channel " << c;
    }
  }
}

}  // namespace
}  // namespace app_test
