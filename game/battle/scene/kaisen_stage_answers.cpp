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
#include "game/map/view/map_projection.h"
#include "game/map/view/stage_map_view.h"
#include "game/ui/core/widget_input.h"

namespace {

// How far from a placed object's place its scenery element may stand (world units): the
// stage places the same file records, so they stand on the very point.
constexpr float kPlacedObjectMatchDistance = 0.05f;

}  // namespace

// Looked up at each call and not cached, so an instance built before the stage root finds the
// renderer once it exists. The result may be null, and callers here test it before use.
CStageRender* CStageKaisenStage::Stage() const {
  return fixed_ != nullptr ? fixed_ : GetLoadedStageRender();
}

// The pairing is emptied before anything can fail, so after an early return ElementOf answers -1
// for every index and the calls on placed objects do nothing.
void CStageKaisenStage::LoadBattleGround(std::int32_t battleType) {
  elements_.clear();
  CStageRender* stage = Stage();
  if (stage == nullptr) return;
  CKaisenButaiManager& manager = GetUnitManager();
  BattleStageDescriptor descriptor;
  descriptor.mapKind = static_cast<std::uint32_t>(battleType);
  descriptor.layoutGroup = kKaisenAllLayoutGroups.groupBase;
  descriptor.layoutWords = {kKaisenAllLayoutGroups.levelA, kKaisenAllLayoutGroups.levelB,
                            kKaisenAllLayoutGroups.switchA, kKaisenAllLayoutGroups.switchB};
  descriptor.centreObject = manager.castle;
  if (stage->SetupFieldBattle(&descriptor) == 0) return;
  // Each object of the field's table is the element standing at its place, taken once (the
  // stage picks its own look for a tree, so the kind may differ).
  CMapSceneryPool& pool = stage->SceneryPool();
  const CKaisenField& field = manager.field;
  // One entry per object of the field's table, -1 until paired. An object without a match keeps
  // its entry, so the battle's indices stay valid for the others.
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
      // The first free element in range wins, not the nearest, and height is left out. With the
      // limit 0.05, offsets of 0.03 and 0.03 pass (0.0018 against 0.0025), while 0.04 and 0.04 do
      // not (0.0032). The taken flag keeps two objects at one place from sharing an element.
      if (taken[c] || dx * dx + dz * dz > kPlacedObjectMatchDistance * kPlacedObjectMatchDistance)
        continue;
      taken[c] = true;
      elements_[i] = candidates[c];
      break;
    }
  }
}

// The flag is stored before the renderer is looked for, so BattleSetting answers correctly without
// one. Settings 1 and 2 are just remembered; an index out of range is ignored.
void CStageKaisenStage::SetBattleSetting(std::int32_t index, bool on) {
  if (index < 0 || index >= kBattleSettings) return;
  settings_[std::size_t(index)] = on;
  CStageRender* stage = Stage();
  if (index != 0 || stage == nullptr) return;
  if (CStageRoot* root = stage->StageRoot()) root->PostEffect().SetBattleMode(on);
  // The mode test keeps a switch-off from resetting a renderer that is not showing a battle. The
  // pairing goes with the battle ground, because its slots were matched there and must not be used
  // on the strategy map's scenery.
  if (!on && stage->MapMode() == 1) {
    stage->ResetToMap();
    elements_.clear();
  }
}

bool CStageKaisenStage::BattleSetting(std::int32_t index) const {
  return index >= 0 && index < kBattleSettings && settings_[std::size_t(index)];
}

// The kind is written into the shared key first and the season is read from that same key. The
// weather is remembered for Weather() and plays no part in choosing the entry; it is kept even
// without a renderer.
void CStageKaisenStage::ApplyWeatherAndLighting(std::int32_t lightingId, std::int32_t weather,
                                                float transition) {
  weather_ = weather;
  if (Stage() == nullptr) return;
  StageEnvKeyRecord& key = StageEnvKey();
  key.kind = lightingId;
  SelectStageEnv(key.season, lightingId, transition);
}

void CStageKaisenStage::UpdateEnvironmentTime() {
  if (Stage() != nullptr) ApplyEnvironmentSteps();
}

void CStageKaisenStage::SetLightDirection(float x, float y, float z) { light_ = {x, y, z, 0.0f}; }

void CStageKaisenStage::SetAmbientColour(float r, float g, float b) { ambient_ = {r, g, b, 1.0f}; }

void CStageKaisenStage::SetPostEffect(float value) {
  CStageRender* stage = Stage();
  CStageRoot* root = stage != nullptr ? stage->StageRoot() : nullptr;
  if (root != nullptr) root->PostEffect().SetBattleRadialBlend(value);
}

void CStageKaisenStage::RaiseRefresh() {
  if (CStageRender* stage = Stage()) stage->RequestObjectRefresh();
}

// -1 stands both for an index outside the table and for an object that found no element. The
// methods on placed objects pass through here first and treat it as nothing to do.
std::int32_t CStageKaisenStage::ElementOf(std::int32_t index) const {
  if (index < 0 || std::size_t(index) >= elements_.size()) return -1;
  return elements_[std::size_t(index)];
}

void CStageKaisenStage::SetPlacedObjectShown(std::int32_t index, bool shown) {
  const std::int32_t slot = ElementOf(index);
  CStageRender* stage = Stage();
  if (slot < 0 || stage == nullptr) return;
  stage->SceneryPool().Element(static_cast<std::uint32_t>(slot)).SetShown(shown);
}

// The element leaves its cell while it still has its old position and enters a cell again after
// the move. The matrix and the terrain flag are worked out in between, from the new position and
// yaw, so neither assignment may slip below them.
void CStageKaisenStage::MovePlacedObject(std::int32_t index, const Vector4& world, float rotation) {
  const std::int32_t slot = ElementOf(index);
  CStageRender* stage = Stage();
  if (slot < 0 || stage == nullptr) return;
  CMapSceneryPool& pool = stage->SceneryPool();
  CMapScenery& element = pool.Element(static_cast<std::uint32_t>(slot));
  pool.RemoveFromCell(element);
  element.position = {world.x, world.y, world.z};
  element.yaw = rotation;
  element.UpdateMatrix(pool.Stage());
  element.UpdateTerrainFlag(pool.Stage());
  pool.InsertIntoCell(element);
}

void CStageKaisenStage::SetPlacedObjectTint(std::int32_t index, const Vector4* tint) {
  const std::int32_t slot = ElementOf(index);
  CStageRender* stage = Stage();
  if (slot < 0 || stage == nullptr) return;
  // The address of the caller's colour is stored, not a copy. The vector must stay alive until
  // another tint or null replaces it; null takes the tint off.
  stage->SceneryPool().Element(static_cast<std::uint32_t>(slot)).tint =
      tint != nullptr ? &tint->x : nullptr;
}

void CStageKaisenStage::RefreshPlacedObjects() { RaiseRefresh(); }

// The hit goes into a local first, so the caller's point is left untouched whenever the answer is
// false.
bool CStageKaisenStage::PickMouseWorldPoint(Vector4* world) {
  CStageRender* stage = Stage();
  CStageRoot* root = stage != nullptr ? stage->StageRoot() : nullptr;
  if (root == nullptr || root->GetDevice() == nullptr) return false;
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), root->GetDevice()->GetViewport());
  const CPoint mouse = GetMousePosition();
  Vector4 hit{};
  if (!PickGroundAtScreen(view, *stage, mouse.x, mouse.y, &hit)) return false;
  *world = hit;
  return true;
}

// The heights come from the battle's own field and not from the renderer, so this works without a
// stage as long as the height grid exists.
void CStageKaisenStage::SampleCameraHeights() {
  CCameraHeightGrid* grid = GetCameraHeightGrid();
  if (grid == nullptr) return;
  const CKaisenField& field = GetUnitManager().field;
  grid->Build(field.Grid().cellsX, field.Grid().cellsZ,
              [&field](float x, float z) { return field.SurfaceHeight(x, z); });
}

// ---- installation

namespace {

// The stage's side is owned here; the previous one is just pointed to and must outlive the
// installation.
struct InstalledKaisenStage {
  std::unique_ptr<CStageKaisenStage> stage;
  IKaisenStage* previous = nullptr;
};

std::unique_ptr<InstalledKaisenStage>& KaisenStageAnswers() {
  static std::unique_ptr<InstalledKaisenStage> answers;
  return answers;
}

}  // namespace

// Built without a fixed renderer, so it follows whichever one the stage root has loaded at the
// time of a call.
CStageKaisenStage& GetLiveKaisenStage() {
  static CStageKaisenStage stage;
  return stage;
}

void InstallStageKaisenStage(CStageRender& stage) {
  // An earlier installation is taken out first. Otherwise its stage would be saved as the previous
  // one and then destroyed when the slot is overwritten, leaving a dangling pointer to restore.
  RemoveStageKaisenStage();
  auto answers = std::make_unique<InstalledKaisenStage>();
  answers->stage = std::make_unique<CStageKaisenStage>(&stage);
  answers->previous = SetKaisenStage(answers->stage.get());
  KaisenStageAnswers() = std::move(answers);
}

void RemoveStageKaisenStage() {
  std::unique_ptr<InstalledKaisenStage>& answers = KaisenStageAnswers();
  if (answers == nullptr) return;
  // The previous stage comes back only if ours is still the current one; a stage set over it later
  // stays. This has to happen before the reset, which destroys the object being compared.
  if (&GetKaisenStage() == answers->stage.get()) SetKaisenStage(answers->previous);
  answers.reset();
}

bool IsStageKaisenStageInstalled() { return KaisenStageAnswers() != nullptr; }
