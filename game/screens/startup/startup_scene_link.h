// What the start-up screens reach of the start-up scene (scene 2) while it is the current
// scene: the new-game set-up record they fill in, the scenario information records, and the
// step the scene runs next, which a screen reports when its close sequence ends (24: load the
// chosen scenario, 29: this step is done, 30: back, or a start menu item's step). The scene
// installs itself while it is entered; screens shown by other scenes find none.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/world/rules/start/new_daimyou_creation.h"

class CBushou;
class CScenarioHeader;
class CSeiryoku;

// The new-game set-up the start-up screens fill in.
struct StartupSetupRecord {
  std::int32_t scenario = 0;
  CSeiryoku* clan = nullptr;
  CBushou* lord = nullptr;
  // The lord to start with (the confirmation's change of lord).
  CBushou* startLord = nullptr;
  // Clan -> flag; clans with a non-zero flag are not offered. Filled with 0 for every valid
  // clan at the first show of the clan choice.
  std::map<const CSeiryoku*, std::uint8_t> clanFlags;
  // Set while the clan flags override the clans' lands (the daimyou shuffle's panel sets it):
  // the clan columns then leave out the flagged clans' lands.
  std::uint8_t overrideFlag = 0;
  bool clanChosen = false;
  // The new daimyou created in the set-up, founded again when the game starts.
  NewDaimyouCreations creations;
};

namespace startup_screen_id {
inline constexpr std::int32_t kLoadChosenScenario = 24;
inline constexpr std::int32_t kDone = 29;
inline constexpr std::int32_t kBack = 30;
}  // namespace startup_screen_id

class INewGameSetupScene {
 public:
  // Sets the step the scene runs next; returns it.
  virtual std::int32_t SetStep(std::int32_t step) = 0;
  virtual std::int32_t GetStep() const = 0;
  virtual StartupSetupRecord& GetSetupRecord() = 0;
  // The scenario information records: the entry of a number, else the first (null with none).
  virtual const CScenarioHeader* FindScenarioEntry(std::int32_t number) const = 0;
  // Copies the record of a number, else the first; false (nothing copied) with none.
  virtual bool FindScenarioInfo(CScenarioHeader& destination, std::int32_t number) const = 0;
  virtual std::vector<CScenarioHeader>& GetScenarioRecords() = 0;
  virtual void SetReturnStep(std::int32_t step) = 0;
  // The clan choice's requests, which redirect step 29.
  virtual void SetShuffleRequested(bool on) = 0;
  virtual void SetNewDaimyouRequested(bool on) = 0;
  // Whether it runs now: false while a scene pushed over it (the settings menu, the editor)
  // runs screens of its own, whose closes report no step to it.
  virtual bool IsRunningScene() const { return true; }

 protected:
  ~INewGameSetupScene() = default;
};

// The start-up scene while it is the current scene, else null (also named GetStartupScene by
// the screens).
INewGameSetupScene* GetNewGameSetupScene();
// Installs the current start-up scene (null when it is left); returns the previous one.
INewGameSetupScene* SetNewGameSetupScene(INewGameSetupScene* scene);
