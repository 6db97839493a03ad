// Draw entries of the scenery model library's slots: the draw owner of each slot (the mesh
// the stage queue sees, made once from its model's opaque and blended mesh entries, and the
// model and textures its parts draw with), the fixed node stack a frame's entries live in,
// and FillDrawEntry / RegisterDrawEntry, which fill one entry for a slot and queue it.
//
// Each entry draws one instance of its slot: its parts take the entry's node matrices as
// their bone nodes (the slot's posed bones under the entry's world matrix, or the world
// matrix alone for a model without bones), so the slot's shared pose (the swaying trees)
// and the element's own placement both reach the palette. The slot's instance streams, which
// its instanced model's vertex layouts read, are bound with that one instance: the first
// record, which the owner keeps at rest (identity placement, white).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"
#include "engine/scene/mesh_draw.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/stage_draw_coordinator.h"

namespace obgl {
class CModelData;
class CModelInstanceContext;
class CScene;
}  // namespace obgl

// Shader variants (added to each part's material slot) of the scenery's passes: the main
// pass the base, +1 with the top other-graphics switch, +4 over a snow-marked terrain cell;
// the shadow pass 0.
inline constexpr std::int32_t kSceneryVariantBase = 33;
inline constexpr std::int32_t kSceneryVariantTopGraphics = 1;
inline constexpr std::int32_t kSceneryVariantSnowCell = 4;
inline constexpr std::int32_t kSceneryShadowVariant = 0;

// The node stack of one pool: one node per scenery element in each of the main and the shadow
// pass, and on average four node matrices per node (a model without bones takes one).
inline constexpr std::uint32_t kSceneryDrawNodeCapacity = 2 * 4096;
inline constexpr std::uint32_t kSceneryDrawMatrixCapacity = 4 * kSceneryDrawNodeCapacity;

// The draw owner of one library slot.
class CSceneryDrawOwner final : public IStageDrawOwner {
 public:
  // Takes the slot's model: when it is not the one the mesh was made from, the mesh is made
  // again (and the model's mesh entries are bound to `scene`'s material slots when a scene
  // is given). False when the slot has no model or its model no primary mesh group.
  bool Refresh(CSceneryModelSlot& slot, obgl::CScene* scene);
  bool IsReady() const { return source_ != nullptr; }

  // The opaque parts (the primary group's first entries) and then the blended ones.
  const S_STAGE_DRAW_MESH& Mesh() const { return mesh_; }
  // The node matrices an entry needs: one past the highest node the model's bone maps name.
  std::uint32_t NodeMatrixCount() const { return nodeCount_; }
  const CSceneryModelSlot* Slot() const { return slot_; }

  // Every entry draws alone, its own single instance.
  std::uint16_t DefaultInstanceCount() const override { return 1; }
  bool IsGroupComplete(const S_STAGE_DRAW_GROUP&, const S_STAGE_DRAW_ENTRY&) override {
    return true;
  }
  void OnGroupDone(S_STAGE_DRAW_GROUP&) override {}
  // The slot's model, textures and instance streams.
  const obgl::S_DRAW_INSTANCE& DrawInstance() const override { return instance_; }

  // The entry's node matrices: node i is the slot's bone i under `world` (the world matrix
  // itself past the slot's bones).
  void WriteNodeMatrices(const Matrix44& world, obgl::ModelMatrix* nodes) const;

 private:
  void Clear();

  CSceneryModelSlot* slot_ = nullptr;
  const obgl::CModelData* source_ = nullptr;
  const obgl::MeshEntry* entries_ = nullptr;  // the primary group's entries the mesh names
  const obgl::CModelInstanceContext* restingStreams_ = nullptr;  // whose first record is set
  std::vector<S_STAGE_DRAW_PART> parts_;
  S_STAGE_DRAW_MESH mesh_;
  obgl::S_DRAW_INSTANCE instance_;
  std::uint32_t nodeCount_ = 0;
};

// The draw owners of every slot of one library, held by the renderer.
class CSceneryDrawOwners {
 public:
  CSceneryDrawOwners();
  // The library whose slots the owners draw (null: none) and the scene whose material
  // slots the models' mesh entries are bound to (null: they are left as they are).
  void Bind(CMapSceneryModelLibrary* library, obgl::CScene* scene);
  // The owner of a slot, its mesh made from the slot's current model; null past the slots,
  // without a library or for a slot without a model.
  CSceneryDrawOwner* Owner(std::uint32_t slot);

 private:
  CMapSceneryModelLibrary* library_ = nullptr;
  obgl::CScene* scene_ = nullptr;
  std::unique_ptr<std::array<CSceneryDrawOwner, kSceneryModelSlotCount>> owners_;
};

// One queued draw: the entry and the draw parameters its record points at.
struct SSceneryDrawNode {
  S_STAGE_DRAW_ENTRY entry;
  obgl::S_INSTANCE_DRAW_PARAMS params;
};

// The fixed storage of a frame's scenery entries, taken from the front and rewound as a
// whole. A flushed queue's records still point into the nodes: rewind only after every
// queue that took them has drawn. The storage (some megabytes) is made when the first node
// is taken, so that a stage that draws no scenery (the title, a headless run) keeps that
// memory in the game's budget.
class CSceneryDrawNodes {
 public:
  explicit CSceneryDrawNodes(std::uint32_t nodes = kSceneryDrawNodeCapacity,
                             std::uint32_t matrices = kSceneryDrawMatrixCapacity);
  // The next node and `matrixCount` node matrices; null when either runs out.
  SSceneryDrawNode* Take(std::uint32_t matrixCount, obgl::ModelMatrix*& matrices);
  void Rewind();
  std::uint32_t NodeCapacity() const { return nodeCapacity_; }
  std::uint32_t NodesUsed() const { return nodesUsed_; }
  std::uint32_t MatricesUsed() const { return matricesUsed_; }

 private:
  std::uint32_t nodeCapacity_ = 0;
  std::uint32_t matrixCapacity_ = 0;
  std::vector<SSceneryDrawNode> nodes_;
  std::vector<obgl::ModelMatrix> matrices_;
  std::uint32_t nodesUsed_ = 0;
  std::uint32_t matricesUsed_ = 0;
};

// Fills a node of `nodes` for one draw of the owner's slot: the owner and its mesh, the
// depth, the shader variant as the shader offset of every part, the tint (four floats;
// null: white) as the entry's values, and draw parameters whose node matrices place the
// slot's model under `world`. Null when the owner has no mesh or the nodes ran out.
S_STAGE_DRAW_ENTRY* FillDrawEntry(CSceneryDrawNodes& nodes, CSceneryDrawOwner& owner,
                                  const Matrix44& world, float depth, std::int32_t shaderVariant,
                                  const float* tint);
// Queues a filled entry: the queue counts its parts per pass and key. False when the queue
// is not collecting or has no room for the parts.
bool RegisterDrawEntry(CStageDrawCoordinator& queue, S_STAGE_DRAW_ENTRY& entry);
