// Fuzz target: shape files "_H1G" with their target models, bound to a unit cube and
// blended into its shape buffers.
#include <cstdlib>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/shape_data.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/model_exercise.h"
#include "fixtures/model/shape_file_writer.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {

// Creates a cube model as the base, loads the input as a shape and exercises the two together,
// returning true only when the shape loads. Rejected input is no error, but a heap block count
// that differs at the end aborts the process.
bool RunShapeFileInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  // Counted before the cube model is created; comparing with this number rather than zero
  // tolerates blocks the heap already holds.
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
  const std::vector<uint8_t> cube =
      fixtures::ModelFileWriter::Write(fixtures::UnitCubeModel(false));
  obgl::CByteArrayInputStream cubeStream;
  cubeStream.Open(cube.data(), 0, static_cast<uint32_t>(cube.size()));
  obgl::CModelData* base =
      obgl::CModelData::CreateModelData(cubeStream, device, &FuzzHeap(), nullptr);
  obgl::CByteArrayInputStream stream;
  bool accepted = false;
  if (base && stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) {
    // Loaded unbound, then bound and blended.
    if (obgl::CShapeData* shape =
            obgl::CShapeData::Load(stream, nullptr, device, &FuzzHeap(), nullptr)) {
      accepted = true;
      fixtures::ExerciseShape(*shape, *base);
      shape->Release();
    }
  }
  if (base) base->Release();
  // Must follow both releases, as both loads were given this heap. Inputs that fail to load get
  // here too, so blocks left by a half-finished load also abort.
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  return accepted;
}

std::vector<FuzzBytes> ShapeFileSeeds() {
  return {fixtures::ShapeFileWriter::Write(fixtures::TwoPartCubeShape())};
}

}  // namespace hzfuzz
