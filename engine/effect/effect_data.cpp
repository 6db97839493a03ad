/*
 * Loads a whole effect file into one allocated block and checks its frame before anyone can use
 * it. Load reads the header through ReadEffectDataHeader, tests it with FrameFits, reads the rest
 * behind the object and then tests each container offset. After that ContainerOffset can read the
 * table without checking again, and Destroy gives the block back to the allocator it came from.
 */
#include "engine/effect/effect_data.h"

#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/effect/particle/effect_data_image.h"

namespace obgl {

namespace {

// The object sits in front of the image, rounded so that the image keeps the block's
// 16-byte alignment.
constexpr size_t kEffectDataObjectBytes = (sizeof(CEffectData) + 15) / 16 * 16;

// Copies the bytes out, so the address needs no alignment and no uint32_t object has to exist
// there.
uint32_t EffectDataWordAt(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

}  // namespace

bool S_EFFECT_DATA_HEADER::FrameFits() const {
  if (!IsValid() || totalSize < kEffectFileHeaderBytes) return false;
  if (containerCount > kEffectFileMaxContainers) return false;
  // One container needs at least 20 + 4 + 84 = 108 bytes, so a stated size of 107 with a count of
  // 1 is refused.
  return TableEnd() + uint64_t{containerCount} * kEffectContainerRecordMinBytes <= totalSize;
}

bool S_EFFECT_DATA_HEADER::ContainerFits(uint32_t offset) const {
  // The sum is taken in 64 bits: an offset close to 2^32 would wrap to a small number in 32 bits
  // and pass.
  return offset >= TableEnd() && uint64_t{offset} + kEffectContainerRecordMinBytes <= totalSize;
}

bool ReadEffectDataHeader(IInputStream& stream, S_EFFECT_DATA_HEADER* out) {
  S_EFFECT_DATA_HEADER header;
  if (stream.Read(&header, 0, kEffectFileHeaderBytes) != kEffectFileHeaderBytes) return false;
  if (!header.IsValid()) return false;
  *out = header;
  return true;
}

CEffectData* CEffectData::Load(IInputStream& stream, IMemoryAllocator* allocator) {
  if (allocator == nullptr && CDX9System::Get() != nullptr) {
    allocator = CDX9System::Get()->GetDefaultAllocator();
  }
  if (allocator == nullptr) return nullptr;
  S_EFFECT_DATA_HEADER header;
  if (!ReadEffectDataHeader(stream, &header) || !header.FrameFits()) return nullptr;
  const uint32_t bodyBytes = header.totalSize - kEffectFileHeaderBytes;
  const uint64_t left = stream.BytesLeft();
  // Refuses an oversized claim before memory is taken for it. A stream of unknown length goes on,
  // and the short read below catches it instead.
  if (left != IInputStream::kUnknownLength && left < bodyBytes) return nullptr;

  auto* block = static_cast<uint8_t*>(
      allocator->Allocate(kEffectDataObjectBytes + header.totalSize, kEffectDataTag));
  if (block == nullptr) return nullptr;
  uint8_t* image = block + kEffectDataObjectBytes;
  std::memcpy(image, &header, kEffectFileHeaderBytes);
  bool sound = stream.Read(image, kEffectFileHeaderBytes, bodyBytes) == bodyBytes;
  // A short read leaves sound false, so the table is not looked at unless the whole body arrived.
  for (uint32_t i = 0; sound && i < header.containerCount; ++i) {
    sound = header.ContainerFits(EffectDataWordAt(image + kEffectFileHeaderBytes + 4 * i));
  }
  if (!sound) {
    allocator->Free(block);
    return nullptr;
  }
  auto* data = new (block) CEffectData(allocator, image);
  data->SetRefCount(1);
  return data;
}

void CEffectData::Destroy() {
  // Copied out first, because the member is gone once the destructor has run. The object sits at
  // the start of the block, so freeing this frees the image too.
  IMemoryAllocator* allocator = allocator_;
  this->~CEffectData();
  allocator->Free(this);
}

uint32_t CEffectData::ContainerOffset(uint32_t i) const {
  return EffectDataWordAt(image_ + kEffectFileHeaderBytes + 4 * i);
}

}  // namespace obgl
