// The grass scene: a grid of cells over a rectangle of ground, each naming the grass kind
// (resource) that grows there. Every frame the scene finds the cells in the camera's view,
// keeps one block per visible cell up to a limit, nearest first, and has each block build its
// plants for the level of detail its distance calls for. Resources hold the elements (plant
// shapes) and the atlas layout; blocks hold the built quads in a vertex stream from the
// scene's pool, drawn with the scene's shared declaration and index stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/geometry/view_frustum.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/scene/camera.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;

namespace grass {

class CScene;
class CGrassResource;

inline constexpr uint32_t kResourceSlots = 32;
// Cells listed by one cull at most.
inline constexpr uint32_t kMaxVisibleCells = 4096;
// Room the block array keeps beyond the maximum block count.
inline constexpr uint32_t kBlockArraySlack = 4096;
inline constexpr uint32_t kQuadVertices = 4;
inline constexpr uint32_t kQuadIndices = 6;
inline constexpr uint32_t kInstanceBytes = 256;
// Quads one 16-bit index stream can address.
inline constexpr uint32_t kMaxInstancesPerBlock = 65536 / kQuadVertices;
// Frames a released block's vertex stream stays untouched.
inline constexpr int32_t kPoolReleaseFrames = 2;

// Ground height at (x, z).
using HeightCallback = float (*)(float x, float z, void* context);

// The grass vertex: 64 bytes.
struct S_GRASS_VERTEX {
  float root[3];
  float distance;  // the fade distance, negated for a flipped instance
  float corner[3];
  float normal[3];
  float tangent[3];
  float uv[2];
  uint32_t colour;
};
static_assert(sizeof(S_GRASS_VERTEX) == 64);
static_assert(sizeof(S_GRASS_VERTEX) * kQuadVertices == kInstanceBytes);

extern const S_VERTEX_ELEMENT kGrassVertexElements[7];

// The normals of the quad template of a kind (0 upright, 1 crossed, 2 tilted).
inline constexpr int32_t kGrassTemplateKinds = 3;
extern const float kGrassTemplateNormals[kGrassTemplateKinds][kQuadVertices][3];

struct S_GRASS_SCENE_PARAMETERS {
  float countX = 0.0f;
  float countZ = 0.0f;
  float unit = 0.0f;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t maximumBlocks = 0;
  float maximumDistance = 0.0f;
  uint32_t vertexBudget = 0;
  bool instanced = false;
};

struct S_GRASS_ELEMENT_PARAMETERS {
  int32_t atlasRow = 0;
  int32_t atlasColumn = 0;
  float minimumWidth = 0.0f;
  float widthRange = 0.0f;
  float minimumHeight = 0.0f;
  float heightRange = 0.0f;
  // Instances per 10,000 square units at full density.
  float density = 0.0f;
  float edgeWidthScale = 0.0f;
  float edgeHeightScale = 0.0f;
};

// A level of detail: density scale 0..1 and range as a share of the maximum distance
// (negative: unlimited).
struct S_GRASS_LOD {
  float density = 1.0f;
  float range = -1.0f;
};

enum class PoolState : uint8_t { InUse = 0, Releasing = 1, Free = 2 };

struct S_GRASS_POOL_RECORD {
  CDX9VertexStream* stream = nullptr;
  uint32_t vertexCount = 0;
  uint32_t bytes = 0;
  PoolState state = PoolState::Free;
  int32_t framesLeft = 0;
};

// The scene's vertex streams: one record per block and the bytes they hold.
struct S_GRASS_POOL {
  S_GRASS_POOL_RECORD* records = nullptr;
  uint32_t count = 0;
  uint32_t budget = 0;
  uint32_t used = 0;
};

// Counted pointers in allocator memory, growing by 64 entries.
template <class T>
class CResourceArray {
 public:
  CResourceArray() = default;
  CResourceArray(const CResourceArray&) = delete;
  CResourceArray& operator=(const CResourceArray&) = delete;
  ~CResourceArray() { Reset(); }

  void SetAllocator(IMemoryAllocator* allocator) { allocator_ = allocator; }
  // Room for at least `capacity` entries; false when the allocator refuses.
  bool Reserve(uint32_t capacity);
  // Takes over the caller's reference; false (nothing taken) without room.
  bool Append(T* item);
  // Releases entry i and closes the gap.
  void RemoveAt(uint32_t i);
  // Releases every entry and frees the storage.
  void Reset();
  void ReleaseAll();
  uint32_t Count() const { return count_; }
  T* At(uint32_t i) const { return i < count_ ? items_[i] : nullptr; }
  T** Items() { return items_; }

 private:
  IMemoryAllocator* allocator_ = nullptr;
  T** items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

class CGrassElement final : public CResource {
 public:
  void Destroy() override;

  const S_GRASS_ELEMENT_PARAMETERS& Parameters() const { return parameters_; }
  CGrassResource* Resource() const { return resource_; }
  // Each setter marks the resource changed; negative sizes or densities are refused.
  bool SetAtlasCell(int32_t row, int32_t column);
  bool SetWidth(float minimum, float range);
  bool SetHeight(float minimum, float range);
  bool SetDensity(float density);
  bool SetParameters(const S_GRASS_ELEMENT_PARAMETERS& parameters);
  // Minimum height + height range.
  float TopHeight() const { return parameters_.minimumHeight + parameters_.heightRange; }

 private:
  friend class CGrassResource;
  CGrassElement() = default;
  ~CGrassElement() override = default;

  IMemoryAllocator* allocator_ = nullptr;
  CScene* scene_ = nullptr;
  CGrassResource* resource_ = nullptr;
  S_GRASS_ELEMENT_PARAMETERS parameters_;
};

class CGrassResource final : public CResource {
 public:
  // A resource in the first empty of the scene's 32 slots: its id (31 - slot) in the low
  // byte and 1 above it; 0 when every slot is taken or there is no memory.
  static uint32_t Create(CScene& scene, uint32_t atlasRows, uint32_t atlasColumns);
  void Destroy() override;

  // A new element appended (null: no memory or refused parameters).
  CGrassElement* AddElement(const S_GRASS_ELEMENT_PARAMETERS& parameters);
  // Releases the element, closes the gap, recomputes the maximum height; false for an
  // element the resource does not hold.
  bool RemoveElement(CGrassElement* element);
  // Both nonzero, else refused; marks the resource changed.
  bool SetAtlasSize(uint32_t rows, uint32_t columns);

  uint32_t ElementCount() const { return elements_.Count(); }
  CGrassElement* Element(uint32_t i) const { return elements_.At(i); }
  uint32_t AtlasRows() const { return atlasRows_; }
  uint32_t AtlasColumns() const { return atlasColumns_; }
  float MaximumHeight() const { return maximumHeight_; }
  uint8_t Id() const { return id_; }
  CScene* Scene() const { return scene_; }
  void MarkChanged();

 private:
  friend class CScene;
  CGrassResource() = default;
  ~CGrassResource() override = default;
  void RecomputeMaximumHeight();

  IMemoryAllocator* allocator_ = nullptr;
  CResourceArray<CGrassElement> elements_;
  CScene* scene_ = nullptr;
  uint32_t atlasRows_ = 1;
  uint32_t atlasColumns_ = 1;
  float maximumHeight_ = 0.0f;
  uint8_t id_ = 0;
};

// What one block is made from.
struct S_GRASS_BLOCK_DESC {
  CGrassResource* resource = nullptr;
  Vector4 origin{};
  float unitScale = 1.0f;
  float cellWidth = 0.0f;
  float cellDepth = 0.0f;
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t seed = 0;
  uint8_t neighbourMask = 0;
  float edgeWidth = 0.0f;
  S_GRASS_POOL* pool = nullptr;
  int32_t templateKind = 1;
  bool edgeBlending = false;
};

// Neighbour bits: the neighbour (row - 1, row + 1, column - 1, column + 1) has grass or lies
// off the map; the high four: it holds another kind.
namespace neighbour {
inline constexpr uint8_t kRowBefore = 1, kRowAfter = 2, kColumnBefore = 4, kColumnAfter = 8;
inline constexpr uint8_t kOtherShift = 4;
}  // namespace neighbour

class CBlock final : public CResource {
 public:
  static CBlock* Create(IMemoryAllocator* allocator, const S_GRASS_BLOCK_DESC& desc);
  void Destroy() override;

  // The level of detail the block's distance selects: the first entry whose range x D is
  // negative or reaches the distance; 0 when none does.
  int32_t GetLevel(const S_GRASS_LOD* table, float maximumDistance) const;
  // Instanced mode: per-instance arrays only. With `checkLevel` a block built at the same
  // level is left alone; without it, it is built again.
  bool BuildInstances(CDX9GraphicsDevice* device, HeightCallback callback, void* context,
                      const S_GRASS_LOD* table, float maximumDistance, uint32_t instanceLimit,
                      bool checkLevel);
  // Buffer mode: four vertices an instance into a stream of the pool within the remaining
  // budget (negative: unlimited).
  bool BuildVertices(CDX9GraphicsDevice* device, HeightCallback callback, void* context,
                     const S_GRASS_LOD* table, float maximumDistance, float flipChance,
                     uint32_t instanceLimit, int64_t remainingBudget, S_GRASS_POOL* pool);
  // Built flag cleared; the pool record waits two frames before it is reused; the instance
  // arrays freed. (Release itself drops a reference, as for every engine object.)
  void ReleaseGeometry();
  // Takes another resource and seed (unbuilt afterwards).
  void Reassign(CGrassResource* resource, uint32_t seed);
  void SetDistance(float distance) { distance_ = distance; }

  CGrassResource* Resource() const { return resource_; }
  const Vector4& Origin() const { return origin_; }
  float CellWidth() const { return cellWidth_; }
  float CellDepth() const { return cellDepth_; }
  uint32_t Row() const { return row_; }
  uint32_t Column() const { return column_; }
  uint32_t InstanceCount() const { return instanceCount_; }
  uint32_t ElementInstanceCount(uint32_t element) const {
    return element < kResourceSlots ? elementCounts_[element] : 0;
  }
  bool IsBuilt() const { return built_; }
  float Distance() const { return distance_; }
  uint32_t Seed() const { return seed_; }
  uint8_t NeighbourMask() const { return neighbourMask_; }
  int32_t Level() const { return level_; }
  // Buffer mode: the stream the block's quads are in (null while empty).
  CDX9VertexStream* VertexStream() const;
  const S_GRASS_POOL_RECORD* PoolRecord() const { return poolRecord_; }
  // Instanced mode: positions (4 floats), width scales, height scales, distance values.
  const float* Positions() const { return positions_; }
  const float* WidthScales() const { return widthScales_; }
  const float* HeightScales() const { return heightScales_; }
  const float* DistanceValues() const { return distances_; }

 private:
  CBlock() = default;
  ~CBlock() override;
  struct BuildPlan;
  bool Plan(const S_GRASS_LOD* table, float maximumDistance, uint32_t instanceLimit,
            BuildPlan& plan);
  bool TakePoolRecord(CDX9GraphicsDevice& device, uint32_t bytes, int64_t remainingBudget,
                      S_GRASS_POOL& pool);
  bool AllocateInstanceArrays(uint32_t count);
  void FreeInstanceArrays();
  template <class Sink>
  uint32_t Fill(const BuildPlan& plan, HeightCallback callback, void* context, float flipChance,
                Sink&& sink);

  IMemoryAllocator* allocator_ = nullptr;
  CGrassResource* resource_ = nullptr;
  float* positions_ = nullptr;
  float* widthScales_ = nullptr;
  float* heightScales_ = nullptr;
  float* distances_ = nullptr;
  Vector4 origin_{};
  float unitScale_ = 1.0f;
  float cellWidth_ = 0.0f;
  float cellDepth_ = 0.0f;
  uint32_t row_ = 0;
  uint32_t column_ = 0;
  uint32_t instanceCount_ = 0;
  uint32_t elementCounts_[kResourceSlots] = {};
  bool built_ = false;
  float distance_ = 0.0f;
  uint32_t seed_ = 0;
  uint8_t neighbourMask_ = 0;
  float edgeWidth_ = 0.0f;
  S_GRASS_POOL_RECORD* poolRecord_ = nullptr;
  S_GRASS_POOL* pool_ = nullptr;
  int32_t templateKind_ = 1;
  int32_t level_ = -1;
  bool edgeBlending_ = false;
};

class CScene final : public CResource {
 public:
  // The scene (16-byte aligned) from the allocator (null: the engine system's default),
  // initialised; null when any step fails.
  static CScene* Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                        const S_GRASS_SCENE_PARAMETERS& parameters, uint32_t instancesPerBlock);
  void Destroy() override;

  // The resource in slot 31 - id released, the whole cell map cleared and the blocks of
  // that resource released.
  void RemoveResource(uint32_t id);

  void SetOrigin(const Vector4& origin);
  void SetSize(float width, float depth);
  void SetHeightCallback(HeightCallback callback, void* context);
  void SetFlatHeight(float minimum, float maximum);
  void SetMaximumDistance(float distance, bool releaseBlocks);
  bool SetMaximumBlocks(uint32_t count);
  void SetEdgeWidth(float width);
  void SetEdgeBlending(bool on) { edgeBlending_ = on; }
  void SetKeepNearest(bool on) { keepNearest_ = on; }
  void SetFlipChance(float chance) { flipChance_ = chance; }
  void SetBaseSeed(uint32_t seed) { baseSeed_ = seed; }
  // 0, 1 or 2; other kinds are refused.
  bool SetTemplateKind(int32_t kind);
  // Entry 0 or 1 (else false); density clamped to 0..1; entry 1's range is always unlimited.
  bool SetLevelOfDetail(uint32_t index, const S_GRASS_LOD& entry);
  // Refused outside the map; a nonzero id re-seeds and rebuilds the cell's block with that
  // resource (on the scene's device); the cell takes the id.
  bool SetCell(uint32_t row, uint32_t column, uint8_t id);
  bool SetCellValue(uint32_t row, uint32_t column, uint8_t id);
  // Every nonzero byte of a rows x columns map.
  void LoadCells(const uint8_t* cells);

  // Copies the camera and computes the view volume relative to the origin.
  void SetCamera(const S_CAMERA& camera);
  // Changed resources rebuilt, the pool aged, and (after a camera change) the visible blocks
  // found, made, sorted and built.
  void Cull(CDX9GraphicsDevice* device);
  // Blocks of changed resources released and rebuilt with fresh seeds.
  void RebuildChanged(CDX9GraphicsDevice* device);
  void RebuildAll(CDX9GraphicsDevice* device);
  bool RebuildBlockAt(CDX9GraphicsDevice* device, uint32_t row, uint32_t column, bool reseed);
  // Every block released and every pool record freed with its stream.
  void ResetPool();
  void ReleaseBlocks();

  uint32_t BlockCount() const { return blocks_.Count(); }
  CBlock* Block(uint32_t i) const { return blocks_.At(i); }
  // The resource of a cell value 1..31 (slot 31 - id); null for 0, ids above 31 or a free slot.
  CGrassResource* Resource(uint32_t id) const;
  uint8_t CellValue(uint32_t row, uint32_t column) const;
  // The cell's height in units of 100 (0 in flat mode or outside the map).
  int16_t CellHeight(uint32_t row, uint32_t column) const;
  CDX9VertexDeclaration* VertexDeclaration() const { return declaration_; }
  CDX9IndexStream* IndexStream() const { return indices_; }
  CDX9GraphicsDevice* Device() const { return device_; }
  const S_VIEW_FRUSTUM& ViewVolume() const { return frustum_; }
  const S_GRASS_POOL& Pool() const { return pool_; }
  const Vector4& Origin() const { return origin_; }
  float MaximumDistance() const { return maximumDistance_; }
  bool KeepsNearest() const { return keepNearest_; }
  uint32_t Rows() const { return rows_; }
  uint32_t Columns() const { return columns_; }
  float CellWidth() const { return width_ / static_cast<float>(columns_); }
  float CellDepth() const { return depth_ / static_cast<float>(rows_); }
  uint32_t MaximumBlocks() const { return maximumBlocks_; }
  uint32_t InstancesPerBlock() const { return instancesPerBlock_; }
  const S_GRASS_LOD& LevelOfDetail(uint32_t index) const { return lod_[index < 2 ? index : 1]; }
  float EdgeWidth() const { return edgeWidth_; }
  bool IsCameraChanged() const { return cameraChanged_; }
  // The seed a block of the cell gets.
  uint32_t CellSeed(uint32_t row, uint32_t column) const;
  // The cell's neighbour bits (0 without edge blending).
  uint8_t NeighbourMask(uint32_t row, uint32_t column) const;
  // Whether the cell's box lies inside the view volume. Without flat heights the box spans
  // every ground height the stored cell height stands for, up to the tallest grass above it.
  bool IsCellVisible(uint32_t row, uint32_t column) const;

 private:
  friend class CGrassResource;
  CScene() = default;
  ~CScene() override;
  bool Initialize(CDX9GraphicsDevice* device, const S_GRASS_SCENE_PARAMETERS& parameters,
                  uint32_t instancesPerBlock);
  bool MakePool();
  void FreePool();
  void FillHeightMap();
  void MarkResourceChanged(CGrassResource* resource);
  bool BuildBlock(CDX9GraphicsDevice* device, CBlock& block);
  CBlock* MakeBlock(uint32_t row, uint32_t column);
  void ListVisibleCells();
  uint8_t* Cell(uint32_t row, uint32_t column) const;

  IMemoryAllocator* allocator_ = nullptr;
  CDX9GraphicsDevice* device_ = nullptr;
  CResourceArray<CBlock> blocks_;
  CGrassResource* resources_[kResourceSlots] = {};
  CGrassResource* changed_[kResourceSlots] = {};
  uint8_t* cells_ = nullptr;
  int16_t* heights_ = nullptr;
  uint8_t* visibility_ = nullptr;
  uint32_t* visibleList_ = nullptr;
  uint32_t visibleCount_ = 0;
  S_GRASS_POOL pool_;
  CDX9VertexDeclaration* declaration_ = nullptr;
  CDX9IndexStream* indices_ = nullptr;
  HeightCallback callback_ = nullptr;
  void* callbackContext_ = nullptr;
  S_VIEW_FRUSTUM frustum_;
  S_CAMERA camera_;
  Vector4 origin_{0.0f, 0.0f, 0.0f, 0.0f};
  float width_ = 0.0f;
  float depth_ = 0.0f;
  float unitScale_ = 0.0f;
  float maximumDistance_ = 0.0f;
  float flatMinimum_ = 0.0f;
  float flatMaximum_ = 0.0f;
  float edgeWidth_ = 0.0f;
  float flipChance_ = 0.0f;
  uint32_t rows_ = 0;
  uint32_t columns_ = 0;
  uint32_t maximumBlocks_ = 0;
  uint32_t instancesPerBlock_ = 0;
  uint32_t baseSeed_ = 0;
  int32_t templateKind_ = 1;
  bool instanced_ = false;
  bool cameraChanged_ = true;
  bool keepNearest_ = false;
  bool edgeBlending_ = false;
  bool flat_ = false;
  S_GRASS_LOD lod_[2] = {};
};

}  // namespace grass
}  // namespace obgl
