// The grass scene's set-up, settings, cell map, resources and elements, and the per-frame
// cull that keeps one block per visible cell.
#include "engine/scenery/grass/grass_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/scenery/gust.h"

namespace obgl::grass {

namespace {

constexpr uint32_t kGrassArrayStep = 64;
constexpr int32_t kGrassIndexFormat16 = 1;
constexpr uint32_t kGrassStaticUsage = 0;
constexpr uint32_t kGrassLockWrite = 1;
constexpr float kGrassSeedFactor = 0.36243606f;
constexpr float kGrassSeedScale = 100000000.0f;
constexpr float kGrassHeightUnit = 100.0f;

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <class T>
void ReleaseGrassPart(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The scene's quads: (4i, 4i + 2, 4i + 3) and (4i + 3, 4i + 1, 4i).
bool WriteGrassIndices(uint16_t* out, uint32_t quads) {
  // Quad 1 has base 4 and gives 4, 6, 7, 7, 5, 4. The vertex order must match the corners written
  // by BuildVertices. Indices are 16 bits wide, so more than 16384 quads would wrap.
  for (uint32_t i = 0; i < quads; ++i) {
    const auto base = static_cast<uint16_t>(i * kQuadVertices);
    const uint16_t quad[kQuadIndices] = {base,
                                         static_cast<uint16_t>(base + 2),
                                         static_cast<uint16_t>(base + 3),
                                         static_cast<uint16_t>(base + 3),
                                         static_cast<uint16_t>(base + 1),
                                         base};
    std::memcpy(out + i * kQuadIndices, quad, sizeof quad);
  }
  return true;
}

}  // namespace

// Grows the pointer array and moves the entries over without touching their reference counts. On
// failure the old array stays as it was.
template <class T>
bool CResourceArray<T>::Reserve(uint32_t capacity) {
  if (capacity <= capacity_) return true;
  // Rounds up to a multiple of 64, so a request for 65 gives 128 and appending one at a time does
  // not reallocate at each step.
  const uint32_t rounded = (capacity + kGrassArrayStep - 1) / kGrassArrayStep * kGrassArrayStep;
  if (allocator_ == nullptr) return false;
  auto** items =
      static_cast<T**>(allocator_->Allocate(sizeof(T*) * rounded, kSceneryAllocationTag));
  if (items == nullptr) return false;
  if (count_ > 0) std::memcpy(items, items_, sizeof(T*) * count_);
  if (items_ != nullptr) allocator_->Free(items_);
  items_ = items;
  capacity_ = rounded;
  return true;
}

// Takes over the caller's reference on success and adds none. When it returns false the caller
// still owns the item and has to release it.
template <class T>
bool CResourceArray<T>::Append(T* item) {
  if (count_ == capacity_ && !Reserve(capacity_ + 1)) return false;
  items_[count_++] = item;
  return true;
}

template <class T>
void CResourceArray<T>::RemoveAt(uint32_t i) {
  if (i >= count_) return;
  // The entry is taken out and the gap closed before the release, so whatever the release sets off
  // sees a consistent array. The order of the remaining entries is kept.
  T* item = items_[i];
  std::memmove(items_ + i, items_ + i + 1, sizeof(T*) * (count_ - i - 1));
  --count_;
  item->Release();
}

template <class T>
void CResourceArray<T>::ReleaseAll() {
  // From the back, so that a release sees the array without the entries after it.
  while (count_ > 0) RemoveAt(count_ - 1);
}

// Unlike ReleaseAll, which keeps the storage for reuse, this also frees the array.
template <class T>
void CResourceArray<T>::Reset() {
  ReleaseAll();
  if (items_ != nullptr) allocator_->Free(items_);
  items_ = nullptr;
  capacity_ = 0;
}

// The member bodies are defined in this source file, so the two element types are instantiated
// here for code elsewhere that links against them.
template class CResourceArray<CGrassElement>;
template class CResourceArray<CBlock>;

// ---- Elements ---------------------------------------------------------------------------

void CGrassElement::Destroy() {
  // Read before the destructor ends the member's lifetime.
  IMemoryAllocator* allocator = allocator_;
  this->~CGrassElement();
  allocator->Free(this);
}

bool CGrassElement::SetAtlasCell(int32_t row, int32_t column) {
  parameters_.atlasRow = row;
  parameters_.atlasColumn = column;
  // The element rebuilds nothing itself. The mark goes through the resource to the scene, and the
  // next CScene::Cull rebuilds the blocks that use this resource.
  resource_->MarkChanged();
  return true;
}

bool CGrassElement::SetWidth(float minimum, float range) {
  // A negative value refuses the whole call before anything is stored or marked.
  if (minimum < 0.0f || range < 0.0f) return false;
  parameters_.minimumWidth = minimum;
  parameters_.widthRange = range;
  resource_->MarkChanged();
  return true;
}

bool CGrassElement::SetHeight(float minimum, float range) {
  if (minimum < 0.0f || range < 0.0f) return false;
  parameters_.minimumHeight = minimum;
  parameters_.heightRange = range;
  resource_->MarkChanged();
  return true;
}

bool CGrassElement::SetDensity(float density) {
  // A density of 0 is accepted and gives the element no plants.
  if (density < 0.0f) return false;
  parameters_.density = density;
  resource_->MarkChanged();
  return true;
}

namespace {
bool GrassElementParametersValid(const S_GRASS_ELEMENT_PARAMETERS& p) {
  // Written as tests for at least 0, so a value that is not a number fails as well.
  return p.minimumWidth >= 0.0f && p.widthRange >= 0.0f && p.minimumHeight >= 0.0f &&
         p.heightRange >= 0.0f && p.density >= 0.0f;
}
}  // namespace

bool CGrassElement::SetParameters(const S_GRASS_ELEMENT_PARAMETERS& parameters) {
  // The set is checked as a whole, so one bad value leaves the old parameters in place.
  if (!GrassElementParametersValid(parameters)) return false;
  parameters_ = parameters;
  resource_->MarkChanged();
  return true;
}

// ---- Resources --------------------------------------------------------------------------

uint32_t CGrassResource::Create(CScene& scene, uint32_t atlasRows, uint32_t atlasColumns) {
  // Takes the first empty slot; when none is left the result is 0.
  uint32_t slot = 0;
  while (slot < kResourceSlots && scene.resources_[slot] != nullptr) ++slot;
  if (slot == kResourceSlots) return 0;
  void* memory = scene.allocator_->AllocateZeroed(sizeof(CGrassResource), kSceneryAllocationTag);
  if (memory == nullptr) return 0;
  auto* resource = new (memory) CGrassResource();
  resource->allocator_ = scene.allocator_;
  resource->elements_.SetAllocator(scene.allocator_);
  resource->scene_ = &scene;
  // BuildVertices divides by both atlas counts, so 0 is turned into 1.
  resource->atlasRows_ = atlasRows != 0 ? atlasRows : 1;
  resource->atlasColumns_ = atlasColumns != 0 ? atlasColumns : 1;
  // Ids run opposite to slots: slot 0 gets the highest id. CScene::Resource and RemoveResource
  // undo the same subtraction, so the three must change together.
  resource->id_ = static_cast<uint8_t>(kResourceSlots - 1 - slot);
  resource->SetRefCount(1);
  // The slot holds the first reference, which the scene gives up in RemoveResource or in its
  // destructor.
  scene.resources_[slot] = resource;
  // The low eight bits are the id. The extra bit keeps a success apart from the 0 that means
  // failure.
  return 0x100u | resource->id_;
}

void CGrassResource::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CGrassResource();
  allocator->Free(this);
}

CGrassElement* CGrassResource::AddElement(const S_GRASS_ELEMENT_PARAMETERS& parameters) {
  // The cap matches the arrays of a block's build plan, which have kResourceSlots entries.
  if (!GrassElementParametersValid(parameters) || elements_.Count() >= kResourceSlots)
    return nullptr;
  void* memory = allocator_->AllocateZeroed(sizeof(CGrassElement), kSceneryAllocationTag);
  if (memory == nullptr) return nullptr;
  auto* element = new (memory) CGrassElement();
  element->allocator_ = allocator_;
  element->scene_ = scene_;
  element->resource_ = this;
  element->parameters_ = parameters;
  element->SetRefCount(1);
  if (!elements_.Append(element)) {
    // Append did not take the reference, so it is dropped here.
    element->Release();
    return nullptr;
  }
  // Adding can only raise the maximum, so no full pass is needed. IsCellVisible puts this height
  // on top of the ground.
  maximumHeight_ = std::max(maximumHeight_, element->TopHeight());
  MarkChanged();
  // The array owns the element's one reference; the returned pointer carries none for the caller.
  return element;
}

bool CGrassResource::RemoveElement(CGrassElement* element) {
  for (uint32_t i = 0; i < elements_.Count(); ++i) {
    if (elements_.At(i) != element) continue;
    // May destroy the element, so the pointer passed in must not be used afterwards unless the
    // caller holds a reference.
    elements_.RemoveAt(i);
    // The removed element may have been the tallest, so the maximum is worked out afresh.
    RecomputeMaximumHeight();
    MarkChanged();
    return true;
  }
  return false;
}

bool CGrassResource::SetAtlasSize(uint32_t rows, uint32_t columns) {
  if (rows == 0 || columns == 0) return false;
  atlasRows_ = rows;
  atlasColumns_ = columns;
  MarkChanged();
  return true;
}

void CGrassResource::RecomputeMaximumHeight() {
  maximumHeight_ = 0.0f;
  for (uint32_t i = 0; i < elements_.Count(); ++i)
    maximumHeight_ = std::max(maximumHeight_, elements_.At(i)->TopHeight());
}

void CGrassResource::MarkChanged() {
  // RemoveResource clears scene_, so a resource that outlives its place in the scene can still be
  // changed.
  if (scene_ != nullptr) scene_->MarkResourceChanged(this);
}

// ---- Scene set-up -----------------------------------------------------------------------

CScene* CScene::Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                       const S_GRASS_SCENE_PARAMETERS& parameters, uint32_t instancesPerBlock) {
  allocator = ResolveSceneryAllocator(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = allocator->AllocateAlignedZeroed(sizeof(CScene), 16, kSceneryAllocationTag);
  if (memory == nullptr) return nullptr;
  auto* scene = new (memory) CScene();
  scene->allocator_ = allocator;
  scene->blocks_.SetAllocator(allocator);
  scene->SetRefCount(1);
  // Initialize can stop halfway. The release then runs the destructor, which skips the parts that
  // are still null.
  if (!scene->Initialize(device, parameters, instancesPerBlock)) {
    scene->Release();
    return nullptr;
  }
  return scene;
}

void CScene::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CScene();
  allocator->Free(this);
}

CScene::~CScene() {
  // Blocks go first, because releasing one writes to its pool record and the records are freed by
  // FreePool below. The device reference goes after the streams and the declaration.
  blocks_.Reset();
  for (CGrassResource*& resource : resources_) ReleaseGrassPart(resource);
  FreePool();
  ReleaseGrassPart(declaration_);
  ReleaseGrassPart(indices_);
  ReleaseGrassPart(device_);
  for (void* map : {static_cast<void*>(cells_), static_cast<void*>(heights_),
                    static_cast<void*>(visibility_), static_cast<void*>(visibleList_)})
    if (map != nullptr) allocator_->Free(map);
}

bool CScene::Initialize(CDX9GraphicsDevice* device, const S_GRASS_SCENE_PARAMETERS& parameters,
                        uint32_t instancesPerBlock) {
  // Sizes that would divide by zero, or quads past what 16-bit indices reach, are refused.
  if (parameters.rows == 0 || parameters.columns == 0 || instancesPerBlock == 0 ||
      instancesPerBlock > kMaxInstancesPerBlock || !(parameters.unit > 0.0f) ||
      !(parameters.countX > 0.0f) || !(parameters.countZ > 0.0f))
    return false;
  // Buffer mode creates streams here and cannot do without a device; instanced mode accepts null.
  if (!parameters.instanced && device == nullptr) return false;
  // The whole field's width, not a cell's: a countX of 40 and a unit of 0.5 give 2000.
  width_ = parameters.countX * parameters.unit * 100.0f;
  depth_ = parameters.countZ * parameters.unit * 100.0f;
  unitScale_ = parameters.unit * 100.0f;
  rows_ = parameters.rows;
  columns_ = parameters.columns;
  maximumBlocks_ = parameters.maximumBlocks;
  maximumDistance_ = parameters.maximumDistance;
  pool_.budget = parameters.vertexBudget;
  instanced_ = parameters.instanced;
  instancesPerBlock_ = instancesPerBlock;
  if (device != nullptr) {
    device_ = device;
    // The scene keeps its own reference, which the destructor gives back.
    device_->AddRef();
  }
  if (!instanced_) {
    declaration_ = device->GetVertexDeclaration(kGrassVertexElements, 7);
    const uint32_t indexBytes = instancesPerBlock * kQuadIndices * sizeof(uint16_t);
    indices_ = device->CreateIndexStream(nullptr, static_cast<int32_t>(indexBytes),
                                         kGrassIndexFormat16, kGrassStaticUsage);
    if (declaration_ == nullptr || indices_ == nullptr) return false;
    void* bits = indices_->Lock(kGrassLockWrite);
    if (bits == nullptr) return false;
    WriteGrassIndices(static_cast<uint16_t*>(bits), instancesPerBlock);
    indices_->Unlock();
    // The index stream counts against the vertex budget from the start, which leaves that much
    // less for the blocks.
    pool_.used = indexBytes;
    if (!MakePool()) return false;
  }
  // Widened before the multiplication, so large maps do not overflow 32 bits.
  const size_t cellCount = size_t{rows_} * columns_;
  // Zeroed because Cull relies on the marks being 0 when it starts; the list below needs no
  // clearing, since entries past visibleCount_ are not read.
  visibility_ = static_cast<uint8_t*>(allocator_->AllocateZeroed(cellCount, kSceneryAllocationTag));
  visibleList_ = static_cast<uint32_t*>(
      allocator_->Allocate(sizeof(uint32_t) * kMaxVisibleCells, kSceneryAllocationTag));
  cells_ = static_cast<uint8_t*>(allocator_->AllocateZeroed(cellCount, kSceneryAllocationTag));
  if (visibility_ == nullptr || visibleList_ == nullptr || cells_ == nullptr) return false;
  heights_ = static_cast<int16_t*>(
      allocator_->AllocateZeroed(cellCount * sizeof(int16_t), kSceneryAllocationTag));
  if (heights_ == nullptr) return false;
  return blocks_.Reserve(maximumBlocks_ + kBlockArraySlack);
}

// Makes one record per allowed block. A maximum of 0 leaves the pool empty and still counts as
// success.
bool CScene::MakePool() {
  pool_.count = 0;
  if (maximumBlocks_ == 0) return true;
  pool_.records = static_cast<S_GRASS_POOL_RECORD*>(
      allocator_->Allocate(sizeof(S_GRASS_POOL_RECORD) * maximumBlocks_, kSceneryAllocationTag));
  if (pool_.records == nullptr) return false;
  // The memory comes from a plain Allocate, so the records are constructed in place to start with
  // their default values.
  for (uint32_t i = 0; i < maximumBlocks_; ++i) new (&pool_.records[i]) S_GRASS_POOL_RECORD();
  pool_.count = maximumBlocks_;
  return true;
}

// Drops the streams at once, whatever state their records are in. Blocks point into the record
// array, so they must be released before this runs.
void CScene::FreePool() {
  for (uint32_t i = 0; i < pool_.count; ++i) {
    S_GRASS_POOL_RECORD& record = pool_.records[i];
    if (record.stream != nullptr) pool_.used -= record.bytes;
    ReleaseGrassPart(record.stream);
  }
  if (pool_.records != nullptr) allocator_->Free(pool_.records);
  pool_.records = nullptr;
  pool_.count = 0;
}

// ---- Settings ---------------------------------------------------------------------------

void CScene::ReleaseBlocks() { blocks_.ReleaseAll(); }

// The origin is stored first because FillHeightMap samples with it. Built blocks have the old
// origin in their positions and must go; Cull makes new ones once SetCamera has set
// cameraChanged_.
void CScene::SetOrigin(const Vector4& origin) {
  origin_ = origin;
  FillHeightMap();
  ReleaseBlocks();
}

void CScene::SetSize(float width, float depth) {
  // Written as a negated test so that a value that is not a number is refused too.
  if (!(width > 0.0f) || !(depth > 0.0f)) return;
  width_ = width;
  depth_ = depth;
  FillHeightMap();
  ReleaseBlocks();
}

void CScene::SetHeightCallback(HeightCallback callback, void* context) {
  // Setting the same pair again would otherwise throw away blocks that are still right.
  if (callback == callback_ && context == callbackContext_) return;
  callback_ = callback;
  callbackContext_ = context;
  FillHeightMap();
  ReleaseBlocks();
}

// Frees the height map, after which FillHeightMap does nothing and IsCellVisible uses these two
// heights for the whole field.
void CScene::SetFlatHeight(float minimum, float maximum) {
  flat_ = true;
  flatMinimum_ = minimum;
  flatMaximum_ = maximum;
  if (heights_ != nullptr) allocator_->Free(heights_);
  heights_ = nullptr;
}

void CScene::SetMaximumDistance(float distance, bool releaseBlocks) {
  // Without the release, standing blocks keep their geometry until a build finds that their level
  // has changed. The culling distance follows at the next SetCamera.
  maximumDistance_ = distance;
  if (releaseBlocks) ReleaseBlocks();
}

bool CScene::SetMaximumBlocks(uint32_t count) {
  // The blocks must let go of their pool records before FreePool frees the array, and MakePool
  // sizes the new array from the count stored in between.
  ReleaseBlocks();
  if (!instanced_) FreePool();
  maximumBlocks_ = count;
  if (!blocks_.Reserve(count + kBlockArraySlack)) return false;
  return instanced_ || MakePool();
}

// The range 0 to 1 keeps the edge band inside the cell. Blocks copy the width when they are made,
// so standing ones keep theirs.
void CScene::SetEdgeWidth(float width) { edgeWidth_ = std::clamp(width, 0.0f, 1.0f); }

bool CScene::SetTemplateKind(int32_t kind) {
  if (kind < 0 || kind >= kGrassTemplateKinds) return false;
  templateKind_ = kind;
  return true;
}

bool CScene::SetLevelOfDetail(uint32_t index, const S_GRASS_LOD& entry) {
  if (index > 1) return false;
  lod_[index].density = std::clamp(entry.density, 0.0f, 1.0f);
  // GetLevel accepts a negative range at whatever distance, so entry 1 catches the blocks beyond
  // entry 0. The range passed for it is ignored.
  lod_[index].range = index == 0 ? entry.range : -1.0f;
  return true;
}

uint8_t* CScene::Cell(uint32_t row, uint32_t column) const {
  // Gives null outside the map, which callers use as their bounds check.
  return row < rows_ && column < columns_ ? cells_ + size_t{row} * columns_ + column : nullptr;
}

// Writes the map and nothing else, whereas SetCell also rebuilds a block that stands on the cell.
bool CScene::SetCellValue(uint32_t row, uint32_t column, uint8_t id) {
  uint8_t* cell = Cell(row, column);
  if (cell == nullptr) return false;
  *cell = id;
  return true;
}

bool CScene::SetCell(uint32_t row, uint32_t column, uint8_t id) {
  uint8_t* cell = Cell(row, column);
  if (cell == nullptr) return false;
  // For 0 the map alone changes. Resource(0) is null, so the next full Cull finds the cell not
  // visible and removes its block.
  if (id != 0) {
    for (uint32_t i = 0; i < blocks_.Count(); ++i) {
      CBlock* block = blocks_.At(i);
      if (block->Row() != row || block->Column() != column) continue;
      block->Reassign(Resource(id), CellSeed(row, column));
      // An id without a resource leaves the block standing but empty.
      if (block->Resource() != nullptr) BuildBlock(device_, *block);
    }
  }
  *cell = id;
  return true;
}

// Merges instead of replacing: a 0 in the input keeps the value already in the map. The input must
// hold rows times columns bytes, row by row.
void CScene::LoadCells(const uint8_t* cells) {
  const size_t count = size_t{rows_} * columns_;
  for (size_t i = 0; i < count; ++i)
    if (cells[i] != 0) cells_[i] = cells[i];
}

CGrassResource* CScene::Resource(uint32_t id) const {
  // Id 0 stands for a cell without grass and gives null, as does an id past the slots.
  return id >= 1 && id < kResourceSlots ? resources_[kResourceSlots - 1 - id] : nullptr;
}

uint8_t CScene::CellValue(uint32_t row, uint32_t column) const {
  const uint8_t* cell = Cell(row, column);
  return cell != nullptr ? *cell : 0;
}

int16_t CScene::CellHeight(uint32_t row, uint32_t column) const {
  if (heights_ == nullptr || row >= rows_ || column >= columns_) return 0;
  return heights_[size_t{row} * columns_ + column];
}

void CScene::RemoveResource(uint32_t id) {
  if (id >= kResourceSlots) return;
  const uint32_t slot = kResourceSlots - 1 - id;
  CGrassResource* resource = resources_[slot];
  if (resource == nullptr) return;
  std::memset(cells_, 0, size_t{rows_} * columns_);
  // These blocks go before the resource they read from. The walk runs backwards because RemoveAt
  // shifts the later entries down.
  for (uint32_t i = blocks_.Count(); i-- > 0;)
    if (blocks_.At(i)->Resource() == resource) blocks_.RemoveAt(i);
  // A pointer left in this list would be compared against blocks by RebuildChanged after the
  // resource is gone.
  for (CGrassResource*& changed : changed_)
    if (changed == resource) changed = nullptr;
  resources_[slot] = nullptr;
  // Cleared before the release, so that a resource someone else still holds no longer reports
  // changes to this scene.
  resource->scene_ = nullptr;
  resource->Release();
}

void CScene::FillHeightMap() {
  if (heights_ == nullptr) return;
  const float cellWidth = CellWidth(), cellDepth = CellDepth();
  for (uint32_t row = 0; row < rows_; ++row) {
    for (uint32_t column = 0; column < columns_; ++column) {
      float height = 0.0f;
      if (callback_ != nullptr) {
        // The ground is sampled once per cell, at its centre, in world coordinates.
        const float x = (static_cast<float>(column) + 0.5f) * cellWidth + origin_.x;
        const float z = (static_cast<float>(row) + 0.5f) * cellDepth + origin_.z;
        // Heights are kept in steps of 100, cut towards zero: 250 becomes 2 and -250 becomes -2.
        // IsCellVisible widens its range to make up for the lost part.
        height = std::trunc(callback_(x, z, callbackContext_) / kGrassHeightUnit);
      }
      heights_[size_t{row} * columns_ + column] =
          static_cast<int16_t>(std::clamp(height, -32768.0f, 32767.0f));
    }
  }
}

// Enters a resource at most once, in the first empty place, so several changes before a Cull cost
// one rebuild.
void CScene::MarkResourceChanged(CGrassResource* resource) {
  for (CGrassResource* changed : changed_)
    if (changed == resource) return;
  for (CGrassResource*& changed : changed_) {
    if (changed != nullptr) continue;
    changed = resource;
    return;
  }
}

uint32_t CScene::CellSeed(uint32_t row, uint32_t column) const {
  // The seed depends on the cell and baseSeed_ alone, so a cell that leaves view and returns grows
  // the same plants. Cell 3 has a key of about 1.0873; the fraction 0.0873 gives about 8.7
  // million, to which baseSeed_ is added.
  const float key = static_cast<float>(row * columns_ + column) * kGrassSeedFactor;
  const float fraction = key - std::floor(key);
  // Going through 64 bits lets a negative or too large sum wrap; converting such a float directly
  // to 32 unsigned bits is undefined.
  return static_cast<uint32_t>(
      static_cast<int64_t>(fraction * kGrassSeedScale + static_cast<float>(baseSeed_)));
}

uint8_t CScene::NeighbourMask(uint32_t row, uint32_t column) const {
  if (!edgeBlending_) return 0;
  const uint8_t own = CellValue(row, column);
  struct Side {
    int32_t dr, dc;
    uint8_t bit;
  };
  constexpr Side kSides[4] = {{-1, 0, neighbour::kRowBefore},
                              {1, 0, neighbour::kRowAfter},
                              {0, -1, neighbour::kColumnBefore},
                              {0, 1, neighbour::kColumnAfter}};
  uint8_t mask = 0;
  for (const Side& side : kSides) {
    // Signed 64-bit values let row 0 minus 1 show up as -1 instead of wrapping.
    const int64_t r = int64_t{row} + side.dr, c = int64_t{column} + side.dc;
    if (r < 0 || c < 0 || r >= rows_ || c >= columns_) {
      // Beyond the map counts as grass of the same kind, so plants neither thin out nor change
      // size at the outer border.
      mask |= side.bit;
      continue;
    }
    const uint8_t other = CellValue(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
    if (other == 0) continue;
    mask |= side.bit;
    // The shifted bit is set along with the plain one. Fill reads the plain bit to thin plants out
    // and the shifted one to scale them.
    if (other != own) mask |= static_cast<uint8_t>(side.bit << neighbour::kOtherShift);
  }
  return mask;
}

// ---- Per frame --------------------------------------------------------------------------

void CScene::SetCamera(const S_CAMERA& camera) {
  // camera_ keeps the eye in world coordinates for the block distances in Cull, while the frustum
  // below is built relative to the scene's origin, as the cell boxes are.
  camera_ = camera;
  CCamera moved(camera);
  float farZ = camera.farZ;
  // A maximum distance of 0 or less leaves the camera's own far plane in force.
  if (maximumDistance_ > 0.0f && maximumDistance_ < farZ) farZ = maximumDistance_;
  camera_.farZ = farZ;
  const Vector4 eye{camera.eye.x - origin_.x, camera.eye.y - origin_.y, camera.eye.z - origin_.z,
                    camera.eye.w};
  const Vector4 target{camera.target.x - origin_.x, camera.target.y - origin_.y,
                       camera.target.z - origin_.z, camera.target.w};
  moved.SetLookAt(eye, target, camera.up, camera.roll);
  moved.SetNearFar(camera.nearZ, farZ);
  // The matrices must be updated after the view and the planes are set, because the frustum is
  // read from the combined matrix.
  moved.UpdateMatrices(true, true);
  const uint32_t flags = (GetProjectionConvention() & 2u) != 0 ? kFrustumNearAtZero : 0u;
  frustum_.SetFromViewProjectionAutoOrder(moved.viewProjectionMatrix, flags);
  // Without this flag Cull stops before its visibility pass.
  cameraChanged_ = true;
}

bool CScene::IsCellVisible(uint32_t row, uint32_t column) const {
  const CGrassResource* resource = Resource(CellValue(row, column));
  // Covers both an empty cell and an id whose resource does not exist.
  if (resource == nullptr) return false;
  const float cellWidth = CellWidth(), cellDepth = CellDepth();
  float low = flatMinimum_, high = flatMaximum_ + resource->MaximumHeight();
  if (!flat_) {
    // The map keeps trunc(h / 100), so the ground lies within one unit of 100 of the stored
    // value: above it when positive, below it when negative, either side of 0.
    const int32_t stored = CellHeight(row, column);
    // Before the grass height is added, a stored 3 gives 300 to 400, -2 gives -300 to -200 and 0
    // gives -100 to 100.
    low = static_cast<float>(stored > 0 ? stored : stored - 1) * kGrassHeightUnit;
    high = static_cast<float>(stored < 0 ? stored : stored + 1) * kGrassHeightUnit +
           resource->MaximumHeight();
  }
  const float minimum[3] = {static_cast<float>(column) * cellWidth, low,
                            static_cast<float>(row) * cellDepth};
  const float maximum[3] = {static_cast<float>(column + 1) * cellWidth, high,
                            static_cast<float>(row + 1) * cellDepth};
  for (int plane = 0; plane < 6; ++plane) {
    const Vector4& p = frustum_.planes[plane];
    const uint8_t* sign = frustum_.signs[plane];
    // The corner deepest inside the plane: the maximum where the normal points down an axis.
    const float x = sign[0] != 0 ? maximum[0] : minimum[0];
    const float y = sign[1] != 0 ? maximum[1] : minimum[1];
    const float z = sign[2] != 0 ? maximum[2] : minimum[2];
    // Inside is negative. If even the deepest corner is not inside, the whole box lies beyond this
    // plane. A box outside the frustum but not fully beyond a single plane still passes, so the
    // test errs towards visible.
    if (!(p.x * x + p.y * y + p.z * z + p.w < 0.0f)) return false;
  }
  return true;
}

void CScene::ListVisibleCells() {
  visibleCount_ = 0;
  S_SHAPE_AABB bounds;
  // The box around the frustum limits the rows and columns worth testing.
  frustum_.GetCornerBounds(&bounds, nullptr);
  const float cellWidth = CellWidth(), cellDepth = CellDepth();
  // Gives the first cell, and last below gives one past the end: for cells of 1000, a value of
  // 2350 gives 2 and 3. Both compare before converting, because turning a negative or oversized
  // float into an unsigned integer is undefined.
  const auto first = [](float value, float size, uint32_t limit) {
    const float cell = std::trunc(value / size);
    return cell <= 0.0f                        ? 0u
           : cell >= static_cast<float>(limit) ? limit
                                               : static_cast<uint32_t>(cell);
  };
  const auto last = [](float value, float size, uint32_t limit) {
    const float cell = std::trunc(value / size) + 1.0f;
    return cell <= 0.0f                        ? 0u
           : cell >= static_cast<float>(limit) ? limit
                                               : static_cast<uint32_t>(cell);
  };
  const uint32_t row0 = first(bounds.min.z, cellDepth, rows_);
  const uint32_t row1 = last(bounds.max.z, cellDepth, rows_);
  const uint32_t column0 = first(bounds.min.x, cellWidth, columns_);
  const uint32_t column1 = last(bounds.max.x, cellWidth, columns_);
  for (uint32_t row = row0; row < row1; ++row) {
    for (uint32_t column = column0; column < column1; ++column) {
      // Cells after the cap, in row order, get no block in this pass.
      if (visibleCount_ >= kMaxVisibleCells) return;
      if (!IsCellVisible(row, column)) continue;
      const uint32_t index = row * columns_ + column;
      // Mark and list entry are written together, which lets Cull reset the marks by walking the
      // list alone.
      visibility_[index] = 1;
      visibleList_[visibleCount_++] = index;
    }
  }
}

// Returns a block without geometry and with one reference for the caller, or null.
CBlock* CScene::MakeBlock(uint32_t row, uint32_t column) {
  S_GRASS_BLOCK_DESC desc;
  desc.resource = Resource(CellValue(row, column));
  // The cell's corner with the lowest x and z, in world coordinates; Fill adds offsets of 0 to 1
  // cell to it.
  desc.origin = Vector4{origin_.x + static_cast<float>(column) * CellWidth(), origin_.y,
                        origin_.z + static_cast<float>(row) * CellDepth(), origin_.w};
  desc.unitScale = unitScale_;
  desc.cellWidth = CellWidth();
  desc.cellDepth = CellDepth();
  desc.row = row;
  desc.column = column;
  desc.seed = CellSeed(row, column);
  // Taken from the map as it stands now; the block keeps its own copy.
  desc.neighbourMask = NeighbourMask(row, column);
  desc.edgeWidth = edgeWidth_;
  desc.pool = instanced_ ? nullptr : &pool_;
  desc.templateKind = templateKind_;
  desc.edgeBlending = edgeBlending_;
  return CBlock::Create(allocator_, desc);
}

bool CScene::BuildBlock(CDX9GraphicsDevice* device, CBlock& block) {
  // Both build methods return early when the block is built at the right level, so calling this
  // for a block that is up to date costs little.
  if (instanced_)
    return block.BuildInstances(device, callback_, callbackContext_, lod_, maximumDistance_,
                                instancesPerBlock_, true);
  if (device == nullptr) return false;
  // pool_.used includes streams whose records are still counting down, so released geometry does
  // not free budget at once.
  const int64_t remaining = int64_t{pool_.budget} - int64_t{pool_.used};
  return block.BuildVertices(device, callback_, callbackContext_, lod_, maximumDistance_,
                             flipChance_, instancesPerBlock_, remaining, &pool_);
}

void CScene::RebuildChanged(CDX9GraphicsDevice* device) {
  bool any = false;
  for (CGrassResource* changed : changed_) any = any || changed != nullptr;
  if (!any) return;
  CGrassResource* marked[kResourceSlots];
  // The marks are copied and cleared first, so one set during the rebuild would be kept for the
  // next call.
  std::copy(std::begin(changed_), std::end(changed_), marked);
  std::fill(std::begin(changed_), std::end(changed_), nullptr);
  for (uint32_t i = 0; i < blocks_.Count(); ++i) {
    CBlock& block = *blocks_.At(i);
    if (std::find(std::begin(marked), std::end(marked), block.Resource()) == std::end(marked))
      continue;
    // Passing the same resource looks idle, but it drops the geometry and the level, which makes
    // BuildBlock start afresh.
    block.Reassign(block.Resource(), CellSeed(block.Row(), block.Column()));
    BuildBlock(device, block);
  }
}

void CScene::RebuildAll(CDX9GraphicsDevice* device) {
  for (uint32_t i = 0; i < blocks_.Count(); ++i) {
    CBlock& block = *blocks_.At(i);
    // Clearing the built state is enough to force a rebuild; the seed stays, so plants of an
    // unchanged resource return to their places.
    block.ReleaseGeometry();
    BuildBlock(device, block);
  }
}

bool CScene::RebuildBlockAt(CDX9GraphicsDevice* device, uint32_t row, uint32_t column,
                            bool reseed) {
  for (uint32_t i = 0; i < blocks_.Count(); ++i) {
    CBlock& block = *blocks_.At(i);
    if (block.Row() != row || block.Column() != column) continue;
    // Without reseed the block's present seed is handed back, and the call serves only to drop the
    // geometry.
    block.Reassign(block.Resource(), reseed ? CellSeed(row, column) : block.Seed());
    return BuildBlock(device, block);
  }
  return false;
}

void CScene::ResetPool() {
  // Releasing a block writes the Releasing state into its record, so this comes before the records
  // are reset. Afterwards they can be taken at once, with no countdown.
  ReleaseBlocks();
  for (uint32_t i = 0; i < pool_.count; ++i) {
    S_GRASS_POOL_RECORD& record = pool_.records[i];
    if (record.stream != nullptr) pool_.used -= record.bytes;
    ReleaseGrassPart(record.stream);
    record = S_GRASS_POOL_RECORD();
  }
}

void CScene::Cull(CDX9GraphicsDevice* device) {
  // Runs before the camera check, so changed resources are rebuilt even when the camera stands
  // still. The countdown below does the same, once per call.
  RebuildChanged(device);
  for (uint32_t i = 0; i < pool_.count; ++i) {
    S_GRASS_POOL_RECORD& record = pool_.records[i];
    if (record.state != PoolState::Releasing) continue;
    // With framesLeft at 3, the record becomes Free on the third pass. Its stream stays until
    // TakePoolRecord picks the record.
    if (--record.framesLeft < 1) record.state = PoolState::Free;
  }
  if (!cameraChanged_) return;

  ListVisibleCells();
  // Blocks on visible cells stay and take their cell off the list (mark 2); the rest go.
  for (uint32_t i = blocks_.Count(); i-- > 0;) {
    CBlock* block = blocks_.At(i);
    uint8_t& mark = visibility_[block->Row() * columns_ + block->Column()];
    // A mark of 1 is a visible cell not yet claimed. Turning it into 2 means that a second block
    // on the same cell would be removed, which keeps one block per cell.
    if (mark == 1) {
      mark = 2;
    } else {
      blocks_.RemoveAt(i);
    }
  }
  for (uint32_t k = 0; k < visibleCount_; ++k) {
    const uint32_t index = visibleList_[k];
    const bool kept = visibility_[index] == 2;
    // Resets the mark for every listed cell, kept or not, which leaves the map at 0 for the next
    // pass. For the same reason the limit below uses continue and does not leave the loop.
    visibility_[index] = 0;
    if (kept) continue;
    // With keepNearest_ the list may grow past the maximum for now, and the farthest blocks are
    // dropped after sorting. Without it, cells found after the limit is reached go without a
    // block.
    if (!keepNearest_ && blocks_.Count() >= maximumBlocks_) continue;
    CBlock* block = MakeBlock(index / columns_, index % columns_);
    // Append keeps the reference from MakeBlock; if it fails, the block is let go here.
    if (block != nullptr && !blocks_.Append(block)) block->Release();
  }

  const float eyeX = camera_.eye.x, eyeZ = camera_.eye.z;
  for (uint32_t i = 0; i < blocks_.Count(); ++i) {
    CBlock& block = *blocks_.At(i);
    // Measured on the ground plane from the cell's centre to the eye, ignoring height. GetLevel
    // chooses the level from this value.
    const float dx = block.Origin().x + block.CellWidth() * 0.5f - eyeX;
    const float dz = block.Origin().z + block.CellDepth() * 0.5f - eyeZ;
    block.SetDistance(std::sqrt(dx * dx + dz * dz));
  }
  // Nearest first, so that when pool records or budget run short the closest blocks are served
  // before the others.
  std::sort(blocks_.Items(), blocks_.Items() + blocks_.Count(),
            [](const CBlock* a, const CBlock* b) { return a->Distance() < b->Distance(); });
  // Trimming comes before building, so no geometry is made for blocks that are dropped at once.
  if (keepNearest_)
    while (blocks_.Count() > maximumBlocks_) blocks_.RemoveAt(blocks_.Count() - 1);
  // A block whose build failed earlier is still not built, so it gets another try here.
  for (uint32_t i = 0; i < blocks_.Count(); ++i) BuildBlock(device, *blocks_.At(i));
  cameraChanged_ = false;
}

}  // namespace obgl::grass
