// One battle drawable: its drawing copy of a model with instance streams, the flush of its
// pool range into them, its draw entry and the posing of a figure.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/model/motion_data.h"
#include "engine/model/skeleton_pose.h"
#include "engine/scene/scene.h"
#include "game/units/presentation/resources/battle_resources.h"

namespace {

// The stream slot of the per-instance records, clear of the models' own streams.
constexpr std::uint16_t kBattleInstanceSlot = 12;
// Sets of instance streams each drawable rotates through, one a frame.
constexpr std::uint32_t kBattleInstanceRing = 2;

// Direct3D 9 declaration types: 1 is FLOAT2 and 3 is FLOAT4.
constexpr std::uint8_t kDrawableElementFloat2 = 1;
constexpr std::uint8_t kDrawableElementFloat4 = 3;
constexpr std::uint8_t kDrawableUsageTexCoord =
    static_cast<std::uint8_t>(obgl::D3DDeclUsage::TexCoord);
constexpr std::uint8_t kDrawableUsageColour = static_cast<std::uint8_t>(obgl::D3DDeclUsage::Color);

// Sprites: position, colour, the UV offset and the padding to 48 bytes.
constexpr obgl::S_VERTEX_ELEMENT kSpriteInstanceElements[4] = {
    {kBattleInstanceSlot, 0, kDrawableElementFloat4, 0, kDrawableUsageTexCoord, 3},
    {kBattleInstanceSlot, 16, kDrawableElementFloat4, 0, kDrawableUsageColour, 1},
    {kBattleInstanceSlot, 32, kDrawableElementFloat2, 0, kDrawableUsageTexCoord, 4},
    {kBattleInstanceSlot, 40, kDrawableElementFloat2, 0, kDrawableUsageTexCoord, 5},
};
// Models and figures: three matrix rows, the colour, the two extras and the padding to 80.
constexpr obgl::S_VERTEX_ELEMENT kModelInstanceElements[6] = {
    {kBattleInstanceSlot, 0, kDrawableElementFloat4, 0, kDrawableUsageTexCoord, 3},
    {kBattleInstanceSlot, 16, kDrawableElementFloat4, 0, kDrawableUsageTexCoord, 4},
    {kBattleInstanceSlot, 32, kDrawableElementFloat4, 0, kDrawableUsageTexCoord, 5},
    {kBattleInstanceSlot, 48, kDrawableElementFloat4, 0, kDrawableUsageColour, 1},
    {kBattleInstanceSlot, 64, kDrawableElementFloat2, 0, kDrawableUsageTexCoord, 6},
    {kBattleInstanceSlot, 72, kDrawableElementFloat2, 0, kDrawableUsageTexCoord, 7},
};

// Seconds taken off a motion's length by PoseAtEnd, so that the wrap in PoseAt does not turn the
// end into the start.
constexpr float kMotionEndMargin = 0.0000119f;

// Null when the table is missing or its primary list is empty; otherwise the first primary group,
// the only one a drawable uses.
const obgl::MeshGroup* DrawablePrimaryGroup(const obgl::CModelData& model) {
  const obgl::MeshGroupTable* table = model.GetMeshGroups();
  return table && table->primary && table->primaryCount > 0 ? table->primary : nullptr;
}

// Whether a layout of one of the entry's submeshes carries blend weights or indices.
bool EntryHasBlendStreams(const obgl::CModelData& model, const obgl::MeshEntry& entry) {
  const obgl::SubmeshTable* submeshes = model.GetSubmeshes();
  const obgl::VertexLayoutTable* layouts = model.GetVertexLayouts();
  if (!submeshes || !layouts) return false;
  for (std::uint32_t s = 0; s < entry.submeshCount; ++s) {
    // Submesh and layout indices out of range are skipped, as are layouts without a declaration,
    // so a part with nothing usable counts as having no blend streams.
    if (entry.submeshes[s] >= submeshes->count) continue;
    const std::uint32_t layout = submeshes->submeshes[entry.submeshes[s]].layout;
    if (layout >= layouts->count || !layouts->layouts[layout].declaration) continue;
    obgl::S_VERTEX_ELEMENT elements[obgl::kMaxVertexElements];
    const std::uint32_t n = layouts->layouts[layout].declaration->GetElements(elements);
    for (std::uint32_t e = 0; e < n; ++e) {
      const auto usage = static_cast<obgl::D3DDeclUsage>(elements[e].usage);
      if (usage == obgl::D3DDeclUsage::BlendWeight || usage == obgl::D3DDeclUsage::BlendIndices)
        return true;
    }
  }
  return false;
}

}  // namespace

// Stores the first three columns of the matrix as three rows of four. The fourth column is
// dropped, so the matrix has to be affine. With a null `extra` those fields stay as the record's
// construction left them.
BattleModelInstance MakeBattleModelInstance(const Matrix44& world, const float extra[6]) {
  BattleModelInstance record;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 4; ++row) record.rows[column][row] = world(row, column);
  if (extra != nullptr) std::copy(extra, extra + 6, record.extra);
  return record;
}

// Only records what to build, after releasing anything built under the previous description. Build
// reads the family, the kind and the instance limit from here, so this comes first.
void CBattleDrawable::Describe(BattleDrawableFamily family, std::uint8_t kind, std::uint32_t mask,
                               std::uint32_t maxInstances, CBattleInstancePool* pool,
                               std::uint32_t slot, std::uint32_t texture, std::uint32_t model,
                               std::uint32_t motion) {
  Release();
  family_ = family;
  kind_ = kind;
  mask_ = mask;
  maxInstances_ = maxInstances;
  pool_ = pool;
  slot_ = slot;
  texture_ = texture;
  model_ = model;
  motion_ = motion;
  for (int i = 0; i < 4; ++i) node_.m[i][i] = 1.0f;
}

// Works on a clone, so the instance streams and the pose of this drawable do not touch the
// caller's model. False leaves the drawable without a usable build, but its description stays.
bool CBattleDrawable::Build(obgl::CModelData& model, obgl::CDX9TexContext* textures,
                            obgl::CMotionData* motion, obgl::IMemoryAllocator* allocator) {
  Release();
  const obgl::MeshGroup* group = DrawablePrimaryGroup(model);
  // The queue's mesh counts its opaque and blended parts in 16 bits.
  if (!group || !group->entries || group->entryCountA > UINT16_MAX ||
      group->entryCountB > UINT16_MAX)
    return false;
  // Parts without blend streams draw with the rigid variant of the skinned kind.
  std::vector<bool> rigid(group->EntryCount());
  // Read from the source model and applied by index to the clone's entries further down, so both
  // must list them in the same order. For kinds other than skinned every flag is false and all
  // parts fall into the first variant.
  for (std::uint32_t e = 0; e < group->EntryCount(); ++e)
    rigid[e] = kind_ == kBattleKindSkinned && !EntryHasBlendStreams(model, group->entries[e]);
  obgl::CModelData* copy = model.Clone();
  if (!copy) return false;
  // The 16-bit limit matches instanceCount_, into which Flush narrows the record count.
  capacity_ = std::min({maxInstances_, copy->GetMaxInstanceCount(), std::uint32_t{UINT16_MAX}});
  const bool sprite = family_ == BattleDrawableFamily::kSprite;
  const obgl::S_VERTEX_ELEMENT* elements =
      sprite ? kSpriteInstanceElements : kModelInstanceElements;
  const std::uint32_t elementCount = sprite ? 4 : 6;
  const bool prepared = copy->PrepareInstancing(elements, elementCount, capacity_);
  if (prepared) object_.SetModel(copy);
  // Gives up the reference from Clone. After a successful preparation object_ keeps the copy
  // alive; otherwise this drops it.
  copy->Release();
  if (!prepared) return false;
  allocator_ = allocator;
  object_.SetTextureContext(textures);
  if (motion) motion->AddRef();
  motionData_ = motion;
  instance_.main = object_.GetModel();
  instance_.textures = textures;
  paletteBytes_ = object_.PaletteEntryCount() * kBattleBoneBytes;
  WriteRestPalette();
  // Each variant's parts: its opaque ones (the group's first entries), then its blended ones.
  const obgl::MeshGroup* drawn = DrawablePrimaryGroup(*object_.GetModel());
  parts_.clear();
  parts_.reserve(drawn->EntryCount());
  std::size_t first[2] = {};
  std::uint16_t counts[2][2] = {};
  // Example: of five entries, the first three opaque, entries 1 and 4 are rigid. The first variant
  // gets 0, 2 and 3 with counts 2 and 1, the second gets 1 and 4 with counts 1 and 1, and starts
  // at part 3.
  for (std::uint32_t variant = 0; variant < 2; ++variant) {
    first[variant] = parts_.size();
    for (std::uint32_t e = 0; e < drawn->EntryCount(); ++e) {
      if (rigid[e] != (variant == 1)) continue;
      S_STAGE_DRAW_PART part;
      part.entry = &drawn->entries[e];
      parts_.push_back(part);
      ++counts[variant][e < drawn->entryCountA ? 0 : 1];
    }
  }
  // The part pointers are taken only now that the list is complete, because growth of the vector
  // could move its storage.
  for (std::uint32_t variant = 0; variant < 2; ++variant)
    meshes_[variant] = {parts_.data() + first[variant], counts[variant][0], counts[variant][1]};
  if (!CreateInstanceStreams()) {
    Release();
    return false;
  }
  return true;
}

// Builds the palette of the unposed model, so that a drawable that is never posed still has one.
// The pointer stays null when the model has no palette entries or the build writes nothing.
void CBattleDrawable::WriteRestPalette() {
  restPalette_.assign(std::size_t{paletteBytes_} / sizeof(Vector4), Vector4{});
  params_.palette = nullptr;
  if (restPalette_.empty()) return;
  const Matrix44 identity = IdentityMatrix44();
  object_.ComputeWorldMatrices(&identity);
  if (object_.BuildSkinPalette(obgl::SkinPaletteFormat::kMatrix, restPalette_.data(),
                               paletteBytes_) > 0)
    params_.palette = restPalette_.data();
}

// Gives back what Build took but keeps the description, which Build relies on, since it calls this
// first and then reads kind_ and family_. The palette space set by SetPaletteSpace is forgotten
// too, so it has to be set again after each Build.
void CBattleDrawable::Release() {
  object_.ReleaseResources();
  if (motionData_) motionData_->Release();
  motionData_ = nullptr;
  ownPalette_ = nullptr;
  paletteBytes_ = 0;
  restPalette_.clear();
  boundScene_ = nullptr;
  capacity_ = 0;
  instanceCount_ = 0;
  instance_ = {};
  params_ = {};
  parts_.clear();
  for (S_STAGE_DRAW_MESH& mesh : meshes_) mesh = {};
  for (S_STAGE_DRAW_ENTRY& entry : entries_) entry = {};
}

// Clears the bare pointer together with the object's reference, as instance_.streams does not keep
// the streams alive. QueueEntries then queues nothing until CreateInstanceStreams and a Flush have
// run again.
void CBattleDrawable::DropInstanceStreams() {
  object_.SetInstanceContext(nullptr);
  instance_.streams = nullptr;
  instanceCount_ = 0;
}

bool CBattleDrawable::CreateInstanceStreams() {
  obgl::CModelData* model = object_.GetModel();
  if (!model) return false;
  obgl::CModelInstanceContext* streams = obgl::CModelInstanceContext::Create(
      *model, obgl::kStreamUsageDynamic, kBattleInstanceRing - 1, allocator_, 0);
  if (!streams) return false;
  // The streams of every set of the ring hold one record per instance, not per vertex.
  for (std::uint32_t set = 0; set <= streams->GetExtraSets(); ++set)
    for (std::uint32_t i = 0; i < streams->GetStreamCount(); ++i)
      if (obgl::CDX9VertexStream* stream = streams->GetStream(set, i)) stream->SetGeometry(false);
  object_.SetInstanceContext(streams);
  // object_ holds its own reference, so the one from Create can go.
  streams->Release();
  instance_.streams = streams;
  return true;
}

void CBattleDrawable::Flush() {
  // Zeroed before anything can fail, so each early return leaves nothing to draw instead of last
  // frame's count.
  instanceCount_ = 0;
  params_.instanceCount[0] = 0;
  obgl::CModelInstanceContext* streams = InstanceStreams();
  if (!streams || !pool_ || !pool_->IsCreated()) return;
  // Moves to the next set before writing, so the set filled by the previous flush is not
  // overwritten. With two sets the index alternates between 0 and 1.
  streams->SetCurrentSet(
      static_cast<std::uint8_t>((streams->GetCurrentSet() + 1) % (streams->GetExtraSets() + 1u)));
  const CBattleInstancePool::Slot& slot = pool_->SlotAt(slot_);
  // Records beyond the capacity are left out: a slot from 100 to 130 with a capacity of 20 copies
  // the 20 from 100 to 119.
  const std::uint32_t records = std::min(slot.next - slot.start, capacity_);
  if (records == 0) return;
  obgl::CDX9VertexStream* stream = streams->GetStream(streams->GetCurrentSet(), 0);
  void* out = stream ? stream->Lock(1) : nullptr;
  if (!out) return;
  std::memcpy(out, pool_->Records(slot.start), std::size_t{records} * pool_->RecordBytes());
  stream->Unlock();
  instanceCount_ = static_cast<std::uint16_t>(std::min(records, maxInstances_));
  params_.instanceCount[0] = instanceCount_;
}

// Queues one entry for each variant that has parts, and returns how many the queue accepted. It
// depends on the count from Flush, so it has to follow it in the frame.
std::uint32_t CBattleDrawable::QueueEntries(CStageDrawCoordinator& queue, obgl::CScene* scene) {
  if (!IsBuilt() || instanceCount_ == 0 || !instance_.streams) return 0;
  // Shaders are bound once per scene. boundScene_ changes only on success, so a failed bind is
  // tried again on the next call.
  if (scene && scene != boundScene_ && scene->BindMaterialShaders(*object_.GetModel(), false))
    boundScene_ = scene;
  params_.nodeTables[0] = &node_;
  std::uint32_t queued = 0;
  for (std::uint32_t variant = 0; variant < 2; ++variant) {
    if (meshes_[variant].PartCount() == 0) continue;
    S_STAGE_DRAW_ENTRY& entry = entries_[variant];
    entry = {};
    entry.owner = this;
    entry.mesh = &meshes_[variant];
    entry.params = &params_;
    entry.shaderOffset = Variant(variant);
    if (queue.Insert(&entry)) ++queued;
  }
  return queued;
}

// The memory stays the caller's; it must hold paletteBytes_ bytes and outlive its use here. It is
// filled at once, so the drawable has a palette before the first PoseAt. Null goes back to the
// rest palette.
void CBattleDrawable::SetPaletteSpace(void* space) {
  ownPalette_ = space;
  if (!space || !IsBuilt()) {
    params_.palette = restPalette_.empty() ? nullptr : restPalette_.data();
    return;
  }
  params_.palette = nullptr;
  const Matrix44 identity = IdentityMatrix44();
  object_.ComputeWorldMatrices(&identity);
  if (object_.BuildSkinPalette(obgl::SkinPaletteFormat::kMatrix, space, paletteBytes_) > 0)
    params_.palette = static_cast<const Vector4*>(space);
}

void CBattleDrawable::PoseAt(float seconds, void* frameSpace) {
  // Space given for this frame wins over the drawable's own. There is one palette per drawable, so
  // all its instances show the same pose.
  void* out = frameSpace ? frameSpace : ownPalette_;
  if (!motionData_ || !out || !IsBuilt()) return;
  const obgl::PoseTarget target = object_.Pose();
  if (!target.skeleton) return;
  const float length = motionData_->Duration();
  // Wraps the time into the motion: with a length of 2, 5.5 becomes 1.5. fmod keeps the sign, so
  // -0.5 stays negative and the next line lifts it to 1.5.
  float t = length > 0.0f ? std::fmod(seconds, length) : 0.0f;
  if (t < 0.0f) t += length;
  obgl::ApplyMotion(target, *motionData_, 0, t);
  // The identity keeps the palette in the model's own space; the instance records place each
  // figure.
  const Matrix44 identity = IdentityMatrix44();
  object_.ComputeWorldMatrices(&identity);
  if (object_.BuildSkinPalette(obgl::SkinPaletteFormat::kMatrix, out, paletteBytes_) > 0)
    params_.palette = static_cast<const Vector4*>(out);
}

void CBattleDrawable::PoseAtEnd(void* frameSpace) {
  // The full length would wrap to 0 and show the first frame. The lower bound keeps a motion
  // shorter than the margin from giving a negative time, which would also wrap.
  if (motionData_) PoseAt(std::max(0.0f, motionData_->Duration() - kMotionEndMargin), frameSpace);
}
