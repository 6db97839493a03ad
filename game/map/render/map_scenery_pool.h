// CMapSceneryPool: the static scenery of the strategy map and of the field-battle map in one
// fixed pool of 4,096 elements (trees, houses, props, castle parts and the invisible anchors
// other map objects line up with), each of a kind 0..311 whose kind and detail level choose a
// model slot of the scenery model library. A coarse grid of cells over the terrain lists the
// elements standing in each cell. The pool is filled from the placement files (719 for the
// strategy map, one per battle field) and at run time (castle parts, markers, the field
// battle's objects).
//
// Every frame (map_scenery_frame.cpp) small decorations are strewn near the strategy-map
// camera, the cells the player may see are collected nearest first, each of their elements
// gets a detail level, the battle's trees sway, and the drawable elements are submitted for
// the main pass and the shadow pass within the library's per-model budgets.
//
// Positions are in the stage's world units (the world matrix takes them as they are).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "engine/scenery/grass/wind.h"
#include "engine/scenery/gust.h"
#include "engine/scenery/scenery_ptr.h"
#include "game/map/stage/models/scenery_draw_entry.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/stage_draw_coordinator.h"
#include "game/world/map/ground/castle_part_rules.h"
#include "game/world/map/ground/scenery_placement_file.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/util/framework_utils.h"

namespace obgl {
class CDX9GraphicsDevice;
class CScene;
}  // namespace obgl
class CMapSceneryModelLibrary;
class CSceneryModelSlot;
struct CRenderOptions;
class CStageCastleModelPool;
class CTerrainHeightField;

// ---- Constants ------------------------------------------------------------------------

inline constexpr std::uint32_t kMapSceneryCapacity = 4096;
inline constexpr std::uint16_t kMapSceneryLastKind = 311;
static_assert(kMapSceneryLastKind + 1 == kScenerySlotKindCount);
// The kind of a free element; any kind above kMapSceneryLastKind counts as free.
inline constexpr std::uint16_t kMapSceneryFree = 0xFFFF;
// Detail levels: the near model, the far model, not drawn.
inline constexpr std::uint8_t kSceneryNearModel = 0;
inline constexpr std::uint8_t kSceneryFarModel = 1;
inline constexpr std::uint8_t kSceneryNotDrawn = 255;
// Element flag bits: the element stands on a shaded terrain cell; it may be drawn.
inline constexpr std::uint8_t kSceneryFlagShaded = 0x01;
inline constexpr std::uint8_t kSceneryFlagShown = 0x02;
// The scale factor of every element (and castle site) while the stage shows a field battle.
inline constexpr float kSceneryBattleScale = 10.5f;

// The pool's private memory: one block, and what Initialize takes from it.
inline constexpr std::size_t kSceneryArenaBytes = 1u << 20;
inline constexpr std::uint32_t kSceneryQueueBuckets = 1024;
inline constexpr std::uint32_t kSceneryQueueItems = 6144;
inline constexpr std::uint32_t kSceneryQueueRecords = 4096;
inline constexpr std::size_t kSceneryScratchBytes = 32768;
// The node stack holds a frame's draw entries: one per element for each of the two passes.
inline constexpr std::uint32_t kSceneryNodeEntries = 2 * kMapSceneryCapacity;
static_assert(kSceneryNodeEntries == kSceneryDrawNodeCapacity);
// Elements the near-camera scatter places at most.
inline constexpr std::uint32_t kSceneryScatterCap = 2000;

// Scenery kinds with a role of their own.
inline constexpr std::uint16_t kSceneryScatterKindA = 83;
inline constexpr std::uint16_t kSceneryScatterKindB = 84;
inline constexpr std::uint16_t kSceneryCastleSiteFirst = kCastleSiteKindFirst;
inline constexpr std::uint16_t kSceneryCastleSiteLast = kCastleSiteKindLast;
inline constexpr std::uint16_t kSceneryWallAnchorKind = 104;
inline constexpr std::uint16_t kSceneryGateAnchorFirst = 297;
inline constexpr std::uint16_t kSceneryGateAnchorLast = 299;
inline constexpr std::uint16_t kSceneryTreeFirst = 4;
inline constexpr std::uint16_t kSceneryTreeLast = 9;

// ---- The kind tables ------------------------------------------------------------------

// SceneryModelIndex and SceneryKindOfNearModel are the castle part rules' (they decide the
// kinds of a castle's parts on a battle ground too).
// Kinds that field battles thin out: 0..29, 40..84, 105..160 and 300..311.
bool SceneryKindIsThinnable(std::uint32_t kind);
// The anchors, never drawn: 104 and 297..299.
bool SceneryKindIsAnchor(std::uint32_t kind);

// ---- What the pool reads of its stage -------------------------------------------------

// The stage the pool dresses, answered by the renderer (and by doubles in tests).
class IMapSceneryStage {
 public:
  virtual ~IMapSceneryStage() = default;
  // The terrain the grid lies over and elements stand on; null: no grid, no cell flags.
  virtual const CTerrainHeightField* Terrain() const = 0;
  // True while the stage shows a field battle (map mode 1).
  virtual bool IsBattle() const = 0;
  // The stage camera; null: nothing is scattered, seen or drawn.
  virtual const obgl::CCamera* Camera() const = 0;
  // One fog state byte per grid cell, index row x (cells along x) + column; a cell whose
  // byte is 6 or more, or that has no byte, is not shown.
  virtual std::span<const std::uint8_t> FogStates() const = 0;
  // The scatter mask: bit x x 768 + z for terrain cell (x, z) of the strategy map.
  virtual std::span<const std::uint32_t> ScatterMask() const = 0;
  // The model library; null until it is instanced.
  virtual CMapSceneryModelLibrary* Library() const = 0;
  // The castle pool whose castles the pool builds and aligns; null for none.
  virtual CStageCastleModelPool* Castles() const = 0;
  // What only looks random: the stage's own stream, never the game's sequence.
  virtual CRandomStream& Random() = 0;
};

// Where Submit hands each drawable element: fills a draw entry from the pool's node stack
// (kept until the next frame's main pass, after every queue that took its entries has drawn)
// for model slot `slot` drawn under `world` with the depth, the shader variant and the tint
// (four floats, or null), and inserts it into the queue. False when the node stack has run
// out, which ends the pass.
class IScenerySubmitSink {
 public:
  virtual ~IScenerySubmitSink() = default;
  virtual bool Submit(CStageDrawCoordinator& queue, CSceneryDrawNodes& nodes, std::uint32_t slot,
                      const Matrix44& world, float depth, std::int32_t variant, const float* tint,
                      bool shadow) = 0;
};

// f of the element matrices: kSceneryBattleScale while the stage shows a field battle, else 1.
float SceneryScaleFactor(const IMapSceneryStage* stage);
// The stage library's slot of (kind, level); null without a stage or a library.
CSceneryModelSlot* SceneryModelSlotOf(const IMapSceneryStage* stage, std::uint32_t kind,
                                      std::uint32_t level);
// A float truncated toward zero, saturated to the 32-bit range; not-a-number gives the
// smallest value (which no grid or terrain index accepts).
std::int32_t SceneryTruncate(float value);

// ---- One element ----------------------------------------------------------------------

class CMapScenery {
 public:
  bool InUse() const { return kind <= kMapSceneryLastKind; }
  bool IsShown() const { return (flags & kSceneryFlagShown) != 0; }
  void SetShown(bool shown);
  bool IsShaded() const { return (flags & kSceneryFlagShaded) != 0; }

  // Takes kind, position, scale and yaw; detail 255, no tint, then the world matrix, the
  // shaded flag, the model slot at level 255 and the shown bit. 1.
  std::int32_t Init(const SMapSceneryRecord& record, const IMapSceneryStage* stage);
  // Scale x f (10.5 in a field battle, else 1), the yaw about y, then the position with y
  // raised by 0.01.
  void UpdateMatrix(const IMapSceneryStage* stage);
  // Shaded when the element lies on the terrain and its cell's flag word has bit 0x20.
  void UpdateTerrainFlag(const IMapSceneryStage* stage);
  // Elements with a model whose box is wider than 2.5 along x or z (scaled, f included) test
  // the box under the world matrix; the others, and the scatter kinds, their position.
  bool IsInFrustum(const obgl::S_CAMERA& camera, const IMapSceneryStage* stage) const;

  std::uint16_t kind = kMapSceneryFree;
  std::uint8_t detail = kSceneryNotDrawn;
  std::uint8_t flags = 0;
  CSceneryModelSlot* model = nullptr;  // the library slot of (kind, detail); null for none
  Vec3 position{};                     // x, y, z; y as placed
  Vec3 scale{};                        // along x, y, z
  float yaw = 0.0f;                    // radians about the vertical axis
  Matrix44 world{};                    // row vectors, translation in the last row
  const float* tint = nullptr;         // {r, g, b, a} when drawn, or null
};

// One grid cell: the elements standing in it, then its centre and the terrain height there.
struct CMapSceneryCell {
  std::vector<CMapScenery*> elements;
  float centreX = 0.0f;
  float height = 0.0f;
  float centreZ = 0.0f;
};

// ---- The pool -------------------------------------------------------------------------

class CMapSceneryPool final : public ICastleAnchorSource {
 public:
  CMapSceneryPool();
  ~CMapSceneryPool() override;
  CMapSceneryPool(const CMapSceneryPool&) = delete;
  CMapSceneryPool& operator=(const CMapSceneryPool&) = delete;

  // Once the strategy-map stage is built: the arena, the draw queue over it, the scratch
  // buffer, the node stack, the tint tables, the grid and the wind. A second call starts
  // again from Shutdown. 1.
  std::int32_t Initialize(IMapSceneryStage* stage);
  // The wind and everything taken from the arena go, and the arena with them.
  void Shutdown();
  bool IsInitialized() const { return initialized_; }
  // Who fills and queues the draw entries (null: nothing is submitted).
  void SetSubmitSink(IScenerySubmitSink* sink) { sink_ = sink; }
  IMapSceneryStage* Stage() const { return stage_; }

  // ---- Placement
  // The archive file through the data-file loader, then PlaceList; false (the pool as it
  // was) when the file cannot be loaded, else PlaceList's answer.
  bool LoadPlacementFile(std::uint32_t fileId, std::vector<std::int32_t>* indicesOut);
  // Reset, BuildGrid, then every record the file's bytes hold whole in file order (kinds it
  // does not place are skipped; a tree kind takes a variant and a small yaw from the stage's
  // random stream; a full pool drops the rest). False, with one line in the process log,
  // when the file holds fewer records than it declares (those present are placed).
  bool PlaceList(std::span<const std::uint8_t> data, std::vector<std::int32_t>* indicesOut);
  // One element outside a file: at `slot` (whatever it holds) below 4,096, else the first
  // free slot. The slot used, or -1 when none is free.
  std::int32_t Add(const SMapSceneryRecord& record, std::uint32_t slot);
  // Frees the element and takes it out of its cell; slots of 4,096 or more are ignored.
  void Remove(std::uint32_t slot);
  // Every element free; the scatter list, the cells' lists and the visible cells empty.
  void Reset();
  // Appends the indices of the elements in use of the kind (any kind above 311: every
  // element in use), in index order.
  void FindByKind(std::vector<std::int32_t>& indicesOut, std::uint32_t kind) const;
  // The element of the kind horizontally nearest (x, z) and strictly within maxDistance; the
  // lower index on a tie; -1 for none.
  std::int32_t FindNearest(float x, float z, std::uint32_t kind, float maxDistance) const;

  // ---- The grid
  // The cell of a point: x / cell size and z / cell size truncated toward zero and
  // compared unsigned with the counts (a point less than a cell before the origin still
  // falls into the first column or row); null outside.
  CMapSceneryCell* CellAt(float x, float z);
  void InsertIntoCell(CMapScenery& element);
  // The first occurrence, the others keeping their order.
  void RemoveFromCell(CMapScenery& element);
  // Cells of the terrain's blocks, each with its centre and ground height; no terrain, or
  // a count of zero, leaves the grid empty.
  void BuildGrid();

  // ---- Castles
  // The first castle site (kinds 85..103) gets the castle `castleIndex` of the castle pool
  // built from elements: the parts its layout poses, each as the lowest kind whose near
  // model is the part's, at the part's position and yaw with the site's scale. The site is
  // hidden afterwards.
  void PlaceCastleParts(std::int32_t castleIndex);
  // Parts 2 and 5 of the castle onto the nearest wall anchor, part 7 onto the gate anchor of
  // its kind (ICastleAnchorSource below).
  void AlignCastleAnchors(std::int32_t castleIndex);
  void AlignCastleGateAnchor(std::int32_t castleIndex);
  std::optional<CastleAnchor> NearestAnchor(std::int32_t kind, float x, float z,
                                            float reach) const override;

  // ---- Frame (map_scenery_frame.cpp)
  // ScatterNearCamera, CollectVisibleCells, SelectDetail, AnimateTrees.
  void Update();
  void ScatterNearCamera();
  void CollectVisibleCells();
  void SelectDetail();
  void AnimateTrees();
  // The drawable elements of the visible cells to the sink: the main pass into the pool's
  // own queue (flushed at once; `queue` is not used), the shadow pass into `queue`, nothing
  // while shadows are off. Before Initialize (no queue, no node stack) nothing is submitted.
  void Submit(CStageDrawCoordinator* queue, bool shadowPass);
  // The device's two cached states made stale, then the pool's queue drawn in the scene.
  void Render(obgl::CDX9GraphicsDevice* device, obgl::CScene* scene);

  // ---- Reading
  // slot < kMapSceneryCapacity.
  CMapScenery& Element(std::uint32_t slot) { return (*elements_)[slot]; }
  const CMapScenery& Element(std::uint32_t slot) const { return (*elements_)[slot]; }
  std::int32_t IndexOf(const CMapScenery& element) const {
    return std::int32_t(&element - elements_->data());
  }
  std::span<const std::int32_t> ScatterList() const { return scatter_; }
  std::uint32_t CellCountX() const { return cellCountX_; }
  std::uint32_t CellCountZ() const { return cellCountZ_; }
  float CellSizeX() const { return cellSizeX_; }
  float CellSizeZ() const { return cellSizeZ_; }
  std::span<const CMapSceneryCell> Cells() const { return cells_; }
  std::span<CMapSceneryCell* const> VisibleCells() const { return visible_; }
  // Entry k of tint table 0 or 1.
  const float* Tint(std::uint32_t table, std::uint32_t k) const { return tints_[table][k].data(); }
  const obgl::CGust* Gust() const { return gust_.get(); }
  const obgl::grass::CWind* Wind() const { return wind_.get(); }
  float SwayClock() const { return swayClock_; }
  CStageDrawCoordinator& Queue() { return queue_; }
  std::uint32_t NodeCapacity() const { return nodes_ ? nodes_->NodeCapacity() : 0; }
  std::uint32_t NodesUsed() const { return nodes_ ? nodes_->NodesUsed() : 0; }
  std::size_t ScratchSize() const { return scratchSize_; }

 private:
  // The first free slot at `from` or after it; -1 for none.
  std::int32_t FirstFree(std::uint32_t from) const;
  // Init the element and put it into its cell.
  void Place(std::uint32_t slot, const SMapSceneryRecord& record);
  void Free(CMapScenery& element);
  CRandomStream& Random() { return stage_ != nullptr ? stage_->Random() : ownRandom_; }
  void CreateWind();
  // One scattered element for ground point (px, pz) of a terrain cell; false when no
  // element is free or the scatter list is full.
  bool ScatterAt(float px, float pz, std::uint32_t key, float eyeDistance, float limit,
                 std::uint32_t& cursor);
  // Submit's walk over the visible cells; stops when the node stack is full.
  void SubmitCells(CStageDrawCoordinator& queue, bool shadowPass, const CRenderOptions* options);

  std::unique_ptr<std::array<CMapScenery, kMapSceneryCapacity>> elements_;
  CStageDrawCoordinator queue_;
  // The node stack: each entry carries its draw parameters and node matrices, more than the
  // arena holds, so it is taken once by Initialize beside it.
  std::unique_ptr<CSceneryDrawNodes> nodes_;
  void* scratch_ = nullptr;
  std::size_t scratchUsed_ = 0;
  std::size_t scratchSize_ = 0;
  bool initialized_ = false;
  std::unique_ptr<std::byte[]> arena_;
  obgl::CMemoryAllocator allocator_;
  std::vector<std::int32_t> scatter_;
  std::array<std::array<std::array<float, 4>, 10>, 2> tints_{};
  std::uint32_t cellCountX_ = 0;
  std::uint32_t cellCountZ_ = 0;
  float cellSizeX_ = 0.0f;
  float cellSizeZ_ = 0.0f;
  std::vector<CMapSceneryCell> cells_;
  std::vector<CMapSceneryCell*> visible_;
  std::vector<CMapSceneryCell*> previousVisible_;
  std::vector<std::uint8_t> visibleNow_;  // per cell: in this frame's visible list
  obgl::SceneryPtr<obgl::grass::CWind> wind_;
  obgl::SceneryPtr<obgl::CGust> gust_;
  float swayClock_ = 0.0f;
  // The stage camera with its field of view widened, for the detail pass.
  obgl::CCamera cullCamera_;
  IMapSceneryStage* stage_ = nullptr;
  IScenerySubmitSink* sink_ = nullptr;
  CRandomStream ownRandom_;
};
