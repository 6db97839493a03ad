// CStageRender's level of detail: which mesh member draws each terrain block, the near-detail
// (water) layer switched with the camera distance, the visible cells and the models near the
// camera.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/camera.h"
#include "game/map/geometry/clip_tests.h"
#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"

namespace {

// An entry is the distance below which its level applies, and the first entry above a block's
// distance wins. Unscaled, a block 1200 away fails 500 and 1000 and takes level 2 from 1500.
constexpr std::array<float, kStageLodLevels> kLodBaseDistanceTable = {500.0f,  1000.0f, 1500.0f,
                                                                      1750.0f, 2000.0f, 6200.0f};
// By the camera-distance option 0..4; the coarsest level's distance is never scaled by it.
constexpr std::array<float, 5> kLodStrategyScale = {0.35f, 0.5f, 0.75f, 1.0f, 1.1f};
// Indexed by the same 0..4 option as the strategy table, and multiplied on top of kLodBattleBase.
constexpr std::array<float, 5> kLodBattleScale = {0.5f, 0.6f, 0.75f, 1.0f, 1.25f};
// Unlike the option scale, this also shortens the coarsest distance: 6200 becomes 4650.
constexpr float kLodBattleBase = 0.75f;
// The field battle's blocks are never drawn coarser than this.
constexpr std::int32_t kLodBattleCoarsest = 4;
// Once the zoom distance passes kLodFarViewDistance, finer levels are raised to this one, with
// exceptions made in UpdateBlocks.
constexpr std::int32_t kLodFarViewLevel = 4;

// A block strictly farther than this gets kBlockFar, which the near-detail layer takes as its far
// flag.
constexpr float kLodFarBlockDistance = 2000.0f;
// Eye to look-at distance up to which the near-detail layer is drawn.
constexpr float kLodNearDetailDistance = 1067.4f;
constexpr double kLodFarViewDistance = 593.0;
constexpr float kLodMidZoomOffset = 1186.0f;
constexpr std::int32_t kLodWinterSeason = 3;
// A block at the mouth of the inland sea whose coarse meshes leave gaps: at most level 1.
constexpr std::uint32_t kLodFineBlockColumn = 3;
constexpr std::uint32_t kLodFineBlockRow = 9;
constexpr std::int32_t kLodFineBlockLevel = 1;

// A row applies to distances strictly below its threshold, so a table must list its thresholds in
// ascending order.
struct LodResolutionRow {
  float threshold;
  std::int32_t first;
  std::int32_t second;
};
constexpr std::array<LodResolutionRow, 4> kLodBattleResolutions = {
    {{8.5f, 4, 32}, {26.0f, 4, 32}, {84.0f, 2, 16}, {128.0f, 2, 16}}};
// The strategy map's last two thresholds follow the zoom table's farthest distance F.
std::array<LodResolutionRow, 6> LodStrategyResolutions(float farthest) {
  // The last four rows carry the same pair, so any distance from 130 up gives 2 and 2 whatever F
  // is. Only the first two thresholds decide a change.
  return {{{52.0f, 8, 4},
           {130.0f, 4, 4},
           {271.0f, 2, 2},
           {774.0f, 2, 2},
           {(farthest + kLodMidZoomOffset) / 2.0f, 2, 2},
           {farthest, 2, 2}}};
}
// Returns a reference into the table passed in. The strategy table is a temporary, so the caller
// has to copy the row within the same expression.
template <std::size_t N>
const LodResolutionRow& LodPickResolution(const std::array<LodResolutionRow, N>& rows,
                                          double distance) {
  for (const LodResolutionRow& row : rows)
    if (double(row.threshold) > distance) return row;
  // A distance at or past the last threshold keeps the last row.
  return rows.back();
}

// Cells are marked around the eye out to this share of the cell view distance.
constexpr float kLodVisibleCellReach = 1.05f;
// Side in cells of the square that is tested and marked as one when a block is only partly in
// view.
constexpr std::int32_t kLodCellGroup = 2;

// The models near the look-at point are re-selected within r = min(250, max(187.5, 3 x the
// eye's x-z distance to it)), below zoom level 4.
constexpr float kLodObjectRadiusMin = 187.5f;
constexpr float kLodObjectRadiusMax = 250.0f;
constexpr float kLodObjectRadiusPerDistance = 3.0f;
// The highest zoom level at which the models are still re-selected.
constexpr std::int32_t kLodObjectZoomLimit = 3;

// A view matrix no camera has: the next frame update sees a change.
constexpr Matrix44 kLodForcedRefreshView{};

// Packs a block into 16 bits: column in bits 0..5, row in bits 6..11, level from bit 12. Column 3,
// row 9, level 1 gives 3 + 576 + 4096 = 4675. Nothing is masked here, so a column or row above 63
// would spill into the next field; the 48 x 24 blocks of the strategy map fit.
std::uint16_t LodBlockCode(std::uint32_t column, std::uint32_t row, std::int32_t level) {
  return std::uint16_t(column | row << 6 | std::uint32_t(level) << 12);
}
std::uint32_t LodCodeColumn(std::uint16_t code) { return code & 0x3Fu; }
// The shift binds before the mask: 4675 >> 6 is 73, and its low six bits are 9.
std::uint32_t LodCodeRow(std::uint16_t code) { return code >> 6 & 0x3Fu; }
std::int32_t LodCodeLevel(std::uint16_t code) { return code >> 12; }

// Bits count from the lowest of each byte, so index 10 is bit 2 of byte 1. The index is not
// checked here; callers keep it inside the span.
bool LodTestBit(std::span<const std::uint8_t> bits, std::uint32_t index) {
  return (bits[index / 8] >> (index % 8) & 1u) != 0;
}
void LodClearBit(std::span<std::uint8_t> bits, std::uint32_t index) {
  bits[index / 8] = std::uint8_t(bits[index / 8] & ~(1u << (index % 8)));
}

// The clamp keeps the saved option a valid index into the five-entry scale tables.
std::int32_t LodCameraFarOption() {
  return std::clamp(CSystemConfig::GetInstance().GetCameraFar(), 0, 4);
}

BoxCorners LodBlockBox(const CTerrainHeightField& field, std::uint32_t column, std::uint32_t row) {
  float corners[8][4];
  field.GetBlockCorners(std::int32_t(column), std::int32_t(row), corners);
  BoxCorners box;
  for (std::size_t i = 0; i < box.size(); ++i)
    box[i] = Vec4{corners[i][0], corners[i][1], corners[i][2], corners[i][3]};
  return box;
}

// The block's centre at height 0.
struct LodBlockCentre {
  float x;
  float z;
};
// The half step moves from the block's corner to its middle: with blocks 32 wide, column 2 is
// centred 80 from the origin.
LodBlockCentre LodCentreOf(const CTerrainHeightField& field, std::uint32_t column,
                           std::uint32_t row) {
  const float width = field.GetCellSizeX() * float(field.GetBlockCellsX());
  const float depth = field.GetCellSizeZ() * float(field.GetBlockCellsZ());
  return {field.GetOriginX() + (float(column) + 0.5f) * width,
          field.GetOriginZ() + (float(row) + 0.5f) * depth};
}

}  // namespace

// Builds the distances afresh from the current option, so a changed setting takes effect at the
// next refresh. In battle with option 0 the first entry is 500 x 0.75 x 0.5 = 187.5, while the
// last is only 6200 x 0.75 = 4650.
std::array<float, kStageLodLevels> CStageRender::GetLodDistances() const {
  const bool battle = mapMode_ != 0;
  const float scale =
      (battle ? kLodBattleScale : kLodStrategyScale)[std::size_t(LodCameraFarOption())];
  std::array<float, kStageLodLevels> out = kLodBaseDistanceTable;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (battle) out[i] *= kLodBattleBase;
    if (i + 1 < out.size()) out[i] *= scale;
  }
  return out;
}

// A camera set explicitly wins over the stage root's. The result is null when neither exists, and
// callers test for that.
const obgl::CCamera* CStageRender::Camera() const {
  if (camera_ != nullptr) return camera_;
  return stageRoot_ != nullptr ? &stageRoot_->GetCamera() : nullptr;
}

// A dirty bit asks for a rebuild even though the block's level stays the same. An index past the
// bit set reads as not dirty.
bool CStageRender::IsBlockDirty(std::int32_t terrain, std::uint32_t index) const {
  const std::span<const std::uint8_t> bits =
      terrain == 0 ? std::span<const std::uint8_t>(mainDirtyBits_) : secondDirtyBits_;
  return index < bits.size() * 8 && LodTestBit(bits, index);
}

// The order matters: the resolutions, the near flag and the zoom flags are settled first because
// UpdateBlocks reads their results. Without a controller the resolutions and zoom flags keep their
// earlier values, and the blocks are still updated.
void CStageRender::UpdateTerrainLod() {
  const obgl::CCamera* camera = Camera();
  if (camera == nullptr) return;
  ++lodRefreshCount_;
  const Vector4 eye = camera->eye;
  const Vector4 target = camera->target;
  const CMapCameraController* controller =
      viewQuery_ != nullptr ? viewQuery_->GameViewCamera() : nullptr;
  const float farthest = GetZoomTableEntry(0);
  const double distance = controller != nullptr ? controller->GetDistance() : 0.0;

  if (controller != nullptr) {
    // Held by value because the strategy table is gone once this statement ends.
    const LodResolutionRow row =
        mapMode_ != 0 ? LodPickResolution(kLodBattleResolutions, distance)
                      : LodPickResolution(LodStrategyResolutions(farthest), distance);
    bool changed = false;
    if (row.first != firstResolution_) {
      firstResolution_ = row.first;
      changed = true;
    }
    if (row.second != secondResolution_) {
      secondResolution_ = row.second;
      changed = true;
    }
    // Meshes built at the old resolution are stale although their levels may not change. Visible
    // blocks are rebuilt through these bits; a culled block keeps its bit until it is next built.
    if (changed) {
      // The bytes the terrains' blocks cover: every block is rebuilt once.
      const auto fill = [](std::span<std::uint8_t> bits, const CTerrainHeightField& field) {
        // Rounded up to whole bytes: 216 blocks take 27 bytes and 1152 take 144. The spare bits of
        // a last partial byte are set too, but UpdateBlocks never reads an index past the block
        // count.
        const std::size_t bytes = (field.GetBlocksX() * field.GetBlocksZ() + 7) / 8;
        std::fill_n(bits.begin(), std::min(bytes, bits.size()), std::uint8_t{0xFF});
      };
      fill(mainDirtyBits_, MainTerrain());
      fill(secondDirtyBits_, SecondTerrain());
    }
  }

  const float dx = eye.x - target.x;
  const float dy = eye.y - target.y;
  const float dz = eye.z - target.z;
  const float dw = eye.w - target.w;
  const std::int32_t near =
      std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw) <= kLodNearDetailDistance ? 1 : 0;
  // Compared before nearFlag_ is overwritten. Both terrains read the result at the end of
  // UpdateBlocks, so it has to hold until the second one is done.
  nearFlagChanged_ = near != nearFlag_;
  nearFlag_ = near;
  if (mapMode_ == 0) {
    if (near != 0)
      SeaPlaneLayer().ShowPatch(false);
    else
      SeaPlaneLayer().HidePatch(false);
  }

  if (controller != nullptr) {
    // Uses the controller's zoom distance, not the eye to look-at distance measured above.
    beyond593_ = distance > kLodFarViewDistance;
    // The same midpoint as the fifth row of LodStrategyResolutions: with F = 2000 it is 1593.
    beyondMidZoom_ = distance > double((farthest + kLodMidZoomOffset) / 2.0f);
    winter_ = season_ != nullptr && season_->season == kLodWinterSeason;
  }
  UpdateMainBlocks();
  UpdateSecondBlocks();
}

// Bundles one terrain with its states and dirty bits so that the block code serves both. Writes
// through the bundle reach the renderer's own arrays.
CStageRender::LodTerrain CStageRender::LodSide(std::int32_t terrain) {
  if (terrain == 0) return {0, MainTerrain(), mainBlockStates_, mainDirtyBits_};
  return {1, SecondTerrain(), secondBlockStates_, secondDirtyBits_};
}

// The table holds one entry per block, row by row, and zero means no mesh. Without a table the
// answer is false for every block.
bool CStageRender::BlockHasMeshData(std::uint32_t column, std::uint32_t row) const {
  const CTerrainHeightField& field = MainTerrain();
  const std::uint16_t* entries = field.GetExtra();
  return entries != nullptr && entries[column + row * field.GetBlocksX()] != 0;
}

void CStageRender::UpdateMainBlocks() { UpdateBlocks(LodSide(0)); }

// A battle leaves the second terrain's blocks and states as they were.
void CStageRender::UpdateSecondBlocks() {
  if (mapMode_ != 0) return;
  UpdateBlocks(LodSide(1));
}

// Works in two stages: it first compares the wanted level of each block with its stored state and
// lists the differences, then applies them. Releases and clears run before the first build, so a
// mesh member has given up its old blocks before it receives new ones.
void CStageRender::UpdateBlocks(const LodTerrain& side) {
  const obgl::CCamera* camera = Camera();
  CTerrainHeightField& field = side.field;
  const std::uint32_t columns = field.GetBlocksX();
  const std::uint32_t rows = field.GetBlocksZ();
  // Checked once against the block count, so the loops below can index the states and dirty bits
  // without further tests.
  const std::size_t count = std::size_t(columns) * rows;
  if (camera == nullptr || count == 0 || side.states.size() < count ||
      side.dirty.size() * 8 < count)
    return;
  const bool main = side.index == 0;
  const bool battle = mapMode_ != 0;
  const std::array<float, kStageLodLevels> distances = GetLodDistances();
  const Vector4 eye = camera->eye;
  const Matrix44& viewProjection = camera->viewProjectionMatrix;

  // The lists are shared by both terrains and must start empty for each.
  rebuildList_.clear();
  releaseList_.clear();
  for (std::uint32_t row = 0; row < rows; ++row)
    for (std::uint32_t column = 0; column < columns; ++column) {
      TerrainBlock* block = field.GetBlock(column, row);
      // An excluded block is passed over, so this loop neither builds nor releases it.
      if (block == nullptr || (block->kind & kBlockExcluded) != 0) continue;
      const LodBlockCentre centre = LodCentreOf(field, column, row);
      const float dx = eye.x - centre.x;
      const float dz = eye.z - centre.z;
      // Distance from the eye to the block's centre at height 0, so the camera's height counts. An
      // eye 400 high and 300 away on the ground gives 500, which is not below 500 and so takes
      // level 1 at scale 1.
      const float w = std::sqrt(dx * dx + eye.y * eye.y + dz * dz);
      block->kind = w > kLodFarBlockDistance ? std::uint8_t(block->kind | kBlockFar)
                                             : std::uint8_t(block->kind & ~kBlockFar);

      // Stays culled when the block lies at or beyond the last distance.
      std::int32_t level = kStageBlockCulled;
      for (std::size_t i = 0; i < distances.size(); ++i)
        if (distances[i] > w) {
          level = std::int32_t(i);
          break;
        }
      // This also turns a culled 7 into 4, so in battle distance alone never removes a block; only
      // the view test below does.
      if (main && battle) level = std::min(level, kLodBattleCoarsest);
      if (level < 6) {
        // Levels 0..3 become 4 while 5 stays, except for the snowed blocks capped below.
        if (beyond593_) {
          level = std::max(level, kLodFarViewLevel);
          // In winter a snowed block is drawn at level 4 exactly.
          if (main && winter_ && Snow().IsCellSnowed(column, row))
            level = std::min(level, kLodFarViewLevel);
        }
        // Applied after the far-view rule so that it wins: a 4 set there comes back to 1.
        if (main && column == kLodFineBlockColumn && row == kLodFineBlockRow)
          level = std::min(level, kLodFineBlockLevel);
        // Overrides the choices above, since such a block has no mesh for a finer level; the sheet
        // draws it.
        if (main && !battle && !BlockHasMeshData(column, row)) level = 5;
        // Tested last so that no earlier rule can bring a block outside the view back.
        if (!BoxMayBeVisible(LodBlockBox(field, column, row), viewProjection))
          level = kStageBlockCulled;
      }

      const std::uint32_t index = column + row * columns;
      const std::uint16_t code = LodBlockCode(column, row, level);
      if (level == side.states[index]) {
        // The level is right, so only a dirty block needs work. If the list is full, the bit stays
        // set and a later refresh tries again.
        if (LodTestBit(side.dirty, index) && level < 6 &&
            rebuildList_.size() < kStageLodListCapacity)
          rebuildList_.push_back(code);
      } else if (level == kStageBlockCulled) {
        // A block that does not fit keeps its old state, so the next refresh finds the same
        // difference. If all 1152 main blocks had to go at once, 152 would wait.
        if (releaseList_.size() < kStageLodListCapacity) releaseList_.push_back(code);
      } else if (rebuildList_.size() < kStageLodListCapacity) {
        rebuildList_.push_back(code);
      }
    }

  for (const std::uint16_t code : releaseList_)
    ClearBlock(side, LodCodeColumn(code), LodCodeRow(code), true);
  // A block that only changes level keeps its near-detail entry.
  for (const std::uint16_t code : rebuildList_) {
    const std::uint32_t index = LodCodeColumn(code) + LodCodeRow(code) * columns;
    // The state is read before ClearBlock overwrites it. For a block that was culled, ClearBlock
    // finds no mesh member to empty.
    ClearBlock(side, LodCodeColumn(code), LodCodeRow(code),
               side.states[index] == kStageBlockCulled);
  }
  for (const std::uint16_t code : rebuildList_) {
    SetBlockLevel(side, LodCodeColumn(code), LodCodeRow(code), LodCodeLevel(code));
    // The bit falls only after the block is built, so blocks left off the list stay marked.
    LodClearBit(side.dirty, LodCodeColumn(code) + LodCodeRow(code) * columns);
  }

  // The full sweep is needed only when the flag flips. Between flips SetBlockLevel and ClearBlock
  // keep the layer in step as blocks come and go.
  if (!nearFlagChanged_) return;
  for (std::uint32_t row = 0; row < rows; ++row)
    for (std::uint32_t column = 0; column < columns; ++column) {
      if (nearFlag_ == 0) {
        // Runs for culled blocks too, so no entry outlives the switch.
        RemoveNearDetail(side.index, column, row);
        continue;
      }
      if (side.states[column + row * columns] >= 6) continue;
      const TerrainBlock* block = field.GetBlock(column, row);
      AddNearDetail(side.index, column, row, (block->kind & kBlockFar) != 0);
    }
}

// The observer is told after the layer has been called, with the far flag as its value.
void CStageRender::AddNearDetail(std::int32_t terrain, std::uint32_t column, std::uint32_t row,
                                 bool far) {
  NearDetailLayer(terrain).BuildBlock(column, row, far);
  if (lodObserver_ != nullptr)
    lodObserver_->OnBlockAdded(terrain, StageLodMember::kNearDetail, column, row, far ? 1 : 0);
}

void CStageRender::RemoveNearDetail(std::int32_t terrain, std::uint32_t column, std::uint32_t row) {
  NearDetailLayer(terrain).FreeBlock(column, row);
  if (lodObserver_ != nullptr)
    lodObserver_->OnBlockRemoved(terrain, StageLodMember::kNearDetail, column, row);
}

// Does not empty the member that held the block before, so a block already drawn must go through
// ClearBlock first. Otherwise its old mesh would stay beside the new one.
void CStageRender::SetBlockLevel(const LodTerrain& side, std::uint32_t column, std::uint32_t row,
                                 std::int32_t level) {
  const std::uint32_t columns = side.field.GetBlocksX();
  const std::size_t index = column + std::size_t(row) * columns;
  // The column needs its own test because the index alone would wrap: with 48 columns, column 48
  // of row 0 is index 48, which is column 0 of row 1.
  if (column >= columns || row >= side.field.GetBlocksZ() || index >= side.states.size()) return;
  const std::int32_t t = side.index;
  const bool battle = side.index == 0 && mapMode_ != 0;
  // Only the strategy map's main terrain knows blocks without a detailed mesh.
  const bool flat = side.index == 0 && !battle && !BlockHasMeshData(column, row);
  const auto heard = [&](StageLodMember member) {
    if (lodObserver_ != nullptr) lodObserver_->OnBlockAdded(t, member, column, row, level);
  };
  if (level == 0 && !flat) {
    // Level 0 with mesh data. A flat block at level 0 falls through to the quad in the next
    // branch.
    DetailCells(t).BuildCell(column, row, mapMode_);
    heard(StageLodMember::kDetail);
  } else if (level <= 4 && flat) {
    ReducedCells(t).UseFallbackQuad(column, row, std::uint32_t(level));
    heard(StageLodMember::kReducedFlat);
  } else if (level >= 1 && level <= 4) {
    ReducedCells(t).BuildCell(column, row, std::uint32_t(level), mapMode_);
    heard(StageLodMember::kReduced);
  } else if (level == 5 && !battle) {
    // The sheet draws from one flag per block, so a changed flag has to be followed by MarkDirty.
    // In battle the main terrain skips this branch, and level 5 is only recorded.
    Sheet(t).SetCellFlag(column, row, true);
    Sheet(t).MarkDirty();
    heard(StageLodMember::kSheet);
  }
  const TerrainBlock* block = side.field.GetBlock(column, row);
  // Only blocks with the water bit get an entry, and only while the layer is on. The far bit is
  // the one UpdateBlocks has just refreshed.
  if (nearFlag_ != 0 && block != nullptr && (block->kind & kBlockWater) != 0)
    AddNearDetail(t, column, row, (block->kind & kBlockFar) != 0);
  // ClearBlock later relies on this value to know which member holds the block.
  side.states[index] = std::uint8_t(level);
}

// Finds the member to empty from the stored state and from whether the block has mesh data now.
// That data must therefore not change between setting and clearing a block, or the wrong member
// would be asked to release it.
void CStageRender::ClearBlock(const LodTerrain& side, std::uint32_t column, std::uint32_t row,
                              bool removeDetail) {
  const std::uint32_t columns = side.field.GetBlocksX();
  const std::size_t index = column + std::size_t(row) * columns;
  if (column >= columns || row >= side.field.GetBlocksZ() || index >= side.states.size()) return;
  const std::int32_t t = side.index;
  const std::int32_t state = side.states[index];
  const bool battle = side.index == 0 && mapMode_ != 0;
  const bool flat = side.index == 0 && !battle && !BlockHasMeshData(column, row);
  const auto heard = [&](StageLodMember member) {
    if (lodObserver_ != nullptr) lodObserver_->OnBlockRemoved(t, member, column, row);
  };
  if (state == 0 && !flat) {
    DetailCells(t).ReleaseCell(column, row);
    heard(StageLodMember::kDetail);
  } else if (state <= 4) {
    // Meshed cells and flat quads share one release; only the name given to the observer differs.
    // A flat block at level 0 arrives here too.
    ReducedCells(t).ReleaseCell(column, row);
    heard(flat ? StageLodMember::kReducedFlat : StageLodMember::kReduced);
  } else if (state == 5 && !battle) {
    Sheet(t).SetCellFlag(column, row, false);
    Sheet(t).MarkDirty();
    heard(StageLodMember::kSheet);
  }
  const TerrainBlock* block = side.field.GetBlock(column, row);
  // A block already culled is skipped, so clearing it twice does not report a second removal.
  if (removeDetail && state < 6 && block != nullptr && (block->kind & kBlockWater) != 0)
    RemoveNearDetail(t, column, row);
  // The dirty bit is left alone. The next refresh sees 7 against the wanted level and rebuilds the
  // block if it is in view.
  side.states[index] = kStageBlockCulled;
}

// Sets the level directly, outside the refresh: nothing is cleared first and the dirty bit is not
// touched.
void CStageRender::SetMainBlockLevel(std::uint32_t column, std::uint32_t row, std::int32_t level) {
  SetBlockLevel(LodSide(0), column, row, level);
}
void CStageRender::ClearMainBlock(std::uint32_t column, std::uint32_t row, bool removeDetail) {
  ClearBlock(LodSide(0), column, row, removeDetail);
}
void CStageRender::SetSecondBlockLevel(std::uint32_t column, std::uint32_t row,
                                       std::int32_t level) {
  SetBlockLevel(LodSide(1), column, row, level);
}
void CStageRender::ClearSecondBlock(std::uint32_t column, std::uint32_t row, bool removeDetail) {
  ClearBlock(LodSide(1), column, row, removeDetail);
}

// Leaves all blocks culled, including their near-detail entries, so the next refresh builds the
// visible ones from nothing.
void CStageRender::ClearAllMainBlocks() {
  const LodTerrain side = LodSide(0);
  for (std::uint32_t row = 0; row < side.field.GetBlocksZ(); ++row)
    for (std::uint32_t column = 0; column < side.field.GetBlocksX(); ++column)
      ClearBlock(side, column, row, true);
}

void CStageRender::ClearAllSecondBlocks() {
  const LodTerrain side = LodSide(1);
  for (std::uint32_t row = 0; row < side.field.GetBlocksZ(); ++row)
    for (std::uint32_t column = 0; column < side.field.GetBlocksX(); ++column)
      ClearBlock(side, column, row, true);
}

// Builds nothing itself: it clears the block and spoils the saved view matrix, so the next frame
// update refreshes and builds it again. A culled block needs neither, as it is built when it comes
// into view.
void CStageRender::RebuildMainBlock(std::uint32_t column, std::uint32_t row) {
  const std::size_t index = column + std::size_t(row) * MainTerrain().GetBlocksX();
  if (column >= MainTerrain().GetBlocksX() || index >= mainBlockStates_.size() ||
      mainBlockStates_[index] >= 6)
    return;
  savedViewMatrix_ = kLodForcedRefreshView;
  ClearMainBlock(column, row, true);
}

// Unlike RebuildMainBlock this refreshes at once. The spoiled matrix still makes the next frame
// update see a change, which helps when more blocks are visible than one refresh can list.
void CStageRender::RebuildAllBlocks() {
  savedViewMatrix_ = kLodForcedRefreshView;
  ClearAllMainBlocks();
  ClearAllSecondBlocks();
  UpdateTerrainLod();
}

// The range is half-open. A negative column or row turns into a huge unsigned value, which
// RebuildMainBlock rejects.
void CStageRender::RebuildBlocksUnder(const Rect2& world) {
  TerrainRect blocks;
  MainTerrain().GetBlockRange(world, &blocks);
  for (std::int32_t row = blocks.top; row < blocks.bottom; ++row)
    for (std::int32_t column = blocks.left; column < blocks.right; ++column)
      RebuildMainBlock(std::uint32_t(column), std::uint32_t(row));
}

// Does nothing until the terrain's vertices exist. The camera is set first because
// MarkVisibleCells fetches it through Camera(), and the marks are cleared before new ones are
// added.
void CStageRender::RefreshVisibility(const obgl::CCamera& camera) {
  if (current_.vertices == nullptr) return;
  // The camera handed over is the one the backdrop is filled for, now and after a restore.
  SetCamera(&camera);
  FillBackdrop();
  ClearVisibleCells();
  MarkVisibleCells();
  UpdateObjectLod(camera);
  lookAtRegion_ =
      viewQuery_ != nullptr ? viewQuery_->RegionAt(camera.target.x, camera.target.z) : -1;
}

void CStageRender::ClearVisibleCells() {
  // Rounded up to whole words and held to the size of the bit set.
  const std::size_t words =
      std::min((std::size_t(current_.cellsX) * current_.cellsZ + 31) / 32, kStageVisibleCellWords);
  std::fill_n(&cellMarks_[0], words, 0u);
  // Starts inside out, with left and top at the far edge and right and bottom at 0, so the first
  // marked group sets all four sides.
  visibleBounds_ = {std::int32_t(current_.cellsX), std::int32_t(current_.cellsZ), 0, 0};
}

// Bits run down a column of cells, bit = x * cellsZ + z, so a group is one run of bits per x. The
// group is cut to the map first; one wholly outside changes neither bits nor bounds.
void CStageRender::MarkCellGroup(std::int32_t x0, std::int32_t z0, std::int32_t width,
                                 std::int32_t depth) {
  const std::int32_t cellsX = std::int32_t(current_.cellsX);
  const std::int32_t cellsZ = std::int32_t(current_.cellsZ);
  const std::int32_t left = std::max(x0, 0);
  const std::int32_t top = std::max(z0, 0);
  const std::int32_t right = std::min(x0 + width, cellsX);
  const std::int32_t bottom = std::min(z0 + depth, cellsZ);
  if (left >= right || top >= bottom) return;
  for (std::int32_t x = left; x < right; ++x) {
    // Bits top..bottom - 1 of column x, word by word.
    std::size_t bit = std::size_t(x) * std::size_t(cellsZ) + std::size_t(top);
    const std::size_t end = std::size_t(x) * std::size_t(cellsZ) + std::size_t(bottom);
    while (bit < end && bit / 32 < kStageVisibleCellWords) {
      const std::size_t inWord = bit % 32;
      const std::size_t n = std::min<std::size_t>(32 - inWord, end - bit);
      // For cells 30..33 of column 0 the first pass sets the top two bits of word 0 and the second
      // the low two of word 1. A full word is handled apart because shifting a 32-bit value by 32
      // is undefined.
      const std::uint32_t mask = n == 32 ? ~0u : ((1u << n) - 1u) << inWord;
      cellMarks_[bit / 32] |= mask;
      bit += n;
    }
  }
  visibleBounds_.left = std::min(visibleBounds_.left, left);
  visibleBounds_.top = std::min(visibleBounds_.top, top);
  visibleBounds_.right = std::max(visibleBounds_.right, right);
  visibleBounds_.bottom = std::max(visibleBounds_.bottom, bottom);
}

// Relies on the block states left by the last terrain refresh: culled blocks are skipped. A block
// wholly in view is marked in one go, and one on the edge is tested in small groups.
void CStageRender::MarkVisibleCells() {
  const obgl::CCamera* source = Camera();
  if (mapMode_ != 0 || source == nullptr || current_.vertices == nullptr) return;
  // Works on a copy, so recomputing the matrices leaves the source camera as it was.
  obgl::CCamera camera(static_cast<const obgl::S_CAMERA&>(*source));
  camera.UpdateMatrices(true, true);
  const Matrix44& viewProjection = camera.viewProjectionMatrix;
  const CTerrainHeightField& field = MainTerrain();
  const std::uint32_t columns = field.GetBlocksX();
  const std::uint32_t rows = field.GetBlocksZ();
  if (mainBlockStates_.size() < std::size_t(columns) * rows) return;
  const float reach = kLodVisibleCellReach * MapConstants().cellViewDistance;
  const std::int32_t blockX = std::int32_t(field.GetBlockCellsX());
  const std::int32_t blockZ = std::int32_t(field.GetBlockCellsZ());
  const float cellX = field.GetCellSizeX();
  const float cellZ = field.GetCellSizeZ();

  for (std::uint32_t row = 0; row < rows; ++row)
    for (std::uint32_t column = 0; column < columns; ++column) {
      if (mainBlockStates_[column + row * columns] == kStageBlockCulled) continue;
      const LodBlockCentre centre = LodCentreOf(field, column, row);
      const float dx = camera.eye.x - centre.x;
      const float dz = camera.eye.z - centre.z;
      // Squares are compared to spare the root. Unlike the level distance, the eye's height is
      // left out here.
      if (dx * dx + dz * dz > reach * reach) continue;
      const std::int32_t x0 = std::int32_t(column) * blockX;
      const std::int32_t z0 = std::int32_t(row) * blockZ;
      if (BoxInsideClip(LodBlockBox(field, column, row), viewProjection)) {
        MarkCellGroup(x0, z0, blockX, blockZ);
        continue;
      }
      for (std::int32_t x = x0; x < x0 + blockX; x += kLodCellGroup)
        for (std::int32_t z = z0; z < z0 + blockZ; z += kLodCellGroup) {
          // The group covers cells x and x + 1, so vertex x + 1 is its middle: the group at 32 is
          // tested at vertex 33. That one point decides for all four cells.
          const Vec3 point{field.GetOriginX() + float(x + 1) * cellX, VertexHeight(x + 1, z + 1),
                           field.GetOriginZ() + float(z + 1) * cellZ};
          if (PointInsideClip(point, viewProjection))
            MarkCellGroup(x, z, kLodCellGroup, kLodCellGroup);
        }
    }
}

// Both pools are reset even when the zoom is too far out for a selection, so no earlier choice
// carries over.
void CStageRender::UpdateObjectLod(const obgl::CCamera& camera) {
  objectFade_ = std::clamp(1.0f - objectVisibility_, 0.0f, 1.0f);
  const std::int32_t option = LodCameraFarOption();
  CastleModels().ResetFrame(option);
  FacilityModels().ResetFrame(option);
  CStageModelPasses::Get().EndModelFrame();

  const CMapCameraController* controller =
      viewQuery_ != nullptr ? viewQuery_->GameViewCamera() : nullptr;
  // Without a controller the selection runs as if zoomed in.
  if (controller == nullptr || controller->GetZoomLevel() <= kLodObjectZoomLimit) {
    const float ex = camera.eye.x - camera.target.x;
    const float ez = camera.eye.z - camera.target.z;
    // A ground distance of 50 gives 150 and is raised to 187.5, 70 gives 210, and 100 gives 300
    // and is cut to 250.
    const float radius = std::min(
        kLodObjectRadiusMax,
        std::max(kLodObjectRadiusMin, kLodObjectRadiusPerDistance * std::sqrt(ex * ex + ez * ez)));
    const std::int32_t winter = season_ != nullptr && season_->season == kLodWinterSeason ? 1 : 0;
    std::vector<std::pair<float, std::int32_t>> near;
    for (CStageObjectPool* pool : {static_cast<CStageObjectPool*>(&CastleModels()),
                                   static_cast<CStageObjectPool*>(&FacilityModels())}) {
      near.clear();
      for (std::int32_t slot = 0; slot < pool->Capacity(); ++slot) {
        if (!pool->IsAlive(slot)) continue;
        const Vector4 position = pool->GetElement(slot).GetPosition();
        const float px = position.x - camera.target.x;
        const float pz = position.z - camera.target.z;
        const float d = std::sqrt(px * px + pz * pz);
        if (d <= radius) near.emplace_back(d, slot);
      }
      // Nearest first, so the closest models are collected before the rest. The stable sort keeps
      // equal distances in slot order, and so the same from frame to frame.
      std::stable_sort(near.begin(), near.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [d, slot] : near) pool->CollectVisible(slot, winter, camera);
    }
  }
  objectRefreshRequested_ = false;
}
