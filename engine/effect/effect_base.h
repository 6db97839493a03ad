// The base of one effect inside an effect object. Every effect of an effect file starts with
// the same 80-byte header (a local matrix and a timing block); the base holds it, an enabled
// flag, and operations whose base versions do nothing, so that a container drives any kind
// of effect alike. The effect object loader builds effects by the 32-bit kind in front of
// each one; the particle effect (kind 1) is the only kind.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"

namespace obgl {

class IEffectEngine;
class CEffectMeshContainer;

// Kinds read in front of each effect of an effect file.
inline constexpr int32_t kEffectKindParticle = 1;

// Bits of the timing block's state flags.
inline constexpr uint32_t kEffectStateEnabled = 1u << 0;
inline constexpr uint32_t kEffectStateStarted = 1u << 1;

// The four words behind an effect's matrix; an effect container's timing block has the same
// layout.
struct S_EFFECT_TIMING {
  float elapsed = 0.0f;
  float startDelay = 0.0f;
  float duration = -1.0f;
  uint32_t stateFlags = kEffectStateEnabled;
};
static_assert(sizeof(S_EFFECT_TIMING) == 16);

inline constexpr uint32_t kEffectMatrixBytes = 64;
inline constexpr uint32_t kEffectHeaderBytes = kEffectMatrixBytes + sizeof(S_EFFECT_TIMING);
static_assert(kEffectHeaderBytes == 80);

// Message ids: byte 0 the command, byte 1 the receiver (bit 15 set: the effect base).
inline constexpr uint32_t kEffectBaseReceiver = 0x80;
inline constexpr uint32_t kEffectBaseMessageBit = 0x8000;
enum class EffectBaseCommand : uint32_t {
  SetEnabled = 0,
  Reset = 1,
  SetColour = 2,
  SetMatrix = 3,
  AdvanceEmitters = 4,
  Emit = 5,
  SetOption6 = 6,
};

class CEffect {
 public:
  virtual ~CEffect() = default;
  CEffect& operator=(const CEffect&) = delete;

  // Builds one effect from the kind word and what follows it; null for a short read, a kind
  // other than 1 or any failure of the effect's own creator (nothing is left allocated).
  // `elementOption` goes to every element when it is bound (the work heap's handle).
  static CEffect* CreateEffect(IInputStream& stream, IMemoryAllocator* allocator, int32_t option,
                               uint32_t elementOption);
  // The memory form reads between *cursor and end and, on success, moves *cursor past the
  // effect; on failure *cursor is unchanged.
  static CEffect* CreateEffectFromMemory(const uint8_t** cursor, const uint8_t* end,
                                         IMemoryAllocator* allocator, int32_t option,
                                         uint32_t elementOption);

  // Operations in table order; the base versions answer neutral values.
  // Stores the allocator and reads the matrix, then the timing block; true only when both
  // reads return their full size.
  virtual bool LoadHeader(IInputStream& stream, IMemoryAllocator* allocator, int32_t option);
  // Copies the 80 header bytes at cursor; the cursor behind them.
  virtual const uint8_t* LoadHeaderFromMemory(const uint8_t* cursor, IMemoryAllocator* allocator,
                                              int32_t option);
  // Clears the started bit and the elapsed time.
  virtual void Reset();
  // Runs the fixed steps that the effect's data asks for.
  virtual void UpdateFixedSteps() {}
  virtual void SetMeshContainer(CEffectMeshContainer* container) = 0;
  // Destroys the effect and returns its storage to the allocator it came from.
  virtual void Release() {}
  virtual void Update(float dt) { (void)dt; }
  virtual void Submit(IEffectEngine* target, const void* view) {
    (void)target;
    (void)view;
  }
  // Adds the effect's live particles and record capacity.
  virtual void CountParticles(int32_t* live, int32_t* capacity) {
    (void)live;
    (void)capacity;
  }
  // Commands of the base form (bit 15 set) run here; any other id comes back unchanged. The
  // argument is the value itself, not a pointer to it.
  virtual int32_t HandleMessage(uint32_t id, void* argument, int32_t count);
  virtual void SetColour(void* argument) { (void)argument; }
  virtual void SetMatrix(void* argument) { (void)argument; }
  virtual void AdvanceEmitters(float amount) { (void)amount; }
  virtual void Emit(void* valueRecord) { (void)valueRecord; }
  virtual void SetOption6(void* argument) { (void)argument; }
  virtual void BeginFadeOut() {}
  virtual void SetFadeLevel(float level) { (void)level; }
  virtual bool IsAlive() = 0;
  // Whether some element could draw now (a renderer and an attachment); none in the base.
  virtual bool HasRenderableElement() const { return false; }
  // Extension slots; neutral in every effect (a container sums A, H and I).
  virtual int32_t GetExtensionA() { return 0; }
  virtual bool QueryB(void* a, void* b, void* c) {
    (void)a;
    (void)b;
    (void)c;
    return false;
  }
  virtual bool QueryC(void* a, void* b) {
    (void)a;
    (void)b;
    return false;
  }
  virtual void NotifyD(void* a) { (void)a; }
  virtual void NotifyE(void* a) { (void)a; }
  virtual int32_t QueryF(void* a, void* b) {
    (void)a;
    (void)b;
    return 0;
  }
  virtual int32_t QueryG(void* a, void* b) {
    (void)a;
    (void)b;
    return 0;
  }
  virtual int32_t GetExtensionH() { return 0; }
  virtual int32_t GetExtensionI() { return 0; }
  // A new effect of the same content from `allocator`; null on failure.
  virtual CEffect* Clone(int32_t kind, IMemoryAllocator* allocator, uint32_t elementOption) = 0;

  // Sets or clears the enabled bit; the new state flags.
  uint32_t SetEnabled(bool on);

  IMemoryAllocator* Allocator() const { return allocator_; }
  int32_t Kind() const { return kind_; }
  int32_t OptionA() const { return optionA_; }
  int32_t OptionB() const { return optionB_; }
  const float* LocalMatrix() const { return matrix_; }
  const S_EFFECT_TIMING& Timing() const { return timing_; }
  uint32_t StateFlags() const { return timing_.stateFlags; }
  float Elapsed() const { return timing_.elapsed; }
  float StartDelay() const { return timing_.startDelay; }
  float Duration() const { return timing_.duration; }

 protected:
  // Enabled, elapsed and start delay 0, duration -1; the allocator and the matrix are left to
  // the header load.
  CEffect(int32_t kind, int32_t option);
  CEffect(const CEffect&) = default;

  void SetAllocator(IMemoryAllocator* allocator) { allocator_ = allocator; }
  void ClearStateBits(uint32_t bits) { timing_.stateFlags &= ~bits; }

 private:
  IMemoryAllocator* allocator_ = nullptr;
  int32_t optionA_ = 0;
  int32_t optionB_ = 0;
  float matrix_[16] = {};
  S_EFFECT_TIMING timing_;
  int32_t kind_ = 0;
};

}  // namespace obgl
