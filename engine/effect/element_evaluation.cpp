/*
 * Advances effect particles step by step and applies messages that change them while they live. A
 * particle update ages the record, lets modifiers rewrite it, may release it, and then passes it
 * to callbacks held in the shared ElementRuntime(), where a missing callback skips its stage.
 * Group particles follow a similar path but can be paused, and their child emitters turn a rate
 * into whole spawns while storing the fraction in the parent particle. Records are raw bytes:
 * fixed offsets come from the per-type layout table and optional fields from FieldOffset, where a
 * negative result means the element lacks the field. Message setters change the draw command
 * template first and then carry the change to live particles.
 */
#include "engine/effect/element_evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/element_op_table.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/property_animator.h"

namespace obgl {

namespace {

// Rows are indexed directly by element type, so their order must follow the type numbers. An entry
// of -1 means the type has no such field, and code must test for it before indexing a particle.
// Where a fade alpha byte exists it lies 19 bytes past the draw command (51 - 32, 87 - 68, 135 -
// 116, 67 - 48), so moving one offset means moving the other.
constexpr std::array<S_PARTICLE_TYPE_LAYOUT, kElementTypeCount> kTypeLayouts = {{
    {108, 104, 51, 32},    // 0 screen quad
    {108, 104, 51, 32},    // 1 radial quad
    {156, 152, 51, 32},    // 2 oriented quad
    {320, 324, -1, 32},    // 3 group: fades by its alpha float
    {108, 104, 87, 68},    // 4 segment trail
    {108, 104, 87, 68},    // 5 line trail
    {172, 168, 135, 116},  // 6 ribbon trail
    {172, 168, 51, 32},    // 7 mesh
    {140, 136, 51, 32},    // 8 group with own particles
    {220, 216, 67, 48},    // 9 chain strip
    {-1, -1, -1, 32},      // 10 parameters
    {-1, -1, -1, 32},      // 11 parameters
}};

// Value type -> particle field entry (-1: the value type has no particle field).
constexpr std::array<int8_t, 34> kValueFieldEntry = {9,  7,  -1, -1, 4,  28, 29, 30, 10, 31, 32, 36,
                                                     37, 38, 39, -1, -1, -1, -1, -1, -1, -1, -1, 4,
                                                     43, 44, 45, 21, 46, 47, 51, 52, 53, 54};

// The byte and float entries of each channel (blue, green, red, alpha).
struct ChannelFields {
  // Either entry can be absent from an element, so users resolve both and skip negative offsets.
  int entry;
  int second;
};
// Indexed by the numeric value of EffectChannel, which is also the channel's byte position in the
// packed colour.
constexpr std::array<ChannelFields, 4> kChannelFields = {{{38, 53}, {37, 52}, {36, 51}, {39, 54}}};

// This is 2/256, the float counterpart of the byte test "below 2" in FailsFadeTest.
constexpr float kGroupFadeLevel = 0.0078125f;

// Types 3 and 8 are absent because groups go through UpdateGroupParticle, which calls the driver
// itself for its own-particle type.
bool IsDriverType(uint32_t type) {
  return type == 0 || type == 1 || type == 2 || type == 4 || type == 6 || type == 7;
}
bool IsTrailType(uint32_t type) { return type == 4 || type == 5 || type == 6; }

// Modifiers run in array order on the same record, so a later one sees what an earlier one wrote.
// The particle is passed twice to ApplyAnimator, and null array entries are skipped.
void ApplyModifiers(S_PARTICLE_ELEMENT* e, uint32_t countAt, uint32_t arrayAt, uint8_t* particle,
                    float dt, EffectElementRuntime& rt) {
  const int32_t count = ElementField<int32_t>(e, countAt);
  if (count <= 0) return;
  const AnimatorEnvironment env{&rt.expr, nullptr};
  const uint32_t bytes = ElementParticleBytes(e);
  for (int32_t i = 0; i < count; ++i) {
    if (uint8_t* modifier = ArrayMember(e, arrayAt, i)) {
      ApplyAnimator(env, modifier, particle, particle, bytes, dt);
    }
  }
}

// Meant to run after the modifiers, since they may have just lowered the alpha. A type without a
// fade byte uses field entry 39, and an element lacking that field too never fails the test.
bool FailsFadeTest(S_PARTICLE_ELEMENT* e, const uint8_t* particle) {
  const S_PARTICLE_TYPE_LAYOUT& layout = kTypeLayouts[e->type];
  if (layout.fadeAlpha < 0) {
    const int32_t alpha = FieldOffset(e, 39);
    return alpha >= 0 && RecordFloat(particle, alpha) < kGroupFadeLevel;
  }
  return particle[layout.fadeAlpha] < 2;
}

void CustomUpdate(S_PARTICLE_ELEMENT* e, uint32_t objectAt, uint8_t* particle, float dt,
                  EffectElementRuntime& rt) {
  void* object = RelativeTarget(e, objectAt);
  if (object != nullptr && (ParticleFlags(particle) & kParticleNoCustomUpdate) == 0 &&
      rt.customUpdate != nullptr) {
    rt.customUpdate(e, object, particle, dt, rt.context);
  }
  // The render handle is refreshed even when there is no custom object or the particle's flag bars
  // the custom update.
  UpdateRenderHandle(e, particle);
}

void SubEmit(S_PARTICLE_ELEMENT* e, uint32_t setAt, uint8_t* particle, EffectElementRuntime& rt) {
  void* set = RelativeTarget(e, setAt);
  if (set != nullptr && rt.subEmitters != nullptr) rt.subEmitters(e, set, particle, rt.context);
}

// The rotation part of a row-vector matrix as a quaternion (x, y, z, w).
void MatrixQuaternion(const float* m, float q[4]) {
  // Each branch divides by four times the component it takes as largest, which keeps the divisor
  // away from zero. The identity has trace 3, so s = 4 and w = 1; a half turn about x has trace
  // -1, takes the second branch with s = 4 and gives x = 1, w = 0. The rows must be free of scale
  // for the result to be a unit quaternion.
  const float trace = m[0] + m[5] + m[10];
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q[3] = 0.25f * s;
    q[0] = (m[6] - m[9]) / s;
    q[1] = (m[8] - m[2]) / s;
    q[2] = (m[1] - m[4]) / s;
  } else if (m[0] > m[5] && m[0] > m[10]) {
    const float s = std::sqrt(1.0f + m[0] - m[5] - m[10]) * 2.0f;
    q[3] = (m[6] - m[9]) / s;
    q[0] = 0.25f * s;
    q[1] = (m[4] + m[1]) / s;
    q[2] = (m[8] + m[2]) / s;
  } else if (m[5] > m[10]) {
    const float s = std::sqrt(1.0f + m[5] - m[0] - m[10]) * 2.0f;
    q[3] = (m[8] - m[2]) / s;
    q[0] = (m[4] + m[1]) / s;
    q[1] = 0.25f * s;
    q[2] = (m[9] + m[6]) / s;
  } else {
    const float s = std::sqrt(1.0f + m[10] - m[0] - m[5]) * 2.0f;
    q[3] = (m[1] - m[4]) / s;
    q[0] = (m[8] + m[2]) / s;
    q[1] = (m[9] + m[6]) / s;
    q[2] = 0.25f * s;
  }
}

// Writes one float into every live particle at the field of the value type's entry.
void WriteFloatToLiveParticles(S_PARTICLE_ELEMENT* e, S_EFFECT_MESSAGE* value) {
  // The bounds test must come before the table lookup, because the type comes straight from the
  // message. Types whose table entry is -1, such as 15 and 16, change nothing here.
  if (FirstPoolBlock(e) == nullptr || value->type >= kValueFieldEntry.size()) return;
  const int entry = kValueFieldEntry[value->type];
  if (entry < 0) return;
  const int32_t at = FieldOffset(e, entry);
  if (at < 0) return;
  const float f = value->AsFloat();
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock*) { RecordFloat(p, at) = f; });
}

}  // namespace

const S_PARTICLE_TYPE_LAYOUT& ParticleTypeLayout(uint32_t type) { return kTypeLayouts[type]; }

// Parameter types return 0 because their age and lifetime offsets are -1 and they keep no particle
// records.
uint32_t ParticleTypeMinimumBytes(uint32_t type, uint32_t childEmitters) {
  if (type >= kElementTypeCount ||
      FamilyOf(static_cast<ElementType>(type)) == ElementFamily::Parameter) {
    return 0;
  }
  const S_PARTICLE_TYPE_LAYOUT& l = kTypeLayouts[type];
  // The 4 covers the width of the last field: type 0 needs at least 108 + 4 = 112 bytes before the
  // draw command is considered. A fade offset of -1 cannot win the maximum.
  uint32_t bytes = static_cast<uint32_t>(std::max({l.age, l.lifetime, l.fadeAlpha}) + 4);
  bytes = std::max(bytes, static_cast<uint32_t>(l.command + sizeof(S_EFFECT_DRAW_CMD)));
  // These bounds mirror the offsets EmitFromChildEmitter reads: a 64-byte motion matrix at 240 and
  // 12-byte emitter states from 332. Three child emitters therefore need 332 + 36 = 368 bytes.
  if (type == 3) {
    bytes = std::max({bytes, kGroupParticleBlock + kEmitterTransformBlockBytes, 240u + 64u,
                      332u + 12u * childEmitters});
  } else if (type == 8) {
    // Here the motion matrix is at 288 and the single emitter state at 368, which ends at 380.
    bytes =
        std::max({bytes, kChainGroupParticleBlock + kEmitterTransformBlockBytes, 288u + 64u, 380u});
  }
  return bytes;
}

// The order matters: age first, then the lifetime test, then modifiers, then the fade test on what
// they wrote. Each release returns at once so that no later stage touches a record given back to
// its pool.
void UpdateParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle, float dt) {
  EffectElementRuntime& rt = ElementRuntime();
  const uint32_t type = e->type;
  const S_PARTICLE_TYPE_LAYOUT& layout = kTypeLayouts[type];
  float& age = RecordFloat(particle, layout.age);
  age += dt;
  const uint8_t life = ElementField<uint8_t>(e, kParticleLifeFlags);
  // Without this flag the particle outlives its lifetime and its age simply keeps growing.
  if ((life & kLifeDieAtLifetime) != 0 &&
      RecordFloat(particle, layout.lifetime) <= age * kLifetimeSlack) {
    ReleaseParticle(e, particle);
    return;
  }
  ApplyModifiers(e, kParticleModifierCount, kParticleModifierArray, particle, dt, rt);
  if ((life & kLifeEarlyDeathTest) != 0 && FailsFadeTest(e, particle)) {
    ReleaseParticle(e, particle);
    return;
  }
  CustomUpdate(e, kParticleSubObjectB, particle, dt, rt);
  if (IsDriverType(type) && rt.typeDrivers != nullptr) rt.typeDrivers(e, particle, dt, rt.context);
  if (IsTrailType(type) && rt.updateTrail != nullptr) rt.updateTrail(e, particle, dt);
  SubEmit(e, kParticleSubEmitters, particle, rt);
}

// A particle that is not running still reaches the callbacks, but with a step of 0 and without
// death tests or modifiers, so its transform stays current while its age stands still.
void UpdateGroupParticle(S_PARTICLE_ELEMENT* group, uint8_t* particle, float dt) {
  EffectElementRuntime& rt = ElementRuntime();
  const S_PARTICLE_TYPE_LAYOUT& layout = kTypeLayouts[group->type];
  float& age = RecordFloat(particle, layout.age);
  // Taken before the age moves. It stays true on every update until a nonzero step has been added,
  // including updates spent paused at age 0.
  const bool first = age == 0.0f;
  const bool running = (ParticleFlags(particle) & kParticleRunning) != 0;
  const float step = running ? dt : 0.0f;
  if (running) {
    const uint8_t flags = ElementField<uint8_t>(group, kGroupFlags);
    // The age is not yet advanced here, so the test adds the step itself to judge the age at the
    // end of the update.
    if ((flags & kLifeDieAtLifetime) != 0 &&
        RecordFloat(particle, layout.lifetime) <= (age + step) * kLifetimeSlack) {
      ReleaseParticle(group, particle);
      return;
    }
    ApplyModifiers(group, kGroupModifierCount, kGroupModifierArray, particle, step, rt);
    if ((flags & kLifeEarlyDeathTest) != 0 && FailsFadeTest(group, particle)) {
      ReleaseParticle(group, particle);
      return;
    }
  }
  CustomUpdate(group, kGroupSubObject, particle, step, rt);
  if (rt.groupTransform != nullptr) rt.groupTransform(group, particle, step, first, rt.context);
  if (TypeOf(group) == ElementType::OwnParticleGroup && rt.typeDrivers != nullptr) {
    rt.typeDrivers(group, particle, step, rt.context);
  }
  SubEmit(group, kGroupSubEmitters, particle, rt);
  // Added last, so the modifiers and callbacks above see the age from the start of the step,
  // unlike in UpdateParticle.
  age += step;
}

// The whole part of the total is spawned and the fraction waits for the next step. In mode 1 a
// rate of 30 over 0.05 s gives 1.5; with 0.75 carried the total is 2.25, so 2 spawn and 0.25 is
// carried. Modes other than 1 and 2 use the rate as a count per call, whatever the step.
int32_t ChildEmissionCount(uint32_t flags, float rate, float curve, float dt, float sourceLevel,
                           float* carried) {
  const uint32_t mode = flags & 7u;
  float count = mode == 1 ? rate * dt : mode == 2 ? rate * curve * dt : rate;
  if ((flags & 0x20u) != 0) count *= sourceLevel;
  const float total = count + *carried;
  // Totals beyond any pool (or not a number) spawn nothing and carry nothing.
  if (!(total >= 0.0f && total < 1.0e6f)) {
    *carried = 0.0f;
    return 0;
  }
  // The range check above must precede this cast, since converting a NaN or an oversized float to
  // an integer is undefined.
  const int32_t n = static_cast<int32_t>(total);
  *carried = total - static_cast<float>(n);
  return n;
}

// Gives how long before the end of the step spawn i happened, so the earliest spawn has the
// largest offset. With n = 2, m = 0.02 and o = 0.01 the results are 0.03 and 0.01.
float SpreadSpawnOffset(int32_t i, int32_t n, float m, float o) {
  return static_cast<float>(n - i - 1) * m + o;
}

// Runs in three stages: work out the spawn count, build a base frame from the shape, then hand
// each spawn to every generator through ComputeEmissionFrame. The emitter record is shared by the
// group's particles, while the rate and carried fraction belong to the parent particle.
void EmitFromChildEmitter(uint8_t* emitter, uint8_t* parent, float dt) {
  EffectElementRuntime& rt = ElementRuntime();
  const uint32_t flags = RecordU32(emitter, kChildEmitterFlags);
  const int32_t generators = RecordI32(emitter, kChildEmitterGeneratorCount);
  const int32_t index = RecordI32(emitter, kChildEmitterIndex);
  const auto* shape =
      static_cast<const S_EMISSION_SHAPE*>(RelativeTarget(emitter, kChildEmitterShape));
  auto* group = static_cast<S_PARTICLE_ELEMENT*>(RelativeTarget(emitter, kChildEmitterGroup));
  const bool chain = (flags & kEmitterOfChainGroup) != 0;
  // Emitter states are 12 bytes each, so index 2 starts at 332 + 24 = 356. A chain group has one
  // state at a fixed place and ignores the index.
  uint8_t* state = parent + (chain ? 368 : 332 + 12 * index);
  const float rate = RecordFloat(state, 4);
  // A reference into the parent particle, so the fraction is stored even when the function returns
  // early with nothing to spawn.
  float& carried = RecordFloat(state, 8);
  const float curve = (flags & 7u) == 2 && shape != nullptr ? GetMeasure(*shape) : 1.0f;
  float level = 1.0f;
  // The level stays at 1 when the group or its source record is missing, which leaves a scaled
  // rate unchanged.
  if (group != nullptr) {
    if (const void* source = RelativeTarget(group, 24)) level = RecordFloat(source, 52);
  }
  const uint32_t mode = flags & 7u;
  const float count = mode == 1 ? rate * dt : mode == 2 ? rate * curve * dt : rate;
  const int32_t n = ChildEmissionCount(flags, rate, curve, dt, level, &carried);
  if (n < 1) return;

  float frame[16];
  std::memcpy(frame, kIdentity44, sizeof(frame));
  if (shape != nullptr) {
    const float* t = shape->transform;
    // Without this flag the frame keeps identity axes and takes only the shape's translation.
    // Normalizing removes the shape's scale from the axes, and their fourth floats are cleared
    // afterwards.
    if ((flags & 0x80u) != 0) {
      for (int r = 0; r < 3; ++r) Normalized3(MatrixRow(t, r)).Store(frame + 4 * r);
      for (int r = 0; r < 3; ++r) frame[4 * r + 3] = 0.0f;
    }
    std::memcpy(frame + 12, t + 12, 16);
  }
  Float4 parentPosition = MatrixRow(frame, 3);
  int32_t scaleOffset = -1;
  if (group != nullptr) {
    // The parent's own position field, when present, replaces the shape's translation as the
    // parent position.
    if (FieldOffset(group, 9) >= 0) parentPosition = RecordVector(parent, FieldOffset(group, 9));
    scaleOffset = FieldOffset(group, 41);
  }
  // The step must be positive, because a zero step has no time to spread the spawns over.
  const bool spread = (flags & 0x40u) != 0 && dt > 0.0f;
  // m is the time between spawns and o the time left after the last one. A rate of 50 over 0.05 s
  // with nothing carried in gives count 2.5, n = 2 and 0.5 carried, so m = 0.02 and o = 0.01.
  const float m = spread ? dt / count : 0.0f;
  const float o = m * carried;
  const float* motion = RecordFloats(parent, chain ? 288 : 240);
  for (int32_t i = 0; i < n; ++i) {
    float point[4] = {frame[12], frame[13], frame[14], frame[15]};
    // Each spawn draws its own point, shared by all generators of that spawn. Without a shape the
    // spawns start at the frame's origin.
    if (shape != nullptr) GetRandomPoint(*shape, point);
    const Float4 position = Float4::Load(point);
    const float t = spread ? SpreadSpawnOffset(i, n, m, o) : 0.0f;
    const float offset = (spread ? t : 0.0f) + ((flags & 0x100u) != 0 ? dt : 0.0f);
    for (int32_t g = 0; g < generators; ++g) {
      // The list is looked up again on each pass because the variable is reused for the entry. A
      // missing list ends the loop, while an empty entry skips just that generator.
      auto* generator = static_cast<uint8_t*>(RelativeTarget(emitter, kChildEmitterGenerators));
      if (generator == nullptr) break;
      generator = static_cast<uint8_t*>(RelativeTarget(generator, 4 * g));
      if (generator == nullptr) continue;
      Float4 target = position;
      // Moves the point back along the parent's motion by the spawn's time offset, so that a fast
      // parent leaves an even trail instead of a clump. Generators with flag bit 2 keep the
      // unshifted point.
      if (spread && (RecordU32(generator, kSpawnerFlags) & 0x2u) == 0) {
        target = SubtractScaled(position, TransformRow(position, motion), t);
      }
      ComputeEmissionFrame(generator, target, flags, parent, parentPosition, scaleOffset, frame,
                           offset, rt.spawnFromEmitter, rt.context);
    }
  }
}

// The pools are shrunk even when the element is inactive, so an element that has been switched off
// still gives back memory.
void UpdateElement(S_PARTICLE_ELEMENT* e, float dt, int32_t flag) {
  if ((e->flags & kElementActive) != 0) ElementOps(e).stop(e, dt, flag);
  ShrinkPools(e);
}

// Releases an empty block only when the remaining blocks have enough free slots, which avoids
// freeing and allocating again as the particle count wavers. Fixed blocks count towards the free
// slots but are never released.
void ShrinkPools(S_PARTICLE_ELEMENT* e) {
  ParticlePoolBlock* first = FirstPoolBlock(e);
  uint32_t freeTotal = 0;
  ParticlePoolBlock* spare = nullptr;
  for (ParticlePoolBlock* b = first; b != nullptr; b = NextPool(b)) {
    freeTotal += static_cast<uint32_t>(PoolCapacity(b) - PoolUsed(b));
    // The last empty block in the list wins, so several empty blocks take several updates to go.
    if (PoolUsed(b) == 0 && !PoolIsFixed(b)) spare = b;
  }
  if (spare == nullptr) return;
  ParticlePoolBlock* next = NextPool(spare);
  // A sole empty block is freed without the slack test, which leaves the element with no pool at
  // all.
  if (spare == first && next == nullptr) {
    UnlinkPool(spare);
    FreeBlock(&spare->node);
    SetFirstPoolBlock(e, nullptr);
    SetPoolCursor(e, nullptr);
    return;
  }
  const uint32_t othersFree = freeTotal - PoolCapacity(spare);
  // The spare is kept unless the others have more than half its capacity free. A spare of 64 stays
  // when the others have 30 free (64 >= 60) and goes when they have 40 free (64 < 80).
  if (PoolCapacity(spare) >= 2 * othersFree) return;
  // The head must move on before the block is freed, and the cursor is cleared below because it
  // could still name that block.
  if (spare == first) SetFirstPoolBlock(e, next);
  UnlinkPool(spare);
  FreeBlock(&spare->node);
  SetPoolCursor(e, nullptr);
}

void UpdateRenderHandle(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  EffectElementRuntime& rt = ElementRuntime();
  IParticleRenderer* renderer = ElementRenderer(e);
  const int32_t at = FieldOffset(e, kFieldRenderHandle);
  if (renderer == nullptr || at < 0 || rt.handles == nullptr) return;
  uint32_t& handle = RecordField<uint32_t>(particle, at);
  if (handle == 0) return;
  if ((ParticleFlags(particle) & kParticleDying) != 0) {
    // The renderer drops the handle before it is freed, and the zero written afterwards makes
    // later calls return early instead of freeing it twice.
    renderer->RemoveHandle(handle);
    rt.handles->Free(handle);
    handle = 0;
    return;
  }
  const int32_t matrix = FieldOffset(e, 5);
  // A matrix field takes precedence because it supplies both rotation and translation; the
  // position field is a fallback that leaves the rotation alone.
  if (matrix >= 0) {
    // The attachment node's matrix is the identity until attachments carry nodes.
    const float* m = RecordFloats(particle, matrix);
    float q[4];
    MatrixQuaternion(m, q);
    rt.handles->UpdateTransform(handle, m + 12, q);
    return;
  }
  const int32_t position = FieldOffset(e, 6);
  if (position >= 0) rt.handles->UpdatePosition(handle, RecordFloats(particle, position));
}

// Messages with a missing argument are ignored, except for command 0, where the pointer itself is
// the value: null deactivates and anything else activates. The result is always 0.
int32_t HandleGenericElementMessage(S_PARTICLE_ELEMENT* e, uint32_t id, void* argument) {
  const auto* words = static_cast<const uint32_t*>(argument);
  switch (id & 0xFFu) {
    case 0:
      if (argument != nullptr) {
        e->flags |= kElementActive;
      } else {
        e->flags &= ~kElementActive;
      }
      break;
    case 1:
      InitElement(e);
      break;
    case 8:
      if (words == nullptr) break;
      // The three words go to 384, 392 and 396, leaving the word at 388 untouched. The render flag
      // is refreshed after all of them are stored.
      ElementField<uint32_t>(e, 384) = words[0];
      ElementField<uint32_t>(e, 392) = words[1];
      ElementField<uint32_t>(e, 396) = words[2];
      ElementOps(e).refreshRenderFlag(e);
      break;
    case 9:
      if (words == nullptr) break;
      ElementField<uint32_t>(e, 400) = words[0];
      ElementField<uint32_t>(e, 408) = words[1];
      ElementField<uint32_t>(e, 412) = words[2];
      break;
    case 10: {
      const auto* command = static_cast<const S_ELEMENT_COMMAND*>(argument);
      if (command == nullptr) break;
      if (command->first == 0) {
        ElementOps(e).setRenderer(e, static_cast<IParticleRenderer*>(command->pointer));
      } else if (command->first == 1) {
        ElementOps(e).setRenderParamA(e, command->second);
      } else if (command->first == 2) {
        ElementOps(e).setRenderParamB(e, command->second);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// The id packs the command in its low byte, the member kind in byte 1 and the member index in the
// top byte, with 255 addressing every member. For 0x02009306 that is command 6, kind 147, member
// 2. The id is passed on unchanged, and the result is that of the last member reached, or 0 if
// none was.
int32_t RouteGroupMessage(S_PARTICLE_ELEMENT* group, uint32_t id, void* argument, int32_t count) {
  EffectElementRuntime& rt = ElementRuntime();
  const uint32_t target = id >> 24;
  const uint32_t kind = (id >> 8) & 0xFFu;
  uint32_t countAt = 0;
  uint32_t arrayAt = 0;
  switch (kind) {
    case 146:
      countAt = kGroupMemberBCount;
      arrayAt = kGroupMemberBArray;
      break;
    case 147:
    case 149:
      countAt = kGroupChildElementCount;
      arrayAt = kGroupChildElementArray;
      break;
    case 148:
      countAt = kGroupMemberDCount;
      arrayAt = kGroupMemberDArray;
      break;
    default:
      return 0;
  }
  const int32_t members = ElementField<int32_t>(group, countAt);
  int32_t result = 0;
  for (int32_t i = 0; i < members; ++i) {
    if (target != 255 && static_cast<uint32_t>(i) != target) continue;
    uint8_t* member = ArrayMember(group, arrayAt, i);
    if (member == nullptr) continue;
    if (kind == 147 || kind == 149) {
      auto* child = reinterpret_cast<S_PARTICLE_ELEMENT*>(member);
      result = ElementOps(child).handleMessage(child, id, argument, count);
    } else if (rt.memberMessage != nullptr) {
      result = rt.memberMessage(kind, member, id, argument, count, rt.context);
    }
  }
  return result;
}

S_EFFECT_DRAW_CMD* ElementCommandTemplate(S_PARTICLE_ELEMENT* e) {
  uint8_t* d = ElementTemplate(e);
  if (d == nullptr || FamilyOf(TypeOf(e)) == ElementFamily::Parameter) return nullptr;
  return reinterpret_cast<S_EFFECT_DRAW_CMD*>(d + kTypeLayouts[e->type].command);
}

// Scales each particle's channel by b / a so that particles already faded or tinted keep their
// proportion. Changing 200 to 100 turns a particle's 50 into 25. With a = 0 there is no ratio to
// keep, so every particle simply takes b.
void SetParticleColourChannel(S_PARTICLE_ELEMENT* e, EffectChannel channel, uint32_t a,
                              uint32_t b) {
  const auto c = static_cast<size_t>(channel);
  const int byteAt = kTypeLayouts[e->type].command + kDrawCmdColour + static_cast<int>(c);
  const int32_t first = FieldOffset(e, kChannelFields[c].entry);
  const int32_t second = FieldOffset(e, kChannelFields[c].second);
  const float ratio = a != 0 ? static_cast<float>(b) / static_cast<float>(a) : 0.0f;
  const float level = EffectChannelToFloat(b);
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock*) {
    for (const int32_t at : {first, second}) {
      if (at < 0) continue;
      float& f = RecordFloat(p, at);
      f = a != 0 ? f * ratio : level;
    }
    // The byte in the draw command is scaled in integers, apart from the float fields, so rounding
    // can differ slightly between them.
    p[byteAt] = static_cast<uint8_t>(a != 0 ? p[byteAt] * b / a : b);
  });
}

// Adding a difference keeps each particle's distance from the template's texture: when the
// template goes from 10 to 14, a particle at 12 moves to 16. The sum wraps at 16 bits.
void ShiftParticleTexture(S_PARTICLE_ELEMENT* e, int32_t delta) {
  const int at = kTypeLayouts[e->type].command + kDrawCmdTextureId;
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock*) {
    uint16_t& id = RecordField<uint16_t>(p, at);
    id = static_cast<uint16_t>(id + delta);
  });
}

// The old template value must be read before it is overwritten, since live particles are changed
// relative to it. Without a template, types 11 to 14 fall through and are written as plain floats,
// while 15 and 16 have no field entry and do nothing.
void SetParticleValue(S_PARTICLE_ELEMENT* e, S_EFFECT_MESSAGE* value) {
  S_EFFECT_DRAW_CMD* command = ElementCommandTemplate(e);
  // Channel messages 11..14: red, green, blue, alpha.
  constexpr std::array<EffectChannel, 4> kChannels = {EffectChannel::Red, EffectChannel::Green,
                                                      EffectChannel::Blue, EffectChannel::Alpha};
  if (command != nullptr && value->type >= 11 && value->type <= 14) {
    const EffectChannel channel = kChannels[value->type - 11];
    auto* bytes = reinterpret_cast<uint8_t*>(&command->colour);
    const uint32_t old = bytes[static_cast<size_t>(channel)];
    const uint8_t now = value->AsColourChannel();
    bytes[static_cast<size_t>(channel)] = now;
    SetParticleColourChannel(e, channel, old, now);
    return;
  }
  if (command != nullptr && value->type == 15) {
    const uint32_t old = command->colour;
    const uint32_t now = value->AsRaw32();
    command->colour = now;
    // A whole colour is split into four channel changes, each with its own old and new byte, so
    // one channel can be scaled while another that was 0 is set outright. Each call walks the live
    // particles once.
    for (const EffectChannel channel : kChannels) {
      const uint32_t shift = 8u * static_cast<uint32_t>(channel);
      SetParticleColourChannel(e, channel, (old >> shift) & 0xFFu, (now >> shift) & 0xFFu);
    }
    return;
  }
  if (command != nullptr && value->type == 16) {
    const uint16_t old = command->textureId;
    const uint16_t now = value->AsUInt16();
    command->textureId = now;
    ShiftParticleTexture(e, static_cast<int32_t>(now) - static_cast<int32_t>(old));
    return;
  }
  WriteFloatToLiveParticles(e, value);
}

// Unlike SetParticleValue this replaces values outright, so differences between particles are
// lost. Type 15 is handled here because the field table has no entry for a packed colour.
void SetGroupParticleValue(S_PARTICLE_ELEMENT* e, S_EFFECT_MESSAGE* value) {
  if (value->type != 15) {
    WriteFloatToLiveParticles(e, value);
    return;
  }
  const uint32_t colour = value->AsRaw32();
  // Red, green, blue and alpha at entries 36..39.
  const std::array<float, 4> channels = {
      EffectChannelToFloat((colour >> 16) & 0xFFu), EffectChannelToFloat((colour >> 8) & 0xFFu),
      EffectChannelToFloat(colour & 0xFFu), EffectChannelToFloat(colour >> 24)};
  std::array<int32_t, 4> at{};
  bool any = false;
  for (size_t i = 0; i < at.size(); ++i) {
    at[i] = FieldOffset(e, 36 + static_cast<int>(i));
    any = any || at[i] >= 0;
  }
  // Skips the walk over the pools when the element has none of the four colour fields.
  if (!any) return;
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock*) {
    for (size_t i = 0; i < at.size(); ++i) {
      if (at[i] >= 0) RecordFloat(p, at[i]) = channels[i];
    }
  });
}

void ResetParameterElement(S_PARTICLE_ELEMENT* e) {
  EffectElementRuntime& rt = ElementRuntime();
  // The size test keeps the modifier count and array from being read out of an element record too
  // short to hold them.
  if (rt.resetSubObject == nullptr || e->size < kParameterModifierBytes) return;
  const int32_t count = ElementField<int32_t>(e, kGroupModifierCount);
  for (int32_t i = 0; i < count; ++i) {
    if (uint8_t* modifier = ArrayMember(e, kGroupModifierArray, i)) {
      // The modifier's own state is reset before the second call, so that call works from the
      // fresh state.
      rt.resetSubObject(ElementSubObject::Modifier, modifier, 0, rt.context);
      rt.resetSubObject(ElementSubObject::ModifierToElement, modifier, 0, rt.context);
    }
  }
}

// Blends the four bytes separately, so the byte order of the colour does not matter. t is not
// clamped, and the mask stops a channel that leaves 0..255 from spilling into its neighbours.
uint32_t LerpColour(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const float x = static_cast<float>((a >> shift) & 0xFFu);
    const float y = static_cast<float>((b >> shift) & 0xFFu);
    out |= (static_cast<uint32_t>(TruncateEffectFloat(x * (1.0f - t) + y * t)) & 0xFFu) << shift;
  }
  return out;
}

// n must have unit length, and the plane passes through the origin. For p = (1, 2, 3) and n = (0,
// 1, 0) the result is (1, 0, 3); w is restored because the arithmetic would otherwise change it.
Float4 ProjectOntoPlane(Float4 p, Float4 n) {
  Float4 r = p - n * Dot3(n, p);
  r.w = p.w;
  return r;
}

Float4 SubtractScaled(Float4 p, Float4 v, float s) { return p - v * s; }

// Call once per node in order, with the cursor below count: each call advances the cursor, and
// mode 0 also carries its side vectors over to the next call. A new strip needs cursor and first
// set back.
void OrientStripNode(uint32_t mode, S_STRIP_STATE& state, Float4* edge0, Float4* edge1) {
  const int32_t k = state.cursor;
  if (mode == 0) {
    auto sideAt = [&](int32_t j, Float4 previous) {
      // The last node starts no segment, and a segment that points at the eye or has no length
      // gives a near-zero cross product. Both reuse the previous side, so the strip keeps its
      // width instead of collapsing.
      if (j + 1 >= state.count) return previous;
      const Float4 s = Cross3(state.eye - state.nodes[j], state.nodes[j + 1] - state.nodes[j]);
      return Dot3(s, s) <= kParticleEpsilon ? previous : Normalized3(s);
    };
    if (state.first) {
      state.side = sideAt(k, state.previousSide);
      state.first = false;
    }
    // The end edge of one segment is the start edge of the next, so neighbouring segments meet
    // without a gap. With 3 nodes, call 0 uses the sides of segments 0 and 1, and call 1 repeats
    // the side of segment 1 at both ends.
    const Float4 current = state.side;
    const Float4 next = k + 2 < state.count ? sideAt(k + 1, current) : current;
    *edge0 = current;
    *edge1 = next;
    state.previousSide = current;
    state.side = next;
  } else if (mode == 1) {
    // At the last node the neighbour index is held at k, so both edges are equal. The w values are
    // set after normalizing so that they carry the node's w unscaled.
    const int32_t j = k + 1 < state.count ? k + 1 : k;
    Float4 a = Normalized3(state.directions[k]);
    Float4 b = Normalized3(state.directions[j]);
    a.w = state.nodes[k].w;
    b.w = state.nodes[j].w;
    *edge0 = a;
    *edge1 = b;
  } else {
    *edge0 = state.fixedSide;
    *edge1 = state.fixedSide;
  }
  ++state.cursor;
}

}  // namespace obgl
