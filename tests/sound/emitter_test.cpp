/*
 * Checks Compute3D by setting up a listener and an emitter, running the calculation and reading
 * back the distance, gain, cutoff, pan and frequency it writes into the emitter. EmitterAt builds
 * the starting emitter, and a test then changes just the fields its case depends on. The listener
 * keeps its defaults except where a test sets a field. The last test needs no emitter and checks
 * that a device hands back the listener it was given.
 */
#include "sound/emitter.h"

#include <gtest/gtest.h>

#include "tests/sound/offline_sound_device.h"

namespace obsl {
namespace {

// The default distances leave a span of 100 between full gain and none, so an emitter at 60 gets
// (110 - 60) / 100 = 0.5.
SEmitter EmitterAt(float x, float y, float z, float inner = 10.0f, float outer = 110.0f) {
  SEmitter emitter;
  emitter.position = {x, y, z, 0.0f};
  emitter.inner_distance = inner;
  emitter.outer_distance = outer;
  emitter.scale_flag = true;
  emitter.direct_pan = true;
  return emitter;
}

TEST(Emitter, GainAndCutOffFallBetweenTheInnerAndTheOuterDistance) {
  SListener listener;
  // At half gain the expected cutoff of 14'000 is the midpoint of 24'000 and this value, while
  // full gain expects 0.
  listener.far_cutoff = 4'000;
  struct FalloffCase {
    float z;
    float gain;
    std::uint32_t cutoff;
  };
  for (const FalloffCase c :
       {FalloffCase{5.0f, 1.0f, 0}, FalloffCase{10.0f, 1.0f, 0}, FalloffCase{60.0f, 0.5f, 14'000},
        FalloffCase{110.0f, 0.0f, 4'000}, FalloffCase{500.0f, 0.0f, 4'000}}) {
    SEmitter emitter = EmitterAt(0.0f, 0.0f, c.z);
    Compute3D(listener, &emitter);
    EXPECT_FLOAT_EQ(emitter.distance, c.z);
    EXPECT_FLOAT_EQ(emitter.gain, c.gain) << c.z;
    EXPECT_EQ(emitter.cutoff, c.cutoff) << c.z;
  }
}

TEST(Emitter, DistancesInGameUnitsTakeTheUnitScale) {
  SListener listener;
  listener.unit_scale = 2.0f;
  // Scaled by 2 the gain is (110 - 65) / 90 = 0.5; unscaled, 65 lies beyond the outer distance of
  // 55.
  SEmitter emitter = EmitterAt(0.0f, 0.0f, 65.0f, 10.0f, 55.0f);
  emitter.scale_flag = false;  // 20 .. 110 after scaling
  Compute3D(listener, &emitter);
  EXPECT_FLOAT_EQ(emitter.gain, 0.5f);
  emitter.scale_flag = true;  // 10 .. 55 as they are
  Compute3D(listener, &emitter);
  EXPECT_FLOAT_EQ(emitter.gain, 0.0f);
}

TEST(Emitter, PanFollowsTheListenersAxes) {
  SListener listener;
  struct PanCase {
    SVector4 position;
    float x;
    float y;
  };
  const PanCase cases[] = {
      {{20, 0, 0, 0}, 1.0f, 0.0f},    // right
      {{-20, 0, 0, 0}, -1.0f, 0.0f},  // left
      {{0, 0, 20, 0}, 0.0f, -1.0f},   // ahead
      {{0, 0, -20, 0}, 0.0f, 1.0f},   // behind
  };
  for (const PanCase& c : cases) {
    SEmitter emitter = EmitterAt(0, 0, 0);
    emitter.position = c.position;
    Compute3D(listener, &emitter);
    EXPECT_NEAR(emitter.pan_x, c.x, 1e-6f);
    EXPECT_NEAR(emitter.pan_y, c.y, 1e-6f);
  }
  // Turned to face +x, the emitter at +x is ahead.
  listener.front = {1, 0, 0, 0};
  SEmitter ahead = EmitterAt(20, 0, 0);
  Compute3D(listener, &ahead);
  EXPECT_NEAR(ahead.pan_x, 0.0f, 1e-6f);
  EXPECT_NEAR(ahead.pan_y, -1.0f, 1e-6f);
  // Without direct panning the pan stays as its owner left it.
  SEmitter unpanned = EmitterAt(20, 0, 0);
  unpanned.direct_pan = false;
  Compute3D(listener, &unpanned);
  EXPECT_EQ(unpanned.pan_x, 0.0f);
  EXPECT_EQ(unpanned.pan_y, 0.0f);
}

TEST(Emitter, ApproachRaisesTheFrequency) {
  SListener listener;
  SEmitter emitter = EmitterAt(0, 0, 50);
  emitter.velocity = {0, 0, -34.3f, 0};  // towards the listener at a tenth of c
  Compute3D(listener, &emitter);
  EXPECT_FLOAT_EQ(emitter.frequency, 343.0f / (343.0f - 34.3f));
  // The expected ratio is 343 / 514.5, about 0.667.
  emitter.velocity = {0, 0, 10'000.0f, 0};  // away, far faster than sound: held at c / 2
  Compute3D(listener, &emitter);
  EXPECT_FLOAT_EQ(emitter.frequency, 343.0f / (343.0f * 1.5f));
}

TEST(Emitter, TheDeviceKeepsTheListener) {
  testing::OfflineSoundDevice rig;
  SListener listener;
  listener.unit_scale = 3.0f;
  rig.device.SetListener(listener);
  EXPECT_EQ(rig.device.Listener().unit_scale, 3.0f);
}

}  // namespace
}  // namespace obsl
