// Fuzz target: multi-BRDF tables ("BCLS" "1000") on the shared recording device, loaded with
// and without their names. An accepted table answers every entry, name and lookup (its name
// bytes copied as the value names copy them), and each load, accepted or not, gives back
// every block it took.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/model/multi_brdf_block.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/brdf_block_writer.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

// Touches every byte a multi-BRDF shader reads of the table.
void ExerciseTable(const obgl::CMultiBRDFData& data) {
  float sum = 0;
  for (uint32_t i = 0; i < data.GetCount(); ++i) {
    const obgl::S_BRDF_ENTRY* e = data.GetEntry(i);
    sum += e->scale[2] + e->offset[3] + e->size[3] + e->ambient[3];
    const char* name = data.GetName(i);
    if (!name) continue;
    // The bytes the value names copy: the sanitizers see any read past the name block.
    const uint32_t length = data.GetNameLength(i);
    std::vector<char> copy(length + 1);
    std::memcpy(copy.data(), name, length);
    if (data.FindIndex(name) < 0) std::abort();
  }
  (void)data.FindEntry("");
  (void)sum;
  // A texture file may hold no texture; the context is there all the same.
  if (!data.GetTextureContext()) std::abort();
  (void)data.GetTextureContext()->Record(0);
}

bool LoadOnce(std::span<const uint8_t> input, bool names) {
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  obgl::CMultiBRDFData* data =
      obgl::CMultiBRDFData::Load(&stream, FuzzDevice(), &FuzzHeap(), names);
  if (!data) return false;
  ExerciseTable(*data);
  data->Release();
  return true;
}

}  // namespace

bool RunBrdfBlockInput(std::span<const uint8_t> input) {
  if (FuzzDevice() == nullptr) return false;
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
  const bool named = LoadOnce(input, true);
  const bool unnamed = LoadOnce(input, false);
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  return named || unnamed;
}

std::vector<FuzzBytes> BrdfBlockSeeds() {
  fixtures::TextureFileContent texture;
  texture.textures = {fixtures::SolidTexture(3, 1, 0xFF8040C0u)};
  fixtures::BrdfBlockContent named;
  for (uint32_t k = 0; k < 3; ++k) named.entries.push_back(fixtures::NumberedBrdfEntry(k));
  named.names = {"matte", "gloss", "velvet"};
  named.texture = fixtures::BuildTextureFile(texture);
  fixtures::BrdfBlockContent unnamed = named;
  unnamed.names.clear();
  unnamed.gap = 4;
  fixtures::BrdfBlockContent single = named;
  single.entries.resize(1);
  single.names = {"one", "extra"};
  return {fixtures::WriteBrdfBlock(named), fixtures::WriteBrdfBlock(unnamed),
          fixtures::WriteBrdfBlock(single)};
}

}  // namespace hzfuzz
