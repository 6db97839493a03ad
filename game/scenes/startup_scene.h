// CStartupScene, scene 2: the title's start-up sequence, in which the start menu and the
// new-game set-up run (callers also name it the title sequence, CStartupSequenceScene and
// CSequenceScene; SetStep is also SetState and SetMode). A step machine: each update runs the
// current step. The new-game and load paths walk a table by the path's key and a position
// 0..9 (step 29 forward, 30 back); the menu steps switch to the scenes of the start menu's
// items. Steps 0 and 5 make the start-up screen (CStartupScreen) the root when it is not, and
// show its start menu (step 0 with the items' entrance); a shown panel reports the next step
// through SetStep when its close ends: 8 begins a new set-up on the new-game path, 6 takes the
// load path, 24 loads the chosen scenario and goes on, 29 forward, 30 back.
//
// The scene owns the new-game set-up record and the scenario information records of every
// playable scenario. Entering step 10 or 33 (the ways into a new game's clan choice) outside
// play mode 1 applies the portrait option and the historical edits to the loaded world; the
// scene's leave releases the historical edit store. The scenario a new game's clan choice
// shows is loaded on a worker while frames are pumped.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/save/scenario_header.h"
#include "game/scenes/game_scene.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_screen.h"
#include "game/world/columns/seiryoku_column_values.h"

class CBushou;
class CSeiryoku;

namespace startup_step {
inline constexpr std::int32_t kMenu = 0;
// A panel of the start-up screen shows: its close reports the next step.
inline constexpr std::int32_t kPanelShown = 1;
inline constexpr std::int32_t kStartMenu = 5;
inline constexpr std::int32_t kLoadPath = 6;
inline constexpr std::int32_t kLoadPanel = 7;
inline constexpr std::int32_t kNewGame = 8;
inline constexpr std::int32_t kScenarioChoice = 9;
inline constexpr std::int32_t kClanChoice = 10;
// The new-game setup's pages: the difficulty (information panel A) and the game settings (B).
inline constexpr std::int32_t kInfoPanelA = 11;
inline constexpr std::int32_t kConfirmation = 13;
inline constexpr std::int32_t kGameStart = 14;
inline constexpr std::int32_t kEditorItem = 17;
inline constexpr std::int32_t kQuit = 23;
inline constexpr std::int32_t kLoadChosenScenario = 24;
inline constexpr std::int32_t kQueueLoading = 25;
// Nothing to run: a load is under way, or a path ran out.
inline constexpr std::int32_t kIdle = 28;
inline constexpr std::int32_t kForward = 29;
inline constexpr std::int32_t kBack = 30;
inline constexpr std::int32_t kToMenu = 31;
inline constexpr std::int32_t kInfoPanelB = 32;
inline constexpr std::int32_t kShuffle = 33;
inline constexpr std::int32_t kNewDaimyou = 34;
// The paths' keys (the start menu's new game and load report them as steps).
inline constexpr std::int32_t kNewGamePath = kNewGame;
inline constexpr std::int32_t kLastPosition = 9;
}  // namespace startup_step

// What the scene calls on the loaded world around the clan choice; the real ones by default.
struct StartupWorldCalls {
  void (*applyPortraitOption)();
  void (*applyHistEdits)();
  void (*releaseHistEditStore)();
  // The edit-data load when the title sequence is entered without a historical-data store.
  void (*loadEditData)();
};

// The scene answers the clan columns' set-up override from its set-up record for its life.
class CStartupScene final : public CGameScene,
                            public IClanSetupOverride,
                            public INewGameSetupScene {
 public:
  CStartupScene();
  ~CStartupScene() override;

  bool IsOverrideSet() const override { return setup_.overrideFlag != 0; }
  // The clan's flag in the set-up record; 0 for a clan it does not hold.
  std::int32_t GetOverrideValue(const CSeiryoku* clan) const override;

  // The step of the table for a path's key at a position; 28 for a key without a row or a
  // position outside 0..9.
  static std::int32_t NextStepOf(std::int32_t key, std::int32_t position);
  std::int32_t NextStep() const { return NextStepOf(pathKey_, position_); }

  // Sets the step the machine runs next; with a start-up screen, 5 resets its map zoom and 6
  // and 16..22 set it to 0.8. Returns the step.
  std::int32_t SetStep(std::int32_t step) override;
  std::int32_t SetState(std::int32_t step) { return SetStep(step); }
  std::int32_t SetMode(std::int32_t step) { return SetStep(step); }
  std::int32_t GetStep() const override { return step_; }
  // The current scene of the scene manager.
  bool IsRunningScene() const override;
  // Runs the current step once.
  void RunStep();

  void OnEnter() override;
  void Update() override;
  // Releases the historical edit store.
  void OnLeave() override;

  // The scenario information records: the entry of a number, else the first (null with none).
  const CScenarioHeader* FindScenarioEntry(std::int32_t number) const override;
  // Copies the record of a number, else the first; false (nothing copied) with none.
  bool FindScenarioInfo(CScenarioHeader& destination, std::int32_t number) const override;
  // Scans the playable scenarios into the records.
  void ScanScenarios();
  std::vector<CScenarioHeader>& GetScenarioRecords() override { return scenarios_; }
  StartupSetupRecord& GetSetupRecord() override { return setup_; }

  std::int32_t GetPathKey() const { return pathKey_; }
  std::int32_t GetPosition() const { return position_; }
  void SetPath(std::int32_t key, std::int32_t position);
  std::int32_t GetReturnStep() const { return returnStep_; }
  void SetReturnStep(std::int32_t step) override { returnStep_ = step; }
  // The clan choice's requests, which redirect step 29.
  void SetShuffleRequested(bool on) override { shuffleRequested_ = on; }
  void SetNewDaimyouRequested(bool on) override { newDaimyouRequested_ = on; }

  void SetWorldCalls(const StartupWorldCalls& calls) { calls_ = calls; }
  static const StartupWorldCalls kRealWorldCalls;

 private:
  // Sets the step and runs the hooks of entering it.
  void EnterStep(std::int32_t step);
  void RunMenu();
  // Shows a panel of the start-up screen (made the root first when it is not) and waits for
  // its report; false when there is no such panel.
  bool ShowPanel(StartupPanel panel, bool entrance = false);
  void StartNewGamePath();
  void StartLoadPath();
  void RunLoadChosenScenario();
  // Shows the load screen, whose close reports the next step.
  void RunLoadPanel();
  void RunScenarioChoice();
  void RunClanChoice();
  void RunInfoPanel();
  void RunConfirmation();
  // The clan choice's side panels (the shuffle, the new daimyou's creation): their close
  // goes back to the clan choice; a reset of the shuffle loads the scenario again first.
  void RunSidePanel(StartupPanel panel);
  void ReturnToClanChoice();
  void QueueLoading();
  void Quit();
  void Forward();
  void Back();
  // A start-up save or scenario path, taken once at the first menu.
  bool TakeStartupFile();
  // Loads the chosen scenario into the world on a worker, pumping frames meanwhile.
  bool LoadChosenScenario();
  void BeginNewSetup();

  StartupSetupRecord setup_;
  std::vector<CScenarioHeader> scenarios_;
  std::int32_t step_ = 0;
  std::int32_t returnStep_ = 0;
  std::int32_t pathKey_ = 0;
  std::int32_t position_ = 0;
  bool shuffleRequested_ = false;
  // The settings or difficulty page showed in this setup: the game starts under the rules the
  // pages put in force.
  bool rulesPageShown_ = false;
  bool newDaimyouRequested_ = false;
  // The side panel of the clan choice that shows or reported last; step 29 or 30 from it
  // goes back to the clan choice.
  std::int32_t sidePanelStep_ = 0;
  // The scenario now loaded for the clan choice; 0 for none.
  std::int32_t loadedScenario_ = 0;
  bool startupFileTaken_ = false;
  StartupWorldCalls calls_ = kRealWorldCalls;
};

// The start-up scene of the program's scene table; null before the table exists.
CStartupScene* GetStartupScene();
