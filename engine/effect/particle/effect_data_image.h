// An effect data image taken into memory for use: one byte copy from the allocator the
// effects run on, with every record the caller names checked by its family's verifier
// before anything uses it. A refused image gives its memory back at once, so a bad block
// costs nothing and nothing indexes past a table.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/memory_allocator.h"
#include "engine/effect/particle/effect_block.h"

namespace obgl {

// One record family's check of the record at `offset` of the image; dataBytes is the size
// of the data block that its programs read (the particle record size, for instance).
using EffectRecordVerifier = bool (*)(const S_EFFECT_BLOCK& image, uint32_t offset,
                                      uint32_t dataBytes);

struct S_EFFECT_RECORD_CHECK {
  EffectRecordVerifier verify;
  uint32_t offset;
  uint32_t dataBytes;
};

// Allocation tag of effect data and particle effects.
inline constexpr S_ALLOCATION_TAG kEffectDataTag{9, 0};

class CEffectDataImage {
 public:
  CEffectDataImage() = default;
  ~CEffectDataImage();
  CEffectDataImage(CEffectDataImage&& other) noexcept;
  CEffectDataImage& operator=(CEffectDataImage&& other) noexcept;
  CEffectDataImage(const CEffectDataImage&) = delete;
  CEffectDataImage& operator=(const CEffectDataImage&) = delete;

  // Copies `bytes` into a 16-byte aligned block of `allocator` and runs every check; empty
  // (nothing held) when the allocation fails or any check refuses.
  static CEffectDataImage Load(IMemoryAllocator* allocator, std::span<const uint8_t> bytes,
                               std::span<const S_EFFECT_RECORD_CHECK> checks);

  explicit operator bool() const { return bytes_ != nullptr; }
  uint8_t* Bytes() { return bytes_; }
  const uint8_t* Bytes() const { return bytes_; }
  uint32_t Size() const { return size_; }
  S_EFFECT_BLOCK Block() const { return {bytes_, size_}; }
  template <typename T>
  T* At(uint32_t offset) {
    return reinterpret_cast<T*>(bytes_ + offset);
  }

 private:
  IMemoryAllocator* allocator_ = nullptr;
  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
};

// The verifiers of this folder's families in the loader's form.
bool VerifyEnvelopeRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
bool VerifyInfluenceRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
bool VerifyFrameAnimationRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
bool VerifyTransformTrackerRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
// Program records: {code word, operands...} of a scalar, vector or matrix program.
bool VerifyScalarProgramRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
bool VerifyVectorProgramRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
bool VerifyMatrixProgramRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);

}  // namespace obgl
