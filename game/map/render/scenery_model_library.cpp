/*
 * Loads the scenery models and season textures, and gives each model slot an instanced clone, a
 * share of one bone block and a per-frame draw budget. Load runs its steps in a fixed order:
 * CreateInstances clones the loaded models, the remap tables size the shared texture table that
 * ApplySeason fills and the slots attach, and the pose slots borrow the sources of finished model
 * slots. In each frame BeginFrame resets the counters, after which drawing code asks CanDraw and
 * reports with CountDraw. Models and textures are reference counted, but bone pointers are
 * borrowed from the library's matrix blocks.
 */
#include "game/map/render/scenery_model_library.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/model/skeleton_pose.h"
#include "game/map/stage/stage_env_table.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// Model data indices first..last load archive files from firstId on (step 0: all one file).
struct SceneryFileRange {
  uint16_t first, last, firstId, step;
};
// The ranges cover 0 to 450 without gaps or overlap. Two ranges may name the same files: indices
// 216 and 220 both load file 927.
constexpr SceneryFileRange kSceneryFileRanges[] = {
    {0, 69, 833, 1},    {70, 73, 905, 1},   {74, 83, 913, 1},   {84, 85, 903, 0},
    {86, 87, 909, 0},   {88, 89, 911, 0},   {90, 93, 923, 1},   {94, 157, 1146, 1},
    {158, 191, 759, 1}, {192, 195, 931, 1}, {196, 199, 829, 1}, {200, 201, 809, 1},
    {202, 215, 795, 1}, {216, 219, 927, 1}, {220, 221, 927, 1}, {222, 432, 935, 1},
    {433, 450, 811, 1},
};

// Slots first..last draw at most `odd` instances on odd slots and `even` on even ones.
struct SceneryCapacityRange {
  uint16_t first, last, odd, even;
};
constexpr SceneryCapacityRange Same(uint16_t first, uint16_t last, uint16_t capacity) {
  return {first, last, capacity, capacity};
}
// The ranges cover slots 0 to 462 without gaps. Only 339 to 353 depend on parity: slot 339 allows
// 1 instance and slot 340 allows 16.
constexpr SceneryCapacityRange kSceneryCapacities[] = {
    Same(0, 87, 16),      Same(88, 89, 32),    Same(90, 93, 16),     Same(94, 95, 1),
    Same(96, 96, 256),    Same(97, 97, 64),    Same(98, 101, 96),    Same(102, 103, 24),
    Same(104, 113, 1),    Same(114, 115, 32),  Same(116, 123, 1),    Same(124, 125, 300),
    Same(126, 128, 64),   Same(129, 129, 128), Same(130, 133, 64),   Same(134, 134, 2),
    Same(135, 156, 1),    Same(157, 157, 32),  Same(158, 167, 1024), Same(168, 168, 512),
    Same(169, 185, 1024), Same(186, 187, 512), Same(188, 193, 256),  Same(194, 195, 2048),
    Same(196, 199, 32),   Same(200, 201, 64),  Same(202, 215, 2),    Same(216, 221, 32),
    Same(222, 222, 2),    Same(223, 223, 1),   Same(224, 224, 2),    Same(225, 225, 1),
    Same(226, 226, 2),    Same(227, 241, 1),   Same(242, 338, 16),   {339, 353, 1, 16},
    Same(354, 355, 16),   Same(356, 361, 64),  Same(362, 363, 16),   Same(364, 365, 64),
    Same(366, 429, 16),   Same(430, 432, 2),   Same(433, 450, 8),    Same(451, 458, 96),
    Same(459, 462, 24),
};

// Several rows share a slot, for example rows 3 to 6 and 11 to 14 all use 228. These are model
// slots, not the pose slots that CastlePoseSlot returns.
constexpr std::array<uint16_t, kCastlePoseRowCount> kPoseRowSlots = {
    223, 225, 227, 228, 228, 228, 228, 231, 231, 231, 231,
    228, 228, 228, 228, 231, 231, 231, 231, 234, 230};

// The first pose slot of castle kinds 0..8; kinds 3 and up add the layout variant.
struct CastlePoseBase {
  uint8_t slot;
  bool byVariant;
};
// Kinds 3 and 4 share a base, as do 5 and 6, so equal variants of such a pair use the same pose
// slot. Kind 8 with variant 3 reaches 16, the last one.
constexpr std::array<CastlePoseBase, 9> kCastlePoseBases = {{
    {0, false},
    {1, false},
    {2, false},
    {3, true},
    {3, true},
    {6, true},
    {6, true},
    {9, true},
    {13, true},
}};

// Rows are seasons and columns are textures. Seasons 2 and 3 show the same pair, textures 0 and 2.
constexpr std::array<std::array<bool, kScenerySeasonTextureCount>, 4> kSeasonTextureFlags = {{
    {true, true, false, true},
    {true, true, false, false},
    {true, false, true, false},
    {true, false, true, false},
}};

// The per-instance records: three matrix columns as texture coordinates 3..5 and a colour,
// on stream slot 12.
constexpr uint16_t kSceneryInstanceStream = 12;
constexpr obgl::InstanceElementUsage kSceneryInstanceUsages[4] = {{5, 3}, {5, 4}, {5, 5}, {10, 1}};

// The bone each castle part takes: parts 0..2 bones 0..2, parts 3 and 4 bone 3, then one
// bone per part.
constexpr uint32_t CastlePartBone(uint32_t part) { return part <= 3 ? part : part - 1; }

bool ReadSceneryArchiveFile(uint32_t fileId, std::vector<uint8_t>& data) {
  void* bytes = nullptr;
  uint32_t size = 0;
  // A file of size 0 with a non-null pointer counts as read and gives an empty vector, so
  // LoadModels and LoadSeasonTexture test for empty data themselves.
  if (!CDataFileLoader::LoadFile(fileId, &bytes, &size) || !bytes) return false;
  const auto* begin = static_cast<const uint8_t*>(bytes);
  data.assign(begin, begin + size);
  return true;
}

// A missing model, table or group, or a count of zero, gives the same null, so callers need a
// single test before they look at the skeleton.
const obgl::MeshGroup* PrimaryGroup(const obgl::CModelData* model) {
  const obgl::MeshGroupTable* table = model ? model->GetMeshGroups() : nullptr;
  return table && table->primary && table->primaryCount > 0 ? table->primary : nullptr;
}

// The matrix slots of a model's primary skeleton: its bones and the extra matrices.
uint32_t SkeletonMatrixCount(const obgl::CModelData* model) {
  const obgl::MeshGroup* group = PrimaryGroup(model);
  return group && group->skeleton ? group->skeleton->matrixCount : 0;
}

// The pointer is taken by reference and nulled, so releasing the same member twice does nothing
// the second time.
template <class T>
void ReleaseReference(T*& resource) {
  if (resource) resource->Release();
  resource = nullptr;
}

// This raw pointer is kept apart from the owning holder. It has no destructor, so the library's
// destructor can still read and clear it when the holder is destroyed at program exit.
CMapSceneryModelLibrary*& LibraryPointer() {
  static CMapSceneryModelLibrary* library = nullptr;
  return library;
}

std::unique_ptr<CMapSceneryModelLibrary>& LibraryHolder() {
  static std::unique_ptr<CMapSceneryModelLibrary> holder;
  return holder;
}

}  // namespace

// ---- Tables ----------------------------------------------------------------------------

uint32_t SceneryModelFileId(uint32_t dataIndex) {
  // Index 75 falls in the range from 74 and gives 913 + 1 = 914. Index 85 has step 0 and gives
  // 903, the same file as 84.
  for (const SceneryFileRange& r : kSceneryFileRanges)
    if (dataIndex >= r.first && dataIndex <= r.last)
      return r.firstId + (dataIndex - r.first) * r.step;
  return 0;
}

uint32_t SlotModelDataIndex(uint32_t slot) {
  if (slot < kSceneryVariantSlotFirst) return slot;
  // Two neighbouring variant slots share one model: 451 and 452 give 98, and 462 gives 98 + 11 / 2
  // = 103.
  if (slot < kSceneryModelSlotCount) return 98 + (slot - kSceneryVariantSlotFirst) / 2;
  return kSceneryModelDataCount;
}

uint32_t InstanceCapacity(uint32_t slot) {
  // Parity is that of the slot number itself, not of its offset within the range.
  for (const SceneryCapacityRange& r : kSceneryCapacities)
    if (slot >= r.first && slot <= r.last) return (slot & 1) ? r.odd : r.even;
  return 0;
}

uint32_t PoseModelIndex(uint32_t row) {
  // The value past the rows is no valid slot, and Slot turns it into null, so PoseModel needs no
  // test of its own.
  return row < kCastlePoseRowCount ? kPoseRowSlots[row] : kSceneryModelSlotCount;
}

uint32_t PoseSlotModelIndex(uint32_t poseSlot) {
  if (poseSlot >= kSceneryPoseSlotCount) return kSceneryModelSlotCount;
  // The first two pose slots step by two, giving 223 and 225, then the rest follow singly from 227
  // to 241. Model slots 224 and 226 have no pose slot.
  return poseSlot < 2 ? 223 + 2 * poseSlot : 225 + poseSlot;
}

int32_t CastlePoseSlot(uint32_t castleKind, uint32_t layoutVariant) {
  if (castleKind >= kCastlePoseBases.size()) return -1;
  const CastlePoseBase& base = kCastlePoseBases[castleKind];
  // The sum is made in 64 bits so that a huge variant cannot wrap into range: base 3 plus
  // 0xFFFFFFFF would come out as 2 in 32 bits.
  const uint64_t slot = base.slot + (base.byVariant ? uint64_t{layoutVariant} : 0);
  return slot < kSceneryPoseSlotCount ? static_cast<int32_t>(slot) : -1;
}

bool SeasonShowsTexture(uint32_t season, uint32_t texture) {
  return season < kSeasonTextureFlags.size() && texture < kScenerySeasonTextureCount &&
         kSeasonTextureFlags[season][texture];
}

// ---- Slots -----------------------------------------------------------------------------

CSceneryModelSlot::~CSceneryModelSlot() { ReleaseAll(); }

obgl::S_DRAW_INSTANCE CSceneryModelSlot::DrawInstance() const {
  obgl::S_DRAW_INSTANCE instance;
  instance.main = source_;
  // The streams come from the attached object's state, which ResetInstances sets, while the model
  // and textures come from Attach. Both steps must have run before the slot is drawn.
  instance.streams = object_.GetInstanceContext();
  instance.textures = textures_;
  return instance;
}

const obgl::SkeletonHeader* CSceneryModelSlot::Skeleton() const {
  const obgl::MeshGroup* group = PrimaryGroup(source_);
  return group ? group->skeleton : nullptr;
}

void CSceneryModelSlot::ResetPose() {
  const obgl::MeshGroup* group = PrimaryGroup(source_);
  if (!bones_ || !group || !group->skeleton) return;
  obgl::ComputeBindMatrices({group->skeleton, group->bones, bones_});
}

void CSceneryModelSlot::PoseAt(const Matrix44& world) {
  const obgl::MeshGroup* group = PrimaryGroup(source_);
  if (!bones_ || !group || !group->skeleton) return;
  const obgl::PoseTarget target{group->skeleton, group->bones, bones_};
  // The bind matrices are rebuilt on each call because the bone array still holds the world
  // matrices of the previous one.
  obgl::ComputeBindMatrices(target);
  obgl::WorldMatrixOptions options;
  options.world = &world;
  obgl::ComputeWorldMatrices(target, options);
}

void CSceneryModelSlot::Attach(obgl::CModelData* source, obgl::CDX9TexContext* textures) {
  // The new references are taken before the old ones are dropped. Otherwise attaching the source
  // the slot already holds could destroy it when the slot has the last reference.
  if (source) source->AddRef();
  if (textures) textures->AddRef();
  ReleaseReference(source_);
  ReleaseReference(textures_);
  source_ = source;
  textures_ = textures;
  bounds_ = {};
  if (!source) return;
  const obgl::ModelVector4& a = source->GetPointA();
  const obgl::ModelVector4& b = source->GetPointB();
  bounds_.minimum = Vector4{a.x, a.y, a.z, 1.0f};
  bounds_.maximum = Vector4{b.x, b.y, b.z, 1.0f};
}

void CSceneryModelSlot::SetBones(Matrix44* bones, uint32_t count) {
  // Pointer and count are kept consistent: a zero count drops the pointer and a null pointer
  // zeroes the count. The slot does not own the matrices.
  bones_ = count > 0 ? bones : nullptr;
  boneCount_ = bones_ ? count : 0;
}

void CSceneryModelSlot::ReleaseAll() {
  // The attached object lets go first, then the slot's own references. The slot is left empty but
  // reusable, which CreateInstances relies on when it refills slots.
  object_.ReleaseResources();
  Attach(nullptr, nullptr);
  SetBones(nullptr, 0);
  drawMatrix_ = nullptr;
  drawIndex_ = -1;
}

// ---- The library ---------------------------------------------------------------------------

CMapSceneryModelLibrary* CMapSceneryModelLibrary::Get() { return LibraryPointer(); }

int32_t CMapSceneryModelLibrary::Instance(const SceneryModelSources& sources) {
  if (LibraryPointer()) return 0;
  LibraryHolder() = std::make_unique<CMapSceneryModelLibrary>(sources);
  // The pointer is published before Load, so the follow-up that Load calls at its end can already
  // reach the library through Get.
  LibraryPointer() = LibraryHolder().get();
  LibraryPointer()->Load(StageEnvKey().season);
  return 1;
}

void CMapSceneryModelLibrary::DestroyInstance() {
  // Cleared before the holder is reset, so Get answers null while the destructor is releasing
  // resources.
  LibraryPointer() = nullptr;
  LibraryHolder().reset();
}

// The pose matrices get their full size here and are not resized later, because pose slots keep
// pointers into them.
CMapSceneryModelLibrary::CMapSceneryModelLibrary(SceneryModelSources sources)
    : sources_(std::move(sources)),
      slots_(std::make_unique<std::array<CSceneryModelSlot, kSceneryModelSlotCount>>()),
      poseSlots_(std::make_unique<std::array<CSceneryModelSlot, kSceneryPoseSlotCount>>()),
      poseMatrices_(kSceneryPoseMatrixCount, IdentityMatrix44()) {}

CMapSceneryModelLibrary::~CMapSceneryModelLibrary() {
  // Models and textures are held as raw pointers, so their references must be given back here;
  // destroying the members would not do it.
  Release();
  // The test keeps a separately built library from unpublishing the program's own one when it goes
  // away.
  if (LibraryPointer() == this) LibraryPointer() = nullptr;
}

void CMapSceneryModelLibrary::Load(int32_t season) {
  LoadModels();
  // A failure here does not stop the load. On a first load the texture table then stays null,
  // FillTextureTable returns at once and the slots attach without textures.
  LoadRemapTables();
  ApplySeason(season);
  CreateInstances();
  ResetInstances();
  AttachPoseModels();
  // Runs last so that the callback finds the slots, their bounds and the pose slots filled.
  if (sources_.afterLoad) sources_.afterLoad(*this);
}

obgl::CDX9GraphicsDevice* CMapSceneryModelLibrary::Device() const {
  return sources_.device ? sources_.device : obgl::CDX9GraphicsDevice::GetDevice();
}

obgl::IMemoryAllocator* CMapSceneryModelLibrary::Allocator() const { return sources_.allocator; }

bool CMapSceneryModelLibrary::ReadFile(uint32_t fileId, std::vector<uint8_t>& data) const {
  return sources_.loadFile ? sources_.loadFile(fileId, data) : ReadSceneryArchiveFile(fileId, data);
}

// ---- Loading steps ---------------------------------------------------------------------

void CMapSceneryModelLibrary::LoadModels() {
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < kSceneryModelDataCount; ++i) {
    // The old entry goes first, so a reload whose file fails leaves null rather than the earlier
    // model. Later steps skip null models.
    ReleaseReference(models_[i]);
    data.clear();
    if (!ReadFile(SceneryModelFileId(i), data) || data.empty()) continue;
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(data.data(), 0, static_cast<uint32_t>(data.size()))) continue;
    models_[i] = obgl::CModelData::CreateModelData(stream, Device(), Allocator(), nullptr);
    stream.Close();
  }
}

bool CMapSceneryModelLibrary::LoadRemapTables() {
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    // All tables are emptied before reading starts, so a failure partway leaves no stale table
    // behind the missing one.
    remapTables_[i].clear();
  }
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    data.clear();
    if (!ReadFile(kSceneryRemapFileFirst + i, data)) return false;
    std::vector<uint16_t>& table = remapTables_[i];
    // Entries are 16-bit little-endian values: the bytes 0x34 0x12 become 0x1234. A trailing odd
    // byte is dropped, so 5 bytes give 2 entries.
    table.resize(data.size() / 2);
    for (size_t j = 0; j < table.size(); ++j)
      table[j] = static_cast<uint16_t>(data[2 * j] | data[2 * j + 1] << 8);
  }
  // The table covers every entry any remap table names.
  size_t entries = 0;
  for (const std::vector<uint16_t>& table : remapTables_) entries = std::max(entries, table.size());
  // Slots attached earlier hold their own reference to the old table and keep drawing with it
  // until CreateInstances attaches the new one.
  ReleaseReference(textureTable_);
  textureEntryCount_ = 0;
  obgl::CDX9GraphicsDevice* device = Device();
  // Having no device is not a failure: the remap tables are loaded, but there is no texture table
  // to fill.
  if (!device) return true;
  textureTable_ = device->CreateTexContext(static_cast<uint32_t>(entries), 0, 0);
  // The count is read back from the created context, so filling is bounded by what it really
  // holds.
  if (textureTable_) textureEntryCount_ = textureTable_->Count();
  return true;
}

obgl::CDX9TexContext* CMapSceneryModelLibrary::LoadSeasonTexture(uint32_t i) {
  std::vector<uint8_t> data;
  const uint32_t fileId = kScenerySeasonTextureFileFirst + i;
  if (!ReadFile(fileId, data) || data.empty()) return nullptr;
  // The replacement loader gets bytes that were already read, so it is not called for a missing or
  // empty file.
  if (sources_.loadTexture) return sources_.loadTexture(fileId, data);
  obgl::CDX9GraphicsDevice* device = Device();
  if (!device) return nullptr;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data.data(), 0, static_cast<uint32_t>(data.size()))) return nullptr;
  obgl::CDX9TexContext* context = device->LoadTexture(stream, 0, -1);
  stream.Close();
  return context;
}

void CMapSceneryModelLibrary::ReleaseSeasonTexture(uint32_t i) {
  ReleaseReference(seasonTextures_[i]);
}

void CMapSceneryModelLibrary::ApplySeason(int32_t season) {
  // A season outside 0 to 3, such as -1 or 4, is treated as season 0.
  const uint32_t s = season >= 0 && season < 4 ? static_cast<uint32_t>(season) : 0;
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    // Textures shown in both the old and the new season stay loaded: going from season 0 to 1 only
    // releases texture 3. A failed load leaves null and is tried again at the next call.
    if (!SeasonShowsTexture(s, i))
      ReleaseSeasonTexture(i);
    else if (!seasonTextures_[i])
      seasonTextures_[i] = LoadSeasonTexture(i);
  }
  FillTextureTable();
}

void CMapSceneryModelLibrary::ReloadSeason(int32_t season, bool releaseFirst) {
  // ApplySeason keeps textures that are already loaded, so dropping them first is what forces a
  // fresh read from the files.
  if (releaseFirst)
    for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) ReleaseSeasonTexture(i);
  ApplySeason(season);
}

void CMapSceneryModelLibrary::FillTextureTable() {
  if (!textureTable_) return;
  // The slots share this one table, so rewriting its records changes the season for them without
  // attaching anything again.
  obgl::S_DX9_GD_TEX_RECORD** entries = textureTable_->Records();
  // Entries of a texture released since the last fill must not stay behind.
  std::fill(entries, entries + textureEntryCount_, nullptr);
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    const obgl::CDX9TexContext* texture = seasonTextures_[i];
    if (!texture) continue;
    const std::vector<uint16_t>& remap = remapTables_[i];
    const size_t count = std::min<size_t>(remap.size(), textureEntryCount_);
    // A remap value of 3 at position 7 puts the texture's record 3 into entry 7. A value past the
    // texture's records leaves the entry alone, and where two textures cover an entry, the later
    // one wins.
    for (size_t j = 0; j < count; ++j)
      if (remap[j] < texture->Count()) entries[j] = texture->Record(remap[j]);
  }
}

void CMapSceneryModelLibrary::CreateInstances() {
  capacities_.fill(0);
  // The matrices are summed over the slots first so that the block is allocated once. Growing it
  // while slots are being set up would invalidate the pointers handed out before. Variant slots
  // are counted separately, since each has its own bones.
  uint64_t totalBones = 0;
  for (uint32_t s = 0; s < kSceneryModelSlotCount; ++s)
    totalBones += SkeletonMatrixCount(ModelData(SlotModelDataIndex(s)));
  boneBlock_.clear();
  // A block whose byte size does not fit 32 bits is refused: the slots go without bones.
  if (totalBones * sizeof(Matrix44) <= std::numeric_limits<uint32_t>::max())
    boneBlock_.assign(totalBones, IdentityMatrix44());
  obgl::S_VERTEX_ELEMENT elements[4];
  const uint32_t elementCount =
      obgl::MakeInstanceElements(elements, kSceneryInstanceStream, kSceneryInstanceUsages, 4);
  // Running offset into the bone block: slots needing 10, 0 and 25 matrices start at 0, nowhere
  // and 10, leaving the offset at 35.
  size_t next = 0;
  for (uint32_t s = 0; s < kSceneryModelSlotCount; ++s) {
    CSceneryModelSlot& slot = (*slots_)[s];
    slot.ReleaseAll();
    obgl::CModelData* model = ModelData(SlotModelDataIndex(s));
    if (!model) continue;
    // Every slot instances a drawable copy of its own. Instancing rewrites the drawn model's
    // vertex layouts, so a variant slot copying a model that its species' slot had set up
    // already would inherit layouts that read instance records, have its own set-up refused
    // and draw from whatever instance stream an earlier draw left bound.
    obgl::CModelData* source = model->Clone();
    if (!source) continue;
    // The smaller limit wins: a table value of 1024 with a model limit of 400 gives 400. Slots
    // without a model keep capacity 0, so CanDraw refuses them.
    capacities_[s] = std::min(InstanceCapacity(s), source->GetMaxInstanceCount());
    source->PrepareInstancing(elements, elementCount, capacities_[s]);
    slot.Attach(source, textureTable_);
    // Attach took a reference of its own, so the one from Clone is given back. The source stays
    // alive for the lines below through the slot.
    source->Release();
    const uint32_t bones = SkeletonMatrixCount(source);
    if (!boneBlock_.empty() && bones > 0) {
      slot.SetBones(boneBlock_.data() + next, bones);
      next += bones;
      slot.ResetPose();
    }
  }
}

int32_t CMapSceneryModelLibrary::ResetInstances() {
  for (CSceneryModelSlot& slot : *slots_) {
    obgl::CModelData* source = slot.GetSource();
    // The slot's source outlives DetachModels, which empties only the attached object, so this
    // step can rebuild the objects without loading models again.
    if (!source) continue;
    obgl::CModelObject& object = slot.Object();
    object.SetModel(source);
    object.SetTextureContext(slot.GetTextures());
    obgl::CModelInstanceContext* state =
        obgl::CModelInstanceContext::Create(*source, obgl::kStreamUsageDynamic, 0, Allocator(), 0);
    // Its streams hold one record per instance, not per vertex.
    for (uint32_t i = 0; state && i < state->GetStreamCount(); ++i) state->SetStreamFlag(i, false);
    object.SetInstanceContext(state);
    // The object keeps its own hold on the state, so the creation reference is dropped.
    if (state) state->Release();
  }
  return 0;
}

void CMapSceneryModelLibrary::AttachPoseModels() {
  size_t next = 0;
  for (uint32_t p = 0; p < kSceneryPoseSlotCount; ++p) {
    CSceneryModelSlot& pose = (*poseSlots_)[p];
    pose.ReleaseAll();
    const CSceneryModelSlot& model = (*slots_)[PoseSlotModelIndex(p)];
    if (!model.GetSource()) continue;
    // The pose slot shares the model slot's clone and textures but gets separate matrices, so
    // posing a castle does not disturb the bones the model slot draws with.
    pose.Attach(model.GetSource(), model.GetTextures());
    // Skeletons that no longer fit the pose matrices get no pose rather than run past them.
    const uint32_t bones = SkeletonMatrixCount(model.GetSource());
    // The offset never passes the size, so the subtraction cannot underflow. At offset 660 of 680
    // a skeleton of 20 fits and one of 21 does not; a skipped one uses no space, so a smaller
    // later one may still fit.
    if (bones == 0 || bones > poseMatrices_.size() - next) continue;
    pose.SetBones(poseMatrices_.data() + next, bones);
    next += bones;
  }
}

void CMapSceneryModelLibrary::Release() {
  // Pose slots go first because they hold references to the model slots' sources, which would
  // otherwise survive the release of those slots.
  for (CSceneryModelSlot& pose : *poseSlots_) pose.ReleaseAll();
  // Last made first: the device finds each stream at the head of its list.
  for (auto slot = slots_->rbegin(); slot != slots_->rend(); ++slot) slot->ReleaseAll();
  // Freed only after the slots have dropped their pointers into it. The pose matrices are kept for
  // a later Load.
  boneBlock_.clear();
  boneBlock_.shrink_to_fit();
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) ReleaseSeasonTexture(i);
  ReleaseReference(textureTable_);
  textureEntryCount_ = 0;
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    remapTables_[i].clear();
  }
  for (obgl::CModelData*& model : models_) ReleaseReference(model);
  capacities_.fill(0);
  drawCounts_.fill(0);
  batchUsed_.fill(false);
}

int32_t CMapSceneryModelLibrary::DetachModels() {
  for (CSceneryModelSlot& slot : *slots_)
    if (slot.Object().GetModel()) slot.Object().ReleaseResources();
  return 0;
}

// ---- Per frame -------------------------------------------------------------------------

void CMapSceneryModelLibrary::BeginFrame() {
  // Must run before each frame's draws: CountDraw only adds, so without this reset a slot that
  // reached its capacity would stay refused.
  drawCounts_.fill(0);
  batchUsed_.fill(false);
}

bool CMapSceneryModelLibrary::CanDraw(uint32_t slot) const {
  return slot < kSceneryModelSlotCount && drawCounts_[slot] < capacities_[slot];
}

void CMapSceneryModelLibrary::CountDraw(uint32_t slot) {
  // Capacity is not checked here, so callers ask CanDraw before they draw and count.
  if (slot < kSceneryModelSlotCount) ++drawCounts_[slot];
}

uint32_t CMapSceneryModelLibrary::DrawCount(uint32_t slot) const {
  return slot < kSceneryModelSlotCount ? drawCounts_[slot] : 0;
}

uint32_t CMapSceneryModelLibrary::Capacity(uint32_t slot) const {
  return slot < kSceneryModelSlotCount ? capacities_[slot] : 0;
}

void CMapSceneryModelLibrary::AnimateMaterialFrames() {
  if (!sources_.animateFrames) return;
  for (CSceneryModelSlot& slot : *slots_)
    if (slot.Object().GetModel()) sources_.animateFrames(slot.Object());
}

// ---- Castles ---------------------------------------------------------------------------

CSceneryModelSlot* CMapSceneryModelLibrary::PartModel(uint32_t partModelId) {
  return Slot(PartModelIndex(partModelId));
}

obgl::CModelData* CMapSceneryModelLibrary::PoseModel(uint32_t row) const {
  const CSceneryModelSlot* slot = Slot(PoseModelIndex(row));
  return slot ? slot->GetSource() : nullptr;
}

bool CMapSceneryModelLibrary::ComputeCastlePose(const Matrix44& transform, uint32_t castleKind,
                                                uint32_t layoutVariant, Matrix44* matricesOut) {
  const int32_t p = CastlePoseSlot(castleKind, layoutVariant);
  if (p < 0 || !matricesOut) return false;
  CSceneryModelSlot& pose = (*poseSlots_)[static_cast<uint32_t>(p)];
  const obgl::SkeletonHeader* skeleton = pose.Skeleton();
  if (!skeleton || !pose.BoneMatrices()) return false;
  // The pose slot is scratch space shared by castles of the same layout, so the results are copied
  // out below before the next castle overwrites them.
  pose.PoseAt(transform);
  // Matrices beyond the real bones are left out. With 20 bones, parts 0 to 20 are written and part
  // 21, which needs bone 20, keeps its old value.
  const uint32_t bones = std::min<uint32_t>(skeleton->boneCount, pose.BoneCount());
  for (uint32_t part = 0; part < kCastlePosePartCount; ++part) {
    const uint32_t bone = CastlePartBone(part);
    if (bone < bones) matricesOut[part] = pose.BoneMatrices()[bone];
  }
  return true;
}

// ---- The model table -------------------------------------------------------------------

CSceneryModelSlot* CMapSceneryModelLibrary::Slot(uint32_t slot) {
  return slot < kSceneryModelSlotCount ? &(*slots_)[slot] : nullptr;
}

const CSceneryModelSlot* CMapSceneryModelLibrary::Slot(uint32_t slot) const {
  return slot < kSceneryModelSlotCount ? &(*slots_)[slot] : nullptr;
}

CSceneryModelSlot* CMapSceneryModelLibrary::PoseSlot(uint32_t poseSlot) {
  return poseSlot < kSceneryPoseSlotCount ? &(*poseSlots_)[poseSlot] : nullptr;
}

uint32_t CMapSceneryModelLibrary::ModelIndex(uint32_t modelId) {
  // The id is tested before the lookup, so PartModelIndex is only asked about ids within its
  // count.
  return modelId < kSceneryPartIdCount ? PartModelIndex(modelId) : kSceneryModelSlotCount;
}

const SceneryModelBounds* CMapSceneryModelLibrary::ModelBounds(uint32_t slot) const {
  const CSceneryModelSlot* s = Slot(slot);
  return s ? s->Bounds() : nullptr;
}

// ---- The stage model library -------------------------------------------------------------

obgl::CModelData* CMapSceneryModelLibrary::GetModel(uint32_t modelId) const {
  const CSceneryModelSlot* slot = Slot(GetInstanceBatch(modelId));
  return slot ? slot->GetSource() : nullptr;
}

bool CMapSceneryModelLibrary::IsInstanced(uint32_t modelId) const {
  const obgl::CModelData* source = GetModel(modelId);
  return source && source->GetInstanceStreamCount() > 0;
}

uint32_t CMapSceneryModelLibrary::GetInstanceBatch(uint32_t modelId) const {
  return ModelIndex(modelId);
}

bool CMapSceneryModelLibrary::HasPendingInstances(uint32_t batch) const {
  const CSceneryModelSlot* slot = Slot(batch);
  // The answer comes from the source and the remaining budget; no queue of waiting instances is
  // consulted.
  return slot && slot->HasSource() && CanDraw(batch);
}

void CMapSceneryModelLibrary::MarkBatchUsed(uint32_t batch) {
  if (batch >= kSceneryModelSlotCount) return;
  // Batches and slots are the same numbers and share one counter, so instances marked here use up
  // the budget that CanDraw reports for scenery too.
  CountDraw(batch);
  batchUsed_[batch] = true;
}

bool CMapSceneryModelLibrary::IsBatchUsed(uint32_t batch) const {
  return batch < kSceneryModelSlotCount && batchUsed_[batch];
}

// ---- Loaded data -------------------------------------------------------------------------

obgl::CModelData* CMapSceneryModelLibrary::ModelData(uint32_t dataIndex) const {
  // The pointer is lent without a reference, so a caller that keeps it past the next LoadModels or
  // Release needs its own.
  return dataIndex < kSceneryModelDataCount ? models_[dataIndex] : nullptr;
}

obgl::CDX9TexContext* CMapSceneryModelLibrary::SeasonTexture(uint32_t i) const {
  // Null also stands for a texture that the current season does not show or that failed to load.
  return i < kScenerySeasonTextureCount ? seasonTextures_[i] : nullptr;
}

uint32_t CMapSceneryModelLibrary::RemapEntryCount(uint32_t table) const {
  return table < kScenerySeasonTextureCount ? static_cast<uint32_t>(remapTables_[table].size()) : 0;
}
