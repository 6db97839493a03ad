// One particle scene stepped from random state 1 gives the same particle records every run:
// a sprite element and a segment trail fed by generator bursts, 100 steps, one checksum.
#include <gtest/gtest.h>

#include "engine/effect/effect_random.h"
#include "fixtures/effect/element_scene.h"

namespace obgl {
namespace element_determinism_test {

uint32_t RunScene(uint32_t* live) {
  // The tables seed the generator the first time they fill; fill them before the run.
  EffectNoiseInitValues(0);
  EffectNoiseInitVectors(0);
  EffectRandSeed(1);
  fixtures::ElementScene scene;
  const float origin[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  for (int step = 0; step < 100; ++step) {
    if (step % 10 == 0) scene.Burst(2, origin);
    scene.Step(1.0f / 60.0f);
  }
  *live = scene.LiveParticles();
  return scene.Checksum();
}

TEST(ElementDeterminism, HundredStepsFromStateOneGiveTheGoldenChecksum) {
  uint32_t live = 0;
  uint32_t again = 0;
  const uint32_t first = RunScene(&live);
  EXPECT_EQ(live, 80u) << "ten bursts of two emissions of two particles into each element";
  EXPECT_EQ(RunScene(&again), first);
  EXPECT_EQ(first, 1045404862u);
}

}  // namespace element_determinism_test
}  // namespace obgl
