#include "game/map/layers/stage_layer_records.h"

#include <cmath>

#include "engine/shaders/shader.h"

namespace {
constexpr float kNearCameraDistance = 500.0f;
}  // namespace

float StageCameraDistance(const StageFrameState& frame) {
  const Vector4& eye = frame.camera.eye;
  const Vector4& target = frame.camera.target;
  const float dx = target.x - eye.x;
  const float dy = target.y - eye.y;
  const float dz = target.z - eye.z;
  const float dw = target.w - eye.w;
  return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

bool IsStageCameraNear(const StageFrameState& frame) {
  return StageCameraDistance(frame) <= kNearCameraDistance;
}

bool SetStageShader(StageFrameState& frame, obgl::CShader* shader) {
  if (!shader) return false;
  if (frame.currentShader == shader) return true;
  // Beginning the shader replaces the previous one in the state manager.
  frame.currentShader = nullptr;
  if (!shader->Begin()) return false;
  frame.currentShader = shader;
  return true;
}
