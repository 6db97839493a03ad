// A field battle in the whole headless game on the playable world: the army of the player's
// lord corps from Takane and the hostile army from Kurobe march at each other on the road
// through Nagase, meet, and the offer of a field battle (19033) is answered yes. Variants:
// the battle held longer at every camera flight and question, closed undecided, fought with
// the program's battle ground drawn on the null window driver, viewed every frame by a moving
// camera as a drawn game's stage views it, fought with the HUD's force gauges and banner built
// and shown, and an engagement's own battle fought over Kurobe castle's site, whose garrison
// makes its offer (19042) once it is won.
// The battle's data (grounds, set-up records, formation template, formulas) are the fixture
// files the battle harness writes.
#include "game/headless_game.h"
#include "game/save/help_pages.h"
#include "game/save/system_config.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/battle_widgets.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"

#include "tests/game/app/headless_scenario_test.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/view/top_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/butai_step.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/field_battle.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/kaisen_stage_answers.h"
#include "game/core/formula_file.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "platform/win/window.h"

namespace {

namespace win = plat::win;

constexpr std::uint8_t kCampaignCategory = 2;
// The offer of a field battle to the player.
constexpr std::int32_t kFieldBattleOffer = 19033;
// The two bases the armies leave from: the player's Takane castle (its lord corps), the
// hostile Kurobe castle.
constexpr std::int32_t kPlayerCastle = 0;
constexpr std::int32_t kHostileCastle = 2;
constexpr std::int32_t kArmySoldiers = 1500;
// The armies march at once until they are this far apart (map units), within so many steps.
constexpr std::int64_t kApartWhenMarched = 1500;
constexpr std::int32_t kMarchedSteps = 5000;
// Frames within which both armies leave their bases.
constexpr std::int32_t kDepartureFrames = 2000;
// Long enough for the armies to meet on the road, for a battle and for a month.
constexpr std::int64_t kMarchFrames = 20000;
constexpr std::int64_t kBattleFrames = 400000;
constexpr std::int64_t kMonthFrames = 100000;
// Frames after the armies met within which the offer is asked, if it is.
constexpr std::int32_t kAfterMeetingFrames = 2000;
// The running frames after which a closed battle is closed.
constexpr std::int32_t kFramesBeforeClosing = 200;
// The field battle's running state.
constexpr std::int32_t kFieldBattleRunningState = 4;
// The save version the resume ring is written with.
constexpr std::int32_t kResumeVersion = 34;
// How many frames longer every camera flight and question lasts in the held variant.
constexpr std::int32_t kHeldFrames = 100;

// The battle at the hostile castle's site: the player's stronger army halts this far short of
// Kurobe castle before the castle sends its army out, so that the two meet at the castle.
constexpr std::int32_t kStrongArmySoldiers = 3000;
constexpr std::int64_t kShortOfTheCastle = 1500;
// Frames within which the castle's army meets the player's.
constexpr std::int32_t kMeetingFrames = 2000;
// The player's orders to his army in that battle, every so many running frames.
constexpr std::int32_t kOrderFrames = 64;
// The garrison's offer after a won battle at a hostile base (19042), and the garrison
// figures it needs (formula 56: the least garrison that makes the offer; 57: the most it
// sends).
constexpr std::int32_t kGarrisonOffer = 19042;
constexpr std::int32_t kGarrisonThreshold = 1000;
constexpr std::int32_t kGarrisonCap = 500;

// The program's side of the battle ground on the null window driver: a stage renderer over
// the synthetic strategy map beside a device on the recording backend, installed as the field
// battle's stage while a game runs (after the game's seam table put its own in). It notes
// what the stage showed as the battle's states came.
class ProgramBattleGround {
 public:
  ProgramBattleGround() : stage_(std::make_unique<fixtures::SyntheticMapStage>()) {}
  ~ProgramBattleGround() {
    if (stage_->Stage().MapMode() != 0) stage_->Stage().ResetToMap();
    Remove();
  }
  ProgramBattleGround(const ProgramBattleGround&) = delete;
  ProgramBattleGround& operator=(const ProgramBattleGround&) = delete;

  bool Ready() const { return device_.Device() != nullptr; }
  void Install() { InstallStageKaisenStage(stage_->Stage()); }
  void Remove() { RemoveStageKaisenStage(); }
  // The renderer's map mode (1: a battle ground) as the scene entered each state.
  void Note(std::int32_t state) { modes_.emplace_back(state, stage_->Stage().MapMode()); }
  const std::vector<std::pair<std::int32_t, std::int32_t>>& Modes() const { return modes_; }
  std::int32_t MapMode() const { return stage_->Stage().MapMode(); }

 private:
  fixtures::RecordingDeviceHost device_;
  std::unique_ptr<fixtures::SyntheticMapStage> stage_;
  std::vector<std::pair<std::int32_t, std::int32_t>> modes_;
};

// The HUD over the headless game, built under a screen-sized root: after each frame the HUD
// switches the battle asked of its view reach the HUD's switches, as the program's battle view
// passes them on (the force gauges and the banner made, shown, hidden and removed); the gauges
// read the battle and a toolkit frame runs, which slides the banner. It notes the frames the
// gauges showed and the bar widths they showed.
class HudBattleWidgets {
 public:
  HudBattleWidgets() : root_(new widget(nullptr, 0, 0, 1280, 720, 1)) {
    SetRootWidget(root_);
    root_->Initialize();
    GetMainHud().Build();
    GetMainHud().AttachTo(root_);
  }
  ~HudBattleWidgets() {
    GetMainHud().Teardown();
    ShutdownWidgets();
  }
  HudBattleWidgets(const HudBattleWidgets&) = delete;
  HudBattleWidgets& operator=(const HudBattleWidgets&) = delete;

  void Frame() {
    const auto& switches = GetHeadlessBattleView().hudSwitches;
    if (passed_ > switches.size()) passed_ = 0;
    for (; passed_ < switches.size(); ++passed_)
      SwitchHudFromBattle(switches[passed_].which, switches[passed_].value);
    CMainHud& hud = GetMainHud();
    hud.UpdateForceGauges();
    UpdateWidgets(0);
    const CForceGauge* gauge = hud.ForceGauge(1);
    if (gauge == nullptr || gauge->HasState(widget_state::kHidden)) return;
    ++shownFrames;
    barWidths.insert(gauge->BarWidth());
  }
  std::int32_t shownFrames = 0;
  std::set<std::int32_t> barWidths;

 private:
  widget* root_;
  std::size_t passed_ = 0;
};

// The windowed game's answer to the first-time help, in front of the headless recorder (which
// answers the questions from the same script): each page opens in the image help dialog.
class HelpDialogPresentation final : public CForwardingPresentation {
 public:
  HelpDialogPresentation()
      : CForwardingPresentation(GetSimPresentation()), previous_(SetSimPresentation(this)) {}
  ~HelpDialogPresentation() { SetSimPresentation(previous_); }
  HelpDialogPresentation(const HelpDialogPresentation&) = delete;
  HelpDialogPresentation& operator=(const HelpDialogPresentation&) = delete;
  void ShowFirstTimeHelp(std::int32_t page, widget* owner) override {
    shown.push_back(page);
    ShowHelpPageOver(page, owner);
  }
  std::vector<std::int32_t> shown;

 private:
  ISimPresentation* previous_;
};

// The toolkit's loop step of that game: once a help page has been open for a frame, its close
// button gets a click through the toolkit's message hook, as the window would post it; then a
// widget frame runs.
class HelpClosingUiHost final : public IUiHost {
 public:
  HelpClosingUiHost() : previous_(SetUiHost(this)) {}
  ~HelpClosingUiHost() { SetUiHost(previous_); }
  HelpClosingUiHost(const HelpClosingUiHost&) = delete;
  HelpClosingUiHost& operator=(const HelpClosingUiHost&) = delete;
  void RunMainLoopStep() override {
    auto* page = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
    if (page == nullptr) {
      age_ = 0;
    } else if (++age_ >= 2) {
      age_ = 0;
      const image_button* close = page->GetCloseButton();
      const CPoint at = close->GetAbsolutePosition();
      const auto where = win::LPARAM((std::uint32_t(at.y + close->height / 2) << 16) |
                                     std::uint32_t(at.x + close->width / 2));
      HandleWidgetMessage(nullptr, win::WM_MOUSEMOVE, 0, where);
      HandleWidgetMessage(nullptr, win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
      HandleWidgetMessage(nullptr, win::WM_LBUTTONUP, 0, where);
      ++clicks;
    }
    UpdateWidgets(0);
  }
  std::int32_t clicks = 0;

 private:
  IUiHost* previous_;
  std::int32_t age_ = 0;
};

// The help pages read now.
std::vector<std::int32_t> ReadHelpPages() {
  std::vector<std::int32_t> read;
  for (std::int32_t page = 0; page < kHelpPageCount; ++page)
    if (CSystemConfig::GetInstance().IsHelpSeen(page)) read.push_back(page);
  return read;
}

class HeadlessFieldBattleTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    // A game of the campaign's category: category 1 plays the tutorial, which ends the game
    // after its battle.
    SetUpFolders();
    fixtures::ScenarioFileDesc desc;
    desc.category = kCampaignCategory;
    fixtures::BuildPlayableWorld(world_, desc);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    ClearHooks();
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  void TearDown() override {
    HeadlessScenarioTest::TearDown();
    CMapGraph::GetInstance().Release();
    battle_test::ForgetBattleSetup();
  }

  // Each base sends an army of its generals at the other.
  static bool SendArmies(std::vector<CButai*>& armies) {
    CWorld* world = GetWorld();
    CKyoten* fort = world->GetKyoten(kPlayerCastle);
    CKyoten* castle = world->GetKyoten(kHostileCastle);
    for (auto [from, to] : {std::pair{fort, castle}, std::pair{castle, fort}}) {
      CButai* army = RaiseArmy(from, to, kArmySoldiers);
      if (army == nullptr) return false;
      armies.push_back(army);
    }
    return true;
  }
  // An army of a general of the base marching to capture the target base. The lords stay at
  // home: the game ends with the player's.
  static CButai* RaiseArmy(CKyoten* from, CKyoten* to, std::int32_t soldiers) {
    from->SetSoldiers(from->GetSoldiers() + soldiers);
    CBushou* general = nullptr;
    for (CBushou* officer : GeneralsAt(from))
      if (officer != from->GetSeiryoku()->GetDaimyou()) general = officer;
    if (general == nullptr) return nullptr;
    CEntityRef target;
    target.SetKyoten(to);
    CButai* army = RaiseThinkUnit(from->GetGundan(), from, {general}, soldiers, target);
    if (army == nullptr) return nullptr;
    SetOperation(army, kOpCapture);
    army->SetGoal(target);
    return army;
  }
  // Once both armies are on their way, they march most of the road at once, so that they meet
  // in the month's first days.
  static bool MarchMostOfTheWay(CHeadlessGame& game, const std::vector<CButai*>& armies) {
    std::vector<MapPoint> starts;
    for (CButai* army : armies) starts.push_back(army->GetPosition());
    for (std::int32_t frame = 0; frame < kDepartureFrames; ++frame) {
      if (!game.RunFrame()) return false;
      bool departed = true;
      for (std::size_t i = 0; i < armies.size(); ++i)
        departed = departed && !(armies[i]->GetPosition() == starts[i]);
      if (!departed) continue;
      for (std::int32_t step = 0; step < kMarchedSteps; ++step) {
        const MapPoint a = armies[0]->GetPosition();
        const MapPoint b = armies[1]->GetPosition();
        const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
        if (dx * dx + dy * dy < kApartWhenMarched * kApartWhenMarched) return true;
        for (CButai* army : armies) UpdateButaiMove(*army);
      }
      return false;
    }
    return false;
  }
  // Frames until the offer of the battle has been asked.
  static bool RunUntilOffered(CHeadlessGame& game) {
    for (std::int64_t frame = 0; frame < kMarchFrames; ++frame) {
      if (!game.RunFrame()) return false;
      for (const CRecordingPresentation::Question& q : GetHeadlessPresentation().questions)
        if (q.msgId == kFieldBattleOffer) return q.answer == 1;
    }
    return false;
  }

  // What a played battle leaves to look at.
  struct BattlePlay {
    std::vector<std::int32_t> states;
    std::int32_t winnerSide = -2;
    std::array<std::int32_t, 2> soldiersBefore{}, soldiersAfter{};
    // The generals' command experience (in hundreds) before and after the battle.
    std::array<std::int32_t, 2> experienceBefore{}, experienceAfter{};
    std::int32_t monthAfter = 0;
    // Where the hostile general stood as the scene entered each state (null: nowhere).
    std::vector<std::pair<std::int32_t, const CMapObject*>> hostilePlaces;
    bool hostileInArmyAfter = true;
    // The ring right after the battle, and as the game saved it.
    std::vector<std::uint8_t> resumeRing, savedRing;
    // The help pages read at the month's end; the pages the image help dialog showed and the
    // clicks that closed them (a windowed run).
    std::vector<std::int32_t> helpRead, helpShown;
    std::int32_t helpClicks = 0;
    // Each side's commanders the battle's side records named while the scene held the battle
    // (the status bar's names), in their order.
    std::array<std::vector<const CBushou*>, 2> commanders;
  };
  // kHostileGeneralDies: the battle is told, once it runs, that the hostile general dies (as
  // the month's deaths tell it of an officer who fights); he dies once the battle is over.
  enum class BattleEnd { kFought, kClosedUndecided, kHostileGeneralDies };

  // One game: the armies meet, the offer is answered yes, the battle is fought under both
  // thinkers (or closed undecided once it has run a while), and the game runs on into the
  // next month, where it saves into `slot`.
  // The frame's view of a battle as a drawn game's stage asks for it: the recording view
  // answers the camera values of a camera circling the battle's first unit (near and far by
  // turns), and the scene prepares the frame (the unit manager's view update, the ambient
  // effect, the veils), runs its drawing hook and steps its overlays.
  static void ViewFrame(std::int32_t frame, Vector4& centre) {
    CKaisenScene& scene = CKaisenScene::Get();
    CKaisenButaiManager& manager = GetUnitManager();
    if (scene.ActiveManager() != &manager) return;
    if (centre.w == 0.0f && manager.LiveUnits().Head() != nullptr) {
      centre = manager.TerrainPoint(manager.LiveUnits().Head()->payload->position);
      centre.w = 1.0f;
    }
    const battle_test::CirclingView camera = battle_test::CirclingCamera(frame, centre);
    CRecordingBattleView& view = GetHeadlessBattleView();
    view.cameraValues.valid = true;
    view.cameraValues.zoomLevel = camera.zoomLevel;
    view.cameraValues.distance = camera.distance;
    view.cameraValues.moving = frame % 7 == 0;
    scene.PrepareFrame(camera.camera);
    scene.Render();
    scene.UpdateOverlays();
  }

  // With windowedHelp the first-time help pages open in the image help dialog; viewed, every
  // frame of the battle is viewed (ViewFrame); with hud the HUD's battle widgets follow the
  // battle.
  void PlayBattle(BattlePlay& play, std::int32_t slot, BattleEnd end = BattleEnd::kFought,
                  std::int32_t heldFrames = 0, ProgramBattleGround* ground = nullptr,
                  bool windowedHelp = false, bool viewed = false, HudBattleWidgets* hud = nullptr) {
    // Every run meets the offer as a first meeting: its help page unread.
    const fixtures::UnreadHelpPages help;
    CHeadlessGame game;
    std::optional<HelpDialogPresentation> helpDialogs;
    std::optional<HelpClosingUiHost> helpHost;
    if (windowedHelp) {
      helpDialogs.emplace();
      helpHost.emplace();
    }
    // Every camera flight and question of the scene held that many frames longer.
    CRecordingBattleView& view = GetHeadlessBattleView();
    view.cameraMoveFrames = heldFrames;
    view.questionTicks = heldFrames;
    LoadBattleFormulas();
    game.SetSecondBattleThinker(true);
    GetHeadlessPresentation().ScriptAnswer(kFieldBattleOffer, 1);
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    // The ground's stage over the game's, taken out again before the game ends.
    struct GroundInstalled {
      ProgramBattleGround* ground;
      ~GroundInstalled() {
        if (ground != nullptr) ground->Remove();
      }
    } installed{ground};
    if (ground != nullptr) ground->Install();
    CGameDate monthEnd;
    game.GetDate().AddHoursTo(monthEnd, CGameDate::kHoursPerMonth);
    std::vector<CButai*> armies;
    ASSERT_TRUE(SendArmies(armies));
    ASSERT_TRUE(MarchMostOfTheWay(game, armies)) << game.GetError();
    ASSERT_TRUE(RunUntilOffered(game)) << game.GetError();
    std::array<CBushou*, 2> generals{};
    for (std::size_t i = 0; i < armies.size(); ++i) {
      play.soldiersBefore[i] = armies[i]->GetSoldiers();
      generals[i] = armies[i]->Officers().front();
      play.experienceBefore[i] = generals[i]->GetTousotsuExpBonus();
    }
    CKaisenScene& scene = CKaisenScene::Get();
    scene.SetStateObserver([&play, &generals, ground](std::int32_t state) {
      play.states.push_back(state);
      if (ground != nullptr) ground->Note(state);
      play.hostilePlaces.emplace_back(state, generals[1]->GetLocationObject());
    });
    std::int32_t runningFrames = 0;
    Vector4 viewCentre{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::int64_t frame = 0; frame < kBattleFrames; ++frame) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      if (viewed) ViewFrame(static_cast<std::int32_t>(frame), viewCentre);
      if (hud != nullptr) hud->Frame();
      if (!play.states.empty() && play.states.back() == 0) break;
      for (std::size_t s = 0; s < 2 && scene.GetState() != 0; ++s) {
        const CBushou* commander = GetUnitManager().sideRecord[s].commander;
        std::vector<const CBushou*>& named = play.commanders[s];
        if (std::find(named.begin(), named.end(), commander) == named.end())
          named.push_back(commander);
      }
      if (scene.GetState() != kFieldBattleRunningState) continue;
      ++runningFrames;
      if (end == BattleEnd::kClosedUndecided && runningFrames == kFramesBeforeClosing)
        GetFieldBattle().CloseBattle();
      if (end == BattleEnd::kHostileGeneralDies && runningFrames == 1)
        ASSERT_TRUE(GetRecordLog().QueueDeath(generals[1]));
    }
    scene.SetStateObserver(nullptr);
    view.cameraValues = {};
    play.winnerSide = scene.WinnerSide();
    for (std::size_t i = 0; i < armies.size(); ++i) {
      play.soldiersAfter[i] = armies[i]->GetSoldiers();
      play.experienceAfter[i] = generals[i]->GetTousotsuExpBonus();
    }
    play.resumeRing = ResumeRingBytes();
    const auto hostileOfficers = armies[1]->Officers();
    play.hostileInArmyAfter = std::find(hostileOfficers.begin(), hostileOfficers.end(),
                                        generals[1]) != hostileOfficers.end();
    // The month goes on; the game saves at its end, the same date whatever held the scene.
    GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 0, 1000);
    ASSERT_TRUE(game.RunUntilDate(monthEnd, kMonthFrames)) << game.GetError();
    play.savedRing = ResumeRingBytes();
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
    play.monthAfter = game.GetDate().month;
    play.helpRead = ReadHelpPages();
    if (helpDialogs) play.helpShown = helpDialogs->shown;
    if (helpHost) play.helpClicks = helpHost->clicks;
  }

  // What the battle at the hostile castle's site leaves to look at.
  struct CastlePlay {
    std::vector<std::int32_t> states;
    std::int32_t winnerSide = -2;
    // The site the battle was fought over (null: the open field).
    const CMapObject* site = nullptr;
    std::array<std::int32_t, 2> soldiersAfter{};
    // The player's army: the soldiers its engagement held when the battle was bound, those
    // still held as the battle was decided, and what its battle unit brought back (hundreds).
    std::int32_t heldAtBinding = -1, heldWhenDecided = -1, broughtBack = -1;
    // The castle's soldiers as the aftermath began (state 9) and once it was over.
    std::int32_t castleBeforeAftermath = -1, castleAfter = -1;
    std::int32_t garrisonOffers = 0;
    std::int32_t monthAfter = 0;
  };
  // One game: the player's army marches on Kurobe castle and halts short of it; the castle
  // sends its army out, and the two meet at the castle. The player declines the offer of a
  // battle prepared for the meeting (19033) and his army unit binds its engagement as the one
  // fought in the field-battle mode, so the battle is the engagement's own, fought over the
  // castle's site; the player orders his army at the nearest enemy as the battle runs, the
  // castle's side fights under the battle AI. The game saves into `slot` at the month's end.
  void PlayCastleBattle(CastlePlay& play, std::int32_t slot) {
    const fixtures::UnreadHelpPages help;
    CHeadlessGame game;
    LoadBattleFormulas(true);
    GetHeadlessPresentation().ScriptAnswer(kFieldBattleOffer, 0);
    GetHeadlessPresentation().ScriptAnswer(kGarrisonOffer, 1);
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CGameDate monthEnd;
    game.GetDate().AddHoursTo(monthEnd, CGameDate::kHoursPerMonth);
    CWorld* world = GetWorld();
    CKyoten* fort = world->GetKyoten(kPlayerCastle);
    CKyoten* castle = world->GetKyoten(kHostileCastle);
    CButai* mine = RaiseArmy(fort, castle, kStrongArmySoldiers);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(MarchShortOf(game, mine, castle->GetPosition())) << game.GetError();
    CButai* theirs = RaiseArmy(castle, fort, kArmySoldiers);
    ASSERT_NE(theirs, nullptr);
    CKaisen* engagement = nullptr;
    for (std::int32_t frame = 0; frame < kMeetingFrames && engagement == nullptr; ++frame) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      engagement = FindKaisenOf(mine, false);
      if (engagement != nullptr && !engagement->HasParticipant(theirs)) engagement = nullptr;
    }
    ASSERT_NE(engagement, nullptr);
    // They meet in the field (the castle takes no part), the castle's army at its gate.
    EXPECT_EQ(engagement->GetKyoten(), nullptr);
    EXPECT_EQ(GetObjectNodeBase(theirs->GetCurrentElement()), castle);
    mine->BindBattleKaisen();
    ASSERT_EQ(GetKaisenManager().GetBattleKaisen(), engagement);
    play.heldAtBinding = mine->GetFrozenSoldiers();

    CKaisenScene& scene = CKaisenScene::Get();
    scene.SetStateObserver([&play, castle, mine](std::int32_t state) {
      play.states.push_back(state);
      if (state == kKaisenDecided) play.heldWhenDecided = mine->GetFrozenSoldiers();
      // The outcome is computed, the battle's units not yet released.
      if (state == kKaisenTeardown)
        for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
          if (node->payload->armyObject == mine) play.broughtBack = node->payload->troops / 100;
      if (state == kKaisenAftermath) play.castleBeforeAftermath = castle->GetSoldiers();
    });
    std::int32_t runningFrames = 0;
    for (std::int64_t frame = 0; frame < kBattleFrames; ++frame) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      if (!play.states.empty() && play.states.back() == 0) break;
      if (scene.GetState() != kFieldBattleRunningState) continue;
      if (play.site == nullptr) play.site = GetUnitManager().site;
      if (runningFrames++ % kOrderFrames == 0) battle_test::AttackNearestEnemy(1)(0);
    }
    scene.SetStateObserver(nullptr);
    play.winnerSide = scene.WinnerSide();
    play.castleAfter = castle->GetSoldiers();
    play.soldiersAfter = {mine->GetSoldiers(), theirs->GetSoldiers()};
    for (const CRecordingPresentation::Question& q : GetHeadlessPresentation().questions)
      if (q.msgId == kGarrisonOffer && q.answer == 1) ++play.garrisonOffers;
    GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 0, 1000);
    ASSERT_TRUE(game.RunUntilDate(monthEnd, kMonthFrames)) << game.GetError();
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
    play.monthAfter = game.GetDate().month;
  }
  // Once the army is on its way, it marches at once until it is kShortOfTheCastle from the point.
  static bool MarchShortOf(CHeadlessGame& game, CButai* army, MapPoint point) {
    const MapPoint start = army->GetPosition();
    for (std::int32_t frame = 0; frame < kDepartureFrames && army->GetPosition() == start; ++frame)
      if (!game.RunFrame()) return false;
    for (std::int32_t step = 0; step < kMarchedSteps; ++step) {
      const std::int64_t dx = army->GetPosition().x - point.x;
      const std::int64_t dy = army->GetPosition().y - point.y;
      if (dx * dx + dy * dy < kShortOfTheCastle * kShortOfTheCastle) return true;
      UpdateButaiMove(*army);
    }
    return false;
  }

  static std::vector<std::uint8_t> EmptyResumeRingBytes() {
    const auto empty = std::make_unique<CKaisenResumeStore>();
    empty->Reset();
    std::vector<std::uint8_t> buffer(256 * 1024);
    CArchive archive(kResumeVersion);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    empty->Serialize(archive);
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }
  // The saved form of the resume ring.
  static std::vector<std::uint8_t> ResumeRingBytes() {
    std::vector<std::uint8_t> buffer(256 * 1024);
    CArchive archive(kResumeVersion);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    GetResumeStore().Serialize(archive);
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }

  // The battle's formulas into the store the game's map managers brought up; with the
  // garrison's, the second file adds the garrison figures of the offer after a won battle.
  void LoadBattleFormulas(bool withGarrison = false) {
    ASSERT_TRUE(
        fixtures::WriteBattleFormulaFiles(formulas_.Path(), fixtures::BattleFormulaSet::kGame));
    if (withGarrison) {
      fixtures::FormulaFileBuilder garrison;
      garrison.Record(56, {kGarrisonThreshold}).Record(57, {kGarrisonCap});
      ASSERT_TRUE(garrison.EndMark().WriteFormulaFile(formulas_.Path(), 1));
    }
    LoadFormulaFilesFrom(formulas_.Path());
  }

  battle_test::BattleArchives archives_;
  fixtures::CTempFolder formulas_;
};

// The offer of a field battle is asked at the player's first field meeting, which reads its
// help page (73); a later meeting, in the same configuration, asks nothing.
TEST_F(HeadlessFieldBattleTest, TheFirstMeetingAsksTheOfferAndReadsItsHelpPageALaterOneAsksNot) {
  ASSERT_TRUE(archives_.Ready());
  const fixtures::UnreadHelpPages help;
  std::vector<bool> asked;
  for (std::int32_t meeting = 0; meeting < 2; ++meeting) {
    SCOPED_TRACE(meeting);
    CHeadlessGame game;
    LoadBattleFormulas();
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().ScriptAnswer(kFieldBattleOffer, 0);
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    std::vector<CButai*> armies;
    ASSERT_TRUE(SendArmies(armies));
    ASSERT_TRUE(MarchMostOfTheWay(game, armies)) << game.GetError();
    // Frames until the offer is asked, or long after the two armies met in an engagement.
    const auto offered = [] {
      const auto& questions = GetHeadlessPresentation().questions;
      return std::any_of(questions.begin(), questions.end(),
                         [](const auto& q) { return q.msgId == kFieldBattleOffer; });
    };
    std::int32_t after = -1;
    for (std::int64_t frame = 0; frame < kMarchFrames && after < kAfterMeetingFrames; ++frame) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      if (offered()) break;
      const CKaisen* engagement = FindKaisenOf(armies[0], false);
      if (after >= 0 || (engagement != nullptr && engagement->HasParticipant(armies[1]))) ++after;
    }
    asked.push_back(offered());
    if (!asked.back()) ASSERT_GE(after, 0) << "the armies did not meet";
    const auto& pages = GetHeadlessPresentation().helpPages;
    EXPECT_EQ(std::count(pages.begin(), pages.end(), 73), meeting == 0 ? 1 : 0);
    EXPECT_TRUE(CSystemConfig::GetInstance().IsHelpSeen(73));
  }
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

// The same game with its help pages opened in the image help dialog, each closed by a click,
// reads the same pages and saves the same bytes as the headless one.
TEST_F(HeadlessFieldBattleTest, AWindowedRunOfTheHelpPagesReadsTheSamePagesAndSavesTheSameBytes) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay headless, windowed;
  PlayBattle(headless, 1);
  PlayBattle(windowed, 2, BattleEnd::kFought, 0, nullptr, true);
  EXPECT_NE(std::find(headless.helpRead.begin(), headless.helpRead.end(), 73),
            headless.helpRead.end());
  EXPECT_EQ(windowed.helpRead, headless.helpRead);
  EXPECT_FALSE(windowed.helpShown.empty());
  EXPECT_EQ(windowed.helpClicks, std::int32_t(windowed.helpShown.size()));
  EXPECT_EQ(windowed.states, headless.states);
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(HeadlessFieldBattleTest, TheSecondThinkerIsAttachedForTheGamesLifeOnly) {
  ASSERT_FALSE(IsSecondKaisenAiOn());
  {
    CHeadlessGame game;
    EXPECT_FALSE(game.HasSecondBattleThinker());
    game.SetSecondBattleThinker(true);
    EXPECT_TRUE(game.HasSecondBattleThinker());
    EXPECT_TRUE(IsSecondKaisenAiOn());
  }
  EXPECT_FALSE(IsSecondKaisenAiOn());
}

// The scene's states of a fought battle: 1 to 4, the opening (11) and any cut-ins (10)
// from 4, then 5 to 9 and back to 0.
void ExpectBattleStates(const std::vector<std::int32_t>& states) {
  const std::vector<std::int32_t> opening = {1, 2, 3, 4, 11, 4};
  const std::vector<std::int32_t> closing = {5, 6, 7, 8, 9, 0};
  ASSERT_GE(states.size(), opening.size() + closing.size());
  EXPECT_EQ(std::vector<std::int32_t>(states.begin(), states.begin() + 6), opening);
  EXPECT_EQ(std::vector<std::int32_t>(states.end() - 6, states.end()), closing);
  for (std::size_t i = 6; i + 6 < states.size(); ++i)
    EXPECT_TRUE(states[i] == 4 || states[i] == 10) << i << ": " << states[i];
}

TEST_F(HeadlessFieldBattleTest, TheArmiesMeetTheOfferIsTakenAndTheBattleIsFoughtToItsEnd) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay play;
  PlayBattle(play, 1);
  ExpectBattleStates(play.states);
  // The hostile general (Sena Nobumasa, 88 valour) deals more than the player's (Aki
  // Masanori, 85) in every exchange: the player's unit falls first and the hostile side wins.
  EXPECT_EQ(play.winnerSide, 1);
  // Each army unit fought with its own soldiers (150,000 troops for its 1,500) and comes out
  // with what its battle unit brought back: the game's clock stood still under the battle, so
  // the engagement fought no rounds of its own meanwhile. The beaten player's unit brings back
  // nothing. The player's unit, put by the hostile one from its concealment, reveals it and the
  // two fight from there: the hostile one kept 15,349 troops and brings back 153.
  EXPECT_EQ(play.soldiersBefore, (std::array<std::int32_t, 2>{1500, 1500}));
  EXPECT_EQ(play.soldiersAfter, (std::array<std::int32_t, 2>{0, 153}));
  // The player's general gains the battle's experience; the enemy's is not the player's.
  EXPECT_GT(play.experienceAfter[0], play.experienceBefore[0]);
  EXPECT_EQ(play.experienceAfter[1], play.experienceBefore[1]);
  // The status bar names each side's general, the one who leads its army, from the battle's
  // start; the player's side names none once its unit is gone.
  const CWorld& world = *GetWorld();
  EXPECT_EQ(play.commanders[0], (std::vector<const CBushou*>{world.GetBushou(1), nullptr}));
  EXPECT_EQ(play.commanders[1], std::vector<const CBushou*>{world.GetBushou(5)});
  // The month goes on.
  EXPECT_EQ(play.monthAfter, 5);
}

// Where the hostile general stood on entering the state (the last time it was entered).
const CMapObject* PlaceOnEntering(
    const std::vector<std::pair<std::int32_t, const CMapObject*>>& places, std::int32_t state) {
  const CMapObject* place = nullptr;
  for (const auto& [entered, at] : places)
    if (entered == state) place = at;
  return place;
}

TEST_F(HeadlessFieldBattleTest, AnOfficerWhoDiesInTheBattleDiesWhenItIsOver) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay fought, died;
  PlayBattle(fought, 1);
  PlayBattle(died, 2, BattleEnd::kHostileGeneralDies);
  // The battle itself is the same: the death waits for its end.
  EXPECT_EQ(died.states, fought.states);
  EXPECT_EQ(died.winnerSide, fought.winnerSide);
  EXPECT_EQ(died.soldiersAfter, fought.soldiersAfter);
  // He still leads his army unit when the deferred outcomes come due (state 8), and has left
  // the world's places once they are done (state 9).
  EXPECT_NE(PlaceOnEntering(died.hostilePlaces, 8), nullptr);
  EXPECT_EQ(PlaceOnEntering(died.hostilePlaces, 9), nullptr);
  EXPECT_FALSE(died.hostileInArmyAfter);
  EXPECT_NE(PlaceOnEntering(fought.hostilePlaces, 9), nullptr);
  EXPECT_TRUE(fought.hostileInArmyAfter);
  // The month goes on.
  EXPECT_EQ(died.monthAfter, 5);
}

TEST_F(HeadlessFieldBattleTest, TwoRunsOfTheBattleSaveTheSameBytes) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay first, second;
  PlayBattle(first, 1);
  PlayBattle(second, 2);
  EXPECT_EQ(first.states, second.states);
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(HeadlessFieldBattleTest, HeldCameraFlightsAndQuestionsChangeNothingSaved) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay quick, held;
  PlayBattle(quick, 1);
  PlayBattle(held, 2, BattleEnd::kFought, kHeldFrames);
  EXPECT_EQ(quick.states, held.states);
  EXPECT_EQ(quick.winnerSide, held.winnerSide);
  EXPECT_EQ(quick.soldiersAfter, held.soldiersAfter);
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(HeadlessFieldBattleTest, ABattleClosedUndecidedLeavesTheSameResumeRingEveryTime) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay first, second;
  PlayBattle(first, 1, BattleEnd::kClosedUndecided);
  PlayBattle(second, 2, BattleEnd::kClosedUndecided);
  EXPECT_EQ(first.winnerSide, -1);
  // The undecided engagement's battle is kept for resumption.
  EXPECT_NE(first.resumeRing, EmptyResumeRingBytes());
  EXPECT_EQ(first.states.back(), 0);
  EXPECT_EQ(first.resumeRing, second.resumeRing);
  EXPECT_EQ(first.savedRing, second.savedRing);
  EXPECT_NE(first.savedRing, EmptyResumeRingBytes());
  ExpectSlotsOneAndTwoAlike();
  // A load of the save holds the same ring.
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromSave(1)) << game.GetError();
  EXPECT_EQ(ResumeRingBytes(), first.savedRing);
}

TEST_F(HeadlessFieldBattleTest, AWonBattleAtAHostileCastlesSiteBringsItsGarrisonsOffer) {
  ASSERT_TRUE(archives_.Ready());
  CastlePlay first, second;
  PlayCastleBattle(first, 1);
  ExpectBattleStates(first.states);
  // The battle was fought over Kurobe castle, and the player's side won it.
  EXPECT_EQ(first.site, GetWorld()->GetKyoten(kHostileCastle));
  EXPECT_EQ(first.winnerSide, 0);
  // The engagement held the armies' soldiers while the battle ran (the player's at the 2,970
  // the meeting left it), and they come out with what their battle units brought back: the
  // castle's army is beaten, the player's brings back 1,837.
  EXPECT_EQ(first.heldAtBinding, 2970);
  EXPECT_EQ(first.heldWhenDecided, 2970);
  EXPECT_EQ(first.broughtBack, 1837);
  EXPECT_EQ(first.soldiersAfter, (std::array<std::int32_t, 2>{1837, 0}));
  // The garrison of 11,100 is above formula 56's 1,000: the offer is made once, and the yes
  // adds formula 57's 500 to the castle.
  EXPECT_EQ(first.garrisonOffers, 1);
  EXPECT_EQ(first.castleBeforeAftermath, 11100);
  EXPECT_EQ(first.castleAfter, first.castleBeforeAftermath + kGarrisonCap);
  // The month goes on, and a second run saves the same bytes.
  EXPECT_EQ(first.monthAfter, 5);
  PlayCastleBattle(second, 2);
  EXPECT_EQ(second.states, first.states);
  EXPECT_EQ(second.soldiersAfter, first.soldiersAfter);
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(HeadlessFieldBattleTest, TheProgramsBattleGroundOnTheNullDriverChangesNothingSaved) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay plain, drawn;
  PlayBattle(plain, 1);
  {
    ProgramBattleGround ground;
    ASSERT_TRUE(ground.Ready());
    PlayBattle(drawn, 2, BattleEnd::kFought, 0, &ground);
    // The stage showed the battle's ground from the deployment to the teardown and went back
    // to the strategy map after it.
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (const std::int32_t state : drawn.states)
      expected.emplace_back(state, (state >= 3 && state <= 6) || state >= 10 ? 1 : 0);
    EXPECT_EQ(ground.Modes(), expected);
    EXPECT_EQ(ground.MapMode(), 0);
  }
  EXPECT_EQ(drawn.states, plain.states);
  EXPECT_EQ(drawn.winnerSide, plain.winnerSide);
  EXPECT_EQ(drawn.soldiersAfter, plain.soldiersAfter);
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(HeadlessFieldBattleTest, ABattleViewedEveryFrameByAMovingCameraSavesTheSameBytes) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay plain, viewed;
  PlayBattle(plain, 1);
  PlayBattle(viewed, 2, BattleEnd::kFought, 0, nullptr, false, true);
  EXPECT_EQ(viewed.states, plain.states);
  EXPECT_EQ(viewed.winnerSide, plain.winnerSide);
  EXPECT_EQ(viewed.soldiersAfter, plain.soldiersAfter);
  EXPECT_EQ(viewed.resumeRing, plain.resumeRing);
  ExpectSlotsOneAndTwoAlike();
}

// The HUD's force gauges and banner read the battle and write nothing: the battle fought with
// them built, shown and updated every frame saves the same bytes as the one without them.
TEST_F(HeadlessFieldBattleTest, TheHudsBattleWidgetsChangeNothingSaved) {
  ASSERT_TRUE(archives_.Ready());
  BattlePlay plain, shown;
  PlayBattle(plain, 1);
  {
    HudBattleWidgets hud;
    PlayBattle(shown, 2, BattleEnd::kFought, 0, nullptr, false, false, &hud);
    // The gauges stood on the HUD while the battle ran, the hostile side's bar shrinking as it
    // lost troops; the battle's end took them away.
    EXPECT_GT(hud.shownFrames, 100);
    EXPECT_GT(hud.barWidths.size(), 2u);
    EXPECT_EQ(GetMainHud().ForceGauge(0), nullptr);
    EXPECT_EQ(GetMainHud().BattleBanner(), nullptr);
  }
  EXPECT_EQ(shown.states, plain.states);
  EXPECT_EQ(shown.winnerSide, plain.winnerSide);
  EXPECT_EQ(shown.soldiersAfter, plain.soldiersAfter);
  ExpectSlotsOneAndTwoAlike();
}

}  // namespace
