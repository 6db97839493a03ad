/*
 * Builds, steps, clones and frees an effect whose working state sits in one block of self-relative
 * links, so a plain memcpy can move it. Both loaders and Clone copy the bytes in behind a new
 * object, clear the run-time words, register a handle, bind the elements and end in ResetBlock;
 * stepping relies on all of that being done. One step is StepFront followed by StepBack, which
 * share the fade words and member records in the block. Outside calls fan out over the top-level
 * elements through per-type operation tables, or reach members by message id. Separately, an
 * atomic registry holds two collision functions that the deferred call objects look up when
 * invoked.
 */
#include "engine/effect/particle/particle_effect.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/effect/effect_message.h"
#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/element_op_table.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/force_field.h"
#include "engine/effect/particle/particle_emitter.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle/particle_runtime_ops.h"
#include "engine/effect/particle_element.h"
#include "engine/effect/particle_instance_block.h"

namespace obgl {
namespace {

constexpr S_ALLOCATION_TAG kParticleEffectTag{9, 0};
// The block starts on this boundary behind the object.
constexpr size_t kParticleBlockAlignment = 16;
// The object size rounded up to a multiple of 16: an object of 200 bytes would give (200 + 15) &
// ~15 = 208, so the block starts 208 bytes into the storage.
constexpr size_t kParticleEffectBytes =
    (sizeof(CParticleEffect) + kParticleBlockAlignment - 1) & ~(kParticleBlockAlignment - 1);

// Trackers of effects updated outside any reference table's reach resolve nothing.
const CEffectReferenceTable& ParticleEffectNoReferences() {
  static const CEffectReferenceTable table;
  return table;
}

// Falls back to a shared default table when the runtime has none set, so callers can bind a
// reference without testing for null.
const CEffectReferenceTable& ReferencesOfThread() {
  const CEffectReferenceTable* table = ElementRuntime().expr.References();
  return table != nullptr ? *table : ParticleEffectNoReferences();
}

uint32_t MemberCount(const uint8_t* block, uint32_t list) { return RecordU32(block, list); }

// Two links are followed: the one behind the count leads to the link array, and slot `index` of
// that array leads to the member, measured from the array itself. Index 2 therefore reads the link
// at byte 8 of the array. An index at or past the count gives null.
void* Member(uint8_t* block, uint32_t list, uint32_t index) {
  if (index >= MemberCount(block, list)) return nullptr;
  void* links = RelativeTarget(block, list + 4);
  return links == nullptr ? nullptr : RelativeTarget(links, 4 * static_cast<std::ptrdiff_t>(index));
}

// These accessors return references into the block, not copies, so a write through one is at once
// visible to every other reader of the same word. The mode is 16 bits wide, the other fade words
// 32.
int16_t& FadeModeWord(uint8_t* block) { return RecordField<int16_t>(block, kBlockFadeModeOffset); }
uint32_t& FadeActiveWord(uint8_t* block) {
  return RecordField<uint32_t>(block, kBlockFadeActiveOffset);
}
float& FadeTime(uint8_t* block) { return RecordField<float>(block, kBlockFadeTimeOffset); }
float& FadeClock(uint8_t* block) { return RecordField<float>(block, kBlockFadeClockOffset); }
float& FadeLevelOf(uint8_t* block) { return RecordField<float>(block, kBlockFadeLevelOffset); }

// Checks each link before the record it leads to, and stops at the first failure. An empty list
// passes without its link array being looked at, so a block may leave that link unset when the
// count is 0.
bool VerifyMemberList(const S_EFFECT_BLOCK& block, uint32_t list,
                      bool (*verify)(const S_EFFECT_BLOCK&, uint32_t)) {
  uint32_t count = 0;
  block.Read(list, &count);
  uint32_t links = 0;
  if (count != 0 && !block.Link(list + 4, &links)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    if (!block.Link(links + 4 * i, &at) || !verify(block, at)) return false;
  }
  return true;
}

// The registered collision calls, read by the effect channels' threads.
struct ParticleCollisionRegistry {
  std::atomic<decltype(S_PARTICLE_COLLISION_CALLS::pairContacts)> pairContacts{nullptr};
  std::atomic<decltype(S_PARTICLE_COLLISION_CALLS::broadphase)> broadphase{nullptr};
};
ParticleCollisionRegistry& CollisionRegistry() {
  static ParticleCollisionRegistry registry;
  return registry;
}

// Calls visit(element) for every element of the block, a group's children after the group.
template <typename Visit>
void ForEachBlockElement(S_PARTICLE_ELEMENT* e, int depth, Visit& visit) {
  visit(e);
  if (!IsGroupType(TypeOf(e)) || depth + 1 >= kMaxElementDepth) return;
  for (int32_t i = 0; S_PARTICLE_ELEMENT* child = GroupChild(e, i); ++i) {
    ForEachBlockElement(child, depth + 1, visit);
  }
}

// Every element's run-time records (motion graph, frame controller, group members) are sound; the
// block's layout was verified before. The walk only reads the block.
bool VerifyBlockRuntimeRecords(uint8_t* block, uint32_t size) {
  const S_EFFECT_BLOCK image{block, size};
  bool ok = true;
  auto visit = [&](S_PARTICLE_ELEMENT* e) {
    const auto at = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(e) - block);
    // After the first failure the walk goes on, but `ok` short-circuits and no further record is
    // checked.
    ok = ok && VerifyElementRuntimeRecords(image, at);
  };
  for (uint32_t i = 0; i < InstanceElementCount(block); ++i) {
    ForEachBlockElement(InstanceElement(block, i), 0, visit);
  }
  return ok;
}

}  // namespace

void RegisterParticleCollisionCalls(const S_PARTICLE_COLLISION_CALLS& calls) {
  CollisionRegistry().pairContacts.store(calls.pairContacts, std::memory_order_release);
  CollisionRegistry().broadphase.store(calls.broadphase, std::memory_order_release);
}

void ClearParticleCollisionCalls() { RegisterParticleCollisionCalls({}); }

bool ParticleCollisionCallsRegistered() {
  return CollisionRegistry().pairContacts.load(std::memory_order_acquire) != nullptr &&
         CollisionRegistry().broadphase.load(std::memory_order_acquire) != nullptr;
}

uint32_t CDeferredPairContacts::operator()() const {
  // The pointer is loaded once into a local, and both the test and the call use that copy, so a
  // clear on another thread in between cannot turn it into a null call.
  const auto call = CollisionRegistry().pairContacts.load(std::memory_order_acquire);
  return call != nullptr ? call(handler_, pair_, table_) : 0;
}

uint32_t CDeferredBroadphase::operator()() const {
  const auto call = CollisionRegistry().broadphase.load(std::memory_order_acquire);
  return call != nullptr ? call(handler_, input_, output_, table_) : 0;
}

// The order of the checks matters: the stored size must equal the real one, then the element
// layout must hold, and only then are elements walked and the member lists read, since those steps
// follow links found in the block.
bool VerifyParticleEffectBlock(const uint8_t* block, uint32_t size) {
  const S_EFFECT_BLOCK image{block, size};
  uint32_t stored = 0;
  if (!image.Read(kBlockSizeOffset, &stored) || stored != size ||
      !VerifyParticleInstanceBlock(image, 0, 0)) {
    return false;
  }
  return VerifyBlockRuntimeRecords(const_cast<uint8_t*>(block), size) &&
         VerifyMemberList(image, kBlockMemberAOffset,
                          [](const S_EFFECT_BLOCK& b, uint32_t at) {
                            return VerifyParticleEmitterRecord(b, at);
                          }) &&
         VerifyMemberList(image, kBlockMemberBOffset,
                          [](const S_EFFECT_BLOCK& b, uint32_t at) {
                            return VerifyParticleGeneratorRecord(b, at, 0);
                          }) &&
         VerifyMemberList(image, kBlockMemberDOffset, [](const S_EFFECT_BLOCK& b, uint32_t at) {
           return VerifyForceFieldRecord(b, at, 0);
         });
}

// Makes a header-only object without block or handle. The loaders keep one on the stack to read
// the header into, and its destructor then has nothing to unbind or remove.
CParticleEffect::CParticleEffect(int32_t option) : CEffect(kEffectKindParticle, option) {}

// Only the CEffect part is taken from `header`; handle, node lookup, images and placement start at
// their defaults. Clone copies the ones it wants by hand, so a new member that a clone must keep
// needs a line there.
CParticleEffect::CParticleEffect(const CParticleEffect& header, uint8_t* block)
    : CEffect(header), IEffectOwnerLinks(), block_(block) {}

// A non-null block means its elements are to be shut down, so a path that fails before the block
// is verified must set block_ to null first. The elements are unbound while the handle is still
// registered.
CParticleEffect::~CParticleEffect() {
  if (block_ != nullptr) Unbind();
  if (handle_ != kNoEffectHandle) {
    CEffectRuntimeHandles::Instance().Remove(handle_, EffectRuntimeKind::ParticleEffect);
  }
}

// The returned effect points at a block that is still raw memory. The caller has to fill it, or
// null block_, before Free, because the destructor would otherwise walk it as elements.
CParticleEffect* CParticleEffect::Allocate(const CParticleEffect& header,
                                           IMemoryAllocator* allocator, uint32_t blockSize) {
  void* storage = allocator->Allocate(kParticleEffectBytes + blockSize, kParticleEffectTag);
  if (storage == nullptr) return nullptr;
  auto* block = static_cast<uint8_t*>(storage) + kParticleEffectBytes;
  return new (storage) CParticleEffect(header, block);
}

void CParticleEffect::Free() {
  // The allocator is fetched first because it is read from the object, which is gone after the
  // destructor call. Object and block share one allocation, so a single Free returns both.
  IMemoryAllocator* allocator = Allocator();
  this->~CParticleEffect();
  allocator->Free(this);
}

CParticleEffect* CParticleEffect::Finish(CParticleEffect* effect, uint32_t elementOption) {
  // Nothing the file stored in a run-time word survives: no element runs before this.
  if (!VerifyParticleEffectBlock(effect->block_, effect->BlockSize())) {
    // Keeps the destructor from following the links of a block that was just refused.
    effect->block_ = nullptr;
    effect->Free();
    return nullptr;
  }
  ClearInstanceRuntime(effect->block_);
  RecordField<uint32_t>(effect->block_, kBlockOwnerOffset) = kNoEffectHandle;
  effect->handle_ =
      CEffectRuntimeHandles::Instance().Add(effect, EffectRuntimeKind::ParticleEffect);
  // From here on Free does the full cleanup: block_ is set, so every top-level element is shut
  // down, including those Bind did not reach, and the handle is removed if one was given.
  if (effect->handle_ == kNoEffectHandle || !effect->Bind(elementOption)) {
    effect->Free();
    return nullptr;
  }
  effect->ResetBlock();
  return effect;
}

CParticleEffect* CParticleEffect::CreateFromMemory(const uint8_t** cursor, const uint8_t* end,
                                                   IMemoryAllocator* allocator, int32_t option,
                                                   uint32_t elementOption) {
  if (allocator == nullptr || cursor == nullptr || *cursor == nullptr || end < *cursor ||
      static_cast<size_t>(end - *cursor) < kEffectHeaderBytes + 4) {
    return nullptr;
  }
  CParticleEffect header(option);
  const uint8_t* at = header.LoadHeaderFromMemory(*cursor, allocator, option);
  uint32_t size = 0;
  std::memcpy(&size, at, sizeof(size));
  // The size counts its own four bytes, and `at` still points at them, so the whole block
  // including the size word is copied below. Sizes smaller than the block header are refused, as
  // the fixed offsets would reach past the block.
  if (size < kBlockHeaderBytes || size > static_cast<size_t>(end - at)) return nullptr;
  CParticleEffect* effect = Allocate(header, allocator, size);
  if (effect == nullptr) return nullptr;
  std::memcpy(effect->block_, at, size);
  effect = Finish(effect, elementOption);
  // The caller's cursor moves only on success; after any failure it still points at the effect's
  // header.
  if (effect != nullptr) *cursor = at + size;
  return effect;
}

CParticleEffect* CParticleEffect::CreateFromStream(IInputStream& stream,
                                                   IMemoryAllocator* allocator, int32_t option,
                                                   uint32_t elementOption) {
  if (allocator == nullptr) return nullptr;
  CParticleEffect header(option);
  if (!header.LoadHeader(stream, allocator, option)) return nullptr;
  uint32_t size = 0;
  if (stream.Read(&size, 0, sizeof(size)) != sizeof(size)) return nullptr;
  // The size comes from the file: it may not ask for more than the file still holds.
  const uint64_t left = stream.BytesLeft();
  // The size word is already consumed but counted in `size`, hence the + 4: with 996 bytes left, a
  // block of up to 1000 is accepted. A stream of unknown length gets the fixed limit instead,
  // which the next line also applies to known lengths.
  const uint64_t bound = left == IInputStream::kUnknownLength ? kMaxParticleBlockBytes : left + 4;
  if (size < kBlockHeaderBytes || size > bound || size > kMaxParticleBlockBytes) return nullptr;
  CParticleEffect* effect = Allocate(header, allocator, size);
  if (effect == nullptr) return nullptr;
  // The size word has left the stream, so it is put back by hand and the read below fills the
  // block from byte 4 on.
  std::memcpy(effect->block_, &size, sizeof(size));
  if (stream.Read(effect->block_, sizeof(size), size - 4) != size - 4) {
    effect->block_ = nullptr;
    effect->Free();
    return nullptr;
  }
  return Finish(effect, elementOption);
}

CEffect* CParticleEffect::Clone(int32_t, IMemoryAllocator* allocator, uint32_t elementOption) {
  if (allocator == nullptr) return nullptr;
  const uint32_t size = BlockSize();
  CParticleEffect* copy = Allocate(*this, allocator, size);
  if (copy == nullptr) return nullptr;
  // The copy-constructed header carries the source's allocator. It must be replaced before any
  // Free, which would otherwise hand this storage to the wrong allocator.
  copy->SetAllocator(allocator);
  copy->nodeLookup_ = nodeLookup_;
  copy->nodeUser_ = nodeUser_;
  copy->images_ = images_;
  copy->placement_ = placement_;
  copy->placed_ = placed_;
  std::memcpy(copy->block_, block_, size);
  // The copy's element words name this effect's pools and renderers: they start afresh.
  ClearInstanceRuntime(copy->block_);
  copy->handle_ = CEffectRuntimeHandles::Instance().Add(copy, EffectRuntimeKind::ParticleEffect);
  if (copy->handle_ == kNoEffectHandle || !copy->Bind(elementOption)) {
    copy->Free();
    return nullptr;
  }
  copy->ResetBlock();
  return copy;
}

void CParticleEffect::Release() { Free(); }

// Motion is bound in a second pass, after every top-level element has been prepared, and that pass
// also descends into groups. On false the elements are left half done, and the callers free the
// effect, which shuts them down.
bool CParticleEffect::Bind(uint32_t elementOption) {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    InitElement(e);
    if (!PrepareElement(e, Allocator(), elementOption)) return false;
  }
  auto bind = [](S_PARTICLE_ELEMENT* e) { BindElementMotion(e); };
  for (uint32_t i = 0; i < ElementCount(); ++i) ForEachBlockElement(Element(i), 0, bind);
  return true;
}

void CParticleEffect::Unbind() {
  for (uint32_t i = 0; i < ElementCount(); ++i) ShutdownElement(Element(i), Allocator());
}

// Puts the block back to its starting state without allocating or binding. The owner word is
// written first, so the member resets that follow find this effect's handle in the block.
void CParticleEffect::ResetBlock() {
  RecordField<uint32_t>(block_, kBlockOwnerOffset) = handle_;
  EffectElementRuntime& runtime = ElementRuntime();
  ParticleEmitterEnvironment env{&runtime.expr, &ReferencesOfThread(), this, images_};
  for (uint32_t i = 0; i < EmitterCount(); ++i) CParticleEmitter(Emitter(i), env).Reset();
  for (uint32_t i = 0; i < GeneratorCount(); ++i) {
    CParticleGenerator(Generator(i), runtime.expr).Reset();
  }
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    ElementOps(e).reset(e);
  }
  for (uint32_t i = 0; i < FieldCount(); ++i) {
    ResetFieldObject(runtime.expr, FieldObject(i), ReferencesOfThread(), this);
  }
  // Only the running part of the fade is reset; mode and duration stay as loaded, so BeginFadeOut
  // works again after a Reset.
  FadeActiveWord(block_) = 0;
  FadeClock(block_) = 0.0f;
  FadeLevelOf(block_) = 1.0f;
}

void CParticleEffect::Reset() {
  CEffect::Reset();
  ResetBlock();
}

void CParticleEffect::UpdateFixedSteps() {
  CEffect::UpdateFixedSteps();
  // Count and length come from the block: 30 steps of 0.1 run the system 3 seconds ahead in this
  // one call. A count of 0 runs none.
  const uint32_t steps = RecordU32(block_, kBlockStepCountOffset);
  const float dt = RecordField<float>(block_, kBlockStepLengthOffset);
  for (uint32_t i = 0; i < steps; ++i) RunPhases(dt);
}

void CParticleEffect::SetMeshContainer(CEffectMeshContainer* container) {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    ElementOps(e).setMeshContainer(e, container);
  }
}

// A linear fade derives the level from the clock: with duration 2 and the clock going from 0.5 to
// 1.0, the level is (2 - 1) / 2 = 0.5. Any other mode shrinks the level itself by 3 * dt /
// duration per step: duration 2 and dt 0.1 take 1.0 to 0.85, then to 0.7225. A duration of 0 gives
// level 0 at once in both.
void CParticleEffect::FadeStep(float dt) {
  float& clock = FadeClock(block_);
  float& level = FadeLevelOf(block_);
  const float duration = FadeTime(block_);
  clock += dt;
  if (FadeModeWord(block_) == kFadeLinear) {
    level = clock < duration ? (duration - clock) / duration : 0.0f;
  } else {
    level = duration > 0.0f ? level - level * 3.0f * dt / duration : 0.0f;
  }
  // `level` refers to the block, so IsAlive already sees the new value. As kFadeEndLevel lies
  // below kFadeDeadLevel, IsAlive then ignores the emitters, and only live particles hold the end
  // back. Until they are gone the fade stays active. With small steps from level 1, the non-linear
  // mode needs about 3.8 durations to get this low.
  if (level < kFadeEndLevel && !IsAlive()) {
    for (uint32_t i = 0; i < ElementCount(); ++i) {
      S_PARTICLE_ELEMENT* e = Element(i);
      ElementOps(e).stop(e, dt, 1);
    }
    ClearStateBits(kEffectStateEnabled);
    FadeActiveWord(block_) = 0;
  }
}

void CParticleEffect::SetMatrix(void* argument) {
  if (argument == nullptr) return;
  Matrix44 world;
  std::memcpy(&world, argument, sizeof(world));
  Matrix44 local;
  std::memcpy(&local, LocalMatrix(), sizeof(local));
  // The product is taken now and stored, so a later change of the effect's own matrix shows in the
  // placement only after the next SetMatrix.
  placement_ = MatrixProduct(local, world);
  placed_ = true;
}

void CParticleEffect::StepFront(float dt) {
  if (FadeActiveWord(block_) != 0) FadeStep(dt);
  EffectElementRuntime& runtime = ElementRuntime();
  const ParticleEmitterEnvironment env{&runtime.expr, &ReferencesOfThread(), this, images_};
  for (uint32_t i = 0; i < EmitterCount(); ++i)
    CParticleEmitter(Emitter(i), env).Track(dt, Placement());
  for (uint32_t i = 0; i < FieldCount(); ++i) {
    UpdateFieldObject(runtime.expr, FieldObject(i), ReferencesOfThread(), this, dt);
  }
}

void CParticleEffect::StepBack(float dt, int32_t final) {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    // Types without a simulate entry in the role table are skipped.
    if (const auto simulate = ParticleElementRoles[e->type].simulate) simulate(e, dt, final);
  }
  EffectElementRuntime& runtime = ElementRuntime();
  const ParticleEmitterEnvironment env{&runtime.expr, &ReferencesOfThread(), this, images_};
  // Emitters step after the elements, so what they emit here has not been through the simulation
  // loop of the same step.
  for (uint32_t i = 0; i < EmitterCount(); ++i) CParticleEmitter(Emitter(i), env).Step(dt);
}

void CParticleEffect::RunPhases(float dt) {
  StepFront(dt);
  StepBack(dt, 1);
}

void CParticleEffect::Update(float dt) { RunPhases(dt); }

void CParticleEffect::Submit(IEffectEngine* target, const void* view) {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    ElementOps(e).submit(e, target, view);
  }
}

void CParticleEffect::Broadcast() {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    ElementOps(e).refreshRenderFlag(e);
  }
}

void CParticleEffect::CollectBounds(void* bounds) {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    ElementOps(e).collect(e, bounds);
  }
}

void CParticleEffect::CountParticles(int32_t* live, int32_t* capacity) {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_COUNT count;
    // The qualifier is needed because the member function of the same name hides the free one.
    // Counts are added to the caller's totals, not stored, so the caller sets them to zero first
    // and can sum over several effects.
    obgl::CountParticles(Element(i), &count);
    if (live != nullptr) *live += static_cast<int32_t>(count.live);
    if (capacity != nullptr) *capacity += static_cast<int32_t>(count.capacity);
  }
}

int32_t CParticleEffect::HandleMessage(uint32_t id, void* argument, int32_t count) {
  if (((id >> 8) & 0xFFu) == kEffectBaseReceiver)
    return CEffect::HandleMessage(id, argument, count);
  return RouteMessage(id, argument, count);
}

// The id splits into member index (byte 3), receiver kind (byte 1) and command (byte 0). For
// 0x02009403 the kind is 0x94 = 148, a force field, the index is 2 and the command 3. An unknown
// kind returns the id itself, as a refused index does.
int32_t CParticleEffect::RouteMessage(uint32_t id, void* argument, int32_t count) {
  const uint32_t kind = (id >> 8) & 0xFFu;
  const uint32_t index = id >> 24;
  uint32_t members = 0;
  switch (kind) {
    case kMemberKindEmitter:
      members = EmitterCount();
      break;
    case kMemberKindGenerator:
      members = GeneratorCount();
      break;
    case kMemberKindElements:
    case kMemberKindParticleElements:
      members = ElementCount();
      break;
    case kMemberKindField:
      members = FieldCount();
      break;
    default:
      return static_cast<int32_t>(id);
  }
  // An index naming no member is refused: the message comes back unanswered.
  if (index != kMemberIndexAll && index >= members) return static_cast<int32_t>(id);
  EffectElementRuntime& runtime = ElementRuntime();
  const ParticleEmitterEnvironment env{&runtime.expr, &ReferencesOfThread(), this, images_};
  // Both element kinds share the default case, and the handler gets the full id. Fields get only
  // the command byte, the value's type and its integer payload, with 0 for both when there is no
  // argument.
  const auto deliver = [&](uint32_t i) -> int32_t {
    switch (kind) {
      case kMemberKindEmitter:
        return CParticleEmitter(Emitter(i), env).Command(id, argument);
      case kMemberKindGenerator:
        return CParticleGenerator(Generator(i), runtime.expr).HandleMessage(id, argument);
      case kMemberKindField: {
        const auto* value = static_cast<const S_EFFECT_MESSAGE*>(argument);
        const int32_t sourceType = value != nullptr ? static_cast<int32_t>(value->type) : 0;
        const int32_t v = value != nullptr ? value->payload.integer : 0;
        return HandleFieldMessage(runtime.expr, FieldObject(i), ReferencesOfThread(), this,
                                  static_cast<int32_t>(id & 0xFFu), sourceType, v)
                   ? 1
                   : 0;
      }
      default: {
        S_PARTICLE_ELEMENT* e = Element(i);
        return ElementOps(e).handleMessage(e, id, argument, count);
      }
    }
  };
  if (index != kMemberIndexAll) return deliver(index);
  int32_t result = 0;
  // A message to all members returns the last member's answer, and 0 when there are none; earlier
  // answers are dropped.
  for (uint32_t i = 0; i < members; ++i) result = deliver(i);
  return result;
}

void CParticleEffect::AdvanceEmitters(float amount) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // amounts.
  if (!(amount > 0.0f)) return;
  EffectElementRuntime& runtime = ElementRuntime();
  const ParticleEmitterEnvironment env{&runtime.expr, &ReferencesOfThread(), this, images_};
  // Only whole units are emitted and the fraction is not carried over: 2.7 emits 2.
  const float whole = std::trunc(amount);
  for (uint32_t i = 0; i < EmitterCount(); ++i) CParticleEmitter(Emitter(i), env).Emit(whole, 0.0f);
}

void CParticleEffect::Emit(void* valueRecord) {
  if (valueRecord == nullptr) return;
  const auto& burst = *static_cast<const S_GENERATOR_BURST*>(valueRecord);
  EffectElementRuntime& runtime = ElementRuntime();
  for (uint32_t i = 0; i < GeneratorCount(); ++i) {
    CParticleGenerator(Generator(i), runtime.expr).EmitBurst(burst);
  }
}

void CParticleEffect::BeginFadeOut() {
  // A fade already running is left as it is, so repeated calls do not restart it.
  if (FadeModeWord(block_) == kFadeNone || FadeActiveWord(block_) != 0) return;
  FadeActiveWord(block_) = 1;
  const float duration = FadeTime(block_);
  // The clock is set to the point where a linear fade would have the current level, so the fade
  // goes on without a jump: duration 4 at level 0.75 starts at 4 - 3 = 1, and a step of 0.5 gives
  // (4 - 1.5) / 4 = 0.625. Other modes work from the level and need no such start.
  FadeClock(block_) =
      FadeModeWord(block_) == kFadeLinear ? duration - FadeLevelOf(block_) * duration : 0.0f;
}

void CParticleEffect::SetFadeLevel(float level) {
  FadeLevelOf(block_) = level;
  // During a linear fade the clock has to follow, or the next FadeStep would compute the level
  // from the old clock and undo this call. Duration 2 and level 0.25 give clock 1.5.
  if (FadeActiveWord(block_) != 0 && FadeModeWord(block_) == kFadeLinear) {
    const float duration = FadeTime(block_);
    FadeClock(block_) = duration - duration * level;
  }
}

// Live particles count at any fade level. Without them, a level under kFadeDeadLevel means dead
// even if an emitter still emits; above it, one emitting emitter is enough.
bool CParticleEffect::IsAlive() {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    if (ElementOps(e).hasLiveParticles(e)) return true;
  }
  if (FadeLevelOf(block_) < kFadeDeadLevel) return false;
  EffectElementRuntime& runtime = ElementRuntime();
  const ParticleEmitterEnvironment env{&runtime.expr, &ReferencesOfThread(), this, images_};
  for (uint32_t i = 0; i < EmitterCount(); ++i) {
    if (CParticleEmitter(Emitter(i), env).IsEmitting()) return true;
  }
  return false;
}

bool CParticleEffect::HasRenderableElement() const {
  for (uint32_t i = 0; i < ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* e = Element(i);
    if (ElementOps(e).isRenderable(e)) return true;
  }
  return false;
}

EffectHandle CParticleEffect::FindNode(int32_t id) const {
  if (id < 0 || nodeLookup_ == nullptr) return kNoEffectHandle;
  return nodeLookup_(nodeUser_, id);
}

float CParticleEffect::Level() const { return FadeLevelOf(block_); }

// Read from the block's own size word, so it needs a non-null block. Verification has matched that
// word to the real size, which lets Clone use it as the copy length.
uint32_t CParticleEffect::BlockSize() const { return RecordU32(block_, kBlockSizeOffset); }
uint32_t CParticleEffect::EmitterCount() const { return MemberCount(block_, kBlockMemberAOffset); }
S_PARTICLE_EMITTER* CParticleEffect::Emitter(uint32_t index) const {
  return static_cast<S_PARTICLE_EMITTER*>(Member(block_, kBlockMemberAOffset, index));
}
uint32_t CParticleEffect::GeneratorCount() const {
  return MemberCount(block_, kBlockMemberBOffset);
}
S_PARTICLE_GENERATOR* CParticleEffect::Generator(uint32_t index) const {
  return static_cast<S_PARTICLE_GENERATOR*>(Member(block_, kBlockMemberBOffset, index));
}
uint32_t CParticleEffect::ElementCount() const { return InstanceElementCount(block_); }
S_PARTICLE_ELEMENT* CParticleEffect::Element(uint32_t index) const {
  return InstanceElement(block_, index);
}
uint32_t CParticleEffect::FieldCount() const { return MemberCount(block_, kBlockMemberDOffset); }
void* CParticleEffect::FieldObject(uint32_t index) const {
  return Member(block_, kBlockMemberDOffset, index);
}
bool CParticleEffect::Fading() const { return RecordU32(block_, kBlockFadeActiveOffset) != 0; }
float CParticleEffect::FadeLevel() const { return FadeLevelOf(block_); }

}  // namespace obgl
