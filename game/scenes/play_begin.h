// The beginning of play after a load, shared by the loading scene and the headless runner so
// that a windowed and a headless game give the same saves: the new-game steps after a
// scenario load, the steps after a save load, the map steps of a game with a screen, and the
// start of the month cycle.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/world/rules/start/new_daimyou_creation.h"

struct NewGameRules;

// The lord shuffle the new-game set-up deals before the player's clan is chosen: clan id ->
// 1 keeps the clan's lands, any other value or no entry shuffles them; repeat deals as the
// previous shuffle did.
struct PlayLordShuffle {
  std::map<std::int32_t, std::uint8_t> selection;
  bool repeat = false;
};

// A clan id of BeginNewGame: no player's clan, the game watches.
inline constexpr std::int32_t kWatchModeClan = -1;
// An officer id of BeginNewGame's lord to start with: the clan's own lord.
inline constexpr std::int32_t kClanLordStarts = -1;

// What beginning a game asks of the strategy map, its castle towns and the HUD, none of
// which exists yet: a recorder answers (it journals each call and changes nothing).
class IPlayBeginSteps {
 public:
  // After the world wrote the town layouts onto every base (a new game and a loaded one
  // alike, with or without a screen).
  virtual void LayOutTowns() = 0;
  // The map steps of a game with a screen.
  virtual void ReloadStage() = 0;
  virtual void RebuildTowns() = 0;
  virtual void FocusDetailTownsOnPlayer() = 0;
  virtual void BuildHud() = 0;

 protected:
  ~IPlayBeginSteps() = default;
};

class CPlayBeginRecorder final : public IPlayBeginSteps {
 public:
  void LayOutTowns() override { journal += "towns "; }
  void ReloadStage() override { journal += "stage "; }
  void RebuildTowns() override { journal += "rebuild "; }
  void FocusDetailTownsOnPlayer() override { journal += "focus "; }
  void BuildHud() override { journal += "hud "; }
  std::string journal;
};

// Installs the steps (null: the process's recorder); returns the previous ones.
IPlayBeginSteps* SetPlayBeginSteps(IPlayBeginSteps* steps);
IPlayBeginSteps& GetPlayBeginSteps();
CPlayBeginRecorder& GetPlayBeginRecorder();

// After the scenario's load: puts the new-game rules in force when they are given (the
// settings and difficulty the setup's pages chose; without them the options in force stay),
// deals the lord shuffle when one is given, adds the edit-data
// store's registered officers when it holds any, makes the lord to start with (an officer
// id of the clan; kClanLordStarts: its lord) the clan's lord by the succession of the game
// without its reports, makes the clan the only player's clan (kWatchModeClan: no clan is,
// the game watches) with the view on its lord's base, sets the game up (StartNewGame), lays
// the towns out, restamps the dated records with the start date and resets the display
// mode. The new daimyou created in the set-up are founded after the registered officers
// join and before the player's clan is looked up (the player may lead one of them). Empty on
// success, else why not (a clan that is not in the scenario, a lord to start with who is not
// the clan's, a creation that cannot be founded, or a clan with no lord corps to play).
std::string BeginNewGame(std::int32_t playerClan, const PlayLordShuffle* shuffle,
                         std::int32_t startLord = kClanLordStarts,
                         const NewGameRules* rules = nullptr,
                         const NewDaimyouCreations* creations = nullptr);
// After a save's load: lays the towns out and restarts the screen effects.
void BeginLoadedGame();
// The map steps of a game with a screen: the stage, the towns, the view on the player's
// towns and the HUD.
void RunPlayBeginMapSteps();
// Starts the month cycle at the phase selector.
void StartMonthCycle();
// Restores the loaded save's scene stack, or starts the month cycle when it holds none.
void ResumeLoadedStack();
