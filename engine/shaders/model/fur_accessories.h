// The fur shaders' two option accessories: "Dir" asks for a direction pass into the ring of
// direction maps and for a base pass, "BlendColor" tints the tip colours with the state
// manager's colour factor. The system registers neither creator; a caller that wants them
// calls their RegisterInstance.
#pragma once

#include "engine/shaders/shader_accessory.h"

namespace obgl {

class CFurDirectionMapAccessory final : public CShaderAccessory {
 public:
  CFurDirectionMapAccessory() = default;
  // Reads "Type" (the direction map when 2) and "DrawBase" (a base pass when above 0);
  // false as soon as one is missing.
  bool ReadParams(const S_ACCESSORY_RECORD& record);
  bool HasDirectionMap() const { return directionMap_; }
  bool DrawsBase() const { return drawBase_; }

 private:
  bool directionMap_ = false;
  bool drawBase_ = false;
};

class CFurEnableBlendColorAccessory final : public CShaderAccessory {
 public:
  CFurEnableBlendColorAccessory() = default;
};

class CFurDirectionMapAccessoryCreator final : public CShaderAccessoryCreator {
 public:
  CFurDirectionMapAccessoryCreator() : CShaderAccessoryCreator("Dir") {}
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(CFurDirectionMapAccessory);
  }
  // Null when "Type" or "DrawBase" is missing.
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD& record) override;
  // Registers the creator once; it stays until the program ends.
  static CFurDirectionMapAccessoryCreator& RegisterInstance();
};

class CFurEnableBlendColorAccessoryCreator final : public CShaderAccessoryCreator {
 public:
  CFurEnableBlendColorAccessoryCreator() : CShaderAccessoryCreator("BlendColor") {}
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(CFurEnableBlendColorAccessory);
  }
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD& record) override;
  static CFurEnableBlendColorAccessoryCreator& RegisterInstance();
};

}  // namespace obgl
