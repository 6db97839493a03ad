// Motions of the "_A1G" file: skeletal animations, camera paths and animated lights kept as
// the file's one memory image and sampled in place. Every animated quantity is a piecewise
// cubic curve over time, one per component; lists hold (key, track) entries, tracks hold
// their components' coefficient blocks and segment end times. Beside the image the loader
// keeps, per entry, which of its track's curves share their key times.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

class CModelData;
struct BoneTransform;
struct SkeletonHeader;

// The versions the loader reads, as the stored digits read as a little-endian word.
enum class MotionVersion : uint32_t {
  k0042 = 0x30303432u,  // "2400"
  k0045 = 0x30303435u,  // "5400"
};

// Track types of the file; the bone types give which of scale, rotation (Euler angles or a
// quaternion) and translation the track animates.
enum class MotionTrackType : uint32_t {
  kBind = 0,
  kEuler = 1,
  kQuat = 2,
  kEulerMove = 3,
  kQuatMove = 4,
  kScaleEulerMove = 5,
  kScaleQuatMove = 6,
  kScaleEuler = 7,
  kScaleQuat = 8,
  kCamera = 101,
  kCameraExtra = 102,
  kDirectionalLight = 201,
  kPointLight = 202,
  kSpotLight = 203,
  kScalar = 401,
};

// Motion kind (header byte 12) of a morph-weight motion: list 0 holds one scalar track per
// weight.
inline constexpr uint8_t kMorphWeightMotionKind = 4;
// The amount taken off the header's duration: clamped times stay below the last end time of
// a curve that ends at the nominal duration.
inline constexpr float kMotionDurationMargin = 1.1920929e-5f;

// One track of the image: its type and per component {key count, data position}.
class MotionTrack {
 public:
  explicit MotionTrack(const uint8_t* base, uint32_t sharedTimes = 0)
      : base_(base), sharedTimes_(sharedTimes) {}
  uint32_t Type() const;
  // The component's value at time x: segment search, then the cubic of that segment. A
  // component without keys gives `fallback`.
  float Evaluate(uint32_t component, float x, float fallback = 0.0f) const;
  const uint8_t* Base() const { return base_; }
  // Bit c: component c has keys and its end times are, bit for bit, those of the nearest
  // component before it with keys, so that a bone sample searches their segment once. The
  // loader finds them for every entry's track (EntryTrack); 0 is always right.
  uint32_t SharedTimes() const { return sharedTimes_; }

 private:
  const uint8_t* base_;
  uint32_t sharedTimes_;
};

// The light records that the light tracks fill: four floats a row.
struct S_DIRECTIONAL_LIGHT_RECORD {
  Vector4 direction;  // normalised, w = 0
  Vector4 colour;
};
struct S_POINT_LIGHT_RECORD {
  Vector4 rows[4];  // rows 0..2 from the track's x, y, z triples; row 3 the range terms
};
struct S_SPOT_LIGHT_RECORD {
  Vector4 position;
  Vector4 direction;  // normalised, w = 0
  Vector4 rows[3];    // row 2 of these is the range row
  Vector4 cone;       // a, b, k, k cos(b / 2)
  // Stores the cone angles a and b with k = 1 / (cos(b / 2) - cos(a / 2)) and k cos(b / 2).
  void SetSpotCone(float a, float b);
};
// The range row {1, 0, (1 - b) / (a^2 b), a^2} of range a and falloff b.
Vector4 LightRangeRow(float range, float falloff);
inline void SetLightRange(S_POINT_LIGHT_RECORD* light, float range, float falloff) {
  light->rows[3] = LightRangeRow(range, falloff);
}
inline void SetLightRange(S_SPOT_LIGHT_RECORD* light, float range, float falloff) {
  light->rows[2] = LightRangeRow(range, falloff);
}

// The working record of bone sampling: sampled values and, per part, where the value to use
// lies (the sample or the bind pose's bone record).
struct TrackSample {
  Vector4 scale{};
  Vector4 rotation{};
  Vector4 translation{};
  const SkeletonHeader* skeleton = nullptr;
  const BoneTransform* bones = nullptr;
  uint32_t list = 0;
  const float* useScale = nullptr;
  const float* useRotation = nullptr;
  const float* useTranslation = nullptr;
  int32_t bone = -1;
};

// A bone's parts sampled by value (SampleBoneParts); the fourth words are the bind
// record's, as in a sample.
struct BoneParts {
  Vector4 scale{};
  Vector4 rotation{};
  Vector4 translation{};
};
// The segment of a curve a search found at a time, and the local time in it; `found` once a
// search has filled it. Curves with the same end times take it at that time unsearched.
struct CurveSegmentMemo {
  uint32_t k = 0;
  float t = 0.0f;
  bool found = false;
};

// What SampleBoneParts gave: nothing (a track type that samples no bone), the bind
// rotation, a sampled quaternion still to be normalised, or Euler angles.
enum class BonePartsKind : uint8_t { kNone, kBindRotation, kSampledQuaternion, kEuler };

class CMotionData final : public CResource {
 public:
  // The motion with a count of 1, or null; a null allocator means the engine system's.
  static CMotionData* Load(IInputStream& stream, IMemoryAllocator* allocator);
  // True unless the header's version is 0042..0045.
  static bool IsUnsupportedVersion(const uint8_t* header);
  void Destroy() override;

  const uint8_t* Image() const { return image_; }
  uint8_t Kind() const { return image_[12]; }
  bool HasQuaternions() const { return (image_[13] & 0x20u) != 0; }
  bool UsesScale() const { return (image_[13] & 0x10u) != 0; }
  // The shape part a morph-weight motion drives.
  uint8_t ShapePart() const { return image_[15]; }
  // The duration less the margin; sampling clamps times to [0, Duration()].
  float Duration() const { return duration_; }
  float ClampTime(float time) const;

  // Lists: those the list table holds (the file gives no count: the table ends at the
  // first list or at an entry that names no list).
  uint32_t ListCount() const { return listCount_; }
  // 0 for a list past the count.
  uint32_t EntryCount(uint32_t list) const;
  uint32_t EntryKey(uint32_t list, uint32_t entry) const;
  MotionTrack EntryTrack(uint32_t list, uint32_t entry) const;
  // The bone index of entry's key in a skeleton, or -1.
  int32_t EntryBone(uint32_t list, uint32_t entry, const SkeletonHeader& skeleton) const;

  // Binds a sample to a list and a skeleton with its bind-pose bone records.
  void BindSample(TrackSample* sample, uint32_t list, const SkeletonHeader* skeleton,
                  const BoneTransform* bones) const;
  // Samples the track for `bone` at time x (unclamped) into the sample; true when the
  // rotation it points at is a quaternion (the bind pose's, or a quaternion track's),
  // false for Euler angles. An unknown type changes nothing and answers true.
  static bool SampleBoneTrack(TrackSample* sample, const MotionTrack& track, int32_t bone, float x);
  // The same parts by value: each part the track animates at time x (unclamped), the bind
  // record's for the rest, as SampleBoneTrack's sample and bind record give them; a sampled
  // quaternion is left as the curves give it, for NormaliseSampledRotation. Poses sample a
  // run of bones this way and normalise afterwards, so that no value is read back while
  // its parts are still being stored. `listSegment` (for the tracks of a list that shares
  // its key times, all sampled at the same x) carries the segment one search found to the
  // next tracks.
  static BonePartsKind SampleBoneParts(const MotionTrack& track, const BoneTransform& bind, float x,
                                       BoneParts* out, CurveSegmentMemo* listSegment = nullptr);
  // Whether every curve with keys of every entry of the list has, bit for bit, the same end
  // times (the loader finds it): one segment search then serves all of them at a time.
  bool ListSharesKeyTimes(uint32_t list) const {
    return list < listCount_ && listSharesTimes_[list] != 0;
  }
  // A sampled quaternion of unit length; the fallback (the bind rotation) for one of zero
  // or undefined length.
  static void NormaliseSampledRotation(Vector4* q, const float* fallback) {
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (!(length > 0.0f)) {
      *q = {fallback[0], fallback[1], fallback[2], fallback[3]};
      return;
    }
    *q = {q->x / length, q->y / length, q->z / length, q->w / length};
  }
  // Samples the entry of `list` whose key is `key` at the clamped time into out; false (out
  // unchanged) when no entry has the key or the key has no bone in the skeleton.
  bool SampleBoneById(BoneTransform* out, const SkeletonHeader& skeleton,
                      const BoneTransform* bones, uint32_t list, float time, uint32_t key) const;
  // The same on the skeleton of a model's primary mesh group; false without one.
  bool SampleBoneById(BoneTransform* out, const CModelData& model, uint32_t group, uint32_t list,
                      float time, uint32_t key) const;

  // Camera track `track` of `list` (types 101 and 102; others write nothing); the time is
  // not clamped. Any scalar output may be null.
  void SampleCameraTrack(uint32_t list, Vector4* eye, Vector4* target, float* scalar1,
                         float* scalar2, float* scalar3, uint32_t track, float time) const;
  // Light tracks of list 0 at the clamped time; a track of another type writes nothing.
  void SampleDirectionalLightTrack(S_DIRECTIONAL_LIGHT_RECORD* out, uint32_t track,
                                   float time) const;
  void SamplePointLightTrack(S_POINT_LIGHT_RECORD* out, uint32_t track, float time) const;
  void SampleSpotLightTrack(S_SPOT_LIGHT_RECORD* out, uint32_t track, float time) const;
  // Scalar track `track` of list 0 (type 401); false (out unchanged) for another type.
  bool SampleScalarTrack(float* out, uint32_t track, float time) const;

 private:
  CMotionData(IMemoryAllocator* allocator, uint8_t* image, uint32_t listCount,
              uint32_t* entryTables);
  ~CMotionData() override = default;
  // The track of entry `track` of `list` when it has the given type.
  bool TrackOfType(uint32_t list, uint32_t track, MotionTrackType type, MotionTrack* out) const;
  const uint8_t* ListBase(uint32_t list) const;

  IMemoryAllocator* allocator_;
  uint8_t* image_;
  uint32_t listCount_;
  float duration_;
  // One block from the allocator (null without lists): per list the index of its first
  // entry in the shared key times, per list whether it shares its key times, then
  // MotionTrack::SharedTimes of every entry.
  uint32_t* entryTables_;
  const uint32_t* listFirst_;
  const uint32_t* listSharesTimes_;
  const uint32_t* sharedTimes_;
};

// The segment of a curve whose end times are `ends` (n of them) that holds time x: the first
// whose end is greater than x, the last one past the last end. The local time t in [0, 1]
// goes to *t (0 for a segment of zero length).
uint32_t FindCurveSegment(uint32_t n, const float* ends, float x, float* t);

}  // namespace obgl
