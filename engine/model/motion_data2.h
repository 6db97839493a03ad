// Motions of the compact "_A2G" file: per track up to three channels (rotation as a
// rotation vector, translation, scale), each a list of segments at integer frames whose
// values are cubics packed into 32-byte keys with shared exponents. Times become 16.16
// fixed-point frame positions; a family of samplers writes a track into a bone transform or
// a matrix, optionally blending over what is there and taking missing channels from a
// reference pose.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

struct BoneTransform;

// The versions the loader reads, as the stored digits read as a little-endian word.
enum class Motion2Version : uint32_t {
  k0010 = 0x30303130u,  // "0100": the track word is the track count
  k0020 = 0x30303230u,  // "0200": likewise
  k0030 = 0x30303330u,  // "0300": track word as 0040, 20-byte header
  k0040 = 0x30303430u,  // "0400": 24-byte header with the kept word
};

enum class Motion2Channel : uint16_t { kRotation = 0, kTranslation = 1, kScale = 2 };

// Flags of a morph-weight motion, whose kept header byte names the shape part it drives.
inline constexpr uint16_t kMorphWeightMotion2Flags = 2;
// At or below this length a rotation vector is no turn.
inline constexpr float kRotVecEpsilon = 1.1920929e-5f;

// Rotation vector (axis x angle) to quaternion, and back (w = 0); the matrix of the turn.
Vector4 RotVecToQuat(const Vector4& v);
Vector4 QuatToRotVec(const Vector4& q);
void RotVecToMatrix(Matrix44* out, const Vector4& v);
// Interpolates two rotation vectors through their quaternions.
Vector4 SlerpRotVec(const Vector4& a, const Vector4& b, float x);
Vector4 Lerp4(const Vector4& a, const Vector4& b, float x);
// Component c (0 x, 1 y, 2 z) of a packed 64-bit key word: a signed 20-bit value times
// 2^(e - 15).
float DecodePackedComponent(uint64_t word, int c);

class CMotionData2 final : public CResource {
 public:
  // The motion with a count of 1, or null; a null allocator means the engine system's.
  static CMotionData2* Load(IInputStream& stream, IMemoryAllocator* allocator);
  static CMotionData2* LoadFromFile(const char* path);
  // 0 for 0040, 2 for 0010..0030, 1 for anything else.
  static int GetVersionClass(uint32_t version);
  void Destroy() override;

  float FrameRate() const { return frameRate_; }
  uint16_t FrameCount() const { return frameCount_; }
  uint16_t TrackCount() const { return trackCount_; }
  uint16_t Flags() const { return flags_; }
  uint16_t KeptByte() const { return keptByte_; }
  bool IsMorphWeightMotion() const { return flags_ == kMorphWeightMotion2Flags; }
  uint32_t TrackKey(uint32_t track) const { return (descriptors_[track] >> 4) & 0xFFFu; }

  // truncate(rate x max(time, 0) x 65536), at most F x 65536.
  uint32_t FramePosition(float time) const;
  // The value of channel `channel` of `track` at a frame position.
  Vector4 DecodeChannel(uint32_t track, uint32_t channel, uint32_t position) const;

  // The samplers. `reference` is the reference pose (bone records, or for the rotation-
  // vector samplers a copy turned into rotation vectors) and `bone` the slot in it.
  void BlendTrackQuatBind(BoneTransform* out, uint32_t track, uint32_t position, float x,
                          const BoneTransform* reference, int32_t bone) const;
  void BlendTrackQuat(BoneTransform* out, uint32_t track, uint32_t position, float x) const;
  void BlendTrackRotVecBind(BoneTransform* out, uint32_t track, uint32_t position, float x,
                            const BoneTransform* reference, int32_t bone) const;
  void BlendTrackRotVec(BoneTransform* out, uint32_t track, uint32_t position, float x) const;
  void SampleTrackQuatBind(BoneTransform* out, uint32_t track, uint32_t position,
                           const BoneTransform* reference, int32_t bone) const;
  void SampleTrackQuat(BoneTransform* out, uint32_t track, uint32_t position) const;
  void SampleTrackRotVecBind(BoneTransform* out, uint32_t track, uint32_t position,
                             const BoneTransform* reference, int32_t bone) const;
  void SampleTrackRotVec(BoneTransform* out, uint32_t track, uint32_t position) const;
  // Scale, quaternion and translation as a matrix, missing channels from the reference.
  void SampleTrackMatrixBind(Matrix44* out, uint32_t track, uint32_t position,
                             const BoneTransform* reference, int32_t bone) const;
  // The turn of the rotation vector (identity without one), the translation row (kept
  // without one), then the scaling applied first when the track has a scale.
  void SampleTrackMatrix(Matrix44* out, uint32_t track, uint32_t position) const;

  // The first translation channel of the track whose key is `key`, at the time's frame
  // position, with w = 1; false when no track or channel is found.
  bool SampleTranslationByKey(Vector4* out, uint32_t key, float time) const;
  // Rotation-type channel: the eye (w = 1); translation type: the target; scale type: the
  // three scalars. Any output may be null.
  void SampleCameraTrack2(Vector4* eye, Vector4* target, float* scalar1, float* scalar2,
                          float* scalar3, uint32_t track, uint32_t position) const;
  // The first channel of tracks 0..count-1 as three floats each.
  void SampleTrackPoints(float* points, uint32_t count, uint32_t position) const;

 private:
  struct Sampler;
  CMotionData2(IMemoryAllocator* allocator, void* block);
  ~CMotionData2() override = default;
  const uint8_t* Channel(uint32_t track, uint32_t channel) const;
  uint32_t ChannelCount(uint32_t track) const { return descriptors_[track] & 0xFu; }
  void Run(const Sampler& sampler, BoneTransform* out, uint32_t track, uint32_t position, float x,
           const BoneTransform* reference) const;

  IMemoryAllocator* allocator_;
  void* block_;
  float frameRate_ = 0;
  uint16_t frameCount_ = 0;
  uint16_t flags_ = 0;
  uint16_t trackCount_ = 0;
  uint16_t keptByte_ = 0;
  const uint32_t* descriptors_ = nullptr;
  const uint8_t* channels_ = nullptr;
  uint32_t channelBytes_ = 0;
  const uint64_t* keys_ = nullptr;
  uint32_t keyCount_ = 0;
  // Every channel has the same segment count and start frames (the loader finds it).
  bool sameStarts_ = false;
};

}  // namespace obgl
