// CMapGrassField: the billboard grass of the field-battle map. It drives the engine's grass
// scene over a 1 MiB allocator of its own: one grass resource per density level, each cell of
// the scene (a block of the battle ground) given the level its grass-growing terrain cells
// call for, the wind moved by a gust, and the built blocks drawn with the stage's grass
// shader. The field
// battle's build places the grass; the return to the strategy map clears it, so the strategy
// map shows none.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/model/model_tables.h"
#include "engine/scenery/grass/grass_scene.h"
#include "engine/scenery/grass/grass_shader.h"
#include "engine/scenery/grass/wind.h"
#include "engine/scenery/gust.h"
#include "engine/scenery/scenery_ptr.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
class CShader;
}  // namespace obgl
class CRandomStream;
class CTerrainHeightField;
struct StageFrameState;

// What Create builds the field from.
struct MapGrassDescription {
  // Scale, near and far distance: the far distance is the scene's maximum grass distance;
  // every frame the grass shader's far clip runs from the near to the far distance, and its
  // width and height scale is the scale.
  std::array<float, 3> shaderValues{};
  std::int32_t blocksX = 0;
  std::int32_t blocksZ = 0;
  // The atlas layout of every grass resource: columns, then rows (the engine takes the
  // second value first).
  std::array<std::int32_t, 2> resourceParameters{};
  // Per density level, densest first, the parameters of its grass elements.
  std::span<const std::span<const obgl::grass::S_GRASS_ELEMENT_PARAMETERS>> levels;
};

// The field's program data.
struct MapGrassTunables {
  // Placement stops once this many blocks have grass.
  std::int32_t blockCap = 6000;
  // Percent chance that a block with too little grass of its own takes its neighbours'.
  std::int32_t neighbourFillChance = 100;
  // RefreshScene sets the scene's maximum grass distance to value x 0.001 x 255.
  std::int32_t fadeValue = 165;
};

// What the field reads of the stage.
struct MapGrassFieldSources {
  obgl::CDX9GraphicsDevice* device = nullptr;
  // The ground: its cells' ground types and heights; must outlive the field's use.
  const CTerrainHeightField* terrain = nullptr;
  // The material set's grass slot: a shader of another class leaves the field undrawn.
  obgl::CShader* shader = nullptr;
  // The stage's grass texture context: the atlas the blocks' texture coordinates address
  // (the field holds a reference until Release). None leaves the sampler empty.
  obgl::CDX9TexContext* textures = nullptr;
};

// The three counts of grass cells a block's level is decided by: 75, 50 and 25 percent of
// its cells (integer division).
struct MapGrassThresholds {
  std::int32_t t75 = 0;
  std::int32_t t50 = 0;
  std::int32_t t25 = 0;

  static constexpr MapGrassThresholds ForArea(std::int32_t cells) {
    return {cells * 75 / 100, cells * 50 / 100, cells * 25 / 100};
  }
  // 0 above t75, 1 above t50, 2 above t25, kNone otherwise: a block's own level, and one less
  // than what it gives an empty neighbour.
  static constexpr std::int32_t kNone = 3;
  constexpr std::int32_t Rank(std::int32_t count) const {
    return count > t75 ? 0 : count > t50 ? 1 : count > t25 ? 2 : kNone;
  }
};

class CMapGrassField {
 public:
  // The grass covers the first kCoveredCells x kCoveredCells cells of the terrain.
  static constexpr std::int32_t kCoveredCells = 256;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  // Only blocks of these columns and rows have their cells counted.
  static constexpr std::int32_t kFirstCountedColumn = 30, kEndCountedColumn = 100;
  static constexpr std::int32_t kFirstCountedRow = 25, kEndCountedRow = 105;
  // The scene's fixed values: unit, blocks kept at most, vertex budget, instances a block.
  static constexpr float kSceneUnit = 0.01f;
  static constexpr std::uint32_t kSceneMaximumBlocks = 160;
  static constexpr std::uint32_t kSceneVertexBudget = 8'388'608;
  static constexpr std::uint32_t kSceneInstancesPerBlock = 1024;

  // The material the blocks are drawn with: one texture (the grass texture context's first,
  // at texture usage 1) and one texture coordinate set.
  static obgl::ModelMaterial Material();

  CMapGrassField() = default;
  ~CMapGrassField();
  CMapGrassField(const CMapGrassField&) = delete;
  CMapGrassField& operator=(const CMapGrassField&) = delete;

  // Takes the block and its allocator, creates the scene, its levels, the shader's use, the
  // gust and the wind; 1. Without a device, a terrain, the block or a scene the field stays
  // empty and draws nothing. A field created before is released first.
  std::int32_t Create(const MapGrassDescription& description, const MapGrassFieldSources& sources);
  // Destroys every resource with its elements, then one resource per level with the level's
  // elements.
  void SetLevels(std::span<const std::span<const obgl::grass::S_GRASS_ELEMENT_PARAMETERS>> levels);
  // Decides every block's grass from the terrain; the neighbour fill's chance comes from the
  // stream, so the map leaves the game's sequence alone. The scene first takes the ground's
  // heights afresh.
  void Place(CRandomStream& random);
  // Nothing is updated or drawn until the next Place.
  void Clear() { placed_ = 0; }
  void Rebuild(CRandomStream& random);
  // The scene's origin back home and its maximum distance to 42.075 (fade value 165): the
  // scene drops its built blocks.
  void RefreshScene();
  // Per frame while blocks are placed: the gust and the wind, the shader's wind, eye and
  // values, the scene's cull of the blocks in the camera's view.
  void Update(const StageFrameState& frame);
  // Per frame while blocks are placed: the built blocks through the grass shader's passes.
  void Draw(StageFrameState& frame);
  // Gust, wind and scene destroyed, the texture context let go, the allocator cleared, the
  // block freed.
  void Release();

  std::int32_t PlacedBlocks() const { return placed_; }
  // The scene's blocks that hold built grass.
  std::int32_t BuiltBlocks() const;
  MapGrassTunables& Tunables() { return tunables_; }
  obgl::grass::CScene* Scene() const { return scene_.get(); }
  const obgl::CGust* Gust() const { return gust_.get(); }
  const obgl::grass::CWind* Wind() const { return wind_.get(); }
  obgl::CGrassShader* Shader() const { return shader_; }
  obgl::CDX9TexContext* Textures() const { return textures_; }
  // The resource id of each level (0 where the scene had no room: id 0 is never placed).
  std::span<const std::uint8_t> ResourceIds() const { return resourceIds_; }
  const std::vector<std::vector<obgl::grass::CGrassElement*>>& Elements() const {
    return elements_;
  }
  const std::array<float, 3>& ShaderValues() const { return shaderValues_; }
  std::int32_t CellsPerBlockX() const { return cellsPerBlockX_; }
  std::int32_t CellsPerBlockZ() const { return cellsPerBlockZ_; }
  bool HasBlock() const { return block_ != nullptr; }
  obgl::CMemoryAllocator& Allocator() { return allocator_; }

 private:
  struct HeapBlockFree {
    void operator()(void* block) const;
  };
  using HeapBlock = std::unique_ptr<void, HeapBlockFree>;

  static bool CountsCells(std::int32_t row, std::int32_t column);
  std::uint8_t GrassCells(std::int32_t row, std::int32_t column) const;
  std::int32_t LevelOf(std::span<const std::uint8_t> counts, std::int32_t row, std::int32_t column,
                       CRandomStream& random) const;

  // The allocator and its block first: the objects in it go before them.
  HeapBlock block_;
  obgl::CMemoryAllocator allocator_;
  obgl::SceneryPtr<obgl::grass::CScene> scene_;
  obgl::SceneryPtr<obgl::grass::CWind> wind_;
  obgl::SceneryPtr<obgl::CGust> gust_;
  std::vector<std::uint8_t> resourceIds_;
  std::vector<std::vector<obgl::grass::CGrassElement*>> elements_;
  std::int32_t placed_ = 0;
  std::int32_t loggedBuilt_ = 0;
  obgl::CGrassShader* shader_ = nullptr;
  obgl::CDX9TexContext* textures_ = nullptr;
  const CTerrainHeightField* terrain_ = nullptr;
  std::array<float, 3> shaderValues_{};
  std::array<std::int32_t, 2> resourceParameters_{};
  std::int32_t blocksX_ = 0;
  std::int32_t blocksZ_ = 0;
  std::int32_t cellsPerBlockX_ = 0;
  std::int32_t cellsPerBlockZ_ = 0;
  MapGrassTunables tunables_;
};
