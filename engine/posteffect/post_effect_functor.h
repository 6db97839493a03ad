// Post-effect functors: the code that runs one pass of a technique (the base, the default
// one-pass sequence) and the creators through which a pass record's type name becomes one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/resource.h"
#include "engine/posteffect/post_effect_file.h"
#include "engine/posteffect/post_effect_hash.h"

namespace obgl {

// A pass record's parameter read as an integer (a count, a texture index): the float's integer
// part, or -1 for a value that is no int32 (out of range or not a number), which names no
// texture and counts nothing.
constexpr int32_t PostEffectIntegerParam(float value) {
  return value > -2147483904.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : -1;
}

class CDX9GraphicsDevice;
class CPostEffect;
class CPostEffectParamContainer;
class CPostEffectShader;
class CPostEffectTextureList;
class IPostEffectTextureCreator;

// Runs one pass of a technique. Lives inside its effect's memory block: `Destroy` only
// destructs it.
class CPostEffectFunctor : public CResource {
 public:
  static constexpr uint8_t kKeepOption = 255;

  CPostEffectFunctor() = default;
  ~CPostEffectFunctor() override;
  void Destroy() override;

  virtual bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                       CPostEffectShader* shader) = 0;
  virtual bool Initialize(CPostEffect* effect, CPostEffectShader* shader,
                          IPostEffectTextureCreator* textureCreator, CDX9GraphicsDevice* device);
  virtual void Reset() {}
  // `block` is the pass record's parameter block (kPostEffectParamBlockFloats floats).
  virtual void SetParams(const float* block);

  // Takes a reference on the list and drops the one it held.
  void SetTextureList(CPostEffectTextureList* list);
  CPostEffectTextureList* TextureList() const { return textureList_; }
  void SetPassIndex(uint32_t technique, uint32_t pass) {
    technique_ = technique;
    pass_ = pass;
  }
  uint32_t Technique() const { return technique_; }
  uint32_t Pass() const { return pass_; }
  uint8_t Option(uint32_t index) const { return index < 4 ? options_[index] : kKeepOption; }
  // A value of 255 keeps the option as it is.
  void SetOption(uint32_t index, uint8_t value) {
    if (index < 4 && value != kKeepOption) options_[index] = value;
  }

 protected:
  CPostEffectTextureList* textureList_ = nullptr;
  uint32_t technique_ = kPostEffectNoIndex;
  uint32_t pass_ = kPostEffectNoIndex;
  uint8_t options_[4] = {kKeepOption, kKeepOption, kKeepOption, kKeepOption};
};

// The standard pass: begin, size the sampling offsets by the target, apply the container's
// values and the list's textures, full rectangles, commit, draw the quad, end.
class CPostEffectFunctorDefault : public CPostEffectFunctor {
 public:
  // False when ShouldRun is false; otherwise Render's result when false, else AfterRun's.
  bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
               CPostEffectShader* shader) override;
  virtual bool Render(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                      CPostEffectShader* shader);
  virtual bool ShouldRun(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) {
    return true;
  }
  virtual bool AfterRun(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) {
    return true;
  }

 protected:
  // Steps 2..8 of the standard pass after a BeginPass of the caller's: target sizing,
  // SetParameters, SetTextures (its result is returned with EndPass's), SetRects (null,
  // null), CommitPass, the draw, EndPass. `beforeCommit` runs between SetRects and
  // CommitPass (the colour-correction functors compute their constants there).
  bool RunOpenPass(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                   CPostEffectShader* shader);
  virtual void BeforeCommit(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) {}
};

// Makes the functor of one type name: asked by hash, it answers only its own.
class IPostEffectFunctorCreator {
 public:
  virtual ~IPostEffectFunctorCreator() = default;
  // A functor constructed in `memory` when the hash is this creator's; null otherwise.
  virtual CPostEffectFunctor* Create(void* memory, uint32_t nameHash) const = 0;
  // The functor's size in bytes for this creator's hash; 0 otherwise.
  virtual size_t GetSize(uint32_t nameHash) const = 0;
  virtual const char* TypeName() const = 0;
  virtual uint32_t NameHash() const = 0;
  IPostEffectFunctorCreator* GetNext() const { return next_; }
  void SetNext(IPostEffectFunctorCreator* next) { next_ = next; }

 protected:
  constexpr IPostEffectFunctorCreator() = default;

 private:
  IPostEffectFunctorCreator* next_ = nullptr;
};

template <class T>
class CPostEffectFunctorCreator final : public IPostEffectFunctorCreator {
 public:
  explicit constexpr CPostEffectFunctorCreator(const char* typeName)
      : typeName_(typeName), hash_(PostEffectHash(typeName)) {}

  CPostEffectFunctor* Create(void* memory, uint32_t nameHash) const override {
    if (!memory || nameHash != hash_) return nullptr;
    return new (memory) T();
  }
  size_t GetSize(uint32_t nameHash) const override { return nameHash == hash_ ? sizeof(T) : 0; }
  const char* TypeName() const override { return typeName_; }
  uint32_t NameHash() const override { return hash_; }

 private:
  const char* typeName_;
  uint32_t hash_;
};

// The creator list: creators are linked at the end in the order given, each once.
class CPostEffectFunctorRegistry {
 public:
  // Appends the creator unless it is already in the list.
  void Link(IPostEffectFunctorCreator* creator);
  // Clears every creator's next link and empties the list.
  void UnlinkAll();
  IPostEffectFunctorCreator* Head() const { return head_; }
  // The first creator along the list that makes a functor of this name in `memory`, with
  // one reference and its size in `size`; null (size 0) when none answers.
  CPostEffectFunctor* CreateFunctor(void* memory, const char* typeName, size_t& size) const;
  // The first non-zero size along the list, or 0.
  size_t GetFunctorSize(const char* typeName) const;

 private:
  IPostEffectFunctorCreator* head_ = nullptr;
};

}  // namespace obgl
