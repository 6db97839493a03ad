// "_A1G" motions: loading and its refusals, the segment search, and every sampler.
#include "engine/model/motion_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/model/model_tables.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/motion_file_writer.h"

namespace obgl {
namespace {

using fixtures::MotionContent;

// Two bones with ids 0 and 1; id 2 is in the table but has no bone.
struct TwoBoneSkeleton {
  // Indexed by bone id, each element gives the bone's index in bones, and -1 marks an id without a
  // bone. header.ids points into this very object, so the skeleton is used where it was built: a
  // copied header would still point at the first object's table.
  int16_t ids[3] = {0, 1, -1};
  SkeletonHeader header;
  BoneTransform bones[2];
  TwoBoneSkeleton() {
    header.boneCount = 2;
    header.idTableLength = 3;
    header.matrixCount = 2;
    header.ids = ids;
    for (BoneTransform& b : bones) {
      const float scale[4] = {1, 1, 1, 0};
      const float rotation[4] = {0, 0, 0, 1};
      std::memcpy(b.scale, scale, sizeof scale);
      std::memcpy(b.rotation, rotation, sizeof rotation);
    }
    // Bone 1 sits one unit up in y, so a translation taken from the bind pose shows as 1 and can't
    // be mistaken for a zeroed output.
    const float move[4] = {0, 1, 0, 1};
    std::memcpy(bones[1].translation, move, sizeof move);
  }
};

// Holds at most one loaded motion at a time, together with the heap it was allocated from and the
// file bytes it was loaded from. Each test runs on a fresh fixture, so the block count starts from
// nothing.
class MotionDataTest : public ::testing::Test {
 protected:
  // The motion must go before the count is taken, since its own blocks come from heap_. That makes
  // every test here a leak check as well, including those that expect a load to be refused.
  void TearDown() override {
    if (motion_ != nullptr) motion_->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  // Returns the motion without storing it, so TearDown knows nothing of it. Tests of refused files
  // call this directly and expect null, which leaves nothing to release.
  CMotionData* Load(const std::vector<uint8_t>& bytes) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    return CMotionData::Load(stream, &heap_);
  }
  // Overwrites motion_ without releasing what it held, so a test that loads twice must release the
  // first motion itself. The bytes are kept in file_ and stay alive until the next load or the end
  // of the test.
  bool LoadMotion(const MotionContent& content) {
    file_ = fixtures::BuildMotionFile(content);
    motion_ = Load(file_);
    return motion_ != nullptr;
  }
  // Builds one list with one entry. The entry's index is therefore 0 whatever its key is: a track
  // stored under key 1 is still fetched with EntryTrack(0, 0).
  static MotionContent OneTrack(fixtures::MotionTrackContent track, uint32_t key = 0) {
    MotionContent content;
    content.lists.push_back({{{key, std::move(track)}}});
    return content;
  }

  fixtures::HeapAllocator heap_;
  std::vector<uint8_t> file_;
  CMotionData* motion_ = nullptr;
};

TEST(CurveSegmentTest, FindsTheFirstSegmentEndingAfterTheTime) {
  const float ends[] = {1.0f, 2.0f, 3.0f};
  const float flat[] = {1.0f, 1.0f};
  // Segment 0 starts at time 0 and the others at the end before them; t is the fraction inside the
  // segment. With ends 1, 2, 3 the time 2.75 lies in segment 2 at 0.75, and a time equal to an end
  // belongs to the next segment, so 2.0 gives segment 2 at 0. Times outside are held to the first
  // start or the last end. The flat pair has a last segment of no length, for which t must be 0
  // instead of a division by zero.
  const struct {
    const float* ends;
    uint32_t n;
    float x;
    uint32_t segment;
    float t;
  } cases[] = {
      {ends, 3, 2.0f, 2, 0.0f},   {ends, 3, 0.5f, 0, 0.5f}, {ends, 3, 2.75f, 2, 0.75f},
      {ends, 3, 0.0f, 0, 0.0f},   {ends, 3, 7.0f, 2, 1.0f}, {ends, 3, -1.0f, 0, 0.0f},
      {ends, 1, 0.25f, 0, 0.25f}, {flat, 2, 3.0f, 1, 0.0f},
  };
  for (const auto& c : cases) {
    // -1 is no valid fraction, so a search that left t unwritten would fail the comparison below.
    float t = -1.0f;
    EXPECT_EQ(FindCurveSegment(c.n, c.ends, c.x, &t), c.segment) << c.x;
    EXPECT_FLOAT_EQ(t, c.t) << c.x;
  }
}

// Checks the sampler against the cubic Hermite basis written out. Slopes are per unit of time
// while s runs from 0 to 1, hence the factor h on both slope terms. At x = 0.2 the first segment
// has h = 0.4 and s = 0.5, so the value is 0.5 * 1 + 0.125 * 0.4 * 0.5 - 0.5 * 2 - 0.125 * 0.4 * 3
// = -0.625.
TEST_F(MotionDataTest, HermiteCurveSamplesEqualTheClosedFormCubic) {
  const std::vector<fixtures::CurveKey> keys = {
      {0.0f, 1.0f, 0.5f}, {0.4f, -2.0f, 3.0f}, {1.0f, 0.5f, -1.0f}};
  ASSERT_TRUE(LoadMotion(OneTrack({401, {fixtures::HermiteCurve(keys)}})));
  for (int i = 0; i < 50; ++i) {
    // Fifty evenly spaced times from 0 to 0.999, which stay short of the last key at 1.
    const float x = 0.999f * static_cast<float>(i) / 49.0f;
    // The strict comparison follows the segment search, where a time equal to a key's belongs to
    // the segment that starts there.
    const int k = x < 0.4f ? 0 : 1;
    const float h = keys[k + 1].time - keys[k].time;
    const float s = (x - keys[k].time) / h;
    const float expect = (2 * s * s * s - 3 * s * s + 1) * keys[k].value +
                         (s * s * s - 2 * s * s + s) * h * keys[k].slope +
                         (-2 * s * s * s + 3 * s * s) * keys[k + 1].value +
                         (s * s * s - s * s) * h * keys[k + 1].slope;
    float got = 0.0f;
    ASSERT_TRUE(motion_->SampleScalarTrack(&got, 0, x));
    EXPECT_NEAR(got, expect, 1e-6f) << x;
  }
}

TEST_F(MotionDataTest, LoadKeepsTheHeaderAndTakesTheMarginOffTheDuration) {
  MotionContent content = fixtures::WeightMotion(3, {1.0f, 0.5f});
  content.quaternions = true;
  content.scale = true;
  ASSERT_TRUE(LoadMotion(content));
  EXPECT_EQ(motion_->GetRefCount(), 1);
  EXPECT_EQ(motion_->Kind(), kMorphWeightMotionKind);
  EXPECT_EQ(motion_->ShapePart(), 3);
  EXPECT_TRUE(motion_->HasQuaternions());
  EXPECT_TRUE(motion_->UsesScale());
  // The file's duration is 1. Taking the margin off means that a time clamped to Duration() lies
  // just before the written end, not on it.
  EXPECT_FLOAT_EQ(motion_->Duration(), 1.0f - kMotionDurationMargin);
  EXPECT_FLOAT_EQ(motion_->ClampTime(5.0f), motion_->Duration());
  EXPECT_EQ(motion_->ClampTime(-1.0f), 0.0f);
  EXPECT_EQ(motion_->ListCount(), 1u);
  EXPECT_EQ(motion_->EntryCount(0), 2u);
  // There is only list 0, and asking for the entries of a list past the end gives 0.
  EXPECT_EQ(motion_->EntryCount(1), 0u);
  EXPECT_EQ(motion_->EntryKey(0, 1), 1u);
  float weight = 0.0f;
  ASSERT_TRUE(motion_->SampleScalarTrack(&weight, 1, 0.5f));
  // Half of the 0.5 given for the second weight, at half of the file's duration.
  EXPECT_FLOAT_EQ(weight, 0.25f);
}

TEST_F(MotionDataTest, LoadRefusesBadHeadersAndDataOutsideTheFile) {
  const std::vector<uint8_t> good = fixtures::BuildMotionFile(fixtures::BendMotion());
  // Copies the good file and overwrites a few bytes at one offset, so each case below differs from
  // a loadable file in one field only. The bytes must fit inside the file, as memcpy does not grow
  // the copy.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> out = good;
    std::memcpy(out.data() + at, bytes.data(), bytes.size());
    return out;
  };
  // Lays a word out with its low byte first, so word(2) is the bytes 2, 0, 0, 0.
  auto word = [](uint32_t v) {
    return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  };
  float tiny = 1.0e-5f;
  std::vector<uint8_t> tinyBytes(4);
  std::memcpy(tinyBytes.data(), &tiny, 4);
  // The bend motion: list 0 at block 1 (byte 48), its track for key 1 at the list's block 3.
  const uint32_t trackAt = 48 + 3 * 16;
  // The offsets follow the file layout: magic at 0, version at 4 with its digits reversed, size in
  // 16-byte blocks at 8 and duration at 16. The header takes three blocks, which is why a size of
  // 2 is too small. In the track, each component has 8 bytes, with its key count at 4 and its data
  // position at 8 from the track's start for component 0; the 2 * 8 selects the third component,
  // so the checks must go beyond the first.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"magic", patched(0, {'_', 'A', '2', 'G'})},
      {"version 0041", patched(4, {'1', '4', '0', '0'})},
      {"version 0046", patched(4, {'6', '4', '0', '0'})},
      {"duration below the margin", patched(16, tinyBytes)},
      {"size past the data", patched(8, word(static_cast<uint32_t>(good.size() / 16 + 1)))},
      {"size below the header", patched(8, word(2))},
      {"track outside the file", patched(48 + 16, word(0x1000))},
      {"component keys past the file", patched(trackAt + 4 + 2 * 8, word(1000))},
      {"component data past the file", patched(trackAt + 8 + 2 * 8, word(1000))},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
  // Every shorter length is tried, from the empty file to one byte missing, so a cut through any
  // field or table must be refused.
  for (size_t n = 0; n < good.size(); ++n) {
    const std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_EQ(Load(prefix), nullptr) << n;
  }
  // motion_ was never set in this test, so a block still counted here could only come from a load
  // that was refused after it had allocated.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
}

TEST_F(MotionDataTest, BoneTracksSampleTheirPartsAndTakeTheRestFromTheBindPose) {
  const TwoBoneSkeleton skeleton;
  const float s[3] = {2, 3, 4}, e[3] = {0.1f, 0.2f, 0.3f}, q[4] = {0, 0, 0, 2}, t[3] = {5, 6, 7};
  // Per type: the values written, whether scale / translation are sampled, quaternion.
  const struct {
    uint32_t type;
    std::vector<float> values;
    bool scale, move, quaternion;
  } cases[] = {
      {0, {}, false, false, true},
      {1, {e[0], e[1], e[2]}, false, false, false},
      {2, {q[0], q[1], q[2], q[3]}, false, false, true},
      {3, {e[0], e[1], e[2], t[0], t[1], t[2]}, false, true, false},
      {4, {q[0], q[1], q[2], q[3], t[0], t[1], t[2]}, false, true, true},
      {5, {s[0], s[1], s[2], e[0], e[1], e[2], t[0], t[1], t[2]}, true, true, false},
      {6, {s[0], s[1], s[2], q[0], q[1], q[2], q[3], t[0], t[1], t[2]}, true, true, true},
      {7, {s[0], s[1], s[2], e[0], e[1], e[2]}, true, false, false},
      {8, {s[0], s[1], s[2], q[0], q[1], q[2], q[3]}, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(LoadMotion(OneTrack(fixtures::ConstantTrack(c.type, c.values, 1.0f), 1)));
    TrackSample sample;
    motion_->BindSample(&sample, 0, &skeleton.header, skeleton.bones);
    // The return value tells how to read the rotation: true for a quaternion, false for Euler
    // angles. The track is fetched by entry index 0, while the argument 1 is the bone whose bind
    // pose fills the gaps.
    EXPECT_EQ(CMotionData::SampleBoneTrack(&sample, motion_->EntryTrack(0, 0), 1, 0.5f),
              c.quaternion);
    const BoneTransform& bind = skeleton.bones[1];
    // Addresses are compared, not values: a sampled part points into the sample itself, and a part
    // the type lacks points straight at the bind pose. The bind pose must therefore outlive the
    // use of the sample.
    EXPECT_EQ(sample.useScale, c.scale ? &sample.scale.x : bind.scale);
    EXPECT_EQ(sample.useTranslation, c.move ? &sample.translation.x : bind.translation);
    if (c.scale) {
      EXPECT_FLOAT_EQ(sample.scale.z, 4.0f);
    }
    if (c.move) {
      EXPECT_FLOAT_EQ(sample.translation.y, 6.0f);
    }
    if (c.type == 0) {
      EXPECT_EQ(sample.useRotation, bind.rotation);
    } else if (c.quaternion) {
      // (0, 0, 0, 2) is normalised to (0, 0, 0, 1).
      EXPECT_FLOAT_EQ(sample.rotation.w, 1.0f);
      EXPECT_EQ(sample.rotation.x, 0.0f);
    } else {
      // Euler angles come through as written, without the normalising that quaternions get.
      EXPECT_FLOAT_EQ(sample.rotation.z, 0.3f);
    }
    motion_->Release();
    // Cleared so that TearDown does not release the last case's motion a second time.
    motion_ = nullptr;
  }
}

TEST_F(MotionDataTest, AComponentWithoutKeysTakesTheBindValue) {
  const TwoBoneSkeleton skeleton;
  fixtures::MotionTrackContent track = fixtures::ConstantTrack(4, {0, 0, 1, 0, 8, 9, 10}, 1.0f);
  // Type 4 keeps its quaternion in components 0 to 3, so translation x, y and z are 4, 5 and 6.
  // Emptying one of them must affect that axis alone: y becomes the bind pose's 1 instead of 9,
  // while x and z keep 8 and 10.
  track.components[5] = {};  // translation y
  ASSERT_TRUE(LoadMotion(OneTrack(track, 1)));
  TrackSample sample;
  motion_->BindSample(&sample, 0, &skeleton.header, skeleton.bones);
  EXPECT_TRUE(CMotionData::SampleBoneTrack(&sample, motion_->EntryTrack(0, 0), 1, 0.2f));
  EXPECT_EQ(sample.translation.x, 8.0f);
  EXPECT_EQ(sample.translation.y, 1.0f);
  EXPECT_EQ(sample.translation.z, 10.0f);
  EXPECT_FLOAT_EQ(sample.rotation.z, 1.0f);
}

// A bone sample searches a curve's segment once for the components whose end times are
// those of the keyed component before; every component must still equal its own fresh
// search.
TEST_F(MotionDataTest, ComponentsSharingTheirKeyTimesSampleAsEachSearchedAlone) {
  const TwoBoneSkeleton skeleton;
  // The phase gives every curve different values at the same times. A component evaluated with a
  // neighbour's keys would then give a visibly wrong number, not the right one by chance.
  auto curve = [](std::vector<float> times, float phase) {
    std::vector<fixtures::CurveKey> keys;
    for (const float t : times) keys.push_back({t, std::sin(3.0f * t + phase), phase - t});
    return fixtures::HermiteCurve(keys);
  };
  const std::vector<float> even = {0, 0.25f, 0.5f, 0.75f, 1};
  const std::vector<float> moved = {0, 0.25f, 0.6f, 0.75f, 1};  // same count, one time moved
  const std::vector<float> few = {0, 0.5f, 1};
  std::vector<float> many;  // searched by halves
  for (int k = 0; k <= 12; ++k) many.push_back(static_cast<float>(k) / 12);
  // Scale, quaternion and translation: shared, moved, even again, fewer, many, and across a
  // component without keys.
  fixtures::MotionTrackContent track{6, {}};
  // Only the comparison with the keyed component just before counts. Component 3 has the even
  // times again but follows the moved ones, so it needs its own search; component 9 is compared
  // with 7, because 8 has no keys.
  track.components = {curve(even, 0.1f), curve(even, 0.2f), curve(moved, 0.3f),
                      curve(even, 0.4f), curve(few, 0.5f),  curve(even, 0.6f),
                      curve(many, 0.7f), curve(many, 0.8f), {},
                      curve(many, 0.9f)};
  ASSERT_TRUE(LoadMotion(OneTrack(track, 1)));
  const MotionTrack entry = motion_->EntryTrack(0, 0);
  // The loader finds the components with the end times of the keyed component before them.
  EXPECT_EQ(entry.SharedTimes(), (1u << 1) | (1u << 7) | (1u << 9));
  const BoneTransform& bind = skeleton.bones[1];
  // The times fall on keys, between keys and outside the range at both ends. At 0.55 the even
  // times are in the segment from 0.5 to 0.75 while the moved ones are still in the one ending at
  // 0.6, so a segment wrongly reused would show.
  for (const float x :
       {-0.5f, 0.0f, 0.1f, 0.25f, 0.3f, 0.5f, 0.55f, 0.6f, 0.74f, 0.75f, 0.9f, 1.0f, 1.5f}) {
    SCOPED_TRACE(x);
    float alone[10];
    const float* fallbacks[10] = {bind.scale,          bind.scale + 1,    bind.scale + 2,
                                  bind.rotation,       bind.rotation + 1, bind.rotation + 2,
                                  bind.rotation + 3,   bind.translation,  bind.translation + 1,
                                  bind.translation + 2};
    // Evaluate searches for one component by itself, which makes it the reference here. The
    // fallback matters only for component 8, the one without keys.
    for (uint32_t c = 0; c < 10; ++c) alone[c] = entry.Evaluate(c, x, *fallbacks[c]);
    Vector4 rotation{alone[3], alone[4], alone[5], alone[6]};
    CMotionData::NormaliseSampledRotation(&rotation, bind.rotation);

    TrackSample sample;
    motion_->BindSample(&sample, 0, &skeleton.header, skeleton.bones);
    ASSERT_TRUE(CMotionData::SampleBoneTrack(&sample, entry, 1, x));
    // The two samplers differ in the rotation: SampleBoneTrack gives it normalised,
    // SampleBoneParts gives the raw curve values. That is why parts.rotation is normalised further
    // down before it is compared.
    BoneParts parts;
    ASSERT_EQ(CMotionData::SampleBoneParts(entry, bind, x, &parts),
              BonePartsKind::kSampledQuaternion);
    for (const Vector4* scale : {&sample.scale, &parts.scale}) {
      EXPECT_EQ(scale->x, alone[0]);
      EXPECT_EQ(scale->y, alone[1]);
      EXPECT_EQ(scale->z, alone[2]);
    }
    for (const Vector4* move : {&sample.translation, &parts.translation}) {
      EXPECT_EQ(move->x, alone[7]);
      EXPECT_EQ(move->y, bind.translation[1]);  // no keys: the bind value
      EXPECT_EQ(move->z, alone[9]);
    }
    // Compares the bits, which is stricter than comparing floats: 0 and -0 would count as
    // different.
    EXPECT_EQ(std::memcmp(&sample.rotation, &rotation, sizeof rotation), 0);
    CMotionData::NormaliseSampledRotation(&parts.rotation, bind.rotation);
    EXPECT_EQ(std::memcmp(&parts.rotation, &rotation, sizeof rotation), 0);
  }
}

// A part whose components all share the key times of its first (the usual bone track) is
// evaluated side by side: every word as the component searched and evaluated alone gives it,
// bit for bit, with few keys (searched straight) and many (searched by halves).
TEST_F(MotionDataTest, APartOfSharedKeyTimesSamplesAsEachComponentAlone) {
  const TwoBoneSkeleton skeleton;
  std::vector<float> many;
  for (int k = 0; k <= 12; ++k) many.push_back(static_cast<float>(k) / 12);
  // Five keys and thirteen keys, so that both ways of searching are run through the side-by-side
  // evaluation.
  for (const std::vector<float>& times : {std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}, many}) {
    fixtures::MotionTrackContent track{6, {}};
    for (int c = 0; c < 10; ++c) {
      std::vector<fixtures::CurveKey> keys;
      for (const float t : times) keys.push_back({t, std::sin(2.0f * t + 0.3f * c), 0.1f * c - t});
      track.components.push_back(fixtures::HermiteCurve(keys));
    }
    ASSERT_TRUE(LoadMotion(OneTrack(track, 1)));
    const MotionTrack entry = motion_->EntryTrack(0, 0);
    // Bits 1 to 9 are set. Bit 0 stays clear, as the first component has none before it to share
    // with.
    ASSERT_EQ(entry.SharedTimes(), 0x3FEu);
    const BoneTransform& bind = skeleton.bones[1];
    for (const float x : {-0.5f, 0.0f, 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0.74f, 0.9f, 1.0f, 1.5f}) {
      SCOPED_TRACE(x);
      float alone[10];
      for (uint32_t c = 0; c < 10; ++c) alone[c] = entry.Evaluate(c, x);
      BoneParts parts;
      ASSERT_EQ(CMotionData::SampleBoneParts(entry, bind, x, &parts),
                BonePartsKind::kSampledQuaternion);
      // The curves give only x, y and z of the scale; the fourth word must be the bind pose's,
      // here 0, and likewise 1 for the translation. Comparing all four words catches an evaluation
      // that spills into the last one.
      const float scale[4] = {alone[0], alone[1], alone[2], bind.scale[3]};
      const float rotation[4] = {alone[3], alone[4], alone[5], alone[6]};
      const float move[4] = {alone[7], alone[8], alone[9], bind.translation[3]};
      EXPECT_EQ(std::memcmp(&parts.scale, scale, sizeof scale), 0);
      // The rotation is compared as the curves gave it, since SampleBoneParts does not normalise.
      EXPECT_EQ(std::memcmp(&parts.rotation, rotation, sizeof rotation), 0);
      EXPECT_EQ(std::memcmp(&parts.translation, move, sizeof move), 0);
    }
    motion_->Release();
    motion_ = nullptr;
  }
}

// A list whose curves with keys all end at the same times searches one segment for all its
// entries: the loader finds such lists, and their entries sampled with the list's segment are,
// bit for bit, those sampled alone. One time moved, or one key more, in any curve, and the
// list searches every track again.
TEST_F(MotionDataTest, AListSharingItsKeyTimesSamplesEveryEntryAsAlone) {
  const TwoBoneSkeleton skeleton;
  const std::vector<float> even = {0, 0.25f, 0.5f, 0.75f, 1};
  // The number of components must match the type: 7 for type 4, 10 for type 6 and 1 for type 401.
  auto track = [&](uint32_t type, int components, float phase, const std::vector<float>& times) {
    fixtures::MotionTrackContent t{type, {}};
    for (int c = 0; c < components; ++c) {
      std::vector<fixtures::CurveKey> keys;
      for (const float x : times) keys.push_back({x, std::sin(2.0f * x + phase + c), phase - x});
      t.components.push_back(fixtures::HermiteCurve(keys));
    }
    return t;
  };
  // A quaternion track with a translation, one with scale too, one without keys for its
  // second component, and a scalar track.
  fixtures::MotionTrackContent gap = track(6, 10, 0.5f, even);
  // A component without keys has no end times to compare, so it must not stop the list from
  // sharing.
  gap.components[1] = {};
  const fixtures::MotionTrackContent sharing[] = {track(4, 7, 0.1f, even), track(6, 10, 0.3f, even),
                                                  gap, track(401, 1, 0.7f, even)};
  // Each case swaps one curve in one entry. The changes sit in the middle of a track, in the last
  // component of a track and in the very first curve of the list, so a loader that compared only
  // part of the curves would miss one.
  const struct {
    const char* name;
    int entry;      // -1: none changed
    int component;  // the curve changed
    std::vector<float> times;
    bool shares;
  } cases[] = {
      {"all the same", -1, 0, {}, true},
      {"a time moved", 1, 4, {0, 0.25f, 0.6f, 0.75f, 1}, false},
      {"a key more", 2, 9, {0, 0.25f, 0.5f, 0.75f, 0.9f, 1}, false},
      {"the first curve moved", 0, 0, {0, 0.3f, 0.5f, 0.75f, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MotionContent content;
    content.lists.emplace_back();
    for (uint32_t e = 0; e < std::size(sharing); ++e) {
      fixtures::MotionTrackContent t = sharing[e];
      if (static_cast<int>(e) == c.entry) {
        // A whole ten-component track is built with the new times just to take the one curve from
        // it. Entries are copied from sharing first, so the change does not carry over to the next
        // case.
        t.components[c.component] = track(6, 10, 0.9f, c.times).components[c.component];
      }
      content.lists.back().entries.push_back({e, t});
    }
    ASSERT_TRUE(LoadMotion(content));
    EXPECT_EQ(motion_->ListSharesKeyTimes(0), c.shares);
    // A list that doesn't exist shares nothing, so callers may ask without checking the index.
    EXPECT_FALSE(motion_->ListSharesKeyTimes(1));
    for (const float x : {0.0f, 0.1f, 0.25f, 0.6f, 0.9f, 1.0f}) {
      SCOPED_TRACE(x);
      // As a pose samples a list: with the list's segment only when the list shares it.
      CurveSegmentMemo segment;
      // A fresh memo for every time, because a segment found for one time says nothing about
      // another. With a null pointer each track searches for itself, as it must when the times
      // differ.
      CurveSegmentMemo* used = motion_->ListSharesKeyTimes(0) ? &segment : nullptr;
      for (uint32_t e = 0; e < std::size(sharing); ++e) {
        const MotionTrack entry = motion_->EntryTrack(0, e);
        const BoneTransform& bind = skeleton.bones[1];
        BoneParts alone, listed;
        const BonePartsKind kind = CMotionData::SampleBoneParts(entry, bind, x, &alone);
        // The scalar track is sampled as a bone track too. Passing the memo must not change the
        // kind returned for it, whatever that is.
        ASSERT_EQ(CMotionData::SampleBoneParts(entry, bind, x, &listed, used), kind);
        EXPECT_EQ(std::memcmp(&alone, &listed, sizeof alone), 0) << e;
      }
      // The list's segment was found by the first track that searched.
      EXPECT_EQ(segment.found, c.shares);
    }
    motion_->Release();
    motion_ = nullptr;
  }
}

TEST_F(MotionDataTest, SampleBoneByIdFindsTheKeyOrLeavesTheOutputAlone) {
  const TwoBoneSkeleton skeleton;
  ASSERT_TRUE(LoadMotion(fixtures::BendMotion()));
  BoneTransform out;
  // A marker in the fourth word of the scale, checked below to show that a successful sample
  // leaves that word as it was.
  out.scale[3] = 123.0f;
  ASSERT_TRUE(motion_->SampleBoneById(&out, skeleton.header, skeleton.bones, 0, 0.5f, 1));
  // The bend turns a quarter about z over the whole motion, so the middle gives pi / 4. rotation
  // holds Euler angles here, not a quaternion.
  EXPECT_FLOAT_EQ(out.rotation[2], 0.78539819f);  // Euler z at half the bend
  EXPECT_EQ(out.translation[1], 1.0f);
  EXPECT_EQ(out.scale[3], 123.0f);
  // Times are clamped: past the end the bend is (just short of) a quarter turn.
  ASSERT_TRUE(motion_->SampleBoneById(&out, skeleton.header, skeleton.bones, 0, 9.0f, 1));
  // The tolerance leaves room for the margin taken off the duration, which keeps the clamped time
  // just before the full bend.
  EXPECT_NEAR(out.rotation[2], 1.5707964f, 1e-4f);
  // Key 2 maps to no bone, key 7 is past the id table and key 5 is in no entry.
  MotionContent content = fixtures::BendMotion();
  // Key 2 is inside the id table but its element is -1, whereas key 7 lies past the table's three
  // elements and must be refused before it is used as an index.
  content.lists[0].entries[0].key = 2;
  content.lists[0].entries.push_back({7, fixtures::ConstantTrack(1, {1, 1, 1}, 1.0f)});
  // No need to clear motion_ here, as LoadMotion assigns it on the next line, null included.
  motion_->Release();
  ASSERT_TRUE(LoadMotion(content));
  // Holds the last good result, so that a refused call which writes even part of the output is
  // noticed.
  const BoneTransform before = out;
  for (uint32_t key : {2u, 5u, 7u}) {
    EXPECT_FALSE(motion_->SampleBoneById(&out, skeleton.header, skeleton.bones, 0, 0.5f, key));
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0) << key;
  }
  // A key whose track samples no bone (a camera's) is refused too.
  motion_->Release();
  // Stored under key 1, which does map to a bone, so the refusal can only come from the type of
  // the track.
  ASSERT_TRUE(LoadMotion(OneTrack(fixtures::ConstantTrack(101, std::vector<float>(8, 1), 1), 1)));
  EXPECT_FALSE(motion_->SampleBoneById(&out, skeleton.header, skeleton.bones, 0, 0.5f, 1));
  EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
}

TEST_F(MotionDataTest, CameraTracksWriteEyeTargetAndTheirScalars) {
  MotionContent content;
  // Type 101 has eight values: eye, target, roll and field of view, in that order. Type 102 adds a
  // ninth, which goes to the extra output.
  content.lists.push_back(
      {{{0, fixtures::ConstantTrack(101, {1, 2, 3, 4, 5, 6, 0.5f, 0.7f}, 1.0f)},
        {1, fixtures::ConstantTrack(102, {1, 2, 3, 4, 5, 6, 0.5f, 0.7f, 9}, 1.0f)},
        {2, fixtures::ConstantTrack(401, {1}, 1.0f)}}});
  ASSERT_TRUE(LoadMotion(content));
  // The 7 in eye.w and the -1 in extra are markers: the eye's fourth word is never written, and
  // extra only by a type 102 track.
  Vector4 eye{0, 0, 0, 7}, target{};
  float roll = 0, fov = 0, extra = -1;
  motion_->SampleCameraTrack(0, &eye, &target, &roll, &fov, &extra, 0, 0.5f);
  EXPECT_EQ(eye.z, 3.0f);
  EXPECT_EQ(eye.w, 7.0f);
  EXPECT_EQ(target.x, 4.0f);
  EXPECT_EQ(roll, 0.5f);
  EXPECT_FLOAT_EQ(fov, 0.7f);
  EXPECT_EQ(extra, -1.0f);
  motion_->SampleCameraTrack(0, &eye, &target, &roll, &fov, &extra, 1, 0.5f);
  EXPECT_EQ(extra, 9.0f);
  // Another type, or a track past the list, writes nothing.
  eye = {};
  // The eye was zeroed just before, so a write by either call would show. Entry 2 is a scalar
  // track and index 9 is past the list's three entries.
  motion_->SampleCameraTrack(0, &eye, &target, &roll, &fov, &extra, 2, 0.5f);
  motion_->SampleCameraTrack(0, &eye, &target, &roll, &fov, &extra, 9, 0.5f);
  EXPECT_EQ(eye.z, 0.0f);
}

TEST_F(MotionDataTest, LightTracksFillTheirRecords) {
  std::vector<float> spot(18);
  // Each value is its component's index plus one, so an expected number tells which component it
  // came from: 12 is component 11. The direction and the two angles are then replaced by values
  // that can be worked out by hand.
  for (size_t i = 0; i < spot.size(); ++i) spot[i] = static_cast<float>(i + 1);
  spot[3] = 0;
  spot[4] = 3;
  spot[5] = 4;
  spot[16] = 1.0f;
  spot[17] = 0.5f;
  std::vector<float> point(13);
  // Here the value is the component's index itself, so rows[3].w being 12 means it takes the last
  // of the thirteen.
  for (size_t i = 0; i < point.size(); ++i) point[i] = static_cast<float>(i);
  MotionContent content;
  content.lists.push_back({{{0, fixtures::ConstantTrack(201, {0, 0, 2, 0.1f, 0.2f, 0.3f}, 1.0f)},
                            {1, fixtures::ConstantTrack(202, point, 1.0f)},
                            {2, fixtures::ConstantTrack(203, spot, 1.0f)}}});
  ASSERT_TRUE(LoadMotion(content));
  S_DIRECTIONAL_LIGHT_RECORD directional{};
  motion_->SampleDirectionalLightTrack(&directional, 0, 0.5f);
  // The direction (0, 0, 2) is written with length 1, and its fourth word is 0.
  EXPECT_EQ(directional.direction.z, 1.0f);
  EXPECT_EQ(directional.direction.w, 0.0f);
  EXPECT_FLOAT_EQ(directional.colour.z, 0.3f);
  S_POINT_LIGHT_RECORD pointLight{};
  motion_->SamplePointLightTrack(&pointLight, 1, 0.5f);
  EXPECT_EQ(pointLight.rows[1].x, 3.0f);
  EXPECT_EQ(pointLight.rows[2].z, 8.0f);
  EXPECT_EQ(pointLight.rows[3].w, 12.0f);
  S_SPOT_LIGHT_RECORD spotLight{};
  motion_->SampleSpotLightTrack(&spotLight, 2, 0.5f);
  EXPECT_EQ(spotLight.position.y, 2.0f);
  // The direction (0, 3, 4) has length 5, so y becomes 3 / 5.
  EXPECT_FLOAT_EQ(spotLight.direction.y, 0.6f);
  EXPECT_EQ(spotLight.rows[1].z, 12.0f);
  EXPECT_EQ(spotLight.rows[2].w, 16.0f);
  // The angles 1.0 and 0.5 are halved before the cosine is taken. k is about 10.95, and cone.w -
  // cone.z * c is then 0 for c = cos(0.25) and 1 for c = cos(0.5).
  const float k = 1.0f / (std::cos(0.25f) - std::cos(0.5f));
  // The tolerance grows with k, as dividing by the small difference of two near cosines magnifies
  // rounding errors.
  EXPECT_NEAR(spotLight.cone.z, k, k * 1e-3f);
  EXPECT_NEAR(spotLight.cone.w, k * std::cos(0.25f), k * 1e-3f);
  // A track of another type writes nothing.
  S_POINT_LIGHT_RECORD untouched{};
  motion_->SamplePointLightTrack(&untouched, 0, 0.5f);
  EXPECT_EQ(untouched.rows[1].x, 0.0f);
  // Works on the record alone, without a motion. The record is still all zeros here, so both words
  // checked below come from this call.
  SetLightRange(&untouched, 2.0f, 0.5f);
  EXPECT_EQ(untouched.rows[3].z, 0.25f);
  EXPECT_EQ(untouched.rows[3].w, 4.0f);
}

}  // namespace
}  // namespace obgl
