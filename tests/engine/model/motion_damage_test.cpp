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

namespace obgl {
namespace {

constexpr int kMotionMutations = 10'000;

// One to four changes: a byte flipped, or a 32-bit word set to an edge value.
void MutateMotion(std::vector<uint8_t>& bytes, std::mt19937& random) {
  constexpr uint32_t kEdges[] = {0, 1, 2, 0xFFFF, 0x7FFF'FFFF, 0xFFFF'FFFF, 0x8000'0000u, 31};
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int c = 0; c < changes; ++c) {
    const size_t at = random() % bytes.size();
    if (random() % 2 == 0 || at + 4 > bytes.size()) {
      bytes[at] ^= static_cast<uint8_t>(1 + random() % 255);
    } else {
      const uint32_t v = kEdges[random() % std::size(kEdges)];
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
}

template <class Motion, class Exercise>
void DamageMotion(const std::vector<uint8_t>& whole, uint32_t seed, Exercise exercise) {
  fixtures::HeapAllocator heap;
  auto run = [&](const std::vector<uint8_t>& bytes) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    if (Motion* motion = Motion::Load(stream, &heap)) {
      exercise(*motion);
      motion->Release();
    }
  };
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    run(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
  }
  ASSERT_EQ(heap.GetAllocatedBlockCount(), 0);
  std::mt19937 random(seed);
  for (int i = 0; i < kMotionMutations; ++i) {
    std::vector<uint8_t> bytes = whole;
    MutateMotion(bytes, random);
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
