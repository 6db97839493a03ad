// Damaged shader libraries: every cut and thousands of seeded changes of a library that
// fills every part of the format load or give null, with nothing left allocated; what
// loads answers its queries and walks its tables inside the loaded region.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/shaders/shader_file.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shader/shader_library_samples.h"
#include "tests/engine/model/file_mutation.h"

namespace obgl {
namespace {

constexpr int kShaderLibraryMutations = 5'000;

// Loads `bytes`, walks what a shader reads of an accepted library and releases it.
bool LoadAndWalk(const std::vector<uint8_t>& bytes, fixtures::HeapAllocator& heap) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  CShaderFile* library = CShaderFile::Load(stream, &heap, &heap);
  if (!library) return false;
  bool exact = false;
  library->FindLighting(S_LIGHTING_ENTRY{}, &exact);
  library->FindSkinning(S_SKINNING_ENTRY{0, 2, 32, 0}, &exact);
  library->FindColorSource(S_COLOR_SOURCE_ENTRY{0, 0x22}, &exact);
  library->FindStages(S_STAGE_REQUEST{}, &exact);
  const int32_t first[CShaderFile::kTableCount] = {};
  for (uint32_t pass = 0; pass < library->PassCount() && pass < 4; ++pass) {
    const S_PASS_RECORD* record = library->PassRecord(first, 0, pass);
    const S_PASS_RESOURCE_LIST* list = record ? library->PassResources(*record) : nullptr;
    for (uint32_t i = 0; list && i < list->count; ++i) {
      (void)library->SamplerName(list->Entries()[i]);
    }
  }
  for (uint32_t i = 0; i < library->AccessoryCount(); ++i) {
    EXPECT_EQ(library->Accessory(i)->hash, library->Accessory(i)->hash);
    (void)AccessoryNameHash(library->Accessory(i)->Name());
  }
  S_SHADER_DEFAULT value{};
  for (uint32_t i = 0; i < library->DefaultCount(); ++i) {
    if (library->Default(i, &value) && value.data) (void)value.data[value.floats - 1];
  }
  library->Release();
  return true;
}

TEST(ShaderLibraryDamage, CutsAndSeededChangesLoadOrGiveNull) {
  fixtures::HeapAllocator heap;
  const std::vector<uint8_t> good =
      fixtures::WriteShaderLibrary(fixtures::EveryPartShaderLibrary());
  ASSERT_TRUE(LoadAndWalk(good, heap));
  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(LoadAndWalk(std::vector<uint8_t>(good.begin(), good.begin() + cut), heap)) << cut;
  }
  std::mt19937 random(93);
  int loaded = 0;
  for (int i = 0; i < kShaderLibraryMutations; ++i) {
    std::vector<uint8_t> bytes = good;
    testing::MutateFileBytes(bytes, random);
    loaded += LoadAndWalk(bytes, heap) ? 1 : 0;
    ASSERT_EQ(heap.GetAllocatedBlockCount(), 0) << "mutation " << i;
  }
  // Both ways out are taken: changes in the tables' contents load, broken offsets do not.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, kShaderLibraryMutations);
}

}  // namespace
}  // namespace obgl
