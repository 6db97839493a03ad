// What the element operations need beyond the element record: the updating thread's
// expression context and the reference table that resolves run-time handles, the global
// render-handle pool, and the particle code's operations that live with the particle
// classes (the birth list of new particles, trails, sub-emitters). One runtime per updating
// thread; tests install doubles for the operations they watch.
#pragma once

#include <cstdint>

#include "engine/effect/particle/expression_machine.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;
struct S_EMISSION_FRAME;

// A renderer object of an element: reference-counted, with handles per particle.
class IParticleRenderer {
 public:
  virtual void AddRef() = 0;
  // Destroys the object at 0.
  virtual void Release() = 0;
  virtual void AddHandle(uint32_t handle) = 0;
  virtual void RemoveHandle(uint32_t handle) = 0;

 protected:
  ~IParticleRenderer() = default;
};

// The process's render-handle pool: handles follow particles on the render side.
class IRenderHandlePool {
 public:
  // A new handle for the particle (0 when none is free).
  virtual uint32_t Create(uint32_t parameterA, uint32_t parameterB, const uint8_t* particle) = 0;
  virtual void Free(uint32_t handle) = 0;
  virtual void UpdatePosition(uint32_t handle, const float position[4]) = 0;
  virtual void UpdateTransform(uint32_t handle, const float position[4],
                               const float quaternion[4]) = 0;

 protected:
  ~IRenderHandlePool() = default;
};

// The element sub-objects that element and group resets reach (their code lives with the
// particle classes).
enum class ElementSubObject : uint8_t {
  FirstSubObject,
  Attachment,
  SubEmitterSet,
  Modifier,
  // A modifier applied again to a parameter element after its reset.
  ModifierToElement,
  EmitterSource,
  MemberB,
  MemberD,
};

struct EffectElementRuntime {
  // The thread's evaluation context; its reference table resolves the records' handles.
  CExprContext expr;
  IRenderHandlePool* handles = nullptr;
  // Fills a new particle from the emission arguments (the element's birth list).
  void (*initParticle)(S_PARTICLE_ELEMENT* element, uint8_t* particle, const void* arguments,
                       void* context) = nullptr;
  // The trail history of types 4, 5 and 6.
  void (*updateTrail)(S_PARTICLE_ELEMENT* element, uint8_t* particle, float dt) = nullptr;
  // The element's sub-emitter set: spawning for one particle, and its stop.
  void (*subEmitters)(S_PARTICLE_ELEMENT* element, void* set, uint8_t* particle,
                      void* context) = nullptr;
  void (*stopSubEmitters)(void* set, float dt, void* context) = nullptr;
  // The element's custom update object (the particle's motion callback).
  void (*customUpdate)(S_PARTICLE_ELEMENT* element, void* object, uint8_t* particle, float dt,
                       void* context) = nullptr;
  // The type's drivers (position, value and rotation; a type 8 group's motion driver), which
  // the particle classes keep.
  void (*typeDrivers)(S_PARTICLE_ELEMENT* element, uint8_t* particle, float dt,
                      void* context) = nullptr;
  // A group particle's transform: initialised on its first update, then advanced.
  void (*groupTransform)(S_PARTICLE_ELEMENT* group, uint8_t* particle, float dt, bool first,
                         void* context) = nullptr;
  // The particle manager table: a key for a renderable element (-1 none) and its removal.
  int32_t (*registerElement)(S_PARTICLE_ELEMENT* element, void* context) = nullptr;
  void (*unregisterElement)(int32_t key, void* context) = nullptr;
  // The hand-over of an emission frame to the emitter's generators.
  void (*spawnFromEmitter)(const S_EMISSION_FRAME& frame, void* context) = nullptr;
  // Resets one sub-object; `value` is the render flag or the source value where one applies.
  void (*resetSubObject)(ElementSubObject kind, void* object, uint32_t value,
                         void* context) = nullptr;
  // A routed group message to a member of kind B (146) or D (148).
  int32_t (*memberMessage)(uint32_t kind, void* member, uint32_t id, void* argument, int32_t count,
                           void* context) = nullptr;
  void* context = nullptr;
};

// A runtime with the engine's own particle operations in place: the birth list that fills
// new particles, the trail update and the motion graph as the type drivers. What a thread runs
// effects with unless it installs a runtime of its own.
EffectElementRuntime EngineElementRuntime();

// The runtime of the calling thread: the one the innermost scope installed, else the thread's
// own engine runtime (made at the thread's first use), so every thread that steps effects,
// and every channel worker that copies its creator's runtime, fills the particles it emits.
EffectElementRuntime& ElementRuntime();

// Installs a runtime for the calling thread while it lives.
class CElementRuntimeScope {
 public:
  explicit CElementRuntimeScope(EffectElementRuntime& runtime);
  ~CElementRuntimeScope();
  CElementRuntimeScope(const CElementRuntimeScope&) = delete;
  CElementRuntimeScope& operator=(const CElementRuntimeScope&) = delete;

 private:
  EffectElementRuntime* previous_;
};

}  // namespace obgl
