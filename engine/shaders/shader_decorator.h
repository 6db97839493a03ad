// A shader class with a chain of accessories placed directly behind its object: every
// operation accessories take part in runs the class's own implementation and the chain's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/shaders/shader.h"
#include "engine/shaders/shader_accessory.h"

namespace obgl {

struct S_SHADER_CREATE_ARGS;

template <class T>
class CShaderDecorator final : public T {
 public:
  using T::T;

  // T's creator: the decorated object when the library or the caller names accessories,
  // else the plain T (defined in shader_create.h).
  static CShader* Create(CShaderFile* library, const S_SHADER_CREATE_ARGS& args);

  // Where the chain begins: right behind the decorated object, 16-aligned.
  static constexpr size_t ObjectBytes() { return (sizeof(CShaderDecorator) + 15) & ~size_t{15}; }
  void* GetAccessoryChain() { return reinterpret_cast<uint8_t*>(this) + ObjectBytes(); }
  CShaderAccessory* GetFirstAccessory() const { return chain_; }

  bool BuildChain(uint32_t count, const S_ACCESSORY_RECORD* const* records, uint32_t extraCount,
                  const S_ACCESSORY_RECORD* const* extraRecords) {
    return BuildAccessoryChain(GetAccessoryChain(), count, records, extraCount, extraRecords,
                               &chain_);
  }
  const S_SHADER_PARAM_DESC* LinkChainParams(const S_SHADER_PARAM_DESC* description) {
    return obgl::LinkChainParams(chain_, description);
  }
  uint32_t CollectSharedBlocks(CShaderParamBlock** out, IMemoryAllocator* allocator) {
    return obgl::CollectSharedBlocks(chain_, out, allocator);
  }

  bool Begin() override { return T::Begin() && ChainBegin(chain_, *this); }
  void ReleaseTextureArray() override {
    ChainReleaseTextures(chain_, *this);
    T::ReleaseTextureArray();
  }
  void CommitChanges() override {
    if (this->GetFlags() & shader_flag::kChooseTechnique) this->ChooseTechnique();
    this->SetFlags(shader_flag::kInDecoratorCommit);
    this->UpdateDirtyParams();
    ChainCommit(chain_, *this);
    T::CommitChanges();
    this->ClearFlags(shader_flag::kInDecoratorCommit);
  }
  CShaderAccessory* FindAccessory(const char* name) override { return FindInChain(chain_, name); }
  void OnBind(uint32_t a, const void* b, const void* c) override {
    T::OnBind(a, b, c);
    ChainHook(chain_, a, b, c, *this);
  }
  bool OnInitialize() override { return T::OnInitialize() && ChainInitialize(chain_, *this); }
  void ApplySamplerList() override {
    T::ApplySamplerList();
    ChainApplySamplerList(chain_, *this);
  }
  // A technique change inside the decorator's own commit with immediate pass resolution
  // lets the accessories see the new passes.
  bool SetTechnique(int32_t index) override {
    const bool result = T::SetTechnique(index);
    constexpr uint32_t kBoth = shader_flag::kInDecoratorCommit | shader_flag::kResolveAtOnce;
    if (result && (this->GetFlags() & kBoth) == kBoth) ChainCommit(chain_, *this);
    return result;
  }

 protected:
  ~CShaderDecorator() override { DestroyAccessoryChain(chain_); }

 private:
  CShaderAccessory* chain_ = nullptr;
};

}  // namespace obgl
