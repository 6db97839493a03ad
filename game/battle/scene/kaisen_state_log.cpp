// The battle scene's states and outcome written to the process log.
#include "game/battle/scene/kaisen_state_log.h"

#include <utility>

#include "game/battle/kaisen_scene.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// What the installed observer needs to be undone. The flag is kept apart from the previous
// observer because that one may be empty even while the log is installed.
struct InstalledKaisenStateLog {
  bool installed = false;
  CKaisenScene::StateObserver previous;
};

InstalledKaisenStateLog& KaisenStateLogSlot() {
  static InstalledKaisenStateLog slot;
  return slot;
}

// The winner is asked of the scene at the moment the aftermath is entered, so the outcome line
// follows that state's own line.
void WriteKaisenStateLog(std::int32_t state) {
  CProcessLog& log = CProcessLog::Instance();
  log.PrintString(KaisenStateLogLine(state) + "\n");
  if (state == kKaisenAftermath)
    log.PrintString(KaisenOutcomeLogLine(CKaisenScene::Get().WinnerSide()) + "\n");
}

}  // namespace

std::string KaisenStateLogLine(std::int32_t state) {
  return "field battle: state " + std::to_string(state);
}

std::string KaisenOutcomeLogLine(std::int32_t winnerSide) {
  if (winnerSide != 0 && winnerSide != 1) return "field battle: outcome: undecided";
  return "field battle: outcome: side " + std::to_string(winnerSide) + " wins";
}

void InstallKaisenStateLog() {
  InstalledKaisenStateLog& slot = KaisenStateLogSlot();
  if (slot.installed) return;
  slot.installed = true;
  CKaisenScene::StateObserver* previous = &slot.previous;
  *previous = CKaisenScene::Get().SetStateObserver([previous](std::int32_t state) {
    WriteKaisenStateLog(state);
    if (*previous) (*previous)(state);
  });
}

void RemoveKaisenStateLog() {
  InstalledKaisenStateLog& slot = KaisenStateLogSlot();
  if (!slot.installed) return;
  // The exchange empties the slot as it hands the observer back, so a later installation starts
  // clean.
  CKaisenScene::Get().SetStateObserver(std::exchange(slot.previous, nullptr));
  slot.installed = false;
}

bool IsKaisenStateLogInstalled() { return KaisenStateLogSlot().installed; }
