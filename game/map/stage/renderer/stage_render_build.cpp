// The renderer's build, its terrain arena and its release: what turns a constructed
// CStageRender into the drawable strategy-map stage and takes it apart again.
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "game/map/geometry/clip_tests.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/render/stage_shaders.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_frame.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_display_binding.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/map_units.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/town_display.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/ground/stage_terrain_file.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// The terrain files the map data load reads.
constexpr std::uint32_t kBuildStrategyTerrainFile = 596;
constexpr std::uint32_t kBuildSecondTerrainFile = 597;
// The layer files the build reads, in its order.
constexpr std::uint32_t kBuildRoadLayerFile = 722;
constexpr std::uint32_t kBuildLineLayerFile = 721;
constexpr std::uint32_t kBuildSceneryFile = 719;
constexpr std::uint32_t kBuildSnowCellFile = 723;
constexpr std::uint32_t kBuildAmbientSoundFile = 724;
constexpr std::uint32_t kBuildProvinceBorderFile = 2423;

// The grass's four density levels, densest first, each with an element of either atlas row
// (the resources' atlas is one column of two rows); the densities quarter from level to level.
constexpr obgl::grass::S_GRASS_ELEMENT_PARAMETERS BuildGrassType0(float density) {
  return {0, 0, 0.8f, 0.05f, 0.5f, 0.05f, density, 0, 0};
}
constexpr obgl::grass::S_GRASS_ELEMENT_PARAMETERS BuildGrassType1(float density) {
  return {1, 0, 0.6f, 0.04f, 0.5f, 0.04f, density, 0, 0};
}
constexpr std::array<obgl::grass::S_GRASS_ELEMENT_PARAMETERS, 2> kBuildGrassLevel0 = {
    BuildGrassType0(15000), BuildGrassType1(45000)};
constexpr std::array<obgl::grass::S_GRASS_ELEMENT_PARAMETERS, 2> kBuildGrassLevel1 = {
    BuildGrassType0(5000), BuildGrassType1(15000)};
constexpr std::array<obgl::grass::S_GRASS_ELEMENT_PARAMETERS, 2> kBuildGrassLevel2 = {
    BuildGrassType0(2500), BuildGrassType1(7500)};
constexpr std::array<obgl::grass::S_GRASS_ELEMENT_PARAMETERS, 2> kBuildGrassLevel3 = {
    BuildGrassType0(1250), BuildGrassType1(3750)};
constexpr std::array<std::span<const obgl::grass::S_GRASS_ELEMENT_PARAMETERS>, 4>
    kBuildGrassLevels = {kBuildGrassLevel0, kBuildGrassLevel1, kBuildGrassLevel2,
                         kBuildGrassLevel3};

constexpr std::uint32_t kBuildMidMeshLevels = 6;
constexpr std::int32_t kBuildTownTexelsPerQuad = 4;  // each quad of a town patch has 4 x 4 texels
// A block state that asks the first refresh to rebuild the block.
constexpr std::uint8_t kBlockNeedsRefresh = 7;

constexpr TerrainRect kBuildMainRects[] = {{0, 0, 15, 9},   {15, 0, 39, 9},   {42, 14, 48, 24},
                                           {6, 21, 18, 24}, {22, 21, 28, 24}, {39, 18, 42, 24},
                                           {4, 9, 15, 11},  {17, 9, 27, 12}};
constexpr TerrainRect kBuildSecondRects[] = {{0, 0, 6, 5}, {14, 0, 18, 3}, {15, 9, 18, 12}};
// The second terrain's texture covers the strategy map's: its share of it on each axis.
constexpr float kSecondTextureScaleX = 0.30419922f;
constexpr float kSecondTextureScaleZ = 0.40283203f;

// The arena's arrays in carve order.
enum class BuildArenaArray : std::uint8_t {
  kSecondCells,
  kSecondVertices,
  kVisibleCells,
  kStrategyCells,
  kStrategyVertices,
  kBattleCells,
  kBattleVertices,
  kStrategyCoarse,
  kSecondCoarse,
  kBattleCoarse,
};
constexpr std::size_t kArenaArrayBytes[] = {576 * 384 * sizeof(TerrainCell),
                                            577 * 385 * sizeof(TerrainVertex),
                                            (1536 * 768 + 31) / 32 * 4,
                                            1536 * 768 * sizeof(TerrainCell),
                                            1537 * 769 * sizeof(TerrainVertex),
                                            256 * 256 * sizeof(TerrainCell),
                                            257 * 257 * sizeof(TerrainVertex),
                                            384 * 192,
                                            144 * 96,
                                            64 * 64};
constexpr std::size_t kArenaArrayCount = std::size(kArenaArrayBytes);

constexpr std::size_t BuildArenaTotal() {
  std::size_t total = 0;
  for (const std::size_t bytes : kArenaArrayBytes) total += bytes;
  return total;
}
static_assert(BuildArenaTotal() == CStageRender::kTerrainArenaBytes);
static_assert(sizeof(TerrainCell) == 18 && sizeof(TerrainVertex) == 8);

// The program-wide block, in static storage (zeroed, outside the game heap, whose budget it
// would exceed), so that every renderer carves the same addresses. Words, for the alignment
// every array needs.
std::byte* TerrainArenaBlock() {
  static_assert(CStageRender::kTerrainArenaBytes % sizeof(std::uint64_t) == 0);
  static std::uint64_t block[CStageRender::kTerrainArenaBytes / sizeof(std::uint64_t)];
  return reinterpret_cast<std::byte*>(block);
}

// The blocks of the terrain a description builds.
std::size_t BlockCount(const TerrainDesc& desc) {
  return std::size_t(desc.cellsX / desc.blockCellsX) * (desc.cellsZ / desc.blockCellsZ);
}

// A terrain's per-block mesh-data table: the material set's copy of its file (717 or 718), one
// little-endian 16-bit value a block; blocks the file does not reach get 0.
void FillBlockMeshData(std::vector<std::uint16_t>& table, std::span<const std::uint8_t> file,
                       std::size_t blocks) {
  table.assign(blocks, 0);
  const std::size_t count = std::min(blocks, file.size() / 2);
  for (std::size_t i = 0; i < count; ++i)
    table[i] = std::uint16_t(file[2 * i] | file[2 * i + 1] << 8);
}

}  // namespace

std::span<const std::uint8_t> CArchiveStageFileSource::Read(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

// ---- the arena and release ----------------------------------------------------------------

std::byte* CStageRender::CarveArena(std::size_t bytes) {
  if (arena_.base == nullptr || bytes > arena_.capacity - arena_.used) return nullptr;
  std::byte* at = arena_.base + arena_.used;
  arena_.used += bytes;
  return at;
}

bool CStageRender::CreateStageResources() {
  arena_ = {TerrainArenaBlock(), 0, kTerrainArenaBytes};
  current_ = {};
  std::byte* arrays[kArenaArrayCount] = {};
  for (std::size_t i = 0; i < kArenaArrayCount; ++i) arrays[i] = CarveArena(kArenaArrayBytes[i]);
  const auto cells = [&](BuildArenaArray a) {
    return reinterpret_cast<TerrainCell*>(arrays[std::size_t(a)]);
  };
  const auto vertices = [&](BuildArenaArray a) {
    return reinterpret_cast<TerrainVertex*>(arrays[std::size_t(a)]);
  };
  const auto bytes = [&](BuildArenaArray a) {
    return reinterpret_cast<std::uint8_t*>(arrays[std::size_t(a)]);
  };
  const StageMapConstants& c = MapConstants();
  SetArrays(StageMapSet::kStrategy) = {std::uint32_t(c.mapCellsX), std::uint32_t(c.mapCellsZ),
                                       vertices(BuildArenaArray::kStrategyVertices),
                                       cells(BuildArenaArray::kStrategyCells),
                                       bytes(BuildArenaArray::kStrategyCoarse)};
  SetArrays(StageMapSet::kSecond) = {std::uint32_t(c.secondCellsX), std::uint32_t(c.secondCellsZ),
                                     vertices(BuildArenaArray::kSecondVertices),
                                     cells(BuildArenaArray::kSecondCells),
                                     bytes(BuildArenaArray::kSecondCoarse)};
  SetArrays(StageMapSet::kBattle) = {std::uint32_t(c.battleCellsX), std::uint32_t(c.battleCellsZ),
                                     vertices(BuildArenaArray::kBattleVertices),
                                     cells(BuildArenaArray::kBattleCells),
                                     bytes(BuildArenaArray::kBattleCoarse)};
  cellMarks_ = {
      reinterpret_cast<std::uint32_t*>(arrays[std::size_t(BuildArenaArray::kVisibleCells)]),
      kArenaArrayBytes[std::size_t(BuildArenaArray::kVisibleCells)] / 4};
  std::fill(cellMarks_.begin(), cellMarks_.end(), 0u);
  SelectMap(0);
  StageLayerResources resources;
  FillLayerResources(resources);
  return clouds_->Create(resources);
}

void CStageRender::ReleaseStageResources() {
  // The season was applied to the members released here: a stage built after this one (the
  // next program's in the same process) has its first season applied afresh, its mid meshes'
  // textures bound with it.
  StageAppliedSeason() = kStageNoAppliedSeason;
  clouds_->Release();
  arena_.used = 0;
  CStageModelPasses::Get().EndModelFrame();
  // A frame's collection left open would keep its list and scratch block past the stage.
  mapObjects_->EndFrame();
  objectPool_->EndFrame();
  castleModels_->EndFrame();
  facilityModels_->EndFrame();
  // The arena's arrays are invalid from here on: the cell marks go back to the renderer's own
  // words.
  cellMarks_ = ownCellMarks_;
  // The base records stop driving the towns (a build that failed after binding them too).
  if (GetTownDisplay() == &*towns_) SetTownDisplay(nullptr);
  if (built_ == 0) return;
  // The instances and lines go with their members below; the display forgets their ids.
  towns_->ClearTownDisplay();
  mainBlockStates_ = {};
  secondBlockStates_ = {};
  FullDetailPool().Release();
  ReducedDetailPool().Release();
  TerrainIndexPool().Release();

  nearDetail2_->Destroy();
  terrainSheet2_->Release();
  terrainReduced2_->Release();
  terrainDetail2_->Teardown();
  terrainHeights2_->Release();
  provinceBorders_->Release();
  farViewPlane_->Release();
  ambientSound_->Release();
  ambientEffects_->Release();
  snow_->Release();
  layerD_->Release();
  layerE_->Release();
  grass_->Release();
  ReleaseInstances();
  lineLayer_->Release();
  roadLayer_->Release();
  nearDetail_->Destroy();
  // The near-detail layers' pools, configured by the map data load.
  CWaterSurfaceLayer::ResetVertexPool(layerVertexPool_);
  CWaterSurfaceLayer::ResetIndexPool(layerIndexPool_);
  townGround_->Teardown();
  terrainSheet_->Release();
  terrainReduced_->Release();
  terrainDetail_->Teardown();
  materials_->Release();
  terrainHeights_->Release();
  // The device events reach the map's members no more.
  built_ = 0;
}

void CStageRender::ReleaseInstances() {
  unitDisplay_->Release();
  scenery_->Shutdown();
  scenerySink_.Unbind();
  if (*sceneryTable_ != nullptr) (*sceneryTable_)->Reset();
  DestroySceneryInstancePool();
  markerOwner_->Release();
  markerLayer_->Release();
  SetModelTable(nullptr);
  // The program's model table goes with the stage.
  CMapSceneryModelLibrary::DestroyInstance();
}

CSceneryTable& CStageRender::SceneryTable() {
  if (*sceneryTable_ == nullptr) *sceneryTable_ = std::make_unique<CSceneryTable>();
  return **sceneryTable_;
}

// ---- build --------------------------------------------------------------------------------

void CStageRender::BuildStep(std::string_view step) {
  if (buildObserver_ != nullptr) buildObserver_->Step(step);
}

std::span<const std::uint8_t> CStageRender::ReadStageFile(std::uint32_t fileId) {
  BuildStep("file:" + std::to_string(fileId));
  static CArchiveStageFileSource archives;
  IStageFileSource& source = fileSource_ != nullptr ? *fileSource_ : archives;
  return source.Read(fileId);
}

std::span<const TerrainRect> CStageRender::MainTerrainRects() { return kBuildMainRects; }
std::span<const TerrainRect> CStageRender::SecondTerrainRects() { return kBuildSecondRects; }

bool CStageRender::BuildMainTerrain() {
  BuildStep("mainTerrain.Build");
  TerrainDesc desc = TerrainFieldDesc(current_, false);
  FillBlockMeshData(blockMeshData_[0], materials_->Data717(), BlockCount(desc));
  desc.extra = blockMeshData_[0].data();
  desc.rectCount = std::uint32_t(std::size(kBuildMainRects));
  desc.rects = kBuildMainRects;
  const bool built = terrainHeights_->Init(desc) != 0;
  terrainHeights_->SetUvTransform(0.0f, 0.0f, 1.0f, 1.0f);
  return built;
}

bool CStageRender::BuildSecondTerrain() {
  BuildStep("secondTerrain.Build");
  TerrainDesc desc = TerrainFieldDesc(TerrainArrays(StageMapSet::kSecond), true);
  FillBlockMeshData(blockMeshData_[1], materials_->Data718(), BlockCount(desc));
  desc.extra = blockMeshData_[1].data();
  desc.rectCount = std::uint32_t(std::size(kBuildSecondRects));
  desc.rects = kBuildSecondRects;
  const bool built = terrainHeights2_->Init(desc) != 0;
  terrainHeights2_->SetUvTransform(0.0f, 0.0f, kSecondTextureScaleX, kSecondTextureScaleZ);
  return built;
}

bool CStageRender::AllocateBlockStateArray(std::vector<std::uint8_t>& states,
                                           const CTerrainHeightField& terrain,
                                           std::string_view which) {
  const std::size_t count = std::size_t(terrain.GetBlocksZ()) * terrain.GetBlocksX();
  try {
    if (buildObserver_ != nullptr && buildObserver_->FailAllocation(which)) throw std::bad_alloc();
    states.assign(count, kBlockNeedsRefresh);
  } catch (const std::bad_alloc&) {
    states = {};
    CProcessLog::Instance().Printf("stage build: no memory for the %zu block states (%.*s)\r\n",
                                   count, int(which.size()), which.data());
    return false;
  }
  return true;
}

bool CStageRender::AllocateBlockStates() {
  if (AllocateBlockStateArray(mainBlockStates_, *terrainHeights_, "mainBlockStates") &&
      AllocateBlockStateArray(secondBlockStates_, *terrainHeights2_, "secondBlockStates"))
    return true;
  mainBlockStates_ = {};
  secondBlockStates_ = {};
  return false;
}

void CStageRender::BuildInstanceMembers() {
  BuildStep("terrainOverlay.Build");
  markerOwner_->Build({});
  BuildStep("markerBatch.Build");
  markerLayer_->Build({});
  BuildStep("instancePool.Bind");
  scenery_->Initialize(&sceneryView_);
  scenery_->SetSubmitSink(&scenerySink_);
  // The castles line their wall and gate parts up with the pool's anchors.
  castleModels_->SetAnchorSource(&*scenery_);
  if (const std::span<const std::uint8_t> file = ReadStageFile(kBuildSceneryFile); !file.empty())
    scenery_->PlaceList(file, nullptr);
  // The program's model table, loaded from the archives; its follow-up measures the scenery
  // kinds' footprint radii.
  BuildStep("modelLibrary.Instance");
  SceneryModelSources sources;
  sources.afterLoad = [](CMapSceneryModelLibrary& library) {
    InitSceneryKindRadii(SceneryLibraryBounds(library));
  };
  CMapSceneryModelLibrary::Instance(sources);
  BuildStep("sceneryTable.Setup");
  // The table's objects take their model instances from the program's pool.
  CreateSceneryInstancePool();
  SceneryTableLinks links;
  links.owner = this;
  links.drawQueue = &sceneryTableQueue_;
  links.impostors = &*sceneryImpostors_;
  if (stageRoot_ != nullptr) {
    links.effects = &stageRoot_->Effects();
    links.random = &stageRoot_->RandomStream();
  }
  SceneryTable().Setup(links);
  BuildStep("nearEffectLayer.Build");
  TownWalkerLinks walkerLinks;
  walkerLinks.random = links.random;
  walkerLinks.terrain = &*terrainHeights_;
  walkerLinks.lines = &*roadLayer_;
  walkers_->Bind(walkerLinks);
  walkers_->Reset();
  BuildStep("objectEntryMap.Refresh");
  // The pool was placed afresh: what the marks listed of it is gone. They stand again when
  // the map objects are loaded for the game.
  strongpointPieces_->Reset();
  roadWorksMarkers_->Reset();
  BuildStep("unitDisplay.Build");
  unitDisplay_->Build();
}

std::uint32_t CStageRender::LookChanges() const { return lookChanges_ + towns_->Changes(); }

void CStageRender::BindTownDisplay() {
  MapTownDisplayLinks links;
  links.instances = &SceneryTable();
  links.castles = &*castleModels_;
  links.patches = &*townGround_;
  links.terrain = &*terrainHeights_;
  links.lines = &*roadLayer_;
  // The library is made after the build: looked up when a model is measured.
  links.typeBounds = [](std::uint32_t type, Vec3& min, Vec3& max) {
    const CMapSceneryModelLibrary* library = CMapSceneryModelLibrary::Get();
    return library != nullptr && SceneryLibraryBounds(*library)(type, min, max);
  };
  if (stageRoot_ != nullptr) {
    links.effects = StageTownEffectHooks(stageRoot_->Effects(), [this]() -> const CKyoten* {
      const obgl::CCamera* camera = Camera();
      if (camera == nullptr) return nullptr;
      return FindNearestKyoten(MapPoint{std::int32_t(camera->target.x * 64.0f / 5.0f),
                                        std::int32_t(camera->target.z * 64.0f / 5.0f)});
    });
  }
  links.stage.refreshTerrain = [this](const CKyoten& base) { RebuildTownTerrain(base); };
  links.stage.rebuildTerrainRect = [this](const CKyoten& base) { RebuildTownTerrain(base); };
  // Re-adding the base's main building updates its model in place.
  links.stage.refreshBaseModel = [](const CKyoten& base) {
    CMapDisplayBinding* binding = GetMapDisplayBinding();
    if (binding != nullptr && base.GetMainBuilding() != nullptr)
      binding->AddBaseDisplay(const_cast<CKyoten*>(&base), *base.GetMainBuilding());
  };
  links.stage.markMainViewForRefresh = [this]() { RequestObjectRefresh(); };
  links.ground.rebuildTerrainBlock = [this](std::uint32_t column, std::uint32_t row) {
    RebuildMainBlock(column, row);
  };
  // The detail towns gather where the map camera goes: its move's end while it moves,
  // else the stage camera's look-at point.
  links.ground.cameraFocus = [this]() -> std::optional<Vector4> {
    if (const CMapCameraController* controller = ActiveCamera();
        controller != nullptr && controller->IsMoving())
      return controller->GetMoveEndPosition();
    const obgl::CCamera* camera = Camera();
    if (camera == nullptr) return std::nullopt;
    return Vector4{camera->target.x, camera->target.y, camera->target.z, 1.0f};
  };
  links.ground.boxInFrustum = [this](const std::array<Vector4, 8>& points) {
    const obgl::CCamera* camera = Camera();
    return camera == nullptr || BoxMayBeVisible(points, camera->viewProjectionMatrix);
  };
  // Field battles draw no town detail.
  links.ground.displayMode = [this]() { return MapMode(); };
  links.ground.baseFocus = [this](const CKyoten& base) -> std::optional<Vector4> {
    const MapPoint p = base.GetPosition();
    return MapCellToWorld(*this, MapCell{p.x / kUnitPointsPerCell, p.y / kUnitPointsPerCell});
  };
  towns_->Bind(links);
  towns_->ResetTownDisplayFlags();
  // While the map exists the base records drive its towns.
  SetTownDisplay(&*towns_);
}

void CStageRender::RebuildTownTerrain(const CKyoten& base) {
  const STownLayoutEntry* layout = FindTownEntry(TownNodeOf(&base));
  if (layout == nullptr) return;
  const TownCellBounds& b = layout->cellBounds;
  terrainHeights_->RebuildTileRect(b[0], b[1], b[2], b[3]);
  const float sx = terrainHeights_->GetCellSizeX();
  const float sz = terrainHeights_->GetCellSizeZ();
  const float ox = terrainHeights_->GetOriginX();
  const float oz = terrainHeights_->GetOriginZ();
  RebuildBlocksUnder(Rect2{ox + float(b[0]) * sx, oz + float(b[1]) * sz, ox + float(b[2]) * sx,
                           oz + float(b[3]) * sz});
}

MapGrassDescription CStageRender::GrassDescription() {
  MapGrassDescription d;
  d.shaderValues = {1.0f, 20.0f, 40.0f};
  d.blocksX = d.blocksZ = 128;
  d.resourceParameters = {1, 2};
  d.levels = kBuildGrassLevels;
  return d;
}

bool CStageRender::BuildGrass() {
  BuildStep("grassLayer.Build");
  MapGrassFieldSources sources;
  // The build's first step gave the layers the material set's device; the engine's before it.
  sources.device = layerResources_.device != nullptr ? layerResources_.device
                                                     : obgl::CDX9GraphicsDevice::GetDevice();
  sources.terrain = &*terrainHeights_;
  sources.shader = layerResources_.Shader(stage_shader_slot::kGrass);
  // The grass atlas: the material set's context of file 1308.
  sources.textures = materials_->Texture(StageTextureSlot::kTextures1308);
  return grass_->Create(GrassDescription(), sources) != 0;
}

std::int32_t CStageRender::Build() {
  NoteLookChanged();
  // 1. The material set, with the stage root's scene and camera.
  BuildStep("shaderSet.Build");
  if (stageRoot_ != nullptr) materials_->Load(stageRoot_->Scene(), &stageRoot_->GetCamera().eye);
  FillLayerResources(layerResources_);

  // 2. Both terrains; 3. their block states.
  BuildMainTerrain();
  BuildSecondTerrain();
  BuildStep("blockStates");
  if (!AllocateBlockStates()) return 0;

  // 4. The shared terrain pools, sized from the main terrain.
  BuildStep("terrainPools");
  SetupFullDetailPool(*terrainHeights_);
  SetupIndexPool(*terrainHeights_);
  SetupReducedDetailPool(*terrainHeights_);

  // 5. The main terrain's meshes; 6. its near-detail water.
  BuildStep("terrainNearMeshes.Bind");
  terrainDetail_->Init(*terrainHeights_, layerResources_);
  BuildStep("terrainMidMeshes.Bind");
  terrainReduced_->Init(*terrainHeights_, materialView_, ReducedDetailPool(), kBuildMidMeshLevels,
                        TerrainRole::kMain);
  BuildStep("terrainFarBlocks.Bind");
  terrainSheet_->Init(*terrainHeights_, materialView_, TerrainRole::kMain);
  terrainSheet_->BindTextures();
  BuildStep("terrainExtraMeshes.Bind");
  townGround_->Init(*terrainHeights_, layerResources_, kBuildTownTexelsPerQuad);
  BuildStep("nearDetailLayer.Bind");
  nearDetail_->Init(&*terrainHeights_, &layerResources_);

  // 7. Roads; 8. the draped lines.
  BuildStep("roadLayer.Setup");
  roadLayer_->Init(10000, 5000, &*terrainHeights_, &layerResources_);
  const std::span<const std::uint8_t> roads = ReadStageFile(kBuildRoadLayerFile);
  if (!roads.empty()) roadLayer_->LoadFromMemory(roads.data(), std::uint32_t(roads.size()));
  BuildStep("lineLayer.Setup");
  lineLayer_->Init(5000, 5000, &*terrainHeights_, &layerResources_);
  const std::span<const std::uint8_t> lines = ReadStageFile(kBuildLineLayerFile);
  if (!lines.empty()) lineLayer_->LoadFromMemory(lines.data(), std::uint32_t(lines.size()));
  lineLayer_->BuildStrips();
  lineLayer_->BuildJunctionCaps();

  // 9. The instance members, the town display and the grass.
  BuildInstanceMembers();
  BindTownDisplay();
  BuildGrass();

  // 10. The sea planes, the sky, the snow cells, the hilly blocks, the ambient sound, the
  // far plane and the province borders.
  BuildStep("groundLayer.Setup");
  layerE_->Build(&*terrainHeights_, &*terrainHeights2_, &layerResources_);
  BuildStep("stateLayer.Setup");
  layerD_->Build(layerResources_, frameState_, &*terrainHeights_);
  BuildStep("cellRecordTable.Load");
  snow_->LoadRecords(ReadStageFile(kBuildSnowCellFile));
  BuildStep("tallBlocks.Build");
  {
    CRandomStream ownRandom;
    ambientEffects_->Build(*terrainHeights_,
                           stageRoot_ != nullptr ? &stageRoot_->Effects() : nullptr,
                           stageRoot_ != nullptr ? stageRoot_->RandomStream() : ownRandom);
  }
  BuildStep("emitterSet.Load");
  ambientSound_->Initialize(*this, ReadStageFile(kBuildAmbientSoundFile));
  BuildStep("farViewLayer.Build");
  farViewPlane_->Build(&*terrainHeights_, &layerResources_);
  BuildStep("zoomScaledLayer.Build");
  provinceBorders_->BuildFromFile(ReadStageFile(kBuildProvinceBorderFile), layerResources_,
                                  *terrainHeights_);

  // 11. The second terrain's meshes and near-detail water.
  BuildStep("secondNearMeshes.Bind");
  terrainDetail2_->Init(*terrainHeights2_, layerResources_);
  BuildStep("secondMidMeshes.Bind");
  terrainReduced2_->Init(*terrainHeights2_, materialView_, ReducedDetailPool(), kBuildMidMeshLevels,
                         TerrainRole::kSecond);
  BuildStep("secondNearDetailLayer.Bind");
  nearDetail2_->Init(&*terrainHeights2_, &layerResources_);

  // 12. The view state; `built` last, which switches the device events on.
  savedViewMatrix_ = IdentityMatrix44();
  depthBias_ = 0.0001f;
  battleMapIndex_ = 0;
  deferredTerrainEdits_.clear();
  BuildStep("built");
  built_ = 1;
  return 1;
}

std::int32_t CStageRender::BuildSecondFarBlocks() {
  BuildStep("secondFarBlocks.Bind");
  terrainSheet2_->Init(*terrainHeights2_, materialView_, TerrainRole::kSecond);
  terrainSheet2_->BindTextures();
  return 1;
}

bool CStageRender::LoadMapData() {
  const std::span<const std::uint8_t> strategy = ReadStageFile(kBuildStrategyTerrainFile);
  const bool loaded = !strategy.empty() && LoadTerrain(strategy, 0);
  Build();
  mapMode_ = 0;
  materials_->Sources().mapMode = 0;
  if (!loaded) return false;
  const std::span<const std::uint8_t> second = ReadStageFile(kBuildSecondTerrainFile);
  if (second.empty() || !LoadSecondTerrain(second)) return false;
  BuildSecondFarBlocks();
  PublishDetailItems();
  return true;
}
