// Fuzz target: the interface's picture packs (the packs of res_grp.bin, "LINK") and the edited
// portraits' slot files, both through the game's texture cache as image elements look their
// pictures up. The input's first byte chooses (even a pack, odd a slot file); the rest is the
// file. A pack is added as a file pack of 64 picture ids and each id is looked up (its texture
// set loaded), measured, used and released, the unused pack let go and the cache cleared. A
// slot file is the start of the smallest band's file 0 (its records are 16 KiB each), whose
// first pictures are looked up as edited portraits and let go again.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/kao_store.h"
#include "game/ui/resources/texture_cache.h"

namespace hzfuzz {
namespace {

constexpr uint32_t kPictureFuzzFirst = 40000;
constexpr uint32_t kPictureFuzzIds = 64;
constexpr std::size_t kPictureFuzzBand = 4;  // SS
constexpr int32_t kPictureFuzzPortraits = 3;

std::string PictureFuzzUserFolder() { return FuzzScratchFolder() + "/pictures/user/"; }

void UsePicture(CTextureCache& cache, uint32_t id) {
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = 0;
  CRect rect;
  if (cache.Lookup(id, &set, &index, &rect) != kImageOk) return;
  int32_t width = 0, height = 0;
  cache.GetImageSize(id, &width, &height);
  cache.GetImageRect(id, &rect);
  cache.ChangeUsage(id, kNoImage);
  cache.ChangeUsage(kNoImage, id);
}

bool RunPicturePackFile(std::span<const uint8_t> file) {
  const std::string path = WriteFuzzScratchFile("pictures/pack.bin", file);
  if (path.empty()) return false;
  CTextureCache cache;
  const bool added = cache.AddArchivePack(kImagePackFileIndex, path, kPictureFuzzFirst,
                                          kPictureFuzzFirst + kPictureFuzzIds - 1, true);
  if (added) {
    for (uint32_t id = kPictureFuzzFirst; id <= kPictureFuzzFirst + kPictureFuzzIds; ++id)
      UsePicture(cache, id);
    cache.ReleaseUnusedPacks();
    UsePicture(cache, kPictureFuzzFirst);
    cache.UnloadImage(kPictureFuzzFirst);
  }
  cache.Clear();
  return added;
}

bool RunPortraitSlotFile(std::span<const uint8_t> file) {
  SetKaoStoreUserFolder(PictureFuzzUserFolder());
  const CustomKaoBand& band = kCustomKaoBands[kPictureFuzzBand];
  const std::string path = GetKaoFileName(band.firstPicture);
  const std::string folder = FuzzScratchFolder() + "/";
  if (path.rfind(folder, 0) != 0 || WriteFuzzScratchFile(path.substr(folder.size()), file).empty())
    return false;
  CTextureCache cache;
  bool any = false;
  for (int32_t record = 0; record < kPictureFuzzPortraits; ++record) {
    const auto id = static_cast<uint32_t>(band.firstPicture + record);
    any = cache.LoadTexture(id) == kImageOk || any;
    UsePicture(cache, id);
    cache.UnloadImage(id);
  }
  cache.Clear();
  return any;
}

FuzzBytes WithPictureKind(uint8_t kind, const std::vector<uint8_t>& file) {
  FuzzBytes bytes = {kind};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunPicturePacksInput(std::span<const uint8_t> input) {
  if (input.empty() || FuzzDevice() == nullptr) return false;
  const std::span<const uint8_t> file = input.subspan(1);
  return (input[0] & 1) == 0 ? RunPicturePackFile(file) : RunPortraitSlotFile(file);
}

std::vector<FuzzBytes> PicturePacksSeeds() {
  std::vector<FuzzBytes> seeds = {
      WithPictureKind(0, fixtures::BuildSolidUiPack(8, 32, 32, 7, 0xFF336699u)),
      WithPictureKind(0, fixtures::BuildSolidUiPack(64, 16, 16, 6, 0x80FFFFFFu))};
  const std::string folder = FuzzScratchFolder() + "/pictures-seed";
  const CustomKaoBand& band = kCustomKaoBands[kPictureFuzzBand];
  const fixtures::KaoSlotPicture pictures[] = {{0, 1, 0xFF102030u, {}}, {1, 1, 0xFF405060u, {}}};
  SetKaoStoreUserFolder(folder + "/");
  if (fixtures::WriteKaoSlotFile(folder, band, 0, pictures)) {
    std::ifstream in(GetKaoFileName(band.firstPicture), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    bytes.resize(std::min<std::size_t>(bytes.size(), 2 * fixtures::KaoSlotRecordBytes(band) + 257));
    seeds.push_back(WithPictureKind(1, bytes));
  }
  SetKaoStoreUserFolder("");
  return seeds;
}

}  // namespace hzfuzz
