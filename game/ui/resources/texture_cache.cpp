// The application's texture cache.
#include "game/ui/resources/texture_cache.h"

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "game/resource/dlc_face_file.h"
#include "game/resource/dlc_file.h"
#include "game/resource/dlc_lookup.h"
#include "game/resource/kao_store.h"
#include "game/resource/portrait_pictures.h"

namespace {

// A texture set from bytes read into memory, sampled in sRGB as the catalogue's packs are.
obgl::CDX9TexContext* TextureCacheLoadSet(const GameHeapBytes& bytes) {
  // Null comes back without a device, for bytes that do not open as a stream, or for data the
  // device cannot load. The stream reads straight from the buffer, so the bytes must outlive this
  // call.
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  obgl::CByteArrayInputStream stream;
  if (device == nullptr || !stream.Open(bytes.data.get(), 0, bytes.size)) return nullptr;
  obgl::CDX9TexContext* set = device->LoadTexture(stream, 0, 0x7fffffff);
  stream.Close();
  if (set == nullptr) return nullptr;
  for (uint32_t i = 0; i < set->Count(); ++i) {
    if (obgl::S_DX9_GD_TEX_RECORD* record = set->Record(static_cast<int32_t>(i)))
      record->sampler.srgb = 1;
  }
  return set;
}

// The right and bottom edges are sums, not sizes: an entry at 10, 20 of 48 x 48 gives 10, 20, 58,
// 68.
CRect TextureCacheEntryRect(const image_entry& entry) {
  return CRect(entry.x, entry.y, entry.x + entry.width, entry.y + entry.height);
}

bool TextureCacheIsEditedId(uint32_t id) {
  KaoPictureSize size;
  return GetCustomKaoPictureSize(static_cast<int32_t>(id), &size, true);
}

}  // namespace

// The maps hold raw pointers and are gone by the time the base destructor runs, so their
// references have to be dropped here. The qualified name makes plain that no override further down
// is meant.
CTextureCache::~CTextureCache() { CTextureCache::Clear(); }

// Each map entry owns one reference to its set, and erasing the entry does not drop it, so every
// set is released before its map is emptied. The read counter keeps its value.
void CTextureCache::Clear() {
  for (auto& [face, loaded] : faces_) loaded.set->Release();
  faces_.clear();
  for (auto& [id, set] : edited_) set->Release();
  edited_.clear();
  failedFaces_.clear();
  failedEdited_.clear();
  image_catalogue::Clear();
}

int32_t CTextureCache::GetDlcFaceState(int32_t face) { return GetDlcFaceBushou(face); }

bool CTextureCache::HasEditedPortrait(int32_t face) { return IsKaoSlotUsed(face, false); }

int32_t CTextureCache::Lookup(uint32_t id, obgl::CDX9TexContext** set, int32_t* textureIndex,
                              CRect* rect) {
  *set = nullptr;
  // Tested before the cast to a signed id below, so kNoImage fails here instead of going on as -1.
  if (id >= kImageIdCount) return kImageFail;
  DlcPortrait portrait;
  const bool dlc = FindDlcPortrait(static_cast<int32_t>(id), &portrait);
  // A loaded face was present when it was read; only an unread one asks the scan.
  auto found = dlc ? faces_.find(portrait.face) : faces_.end();
  // A face that is neither loaded nor present falls through to the catalogue at the end; the
  // edited branch is closed to it because dlc is true.
  if (found != faces_.end() || (dlc && GetDlcFaceState(portrait.face) != -1)) {
    face_set* loaded = found != faces_.end() ? &found->second : nullptr;
    if (loaded == nullptr && LoadFaceSet(portrait.face, &loaded) != kImageOk) return kImageFail;
    const image_entry& entry = loaded->entries[size_t(portrait.band)];
    // Marks this size as in use: band 2 sets bit 0x04. UnloadImage clears the same bit, and the
    // set shared by the face's sizes lives until no bit is left.
    loaded->held |= uint8_t(1u << portrait.band);
    *textureIndex = static_cast<int32_t>(entry.texture);
    // The catalogue's rectangle once start-up set the standard ones; the file's before.
    if (!GetImageRect(id, rect)) *rect = TextureCacheEntryRect(entry);
    *set = loaded->set;
    return kImageOk;
  }
  // The pack registered for the id gives the rectangle and texture index, while the texture comes
  // from the picture's own block. The entry is looked up first, so an id without one costs no file
  // read.
  if (!dlc && TextureCacheIsEditedId(id)) {
    const image_pack* pack = FindPack(id);
    const image_entry* entry = pack != nullptr ? pack->Entry(id) : nullptr;
    if (entry == nullptr) return kImageFail;
    obgl::CDX9TexContext* loaded = nullptr;
    if (LoadEditedPortrait(id, &loaded) != kImageOk) return kImageFail;
    *textureIndex = static_cast<int32_t>(entry->texture);
    *rect = TextureCacheEntryRect(*entry);
    *set = loaded;
    return kImageOk;
  }
  return image_catalogue::Lookup(id, set, textureIndex, rect);
}

// Unlike Lookup, this sets no held bit and never falls back to the catalogue. A face loaded only
// through here has held at 0, so the first UnloadImage of one of its sizes releases it.
int32_t CTextureCache::LoadTexture(uint32_t id) {
  if (id >= kImageIdCount) return kImageFail;
  DlcPortrait portrait;
  if (FindDlcPortrait(static_cast<int32_t>(id), &portrait)) {
    if (GetDlcFaceState(portrait.face) == -1) return kImageFail;
    face_set* loaded = nullptr;
    return LoadFaceSet(portrait.face, &loaded);
  }
  if (!TextureCacheIsEditedId(id)) return kImageFail;
  obgl::CDX9TexContext* loaded = nullptr;
  return LoadEditedPortrait(id, &loaded);
}

// The pointer handed out leads into faces_. An unordered_map keeps its elements in place when
// others are added, so it stays good until UnloadImage or Clear erases the face.
int32_t CTextureCache::LoadFaceSet(int32_t face, face_set** out) {
  if (auto found = faces_.find(face); found != faces_.end()) {
    *out = &found->second;
    return kImageOk;
  }
  if (failedFaces_.count(face) != 0) return kImageFail;
  DLCFile file;
  if (!OpenDlcFaceFile(face, file)) {
    failedFaces_.insert(face);
    return kImageFail;
  }
  // Counted only once the file is open; LoadEditedPortrait counts every attempt that reaches its
  // read.
  ++textureReads_;
  image_pack pack;
  GameHeapBytes bytes;
  // The order matters: the index must be read before its counts mean anything, and the block count
  // is checked before blocks[0] is used. The texture bytes are taken while the file is still open.
  const bool read = ReadPackIndex(file, pack, dlc::kFaceHeadSize) &&
                    pack.blocks.size() == dlc::kFacePackBlocks &&
                    pack.entries.size() >= kCustomKaoBands.size() &&
                    ReadDlcFaceTextureSet(file, pack.blocks[0], bytes);
  file.Close();
  obgl::CDX9TexContext* set = read ? TextureCacheLoadSet(bytes) : nullptr;
  if (set == nullptr) {
    failedFaces_.insert(face);
    return kImageFail;
  }
  // The map entry is made only after the set has loaded, so a face found in faces_ has a set that
  // can be used and released without a null check.
  face_set& loaded = faces_[face];
  loaded.set = set;
  for (size_t band = 0; band < kCustomKaoBands.size(); ++band)
    loaded.entries[band] = pack.entries[DlcFacePackEntry(int32_t(band))];
  *out = &loaded;
  return kImageOk;
}

// Works as LoadFaceSet does, but keyed by picture id, since each edited portrait has a texture set
// of its own. The map keeps the loaded reference and the caller only borrows the pointer.
int32_t CTextureCache::LoadEditedPortrait(uint32_t id, obgl::CDX9TexContext** out) {
  if (auto found = edited_.find(id); found != edited_.end()) {
    *out = found->second;
    return kImageOk;
  }
  if (failedEdited_.count(id) != 0) return kImageFail;
  GameHeapBytes bytes;
  ++textureReads_;
  obgl::CDX9TexContext* set = ReadEditedPortraitBlock(static_cast<int32_t>(id), bytes)
                                  ? TextureCacheLoadSet(bytes)
                                  : nullptr;
  if (set == nullptr) {
    failedEdited_.insert(id);
    return kImageFail;
  }
  edited_[id] = set;
  *out = set;
  return kImageOk;
}

void CTextureCache::UnloadImage(uint32_t id) {
  DlcPortrait portrait;
  const bool dlc = FindDlcPortrait(static_cast<int32_t>(id), &portrait);
  if (dlc && GetDlcFaceState(portrait.face) != -1) {
    // The failure mark goes before the search for a loaded set, so unloading a picture that never
    // loaded still allows another read. In that case no usage is taken back.
    failedFaces_.erase(portrait.face);
    auto found = faces_.find(portrait.face);
    if (found == faces_.end()) return;
    // With bands 0 and 2 looked up, held is 0x05. Unloading band 0 leaves 0x04 and keeps the set;
    // unloading band 2 then leaves 0 and releases it.
    found->second.held &= uint8_t(~(1u << portrait.band));
    if (found->second.held == 0) {
      found->second.set->Release();
      faces_.erase(found);
    }
    ChangeUsage(kNoImage, id);
    return;
  }
  if (!dlc && id < kImageIdCount && TextureCacheIsEditedId(id)) {
    failedEdited_.erase(id);
    auto found = edited_.find(id);
    if (found == edited_.end()) return;
    found->second->Release();
    edited_.erase(found);
    ChangeUsage(kNoImage, id);
    return;
  }
  image_catalogue::UnloadImage(id);
}

// Only asks the maps and loads nothing. For a downloadable id the answer is the face's, so it is
// true for all its sizes once the set is in.
bool CTextureCache::IsTextureLoaded(uint32_t id) const {
  DlcPortrait portrait;
  if (FindDlcPortrait(static_cast<int32_t>(id), &portrait)) return faces_.count(portrait.face) != 0;
  return edited_.count(id) != 0;
}

// Goes through Lookup, so it also marks a face's size as held and serves ordinary catalogue ids. A
// portrait's set is borrowed: no reference is added for the caller.
obgl::CDX9TexContext* CTextureCache::GetCachedTexture(uint32_t id) {
  obgl::CDX9TexContext* set = nullptr;
  int32_t textureIndex = 0;
  CRect rect;
  return Lookup(id, &set, &textureIndex, &rect) == kImageOk ? set : nullptr;
}

// Writes into the catalogue's own entries, which Lookup prefers to the rectangles in the face
// file. Faces that are not present keep the entries they have.
void CTextureCache::RegisterDlcFaceTextures() {
  for (int32_t face = kDlcFaceFirst; face <= kDlcFaceLast; ++face) {
    if (GetDlcFaceState(face) == -1) continue;
    for (size_t band = 0; band < kCustomKaoBands.size(); ++band) {
      const CustomKaoBand& size = kCustomKaoBands[band];
      SetEntryRect(uint32_t(DlcPortraitId(face, int32_t(band))), 0, 0, uint16_t(size.shownWidth),
                   uint16_t(size.shownHeight));
    }
  }
}

// A dynamic_cast of null gives null, so this may be called before a catalogue is set.
CTextureCache* GetTextureCache() { return dynamic_cast<CTextureCache*>(GetImageCatalogue()); }

obgl::CDX9TexContext* GetCachedTexture(int32_t id) {
  CTextureCache* cache = GetTextureCache();
  // A negative id is refused before the cast would turn it into a large unsigned one.
  return cache != nullptr && id >= 0 ? cache->GetCachedTexture(uint32_t(id)) : nullptr;
}
