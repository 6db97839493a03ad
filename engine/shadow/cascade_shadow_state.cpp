/*
 * Splits one directional light's shadow into slices by camera depth and lays their cells out in a
 * shared texture. SetSplits and a view must be in place before FocusCascades, which narrows the
 * camera to each slice in turn and marks the slices that got a focus in activeMask. Collecting and
 * testing casters consult that mask, and accepted casters are recorded in casterMask. The
 * projection builders then turn the per-slice focus and light view into matrices, and the select
 * record is derived from slice 0's matrix.
 */
#include "engine/shadow/cascade_shadow_state.h"

#include <algorithm>

#include "engine/shadow/shadow_caster_collectors.h"

namespace obgl {

namespace {

// One column of four, one row of four, or two by two for four slices; ties go to two by two.
void CascadeGrid(uint32_t count, uint32_t width, uint32_t height, uint32_t* columns,
                 uint32_t* rows) {
  *columns = 1;
  *rows = 1;
  if (count == 2 || count == 3) {
    (width > height ? *columns : *rows) = count;
  } else if (count == 4) {
    const uint32_t column = std::min(height / 4, width);
    const uint32_t row = std::min(width / 4, height);
    const uint32_t square = std::min(width / 2, height / 2);
    // Compares the largest square that fits a cell of each layout. At 4096 x 1024 a column gives
    // 256, a row 1024 and two by two 512, so the row wins; at 1024 x 1024 it is 256, 256 and 512.
    if (column > row && column > square) {
      *rows = 4;
    } else if (row > column && row > square) {
      *columns = 4;
    } else {
      *columns = 2;
      *rows = 2;
    }
  }
}

}  // namespace

uint32_t LayoutCascadeCells(uint32_t count, uint32_t width, uint32_t height, S_SLICE_RECT* out) {
  if (width == 0 || height == 0) return 0;
  uint32_t columns = 1;
  uint32_t rows = 1;
  CascadeGrid(count, width, height, &columns, &rows);
  const int32_t cellWidth = static_cast<int32_t>(width / columns);
  const int32_t cellHeight = static_cast<int32_t>(height / rows);
  const uint32_t cells = columns * rows;
  for (uint32_t k = 0; k < cells; ++k) {
    const int32_t column = static_cast<int32_t>(k % columns);
    const int32_t row = static_cast<int32_t>(k / columns);
    // The inset of one texel on each side forms the border. Four cells on 1024 x 1024 are 512
    // wide, so cell 3 becomes {513, 513, 510, 510}.
    out[k] = {1 + column * cellWidth, 1 + row * cellHeight, cellWidth - 2, cellHeight - 2};
  }
  return cells;
}

Vector4 CascadeCellTransform(const S_SLICE_RECT& rect, uint32_t width, uint32_t height) {
  const float w = static_cast<float>(width == 0 ? 1 : width);
  const float h = static_cast<float>(height == 0 ? 1 : height);
  // Adding 2 and subtracting 1 undo the inset made by LayoutCascadeCells. Cell {513, 513, 510,
  // 510} on 1024 x 1024 gives scale 0.5 and offset 0.5 plus half a texel.
  return {static_cast<float>(rect.width + 2) / w, static_cast<float>(rect.height + 2) / h,
          static_cast<float>(rect.x - 1) / w + 0.5f / w,
          static_cast<float>(rect.y - 1) / h + 0.5f / h};
}

Matrix44 CascadeTextureScaleBias() {
  Matrix44 b{};
  b.m[0][0] = 0.5f;
  b.m[1][1] = -0.5f;
  b.m[2][2] = 1.0f;
  b.m[3][0] = 0.5f;
  b.m[3][1] = 0.5f;
  b.m[3][3] = 1.0f;
  return b;
}

void S_CASCADE_SHADOW_STATE::SetSplits(uint32_t count, const float* values) {
  count = std::min(count, kMaxCascadeShadowSlices);
  sliceCount = count;
  float last = 0.0f;
  for (uint32_t i = 0; i < kMaxCascadeShadowSlices; ++i) {
    // Input 10, 5, 30 with count 3 is stored as 10, 10, 30, 30. The repeated 10 leaves slice 1 an
    // empty range, which FocusCascades skips. With count 0 the values are not read and the splits
    // are all 0.
    if (i < count) last = i == 0 ? values[0] : std::max(last, values[i]);
    splits[i] = last;
  }
}

void S_CASCADE_SHADOW_STATE::SetStabilise(int32_t flag) {
  for (S_DIRECTIONAL_SHADOW_FOCUS& slice : slices) slice.stabilise = flag;
}

// FocusCascades and CollectSliceCaster only add mask bits, so this has to run before each new
// focus or old slices stay active.
bool S_CASCADE_SHADOW_STATE::ResetBounds() {
  for (S_DIRECTIONAL_SHADOW_FOCUS& slice : slices) slice.ResetForFrame();
  activeMask = 0;
  casterMask = 0;
  return true;
}

void S_CASCADE_SHADOW_STATE::FocusCascades(const Matrix44* receivers) {
  if (view == nullptr) return;
  S_CAMERA& camera = view->camera;
  const float savedNear = camera.nearZ;
  const float savedFar = camera.farZ;
  float nearZ = savedNear;
  const uint32_t count = std::min(sliceCount, kMaxCascadeShadowSlices);
  for (uint32_t i = 0; i < count; ++i) {
    camera.nearZ = nearZ;
    camera.farZ = splits[i];
    // The range test comes first so that an empty slice never reaches the focus, and its bit stays
    // clear.
    if (camera.farZ > camera.nearZ &&
        FocusDirectionalShadow(&slices[i], &lightViews[i], *view, receivers)) {
      activeMask |= 1u << i;
    }
    nearZ = splits[i];
  }
  camera.nearZ = savedNear;
  camera.farZ = savedFar;
}

bool S_CASCADE_SHADOW_STATE::CollectSliceCaster(uint32_t slice, const Matrix44& box, float* depth) {
  if (!IsSliceActive(slice)) return false;
  if (!CollectDirectionalCaster(&slices[slice], lightViews[slice], box, depth)) return false;
  casterMask |= 1u << slice;
  return true;
}

uint32_t S_CASCADE_SHADOW_STATE::CollectCaster(const Matrix44& box,
                                               float depths[kMaxCascadeShadowSlices]) {
  uint32_t accepted = 0;
  // Runs over all four slices because IsSliceActive filters them; depths[i] of an inactive slice
  // is left as it was.
  for (uint32_t i = 0; i < kMaxCascadeShadowSlices; ++i) {
    if (CollectSliceCaster(i, box, &depths[i])) accepted |= 1u << i;
  }
  return accepted;
}

uint32_t S_CASCADE_SHADOW_STATE::TestCaster(const Matrix44& box) const {
  uint32_t passing = 0;
  for (uint32_t i = 0; i < kMaxCascadeShadowSlices; ++i) {
    if (IsSliceActive(i) && TestDirectionalCaster(slices[i], lightViews[i], box, nullptr))
      passing |= 1u << i;
  }
  return passing;
}

void S_CASCADE_SHADOW_STATE::BuildSliceProjection(Matrix44* out, uint32_t slice,
                                                  Vector4 lightRecord[2]) {
  if (slice >= kMaxCascadeShadowSlices) return;
  BuildDirectionalShadowProjection(&slices[slice], out, &lightViews[slice], lightRecord, view);
}

void S_CASCADE_SHADOW_STATE::BuildCascadeSelect(S_CASCADE_SELECT* out,
                                                const Matrix44& sliceZero) const {
  const Matrix44 texture = MatrixProduct(sliceZero, CascadeTextureScaleBias());
  Vector4 c{};
  if (view != nullptr) {
    const S_CAMERA& camera = view->camera;
    const Vector4 f = shadowvec::Normalize3(shadowvec::Sub4(camera.target, camera.eye), 0.0f);
    Matrix44 v{};
    BuildLookAtDirection(&v, f, camera.up, camera.eye);
    c = {v.m[0][2], v.m[1][2], v.m[2][2], v.m[3][2] - splits[0]};
  }
  Matrix44 inverse{};
  const bool invertible = gfx9::D3DXMatrixInverse(&inverse, nullptr, &texture) != nullptr;
  const float column[4] = {c.x, c.y, c.z, c.w};
  float plane[4]{};
  // A point p has shadow coordinates t = p * texture and depth less split 0 equal to p . c.
  // Substituting p = t * inverse gives plane = inverse * c. Without a view or an inverse the plane
  // is zero.
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) plane[r] += inverse.m[r][k] * column[k];
    if (!invertible) plane[r] = 0.0f;
  }
  out->plane = {plane[0], plane[1], plane[2], plane[3]};
  // Splits 10, 30, 70, 150 give offsets 20, 60, 140. A pixel at depth 50 has t . plane = 40,
  // between the first two, which is the range of slice 2.
  out->splitOffsets = {splits[1] - splits[0], splits[2] - splits[0], splits[3] - splits[0], 0.0f};
}

void S_CASCADE_SHADOW_STATE::BuildCascadeProjections(
    Matrix44 outs[kMaxCascadeShadowSlices], S_CASCADE_SELECT* select,
    Vector4 lightRecords[kMaxCascadeShadowSlices][2]) {
  // Runs before the select record, which needs outs[0] finished and without the texture
  // scale-bias, as BuildCascadeSelect applies that itself.
  for (uint32_t i = 0; i < kMaxCascadeShadowSlices; ++i)
    BuildSliceProjection(&outs[i], i, lightRecords[i]);
  BuildCascadeSelect(select, outs[0]);
}

void S_CASCADE_SHADOW_STATE::CopyCellSizes(const S_SLICE_RECT rects[kMaxCascadeShadowSlices]) {
  const uint32_t count = std::min(sliceCount, kMaxCascadeShadowSlices);
  for (uint32_t i = 0; i < count; ++i) {
    slices[i].texelWidth = rects[i].width + 2;
    slices[i].texelHeight = rects[i].height + 2;
  }
}

}  // namespace obgl
