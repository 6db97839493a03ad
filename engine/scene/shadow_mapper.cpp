// The shadow mapper's nesting of shadow-map use.
#include "engine/scene/shadow_mapper.h"

namespace obgl {

bool CShadowMapper::BeginShadowMapUse(CDX9GraphicsDevice* device, uint32_t argument) {
  // Only the outermost use starts the map; if that fails the count stays 0 and no end is owed.
  if (useCount_ == 0 && !BeginShadowMap(device, argument)) return false;
  if (currentMapperCell_) *currentMapperCell_ = this;
  ++useCount_;
  return true;
}

void CShadowMapper::EndShadowMapUse(CDX9GraphicsDevice* device) {
  // A surplus end is ignored, so the count stays at zero.
  if (useCount_ <= 0) return;
  if (--useCount_ > 0) return;
  EndShadowMap(device);
  if (currentMapperCell_) *currentMapperCell_ = nullptr;
}

}  // namespace obgl
