// Loading, building and releasing the battle resources by mask, the frame's reservations and
// pushes, the sprite animation lookups and the device events.
#include "game/units/presentation/resources/battle_resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_data.h"
#include "engine/model/model_reader.h"
#include "engine/model/motion_data.h"
#include "engine/scene/scene.h"
#include "game/units/presentation/motion_key_tables.h"

namespace {

// Loads the battle's model, texture and motion files, builds drawables from them and collects each
// frame's instances for drawing. Load comes first, then CreatePools and BuildDrawables for a mask.
// A frame runs BeginFrame, the reservations, the Prepare calls, the pushes and DrawInstances.
// Drawables, pools and models are tied together by the indexes in the tables, and a mask selects
// which of them are created or released. Bone palettes come from three bump heaps: two filled
// while building, one filled while animating.
constexpr std::uint8_t kResourceElementFloat2 = 1;
constexpr std::uint8_t kResourceElementFloat3 = 2;
// Sprite pools the strategy map's sprite layer prepares itself.
constexpr std::uint32_t kMapSpritePoolFirst = 4;
// The pools HasInstances looks at.
constexpr std::uint32_t kShownSpritePools = 4;
constexpr std::uint32_t kShownModelPoolFirst = 9;
constexpr std::uint32_t kShownModelPoolLast = 16;
// The resources' draw queue: two entries a drawable (its own kind and its rigid parts) and
// room for models of several parts.
constexpr std::uint32_t kBattleQueueBuckets = 16;
constexpr std::uint32_t kBattleQueueEntries = 2 * kBattleDrawableCount;
constexpr std::uint32_t kBattleQueueParts = 8 * kBattleDrawableCount;

// Whether the model file's header and every chunk it announces lie inside its bytes.
bool ModelFileFits(const std::uint8_t* data, std::uint32_t size) {
  obgl::ModelFileHeader header;
  if (size < sizeof header) return false;
  // Copied out because a chunk may start at an address that is not aligned for the struct.
  std::memcpy(&header, data, sizeof header);
  if (header.magic != obgl::kModelFileMagic || header.firstChunkOffset < sizeof header ||
      header.firstChunkOffset > size)
    return false;
  // 64 bits wide, so adding a 32-bit chunk size cannot wrap past the end test.
  std::uint64_t at = header.firstChunkOffset;
  for (std::uint32_t i = 0; i < header.chunkCount; ++i) {
    obgl::ChunkHeader chunk;
    if (at + sizeof chunk > size) return false;
    std::memcpy(&chunk, data + at, sizeof chunk);
    // The size counts the chunk's own header. A smaller value, such as 0, would leave the walk
    // standing on the same chunk.
    if (chunk.size < sizeof chunk || at + chunk.size > size) return false;
    at += chunk.size;
  }
  return true;
}

// The position and texture coordinate elements of the model's first layout, on one stream.
struct SpriteQuadLayout {
  obgl::CDX9VertexStream* stream = nullptr;
  std::uint32_t stride = 0;
  std::uint32_t position = 0;
  std::uint32_t uv = 0;
};

// Looks only at layout 0 and takes the first three-float position and the first two-float texture
// coordinate. Both must be on one stream, as BuildSpriteQuad locks a single buffer. Returns false
// when anything is missing; out may then be partly filled.
bool FindSpriteQuadLayout(const obgl::CModelData& model, SpriteQuadLayout& out) {
  const obgl::VertexLayoutTable* layouts = model.GetVertexLayouts();
  const obgl::S_MODEL_VERTEX_STREAM_TABLE* buffers = model.GetVertexBuffers();
  if (!layouts || layouts->count == 0 || !layouts->layouts[0].declaration || !buffers) return false;
  const obgl::VertexLayout& layout = layouts->layouts[0];
  obgl::S_VERTEX_ELEMENT elements[obgl::kMaxVertexElements];
  const std::uint32_t n = layout.declaration->GetElements(elements);
  const obgl::S_VERTEX_ELEMENT* position = nullptr;
  const obgl::S_VERTEX_ELEMENT* uv = nullptr;
  for (std::uint32_t e = 0; e < n; ++e) {
    const auto usage = static_cast<obgl::D3DDeclUsage>(elements[e].usage);
    if (usage == obgl::D3DDeclUsage::Position && elements[e].type == kResourceElementFloat3 &&
        !position)
      position = &elements[e];
    if (usage == obgl::D3DDeclUsage::TexCoord && elements[e].type == kResourceElementFloat2 && !uv)
      uv = &elements[e];
  }
  if (!position || !uv || position->stream != uv->stream || position->stream >= layout.bufferCount)
    return false;
  // The element's stream number is local to the layout; this table turns it into an index among
  // the model's vertex buffers.
  const std::uint32_t buffer = layout.buffers[position->stream];
  if (buffer >= buffers->count || !buffers->entries[buffer].stream) return false;
  out.stream = buffers->entries[buffer].stream;
  out.stride = buffers->entries[buffer].stride;
  out.position = position->offset;
  out.uv = uv->offset;
  // The position takes 12 bytes and the coordinates 8. With offsets 0 and 12 the stride must be at
  // least 20. This also rules out a stride of 0, by which BuildSpriteQuad would divide.
  return out.stride >= std::max(out.position + 12, out.uv + 8);
}

}  // namespace

CBattleResources::CBattleResources() { LayOutPools(); }

// Leaves the listener list first, so no device event reaches a half-released object. Drawables go
// before Unload because they were built on the textures and motions it releases. The allocators
// given earlier must still exist if pools or heaps are still held.
CBattleResources::~CBattleResources() {
  UnregisterWithStage();
  ReleaseDrawables(kBattleMaskMap | kBattleMaskField | kBattleMaskMapBattle);
  ReleasePools(kBattleMaskMap | kBattleMaskField | kBattleMaskMapBattle);
  Unload();
}

// Runs in a fixed order and cannot stop early, so a visitor that wants to stop after a failure
// keeps its own flag, as BuildDrawables does.
template <class Visit>
void CBattleResources::ForEachDrawable(Visit&& visit) {
  for (CBattleDrawable& d : sprites_) visit(d);
  for (CBattleDrawable& d : models_) visit(d);
  for (CBattleDrawable& d : figures_) visit(d);
}

// Describes every pool before adding members, since Describe resets the slot count and capacity.
// The order of adding decides who loses when a pool runs short: Prepare serves low slots first.
void CBattleResources::LayOutPools() {
  for (std::uint32_t p = 0; p < kBattleSpritePools; ++p)
    spritePools_[p].Describe(kBattleSpriteRecordBytes, BattleSpritePoolMask(p));
  for (std::uint32_t p = 0; p < kBattleModelPools; ++p)
    modelPools_[p].Describe(kBattleModelRecordBytes, BattleModelPoolMask(p));
  // Slots in table order: the sprites, then the models, then the figures.
  for (std::uint32_t e = 0; e < kBattleSpriteDrawables; ++e) {
    const BattleSpriteDesc& d = BattleSpriteTable()[e];
    CBattleInstancePool& pool = spritePools_[d.pool];
    sprites_[e].Describe(BattleDrawableFamily::kSprite, kBattleKindSprite, d.mask, d.maxInstances,
                         &pool, pool.AddMember(d.maxInstances), d.texture, d.model,
                         kBattleNoMotion);
  }
  for (std::uint32_t e = 0; e < kBattleModelDrawables; ++e) {
    const BattleModelDesc& d = BattleModelTable()[e];
    CBattleInstancePool& pool = modelPools_[d.pool];
    models_[e].Describe(BattleDrawableFamily::kModel, d.kind, d.mask, d.maxInstances, &pool,
                        pool.AddMember(d.maxInstances), d.texture, d.model, kBattleNoMotion);
  }
  for (std::uint32_t e = 0; e < kBattleFigureDrawables; ++e) {
    const BattleFigureDesc& d = BattleFigureTable()[e];
    CBattleInstancePool& pool = modelPools_[d.pool];
    figures_[e].Describe(BattleDrawableFamily::kFigure, d.kind, d.mask, d.maxInstances, &pool,
                         pool.AddMember(d.maxInstances), d.texture, d.model, d.motion);
  }
}

// ---- Load and unload -------------------------------------------------------------------

bool CBattleResources::Load(obgl::IMemoryAllocator* allocator) {
  if (loaded_) return true;
  allocator_ = allocator;
  IResourceFileSource& files = fileSource_ ? *fileSource_ : ArchiveResourceFiles();
  for (std::size_t h = 0; h < heaps_.size(); ++h) {
    heaps_[h] = {};
    void* block =
        allocator ? allocator->Allocate(kBattleScratchHeapBytes[h], kBattleResourceTag) : nullptr;
    // A failed allocation leaves the heap without a base, and its Take then returns null.
    if (block) heaps_[h] = {static_cast<std::uint8_t*>(block), 0, kBattleScratchHeapBytes[h]};
  }
  // The work buffer comes from the C heap, outside the map's own heap.
  workBlock_.reset(new (std::nothrow) std::uint8_t[kBattleWorkBufferBytes]);
  work_ = {};
  if (workBlock_) work_ = {workBlock_.get(), 0, kBattleWorkBufferBytes};
  loaded_ = true;

  for (std::size_t m = 0; m < kBattleModelFileCount; ++m) {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    files_[m] = {};
    if (!files.Load(kBattleModelFileIds[m], &data, &size) || data == nullptr) continue;
    if (!ModelFileFits(data, size)) {
      Unload();
      return false;
    }
    // The bytes are copied because ModelFor parses them later, when drawables are built. If the
    // work buffer has no room left, the entry stays empty and ModelFor returns null for it.
    if (void* copy = work_.Take(size)) {
      std::memcpy(copy, data, size);
      files_[m] = {static_cast<const std::uint8_t*>(copy), size};
    }
  }

  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  for (std::size_t t = 0; t < kBattleTextureCount; ++t) {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    textures_[t] = nullptr;
    // Without a graphics device the textures stay null, while models and motions still load.
    if (!device || !files.Load(kBattleTextureFileIds[t], &data, &size) || data == nullptr) continue;
    obgl::CByteArrayInputStream stream;
    if (stream.Open(data, 0, size)) textures_[t] = device->LoadTexture(stream, 0, -1);
  }
  for (std::size_t m = 0; m < kBattleMotionCount; ++m) {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    motions_[m] = nullptr;
    if (!files.Load(kBattleMotionFileIds[m], &data, &size) || data == nullptr) continue;
    obgl::CByteArrayInputStream stream;
    if (stream.Open(data, 0, size)) motions_[m] = obgl::CMotionData::Load(stream, allocator);
  }

  // Each sprite's UV rectangle and anchor: the first frame of its row's column.
  for (std::uint32_t e = 0; e < kBattleSpriteDrawables; ++e) {
    // Reads animTable_, so the table has to be set before Load; without it AnimFrame returns
    // default frames here.
    const std::uint32_t row = BattleSpriteTable()[e].animRow;
    spriteFrames_[e] = AnimFrame(static_cast<std::int32_t>(row), BattleSpriteAnimColumn(row), 0);
  }
  return true;
}

// Clears each pointer as it releases it, so a second call finds nothing to release. That happens
// when Load fails and the destructor runs later. Parsed models are not touched here;
// ReleaseDrawables handles those.
void CBattleResources::Unload() {
  for (obgl::CMotionData*& motion : motions_) {
    if (motion) motion->Release();
    motion = nullptr;
  }
  for (obgl::CDX9TexContext*& texture : textures_) {
    if (texture) texture->Release();
    texture = nullptr;
  }
  // These entries point into the work buffer freed below.
  files_ = {};
  obgl::IMemoryAllocator* allocator = allocator_;
  const auto give = [allocator](BattleBumpHeap& heap) {
    if (heap.base && allocator) allocator->Free(heap.base);
    heap = {};
  };
  // The work buffer came from new, so it must not go through the allocator as the heaps do.
  workBlock_.reset();
  work_ = {};
  queue_.ReleaseStorage();
  for (BattleBumpHeap& heap : heaps_) give(heap);
  loaded_ = false;
}

// ---- Pools and drawables by mask -----------------------------------------------------------

bool CBattleResources::CreatePools(obgl::IMemoryAllocator* allocator, std::uint32_t mask) {
  for (CBattleInstancePool& pool : spritePools_)
    if ((pool.Mask() & mask) && !pool.Create(allocator)) return false;
  for (CBattleInstancePool& pool : modelPools_)
    if ((pool.Mask() & mask) && !pool.Create(allocator)) return false;
  return true;
}

// Parses a model on first use and caches it by index, so drawables with the same index share one
// object. A null result is not remembered as a failure; the next call tries again.
obgl::CModelData* CBattleResources::ModelFor(std::uint32_t model,
                                             obgl::IMemoryAllocator* allocator) {
  if (model >= kBattleModelFileCount) return nullptr;
  if (modelData_[model]) return modelData_[model];
  const LoadedFile& file = files_[model];
  if (!file.data) return nullptr;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(file.data, 0, file.size)) return nullptr;
  modelData_[model] = obgl::CModelData::CreateModelData(
      stream, obgl::CDX9GraphicsDevice::GetDevice(), allocator, nullptr);
  return modelData_[model];
}

// Resizes the sprite's mesh to the first animation frame, measured in texture pixels times the
// scale, with the anchor at the origin. It needs the model already in modelData_. BuildOne goes on
// when this returns false, and the mesh then keeps the corners from its file.
bool CBattleResources::BuildSpriteQuad(CBattleDrawable& drawable, std::uint32_t entry) {
  obgl::CModelData* model = modelData_[drawable.ModelIndex()];
  obgl::CDX9TexContext* texture = textures_[drawable.TextureIndex()];
  const obgl::S_DX9_GD_TEX_RECORD* record = texture ? texture->Record(0) : nullptr;
  SpriteQuadLayout layout;
  if (!model || !record || !FindSpriteQuadLayout(*model, layout)) return false;
  const BattleSpriteDesc& desc = BattleSpriteTable()[entry];
  const BattleSpriteFrame& f = spriteFrames_[entry];
  const float w = record->width, h = record->height;
  // On a 256-pixel texture a frame 0.25 wide covers 64 pixels, or 0.6912 units at scale 0.0108. An
  // anchor halfway gives left and right 0.3456 each.
  const float left = (f.anchorU - f.u) * w * desc.scaleX;
  const float right = f.width * w * desc.scaleX - left;
  const float height = f.height * h * desc.scaleY;
  // Texture v grows downward while y grows upward. With 64 pixels at scale 0.012 and the anchor on
  // the lower edge, top is 0.768 and bottom is 0.
  const float top = (f.anchorV - f.v) * h * desc.scaleY;
  const float bottom = top - height;
  const std::uint32_t vertices =
      static_cast<std::uint32_t>(layout.stream->Length()) / layout.stride;
  auto* bytes = static_cast<std::uint8_t*>(layout.stream->Lock(1));
  if (!bytes) return false;
  // Each corner keeps its side of the mesh's own quad, so its indices stay right.
  for (std::uint32_t v = 0; v < vertices; ++v) {
    float* position = reinterpret_cast<float*>(bytes + v * layout.stride + layout.position);
    float* uv = reinterpret_cast<float*>(bytes + v * layout.stride + layout.uv);
    // The sides are read from the old position before it is overwritten below. A coordinate of
    // exactly 0 counts as right or top.
    const bool rightSide = position[0] >= 0.0f;
    const bool topSide = position[1] >= 0.0f;
    position[0] = rightSide ? right : -left;
    position[1] = topSide ? top : bottom;
    position[2] = 0.0f;
    // The coordinates start at 0, not at the frame's own corner. That corner goes with each
    // instance instead, as in PushAnimatedSprite, so the mesh need not change from frame to frame.
    uv[0] = rightSide ? f.width : 0.0f;
    uv[1] = topSide ? 0.0f : f.height;
  }
  layout.stream->Unlock();
  return true;
}

bool CBattleResources::BuildOne(CBattleDrawable& drawable, obgl::IMemoryAllocator* allocator) {
  // Must be read before ModelFor fills the cache. The quad is rewritten only for a newly parsed
  // model: after one pass a bottom edge may lie at 0, and a second pass would take it for the top.
  const bool fresh = modelData_[drawable.ModelIndex()] == nullptr;
  obgl::CModelData* model = ModelFor(drawable.ModelIndex(), allocator);
  if (!model) return false;
  if (fresh && drawable.Family() == BattleDrawableFamily::kSprite) {
    // The index comes from the address, which works only for an element of sprites_; the family
    // test ensures that.
    const auto entry = static_cast<std::uint32_t>(&drawable - sprites_.data());
    BuildSpriteQuad(drawable, entry);
  }
  obgl::CMotionData* motion =
      drawable.MotionIndex() < kBattleMotionCount ? motions_[drawable.MotionIndex()] : nullptr;
  if (!drawable.Build(*model, textures_[drawable.TextureIndex()], motion, allocator)) return false;
  if (motion && drawable.PaletteBytes() > 0) {
    // Field drawables use heap 1 and the others heap 0, matching the heaps ReleaseDrawables
    // empties for those masks. A full heap gives null, which is handed on as it is.
    BattleBumpHeap& heap = heaps_[(drawable.Mask() & kBattleMaskField) ? 1 : 0];
    drawable.SetPaletteSpace(heap.Take(drawable.PaletteBytes()));
  }
  return true;
}

// Builds the drawables of the mask that are not built yet. After the first failure the rest are
// skipped but the finished ones stay, so a later call continues from there. Without a device it
// records the mask and returns true with nothing built.
bool CBattleResources::BuildDrawables(obgl::IMemoryAllocator* allocator, std::uint32_t mask) {
  activeMask_ |= mask;
  if (!obgl::CDX9GraphicsDevice::GetDevice()) return true;
  bool ok = true;
  ForEachDrawable([&](CBattleDrawable& d) {
    if (ok && (d.Mask() & mask) && !d.IsBuilt()) ok = BuildOne(d, allocator);
  });
  return ok;
}

// With all set the whole cache goes. Otherwise a model stays while any built drawable uses it:
// model 40 serves figures 0 to 7 and 9, and is released only when none of them is built.
void CBattleResources::ReleaseUnusedModels(bool all) {
  std::array<bool, kBattleModelFileCount> used{};
  if (!all)
    ForEachDrawable([&](CBattleDrawable& d) {
      if (d.IsBuilt()) used[d.ModelIndex()] = true;
    });
  for (std::size_t m = 0; m < kBattleModelFileCount; ++m) {
    if (used[m] || !modelData_[m]) continue;
    modelData_[m]->Release();
    modelData_[m] = nullptr;
  }
}

// Drawables are released first, because ReleaseUnusedModels looks at which ones are still built. A
// bump heap cannot take back a single piece, so a heap is emptied as a whole, once every drawable
// of its mask is gone.
void CBattleResources::ReleaseDrawables(std::uint32_t mask) {
  ForEachDrawable([mask](CBattleDrawable& d) {
    if (d.Mask() & mask) d.Release();
  });
  ReleaseUnusedModels((mask & kBattleMaskMap) != 0);
  // The bone space of the released figures goes with them.
  if (mask & kBattleMaskMap) heaps_[0].Empty();
  if (mask & kBattleMaskField) heaps_[1].Empty();
  if (mask & kBattleMaskMapBattle) heaps_[2].Empty();
}

// Gives back the memory only. Capacities and slots remain, so CreatePools can bring the pools back
// without LayOutPools.
void CBattleResources::ReleasePools(std::uint32_t mask) {
  for (CBattleInstancePool& pool : spritePools_)
    if (pool.Mask() & mask) pool.Release();
  for (CBattleInstancePool& pool : modelPools_)
    if (pool.Mask() & mask) pool.Release();
}

// ---- The frame -----------------------------------------------------------------------------

void CBattleResources::BeginFrame() {
  for (CBattleInstancePool& pool : spritePools_) pool.BeginFrame();
  for (CBattleInstancePool& pool : modelPools_) pool.BeginFrame();
}

// Counts from several calls add up, held at the entry's own maximum. Call it between BeginFrame
// and the Prepare calls, since ranges are fixed when the pool is prepared.
void CBattleResources::Reserve(std::uint32_t modelEntry, std::uint32_t count) {
  if (modelEntry >= kBattleModelDrawables) return;
  CBattleDrawable& d = models_[modelEntry];
  d.Pool()->Reserve(d.Slot(), count, d.MaxInstances());
}

void CBattleResources::ReserveSprite(std::uint32_t entry, std::uint32_t count) {
  if (entry >= kBattleSpriteDrawables) return;
  CBattleDrawable& d = sprites_[entry];
  d.Pool()->Reserve(d.Slot(), count, d.MaxInstances());
}

void CBattleResources::ReserveFigure(std::uint32_t figureEntry, std::uint32_t count) {
  if (figureEntry >= kBattleFigureDrawables) return;
  CBattleDrawable& d = figures_[figureEntry];
  d.Pool()->Reserve(d.Slot(), count, d.MaxInstances());
}

// Lays out sprite pools 0 to 3 and all model pools. Sprite pool 4, which holds entries 9 and 10,
// is left out and needs its own Prepare call before it accepts pushes.
void CBattleResources::PrepareAll() {
  for (std::uint32_t p = 0; p < kMapSpritePoolFirst; ++p) PrepareSpritePool(p);
  for (std::uint32_t p = 0; p < kBattleModelPools; ++p) PrepareModelPool(p);
}

// Includes pool 4. Prepare moves each slot back to the start of its range, so sprites pushed
// before this call are no longer counted.
void CBattleResources::PrepareSpritePools() {
  for (std::uint32_t p = 0; p < kBattleSpritePools; ++p) PrepareSpritePool(p);
}

void CBattleResources::PrepareSpritePool(std::uint32_t pool) {
  // The result is not passed on: a pool that is too small shows up later as pushes returning
  // false.
  if (pool < kBattleSpritePools) spritePools_[pool].Prepare();
}

void CBattleResources::PrepareModelPool(std::uint32_t pool) {
  if (pool < kBattleModelPools) modelPools_[pool].Prepare();
}

bool CBattleResources::PushModel(std::uint32_t entry, const Matrix44& world, const float extra[6]) {
  // A local record is enough, because Push copies it before returning.
  const BattleModelInstance record = MakeBattleModelInstance(world, extra);
  return PushModelRecord(entry, &record);
}

// The pool copies its full record size from the pointer, so the caller must supply a complete
// model record. Returns false for an unknown entry, a pool without memory or a used-up
// reservation.
bool CBattleResources::PushModelRecord(std::uint32_t entry, const void* record80) {
  if (entry >= kBattleModelDrawables) return false;
  CBattleDrawable& d = models_[entry];
  return d.Pool()->Push(d.Slot(), record80);
}

bool CBattleResources::PushFigureRecord(std::uint32_t figureEntry, const void* record80) {
  if (figureEntry >= kBattleFigureDrawables) return false;
  CBattleDrawable& d = figures_[figureEntry];
  return d.Pool()->Push(d.Slot(), record80);
}

bool CBattleResources::PushSprite(std::uint32_t entry, float x, float y, float z, float u, float v,
                                  float r, float g, float b, float a) {
  BattleSpriteInstance record;
  record.x = x;
  record.y = y;
  record.z = z;
  record.r = r;
  record.g = g;
  record.b = b;
  record.a = a;
  record.u = u;
  record.v = v;
  return PushSpriteRecord(entry, &record);
}

bool CBattleResources::PushSpriteRecord(std::uint32_t entry, const void* record48) {
  if (entry >= kBattleSpriteDrawables) return false;
  CBattleDrawable& d = sprites_[entry];
  return d.Pool()->Push(d.Slot(), record48);
}

// Shows the frame that belongs to timeMs, repeating the animation, in plain white at full alpha.
// Entries outside the animated range are refused.
bool CBattleResources::PushAnimatedSprite(std::uint32_t entry, float x, float y, float z,
                                          std::int32_t timeMs) {
  if (entry < kBattleAnimatedSpriteFirst || entry > kBattleAnimatedSpriteLast) return false;
  const std::int32_t row = BattleSpriteTable()[entry].animRow;
  const std::int32_t column = BattleSpriteAnimColumn(static_cast<std::uint32_t>(row));
  const std::int32_t frame = FindAnimFrame(row, column, timeMs, true);
  // Negative when the row has no frames or no animation table is set.
  if (frame < 0) return false;
  const BattleSpriteFrame shown = AnimFrame(row, column, frame);
  return PushSprite(entry, x, y, z, shown.u, shown.v, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Takes fresh palette space on every call, so animating one figure twice uses the space twice.
void CBattleResources::AnimateFigure(std::uint32_t figureEntry, float seconds) {
  if (figureEntry >= kBattleFigureDrawables) return;
  CBattleDrawable& figure = figures_[figureEntry];
  figure.PoseAt(seconds, FramePalette(figure));
}

void CBattleResources::AnimateFigureToEnd(std::uint32_t figureEntry) {
  if (figureEntry >= kBattleFigureDrawables) return;
  CBattleDrawable& figure = figures_[figureEntry];
  figure.PoseAtEnd(FramePalette(figure));
}

// Uses heap 2, apart from the space assigned while building. Returns null for a figure that is not
// built, has no motion or has no palette, and also when the heap is full; the pose calls receive
// that null.
void* CBattleResources::FramePalette(const CBattleDrawable& figure) {
  if (!figure.IsBuilt() || !figure.Motion() || figure.PaletteBytes() == 0) return nullptr;
  return heaps_[2].Take(figure.PaletteBytes());
}

void CBattleResources::SetAnimationTime(std::uint32_t resource, float seconds) {
  // The resource number is used directly as a figure entry, and numbers outside the map figures
  // are ignored.
  if (resource >= kBattleMapFigureFirst && resource <= kBattleMapFigureLast)
    AnimateFigure(resource, seconds);
}

// Counts pushed records, not reservations, so it stays false between Prepare and the first push.
bool CBattleResources::HasInstances() const {
  for (std::uint32_t p = 0; p < kShownSpritePools; ++p)
    if (spritePools_[p].Used() > 0) return true;
  for (std::uint32_t p = kShownModelPoolFirst; p <= kShownModelPoolLast; ++p)
    if (modelPools_[p].Used() > 0) return true;
  return false;
}

// Gives 0 for a missing table, cell or key list, and for a negative count. AnimFrame and
// FindAnimFrame rely on this as their only bounds check.
std::int32_t CBattleResources::AnimFrameCount(std::int32_t row, std::int32_t column) const {
  const MotionKeyCell* cell = animTable_ ? animTable_->Cell(row, column) : nullptr;
  return cell && animTable_->Keys(row, column) ? std::max(cell->count, 0) : 0;
}

BattleSpriteFrame CBattleResources::AnimFrame(std::int32_t row, std::int32_t column,
                                              std::int32_t index) const {
  BattleSpriteFrame frame;
  if (index < 0 || index >= AnimFrameCount(row, column)) return frame;
  static_assert(sizeof(MotionKeyRecord) == sizeof(BattleSpriteFrame));
  // The assertion compares only sizes, so the fields of both types must also keep the same order.
  std::memcpy(static_cast<void*>(&frame), &animTable_->Keys(row, column)[index], sizeof frame);
  return frame;
}

// Returns the first frame whose end time is not before t, which needs end times in rising order.
// With ends 100, 200 and 300, time 100 gives frame 0 and 101 gives frame 1. Without loop, 450
// gives the last frame, 2. Returns -1 when there are no frames.
std::int32_t CBattleResources::FindAnimFrame(std::int32_t row, std::int32_t column,
                                             std::int32_t timeMs, bool loop) const {
  const std::int32_t count = AnimFrameCount(row, column);
  if (count == 0) return -1;
  std::int32_t t = timeMs;
  if (loop) {
    const std::int32_t last = AnimFrame(row, column, count - 1).endMs;
    // The last end time is the length of the loop: with 300, time 650 becomes 50 and shows frame
    // 0. A length of 0 would divide by zero, so it is treated as time 0.
    t = last != 0 ? timeMs % last : 0;
  }
  for (std::int32_t i = 0; i < count; ++i)
    if (AnimFrame(row, column, i).endMs >= t) return i;
  return count - 1;
}

// ---- Submission ------------------------------------------------------------------------------

void CBattleResources::FlushInstances() {
  ForEachDrawable([](CBattleDrawable& d) { d.Flush(); });
}

std::uint32_t CBattleResources::SubmitSprites(CStageDrawCoordinator& queue, obgl::CScene* scene) {
  std::uint32_t queued = 0;
  for (CBattleDrawable& d : sprites_) queued += d.QueueEntries(queue, scene);
  return queued;
}

std::uint32_t CBattleResources::SubmitModels(CStageDrawCoordinator& queue, obgl::CScene* scene) {
  std::uint32_t queued = 0;
  for (CBattleDrawable& d : models_) queued += d.QueueEntries(queue, scene);
  for (CBattleDrawable& d : figures_) queued += d.QueueEntries(queue, scene);
  return queued;
}

// Flushes the drawables before queuing them, then sorts out the queue and renders it. Returns the
// number of queued entries, also when scene is null and nothing is rendered; 0 can also mean the
// queue could not be set up.
std::uint32_t CBattleResources::DrawInstances(obgl::CScene* scene) {
  FlushInstances();
  // The queue's storage is reserved on the first draw only; Unload releases it.
  if (queue_.BucketCount() == 0 &&
      !queue_.Reserve(nullptr, kBattleQueueBuckets, kBattleQueueParts, kBattleQueueEntries))
    return 0;
  if (!queue_.Begin(nullptr)) return 0;
  const std::uint32_t queued = SubmitSprites(queue_, scene) + SubmitModels(queue_, scene);
  queue_.Flush(nullptr, false, false, false);
  if (scene) queue_.Render(*scene);
  return queued;
}

// ---- Device events ---------------------------------------------------------------------------

std::int32_t CBattleResources::RegisterWithStage() {
  // The flag keeps a repeated call from adding the listener twice, and lets UnregisterWithStage be
  // called when nothing was registered.
  if (!registered_) RegisterDeviceListener(this);
  registered_ = true;
  return 0;
}

void CBattleResources::UnregisterWithStage() {
  if (registered_) UnregisterDeviceListener(this);
  registered_ = false;
}

// Drops only the instance streams. The pools' records lie in allocator memory and are not touched.
gfx9::HRESULT CBattleResources::InvalidateDeviceObjects() {
  ForEachDrawable([](CBattleDrawable& d) { d.DropInstanceStreams(); });
  return 0;
}

gfx9::HRESULT CBattleResources::RestoreDeviceObjects() {
  ForEachDrawable([](CBattleDrawable& d) {
    // Drawables that were never built get no streams, and those that still have theirs are left
    // alone.
    if (d.IsBuilt() && !d.InstanceStreams()) d.CreateInstanceStreams();
  });
  return 0;
}

std::uint32_t CBattleResources::InstanceStreamCount() const {
  std::uint32_t count = 0;
  // A generic lambda, because the three arrays have different lengths and so different types.
  const auto counted = [&count](const auto& drawables) {
    for (const CBattleDrawable& d : drawables)
      if (d.InstanceStreams()) ++count;
  };
  counted(sprites_);
  counted(models_);
  counted(figures_);
  return count;
}

// Created on the first call and destroyed at program exit, when the destructor gives back whatever
// is still held.
CBattleResources& GetBattleResources() {
  static CBattleResources resources;
  return resources;
}
