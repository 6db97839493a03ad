// Fuzz target: shape files "_H1G" with their target models, bound to a unit cube (made once)
// and blended into its shape buffers.
#include <cstdlib>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/shape_data.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/model_exercise.h"
#include "fixtures/model/shape_file_writer.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

// The cube the shapes bind to, made once on the device and kept, as a stage keeps its models
// (a shape's blending exchanges the cube's buffers and gives them back).
obgl::CModelData* ShapeFuzzCube(obgl::CDX9GraphicsDevice* device) {
  static obgl::CModelData* const cube = [device] {
    const std::vector<uint8_t> bytes =
        fixtures::ModelFileWriter::Write(fixtures::UnitCubeModel(false));
    obgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    return obgl::CModelData::CreateModelData(stream, device, &FuzzHeap(), nullptr);
  }();
  return cube;
}

}  // namespace

bool RunShapeFileInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  obgl::CModelData* base = ShapeFuzzCube(device);
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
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
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  return accepted;
}

std::vector<FuzzBytes> ShapeFileSeeds() {
  return {fixtures::ShapeFileWriter::Write(fixtures::TwoPartCubeShape())};
}

}  // namespace hzfuzz
