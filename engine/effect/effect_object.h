// Effect objects and effect containers. An effect object is one playable visual effect: a
// fixed number of containers, each of which places a group of effects in the world and times
// them (start delay, duration). The effect file holds one container record per container;
// the effect system reads a file into a prototype object and plays clones of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/effect/effect_base.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_draw_cmd.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/effect_state_numbers.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"

namespace obgl {
struct S_PARTICLE_ELEMENT;
}

namespace obgl {

inline constexpr uint32_t kContainerContextSlots = 12;
inline constexpr uint32_t kContainerContextSelf = 0;
inline constexpr uint32_t kContainerContextCamera = 1;
// Bit 0 of the second mode word lets Submit draw; a fresh container has 3.
inline constexpr uint32_t kContainerSubmitEnabled = 1u << 0;
inline constexpr uint32_t kContainerSubmitDefault = 3;
// Every effect needs its kind word and the 80-byte header; a count that cannot fit the data
// left, or one beyond this, is a damaged file.
inline constexpr uint32_t kEffectRecordMinBytes = 4 + kEffectHeaderBytes;
inline constexpr uint32_t kContainerMaxEffects = 4096;

// Commands of a container message (byte 1 of the id 0).
enum class ContainerCommand : uint32_t {
  SetActive = 0,
  Reset = 1,
  SetColour = 2,
  SetMatrix = 3,
  Start = 4,
  SetValue = 6,
};

// Message ids of the container's senders; the "Low" ones get the member in byte 3 and the
// effect in byte 2.
inline constexpr uint32_t kMessageSetMemberValue = 0xFFFF9106;
inline constexpr uint32_t kMessageSetMemberValueLow = 0x9106;
inline constexpr uint32_t kMessageEmitTransformed = 0xFFFF9105;
inline constexpr uint32_t kMessageEmitTransformedLow = 0x9105;
inline constexpr uint32_t kMessageSetElementValue = 0xFFFF9306;
inline constexpr uint32_t kMessageParticleReset = 0xFFFF950A;
inline constexpr uint32_t kMessageEffectValueLow = 0x9308;
inline constexpr uint32_t kMessageEffectValue9Low = 0x9309;
inline constexpr uint32_t kMessageSetRenderParamsLow = 0x930C;
inline constexpr uint32_t kMessageGetRenderParamsLow = 0x930D;
// The same pair for an element of an instance block reached directly.
inline constexpr uint32_t kMessageSetRenderParams = 0xFFFF930C;
inline constexpr uint32_t kMessageGetRenderParams = 0xFFFF930D;

// Value types of the container's fixed senders.
inline constexpr uint32_t kValueTypeMemberFloat = 2;
inline constexpr uint32_t kValueTypeCleared = 21;
inline constexpr uint32_t kIntegerParamTypes[] = {18, 20};

// The element types whose render parameters the object exchanges.
constexpr bool HasExchangeableRenderParams(uint32_t type) {
  return type <= 11 && type != 3 && type != 5;
}

// Element m's render parameters in `block` (the record R of element type `type`); false
// when m names no element or the type has no exchange.
bool SetBlockElementRenderParams(uint8_t* block, uint32_t element, uint32_t type, void* record);
bool GetBlockElementRenderParams(uint8_t* block, uint32_t element, uint32_t type, void* record);

class CEffectContainer final : public IModelAttachment {
 public:
  CEffectContainer();
  ~CEffectContainer() override;
  CEffectContainer(const CEffectContainer&) = delete;
  CEffectContainer& operator=(const CEffectContainer&) = delete;

  // One container record: local matrix, timing block, effect count and the effects. False
  // on a short read, a count the data cannot hold or a failed effect; the effects made so far
  // stay (ReleaseEffects frees them).
  bool Load(IInputStream& stream, IMemoryAllocator* allocator, uint32_t workHeap);
  // The same between cursor and end; the cursor behind the record, or null.
  const uint8_t* LoadFromMemory(const uint8_t* cursor, const uint8_t* end,
                                IMemoryAllocator* allocator, uint32_t workHeap);
  // Local matrix, timing block and a clone of every effect; parent, colour and context slots
  // stay as they are. False when an effect cannot be cloned (the clones made so far stay).
  bool CloneFrom(const CEffectContainer& source, IMemoryAllocator* allocator, uint32_t workHeap);
  // Takes over effects made elsewhere (released with the container); false when the array
  // cannot be allocated or the container already has effects.
  bool AdoptEffects(CEffect* const* effects, uint32_t count, IMemoryAllocator* allocator);

  void SetContext(uint32_t slot, void* pointer);
  void* GetContext(uint32_t slot) const;
  void SetParent(IModelAttachment* parent, uint32_t node);
  IModelAttachment* Parent() const { return parent_; }

  // The active bit and every effect's enabled bit.
  void SetActive(bool on);
  // Not started, elapsed 0, every effect reset.
  void Reset();
  // While active: counts time, starts after the start delay and then updates the effects.
  void Update(float dt);
  // Update's timing alone (the effect channel steps the effects in halves); whether the
  // container is active and started afterwards.
  bool AdvanceTime(float dt);
  // Inactive; or past a non-negative duration (the start delay included); or, without a
  // duration, no enabled effect alive.
  bool IsFinished() const;
  // Once started and while submitting is on, every effect registers its draw commands.
  void Submit(IEffectEngine* engine, const void* view);
  // Every effect, whatever the state.
  void SubmitAll(IEffectEngine* engine, const void* view);
  void UpdateFixedSteps();
  void BeginFadeOut();
  void SetMeshContainer(CEffectMeshContainer* mesh);
  void CountParticles(int32_t* live, int32_t* capacity) const;
  void SetFadeLevel(float level);
  int32_t SumExtensionA() const;
  int32_t SumExtensionH() const;
  int32_t SumExtensionI() const;

  // Value types of the twelve float parameters, by index.
  static constexpr uint32_t kFloatParamTypes[12] = {4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  // A float parameter (index 0..11) to every member of kind 0x91 of every effect; an index
  // past the table sends nothing.
  void SendFloatParam(uint32_t index, float value);
  // A typed value to member m of effect i alone (command 8 to member kind 0x93).
  void SendToEffect(uint32_t effect, uint32_t member, uint32_t valueType, const void* payload,
                    EffectValueCallback callback);
  // The same as command 9.
  void SendToEffect9(uint32_t effect, uint32_t member, uint32_t valueType, const void* payload,
                     EffectValueCallback callback);
  // A float of value type 2 to member m (kind 0x91) of effect e alone.
  void SendMemberFloat(uint32_t effect, uint32_t member, float value);
  // An integer of value type 18 or 20 to every member of kind 0x91; other types send nothing.
  void SendIntegerParam(uint32_t valueType, int32_t value);
  // Value types 2 and 21 back to 0.0 on every member of kind 0x91.
  void ClearMemberValues();
  // A value to every element (kind 0x93): the word at `word`, an integer or a float.
  void SendElementWord(uint32_t valueType, const uint32_t* word);
  void SendElementInteger(uint32_t valueType, int32_t value);
  void SendElementFloat(uint32_t valueType, float value);
  // Command 5 to the emitters: `count` births placed by `flags` (0: none given; 1, 2: the
  // transform; 5, 6, 10: the transform and the source). Every emitter of every effect, or
  // member m of effect e; false (nothing sent) for other flags or an effect out of range.
  bool SendEmitTransformed(float count, int32_t flags, const float* transform, const float* source);
  bool SendEmitTransformedTo(uint32_t effect, uint32_t member, float count, int32_t flags,
                             const float* transform, const float* source);
  // Command 10 to the particle elements of every effect: value 0 takes their renderer away
  // (what an ending object sends), the other two set their render parameters A and B.
  void SendReset(uint32_t value) { SendElementCommand(0, value); }
  void SendRenderParamA(uint32_t value) { SendElementCommand(1, value); }
  void SendRenderParamB(uint32_t value) { SendElementCommand(2, value); }
  // Byte 1 not 0: to effect byte 2 (255 all) unchanged; else a ContainerCommand.
  void HandleMessage(uint32_t id, void* argument, int32_t count);
  // Releases every effect and the array; the count becomes 0.
  void ReleaseEffects();

  void SetSubmitMode(uint32_t word) { submitMode_ = word; }
  uint32_t SubmitMode() const { return submitMode_; }
  uint32_t FirstMode() const { return firstMode_; }
  const S_EFFECT_TIMING& Timing() const { return timing_; }
  bool IsActive() const { return (timing_.stateFlags & kEffectStateEnabled) != 0; }
  bool IsStarted() const { return (timing_.stateFlags & kEffectStateStarted) != 0; }
  const Matrix44& LocalMatrix() const { return local_; }
  const Vector4& Colour() const { return colour_; }
  uint32_t EffectCount() const { return effectCount_; }
  CEffect* Effect(uint32_t i) const { return effects_[i]; }

  // IModelAttachment: the local matrix, after the parent's node when there is a parent.
  void GetWorldMatrix(uint32_t node, Matrix44* out) const override;
  void GetInverseWorldMatrix(uint32_t node, Matrix44* out) const override;
  void MultiplyWorldMatrix(uint32_t node, Matrix44* out, const Matrix44& in) const override;
  void GetAttachmentMatrix(uint32_t node, Matrix44* out) const override;
  const Matrix44* GetStoredWorldMatrix(uint32_t node) const override;

 private:
  bool AllocateEffects(uint32_t count, IMemoryAllocator* allocator);
  // Hands the container's world matrix to its effects (their emitters' placement).
  void PlaceEffects();
  void SendElementCommand(uint32_t what, uint32_t value);
  void SendToAll(uint32_t id, void* argument);
  void SendTyped(uint32_t low, uint32_t effect, uint32_t member, uint32_t valueType,
                 const void* payload, EffectValueCallback callback);
  template <typename Op>
  void ForEachEffect(Op op) const {
    for (uint32_t i = 0; i < effectCount_; ++i) op(effects_[i]);
  }

  IModelAttachment* parent_ = nullptr;
  uint32_t parentNode_ = 0;
  IMemoryAllocator* allocator_ = nullptr;
  S_EFFECT_TIMING timing_;
  Matrix44 local_ = IdentityMatrix44();
  Vector4 colour_{0, 0, 0, 0};
  uint32_t firstMode_ = 0;
  uint32_t submitMode_ = kContainerSubmitDefault;
  CEffect** effects_ = nullptr;
  uint32_t effectCount_ = 0;
  void* context_[kContainerContextSlots] = {};
};

// Bits of the object's flag word.
inline constexpr uint32_t kEffectObjectOptionBits = 0xF;
// Set while the object is finishing: told to stop emitting, it goes once its containers end.
inline constexpr uint32_t kEffectObjectBit4 = 1u << 4;
inline constexpr uint32_t kEffectObjectDrawable = 1u << 5;
inline constexpr uint32_t kEffectObjectBit6 = 1u << 6;

class CEffectObject final : public CResource {
 public:
  // The effect file at the stream's position (header, offset table, containers); null for
  // an invalid header, a frame whose count or offsets leave the file, a short read or a
  // failed container. Nothing stays allocated on failure.
  static CEffectObject* Load(IInputStream& stream, IMemoryAllocator* allocator, uint32_t workHeap);
  // The same from a loaded image, each container found through the offset table.
  static CEffectObject* LoadFromData(const CEffectData& data, IMemoryAllocator* allocator,
                                     uint32_t workHeap);
  // The same containers (cloned), flag word and texture set (one more reference).
  CEffectObject* Clone(IMemoryAllocator* allocator, uint32_t workHeap) const;
  // Bit 5 again from the effects' answers (loading computes it; installing renderers later
  // changes the answer).
  void RefreshDrawableFlag();

  void Destroy() override;

  uint32_t ContainerCount() const { return containerCount_; }
  CEffectContainer& Container(uint32_t i) { return Containers()[i]; }
  const CEffectContainer& Container(uint32_t i) const { return Containers()[i]; }
  uint32_t Flags() const { return flags_; }
  IMemoryAllocator* Allocator() const { return allocator_; }

  void SetSharedTextures(CResource* textures);
  CResource* SharedTextures() const { return textures_; }
  void SetMeshContainer(CEffectMeshContainer* mesh);

  // The application's list of objects.
  void Unlink();
  // Inserts other behind (ahead of) this object; the former neighbour on that side.
  CEffectObject* LinkAfter(CEffectObject* other);
  CEffectObject* LinkBefore(CEffectObject* other);
  CEffectObject* Previous() const { return previous_; }
  CEffectObject* Next() const { return next_; }

  // What a player of the effect drives. Steps every container (its timing, then its effects).
  void Step(float dt);
  // Every effect fades out and emits no more; the object is finishing (bit 4).
  void StopEmitting();
  bool IsStopping() const { return (flags_ & kEffectObjectBit4) != 0; }
  // Every container inactive at once: the object is done.
  void Kill();
  // Every container active again and every effect enabled; no longer finishing.
  void Rearm();
  // Every container back to its start: not started, elapsed 0, every effect reset.
  void Rewind();
  // Every container placed at the matrix.
  void SetMatrix(const Matrix44& matrix);
  bool ContainerEnded(uint32_t container) const { return Container(container).IsFinished(); }
  // Every container ended; or, told to stop emitting, no enabled effect is alive.
  bool IsDone() const;

  // Every container hanging on `parent` loses it; whether any did.
  bool DetachParent(const IModelAttachment* parent);
  void SetVisible(bool visible);
  void SetContainerSubmitMode(uint32_t container, uint32_t word);
  void SetFlagBit4(bool on);
  void ClearFlagBit6() { flags_ &= ~kEffectObjectBit6; }
  // ORs bits 16..19 of a header option word into bits 0..3.
  void AddOptionBits(uint32_t headerOptions);

  int32_t SumExtensionA() const;
  int32_t SumExtensionH() const;
  int32_t SumExtensionI() const;
  // Live particles of every element of every effect.
  int32_t LiveParticleCount() const;

  // The type of element m of effect e of container c; -1 when an index is out of range.
  int32_t GetElementType(uint32_t container, uint32_t effect, uint32_t element) const;
  // That element when the effect is a particle effect and the element a group (3 or 8).
  S_PARTICLE_ELEMENT* FindGroupElement(uint32_t container, uint32_t effect, uint32_t element) const;
  // Commands 12 and 13 to element m of effect e of container c with {type, record}; false
  // when an index is out of range or the type has no exchange.
  bool SetElementRenderParams(uint32_t container, uint32_t effect, uint32_t element, uint32_t type,
                              void* record);
  bool GetElementRenderParams(uint32_t container, uint32_t effect, uint32_t element, uint32_t type,
                              void* record);

  // Adds the state number of every element's draw command template (groups with their
  // children) to `numbers`.
  void CollectStateNumbers(EffectStateSet* numbers) const;
  // Whether the object's state numbers meet one of the fixed sets.
  bool UsesStateSet(EffectStateSetId set) const;

 private:
  CEffectObject(IMemoryAllocator* allocator, uint32_t containerCount);
  ~CEffectObject() override = default;
  static CEffectObject* Allocate(IMemoryAllocator* allocator, uint32_t containerCount);
  // Reference count 1, option bits from the header, bit 5 computed.
  void Finish(uint32_t headerOptions);
  void DestroyParts();
  CEffectContainer* Containers();
  const CEffectContainer* Containers() const;
  // Effect e of container c, or null.
  CEffect* EffectAt(uint32_t container, uint32_t effect) const;
  bool SendRenderParams(uint32_t low, uint32_t container, uint32_t effect, uint32_t element,
                        uint32_t type, void* record);
  template <typename Op>
  void ForEachContainer(Op op) const {
    for (uint32_t i = 0; i < containerCount_; ++i) op(Containers()[i]);
  }

  CEffectObject* previous_ = nullptr;
  CEffectObject* next_ = nullptr;
  IMemoryAllocator* allocator_;
  CResource* textures_ = nullptr;
  uint32_t containerCount_;
  uint32_t flags_ = 0;
};

}  // namespace obgl
