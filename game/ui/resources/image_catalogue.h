// The UI image catalogue: every picture of the interface is an image id 0..51947, and the
// catalogue knows which pack holds it, where it lies in the pack's texture set and whether
// that set is loaded. Packs load on the first lookup of one of their ids; on-demand packs go
// again once no image element shows any of their ids. The game's texture cache derives from
// it for downloadable and edited portraits.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/resource/ui_pack.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/types/geometry.h"

class CFileObject;
namespace obgl {
class CDX9TexContext;
}

inline constexpr uint32_t kImageIdCount = 51948;
inline constexpr uint32_t kNoImage = 0xFFFFFFFFu;  // -1: nothing taken or released
// Archive indices below this are resource-archive entries; this one marks a pack that is a
// file named by its name.
inline constexpr uint32_t kImagePackFileIndex = 2427;
inline constexpr uint16_t kImageUsageCeiling = 0xFFFF;
// The result codes of Lookup and LoadPack.
inline constexpr int32_t kImageOk = 0;
inline constexpr int32_t kImageFail = static_cast<int32_t>(0x80004005u);  // E_FAIL

using image_entry = ui_pack::PackEntry;

struct image_pack {
  uint32_t archiveIndex = kImagePackFileIndex;
  std::string name;  // a file pack's path; empty for archive packs
  std::array<uint8_t, ui_pack::kHeaderSize> header{};
  uint32_t first = 0;
  uint32_t last = 0;  // inclusive
  std::vector<ui_pack::PackBlock> blocks;
  obgl::CDX9TexContext* textureSet = nullptr;  // one reference held while loaded
  std::vector<image_entry> entries;            // entry i for id first + i
  bool loaded = false;
  bool onDemand = false;

  bool Holds(uint32_t id) const { return id >= first && id <= last; }
  // The id's entry, or null when the pack has none at its index.
  const image_entry* Entry(uint32_t id) const;
  uint32_t BlockCount() const;  // as the header says
};

class image_catalogue : public ApplicationImageCache {
 public:
  image_catalogue();
  ~image_catalogue() override;
  image_catalogue(const image_catalogue&) = delete;
  image_catalogue& operator=(const image_catalogue&) = delete;

  // The texture set, texture index and source rectangle of an id; kImageOk, or kImageFail
  // with a null set when no pack holds it, the pack has no entry for it or does not load.
  virtual int32_t Lookup(uint32_t id, obgl::CDX9TexContext** set, int32_t* textureIndex,
                         CRect* rect);
  // Releases the texture set of the pack holding the id and takes one usage of the id back.
  virtual void UnloadImage(uint32_t id);

  // Registers the edited-portrait file packs, then every archive pack row. False when a row
  // failed to open or read; the other rows stay registered, and *fault (when given) names the
  // first failed row's archive, file and entry, its pictures and why.
  bool Build(std::string* fault = nullptr);
  // One more usage of the taken id (up to 0xFFFF), one less of the released one (down to 0);
  // kNoImage or an id outside the catalogue is nothing.
  void ChangeUsage(uint32_t takenId, uint32_t releasedId);
  uint16_t GetUsage(uint32_t id) const { return id < kImageIdCount ? usage_[id] : 0; }
  // From the entry, without loading anything.
  bool GetImageSize(uint32_t id, int32_t* width, int32_t* height) const;
  bool GetImageRect(uint32_t id, CRect* rect) const;
  // The first pack whose range holds the id. A pack keeps the range it was registered with:
  // the walk reads the ranges recorded then.
  image_pack* FindPack(uint32_t id);
  const image_pack* FindPack(uint32_t id) const;
  // Overwrites the id's rectangle when its pack holds an entry for it.
  void SetEntryRect(uint32_t id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
  // Once per frame: on-demand packs that no id of theirs is shown from are released, unless
  // the hold flag is set.
  void ReleaseUnusedPacks();
  // Releases every texture set and forgets every pack.
  virtual void Clear();
  // The pack index of a stream at base into the pack's header, blocks and entries.
  static bool ReadPackIndex(CFileObject& stream, image_pack& pack, uint64_t base);
  // The same with the reason of a failure.
  static ui_pack::PackIndexError ReadPackIndexOf(CFileObject& stream, image_pack& pack,
                                                 uint64_t base);
  int32_t LoadPack(image_pack* pack);
  // Adds one archive (or, with kImagePackFileIndex, named file) pack; false when its data
  // cannot be opened or is no pack, with the reason in *why when given.
  bool AddArchivePack(uint32_t archiveIndex, const std::string& name, uint32_t first, uint32_t last,
                      bool onDemand, std::string* why = nullptr);

  void SetHold(bool hold) { hold_ = hold; }
  bool GetHold() const { return hold_; }
  const std::vector<image_pack>& Packs() const { return packs_; }
  // How many times pack data was fetched from the archives or files.
  uint32_t PackDataLoads() const { return packDataLoads_; }

 private:
  void RegisterEditKaoPacks();
  void AppendPack(image_pack&& pack);
  static void ReleaseSet(image_pack& pack);

  struct pack_range {
    uint32_t first;
    uint32_t last;
  };

  std::vector<image_pack> packs_;
  // The id range of packs_[i], packed tight: every lookup walks them, and the walk stays
  // within a few cache lines instead of touching each pack record.
  std::vector<pack_range> ranges_;
  std::unique_ptr<uint16_t[]> usage_;
  bool hold_ = false;
  uint32_t packDataLoads_ = 0;
};

// The application's catalogue (its texture cache), which image elements look ids up in;
// null until the application makes one.
image_catalogue* GetImageCatalogue();
void SetImageCatalogue(image_catalogue* catalogue);
