// CStageSkyLayer: the sky of the 3D map. A dome of 73 x 37 vertices centred between the
// map's middle and the camera carries a textured band around the horizon; a second, slightly
// smaller pass of the same dome lays a coloured haze along and below the horizon; up to
// three sun sprites (disc, glow, halo) stand in the azimuth of the main light. The layer
// cross-fades between its eight sky states over 101 draws.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/geometry/ground_cover.h"
#include "game/map/layers/stage_layer_records.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
class CTerrainHeightField;

// The sun sprites' colours, angular sizes (degrees), the elevation of their centre above
// the horizon (degrees) and whether each is drawn in the main view (pass 0) and in the water
// reflection (pass 1). The stage's environment settings hold one a slot, copied whole.
struct SkyBodyParams {
  float colours[3][4];
  float sizes[3];
  float elevation;
  std::uint32_t enabled[2][3];
  std::uint8_t reserved[8];
};
static_assert(sizeof(SkyBodyParams) == 96);
SkyBodyParams DefaultSkyBodyParams();

// A sky state: the colour multiplier given to the shader as the light colour, and the index
// of its texture in the sky texture set (-1, or any index past the set: none).
struct SkyState {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  std::int32_t texture = -1;
  bool operator==(const SkyState&) const = default;
};

// The dome's vertex at row h (0 the zenith .. 72 at -60 degrees), column j (0..36).
struct SkyVertex {
  float position[3];
  std::uint16_t u, v;  // half floats
};
static_assert(sizeof(SkyVertex) == 16);

inline constexpr std::uint32_t kSkyDomeRows = 73;
inline constexpr std::uint32_t kSkyDomeColumns = 37;
inline constexpr std::uint32_t kSkyDomeVertexCount = kSkyDomeRows * kSkyDomeColumns;  // 2,701
inline constexpr std::uint32_t kSkyDomeIndexCount = 10510;
inline constexpr std::uint32_t kSkySpriteCount = 3;
// Archive files of the sprite textures, sprite by sprite.
inline constexpr std::array<std::uint32_t, kSkySpriteCount> kSkySpriteTextureFiles = {627, 628,
                                                                                      628};
// Beyond this camera distance neither the dome nor the sprites are drawn.
inline constexpr float kSkyFarCameraDistance = 1176.0f;

// The dome's geometry, written into the given arrays (2,701 each; 10,510 indices).
void BuildSkyDomeVertices(SkyVertex* positions, std::uint32_t* colours, std::uint32_t* hazeColours);
void BuildSkyDomeIndices(std::uint16_t* indices);
// Each row's strip of the dome's indices, with the two that join it to the next.
inline constexpr std::uint32_t kSkyDomeRowIndices = 4 * (kSkyDomeColumns - 1) + 2;
// The first index of the strip of the first row band whose haze is not wholly clear (the
// haze's alpha falls to 0 two degrees above the horizon).
std::uint32_t SkyHazeFirstIndex();
// The four corners of a sprite quad: `height` degrees of elevation around `elevation`,
// `width` degrees of azimuth around longitude 0.
void SkySpriteQuad(float elevation, float height, float width, SkyVertex out[4]);

// Loads an archive file as a texture of the device; null when the file cannot be read or the
// texture not made.
obgl::CDX9TexContext* LoadArchiveTexture(obgl::CDX9GraphicsDevice& device, std::uint32_t fileId);

class CStageSkyLayer final : public CDeviceResourceListener {
 public:
  CStageSkyLayer();
  ~CStageSkyLayer() override;
  CStageSkyLayer(const CStageSkyLayer&) = delete;
  CStageSkyLayer& operator=(const CStageSkyLayer&) = delete;

  // Builds the device resources, puts the layer into state 0 with a fade that the first draw
  // completes, and keeps the resources, the frame (its sky body parameters) and the main
  // terrain (the dome's centre) for later draws and restores.
  void Build(const StageLayerResources& resources, const StageFrameState& frame,
             const CTerrainHeightField* terrain);
  // Fades from the current state to `index`; an index above 7 changes nothing, a call during
  // a fade restarts it from the current state.
  void SetState(std::uint32_t index);
  // Pass 0 is the main view's background, pass 1 the water reflection. Each draw advances
  // the fade by one step, also when nothing is drawn.
  void Draw(StageFrameState& frame, std::uint32_t pass);
  // Drops every device resource (also the renderer's teardown).
  void Release();

  void SetHeightOffset(float offset) { heightOffset_ = offset; }
  float HeightOffset() const { return heightOffset_; }
  std::int32_t CurrentIndex() const { return currentIndex_; }
  std::int32_t TargetIndex() const { return targetIndex_; }
  float Fade() const { return fade_; }
  const SkyState& CurrentState() const { return current_; }
  const SkyState& NextState() const { return next_; }
  const SkyBodyParams& BodyParams() const { return body_; }
  // The haze colour the next haze draw uses.
  SkyState HazeState() const;
  // The disc of the level plane at `level` inside the dome, its haze and its sprites seen from
  // the frame's camera: no part of them stands before the ground there. Radius 0 when the
  // camera is not inside them or the plane misses them; infinite when they are not drawn.
  GroundDisc UncoveredGround(const StageFrameState& frame, float level) const;
  // Whether the dome of the last draw stands before a backdrop drawn at clip depth `depth` (0..1)
  // on every pixel of the top `rows` rows of a viewport `height` rows tall: the camera stands
  // inside the dome, all of it lies nearer than that depth, and no ray of those rows leaves
  // through its open bottom. Then every ray there meets the dome (or the ground before it).
  bool HidesBackdrop(const StageFrameState& frame, float depth, std::int32_t rows,
                     std::int32_t height) const;
  const Matrix44& SpriteMatrix(std::uint32_t k) const { return spriteWorld_[k]; }
  // The elevation extent (degrees) sprite k gets for the camera.
  float SpriteElevationExtent(std::uint32_t k, const obgl::S_CAMERA& camera) const;
  bool HasDome() const { return domeIndices_ != nullptr; }
  obgl::CDX9VertexStream* SpritePositions(std::uint32_t k) const { return spritePositions_[k]; }

  // Device events: Restore3DEnv re-creates every resource (textures from the archives, the
  // sprite parameters copied again), Invalidate3DEnv releases them.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  void CreateResources();
  void BuildDome();
  void BuildDomeIndices();
  void BuildSprites();
  void DrawDome(StageFrameState& frame, const SkyState& state, bool haze);
  void DrawSprites(StageFrameState& frame, std::uint32_t pass);
  void SetSkyColour(obgl::CShader& shader, const float colour[4]);
  bool IsTooFar(const StageFrameState& frame) const;
  // The dome's centre on the map plane for the frame's camera.
  Vec2 DomeCentre(const StageFrameState& frame) const;

  // The renderer's resources, which a full season reload refreshes in place.
  const StageLayerResources* resources_ = nullptr;
  const SkyBodyParams* sourceBody_ = nullptr;
  const CTerrainHeightField* terrain_ = nullptr;

  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9VertexStream* domePositions_ = nullptr;
  obgl::CDX9VertexStream* domeColours_ = nullptr;
  obgl::CDX9VertexStream* domeHazeColours_ = nullptr;
  obgl::CDX9IndexStream* domeIndices_ = nullptr;
  float horizontalScale_ = 3200.0f;
  float verticalScale_ = 3500.0f;
  float heightOffset_ = 0.0f;
  std::int32_t currentIndex_ = 0;
  std::int32_t targetIndex_ = -1;
  float fade_ = 0.0f;
  SkyState current_;
  SkyState next_;
  std::array<obgl::CDX9TexContext*, kSkySpriteCount> spriteTextures_{};
  std::array<obgl::CDX9VertexStream*, kSkySpriteCount> spritePositions_{};
  std::array<obgl::CDX9VertexStream*, kSkySpriteCount> spriteColours_{};
  std::array<obgl::CDX9IndexStream*, kSkySpriteCount> spriteIndices_{};
  std::array<Matrix44, kSkySpriteCount> spriteWorld_{};
  SkyBodyParams body_;
  // Whether the last draw drew a state dome (the haze and the sprites aside).
  bool domeDrawn_ = false;
};
