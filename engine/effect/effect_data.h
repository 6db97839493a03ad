// The frame of an effect file ("XF1G"): the 20-byte header, the table of container offsets
// behind it and the checks that a file's count and offsets lie inside the file, and
// CEffectData, the reference-counted resource that holds a whole effect file in memory so
// that many effect objects can be built from one loaded image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

inline constexpr uint32_t kEffectFileMagic = 0x47314658;  // "XF1G"
// "5200", the only version an effect file is read in.
inline constexpr uint32_t kEffectFileVersion5200 = 0x30303235;
inline constexpr uint32_t kEffectFileHeaderBytes = 20;
// The smallest container record: local matrix, timing block and effect count.
inline constexpr uint32_t kEffectContainerRecordMinBytes = 64 + 16 + 4;
// No authored effect comes near this many containers; a larger count is a damaged file and is
// refused before anything is allocated for it.
inline constexpr uint32_t kEffectFileMaxContainers = 4096;

struct S_EFFECT_DATA_HEADER {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t totalSize = 0;  // the whole file, this header included
  uint32_t options = 0;    // bits 16..19: the effect object's option bits
  uint32_t containerCount = 0;

  // Magic "XF1G" and version "5200".
  bool IsValid() const { return magic == kEffectFileMagic && version == kEffectFileVersion5200; }
  uint32_t ObjectOptionBits() const { return (options >> 16) & 0xFu; }
  // Where the offset table ends and the first container may begin.
  uint64_t TableEnd() const { return kEffectFileHeaderBytes + 4ull * containerCount; }
  // IsValid, a size that covers this header, and a count whose offset table and smallest
  // records fit the stated size.
  bool FrameFits() const;
  // The container record at `offset` starts behind the table and has room for its fixed
  // part inside the file.
  bool ContainerFits(uint32_t offset) const;
};
static_assert(sizeof(S_EFFECT_DATA_HEADER) == kEffectFileHeaderBytes);

// Reads the header at the stream's position and tests it: false on a short read or an
// invalid header.
bool ReadEffectDataHeader(IInputStream& stream, S_EFFECT_DATA_HEADER* out);

// A whole effect file in one block with the object in front of it; the image is used in
// place. Only Load makes one: its frame (header, count, every offset) is checked.
class CEffectData final : public CResource {
 public:
  // Reads one effect file from the stream (null allocator: the engine system's default);
  // the object with one reference, or null for a short read, an invalid header, a frame whose
  // count or offsets leave the file, a stated size beyond the stream, or no memory. Nothing
  // stays allocated on failure.
  static CEffectData* Load(IInputStream& stream, IMemoryAllocator* allocator);

  void Destroy() override;

  uint32_t GetContainerCount() const { return Header().containerCount; }
  const uint8_t* GetImage() const { return image_; }
  uint32_t GetImageSize() const { return Header().totalSize; }
  const S_EFFECT_DATA_HEADER& Header() const {
    return *reinterpret_cast<const S_EFFECT_DATA_HEADER*>(image_);
  }
  // The file offset of container i (i below the count).
  uint32_t ContainerOffset(uint32_t i) const;
  IMemoryAllocator* GetAllocator() const { return allocator_; }

 private:
  CEffectData(IMemoryAllocator* allocator, uint8_t* image) : allocator_(allocator), image_(image) {}
  ~CEffectData() override = default;

  IMemoryAllocator* allocator_;
  uint8_t* image_;
};

}  // namespace obgl
