// The map overlay set: its members, their registration and the set's singleton.
#include "game/map/overlay/map_overlay_set.h"

#include <array>
#include <memory>

#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/app/device_objects.h"

namespace {

// Holds null until CreateMapOverlaySet fills it and again after DestroyMapOverlaySet.
std::unique_ptr<CMapOverlaySet>& OverlaySetSingleton() {
  static std::unique_ptr<CMapOverlaySet> set;
  return set;
}

const CTerrainHeightField* OverlayTerrainOf(const CStageRender* stage) {
  return stage != nullptr ? &stage->MainTerrain() : nullptr;
}

}  // namespace

// The set may be built without a stage; the three geometry batches then get a null terrain. The
// routes receive the address of the set's own marker, so they share its size, view and texture
// with the node markers.
CMapOverlaySet::CMapOverlaySet(obgl::CDX9GraphicsDevice* device, const CStageRender* stage)
    : opaque_(device),
      translucent_(device),
      additive_(device),
      arrows_(device),
      highlight_(device),
      icons_(device),
      marker_(device) {
  Attach(device, stage, nullptr);
  routes_.Attach(device, stage, nullptr, &marker_);
  for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &additive_})
    batch->SetTerrain(OverlayTerrainOf(stage));
}

CMapOverlaySet::~CMapOverlaySet() = default;

void CMapOverlaySet::SetShaders(const MapOverlayShaders& shaders) {
  shaders_ = shaders;
  SetShader(shaders.plainColour);
  routes_.Layer().SetShader(shaders.plainColour);
}

// The screen is copied into the set first, because the icons get a pointer to it. Pointing at the
// parameter could leave them with a dangling address after the call.
void CMapOverlaySet::FollowView(const CMapCameraController* camera, const MapScreenView& screen) {
  screen_ = screen;
  arrows_.SetCamera(camera);
  icons_.SetView(BaseIconView{camera, &screen_, Stage()});
  marker_.SetView(MapObjectMarkerView{camera, Stage()});
}

// A second call while registered does nothing and reports success. The batches are set up with
// their sizes and blend modes before the registry sees them.
gfx9::HRESULT CMapOverlaySet::Register(CDeviceObjectRegistry& registry) {
  if (registered_) return 0;
  opaque_.Setup(kOpaqueGeometrySettings.vertices, kOpaqueGeometrySettings.indices,
                kOpaqueGeometrySettings.alphaBlending, kOpaqueGeometrySettings.additive);
  translucent_.Setup(kTranslucentGeometrySettings.vertices, kTranslucentGeometrySettings.indices,
                     kTranslucentGeometrySettings.alphaBlending,
                     kTranslucentGeometrySettings.additive);
  additive_.Setup(kAdditiveGeometrySettings.vertices, kAdditiveGeometrySettings.indices,
                  kAdditiveGeometrySettings.alphaBlending, kAdditiveGeometrySettings.additive);
  const std::array<IDeviceObject*, kOverlayDeviceObjects> objects = {
      this, &opaque_, &translucent_, &additive_, &arrows_, &icons_, &routes_.Layer()};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const gfx9::HRESULT result = registry.Add(objects[i]);
    if (result >= 0) continue;
    // Rolls back in reverse, starting with the object whose Add failed: a failure at i = 2 removes
    // objects 2, 1 and 0. registered_ stays false, so a later call can try again.
    for (std::size_t j = i + 1; j-- > 0;) registry.Remove(objects[j]);
    return result;
  }
  registered_ = true;
  return 0;
}

void CMapOverlaySet::Unregister(CDeviceObjectRegistry& registry) {
  if (!registered_) return;
  // The exact reverse of the order in Register; an object added there must be added here as well.
  const std::array<IDeviceObject*, kOverlayDeviceObjects> objects = {
      &routes_.Layer(), &icons_, &arrows_, &additive_, &translucent_, &opaque_, this};
  for (IDeviceObject* object : objects) registry.Remove(object);
  // The batches are released only after the registry has let go of them.
  for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &additive_}) batch->Release();
  registered_ = false;
}

void CMapOverlaySet::ResetGeometry(bool clearUploaded) {
  for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &additive_})
    batch->Reset(clearUploaded);
}

CMapOverlaySet* GetMapOverlaySet() { return OverlaySetSingleton().get(); }

// Does nothing without a stage root or when a set already exists. Without a device or a registry
// the set is still created but stays unregistered.
void CreateMapOverlaySet() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || OverlaySetSingleton() != nullptr) return;
  auto set = std::make_unique<CMapOverlaySet>(root->GetDevice(), &root->Render());
  set->SetShaders(StageOverlayShaders(*root));
  // The reference is taken before the move, which empties the local pointer; the object itself
  // stays where it is. The singleton is filled before Register, so code reached from there can
  // already find the set.
  CMapOverlaySet& made = *set;
  OverlaySetSingleton() = std::move(set);
  if (root->GetDevice() == nullptr) return;
  if (CDeviceObjectRegistry* registry = root->DeviceRegistry()) made.Register(*registry);
}

void DestroyMapOverlaySet() {
  std::unique_ptr<CMapOverlaySet>& set = OverlaySetSingleton();
  if (set == nullptr) return;
  CStageRoot* root = GetStageRoot();
  // The registry was given plain pointers to the set and its members, so they are removed before
  // the set is destroyed.
  if (CDeviceObjectRegistry* registry = root != nullptr ? root->DeviceRegistry() : nullptr)
    set->Unregister(*registry);
  set.reset();
}
