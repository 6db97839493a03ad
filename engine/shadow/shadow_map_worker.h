// The fitting half of a shadow map channel, run on the channel's thread: a worker takes a job
// (the camera and light copy and the result with its boxes), fits the light frustum with its
// own copy of the mapper kind's focus state, builds each view's caster list into the result
// and stores the fitted values in the result's snapshot for the render thread to apply.
#pragma once

#include <cstdint>

#include "engine/shadow/cascade_lsp_state.h"
#include "engine/shadow/cascade_shadow_state.h"
#include "engine/shadow/cube_shadow_state.h"
#include "engine/shadow/directional_shadow_focus.h"
#include "engine/shadow/dual_paraboloid_state.h"
#include "engine/shadow/lsp_shadow_state.h"
#include "engine/shadow/point_shadow_focus.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

class CShadowMapChannelResult;
class CShadowMapWorkerBase;

// Tests one caster box for a view; on success it has grown the view's bounds and *depth holds
// the caster's depth.
using ShadowWorkerCasterFunction = bool (*)(CShadowMapWorkerBase& worker, uint32_t view,
                                            const Matrix44& box, float* depth);

// The snapshots the channels' Begin fill with settings and the workers' Store with fitted
// values.
struct S_UNIFORM_SHADOW_SNAPSHOT {
  EShadowLightKind lightKind = EShadowLightKind::kNone;
  alignas(16) uint8_t lightDescription[kLightDescriptionSize]{};
  Matrix44 shadowMatrix{};
  Matrix44 lightView{};
  Vector4 lightRecord[2]{};
  uint32_t activeMask = 0;
  float spotMinimumNear = kPointShadowMinimumNear;  // setting
};

struct S_LSP_SHADOW_SNAPSHOT {
  EShadowLightKind lightKind = EShadowLightKind::kNone;
  alignas(16) uint8_t lightDescription[kLightDescriptionSize]{};
  Matrix44 shadowMatrix{};
  Matrix44 secondMatrix{};  // identity
  uint32_t activeMask = 0;
  // Settings.
  float warpThreshold = 0.99f;
  float closedFormThreshold = 0.99f;
  uint8_t mode = 0;
  uint8_t automaticN = 1;
  float centreOffset = 0.0f;
  float minimumN = 0.0f;
  float warpDistance = 0.0f;
};

struct S_CASCADE_LSP_SHADOW_SNAPSHOT {
  EShadowLightKind lightKind = EShadowLightKind::kNone;
  alignas(16) uint8_t lightDescription[kLightDescriptionSize]{};
  Matrix44 sliceMatrices[kMaxCascadeSlices]{};
  float selectConstants[kCascadeSelectParamCount]{};
  uint32_t activeMask = 0;
  // Settings.
  uint32_t sliceCount = 2;
  float warpThreshold = 0.99f;
  float closedFormThreshold = 0.99f;
  uint8_t mode = 0;
  uint8_t automaticN = 1;
  float splits[kMaxCascadeSlices]{};
  float centreOffsets[kMaxCascadeSlices]{};
  float minimumN[kMaxCascadeSlices]{};
  float warpDistances[kMaxCascadeSlices]{};
};

struct S_CUBE_SHADOW_SNAPSHOT {
  Matrix44 shadowMatrix{};  // the distance matrix
  float lightTerm[8]{};     // the distance constants, zero padded
  Matrix44 faceMatrices[kCubeFaceCount]{};
  uint32_t faceMask = 0;
  float minimumNear = kCubeShadowMinimumNear;  // setting
};

struct S_CASCADE_SHADOW_SNAPSHOT {
  EShadowLightKind lightKind = EShadowLightKind::kNone;
  alignas(16) uint8_t lightDescription[kLightDescriptionSize]{};
  Matrix44 sliceMatrices[kMaxCascadeShadowSlices]{};
  Vector4 lightRecords[kMaxCascadeShadowSlices][2]{};
  S_CASCADE_SELECT select{};
  uint32_t activeMask = 0;
  // Settings.
  uint32_t sliceCount = 2;
  int32_t stabilise = 0;
  float splits[kMaxCascadeShadowSlices]{};
};

struct S_DUAL_PARABOLOID_SHADOW_SNAPSHOT {
  Matrix44 viewProjections[2]{};  // the face matrices, front then back
  Matrix44 views[2]{};
  Matrix44 shadowMatrix{};  // a copy of the front view-projection
  S_DUAL_PARABOLOID_LIGHT light{};
  uint32_t hemisphereMask = 0;
  uint32_t casterMask = 0;
  uint32_t activeMask = 0;
  float minimumNear = 0.001f;  // setting
};

class CShadowMapWorkerBase {
 public:
  explicit CShadowMapWorkerBase(uint32_t views) : viewCount_(views) {}
  virtual ~CShadowMapWorkerBase() = default;
  CShadowMapWorkerBase(const CShadowMapWorkerBase&) = delete;
  CShadowMapWorkerBase& operator=(const CShadowMapWorkerBase&) = delete;

  // Copies the job (without its result) and reads the settings from the snapshot; false when
  // the light kind is refused or there is no snapshot.
  virtual bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot);
  // Resets the focus state and focuses on the receivers (the first boxes).
  virtual void BeginFit(const Matrix44* boxes) = 0;
  // Finishes view `view` after its list was built.
  virtual void EndView(uint32_t /*view*/) {}
  virtual void FinishFit() = 0;
  virtual void Store(void* snapshot) const = 0;
  // Null when the view cannot receive casters.
  virtual ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind,
                                                       uint32_t view) const = 0;

  uint32_t ViewCount() const { return viewCount_; }
  const S_SHADOW_VIEW& Job() const { return job_; }

 protected:
  void StoreLight(EShadowLightKind* kind, uint8_t description[kLightDescriptionSize]) const;

  uint32_t viewCount_;
  S_SHADOW_VIEW job_{};
};

class CUniformShadowMapWorker final : public CShadowMapWorkerBase {
 public:
  CUniformShadowMapWorker() : CShadowMapWorkerBase(1) {}
  bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot) override;
  void BeginFit(const Matrix44* boxes) override;
  void FinishFit() override;
  void Store(void* snapshot) const override;
  ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind, uint32_t view) const override;

 private:
  static bool CollectDirectional(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                                 float* depth);
  static bool CollectPoint(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                           float* depth);
  static bool CollectSpot(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                          float* depth);

  S_DIRECTIONAL_SHADOW_FOCUS directional_{};
  S_SPOT_SHADOW_FOCUS spot_{};
  S_POINT_SHADOW_FOCUS point_{};
  Matrix44 lightView_{};
  Matrix44 shadowMatrix_{};
  Vector4 lightRecord_[2]{{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  uint32_t activeMask_ = 0;
};

class CLSPShadowMapWorker final : public CShadowMapWorkerBase {
 public:
  CLSPShadowMapWorker() : CShadowMapWorkerBase(1) {}
  // The clipped caster points: kCasterPointsPerCaster per caster.
  void SetCasterStorage(Vector4* points, uint32_t casterCapacity);
  bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot) override;
  void BeginFit(const Matrix44* boxes) override;
  void FinishFit() override;
  void Store(void* snapshot) const override;
  ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind, uint32_t view) const override;

 private:
  static bool Offer(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box, float* depth);

  S_LSP_SHADOW_SETTING setting_{};
  S_LSP_SHADOW_STATE state_{};
  Vector4* points_ = nullptr;
  uint32_t pointCapacity_ = 0;
  Matrix44 shadowMatrix_{};
};

class CCascadedLSPShadowMapWorker final : public CShadowMapWorkerBase {
 public:
  CCascadedLSPShadowMapWorker();
  // One buffer for all slices: each slice's points are used up by its EndView before the next
  // slice collects.
  void SetCasterStorage(Vector4* points, uint32_t casterCapacity);
  bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot) override;
  void BeginFit(const Matrix44* boxes) override;
  void EndView(uint32_t view) override;
  void FinishFit() override;
  void Store(void* snapshot) const override;
  ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind, uint32_t view) const override;

 private:
  static bool OfferSlice(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                         float* depth);

  S_CASCADE_LSP_STATE state_{};
  Vector4* points_ = nullptr;
  uint32_t pointCapacity_ = 0;
  uint32_t touchedMask_ = 0;
  Matrix44 matrices_[kMaxCascadeSlices]{};
  float constants_[kCascadeSelectParamCount]{};
};

class CCubeShadowMapWorker final : public CShadowMapWorkerBase {
 public:
  CCubeShadowMapWorker() : CShadowMapWorkerBase(kCubeFaceCount) {}
  bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot) override;
  void BeginFit(const Matrix44* boxes) override;
  void FinishFit() override;
  void Store(void* snapshot) const override;
  ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind, uint32_t view) const override;

 private:
  static bool TestFace(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                       float* depth);

  S_CUBE_SHADOW_STATE state_{};
  bool focused_ = false;
  Matrix44 faces_[kCubeFaceCount]{};
  Matrix44 distance_{};
  float constants_[kCubeDistanceConstantCount]{};
};

class CCascadedShadowMapWorker final : public CShadowMapWorkerBase {
 public:
  CCascadedShadowMapWorker();
  bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot) override;
  void BeginFit(const Matrix44* boxes) override;
  void EndView(uint32_t view) override;
  void FinishFit() override;
  void Store(void* snapshot) const override;
  ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind, uint32_t view) const override;

 private:
  static bool CollectSlice(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                           float* depth);

  S_CASCADE_SHADOW_STATE state_{};
  Matrix44 matrices_[kMaxCascadeShadowSlices]{};
  Vector4 lightRecords_[kMaxCascadeShadowSlices][2]{};
  S_CASCADE_SELECT select_{};
};

// A point light's two hemispheres; a hemisphere the receivers do not need takes no caster,
// and one without casters keeps the matrices of the last job that gave it some.
class CDualParaboloidShadowMapWorker final : public CShadowMapWorkerBase {
 public:
  CDualParaboloidShadowMapWorker() : CShadowMapWorkerBase(2) {}
  bool Prepare(const S_SHADOW_VIEW& job, const void* snapshot) override;
  void BeginFit(const Matrix44* boxes) override;
  void FinishFit() override;
  void Store(void* snapshot) const override;
  ShadowWorkerCasterFunction GetCasterFunction(EShadowLightKind kind, uint32_t view) const override;

 private:
  static bool CollectHemisphere(CShadowMapWorkerBase& worker, uint32_t view, const Matrix44& box,
                                float* depth);

  S_DUAL_PARABOLOID_STATE state_{};
  bool focused_ = false;
  Matrix44 views_[2]{};
  Matrix44 viewProjections_[2]{};
  Matrix44 shadowMatrix_{};
  float rangePair_[2]{};
  S_DUAL_PARABOLOID_LIGHT light_{};
};

// Runs one job on the worker: Prepare, the fit and every view's list into the job's result,
// with the caster depths in `distances` (the result's caster capacity per view). False when
// the worker refused the job (the result holds no lists then). The done event is not touched.
bool RunShadowJob(CShadowMapWorkerBase& worker, const S_SHADOW_VIEW& job, float* distances);

// Sorts a list and its depths together, ascending by depth.
void SortShadowList(uint32_t* handles, float* depths, uint32_t count);

}  // namespace obgl
