/*
 * Runs an element's birth and refresh lists on a single particle record and checks the bytes each
 * step leaves. A case is assembled with a data builder and loaded through the record checks, so a
 * bad list shows up as an image that tests false. Birth draws on a generator, a matrix, a position
 * and an optional attachment; refresh works from the record itself and a reference table. Random
 * picks depend on shared generator state, so tests that expect a drawn value seed it before the
 * run. Many tests plant marker values first, to tell a written field from an untouched one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/effect_message.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_attribute_helpers.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle_element.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_birth_records.h"

namespace obgl {
namespace {

namespace fp = fixtures::particle;
namespace fx = fixtures::expr;

using Steps = std::vector<std::pair<std::int16_t, std::int16_t>>;

// The offsets in kAttributes are laid out for this size and the highest is 824, so shrinking the
// record makes attributes fall outside it and the load refuse.
constexpr std::uint32_t kRecordBytes = 832;

// Every attribute the operations name, after the sprite header fields.
const std::vector<std::pair<int, std::int32_t>> kAttributes = {
    {5, 256},  {6, 320},  {7, 336},  {8, 400},  {9, 464},  {10, 480}, {11, 496}, {12, 512},
    {14, 576}, {15, 592}, {16, 608}, {18, 624}, {19, 688}, {27, 752}, {28, 756}, {29, 760},
    {30, 764}, {33, 768}, {34, 772}, {35, 776}, {36, 780}, {37, 784}, {38, 788}, {39, 792},
    {40, 796}, {41, 800}, {4, 804},  {31, 808}, {32, 812}, {61, 816}, {62, 820}, {1, 824}};

// An element with a birth list and a generator feeding it, loaded through both verifiers.
struct BirthCase {
  // Declared before image so that it is destroyed after it: the image is loaded with this pool's
  // allocator.
  fixtures::EffectPool pool;
  CEffectDataImage image;
  CExprContext expr;
  std::uint32_t elementAt = 0;
  std::uint32_t generatorAt = 0;
  std::vector<std::uint8_t> storage = std::vector<std::uint8_t>(kRecordBytes + 16, 0);
  // Moves the record up to the next 16-byte boundary, for which storage holds 16 spare bytes. An
  // address ending in 8 is advanced by 8; the outer remainder turns 16 into 0 for one already
  // aligned. The pointer refers to this object's own storage, so a copied BirthCase would still
  // point into its source.
  std::uint8_t* particle =
      storage.data() + (16 - reinterpret_cast<std::uintptr_t>(storage.data()) % 16) % 16;

  // Gives a spec with the complete attribute table and only the list chosen by the test, so a test
  // can then change single fields before handing it to the constructor.
  static fp::ElementSpec Element(const Steps& steps) {
    fp::ElementSpec e;
    e.particleBytes = kRecordBytes;
    e.attributes = kAttributes;
    e.birthList = steps;
    return e;
  }
  // Writes the optional frame animation, the element and the generator into one byte image and
  // remembers the offsets of the two records. Nothing is asserted here: a refused load leaves
  // image false, and tests must check it before using the other methods.
  BirthCase(const fp::ElementSpec& element, fp::GeneratorSpec generator = {},
            const std::vector<std::array<float, 4>>& frames = {}) {
    fixtures::EffectDataBuilder b;
    fp::ElementSpec e = element;
    if (!frames.empty()) {
      // The label is bound after the alignment, so it marks the start of the animation and not the
      // padding in front of it.
      const auto c = b.NewLabel();
      b.Align(4);
      b.Bind(c);
      fp::PutFrameAnimation(b, 0, 0.0f, frames);
      e.controller0 = c;
    }
    elementAt = fp::PutParticleElement(b, e);
    generatorAt = fp::PutGenerator(b, generator);
    const std::vector<std::uint8_t> bytes = b.Bytes();
    // Each check pairs a verifier with the offset of its record; the birth list is also given the
    // particle size, against which field positions are judged.
    const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleBirthList, elementAt, e.particleBytes},
                                            {VerifyParticleGeneratorRecord, generatorAt, 0}};
    image = CEffectDataImage::Load(pool.Allocator(), bytes, checks);
  }
  S_PARTICLE_ELEMENT* ElementRecord() {
    return reinterpret_cast<S_PARTICLE_ELEMENT*>(image.Bytes() + elementAt);
  }
  // The generator is built on the record inside the image and on expr, so this case has to outlive
  // it.
  CParticleGenerator Generator() {
    return CParticleGenerator(image.At<S_PARTICLE_GENERATOR>(generatorAt), expr);
  }
  // Resolves the id through the element's table in the loaded image, so it follows the offsets a
  // test has put there: id 6 lands at particle + 320 with the default table.
  float* Attr(int id) { return GetParticleAttr(image.Bytes() + elementAt, particle, id); }
  // Passes on only the tracker of an attachment. A test that needs the handle or the follower
  // count builds its own context.
  void Run(CParticleGenerator& generator, const float* m, const float* p,
           const S_TRANSFORM_TRACKER* attachment = nullptr) {
    ParticleBirthContext context;
    context.generator = &generator;
    context.matrix = m;
    context.position = p;
    context.attachment = attachment;
    RunParticleBirthList(ElementRecord(), particle, context);
  }
  // The reference table may be left out by tests whose particle is not attached to anything.
  void Refresh(const CEffectReferenceTable* references = nullptr) {
    RunParticleRefreshList(ElementRecord(), particle, references);
  }
};

const float kBirthPosition[4] = {1.0f, 2.0f, 3.0f, 1.0f};

void ExpectMatrix(const float* actual, const float* expected, const char* what) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

TEST(ParticleBirthList, AnEmptyListLeavesTheRecordAsGiven) {
  BirthCase c(BirthCase::Element({}));
  ASSERT_TRUE(c.image);
  // A pattern other than zero, so that even a step writing zeros would be noticed.
  std::memset(c.particle, 0xA5, kRecordBytes);
  const std::vector<std::uint8_t> before(c.particle, c.particle + kRecordBytes);
  CParticleGenerator g = c.Generator();
  c.Run(g, kIdentity44, kBirthPosition);
  EXPECT_EQ(std::memcmp(before.data(), c.particle, kRecordBytes), 0);
}

TEST(ParticleBirthList, ColourUnpackGivesTwelveBitRatios) {
  BirthCase c(BirthCase::Element({{10, 0}, {10, 1}, {10, 2}, {10, 3}}));
  ASSERT_TRUE(c.image);
  // The bytes are in the order blue, green, red, alpha. The expected values are multiples of
  // 1/4096: 128 gives 2057/4096 and 64 gives 1029/4096, both exact in a float, which is why they
  // are compared without tolerance.
  const std::uint8_t bgra[4] = {0, 128, 255, 64};
  std::memcpy(c.Attr(ParticleAttrColor), bgra, 4);
  CParticleGenerator g = c.Generator();
  c.Run(g, kIdentity44, kBirthPosition);
  EXPECT_EQ(*c.Attr(ParticleAttrBlue), 0.0f);
  EXPECT_EQ(*c.Attr(ParticleAttrGreen), 0.50219727f);
  EXPECT_EQ(*c.Attr(ParticleAttrRed), 1.0f);
  EXPECT_EQ(*c.Attr(ParticleAttrAlpha), 0.25122070f);
}

TEST(ParticleBirthList, UnpackThenPackReturnsEveryByte) {
  BirthCase c(BirthCase::Element({{10, 0}, {10, 1}, {10, 2}, {10, 3}}));
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  for (int v = 0; v < 256; ++v) {
    // Green runs against the other channels, and 255 - v can't equal v, so mixing up green with
    // another channel fails for each value.
    const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                                  static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)};
    std::memcpy(c.Attr(ParticleAttrColor), bgra, 4);
    c.Run(g, kIdentity44, kBirthPosition);
    // Overwrites the packed colour so that the comparison can only succeed if the refresh packs it
    // again from the four float attributes.
    std::memset(c.Attr(ParticleAttrColor), 0x5A, 4);
    c.Refresh();
    EXPECT_EQ(std::memcmp(c.Attr(ParticleAttrColor), bgra, 4), 0) << v;
  }
}

TEST(ParticleBirthList, ColourPackRoundsAndClamps) {
  struct Case {
    float value;
    std::uint8_t byte;
  };
  // 0.5 x 255 = 127.5 rounds up to 128, and 0.998 x 255 = 254.49 rounds down to 254; values
  // outside 0 to 1 end at 0 or 255 instead of wrapping.
  for (const Case k :
       {Case{1.0f, 255}, Case{0.5f, 128}, Case{-0.2f, 0}, Case{1.7f, 255}, Case{0.998f, 254}}) {
    EXPECT_EQ(PackColourByte(k.value), k.byte) << k.value;
  }
}

TEST(ParticleBirthList, SizeCodesSplitMantissaAndExponent) {
  struct Case {
    float size;
    std::uint8_t mantissa;
    std::int32_t exponent;
  };
  // With the size written as f x 2^e and f from 0.5 up to 1, the exponent is e + 128: 3.0 = 0.75 x
  // 2^2 gives 130 and 1.0 = 0.5 x 2^1 gives 129. The mantissa byte depends on f alone, so 0.75 and
  // 3.0 share 127.
  for (const Case k : {Case{1.0f, 0, 129}, Case{0.75f, 127, 128}, Case{3.0f, 127, 130}}) {
    const ParticleSizeCode code = EncodeParticleSize(k.size);
    EXPECT_EQ(code.mantissa, k.mantissa) << k.size;
    EXPECT_EQ(code.exponent, k.exponent) << k.size;
  }
}

TEST(ParticleBirthList, TintScalesTheBaseColourAndClamps) {
  BirthCase c(BirthCase::Element({}), [] {
    fp::GeneratorSpec g;
    // Offsets 92, 96, 100 and 104 hold the factors for red, green, blue and alpha, not in the byte
    // order of the colour. So red is 200 x 2 = 400, held at 255, green is 100, and blue is -200,
    // held at 0.
    g.scalars = {{92, fx::ScalarLiteral(2.0f)},
                 {96, fx::ScalarLiteral(0.5f)},
                 {100, fx::ScalarLiteral(-1.0f)},
                 {104, fx::ScalarLiteral(1.0f)}};
    return g;
  }());
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  const std::uint8_t base[4] = {200, 200, 200, 77};  // blue, green, red, alpha
  std::uint8_t out[4];
  TintColour(out, base, g);
  EXPECT_EQ(out[kColourRed], 255);
  EXPECT_EQ(out[kColourGreen], 100);
  EXPECT_EQ(out[kColourBlue], 0);
  EXPECT_EQ(out[kColourAlpha], 77);
}

TEST(ParticleBirthList, SpriteHeaderTakesTemplateFramePickAndTint) {
  fp::ElementSpec e = BirthCase::Element({{0, 0}});
  e.templateBytes.resize(kRecordBytes, 0);
  fp::SetTemplateWord(e.templateBytes, 32, 0x00000003u);  // command type and flags
  fp::SetTemplateWord(e.templateBytes, 44, 2);            // the element's frame offset
  fp::SetTemplateWord(e.templateBytes, 48, 0x80C86432u);  // blue 0x32, green 0x64, red 0xC8
  // The base and span take no part in the expected number, because the message sent below supplies
  // the pick of 7.
  fp::GeneratorSpec gs;
  gs.frameBase = 1;
  gs.frameSpan = 50;
  gs.firstFrame = 3;
  gs.scalars = {{92, fx::ScalarLiteral(1.0f)},
                {96, fx::ScalarLiteral(1.0f)},
                {100, fx::ScalarLiteral(1.0f)},
                {104, fx::ScalarLiteral(0.5f)}};
  BirthCase c(e, gs,
              {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}});
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  // A fixed frame number: every later pick is the first frame + 7.
  S_EFFECT_MESSAGE value = S_EFFECT_MESSAGE::Integer(kGeneratorFrameValueType, 7);
  g.HandleMessage(6, &value);
  // Seeded immediately before the run so that the controller's start frame comes from a known
  // first draw: (1 x 69069 + 1) >> 16 = 1.
  EffectRandSeed(1);
  c.Run(g, kIdentity44, kBirthPosition);
  EXPECT_EQ(RecordU32(c.particle, 32), 3u);
  // First frame 3, the supplied 7 and the element's offset 2 give 12.
  EXPECT_EQ(RecordField<std::int16_t>(c.particle, 44), 3 + 7 + 2);
  // Only the alpha factor differs from 1, so the top byte 0x80 is halved to 0x40 and the three
  // colour bytes stay as in the template.
  EXPECT_EQ(RecordU32(c.particle, 48), 0x40C86432u);
  // The controller's start from the first draw (1) of three frames: frame 1.
  EXPECT_EQ(c.particle[kFirstParticleHeader.start], 1);
  EXPECT_EQ(RecordFloat(c.particle, kFirstParticleHeader.frameState + 4), 1.0f);
  // The frame's rectangle begins at byte 64. Frame 1 is the one with 0.5 first and 1.0 third;
  // frames 0 and 2 both have 0.0 and 0.5 there, so a wrong start frame fails.
  EXPECT_EQ(RecordFloat(c.particle, 32 + 32), 0.5f);
  EXPECT_EQ(RecordFloat(c.particle, 32 + 40), 1.0f);

  // The refresh restarts the frame state at the start frame.
  RecordFloat(c.particle, kFirstParticleHeader.frameState + 4) = 2.5f;
  // Both halves of the state are disturbed, since the refresh has to restore the float to the
  // start frame and the integer to 0.
  RecordField<std::int32_t>(c.particle, kFirstParticleHeader.frameState) = 9;
  c.Refresh();
  EXPECT_EQ(RecordFloat(c.particle, kFirstParticleHeader.frameState + 4), 1.0f);
  EXPECT_EQ(RecordField<std::int32_t>(c.particle, kFirstParticleHeader.frameState), 0);
}

TEST(ParticleBirthList, SizeCodeHeaderEncodesCodedKindsAndCopiesOthers) {
  struct Case {
    std::uint8_t kind;
    bool coded;
  };
  // 154 lies between two coded kinds, so the choice can't be replaced by a plain range test from
  // 150 to 157.
  for (const Case k : {Case{150, true}, Case{157, true}, Case{154, false}, Case{3, false}}) {
    fp::ElementSpec e = BirthCase::Element({{0, 6}});
    e.templateBytes.resize(kRecordBytes, 0);
    e.templateBytes[42] = k.kind;
    fp::SetTemplateFloat(e.templateBytes, 52, 1.5f);
    fp::GeneratorSpec gs;
    gs.scalars = {{76, fx::ScalarLiteral(0.5f)}};
    BirthCase c(e, gs);
    ASSERT_TRUE(c.image);
    CParticleGenerator g = c.Generator();
    c.Run(g, kIdentity44, kBirthPosition);
    if (k.coded) {
      // 1.5 x 0.5 = 0.75: mantissa byte 127, exponent 128.
      EXPECT_EQ(c.particle[52], 127) << int{k.kind};
      EXPECT_EQ(RecordI32(c.particle, 56), 128) << int{k.kind};
    } else {
      // The copied size stays 1.5 although the generator's factor is 0.5: in this header only the
      // coded kinds are scaled.
      EXPECT_EQ(RecordFloat(c.particle, 52), 1.5f) << int{k.kind};
    }
  }
}

TEST(ParticleBirthList, SubImagePickWalksWeightsOrTakesATableEntry) {
  struct Case {
    std::uint32_t mode;
    std::vector<float> list;
  };
  // From state 1 the first unit draw is 1 / 65535.
  for (const Case& k :
       {Case{1, {0.5f, 0.5f, 0.00001f}}, Case{3, {7.0f, 8.0f}}, Case{5, {7.0f, 8.0f}}}) {
    fp::ElementSpec e = BirthCase::Element({{0, 6}});
    e.pickMode = k.mode;
    e.pickList = k.list;
    BirthCase c(e);
    ASSERT_TRUE(c.image);
    CParticleGenerator g = c.Generator();
    // The header draws nothing here: the pick's draw is the first after the seed.
    const std::uint32_t seed = k.mode == 5 ? 0x9E3779B9u : 1u;
    // One draw advances the state to state x 69069 + 1 and yields its upper 16 bits over 65535;
    // the next expression repeats that to predict the pick.
    EffectRandSeed(seed);
    const float drawn = static_cast<float>((seed * 69069u + 1u) >> 16) / 65535.0f;
    c.Run(g, kIdentity44, kBirthPosition);
    if (k.mode == 5) {
      // The larger seed draws 64851 / 65535 = 0.9896, so i = trunc(1.979) = 1 and the expected
      // value is the first table entry, 7.0. Index 0 stands for 0.0, which means the table is read
      // one place back.
      const auto i = static_cast<std::uint32_t>(2.0f * drawn);
      EXPECT_EQ(RecordFloat(c.particle, 32 + 28), i == 0 ? 0.0f : k.list[i - 1]) << drawn;
    } else if (k.mode == 1) {
      // From the last weight down: u = 0.0000153 is not below 0.00001, then below 0.5.
      EXPECT_EQ(RecordI32(c.particle, 32 + 28), 1);
    } else {
      // trunc(2 x u) = 0 gives 0.0.
      EXPECT_EQ(RecordFloat(c.particle, 32 + 28), 0.0f);
    }
  }
}

TEST(ParticleBirthList, PlacementsTable) {
  // M: a quarter turn about z with a translation; A: a translation by (10, 0, 0).
  const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
  S_TRANSFORM_TRACKER tracker{};
  std::memcpy(&tracker.current, kIdentity44, sizeof(kIdentity44));
  // The translation sits in the last row, elements 12 to 14, as vectors are multiplied from the
  // left.
  tracker.current.m[3][0] = 10.0f;
  struct Case {
    int argument;
    Float4 world;     // attribute 6
    // Argument 0 leaves this attribute as it was, 1 stores P itself, 5 the origin with w = 1, and
    // 6 P in M's frame. Argument 7 turns P by the same rows without taking off the translation: P
    // . rows = (2, -1, 3).
    Float4 position;  // attribute 9
  };
  // P in M's frame: (P - t) . rows = (-3, -3, -3) . ((0,1,0), (-1,0,0), (0,0,1)) = (-3, 3, -3).
  const Case cases[] = {
      {0, {11, 2, 3, 1}, {0, 0, 0, 0}},  {1, {11, 2, 3, 1}, {1, 2, 3, 1}},
      {5, {11, 2, 3, 1}, {0, 0, 0, 1}},  {6, {11, 2, 3, 1}, {-3, 3, -3, 1}},
      {7, {11, 2, 3, 1}, {2, -1, 3, 1}},
  };
  for (const Case& k : cases) {
    BirthCase c(BirthCase::Element({{1, static_cast<std::int16_t>(k.argument)}}));
    ASSERT_TRUE(c.image);
    CParticleGenerator g = c.Generator();
    // The zeros matter for argument 0, whose expected position is the untouched attribute.
    std::memset(c.particle, 0, kRecordBytes);
    c.Run(g, m, kBirthPosition, &tracker);
    const Float4 w = Float4::Load(c.Attr(6));
    const Float4 p = Float4::Load(c.Attr(9));
    EXPECT_NEAR(w.x, k.world.x, 1e-5f) << k.argument;
    EXPECT_NEAR(w.y, k.world.y, 1e-5f) << k.argument;
    EXPECT_NEAR(p.x, k.position.x, 1e-5f) << k.argument;
    EXPECT_NEAR(p.y, k.position.y, 1e-5f) << k.argument;
    EXPECT_NEAR(p.z, k.position.z, 1e-5f) << k.argument;
    EXPECT_NEAR(p.w, k.position.w, 1e-5f) << k.argument;
  }
}

TEST(ParticleBirthList, RotationPlacementWithoutAttachmentIsRotTimesMAtP) {
  // The axis is the z direction and the scalar at 52 the angle, a quarter turn in radians.
  fp::GeneratorSpec gs;
  gs.axis = fp::ShapeSpec{EmissionShapeKind::Point, {}, 0.0f, 0.0f, 1.0f};
  gs.scalars = {{52, fx::ScalarLiteral(1.5707964f)}};
  BirthCase c(BirthCase::Element({{1, 8}}), gs);
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  g.Reset();
  const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 9, 9, 9, 1};
  c.Run(g, m, kBirthPosition);
  // The turn's first row (0, 1, 0) times the scale of 2 gives (0, 2, 0), and its second (-1, 0, 0)
  // gives (-2, 0, 0). The last row is the birth position, not the matrix's own translation of 9,
  // 9, 9.
  const float expected[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  ExpectMatrix(c.Attr(5), expected, "attribute 5");
  ExpectMatrix(c.Attr(7), expected, "attribute 7");
}

TEST(ParticleBirthList, PairInverseAndCopies) {
  // Attribute 7: a quarter turn about z at (1, 2, 3).
  const float seven[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  const float nine[4] = {4, 5, 6, 7};
  fp::ElementSpec withPairs = BirthCase::Element({{12, 8}, {14, 20}, {15, 43}});
  // The partner ids have to be in the table or the load refuses the copy. Offsets 700 and 720 lie
  // within the 64 bytes from attribute 19 at 688 up to 752, which can be reused here because no
  // step of this list touches attribute 19.
  withPairs.attributes.push_back({20, 700});
  withPairs.attributes.push_back({43, 720});
  BirthCase d(withPairs);
  ASSERT_TRUE(d.image);
  std::memcpy(d.Attr(7), seven, sizeof(seven));
  std::memcpy(d.Attr(9), nine, sizeof(nine));
  *d.Attr(28) = 2.5f;
  CParticleGenerator g = d.Generator();
  d.Run(g, kIdentity44, kBirthPosition);
  float expected[16];
  // The inverse of a quarter turn at (1, 2, 3) carries the origin to (-2, 1, -3), so an inverse
  // that only negated the translation would not match.
  RigidInverse(expected, seven);
  ExpectMatrix(d.Attr(8), expected, "attribute 8");
  EXPECT_EQ(std::memcmp(d.Attr(20), nine, sizeof(nine)), 0);
  EXPECT_EQ(*d.Attr(43), 2.5f);
}

TEST(ParticleBirthList, ScalarParametersFollowTheirTable) {
  fp::GeneratorSpec gs;
  // Each scalar's value is the id of the attribute it should reach, which lets the loop compare an
  // attribute with its own id and reveals any two that are swapped.
  gs.scalars = {{68, fx::ScalarLiteral(4.0f)},  {64, fx::ScalarLiteral(28.0f)},
                {72, fx::ScalarLiteral(29.0f)}, {80, fx::ScalarLiteral(30.0f)},
                {52, fx::ScalarLiteral(40.0f)}, {84, fx::ScalarLiteral(31.0f)},
                {88, fx::ScalarLiteral(32.0f)}};
  BirthCase c(BirthCase::Element({{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}),
              gs);
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  c.Run(g, kIdentity44, kBirthPosition);
  for (const int id : {4, 28, 29, 30, 40, 31, 32}) {
    EXPECT_EQ(*c.Attr(id), static_cast<float>(id)) << id;
  }
  // No scalar in this table carries 1.0, so the value has to come from the step itself.
  EXPECT_EQ(*c.Attr(41), 1.0f);
}

TEST(ParticleBirthList, SizesPivotAndInertiaScaleTheDefaults) {
  fp::ElementSpec e = BirthCase::Element({{9, 3}});
  // The template is laid out like the particle record: 768, 772 and 776 are the offsets of
  // attributes 33, 34 and 35, 592 that of 15 and 608 that of 16. Moving these in kAttributes means
  // moving them here too.
  e.templateBytes.resize(kRecordBytes, 0);
  // Defaults: sizes 1, 2, 3; pivot (1, 0, 0, 0.5); inertia (1, 1, 1, 9).
  fp::SetTemplateFloat(e.templateBytes, 768, 1.0f);
  fp::SetTemplateFloat(e.templateBytes, 772, 2.0f);
  fp::SetTemplateFloat(e.templateBytes, 776, 3.0f);
  for (int i = 0; i < 4; ++i) {
    fp::SetTemplateFloat(e.templateBytes, 592 + 4 * static_cast<std::uint32_t>(i),
                         i == 0   ? 1.0f
                         : i == 3 ? 0.5f
                                  : 0.0f);
    fp::SetTemplateFloat(e.templateBytes, 608 + 4 * static_cast<std::uint32_t>(i),
                         i == 3 ? 9.0f : 1.0f);
  }
  fp::GeneratorSpec gs;
  gs.scalars = {{76, fx::ScalarLiteral(2.0f)}, {64, fx::ScalarLiteral(3.0f)}};
  for (const std::uint32_t flags : {0u, kElementSizeUnscaled}) {
    fp::ElementSpec f = e;
    f.flags = flags;
    // Mass from the generator when the record has none.
    f.attributes.erase(std::remove_if(f.attributes.begin(), f.attributes.end(),
                                      [](const auto& a) { return a.first == 28; }),
                       f.attributes.end());
    BirthCase c(f, gs);
    ASSERT_TRUE(c.image);
    CParticleGenerator g = c.Generator();
    // The step adds the pivot to what attribute 5 already holds, so it needs a known start; the
    // identity makes the translation afterwards equal the pivot's offset.
    std::memcpy(c.Attr(5), kIdentity44, sizeof(kIdentity44));
    c.Run(g, kIdentity44, kBirthPosition);
    // The factor of 2 reaches the sizes only when the unscaled flag is clear, while the pivot
    // below is scaled in both passes.
    const float s = flags == 0 ? 2.0f : 1.0f;
    EXPECT_EQ(*c.Attr(33), 1.0f * s);
    EXPECT_EQ(*c.Attr(35), 3.0f * s);
    // Pivot scaled by g (the size factor: bit 0x40000 clear) and moved into the translation.
    EXPECT_EQ(c.Attr(15)[0], 2.0f);
    EXPECT_EQ(c.Attr(15)[3], 0.5f);
    EXPECT_EQ(c.Attr(5)[12], 2.0f);
    // The pivot's fourth component is added as well, without the factor: 1 + 0.5 = 1.5.
    EXPECT_EQ(c.Attr(5)[15], 1.5f);
    // Inertia: c = f^2 x mass unless sizes are unscaled.
    const float inertia = flags == 0 ? 4.0f * 3.0f : 3.0f;
    EXPECT_EQ(c.Attr(16)[0], inertia);
    EXPECT_EQ(c.Attr(16)[3], 9.0f);
  }
}

TEST(ParticleBirthList, AttachmentKeepsTheHandleAndCountsTheFollower) {
  BirthCase c(BirthCase::Element({{4, 0}}));
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  S_TRANSFORM_TRACKER tracker{};
  // The count belongs to the caller and is raised through the pointer in the context, here from 1
  // to 2.
  std::int32_t count = 1;
  ParticleBirthContext context;
  context.generator = &g;
  context.matrix = kIdentity44;
  context.position = kBirthPosition;
  context.attachment = &tracker;
  context.attachmentHandle = 0x00010007u;
  context.attachmentCount = &count;
  RunParticleBirthList(c.ElementRecord(), c.particle, context);
  EXPECT_EQ(RecordU32(c.Attr(27), 0), 0x00010007u);
  EXPECT_EQ(count, 2);
  // The tracker starts zeroed, so this says that gaining a follower does not mark the transform as
  // changed.
  EXPECT_EQ(tracker.dirty, 0);
}

TEST(ParticleBirthList, FrameStatesAndSpawnParent) {
  fp::ElementSpec e = BirthCase::Element({{16, 0}, {16, 1}, {16, 2}});
  e.spawnParent = 0x1234;
  e.particleBytes = kRecordBytes;
  BirthCase c(e);
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  // Fills the record with a value that none of the expected fields has, so each of the three steps
  // must really write.
  std::memset(c.particle, 0x11, kRecordBytes);
  c.Run(g, kIdentity44, kBirthPosition);
  for (const auto& l : {kFirstParticleHeader, kSecondParticleHeader}) {
    EXPECT_EQ(RecordI32(c.particle, l.frameState), 0);
    // The birth step leaves -1 here, whereas a refresh of an animated element puts the start frame
    // in the same place.
    EXPECT_EQ(RecordFloat(c.particle, l.frameState + 4), -1.0f);
  }
  EXPECT_EQ(RecordI32(c.particle, kChainParentField), 0x1234);
}

TEST(ParticleBirthList, VelocitiesAndBaseSizesFollowTheAttachment) {
  fp::GeneratorSpec gs;
  gs.velocity = fp::ShapeSpec{EmissionShapeKind::Point, {}, 1.0f, 0.0f, 0.0f};
  BirthCase c(BirthCase::Element({{2, 0}, {18, 1}}), gs);
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  g.Reset();
  S_TRANSFORM_TRACKER tracker{};
  // The attachment turns x into y and scales its rows by 3 and 2.
  const float w[16] = {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(&tracker.current, w, sizeof(w));
  *c.Attr(61) = 1.0f;
  *c.Attr(62) = 1.0f;
  c.Run(g, kIdentity44, kBirthPosition, &tracker);
  // The velocity (1, 0, 0) picks out the attachment's first row, so it becomes (0, 3, 0), both
  // turned and scaled.
  EXPECT_FLOAT_EQ(c.Attr(10)[0], 0.0f);
  EXPECT_FLOAT_EQ(c.Attr(10)[1], 3.0f);
  // The base sizes grow by the lengths of the attachment's first two rows, 3 and 2, although those
  // rows no longer point along x and y.
  EXPECT_FLOAT_EQ(*c.Attr(61), 3.0f);
  EXPECT_FLOAT_EQ(*c.Attr(62), 2.0f);
}

// Base sizes 2 and 3 copy the particle's sizes: a particle without them keeps its base size.
TEST(ParticleBirthList, BaseSizesFromSizesTheParticleLacksStayAsTheyAre) {
  for (const int argument : {2, 3}) {
    fp::ElementSpec e = BirthCase::Element({{18, static_cast<std::int16_t>(argument)}});
    // The list still loads with both sizes gone, so it is the running step that has to skip a
    // source the record doesn't have.
    std::erase_if(e.attributes, [](const auto& a) { return a.first == 33 || a.first == 34; });
    BirthCase c(e);
    ASSERT_TRUE(c.image);
    CParticleGenerator g = c.Generator();
    g.Reset();
    *c.Attr(61) = 4.0f;
    *c.Attr(62) = 5.0f;
    c.Run(g, kIdentity44, kBirthPosition);
    EXPECT_FLOAT_EQ(*c.Attr(61), 4.0f) << argument;
    EXPECT_FLOAT_EQ(*c.Attr(62), 5.0f) << argument;
  }
}

TEST(ParticleBirthList, AxesAreTheTransposedNormalisedBirthMatrix) {
  BirthCase c(BirthCase::Element({{19, 1}}));
  ASSERT_TRUE(c.image);
  CParticleGenerator g = c.Generator();
  const float m[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 7, 7, 7, 1};
  c.Run(g, m, kBirthPosition);
  // The rows lose their lengths 2, 3 and 4 and become (0, 1, 0), (-1, 0, 0) and (0, 0, 1);
  // transposing moves the minus sign into the first row. The translation of 7, 7, 7 is dropped.
  const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ExpectMatrix(c.Attr(18), expected, "axes");
}

TEST(ParticleRefreshList, RunsTheListBackward) {
  // Attribute 19 shares its place with 12: the pair copy (last entry) must run before the
  // derived position of the placement (first entry) reads attribute 12.
  fp::ElementSpec e = BirthCase::Element({{1, 5}, {13, 19}});
  for (auto& a : e.attributes) {
    if (a.first == 19) a.second = 512;
  }
  BirthCase c(e);
  ASSERT_TRUE(c.image);
  float seven[16];
  std::memcpy(seven, kIdentity44, sizeof(seven));
  seven[12] = 5.0f;
  std::memcpy(c.Attr(7), seven, sizeof(seven));
  std::memcpy(c.Attr(12), kIdentity44, sizeof(kIdentity44));
  const float nine[4] = {1, 1, 1, 1};
  std::memcpy(c.Attr(9), nine, sizeof(nine));
  c.Refresh();
  // The copy brings the translation of 5 from attribute 7 into the shared place, and the placement
  // then gives 1 + 5 = 6. In forward order it would have read the identity and given 1.
  EXPECT_EQ(c.Attr(6)[0], 6.0f);
}

TEST(ParticleRefreshList, DerivedTransformsTable) {
  CEffectReferenceTable references;
  S_TRANSFORM_TRACKER tracker{};
  std::memcpy(&tracker.current, kIdentity44, sizeof(kIdentity44));
  tracker.current.m[3][1] = 100.0f;
  // The particle stores only this handle; the refresh finds the tracker by looking the handle up
  // in the table passed to it.
  const EffectHandle handle = references.Add({&tracker, sizeof(tracker), nullptr});
  struct Case {
    int argument;
    bool attached;
    float worldY;  // attribute 6's y from attribute 9 = (0, 1, 0, 1)
  };
  // The sums show which transforms each argument applies to y = 1: 1 uses the attachment (1 +
  // 100), 3 uses attribute 12 (1 + 10), and 6 uses both (111). Argument 8, and argument 1 without
  // an attachment, leave the attribute alone.
  const Case cases[] = {
      {1, false, -7.0f}, {1, true, 101.0f}, {3, true, 11.0f}, {6, true, 111.0f}, {8, true, -7.0f}};
  for (const Case& k : cases) {
    BirthCase c(BirthCase::Element({{1, static_cast<std::int16_t>(k.argument)}}));
    ASSERT_TRUE(c.image);
    float twelve[16];
    std::memcpy(twelve, kIdentity44, sizeof(twelve));
    twelve[13] = 10.0f;
    std::memcpy(c.Attr(12), twelve, sizeof(twelve));
    const float nine[4] = {0, 1, 0, 1};
    std::memcpy(c.Attr(9), nine, sizeof(nine));
    // A marker that none of the sums can give, so -7 afterwards means that nothing was written.
    c.Attr(6)[1] = -7.0f;
    RecordField<EffectHandle>(c.Attr(27), 0) = k.attached ? handle : kNoEffectHandle;
    c.Refresh(&references);
    EXPECT_EQ(c.Attr(6)[1], k.worldY) << k.argument << " " << k.attached;
  }
}

TEST(ParticleBirthList, LoadRefusesListsTheTablesCannotRun) {
  struct Case {
    const char* what;
    Steps steps;
  };
  // Several rows go exactly one past the highest argument accepted by the complete list at the end
  // of this test, such as placement 16 against 15 or scalar 8 against 7. The copy to attribute 20
  // is refused only because the table has no entry for it; the same step loads once one is added.
  const Case cases[] = {
      {"operation 20", {{20, 0}}},
      {"negative operation", {{-1, 0}}},
      {"placement 16", {{1, 16}}},
      {"header 11", {{0, 11}}},
      {"scalar 8", {{5, 8}}},
      {"colour channel 4", {{10, 4}}},
      {"pair of an unpaired id", {{13, 57}}},
      {"pair id beyond the table", {{14, 76}}},
      {"pair copy without its pair attribute", {{14, 20}}},
      {"trail header on a sprite element", {{0, 2}}},
      {"axes 2", {{19, 2}}},
  };
  for (const Case& k : cases) {
    BirthCase c(BirthCase::Element(k.steps));
    EXPECT_FALSE(c.image) << k.what;
  }
  // Attributes and header fields outside the record.
  fp::ElementSpec outside = BirthCase::Element({{1, 5}});
  for (auto& [id, offset] : outside.attributes) {
    // The matrix would begin at 800 and need 64 bytes, ending at 864 in a record of 832.
    if (id == 12) offset = static_cast<std::int32_t>(kRecordBytes) - 32;
  }
  EXPECT_FALSE(BirthCase(outside).image);
  // An attribute no operation of the list touches is not the list's to check.
  fp::ElementSpec untouched = BirthCase::Element({{10, 0}});
  // The same offset that was refused above is accepted for attribute 13, because the colour step
  // doesn't use it.
  untouched.attributes.push_back({13, static_cast<std::int32_t>(kRecordBytes) - 32});
  EXPECT_TRUE(BirthCase(untouched).image);
  fp::ElementSpec small = BirthCase::Element({{0, 1}});
  small.particleBytes = 160;
  // With the attribute table emptied, the refusal can only be about the header's own fields not
  // fitting in 160 bytes.
  small.attributes.clear();
  EXPECT_FALSE(BirthCase(small).image);
  fp::ElementSpec defaults = BirthCase::Element({{6, 1}});
  defaults.split = 0;
  // 2000 is past the end of the 832-byte record.
  defaults.gap = 2000;
  EXPECT_FALSE(BirthCase(defaults).image);
  // Every operation with its highest argument loads.
  fp::ElementSpec all =
      BirthCase::Element({{0, 10},  {1, 15},  {2, 2},  {3, 2},  {4, 0},  {5, 7},  {6, 4},
                          {7, 4},   {8, 4},   {9, 4},  {10, 3}, {11, 3}, {12, 8}, {13, 19},
                          {14, 20}, {15, 43}, {16, 2}, {17, 0}, {18, 3}, {19, 1}});
  // Needed by the two pair copies in the list. This list is loaded and not run, so it doesn't
  // matter that both offsets overlap attribute 19.
  all.attributes.push_back({20, 700});
  all.attributes.push_back({43, 720});
  EXPECT_TRUE(BirthCase(all).image);
}

TEST(ParticleBirthList, TheRuntimeRunsTheBirthListWithTheSpawnArguments) {
  BirthCase c(BirthCase::Element({{1, 0}}));
  ASSERT_TRUE(c.image);
  EffectElementRuntime runtime;
  InstallParticleBirthOperations(runtime);
  ASSERT_NE(runtime.initParticle, nullptr);
  ASSERT_NE(runtime.updateTrail, nullptr);
  CParticleGenerator g = c.Generator();
  ParticleBirthContext context;
  context.generator = &g;
  context.matrix = kIdentity44;
  context.position = kBirthPosition;
  // The birth context travels through the runtime's hook by address, so it must stay alive for the
  // call; the result below shows that the position in it reached the list.
  runtime.initParticle(c.ElementRecord(), c.particle, &context, nullptr);
  EXPECT_EQ(c.Attr(6)[2], 3.0f);
}

TEST(ParticleBirthList, AttachedObjectStepGivesTheParticleAFreshRenderHandle) {
  // Counts references and records the handles it is given, so the test can check both that a
  // handle was announced once and that every reference taken was given back.
  struct Renderer final : IParticleRenderer {
    std::vector<std::uint32_t> added;
    int references = 0;
    void AddRef() override { ++references; }
    void Release() override { --references; }
    void AddHandle(std::uint32_t h) override { added.push_back(h); }
    void RemoveHandle(std::uint32_t) override {}
  } renderer;
  struct Handles final : IRenderHandlePool {
    // A constant that differs from the marker 7, so the field shows whether the handle came from
    // this pool.
    std::uint32_t Create(std::uint32_t, std::uint32_t, const std::uint8_t*) override { return 42; }
    void Free(std::uint32_t) override {}
    void UpdatePosition(std::uint32_t, const float*) override {}
    void UpdateTransform(std::uint32_t, const float*, const float*) override {}
  } handles;
  fp::ElementSpec e = BirthCase::Element({{17, 0}});
  e.attributes = {{6, 320}, {kFieldRenderHandle, 700}};
  BirthCase c(e);
  ASSERT_TRUE(c.image);
  EffectElementRuntime runtime;
  runtime.handles = &handles;
  // Run takes no runtime argument, so the scope is what makes this one available to the step. It
  // has to be set up before the runs, and being declared after runtime and handles it ends before
  // either of them.
  CElementRuntimeScope scope(runtime);
  CParticleGenerator g = c.Generator();
  // Without a renderer the step leaves the field alone.
  RecordField<std::uint32_t>(c.particle, 700) = 7;
  c.Run(g, kIdentity44, kBirthPosition);
  EXPECT_EQ(RecordU32(c.particle, 700), 7u);
  SetRenderer(c.ElementRecord(), &renderer);
  c.Run(g, kIdentity44, kBirthPosition);
  EXPECT_EQ(RecordU32(c.particle, 700), 42u);
  ASSERT_EQ(renderer.added.size(), 1u);
  EXPECT_EQ(renderer.added[0], 42u);
  // Takes the renderer off the element while it is still alive, which drops the reference taken
  // when it was set and brings the count back to 0.
  SetRenderer(c.ElementRecord(), nullptr);
  EXPECT_EQ(renderer.references, 0);
}

// A mesh element keeps its level mode, count and threshold table where the sprite types keep
// frame-animation controllers 1 and 2: the header steps do not take those words for
// controllers there, while a sprite with the same words is refused.
TEST(ParticleBirthList, AMeshElementsLevelsOfDetailAreNoFrameAnimations) {
  for (const std::uint32_t type : {0u, 7u}) {
    SCOPED_TRACE(type);
    fixtures::EffectPool pool;
    fixtures::EffectDataBuilder b;
    const auto levels = b.NewLabel();
    b.Align(4);
    b.Bind(levels);
    // Filler words that don't form a frame animation: reading them as one must make the load
    // refuse, which is how the two element types are told apart.
    for (int i = 0; i < 8; ++i) b.PutU32(0xA5A5A5A5u);
    fp::ElementSpec e;
    e.type = type;
    e.particleBytes = 256;
    e.templateBytes.assign(256, 0);
    e.birthList = {{0, 4}};
    e.controller1 = levels;
    e.controller2 = levels;
    const std::uint32_t at = fp::PutParticleElement(b, e);
    const std::vector<std::uint8_t> bytes = b.Bytes();
    // No generator is written, so the birth list is the only record checked and decides the result
    // alone.
    const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleBirthList, at, e.particleBytes}};
    const CEffectDataImage image = CEffectDataImage::Load(pool.Allocator(), bytes, checks);
    EXPECT_EQ(static_cast<bool>(image), type == 7);
    if (image) {
      const auto* element = image.Bytes() + at;
      // Both entries do hold an offset in this element, so null here comes from the element's type
      // and not from an empty entry.
      EXPECT_EQ(ElementController(element, kElementController1Entry), nullptr);
      EXPECT_EQ(ElementController(element, kElementController2Entry), nullptr);
    }
  }
}

}  // namespace
}  // namespace obgl
