// Emission shapes: where particles are born and, for region triggers, which region of space
// counts as inside. A shape is a record of the effect data (`S_EMISSION_SHAPE`): size, kind
// 0..11, the bound operation row (the kind's index, never a pointer), its transform and its
// float parameters; its operations come from the kind-indexed table `EmissionShapeOps`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

enum class EmissionShapeKind : std::uint32_t {
  SphereVolume = 0,
  Box = 1,
  CylinderVolume = 2,
  SphereSurface = 3,
  Disc = 4,
  Rectangle = 5,
  CylinderSide = 6,
  ConeSurface = 7,
  CircleArc = 8,
  Line = 9,
  Point = 10,
  Image = 11,
};
inline constexpr std::uint32_t kEmissionShapeKindCount = 12;

// The record header; the float parameters follow at byte 80.
struct S_EMISSION_SHAPE {
  std::uint32_t size;
  std::uint32_t kind;
  std::uint32_t operations;
  std::uint32_t reserved;
  float transform[16];

  float* Params() { return reinterpret_cast<float*>(this + 1); }
  const float* Params() const { return reinterpret_cast<const float*>(this + 1); }
};
static_assert(sizeof(S_EMISSION_SHAPE) == 80);

// The image shape's parameter area (kind 11), from byte 80. Images are run-time handles of
// the effect engine's reference table (0 = none).
struct S_IMAGE_SHAPE_PARAMS {
  std::uint32_t firstImage;
  std::uint32_t reserved0;
  std::uint32_t secondImage;
  std::uint32_t reserved1;
  std::int32_t value;
  std::uint32_t reserved2;
  std::int32_t format;
  std::uint32_t options;
  std::int32_t rect[4];  // x, y, width, height
  std::int32_t size[2];
  float offset[2];
  float range[2];
};
static_assert(sizeof(S_IMAGE_SHAPE_PARAMS) == 72);
inline constexpr std::uint32_t kImageShapeUseValueRange = 1u << 0;
inline constexpr std::uint32_t kImageShapeSecondOption = 1u << 1;

// What the image operations need of an image handle, answered by the effect engine's
// reference table (tests answer it with a double).
struct EffectImageInfo {
  std::int32_t width = 0;  // native size
  std::int32_t height = 0;
  std::int32_t storedWidth = 0;  // the size stored with the image
  std::int32_t storedHeight = 0;
  float texelWidth = 0.0f;  // texel size the rectangle is measured against
  float texelHeight = 0.0f;
};
struct EffectImageResources {
  void (*addRef)(const void* user, std::uint32_t image) = nullptr;
  void (*release)(const void* user, std::uint32_t image) = nullptr;
  bool (*describe)(const void* user, std::uint32_t image, EffectImageInfo* out) = nullptr;
  const void* user = nullptr;
};

// Parameter counts per kind (total, editable) and the record size.
struct EmissionShapeLayout {
  std::uint32_t recordBytes;
  int parameterCount;
  int editableCount;
  int dimension;
};
inline constexpr EmissionShapeLayout kEmissionShapeLayouts[kEmissionShapeKindCount] = {
    {124, 11, 6, 3}, {92, 3, 3, 3},  {112, 8, 5, 3}, {108, 7, 5, 2}, {108, 7, 4, 2}, {88, 2, 2, 2},
    {96, 4, 4, 2},   {108, 7, 5, 2}, {92, 3, 3, 1},  {84, 1, 1, 1},  {80, 0, 0, 0},  {152, 0, 0, 0},
};

// One row of the shape operations. GetRandomPoints, GetParameterCount and
// GetEditableParameterCount are the same for every kind and live below the table.
struct EmissionShapeOps {
  int (*getDimension)(const S_EMISSION_SHAPE& shape);
  float (*getMeasure)(const S_EMISSION_SHAPE& shape);
  void (*getRandomPoint)(const S_EMISSION_SHAPE& shape, float out[4]);
  bool (*contains)(const S_EMISSION_SHAPE& shape, const float local[4]);
  void (*updateDerived)(S_EMISSION_SHAPE& shape);
  void (*wrap)(const S_EMISSION_SHAPE& shape, float out[4], const float local[4]);
  void (*addRefResources)(S_EMISSION_SHAPE& shape, const EffectImageResources& resources);
  void (*releaseResources)(S_EMISSION_SHAPE& shape, const EffectImageResources& resources);
};
extern const EmissionShapeOps kEmissionShapeOps[kEmissionShapeKindCount];

// Writes size, kind, row and the kind's defaults (identity transform) into `record`, which
// must hold the kind's record size; the derived values are computed from the defaults.
void ConstructEmissionShape(void* record, EmissionShapeKind kind);
// Stores the kind's row index in the operations field (after every load or copy).
void BindShapeOperations(S_EMISSION_SHAPE& shape);
// Whether `record` is a well-formed shape: kind 0..11, the kind's record size, and for the
// image kind image slots that hold no stored reference (0) and a format within 0..8.
bool VerifyEmissionShape(const void* record, const RecordBounds& bounds);

const EmissionShapeOps& ShapeOps(const S_EMISSION_SHAPE& shape);

inline int GetDimension(const S_EMISSION_SHAPE& s) { return ShapeOps(s).getDimension(s); }
inline float GetMeasure(const S_EMISSION_SHAPE& s) { return ShapeOps(s).getMeasure(s); }
inline void GetRandomPoint(const S_EMISSION_SHAPE& s, float out[4]) {
  ShapeOps(s).getRandomPoint(s, out);
}
void GetRandomPoints(const S_EMISSION_SHAPE& shape, int count, float* out);
inline bool Contains(const S_EMISSION_SHAPE& s, const float local[4]) {
  return ShapeOps(s).contains(s, local);
}
inline void UpdateDerived(S_EMISSION_SHAPE& s) { ShapeOps(s).updateDerived(s); }
int GetParameterCount(const S_EMISSION_SHAPE& shape);
int GetEditableParameterCount(const S_EMISSION_SHAPE& shape);
inline void Wrap(const S_EMISSION_SHAPE& s, float out[4], const float local[4]) {
  ShapeOps(s).wrap(s, out, local);
}

// Accessors: parameter i, an angle range's width (maximum - minimum, the minimum at index
// i), the length of a transform row (the axis scales).
inline float ShapeParameter(const S_EMISSION_SHAPE& s, int i) { return s.Params()[i]; }
inline float ShapeRangeWidth(const S_EMISSION_SHAPE& s, int minimumIndex) {
  return s.Params()[minimumIndex + 1] - s.Params()[minimumIndex];
}
float ShapeAxisScale(const S_EMISSION_SHAPE& shape, int row);

// The image shape's size block: stored size, offset and value range.
struct ImageShapeSizeBlock {
  std::int32_t width = 1;
  std::int32_t height = 1;
  float offset[2] = {0.0f, 0.0f};
  float range[2] = {0.0f, 1.0f};
};
// Image shape (kind 11): takes a reference to each new image, releases the old ones. `rect`
// is {left, top, right, bottom} or null (the whole image), `sizeBlock` null for the image's
// stored size, offset 0 and range [0, 1].
void SetImageSource(S_EMISSION_SHAPE& shape, const EffectImageResources& resources,
                    std::uint32_t firstImage, std::uint32_t secondImage, std::int32_t value,
                    std::int32_t format, const std::int32_t* rect,
                    const ImageShapeSizeBlock* sizeBlock, bool useValueRange, bool secondOption);
// {u scale, u offset, v scale, v offset}; zeros when no image is set.
Float4 GetImageUvTransform(const S_EMISSION_SHAPE& shape, const EffectImageResources& resources);
Float4 GetImageDecodeWeights(const S_EMISSION_SHAPE& shape);

}  // namespace obgl
