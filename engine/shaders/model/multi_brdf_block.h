// The multi-BRDF table ("BCLS" "1000" blocks that multi-BRDF shader libraries carry): the
// coefficients of each reflectance model, the models' names and one lookup texture that all
// of them share. Object, entry table and name block are one allocation.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9TexContext;

// One 96-byte entry of the block, as stored.
struct S_BRDF_ENTRY {
  uint32_t reserved0;
  float scale[3];   // "MBsc" x, y, z
  float offset[4];  // "MBOff"
  float size[4];    // "MBSiz"
  uint32_t reserved1[3];
  int32_t nameOffset;  // replaced at load time by the name's offset in the name block
  uint32_t reserved2[4];
  float ambient[4];  // "MBAmb"
};
static_assert(sizeof(S_BRDF_ENTRY) == 96);

namespace brdf_block {
inline constexpr uint32_t kHeaderBytes = 32;
inline constexpr uint32_t kEntryBytes = 96;
inline constexpr char kMagic[4] = {'B', 'C', 'L', 'S'};
inline constexpr char kVersion[4] = {'1', '0', '0', '0'};
// Header words.
inline constexpr uint32_t kCountField = 12, kNamesOffsetField = 16, kNamesSizeField = 20,
                          kTextureOffsetField = 24;
}  // namespace brdf_block

class CMultiBRDFData final : public CResource {
 public:
  // The table from `stream` with one reference, or null (nothing kept). A null allocator is
  // the engine system's default. Names are loaded when `names` is set and the block has a
  // name block. The name block must start at 32 + 96 N and the texture at or behind the
  // end of the names; a block that claims more than the stream holds is refused before
  // anything is allocated.
  static CMultiBRDFData* Load(IInputStream* stream, CDX9GraphicsDevice* device,
                              IMemoryAllocator* allocator, bool names);

  // Releases the lookup texture and gives the whole allocation back.
  void Destroy() override;

  uint32_t GetCount() const { return count_; }
  bool HasNames() const { return names_ != nullptr; }
  // Entry i; null outside the table.
  const S_BRDF_ENTRY* GetEntry(uint32_t i) const;
  // The entry (or its index) whose name equals `name` byte for byte; null (-1) without
  // entries, without names or when none does.
  const S_BRDF_ENTRY* FindEntry(const char* name) const;
  int32_t FindIndex(const char* name) const;
  // The zero-terminated name of entry i; null without names, outside the table or for an
  // entry whose stored offset lies outside the name block.
  const char* GetName(uint32_t i) const;
  // The name's length without its zero byte: the distance to the next entry's name less
  // one, for the last entry its string length; 0 without names or outside the table.
  uint32_t GetNameLength(uint32_t i) const;
  CDX9TexContext* GetTextureContext() const { return texture_; }

 private:
  CMultiBRDFData() = default;
  ~CMultiBRDFData() override;
  // The bytes of entry i's name up to its zero byte; empty when it has none.
  std::string_view NameView(uint32_t i) const;

  IMemoryAllocator* allocator_ = nullptr;
  CDX9TexContext* texture_ = nullptr;
  uint32_t count_ = 0;
  uint32_t namesSize_ = 0;
  char* names_ = nullptr;  // namesSize_ bytes and a zero byte of our own
  S_BRDF_ENTRY* entries_ = nullptr;
};

}  // namespace obgl
