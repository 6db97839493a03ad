// The sun's lens flare over the 3D map: a soft ring (halo) and a chain of ten coloured ghosts
// drawn in the frame's 2D section where the low sun is on screen and not behind the terrain.
// Visibility and presence step by a quarter per frame, so the flare fades in and out over
// four frames.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {
struct S_CAMERA;
class CDX92DStreamset;
class CDX9GraphicsDevice;
class CDX9TexContext;
}  // namespace obgl
class CStageRender;
class CStageRoot;

// The archive file of the flare's texture set: texture 1 the halo, texture 2 the ghosts.
inline constexpr uint32_t kSunFlareTextureFile = 1298;
inline constexpr int32_t kSunFlareHaloSegments = 72;
inline constexpr int32_t kSunFlareHaloVertices = 2 * (kSunFlareHaloSegments + 1);
inline constexpr int32_t kSunFlareGhosts = 10;
inline constexpr int32_t kSunFlareGhostVertices = 6 * kSunFlareGhosts;
// The blend words: additive (source alpha, one) while the flare draws, the default after.
inline constexpr uint32_t kSunFlareBlendWord = 0x114400;
inline constexpr uint32_t kDefaultBlendWord = 0x554400;

// What the flare reads of the stage each frame.
struct SunFlareScene {
  const obgl::S_CAMERA* camera = nullptr;
  // The direction of the stage's main light.
  Vector4 lightDirection{0.0f, -1.0f, 0.0f, 0.0f};
  // 1 in a field battle.
  int32_t mapMode = 0;
  // The kind of the stage's environment key.
  int32_t environmentKind = 0;
  // The terrain the sun may hide behind, and whose middle it stands over; null: none.
  const CStageRender* terrain = nullptr;
};
// The scene as the stage root holds it: its camera, the first light of pass context 0, the
// renderer's map mode and terrain, the environment key.
SunFlareScene SunFlareSceneOf(CStageRoot& root);

// Whether the ray from `from` towards `to` meets the terrain.
bool TerrainRayHit(const CStageRender& terrain, const Vector4& from, const Vector4& to);

class CSunFlare {
 public:
  CSunFlare() = default;
  ~CSunFlare() { Release(); }
  CSunFlare(const CSunFlare&) = delete;
  CSunFlare& operator=(const CSunFlare&) = delete;

  // Loads the texture set (a missing file is logged; the flare then draws untextured) and
  // creates the two dynamic stream sets. False when a stream set cannot be made.
  bool Init(obgl::CDX9GraphicsDevice* device);
  // Releases both stream sets and the texture set.
  void Release();
  // Per frame before drawing: the presence in a field battle and the sun's position.
  void UpdateSun(const SunFlareScene& scene);
  void UpdateSun(CStageRoot& root) { UpdateSun(SunFlareSceneOf(root)); }
  // Per frame in 2D mode: the visibility step, then the halo and the ghosts.
  void Draw(obgl::CDX9GraphicsDevice* device, const SunFlareScene& scene);
  void Draw(obgl::CDX9GraphicsDevice* device, CStageRoot& root) {
    Draw(device, SunFlareSceneOf(root));
  }

  bool IsReady() const { return halo_ != nullptr && ghosts_ != nullptr; }
  const obgl::CDX9TexContext* Textures() const { return textures_; }
  const Vector4& SunPosition() const { return sun_; }
  float Visibility() const { return visibility_; }
  float Presence() const { return presence_; }

 private:
  void StepVisibility(const SunFlareScene& scene, const Vector4& clip);
  void DrawHalo(obgl::CDX9GraphicsDevice& device, float cx1, float cy1, float cx2, float cy2,
                float outer, float inner, float intensity);
  void DrawGhosts(obgl::CDX9GraphicsDevice& device, float sx, float sy, float ex, float ey,
                  float scale, float intensity);
  // Binds texture `index` of the set to stage 0 with the textured 2D mode, or nothing with
  // the untextured one when the set is too short; no pixel program either way.
  void BindTexture(obgl::CDX9GraphicsDevice& device, uint32_t index) const;

  obgl::CDX9TexContext* textures_ = nullptr;
  Vector4 sun_{0.0f, 0.0f, 0.0f, 1.0f};
  float visibility_ = 1.0f;
  float presence_ = 1.0f;
  obgl::CDX92DStreamset* halo_ = nullptr;
  int32_t haloSegments_ = kSunFlareHaloSegments;
  obgl::CDX92DStreamset* ghosts_ = nullptr;
  int32_t ghostCount_ = kSunFlareGhosts;
};
