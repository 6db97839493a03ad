// The installed sources of the base formulas.
#include "game/world/bases/kyoten_sources.h"

#include <utility>

namespace {

IKyotenSources* gKyotenSources = nullptr;

}  // namespace

IKyotenSources* SetKyotenSources(IKyotenSources* sources) {
  return std::exchange(gKyotenSources, sources);
}

IKyotenSources* GetKyotenSources() { return gKyotenSources; }
