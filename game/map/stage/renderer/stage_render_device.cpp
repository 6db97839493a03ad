// The renderer's device events (the stage device registry's Create, Delete, Restore and
// Invalidate, forwarded to its device-bound members in fixed orders) and the sky backdrop.
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/geometry/ground_cover.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_shader_lights.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/map/stage/stage_frame.h"
#include "game/map/stage/stage_graphics_settings.h"
#include "game/map/stage/stage_root.h"

namespace {

// Device events become lists of roles: each role is resolved to a member object, or to a
// substitute set for it, and the event is called on each in turn. Restore builds the shared
// objects before the layers that draw, and Invalidate works the other way round. In map mode 1 the
// map layers are left out and a pending flag is set instead. The backdrop has its own path:
// Restore creates its stream, FillBackdrop writes camera-dependent vertices into it, DrawBackdrop
// draws the count last filled, and Invalidate releases it.
constexpr gfx9::HRESULT kStageFail = gfx9::HRESULT(0x80004005);
// Devices that index fewer vertices cannot draw the terrain's 16-bit meshes.
constexpr std::uint32_t kMinimumMaxVertexIndex = 0xFFFC;
// Usage words of the backdrop stream: dynamic on the shader path, else dynamic with the
// position-and-colour vertex format.
constexpr std::uint32_t kBackdropUsageShader = 1;
constexpr std::uint32_t kBackdropUsageFixed = 0x420001;
constexpr std::uint32_t kBackdropLockWrite = 1;
// Sizes the buffer as well as stepping through it, so StageBackdropVertex has to match the
// elements below: three floats from byte 0, then the packed colour at byte 12.
constexpr std::int32_t kBackdropStride = sizeof(StageBackdropVertex);
constexpr std::array<obgl::S_VERTEX_ELEMENT, 2> kBackdropElements = {{
    {0, 0, 2, 0, 0, 0},     // position, three floats
    {0, 12, 14, 0, 10, 0},  // colour, packed ARGB (the engine's index of D3DCOLOR)
}};
// Just in front of the far plane at depth 1, so under the less-equal test the strip gives way to
// anything drawn nearer. The hidden-backdrop test uses the same depth and has to stay in step with
// it.
constexpr float kBackdropDepth = 0.9999f;
// Slightly past the clip range of -1 to 1, so rounding on the way through the inverse matrix
// leaves no gap at the screen's border.
constexpr float kBackdropEdge = 1.01f;
// Clip-space height where the colour gradient ends. (1 - 0.75) / 2 is an eighth of the view, so on
// a screen of 800 rows the gradient takes the top 100.
constexpr float kBackdropBandBottom = 0.75f;
constexpr std::int32_t kEngineLessEqual = 3;
constexpr std::int32_t kEngineTriangleStrip = 4;
constexpr std::uint32_t kTextureStages = 16;
// Technique of the backdrop shader for the highest other-graphics level.
constexpr std::int32_t kBackdropAltTechniqueOption = 2;

using Role = StageDeviceRole;
// Init3DEnv and Delete3DEnv.
constexpr std::array<Role, 7> kCreateOrder = {
    Role::kShaderSet,  Role::kModelLibrary, Role::kFarBlocks, Role::kSecondFarBlocks,
    Role::kNearDetail, Role::kGround,       Role::kOverlay};
// Invalidate3DEnv and Restore3DEnv: the layers drawn in both modes.
constexpr std::array<Role, 5> kLayerOrder = {Role::kNearDetail, Role::kSecondNearDetail,
                                             Role::kOverlay, Role::kState, Role::kZoomScaled};
// Kept apart from the layers because its place changes with the event: last on Invalidate, first
// on Restore.
constexpr std::array<Role, 2> kSharedOrder = {Role::kShaderSet, Role::kModelLibrary};
constexpr std::array<Role, 3> kMapLayerInvalidateOrder = {Role::kFarBlocks, Role::kSecondFarBlocks,
                                                          Role::kGround};
// Road and line stand in this list alone, so of the four events only Restore reaches them through
// these orders.
constexpr std::array<Role, 5> kMapLayerRestoreOrder = {Role::kFarBlocks, Role::kSecondFarBlocks,
                                                       Role::kGround, Role::kRoad, Role::kLine};

// Truncates instead of rounding: 0.5 gives 127. Components are expected in 0 to 1, as a product
// beyond the byte's range has no defined conversion.
std::uint8_t ColourByte(float component) { return std::uint8_t(component * 255.0f); }

}  // namespace

// ---- members as device objects

class CStageRender::MarkerOwnerDevice final : public IDeviceObject {
 public:
  // Keeps a reference only, so the marker owner has to outlive this adapter.
  explicit MarkerOwnerDevice(CMapMarkerOwner& owner) : owner_(owner) {}
  gfx9::HRESULT CreateDeviceObjects() override { return owner_.CreateDeviceObjects(); }
  gfx9::HRESULT RestoreDeviceObjects() override { return owner_.RestoreDeviceObjects(); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return owner_.InvalidateDeviceObjects(); }
  gfx9::HRESULT DeleteDeviceObjects() override { return owner_.DeleteDeviceObjects(); }

 private:
  CMapMarkerOwner& owner_;
};

// The model library's resource set: created with the device, its models let go of their
// resources when the device goes and take them again (each slot's model, textures and a fresh
// instance state) when it comes back. Nothing while the library does not exist.
class CStageRender::ModelLibraryDevice final : public IDeviceObject {
 public:
  // Holds the stage and not the library, so that each event looks the library up again and sees
  // one that was created or dropped in between.
  explicit ModelLibraryDevice(CStageRender& stage) : stage_(stage) {}
  gfx9::HRESULT CreateDeviceObjects() override {
    CMapSceneryModelLibrary* library = stage_.ModelTable();
    return library != nullptr ? library->CreateResources() : 0;
  }
  gfx9::HRESULT RestoreDeviceObjects() override {
    CMapSceneryModelLibrary* library = stage_.ModelTable();
    return library != nullptr ? library->ResetInstances() : 0;
  }
  gfx9::HRESULT InvalidateDeviceObjects() override {
    CMapSceneryModelLibrary* library = stage_.ModelTable();
    return library != nullptr ? library->DetachModels() : 0;
  }
  // Delete takes the same path as Invalidate, so DetachModels runs twice when both events arrive
  // in a row.
  gfx9::HRESULT DeleteDeviceObjects() override {
    CMapSceneryModelLibrary* library = stage_.ModelTable();
    return library != nullptr ? library->DetachModels() : 0;
  }

 private:
  CStageRender& stage_;
};

// The pointer is stored without taking ownership, so the object must live as long as it is set.
// Null brings back the real member for that role.
void CStageRender::SetDeviceMember(StageDeviceRole role, IDeviceObject* object) {
  deviceDoubles_[std::size_t(role)] = object;
}

// The two adapters are made together on first use, with the first one's pointer as the test for
// both. Members are dereferenced unchecked, which is why the four events look at built_ before
// forwarding anything.
IDeviceObject& CStageRender::DeviceMember(StageDeviceRole role) {
  if (IDeviceObject* double_ = deviceDoubles_[std::size_t(role)]) return *double_;
  if (!markerOwnerDevice_) {
    markerOwnerDevice_ = std::make_unique<MarkerOwnerDevice>(*markerOwner_);
    modelLibraryDevice_ = std::make_unique<ModelLibraryDevice>(*this);
  }
  switch (role) {
    case Role::kShaderSet:
      return *materials_;
    case Role::kModelLibrary:
      return *modelLibraryDevice_;
    case Role::kFarBlocks:
      return *terrainSheet_;
    case Role::kSecondFarBlocks:
      return *terrainSheet2_;
    case Role::kNearDetail:
      return *nearDetail_;
    case Role::kSecondNearDetail:
      return *nearDetail2_;
    case Role::kGround:
      return *layerE_;
    case Role::kOverlay:
      return *markerOwnerDevice_;
    case Role::kState:
      return *layerD_;
    case Role::kZoomScaled:
      return *provinceBorders_;
    case Role::kRoad:
      return *roadLayer_;
    case Role::kLine:
      return *lineLayer_;
  }
  return *materials_;
}

template <std::size_t N>
void CStageRender::ForwardDeviceEvent(const std::array<StageDeviceRole, N>& roles,
                                      gfx9::HRESULT (IDeviceObject::*event)()) {
  // The call through the member pointer is virtual, so each object's own override runs. Results
  // are dropped: one member's failure neither stops the rest nor shows in the event's return
  // value.
  for (StageDeviceRole role : roles) (DeviceMember(role).*event)();
}

// ---- the four events

gfx9::HRESULT CStageRender::CreateDeviceObjects() {
  if (built_ != 0) ForwardDeviceEvent(kCreateOrder, &IDeviceObject::CreateDeviceObjects);
  return 0;
}

gfx9::HRESULT CStageRender::DeleteDeviceObjects() {
  // Uses the creation order as it stands, not reversed.
  if (built_ != 0) ForwardDeviceEvent(kCreateOrder, &IDeviceObject::DeleteDeviceObjects);
  return 0;
}

// Clearing each pointer after its release lets Invalidate and the following Restore both call this
// without releasing twice.
void CStageRender::ReleaseBackdrop() {
  if (backdropStream_ != nullptr) backdropStream_->Release();
  backdropStream_ = nullptr;
  if (backdropDeclaration_ != nullptr) backdropDeclaration_->Release();
  backdropDeclaration_ = nullptr;
}

gfx9::HRESULT CStageRender::InvalidateDeviceObjects() {
  // Comes before the built_ test because Restore also creates the backdrop whether or not the
  // stage is built.
  ReleaseBackdrop();
  if (built_ == 0) return 0;
  ClearAllMainBlocks();
  ClearAllSecondBlocks();
  unitDisplay_->Clear();
  ForwardDeviceEvent(kLayerOrder, &IDeviceObject::InvalidateDeviceObjects);
  if (mapMode_ == 1) {
    invalidatePending_ = 1;
  } else {
    InvalidateMapLayers();
  }
  // The layers have given up their resources by now, so none of them is invalidated after the
  // shader set and library it draws with.
  ForwardDeviceEvent(kSharedOrder, &IDeviceObject::InvalidateDeviceObjects);
  // The town patches hold pooled streams whose contents a loss drops: the town display gives
  // up its detail towns (and selects them again after the restore).
  towns_->ClearDetailTowns();
  townGround_->ReleaseAllPatches();
  // The stream pools and the other objects outside the renderer that hold device buffers.
  CTerrainBufferPool::InvalidateAllPools(nullptr);
  return 0;
}

void CStageRender::InvalidateMapLayers() {
  ForwardDeviceEvent(kMapLayerInvalidateOrder, &IDeviceObject::InvalidateDeviceObjects);
}

void CStageRender::RestoreMapLayers() {
  ForwardDeviceEvent(kMapLayerRestoreOrder, &IDeviceObject::RestoreDeviceObjects);
}

void CStageRender::ReapplyShaderStates() {
  const StageGraphicsSettings settings = CurrentStageGraphicsSettings();
  if (settings.highDetail != 0) {
    materials_->SelectShaderTechniques();
    if (backdropShader_ != nullptr)
      backdropShader_->SetTechnique(settings.optionValue == kBackdropAltTechniqueOption ? 1 : 0);
    // Makes DrawBackdrop compare afresh: with optionValue 2 the switch computes to true, differs
    // from this false, and the variation is sent to the shader again.
    backdropOptionSwitch_ = false;
  } else if (gridShader_ != nullptr) {
    // The grid shader's four state values: lighting, output, colour source, stage.
    gridShader_->SetLightingVariation(8);
    gridShader_->SetOutputVariation(2);
    gridShader_->SetColorSourceVariation(1);
    gridShader_->SetStageVariation(3);
  }
}

// The device checks come first, so a missing or too limited device fails before anything is
// released or rebuilt.
gfx9::HRESULT CStageRender::RestoreDeviceObjects() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || device->Caps().MaxVertexIndex < kMinimumMaxVertexIndex)
    return kStageFail;
  const StageGraphicsSettings settings = CurrentStageGraphicsSettings();
  // A Restore without an Invalidate before it would otherwise lose the old stream and declaration
  // unreleased.
  ReleaseBackdrop();
  backdropStream_ = device->CreateVertexStream(
      nullptr, kStageBackdropVertices * kBackdropStride,
      settings.highDetail != 0 ? kBackdropUsageShader : kBackdropUsageFixed);
  if (backdropStream_ == nullptr) return kStageFail;
  backdropDeclaration_ = device->GetVertexDeclaration(kBackdropElements.data(),
                                                      std::uint32_t(kBackdropElements.size()));
  if (const obgl::CCamera* camera = Camera()) RefreshVisibility(*camera);
  ReapplyShaderStates();
  if (built_ == 0) return 0;
  // Shader set and library, then the stream pools, then the layers: whatever the layers draw with
  // or take buffers from is back before they are restored.
  ForwardDeviceEvent(kSharedOrder, &IDeviceObject::RestoreDeviceObjects);
  CTerrainBufferPool::RestoreAllPools(device);
  ForwardDeviceEvent(kLayerOrder, &IDeviceObject::RestoreDeviceObjects);
  if (mapMode_ == 1) {
    // Mode 1 does not draw the map layers' roads and lines, so their restore is only noted here
    // and not carried out.
    restorePending_ = 1;
  } else {
    RestoreMapLayers();
  }
  RebuildAllBlocks();
  towns_->ClearDetailTowns();
  towns_->Ground().UpdateDetailTowns(true);
  // Refills the frame state and brings the layers up to date with the restored blocks. The unit
  // display is cleared and rebuilt after it, since Update may also touch that display.
  Update();
  unitDisplay_->Clear();
  unitDisplay_->Rebuild(1);
  return 0;
}

// ---- the sky backdrop

StageBackdropColours BackdropColours(const StageBackdropSky& sky, std::int32_t highDetail,
                                     std::uint8_t altFlag, std::int32_t optionValue) {
  std::size_t triple = 0;
  // Only high detail without the alternative flag picks another triple: option 2 takes triple 1,
  // option 0 takes triple 2, and other values stay at 0. With altFlag set, option 0 also gives
  // triple 0.
  if (highDetail != 0 && altFlag == 0) triple = optionValue == 2 ? 1 : optionValue == 0 ? 2 : 0;
  const std::array<float, 3>& c = sky.skyColours[triple];
  const std::uint32_t r = ColourByte(c[0]), g = ColourByte(c[1]), b = ColourByte(c[2]);
  const float f = sky.horizonFactor;
  // A factor of 1 keeps the colour and 0 gives the dark one. Red 200 at 0.5 has the dark value 50
  // and becomes 100 + 25 = 125.
  const auto mix = [f](std::uint32_t value, std::uint32_t dark) {
    return std::uint32_t(float(value) * f + float(dark) * (1.0f - f));
  };
  // Blue keeps two thirds where red and green keep a quarter, so the second colour shifts towards
  // blue as it darkens. The divisions are on integers and drop the remainder.
  return {PackArgb(r, g, b, 255), PackArgb(mix(r, r / 4), mix(g, g / 4), mix(b, 2 * b / 3), 255)};
}

// Corners are laid out in clip space and taken back to world space, so the strip fits the screen
// only for the camera it was filled with and needs refilling when that camera moves.
void CStageRender::FillBackdrop() {
  if (backdropStream_ == nullptr || stageRoot_ == nullptr) return;
  auto* vertices = static_cast<StageBackdropVertex*>(backdropStream_->Lock(kBackdropLockWrite));
  if (vertices == nullptr) return;
  Matrix44 m;
  MatrixInverse(&m, stageRoot_->GetCamera().viewProjectionMatrix);
  const StageGraphicsSettings settings = CurrentStageGraphicsSettings();
  const StageBackdropColours colours =
      BackdropColours(backdropSky_, settings.highDetail, settings.altFlag, settings.optionValue);
  struct Corner {
    float x, y;
    bool top;
  };
  constexpr float e = kBackdropEdge, band = kBackdropBandBottom;
  // One strip in two parts: the first four corners fade from the top colour to the sky colour, the
  // last four are flat. Repeating the band's lower edge joins them through two triangles of no
  // area.
  constexpr std::array<Corner, kStageBackdropVertices> kCorners = {{
      {-e, e, true},
      {e, e, true},
      {-e, band, false},
      {e, band, false},
      {-e, band, false},
      {e, band, false},
      {-e, -e, false},
      {e, -e, false},
  }};
  const float z = kBackdropDepth;
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    const float x = kCorners[i].x, y = kCorners[i].y;
    // Row vector times matrix, with the translation in row 3. Dividing by this w undoes the
    // perspective; without it the points would not land on the chosen screen corners.
    const float w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    vertices[i] = {(x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0]) / w,
                   (x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1]) / w,
                   (x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]) / w,
                   kCorners[i].top ? colours.top : colours.sky};
  }
  // Set only once the vertices are written; an early return above leaves the earlier count in
  // place.
  backdropVertexCount_ = kStageBackdropVertices;
  backdropStream_->Unlock();
}

std::int32_t CStageRender::SkyRows(std::int32_t height) const {
  // With no floor drawn, nothing is known to cover the lower rows, so the whole height counts as
  // sky.
  if (!groundFloorDrawn_ || built_ == 0) return height;
  const float level = layerE_->FloorLevel();
  return RowsOpenAboveGround(frameState_.camera.viewProjectionMatrix, layerE_->FrameBounds(),
                             layerD_->UncoveredGround(frameState_, level), level, kBackdropDepth,
                             height);
}

gfx9::HRESULT CStageRender::DrawBackdrop(obgl::CDX9GraphicsDevice& device) {
  // The sky dome of the main view and the clouds, then the backdrop behind them.
  layerD_->Draw(frameState_, 0);
  MarkStageSection(&device, "clouds");
  clouds_->Draw(frameState_);
  MarkStageSection(&device, "sky backdrop");
  // Where the dome stands before the backdrop on every row the sky is drawn in, the strip is
  // set up as always but not rasterized.
  const std::int32_t height = device.GetViewport().height;
  const bool hidden = layerD_->HidesBackdrop(frameState_, kBackdropDepth, SkyRows(height), height);
  if (!SetStageShader(frameState_, backdropShader_)) return kStageFail;
  obgl::CShader& shader = *backdropShader_;
  const StageGraphicsSettings settings = CurrentStageGraphicsSettings();
  device.ResetRenderStates();
  device.FlushPending();
  device.SetZEnable(true);
  device.SetZFunc(kEngineLessEqual);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, false);
  for (std::uint32_t stage = 0; stage < kTextureStages; ++stage) device.SetTexture(stage, nullptr);
  // The vertices are already in world space, so a world matrix left by an earlier draw would move
  // the strip off the screen corners.
  SetStageWorldMatrix(shader, IdentityMatrix44());
  ApplyStageFlatLight(shader, settings.highDetail != 0);
  // Options 1 and 2 both turn this variation on, whereas the technique chosen in
  // ReapplyShaderStates singles out 2.
  const bool optionSwitch = settings.optionValue != 0;
  if (optionSwitch != backdropOptionSwitch_) {
    backdropOptionSwitch_ = optionSwitch;
    shader.SetAuxVariation(optionSwitch ? 1 : 0);
  }
  shader.SetMaterial(obgl::ModelMaterial{}, nullptr, 0);
  device.SetVertexDeclaration(backdropDeclaration_);
  device.SetStreamSource(0, backdropStream_, kBackdropStride, 0);
  // The strip reads one stream and no indices; clearing both keeps bindings of earlier draws out
  // of this one.
  device.SetStreamSource(1, nullptr, 0, 0);
  device.SetIndices(nullptr);
  if (shader.GetPassCount() > 0 && shader.BeginPass(0)) {
    if (settings.highDetail == 0) {
      device.SetLightingEnable(true);
      gfx9::D3DLIGHT9 light{};
      light.Type = gfx9::D3DLIGHTTYPE::D3DLIGHT_DIRECTIONAL;
      light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
      light.Direction = {0.0f, 0.0f, -1.0f};
      device.SetLight(0, light);
    }
    shader.CommitChanges();
    if (!hidden) device.DrawPrimitive(kEngineTriangleStrip, 0, backdropVertexCount_);
    shader.EndPass();
  }
  shader.EndPasses();
  // The shader's passes are ended, so the frame must not go on treating it as begun; the next pass
  // starts its shader afresh.
  frameState_.currentShader = nullptr;
  return 0;
}
