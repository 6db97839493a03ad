// One loaded post-effect file and the execution of its passes: targets, pass states, the
// pass's programs, the parameter uploads, the sampler bindings and the quad's rectangles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect_file.h"
#include "engine/posteffect/post_effect_vertex_shader.h"
#include "platform/gfx9/constant_table.h"

namespace obgl {

class CDX9GraphicsDevice;
class CPostEffectFunctor;
class CPostEffectParamContainer;
class CPostEffectTextureList;

struct S_POST_EFFECT_PARAM_BINDING {
  uint16_t parameter = 0;
  uint16_t elementCount = 0;  // from the found constant's description
  uint32_t type = 0;
  gfx9::D3DXHANDLE pixelConstant = nullptr;
  gfx9::D3DXHANDLE vertexConstant = nullptr;
};

struct S_POST_EFFECT_SAMPLER_BINDING {
  uint16_t sampler = 0;
  uint16_t found = 0;
  uint32_t stage = 0;
};

// The run-time record of one pass.
struct S_POST_EFFECT_PASS {
  CDX9HLPixelShader* pixelShader = nullptr;
  uint32_t parameterCount = 0;
  S_POST_EFFECT_PARAM_BINDING* parameters = nullptr;
  uint32_t samplerCount = 0;
  S_POST_EFFECT_SAMPLER_BINDING* samplers = nullptr;
  CPostEffectVertexShader* vertexShader = nullptr;
};

struct S_POST_EFFECT_PARAMETER_DESC {
  const char* name = nullptr;
  const char* semantic = nullptr;
  uint32_t parameterClass = 0;
  uint32_t type = 0;
  uint8_t bytes24[4] = {};  // the entry's bytes at offset 24 (element count at [2])
  bool hasAnnotation = false;
  uint32_t valueSize = 0;
};
struct S_POST_EFFECT_TEXTURE_DESC {
  const char* name = nullptr;
  const char* semantic = nullptr;
  bool hasDescriptor = false;
};
struct S_POST_EFFECT_RT_DESC_INFO {
  uint32_t format = 0;
  uint32_t width = 0, height = 0;
  float widthScale = 0.0f, heightScale = 0.0f;
  uint8_t createChoice = 0;
};
struct S_POST_EFFECT_SAMPLER_DESC {
  const char* name = nullptr;
  const char* semantic = nullptr;
  uint32_t texture = 0;
};
struct S_POST_EFFECT_PASS_DESC {
  const char* name = nullptr;
  uint16_t desc20 = 0;
};
struct S_POST_EFFECT_TECHNIQUE_DESC {
  const char* name = nullptr;
  uint32_t passCount = 0;
};
struct S_POST_EFFECT_ANNOTATION_DESC {
  const char* strings[3] = {};
  uint32_t word12 = 0;
  const uint8_t* data = nullptr;  // 48 bytes
};

// (register set << 12) | register index of a constant of the shader's table, or 0xFFFF when
// the table does not describe exactly one constant for the handle.
uint16_t GetShaderConstantRegister(const CDX9ShaderConstTable* shader, gfx9::D3DXHANDLE constant);

class CPostEffectShader final : public CResource {
 public:
  static constexpr uint32_t kMaxTargets = 4;
  static constexpr int32_t kNoPass = -1;

  // Loads the header and body from the stream (every table and index checked) and builds
  // the run-time block; null on any failure, with everything allocated freed again.
  static CPostEffectShader* Create(IMemoryAllocator* allocator, CDX9GraphicsDevice* device,
                                   IInputStream& stream);
  void Destroy() override;

  // Reads the programs that follow the body: the pixel programs, then the vertex programs
  // (built-in slots shared through the banks), wires every pass to its two programs and
  // resolves the constant and sampler bindings. False on a short read, a program larger than
  // the header's largest size, a bad kind or slot, or a program the device refuses.
  bool LoadPrograms(IInputStream& stream, S_POST_EFFECT_VS_BANKS& banks);

  const S_POST_EFFECT_FILE_HEADER& Header() const { return header_; }
  const S_POST_EFFECT_TABLES& Tables() const { return tables_; }
  IMemoryAllocator* Allocator() const { return allocator_; }
  CDX9GraphicsDevice* Device() const { return device_; }
  const S_POST_EFFECT_PASS* RuntimePass(uint32_t index) const {
    return index < tables_.passCount ? &passes_[index] : nullptr;
  }
  // The pass record of the pass entry's record index, or null (0xFFFF or out of range).
  const S_POST_EFFECT_PASS_RECORD* TargetRecord(uint32_t passIndex) const;
  // The record at the pass's own index (functor name and parameter block), or null.
  const S_POST_EFFECT_PASS_RECORD* FunctorRecord(uint32_t passIndex) const;
  // First pass index of a technique's pass, or kNoIndex when out of range.
  uint32_t PassIndex(uint32_t technique, uint32_t pass) const;

  // Where the open pass reads its textures, once its rectangles and offsets are set: target
  // pixel x (of W) samples around u = originU + scaleU * (x + 0.5) / W, each tap at most
  // reachU away (v likewise), with bilinear filtering.
  struct SamplingWindow {
    float scaleU = 1.0f, scaleV = 1.0f, originU = 0.0f, originV = 0.0f;
    float reachU = 0.0f, reachV = 0.0f;
  };
  // False when that cannot be told: no open pass, a vertex shader of the file's own (it may
  // place its taps anywhere), or a texture sampled without clamped coordinates (wrapped,
  // mirrored or bordered taps read beyond the edges).
  bool OpenPassSampling(SamplingWindow& window) const;

  void SetScreenSizeOverride(int32_t width, int32_t height);
  bool GetScreenSizeOverride(int32_t& width, int32_t& height) const;
  // The base size of render-target descriptors: the override, else the back buffer's.
  void GetBaseSize(int32_t& width, int32_t& height) const;

  // Description queries: false (result cleared) for an index at or past the table's count
  // or an unknown name; names are compared by hash.
  bool GetParameterDesc(uint32_t index, S_POST_EFFECT_PARAMETER_DESC& desc) const;
  bool GetParameterDesc(const char* name, S_POST_EFFECT_PARAMETER_DESC& desc) const;
  // A pointer into the value block, or null.
  uint8_t* GetParameterValue(uint32_t index, uint32_t& size) const;
  bool GetTextureDesc(uint32_t index, S_POST_EFFECT_TEXTURE_DESC& desc) const;
  bool GetTextureDesc(const char* name, S_POST_EFFECT_TEXTURE_DESC& desc) const;
  bool GetRenderTargetDesc(uint32_t textureIndex, S_POST_EFFECT_RT_DESC_INFO& desc) const;
  bool GetSamplerDesc(uint32_t index, S_POST_EFFECT_SAMPLER_DESC& desc) const;
  bool GetSamplerDesc(const char* name, S_POST_EFFECT_SAMPLER_DESC& desc) const;
  bool GetPassDesc(uint32_t index, S_POST_EFFECT_PASS_DESC& desc) const;
  bool GetPassDesc(const char* name, S_POST_EFFECT_PASS_DESC& desc) const;
  bool GetTechniqueDesc(uint32_t index, S_POST_EFFECT_TECHNIQUE_DESC& desc) const;
  bool GetTechniqueDesc(const char* name, S_POST_EFFECT_TECHNIQUE_DESC& desc) const;
  bool GetAnnotation(uint32_t index, S_POST_EFFECT_ANNOTATION_DESC& desc) const;
  // Texture-table index by name hash, or kNoIndex.
  uint32_t FindTexture(const char* name) const;
  uint32_t FindParameter(const char* name) const;
  // Whether a pass of the technique (its functors run only its own passes) has a sampler of
  // its pixel program bound to texture-table entry `texture`.
  bool TechniqueSamplesTexture(uint32_t technique, uint32_t texture) const;

  // Copies `size` bytes into every parameter whose name (semantic) hash matches and whose
  // value is at least that large; true when one matched.
  bool SetValueByName(const char* name, const void* data, uint32_t size);
  bool SetValueBySemantic(const char* semantic, const void* data, uint32_t size);

  // ---- Pass execution, in this order ------------------------------------------------
  // The pass record's render target from the functor's texture list as the one target
  // (clearing allowed), or no targets when it names none.
  bool BeginPass(CPostEffectFunctor* functor, uint32_t technique, uint32_t pass);
  bool BeginPass(CPostEffectFunctor* functor, uint32_t technique, uint32_t pass,
                 CDX9Texture* const* targets, uint32_t count, bool clearAllowed);
  // Scales the pass's sampling offsets (pixels) by 1 / width and 1 / height for the pass
  // vertex shader (at most its register count).
  void ApplySamplingOffsets(int32_t width, int32_t height);
  void SetParameters(CPostEffectParamContainer* container);
  // False when a texture entry (other than an external one) has no texture in the list.
  bool SetTextures(CPostEffectTextureList* list);
  // Rectangles (left, top, right, bottom); null: from the margins.
  void SetRects(const float* source, const float* destination);
  void CommitPass();
  // The quad: a triangle strip over the pass vertex shader's vertex count.
  void DrawPass();
  bool EndPass();

  // Overrides of the open pass, cleared by EndPass.
  void SetPassStateOverride(uint8_t alphaBlend, uint32_t blendWord);
  void SetAlphaTestOverride(uint8_t enable, uint8_t reference, uint32_t compare);
  // Hands float4 offsets to the open pass's vertex shader (clamped to its registers).
  void SetOffsets(const S_POST_EFFECT_FLOAT4* offsets, uint32_t count);
  // Texture pointer i (one per texture entry), the record a sampler of that texture binds.
  void SetTexturePointer(uint32_t index, const S_DX9_GD_TEX_RECORD* record);
  const S_DX9_GD_TEX_RECORD* TexturePointer(uint32_t index) const {
    return index < tables_.textureCount ? texturePointers_[index] : nullptr;
  }
  int32_t CurrentPass() const { return currentPass_; }
  CPostEffectVertexShader* CurrentVertexShader() const;
  uint32_t TargetCount() const { return targetCount_; }
  CDX9Texture* Target(uint32_t index) const {
    return index < targetCount_ ? targets_[index] : nullptr;
  }

 private:
  CPostEffectShader(IMemoryAllocator* allocator, CDX9GraphicsDevice* device);
  ~CPostEffectShader() override;
  bool Load(IInputStream& stream);
  bool ValidateTables() const;
  bool BuildRuntime();
  void ResolveBindings();
  void ReleaseTargets();
  void UploadParameter(const S_POST_EFFECT_PARAM_BINDING& binding);
  const S_POST_EFFECT_PASS* OpenPass() const {
    return currentPass_ >= 0 ? &passes_[currentPass_] : nullptr;
  }

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;
  uint8_t* body_ = nullptr;
  uint8_t* runtime_ = nullptr;
  S_POST_EFFECT_FILE_HEADER header_{};
  S_POST_EFFECT_TABLES tables_;
  S_POST_EFFECT_PASS* passes_ = nullptr;
  S_DX9_GD_TEX_RECORD** texturePointers_ = nullptr;

  CDX9Texture* targets_[kMaxTargets] = {};
  uint32_t targetCount_ = 0;
  CPostEffectFunctor* functor_ = nullptr;
  int32_t currentPass_ = kNoPass;

  bool passStateOverride_ = false;
  uint8_t overrideAlphaBlend_ = 0;
  uint32_t overrideBlendWord_ = 0;
  bool alphaTestOverride_ = false;
  uint8_t overrideAlphaTest_ = 0;
  uint8_t overrideAlphaRef_ = 0;
  uint32_t overrideAlphaFunc_ = 0;
  bool scissor_ = false;
  bool screenSizeOverride_ = false;
  int32_t screenWidth_ = 0;
  int32_t screenHeight_ = 0;
};

}  // namespace obgl
