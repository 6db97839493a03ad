// CloudLayer: the drifting cloud sheet over the strategy map. One large engine cloud plane
// with two texture layers scrolling at different speeds, tinted by a blend of two colours,
// centred over the main terrain and drawn with the cloud shader while the camera is not
// fully zoomed out. Its texture follows the weather: file 1309 for clear and cloudy weather,
// 1310 for rain and snow.
#pragma once

#include <cstdint>

#include "game/map/layers/stage_layer_records.h"

namespace obgl {
class CCloudPlane;
class CCloudPlaneShader;
}  // namespace obgl
class CTerrainHeightField;

inline constexpr std::uint32_t kClearCloudTextureFile = 1309;
inline constexpr std::uint32_t kRainCloudTextureFile = 1310;
inline constexpr std::uint32_t kCloudShaderFile = 637;
// The plane: 32 x 32 cells of 250 from (-4000, -4000), two layers.
inline constexpr std::uint32_t kCloudPlaneCells = 32;
inline constexpr float kCloudCellSize = 250.0f;
// Above this zoom level the clouds are not drawn.
inline constexpr std::int32_t kCloudHighestZoomLevel = 4;

// The cloud settings: the tint is colourA x (1 - blend) + colourB x blend, blend is also the
// plane's target opacity. particleShare is the particle clouds' share, which this layer does
// not draw; the twelfth value is read by nothing.
struct CloudSettings {
  float colourA[4];
  float colourB[4];
  float blend;
  float scrollSpeed;
  float particleShare;
  float unused;
};
static_assert(sizeof(CloudSettings) == 48);

// The cloud texture file of a weather index 0..3; 0 past them.
std::uint32_t CloudTextureFileForWeather(std::uint32_t weather);

class CloudLayer {
 public:
  CloudLayer() { Reset(); }
  ~CloudLayer() { Release(); }
  CloudLayer(const CloudLayer&) = delete;
  CloudLayer& operator=(const CloudLayer&) = delete;

  // The settings and height to their values, no plane or shader (held ones are not dropped).
  void Reset();
  // Makes the plane with the clear-weather texture and the cloud shader (file 637, validated);
  // true when the shader exists.
  bool Create(const StageLayerResources& resources);
  // A new plane with the texture of the frame's weather; a weather of 4 and above keeps the
  // plane, a failure leaves the layer without one.
  void ReloadForWeather(const StageFrameState& frame);
  // Scrolls, tints and places the plane over the terrain and lets it advance by `step`.
  void Update(float step, const CTerrainHeightField& terrain);
  // Draws the plane unless there is no camera controller or its zoom level is above 4.
  void Draw(StageFrameState& frame);
  void Release();

  obgl::CCloudPlane* Plane() const { return plane_; }
  obgl::CCloudPlaneShader* Shader() const { return shader_; }
  const CloudSettings& Settings() const { return settings_; }
  // The plane's tint for the settings.
  void Tint(float out[3]) const;

 private:
  obgl::CCloudPlane* MakePlane(std::uint32_t textureFile) const;

  obgl::CCloudPlane* plane_ = nullptr;
  obgl::CCloudPlaneShader* shader_ = nullptr;
  CloudSettings settings_{};
  float baseHeight_ = 0.0f;
  obgl::CDX9GraphicsDevice* device_ = nullptr;
};
