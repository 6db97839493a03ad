// "_A2G" motions: the packed keys, loading and its refusals, frame positions and the
// sampler family.
#include "engine/model/motion_data2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/model/model_tables.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/model/motion2_file_writer.h"
#include "tests/engine/fs/fs_test_support.h"

namespace obgl {
namespace {

using fixtures::Motion2Content;

// Copies each vector as four consecutive floats, 16 bytes, so the w parts arrive in the transform
// as well.
BoneTransform MakeTransform(Vector4 scale, Vector4 rotation, Vector4 translation) {
  BoneTransform t;
  const float* parts[3] = {&scale.x, &rotation.x, &translation.x};
  std::memcpy(t.scale, parts[0], 16);
  std::memcpy(t.rotation, parts[1], 16);
  std::memcpy(t.translation, parts[2], 16);
  return t;
}

// The fixture owns the motion loaded last and checks after each test that the heap is empty. A
// motion obtained straight from Load belongs to the test, which has to release it.
class MotionData2Test : public ::testing::Test {
 protected:
  void TearDown() override {
    if (motion_ != nullptr) motion_->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  CMotionData2* Load(const std::vector<uint8_t>& bytes) {
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    return CMotionData2::Load(stream, &heap_);
  }
  bool LoadMotion(const Motion2Content& content) {
    // The previous motion is released first, so a test may load several in turn. After a refused
    // load motion_ is null.
    if (motion_ != nullptr) motion_->Release();
    file_ = fixtures::BuildMotion2File(content);
    motion_ = Load(file_);
    return motion_ != nullptr;
  }

  fixtures::HeapAllocator heap_;
  std::vector<uint8_t> file_;
  CMotionData2* motion_ = nullptr;
};

TEST(PackedKeyTest, ComponentsScaleByTheSharedExponent) {
  // The top four bits are the exponent e and x is the 20-bit number below them. A component is
  // worth its integer times 2^(e - 15), so x = 1 gives 1 at e = 15 and 2^-15 at e = 0.
  const uint64_t e15 = (uint64_t{(15u << 28) | (1u << 8)} << 32);
  const uint64_t e0 = (uint64_t{1u << 8} << 32);
  EXPECT_EQ(DecodePackedComponent(e15, 0), 1.0f);
  EXPECT_EQ(DecodePackedComponent(e0, 0), std::ldexp(1.0f, -15));
  // y straddles the two halves; z is the low 20 bits; all three are signed.
  const uint64_t mixed = (uint64_t{(15u << 28) | (0xFFFFFu << 8) | 0x80u} << 32) | 0x00000003u;
  EXPECT_EQ(DecodePackedComponent(mixed, 0), -1.0f);
  // The 0x80 in the high half holds the top eight of y's 20 bits. The whole number is 0x80000,
  // which is the lowest signed 20-bit value.
  EXPECT_EQ(DecodePackedComponent(mixed, 1), -524288.0f);
  EXPECT_EQ(DecodePackedComponent(mixed, 2), 3.0f);
  // Values that 20 bits at the smallest fitting exponent hold come back exactly.
  const float triples[][3] = {{1.0f, -0.5f, 0.0f},
                              {std::ldexp(1.0f, -15), 3.25f, -16.0f},
                              {100.0f, -0.125f, 7.5f},
                              {500000.0f, -524288.0f, 2.0f}};
  for (const auto& t : triples) {
    // The largest component sets the exponent for all three. In the second triple -16 is -524288 *
    // 2^-15, which just fits at exponent 0, so 2^-15 survives beside it as the integer 1.
    const uint64_t w = fixtures::PackKeyWord(t[0], t[1], t[2]);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(DecodePackedComponent(w, c), t[c]) << t[c];
  }
}

TEST(RotationVectorTest, ConversionsRoundTripAndTinyVectorsAreNoTurn) {
  const Vector4 v{0.3f, -0.4f, 1.2f, 0.0f};
  // A rotation vector is the axis times the angle, so going to a quaternion and back has to return
  // the same three numbers, with w as 0.
  const Vector4 back = QuatToRotVec(RotVecToQuat(v));
  EXPECT_NEAR(back.x, v.x, 1e-4f);
  EXPECT_NEAR(back.y, v.y, 1e-4f);
  EXPECT_NEAR(back.z, v.z, 1e-4f);
  EXPECT_EQ(back.w, 0.0f);
  const Vector4 q = RotVecToQuat({0, 0, 1.5707964f, 0});
  // A quarter turn has a half angle of pi / 4, whose sine and cosine are both the root of one
  // half.
  EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5f);
  // Near zero length there is no axis to divide out, so the quaternion is half the vector with w
  // set to exactly 1.
  const Vector4 tiny = RotVecToQuat({1e-6f, 0, 0, 0});
  EXPECT_FLOAT_EQ(tiny.x, 0.5e-6f);
  EXPECT_EQ(tiny.w, 1.0f);
  Matrix44 m{};
  RotVecToMatrix(&m, {0, 0, 1.5707964f, 0});
  EXPECT_NEAR(m.m[0][1], 1.0f, 5e-5f);  // x turns to y (the polynomial sine)
  RotVecToMatrix(&m, {1e-6f, 0, 0, 0});
  // The matrix form goes further for tiny vectors: it gives the exact identity and drops the small
  // angle.
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_EQ(m.m[0][1], 0.0f);
  // The start is the zero vector, which has no axis, yet halfway to one radian still has to come
  // out near 0.5.
  const Vector4 half = SlerpRotVec({0, 0, 0, 0}, {0, 0, 1.0f, 0}, 0.5f);
  EXPECT_NEAR(half.z, 0.5f, 1e-3f);
}

// The class numbers do not run with the age of the version: 0040 is class 0, the older words asked
// here are class 2, and the last word, which is none of these, is class 1.
TEST(Motion2VersionTest, ClassesOfTheVersionWords) {
  EXPECT_EQ(CMotionData2::GetVersionClass(static_cast<uint32_t>(Motion2Version::k0040)), 0);
  EXPECT_EQ(CMotionData2::GetVersionClass(static_cast<uint32_t>(Motion2Version::k0010)), 2);
  EXPECT_EQ(CMotionData2::GetVersionClass(static_cast<uint32_t>(Motion2Version::k0030)), 2);
  EXPECT_EQ(CMotionData2::GetVersionClass(0x30303530u), 1);
}

TEST_F(MotionData2Test, EveryVersionLoadsItsTrackWord) {
  for (const uint32_t version : {10u, 20u, 30u, 40u}) {
    Motion2Content content = fixtures::BendMotion2();
    content.version = version;
    content.keptByte = 9;
    // A third track is added to the two of the fixture. Its key, 2, is asked for below by track
    // index.
    content.tracks.push_back({2, {fixtures::LinearChannel(1, {{0, {1, 2, 3}}, {30, {1, 2, 3}}})}});
    // Versions 10 and 20 are expected to load with flags of 0, so the content is written that way
    // too.
    if (version <= 20) content.flags = 0;
    ASSERT_TRUE(LoadMotion(content)) << version;
    EXPECT_EQ(motion_->TrackCount(), 3) << version;
    EXPECT_EQ(motion_->FrameCount(), 30);
    EXPECT_EQ(motion_->FrameRate(), 30.0f);
    EXPECT_EQ(motion_->TrackKey(2), 2u);
    // The byte is set to 9 in all four contents, but only version 40 brings it back; the others
    // answer 0.
    EXPECT_EQ(motion_->KeptByte(), version == 40 ? 9 : 0);
    EXPECT_EQ(motion_->Flags(), version <= 20 ? 0 : 1);
  }
  ASSERT_TRUE(LoadMotion(fixtures::WeightMotion2(4, {1, 2})));
  EXPECT_TRUE(motion_->IsMorphWeightMotion());
  EXPECT_EQ(motion_->KeptByte(), 4);
}

TEST_F(MotionData2Test, LoadRefusesBadHeadersAndTracksOutsideTheTables) {
  const std::vector<uint8_t> good = fixtures::BuildMotion2File(fixtures::BendMotion2());
  // Gives a copy of the good file with `value` written at `at`, low byte first, so that each case
  // differs from a loadable file in one place only.
  auto patched = [&](size_t at, uint32_t value, int bytes) {
    std::vector<uint8_t> out = good;
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return out;
  };
  // Header at 8, descriptors at 32, the channel table at 40 (track 0's channel, then
  // track 1's rotation and translation channels, 12 bytes each).
  const uint32_t d1 = 32 + 4;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"magic", patched(0, 'X', 1)},
      {"version 0050", patched(5, '5', 1)},
      {"more keys than the file", patched(8 + 16, 99, 4)},
      {"a larger channel table", patched(8 + 12, 999, 4)},
      {"no channels", patched(d1, 0x00010010u, 4)},
      {"four channels", patched(d1, 0x00030014u, 4)},
      {"channel past the table", patched(d1 + 2, 0x0100, 2)},
      {"key past the keys", patched(40 + 12 + 4, 7, 4)},
      {"channel type 3", patched(40 + 12, 3, 2)},
      {"translation before rotation", patched(40 + 12, 1, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
  // Every shorter file is refused, down to one that lacks only the last byte: a motion loads whole
  // or not at all.
  for (size_t n = 0; n < good.size(); ++n) {
    const std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_EQ(Load(prefix), nullptr) << n;
  }
  Motion2Content tooMany;
  tooMany.version = 10;
  tooMany.tracks.resize(4096, {0, {fixtures::LinearChannel(1, {{0, {}}, {30, {}}})}});
  EXPECT_EQ(Load(fixtures::BuildMotion2File(tooMany)), nullptr);
  // A refusal has to free whatever was allocated before the error was found.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
}

TEST_F(MotionData2Test, TimesBecomeClampedFramePositions) {
  ASSERT_TRUE(LoadMotion(fixtures::BendMotion2()));
  EXPECT_EQ(motion_->FramePosition(-1.0f), 0u);
  // Positions are frames in 16.16 fixed point: 0.5 s at 30 frames a second is frame 15, stored as
  // 15 << 16. Five seconds would be frame 150 and is held at the last frame, 30.
  EXPECT_EQ(motion_->FramePosition(0.5f), 15u << 16);
  EXPECT_EQ(motion_->FramePosition(5.0f), 30u << 16);
  // A value this large does not fit an integer, so it has to be limited while it is still a float.
  EXPECT_EQ(motion_->FramePosition(1e30f), 30u << 16);
  // Past the end the last segment is decoded at t = 1.
  EXPECT_NEAR(motion_->DecodeChannel(1, 0, motion_->FramePosition(9.0f)).z, 1.5707964f, 2e-5f);
  // Frame 15 of 30 is half of the quarter turn, pi / 4.
  EXPECT_NEAR(motion_->DecodeChannel(1, 0, 15u << 16).z, 0.7853982f, 2e-5f);
  EXPECT_EQ(motion_->DecodeChannel(1, 0, 0).z, 0.0f);
}

TEST_F(MotionData2Test, SegmentSearchAndZeroLengthSegments) {
  Motion2Content content;
  content.frameCount = 20;
  // Two keys share frame 5, which makes a segment of zero length and a jump from 5 to 7.
  content.tracks.push_back(
      {0,
       {fixtures::LinearChannel(
           1, {{0, {0, 0, 0}}, {5, {5, 0, 0}}, {5, {7, 0, 0}}, {20, {22, 0, 0}}})}});
  ASSERT_TRUE(LoadMotion(content));
  // At frame 5 the later segment wins, giving 7. Frame 12 is 7 / 15 of the way from 7 to 22, which
  // is 14.
  const struct {
    uint32_t frame;
    float x;
  } cases[] = {{0, 0.0f}, {4, 4.0f}, {5, 7.0f}, {12, 14.0f}, {20, 22.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(motion_->DecodeChannel(0, 0, c.frame << 16).x, c.x) << c.frame;
  }
  // A last segment that starts at the frame count has zero length: t = 0.
  content.tracks[0].channels[0].segments.push_back({20, {{{40, 0, 0}, {1, 0, 0}}}});
  ASSERT_TRUE(LoadMotion(content));
  // At t = 0 only the segment's first triple counts, so the result is 40, and no division by the
  // zero length takes place.
  EXPECT_EQ(motion_->DecodeChannel(0, 0, 20u << 16).x, 40.0f);
}

TEST_F(MotionData2Test, ChannelsOfOtherStartFramesEachFindTheirOwnSegment) {
  // Two tracks of a translation and a scale channel; the second track's scale has the start
  // frames of every other channel, or frames of its own.
  auto channel = [](uint16_t type, uint16_t middle, float middleValue, float last) {
    // All three components are equal, and the keys lie at 0, `middle` and 30.
    return fixtures::LinearChannel(type, {{0, {1, 1, 1}},
                                          {middle, {middleValue, middleValue, middleValue}},
                                          {30, {last, last, last}}});
  };
  const struct {
    const char* name;
    uint16_t middle;
    float scaleAt15;  // track 1's scale at frame 15
  } cases[] = {{"the same starts", 20, 1.75f}, {"starts of its own", 10, 3.0f}};
  // In the first case the scale runs from 1 to 2 over 20 frames, so frame 15 gives 1 + 15 / 20 =
  // 1.75. In the second it runs from 2 to 6 between frames 10 and 30, giving 2 + 4 * 5 / 20 = 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Motion2Content content;
    content.tracks.push_back({0, {channel(1, 20, 21, 41), channel(2, 20, 2, 3)}});
    content.tracks.push_back({1, {channel(1, 20, 11, 31), channel(2, c.middle, 2, 6)}});
    ASSERT_TRUE(LoadMotion(content));
    // The nines differ from every expected value, so a channel that was skipped would show up as a
    // nine.
    const BoneTransform reference = MakeTransform({9, 9, 9, 0}, {0, 0, 0, 1}, {9, 9, 9, 1});
    // The second position is frame 15.5, and the last one steps back from 25 to 15: a lookup must
    // not rely on time moving forward.
    for (const uint32_t position : {5u << 16, (15u << 16) + 0x8000u, 25u << 16, 15u << 16}) {
      for (uint32_t track = 0; track < 2; ++track) {
        BoneTransform out = reference;
        motion_->SampleTrackQuatBind(&out, track, position, &reference, 0);
        const Vector4 move = motion_->DecodeChannel(track, 0, position);
        const Vector4 scale = motion_->DecodeChannel(track, 1, position);
        // Exact equality is meant: sampling a whole track and decoding its channel alone have to
        // give the same float.
        EXPECT_EQ(out.translation[0], move.x) << position << " " << track;
        EXPECT_EQ(out.translation[2], move.z) << position << " " << track;
        EXPECT_EQ(out.scale[0], scale.x) << position << " " << track;
        EXPECT_EQ(out.scale[2], scale.z) << position << " " << track;
      }
    }
    BoneTransform out = reference;
    motion_->SampleTrackQuatBind(&out, 1, 15u << 16, &reference, 0);
    EXPECT_FLOAT_EQ(out.scale[1], c.scaleAt15);
    // The translation goes from 1 to 11 over 20 frames, so frame 15 gives 1 + 10 * 15 / 20 = 8.5
    // in both cases.
    EXPECT_FLOAT_EQ(out.translation[1], 8.5f);
  }
}

TEST_F(MotionData2Test, SamplersOnATranslationOnlyTrackFollowTheirTable) {
  ASSERT_TRUE(LoadMotion(fixtures::BendMotion2()));
  // The reference and the starting transform differ in every part that is checked, so each result
  // tells where it came from: scale 2 is the reference's and scale 3 is what was there before.
  const BoneTransform reference[1] = {
      MakeTransform({2, 2, 2, 0}, {0, 0.6f, 0, 0.8f}, {4, 5, 6, 1})};
  const BoneTransform start = MakeTransform({3, 3, 3, 0}, {0, 0, 0, 1}, {8, 8, 8, 1});
  const uint32_t position = 15u << 16;
  using M = CMotionData2;
  // What a sampler writes as the rotation when the track has no rotation channel: the reference's,
  // or the fixed value (1, 1, 1, 0).
  enum class Rotation { kReference, kPlaceholder };
  const struct {
    const char* name;
    // The lambdas capture nothing, so each converts to this plain function pointer, and samplers
    // with different parameters fit one table.
    void (*sample)(const M&, BoneTransform*, const BoneTransform*);
    Rotation rotation;
    bool referenceScale;
    float translationX;  // the decoded 0 blended over 8 at weight 0.25, or replaced
  } cases[] = {
      {"BlendTrackQuatBind",
       [](const M& m, BoneTransform* o, const BoneTransform* r) {
         m.BlendTrackQuatBind(o, 0, 15u << 16, 0.25f, r, 0);
       },
       Rotation::kReference, true, 6.0f},
      {"BlendTrackQuat",
       [](const M& m, BoneTransform* o, const BoneTransform*) {
         m.BlendTrackQuat(o, 0, 15u << 16, 0.25f);
       },
       Rotation::kPlaceholder, false, 6.0f},
      {"BlendTrackRotVecBind",
       [](const M& m, BoneTransform* o, const BoneTransform* r) {
         m.BlendTrackRotVecBind(o, 0, 15u << 16, 0.25f, r, 0);
       },
       Rotation::kReference, true, 6.0f},
      {"BlendTrackRotVec",
       [](const M& m, BoneTransform* o, const BoneTransform*) {
         m.BlendTrackRotVec(o, 0, 15u << 16, 0.25f);
       },
       Rotation::kPlaceholder, false, 6.0f},
      {"SampleTrackQuatBind",
       [](const M& m, BoneTransform* o, const BoneTransform* r) {
         m.SampleTrackQuatBind(o, 0, 15u << 16, r, 0);
       },
       Rotation::kReference, true, 0.0f},
      {"SampleTrackQuat",
       [](const M& m, BoneTransform* o, const BoneTransform*) {
         m.SampleTrackQuat(o, 0, 15u << 16);
       },
       Rotation::kPlaceholder, false, 0.0f},
      {"SampleTrackRotVecBind",
       [](const M& m, BoneTransform* o, const BoneTransform* r) {
         m.SampleTrackRotVecBind(o, 0, 15u << 16, r, 0);
       },
       Rotation::kReference, true, 0.0f},
      {"SampleTrackRotVec",
       [](const M& m, BoneTransform* o, const BoneTransform*) {
         m.SampleTrackRotVec(o, 0, 15u << 16);
       },
       Rotation::kPlaceholder, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each sampler starts from a fresh copy, since the blending ones read what is already there.
    BoneTransform out = start;
    c.sample(*motion_, &out, reference);
    constexpr float kPlaceholder[4] = {1, 1, 1, 0};
    const float* expectRotation =
        c.rotation == Rotation::kReference ? reference[0].rotation : kPlaceholder;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.rotation[i], expectRotation[i]) << i;
    // Blending does not apply to parts the track lacks. The reference's scale is copied as 2,
    // where a blend at 0.25 would give 2.75, and without a reference the old 3 stays.
    EXPECT_EQ(out.scale[0], c.referenceScale ? 2.0f : 3.0f);
    // When blending, the weight belongs to the decoded value: 8 * 0.75 + 0 * 0.25 = 6.
    EXPECT_FLOAT_EQ(out.translation[0], c.translationX);
    EXPECT_EQ(out.translation[3], 1.0f);
  }
  // The matrix samplers: the reference's rotation, scale and the decoded translation; or
  // no turn, the decoded translation row and no scaling.
  Matrix44 bound{};
  motion_->SampleTrackMatrixBind(&bound, 0, position, reference, 0);
  // The reference quaternion has y = 0.6, so this element is 1 - 2 * 0.36 = 0.28 before the scale
  // of 2.
  EXPECT_NEAR(bound.m[0][0], 2.0f * (1 - 2 * 0.36f), 1e-5f);
  // The decoded 0 is used for the translation, not the reference's 4.
  EXPECT_EQ(bound.m[3][0], 0.0f);
  EXPECT_EQ(bound.m[3][3], 1.0f);
  Matrix44 plain{};
  // A stray value shows that the sampler writes the whole rotation part and does not count on a
  // cleared matrix.
  plain.m[0][1] = 5.0f;
  motion_->SampleTrackMatrix(&plain, 0, position);
  EXPECT_EQ(plain.m[0][0], 1.0f);
  EXPECT_EQ(plain.m[0][1], 0.0f);
  EXPECT_EQ(plain.m[3][3], 1.0f);
}

TEST_F(MotionData2Test, RotationChannelsBlendThroughQuaternionsAndMatricesScaleFirst) {
  Motion2Content content = fixtures::BendMotion2();
  // With a constant scale of 2, track 1 now has all three kinds of channel.
  content.tracks[1].channels.push_back(
      fixtures::LinearChannel(2, {{0, {2, 2, 2}}, {30, {2, 2, 2}}}));
  ASSERT_TRUE(LoadMotion(content));
  const uint32_t end = 30u << 16;
  BoneTransform out = MakeTransform({1, 1, 1, 7}, {0, 0, 0, 1}, {0, 0, 0, 1});
  // The output also serves as the reference, so the call has to cope with both being the same
  // transform.
  motion_->BlendTrackQuatBind(&out, 1, end, 0.5f, &out, 0);
  // Half of a quarter turn about z, not normalised by the blend.
  const float n = std::sqrt(out.rotation[2] * out.rotation[2] + out.rotation[3] * out.rotation[3]);
  // Twice the arc tangent of z over w is the turn about z. Halfway from none to a quarter turn is
  // pi / 4.
  EXPECT_NEAR(std::atan2(out.rotation[2] / n, out.rotation[3] / n) * 2, 0.7853982f, 2e-3f);
  EXPECT_FLOAT_EQ(out.scale[0], 1.5f);
  // Only x, y and z of the scale are blended; its w keeps the 7.
  EXPECT_EQ(out.scale[3], 7.0f);
  EXPECT_FLOAT_EQ(out.translation[1], 0.5f);
  Matrix44 m{};
  motion_->SampleTrackMatrix(&m, 1, end);
  EXPECT_NEAR(m.m[0][1], 2.0f, 1e-4f);  // x turned to y, then scaled by 2
  EXPECT_NEAR(m.m[1][0], -2.0f, 1e-4f);
  // The scale acts on the rotation rows alone: the translation stays 1 and does not become 2.
  EXPECT_EQ(m.m[3][1], 1.0f);
  EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST_F(MotionData2Test, KeyLookupCameraAndPointSamplers) {
  Motion2Content content;
  // The track's key is 5 while its index is 0, which separates lookup by key from lookup by index.
  content.tracks.push_back(
      {5,
       {fixtures::LinearChannel(0, {{0, {1, 2, 3}}, {30, {1, 2, 3}}}),
        fixtures::LinearChannel(1, {{0, {0, 0, 0}}, {30, {3, 6, 9}}}),
        fixtures::LinearChannel(2, {{0, {0.5f, 0.25f, 2}}, {30, {0.5f, 0.25f, 2}}})}});
  ASSERT_TRUE(LoadMotion(content));
  Vector4 at{};
  ASSERT_TRUE(motion_->SampleTranslationByKey(&at, 5, 0.5f));
  // Half a second is frame 15 of 30, halfway from 0 to 6.
  EXPECT_FLOAT_EQ(at.y, 3.0f);
  EXPECT_EQ(at.w, 1.0f);
  EXPECT_FALSE(motion_->SampleTranslationByKey(&at, 6, 0.5f));
  Vector4 eye{}, target{0, 0, 0, 4};
  float roll = 0, fov = 0;
  // For a camera the three channels are read as eye, target, and a pair with roll in x and the
  // field of view in y. The eye's w is set to 1, while the target's w keeps what the caller had,
  // here 4.
  motion_->SampleCameraTrack2(&eye, &target, &roll, &fov, nullptr, 0, 30u << 16);
  EXPECT_EQ(eye.z, 3.0f);
  EXPECT_EQ(eye.w, 1.0f);
  EXPECT_EQ(target.z, 9.0f);
  EXPECT_EQ(target.w, 4.0f);
  EXPECT_EQ(roll, 0.5f);
  EXPECT_EQ(fov, 0.25f);
  // One point is three floats, taken here from the track's first channel.
  float points[3] = {};
  motion_->SampleTrackPoints(points, 1, 0);
  EXPECT_EQ(points[2], 3.0f);
}

using Motion2FileTest = fstest::FsFixture;

TEST_F(Motion2FileTest, LoadsFromAFileOfTheEngineFileSystem) {
  const std::vector<uint8_t> bytes = fixtures::BuildMotion2File(fixtures::BendMotion2());
  folder_.Write("bend.bin", bytes);
  // No heap is passed in this form, and the result still has to be released by the caller.
  CMotionData2* motion = CMotionData2::LoadFromFile("host:bend.bin");
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->TrackCount(), 2);
  motion->Release();
  EXPECT_EQ(CMotionData2::LoadFromFile("host:missing.bin"), nullptr);
  // One byte short: the file route refuses a cut file just as loading from memory does, and a
  // missing file also gives null.
  folder_.Write("cut.bin", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
  EXPECT_EQ(CMotionData2::LoadFromFile("host:cut.bin"), nullptr);
}

}  // namespace
}  // namespace obgl
