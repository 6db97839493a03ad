// Fuzz targets: the engine's motion files, "_A1G" and "_A2G", sampled, posed onto a small
// skeleton and driving a camera.
#include <cstdlib>

#include "engine/core/input_stream.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_exercise.h"
#include "fixtures/model/motion_file_writer.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {

namespace {

// Motion supplies a static Load taking the stream and heap, and a Release; exercise receives the
// loaded motion by reference and must not release it, since that happens here.
template <class Motion, class Exercise>
bool RunMotionLoader(std::span<const uint8_t> input, Exercise exercise) {
  // A heap of its own for each run lets the check below expect zero blocks, with no count taken
  // beforehand.
  fixtures::HeapAllocator heap;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  Motion* motion = Motion::Load(stream, &heap);
  if (motion != nullptr) {
    exercise(*motion);
    motion->Release();
  }
  // Refused files are checked too: a Load that returns null must already have freed what it took.
  // The pointer is only compared with null after its release.
  if (heap.GetAllocatedBlockCount() != 0) std::abort();
  return motion != nullptr;
}

}  // namespace

bool RunModelMotionInput(std::span<const uint8_t> input) {
  return RunMotionLoader<obgl::CMotionData>(input, fixtures::ExerciseMotion);
}

std::vector<FuzzBytes> ModelMotionSeeds() {
  fixtures::MotionContent camera;
  // One list holds three constant tracks, numbered 0 to 2, of 9, 18 and 10 values.
  camera.lists.push_back(
      {{{0, fixtures::ConstantTrack(102, {1, 2, 3, 4, 5, 6, 0.1f, 0.8f, 2}, 1.0f)},
        {1, fixtures::ConstantTrack(203, std::vector<float>(18, 0.5f), 1.0f)},
        {2, fixtures::ConstantTrack(6, {1, 1, 1, 0, 0, 0, 1, 0, 1, 0}, 1.0f)}}});
  return {fixtures::BuildMotionFile(fixtures::BendMotion()),
          fixtures::BuildMotionFile(fixtures::WeightMotion(1, {1.0f, 0.5f, 0.25f})),
          fixtures::BuildMotionFile(camera)};
}

bool RunModelMotion2Input(std::span<const uint8_t> input) {
  return RunMotionLoader<obgl::CMotionData2>(input, fixtures::ExerciseMotion2);
}

std::vector<FuzzBytes> ModelMotion2Seeds() {
  fixtures::Motion2Content old = fixtures::BendMotion2();
  // Only the version and flags differ from the first seed, so the same motion is also tried under
  // version 10.
  old.version = 10;
  old.flags = 0;
  return {fixtures::BuildMotion2File(fixtures::BendMotion2()),
          fixtures::BuildMotion2File(fixtures::WeightMotion2(2, {1, 0.5f, 0.25f, 2})),
          fixtures::BuildMotion2File(old)};
}

}  // namespace hzfuzz
