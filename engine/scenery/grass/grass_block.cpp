// Building one grass block: the instance counts of its level of detail, where the plants
// stand, how they thin out and shrink towards cells without grass or with another kind, and
// in buffer mode the four vertices each instance becomes.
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

constexpr uint32_t kBlockStaticUsage = 0;
constexpr uint32_t kBlockLockWrite = 1;
constexpr float kBlockDensityArea = 10000.0f;
constexpr uint32_t kBlockWhite = 0xFFFFFFFFu;

// The block builder's generator, reseeded from the block's seed at every build.
struct BlockRandom {
  uint32_t state = 0;
  uint32_t Next() {
    state = state * 69069u + 1u;
    // The upper 16 bits are returned, so Draw divides by 65535 and can give exactly 0 and exactly
    // 1. From state 0, the first two calls return 0 and 1.
    return state >> 16;
  }
  float Draw() { return static_cast<float>(Next()) / 65535.0f; }
};

}  // namespace

// The second number of an entry is its byte offset and must follow the field order in which
// BuildVertices fills S_GRASS_VERTEX. The colour at 60 takes four bytes, which ends the vertex at
// 64.
const S_VERTEX_ELEMENT kGrassVertexElements[7] = {
    {0, 0, 2, 0, 0, 0},     // root position
    {0, 12, 0, 0, 1, 0},    // distance value, as a blend weight
    {0, 16, 2, 0, 4, 0},    // corner, as a point size
    {0, 28, 2, 0, 3, 0},    // normal
    {0, 40, 2, 0, 6, 0},    // tangent
    {0, 52, 1, 0, 5, 0},    // texture coordinate
    {0, 60, 13, 0, 10, 0},  // colour
};

// Indexed by template kind, then by vertex in the order bottom left, bottom right, top left, top
// right. In the second kind the left and right vertices lean apart, so lighting varies across the
// quad.
const float kGrassTemplateNormals[kGrassTemplateKinds][kQuadVertices][3] = {
    {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
    {{-0.866025f, 0.5f, 0}, {0.866025f, 0.5f, 0}, {-0.866025f, 0.5f, 0}, {0.866025f, 0.5f, 0}},
    {{0, 0.707107f, 0.707107f},
     {0, 0.707107f, 0.707107f},
     {0, 0.707107f, 0.707107f},
     {0, 0.707107f, 0.707107f}},
};

// The figures of one build, worked out before storage is taken. Fill reads the same counts and
// seeds, so it cannot write more instances than total, the number the storage was sized for.
struct CBlock::BuildPlan {
  int32_t level = 0;
  float maximumDistance = 0.0f;
  float fadeDistance = 0.0f;
  float farDensity = 0.0f;
  float density = 0.0f;
  uint32_t counts[kResourceSlots] = {};
  uint32_t seeds[kResourceSlots] = {};
  uint32_t total = 0;
  uint32_t elements = 0;
};

// Returns a block with one reference, which belongs to the caller, or null if no allocator or
// memory is found. No geometry exists until one of the build methods runs.
CBlock* CBlock::Create(IMemoryAllocator* allocator, const S_GRASS_BLOCK_DESC& desc) {
  allocator = ResolveSceneryAllocator(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CBlock), kSceneryAllocationTag);
  if (memory == nullptr) return nullptr;
  auto* block = new (memory) CBlock();
  block->allocator_ = allocator;
  block->resource_ = desc.resource;
  block->origin_ = desc.origin;
  block->unitScale_ = desc.unitScale;
  block->cellWidth_ = desc.cellWidth;
  block->cellDepth_ = desc.cellDepth;
  block->row_ = desc.row;
  block->column_ = desc.column;
  block->seed_ = desc.seed;
  block->neighbourMask_ = desc.neighbourMask;
  block->edgeWidth_ = desc.edgeWidth;
  block->pool_ = desc.pool;
  // BuildVertices uses the kind as an index into kGrassTemplateNormals without a further check, so
  // it has to be in range from here on.
  block->templateKind_ = std::clamp(desc.templateKind, 0, kGrassTemplateKinds - 1);
  block->edgeBlending_ = desc.edgeBlending;
  block->SetRefCount(1);
  return block;
}

void CBlock::Destroy() {
  // The allocator is copied out first because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CBlock();
  allocator->Free(this);
}

CBlock::~CBlock() { ReleaseGeometry(); }

// Gives up the geometry but keeps resource, seed and level. The stream itself stays in its pool
// record, which waits in the Releasing state while CScene::Cull counts framesLeft down;
// TakePoolRecord drops the stream later.
void CBlock::ReleaseGeometry() {
  built_ = false;
  if (poolRecord_ != nullptr) {
    poolRecord_->state = PoolState::Releasing;
    poolRecord_->framesLeft = kPoolReleaseFrames;
    poolRecord_ = nullptr;
  }
  FreeInstanceArrays();
}

void CBlock::Reassign(CGrassResource* resource, uint32_t seed) {
  ReleaseGeometry();
  resource_ = resource;
  seed_ = seed;
  // GetLevel returns 0 or 1, so -1 matches neither and the next build cannot take the old level
  // for current.
  level_ = -1;
}

CDX9VertexStream* CBlock::VertexStream() const {
  return poolRecord_ != nullptr ? poolRecord_->stream : nullptr;
}

// Picks the first level whose range reaches the block. With a range of 0.5 and a maximum distance
// of 4000, a block at 1500 gets level 0 and one at 2500 goes on to entry 1, where a negative range
// accepts whatever distance is left.
int32_t CBlock::GetLevel(const S_GRASS_LOD* table, float maximumDistance) const {
  for (int32_t k = 0; k < 2; ++k) {
    const float range = table[k].range * maximumDistance;
    if (range < 0.0f || distance_ <= range) return k;
  }
  return 0;
}

bool CBlock::Plan(const S_GRASS_LOD* table, float maximumDistance, uint32_t instanceLimit,
                  BuildPlan& plan) {
  plan.level = GetLevel(table, maximumDistance);
  plan.maximumDistance = maximumDistance;
  const float near = maximumDistance * table[0].range;
  // Block distances are measured from the cell's centre, so half the longer side is taken off. A
  // near range of 5000 and a cell of 1000 by 800 give 4500; a near range of 300 would give -200
  // and falls back to 300.
  plan.fadeDistance = near - std::max(cellWidth_, cellDepth_) * 0.5f;
  if (plan.fadeDistance < 0.0f) plan.fadeDistance = near;
  plan.density = table[plan.level].density;
  plan.farDensity = table[1].density;
  BlockRandom random{seed_};
  const float area = cellWidth_ * cellDepth_;
  plan.elements = resource_ != nullptr ? std::min(resource_->ElementCount(), kResourceSlots) : 0;
  uint64_t total = 0;
  for (uint32_t t = 0; t < plan.elements; ++t) {
    const S_GRASS_ELEMENT_PARAMETERS& p = resource_->Element(t)->Parameters();
    // A seed is drawn for an element even if its count turns out 0, so the seed depends on the
    // element's place in the list and not on the densities before it.
    plan.seeds[t] = random.Next();
    // Density counts plants per 10000 square units: a cell of 1000 by 1000 with level density 1
    // and element density 2.5 gets 250. The cap of 4.0e9 keeps the conversion to 32 bits in range.
    const float count = std::trunc(area * plan.density * p.density / kBlockDensityArea);
    plan.counts[t] = count > 0.0f ? static_cast<uint32_t>(std::min(count, 4.0e9f)) : 0u;
    total += plan.counts[t];
  }
  // The limit cuts the total but leaves the counts alone. With counts of 80 and 50 and a limit of
  // 100, Fill stops at 100, so the later elements go short.
  plan.total = static_cast<uint32_t>(std::min<uint64_t>(total, instanceLimit));
  return true;
}

bool CBlock::TakePoolRecord(CDX9GraphicsDevice& device, uint32_t bytes, int64_t remainingBudget,
                            S_GRASS_POOL& pool) {
  // Looks for a free record and gives it a new stream of exactly the requested size. A stream
  // still held by a free record is not reused; it is released and its bytes leave pool.used.
  for (uint32_t i = 0; i < pool.count; ++i) {
    S_GRASS_POOL_RECORD& record = pool.records[i];
    if (record.state != PoolState::Free) continue;
    if (record.stream != nullptr) {
      record.stream->Release();
      record.stream = nullptr;
      pool.used -= record.bytes;
      // The freed bytes also raise the local budget. If 1000 bytes remain and 3000 are freed, a
      // request for 4000 now fits; if it still does not, the scan goes on and may free more.
      remainingBudget += remainingBudget >= 0 ? record.bytes : 0;
      record.bytes = 0;
    }
    if (remainingBudget >= 0 && remainingBudget < int64_t{bytes}) continue;
    record.stream =
        device.CreateVertexStream(nullptr, static_cast<int32_t>(bytes), kBlockStaticUsage);
    // The record is still Free with no stream at this point, so a later build can try it again.
    if (record.stream == nullptr) return false;
    record.bytes = bytes;
    record.vertexCount = bytes / sizeof(S_GRASS_VERTEX);
    record.state = PoolState::InUse;
    pool.used += bytes;
    poolRecord_ = &record;
    return true;
  }
  return false;
}

bool CBlock::AllocateInstanceArrays(uint32_t count) {
  // At least one element is asked for, so a count of 0 does not turn into a request for zero
  // bytes.
  const size_t n = count != 0 ? count : 1;
  positions_ = static_cast<float*>(
      allocator_->AllocateAlignedZeroed(n * 4 * sizeof(float), 16, kSceneryAllocationTag));
  widthScales_ =
      static_cast<float*>(allocator_->Allocate(n * sizeof(float), kSceneryAllocationTag));
  heightScales_ =
      static_cast<float*>(allocator_->Allocate(n * sizeof(float), kSceneryAllocationTag));
  distances_ = static_cast<float*>(allocator_->Allocate(n * sizeof(float), kSceneryAllocationTag));
  if (positions_ && widthScales_ && heightScales_ && distances_) return true;
  // Frees whichever arrays did succeed and nulls them, so a failed build leaves nothing half
  // allocated.
  FreeInstanceArrays();
  return false;
}

void CBlock::FreeInstanceArrays() {
  for (float** array : {&positions_, &widthScales_, &heightScales_, &distances_}) {
    if (*array != nullptr) allocator_->Free(*array);
    *array = nullptr;
  }
}

// The shared walk over the elements and their instances; `sink` (instance index, element,
// root, distance, width scale, height scale, random) stores one instance.
template <class Sink>
uint32_t CBlock::Fill(const BuildPlan& plan, HeightCallback callback, void* context,
                      float flipChance, Sink&& sink) {
  const float area = cellWidth_ * cellDepth_;
  // Where the edge band starts, on a scale from 0 at the cell's centre to 1 at its side. An edge
  // width of 0.2 gives 0.8.
  const float e = 1.0f - edgeWidth_;
  const bool edges = edgeBlending_ && edgeWidth_ > 0.0f;
  // Flips have a generator of their own, so changing the flip chance does not move the plants.
  BlockRandom flip{seed_};
  uint32_t written = 0;
  for (uint32_t t = 0; t < plan.elements; ++t) {
    const S_GRASS_ELEMENT_PARAMETERS& p = resource_->Element(t)->Parameters();
    // How many of this element's plants the far level would have. In level 0 the plants from this
    // index on carry the shorter fadeDistance: with 250 plants and a farCount of 100, those are
    // 100 to 249.
    const float farCount = std::trunc(area * plan.farDensity * p.density / kBlockDensityArea);
    BlockRandom random{plan.seeds[t]};
    uint32_t elementWritten = 0;
    for (uint32_t j = 0; j < plan.counts[t] && written < plan.total; ++j) {
      float distance = plan.maximumDistance;
      if (plan.level == 0 && static_cast<float>(j) >= farCount) distance = plan.fadeDistance;
      // The sign carries the flip and the magnitude stays the distance.
      if (plan.level == 0 && flipChance > 0.0f && flip.Draw() < flipChance) distance = -distance;
      const float u = random.Draw();
      const float v = random.Draw();
      float widthScale = 1.0f, heightScale = 1.0f;
      if (edges) {
        const float au = std::fabs(u - 0.5f) * 2.0f, av = std::fabs(v - 0.5f) * 2.0f;
        const uint8_t sideU = u >= 0.5f ? neighbour::kColumnAfter : neighbour::kColumnBefore;
        const uint8_t sideV = v >= 0.5f ? neighbour::kRowAfter : neighbour::kRowBefore;
        // Rises from 0 at the band's inner line to 1 at the cell's side. With e at 0.8, u at 0.95
        // gives au 0.9 and a share of 0.5. At e equal to 1 it would divide by zero, hence the
        // checks around its uses.
        const auto share = [e](float a) { return std::fabs((a - e) / (1.0f - e)); };
        // An element's first plant is exempt from thinning. For the others the chance of being
        // dropped towards a side without grass equals the share; a dropped plant uses up its j but
        // no output index, so the output has no gaps.
        if (j > 0 && e >= 0.0f && e < 1.0f) {
          if ((neighbourMask_ & sideU) == 0 && au > e && random.Draw() < share(au)) continue;
          if ((neighbourMask_ & sideV) == 0 && av > e && random.Draw() < share(av)) continue;
        }
        const auto other = [this](uint8_t side) {
          return (neighbourMask_ & (side << neighbour::kOtherShift)) != 0;
        };
        if (e < 1.0f && other(sideU) && au > e) {
          // Blends towards the element's edge scale: with edgeWidthScale 0.5 and a share of 0.5
          // the width scale is 0.75. In a corner where both sides hold another kind, the row side
          // below overwrites this result.
          widthScale = 1.0f + (p.edgeWidthScale - 1.0f) * share(au);
          heightScale = 1.0f + (p.edgeHeightScale - 1.0f) * share(au);
        }
        if (e < 1.0f && other(sideV) && av > e) {
          widthScale = 1.0f + (p.edgeWidthScale - 1.0f) * share(av);
          heightScale = 1.0f + (p.edgeHeightScale - 1.0f) * share(av);
        }
      }
      Vector4 root{origin_.x + u * cellWidth_, origin_.y, origin_.z + v * cellDepth_,
                   origin_.w + 1.0f};
      // The callback takes world x and z, and its result is added to the block's base height.
      if (callback != nullptr) root.y += callback(root.x, root.z, context);
      sink(written, p, *resource_, root, distance, widthScale, heightScale, random);
      ++written;
      ++elementWritten;
    }
    // Holds what was really stored, after thinning and the limit, so it can be lower than the
    // planned count.
    elementCounts_[t] = elementWritten;
  }
  return written;
}

bool CBlock::BuildInstances(CDX9GraphicsDevice* /*device*/, HeightCallback callback, void* context,
                            const S_GRASS_LOD* table, float maximumDistance, uint32_t instanceLimit,
                            bool checkLevel) {
  const int32_t level = GetLevel(table, maximumDistance);
  // Passing checkLevel as false forces a rebuild even when the level has not changed.
  if (built_ && level == level_ && checkLevel) return true;
  if (built_) ReleaseGeometry();
  level_ = level;
  BuildPlan plan;
  Plan(table, maximumDistance, instanceLimit, plan);
  std::fill(std::begin(elementCounts_), std::end(elementCounts_), 0u);
  instanceCount_ = 0;
  if (plan.total == 0) {
    // An empty block counts as built, so later calls at the same level return early.
    built_ = true;
    return true;
  }
  // built_ is still false here, so the next call tries again.
  if (!AllocateInstanceArrays(plan.total)) return false;
  instanceCount_ = Fill(plan, callback, context, 0.0f,
                        [this](uint32_t i, const S_GRASS_ELEMENT_PARAMETERS&, const CGrassResource&,
                               const Vector4& root, float distance, float widthScale,
                               float heightScale, BlockRandom&) {
                          std::memcpy(positions_ + 4 * i, &root, sizeof root);
                          widthScales_[i] = widthScale;
                          heightScales_[i] = heightScale;
                          distances_[i] = distance;
                        });
  built_ = true;
  return true;
}

bool CBlock::BuildVertices(CDX9GraphicsDevice* device, HeightCallback callback, void* context,
                           const S_GRASS_LOD* table, float maximumDistance, float flipChance,
                           uint32_t instanceLimit, int64_t remainingBudget, S_GRASS_POOL* pool) {
  const int32_t level = GetLevel(table, maximumDistance);
  if (built_ && level == level_) return true;
  if (built_) ReleaseGeometry();
  level_ = level;
  BuildPlan plan;
  Plan(table, maximumDistance, instanceLimit, plan);
  std::fill(std::begin(elementCounts_), std::end(elementCounts_), 0u);
  instanceCount_ = 0;
  if (plan.total == 0) {
    built_ = true;
    return true;
  }
  if (device == nullptr || pool == nullptr) return false;
  // A stream kept from an unfinished build goes back before another is taken.
  if (poolRecord_ != nullptr) ReleaseGeometry();
  // Space is taken for the full plan. Thinning can leave the end of the stream unwritten, so
  // instanceCount_ decides how much of it is valid.
  if (!TakePoolRecord(*device, plan.total * kInstanceBytes, remainingBudget, *pool)) return false;
  auto* out = static_cast<S_GRASS_VERTEX*>(poolRecord_->stream->Lock(kBlockLockWrite));
  if (out == nullptr) {
    // Sends the record just taken back through the release countdown.
    ReleaseGeometry();
    return false;
  }
  const float(&normals)[kQuadVertices][3] = kGrassTemplateNormals[templateKind_];
  const float unitScale = unitScale_;
  instanceCount_ =
      Fill(plan, callback, context, flipChance,
           [out, &normals, unitScale](uint32_t i, const S_GRASS_ELEMENT_PARAMETERS& p,
                                      const CGrassResource& resource, const Vector4& root,
                                      float distance, float widthScale, float heightScale,
                                      BlockRandom& random) {
             // Width and height each take a draw from the element's own generator. Changing their
             // number or order would shift the places of the plants that follow. A minimum of 0.4,
             // a range of 0.2, a draw of 0.5 and a unit scale of 100 give a half width of 25.
             const float halfWidth =
                 widthScale * (random.Draw() * p.widthRange + p.minimumWidth) * unitScale * 0.5f;
             const float height =
                 (random.Draw() * p.heightRange + p.minimumHeight) * unitScale * heightScale;
             const auto columns = static_cast<float>(resource.AtlasColumns());
             const auto rows = static_cast<float>(resource.AtlasRows());
             // Column 1 of 4 covers u from 0.25 to 0.5.
             const float u0 = static_cast<float>(p.atlasColumn) / columns;
             const float u1 = static_cast<float>(p.atlasColumn + 1) / columns;
             const float v0 = static_cast<float>(p.atlasRow) / rows;
             const float v1 = static_cast<float>(p.atlasRow + 1) / rows;
             const float corners[kQuadVertices][2] = {
                 {-halfWidth, 0.0f}, {halfWidth, 0.0f}, {-halfWidth, height}, {halfWidth, height}};
             // Same vertex order as the corners. The bottom vertices take v1, the larger value, so
             // the cell's image stands upright with v running downwards.
             const float uvs[kQuadVertices][2] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
             for (uint32_t k = 0; k < kQuadVertices; ++k) {
               // The four vertices share the root position and differ in the corner offset, which
               // travels in a field of its own.
               S_GRASS_VERTEX vertex{{root.x, root.y, root.z},
                                     distance,
                                     {corners[k][0], corners[k][1], 0.0f},
                                     {normals[k][0], normals[k][1], normals[k][2]},
                                     {0.0f, 1.0f, 0.0f},
                                     {uvs[k][0], uvs[k][1]},
                                     kBlockWhite};
               std::memcpy(out + i * kQuadVertices + k, &vertex, sizeof vertex);
             }
           });
  poolRecord_->stream->Unlock();
  built_ = true;
  return true;
}

}  // namespace obgl::grass
