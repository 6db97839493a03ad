// The screen seams of the start menu's and the strategy phase's scenes.
#include "game/scenes/scene_screen_seams.h"

#include "game/month/command_phase_scene.h"
#include "game/scenes/photo_post_pages.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/battle/kaisen_screen.h"
#include "game/screens/extras/play_record_dlg.h"
#include "game/screens/startup/new_game_panels.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/core/widget.h"

namespace {

// Returns the pointer by reference so that the setter can write through it. Null stands for the
// recorder and is resolved only in GetSceneScreenSeams.
ISceneScreenSeams*& InstalledSceneScreenSeams() {
  static ISceneScreenSeams* installed = nullptr;
  return installed;
}

}  // namespace

widget* CSceneScreenRecorder::CreateStrategyScreen() {
  ++strategy_screens;
  return nullptr;
}

widget* CSceneScreenRecorder::CreateStartupScreen() {
  ++startup_screens;
  return nullptr;
}

widget* CSceneScreenRecorder::CreateProgressScreen() {
  ++progress_screens;
  return nullptr;
}

widget* CSceneScreenRecorder::CreateKaisenScreen() {
  ++kaisen_screens;
  return nullptr;
}

widget* CProgramSceneScreens::CreateStrategyScreen() {
  auto* screen = new CStrategyScreen();
  // The phase turns are set before the screen is handed over, so they are in place by the time the
  // caller makes it the root.
  screen->SetPhaseTurns(&UseStrategyScreenRows());
  return screen;
}

widget* CProgramSceneScreens::CreateStartupScreen() {
  // Runs before each start-up screen is built, so the registration has to bear being repeated.
  RegisterNewGamePanels();
  return new CStartupScreen();
}

widget* CProgramSceneScreens::CreateProgressScreen() { return new CProgressScreen(); }

widget* CProgramSceneScreens::CreateKaisenScreen() { return new CKaisenScreen(); }
std::int32_t CProgramSceneScreens::RunPlayRecordDialog() { return ShowPlayRecordDialog(); }

CProgramSceneScreens& GetProgramSceneScreens() {
  static CProgramSceneScreens screens;
  return screens;
}

std::int32_t CSceneScreenRecorder::RunPlayRecordDialog() {
  ++play_record_dialogs;
  // With play_record_results holding just 0, the first call returns 0 (show again) and the second
  // finds the queue empty and returns closed_result, 1 by default, which ends the scene. A default
  // of 0 would show the dialog again without end.
  if (play_record_results.empty()) return closed_result;
  const std::int32_t result = play_record_results.front();
  play_record_results.pop_front();
  return result;
}

IPhotoPage* CProgramSceneScreens::CreatePhotoPage(std::int32_t index, widget* root,
                                                  CPhotoPostScene& owner) {
  return CreateProgramPhotoPage(index, root, owner);
}

// The index is ignored, so requests for page 0 and page 1 add to the same counter.
IPhotoPage* CSceneScreenRecorder::CreatePhotoPage(std::int32_t, widget*, CPhotoPostScene&) {
  ++photo_pages;
  return nullptr;
}

// Only the pointer is kept, so the caller's object must outlive its installation. Passing the
// returned value back, null included, restores the earlier state.
ISceneScreenSeams* SetSceneScreenSeams(ISceneScreenSeams* seams) {
  ISceneScreenSeams* previous = InstalledSceneScreenSeams();
  InstalledSceneScreenSeams() = seams;
  return previous;
}

ISceneScreenSeams& GetSceneScreenSeams() {
  ISceneScreenSeams* installed = InstalledSceneScreenSeams();
  return installed != nullptr ? *installed : GetSceneScreenRecorder();
}

// One recorder for the whole process: its counters and leftover scripted results carry over from
// one use to the next until someone resets them.
CSceneScreenRecorder& GetSceneScreenRecorder() {
  static CSceneScreenRecorder recorder;
  return recorder;
}

bool IsUiRootOfKind(std::int32_t type) {
  const widget* root = CSceneManager::Instance().GetUiRoot();
  return root != nullptr && root->IsKindOf(type);
}

void EnsureStartupScreenRoot() {
  // Keeps a start-up screen that is already the root, so going from one sub-scene to another does
  // not rebuild it.
  if (IsUiRootOfKind(scene_screen::kStartupScreenType)) return;
  // The recorder answers null here, and the root is then left untouched.
  if (widget* screen = GetSceneScreenSeams().CreateStartupScreen())
    CSceneManager::Instance().SetRootWidget(screen);
}
