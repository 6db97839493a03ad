// What effect elements register their draw commands with: the display list's registration
// face, or a duplicator that re-registers them per copy. The depth is the distance in front
// of the effect camera divided by its far distance.
#pragma once

#include <cstdint>

namespace obgl {

struct S_EFFECT_DRAW_CMD;

class IEffectEngine {
 public:
  virtual ~IEffectEngine() = default;
  // `reserved` is passed on as 0 by every caller; the display list ignores it.
  virtual void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t reserved) = 0;
};

}  // namespace obgl
