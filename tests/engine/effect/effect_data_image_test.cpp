// The effect data loader: an accepted image is one aligned byte copy on the effects'
// allocator; a record its family's verifier refuses refuses the image, and every byte taken
// goes back.
#include "engine/effect/particle/effect_data_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "fixtures/effect/effect_data_builder.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/expr_assembler.h"

namespace obgl {
namespace effect_data_image_test {

using fixtures::EffectDataBuilder;

// Writes one record at offset 4 (after a block header word).
std::vector<uint8_t> RecordImage(const std::function<void(EffectDataBuilder&)>& record) {
  EffectDataBuilder b;
  // This word fills bytes 0 to 3, which is why the checks below name offset 4 for the record.
  b.PutU32(0x424C4B00u);
  record(b);
  return b.Bytes();
}

// Four words and seven floats make 44 bytes. The kind is the second word; the cases below place
// its accepted range between 0 and 11, with -1 and 12 refused.
void PutEnvelopeRecord(EffectDataBuilder& b, int32_t kind) {
  b.PutU32(0);
  b.PutI32(kind);
  b.PutU32(0);
  b.PutI32(0);
  for (int i = 0; i < 7; ++i) b.PutF32(0.5f);
}

// The stated frame count and the number of vectors written are separate, so a case can claim more
// frames than the image holds, such as 3 stated with 2 written.
void PutFramesRecord(EffectDataBuilder& b, int32_t kind, uint32_t frames, uint32_t written) {
  b.PutI32(kind);
  b.PutU32(0);
  b.PutF32(1);
  b.PutU32(frames);
  for (uint32_t k = 0; k < written; ++k) b.PutVector(0, 0, 1, 1);
}

void PutTrackerRecord(EffectDataBuilder& b, int16_t sourceKind) {
  b.PutU32(0);
  b.PutI16(sourceKind);
  b.PutU16(0x0111);
  // The three fields above take 4 + 2 + 2 = 8 bytes; the reserve brings the record to 240.
  b.Reserve(240 - 8);
}

// One image holding a single record, the verifier of its family and the expected verdict. The name
// labels a failure, since all cases run in one loop.
struct ImageCase {
  const char* name;
  EffectRecordVerifier verify;
  std::vector<uint8_t> bytes;
  bool accepted;
};

TEST(EffectDataImage, EachFamilyRefusesItsMalformedRecords) {
  const ImageCase cases[] = {
      {"envelope", VerifyEnvelopeRecord, RecordImage([](auto& b) { PutEnvelopeRecord(b, 11); }),
       true},
      {"envelope kind 12", VerifyEnvelopeRecord,
       RecordImage([](auto& b) { PutEnvelopeRecord(b, 12); }), false},
      {"envelope kind -1", VerifyEnvelopeRecord,
       RecordImage([](auto& b) { PutEnvelopeRecord(b, -1); }), false},
      {"envelope cut short", VerifyEnvelopeRecord, RecordImage([](auto& b) { b.PutU32(0); }),
       false},
      {"frames", VerifyFrameAnimationRecord,
       RecordImage([](auto& b) { PutFramesRecord(b, 3, 2, 2); }), true},
      {"frame kind 5", VerifyFrameAnimationRecord,
       RecordImage([](auto& b) { PutFramesRecord(b, 5, 2, 2); }), false},
      {"no frames", VerifyFrameAnimationRecord,
       RecordImage([](auto& b) { PutFramesRecord(b, 0, 0, 0); }), false},
      {"more frames than written", VerifyFrameAnimationRecord,
       RecordImage([](auto& b) { PutFramesRecord(b, 1, 3, 2); }), false},
      {"tracker", VerifyTransformTrackerRecord,
       RecordImage([](auto& b) { PutTrackerRecord(b, 1); }), true},
      {"tracker source kind 2", VerifyTransformTrackerRecord,
       RecordImage([](auto& b) { PutTrackerRecord(b, 2); }), false},
      {"program", VerifyScalarProgramRecord,
       RecordImage([](auto& b) { b.PutProgram(fixtures::expr::ScalarField(60)); }), true},
      {"program reading past the block", VerifyScalarProgramRecord,
       RecordImage([](auto& b) { b.PutProgram(fixtures::expr::ScalarField(64)); }), false},
  };
  fixtures::EffectPool pool;
  const size_t before = pool.LiveBytes();
  for (const ImageCase& c : cases) {
    // The last value is the size of the block a program may read. A scalar at 60 ends exactly at
    // 64 and is accepted, while one at 64 starts past the end and is refused.
    const S_EFFECT_RECORD_CHECK check{c.verify, 4, 64};
    {
      // The inner scope ends the image's life before the last check of the pool, so that check
      // also covers the release of accepted images.
      CEffectDataImage image = CEffectDataImage::Load(pool.Allocator(), c.bytes, {&check, 1});
      EXPECT_EQ(static_cast<bool>(image), c.accepted) << c.name;
      if (image) {
        EXPECT_EQ(image.Size(), c.bytes.size());
        EXPECT_EQ(std::memcmp(image.Bytes(), c.bytes.data(), c.bytes.size()), 0) << c.name;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.Bytes()) % 16, 0u);
      } else {
        // Measured while the empty image still exists, so a refused load must have returned its
        // memory itself rather than leaving that to the destructor.
        EXPECT_EQ(pool.LiveBytes(), before) << c.name;
      }
    }
    EXPECT_EQ(pool.LiveBytes(), before) << c.name;
  }
}

TEST(EffectDataImage, ARecordOutsideTheImageOrMisplacedIsRefused) {
  fixtures::EffectPool pool;
  const std::vector<uint8_t> bytes = RecordImage([](auto& b) { PutEnvelopeRecord(b, 0); });
  // Offset 2 lies inside the image but is not a multiple of four; 4096 lies far beyond its 48
  // bytes.
  for (uint32_t offset : {2u, 4096u}) {
    const S_EFFECT_RECORD_CHECK check{VerifyEnvelopeRecord, offset, 0};
    EXPECT_FALSE(CEffectDataImage::Load(pool.Allocator(), bytes, {&check, 1})) << offset;
  }
  // A check without a verifier refuses the image, even though the record at offset 4 is well
  // formed.
  const S_EFFECT_RECORD_CHECK none{nullptr, 4, 0};
  EXPECT_FALSE(CEffectDataImage::Load(pool.Allocator(), bytes, {&none, 1}));
  EXPECT_EQ(pool.LiveBytes(), 0u);
}

TEST(EffectDataImage, MovesKeepOneOwner) {
  fixtures::EffectPool pool;
  const std::vector<uint8_t> bytes = RecordImage([](auto& b) { PutEnvelopeRecord(b, 0); });
  // An empty list of checks verifies no record, so the image is accepted as it is.
  CEffectDataImage a = CEffectDataImage::Load(pool.Allocator(), bytes, {});
  ASSERT_TRUE(a);
  CEffectDataImage b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  // Still one block after the move: ownership passed from one object to the other and the bytes
  // were not duplicated.
  EXPECT_EQ(pool.LiveBlocks(), 1);
  // Assigning an empty image has to free the block held until now; otherwise the count below would
  // stay at 1.
  b = CEffectDataImage();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

}  // namespace effect_data_image_test
}  // namespace obgl
