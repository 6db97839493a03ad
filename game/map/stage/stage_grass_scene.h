// The engine's grass system as the field battle's grass field drives it: the grass scene
// with its resources and their elements, and the grass shader. The engine's grass belongs to
// later field-battle work; until it exists these forms answer deterministic values: the scene
// lays every blade out from keys of its block and element, so that the same blocks give the
// same geometry on every run, and the shader keeps what it is given in its constant array.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
struct S_CAMERA;

namespace grass {

class CWind;

// Deletes an object built in memory of an engine allocator.
struct AllocatedDelete {
  IMemoryAllocator* allocator = nullptr;
  template <class T>
  void operator()(T* object) const {
    object->~T();
    allocator->Free(object);
  }
};
template <class T>
using AllocatedPtr = std::unique_ptr<T, AllocatedDelete>;

inline constexpr S_ALLOCATION_TAG kGrassAllocationTag{43, 0};

// A T built in the allocator's memory; null when the allocator has no room.
template <class T, class... Args>
AllocatedPtr<T> MakeAllocated(IMemoryAllocator& allocator, Args&&... args) {
  void* memory = allocator.AllocateAligned(sizeof(T), alignof(T), kGrassAllocationTag);
  if (memory == nullptr) return AllocatedPtr<T>(nullptr, AllocatedDelete{&allocator});
  return AllocatedPtr<T>(new (memory) T(std::forward<Args>(args)...), AllocatedDelete{&allocator});
}

// The nine values that describe one kind of blade of a grass resource.
struct S_GRASS_ELEMENT_DESC {
  float type = 0.0f;  // 0 or 1: which half of the grass texture the blades show
  float reserved0 = 0.0f;
  float height = 0.0f;  // a blade's height varies by up to heightSpread either way
  float heightSpread = 0.0f;
  float width = 0.0f;  // and its width by up to widthSpread
  float widthSpread = 0.0f;
  float amount = 0.0f;  // blades per 10,000 square world units
  // Passed as 0; the scene does not read them.
  float reserved1 = 0.0f;
  float reserved2 = 0.0f;
};
static_assert(sizeof(S_GRASS_ELEMENT_DESC) == 36);

// One kind of blade in a grass resource.
class CGrassElement {
 public:
  explicit CGrassElement(const S_GRASS_ELEMENT_DESC& desc) : desc_(desc) {}
  const S_GRASS_ELEMENT_DESC& Description() const { return desc_; }
  const CGrassElement* Next() const { return next_; }
  // The blades a block of `area` square world units holds: amount x area / 10,000, truncated.
  std::uint32_t BladesFor(float area) const;

 private:
  friend class CGrassResource;
  S_GRASS_ELEMENT_DESC desc_;
  CGrassElement* next_ = nullptr;
};

class CScene;

// A density of grass: the elements that grow in a block given the resource's id.
class CGrassResource {
 public:
  // A resource in the first free of the scene's 32 slots; its id 1..32, or 0 when every slot
  // is taken or the scene's allocator has no room.
  static std::int32_t Create(CScene& scene, std::int32_t first, std::int32_t second);

  CGrassResource(IMemoryAllocator& allocator, std::int32_t first, std::int32_t second)
      : allocator_(allocator), parameters_{first, second} {}
  ~CGrassResource();
  CGrassResource(const CGrassResource&) = delete;
  CGrassResource& operator=(const CGrassResource&) = delete;

  // An element from the description, appended to the resource; null when there is no room.
  CGrassElement* CreateElement(const S_GRASS_ELEMENT_DESC& desc);
  // Takes the element out and frees it; false for one the resource does not hold.
  bool RemoveElement(CGrassElement* element);
  const CGrassElement* FirstElement() const { return first_; }
  std::uint32_t ElementCount() const;
  // The two values the resource was created with, in their order.
  const std::array<std::int32_t, 2>& Parameters() const { return parameters_; }
  // The quads of a block of `area` square world units: its elements' blades, at most a
  // block's worth of one index stream (CScene::kMaxBlockQuads).
  std::uint32_t QuadsFor(float area) const;

 private:
  IMemoryAllocator& allocator_;
  std::array<std::int32_t, 2> parameters_;
  CGrassElement* first_ = nullptr;
};

// What a scene is created from.
struct S_GRASS_SCENE_DESC {
  // The world extent of the block grid along x and z, from the reference vector on.
  float extentX = 0.0f;
  float extentZ = 0.0f;
  // Blade roots stand this far above the ground.
  float rootLift = 0.0f;
  std::int32_t blocksX = 0;
  std::int32_t blocksZ = 0;
  // Blocks whose centre lies within this distance of the camera (along the ground) are built.
  float viewRadius = 0.0f;
  // The distance the grass fades out at; the engine's fade reads it, this scene keeps it.
  float fadeDistance = 0.0f;
  // Bytes of vertex streams the prepared blocks hold at most.
  std::uint32_t vertexBudget = 0;
  // The engine's scene flags, kept.
  std::uint32_t flags = 0;
  // Blocks prepared at most.
  std::uint32_t blockCapacity = 0;
};

// The vertex of a blade's quad: four float4s, 64 bytes.
struct S_GRASS_VERTEX {
  float position[4];  // the blade's root: x, ground height + lift, z, 1
  float offset[4];    // the corner from the root: across (-width / 2 .. +width / 2), up, 0, 0
  float texcoord[4];  // u, v in the half of the texture of the element's type, 0, 0
  float sway[4];  // the blade's phase 0..2 pi and the corner's share of the sway (0 root, 1 tip)
};
static_assert(sizeof(S_GRASS_VERTEX) == 64);

// The grass over a grid of blocks: each block holds one resource or none; around the camera
// the blocks that hold grass get a vertex stream of their blades' quads, drawn with one shared
// triangle-list index stream and one vertex declaration.
class CScene {
 public:
  static constexpr std::int32_t kResourceSlots = 32;
  static constexpr std::uint32_t kVertexStride = sizeof(S_GRASS_VERTEX);
  static constexpr std::uint32_t kQuadVertices = 4;
  static constexpr std::uint32_t kQuadIndices = 6;
  // The quads of one block: as many as 16-bit indices reach.
  static constexpr std::uint32_t kMaxBlockQuads = 65536 / kQuadVertices;

  // Ground height at world (x, z).
  using HeightSource = float (*)(const void* user, float x, float z);

  // One block the last BuildGeometry prepared.
  struct PreparedBlock {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t resource = 0;
    std::uint32_t quads = 0;
    CDX9VertexStream* stream = nullptr;
  };

  // A scene in the allocator's memory, with its block table and prepared lists there too,
  // its index stream and vertex declaration from the device. Null when the grid is empty or
  // larger than 256 x 256 blocks, or any step fails.
  static AllocatedPtr<CScene> Create(CDX9GraphicsDevice& device, IMemoryAllocator& allocator,
                                     const S_GRASS_SCENE_DESC& desc);

  CScene(CDX9GraphicsDevice& device, IMemoryAllocator& allocator, const S_GRASS_SCENE_DESC& desc);
  ~CScene();
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  const S_GRASS_SCENE_DESC& Description() const { return desc_; }
  CDX9GraphicsDevice& Device() const { return device_; }
  IMemoryAllocator& Allocator() const { return allocator_; }

  void SetHeightSource(HeightSource source, const void* user);
  // The origin of the block grid; another origin drops the prepared geometry.
  void SetReferenceVector(const Vector4& reference);
  const Vector4& ReferenceVector() const { return reference_; }
  // While off, BuildGeometry keeps what it prepared last.
  void SetUpdateEnabled(bool enabled) { updateEnabled_ = enabled; }
  bool UpdateEnabled() const { return updateEnabled_; }
  // The fade's two ends; setting them drops the prepared geometry.
  void SetFadeParameters(float low, float high);
  const std::array<float, 2>& FadeParameters() const { return fade_; }

  // The resource of an id 1..32; null for any other id or a free slot.
  CGrassResource* Resource(std::int32_t id) const;
  // Destroys the resource with its elements; blocks that held it draw nothing.
  void DestroyResource(std::int32_t id);

  // Block (row along z, column along x) holds the resource id, 0 for none; a block outside
  // the grid is left alone and reads 0.
  void SetBlock(std::int32_t row, std::int32_t column, std::int32_t resourceId);
  std::int32_t Block(std::int32_t row, std::int32_t column) const;

  // Where the blocks are collected around: the camera's eye.
  void UpdateCamera(const S_CAMERA& camera);
  // Prepares, in row-major order, the blocks around the camera that hold grass, up to the
  // block capacity and the vertex budget; a block prepared before keeps its stream while its
  // resource stays, the streams of blocks no longer prepared are released.
  void BuildGeometry();
  std::span<const PreparedBlock> PreparedBlocks() const { return {prepared_, preparedCount_}; }

  CDX9VertexDeclaration* VertexDeclaration() const { return declaration_; }
  CDX9IndexStream* IndexStream() const { return indices_; }

 private:
  friend class CGrassResource;

  bool Allocate();
  bool CreateDeviceObjects();
  float BlockWidth() const;
  float BlockDepth() const;
  // The block's blades in a new vertex stream; null when the device refuses it.
  CDX9VertexStream* BuildBlock(std::int32_t row, std::int32_t column,
                               const CGrassResource& resource, std::uint32_t quads) const;
  void DropPrepared();

  CDX9GraphicsDevice& device_;
  IMemoryAllocator& allocator_;
  S_GRASS_SCENE_DESC desc_;
  HeightSource heightSource_ = nullptr;
  const void* heightUser_ = nullptr;
  Vector4 reference_{0.0f, 0.0f, 0.0f, 0.0f};
  bool updateEnabled_ = false;
  std::array<float, 2> fade_{};
  float eyeX_ = 0.0f;
  float eyeZ_ = 0.0f;
  std::array<AllocatedPtr<CGrassResource>, kResourceSlots> resources_;
  // One byte per block (row x blocksX + column), and two prepared lists of blockCapacity
  // entries: the current one and the one the next build fills.
  std::uint8_t* blocks_ = nullptr;
  PreparedBlock* prepared_ = nullptr;
  PreparedBlock* building_ = nullptr;
  std::size_t preparedCount_ = 0;
  CDX9VertexDeclaration* declaration_ = nullptr;
  CDX9IndexStream* indices_ = nullptr;
};

}  // namespace grass

// The stage's grass shader: the material shader of the stage's grass library, and the
// grass's per-frame values in a 6,144-byte constant array that the draw binds to register 0
// of its parameter block. Rows 0..2 hold the world matrix the draw writes; the rows below
// hold the wind, the three shader values and the camera's eye.
class CGrassShader : public CShader {
 public:
  using CShader::CShader;

  static constexpr std::uint32_t kConstantBytes = 6144;
  static constexpr std::uint32_t kConstantRows = kConstantBytes / sizeof(Vector4);
  static constexpr std::uint32_t kWindDirectionRow = 3;  // x, y, z, gust strength
  static constexpr std::uint32_t kWindMotionRow = 4;     // speed, amplitude, phase, 0
  static constexpr std::uint32_t kWindValuesRow = 5;     // the wind's three further values
  static constexpr std::uint32_t kShaderValuesRow = 6;   // scale, near, far, 0
  static constexpr std::uint32_t kEyeRow = 7;            // the camera's eye
  // The rows a draw uploads.
  static constexpr std::uint32_t kUsedRows = 8;

  void SetWind(const grass::CWind& wind);
  void UpdateCamera(const S_CAMERA& camera);
  // The three shader values.
  void SetScale(float scale) { constants_[kShaderValuesRow].x = scale; }
  void SetNearDistance(float distance) { constants_[kShaderValuesRow].y = distance; }
  void SetFarDistance(float distance) { constants_[kShaderValuesRow].z = distance; }

  // The block the draw binds the constant array to: the transform block of the shader's
  // state manager; null without a manager.
  CShaderParamBlock* ParamBlock() const;
  Vector4* ConstantArray() { return constants_.data(); }
  const Vector4& ConstantRow(std::uint32_t row) const { return constants_[row]; }

 protected:
  ~CGrassShader() override = default;

 private:
  std::array<Vector4, kConstantRows> constants_{};
};

}  // namespace obgl
