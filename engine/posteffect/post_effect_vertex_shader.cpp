// The post-effect vertex shaders, the shared quad and the banks of built-in shaders.
#include "engine/posteffect/post_effect_vertex_shader.h"

#include <algorithm>
#include <new>

#include "engine/gfx/graphics_device.h"

namespace obgl {

namespace {

// The corners run in the zigzag order of a four-vertex triangle strip, and each texture coordinate
// repeats the position's x and y.
constexpr S_POST_EFFECT_QUAD_VERTEX kQuad[kPostEffectQuadVertices] = {
    {{0.0f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.0f}},
    {{0.0f, 1.0f, 0.5f, 1.0f}, {0.0f, 1.0f}},
    {{1.0f, 0.0f, 0.5f, 1.0f}, {1.0f, 0.0f}},
    {{1.0f, 1.0f, 0.5f, 1.0f}, {1.0f, 1.0f}},
};
// Stream 0: float4 position at 0, float2 texture coordinate at 16.
constexpr S_VERTEX_ELEMENT kQuadElements[] = {
    {0, 0, 3, 0, 0, 0},
    {0, 16, 1, 0, 5, 0},
};
// 24 bytes, a float4 and a float2; it has to agree with the offsets in kQuadElements.
constexpr int32_t kQuadStride = sizeof(S_POST_EFFECT_QUAD_VERTEX);

// Makes one built-in or user shader in memory from the allocator.
template <class T>
CPostEffectVertexShader* MakeShader(IMemoryAllocator* allocator) {
  // The shader remembers this allocator, because Destroy must hand the memory back to the same
  // one.
  void* memory = allocator->Allocate(sizeof(T), kPostEffectObjectTag);
  return memory ? new (memory) T(allocator) : nullptr;
}

using ShaderMaker = CPostEffectVertexShader* (*)(IMemoryAllocator*);
// Indexed by slot, so the order must match the sampler ids of the classes: slot 4 makes the
// five-tap shader, whose id is 4.
constexpr ShaderMaker kBuiltIn[kPostEffectBuiltInSlots] = {
    MakeShader<CPostEffectVertexShaderSampling_1>,  MakeShader<CPostEffectVertexShaderSampling_4>,
    MakeShader<CPostEffectVertexShaderSampling_8>,  MakeShader<CPostEffectVertexShaderSampling_16>,
    MakeShader<CPostEffectVertexShaderSampling_5>,  MakeShader<CPostEffectVertexShaderSampling_7>,
    MakeShader<CPostEffectVertexShaderSampling_9>,  MakeShader<CPostEffectVertexShaderSampling_11>,
    MakeShader<CPostEffectVertexShaderSampling_13>,
};

}  // namespace

CPostEffectVertexShader::~CPostEffectVertexShader() {
  // Each pointer can still be null here, since Initialize may have stopped partway.
  if (program_) program_->Release();
  if (quad_) quad_->Release();
  if (declaration_) declaration_->Release();
}

void CPostEffectVertexShader::Destroy() {
  // Unlinks the shader first, or the next request for this slot would be handed a destroyed
  // object.
  if (bankSlot_ && *bankSlot_ == this) *bankSlot_ = nullptr;
  // Copied to a local because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectVertexShader();
  allocator->Free(this);
}

bool CPostEffectVertexShader::Initialize(CDX9GraphicsDevice* device, const uint32_t* code,
                                         size_t size, CDX9VertexStream* quad,
                                         CDX9VertexDeclaration* declaration) {
  // The shared references are taken before anything can fail; the destructor gives them back
  // whether or not the rest succeeds.
  if (quad) {
    quad->AddRef();
    quad_ = quad;
  }
  if (declaration) {
    declaration->AddRef();
    declaration_ = declaration;
  }
  if (!device || !code) return false;
  // The device takes a count of 32-bit words, so 400 bytes of code become 100.
  program_ = device->CreateVertexShader(code, size / sizeof(uint32_t));
  // InitHandles must follow the program's creation, because the sampling classes look up their
  // handle in its constant table.
  if (!program_ || !InitHandles(device)) return false;
  // A program without a table, or without one of these names, is no failure: the handle stays null
  // and SetConstants skips it.
  if (gfx9::ID3DXConstantTable* table = program_->ConstantTable()) {
    posOffset_ = table->GetConstantByName(nullptr, "g_vPosOffset");
    texParamHandle_ = table->GetConstantByName(nullptr, "g_vTexParam");
  }
  return true;
}

void CPostEffectVertexShader::Apply(CDX9GraphicsDevice* device) {
  device->SetVertexShader(program_);
  if (declaration_ && device->GetCurrentVertexDeclaration() != declaration_) {
    device->SetVertexDeclaration(declaration_);
  }
  device->SetStreamSource(0, quad_, kQuadStride, 0);
}

void CPostEffectVertexShader::SetOffsets(const S_POST_EFFECT_FLOAT4*, uint32_t) {}

void CPostEffectVertexShader::SetConstants(CDX9GraphicsDevice* device) {
  gfx9::ID3DXConstantTable* table = program_ ? program_->ConstantTable() : nullptr;
  if (!table) return;
  if (posOffset_) {
    int32_t width = 0;
    int32_t height = 0;
    // The size is read from the device at call time, so the pass's target must be bound before
    // this call.
    device->GetRenderTargetSize(width, height);
    // Half a pixel in the quad's 0..1 units, because Direct3D 9 puts pixel centres on whole
    // coordinates and texel centres between them. A 1280 x 720 target gives about (-0.00039,
    // -0.00069); a zero size gives 0 instead of a division by zero.
    const gfx9::D3DXVECTOR4 offset{width > 0 ? -0.5f / static_cast<float>(width) : 0.0f,
                                   height > 0 ? -0.5f / static_cast<float>(height) : 0.0f, 0.0f,
                                   0.0f};
    table->SetVector(device->D3DDevice(), posOffset_, &offset);
  }
  if (texParamHandle_) {
    const gfx9::D3DXVECTOR4 value{texParam_.x, texParam_.y, texParam_.z, texParam_.w};
    table->SetVector(device->D3DDevice(), texParamHandle_, &value);
  }
}

bool CPostEffectVertexShader::InitHandles(CDX9GraphicsDevice*) { return true; }

void CPostEffectVertexShader::SetTexParam(const float rect[4]) {
  // The rectangle (0.25, 0.5, 0.75, 1) becomes (0.5, 0.5, 0.25, 0.5); the initial (1, 1, 0, 0)
  // stands for the whole texture.
  texParam_ = {rect[2] - rect[0], rect[3] - rect[1], rect[0], rect[1]};
}

template <uint32_t N, uint32_t M>
void CPostEffectVertexShaderSampling<N, M>::SetOffsets(const S_POST_EFFECT_FLOAT4* offsets,
                                                       uint32_t count) {
  if (!offsets) return;
  // Entries beyond M are dropped, and registers beyond count keep their earlier values: with M =
  // 3, a count of 2 leaves the third as it was.
  std::copy_n(offsets, std::min(count, M), offsets_);
}

template <uint32_t N, uint32_t M>
void CPostEffectVertexShaderSampling<N, M>::SetConstants(CDX9GraphicsDevice* device) {
  CPostEffectVertexShader::SetConstants(device);
  gfx9::ID3DXConstantTable* table = program_ ? program_->ConstantTable() : nullptr;
  if (!table || !offsetHandle_) return;
  gfx9::D3DXVECTOR4 vectors[M];
  for (uint32_t i = 0; i < M; ++i) {
    vectors[i] = {offsets_[i].x, offsets_[i].y, offsets_[i].z, offsets_[i].w};
  }
  // All M registers are sent each time, including those the last SetOffsets did not touch.
  table->SetVectorArray(device->D3DDevice(), offsetHandle_, vectors, M);
}

template <uint32_t N, uint32_t M>
bool CPostEffectVertexShaderSampling<N, M>::InitHandles(CDX9GraphicsDevice*) {
  if (gfx9::ID3DXConstantTable* table = program_ ? program_->ConstantTable() : nullptr) {
    offsetHandle_ = table->GetConstantByName(nullptr, "g_vUVOffsetSampling");
  }
  // Succeeds even without the constant; SetConstants then uploads only the base values.
  return true;
}

// The member bodies live in this source file, so these lines emit them for other users of the
// header. The second argument is (N + 1) / 2, so 13 taps take 7 registers.
template class CPostEffectVertexShaderSampling<4, 2>;
template class CPostEffectVertexShaderSampling<8, 4>;
template class CPostEffectVertexShaderSampling<16, 8>;
template class CPostEffectVertexShaderSampling<5, 3>;
template class CPostEffectVertexShaderSampling<7, 4>;
template class CPostEffectVertexShaderSampling<9, 5>;
template class CPostEffectVertexShaderSampling<11, 6>;
template class CPostEffectVertexShaderSampling<13, 7>;

bool S_POST_EFFECT_VS_BANKS::CreateQuad(CDX9GraphicsDevice* device) {
  if (!device) return false;
  // Creates only what is missing, so a call after a partial failure keeps the part already made.
  if (!declaration) {
    declaration = device->GetVertexDeclaration(kQuadElements, std::size(kQuadElements));
  }
  if (!quad) quad = device->CreateVertexStream(kQuad, sizeof(kQuad), 0);
  return declaration && quad;
}

void S_POST_EFFECT_VS_BANKS::Release() {
  for (CPostEffectVertexShader** bank : {bankA, bankB}) {
    for (uint32_t i = 0; i < kPostEffectBuiltInSlots; ++i) {
      // The banks hold no reference, so the entries are only unlinked. Clearing the back pointer
      // keeps a shader that outlives the banks from writing into them when it is destroyed.
      if (bank[i]) bank[i]->bankSlot_ = nullptr;
      bank[i] = nullptr;
    }
  }
  if (quad) quad->Release();
  quad = nullptr;
  if (declaration) declaration->Release();
  declaration = nullptr;
}

CPostEffectVertexShader* CreatePostEffectVertexShader(S_POST_EFFECT_VS_BANKS& banks, uint32_t kind,
                                                      uint32_t slot, const uint32_t* code,
                                                      size_t size, CDX9GraphicsDevice* device,
                                                      IMemoryAllocator* allocator) {
  if (!allocator || kind > kPostEffectMaxVertexKind) return nullptr;
  const bool builtIn = slot < kPostEffectBuiltInSlots;
  if (!builtIn && slot != kPostEffectUserSlot) return nullptr;
  // Kinds 0 to 3 share a bank, so kind 0 and kind 3 with slot 2 get the same shader.
  CPostEffectVertexShader** entry = builtIn ? &banks.BankFor(kind)[slot] : nullptr;
  // On a hit, the code, device and allocator arguments play no further part; the program of the
  // first request stays in use.
  if (entry && *entry) {
    (*entry)->AddRef();
    return *entry;
  }
  CPostEffectVertexShader* shader =
      builtIn ? kBuiltIn[slot](allocator) : MakeShader<CPostEffectVertexShaderUser>(allocator);
  if (!shader) return nullptr;
  // The count is set before Initialize so that the Release on failure gives up the only reference.
  shader->SetRefCount(1);
  if (!shader->Initialize(device, code, size, banks.quad, banks.declaration)) {
    shader->Release();
    return nullptr;
  }
  // The bank learns of the shader only after it is fully set up, so a failed one never appears
  // there.
  if (entry) {
    *entry = shader;
    shader->bankSlot_ = entry;
  }
  return shader;
}

}  // namespace obgl
