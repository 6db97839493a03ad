// Damaged motion files of both formats: every cut of the fixtures and seeded mutations of
// them load or give null, whatever loads is sampled and posed, and nothing stays allocated.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_exercise.h"
#include "fixtures/model/motion_file_writer.h"
#include "tests/engine/model/file_mutation.h"

namespace obgl {
namespace {

constexpr int kMotionMutations = 10'000;

// Motion needs a static Load taking a stream and a heap, and a Release. The exercise runs on
// whatever loads, so damage that Load accepts must still be harmless to sample.
template <class Motion, class Exercise>
void DamageMotion(const std::vector<uint8_t>& whole, uint32_t seed, Exercise exercise) {
  fixtures::HeapAllocator heap;
  auto run = [&](const std::vector<uint8_t>& bytes) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    // Null is a correct answer for damaged bytes, so nothing is reported here. What counts is
    // getting through and leaving the heap empty.
    if (Motion* motion = Motion::Load(stream, &heap)) {
      exercise(*motion);
      motion->Release();
    }
  };
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    // Each cut is copied into a vector of just its length, so no bytes of the whole file follow
    // the end of the data.
    run(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
  }
  ASSERT_EQ(heap.GetAllocatedBlockCount(), 0);
  std::mt19937 random(seed);
  for (int i = 0; i < kMotionMutations; ++i) {
    // Every round starts from the whole file, so damage does not add up. The generator runs on,
    // though: repeating round i takes the draws of all rounds before it.
    std::vector<uint8_t> bytes = whole;
    testing::MutateFileBytes(bytes, random);
    run(bytes);
    ASSERT_EQ(heap.GetAllocatedBlockCount(), 0) << "mutation " << i;
  }
}

TEST(MotionDamageTest, BendMotion) {
  DamageMotion<CMotionData>(fixtures::BuildMotionFile(fixtures::BendMotion()), 11,
                            fixtures::ExerciseMotion);
}

TEST(MotionDamageTest, WeightMotion) {
  DamageMotion<CMotionData>(fixtures::BuildMotionFile(fixtures::WeightMotion(1, {1, 0.5f})), 12,
                            fixtures::ExerciseMotion);
}

TEST(MotionDamageTest, CompactBendMotion) {
  DamageMotion<CMotionData2>(fixtures::BuildMotion2File(fixtures::BendMotion2()), 13,
                             fixtures::ExerciseMotion2);
}

TEST(MotionDamageTest, CompactWeightMotion) {
  DamageMotion<CMotionData2>(fixtures::BuildMotion2File(fixtures::WeightMotion2(0, {1, 2, 3, 4})),
                             14, fixtures::ExerciseMotion2);
}

}  // namespace
}  // namespace obgl
