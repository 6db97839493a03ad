// Damaged model and shape files: every cut of the fixtures and seeded mutations of them
// load or give null, with whatever loads used as the engine uses it, and nothing stays
// allocated.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/model/shape_data.h"
#include "fixtures/model/model_exercise.h"
#include "fixtures/model/shape_file_writer.h"
#include "tests/engine/model/model_test_support.h"

namespace obgl {
namespace {

using testing::ModelTest;

// Mutations tried per fixture, on top of one load for each possible cut length.
constexpr int kMutations = 10'000;

// One to four changes: a byte flipped, or a 32-bit word set to an edge value.
void Mutate(std::vector<uint8_t>& bytes, std::mt19937& random) {
  constexpr uint32_t kEdges[] = {0, 1, 0xFFFF, 0x7FFF'FFFF, 0xFFFF'FFFF, 0x8000'0000u, 17};
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int c = 0; c < changes; ++c) {
    // The input must not be empty, since the position is taken modulo its size.
    const size_t at = random() % bytes.size();
    // A word is written only where four bytes remain, so a position in the last three bytes always
    // gets a byte change.
    if (random() % 2 == 0 || at + 4 > bytes.size()) {
      // The mask runs from 1 to 255 and is never 0, so the XOR always alters the byte.
      bytes[at] ^= static_cast<uint8_t>(1 + random() % 255);
    } else {
      const uint32_t v = kEdges[random() % std::size(kEdges)];
      // The low byte goes first: 0xFFFF is written as FF FF 00 00.
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
}

class ModelDamageTest : public ModelTest {
 protected:
  // Null is an accepted outcome. A model that does load is exercised and then released, so damage
  // that slips past the loader still has to survive use.
  void LoadAndUse(const std::vector<uint8_t>& bytes) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    if (CModelData* model = CModelData::CreateModelData(stream, device_, &heap_, nullptr)) {
      fixtures::ExerciseModel(*model);
      model->Release();
    }
  }
  void LoadAndBlend(const std::vector<uint8_t>& bytes, CModelData& base) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    if (CShapeData* shape = CShapeData::Load(stream, nullptr, device_, &heap_, nullptr)) {
      fixtures::ExerciseShape(*shape, base);
      shape->Release();
    }
  }
  // Cut lengths run from 0 to one byte short of the whole file. Leaks are checked once after all
  // cuts but after each mutation, so a failure there names its iteration.
  void DamageModel(const fixtures::ModelFileContent& content, uint32_t seed) {
    const std::vector<uint8_t> whole = fixtures::ModelFileWriter::Write(content);
    const int blocks = heap_.GetAllocatedBlockCount();
    for (size_t cut = 0; cut < whole.size(); ++cut)
      LoadAndUse(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
    ASSERT_EQ(heap_.GetAllocatedBlockCount(), blocks);
    std::mt19937 random(seed);
    for (int i = 0; i < kMutations; ++i) {
      // Each round starts from an undamaged copy, so changes do not pile up. The generator carries
      // on between rounds, so replaying mutation i needs all earlier rounds from the same seed.
      std::vector<uint8_t> bytes = whole;
      Mutate(bytes, random);
      LoadAndUse(bytes);
      ASSERT_EQ(heap_.GetAllocatedBlockCount(), blocks) << "mutation " << i;
    }
  }
};

TEST_F(ModelDamageTest, CubeWithEveryChunk) { DamageModel(fixtures::UnitCubeModel(true), 1); }
TEST_F(ModelDamageTest, SkinnedLimb) { DamageModel(fixtures::SkinnedLimbModel(), 2); }
TEST_F(ModelDamageTest, InstanceableQuad) { DamageModel(fixtures::InstanceableQuadModel(), 3); }

TEST_F(ModelDamageTest, TwoPartShape) {
  CModelData* base = Load(fixtures::UnitCubeModel(false));
  ASSERT_NE(base, nullptr);
  const std::vector<uint8_t> whole = fixtures::ShapeFileWriter::Write(fixtures::TwoPartCubeShape());
  // Counted after the base model is loaded, because the base stays allocated through every blend
  // and must be part of the baseline.
  const int blocks = heap_.GetAllocatedBlockCount();
  for (size_t cut = 0; cut < whole.size(); ++cut)
    LoadAndBlend(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)),
                 *base);
  ASSERT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  std::mt19937 random(4);
  for (int i = 0; i < kMutations; ++i) {
    std::vector<uint8_t> bytes = whole;
    Mutate(bytes, random);
    LoadAndBlend(bytes, *base);
    ASSERT_EQ(heap_.GetAllocatedBlockCount(), blocks) << "mutation " << i;
  }
  base->Release();
}

}  // namespace
}  // namespace obgl
