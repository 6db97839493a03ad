// CCameraPath: a scripted camera flight over the map as a short list of keyframes, with the
// map effect that plays along with it. One object, constructed on first use; the map's
// data-load stage resets it after a map load, and the help routines wait while its effect
// still plays.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"

class CMapEffect;
class IMapEffectPlayer;

struct CameraPathKey {
  Vector4 eyeStart{};
  Vector4 lookAtStart{};
  Vector4 eyeEnd{};
  Vector4 lookAtEnd{};
  float duration = 0.0f;
};

class CCameraPath {
 public:
  static constexpr std::size_t kKeyCount = 5;

  // Nothing to set up beyond construction; 1.
  int Initialize() { return 1; }
  // Back to the start key, at its beginning.
  void Reset();
  // Whether the flight's effect still plays; a finished one is forgotten here.
  bool IsEffectPlaying(IMapEffectPlayer& effects);

  void SetEffect(CMapEffect* effect) { effect_ = effect; }
  CMapEffect* Effect() const { return effect_; }
  void SetStartKey(std::int32_t key) { startKey_ = key; }
  std::int32_t StartKey() const { return startKey_; }
  void SetKeyIndex(std::int32_t key) { keyIndex_ = key; }
  std::int32_t KeyIndex() const { return keyIndex_; }
  void SetTime(float time) { time_ = time; }
  float Time() const { return time_; }
  std::array<CameraPathKey, kKeyCount>& Keys() { return keys_; }

 private:
  float time_ = 0.0f;
  std::int32_t keyIndex_ = 0;
  std::int32_t startKey_ = 0;
  CMapEffect* effect_ = nullptr;
  std::array<CameraPathKey, kKeyCount> keys_{};
};

CCameraPath& GetCameraPath();
