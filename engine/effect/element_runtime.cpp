#include "engine/effect/element_runtime.h"

namespace obgl {

namespace {

// Each updating thread installs its own runtime; the empty one answers otherwise.
thread_local EffectElementRuntime* t_runtime = nullptr;
thread_local EffectElementRuntime t_emptyRuntime;

}  // namespace

EffectElementRuntime& ElementRuntime() {
  return t_runtime != nullptr ? *t_runtime : t_emptyRuntime;
}

CElementRuntimeScope::CElementRuntimeScope(EffectElementRuntime& runtime) : previous_(t_runtime) {
  t_runtime = &runtime;
}

CElementRuntimeScope::~CElementRuntimeScope() { t_runtime = previous_; }

}  // namespace obgl
