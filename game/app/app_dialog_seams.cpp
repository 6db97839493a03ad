// The dialogs' seams with the application's fader.
#include "game/app/app_dialog_seams.h"

#include <memory>

#include "game/app/app_fades.h"

namespace {

// The single owner of the fader's seams, created on first use; null means not installed.
std::unique_ptr<CFaderDialogSeams>& InstalledFaderSeams() {
  static std::unique_ptr<CFaderDialogSeams> seams;
  return seams;
}

}  // namespace

void CFaderDialogSeams::StartFade(int32_t kind, float seconds) {
  ::StartFade(kind, seconds, false);
}

void CFaderDialogSeams::StartFadeIn(int32_t kind, float seconds) {
  ::StartFadeIn(kind, seconds, false);
}

bool CFaderDialogSeams::IsFadeBusy() { return ::IsFadeBusy(); }

void InstallFaderDialogSeams() {
  std::unique_ptr<CFaderDialogSeams>& installed = InstalledFaderSeams();
  if (installed) return;
  // The seams in force at this moment become the inner ones, so they are read before the new ones
  // take their place.
  installed = std::make_unique<CFaderDialogSeams>(GetDialogSeams());
  SetDialogSeams(installed.get());
}

void RemoveFaderDialogSeams() {
  std::unique_ptr<CFaderDialogSeams>& installed = InstalledFaderSeams();
  if (!installed) return;
  // Uninstalls only while these seams are still on top. The recorder is put back as null, and the
  // object is destroyed last because the inner seams are read from it.
  if (&GetDialogSeams() == installed.get()) {
    IDialogSeams* inner = &installed->Inner();
    SetDialogSeams(inner == &GetDialogSeamRecorder() ? nullptr : inner);
  }
  installed.reset();
}
