// CLiveHandOverServices: the hand-over's follow-up as the program runs it. The scene flow
// tells where the player is, the game view closes its command panel or the command phase
// ends, the quests are abandoned as the in-game menu abandons them (AbandonAllQuests), and
// the strategy screen shows the world again. The computer's turn of a corps comes from the AI
// turn, which installs its runner; without one no turn runs at once.
#pragma once

#include "game/world/rules/clans/hand_over.h"

#include <cstdint>

class CLiveHandOverServices final : public IHandOverServices {
 public:
  using AiTurnRunner = void (*)(CGundan* corps, std::int32_t phase, bool a, bool b);

  // Scene 6 is the command phase, scene 8 the game view with its command panel.
  Situation GetSituation() override;
  // A view request to the game view (kCloseCommandPanel).
  void CloseCommandPanel() override;
  void AiTurn(CGundan* corps, std::int32_t phase, bool a, bool b) override;
  // The scene requests end the command phase.
  void EndCommandPhase() override;
  // Every valid running quest whose data leaves its value unset ends (state 4); the quest
  // targets are gathered anew.
  void EndRunningQuests() override;
  void RefreshDisplays() override;

  // Installs the AI turn's runner (null: none); answers the previous one.
  AiTurnRunner SetAiTurnRunner(AiTurnRunner runner);

 private:
  AiTurnRunner aiTurn_ = nullptr;
};

CLiveHandOverServices& GetLiveHandOverServices();
