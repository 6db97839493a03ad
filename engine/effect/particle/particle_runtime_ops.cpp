/*
 * Connects the element runtime to the motion graph, the frame animation, the generators and the
 * force fields. VerifyElementRuntimeRecords checks an element's linked records inside the loaded
 * image, and BindElementMotion then binds its root mover; this must happen before
 * ApplyCustomUpdate runs, because movers are applied through their bound row.
 * InstallParticleMotionOperations hands the runtime the callbacks for updates, frame advance,
 * member resets, messages and child emission. Those that evaluate expressions share the context
 * held by ElementRuntime().
 */
#include "engine/effect/particle/particle_runtime_ops.h"

#include <cstring>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/force_field.h"
#include "engine/effect/particle/frame_animation.h"
#include "engine/effect/particle/particle_attribute_check.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle_element.h"

namespace obgl {
namespace {

// The frame animation controller of the sprite and mesh types, and where their particles
// keep the frame state (start frame, current frame, lifetime, age: the age field is its
// last word) and the frame rectangle (in the draw command).
constexpr uint32_t kElementFrameController = 512;
constexpr int kFrameStateBeforeAge = 12;
constexpr int kCommandFrameRect = 32;

// A group links its mover from the byte where sprite and mesh types link their frame controller,
// so the type has to pick the field.
uint32_t RootMoverLink(uint32_t type) {
  return IsGroupType(static_cast<ElementType>(type)) ? kGroupSubObject : kParticleSubObjectB;
}

// Types 4 and 6 keep a head texture source at byte 512, which the trail builders read.
bool HasFrameDrivers(uint32_t type) { return type == 0 || type == 1 || type == 2 || type == 7; }

// Builds the view from the record alone, which is all the load check has. ParticleElementViewOf
// adds the expression context, the references and the pool start at run time.
ParticleElementView ViewOfRecord(const S_PARTICLE_ELEMENT& element, uint32_t recordSize) {
  ParticleElementView view;
  std::memcpy(view.attributeOffsets.data(), element.fields, sizeof(element.fields));
  view.flags = element.flags;
  view.recordSize = recordSize;
  return view;
}

void ApplyCustomUpdate(S_PARTICLE_ELEMENT* element, void* mover, uint8_t* particle, float dt,
                       void*) {
  // The view is rebuilt on each call because the pool start depends on the block that holds this
  // particle.
  ApplyParticleMover(mover, ParticleElementViewOf(element, particle), particle, dt);
}

void AdvanceFrameDrivers(S_PARTICLE_ELEMENT* element, uint8_t* particle, float, void*) {
  // Other types use byte 512 for something else, so the type must be tested before that field is
  // read as a controller link.
  if (!HasFrameDrivers(element->type)) return;
  const auto* controller =
      static_cast<const S_FRAME_ANIMATION*>(RelativeTarget(element, kElementFrameController));
  if (controller == nullptr) return;
  const S_PARTICLE_TYPE_LAYOUT& layout = ParticleTypeLayout(element->type);
  S_FRAME_STATE state;
  // The state begins three words before the age: with the age at byte 100 it occupies bytes
  // 88..103. It is advanced in a local copy and written back whole.
  std::memcpy(&state, particle + layout.age - kFrameStateBeforeAge, sizeof(state));
  AdvanceFrame(*controller, state);
  std::memcpy(particle + layout.age - kFrameStateBeforeAge, &state, sizeof(state));
  Vector4 rect;
  // The rectangle is looked up after the advance, so the draw command shows the new frame and not
  // the previous one.
  GetFrameRect(*controller, &rect, state.current, state.age);
  std::memcpy(particle + layout.command + kCommandFrameRect, &rect, sizeof(rect));
}

bool VerifyRootMover(const S_EFFECT_BLOCK& image, const S_PARTICLE_ELEMENT& e, uint32_t at,
                     uint32_t particleBytes) {
  const uint32_t link = at + RootMoverLink(e.type);
  int32_t stored = 0;
  if (!image.Read(link, &stored)) return false;
  // Zero means that no mover is linked, which is valid, so it is tested before the link is
  // resolved.
  if (stored == 0) return true;
  uint32_t root = 0;
  // The graph must pass its own check first, since RequiredParticleAttributes below reads the
  // nodes it has verified.
  if (!image.Link(link, &root) || !VerifyParticleMoverRecord(image, root, particleBytes)) {
    return false;
  }
  return ElementHasAttributes(ViewOfRecord(e, particleBytes),
                              RequiredParticleAttributes(image.bytes + root));
}

bool VerifyFrameDrivers(const S_EFFECT_BLOCK& image, const S_PARTICLE_ELEMENT& e, uint32_t at,
                        uint32_t particleBytes) {
  if (!HasFrameDrivers(e.type)) return true;
  int32_t stored = 0;
  if (!image.Read(at + kElementFrameController, &stored)) return false;
  if (stored == 0) return true;
  uint32_t controller = 0;
  // The controller is read in place as a struct, hence the 4-byte alignment. The size passed is
  // what remains of the image from the controller on.
  if (!image.Link(at + kElementFrameController, &controller) || controller % 4 != 0 ||
      !VerifyFrameAnimation(image.bytes + controller, image.size - controller)) {
    return false;
  }
  const S_PARTICLE_TYPE_LAYOUT& layout = ParticleTypeLayout(e.type);
  // These limits cover what AdvanceFrameDrivers touches: 16 bytes of rectangle and the state up to
  // the end of the age. With the draw command at byte 64, the particle needs at least 64 + 32 + 16
  // = 112 bytes. The last test keeps the state from starting before the particle.
  return static_cast<uint32_t>(layout.command + kCommandFrameRect + 16) <= particleBytes &&
         static_cast<uint32_t>(layout.age + 4) <= particleBytes &&
         layout.age >= kFrameStateBeforeAge;
}

// Group members of kind B (generators) and D (force field objects): count and link array.
struct GroupMemberKind {
  uint32_t countField;
  uint32_t arrayField;
  bool (*verify)(const S_EFFECT_BLOCK& image, uint32_t offset);
};
constexpr GroupMemberKind kGroupMemberKinds[] = {
    {kGroupMemberBCount, kGroupMemberBArray,
     [](const S_EFFECT_BLOCK& image, uint32_t at) {
       return VerifyParticleGeneratorRecord(image, at, 0);
     }},
    {kGroupMemberDCount, kGroupMemberDArray,
     [](const S_EFFECT_BLOCK& image, uint32_t at) { return VerifyForceFieldRecord(image, at, 0); }},
};

bool VerifyGroupMembers(const S_EFFECT_BLOCK& image, uint32_t at) {
  for (const GroupMemberKind& kind : kGroupMemberKinds) {
    uint32_t count = 0;
    if (!image.Read(at + kind.countField, &count)) return false;
    // An empty list never has its array link resolved, so that link may be unset.
    if (count == 0) continue;
    uint32_t array = 0;
    if (!image.Link(at + kind.arrayField, &array)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t member = 0;
      // Each array entry is a link of its own, resolved from its own position: member 2 is read at
      // array + 8.
      if (!image.Link(array + 4 * i, &member) || !kind.verify(image, member)) return false;
    }
  }
  return true;
}

// Callers need a reference, so a runtime without a table gets a shared empty one.
const CEffectReferenceTable& MemberReferences(const EffectElementRuntime& runtime) {
  static const CEffectReferenceTable none;
  const CEffectReferenceTable* table = runtime.expr.References();
  return table != nullptr ? *table : none;
}

// The members have no owner effect to name their scene nodes: their trackers stay detached.
void ResetMember(ElementSubObject kind, void* object, uint32_t, void*) {
  EffectElementRuntime& runtime = ElementRuntime();
  if (kind == ElementSubObject::MemberB) {
    // The generator object is a temporary around the member's record and the runtime's expression
    // context. Kinds other than B and D are ignored.
    CParticleGenerator(static_cast<S_PARTICLE_GENERATOR*>(object), runtime.expr).Reset();
  } else if (kind == ElementSubObject::MemberD) {
    ResetFieldObject(runtime.expr, object, MemberReferences(runtime), nullptr);
  }
}

int32_t MessageMember(uint32_t kind, void* member, uint32_t id, void* argument, int32_t, void*) {
  EffectElementRuntime& runtime = ElementRuntime();
  // Kind 146 is a generator; any other kind is handled as a force field object, so callers must
  // route only these two sorts of member here.
  if (kind == 146) {
    return CParticleGenerator(static_cast<S_PARTICLE_GENERATOR*>(member), runtime.expr)
        .HandleMessage(id, argument);
  }
  const auto* value = static_cast<const S_EFFECT_MESSAGE*>(argument);
  // A message without an argument is passed on with type 0 and value 0.
  const int32_t sourceType = value != nullptr ? static_cast<int32_t>(value->type) : 0;
  const int32_t v = value != nullptr ? value->payload.integer : 0;
  // A field sees only the low byte of the id, so 0x0103 arrives as 3. Its answer is returned as 1
  // or 0.
  return HandleFieldMessage(runtime.expr, member, MemberReferences(runtime), nullptr,
                            static_cast<int32_t>(id & 0xFFu), sourceType, v)
             ? 1
             : 0;
}

// A group particle's child emitter hands each frame to one of its generators (verified with
// the group): the generator's count of particles is born into its target in that frame, as
// old as the frame's time offset. The group particle's transform block is no tracker, so the
// births follow no attachment.
void SpawnFromChildEmitter(const S_EMISSION_FRAME& frame, void*) {
  if (frame.spawner == nullptr) return;
  EffectElementRuntime& runtime = ElementRuntime();
  ParticleEmitterContext emitter;
  // Only the time offset is filled in; the rest of the context keeps its defaults.
  emitter.timeOffset = frame.timeStep;
  CParticleGenerator(reinterpret_cast<S_PARTICLE_GENERATOR*>(frame.spawner), runtime.expr)
      .Emit(frame.frame, frame.target, frame.velocity, emitter);
}

}  // namespace

void* ElementRootMover(S_PARTICLE_ELEMENT* element) {
  // Parameter elements keep no particles, so the link field must not be read for them.
  if (FamilyOf(TypeOf(element)) == ElementFamily::Parameter) return nullptr;
  return RelativeTarget(element, RootMoverLink(element->type));
}

ParticleElementView ParticleElementViewOf(S_PARTICLE_ELEMENT* element, const uint8_t* particle) {
  ParticleElementView view = ViewOfRecord(*element, ElementParticleBytes(element));
  EffectElementRuntime& runtime = ElementRuntime();
  view.expr = &runtime.expr;
  view.references = runtime.expr.References();
  // The pool block of the running walk holds the particle; its items give the pool index.
  const ParticlePoolBlock* pool = PoolCursor(element);
  if (pool != nullptr && view.recordSize != 0) {
    const uint8_t* start = reinterpret_cast<const uint8_t*>(pool) + kPoolItemsOffset;
    const uint8_t* end = start + static_cast<size_t>(pool->itemCount) * view.recordSize;
    // A particle outside the walk's current block leaves the pool start unset. With 10 items of
    // 160 bytes, the particle must lie within the 1600 bytes after the block's header.
    if (particle >= start && particle < end) view.poolStart = start;
  }
  return view;
}

bool VerifyElementRuntimeRecords(const S_EFFECT_BLOCK& image, uint32_t elementOffset) {
  S_PARTICLE_ELEMENT e;
  if (!image.Holds(elementOffset, sizeof(e))) return false;
  std::memcpy(&e, image.bytes + elementOffset, sizeof(e));
  // The type must be in range before it is used to choose a family or a layout.
  if (e.type >= kElementTypeCount) return false;
  if (FamilyOf(TypeOf(&e)) == ElementFamily::Parameter) return true;
  uint32_t templateAt = 0;
  uint32_t particleBytes = 0;
  // The link at byte 20 leads to the particle template, whose first word gives the particle record
  // size that the checks below measure against.
  if (!image.Link(elementOffset + 20, &templateAt) || !image.Read(templateAt, &particleBytes)) {
    return false;
  }
  return VerifyRootMover(image, e, elementOffset, particleBytes) &&
         VerifyFrameDrivers(image, e, elementOffset, particleBytes) &&
         (!IsGroupType(TypeOf(&e)) || VerifyGroupMembers(image, elementOffset));
}

void BindElementMotion(S_PARTICLE_ELEMENT* element) {
  void* root = ElementRootMover(element);
  if (root == nullptr) return;
  // This also binds every node the root reaches. The row selection follows because it sets the
  // root's row again, here to the row of its own kind.
  BindParticleMover(root);
  // No element of the effect data carries a motion callback.
  SelectParticleMoverRow(root, false);
}

// Fills in five of the runtime's callbacks and leaves its other fields alone. Until this has run,
// the runtime does not reach the motion, frame and member code above.
void InstallParticleMotionOperations(EffectElementRuntime& runtime) {
  runtime.customUpdate = ApplyCustomUpdate;
  runtime.typeDrivers = AdvanceFrameDrivers;
  runtime.resetSubObject = ResetMember;
  runtime.memberMessage = MessageMember;
  runtime.spawnFromEmitter = SpawnFromChildEmitter;
}

}  // namespace obgl
