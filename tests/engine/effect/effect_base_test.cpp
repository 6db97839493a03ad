/*
 * Checks the part of an effect that CEffect itself provides: its timing header, its state flags
 * and the mapping from message numbers to operations. A small recording subclass stands in for a
 * real effect and keeps what the mapping hands it, while one 80-byte header feeds the loading,
 * reset and message tests. In the state flags bit 0 means enabled and bit 1 means started, so a
 * loaded header with 3 has both. The last test covers the factory, which has to refuse unknown or
 * cut-off records without moving the cursor or leaving memory allocated.
 */
#include "engine/effect/effect_base.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_effect_builder.h"

namespace obgl {
namespace {

// The base alone, with the operations the message mapping reaches recorded.
class RecordingEffect final : public CEffect {
 public:
  RecordingEffect() : CEffect(kEffectKindParticle, 7) {}
  void SetMeshContainer(CEffectMeshContainer*) override {}
  bool IsAlive() override { return true; }
  CEffect* Clone(int32_t, IMemoryAllocator*, uint32_t) override { return nullptr; }
  void AdvanceEmitters(float amount) override { advanced = amount; }
  void SetColour(void* argument) override { colour = argument; }
  float advanced = 0.0f;
  void* colour = nullptr;
};

// Floats 1 to 16 fill bytes 0 to 63 and the timing fills bytes 64 to 79. Each matrix entry
// differs, so a shifted read shows up.
std::vector<uint8_t> HeaderBytes() {
  std::vector<uint8_t> bytes(kEffectHeaderBytes);
  for (int i = 0; i < 16; ++i) {
    const float v = static_cast<float>(i + 1);
    std::memcpy(bytes.data() + 4 * i, &v, 4);
  }
  const S_EFFECT_TIMING timing{0.5f, 2.0f, 5.0f, 3};
  std::memcpy(bytes.data() + 64, &timing, sizeof(timing));
  return bytes;
}

// Messages carry a 32-bit value in a pointer argument; going through uintptr_t widens it without
// changing the bits.
void* Value(uint32_t v) { return reinterpret_cast<void*>(static_cast<uintptr_t>(v)); }

TEST(EffectBase, FreshEffectIsEnabledWithoutDuration) {
  RecordingEffect e;
  EXPECT_EQ(e.StateFlags(), 1u);
  EXPECT_EQ(e.Elapsed(), 0.0f);
  EXPECT_EQ(e.StartDelay(), 0.0f);
  EXPECT_EQ(e.Duration(), -1.0f);
  EXPECT_EQ(e.Kind(), kEffectKindParticle);
  EXPECT_EQ(e.OptionA(), 7);
  EXPECT_EQ(e.OptionB(), 7);
}

TEST(EffectBase, HeaderFromMemoryEndsEightyBytesOn) {
  const std::vector<uint8_t> bytes = HeaderBytes();
  fixtures::EffectPool pool;
  RecordingEffect e;
  EXPECT_EQ(e.LoadHeaderFromMemory(bytes.data(), pool.Allocator(), 0), bytes.data() + 80);
  EXPECT_EQ(e.Allocator(), pool.Allocator());
  // Entry i holds i + 1, so the last one being 16 shows that the full matrix was read.
  EXPECT_EQ(e.LocalMatrix()[15], 16.0f);
  EXPECT_EQ(e.Elapsed(), 0.5f);
  EXPECT_EQ(e.StartDelay(), 2.0f);
  EXPECT_EQ(e.Duration(), 5.0f);
  EXPECT_EQ(e.StateFlags(), 3u);
}

TEST(EffectBase, HeaderFromStreamNeedsBothReads) {
  const std::vector<uint8_t> bytes = HeaderBytes();
  // 64 bytes hold the matrix but no timing, and 79 leave the timing one byte short; both must
  // fail.
  for (const uint32_t size : {80u, 64u, 79u}) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, size);
    RecordingEffect e;
    EXPECT_EQ(e.LoadHeader(stream, nullptr, 0), size == 80u) << size;
  }
}

TEST(EffectBase, ResetClearsStartedAndElapsed) {
  const std::vector<uint8_t> bytes = HeaderBytes();
  RecordingEffect e;
  e.LoadHeaderFromMemory(bytes.data(), nullptr, 0);
  e.Reset();
  // 3 with the started bit cleared leaves 1, so the effect stays enabled.
  EXPECT_EQ(e.StateFlags(), 1u);
  EXPECT_EQ(e.Elapsed(), 0.0f);
  EXPECT_EQ(e.Duration(), 5.0f);
}

TEST(EffectBase, MessagesOutsideTheBaseFormChangeNothing) {
  const std::vector<uint8_t> bytes = HeaderBytes();
  RecordingEffect e;
  e.LoadHeaderFromMemory(bytes.data(), nullptr, 0);
  EXPECT_EQ(e.HandleMessage(0x8007, Value(1), 0), 7);
  // An unhandled number comes back with 0x8000 taken off, here 255, while 0x1234 below comes back
  // whole.
  EXPECT_EQ(e.HandleMessage(0x80FF, Value(1), 0), 255);
  EXPECT_EQ(e.HandleMessage(0x1234, Value(1), 0), 0x1234);
  EXPECT_EQ(e.StateFlags(), 3u);
  EXPECT_EQ(e.Elapsed(), 0.5f);
  EXPECT_EQ(e.advanced, 0.0f);
}

TEST(EffectBase, MessageZeroSetsOnlyTheEnabledBit) {
  const std::vector<uint8_t> bytes = HeaderBytes();
  RecordingEffect e;
  e.LoadHeaderFromMemory(bytes.data(), nullptr, 0);
  // Clearing bit 0 of 3 gives 2, and the new flags are also the return value.
  EXPECT_EQ(e.HandleMessage(0x8000, Value(0), 0), 2);
  EXPECT_EQ(e.StateFlags(), 2u);
  // The value counts as true or false and is not merged in: 2 with bit 0 set is 3, whereas 2 | 5
  // would be 7.
  EXPECT_EQ(e.HandleMessage(0x8000, Value(5), 0), 3);
  EXPECT_EQ(e.StateFlags(), 3u);
}

TEST(EffectBase, MessagesReachTheirOperationsWithTheValue) {
  RecordingEffect e;
  // The float travels as its bit pattern, 0x40200000 for 2.5; a numeric conversion would send 2.
  e.HandleMessage(0x8004, Value(std::bit_cast<uint32_t>(2.5f)), 0);
  EXPECT_EQ(e.advanced, 2.5f);
  e.HandleMessage(0x8002, Value(0x11223344), 0);
  EXPECT_EQ(e.colour, Value(0x11223344));
}

TEST(EffectBase, OnlyKindOneMakesAnEffect) {
  fixtures::EffectPool pool;
  const int before = pool.LiveBlocks();
  const std::vector<uint8_t> block = fixtures::BuildParticleSystem({}).bytes;
  for (const int32_t kind : {0, 2, 3, -1}) {
    const std::vector<uint8_t> bytes = fixtures::EffectRecordBytes(kind, block);
    const uint8_t* cursor = bytes.data();
    EXPECT_EQ(CEffect::CreateEffectFromMemory(&cursor, bytes.data() + bytes.size(),
                                              pool.Allocator(), 0, 0),
              nullptr)
        << kind;
    // A refused record leaves the cursor at its start.
    EXPECT_EQ(cursor, bytes.data());
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(CEffect::CreateEffect(stream, pool.Allocator(), 0, 0), nullptr) << kind;
  }
  // These bytes begin like kind 1 in little-endian order but are one short of a 32-bit kind, so
  // both factories must refuse them.
  const uint8_t three[3] = {1, 0, 0};
  CByteArrayInputStream stream;
  stream.Open(three, 0, 3);
  EXPECT_EQ(CEffect::CreateEffect(stream, pool.Allocator(), 0, 0), nullptr);
  const uint8_t* cursor = three;
  EXPECT_EQ(CEffect::CreateEffectFromMemory(&cursor, three + 3, pool.Allocator(), 0, 0), nullptr);
  EXPECT_EQ(pool.LiveBlocks(), before);
}

}  // namespace
}  // namespace obgl
