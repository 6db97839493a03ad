// CPostEffect: one loaded post effect, its techniques with the functors of their passes and the
// texture list that maps the file's texture indices to run-time textures. The effect, its
// technique array, the list and every technique with its functors share one memory block
// sized from the file before anything is built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Texture;
class CPostEffectFunctor;
class CPostEffectParamContainer;
class CPostEffectShader;
class CPostEffectSystem;
class CPostEffectTextureList;

// A screen size that replaces the back buffer's as the base of the effect's texture sizes.
struct S_POST_EFFECT_SCREEN_SIZE {
  int32_t width = 0;
  int32_t height = 0;
};

// One technique: its passes' functors run in order between a saved and a restored device
// state. Lives in its effect's block.
class CPostEffectTechnique final : public CResource {
 public:
  static size_t BlockSize(uint32_t passCount);
  static CPostEffectTechnique* Construct(void* memory, uint32_t index, uint32_t passCount);
  void Destroy() override;

  // Depth writing and testing off, every functor's Execute in pass order (their results are
  // not used), then the device state as it was; true.
  bool Run(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
           CPostEffectShader* shader);
  // Stores the functor (already referenced) in the first empty slot; false when none is left.
  bool AddFunctor(CPostEffectFunctor* functor);

  uint32_t Index() const { return index_; }
  uint32_t PassCount() const { return passCount_; }
  CPostEffectFunctor* Functor(uint32_t pass) const {
    return pass < passCount_ ? functors_[pass] : nullptr;
  }

 private:
  CPostEffectTechnique(uint32_t index, uint32_t passCount, CPostEffectFunctor** functors)
      : index_(index), passCount_(passCount), functors_(functors) {}
  ~CPostEffectTechnique() override;

  uint32_t index_;
  uint32_t passCount_;
  CPostEffectFunctor** functors_;  // counted, null for a pass without a functor
};

class CPostEffect final : public CResource {
 public:
  static constexpr int32_t kNoTechniqueRun = 0x7FFFFFFF;

  // Loads the shader file from the stream (its programs follow and are read by the system),
  // stores the optional screen size and builds the techniques; null on any failure, with
  // everything made so far released.
  static CPostEffect* Create(IMemoryAllocator* allocator, CDX9GraphicsDevice* device,
                             IInputStream& stream, const S_POST_EFFECT_SCREEN_SIZE* screenSize);
  void Destroy() override;

  // Runs technique `technique` with `inputScene` (null: the one set before) as the input scene.
  bool Render(CDX9Texture* inputScene, int32_t technique, CPostEffectParamContainer* container);
  // A container with `extraBytes` beyond the room of the effect's values; one reference.
  CPostEffectParamContainer* CreateParamContainer(size_t extraBytes);
  // The storage a container needs for the effect's values and owned textures.
  size_t ParamContainerBytes() const;

  uint32_t TechniqueCount() const { return techniqueCount_; }
  CPostEffectTechnique* Technique(uint32_t index) const {
    return index < techniqueCount_ ? techniques_[index] : nullptr;
  }
  CPostEffectShader* Shader() const { return shader_; }
  CPostEffectTextureList* TextureList() const { return textureList_; }
  CDX9GraphicsDevice* Device() const { return device_; }
  IMemoryAllocator* Allocator() const { return allocator_; }
  int32_t LastTechnique() const { return lastTechnique_; }
  // Whether technique `technique` samples the effect's texture named `name` (false for a
  // technique or name the effect does not have).
  bool TechniqueReadsTexture(int32_t technique, const char* name) const;

 private:
  CPostEffect(IMemoryAllocator* allocator, CDX9GraphicsDevice* device, CPostEffectShader* shader)
      : allocator_(allocator), device_(device), shader_(shader) {}
  ~CPostEffect() override;
  bool BuildTechniques(uint8_t*& cursor, CPostEffectSystem& system);

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;  // counted
  CPostEffectShader* shader_;   // counted
  uint32_t techniqueCount_ = 0;
  int32_t lastTechnique_ = kNoTechniqueRun;
  CPostEffectTechnique** techniques_ = nullptr;    // counted
  CPostEffectTextureList* textureList_ = nullptr;  // counted
};

}  // namespace obgl
