/*
 * Copies an effect data image into one aligned allocation and lets the caller's list of record
 * checks decide whether it is kept. Load fills the block first and then runs the checks in order
 * against the copy, so the verifiers see the same bytes that later users read; the first refusal
 * ends the walk. The adapters give the record families one signature: most turn an offset into a
 * pointer and a length, while the influence verifier receives the view itself. A held image owns
 * its block together with the allocator that must free it, and a move hands over both.
 */
#include "engine/effect/particle/effect_data_image.h"

#include <cstring>
#include <utility>

#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/frame_animation.h"
#include "engine/effect/particle/influence_field.h"
#include "engine/effect/particle/particle_envelope.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {
namespace {

// A multiple of 4, so an offset that is a multiple of 4 within the image is also a 4-byte aligned
// address.
constexpr size_t kImageAlignment = 16;

// The record at offset, 4-byte aligned, with the bytes left to the image's end.
bool ImageRecordAt(const S_EFFECT_BLOCK& image, uint32_t offset, const void** record,
                   size_t* bytes) {
  // An offset equal to the size passes with 0 bytes left, which leaves refusing it to the family's
  // verifier. In a 100-byte image, offset 96 gives 4 bytes and 98 fails on alignment.
  if (offset % 4 != 0 || offset > image.size) return false;
  *record = image.bytes + offset;
  *bytes = image.size - offset;
  return true;
}

bool VerifyImageProgramAt(EExprGroup group, const S_EFFECT_BLOCK& image, uint32_t offset,
                          uint32_t dataBytes) {
  const void* record = nullptr;
  size_t bytes = 0;
  // The length is passed in whole words, rounded down: 10 remaining bytes count as 2.
  return ImageRecordAt(image, offset, &record, &bytes) &&
         VerifyExprProgram(group, static_cast<const uint32_t*>(record), bytes / 4, dataBytes,
                           nullptr);
}

}  // namespace

CEffectDataImage::~CEffectDataImage() {
  if (bytes_ != nullptr) allocator_->Free(bytes_);
}

CEffectDataImage::CEffectDataImage(CEffectDataImage&& other) noexcept
    : allocator_(std::exchange(other.allocator_, nullptr)),
      bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

CEffectDataImage& CEffectDataImage::operator=(CEffectDataImage&& other) noexcept {
  if (this != &other) {
    // The old block must go back to its own allocator before either member is overwritten.
    if (bytes_ != nullptr) allocator_->Free(bytes_);
    allocator_ = std::exchange(other.allocator_, nullptr);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

CEffectDataImage CEffectDataImage::Load(IMemoryAllocator* allocator, std::span<const uint8_t> bytes,
                                        std::span<const S_EFFECT_RECORD_CHECK> checks) {
  CEffectDataImage image;
  // The size is kept in 32 bits, so a larger span would be truncated below.
  if (allocator == nullptr || bytes.empty() || bytes.size() > UINT32_MAX) return image;
  void* block = allocator->AllocateAligned(bytes.size(), kImageAlignment, kEffectDataTag);
  if (block == nullptr) return image;
  std::memcpy(block, bytes.data(), bytes.size());
  // Ownership is taken before the checks run, so an early return frees the block through this
  // local's destructor.
  image.allocator_ = allocator;
  image.bytes_ = static_cast<uint8_t*>(block);
  image.size_ = static_cast<uint32_t>(bytes.size());
  for (const S_EFFECT_RECORD_CHECK& check : checks) {
    if (check.verify == nullptr || !check.verify(image.Block(), check.offset, check.dataBytes)) {
      return CEffectDataImage();
    }
  }
  return image;
}

bool VerifyEnvelopeRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t) {
  const void* record = nullptr;
  size_t bytes = 0;
  return ImageRecordAt(image, offset, &record, &bytes) && VerifyEnvelope(record, bytes);
}

bool VerifyInfluenceRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes) {
  return VerifyInfluence(image, offset, dataBytes);
}

bool VerifyFrameAnimationRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t) {
  const void* record = nullptr;
  size_t bytes = 0;
  return ImageRecordAt(image, offset, &record, &bytes) && VerifyFrameAnimation(record, bytes);
}

bool VerifyTransformTrackerRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t) {
  const void* record = nullptr;
  size_t bytes = 0;
  return ImageRecordAt(image, offset, &record, &bytes) && VerifyTransformTracker(record, bytes);
}

bool VerifyScalarProgramRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes) {
  return VerifyImageProgramAt(EExprGroup::Scalar, image, offset, dataBytes);
}
bool VerifyVectorProgramRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes) {
  return VerifyImageProgramAt(EExprGroup::Vector, image, offset, dataBytes);
}
bool VerifyMatrixProgramRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes) {
  return VerifyImageProgramAt(EExprGroup::Matrix, image, offset, dataBytes);
}

}  // namespace obgl
