// The way into a game in the running program, drawn with OpenGL on EGL: clicks on the title,
// the start menu's "New game", the scenario "Demo Land", a clan and the confirmation's decide
// reach the command phase (the clan by a click on its castle's plate on the map, its castles framed
// while the pointer is over one) through the
// loading scene and the phase scene, with no menu box on the way; each screen's frame is read back
// (PNGs for a person) and the start menu's items show their pictures. As the chosen clan's game
// starts, the start-up screen gives way to the loading window under the wait cursor: two frames
// of the map's last picture, then the loading scene's own fades, and the game's HUD shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/gfx/png/word_pixels.h"
#include "fixtures/ui/labelled_pictures.h"
#include "fixtures/ui/startup_ui_files.h"
#include "game/screens/displays/loading_window.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/mapplate/map_plate.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/ui/elements/draw_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;
namespace win = plat::win;

TEST_F(StartupProgram, TheTitleTheMenuTheScenarioAClanAndDecideBeginTheGameOnItsMap) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  host_->captureScreens = drawn;
  host_->script = {"New game", "Demo Land"};
  // On the clan choice's map a click on a castle's plate chooses the clan that holds it: the
  // last clan offered, so that the list's first would not pass for it.
  const auto clanChoiceWaits = [] {
    const CStartupScreen* screen = GetRootStartupScreen();
    return screen != nullptr && screen->IsPanelShowing(StartupPanel::kDaimyouSelect) &&
           screen->Panel(StartupPanel::kDaimyouSelect)->GetState() == startup_state::kShown;
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 3000, clanChoiceWaits)) << Describe();
  const CKyoten* castle = nullptr;
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (IsActiveMapObject(base) && CDaimyouSelectCtrl::IsClanOffered(base->GetSeiryoku()) &&
        CMapPlateManager::Get()->FindPlate(base) != nullptr)
      castle = base;
  ASSERT_NE(castle, nullptr);
  CRect plate;
  ASSERT_TRUE(CMapPlateManager::Get()->FindPlate(castle)->HitRect(&plate));
  const auto at = win::LPARAM((std::uint32_t((plate.top + plate.bottom) / 2) << 16) |
                              std::uint32_t((plate.left + plate.right) / 2));
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, at);
  std::int32_t frames = 0;
  app_test::RunFramesUntil(*app_, 3, [&frames] { return ++frames > 3; });
  EXPECT_EQ(CStartupScreen::Current()->GetHoveredClan(), castle->GetSeiryoku());
  // The clan choice over the map: the castles of the clan its summary shows are framed, the
  // others not, and the clans it offers keep their plain tint.
  const PlateClanChoice choice = GetGameMapPlateHost().ClanChoice();
  EXPECT_TRUE(choice.selecting);
  ASSERT_NE(choice.table, nullptr) << "the clan choice filled the set-up's clan table";
  EXPECT_EQ(choice.clan, castle->GetSeiryoku());
  std::int32_t framed = 0;
  for (const CMapPlate* p : CMapPlateManager::Get()->ActivePlates()) {
    if (p->Kind() != map_plate::kBaseKind || !p->IsShown(kyoten_plate::kBackground)) continue;
    const CSeiryoku* clan = p->TargetClan();
    if (p->IsShown(kyoten_plate::kMarkedFrame)) ++framed;
    EXPECT_EQ(p->IsShown(kyoten_plate::kMarkedFrame),
              clan != nullptr && clan->GetKamon() == castle->GetSeiryoku()->GetKamon())
        << static_cast<const CKyoten*>(p->Target())->GetNameText();
    // The castle under the pointer lights its crest.
    if (p->Target() != castle && choice.Offers(clan) && p->IsShown(kyoten_plate::kCrest))
      EXPECT_EQ(p->Element(kyoten_plate::kCrest)->GetColour(), kyoten_plate::kPlainTint);
  }
  EXPECT_GT(framed, 0) << "the hovered castle's clan is framed";
  win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
  win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, at);
  host_->script.push_back("Start the game");
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  EXPECT_EQ(host_->titles, 1);
  EXPECT_EQ(host_->screens, (std::vector<std::string>{"start-menu", "scenarios", "clans",
                                                      "settings", "difficulty", "confirmation"}));
  EXPECT_TRUE(host_->boxes.empty()) << "a menu box opened: " << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad));
  EXPECT_TRUE(Seen(scene_type::kPhaseSelect));
  // The player's clan is the one clicked, under its lord, and the game has begun.
  ASSERT_EQ(host_->clicked.size(), 3u);
  const CGameState* state = GetWorld()->GetGameState();
  const CSeiryoku* chosen = state->GetPlayerSeiryoku();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen, castle->GetSeiryoku());
  ASSERT_NE(chosen->GetDaimyou(), nullptr);
  EXPECT_EQ(state->GetPlayerGundan()->GetDaimyou(), chosen->GetDaimyou());
  if (!drawn) return;
  for (const auto& [name, frame] : host_->screenFrames)
    fixtures::WriteFramePng("new_game_path_" + name, frame);
  // The start menu's items at their places, each its word over its fixture picture's colour
  // (the load and photo items inactive, their words faded: no save, no screenshot).
  const auto found = host_->screenFrames.find("start-menu");
  ASSERT_NE(found, host_->screenFrames.end());
  const fixtures::FrameImage& menu = found->second;
  ASSERT_FALSE(menu.rgba.empty());
  const CPoint origin(std::int32_t(menu.width) * 5 / 100 + 78,
                      std::int32_t(menu.height) * 5 / 100 + 49);
  for (std::int32_t i = 0; i < startup_menu_ctrl::kItemCount; ++i) {
    const bool inactive = i == startup_menu_ctrl::kLoadItem || i == startup_menu_ctrl::kPhotoItem;
    const std::int32_t picture = kStartupMenuItems[std::size_t(i)].imageBase + (inactive ? 1 : 0);
    const fixtures::PictureLook look =
        inactive ? fixtures::PictureLook::kDisabled : fixtures::PictureLook::kNormal;
    const std::uint32_t want =
        fixtures::PictureLookFill(look, fixtures::StartupPictureColour(picture)) & 0xFFFFFFu;
    const std::int32_t top =
        origin.y + startup_menu_ctrl::kItemTop + startup_menu_ctrl::kItemPitch * i;
    const std::int32_t x = origin.x + 12;
    const std::int32_t y = top + startup_menu_ctrl::kItemPitch / 2;
    const std::uint8_t* p = &menu.rgba[(std::size_t(y) * menu.width + std::size_t(x)) * 4];
    // The frame's colour output rounds a level or two.
    for (std::int32_t channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(p[channel], (want >> (16 - 8 * channel)) & 0xFF, 3)
          << "item " << i << " channel " << channel;
    // The word in the item's middle (its bottom lies under the next item).
    const fixtures::PixelRect item{origin.x + 8, top + 4,
                                   origin.x + startup_menu_ctrl::kItemWidth - 8,
                                   top + startup_menu_ctrl::kItemPitch - 4};
    EXPECT_TRUE(fixtures::ShowsWord(menu, item, fixtures::PictureLookInk(look)))
        << "item " << i << " shows no word";
  }
  // The new game's pages: the buttons of the bar under each (centred, 104 x 48 and 3 apart)
  // show their words.
  const std::pair<const char*, std::int32_t> pages[] = {
      {"scenarios", 1}, {"settings", 2}, {"difficulty", 2}, {"confirmation", 2}};
  for (const auto& [name, count] : pages) {
    const auto page = host_->screenFrames.find(name);
    ASSERT_NE(page, host_->screenFrames.end()) << name;
    const fixtures::FrameImage& frame = page->second;
    const std::int32_t pitch = startup_base::kButtonWidth + startup_base::kButtonGap;
    const std::int32_t left =
        (std::int32_t(frame.width) - count * pitch + startup_base::kButtonGap) / 2;
    const std::int32_t top = std::int32_t(frame.height) - startup_base::kBarBottomInset;
    for (std::int32_t j = 0; j < count; ++j) {
      const fixtures::PixelRect button{left + j * pitch + 6, top + 6,
                                       left + j * pitch + startup_base::kButtonWidth - 6,
                                       top + startup_base::kButtonHeight - 6};
      EXPECT_TRUE(fixtures::ShowsWord(frame, button,
                                      fixtures::PictureLookInk(fixtures::PictureLook::kNormal)))
          << name << ": bar button " << j << " shows no word";
    }
  }
}

// The program's toolkit host with the wait frames presented through it recorded: what asked
// for them saw, the frames drawn, and the frame presented, read back.
class WaitFrameRecordingHost final : public app_test::ForwardingUiHost {
 public:
  struct Frame {
    bool withMap = false;
    std::int32_t cursor = 0;
    const widget* root = nullptr;
    std::int32_t fadeMode = 0;
    float fadeSeconds = 0.0f;
    std::uint32_t drawn = 0;
    fixtures::FrameImage image;
  };
  WaitFrameRecordingHost(IUiHost& inner, hazu07app& app) : ForwardingUiHost(inner), app_(app) {}
  void PresentWaitFrame(bool withMap) override {
    Frame frame;
    frame.withMap = withMap;
    frame.cursor = app_.GetCursorId();
    frame.root = GetRootWidget();
    frame.fadeMode = app_.m_fader.GetMode();
    frame.fadeSeconds = app_.m_fader.GetDuration();
    const std::uint32_t before = app_.DrawnFrames();
    Inner().PresentWaitFrame(withMap);
    frame.drawn = app_.DrawnFrames() - before;
    frame.image = app_test::ReadPresentedFrame();
    frames.push_back(std::move(frame));
  }
  std::vector<Frame> frames;

 private:
  hazu07app& app_;
};

// The clan choice answered by a click on its first clan, the confirmation's decide clicked: the
// start-up screen goes as the loading window becomes the root, and meanwhile the wait cursor
// shows over two frames of the map's last picture presented, not the screen's panels. The
// loading scene's fade begun as it came in runs its half second on, then the loading window
// comes out of it; the game begins with its HUD shown and the normal cursor back.
TEST_F(StartupProgram, AsTheChosenGameStartsTheWaitCursorShowsOverTheMapThenTheLoadingSceneFades) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  bool drawn = false;
  ASSERT_TRUE(StartDrawing(&drawn));
  host_->script = {"New game", "Demo Land", ""};
  const auto confirmation = [] {
    return app_test::ShownStartupPanel<CConfigCheckCtrl>(StartupPanel::kConfigCheck);
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 3000, [&] { return confirmation() != nullptr; }))
      << Describe();
  ASSERT_TRUE(GetRootStartupScreen()->IsGameStarting()) << "the clan choice showed";
  // The castles' plates over the map: widgets, which the wait frames leave out.
  std::vector<CPoint> plates;
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (const CMapPlate* plate = CMapPlateManager::Get()->FindPlate(base)) {
      CRect rect;
      if (plate->IsShown(kyoten_plate::kBackground) && plate->HitRect(&rect))
        plates.push_back({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
  ASSERT_FALSE(plates.empty());
  WaitFrameRecordingHost recorder(GetUiHost(), *app_);
  IUiHost* const previousUiHost = SetUiHost(&recorder);
  // From the decide on every frame is drawn with its pixels: the map's picture the wait frames
  // show is held by the last frame of the start-up screen.
  fixtures::FrameImage lastStartupFrame;
  {
    const app_test::ScopedPixelWork pixels(true);
    app_test::PostClickAtCentre(*confirmation()->Button(startup_base::kForwardSlot));
    for (std::int32_t frame = 0; frame < 300 && recorder.frames.empty(); ++frame) {
      if (GetRootStartupScreen() != nullptr) lastStartupFrame = app_test::ReadPresentedFrame();
      app_test::RunRedrawnFrames(*app_, 1);
    }
  }
  SetUiHost(previousUiHost);
  const std::uint64_t waitFramesAtMs = GetTimeMs();
  ASSERT_EQ(recorder.frames.size(), 2u) << Describe();
  EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kDataLoad);
  for (const WaitFrameRecordingHost::Frame& frame : recorder.frames) {
    EXPECT_TRUE(frame.withMap) << "the fades are not skipped: the map's picture shows";
    EXPECT_EQ(frame.cursor, 7) << "the wait cursor";
    EXPECT_EQ(frame.drawn, 1u) << "each wait frame is drawn and presented";
    // The screen goes as the loading window becomes the root.
    ASSERT_NE(frame.root, nullptr);
    EXPECT_TRUE(frame.root->IsKindOf(widget_type::kLoadingWindow));
    // The loading scene's half-second fade-out runs, not a cover of its own.
    EXPECT_EQ(frame.fadeMode, CScreenFader::kFadeOut);
    EXPECT_FLOAT_EQ(frame.fadeSeconds, CDataLoadScene::kFadeSeconds);
  }
  EXPECT_EQ(CStartupScreen::Current(), nullptr);
  // The loading window kept its cursor under the wait cursor.
  EXPECT_EQ(app_->GetCursorId(), CLoadingWindow::kLoadingCursor);
  if (drawn) {
    ASSERT_FALSE(lastStartupFrame.rgba.empty());
    fixtures::WriteFramePng("new_game_path_last_startup_frame", lastStartupFrame);
    // The start-up data has no terrain: the map is its view's clear colour (red in the lowest
    // byte), not the wait frame's black ground.
    const std::uint32_t clear = screen_base::kMapClearColour;
    const std::uint32_t map = (clear & 0xFFu) << 16 | (clear & 0xFF00u) | (clear >> 16 & 0xFFu);
    std::int32_t platesShown = 0;
    for (const CPoint at : plates)
      if (!app_test::IsNearFrameColour(lastStartupFrame, at, map, 12)) ++platesShown;
    EXPECT_GT(platesShown, 0) << "the start-up screen's last frame shows the plates";
    for (std::size_t i = 0; i < recorder.frames.size(); ++i) {
      const fixtures::FrameImage& wait = recorder.frames[i].image;
      ASSERT_EQ(wait.width, lastStartupFrame.width);
      fixtures::WriteFramePng("new_game_path_wait_frame_" + std::to_string(i), wait);
      for (const CPoint at : {CPoint(4, 4), CPoint(std::int32_t(wait.width) / 2, 8)})
        EXPECT_TRUE(app_test::IsNearFrameColour(wait, at, map, 3)) << "frame " << i;
      for (const CPoint at : plates)
        EXPECT_TRUE(app_test::IsNearFrameColour(wait, at, map, 3))
            << "frame " << i << ": a plate at " << at.x << ", " << at.y;
    }
    // Without the map's picture (the fades left out) a wait frame is black.
    {
      const app_test::ScopedPixelWork pixels(true);
      app_->PresentWaitFrame(false);
    }
    const fixtures::FrameImage black = app_test::ReadPresentedFrame();
    for (const CPoint at : {CPoint(4, 4), plates.front()})
      EXPECT_TRUE(app_test::IsNearFrameColour(black, at, 0xFF000000u, 0));
  }

  // The fade-out goes on to its end; then the loading window fades in, also over half a second.
  std::vector<std::pair<std::int32_t, std::uint64_t>> fades;
  const auto fadeIn = [&] {
    const std::int32_t mode = app_->m_fader.GetMode();
    if (fades.empty() || fades.back().first != mode) fades.emplace_back(mode, GetTimeMs());
    return mode == CScreenFader::kFadeIn;
  };
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 200, fadeIn)) << Describe();
  ASSERT_GE(fades.size(), 2u);
  EXPECT_EQ(fades.front().first, CScreenFader::kFadeOut);
  EXPECT_GE(fades.back().second - waitFramesAtMs, std::uint64_t(CDataLoadScene::kFadeSeconds * 900))
      << "the fade-out was cut short";
  EXPECT_FLOAT_EQ(app_->m_fader.GetDuration(), CDataLoadScene::kFadeSeconds);

  // The game's HUD shows, under the normal cursor.
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  const CMainHud& hud = GetMainHud();
  ASSERT_TRUE(hud.IsBuilt());
  for (const HudSlot slot : {HudSlot::kTopBar, HudSlot::kCommonStrip, HudSlot::kMiniMap}) {
    SCOPED_TRACE(int(slot));
    ASSERT_NE(hud.Part(slot), nullptr);
    EXPECT_FALSE(hud.Part(slot)->HasState(widget_state::kHidden));
  }
  EXPECT_EQ(app_->GetCursorId(), kNormalCursorKind);
}

}  // namespace
