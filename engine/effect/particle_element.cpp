/*
 * Resets an element's pool handles and other run-time words in the common header, leaving file
 * data and renderer untouched.
 */
#include "engine/effect/particle_element.h"

#include <cstring>

namespace obgl {

void ClearElementRuntime(S_PARTICLE_ELEMENT* e) {
  e->particleHeap = kNoEffectHandle;
  e->firstPool = kNoEffectHandle;
  e->poolCursor = kNoEffectHandle;
  e->runtime376 = 0;
  e->runtime440[0] = 0;
  e->runtime448[0] = 0;
  e->runtime456[0] = 0;
  std::memset(e->runtime480, 0, sizeof(e->runtime480));
}

}  // namespace obgl
