// Fuzz target: the cloud particles' file ("TC1G": the piece records and their texture) on the
// shared recording device, as the particle clouds load it. An accepted file has every piece
// read back, one past the table asked for, and gives back every block it took.
#include <cstdlib>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scenery/cloud_particle_texture.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/tc1g_file_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {

bool RunCloudParticlesInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
  obgl::CCloudParticleTexture* pieces =
      obgl::CCloudParticleTexture::CreateFromFile(stream, device, &FuzzHeap());
  if (pieces != nullptr) {
    for (uint32_t i = 0; i <= pieces->GetRecordCount(); ++i) {
      float uv0[2] = {};
      float uv1[2] = {};
      pieces->GetRecord(i, uv0, uv1);
      pieces->Record(i);
    }
    pieces->Release();
  }
  // A load, accepted or not, leaves nothing behind.
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  return pieces != nullptr;
}

std::vector<FuzzBytes> CloudParticlesSeeds() {
  fixtures::CloudPieceFileContent many = fixtures::CloudPieceGridFile(0xFF204080u);
  many.pieces = fixtures::CloudPieceGrid(4, 3);
  return {fixtures::BuildCloudPieceFile(fixtures::CloudPieceGridFile()),
          fixtures::BuildCloudPieceFile(many)};
}

}  // namespace hzfuzz
