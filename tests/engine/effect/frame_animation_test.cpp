// Frame animation controllers: the frame each kind shows over time or updates, the start
// frames they pick, scrolling rectangles, and the load check.
#include "engine/effect/particle/frame_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/effect/effect_data_builder.h"

namespace obgl {
namespace {

// A record of `frames` rectangles; rectangle k spans u k..k+1 and v 0..1.
std::vector<uint8_t> FrameRecordBytes(int32_t kind, float speed, uint32_t frames) {
  // The kind, a zero word, the speed and the frame count take 16 bytes, and the rectangles follow
  // at 16 bytes each.
  fixtures::EffectDataBuilder b;
  b.PutI32(kind);
  b.PutU32(0);
  b.PutF32(speed);
  b.PutU32(frames);
  for (uint32_t k = 0; k < frames; ++k) b.PutVector(static_cast<float>(k), 0, k + 1.0f, 1);
  return b.Bytes();
}

// Returns a view into the vector's own storage, so the vector must outlive the reference and must
// not be resized meanwhile.
const S_FRAME_ANIMATION& AsFrames(const std::vector<uint8_t>& bytes) {
  return *reinterpret_cast<const S_FRAME_ANIMATION*>(bytes.data());
}

TEST(FrameAnimation, StepKindHoldsEachRectangleForSpeedUpdates) {
  const std::vector<uint8_t> bytes = FrameRecordBytes(3, 2, 4);
  const S_FRAME_ANIMATION& a = AsFrames(bytes);
  S_FRAME_STATE state{};
  PickStartFrame(a, state, 0);
  std::vector<int> shown;
  // The rectangle is read before the advance, so the first entry is the start frame. Four frames
  // held for 2 updates repeat after 8, which is why the last two entries are 0 again.
  for (int i = 0; i < 10; ++i) {
    Vector4 rect{};
    GetFrameRect(a, &rect, state.current, 0);
    shown.push_back(static_cast<int>(rect.x));
    AdvanceFrame(a, state);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0, 0}));
  EXPECT_EQ(PickStartIndex(a, 5), 2) << "(5 mod 4) x 2";
}

struct FrameCase {
  const char* name;
  int32_t kind;
  float speed, start, age, lifetime, expected;
};

TEST(FrameAnimation, TimeKindsLoopThroughTheFrames) {
  const FrameCase cases[] = {
      {"fixed keeps its value", 0, 3, 1, 9, 1, 1},
      {"by time", 1, 2, 1, 2.25f, 1, 1.5f},
      {"by time keeps the sign of the dividend", 1, 1, 0, -1, 1, -1},
      {"over life", 2, 4, 0, 0.75f, 1, 3},
      {"over a zero lifetime stays on the start", 2, 4, 2, 0.75f, 0, 2},
  };
  for (const FrameCase& c : cases) {
    const std::vector<uint8_t> bytes = FrameRecordBytes(c.kind, c.speed, 4);
    S_FRAME_STATE state{static_cast<uint32_t>(c.start), c.start, c.lifetime, c.age};
    // Each case goes through both the stored state and the direct evaluation.
    AdvanceFrame(AsFrames(bytes), state);
    const float expected = c.kind == 0 ? c.start : c.expected;
    EXPECT_FLOAT_EQ(state.current, expected) << c.name;
    EXPECT_FLOAT_EQ(EvaluateFrame(AsFrames(bytes), c.start, c.start, c.age, c.lifetime), c.expected)
        << c.name;
  }
}

TEST(FrameAnimation, ScrollMovesTheRectangleByItsWrappedWidth) {
  fixtures::EffectDataBuilder b;
  b.PutI32(4);
  b.PutU32(0);
  // The two 16-bit rates fill the four bytes that hold the float speed in the other kinds.
  b.PutI16(512);   // half a unit per time unit along u
  b.PutI16(-256);  // a quarter back along v
  b.PutU32(2);
  b.PutVector(0, 0, 2, 1);
  b.PutVector(0.5f, 0.5f, 0.5f, 0.5f);  // an empty rectangle
  const std::vector<uint8_t> bytes = b.Bytes();
  Vector4 r{};
  GetFrameRect(AsFrames(bytes), &r, 0, 5);
  EXPECT_FLOAT_EQ(r.x, 0.5f) << "2.5 wrapped by a width of 2";
  EXPECT_FLOAT_EQ(r.z, 2.5f);
  EXPECT_FLOAT_EQ(r.y, -0.25f) << "-1.25 wrapped by 1 keeps its sign";
  // The width and height are 0 here, and a remainder by 0 would be NaN.
  GetFrameRect(AsFrames(bytes), &r, 1, 5);
  EXPECT_EQ(r.x, 0.5f) << "an empty rectangle does not move";
  EXPECT_EQ(r.w, 0.5f);
}

// Index 7 wraps to 7 mod 3 = 1. For -1 the plain C++ remainder is -1, which would read before the
// table, so it has to become 2, the last frame.
TEST(FrameAnimation, FrameIndexesStayInsideTheTable) {
  const std::vector<uint8_t> bytes = FrameRecordBytes(0, 1, 3);
  Vector4 r{};
  GetFrameRect(AsFrames(bytes), &r, 7, 0);
  EXPECT_EQ(r.x, 1.0f);
  GetFrameRect(AsFrames(bytes), &r, -1, 0);
  EXPECT_EQ(r.x, 2.0f);
}

// Kinds 5 and -1 sit just outside the accepted range. The cut lowers only the reported size, from
// 48 bytes to 44, while the count still asks for two whole rectangles.
TEST(FrameAnimation, LoadRefusesBadKindsEmptyTablesAndShortRecords) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t cut;
    bool accepted;
  };
  const Case cases[] = {
      {"well formed", FrameRecordBytes(4, 1, 2), 0, true},
      {"kind 5", FrameRecordBytes(5, 1, 2), 0, false},
      {"kind -1", FrameRecordBytes(-1, 1, 2), 0, false},
      {"no frames", FrameRecordBytes(1, 1, 0), 0, false},
      {"rectangles cut short", FrameRecordBytes(1, 1, 2), 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VerifyFrameAnimation(c.bytes.data(), c.bytes.size() - c.cut), c.accepted) << c.name;
  }
}

}  // namespace
}  // namespace obgl
