// Fuzz target: shader libraries "LHSO" on the shared recording device. An accepted library
// answers every query, walks every pass record with its resource list, its accessories and
// defaults, makes each program, and gives back every block it took.
#include <cstdlib>

#include "engine/core/input_stream.h"
#include "engine/shaders/shader_file.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shader/shader_library_samples.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

// Touches every byte a user of the library reads.
void ExerciseLibrary(obgl::CShaderFile& library, obgl::CDX9GraphicsDevice* device) {
  // Receives the exact-match answer of every query; the lookups themselves are the point, and the
  // keys are fixed whatever the input holds.
  bool exact = false;
  library.FindLighting(obgl::S_LIGHTING_ENTRY{0, {1, 0, 0, 0}, 0, 1, 0, 0, 0, 0, 0}, &exact);
  library.FindOutput(0x10011, &exact);
  library.FindSkinning(obgl::S_SKINNING_ENTRY{0, 2, 32, 0}, &exact);
  library.FindColorSource(obgl::S_COLOR_SOURCE_ENTRY{0, 0x22}, &exact);
  library.FindStages(obgl::S_STAGE_REQUEST{}, &exact);
  library.FindAux(0x0102, &exact);
  (void)library.Name();
  const uint64_t records = library.CombinationCount();
  // Index 0 for each table: the walk below keeps to this one combination and varies only the pass.
  const int32_t none[obgl::CShaderFile::kTableCount] = {};
  // Both counts bound the walk: with 3 passes but 2 combinations only passes 0 and 1 are asked
  // for, and with no combinations none is.
  for (uint32_t pass = 0; pass < library.PassCount() && pass < records; ++pass) {
    const obgl::S_PASS_RECORD* record = library.PassRecord(none, 0, pass);
    if (!record) continue;
    if (const obgl::S_PASS_RESOURCE_LIST* list = library.PassResources(*record)) {
      for (uint32_t i = 0; i < list->count; ++i) (void)library.SamplerName(list->Entries()[i]);
    }
  }
  for (uint32_t i = 0; i < library.AccessoryCount(); ++i) {
    const obgl::S_ACCESSORY_RECORD* record = library.Accessory(i);
    (void)obgl::AccessoryNameHash(record->Name());
  }
  obgl::S_SHADER_DEFAULT value{};
  for (uint32_t i = 0; i < library.DefaultCount(); ++i) {
    // Reading the last float touches the far end of the value, so a count larger than its storage
    // can show up: with 4 floats this is data[3].
    if (library.Default(i, &value) && value.data) (void)value.data[value.floats - 1];
  }
  // At most 8 programs of each kind are made, whatever the file claims: a count of 20 still gives
  // only programs 0 to 7. A null result is simply passed over.
  for (uint32_t i = 0; i < library.VertexProgramCount() && i < 8; ++i) {
    if (obgl::CDX9HLVertexShader* program = library.CreateVertexProgram(device, i)) {
      // Released at once, as a program kept here could hold blocks past the caller's count.
      program->Release();
    }
  }
  for (uint32_t i = 0; i < library.PixelProgramCount() && i < 8; ++i) {
    if (obgl::CDX9HLPixelShader* program = library.CreatePixelProgram(device, i)) {
      program->Release();
    }
  }
}

}  // namespace

bool RunShaderLibraryInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
  // The same heap serves as both allocators, so the single block count covers everything the load
  // takes from either.
  obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &FuzzHeap(), &FuzzHeap());
  if (library) {
    ExerciseLibrary(*library, device);
    library->Release();
  }
  // A load, accepted or not, leaves nothing behind.
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  // The pointer is only compared with null here; its reference was given up above, so it must not
  // be dereferenced any more.
  return library != nullptr;
}

std::vector<FuzzBytes> ShaderLibrarySeeds() {
  fixtures::ShaderLibraryContent streamedName = fixtures::EveryPartShaderLibrary();
  // Both seeds carry the same content and differ only in this flag, so each way of storing the
  // name has a starting point.
  streamedName.inlineName = false;
  return {fixtures::WriteShaderLibrary(fixtures::EveryPartShaderLibrary()),
          fixtures::WriteShaderLibrary(streamedName)};
}

}  // namespace hzfuzz
