// The renderer's forwarder to the army-unit display: the frame goes through the field-battle
// scene, which hands it to the manager that owns the map (the army units' display while no
// battle runs), and the queries read the display itself.
#include "game/map/stage/renderer/stage_render_members.h"

#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/unit_scene.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "platform/os/clock.h"

namespace {

MapObjectDisplay* RunningUnitDisplay() {
  MapObjectDisplay& display = GetObjectDisplay();
  return display.IsInitialised() && display.HasServices() ? &display : nullptr;
}

const CButaiDisplay* UnitDisplayById(std::int32_t unit) {
  const MapObjectDisplay* display = RunningUnitDisplay();
  const CWorld* world = GetWorld();
  if (display == nullptr || world == nullptr || unit < 0 || unit >= CButai::kCount) return nullptr;
  return display->Find(world->GetButai(unit));
}

}  // namespace

void CMapUnitDisplay::Update() {
  ++calls_.update;
  const std::uint64_t now = plat::os::GetTickCount64();
  const std::uint64_t delta = ticking_ ? now - lastTick_ : 0;
  lastTick_ = now;
  ticking_ = true;
  // Milliseconds as seconds that the manager's conversion back gives exactly.
  AdvanceUnitScene(static_cast<float>(delta) * 0.001f);
}

// The active manager's render pass fills the battle instance tables and the overlay set's
// free geometry (markers, marks, veils, trails) from empty: what it built last frame stays
// uploaded until the stage's passes upload this frame's. The scene then draws the number
// popups and advances them.
void CMapUnitDisplay::Render(const obgl::S_CAMERA& camera, obgl::CScene* scene) {
  ++calls_.render;
  RenderUnitScene(camera, scene);
}

void CMapUnitDisplay::Clear() {
  ++calls_.clear;
  MapObjectDisplay* display = RunningUnitDisplay();
  if (display == nullptr) return;
  for (CButaiDisplay* object = display->FirstActive(); object != nullptr; object = object->next)
    object->SetFlag(kDisplayVisible | kDisplayWasVisible, false);
}

void CMapUnitDisplay::Rebuild(std::int32_t) {
  ++calls_.rebuild;
  MapObjectDisplay* display = RunningUnitDisplay();
  if (display == nullptr) return;
  for (CButaiDisplay* object = display->FirstActive(); object != nullptr; object = object->next)
    if (!object->HasFlag(kDisplayOrphan)) object->PlaceFromButai(*display);
}

bool CMapUnitDisplay::HasUnit(std::int32_t unit) const {
  const CButaiDisplay* object = UnitDisplayById(unit);
  return object != nullptr && object->HasFlag(kDisplayVisible) && !object->HasFlag(kDisplayCulled);
}

std::int32_t CMapUnitDisplay::Value(std::int32_t unit) const {
  const CButaiDisplay* object = UnitDisplayById(unit);
  return object != nullptr ? object->Level() : 0;
}

MapUnitRect CMapUnitDisplay::Rect(std::int32_t unit) const {
  rectQueries_.push_back(unit);
  const CButaiDisplay* object = UnitDisplayById(unit);
  if (object == nullptr) return {};
  const Vector4& at = object->WorldPos();
  const float r = object->GetRadius();
  return {at.x - r, at.z - r, at.x + r, at.z + r};
}
