// Handing a running game over to the computer: every player clan becomes a computer clan,
// the player-only state of the clans is wiped, the game's records are blocked for good and,
// in the command phase, the former player clans take their computer turn at once.
#pragma once

#include <cstdint>

class CGundan;

// What the hand-over asks of the scene flow, the AI turn, the quests and the displays. The
// owners install an implementation; while none is installed those steps do nothing.
class IHandOverServices {
 public:
  // Where the player is when the game is handed over.
  enum class Situation : std::int32_t {
    kOther,
    kCommandPanelOpen,  // scene 8 with a command panel of the game view open
    kCommandPhase,      // scene 6 on the strategy screen
  };
  virtual Situation GetSituation() = 0;
  // Scene 8: the open command panel is closed.
  virtual void CloseCommandPanel() = 0;
  // The computer's turn of the corps in phase 0 or 1 with the turn flags a and b.
  virtual void AiTurn(CGundan* corps, std::int32_t phase, bool a, bool b) = 0;
  // The strategy screen's end of the command phase.
  virtual void EndCommandPhase() = 0;
  // The quest manager ends every running quest and clears the quest marks.
  virtual void EndRunningQuests() = 0;
  // The map's unit display entries are cleared, the unit overlays rebuilt and the HUD's
  // command menu re-enabled.
  virtual void RefreshDisplays() = 0;

 protected:
  ~IHandOverServices() = default;
};

// Installs the services (null removes them); returns the previous ones.
IHandOverServices* SetHandOverServices(IHandOverServices* services);

// The pass itself; one-way, no failure path.
void HandOverToComputer();
