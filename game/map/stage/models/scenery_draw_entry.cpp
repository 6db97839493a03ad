// The draw owners of the library slots, the frame's node stack and the filling of one entry.
#include "game/map/stage/models/scenery_draw_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/gfx/streams.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kSceneryDrawWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Bit 31 of a bone map's node names the second node table, which scenery entries leave empty.
constexpr std::uint32_t kSceneryDrawSecondTableBit = 0x8000'0000u;

const obgl::MeshGroup* SceneryDrawPrimaryGroup(const obgl::CModelData& model) {
  const obgl::MeshGroupTable* table = model.GetMeshGroups();
  return table && table->primary && table->primaryCount > 0 ? table->primary : nullptr;
}

// One past the highest node of the first table that the bone maps of the group's submeshes
// name (at least one: the world matrix), looking only at the tables the model holds.
std::uint32_t SceneryDrawNodeCount(const obgl::CModelData& model, const obgl::MeshGroup& group) {
  const obgl::SubmeshTable* submeshes = model.GetSubmeshes();
  const obgl::BoneMapTable* maps = model.GetBoneMaps();
  std::uint32_t count = 1;
  if (!submeshes || !maps) return count;
  for (std::uint32_t e = 0; e < group.EntryCount(); ++e) {
    const obgl::MeshEntry& entry = group.entries[e];
    for (std::uint32_t s = 0; s < entry.submeshCount; ++s) {
      if (entry.submeshes[s] >= submeshes->count) continue;
      const std::uint32_t map = submeshes->submeshes[entry.submeshes[s]].boneMap;
      if (map >= maps->count) continue;
      for (std::uint32_t b = 0; b < maps->maps[map].count; ++b) {
        const std::uint32_t node = maps->maps[map].entries[b].slot;
        if (!(node & kSceneryDrawSecondTableBit)) count = std::max(count, node + 1);
      }
    }
  }
  return count;
}

// The first record of every instance stream: the identity placement's three columns and
// white, so that an entry's instance adds nothing to the placement of its palette.
void RestSceneryDrawInstance(const obgl::CModelInstanceContext& streams) {
  constexpr float kRecord[obgl::kInstanceRecordBytes / sizeof(float)] = {1, 0, 0, 0, 0, 1, 0, 0,
                                                                         0, 0, 1, 0, 1, 1, 1, 1};
  for (std::uint32_t set = 0; set < obgl::kInstanceSets; ++set) {
    for (std::uint32_t i = 0; i < streams.GetStreamCount(); ++i) {
      obgl::CDX9VertexStream* stream = streams.GetStream(set, i);
      if (!stream || stream->Stride() != sizeof kRecord ||
          stream->Length() < static_cast<std::int32_t>(sizeof kRecord))
        continue;
      // Sets without streams of their own share the previous set's; writing twice is harmless.
      if (void* data = stream->Lock(1)) {
        std::memcpy(data, kRecord, sizeof kRecord);
        stream->Unlock();
      }
    }
  }
}

void StoreSceneryDrawNode(const Matrix44& m, obgl::ModelMatrix& out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = m(r, c);
}

}  // namespace

// ---- Owners ----------------------------------------------------------------------------

void CSceneryDrawOwner::Clear() {
  slot_ = nullptr;
  source_ = nullptr;
  entries_ = nullptr;
  restingStreams_ = nullptr;
  parts_.clear();
  mesh_ = {};
  instance_ = {};
  nodeCount_ = 0;
}

bool CSceneryDrawOwner::Refresh(CSceneryModelSlot& slot, obgl::CScene* scene) {
  obgl::CModelData* source = slot.GetSource();
  const obgl::MeshGroup* group = source ? SceneryDrawPrimaryGroup(*source) : nullptr;
  // The queue's mesh counts its opaque and blended parts in 16 bits.
  if (!group || !group->entries || group->entryCountA > UINT16_MAX ||
      group->entryCountB > UINT16_MAX) {
    Clear();
    return false;
  }
  // The slot's textures and streams may be replaced while its model stays.
  instance_ = slot.DrawInstance();
  if (instance_.streams != restingStreams_) {
    restingStreams_ = instance_.streams;
    if (instance_.streams) RestSceneryDrawInstance(*instance_.streams);
  }
  if (&slot == slot_ && source == source_ && group->entries == entries_) return true;
  slot_ = &slot;
  source_ = source;
  entries_ = group->entries;
  if (scene) scene->BindMaterialShaders(*source, false);
  parts_.assign(group->EntryCount(), S_STAGE_DRAW_PART{});
  for (std::uint32_t e = 0; e < group->EntryCount(); ++e) parts_[e].entry = &group->entries[e];
  mesh_ = {parts_.data(), static_cast<std::uint16_t>(group->entryCountA),
           static_cast<std::uint16_t>(group->entryCountB)};
  nodeCount_ = SceneryDrawNodeCount(*source, *group);
  return true;
}

void CSceneryDrawOwner::WriteNodeMatrices(const Matrix44& world, obgl::ModelMatrix* nodes) const {
  const std::uint32_t bones = slot_ ? slot_->BoneCount() : 0;
  const Matrix44* bone = slot_ ? slot_->BoneMatrices() : nullptr;
  for (std::uint32_t i = 0; i < nodeCount_; ++i)
    StoreSceneryDrawNode(i < bones ? MatrixProduct(bone[i], world) : world, nodes[i]);
}

CSceneryDrawOwners::CSceneryDrawOwners()
    : owners_(std::make_unique<std::array<CSceneryDrawOwner, kSceneryModelSlotCount>>()) {}

void CSceneryDrawOwners::Bind(CMapSceneryModelLibrary* library, obgl::CScene* scene) {
  if (library == library_ && scene == scene_) return;
  library_ = library;
  scene_ = scene;
  // Meshes made for another library or bound to another scene are made again.
  owners_ = std::make_unique<std::array<CSceneryDrawOwner, kSceneryModelSlotCount>>();
}

CSceneryDrawOwner* CSceneryDrawOwners::Owner(std::uint32_t slot) {
  CSceneryModelSlot* model = library_ ? library_->Slot(slot) : nullptr;
  if (!model) return nullptr;
  CSceneryDrawOwner& owner = (*owners_)[slot];
  return owner.Refresh(*model, scene_) ? &owner : nullptr;
}

// ---- Nodes -----------------------------------------------------------------------------

CSceneryDrawNodes::CSceneryDrawNodes(std::uint32_t nodes, std::uint32_t matrices)
    : nodeCapacity_(nodes), matrixCapacity_(matrices) {}

SSceneryDrawNode* CSceneryDrawNodes::Take(std::uint32_t matrixCount, obgl::ModelMatrix*& matrices) {
  if (nodes_.empty() && nodeCapacity_ != 0) {
    nodes_.resize(nodeCapacity_);
    matrices_.resize(matrixCapacity_);
  }
  if (nodesUsed_ >= nodes_.size() || matrixCount > matrices_.size() - matricesUsed_) return nullptr;
  matrices = matrices_.data() + matricesUsed_;
  matricesUsed_ += matrixCount;
  return &nodes_[nodesUsed_++];
}

void CSceneryDrawNodes::Rewind() { nodesUsed_ = matricesUsed_ = 0; }

// ---- Entries ---------------------------------------------------------------------------

S_STAGE_DRAW_ENTRY* FillDrawEntry(CSceneryDrawNodes& nodes, CSceneryDrawOwner& owner,
                                  const Matrix44& world, float depth, std::int32_t shaderVariant,
                                  const float* tint) {
  if (!owner.IsReady()) return nullptr;
  obgl::ModelMatrix* matrices = nullptr;
  SSceneryDrawNode* node = nodes.Take(owner.NodeMatrixCount(), matrices);
  if (!node) return nullptr;
  owner.WriteNodeMatrices(world, matrices);
  node->params = {};
  node->params.nodeTables[0] = matrices;
  S_STAGE_DRAW_ENTRY& entry = node->entry;
  entry = {};
  entry.kind = StageDrawKind::kSplit;
  entry.depth = depth;
  entry.shaderOffset = static_cast<std::int16_t>(shaderVariant);
  std::copy_n(tint ? tint : kSceneryDrawWhite, 4, entry.values);
  entry.params = &node->params;
  entry.owner = &owner;
  entry.mesh = &owner.Mesh();
  return &entry;
}

bool RegisterDrawEntry(CStageDrawCoordinator& queue, S_STAGE_DRAW_ENTRY& entry) {
  return queue.Insert(&entry);
}
