/*
 * Owns a cloud plane and its shader and drives them each frame. Create must come first, since it
 * stores the device that MakePlane and Draw need; Update then copies tint, drift and position into
 * the plane, and Draw renders it. Either pointer can be null after a failed load, so both are
 * tested before use. They are counted references, which DropCloudReference gives back and clears.
 */
#include "game/map/layers/cloud_layer.h"

#include <cmath>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/scenery/cloud_plane.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

constexpr CloudSettings kDefaultCloudSettings = {
    {1.0f, 1.0f, 1.0f, 1.0f}, {0.7f, 0.75f, 0.8f, 1.0f}, 0.5f, 0.3f, 0.3f, 0.0f};
constexpr float kCloudPlaneExtent = 2400.0f;
// Half of 32 cells x 250, negated, so the plane starts centred on the world origin until Update
// moves it over the terrain.
constexpr float kCloudPlaneOrigin = -4000.0f;
constexpr float kCloudLayerRepeats[2] = {2.0f, 16.0f};
constexpr float kCloudDriftAngle = 0.5235987901687622f;  // 30 degrees
constexpr float kSecondLayerSpeed = 0.5f;

obgl::S_CLOUD_PLANE_PARAMS CloudPlaneParams() {
  obgl::S_CLOUD_PLANE_PARAMS params;
  params.columns = kCloudPlaneCells;
  params.rows = kCloudPlaneCells;
  params.layers = 2;
  params.domeRadius = kCloudPlaneExtent;
  params.originX = kCloudPlaneOrigin;
  params.originZ = kCloudPlaneOrigin;
  params.cellWidth = kCloudCellSize;
  params.cellDepth = kCloudCellSize;
  return params;
}

template <class T>
void DropCloudReference(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

std::uint32_t CloudTextureFileForWeather(std::uint32_t weather) {
  if (weather < 2) return kClearCloudTextureFile;
  if (weather < 4) return kRainCloudTextureFile;
  return 0;
}

void CloudLayer::Reset() {
  plane_ = nullptr;
  shader_ = nullptr;
  const float unused = settings_.unused;
  settings_ = kDefaultCloudSettings;
  settings_.unused = unused;
  baseHeight_ = 0.0f;
}

obgl::CCloudPlane* CloudLayer::MakePlane(std::uint32_t textureFile) const {
  if (!device_) return nullptr;
  obgl::CDX9TexContext* texture = LoadArchiveTexture(*device_, textureFile);
  if (!texture) return nullptr;
  obgl::CCloudPlane* plane =
      obgl::CCloudPlane::Create(CloudPlaneParams(), texture, device_, nullptr);
  // The local reference is given up whether or not the plane was made, so a plane must hold its
  // own to keep the texture.
  texture->Release();
  if (!plane) return nullptr;
  for (std::uint32_t l = 0; l < 2; ++l)
    plane->SetLayerScale(l, kCloudLayerRepeats[l], kCloudLayerRepeats[l]);
  return plane;
}

bool CloudLayer::Create(const StageLayerResources& resources) {
  device_ = resources.device;
  DropCloudReference(plane_);
  plane_ = MakePlane(kClearCloudTextureFile);
  if (!plane_) return false;
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kCloudShaderFile, &data, &size)) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return false;
  DropCloudReference(shader_);
  shader_ = obgl::CreateCloudPlaneShaderFromStream(device_, stream, nullptr, true, nullptr);
  stream.Close();
  return shader_ != nullptr;
}

void CloudLayer::ReloadForWeather(const StageFrameState& frame) {
  const std::uint32_t file = CloudTextureFileForWeather(frame.weather);
  if (file == 0) return;
  DropCloudReference(plane_);
  plane_ = MakePlane(file);
}

void CloudLayer::Tint(float out[3]) const {
  // With the default colours, a blend of 0.5 gives (0.85, 0.875, 0.9).
  const float b = settings_.blend;
  for (int i = 0; i < 3; ++i) out[i] = settings_.colourA[i] * (1.0f - b) + settings_.colourB[i] * b;
}

void CloudLayer::Update(float step, const CTerrainHeightField& terrain) {
  if (!plane_) return;
  const float c = std::cos(kCloudDriftAngle) * settings_.scrollSpeed;
  const float width = static_cast<float>(kCloudPlaneCells) * kCloudCellSize;
  // Dividing by the plane width turns world speed into a share of the plane, and the repeat count
  // turns that into texture widths. At the default speed of 0.3, c is about 0.26, which gives
  // about 0.000065 for layer 0 and 0.00026 for layer 1, although layer 1 moves half as fast over
  // the ground.
  plane_->SetLayerVelocity(0, c / width * kCloudLayerRepeats[0], 0.0f);
  plane_->SetLayerVelocity(1, kSecondLayerSpeed * c / width * kCloudLayerRepeats[1], 0.0f);
  plane_->SetTargetOpacity(settings_.blend);
  float tint[3];
  Tint(tint);
  plane_->SetColour(tint[0], tint[1], tint[2], 1.0f);
  const float terrainWidth = static_cast<float>(terrain.GetCellsX()) * terrain.GetCellSizeX();
  const float terrainDepth = static_cast<float>(terrain.GetCellsZ()) * terrain.GetCellSizeZ();
  // A terrain 1000 wide puts the origin at 500 - 4000 = -3500. The plane is square, so width also
  // serves as its depth.
  plane_->SetOrigin(terrainWidth / 2.0f - width / 2.0f, terrainDepth / 2.0f - width / 2.0f);
  plane_->SetHeight(baseHeight_);
  plane_->Update(step);
}

void CloudLayer::Draw(StageFrameState& frame) {
  if (!frame.hasCameraController || frame.zoomLevel > kCloudHighestZoomLevel) return;
  if (!device_) return;
  // The clouds draw with a shader of their own: the stage's current one is ended first.
  if (frame.currentShader) {
    frame.currentShader->ReleaseTextureArray();
    frame.currentShader = nullptr;
  }
  device_->SetCullMode(gfx9::D3DCULL_CW);
  device_->SetAlphaBlendEnable(0, true);
  device_->SetAlphaTestEnable(false);
  // The blended sheet writes no depth, so it does not hide things drawn after it.
  device_->SetZWriteEnable(false);
  if (plane_ && shader_) {
    if (shader_->BeginFirstPass()) shader_->DrawCloudPlane(*plane_);
    shader_->EndAll();
  }
  // Only depth writing is put back; culling, blending and the alpha test stay as set above.
  device_->SetZWriteEnable(true);
}

void CloudLayer::Release() {
  DropCloudReference(plane_);
  DropCloudReference(shader_);
}
