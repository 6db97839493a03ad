// The dialogs' seams with the application's fader: their fades and the busy test run on the
// game's fades (game/app_fades.h); every other request goes on, unchanged, to the seams
// installed before (the recorder until the screens answer).
#pragma once

#include <cstdint>

#include "game/ui/dialogs/dialog_seams.h"

class CFaderDialogSeams final : public CForwardingDialogSeams {
 public:
  explicit CFaderDialogSeams(IDialogSeams& inner) : CForwardingDialogSeams(inner) {}

  // Started without waiting: the dialog polls IsFadeBusy from its frames.
  void StartFade(int32_t kind, float seconds) override;
  void StartFadeIn(int32_t kind, float seconds) override;
  bool IsFadeBusy() override;
};

// Puts the fader's seams over the installed ones (once), and takes them away again; the ones
// before come back unless others were installed since.
void InstallFaderDialogSeams();
void RemoveFaderDialogSeams();
