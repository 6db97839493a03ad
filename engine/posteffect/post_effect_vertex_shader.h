// The vertex shaders of post-effect passes: each draws the shared screen quad shifted by the
// half pixel onto the target, maps it to a window of the source texture and, in the
// sampling variants, hands the pixel shader up to sixteen tap offsets (two per register).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/streams.h"
#include "engine/posteffect/post_effect_file.h"
#include "platform/gfx9/constant_table.h"

namespace obgl {

class CDX9GraphicsDevice;
struct S_POST_EFFECT_VS_BANKS;

// Allocation tag of every post-effect object.
inline constexpr S_ALLOCATION_TAG kPostEffectObjectTag{25, 0};

struct S_POST_EFFECT_FLOAT4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// One vertex of the shared quad: position (x, y, 0.5, 1), texture coordinate.
struct S_POST_EFFECT_QUAD_VERTEX {
  float position[4];
  float uv[2];
};
static_assert(sizeof(S_POST_EFFECT_QUAD_VERTEX) == 24);
inline constexpr uint32_t kPostEffectQuadVertices = 4;

class CPostEffectVertexShader : public CResource {
 public:
  ~CPostEffectVertexShader() override;
  // Releases the program, the quad stream and the declaration, then frees the object.
  void Destroy() override;

  // Makes the program from `code` (`size` bytes), then InitHandles, then the handles of
  // "g_vPosOffset" and "g_vTexParam". Takes references on the shared quad.
  bool Initialize(CDX9GraphicsDevice* device, const uint32_t* code, size_t size,
                  CDX9VertexStream* quad, CDX9VertexDeclaration* declaration);
  // Binds the program, the quad's declaration (when it differs) and the quad as stream 0.
  virtual void Apply(CDX9GraphicsDevice* device);
  // Copies up to the shader's register count of float4 offsets; the base keeps none.
  virtual void SetOffsets(const S_POST_EFFECT_FLOAT4* offsets, uint32_t count);
  // "g_vPosOffset" = (-0.5 / W, -0.5 / H, 0, 0) for the first current target of W x H,
  // "g_vTexParam" = the texture parameter; the sampling classes add their offsets.
  virtual void SetConstants(CDX9GraphicsDevice* device);
  virtual bool InitHandles(CDX9GraphicsDevice* device);

  // (right - left, bottom - top, left, top) of a (left, top, right, bottom) rectangle.
  void SetTexParam(const float rect[4]);
  void SetTexParam(const S_POST_EFFECT_FLOAT4& value) { texParam_ = value; }
  const S_POST_EFFECT_FLOAT4& TexParam() const { return texParam_; }
  uint32_t SamplerId() const { return samplerId_; }
  uint32_t VertexCount() const { return vertexCount_; }
  // Float4 registers of sampling offsets (0 for the plain and user shaders).
  virtual uint32_t OffsetRegisters() const { return 0; }
  virtual const S_POST_EFFECT_FLOAT4* Offsets() const { return nullptr; }
  CDX9HLVertexShader* Program() const { return program_; }

 protected:
  CPostEffectVertexShader(IMemoryAllocator* allocator, uint32_t samplerId)
      : allocator_(allocator), samplerId_(samplerId) {}

  IMemoryAllocator* allocator_;
  CDX9HLVertexShader* program_ = nullptr;
  CDX9VertexStream* quad_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
  S_POST_EFFECT_FLOAT4 texParam_{1.0f, 1.0f, 0.0f, 0.0f};
  uint32_t samplerId_;
  uint32_t vertexCount_ = kPostEffectQuadVertices;
  gfx9::D3DXHANDLE posOffset_ = nullptr;
  gfx9::D3DXHANDLE texParamHandle_ = nullptr;

 private:
  friend struct S_POST_EFFECT_VS_BANKS;
  friend CPostEffectVertexShader* CreatePostEffectVertexShader(S_POST_EFFECT_VS_BANKS&, uint32_t,
                                                               uint32_t, const uint32_t*, size_t,
                                                               CDX9GraphicsDevice*,
                                                               IMemoryAllocator*);
  // The bank entry that names this built-in shader; it is cleared when the shader goes.
  CPostEffectVertexShader** bankSlot_ = nullptr;
};

// N taps in M = (N + 1) / 2 float4 registers of "g_vUVOffsetSampling".
template <uint32_t N, uint32_t M>
class CPostEffectVertexShaderSampling : public CPostEffectVertexShader {
  static_assert(M == (N + 1) / 2);

 public:
  void SetOffsets(const S_POST_EFFECT_FLOAT4* offsets, uint32_t count) override;
  void SetConstants(CDX9GraphicsDevice* device) override;
  bool InitHandles(CDX9GraphicsDevice* device) override;
  uint32_t OffsetRegisters() const override { return M; }
  const S_POST_EFFECT_FLOAT4* Offsets() const override { return offsets_; }

 protected:
  CPostEffectVertexShaderSampling(IMemoryAllocator* allocator, uint32_t samplerId)
      : CPostEffectVertexShader(allocator, samplerId) {}

  gfx9::D3DXHANDLE offsetHandle_ = nullptr;
  S_POST_EFFECT_FLOAT4 offsets_[M] = {};
};

// The built-in classes by slot, and the file's own.
class CPostEffectVertexShaderSampling_1 final : public CPostEffectVertexShader {
 public:
  explicit CPostEffectVertexShaderSampling_1(IMemoryAllocator* allocator)
      : CPostEffectVertexShader(allocator, 0) {}
};

template <uint32_t N, uint32_t Id>
class CPostEffectVertexShaderSamplingN final
    : public CPostEffectVertexShaderSampling<N, (N + 1) / 2> {
 public:
  explicit CPostEffectVertexShaderSamplingN(IMemoryAllocator* allocator)
      : CPostEffectVertexShaderSampling<N, (N + 1) / 2>(allocator, Id) {}
};
using CPostEffectVertexShaderSampling_4 = CPostEffectVertexShaderSamplingN<4, 1>;
using CPostEffectVertexShaderSampling_8 = CPostEffectVertexShaderSamplingN<8, 2>;
using CPostEffectVertexShaderSampling_16 = CPostEffectVertexShaderSamplingN<16, 3>;
using CPostEffectVertexShaderSampling_5 = CPostEffectVertexShaderSamplingN<5, 4>;
using CPostEffectVertexShaderSampling_7 = CPostEffectVertexShaderSamplingN<7, 5>;
using CPostEffectVertexShaderSampling_9 = CPostEffectVertexShaderSamplingN<9, 6>;
using CPostEffectVertexShaderSampling_11 = CPostEffectVertexShaderSamplingN<11, 7>;
using CPostEffectVertexShaderSampling_13 = CPostEffectVertexShaderSamplingN<13, 8>;

class CPostEffectVertexShaderUser final : public CPostEffectVertexShader {
 public:
  explicit CPostEffectVertexShaderUser(IMemoryAllocator* allocator)
      : CPostEffectVertexShader(allocator, kPostEffectUserSlot) {}
};

// What the post-effect system shares between effects: the screen quad and two banks of the
// nine built-in shaders (bank A kind 4, bank B kinds 0..3). The banks only name the shaders
// the effects' passes hold: a shader leaves its bank entry when its last pass releases it.
struct S_POST_EFFECT_VS_BANKS {
  CPostEffectVertexShader* bankA[kPostEffectBuiltInSlots] = {};
  CPostEffectVertexShader* bankB[kPostEffectBuiltInSlots] = {};
  CDX9VertexStream* quad = nullptr;
  CDX9VertexDeclaration* declaration = nullptr;

  // Makes the quad's declaration and its 96-byte stream; false when either fails.
  bool CreateQuad(CDX9GraphicsDevice* device);
  // Releases both banks and the quad.
  void Release();
  CPostEffectVertexShader** BankFor(uint32_t kind) {
    return kind == kPostEffectMaxVertexKind ? bankA : bankB;
  }
};

// Slot 256: a new user shader each time. Slot 0..8: the bank entry for the kind with one more
// reference, or a new one of that slot's class named in the bank. Null for any other slot,
// a kind above 4 or when the program cannot be made. The result carries one reference for
// the caller.
CPostEffectVertexShader* CreatePostEffectVertexShader(S_POST_EFFECT_VS_BANKS& banks, uint32_t kind,
                                                      uint32_t slot, const uint32_t* code,
                                                      size_t size, CDX9GraphicsDevice* device,
                                                      IMemoryAllocator* allocator);

}  // namespace obgl
