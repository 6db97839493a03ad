/*
 * Loads a shader library into a single allocation, the object followed directly by the file's
 * bytes up to the blob start, and answers lookups from that copy. The three public loaders share
 * ReadHeaderAndTables, which runs Validate() once; after that most accessors follow stored offsets
 * without testing them again. The loaders differ in what blobs_ holds: nothing, all blobs, or a
 * scratch buffer refilled from the open file for each program. ReadBlob tells the last two apart
 * by whether file_ is zero. ReleaseSource drops only the file and the blobs, so tables, names and
 * defaults stay readable until Destroy.
 */
#include "engine/shaders/shader_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/fs/file_system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_param_block.h"
#include "platform/little_endian.h"

namespace obgl {
namespace {

constexpr char kLibraryMagic[4] = {'L', 'H', 'S', 'O'};
constexpr char kLibraryVersion[4] = {'7', '1', '1', '0'};
// Default-value block versions, as stored.
constexpr char kDefaultsVersion4[4] = {'4', '0', '0', '0'};
constexpr char kDefaultsVersion5[4] = {'5', '0', '0', '0'};

// Header fields.
constexpr uint32_t kTotalSizeField = 8;
constexpr uint32_t kModeByte = 14;
constexpr uint32_t kInlineName = 16;
constexpr uint32_t kInlineNameSize = 36;
// The same word is the upper half of SelectionMask(), so the bit 0x8 tested at load is bit 35 of
// that mask.
constexpr uint32_t kModeFlagsField = 68;
constexpr uint32_t kNameOffsetField = 116;
constexpr uint32_t kTableOffsetField = 120;
constexpr uint32_t kTechniqueOffsetField = 144;
constexpr uint32_t kCombinationOffsetField = 148;
constexpr uint32_t kVertexProgramField = 152;
constexpr uint32_t kPixelProgramField = 156;
constexpr uint32_t kAccessoryField = 160;
constexpr uint32_t kDefaultsField = 172;
constexpr uint32_t kBlobStartField = 176;
constexpr uint32_t kBlobSizeField = 180;

// Entry sizes of variation tables 0..5.
constexpr uint32_t kTableEntrySize[CShaderFile::kTableCount] = {48, 4, 16, 8, 40, 4};
// Default-value block: header bytes and the bytes of an entry up to its data offset.
constexpr uint32_t kDefaultsHeaderSize = 24;
// The last word read from an entry is its data offset at byte 32, so 36 bytes cover each fixed
// field.
constexpr uint32_t kDefaultEntrySize = 36;

// Floats stored per element of a default entry by type.
uint32_t DefaultFloatsPerElement(uint32_t type) {
  // ValidateDefaults and Default both size data with this function, so the span checked at load is
  // the span reported later. A change here affects both. Types not listed count as four floats.
  switch (type) {
    case 1:
    case 5:
    case 6:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    case 7:
      return 16;
    default:
      return 4;
  }
}

IMemoryAllocator* LibraryAllocator(IMemoryAllocator* allocator) {
  // The caller's allocator wins; otherwise the engine's default is used. The result is null when
  // there is no system, and the loaders treat that as a failed load.
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

CFileSystem* LibraryFileSystem() {
  CDX9System* system = CDX9System::Get();
  return system ? system->GetFileSystem() : nullptr;
}

// A stream over an open file of the engine file system that leaves the file open.
class LibraryFileStream final : public IInputStream {
 public:
  explicit LibraryFileStream(uint64_t file) : file_(file) {}
  uint32_t ReadByte(uint8_t* out) override { return Read(out, 0, 1); }
  uint32_t Read(void* buffer, uint32_t offset, uint32_t count) override {
    CFileSystem* fs = LibraryFileSystem();
    uint64_t got = 0;
    // The offset applies to the caller's buffer, while the place in the file comes from position_.
    // A failed read returns 0 and leaves position_ alone; a short one advances by the bytes that
    // arrived.
    if (!fs || fs->ReadAt(file_, position_, static_cast<uint8_t*>(buffer) + offset, count, &got,
                          false) != 0) {
      return 0;
    }
    position_ += got;
    return static_cast<uint32_t>(got);
  }
  uint64_t BytesLeft() const override {
    CFileSystem* fs = LibraryFileSystem();
    const uint64_t size = fs ? fs->GetSize(file_) : 0;
    // The comparison comes first because the unsigned subtraction would wrap if position_ were
    // beyond the size.
    return size > position_ ? size - position_ : 0;
  }

 private:
  uint64_t file_;
  uint64_t position_ = 0;
};

void CloseLibraryFile(uint64_t& file) {
  // Handle 0 means no file. The caller's variable is zeroed through the reference, so closing a
  // second time does nothing.
  if (file == 0) return;
  if (CFileSystem* fs = LibraryFileSystem()) fs->CloseFile(&file, false);
  file = 0;
}

}  // namespace

uint32_t AccessoryNameHash(const char* name) {
  uint32_t h = 0;
  for (const char* c = name; c && *c; ++c) {
    // Sign extension matters for bytes above 127: 0xFF adds -1 modulo 2^32, not 255. For "ab" the
    // steps are 97, then 97 * 27 + 98 = 2717. A null or empty name hashes to 0.
    h = h * 27 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
  }
  return h;
}

uint32_t CShaderFile::Word(uint32_t offset) const { return plat::LoadLe32(Bytes() + offset); }

const uint8_t* CShaderFile::BrdfBlock(uint32_t* size) const {
  const uint64_t offset = Word(kBrdfBlockField);
  const uint64_t bytes = Word(kBrdfBlockField + 4);
  // Validate() does not cover this block, so its range is tested on each call. The operands are
  // 64-bit, which keeps offset + bytes from wrapping.
  const bool inside = bytes > 0 && offset >= kHeaderSize && offset + bytes <= BlobStart();
  if (size) *size = inside ? static_cast<uint32_t>(bytes) : 0;
  return inside ? Bytes() + offset : nullptr;
}

uint64_t CShaderFile::SelectionMask() const {
  return uint64_t{Word(64)} | uint64_t{Word(68)} << 32;
}

// ---- Loading -----------------------------------------------------------------------------

CShaderFile* CShaderFile::ReadHeaderAndTables(IInputStream& stream, IMemoryAllocator* allocator,
                                              ShaderFileVersions versions) {
  // The header goes to the stack first, because the size of the allocation depends on its blob
  // start field.
  uint8_t header[kHeaderSize];
  if (stream.Read(header, 0, kHeaderSize) != kHeaderSize) return nullptr;
  if (std::memcmp(header, kLibraryMagic, 4) != 0) return nullptr;
  // AnyDigits tests only that the four characters are decimal digits; judging the number is left
  // to the caller.
  const bool versionOk =
      versions == ShaderFileVersions::Current
          ? std::memcmp(header + 4, kLibraryVersion, 4) == 0
          : std::all_of(header + 4, header + 8, [](uint8_t c) { return c >= '0' && c <= '9'; });
  if (!versionOk) return nullptr;
  const uint32_t blobStart = plat::LoadLe32(header + kBlobStartField);
  const uint64_t blobSize = plat::LoadLe32(header + kBlobSizeField);
  // The tables and blobs must add up exactly to the stored total: a blob start of 1000 with 500
  // blob bytes needs a total of 1500. blobSize is 64-bit so that the sum cannot wrap and match by
  // accident.
  if (blobStart <= kHeaderSize ||
      blobStart + blobSize != plat::LoadLe32(header + kTotalSizeField)) {
    return nullptr;
  }
  const uint64_t left = stream.BytesLeft();
  // A stream that knows its length is refused here, before memory is allocated for tables it
  // cannot deliver.
  if (left != IInputStream::kUnknownLength && blobStart - kHeaderSize > left) return nullptr;
  allocator = LibraryAllocator(allocator);
  if (!allocator) return nullptr;
  // One block holds the object and the tables. Bytes() relies on this layout, as it returns the
  // address just past the object.
  void* memory = allocator->Allocate(sizeof(CShaderFile) + blobStart, kShaderAllocationTag);
  if (!memory) return nullptr;
  auto* library = new (memory) CShaderFile();
  // Set before anything below can fail, since Destroy() returns the block through allocator_.
  library->allocator_ = allocator;
  library->SetRefCount(1);
  auto* copy = reinterpret_cast<uint8_t*>(library + 1);
  std::memcpy(copy, header, kHeaderSize);
  const uint32_t rest = blobStart - kHeaderSize;
  const bool refusedMode = copy[kModeByte] == 1 && (library->Word(kModeFlagsField) & 0x8);
  // The order of the tests matters: Validate() may run only once the rest of the region has been
  // read. kHeaderSize is the offset in the destination, so the tables land right behind the copied
  // header.
  if (stream.Read(copy, kHeaderSize, rest) != rest || refusedMode || !library->Validate()) {
    library->Destroy();
    return nullptr;
  }
  return library;
}

CShaderFile* CShaderFile::LoadFromStream(IInputStream& stream, IMemoryAllocator* allocator,
                                         ShaderFileVersions versions) {
  return ReadHeaderAndTables(stream, allocator, versions);
}

CShaderFile* CShaderFile::Load(IInputStream& stream, IMemoryAllocator* allocator,
                               IMemoryAllocator* blobAllocator, ShaderFileVersions versions) {
  CShaderFile* library = ReadHeaderAndTables(stream, allocator, versions);
  if (!library) return nullptr;
  // The stream now stands exactly at the blob start, so the next read delivers the blobs without a
  // seek.
  const uint32_t size = library->BlobSize();
  const uint64_t left = stream.BytesLeft();
  blobAllocator = LibraryAllocator(blobAllocator);
  if (!blobAllocator || (left != IInputStream::kUnknownLength && size > left)) {
    library->Destroy();
    return nullptr;
  }
  // A library with no blob bytes still gets a one-byte buffer, so blobs_ is non-null and
  // HasSource() reports true.
  auto* blobs =
      static_cast<uint8_t*>(blobAllocator->Allocate(size ? size : 1, kShaderAllocationTag));
  if (!blobs) {
    library->Destroy();
    return nullptr;
  }
  // Both members are set before the read so that Destroy() frees the buffer if the read falls
  // short.
  library->blobs_ = blobs;
  library->blobAllocator_ = blobAllocator;
  if (stream.Read(blobs, 0, size) != size) {
    library->Destroy();
    return nullptr;
  }
  return library;
}

CShaderFile* CShaderFile::OpenStreaming(uint64_t file, IMemoryAllocator* allocator,
                                        IMemoryAllocator* scratchAllocator) {
  LibraryFileStream stream(file);
  CShaderFile* library = ReadHeaderAndTables(stream, allocator);
  if (!library) {
    CloseLibraryFile(file);
    return nullptr;
  }
  // From here the library owns the handle, and Destroy() closes it on the failure path below.
  library->file_ = file;
  uint32_t largest = 0;
  for (int stage = 0; stage < 2; ++stage) {
    const uint32_t field = stage ? kPixelProgramField : kVertexProgramField;
    const uint32_t count = stage ? library->PixelProgramCount() : library->VertexProgramCount();
    for (uint32_t i = 0; i < count; ++i) {
      // The second word of a program entry is its size. One buffer serves both stages, so sizes of
      // 400, 1200 and 800 bytes give a 1200-byte buffer.
      largest =
          std::max(largest, plat::LoadLe32(library->Bytes() + library->Word(field) + 8 * i + 4));
    }
  }
  // Nothing could ever be read from the file, so it is closed. The library is still returned with
  // its tables usable, but HasSource() is false.
  if (largest == 0) {
    CloseLibraryFile(library->file_);
    return library;
  }
  scratchAllocator = LibraryAllocator(scratchAllocator);
  library->blobs_ =
      scratchAllocator
          ? static_cast<uint8_t*>(scratchAllocator->Allocate(largest, kShaderAllocationTag))
          : nullptr;
  if (!library->blobs_) {
    library->Destroy();
    return nullptr;
  }
  library->blobAllocator_ = scratchAllocator;
  return library;
}

void CShaderFile::ReleaseSource() {
  CloseLibraryFile(file_);
  // blobAllocator_ is used only when blobs_ is set, which lets this run on a partly loaded library
  // and run again after an earlier release.
  if (blobs_) blobAllocator_->Free(blobs_);
  blobs_ = nullptr;
  blobAllocator_ = nullptr;
}

void CShaderFile::Destroy() {
  ReleaseSource();
  // The pointer is copied out because the member is gone once the destructor has run. Free() also
  // takes the tables, so pointers handed out by the accessors end with the object.
  IMemoryAllocator* allocator = allocator_;
  this->~CShaderFile();
  allocator->Free(this);
}

// ---- Checks against the loaded region ----------------------------------------------------

bool CShaderFile::Validate() {
  const uint64_t region = BlobStart();
  const uint8_t* bytes = Bytes();
  // The last zero byte of the region: a text from `offset` ends inside it when offset is at
  // or before it.
  int64_t lastZero = -1;
  // The decrement inside the condition makes the body run from region - 1 down to 0 without an
  // unsigned counter passing below zero.
  for (uint64_t i = region; i-- > 0;) {
    if (bytes[i] == 0) {
      lastZero = static_cast<int64_t>(i);
      break;
    }
  }
  // Must be stored before the first IsText() call below, which compares against it.
  lastZero_ = lastZero;
  // Accepts a 4-aligned range behind the header that ends within the loaded region. Sizes are
  // 64-bit, so a huge stored count fails the comparison instead of wrapping.
  auto span = [&](uint64_t offset, uint64_t size) {
    return offset >= kHeaderSize && offset % 4 == 0 && offset + size <= region;
  };
  // An empty table passes whatever its offset says; At() returns null for it without using the
  // offset.
  auto table = [&](uint32_t field, uint64_t count, uint64_t entrySize) {
    return count == 0 || span(Word(field), count * entrySize);
  };
  // Name() returns this field as a C string when no name offset is stored, so it needs a zero
  // within its 36 bytes.
  if (std::memchr(bytes + kInlineName, 0, kInlineNameSize) == nullptr) return false;
  if (Word(kNameOffsetField) != 0 && !IsText(Word(kNameOffsetField))) return false;
  for (uint32_t k = 0; k < kTableCount; ++k) {
    if (!table(kTableOffsetField + 4 * k, TableCount(k), kTableEntrySize[k])) return false;
  }
  if (!table(kTechniqueOffsetField, TechniqueCount(), TechniqueSize())) return false;
  const uint64_t records = CombinationCount();
  // Each record takes 8 bytes, so a count above the region size cannot fit and is refused before
  // the loop over the records.
  if (records > region || !table(kCombinationOffsetField, records, sizeof(S_PASS_RECORD))) {
    return false;
  }
  for (uint64_t r = 0; r < records; ++r) {
    const uint32_t list = plat::LoadLe32(bytes + Word(kCombinationOffsetField) + 8 * r + 4);
    if (list == 0) continue;
    // The first test makes the leading word readable, the second uses the count in its low 16
    // bits. A list of 3 resources needs 4 + 3 * 12 = 40 bytes.
    if (!span(list, 4) || !span(list, 4 + uint64_t{plat::LoadLe32(bytes + list) & 0xFFFF} * 12)) {
      return false;
    }
  }
  for (int stage = 0; stage < 2; ++stage) {
    const uint32_t field = stage ? kPixelProgramField : kVertexProgramField;
    const uint32_t count = stage ? PixelProgramCount() : VertexProgramCount();
    if (!table(field, count, 8)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* entry = bytes + Word(field) + 8 * i;
      // Program offsets count from the blob start, unlike the table offsets, which count from the
      // start of the file.
      if (uint64_t{plat::LoadLe32(entry)} + plat::LoadLe32(entry + 4) > BlobSize()) return false;
    }
  }
  if (!table(kAccessoryField, AccessoryCount(), 4)) return false;
  for (uint32_t i = 0; i < AccessoryCount(); ++i) {
    // Accessory entries are offsets from the start of the accessory table itself; Accessory()
    // resolves them the same way.
    const uint64_t record =
        uint64_t{Word(kAccessoryField)} + plat::LoadLe32(bytes + Word(kAccessoryField) + 4 * i);
    if (!span(record, 12)) return false;
    const uint64_t items = plat::LoadLe32(bytes + record + 8);
    // The name follows the items directly, so with 2 items it starts 12 + 2 * 8 = 28 bytes into
    // the record.
    if (!span(record, 12 + items * 8) || !IsText(record + 12 + items * 8)) return false;
  }
  return ValidateDefaults();
}

bool CShaderFile::IsText(uint64_t offset) const {
  // With the last zero at 999, offset 999 is an empty text and 1000 is refused. When the region
  // has no zero, lastZero_ is -1 and every offset fails.
  return offset >= kHeaderSize && static_cast<int64_t>(offset) <= lastZero_;
}

bool CShaderFile::ValidateDefaults() {
  const uint64_t block = Word(kDefaultsField);
  // Returning true without setting defaultCount_ leaves it at 0, so a library without a block
  // loads normally and Default() finds nothing.
  if (block == 0) return true;
  const uint64_t region = BlobStart();
  const uint8_t* bytes = Bytes();
  if (block < kHeaderSize || block + kDefaultsHeaderSize > region) return false;
  if (std::memcmp(bytes + block + 4, kDefaultsVersion4, 4) != 0 &&
      std::memcmp(bytes + block + 4, kDefaultsVersion5, 4) != 0) {
    return true;  // another version: no defaults
  }
  const uint64_t count = plat::LoadLe32(bytes + block + 8);
  // Offsets in this block have three bases: the entry list counts from the block, each entry from
  // the start of that list, and an entry's name and data from the entry itself.
  const uint64_t entries = block + plat::LoadLe32(bytes + block + 20);
  if (entries % 4 != 0 || entries + count * 4 > region) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t entry = entries + plat::LoadLe32(bytes + entries + 4 * i);
    if (entry % 4 != 0 || entry + kDefaultEntrySize > region) return false;
    if (!IsText(entry + plat::LoadLe32(bytes + entry + 16))) return false;
    const uint32_t data = plat::LoadLe32(bytes + entry + 32);
    if (data == 0) continue;
    // A stored count of 0 still stands for one value. Two type 7 elements need 2 * 16 floats, or
    // 128 bytes.
    const uint64_t elements = std::max<uint32_t>(1, plat::LoadLe32(bytes + entry + 8));
    const uint64_t floats = elements * DefaultFloatsPerElement(plat::LoadLe32(bytes + entry + 4));
    if ((entry + data) % 4 != 0 || entry + data + floats * 4 > region) return false;
  }
  // Published only after every entry has passed, because Default() checks the index and nothing
  // else about the offsets.
  defaultBlock_ = static_cast<uint32_t>(block);
  defaultCount_ = static_cast<uint32_t>(count);
  return true;
}

// ---- Accessors ---------------------------------------------------------------------------

const char* CShaderFile::Name() const {
  const uint32_t offset = Word(kNameOffsetField);
  return reinterpret_cast<const char*>(Bytes() + (offset ? offset : kInlineName));
}

const uint8_t* CShaderFile::At(uint32_t field, uint32_t index, uint32_t entrySize,
                               uint32_t count) const {
  // This is the only range check behind the table accessors. An index of -1 from an empty table,
  // converted to unsigned, also ends here as null.
  if (index >= count) return nullptr;
  return Bytes() + Word(field) + size_t{index} * entrySize;
}

const S_LIGHTING_ENTRY* CShaderFile::Lighting(uint32_t index) const {
  return reinterpret_cast<const S_LIGHTING_ENTRY*>(
      At(kTableOffsetField, index, kTableEntrySize[0], TableCount(0)));
}
const uint32_t* CShaderFile::Output(uint32_t index) const {
  return reinterpret_cast<const uint32_t*>(
      At(kTableOffsetField + 4, index, kTableEntrySize[1], TableCount(1)));
}
const S_SKINNING_ENTRY* CShaderFile::Skinning(uint32_t index) const {
  return reinterpret_cast<const S_SKINNING_ENTRY*>(
      At(kTableOffsetField + 8, index, kTableEntrySize[2], TableCount(2)));
}
const S_COLOR_SOURCE_ENTRY* CShaderFile::ColorSource(uint32_t index) const {
  return reinterpret_cast<const S_COLOR_SOURCE_ENTRY*>(
      At(kTableOffsetField + 12, index, kTableEntrySize[3], TableCount(3)));
}
const S_STAGE_ENTRY* CShaderFile::Stages(uint32_t index) const {
  return reinterpret_cast<const S_STAGE_ENTRY*>(
      At(kTableOffsetField + 16, index, kTableEntrySize[4], TableCount(4)));
}
const uint32_t* CShaderFile::Aux(uint32_t index) const {
  return reinterpret_cast<const uint32_t*>(
      At(kTableOffsetField + 20, index, kTableEntrySize[5], TableCount(5)));
}
const uint8_t* CShaderFile::Technique(uint32_t index) const {
  return At(kTechniqueOffsetField, index, TechniqueSize(), TechniqueCount());
}

const S_ACCESSORY_RECORD* CShaderFile::Accessory(uint32_t index) const {
  const uint8_t* entry = At(kAccessoryField, index, 4, AccessoryCount());
  if (!entry) return nullptr;
  return reinterpret_cast<const S_ACCESSORY_RECORD*>(Bytes() + Word(kAccessoryField) +
                                                     plat::LoadLe32(entry));
}

bool CShaderFile::Default(uint32_t index, S_SHADER_DEFAULT* out) const {
  if (index >= defaultCount_ || !out) return false;
  const uint8_t* bytes = Bytes();
  // Follows the same chain of offsets as ValidateDefaults. The name and data pointers lead into
  // the library's own bytes, so they last no longer than the library.
  const uint32_t entries = defaultBlock_ + plat::LoadLe32(bytes + defaultBlock_ + 20);
  const uint32_t entry = entries + plat::LoadLe32(bytes + entries + 4 * index);
  out->flags = plat::LoadLe32(bytes + entry);
  out->type = plat::LoadLe32(bytes + entry + 4);
  out->count = plat::LoadLe32(bytes + entry + 8);
  out->name = reinterpret_cast<const char*>(bytes + entry + plat::LoadLe32(bytes + entry + 16));
  const uint32_t data = plat::LoadLe32(bytes + entry + 32);
  out->data = data ? reinterpret_cast<const float*>(bytes + entry + data) : nullptr;
  out->floats = data ? std::max<uint32_t>(1, out->count) * DefaultFloatsPerElement(out->type) : 0;
  return true;
}

uint64_t CShaderFile::CombinationCount() const {
  uint64_t product = PassCount();
  const uint64_t limit = uint64_t{1} << 40;  // far beyond any region; keeps the product exact
  for (uint32_t k = 0; k < kTableCount && product <= limit; ++k) {
    // An empty table counts as one choice so that it does not zero the product. Table counts 3, 2,
    // 0, 1, 4, 1 with 2 techniques and 1 pass give 48 records. A pass count of 0 does give 0.
    product *= std::max<uint32_t>(1, TableCount(k));
  }
  if (product <= limit) product *= std::max<uint32_t>(1, TechniqueCount());
  return product <= limit ? product : limit + 1;
}

const S_PASS_RECORD* CShaderFile::PassRecord(const int32_t (&indices)[kTableCount],
                                             int32_t technique, uint32_t pass) const {
  if (pass >= PassCount()) return nullptr;
  uint64_t index = 0;
  for (uint32_t k = 0; k < kTableCount; ++k) {
    const uint32_t count = std::max<uint32_t>(1, TableCount(k));
    // A negative index, as used for an empty table, selects slot 0, matching the count of 1 such a
    // table has here.
    const uint32_t i = indices[k] < 0 ? 0 : static_cast<uint32_t>(indices[k]);
    if (i >= count) return nullptr;
    index = index * count + i;
  }
  const uint32_t techniques = std::max<uint32_t>(1, TechniqueCount());
  const uint32_t t = technique < 0 ? 0 : static_cast<uint32_t>(technique);
  if (t >= techniques) return nullptr;
  // Table 0 varies slowest and the pass fastest. With table counts 3, 2, 1, 1, 1, 1, 2 techniques
  // and 2 passes, indices 1, 1, 0, 0, 0, 0 give 1 * 2 + 1 = 3; technique 1, pass 0 then gives (3 *
  // 2 + 1) * 2 + 0 = 14, which is byte 112 of the table.
  index = (index * techniques + t) * PassCount() + pass;
  return reinterpret_cast<const S_PASS_RECORD*>(Bytes() + Word(kCombinationOffsetField) +
                                                index * sizeof(S_PASS_RECORD));
}

const S_PASS_RESOURCE_LIST* CShaderFile::PassResources(const S_PASS_RECORD& record) const {
  // The offset is relative to this library's bytes, so the record must come from this same
  // library.
  if (record.resources == 0) return nullptr;
  return reinterpret_cast<const S_PASS_RESOURCE_LIST*>(Bytes() + record.resources);
}

const char* CShaderFile::SamplerName(const S_PASS_RESOURCE& resource) const {
  // Validate() checks the extent of a resource list but not the names its entries point to, so the
  // offset is tested here.
  if (!IsText(resource.nameOffset)) return nullptr;
  return reinterpret_cast<const char*>(Bytes() + resource.nameOffset);
}

// ---- Programs ----------------------------------------------------------------------------

bool CShaderFile::ReadBlob(bool pixel, uint32_t index, const uint32_t** code, size_t* words) {
  const uint32_t count = pixel ? PixelProgramCount() : VertexProgramCount();
  // A null blobs_ covers a library loaded without blobs and one whose source was released. A pass
  // record's -1 for no program becomes 0xFFFFFFFF as an unsigned index and fails the range test.
  if (!blobs_ || index >= count) return false;
  const uint8_t* entry =
      Bytes() + Word(pixel ? kPixelProgramField : kVertexProgramField) + 8 * index;
  const uint32_t offset = plat::LoadLe32(entry);
  const uint32_t size = plat::LoadLe32(entry + 4);
  if (size < 4) return false;
  if (file_ == 0) {
    // In memory the blob is used in place as 32-bit words, so its offset must be aligned. A
    // streamed blob starts at the front of the scratch buffer, whatever its file offset.
    if (offset % 4 != 0) return false;
    *code = reinterpret_cast<const uint32_t*>(blobs_ + offset);
  } else {
    CFileSystem* fs = LibraryFileSystem();
    uint64_t got = 0;
    // The read overwrites the scratch buffer shared by both stages, so a code pointer from an
    // earlier call no longer shows its own program. The size fits because OpenStreaming sized the
    // buffer for the largest entry.
    if (!fs || fs->ReadAt(file_, uint64_t{BlobStart()} + offset, blobs_, size, &got, false) != 0 ||
        got != size) {
      return false;
    }
    *code = reinterpret_cast<const uint32_t*>(blobs_);
  }
  *words = size / 4;
  return true;
}

CDX9HLVertexShader* CShaderFile::CreateVertexProgram(CDX9GraphicsDevice* device, uint32_t index) {
  const uint32_t* code = nullptr;
  size_t words = 0;
  // The code pointer is borrowed from blobs_, so the device call has to come before the next
  // ReadBlob or ReleaseSource.
  if (!device || !ReadBlob(false, index, &code, &words)) return nullptr;
  return device->CreateVertexShader(code, words);
}

CDX9HLPixelShader* CShaderFile::CreatePixelProgram(CDX9GraphicsDevice* device, uint32_t index) {
  const uint32_t* code = nullptr;
  size_t words = 0;
  if (!device || !ReadBlob(true, index, &code, &words)) return nullptr;
  return device->CreatePixelShader(code, words);
}

}  // namespace obgl
