/*
 * Reads the options of the fur accessories and constructs them in memory the caller supplies, with
 * one static creator for each kind.
 */
#include "engine/shaders/model/fur_accessories.h"

#include <new>

namespace obgl {

bool CFurDirectionMapAccessory::ReadParams(const S_ACCESSORY_RECORD& record) {
  const int32_t* type = GetAccessoryOption(record, "Type");
  if (!type) return false;
  // Any other type is still accepted and simply means no direction map.
  directionMap_ = *type == 2;
  const int32_t* drawBase = GetAccessoryOption(record, "DrawBase");
  if (!drawBase) return false;
  drawBase_ = *drawBase > 0;
  return true;
}

CShaderAccessory* CFurDirectionMapAccessoryCreator::Construct(void* memory,
                                                              const S_ACCESSORY_RECORD& record) {
  if (!memory) return nullptr;
  auto* accessory = new (memory) CFurDirectionMapAccessory();
  if (accessory->ReadParams(record)) return accessory;
  // Only the destructor runs, since the object was placed in the caller's memory, which this
  // function must not free.
  accessory->~CFurDirectionMapAccessory();
  return nullptr;
}

CFurDirectionMapAccessoryCreator& CFurDirectionMapAccessoryCreator::RegisterInstance() {
  // Constructed on the first call; later calls return the same object.
  static CFurDirectionMapAccessoryCreator creator;
  return creator;
}

CShaderAccessory* CFurEnableBlendColorAccessoryCreator::Construct(
    void* memory, const S_ACCESSORY_RECORD& /*record*/) {
  // This accessory has no options, so only null memory makes it fail.
  return memory ? new (memory) CFurEnableBlendColorAccessory() : nullptr;
}

CFurEnableBlendColorAccessoryCreator& CFurEnableBlendColorAccessoryCreator::RegisterInstance() {
  static CFurEnableBlendColorAccessoryCreator creator;
  return creator;
}

}  // namespace obgl
