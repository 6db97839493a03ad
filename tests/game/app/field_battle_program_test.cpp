// A field battle in the running program (drawn with OpenGL on EGL, input through the window
// layer's null driver) on the demo data: drawn, the player sends his army out of Takane with
// the mouse (his castle clicked, its name plate, the base panel's action button; the new
// army's panel arms its move order); the player's army and the hostile army from Kurobe meet
// on the road, the offer of a field battle is answered yes on its question
// box, the strategy camera flies to the battle and zooms in, the battle camera zooms over the
// battle ground, the battle runs on the field-battle screen, where the player selects his
// units with clicks and sends them toward the enemy with clicks on the ground, the battle is
// fought to its end, the camera comes back and the armies' soldiers have changed; the program's
// frames showed the battle's soldiers; the program's log follows the battle's states and tells its
// outcome. While the battle runs the battle camera zooms down to the meadow of the battle ground
// and back: the grass blocks around it build and sway in the wind (the log counts them), and the
// drawn frame shows the grass atlas's blades over the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/gfx/grass_atlas_texture.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/ai/think/think_shared.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/army/butai_commands.h"
#include "game/army/butai_step.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/hud/kaisen_marker_source.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/command/military/sortie_rules.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/month/main_game_scene.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/battle/kaisen_banner_dlg.h"
#include "game/screens/battle/kaisen_screen.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/battle/kaisen_tactic_cut_in.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/battle_widgets.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/map/battle_markers.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map_managers.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/game/app/cached_data_folder.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/battle/setup/battle_harness.h"

namespace app_test {
namespace {

// The offer of a field battle to the player.
constexpr std::int32_t kBattleOffer = 19033;
// The sound of an own battle unit selected with a click.
constexpr std::int32_t kSelectSound = 61;
// The bases the armies leave from: the player's Takane castle (its lord corps) and the
// hostile Kurobe castle. The hostile army is the larger.
constexpr std::int32_t kPlayerCastle = 0;
constexpr std::int32_t kHostileCastle = 2;
constexpr std::int32_t kPlayerSoldiers = 1200;
constexpr std::int32_t kHostileSoldiers = 2000;
// The sortie's share option: a quarter of the castle's soldiers; the frames a base panel
// takes to open and a sortie to show its army's panel.
constexpr std::int32_t kQuarterShare = 3;
constexpr std::int32_t kPanelFrames = 20;
// Once both armies are on their way they march at once until they are this far apart (map
// units), within so many steps.
constexpr std::int64_t kApartWhenMarched = 1500;
constexpr std::int32_t kMarchedSteps = 5000;
// Generous frame limits (the game at its fastest speed): the departure, the meeting and
// offer, the battle to its end, and the camera's return.
constexpr std::int32_t kDepartureFrames = 3000;
constexpr std::int32_t kOfferFrames = 3000;
constexpr std::int32_t kBattleFrames = 20000;
// The player's orders to his units in the battle, one every so many running frames.
constexpr std::int32_t kPlayerOrderFrames = 96;
constexpr std::int32_t kReturnFrames = 600;
constexpr std::int32_t kFastestSpeed = 3;
// The distances the scene's cameras are zoomed to: the strategy camera over the battle
// point, the battle camera over the battle ground, the strategy camera after the battle.
constexpr float kApproachDistance = 12.0f;
constexpr float kBattleDistance = 128.0f;
constexpr float kReturnDistance = 24.0f;
// The battle camera's look at the grass: zoomed down this close (the grass grows within 40
// units of the eye), kept there so many frames, then zoomed back to the battle distance.
constexpr float kGrassLookDistance = 16.0f;
constexpr std::int32_t kGrassZoomMs = 500;
constexpr std::int32_t kGrassLookFrames = 60;

// The presentation in front of the program's: the questions the rules ask are noted, so that
// the box answerer knows which question its box shows.
class AskedQuestions final : public CForwardingPresentation {
 public:
  explicit AskedQuestions(ISimPresentation& inner) : CForwardingPresentation(inner) {}
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args,
                   std::int32_t choices) override {
    asked.push_back(msgId);
    const std::int32_t answer = CForwardingPresentation::Ask(msgId, args, choices);
    answers.push_back(answer);
    answered.push_back(LastQuestionAnswered());
    return answer;
  }
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    sounds.push_back(id);
    CForwardingPresentation::PlaySe(id, parameter, mode);
  }
  std::vector<std::int32_t> sounds;
  std::vector<std::int32_t> asked, answers;
  // Whether each answer came from its box (not from a closing program).
  std::vector<bool> answered;
};

// The nested frames with the message boxes answered in front: the offer's question box gets
// its Y key, any other question its N key, every other box a click, a help page a click on its
// close button; once its open fade is over.
class BattleBoxAnswerer final : public INestedFrameHost {
 public:
  BattleBoxAnswerer(INestedFrameHost& inner, const AskedQuestions& questions)
      : inner_(inner), questions_(questions) {}
  CSceneManager& Scenes() override { return inner_.Scenes(); }
  void RunNestedFrame(double frameMs) override {
    Answer();
    inner_.RunNestedFrame(frameMs);
  }
  void LockMapInput(bool locked) override { inner_.LockMapInput(locked); }
  std::uint64_t NowMs() override { return inner_.NowMs(); }

  // The help pages closed, in order.
  std::vector<std::int32_t> helpPages;
  // The battle's banners by kind, each with the scene's state when it showed, and the frames
  // a cut-in showed.
  std::vector<std::pair<std::int32_t, std::int32_t>> banners;
  std::int32_t cutInFrames = 0;

 private:
  void Answer() {
    // A banner is noted on the first frame it shows.
    auto* banner = dynamic_cast<CKaisenBannerDlg*>(GetTopModalWindow());
    if (banner != nullptr && !bannerShown_ && banner->Banner() != nullptr)
      banners.emplace_back(banner->Banner()->Kind(), CKaisenScene::Get().GetState());
    bannerShown_ = banner != nullptr;
    if (dynamic_cast<CKaisenTacticCutIn*>(GetTopModalWindow()) != nullptr) ++cutInFrames;
    auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
    auto* help = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
    if (help != nullptr) {
      // A first-time help page: a click on its close button.
      if (++age_ % kAnswerFrame == 0) {
        PostClickAtCentre(*help->GetCloseButton());
        helpPages.push_back(help->GetPage());
      }
    } else if (box == nullptr || box->IsClosing()) {
      age_ = 0;
    } else if (++age_ % kAnswerFrame == 0) {
      void* window = od3d_app::GetInstance()->GetWindow();
      if (dynamic_cast<question_box*>(box) != nullptr) {
        const bool offer = !questions_.asked.empty() && questions_.asked.back() == kBattleOffer;
        const win::WPARAM key = offer ? 'Y' : 'N';
        win::PostMessage(window, win::WM_KEYDOWN, key, 0);
        win::PostMessage(window, win::WM_KEYUP, key, 0);
      } else {
        const win::LPARAM at = win::LPARAM((360u << 16) | 640u);
        win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
        win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
        win::PostMessage(window, win::WM_LBUTTONUP, 0, at);
      }
    }
  }

  static constexpr std::int32_t kAnswerFrame = 12;
  INestedFrameHost& inner_;
  const AskedQuestions& questions_;
  std::int32_t age_ = 0;
  bool bannerShown_ = false;
};

// A colour of the grass atlas as the program's frame shows it: the atlas is read as linear
// colour and the frame is written out encoded as sRGB.
std::array<int, 3> FrameColourOfGrassAtlas(std::uint32_t argb) {
  std::array<int, 3> rgb{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double c = double(argb >> (16 - 8 * i) & 0xFF) / 255.0;
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    rgb[i] = int(std::lround(encoded * 255.0));
  }
  return rgb;
}

// Per atlas row, the share of the frame's lower half (every 8th pixel each way) that shows
// the row's blade colour; the battle ground is purple and mauve, the trees another green.
std::array<double, fixtures::kStageGrassAtlasRows> GrassAtlasShares(
    const fixtures::FrameImage& frame) {
  constexpr int kTolerance = 6;
  std::array<std::array<int, 3>, fixtures::kStageGrassAtlasRows> colours{};
  for (std::uint32_t row = 0; row < colours.size(); ++row)
    colours[row] = FrameColourOfGrassAtlas(fixtures::StageGrassAtlasColour(row));
  std::array<std::int32_t, fixtures::kStageGrassAtlasRows> shown{};
  std::int32_t all = 0;
  for (std::uint32_t y = frame.height / 2; y < frame.height; y += 8)
    for (std::uint32_t x = 0; x < frame.width; x += 8, ++all) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + x) * 4];
      for (std::size_t row = 0; row < colours.size(); ++row)
        shown[row] += std::abs(p[0] - colours[row][0]) <= kTolerance &&
                      std::abs(p[1] - colours[row][1]) <= kTolerance &&
                      std::abs(p[2] - colours[row][2]) <= kTolerance;
    }
  std::array<double, fixtures::kStageGrassAtlasRows> shares{};
  for (std::size_t row = 0; row < shares.size(); ++row)
    shares[row] = all == 0 ? 0.0 : double(shown[row]) / double(all);
  return shares;
}

// The log's grass lines: the blocks built and the wind phase of each.
struct GrassLine {
  std::int32_t built = 0;
  double phase = 0.0;
};
std::vector<GrassLine> GrassLines(const std::string& log) {
  std::vector<GrassLine> lines;
  const std::string head = "grass: ";
  for (std::size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
    GrassLine line;
    if (std::sscanf(log.c_str() + at, "grass: %d blocks built, wind phase %lf", &line.built,
                    &line.phase) == 2)
      lines.push_back(line);
  }
  return lines;
}

// Where one of the scene's cameras looks from and how far.
struct CameraLook {
  WorldPoint position{};
  float distance = -1.0f;
};
CameraLook LookOf(ISimBattleView::SceneCamera camera) {
  CameraLook look;
  if (!GetSimBattleView().GetSceneCamera(camera, look.position, look.distance))
    look.distance = -1.0f;
  return look;
}

class FieldBattleProgram : public StartupProgram {
 protected:
  // The demo data's map with its battle grounds, the start-up data's messages, the demo
  // formula files, the demo scenarios and the cursor files.
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("field_battle_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoFormulaFiles(at) && fixtures::WriteDemoScenarioFiles(at) &&
             fixtures::WriteAppCursorFiles(at);
    });
    return folder.Path();
  }
  void TearDown() override {
    Uninstall();
    if (optionsSaved_) CSystemConfig::GetInstance().SetOptions(savedOptions_);
    StartupProgram::TearDown();
  }
  // Main-loop frames until the current scene is of the type. The frames before the new
  // game's start are not the same in every run (the start-up and the loader run in real
  // time), and the new game takes its random key and state from the clock: once the loader
  // is done the clock is put at one point of time, so that every run starts the same game.
  // The loader's frames move the clock by half a millisecond each, which keeps them well
  // within the loading screen's 3 s, so that the game starts in the first frame after.
  bool RunUntilScene(std::int32_t type) {
    constexpr std::uint64_t kLoadingStepNs = 500'000;
    constexpr std::uint64_t kLoadedAtNs = 3601ull * 1'000'000'000ull;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool loading = false;
    for (std::int32_t i = 0; i < 3000; ++i) {
      const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
      if (current != nullptr && current->GetType() == type) return true;
      if (!win::IsWindow(app_->GetWindow())) return false;
      const CDataLoadScene* loader = GetDataLoadScene();
      if (loader != nullptr && loader->IsLoaderRunning() &&
          std::chrono::steady_clock::now() < deadline) {
        loading = true;
        --i;
        plat::os::AdvanceTestClock(kLoadingStepNs);
        app_->RunFrame(app_->GetMessageRecord());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (loading) {
        const std::uint64_t now = plat::os::TestClockNow();
        if (now < kLoadedAtNs) plat::os::AdvanceTestClock(kLoadedAtNs - now);
        loading = false;
      }
      RunPacedFrames(1);
    }
    return false;
  }
  // Frames until the root view is the progress screen, initialized.
  bool RunUntilTheMonthRuns() { return RunUntilRootView(CProgressScreen::kTypeId) != nullptr; }

  // The game's boxes for the questions, the question recorder and the box answerer in front
  // of the program's, and the scene's states followed (the log's observer still told).
  void Install() {
    // The null window driver leaves the questions to the recorder: here they show on the
    // game's boxes, which the answerer answers through the window's input.
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    boxes_ = true;
    questions_ = std::make_unique<AskedQuestions>(GetSimPresentation());
    previousPresentation_ = SetSimPresentation(questions_.get());
    answerer_ = std::make_unique<BattleBoxAnswerer>(GetNestedFrameHost(), *questions_);
    previousFrameHost_ = SetNestedFrameHost(answerer_.get());
    CKaisenScene::StateObserver* previous = &previousObserver_;
    previousObserver_ = CKaisenScene::Get().SetStateObserver([this, previous](std::int32_t state) {
      OnState(state);
      if (*previous) (*previous)(state);
    });
    observing_ = true;
  }
  void Uninstall() {
    if (observing_) CKaisenScene::Get().SetStateObserver(std::exchange(previousObserver_, {}));
    observing_ = false;
    if (answerer_) SetNestedFrameHost(previousFrameHost_);
    answerer_.reset();
    if (questions_) SetSimPresentation(previousPresentation_);
    questions_.reset();
    if (boxes_) RemoveBoxPresentation();
    boxes_ = false;
  }
  // What the cameras show as the scene enters its states: the strategy camera as the battle
  // begins (state 1), the battle camera once the opening has waited for its zoom (the 4 after
  // 11), the strategy camera once it is back (state 8).
  void OnState(std::int32_t state) {
    const std::int32_t before = states_.empty() ? 0 : states_.back();
    states_.push_back(state);
    if (state == kKaisenApproach) returnLook_ = LookOf(ISimBattleView::SceneCamera::kStrategy);
    if (state == kKaisenRunning && before == kKaisenOpening && battleLook_.distance < 0.0f)
      battleLook_ = LookOf(ISimBattleView::SceneCamera::kBattle);
    if (state == kKaisenSettle) settleLook_ = LookOf(ISimBattleView::SceneCamera::kStrategy);
  }

  // Each castle sends an army at the other, with rice for its soldiers: the hostile one of its
  // generals (not its lord), the larger; the player's the army his sortie sent, else one of
  // his generals too.
  bool SendArmies(CButai* sortied) {
    CWorld& world = *GetWorld();
    CKyoten* takane = world.GetKyoten(kPlayerCastle);
    CKyoten* kurobe = world.GetKyoten(kHostileCastle);
    if (takane == nullptr || kurobe == nullptr) return false;
    const std::pair<CKyoten*, CKyoten*> routes[] = {{takane, kurobe}, {kurobe, takane}};
    const std::int32_t soldiers[] = {
        kPlayerSoldiers, sortied == nullptr
                             ? kHostileSoldiers
                             : std::max(kHostileSoldiers, sortied->GetSoldiers() * 5 / 3)};
    for (std::size_t i = 0; i < 2; ++i) {
      auto [from, to] = routes[i];
      CEntityRef target;
      target.SetKyoten(to);
      CButai* army = i == 0 ? sortied : nullptr;
      if (army == nullptr) {
        from->SetSoldiers(from->GetSoldiers() + soldiers[i]);
        CGundan* corps = from->GetGundan();
        if (corps == nullptr) return false;
        corps->SetSupplies(corps->GetSupplies() + soldiers[i]);
        CBushou* general = nullptr;
        for (CBushou* officer : GeneralsAt(from))
          if (officer != from->GetSeiryoku()->GetDaimyou()) general = officer;
        if (general == nullptr) return false;
        army = RaiseThinkUnit(corps, from, {general}, soldiers[i], target);
        if (army == nullptr) return false;
      }
      armies_.push_back(army);
      // The sortied army goes where its move order sends it once the order's map pick has
      // its point (the pick does not reach the program's map yet: its destination is given).
      if (army == sortied) {
        army->SetDestination(target);
        continue;
      }
      SetOperation(army, kOpCapture);
      army->SetGoal(target);
      // A computer clan's army marches once its thinking has the capture in hand.
      if (!army->IsPlayerClan()) ChangeAiState(army, kAiState8, 0);
    }
    return true;
  }
  // Once both armies have left, they march most of the road at once, so that they meet in
  // the next frames.
  bool MarchMostOfTheWay() {
    std::vector<MapPoint> starts;
    for (const CButai* army : armies_) starts.push_back(army->GetPosition());
    for (std::int32_t frame = 0; frame < kDepartureFrames; ++frame) {
      RunPacedFrames(1);
      bool departed = true;
      for (std::size_t i = 0; i < armies_.size(); ++i)
        departed = departed && !(armies_[i]->GetPosition() == starts[i]);
      if (!departed) continue;
      for (std::int32_t step = 0; step < kMarchedSteps; ++step) {
        const MapPoint a = armies_[0]->GetPosition();
        const MapPoint b = armies_[1]->GetPosition();
        const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
        if (dx * dx + dy * dy < kApartWhenMarched * kApartWhenMarched) return true;
        for (CButai* army : armies_) UpdateButaiMove(*army);
      }
      return false;
    }
    return false;
  }

  // The player's sortie by posted input on drawn frames: his castle clicked (scene 10's
  // target), its name plate clicked (the base panel opens), the panel's action button (a
  // sortie of a quarter of the castle's soldiers, option 36 at 3). The sortie makes the new
  // army the scene's target: its army panel shows and arms the move order. The new army.
  CButai* SortieByInput() {
    CWorld& world = *GetWorld();
    CKyoten* takane = world.GetKyoten(kPlayerCastle);
    CSystemConfig::GetInstance().GetOptions().Set(kOptionSortieShare, kQuarterShare);
    std::vector<CButai*> before;
    for (CButai* unit : world.GetButaiList())
      if (IsActiveMapObject(unit)) before.push_back(unit);
    CPoint at;
    for (int frame = 0; frame < 20 && !DrawnCastlePoint(*takane, &at); ++frame) RunPacedFrames(1);
    if (!DrawnCastlePoint(*takane, &at)) return Fail("the player's castle is not drawn");
    ClickAt(at);
    if (GetHoveredBase() != takane) return Fail("the click on the castle selected nothing");
    CRect plate;
    if (!GetMapUiSeams().GetNamePlate(takane, &plate)) return Fail("the castle has no name plate");
    ClickAt(plate.CenterPoint());
    RunPacedFrames(kPanelFrames);
    hover_manager* hover = GetHoverManager();
    if (hover == nullptr || !hover->IsBasePanelLive())
      return Fail("the plate opened no base panel");
    PostClickAtCentre(*hover->GetBasePanel()->GetButton(0));
    RunPacedFrames(kPanelFrames);
    CButai* army = nullptr;
    for (CButai* unit : world.GetButaiList())
      if (IsActiveMapObject(unit) && std::find(before.begin(), before.end(), unit) == before.end())
        army = unit;
    if (army == nullptr) return Fail("no army left the castle");
    if (GetHoveredUnit() != army || !hover->IsUnitPanelLive())
      return Fail("the new army's panel did not show");
    const auto* answers = dynamic_cast<const CGameViewMapUiSeams*>(&GetMapUiSeams());
    if (answers == nullptr || answers->PendingOrder().Unit() != army ||
        answers->PendingOrder().Kind() != std::int32_t(ButaiCommand::kMove))
      return Fail("the army panel armed no move order");
    return army;
  }
  CButai* Fail(const char* what) {
    ADD_FAILURE() << what;
    return nullptr;
  }
  void ClickAt(CPoint point) {
    const win::LPARAM at = win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
    void* window = app_->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
    RunPacedFrames(1);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, at);
    RunPacedFrames(2);
  }

  std::vector<CButai*> armies_;
  std::vector<std::int32_t> states_;
  CameraLook returnLook_, approachLook_, battleLook_, settleLook_;
  std::unique_ptr<AskedQuestions> questions_;
  std::unique_ptr<BattleBoxAnswerer> answerer_;
  ISimPresentation* previousPresentation_ = nullptr;
  INestedFrameHost* previousFrameHost_ = nullptr;
  CKaisenScene::StateObserver previousObserver_;
  bool observing_ = false;
  bool boxes_ = false;
  // The options as the game began, put back after the test.
  CSystemOptions savedOptions_;
  bool optionsSaved_ = false;
};

// The player's orders in the battle, given with the mouse as a player gives them: a click on
// one of his units selects it (the controller then waits for its target), a click on the
// ground most of the way toward its nearest enemy sends it there. The units take turns; each
// order takes a few frames of posted input.
class MouseOrders {
 public:
  void Step() {
    const std::int32_t t = frame_++ % kPlayerOrderFrames;
    const SelectionController& controller = GetSelectionController();
    if (t == 0) {
      unit_ = NextUnit();
      const CKaisenButai* enemy =
          unit_ != nullptr ? battle_test::harness_detail::HarnessNearestEnemy(*unit_) : nullptr;
      if (enemy == nullptr || !ScreenPoint(unit_->position, unitAt_)) {
        unit_ = nullptr;
        return;
      }
      const battle_math::IntVec toward{
          unit_->position.x + (enemy->position.x - unit_->position.x) * 4 / 5,
          unit_->position.y + (enemy->position.y - unit_->position.y) * 4 / 5};
      if (!ScreenPoint(toward, groundAt_)) unit_ = nullptr;
      // Until the own tray has shown a unit, the unit is clicked on its marker when the
      // marker layer shows one.
      onMarker_ = unit_ != nullptr && trayShown == 0 && MarkerAt(*unit_, unitAt_);
    }
    if (unit_ == nullptr) return;
    switch (t) {
      case 0:
        Post(win::WM_MOUSEMOVE, 0, unitAt_);
        break;
      case 10:
        Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, unitAt_);
        break;
      case 22:
        Post(win::WM_LBUTTONUP, 0, unitAt_);
        break;
      case 34:
        selected_ = controller.GetState() == SelectionController::kTarget &&
                    controller.GetSelectedUnit() == unit_;
        selections += selected_ ? 1 : 0;
        // Selected on its marker, the unit shows in the own tray with its squads' buttons.
        if (selected_ && onMarker_) {
          const battle_cmd_tray* tray = GetKaisenHudPanel().Tray(kaisen_marker::kOwnTray);
          trayShown += tray != nullptr && !tray->HasState(widget_state::kHidden) &&
                               tray->GetUnit() == unit_ && tray->ShownButtons() > 0
                           ? 1
                           : 0;
        }
        Post(win::WM_MOUSEMOVE, 0, groundAt_);
        break;
      case 46:
        Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, groundAt_);
        break;
      case 58:
        Post(win::WM_LBUTTONUP, 0, groundAt_);
        break;
      case 70:
        orders += selected_ && controller.GetState() == SelectionController::kIdle ? 1 : 0;
        break;
      default:
        break;
    }
  }
  // The own units selected by a click, and the orders the ground clicks gave them.
  std::int32_t selections = 0;
  std::int32_t orders = 0;
  // The selections on a unit's marker that showed the unit in the own tray.
  std::int32_t trayShown = 0;

 private:
  // The middle of the unit's marker; false while the marker layer shows none for it.
  static bool MarkerAt(const CKaisenButai& unit, CPoint& at) {
    const battle_marker_button* marker = GetKaisenHudPanel().Layer().FindMarker(&unit);
    if (marker == nullptr || marker->HasState(widget_state::kHidden)) return false;
    const CPoint corner = marker->GetAbsolutePosition();
    at = CPoint(corner.x + marker->width / 2, corner.y + marker->height / 2);
    return true;
  }
  // The player's units in play, each in turn.
  const CKaisenButai* NextUnit() {
    std::vector<const CKaisenButai*> own;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
      if (node->payload->side == 0 && battle_test::IsUnitInPlay(*node->payload))
        own.push_back(node->payload);
    if (own.empty()) return nullptr;
    return own[std::size_t(turn_++) % own.size()];
  }
  // Where a battle point shows on the screen; false off the screen.
  static bool ScreenPoint(battle_math::IntVec point, CPoint& at) {
    CStageRoot* root = GetStageRoot();
    if (root == nullptr) return false;
    const CSize screen = GetUiHost().GetScreenSize();
    const auto [x, y] = obgl::testing::ProjectToFrame(
        root->GetCamera().viewProjectionMatrix, GetUnitManager().TerrainPoint(point),
        std::uint32_t(screen.cx), std::uint32_t(screen.cy));
    at = CPoint(std::int32_t(std::lround(x)), std::int32_t(std::lround(y)));
    return at.x >= 0 && at.y >= 0 && at.x < screen.cx && at.y < screen.cy;
  }
  static void Post(std::uint32_t message, win::WPARAM keys, CPoint at) {
    win::PostMessage(od3d_app::GetInstance()->GetWindow(), message, keys,
                     win::LPARAM(std::uint32_t(at.y) << 16 | std::uint32_t(at.x)));
  }

  std::int32_t frame_ = 0;
  std::int32_t turn_ = 0;
  const CKaisenButai* unit_ = nullptr;
  CPoint unitAt_{0, 0}, groundAt_{0, 0};
  bool selected_ = false;
  bool onMarker_ = false;
};

// Once the battle runs, the battle camera zooms down to the grass, stays a while and zooms
// back; the frames as it starts and before it goes back are drawn again and kept.
class GrassLook {
 public:
  explicit GrassLook(bool drawn) : drawn_(drawn) {}
  void Step(bool running) {
    if (!running || frames_ > kGrassLookFrames) return;
    ISimBattleView& view = GetSimBattleView();
    if (frames_ == 0) {
      if (drawn_) bare = ReadRootStageFrame();
      view.ZoomSceneCamera(ISimBattleView::SceneCamera::kBattle, kGrassLookDistance, kGrassZoomMs);
      close = false;
    }
    const CameraLook look = LookOf(ISimBattleView::SceneCamera::kBattle);
    close = close || std::abs(look.distance - kGrassLookDistance) < 0.5f;
    if (frames_ == kGrassLookFrames) {
      if (drawn_) grassy = ReadRootStageFrame();
      view.ZoomSceneCamera(ISimBattleView::SceneCamera::kBattle, kBattleDistance, kGrassZoomMs);
    }
    ++frames_;
  }
  bool Done() const { return frames_ > kGrassLookFrames; }

  fixtures::FrameImage bare, grassy;
  // The camera came down to the grass.
  bool close = false;

 private:
  bool drawn_;
  std::int32_t frames_ = 0;
};

// Whether two opaque colours (0xAARRGGBB) are within 8 in each channel.
bool NearColour(std::uint32_t a, std::uint32_t b) {
  for (const std::uint32_t shift : {0u, 8u, 16u})
    if (std::abs(std::int32_t((a >> shift) & 0xFF) - std::int32_t((b >> shift) & 0xFF)) > 8)
      return false;
  return true;
}

float FlatDistance(const WorldPoint& a, const WorldPoint& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(FieldBattleProgram, TheArmiesMeetTheOfferIsTakenAndTheBattleIsFoughtToItsEnd) {
  ASSERT_FALSE(DataTemplate().empty()) << "the data folder could not be written";
  // The software renderer drawing every frame of the battle is almost all of this test's
  // cost, some thirty CPU seconds under the sanitizers: the sanitizer build plays the same
  // battle on the null graphics driver, the release build draws it.
  const bool drawn = !BuiltWithSanitizers();
  Start(drawn ? plat::DriverKind::kReal : plat::DriverKind::kNull);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (drawn && !device->D3DDevice()->GetBackend().Rasterizes())
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  host_->script = {"New game", "Demo Winter", "", "Start the game"};
  ASSERT_TRUE(RunUntilScene(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilTheMonthRuns()) << Describe();
  RunPacedFrames(2);
  // The stage brought the map managers up with the data folder's formula files.
  EXPECT_GT(CountDefinedFormulas(), 0);
  Install();
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  savedOptions_ = options;
  optionsSaved_ = true;
  options.Set(option_number::kGameSpeed, kFastestSpeed);
  ASSERT_FALSE(options.IsHelpSeen(73)) << "the first-time offer is asked";
  // Drawn, the player sends his army out of his castle with the mouse; the null driver
  // draws nothing to click, and the army is raised as the hostile one is.
  CButai* sortied = nullptr;
  if (drawn) {
    sortied = SortieByInput();
    ASSERT_NE(sortied, nullptr);
  }
  ASSERT_TRUE(SendArmies(sortied));
  // The armies leave once the month's time runs: the clock is moved past the month's start
  // wait at once rather than run through it frame by frame.
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  ASSERT_TRUE(MarchMostOfTheWay()) << "the armies did not march toward each other";
  // They meet; the offer is asked and answered yes on its box.
  CKaisenScene& scene = CKaisenScene::Get();
  std::int32_t frame = 0;
  for (; frame < kOfferFrames && states_.empty(); ++frame) RunPacedFrames(1);
  ASSERT_FALSE(states_.empty()) << "no battle began; asked "
                                << ::testing::PrintToString(questions_->asked);
  ASSERT_EQ(std::count(questions_->asked.begin(), questions_->asked.end(), kBattleOffer), 1);
  EXPECT_EQ(questions_->answers.back(), 1);
  EXPECT_TRUE(questions_->answered.back()) << "the question box was answered";
  // Before the offer the meeting's help page opened in its dialog and was read.
  EXPECT_EQ(std::count(answerer_->helpPages.begin(), answerer_->helpPages.end(), 73), 1);
  EXPECT_TRUE(options.IsHelpSeen(73));
  const std::int32_t soldiersBefore[] = {armies_[0]->GetSoldiers(), armies_[1]->GetSoldiers()};

  // The battle to its end, the strategy camera followed while it flies and zooms in, the
  // battle camera's look at the grass once the battle runs.
  GrassLook grass(drawn);
  // The player orders his units toward the enemy with the mouse, on the field-battle screen.
  MouseOrders mouse;
  bool battleScreenRoot = false;
  // The force gauges stand on the HUD while the battle runs, each bar its side's troops.
  bool gaugesSeen = false;
  // Drawn, half a second after they showed, both gauges' boxes are drawn over the battle
  // ground: a frame with the interface differs there from the ground alone, and shows the
  // gauge frame's colour beside the name and the bar's at the bar's left end.
  std::int32_t shownFrames = 0;
  std::array<std::int32_t, 2> gaugePixels{-1, -1};
  std::array<std::uint32_t, 2> frameColours{}, barColours{};
  // The same frame shows the status bar's strength gauges in their colours: each side's fill
  // at the gauge's end next to the middle, and the gauge's colours at its middle.
  std::array<std::uint32_t, 2> statusFillColours{}, statusMiddleColours{};
  std::array<float, 2> statusFills{};
  // The most blocks the view update showed on one frame of the running battle.
  std::uint32_t shownBlocks = 0;
  for (frame = 0; frame < kBattleFrames && states_.back() != kKaisenIdle; ++frame) {
    RunPacedFrames(1);
    const std::int32_t state = scene.GetState();
    if (state == kKaisenRunning)
      shownBlocks = std::max(shownBlocks, GetUnitManager().VisibleNodes().Count());
    if (state == kKaisenRunning && !gaugesSeen) {
      CMainHud& hud = GetMainHud();
      for (std::int32_t side = 0; side < 2; ++side) {
        const CForceGauge* gauge = hud.ForceGauge(side);
        ASSERT_NE(gauge, nullptr) << side;
        EXPECT_EQ(gauge->GetParent(), static_cast<widget*>(hud.Root())) << side;
        EXPECT_GT(gauge->BarWidth(), 0) << side;
      }
      ASSERT_NE(hud.BattleBanner(), nullptr);
      gaugesSeen = !hud.ForceGauge(0)->HasState(widget_state::kHidden) &&
                   !hud.ForceGauge(1)->HasState(widget_state::kHidden);
    }
    if (drawn && gaugesSeen && state == kKaisenRunning && ++shownFrames == 30) {
      const fixtures::FrameImage ground = ReadRootStageFrame();
      const fixtures::FrameImage withHud = ReadRootStageFrame(false, true);
      ASSERT_FALSE(ground.rgba.empty());
      ASSERT_EQ(withHud.rgba.size(), ground.rgba.size());
      fixtures::WriteFramePng("field_battle_force_gauges_frame", withHud);
      for (std::int32_t side = 0; side < 2; ++side) {
        const CForceGauge& gauge = *GetMainHud().ForceGauge(side);
        const CPoint at = gauge.GetAbsolutePosition();
        std::int32_t changed = 0;
        for (std::int32_t y = at.y; y < at.y + gauge.height; ++y)
          for (std::int32_t x = at.x; x < at.x + gauge.width; ++x) {
            const std::size_t i = (std::size_t(y) * ground.width + std::size_t(x)) * 4;
            std::int32_t d = 0;
            for (std::size_t c = 0; c < 3; ++c)
              d += std::abs(std::int32_t(withHud.rgba[i + c]) - std::int32_t(ground.rgba[i + c]));
            changed += d > 24 ? 1 : 0;
          }
        gaugePixels[std::size_t(side)] = changed;
        const auto colourAt = [&withHud](std::int32_t x, std::int32_t y) {
          const std::uint8_t* p =
              &withHud.rgba[(std::size_t(y) * withHud.width + std::size_t(x)) * 4];
          return 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        };
        frameColours[std::size_t(side)] = colourAt(at.x + 2, at.y + gauge.height / 2);
        barColours[std::size_t(side)] = colourAt(
            at.x + battle_widget_layout::kGaugeBarX + 1,
            at.y + battle_widget_layout::kGaugeBarY + battle_widget_layout::kGaugeBarHeight / 2);
        const ratio_bar_widget& strength = *GetMainHud().BattleBanner()->StrengthGauge(side);
        const CPoint gaugeAt = strength.GetAbsolutePosition();
        const std::int32_t middleY = gaugeAt.y + kaisen_status_bar::kGaugeHeight / 2;
        statusFillColours[std::size_t(side)] =
            colourAt(side == 0 ? gaugeAt.x + strength.width - 2 : gaugeAt.x + 1, middleY);
        statusMiddleColours[std::size_t(side)] = colourAt(gaugeAt.x + strength.width / 2, middleY);
        statusFills[std::size_t(side)] = strength.ShownRatios()[1];
      }
    }
    if (state == kKaisenRunning) {
      mouse.Step();
      battleScreenRoot = battleScreenRoot || IsUiRootOfKind(kaisen_screen::kTypeId);
    }
    grass.Step(state == kKaisenRunning && battleLook_.distance >= 0.0f);
    if (state != kKaisenApproach && state != kKaisenDeploy) continue;
    const CameraLook look = LookOf(ISimBattleView::SceneCamera::kStrategy);
    if (approachLook_.distance < 0.0f || look.distance < approachLook_.distance)
      approachLook_ = look;
  }
  ASSERT_EQ(states_.back(), kKaisenIdle) << ::testing::PrintToString(states_);
  // The player's clicks selected his units (each with its sound) and sent them on.
  EXPECT_TRUE(battleScreenRoot) << "the battle ran on the field-battle screen";
  EXPECT_GT(mouse.selections, 0);
  EXPECT_GE(std::count(questions_->sounds.begin(), questions_->sounds.end(), kSelectSound),
            mouse.selections);
  EXPECT_GT(mouse.orders, 0);
  // Drawn, the marker layer ticks: a click on an own unit's marker selected the unit and
  // showed it in the own tray.
  if (drawn) EXPECT_EQ(mouse.trayShown, 1);
  EXPECT_TRUE(gaugesSeen) << "the force gauges were never shown while the battle ran";
  if (drawn) {
    for (std::int32_t side = 0; side < 2; ++side) {
      EXPECT_GT(gaugePixels[std::size_t(side)], 200) << "side " << side << "'s gauge box";
      EXPECT_TRUE(NearColour(frameColours[std::size_t(side)], fixtures::kGaugeFrameColour))
          << "side " << side << "'s gauge frame: " << std::hex << frameColours[std::size_t(side)];
      EXPECT_TRUE(NearColour(barColours[std::size_t(side)], fixtures::kGaugeBarColour))
          << "side " << side << "'s bar: " << std::hex << barColours[std::size_t(side)];
      EXPECT_GT(statusFills[std::size_t(side)], 0.0f) << side;
      EXPECT_TRUE(NearColour(statusFillColours[std::size_t(side)], fixtures::kGaugeBarColour))
          << "side " << side << "'s status gauge fill: " << std::hex
          << statusFillColours[std::size_t(side)];
      const std::uint32_t middle = statusMiddleColours[std::size_t(side)];
      EXPECT_TRUE(NearColour(middle, fixtures::kGaugeBarColour) ||
                  NearColour(middle, fixtures::kGaugeFrameColour))
          << "side " << side << "'s status gauge: " << std::hex << middle;
    }
  }
  // The battle began and ended with its banners: the start's (kind 0) over the opening, the
  // end's (kind 1 or 2, side 1 won) while the battle was decided, before the map came back.
  ASSERT_EQ(answerer_->banners.size(), 2u);
  EXPECT_EQ(answerer_->banners[0].first, kaisen_banner::kStartKind);
  EXPECT_EQ(answerer_->banners[1].first, 2);
  EXPECT_NE(answerer_->banners[1].second, kKaisenIdle);
  EXPECT_EQ(GetMainHud().ForceGauge(0), nullptr) << "the battle's end removes its parts";
  EXPECT_EQ(GetMainHud().BattleBanner(), nullptr);
  const std::vector<std::int32_t> opening = {1, 2, 3, 4, 11, 4};
  const std::vector<std::int32_t> closing = {5, 6, 7, 8, 9, 0};
  ASSERT_GE(states_.size(), opening.size() + closing.size());
  EXPECT_EQ(std::vector<std::int32_t>(states_.begin(), states_.begin() + 6), opening);
  EXPECT_EQ(std::vector<std::int32_t>(states_.end() - 6, states_.end()), closing);
  for (std::size_t i = 6; i + 6 < states_.size(); ++i)
    EXPECT_TRUE(states_[i] == kKaisenRunning || states_[i] == kKaisenCutIn) << states_[i];
  // The hostile army, the larger, wins.
  EXPECT_EQ(scene.WinnerSide(), 1);
  // The program's frames showed the battle's soldiers.
  EXPECT_GT(shownBlocks, 0u);

  // The strategy camera flew to the battle point and zoomed in (to within a frame of its
  // 1,000 ms zoom); the battle camera zoomed over the battle ground; the strategy camera
  // came back to where the player looked from.
  EXPECT_LT(FlatDistance(approachLook_.position, scene.BattlePoint()), 2.0f);
  EXPECT_NEAR(approachLook_.distance, kApproachDistance, 1.0f);
  EXPECT_NEAR(battleLook_.distance, kBattleDistance, 0.5f);
  ASSERT_TRUE(grass.Done()) << "the battle ended before the look at the grass";
  EXPECT_TRUE(grass.close) << "the battle camera did not come down to the grass";
  EXPECT_NEAR(settleLook_.distance, kReturnDistance, 0.5f);
  for (frame = 0; frame < kReturnFrames &&
                  GetSimBattleView().IsSceneCameraMoving(ISimBattleView::SceneCamera::kStrategy);
       ++frame)
    RunPacedFrames(1);
  const CameraLook back = LookOf(ISimBattleView::SceneCamera::kStrategy);
  EXPECT_LT(FlatDistance(back.position, returnLook_.position), 2.0f);
  EXPECT_NEAR(back.distance, returnLook_.distance, 0.5f);

  // The battle's losses came off the armies.
  EXPECT_NE(armies_[0]->GetSoldiers(), soldiersBefore[0]);
  EXPECT_NE(armies_[1]->GetSoldiers(), soldiersBefore[1]);

  // The log followed the battle's states and tells its outcome.
  const std::string log = Log();
  for (std::int32_t state = 0; state <= 9; ++state)
    EXPECT_NE(log.find("field battle: state " + std::to_string(state) + "\n"), std::string::npos)
        << state;
  EXPECT_NE(log.find("field battle: outcome: side 1 wins\n"), std::string::npos);

  // The grass of the battle ground's meadow built around the camera close to it, and the
  // wind's phase moved on between the frames the log counted blocks in.
  const std::vector<GrassLine> lines = GrassLines(log);
  ASSERT_GE(lines.size(), 2u) << log;
  std::int32_t most = 0;
  for (const GrassLine& line : lines) most = std::max(most, line.built);
  EXPECT_GT(most, 0);
  EXPECT_NE(lines.front().phase, lines.back().phase);
  // The camera went back: the last count is 0.
  EXPECT_EQ(lines.back().built, 0);
  if (!drawn) return;
  // Drawn, the blades of both atlas rows stand over the ground under the camera close to it,
  // the ground showing between them where the atlas is transparent; before the camera came
  // down there was no grass to see.
  ASSERT_FALSE(grass.bare.rgba.empty());
  ASSERT_FALSE(grass.grassy.rgba.empty());
  fixtures::WriteFramePng("field_battle_ground_frame", grass.bare);
  fixtures::WriteFramePng("field_battle_grass_frame", grass.grassy);
  // The battle ground's far blocks and the sky's horizon haze meet without a black band: no
  // black pixel in the frame's upper half, where the ground's far edge meets the sky.
  std::int32_t black = 0;
  for (std::size_t i = 0; i < std::size_t(grass.bare.width) * (grass.bare.height / 2); ++i) {
    const std::uint8_t* p = &grass.bare.rgba[i * 4];
    black += std::max({p[0], p[1], p[2]}) < 16 ? 1 : 0;
  }
  EXPECT_EQ(black, 0) << "black pixels between the battle ground and the sky";
  const auto total = [](const std::array<double, fixtures::kStageGrassAtlasRows>& shares) {
    double sum = 0.0;
    for (double share : shares) sum += share;
    return sum;
  };
  const std::array<double, fixtures::kStageGrassAtlasRows> bare = GrassAtlasShares(grass.bare);
  const std::array<double, fixtures::kStageGrassAtlasRows> grassy = GrassAtlasShares(grass.grassy);
  EXPECT_LT(total(bare), 0.05);
  EXPECT_GT(total(grassy), 0.35);
  EXPECT_LT(total(grassy), 0.85);
  for (std::size_t row = 0; row < grassy.size(); ++row) EXPECT_GT(grassy[row], 0.05) << row;
}

}  // namespace
}  // namespace app_test
