// The renderer as its scenery pool sees it: the main terrain, the map mode, the camera, the
// block states as the grid cells' fog states, the cell marks as the scatter mask, the model
// table, the castle pool and the stage's random stream; and where the pool's drawable
// elements go: the draw owners of the model table's slots, which fill the entries the stage
// queues draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/memory_allocator.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/scenery/scenery_draw.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/scenery_draw_entry.h"

class CStageRender;

class CStageSceneryView final : public IMapSceneryStage {
 public:
  explicit CStageSceneryView(CStageRender& stage) : stage_(stage) {}

  const CTerrainHeightField* Terrain() const override;
  bool IsBattle() const override;
  const obgl::CCamera* Camera() const override;
  // A block drawn at a level (0..5) is shown; one in no mesh member (7) is not.
  std::span<const std::uint8_t> FogStates() const override;
  std::span<const std::uint32_t> ScatterMask() const override;
  CMapSceneryModelLibrary* Library() const override;
  CStageCastleModelPool* Castles() const override;
  // The stage root's stream; a renderer without a root draws from its own.
  CRandomStream& Random() override;

 private:
  CStageRender& stage_;
  CRandomStream own_;
};

// Fills and queues one entry per drawable element, for the slot's draw owner, in the main and
// the shadow pass; the owners follow the model table and the stage root's scene.
class CStageScenerySink final : public IScenerySubmitSink {
 public:
  explicit CStageScenerySink(CStageRender& stage) : stage_(stage) {}

  // A slot without a model, or a queue that is not collecting, takes nothing; false only when
  // the node stack has run out.
  bool Submit(CStageDrawCoordinator& queue, CSceneryDrawNodes& nodes, std::uint32_t slot,
              const Matrix44& world, float depth, std::int32_t variant, const float* tint,
              bool shadow) override;
  // The owners let go of the model table's models (when the renderer releases them).
  void Unbind() { owners_.Bind(nullptr, nullptr); }

 private:
  CStageRender& stage_;
  CSceneryDrawOwners owners_;
};

// The model render queue of the scenery table (the towns' buildings, houses and decorations):
// each draw command becomes one entry of the model slot's draw owner, through the renderer's
// scenery sink, with the command's draw bucket as the parts' shader variant and its colour as
// their tint. Opened each frame before the table's draw pass and drawn right after it; its
// entries' nodes are its own, rewound as it opens. The storage is made at the first frame.
class CStageSceneryTableQueue final : public ISceneryDrawQueue {
 public:
  explicit CStageSceneryTableQueue(CStageRender& stage, CStageScenerySink& sink)
      : stage_(stage), sink_(sink) {}

  // Starts collecting the frame's draws; false (they are dropped) without storage.
  bool Begin();
  void QueueModelDraw(std::uint32_t modelType, const Matrix44& world, std::uint32_t bucket,
                      const Vector4* colour) override;
  // Sorts what was queued and draws it in the stage's scene (null: drops it).
  void Render(obgl::CScene* scene);

 private:
  CStageRender& stage_;
  CStageScenerySink& sink_;
  CSceneryDrawNodes nodes_{kSceneryDrawBudget, 4 * kSceneryDrawBudget};
  std::unique_ptr<std::byte[]> arena_;
  obgl::CMemoryAllocator allocator_;
  CStageDrawCoordinator queue_;
};
