// A field battle in the running program on the demo data, played with posted input only (the
// window layer's null driver; drawn with OpenGL on EGL in the release build): a new game of
// "Demo Battle" as the Sena, the computer clans' strength set to hard on the new game's
// difficulty page with clicks; the month runs at the fastest speed until the Ine send an army
// out of Minase; the player clicks his fort Isawa, its name plate and the base panel's sortie,
// takes the new army with a second click on the fort it stands on, and clicks the road's far
// end, Minase's node, as its move order's destination. The armies meet on the road; the
// meeting's help page closes on a click and the offer of a field battle is answered yes with a
// click; the strategy camera flies to the battle and zooms in, the battle runs on the
// field-battle screen, where the player selects his unit on its marker, uses a tactic of one of
// its squads from the own tray, makes an enemy unit the command target and attacks it with the
// target tray's button, and moves his unit with a click on the ground (every order recorded
// with its tick; battle_mouse.h); the battle is fought to its end, the result
// banner shows, the camera comes back, the armies' soldiers and the general's experience have
// changed and the month goes on. Once the program has gone, a headless game in the same
// process given only what the program's game recorded (its start, the configuration, the
// answers, the map orders with their moments, the battle orders with their ticks) leaves the
// world bytes the program's game had on the first step after the battle. While the battle
// runs the battle camera zooms down to the meadow of the battle ground and back: the grass
// blocks around it build and sway in the wind (the log counts them), and the drawn frame shows
// the grass atlas's blades over the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/gfx/grass_atlas_texture.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/demo_battle.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/think/think_shared.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/army/butai_commands.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/hud/kaisen_marker_source.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/formula_file.h"
#include "game/core/param_table.h"
#include "game/headless_game.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/screen_base.h"
#include "game/month/main_game_scene.h"
#include "game/save/archive.h"
#include "game/save/difficulty_presets.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/save/world_file_manager.h"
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
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/system/difficulty_ctrl.h"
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
#include "game/world/map_managers.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/cached_data_folder.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/headless_on_program_data.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/app/widget_words.h"
#include "tests/game/battle/setup/battle_harness.h"

namespace app_test {
namespace {

// The new game's difficulty page: the first edit preset, under which every row may be set.
constexpr std::int32_t kEditPreset = 4;
// The rows the player sets there: the computer clans' strength (row 12) at hard, and the
// province's area of control (row 14) back at the middle one, where the edit preset holds it
// wide: the rows of a new game of the default options with the strength at hard.
constexpr std::pair<std::int32_t, std::int32_t> kDifficultyChoices[] = {
    {fixtures::kDemoBattleComputerRow, fixtures::kDemoBattleComputerHard}, {14, 0}};
constexpr std::int32_t kPageClickFrames = 12;
// The frames a base panel takes to open and a sortie to show its army's panel.
constexpr std::int32_t kPanelFrames = 20;
// How far left of a fort's name plate (pixels) its node is clicked.
constexpr std::int32_t kBesidePlate = 6;
// The Ine set out by this day (an opening rest of 30 days and a spread under 30), within the
// frames (about 22 a day at the fastest speed, the command phases between the months ended
// at once).
constexpr std::int32_t kSetOutByDay = 70;
constexpr std::int32_t kSetOutFrames = 2000;
// Open ground of the map (no base, unit or plate), where a right click lets an order go.
constexpr CPoint kOpenGround{200, 560};
// The wheel's notches out at most, each given its camera move's frames.
constexpr std::int32_t kZoomNotches = 6;
constexpr std::int32_t kZoomFrames = 34;
// The frames the army marches before it is looked at, and the frames within which the armies
// meet (some 36 days).
constexpr std::int32_t kMarchFrames = 60;
constexpr std::int32_t kMeetFrames = 2500;
// A generous frame limit on the camera's return.
constexpr std::int32_t kReturnFrames = 600;
// The frames within which the Ine, left alone, lay siege to Isawa (some 125 days).
constexpr std::int32_t kSiegeFrames = 4000;
// A pixel of a box's words: its red, green and blue together above this; a drawn speech lights
// more pixels than this within its words' rectangle.
constexpr std::int32_t kLitWords = 540;
constexpr std::int32_t kLitWordsPixels = 200;
// A bound on the frames of the headless replay, far above the game's.
constexpr std::int64_t kReplayFrames = 100000;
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

// The player's map orders as the base and army panels give them, each with its moment (the
// date and the month stepper's frame count): the base panel's action button (the sortie
// page's base and officers, the soldiers the army took) and the army panel's move order on
// the frame it takes the destination and stops its map pick gave.
class PlayedMapOrders final : public CForwardingMapUiSeams {
 public:
  explicit PlayedMapOrders(IMapUiSeams& inner) : CForwardingMapUiSeams(inner) {}

  void RunBaseQuickCommand(std::int32_t kind, CKyoten* base,
                           std::vector<CBushou*>& officers) override {
    HeadlessPlayerAction sortie = Now();
    sortie.base = base->GetIndex();
    for (const CBushou* officer : officers) sortie.officers.push_back(officer->GetIndex());
    CForwardingMapUiSeams::RunBaseQuickCommand(kind, base, officers);
    const CButai* army = officers.empty() ? nullptr : officers.front()->location.GetButaiRaw();
    sortie.soldiers = army != nullptr ? army->GetSoldiers() : 0;
    sortiePages.push_back(kind);
    actions.push_back(std::move(sortie));
  }
  bool AdvancePendingOrder(std::int32_t kind, const CButai* unit) override {
    // The move takes the pick's destination on the first frame after the pick is over.
    ISimBattleView& view = GetSimBattleView();
    CEntityRef target;
    std::vector<CEntityRef> vias;
    const bool move = kind == std::int32_t(ButaiCommand::kMove) && view.PickingMode() == 0;
    if (move) view.ReadPicked(target, vias);
    HeadlessPlayerAction order = Now();
    const bool pending = CForwardingMapUiSeams::AdvancePendingOrder(kind, unit);
    if (move && !pending && !target.IsEmpty() && unit->GetCommander() != nullptr) {
      order.kind = HeadlessPlayerAction::Kind::kMove;
      order.officers = {unit->GetCommander()->GetIndex()};
      order.destination = HeadlessPlace::Of(target);
      for (const CEntityRef& via : vias) order.vias.push_back(HeadlessPlace::Of(via));
      actions.push_back(std::move(order));
    }
    return pending;
  }

  std::vector<HeadlessPlayerAction> actions;
  // The base panel's page of each sortie.
  std::vector<std::int32_t> sortiePages;

 private:
  static HeadlessPlayerAction Now() {
    HeadlessPlayerAction action;
    action.date = GetWorld()->GetGameState()->GetCurrentDate();
    const CMainGameScene* month = GetMainGameScene();
    action.frame = month != nullptr ? month->GetStepper().GetFrameCounter() : -1;
    return action;
  }
};

// The system configuration: the options in force and stored, the settings slots.
struct ConfigRecord {
  CSystemOptions options, stored;
  std::int32_t slot = 0;
  std::array<std::uint32_t, CSystemConfig::kSettingsSlots> slotWords{};
};

// What the player did in the game and what came of it, for a replay of the same game: the
// game's start (the scenario, his clan, the new game's rules as the pages left them, the
// system configuration as the month began), his map orders with their moments, the answers he
// gave, his battle orders with their ticks, and the world's save bytes once the month went
// on after the battle, with the date they were taken on.
struct PlayedBattle {
  HeadlessGameRecord record;
  ConfigRecord config;
  CKaisenOrderRecorder orders;
  std::vector<std::uint8_t> save;
  CGameDate savedOn;
};

class FieldBattleProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }
  void TearDown() override {
    Uninstall();
    recorder_.reset();
    StartupProgram::TearDown();
    if (configSaved_) RestoreConfig();
    CSystemConfig::GetInstance().SetNewGameSeed(std::nullopt);
  }
  // The system configuration as the test found it: the new game's difficulty page writes its
  // edit preset and rows into it, the test its game speed, the game the help pages read.
  void SaveConfig() {
    savedConfig_ = TakeConfig();
    configSaved_ = true;
  }
  void RestoreConfig() { PutConfig(savedConfig_); }
  static ConfigRecord TakeConfig() {
    CSystemConfig& config = CSystemConfig::GetInstance();
    ConfigRecord record;
    record.options = config.GetOptions();
    record.stored = config.GetStoredOptions();
    record.slot = config.GetSelectedSlot();
    for (std::int32_t slot = 0; slot < CSystemConfig::kSettingsSlots; ++slot)
      record.slotWords[std::size_t(slot)] = config.GetSlotWord(slot);
    return record;
  }
  static void PutConfig(const ConfigRecord& record) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    for (std::int32_t slot = 0; slot < CSystemConfig::kSettingsSlots; ++slot)
      config.SetSlotWord(slot, record.slotWords[std::size_t(slot)]);
    config.SetSelectedSlot(record.slot);
    config.SetStoredOptions(record.stored);
    config.SetOptions(record.options);
  }

  // Main-loop frames until the current scene is of the type, the new game's setting and
  // difficulty pages answered with clicks on the way. The paced frames wait while the loader
  // is at work, and the new game's seed stands for the clock's reading: every run starts the
  // same game after the same frames.
  bool RunUntilScene(std::int32_t type) {
    for (std::int32_t i = 0; i < 3000; ++i) {
      const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
      if (current != nullptr && current->GetType() == type) return true;
      if (!win::IsWindow(app_->GetWindow())) return false;
      AnswerSetupPages();
      RunPacedFrames(1);
    }
    return false;
  }
  // The new game's setting page is confirmed as it shows; on the difficulty page the player
  // picks the first edit preset, sets the computer clans' strength (row 12) to hard and
  // confirms: each click a while after the one before, once that one has taken.
  void AnswerSetupPages() {
    const CStartupScreen* screen = GetRootStartupScreen();
    if (screen == nullptr || GetTopModalWindow() != nullptr) return;
    for (const StartupPanel which : {StartupPanel::kInfoPanelB, StartupPanel::kInfoPanelA}) {
      if (!screen->IsPanelShowing(which)) continue;
      CStartupBaseCtrl* panel = screen->Panel(which);
      if (panel->GetState() != startup_state::kShown || ++pageAge_ % kPageClickFrames != 0) return;
      if (const auto* page = dynamic_cast<const CDifficultyCtrl*>(panel)) {
        if (page->SelectedPreset() != kEditPreset) {
          PostClickAtCentre(*page->Preset(kEditPreset));
          return;
        }
        for (const auto& [row, position] : kDifficultyChoices) {
          if (page->SelectedPosition(row) == position) continue;
          std::int32_t choice = position;
          for (std::int32_t before = 0; before < row; ++before)
            choice += GetDifficultyRowChoices(before);
          PostClickAtCentre(*page->Choice(choice));
          return;
        }
        difficultySet_ = true;
      }
      PostClickAtCentre(*panel->Button(startup_base::kForwardSlot));
      return;
    }
  }
  // Frames until the root view is the progress screen, initialized.
  bool RunUntilTheMonthRuns() { return RunUntilRootView(CProgressScreen::kTypeId) != nullptr; }

  // The game's boxes for the questions, the question recorder and the box answerer in front
  // of the program's, the scene's states followed (the log's observer still told) and the
  // player's battle orders recorded.
  void Install() {
    mapOrders_ = std::make_unique<PlayedMapOrders>(GetMapUiSeams());
    previousMapUiSeams_ = SetMapUiSeams(mapOrders_.get());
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
    recorder_.emplace(played_.orders);
  }
  void Uninstall() {
    recorder_.reset();
    if (observing_) CKaisenScene::Get().SetStateObserver(std::exchange(previousObserver_, {}));
    observing_ = false;
    if (answerer_) SetNestedFrameHost(previousFrameHost_);
    answerer_.reset();
    if (questions_) SetSimPresentation(previousPresentation_);
    questions_.reset();
    if (boxes_) RemoveBoxPresentation();
    boxes_ = false;
    if (mapOrders_) SetMapUiSeams(previousMapUiSeams_);
    mapOrders_.reset();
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

  // Frames until the clan has an army on the map (the world only looked at); that army, or
  // null when none came within the frames.
  CButai* RunUntilArmyOf(std::int32_t clan, std::int32_t maxFrames) {
    for (std::int32_t frame = 0; frame < maxFrames; ++frame) {
      if (CButai* army = ArmyOf(clan)) return army;
      RunPacedFrames(1);
    }
    return ArmyOf(clan);
  }
  static CButai* ArmyOf(std::int32_t clan) {
    for (CButai* unit : GetWorld()->GetButaiList())
      if (IsActiveMapObject(unit) && unit->GetSeiryoku() != nullptr &&
          unit->GetSeiryoku()->GetIndex() == clan)
        return unit;
    return nullptr;
  }

  // The played game's record played headless on the program's data folder (its archives,
  // scenarios, messages, parameter and formula files), with the system configuration the
  // month began under (the options in force and the stored ones: a headless start with the
  // first-time help read in the stored options alone skips the battle's offer), until the
  // date the program's save was taken on.
  HeadlessReplayResult ReplayHeadless() {
    const std::filesystem::path folder = root_ / "data";
    const HeadlessOnProgramData data(folder);
    if (!data.IsReady()) {
      ADD_FAILURE() << "the headless game cannot read the program's data";
      return {};
    }
    const CParamTable programParams = GetParamTable();
    if (!LoadParamFile(folder.string()).opened) ADD_FAILURE() << "no parameter file";
    SetFormulaFolder(folder.string());
    PutConfig(played_.config);
    HeadlessReplayResult result;
    {
      CHeadlessGame game;
      result = game.PlayRecord(played_.record, played_.savedOn, kReplayFrames);
    }
    SetFormulaFolder("");
    GetParamTable() = programParams;
    return result;
  }
  // Where two saves first part ("" when they are the same): the offset and both bytes, or the
  // sizes.
  static std::string FirstDifference(const std::vector<std::uint8_t>& replayed,
                                     const std::vector<std::uint8_t>& played) {
    const auto [at, other] =
        std::mismatch(replayed.begin(), replayed.end(), played.begin(), played.end());
    if (at == replayed.end() && other == played.end()) return {};
    std::string text = "the saves part at byte " + std::to_string(at - replayed.begin()) + " of " +
                       std::to_string(replayed.size()) + " replayed and " +
                       std::to_string(played.size()) + " played";
    if (at != replayed.end() && other != played.end())
      text += ": " + std::to_string(*at) + " replayed, " + std::to_string(*other) + " played";
    return text;
  }

  // The world's save bytes as a save writes them.
  static std::vector<std::uint8_t> SaveWorldBytes() {
    std::vector<std::uint8_t> buffer(16 << 20);
    CArchive archive(kWorldDataVersion);
    if (!archive.OpenFixedBuffer(buffer.data(), std::int32_t(buffer.size()), CArchive::kModeSave,
                                 false))
      return {};
    BeginSharedObjectPass();
    CWorldFileManager::SerializeWorld(archive);
    if (!archive.IsHealthy()) return {};
    buffer.resize(std::size_t(archive.GetPosition()));
    return buffer;
  }

 public:
  // What the player did in the game and what came of it, for the replay of the same game.
  const PlayedBattle& Played() const { return played_; }

 protected:
  // The player's sortie by posted input: his fort clicked (scene 10's target), its name plate
  // clicked (the base panel opens), the panel's action button (the sortie). The sortie makes
  // the new army the scene's target: its army panel shows and arms the move order. The new
  // army, or null with the failure recorded.
  CButai* SortieByInput(CKyoten& fort) {
    CWorld& world = *GetWorld();
    std::vector<CButai*> before;
    for (CButai* unit : world.GetButaiList())
      if (IsActiveMapObject(unit)) before.push_back(unit);
    CPoint at;
    for (int frame = 0; frame < 20 && !FortPoint(fort, &at); ++frame) RunPacedFrames(1);
    if (!FortPoint(fort, &at)) return Fail("the player's fort is not drawn");
    ClickAt(at);
    if (GetHoveredBase() != &fort) return Fail("the click on the fort selected nothing");
    CRect plate;
    if (!GetMapUiSeams().GetNamePlate(&fort, &plate)) return Fail("the fort has no name plate");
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
    if (army == nullptr) return Fail("no army left the fort");
    return army;
  }
  // Where a map point shows on the screen (on the stage's ground).
  static CPoint MapPointOnScreen(MapPoint point) {
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), point, true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    CPoint at{-1, -1};
    if (!ProjectOnStageFrame(world, size, &at.x, &at.y, 0)) return {-1, -1};
    return at;
  }
  // A castle's keep as it is drawn, else (a fort shows no keep) the screen point of its node,
  // where the map's markers stand for it.
  static bool FortPoint(const CKyoten& base, CPoint* point) {
    return DrawnCastlePoint(base, point) || NodePoint(base, point, true);
  }
  // The screen point of the base's node, away from the screen's edges; beside its name plate
  // when asked.
  static bool NodePoint(const CKyoten& base, CPoint* point, bool besidePlate = false) {
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    if (!ProjectOnStageFrame(world, size, &point->x, &point->y, 80)) return false;
    // The node's name plate starts at the node: a click on the plate opens the base's panel
    // once the base is the target, so such a click on the node lands just left of the plate.
    CRect plate;
    if (besidePlate && GetMapUiSeams().GetNamePlate(&base, &plate) && plate.PtInRect(*point))
      point->x = plate.left - kBesidePlate;
    return true;
  }
  CButai* Fail(const char* what) {
    ADD_FAILURE() << what;
    return nullptr;
  }
  // The move order armed for the army by its panel (the game view's answers, under the
  // program's layers).
  bool MoveOrderArmedFor(const CButai* army) const {
    IMapUiSeams* layer = &mapOrders_->Inner();
    auto* forwarding = dynamic_cast<CForwardingMapUiSeams*>(layer);
    while (dynamic_cast<CGameViewMapUiSeams*>(layer) == nullptr && forwarding != nullptr) {
      layer = &forwarding->Inner();
      forwarding = dynamic_cast<CForwardingMapUiSeams*>(layer);
    }
    const auto* answers = dynamic_cast<const CGameViewMapUiSeams*>(layer);
    return answers != nullptr && answers->PendingOrder().Unit() == army &&
           answers->PendingOrder().Kind() == std::int32_t(ButaiCommand::kMove);
  }
  // Wheel notches out, each move given its frames, until the base's node shows away from the
  // screen's edges: its screen point, or false when it never showed.
  bool ZoomOutUntilShown(const CKyoten& base, CPoint* at) {
    const ScreenSizeRecord screen = GetScreenSize();
    const win::LPARAM middle =
        win::LPARAM((std::uint32_t(screen.height / 2) << 16) | std::uint32_t(screen.width / 2));
    void* window = app_->GetWindow();
    for (std::int32_t notch = 0; notch < kZoomNotches; ++notch) {
      if (NodePoint(base, at)) return true;
      win::PostMessage(window, win::WM_MOUSEMOVE, 0, middle);
      win::PostMessage(window, win::WM_MOUSEWHEEL,
                       win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16), 0);
      RunPacedFrames(kZoomFrames);
    }
    return NodePoint(base, at);
  }
  static std::int64_t Distance(MapPoint a, MapPoint b) {
    const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
    return std::int64_t(std::sqrt(double(dx * dx + dy * dy)));
  }
  void RightClickAt(CPoint point) {
    const win::LPARAM at = win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
    void* window = app_->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
    RunPacedFrames(2);
    win::PostMessage(window, win::WM_RBUTTONDOWN, win::MK_RBUTTON, at);
    win::PostMessage(window, win::WM_RBUTTONUP, 0, at);
    RunPacedFrames(2);
  }
  void ClickAt(CPoint point) {
    const win::LPARAM at = win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
    void* window = app_->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
    RunPacedFrames(2);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, at);
    RunPacedFrames(2);
  }

  std::vector<CButai*> armies_;
  std::vector<std::int32_t> states_;
  CameraLook returnLook_, approachLook_, battleLook_, settleLook_;
  std::unique_ptr<PlayedMapOrders> mapOrders_;
  IMapUiSeams* previousMapUiSeams_ = nullptr;
  std::unique_ptr<AskedQuestions> questions_;
  std::unique_ptr<BattleBoxAnswerer> answerer_;
  ISimPresentation* previousPresentation_ = nullptr;
  INestedFrameHost* previousFrameHost_ = nullptr;
  CKaisenScene::StateObserver previousObserver_;
  bool observing_ = false;
  bool boxes_ = false;
  std::int32_t pageAge_ = 0;
  bool difficultySet_ = false;
  // What the player did and what came of it, for a replay of the same game.
  PlayedBattle played_;
  std::optional<KaisenOrderRecorderInstall> recorder_;
  ConfigRecord savedConfig_;
  bool configSaved_ = false;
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

// Pixels around a block's lead figure within which its side's colour is looked for.
constexpr int kBannerReach = 14;
// A pixel shows a side's colour when it is this saturated and its hue lies this near (degrees)
// the hue of the side's ring colour.
constexpr double kSideColourSaturation = 0.25;
constexpr double kSideColourHueReach = 25.0;

// The hue (degrees) and saturation of an 8-bit colour.
std::pair<double, double> HueAndSaturation(int r, int g, int b) {
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high == 0 || high == low) return {0.0, 0.0};
  const double d = double(high - low);
  double hue = high == r   ? 60.0 * std::fmod((g - b) / d, 6.0)
               : high == g ? 60.0 * ((b - r) / d + 2.0)
                           : 60.0 * ((r - g) / d + 4.0);
  if (hue < 0.0) hue += 360.0;
  return {hue, d / high};
}
double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360.0 - d);
}

// Drawn, on the first frame both sides' blocks show: the frame is read (and written as a PNG),
// and again half a second later. Around most blocks' lead figures their own unit's colour (its
// ring colour, in which its banners are drawn) shows, not drowned by the colours of the other
// side's units on the field, and at the lead figures the pixels changed as they moved. A side
// may hold units of several clans, and one of them need not be on the field: each block is
// judged by its own unit's colour.
class BannerProbe {
 public:
  explicit BannerProbe(bool drawn) : drawn_(drawn) {}
  void Frame() {
    if (!drawn_ || done_) return;
    if (first_.rgba.empty()) {
      leads_ = Leads();
      const auto shows = [this](std::size_t side) {
        return std::any_of(leads_.begin(), leads_.end(),
                           [side](const Lead& lead) { return lead.side == side; });
      };
      if (shows(0) && shows(1)) first_ = ReadRootStageFrame();
      return;
    }
    if (++frames_ < kApartFrames) return;
    const fixtures::FrameImage later = ReadRootStageFrame();
    done_ = true;
    if (first_.rgba.empty() || later.rgba.empty()) return;
    fixtures::WriteFramePng("field_battle_banners_frame", first_);
    // The hues each side's shown blocks wear: a side may field units of several clans.
    std::array<std::vector<double>, 2> hues;
    for (const Lead& lead : leads_)
      if (std::find(hues[lead.side].begin(), hues[lead.side].end(), lead.hue) ==
          hues[lead.side].end())
        hues[lead.side].push_back(lead.hue);
    for (const Lead& lead : leads_) {
      CPoint at;
      if (!ProjectOnStageFrame(lead.world, first_, &at.x, &at.y, kBannerReach)) continue;
      ++probed[lead.side];
      coloured[lead.side] += OwnColourShows(first_, at, lead.hue, hues[1 - lead.side]) ? 1 : 0;
      const std::size_t i = (std::size_t(at.y) * first_.width + std::size_t(at.x)) * 4;
      std::int32_t d = 0;
      for (std::size_t c = 0; c < 3; ++c)
        d += std::abs(std::int32_t(first_.rgba[i + c]) - std::int32_t(later.rgba[i + c]));
      moved[lead.side] += d > 24 ? 1 : 0;
    }
  }
  bool Probed() const { return done_ && probed[0] > 0 && probed[1] > 0; }

  std::array<std::int32_t, 2> probed{}, coloured{}, moved{};

 private:
  static constexpr std::int32_t kApartFrames = 30;
  // A shown block's lead figure, with the hue of its own unit's colour.
  struct Lead {
    std::size_t side = 0;
    Vector4 world{};
    double hue = 0.0;
  };
  static std::vector<Lead> Leads() {
    std::vector<Lead> leads;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& unit = *node->payload;
      for (const CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s))
        if (const CKaisenFigure* lead = s->IsVisible() ? s->GetLeadFigure() : nullptr)
          leads.push_back({std::size_t(unit.side),
                           {lead->world.x, lead->world.y, lead->world.z, 1.0f},
                           UnitHue(unit)});
    }
    return leads;
  }
  // The hue of a unit's ring colour.
  static double UnitHue(const CKaisenButai& unit) {
    const Vector4 ring = GetUnitManager().RingColour(unit.colourIndex);
    const auto channel = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return HueAndSaturation(channel(ring.x), channel(ring.y), channel(ring.z)).first;
  }
  // Around the point pixels show the unit's own hue, at least a tenth as many as the other
  // side's hues.
  static bool OwnColourShows(const fixtures::FrameImage& frame, CPoint at, double own,
                             const std::vector<double>& others) {
    std::int32_t ownPixels = 0, otherPixels = 0;
    for (std::int32_t dy = -kBannerReach; dy <= kBannerReach; ++dy)
      for (std::int32_t dx = -kBannerReach; dx <= kBannerReach; ++dx) {
        const std::int32_t x = at.x + dx, y = at.y + dy;
        if (x < 0 || y < 0 || x >= std::int32_t(frame.width) || y >= std::int32_t(frame.height))
          continue;
        const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
        const auto [hue, saturation] = HueAndSaturation(p[0], p[1], p[2]);
        if (saturation < kSideColourSaturation) continue;
        ownPixels += HueDistance(hue, own) <= kSideColourHueReach ? 1 : 0;
        const double shown = hue;
        otherPixels += std::any_of(others.begin(), others.end(),
                                   [shown](double other) {
                                     return HueDistance(shown, other) <= kSideColourHueReach;
                                   })
                           ? 1
                           : 0;
      }
    return ownPixels > 0 && ownPixels * 10 >= otherPixels;
  }

  bool drawn_;
  bool done_ = false;
  std::int32_t frames_ = 0;
  fixtures::FrameImage first_;
  std::vector<Lead> leads_;
};

TEST_F(FieldBattleProgram, ThePlayerSortiesMeetsTheIneOnTheRoadAndFightsTheBattleWithTheMouse) {
  ASSERT_FALSE(DataTemplate().empty()) << "the data folder could not be written";
  // The software renderer drawing every frame of the battle is almost all of this test's
  // cost, some thirty CPU seconds under the sanitizers: the sanitizer build plays the same
  // game on the null graphics driver, the release build draws it.
  const bool drawn = !BuiltWithSanitizers();
  SaveConfig();
  Start(drawn ? plat::DriverKind::kReal : plat::DriverKind::kNull);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (drawn && !device->D3DDevice()->GetBackend().Rasterizes())
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // A seed for the new game in place of the clock's reading, so that a headless game of the
  // same start plays the same game.
  CSystemConfig::GetInstance().SetNewGameSeed(kNewGameSeed);
  host_->script = {"New game", "Demo Battle", "Sena", "Start the game"};
  host_->leavePages = true;
  ASSERT_TRUE(RunUntilScene(scene_type::kMainGame)) << Describe();
  EXPECT_TRUE(difficultySet_);
  EXPECT_EQ(ThinkSetting13(), fixtures::kDemoBattleComputerHard);
  // The game's start as the pages gave it, for the replay.
  HeadlessGameRecord& record = played_.record;
  ASSERT_NE(GetDataLoadScene(), nullptr);
  ASSERT_TRUE(GetDataLoadScene()->GetNewGameRules().has_value());
  record.scenario = fixtures::kDemoBattleScenario;
  record.playerClan = GetWorld()->GetGameState()->GetPlayerSeiryoku()->GetIndex();
  EXPECT_EQ(record.playerClan, fixtures::kDemoBattlePlayerClan);
  record.rules = *GetDataLoadScene()->GetNewGameRules();
  ASSERT_TRUE(RunUntilTheMonthRuns()) << Describe();
  RunPacedFrames(2);
  // The stage brought the map managers up with the data folder's formula files.
  EXPECT_GT(CountDefinedFormulas(), 0);
  Install();
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  options.Set(option_number::kGameSpeed, kFastestSpeed);
  ASSERT_FALSE(options.IsHelpSeen(73)) << "the first-time offer is asked";
  // The configuration the month's time begins under, the help pages read so far among them.
  played_.config = TakeConfig();
  // The month's time runs once the clock has moved past its start wait (at once, rather than
  // frame by frame); at the fastest speed a game step runs every frame.
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  CWorld& world = *GetWorld();
  const CGameState& state = *world.GetGameState();
  CKyoten& isawa = *world.GetKyoten(fixtures::kDemoBattlePlayerBase);
  CKyoten& minase = *world.GetKyoten(fixtures::kDemoBattleHostileBase);
  ASSERT_TRUE(isawa.GetSeiryoku()->IsPlayer());
  ASSERT_EQ(minase.GetSeiryoku()->GetIndex(), fixtures::kDemoBattleHostileClan);

  // The Ine set out once their opening rest is over.
  CButai* hostile = RunUntilArmyOf(fixtures::kDemoBattleHostileClan, kSetOutFrames);
  ASSERT_NE(hostile, nullptr) << "the Ine sent no army by day " << state.ElapsedDays;
  EXPECT_LT(state.ElapsedDays, kSetOutByDay);
  // The player sends his army out of Isawa: the sortie makes it the target, its panel shows
  // and arms its move order.
  CButai* own = SortieByInput(isawa);
  ASSERT_NE(own, nullptr);
  const std::int32_t soldiersOut = own->GetSoldiers();
  EXPECT_EQ(own->GetPosition(), isawa.GetPosition()) << "the army stands on its fort's point";
  EXPECT_EQ(GetHoveredUnit(), own);
  EXPECT_TRUE(MoveOrderArmedFor(own));
  // A right click lets the order and the target go; then the fort, which covers the army,
  // takes the first click and the army the second: its panel arms the move order again.
  RightClickAt({kOpenGround.x, kOpenGround.y});
  RunPacedFrames(kPanelFrames);
  EXPECT_EQ(GetHoveredUnit(), nullptr);
  EXPECT_FALSE(MoveOrderArmedFor(own));
  CPoint fortAt;
  ASSERT_TRUE(FortPoint(isawa, &fortAt));
  ClickAt(fortAt);
  EXPECT_EQ(GetHoveredBase(), &isawa);
  ClickAt(fortAt);
  RunPacedFrames(kPanelFrames);
  ASSERT_EQ(GetHoveredUnit(), own) << "the second click on the fort took its army";
  hover_manager* hover = GetHoverManager();
  ASSERT_NE(hover, nullptr);
  EXPECT_TRUE(hover->IsUnitPanelLive());
  ASSERT_TRUE(MoveOrderArmedFor(own));
  // The wheel takes the camera out until the road's far end, Minase's node, shows; the click
  // there is the move order's destination.
  CPoint minaseAt;
  ASSERT_TRUE(ZoomOutUntilShown(minase, &minaseAt)) << "Minase never showed";
  ClickAt(minaseAt);
  // The army marches down the road toward Minase.
  const std::int64_t apart = Distance(own->GetPosition(), minase.GetPosition());
  RunPacedFrames(kMarchFrames);
  ASSERT_TRUE(IsActiveMapObject(own));
  EXPECT_LT(Distance(own->GetPosition(), minase.GetPosition()), apart) << "the army stayed";

  // The armies meet on the road; the meeting's help page closes on a click, and the offer of a
  // field battle is answered yes with a click on its question box.
  CKaisenScene& scene = CKaisenScene::Get();
  std::int32_t frame = 0;
  for (; frame < kMeetFrames && states_.empty(); ++frame) RunPacedFrames(1);
  ASSERT_FALSE(states_.empty()) << "no battle began by day " << state.ElapsedDays << "; asked "
                                << ::testing::PrintToString(questions_->asked);
  const std::int32_t metOnDay = state.ElapsedDays;
  ASSERT_EQ(std::count(questions_->asked.begin(), questions_->asked.end(), kBattleOffer), 1);
  EXPECT_EQ(questions_->answers.back(), 1);
  EXPECT_TRUE(questions_->answered.back()) << "the question box was answered";
  EXPECT_EQ(answerer_->offerClicks, 1);
  EXPECT_EQ(std::count(answerer_->helpPages.begin(), answerer_->helpPages.end(), 73), 1);
  EXPECT_TRUE(options.IsHelpSeen(73));
  armies_ = {own, hostile};
  const std::int32_t soldiersBefore[] = {own->GetSoldiers(), hostile->GetSoldiers()};
  CBushou* general = own->GetCommander();
  ASSERT_NE(general, nullptr);
  const std::int32_t experienceBefore[] = {general->tousotsuExp, general->buyuuExp};
  // The battle to its end, the strategy camera followed while it flies and zooms in, the
  // battle camera's look at the grass once the battle runs.
  GrassLook grass(drawn);
  // The player commands his units with the mouse, on the field-battle screen.
  BattleMouse mouse(*questions_, played_.orders);
  // Drawn, both sides' blocks are probed on two frames a second apart.
  BannerProbe probe(drawn);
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
      // A battle: the status bar's buttons show their words.
      for (std::int32_t b = 0; b < kaisen_status_bar::kButtons; ++b) {
        const image_button* button = GetMainHud().BattleBanner()->Button(b);
        ASSERT_NE(button, nullptr) << b;
        EXPECT_TRUE(app_test::WidgetShowsWord(withHud, *button, 3))
            << "status bar button " << b << " shows no word";
      }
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
      mouse.Frame();
      probe.Frame();
      battleScreenRoot = battleScreenRoot || IsUiRootOfKind(kaisen_screen::kTypeId);
    }
    grass.Step(state == kKaisenRunning && battleLook_.distance >= 0.0f);
    if (state != kKaisenApproach && state != kKaisenDeploy) continue;
    const CameraLook look = LookOf(ISimBattleView::SceneCamera::kStrategy);
    if (approachLook_.distance < 0.0f || look.distance < approachLook_.distance)
      approachLook_ = look;
  }
  ASSERT_EQ(states_.back(), kKaisenIdle) << ::testing::PrintToString(states_);
  // The battle's opening showed its two help pages one after the other, each closed by one
  // click on its close button.
  for (const std::int32_t page : kBattleOpeningHelpPages) {
    EXPECT_EQ(std::count(answerer_->helpPages.begin(), answerer_->helpPages.end(), page), 1)
        << "page " << page << " of " << ::testing::PrintToString(answerer_->helpPages);
    EXPECT_TRUE(options.IsHelpSeen(page));
  }
  // The month runs on after the battle: on the first frame of its next step the world is kept
  // as a save writes it, for a replay of the same game to compare with.
  const CGameDate battleDate = state.GetCurrentDate();
  for (frame = 0; frame < kGoOnFrames && !(state.GetCurrentDate() > battleDate); ++frame)
    RunPacedFrames(1);
  ASSERT_TRUE(state.GetCurrentDate() > battleDate) << "the month stood still after the battle";
  played_.save = SaveWorldBytes();
  played_.savedOn = state.GetCurrentDate();
  ASSERT_FALSE(played_.save.empty());
  // The player's clicks: his unit selected, a tactic used, a move, an enemy targeted and
  // attacked; every order the player gave is recorded with its tick.
  EXPECT_TRUE(battleScreenRoot) << "the battle ran on the field-battle screen";
  ExpectFoughtWithTheMouse(mouse, drawn);
  EXPECT_GE(played_.orders.Orders().size(), 1u);
  for (const KaisenRecordedOrder& order : played_.orders.Orders()) EXPECT_EQ(order.side, 0u);
  if (drawn) {
    EXPECT_TRUE(probe.Probed()) << "no frame showed both sides' blocks";
    for (std::size_t side = 0; side < 2; ++side) {
      SCOPED_TRACE(side);
      EXPECT_GE(probe.coloured[side] * 2, probe.probed[side])
          << probe.coloured[side] << " of " << probe.probed[side];
      EXPECT_GT(probe.moved[side], 0);
    }
  }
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

  // The battle's losses came off the armies, and the player's general gained experience.
  EXPECT_NE(armies_[0]->GetSoldiers(), soldiersBefore[0]);
  EXPECT_NE(armies_[1]->GetSoldiers(), soldiersBefore[1]);
  EXPECT_GT(general->tousotsuExp, experienceBefore[0]);
  EXPECT_GT(general->buyuuExp, experienceBefore[1]);
  // The map came back and the game goes on: a later day of the month, or the next month's
  // command phase when the battle took the month's last day.
  EXPECT_NE(RunUntilRootView(CProgressScreen::kTypeId), nullptr);
  const std::int32_t dayAfter = state.ElapsedDays;
  EXPECT_GE(dayAfter, metOnDay);
  const auto goesOn = [&] {
    const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
    return state.ElapsedDays > dayAfter ||
           (current != nullptr && current->GetType() == scene_type::kStrategy);
  };
  for (frame = 0; frame < kGoOnFrames && !goesOn(); ++frame) RunPacedFrames(1);
  EXPECT_TRUE(goesOn()) << "the month stood still after the battle";
  // The player's map orders: one sortie from Isawa on the base panel's sortie page with the
  // soldiers the army took, then the move order, whose pick on Minase's node gave the base.
  ASSERT_EQ(mapOrders_->actions.size(), 2u);
  EXPECT_EQ(mapOrders_->sortiePages, std::vector<std::int32_t>{0});
  record.actions = mapOrders_->actions;
  const HeadlessPlayerAction& sortie = record.actions[0];
  const HeadlessPlayerAction& move = record.actions[1];
  EXPECT_EQ(sortie.kind, HeadlessPlayerAction::Kind::kSortie);
  EXPECT_EQ(sortie.base, fixtures::kDemoBattlePlayerBase);
  EXPECT_EQ(sortie.soldiers, soldiersOut);
  EXPECT_EQ(move.kind, HeadlessPlayerAction::Kind::kMove);
  ASSERT_FALSE(sortie.officers.empty());
  EXPECT_EQ(move.officers, std::vector<std::int32_t>{sortie.officers.front()});
  EXPECT_EQ(move.destination,
            (HeadlessPlace{EntityKind::Kyoten, fixtures::kDemoBattleHostileBase}));
  EXPECT_GE(move.date.ToHours(), sortie.date.ToHours());
  for (std::size_t i = 0; i < questions_->asked.size(); ++i)
    record.answers.emplace_back(questions_->asked[i], questions_->answers[i]);
  record.battles = {played_.orders.Orders()};

  // The program goes; the same game played again headless in this process, from the record
  // alone, until the moment the program's save was taken, leaves the same world bytes.
  Uninstall();
  Stop();
  const HeadlessReplayResult replay = ReplayHeadless();
  EXPECT_EQ(replay.error, "");
  EXPECT_EQ(replay.battles, 1u);
  EXPECT_EQ(replay.missedOrders, 0u);
  EXPECT_EQ(FirstDifference(replay.save, played_.save), std::string{});

  // The log followed the battle's states and tells its outcome.
  const std::string log = Log();
  for (std::int32_t state = 0; state <= 9; ++state)
    EXPECT_NE(log.find("field battle: state " + std::to_string(state) + "\n"), std::string::npos)
        << state;
  EXPECT_NE(log.find("field battle: outcome: side 1 wins\n"), std::string::npos);
  // The game ran with the program's allocator: its heap was never short of a block.
  EXPECT_EQ(log.find("new error"), std::string::npos);
  const std::size_t heapLine = log.find("game heap: peak ");
  ASSERT_NE(heapLine, std::string::npos);
  std::printf("%s", log.substr(heapLine, log.find('\n', heapLine) + 1 - heapLine).c_str());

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

// The pixels of the rectangle lit like the boxes' words (light on the box's dark ground).
std::int32_t LitPixels(const fixtures::FrameImage& frame, const CRect& rect) {
  std::int32_t lit = 0;
  for (std::int32_t y = std::max(rect.top, 0);
       y < std::min(rect.bottom, std::int32_t(frame.height)); ++y)
    for (std::int32_t x = std::max(rect.left, 0);
         x < std::min(rect.right, std::int32_t(frame.width)); ++x) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
      lit += p[0] + p[1] + p[2] > kLitWords ? 1 : 0;
    }
  return lit;
}

// Left alone, the Ine's army marches on Isawa and lays siege to the fort: the messenger warns
// that it closes in and the fort's lord tells of the siege, each speech clicked away with its
// words and its speaker's name drawn.
TEST_F(FieldBattleProgram, TheInesSiegeOfIsawaIsToldInSpeechesWithTheirWordsAndSpeakers) {
  const bool drawn = !BuiltWithSanitizers();
  SaveConfig();
  Start(drawn ? plat::DriverKind::kReal : plat::DriverKind::kNull);
  if (drawn && !obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->GetBackend().Rasterizes())
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  CSystemConfig::GetInstance().SetNewGameSeed(kNewGameSeed);
  host_->script = {"New game", "Demo Battle", "Sena", "Start the game"};
  host_->leavePages = true;
  ASSERT_TRUE(RunUntilScene(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilTheMonthRuns()) << Describe();
  RunPacedFrames(2);
  Install();
  answerer_->readSpeeches = drawn;
  CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, kFastestSpeed);
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  const CKyoten& isawa = *GetWorld()->GetKyoten(fixtures::kDemoBattlePlayerBase);
  const std::string fort = isawa.GetNameForDisplay();
  const auto said = [&](const std::string& words) {
    return std::find_if(answerer_->speeches.begin(), answerer_->speeches.end(),
                        [&](const BattleBoxAnswerer::Speech& speech) {
                          return speech.text.find(words) != std::string::npos;
                        });
  };
  for (std::int32_t frame = 0; frame < kSiegeFrames && said("siege") == answerer_->speeches.end();
       ++frame)
    RunPacedFrames(1);
  const CGameState& state = *GetWorld()->GetGameState();
  const auto warning = said("closing on");
  const auto siege = said("laid siege to");
  ASSERT_NE(warning, answerer_->speeches.end()) << "no warning by day " << state.ElapsedDays;
  ASSERT_NE(siege, answerer_->speeches.end()) << "no siege by day " << state.ElapsedDays;
  EXPECT_NE(warning->text.find(fort), std::string::npos) << warning->text;
  EXPECT_NE(siege->text.find(fort), std::string::npos) << siege->text;
  EXPECT_EQ(warning->speaker, fixtures::kPlayableMessengerName);
  ASSERT_NE(isawa.GetJoushu(), nullptr);
  EXPECT_FALSE(siege->speaker.empty()) << "the fort's lord speaks of the siege";
  for (const BattleBoxAnswerer::Speech& speech : answerer_->speeches) {
    SCOPED_TRACE(speech.text);
    EXPECT_FALSE(speech.text.empty()) << "a speech without words";
    EXPECT_FALSE(speech.speaker.empty()) << "a speech without its speaker";
  }
  if (!drawn) return;
  fixtures::WriteFramePng("siege_speech", siege->frame);
  for (const auto& speech : {warning, siege}) {
    ASSERT_FALSE(speech->frame.rgba.empty());
    EXPECT_GT(LitPixels(speech->frame, speech->words), kLitWordsPixels)
        << "the words are not drawn: " << speech->text;
  }
}

}  // namespace
}  // namespace app_test
