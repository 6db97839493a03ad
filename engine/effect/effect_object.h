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
#include "engine/effect/effect_message.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"

namespace obgl::fx {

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

// Message ids of the container's senders.
inline constexpr uint32_t kMessageSetMemberValue = 0xFFFF9106;
inline constexpr uint32_t kMessageParticleReset = 0xFFFF950A;
inline constexpr uint32_t kMessageEffectValueLow = 0x9308;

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
  void SendElementCommand(uint32_t what, uint32_t value);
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
inline constexpr uint32_t kEffectObjectBit4 = 1u << 4;
inline constexpr uint32_t kEffectObjectDrawable = 1u << 5;
inline constexpr uint32_t kEffectObjectBit6 = 1u << 6;

// Answers whether an effect has an element that can be drawn (flag bit 5 of its object).
using EffectDrawableQuery = bool (*)(const CEffect& effect);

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
  // Installs how flag bit 5 is answered; the particle effect registers its element test.
  static void SetDrawableQuery(EffectDrawableQuery query);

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

 private:
  CEffectObject(IMemoryAllocator* allocator, uint32_t containerCount);
  ~CEffectObject() override = default;
  static CEffectObject* Allocate(IMemoryAllocator* allocator, uint32_t containerCount);
  // Reference count 1, option bits from the header, bit 5 computed.
  void Finish(uint32_t headerOptions);
  void DestroyParts();
  CEffectContainer* Containers();
  const CEffectContainer* Containers() const;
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

}  // namespace obgl::fx
