/*
 * The view answers the scenery pool's questions straight from the stage renderer and holds only a
 * spare random stream. Drawable elements take another path: the sink finds the draw owner of a
 * model slot, fills an entry from the caller's nodes and registers it with the caller's queue. The
 * table queue feeds that same sink with a queue and nodes of its own. Its frame has to run Begin,
 * then the QueueModelDraw calls, then Render, because the sink drops what arrives while the queue
 * is not collecting.
 */
#include "game/map/stage/renderer/stage_scenery_view.h"

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"

namespace {

// The table's queue: a bucket per draw bucket and sort key, a pair per part of the most
// entries a frame queues (two parts each on average), a record per entry.
constexpr std::uint32_t kSceneryTableQueueBuckets = 256;
constexpr std::uint32_t kSceneryTableQueueItems = 2 * kSceneryDrawBudget;
constexpr std::uint32_t kSceneryTableQueueRecords = kSceneryDrawBudget;
// The arena's allocator keeps headers and alignment round the one block.
constexpr std::size_t kSceneryTableQueueSlack = 4096;

}  // namespace

const CTerrainHeightField* CStageSceneryView::Terrain() const { return &stage_.MainTerrain(); }

bool CStageSceneryView::IsBattle() const { return stage_.MapMode() == 1; }

const obgl::CCamera* CStageSceneryView::Camera() const { return stage_.Camera(); }

std::span<const std::uint8_t> CStageSceneryView::FogStates() const {
  return stage_.MainBlockStates();
}

std::span<const std::uint32_t> CStageSceneryView::ScatterMask() const {
  return stage_.VisibleCellWords();
}

CMapSceneryModelLibrary* CStageSceneryView::Library() const { return stage_.ModelTable(); }

CStageCastleModelPool* CStageSceneryView::Castles() const { return &stage_.CastleModels(); }

CRandomStream& CStageSceneryView::Random() {
  // The root is looked up on every call, so the draws move to its stream as soon as there is one.
  CStageRoot* root = stage_.StageRoot();
  return root != nullptr ? root->RandomStream() : own_;
}

bool CStageScenerySink::Submit(CStageDrawCoordinator& queue, CSceneryDrawNodes& nodes,
                               std::uint32_t slot, const Matrix44& world, float depth,
                               std::int32_t variant, const float* tint, bool) {
  // True means only that the caller may go on, not that an entry was queued. Leaving before the
  // fill spends no nodes on it.
  if (!queue.IsCollecting()) return true;
  CStageRoot* root = stage_.StageRoot();
  // Bound on each submit, before the owner lookup, so that a changed model table or scene is taken
  // up. Without a root the owners get no scene.
  owners_.Bind(stage_.ModelTable(), root != nullptr ? root->Scene() : nullptr);
  CSceneryDrawOwner* owner = owners_.Owner(slot);
  if (owner == nullptr) return true;
  S_STAGE_DRAW_ENTRY* entry = FillDrawEntry(nodes, *owner, world, depth, variant, tint);
  if (entry == nullptr) return false;
  RegisterDrawEntry(queue, *entry);
  return true;
}

bool CStageSceneryTableQueue::Begin() {
  // No buckets means no storage yet, so this block is tried each frame until Reserve succeeds. The
  // arena is kept after a failed Reserve, and the next try uses it again.
  if (queue_.BucketCount() == 0) {
    if (!arena_) {
      const std::size_t bytes =
          CStageDrawCoordinator::StorageBytes(kSceneryTableQueueBuckets, kSceneryTableQueueItems,
                                              kSceneryTableQueueRecords) +
          kSceneryTableQueueSlack;
      arena_ = std::make_unique<std::byte[]>(bytes);
      allocator_.Initialize(arena_.get(), bytes, 4, 4, 16);
    }
    if (!queue_.Reserve(&allocator_, kSceneryTableQueueBuckets, kSceneryTableQueueItems,
                        kSceneryTableQueueRecords))
      return false;
  }
  // The last frame's entries were drawn when it was rendered.
  nodes_.Rewind();
  return queue_.Begin(nullptr);
}

void CStageSceneryTableQueue::QueueModelDraw(std::uint32_t modelType, const Matrix44& world,
                                             std::uint32_t bucket, const Vector4* colour) {
  const obgl::CCamera* camera = stage_.Camera();
  if (camera == nullptr) return;
  // Row 3 of the world matrix is the translation. The depth handed on is the squared distance to
  // the eye, which sorts like the distance without a square root: an offset of (3, 0, 4) gives 25.
  const float dx = world(3, 0) - camera->eye.x;
  const float dy = world(3, 1) - camera->eye.y;
  const float dz = world(3, 2) - camera->eye.z;
  // The ones only fill the array when there is no colour; the sink is then given null, not this
  // white.
  const float tint[4] = {colour != nullptr ? colour->x : 1.0f, colour != nullptr ? colour->y : 1.0f,
                         colour != nullptr ? colour->z : 1.0f,
                         colour != nullptr ? colour->w : 1.0f};
  // Nodes that ran out drop the rest of the frame's draws.
  sink_.Submit(queue_, nodes_, modelType, world, dx * dx + dy * dy + dz * dz, std::int32_t(bucket),
               colour != nullptr ? tint : nullptr, false);
}

void CStageSceneryTableQueue::Render(obgl::CScene* scene) {
  // Flushed ahead of the scene check, so a frame without a scene flushes its queue too.
  queue_.Flush(nullptr, false, false, false);
  if (scene == nullptr) return;
  if (obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice())
    device->InvalidateCachedStates();
  queue_.Render(*scene);
}
