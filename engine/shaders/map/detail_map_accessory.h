// The detail-map accessory: carries a detail texture's options ("Mirror", "TexCoord",
// "Compress") in one word for the stage, and its scale parameter "detailUVScale".
#pragma once

#include <cstdint>

#include "engine/shaders/shader_accessory.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {

class CDetailMapAccessory final : public CShaderAccessory {
 public:
  CDetailMapAccessory() = default;

  const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* previous) override;
  bool OnInitialize(CShader& shader) override;
  // Or-s in the three options; false as soon as one is missing.
  bool ReadParams(const S_ACCESSORY_RECORD& record);

  uint32_t FirstSlot() const { return header_.first; }
  uint32_t GetOptions() const { return options_; }
  // Bits 3 to 5, and bit 2.
  uint32_t GetCompress() const { return options_ >> 3 & 7u; }
  uint32_t GetTexCoord() const { return options_ >> 2 & 1u; }
  // The values go in unmasked: "Mirror" at bit 0, "TexCoord" at bit 2, "Compress" at bit 3.
  void AddMirror(uint32_t v) { options_ |= v; }
  void AddTexCoord(uint32_t v) { options_ |= v << 2; }
  void AddCompress(uint32_t v) { options_ |= v << 3; }

 private:
  S_SHADER_PARAM_DESC header_{};
  uint32_t options_ = 0;
};

class CDetailMapAccessoryCreator final : public CShaderAccessoryCreator {
 public:
  CDetailMapAccessoryCreator() : CShaderAccessoryCreator("DetailMap") {}
  uint32_t GetParamCount(const S_ACCESSORY_RECORD&) const override { return 1; }
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(CDetailMapAccessory);
  }
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD& record) override;
  static CDetailMapAccessoryCreator& RegisterInstance();
};

}  // namespace obgl
