// The beginning of play after a load.
#include "game/scenes/play_begin.h"

#include <cstdint>

#include "game/core/scene_types.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/save/new_game_rules.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/lifecycle/registered_bushou.h"
#include "game/world/rules/start/game_start.h"
#include "game/world/rules/start/lord_shuffle.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/world_restamp.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

// Option 65: the game's difficulty.
constexpr std::int32_t kDifficultyOption = 65;

// The town layouts are world data: every game, headless included, reads and applies them
// (the saves hold no cell positions) and rebuilds its towns, whose filler houses draw from
// the game's generator; then the screen's steps hear of it.
void LayOutTownsOfTheWorld() {
  InitTownDisplays();
  RebuildAllTownDisplays();
  UpdateAllSpecialModelsOfAllBases();
  GetPlayBeginSteps().LayOutTowns();
}

IPlayBeginSteps*& InstalledPlayBeginSteps() {
  static IPlayBeginSteps* installed = nullptr;
  return installed;
}

// Where the player's view opens: the base where the lord stands, else the clan's home base.
CMapObject* PlayerViewOfClan(const CSeiryoku& clan) {
  const CBushou* lord = clan.GetDaimyou();
  CMapObject* location = lord != nullptr ? lord->GetLocationObject() : nullptr;
  if (location != nullptr && location->IsKyoten()) return location;
  return clan.GetHomeBase();
}

}  // namespace

IPlayBeginSteps* SetPlayBeginSteps(IPlayBeginSteps* steps) {
  IPlayBeginSteps* previous = InstalledPlayBeginSteps();
  InstalledPlayBeginSteps() = steps;
  return previous;
}

IPlayBeginSteps& GetPlayBeginSteps() {
  IPlayBeginSteps* installed = InstalledPlayBeginSteps();
  return installed != nullptr ? *installed : GetPlayBeginRecorder();
}

CPlayBeginRecorder& GetPlayBeginRecorder() {
  static CPlayBeginRecorder recorder;
  return recorder;
}

std::string BeginNewGame(std::int32_t playerClan, const PlayLordShuffle* shuffle,
                         std::int32_t startLord, const NewGameRules* rules,
                         const NewDaimyouCreations* creations) {
  CWorld* world = GetWorld();
  if (world == nullptr) return "no world";
  // The historical edits the title sequence applied to its set-up world, applied again to the
  // scenario loaded for the game (outside the tutorial).
  if (world->GetGameState() == nullptr || world->GetGameState()->GetPlayMode() != 1)
    ApplyStoredHistEdits(CEditBushouStore::Instance().GetFolders());
  CSystemConfig& config = CSystemConfig::GetInstance();
  if (rules != nullptr) {
    CSystemOptions options = config.GetOptions();
    ApplyNewGameRules(options, *rules);
    config.SetOptions(options);
  }
  // The game's difficulty (option 65, which its saves carry and their summaries name) is the
  // configuration's preset, the one the difficulty page and the confirmation show.
  config.GetOptions().Set(kDifficultyOption, config.GetDifficulty());
  if (shuffle != nullptr) {
    LordShuffleSelection selection;
    for (const auto& [id, value] : shuffle->selection) {
      const CSeiryoku* clan = world->GetSeiryoku(id);
      if (clan == nullptr)
        return "lord shuffle: clan " + std::to_string(id) + " is not in the scenario";
      selection[clan] = value;
    }
    RebuildWorldAfterLordShuffle(selection, shuffle->repeat);
  }
  // The registered officers of the edit-data store join the scenario's.
  if (CEditBushouStore::Instance().GetEntryCount() > 0) {
    PrepareSpecialBushou();
    AddRegisteredBushou();
  }
  if (creations != nullptr)
    if (std::string error = ApplyNewDaimyouCreations(*creations); !error.empty()) return error;
  CSeiryoku* clan = nullptr;
  if (playerClan != kWatchModeClan) {
    clan = world->GetSeiryoku(playerClan);
    if (clan == nullptr || !clan->IsValid())
      return "clan " + std::to_string(playerClan) + " is not in the scenario";
  }
  if (startLord != kClanLordStarts) {
    CBushou* lord = world->GetBushou(startLord);
    if (clan == nullptr || !IsValidRecord(lord) || lord->GetSeiryoku() != clan)
      return "officer " + std::to_string(startLord) + " is not of clan " +
             std::to_string(playerClan);
    // The game's succession, without its reports: nobody is there to hear them yet.
    if (lord != clan->GetDaimyou()) InstallSuccessor(clan->GetDaimyou(), lord, false, false);
  }
  CGameState* state = world->GetGameState();
  if (state == nullptr) return "no game state";
  for (CSeiryoku* other : world->GetSeiryokuList())
    if (other != clan && other->IsPlayer()) SetPlayerSeiryoku(other, false);
  // Without a clan the call only re-checks: no player's clan left clears the player corps.
  SetPlayerSeiryoku(clan, clan != nullptr);
  if (clan != nullptr && state->GetPlayerSeiryoku() != clan)
    return "clan " + std::to_string(playerClan) + " has no lord corps to play";
  state->SetWatchMode(clan == nullptr);
  SetCurrentMapObject(clan != nullptr ? PlayerViewOfClan(*clan) : nullptr);
  ::StartNewGame();
  LayOutTownsOfTheWorld();
  RestartScreenEffectTasks();
  RestampDatesToToday();
  // A game start (not a load) begins with the overlay off and the map markers to be built.
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->Reset();
  return {};
}

void BeginLoadedGame() {
  // A load continues the saved game: the uninterrupted game drew its towns' filler houses at
  // its own start, so the draws laying the towns out again leave the saved sequence as it was.
  const std::uint32_t savedSequence = GetRandomState();
  LayOutTownsOfTheWorld();
  SetRandomState(savedSequence);
  RestartScreenEffectTasks();
}

void RunPlayBeginMapSteps() {
  IPlayBeginSteps& steps = GetPlayBeginSteps();
  steps.ReloadStage();
  steps.RebuildTowns();
  steps.FocusDetailTownsOnPlayer();
  steps.BuildHud();
}

void StartMonthCycle() { CSceneManager::Instance().ChangeScene(scene_type::kPhaseSelect); }

void ResumeLoadedStack() {
  CSceneManager& scenes = CSceneManager::Instance();
  if (!scenes.RestoreLoadedStack() || scenes.GetLoadedStackDepth() == 0) StartMonthCycle();
}
