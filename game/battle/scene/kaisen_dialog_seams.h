// The dialogs' field-battle seams answered by the field-battle scene: the battle message
// reads the scene's state, sets its run flag when released, steps it on its 100 ms timer and
// lets it go on once confirmed, and closes when strategic time runs again. Every other
// request goes on, unchanged, to the seams installed before.
#pragma once

#include <cstdint>

#include "game/ui/dialogs/dialog_seams.h"

class CKaisenDialogSeams final : public CForwardingDialogSeams {
 public:
  explicit CKaisenDialogSeams(IDialogSeams& inner) : CForwardingDialogSeams(inner) {}

  // The scene's state.
  int32_t GetBattleSceneState() override;
  // The run flag is the scene's time gate: game time may run while the battle runs.
  void SetBattleSceneRunning(bool on) override;
  // One scene update with the step's argument as its paused flag.
  void StepBattleScene(int32_t steps) override;
  // The confirmed message lets the battle's time run again.
  void ContinueBattleScene() override;
  // States 0 and 4.
  bool IsStrategyTimeRunning() override;
};

// Puts the scene's answers over the installed seams (once) and takes them away again; the
// ones before come back unless others were installed since.
void InstallKaisenDialogSeams();
void RemoveKaisenDialogSeams();
bool AreKaisenDialogSeamsInstalled();
