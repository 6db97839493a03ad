// The field battle's ground shown on the strategy map's renderer.
#include "game/battle/scene/kaisen_stage_answers.h"

#include <memory>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/setup/kaisen_field.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/env_apply_steps.h"

namespace {

// How far from a placed object's place its scenery element may stand (world units): the
// stage places the same file records, so they stand on the very point.
constexpr float kPlacedObjectMatchDistance = 0.05f;

}  // namespace

void CStageKaisenStage::LoadBattleGround(std::int32_t battleType) {
  CKaisenButaiManager& manager = GetUnitManager();
  BattleStageDescriptor descriptor;
  descriptor.mapKind = static_cast<std::uint32_t>(battleType);
  descriptor.layoutGroup = kKaisenAllLayoutGroups.groupBase;
  descriptor.layoutWords = {kKaisenAllLayoutGroups.levelA, kKaisenAllLayoutGroups.levelB,
                            kKaisenAllLayoutGroups.switchA, kKaisenAllLayoutGroups.switchB};
  descriptor.centreObject = manager.castle;
  elements_.clear();
  if (stage_.SetupFieldBattle(&descriptor) == 0) return;
  // Each object of the field's table is the element standing at its place, taken once (the
  // stage picks its own look for a tree, so the kind may differ).
  CMapSceneryPool& pool = stage_.SceneryPool();
  const CKaisenField& field = manager.field;
  elements_.assign(field.ObjectCount(), -1);
  std::vector<std::int32_t> candidates;
  pool.FindByKind(candidates, kMapSceneryLastKind + 1);
  std::vector<bool> taken(candidates.size(), false);
  for (std::size_t i = 0; i < field.ObjectCount(); ++i) {
    const KaisenPlacedObject& object = field.Object(i);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      const CMapScenery& element = pool.Element(static_cast<std::uint32_t>(candidates[c]));
      const float dx = element.position.x - object.x;
      const float dz = element.position.z - object.z;
      if (taken[c] || dx * dx + dz * dz > kPlacedObjectMatchDistance * kPlacedObjectMatchDistance)
        continue;
      taken[c] = true;
      elements_[i] = candidates[c];
      break;
    }
  }
}

void CStageKaisenStage::SetBattleSetting(std::int32_t index, bool on) {
  if (index < 0 || index >= kBattleSettings) return;
  settings_[std::size_t(index)] = on;
  if (index != 0) return;
  if (CStageRoot* root = stage_.StageRoot()) root->PostEffect().SetBattleMode(on);
  if (!on && stage_.MapMode() == 1) {
    stage_.ResetToMap();
    elements_.clear();
  }
}

bool CStageKaisenStage::BattleSetting(std::int32_t index) const {
  return index >= 0 && index < kBattleSettings && settings_[std::size_t(index)];
}

void CStageKaisenStage::ApplyWeatherAndLighting(std::int32_t lightingId, std::int32_t weather,
                                                float transition) {
  weather_ = weather;
  StageEnvKeyRecord& key = StageEnvKey();
  key.kind = lightingId;
  SelectStageEnv(key.season, lightingId, transition);
}

void CStageKaisenStage::UpdateEnvironmentTime() { ApplyEnvironmentSteps(); }

void CStageKaisenStage::SetLightDirection(float x, float y, float z) { light_ = {x, y, z, 0.0f}; }

void CStageKaisenStage::SetAmbientColour(float r, float g, float b) { ambient_ = {r, g, b, 1.0f}; }

void CStageKaisenStage::SetPostEffect(float value) {
  if (CStageRoot* root = stage_.StageRoot()) root->PostEffect().SetBattleRadialBlend(value);
}

void CStageKaisenStage::RaiseRefresh() { stage_.RequestObjectRefresh(); }

std::int32_t CStageKaisenStage::ElementOf(std::int32_t index) const {
  if (index < 0 || std::size_t(index) >= elements_.size()) return -1;
  return elements_[std::size_t(index)];
}

void CStageKaisenStage::SetPlacedObjectShown(std::int32_t index, bool shown) {
  const std::int32_t slot = ElementOf(index);
  if (slot < 0) return;
  stage_.SceneryPool().Element(static_cast<std::uint32_t>(slot)).SetShown(shown);
}

void CStageKaisenStage::MovePlacedObject(std::int32_t index, const Vector4& world, float rotation) {
  const std::int32_t slot = ElementOf(index);
  if (slot < 0) return;
  CMapSceneryPool& pool = stage_.SceneryPool();
  CMapScenery& element = pool.Element(static_cast<std::uint32_t>(slot));
  pool.RemoveFromCell(element);
  element.position = {world.x, world.y, world.z};
  element.yaw = rotation;
  element.UpdateMatrix(pool.Stage());
  element.UpdateTerrainFlag(pool.Stage());
  pool.InsertIntoCell(element);
}

void CStageKaisenStage::RefreshPlacedObjects() { stage_.RequestObjectRefresh(); }

bool CStageKaisenStage::PickMouseWorldPoint(Vector4*) { return false; }

void CStageKaisenStage::SampleCameraHeights() {
  if (CCameraHeightGrid* grid = GetCameraHeightGrid()) grid->Build(GetUnitManager().field);
}

// ---- installation

namespace {

struct InstalledKaisenStage {
  std::unique_ptr<CStageKaisenStage> stage;
  IKaisenStage* previous = nullptr;
};

std::unique_ptr<InstalledKaisenStage>& KaisenStageAnswers() {
  static std::unique_ptr<InstalledKaisenStage> answers;
  return answers;
}

}  // namespace

void InstallStageKaisenStage(CStageRender& stage) {
  RemoveStageKaisenStage();
  auto answers = std::make_unique<InstalledKaisenStage>();
  answers->stage = std::make_unique<CStageKaisenStage>(stage);
  answers->previous = SetKaisenStage(answers->stage.get());
  KaisenStageAnswers() = std::move(answers);
}

void RemoveStageKaisenStage() {
  std::unique_ptr<InstalledKaisenStage>& answers = KaisenStageAnswers();
  if (answers == nullptr) return;
  if (&GetKaisenStage() == answers->stage.get()) SetKaisenStage(answers->previous);
  answers.reset();
}

bool IsStageKaisenStageInstalled() { return KaisenStageAnswers() != nullptr; }
