// The cloud display list: the visible particles of cloud objects as camera-facing quads in a
// ring of dynamic vertex buffers (the one being filled is never the one the device may still
// draw from), drawn in one indexed call; and the particle shader that draws a filled list.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

class CCloudParticleObject;
class CCloudParticleTexture;
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;

// One corner of a quad, 48 bytes.
struct S_CLOUD_VERTEX {
  float position[3];
  float normal[3];
  float tangent[3];
  uint8_t colour[4];  // corner marks (two bytes), thickness, alpha
  float uv[2];
};
static_assert(sizeof(S_CLOUD_VERTEX) == 48);

// What the list draws for: the viewer's position (the dome's centre) and the view-projection
// matrix whose left, right and near planes cull the quads.
struct S_CLOUD_CAMERA {
  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
  Matrix44 viewProjection = IdentityMatrix44();
};

class CCloudDisplayList final : public CResource {
 public:
  static constexpr uint32_t kVerticesPerQuad = 4;
  static constexpr uint32_t kIndicesPerQuad = 6;
  static constexpr uint32_t kQuadBytes = kVerticesPerQuad * sizeof(S_CLOUD_VERTEX);
  // 16-bit indices reach this many quads.
  static constexpr uint32_t kMaxQuads = 16384;
  static constexpr uint32_t kMaxBuffers = 8;
  static constexpr int32_t kPrimitiveTriangleList = 3;

  // One reference, or null when capacity or buffer count is 0 or too large, or a stream or
  // the declaration cannot be made. Null allocator: the engine system's default.
  static CCloudDisplayList* Create(uint32_t capacity, uint32_t buffers, uint32_t usage,
                                   CDX9GraphicsDevice* device, IMemoryAllocator* allocator);
  void Destroy() override;

  // Locks the current buffer and drops the pinned texture; false when already locked or the
  // lock gives no memory.
  bool Begin(const S_CLOUD_CAMERA& camera);
  // Room for `count` more quads (and pins `pieces` on first use); null when not locked, out
  // of room or for a piece texture other than the pinned one.
  S_CLOUD_VERTEX* Reserve(uint32_t count, CCloudParticleTexture* pieces);
  // Counts quads written through Reserve (never past the capacity).
  void Commit(uint32_t count);
  // Writes the object's visible particles, last first; an object whose live particles do not
  // all fit, or with another piece texture than the pinned one, adds nothing. `facing`: the
  // normals face the viewer. The quads written.
  uint32_t AddObject(const CCloudParticleObject& object, bool facing);
  // Unlocks the buffer and moves on to the next of the ring.
  void End();
  // Draws the quads of the buffer filled last; nothing when none were written.
  void Draw(CDX9GraphicsDevice& device);

  bool IsLocked() const { return write_ != nullptr; }
  uint32_t QuadCount() const { return written_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t BufferCount() const { return bufferCount_; }
  uint32_t CurrentBuffer() const { return current_; }
  uint32_t LastFilledBuffer() const { return lastFilled_; }
  CDX9VertexStream* Buffer(uint32_t index) const {
    return index < bufferCount_ ? buffers_[index] : nullptr;
  }
  CDX9IndexStream* IndexStream() const { return indices_; }
  CCloudParticleTexture* PinnedTexture() const { return pinned_; }
  const Vector4* ShadingColours() const { return shading_; }
  uint32_t ShadingWord() const { return shadingWord_; }
  const ModelMaterial& BindingList() const { return binding_; }

 private:
  CCloudDisplayList() = default;
  ~CCloudDisplayList() override;
  bool Initialize(CDX9GraphicsDevice& device, uint32_t capacity, uint32_t usage);
  bool Pin(CCloudParticleTexture* pieces);
  bool WriteQuad(const CCloudParticleObject& object, uint32_t index, bool facing,
                 S_CLOUD_VERTEX* out) const;

  IMemoryAllocator* allocator_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
  CDX9IndexStream* indices_ = nullptr;
  S_CLOUD_CAMERA camera_;
  S_CLOUD_VERTEX* write_ = nullptr;
  uint32_t written_ = 0;
  uint32_t current_ = 0;
  uint32_t lastFilled_ = 0;
  CCloudParticleTexture* pinned_ = nullptr;
  Vector4 shading_[4] = {};
  uint32_t shadingWord_ = 0;
  ModelMaterial binding_;
  uint32_t capacity_ = 0;
  uint32_t bufferCount_ = 0;
  CDX9VertexStream* buffers_[kMaxBuffers] = {};
};

// The six indices of every quad: 4i, 4i + 2, 4i + 1, 4i + 1, 4i + 2, 4i + 3.
void BuildCloudQuadIndices(uint16_t* out, uint32_t quads);

class CCloudParticleShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  static constexpr uint32_t kPaletteBytes = 6144;

  void OnBind(uint32_t a, const void* b, const void* c) override;
  // The base's; then white on register 0 and state word 0 set to 0.
  bool OnInitialize() override;
  // The first state words match.
  bool IsTechniqueUsable(const uint8_t* stored, uint8_t* working) override;
  void SetStateWord(int32_t value) { RequestKeyWord(0, value); }

  // The world matrix follows the camera's x and z (default off).
  void SetFollowCamera(bool follow) { followCamera_ = follow; }
  bool FollowsCamera() const { return followCamera_; }
  // Begin and pass 0; then no lights and the world matrix (a translation by the camera's x
  // and z when following it, else the identity) as world matrix 0 of the palette.
  bool BeginWithCamera(const Vector4& camera);
  // Binds the list's pieces and shading and draws it; nothing for an empty list.
  void DrawList(CCloudDisplayList& list);
  void EndAll();
  const float* Palette() const { return palette_; }

 protected:
  ~CCloudParticleShader() override = default;

 private:
  bool followCamera_ = false;
  alignas(16) float palette_[kPaletteBytes / sizeof(float)] = {};
};

CCloudParticleShader* CreateCloudParticleShaderFromStream(CDX9GraphicsDevice* device,
                                                          IInputStream& stream,
                                                          IMemoryAllocator* allocator,
                                                          bool validate,
                                                          const S_SHADER_CREATE_ARGS* extra);

}  // namespace obgl
