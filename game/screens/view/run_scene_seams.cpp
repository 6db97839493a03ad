// The time-running scene's recorder and installer.
#include "game/screens/view/run_scene_seams.h"

#include <utility>

namespace {

// Null means the recorder answers. The pointer does not own its object, which must stay alive
// while installed.
IRunSceneSeams* gRunSceneSeams = nullptr;

}  // namespace

bool CRunSceneRecorder::IsRunHeld() {
  return halt[0] || halt[1] || halt[2] || hold_pause || stopped;
}

void CRunSceneRecorder::ProceedOrPause() {
  ++proceeds;
  if (!player_clan) halt[0] = !halt[0];
}

bool CRunSceneRecorder::GetHaltFlag(std::int32_t index) {
  // The range is tested before the array is read, so index -1 or 3 answers false.
  return index >= 0 && index < std::int32_t(halt.size()) && halt[std::size_t(index)];
}

void CRunSceneRecorder::SetHaltFlag(std::int32_t index, bool on) {
  if (index >= 0 && index < std::int32_t(halt.size())) halt[std::size_t(index)] = on;
}

IRunSceneSeams* SetRunSceneSeams(IRunSceneSeams* seams) {
  return std::exchange(gRunSceneSeams, seams);
}

IRunSceneSeams& GetRunSceneSeams() {
  return gRunSceneSeams != nullptr ? *gRunSceneSeams : GetRunSceneRecorder();
}

CRunSceneRecorder& GetRunSceneRecorder() {
  // Made on the first ask and kept, so its fields last between asks.
  static CRunSceneRecorder recorder;
  return recorder;
}
