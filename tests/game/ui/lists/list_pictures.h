// The row lists' pictures in tests: the catalogue rows that hold the list's frames, check
// boxes and headers (639: ids 29036..29644) and the scroll bar's parts (638: ids
// 30923..31402) as packs of 16 x 28 one-colour pictures (a frame's part fills a row's
// drawn height), each id in the colour a test chooses,
// mounted in a fresh folder and built into a catalogue on the application's device.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace list_pictures {

struct picture_row {
  uint32_t archive;
  int32_t first;
  int32_t last;
};
inline constexpr picture_row kListPictureRows[] = {{639, 29036, 29644}, {638, 30923, 31402}};
// The rows the information lists add: the clan and tribe crests (2421: ids 28783..29035) and
// the pictures around the corps marker (649: ids 29854..30917).
inline constexpr picture_row kInfoListPictureRows[] = {
    {639, 29036, 29644}, {638, 30923, 31402}, {2421, 28783, 29035}, {649, 29854, 30917}};

// 0xAARRGGBB of an id.
using colour_of = std::function<uint32_t(int32_t id)>;

// One texture per colour used; every entry a 16 x 28 picture of its id's colour.
inline std::vector<uint8_t> BuildListPicturePack(const picture_row& row, const colour_of& colour) {
  fixtures::TextureFileContent textures;
  std::map<uint32_t, uint32_t> textureOf;
  fixtures::UiPackContent content;
  for (int32_t id = row.first; id <= row.last; ++id) {
    const uint32_t argb = colour(id);
    auto [at, added] = textureOf.emplace(argb, uint32_t(textures.textures.size()));
    if (added) textures.textures.push_back(fixtures::SolidTexture(5, 5, argb));
    content.entries.push_back({0, 0, 16, 28, at->second});
  }
  content.blocks.insert(content.blocks.begin(), fixtures::BuildTextureFile(textures));
  return fixtures::BuildUiPack(content);
}

// Mounts the packs and builds the catalogue; Unmount before the device goes.
class mounted_list_pictures {
 public:
  bool Mount(const colour_of& colour, std::span<const picture_row> rows = kListPictureRows) {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_lists_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const picture_row& row : rows) packs[row.archive] = BuildListPicturePack(row, colour);
    if (!fixtures::WriteUiResourceArchives(folder_.string(), packs)) return false;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return false;
    SetImageCatalogue(&catalogue_);
    return catalogue_.Build();
  }
  void Unmount() {
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }

 private:
  std::filesystem::path folder_;
  image_catalogue catalogue_;
};

// The pictures mounted for its lifetime, every id in one grey: a test that reads which
// picture a widget was given (an id no catalogue holds is dropped to -1).
class scoped_list_pictures {
 public:
  explicit scoped_list_pictures(std::span<const picture_row> rows = kListPictureRows)
      : mounted_(pictures_.Mount([](int32_t) { return 0xFF808080u; }, rows)) {}
  ~scoped_list_pictures() { pictures_.Unmount(); }
  scoped_list_pictures(const scoped_list_pictures&) = delete;
  scoped_list_pictures& operator=(const scoped_list_pictures&) = delete;
  bool IsMounted() const { return mounted_; }

 private:
  mounted_list_pictures pictures_;
  bool mounted_;
};

}  // namespace list_pictures
