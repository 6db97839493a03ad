// The scenery table's frame pass: the cells near the eye, nearest first; each visible
// object's detail level from its distance and the widened view, with the far town blocks
// as impostor items; then one model draw per instance of the nearest objects under the
// frame's budget and the model table's per-type budgets.
#include "game/map/scenery/scenery_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/camera.h"
#include "game/map/geometry/clip_tests.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/save/system_config.h"

namespace {

// Picks the scenery to draw in three steps that must run in order, all started by DrawInstances.
// UpdateVisibleCells refills visibleCells_; UpdateDetailLevels walks that list, sets the
// detailState of the entries, rebuilds those that changed and fills the impostor batch; the last
// step queues the instances the entries then hold. Both walks rely on the nearest-first order of
// visibleCells_, because each measures its running count of instances against kSceneryDrawBudget.
// The free functions are plain arithmetic and lookups that touch no table state.
constexpr float kSceneryDrawTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr std::int32_t kSceneryItemLodRows =
    static_cast<std::int32_t>(kSceneryDetailDistances.size());

// Squared and without the height, so callers compare it with a squared radius and need no root.
float SceneryCellDistance2(const Vector4& eye, const SceneryCell& cell) {
  const float dx = eye.x - cell.centreX;
  const float dz = eye.z - cell.centreZ;
  return dx * dx + dz * dz;
}

// The block state of grid cell (column, row), 0 where the frame gives none.
std::uint8_t SceneryBlockState(const StageFrameState& frame, std::uint32_t column,
                               std::uint32_t row, std::uint32_t columns) {
  // Row by row, the same layout as cells_. An index past the list gives 0, which is below
  // kSceneryHiddenBlockState, so a block without a state counts as visible.
  const std::size_t i = std::size_t{column} + std::size_t{row} * columns;
  return i < frame.blockStates.size() ? frame.blockStates[i] : 0;
}

// The flags of the main terrain's cell under (x, z); 0 outside the terrain.
std::uint16_t SceneryCellFlagsAt(const CTerrainHeightField* terrain, float x, float z) {
  // Both sizes are divisors below, so a terrain with a cell size of zero or less is answered like
  // a missing one.
  if (terrain == nullptr || terrain->GetCellSizeX() <= 0.0f || terrain->GetCellSizeZ() <= 0.0f)
    return 0;
  const float column = (x - terrain->GetOriginX()) / terrain->GetCellSizeX();
  const float row = (z - terrain->GetOriginZ()) / terrain->GetCellSizeZ();
  // Negated tests, so that not-a-number is turned away too: neither it nor a value of -1 or less
  // may reach the unsigned casts, where C++ leaves the result undefined.
  if (!(column >= 0.0f) || !(row >= 0.0f)) return 0;
  const TerrainCell* cell =
      terrain->GetCell(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
  return cell != nullptr ? cell->flags : 0;
}

}  // namespace

const std::array<float, 3>& SceneryDetailDistances(std::int32_t itemLod) {
  return kSceneryDetailDistances[static_cast<std::size_t>(
      std::clamp(itemLod, 0, kSceneryItemLodRows - 1))];
}

float SceneryVisibleRadius(const Vector4& eye, const Vector4& target) {
  const float dx = eye.x - target.x;
  const float dy = eye.y - target.y;
  const float dz = eye.z - target.z;
  const float dw = eye.w - target.w;
  // An eye 100 from its target sees 200 far; at 50 the 100 is raised to 150, and at 250 the 500 is
  // cut to 400.
  const float d = 2.0f * std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
  return std::min(std::max(d, kSceneryVisibleRadiusMin), kSceneryVisibleRadiusMax);
}

std::uint32_t SceneryDrawBucket(bool shaded, std::uint16_t cellFlags) {
  const std::uint32_t bucket = shaded ? kSceneryShadedBucket : kSceneryBucket;
  // The step adds to either base: over a flagged cell a shaded instance gets 34 + 4 = 38, an
  // unshaded one 37.
  return (cellFlags & kSceneryVariantCellFlag) != 0 ? bucket + kSceneryVariantBucketStep : bucket;
}

std::uint8_t SceneryImpostorAngle(std::uint8_t entryAngle) {
  float radians = DirectionToAngle(static_cast<float>(entryAngle));
  // A rotation of -pi / 2 becomes 3 pi / 2, that is 270 degrees, and ends as 135.
  if (radians < 0.0f) radians += kSceneryDrawTwoPi;
  const float units = radians * 180.0f / std::numbers::pi_v<float> * 0.5f;
  // A tiny negative angle can round to a full turn when 2 pi is added, which would give 180; the
  // limit keeps the result within 0..179.
  return static_cast<std::uint8_t>(std::min(units, 179.0f));
}

void CSceneryTable::UpdateVisibleCells(const StageFrameState& frame) {
  const Vector4& eye = frame.camera.eye;
  const float radius = SceneryVisibleRadius(eye, frame.camera.target);
  const float radius2 = radius * radius;
  // The cells visible last frame: those that leave the list lose their instances.
  std::vector<std::uint8_t> wasVisible(cells_.size(), 0);
  // The list points into cells_, so the difference is the cell's grid index. This needs cells_ to
  // stay in place between frames, and it must be done before the list is cleared.
  for (const SceneryCell* cell : visibleCells_)
    wasVisible[static_cast<std::size_t>(cell - cells_.data())] = 1;
  visibleCells_.clear();
  for (std::uint32_t row = 0; row < gridRows_; ++row) {
    for (std::uint32_t column = 0; column < gridColumns_; ++column) {
      const std::size_t i = std::size_t{column} + std::size_t{row} * gridColumns_;
      SceneryCell& cell = cells_[i];
      if (SceneryCellDistance2(eye, cell) < radius2 &&
          SceneryBlockState(frame, column, row, gridColumns_) < kSceneryHiddenBlockState) {
        visibleCells_.push_back(&cell);
      } else if (wasVisible[i] != 0) {
        for (SceneryEntry* entry : cell.entries) {
          // Hidden entries keep their state here and in UpdateDetailLevels; overwriting it would
          // bring them back into the level choice.
          if (entry->detailState == kSceneryDetailHidden) continue;
          // With the level reset, a cell that comes back into view is rebuilt by
          // UpdateDetailLevels as soon as an entry's new level differs from this one.
          entry->detailState = kSceneryDetailNone;
          entry->Rebuild();
        }
      }
    }
  }
  // Cells at equal distance keep their grid order, so a standing camera gives the same order, and
  // the same budget cut, each frame.
  std::stable_sort(visibleCells_.begin(), visibleCells_.end(),
                   [&eye](const SceneryCell* a, const SceneryCell* b) {
                     return SceneryCellDistance2(eye, *a) < SceneryCellDistance2(eye, *b);
                   });
}

void CSceneryTable::UpdateDetailLevels(const StageFrameState& frame) {
  // The widening is done on a separate camera, so the frame's own stays as it is. The matrices
  // have to be updated after fovY changes and before viewProjectionMatrix is read.
  obgl::CCamera view(frame.camera);
  view.fovY += kSceneryViewWidening;
  view.UpdateMatrices(true, true);
  const Matrix44& viewProjection = view.viewProjectionMatrix;
  const Vector4& eye = frame.camera.eye;
  const std::array<float, 3>& distances =
      SceneryDetailDistances(CSystemConfig::GetInstance().GetItemLod());
  const std::array<float, 3> limits2 = {distances[0] * distances[0], distances[1] * distances[1],
                                        distances[2] * distances[2]};
  CSceneryImpostorBatch* impostors = links_.impostors;
  if (impostors != nullptr) impostors->Clear();
  std::uint32_t counted = 0;
  for (SceneryCell* cell : visibleCells_) {
    for (SceneryEntry* entry : cell->entries) {
      if (entry->detailState == kSceneryDetailHidden) continue;
      const float dx = entry->x - eye.x;
      const float dy = entry->y - eye.y;
      const float dz = entry->z - eye.z;
      const float d2 = dx * dx + dy * dy + dz * dz;
      std::uint8_t level = kSceneryDetailNone;
      // The limits rise, so the first one beyond the object wins. With ItemLOD 2 an object 70 away
      // fails 50 and passes 100, which is level 1; past 600 it keeps kSceneryDetailNone.
      for (std::uint8_t l = 0; l < limits2.size(); ++l) {
        if (limits2[l] > d2) {
          level = l;
          break;
        }
      }
      // Only the entry's own point is tested, not its extent; the widened view leaves a margin for
      // objects whose point lies just past the edge.
      if (level != kSceneryDetailNone &&
          !PointOnScreen(viewProjection, Vec3{entry->x, entry->y, entry->z}))
        level = kSceneryDetailNone;
      const bool impostor = (level == 2 || (counted >= kSceneryDrawBudget && d2 > limits2[0])) &&
                            IsTownBlockSceneryKind(entry->kind);
      // Unchanged entries keep their instances without a rebuild. The rebuild comes before
      // instanceCount is read below, so the budget counts the instances of the new level.
      if (level != entry->detailState) {
        entry->detailState = level;
        entry->Rebuild();
      }
      if (impostor) {
        // Far town blocks do not count against the budget, whatever their level.
        if (impostors != nullptr) {
          impostors->Append({static_cast<std::uint8_t>(entry->kind == 1 ? 0 : 1),
                             SceneryImpostorAngle(entry->angle), 0,
                             static_cast<std::uint16_t>(WorldToItemUnits(entry->x)),
                             static_cast<std::uint16_t>(WorldToItemUnits(entry->z))});
        }
      } else {
        counted += entry->instanceCount;
      }
    }
  }
  // Runs even when nothing was appended, since Build also drops the quads of the frame before.
  if (impostors != nullptr) impostors->Build();
}

void CSceneryTable::DrawInstances(const StageFrameState& frame) {
  // Both updates come before the null checks, so levels and impostors stay current even when there
  // is no queue to draw to.
  UpdateVisibleCells(frame);
  UpdateDetailLevels(frame);
  ISceneryDrawQueue* queue = links_.drawQueue;
  CMapSceneryModelLibrary* models = CMapSceneryModelLibrary::Get();
  CSceneryInstancePool* pool = SceneryInstancePool();
  if (queue == nullptr || models == nullptr || pool == nullptr) return;
  const CTerrainHeightField* terrain = TerrainDataInstance();
  const bool shaded = frame.qualityFlag;
  std::uint32_t drawn = 0;
  for (const SceneryCell* cell : visibleCells_) {
    for (const SceneryEntry* entry : cell->entries) {
      // Levels 0 and 1 hold instances; 2 and the hidden states none.
      if (entry->detailState > 2 || entry->instanceCount == 0) continue;
      for (std::uint32_t j = 0; j < entry->instanceCount; ++j) {
        SceneryInstance* slot = pool->Slot(std::uint32_t{entry->firstInstance} + j);
        if (slot == nullptr) continue;
        // Done before the type's budget is asked, so a skipped instance has a current matrix as
        // well; an effect attached to it uses that matrix as its parent.
        slot->ComputeWorld();
        // A type without room this frame is skipped and does not count.
        if (!models->CanDraw(slot->type)) continue;
        if (CSceneryModelSlot* model = models->Slot(slot->type))
          model->SetDrawMatrix(&slot->world, -1);
        const Vector4* colour =
            slot->tint < kSceneryTintColours.size() ? &kSceneryTintColours[slot->tint] : nullptr;
        queue->QueueModelDraw(
            slot->type, slot->world,
            SceneryDrawBucket(shaded, SceneryCellFlagsAt(terrain, slot->x, slot->z)), colour);
        models->CountDraw(slot->type);
        // Counts queued instances only. Reaching the budget ends the whole pass, which costs the
        // farthest cells their draws.
        if (++drawn >= kSceneryDrawBudget) return;
      }
    }
  }
}
