// CStageRender: the renderer object of the strategy map, a stage device resource that owns
// every layer, pool and display object the 3D map is drawn from, as members in a fixed order.
// This file holds its shape and what the cameras, the picking and the map objects read of
// it: the program-wide map constants and the values derived from them, the season record,
// the three terrain sets (strategy map, second terrain, field-battle ground) with the
// selection of the one in use, the "STAG" terrain loaders, the normals after a terrain edit,
// the height, water and ray queries, the object-cell grid with the height samples, and the
// model pools with the placement of their models over the grid (stage_model_placement.cpp).
//
// Grids are column-major like CTerrainHeightField's: vertex (x, z) is at
// min(z, cellsZ) + min(x, cellsX) x (cellsZ + 1), so coordinates past the grid read its last
// vertex.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/map/layers/ambient_map_effects.h"
#include "game/map/layers/cloud_layer.h"
#include "game/map/layers/far_view_plane.h"
#include "game/map/layers/line_layer.h"
#include "game/map/layers/map_layer_data.h"
#include "game/map/layers/province_border_layer.h"
#include "game/map/layers/road_layer.h"
#include "game/map/layers/sea_plane_layer.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/layers/water_surface_layer.h"
#include "game/map/render/snow_cover_table.h"
#include "game/map/render/stage_material_set.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/render/terrain_detail_cells.h"
#include "game/map/render/terrain_reduced_cells.h"
#include "game/map/render/terrain_sheet_mesh.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/renderer/stage_height_pyramid.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/renderer/stage_render_frame.h"
#include "game/map/stage/renderer/stage_render_lod.h"
#include "game/map/stage/renderer/stage_render_members.h"
#include "game/map/stage/renderer/stage_scenery_view.h"
#include "game/map/stage/renderer/stage_snow_cover.h"
#include "game/map/stage/renderer/stage_terrain_materials.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/map/ground/battle_stage_layout.h"
#include "game/world/map/ground/scenery_placement_file.h"
#include "lib/owinsys/app/device_objects.h"

using StagePlane = gfx9::D3DXPLANE;

// The terrain fields' blocks, in cells along either axis.
inline constexpr std::uint32_t kStageTerrainBlockCells = 32;

// The map constants every map piece reads. They are program-wide: the stage root's renderer
// settings write the strategy map's values back on creation (ResetMapConstants), and the
// field-battle setup changes the height scale.
struct StageMapConstants {
  float cellSize = 2.5f;  // world units per terrain cell on both axes
  std::int32_t mapCellsX = 1536;
  std::int32_t mapCellsZ = 768;
  std::int32_t mapVerticesX = 1537;
  std::int32_t mapVerticesZ = 769;
  std::int32_t secondCellsX = 576;
  std::int32_t secondCellsZ = 384;
  std::int32_t battleCellsX = 256;
  std::int32_t battleCellsZ = 256;
  std::int32_t occupancyFactor = 2;  // terrain cells per map cell on each axis
  std::int32_t coarseFactor = 4;     // terrain cells per coarse (water) byte on each axis
  float cellViewDistance = 500.0f;
  std::int32_t heightScale = 165;  // thousandths of a world unit per height step
  float waterBase = 0.075f;        // added to a water byte before the height scale
};
StageMapConstants& MapConstants();

// Values derived from the map constants once, at the first call: later changes of the
// constants do not reach them.
struct DerivedGridConstants {
  std::int32_t secondTerrainOriginX = 0;  // cells; the second terrain lies at (x, z) x 2.5
  std::int32_t secondTerrainOriginZ = 0;
  std::int32_t mainCoarseCellsX = 0;
  std::int32_t mainCoarseCellsZ = 0;
  std::int32_t secondCoarseCellsX = 0;
  std::int32_t secondCoarseCellsZ = 0;
  std::int32_t battleVertexCountX = 0;
  std::int32_t battleVertexCountZ = 0;
  std::int32_t battleCoarseCellsX = 0;
  std::int32_t battleCoarseCellsZ = 0;
};
DerivedGridConstants DeriveGridConstants(const StageMapConstants& constants);
const DerivedGridConstants& GridConstants();

// The current season record: the second value is the season 0..3.
struct StageSeasonRecord {
  std::int32_t value0 = 0;
  std::int32_t season = 0;
  std::int32_t value2 = 0;
  std::int32_t value3 = 0;
};

// The three terrain sets by their index in the terrain files' loaders.
enum class StageMapSet : std::uint8_t { kStrategy = 0, kSecond = 1, kBattle = 2 };
inline constexpr std::size_t kStageMapSetCount = 3;

// A cell rectangle in terrain cells: left and top inclusive, right and bottom exclusive for
// the normals (vertex ranges), as the callers pass them.
struct StageCellRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// A model's bounds in the model table, in the model's own space.
struct StageModelBox {
  float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
  float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
};
// The model-table indexes that float on the surface (water included) at a fixed rise.
inline constexpr std::int32_t kFloatingModelFirst = 88;
inline constexpr std::int32_t kFloatingModelLast = 93;
inline constexpr float kFloatingModelRise = 0.2f;
// The largest height difference between a part and the ground under its corners that still
// counts as flat.
inline constexpr float kFlatPartTolerance = 0.25f;

// An object standing on the map that follows the ground (model placement).
class IStageGroundObject {
 public:
  virtual ~IStageGroundObject() = default;
  virtual bool IsVisited() const = 0;
  virtual void SetVisited(bool visited) = 0;
  virtual void SnapToGround() = 0;
};
// The object that owns an occupancy cell (one map cell: 2 x 2 terrain cells), or null.
class IStageCellObjects {
 public:
  virtual ~IStageCellObjects() = default;
  virtual IStageGroundObject* ObjectOnCell(std::uint32_t occupancyX, std::uint32_t occupancyZ) = 0;
};

class CMapSceneryModelLibrary;
class CStageRender;
struct SceneryModelBounds;

// The renderer's own answer to which model stands on an occupancy cell: the model in use of
// the marker, facility or castle pool that the cell's owner bit and slot name.
class CStageCellOccupants final : public IStageCellObjects {
 public:
  explicit CStageCellOccupants(CStageRender& stage) : stage_(stage) {}
  IStageGroundObject* ObjectOnCell(std::uint32_t occupancyX, std::uint32_t occupancyZ) override;

 private:
  // One pool slot as a ground object; made on first use.
  class Occupant final : public IStageGroundObject {
   public:
    Occupant(CStageRender& stage, CStagePlacedObject& model) : stage_(stage), model_(model) {}
    bool IsVisited() const override { return visited_; }
    void SetVisited(bool visited) override { visited_ = visited; }
    void SnapToGround() override;

   private:
    CStageRender& stage_;
    CStagePlacedObject& model_;
    bool visited_ = false;
  };
  template <class Pool>
  IStageGroundObject* OccupantOf(std::vector<Occupant>& occupants, Pool& pool, std::int32_t slot);

  CStageRender& stage_;
  std::vector<Occupant> markers_;
  std::vector<Occupant> facilities_;
  std::vector<Occupant> castles_;
};

// The three pools whose models own occupancy cells.
enum class StageModelPool : std::uint8_t { kMarker = 0, kFacility = 1, kBase = 2 };

// The world's bases as placement asks them: the id of the base whose display model is the
// given model, -1 for none.
class IStageBaseModelLink {
 public:
  virtual ~IStageBaseModelLink() = default;
  virtual std::int32_t BaseOfModel(const CStageObject& model) const = 0;
};
// The map-object effect player's registry of base models.
class IStageBaseModelEffects {
 public:
  virtual ~IStageBaseModelEffects() = default;
  virtual void RegisterBaseModel(CStageObject& model) = 0;
  virtual void UnregisterBaseModel(CStageObject& model) = 0;
  // The map objects are placed afresh: every registration goes.
  virtual void ResetRegistrations() {}
};

// The roles of the renderer's device-bound members in its device events.
enum class StageDeviceRole : std::uint8_t {
  kShaderSet,
  kModelLibrary,  // the program's scenery model library, when it exists
  kFarBlocks,
  kSecondFarBlocks,
  kNearDetail,
  kSecondNearDetail,
  kGround,      // the sea planes
  kOverlay,     // the terrain overlay
  kState,       // the sky
  kZoomScaled,  // the province borders
  kRoad,
  kLine,
};
inline constexpr std::size_t kStageDeviceRoleCount = 12;

// The environment values the sky backdrop reads: three sky colour triples (0..1; the
// graphics settings pick one) and the horizon factor that mixes the top band with a darker
// copy of the sky colour (1: none).
struct StageBackdropSky {
  std::array<std::array<float, 3>, 3> skyColours{};
  float horizonFactor = 1.0f;
};
// One backdrop vertex: position, then an ARGB colour at byte 12.
struct StageBackdropVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::uint32_t colour = 0;
};
static_assert(sizeof(StageBackdropVertex) == 16);
inline constexpr std::int32_t kStageBackdropVertices = 8;
// The sky colour (alpha 255) and the top colour of the backdrop, packed ARGB.
struct StageBackdropColours {
  std::uint32_t sky = 0;
  std::uint32_t top = 0;
};
StageBackdropColours BackdropColours(const StageBackdropSky& sky, std::int32_t highDetail,
                                     std::uint8_t altFlag, std::int32_t optionValue);

// The map data load the renderer runs again on ReloadMapData; answered by the running game.
class IStageMapDataLoad {
 public:
  virtual ~IStageMapDataLoad() = default;
  virtual bool LoadMapData() = 0;
};
// The game view's camera controller as the field-battle setup moves it; answered by the
// game view.
class IStageBattleCamera {
 public:
  virtual ~IStageBattleCamera() = default;
  // Sets the controller's distance, moves its target and raises its refresh flag.
  virtual void FocusBattle(float distance, const Vector4& target) = 0;
};

class CMapObject;
// A field battle as its set-up routines lay it out.
struct BattleStageDescriptor {
  std::uint32_t mapKind = 0;  // battle ground 0..4
  std::int32_t layoutGroup = 0;
  // Two per-side counts, then two per-side flags: the layout filter's record.
  std::array<std::int32_t, 4> layoutWords{};
  std::array<std::int32_t, 2> unread{};
  const CMapObject* centreObject = nullptr;  // the base the battle is about, may be null
};
// Archive files and sky offset of each battle ground.
struct BattleGroundFiles {
  std::uint32_t terrainFile;
  std::uint32_t placementFile;
  std::uint32_t groundObjectFile;
  float skyOffset;
};
inline constexpr std::array<BattleGroundFiles, 5> kBattleGroundFiles = {{
    {727, 728, 726, 0.0f},
    {732, 733, 731, 0.0f},
    {737, 738, 736, -200.0f},
    {742, 743, 741, 0.0f},
    {747, 748, 746, -200.0f},
}};
// The field battle's terrain height scale and the strategy map's.
inline constexpr std::int32_t kBattleHeightScalePerMille = 450;
inline constexpr std::int32_t kMapHeightScalePerMille = 165;
inline constexpr float kBattleCameraDistance = 300.0f;
// The centre of the battle objects (kind 30): the mean of their x and z; none: (0, 0).
std::array<float, 2> BattleObjectCentre(std::span<const SMapSceneryRecord> placements);
// Stream classes of two layers as one list by size, smallest first, each size with the
// larger of its counts.
std::vector<StreamGroupSize> MergeDetailItemSizes(const std::vector<StreamGroupSize>& a,
                                                  const std::vector<StreamGroupSize>& b);

class CStageRender : public IStageDeviceResource {
 public:
  // Constructs the members in their order; the observer (tests) hears each one.
  explicit CStageRender(IStageMemberObserver* observer = nullptr);
  ~CStageRender() override;
  CStageRender(const CStageRender&) = delete;
  CStageRender& operator=(const CStageRender&) = delete;

  // Writes the cell size, the strategy map's cell and vertex counts and the occupancy
  // factor back into MapConstants().
  static void ResetMapConstants();

  // Points the stage at the default season record (0, 0, 0, 1) when it has none yet.
  void EnsureSeasonRecord();
  const StageSeasonRecord* CurrentSeasonRecord() const { return season_; }
  void SetCurrentSeasonRecord(StageSeasonRecord* record) { season_ = record; }

  // ---- terrain sets
  // Hands a set its arrays (until the renderer's arena carves them); the counts must be the
  // set's own.
  void SetTerrainArrays(StageMapSet set, const StageTerrainArrays& arrays);
  const StageTerrainArrays& TerrainArrays(StageMapSet set) const;
  // 0 selects the strategy map, 1 the field-battle ground: the current counts and arrays
  // and the main terrain's grid follow.
  void SelectMap(std::int32_t mode);
  std::int32_t MapMode() const { return mapMode_; }
  std::uint32_t CellsX() const { return current_.cellsX; }
  std::uint32_t CellsZ() const { return current_.cellsZ; }
  float CellSize() const { return MapConstants().cellSize; }
  // The world position of vertex (0, 0) of the current map.
  float OriginX() const { return 0.0f; }
  float OriginZ() const { return 0.0f; }
  const TerrainVertex* Vertices() const { return current_.vertices; }
  const TerrainCell* Cells() const { return current_.cells; }
  const std::uint8_t* CoarseBytes() const { return current_.coarse; }
  // Block bounds of the current map's surface, for rays that step over the ground: built on
  // SelectMap and on a load into the current map, refreshed by UpdateNormals.
  const CStageHeightPyramid& HeightPyramid() const { return heightPyramid_; }
  // Builds the main terrain's height field over the current map's arrays and the second
  // terrain's over its set at (secondTerrainOriginX, secondTerrainOriginZ) x 2.5: cells of
  // 2.5, blocks of 32 cells, no exclusion rectangles. False when a build fails.
  bool InitTerrainFields();
  CTerrainHeightField& MainTerrain() { return *terrainHeights_; }
  const CTerrainHeightField& MainTerrain() const { return *terrainHeights_; }
  CTerrainHeightField& SecondTerrain() { return *terrainHeights2_; }

  // ---- terrain files ("STAG")
  // Set index 0 (strategy map) or 2 (field-battle ground); false, arrays unchanged, for a
  // file of another kind, size or length.
  bool LoadTerrain(std::span<const std::uint8_t> file, std::int32_t setIndex);
  // The second terrain: H must be 384 and W at least 576; the first W - 576 columns are
  // dropped. Then the second terrain's block bounds are recomputed.
  bool LoadSecondTerrain(std::span<const std::uint8_t> file);
  // The format field of the last file loaded ("1002" or "0002" as a little-endian word),
  // 0 after a refusal.
  std::uint32_t TerrainFileFormat() const { return terrainFormat_; }

  // ---- vertex grid
  std::size_t VertexIndex(std::int32_t x, std::int32_t z) const;
  // Height of vertex (x, z) of the current map (clamped to the grid), in world units.
  float VertexHeight(std::int32_t x, std::int32_t z) const;
  // (x, z), (x + step, z), (x, z + step), (x + step, z + step) as (x, height, z, 1).
  void GetQuadCorners(std::int32_t x, std::int32_t z, std::int32_t step, Vector4 out[4]) const;
  // Normals and tangents of the vertices in the rectangle; border vertices keep theirs. The
  // surface's block bounds over the rectangle follow its heights.
  void UpdateNormals(const StageCellRect& rect);
  // After heights changed: the rectangle widened by one cell (clamped to the map), or the
  // whole map for null; re-snaps the objects on it, then recomputes the normals.
  void OnTerrainChanged(const StageCellRect* rect);
  void ResnapObjectsIn(const StageCellRect& rect);
  // The objects ResnapObjectsIn finds on the cells: by default (and for null) the models the
  // occupancy cells name.
  void SetCellObjects(IStageCellObjects* objects) {
    cellObjects_ = objects != nullptr ? objects : &occupants_;
  }

  // The renderer's "random" answers are constants and keep no state: the fraction is
  // 65537 / 2^32, the integer 1, on every call.
  static constexpr float RandomFraction() { return 1.5259022e-5f; }
  static constexpr std::int32_t RandomInteger() { return 1; }

  // ---- height and ray queries (world units)
  // The higher of the main terrain's ground and water at (x, z).
  float GetSurfaceHeight(const Vector4& position) const;
  float GetSurfaceHeightAt(float x, float z) const;
  // The plane of the terrain triangle under (x, z); false outside the strategy map's cells.
  bool GetTrianglePlane(const Vector4& position, StagePlane* plane) const;
  // y of that plane at (x, z), 0 without a plane.
  float GetTriangleHeight(const Vector4& position) const;
  // Whether the segment start..end hits the surface of terrain cell (cellX, cellZ); water
  // above the ground makes the cell flat at the water height.
  bool IntersectCell(Vector4* hit, const Vector4& start, const Vector4& end, std::int32_t cellX,
                     std::int32_t cellZ) const;

  // ---- cell marks (one bit per strategy-map cell record)
  bool IsCellMarked(const TerrainCell* cell) const;
  void SetCellMark(std::uint32_t cellIndex, bool marked);

  // ---- object cells and height samples
  CStageObjectCells& ObjectCells() { return *objectCells_; }
  // The current terrain's vertex records as height samples: rows along x, columns along z.
  StageSampleGrid SampleGrid() const { return {current_.vertices, sampleRows_, sampleColumns_}; }
  // 1: placed objects are finished later in one batch; otherwise at once.
  std::int32_t CellRegistrationMode() const { return cellRegistrationMode_; }
  void SetCellRegistrationMode(std::int32_t mode) { cellRegistrationMode_ = mode; }
  // Puts an object into one of the renderer's pools over its footprint's cells.
  template <class Pool, class CellCallback>
  std::int32_t PlaceObject(Pool& pool, std::int32_t kind, std::int32_t x, std::int32_t z,
                           std::int32_t direction, std::int32_t category,
                           CellCallback cellCallback) {
    NoteLookChanged();
    return ::PlaceObject(*objectCells_, cellRegistrationMode_, this, pool, kind, x, z, direction,
                         category, cellCallback);
  }

  // ---- model placement and cell occupancy (stage_model_placement.cpp)
  // Positions are in map units, facings in 2-degree steps. Each Place takes a free slot of
  // its pool (a full pool answers -1), places the model and marks its footprint's occupancy
  // cells with the pool's bit and the slot, taking them from any other owner.
  // A facility: `id` is its display category, the owner mark {owner, ownerIndex}, the
  // facility value the spawner's. Kinds 5 and 6 first level the ground under them to its
  // lowest vertex and set the objects around onto it; then the facility snaps to the ground.
  std::int32_t PlaceFacility(std::int32_t kind, std::int32_t x, std::int32_t z,
                             std::int32_t direction, std::int32_t id, std::int32_t owner,
                             std::int32_t ownerIndex, std::int32_t facilityValue);
  // A marker at the height its level byte gives over the terrain.
  std::int32_t PlaceMarker(std::int32_t kind, std::int32_t x, std::int32_t z,
                           std::int32_t direction, std::uint8_t level);
  // A base's castle: `variant` is its layout variant, `id` its display category, the owner
  // mark {owner, ownerIndex}. It snaps to the ground, learns whether its part 36 stands flat
  // (CheckFlatness) and which base it shows (LinkToBase), and joins the effect player.
  std::int32_t PlaceBaseModel(std::int32_t kind, std::int32_t x, std::int32_t z,
                              std::int32_t direction, std::int32_t variant, std::int32_t id,
                              std::int32_t owner, std::int32_t ownerIndex);
  bool RemoveFacility(std::int32_t slot);
  // Leaves the effect player first.
  bool RemoveBaseModel(std::int32_t slot);
  // Frees a slot in use and clears every occupancy cell of its footprint, whoever else
  // overlapped it; false for a slot not in use.
  bool ReleaseSlot(StageModelPool pool, std::int32_t slot);
  // Each releases every slot in use of its pool.
  void ClearFacilities();
  void ClearBaseModels();
  void ClearMarkers();
  // Grid objects lose the grid-object mark of their first footprint cell.
  void ClearDecorations();
  // Clears the four pools, resets them in the order facilities, bases, markers, grid objects
  // (false at the first that fails) and zeroes the occupancy grid.
  bool InitPlacement();
  // Sets the model at the height GroundSnapHeight gives it under its position and facing
  // with its model's record, and rebuilds its placement.
  void SnapToGround(CStagePlacedObject& model);
  // Feature bit 7 (part 36 shown) set, then kept only when the ground (water left out) under
  // the four lower corners of part 36's model record lies within kFlatPartTolerance of the
  // part's height; a part 36 without a model or record keeps it set.
  void CheckFlatness(CStageCastleModel& model);
  // The castle's base map-node id: the base whose display model it is, none for no base.
  void LinkToBase(CStageCastleModel& model);
  // The model table placement and the castles read; the program's scenery model library
  // unless one is given (null: the program's again).
  void SetModelTable(CMapSceneryModelLibrary* library);
  CMapSceneryModelLibrary* ModelTable() const;
  // The bases' display-model link and the map-object effect player (none: no base, no
  // effects).
  void SetBaseModelLink(const IStageBaseModelLink* link) { baseLink_ = link; }
  void SetBaseModelEffects(IStageBaseModelEffects* effects) { baseEffects_ = effects; }
  // The height a model of model-table index `modelIndex` with bounds `box` takes at world
  // (x, z) under its yaw (2-degree steps): on the surface g (water included), sunk until its
  // bottom reaches the lowest ground under its centre and corners (the box's half extents
  // times 0.8, 0.6 for index 224), lifted where ground rises above 90 % of its height. The
  // floating indexes stand kFloatingModelRise above g; without a record (null box) the
  // model stands on g.
  float GroundSnapHeight(float x, float z, std::uint8_t direction, std::int32_t modelIndex,
                         const StageModelBox* box) const;
  // Whether the ground (water left out) under each point lies within kFlatPartTolerance of
  // `height`.
  bool IsGroundLevelUnder(float height, std::span<const Vector4> points) const;

  // ---- model pools
  CStageFacilityModelPool& FacilityModels() { return *facilityModels_; }
  CStageCastleModelPool& CastleModels() { return *castleModels_; }
  CStageMarkerModelPool& MarkerModels() { return *objectPool_; }
  CStageGridObjectPool& GridObjects() { return *mapObjects_; }

  // ---- members
  CStageRenderModule& Module() { return *module_; }
  CStageMaterialSet& Materials() { return *materials_; }
  const ITerrainMaterialSource& MaterialView() const { return materialView_; }
  // Main (0) and second (1) terrain's cells at each level of detail.
  CTerrainDetailCells& DetailCells(std::int32_t terrain) {
    return terrain == 0 ? *terrainDetail_ : *terrainDetail2_;
  }
  CTerrainReducedCells& ReducedCells(std::int32_t terrain) {
    return terrain == 0 ? *terrainReduced_ : *terrainReduced2_;
  }
  CTerrainSheetMesh& Sheet(std::int32_t terrain) {
    return terrain == 0 ? *terrainSheet_ : *terrainSheet2_;
  }
  CTerrainBufferPool& LayerVertexPool() { return layerVertexPool_; }
  CIndexStreamPool& LayerIndexPool() { return layerIndexPool_; }
  // The drawing layers' set-up record: the material set's device, eleven shaders, layer
  // textures and mesh scratch, and the layers' stream pools.
  void FillLayerResources(StageLayerResources& resources);
  CRoadLayer& RoadLayer() { return *roadLayer_; }
  CLineLayer& LineLayer() { return *lineLayer_; }
  // The water of the main (0) and the second (1) terrain's blocks near the camera.
  CWaterSurfaceLayer& NearDetailLayer(std::int32_t terrain) {
    return terrain == 0 ? *nearDetail_ : *nearDetail2_;
  }
  CProvinceBorderLayer& ProvinceBorders() { return *provinceBorders_; }
  CFarMapPlane& FarViewPlane() { return *farViewPlane_; }
  // Its build collects the hilly blocks.
  CAmbientMapEffects& AmbientEffects() { return *ambientEffects_; }
  CSceneryTable& SceneryTable();
  CSceneryImpostorBatch& SceneryImpostors() { return *sceneryImpostors_; }
  CBattleStageLayout& BattleGround() { return *battleGround_; }
  CMapUnitDisplay& UnitDisplay() { return *unitDisplay_; }
  CBattleSceneLink& BattleScene() { return *battleScene_; }
  // The main (0) and the second (1) map-object effect instances.
  CEffectInstanceMap& EffectInstanceMap(std::int32_t index) {
    return index == 0 ? *effectInstances_ : *effectInstances2_;
  }
  CTownGroundPatches& TownPatches() { return *townGround_; }
  CMapTownDisplay& TownDisplay() { return *towns_; }
  CMapMarkerOwner& TerrainOverlay() { return *markerOwner_; }
  CMapMarkerBatch& MarkerBatch() { return *markerLayer_; }
  CMapSceneryPool& SceneryPool() { return *scenery_; }
  CTownWalkers& Walkers() { return *walkers_; }
  CMapAmbientSound& AmbientSound() { return *ambientSound_; }
  CMapGrassField& Grass() { return *grass_; }
  CStrongpointPieces& Strongpoints() { return *strongpointPieces_; }
  CRoadWorksMarkers& RoadWorks() { return *roadWorksMarkers_; }
  CSeaPlaneLayer& SeaPlaneLayer() { return *layerE_; }
  CMapLayerData& LayerData() { return *layerData_; }
  CStageSkyLayer& SkyLayer() { return *layerD_; }
  const CStageSkyLayer& SkyLayer() const { return *layerD_; }
  CSnowCoverTable& Snow() { return *snow_; }
  CloudLayer& Clouds() { return *clouds_; }

  // ---- build, the terrain arena and release (stage_render_build.cpp)
  // The stage root whose camera, device and model lists the build and the passes use; null
  // (tests) leaves those steps out.
  void SetStageRoot(CStageRoot* root) { stageRoot_ = root; }
  CStageRoot* StageRoot() const { return stageRoot_; }
  // Where the build reads its archive files (the resource archives when none is given) and
  // who hears its steps (tests).
  void SetFileSource(IStageFileSource* source) { fileSource_ = source; }
  void SetBuildObserver(IStageBuildObserver* observer) { buildObserver_ = observer; }

  // The terrain arena: one program-wide block that the three terrain sets and the strategy
  // map's cell-visibility bits are carved from, front to back, in kTerrainArenaCarve's order.
  struct TerrainArena {
    std::byte* base = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
  };
  static constexpr std::size_t kTerrainArenaBytes = 38'394'904;
  const TerrainArena& Arena() const { return arena_; }
  // The next `bytes` of the arena; null when they do not fit.
  std::byte* CarveArena(std::size_t bytes);
  // The stage root's device-resource step: resets the arena, carves the ten arrays and hands
  // the sets theirs (the second terrain's coarse bytes included, the current ones none),
  // selects the strategy map and creates the clouds' resources, whose result it answers.
  bool CreateStageResources();
  // The stage root's release step: the clouds, the arena and the model frame always; the
  // built members (block states, shared pools, then each member in its release order) only
  // after Build.
  void ReleaseStageResources();
  // The unit display, the scenery pool, the overlay and the marker batch, then the model
  // table link.
  void ReleaseInstances();

  // Turns the constructed renderer into the strategy-map stage once the terrain file has been
  // read: the material set, both terrains, the block states (all 7), the shared pools, the
  // mesh members and layers in their order, then the view state; `built` is written last.
  // 1, or 0 (logged, `built` still 0) when a block-state array cannot be allocated.
  std::int32_t Build();
  // Binds the second terrain's far blocks and their textures; 1.
  std::int32_t BuildSecondFarBlocks();
  // The terrain steps of Build: each answers the height field's build.
  bool BuildMainTerrain();
  bool BuildSecondTerrain();
  // Build's block states: one byte a block of each terrain, all 7 (refresh); false, both
  // empty and the failure logged, when either cannot be allocated.
  bool AllocateBlockStates();
  // The overlay and marker batch, the scenery pool (file 719) with the scenery table, the
  // walkers, the emptied lists of the strongpoint pieces and road-works markers, and the
  // unit display.
  void BuildInstanceMembers();
  // The town display's links to the members it places into and draws with, its flags reset.
  void BindTownDisplay();
  // The terrain tiles and blocks under a base's town rebuilt.
  void RebuildTownTerrain(const CKyoten& base);
  // The grass field over GrassDescription(); its build's result.
  bool BuildGrass();
  static MapGrassDescription GrassDescription();
  // The block rectangles each terrain's height field is built with.
  static std::span<const TerrainRect> MainTerrainRects();
  static std::span<const TerrainRect> SecondTerrainRects();
  // The map data load's order around Build: terrain file 596 into the strategy map, Build
  // whatever it answered, strategy-map mode, then (only when 596 loaded) file 597 into the
  // second terrain and, when that loads, BuildSecondFarBlocks. False when either file fails.
  bool LoadMapData();
  // The set-up record the layers were built with (kept: they read it while drawing).
  const StageLayerResources& LayerResources() const { return layerResources_; }
  // The frame record the layers are built and drawn with.
  StageFrameState& FrameState() { return frameState_; }

  // ---- level of detail and visibility (stage_render_lod.cpp)
  // The block-centre distances below which levels 0..5 are drawn: the base table, x 0.75 on
  // the field battle, entries 0..4 also x the map's multiplier of the camera-distance option.
  std::array<float, kStageLodLevels> GetLodDistances() const;
  // The per-camera refresh: resolutions, near flag, far-view flags, then both terrains' blocks.
  void UpdateTerrainLod();
  void UpdateMainBlocks();
  // Nothing on the field battle.
  void UpdateSecondBlocks();
  // Puts the block into the mesh member of `level` (0..5) and, near, into the near-detail layer.
  void SetMainBlockLevel(std::uint32_t column, std::uint32_t row, std::int32_t level);
  // Takes the block out of its state's member (and, with removeDetail, out of the near-detail
  // layer); the state becomes 7.
  void ClearMainBlock(std::uint32_t column, std::uint32_t row, bool removeDetail);
  void ClearAllMainBlocks();
  void SetSecondBlockLevel(std::uint32_t column, std::uint32_t row, std::int32_t level);
  void ClearSecondBlock(std::uint32_t column, std::uint32_t row, bool removeDetail);
  void ClearAllSecondBlocks();
  // A drawn block is cleared and the next Update rebuilds it.
  void RebuildMainBlock(std::uint32_t column, std::uint32_t row);
  void RebuildAllBlocks();
  // RebuildMainBlock over the blocks under an object's world rectangle.
  void RebuildBlocksUnder(const Rect2& world);
  // The cell bits are marked afresh, the models near the camera re-selected and the region
  // under the look-at point stored. Nothing before the map's vertex records exist.
  void RefreshVisibility(const obgl::CCamera& camera);
  // Strategy map only: the cells of the drawn blocks near the eye that the camera sees.
  void MarkVisibleCells();
  // Every cell bit of the current map cleared, visibleBounds (width, height, 0, 0).
  void ClearVisibleCells();
  // The object fade, every base and facility model out of the frame, then (below zoom level 4)
  // the ones near the look-at point collected nearest first; the refresh request is cleared.
  void UpdateObjectLod(const obgl::CCamera& camera);
  // The camera the level-of-detail pass reads (null: the stage root's).
  void SetCamera(const obgl::CCamera* camera) { camera_ = camera; }
  const obgl::CCamera* Camera() const;
  // The game view around the renderer (null: no game-view screen).
  void SetViewQuery(IStageViewQuery* query) { viewQuery_ = query; }
  // Hears every block handed to or taken from a mesh member (null: none).
  void SetLodObserver(IStageLodObserver* observer) { lodObserver_ = observer; }
  // The main terrain's two resolution parameters (1 until the first refresh with a game view).
  std::int32_t FirstResolution() const { return firstResolution_; }
  std::int32_t SecondResolution() const { return secondResolution_; }
  // How often UpdateTerrainLod has run.
  std::uint32_t LodRefreshCount() const { return lodRefreshCount_; }
  // A block whose level did not change is rebuilt only while its bit is set.
  bool IsBlockDirty(std::int32_t terrain, std::uint32_t index) const;
  bool NearFlag() const { return nearFlag_ != 0; }
  bool NearFlagChanged() const { return nearFlagChanged_; }
  bool Beyond593() const { return beyond593_; }
  bool BeyondMidZoom() const { return beyondMidZoom_; }
  bool Winter() const { return winter_; }
  // The cells marked visible: left, top inclusive, right, bottom exclusive (empty: (W, H, 0, 0)).
  const StageCellRect& VisibleBounds() const { return visibleBounds_; }
  std::span<const std::uint32_t> VisibleCellWords() const {
    return {&cellMarks_[0], kStageVisibleCellWords};
  }
  std::int32_t LookAtRegion() const { return lookAtRegion_; }
  // The stage's object visibility 0..1 and the object fade the model shaders take from it.
  void SetObjectVisibility(float value) { objectVisibility_ = value; }
  float ObjectFade() const { return objectFade_; }
  // Raised when the models near the camera must be re-selected; the object refresh clears it.
  void RequestObjectRefresh() {
    objectRefreshRequested_ = true;
    NoteLookChanged();
  }
  // A count that moves whenever what the stage shows may have changed other than by the
  // camera, the units and the effects: models placed, moved onto the ground or released,
  // the terrain or the season changed, a build, the town display's changes, and
  // what NoteLookChanged is told. The game view draws the map again when it moved.
  std::uint32_t LookChanges() const;
  void NoteLookChanged() { ++lookChanges_; }
  bool ObjectRefreshRequested() const { return objectRefreshRequested_; }

  // ---- frame update, draw passes, season and service operations (stage_render_frame.cpp)
  // Once a frame before drawing: clouds, scenery, the unit display, the camera-change counter
  // with the visibility refresh and the unit display's distance-gated refresh, the members'
  // updates in their fixed order, then the effect clock.
  void Update();
  // The effect clock alone (shared parameter slot 30), for screens without the full update.
  void AdvanceEffectClock();
  // The terrain pass: near, mid and far meshes, sea floor, the near meshes' overlays, town
  // patches, marks, under the constant depth bias.
  void DrawTerrain();
  // The terrain pass's opaque meshes farthest first and the near ones last instead of nearest
  // first: the same picture at a higher cost, for tests that compare the two.
  void SetNearTerrainDrawnLast(bool last) { nearTerrainDrawnLast_ = last; }
  // The stage view's preparation of a frame, before anything is drawn: the model table's
  // budgets cleared, the shadow queues begun, the scenery pool's drawable elements queued in
  // its own queue and (shadows on) in the shadow queue of instanced or plain casters, and the
  // shadow queues flushed for the shadow pass that opens the frame's targets.
  void PrepareFrame();
  // After the frame is drawn: the model table's frame ends and its texture frames advance.
  void FinishFrame();
  // The instance pass: the scenery pool's queue, the scenery table, grass, walkers.
  void DrawInstances();
  // The map-layer pass: water surfaces and sea planes biased, then (strategy map only) roads,
  // lines, province borders and the far-view plane.
  void Draw();
  // The reflected sky, clouds and main terrain, with user clip plane 0 on; nothing without a
  // map camera or past zoom level 4.
  void DrawReflection();
  // Appends casters within kStageShadowRadius of the camera's look-at point: castles,
  // shown facilities, the scenery pool's entries, then a running battle's box instances of
  // the figures near the camera; stops when `count` reaches kStageShadowCasterLimit.
  void CollectShadowCasters(std::vector<StageShadowCaster>& casters, std::uint32_t& count);
  // The shadow map's caster list of the frame, which the stage root's preparation fills.
  std::vector<StageShadowCaster>& ShadowCasters() { return shadowCasters_; }
  // Brings the season-dependent members to the current season record's season; with force
  // 0 only when it differs from the applied one. 0.
  std::int32_t UpdateSeason(std::int32_t force);

  // Fills the frame record from the stage root, the map constants, the block states, the
  // graphics settings, the environment and the active camera controller.
  void FillFrameState();
  // The game view's camera controller (SetViewQuery; null: no game view, the reflection
  // pass is skipped) and the game view's environment values for the frame record.
  const CMapCameraController* ActiveCamera() const;
  void SetFrameEnvironment(const StageFrameEnvironment& environment) { environment_ = environment; }
  // Who draws the listed models in DrawModels (null: the visible models are not drawn).
  void SetModelRenderer(IStageModelRenderer* renderer) { modelRenderer_ = renderer; }

  // ---- service operations
  // The sky takes the battle time table's state of the slot 0..15.
  void SetBattleTimeState(std::int32_t slot);
  // State 3 for autumn (season 2) at slot 1, else as SetBattleTimeState.
  void SetBattleTimeStateForSeason(std::int32_t season, std::int32_t slot);
  // The sea planes' patch hidden / shown; a non-zero flag makes it immediate (fade 0 / 1,
  // geometry refreshed).
  void SetGroundLayerOff(std::int32_t flag);
  void SetGroundLayerOn(std::int32_t flag);
  // Once a game's world is set up (new or loaded): the road meshes dropped, the static
  // polylines and the world's roads assigned to the map regions and every mesh rebuilt.
  // Until then the road layer has no regions and draws nothing.
  void SetUpRoads();
  // Every road drawn again in full: the suppressed ranges of every road are cleared.
  void ResetRoadState();
  // The road's item position in the road table: the road, or the road count past it.
  std::uint32_t GetRoadInfo(std::uint32_t road) const;
  // The polyline the road's item lies on, or the road count past the table.
  std::uint32_t GetRoadInfoAlt(std::uint32_t road) const;
  // The road takes the width of level `style` with its blocks marked.
  void HighlightRoad(std::uint32_t road, std::int32_t style);
  // Road-works markers by road id: the pool element of the road's marker (null for none);
  // a marker stood beside the road unless on the field-battle map; taken away on either map.
  const std::int32_t* FindObjectEntry(std::int32_t id) const;
  void ShowObjectEntry(std::int32_t id);
  void HideObjectEntry(std::int32_t id);
  // Strongpoint pieces of a map node: on the field-battle map the node waits for the return
  // to the strategy map, else its pieces are stood anew (counting its orders unless value 0).
  void QueueObjectEntry(std::int32_t id, std::int32_t value);
  std::int32_t GetUnitDisplayValue(std::int32_t unit) const;
  // World units; zeros for a unit the display does not know.
  MapUnitRect GetUnitRect(std::int32_t unit) const;
  // The same rectangle in terrain cells.
  MapUnitRect GetUnitCellRect(std::int32_t unit) const;
  bool HasUnitDisplay(std::int32_t unit) const;
  // Stores the mode, clears the overlay selection, tells the material set whether the mode
  // is not 1 and sets the overlay flag to (mode == 1).
  void SetOverlayMode(std::int32_t mode);
  std::int32_t GetOverlayMode() const { return overlayMode_; }
  void SetOverlayFlag(std::int32_t flag) { overlayFlag_ = flag; }
  std::int32_t GetOverlayFlag() const { return overlayFlag_; }
  std::int32_t OverlaySelection() const { return overlaySelection_; }
  void SelectOverlay(std::int32_t selection) { overlaySelection_ = selection; }
  // The model pass: with models enabled, pass flag 0 binds the instance data and draws the
  // visible models with the model renderer (which holds the pass's cameras); the model
  // passes are submitted: pass flag 0 draws their parts through the renderer's model queue,
  // then the marker batch; pass flag 1 (the frame's preparation, before the colour pass)
  // binds the instance data too and queues the parts into the collecting shadow queue.
  // Marks pass-done byte 0 (flag 0) or 1.
  void DrawModels(std::int32_t passFlag);
  void SetModelsEnabled(bool enabled) { modelsEnabled_ = enabled ? 1 : 0; }
  std::uint8_t PassDone(std::int32_t pass) const { return passDone_[pass == 0 ? 0 : 1]; }
  const CStageModelDrawList& ModelPartList() const { return modelParts_; }
  const CStageModelDrawList& ModelBatchList() const { return modelBatches_; }
  // The game view's end-of-frame hook and the game logic's notification: nothing to do.
  void EndFrame() {}
  void Notify() {}

  // ---- device objects, the sky backdrop, the map reset and the field battle
  // (stage_render_device.cpp, stage_render_battle.cpp)
  // The stage's device registry drives the four device events (see "stage device resource"
  // below). These are their strategy-map part: the far blocks of both terrains and the sea
  // planes, and on restore the road and line meshes. During a field battle they wait for
  // ResetToMap.
  void InvalidateMapLayers();
  void RestoreMapLayers();
  // The object a device event reaches in a role; a test puts a double there (null: the
  // member again).
  void SetDeviceMember(StageDeviceRole role, IDeviceObject* object);
  IDeviceObject& DeviceMember(StageDeviceRole role);

  // The sky backdrop: eight vertices just in front of the far plane of the stage root's
  // camera, in the sky colour with a band of the top colour above 0.75 of the screen height.
  // Nothing without a stream (before the first restore) or when the lock fails.
  void FillBackdrop();
  // 0, or E_FAIL without a backdrop shader or when it does not bind.
  gfx9::HRESULT DrawBackdrop(obgl::CDX9GraphicsDevice& device);
  // The rows from the top of a viewport `height` pixels tall that the sea floor under the map
  // leaves open in the frame's view (RowsOpenAboveGround, within the sky dome's footprint):
  // only there can the sky, its haze, the clouds and the backdrop show. The whole height
  // while the floor is not drawn.
  std::int32_t SkyRows(std::int32_t height) const;
  obgl::CDX9VertexStream* BackdropStream() const { return backdropStream_; }
  obgl::CDX9VertexDeclaration* BackdropDeclaration() const { return backdropDeclaration_; }
  std::int32_t BackdropVertexCount() const { return backdropVertexCount_; }
  // The environment's sky colours and horizon factor the backdrop takes its colours from.
  StageBackdropSky& BackdropSky() { return backdropSky_; }
  // The stage root's backdrop and grid shaders (engine shaders, null for none).
  void SetBackdropShaders(obgl::CShader* backdrop, obgl::CShader* grid) {
    backdropShader_ = backdrop;
    gridShader_ = grid;
  }
  obgl::CShader* BackdropShader() const { return backdropShader_; }
  obgl::CShader* GridShader() const { return gridShader_; }

  // The data-load step after Build: the near-detail layers' stream classes of both terrains,
  // merged (the larger count for a shared size), configure the layers' vertex and index pools.
  void PublishDetailItems();
  // Back from a field battle to the strategy map: height scale 165, the map's textures,
  // scenery and layers, the footprints stamped meanwhile and the device work held back.
  void ResetToMap();
  // After a new game or a load: the map's facilities, bases, unit display and layers
  // start afresh, and with the program's display binding over this stage every building of
  // the world shows its model again. 1.
  std::int32_t ReloadMapObjects();
  // Runs the map data load again; false when it fails or there is none.
  bool ReloadMapData();
  void SetMapDataLoad(IStageMapDataLoad* load) { mapDataLoad_ = load; }
  // Marks the unit's rectangle in the main terrain, or keeps it for ResetToMap during a
  // field battle.
  void StampUnitFootprint(std::int32_t unitId);
  // Tests drive the device events and the map switch of a renderer they did not build.
  void SetBuiltForTest(std::int32_t built) { built_ = built; }
  // The battle camera the field-battle setup points at the battle's centre (none: left out).
  void SetBattleCamera(IStageBattleCamera* camera) { battleCamera_ = camera; }
  // Switches the stage to battle ground descriptor->mapKind; 1, or 0 for a kind of 5 or
  // more, a missing terrain file or one LoadTerrain refuses.
  std::int32_t SetupFieldBattle(const BattleStageDescriptor* descriptor);
  // The castle pool slot of the castle that the base display binding over this stage shows
  // for the battle's centre object when it is an active base; -1 for none.
  std::int32_t BattleCastleSlot(const CMapObject* centre) const;
  // The battle ground's scenery placements as its file gave them (the scenery pool places
  // them itself), and the centre the setup found.
  const std::vector<SMapSceneryRecord>& BattlePlacements() const { return battlePlacements_; }
  const Vector4& BattleCentre() const { return battleCentre_; }
  // Whether the sea planes take part in the terrain pass (their floor) and in the map-layer
  // pass: off on a battle ground.
  bool GroundFloorDrawn() const { return groundFloorDrawn_; }
  bool GroundLayerDrawn() const { return groundLayerDrawn_; }

  // ---- the renderer's state shared by its operations
  // 1 once Build has run (written last by it): device events reach the map's members then.
  std::int32_t Built() const { return built_; }
  // One byte per block of the main and the second terrain: 0..5 the level the block is drawn
  // at, 7 in no mesh member. Empty until Build.
  std::span<std::uint8_t> MainBlockStates() { return mainBlockStates_; }
  std::span<std::uint8_t> SecondBlockStates() { return secondBlockStates_; }
  // The camera's view matrix as the last update saw it; a forced refresh overwrites it.
  const Matrix44& SavedViewMatrix() const { return savedViewMatrix_; }
  // The constant depth bias of the terrain and map-layer passes.
  float DepthBias() const { return depthBias_; }
  // The battle ground 0..4 of the last field-battle setup.
  std::int32_t BattleMapIndex() const { return battleMapIndex_; }
  // Unit ids whose footprints wait for the return to the map.
  const std::vector<std::int32_t>& DeferredTerrainEdits() const { return deferredTerrainEdits_; }
  // Device work held back during a field battle for the return to the map.
  std::int32_t RestorePending() const { return restorePending_; }
  std::int32_t InvalidatePending() const { return invalidatePending_; }

  // ---- stage device resource (stage_render_device.cpp)
  // Init3DEnv and Delete3DEnv: once built, the material set, the model library, both far
  // block sets, the main near-detail layer, the sea planes and the terrain overlay, in that
  // order. 0.
  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;
  // Restore3DEnv: E_FAIL for a device whose largest vertex index is below 0xFFFC or when the
  // backdrop stream cannot be made; else the backdrop, the shader states and, once built,
  // every device member, the blocks and one update. 0.
  gfx9::HRESULT RestoreDeviceObjects() override;
  // Invalidate3DEnv: the backdrop and, once built, the blocks and every device member. 0.
  gfx9::HRESULT InvalidateDeviceObjects() override;

 private:
  StageTerrainArrays& SetArrays(StageMapSet set) { return sets_[std::size_t(set)]; }
  // A height field's description over a set's arrays: cells of the map's cell size, blocks of
  // kStageTerrainBlockCells, the second terrain at its origin; no rectangles, no mesh data.
  static TerrainDesc TerrainFieldDesc(const StageTerrainArrays& arrays, bool secondTerrain);
  CStageObjectPool* PoolOf(StageModelPool pool);
  // A model placed at once (not during the stage build) learns at once whether its
  // footprint is shaded on the main terrain.
  void FinishPlacementsOnTheTerrain();
  // The model table's record of a model id; null for ids past the table or without a model.
  const SceneryModelBounds* ModelRecord(std::int32_t modelId) const;
  // Sets the vertices from the model's first footprint cell to that cell + its footprint to
  // the lowest of them, then follows the terrain change.
  void LevelFootprint(const CStageObject& model);
  // The water height of the cell's coarse byte, 0 for none.
  float CellWaterHeight(std::int32_t cellX, std::int32_t cellZ) const;
  // What the strongpoint pieces and road-works markers stand in and beside: the scenery
  // pool, the main terrain and the road layer (members constructed before them).
  StrongpointMarkerLinks MarkerLinks() { return {&*scenery_, &*terrainHeights_, &*roadLayer_}; }
  // The banner batch of the frame: begun with the camera, the strongpoint pieces' banners
  // added, filled; nothing without a built map (the batch keeps what others put in it), a
  // stage root or a camera.
  void FillBannerStrips();
  // The parts of the model passes' lists into a collecting queue, each part an entry of its
  // model id's library slot under the part's matrix; the colour pass with the items' pass
  // values and tints, the shadow pass with the shadow variant. Nothing without a camera.
  void QueueModelParts(CStageDrawCoordinator& queue, bool shadowPass);
  // The colour pass's parts through the model queue, drawn in the scene's current pass.
  void DrawModelQueue();

  std::int32_t mapMode_ = 0;
  // The terrain in use: its arrays (the vertex records are the height samples).
  StageTerrainArrays current_;
  StageTerrainArrays sets_[kStageMapSetCount];

  // The members in their order; the observer comes first so that each can report.
  IStageMemberObserver* observer_;
  StageMember<CStageObjectCells> objectCells_{observer_, "objectCells"};
  StageMember<CStageFacilityModelPool> facilityModels_{observer_, "facilityModels"};
  StageMember<CStageCastleModelPool> castleModels_{observer_, "castleModels"};
  StageMember<CStageMarkerModelPool> objectPool_{observer_, "objectPool"};
  StageMember<CStageGridObjectPool> mapObjects_{observer_, "mapObjects"};
  StageMember<CStageRenderModule> module_;
  StageMember<CTerrainHeightField> terrainHeights_{observer_, "terrainHeights"};
  StageMember<CStageMaterialSet> materials_{observer_, "materials"};
  StageMember<CTerrainDetailCells> terrainDetail_{observer_, "terrainDetail"};
  StageMember<CTerrainReducedCells> terrainReduced_{observer_, "terrainReduced"};
  StageMember<CTerrainSheetMesh> terrainSheet_{observer_, "terrainSheet"};
  StageMember<CTownGroundPatches> townGround_{observer_, "townGround"};
  StageMember<CWaterSurfaceLayer> nearDetail_{observer_, "nearDetailLayer"};
  StageMember<CRoadLayer> roadLayer_{observer_, "roadLayer"};
  StageMember<CLineLayer> lineLayer_{observer_, "lineLayer"};
  StageMember<CMapMarkerOwner> markerOwner_{observer_, "markerOwner"};
  StageMember<CMapMarkerBatch> markerLayer_{observer_, "markerLayer"};
  StageMember<CMapSceneryPool> scenery_{observer_, "scenery"};
  // Made on first use: its 120,000 entries come from the game heap only for a stage that
  // places scenery.
  StageMember<std::unique_ptr<CSceneryTable>> sceneryTable_{observer_, "sceneryTable"};
  StageMember<CSceneryImpostorBatch> sceneryImpostors_{observer_, "sceneryImpostors"};
  StageMember<CTownWalkers> walkers_{observer_, "walkers"};
  StageMember<CStrongpointPieces> strongpointPieces_{observer_, "strongpointPieces", MarkerLinks()};
  StageMember<CRoadWorksMarkers> roadWorksMarkers_{observer_, "roadWorksMarkers", MarkerLinks()};
  StageMember<CMapAmbientSound> ambientSound_{observer_, "ambientSound"};
  StageMember<CProvinceBorderLayer> provinceBorders_{observer_, "provinceBorders"};
  StageMember<CFarMapPlane> farViewPlane_{observer_, "farViewPlane"};
  StageMember<CMapTownDisplay> towns_{observer_, "towns"};
  StageMember<CSeaPlaneLayer> layerE_{observer_, "layerE"};
  StageMember<CMapGrassField> grass_{observer_, "grass"};
  StageMember<CMapLayerData> layerData_{observer_, "layerData"};
  StageMember<CStageSkyLayer> layerD_{observer_, "layerD"};
  StageMember<CSnowCoverTable> snow_{observer_, "snow"};
  StageMember<CAmbientMapEffects> ambientEffects_{observer_, "ambientEffects"};
  StageMember<CMapUnitDisplay> unitDisplay_{observer_, "unitDisplay"};
  StageMember<CBattleStageLayout> battleGround_{observer_, "battleGround"};
  StageMember<CBattleSceneLink> battleScene_{observer_, "battleScene"};
  StageMember<CEffectInstanceMap> effectInstances_{observer_, "effectInstances"};
  StageMember<CEffectInstanceMap> effectInstances2_{observer_, "effectInstances2"};
  StageMember<CTerrainHeightField> terrainHeights2_{observer_, "terrainHeights2"};
  StageMember<CTerrainDetailCells> terrainDetail2_{observer_, "terrainDetail2"};
  StageMember<CTerrainReducedCells> terrainReduced2_{observer_, "terrainReduced2"};
  StageMember<CTerrainSheetMesh> terrainSheet2_{observer_, "terrainSheet2"};
  StageMember<CWaterSurfaceLayer> nearDetail2_{observer_, "nearDetailLayer2"};
  StageMember<CloudLayer> clouds_{observer_, "clouds"};

  // What the coarse terrain levels read of the material set.
  CStageTerrainMaterials materialView_{*materials_};
  // The material set's tile steps reach the snow table through it.
  CStageSnowCover snowCover_{*this};
  // The scenery pool reads the stage through it, and gives its drawable elements to the sink.
  CStageSceneryView sceneryView_{*this};
  CStageScenerySink scenerySink_{*this};
  // The scenery table's model render queue (the towns' buildings).
  CStageSceneryTableQueue sceneryTableQueue_{*this, scenerySink_};
  // The drawing layers' own vertex and index pools (the water meshes borrow from them).
  CTerrainBufferPool layerVertexPool_;
  CIndexStreamPool layerIndexPool_;
  // Set when a terrain is selected: the largest sample row (x) and column (z).
  std::int32_t sampleRows_ = 0;
  std::int32_t sampleColumns_ = 0;
  std::int32_t cellRegistrationMode_ = 0;
  CStageHeightPyramid heightPyramid_;
  std::uint32_t terrainFormat_ = 0;
  StageSeasonRecord* season_ = nullptr;
  CStageCellOccupants occupants_{*this};
  IStageCellObjects* cellObjects_ = &occupants_;
  CMapSceneryModelLibrary* modelTable_ = nullptr;
  const IStageBaseModelLink* baseLink_ = nullptr;
  IStageBaseModelEffects* baseEffects_ = nullptr;
  // The strategy map's cell marks (the cell-visibility bits): the arena's words once the
  // stage resources exist, the renderer's own before.
  std::vector<std::uint32_t> ownCellMarks_;
  std::span<std::uint32_t> cellMarks_;

  // Shared state of the renderer's operations (see the accessors).
  std::int32_t built_ = 0;
  std::vector<std::uint8_t> mainBlockStates_;
  std::vector<std::uint8_t> secondBlockStates_;
  Matrix44 savedViewMatrix_ = IdentityMatrix44();
  float depthBias_ = 0.0001f;
  std::int32_t battleMapIndex_ = 0;
  std::vector<std::int32_t> deferredTerrainEdits_;
  std::int32_t restorePending_ = 0;
  std::int32_t invalidatePending_ = 0;

  // ---- build, the terrain arena and release: state
  CStageRoot* stageRoot_ = nullptr;
  IStageFileSource* fileSource_ = nullptr;
  IStageBuildObserver* buildObserver_ = nullptr;
  TerrainArena arena_;
  StageLayerResources layerResources_;
  StageFrameState frameState_;
  // The per-block mesh-data tables of the two terrains, handed to their height fields.
  std::vector<std::uint16_t> blockMeshData_[2];
  // Tells the observer of a step.
  void BuildStep(std::string_view step);
  // The file's bytes from the file source, after telling the observer its id.
  std::span<const std::uint8_t> ReadStageFile(std::uint32_t fileId);
  // One byte a block of the terrain, all 7; false when the array cannot be allocated.
  bool AllocateBlockStateArray(std::vector<std::uint8_t>& states,
                               const CTerrainHeightField& terrain, std::string_view which);

  // ---- level of detail and visibility: state
  // One terrain's side of the level selection.
  struct LodTerrain {
    std::int32_t index;  // 0 main, 1 second
    CTerrainHeightField& field;
    std::span<std::uint8_t> states;
    std::span<std::uint8_t> dirty;
  };
  LodTerrain LodSide(std::int32_t terrain);
  void UpdateBlocks(const LodTerrain& side);
  void SetBlockLevel(const LodTerrain& side, std::uint32_t column, std::uint32_t row,
                     std::int32_t level);
  void ClearBlock(const LodTerrain& side, std::uint32_t column, std::uint32_t row,
                  bool removeDetail);
  void AddNearDetail(std::int32_t terrain, std::uint32_t column, std::uint32_t row, bool far);
  void RemoveNearDetail(std::int32_t terrain, std::uint32_t column, std::uint32_t row);
  // Sets the bits of the cells in [x0, x0 + width) x [z0, z0 + depth) inside the map and
  // widens visibleBounds over them.
  void MarkCellGroup(std::int32_t x0, std::int32_t z0, std::int32_t width, std::int32_t depth);
  // Whether a block of the main terrain has a detailed mesh (its mesh-data entry is not 0).
  bool BlockHasMeshData(std::uint32_t column, std::uint32_t row) const;

  const obgl::CCamera* camera_ = nullptr;
  IStageViewQuery* viewQuery_ = nullptr;
  IStageLodObserver* lodObserver_ = nullptr;
  std::int32_t firstResolution_ = 1;
  std::int32_t secondResolution_ = 1;
  std::uint32_t lodRefreshCount_ = 0;
  std::array<std::uint8_t, kStageMaxMainBlocks / 8> mainDirtyBits_{};
  std::array<std::uint8_t, (kStageMaxSecondBlocks + 7) / 8> secondDirtyBits_{};
  // Block codes: column (bits 0-5) | row (bits 6-11) | level (bits 12-15).
  std::vector<std::uint16_t> rebuildList_;
  std::vector<std::uint16_t> releaseList_;
  std::int32_t nearFlag_ = 1;
  bool nearFlagChanged_ = true;
  bool beyond593_ = false;
  bool beyondMidZoom_ = false;
  bool winter_ = false;
  StageCellRect visibleBounds_;
  std::int32_t lookAtRegion_ = -1;
  float objectVisibility_ = 1.0f;
  float objectFade_ = 0.0f;
  bool objectRefreshRequested_ = false;
  std::uint32_t lookChanges_ = 0;

  // ---- frame update, draw passes, season and service operations: state
  StageFrameEnvironment environment_;
  std::vector<StageShadowCaster> shadowCasters_;
  // The battle's box instances of the frame, which its casters point into.
  std::vector<Matrix44> battleBoxes_;
  IStageModelRenderer* modelRenderer_ = nullptr;
  CStageModelDrawList modelParts_;
  CStageModelDrawList modelBatches_;
  // The parts of both lists as entries of the library slots' draw owners: drawn at once by
  // the model queue in the colour pass, by the stage root's shadow queue in the shadow pass;
  // their nodes are rewound when the next frame is prepared. The model queue's block comes
  // from an arena of the renderer's own, which outlives it.
  std::unique_ptr<std::byte[]> modelArena_;
  obgl::CMemoryAllocator modelAllocator_;
  CStageDrawCoordinator modelQueue_;
  CSceneryDrawNodes modelNodes_{kStageModelDrawNodes, kStageModelDrawMatrices};
  std::int32_t overlayMode_ = 0;
  std::int32_t overlayFlag_ = 0;
  std::int32_t overlaySelection_ = 0;
  std::uint8_t modelsEnabled_ = 1;
  std::uint8_t passDone_[2] = {};

  // ---- device objects, the sky backdrop, the map reset and the field battle: state
  // Calls the event on each role of the list in order, ignoring the results.
  template <std::size_t N>
  void ForwardDeviceEvent(const std::array<StageDeviceRole, N>& roles,
                          gfx9::HRESULT (IDeviceObject::*event)());
  void ReleaseBackdrop();
  // Steps 4 of Restore3DEnv: the shader states a reset loses.
  void ReapplyShaderStates();
  void StampFootprintNow(std::int32_t unitId);

  // The members that are no device objects themselves, as device objects.
  class MarkerOwnerDevice;
  class ModelLibraryDevice;
  std::unique_ptr<IDeviceObject> markerOwnerDevice_;
  std::unique_ptr<IDeviceObject> modelLibraryDevice_;
  std::array<IDeviceObject*, kStageDeviceRoleCount> deviceDoubles_{};
  obgl::CDX9VertexStream* backdropStream_ = nullptr;
  obgl::CDX9VertexDeclaration* backdropDeclaration_ = nullptr;
  std::int32_t backdropVertexCount_ = 0;
  StageBackdropSky backdropSky_;
  obgl::CShader* backdropShader_ = nullptr;
  obgl::CShader* gridShader_ = nullptr;
  bool backdropOptionSwitch_ = false;
  IStageMapDataLoad* mapDataLoad_ = nullptr;
  IStageBattleCamera* battleCamera_ = nullptr;
  std::vector<SMapSceneryRecord> battlePlacements_;
  Vector4 battleCentre_{};
  bool groundFloorDrawn_ = true;
  bool groundLayerDrawn_ = true;
  bool nearTerrainDrawnLast_ = false;
  // The backdrop objects go with the renderer.
  struct BackdropRelease {
    CStageRender* stage;
    ~BackdropRelease() { stage->ReleaseBackdrop(); }
  };
  BackdropRelease backdropRelease_{this};
};

// Radians of a facing in 2-degree steps, wrapped into [-pi, pi).
float DirectionToAngle(float direction);
// The angle wrapped into [-pi, pi).
float WrapAngle(float angle);
