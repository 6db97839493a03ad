/*
 * Reads a table of reflectance entries, their optional names and a shared texture from a stream,
 * then answers lookups by index or by name. Load checks the header's layout and the bytes left
 * before it allocates, then consumes the stream strictly forward: entries, names or a skip over
 * them, texture. Entries and names lie in the object's own allocation, so Destroy frees them
 * together. Name offsets are rewritten at load, and GetName checks them again on each call; the
 * other name lookups go through it.
 */
#include "engine/shaders/model/multi_brdf_block.h"

#include <cstring>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_memory.h"
#include "engine/shaders/shader_param_block.h"
#include "platform/little_endian.h"

namespace obgl {
namespace {

// Rounded up to a multiple of 16 so that the entry table behind the object keeps the allocation's
// alignment: 40 bytes would become 48.
constexpr size_t kObjectBytes = (sizeof(CMultiBRDFData) + 15) / 16 * 16;
constexpr int32_t kNoTextureSizeLimit = 0x7fffffff;

bool ReadAll(IInputStream& stream, void* buffer, uint64_t bytes) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (bytes > 0) {
    const auto chunk = static_cast<uint32_t>(bytes < 0x4000'0000u ? bytes : 0x4000'0000u);
    if (stream.Read(out, 0, chunk) != chunk) return false;
    out += chunk;
    bytes -= chunk;
  }
  return true;
}

}  // namespace

CMultiBRDFData* CMultiBRDFData::Load(IInputStream* stream, CDX9GraphicsDevice* device,
                                     IMemoryAllocator* allocator, bool names) {
  allocator = ResolveModelAllocator(allocator);
  if (!stream || !device || !allocator) return nullptr;
  uint8_t header[brdf_block::kHeaderBytes];
  if (stream->Read(header, 0, sizeof header) != sizeof header) return nullptr;
  if (std::memcmp(header, brdf_block::kMagic, 4) != 0 ||
      std::memcmp(header + 4, brdf_block::kVersion, 4) != 0)
    return nullptr;
  // Header fields are widened to 64 bits so that the products and sums below cannot wrap, whatever
  // 32-bit values the stream holds.
  const uint64_t count = plat::LoadLe32(header + brdf_block::kCountField);
  const uint64_t namesOffset = plat::LoadLe32(header + brdf_block::kNamesOffsetField);
  const uint64_t namesSize = plat::LoadLe32(header + brdf_block::kNamesSizeField);
  const uint64_t textureOffset = plat::LoadLe32(header + brdf_block::kTextureOffsetField);
  if (count == 0) return nullptr;
  // The reader stands behind the table when it reaches the names, and behind the names when
  // it skips to the texture: a block laid out otherwise is damaged.
  const uint64_t tableBytes = brdf_block::kEntryBytes * count;
  if (namesOffset != brdf_block::kHeaderBytes + tableBytes ||
      textureOffset < namesOffset + namesSize)
    return nullptr;
  const bool loadNames = names && namesSize > 0;
  const uint64_t read = tableBytes + (loadNames ? namesSize : 0);
  // The header is already consumed, so the need is counted from behind it: a texture at 256 takes
  // at least 224 more bytes. A stream of unknown length passes here and relies on the short-read
  // checks below.
  const uint64_t left = stream->BytesLeft();
  if (left != IInputStream::kUnknownLength && left < textureOffset - brdf_block::kHeaderBytes)
    return nullptr;

  const uint64_t total = kObjectBytes + read + (loadNames ? 1 : 0);
  if (total > SIZE_MAX) return nullptr;
  void* memory = allocator->AllocateAligned(static_cast<size_t>(total), 16, kShaderAllocationTag);
  if (!memory) return nullptr;
  auto* data = new (memory) CMultiBRDFData();
  data->allocator_ = allocator;
  data->count_ = static_cast<uint32_t>(count);
  data->entries_ = reinterpret_cast<S_BRDF_ENTRY*>(static_cast<uint8_t*>(memory) + kObjectBytes);
  if (!ReadAll(*stream, data->entries_, tableBytes)) {
    data->Destroy();
    return nullptr;
  }
  if (loadNames) {
    data->names_ = reinterpret_cast<char*>(data->entries_ + count);
    data->namesSize_ = static_cast<uint32_t>(namesSize);
    if (!ReadAll(*stream, data->names_, namesSize)) {
      data->Destroy();
      return nullptr;
    }
    // This byte ends the last name even when the block has no closing zero, so the strlen in
    // GetNameLength stops inside the allocation.
    data->names_[namesSize] = '\0';
    data->entries_[0].nameOffset = 0;
    uint32_t next = 1;
    // A zero byte with something behind it starts the next name. For the bytes a, b, 0, c, d, 0,
    // entry 1 gets offset 3, and the closing zero at 5 starts nothing.
    for (uint32_t j = 1; j < namesSize && next < count; ++j) {
      if (data->names_[j] == '\0' && j + 1 < namesSize)
        data->entries_[next++].nameOffset = static_cast<int32_t>(j + 1);
    }
  }
  // With names at 224, 20 bytes long, and the texture at 256, 12 bytes are skipped after loading
  // the names and 32 without them.
  const uint64_t skip = textureOffset - namesOffset - (loadNames ? namesSize : 0);
  if (stream->Skip(static_cast<uint32_t>(skip)) != skip) {
    data->Destroy();
    return nullptr;
  }
  data->texture_ = device->LoadTexture(*stream, 0, kNoTextureSizeLimit);
  if (!data->texture_) {
    data->Destroy();
    return nullptr;
  }
  data->SetRefCount(1);
  return data;
}

CMultiBRDFData::~CMultiBRDFData() {
  if (texture_) texture_->Release();
  texture_ = nullptr;
  count_ = 0;
  names_ = nullptr;
  entries_ = nullptr;
}

void CMultiBRDFData::Destroy() {
  // The allocator is copied out because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CMultiBRDFData();
  allocator->Free(this);
}

const S_BRDF_ENTRY* CMultiBRDFData::GetEntry(uint32_t i) const {
  return entries_ && i < count_ ? &entries_[i] : nullptr;
}

std::string_view CMultiBRDFData::NameView(uint32_t i) const {
  const char* name = GetName(i);
  return name ? std::string_view(name) : std::string_view();
}

const char* CMultiBRDFData::GetName(uint32_t i) const {
  if (!names_ || i >= count_) return nullptr;
  const int32_t offset = entries_[i].nameOffset;
  // An entry the name block did not reach keeps the file's offset, which may point anywhere.
  if (offset < 0 || static_cast<uint32_t>(offset) >= namesSize_) return nullptr;
  return names_ + offset;
}

uint32_t CMultiBRDFData::GetNameLength(uint32_t i) const {
  const char* name = GetName(i);
  if (!name) return 0;
  if (i + 1 < count_) {
    // The next entry's offset may be the file's own value: anything outside the block is no
    // end for this name.
    const int64_t next = entries_[i + 1].nameOffset;
    const int64_t length = next - entries_[i].nameOffset - 1;
    return next >= 0 && next <= int64_t{namesSize_} && length > 0 ? static_cast<uint32_t>(length)
                                                                  : 0;
  }
  return static_cast<uint32_t>(std::strlen(name));
}

int32_t CMultiBRDFData::FindIndex(const char* name) const {
  if (!name || !names_ || !entries_) return -1;
  const std::string_view wanted(name);
  for (uint32_t i = 0; i < count_; ++i) {
    // GetName tells a nameless entry from one with an empty name; without that test an empty
    // search text would match a nameless entry. The lowest index wins among equal names.
    if (GetName(i) && NameView(i) == wanted) return static_cast<int32_t>(i);
  }
  return -1;
}

const S_BRDF_ENTRY* CMultiBRDFData::FindEntry(const char* name) const {
  const int32_t index = FindIndex(name);
  return index < 0 ? nullptr : &entries_[index];
}

}  // namespace obgl
