#include "engine/posteffect/post_effect.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/texture.h"

namespace obgl {

namespace {

CPostEffectSystem* gPostEffectSystem = nullptr;

IMemoryAllocator* PostEffectAllocatorOrDefault(IMemoryAllocator* allocator) {
  if (allocator != nullptr) return allocator;
  CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

// FNV-1a: names are compared by hash first.
uint32_t PostEffectNameHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
  return hash;
}

void* PostEffectMemory(IMemoryAllocator* allocator, size_t bytes) {
  return allocator != nullptr ? allocator->AllocateZeroed(bytes, kPostEffectAllocationTag)
                              : nullptr;
}

// A new object holds one reference.
template <class T>
T* Referenced(T* object) {
  object->SetRefCount(1);
  return object;
}

}  // namespace

// ---- parameter container ----------------------------------------------------------------

CPostEffectParamContainer* CPostEffectParamContainer::Create(IMemoryAllocator* allocator) {
  void* memory = PostEffectMemory(allocator, sizeof(CPostEffectParamContainer));
  return memory != nullptr ? Referenced(new (memory) CPostEffectParamContainer(allocator))
                           : nullptr;
}

void CPostEffectParamContainer::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectParamContainer();
  allocator->Free(this);
}

int32_t CPostEffectParamContainer::IndexOf(std::string_view name, uint32_t hash) const {
  for (uint32_t i = 0; i < count_; ++i)
    if (params_[i].hash == hash && params_[i].Name() == name) return int32_t(i);
  return kNoHandle;
}

int32_t CPostEffectParamContainer::GetHandleByName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return kNoHandle;
  const uint32_t hash = PostEffectNameHash(name);
  if (const int32_t index = IndexOf(name, hash); index != kNoHandle) return index;
  if (count_ == kMaxParams) return kNoHandle;
  Param& param = params_[count_];
  std::copy(name.begin(), name.end(), param.name.begin());
  param.hash = hash;
  return int32_t(count_++);
}

bool CPostEffectParamContainer::SetValueByName(std::string_view name, const void* data,
                                               uint32_t size) {
  return SetValueByHandle(GetHandleByName(name), data, size);
}

bool CPostEffectParamContainer::SetValueByHandle(int32_t handle, const void* data, uint32_t size) {
  if (handle < 0 || uint32_t(handle) >= count_ || size > kMaxValueBytes || data == nullptr)
    return false;
  Param& param = params_[uint32_t(handle)];
  std::memcpy(param.value.data(), data, size);
  param.size = size;
  ++param.writes;
  ++totalWrites_;
  return true;
}

bool CPostEffectParamContainer::SetTextureByName(std::string_view name,
                                                 const S_DX9_GD_TEX_RECORD* texture) {
  const int32_t handle = GetHandleByName(name);
  if (handle == kNoHandle) return false;
  params_[uint32_t(handle)].texture = texture;
  return true;
}

const CPostEffectParamContainer::Param* CPostEffectParamContainer::Find(
    std::string_view name) const {
  const int32_t index = IndexOf(name, PostEffectNameHash(name));
  return index == kNoHandle ? nullptr : &params_[uint32_t(index)];
}

bool CPostEffectParamContainer::GetFloats(std::string_view name, float* out, uint32_t count) const {
  const Param* param = Find(name);
  if (param == nullptr || param->writes == 0 || param->size < count * sizeof(float)) return false;
  std::memcpy(out, param->value.data(), count * sizeof(float));
  return true;
}

float CPostEffectParamContainer::GetFloat(std::string_view name) const {
  float value = 0.0f;
  GetFloats(name, &value, 1);
  return value;
}

const S_DX9_GD_TEX_RECORD* CPostEffectParamContainer::BoundTexture(std::string_view name) const {
  const Param* param = Find(name);
  return param != nullptr ? param->texture : nullptr;
}

// ---- effect -----------------------------------------------------------------------------

void CPostEffect::Destroy() {
  for (CPostEffectParamContainer*& container : containers_) {
    if (container != nullptr) container->Release();
    container = nullptr;
  }
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffect();
  allocator->Free(this);
}

CPostEffectParamContainer* CPostEffect::GetParamContainer(uint32_t index) {
  if (index >= kContainers || containers_[index] == nullptr) return nullptr;
  containers_[index]->AddRef();
  return containers_[index];
}

bool CPostEffect::Draw(const S_DX9_GD_TEX_RECORD* source, int32_t technique,
                       CPostEffectParamContainer* container) {
  ++draws_;
  lastTechnique_ = technique;
  lastSource_ = source;
  lastContainer_ = container;
  return true;
}

// ---- texture creator --------------------------------------------------------------------

CPostEffectTextureCreator* CPostEffectTextureCreator::Create(IMemoryAllocator* allocator,
                                                             CDX9GraphicsDevice* device,
                                                             uint32_t count) {
  if (count == 0) return nullptr;
  void* memory = PostEffectMemory(allocator, sizeof(CPostEffectTextureCreator));
  return memory != nullptr
             ? Referenced(new (memory) CPostEffectTextureCreator(allocator, device, count))
             : nullptr;
}

void CPostEffectTextureCreator::Destroy() {
  for (uint32_t i = 0; i < kGivenTextures; ++i) SetTexture(nullptr, i);
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectTextureCreator();
  allocator->Free(this);
}

bool CPostEffectTextureCreator::SetTexture(CDX9Texture* texture, uint32_t index) {
  if (index >= kGivenTextures) return false;
  if (texture != nullptr) texture->AddRef();
  if (textures_[index] != nullptr) textures_[index]->Release();
  textures_[index] = texture;
  return true;
}

// ---- system -----------------------------------------------------------------------------

CPostEffectSystem* CPostEffectSystem::GetOrCreate(IMemoryAllocator* allocator,
                                                  CDX9GraphicsDevice* device) {
  if (gPostEffectSystem != nullptr) {
    gPostEffectSystem->AddRef();
    return gPostEffectSystem;
  }
  allocator = PostEffectAllocatorOrDefault(allocator);
  void* memory = PostEffectMemory(allocator, sizeof(CPostEffectSystem));
  if (memory == nullptr) return nullptr;
  gPostEffectSystem = Referenced(new (memory) CPostEffectSystem(allocator, device));
  return gPostEffectSystem;
}

CPostEffectSystem* CPostEffectSystem::Get() { return gPostEffectSystem; }

void CPostEffectSystem::Destroy() {
  SetTextureCreator(nullptr);
  if (gPostEffectSystem == this) gPostEffectSystem = nullptr;
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectSystem();
  allocator->Free(this);
}

CPostEffect* CPostEffectSystem::CreateEffect(IInputStream& stream) {
  // The null effect reads the file through and keeps only its length.
  uint32_t bytes = 0;
  uint8_t byte = 0;
  while (stream.ReadByte(&byte) == 1) ++bytes;
  if (bytes == 0) return nullptr;
  void* memory = PostEffectMemory(allocator_, sizeof(CPostEffect));
  if (memory == nullptr) return nullptr;
  CPostEffect* effect = Referenced(new (memory) CPostEffect(allocator_, bytes));
  effect->containers_[0] = CPostEffectParamContainer::Create(allocator_);
  if (effect->containers_[0] == nullptr) {
    effect->Release();
    return nullptr;
  }
  return effect;
}

void CPostEffectSystem::SetTextureCreator(CPostEffectTextureCreator* creator) {
  if (creator != nullptr) creator->AddRef();
  if (creator_ != nullptr) creator_->Release();
  creator_ = creator;
}

}  // namespace obgl
