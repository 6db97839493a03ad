/*
 * Grows grass over a rectangular grid of blocks: a block names a resource by a number from 1, or 0
 * for none, and a resource is a linked list of elements that say how many blades to plant and how
 * large. Callers fill the grid, report the eye through UpdateCamera and then call BuildGeometry,
 * which keeps a vertex stream for each planted block near the eye, within a block and byte limit.
 * Streams of the last build are reused where block, resource number and quad count agree;
 * BuildBlock makes the others. The grass shader at the end packs wind and eye into its constants.
 */
#include "game/map/stage/stage_grass_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/scene/camera.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/stage/stage_wind.h"
#include "lib/owinsys/system/random.h"

namespace {

// The area an element's amount is counted over, in square world units.
constexpr float kGrassAmountArea = 10000.0f;
// The largest grid a scene takes along either axis.
constexpr std::int32_t kGrassMaxBlocks = 256;
constexpr std::int32_t kGrassIndexFormat16 = 1;
constexpr std::uint32_t kGrassStaticUsage = 0;
constexpr std::uint32_t kGrassLockWrite = 1;
constexpr float kGrassTwoPi = 2.0f * std::numbers::pi_v<float>;

// A fraction 0 <= f < 1 from the next step of a keyed state.
float GrassFraction(std::uint32_t& state) {
  return float(RandomNextKeyed(&state)) * (1.0f / 2147483648.0f);
}

// The key of blade `blade` of element `element` in block `block`: every blade of a scene has
// its own, and the same blade the same on every run.
std::uint32_t GrassBladeKey(std::uint32_t block, std::uint32_t element, std::uint32_t blade) {
  return (block * 2654435761u) ^ (element * 40503u + blade) * 2246822519u;
}

// Nulls the caller's pointer, so a second call on the same entry does nothing; BuildGeometry
// relies on this after it has moved a stream out.
void ReleaseGrassStream(obgl::CDX9VertexStream*& stream) {
  if (stream != nullptr) stream->Release();
  stream = nullptr;
}

}  // namespace

namespace obgl {
namespace grass {

// ---- elements and resources

std::uint32_t CGrassElement::BladesFor(float area) const {
  // An amount of 50 over an area of 400 gives 50 * 400 / 10000 = 2 blades. The cap comes before
  // the cast because converting an out-of-range float to an integer is undefined.
  const float blades = desc_.amount * area / kGrassAmountArea;
  return blades > 0.0f ? std::uint32_t(std::min(blades, float(CScene::kMaxBlockQuads))) : 0;
}

// Takes the first free slot and returns its number plus one, since 0 means an empty block in the
// grid. 0 also reports that the slots are full or the allocation failed.
std::int32_t CGrassResource::Create(CScene& scene, std::int32_t first, std::int32_t second) {
  for (std::int32_t slot = 0; slot < CScene::kResourceSlots; ++slot) {
    AllocatedPtr<CGrassResource>& resource = scene.resources_[std::size_t(slot)];
    if (resource) continue;
    resource = MakeAllocated<CGrassResource>(scene.allocator_, scene.allocator_, first, second);
    return resource ? slot + 1 : 0;
  }
  return 0;
}

CGrassResource::~CGrassResource() {
  while (first_ != nullptr) RemoveElement(first_);
}

// Appends at the tail. The order matters: an element's position goes into its blades' keys, and
// the elements at the end are the ones cut when a block reaches its quad limit.
CGrassElement* CGrassResource::CreateElement(const S_GRASS_ELEMENT_DESC& desc) {
  AllocatedPtr<CGrassElement> element = MakeAllocated<CGrassElement>(allocator_, desc);
  if (!element) return nullptr;
  CGrassElement** link = &first_;
  while (*link != nullptr) link = &(*link)->next_;
  *link = element.release();
  return *link;
}

bool CGrassResource::RemoveElement(CGrassElement* element) {
  // Walking the links rather than the elements lets the head and a middle element be unhooked the
  // same way.
  for (CGrassElement** link = &first_; *link != nullptr; link = &(*link)->next_) {
    if (*link != element) continue;
    *link = element->next_;
    AllocatedDelete{&allocator_}(element);
    return true;
  }
  return false;
}

std::uint32_t CGrassResource::ElementCount() const {
  std::uint32_t count = 0;
  for (const CGrassElement* e = first_; e != nullptr; e = e->Next()) ++count;
  return count;
}

// Clamps after each element, so a block never asks for more quads than the shared index stream
// covers.
std::uint32_t CGrassResource::QuadsFor(float area) const {
  std::uint32_t quads = 0;
  for (const CGrassElement* e = first_; e != nullptr; e = e->Next())
    quads = std::min(quads + e->BladesFor(area), CScene::kMaxBlockQuads);
  return quads;
}

// ---- the scene

AllocatedPtr<CScene> CScene::Create(CDX9GraphicsDevice& device, IMemoryAllocator& allocator,
                                    const S_GRASS_SCENE_DESC& desc) {
  if (desc.blocksX <= 0 || desc.blocksZ <= 0 || desc.blocksX > kGrassMaxBlocks ||
      desc.blocksZ > kGrassMaxBlocks)
    return AllocatedPtr<CScene>(nullptr, AllocatedDelete{&allocator});
  AllocatedPtr<CScene> scene = MakeAllocated<CScene>(allocator, device, allocator, desc);
  if (scene && (!scene->Allocate() || !scene->CreateDeviceObjects())) scene.reset();
  return scene;
}

CScene::CScene(CDX9GraphicsDevice& device, IMemoryAllocator& allocator,
               const S_GRASS_SCENE_DESC& desc)
    : device_(device), allocator_(allocator), desc_(desc) {}

// The prepared streams go first, because DropPrepared reads the list that is freed below. The
// building list needs no such pass: its entries own no stream between builds.
CScene::~CScene() {
  DropPrepared();
  if (indices_ != nullptr) indices_->Release();
  if (declaration_ != nullptr) declaration_->Release();
  allocator_.Free(building_);
  allocator_.Free(prepared_);
  allocator_.Free(blocks_);
}

bool CScene::Allocate() {
  const std::size_t blocks = std::size_t(desc_.blocksX) * std::size_t(desc_.blocksZ);
  // Zeroed memory means that a new grid has no grass until SetBlock is called.
  blocks_ = static_cast<std::uint8_t*>(allocator_.AllocateZeroed(blocks, kGrassAllocationTag));
  const std::size_t listBytes = std::size_t(desc_.blockCapacity) * sizeof(PreparedBlock);
  // With a capacity of 0 no lists are made, and BuildGeometry then stops at the first block that
  // it would add.
  if (listBytes > 0) {
    prepared_ = static_cast<PreparedBlock*>(
        allocator_.AllocateAligned(listBytes, alignof(PreparedBlock), kGrassAllocationTag));
    building_ = static_cast<PreparedBlock*>(
        allocator_.AllocateAligned(listBytes, alignof(PreparedBlock), kGrassAllocationTag));
    if (prepared_ == nullptr || building_ == nullptr) return false;
  }
  return blocks_ != nullptr;
}

bool CScene::CreateDeviceObjects() {
  // Four float4 values at 16-byte steps, in the order in which BuildBlock fills S_GRASS_VERTEX;
  // the two must change together.
  const S_VERTEX_ELEMENT elements[4] = {
      {0, 0, ElementTypeFromD3D(D3DDeclType::Float4), 0, std::uint8_t(D3DDeclUsage::Position), 0},
      {0, 16, ElementTypeFromD3D(D3DDeclType::Float4), 0, std::uint8_t(D3DDeclUsage::TexCoord), 0},
      {0, 32, ElementTypeFromD3D(D3DDeclType::Float4), 0, std::uint8_t(D3DDeclUsage::TexCoord), 1},
      {0, 48, ElementTypeFromD3D(D3DDeclType::Float4), 0, std::uint8_t(D3DDeclUsage::TexCoord), 2}};
  declaration_ = device_.GetVertexDeclaration(elements, 4);
  constexpr std::size_t kCount = std::size_t(kMaxBlockQuads) * kQuadIndices;
  indices_ = device_.CreateIndexStream(nullptr, std::int32_t(kCount * sizeof(std::uint16_t)),
                                       kGrassIndexFormat16, kGrassStaticUsage);
  if (declaration_ == nullptr || indices_ == nullptr) return false;
  auto* out = static_cast<std::uint16_t*>(indices_->Lock(kGrassLockWrite));
  if (out == nullptr) return false;
  // Quad k's two triangles: b, b + 1, b + 2 and b + 2, b + 1, b + 3 with b = 4k, the corners
  // stored (0, 0), (1, 0), (0, 1), (1, 1).
  for (std::uint32_t k = 0; k < kMaxBlockQuads; ++k) {
    // Quad 2 starts at vertex 8 and gives 8, 9, 10, 10, 9, 11. With 16-bit indices kMaxBlockQuads
    // must not exceed 16384, or the base would wrap.
    const std::uint16_t b = std::uint16_t(k * kQuadVertices);
    const std::uint16_t quad[kQuadIndices] = {b,
                                              std::uint16_t(b + 1),
                                              std::uint16_t(b + 2),
                                              std::uint16_t(b + 2),
                                              std::uint16_t(b + 1),
                                              std::uint16_t(b + 3)};
    std::memcpy(out + std::size_t(k) * kQuadIndices, quad, sizeof quad);
  }
  indices_->Unlock();
  return true;
}

float CScene::BlockWidth() const { return desc_.extentX / float(desc_.blocksX); }
float CScene::BlockDepth() const { return desc_.extentZ / float(desc_.blocksZ); }

void CScene::SetHeightSource(HeightSource source, const void* user) {
  heightSource_ = source;
  heightUser_ = user;
}

// The vertices hold world positions that include this vector, so a move invalidates the prepared
// streams. Setting the same value again keeps them.
void CScene::SetReferenceVector(const Vector4& reference) {
  const bool moved = reference.x != reference_.x || reference.y != reference_.y ||
                     reference.z != reference_.z || reference.w != reference_.w;
  reference_ = reference;
  if (moved) DropPrepared();
}

// Drops the streams even when the values are unchanged, so the next enabled BuildGeometry builds
// its blocks anew.
void CScene::SetFadeParameters(float low, float high) {
  fade_ = {low, high};
  DropPrepared();
}

CGrassResource* CScene::Resource(std::int32_t id) const {
  if (id < 1 || id > kResourceSlots) return nullptr;
  return resources_[std::size_t(id - 1)].get();
}

// Blocks that name this number keep it in the grid; BuildGeometry skips them while the slot is
// empty.
void CScene::DestroyResource(std::int32_t id) {
  if (id < 1 || id > kResourceSlots) return;
  resources_[std::size_t(id - 1)].reset();
}

void CScene::SetBlock(std::int32_t row, std::int32_t column, std::int32_t resourceId) {
  if (row < 0 || column < 0 || row >= desc_.blocksZ || column >= desc_.blocksX) return;
  blocks_[std::size_t(row) * std::size_t(desc_.blocksX) + std::size_t(column)] =
      std::uint8_t(std::clamp(resourceId, 0, kResourceSlots));
}

std::int32_t CScene::Block(std::int32_t row, std::int32_t column) const {
  if (row < 0 || column < 0 || row >= desc_.blocksZ || column >= desc_.blocksX) return 0;
  return blocks_[std::size_t(row) * std::size_t(desc_.blocksX) + std::size_t(column)];
}

void CScene::UpdateCamera(const S_CAMERA& camera) {
  eyeX_ = camera.eye.x;
  eyeZ_ = camera.eye.z;
}

void CScene::DropPrepared() {
  for (std::size_t i = 0; i < preparedCount_; ++i) ReleaseGrassStream(prepared_[i].stream);
  preparedCount_ = 0;
}

// While updates are disabled the list of the last build stays as it is.
void CScene::BuildGeometry() {
  if (!updateEnabled_) return;
  const float width = BlockWidth();
  const float depth = BlockDepth();
  const float radius = desc_.viewRadius;
  // The negated comparisons also catch NaN, and a zero width must not reach the divisions below.
  if (!(width > 0.0f) || !(depth > 0.0f) || !(radius >= 0.0f)) {
    DropPrepared();
    return;
  }
  // The grid's rectangle around the eye, clamped to the grid.
  const float localX = eyeX_ - reference_.x;
  const float localZ = eyeZ_ - reference_.z;
  // The block index of a coordinate, 0..limit (a far or undefined eye lands on an end).
  const auto first = [](float at, float size, std::int32_t limit) {
    const float index = std::floor(at / size);
    if (!(index > 0.0f)) return 0;
    return index >= float(limit) ? limit : std::int32_t(index);
  };
  // The lower bound may be one past the last block, so an area wholly beyond the grid gives an
  // empty range. With width 10, radius 25 and localX 42 on a grid of 8 columns, c0 is 1 and c1 is
  // 6.
  const std::int32_t c0 = first(localX - radius, width, desc_.blocksX);
  const std::int32_t c1 = first(localX + radius, width, desc_.blocksX - 1);
  const std::int32_t r0 = first(localZ - radius, depth, desc_.blocksZ);
  const std::int32_t r1 = first(localZ + radius, depth, desc_.blocksZ - 1);

  std::size_t built = 0;
  std::size_t old = 0;
  std::uint64_t bytes = 0;
  bool full = false;
  for (std::int32_t row = r0; row <= r1 && !full; ++row) {
    for (std::int32_t column = c0; column <= c1; ++column) {
      const std::int32_t id = Block(row, column);
      const CGrassResource* resource = Resource(id);
      if (resource == nullptr) continue;
      // The block's centre decides for the whole block: in that example column 1 has its centre at
      // 15, 27 from the eye, and is left out although part of it is within 25.
      const float dx = (float(column) + 0.5f) * width - localX;
      const float dz = (float(row) + 0.5f) * depth - localZ;
      if (dx * dx + dz * dz > radius * radius) continue;
      const std::uint32_t quads = resource->QuadsFor(width * depth);
      if (quads == 0) continue;
      const std::uint64_t need = std::uint64_t(quads) * kQuadVertices * kVertexStride;
      // The first block over either limit ends both loops, even if a smaller one would still fit
      // later. Blocks are taken in row-major order, not by distance.
      if (built == desc_.blockCapacity || bytes + need > desc_.vertexBudget) {
        full = true;
        break;
      }
      // Both lists run in row-major order: earlier blocks of the last build are gone.
      const auto key = [this](const PreparedBlock& b) { return b.row * desc_.blocksX + b.column; };
      const std::int32_t here = row * desc_.blocksX + column;
      // With last keys 9, 10 and 17 and the current block at 10, the entry for 9 is released and
      // the one for 10 is looked at next.
      while (old < preparedCount_ && key(prepared_[old]) < here)
        ReleaseGrassStream(prepared_[old++].stream);
      CDX9VertexStream* stream = nullptr;
      if (old < preparedCount_ && key(prepared_[old]) == here) {
        PreparedBlock& kept = prepared_[old++];
        // The swap leaves null in the old entry, so the release below frees a stream only when it
        // was not taken over.
        if (kept.resource == id && kept.quads == quads) std::swap(stream, kept.stream);
        ReleaseGrassStream(kept.stream);
      }
      if (stream == nullptr) stream = BuildBlock(row, column, *resource, quads);
      // A block whose stream could not be made is not listed and costs no budget; the next build
      // tries it again if it is still in range.
      if (stream == nullptr) continue;
      building_[built++] = {row, column, id, quads, stream};
      bytes += need;
    }
  }
  while (old < preparedCount_) ReleaseGrassStream(prepared_[old++].stream);
  // The old list becomes the next build's scratch space. Its streams have all been moved or
  // released by now, so its entries may be overwritten.
  std::swap(prepared_, building_);
  preparedCount_ = built;
}

// Returns a stream that the caller must release, or null when creating or locking it fails.
CDX9VertexStream* CScene::BuildBlock(std::int32_t row, std::int32_t column,
                                     const CGrassResource& resource, std::uint32_t quads) const {
  const std::uint32_t bytes = quads * kQuadVertices * kVertexStride;
  CDX9VertexStream* stream =
      device_.CreateVertexStream(nullptr, std::int32_t(bytes), kGrassStaticUsage);
  if (stream == nullptr) return nullptr;
  auto* out = static_cast<S_GRASS_VERTEX*>(stream->Lock(kGrassLockWrite));
  if (out == nullptr) {
    stream->Release();
    return nullptr;
  }
  const float width = BlockWidth();
  const float depth = BlockDepth();
  const float x0 = reference_.x + float(column) * width;
  const float z0 = reference_.z + float(row) * depth;
  const std::uint32_t block = std::uint32_t(row * desc_.blocksX + column);
  std::uint32_t written = 0;
  std::uint32_t elementIndex = 0;
  for (const CGrassElement* e = resource.FirstElement(); e != nullptr && written < quads;
       e = e->Next(), ++elementIndex) {
    const S_GRASS_ELEMENT_DESC& d = e->Description();
    // The same per-element counts and cap as in QuadsFor, so the blades written add up to the
    // quads the stream was sized for.
    const std::uint32_t blades = std::min(e->BladesFor(width * depth), quads - written);
    for (std::uint32_t blade = 0; blade < blades; ++blade) {
      // Each blade starts from its own key, so a block rebuilt later gets the same random values.
      // The draws below must keep their order: x, z, height, width, phase.
      std::uint32_t state = GrassBladeKey(block, elementIndex, blade);
      const float x = x0 + GrassFraction(state) * width;
      const float z = z0 + GrassFraction(state) * depth;
      // A fraction of 0.25 with height 3 and spread 0.5 gives 3 - 0.5 * 0.5 = 2.75.
      const float h = d.height + (2.0f * GrassFraction(state) - 1.0f) * d.heightSpread;
      const float w = d.width + (2.0f * GrassFraction(state) - 1.0f) * d.widthSpread;
      const float phase = GrassFraction(state) * kGrassTwoPi;
      const float ground = heightSource_ != nullptr ? heightSource_(heightUser_, x, z) : 0.0f;
      for (std::uint32_t corner = 0; corner < kQuadVertices; ++corner) {
        // The low bit of the corner is the side and the high bit the tip, which is the corner
        // order that the index stream expects.
        const float u = float(corner & 1u);
        const float v = float(corner >> 1);
        // All four corners share the root position, and the second value holds the offset from it.
        // Type 0 takes the left half of the texture, u 0 to 0.5, and type 1 the right half, 0.5 to
        // 1.
        out[written * kQuadVertices + corner] =
            S_GRASS_VERTEX{{x, ground + desc_.rootLift, z, 1.0f},
                           {(u - 0.5f) * w, v * h, 0.0f, 0.0f},
                           {(d.type + u) * 0.5f, 1.0f - v, 0.0f, 0.0f},
                           {phase, v, 0.0f, 0.0f}};
      }
      ++written;
    }
  }
  stream->Unlock();
  return stream;
}

}  // namespace grass

// ---- the grass shader

void CGrassShader::SetWind(const grass::CWind& wind) {
  const Vector4& direction = wind.Direction();
  // The gust value takes the fourth component, so the direction's own w is not passed on.
  constants_[kWindDirectionRow] = Vector4{direction.x, direction.y, direction.z, wind.GustValue()};
  constants_[kWindMotionRow] = Vector4{wind.Speed(), wind.Amplitude(), wind.Phase(), 0.0f};
  constants_[kWindValuesRow] = Vector4{wind.values[0], wind.values[1], wind.values[2], 0.0f};
}

void CGrassShader::UpdateCamera(const S_CAMERA& camera) { constants_[kEyeRow] = camera.eye; }

// Null without a state manager, so callers must check the result.
CShaderParamBlock* CGrassShader::ParamBlock() const {
  CShaderStateManager* manager = GetStateManager();
  return manager != nullptr ? manager->Builtin(BuiltinBlock::Transforms) : nullptr;
}

}  // namespace obgl
