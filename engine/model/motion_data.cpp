// The "_A1G" loader, its checks of every list and track against the image, and the
// samplers over the image.
#include "engine/model/motion_data.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/math/fast_trig.h"
#include "engine/model/model_data.h"
#include "engine/model/model_tables.h"

namespace obgl {

namespace {

constexpr S_ALLOCATION_TAG kMotionTag{7, 0};
constexpr uint32_t kMotionHeaderSize = 48;
constexpr uint32_t kMotionListTable = 32;
constexpr uint8_t kMotionMagic[4] = {'_', 'A', '1', 'G'};

uint32_t MotionWord(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}
float MotionFloat(const uint8_t* p) {
  float v = 0;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t MotionHalf(const uint8_t* p) {
  uint16_t v = 0;
  std::memcpy(&v, p, 2);
  return v;
}

// Components of each known track type; unknown types have none.
struct MotionTrackShape {
  uint32_t type;
  uint8_t components;
};
constexpr MotionTrackShape kMotionTrackShapes[] = {
    {0, 0}, {1, 3},   {2, 4},   {3, 6},   {4, 7},    {5, 9},    {6, 10},  {7, 6},
    {8, 7}, {101, 8}, {102, 9}, {201, 6}, {202, 13}, {203, 18}, {401, 1},
};
uint32_t MotionComponentCount(uint32_t type) {
  for (const MotionTrackShape& s : kMotionTrackShapes) {
    if (s.type == type) return s.components;
  }
  return 0;
}

// Where the bone types keep their parts among the components: first component of the
// scale, of the rotation (3 Euler angles or 4 quaternion values) and of the translation;
// -1 for a part taken from the bind pose.
struct BonePartLayout {
  int8_t scale;
  int8_t rotation;
  int8_t rotationCount;
  int8_t translation;
};
constexpr BonePartLayout kBonePartLayouts[] = {
    {-1, -1, 0, -1}, {-1, 0, 3, -1}, {-1, 0, 4, -1}, {-1, 0, 3, 3}, {-1, 0, 4, 4},
    {0, 3, 3, 6},    {0, 3, 4, 7},   {0, 3, 3, -1},  {0, 3, 4, -1},
};

// A component's data, {key count, position in blocks from the track}, lies in the image.
bool MotionComponentFits(uint64_t trackAt, uint32_t keys, uint32_t blocks, uint64_t size) {
  const uint64_t at = trackAt + uint64_t{blocks} * 16;
  return at + uint64_t{keys} * 20 <= size;
}

bool MotionTrackFits(const uint8_t* image, uint64_t size, uint64_t at) {
  if (at + 4 > size) return false;
  const uint32_t components = MotionComponentCount(MotionWord(image + at));
  if (at + 4 + uint64_t{components} * 8 > size) return false;
  for (uint32_t c = 0; c < components; ++c) {
    const uint8_t* pair = image + at + 4 + c * 8;
    if (!MotionComponentFits(at, MotionWord(pair), MotionWord(pair + 4), size)) return false;
  }
  return true;
}

bool MotionListFits(const uint8_t* image, uint64_t size, uint64_t at) {
  if (at + 4 > size) return false;
  const uint32_t count = MotionHalf(image + at);
  if (at + 4 + uint64_t{count} * 8 > size) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t track = at + uint64_t{MotionWord(image + at + 8 + i * 8)} * 16;
    if (!MotionTrackFits(image, size, track)) return false;
  }
  return true;
}

// The number of lists in the table, or -1 when a list or one of its tracks leaves the
// image. The table ends where the lowest list starts, or at an entry whose list would start
// inside the table or outside the image (the table's padding).
int64_t CountMotionLists(const uint8_t* image, uint64_t size) {
  uint64_t tableLimit = size;
  uint32_t count = 0;
  for (;;) {
    const uint64_t entryEnd = kMotionListTable + uint64_t{count + 1} * 4;
    if (entryEnd > tableLimit) break;
    const uint64_t at = kMotionListTable + uint64_t{MotionWord(image + entryEnd - 4)} * 16;
    if (at < entryEnd || at + 4 > size) break;
    if (!MotionListFits(image, size, at)) return -1;
    tableLimit = std::min(tableLimit, at);
    ++count;
  }
  return count;
}

// The first segment whose end is greater than x (the last one past the end) and the local
// time in it; a short curve is searched straight, a long one by halves.
inline uint32_t CurveSegment(uint32_t n, const float* ends, float x, float* t) {
  uint32_t k = 0;
  if (n <= 8) {
    while (k + 1 < n && !(x < ends[k])) ++k;
  } else {
    k = std::min<uint32_t>(static_cast<uint32_t>(std::upper_bound(ends, ends + n, x) - ends),
                           n - 1);
  }
  const float start = k == 0 ? 0.0f : ends[k - 1];
  const float length = ends[k] - start;
  const float local = length > 0.0f ? (x - start) / length : 0.0f;
  *t = std::clamp(local, 0.0f, 1.0f);
  return k;
}

IMemoryAllocator* MotionAllocatorOrDefault(IMemoryAllocator* allocator) {
  if (allocator != nullptr) return allocator;
  CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

Vector4 NormalisedDirection(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {x / length, y / length, z / length, 0.0f};
}

// Whether n end times are the same bits, compared two at a time.
bool SameEnds(uint32_t n, const uint8_t* a, const uint8_t* b) {
  uint32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    uint64_t x = 0, y = 0;
    std::memcpy(&x, a + i * 4, 8);
    std::memcpy(&y, b + i * 4, 8);
    if (x != y) return false;
  }
  return i == n || MotionWord(a + i * 4) == MotionWord(b + i * 4);
}

// The components of a checked track whose end times are, bit for bit, those of the nearest
// component before them that has keys (bit c for component c; see MotionTrack).
uint32_t TrackSharedTimes(const uint8_t* track) {
  const uint32_t components = MotionComponentCount(MotionWord(track));
  uint32_t shared = 0;
  uint32_t previousCount = 0;
  const uint8_t* previousEnds = nullptr;
  for (uint32_t c = 0; c < components; ++c) {
    const uint8_t* pair = track + 4 + c * 8;
    const uint32_t n = MotionWord(pair);
    if (n == 0) continue;
    const uint8_t* ends = track + uint64_t{MotionWord(pair + 4)} * 16 + uint64_t{n} * 16;
    if (n == previousCount && SameEnds(n, ends, previousEnds)) shared |= 1u << c;
    previousCount = n;
    previousEnds = ends;
  }
  return shared;
}

// The end times of a curve: their count and where they lie.
struct CurveEnds {
  uint32_t count = 0;
  const uint8_t* at = nullptr;
};

// Whether every component with keys of a checked track (whose shared times are `shared`) has
// the end times `ends`; `ends` is taken from the first such component when it has none yet.
bool SharesTimesWith(const uint8_t* track, uint32_t shared, CurveEnds* ends) {
  const uint32_t components = MotionComponentCount(MotionWord(track));
  for (uint32_t c = 0; c < components; ++c) {
    const uint8_t* pair = track + 4 + c * 8;
    const uint32_t n = MotionWord(pair);
    if (n == 0) continue;
    // The first keyed component: every later one with keys must share its times.
    uint32_t keyed = 0;
    for (uint32_t later = c + 1; later < components; ++later) {
      if (MotionWord(track + 4 + later * 8) != 0) keyed |= 1u << later;
    }
    if (shared != keyed) return false;
    const uint8_t* at = track + uint64_t{MotionWord(pair + 4)} * 16 + uint64_t{n} * 16;
    if (ends->at == nullptr) *ends = {n, at};
    return n == ends->count && SameEnds(n, at, ends->at);
  }
  return true;
}

// The segment and local time of the last component a bone sample searched.
using SegmentMemo = CurveSegmentMemo;

// Component `component` of the track at `base` at time x: segment search, then the cubic of
// that segment; `fallback` for a component without keys. A component whose bit is set in
// `sharedTimes` takes the memo's segment instead of searching: the caller evaluates every
// component before it, in order, with the same memo and x.
inline float EvaluateComponent(const uint8_t* base, uint32_t component, float x, float fallback,
                               uint32_t sharedTimes, SegmentMemo* memo) {
  const uint8_t* pair = base + 4 + component * 8;
  const uint32_t n = MotionWord(pair);
  if (n == 0) return fallback;
  const uint8_t* data = base + uint64_t{MotionWord(pair + 4)} * 16;
  if (((sharedTimes >> component) & 1u) == 0) {
    // The image is one block of 16-byte units, so the end times are aligned floats.
    const auto* ends = reinterpret_cast<const float*>(data + n * 16);
    memo->k = CurveSegment(n, ends, x, &memo->t);
    memo->found = true;
  }
  const float t = memo->t;
  const uint8_t* block = data + memo->k * 16;
  const float a = MotionFloat(block), b = MotionFloat(block + 4), c = MotionFloat(block + 8),
              d = MotionFloat(block + 12);
  return ((a * t + b) * t + c) * t + d;
}

// Components [first, first + count) of the track (count 3 or 4), every one with keys and
// the same key times, into out[0..3] (the fallback's fourth word past a count of 3): the
// segment of the first as EvaluateComponent finds it, then the cubics side by side, one lane
// a component, with the very products and sums EvaluateComponent makes one at a time.
inline void EvaluateSharedPart(const uint8_t* base, uint32_t first, uint32_t count, float x,
                               const float* fallback, uint32_t memoTimes, float* out,
                               SegmentMemo* memo) {
  const uint8_t* pair = base + 4 + first * 8;
  const uint32_t n = MotionWord(pair);
  if (((memoTimes >> first) & 1u) == 0) {
    const auto* ends = reinterpret_cast<const float*>(base + uint64_t{MotionWord(pair + 4)} * 16 +
                                                      uint64_t{n} * 16);
    memo->k = CurveSegment(n, ends, x, &memo->t);
    memo->found = true;
  }
  // Row c: component c's coefficients a, b, c, d of the segment (a fourth row for a count of
  // 3 repeats the first).
  auto row = [&](uint32_t c) {
    const uint8_t* at = base + 4 + (first + (c < count ? c : 0)) * 8;
    return base + uint64_t{MotionWord(at + 4)} * 16 + uint64_t{memo->k} * 16;
  };
#if defined(__SSE__)
  // Transposed, register 0 holds every component's a, and so on.
  const auto load = [&](uint32_t c) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(row(c)));
  };
  __m128 a = load(0), b = load(1), c = load(2), d = load(3);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  const __m128 t = _mm_set1_ps(memo->t);
  __m128 v =
      _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(a, t), b), t), c), t), d);
  if (count == 3) {
    // Lanes 0..2 of v, then the fallback's fourth word.
    const __m128 high = _mm_shuffle_ps(v, _mm_set1_ps(fallback[3]), _MM_SHUFFLE(0, 0, 2, 2));
    v = _mm_shuffle_ps(v, high, _MM_SHUFFLE(2, 0, 1, 0));
  }
  _mm_storeu_ps(out, v);
#else
  const float t = memo->t;
  for (uint32_t c = 0; c < count; ++c) {
    const uint8_t* k = row(c);
    out[c] = ((MotionFloat(k) * t + MotionFloat(k + 4)) * t + MotionFloat(k + 8)) * t +
             MotionFloat(k + 12);
  }
  if (count == 3) out[3] = fallback[3];
#endif
}

// A part of a bone track into out[0..3]: `count` components from `first`, the fallback's
// values for a component without keys and for the words past the count. Each word is
// stored as it is evaluated, straight into its place. The components whose bit is set in
// `memoTimes` take the memo's segment (the track's shared times, or every component when the
// memo holds the segment of times the whole list shares).
inline void EvaluatePart(const MotionTrack& track, int first, int count, float x,
                         const float* fallback, float* out, SegmentMemo* memo, uint32_t memoTimes) {
  // The components after the first share its key times (so all have keys): side by side.
  const auto from = static_cast<uint32_t>(first);
  const uint32_t after = ((1u << count) - 2u) << from;
  if (count >= 3 && (track.SharedTimes() & after) == after &&
      MotionWord(track.Base() + 4 + from * 8) != 0) {
    EvaluateSharedPart(track.Base(), from, static_cast<uint32_t>(count), x, fallback, memoTimes,
                       out, memo);
    return;
  }
  for (int c = 0; c < 4; ++c) {
    out[c] = c < count ? EvaluateComponent(track.Base(), static_cast<uint32_t>(first + c), x,
                                           fallback[c], memoTimes, memo)
                       : fallback[c];
  }
}

// Every layout's parts come in the order scale, rotation, translation of their components.
constexpr bool PartsInComponentOrder() {
  for (const BonePartLayout& l : kBonePartLayouts) {
    if (l.scale >= 0 && l.rotationCount > 0 && l.scale + 3 > l.rotation) return false;
    if (l.translation >= 0 && l.rotation + l.rotationCount > l.translation) return false;
  }
  return true;
}
static_assert(PartsInComponentOrder());

// The parts a bone track animates at time x into scale, rotation and translation, in the
// order of their components (so that shared key times are searched once); the others are
// left as they are. Null for a track type that samples no bone. With `listSegment`, the
// track's list shares one set of key times: a segment already found is taken without a
// search, else the one this track finds is kept there.
const BonePartLayout* SampleAnimatedParts(const MotionTrack& track, const BoneTransform& bind,
                                          float x, Vector4* scale, Vector4* rotation,
                                          Vector4* translation, CurveSegmentMemo* listSegment) {
  const uint32_t type = track.Type();
  if (type >= std::size(kBonePartLayouts)) return nullptr;
  const BonePartLayout& layout = kBonePartLayouts[type];
  const bool known = listSegment != nullptr && listSegment->found;
  SegmentMemo memo = known ? *listSegment : SegmentMemo{};
  const uint32_t memoTimes = known ? ~0u : track.SharedTimes();
  if (layout.scale >= 0) {
    EvaluatePart(track, layout.scale, 3, x, bind.scale, &scale->x, &memo, memoTimes);
  }
  if (layout.rotationCount == 3) {
    // Euler angles: a component without keys is no turn about its axis.
    constexpr float kNoTurn[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    EvaluatePart(track, layout.rotation, 3, x, kNoTurn, &rotation->x, &memo, memoTimes);
  } else if (layout.rotationCount == 4) {
    EvaluatePart(track, layout.rotation, 4, x, bind.rotation, &rotation->x, &memo, memoTimes);
  }
  if (layout.translation >= 0) {
    EvaluatePart(track, layout.translation, 3, x, bind.translation, &translation->x, &memo,
                 memoTimes);
  }
  if (listSegment != nullptr && !known) *listSegment = memo;
  return &layout;
}

void CopyPart(const float* from, Vector4* to) {
  to->x = from[0];
  to->y = from[1];
  to->z = from[2];
  to->w = from[3];
}

}  // namespace

uint32_t FindCurveSegment(uint32_t n, const float* ends, float x, float* t) {
  return CurveSegment(n, ends, x, t);
}

uint32_t MotionTrack::Type() const { return MotionWord(base_); }

float MotionTrack::Evaluate(uint32_t component, float x, float fallback) const {
  SegmentMemo memo;
  return EvaluateComponent(base_, component, x, fallback, 0, &memo);
}

void S_SPOT_LIGHT_RECORD::SetSpotCone(float a, float b) {
  const float cosHalfB = FastCos(b * 0.5f);
  const float k = 1.0f / (cosHalfB - FastCos(a * 0.5f));
  cone = {a, b, k, k * cosHalfB};
}

Vector4 LightRangeRow(float range, float falloff) {
  const float squared = range * range;
  return {1.0f, 0.0f, (1.0f - falloff) / (squared * falloff), squared};
}

CMotionData::CMotionData(IMemoryAllocator* allocator, uint8_t* image, uint32_t listCount,
                         uint32_t* entryTables)
    : allocator_(allocator),
      image_(image),
      listCount_(listCount),
      duration_(MotionFloat(image + 16)),
      entryTables_(entryTables),
      listFirst_(entryTables),
      listSharesTimes_(entryTables != nullptr ? entryTables + listCount : nullptr),
      sharedTimes_(entryTables != nullptr ? entryTables + 2 * size_t{listCount} : nullptr) {
  refCount_ = 1;
}

bool CMotionData::IsUnsupportedVersion(const uint8_t* header) {
  const uint32_t version = MotionWord(header + 4);
  return version < static_cast<uint32_t>(MotionVersion::k0042) ||
         version > static_cast<uint32_t>(MotionVersion::k0045);
}

CMotionData* CMotionData::Load(IInputStream& stream, IMemoryAllocator* allocator) {
  uint8_t header[kMotionHeaderSize];
  if (stream.Read(header, 0, kMotionHeaderSize) != kMotionHeaderSize) return nullptr;
  if (std::memcmp(header, kMotionMagic, 4) != 0 || IsUnsupportedVersion(header)) return nullptr;
  const float duration = MotionFloat(header + 16) - kMotionDurationMargin;
  if (!(duration >= 0.0f)) return nullptr;
  std::memcpy(header + 16, &duration, 4);
  const uint64_t size = uint64_t{MotionWord(header + 8)} * 16;
  if (size < kMotionHeaderSize || size > UINT32_MAX - 64) return nullptr;
  const uint64_t left = stream.BytesLeft();
  if (left != IInputStream::kUnknownLength && size - kMotionHeaderSize > left) return nullptr;
  allocator = MotionAllocatorOrDefault(allocator);
  if (allocator == nullptr) return nullptr;
  // The image first, the object in the block's last bytes.
  const size_t objectAt = (static_cast<size_t>(size) + 15) & ~size_t{15};
  void* block = allocator->AllocateAligned(objectAt + sizeof(CMotionData), 16, kMotionTag);
  if (block == nullptr) return nullptr;
  auto* image = static_cast<uint8_t*>(block);
  std::memcpy(image, header, kMotionHeaderSize);
  const auto rest = static_cast<uint32_t>(size - kMotionHeaderSize);
  const int64_t lists =
      stream.Read(image, kMotionHeaderSize, rest) == rest ? CountMotionLists(image, size) : -1;
  if (lists < 0) {
    allocator->Free(block);
    return nullptr;
  }
  // Per list the index of its first entry and whether it shares its key times, then the
  // shared key times of every entry's track.
  uint32_t* tables = nullptr;
  if (lists > 0) {
    uint64_t entries = 0;
    for (int64_t l = 0; l < lists; ++l) {
      entries += MotionHalf(image + kMotionListTable +
                            uint64_t{MotionWord(image + kMotionListTable + l * 4)} * 16);
    }
    tables = static_cast<uint32_t*>(
        allocator->Allocate(static_cast<size_t>(2 * lists + entries) * 4, kMotionTag));
    if (tables == nullptr) {
      allocator->Free(block);
      return nullptr;
    }
    uint32_t next = 0;
    for (int64_t l = 0; l < lists; ++l) {
      const uint8_t* list =
          image + kMotionListTable + uint64_t{MotionWord(image + kMotionListTable + l * 4)} * 16;
      tables[l] = next;
      CurveEnds listEnds;
      bool sharing = true;
      for (uint32_t e = 0; e < MotionHalf(list); ++e, ++next) {
        const uint8_t* track = list + uint64_t{MotionWord(list + 8 + e * 8)} * 16;
        const uint32_t shared = TrackSharedTimes(track);
        tables[2 * lists + next] = shared;
        sharing = sharing && SharesTimesWith(track, shared, &listEnds);
      }
      tables[lists + l] = sharing ? 1 : 0;
    }
  }
  return new (image + objectAt) CMotionData(allocator, image, static_cast<uint32_t>(lists), tables);
}

void CMotionData::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  void* block = image_;
  uint32_t* tables = entryTables_;
  this->~CMotionData();
  if (tables != nullptr) allocator->Free(tables);
  allocator->Free(block);
}

float CMotionData::ClampTime(float time) const { return std::clamp(time, 0.0f, duration_); }

const uint8_t* CMotionData::ListBase(uint32_t list) const {
  if (list >= listCount_) return nullptr;
  return image_ + kMotionListTable +
         uint64_t{MotionWord(image_ + kMotionListTable + list * 4)} * 16;
}

uint32_t CMotionData::EntryCount(uint32_t list) const {
  const uint8_t* base = ListBase(list);
  return base != nullptr ? MotionHalf(base) : 0;
}

uint32_t CMotionData::EntryKey(uint32_t list, uint32_t entry) const {
  return MotionWord(ListBase(list) + 4 + entry * 8);
}

MotionTrack CMotionData::EntryTrack(uint32_t list, uint32_t entry) const {
  const uint8_t* base = ListBase(list);
  const uint32_t shared =
      base != nullptr && entry < MotionHalf(base) ? sharedTimes_[listFirst_[list] + entry] : 0;
  return MotionTrack(base + uint64_t{MotionWord(base + 8 + entry * 8)} * 16, shared);
}

int32_t CMotionData::EntryBone(uint32_t list, uint32_t entry,
                               const SkeletonHeader& skeleton) const {
  return skeleton.BoneIndex(EntryKey(list, entry));
}

bool CMotionData::TrackOfType(uint32_t list, uint32_t track, MotionTrackType type,
                              MotionTrack* out) const {
  if (track >= EntryCount(list)) return false;
  *out = EntryTrack(list, track);
  return out->Type() == static_cast<uint32_t>(type);
}

void CMotionData::BindSample(TrackSample* sample, uint32_t list, const SkeletonHeader* skeleton,
                             const BoneTransform* bones) const {
  sample->list = list;
  sample->skeleton = skeleton;
  sample->bones = bones;
}

bool CMotionData::SampleBoneTrack(TrackSample* sample, const MotionTrack& track, int32_t bone,
                                  float x) {
  const BoneTransform& bind = sample->bones[bone];
  const BonePartLayout* layout = SampleAnimatedParts(
      track, bind, x, &sample->scale, &sample->rotation, &sample->translation, nullptr);
  if (layout == nullptr) return true;
  sample->bone = bone;
  sample->useScale = layout->scale >= 0 ? &sample->scale.x : bind.scale;
  sample->useTranslation = layout->translation >= 0 ? &sample->translation.x : bind.translation;
  if (layout->rotationCount == 0) {
    sample->useRotation = bind.rotation;
    return true;
  }
  sample->useRotation = &sample->rotation.x;
  if (layout->rotationCount == 3) return false;
  NormaliseSampledRotation(&sample->rotation, bind.rotation);
  return true;
}

// Flattened: the layout walk, the parts and their cubics inlined into one body, which a pose
// calls once a bone and motion.
[[gnu::flatten]] BonePartsKind CMotionData::SampleBoneParts(const MotionTrack& track,
                                                            const BoneTransform& bind, float x,
                                                            BoneParts* out,
                                                            CurveSegmentMemo* listSegment) {
  const BonePartLayout* layout = SampleAnimatedParts(track, bind, x, &out->scale, &out->rotation,
                                                     &out->translation, listSegment);
  if (layout == nullptr) return BonePartsKind::kNone;
  if (layout->scale < 0) CopyPart(bind.scale, &out->scale);
  if (layout->translation < 0) CopyPart(bind.translation, &out->translation);
  if (layout->rotationCount == 0) {
    CopyPart(bind.rotation, &out->rotation);
    return BonePartsKind::kBindRotation;
  }
  return layout->rotationCount == 3 ? BonePartsKind::kEuler : BonePartsKind::kSampledQuaternion;
}

bool CMotionData::SampleBoneById(BoneTransform* out, const SkeletonHeader& skeleton,
                                 const BoneTransform* bones, uint32_t list, float time,
                                 uint32_t key) const {
  const float x = ClampTime(time);
  const uint32_t count = EntryCount(list);
  for (uint32_t i = 0; i < count; ++i) {
    if (EntryKey(list, i) != key) continue;
    const int32_t bone = skeleton.BoneIndex(key);
    if (bone < 0 || bone >= skeleton.boneCount) return false;
    TrackSample sample;
    BindSample(&sample, list, &skeleton, bones);
    SampleBoneTrack(&sample, EntryTrack(list, i), bone, x);
    // A track of another kind (a camera's, a light's) samples no bone.
    if (sample.useRotation == nullptr) return false;
    // The scale's fourth word is the record's parent: it stays.
    std::memcpy(out->scale, sample.useScale, 12);
    std::memcpy(out->rotation, sample.useRotation, 16);
    std::memcpy(out->translation, sample.useTranslation, 16);
    return true;
  }
  return false;
}

bool CMotionData::SampleBoneById(BoneTransform* out, const CModelData& model, uint32_t group,
                                 uint32_t list, float time, uint32_t key) const {
  const MeshGroupTable* groups = model.GetMeshGroups();
  if (groups == nullptr || groups->primary == nullptr || group >= groups->primaryCount) {
    return false;
  }
  const MeshGroup& g = groups->primary[group];
  return g.skeleton != nullptr && SampleBoneById(out, *g.skeleton, g.bones, list, time, key);
}

void CMotionData::SampleCameraTrack(uint32_t list, Vector4* eye, Vector4* target, float* scalar1,
                                    float* scalar2, float* scalar3, uint32_t track,
                                    float time) const {
  MotionTrack t(nullptr);
  const bool extra = TrackOfType(list, track, MotionTrackType::kCameraExtra, &t);
  if (!extra && !TrackOfType(list, track, MotionTrackType::kCamera, &t)) return;
  eye->x = t.Evaluate(0, time);
  eye->y = t.Evaluate(1, time);
  eye->z = t.Evaluate(2, time);
  target->x = t.Evaluate(3, time);
  target->y = t.Evaluate(4, time);
  target->z = t.Evaluate(5, time);
  if (scalar1 != nullptr) *scalar1 = t.Evaluate(6, time);
  if (scalar2 != nullptr) *scalar2 = t.Evaluate(7, time);
  if (extra && scalar3 != nullptr) *scalar3 = t.Evaluate(8, time);
}

void CMotionData::SampleDirectionalLightTrack(S_DIRECTIONAL_LIGHT_RECORD* out, uint32_t track,
                                              float time) const {
  MotionTrack t(nullptr);
  if (!TrackOfType(0, track, MotionTrackType::kDirectionalLight, &t)) return;
  const float x = ClampTime(time);
  out->direction = NormalisedDirection(t.Evaluate(0, x), t.Evaluate(1, x), t.Evaluate(2, x));
  out->colour.x = t.Evaluate(3, x);
  out->colour.y = t.Evaluate(4, x);
  out->colour.z = t.Evaluate(5, x);
}

void CMotionData::SamplePointLightTrack(S_POINT_LIGHT_RECORD* out, uint32_t track,
                                        float time) const {
  MotionTrack t(nullptr);
  if (!TrackOfType(0, track, MotionTrackType::kPointLight, &t)) return;
  const float x = ClampTime(time);
  for (uint32_t r = 0; r < 3; ++r) {
    out->rows[r].x = t.Evaluate(r * 3, x);
    out->rows[r].y = t.Evaluate(r * 3 + 1, x);
    out->rows[r].z = t.Evaluate(r * 3 + 2, x);
  }
  out->rows[3] = {t.Evaluate(9, x), t.Evaluate(10, x), t.Evaluate(11, x), t.Evaluate(12, x)};
}

void CMotionData::SampleSpotLightTrack(S_SPOT_LIGHT_RECORD* out, uint32_t track, float time) const {
  MotionTrack t(nullptr);
  if (!TrackOfType(0, track, MotionTrackType::kSpotLight, &t)) return;
  const float x = ClampTime(time);
  out->position.x = t.Evaluate(0, x);
  out->position.y = t.Evaluate(1, x);
  out->position.z = t.Evaluate(2, x);
  out->direction = NormalisedDirection(t.Evaluate(3, x), t.Evaluate(4, x), t.Evaluate(5, x));
  for (uint32_t r = 0; r < 2; ++r) {
    out->rows[r].x = t.Evaluate(6 + r * 3, x);
    out->rows[r].y = t.Evaluate(7 + r * 3, x);
    out->rows[r].z = t.Evaluate(8 + r * 3, x);
  }
  out->rows[2] = {t.Evaluate(12, x), t.Evaluate(13, x), t.Evaluate(14, x), t.Evaluate(15, x)};
  out->SetSpotCone(t.Evaluate(16, x), t.Evaluate(17, x));
}

bool CMotionData::SampleScalarTrack(float* out, uint32_t track, float time) const {
  MotionTrack t(nullptr);
  if (!TrackOfType(0, track, MotionTrackType::kScalar, &t)) return false;
  *out = t.Evaluate(0, time);
  return true;
}

}  // namespace obgl
