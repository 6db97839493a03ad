// The UI image catalogue.
#include "game/ui/resources/image_catalogue.h"

#include <algorithm>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "game/resource/kao_store.h"
#include "game/ui/resources/image_catalogue_rows.h"
#include "lib/owinsys/archive/archive_entry_file.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "platform/little_endian.h"

namespace {
// Borrowed, not owned: SetImageCatalogue neither deletes the old catalogue nor keeps the new one
// alive.
image_catalogue* g_imageCatalogue = nullptr;
}

// The entry table can be shorter than the id range. With ids 500..509 and 8 entries, id 508 is
// held but has index 8, so the answer is null.
const image_entry* image_pack::Entry(uint32_t id) const {
  if (!Holds(id)) return nullptr;
  const uint32_t index = id - first;
  return index < entries.size() ? &entries[index] : nullptr;
}

uint32_t image_pack::BlockCount() const { return plat::LoadLe32(header.data() + 4); }

image_catalogue::image_catalogue() = default;

image_catalogue::~image_catalogue() { Clear(); }

// A pack that fails is left out and the rest are still added, so the catalogue stays usable when
// this returns false. The fault text describes the first failure only.
bool image_catalogue::Build(std::string* fault) {
  // The array starts zeroed: no picture is in use yet.
  usage_ = std::make_unique<uint16_t[]>(kImageIdCount);
  // These packs come first, and FindPack takes the first matching range, so they win wherever an
  // archive pack covers the same ids.
  RegisterEditKaoPacks();
  bool ok = true;
  for (const image_pack_row& row : kImagePackRows) {
    std::string why;
    if (AddArchivePack(row.archiveIndex, {}, row.first, row.last, row.onDemand, &why)) continue;
    if (ok && fault != nullptr)
      *fault = DescribeArchiveFile(row.archiveIndex) + ", the picture pack of pictures " +
               std::to_string(row.first) + ".." + std::to_string(row.last) + ": " + why;
    ok = false;
  }
  return ok;
}

// Works out the packs by arithmetic and opens no file. Each file yields one pack per size band,
// and the bands' id ranges differ by their class distance.
void image_catalogue::RegisterEditKaoPacks() {
  for (uint32_t k = 0; k < kEditKaoFiles; ++k) {
    const uint32_t ll = kEditKaoFirstLL + kEditKaoPicturesPerFile * k;
    for (size_t c = 0; c < kCustomKaoBands.size(); ++c) {
      const CustomKaoBand& band = kCustomKaoBands[c];
      image_pack pack;
      pack.first = ll - kEditKaoClassDistance[c];
      pack.last = pack.first + kEditKaoPicturesPerFile - 1;
      pack.name = GetKaoFileName(static_cast<int32_t>(pack.first));
      pack.onDemand = true;
      // Four bytes per texel: a storage size of 64 by 80 makes 20480 bytes.
      const uint32_t texels = uint32_t(band.storageWidth) * uint32_t(band.storageHeight) * 4;
      for (uint32_t i = 0; i < kEditKaoPicturesPerFile; ++i) {
        // Pictures follow the file head at a fixed stride of texels plus gap, so picture 2 starts
        // two strides after the head. The block's size counts the picture's own head as well.
        pack.blocks.push_back(
            {kEditKaoFileHead + i * (texels + kEditKaoPictureGap), texels + kEditKaoPictureHead});
        // The entry carries the shown size, while the block above is measured by the storage size.
        pack.entries.push_back({0, 0, static_cast<uint16_t>(band.shownWidth),
                                static_cast<uint16_t>(band.shownHeight), 0});
      }
      AppendPack(std::move(pack));
    }
  }
}

// Keeps ranges_ and packs_ in step: FindPack uses a range's position as the pack's index, so both
// must grow together and in the same order.
void image_catalogue::AppendPack(image_pack&& pack) {
  ranges_.push_back({pack.first, pack.last});
  packs_.push_back(std::move(pack));
}

// Reads only the pack's index; the textures wait for LoadPack. An archiveIndex below
// kImagePackFileIndex is opened by number, any other by name. The pack is appended only after its
// index was read whole, so a failure leaves the catalogue as it was.
bool image_catalogue::AddArchivePack(uint32_t archiveIndex, const std::string& name, uint32_t first,
                                     uint32_t last, bool onDemand, std::string* why) {
  image_pack pack;
  pack.archiveIndex = archiveIndex;
  if (archiveIndex >= kImagePackFileIndex) pack.name = name;
  pack.first = first;
  pack.last = last;
  pack.onDemand = onDemand;
  bool opened = false;
  ui_pack::PackIndexError error = ui_pack::PackIndexError::kNone;
  if (archiveIndex < kImagePackFileIndex) {
    CArchiveEntryFile stream;
    opened = stream.OpenById(archiveIndex) == 1;
    if (opened) error = ReadPackIndexOf(stream, pack, 0);
    stream.Close();
  } else {
    CDirectFileObject stream;
    opened = stream.OpenDirect(name, false);
    if (opened) error = ReadPackIndexOf(stream, pack, 0);
    stream.Close();
  }
  if (opened && error == ui_pack::PackIndexError::kNone) {
    AppendPack(std::move(pack));
    return true;
  }
  if (why != nullptr)
    *why = opened ? std::string(ui_pack::PackIndexErrorText(error)) : "missing or unreadable";
  return false;
}

bool image_catalogue::ReadPackIndex(CFileObject& stream, image_pack& pack, uint64_t base) {
  return ReadPackIndexOf(stream, pack, base) == ui_pack::PackIndexError::kNone;
}

ui_pack::PackIndexError image_catalogue::ReadPackIndexOf(CFileObject& stream, image_pack& pack,
                                                         uint64_t base) {
  ui_pack::PackHeader header;
  if (const ui_pack::PackIndexError error = ui_pack::ReadPackHeader(stream, base, header);
      error != ui_pack::PackIndexError::kNone)
    return error;
  // Read into local tables first, so that an error leaves the caller's pack untouched.
  std::vector<ui_pack::PackBlock> blocks;
  std::vector<ui_pack::PackEntry> entries;
  if (const ui_pack::PackIndexError error =
          ui_pack::ReadPackTables(stream, base, header, blocks, entries);
      error != ui_pack::PackIndexError::kNone)
    return error;
  pack.header = header.bytes;
  pack.blocks.insert(pack.blocks.end(), blocks.begin(), blocks.end());
  pack.entries.insert(pack.entries.end(), entries.begin(), entries.end());
  return ui_pack::PackIndexError::kNone;
}

// Finds a picture and loads its pack on first use. For an unknown id only the set is written, as
// null. When the entry exists but loading fails, the texture index and rectangle are still filled
// in, so callers must go by the result.
int32_t image_catalogue::Lookup(uint32_t id, obgl::CDX9TexContext** set, int32_t* textureIndex,
                                CRect* rect) {
  *set = nullptr;
  image_pack* pack = FindPack(id);
  const image_entry* entry = pack != nullptr ? pack->Entry(id) : nullptr;
  if (entry == nullptr) return kImageFail;
  *textureIndex = static_cast<int32_t>(entry->texture);
  *rect = CRect(entry->x, entry->y, entry->x + entry->width, entry->y + entry->height);
  const int32_t result = pack->loaded ? kImageOk : LoadPack(pack);
  *set = pack->textureSet;
  return result;
}

// Loads the texture set of a pack whose header counts exactly one block. A failure leaves loaded
// false, so the next Lookup tries again.
int32_t image_catalogue::LoadPack(image_pack* pack) {
  if (pack == nullptr) return kImageFail;
  if (pack->loaded) return kImageOk;
  if (pack->BlockCount() != 1 || pack->blocks.empty()) return kImageFail;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return kImageFail;
  void* data = nullptr;
  uint32_t size = 0;
  // Counts attempts, including those whose file cannot be fetched.
  ++packDataLoads_;
  const bool fetched = pack->archiveIndex < kImagePackFileIndex
                           ? CDataFileLoader::LoadFile(pack->archiveIndex, &data, &size)
                           : CDataFileLoader::LoadFileByName(pack->name, &data, &size);
  if (!fetched || size == 0) return kImageFail;
  const ui_pack::PackBlock& block = pack->blocks[0];
  // Must come before the subtraction below, which would wrap for an offset past the end. With 1000
  // bytes of data and offset 200, a block size of 900 is cut to 800.
  if (block.offset >= size) return kImageFail;
  obgl::CByteArrayInputStream stream;
  // The texture set is block 0; the stream ends where the block does, or at the data's end.
  if (stream.Open(data, block.offset, std::min(block.size, size - block.offset))) {
    pack->textureSet = device->LoadTexture(stream, 0, 0x7fffffff);
    stream.Close();
  }
  if (pack->textureSet == nullptr) return kImageFail;
  for (uint32_t i = 0; i < pack->textureSet->Count(); ++i) {
    if (obgl::S_DX9_GD_TEX_RECORD* record = pack->textureSet->Record(static_cast<int32_t>(i)))
      record->sampler.srgb = 1;
  }
  pack->loaded = true;
  return kImageOk;
}

// Can be called repeatedly, since the pointer is nulled after the release. The index stays, so the
// pack can be loaded again.
void image_catalogue::ReleaseSet(image_pack& pack) {
  if (pack.textureSet != nullptr) pack.textureSet->Release();
  pack.textureSet = nullptr;
  pack.loaded = false;
}

// Releases the set for the whole pack, whatever the counts of its other pictures. The picture's
// count drops only if the pack was loaded.
void image_catalogue::UnloadImage(uint32_t id) {
  image_pack* pack = FindPack(id);
  if (pack == nullptr || !pack->loaded) return;
  ReleaseSet(*pack);
  if (id < kImageIdCount && usage_ && usage_[id] > 0) --usage_[id];
}

// Moves one use from releasedId to takenId. Counts stop at the ceiling and at 0 instead of
// wrapping, and an id outside the table skips its half. Taking comes first: with the same id
// twice, a count of 0 goes to 1 and back to 0, where the reverse order would leave 1.
void image_catalogue::ChangeUsage(uint32_t takenId, uint32_t releasedId) {
  if (!usage_) return;
  if (takenId < kImageIdCount && usage_[takenId] != kImageUsageCeiling) ++usage_[takenId];
  if (releasedId < kImageIdCount && usage_[releasedId] != 0) --usage_[releasedId];
}

// Answers from the index without loading the pack; on false the outputs are untouched.
bool image_catalogue::GetImageSize(uint32_t id, int32_t* width, int32_t* height) const {
  const image_pack* pack = FindPack(id);
  const image_entry* entry = pack != nullptr ? pack->Entry(id) : nullptr;
  if (entry == nullptr) return false;
  *width = entry->width;
  *height = entry->height;
  return true;
}

bool image_catalogue::GetImageRect(uint32_t id, CRect* rect) const {
  const image_pack* pack = FindPack(id);
  const image_entry* entry = pack != nullptr ? pack->Entry(id) : nullptr;
  if (entry == nullptr) return false;
  *rect = CRect(entry->x, entry->y, entry->x + entry->width, entry->y + entry->height);
  return true;
}

image_pack* image_catalogue::FindPack(uint32_t id) {
  // One unsigned comparison per range: ids below first wrap above the range's span.
  const pack_range* begin = ranges_.data();
  const pack_range* end = begin + ranges_.size();
  for (const pack_range* r = begin; r != end; ++r) {
    // The first matching range wins. For the range 100..109, id 105 gives 5 <= 9 and matches,
    // while id 99 gives 4294967295 and does not.
    if (id - r->first <= r->last - r->first) return &packs_[size_t(r - begin)];
  }
  return nullptr;
}

const image_pack* image_catalogue::FindPack(uint32_t id) const {
  return const_cast<image_catalogue*>(this)->FindPack(id);
}

// Changes the entry in memory only; a loaded texture set is neither redrawn nor reloaded.
void image_catalogue::SetEntryRect(uint32_t id, uint16_t x, uint16_t y, uint16_t width,
                                   uint16_t height) {
  image_pack* pack = FindPack(id);
  if (pack == nullptr || pack->Entry(id) == nullptr) return;
  image_entry& entry = pack->entries[id - pack->first];
  entry.x = x;
  entry.y = y;
  entry.width = width;
  entry.height = height;
}

void image_catalogue::ReleaseUnusedPacks() {
  // Without the counters nothing can be judged unused, so nothing is released.
  if (hold_ || !usage_) return;
  for (image_pack& pack : packs_) {
    if (!pack.onDemand || !pack.loaded) continue;
    // The range is clamped to the counter table. A pack with ids 10..19 checks counters 10 up to,
    // but not including, 20; one wholly beyond the table has no counters to check and is released.
    const uint32_t last = std::min(pack.last, kImageIdCount - 1);
    const uint16_t* begin = usage_.get() + std::min(pack.first, kImageIdCount);
    const uint16_t* end = usage_.get() + last + 1;
    if (begin < end && std::any_of(begin, end, [](uint16_t n) { return n != 0; })) continue;
    ReleaseSet(pack);
  }
}

// Sets are released while the packs still hold their pointers. Without usage_, ChangeUsage and
// ReleaseUnusedPacks do nothing until the next Build.
void image_catalogue::Clear() {
  for (image_pack& pack : packs_) ReleaseSet(pack);
  packs_.clear();
  ranges_.clear();
  usage_.reset();
}

image_catalogue* GetImageCatalogue() { return g_imageCatalogue; }

void SetImageCatalogue(image_catalogue* catalogue) { g_imageCatalogue = catalogue; }
