// CDataLoadScene (also CLoadingScene), scene 11: loads a save, a scenario or the edit data
// on a loader thread of the highest priority while the frames go on, then begins play.
//
// On entry it makes the loading window its root and starts a 0.5 s fade; its first update
// starts the loader, and each update polls it. The display stays at least 3000 ms after the fade
// began and then until the loading window says it has been shown; with the no-display flag there is
// neither root nor fade nor wait, and the update waits for the loader. Then:
// - a save: the loaded game begins (BeginLoadedGame), the map steps, the saved scene stack;
// - a scenario (then the edit-data store's load): the new game begins (BeginNewGame with the
//   chosen clan), the map steps, the phase selector;
// - the edit data (scenario 7, the store, the historical edit store): back to the scene below.
// A load that fails tells the file and why on stderr and in the log, shows the world's error
// text once, resets the half-loaded world and goes back to the start menu (a save to its load
// panel); the load-pending flag is cleared either way. Leaving the scene (a close request)
// joins the loader first, and fades the screen back in from the entry's fade.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/save/new_game_rules.h"
#include "game/save/save_in_progress.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/play_begin.h"
#include "game/scenes/scene_worker.h"

enum class DataLoadMode : std::int32_t { kSave, kScenario, kEditData };

class CWorld;

// The edit-data load: the editors' reference scenario (7) into the world, the
// registered-officer store's full load, then the historical-data store made over the world's
// officers. False when the scenario does not load (nothing else is done then).
bool LoadEditDataIntoWorld(CWorld& world);

class CDataLoadScene final : public CGameScene {
 public:
  static constexpr std::int32_t kEditDataScenario = 7;
  static constexpr std::int32_t kMinimumShownMs = 3000;
  static constexpr std::int32_t kLoadingShownMs = 1500;
  static constexpr float kFadeSeconds = 0.5f;

  CDataLoadScene();
  ~CDataLoadScene() override;

  // ---- what to load (set before the scene is entered)
  // A save: the slot (-1 none) and the file name (empty: the slot's file).
  void SetSave(std::int32_t slot, const std::string& fileName = {});
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }
  std::int32_t GetSlot() const { return slot_; }
  const std::string& GetFileName() const { return fileName_; }
  // A new game of a scenario for the player's clan (kWatchModeClan: watch) led by the lord
  // to start with (an officer id; kClanLordStarts: the clan's lord), with a lord shuffle
  // when one is given, under the new-game rules when they are given, with the new daimyou
  // the set-up created.
  void SetScenario(std::int32_t scenario, std::int32_t playerClan,
                   std::optional<PlayLordShuffle> shuffle = std::nullopt,
                   std::int32_t startLord = kClanLordStarts,
                   std::optional<NewGameRules> rules = std::nullopt,
                   NewDaimyouCreations creations = {});
  const std::optional<PlayLordShuffle>& GetLordShuffle() const { return shuffle_; }
  const NewDaimyouCreations& GetCreations() const { return creations_; }
  const std::optional<NewGameRules>& GetNewGameRules() const { return rules_; }
  void SetEditData();
  DataLoadMode GetMode() const { return mode_; }
  void SetNoDisplay(bool on) { noDisplay_ = on; }
  bool IsNoDisplay() const { return noDisplay_; }

  void OnEnter() override;
  void Update() override;
  void OnLeave() override;

  // The loader's priority (a THREAD_PRIORITY_ value) of the last load.
  int GetLoaderPriority() const { return loader_.GetPriority(); }
  bool IsLoaderRunning() const { return loader_.IsRunning(); }

 private:
  enum class State { kIdle, kStarting, kLoading, kShowing, kDone };
  // Once the entry's fade has covered the screen, fades the loading window in.
  void RevealLoadingWindow();

  bool Load();
  void Finish();
  void Fail();
  // The log line that tells what the loader loads, in the file at once.
  void LogLoadStart() const;

  DataLoadMode mode_ = DataLoadMode::kSave;
  std::int32_t slot_ = -1;
  std::string fileName_;
  std::int32_t scenario_ = 0;
  std::int32_t playerClan_ = kWatchModeClan;
  std::int32_t startLord_ = kClanLordStarts;
  std::optional<PlayLordShuffle> shuffle_;
  std::optional<NewGameRules> rules_;
  NewDaimyouCreations creations_;
  bool noDisplay_ = false;
  State state_ = State::kIdle;
  std::uint64_t fadeStartMs_ = 0;
  bool loaded_ = false;
  // A loading window is the root, and it came out of the entry's fade.
  bool window_ = false;
  bool windowRevealed_ = false;
  CSceneWorker loader_;
  // Up while the loader rewrites the world: the frames meanwhile read nothing of it.
  std::optional<CWorldLoadScope> loading_;
};

// The loading scene of the program's scene table; null before the table exists.
CDataLoadScene* GetDataLoadScene();
