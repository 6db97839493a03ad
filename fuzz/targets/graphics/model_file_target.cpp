// Fuzz target: model files "_M1G" on the shared recording device. An accepted model has
// every table walked, is cloned and prepared for instancing, and must give back every
// block it took.
#include <cstdlib>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/model_exercise.h"
#include "fixtures/model/model_file_writer.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {

bool RunModelFileInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  const int blocks = FuzzHeap().GetAllocatedBlockCount();
  obgl::CModelData* model = obgl::CModelData::CreateModelData(stream, device, &FuzzHeap(), nullptr);
  if (model) {
    fixtures::ExerciseModel(*model);
    model->Release();
  }
  // A load, accepted or not, leaves nothing behind.
  if (FuzzHeap().GetAllocatedBlockCount() != blocks) std::abort();
  return model != nullptr;
}

std::vector<FuzzBytes> ModelFileSeeds() {
  fixtures::ModelFileContent old = fixtures::UnitCubeModel(false);
  old.version = "0033";
  old.geometry->version = "0040";
  return {fixtures::ModelFileWriter::Write(fixtures::UnitCubeModel(true)),
          fixtures::ModelFileWriter::Write(fixtures::SkinnedLimbModel()),
          fixtures::ModelFileWriter::Write(fixtures::InstanceableQuadModel()),
          fixtures::ModelFileWriter::Write(old)};
}

}  // namespace hzfuzz
