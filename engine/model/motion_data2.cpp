// The "_A2G" loader with its checks of every descriptor and channel, the packed-key
// decoder and the sampler family.
#include "engine/model/motion_data2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/math/fast_trig.h"
#include "engine/math/transform_math.h"
#include "engine/model/model_tables.h"

namespace obgl {

namespace {

constexpr S_ALLOCATION_TAG kMotion2Tag{7, 0};
constexpr uint8_t kMotion2Magic[4] = {'_', 'A', '2', 'G'};
// One key is four packed 64-bit words, the coefficients of one cubic segment for all three
// components.
constexpr uint32_t kPackedKeyBytes = 32;
// The rotation the samplers without a reference pose write for a track without one.
constexpr Vector4 kNoRotation{1.0f, 1.0f, 1.0f, 0.0f};

// Copies through memcpy because 32-bit fields are read out of byte tables, where a direct pointer
// cast would break the aliasing and alignment rules.
template <class T>
T Motion2Read(const uint8_t* p) {
  T v{};
  std::memcpy(&v, p, sizeof v);
  return v;
}

Vector4 FromFloats(const float* f) { return {f[0], f[1], f[2], f[3]}; }
void ToFloats(float* f, const Vector4& v) {
  f[0] = v.x;
  f[1] = v.y;
  f[2] = v.z;
  f[3] = v.w;
}

// The fourth word stays out, so for a unit quaternion this is the sine of half its angle.
float Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Every channel of every track lies in the channel table, its types come in the order
// rotation, translation, scale, and its keys lie in the key table.
bool Motion2TracksFit(const uint32_t* descriptors, uint32_t trackCount, const uint8_t* channels,
                      uint64_t channelBytes, uint64_t keyCount) {
  for (uint32_t i = 0; i < trackCount; ++i) {
    // The low four bits of a descriptor count the track's channels and the high sixteen place the
    // first one in 4-byte units: 0x00030002 means two channels starting at byte 12.
    const uint32_t count = descriptors[i] & 0xFu;
    if (count < 1 || count > 3) return false;
    // Kept in 64 bits so that the additions below cannot wrap and slip past the bounds tests.
    uint64_t at = uint64_t{descriptors[i] >> 16} * 4;
    int previousType = -1;
    for (uint32_t c = 0; c < count; ++c) {
      // The 8-byte channel head must lie in the table before its type, segment count and first key
      // are read.
      if (at + 8 > channelBytes) return false;
      const int type = Motion2Read<uint16_t>(channels + at);
      const uint32_t segments = Motion2Read<uint16_t>(channels + at + 2);
      const uint64_t firstKey = Motion2Read<uint32_t>(channels + at + 4);
      // Strictly rising types also mean that no type occurs twice. Run depends on this: it asks
      // once for each type in this order, so a channel out of order would be passed over.
      if (type <= previousType || type > 2) return false;
      previousType = type;
      // The head is followed by one 16-bit start frame per segment, padded to a multiple of four
      // bytes: three segments take 8 + 8 = 16 bytes.
      at += 8 + uint64_t{(segments + 1) / 2} * 4;
      // A channel with no segments still needs one key, because the search then answers index 0
      // and that key is decoded.
      if (at > channelBytes || firstKey + std::max<uint32_t>(segments, 1) > keyCount) {
        return false;
      }
    }
  }
  return true;
}

// Whether every channel of every (checked) track has, byte for byte, the segment count and
// start frames of the first: a frame position then lies in the same segment of all of them.
bool ChannelsShareStarts(const uint32_t* descriptors, uint32_t trackCount,
                         const uint8_t* channels) {
  // Stays null when there are no tracks, and the answer is then true. The walk has no bounds tests
  // of its own, so the descriptors must have passed Motion2TracksFit.
  const uint8_t* first = nullptr;
  for (uint32_t i = 0; i < trackCount; ++i) {
    const uint8_t* ch = channels + size_t{descriptors[i] >> 16} * 4;
    for (uint32_t c = 0; c < (descriptors[i] & 0xFu); ++c) {
      const uint32_t segments = Motion2Read<uint16_t>(ch + 2);
      if (first == nullptr) first = ch;
      // The counts are compared first, so the byte comparison stays inside both channels. Padding
      // after an odd number of start frames is not compared.
      if (Motion2Read<uint16_t>(first + 2) != segments ||
          std::memcmp(first + 8, ch + 8, size_t{segments} * 2) != 0) {
        return false;
      }
      ch += 8 + size_t{(segments + 1u) / 2} * 4;
    }
  }
  return true;
}

// 2^(e - 15) for the 4-bit exponent e.
constexpr float kPackedScales[16] = {1.0f / 32768, 1.0f / 16384, 1.0f / 8192, 1.0f / 4096,
                                     1.0f / 2048,  1.0f / 1024,  1.0f / 512,  1.0f / 256,
                                     1.0f / 128,   1.0f / 64,    1.0f / 32,   1.0f / 16,
                                     1.0f / 8,     1.0f / 4,     1.0f / 2,    1.0f};

// The three components of a packed word or of a channel's value, by value: the decoders
// are inlined into the samplers, so that the values stay in registers instead of passing
// through small arrays that are read back at once.
struct Packed3 {
  float x, y, z;
};

// The three signed 20-bit components of a packed word, scaled by its exponent.
inline Packed3 DecodePackedWord(uint64_t word) {
  // From the top, the word holds 4 bits of exponent, then 20 bits each of x, y and z. For
  // 0xF0000100001FFFFF the exponent is 15 (scale 1) and the result is (1, 1, -1).
  const auto lo = static_cast<uint32_t>(word);
  const auto hi = static_cast<uint32_t>(word >> 32);
  // The shift leaves 0 to 15, so the index cannot leave the table.
  const float scale = kPackedScales[hi >> 28];
  // Each value moved to the top 20 bits of a word, then shifted back with its sign.
  const int32_t x = static_cast<int32_t>(hi << 4) >> 12;
  // y straddles the two halves: its upper 8 bits are the lowest of hi, its lower 12 the highest of
  // lo.
  const int32_t y = static_cast<int32_t>(((hi & 0xFFu) << 24) | ((lo >> 20) << 12)) >> 12;
  const int32_t z = static_cast<int32_t>(lo << 12) >> 12;
  return {static_cast<float>(x) * scale, static_cast<float>(y) * scale,
          static_cast<float>(z) * scale};
}

// The segment of a channel that holds a frame position, and the local time in it.
struct ChannelSegment {
  uint32_t index = 0;
  float t = 0.0f;
};

// The segment of the channel at `ch` holding a frame position: found by halves over the
// segments' start frames, with its local time.
inline ChannelSegment FindChannelSegment(const uint8_t* ch, uint32_t frameCount,
                                         uint32_t position) {
  // The segment count may be 0 or 1; the loop below then does not run and segment 0 is the answer.
  const uint32_t k = Motion2Read<uint16_t>(ch + 2);
  auto start = [&](uint32_t i) { return uint32_t{Motion2Read<uint16_t>(ch + 8 + i * 2)}; };
  // A position is 16.16 fixed point: the whole frame in the upper half, the fraction in the lower.
  const uint32_t frame = position >> 16;
  uint32_t lo = 0;
  // The answer stays within the n segments from lo on. With starts 0, 10, 25 and frame 12, mid 1
  // is taken (lo = 1, n = 2), then mid 2 is refused (n = 1), which leaves segment 1. The start
  // frames must ascend for this to hold.
  for (uint32_t n = k; n > 1;) {
    const uint32_t mid = lo + n / 2;
    if (frame >= start(mid)) {
      lo = mid;
      n = (n + 1) / 2;
    } else {
      n /= 2;
    }
  }
  // Without segments the single key spans the whole motion, from frame 0 to the frame count.
  const int64_t segmentStart = k > 0 ? start(lo) : 0;
  // The file stores only starts, so a segment ends where the next begins and the last one ends at
  // the frame count.
  const int64_t segmentEnd = lo + 1 < k ? start(lo + 1) : frameCount;
  float t = 0.0f;
  // A segment of no length keeps t at 0, which avoids a division by zero.
  if (segmentEnd > segmentStart) {
    // Signed 64-bit arithmetic, since the difference is negative before the first start and a
    // frame shifted by 16 can exceed 31 bits. Position 12.5 in a segment from 10 to 25 gives 2.5 /
    // 15, about 0.167.
    t = static_cast<float>(int64_t{position} - (segmentStart << 16)) /
        static_cast<float>((segmentEnd - segmentStart) << 16);
    // Positions before the first start or past the end hold the curve's end values instead of
    // extrapolating the cubic.
    t = std::clamp(t, 0.0f, 1.0f);
  }
  return {lo, t};
}

// The value of the channel at `ch` in one of its segments: the cubic of the segment's four
// packed words.
inline Packed3 DecodeChannelSegment(const uint8_t* ch, const uint64_t* keys,
                                    const ChannelSegment& segment) {
  const uint32_t firstKey = Motion2Read<uint32_t>(ch + 4);
  const float t = segment.t;
  // Keys of one channel lie in a row, one per segment, so the segment index is added to the
  // channel's first key and then scaled by the four words of a key.
  const uint64_t* key = keys + size_t{firstKey + segment.index} * 4;
  const Packed3 w0 = DecodePackedWord(key[0]), w1 = DecodePackedWord(key[1]),
                w2 = DecodePackedWord(key[2]), w3 = DecodePackedWord(key[3]);
  // Word n holds the coefficients of t to the power n, so word 0 alone is the value at t = 0.
  // Coefficients 1, 2, 0, -1 at t = 0.5 give 1.875.
  auto cubic = [t](float a0, float a1, float a2, float a3) {
    return ((a3 * t + a2) * t + a1) * t + a0;
  };
  return {cubic(w0.x, w1.x, w2.x, w3.x), cubic(w0.y, w1.y, w2.y, w3.y),
          cubic(w0.z, w1.z, w2.z, w3.z)};
}

// The value of the channel at `ch` at a frame position.
inline Packed3 DecodeChannelAt(const uint8_t* ch, const uint64_t* keys, uint32_t frameCount,
                               uint32_t position) {
  return DecodeChannelSegment(ch, keys, FindChannelSegment(ch, frameCount, position));
}

// The channel after the one at `ch` in its track's run.
inline const uint8_t* NextChannel(const uint8_t* ch) {
  // Steps by the same padded size that Motion2TracksFit checked. After a track's last channel the
  // result may point past the table, so callers must test the channel count before reading there.
  return ch + 8 + size_t{(Motion2Read<uint16_t>(ch + 2) + 1u) / 2} * 4;
}

// The unit quaternion of a rotation vector; inlined into the samplers.
inline Vector4 QuatOfRotVec(float x, float y, float z) {
  // The vector's length is the angle in radians and its direction the axis: (0, 0, pi/2) becomes
  // about (0, 0, 0.707, 0.707).
  const float a = std::sqrt(x * x + y * y + z * z);
  float s = 0.0f, c = 1.0f;
  SinCos(a * 0.5f, &s, &c);
  // sin(a / 2) / a tends to 1/2 as the angle goes to zero; using that limit avoids dividing by
  // zero for a null rotation.
  const float k = a <= kRotVecEpsilon ? 0.5f : s / a;
  return {x * k, y * k, z * k, c};
}

// Gives null when no allocator was passed and no system exists; Load then fails before it
// allocates.
IMemoryAllocator* Motion2AllocatorOrDefault(IMemoryAllocator* allocator) {
  if (allocator != nullptr) return allocator;
  CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

}  // namespace

Vector4 RotVecToQuat(const Vector4& v) { return QuatOfRotVec(v.x, v.y, v.z); }

// The inverse of RotVecToQuat: atan2 recovers half the angle from its sine and cosine, and the
// division by n turns the vector part into the axis. Near zero the factor tends to 2, which
// matches the 0.5 used the other way.
Vector4 QuatToRotVec(const Vector4& q) {
  const float n = Length3(q);
  const float s = n <= kRotVecEpsilon ? 2.0f : 2.0f * std::atan2(n, q.w) / n;
  return {q.x * s, q.y * s, q.z * s, 0.0f};
}

void RotVecToMatrix(Matrix44* out, const Vector4& v) {
  // A turn too small to matter gives the identity directly.
  if (Length3(v) <= kRotVecEpsilon) {
    MatrixScaling(out, {1.0f, 1.0f, 1.0f, 1.0f});
    return;
  }
  MatrixFromTransform(out, nullptr, RotVecToQuat(v), {0.0f, 0.0f, 0.0f, 1.0f});
}

Vector4 SlerpRotVec(const Vector4& a, const Vector4& b, float x) {
  const Vector4 q = QuatSlerp(RotVecToQuat(a), RotVecToQuat(b), x);
  // Restores unit length, which the small-angle branch of QuatToRotVec needs because it takes the
  // vector part as the sine of the half angle.
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return QuatToRotVec({q.x / n, q.y / n, q.z / n, q.w / n});
}

// Blends the fourth word too, and does not clamp x: values outside 0 to 1 extrapolate.
Vector4 Lerp4(const Vector4& a, const Vector4& b, float x) {
  return {a.x + (b.x - a.x) * x, a.y + (b.y - a.y) * x, a.z + (b.z - a.z) * x,
          a.w + (b.w - a.w) * x};
}

// Decodes the whole word for one component; c values other than 0 and 1 give z.
float DecodePackedComponent(uint64_t word, int c) {
  const Packed3 v = DecodePackedWord(word);
  return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

// What one member of the sampler family does.
struct CMotionData2::Sampler {
  // The callers of Run fill these three flags by position, so their order must not change without
  // changing every call.
  bool rotationVector;  // else quaternion
  bool blend;
  // Only a missing rotation has a placeholder. Without a reference, a missing translation or scale
  // leaves what the output already held.
  bool reference;  // missing parts from the reference pose, else the placeholders
};

// Compares version words as numbers, so a word between the two limits also falls in class 2. Load
// rejects unlisted versions first and uses only whether the class is 0, which selects the longer
// header.
int CMotionData2::GetVersionClass(uint32_t version) {
  if (version == static_cast<uint32_t>(Motion2Version::k0040)) return 0;
  if (version >= static_cast<uint32_t>(Motion2Version::k0010) &&
      version <= static_cast<uint32_t>(Motion2Version::k0030)) {
    return 2;
  }
  return 1;
}

CMotionData2::CMotionData2(IMemoryAllocator* allocator, void* block)
    : allocator_(allocator), block_(block) {
  // The count starts at 1 for the caller of Load, who owns the new motion.
  refCount_ = 1;
}

// Reads the fixed parts first, sizes one block from them, reads the tables straight into it and
// checks them before the motion is handed out. Each failure returns null, and once the block
// exists it is released through Destroy.
CMotionData2* CMotionData2::Load(IInputStream& stream, IMemoryAllocator* allocator) {
  uint8_t head[8];
  if (stream.Read(head, 0, 8) != 8 || std::memcmp(head, kMotion2Magic, 4) != 0) return nullptr;
  const uint32_t version = Motion2Read<uint32_t>(head + 4);
  constexpr Motion2Version kKnown[] = {Motion2Version::k0010, Motion2Version::k0020,
                                       Motion2Version::k0030, Motion2Version::k0040};
  if (std::none_of(std::begin(kKnown), std::end(kKnown),
                   [&](Motion2Version v) { return static_cast<uint32_t>(v) == version; })) {
    return nullptr;
  }
  uint8_t header[24] = {};
  // Class 0 has four further header bytes, the first of which is kept below.
  const uint32_t headerBytes = GetVersionClass(version) == 0 ? 24 : 20;
  if (stream.Read(header, 0, headerBytes) != headerBytes) return nullptr;
  // The track word holds the track count in its upper 12 bits and flags in its lower 4.
  uint32_t trackWord = Motion2Read<uint16_t>(header + 10);
  if (version == static_cast<uint32_t>(Motion2Version::k0010) ||
      version == static_cast<uint32_t>(Motion2Version::k0020)) {
    // The count itself; the track word holds at most 4,095 tracks.
    if (trackWord > 0xFFFu) return nullptr;
    // Brings the older form into the newer layout with zero flags, so the code below handles one
    // form: a count of 50 becomes 800, and 800 >> 4 is 50 again.
    trackWord <<= 4;
  }
  const uint32_t trackCount = trackWord >> 4;
  const uint32_t channelBytes = Motion2Read<uint32_t>(header + 12);
  const uint32_t keyCount = Motion2Read<uint32_t>(header + 16);
  // Summed in 64 bits, because the key count times 32 alone can exceed 32 bits.
  const uint64_t dataBytes =
      uint64_t{trackCount} * 4 + channelBytes + uint64_t{keyCount} * kPackedKeyBytes;
  const uint64_t left = stream.BytesLeft();
  // A file too short for its own counts is refused before memory is requested; a stream of unknown
  // length is caught by the short reads below.
  if (left != IInputStream::kUnknownLength && dataBytes > left) return nullptr;
  // This bound also keeps the 32-bit byte counts passed to the reads from wrapping.
  if (dataBytes > UINT32_MAX) return nullptr;
  allocator = Motion2AllocatorOrDefault(allocator);
  if (allocator == nullptr) return nullptr;
  // The object, the descriptors, the channel table, then the keys at a 32-byte boundary
  // (found from the block's address, whatever alignment the allocator gave).
  const size_t objectBytes = (sizeof(CMotionData2) + 15) & ~size_t{15};
  // The extra 32 bytes leave room for moving the keys up by as much as 31 bytes to their boundary.
  const size_t total = objectBytes + trackCount * size_t{4} + channelBytes + kPackedKeyBytes +
                       keyCount * size_t{kPackedKeyBytes};
  void* block = allocator->AllocateAligned(total, 32, kMotion2Tag);
  if (block == nullptr) return nullptr;
  // Built before the tables are read, so that a failed read can go through Destroy, which needs
  // only the allocator and the block set here.
  auto* motion = new (block) CMotionData2(allocator, block);
  auto* bytes = static_cast<uint8_t*>(block);
  auto* descriptors = reinterpret_cast<uint32_t*>(bytes + objectBytes);
  uint8_t* channels = bytes + objectBytes + trackCount * size_t{4};
  // Rounds the address up to a multiple of 32: 0x1010 becomes 0x1020, while 0x1020 stays.
  const auto keysAt = (reinterpret_cast<uintptr_t>(channels + channelBytes) + 31) & ~uintptr_t{31};
  auto* keys = reinterpret_cast<uint8_t*>(keysAt);
  const uint32_t keyBytes = keyCount * kPackedKeyBytes;
  // The reads follow the file's order, and the first short one stops the rest.
  const bool read = stream.Read(descriptors, 0, trackCount * 4) == trackCount * 4 &&
                    stream.Read(channels, 0, channelBytes) == channelBytes &&
                    stream.Read(keys, 0, keyBytes) == keyBytes;
  // The samplers read channels and keys without bounds tests of their own, so this check must pass
  // before the motion is returned.
  if (!read || !Motion2TracksFit(descriptors, trackCount, channels, channelBytes, keyCount)) {
    motion->Destroy();
    return nullptr;
  }
  motion->frameRate_ = Motion2Read<float>(header + 4);
  motion->frameCount_ = Motion2Read<uint16_t>(header + 8);
  motion->flags_ = static_cast<uint16_t>(trackWord & 0xFu);
  motion->trackCount_ = static_cast<uint16_t>(trackCount);
  motion->keptByte_ = GetVersionClass(version) == 0 ? header[20] : 0;
  motion->descriptors_ = descriptors;
  motion->channels_ = channels;
  motion->channelBytes_ = channelBytes;
  motion->keys_ = reinterpret_cast<const uint64_t*>(keys);
  motion->keyCount_ = keyCount;
  // Must follow the check above, since it walks the channels by their stored offsets and counts.
  motion->sameStarts_ = ChannelsShareStarts(descriptors, trackCount, channels);
  return motion;
}

// Loads with the default allocator. The stream can be closed at once because the tables have been
// read into the motion's own block.
CMotionData2* CMotionData2::LoadFromFile(const char* path) {
  CSimpleFileInputStream stream;
  if (!stream.Open(path, 0, 0, 0)) return nullptr;
  CMotionData2* motion = Load(stream, nullptr);
  stream.Close();
  return motion;
}

void CMotionData2::Destroy() {
  // Both members are copied out first: the object lies inside the block, and its members may not
  // be read once the destructor has run. One Free then releases the object and its tables.
  IMemoryAllocator* allocator = allocator_;
  void* block = block_;
  this->~CMotionData2();
  allocator->Free(block);
}

// Turns seconds into a 16.16 frame position held within the motion: 1.5 seconds at 30 frames a
// second is frame 45, or 2949120.
uint32_t CMotionData2::FramePosition(float time) const {
  const float end = static_cast<float>(frameCount_) * 65536.0f;
  const float position = frameRate_ * std::max(time, 0.0f) * 65536.0f;
  // Written as a negated test so that a NaN also gives position 0.
  if (!(position > 0.0f)) return 0;
  // Clamped before the conversion, because converting a float too large for the integer type is
  // undefined. The largest frame count, 65535, still fits after the shift.
  if (position >= end) return static_cast<uint32_t>(frameCount_) << 16;
  return static_cast<uint32_t>(position);
}

// Channels vary in length, so the walk starts at the track's first one each time. Both indices
// must be in range; nothing is tested here.
const uint8_t* CMotionData2::Channel(uint32_t track, uint32_t channel) const {
  const uint8_t* at = channels_ + size_t{descriptors_[track] >> 16} * 4;
  for (uint32_t c = 0; c < channel; ++c) at = NextChannel(at);
  return at;
}

// An index out of range gives four zeros. Each call makes its own segment search, unlike Run,
// which can share one.
Vector4 CMotionData2::DecodeChannel(uint32_t track, uint32_t channel, uint32_t position) const {
  if (track >= trackCount_ || channel >= ChannelCount(track)) return {};
  const Packed3 v = DecodeChannelAt(Channel(track, channel), keys_, frameCount_, position);
  return {v.x, v.y, v.z, 0.0f};
}

// Flattened: the channel walk, the segment search and the decoders inlined into one body,
// which a pose calls once a bone.
[[gnu::flatten]] void CMotionData2::Run(const Sampler& sampler, BoneTransform* out, uint32_t track,
                                        uint32_t position, float x,
                                        const BoneTransform* reference) const {
  // A track past the count leaves the output as it was, even when there is a reference pose.
  if (track >= trackCount_) return;
  const uint32_t count = ChannelCount(track);
  const uint8_t* ch = Channel(track, 0);
  uint32_t c = 0;
  // Where every channel has the same start frames, the first channel's segment serves all.
  ChannelSegment segment;
  bool found = false;
  // The next channel's value when it has the given type; the walk then moves past it.
  auto next = [&](Motion2Channel type, Packed3* v) {
    // The count is tested before the type is read, since after the last channel ch may point past
    // the table. On a mismatch nothing moves, so the same channel is offered to the next type.
    if (c >= count || Motion2Read<uint16_t>(ch) != static_cast<uint16_t>(type)) return false;
    if (!found) {
      segment = FindChannelSegment(ch, frameCount_, position);
      // Stays false when the start frames differ, so each channel is then searched anew.
      found = sameStarts_;
    }
    *v = DecodeChannelSegment(ch, keys_, segment);
    ch = NextChannel(ch);
    ++c;
    return true;
  };
  Packed3 v{};
  if (next(Motion2Channel::kRotation, &v)) {
    // Taken before the output is overwritten. When blending, the output must already hold a
    // rotation in the sampler's own form, quaternion or rotation vector.
    const Vector4 current = FromFloats(out->rotation);
    Vector4 r{};
    if (sampler.rotationVector) {
      const Vector4 turn{v.x, v.y, v.z, 0.0f};
      r = sampler.blend ? SlerpRotVec(current, turn, x) : turn;
    } else {
      const Vector4 q = QuatOfRotVec(v.x, v.y, v.z);
      r = sampler.blend ? QuatSlerp(current, q, x) : q;
    }
    ToFloats(out->rotation, r);
  } else if (sampler.reference) {
    // A missing channel takes the reference unblended: x has no effect on this part, even in the
    // blending samplers.
    std::memcpy(out->rotation, reference->rotation, sizeof out->rotation);
  } else {
    ToFloats(out->rotation, kNoRotation);
  }
  if (next(Motion2Channel::kTranslation, &v)) {
    // This points into the output itself, which works because each component is read before it is
    // written. From 2 towards 6 at x = 0.25 gives 3.
    const float* was = out->translation;
    out->translation[0] = sampler.blend ? was[0] + (v.x - was[0]) * x : v.x;
    out->translation[1] = sampler.blend ? was[1] + (v.y - was[1]) * x : v.y;
    out->translation[2] = sampler.blend ? was[2] + (v.z - was[2]) * x : v.z;
    out->translation[3] = 1.0f;
  } else if (sampler.reference) {
    std::memcpy(out->translation, reference->translation, sizeof out->translation);
  }
  if (next(Motion2Channel::kScale, &v)) {
    // The fourth word is the record's own (a parent index in bone records).
    const float* was = out->scale;
    out->scale[0] = sampler.blend ? was[0] + (v.x - was[0]) * x : v.x;
    out->scale[1] = sampler.blend ? was[1] + (v.y - was[1]) * x : v.y;
    out->scale[2] = sampler.blend ? was[2] + (v.z - was[2]) * x : v.z;
  } else if (sampler.reference) {
    // Copies all four words, so here the fourth one does come from the reference record.
    std::memcpy(out->scale, reference->scale, sizeof out->scale);
  }
}

// The reference is an array of bone records; bone must be a valid index into it, as it is added to
// the pointer unchecked.
void CMotionData2::BlendTrackQuatBind(BoneTransform* out, uint32_t track, uint32_t position,
                                      float x, const BoneTransform* reference, int32_t bone) const {
  Run({false, true, true}, out, track, position, x, reference + bone);
}
// The null reference is not read, because the third flag is false.
void CMotionData2::BlendTrackQuat(BoneTransform* out, uint32_t track, uint32_t position,
                                  float x) const {
  Run({false, true, false}, out, track, position, x, nullptr);
}
void CMotionData2::BlendTrackRotVecBind(BoneTransform* out, uint32_t track, uint32_t position,
                                        float x, const BoneTransform* reference,
                                        int32_t bone) const {
  Run({true, true, true}, out, track, position, x, reference + bone);
}
void CMotionData2::BlendTrackRotVec(BoneTransform* out, uint32_t track, uint32_t position,
                                    float x) const {
  Run({true, true, false}, out, track, position, x, nullptr);
}
// The weight of 1 is only a filler: x is used solely when blending.
void CMotionData2::SampleTrackQuatBind(BoneTransform* out, uint32_t track, uint32_t position,
                                       const BoneTransform* reference, int32_t bone) const {
  Run({false, false, true}, out, track, position, 1.0f, reference + bone);
}
void CMotionData2::SampleTrackQuat(BoneTransform* out, uint32_t track, uint32_t position) const {
  Run({false, false, false}, out, track, position, 1.0f, nullptr);
}
void CMotionData2::SampleTrackRotVecBind(BoneTransform* out, uint32_t track, uint32_t position,
                                         const BoneTransform* reference, int32_t bone) const {
  Run({true, false, true}, out, track, position, 1.0f, reference + bone);
}
void CMotionData2::SampleTrackRotVec(BoneTransform* out, uint32_t track, uint32_t position) const {
  Run({true, false, false}, out, track, position, 1.0f, nullptr);
}

void CMotionData2::SampleTrackMatrixBind(Matrix44* out, uint32_t track, uint32_t position,
                                         const BoneTransform* reference, int32_t bone) const {
  // Starting from the reference record makes the result the bone's reference matrix when the track
  // is past the count, since the sampler then writes nothing.
  BoneTransform t = reference[bone];
  SampleTrackQuatBind(&t, track, position, reference, bone);
  const Vector4 scale = FromFloats(t.scale);
  MatrixFromTransform(out, &scale, FromFloats(t.rotation), FromFloats(t.translation));
}

void CMotionData2::SampleTrackMatrix(Matrix44* out, uint32_t track, uint32_t position) const {
  if (track >= trackCount_) return;
  const uint32_t count = ChannelCount(track);
  uint32_t c = 0;
  auto typeOf = [&](uint32_t i) { return Motion2Read<uint16_t>(Channel(track, i)); };
  // Saved because the rotation assignment replaces the whole matrix. A track without translation
  // thus keeps the caller's last row, which must be set beforehand.
  const float row3[4] = {out->m[3][0], out->m[3][1], out->m[3][2], out->m[3][3]};
  Matrix44 rotation{};
  if (c < count && typeOf(c) == static_cast<uint16_t>(Motion2Channel::kRotation)) {
    // The index moves on only when a channel is used, so the following tests look at the next
    // unused one.
    RotVecToMatrix(&rotation, DecodeChannel(track, c++, position));
  } else {
    MatrixScaling(&rotation, {1.0f, 1.0f, 1.0f, 1.0f});
  }
  *out = rotation;
  std::memcpy(out->m[3], row3, sizeof row3);
  if (c < count && typeOf(c) == static_cast<uint16_t>(Motion2Channel::kTranslation)) {
    const Vector4 t = DecodeChannel(track, c++, position);
    out->m[3][0] = t.x;
    out->m[3][1] = t.y;
    out->m[3][2] = t.z;
    out->m[3][3] = 1.0f;
  }
  if (c < count && typeOf(c) == static_cast<uint16_t>(Motion2Channel::kScale)) {
    const Vector4 s = DecodeChannel(track, c, position);
    const float scale[3] = {s.x, s.y, s.z};
    // Multiplies only the first three rows, which scales before the rotation for row vectors and
    // leaves the translation row unscaled.
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 4; ++k) out->m[r][k] *= scale[r];
    }
  }
}

bool CMotionData2::SampleTranslationByKey(Vector4* out, uint32_t key, float time) const {
  for (uint32_t track = 0; track < trackCount_; ++track) {
    // Only the first track with the key counts; later ones with the same key are not looked at.
    if (TrackKey(track) != key) continue;
    for (uint32_t c = 0; c < ChannelCount(track); ++c) {
      if (Motion2Read<uint16_t>(Channel(track, c)) !=
          static_cast<uint16_t>(Motion2Channel::kTranslation)) {
        continue;
      }
      const Vector4 v = DecodeChannel(track, c, FramePosition(time));
      *out = {v.x, v.y, v.z, 1.0f};
      return true;
    }
    // The matching track has no translation channel, so the search ends here with the output
    // unchanged.
    return false;
  }
  return false;
}

void CMotionData2::SampleCameraTrack2(Vector4* eye, Vector4* target, float* scalar1, float* scalar2,
                                      float* scalar3, uint32_t track, uint32_t position) const {
  if (track >= trackCount_) return;
  // Camera tracks reuse the three channel types: rotation carries the eye, translation the target
  // and scale the three scalars. An output whose channel is missing keeps its value.
  for (uint32_t c = 0; c < ChannelCount(track); ++c) {
    const Vector4 v = DecodeChannel(track, c, position);
    switch (static_cast<Motion2Channel>(Motion2Read<uint16_t>(Channel(track, c)))) {
      case Motion2Channel::kRotation:
        if (eye != nullptr) *eye = {v.x, v.y, v.z, 1.0f};
        break;
      case Motion2Channel::kTranslation:
        // The target keeps its own fourth word, whereas the eye's is set to 1.
        if (target != nullptr) *target = {v.x, v.y, v.z, target->w};
        break;
      case Motion2Channel::kScale:
        if (scalar1 != nullptr) *scalar1 = v.x;
        if (scalar2 != nullptr) *scalar2 = v.y;
        if (scalar3 != nullptr) *scalar3 = v.z;
        break;
    }
  }
}

void CMotionData2::SampleTrackPoints(float* points, uint32_t count, uint32_t position) const {
  // Writes three floats per track and leaves points past the track count untouched.
  for (uint32_t track = 0; track < std::min<uint32_t>(count, trackCount_); ++track) {
    // Takes the first channel whatever its type; the loader has made sure that each track has at
    // least one.
    const Vector4 v = DecodeChannel(track, 0, position);
    points[track * 3] = v.x;
    points[track * 3 + 1] = v.y;
    points[track * 3 + 2] = v.z;
  }
}

}  // namespace obgl
