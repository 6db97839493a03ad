/*
 * Picks the element runtime for the calling thread: a pointer installed by a scope wins, and
 * otherwise a thread-local runtime built from the birth and motion operations serves. Each scope
 * puts back the pointer it replaced, so nested scopes must end in reverse order of creation.
 */
#include "engine/effect/element_runtime.h"

#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_runtime_ops.h"

namespace obgl {

namespace {

// A scope's runtime, else the thread's own: the expression registers are per thread.
thread_local EffectElementRuntime* t_runtime = nullptr;
thread_local EffectElementRuntime t_engineRuntime = EngineElementRuntime();

}  // namespace

EffectElementRuntime EngineElementRuntime() {
  EffectElementRuntime runtime;
  InstallParticleBirthOperations(runtime);
  InstallParticleMotionOperations(runtime);
  return runtime;
}

EffectElementRuntime& ElementRuntime() {
  return t_runtime != nullptr ? *t_runtime : t_engineRuntime;
}

CElementRuntimeScope::CElementRuntimeScope(EffectElementRuntime& runtime) : previous_(t_runtime) {
  t_runtime = &runtime;
}

CElementRuntimeScope::~CElementRuntimeScope() { t_runtime = previous_; }

}  // namespace obgl
