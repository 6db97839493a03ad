// A shadow-mapper creator for tests: registered for one kind while it lives, it builds a
// mapper that owns a one-parameter block (the block shadow-map shaders attach), records the
// allocator and the settings copy it was built with, and gives its allocation back when the
// last reference goes. Settings records: two entry counts and two words, then 48 bytes a
// counted entry.
#pragma once

#include <new>
#include <string>

#include "engine/scene/shadow_mapper_creator.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl::testing {

struct TestMapperSettings {
  uint32_t counts[2] = {};
  uint32_t value = 0;
  uint32_t reserved = 0;
};

inline constexpr S_SHADER_PARAM_ENTRY kTestMapperParams[] = {
    {"mShadowTest", kParamVertex, ShaderParamType::Vector, 0}};
inline constexpr S_SHADER_PARAM_DESC kTestMapperDescription{nullptr, 0, 1, kTestMapperParams};

class CreatedShadowMapper final : public CShadowMapper {
 public:
  CreatedShadowMapper(IMemoryAllocator* allocator, void* settings, CShaderParamBlock* block,
                      ShadowMapperKind made)
      : CShadowMapper(allocator, nullptr), allocator_(allocator), settings_(settings), made_(made) {
    SetRefCount(1);
    SetParamBlock(block);
  }
  void Destroy() override {
    IMemoryAllocator* allocator = allocator_;
    if (GetParamBlock()) GetParamBlock()->Release();
    this->~CreatedShadowMapper();
    allocator->Free(this);
  }
  IMemoryAllocator* Allocator() const { return allocator_; }
  const TestMapperSettings* Settings() const {
    return static_cast<const TestMapperSettings*>(settings_);
  }
  ShadowMapperKind MadeAs() const { return made_; }

 private:
  IMemoryAllocator* allocator_;
  void* settings_;
  ShadowMapperKind made_;
};

class RecordingMapperCreator final : public CShadowMapperCreator {
 public:
  explicit RecordingMapperCreator(ShadowMapperKind kind) : CShadowMapperCreator(kind) {
    defaults_.value = 100 + static_cast<uint32_t>(kind);
  }
  size_t GetObjectSize() const override { return sizeof(CreatedShadowMapper); }
  size_t GetSettingsFixedSize() const override { return sizeof(TestMapperSettings); }
  uint32_t CountSettingsEntries(const void* settings) const override {
    const auto* s = static_cast<const TestMapperSettings*>(settings);
    return s->counts[0] + s->counts[1];
  }
  const void* GetDefaultSettings() const override { return &defaults_; }
  CShadowMapper* Construct(void* memory, IMemoryAllocator* allocator,
                           void* settings) const override {
    ++constructed_;
    if (refuse_) return nullptr;
    CShaderParamBlock* block = CShaderParamBlock::Create(allocator, &kTestMapperDescription, 0);
    if (!block) return nullptr;
    return new (memory) CreatedShadowMapper(allocator, settings, block, GetKind());
  }

  TestMapperSettings defaults_;
  bool refuse_ = false;
  mutable int constructed_ = 0;
};

}  // namespace obgl::testing
