// The camera path's reset and effect test.
#include "game/map/view/camera_path_state.h"

#include "game/units/presentation/map_effect_services.h"

// Rewinds the flight to its start key, leaving the effect alone, and drops the effect pointer once
// the player reports it finished.
void CCameraPath::Reset() {
  keyIndex_ = startKey_;
  time_ = 0.0f;
}

bool CCameraPath::IsEffectPlaying(IMapEffectPlayer& effects) {
  if (effect_ == nullptr) return false;
  if (!effects.IsFinished(effect_)) return true;
  effect_ = nullptr;
  return false;
}

CCameraPath& GetCameraPath() {
  static CCameraPath path;
  return path;
}
