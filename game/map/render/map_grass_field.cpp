/*
 * Grows grass over a grid of terrain blocks and draws it through the engine's grass scene. Create
 * sets up one heap block with an allocator over it, then the scene, its density levels, the gust
 * and the wind, which all live in that memory and so must go before it. Place counts the
 * grass-growing cells of each block, turns the counts into a level and writes that level's
 * resource id into the scene. Update moves the wind and culls by the camera, and Draw renders the
 * blocks built by then, so Update belongs before Draw in a frame. Both do nothing while the placed
 * count is 0.
 */
#include "game/map/render/map_grass_field.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/math/matrix_builders.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/game_heap.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"

namespace {

// Matches the allocator's alignment shift below: 1 << 4 = 16 bytes, so the block's start is
// aligned as its allocations are.
constexpr std::uint32_t kGrassBlockAlignment = 16;
// The allocator's alignment shift, size-class shift and free-list count.
constexpr int kGrassAlignmentShift = 4, kGrassClassShift = 4, kGrassFreeLists = 16;
// Ground types 1 and 2 grow grass.
constexpr std::uint8_t kGrassGroundA = 1, kGrassGroundB = 2;

// The gust and the wind of the battle's grass.
constexpr float kGrassGustPhaseRate = 0.01f;
constexpr float kGrassGustDirectionBlend = 0.1f;
constexpr float kGrassGustChance = 0.6f;
constexpr float kGrassGustStrengthMin = 1.0f, kGrassGustStrengthMax = 2.0f;
constexpr float kGrassGustHold = 3.0f;
constexpr float kGrassGustStep = 1.0f;
constexpr float kGrassWindSpeedMin = 1.0f, kGrassWindSpeedMax = 5.0f;
constexpr float kGrassWindAmplitudeMin = 0.5f, kGrassWindAmplitudeMax = 2.0f;
constexpr float kGrassWindValues[3] = {10.0f, 1.3f, 0.5f};

// The draw's states: alpha test greater than 128, depth test less-equal.
constexpr std::int32_t kGrassAlphaGreater = 4;
constexpr std::int32_t kGrassAlphaReference = 128;
constexpr std::int32_t kGrassLessEqual = 3;
constexpr std::int32_t kGrassTriangleList = 3;

// The scene hands back the pointer given to SetHeightCallback. Create casts the terrain's const
// away to pass it, and it is restored here, so the ground is read and not changed.
float GrassGroundHeight(float x, float z, void* terrain) {
  return static_cast<const CTerrainHeightField*>(terrain)->GetHeightAt(x, z);
}

}  // namespace

obgl::ModelMaterial CMapGrassField::Material() { return LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, 1}); }

void CMapGrassField::HeapBlockFree::operator()(void* block) const { GameHeapFree(block); }

CMapGrassField::~CMapGrassField() { Release(); }

// The result is 1 even when the block or the scene could not be made; HasBlock and Scene tell how
// far the build came.
std::int32_t CMapGrassField::Create(const MapGrassDescription& description,
                                    const MapGrassFieldSources& sources) {
  Release();
  // 1. The values and the grid.
  shaderValues_ = description.shaderValues;
  blocksX_ = description.blocksX;
  blocksZ_ = description.blocksZ;
  // Integer division: 128 blocks give 2 cells a block, while 100 blocks also give 2 and leave the
  // last 56 of the 256 cells without a block. A count of zero or less gives 0 instead of dividing
  // by zero.
  cellsPerBlockX_ = blocksX_ > 0 ? kCoveredCells / blocksX_ : 0;
  cellsPerBlockZ_ = blocksZ_ > 0 ? kCoveredCells / blocksZ_ : 0;
  resourceParameters_ = description.resourceParameters;
  terrain_ = sources.terrain;
  textures_ = sources.textures;
  // Taken before the block is allocated, so the reference is held even if the allocation fails;
  // Release drops it independently of the block.
  if (textures_ != nullptr) textures_->AddRef();
  placed_ = 0;

  // 2. The block and the allocator over it.
  block_.reset(GameHeapAlloc(std::uint32_t(kBlockBytes), kGrassBlockAlignment));
  // When the allocator cannot be set up the block is freed again, so a non-null block_ means a
  // usable allocator. Release relies on that when it calls Clear.
  if (block_ == nullptr || !allocator_.Initialize(block_.get(), kBlockBytes, kGrassAlignmentShift,
                                                  kGrassClassShift, kGrassFreeLists)) {
    block_.reset();
    return 1;
  }

  // 3., 4. The scene over the allocator, one cell a block, the ground as its height.
  if (sources.device != nullptr && terrain_ != nullptr && blocksX_ > 0 && blocksZ_ > 0) {
    // The X cell size serves both axes, so the covered area is a square of 256 cells a side.
    const float extent = float(kCoveredCells) * terrain_->GetCellSizeX();
    obgl::grass::S_GRASS_SCENE_PARAMETERS parameters;
    parameters.countX = extent;
    parameters.countZ = extent;
    parameters.unit = kSceneUnit;
    parameters.rows = std::uint32_t(blocksZ_);
    parameters.columns = std::uint32_t(blocksX_);
    parameters.maximumBlocks = kSceneMaximumBlocks;
    parameters.maximumDistance = shaderValues_[2];
    parameters.vertexBudget = kSceneVertexBudget;
    scene_.reset(obgl::grass::CScene::Create(sources.device, &allocator_, parameters,
                                             kSceneInstancesPerBlock));
  }
  if (scene_) {
    scene_->SetHeightCallback(GrassGroundHeight, const_cast<CTerrainHeightField*>(terrain_));
    scene_->SetOrigin(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    scene_->SetKeepNearest(true);
  }

  // 5. The levels; 6. the shader.
  SetLevels(description.levels);
  // A null shader or one of another class gives null here: Update then skips the shader values and
  // Draw returns before it touches the device.
  shader_ = dynamic_cast<obgl::CGrassShader*>(sources.shader);

  // 7. The gust and the wind it drives.
  gust_.reset(obgl::CGust::Create(&allocator_));
  if (gust_) {
    gust_->SetPhaseSpeed(kGrassGustPhaseRate);
    gust_->SetTargetDirection(Vector4{1.0f, 0.0f, 1.0f, 0.0f});
    gust_->SetBlendRate(kGrassGustDirectionBlend);
    gust_->SetStrengthRange(kGrassGustStrengthMin, kGrassGustStrengthMax);
    gust_->SetHoldTime(kGrassGustHold);
    gust_->SetFrequency(kGrassGustChance);
  }
  wind_.reset(obgl::grass::CWind::Create(&allocator_));
  if (wind_) {
    wind_->SetFrequencyRange(kGrassWindSpeedMin, kGrassWindSpeedMax);
    wind_->SetAmplitudeRange(kGrassWindAmplitudeMin, kGrassWindAmplitudeMax);
    wind_->SetAttributeValues(kGrassWindValues[0], kGrassWindValues[1], kGrassWindValues[2]);
  }
  return 1;
}

void CMapGrassField::SetLevels(
    std::span<const std::span<const obgl::grass::S_GRASS_ELEMENT_PARAMETERS>> levels) {
  if (!scene_) return;
  // resourceIds_ and elements_ run in parallel, one entry per level. The element pointers belong
  // to the scene's resources, so they are removed while their resource still exists, and both
  // lists are emptied afterwards.
  for (std::size_t level = 0; level < resourceIds_.size(); ++level) {
    if (obgl::grass::CGrassResource* resource = scene_->Resource(resourceIds_[level]))
      for (obgl::grass::CGrassElement* element : elements_[level]) resource->RemoveElement(element);
    if (resourceIds_[level] != 0) scene_->RemoveResource(resourceIds_[level]);
  }
  resourceIds_.clear();
  elements_.clear();
  for (std::span<const obgl::grass::S_GRASS_ELEMENT_PARAMETERS> level : levels) {
    const std::uint32_t created = obgl::grass::CGrassResource::Create(
        *scene_, std::uint32_t(resourceParameters_[1]), std::uint32_t(resourceParameters_[0]));
    const auto id = std::uint8_t(created);
    resourceIds_.push_back(id);
    // The entry is added before the resource is checked, so a level whose resource could not be
    // made still has an empty list and the indices of the two vectors stay in step.
    std::vector<obgl::grass::CGrassElement*>& made = elements_.emplace_back();
    obgl::grass::CGrassResource* resource = scene_->Resource(id);
    if (resource == nullptr) continue;
    for (const obgl::grass::S_GRASS_ELEMENT_PARAMETERS& parameters : level)
      if (obgl::grass::CGrassElement* element = resource->AddElement(parameters))
        made.push_back(element);
  }
}

// The end values are exclusive: columns 30 to 99 and rows 25 to 104. With 2 x 2 cells a block that
// is terrain columns 60 to 199 and rows 50 to 209.
bool CMapGrassField::CountsCells(std::int32_t row, std::int32_t column) {
  return column >= kFirstCountedColumn && column < kEndCountedColumn && row >= kFirstCountedRow &&
         row < kEndCountedRow;
}

std::uint8_t CMapGrassField::GrassCells(std::int32_t row, std::int32_t column) const {
  if (!CountsCells(row, column)) return 0;
  std::int32_t count = 0;
  for (std::int32_t dx = 0; dx < cellsPerBlockX_; ++dx) {
    for (std::int32_t dz = 0; dz < cellsPerBlockZ_; ++dz) {
      const TerrainCell* cell = terrain_->GetCell(std::uint32_t(column * cellsPerBlockX_ + dx),
                                                  std::uint32_t(row * cellsPerBlockZ_ + dz));
      if (cell != nullptr && (cell->material == kGrassGroundA || cell->material == kGrassGroundB))
        ++count;
    }
  }
  // A block of 16 x 16 cells can hold 256 grass cells, which would wrap to 0 in a byte; the clamp
  // keeps it at 255.
  return std::uint8_t(std::min(count, 255));
}

// Returns an index into resourceIds_, or a value of at least levelCount for no grass. For a block
// of 4 cells the thresholds are 3, 2 and 1, and a count must exceed them: 4 cells give level 0, 3
// give level 1, 2 give level 2, and 1 or 0 leaves the block to its neighbours.
std::int32_t CMapGrassField::LevelOf(std::span<const std::uint8_t> counts, std::int32_t row,
                                     std::int32_t column, CRandomStream& random) const {
  const MapGrassThresholds thresholds =
      MapGrassThresholds::ForArea(cellsPerBlockX_ * cellsPerBlockZ_);
  const std::int32_t levelCount = std::int32_t(resourceIds_.size());
  const std::int32_t own = thresholds.Rank(counts[std::size_t(row * blocksX_ + column)]);
  if (own != MapGrassThresholds::kNone) return own;
  // The stream is drawn from just for blocks without a level of their own, so the number of draws
  // depends on the terrain.
  if (!random.Percent(tunables_.neighbourFillChance)) return levelCount;
  std::int32_t level = levelCount;
  for (std::int32_t r = row - 1; r <= row + 1; ++r) {
    for (std::int32_t c = column - 1; c <= column + 1; ++c) {
      if ((r == row && c == column) || r < 0 || c < 0 || r >= blocksZ_ || c >= blocksX_) continue;
      const std::int32_t rank = thresholds.Rank(counts[std::size_t(r * blocksX_ + c)]);
      // The densest neighbour wins, one level thinner: rank 0 gives level 1, rank 2 gives 3, which
      // is no grass when there are three levels. The ranks come from the counts and not from
      // levels already assigned, so a filled block does not spread grass further and the visiting
      // order does not matter.
      if (rank != MapGrassThresholds::kNone) level = std::min(level, rank + 1);
    }
  }
  return level;
}

void CMapGrassField::Place(CRandomStream& random) {
  placed_ = 0;
  if (!scene_ || terrain_ == nullptr) return;
  // The scene's cell heights read again from the ground: a field battle loads its terrain
  // after the scene was made.
  scene_->SetOrigin(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  // The grass cells of every block, in a byte array of the game heap for this placement.
  const std::size_t blocks = std::size_t(blocksX_) * std::size_t(blocksZ_);
  const HeapBlock memory(GameHeapAlloc(std::uint32_t(blocks), 0));
  if (memory == nullptr) return;
  const std::span<std::uint8_t> counts(static_cast<std::uint8_t*>(memory.get()), blocks);
  // All counts are finished before the first level is decided, because LevelOf also looks at the
  // next row and column.
  for (std::int32_t row = 0; row < blocksZ_; ++row)
    for (std::int32_t column = 0; column < blocksX_; ++column)
      counts[std::size_t(row * blocksX_ + column)] = GrassCells(row, column);

  const std::int32_t levelCount = std::int32_t(resourceIds_.size());
  for (std::int32_t row = 0; row < blocksZ_; ++row) {
    for (std::int32_t column = 0; column < blocksX_; ++column) {
      const std::int32_t level = LevelOf(counts, row, column, random);
      // The cell is cleared explicitly, since the scene may still hold grass there from an earlier
      // placement.
      if (level >= levelCount) {
        scene_->SetCell(std::uint32_t(row), std::uint32_t(column), 0);
        continue;
      }
      // Counted blocks span 70 x 80, and the fill reaches one block beyond them, so at most 72 x
      // 82 = 5904 blocks get grass: the default cap of 6000 takes effect only if it is lowered.
      scene_->SetCell(std::uint32_t(row), std::uint32_t(column), resourceIds_[std::size_t(level)]);
      // At the cap the rest of the grid keeps what the scene held.
      if (++placed_ >= tunables_.blockCap) return;
    }
  }
}

void CMapGrassField::Rebuild(CRandomStream& random) {
  Clear();
  Place(random);
}

void CMapGrassField::RefreshScene() {
  if (!scene_) return;
  scene_->SetOrigin(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  // Replaces the distance Create gave the scene; the shader's fade in Update still follows
  // shaderValues_.
  scene_->SetMaximumDistance(float(tunables_.fadeValue) * 0.001f * 255.0f, true);
}

void CMapGrassField::Update(const StageFrameState& frame) {
  if (placed_ == 0 || !scene_) return;
  if (gust_ && wind_) {
    // A fixed step per call: the gust advances by frames, not by elapsed time. It moves before the
    // wind, which takes its new state from it.
    gust_->Update(kGrassGustStep);
    wind_->UpdateFromGust(*gust_);
  }
  if (shader_ != nullptr) {
    if (wind_) shader_->SetWind(*wind_);
    shader_->SetEyePosition(frame.camera.eye);
    // The second, third and first values: the fade from near to far, then the scale.
    shader_->SetFarClipBegin(shaderValues_[1]);
    shader_->SetFarClipEnd(shaderValues_[2]);
    shader_->SetNearClip(frame.camera.nearZ);
    shader_->SetScaling(shaderValues_[1], shaderValues_[2], shaderValues_[0], shaderValues_[0]);
  }
  // The camera must be set before the cull, which picks the blocks by it.
  scene_->SetCamera(frame.camera);
  scene_->Cull(scene_->Device());
  // The log shows the field at work: a line whenever the number of built blocks changes.
  const std::int32_t built = BuiltBlocks();
  if (built != loggedBuilt_) {
    loggedBuilt_ = built;
    CProcessLog::Instance().Printf("grass: %d blocks built, wind phase %.4f\r\n", built,
                                   wind_ ? double(wind_->Phase()) : 0.0);
  }
}

void CMapGrassField::Draw(StageFrameState& frame) {
  if (placed_ == 0 || !scene_ || shader_ == nullptr) return;
  obgl::CDX9GraphicsDevice& device = *scene_->Device();
  device.SetCullMode(gfx9::D3DCULL_NONE);
  device.SetAlphaFunc(kGrassAlphaGreater, kGrassAlphaReference);
  device.SetZFunc(kGrassLessEqual);
  device.SetZEnable(true);
  device.SetAlphaTestEnable(true);
  // With blending off, the alpha test alone cuts out the blades: alpha 129 is drawn, 128 is
  // dropped. Blocks therefore need no back-to-front order.
  device.SetAlphaBlendEnable(0, false);
  if (!SetStageShader(frame, shader_)) return;
  const std::uint32_t passes = shader_->GetPassCount();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    // A pass that did not begin is skipped whole, without an EndPass.
    if (!shader_->BeginPass(std::int32_t(pass))) continue;
    shader_->SetMaterial(Material(), textures_, 0);
    // The blocks hold world positions.
    SetStageWorldMatrix(*shader_, IdentityMatrix44());
    // The material and matrix were set inside the begun pass, so they must be committed before the
    // draw calls to take effect.
    shader_->CommitChanges();
    device.SetVertexDeclaration(scene_->VertexDeclaration());
    device.SetIndices(scene_->IndexStream());
    for (std::uint32_t i = 0; i < scene_->BlockCount(); ++i) {
      const obgl::grass::CBlock& block = *scene_->Block(i);
      const std::uint32_t quads = block.InstanceCount();
      // The scene's block slots may be unbuilt or empty; those have nothing to draw.
      if (!block.IsBuilt() || quads == 0 || block.VertexStream() == nullptr) continue;
      device.SetStreamSource(0, block.VertexStream(), sizeof(obgl::grass::S_GRASS_VERTEX), 0);
      device.DrawIndexedPrimitive(kGrassTriangleList, 0,
                                  std::int32_t(quads * obgl::grass::kQuadVertices), 0,
                                  std::int32_t(quads * obgl::grass::kQuadIndices));
    }
    shader_->EndPass();
  }
  shader_->EndPasses();
}

std::int32_t CMapGrassField::BuiltBlocks() const {
  if (!scene_) return 0;
  std::int32_t built = 0;
  for (std::uint32_t i = 0; i < scene_->BlockCount(); ++i)
    built += scene_->Block(i)->IsBuilt() && scene_->Block(i)->InstanceCount() > 0 ? 1 : 0;
  return built;
}

// Can run repeatedly, as Create and the destructor both call it: each pointer is nulled once let
// go. The gust, wind and scene are destroyed first because their memory comes from the allocator,
// which is cleared before its block is freed. The tunables survive into the next Create.
void CMapGrassField::Release() {
  loggedBuilt_ = 0;
  gust_.reset();
  wind_.reset();
  scene_.reset();
  resourceIds_.clear();
  elements_.clear();
  placed_ = 0;
  shader_ = nullptr;
  if (textures_ != nullptr) {
    textures_->Release();
    textures_ = nullptr;
  }
  if (block_ != nullptr) {
    allocator_.Clear();
    block_.reset();
  }
}
