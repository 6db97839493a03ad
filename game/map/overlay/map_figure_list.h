// The strategy map's per-frame list of simple 3D figures: district areas (outline band and
// fill) and flat planes, optionally textured and blinking. Markers, highlights and other
// callers add figures while a frame is prepared; the game view draws the list once in the
// stage's figure pass and the list empties itself. The engine figures behind the 256 slots
// are kept from frame to frame and rebuilt only when a slot's kind, colour or district
// changes, out of the list's own 256 KiB block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
class CFigureBase;
class CShader;
}  // namespace obgl
class CKukaku;
class CStageRoot;
class CTerrainHeightField;
struct S_LIGHT_SET_RECORD;

enum class MapFigureKind : std::int32_t {
  kNone = -1,
  kDistrictOutline = 2,
  kDistrictFill = 3,
  kHighlightPlane = 5,
  kConnectionBar = 6,
  kObjectMarker = 7,
};

enum class MapFigureBlink : std::int32_t {
  kNone = -1,
  kFromAdd = 0,  // full at the add, invisible after half a second, full again after one
  kGlobal = 1,   // the same pulse on the global clock, between 0.3 and 1 of the alpha
};

enum class MapFigureBlend : std::int32_t { kNormal = 0, kMultiply = 1 };

struct MapFigureSlot {
  Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 colour{0.0f, 0.0f, 0.0f, 0.0f};  // red, green, blue, alpha in 0..1
  const CKukaku* district = nullptr;
  obgl::CDX9TexContext* texture = nullptr;
  std::int32_t textureFrame = 0;
  Matrix44 orientation = IdentityMatrix44();
  MapFigureBlink blink = MapFigureBlink::kNone;
  std::uint32_t blinkStart = 0;
  obgl::CFigureBase* figure = nullptr;
  MapFigureKind kind = MapFigureKind::kNone;
  MapFigureBlend blend = MapFigureBlend::kNormal;
};

// The stage shaders the list draws with: shapes (slot 58) and planes (slot 30).
inline constexpr std::int32_t kFigureShapeShaderSlot = 58;
inline constexpr std::int32_t kFigurePlaneShaderSlot = 30;
// Blend words: the multiply mode (zero, source colour) of blend 1.
inline constexpr std::uint32_t kFigureBlendMultiply = 0x220000u;
// Lighting-state words of the two shaders.
inline constexpr std::uint32_t kFigureShapeLightingWord = 0x1133u;
inline constexpr std::uint32_t kFigurePlaneLightingWord = 51u;
// How far above the district's centre its outline and fill lie.
inline constexpr float kDistrictOutlineLift = 0.3f;
inline constexpr float kDistrictFillLift = 0.2f;
// Alphas the district figures are built with.
inline constexpr std::uint8_t kDistrictOutlineAlpha = 0xFF;
inline constexpr std::uint8_t kDistrictFillAlpha = 0x20;

class CMapFigureList {
 public:
  static constexpr std::int32_t kSlotCount = 256;
  static constexpr std::size_t kStorageBytes = 0x40000;

  CMapFigureList();
  ~CMapFigureList();
  CMapFigureList(const CMapFigureList&) = delete;
  CMapFigureList& operator=(const CMapFigureList&) = delete;

  // The list, constructed on first use and destroyed at exit.
  static CMapFigureList& Instance();

  // Allocates the storage, puts the allocator over it and resets every slot and the light
  // override; false when the block cannot be had.
  bool Init();
  // Releases every slot's figure and frees the storage.
  void Release();

  // The adders; each answers false when the frame's 256 figures are already present (the
  // figure is dropped) or the list holds no storage. The district figures take the
  // district's centre as their position, raised by 0.3 (outline) or 0.2 (fill).
  bool AddDistrictOutline(const Vector4& position, const Vector4& scale, const Vector4& colour,
                          MapFigureBlink blink, MapFigureBlend blend, const CKukaku* district);
  bool AddDistrictFill(const Vector4& position, const Vector4& scale, const Vector4& colour,
                       MapFigureBlink blink, MapFigureBlend blend, const CKukaku* district);
  // Kinds 5 (highlight planes), 6 (connection bars) and 7 (object markers).
  bool AddPlane(MapFigureKind kind, const Vector4& position, const Vector4& scale,
                const Vector4& colour, MapFigureBlink blink, MapFigureBlend blend,
                obgl::CDX9TexContext* texture, std::int32_t textureFrame,
                const Matrix44& orientation);

  // The district polygon's area centre at the terrain height there.
  Vector4 GetDistrictCentre(const CKukaku& district) const;

  // The light override: stored here, applied to the stage's figure light before a draw.
  void SetLight(float x, float y, float z, float w, float intensity);
  // Writes the stored direction's x and z into the light's first direction (its y stays) and
  // scales the light's first colour by the intensity.
  void ApplyLight(S_LIGHT_SET_RECORD& light) const;

  bool HasFigures() const { return count_ != 0; }
  // The frame's figures dropped undrawn (their engine figures stay for the next frame).
  void Clear() { count_ = 0; }
  // Draws the frame's figures with the two shaders and empties the list. A missing shader,
  // or one that does not begin, ends the draw with the saved blend mode restored and the
  // list emptied all the same.
  void Draw(obgl::CDX9GraphicsDevice& device, obgl::CShader* shapes, obgl::CShader* planes);
  // The same with the stage's device and its shaders 58 and 30.
  void Draw(CStageRoot& root);

  std::int32_t Count() const { return count_; }
  // An adder can still take a figure this frame.
  bool HasRoom() const { return count_ < kSlotCount && allocator_.IsAttached(); }
  const MapFigureSlot& Slot(std::int32_t index) const { return slots_[std::size_t(index)]; }
  const Vector4& LightDirection() const { return lightDirection_; }
  float LightIntensity() const { return lightIntensity_; }
  // Engine figures built since Init, for callers that watch the rebuilds.
  std::uint64_t FiguresBuilt() const { return figuresBuilt_; }
  obgl::CMemoryAllocator& Allocator() { return allocator_; }
  // Where district heights come from; null: the stage's registered terrain.
  void SetTerrain(const CTerrainHeightField* terrain) { terrain_ = terrain; }

  // The world matrix of a slot: a translation for the district figures; scale, then the
  // orientation's rotation, then the translation for the planes.
  static Matrix44 WorldMatrix(const MapFigureSlot& slot);
  // The slot's alpha at time t (milliseconds) under its blink mode.
  static float BlinkedAlpha(const MapFigureSlot& slot, std::uint32_t t);
  // The slot colour as the figure's colour word: bytes red, green, blue, alpha of colour x 255.
  static std::uint32_t PackFigureColour(const Vector4& colour, std::uint8_t alpha);

 private:
  bool Add(const MapFigureSlot& figure);
  obgl::CFigureBase* Build(const MapFigureSlot& slot);
  void ResetSlots();
  const CTerrainHeightField* Terrain() const;
  void DrawKinds(obgl::CDX9GraphicsDevice& device, obgl::CShader& shader,
                 std::span<const MapFigureKind> kinds, std::uint32_t savedBlend, std::uint32_t now);

  std::unique_ptr<std::uint8_t[]> storage_;
  obgl::CMemoryAllocator allocator_;
  std::array<MapFigureSlot, kSlotCount> slots_{};
  std::int32_t count_ = 0;
  Vector4 lightDirection_{0.0f, 0.0f, 0.0f, 1.0f};
  float lightIntensity_ = 0.0f;
  std::uint64_t figuresBuilt_ = 0;
  const CTerrainHeightField* terrain_ = nullptr;
};
