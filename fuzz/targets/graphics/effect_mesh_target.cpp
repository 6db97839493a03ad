// Fuzz target: effect mesh files ("ME1G", archive file 294) on the shared recording device, as
// the map's effects load their mesh container. An accepted file has every primitive drawn (its
// declaration, vertex and index streams bound); the device keeps the declarations it made.
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_mesh_file.h"
#include "fixtures/effect/me1g_writer.h"
#include "fixtures/effect/mesh_effect_files.h"
#include "fixtures/gfx/device_host.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {

bool RunEffectMeshInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  obgl::CEffectMeshFile* file =
      obgl::CEffectMeshFile::CreateEffectMeshContainer(device, &stream, &FuzzHeap(), nullptr);
  if (file != nullptr) {
    for (uint32_t p = 0; p <= file->PrimitiveCount(); ++p) file->DrawPrimitive(*device, p);
    file->Release();
  }
  return file != nullptr;
}

std::vector<FuzzBytes> EffectMeshSeeds() {
  std::vector<FuzzBytes> seeds = {fixtures::MeshEffectMeshFile()};
  for (const fixtures::Me1gVariant variant :
       {fixtures::Me1gVariant::Quad, fixtures::Me1gVariant::ByteIndices}) {
    seeds.push_back(fixtures::WriteMe1g(fixtures::MakeMe1g(variant)));
  }
  fixtures::Me1gFile wide = fixtures::MakeMe1g(fixtures::Me1gVariant::Quad);
  wide.meshes.push_back(fixtures::Me1gQuadMesh(2));
  wide.primitives.push_back({1, 4, 0, 4, 0, 4});
  seeds.push_back(fixtures::WriteMe1g(wide));
  return seeds;
}

}  // namespace hzfuzz
