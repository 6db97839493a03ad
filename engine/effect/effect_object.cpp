/*
 * Builds effect objects from a stream, from a loaded data image or from another object, and drives
 * them afterwards. An object and its containers share one memory block; each container owns an
 * array of effects and fans calls and messages out to them. The message id steers the path: a
 * container handles some commands itself and passes others to one effect or to all, which get the
 * whole id. A container updates its effects once its start delay has passed, and submits them only
 * after that. A failed build is undone by DestroyParts, a finished object by Destroy.
 */
#include "engine/effect/effect_object.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/element_cells.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_op_table.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle/particle_emitter.h"
#include "engine/effect/particle_instance_block.h"
#include "engine/math/transform_math.h"

namespace obgl {

namespace {

// The object header is rounded so that its containers keep the block's alignment.
constexpr size_t kEffectObjectHeaderBytes = (sizeof(CEffectObject) + 15) / 16 * 16;
// In the effect byte of a message id this value addresses all the effects of a container, so no
// single effect can be reached as number 255.
constexpr uint32_t kEffectIndexAll = 255;

// The rest of one effect file: reads stop at the file's stated end, so that nothing in it
// (an effect count, an instance block size) can claim bytes that belong to what follows.
class CEffectFileWindow final : public IInputStream {
 public:
  CEffectFileWindow(IInputStream& inner, uint32_t limit) : inner_(inner), left_(limit) {}

  // Takes the smaller of the two, so a stream cut short is noticed as well as the file's own end.
  uint64_t BytesLeft() const override { return std::min<uint64_t>(left_, inner_.BytesLeft()); }
  uint32_t Skip(uint32_t count) override { return Took(inner_.Skip(Clamp(count))); }
  // At the end of the window the inner stream is not touched, since a byte read there would belong
  // to what follows.
  uint32_t ReadByte(uint8_t* out) override { return left_ == 0 ? 0 : Took(inner_.ReadByte(out)); }
  uint32_t Read(void* buffer, uint32_t offset, uint32_t count) override {
    return Took(inner_.Read(buffer, offset, Clamp(count)));
  }

 private:
  // Every request is cut to the window before it goes to the inner stream, so a read across the
  // end comes back short and its caller sees a failure.
  uint32_t Clamp(uint32_t count) const { return std::min(count, left_); }
  // Charges the bytes really delivered, not those asked for. As requests are clamped first, left_
  // does not drop below 0.
  uint32_t Took(uint32_t n) {
    left_ -= n;
    return n;
  }

  IInputStream& inner_;
  uint32_t left_;
};

bool ReadContainerWord(IInputStream& stream, uint32_t* out) {
  return stream.Read(out, 0, sizeof(*out)) == sizeof(*out);
}

// How many effects the bytes still to come can hold at most.
uint64_t EffectRoom(uint64_t bytesLeft) {
  // A stream of unknown length gives no bound of its own, so the fixed limit stands in for it.
  return bytesLeft == IInputStream::kUnknownLength ? kContainerMaxEffects
                                                   : bytesLeft / kEffectRecordMinBytes;
}

// The argument is not an address here: its low 32 bits are the bits of a float.
float FloatFromArgumentWord(const void* argument) {
  return std::bit_cast<float>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument)));
}

// Packs the member into bits 24 to 31, the effect into 16 to 23 and the command below: effect 1
// and member 2 give 0x02010000 plus `low`. Nothing is masked, so an effect above 255 would spill
// into the member byte.
constexpr uint32_t EffectObjectMessageId(uint32_t low, uint32_t effect, uint32_t member) {
  return (member << 24) | (effect << 16) | low;
}

// The placement flags of an emit request and how many of its two pointers they use.
int32_t EmitRequestWords(int32_t flags) {
  switch (flags) {
    case 0:
      return 0;
    case 1:
    case 2:
      return 1;
    case 5:
    case 6:
    case 10:
      return 2;
    default:
      return -1;
  }
}

// Returns false for unknown flags and leaves `out` as it was. Pointers that the flags do not use
// are set to null, whatever the caller passed: flags 1 keep the transform and drop the source.
bool MakeEmitRequest(float count, int32_t flags, const float* transform, const float* source,
                     S_EMITTER_TRANSFORM_REQUEST* out) {
  const int32_t words = EmitRequestWords(flags);
  if (words < 0) return false;
  out->count = count;
  out->flags = flags;
  out->transform = words >= 1 ? transform : nullptr;
  out->source = words >= 2 ? source : nullptr;
  return true;
}

// Null stands both for no effect and for an effect of another kind, so callers need a single test.
CParticleEffect* AsParticleEffect(CEffect* effect) {
  return effect != nullptr && effect->Kind() == kEffectKindParticle
             ? static_cast<CParticleEffect*>(effect)
             : nullptr;
}

// Adds the state numbers of an element and, for a group, those of its children. Elements without a
// command template or without a state number add nothing.
void CollectElementStateNumbers(S_PARTICLE_ELEMENT* e, EffectStateSet* numbers, int depth) {
  if (const S_EFFECT_DRAW_CMD* command = ElementCommandTemplate(e)) {
    const int32_t number = StateNumberOfMaterialKind(command->materialKind);
    if (number != kNoStateNumber) numbers->set(static_cast<size_t>(number));
  }
  // Loading bounds the nesting; the same bound keeps a walk finite here.
  if (!IsGroupElement(e) || depth + 1 >= kMaxElementDepth) return;
  // The child list has no count; the first null child ends it.
  for (int32_t i = 0; S_PARTICLE_ELEMENT* child = GroupChild(e, i); ++i) {
    CollectElementStateNumbers(child, numbers, depth + 1);
  }
}

// Reaches an element directly in an instance block, without an effect or a container in between.
// The element's own handler decides the result, which is false if the block, type or index is
// refused beforehand.
bool ExchangeBlockRenderParams(uint8_t* block, uint32_t id, uint32_t element, uint32_t type,
                               void* record) {
  if (block == nullptr || !HasExchangeableRenderParams(type) ||
      element >= InstanceElementCount(block)) {
    return false;
  }
  S_PARTICLE_ELEMENT* e = InstanceElement(block, element);
  S_ELEMENT_COMMAND command{type, 0, record};
  return ElementOps(e).handleMessage(e, id, &command, 1) != 0;
}

}  // namespace

bool SetBlockElementRenderParams(uint8_t* block, uint32_t element, uint32_t type, void* record) {
  return ExchangeBlockRenderParams(block, kMessageSetRenderParams, element, type, record);
}

bool GetBlockElementRenderParams(uint8_t* block, uint32_t element, uint32_t type, void* record) {
  return ExchangeBlockRenderParams(block, kMessageGetRenderParams, element, type, record);
}

// ---- container ---------------------------------------------------------------------------

CEffectContainer::CEffectContainer() { context_[kContainerContextSelf] = this; }

CEffectContainer::~CEffectContainer() { ReleaseEffects(); }

// Makes room for `count` effects but leaves effectCount_ at 0. The callers raise it with each
// effect stored, so ReleaseEffects sees just the filled entries if a load stops halfway.
bool CEffectContainer::AllocateEffects(uint32_t count, IMemoryAllocator* allocator) {
  allocator_ = allocator;
  effectCount_ = 0;
  if (count == 0) return true;
  effects_ =
      static_cast<CEffect**>(allocator->AllocateZeroed(sizeof(CEffect*) * count, kEffectDataTag));
  return effects_ != nullptr;
}

// Reads the matrix, the timing, the count and then the effects. On failure the effects loaded so
// far stay in the container, and its destructor releases them.
bool CEffectContainer::Load(IInputStream& stream, IMemoryAllocator* allocator, uint32_t workHeap) {
  context_[kContainerContextSelf] = this;
  uint32_t count = 0;
  if (stream.Read(&local_, 0, kEffectMatrixBytes) != kEffectMatrixBytes ||
      stream.Read(&timing_, 0, sizeof(timing_)) != sizeof(timing_) ||
      !ReadContainerWord(stream, &count)) {
    return false;
  }
  // The count comes from the file, so it is held against the limit and against the bytes left
  // before any memory is sized by it.
  if (count > kContainerMaxEffects || count > EffectRoom(stream.BytesLeft())) return false;
  if (!AllocateEffects(count, allocator)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    CEffect* effect = CEffect::CreateEffect(stream, allocator, 0, workHeap);
    if (effect == nullptr) return false;
    effects_[effectCount_++] = effect;
  }
  return true;
}

// The same record as in Load, taken from memory. The result is the position after the last effect,
// or null on failure.
const uint8_t* CEffectContainer::LoadFromMemory(const uint8_t* cursor, const uint8_t* end,
                                                IMemoryAllocator* allocator, uint32_t workHeap) {
  context_[kContainerContextSelf] = this;
  if (cursor == nullptr || end < cursor ||
      static_cast<size_t>(end - cursor) < kEffectContainerRecordMinBytes) {
    return nullptr;
  }
  // Copied rather than read in place, so the record needs no alignment.
  std::memcpy(&local_, cursor, kEffectMatrixBytes);
  std::memcpy(&timing_, cursor + kEffectMatrixBytes, sizeof(timing_));
  uint32_t count = 0;
  std::memcpy(&count, cursor + kEffectMatrixBytes + sizeof(timing_), sizeof(count));
  cursor += kEffectContainerRecordMinBytes;
  if (count > kContainerMaxEffects || count > EffectRoom(static_cast<uint64_t>(end - cursor))) {
    return nullptr;
  }
  if (!AllocateEffects(count, allocator)) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    // The call moves the cursor on past the effect it has read, which is where the next one
    // begins.
    CEffect* effect = CEffect::CreateEffectFromMemory(&cursor, end, allocator, 0, workHeap);
    if (effect == nullptr) return nullptr;
    effects_[effectCount_++] = effect;
  }
  return cursor;
}

// Copies the matrix, the timing and a clone of each effect. The colour, the parent, the submit
// mode and the context slots are not taken over; the self slot was set by the constructor.
bool CEffectContainer::CloneFrom(const CEffectContainer& source, IMemoryAllocator* allocator,
                                 uint32_t workHeap) {
  local_ = source.local_;
  timing_ = source.timing_;
  if (!AllocateEffects(source.effectCount_, allocator)) return false;
  for (uint32_t i = 0; i < source.effectCount_; ++i) {
    CEffect* from = source.effects_[i];
    CEffect* effect = from->Clone(from->Kind(), allocator, workHeap);
    if (effect == nullptr) return false;
    effects_[effectCount_++] = effect;
  }
  return true;
}

// Takes over the caller's references without adding its own. It works on an empty container; after
// a false return the effects still belong to the caller.
bool CEffectContainer::AdoptEffects(CEffect* const* effects, uint32_t count,
                                    IMemoryAllocator* allocator) {
  if (effectCount_ != 0 || effects_ != nullptr || allocator == nullptr) return false;
  if (!AllocateEffects(count, allocator)) return false;
  for (uint32_t i = 0; i < count; ++i) effects_[effectCount_++] = effects[i];
  return true;
}

void CEffectContainer::SetContext(uint32_t slot, void* pointer) {
  if (slot < kContainerContextSlots) context_[slot] = pointer;
}

void* CEffectContainer::GetContext(uint32_t slot) const {
  return slot < kContainerContextSlots ? context_[slot] : nullptr;
}

// Without a parent the node is forced to 0, so no stale node number is left behind.
void CEffectContainer::SetParent(IModelAttachment* parent, uint32_t node) {
  parent_ = parent;
  parentNode_ = parent != nullptr ? node : 0;
}

void CEffectContainer::SetActive(bool on) {
  timing_.stateFlags =
      on ? timing_.stateFlags | kEffectStateEnabled : timing_.stateFlags & ~kEffectStateEnabled;
  ForEachEffect([on](CEffect* e) { e->SetEnabled(on); });
}

// Clears the started flag and the time but not the enabled flag, so an active container goes
// through its start delay again.
void CEffectContainer::Reset() {
  timing_.stateFlags &= ~kEffectStateStarted;
  timing_.elapsed = 0.0f;
  ForEachEffect([](CEffect* e) { e->Reset(); });
}

void CEffectContainer::Update(float dt) {
  if (AdvanceTime(dt)) ForEachEffect([dt](CEffect* e) { e->Update(dt); });
}

bool CEffectContainer::AdvanceTime(float dt) {
  if (!IsActive()) return false;
  timing_.elapsed += dt;
  if (timing_.elapsed >= timing_.startDelay) timing_.stateFlags |= kEffectStateStarted;
  return IsStarted();
}

bool CEffectContainer::IsFinished() const {
  // An inactive container counts as finished, which is how Kill ends an object.
  if (!IsActive()) return true;
  // A duration of 0 or more decides by time alone, even with effects still alive. A negative one
  // means no time limit, and the effects decide below.
  if (timing_.duration >= 0.0f) return timing_.elapsed >= timing_.duration;
  // Disabled effects do not hold the container up, and a container without effects is finished at
  // once.
  for (uint32_t i = 0; i < effectCount_; ++i) {
    CEffect* e = effects_[i];
    if ((e->StateFlags() & kEffectStateEnabled) != 0 && e->IsAlive()) return false;
  }
  return true;
}

// Both conditions must hold: the start delay is over and the submit mode has its enable bit.
// SubmitAll goes around the two.
void CEffectContainer::Submit(IEffectEngine* engine, const void* view) {
  if (!IsStarted() || (submitMode_ & kContainerSubmitEnabled) == 0) return;
  SubmitAll(engine, view);
}

void CEffectContainer::SubmitAll(IEffectEngine* engine, const void* view) {
  ForEachEffect([engine, view](CEffect* e) { e->Submit(engine, view); });
}

void CEffectContainer::UpdateFixedSteps() {
  ForEachEffect([](CEffect* e) { e->UpdateFixedSteps(); });
}

void CEffectContainer::BeginFadeOut() {
  ForEachEffect([](CEffect* e) { e->BeginFadeOut(); });
}

void CEffectContainer::SetMeshContainer(CEffectMeshContainer* mesh) {
  ForEachEffect([mesh](CEffect* e) { e->SetMeshContainer(mesh); });
}

void CEffectContainer::CountParticles(int32_t* live, int32_t* capacity) const {
  ForEachEffect([live, capacity](CEffect* e) { e->CountParticles(live, capacity); });
}

void CEffectContainer::SetFadeLevel(float level) {
  ForEachEffect([level](CEffect* e) { e->SetFadeLevel(level); });
}

int32_t CEffectContainer::SumExtensionA() const {
  int32_t sum = 0;
  ForEachEffect([&sum](CEffect* e) { sum += e->GetExtensionA(); });
  return sum;
}

int32_t CEffectContainer::SumExtensionH() const {
  int32_t sum = 0;
  ForEachEffect([&sum](CEffect* e) { sum += e->GetExtensionH(); });
  return sum;
}

int32_t CEffectContainer::SumExtensionI() const {
  int32_t sum = 0;
  ForEachEffect([&sum](CEffect* e) { sum += e->GetExtensionI(); });
  return sum;
}

void CEffectContainer::SendFloatParam(uint32_t index, float value) {
  if (index >= std::size(kFloatParamTypes)) return;
  S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Real(kFloatParamTypes[index], value);
  // Real sets just the kind; this adds the byte size and leaves the kind as it was, so the getters
  // still read a float.
  message.format = static_cast<uint32_t>(EffectValueFormat::Float);
  ForEachEffect([&message](CEffect* e) { e->HandleMessage(kMessageSetMemberValue, &message, 1); });
}

// An effect index out of range is dropped without a word to the caller.
void CEffectContainer::SendTyped(uint32_t low, uint32_t effect, uint32_t member, uint32_t valueType,
                                 const void* payload, EffectValueCallback callback) {
  if (effect >= effectCount_) return;
  // The format word stays unset: the receiver converts through the callback or reads the
  // payload as its value type says.
  S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Pointer(valueType, payload);
  message.callback = callback;
  effects_[effect]->HandleMessage(EffectObjectMessageId(low, effect, member), &message, 1);
}

void CEffectContainer::SendToEffect(uint32_t effect, uint32_t member, uint32_t valueType,
                                    const void* payload, EffectValueCallback callback) {
  SendTyped(kMessageEffectValueLow, effect, member, valueType, payload, callback);
}

void CEffectContainer::SendToEffect9(uint32_t effect, uint32_t member, uint32_t valueType,
                                     const void* payload, EffectValueCallback callback) {
  SendTyped(kMessageEffectValue9Low, effect, member, valueType, payload, callback);
}

void CEffectContainer::SendToAll(uint32_t id, void* argument) {
  ForEachEffect([id, argument](CEffect* e) { e->HandleMessage(id, argument, 1); });
}

// Reaches one member of one effect, where SendFloatParam speaks to all of them.
void CEffectContainer::SendMemberFloat(uint32_t effect, uint32_t member, float value) {
  if (effect >= effectCount_) return;
  S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Real(kValueTypeMemberFloat, value);
  message.format = static_cast<uint32_t>(EffectValueFormat::Float);
  effects_[effect]->HandleMessage(EffectObjectMessageId(kMessageSetMemberValueLow, effect, member),
                                  &message, 1);
}

void CEffectContainer::SendIntegerParam(uint32_t valueType, int32_t value) {
  // Types outside the table are dropped, so this path cannot send an arbitrary value type.
  if (std::find(std::begin(kIntegerParamTypes), std::end(kIntegerParamTypes), valueType) ==
      std::end(kIntegerParamTypes)) {
    return;
  }
  S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Integer(valueType, value);
  message.format = static_cast<uint32_t>(EffectValueFormat::Int32);
  SendToAll(kMessageSetMemberValue, &message);
}

void CEffectContainer::ClearMemberValues() {
  // Each of the two value types is set to 0.0 by a message of its own, sent to all effects.
  for (const uint32_t type : {kValueTypeMemberFloat, kValueTypeCleared}) {
    S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Real(type, 0.0f);
    message.format = static_cast<uint32_t>(EffectValueFormat::Float);
    SendToAll(kMessageSetMemberValue, &message);
  }
}

void CEffectContainer::SendElementWord(uint32_t valueType, const uint32_t* word) {
  if (word == nullptr) return;
  S_EFFECT_MESSAGE message;
  message.type = valueType;
  message.format = static_cast<uint32_t>(EffectValueFormat::Raw32);
  // The word is copied into the message, so the receiver does not depend on the caller's pointer.
  // A null pointer sends nothing.
  message.payload.raw = *word;
  SendToAll(kMessageSetElementValue, &message);
}

void CEffectContainer::SendElementInteger(uint32_t valueType, int32_t value) {
  S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Integer(valueType, value);
  message.format = static_cast<uint32_t>(EffectValueFormat::Int32);
  SendToAll(kMessageSetElementValue, &message);
}

void CEffectContainer::SendElementFloat(uint32_t valueType, float value) {
  S_EFFECT_MESSAGE message = S_EFFECT_MESSAGE::Real(valueType, value);
  message.format = static_cast<uint32_t>(EffectValueFormat::Float);
  SendToAll(kMessageSetElementValue, &message);
}

// A true result means that the flags were known and the request was sent, not that an effect acted
// on it.
bool CEffectContainer::SendEmitTransformed(float count, int32_t flags, const float* transform,
                                           const float* source) {
  // The request lives on this stack frame, so receivers may use it during the call but must not
  // keep its address.
  S_EMITTER_TRANSFORM_REQUEST request;
  if (!MakeEmitRequest(count, flags, transform, source, &request)) return false;
  SendToAll(kMessageEmitTransformed, &request);
  return true;
}

bool CEffectContainer::SendEmitTransformedTo(uint32_t effect, uint32_t member, float count,
                                             int32_t flags, const float* transform,
                                             const float* source) {
  S_EMITTER_TRANSFORM_REQUEST request;
  // The effect index is tested before the request is made, since it picks the array entry below.
  if (effect >= effectCount_ || !MakeEmitRequest(count, flags, transform, source, &request)) {
    return false;
  }
  effects_[effect]->HandleMessage(EffectObjectMessageId(kMessageEmitTransformedLow, effect, member),
                                  &request, 1);
  return true;
}

void CEffectContainer::SendElementCommand(uint32_t what, uint32_t value) {
  S_ELEMENT_COMMAND command{what, value, nullptr};
  ForEachEffect([&command](CEffect* e) { e->HandleMessage(kMessageParticleReset, &command, 1); });
}

// Sorts by the second byte of the id. If it is 0, the low byte is a command for the container
// itself. Otherwise the third byte names the effect: 0x02010305 goes to effect 1, with the id
// whole, so that the effect can read member 2 from the top byte.
void CEffectContainer::HandleMessage(uint32_t id, void* argument, int32_t count) {
  if (((id >> 8) & 0xFF) != 0) {
    const uint32_t target = (id >> 16) & 0xFF;
    if (target == kEffectIndexAll) {
      ForEachEffect([&](CEffect* e) { e->HandleMessage(id, argument, count); });
    } else if (target < effectCount_) {
      // An effect number past the end is ignored.
      effects_[target]->HandleMessage(id, argument, count);
    }
    return;
  }
  switch (static_cast<ContainerCommand>(id & 0xFF)) {
    case ContainerCommand::SetActive:
      // The pointer serves as a truth value here: anything but null switches the container on.
      SetActive(argument != nullptr);
      break;
    case ContainerCommand::Reset:
      Reset();
      break;
    case ContainerCommand::SetColour:
      if (argument != nullptr) std::memcpy(&colour_, argument, sizeof(colour_));
      break;
    case ContainerCommand::SetMatrix:
      if (argument != nullptr) {
        std::memcpy(&local_, argument, sizeof(local_));
        // The effects are handed a finished world matrix and not local_, so each change of local_
        // has to be passed on.
        PlaceEffects();
      }
      break;
    case ContainerCommand::Start: {
      // The effects are enabled first and the emitters advanced afterwards, in a second pass, so
      // that each effect is already on when the amount reaches it.
      timing_.stateFlags |= kEffectStateEnabled;
      ForEachEffect([](CEffect* e) { e->SetEnabled(true); });
      const float amount = FloatFromArgumentWord(argument);
      ForEachEffect([amount](CEffect* e) { e->AdvanceEmitters(amount); });
      break;
    }
    case ContainerCommand::SetValue: {
      if (argument == nullptr) break;
      auto* value = static_cast<S_EFFECT_MESSAGE*>(argument);
      // Type 0 carries the colour and type 1 the matrix; other types are ignored.
      if (value->type == 0) {
        float v[4];
        value->AsVector4(v);
        colour_ = Vector4{v[0], v[1], v[2], v[3]};
      } else if (value->type == 1) {
        value->AsMatrix(&local_.m[0][0]);
        PlaceEffects();
      }
      break;
    }
  }
}

// May run twice: Destroy calls it and the destructor does so again. The cleared pointer and count
// make the second run do nothing.
void CEffectContainer::ReleaseEffects() {
  for (uint32_t i = 0; i < effectCount_; ++i) effects_[i]->Release();
  if (effects_ != nullptr) allocator_->Free(effects_);
  effects_ = nullptr;
  effectCount_ = 0;
}

// The node argument has no influence. Without a parent the result is the local matrix, otherwise
// the local matrix times that of the parent's node, asked for anew on each call.
void CEffectContainer::GetWorldMatrix(uint32_t, Matrix44* out) const {
  if (parent_ == nullptr) {
    *out = local_;
    return;
  }
  Matrix44 node{};
  parent_->GetWorldMatrix(parentNode_, &node);
  *out = MatrixProduct(local_, node);
}

// The matrix is worked out once for all effects and passed as the address of a local, so it is
// good only for the length of the call.
void CEffectContainer::PlaceEffects() {
  Matrix44 world{};
  GetWorldMatrix(0, &world);
  ForEachEffect([&world](CEffect* e) { e->SetMatrix(&world); });
}

void CEffectContainer::GetInverseWorldMatrix(uint32_t node, Matrix44* out) const {
  Matrix44 world{};
  GetWorldMatrix(node, &world);
  AffineInverse(out, world);
}

// The given matrix is the left factor, as local_ is in GetWorldMatrix.
void CEffectContainer::MultiplyWorldMatrix(uint32_t node, Matrix44* out, const Matrix44& in) const {
  Matrix44 world{};
  GetWorldMatrix(node, &world);
  *out = MatrixProduct(in, world);
}

void CEffectContainer::GetAttachmentMatrix(uint32_t node, Matrix44* out) const {
  GetWorldMatrix(node, out);
}

// A matrix to point at exists only without a parent. With one the result is null, and the caller
// has to compute the product through GetWorldMatrix.
const Matrix44* CEffectContainer::GetStoredWorldMatrix(uint32_t) const {
  return parent_ == nullptr ? &local_ : nullptr;
}

// ---- object ------------------------------------------------------------------------------

CEffectObject::CEffectObject(IMemoryAllocator* allocator, uint32_t containerCount)
    : allocator_(allocator), containerCount_(containerCount) {
  // The containers lie in the same block behind the object, so the count must be the one that
  // Allocate sized the block for.
  for (uint32_t i = 0; i < containerCount; ++i) new (&Containers()[i]) CEffectContainer();
}

CEffectContainer* CEffectObject::Containers() {
  return reinterpret_cast<CEffectContainer*>(reinterpret_cast<uint8_t*>(this) +
                                             kEffectObjectHeaderBytes);
}

const CEffectContainer* CEffectObject::Containers() const {
  return reinterpret_cast<const CEffectContainer*>(reinterpret_cast<const uint8_t*>(this) +
                                                   kEffectObjectHeaderBytes);
}

// Falls back to the system's default allocator and returns null if there is none, if the count is
// over the limit or if the memory is refused. The object has no working reference until Finish or
// Clone sets it.
CEffectObject* CEffectObject::Allocate(IMemoryAllocator* allocator, uint32_t containerCount) {
  if (allocator == nullptr && CDX9System::Get() != nullptr) {
    allocator = CDX9System::Get()->GetDefaultAllocator();
  }
  if (allocator == nullptr || containerCount > kEffectFileMaxContainers) return nullptr;
  void* block = allocator->AllocateZeroed(
      kEffectObjectHeaderBytes + sizeof(CEffectContainer) * containerCount, kEffectDataTag);
  return block != nullptr ? new (block) CEffectObject(allocator, containerCount) : nullptr;
}

// The last step of both load paths. The options are the upper half of the header word: 0x00050000
// gives 5, of which the option bits are kept. The drawable flag comes last because the assignment
// overwrites all the flags.
void CEffectObject::Finish(uint32_t headerOptions) {
  SetRefCount(1);
  flags_ = (headerOptions >> 16) & kEffectObjectOptionBits;
  RefreshDrawableFlag();
}

// One effect with a renderable element is enough. Once it is found, the loops over the remaining
// containers end at once.
void CEffectObject::RefreshDrawableFlag() {
  bool drawable = false;
  ForEachContainer([&drawable](const CEffectContainer& c) {
    for (uint32_t i = 0; i < c.EffectCount() && !drawable; ++i) {
      drawable = c.Effect(i)->HasRenderableElement();
    }
  });
  flags_ = drawable ? flags_ | kEffectObjectDrawable : flags_ & ~kEffectObjectDrawable;
}

CEffectObject* CEffectObject::Load(IInputStream& stream, IMemoryAllocator* allocator,
                                   uint32_t workHeap) {
  S_EFFECT_DATA_HEADER header;
  if (!ReadEffectDataHeader(stream, &header) || !header.FrameFits()) return nullptr;
  // The frame check comes before this subtraction, which would wrap around for a total smaller
  // than the header.
  const uint32_t bodyBytes = header.totalSize - kEffectFileHeaderBytes;
  const uint64_t left = stream.BytesLeft();
  // If the length is unknown this test is passed over, and a file cut short shows up later as a
  // short read.
  if (left != IInputStream::kUnknownLength && left < bodyBytes) return nullptr;
  CEffectFileWindow file(stream, bodyBytes);

  // The whole table is read, so that every offset is checked, not only the first.
  uint32_t first = 0;
  for (uint32_t i = 0; i < header.containerCount; ++i) {
    uint32_t offset = 0;
    if (!ReadContainerWord(file, &offset) || !header.ContainerFits(offset)) return nullptr;
    if (i == 0) first = offset;
  }
  if (header.containerCount != 0) {
    // The first container need not follow the table directly; the bytes between them are skipped.
    // Without containers there is no first offset to skip to.
    const auto gap = static_cast<uint32_t>(first - header.TableEnd());
    if (file.Skip(gap) != gap) return nullptr;
  }

  CEffectObject* object = Allocate(allocator, header.containerCount);
  if (object == nullptr) return nullptr;
  for (uint32_t i = 0; i < object->containerCount_; ++i) {
    // The containers are read one after another, each from where the one before stopped. Of the
    // offsets only the first moves the stream.
    if (!object->Container(i).Load(file, object->allocator_, workHeap)) {
      // Finish has not yet set the reference count, so the object is taken down directly. The
      // container destructors release the effects loaded so far.
      object->DestroyParts();
      return nullptr;
    }
  }
  object->Finish(header.options);
  return object;
}

// Here each container starts at its own offset in the image, unlike in Load, and may read up to
// the end of the image.
CEffectObject* CEffectObject::LoadFromData(const CEffectData& data, IMemoryAllocator* allocator,
                                           uint32_t workHeap) {
  const S_EFFECT_DATA_HEADER& header = data.Header();
  CEffectObject* object = Allocate(allocator, header.containerCount);
  if (object == nullptr) return nullptr;
  const uint8_t* image = data.GetImage();
  const uint8_t* end = image + data.GetImageSize();
  for (uint32_t i = 0; i < object->containerCount_; ++i) {
    const uint8_t* record = image + data.ContainerOffset(i);
    if (object->Container(i).LoadFromMemory(record, end, object->allocator_, workHeap) == nullptr) {
      object->DestroyParts();
      return nullptr;
    }
  }
  object->Finish(header.options);
  return object;
}

// Copies the containers and the flags, the drawable flag among them, so nothing is worked out
// again. The texture resource is shared through a further reference. The copy is not linked into
// the source's list.
CEffectObject* CEffectObject::Clone(IMemoryAllocator* allocator, uint32_t workHeap) const {
  CEffectObject* copy = Allocate(allocator, containerCount_);
  if (copy == nullptr) return nullptr;
  for (uint32_t i = 0; i < containerCount_; ++i) {
    if (!copy->Container(i).CloneFrom(Container(i), copy->allocator_, workHeap)) {
      copy->DestroyParts();
      return nullptr;
    }
  }
  copy->SetRefCount(1);
  copy->flags_ = flags_;
  copy->SetSharedTextures(textures_);
  return copy;
}

// The order counts: the object leaves its list, then the effects are reset and released while the
// shared textures are still held. The textures follow, and the memory goes last.
void CEffectObject::Destroy() {
  SetMeshContainer(nullptr);
  Unlink();
  for (uint32_t i = 0; i < containerCount_; ++i) {
    Container(i).SendReset(0);
    Container(i).ReleaseEffects();
  }
  SetSharedTextures(nullptr);
  DestroyParts();
}

void CEffectObject::DestroyParts() {
  // Copied out because the member ends with the destructor, while the block must still be given
  // back afterwards.
  IMemoryAllocator* allocator = allocator_;
  for (uint32_t i = 0; i < containerCount_; ++i) Containers()[i].~CEffectContainer();
  this->~CEffectObject();
  allocator->Free(this);
}

void CEffectObject::SetSharedTextures(CResource* textures) {
  // The new reference is taken before the old one is dropped. If the same resource is set again,
  // its count goes from 1 to 2 and back, and not to 0.
  if (textures != nullptr) textures->AddRef();
  if (textures_ != nullptr) textures_->Release();
  textures_ = textures;
}

void CEffectObject::SetMeshContainer(CEffectMeshContainer* mesh) {
  for (uint32_t i = 0; i < containerCount_; ++i) Container(i).SetMeshContainer(mesh);
}

// Joins the two neighbours and clears the object's own links, so a second call does nothing.
void CEffectObject::Unlink() {
  if (previous_ != nullptr) previous_->next_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  previous_ = nullptr;
  next_ = nullptr;
}

// Puts `other` right behind this object and returns the former successor, or null. In the list A,
// C the call A.LinkAfter(B) gives A, B, C and returns C. The links that `other` had are
// overwritten, so it must be out of any list beforehand.
CEffectObject* CEffectObject::LinkAfter(CEffectObject* other) {
  CEffectObject* former = next_;
  other->previous_ = this;
  other->next_ = former;
  if (former != nullptr) former->previous_ = other;
  next_ = other;
  return former;
}

// The mirror image of LinkAfter, with the same demand on `other`; it returns the former
// predecessor.
CEffectObject* CEffectObject::LinkBefore(CEffectObject* other) {
  CEffectObject* former = previous_;
  other->next_ = this;
  other->previous_ = former;
  if (former != nullptr) former->next_ = other;
  previous_ = other;
  return former;
}

void CEffectObject::Step(float dt) {
  for (uint32_t i = 0; i < containerCount_; ++i) Container(i).Update(dt);
}

// Lets the effects fade out instead of switching them off, as Kill does.
void CEffectObject::StopEmitting() {
  for (uint32_t i = 0; i < containerCount_; ++i) Container(i).BeginFadeOut();
  SetFlagBit4(true);
}

void CEffectObject::Kill() {
  for (uint32_t i = 0; i < containerCount_; ++i) Container(i).SetActive(false);
}

// Switches the containers on again and clears the flag set by StopEmitting. The elapsed time stays
// as it is; setting it back is the task of Rewind.
void CEffectObject::Rearm() {
  for (uint32_t i = 0; i < containerCount_; ++i) Container(i).SetActive(true);
  SetFlagBit4(false);
}

void CEffectObject::Rewind() {
  for (uint32_t i = 0; i < containerCount_; ++i) Container(i).Reset();
}

void CEffectObject::SetMatrix(const Matrix44& matrix) {
  // The message argument is a pointer to non-const data, so the caller's matrix is copied first.
  Matrix44 copy = matrix;
  for (uint32_t i = 0; i < containerCount_; ++i)
    Container(i).HandleMessage(static_cast<uint32_t>(ContainerCommand::SetMatrix), &copy, 0);
}

bool CEffectObject::IsDone() const {
  bool finished = true;
  for (uint32_t i = 0; i < containerCount_ && finished; ++i)
    finished = Containers()[i].IsFinished();
  // While not stopping, the containers' own verdict stands. When stopping, durations no longer
  // matter: a container at 3 of 10 seconds is done as soon as its effects have died.
  if (finished || !IsStopping()) return finished;
  // Told to stop, it is done once no enabled effect is alive any more.
  for (uint32_t i = 0; i < containerCount_; ++i) {
    const CEffectContainer& c = Containers()[i];
    for (uint32_t e = 0; e < c.EffectCount(); ++e) {
      CEffect* effect = c.Effect(e);
      if ((effect->StateFlags() & kEffectStateEnabled) != 0 && effect->IsAlive()) return false;
    }
  }
  return true;
}

// Clears the parent in the containers that have exactly this one and reports whether there were
// any. A null parent matches nothing.
bool CEffectObject::DetachParent(const IModelAttachment* parent) {
  bool any = false;
  for (uint32_t i = 0; i < containerCount_; ++i) {
    CEffectContainer& c = Container(i);
    if (parent != nullptr && c.Parent() == parent) {
      c.SetParent(nullptr, 0);
      any = true;
    }
  }
  return any;
}

// Changes the submit mode alone, so a hidden object keeps being updated. Showing it again sets the
// default mode and replaces a word set through SetContainerSubmitMode.
void CEffectObject::SetVisible(bool visible) {
  for (uint32_t i = 0; i < containerCount_; ++i) {
    Container(i).SetSubmitMode(visible ? kContainerSubmitDefault : 0);
  }
}

void CEffectObject::SetContainerSubmitMode(uint32_t container, uint32_t word) {
  if (container < containerCount_) Container(container).SetSubmitMode(word);
}

void CEffectObject::SetFlagBit4(bool on) {
  flags_ = on ? flags_ | kEffectObjectBit4 : flags_ & ~kEffectObjectBit4;
}

// Adds option bits to those present, where Finish replaces the flags; bits already set stay set.
void CEffectObject::AddOptionBits(uint32_t headerOptions) {
  flags_ |= (headerOptions >> 16) & kEffectObjectOptionBits;
}

int32_t CEffectObject::SumExtensionA() const {
  int32_t sum = 0;
  ForEachContainer([&sum](const CEffectContainer& c) { sum += c.SumExtensionA(); });
  return sum;
}

int32_t CEffectObject::SumExtensionH() const {
  int32_t sum = 0;
  ForEachContainer([&sum](const CEffectContainer& c) { sum += c.SumExtensionH(); });
  return sum;
}

int32_t CEffectObject::SumExtensionI() const {
  int32_t sum = 0;
  ForEachContainer([&sum](const CEffectContainer& c) { sum += c.SumExtensionI(); });
  return sum;
}

int32_t CEffectObject::LiveParticleCount() const {
  int32_t live = 0;
  int32_t capacity = 0;
  ForEachContainer([&](const CEffectContainer& c) { c.CountParticles(&live, &capacity); });
  return live;
}

// Gives null for a container or an effect out of range, which spares the callers below their own
// index tests.
CEffect* CEffectObject::EffectAt(uint32_t container, uint32_t effect) const {
  if (container >= containerCount_) return nullptr;
  const CEffectContainer& c = Container(container);
  return effect < c.EffectCount() ? c.Effect(effect) : nullptr;
}

// The result is -1 for an index out of range and for an effect that is not a particle effect.
int32_t CEffectObject::GetElementType(uint32_t container, uint32_t effect, uint32_t element) const {
  const CParticleEffect* particles = AsParticleEffect(EffectAt(container, effect));
  if (particles == nullptr || element >= particles->ElementCount()) return -1;
  return static_cast<int32_t>(particles->Element(element)->type);
}

S_PARTICLE_ELEMENT* CEffectObject::FindGroupElement(uint32_t container, uint32_t effect,
                                                    uint32_t element) const {
  const CParticleEffect* particles = AsParticleEffect(EffectAt(container, effect));
  if (particles == nullptr || element >= particles->ElementCount()) return nullptr;
  S_PARTICLE_ELEMENT* e = particles->Element(element);
  return IsGroupElement(e) ? e : nullptr;
}

// The effect must exist in the container; 255 is no broadcast on this path, as the message goes
// straight to the effect found. The index limits keep both numbers within their bytes of the id. A
// true result means that the message was sent.
bool CEffectObject::SendRenderParams(uint32_t low, uint32_t container, uint32_t effect,
                                     uint32_t element, uint32_t type, void* record) {
  CEffect* target = EffectAt(container, effect);
  if (target == nullptr || !HasExchangeableRenderParams(type) || element > kMemberIndexAll ||
      effect > kEffectIndexAll) {
    return false;
  }
  S_ELEMENT_COMMAND command{type, 0, record};
  target->HandleMessage(EffectObjectMessageId(low, effect, element), &command, 1);
  return true;
}

bool CEffectObject::SetElementRenderParams(uint32_t container, uint32_t effect, uint32_t element,
                                           uint32_t type, void* record) {
  return SendRenderParams(kMessageSetRenderParamsLow, container, effect, element, type, record);
}

bool CEffectObject::GetElementRenderParams(uint32_t container, uint32_t effect, uint32_t element,
                                           uint32_t type, void* record) {
  return SendRenderParams(kMessageGetRenderParamsLow, container, effect, element, type, record);
}

// Adds to the set without clearing it first, so the caller starts with an empty one. Effects of
// other kinds are passed over.
void CEffectObject::CollectStateNumbers(EffectStateSet* numbers) const {
  ForEachContainer([numbers](const CEffectContainer& c) {
    for (uint32_t i = 0; i < c.EffectCount(); ++i) {
      const CParticleEffect* particles = AsParticleEffect(c.Effect(i));
      if (particles == nullptr) continue;
      for (uint32_t m = 0; m < particles->ElementCount(); ++m) {
        CollectElementStateNumbers(particles->Element(m), numbers, 0);
      }
    }
  });
}

// Walks all the elements anew on each call; nothing is remembered between calls.
bool CEffectObject::UsesStateSet(EffectStateSetId set) const {
  EffectStateSet numbers;
  CollectStateNumbers(&numbers);
  return MeetsEffectStateSet(numbers, set);
}

}  // namespace obgl
