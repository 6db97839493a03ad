// A scenery model library over a few model files of a test's own: the fixture set's season
// remap tables and textures beside them, read from a map of archive files; and the colour
// its boxes' texture shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/map/scenery_model_data.h"
#include "game/map/render/scenery_model_library.h"

namespace scenerytest {

using SceneryFiles = std::map<uint32_t, std::vector<uint8_t>>;

// The remap tables 751..754 and the season textures 755..758 of the fixture set.
inline SceneryFiles ScenerySeasonFiles() {
  const SceneryFiles all = fixtures::SceneryModelEntries();
  SceneryFiles files;
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    files[kSceneryRemapFileFirst + i] = all.at(kSceneryRemapFileFirst + i);
    files[kScenerySeasonTextureFileFirst + i] = all.at(kScenerySeasonTextureFileFirst + i);
  }
  return files;
}

// A library loaded in `season` from `files`, which must outlive it (missing files leave
// their slots empty).
inline std::unique_ptr<CMapSceneryModelLibrary> LoadSceneryLibrary(
    obgl::CDX9GraphicsDevice* device, obgl::IMemoryAllocator* allocator, const SceneryFiles& files,
    int32_t season) {
  SceneryModelSources sources;
  sources.device = device;
  sources.allocator = allocator;
  sources.loadFile = [&files](uint32_t id, std::vector<uint8_t>& data) {
    const auto found = files.find(id);
    if (found == files.end()) return false;
    data = found->second;
    return true;
  };
  auto library = std::make_unique<CMapSceneryModelLibrary>(sources);
  library->Load(season);
  return library;
}

// The colour (ARGB) of the season sub-texture the library's texture-table entry 0 shows in
// its season.
inline uint32_t SceneryTableEntryColour(const CMapSceneryModelLibrary& library) {
  const obgl::S_DX9_GD_TEX_RECORD* record = library.TextureTable()->Records()[0];
  for (uint32_t i = 0; i < kScenerySeasonTextureCount; ++i) {
    const obgl::CDX9TexContext* texture = library.SeasonTexture(i);
    for (uint32_t k = 0; texture && k < texture->Count(); ++k)
      if (texture->Record(int32_t(k)) == record) return fixtures::ScenerySubTextureColour(i, k);
  }
  ADD_FAILURE() << "entry 0 shows no season sub-texture";
  return 0;
}

}  // namespace scenerytest
