// Particle parameter envelopes: the ramps, the approaches and their phases, the active test
// and the load check.
#include "engine/effect/particle/particle_envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace obgl {
namespace {

// Parameters missing from the list stay 0. The case names call p[0] A, p[1] B and so on, and the
// list must not be longer than p.
S_PARTICLE_ENVELOPE MakeEnvelope(int32_t kind, std::initializer_list<float> p) {
  S_PARTICLE_ENVELOPE e{};
  e.kind = kind;
  int i = 0;
  for (float v : p) e.p[i++] = v;
  return e;
}

struct EnvelopeCase {
  const char* name;
  S_PARTICLE_ENVELOPE envelope;
  float value, age, dt, expected;
};

TEST(ParticleEnvelope, KindsGiveTheirValues) {
  // The step from 1.5 to 2.5 crosses the start at A = 2, so only 0.5 of it counts and the value 99
  // is dropped for C: (5 - 10) / 2 + 10 = 7.5.
  const float approachOverHalf = (5.0f - 10.0f) / (2.0f * 0.5f + 1.0f) + 10.0f;
  // An approach gives (value - D) / (B x dt + 1) + D. With B = -4 and dt = 0.5 the divisor is -1,
  // so the value is left alone. Kind 3 adds two ramps to E: 1 + 2 x 1 + 4 x 0.5 = 5. Kind 6 at age
  // 5.5 has D t + C = 0.5 and gives F + G x 0.5 = 7 + 1 = 8.
  const EnvelopeCase cases[] = {
      {"kind 0 with B = 0 is C + D x clamp(A)", MakeEnvelope(0, {0.25f, 0, 1, 2}), 9, 3, 0.1f,
       1.5f},
      {"kind 0 clamps A above 1", MakeEnvelope(0, {4, 0, 1, 2}), 9, 3, 0.1f, 3},
      {"kind 0 ramps", MakeEnvelope(0, {0, 0.5f, 1, 2}), 9, 1, 0.1f, 2},
      {"kind 1 at its start returns C", MakeEnvelope(1, {2, 2, 5, 10}), 99, 2, 0.5f, 5},
      {"kind 1 before its start returns C", MakeEnvelope(1, {2, 2, 5, 10}), 99, 1, 0.5f, 5},
      {"kind 1 crossing its start restarts from C", MakeEnvelope(1, {2, 2, 5, 10}), 99, 2.5f, 1,
       approachOverHalf},
      {"kind 1 long after approaches over dt", MakeEnvelope(1, {2, 2, 5, 10}), 6, 9, 0.5f,
       (6.0f - 10.0f) / 2.0f + 10.0f},
      {"kind 1 with rate 0 leaves the value", MakeEnvelope(1, {2, 0, 5, 10}), 6, 9, 0.5f, 6},
      {"kind 1 whose divisor is not positive leaves the value", MakeEnvelope(1, {2, -4, 5, 10}), 6,
       9, 0.5f, 6},
      {"kind 2 smooth at the middle", MakeEnvelope(2, {0, 0.5f, 1, 2}), 0, 1, 0.1f, 2},
      {"kind 3 two ramps", MakeEnvelope(3, {0, 1, 0, 0.5f, 1, 2, 4}), 0, 1, 0.1f, 5},
      {"kind 4 before C is the ramp", MakeEnvelope(4, {0, 1, 2, 1, 1, 2, 10}), 0, 0.5f, 0.1f, 2},
      {"kind 6 before A is E", MakeEnvelope(6, {1, 1, -5, 1, 3, 7, 2}), 0, 0.5f, 0.1f, 3},
      {"kind 6 once D t + C > 0 ramps from F", MakeEnvelope(6, {1, 1, -5, 1, 3, 7, 2}), 0, 5.5f,
       0.1f, 8},
      {"kind 7 long after applies only the second approach",
       MakeEnvelope(7, {0, 1, 1, 1, 0, 5, 10}), 4, 9, 1, (4.0f - 10.0f) / 2.0f + 10.0f},
      {"kind 11 two smooth ramps", MakeEnvelope(11, {0, 1, 0, 1, 1, 1, 1}), 0, 1, 0.1f, 3},
  };
  for (const EnvelopeCase& c : cases) {
    EXPECT_FLOAT_EQ(EvaluateEnvelope(c.envelope, c.value, c.age, c.dt), c.expected) << c.name;
  }
}

TEST(ParticleEnvelope, KindSevenRunsTheFirstPhaseOnlyUpToTheSecond) {
  const S_PARTICLE_ENVELOPE e = MakeEnvelope(7, {0, 1, 1, 1, 0, 5, 10});
  // The step 0.5 .. 1.5 runs phase one to age 1, then phase two for the last 0.5.
  const float first = (0.0f - 5.0f) / (1.0f * 0.5f + 1.0f) + 5.0f;
  // The first phase turns 0 into 1.667, and the second takes that on to about 4.444. Applying
  // either phase to the whole step would give another value.
  const float expected = (first - 10.0f) / (1.0f * 0.5f + 1.0f) + 10.0f;
  EXPECT_FLOAT_EQ(EvaluateEnvelope(e, 0.0f, 1.5f, 1.0f), expected);
}

TEST(ParticleEnvelope, ScaledEnvelopesScaleLevelsNotTimes) {
  // The plain result 2 is tripled. In the next line C = 5 doubles to 10, while the start stays at
  // age 2; a scaled start time would shift the phase.
  EXPECT_FLOAT_EQ(EvaluateEnvelopeScaled(MakeEnvelope(0, {0, 0.5f, 1, 2}), 0, 1, 3, 0.1f), 6);
  EXPECT_FLOAT_EQ(EvaluateEnvelopeScaled(MakeEnvelope(1, {2, 2, 5, 10}), 99, 2, 2, 0.5f), 10);
}

TEST(ParticleEnvelope, ActiveWhileRampingOrAboveTheFadeLevel) {
  // The ramp 0.5 t reaches 1 at age 2. From there the level holds at 0.0005 + 0.0005 = 0.001,
  // which is too faint to count as active.
  const S_PARTICLE_ENVELOPE faint = MakeEnvelope(0, {0, 0.5f, 0.0005f, 0.0005f});
  EXPECT_TRUE(IsEnvelopeActive(faint, 1.9f));
  EXPECT_FALSE(IsEnvelopeActive(faint, 2.0f));
  // With a start at 1 and a rate of 2, the approach toward 0 counts as finished at age 5, four
  // units after its start.
  const S_PARTICLE_ENVELOPE approach = MakeEnvelope(1, {1, 2, 1, 0});
  EXPECT_TRUE(IsEnvelopeActive(approach, 4.9f));
  EXPECT_FALSE(IsEnvelopeActive(approach, 5.0f));
  EXPECT_TRUE(IsEnvelopeActive(MakeEnvelope(1, {1, 0, 1, 0}), 1e6f)) << "rate 0 never ends";
  // The final level G = 0.5 lies well above the fade level, so age alone does not end this
  // envelope.
  EXPECT_TRUE(IsEnvelopeActive(MakeEnvelope(4, {0, 0, 1, 1, 0, 0, 0.5f}), 100));
}

TEST(ParticleEnvelope, BeginAndEndFollowTheFlag) {
  // begun is a flag and not a counter: a second begin leaves it at 1, and a single end clears it.
  S_PARTICLE_ENVELOPE e = MakeEnvelope(3, {});
  BeginEnvelope(e);
  EXPECT_EQ(e.begun, 1);
  BeginEnvelope(e);
  EXPECT_EQ(e.begun, 1);
  EndEnvelope(e);
  EXPECT_EQ(e.begun, 0);
}

TEST(ParticleEnvelope, LoadRefusesKindsOutsideTheTableAndShortRecords) {
  // Kinds run from 0 to 11, so -1 and 12 lie just outside on either side; a check of the upper
  // bound alone would let -1 through.
  for (int32_t kind : {-1, 12, 100}) {
    const S_PARTICLE_ENVELOPE e = MakeEnvelope(kind, {});
    EXPECT_FALSE(VerifyEnvelope(&e, sizeof(e))) << kind;
  }
  const S_PARTICLE_ENVELOPE e = MakeEnvelope(11, {});
  EXPECT_TRUE(VerifyEnvelope(&e, sizeof(e)));
  EXPECT_FALSE(VerifyEnvelope(&e, sizeof(e) - 4));
}

}  // namespace
}  // namespace obgl
