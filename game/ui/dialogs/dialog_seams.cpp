// The dialogs' seams and their recorder.
#include "game/ui/dialogs/dialog_seams.h"

#include <cstdio>

#include "game/core/sound/sound_manager.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

namespace {

// Keeps the process-wide pointer to whatever answers the dialogs' requests, and implements the
// recorder that answers while the pointer is null. The recorder turns requests into journal lines,
// and its busy answers count down from poll numbers set in its fields beforehand. GetDialogSeams
// reads the pointer at each call, so a newly installed object gets the next request made through
// it.
IDialogSeams* g_dialog_seams = nullptr;

// One journal line; numbers in %g form.
template <class... Args>
std::string DialogSeamLine(const char* format, Args... args) {
  char line[160];
  // A line longer than 159 characters is cut, not overrun. Kind 2 over 0.5 seconds gives
  // "StartFade 2 0.5".
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

}  // namespace

void CDialogSeamRecorder::StartFade(int32_t kind, float seconds) {
  journal.push_back(DialogSeamLine("StartFade %d %g", kind, double(seconds)));
  fade_busy_left_ = fade_busy_polls;
}

void CDialogSeamRecorder::StartFadeIn(int32_t kind, float seconds) {
  journal.push_back(DialogSeamLine("StartFadeIn %d %g", kind, double(seconds)));
  fade_busy_left_ = fade_busy_polls;
}

// Each poll uses up one busy answer: with fade_busy_polls at 2, a start is followed by true, true,
// then false. A new start refills the count.
bool CDialogSeamRecorder::IsFadeBusy() {
  if (fade_busy_left_ <= 0) return false;
  --fade_busy_left_;
  return true;
}

void CDialogSeamRecorder::StartCameraMoveTo(int32_t frames, const gfx9::D3DXVECTOR3& position,
                                            float distance, float angle, bool flag) {
  journal.push_back(DialogSeamLine("CameraMoveTo %d (%g %g %g) %g %g %d", frames,
                                   double(position.x), double(position.y), double(position.z),
                                   double(distance), double(angle), int(flag)));
  camera_moving_left_ = camera_moving_polls;
}

void CDialogSeamRecorder::StartCameraZoom(int32_t frames, float distance, bool flag) {
  journal.push_back(DialogSeamLine("CameraZoom %d %g %d", frames, double(distance), int(flag)));
  camera_moving_left_ = camera_moving_polls;
}

bool CDialogSeamRecorder::IsCameraMoving() {
  if (camera_moving_left_ <= 0) return false;
  --camera_moving_left_;
  return true;
}

void CDialogSeamRecorder::PushCameraState() { journal.push_back("PushCameraState"); }

void CDialogSeamRecorder::PopCameraState(int32_t ms, int32_t flag) {
  journal.push_back(DialogSeamLine("PopCameraState %d %d", ms, flag));
}

// Map y becomes world z: (3, 7) gives (3, 0, 7). The flag has no effect here.
gfx9::D3DXVECTOR3 CDialogSeamRecorder::MapPointToWorld(MapPoint point, bool) {
  // The recorder's world has the map's plane at height 0.
  return {float(point.x), 0.0f, float(point.y)};
}

void CDialogSeamRecorder::SetBattleSceneRunning(bool on) {
  journal.push_back(on ? "BattleRun on" : "BattleRun off");
}

void CDialogSeamRecorder::StepBattleScene(int32_t steps) {
  journal.push_back(DialogSeamLine("BattleStep %d", steps));
}

void CDialogSeamRecorder::ContinueBattleScene() { journal.push_back("BattleContinue"); }

bool CDialogSeamRecorder::IsBlockingSoundPlaying() {
  if (blocking_sound) return *blocking_sound;
  // The leading :: picks the free function; without it the method would call itself forever.
  return ::IsBlockingSoundPlaying();
}

bool CDialogSeamRecorder::IsMainWindowMinimised() {
  if (minimised) return *minimised;
  const od3d_app* app = od3d_app::GetInstance();
  // Without an application or a window the answer is false.
  return app != nullptr && app->GetWindow() != nullptr && plat::win::IsIconic(app->GetWindow());
}

// The pointer is only borrowed: the object must live until another is installed. Passing the
// returned value back restores the earlier state.
IDialogSeams* SetDialogSeams(IDialogSeams* seams) {
  IDialogSeams* previous = g_dialog_seams;
  g_dialog_seams = seams;
  return previous;
}

IDialogSeams& GetDialogSeams() {
  return g_dialog_seams != nullptr ? *g_dialog_seams : GetDialogSeamRecorder();
}

CDialogSeamRecorder& GetDialogSeamRecorder() {
  // Built on first use, and the same journal serves the whole process.
  static CDialogSeamRecorder recorder;
  return recorder;
}
