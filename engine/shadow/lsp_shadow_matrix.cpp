// The light-space perspective shadow's final matrix: the casters' footprint centred on their
// weighted mean when that makes it smaller, the orthographic fit to the casters in the warped
// space, and the orthographic fallback when the warp is off.
#include <algorithm>
#include <cfloat>

#include "engine/math/matrix_builders.h"
#include "engine/shadow/lsp_shadow_state.h"

namespace obgl {

namespace {

Matrix44 LspMatrixTranslation(float x, float y, float z) {
  Matrix44 out{};
  MatrixTranslation(&out, Vector4{x, y, z, 1.0f});
  return out;
}

// out = m x translation(-centre) x the orthographic box over (x, y) with depth [nearZ, farZ];
// out keeps its value when the box has no width, height or depth.
void LspFitOrtho(Matrix44* out, const Matrix44& m, const S_AABB& box) {
  const float hx = (box.max.x - box.min.x) * 0.5f;
  const float hy = (box.max.y - box.min.y) * 0.5f;
  const float nearZ = box.min.z;
  const float farZ = box.max.z;
  // BuildShadowOrtho itself refuses half sizes near zero; those count as no width too.
  if (!(hx > 0.0f && hy > 0.0f && farZ > nearZ) || IsNearZero(hx) || IsNearZero(hy)) return;
  const float cx = (box.min.x + box.max.x) * 0.5f;
  const float cy = (box.min.y + box.max.y) * 0.5f;
  Matrix44 ortho{};
  BuildShadowOrtho(&ortho, hx, hy, nearZ, farZ);
  *out = MatrixProduct(MatrixProduct(m, LspMatrixTranslation(-cx, -cy, 0.0f)), ortho);
}

// The weighted mean (sum x/z^2, sum y/z^2) / sum 1/z^2 of the points; 0 without weight.
void LspWeightedMean(const Vector4* points, uint32_t count, float* x, float* y) {
  float sx = 0.0f;
  float sy = 0.0f;
  float sw = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    if (IsNearZero(points[i].z)) continue;
    const float w = 1.0f / (points[i].z * points[i].z);
    sx += points[i].x * w;
    sy += points[i].y * w;
    sw += w;
  }
  *x = sw > 0.0f ? sx / sw : 0.0f;
  *y = sw > 0.0f ? sy / sw : 0.0f;
}

void LspMovePoints(Vector4* points, uint32_t count, const Vector4& by) {
  for (uint32_t i = 0; i < count; ++i) {
    points[i].x += by.x;
    points[i].y += by.y;
    points[i].z += by.z;
  }
}

}  // namespace

void S_LSP_SHADOW_STATE::BuildShadowMatrix(Matrix44* out) {
  if (settings->warpOn == 0) {
    BuildUniformShadowMatrix(out, nullptr);
    return;
  }
  if (hasCasters == 0) {
    *out = view->camera.viewMatrix;
    out->m[3][3] = 2.0f * view->camera.farZ;
    return;
  }
  if (settings->IsMasked()) {
    BuildMaskedMatrix(out);
  } else {
    BuildWeightedMatrix(out);
  }
}

void S_LSP_SHADOW_STATE::BuildWeightedMatrix(Matrix44* out) {
  if (centreSums[3] > 0.0f) {
    const float total = centreSums[3];
    for (int i = 0; i < 4; ++i) centreSums[i] /= total;
    const Matrix44 centring = LspMatrixTranslation(-centreSums[0], -centreSums[1], 0.0f);
    S_AABB centred{};
    centred.AddProjectedPoints(casterPoints, casterPointCount,
                               MatrixProduct(centring, shadowProjection));
    Matrix44 perspective{};
    warpFrustum.BuildPerspective(&perspective, 1.0f);
    Matrix44 inverse{};
    InvertPerspective(&inverse, perspective);
    // Only a strictly smaller footprint is worth the move.
    if (GetProjectedExtentSquared(casterBounds, inverse) >
        GetProjectedExtentSquared(centred, inverse)) {
      casterBounds = centred;
      lightView = MatrixProduct(lightView, centring);
    }
  }
  LspFitOrtho(out, MatrixProduct(lightView, shadowProjection), casterBounds);
}

void S_LSP_SHADOW_STATE::BuildMaskedMatrix(Matrix44* out) {
  const S_AABB savedBounds = casterBounds;
  const Matrix44 savedView = lightView;
  const S_FRUSTUM_PARAM savedFrustum = warpFrustum;
  const Vector4 savedPlane = warpPlane;
  const float savedDistance = warpDistance;
  Matrix44 perspective{};
  warpFrustum.BuildPerspective(&perspective, 1.0f);
  Matrix44 inverse{};
  InvertPerspective(&inverse, perspective);
  const float oldExtent = GetProjectedExtentSquared(casterBounds, inverse);

  // The caster bounds are kept in the warp's Mfix space; the box that tightens the camera
  // frustum is taken in light space, from the stored caster points, which lie there.
  S_AABB casterLight{};
  casterLight.AddPoint(casterPoints, casterPointCount);
  S_AABB box = casterLight;
  if (settings->Mode() == ELspMode::kMasked) {
    const S_AABB& r = receiverLightBounds;
    box.min = {std::max(casterLight.min.x, r.min.x), r.min.y, std::max(casterLight.min.z, r.min.z),
               1.0f};
    box.max = {std::min(r.max.x, casterLight.max.x), std::min(r.max.y, casterLight.max.y),
               std::min(r.max.z, casterLight.max.z), 1.0f};
  }
  Matrix44 lightToView{};
  InvertRigidView(&lightToView, lightView);
  lightToView = MatrixProduct(lightToView, view->camera.viewMatrix);
  S_FRUSTUM_PARAM reach{};
  reach.AddTransformedAabb(box, lightToView);
  S_FRUSTUM_PARAM tightened = CameraFrustum();
  tightened.Intersect(reach);

  S_AABB range = savedBounds;
  Matrix44 m{};
  bool rebuilt = false;
  // A tightened frustum without extent gives no warp to try.
  if (tightened.IsValid()) {
    Vector4 centre = CentreVector();
    SetupWarpFrustum(&centre, tightened, settings->Mode() == ELspMode::kMaskedCasterNear);
    warpFrustum.tanY = std::min(warpFrustum.tanY, kWarpTangentCap);
    Matrix44 newPerspective{};
    warpFrustum.BuildPerspective(&newPerspective, 1.0f);
    const Matrix44 newProjection = MatrixProduct(newPerspective, ShadowFixupMatrix());
    LspMovePoints(casterPoints, casterPointCount, centre);
    float meanX = 0.0f;
    float meanY = 0.0f;
    LspWeightedMean(casterPoints, casterPointCount, &meanX, &meanY);
    const Matrix44 centring = LspMatrixTranslation(-meanX, -meanY, 0.0f);
    S_AABB centred{};
    centred.AddProjectedPoints(casterPoints, casterPointCount,
                               MatrixProduct(centring, newProjection));
    Matrix44 newInverse{};
    InvertPerspective(&newInverse, newPerspective);
    if (oldExtent > GetProjectedExtentSquared(centred, newInverse)) {
      m = MatrixProduct(MatrixProduct(lightView, centring), newProjection);
      shadowProjection = newProjection;
      range = centred;
      rebuilt = true;
    } else {
      LspMovePoints(casterPoints, casterPointCount, Vector4{-centre.x, -centre.y, -centre.z, 0});
    }
  }
  if (!rebuilt) {
    lightView = savedView;
    warpFrustum = savedFrustum;
    warpPlane = savedPlane;
    warpDistance = savedDistance;
    m = MatrixProduct(lightView, shadowProjection);
  }
  LspFitOrtho(out, m, range);
  casterBounds = savedBounds;
}

void S_LSP_SHADOW_STATE::BuildUniformShadowMatrix(Matrix44* out, const S_SHADOW_MAP_SIZE* mapSize) {
  if (hasCasters == 0) {
    *out = view->camera.viewMatrix;
    out->m[3][3] = 2.0f * view->camera.farZ;
    return;
  }
  const S_AABB& r = receiverBounds;
  const S_AABB& c = casterBounds;
  const bool whole = settings->wholeFrustum != 0;
  float x0 = whole ? r.min.x : std::max(r.min.x, c.min.x);
  float x1 = whole ? r.max.x : std::min(r.max.x, c.max.x);
  float y0 = whole ? r.min.y : std::max(r.min.y, c.min.y);
  float y1 = whole ? r.max.y : std::min(r.max.y, c.max.y);
  float z0 = whole ? nearestCasterDepth : c.min.z;
  float z1 = whole ? r.max.z : std::min(r.max.z, c.max.z);
  x1 = std::max(x1, x0);
  y1 = std::max(y1, y0);
  z1 = std::max(z1, z0);
  lightView =
      MatrixProduct(lightView, LspMatrixTranslation(-(x0 + x1) * 0.5f, -(y0 + y1) * 0.5f, 0.0f));
  if (whole && mapSize != nullptr) {
    const float texelX = (x1 - x0) / static_cast<float>(mapSize->width + 2);
    const float texelY = (y1 - y0) / static_cast<float>(mapSize->height + 2);
    lightView.m[3][0] -= FloatMod(lightView.m[3][0], texelX);
    lightView.m[3][1] -= FloatMod(lightView.m[3][1], texelY);
  }
  const float hx = (x1 - x0) * 0.5f;
  const float hy = (y1 - y0) * 0.5f;
  const float depth = z1 - z0;
  if (hx > 0.0f && hy > 0.0f && depth > 0.0f && !IsNearZero(hx) && !IsNearZero(hy)) {
    Matrix44 ortho{};
    BuildShadowOrtho(&ortho, hx, hy, z0, z0 + depth);
    *out = MatrixProduct(lightView, ortho);
  }
  nearestCasterDepth = FLT_MAX;
}

}  // namespace obgl
