/*
 * Builds effects from a stream or from memory and keeps the state they share. Both creators read a
 * kind word first and leave what follows it to the particle effect's creator, while the header
 * loaders fill the matrix and timing block. Enabling, reset and messages then work on that block's
 * flags or go on to the virtual operations.
 */
#include "engine/effect/effect_base.h"

#include <bit>
#include <cstring>

#include "engine/effect/particle/particle_effect.h"

namespace obgl {

CEffect::CEffect(int32_t kind, int32_t option) : optionA_(option), optionB_(option), kind_(kind) {}

bool CEffect::LoadHeader(IInputStream& stream, IMemoryAllocator* allocator, int32_t) {
  allocator_ = allocator;
  if (stream.Read(matrix_, 0, kEffectMatrixBytes) != kEffectMatrixBytes) return false;
  return stream.Read(&timing_, 0, sizeof(timing_)) == sizeof(timing_);
}

const uint8_t* CEffect::LoadHeaderFromMemory(const uint8_t* cursor, IMemoryAllocator* allocator,
                                             int32_t) {
  allocator_ = allocator;
  // No end is passed in, so the caller must have 80 readable bytes at the cursor.
  std::memcpy(matrix_, cursor, kEffectMatrixBytes);
  std::memcpy(&timing_, cursor + kEffectMatrixBytes, sizeof(timing_));
  return cursor + kEffectHeaderBytes;
}

void CEffect::Reset() {
  // The enabled bit, start delay and duration survive, so a disabled effect stays disabled after a
  // reset.
  timing_.stateFlags &= ~kEffectStateStarted;
  timing_.elapsed = 0.0f;
}

uint32_t CEffect::SetEnabled(bool on) {
  if (on) {
    timing_.stateFlags |= kEffectStateEnabled;
  } else {
    timing_.stateFlags &= ~kEffectStateEnabled;
  }
  return timing_.stateFlags;
}

int32_t CEffect::HandleMessage(uint32_t id, void* argument, int32_t) {
  if ((id & kEffectBaseMessageBit) == 0) return static_cast<int32_t>(id);
  // The argument carries the value itself in its low 32 bits.
  const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
  const uint32_t command = id & 0xFFu;
  switch (static_cast<EffectBaseCommand>(command)) {
    case EffectBaseCommand::SetEnabled:
      return static_cast<int32_t>(SetEnabled(value != 0));
    case EffectBaseCommand::Reset:
      Reset();
      return 0;
    case EffectBaseCommand::SetColour:
      SetColour(argument);
      return 0;
    case EffectBaseCommand::SetMatrix:
      SetMatrix(argument);
      return 0;
    case EffectBaseCommand::AdvanceEmitters:
      // The bits are reinterpreted, not converted: id 0x8004 with argument 0x3F000000 advances by
      // 0.5.
      AdvanceEmitters(std::bit_cast<float>(value));
      return 0;
    case EffectBaseCommand::Emit:
      Emit(argument);
      return 0;
    case EffectBaseCommand::SetOption6:
      SetOption6(argument);
      return 0;
  }
  // A base command without a case answers its own number: 0x8009 returns 9.
  return static_cast<int32_t>(command);
}

CEffect* CEffect::CreateEffect(IInputStream& stream, IMemoryAllocator* allocator, int32_t option,
                               uint32_t elementOption) {
  int32_t kind = 0;
  if (stream.Read(&kind, 0, sizeof(kind)) != sizeof(kind) || kind != kEffectKindParticle) {
    return nullptr;
  }
  return CParticleEffect::CreateFromStream(stream, allocator, option, elementOption);
}

CEffect* CEffect::CreateEffectFromMemory(const uint8_t** cursor, const uint8_t* end,
                                         IMemoryAllocator* allocator, int32_t option,
                                         uint32_t elementOption) {
  // The order test comes before the cast, since a negative distance would become a huge size_t and
  // pass the size check.
  if (cursor == nullptr || *cursor == nullptr || end < *cursor ||
      static_cast<size_t>(end - *cursor) < sizeof(int32_t)) {
    return nullptr;
  }
  int32_t kind = 0;
  std::memcpy(&kind, *cursor, sizeof(kind));
  if (kind != kEffectKindParticle) return nullptr;
  // Parsing moves a local copy, so the caller's cursor changes only once the effect exists.
  const uint8_t* at = *cursor + sizeof(kind);
  CEffect* effect = CParticleEffect::CreateFromMemory(&at, end, allocator, option, elementOption);
  if (effect != nullptr) *cursor = at;
  return effect;
}

}  // namespace obgl
