/*
 * Gives the map's drawing layers their shared steps: measuring the camera, beginning a stage
 * shader, loading a world matrix and packing a material. The shader in use is remembered in the
 * frame state, so layers that share one in a row do not begin it twice.
 */
#include "game/map/layers/stage_layer_records.h"

#include <cmath>
#include <cstring>

#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"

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
  // The slot was emptied just before, so a failed begin cannot leave the old shader recorded as
  // current, and the next call tries to begin again.
  if (!shader->Begin()) return false;
  frame.currentShader = shader;
  return true;
}

void SetStageWorldMatrix(obgl::CShader& shader, const Matrix44& world) {
  obgl::CShaderStateManager* manager = shader.GetStateManager();
  if (!manager) return;
  constexpr std::uint32_t kWorldRows = 3;
  Vector4* rows = manager->BoneStorage();
  // Transposes the matrix, so the translation in row 3 lands in the w of each row. The fourth
  // column is dropped: the matrix has to be affine.
  for (std::uint32_t c = 0; c < kWorldRows; ++c)
    rows[c] = Vector4{world.m[0][c], world.m[1][c], world.m[2][c], world.m[3][c]};
  obgl::CShaderParamBlock* transforms = manager->Builtin(obgl::BuiltinBlock::Transforms);
  transforms->SetArray(obgl::transform_slot::mL2W, rows, kWorldRows * sizeof(Vector4));
  transforms->MarkRowsChanged(obgl::transform_slot::mL2W, 0, kWorldRows);
}

obgl::ModelMaterial LayerMaterial(const std::array<std::uint16_t, 16>& fields) {
  obgl::ModelMaterial m;
  m.textureCount = fields[0];
  m.usedCount = fields[1];
  m.sphereMapStage = static_cast<std::int16_t>(fields[2]);
  m.padding = 0;
  // Entry e starts at field 4 + 6e: fields 4 to 9 fill the first entry, 10 to 15 the second.
  for (std::size_t e = 0; e < 2; ++e)
    for (std::size_t k = 0; k < 6; ++k) m.textures[e].values[k] = fields[4 + 6 * e + k];
  return m;
}
