/*
 * Draws the sky as a unit-sphere dome cut off 60 degrees below the horizon, a haze pass over the
 * same mesh and three flat sprites, and works out what the dome covers on screen. Build stores its
 * sources and makes the GPU objects; device events release and remake those while the fade state
 * survives. SetState starts a cross-fade, and Draw advances it before drawing the current dome,
 * the incoming one, the haze and then the sprites. DrawDome leaves behind the sprites' world
 * matrices and the flag that HidesBackdrop reads, so it has to run before either is used. Drawing
 * and coverage tests share DomeCentre, which keeps them in agreement.
 */
#include "game/map/layers/sky_dome_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/math/fast_trig.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

constexpr float kSkyPi = 3.1415927f;
constexpr float kSkyTwoPi = 6.2831855f;
constexpr float kSkyDegree = kSkyPi / 180.0f;
constexpr float kSkyLatitudeStep = 0.036361024f;  // 150 degrees over 72 rows
constexpr float kSkyLowestLatitude = 1.0471976f;  // 60 degrees below the horizon
constexpr float kSkyLongitudeStep = 0.17453294f;  // 10 degrees
constexpr float kSkyBandTop = 0.17453294f;        // the band weight falls to 0 at 10 degrees
constexpr float kSkyHazeTop = 0.034906585f;       // the haze alpha falls to 0 at 2 degrees
constexpr float kSkyBandRepeats = 5.0f;
constexpr float kSkyGlowReferenceAngle = 55.0f;  // degrees
constexpr float kSkyLargestSpriteExtent = 80.0f;
// Factors on the dome's own scale. Being below 1, they put the sprites nearer the dome's centre
// than the dome surface.
constexpr float kSkySpriteScales[kSkySpriteCount] = {0.98f, 0.98f, 0.99f};
constexpr float kSkyHazeScale = 0.99f;
constexpr float kSkyFadeStep = 0.01f;
constexpr std::uint32_t kSkyColourState = 51;
// The grid is 73 rows by 37 columns, 2,701 vertices, at 16 bytes per vertex here and 4 bytes in
// the colour streams.
constexpr std::uint32_t kSkyPositionsBytes = kSkyDomeVertexCount * sizeof(SkyVertex);  // 43,216
constexpr std::uint32_t kSkyColoursBytes = kSkyDomeVertexCount * 4;                    // 10,804
constexpr std::uint32_t kSkyIndexBytes = kSkyDomeIndexCount * 2;                       // 21,020
constexpr std::int32_t kSkyIndexFormat16 = 1;
constexpr std::int32_t kSkyPrimitiveTriangleStrip = 4;
constexpr std::int32_t kSkyCompareLessEqual = 3;  // the device table's index
constexpr std::uint16_t kSkyTextureUsage = 1;
constexpr std::uint16_t kSkyColourMode = 3;
constexpr std::uint32_t kSkyWorldMatrixStorageBytes = 6144;

// Red, green, blue, alpha, then an index into the sky textures; -1 selects no texture. SetState
// accepts only indices 0 to 7 because of this table's size.
constexpr SkyState kSkyStates[8] = {
    {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 1},      {1, 1, 1, 1, -1},
    {1, 1, 1, 1, 2}, {1, 1, 1, 1, 3}, {1, 1, 0.25f, 1, -1}, {1, 1, 1, 1, 4},
};
// Haze colour and alpha per sky state, indexed in step with kSkyStates. The last entry is fully
// zero, so that state has no haze tint or opacity.
constexpr float kSkyHazeColours[8][4] = {
    {0.75f, 0.75f, 0.75f, 0.75f}, {1, 1, 1, 1},
    {0.5f, 0.5f, 0.5f, 0.75f},    {1, 1, 1, 0.75f},
    {1.25f, 1.25f, 0.4f, 1},      {0.5f, 0.5f, 0.15f, 0.75f},
    {0.5f, 0.5f, 0.1f, 0.75f},    {0, 0, 0, 0},
};

// Brings an angle into -pi up to but not including pi with at most one turn of correction, so the
// input must lie within one turn of that range. The dome's columns run from 0 to 360 degrees,
// which fits: 270 becomes -90.
float WrapSkyAngle(float a) {
  if (a >= kSkyPi) a -= kSkyTwoPi;
  if (a < -kSkyPi) a += kSkyTwoPi;
  return a;
}

// Nulls the pointer after giving up the reference, so a second release or a rebuild after a
// release does nothing harmful with it.
template <class T>
void DropReference(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Applies scale first, then the turn about the vertical axis, then the move. One horizontal scale
// serves x and z, so the dome stays round in plan and the yaw does not distort it.
Matrix44 SkyWorld(float sx, float sy, float yaw, float cx, float cy, float cz) {
  Matrix44 scale, rotation, translation;
  MatrixScaling(&scale, Vector4{sx, sy, sx, 1.0f});
  MatrixRotationY(&rotation, yaw);
  MatrixTranslation(&translation, Vector4{cx, cy, cz, 1.0f});
  return MatrixProduct(MatrixProduct(scale, rotation), translation);
}

// The sky shader reads its world matrix from the first three rows of the transform block's
// matrix storage, transposed.
void WriteSkyWorldMatrix(obgl::CShader& shader, const Matrix44& world) {
  obgl::CShaderStateManager* manager = shader.GetStateManager();
  if (!manager) return;
  obgl::CShaderParamBlock* transforms = manager->Builtin(obgl::BuiltinBlock::Transforms);
  transforms->SetArray(obgl::transform_slot::mL2W, manager->BoneStorage(),
                       kSkyWorldMatrixStorageBytes);
  // Takes the matrix's first three columns as rows. The fourth column is constant for a scale,
  // turn and move, so nothing is lost by leaving it out.
  Vector4 rows[3];
  for (int r = 0; r < 3; ++r) rows[r] = {world(0, r), world(1, r), world(2, r), world(3, r)};
  transforms->SetVectorArray(obgl::transform_slot::mL2W, 0, 3, rows);
}

// The index selects an entry in the texture context handed to SetMaterial along with this
// material: the dome passes its state's index into the shared sky textures, a sprite passes 0 into
// its own context.
obgl::ModelMaterial SkyMaterial(std::uint16_t textureIndex) {
  obgl::ModelMaterial m;
  m.textureCount = 1;
  m.usedCount = 1;
  m.textures[0].values[0] = textureIndex;
  m.textures[0].values[2] = kSkyTextureUsage;
  m.textures[0].values[4] = kSkyColourMode;
  return m;
}

void SetSkyFogSwitch(obgl::CShader& shader, bool on) {
  if (obgl::CShaderStateManager* manager = shader.GetStateManager()) manager->SetFogSwitch(on);
}

// Runs the fill only when the stream exists and its lock gave memory, and unlocks only in that
// case. Callers here ignore the result, so a failed lock leaves the previous contents in place.
template <class Stream, class Fill>
bool FillSkyStream(Stream* stream, Fill fill) {
  if (!stream) return false;
  void* data = stream->Lock(1);
  if (!data) return false;
  fill(data);
  stream->Unlock();
  return true;
}

}  // namespace

SkyBodyParams DefaultSkyBodyParams() {
  SkyBodyParams p{};
  const float colours[3][4] = {
      {2.9f, 2.6f, 2.1f, 1.0f}, {3.2f, 2.6f, 2.1f, 1.0f}, {1.5f, 1.5f, 1.3f, 1.0f}};
  std::memcpy(p.colours, colours, sizeof(colours));
  p.sizes[0] = 2.0f;
  p.sizes[1] = 12.0f;
  p.sizes[2] = 35.0f;
  p.elevation = 10.0f;
  // Indexed by pass, then by sprite: pass 0 shows only sprite 2, pass 1 shows sprites 1 and 2, and
  // sprite 0 is off in both.
  const std::uint32_t enabled[2][3] = {{0, 0, 1}, {0, 1, 1}};
  std::memcpy(p.enabled, enabled, sizeof(enabled));
  return p;
}

// Fills three parallel arrays of 2,701 entries with the same row-by-row order, so one index buffer
// serves the dome and the haze. Rows run from the zenith (row 0, 90 degrees) down to row 72 at -60
// degrees.
void BuildSkyDomeVertices(SkyVertex* positions, std::uint32_t* colours,
                          std::uint32_t* hazeColours) {
  for (std::uint32_t h = 0; h < kSkyDomeRows; ++h) {
    const float latitude =
        static_cast<float>(72 - static_cast<std::int32_t>(h)) * kSkyLatitudeStep -
        kSkyLowestLatitude;
    float sinLat = 0.0f, cosLat = 0.0f;
    SinCos(latitude, &sinLat, &cosLat);
    // The weight becomes texture coordinate v: 1 at and below the horizon, falling linearly to 0
    // at 10 degrees. Row 42 lies at 2.5 degrees and gets 0.75; row 43 lies at about 0.42 degrees
    // and gets about 0.96.
    const float band = latitude < 0.0f          ? 1.0f
                       : latitude < kSkyBandTop ? 1.0f - latitude / kSkyBandTop
                                                : 0.0f;
    const float haze = latitude < 0.0f          ? 1.0f
                       : latitude < kSkyHazeTop ? 1.0f - latitude / kSkyHazeTop
                                                : 0.0f;
    // The haze weight goes into the alpha byte over white. Row 43 has a weight of about 0.79,
    // which truncates to 201 and gives 0xC9FFFFFF; row 42 is above 2 degrees and gets alpha 0.
    const std::uint32_t hazeWord = static_cast<std::uint32_t>(255.0f * haze) << 24 | 0x00FFFFFFu;
    const std::uint16_t v = FloatToHalf(band);
    for (std::uint32_t j = 0; j < kSkyDomeColumns; ++j) {
      const float longitude = WrapSkyAngle(static_cast<float>(j) * kSkyLongitudeStep);
      float sinLon = 0.0f, cosLon = 0.0f;
      SinCos(longitude, &sinLon, &cosLon);
      SkyVertex& out = positions[h * kSkyDomeColumns + j];
      out.position[0] = sinLon * cosLat;
      out.position[1] = sinLat;
      out.position[2] = cosLon * cosLat;
      // Column 36 returns to column 0's position but has u = 0 where column 0 has u = 5. That
      // duplicate column lets the texture repeat five times around the dome without running
      // backwards across the seam.
      out.u = FloatToHalf((1.0f - static_cast<float>(j) / 36.0f) * kSkyBandRepeats);
      out.v = v;
      colours[h * kSkyDomeColumns + j] = 0xFFFFFFFFu;
      hazeColours[h * kSkyDomeColumns + j] = hazeWord;
    }
  }
}

// Finds where the haze pass can start in the index buffer. Row 43 is the first one below 2
// degrees, so the search stops at h = 42; the strip between rows 42 and 43 is kept because its
// lower edge is already hazy. At 146 indices per row that is index 6,132.
std::uint32_t SkyHazeFirstIndex() {
  // The band above the first row with haze: every row above it is clear.
  std::uint32_t h = 0;
  while (h + 1 < kSkyDomeRows &&
         !(static_cast<float>(72 - static_cast<std::int32_t>(h + 1)) * kSkyLatitudeStep -
               kSkyLowestLatitude <
           kSkyHazeTop))
    ++h;
  return h * kSkyDomeRowIndices;
}

// Writes one triangle strip for the whole dome: 72 rows of 36 cells with 4 indices each, plus 2
// link indices after all but the last row, 10,510 in total. The buffer must hold that many.
void BuildSkyDomeIndices(std::uint16_t* indices) {
  std::uint32_t n = 0;
  for (std::uint32_t r = 0; r + 1 < kSkyDomeRows; ++r) {
    const std::uint32_t o = kSkyDomeColumns * r;
    for (std::uint32_t j = 0; j + 1 < kSkyDomeColumns; ++j) {
      const std::uint32_t a = o + j;
      // Repeating a cell's right edge as the next cell's left edge adds two zero-area triangles.
      // The first cells give 37, 0, 38, 1, 38, 1, 39, 2; four indices per cell keep the winding
      // the same from cell to cell.
      for (std::uint32_t i : {a + 37, a, a + 38, a + 1})
        indices[n++] = static_cast<std::uint16_t>(i);
    }
    // The link brings a full row to 146 indices, an even number, so the next row starts with the
    // same winding. It is also the row length that SkyHazeFirstIndex relies on when it skips whole
    // rows.
    if (r < 71) {
      indices[n++] = static_cast<std::uint16_t>(o + 36);
      indices[n++] = static_cast<std::uint16_t>(o + 73);
    }
  }
}

// Puts four corners on the unit sphere, centred on azimuth 0 (+z) and the given elevation; angles
// are in degrees. The upper edge comes first: elevation 10 and height 12 give a low edge of 4, so
// the corners lie at 16 and then 4 degrees.
void SkySpriteQuad(float elevation, float height, float width, SkyVertex out[4]) {
  const float low = elevation - height / 2.0f;
  for (int o = 0; o < 2; ++o) {
    const float el = (static_cast<float>(1 - o) * height + low) * kSkyDegree;
    float sinEl = 0.0f, cosEl = 0.0f;
    SinCos(el, &sinEl, &cosEl);
    for (int i = 0; i < 2; ++i) {
      const float az = WrapSkyAngle((static_cast<float>(i) * width - width / 2.0f) * kSkyDegree);
      float sinAz = 0.0f, cosAz = 0.0f;
      SinCos(az, &sinAz, &cosAz);
      SkyVertex& v = out[o * 2 + i];
      v.position[0] = sinAz * cosEl;
      v.position[1] = sinEl;
      v.position[2] = cosAz * cosEl;
      v.u = FloatToHalf(static_cast<float>(1 - i));
      v.v = FloatToHalf(static_cast<float>(1 - o));
    }
  }
}

// Returns null when the file cannot be loaded or the stream cannot be opened. The caller owns the
// returned reference and has to release it.
obgl::CDX9TexContext* LoadArchiveTexture(obgl::CDX9GraphicsDevice& device, std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size)) return nullptr;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return nullptr;
  obgl::CDX9TexContext* texture = device.LoadTexture(stream, 0, 0x7FFFFFFF);
  stream.Close();
  return texture;
}

CStageSkyLayer::CStageSkyLayer() : body_(DefaultSkyBodyParams()) {}

CStageSkyLayer::~CStageSkyLayer() { Release(); }

// Keeps pointers to the resources, the frame's sky body and the terrain rather than copies, so
// they must stay alive while the layer draws or rebuilds after a device reset.
void CStageSkyLayer::Build(const StageLayerResources& resources, const StageFrameState& frame,
                           const CTerrainHeightField* terrain) {
  resources_ = &resources;
  sourceBody_ = frame.skyBody;
  terrain_ = terrain;
  horizontalScale_ = 3200.0f;
  verticalScale_ = 3500.0f;
  heightOffset_ = 0.0f;
  currentIndex_ = 0;
  targetIndex_ = -1;
  fade_ = 0.0f;
  // SetState reads currentIndex_ and zeroes the fade, so the index is set before it and the fade
  // is forced to 1 after it. The first Draw then finishes the change to state 0 at once instead of
  // fading in.
  SetState(0);
  fade_ = 1.0f;
  CreateResources();
}

void CStageSkyLayer::CreateResources() {
  // Before its first build (a device restored early) the layer has nothing to make.
  if (resources_ == nullptr || resources_->device == nullptr) return;
  obgl::CDX9GraphicsDevice* device = resources_->device;
  using obgl::D3DDeclType;
  using obgl::D3DDeclUsage;
  // Stream 0 holds position and texture coordinate, stream 1 the colour alone. This lets the haze
  // pass reuse the dome's geometry and swap only the colour stream, and lets the sprites share the
  // declaration.
  const obgl::S_VERTEX_ELEMENT elements[3] = {
      {0, 0, obgl::ElementTypeFromD3D(D3DDeclType::Float3), 0,
       static_cast<std::uint8_t>(D3DDeclUsage::Position), 0},
      {0, 12, obgl::ElementTypeFromD3D(D3DDeclType::Float16_2), 0,
       static_cast<std::uint8_t>(D3DDeclUsage::TexCoord), 0},
      {1, 0, obgl::ElementTypeFromD3D(D3DDeclType::UByte4N), 0,
       static_cast<std::uint8_t>(D3DDeclUsage::Color), 0}};
  DropReference(declaration_);
  declaration_ = device->GetVertexDeclaration(elements, 3);
  BuildDome();
  BuildDomeIndices();
  BuildSprites();
}

void CStageSkyLayer::BuildDome() {
  obgl::CDX9GraphicsDevice* device = resources_->device;
  DropReference(domePositions_);
  DropReference(domeColours_);
  DropReference(domeHazeColours_);
  domePositions_ = device->CreateVertexStream(nullptr, kSkyPositionsBytes, 0);
  domeColours_ = device->CreateVertexStream(nullptr, kSkyColoursBytes, 0);
  domeHazeColours_ = device->CreateVertexStream(nullptr, kSkyColoursBytes, 0);
  if (!domePositions_ || !domeColours_ || !domeHazeColours_) return;
  void* positions = domePositions_->Lock(1);
  void* colours = domeColours_->Lock(1);
  void* haze = domeHazeColours_->Lock(1);
  // The builder writes all three arrays together, so it runs only when the three locks succeeded.
  // The unlocks below are checked one by one, because some locks may have succeeded when another
  // did not.
  if (positions && colours && haze) {
    BuildSkyDomeVertices(static_cast<SkyVertex*>(positions), static_cast<std::uint32_t*>(colours),
                         static_cast<std::uint32_t*>(haze));
  }
  if (positions) domePositions_->Unlock();
  if (colours) domeColours_->Unlock();
  if (haze) domeHazeColours_->Unlock();
}

void CStageSkyLayer::BuildDomeIndices() {
  DropReference(domeIndices_);
  domeIndices_ =
      resources_->device->CreateIndexStream(nullptr, kSkyIndexBytes, kSkyIndexFormat16, 0);
  FillSkyStream(domeIndices_,
                [](void* data) { BuildSkyDomeIndices(static_cast<std::uint16_t*>(data)); });
}

void CStageSkyLayer::BuildSprites() {
  obgl::CDX9GraphicsDevice* device = resources_->device;
  // Copied afresh on every build, so a device restore picks up the source's present values.
  // Without a source, the defaults from the constructor or the last copy remain.
  if (sourceBody_) body_ = *sourceBody_;
  for (std::uint32_t k = 0; k < kSkySpriteCount; ++k) {
    DropReference(spriteTextures_[k]);
    spriteTextures_[k] = LoadArchiveTexture(*device, kSkySpriteTextureFiles[k]);
    // A texture that cannot be had ends the sprites' build: the later ones stay empty.
    if (!spriteTextures_[k]) return;
  }
  for (std::uint32_t k = 0; k < kSkySpriteCount; ++k) {
    DropReference(spritePositions_[k]);
    DropReference(spriteColours_[k]);
    DropReference(spriteIndices_[k]);
    spritePositions_[k] = device->CreateVertexStream(nullptr, 4 * sizeof(SkyVertex), 0);
    spriteColours_[k] = device->CreateVertexStream(nullptr, 16, 0);
    FillSkyStream(spritePositions_[k], [&](void* data) {
      SkySpriteQuad(body_.elevation, body_.sizes[k], body_.sizes[k], static_cast<SkyVertex*>(data));
    });
    FillSkyStream(spriteColours_[k], [](void* data) { std::memset(data, 0xFF, 16); });
    spriteIndices_[k] = device->CreateIndexStream(nullptr, 8, kSkyIndexFormat16, 0);
    FillSkyStream(spriteIndices_[k], [](void* data) {
      // As a strip these give triangles 1-0-3 and 0-3-2, which together cover the quad in the
      // corner order SkySpriteQuad writes.
      constexpr std::uint16_t kStrip[4] = {1, 0, 3, 2};
      std::memcpy(data, kStrip, sizeof(kStrip));
    });
  }
}

// Ignores an index above 7. Calling it during a fade drops the unfinished target and starts again
// from the last completed state, since currentIndex_ moves only when a fade ends.
void CStageSkyLayer::SetState(std::uint32_t index) {
  if (index > 7) return;
  targetIndex_ = static_cast<std::int32_t>(index);
  fade_ = 0.0f;
  current_ = kSkyStates[currentIndex_];
  next_ = kSkyStates[index];
}

// Blends the haze colours linearly by the same fade that drives the domes. Halfway from state 0 to
// state 4, red is 0.75 * 0.5 + 1.25 * 0.5 = 1.0 and alpha is 0.875. Outside a fade the current
// entry is used unchanged.
SkyState CStageSkyLayer::HazeState() const {
  SkyState haze;
  const float* c = kSkyHazeColours[currentIndex_];
  float out[4] = {c[0], c[1], c[2], c[3]};
  if (fade_ > 0.0f && targetIndex_ >= 0) {
    const float* t = kSkyHazeColours[targetIndex_];
    for (int i = 0; i < 4; ++i) out[i] = c[i] * (1.0f - fade_) + t[i] * fade_;
  }
  haze.r = out[0];
  haze.g = out[1];
  haze.b = out[2];
  haze.a = out[3];
  haze.texture = -1;
  return haze;
}

void CStageSkyLayer::Draw(StageFrameState& frame, std::uint32_t pass) {
  // The fade moves by 0.01 per call, not by elapsed time, so a change takes about a hundred calls.
  // Alphas are taken before the step: the first call after SetState gives 1 and 0, then raises
  // fade_ to 0.01, which already makes the incoming dome draw.
  if (targetIndex_ >= 0 && targetIndex_ <= 7) {
    if (fade_ < 1.0f) {
      current_.a = 1.0f - fade_;
      next_.a = fade_;
      fade_ += kSkyFadeStep;
    } else {
      current_ = next_;
      currentIndex_ = targetIndex_;
      targetIndex_ = -1;
      fade_ = 0.0f;
    }
  }
  // Cleared on each call so HidesBackdrop answers for the latest Draw only; DrawDome sets it again
  // when a dome, not the haze, is really submitted.
  domeDrawn_ = false;
  if (resources_ == nullptr) return;
  DrawDome(frame, current_, false);
  if (fade_ > 0.0f) DrawDome(frame, next_, false);
  DrawDome(frame, HazeState(), true);
  DrawSprites(frame, pass);
}

// Without a camera controller the distance is not considered and the sky is never too far.
bool CStageSkyLayer::IsTooFar(const StageFrameState& frame) const {
  return frame.hasCameraController && frame.cameraDistance > kSkyFarCameraDistance;
}

// The result's y is world z. For a map with origin 0 and width 1,000, the middle is 500: an eye at
// x = 1,000 gives 500 / 500 * 250 + 500 = 750, and an eye at 0 gives 250. The eye is clamped to
// the map first, so the offset never exceeds a quarter of the width.
Vec2 CStageSkyLayer::DomeCentre(const StageFrameState& frame) const {
  // The centre moves from the map's middle toward the camera by a quarter of the map.
  if (!terrain_) return {};
  const float ox = terrain_->GetOriginX(), oz = terrain_->GetOriginZ();
  const float widthX = static_cast<float>(terrain_->GetCellsX()) * terrain_->GetCellSizeX();
  const float widthZ = static_cast<float>(terrain_->GetCellsZ()) * terrain_->GetCellSizeZ();
  const float maxX = widthX + ox, maxZ = widthZ + oz;
  const float hx = (maxX - ox) * 0.5f, hz = (maxZ - oz) * 0.5f;
  // The bounds are sorted because std::clamp needs its lower limit not to exceed its upper one,
  // which a negative extent would otherwise break.
  const float x = std::clamp(frame.camera.eye.x, std::min(ox, maxX), std::max(ox, maxX));
  const float z = std::clamp(frame.camera.eye.z, std::min(oz, maxZ), std::max(oz, maxZ));
  return {(x - hx) / (maxX - hx) * (widthX * 0.25f) + hx,
          (z - hz) / (maxZ - hz) * (widthZ * 0.25f) + hz};
}

// Gives the circle in which a horizontal plane at this level cuts the shrunken dome. An infinite
// radius means no dome is there to cover anything; a zero radius is returned when the eye is
// outside that ellipsoid or the plane misses the dome's height range.
GroundDisc CStageSkyLayer::UncoveredGround(const StageFrameState& frame, float level) const {
  if (IsTooFar(frame) || !domeIndices_) return {{}, std::numeric_limits<float>::infinity()};
  // The smallest of the dome (1), its haze and the sprites (0.98), less what a sprite's flat
  // quad dips inside the sphere its corners lie on.
  constexpr float kInnerScale = 0.9f;
  const float sx = horizontalScale_ * kInnerScale, sy = verticalScale_ * kInnerScale;
  const Vec2 centre = DomeCentre(frame);
  const auto inside = [&](float x, float y, float z) {
    const float dx = (x - centre.x) / sx, dy = (y - heightOffset_) / sy, dz = (z - centre.y) / sx;
    return dx * dx + dy * dy + dz * dz;
  };
  const float dy = (level - heightOffset_) / sy;
  // The dome's lowest row lies 60 degrees below its horizon.
  if (!(inside(frame.camera.eye.x, frame.camera.eye.y, frame.camera.eye.z) < 1.0f) ||
      !(dy > -std::sin(kSkyLowestLatitude) && dy < 1.0f))
    return {centre, 0.0f};
  // The cross-section of the ellipsoid. With scales 3,200 and 3,500 shrunk to 2,880 and 3,150 and
  // no height offset, level 1,890 gives dy = 0.6 and a radius of 2,880 * 0.8 = 2,304.
  return {centre, sx * std::sqrt(1.0f - dy * dy)};
}

// True only if the last drawn dome fills the top rows of the view, nearer than the given depth. It
// refuses whenever a condition cannot be shown, so false means "not proven" rather than "visible".
bool CStageSkyLayer::HidesBackdrop(const StageFrameState& frame, float depth, std::int32_t rows,
                                   std::int32_t height) const {
  const obgl::S_CAMERA& camera = frame.camera;
  if (!domeDrawn_ || camera.IsOrthographic() || camera.IsDepthReversed() || height <= 0)
    return false;
  const float sx = horizontalScale_, sy = verticalScale_;
  const Vec2 centre = DomeCentre(frame);
  const float ex = camera.eye.x - centre.x, ey = camera.eye.y - heightOffset_,
              ez = camera.eye.z - centre.y;
  // Inside the dome with room to spare: its flat faces lie a little inside the ellipsoid.
  constexpr float kInnerScale = 0.9f;
  const float ix = ex / (sx * kInnerScale), iy = ey / (sy * kInnerScale),
              iz = ez / (sx * kInnerScale);
  if (!(ix * ix + iy * iy + iz * iz < 1.0f)) return false;
  // No point of the dome lies farther from the eye than this, nor deeper in the view.
  const float reach = std::sqrt(ex * ex + ey * ey + ez * ez) + std::max(sx, sy);
  const Matrix44& p = camera.projectionMatrix;
  // The view looks down -z when the projection's w grows with -z.
  const float z = p.m[2][3] < 0.0f ? -reach : reach;
  const float w = z * p.m[2][3] + p.m[3][3];
  // Tests the farthest depth the dome could have. If even that is nearer than the backdrop's
  // depth, the whole dome is; a w that is not positive has no usable depth and is refused.
  if (!(w > 0.0f) || !((z * p.m[2][2] + p.m[3][2]) / w < depth)) return false;
  // The open bottom, a ring of the dome's lowest row, lies within this square of its plane.
  // The square's part in front of the eye (clip w above 0) bounds the rays that leave through
  // it: none may fall within the rows.
  const float ring = sx * std::cos(kSkyLowestLatitude);
  const float bottom = heightOffset_ - sy * std::sin(kSkyLowestLatitude);
  const Matrix44& vp = camera.viewProjectionMatrix;
  struct ClipPoint {
    float y, w;
  };
  const auto clip = [&](float x, float z) {
    return ClipPoint{x * vp.m[0][1] + bottom * vp.m[1][1] + z * vp.m[2][1] + vp.m[3][1],
                     x * vp.m[0][3] + bottom * vp.m[1][3] + z * vp.m[2][3] + vp.m[3][3]};
  };
  const std::array<ClipPoint, 4> square = {
      clip(centre.x - ring, centre.y - ring), clip(centre.x + ring, centre.y - ring),
      clip(centre.x + ring, centre.y + ring), clip(centre.x - ring, centre.y + ring)};
  // Smallest w treated as in front of the eye. It keeps the division in belowRows away from zero
  // and from points behind the viewer.
  constexpr float kFront = 1e-4f;
  const auto belowRows = [&](const ClipPoint& c) {
    // Converts clip y to a pixel row counted from the top. With height 1,000, y / w = -0.2 lands
    // on row 600, which passes for rows = 500.
    return (1.0f - c.y / c.w) * 0.5f * float(height) >= float(rows);
  };
  // Clips the square against w = kFront and tests the remaining corners and edge crossings. Those
  // are the corners of the visible convex part, so if they lie below the rows its interior does
  // too. A square wholly behind the eye passes.
  for (std::size_t i = 0; i < square.size(); ++i) {
    const ClipPoint& a = square[i];
    const ClipPoint& b = square[(i + 1) % square.size()];
    if (a.w >= kFront && !belowRows(a)) return false;
    // Where the edge crosses into the front, the point it crosses at.
    if ((a.w < kFront) != (b.w < kFront)) {
      const float t = (kFront - a.w) / (b.w - a.w);
      if (!belowRows({a.y + t * (b.y - a.y), kFront})) return false;
    }
  }
  return true;
}

void CStageSkyLayer::SetSkyColour(obgl::CShader& shader, const float colour[4]) {
  obgl::CShaderStateManager* manager = shader.GetStateManager();
  if (!manager) return;
  const Vector4 c{colour[0], colour[1], colour[2], colour[3]};
  // The colour fills the first two of the four vectors, the other two are zero.
  const Vector4 colours[4] = {c, c, Vector4{0, 0, 0, 0}, Vector4{0, 0, 0, 0}};
  manager->ApplyColorSource(kSkyColourState, colours);
}

void CStageSkyLayer::DrawDome(StageFrameState& frame, const SkyState& state, bool haze) {
  if (IsTooFar(frame)) return;
  obgl::CDX9GraphicsDevice* device = resources_->device;
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kConstantColour);
  if (!device || !domeIndices_ || !domePositions_ || !declaration_) return;
  if (!SetStageShader(frame, shader)) return;
  device->ResetRenderStates();
  device->SetZEnable(true);
  device->SetZFunc(kSkyCompareLessEqual);
  device->SetAlphaTestEnable(false);
  device->SetAlphaBlendEnable(0, true);

  const Vec2 centre = DomeCentre(frame);
  const float cx = centre.x, cz = centre.y;
  const float scale = haze ? kSkyHazeScale : 1.0f;
  const float sx = horizontalScale_ * scale, sy = verticalScale_ * scale;
  const Vector4& light = frame.mainLightDirection;
  // Takes the heading opposite to the light's horizontal direction. Dome and sprites share this
  // yaw, so the sprites, built around azimuth 0, turn with the light.
  const float yaw = std::atan2(-light.x, -light.z);
  const Matrix44 world = SkyWorld(sx, sy, yaw, cx, heightOffset_, cz);
  // Refreshed on each dome draw, and DrawSprites uses the last values. In Draw the haze comes
  // last, so its 0.99 is included: a 0.98 sprite on a 3,200 dome ends at 3,200 * 0.99 * 0.98 =
  // 3,104.64.
  for (std::uint32_t k = 0; k < kSkySpriteCount; ++k)
    spriteWorld_[k] =
        SkyWorld(kSkySpriteScales[k] * sx, kSkySpriteScales[k] * sy, yaw, cx, heightOffset_, cz);

  const float colour[4] = {state.r, state.g, state.b, state.a};
  SetSkyColour(*shader, colour);
  WriteSkyWorldMatrix(*shader, world);
  SetSkyFogSwitch(*shader, haze);
  obgl::CDX9TexContext* textures = resources_->skyTextures;
  // The cast turns -1 into a huge unsigned value, so "no texture" fails the same range check as an
  // index past the end and gets the empty material.
  if (textures && static_cast<std::uint32_t>(state.texture) < textures->Count()) {
    shader->SetMaterial(SkyMaterial(static_cast<std::uint16_t>(state.texture)), textures, 0);
  } else {
    shader->SetMaterial(obgl::ModelMaterial{}, nullptr, 0);
  }
  device->SetVertexDeclaration(declaration_);
  device->SetStreamSource(0, domePositions_, sizeof(SkyVertex), 0);
  device->SetStreamSource(1, haze ? domeHazeColours_ : domeColours_, 4, 0);
  device->SetIndices(domeIndices_);
  if (shader->GetPassCount() > 0) {
    if (shader->BeginPass(0)) {
      shader->CommitChanges();
      // The haze's rows above its first hazy one are clear: they are left out.
      const std::uint32_t first = haze ? SkyHazeFirstIndex() : 0;
      // The last argument counts indices, not triangles, and shrinks by the number skipped so the
      // draw still ends at the buffer's end: 10,510 - 6,132 = 4,378 for the haze.
      device->DrawIndexedPrimitive(kSkyPrimitiveTriangleStrip, 0, kSkyDomeVertexCount,
                                   static_cast<std::int32_t>(first),
                                   static_cast<std::int32_t>(kSkyDomeIndexCount - first));
      if (!haze) domeDrawn_ = true;
      shader->EndPass();
    }
    shader->EndPasses();
  }
  // The plain dome switched fog off. It is turned back on here so that setting does not carry over
  // into later draws using this state manager.
  if (obgl::CShaderStateManager* manager = shader->GetStateManager();
      manager && !manager->FogSwitch())
    manager->SetFogSwitch(true);
}

// Vertical extent in degrees. Only sprite 1 depends on the camera: it shrinks with the cosine of
// the view's pitch. With the default size 12 and elevation 10, a level view gives 12 * 0.985 /
// 0.329, about 35.9 degrees, and a pitch of 60 degrees gives half that.
float CStageSkyLayer::SpriteElevationExtent(std::uint32_t k, const obgl::S_CAMERA& camera) const {
  float d = body_.sizes[k];
  if (k == 1) {
    const float dx = camera.target.x - camera.eye.x;
    const float dy = camera.target.y - camera.eye.y;
    const float dz = camera.target.z - camera.eye.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A camera standing on its target has no view direction: it counts as horizontal.
    const float ratio = distance > 0.0f ? std::min(std::fabs(dy) / distance, 1.0f) : 0.0f;
    const float reference = std::cos(kSkyGlowReferenceAngle * kSkyDegree);
    d = body_.sizes[1] * std::cos(std::asin(ratio)) * std::cos(body_.elevation * kSkyDegree) /
        (reference * reference);
  }
  return std::clamp(d, 0.0f, kSkyLargestSpriteExtent);
}

void CStageSkyLayer::DrawSprites(StageFrameState& frame, std::uint32_t pass) {
  // The enabled table has two rows, so a pass above 1 must not reach the lookups below.
  if (IsTooFar(frame) || pass > 1) return;
  obgl::CDX9GraphicsDevice* device = resources_->device;
  if (!device) return;
  for (std::uint32_t k = 0; k < kSkySpriteCount; ++k) {
    if (!body_.enabled[pass][k]) continue;
    const float d = SpriteElevationExtent(k, frame.camera);
    // The corners are rewritten on each draw because the extent may follow the camera; the width
    // stays at the body's size, so sprite 1 stretches only vertically.
    FillSkyStream(spritePositions_[k], [&](void* data) {
      SkySpriteQuad(body_.elevation, d, body_.sizes[k], static_cast<SkyVertex*>(data));
    });
  }
  device->SetAlphaBlendEnable(0, true);
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kConstantColour);
  for (std::uint32_t k = 0; k < kSkySpriteCount; ++k) {
    // A sprite whose texture or buffers could not be made is skipped on its own, and the others
    // still draw.
    if (!body_.enabled[pass][k] || !spriteTextures_[k] || !spritePositions_[k] ||
        !spriteColours_[k] || !spriteIndices_[k] || !declaration_)
      continue;
    if (!SetStageShader(frame, shader)) return;
    SetSkyColour(*shader, body_.colours[k]);
    shader->SetMaterial(SkyMaterial(0), spriteTextures_[k], 0);
    WriteSkyWorldMatrix(*shader, spriteWorld_[k]);
    device->SetVertexDeclaration(declaration_);
    device->SetStreamSource(0, spritePositions_[k], sizeof(SkyVertex), 0);
    device->SetStreamSource(1, spriteColours_[k], 4, 0);
    device->SetIndices(spriteIndices_[k]);
    if (shader->GetPassCount() > 0) {
      if (shader->BeginPass(0)) {
        shader->CommitChanges();
        device->DrawIndexedPrimitive(kSkyPrimitiveTriangleStrip, 0, 4, 0, 4);
        shader->EndPass();
      }
      shader->EndPasses();
    }
  }
}

// Drops the GPU references but keeps the resource and terrain pointers, the sky state and the
// fade, which is what lets RestoreDeviceObjects rebuild and carry on from the same sky.
void CStageSkyLayer::Release() {
  for (std::uint32_t k = 0; k < kSkySpriteCount; ++k) {
    DropReference(spriteIndices_[k]);
    DropReference(spritePositions_[k]);
    DropReference(spriteColours_[k]);
    DropReference(spriteTextures_[k]);
  }
  DropReference(domeIndices_);
  DropReference(domePositions_);
  DropReference(domeColours_);
  DropReference(domeHazeColours_);
  DropReference(declaration_);
}

// Reports success even when some object could not be made; the drawing methods check for missing
// pieces instead.
gfx9::HRESULT CStageSkyLayer::RestoreDeviceObjects() {
  CreateResources();
  return 0;
}

gfx9::HRESULT CStageSkyLayer::InvalidateDeviceObjects() {
  Release();
  return 0;
}
