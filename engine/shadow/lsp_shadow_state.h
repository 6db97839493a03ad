// Light-space perspective focusing of a directional light's shadow map: the settings and the
// per-map state, the light views, the warp frustum and its distance n, the receiver and caster
// bounds, and the final light view-projection built from them.
//
// The warp is a perspective projection in the light's own frame whose axis is the view
// direction with its component along the light removed, so that receivers near the camera get
// more texels. When the camera looks almost along the light the warp has no effect and the fit
// falls back to an orthographic box in light space.
#pragma once

#include <cfloat>
#include <cstdint>

#include "engine/shadow/convex_volume.h"
#include "engine/shadow/shadow_geometry.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

// The vertical half-angle tangent of the warp frustum never exceeds tan(pi / 100) (the angle
// rounded to float first).
inline constexpr float kWarpTangentCap = 0.031426266f;  // 0.0314263
// The points one caster's clipped volume can give, and so what a mapper reserves per caster.
inline constexpr uint32_t kCasterPointsPerCaster = S_POINT_LIST::kCapacity;

// The fix-up applied after the warp projection: (x, y, z, 1) maps to (-x, z - 0.5, 1 - y, 1),
// so the warp depth becomes the texture's vertical axis in [-0.5, 0.5] and the light axis the
// stored depth in [0, 2].
Matrix44 ShadowFixupMatrix();

// The focusing modes of S_LSP_SHADOW_SETTING::mode.
enum class ELspMode : uint8_t {
  kWeighted = 0,          // casters weighted for centring
  kWeightedFitted = 1,    // also fits the warp frustum to the visible receivers
  kMasked = 2,            // masked receiver bounding and the alternative final fit
  kMaskedCasterNear = 3,  // as kMasked, and the casters extend the warp's near side
};

struct S_LSP_SHADOW_SETTING {
  float warpThreshold = 0.99f;        // warp when abs(cos gamma) is below this
  float closedFormThreshold = 0.99f;  // closed-form n when abs(cos gamma) is below this
  uint8_t mode = 0;                   // ELspMode
  uint8_t automaticN = 1;             // compute n per frame
  uint8_t warpOn = 0;                 // per frame
  uint8_t closedFormN = 0;            // per frame
  float sinGamma = 0.0f;              // per frame, written only with the warp on
  S_BASIS cameraFrame{};              // per frame
  uint8_t wholeFrustum = 0;  // the fallback bounds the whole view frustum, not the receivers

  ELspMode Mode() const { return static_cast<ELspMode>(mode); }
  bool IsMasked() const { return mode >= static_cast<uint8_t>(ELspMode::kMasked); }
  // The defaults of a new mapper.
  void Reset() { *this = S_LSP_SHADOW_SETTING{}; }
  // The warp flags for c = view direction . light direction; sin gamma with the warp on.
  void UpdateWarpFlags(float c);
  // n for the camera's near and far and the depth range of the view frustum in light space:
  // (near + sqrt(near far)) / sin gamma in closed form, else depthRange sin gamma + near. A sin
  // gamma near zero (only with thresholds above 1) takes the second form.
  float GetWarpDistance(float nearZ, float farZ, float depthRange) const;
};

// A shadow map's size in texels, for snapping the orthographic fallback to whole texels.
struct S_SHADOW_MAP_SIZE {
  uint32_t width = 0;
  uint32_t height = 0;
};

struct S_LSP_SHADOW_STATE {
  Matrix44 lightView{};              // world to light space; translated to the warp centre
  Matrix44 shadowProjection{};       // warp projection x ShadowFixupMatrix()
  Matrix44 lightToWorld{};           // inverse of the untranslated light view
  S_AABB receiverBounds{};           // after the warp (Mfix space) or, in the fallback, light space
  S_AABB receiverLightBounds{};      // light space (masked modes)
  S_AABB casterBounds{};             // Mfix space (warp) or light space (fallback)
  S_CONVEX_VOLUME receiverVolume{};  // receivers back in light space, open towards the light
  S_FRUSTUM_PARAM warpFrustum{};
  Vector4 warpPlane{};  // through the camera, normal the warp axis
  S_SHADOW_VIEW* view = nullptr;
  S_LSP_SHADOW_SETTING* settings = nullptr;
  Vector4* casterPoints = nullptr;  // the mapper's buffer, kCasterPointsPerCaster per caster
  uint32_t casterPointCount = 0;
  uint32_t casterPointCapacity = 0;
  float centreOffset = 0.0f;  // the warp centre moves this far along the view direction
  float warpDistance = 0.0f;  // the last n
  float minimumN = 0.0f;
  float centreSums[5]{};  // sums of x/z^2, y/z^2, 0, 1/z^2, 1/z^2 over the caster points
  int32_t focused = 0;
  int32_t hasCasters = 0;
  float nearestCasterDepth = FLT_MAX;
  // Casters stored this frame, the most the buffer was handed out for, and the additions
  // refused because the buffer was full.
  uint32_t casterCount = 0;
  uint32_t casterCapacity = 0;
  uint32_t refusedCasters = 0;

  // The links to the mapper's view copy and settings.
  void SetLinks(S_SHADOW_VIEW* viewCopy, S_LSP_SHADOW_SETTING* setting);
  // The per-frame reset: bounds empty, flags, sums and counts 0, nearest caster depth the
  // largest float. False (nothing reset) without both links.
  bool ResetForFrame();
  // The point buffer for up to `capacity` casters (kCasterPointsPerCaster points each); null
  // clears it.
  void SetCasterStorage(Vector4* points, uint32_t capacity);

  // The whole focus step for the view's camera and light: the warp flags, the light view and
  // the receiver bounds. True when any receiver is visible.
  bool Focus(const Matrix44* receivers);
  // Offers one caster box the way the mode and the warp flag choose; true when it can shadow
  // a receiver, its nearest depth in *depth.
  bool OfferCaster(const Matrix44& caster, float* depth);

  // The camera frame, the warp light view V (z along the warp axis, up towards the light) and
  // the warp plane, for the unit view direction v and c = v . L.
  void SetupWarpLightView(const Vector4& v, float c);
  // The camera frame and the orthographic light view looking along L.
  void SetupUniformLightView(const Vector4& v);
  bool FocusWarp(const Matrix44* receivers);
  bool FocusUniform(const Matrix44* receivers);
  // Fits the warp frustum to the camera frustum, computes n and translates V to the warp
  // centre; *centre is overwritten with the translation applied.
  void SetupWarpFrustum(Vector4* centre, const S_FRUSTUM_PARAM& camera, bool useCasters);
  // Bounds the receivers' visible parts under w (x, y, z after the divide): the closed
  // variant, or the masked one that also bounds them in light space.
  bool BoundVisibleReceivers(const S_CONVEX_VOLUME& camera, const Matrix44& w,
                             const Matrix44* receivers, bool masked);
  // The receiver volume from the receiver bounds, then the bounds in Mfix space clamped to
  // the map in x and y.
  void ClipBoundsToUnitCube(const Matrix44& perspective);
  // The caster's part inside the receiver volume into *list and its Mfix bounds into *bounds;
  // true when it can shadow a receiver.
  bool ClipCasterBox(S_POINT_LIST* list, S_AABB* bounds, const Matrix44& caster) const;
  // Stores the caster's clipped points and grows the caster bounds. An addition the point
  // buffer has no room for is refused (false) and counted in refusedCasters.
  bool AddCaster(const Matrix44& caster, float* depth);
  // As AddCaster, also summing the centring weights of the stored points.
  bool AddWeightedCaster(const Matrix44& caster, float* depth);
  // The fallback's caster test: the caster's light-space bounds into *bounds; true when they
  // lie before the receivers' far bound and overlap them in x and y.
  bool TestCasterBox(S_AABB* bounds, const Matrix44& caster) const;
  // The fallback's caster step: TestCasterBox, then the caster bounds grow; with the
  // whole-frustum flag the nearest caster depth is lowered too.
  bool AddUniformCaster(const Matrix44& caster, float* depth);

  // Toolkit operations the mappers do not call.
  // Classifies the box against the receiver volume's near plane and the warp plane and adds
  // its part in front of both through AddReceiverPoint; true when points were added.
  bool AddReceiverBox(S_AABB* bounds, S_AABB* cameraBounds, const Matrix44& box,
                      const Matrix44& m) const;
  // Grows *bounds by p x m and *cameraBounds by p under the camera's view-projection, each
  // divided by w unless w is near zero.
  void AddReceiverPoint(S_AABB* bounds, S_AABB* cameraBounds, const Vector4& p,
                        const Matrix44& m) const;

  // The final light view-projection into *out (the fallback's without a map size when the
  // warp is off). Without casters *out is the camera's view with m33 = 2 far; a degenerate
  // range leaves *out as it was.
  void BuildShadowMatrix(Matrix44* out);
  // The orthographic fallback's final matrix, snapped to whole texels with the whole-frustum
  // flag and a map size.
  void BuildUniformShadowMatrix(Matrix44* out, const S_SHADOW_MAP_SIZE* mapSize = nullptr);

 private:
  bool StoreCaster(const S_POINT_LIST& list, const S_AABB& bounds, float* depth, bool weighted);
  S_FRUSTUM_PARAM CameraFrustum() const;
  Vector4 CentreVector() const;
  void BuildWeightedMatrix(Matrix44* out);
  void BuildMaskedMatrix(Matrix44* out);
};

// The inverse of a rigid view matrix: the transposed rotation and the translation row
// -(t x transposed rotation).
void InvertRigidView(Matrix44* out, const Matrix44& view);

}  // namespace obgl
