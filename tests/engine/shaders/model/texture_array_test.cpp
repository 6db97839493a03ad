// Texture arrays (made together, released together, nothing left when one texture fails)
// and the fur layer computation: the blend from root to tip along the shaping curves and
// the layer vertex stream.
#include "engine/shaders/model/texture_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

// Holds each test to a zero balance on two allocators. The device's allocator, heap_, is counted
// once the device has been reset, so blocks the device keeps for itself are part of the baseline.
// The array object draws on arrayHeap_ instead, which lets a test tell a leaked array from a
// leaked texture.
class TextureArrayTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    blocks_ = heap_.GetAllocatedBlockCount();
  }
  // The failure countdown is switched off first, because a test may end with it still armed and
  // the base teardown runs after it. The counts are read before that teardown, while they can
  // still be compared with the baseline from SetUp.
  void TearDown() override {
    heap_.FailAfter(-1);
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    EXPECT_EQ(arrayHeap_.GetAllocatedBlockCount(), 0);
    DeviceTest::TearDown();
  }
  CTextureArray* Make(uint32_t count, int32_t width = 8, int32_t height = 8) {
    return CTextureArray::Create(device_, count, width, height, 1, 1, 0, 0, &arrayHeap_);
  }

  testing::HeapAllocator arrayHeap_;
  int blocks_ = 0;
};

TEST_F(TextureArrayTest, CreatesItsTexturesTogetherAndReleasesThemWithTheLastReference) {
  CTextureArray* array = Make(3);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->GetRefCount(), 1);
  EXPECT_EQ(array->Count(), 3u);
  EXPECT_EQ(array->GetRingPosition(), 0);
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(array->Texture(i), nullptr);
    EXPECT_EQ(array->Texture(i)->Record().width, 8);
    EXPECT_NE(array->Texture(i)->LevelSurface(0), nullptr);
  }
  EXPECT_NE(array->Texture(0), array->Texture(1));
  // An index equal to the count answers null.
  EXPECT_EQ(array->Texture(3), nullptr);
  // One allocation for the array and its texture slots.
  EXPECT_EQ(arrayHeap_.GetAllocatedBlockCount(), 1);
  array->Release();
}

TEST_F(TextureArrayTest, RefusesAnEmptyCountOrSize) {
  EXPECT_EQ(Make(0), nullptr);
  EXPECT_EQ(Make(2, 0, 8), nullptr);
  EXPECT_EQ(Make(2, 8, -1), nullptr);
  EXPECT_EQ(arrayHeap_.GetAllocatedBlockCount(), 0);
}

TEST_F(TextureArrayTest, ASecondTextureThatFailsLeavesNoLiveTexture) {
  // What one texture takes from the device's allocator.
  CDX9Texture* probe = device_->CreateTexture(8, 8, 1, 1, 0, 0);
  ASSERT_NE(probe, nullptr);
  // Counted while the probe is alive and against the SetUp baseline, so the difference is what one
  // live 8 x 8 texture holds.
  const int perTexture = heap_.GetAllocatedBlockCount() - blocks_;
  probe->Release();
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  // The countdown lets as many allocations through as the first texture needs, so the failure
  // falls in the second one.
  heap_.FailAfter(perTexture);
  EXPECT_EQ(Make(3), nullptr);
  heap_.FailAfter(-1);
  // The first texture was made on the device and given back with the array.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateTexture), 1u);
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
  EXPECT_EQ(arrayHeap_.GetAllocatedBlockCount(), 0);
}

TEST_F(TextureArrayTest, TheRingStepsBackAndWrapsAndNamesTheTextureAfterAPosition) {
  CTextureArray* array = Make(3);
  ASSERT_NE(array, nullptr);
  // The position starts at 0, so the first step back wraps to 2, the last of three; two more steps
  // reach 0 and the fourth wraps again.
  const int32_t steps[] = {2, 1, 0, 2};
  for (int32_t expected : steps) {
    array->StepRingBack();
    EXPECT_EQ(array->GetRingPosition(), expected);
    EXPECT_EQ(array->RingTexture(), array->Texture(static_cast<uint32_t>(expected)));
  }
  // The position is an argument here: the ring itself stands at 2 after the loop, yet 0 gives
  // texture 1. Position 2 wraps round to texture 0.
  EXPECT_EQ(array->TextureAfter(0), array->Texture(1));
  EXPECT_EQ(array->TextureAfter(1), array->Texture(2));
  EXPECT_EQ(array->TextureAfter(2), array->Texture(0));
  array->Release();
}

// ---- Fur layer parameters ---------------------------------------------------------------

S_FUR_LAYER_DESC FurTestDescription(int32_t layers, float g, float h) {
  // Root and tip differ in every component of both colours, so a blend that mixed up components or
  // ends would show.
  S_FUR_LAYER_DESC d;
  d.rootColour = Vector4{0.2f, 0.4f, 0.6f, 0.8f};
  d.rootSecondColour = Vector4{0.1f, 0.2f, 0.3f, 0.4f};
  d.tipColour = Vector4{1.0f, 0.8f, 0.0f, 0.0f};
  d.tipSecondColour = Vector4{0.5f, 0.6f, 0.7f, 1.0f};
  d.direction = Vector4{0.5f, -0.25f, 1.0f, 0.4f};
  d.layerCount = layers;
  d.length = 2.0f;
  d.colourCurve = g;
  d.secondCurve = h;
  return d;
}

void ExpectLayerVector(const Vector4& got, const Vector4& expected, const char* what) {
  EXPECT_NEAR(got.x, expected.x, 1e-6f) << what;
  EXPECT_NEAR(got.y, expected.y, 1e-6f) << what;
  EXPECT_NEAR(got.z, expected.z, 1e-6f) << what;
  EXPECT_NEAR(got.w, expected.w, 1e-6f) << what;
}

// The expected exponents follow exp(5.5 * e * |e|), which keeps the sign of e. For e = 0.5 that is
// exp(1.375), about 3.96, and t = 0.5 drops to about 0.065; for e = -0.5 it is about 0.25, and t
// rises to about 0.84.
TEST(FurLayerParams, TheCurveIsLinearAtZeroSlowAbovePowerfulBelow) {
  struct Case {
    float t, e, expected;
  } const cases[] = {
      {0.5f, 0.0f, 0.5f},
      {0.9f, 1.0f, std::pow(0.9f, std::exp(5.5f))},  // t^244.69
      {0.5f, -1.0f, std::pow(0.5f, std::exp(-5.5f))},
      {0.5f, 0.5f, std::pow(0.5f, std::exp(1.375f))},
      {0.5f, -0.5f, std::pow(0.5f, std::exp(-1.375f))},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(FurCurve(c.t, c.e), c.expected) << c.t << " " << c.e;
  EXPECT_NEAR(std::exp(5.5f), 244.69f, 0.01f);
}

TEST(FurLayerParams, FlatCurvesBlendLinearlyAndTheSecondWIsTheLayerFraction) {
  const S_FUR_LAYER_DESC d = FurTestDescription(4, 0, 0);
  S_FUR_LAYER_PARAMS p;
  // Layer 1 of 4 lies at (1 + 1) / 4, so the layers end at the tip and none sits at fraction 0.
  // The first red is then 0.2 + 0.5 * (1.0 - 0.2) = 0.6. The second w is 0.5, the fraction itself;
  // a blend of 0.4 and 1.0 would have given 0.7.
  MakeFurLayerParams(p, 1, d);  // t = 0.5
  ExpectLayerVector(p.colour, Vector4{0.6f, 0.6f, 0.3f, 0.4f}, "first colour");
  ExpectLayerVector(p.secondColour, Vector4{0.3f, 0.4f, 0.5f, 0.5f}, "second colour");
  // A square and a linear term in t add up: -(0.25 + 0.2) * 2 = -0.9, which puts x at -0.45 and y
  // at 0.225. The offset's z is length times t and its w is t.
  const float s = -(1.0f * 0.25f + 0.4f * 0.5f) * 2.0f;
  ExpectLayerVector(p.offset, Vector4{0.5f * s, -0.25f * s, 1.0f, 0.5f}, "offset");
}

TEST(FurLayerParams, ASingleLayerHoldsTheTipColoursAndTheFullOffset) {
  const S_FUR_LAYER_DESC d = FurTestDescription(1, 0.44f, -0.3f);
  S_FUR_LAYER_PARAMS p;
  // The only layer has t = 1, and 1 to any power stays 1, so the non-zero curves change nothing
  // here.
  MakeFurLayerParams(p, 0, d);
  ExpectLayerVector(p.colour, d.tipColour, "first colour");
  ExpectLayerVector(p.secondColour, Vector4{0.5f, 0.6f, 0.7f, 1.0f}, "second colour");
  const float s = -(1.0f + 0.4f) * 2.0f;
  ExpectLayerVector(p.offset, Vector4{0.5f * s, -0.25f * s, 2.0f, 1.0f}, "offset");
}

TEST(FurLayerParams, TheCurvesShapeOnlyTheAlphaAndTheSecondW) {
  const S_FUR_LAYER_DESC d = FurTestDescription(4, 0.5f, -0.5f);
  S_FUR_LAYER_PARAMS p;
  MakeFurLayerParams(p, 1, d);
  // The curve value is about 0.065, so the alpha falls only from 0.8 to about 0.75, while red
  // keeps its linear 0.6.
  const float a = FurCurve(0.5f, 0.5f);
  EXPECT_NEAR(p.colour.x, 0.6f, 1e-6f);
  EXPECT_NEAR(p.colour.w, 0.8f * (1 - a), 1e-6f);
  EXPECT_NEAR(p.secondColour.w, FurCurve(0.5f, -0.5f), 1e-6f);
}

TEST_F(TextureArrayTest, TheLayerStreamHoldsEveryLayersRecordInOrder) {
  const S_FUR_LAYER_DESC d = FurTestDescription(3, 0.44f, 0.2f);
  CDX9VertexStream* stream = CreateFurLayerBuffer(device_, d);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Length(), 3 * 48);
  const auto* data = static_cast<const uint8_t*>(stream->Lock(0));
  ASSERT_NE(data, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    S_FUR_LAYER_PARAMS expected, got;
    MakeFurLayerParams(expected, i, d);
    // Copied out of the locked bytes so the record can be compared as a whole. A byte-exact match
    // is fair because both sides come from the same computation.
    std::memcpy(&got, data + i * 48, sizeof got);
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << i;
  }
  stream->Unlock();
  stream->Release();
  EXPECT_EQ(CreateFurLayerBuffer(device_, FurTestDescription(0, 0, 0)), nullptr);
  // The very next allocation fails, and TearDown then checks that the refused stream left nothing
  // behind.
  heap_.FailAfter(0);
  EXPECT_EQ(CreateFurLayerBuffer(device_, d), nullptr);
}

}  // namespace
}  // namespace obgl
