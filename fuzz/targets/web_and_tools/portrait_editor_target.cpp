// Fuzz targets of the portrait editor: its store files (the input's first byte chooses the
// management file, the temporary file walked by a save, or one slot file read record by record
// and by the start-up pass), the picture files its main view reads and its name file. The
// store lives in a scratch personal folder (HOME) for the run of each input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "apps/portrait_editor/model/face_document.h"
#include "apps/portrait_editor/model/picture_file.h"
#include "apps/portrait_editor/model/portrait_store.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/kao_store_format.h"

namespace hzfuzz {
namespace {

namespace kf = kao_format;

// Points HOME at the scratch folder's editor home while it lives.
class EditorFuzzHome {
 public:
  EditorFuzzHome() {
    if (const char* home = std::getenv("HOME")) saved_ = home;
    ::setenv("HOME", (FuzzScratchFolder() + "/editor_home").c_str(), 1);
  }
  ~EditorFuzzHome() {
    if (saved_)
      ::setenv("HOME", saved_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  EditorFuzzHome(const EditorFuzzHome&) = delete;
  EditorFuzzHome& operator=(const EditorFuzzHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

std::string EditorFuzzFile(std::string_view name) {
  return "editor_home/Documents/BelduOrva/HAZU07ZV_EN/GRP/" + std::string(name);
}

std::string EditorSlotName(std::int32_t size, std::int32_t fileNumber = 0) {
  char name[32];
  std::snprintf(name, sizeof name, kf::kBands[std::size_t(size)].filePattern, int(fileNumber));
  return name;
}

// The store's files of an earlier input are gone before the next one is written.
void ClearEditorStore(facetool::PortraitStore& store) {
  facetool::StartPortraitStore(store);
  for (std::int32_t n = 0; n < kf::kFileNumbers; ++n)
    for (std::int32_t size = 0; size < kf::kSizes; ++size)
      std::remove((FuzzScratchFolder() + "/" + EditorFuzzFile(EditorSlotName(size, n))).c_str());
  std::remove((FuzzScratchFolder() + "/" + EditorFuzzFile(kf::kManageFileName)).c_str());
}

}  // namespace

bool RunPortraitStoreInput(std::span<const uint8_t> input) {
  if (input.empty()) return false;
  EditorFuzzHome home;
  facetool::PortraitStore store;
  ClearEditorStore(store);
  const std::span<const uint8_t> file = input.subspan(1);
  switch (input[0] % 3) {
    case 0: {  // the management file
      if (WriteFuzzScratchFile(EditorFuzzFile(kf::kManageFileName), file).empty()) return false;
      const std::int32_t inUse = facetool::ReadManageData(&store.entries);
      facetool::ManageEntry entry;
      facetool::ReadManageEntry(&entry, 2999);
      facetool::WriteManageEntry(store, 7, entry);
      return inUse >= 0 && facetool::CountPortraitsInUse(store) == inUse;
    }
    case 1: {  // the temporary file, walked by a save
      if (WriteFuzzScratchFile(EditorFuzzFile(kf::kTempFileName), file).empty()) return false;
      store.entries.fill(facetool::ManageEntry{1, 1, {0, 0}});
      const bool saved = facetool::SaveTempToSlotFiles(store, nullptr);
      facetool::DeleteTempFile(store);
      return saved;
    }
    default: {  // one slot file of number 0 beside four new ones
      const std::int32_t size = file.empty() ? 0 : file[0] % kf::kSizes;
      if (WriteFuzzScratchFile(EditorFuzzFile(EditorSlotName(size)), file).empty()) return false;
      for (std::int32_t other = 0; other < kf::kSizes; ++other)
        if (other != size) facetool::CreateSlotFile(other, 0);
      const kf::Band& band = kf::kBands[std::size_t(size)];
      h07tool::CDIB picture;
      picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32);
      bool read = true;
      for (std::int32_t face : {0, 1, 150, 299})
        read = facetool::ReadSlotPicture(face, picture, size) && read;
      return facetool::ConfirmPortraitData(store, nullptr) && read;
    }
  }
}

std::vector<FuzzBytes> PortraitStoreSeeds() {
  std::vector<FuzzBytes> seeds;
  FuzzBytes manage(1 + kf::kManageFileBytes, 0);
  manage[0] = 0;
  manage[1 + 5 * 4] = 1;
  manage[1 + 5 * 4 + 1] = 1;
  manage[1 + 9 * 4] = 2;
  seeds.push_back(manage);
  // One SS entry of face 5, then a head cut short: the walk ends normally.
  FuzzBytes temp = {1, 4, 0, 0, 0, 5, 0, 0, 0};
  temp.resize(temp.size() + kf::PixelBytes(kf::kBands[4]), 0x40);
  temp.insert(temp.end(), {4, 0, 0});
  seeds.push_back(temp);
  // The first record of an SS slot file (its flag byte 4 also chooses the size), its head.
  FuzzBytes slot = {2, 4};
  slot.resize(1 + kf::kRecordTextureOffset, 0);
  const auto head = kf::TextureHead(kf::kBands[4]);
  slot.insert(slot.end(), head.begin(), head.end());
  seeds.push_back(slot);
  return seeds;
}

bool RunPortraitBmpInput(std::span<const uint8_t> input) {
  // The loader takes up to 64 M pixels; within the fuzzer's memory only files that claim at
  // most 1 M pixels are loaded.
  if (input.size() >= 26) {
    auto le32 = [&](size_t at) {
      return std::int64_t(std::int32_t(uint32_t(input[at]) | uint32_t(input[at + 1]) << 8 |
                                       uint32_t(input[at + 2]) << 16 |
                                       uint32_t(input[at + 3]) << 24));
    };
    const std::int64_t pixels = std::abs(le32(18)) * std::abs(le32(22)) * 32;
    if (pixels > (std::int64_t(1) << 25)) return false;
  }
  const std::string path = WriteFuzzScratchFile("portrait_picture.bmp", input);
  if (path.empty()) return false;
  h07tool::CDIB picture;
  return facetool::LoadPictureFile(path, picture) && picture.BitCount() == 32;
}

std::vector<FuzzBytes> PortraitBmpSeeds() {
  // The tools' BMP seeds that the editor takes (it refuses run-length rows and rows the file
  // does not hold, which the tools' own reader reads as they stand).
  std::vector<FuzzBytes> seeds = ToolPictureSeeds();
  std::erase_if(seeds, [](const FuzzBytes& seed) { return !RunPortraitBmpInput(seed); });
  return seeds;
}

// The name file "NameSetting.txt": read into the document, written back whole and read
// again, which gives the same names.
bool RunNameSettingInput(std::span<const uint8_t> input) {
  EditorFuzzHome home;
  facetool::PortraitStore store;
  facetool::StartPortraitStore(store);
  if (WriteFuzzScratchFile(EditorFuzzFile(kf::kNameFileName), input).empty()) return false;
  facetool::FaceDocument document;
  if (!facetool::ReadNameSettings(document)) return false;
  facetool::EditorTitle(document);
  const facetool::FaceDocument read = document;
  if (!facetool::WriteNameSettings(document)) return false;
  facetool::FaceDocument again;
  if (!facetool::ReadNameSettings(again) || again.names != read.names) std::abort();
  return true;
}

// Names as the editor writes them: Latin and Japanese names of a few faces, the rest empty;
// and a file of other line ends with a line longer than the editor reads.
std::vector<FuzzBytes> NameSettingSeeds() {
  EditorFuzzHome home;
  facetool::PortraitStore store;
  facetool::StartPortraitStore(store);
  facetool::FaceDocument document;
  document.names[0] = "Oda Nobunaga";
  document.names[1] = "\xE7\xB9\x94\xE7\x94\xB0\xE4\xBF\xA1\xE9\x95\xB7";
  document.names[2999] = "Last face";
  std::vector<FuzzBytes> seeds;
  if (facetool::WriteNameSettings(document))
    seeds.push_back(
        ReadFuzzScratchFile(FuzzScratchFolder() + "/" + EditorFuzzFile(kf::kNameFileName)));
  const std::string lines = "first\nsecond\r\n" + std::string(1500, 'x') + "\r\nfourth";
  seeds.emplace_back(lines.begin(), lines.end());
  return seeds;
}

}  // namespace hzfuzz
